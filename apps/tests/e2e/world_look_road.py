"""Road world_look: the pony under its rider, and the game camera as a player turns it. An upward drag with the right button
held lowers the camera behind the character as far as the turn allows; the camera stays above the
ground (the ground stops it and it looks up at the character from the grass), so the bottom of the
world's picture stays ground and the character is still drawn in the middle. A tree that comes to
stand between the camera and the character fades, so the character still shows through it; with
the camera low, so do a stone block and (the camera turned) the well with its roof."""
import re
import time

from marova_bed import BedFailure
import world_road as world
import world_map_road as world_map
import inventory_road as inventory

# Parts of the world's picture that no window covers (1024 x 768): its bottom (right of the chat
# window, left of the right-hand buttons, above the bottom bars), a band across its top, and the
# middle where the own character stands.
VIEW_BOTTOM = (400, 430, 580, 110)
VIEW_TOP = (300, 10, 540, 60)
VIEW_MIDDLE = (432, 120, 160, 260)


def _is_tunic(pixel):
    """The own character's red tunic: red well above green and blue, in the light or in the shade
    of the rider's pose (about (113, 44, 28)), where the pony's and the trunks' browns stay below
    twice their green."""
    r, g, b = pixel[:3]
    return (r >= 120 and r >= g + 60 and r >= b + 60) or (r >= 90 and r >= 1.8 * g and r >= 2.5 * b)


def _share(shot, rect, match, step=6):
    x, y, w, h = rect
    points = [(px, py) for py in range(y, y + h, step) for px in range(x, x + w, step)]
    return sum(1 for px, py in points if match(shot.pixel(px, py))) / float(len(points))


def camera_above_ground(bed):
    """Right button pressed in the middle of the world, the pointer moved up over several frames,
    released: the camera is low behind the character and looks up at it: the bottom of the world's
    picture is ground (grass or earth), its top is sky, and the character's tunic stands in the
    middle (a camera under the ground, or one pulled in to the feet looking down at the grass,
    shows neither sky nor tunic)."""
    before = bed.x.grab()
    start = _share(before, _scaled(bed, VIEW_BOTTOM), world._is_ground)
    if start < 0.6:
        raise BedFailure("the ground is not drawn at the bottom of the world before the drag (%.2f)" % start)
    press, release = _scaled(bed, (700, 360, 0, 0))[:2], _scaled(bed, (700, 120, 0, 0))[:2]
    bed.drag(press, release, button=3, moves=12)
    bed.settle(seconds=0.5)
    bed.step("camera-dragged-up", _looks_up_at_the_character(bed, "after an upward right-drag"))
    # A second drag the same way keeps it there (the turn's limit, not the first drag's size).
    bed.drag(press, release, button=3, moves=12)
    bed.settle(seconds=0.5)
    bed.step("camera-dragged-up-again", _looks_up_at_the_character(bed, "after a second upward right-drag"))


def _look_up_shares(bed, shot):
    return (_share(shot, _scaled(bed, VIEW_BOTTOM), world._is_ground),
            _share(shot, _scaled(bed, VIEW_TOP), world._is_sky),
            _share(shot, _scaled(bed, VIEW_MIDDLE), _is_tunic, step=4))


def _looks_up(shares):
    ground, sky, tunic = shares
    return ground >= 0.6 and sky >= 0.5 and tunic >= 0.03


def _looks_up_at_the_character(bed, what):
    """Waits, as a person does, for the camera to come to rest after the drag (it eases towards the
    turned place over a few frames, longer when frames are slow), then reads the picture."""
    seen = [None, None]

    def looks_up():
        seen[0] = bed.x.grab()
        seen[1] = _look_up_shares(bed, seen[0])
        return _looks_up(seen[1])

    try:
        bed.wait(looks_up, what, timeout=8)
    except BedFailure:
        ground, sky, tunic = seen[1]
        raise BedFailure("%s: ground %.2f at the bottom, sky %.2f at the top, tunic %.2f in the middle: the "
                         "camera is not above the ground behind the character" % (what, ground, sky, tunic))
    return seen[0]


# The summons' flash at the rider ("Pet_St01", the sample effect): an upright pale green quad
# about the own character, shown for its effect's second and a half.
FLASH_RECT = (462, 290, 100, 120)


def _is_flash(pixel):
    """The flash's pale green: light, green above red and blue (the grass is darker and greener)."""
    r, g, b = pixel[:3]
    return g >= 200 and r >= 170 and b >= 170 and g >= r + 10 and g >= b + 10


def pony_under_the_rider(bed):
    """The pony whistle used from the inventory (a right click on its cell): the character mounts
    and the pony's figure stands under it (world_map_road.mount_by_whistle checks its pixels). The
    summons' flash about the rider is gone again soon: no pale plate stays behind the pony."""
    inventory.open_inventory_by_key(bed)
    world_map.mount_by_whistle(bed)
    flash = _scaled(bed, FLASH_RECT)
    bed.wait(lambda: _share(bed.x.grab(flash), flash, _is_flash, step=4) < 0.02,
             "the summons' flash about the rider to end")
    bed.step("mounted-on-the-pony")


# The trees of the first map (SampleMaps.cpp: x, y, scale) in the zone's units, and the map's size.
TREES = ((120, 90, 1.0), (660, 150, 1.2), (720, 40, 1.1), (40, 230, 0.9), (170, 15, 1.0), (620, 10, 0.95),
         (560, 720, 1.2), (200, 560, 1.1))
MAP_SIDE = 800
# How far in front of the tree (away from the camera) the character stops: farther than the
# tree's crown reaches, nearer than the camera stands behind the character.
TREE_LEAD = 110
STOP = r"zone#1 <- 8/18 stop at (-?\d+),(-?\d+)$"


LEG = r"zone#1 <- 8/25 run from -?\d+,-?\d+ to (-?\d+),(-?\d+)$"


def _last_stop(bed):
    """Where the character stands: the last stop the zone heard (8/18), or the end of the last
    run (8/25) heard after it (a run that ended before the key was let go sends no stop)."""
    here = None
    for line in bed.server_lines():
        match = re.search(STOP, line) or re.search(LEG, line)
        if match:
            here = (float(match.group(1)), float(match.group(2)))
    if here is None:
        raise BedFailure("no stop (8/18) or run (8/25) heard from the zone")
    return here


def _step_by_key(bed, key, seconds):
    """The movement key held for the time (steering only: where the character stopped is read
    from the zone's log once the key is let go)."""
    count = bed.server_count(STOP)
    end = time.monotonic() + seconds
    bed.hold_key_until(key, lambda: time.monotonic() >= end, "%.2f s of key %s" % (seconds, key))
    # The stop when the key is let go; a run that had already ended sends none (then the run's
    # end is where the character stands, once no new run comes).
    released = time.monotonic()
    bed.wait(lambda: bed.server_count(STOP) > count or time.monotonic() - released > 2.5,
             "the stop (8/18) after key %s" % key)
    return _last_stop(bed)


def _unit(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = (dx * dx + dy * dy) ** 0.5
    if length < 3:
        raise BedFailure("the character hardly moved (%s to %s)" % (a, b))
    return dx / length, dy / length, length


def _walk_along(bed, here, target, axis, keys, speed, detour=None):
    """Steers the character by one pair of movement keys (the first walks along the axis, the
    second against it) until it stands within 15 units of the target along that axis. A step that
    does not move the character (a fence or a block in the way, as a person finds it) is followed
    by a short step with the detour keys (the other pair, first one way, then the other) before
    the next try; a tap too short for a slow frame to start the run is held longer first, as a
    person presses again."""
    stuck = 0
    least = 0.12
    for _ in range(12):
        gap = (target[0] - here[0]) * axis[0] + (target[1] - here[1]) * axis[1]
        if abs(gap) <= 15:
            return here, speed
        seconds = min(3.5, max(least, abs(gap) / speed))
        before = here
        here = _step_by_key(bed, keys[0] if gap > 0 else keys[1], seconds)
        moved = ((here[0] - before[0]) ** 2 + (here[1] - before[1]) ** 2) ** 0.5
        if moved > 3:
            speed = max(20.0, 0.5 * speed + 0.5 * moved / seconds)
        elif seconds < 0.3:
            bed.note("a tap of %.2f s did not move the character at %s: held longer" % (seconds, here))
            least = 0.3
        elif detour is not None:
            bed.note("blocked at %s walking by %s: a step aside by %s" % (here, keys, detour[stuck // 2 % 2]))
            here = _step_by_key(bed, detour[stuck // 2 % 2], 0.6)
            stuck += 1
    raise BedFailure("the character did not reach %s by the keys %s (stopped at %s)" % (target, keys, here))


def _walk_to(bed, here, target, back, right, speed, sideways_first=True):
    """To the target: sideways (D, A) and toward or away from the camera (S, W), sideways first
    unless told otherwise; the way round the things between is left to the caller's waypoints,
    and a leg that meets something it cannot pass steps aside along the other."""
    legs = [(right, ("d", "a"), ("s", "w")), (back, ("s", "w"), ("d", "a"))]
    for axis, keys, detour in (legs if sideways_first else legs[::-1]):
        here, speed = _walk_along(bed, here, target, axis, keys, speed, detour)
    return here, speed


def _scaled(bed, rect):
    """A rectangle of the 1024 x 768 picture at its place on the bed's screen: the camera keeps its
    vertical angle, so the picture scales by the screen's height about the screen's middle."""
    k = bed.screen_h / 768.0
    x, y, w, h = rect
    return (int(round(bed.screen_w / 2 + (x - 512) * k)), int(round(bed.screen_h / 2 + (y - 384) * k)),
            int(round(w * k)), int(round(h * k)))


def _directions(bed):
    """The character steps by S (toward the camera) and by D (to the right): where it stands and
    the two directions in the zone's units, with its speed."""
    start = _last_stop(bed) if bed.server_count(STOP) else None
    first = _step_by_key(bed, "s", 0.5)
    if start is None:
        start = first
        first = _step_by_key(bed, "s", 0.5)
    bx, by, moved = _unit(start, first)
    speed = max(20.0, moved / 0.5)
    side = _step_by_key(bed, "d", 0.5)
    rx, ry, _ = _unit(first, side)
    return start, side, (bx, by), (rx, ry), speed


def _stands_in_front(bed, what, things, rect, least, step, clear=400, mind_others=True, known=None,
                     come_back="start"):
    """The character walks (by the movement keys) to stand a little in front of one of the things
    (x, y, lead), seen from the camera, lead units from its middle: the thing stands
    between the camera and the character, and it fades, so the character's red tunic still shows
    in the rectangle through it (a thing that did not fade would hide it). Then back to where the
    character stood. Nothing else stands within `clear` units of the line from the place back
    toward the camera (further things on it fade as well), unless told not to mind them (a place
    chosen with its neighbours in view). The camera's directions are learnt by steps first, unless
    known from an earlier call (where the character stands, back, right, speed: the camera's turn
    unchanged); the walk back goes to where the character stood ("start"), only the first leg of it
    ("aside": off the thing's way), or nowhere (None). Answers the tunic points counted, the shot and
    what is known for a next call."""
    if known is None:
        start, here, back, right, speed = _directions(bed)
    else:
        here, back, right, speed = known
        start = here
    bx, by = back
    # The thing whose place in front of it is nearest, inside the map, with nothing else on the
    # line from there back to the camera.
    places = []
    for x, y, lead in things:
        place = (x - bx * lead, y - by * lead)
        if not (40 <= place[0] <= MAP_SIDE - 40 and 40 <= place[1] <= MAP_SIDE - 40):
            continue
        if mind_others and any(_near_line(place, back, (ox, oy), reach, clear)
                               for ox, oy, reach in _obstacles() if (ox, oy) != (x, y)):
            continue
        places.append((((place[0] - here[0]) ** 2 + (place[1] - here[1]) ** 2) ** 0.5, place, (x, y)))
    if not places:
        raise BedFailure("no %s with a clear line to the camera for camera direction %.2f,%.2f" % (what, bx, by))
    # The nearest first; a place the keys cannot reach (something in the way the waypoints do not
    # round) gives way to the next, as a person tries another tree.
    for attempt, (_, place, thing) in enumerate(sorted(places)[:3]):
        bed.note("walking to %s in front of the %s at %s (camera behind along %.2f,%.2f)" % (place, what, thing, bx, by))
        # Round the things on the way (the fences, the well and the house of the first map): first
        # to a point 200 units from the place on the side D walks to, then sideways into it; or,
        # for a place close behind the thing, first to a point 100 units behind the place (away
        # from the camera), then toward the camera into it.
        if clear:
            aside = (place[0] + right[0] * 200, place[1] + right[1] * 200)
        else:
            aside = (place[0] - bx * 100, place[1] - by * 100)
        try:
            here, speed = _walk_to(bed, here, aside, back, right, speed)
            here, speed = _walk_to(bed, here, place, back, right, speed, sideways_first=bool(clear))
            here, speed = _walk_to(bed, here, place, back, right, speed, sideways_first=bool(clear))
            break
        except BedFailure as failure:
            if attempt == min(3, len(places)) - 1:
                raise
            bed.note("the %s at %s not reached (%s); the next one" % (what, thing, failure))
            here = _last_stop(bed)
    bed.note("the character stands at %s, %.0f units before the %s at %s" % (
        here, ((here[0] - thing[0]) ** 2 + (here[1] - thing[1]) ** 2) ** 0.5, what, thing))
    bed.settle(seconds=1.0)
    x0, y0, w, h = _scaled(bed, rect)
    seen = {}

    def tunic_shows():
        # The tunic's points spread over the figure's height: the red of the name plate's HP bar
        # (a few rows) alone does not count.
        shot = bed.x.grab()
        rows = [sum(1 for x in range(x0, x0 + w, 2) if _is_tunic(shot.pixel(x, y))) for y in range(y0, y0 + h, 2)]
        seen.update(shot=shot, tunic=sum(rows), tall=sum(1 for count in rows if count))
        return seen["tunic"] >= least and seen["tall"] >= 8

    # The fade runs over frames: a slow machine draws the thing still half faded at first.
    try:
        bed.wait(tunic_shows, "the character's tunic through the %s" % what, timeout=8.0)
    except BedFailure:
        pass
    shot, tunic, tall = seen["shot"], seen["tunic"], seen["tall"]
    bed.step(step, shot)
    bed.note("%d tunic points in %d rows about the character in front of the %s at %s" % (tunic, tall, what, thing))
    if tunic < least or tall < 8:
        raise BedFailure("the %s at %s between the camera and the character hides it: %d points of its tunic "
                         "in %d rows show about the character" % (what, thing, tunic, tall))
    # Back the same way to where the character stood (the camera's turn is looked at there).
    if come_back:
        here, speed = _walk_to(bed, here, aside, back, right, speed)
    if come_back == "start":
        here, speed = _walk_to(bed, here, start, back, right, speed, sideways_first=False)
    if come_back:
        bed.settle(seconds=0.5)
    return tunic, shot, (here, back, right, speed)


def tree_fades_in_front(bed):
    """The character walks (by the movement keys) to stand a little in front of a tree, seen from
    the camera: the tree stands between the camera and the character, and it fades, so the rider's
    red tunic still shows in the middle of the picture through the tree (a tree that did not fade
    would hide it)."""
    _stands_in_front(bed, "tree", tuple((x, y, TREE_LEAD) for x, y, _ in TREES), RIDER_RECT, 10, "tree-in-front")


# The two stone blocks south of the start (SampleMaps.cpp: 40 units square and 60 high, the
# second half as large again) and the well with its roof, as (x, y, lead): the character stops
# just off the blocked cells round each.
STONES = ((200, 480, 45), (280, 480, 55))
WELLS = ((660, 430, 55),)


def stone_and_well_fade_in_front(bed):
    """With the camera low behind the character (after camera_above_ground), the character stands
    behind a stone block and then behind the well, seen from the camera: each stands between the
    camera and the character's whole figure and fades, so the tunic shows through it in the
    middle of the picture (a block or a well roof that did not fade would hide it)."""
    _stands_in_front(bed, "stone block", STONES, VIEW_MIDDLE, 10, "stone-block-in-front", clear=0)
    # The well's side away from the start's camera is fenced: the camera turned a quarter round
    # first (a sideways drag with the right button), so that it looks at the well from the east,
    # and the character comes to it over the open ground west of it.
    bed.drag(_scaled(bed, (560, 360, 0, 0))[:2], _scaled(bed, (300, 360, 0, 0))[:2], button=3, moves=12)
    bed.settle(seconds=0.5)
    bed.step("camera-turned")
    _stands_in_front(bed, "well", WELLS, VIEW_MIDDLE, 10, "well-in-front", clear=0)


# About the rider (below its name plate and HP bar, which stay drawn over everything).
RIDER_RECT = (440, 290, 150, 110)


# The other things of the first map that stand on the ground (SampleMaps.cpp: rocks, fences, the
# well, the house, the gate and the two stone blocks), as (x, y, reach).
OTHERS = ((90, 185, 35), (455, 12, 30), (720, 230, 40), (150, 120, 40), (212, 120, 40), (600, 360, 40),
          (662, 360, 40), (660, 430, 40), (540, 520, 80), (325, 600, 70), (200, 480, 40), (280, 480, 50))


def _obstacles():
    return tuple((x, y, 50 * scale) for x, y, scale in TREES) + OTHERS


def _near_line(place, back, point, reach, length=400):
    """Whether the thing at the point, of that reach, stands on the line from the place back toward
    the camera or over the place itself (what stands beyond the character is left out)."""
    dx, dy = point[0] - place[0], point[1] - place[1]
    along = dx * back[0] + dy * back[1]
    across = abs(dx * back[1] - dy * back[0])
    # A line of no length asks only for the ground about the place itself.
    margin = 25 if length else 0
    if (dx * dx + dy * dy) ** 0.5 < reach + margin:
        return True
    return 0 <= along <= length + reach and across < reach + margin


# The tree south-west of the start, beside the two stone blocks (SampleMaps.cpp), and how far in
# front of it the character stands on the larger screen: with the camera at its first turn the line
# back to the camera crosses the crown, and the place lies on the stone blocks' own way, between
# them (the larger block stands some 20 units off that line and, low, under it).
NEAR_TREE = ((200, 560, 140),)


def occluders_fade_1280(bed):
    """On the larger screen (the character on foot): the character walks to stand in front of the
    tree by the stone blocks, seen from the camera; the tree fades, so that its tunic shows through
    the crown. A few steps back from the tree (whose crown would hide the sky) the camera is lowered
    behind the character, and the character steps behind the nearer stone block, which fades so
    that its tunic shows through it (the camera's turn is the same, so the walk needs no new steps
    to learn it)."""
    known = _stands_in_front(bed, "tree", NEAR_TREE, RIDER_RECT, 10, "tree-in-front", clear=0,
                             mind_others=False, come_back="aside")[2]
    camera_above_ground(bed)
    _stands_in_front(bed, "stone block", STONES, VIEW_MIDDLE, 10, "stone-block-in-front", clear=0, known=known,
                     come_back=None)


def world_look_steps(bed):
    pony_under_the_rider(bed)
    tree_fades_in_front(bed)
    camera_above_ground(bed)
    stone_and_well_fade_in_front(bed)
