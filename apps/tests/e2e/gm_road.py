"""The game master's road: the sample account's second character (Maelis, slot 1), whom the sample
scenario marks as a game master, is started; on the game's entry the zone grants her the admin
level (the notice 8/17 "Admin level is 100" answers the entry's "&adminlevel"), the admin line
"$GM" typed in the chat input opens the GM command panel and the arrest form (no request leaves
for it), and the arrest form filled with keys and sent by its Ok button reaches the world manager
as 31/1 with the typed name, minutes, reason and memo.

Screen places follow the sample data set (client/windows/sample/SampleMallScenes.cpp) on the bed's
1024 x 768 screen: the arrest form (300 x 300) centred, its input rows at y 32, 58 and 84 (x 96 to
290) and its memo box (10, 112 to 290, 250), Ok at (60, 262 to 140, 286); the command panel
(160 x 170) against the right edge at half the height. Both titles are yellow.
"""

import world_road as world
from marova_bed import BedFailure, near

SCREEN_W, SCREEN_H = 1024, 768
# The character selection's second place (slot 1): 256 pixels right of the first.
AVATAR1 = (world.AVATAR0[0] + 256, world.AVATAR0[1])
AVATAR1_RECT = (world.AVATAR0_RECT[0] + 256,) + world.AVATAR0_RECT[1:]
GLOW1_RECT = (world.GLOW0_RECT[0] + 256,) + world.GLOW0_RECT[1:]
# The arrest form, centred.
ARREST_LEFT, ARREST_TOP = (SCREEN_W - 300) // 2, (SCREEN_H - 300) // 2
ARREST_TITLE_RECT = (ARREST_LEFT + 10, ARREST_TOP + 4, 260, 16)
ARREST_ID = (ARREST_LEFT + 190, ARREST_TOP + 42)
ARREST_TIME = (ARREST_LEFT + 190, ARREST_TOP + 68)
ARREST_REASON = (ARREST_LEFT + 190, ARREST_TOP + 94)
ARREST_MEMO = (ARREST_LEFT + 150, ARREST_TOP + 180)
ARREST_OK = (ARREST_LEFT + 100, ARREST_TOP + 274)
# The command panel against the right edge, at half the height.
COMMAND_LEFT, COMMAND_TOP = SCREEN_W - 160, (SCREEN_H - 170) // 2
COMMAND_TITLE_RECT = (COMMAND_LEFT + 10, COMMAND_TOP + 4, 120, 16)
ADMIN_NOTICE = "Admin level is 100"


def _yellow_pixels(bed, rect):
    x0, y0, w, h = rect
    shot = bed.x.grab(rect)
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if (lambda p: p[0] > 180 and p[1] > 180 and p[2] < 90)(shot.pixel(x, y)))


def start_game_master(bed):
    """Maelis is selected by a click on her figure (its glow) and started by a second click."""
    bed.wait(lambda: bed.region_share(AVATAR1_RECT, world.SELECT_BACKDROP_COLOUR) < 0.1,
             "the second avatar standing on its place")
    bed.step("gm-avatars-shown")
    bed.click(*AVATAR1)
    bed.wait_region(GLOW1_RECT, world.GLOW_COLOUR, "the glow under the second avatar", min_fraction=0.3)
    bed.click(*AVATAR1)
    bed.wait_server(r"world#1 <- 4/1 start slot 1", "the start request of slot 1")
    bed.wait_server(r"zone#1 <- 6/1 zone login Maelis \(818 bytes\)", "the zone login of Maelis")
    bed.wait_server(r"zone#1 -> 6/2 zone entry", "the zone's entry")


def admin_level_granted(bed):
    """The entry asks the admin level; the zone answers the game master with the notice, which the
    game logs as an admin line (its chat log)."""
    bed.wait_server(r"zone#1 <- 8/1 chat &adminlevel$", "the entry's question of the admin level")
    bed.wait_server(r"zone#1 -> 8/17 admin level notice", "the admin level notice")
    world.wait_logged(bed, ADMIN_NOTICE, "the admin level notice in Log/MsgLog.txt")
    bed.step("gm-admin-level")


def open_gm_windows(bed):
    """"$GM" typed in the chat input opens both GM windows; an admin line is no chat line: the zone
    hears nothing of it."""
    heard = bed.server_count(r"zone#1 <- 8/1 chat")
    bed.press("Return")
    bed.wait(lambda: world._chat_input_shown(bed.x.grab()), "the chat input line opened by Enter")
    bed.x.key("Shift_L", True)
    try:
        bed.press("4")
    finally:
        bed.x.key("Shift_L", False)
    bed.type_text("GM")
    bed.press("Return")
    bed.wait(lambda: _yellow_pixels(bed, ARREST_TITLE_RECT) > 10, "the arrest form's yellow title")
    bed.wait(lambda: _yellow_pixels(bed, COMMAND_TITLE_RECT) > 10, "the command panel's yellow title")
    bed.step("gm-windows")
    if bed.server_count(r"zone#1 <- 8/1 chat") != heard:
        raise BedFailure("the admin line \"$GM\" went out as a chat line")


def send_arrest(bed):
    """The form's fields are clicked and typed; Ok sends the arrest (31/1) to the world manager."""
    for point, text in ((ARREST_ID, "Brenna"), (ARREST_TIME, "30"), (ARREST_REASON, "spam"),
                        (ARREST_MEMO, "warned twice")):
        bed.click(*point)
        bed.type_text(text)
    bed.step("gm-arrest-typed")
    bed.click(*ARREST_OK)
    bed.wait_server(r"world#1 <- 31/1 arrest Brenna for 30 minutes", "the arrest order")
    bed.step("gm-arrest-sent")


def road_gm(bed, entered):
    """entered: the road's way from the login to the character selection (marova_e2e_test)."""
    entered(bed)
    start_game_master(bed)
    world.loading_drawn(bed)
    if not world.enter_game(bed):
        return
    admin_level_granted(bed)
    open_gm_windows(bed)
    send_arrest(bed)
