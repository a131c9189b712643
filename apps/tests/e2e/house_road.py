"""Steps of the roads "house" and "house_return" after the game's entry: the sample character's own
house stands in the town as a house portal node (tools/sampleserver/house/ZoneHouse.cpp: 7/20 on
the entry, a small house at (380, 120) in front of the start point, its walls sand (216, 200, 160)
and its top red (192, 64, 64); client/characters/SampleCharacters.cpp's fallback house). A click on
it enters the house: the zone hears 35/14 with the node's handle (263) and answers 35/15 {4481,
enter}, the game sends 35/16 with the handle and the empty password, the zone moves the character
into the house map MHSample (6/9), the game tells the zone it stands in the house (35/10) and gets
its furniture (35/9: a red-brown chair up and right of the character, a green dice table against
the back wall), and the screen shows the room's floor (client/world/minihouse/SampleMiniHouse.h:
floor 0x807060, walls 0xB0B0A0); the zone named the character the house's visitor with the value 1
(35/12), which the house panel's list shows beside its name. In road "house" the furniture steps of
the house come after entry. In road "house_return" the house menu's entrance takes the character
out again (35/24, 6/9 back to the town): on the game's entry request (6/3) the zone sends the
town's view as it kept it (tools/sampleserver/ZoneTownView.cpp), and the Old Sage is there as
before the house: found by his name, spoken to, and his hunt taken; the hunt is done (three
Mosslings felled) and handed in at the Sage for its reward. Last, in the town, the house menu's
entrance opens the house form, whose OK the zone takes (35/3, 35/4) and whose answer the game
prints.
"""
import world_road as world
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
# where the chair stands (the zone's chair at (280, 60), the character at (380, 200)).
CHAIR_RECT = (560, 100, 300, 260)


# The house panel (client/windows/sample/minihouse/SampleHousePanelScenes.cpp, 280 x 320) at the
# right edge of the bed's 1024 x 768 screen, its centre at 0.43 of the height; its tabs 45 pixels
# apart; its close button in the title band's right end; its title yellow.
PANEL_X, PANEL_Y = 744, 170
PANEL_TITLE_RECT = (PANEL_X + 20, PANEL_Y + 2, 220, 16)
PANEL_CLOSE = (PANEL_X + 268, PANEL_Y + 10)
PANEL_RECT = (PANEL_X, PANEL_Y, 280, 320)


def panel_tab(index):
    """The centre of the house panel's tab button (0-5)."""
    return PANEL_X + 6 + 45 * index + 21, PANEL_Y + 33


def _panel_title_shown_at(bed, panel):
    """Whether the yellow title shows in the title band of the house panel at panel (its rect)."""
    rect = (panel[0] + 20, panel[1] + 2, 220, 16)
    shot = bed.x.grab(rect)
    x0, y0, w, h = rect
    return any(max(abs(a - b) for a, b in zip(shot.pixel(x, y), (255, 255, 0))) <= 40
               for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2))


def _panel_title_shown(bed):
    shot = bed.x.grab(PANEL_TITLE_RECT)
    x0, y0, w, h = PANEL_TITLE_RECT
    return any(max(abs(a - b) for a, b in zip(shot.pixel(x, y), (255, 255, 0))) <= 40
               for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2))


def close_panel(bed):
    """The house panel closed by its close button, as a player clears the room's right side."""
    if not _panel_title_shown(bed):
        return
    shown = bed.x.grab(PANEL_RECT)
    bed.click(*PANEL_CLOSE)
    # Closed: the panel's place shows the room (a chair's yellow name plate may stand where the
    # title was).
    bed.wait(lambda: world.changed_points(shown, bed.x.grab(PANEL_RECT), PANEL_RECT) >= 140 * 160 * 0.5,
             "the house panel closed")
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


def _house_wall(p):
    """The house's sand wall (drawn (201, 184, 150) in the town's light), not the character's skin
    (216, 180, 144) right under its red HP bar: the wall's red is close to its green."""
    return near(p, HOUSE_WALL, 20) and p[0] - p[1] < 26


def _house_body(shot, rect=WORLD_RECT, step=2, reach=40, least=40):
    """The centre of the house's sand wall points that stand under its red top (a top point at
    most reach pixels above, a few to the side); None when fewer than least. The player's red HP
    bar has the character's face and coat under it and the brown path no red top above it, so
    neither passes for the house."""
    x0, y0, w, h = rect
    tops = set()
    walls = []
    for y in range(y0, y0 + h, step):
        for x in range(x0, x0 + w, step):
            p = shot.pixel(x, y)
            if near(p, HOUSE_TOP, 24):
                tops.add((x, y))
            elif _house_wall(p):
                walls.append((x, y))
    body = [(x, y) for x, y in walls
            if any((x + dx, y - dy) in tops for dy in range(step, reach + 1, step) for dx in range(-4, 5, step))]
    if len(body) < least:
        return None
    return sum(p[0] for p in body) // len(body), sum(p[1] for p in body) // len(body)


def house_node_shown(bed):
    """The zone sent the town's house node and the game stands it in front of the character: its
    sand walls under its red top."""
    bed.wait_server(r"zone#1 -> 7/20 cue message \(61 bytes\)", "the town's house portal node")
    found = [None]

    def shown():
        found[0] = _house_body(bed.x.grab(WORLD_RECT))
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


# The house panel's information page: four text rows (owner, house name, players, greeting) from
# the panel's top + 52, 24 apart, their texts from x + 104; below them the list of the characters
# in the house other than the owner, each with the value the house keeps for it (the value column
# around x 956, the panel's corner + 210; the digit's rows 352 to 360).
PANEL_VALUE_RECT = (PANEL_X + 191, PANEL_Y + 179, 45, 14)
OWN_VISITOR = r"zone#1 -> 35/12 house visitor \(the own character, value 1\)$"
HOUSE_INFO = r"zone#1 -> 35/11 house information \(the own house\)$"


def _field_rect(row):
    return PANEL_X + 104, PANEL_Y + 52 + 24 * row, 280 - 114, 18


def _lit_columns(shot, rect):
    """The columns of rect holding a light text pixel."""
    x0, y0, w, h = rect
    return {x for y in range(y0, y0 + h) for x in range(x0, x0 + w) if min(shot.pixel(x, y)) >= 140}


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


def own_house_on_panel(bed):
    """Entering, the zone named the character its house's visitor with the value 1 (35/12) and
    told the house's information with the character in the owner's seat (35/11): the panel's
    information page shows the owner's name in the owner row and the house's name in the name row
    ("Aldric" is shorter than "Sample Cottage": the name row's text runs further right), and the
    owner is not among the listed characters (no value in the list's first row)."""
    bed.wait_server(OWN_VISITOR, "the own character as the house's visitor with value 1 (35/12)")
    bed.wait_server(HOUSE_INFO, "the house's information (35/11)")

    def filled():
        if not _panel_title_shown(bed):
            return False
        shot = bed.x.grab()
        owner, name = _lit_columns(shot, _field_rect(0)), _lit_columns(shot, _field_rect(1))
        return bool(owner) and bool(name) and max(name) - min(name) > max(owner) - min(owner) + 20 and \
            _value_strokes(shot) is None

    bed.wait(filled, "the owner's name and the house's name in their rows of the house panel, the owner unlisted")
    bed.step("house-panel-owner")


def house_steps(bed):
    at = house_node_shown(bed)
    enter_house_by_click(bed, at)
    own_house_on_panel(bed)


# The house repair kit: three in bag cell 18 (tools/sampleserver/house/HouseRepair.h), its icon a
# green case under a white roof on wood (the tile's top left (2, 2) shaded lighter). The use
# question is the two-button message box (300 x 140 in the screen's middle, its first button at
# (60, 100, 72 x 24) inside it).
KIT_CELL = 18
KIT_ICON = (137, 97, 67)
BOX_RECT = world.QUESTION_BOX
BOX_FIRST_BUTTON = world.QUESTION_FIRST_BUTTON
# The repair window (client/windows/sample/minihouse/SampleHousePanelScenes.cpp, 260 x 170) opens
# with its centre at 0.35 of the screen's width and height (corner (227, 183)); its yellow title
# "Furniture repair" in its title band (20-240, 2-20 inside it).
REPAIR_SEARCH_RECT = (227 + 20, 183 + 2, 220, 18)
# The row of the piece's name (50-250, 30-48 inside it): the dice table's item is in the house's
# furniture inventory, so the name is written there in light letters.
REPAIR_NAME_RECT = (227 + 50, 183 + 30, 200, 18)
# The dice table's green felt (the zone's table against the back wall, the character beside it).
TABLE_FELT = (32, 160, 80)
# The floor in front of the table and right of it, away from every piece.
FLOOR_SPOT = (760, 500)


def _repair_title(shot):
    """The yellow letter pixels of the repair window's title row: (count, top left) of the densest
    row band, or (0, None)."""
    x0, y0, w, h = REPAIR_SEARCH_RECT
    rows = {}
    for y in range(y0, y0 + h):
        n = sum(1 for x in range(x0, x0 + w) if shot.pixel(x, y)[0] > 220 and shot.pixel(x, y)[1] > 200
                and shot.pixel(x, y)[2] < 80)
        if n:
            rows[y] = n
    if not rows:
        return 0, None
    best = max(rows, key=lambda y: sum(rows.get(y + i, 0) for i in range(12)))
    return sum(rows.get(best + i, 0) for i in range(12)), best


def repair_steps(bed, zone="zone#1"):
    """In the own house the bag's house repair kit is used (a right click on its cell, the use
    question's first button): the house goes into repair mode, where no request is sent. A click
    on the dice table opens the repair window with that piece (its yellow title); a click on the
    floor beside every piece closes it again; no repair request (12/51) went to the zone."""
    import inventory_road as inventory
    # The pointer away from the inventory's place, so that no tooltip covers its rims.
    bed.x.move(200, 300)
    inventory.open_inventory_unless_shown(bed)
    bed.x.move(200, 300)
    corner = inventory.cell_corner(KIT_CELL)
    bed.wait(lambda: near(bed.x.grab().pixel(corner[0] + 2, corner[1] + 2), KIT_ICON, 24),
             "the house repair kit in bag cell %d" % KIT_CELL)
    bed.step("house-kit-in-bag")
    before = bed.x.grab(BOX_RECT)
    bed.click(*inventory.cell_centre(KIT_CELL), button=3)
    bed.x.move(200, 300)
    bed.wait(lambda: world.changed_points(before, bed.x.grab(BOX_RECT), BOX_RECT) >= 200, "the kit's use question")
    bed.step("house-kit-use-asked")
    bed.click(*BOX_FIRST_BUTTON)
    bed.x.move(200, 300)
    bed.wait(lambda: world.changed_points(before, bed.x.grab(BOX_RECT), BOX_RECT) < 40, "the use question closed")
    bed.press("i")
    bed.wait(lambda: not inventory._inventory_shown(bed.x.grab()), "the inventory closed by its key")
    bed.step("house-repair-mode")
    if _repair_title(bed.x.grab())[0] >= 30:
        raise BedFailure("the repair window shows before a piece was clicked")
    table = [None]

    def table_seen():
        table[0] = _find_colour(bed, TABLE_FELT, step=3)
        return table[0] is not None

    bed.wait(table_seen, "the dice table in the room")
    bed.click(*table[0])
    bed.x.move(200, 300)
    seen = [None]
    bed.wait(lambda: seen.__setitem__(0, _repair_title(bed.x.grab())) or seen[0][0] >= 30,
             "the repair window's yellow title after the click on the dice table")
    shown = bed.x.grab(REPAIR_SEARCH_RECT)
    bed.step("house-repair-window")
    x0, y0, w, h = REPAIR_NAME_RECT
    name_shot = bed.x.grab(REPAIR_NAME_RECT)
    letters = sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if min(name_shot.pixel(x, y)) > 180)
    if letters < 20:
        raise BedFailure("the repair window names no piece (%d light pixels in its name row)" % letters)
    bed.click(*FLOOR_SPOT)
    bed.x.move(200, 300)
    # Closed: the title's own pixels changed and no yellow title is left there.
    bed.wait(lambda: world.changed_points(shown, bed.x.grab(REPAIR_SEARCH_RECT), REPAIR_SEARCH_RECT) >= seen[0][0] // 8
             and _repair_title(bed.x.grab(REPAIR_SEARCH_RECT))[0] < 10,
             "the repair window closed by the click on the floor")
    bed.step("house-repair-window-closed")
    if bed.server_count(zone + r" <- 12/51 ") != 0:
        raise BedFailure("a repair request (12/51) went out without a confirmation")


# The house menu (client/windows/sample/minihouse/SampleHouseInventoryScenes.cpp, 160 x 190) opens
# by its key (H in the default key map) with its centre in the screen's middle; its third button,
# the entrance, leads out of the house (20..140 x 90..114 inside it).
HOUSE_MENU_KEY = "h"
HOUSE_MENU_RECT = (512 - 80, 384 - 95, 160, 190)
HOUSE_MENU_ENTRANCE = (512 - 80 + 80, 384 - 95 + 102)
TOWN_VIEW = r"zone#1 -> 7/9 town view again: monsters and NPCs \((\d+)\)$"


def open_house_menu_by_key(bed, what, step):
    """The house menu opened by its key, the pointer resting away from it."""
    bed.x.move(200, 300)
    before = bed.x.grab(HOUSE_MENU_RECT)
    bed.press(HOUSE_MENU_KEY)
    bed.wait(lambda: world.changed_points(before, bed.x.grab(HOUSE_MENU_RECT), HOUSE_MENU_RECT) >= 400, what)
    bed.step(step)


def leave_house(bed):
    """The house menu's entrance button inside the house: the zone hears the leave (35/24), answers
    it and moves the character back to the town (6/9); the game's entry request on the town map
    (6/3) brings the town's view again: its players, monsters and NPCs, its gate and the house's
    node (7/7, 7/9, 7/16, 7/20)."""
    close_panel(bed)
    open_house_menu_by_key(bed, "the house menu opened by its key", "house-menu")
    entries = bed.server_count(r"zone#1 <- 6/3 ")
    bed.click(*HOUSE_MENU_ENTRANCE)
    bed.x.move(200, 300)
    bed.wait_server(r"zone#1 <- 35/24 house left$", "the leave (35/24) from the house menu's entrance")
    bed.wait_server(r"zone#1 -> 6/9 map change back to the town$", "the map change back to the town")
    bed.wait(lambda: bed.server_count(r"zone#1 <- 6/3 ") > entries, "the game's entry request on the town map (6/3)")
    bed.wait_server(r"zone#1 -> 7/7 town view again: players \(2\)$", "the town's players again (7/7)")
    bed.wait_server(TOWN_VIEW, "the town's monsters and NPCs again (7/9)")
    bed.wait_server(r"zone#1 -> 7/20 town view again: house portal nodes \(1\)$", "the house's node again (7/20)")
    bed.settle(1.0, frames=4)
    bed.step("town-again")


def quest_after_the_house(bed):
    """Back in the town the Old Sage is found again by his orange name over his head (the camera
    turned until it shows) and spoken to by a click on his figure (8/10): his hunt is offered
    (17/1 kind 2, its page with two answers in the dialog) and taken by "Accept" (17/2, then 17/1
    kind 6 once), and the dialog closes."""
    import quest_party_road as quest
    quest._turn_until(bed, lambda: quest._sage_name_at(bed.x.grab()) is not None, "Old Sage's name")
    bed.step("town-again-sage")
    quiet = quest._talk_to_sage(bed, "the talk to the Old Sage after the house (8/10)")
    bed.wait_server(quest.OFFER_PAGE, "the quest's offer page (17/1 kind 2)")
    bed.wait(lambda: len(quest._answers(bed.x.grab(), quiet)) == 2, "the offer page's two answers")
    bed.step("town-again-quest-offer")
    quest._click_answer(bed, quiet, 0, "the answer \"Accept\"")
    bed.wait_server(quest.ACCEPT, "the answer \"Accept\" (17/2)")
    bed.wait_server(quest.QUEST_TAKEN, "the quest given (17/1 kind 6)")
    if bed.server_count(quest.QUEST_TAKEN) != 1:
        raise BedFailure("the quest was given %d times for one answer" % bed.server_count(quest.QUEST_TAKEN))
    bed.wait(lambda: not quest._answers(bed.x.grab(), quiet), "the dialog closed after the answer")
    bed.step("town-again-quest-taken")


def hand_in_after_the_house(bed):
    """The hunt taken after the house is done as a player does it: back to the start place, three
    Mosslings felled by clicks on their figures (the zone's progress 17/13 after each, 3/3 last),
    then back to the Old Sage, whose hand-in page takes the staff and "Hand in" (17/17, 17/2): the
    zone completes the quest (17/1 kind 10), pays it and puts the staff into the bag, where the
    inventory shows it."""
    import quest_party_road as quest
    quest.kill_mosslings(bed, journal=False)
    quest.hand_in_quest(bed)
    import inventory_road as inventory
    inventory.close_inventory_by_key(bed)
    journal_empty_after_the_hand_in(bed)


def journal_empty_after_the_hand_in(bed):
    """The handed-in hunt has left the quest journal: opened by its key (its picture over its
    place, its yellow title), the journal's first row shows no quest name, neither selected
    (yellow) nor plain (white); the key closes it again."""
    import quest_party_road as quest
    rect = (quest.JOURNAL_LEFT, quest.JOURNAL_TOP, 540, 330)
    points = 270 * 165
    bed.x.move(200, 300)
    bed.settle()
    before = bed.x.grab(rect)
    bed.press("l")
    bed.wait(lambda: world.changed_points(before, bed.x.grab(rect), rect) >= points * 0.5
             and quest._yellow_count(bed.x.grab(rect), quest.JOURNAL_TITLE_RECT) >= 20,
             "the quest journal opened by its key")
    bed.settle(0.3)
    shot = bed.x.grab(rect)
    x0, y0, w, h = quest.JOURNAL_ROW_RECT
    named = sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                if min(shot.pixel(x, y)) >= 200 or near(shot.pixel(x, y), quest.SELECTED_YELLOW, 40))
    bed.step("quest-journal-after-hand-in", shot)
    if named >= 5:
        raise BedFailure("the quest journal still lists a quest after the hand-in (%d name pixels in its first row)"
                         % named)
    bed.press("l")
    bed.wait(lambda: world.changed_points(shot, bed.x.grab(rect), rect) >= points * 0.5,
             "the quest journal closed by its key")


# The house form (client/windows/sample/minihouse/SampleHouseEntranceScenes.cpp, 300 x 300 in
# the screen's middle): its name field at (104, 30)-(288, 48) inside it, OK at (50, 264)-(140, 288),
# its yellow title in the title band. Outside a house the house menu's entrance opens it.
FORM_LEFT, FORM_TOP = (1024 - 300) // 2, (768 - 300) // 2
FORM_TITLE_RECT = (FORM_LEFT + 20, FORM_TOP + 2, 260, 16)
FORM_NAME_FIELD = (FORM_LEFT + 196, FORM_TOP + 39)
FORM_OK = (FORM_LEFT + 95, FORM_TOP + 276)
FORM_HOUSE_NAME = "Aldric Home"
# The line the game prints when the zone takes the form (first-table text 0x4241667A of the
# sample set).
FORM_TAKEN_LINE = "You accept party and trade requests again."


FORM_RECT = (FORM_LEFT, FORM_TOP, 300, 300)
# The points of the form's place that the form's picture changes (every second row and column).
FORM_POINTS = 150 * 150


def _title_yellow(shot, before):
    """The yellow letter pixels of the form's title band that were not yellow in the picture before
    (the Old Sage's yellow quest mark may stand behind the band)."""
    x0, y0, w, h = FORM_TITLE_RECT
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if near(shot.pixel(x, y), (255, 255, 0), 40) and not near(before.pixel(x, y), (255, 255, 0), 40))


def house_form_in_the_town(bed):
    """In the town the house menu's entrance opens the house form (over the middle of the screen,
    its yellow title in its title band); a name typed into its name field and OK: the zone hears
    the form (35/3 with the name) and takes it (35/4, 4481); the form is gone from the screen and
    the game prints its line, in the system-message window and the message log."""
    open_house_menu_by_key(bed, "the house menu opened by its key in the town", "house-menu-in-town")
    before = bed.x.grab(FORM_RECT)
    if bed.server_count(r"zone#1 <- 35/3 ") != 0:
        raise BedFailure("a house form (35/3) went out before the form was opened")
    bed.click(*HOUSE_MENU_ENTRANCE)
    bed.x.move(200, 300)
    bed.wait(lambda: world.changed_points(before, bed.x.grab(FORM_RECT), FORM_RECT) >= FORM_POINTS * 0.6
             and _title_yellow(bed.x.grab(FORM_RECT), before) >= 20,
             "the house form with its yellow title after the entrance")
    bed.step("house-form")
    bed.click(*FORM_NAME_FIELD)
    bed.type_text(FORM_HOUSE_NAME)
    bed.x.move(200, 300)
    bed.settle()
    form = bed.x.grab(FORM_RECT)
    bed.step("house-form-filled")
    if bed.server_count(r"zone#1 <- 35/3 ") != 0:
        raise BedFailure("the house form (35/3) went out before its OK")
    lines_before = bed.x.grab()
    bed.click(*FORM_OK)
    bed.x.move(200, 300)
    bed.wait_server(r"zone#1 <- 35/3 house made " + FORM_HOUSE_NAME + "$", "the house form (35/3) with the typed name")
    bed.wait_server(r"zone#1 -> 35/4 house settings taken$", "the zone's answer to the form (35/4)")
    world.wait_logged(bed, FORM_TAKEN_LINE)
    bed.wait(lambda: world._differs(bed, lines_before, world.SYSTEM_TEXT_RECT, least=6),
             "the answer's line in the system-message window")
    # Gone: most of the form's place shows something else than the form's picture.
    bed.wait(lambda: world.changed_points(form, bed.x.grab(FORM_RECT), FORM_RECT) >= FORM_POINTS * 0.5,
             "the house form closed")
    bed.step("house-form-taken")
    if bed.server_count(r"zone#1 <- 35/3 ") != 1:
        raise BedFailure("%d house forms (35/3) for one OK, not one" % bed.server_count(r"zone#1 <- 35/3 "))


def round_trip_steps(bed):
    leave_house(bed)
    quest_after_the_house(bed)
    hand_in_after_the_house(bed)
    house_form_in_the_town(bed)
