"""Steps of the academy's item compensation, after the academy's ranking: a chat line "academy
master" makes the sample zone name the player the academy's master (38/91), as the world announces
after an appointment; the camera turned to the guild NPC and a click on him (8/10, answered 15/12;
guild_npc_road.py) open the guild NPC menu. Its academy button closes it (its close sends the end
of the NPC service, 8/11, once) and opens the academy menu in its place (seven buttons: its "Back"
under the six); the menu's item compensation button asks the world
for the table (38/53, answered with 38/54: a "Red Tonic" for level 20), the window opens with the
tonic's icon in the level 20 slot and asks the zone for the academy storage (38/109, answered with
38/110 holding tonics, so the slot stays lit). The tonic's count box, clicked, takes the 4 typed
over its 5; the send button sends the table (38/61 {1, level 20, the tonic, counted 4} on the zone session, answered 38/62 with the stored box). Its give button asks in a two-button box whose first
button sends 38/69 (no body) to the world; the answer 38/70 (6552) empties the slots.

Then the academy storage: the item compensation window's close button and the academy menu's "Back"
bring the guild NPC menu back in its place; its academy storage button asks the zone for the
storage (38/109, answered 38/110) and the storage window opens with its yellow title. The player,
the sample guild's master in a guild that is on, pays in (the Pay button, the money dialog, 300
typed: 12/49, answered 12/50 and the academy's money notice 38/115) and draws out (Draw, 200:
12/47, answered 12/48 and 38/115); the storage's close button closes it.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the guild NPC menu and
the academy menu (200 x 240) centred, buttons 160 x 24 at x 20 from y 30 every 30; the item
compensation window (544 x 496) at 0.3 x 0.5, its level cells 88 x 42 in six columns from (8, 84)
(the slot 34 x 34 at the cell's corner), its give button (100 x 18) at (112, 470); message boxes
300 x 140 centred with the first of two buttons at (60, 100, 72 x 24).
"""
import guild_npc_road as guild_npc
import world_road as world
import time

from marova_bed import BedFailure, near

WORLD = "world#1"
SCREEN_W, SCREEN_H = 1024, 768


def _placed(width, height, fx, fy):
    """The corner of a window whose centre goes to the fractions of the screen."""
    return int(fx * (SCREEN_W - 1) - width / 2), int(fy * (SCREEN_H - 1) - height / 2)


MENU = _placed(200, 240, 0.5, 0.5)


def _menu_button(n):
    return (MENU[0] + 100, MENU[1] + 30 + 30 * (n - 1) + 12)


NPC_ACADEMY_BUTTON = _menu_button(6)
ACADEMY_ITEM_BUTTON = _menu_button(5)
BACK_LABEL = (MENU[0] + 20, MENU[1] + 30 + 30 * 6, 160, 24)
GIFT = _placed(544, 496, 0.3, 0.5)
GIFT_CLOSE = (GIFT[0] + 534, GIFT[1] + 10)
NPC_STORAGE_BUTTON = _menu_button(5)
ACADEMY_BACK_BUTTON = _menu_button(7)
# The academy storage (the NPC storage's scene, 240 x 330) in the screen's middle: its title, its
# Pay and Draw buttons and its close button; the money dialog (260 x 142) centred with its OK.
STORE = _placed(240, 330, 0.5, 0.5)
STORE_TITLE = (STORE[0] + 20, STORE[1] + 2, 180, 16)
STORE_PAY = (STORE[0] + 65, STORE[1] + 307)
STORE_DRAW = (STORE[0] + 175, STORE[1] + 307)
STORE_CLOSE = (STORE[0] + 230, STORE[1] + 10)
MONEY_X, MONEY_Y = (SCREEN_W - 260) // 2, (SCREEN_H - 142) // 2
MONEY_OK = (MONEY_X + 75, MONEY_Y + 119)
# The sample skin's rims: light gold on the left (two pixels in), dark gold on the right.
LEFT_RIM, RIGHT_RIM = (214, 186, 112), (120, 96, 48)


def _slot(index):
    """The slot of a level (index = level - 10) inside its frame, x, y, w, h."""
    return (GIFT[0] + 8 + (index % 6) * 88 + 2, GIFT[1] + 84 + (index // 6) * 42 + 2, 30, 30)


TONIC_SLOT = _slot(10)
# The middle of the level 20 slot's count box (right of the slot, in the cell's lower half).
TONIC_COUNT = (GIFT[0] + 8 + 4 * 88 + 60, GIFT[1] + 84 + 1 * 42 + 28)
EMPTY_SLOT = _slot(11)
GIFT_TITLE = (GIFT[0] + 20, GIFT[1] + 2, 504, 16)
SEND_BUTTON = (GIFT[0] + 58, GIFT[1] + 479)
GIVE_BUTTON = (GIFT[0] + 162, GIFT[1] + 479)
BOX_FIRST_BUTTON = world.QUESTION_FIRST_BUTTON
BOX_ONLY_BUTTON = ((SCREEN_W - 300) // 2 + 150, (SCREEN_H - 140) // 2 + 112)


def _yellow(p):
    return p[0] > 200 and p[1] > 200 and p[2] < 60


def _bright(p):
    return p[0] > 180 and p[1] > 180 and p[2] > 180


def _count(shot, rect, test):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if test(shot.pixel(x, y)))


def _slot_differs(bed):
    """Pixels of the level 20 slot that differ from the empty level 21 slot beside it (the same
    frame): an icon in it."""
    shot = bed.x.grab((TONIC_SLOT[0], TONIC_SLOT[1], EMPTY_SLOT[0] + EMPTY_SLOT[2] - TONIC_SLOT[0], TONIC_SLOT[3]))
    dx = EMPTY_SLOT[0] - TONIC_SLOT[0]
    return sum(1 for y in range(TONIC_SLOT[1], TONIC_SLOT[1] + TONIC_SLOT[3])
               for x in range(TONIC_SLOT[0], TONIC_SLOT[0] + TONIC_SLOT[2])
               if shot.pixel(x, y) != shot.pixel(x + dx, y))


def academy_compensation_steps(bed, zone="zone#1"):
    """The guild NPC menu, the academy menu, the item compensation window and the gift (see the
    module's text)."""
    world.chat_line(bed, "academy master", zone + r" <- 8/1 chat academy master$", "the chat line that names the master")
    bed.wait_server(zone + r" -> 38/91 the new academy master$", "the new academy master (38/91)")
    guild_npc.turn_to_guild_npc(bed)
    guild_npc.talk_to_guild_npc(bed, zone, step="academy-guild-npc-menu")

    ends = bed.server_count(zone + r" <- 8/11 ")
    bed.click(*NPC_ACADEMY_BUTTON)
    bed.wait_server(zone + r" <- 8/11 end of the NPC service: the guild NPC$", "the guild NPC menu's close (8/11)")
    bed.wait(lambda: _count(bed.x.grab(BACK_LABEL), BACK_LABEL, _bright) >= 10,
             "the academy menu with its seventh button in the NPC menu's place")
    bed.settle(0.3)
    if bed.server_count(zone + r" <- 8/11 ") != ends + 1:
        raise BedFailure("%d ends of the NPC service as the academy menu took the guild NPC menu's place, not one"
                         % (bed.server_count(zone + r" <- 8/11 ") - ends))
    bed.step("academy-menu")

    bed.click(*ACADEMY_ITEM_BUTTON)
    bed.wait_server(WORLD + r" <- 38/53 academy item table asked$", "the item table request (38/53)")
    bed.wait_server(WORLD + r" -> 38/54 academy item table \(1\)$", "the item table (38/54)")
    bed.wait_server(zone + r" <- 38/109 academy storage asked$", "the window's storage request (38/109)")
    bed.wait_server(zone + r" -> 38/110 academy storage \(1\)$", "the academy storage (38/110)")
    bed.wait(lambda: _count(bed.x.grab(GIFT_TITLE), GIFT_TITLE, _yellow) >= 20, "the item compensation window's title")
    bed.wait(lambda: _slot_differs(bed) >= 40, "the tonic's icon in the level 20 slot")
    bed.step("academy-item-compensation")

    # The master changes the tonic's count: a click on its count box gives it the keyboard, the 5
    # of the table is erased and 4 typed.
    bed.click(*TONIC_COUNT)
    bed.press("End")
    bed.press("BackSpace")
    bed.type_text("4")
    # The master sends the table: the tonic counted 4 for level 20 (38/61 on the zone session, the
    # game's current one); the answer 38/62 (6408) shows the stored box, whose button closes it.
    box = world.QUESTION_BOX
    before = bed.x.grab(box)
    bed.click(*SEND_BUTTON)
    bed.wait_server(zone + r" <- 38/61 academy item table of 1 20:1003x4$", "the table sent (38/61, one 16-byte entry)")
    bed.wait_server(zone + r" -> 38/62 academy item table stored$", "the table stored (38/62)")
    bed.x.move(900, 700)
    bed.wait(lambda: world.changed_points(before, bed.x.grab(box), box) >= 200, "the stored box")
    bed.step("academy-table-sent")
    bed.click(*BOX_ONLY_BUTTON)
    bed.x.move(900, 700)
    bed.wait(lambda: world.changed_points(before, bed.x.grab(box), box) < 40, "the stored box closed")

    before = bed.x.grab(box)
    bed.click(*GIVE_BUTTON)
    bed.wait(lambda: world.changed_points(before, bed.x.grab(box), box) >= 200, "the give question's box")
    bed.step("academy-give-asked")
    bed.click(*BOX_FIRST_BUTTON)
    bed.wait_server(WORLD + r" <- 38/69 academy item compensation given$", "the gift (38/69, no body)")
    bed.wait_server(WORLD + r" -> 38/70 academy item compensation done$", "the gift's answer (38/70)")
    bed.wait(lambda: _slot_differs(bed) < 5, "the slots emptied after the gift")
    bed.step("academy-item-given")


def _money_dialog_shown(shot):
    y = MONEY_Y + 80
    return near(shot.pixel(MONEY_X + 2, y), LEFT_RIM, 10) and any(
        near(shot.pixel(MONEY_X + 260 - d, y), RIGHT_RIM, 10) for d in (3, 4))


def _storage_title_shown(bed):
    """The storage's yellow title over its dark body (its left margin beside the cells): yellow
    alone may be the selection ring of the NPC standing behind the title's place."""
    shot = bed.x.grab()
    x0, y0 = STORE[0] + 4, STORE[1] + 60
    points = [shot.pixel(x, y) for y in range(y0, y0 + 200, 4) for x in range(x0, x0 + 10, 2)]
    dark = sum(1 for p in points if max(p) < 70 and p[2] > p[0])
    return _count(shot, STORE_TITLE, _yellow) >= 20 and dark * 10 >= len(points) * 8


def _money_through_dialog(bed, button, amount, request, answer, zone):
    """A storage button that asks an amount: the money dialog, the amount typed, its OK, the
    request and the zone's answers."""
    bed.click(*button)
    bed.x.move(900, 700)
    bed.wait(lambda: _money_dialog_shown(bed.x.grab()), "the money dialog of the academy storage")
    bed.type_text(str(amount))
    time.sleep(0.3)
    bed.click(*MONEY_OK)
    bed.wait_server(zone + r" <- %s %d$" % (request, amount), "the storage's money request")
    bed.wait_server(zone + r" -> %s$" % answer, "the zone's answer")
    bed.wait_server(zone + r" -> 38/115 academy money notice$", "the academy's money notice (38/115)")
    bed.x.move(900, 700)
    bed.wait(lambda: not _money_dialog_shown(bed.x.grab()), "the money dialog closed by its OK")
    # The notice's new total reaches the storage's money in the frames after it.
    bed.settle(0.3, frames=3)


def academy_storage_steps(bed, zone="zone#1"):
    """The academy storage by the guild NPC menu, its money paid in and drawn out (see the
    module's text)."""
    bed.click(*GIFT_CLOSE)
    bed.x.move(900, 700)
    bed.wait(lambda: _count(bed.x.grab(GIFT_TITLE), GIFT_TITLE, _yellow) < 20, "the item compensation window closed")
    bed.click(*ACADEMY_BACK_BUTTON)
    bed.x.move(900, 700)
    bed.wait(lambda: _count(bed.x.grab(BACK_LABEL), BACK_LABEL, _bright) < 10,
             "the guild NPC menu (six buttons) back in the academy menu's place")
    bed.wait(lambda: guild_npc.menu_title_shown(bed), "the guild NPC menu's yellow title")
    if _storage_title_shown(bed):
        raise BedFailure("a yellow title where the academy storage's goes before it was asked for")
    asked = bed.server_count(zone + r" <- 38/109 academy storage asked$")
    bed.click(*NPC_STORAGE_BUTTON)
    bed.wait(lambda: bed.server_count(zone + r" <- 38/109 academy storage asked$") > asked,
             "the academy storage asked (38/109)")
    bed.wait_server(zone + r" -> 38/110 academy storage \(1\)$", "the academy storage (38/110)")
    bed.x.move(900, 700)
    bed.wait(lambda: _storage_title_shown(bed), "the academy storage's yellow title")
    bed.step("academy-storage")

    # The guild is on: money goes in. The player is its master: money comes out.
    _money_through_dialog(bed, STORE_PAY, 300, "12/49 academy money paid in", "12/50 academy money paid in", zone)
    bed.step("academy-storage-paid-in")
    _money_through_dialog(bed, STORE_DRAW, 200, "12/47 academy money drawn", "12/48 academy money drawn", zone)
    bed.step("academy-storage-drawn")

    bed.click(*STORE_CLOSE)
    bed.x.move(900, 700)
    bed.wait(lambda: not _storage_title_shown(bed), "the academy storage closed")
