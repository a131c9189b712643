"""Steps of the sample guild's academy, after the guild's tournament match (whose full status
window is minimised first, out of the page's way): F opens the friend list
and a click on its academy tab shows the academy page, which asks the world manager for the academy
(38/7, answered with 4/151) and its members (38/13, answered with 38/14): the connected member's row
shows in yellow. The page's close button closes it. A chat line "academies" makes the sample zone
send the academy list as the guild NPC's academy page would bring it (38/12): the selection window
shows the sample academy's row in its blue; its ranking button asks the world (38/77 {0}) and the
ranking window opens with its three rows in their green (38/78).

Screen places follow the sample data set on the bed's 1024 x 768 screen: the friend list (300 x
400) at 0.4 x 0.5 with its academy tab at (248, 378, 44 x 16) inside; the academy page (380 x 400)
takes the friend list's corner, its member rows from y 60 (14 high) over x 8-352 and its close
button at (362, 2, 16 x 16); the selection window (380 x 300) at 0.2 x 0.5 with its rows from y 50
and its ranking button at (216, 270, 100 x 18); the ranking window (320 x 300) at 0.2 x 0.5 with
its rows from y 80 over x 8-292.
"""
from marova_bed import BedFailure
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
