"""Steps of the road "house" inside the sample house (after house_road.py's entry): the house's
chair clicked with the right button (a press and a release over the same piece without turning
the camera, as the game reads a click on furniture) opens its action menu
(client/windows/minihouse/panel: mhEmotionWin, its scene
client/windows/sample/minihouse/SampleHousePanelScenes.cpp: the first action button 14 + 16,
26 + 16 inside the menu, which opens with its corner at the pointer); the chair's first action
("Sit down") walks
the character to the chair's action position and the zone hears 35/98 and seats it (35/100).
Then the house panel (opened by the house information the zone sends again once the character
stands in the house: the map change closed the first one's; 280 x 320 at the right edge of
the 1024 x 768 screen, its centre at 0.43 of the height: (744, 170)): its fifth tab opens the
settings, the greeting is typed and saved (OK, then the two-button box's OK at (458, 426)) and the
zone hears 35/72 with it; its fourth tab opens the portal list, whose first row names the first of
the two entries the zone sent when the character stood in the house (35/75). Last, the room edit
tab's first cell, the chair placed and sat on (shown dimmed), is put back by its menu's only use
entry ("Put back", message 185): the zone hears 35/37 with the chair's handle, stands the character
up (35/103), removes the chair and shows its slot not placed, and the cell shows the chair lit again;
the panel goes back to the portal list. Its EXIT tab asks "Leave the house?" in the question box,
whose second button keeps the character inside. Each step ends with a screenshot.
"""

from marova_bed import BedFailure, near
import house_furniture_road as house_furniture
import house_road as house

PANEL_X, PANEL_Y = 744, 170
# Where the character's legs stand at the screen's centre (below its name and coat).
SEAT_RECT = (496, 350, 28, 30)
TITLE_RECT = (PANEL_X + 20, PANEL_Y + 2, 220, 16)
YELLOW = (255, 255, 0)
# The middle of the portal list's box (ColumnBox, a brown gradient in the sample skin).
PORTAL_LIST_RECT = (PANEL_X + 40, PANEL_Y + 100, 160, 80)
PORTAL_LIST_BROWN = (100, 73, 38)
# The portal list's first row (16 pixels from 54 inside the panel): the first entry's item name.
PORTAL_FIRST_ROW_RECT = (PANEL_X + 14, PANEL_Y + 56, 200, 12)
GREETING = "Welcome home"
SEATS_RECT = (0, 60, house.PANEL_X - 14, 560)


def _tab(index):
    """The centre of the panel's tab button (0-5)."""
    return PANEL_X + 6 + 45 * index + 21, PANEL_Y + 33


def _chair_or_its_glow(rgb):
    """The chair's red-brown, or the red-brown with the select effect's gold added along its edges
    (red full, blue low, green raised up to the gold's; never the character's red coat, green
    legs or blue shoes, the floor or the walls)."""
    r, g, b = rgb
    return near(rgb, house.CHAIR) or (r > 200 and 40 < g < 252 and b < 110 and g > b)


def _title_shown(bed, what):
    bed.wait_region(TITLE_RECT, YELLOW, what, min_fraction=0.02)


def sit_on_the_chair(bed):
    # The chair the furniture steps placed and moved, in the room's part left of the house panel
    # (the house's first chair stands behind the panel).
    at = house._find_colour(bed, house.CHAIR, rect=SEATS_RECT, step=3)
    if at is None:
        raise BedFailure("the house's chair is not on the screen")
    bed.click(*at, button=3)
    # The menu opens with its corner at the pointer; its first action button sits inside it.
    bed.click(at[0] + 30, at[1] + 42)
    bed.wait_server(r"zone#1 <- 35/98 furniture seat: furniture \d+, position \d, action 1$",
                    "35/98 with the chair, its position and the action")
    bed.wait_server(r"zone#1 -> 35/100 player seated", "the zone seats the character")
    # The camera follows the character: seated, the chair stands where its legs stood, below its
    # name at the screen's centre. The chair is the selection (its menu's piece), so its edges
    # glow gold there too.
    x0, y0, w, h = SEAT_RECT
    points = [(x0 + (w * i) // 8, y0 + (h * j) // 8) for i in range(1, 8) for j in range(1, 8)]
    seen = [0.0]

    def seated():
        shot = bed.x.grab(SEAT_RECT)
        seen[0] = sum(1 for p in points if _chair_or_its_glow(shot.pixel(*p))) / len(points)
        return seen[0] >= 0.7

    try:
        bed.wait(seated, "the character seated in the chair")
    except BedFailure as failure:
        raise BedFailure(str(failure) + "\nshare of the chair's colours seen: %.2f" % seen[0])
    bed.step("seated")


def change_the_greeting(bed):
    bed.click(*_tab(4))
    _title_shown(bed, "the house settings")
    bed.step("house-settings")
    bed.click(PANEL_X + 140, PANEL_Y + 230)
    bed.type_text(GREETING)
    bed.click(PANEL_X + 140, PANEL_Y + 295)
    bed.click(458, 426)
    bed.wait_server(r"zone#1 <- 35/72 house greeting: " + GREETING + "$", "35/72 with the new greeting")
    bed.wait_server(r"zone#1 -> 35/73 greeting taken", "the zone takes the greeting")
    # Only what changed goes out: the name the settings showed from the house's information
    # stays as it was (a tab chosen in the room edit window's strip once showed an empty form,
    # whose default name then went out as a rename).
    if bed.server_count("35/46") != 0:
        raise BedFailure("the settings sent the house's name although only the greeting changed")
    bed.step("greeting-saved")


def open_the_portal_list(bed):
    bed.click(*_tab(3))
    _title_shown(bed, "the portal list")
    # The list's brown box fills the panel where the settings showed their dark fields.
    bed.wait_region(PORTAL_LIST_RECT, PORTAL_LIST_BROWN, "the portal list's box in the panel")
    bed.wait_server(r"zone#1 -> 35/75 house portal list \(2\)$", "the zone's portal list (35/75)")
    bed.wait_bright(PORTAL_FIRST_ROW_RECT, "the first portal entry's name in the list's first row")
    bed.step("portal-list")


def put_back_the_chair(bed):
    handle = house_furniture.placed_chair_handle(bed)
    slot_shown = r"zone#1 -> 12/1 house slot 0x0C00 holds item 7101"
    shown_before = bed.server_count(slot_shown)
    bed.click(*_tab(2))
    x, y = house_furniture.edit_cell_corner(0)
    bed.wait(lambda: house_furniture._yellow_letters(bed.x.grab(), house_furniture.EDIT_TITLE_RECT) >= 20,
             "the room edit window's title")
    if house_furniture._chair_icon_in(bed.x.grab(), x, y):
        raise BedFailure("the placed chair's cell is not dimmed")
    # A right click on the cell opens the item's menu at the pointer; a placed item's first entry
    # is its use entry, "Put back".
    bed.click(x + 16, y + 16, button=3)
    bed.click(x + 16 + 40, y + 16 + 17)
    bed.wait_server(r"zone#1 <- 35/37 furniture taken back %s$" % handle, "35/37 with the chair's handle")
    bed.wait_server(r"zone#1 -> 35/103 player stood up", "the zone stands the character up from the chair")
    bed.wait(lambda: bed.server_count(slot_shown) > shown_before, "the chair's slot shown not placed (12/1)")
    bed.wait(lambda: house_furniture._chair_icon_in(bed.x.grab(), x, y), "the chair's cell lit again")
    bed.step("chair-put-back")
    bed.click(*_tab(3))
    bed.wait_region(PORTAL_LIST_RECT, PORTAL_LIST_BROWN, "the portal list back in the panel")


# The two-button question box (300 x 140 in the screen's middle): its text rows above the buttons,
# its second button (168, 100, 72 x 24 inside it) the refusal.
BOX_LEFT, BOX_TOP = (1024 - 300) // 2, (768 - 140) // 2
BOX_TEXT_RECT = (BOX_LEFT + 8, BOX_TOP + 8, 284, 88)
BOX_SECOND_BUTTON = (BOX_LEFT + 204, BOX_TOP + 112)


def _box_text_span(shot):
    """The light letter pixels of the question box's text rows as (width, height, count) of their
    bounding box; None when none shows."""
    x0, y0, w, h = BOX_TEXT_RECT
    lit = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w) if min(shot.pixel(x, y)) >= 170]
    if not lit:
        return None
    xs = [p[0] for p in lit]
    ys = [p[1] for p in lit]
    return max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, len(lit)


def exit_tab_asks(bed):
    """The panel's EXIT tab asks before it leaves: the question box shows one short line ("Leave
    the house?", about a hundred pixels of letters in one row); its second button refuses, the box
    closes and the character stays in the house (no 35/24)."""
    seen = [None]

    def asked():
        seen[0] = _box_text_span(bed.x.grab(BOX_TEXT_RECT))
        return seen[0] is not None and 70 <= seen[0][0] <= 150 and seen[0][1] <= 18 and seen[0][2] >= 60

    # The character's name plate may stand in the box's place: never a line of that width.
    if asked():
        raise BedFailure("a line like the question's shows before the EXIT tab was clicked: %s" % (seen[0],))
    bed.click(*_tab(5))
    bed.x.move(200, 300)

    try:
        bed.wait(asked, "the EXIT tab's question \"Leave the house?\" in the question box")
    except BedFailure as failure:
        raise BedFailure("%s\nletters seen (width, height, pixels): %s" % (failure, seen[0]))
    bed.note("the EXIT question's letters: %d x %d pixels" % seen[0][:2])
    bed.step("house-exit-question")
    bed.click(*BOX_SECOND_BUTTON)
    bed.x.move(200, 300)
    bed.wait(lambda: not asked(), "the question closed by its second button")
    bed.settle(0.5, frames=4)
    if bed.server_count(r"zone#1 <- 35/24 ") != 0:
        raise BedFailure("the refused EXIT question left the house (35/24)")
    bed.step("house-exit-refused")


def house_menus_steps(bed):
    sit_on_the_chair(bed)
    change_the_greeting(bed)
    open_the_portal_list(bed)
    put_back_the_chair(bed)
    exit_tab_asks(bed)
