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


def world_map_closed(bed, origin=None, map_name="Hollowmere"):
    """The world map's close button (its top right corner) closes it: the avatar's red goes; then
    the full map's close button (at (540, 4)-(554, 18) inside it) closes the full map."""
    bed.click(WORLD_MAP_LEFT + 500, WORLD_MAP_TOP + 12)
    bed.wait(lambda: _red_pixels(bed.x.grab(), _avatar_rect()) < 50, "the world map closed by its close button")
    bed.step("world-map-closed")
    if origin is None:
        return
    colour = world.MINI_MAP_COLOURS[map_name]
    bed.click(origin[0] + 547, origin[1] + 11)
    bed.wait(lambda: world._full_map_origin(bed.x.grab(), colour) is None, "the full map closed by its close button")
    bed.step("full-map-closed")


# The mini map's schedule button (124, 80)-(140, 96) inside it, and the kingdom quest window it
# opens (the sample scene, 420 x 260) at the screen's left edge, its middle at half the height, with
# its close button at (402, 2)-(418, 18) inside.
SCHEDULE_BUTTON = (world.MINI_MAP_LEFT + 132, 88)
KQ_RECT = (0, int(0.5 * 767) - 130, 420, 260)
KQ_CLOSE = (KQ_RECT[0] + 410, KQ_RECT[1] + 10)


def kingdom_quests_by_schedule(bed):
    """The mini map's schedule button opens the kingdom quest window and asks the world manager for
    the quest list: one 22/27 with its one reserved byte (not the empty notice that the game was
    entered, which the world manager hears once per entry), answered with the sample world's empty
    list (22/28); the window's close button closes it."""
    # On the bed's screen: the mini map at the right edge, the window's middle at half the height.
    rect = (KQ_RECT[0], int(0.5 * (bed.screen_h - 1)) - 130) + KQ_RECT[2:]
    close = (rect[0] + 410, rect[1] + 10)
    entered = bed.server_count(r"world#1 <- 22/27 game entered")
    before = bed.x.grab(rect)
    bed.click(SCHEDULE_BUTTON[0] + bed.screen_w - 1024, SCHEDULE_BUTTON[1])
    bed.wait_server(r"world#1 <- 22/27 kingdom quest list request", "the kingdom quest list request (22/27)")
    bed.wait_server(r"world#1 -> 22/28 kingdom quest list \(0 quests\)", "the world manager's list (22/28)")
    if bed.server_count(r"world#1 <- 22/27 game entered") != entered:
        raise BedFailure("the schedule button sent the game-entered notice (an empty 22/27)")
    bed.wait(lambda: world._differs_shots(before, bed.x.grab(rect), rect, least=600),
             "the kingdom quest window at the screen's left edge")
    bed.step("kingdom-quests")
    bed.click(*close)
    bed.wait(lambda: not world._differs_shots(before, bed.x.grab(rect), rect, least=600),
             "the kingdom quest window closed by its close button")


def _tip_body_pixels(shot):
    # The window's dark blue body below its tip list, where the world shows grass or the path: the
    # tip mark over the character can reach the title's band, never this one.
    x0, y0 = TIP_LEFT + 10, TIP_TOP + 180
    return sum(1 for y in range(y0, y0 + 60, 3) for x in range(x0, x0 + 300, 3)
               if (lambda p: p[0] < 70 and p[2] > p[0] + 10 and p[2] > p[1])(shot.pixel(x, y)))


def tip_window_shown(shot):
    return (_yellow_pixels(shot, (TIP_LEFT + 20, TIP_TOP + 2, 260, 16)) >= 20
            and _tip_body_pixels(shot) >= 1000)


# The tip mark: the sample mark scene's yellow square (client/windows/sample/SampleHudExtrasScenes.cpp)
# lying flat over the character's head, the character standing in the screen's middle.
MARK_SEARCH_RECT = (400, 90, 240, 360)


def _mark(p):
    # Its yellow, or that yellow under the half-transparent backdrop of the name plate's guild line
    # (the character is a member of the sample guild), which halves it.
    return (p[0] > 200 and p[1] > 170 and p[2] < 80) or (100 <= p[0] <= 150 and 90 <= p[1] <= 135 and p[2] < 20
                                                         and p[0] > p[1])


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
    ys = sorted(y for _, y in points[-1])
    return xs[len(xs) // 2], ys[len(ys) // 2]


def beginner_tip_opened_by_mark(bed, mark, zone="zone#1"):
    """A click on the mark opens the tip window (the mark's collision box is what the world's click
    picks): the click is the mark's alone, the character does not walk (no 8/23 or 8/25); the
    window's "Close" button closes it."""
    walks = bed.server_count(zone + r" <- 8/2[35] ")
    bed.click(*mark)
    bed.wait(lambda: tip_window_shown(bed.x.grab()), "the tip window opened by a click on its mark")
    bed.step("tip-window")
    # "Draw" (236, 230)-(312, 250) inside the window closes it.
    bed.click(TIP_LEFT + 274, TIP_TOP + 240)
    bed.wait(lambda: not tip_window_shown(bed.x.grab()), "the tip window closed by its close button")
    if bed.server_count(zone + r" <- 8/2[35] ") != walks:
        raise BedFailure("the click on the tip mark walked the character")
    bed.step("tip-window-closed")


# The main menu bar along the screen's foot walks leftwards from the right edge, a button of 36
# pixels each (client/windows/sample/SampleWindowScenes.cpp): System, Mini-house, Action,
# Community, Quest, Skill, Inventory, then the item mall's button.
MALL_BUTTON = (1024 - 8 * 36 + 18, 767 - 20)
# The item mall menu (client/windows/sample/SampleMallScenes.cpp, 180 x 150) in the screen's
# middle: its yellow title at (10, 4)-(150, 20), its charged-items button at (20, 68)-(160, 94) and
# its close button at (20, 102)-(160, 128). The charged item window (300 x 240) in the middle too:
# its title at (10, 4)-(270, 20), its first row's name at (56, 32)-(288, 50) and its term below at
# (56, 52)-(288, 70), its close button at (278, 4)-(294, 20).
MALL_W, MALL_H = 180, 150
MALL_LEFT, MALL_TOP = (1023 - MALL_W) // 2 + 1, (767 - MALL_H) // 2 + 1
CHARGED_W, CHARGED_H = 300, 240
CHARGED_LEFT, CHARGED_TOP = (1023 - CHARGED_W) // 2 + 1, (767 - CHARGED_H) // 2 + 1


def _white_pixels(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if min(shot.pixel(x, y)) > 180)


# The menu bar's click sparkle (the sample set's golden burst) about the item mall's button.
MALL_SPARK_RECT = (MALL_BUTTON[0] - 30, MALL_BUTTON[1] - 30, 60, 50)


def _spark_gold(shot):
    x0, y0, w, h = MALL_SPARK_RECT
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if shot.pixel(x, y)[0] > 230 and 190 < shot.pixel(x, y)[1] < 235 and shot.pixel(x, y)[2] < 130)


def _dark_panel(shot, rect):
    """Whether most of a rectangle is a window body's dark navy: yellow letters alone are not a
    window, the player's golden shoulders or the selection ring can stand where the title goes."""
    x0, y0, w, h = rect
    dark = sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2)
               if max(shot.pixel(x, y)) < 70 and shot.pixel(x, y)[2] > shot.pixel(x, y)[0])
    return dark * 4 >= w * h * 0.8


def _mall_menu_shown(shot):
    return (_yellow_pixels(shot, (MALL_LEFT + 10, MALL_TOP + 4, 140, 16)) >= 20
            and _dark_panel(shot, (MALL_LEFT + 4, MALL_TOP + 30, 12, 110)))


def _charged_title_shown(shot):
    return (_yellow_pixels(shot, (CHARGED_LEFT + 10, CHARGED_TOP + 4, 200, 16)) >= 20
            and _dark_panel(shot, (CHARGED_LEFT + 4, CHARGED_TOP + 30, 44, 200)))


def charged_items_by_mall_menu(bed):
    """The menu bar's item mall button sparkles gold where it was clicked and opens the item mall
    menu; its charged-items button opens the
    charged item window, whose first row shows the charged effect of the zone login (the Lucky
    Charm: its name and its term in white letters); the window's and the menu's close buttons
    close them."""
    if _mall_menu_shown(bed.x.grab()) or _charged_title_shown(bed.x.grab()):
        raise BedFailure("the item mall menu or the charged item window shows before the menu's button")
    plain = _spark_gold(bed.x.grab(MALL_SPARK_RECT))
    bed.click(*MALL_BUTTON)
    # The click plays the button's golden sparkle for 0.6 s.
    bed.wait(lambda: _spark_gold(bed.x.grab(MALL_SPARK_RECT)) >= plain + 30, "the menu button's golden click sparkle",
             paced=False, timeout=5.0)
    bed.wait(lambda: _mall_menu_shown(bed.x.grab()), "the item mall menu opened by the menu bar's button")
    bed.step("item-mall-menu")
    bed.click(MALL_LEFT + 90, MALL_TOP + 81)
    name = (CHARGED_LEFT + 56, CHARGED_TOP + 32, 232, 18)
    term = (CHARGED_LEFT + 56, CHARGED_TOP + 52, 232, 18)
    bed.wait(lambda: _charged_title_shown(bed.x.grab()) and _white_pixels(bed.x.grab(), name) >= 20
             and _white_pixels(bed.x.grab(), term) >= 40,
             "the charged item window with the login's charged effect in its first row")
    # The second row is empty: no letters there.
    if _white_pixels(bed.x.grab(), (CHARGED_LEFT + 56, CHARGED_TOP + 76, 232, 38)) > 5:
        raise BedFailure("the charged item window shows a second row, though one effect is charged")
    bed.step("charged-items")
    bed.click(CHARGED_LEFT + 286, CHARGED_TOP + 12)
    bed.wait(lambda: not _charged_title_shown(bed.x.grab()), "the charged item window closed by its close button")
    bed.click(MALL_LEFT + 90, MALL_TOP + 115)
    bed.wait(lambda: not _mall_menu_shown(bed.x.grab()), "the item mall menu closed by its close button")
    bed.step("charged-items-closed")


# The goddess wing window (client/windows/sample/SampleHudExtrasScenes.cpp, 260 x 170) in the
# screen's middle: its yellow title at (20, 2)-(220, 18), the place list button at (10, 70)-(250, 90)
# with the chosen place's name, and the buttons Save (10, 130), Fly (92, 130) and Preview
# (174, 130), 76 x 22 each. Its map preview is the full map's scene (560 x 560) in the middle,
# with the "Move" button at (440, 542)-(536, 558). The sample wing lies in bag cell 12
# (tools/sampleserver/ZoneInventory.cpp) and remembers Hollowmere's middle in its first place.
WING_W, WING_H = 260, 170
WING_LEFT, WING_TOP = (1023 - WING_W) // 2 + 1, (767 - WING_H) // 2 + 1
WING_CELL = 12


def _wing_shown(shot):
    return _yellow_pixels(shot, (WING_LEFT + 20, WING_TOP + 2, 200, 16)) >= 20


def wing_window_by_use(bed):
    """The inventory opened by its key; the goddess wing used by a right click on its cell opens
    the wing window, with the wing's first place named on its list button."""
    import inventory_road as inventory
    inventory.open_inventory_by_key(bed)
    if _wing_shown(bed.x.grab()):
        raise BedFailure("the wing window shows before the wing was used")
    bed.click(*inventory.cell_centre(WING_CELL), button=3)
    place = (WING_LEFT + 10, WING_TOP + 73, 240, 16)
    bed.wait(lambda: _wing_shown(bed.x.grab()) and _white_pixels(bed.x.grab(), place) >= 20,
             "the wing window opened by using the wing, its first place named")
    bed.step("wing-window")


def _choose_wing_place(bed, index, what):
    """The list button's popup of the wing's places at the pointer; the row of the place chosen
    by a click once the pointer over it lit it."""
    x, y = WING_LEFT + 130, WING_TOP + 80
    bed.click(x, y)
    bed.wait(lambda: world._menu_panel(bed, x, y) >= 40, "the wing's place list at the pointer", timeout=5.0)
    rows = []

    def entries():
        rows[:] = world._menu_rows(bed, x, y)
        return len(rows) >= 2

    bed.wait(entries, "the list's two places (Hollowmere and an empty one)", timeout=5.0)
    row = rows[index]
    shot = bed.x.grab()
    box = world._menu_box(shot, x, y)
    if box is None:
        raise BedFailure("the wing's place list vanished before a place was chosen")
    columns = [xx for xx in range(box[0] + 1, box[2]) for yy in range(row[0], row[1] + 1)
               if world._is_menu_text(shot.pixel(xx, yy))]
    point = ((min(columns) + max(columns)) // 2, (row[0] + row[1]) // 2)
    bed.x.move(*point)
    bed.wait(lambda: world._menu_row_hovered(bed, x, y, row), what + " lit in the list", timeout=3.0)
    bed.click(*point)


def wing_place_list(bed, zone="zone#1"):
    """The list button shows the wing's two places in a popup at the pointer; choosing the second
    (empty) one makes it the wing's choice, so Save asks the zone to store the position in place 1
    (6/20); choosing the first gives the flight back its place, Hollowmere."""
    saves = bed.server_count(r"wing save place")
    _choose_wing_place(bed, 1, "the empty second place")
    bed.step("wing-place-list")
    bed.click(WING_LEFT + 48, WING_TOP + 141)
    bed.wait_server(zone + r".*wing save place 1$", "the zone to hear the save into the chosen place 1 (6/20)")
    if bed.server_count(r"wing save place") != saves + 1:
        raise BedFailure("the save went out more than once")
    _choose_wing_place(bed, 0, "Hollowmere's place")
    bed.step("wing-place-chosen")


def wing_preview_and_flight(bed, zone="zone#1"):
    """Preview opens the map of the chosen place (Hollowmere's picture) above the wing window; its
    "Move" button flies there: the zone hears 6/22 with place 0, both windows close; the sample zone
    refuses the flight for want of a wing stone."""
    colour = world.MINI_MAP_COLOURS["Hollowmere"]
    flights = bed.server_count(r"wing flight to place")
    bed.click(WING_LEFT + 212, WING_TOP + 141)
    origin = []
    bed.wait(lambda: origin.append(world._full_map_origin(bed.x.grab(), colour)) or origin[-1] is not None,
             "the wing's map preview with Hollowmere's picture")
    left, top = origin[-1]
    if abs(left - (1023 - 560) // 2 - 1) > 2 or abs(top - (767 - 560) // 2 - 1) > 2:
        raise BedFailure("the wing's map preview at (%d, %d), not in the screen's middle" % (left, top))
    bed.step("wing-map")
    bed.click(left + 488, top + 550)
    bed.wait_server(zone + r".*wing flight to place 0", "the zone to hear the flight to place 0 (6/22)")
    if bed.server_count(r"wing flight to place") != flights + 1:
        raise BedFailure("the flight went out more than once")
    bed.wait(lambda: world._full_map_origin(bed.x.grab(), colour) is None and not _wing_shown(bed.x.grab()),
             "the wing's map and window closed by the flight")
    bed.wait_server(zone + r".*wing flight refused", "the zone's answer to the flight")
    bed.step("wing-flight")


# The mount window (client/windows/sample/SampleMenuScenes.cpp, 220 x 80) at the screen's left edge,
# 23 hundredths down: the mount's name at (84, 6)-(212, 22) and its hunger "%d/%d" at
# (84, 44)-(212, 58), white. The pony whistle lies in bag cell 14 (tools/sampleserver/ZoneMount.h).
MOUNT_LEFT, MOUNT_TOP = 0, int(0.23 * 767) - 40
MOUNT_NAME = (MOUNT_LEFT + 84, MOUNT_TOP + 6, 128, 16)
MOUNT_HUNGER = (MOUNT_LEFT + 84, MOUNT_TOP + 44, 128, 14)
WHISTLE_CELL = 14


def _mount_shown(shot, down=0):
    """The mount window's name and hunger, the window down pixels below its place on the bed's
    1024 x 768 screen."""
    name, hunger = ((x, y + down, w, h) for x, y, w, h in (MOUNT_NAME, MOUNT_HUNGER))
    return _white_pixels(shot, name) >= 15 and _white_pixels(shot, hunger) >= 15


# Around the own character in the middle of the world (1024 x 768, the default camera), where the
# pony stands once the character mounts; at least this many more pony-brown pixels there then.
PONY_RECT = (400, 220, 240, 240)
PONY_LEAST = 400


def _is_pony(pixel):
    """The pony's brown coat: red above green above blue, a dark-to-middle brown (not the grass,
    not the pale earth path's light speckles)."""
    r, g, b = pixel[:3]
    return 90 <= r <= 190 and r >= g + 30 and g >= b + 15 and b <= 80


def _pony_rect(bed):
    """PONY_RECT at its place on the bed's screen: the picture scales by the screen's height about
    the screen's middle."""
    k = bed.screen_h / 768.0
    x, y, w, h = PONY_RECT
    return (int(bed.screen_w / 2 + (x - 512) * k), int(bed.screen_h / 2 + (y - 384) * k), int(w * k), int(h * k))


def _pony_pixels(shot, rect=PONY_RECT, step=2):
    x, y, w, h = rect
    return sum(1 for py in range(y, y + h, step) for px in range(x, x + w, step)
               if _is_pony(shot.pixel(px, py))) * step * step


def mount_by_whistle(bed, zone="zone#1"):
    """The pony whistle used by a right click on its cell (the inventory still open): the zone hears
    12/21 with its slot and mounts the character (8/63, the pony's hunger 8/70); the mount window
    shows the pony's name and hunger at the screen's left. The inventory closes by its key."""
    import inventory_road as inventory
    down = int(0.23 * (bed.screen_h - 1)) - 40 - MOUNT_TOP
    pony = _pony_rect(bed)
    if _mount_shown(bed.x.grab(), down):
        raise BedFailure("the mount window shows before the whistle was used")
    unmounted = _pony_pixels(bed.x.grab(), pony)
    bed.click(*inventory.cell_centre(WHISTLE_CELL, inventory.inventory_origin(bed)), button=3)
    bed.wait_server(zone + r".*use the pony whistle in bag slot 14", "the zone to hear the whistle's use (12/21)")
    bed.wait_server(zone + r".*mounted on the pony", "the zone's mount (8/63)")
    bed.wait(lambda: _mount_shown(bed.x.grab(), down), "the mount window with the pony's name and hunger")
    bed.step("mount-window")
    # The pony itself stands under the rider: its brown body and legs about the own character.
    bed.wait(lambda: _pony_pixels(bed.x.grab(), pony) >= unmounted + PONY_LEAST,
             "the pony's brown figure drawn under the rider (%d brown pixels before)" % unmounted)
    inventory.close_inventory_by_key(bed)
