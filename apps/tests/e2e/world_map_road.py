"""Steps of the road "world_map" after the game's entry: the entry's beginner tip (its mark over
the character), then the world map:
the mini map's full-map button opens the full map, whose world-map button opens the world map
with the player's region marked by its avatar picture, and the world map's close button closes it.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the full map as
world_road.py finds it (560 x 560, its world-map button at (24, 542)-(40, 558) inside), the world
map window (client/windows/sample/SampleHudExtrasScenes.cpp, 512 x 384) centred by the full map,
its first avatar (24 x 24, the sample skin's red gauge cell) at the sample world-map avatar row's
place for Hollowmere, (180, 150) inside the window (client/data/catalogue/SampleDataSet.cpp); the
tip window (320 x 260) centred, its yellow title at (20, 2)-(280, 18) inside.
"""
from marova_bed import BedFailure, near

import world_road as world

WORLD_MAP_W, WORLD_MAP_H = 512, 384
WORLD_MAP_LEFT, WORLD_MAP_TOP = (1023 - WORLD_MAP_W) // 2 + 1, (767 - WORLD_MAP_H) // 2 + 1
AVATAR_AT = (180, 150)
AVATAR_SIZE = 24
FULL_MAP_WORLD_BUTTON = (32, 550)
TIP_W, TIP_H = 320, 260
TIP_LEFT, TIP_TOP = (1023 - TIP_W) // 2 + 1, (767 - TIP_H) // 2 + 1


def _red(p):
    return p[0] > 150 and p[1] < 110 and p[2] < 110


def _red_pixels(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if _red(shot.pixel(x, y)))


def _yellow_pixels(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if shot.pixel(x, y)[0] > 200 and shot.pixel(x, y)[1] > 180 and shot.pixel(x, y)[2] < 100)


def _avatar_rect():
    # The window's centre is placed at half the screen less one, give or take a pixel each way.
    return (WORLD_MAP_LEFT + AVATAR_AT[0] - 2, WORLD_MAP_TOP + AVATAR_AT[1] - 2, AVATAR_SIZE + 4, AVATAR_SIZE + 4)


def full_map_open(bed, map_name="Hollowmere"):
    """The mini map's full-map button opens the full map; answers its top left corner."""
    colour = world.MINI_MAP_COLOURS[map_name]
    bed.click(*world.MINI_MAP_FULL_BUTTON)
    origin = []
    bed.wait(lambda: origin.append(world._full_map_origin(bed.x.grab(), colour)) or origin[-1] is not None,
             "the full map opened by the mini map's button")
    bed.step("full-map-open")
    return origin[-1]


def world_map_by_full_map_button(bed, origin):
    """The full map's world-map button opens the world map: the player's region carries the red
    avatar picture at the map's place, and no red shows there before."""
    if _red_pixels(bed.x.grab(), _avatar_rect()) > 100:
        raise BedFailure("red shows at the avatar's place before the world map was opened")
    bed.click(origin[0] + FULL_MAP_WORLD_BUTTON[0], origin[1] + FULL_MAP_WORLD_BUTTON[1])
    seen = [0]

    def marked():
        seen[0] = _red_pixels(bed.x.grab(), _avatar_rect())
        return seen[0] >= AVATAR_SIZE * AVATAR_SIZE // 2

    try:
        bed.wait(marked, "the world map with the player's region marked by its avatar")
    except BedFailure as failure:
        raise BedFailure("%s\nred pixels at the avatar's place: %d" % (failure, seen[0]))
    # Only the avatar is red in the window's middle: the rows above and below it are not.
    shot = bed.x.grab()
    above = (WORLD_MAP_LEFT + AVATAR_AT[0], WORLD_MAP_TOP + AVATAR_AT[1] - 40, AVATAR_SIZE, 20)
    if _red_pixels(shot, above) > 20:
        raise BedFailure("red above the avatar: the mark is not a picture at the map's place")
    bed.step("world-map-open")


def world_map_closed(bed):
    """The world map's close button (its top right corner) closes it: the avatar's red goes."""
    bed.click(WORLD_MAP_LEFT + 500, WORLD_MAP_TOP + 12)
    bed.wait(lambda: _red_pixels(bed.x.grab(), _avatar_rect()) < 50, "the world map closed by its close button")
    bed.step("world-map-closed")


def full_map_closed(bed, origin, map_name="Hollowmere"):
    """The full map's close button closes it: its picture leaves the screen's middle."""
    colour = world.MINI_MAP_COLOURS[map_name]
    picture = (origin[0] + 24, origin[1] + 28, 512, 512)
    bed.click(origin[0] + 547, origin[1] + 11)
    bed.wait(lambda: world._share(bed.x.grab(), picture, lambda p: near(p, colour, 30)) < 0.05,
             "the full map closed by its close button")
    bed.step("full-map-closed")


def tip_window_shown(shot):
    return _yellow_pixels(shot, (TIP_LEFT + 20, TIP_TOP + 2, 260, 16)) >= 20


# The tip mark: the sample mark scene's yellow square (client/windows/sample/SampleHudExtrasScenes.cpp)
# lying flat over the character's head, the character standing in the screen's middle.
MARK_SEARCH_RECT = (400, 90, 240, 360)


def _mark(p):
    return p[0] > 200 and p[1] > 170 and p[2] < 80


def _mark_points(shot):
    x0, y0, w, h = MARK_SEARCH_RECT
    return [(x, y) for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2) if _mark(shot.pixel(x, y))]


def beginner_tip_on_entry(bed):
    """The entry's beginner tip: the game fired tip 1 on entering the world, so its mark waits over
    the character in the screen's middle (4 units above the character's look-at point, which the
    sample figures keep at their feet; the sample mark is modelled high above its origin); the tip
    window itself stays closed until the mark is clicked."""
    points = []
    bed.wait(lambda: points.append(_mark_points(bed.x.grab())) or len(points[-1]) >= 40,
             "the beginner tip's mark at the character")
    if tip_window_shown(bed.x.grab()):
        raise BedFailure("the tip window shows before its mark was clicked")
    xs = sorted(x for x, _ in points[-1])
    if abs(xs[len(xs) // 2] - 512) > 60:
        raise BedFailure("the mark's middle at x %d is not at the character in the screen's middle" % xs[len(xs) // 2])
    bed.step("tip-mark")
