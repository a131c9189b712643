"""Steps of the road "trade" after the game's entry: a trade asked of one of the sample zone's other
players (Brenna or Corwin, whichever the camera shows) through the character menu (a right click
on the figure, then its "Trade" entry),
the trade window and the inventory opened by the zone's start (19/9), the Round Shield dragged from
its bag cell onto the first own trade slot (19/13, answered 19/15 with the partner's money
19/24 and his Party Hat in his first slot, 19/16), 5 silver typed into the own silver box (19/21 with
5000 after the typing rests), the own side locked by the Lock button (19/25; the zone locks both sides, 19/27 and 19/28)
and the trade confirmed by the OK button (19/31; the partner confirms, 19/34, the trade is done, 19/35,
and the shield's bag cell is given away, 12/1, the partner's hat coming into bag cell 9); the
inventory opened again shows the shield's cell empty and the hat in cell 9.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the trade window
(client/windows/sample/SampleTradeScenes.cpp, 400 x 262) centred by the game, its own slots from
(231, 45) inside it, its Lock and OK buttons on the row at y 176-196; the inventory where the game
places it (inventory_road.py) with the login bag's Round Shield in cell 4.
"""
import time

from marova_bed import BedFailure, near
import inventory_road as inventory
import world_road as world

# The trade window's corner where the game centres it (400 x 262 on 1024 x 768).
TRADE_LEFT, TRADE_TOP = 311, 252
# Its first own slot's button (the slot node at (230, 44) plus one).
OWN_SLOT = (TRADE_LEFT + 231, TRADE_TOP + 45)
# The Lock button (218-288) and the OK button (302-372, of which the part left of the inventory).
LOCK_POINT = (TRADE_LEFT + 253, TRADE_TOP + 186)
OK_POINT = (TRADE_LEFT + 318, TRADE_TOP + 186)
# The own silver box (the own coin row at y 152-168: copper at x 208-236, silver at 252-280).
MY_SILVER_BOX = (TRADE_LEFT + 266, TRADE_TOP + 160)
# The partner's first slot's button (the slot node at (32, 44) plus one).
PARTNER_SLOT = (TRADE_LEFT + 33, TRADE_TOP + 45)
# The bag cell the partner's hat comes into.
HAT_CELL = 9
# The title band's yellow letters.
TRADE_TITLE_RECT = (TRADE_LEFT + 20, TRADE_TOP + 2, 200, 16)


def _trade_shown(shot):
    return inventory._yellow_letters(shot, TRADE_TITLE_RECT) >= 15


def ask_player_to_trade(bed, zone="zone#1"):
    """A right click on a sample player's figure (Brenna or Corwin, whichever the camera shows)
    targets the player (9/1) and opens the character menu; its second entry, "Trade", lit by the
    pointer and clicked, sends 19/1 with the player's handle and the zone starts the trade."""
    pattern = zone + r" <- 9/1 target (%s)$" % "|".join(str(h) for h in world.PLAYER_HANDLES)
    figures = []

    def player():
        shot = bed.x.grab()
        found = [f for f in world._player_figures(shot)
                 if abs(f[1][0] - 512) > 40 and f[1][0] < 800 and f[1][1] < 480]
        figures[:] = found
        return bool(found)

    bed.wait(player, "a sample player drawn in the world")
    for _, (x, y) in figures[:4]:
        world._right_click(bed, x, y)
        try:
            bed.wait(lambda: bed.server_count(pattern) > 0, "the target request of the player", timeout=5.0)
            break
        except BedFailure:
            continue
    else:
        raise BedFailure("no player targeted by a right click on its figure (figures at %s)"
                         % [f[1] for f in figures[:4]])
    bed.wait(lambda: world._menu_panel(bed, x, y) >= 40, "the player's menu at the pointer", timeout=5.0)
    rows = []

    def entries():
        rows[:] = world._menu_rows(bed, x, y)
        return len(rows) >= 3

    bed.wait(entries, "the menu's entries (name, trade, invitation)", timeout=5.0)
    row = rows[1]
    shot = bed.x.grab()
    box = world._menu_box(shot, x, y)
    if box is None:
        raise BedFailure("the player's menu vanished before its entry was chosen")
    columns = [xx for xx in range(box[0] + 1, box[2]) for yy in range(row[0], row[1] + 1)
               if world._is_menu_text(shot.pixel(xx, yy))]
    point = ((min(columns) + max(columns)) // 2, (row[0] + row[1]) // 2)
    bed.x.move(*point)
    bed.wait(lambda: world._menu_row_hovered(bed, x, y, row), "the trade entry lit", timeout=3.0)
    bed.step("trade-menu")
    bed.click(*point)
    handles = "|".join(str(h) for h in world.PLAYER_HANDLES)
    bed.wait_server(zone + r" <- 19/1 trade asked of (%s)$" % handles, "the trade request with the player's handle")
    bed.wait_server(zone + r" -> 19/9 trade with (Brenna|Corwin) starts", "the zone's start of the trade")


# The Lock button's and the partner's lock mark's caption (SampleUiLabels.cpp): "LOCK" in a light
# ink, the mark "LOCKED" in gold once the partner locked.
MY_LOCK_RECT = (TRADE_LEFT + 218, TRADE_TOP + 176, 70, 20)
OTHER_LOCK_RECT = (TRADE_LEFT + 20, TRADE_TOP + 176, 70, 20)


def _caption_pixels(shot, rect, test):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if test(shot.pixel(x, y)))


def _light_ink(p):
    return p[0] > 220 and p[1] > 205 and 165 < p[2] < 225


def _gold_ink(p):
    return p[0] > 210 and 160 < p[1] < 220 and p[2] < 120


def trade_window_opened(bed):
    """The start opens the trade window in the screen's middle (its yellow title) and the
    inventory beside it; the Lock button and the partner's lock mark read "LOCK"."""
    bed.wait(lambda: _trade_shown(bed.x.grab()), "the trade window's title")
    bed.wait(lambda: inventory._inventory_shown(bed.x.grab()), "the inventory opened with the trade")
    bed.step("trade-opened")
    shot = bed.x.grab()
    for rect, what in ((MY_LOCK_RECT, "the Lock button"), (OTHER_LOCK_RECT, "the partner's lock mark")):
        if _caption_pixels(shot, rect, _light_ink) < 25:
            raise BedFailure("%s shows no caption LOCK in %s" % (what, rect))


def offer_shield(bed, zone="zone#1"):
    """A person's drag offers the Round Shield: the button pressed on its bag cell, the pointer moved
    over several frames to the first own trade slot and let go there: the zone hears 19/13 with bag
    cell 4 and puts it in trade slot 0 (19/15); the slot shows the shield's icon and the partner
    offers money (19/24)."""
    pattern = zone + r" <- 19/13 trade offer of bag cell 4$"
    target = (OWN_SLOT[0] + 16, OWN_SLOT[1] + 16)
    bed.drag(inventory.cell_centre(inventory.SHIELD_CELL), target, moves=10)
    bed.wait_server(pattern, "the offer of the dragged shield from bag cell 4")
    bed.wait_server(zone + r" -> 19/15 bag cell 4 in slot 0", "the zone's answer: the shield in trade slot 0")
    bed.wait_server(zone + r" -> 19/24 (Brenna|Corwin) offers 2000", "the partner's money")
    bed.wait_server(zone + r" -> 19/16 (Brenna|Corwin) offers item 2005 in slot 0", "the partner's hat (19/16)")
    offers = bed.server_count(zone + r" <- 19/13 ")
    if offers != 1:
        raise BedFailure("%d offers (19/13), not one" % offers)
    bed.x.move(TRADE_LEFT + 40, TRADE_TOP + 230)
    bed.wait_pixels([((OWN_SLOT[0] + 2, OWN_SLOT[1] + 2), inventory.SHIELD_ICON)], "the shield's icon in trade slot 0")
    bed.wait(lambda: not near(bed.x.grab().pixel(PARTNER_SLOT[0] + 2, PARTNER_SLOT[1] + 2), inventory.EMPTY_SLOT, 12),
             "the partner's hat in his first trade slot")
    bed.step("shield-offered")


def offer_money(bed, zone="zone#1"):
    """A click in the own silver box and "5" typed into it: 0.7 s after the last change the trade
    sends 19/21 with 5 silver (5000 copper, eight bytes); the zone checks it against the 50 silver the
    character entered with."""
    pattern = zone + r" <- 19/21 trade money 5000$"
    bed.click(*MY_SILVER_BOX)
    bed.type_text("5")
    bed.wait_server(pattern, "19/21 with 5 silver")
    time.sleep(1.0)
    sent = bed.server_count(zone + r" <- 19/21 ")
    if sent != 1:
        raise BedFailure("%d money requests (19/21), not one for one change" % sent)
    bed.step("money-offered")


def lock_and_confirm(bed, zone="zone#1"):
    """The Lock button sends 19/25 (both sides locked by the zone); the OK button, enabled once both
    are locked, sends 19/31: the partner confirms, the trade is done and bag cell 4 is given away; the
    trade window closes."""
    bed.click(*LOCK_POINT)
    bed.wait_server(zone + r" <- 19/25 trade lock$", "the lock request")
    bed.wait_server(zone + r" -> 19/28 (Brenna|Corwin) locked", "the partner's lock")
    bed.wait(lambda: _caption_pixels(bed.x.grab(OTHER_LOCK_RECT), OTHER_LOCK_RECT, _gold_ink) >= 25,
             "the partner's lock mark reading LOCKED")
    bed.step("trade-locked")
    for attempt in range(5):
        time.sleep(0.3)
        bed.click(*OK_POINT)
        try:
            bed.wait(lambda: bed.server_count(zone + r" <- 19/31 trade confirm$") > 0, "the confirmation", timeout=3.0)
            break
        except BedFailure:
            bed.note("no confirmation after OK click %d; tried again" % (attempt + 1))
    bed.wait_server(zone + r" <- 19/31 trade confirm$", "the confirmation request")
    bed.wait_server(zone + r" -> 19/35 trade done", "the zone's end of the trade")
    bed.wait_server(zone + r" -> 12/1 bag cell 4 given to (Brenna|Corwin)", "the shield's cell given away")
    bed.wait(lambda: not _trade_shown(bed.x.grab()), "the trade window closed at the trade's end")
    bed.step("trade-done")


def shield_gone(bed):
    """The inventory opened by its key shows bag cell 4 empty, the Red Tonic still in cell 3."""
    inventory.open_inventory_unless_shown(bed)
    bed.x.move(inventory.INV_LEFT - 120, inventory.INV_TOP + 300)
    bed.wait_pixels([inventory.cell_icon(inventory.SHIELD_CELL, inventory.EMPTY_SLOT),
                     inventory.cell_icon(inventory.TONIC_CELL, inventory.TONIC_ICON)],
                    "bag cell 4 empty after the trade")
    hat = inventory.cell_icon(HAT_CELL, (0, 0, 0))[0]
    bed.wait(lambda: not near(bed.x.grab().pixel(*hat), inventory.EMPTY_SLOT, 12),
             "the partner's hat in bag cell 9 after the trade")
    bed.step("shield-gone")
