"""The party matching road: the community window opened by its key (F, the friend list first), its
party matching tab clicked: the world manager hears the list request (14/84 page 0, 20 a page) and
answers the board's first page (14/85), whose names and texts the page shows in its rows (pixels).
An entry registered by typing its text and clicking Register (14/80; the board's refresh order
14/81 brings the page again with the own entry), the invitation of the board's reader that follows
(14/3) shown in its prompt and accepted by its button (14/4, one answer; Corwin joins, 14/7), then
the first row chosen and its author invited by the Invite button (14/2; Brenna joins, 14/7).

The windows stand where the game places them on the bed's 1024 x 768 screen: the friend list
(300 x 400) and with it the party matching page at 0.4 x 0.5 of the screen, the prompt (300 x 140)
at 0.5 x 0.2."""
from marova_bed import BedFailure

WORLD = "world#1"
SCREEN_W, SCREEN_H = 1024, 768


def _placed(width, height, fx, fy):
    """The corner of a window whose centre goes to the fractions of the screen."""
    return int(fx * (SCREEN_W - 1) - width / 2), int(fy * (SCREEN_H - 1) - height / 2)


PAGE = _placed(300, 400, 0.4, 0.5)       # the friend list's corner, which the page takes over
PROMPT = _placed(300, 140, 0.5, 0.2)
TAB = (PAGE[0] + 222, PAGE[1] + 386)     # the friend list's party matching tab
ROW_TOP = 40                             # the page's first row, 16 high, name cell x 10..106
EDIT = (PAGE[0] + 200, PAGE[1] + 280)
REGISTER = (PAGE[0] + 44, PAGE[1] + 304)
INVITE = (PAGE[0] + 272, PAGE[1] + 304)
ACCEPT = (PROMPT[0] + 96, PROMPT[1] + 112)
CLOSE = (PAGE[0] + 298, PAGE[1] + 9)      # the community window's close button


def _row_rect(row):
    return (PAGE[0] + 10, PAGE[1] + ROW_TOP + 16 * row, 96, 16)


def open_page_by_tab(bed):
    """F opens the friend list; a click on its party matching tab shows the page, which asks for
    page 0 (14/84) and shows the first page's names in its rows."""
    before = bed.server_count(WORLD + r" <- 14/84 party matching list page 0 by 20$")
    bed.x.move(900, 700)
    bed.press("f")
    bed.settle(0.5)
    bed.step("friend-list")
    bed.click(*TAB)
    bed.wait(lambda: bed.server_count(WORLD + r" <- 14/84 party matching list page 0 by 20$") > before,
             "the list request of page 0 (14/84)")
    bed.wait_server(WORLD + r" -> 14/85 party matching page 0 of 2, 20 entries$", "the first page (14/85)")
    for row in (0, 1, 11):
        bed.wait_bright(_row_rect(row), "the name in row %d" % row)
    bed.step("party-matching-page")


def register_entry(bed):
    """The entry's text typed into the edit box and registered (14/80 with the text); the board's
    refresh order (14/81) brings page 0 again."""
    pages = bed.server_count(WORLD + r" <- 14/84 party matching list page 0 by 20$")
    bed.click(*EDIT)
    bed.type_text("tank wanted")
    bed.step("entry-typed")
    bed.click(*REGISTER)
    bed.wait_server(WORLD + r" <- 14/80 party matching register 'tank wanted'$", "the registration (14/80)")
    bed.wait_server(WORLD + r" -> 14/81 party matching refresh$", "the refresh order (14/81)")
    bed.wait(lambda: bed.server_count(WORLD + r" <- 14/84 party matching list page 0 by 20$") > pages,
             "the page asked for again after the refresh order")
    bed.step("entry-registered")


def accept_invitation(bed):
    """The board's reader invites (14/3): the prompt shows his name's line; its accept button sends
    the one answer (14/4 Corwin) and Corwin joins (14/7)."""
    bed.wait_server(WORLD + r" -> 14/3 invitation from Corwin$", "the invitation (14/3)")
    bed.wait_bright((PROMPT[0] + 8, PROMPT[1] + 8, 284, 14), "the prompt's message line")
    bed.step("invitation-prompt")
    bed.click(*ACCEPT)
    bed.wait_server(WORLD + r" <- 14/4 party invitation accepted: Corwin$", "the acceptance (14/4)")
    bed.wait_server(WORLD + r" -> 14/7 Corwin joined$", "Corwin joined (14/7)")
    bed.settle(1.0)
    answers = bed.server_count(WORLD + r" <- 14/[45] ")
    if answers != 1:
        raise BedFailure("the invitation was answered %d times" % answers)
    bed.step("invitation-accepted")


def invite_from_list(bed):
    """The first row (Brenna) chosen and its author invited with the Invite button (14/2)."""
    x, y, w, h = _row_rect(0)
    bed.click(x + 30, y + h // 2)
    bed.click(*INVITE)
    bed.wait_server(WORLD + r" <- 14/2 party invite Brenna$", "the invitation of the chosen entry (14/2)")
    bed.wait_server(WORLD + r" -> 14/7 Brenna joined$", "Brenna joined (14/7)")
    bed.step("entry-author-invited")


def _names_shown(shot):
    """Near-white letters in the page's name rows 0, 1 and 11."""
    for row in (0, 1, 11):
        x0, y0, w, h = _row_rect(row)
        if any(min(shot.pixel(x, y)[:3]) > 200 for y in range(y0, y0 + h) for x in range(x0, x0 + w)):
            return True
    return False


def close_friend_list(bed):
    """The community window's close button (its title band's right end) closes the friend list with
    its party matching page (its key would be typed into the entry box, which keeps the focus):
    the name rows show the world."""
    bed.click(*CLOSE)
    bed.wait(lambda: not _names_shown(bed.x.grab()), "the friend list closed by its key")
    bed.step("friend-list-closed")


def party_match_steps(bed):
    """The party matching page from the friend list: a page asked for and shown, an entry
    registered, an invitation accepted and an entry's author invited."""
    open_page_by_tab(bed)
    register_entry(bed)
    accept_invitation(bed)
    invite_from_list(bed)
