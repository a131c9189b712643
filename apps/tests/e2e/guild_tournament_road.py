"""Steps of the sample guild tournament match, after the game's entry: a chat line "tournament"
makes the sample zone invite the player's guild (29/155), the invitation box's first button takes
part (29/156 {1}); the match starts with the compact status window and the dice window with both
dice on their first face; a click on the throw button sends 29/211, the zone answers both rolls
(the own 5, the rival's 2) and the result, the dice close, the full status window opens with the
own line in its cyan, and the result box's first button sends 4/185, which ends the match (29/132).

Screen places follow the sample data set on the bed's 1024 x 768 screen: message boxes are
300 x 140 and centred with the two-button box's OK at (60, 100, 72 x 24) inside; the dice window
(client/windows/sample/SampleTournamentScenes.cpp, 240 x 150) centred at 0.5 x 0.6 of the screen
with its dice as red bars of five pixels per face point standing on y 100 of the window, die A over
x 40-90 and die B over x 150-200, the throw button at (80, 116, 80 x 22); the full status window
(470 x 300) centred, its list rows from y 90 inside; the compact one (240 x 90) centred at 0.8 x 0.4
with its yellow title.
"""
from marova_bed import BedFailure, near
import world_road as world

SCREEN_W, SCREEN_H = 1024, 768
# Message boxes: 300 x 140, centred; the first button of a two-button box.
BOX_LEFT, BOX_TOP = (SCREEN_W - 300) // 2, (SCREEN_H - 140) // 2
BOX_FIRST_BUTTON = (BOX_LEFT + 60 + 36, BOX_TOP + 100 + 12)
# The dice window (240 x 150) centred at 0.5 x 0.6.
DICE_W, DICE_H = 240, 150
DICE_LEFT, DICE_TOP = (SCREEN_W - DICE_W) // 2, int(SCREEN_H * 0.6) - DICE_H // 2
DIE_COLUMNS = ((40, 90), (150, 200))
DIE_BOTTOM = 100
FACE_STEP = 5
THROW_BUTTON = (DICE_LEFT + 120, DICE_TOP + 127)
# The compact status window (240 x 90) centred at 0.8 x 0.4: its title band.
MINI_W, MINI_H = 240, 90
MINI_LEFT, MINI_TOP = int(SCREEN_W * 0.8) - MINI_W // 2, int(SCREEN_H * 0.4) - MINI_H // 2
# The full status window (470 x 300) centred: its title band and its first list row.
FULL_W, FULL_H = 470, 300
FULL_LEFT, FULL_TOP = (SCREEN_W - FULL_W) // 2, (SCREEN_H - FULL_H) // 2
OWN_LINE = (116, 245, 250)


# The own character's guild line over its name plate (the character stands at the screen's middle):
# the guild name in pure green on the plate's backdrop.
GUILD_PLATE_RECT = (400, 200, 224, 80)
GUILD_PLATE_GREEN = (0, 255, 0)


def guild_profile_shown(bed):
    """The world manager's guild profile on the game's entry (29/25: the guild "Hearthold") makes
    the own character a member: its name plate shows the guild's name in green."""
    bed.wait_server(r"world#1 -> 29/25 guild profile of Hearthold", "the guild profile")

    def green_pixels():
        x0, y0, w, h = GUILD_PLATE_RECT
        shot = bed.x.grab(GUILD_PLATE_RECT)
        return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                   if near(shot.pixel(x, y), GUILD_PLATE_GREEN, 40))

    bed.wait(lambda: green_pixels() >= 30, "the guild name over the own character's name plate")
    bed.step("guild-profile")


# The skin's red gauge the dice faces are drawn with (with its lighter and darker bevel).
def _red(p):
    return p[0] > p[1] + 40 and p[0] > p[2] + 40


def _yellow(p):
    return p[0] > 200 and p[1] > 180 and p[2] < 100


def _count(shot, rect, test, step=1):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h, step) for x in range(x0, x0 + w, step) if test(shot.pixel(x, y)))


def _die_face(shot, die):
    """The face a die shows: red rows over its column, a few pixels of slack around the window's
    place, counted up from its bottom edge, in steps of five."""
    x0, x1 = DIE_COLUMNS[die]
    rows = 0
    for dy in range(-12, 12):
        y_rows = 0
        for y in range(DICE_TOP + DIE_BOTTOM + dy - 40, DICE_TOP + DIE_BOTTOM + dy):
            if sum(1 for x in range(DICE_LEFT + x0 + 6, DICE_LEFT + x1 - 6, 2) if _red(shot.pixel(x, y))) >= 8:
                y_rows += 1
        rows = max(rows, y_rows)
    return (rows + FACE_STEP // 2) // FACE_STEP


def _compact_status_shown(shot):
    return _count(shot, (MINI_LEFT + 20, MINI_TOP, 200, 22), _yellow) >= 15


def _full_status_with_own_line(shot):
    return (_count(shot, (FULL_LEFT + 20, FULL_TOP, 420, 22), _yellow) >= 15
            and _count(shot, (FULL_LEFT + 8, FULL_TOP + 86, 440, 24), lambda p: near(p, OWN_LINE, 40)) >= 10)


def tournament_steps(bed, zone="zone#1"):
    """The sample match from the invitation to its end, by real input (see the module's text)."""
    if _compact_status_shown(bed.x.grab()) or _die_face(bed.x.grab(), 0) > 0:
        raise BedFailure("a tournament window shows before the match")
    world.chat_line(bed, "tournament", zone + r" <- 8/1 chat tournament$", "the chat line that calls the match")
    bed.wait_server(zone + r" -> 29/155 tournament invitation", "the zone's invitation")
    bed.wait_region(world.BOX_RECT, world.BOX_COLOUR, "the invitation box")
    bed.step("tournament-invitation")

    bed.click(*BOX_FIRST_BUTTON)
    bed.wait_server(zone + r" <- 29/156 tournament answer 1$", "the answer to take part (29/156 {1})")
    if bed.server_count(zone + r" <- 29/156 ") != 1:
        raise BedFailure("%d answers to the invitation, not one" % bed.server_count(zone + r" <- 29/156 "))
    bed.wait_server(zone + r" -> 29/214 tournament count-down", "the match start up to the count-down")
    bed.wait(lambda: _compact_status_shown(bed.x.grab()), "the compact status window with its yellow title")
    bed.wait(lambda: _die_face(bed.x.grab(), 0) == 1 and _die_face(bed.x.grab(), 1) == 1,
             "the dice window with both dice on their first face")
    bed.step("tournament-dice")

    bed.click(*THROW_BUTTON)
    bed.wait_server(zone + r" <- 29/211 tournament dice throw$", "the throw request (29/211)")
    bed.wait_server(zone + r" -> 29/226 tournament result", "the zone's rolls and the result")
    bed.wait(lambda: _full_status_with_own_line(bed.x.grab()),
             "the full status window with the own line in its cyan")
    bed.wait_region(world.BOX_RECT, world.BOX_COLOUR, "the result box")
    bed.step("tournament-result")

    bed.click(*BOX_FIRST_BUTTON)
    bed.wait_server(zone + r" <- 4/185 tournament leave$", "the leave answer (4/185)")
    bed.wait_server(zone + r" -> 29/132 tournament match end", "the match end")
    bed.wait(lambda: bed.region_share(world.BOX_RECT, world.BOX_COLOUR) < 0.2, "the result box to close")
    bed.step("tournament-end")
