"""Steps of the guild's menus and war board after the guild page: the community window opened by
its key (F, the friend list first) and its guild tab clicked shows the guild page; its guild-menu
button opens the member menu (GuildMenuWin), whose leave button is refused for the guild master
with a one-button box (no 29/28); the page's guild-war button opens the war board (its yellow
title), whose "Declare war" is refused with its text in the message log and sends no 29/34: the
sample world gives the game no guild profile, so the player counts as outside a guild (the
board's list requests 29/38 and 29/36 and the declaration 29/34 are answered by the sample world
and checked in its tests, tools/sampleserver/tests/guildwar).

Screen places follow the sample data set on the bed's 1024 x 768 screen: the friend list (300 x
400) and with it the guild page at 0.4 x 0.5, the page's buttons along y 348-366 (the war board's
at x 8-88, the guild menu's at 176-256); the member menu (200 x 240) centred, its buttons 30 apart
from y 30 (the second, leave, at y 60-84); the war board (520 x 420) at 0.3 x 0.5 with its title
band at the top and the declare button at (380, 386, 120 x 24);
message boxes 300 x 140 and centred with a one-button box's button at (512, 426). The match's full
status window is minimised first (its button at (458, 10) of the centred 470 x 300 window)."""

from marova_bed import BedFailure
import guild_tournament_road as guild_tournament
import world_road as world

WORLD = "world#1"
SCREEN_W, SCREEN_H = 1024, 768


def _placed(width, height, fx, fy):
    """The corner of a window whose centre goes to the fractions of the screen."""
    return int(fx * (SCREEN_W - 1) - width / 2), int(fy * (SCREEN_H - 1) - height / 2)


PAGE = _placed(300, 400, 0.4, 0.5)
GUILD_TAB = (PAGE[0] + 126, PAGE[1] + 386)
WAR_BUTTON = (PAGE[0] + 48, PAGE[1] + 357)
MENU_BUTTON = (PAGE[0] + 216, PAGE[1] + 357)
MEMBER_ROWS = (PAGE[0] + 10, PAGE[1] + 40, 300, 40)
MENU = _placed(200, 240, 0.5, 0.5)
MENU_NOTICE_BUTTON = (MENU[0] + 24, MENU[1] + 32, 152, 20)
MENU_LEAVE = (MENU[0] + 100, MENU[1] + 72)
MENU_CLOSE = (MENU[0] + 188, MENU[1] + 10)
BOARD = _placed(520, 420, 0.3, 0.5)
DECLARE = (BOARD[0] + 440, BOARD[1] + 398)
BOARD_TITLE = (BOARD[0] + 200, BOARD[1] + 2, 120, 16)
REFUSAL = "Choose a guild first."
BOX_BUTTON = (512, (768 - 140) // 2 + 140 - 28)


# The full tournament status window the match left open (470 x 300, centred): its minimise button.
STATUS_MINIMISE = (guild_tournament.FULL_LEFT + 458, guild_tournament.FULL_TOP + 10)


def guild_menu_steps(bed):
    """The guild page by its tab, the member menu and the war board (see the module's text)."""
    # The match's full status window stands over the middle of the screen: it goes to its compact
    # form first.
    bed.click(*STATUS_MINIMISE)
    bed.wait(lambda: guild_tournament._compact_status_shown(bed.x.grab()), "the compact status window")
    bed.x.move(900, 700)
    bed.press("f")
    bed.settle(0.5)
    bed.click(*GUILD_TAB)
    # Members in the game are written in yellow, the others in grey: red and green both high.
    bed.wait(lambda: _lit_count(bed.x.grab(MEMBER_ROWS), MEMBER_ROWS) >= 10, "the guild page's member rows")
    bed.step("guild-page")

    bed.click(*MENU_BUTTON)
    bed.wait_bright(MENU_NOTICE_BUTTON, "the member menu's log-in notice caption")
    bed.step("guild-member-menu")
    bed.click(*MENU_LEAVE)
    bed.wait_region(world.BOX_RECT, world.BOX_COLOUR, "the box that refuses the guild master's leaving")
    bed.step("guild-leave-refused")
    bed.click(*BOX_BUTTON)
    bed.wait(lambda: bed.region_share(world.BOX_RECT, world.BOX_COLOUR) < 0.2, "the refusal's box to close")
    if bed.server_count(WORLD + r" <- 29/28 ") != 0:
        raise BedFailure("the guild master's leave was sent (29/28)")
    bed.click(*MENU_CLOSE)

    bed.click(*WAR_BUTTON)
    bed.wait(lambda: _yellow_count(bed.x.grab(BOARD_TITLE)) >= 15, "the war board's yellow title")
    bed.step("guild-war-board")

    # The player is the sample guild's master (the world's profile): the board has asked for the
    # war list and the guilds (29/38, 29/36); a declaration with no guild chosen is refused with its
    # text, which the message log shows, and sends no 29/34.
    bed.wait_server(WORLD + r" -> 29/37 guild war records", "the board's guild records (29/37)")
    bed.click(*DECLARE)
    bed.wait(lambda: REFUSAL in world.message_log_text(bed), "the declaration's refusal in Log/MsgLog.txt")
    bed.settle(0.5)
    if bed.server_count(WORLD + r" <- 29/34 ") != 0:
        raise BedFailure("a refused declaration was sent (29/34)")
    bed.step("guild-war-refused")


def _lit_count(shot, rect):
    """Points of rect whose red and green are both high (yellow or white text)."""
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if shot.pixel(x, y)[0] > 200 and shot.pixel(x, y)[1] > 200)


def _yellow_count(shot):
    x0, y0 = shot.left, shot.top
    return sum(1 for y in range(y0, y0 + shot.height) for x in range(x0, x0 + shot.width)
               if shot.pixel(x, y)[0] > 200 and shot.pixel(x, y)[1] > 180 and shot.pixel(x, y)[2] < 100)


