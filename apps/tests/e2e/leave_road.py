"""Steps of failures shown on screen and of leaving the game: a damaged data table stops the
start-up with boxes on the display (not only lines in the log), answered by Enter; a character
whose map the data does not hold is refused with a box, whose button takes the player back to the character selection,
from where another character enters the game; Escape with nothing open shows the system menu, whose
character-selection button starts the ten-second leave countdown over a dimmed screen (cancelled
once, then run to its end), after which the game is back at the character selection.

Screen places follow the sample data set (SampleFrontEndFiles.cpp, SampleCharSelectFiles.h) on the
bed's 1024 x 768 screen: message boxes are 300 x 140 and centred; a two-button box has its OK
button at (60, 100, 72 x 24) inside it; the selection's avatar anchors stand at 128 + 256 x slot.
"""
import os
import re
import time

import display_road as display
import login_road as login
import world_road as world
from select_road import BOX_BUTTON

# The map the scenario gives the first character: no table of the sample data names it.
MISSING_MAP = "Nowhere"
# The second avatar (slot 1): its body, the point a click picks it by, and its glow band.
AVATAR1 = (384, 410)
AVATAR1_RECT = (378, 368, 12, 20)
GLOW1_RECT = (316, 510, 140, 22)
# The selection scene's backdrop between the first two avatars (the game's world and windows
# are gone).
SELECT_BACKDROP_RECT = (220, 200, 80, 60)


# The table the start-up's data step reads that the road damages.
DAMAGED_TABLE = "ColorInfo.qzt"


def damage_a_table(program_folder):
    """One of the sample data set's tables cut to a few bytes that are no table."""
    with open(os.path.join(program_folder, "ResSystem", DAMAGED_TABLE), "wb") as f:
        f.write(b"damaged")


def startup_failure_boxes(bed):
    """The table's own box, then the start-up's, each on the screen until Enter answers it; the
    program then ends with status 1."""
    for what, line in (("the damaged table's box", re.escape(DAMAGED_TABLE) + " InitError!!"),
                       ("the start-up failure's box", r"Application Initialize Error!: Game Data Initialize Fail!")):
        bed.wait_client(line, what + " in the log")
        # The box is a window of its own on top of the game's (smaller than the screen), shown after
        # its line is logged (the box before it was closed then: each waits for its answer). The
        # next box's place still shows the one before it until something draws there again, and a
        # key pressed before the new box's window is there reaches no box.
        bed.wait(lambda: _box_window_shown(bed), what + "'s own window")
        place = display.desktop_box_face(bed, what)
        bed.step(what.replace(" ", "-").replace("'", ""))
        if bed.client.poll() is not None:
            raise AssertionError("the program ended while %s was shown" % what)
        # The box is the desktop's, drawn once: the program draws no frames while it waits.
        display.answer_desktop_box(bed, place)
    status = bed.wait_exit("the program to end after the start-up failure's box")
    if status != 1:
        raise AssertionError("exit status %d after the start-up failure, not 1" % status)


def _box_window_shown(bed):
    top = bed.x.top_window()
    return top is not None and top[1] < bed.screen_w


def road_damaged_data(bed):
    startup_failure_boxes(bed)


def first_character_on_missing_map(program_folder):
    """The scenario with the first character (slot 0) on a map the data does not hold."""
    path = os.path.join(program_folder, "ResSystem", "SampleServer.txt")
    with open(path) as f:
        text = f.read()
    edited, count = re.subn(r"^(character 0 \S+ \d+ \d+ )\S+", r"\g<1>" + MISSING_MAP, text, flags=re.M)
    if count != 1:
        raise AssertionError("the scenario names no first character")
    with open(path, "w") as f:
        f.write(edited)


def _back_at_selection(bed, what):
    """The world manager heard the game leave (3/24 with 1, then 3/31) and answered with the
    avatars; the selection scene stands again, without a box."""
    bed.wait_server(r"world#1 <- 3/24 log-out 1", "the world manager hearing the game leave (%s)" % what)
    bed.wait_server(r"world#1 <- 3/31 back to the character selection 0", "the request for the avatars (%s)" % what)
    bed.wait_server(r"world#1 -> 3/20 avatar list after the game", "the avatars after the game (%s)" % what)
    bed.wait_region(SELECT_BACKDROP_RECT, world.SELECT_BACKDROP_COLOUR,
                    "the selection scene's backdrop again (%s)" % what, min_fraction=0.9)
    bed.wait(lambda: bed.region_share(world.AVATAR0_RECT, world.SELECT_BACKDROP_COLOUR) < 0.1,
             "the first avatar standing on its place again (%s)" % what)
    bed.wait(lambda: bed.region_share(world.BOX_RECT, world.BOX_COLOUR) < 0.2, "no box over the selection (%s)" % what)
    if bed.server_count(r"world connection closed") != 0:
        raise AssertionError("the world connection closed on the way back to the selection (%s)" % what)


def missing_map_refused(bed):
    """The zone accepts the first character; the game cannot load its map and shows the box of a
    character that cannot be placed. Its button leaves for the selection: the zone hears the
    log-out (and no exit notice: the world was never entered)."""
    bed.wait_server(r"zone#1 -> 6/2 zone entry", "the zone's entry")
    # The world's map loader says first that it has no such map (a box on the display, as at
    # start-up); Enter answers it.
    bed.wait_client(r"MapIDError: different Map ID", "the map loader's report in the log")
    bed.wait(lambda: _box_window_shown(bed), "the map loader's box's own window")
    place = display.desktop_box_face(bed, "the map loader's box")
    bed.step("map-loader-box")
    display.answer_desktop_box(bed, place, frames=None)
    bed.wait_region(world.BOX_RECT, world.BOX_COLOUR, "the box of the map that cannot be loaded")
    bed.step("missing-map-box")
    if bed.server_count(r"zone#1 <- 6/3 entry request") != 0:
        raise AssertionError("the game entered a world whose map it has not loaded")
    bed.click(*BOX_BUTTON)
    bed.wait_server(r"zone#1 <- 3/24 log-out 1", "the zone hearing the game leave")
    _back_at_selection(bed, "after the missing map")
    if bed.server_count(r"<- 4/113") != 0:
        raise AssertionError("an exit notice (4/113) for a world that was never entered")
    bed.step("missing-map-back-at-selection")


def start_second_character(bed):
    """Goes on from the selection with the second character (Maelis, slot 1): it enters the game
    on its own zone connection."""
    bed.click(*AVATAR1)
    bed.wait_region(GLOW1_RECT, world.GLOW_COLOUR, "the glow under the second avatar", min_fraction=0.3)
    bed.click(*AVATAR1)
    bed.wait_server(r"world#1 <- 4/1 start slot 1", "the start request of the second character")
    bed.wait_server(r"zone#\d+ <- 6/1 zone login Maelis", "the zone login of the second character")
    bed.wait_server(r"zone#\d+ <- 6/3 entry request", "the second character's entry into the game")
    bed.step("second-character-in-game")


# The system menu (SampleMenuScenes.cpp): 200 x 330, centred on the screen (its centre at
# 0.5 x (size - 1)); nine buttons of 160 x 24 from (20, 36), one every 31 pixels.
MENU_X = int(0.5 * 1023) - 100
MENU_Y = int(0.5 * 767) - 165
MENU_RECT = (MENU_X, MENU_Y, 200, 330)
MENU_BUTTONS = ["help", "game", "graphic", "sound", "keys", "select", "logout", "quit", "cancel"]


def menu_button(name):
    """The centre of a system menu button on the bed's 1024 x 768 screen."""
    index = MENU_BUTTONS.index(name)
    return MENU_X + 20 + 80, MENU_Y + 36 + 31 * index + 12


# The leave countdown's box: the message box's 300 x 140 panel at (0.5, 0.2) of the screen, its
# cancel button (72 x 24) at (114, 100) inside it and its line of seconds at y 20.
COUNTDOWN_X = int(0.5 * 1023) - 150
COUNTDOWN_Y = int(0.2 * 767) - 70
COUNTDOWN_CANCEL = (COUNTDOWN_X + 114 + 36, COUNTDOWN_Y + 100 + 12)
COUNTDOWN_LINE_RECT = (COUNTDOWN_X + 20, COUNTDOWN_Y + 20, 260, 12)
# A place of the world far from the menu and the box: the dimming darkens it.
DIMMED_RECT = (700, 600, 200, 100)


def _brightness(bed, rect):
    x0, y0, w, h = rect
    shot = bed.x.grab(rect)
    points = [(x0 + (w * i) // 8, y0 + (h * j) // 8) for i in range(1, 8) for j in range(1, 8)]
    return sum(sum(shot.pixel(*p)) for p in points) / (3.0 * len(points))


def _changed_share(bed, rect, before):
    """The share of a grid of points of rect whose colour differs from the picture taken before."""
    x0, y0, w, h = rect
    shot = bed.x.grab(rect)
    points = [(x0 + (w * i) // 8, y0 + (h * j) // 8) for i in range(1, 8) for j in range(1, 8)]
    return sum(1 for p in points if sum(abs(a - b) for a, b in zip(shot.pixel(*p), before.pixel(*p))) > 30) / len(points)


def open_system_menu(bed):
    """Escape with nothing open shows the system menu in the middle of the screen."""
    bed.x.move(200, 300)
    bed.settle()
    before = bed.x.grab(MENU_RECT)
    bed.press("Escape")
    bed.wait(lambda: _changed_share(bed, MENU_RECT, before) > 0.6, "the system menu in the middle of the screen")
    bed.step("system-menu")


def start_countdown(bed, what):
    """The menu's character-selection button: the zone hears the exit notice (4/113), the screen
    dims and the box counts the seconds."""
    exits = bed.server_count(r"zone#1 <- 4/113 exit countdown")
    lit = _brightness(bed, DIMMED_RECT)
    bed.click(*menu_button("select"))
    bed.wait(lambda: bed.server_count(r"zone#1 <- 4/113 exit countdown") > exits, "the exit notice (%s)" % what)
    started = time.monotonic()
    bed.wait(lambda: _brightness(bed, DIMMED_RECT) < 0.75 * lit + 1, "the screen dimmed (%s)" % what)
    bed.wait_bright(COUNTDOWN_LINE_RECT, "the countdown's line of seconds (%s)" % what)
    return started


def leave_by_menu(bed):
    """Escape opens the system menu; its character-selection button starts the countdown, whose
    cancel button tells the zone (4/114) and keeps the player in the game; chosen again, the
    countdown runs its ten seconds and the game goes back to the selection on the same world
    connection. The zone's view cues end first (a monster's strike on the character would cancel
    the countdown by itself)."""
    bed.wait_server(r"zone#1 -> 7/14 view: a monster leaves", "the zone's last view cue")
    open_system_menu(bed)
    start_countdown(bed, "first")
    bed.step("leave-countdown")
    bed.click(*COUNTDOWN_CANCEL)
    bed.wait_server(r"zone#1 <- 4/114 exit cancelled", "the cancelled exit (4/114)")
    bed.wait(lambda: bed.region_share(COUNTDOWN_LINE_RECT, (255, 255, 255)) == 0, "the countdown's box gone")
    bed.step("leave-cancelled")
    if bed.server_count(r"<- 3/24 log-out") != 0:
        raise AssertionError("the game left although the countdown was cancelled")
    started = start_countdown(bed, "second")
    bed.wait_server(r"zone#1 <- 3/24 log-out 1", "the zone hearing the game leave")
    waited = time.monotonic() - started
    if waited < 8.5:
        raise AssertionError("the game left %.1f s after the exit was chosen, before the ten seconds" % waited)
    _back_at_selection(bed, "after the countdown")
    for pattern, count in ((r"<- 4/113", 2), (r"<- 4/114", 1)):
        seen = bed.server_count(pattern)
        if seen != count:
            raise AssertionError("%d lines %s, not %d" % (seen, pattern, count))
    bed.step("left-to-selection")


# The menu bar's back button (940, 44, 120 x 40 inside the bar, which stands 64 pixels left of the
# screen's edge at its bottom; SampleCharSelectFiles.h).
SELECT_BACK_BUTTON = (-64 + 940 + 60, 768 - 128 + 44 + 20)


def _world_list_again(bed, login_number, world_number, what):
    """The account state entered again logs the account in once more on a new login connection:
    the world list opens (no login panel, no box); the first world chosen, the world manager hears
    the account the player typed at the start, and the selection stands again."""
    bed.wait_server(r"login#%d connected" % login_number, "a new login connection (%s)" % what)
    bed.wait_server(r"login#%d -> 3/10 world list" % login_number, "the world list (%s)" % what)
    world.world_list_shown(bed)
    if bed.region_share(world.BOX_RECT, world.BOX_COLOUR) > 0.2:
        raise AssertionError("a box over the world list (%s)" % what)
    bed.step("world-list-" + what.replace(" ", "-"))
    bed.click(*world.WORLD_ROW0)
    bed.click(*world.WORLD_SELECT)
    bed.wait_server(r"login#%d <- 3/11 world choice 1$" % login_number, "the world choice (%s)" % what)
    bed.wait_server(r"world#%d <- 3/15 world login sample \(82 bytes\)" % world_number,
                    "the world login naming the account 'sample' (%s)" % what)
    bed.wait_server(r"world#%d -> 3/20 avatar list" % world_number, "the avatar list (%s)" % what)
    bed.wait_region(SELECT_BACKDROP_RECT, world.SELECT_BACKDROP_COLOUR,
                    "the selection scene's backdrop (%s)" % what, min_fraction=0.9)
    bed.wait(lambda: bed.region_share(world.AVATAR0_RECT, world.SELECT_BACKDROP_COLOUR) < 0.1,
             "the first avatar standing on its place (%s)" % what)
    bed.step("selection-" + what.replace(" ", "-"))


def back_from_selection(bed):
    """The selection's back button leaves for the account state, which logs the account in again
    (login#3): the world list, then the world manager named the account again (world#2)."""
    bed.click(*SELECT_BACK_BUTTON)
    _world_list_again(bed, 3, 2, "after back")


def log_out_from_game(bed):
    """Into the game again from the selection (world#2), then the system menu's log-out button: its
    countdown runs, every connection closes and the account state (the system menu's log-out goes
    there) logs the account in again (login#4); the world manager hears the account again
    (world#3)."""
    entries = bed.server_count(r"<- 6/3 entry request")
    bed.click(*world.AVATAR0)
    bed.wait_region(world.GLOW0_RECT, world.GLOW_COLOUR, "the glow under the selected avatar", min_fraction=0.3)
    bed.click(*world.AVATAR0)
    bed.wait_server(r"world#2 <- 4/1 start slot 0", "the start request on the second world connection")
    bed.wait(lambda: bed.server_count(r"<- 6/3 entry request") > entries, "the game entered again")
    bed.wait(lambda: bed.region_share(SELECT_BACKDROP_RECT, world.SELECT_BACKDROP_COLOUR) < 0.5,
             "the selection scene gone")
    # The zone's view cues end first (a monster's strike on the character would cancel the
    # countdown by itself).
    bed.wait_server(r"zone#\d+ -> 7/14 view: a monster leaves", "the zone's last view cue")
    open_system_menu(bed)
    exits = bed.server_count(r"<- 4/113 exit countdown")
    bed.click(*menu_button("logout"))
    bed.wait(lambda: bed.server_count(r"<- 4/113 exit countdown") > exits, "the exit notice of the log-out")
    _world_list_again(bed, 4, 3, "after log out")


def road_missing_map(bed):
    login.road_to_world_list(bed)
    world.choose_world_with_clicks(bed)
    world.world_manager_login(bed)
    world.character_selection_entered(bed)
    world.start_character(bed)
    missing_map_refused(bed)
    start_second_character(bed)


def road_leave_by_menu(bed):
    login.road_to_world_list(bed)
    world.choose_world_with_clicks(bed)
    world.world_manager_login(bed)
    world.character_selection_entered(bed)
    world.start_character(bed)
    world.zone_login(bed)
    if not world.enter_game(bed):
        return
    leave_by_menu(bed)


def road_back_and_log_out(bed):
    """The sample account to the selection; back from it to the account login, which logs the
    account in again (the world list, the world manager told the account again); into the game,
    and the system menu's log-out, which does the same."""
    login.road_to_world_list(bed)
    world.choose_world_with_clicks(bed)
    world.world_manager_login(bed)
    world.character_selection_entered(bed)
    bed.wait(lambda: bed.region_share(world.AVATAR0_RECT, world.SELECT_BACKDROP_COLOUR) < 0.1,
             "the first avatar standing on its place")
    back_from_selection(bed)
    log_out_from_game(bed)
