"""Steps of the sample guild's academy, after the guild's tournament match (whose full status
window is minimised first, out of the page's way): F opens the friend list
and a click on its academy tab shows the academy page, which asks the world manager for the academy
(38/7, answered with 4/151) and its members (38/13, answered with 38/14): the connected member's row
shows in yellow. The page's close button closes it. A chat line "academies" makes the sample zone
send the academy list as the guild NPC's academy page would bring it (38/12): the selection window
shows the sample academy's row in its blue; its ranking button asks the world (38/77 {0}) and the
ranking window opens with its three rows in their green (38/78).

The graduation (graduation_steps): the Old Sage's menu offers "Graduation" (the script's
"HolyReward_Req"): its click asks the zone for the reward (37/60 with its reserved byte 0) and ends
the talk (8/11); the zone answers the amount (37/61 {7264, 1 gold 250 silver 75 copper}) and the
reward claim dialog opens in the screen's middle with the amount in its coin places; its claim
button sends the claim (37/64 {0}), closes the dialog, and the zone's news (37/69) prints the
graduation's gift.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the friend list (300 x
400) at 0.4 x 0.5 with its academy tab at (248, 378, 44 x 16) inside; the academy page (380 x 400)
takes the friend list's corner, its member rows from y 60 (14 high) over x 8-352 and its close
button at (362, 2, 16 x 16); the selection window (380 x 300) at 0.2 x 0.5 with its rows from y 50
and its ranking button at (216, 270, 100 x 18); the ranking window (320 x 300) at 0.2 x 0.5 with
its rows from y 80 over x 8-292.
"""
import time

from marova_bed import BedFailure, colour_clusters, near
import guild_npc_road as guild_npc
import inventory_road as inventory
import npc_road as npc
import world_road as world

WORLD = "world#1"
SCREEN_W, SCREEN_H = 1024, 768


def _placed(width, height, fx, fy):
    """The corner of a window whose centre goes to the fractions of the screen."""
    return int(fx * (SCREEN_W - 1) - width / 2), int(fy * (SCREEN_H - 1) - height / 2)


FRIENDS = _placed(300, 400, 0.4, 0.5)
ACADEMY_TAB = (FRIENDS[0] + 270, FRIENDS[1] + 386)
PAGE = FRIENDS
PAGE_CLOSE = (PAGE[0] + 364, PAGE[1] + 10)   # inside the button whichever way the corner rounds
MEMBER_ROW = (PAGE[0] + 8, PAGE[1] + 60, 344, 14)
SELECT = _placed(380, 300, 0.2, 0.5)
SELECT_ROW = (SELECT[0] + 8, SELECT[1] + 50, 344, 14)
SELECT_RANKING = (SELECT[0] + 266, SELECT[1] + 279)
RANKING = _placed(320, 300, 0.2, 0.5)
RANKING_ROWS = (RANKING[0] + 8, RANKING[1] + 80, 284, 42)
# The reward claim dialog (260 x 150) in the screen's middle: its four coin places (_coin_box) and
# its claim button (90 x 22) at (30, 116).
REWARD = ((SCREEN_W - 260) // 2, (SCREEN_H - 150) // 2)
REWARD_CLAIM = (REWARD[0] + 75, REWARD[1] + 127)
# The sample skin's rims: light gold on the left (two pixels in), dark gold on the right.
LEFT_RIM, RIGHT_RIM = (214, 186, 112), (120, 96, 48)
GRADUATION_REWARD = 1250075
# Where the windows the academy's steps leave open stand (the world's middle and right), with the
# ranking window's OK, the beginner tips' Close (at the lower right of that window, which stands
# behind the guild NPC menu), the inventory's close button and the message box's only button
# (300 x 140 centred).
CLEAR_RECT = (40, 160, 840, 440)
BOX_OK = ((SCREEN_W - 300) // 2 + 150, (SCREEN_H - 140) // 2 + 112)
RANKING_OK = (RANKING[0] + 240, RANKING[1] + 278)
TIPS_CLOSE = (624, 493)
INVENTORY_CLOSE = (inventory.INV_LEFT + 220, inventory.INV_TOP + 9)
# The tournament's full status window (470 x 300, centred) that the match left open, and its
# minimise button at (450, 2, 16 x 16): it would stand over the page.
STATUS_MINIMISE = ((SCREEN_W - 470) // 2 + 458, (SCREEN_H - 300) // 2 + 10)


def _count(shot, rect, test, step=1):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h, step) for x in range(x0, x0 + w, step) if test(shot.pixel(x, y)))


def _yellow(p):
    return p[0] > 200 and p[1] > 200 and p[2] < 60


# The selection rows' (200, 200, 255) and the ranking rows' (200, 255, 200) letters.
def _blue(p):
    return p[2] > 220 and 150 < p[0] < 230 and 150 < p[1] < 230


def _green(p):
    return p[1] > 220 and 150 < p[0] < 230 and 150 < p[2] < 230


def _members_shown(bed):
    return _count(bed.x.grab(MEMBER_ROW), MEMBER_ROW, _yellow) >= 10


def academy_steps(bed, zone="zone#1", after_match=True):
    """The academy page with its members, then the academy list and its ranking (see the module's
    text). After the guild's match its full status window is minimised first."""
    if after_match:
        bed.click(*STATUS_MINIMISE)
        bed.wait(lambda: not _members_shown(bed), "the tournament status minimised off the page's place")
    bed.x.move(900, 700)
    bed.press("f")
    bed.settle(0.5)
    bed.step("academy-friend-list")
    bed.click(*ACADEMY_TAB)
    bed.wait_server(WORLD + r" <- 38/7 academy data asked$", "the academy data request (38/7)")
    bed.wait_server(WORLD + r" -> 4/151 the sample academy$", "the academy (4/151)")
    bed.wait_server(WORLD + r" <- 38/13 academy members asked$", "the member list request (38/13)")
    bed.wait_server(WORLD + r" -> 38/14 academy members \(2\)$", "the member page (38/14)")
    bed.wait(lambda: _members_shown(bed), "the connected member's row in yellow")
    bed.step("academy-page")
    bed.click(*PAGE_CLOSE)
    bed.wait(lambda: not _members_shown(bed), "the academy page closed by its close button")

    world.chat_line(bed, "academies", zone + r" <- 8/1 chat academies$", "the chat line that brings the list")
    bed.wait_server(zone + r" -> 38/12 academy list \(1\)$", "the academy list (38/12)")
    bed.wait(lambda: _count(bed.x.grab(SELECT_ROW), SELECT_ROW, _blue) >= 10, "the sample academy's row in blue")
    bed.step("academy-selection")
    bed.click(*SELECT_RANKING)
    bed.wait_server(WORLD + r" <- 38/77 academy ranking 0 asked$", "the ranking request (38/77 {0})")
    bed.wait_server(WORLD + r" -> 38/78 academy ranking \(3\)$", "the ranking (38/78)")
    bed.wait(lambda: _count(bed.x.grab(RANKING_ROWS), RANKING_ROWS, _green) >= 30, "the ranking's rows in green")
    bed.step("academy-ranking")


def _reward_shown(shot):
    y = REWARD[1] + 60
    return near(shot.pixel(REWARD[0] + 2, y), LEFT_RIM, 10) and any(
        near(shot.pixel(REWARD[0] + 260 - d, y), RIGHT_RIM, 10) for d in (3, 4))


def _coin_box(index):
    """The amount text of coin index (0 gem, 1 gold, 2 silver, 3 copper): the place 2 right and 4
    below its node (42 x 16, one every 60 pixels from x 10 on the row at y 74)."""
    return (REWARD[0] + 10 + 60 * index + 2, REWARD[1] + 74 + 4, 42, 16)


def _text_columns(shot, rect):
    """The columns of the rect that hold bright letter pixels."""
    x0, y0, w, h = rect
    return sum(1 for x in range(x0, x0 + w) if any(min(shot.pixel(x, y)) > 180 for y in range(y0, y0 + h)))


def _sage_name_at(shot):
    """The middle of the Old Sage's orange name (30 to 70 pixels wide, whole on the screen: a wider
    name cut by the screen's edge is not his), nearest the screen's middle column, between x 100
    and 924; None when it does not show."""
    middles = []
    for c in colour_clusters(shot, (0, 0, SCREEN_W, 540), npc.NPC_NAME):
        xs = sorted(p[0] for p in c)
        ys = sorted(p[1] for p in c)
        if len(c) >= 10 and 30 <= xs[-1] - xs[0] < npc.TRADER_NAME_WIDTH and xs[0] > 4 and xs[-1] < SCREEN_W - 5 \
                and 100 <= xs[len(xs) // 2] <= 924:
            middles.append((xs[len(xs) // 2], ys[len(ys) // 2]))
    return min(middles, key=lambda m: abs(m[0] - 512)) if middles else None


def _turn_to_sage(bed):
    """The camera turned from Osric towards the Old Sage, a quarter round (about 960 pixels make a
    whole round) a drag and then in smaller drags, until the Sage's name shows. As in
    guild_npc_road.turn_to_guild_npc the press waits until frames have seen the pointer at the
    drag's start."""
    start = guild_npc.DRAG_START
    for distance in (240,) * 4 + (120,) * 8:
        if _sage_name_at(bed.x.grab()) is not None:
            break
        bed.x.move(*start)
        bed.settle(0.2, frames=3)
        bed.x.button(3, True)
        bed.settle(frames=3)
        for k in range(1, distance // 20 + 1):
            bed.x.move(start[0] + 20 * k, start[1])
            time.sleep(0.03)
        bed.settle(frames=3)
        bed.x.button(3, False)
        bed.settle(0.3, frames=3)
    bed.wait(lambda: _sage_name_at(bed.x.grab()) is not None, "the Old Sage's name in view")
    bed.step("graduation-camera-turned-to-sage")


def graduation_steps(bed, zone="zone#1"):
    """The Old Sage's "Graduation", the reward claim dialog with its amount and the claim (see the
    module's text)."""
    # The academy's steps leave five windows over the world, closed one by one as a person would:
    # the ranking window by its OK, the guild NPC menu and the inventory by their close buttons,
    # the beginner tips by their Close, then the gift's message box (behind them) by its OK.
    for place, what in ((RANKING_OK, "the ranking window"), (guild_npc.MENU_CLOSE, "the guild NPC menu"),
                        (TIPS_CLOSE, "the beginner tips"), (INVENTORY_CLOSE, "the inventory"),
                        (BOX_OK, "the gift's message box")):
        before = bed.x.grab(CLEAR_RECT)
        bed.click(*place)
        bed.x.move(900, 700)
        bed.wait(lambda: world.changed_points(before, bed.x.grab(CLEAR_RECT), CLEAR_RECT) >= 4000, what + " closed")
    bed.settle(0.3)
    bed.step("graduation-windows-closed")
    _turn_to_sage(bed)
    npc.click_sage_until_talk(bed, zone, _sage_name_at)
    bed.x.move(900, 300)
    bed.wait(lambda: len(inventory.dialog_menu_buttons(bed.x.grab())) >= 4, "the Sage's dialog with his four menu buttons")
    if _reward_shown(bed.x.grab()):
        raise BedFailure("the reward claim dialog shows before the graduation was asked")
    bed.step("graduation-sage-menu")

    ends = bed.server_count(zone + r" <- 8/11 ")
    bed.click(*inventory.dialog_menu_buttons(bed.x.grab())[3])
    bed.wait_server(zone + r" <- 37/60 graduation reward asked$", "the reward request (37/60 {0})")
    bed.wait(lambda: bed.server_count(zone + r" <- 8/11 ") > ends, "the end of the talk (8/11)")
    bed.wait_server(zone + r" -> 37/61 graduation reward %d$" % GRADUATION_REWARD, "the reward's amount (37/61)")
    bed.x.move(900, 700)
    bed.wait(lambda: _reward_shown(bed.x.grab()), "the reward claim dialog in the screen's middle")
    # 0 gem, 1 gold, 250 silver, 75 copper: the silver's three digits the widest, the copper's two
    # wider than the gold's one.
    bed.settle(0.2, frames=2)
    shot = bed.x.grab()
    widths = [_text_columns(shot, _coin_box(i)) for i in range(4)]
    if not (widths[0] > 0 and widths[1] > 0 and widths[2] > 2 * widths[1] and widths[1] < widths[3] < widths[2]):
        raise BedFailure("the reward's coin places do not show 0, 1, 250 and 75 (letter columns %s)" % widths)
    bed.step("graduation-reward")
    if bed.server_count(zone + r" <- 37/64 ") != 0:
        raise BedFailure("a claim before the claim button")

    bed.click(*REWARD_CLAIM)
    bed.wait_server(zone + r" <- 37/64 graduation reward claimed$", "the claim (37/64 {0})")
    bed.wait_server(zone + r" -> 37/69 graduated with %d$" % GRADUATION_REWARD, "the graduation's news (37/69)")
    bed.x.move(900, 700)
    bed.wait(lambda: not _reward_shown(bed.x.grab()), "the reward claim dialog closed by its claim")
    world.wait_logged(bed, "Graduation gift: ", "the graduation's gift printed")
    if bed.server_count(zone + r" <- 37/64 ") != 1:
        raise BedFailure("%d claims for one click, not one" % bed.server_count(zone + r" <- 37/64 "))
    bed.step("graduation-claimed")
