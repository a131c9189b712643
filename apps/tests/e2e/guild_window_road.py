"""Steps of the guild page, after the game's entry: the key Z opens the community window's guild
page at the friend window's place with the sample guild's three members in yellow rows (all of them
in the game); the guild master's notice button opens the notice editor, the typed text goes to the
world manager as 29/16 (checked there: the length, the text and its terminator), which accepts it
(29/17) and sends the new notice (29/45), shown in the page's notice view.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the guild page (360 x 400,
client/windows/sample/SampleGuildScenes.cpp) takes the friend window's top-left corner, (250, 183)
(the friend window with its slide bar centred at 0.4 x 0.5 of the screen). Inside the page the
member rows are 14 pixels high from y 40 (x 8-330), the notice view spans y 216-326 and the notice
button is at (260, 348, 80 x 18). The notice editor (300 x 240) is centred, its OK button at
(60, 208, 80 x 20).
"""
from marova_bed import BedFailure

SCREEN_W, SCREEN_H = 1024, 768
CORNER = (250, 183)
EDITOR_LEFT, EDITOR_TOP = (SCREEN_W - 300) // 2, (SCREEN_H - 240) // 2
EDITOR_OK = (EDITOR_LEFT + 100, EDITOR_TOP + 218)
NOTICE_TEXT = "meet at the old mill"


def _yellow(p):
    return p[0] > 200 and p[1] > 200 and p[2] < 80


def _bright(p):
    return p[0] > 220 and p[1] > 220 and p[2] > 220


def _count(shot, rect, test, step=1):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h, step) for x in range(x0, x0 + w, step) if test(shot.pixel(x, y)))


def _rows_with_yellow(shot, corner):
    """Member rows (14 pixels each) that hold yellow glyphs, of the first three."""
    left, top = corner
    return sum(1 for row in range(3) if _count(shot, (left + 8, top + 40 + 14 * row, 322, 14), _yellow) >= 8)


def _notice_shown(shot, corner):
    left, top = corner
    return _count(shot, (left + 8, top + 216, 322, 110), _bright) >= 40


def guild_window_steps(bed, world="world#1"):
    """Opens the guild page by its key, writes a notice and leaves the page open (see the module's
    text); the key closes it again at the end."""
    corner = CORNER
    if _rows_with_yellow(bed.x.grab(), corner) == 3:
        raise BedFailure("the guild page's rows show before its key was pressed")
    bed.press("z")
    bed.wait(lambda: _rows_with_yellow(bed.x.grab(), corner) == 3, "the guild page with its three members in yellow")
    # The guild's profile from the world carries a notice already; the written one is checked by
    # the world's answer (29/45) below.
    bed.step("guild-window")

    bed.click(corner[0] + 300, corner[1] + 357)
    bed.wait(lambda: _count(bed.x.grab(), (EDITOR_LEFT + 20, EDITOR_TOP, 260, 20), _yellow) >= 10,
             "the notice editor with its yellow title")
    bed.type_text(NOTICE_TEXT)
    bed.step("guild-notice-typed")
    bed.click(*EDITOR_OK)
    length = len(NOTICE_TEXT)
    bed.wait_server(r"%s <- 29/16 guild notice of %d bytes \(%d-byte body\): %s$" % (world, length, length + 3, NOTICE_TEXT),
                    "the notice at the world manager (29/16: length %d, %d-byte body)" % (length + 1, length + 3))
    if bed.server_count(world + r" <- 29/16 ") != 1:
        raise BedFailure("%d notice requests, not one" % bed.server_count(world + r" <- 29/16 "))
    bed.wait_server(world + r" -> 29/45 guild notice", "the new notice from the world manager")
    bed.wait(lambda: _notice_shown(bed.x.grab(), corner), "the notice in the guild page's notice view")
    bed.step("guild-notice")
    # The page is open at the members' rows here: the member menu's step (a member's row clicked)
    # goes in at this place, before the page closes.
    bed.press("z")
    # The three yellow member rows are gone: the quest mark or the selection ring of the NPC behind
    # the page's place may stand in two rows' bands, the tournament status window under the page
    # shows its labels further down.
    bed.wait(lambda: _rows_with_yellow(bed.x.grab(), corner) < 3, "the guild page closed by its key")
    bed.step("guild-window-closed")
