"""Steps of the road "house" after the game's entry: the sample character's own house stands in the
town as a house portal node (tools/sampleserver/house/ZoneHouse.cpp: 7/20 on the entry, a small
house at (380, 120) in front of the start point, its walls sand (216, 200, 160) and its top red
(192, 64, 64); client/characters/SampleCharacters.cpp's fallback house). A click on it enters the
house: the zone hears 35/14 with the node's handle (263) and answers 35/15 {4481, enter}, the
game sends 35/16 with the handle and the empty password, the zone moves the character into the
house map MHSample (6/9), the game tells the zone it stands in the house (35/10) and gets its
furniture (35/9: a red-brown chair up and right of the character, a green dice table against the
back wall), and the screen shows the room's
floor (client/world/minihouse/SampleMiniHouse.h: floor 0x807060, walls 0xB0B0A0); the zone named
the character the house's visitor with the value 1 (35/12), which the house panel's list shows
beside its name. The road ends with the character in the house; the furniture steps of the house
come after entry.
"""
from marova_bed import BedFailure, near


def _node_list_hex():
    """7/20 with the town's one node: handle 263, model 0 (the fallback house), at (380, 120),
    direction 0, "Sample Cottage" (tools/sampleserver/house/ZoneHouse.cpp's NodeList)."""
    record = bytes([0x07, 0x01, 0, 0]) + bytes(26) + (380).to_bytes(4, "little") + (120).to_bytes(4, "little")
    record += bytes([0]) + b"Sample Cottage".ljust(21, b"\0")
    return (bytes([1]) + record).hex()


# The zone's cue for the road: the town's house node half a second after the entry (other roads
# do without it, so that it stands in nobody else's way).
NODE_CUE = "0.5 send 7/20 " + _node_list_hex()

HOUSE_TOP = (192, 64, 64)
HOUSE_WALL = (216, 200, 160)
ROOM_FLOOR = (128, 112, 96)
CHAIR = (192, 48, 32)
# Where the world shows: right of the chat window, left of the mini map, above the quick slots.
WORLD_RECT = (0, 60, 860, 560)
# The room in front of the character, up and right of its figure (whose red coat is left out):
# where the chair stands (the zone's chair at (280, 60), the character at (200, 120)).
CHAIR_RECT = (560, 100, 300, 260)


# The house panel (client/windows/sample/minihouse/SampleHousePanelScenes.cpp, 280 x 320) at the
# right edge of the bed's 1024 x 768 screen, its centre at 0.43 of the height; its tabs 45 pixels
# apart; its close button in the title band's right end; its title yellow.
PANEL_X, PANEL_Y = 744, 170
PANEL_TITLE_RECT = (PANEL_X + 20, PANEL_Y + 2, 220, 16)
PANEL_CLOSE = (PANEL_X + 268, PANEL_Y + 10)


def panel_tab(index):
    """The centre of the house panel's tab button (0-5)."""
    return PANEL_X + 6 + 45 * index + 21, PANEL_Y + 33


def _panel_title_shown(bed):
    shot = bed.x.grab(PANEL_TITLE_RECT)
    x0, y0, w, h = PANEL_TITLE_RECT
    return any(max(abs(a - b) for a, b in zip(shot.pixel(x, y), (255, 255, 0))) <= 40
               for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2))


def close_panel(bed):
    """The house panel closed by its close button, as a player clears the room's right side."""
    if not _panel_title_shown(bed):
        return
    bed.click(*PANEL_CLOSE)
    bed.wait(lambda: not _panel_title_shown(bed), "the house panel closed")
    bed.step("house-panel-closed")


def _find_colour(bed, rgb, rect=WORLD_RECT, step=4, tolerance=24):
    """The centre of the points of the colour in rect (a grid of step pixels); None when none."""
    x0, y0, w, h = rect
    shot = bed.x.grab(rect)
    points = [(x, y) for y in range(y0, y0 + h, step) for x in range(x0, x0 + w, step)
              if near(shot.pixel(x, y), rgb, tolerance)]
    if len(points) < 3:
        return None
    return sum(p[0] for p in points) // len(points), sum(p[1] for p in points) // len(points)


def house_node_shown(bed):
    """The zone sent the town's house node and the game stands it in front of the character."""
    bed.wait_server(r"zone#1 -> 7/20 cue message \(61 bytes\)", "the town's house portal node")
    found = [None]

    def shown():
        found[0] = _find_colour(bed, HOUSE_TOP) or _find_colour(bed, HOUSE_WALL)
        return found[0] is not None

    bed.wait(shown, "the house portal node drawn in the town")
    bed.step("house-node")
    return found[0]


def enter_house_by_click(bed, at):
    """A click on the node: 35/14 with its handle, the zone's yes, 35/16 with the empty password,
    the map change into the house and its furniture; the room's floor and the chair on the
    screen."""
    bed.click(*at)
    bed.wait_server(r"zone#1 <- 35/14 house entry 263$", "35/14 with the node's handle")
    bed.wait_server(r"zone#1 <- 35/16 house password for 263$", "35/16 after the zone's yes")
    bed.wait_server(r"zone#1 -> 6/9 map change into the house", "the map change into the house")
    bed.wait_server(r"zone#1 <- 35/10 standing in the house", "the game's word that it stands in the house")
    bed.wait_server(r"zone#1 -> 35/9 house furniture \(\d+\)", "the house's furniture")
    bed.wait_server(r"zone#1 <- 35/29 ", "the furniture's load answered (35/29)")
    if bed.client_said(r"Text 0xB5DE3031"):
        raise BedFailure("the game could not place the house's furniture")
    bed.wait_region((300, 500, 120, 60), ROOM_FLOOR, "the room's floor around the character", min_fraction=0.4)
    found = [None]

    def chair_shown():
        found[0] = _find_colour(bed, CHAIR, rect=CHAIR_RECT, step=3)
        return found[0] is not None

    bed.wait(chair_shown, "the house's chair drawn in the room")
    bed.step("in-the-house")
    return found[0]


# The house panel's information page lists the characters in the house, each with the value the
# house keeps for it: the own character's row first, its value column around x 956 (the panel's
# corner + 210), the digit's rows 352 to 360.
PANEL_VALUE_RECT = (PANEL_X + 191, PANEL_Y + 179, 45, 14)
OWN_VISITOR = r"zone#1 -> 35/12 house visitor \(the own character, value 1\)$"


def _value_strokes(shot):
    """The strokes of the value digit across its middle row (a "0" shows two, its ring's sides; a
    "1" one); None when the column shows no digit."""
    x0, y0, w, h = PANEL_VALUE_RECT
    lit = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w) if min(shot.pixel(x, y)) >= 140]
    if not lit:
        return None
    ys = sorted(y for _, y in lit)
    middle = (ys[0] + ys[-1]) // 2
    xs = sorted(x for x, y in lit if y == middle)
    return sum(1 for i, x in enumerate(xs) if i == 0 or x - xs[i - 1] > 1)


def own_value_on_panel(bed):
    """Entering, the zone named the character its house's visitor with the value 1 (35/12): the
    panel's list shows 1 beside its name (0 while the value is not kept)."""
    bed.wait_server(OWN_VISITOR, "the own character as the house's visitor with value 1 (35/12)")
    bed.wait(lambda: _value_strokes(bed.x.grab()) == 1,
             "the value 1 beside the own character's name on the house panel (one stroke, not the ring of 0)")
    bed.step("house-panel-value")


def house_steps(bed):
    at = house_node_shown(bed)
    enter_house_by_click(bed, at)
    own_value_on_panel(bed)
