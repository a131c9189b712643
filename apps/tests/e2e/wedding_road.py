"""Steps of the road "wedding" at the end of the road "quest_party": the party member invited
earlier (Brenna) targeted by a click on her party window (9/1), the proposal ring used
by a right click on its bag cell (16) with the inventory open: the game asks whether to propose to
the targeted player (a two-button box with the player's name) and its first button sends the use
(12/21 with the cell), which the zone's wedding script answers with the proposal window (8/78).
The words typed into its box and its Send button send the proposal (8/79, 39 bytes with the
player's handle); the zone plays the other side: she says yes (8/82 code 4800 with her reply, the
result window with "... said yes.") and the pair is married (4/129). The result window closed by
its button, the friend list (F) and its wedding tab show the wedding page: its opening asks for the
news (4/147), the zone's answer (4/148) fills the partner's line, the state "Married" and the day.

Screen places on the bed's 1024 x 768 screen (client/windows/sample/SampleWeddingScenes.cpp): the
proposal window (260 x 170) and the result window (260 x 200) centred, the proposal's text box at
(12, 50)-(248, 126) and its Send button at (90, 136)-(170, 160), the result's close button at
(90, 166)-(170, 190); the wedding page (300 x 400) where the friend list stands (0.4 x 0.5 of the
screen), its partner lines at (8, 66)-(292, 136), its state at (8, 160)-(292, 180); the friend
list's wedding tab at (152, 378)-(196, 394) inside it; two-button boxes (300 x 140) centred.
"""
import re

import inventory_road as inventory
import leave_road as leave
import world_road as world
from marova_bed import BedFailure

ZONE = "zone#1"
SCREEN_W, SCREEN_H = 1024, 768
RING_CELL = 16
PROPOSAL = "Will you marry me"


def _placed(width, height, fx=0.5, fy=0.5):
    """The corner of a window whose centre goes to the fractions of the screen."""
    return int(fx * (SCREEN_W - 1) - width / 2), int(fy * (SCREEN_H - 1) - height / 2)


BOX_LEFT, BOX_TOP = (SCREEN_W - 300) // 2, (SCREEN_H - 140) // 2
BOX_FIRST_BUTTON = (BOX_LEFT + 60 + 36, BOX_TOP + 100 + 12)
INPUT = _placed(260, 170)
INPUT_TEXT = (INPUT[0] + 130, INPUT[1] + 88)
INPUT_SEND = (INPUT[0] + 130, INPUT[1] + 148)
INPUT_RECT = (INPUT[0] + 12, INPUT[1] + 50, 236, 76)
RESULT = _placed(260, 200)
RESULT_TEXT_RECT = (RESULT[0] + 12, RESULT[1] + 72, 236, 80)
RESULT_CLOSE = (RESULT[0] + 130, RESULT[1] + 178)
RESULT_CLOSE_RECT = (RESULT[0] + 90, RESULT[1] + 166, 80, 24)
PAGE = _placed(300, 400, 0.4, 0.5)  # the friend list's corner, which the wedding page takes over
WEDDING_TAB = (PAGE[0] + 174, PAGE[1] + 386)
PARTNER_RECT = (PAGE[0] + 8, PAGE[1] + 66, 284, 70)
STATE_RECT = (PAGE[0] + 8, PAGE[1] + 160, 284, 20)
# The party member window of the first member, at the screen's left edge below the status window.
PARTY_MEMBER = (130, 262)
PLAYER_NAMES = {world.PLAYER_HANDLES[0]: "Brenna", world.PLAYER_HANDLES[1]: "Corwin"}


def _white(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if min(shot.pixel(x, y)[:3]) > 200)


def _result_body_share(shot):
    """The share of dark window body on the result window's row 472 beside its button: below the
    proposal window's bottom edge, where the proposal window (which may still stand on a loaded
    machine) never reaches."""
    y = RESULT[1] + 189
    xs = list(range(RESULT[0] + 14, RESULT[0] + 84)) + list(range(RESULT[0] + 180, RESULT[0] + 246))
    body = [shot.pixel(x, y)[:3] for x in xs]
    return sum(1 for r, g, b in body if max(r, g, b) < 80 and b >= r) / len(body)


def _result_shown(shot):
    """The result window with white words in its text lines (the proposal's typed words stand
    there too, hence its body is looked for as well)."""
    return _result_body_share(shot) >= 0.9 and _white(shot, RESULT_TEXT_RECT) >= 40


def target_player(bed):
    """A click on the party member window of the player invited earlier (Brenna, at the screen's
    left edge) makes her the target (9/1). Answers her handle."""
    if inventory._inventory_shown(bed.x.grab()):
        inventory.close_inventory_by_key(bed)
    targets = "|".join(str(h) for h in world.PLAYER_HANDLES)
    pattern = world._zone_pattern(ZONE) + r" <- 9/1 target (%s)$" % targets
    before = bed.server_count(pattern)
    bed.click(*PARTY_MEMBER)
    bed.wait(lambda: bed.server_count(pattern) > before, "the target request of the party member (9/1)")
    handle = int(re.findall(pattern, "\n".join(bed.server_lines()), re.MULTILINE)[-1])
    bed.step("wedding-player-targeted")
    return handle


def use_ring(bed):
    """The ring's cell right-clicked: the question box with the targeted player's name, its first
    button, the use (12/21 with cell 16) and the zone's proposal window (8/78)."""
    inventory.open_inventory_by_key(bed)
    bed.click(*inventory.cell_centre(RING_CELL), button=3)
    bed.wait_region(world.BOX_RECT, world.BOX_COLOUR, "the question box of the ring")
    bed.step("wedding-ring-question")
    bed.click(*BOX_FIRST_BUTTON)
    bed.wait_server(ZONE + r" <- 12/21 use the proposal ring in bag slot %d$" % RING_CELL, "the ring's use (12/21)")
    bed.wait_server(ZONE + r" -> 8/78 the proposal window opened$", "the zone's proposal window (8/78)")
    inventory.close_inventory_by_key(bed)


def propose(bed, handle):
    """The words typed into the proposal window's box and sent: 8/79 to the targeted player; her
    yes (8/82) opens the result window with her name."""
    name = PLAYER_NAMES[handle]
    bed.wait(lambda: _white(bed.x.grab(), (INPUT[0] + 8, INPUT[1] + 26, 244, 18)) >= 10,
             "the proposal window's white label")
    bed.click(*INPUT_TEXT)
    bed.type_text(PROPOSAL)
    bed.wait(lambda: _white(bed.x.grab(), INPUT_RECT) >= 40, "the typed words in the proposal box")
    bed.step("wedding-proposal-typed")
    bed.click(*INPUT_SEND)
    bed.wait_server(ZONE + r" <- 8/79 wedding proposal to %s: %s$" % (name, re.escape(PROPOSAL)),
                    "the proposal (8/79) to the targeted player")
    if bed.server_count(ZONE + r" <- 8/79 ") != 1:
        raise BedFailure("%d proposals sent, not one" % bed.server_count(ZONE + r" <- 8/79 "))
    bed.wait_server(ZONE + r" -> 8/82 %s says yes$" % name, "her answer (8/82)")
    bed.wait(lambda: _result_shown(bed.x.grab()), "the result window with her yes")
    shown = bed.x.grab(RESULT_CLOSE_RECT)
    bed.step("wedding-accepted")
    bed.click(*RESULT_CLOSE)
    # Closed: its close button's picture gone. The window's own dark body is no sign, since the
    # world behind it is as dark once night has fallen; the button is drawn the same by day and
    # by night, so while the window stands its pixels stay as they were.
    bed.wait(lambda: leave._changed_share(bed, RESULT_CLOSE_RECT, shown) >= 0.6,
             "the result window closed by its button")


def wedding_page(bed):
    """The friend list (F) and its wedding tab: the page asks for the news (4/147), the zone's
    answer (4/148) fills the partner's lines, and the state shows "Married"."""
    asked = bed.server_count(ZONE + r" <- 4/147 wedding information asked$")
    bed.x.move(900, 700)
    bed.press("f")
    bed.settle(0.5)
    bed.click(*WEDDING_TAB)
    bed.wait(lambda: bed.server_count(ZONE + r" <- 4/147 wedding information asked$") > asked,
             "the wedding page's request (4/147) on opening")
    bed.wait_server(ZONE + r" -> 4/148 ", "the zone's wedding news (4/148)")
    bed.wait(lambda: _white(bed.x.grab(), PARTNER_RECT) >= 40 and _white(bed.x.grab(), STATE_RECT) >= 15,
             "the wedding page's partner lines and state")
    bed.step("wedding-page")


def wedding_steps(bed):
    handle = target_player(bed)
    use_ring(bed)
    propose(bed, handle)
    wedding_page(bed)
