"""Steps of the road "private_store" after the game's entry: the own character says "stores" and the
sample zone's two players open their stores (26/3 each); a walk towards one of them brings it
within the visiting reach of 150 and a click on its figure asks for its goods (26/7, answered
26/8): the store window opens in the screen's middle with the inventory beside it; a right click
on the Party Hat's slot buys it (26/13 with count 1; the zone takes 2500 copper, 4/51, puts the hat
in bag cell 9, 12/1, and says the purchase is done, 26/14, after which the game refreshes the
store, 26/10): the hat shows in its bag cell, the purse shown in the inventory changes and the
store slot is empty. Then the own store: B asks which store (the question box), its sell answer
opens the store window at the screen's left, the Round Shield lifted from its bag cell and dropped
on the first store slot asks its price (the money dialog: 900 copper typed), a title typed into the
name box and the window's Open button open it (26/1 with the title and the shield's cell, slot and
price, then the stop 8/18; the zone answers 26/2): the button's caption turns to "Close"; the
window's close button closes the store (26/4, answered 26/5).

Screen places follow the sample data set on the bed's 1024 x 768 screen: the store window
(client/windows/sample/SampleTradeScenes.cpp, 220 x 330) centred when a store is visited and at
x 30 for the own store, its slots from (25, 51) inside it 34 pixels apart, its name box at
(72, 24)-(212, 44), its Open button at (20, 296)-(100, 318), its close button at (202, 2)-(218, 18);
the question box (SampleFrontEndFiles.cpp, 300 x 140, centred) with its sell answer at
(114, 100, 72 x 24); the money dialog (SampleMoneyStorageScenes.cpp, 260 x 142, centred) with its OK
at (30, 108)-(120, 130); the inventory where the game places it (inventory_road.py).
"""
import time

from marova_bed import BedFailure, near
import inventory_road as inventory
import world_road as world

STORE_W, STORE_H = 220, 330
# The visited store's window, centred; the own store's at the left.
VISIT_LEFT, STORE_TOP = (1024 - STORE_W) // 2, (768 - STORE_H) // 2
OWN_LEFT = 30
# The sample skin's rims: light gold on the left (two pixels in), dark gold on the right.
LEFT_RIM, RIGHT_RIM = (214, 186, 112), (120, 96, 48)
# The question box of the store kinds and its sell answer.
BOX_X, BOX_Y = (1024 - 300) // 2, (768 - 140) // 2
SELL_ANSWER = (BOX_X + 114 + 36, BOX_Y + 100 + 12)
# The money dialog and its OK button.
MONEY_X, MONEY_Y = (1024 - 260) // 2, (768 - 142) // 2
MONEY_OK = (MONEY_X + 75, MONEY_Y + 119)
# The bag cell the bought hat goes to (the zone's first free cell from 9 on).
HAT_CELL = 9
# The inventory's money rows.
INV_MONEY_RECT = (inventory.INV_LEFT + 8, inventory.INV_TOP + 384, 216, 48)
SELL_PRICE = 900
STORE_TITLE = "Fine goods"


def slot_corner(left, index):
    """The top left of the store slot's button (the slot node plus one)."""
    return left + 25 + 34 * (index % 5), STORE_TOP + 51 + 34 * (index // 5)


def slot_centre(left, index):
    x, y = slot_corner(left, index)
    return x + 16, y + 16


def _store_shown(shot, left):
    """The window's rims down its side: the sample skin's light gold left, dark gold right."""
    ys = range(STORE_TOP + 60, STORE_TOP + 300, 40)
    return all(near(shot.pixel(left + 2, y), LEFT_RIM, 10) for y in ys) and all(
        any(near(shot.pixel(left + STORE_W - d, y), RIGHT_RIM, 10) for d in (3, 4)) for y in ys)


def _slot_empty(shot, left, index):
    x, y = slot_corner(left, index)
    return near(shot.pixel(x + 2, y + 2), inventory.EMPTY_SLOT, 12)


def _changed(before, after, rect, least=6):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2)
               if not near(before.pixel(x, y), after.pixel(x, y), 12)) >= least


def stores_opened(bed, zone="zone#1"):
    """The own character says "stores": the zone hears the line and Brenna and Corwin open their
    stores, each told by 26/3."""
    world.chat_line(bed, "stores", zone + r" <- 8/1 chat stores$", "the say line stores")
    bed.wait_server(zone + r" -> 26/3 Brenna opens a store", "Brenna's store told (26/3)")
    bed.wait_server(zone + r" -> 26/3 Corwin opens a store", "Corwin's store told (26/3)")
    bed.step("stores-opened")


def _player_figures(bed):
    shot = bed.x.grab()
    return [f for f in world._player_figures(shot)
            if abs(f[1][0] - 512) > 40 and f[1][1] < 480]


def walk_near_a_store(bed, zone="zone#1"):
    """A click on the ground half way to a player's figure walks the own character there (8/23 or
    8/25); the leg ends within 150 units of one of the players (both stand 150 from the start)."""
    feet = []

    def player_seen():
        # The player's feet some 30 pixels or more below its tunic's middle; where a house hides
        # the player, its store sign shows where it stands, some 120 pixels over its feet.
        feet.extend((x, y + 30) for _, (x, y) in _player_figures(bed))
        feet.extend((x, y + 120) for _, (x, y) in _store_signs(bed.x.grab()))
        return bool(feet)

    bed.wait(player_seen, "a sample player or its store sign drawn in the world")
    fx, fy = feet[0]
    legs_before = world._legs(bed, zone)
    # The own figure's feet stand near (514, 395).
    target = ((514 + fx) // 2, (395 + fy) // 2)
    bed.click(*target)
    bed.wait(lambda: len(world._legs(bed, zone)) > len(legs_before), "the walk towards the player")
    leg = world._legs(bed, zone)[-1]
    start = legs_before[0][:2] if legs_before else leg[:2]
    # The players stand 150 east and west of the own character's start.
    nearest = min(((leg[2] - start[0] - dx) ** 2 + (leg[3] - start[1]) ** 2) ** 0.5 for dx in (150, -150))
    if nearest >= 140:
        raise BedFailure("the walk ends %.0f units from the nearest player, not within the visiting reach" % nearest)
    # The walk is short; the figure stands still once it has arrived.
    time.sleep(2.0)
    bed.step("walked-near-a-store")


# A store sign over a player keeping a store open (the overhead texts' framed family): its light
# blue letters under a white frame; its body is see-through, so its colour is the world's behind.
SIGN_TEXT, SIGN_FRAME = (145, 186, 240), (255, 255, 255)


def _store_signs(shot, rect=(0, 0, 1024, 560)):
    """The store signs on the screen as (letter points, middle), most letters first: the letters'
    blue (every second pixel) gathered in 10-pixel cells that touch, at least a name's width and
    at most two lines high, with the white frame's top edge over the first line (a speech
    balloon's letters are white, the sky's blue has no frame)."""
    x0, y0, w, h = rect
    cells = {}
    for y in range(y0, y0 + h, 2):
        for x in range(x0, x0 + w, 2):
            if near(shot.pixel(x, y), SIGN_TEXT, 10):
                cells.setdefault((x // 10, y // 10), []).append((x, y))
    signs = []
    for group in world.point_groups(cells.keys(), 1):
        points = [p for cell in group for p in cells[cell]]
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        left, top, right, bottom = min(xs), min(ys), max(xs), max(ys)
        if len(points) < 20 or right - left < 30 or bottom - top > 60:
            continue
        framed = any(all(near(shot.pixel(x, y), SIGN_FRAME, 4) for x in range(left, right, 3))
                     for y in range(max(y0, top - 14), top - 1))
        if framed:
            signs.append((len(points), ((left + right) // 2, (top + bottom) // 2)))
    return sorted(signs, reverse=True)


def visit_store(bed, zone="zone#1"):
    """A left click on a player's store sign (the owner may stand behind a house) or, where no sign
    shows, on its figure targets it (9/1) and, the player being near, asks for its store (26/7):
    the zone lists the two goods (26/8); the window opens in the screen's middle with the owner's
    green title, the tonics and the hat in the first two slots, and the inventory beside it."""
    visit = zone + r" <- 26/7 browse the store of (Brenna|Corwin)$"
    for attempt in range(6):
        shot = bed.x.grab()
        places = [(x, y) for _, (x, y) in _store_signs(shot)]
        places += [(x, y + 20) for _, (x, y) in _player_figures(bed)[:4]]
        for x, y in places[:4]:
            bed.click(x, y)
            try:
                bed.wait(lambda: bed.server_count(visit) > 0, "the visit of the store", timeout=4.0)
                break
            except BedFailure:
                continue
        if bed.server_count(visit) > 0:
            break
        bed.note("no store visit after clicks on %s (try %d)" % (places[:4], attempt + 1))
        time.sleep(1.0)
    bed.wait_server(visit, "the store visit (26/7)")
    bed.wait_server(zone + r" -> 26/8 (Brenna|Corwin)'s store, 2 items", "the store's goods (26/8)")
    bed.wait(lambda: _store_shown(bed.x.grab(), VISIT_LEFT), "the store window in the screen's middle")
    bed.wait(lambda: inventory._inventory_shown(bed.x.grab()), "the inventory opened with the store")
    bed.x.move(VISIT_LEFT + 100, STORE_TOP + 240)
    bed.wait(lambda: not _slot_empty(bed.x.grab(), VISIT_LEFT, 0) and not _slot_empty(bed.x.grab(), VISIT_LEFT, 1)
             and _slot_empty(bed.x.grab(), VISIT_LEFT, 2), "the tonics and the hat in the first two store slots")
    bed.step("store-visited")


def buy_hat(bed, zone="zone#1"):
    """A right click on the hat's slot buys one (26/13): the zone takes 2500 of the 50000 copper
    carried (4/51), puts the hat in bag cell 9 (12/1) and says the purchase is done (26/14); the
    game asks for the store again (26/10). The hat shows in bag cell 9, the purse in the inventory
    changes, and the store slot is empty."""
    money_before = bed.x.grab()
    buy = zone + r" <- 26/13 buy 1 from (Brenna|Corwin)'s store slot 1: 2500 copper, bag cell 9$"
    for attempt in range(3):
        bed.click(*slot_centre(VISIT_LEFT, 1), button=3)
        try:
            bed.wait(lambda: bed.server_count(zone + r" <- 26/13 ") > 0, "the purchase", timeout=5.0)
            break
        except BedFailure:
            bed.note("no purchase after right click %d on the hat's slot" % (attempt + 1))
    bed.wait_server(buy, "the purchase of the hat (26/13 with count 1)")
    bed.wait_server(zone + r" -> 4/51 47500 copper left", "the money left (4/51)")
    bed.wait_server(zone + r" -> 12/1 bought item in bag cell 9", "the hat into bag cell 9 (12/1)")
    bed.wait_server(zone + r" -> 26/14 purchase done", "the purchase done (26/14)")
    bed.wait_server(zone + r" <- 26/10 refresh the store of (Brenna|Corwin)$", "the refresh after the purchase (26/10)")
    purchases = bed.server_count(zone + r" <- 26/13 ")
    if purchases != 1:
        raise BedFailure("%d purchases (26/13) for one right click, not one" % purchases)
    bed.x.move(VISIT_LEFT + 100, STORE_TOP + 240)
    hat = inventory.cell_icon(HAT_CELL, (0, 0, 0))[0]
    bed.wait(lambda: not near(bed.x.grab().pixel(*hat), inventory.EMPTY_SLOT, 12),
             "the hat in bag cell 9")
    bed.wait(lambda: _changed(money_before, bed.x.grab(), INV_MONEY_RECT), "the purse in the inventory changed")
    bed.wait(lambda: _slot_empty(bed.x.grab(), VISIT_LEFT, 1), "the hat's store slot emptied by the refresh")
    bed.step("hat-bought")


def close_visited_store(bed):
    """The visited store's close button closes its window (no request: it was not the own)."""
    bed.click(VISIT_LEFT + 210, STORE_TOP + 10)
    bed.wait(lambda: not _store_shown(bed.x.grab(), VISIT_LEFT), "the visited store's window closed")
    bed.step("visited-store-closed")


def open_own_store(bed, zone="zone#1"):
    """B asks which store to open; the sell answer opens the store window at the left. The Round
    Shield lifted from bag cell 4 and dropped on the first slot asks its price: 900 copper typed in
    the money dialog and its OK. The title typed into the name box and the Open button send 26/1
    with the title, one entry (cell 4, slot 0, 900 copper) and the stop 8/18; the zone opens the
    store (26/2) and the button's caption changes."""
    bed.press("b")
    bed.wait(lambda: _box_shown(bed.x.grab()), "the question which store to open")
    bed.step("store-question")
    bed.click(*SELL_ANSWER)
    bed.wait(lambda: _store_shown(bed.x.grab(), OWN_LEFT), "the own store's window at the left")
    bed.step("own-store-window")
    slot = slot_centre(OWN_LEFT, 0)
    for attempt in range(3):
        bed.click(*inventory.cell_centre(inventory.SHIELD_CELL))
        time.sleep(0.3)
        bed.x.move(*slot)
        time.sleep(0.1)
        bed.click(*slot)
        try:
            bed.wait(lambda: _money_dialog_shown(bed.x.grab()), "the price asked", timeout=6.0)
            break
        except BedFailure:
            bed.note("no price asked after lift and drop try %d" % (attempt + 1))
    bed.wait(lambda: _money_dialog_shown(bed.x.grab()), "the money dialog asking the shield's price")
    bed.step("price-asked")
    bed.type_text(str(SELL_PRICE))
    time.sleep(0.3)
    bed.click(*MONEY_OK)
    bed.wait(lambda: not _money_dialog_shown(bed.x.grab()), "the money dialog closed by its OK")
    bed.x.move(OWN_LEFT + 100, STORE_TOP + 240)
    bed.wait(lambda: not _slot_empty(bed.x.grab(), OWN_LEFT, 0), "an item in the first store slot")
    # The slot shows the shield's own picture (its amber tile), not another item's.
    corner = slot_corner(OWN_LEFT, 0)
    bed.wait_pixels([((corner[0] + 2, corner[1] + 2), inventory.SHIELD_ICON)], "the Round Shield's icon in store slot 0")
    bed.click(OWN_LEFT + 142, STORE_TOP + 34)
    time.sleep(0.3)
    bed.type_text(STORE_TITLE)
    time.sleep(0.3)
    before = bed.x.grab()
    opened = zone + (r' <- 26/1 open own sell store "%s" with 1 entries; cell 4 in slot 0 at %d$'
                     % (STORE_TITLE, SELL_PRICE))
    for attempt in range(3):
        bed.click(OWN_LEFT + 60, STORE_TOP + 307)
        try:
            bed.wait(lambda: bed.server_count(zone + r" <- 26/1 ") > 0, "the opening of the own store", timeout=5.0)
            break
        except BedFailure:
            bed.note("no opening after click %d on the Open button" % (attempt + 1))
    bed.wait_server(opened, "the own store's opening (26/1) with its title, cell, slot and price")
    bed.wait_server(zone + r" <- 8/18 ", "the stop sent with the opening (8/18)")
    bed.wait_server(zone + r" -> 26/2 own store opened", "the zone's answer (26/2)")
    bed.wait(lambda: _changed(before, bed.x.grab(), (OWN_LEFT + 20, STORE_TOP + 296, 80, 22), least=4),
             "the Open button's caption changed")
    bed.step("own-store-open")


def _box_shown(shot):
    """The question box's panel between its text and its buttons."""
    points = [(BOX_X + x, BOX_Y + 90) for x in range(100, 200, 10)]
    return sum(1 for p in points if near(shot.pixel(*p), world.BOX_COLOUR, 12)) >= len(points) * 2 // 3


def _money_dialog_shown(shot):
    y = MONEY_Y + 80
    return near(shot.pixel(MONEY_X + 2, y), LEFT_RIM, 10) and any(
        near(shot.pixel(MONEY_X + 260 - d, y), RIGHT_RIM, 10) for d in (3, 4))


def close_own_store(bed, zone="zone#1"):
    """The window's close button, while the store runs, sends 26/4 (the character leaves its
    vending state); the zone closes the store (26/5) and the window is gone."""
    bed.click(OWN_LEFT + 210, STORE_TOP + 10)
    bed.wait_server(zone + r" <- 26/4 close own store", "the close of the own store (26/4)")
    bed.wait_server(zone + r" -> 26/5 own store closed", "the zone's answer (26/5)")
    bed.wait(lambda: not _store_shown(bed.x.grab(), OWN_LEFT), "the own store's window closed")
    bed.step("own-store-closed")
