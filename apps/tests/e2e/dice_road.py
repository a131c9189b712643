"""Steps of the road "dice" at the end of the road "house", inside the sample house: the sample
house's dice table double-clicked (43/1 and the table window), a stake of 10 silver on BIG with
the coin button and the cell (43/26, accepted with 43/27), the sample zone's roll (43/33, 43/38
3-5-3), the three rolled dice landing on the table, the table's result dice read by their pips
(3, 5, 3), the winners (43/42, 20,000 copper) and the winnings less the house fee read in the
share digits (00019000), and the table left by its exit button (43/5, 43/6).

Screen places follow the sample data set on the bed's 1024 x 768 screen: the table window
(client/windows/sample/dice/SampleDiceScenes.cpp, 720 x 470) placed by the game at x = 2 % of the
screen's width, y = 1 % of its height; its 52 cells of 48 x 36 in rows of 13, 52 pixels apart
from (20, 62); the coin buttons of 64 x 26 from (20, 344), 70 pixels apart; the three result dice
from (400, 240), 36 pixels apart; the share digits from (130, 258), 12 pixels apart; the exit
button at (620, 420); the result line (the table's limit) at (20, 390)-(600, 410).
"""
import house_road as house
import world_road as world
from marova_bed import BedFailure, near

TABLE_LEFT, TABLE_TOP = 20, 7
BIG_CODE = 2
TEN_SILVER_COIN = 2


def _cell_centre(code):
    return (TABLE_LEFT + 20 + 52 * (code % 13) + 24, TABLE_TOP + 62 + 40 * (code // 13) + 18)


def _coin_centre(index):
    return (TABLE_LEFT + 20 + 70 * index + 32, TABLE_TOP + 357)


RESULT_DICE_RECT = (TABLE_LEFT + 400, TABLE_TOP + 240, 102, 30)
SHARE_DIGITS_RECT = (TABLE_LEFT + 130, TABLE_TOP + 258, 96, 14)
STAKE_DIGITS_RECT = (TABLE_LEFT + 130, TABLE_TOP + 240, 96, 14)
EXIT_CENTRE = (TABLE_LEFT + 660, TABLE_TOP + 433)
CELLS_RECT = (TABLE_LEFT + 20, TABLE_TOP + 62, 672, 156)
LIMIT_RECT = (TABLE_LEFT + 20, TABLE_TOP + 390, 580, 20)
# The rolled dice (client/windows/sample/dice/SampleDiceEffects.h: ivory 0xF4ECCC with pips
# 0xA01018, 24 pixels, 36 apart) land around the table window's (500, 350) and stay 2.5 s before
# the result dice; the throw before them crosses the same place with small dice without pips.
ROLLED_DICE_RECT = (TABLE_LEFT + 440, TABLE_TOP + 320, 120, 60)
DICE_IVORY = (244, 236, 204)
DICE_PIP = (160, 16, 24)


# The sample house's dice table (client/world/minihouse/SampleMiniHouse.h: green felt 0x20A050),
# which the zone stands against the room's low-y wall, right of the character on the bed's screen.
TABLE_GREEN = (32, 160, 80)


def table_in_view(bed):
    """The house's dice table drawn in the room; answers its screen place."""
    found = [None]

    def shown():
        found[0] = house._find_colour(bed, TABLE_GREEN, step=3)
        return found[0] is not None

    bed.wait(shown, "the house's dice table drawn in the room")
    return found[0]


def _shifted(place, shift):
    if len(place) == 2:
        return place[0] + shift[0], place[1] + shift[1]
    return place[0] + shift[0], place[1] + shift[1], place[2], place[3]


def join_table(bed, table_place, shift=(0, 0)):
    """A double click on the house's dice table asks to join (43/1); the zone seats the character
    (43/2) and the table window fades in over the room with its cells and the table's limit (the
    window shift pixels from its place on the 1024 x 768 screen)."""
    x, y = table_place
    cells = _shifted(CELLS_RECT, shift)
    before = bed.x.grab(cells)
    bed.double_click(x, y)
    bed.wait_server("dice table joined", "the join request 43/1")
    if bed.server_count(r" <- 43/1 ") != 1:
        raise BedFailure("%d join requests (43/1) for one double click, not one" % bed.server_count(r" <- 43/1 "))
    bed.wait(lambda: world._differs_shots(before, bed.x.grab(cells), cells, least=600),
             "the table window's cells over the room")
    bed.wait_bright(_shifted(LIMIT_RECT, shift), "the table's limit in its result line")

    # The window takes clicks once its one-second fade-in is over: its picture then stays still.
    def faded_in():
        first = bed.x.grab(cells)
        bed.settle(0.3)
        return not world._differs_shots(first, bed.x.grab(cells), cells, least=1)

    bed.wait(faded_in, "the table window's fade-in to end")
    bed.step("dice-table-joined")
    cells_read_their_bets(bed, shift)


def _caption_ink(p):
    """The bet captions' light ink (client/windows/sample/SampleUiLabels.cpp), stretched over the
    cell: its letters' middles keep it."""
    return p[0] > 200 and p[1] > 190 and 140 < p[2] < 230


def cells_read_their_bets(bed, shift=(0, 0)):
    """Every bet cell reads its bet ("EVEN", "1 1", "111", "4", "1-2", "SIX", ...): its caption's light
    letters are drawn over it, the pointer away from the table so that no tooltip covers a cell."""
    bed.x.move(900, 700)
    bed.settle(0.5)
    shot = bed.x.grab(_shifted(CELLS_RECT, shift))
    blank = []
    for code in range(52):
        cx, cy = _shifted(_cell_centre(code), shift)
        inked = sum(1 for y in range(cy - 18, cy + 18) for x in range(cx - 24, cx + 24)
                    if _caption_ink(shot.pixel(x, y)))
        if inked < 8:
            blank.append((code, inked))
    if blank:
        raise BedFailure("bet cells without their caption (code, inked pixels): %s" % blank)


def _pip_counts(shot):
    """The pips of the three result dice (ivory faces with red pips, 30 x 30, 36 apart): the
    separate red blobs in each die's box."""
    x0, y0 = RESULT_DICE_RECT[0], RESULT_DICE_RECT[1]
    counts = []
    for die in range(3):
        left = x0 + 36 * die
        red = {(x, y) for y in range(y0, y0 + 30) for x in range(left, left + 30)
               if near(shot.pixel(x, y), DICE_PIP, 40)}
        ivory = sum(1 for y in range(y0, y0 + 30) for x in range(left, left + 30)
                    if near(shot.pixel(x, y), DICE_IVORY, 24))
        blobs = 0
        while red:
            blobs += 1
            stack = [red.pop()]
            while stack:
                x, y = stack.pop()
                for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if n in red:
                        red.remove(n)
                        stack.append(n)
        counts.append(blobs if ivory >= 300 else 0)
    return counts


def _digit_inks(shot, rect):
    """The white letters of the eight digit places (10 x 14, 12 apart), one mask per place."""
    x0, y0 = rect[0], rect[1]
    return [tuple(tuple(min(shot.pixel(x0 + 12 * i + x, y0 + y)) > 200 for x in range(10)) for y in range(14))
            for i in range(8)]


def stake_on_big(bed, shift=(0, 0)):
    """The 10 silver coin chosen and BIG staked by one quick click each (the button down and up
    back to back): the zone hears one stake (43/26 of 10,000 copper on bet 2), however the press
    and the release fall into the program's frames."""
    coin = _shifted(_coin_centre(TEN_SILVER_COIN), shift)
    cell = _shifted(_cell_centre(BIG_CODE), shift)
    coin_rect = (coin[0] - 30, coin[1] - 11, 60, 22)
    bed.x.move(*cell)
    bed.settle(0.3)
    before = bed.x.grab(coin_rect)
    bed.click(*coin)
    bed.x.move(*cell)
    bed.wait(lambda: world._differs_shots(before, bed.x.grab(coin_rect), coin_rect, least=20),
             "the 10 silver coin shown chosen")
    bed.click(*cell)
    bed.wait_server("dice stake 10000 on bet 2", "the stake request 43/26")
    # Frames enough for a second press or click of the same tap to have sent a second stake.
    bed.settle(0.5, frames=6)
    if bed.server_count(r" <- 43/26 ") != 1:
        raise BedFailure("%d stakes (43/26) for one click, not one" % bed.server_count(r" <- 43/26 "))


def stake_and_roll(bed):
    """10 silver on BIG: the coin button, then a left click on the cell (43/26 of 10,000 copper on
    bet 2, accepted); the zone closes the table after its betting time and rolls 3-5-3."""
    stake_on_big(bed)
    stake = [None]

    def stake_shown():
        # 10,000 copper in the stake digits: "00010000", the fourth place a one, the others zeros.
        inks = _digit_inks(bed.x.grab(STAKE_DIGITS_RECT), STAKE_DIGITS_RECT)
        zeros = [inks[i] for i in (0, 1, 2, 4, 5, 6, 7)]
        if all(z == zeros[0] for z in zeros) and any(any(r) for r in zeros[0]) and inks[3] != zeros[0]:
            stake[0] = inks
            return True
        return False

    bed.wait(stake_shown, "the stake 00010000 in the stake digits")
    bed.step("dice-staked")
    bed.wait_server("the dice roll 3-5-3", "the server's roll 43/38")
    rolled_dice(bed)
    seen = [None]

    def faces_shown():
        seen[0] = _pip_counts(bed.x.grab(RESULT_DICE_RECT))
        return seen[0] == [3, 5, 3]

    try:
        bed.wait(faces_shown, "the result dice showing the roll 3-5-3")
    except BedFailure:
        raise BedFailure("the result dice show %s pips, not 3-5-3" % seen[0])
    bed.step("dice-rolled")
    return stake[0]


def rolled_dice(bed):
    """The three rolled dice land on the table (they show for 2.5 s, so each look counts)."""
    x0, y0, w, h = ROLLED_DICE_RECT

    def landed():
        shot = bed.x.grab(ROLLED_DICE_RECT)
        pixels = [shot.pixel(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]
        ivory = sum(1 for p in pixels if near(p, DICE_IVORY, 16))
        pips = sum(1 for p in pixels if near(p, DICE_PIP, 40))
        return ivory >= 600 and pips >= 30

    bed.wait(landed, "the rolled dice on the table", paced=False)
    bed.step("dice-landed")


def winnings(bed, stake_inks):
    """The winners (43/42: 20,000 copper for the stake) and the share digits counting up to the
    winnings less the house fee of 50 per mille: "00019000" (the one and the zeros read against the
    stake's digits, the nine as a digit of its own; the amount settled, not passing by)."""
    bed.wait_server("the dice winners: 20000", "the winners 43/42")
    zero, one = stake_inks[0], stake_inks[3]

    def counted():
        # The count-up passes 00011000 ... 00018000 a frame apart: the amount must also stay.
        inks = _digit_inks(bed.x.grab(SHARE_DIGITS_RECT), SHARE_DIGITS_RECT)
        if not (all(inks[i] == zero for i in (0, 1, 2, 5, 6, 7)) and inks[3] == one
                and inks[4] not in (zero, one) and any(any(r) for r in inks[4])):
            return False
        bed.settle(0.6)
        return _digit_inks(bed.x.grab(SHARE_DIGITS_RECT), SHARE_DIGITS_RECT) == inks

    bed.wait(counted, "the winnings 0001x000 counted up and settled in the share digits")
    bed.step("dice-winnings")


def leave_table(bed):
    """The exit button leaves the table once the round is over (43/5, answered with 43/6)."""
    bed.wait_server("a new dice round", "the next round 43/43")
    bed.click(*EXIT_CENTRE)
    bed.wait_server("dice table left", "the leave request 43/5")
    bed.step("dice-left")


def road_dice(bed):
    """The dice steps inside the sample house (called at the end of the road "house"); the house
    panel, which stands over the table's side of the room, is closed first."""
    house.close_panel(bed)
    join_table(bed, table_in_view(bed))
    stake_inks = stake_and_roll(bed)
    winnings(bed, stake_inks)
    leave_table(bed)
    if bed.server_count("43/") == 0:
        raise BedFailure("the zone received no dice request")


def _screen_shift(bed):
    """How far the table window stands from its place on the 1024 x 768 screen: the game places it
    at 2 % of the screen's width and 1 % of its height."""
    return int(0.02 * bed.screen_w) - int(0.02 * 1024), int(0.01 * bed.screen_h) - int(0.01 * 768)


def one_stake_per_click(bed):
    """On a screen of any size (the road "dice_1280"): into the own house from the town, the dice
    table joined by a double click, the 10 silver coin chosen and BIG staked by one quick click
    each (the button down and up back to back): the zone hears one stake (43/26), however the
    press and the release fall into the program's frames."""
    import house_road as house_steps
    world_rect = (0, 60, bed.screen_w - 170, bed.screen_h - 220)
    bed.wait_server(r"zone#1 -> 7/20 cue message \(61 bytes\)", "the town's house portal node")
    found = [None]

    def node_shown():
        found[0] = house_steps._house_body(bed.x.grab(world_rect), rect=world_rect)
        return found[0] is not None

    bed.wait(node_shown, "the house portal node drawn in the town")
    bed.step("house-node")
    bed.click(*found[0])
    bed.wait_server(r"zone#1 <- 35/16 house password for 263$", "35/16 after the zone's yes")
    bed.wait_server(r"zone#1 <- 35/10 standing in the house", "the game's word that it stands in the house")
    bed.wait_server(r"zone#1 <- 35/29 ", "the furniture's load answered (35/29)")
    # The house panel (280 x 320 at the screen's right edge, its centre at 0.43 of the height)
    # stands over the table: closed by its close button.
    panel = (bed.screen_w - 280, int(0.43 * bed.screen_h) - 160, 280, 320)
    bed.wait_server(r"zone#1 -> 35/11 house information \(the own house\)$", "the house's information (35/11)")
    bed.wait(lambda: house_steps._panel_title_shown_at(bed, panel), "the house panel's title")
    shown = bed.x.grab(panel)
    bed.click(panel[0] + 268, panel[1] + 10)
    bed.wait(lambda: world.changed_points(shown, bed.x.grab(panel), panel) >= 140 * 160 * 0.5, "the house panel closed")
    # Below the mini map, above the chat window and the quick slots.
    room_rect = (0, 185, bed.screen_w, bed.screen_h - 405)
    table = [None]

    def table_shown():
        table[0] = house_steps._find_colour(bed, TABLE_GREEN, rect=room_rect, step=3)
        return table[0] is not None

    bed.wait(table_shown, "the house's dice table drawn in the room")
    bed.step("in-the-house")
    join_table(bed, table[0], _screen_shift(bed))
    stake_on_big(bed, _screen_shift(bed))
    bed.step("dice-staked")
