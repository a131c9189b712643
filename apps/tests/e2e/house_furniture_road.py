"""Steps of the road "house" inside the sample house (after house_road.py's entry): the house panel's
room edit tab opens the room edit window with the owner's furniture; a right click on its first
cell asks for the chair's menu, whose placing entry takes a chair into the hand; the chair follows
the pointer across the floor in the left half of the room and a click puts it down: the zone
receives the placement (35/34, naming the item's inventory location), places it under a handle of
its own (35/36) and the chair is drawn where it was put; the zone labels it (35/49) and its name
plate shows the label in yellow above it. Then a right click on the chair opens its
action menu, whose "Move" takes it into the hand again, and a click further left puts it down: the zone
receives the move (35/31 with the chair's handle), echoes it (35/33) and the chair is drawn at the
new place and no longer at the old one; the chair the menu is about glows gold along its edges
(the sample select effect) while it is the selection.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the house panel (280 x
320 at the right edge, its centre at 0.43 of the height) with its tabs 45 pixels apart; the room
edit window (300 x 380) in the panel's place, its furniture cells from (25, 85) inside it 36
pixels apart (client/windows/sample/minihouse); the action menu (200 x 250) with its
top left at the pointer, its "Move" button the second of its menu buttons. The furniture
(tools/sampleserver/house/HouseInventory.cpp): two chairs in slots 0 and 1 of the first furniture
inventory (type 3, locations 3072 and 3073) and a picture frame in slot 2.
"""
import re

from marova_bed import BedFailure, near
import house_road as house

CHAIR = house.CHAIR

PANEL_X, PANEL_Y = 744, 170
PANEL_TITLE_RECT = (PANEL_X + 20, PANEL_Y + 2, 220, 16)
# The room edit window takes the panel's place.
EDIT_LEFT, EDIT_TOP = PANEL_X, PANEL_Y
EDIT_TITLE_RECT = (EDIT_LEFT + 20, EDIT_TOP + 2, 260, 16)
# The chair's icon (client/windows/sample/SampleIcons.cpp): a red-brown chair on a sand tile.
CHAIR_ICON = (190, 60, 36)
SAND_TILE = (200, 180, 130)
# Where the chair is put and then moved: the floor in the left half of the room, left of the
# character (the zone's chair stands up and right of it, the back wall above).
PLACE_AT = (440, 500)
MOVE_TO = (580, 615)
# Name plates of furniture are yellow; the zone labels a placed chair "Sample Armchair".
PLATE_YELLOW = (255, 255, 0)
CHAIR_LABEL = "Sample Armchair"
# The part of the screen left of the chair's foot and above the menu's corner that holds the
# chair's left half: the selected chair's faces glow gold along their edges there (the sample
# select effect's rim added to the chair's red-brown).
CHAIR_LEFT_RECT = (PLACE_AT[0] - 30, PLACE_AT[1] - 60, 30, 46)
# The action menu (200 x 250) opens with its top left at the pointer; the second of its menu
# buttons ("Move", 30..170 x 154..174 inside it).
MOVE_BUTTON = (100, 164)


def _tab(index):
    """The centre of the house panel's tab button (0-5)."""
    return PANEL_X + 6 + 45 * index + 21, PANEL_Y + 33


def edit_cell_corner(index):
    """The top left of the room edit window's cell index on the page on show."""
    return EDIT_LEFT + 25 + 36 * (index % 7), EDIT_TOP + 85 + 36 * (index // 7)


def _yellow_letters(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if shot.pixel(x, y)[0] > 200 and shot.pixel(x, y)[1] > 180 and shot.pixel(x, y)[2] < 100)


def _chair_icon_in(shot, x, y):
    """Whether the cell whose top left is (x, y) shows the chair's icon: its red-brown chair and
    its sand tile (lit up a little while the pointer is over it)."""
    pixels = [shot.pixel(x + dx, y + dy) for dy in range(2, 32, 2) for dx in range(2, 32, 2)]
    return (sum(1 for p in pixels if near(p, CHAIR_ICON, 50)) >= 5
            and sum(1 for p in pixels if near(p, SAND_TILE, 40)) >= 20)


def _chair_near(shot, point, reach=24):
    """Whether the red-brown chair shows within reach of the point (the pointer's place is the
    chair's foot; its box rises above it)."""
    px, py = point
    return any(near(shot.pixel(px + dx, py + dy), CHAIR, 40)
               for dx in range(-reach, reach + 1, 3) for dy in range(-2 * reach, reach // 2 + 1, 3))


def place_chair(bed):
    """The room edit window shows the chairs in its first cells; the first cell's menu takes a chair
    into the hand, which follows the pointer; a click on the floor puts it down."""
    bed.wait(lambda: _yellow_letters(bed.x.grab(), PANEL_TITLE_RECT) >= 20, "the house panel's title")
    bed.click(*_tab(2))
    x, y = edit_cell_corner(0)
    bed.wait(lambda: _yellow_letters(bed.x.grab(), EDIT_TITLE_RECT) >= 20, "the room edit window's title")
    bed.wait(lambda: _chair_icon_in(bed.x.grab(), x, y), "the chair in the first furniture cell")
    bed.step("room-edit")
    bed.click(x + 16, y + 16, button=3)
    bed.step("furniture-menu")
    # The menu opens at the pointer; its entries are 18 pixels apart from 17 below its top, the
    # placing entry second (after the use entry).
    bed.click(x + 16 + 40, y + 16 + 17 + 18)
    bed.x.move(*PLACE_AT)
    bed.wait(lambda: _chair_near(bed.x.grab(), PLACE_AT), "the chair in the hand at the pointer")
    bed.step("chair-in-hand")
    bed.click(*PLACE_AT)
    bed.wait_server(r"zone#1 <- 35/34 furniture placed 3072 to -?\d+ -?\d+ -?\d+ angle 0\.000001$",
                    "the chair's placement (35/34) from its inventory location")
    bed.wait_server(r"zone#1 -> 35/36 furniture placed as \d+", "the zone places the chair (35/36)")
    bed.wait_server(r"zone#1 -> 12/1 house slot 0x0C00 holds item 7101", "the chair's slot shown placed")
    bed.wait(lambda: _chair_near(bed.x.grab(), PLACE_AT), "the placed chair drawn where it was put")
    bed.step("chair-placed")
    chair_label_shown(bed)


def _plate_letters(shot, point):
    """The yellow points of name plates over the piece standing at the point: the plate's text is
    centred over the piece, up to 230 pixels above its foot."""
    px, py = point
    return sum(1 for y in range(py - 230, py - 10) for x in range(px - 150, px + 150)
               if near(shot.pixel(x, y), PLATE_YELLOW, 60))


def _select_glow(shot):
    """The points of the chair's left half lit by the select effect's gold rim."""
    x0, y0, w, h = CHAIR_LEFT_RECT
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if shot.pixel(x, y)[0] > 230 and 140 < shot.pixel(x, y)[1] < 252 and shot.pixel(x, y)[2] < 150)


def placed_chair_handle(bed):
    """The handle the zone gave the last placed chair (its 35/36 line); a failure when it gave none."""
    handle = None
    for line in bed.server_lines():
        found = re.search(r"zone#1 -> 35/36 furniture placed as (\d+)", line)
        if found:
            handle = found.group(1)
    if handle is None:
        raise BedFailure("the zone never named the placed chair's handle")
    return handle


def chair_label_shown(bed):
    """The zone labels the placed chair (35/49 with its handle, "Sample Armchair"): the game keeps
    the label on the piece and the chair's name plate shows it in yellow above the chair, far more
    yellow than the empty brackets of a plate without a label."""
    handle = placed_chair_handle(bed)
    bed.wait_server(r"zone#1 -> 35/49 furniture label %s on %s$" % (CHAIR_LABEL, handle),
                    "the placed chair's label (35/49)")
    bed.wait(lambda: _plate_letters(bed.x.grab(), PLACE_AT) >= 100, "the chair's label on its name plate above it")
    bed.step("chair-label")


def move_chair(bed):
    """A right click on the placed chair opens its action menu; "Move" takes it into the hand, and a click
    further left puts it down: the zone hears the move and echoes it; the chair stands at the new
    place and has left the old one."""
    handle = placed_chair_handle(bed)
    plain = _select_glow(bed.x.grab(CHAIR_LEFT_RECT))
    # A right click on the chair (the right button, not dragged, releases on the same piece).
    bed.click(PLACE_AT[0], PLACE_AT[1] - 12, button=3)
    bed.settle(frames=4)
    # The menu's piece becomes the selection: the chair glows along its edges.
    bed.wait(lambda: _select_glow(bed.x.grab(CHAIR_LEFT_RECT)) >= plain + 12,
             "the selected chair's gold rim (the select effect)")
    bed.step("chair-menu")
    bed.click(PLACE_AT[0] + MOVE_BUTTON[0], PLACE_AT[1] - 12 + MOVE_BUTTON[1])
    bed.x.move(*MOVE_TO)
    bed.wait(lambda: _chair_near(bed.x.grab(), MOVE_TO), "the chair in the hand at its new place")
    bed.click(*MOVE_TO)
    bed.wait_server(r"zone#1 <- 35/31 furniture moved %s to -?\d+ -?\d+ -?\d+ angle 0\.000001$" % handle,
                    "the chair's move (35/31) with its handle")
    bed.wait_server(r"zone#1 -> 35/33 furniture moved", "the zone's echo of the move (35/33)")
    bed.wait(lambda: _chair_near(bed.x.grab(), MOVE_TO) and not _chair_near(bed.x.grab(), PLACE_AT, reach=10),
             "the chair drawn at its new place only")
    bed.step("chair-moved")


def house_furniture_steps(bed):
    place_chair(bed)
    move_chair(bed)
