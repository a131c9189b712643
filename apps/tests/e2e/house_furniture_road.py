"""Steps of the road "house" inside the sample house: the house menu opened by its key (H) and its
"Change" button opening the mini-house inventory; then the room edit window, its first furniture
cell's menu asked by a right click and its placing entry chosen, and the piece put down on the
floor by a click: the zone receives the placement of a piece from the furniture inventory and the
piece is drawn where it was put.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the house menu
(client/windows/sample/minihouse/SampleHouseInventoryScenes.cpp, 160 x 190) centred, its "Change"
button at (20, 120)-(140, 144) inside it; the mini-house inventory (300 x 300) at the fractions
(0.42, 0.58) of the screen, its close button at (280, 2)-(296, 18); the room edit window (300 x 380)
at the left edge in the screen's middle, its furniture cells from (25, 85) inside it 36 pixels
apart. The furniture (tools/sampleserver/house/HouseInventory.cpp): two chairs in slots 0 and 1 of
the first furniture inventory and a picture frame in slot 2, drawn with the sample item icons
(client/windows/sample/SampleIcons.cpp: the chair red-brown on sand).
"""
from marova_bed import BedFailure, near

SCREEN_W, SCREEN_H = 1024, 768


def _place(area, size, fraction):
    """Where the game puts a window of the size at the fraction of the screen (PgWin's PlaceAxis)."""
    pos = int(fraction * (area - 1)) - size // 2
    return max(0, min(pos, area - size))


MENU_LEFT, MENU_TOP = _place(SCREEN_W, 160, 0.5), _place(SCREEN_H, 190, 0.5)
MENU_TITLE_RECT = (MENU_LEFT + 20, MENU_TOP + 2, 120, 16)
MENU_CHANGE = (MENU_LEFT + 80, MENU_TOP + 132)
INV_LEFT, INV_TOP = _place(SCREEN_W, 300, 0.42), _place(SCREEN_H, 300, 0.58)
INV_TITLE_RECT = (INV_LEFT + 20, INV_TOP + 2, 260, 16)
INV_CLOSE = (INV_LEFT + 288, INV_TOP + 10)
EDIT_LEFT, EDIT_TOP = 0, _place(SCREEN_H, 380, 0.5)
EDIT_TITLE_RECT = (EDIT_LEFT + 20, EDIT_TOP + 2, 260, 16)
# The chair's icon at a cell's top left (2, 2) inside: its sand tile.
CHAIR_TILE = (200, 180, 130)


def edit_cell_corner(index):
    """The top left of the room edit window's cell index on the page on show."""
    return EDIT_LEFT + 25 + 36 * (index % 7), EDIT_TOP + 85 + 36 * (index // 7)


def _yellow_letters(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if shot.pixel(x, y)[0] > 200 and shot.pixel(x, y)[1] > 180 and shot.pixel(x, y)[2] < 100)


def house_inventory_by_menu(bed):
    """H opens the house menu (its yellow title in the screen's middle); its "Change" button closes
    it and opens the mini-house inventory with its yellow title; its close button closes it."""
    bed.press("h")
    bed.wait(lambda: _yellow_letters(bed.x.grab(), MENU_TITLE_RECT) >= 20, "the house menu's title")
    bed.step("house-menu")
    bed.click(*MENU_CHANGE)
    bed.wait(lambda: _yellow_letters(bed.x.grab(), INV_TITLE_RECT) >= 20, "the mini-house inventory's title")
    bed.step("house-inventory")
    bed.click(*INV_CLOSE)
    bed.wait(lambda: _yellow_letters(bed.x.grab(), INV_TITLE_RECT) < 5, "the mini-house inventory closed")


def place_chair_from_room_edit(bed, open_room_edit, floor_point, zone="zone#1"):
    """The room edit window (opened by open_room_edit, the house panel's room edit tab) shows the
    chairs in its first cells; a right click on the first asks for its menu, whose placing entry
    (the second line) takes the chair into the hand; a click on the floor point puts it down: the
    zone receives the placement (35/34) and the chair is drawn there."""
    open_room_edit(bed)
    x, y = edit_cell_corner(0)
    bed.wait(lambda: _yellow_letters(bed.x.grab(), EDIT_TITLE_RECT) >= 20, "the room edit window's title")
    bed.wait_pixels([((x + 2, y + 2), CHAIR_TILE)], "the chair in the first furniture cell")
    bed.step("room-edit")
    bed.click(x + 16, y + 16, button=3)
    bed.settle()
    bed.step("furniture-menu")
    # The menu opens at the pointer; its entries are 16 pixels high, the placing entry second.
    bed.click(x + 40, y + 16 + 8 + 16)
    bed.click(*floor_point)
    bed.wait_server(zone + r" <- 35/34", "the chair's placement (35/34)")
    shot = bed.x.grab()
    px, py = floor_point
    if not any(near(shot.pixel(px + dx, py + dy), (192, 48, 32), 60) for dx in range(-20, 21, 4) for dy in range(-30, 11, 4)):
        raise BedFailure("no red-brown chair drawn near the floor point %s" % (floor_point,))
    bed.step("chair-placed")
