"""The NPC road: the camera turned west to the sample trader, Hilde, a click on her (a run to her,
then the talk, 8/10), her dialog drawn (the zone's 8/28: her face picture in the screen's
bottom-right corner and the speech bubble with her menu); her "Shop" button into the shop and a
purchase there (8/29 {1}, 15/9, 12/3, the money and the bag cell answered); spoken to again, her
"Skills" button into the trainer and a skill learned (8/29 {2}, 15/10, 12/3, 18/4); spoken to
again, her "More" button (the second section of her script, the end of the first service 8/11),
its "Upgrade" button into the upgrade window and an upgrade of the bag's sword with a stone
(12/23, the cells and the result answered), its "Soul stones" button and a stone bought (8/29
{3}, 15/5, 20/1, 20/3); spoken to a last time, "More" and "Hair shop" into the hair shop (3/50 to
the zone, the shop's panel drawn) and back; in the game again, the camera turned round to the Old
Sage, his "Karis" button into the karis window and the bag's Oak Sword made into karis (12/42, its
cell emptied and the karis made answered)."""
import re
import time

import inventory_road as inventory
import world_road as world
from marova_bed import BedFailure, near, colour_clusters

# Hilde stands 330 units west of the own character: out of the start view (south) and of the view
# turned round to the Old Sage (north).
TRADER_HANDLE = 16388
NPC_NAME = (255, 165, 0)
NPC_FIGURE_BELOW_NAME = 45
# "Hilde the Trader" spans about 90 pixels; "Old Sage" about 50; the guild NPC's "Osric the Guild
# Registrar" (east) about 140.
TRADER_NAME_WIDTH = 70
TRADER_NAME_WIDTH_ABOVE = 115
SEARCH_RECT = (0, 0, 860, 540)
# The dialog on the bed's 1024 x 768 screen: the face picture's 128 x 128 in the bottom-right
# corner with its violet robe in the lower half; the bubble's right edge at 650 and its vertical
# middle at 570.
FACE_ROBE = (0x6A, 0x3D, 0x9A)
FACE_ROBE_RECT = (920, 730, 80, 30)
BUBBLE_RIGHT = 650
# With four menu buttons the bubble is at least 4 x 141 + 1 + 10 wide: the third button's caption
# lies 1 + 2 x 141 from the bubble's left, 140 wide.
BUTTON_PITCH = 141
BUBBLE_WIDTH = 4 * BUTTON_PITCH + 1 + 10
CAPTION = (235, 235, 235)
# The hair shop's panel at (-64, 768 - 128 + 4): its leave button at (940, 44), 120 x 40, in the
# sample panel's button colour.
HAIR_SHOP_LEAVE = (-64 + 940 + 60, 644 + 44 + 20)
HAIR_SHOP_BUTTON = (140, 120, 60)
HAIR_SHOP_BUTTON_RECT = (880, 692, 40, 10)
# The shop (266 x 300) and the trainer (232 x 336) in the screen's middle, with their yellow
# titles, their first slots (a 32-pixel icon at the slot frame's corner + (1, 1)) and their close
# buttons at the title bar's right end.
SHOP_CORNER = (378, 233)
SHOP_TITLE_RECT = (SHOP_CORNER[0] + 90, SHOP_CORNER[1] + 3, 86, 15)
SHOP_SLOT0 = (SHOP_CORNER[0] + 15, SHOP_CORNER[1] + 49)
SHOP_CLOSE = (SHOP_CORNER[0] + 256, SHOP_CORNER[1] + 10)
TRAINER_CORNER = (395, 216)
TRAINER_TITLE_RECT = (TRAINER_CORNER[0] + 76, TRAINER_CORNER[1] + 3, 80, 15)
TRAINER_SLOT0 = (TRAINER_CORNER[0] + 15, TRAINER_CORNER[1] + 71)
TRAINER_CLOSE = (TRAINER_CORNER[0] + 222, TRAINER_CORNER[1] + 10)
# The upgrade window (320 x 330) at (0.3, 0.5) of the screen: its ring's top place (the stone's),
# its middle (the item's), OK and the close button; the bag's Forge Stones and Oak Sword.
UPGRADE_CORNER = (147, 219)
UPGRADE_TITLE_RECT = (UPGRADE_CORNER[0] + 110, UPGRADE_CORNER[1] + 3, 100, 15)
UPGRADE_STONE_SLOT = (UPGRADE_CORNER[0] + 144, UPGRADE_CORNER[1] + 30)
UPGRADE_ITEM_SLOT = (UPGRADE_CORNER[0] + 144, UPGRADE_CORNER[1] + 102)
UPGRADE_OK = (UPGRADE_CORNER[0] + 100, UPGRADE_CORNER[1] + 310)
UPGRADE_CLOSE = (UPGRADE_CORNER[0] + 308, UPGRADE_CORNER[1] + 10)
UPGRADE_STONE_CELL, UPGRADE_SWORD_CELL = 20, 22
# The soul stones (290 x 270) in the screen's middle: the HP stone's button on the first slot frame
# + (1, 1) and the close button.
SOUL_CORNER = (367, 249)
SOUL_TITLE_RECT = (SOUL_CORNER[0] + 100, SOUL_CORNER[1] + 3, 90, 15)
SOUL_HP_BUTTON = (SOUL_CORNER[0] + 13, SOUL_CORNER[1] + 31)
# The main gauge's HP stone count, under its HP bar.
HP_STONE_COUNT_RECT = (74, 70, 26, 22)
SOUL_CLOSE = (SOUL_CORNER[0] + 278, SOUL_CORNER[1] + 10)
# The skill window where its key opens it: its first row's icon (Cleave's, known from the login)
# and its third row's (Mend is the second), where a newly learned skill shows.
SKILL_FIRST_ICON_RECT = (652, 212, 28, 28)
SKILL_THIRD_ICON_RECT = (652, 292, 28, 28)
# The karis window (240 x 200) at (0.3, 0.5) of the screen: its slot (the slot node's corner + (1,
# 1)), OK and the close button; the Oak Sword's bag cell.
KARIS_CORNER = (187, 284)
KARIS_TITLE_RECT = (KARIS_CORNER[0] + 70, KARIS_CORNER[1] + 3, 100, 15)
KARIS_SLOT = (KARIS_CORNER[0] + 105, KARIS_CORNER[1] + 39)
KARIS_OK = (KARIS_CORNER[0] + 70, KARIS_CORNER[1] + 178)
KARIS_CLOSE = (KARIS_CORNER[0] + 228, KARIS_CORNER[1] + 10)
KARIS_SWORD_CELL = 22
# The upgrade's success sparkle (the sample set's golden burst over the ring's middle) and the
# karis effect's violet and sky-blue crystals spiralling into the slot: the parts of the screen
# about them and their colours.
UPGRADE_SPARKLE_RECT = (UPGRADE_ITEM_SLOT[0] + 17 - 40, UPGRADE_ITEM_SLOT[1] + 17 - 40, 80, 80)
KARIS_EFFECT_RECT = (KARIS_SLOT[0] + 16 - 50, KARIS_SLOT[1] + 16 - 50, 100, 100)
KARIS_CRYSTALS = [(144, 112, 255), (96, 200, 255)]
SAGE_HANDLE = 16387
# The first free bag cell, where the zone puts a purchase; the inventory's silver and copper.
BOUGHT_CELL = 9
MONEY_RECTS = [(inventory.INV_LEFT + 12, inventory.INV_TOP + 408, 80, 18),
               (inventory.INV_LEFT + 120, inventory.INV_TOP + 408, 80, 18)]


def _npc_name_at(shot, rect=SEARCH_RECT):
    """The middle of the orange NPC name nearest the screen's middle column (names are told apart by
    gaps of more than 40 pixels), when it lies in the middle part of the screen (x 200 to 824; the
    Old Sage's name may show at an edge); None when fewer than ten such pixels show."""
    clusters = colour_clusters(shot, rect, NPC_NAME)
    # Her name is wider than the Old Sage's (north, when a turn went on too far) and narrower than
    # the guild NPC's (east).
    clusters = [c for c in clusters if len(c) >= 10
                and TRADER_NAME_WIDTH <= max(p[0] for p in c) - min(p[0] for p in c) < TRADER_NAME_WIDTH_ABOVE]
    if not clusters:
        return None
    def middle(c):
        xs = sorted(p[0] for p in c)
        ys = sorted(p[1] for p in c)
        return xs[len(xs) // 2], ys[len(ys) // 2]
    best = min((middle(c) for c in clusters), key=lambda m: abs(m[0] - 512))
    return best if 200 <= best[0] <= 824 else None


def turn_to_trader(bed):
    """The right mouse button held while the pointer moves left turns the camera from the start
    view (south) towards the west, a quarter round in steps, until a name shows in the middle of
    the screen (the Old Sage's, north, may show at the right edge). A turn that misses her goes on
    in small steps round to her again (about 960 pixels make a whole round)."""
    if _npc_name_at(bed.x.grab()) is not None:
        raise BedFailure("an NPC's name shows before the camera turned")
    turned = 0
    for distance in (240,) + (40,) * 30:
        # Each edge of the drag waits for frames the program began after it: the game turns the
        # camera by all the pointer's way in a frame where the button is down, so a frame that
        # took the move back to the drag's start together with the press (or the release together
        # with the next move back) turned the camera by that move too, on a loaded machine half
        # a round or more.
        bed.x.move(800, 400)
        bed.settle()
        bed.x.button(3, True)
        bed.settle()
        for k in range(1, distance // 20 + 1):
            bed.x.move(800 - 20 * k, 400)
            time.sleep(0.03)
        bed.settle()
        bed.x.button(3, False)
        bed.settle()
        turned += distance
        try:
            bed.wait(lambda: _npc_name_at(bed.x.grab()) is not None, "the trader's name after the turn",
                     timeout=3.0 if turned == distance else 1.5)
            break
        except BedFailure:
            pass
    if turned > 240:
        bed.note("the trader's name showed after a turn of %d pixels" % turned)
    bed.wait(lambda: _npc_name_at(bed.x.grab()) is not None, "the trader's name in view")
    bed.step("camera-turned-west")


def _dialog_shown(shot, rect=FACE_ROBE_RECT):
    x0, y0, w, h = rect
    robe = sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2) if near(shot.pixel(x, y), FACE_ROBE, 8))
    return robe * 4 >= (w // 2) * (h // 2) * 3


def talk_to_trader(bed, zone="zone#1", step="dialog-open"):
    """A click on Hilde runs the own character to her (8/25), a click on her there talks to her
    (8/10 with her handle); the zone opens her dialog (8/28) and the game draws it. Again after a
    service window closed: the talks and dialogs counted from before the click."""
    if _dialog_shown(bed.x.grab()):
        raise BedFailure("the dialog shows before the trader was spoken to")
    talk = zone + r" <- 8/10 talk to the trader %d$" % TRADER_HANDLE
    dialog = zone + r" -> 8/28 the trader's dialog"
    talks, dialogs = bed.server_count(talk), bed.server_count(dialog)
    for attempt in range(8):
        place = _npc_name_at(bed.x.grab())
        if place is None:
            bed.wait(lambda: _npc_name_at(bed.x.grab()) is not None, "the trader's name in view")
            place = _npc_name_at(bed.x.grab())
        bed.click(place[0], place[1] + NPC_FIGURE_BELOW_NAME)
        try:
            bed.wait(lambda: bed.server_count(talk) > talks, "the talk to the trader", timeout=6.0)
            break
        except BedFailure:
            if attempt == 0 and talks == 0 and bed.server_count(zone + r" <- 8/2[35] ") == 0:
                raise BedFailure("the first click on the trader neither talked to her nor walked to her")
    bed.wait(lambda: bed.server_count(talk) > talks, "the talk to the trader (8/10)")
    bed.wait(lambda: bed.server_count(dialog) > dialogs, "the trader's dialog (8/28)")
    bed.wait(lambda: _dialog_shown(bed.x.grab()), "the trader's face picture in the bottom-right corner")
    bed.step(step)


def _caption(shot, index):
    """The middle of the caption of menu button index (from 0: bright pixels in its column below
    the bubble's middle); None when it does not show."""
    left = BUBBLE_RIGHT - BUBBLE_WIDTH + 1 + index * BUTTON_PITCH
    # The caption's middle part only: the chat window's scroll arrows lie near the third button's
    # left end.
    rows = [y for y in range(560, 700) if sum(1 for x in range(left + 50, left + 90)
                                              if near(shot.pixel(x, y), CAPTION, 20)) >= 2]
    if not rows:
        return None
    # The lowest band of caption rows: the button row lies along the bubble's bottom edge.
    band = [rows[-1]]
    for y in reversed(rows[:-1]):
        if band[-1] - y > 2:
            break
        band.append(y)
    return left + 70, (band[0] + band[-1]) // 2


def click_menu_button(bed, index, what):
    # The pointer off the dialog first: left where the last click was, it may rest on a button of
    # the section that opens next, whose caption it then lights in another colour.
    bed.x.move(200, 300)
    bed.wait(lambda: _caption(bed.x.grab(), index) is not None, "the caption of " + what)
    bed.click(*_caption(bed.x.grab(), index))


def click_third_button(bed, what):
    click_menu_button(bed, 2, what)


def second_section(bed, zone="zone#1"):
    """"More" (the third button) links to the second section of her script: the dialog is closed
    with the end of the service (8/11) and opened again with her second menu."""
    ends = bed.server_count(zone + r" <- 8/11 ")
    click_third_button(bed, "More")
    bed.wait(lambda: bed.server_count(zone + r" <- 8/11 end of the NPC service: the trader$") > 0
             and bed.server_count(zone + r" <- 8/11 ") > ends, "the end of the first service (8/11)")
    bed.wait(lambda: _dialog_shown(bed.x.grab()), "the dialog open again on its second section")
    bed.step("dialog-second-section")


def _money_shot(bed):
    """The inventory's silver and copper amounts (its second money row) as a picture's pixels."""
    shot = bed.x.grab()
    return [shot.pixel(x, y) for x0, y0, w, h in MONEY_RECTS for y in range(y0, y0 + h) for x in range(x0, x0 + w)]


def _money_changed(bed, before):
    now = _money_shot(bed)
    return sum(1 for a, b in zip(before, now) if not near(a, b, 30)) >= 10


def _icon_middle(shot, corner):
    """The colour of a skill icon's ground, left of its sword, for a 32-pixel icon whose top left is
    corner."""
    return shot.pixel(corner[0] + 5, corner[1] + 6)


def _icon_at(shot, corner):
    """The colour at an icon's top left (2, 2) inside a slot whose top left is corner."""
    return shot.pixel(corner[0] + 2, corner[1] + 2)


def _window_shown(shot, corner, title_rect):
    """A sample service window with its top left at corner: the skin's light gold rim on its left
    and its yellow title."""
    x, y = corner
    return near(shot.pixel(x + 2, y + 40), inventory.INV_LEFT_RIM[1]) and inventory._yellow_letters(shot, title_rect) >= 20


def _close_service(bed, close_button, corner, title_rect, what, zone):
    """The window's close button ends the NPC service (8/11) and the window goes."""
    ends = bed.server_count(zone + r" <- 8/11 ")
    bed.click(*close_button)
    bed.wait(lambda: bed.server_count(zone + r" <- 8/11 ") > ends, "the end of the service (8/11) on closing " + what)
    bed.wait(lambda: not _window_shown(bed.x.grab(), corner, title_rect), what + " closed")
    # The inventory the service opened is closed too, so that it covers none of the world.
    if inventory._inventory_shown(bed.x.grab()):
        bed.press("i")
        bed.wait(lambda: not inventory._inventory_shown(bed.x.grab()), "the inventory closed")


def sell_bought_item(bed, sword, zone="zone#1"):
    """While the shop is open a right click with Ctrl held on the sword just bought sells it at
    once (12/6 {bag slot 9, count 1}): the zone's bag holds it where it said (12/1 of cell 9 with no
    item) and pays 10 copper (4/51 with the carried money); the cell shows empty again."""
    sale = zone + r" <- 12/6 sell 1 of bag slot %d$" % BOUGHT_CELL
    money = _money_shot(bed)
    x, y = inventory.cell_centre(BOUGHT_CELL)
    bed.x.key("Control_L", True)
    try:
        bed.click(x, y, button=3)
    finally:
        bed.x.key("Control_L", False)
    bed.wait_server(sale, "the sale of the bought sword (12/6 {%d, 1})" % BOUGHT_CELL)
    bed.wait_server(zone + r" -> 12/1 cell 0x%04x emptied$" % (0x2400 | BOUGHT_CELL), "the sold cell emptied (12/1)")
    bed.wait_server(zone + r" -> 4/51 money now 49510$", "the sale's 10 copper added to the 49500 carried (4/51)")
    bed.x.move(200, 300)
    bed.wait(lambda: near(_icon_at(bed.x.grab(), inventory.cell_corner(BOUGHT_CELL)), inventory.EMPTY_SLOT),
             "bag cell %d empty after the sale" % BOUGHT_CELL)
    bed.wait(lambda: _money_changed(bed, money), "the inventory's money more by the sale")
    if bed.server_count(zone + r" <- 12/6 ") != 1:
        raise BedFailure("%d sales (12/6) for one click, not one" % bed.server_count(zone + r" <- 12/6 "))
    bed.step("shop-sold")


def buy_in_shop(bed, zone="zone#1"):
    """Her "Shop" button (8/29 {1}) opens the shop with the merchant's goods (15/9) beside the
    inventory; a right click on the Oak Sword buys it (12/3 {2001, 1}): the zone takes its 500 copper
    (4/51) and puts it into bag cell 9 (12/1), where its icon shows, and the inventory's money shows
    less. The close button ends the service (8/11)."""
    click_menu_button(bed, 0, "Shop")
    bed.wait_server(zone + r" <- 8/29 the trader's menu choice 1$", "the shop choice (8/29 {1})")
    bed.wait_server(zone + r" -> 15/9 the merchant's goods", "the merchant's goods (15/9)")
    bed.wait(lambda: _window_shown(bed.x.grab(), SHOP_CORNER, SHOP_TITLE_RECT), "the shop window in the screen's middle")
    bed.wait(lambda: inventory._inventory_shown(bed.x.grab()), "the inventory opened beside the shop")
    bed.x.move(200, 300)
    bed.settle()
    shot = bed.x.grab()
    sword = _icon_at(shot, SHOP_SLOT0)
    if near(sword, inventory.EMPTY_SLOT) or not near(_icon_at(shot, inventory.cell_corner(BOUGHT_CELL)), inventory.EMPTY_SLOT):
        raise BedFailure("the shop's first slot shows no icon, or bag cell %d is not empty before the purchase" % BOUGHT_CELL)
    money = _money_shot(bed)
    bed.step("shop-open", shot)
    buy = zone + r" <- 12/3 buy 1 of 2001: 500 copper, bag cell %d$" % BOUGHT_CELL
    bed.click(SHOP_SLOT0[0] + 16, SHOP_SLOT0[1] + 16, button=3)
    bed.wait_server(buy, "the purchase of the Oak Sword (12/3 {2001, 1})")
    bed.wait_server(zone + r" -> 4/51 49500 copper left", "the money left (4/51)")
    bed.wait_server(zone + r" -> 12/1 bought item in bag cell %d" % BOUGHT_CELL, "the sword into the bag (12/1)")
    bed.x.move(200, 300)
    bed.wait(lambda: near(_icon_at(bed.x.grab(), inventory.cell_corner(BOUGHT_CELL)), sword),
             "the Oak Sword's icon in bag cell %d" % BOUGHT_CELL)
    bed.wait(lambda: _money_changed(bed, money), "the inventory's money less by the price")
    if bed.server_count(zone + r" <- 12/3 ") != 1:
        raise BedFailure("%d purchases (12/3) for one right click, not one" % bed.server_count(zone + r" <- 12/3 "))
    bed.step("shop-bought")
    sell_bought_item(bed, sword, zone)
    _close_service(bed, SHOP_CLOSE, SHOP_CORNER, SHOP_TITLE_RECT, "the shop", zone)
    bed.step("shop-closed")
    return True


def _red_icon_pixels(shot, rect):
    """The pixels of the sample skill sheet's red sword icons in rect (a grid of two pixels)."""
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2)
               if _unknown_icon(shot.pixel(x, y)))


def _unknown_icon(rgb):
    """A skill icon drawn in its own colours: the sword sheet's strong red (a known skill's icon
    is drawn under a grey veil, much less red than green)."""
    return rgb[0] >= 80 and rgb[0] - rgb[1] >= 55 and rgb[0] - rgb[2] >= 55


def skill_window_icons(bed, step):
    """Opens the skill window by its key K and answers the red icon pixels of its first and third
    rows once the first row's icon shows; takes the step's picture and closes the window again."""
    bed.press("k")
    bed.wait(lambda: _red_icon_pixels(bed.x.grab(), SKILL_FIRST_ICON_RECT) >= 100, "the skill window's first skill icon")
    bed.settle(0.3)
    shot = bed.x.grab()
    counts = _red_icon_pixels(shot, SKILL_FIRST_ICON_RECT), _red_icon_pixels(shot, SKILL_THIRD_ICON_RECT)
    bed.step(step, shot)
    bed.press("k")
    bed.wait(lambda: _red_icon_pixels(bed.x.grab(), SKILL_FIRST_ICON_RECT) == 0, "the skill window closed")
    return counts


def learn_at_trainer(bed, zone="zone#1"):
    """The skill window (its key K) looked at first; spoken to again, her "Skills" button (8/29
    {2}) opens the trainer with the skill books (15/10): the first, Rally's, in its own colours (not
    known yet), Cleave's beside it under the grey veil (known from the login). A right click on
    Rally's book buys it (12/3 {2103, 1}): the zone takes its 250 copper (4/51) and teaches Rally
    (18/4 {120}); the book greys, the money shows less, and the skill window shows Rally's icon in
    its third row (empty before, after Cleave and Mend)."""
    if skill_window_icons(bed, "skill-window-before")[1] != 0:
        raise BedFailure("the skill window's third row shows a skill before the lesson")
    talk_to_trader(bed, zone, "dialog-open-again")
    click_menu_button(bed, 1, "Skills")
    bed.wait_server(zone + r" <- 8/29 the trader's menu choice 2$", "the trainer choice (8/29 {2})")
    bed.wait_server(zone + r" -> 15/10 the trainer's skill books", "the skill books (15/10)")
    bed.wait(lambda: _window_shown(bed.x.grab(), TRAINER_CORNER, TRAINER_TITLE_RECT), "the trainer in the screen's middle")
    bed.wait(lambda: inventory._inventory_shown(bed.x.grab()), "the inventory opened beside the trainer")
    bed.x.move(200, 300)
    bed.settle()
    bed.wait(lambda: _unknown_icon(_icon_middle(bed.x.grab(), TRAINER_SLOT0)), "Rally's book in its own colours")
    shot = bed.x.grab()
    cleave = _icon_middle(shot, (TRAINER_SLOT0[0] + 34, TRAINER_SLOT0[1]))
    if _unknown_icon(cleave) or near(cleave, inventory.EMPTY_SLOT):
        raise BedFailure("Cleave's book beside Rally's is not under the grey veil: %r" % (cleave,))
    money = _money_shot(bed)
    bed.step("trainer-open", shot)
    bed.click(TRAINER_SLOT0[0] + 16, TRAINER_SLOT0[1] + 16, button=3)
    bed.wait_server(zone + r" <- 12/3 buy 1 of 2103: 250 copper, skill 120$", "the purchase of Rally's book (12/3 {2103, 1})")
    bed.wait_server(zone + r" -> 4/51 49260 copper left", "the money left (4/51)")
    bed.wait_server(zone + r" -> 18/4 skill 120 learned", "Rally learned (18/4)")
    bed.x.move(200, 300)
    bed.wait(lambda: not _unknown_icon(_icon_middle(bed.x.grab(), TRAINER_SLOT0)), "Rally's book under the grey veil: the skill known")
    bed.wait(lambda: _money_changed(bed, money), "the inventory's money less by the book's price")
    bed.step("trainer-learned")
    _close_service(bed, TRAINER_CLOSE, TRAINER_CORNER, TRAINER_TITLE_RECT, "the trainer", zone)
    third = skill_window_icons(bed, "skill-window-after")[1]
    if third < 100:
        raise BedFailure("the skill window's third row shows no skill icon after the lesson (%d red pixels)" % third)
    return True




def _lift_and_drop(bed, source, target, request_seen, what):
    """A click on the bag cell lifts its item onto the cursor, a click on the window's slot drops it
    there; tried again while the slot does not show the item's icon."""
    for attempt in range(3):
        bed.click(*source)
        bed.settle(0.3)
        bed.x.move(*target)
        bed.settle(0.1)
        bed.click(*target)
        bed.x.move(200, 300)
        try:
            bed.wait(request_seen, what, timeout=5.0)
            return
        except BedFailure:
            bed.note("%s not seen after lift and drop try %d; tried again" % (what, attempt + 1))
    bed.wait(request_seen, what)


def _count(shot, rect, test):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if test(shot.pixel(x, y)))


def _sparkle_gold(rgb):
    r, g, b = rgb
    return r > 230 and 170 < g < 235 and b < 110


def _karis_crystal(rgb):
    return any(near(rgb, c, 30) for c in KARIS_CRYSTALS)


def upgrade_sword(bed, zone="zone#1"):
    """Her "Upgrade" button (the game's own "opendlg itemupgrade": no request) opens the upgrade
    window beside the inventory; the bag's Oak Sword (cell 22) lifted and dropped on the ring's
    middle, a Forge Stone (cell 20) on the ring's top place, OK: the zone hears 12/23 {22, 20, 255,
    255, fee 0, 255}, answers the stone's and the sword's cells (12/1) and the success (12/24); the
    highlight runs round the ring, stops opposite the stone and the game prints the success, which
    the message log keeps; the sword stays in the window's middle."""
    click_menu_button(bed, 1, "Upgrade")
    bed.wait(lambda: _window_shown(bed.x.grab(), UPGRADE_CORNER, UPGRADE_TITLE_RECT), "the upgrade window")
    bed.wait(lambda: inventory._inventory_shown(bed.x.grab()), "the inventory opened beside the upgrade window")
    bed.x.move(200, 300)
    bed.settle()
    shot = bed.x.grab()
    sword = _icon_at(shot, inventory.cell_corner(UPGRADE_SWORD_CELL))
    stone = _icon_at(shot, inventory.cell_corner(UPGRADE_STONE_CELL))
    if near(sword, inventory.EMPTY_SLOT) or near(stone, inventory.EMPTY_SLOT):
        raise BedFailure("the bag shows no sword in cell %d or no stone in cell %d" % (UPGRADE_SWORD_CELL, UPGRADE_STONE_CELL))
    bed.step("upgrade-open", shot)
    item_slot = (UPGRADE_ITEM_SLOT[0] + 16, UPGRADE_ITEM_SLOT[1] + 16)
    stone_slot = (UPGRADE_STONE_SLOT[0] + 16, UPGRADE_STONE_SLOT[1] + 16)
    _lift_and_drop(bed, inventory.cell_centre(UPGRADE_SWORD_CELL), item_slot,
                   lambda: near(_icon_at(bed.x.grab(), UPGRADE_ITEM_SLOT), sword), "the sword in the ring's middle")
    _lift_and_drop(bed, inventory.cell_centre(UPGRADE_STONE_CELL), stone_slot,
                   lambda: near(_icon_at(bed.x.grab(), UPGRADE_STONE_SLOT), stone), "the stone on the ring's top place")
    bed.step("upgrade-ready")
    plain_gold = _count(bed.x.grab(UPGRADE_SPARKLE_RECT), UPGRADE_SPARKLE_RECT, _sparkle_gold)
    if bed.server_count(zone + r" <- 12/23 ") != 0:
        raise BedFailure("an upgrade request before OK")
    bed.click(*UPGRADE_OK)
    bed.wait_server(zone + r" <- 12/23 upgrade of bag slot %d with the stone of %d: level 1$"
                    % (UPGRADE_SWORD_CELL, UPGRADE_STONE_CELL), "the upgrade request (12/23)")
    bed.wait_server(zone + r" -> 12/1 cell 0x%04x holds item 2014" % (0x2400 | UPGRADE_STONE_CELL), "the stone's cell (12/1)")
    bed.wait_server(zone + r" -> 12/1 cell 0x%04x holds item 2001" % (0x2400 | UPGRADE_SWORD_CELL), "the sword's cell (12/1)")
    bed.wait_server(zone + r" -> 12/24 upgrade result", "the upgrade result (12/24)")
    bed.settle(1.0)
    bed.step("upgrade-spinning")
    bed.wait(lambda: "The upgrade succeeded." in world.message_log_text(bed), "the upgrade's success printed", timeout=40.0)
    bed.x.move(200, 300)
    # The success plays its golden sparkle over the sword for two seconds.
    bed.wait(lambda: _count(bed.x.grab(UPGRADE_SPARKLE_RECT), UPGRADE_SPARKLE_RECT, _sparkle_gold) >= plain_gold + 60,
             "the success's golden sparkle over the ring's middle", paced=False, timeout=10.0)
    bed.step("upgrade-sparkle")
    bed.wait(lambda: near(_icon_at(bed.x.grab(), UPGRADE_ITEM_SLOT), sword), "the sword kept in the ring's middle")
    bed.step("upgrade-done")
    _close_service(bed, UPGRADE_CLOSE, UPGRADE_CORNER, UPGRADE_TITLE_RECT, "the upgrade window", zone)
    return True


def _hp_stone_digit(shot):
    """The lit pixels (yellow or red) of the HP stone count under the main gauge's HP bar, and the
    width of the columns they span: a "0" spans 6 columns, a "1" 3."""
    x0, y0, w, h = HP_STONE_COUNT_RECT
    lit = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
           if shot.pixel(x, y)[0] > 200 and shot.pixel(x, y)[2] < 100]
    if not lit:
        return 0, 0
    return len(lit), max(p[0] for p in lit) - min(p[0] for p in lit) + 1


def buy_soul_stone(bed, zone="zone#1"):
    """Her "Soul stones" button (8/29 {3}) opens the soul stones with the zone's offer (15/5); the
    main gauge counts no HP stone ("0"). A click on the HP stone buys one (20/1 {1}), the zone
    answers the count held (20/3: 1), and the gauge shows "1". The close button ends the service
    (8/11)."""
    click_menu_button(bed, 0, "Soul stones")
    bed.wait_server(zone + r" <- 8/29 the trader's menu choice 3$", "the soul stone choice (8/29 {3})")
    bed.wait_server(zone + r" -> 15/5 the trader's soul stones", "the soul stone offer (15/5)")
    bed.wait(lambda: _window_shown(bed.x.grab(), SOUL_CORNER, SOUL_TITLE_RECT), "the soul stone window")
    bed.wait(lambda: _hp_stone_digit(bed.x.grab())[1] >= 5, "the gauge's HP stone count 0")
    bed.step("soul-stones-open")
    bed.click(SOUL_HP_BUTTON[0] + 16, SOUL_HP_BUTTON[1] + 16)
    bed.wait_server(zone + r" <- 20/1 HP soul stones bought: 1$", "the purchase of one HP stone (20/1 {1})")
    bed.wait_server(zone + r" -> 20/3 HP stones 1", "the HP stones held (20/3)")
    bed.wait(lambda: 8 <= _hp_stone_digit(bed.x.grab())[0] and _hp_stone_digit(bed.x.grab())[1] <= 3,
             "the gauge's HP stone count 1")
    if bed.server_count(zone + r" <- 20/[12] ") != 1:
        raise BedFailure("%d stone purchases for one click, not one" % bed.server_count(zone + r" <- 20/[12] "))
    bed.step("soul-stone-bought")
    _close_service(bed, SOUL_CLOSE, SOUL_CORNER, SOUL_TITLE_RECT, "the soul stone window", zone)
    return True


def into_hair_shop(bed, zone="zone#1"):
    """"Hair shop" (the third button of the second section) leaves the zone for the hair shop
    (3/50), which asks the world manager for the coupons (4/124, on the world connection the game
    kept) and draws its panel with its buttons along the screen's bottom."""
    click_third_button(bed, "Hair shop")
    bed.wait_server(zone + r" <- 3/50 ", "the way to the hair shop (3/50)")
    bed.wait_server(r"world#1 <- 4/124 hair coupons 0$", "the hair shop's coupon request (4/124)")
    bed.wait_region(HAIR_SHOP_BUTTON_RECT, HAIR_SHOP_BUTTON, "the hair shop's panel buttons")
    if bed.server_count(r"world connection closed") != 0:
        raise BedFailure("the world connection closed on the way into the hair shop")
    bed.step("hair-shop")


def back_from_hair_shop(bed):
    """The panel's leave button asks the world manager for the avatars (3/31 with 0); with them
    the selection stands again (still on the first world connection), and the first character
    enters the game again on a new zone connection."""
    bed.click(*HAIR_SHOP_LEAVE)
    bed.wait_server(r"world#1 <- 3/31 hair shop left 0$", "the hair shop's leave (3/31)")
    bed.wait_server(r"world#1 -> 3/20 avatar list after the hair shop", "the avatars after the hair shop")
    # The selection drawn again (its backdrop between the first avatar's legs, not the hair shop's
    # scene still on the screen) before its picture is taken.
    bed.wait(lambda: bed.region_share(world.AVATAR0_RECT, world.SELECT_BACKDROP_COLOUR) < 0.1
             and all(bed.region_share(rect, world.SELECT_BACKDROP_COLOUR) < 0.1 for rect in world.AVATAR0_LEGS_RECTS)
             and bed.region_share(world.AVATAR0_BETWEEN_LEGS_RECT, world.SELECT_BACKDROP_COLOUR) > 0.9,
             "the selection drawn again: the first avatar's figure with the backdrop between its legs")
    bed.step("back-at-selection-from-hair-shop")
    bed.click(*world.AVATAR0)
    bed.wait_region(world.GLOW0_RECT, world.GLOW_COLOUR, "the glow under the first avatar", min_fraction=0.3)
    starts = bed.server_count(r"world#1 <- 4/1 start slot 0")
    bed.click(*world.AVATAR0)
    bed.wait(lambda: bed.server_count(r"world#1 <- 4/1 start slot 0") > starts, "the first character's start again")
    bed.wait_server(r"zone#[2-9] <- 6/1 zone login Aldric", "the first character's zone login again")
    bed.wait_server(r"zone#[2-9] <- 6/3 entry request", "the first character back in the game")
    if bed.server_count(r"world connection closed") != 0:
        raise BedFailure("the world connection closed on the way back from the hair shop")
    bed.step("back-in-game-from-hair-shop")


def _sage_name_at(shot, rect=SEARCH_RECT):
    """The middle of the Old Sage's orange name (a name narrower than the trader's) nearest the
    screen's middle column, when it lies between x 100 and 924; None when it does not show."""
    clusters = colour_clusters(shot, rect, NPC_NAME)
    middles = []
    for c in clusters:
        xs = sorted(p[0] for p in c)
        ys = sorted(p[1] for p in c)
        if len(c) >= 10 and xs[-1] - xs[0] < TRADER_NAME_WIDTH and 100 <= xs[len(xs) // 2] <= 924:
            middles.append((xs[len(xs) // 2], ys[len(ys) // 2]))
    return min(middles, key=lambda m: abs(m[0] - 512)) if middles else None


def turn_to_sage(bed):
    """The right mouse button held while the pointer moves right turns the camera (the trader may
    show where the game put the camera back), about half round and then in smaller steps, until
    the Old Sage's name shows."""
    for distance in (540, 120, 120, 120, 120, 120):
        if _sage_name_at(bed.x.grab()) is not None:
            break
        bed.x.move(240, 400)
        bed.settle()
        bed.x.button(3, True)
        bed.settle()
        for k in range(1, distance // 20 + 1):
            bed.x.move(240 + 20 * k, 400)
            time.sleep(0.03)
        bed.settle()
        bed.x.button(3, False)
        try:
            bed.wait(lambda: _sage_name_at(bed.x.grab()) is not None, "the Old Sage's name after the turn", timeout=4.0)
            break
        except BedFailure:
            bed.note("the Old Sage did not show after a turn of %d pixels; turned on" % distance)
    bed.wait(lambda: _sage_name_at(bed.x.grab()) is not None, "the Old Sage's name in view")
    bed.step("camera-turned-to-sage")


def _current_zone(bed):
    """The zone connection of the latest entry into the game (zone#N)."""
    entries = [l for l in bed.server_lines() if re.search(r"zone#\d+ <- 6/3 entry request", l)]
    if not entries:
        raise BedFailure("no entry into the game on any zone connection")
    return re.search(r"(zone#\d+)", entries[-1]).group(1)


def click_sage_until_talk(bed, zone, name_at=None):
    """Clicks on the Old Sage in view until the zone hears a talk to him (8/10, the storage keeper)
    more than before: the pointer rests on his figure a moment (the game picks what lies under it)
    before each click; later tries aim a little lower on the figure. name_at finds his name plate
    in a screen picture (this road's finder unless given)."""
    name_at = name_at or _sage_name_at
    talk = zone + r" <- 8/10 talk to the storage keeper %d$" % SAGE_HANDLE
    talks = bed.server_count(talk)
    for attempt in range(6):
        place = name_at(bed.x.grab())
        if place is None:
            bed.wait(lambda: name_at(bed.x.grab()) is not None, "the Old Sage's name in view")
            place = name_at(bed.x.grab())
        target = (place[0], place[1] + inventory.NPC_FIGURE_BELOW_NAME + 8 * (attempt % 3))
        bed.x.move(*target)
        bed.settle(0.3)
        bed.click(*target)
        try:
            bed.wait(lambda: bed.server_count(talk) > talks, "the talk to the Old Sage", timeout=6.0)
            break
        except BedFailure:
            bed.note("no talk to the Old Sage after click %d" % (attempt + 1))
    bed.wait(lambda: bed.server_count(talk) > talks, "the talk to the Old Sage (8/10)")


def open_karis_at_sage(bed):
    """In the game again (a new zone connection, its bag as at the login): the camera turned round
    to the Old Sage, a click on him talks to him (8/10, the storage keeper) and his dialog offers
    his menu; its second button, "Karis" (the game's own "opendlg make_karis": no request), opens
    the karis window with the inventory beside it."""
    zone = _current_zone(bed)
    bed.wait_server(zone + r" -> 7/9 view: two monsters and an NPC", "the view around the own character again")
    bed.settle(1.0)
    turn_to_sage(bed)
    click_sage_until_talk(bed, zone)
    bed.x.move(900, 300)
    bed.wait(lambda: len(inventory.dialog_menu_buttons(bed.x.grab())) >= 2, "the Sage's dialog with his menu")
    bed.step("sage-dialog-for-karis")
    if _window_shown(bed.x.grab(), KARIS_CORNER, KARIS_TITLE_RECT):
        raise BedFailure("the karis window shows before its button was clicked")
    bed.click(*inventory.dialog_menu_buttons(bed.x.grab())[1])
    bed.x.move(900, 300)
    bed.wait(lambda: _window_shown(bed.x.grab(), KARIS_CORNER, KARIS_TITLE_RECT), "the karis window")
    bed.wait(lambda: inventory._inventory_shown(bed.x.grab()), "the inventory opened beside the karis window")
    bed.step("karis-open")
    return zone


def make_karis(bed, zone):
    """The bag's Oak Sword (cell 22) lifted and dropped on the karis slot shows there; OK plays the
    slot's effect and then sends 12/42 {22}; the zone uses the sword up (12/1, its cell emptied)
    and answers the karis made (12/43): the game clears the slot, prints the success (the message
    log keeps it), and the sword's bag cell is empty. The close button ends the service (8/11)."""
    bed.x.move(200, 300)
    bed.settle()
    sword = _icon_at(bed.x.grab(), inventory.cell_corner(KARIS_SWORD_CELL))
    if near(sword, inventory.EMPTY_SLOT):
        raise BedFailure("the bag shows no sword in cell %d" % KARIS_SWORD_CELL)
    slot_empty = _icon_at(bed.x.grab(), KARIS_SLOT)
    _lift_and_drop(bed, inventory.cell_centre(KARIS_SWORD_CELL), (KARIS_SLOT[0] + 16, KARIS_SLOT[1] + 16),
                   lambda: near(_icon_at(bed.x.grab(), KARIS_SLOT), sword), "the sword in the karis slot")
    # The pointer on the world, off the windows, so that no tooltip covers them in the picture.
    bed.x.move(560, 540)
    bed.settle(0.2)
    bed.step("karis-ready")
    plain_crystals = _count(bed.x.grab(KARIS_EFFECT_RECT), KARIS_EFFECT_RECT, _karis_crystal)
    if bed.server_count(zone + r" <- 12/42 ") != 0:
        raise BedFailure("a karis request before OK")
    bed.click(*KARIS_OK)
    bed.x.move(560, 540)
    # OK plays the crystals spiralling into the slot (1.6 s) before the request goes out.
    bed.wait(lambda: _count(bed.x.grab(KARIS_EFFECT_RECT), KARIS_EFFECT_RECT, _karis_crystal) >= plain_crystals + 20,
             "the karis effect's crystals about the slot", paced=False, timeout=10.0)
    bed.step("karis-effect")
    bed.wait_server(zone + r" <- 12/42 karis from bag slot %d$" % KARIS_SWORD_CELL, "the karis request (12/42)")
    # The zone logs its answers just after the request: the order is read once both are there.
    bed.wait_server(zone + r" -> 12/43 karis made", "the zone's answer (12/43)")
    bed.server_order([zone + r" -> 12/1 cell 0x%04x emptied" % (0x2400 | KARIS_SWORD_CELL), zone + r" -> 12/43 karis made"],
                     "the sword's cell before the karis made")
    bed.wait(lambda: "Karis made." in world.message_log_text(bed), "the karis's success printed")
    bed.wait(lambda: near(_icon_at(bed.x.grab(), KARIS_SLOT), slot_empty, 12)
             and near(_icon_at(bed.x.grab(), inventory.cell_corner(KARIS_SWORD_CELL)), inventory.EMPTY_SLOT),
             "the karis slot cleared and the sword's bag cell empty")
    if bed.server_count(zone + r" <- 12/42 ") != 1:
        raise BedFailure("%d karis requests for one OK, not one" % bed.server_count(zone + r" <- 12/42 "))
    bed.step("karis-made")
    _close_service(bed, KARIS_CLOSE, KARIS_CORNER, KARIS_TITLE_RECT, "the karis window", zone)
