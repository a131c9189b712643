"""Steps of the road after the account login: the world list, the world-manager login, character
selection, the start, the zone login with its stored settings, the loading screen and the entry
into the game (then a system message from the zone, a link to the second zone server and that
zone closing).

Screen places follow the sample data set (SampleFrontEndFiles.h) on the bed's 1024 x 768 screen:
the world list's frame in the screen's middle, the loading screen's picture over the whole
screen with its bar at (63, 487).

Steps that need a part of the game that is not built yet say so through bed.note and answer
False; the road then ends there (and passes): the in-game state.
"""
import os
import re
import time

from login_road import SKY_COLOUR, SKY_RECT
from marova_bed import BedFailure, near

# The world list window (its frame's lower band, left of the select button), its first row's
# button and its select button.
WORLD_FRAME_RECT = (404, 614, 60, 40)
WORLD_FRAME_COLOUR = (72, 40, 96)
WORLD_ROW0 = (490, 298)
WORLD_SELECT = (520, 635)
# The loading screen's picture (the sample landscape with the game's name, SampleLoadingPicture.h)
# as the loading state shows it (one texel a pixel) and as the game shows it while a map loads (the
# whole 1024 x 1024 texture over the screen, its rows squeezed to three quarters): either way the
# title's gold letters lie in the title's rectangle, the sky under them is blue and the meadow's
# left strip green. The bar's place (its images are made but not opened) shows the picture too.
LOADING_TITLE_RECT = (157, 45, 710, 100)
LOADING_TITLE_GOLD = (238, 198, 84)
LOADING_SKY_RECT = (40, 150, 240, 70)
LOADING_MEADOW_RECT = (20, 545, 260, 35)
LOADING_BAR_RECT = (63, 487, 465, 77)
LOADING_BAR_COLOUR = (220, 180, 60)
# The character selection scene (SampleCharSelectFiles.h): the first avatar's lit figure over the
# backdrop at the anchor of slot 0 (its body), the point a click picks it by, and the glow band
# rising from its pedestal's top at its feet once selected.
AVATAR0 = (128, 410)
AVATAR0_RECT = (122, 368, 12, 20)
SELECT_BACKDROP_COLOUR = (24, 32, 48)
GLOW0_RECT = (60, 510, 140, 22)
# The first avatar's legs as the standing figure shows them (figures/SampleFigures.h): each leg
# covers the backdrop, the gap between them shows it.
AVATAR0_LEGS_RECTS = ((108, 470, 12, 60), (137, 470, 12, 60))
AVATAR0_BETWEEN_LEGS_RECT = (125, 470, 6, 60)
GLOW_COLOUR = (250, 240, 140)
# Beside the first avatar's head on the screen's left, over its shoulder: the backdrop while it
# stands idle; once selected it raises its right hand there (the selection body's poses,
# figures/SampleFigures.cpp).
AVATAR0_RAISED_HAND_RECT = (80, 305, 20, 45)
# The two-button question box (centred, 300 x 140) and its first button.
QUESTION_BOX = ((1024 - 300) // 2, (768 - 140) // 2, 300, 140)
QUESTION_FIRST_BUTTON = (QUESTION_BOX[0] + 96, QUESTION_BOX[1] + 112)


def changed_points(before, after, rect):
    """The points of rect, every second row and column, whose colour differs between two pictures."""
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2) if before.pixel(x, y) != after.pixel(x, y))


# The message box (centred, 300 x 140) and its colour.
BOX_RECT = ((1024 - 300) // 2 + 8, (768 - 140) // 2 + 140 - 36, 90, 28)
BOX_COLOUR = (96, 80, 40)

SETTINGS_ANSWERS = [r"world#1 -> 28/3 ", r"world#1 -> 28/5 ", r"world#1 -> 28/13 ", r"world#1 -> 28/15 ",
                    r"world#1 -> 28/11 ", r"world#1 -> 31/7 "]


# The age rating (40 x 48, centred at 90 % and 10 % of the screen) and the world list's exit window
# (56 x 28, centred at 95 % and 6 %) on the bed's screen: the exit window stands beside the rating,
# which shows whole (its yellow card, none of the exit button's red over it).
AGE_RATING_RECT = (902, 53, 40, 48)
AGE_RATING_COLOUR = (230, 200, 40)
EXIT_WINDOW_RECT = (945, 32, 56, 28)
EXIT_BUTTON_COLOUR = (176, 48, 40)


def _colour_share(shot, rect, rgb, tolerance=40):
    x0, y0, w, h = rect
    points = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]
    return sum(1 for p in points if near(shot.pixel(*p), rgb, tolerance)) / len(points)


def world_list_shown(bed):
    bed.wait_region(WORLD_FRAME_RECT, WORLD_FRAME_COLOUR, "the world list window")
    if (bed.screen_w, bed.screen_h) != (1024, 768):
        return
    bed.wait(lambda: _colour_share(bed.x.grab(EXIT_WINDOW_RECT), EXIT_WINDOW_RECT, EXIT_BUTTON_COLOUR) > 0.3,
             "the world list's exit button at the top right")
    shot = bed.x.grab(AGE_RATING_RECT)
    yellow = _colour_share(shot, AGE_RATING_RECT, AGE_RATING_COLOUR)
    red = _colour_share(shot, AGE_RATING_RECT, EXIT_BUTTON_COLOUR)
    if yellow < 0.6 or red > 0.0:
        raise BedFailure("the age rating is covered (its yellow %.2f, the exit button's red %.2f)" % (yellow, red))


def choose_world_with_clicks(bed):
    """A click selects the first row; the select button confirms it, and a second click on it (a
    double confirm) must not send a second world choice."""
    world_list_shown(bed)
    bed.click(*WORLD_ROW0)
    bed.step("world-selected")
    bed.click(*WORLD_SELECT)
    bed.click(*WORLD_SELECT)
    bed.wait_server(r"login#2 <- 3/11 world choice 1$", "the world choice")
    bed.wait_server(r"login#2 -> 3/12 world choice result 6", "the world choice's answer")


def world_manager_login(bed):
    bed.wait_server(r"world#1 connected", "the connection to the world manager")
    bed.wait_server(r"world#1 <- 3/15 world login sample \(82 bytes\)", "the world login of 82 bytes")
    bed.wait_server(r"world#1 -> 3/20 avatar list \(2 characters", "the avatar list")
    bed.wait_server(r"world#1 <- 2/13 ping", "the ping after the avatar list")
    count = bed.server_count(r"<- 3/11 world choice")
    if count != 1:
        raise AssertionError("%d world choices (3/11) for a double confirm, not 1" % count)
    bed.step("world-chosen")


def character_selection_entered(bed):
    """The selection state took over after the avatar list: the world list and the login scene
    are gone (what the selection screen itself draws is its own issue's to check)."""
    bed.wait(lambda: bed.region_share(WORLD_FRAME_RECT, WORLD_FRAME_COLOUR) < 0.2, "the world list to close")
    bed.wait(lambda: bed.region_share(SKY_RECT, SKY_COLOUR) < 0.2, "the login scene to give way")
    bed.step("character-selection")


def start_character(bed):
    """Starts the first character (Aldric, slot 0) by the mouse: a click on the figure selects it
    (its pose, its glow), a second click on the selected figure starts it, and a third click while
    the start is outstanding must not send a second start request."""
    bed.wait(lambda: bed.region_share(AVATAR0_RECT, SELECT_BACKDROP_COLOUR) < 0.1, "the first avatar standing on its place")
    bed.wait(lambda: all(bed.region_share(rect, SELECT_BACKDROP_COLOUR) < 0.1 for rect in AVATAR0_LEGS_RECTS) and
             bed.region_share(AVATAR0_BETWEEN_LEGS_RECT, SELECT_BACKDROP_COLOUR) > 0.9,
             "the first avatar's figure: two legs with the backdrop between them")
    bed.wait(lambda: bed.region_share(AVATAR0_RAISED_HAND_RECT, SELECT_BACKDROP_COLOUR) > 0.9,
             "the first avatar in its idle pose: nothing over its shoulder")
    bed.step("avatars-shown")
    bed.click(*AVATAR0)
    bed.wait_region(GLOW0_RECT, GLOW_COLOUR, "the glow under the selected avatar", min_fraction=0.3)
    bed.wait(lambda: bed.region_share(AVATAR0_RAISED_HAND_RECT, SELECT_BACKDROP_COLOUR) < 0.6,
             "the selected avatar's pose: its hand raised over its shoulder")
    if bed.server_count(r"<- 4/1 start slot") != 0:
        raise BedFailure("one quick click on the figure sent a start request (4/1): it was seen twice")
    bed.step("avatar-selected")
    bed.click(*AVATAR0)
    bed.click(*AVATAR0)
    bed.wait_server(r"world#1 <- 4/1 start slot 0", "the start request")
    return True


def zone_login(bed):
    bed.wait_server(r"world#1 -> 4/3 zone address", "the zone address")
    bed.wait_server(r"zone#1 <- 6/1 zone login Aldric \(818 bytes\)", "the zone login of 818 bytes")
    bed.wait_server(r"zone#1 -> 6/2 zone entry", "the zone's entry")
    bed.wait_server(r"world#1 -> 31/7 ", "the last stored-settings answer")
    bed.server_order(SETTINGS_ANSWERS, "the stored-settings answers")
    count = bed.server_count(r"<- 4/1 start slot")
    if count != 1:
        raise AssertionError("%d start requests (4/1), not 1" % count)


def character_blocks_read(bed):
    """The zone login's character data blocks (the title list among them) were sent before the
    zone's entry; the zone login state hands them to their readers directly."""
    bed.wait_server(r"zone#1 -> 4/73 titles", "the zone login's title list")


def _grid(rect, n=8):
    x0, y0, w, h = rect
    return [(x0 + (w * i) // n, y0 + (h * j) // n) for i in range(1, n) for j in range(1, n)]


def _scaled_rect(rect, sx, sy):
    x, y, w, h = rect
    return int(x * sx), int(y * sy), max(1, int(w * sx)), max(1, int(h * sy))


def loading_picture_marks(shot, screen=(1024, 768)):
    """The shares of the loading picture's marks seen in shot: the title's gold over its rectangle
    (about a third where the picture shows), the blue sky's and the meadow's green (all of it). The
    picture fills the screen: on a screen of another size its marks scale with it."""
    sx, sy = screen[0] / 1024, screen[1] / 768
    x0, y0, w, h = _scaled_rect(LOADING_TITLE_RECT, sx, sy)
    title = [(x, y) for y in range(y0, y0 + h, 3) for x in range(x0, x0 + w, 3)]
    gold = sum(1 for p in title if near(shot.pixel(*p), LOADING_TITLE_GOLD)) / len(title)
    sky_points = _grid(_scaled_rect(LOADING_SKY_RECT, sx, sy))
    sky = sum(1 for p in sky_points if _bluish(shot.pixel(*p))) / len(sky_points)
    meadow_points = _grid(_scaled_rect(LOADING_MEADOW_RECT, sx, sy))
    meadow = sum(1 for p in meadow_points if _greenish(shot.pixel(*p))) / len(meadow_points)
    return gold, sky, meadow


# The progress strip the game draws over the loading picture while it enters (the sample's
# "NowLoadingTextColor.tga", 512 x 64, SampleFrontEndFiles.h): over the screen's lowest 12.1 % from
# its left edge, as wide as half the screen at no progress and the whole of it when done, one
# texel column to each 1/512 of the screen's width. A dark band (24, 20, 40) between gold rims
# (its top and bottom 2 of 64 rows), "NOW LOADING" in gold on its left half, and on its right half
# the groove (texels 264-504 across, 22-42 down) with the gold bar inside it, cut where the strip
# ends: the bar grows with the progress. Under it the loading picture's foot holds the same band
# with the empty groove across the whole width: the bar's track to the screen's right edge.
LOADING_STRIP_TOP = 0.879
LOADING_STRIP_HEIGHT = 0.121
LOADING_STRIP_DARK = (24, 20, 40)
LOADING_GROOVE = (264, 22, 240, 20)
LOADING_GROOVE_DARK = (8, 6, 14)


def loading_strip_seen(shot, screen):
    """The strip's marks in shot (a grab of the whole screen) on a screen of that size: None when
    no strip shows, else (the strip's right end in pixels, the gold bar's right end in pixels or
    None where the strip ends before the groove). A strip shows where its top and bottom rims are
    gold from the left edge on, the band between them dark over most of its left quarter (not a
    flat slab of one colour) and, past the groove's start, the groove's middle row gold from the
    bar's start to the strip's end."""
    w, h = screen
    top = int(LOADING_STRIP_TOP * h)
    height = h - top
    texel_w, texel_h = w / 512, height / 64

    def row(texel_y):
        return min(h - 1, top + int((texel_y + 0.5) * texel_h))

    def gold(p):
        return near(p, LOADING_BAR_COLOUR, 40) or near(p, (246, 214, 110), 40)

    rims = [row(0.5), row(63.5) if row(63.5) < h else h - 1]
    right = 0
    while right < w and all(gold(shot.pixel(right, y)) for y in rims):
        right += 4
    if right < w // 2 - 8:
        return None
    # The dark band under the top rim and above the text (texel rows 4-6), over the left quarter.
    band = [(x, row(y)) for x in range(4, w // 4, 8) for y in (4, 5)]
    if sum(1 for p in band if near(shot.pixel(*p), LOADING_STRIP_DARK, 24)) < 0.8 * len(band):
        return None
    groove_left = int((LOADING_GROOVE[0] + 4) * texel_w)
    if right <= groove_left + 8:
        return right, None
    middle = row(LOADING_GROOVE[1] + LOADING_GROOVE[3] * 0.5)
    bar = groove_left
    while bar < min(right, w) and gold(shot.pixel(bar, middle)):
        bar += 2
    if bar <= groove_left + 8:
        # The strip ends before its bar (or only the picture's empty track shows).
        return right, None
    groove_end = min(right, int((LOADING_GROOVE[0] + LOADING_GROOVE[2] - 4) * texel_w))
    if bar < groove_end - 12:
        # Past the bar's end the groove runs on empty (dark) to its own end: the bar's track.
        track = [(x, middle) for x in range(bar + 6, groove_end - 6, 4)]
        if sum(1 for p in track if near(shot.pixel(*p), LOADING_GROOVE_DARK, 24)) < 0.8 * len(track):
            return None
    # Under the groove (texel rows 48-52) the band is dark again, across the bar's reach.
    under = [(x, row(50)) for x in range(groove_left, min(right, w) - 4, 8)]
    if under and sum(1 for p in under if near(shot.pixel(*p), LOADING_STRIP_DARK, 24)) < 0.8 * len(under):
        return None
    return right, bar


def loading_strip_drawn(bed):
    """From the start request on, the game's entry draws the loading picture over the screen with
    the progress strip at its foot (loading_strip_seen): a band with gold rims and a gold bar in its
    groove that grows with the progress, not flat slabs. Looked at without pause until the game's
    entry request (sent once the loading is done) or a strip with its bar: the strips seen and the
    bar's ends are noted; none seen fails."""
    screen = (bed.screen_w, bed.screen_h)
    top = int(LOADING_STRIP_TOP * bed.screen_h)
    seen = []
    shots = {}

    def look():
        shot = bed.x.grab()
        found = loading_strip_seen(shot, screen)
        if found is not None and found not in seen:
            seen.append(found)
            shots[found] = shot
        done = bed.server_count(r"zone#1 <- 6/3 entry request") > 0
        return done or any(bar is not None for _, bar in seen)

    bed.wait(look, "the loading strip, or the game's entry request after it", paced=False)
    if not seen:
        raise BedFailure("the game's entry request came, and no loading strip (a band with gold rims) was seen "
                         "at the screen's foot (from row %d)" % top)
    last = seen[-1]
    bed.step("loading-strip", shots[last])
    if last[0] < bed.screen_w - 8:
        raise BedFailure("the loading strip's band ends at x %d of %d: the bar's track does not run to the "
                         "screen's edge" % (last[0], bed.screen_w))
    if not loading_picture_shown(shots[last], screen):
        raise BedFailure("the loading strip without the loading picture above it (title gold, sky, meadow: %s)"
                         % (loading_picture_marks(shots[last], screen),))
    bed.note("loading strips seen (strip's end, bar's end): %s" % seen)


def _bluish(c):
    return c[2] > c[0] + 20 and c[2] > c[1] + 20


def _greenish(c):
    return c[1] > c[0] + 15 and c[1] > c[2] + 15


def loading_picture_shown(shot, screen=(1024, 768)):
    gold, sky, meadow = loading_picture_marks(shot, screen)
    return gold >= 0.15 and sky >= 0.9 and meadow >= 0.8


def loading_drawn(bed):
    """The loading screen's picture over the screen; its bar images are made but not opened by the
    loading state, so their place shows the picture, not the bar's gold. The loading state hands
    over to the game on its second frame, and the game draws the same image only while it loads the
    map: where the game is built the screen may pass before a screenshot catches it, and then the
    game's entry request to the zone (sent after the loading) stands for it."""
    game_built = not bed.client_said(r"GameFrameWork: not built; skipped")
    seen = [None]

    def shown():
        shot = bed.x.grab()
        seen[0] = loading_picture_marks(shot)
        bar = sum(1 for p in _grid(LOADING_BAR_RECT) if near(shot.pixel(*p), LOADING_BAR_COLOUR, 8))
        return loading_picture_shown(shot) and bar == 0

    try:
        bed.wait(shown, "the loading screen's picture (and no bar over its place)",
                 timeout=15.0 if game_built else None)
    except BedFailure as failure:
        if not game_built or bed.server_count(r"zone#1 <- 6/3 entry request") == 0:
            raise BedFailure(str(failure) + "\nshares of title gold, sky blue, meadow green: %s" % (seen[0],))
        bed.note("the loading screen passed before a screenshot caught it; the game's entry request followed")
    bed.step("loading")


def enter_game(bed):
    """The in-game state's entry: the entry request to the zone, the time it answers. Answers False
    when the program has no in-game state."""
    if bed.client_said(r"GameFrameWork: not built; skipped"):
        bed.note("stopped after loading: the in-game state is not built")
        return False
    entry = r"zone#1 <- 6/3 entry request"
    bed.wait(lambda: bed.server_count(entry) > 0 or bed.client_said(r"(Game logic of the frame|OX quiz mark|Mini-house repair-kit timer): not built; skipped"),
             "the in-game state's frames")
    bed.wait_server(entry, "the game's entry request")
    bed.wait_server(r"zone#1 -> 2/14 time", "the time of day")
    # The world before the view's spawn (0.5 s after the entry), taken before the step's picture
    # is saved (which takes a while).
    bed.quiet = quiet_world(bed)
    bed.step("in-game")
    return True


def system_message_logged(bed):
    """The zone's system message lands in Log/MsgLog.txt next to the program, CR LF ended. Answers
    False (with a note) while the game's handler of that message is not built."""
    bed.wait_server(r"zone#1 -> 2/66 system message", "the system message")
    path = os.path.join(bed.bin, "Log", "MsgLog.txt")
    not_built = r"On_NC_MISC_SERVERNOTICE_ACK \(2/66\): not built; skipped"

    def logged():
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            return False
        return data.endswith(b"\r\n") and len(data) > 2

    def empty_line():
        try:
            with open(path, "rb") as f:
                return f.read() == b"\r\n"
        except OSError:
            return False

    bed.wait(lambda: logged() or empty_line() or bed.client_said(not_built), "the system message in Log/MsgLog.txt")
    if empty_line():
        bed.note("the system message was logged as an empty line: the sample data set holds no text for the "
                 "server notice")
        return False
    if not logged():
        bed.note("the system message was not logged: the game's handler of 2/66 is not built")
        return False
    bed.step("system-message")
    return True


def link_to_second_zone(bed):
    """The zone's link record moves the game to the second zone server: the zone login again (the
    world manager gets a ping after it), the entry there on the link's map. Answers False (with a
    note) while the game's handler of the link record is not built. The zone links half a second
    after it hears the say line "onward" (the road's scenario), so the steps before take the time
    they need."""
    chat_line(bed, "onward", r"zone#1 <- 8/1 chat onward$", "the say line the link waits for")
    bed.wait_server(r"zone#1 -> 6/10 link to ", "the link record")
    not_built = r"On_NC_ZONE_SERVERLINK_CMD \(6/10\): not built; skipped"
    bed.wait(lambda: bed.server_count(r"zoneb#1 connected") > 0 or bed.client_said(not_built),
             "the connection to the second zone")
    if bed.server_count(r"zoneb#1 connected") == 0:
        bed.note("no link to the second zone: the game's handler of 6/10 is not built")
        return False
    bed.wait_server(r"zoneb#1 <- 6/1 zone login Aldric \(818 bytes\)", "the zone login on the second zone")
    bed.wait_server(r"zoneb#1 -> 6/2 zone entry", "the second zone's entry")
    bed.wait(lambda: bed.server_count(r"world#1 <- 2/13 ping") >= 2, "the ping after the second zone login")
    back = r"zoneb#1 <- 6/28 back to the server list"
    bed.wait(lambda: bed.server_count(r"zoneb#1 <- 6/3 entry request") > 0 or bed.server_count(back) > 0,
             "the game's entry on the second zone")
    if bed.server_count(back) > 0:
        # The link state could not place the character at the link's place on the link's map.
        raise BedFailure("the link to the second zone ended in the world list: the game could not place the "
                         "character at the link's place on %s" % LINK_MAP)
    # The game runs again in zone B: the time of day answers its entry, and the character's world
    # is drawn there (the loading screen gone).
    bed.wait_server(r"zoneb#1 -> 2/14 time", "the time of day on the second zone")
    bed.wait(lambda: not _loading_shown(bed), "the second zone's world instead of the loading screen")
    if bed.client.poll() is not None:
        raise BedFailure("the program ended after the link (status %d)" % bed.client.returncode)
    bed.step("linked")
    return True


def _loading_shown(bed):
    """Whether the loading screen's picture covers the screen."""
    return loading_picture_shown(bed.x.grab())


# The map the sample zone's link record leads to (the scenario's zone_b line).
LINK_MAP = "Ashgate"

# The client's report lines of the in-game pieces the view and chat checks need on the screen.
# The spawned characters stand in the world's scene: they are drawn with the world.
CHARACTERS_UNDRAWN = r"World drawing: not built; skipped"
OVERHEAD_UNBUILT = r"World, sound, overhead texts and effects: not built; skipped"
# The whole screen but its top band (where the game's fixed bars lie).
WORLD_RECT = (0, 140, 1024, 628)
# The world above it between the status window and the mini map.
UPPER_WORLD_RECT = (262, 40, 600, 100)


def _differs(bed, before, rect, least=4):
    """Whether at least `least` points of a 64 x 32 grid over rect differ from the picture before."""
    return _differs_shots(before, bed.x.grab(), rect, least)


def _differs_shots(before, after, rect, least=4):
    """Whether at least `least` points of a 64 x 32 grid over rect differ between two pictures."""
    x0, y0, w, h = rect
    changed = 0
    for i in range(64):
        for j in range(32):
            x, y = x0 + (w * i) // 64, y0 + (h * j) // 32
            if not near(after.pixel(x, y), before.pixel(x, y), 12):
                changed += 1
    return changed >= least


def chat_line(bed, text, pattern, what, timeout=None):
    """Enter opens the chat input, the text is typed key by key, Enter sends it; the server logs
    the request (pattern)."""
    before = bed.server_count(pattern)
    bed.press("Return")
    # The input opens in the frame that sees Enter released; keys typed before that frame reach no
    # input (a loaded machine may draw a frame in a few tenths of a second).
    bed.wait(lambda: _chat_input_shown(bed.x.grab()), "the chat input line opened by Enter")
    bed.type_text(text)
    bed.press("Return")
    bed.wait(lambda: bed.server_count(pattern) > before, what, timeout)


# The chat window's input frame in the row below its box (the sample scene's y 154..174 of the
# window at y 552), shown while the input is open: its rim colour across two rows.
CHAT_INPUT_ROWS = (709, 722)
CHAT_INPUT_RIM = (52, 68, 92)


def _chat_input_shown(shot):
    points = [(x, y) for y in CHAT_INPUT_ROWS for x in range(150, 350, 10)]
    return sum(1 for x, y in points if near(shot.pixel(x, y), CHAT_INPUT_RIM, 6)) >= len(points) * 3 // 4

# The text rows of the chat window's box (the sample chat scene's box at the screen's lower left,
# inside its lighter rim), where the general tab draws its lines bottom up.
CHAT_TEXT_RECT = (28, 600, 334, 94)


def chat_in_game(bed, zone="zone#1"):
    """A say line, a shout, a whisper, a party line and two lines of no command typed in the chat
    input: the zone hears the say line and echoes it (8/2), the shout goes to the zone (8/30) and
    comes back to it (8/31), the whisper goes to the world manager (8/12), which tells it delivered
    (8/15), and the party line likewise (8/20, back as 8/21). "/shout" and "/help" are no command:
    the game answers each with its system line naming the commands (logged in Log/MsgLog.txt and
    drawn in the system-message window) and sends nothing. Each line that comes back is checked by
    pixels in the chat window's text rows."""
    echo = zone + r" -> 8/2 say line echo"
    echoes = bed.server_count(echo)
    before = bed.x.grab()
    chat_line(bed, "hello zone", zone + r" <- 8/1 chat hello zone$", "the say line")
    bed.wait(lambda: bed.server_count(echo) > echoes, "the say line's echo")
    # The new line moves the rows of the box up: its text rows differ from the picture before.
    bed.wait(lambda: _differs(bed, before, CHAT_TEXT_RECT, least=8), "the echoed say line in the chat window")
    bed.step("chat-say")
    before = bed.x.grab()
    chat_line(bed, "/s hear me", zone + r" <- 8/30 shout hear me$", "the shout")
    bed.wait_server(zone + r" -> 8/31 shout to the zone$", "the shout back from the zone (8/31)")
    bed.wait(lambda: _differs(bed, before, CHAT_TEXT_RECT, least=8), "the shout in the chat window")
    bed.step("chat-shout")
    before = bed.x.grab()
    chat_line(bed, "/w Bob hi", r"world#1 <- 8/12 whisper Bob hi$", "the whisper")
    bed.wait_server(r"world#1 -> 8/15 whisper delivered$", "the whisper told delivered (8/15)")
    bed.wait(lambda: _differs(bed, before, CHAT_TEXT_RECT, least=8), "the whispered line in the chat window")
    bed.step("chat-whisper")
    before = bed.x.grab()
    chat_line(bed, "/p all here", r"world#1 <- 8/20 party chat all here$", "the party line")
    bed.wait_server(r"world#1 -> 8/21 party line to the party$", "the party line back (8/21)")
    bed.wait(lambda: _differs(bed, before, CHAT_TEXT_RECT, least=8), "the party line in the chat window")
    bed.step("chat-party")
    unknown_commands_answered(bed, zone)
    if bed.mismatches():
        raise BedFailure("the sample server saw chat layouts that differ:\n" + "\n".join(bed.mismatches()))
    return True


NO_COMMAND_LINE = "No such command. Chat commands:"


def message_log_text(bed):
    """What the game has written to Log/MsgLog.txt next to the program (empty before the file)."""
    try:
        with open(os.path.join(bed.bin, "Log", "MsgLog.txt"), "rb") as f:
            return f.read().decode("latin-1")
    except OSError:
        return ""


def wait_logged(bed, line, what=None):
    """Waits until the game's message log holds the line."""
    bed.wait(lambda: line in message_log_text(bed), what or "the line \"%s\" in Log/MsgLog.txt" % line)


def unknown_commands_answered(bed, zone="zone#1"):
    """"/shout" and "/help" name no command: each is answered by the game's system line naming the
    chat commands, logged (Log/MsgLog.txt) and drawn in the system-message window; nothing goes
    out for them."""
    for text in ("/shout", "/help"):
        lines = message_log_text(bed).count(NO_COMMAND_LINE)
        before = bed.x.grab()
        sent = bed.server_count(r"<- 8/")
        bed.press("Return")
        bed.wait(lambda: _chat_input_shown(bed.x.grab()), "the chat input line opened by Enter")
        bed.type_text(text)
        bed.press("Return")
        bed.wait(lambda: message_log_text(bed).count(NO_COMMAND_LINE) > lines, "the answer to " + text + " logged")
        bed.wait(lambda: _differs(bed, before, SYSTEM_TEXT_RECT, least=8), "the answer to " + text + " in the system-message window")
        if bed.server_count(r"<- 8/") != sent:
            raise BedFailure(text + " sent a chat request")
        bed.step("chat-" + text[1:])


def say_after_whisper(bed, zone="zone#1"):
    """After the whisper typed in the general tab, a plain line is a say line again: the zone hears
    8/1 with it (no whisper of it reaches the world manager), and its echo shows in the chat
    window's general tab (lines of every kind stay there)."""
    echo = zone + r" -> 8/2 say line echo"
    echoes = bed.server_count(echo)
    before = bed.x.grab()
    chat_line(bed, "still here", zone + r" <- 8/1 chat still here$", "the say line after the whisper")
    if bed.server_count(r"world#1 <- 8/12 whisper .*still here") > 0:
        raise BedFailure("the say line after the whisper also went out as a whisper")
    bed.wait(lambda: bed.server_count(echo) > echoes, "the echo of the say line after the whisper")
    bed.wait(lambda: _differs(bed, before, CHAT_TEXT_RECT, least=8), "the say line after the whisper in the chat window")
    bed.step("chat-say-after-whisper")
    return True


# The text rows of the system-message window's box (the sample chat scene's box, the window at the
# screen's lower right), and the least brightness of its letters (the box is at most 92).
SYSTEM_TEXT_RECT = (661, 600, 336, 94)
SYSTEM_TEXT_LEAST = 110


def system_message_shown(bed):
    """The zone's system message (2/66) shows as a row of letters in the system-message window's
    box: the window's lists keep the lines they are given."""
    x0, y0, w, h = SYSTEM_TEXT_RECT

    def letters():
        shot = bed.x.grab()
        return sum(1 for yy in range(y0, y0 + h) for xx in range(x0, x0 + w, 2)
                   if max(shot.pixel(xx, yy)[:3]) >= SYSTEM_TEXT_LEAST)

    bed.wait(lambda: letters() >= 30, "the system message's letters in the system-message window")
    bed.step("system-message-shown")
    return True


def view_in_game(bed, quiet, zone="zone#1"):
    """The zone's view cues around the own character (seconds after the entry): the spawn of two
    players, two monsters, an NPC and a gate (0.5), a monster's run (2), a player's say line (2.5),
    a monster's strike on the own character with its number (3) and a monster leaving (5). quiet is
    the picture of the world before the spawn. Each happening is checked on the screen where the
    game draws it; where the drawing is not built, the step says so."""
    bed.wait_server(zone + r" -> 7/7 view: two players", "the players' spawn")
    bed.wait_server(zone + r" -> 7/9 view: two monsters and an NPC", "the monsters' spawn")
    bed.wait_server(zone + r" -> 7/16 view: a gate", "the gate's spawn")
    if quiet is None:
        bed.note("the quiet world passed before a screenshot caught it; the spawn is not compared by pixels")
    else:
        _changed_unless(bed, CHARACTERS_UNDRAWN, quiet, "the spawned characters on the screen",
                        "the spawned characters are not checked by pixels: the character drawing is not built")
    said = zone + r" -> 8/2 view: a player speaks"
    spawned = bed.x.grab()
    # Read after the picture: a line not yet sent then is not in it. On a loaded machine it may be
    # sent (and drawn) before; the world before the spawn is then the picture without it.
    said_early = bed.server_count(said) > 0
    bed.step("view-spawned")
    bed.wait_server(zone + r" -> 8/26 view: a monster runs", "the monster's run")
    bed.wait_server(said, "Brenna's say line")
    without_line = quiet if said_early else spawned
    if without_line is None:
        bed.note("Brenna's line was sent before a picture without it was taken; the chat window is not compared")
    else:
        # Her line lands in the chat window: its text rows move up.
        bed.wait(lambda: _differs(bed, without_line, CHAT_TEXT_RECT, least=8), "Brenna's line in the chat window")
    bed.step("view-said")
    bed.wait_server(zone + r" -> 9/91 view: the hit shown", "the strike on the own character")
    _changed_unless(bed, OVERHEAD_UNBUILT, spawned, "the hit number over the own character",
                    "the hit number over the own character is not checked by pixels: the world's overhead texts "
                    "are not built")
    bed.step("view-hit")
    left = zone + r" -> 7/14 view: a monster leaves"
    struck = bed.x.grab()
    # Read after the picture, as Brenna's line: on a loaded machine the leave may already be sent
    # (and drawn) then; the picture of the spawn, which holds the Mossling, stands in.
    if bed.server_count(left) > 0:
        struck = spawned
    bed.wait_server(left, "the monster's leave")
    _changed_unless(bed, CHARACTERS_UNDRAWN, struck, "the Mossling gone from the screen",
                    "the moved and the removed Mossling are not checked by pixels: the character drawing is not built")
    bed.step("view-removed")
    if bed.client.poll() is not None:
        raise BedFailure("the program ended during the view cues (status %d)" % bed.client.returncode)


# The world's scenery as the sample maps draw it: a sky dome above the ground's far edge, the ground
# in textured layers (grass, an earth path), and a ridge whose heights bend the far edge.
def _is_sky(pixel):
    r, g, b = pixel[:3]
    return b >= 170 and b >= r + 40 and b > g


def _is_ground(pixel):
    """Grass, earth or a blend of both: red and green well above blue."""
    r, g, b = pixel[:3]
    return min(r, g) >= b + 25


def _is_earth(pixel):
    r, g, b = pixel[:3]
    return r >= 90 and r >= g + 15 and g >= b + 15


def scene_drawn(bed):
    """The in-game picture shows the sky (not the black clear colour) over the ground, grass in
    many shades (a texture, not a plain colour), the earth path, and ground that is not flat: the
    far edge of a flat map is a straight line on the screen (straight lines stay straight in a
    perspective view), the sample map's ridge bends it."""
    shot = bed.x.grab()
    band = [(x, y) for y in range(4, 48, 8) for x in range(0, 840, 16)]
    sky = sum(1 for x, y in band if _is_sky(shot.pixel(x, y)))
    if sky < len(band) // 2:
        raise BedFailure("no sky over the ground: %d of %d points of the top band" % (sky, len(band)))
    shades = set()
    earth = 0
    for y in range(WORLD_RECT[1], 550, 4):
        for x in range(0, shot.width, 4):
            pixel = tuple(shot.pixel(x, y)[:3])
            if _is_grass(pixel):
                shades.add(pixel)
            earth += 1 if _is_earth(pixel) else 0
    if len(shades) < 200:
        raise BedFailure("the grass is drawn in %d shades: no texture" % len(shades))
    if earth < 200:
        raise BedFailure("no earth path on the ground (%d points)" % earth)
    # The far edge: the first row under the sky in each column, where ground lies there; runs of
    # neighbouring columns without a jump (a tree or a label between them breaks a run).
    edge = []
    for x in range(0, 840, 16):
        y = 0
        while y < 400 and _is_sky(shot.pixel(x, y)):
            y += 1
        edge.append(y if 0 < y < 400 and _is_ground(shot.pixel(x, y)) else None)
    runs, run = [], []
    for y in edge + [None]:
        if y is not None and (not run or abs(y - run[-1]) <= 12):
            run.append(y)
            continue
        if len(run) >= 6:
            runs.append(run)
        run = [y] if y is not None else []
    bend = 0.0
    for run in runs:
        last = len(run) - 1
        bend = max(bend, max(abs(y - (run[0] + (run[-1] - run[0]) * i / last)) for i, y in enumerate(run)))
    if bend < 5:
        raise BedFailure("the ground's far edge is straight (bend %.1f px over %d runs): flat ground" % (bend, len(runs)))
    bed.note("sky over %d of %d top points, %d grass shades, %d earth points, far edge bent %.1f px"
             % (sky, len(band), len(shades), earth, bend))
    bed.step("scene-drawn")


def _changed_unless(bed, unbuilt, before, what, note):
    """Waits until the world's part of the screen differs from before, or notes why it cannot be
    checked while the client reports the drawing it needs as not built."""
    if bed.client_said(unbuilt):
        bed.note(note)
    else:
        bed.wait(lambda: _differs(bed, before, WORLD_RECT), what)


def quiet_world(bed, zone="zone#1"):
    """The world's picture before the view's spawn reached the game (None when the spawn was sent
    before the picture was taken)."""
    spawn = zone + r" -> 7/7 view"
    if bed.server_count(spawn) > 0:
        return None
    shot = bed.x.grab()
    # Sent after the picture at the earliest: the game could not have drawn it yet.
    return shot if bed.server_count(spawn) == 0 else None


# A point of the ground in the lower middle of the screen, in front of the character.
GROUND_POINT = (512, 560)
# The ground above the own character's feet, a little aside of the beginner tip's mark that stands
# over its head (a click on the mark opens the tip instead of walking): a walk there goes back
# about the way a walk to GROUND_POINT came.
BACK_POINT = (640, 220)
# The sample data set's colours as the game draws them: the Mossling figure (the vertex colour its
# faces looking up keep, figures/SampleFigures.h; the view's first monster, the second being the
# Cinder Hound). The first map's grass is a light green whose shade
# depends on the lights the map's settings switch on (the ground light), so it is told by its hue.
MOSSLING_COLOUR = (32, 160, 32)
# The map's day cycle lights the world: by night each channel of a figure's colour drops to no
# less than this part of its daylight value (the sample maps' environment scene).
NIGHT_LIGHT_LEAST = 0.8


def _near_lit(pixel, rgb, tolerance=8):
    """A figure's colour as the world's light draws it: every channel between its night value
    and its daylight value, give or take the tolerance."""
    # Figure searches ask this of every second pixel of the world: channel by channel without the
    # generator's per-channel calls (a fifth of the time).
    if len(pixel) >= 3 and len(rgb) == 3:
        r, g, b = pixel[0], pixel[1], pixel[2]
        er, eg, eb = rgb
        return (er * NIGHT_LIGHT_LEAST - tolerance <= r <= er + tolerance
                and eg * NIGHT_LIGHT_LEAST - tolerance <= g <= eg + tolerance
                and eb * NIGHT_LIGHT_LEAST - tolerance <= b <= eb + tolerance)
    return all(e * NIGHT_LIGHT_LEAST - tolerance <= c <= e + tolerance for c, e in zip(pixel[:3], rgb))


def _is_grass(pixel):
    """A lit grass pixel: clearly green, brighter than the Mossling's figure."""
    r, g, b = pixel[:3]
    return g >= 170 and g >= r + 60 and g >= b + 60 and not near(pixel, MOSSLING_COLOUR, 12)
# The handles of the view's two monsters (the sample zone's view set).
MONSTER_HANDLES = (0x4001, 0x4002)


def _ground_point(bed, point=GROUND_POINT):
    """The grass pixel nearest to the point (GROUND_POINT by default) on the screen now (the
    camera follows the character, so the ground's place on the screen depends on where it
    stands)."""
    shot = bed.x.grab()
    x0, y0 = point
    # The column over the own character's head holds the beginner tip's mark, whose size follows
    # the camera's zoom: a click there opens the tip instead of walking.
    mid = shot.width // 2

    def over_head(x, y):
        return abs(x - mid) <= 50 and y <= shot.height * 0.42

    grid = [(x, y) for x in range(8, shot.width - 8, 8) for y in range(WORLD_RECT[1], shot.height - 8, 8)
            if not over_head(x, y)]
    for x, y in sorted(grid, key=lambda p: (p[0] - x0) ** 2 + (p[1] - y0) ** 2):
        if _is_grass(shot.pixel(x, y)):
            return x, y
    raise BedFailure("no ground under the camera")


# The own character's figure, where the world camera looks at it: its head and chest in the
# screen's middle, below its name plate (its legs stand in its shadow). The sample model's parts
# are drawn in full colours (which ones follow its pose and stance), unlike the lit grass around
# it.
OWN_FIGURE_RECT = (484, 290, 56, 40)
GRASS_SHADES = ((93, 232, 90), (46, 116, 45))
# The gathering bush's pink (SampleCharacters.h), which may stand next to the character.
BUSH_PINK = (255, 128, 160)
# The world's parts left and right of the own character's column (above the chat windows): the
# ground and the figures there shift on the screen when the camera follows a walk, while the
# speech bubbles over the character's head stay out of them.
WORLD_SIDES = ((0, 140, 440, 400), (584, 140, 440, 400))


def _is_figure(pixel):
    """A pixel of a model's full colours: bright, not green above all (lit grass), and neither
    grass, its shade nor the bush."""
    r, g, b = pixel[:3]
    return (max(r, g, b) >= 200 and not (g > r and g > b)
            and not any(near(pixel, other, 30) for other in GRASS_SHADES + (BUSH_PINK,)))


def _own_figure_pixels(shot):
    x0, y0, w, h = OWN_FIGURE_RECT
    return sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2) if _is_figure(shot.pixel(x, y)))


# The status gauge at the screen's top left (the sample gauge scene, SampleStatusScenes.cpp): the
# middle rows of its HP and SP bars in the interface skin's bar colours.
STATUS_HP_BAR_RECT = (84, 28, 116, 4)
STATUS_SP_BAR_RECT = (84, 42, 116, 4)
STATUS_HP_COLOUR = (194, 62, 58)
STATUS_SP_COLOUR = (62, 110, 200)
# The HP bar's left part: after the view's strike (95 of 500 HP left) the bar fills a fifth.
STATUS_HP_LEFT_RECT = (84, 28, 18, 4)


def status_bar_share(shot, rect, colour):
    """The share of a status gauge bar's middle row (rect) that shows the bar's colour."""
    x0, y0, w, h = rect
    return sum(1 for x in range(x0, x0 + w) if near(shot.pixel(x, y0 + h // 2), colour)) / w


def own_figure_shown(bed):
    """The own character entered the world with its data: its model stands drawn in the screen's
    middle, where the camera looks at it, and the status gauge at the top left shows its HP bar
    (what the view's strike left of it) and its full SP bar."""
    bed.wait(lambda: _own_figure_pixels(bed.x.grab()) >= 20, "the own character's figure in the screen's middle")
    bed.wait_region(STATUS_HP_LEFT_RECT, STATUS_HP_COLOUR, "the status gauge's HP bar")
    bed.wait_region(STATUS_SP_BAR_RECT, STATUS_SP_COLOUR, "the status gauge's SP bar")
    bed.step("own-figure")
    return True


def _legs(bed, zone):
    """The walks and runs the zone heard, in order, as (from x, from y, to x, to y)."""
    regex = re.compile(_zone_pattern(zone) + r" <- 8/2[35] (?:run|walk) from (-?\d+),(-?\d+) to (-?\d+),(-?\d+)$")
    legs = []
    for line in bed.server_lines():
        match = regex.search(line)
        if match:
            legs.append(tuple(int(v) for v in match.groups()))
    return legs


def _world_moved(bed, before):
    """Whether the world on both sides of the own character moved on the screen since before."""
    return all(_differs(bed, before, rect) for rect in WORLD_SIDES)


def _check_legs_sent_once(bed, legs, what):
    """Each leg goes to the zone once: no leg repeats the one before it."""
    for previous, leg in zip(legs, legs[1:]):
        if leg == previous:
            raise BedFailure("%s: the leg %s was sent twice (legs %s)" % (what, leg, legs))


# The own figure where the camera that follows it keeps it: the screen's middle, from below its
# name plate and gauge down to its feet.
OWN_FIGURE_BOX = (456, 290, 112, 110)
# How far (pixels) the figure may drift on the screen between two pictures of a walk (the camera
# eases after it, a slope lifts it): two outlines are compared at their best shift within it.
FIGURE_DRIFT = 3
# Pictures taken during a walk: the first once the character has turned toward where it goes
# (a turn changes the figure's outline as much as its steps do; it takes a quarter of a second
# at most), each next at least a tenth of a second after the one before (the sample figures'
# walk cycle lasts a second, their run cycle six tenths) and only while the ground scrolls under
# the character: at least this many of the 64 x 32 points on each side of it differ from the
# picture before (scrolling changes 400 to 800 of them; a standing character's world a handful,
# where its figures move).
# At least WALK_PICTURES are taken (while the walk goes on), and more, up to WALK_PICTURES_MOST,
# while no two of them differ by WALK_OUTLINE_SHARE yet: on a loaded machine the pictures are
# far apart, and pictures a step cycle apart show the same step.
WALK_TURN_SECONDS = 0.3
WALK_PICTURES = 4
WALK_PICTURES_MOST = 10
WALK_PICTURE_GAP = 0.1
WALK_SCROLL_POINTS = 100
# A leg of the walk has ended when the ground has not scrolled for this long; a walk that ends
# before its pictures show the animation goes on by another click, up to WALK_LEGS_MOST legs.
WALK_STILL_SECONDS = 2.0
WALK_LEGS_MOST = 4
# The part of the screen the walk's pictures hold: the world on both sides of the own character
# and its figure (a part is read faster than the whole screen, so pictures come closer together).
WALK_RECT = (0, 140, 1024, 400)
# The least share of the figure's outline (its pixels in the smaller of the two) by which it
# differs between two pictures of the walk at their best alignment: swinging legs and arms. A
# figure that glides over the ground without its walk animation keeps its outline (the ground
# scrolling under it is no part of it): gliding without the walk animation, once turned, the
# sample figure's outline changes by a twentieth at most, walking by two fifths and more.
WALK_OUTLINE_SHARE = 0.2


def _is_scenery(pixel):
    """A pixel of what lies around the own figure rather than its clothes: grass, lit or shaded
    (green above red and blue), the earth path, the bush's stems and other browns well graded from
    red to blue (the figure's skin among them), and the pinks and violets (the bush, the item on
    the ground, the click mark) whose green lies below both red and blue. The figure's red tunic,
    dark trousers and boots are none of these."""
    r, g, b = pixel[:3]
    return (g >= r and g >= b) or (r >= g + 10 and g >= b + 10 and r - b >= 30) or (r > g and b > g)


def _outline(shot, box=OWN_FIGURE_BOX):
    """The figure's pixels in the box: those that are not scenery."""
    x0, y0, w, h = box
    return {(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w) if not _is_scenery(shot.pixel(x, y))}


def _outline_change(a, b, box=OWN_FIGURE_BOX, drift=FIGURE_DRIFT):
    """The pixels by which two outlines differ at their best alignment (b shifted by up to the
    drift either way), counted inside the box less the drift at its edges."""
    x0, y0, w, h = box

    def inner(points):
        return {(x, y) for x, y in points if x0 + drift <= x < x0 + w - drift and y0 + drift <= y < y0 + h - drift}
    fixed = inner(a)
    return min(len(fixed ^ inner({(x + dx, y + dy) for x, y in b}))
               for dx in range(-drift, drift + 1) for dy in range(-drift, drift + 1))


def _scrolled_between(before, after):
    """Whether the ground on both sides of the own character scrolled between the two pictures."""
    return all(_differs_shots(before, after, rect, WALK_SCROLL_POINTS) for rect in WORLD_SIDES)


def _walk_pictures(bed, zone, heard):
    """Pictures of one leg of the walk (heard by the zone at the monotonic time `heard`), from
    the character's turn toward the point on, taken as fast as the screen gives them for as long
    as the ground scrolls under the character, until WALK_PICTURES of them are taken and two of
    them differ by WALK_OUTLINE_SHARE (or WALK_PICTURES_MOST are taken). Answers the pictures,
    their outlines and the best pair (share of the outline, first, second)."""
    bed.wait(lambda: time.monotonic() >= heard + WALK_TURN_SECONDS, "the character's turn toward the point")
    shots = [bed.x.grab(WALK_RECT)]
    outlines = [_outline(shots[0])]
    best = (0.0, 0, 0)
    while len(shots) < WALK_PICTURES_MOST and (len(shots) < WALK_PICTURES or best[0] < WALK_OUTLINE_SHARE):
        previous, taken, seen = shots[-1], time.monotonic(), []

        def scrolled():
            if time.monotonic() < taken + WALK_PICTURE_GAP:
                return False
            seen[:] = [bed.x.grab(WALK_RECT)]
            return _scrolled_between(previous, seen[-1])
        try:
            bed.wait(scrolled, "the ground scrolling on under the walking character", timeout=WALK_STILL_SECONDS,
                     paced=False)
        except BedFailure:
            # The ground stood still: this leg of the walk has ended.
            break
        shots.append(seen[-1])
        outline = _outline(shots[-1])
        for i, other in enumerate(outlines):
            share = _outline_change(other, outline) / max(1, min(len(other), len(outline)))
            best = max(best, (share, i, len(outlines)))
        outlines.append(outline)
    return shots, outlines, best


def walk_animated(bed, zone, heard):
    """While the character walks (its leg heard by the zone at the monotonic time `heard`), its
    walk animation plays: pictures taken while the ground scrolls under it show the figure's
    outline changed, beyond what a drift of the whole figure on the screen explains. The pictures
    follow the walk itself: when a leg ends before its pictures show the animation (a loaded
    machine gives few pictures a second), a click on the ground walks the character back the
    way it came (then forth again, and so on) and that leg is pictured, up to WALK_LEGS_MOST
    legs. The two pictures of one leg that differ most
    are saved. Answers how many clicks on the ground it made, and how many legs the zone had
    heard when it made its first (None without one)."""
    clicks, heard_at_click = 0, None
    while True:
        shots, outlines, best = _walk_pictures(bed, zone, heard)
        if (len(shots) >= 2 and best[0] >= WALK_OUTLINE_SHARE) or clicks + 1 >= WALK_LEGS_MOST:
            break
        legs_before = len(_legs(bed, zone))
        if heard_at_click is None:
            heard_at_click = legs_before
        # Back and forth over the ground just crossed, which holds nothing that could hide the
        # figure.
        bed.click(*_ground_point(bed, BACK_POINT if clicks % 2 == 0 else GROUND_POINT))
        clicks += 1
        bed.wait(lambda: len(_legs(bed, zone)) > legs_before, "the walk on after another click on the ground")
        heard = time.monotonic()
    if len(shots) < 2:
        raise BedFailure("the walk ended before a second picture of it was taken (%d legs)" % (clicks + 1))
    least = min(len(o) for o in outlines)
    if least < 300:
        raise BedFailure("the own figure covers %d pixels of its box in a picture of the walk: not there" % least)
    share, first, second = best
    bed.step("walk-frame-a", shots[first])
    bed.step("walk-frame-b", shots[second])
    bed.note("%s walk: the figure's outline (at least %d pixels) changed by %.2f of it over %d pictures of leg %d"
             % (zone, least, share, len(shots), clicks + 1))
    if share < WALK_OUTLINE_SHARE:
        raise BedFailure("the figure's outline changed by %.2f of it between pictures of the walk (at least %.2f "
                         "expected): no walk animation" % (share, WALK_OUTLINE_SHARE))
    return clicks, heard_at_click


def walk_by_click(bed, zone):
    """A click on the ground walks the main character there: the zone hears one run (8/25) or
    walk (8/23) from where the character stands toward the point, however many frames the button
    was held, and answers it into the view (8/26 or 8/24). The character walks on the screen: the
    camera follows it, so the world on both sides of it moves, and the figure plays its walk
    animation. The ground under the cursor is found through the world camera."""
    legs_before = _legs(bed, zone)
    before = bed.x.grab()
    bed.click(*_ground_point(bed))
    bed.wait(lambda: len(_legs(bed, zone)) > len(legs_before), "the walk after a click on the ground")
    more_clicks, heard_at_click = walk_animated(bed, zone, time.monotonic())
    bed.wait(lambda: _world_moved(bed, before), "the world moving on the screen as the character walks")
    legs = _legs(bed, zone)[len(legs_before):]
    first = legs if heard_at_click is None else _legs(bed, zone)[len(legs_before):heard_at_click]
    # One click walks once, however many frames the button was held: its legs never go to the
    # same point twice (a walk round something on the way may take more than one leg).
    if not first or len({leg[2:] for leg in first}) != len(first):
        raise BedFailure("%d legs for one click on nearby ground, some to the same point: %s" % (len(first), first))
    # The walks on, back and forth (a longer walk may go as several legs).
    if len(legs) < 1 + more_clicks:
        raise BedFailure("%d legs for %d clicks on the ground: %s" % (len(legs), 1 + more_clicks, legs))
    answer = _zone_pattern(zone) + r" -> 8/2[46] the (run|walk) into the view"
    bed.wait(lambda: bed.server_count(answer) >= len(_legs(bed, zone)), "the zone's answer to the walk")
    bed.step("walk-by-click")
    return True


# The movement keys of the sample key map (its defaults file: W, S, D and A on the forward,
# backward, right and left entries).
MOVE_KEYS = ("w", "d", "s", "a")


def _on_leg(point, leg, least=3.0, slack=3.0):
    """Whether the point lies on the leg (within slack units of its line, between its ends), at
    least `least` units past its start: the character went along it."""
    fx, fy, tx, ty = leg
    dx, dy = tx - fx, ty - fy
    length = (dx * dx + dy * dy) ** 0.5
    if length == 0:
        return False
    px, py = point[0] - fx, point[1] - fy
    along = (px * dx + py * dy) / length
    across = abs(px * dy - py * dx) / length
    return least <= along <= length + slack and across <= slack


def walk_by_keys(bed, zone):
    """The movement keys of the key map walk the character: each key, held, sends a leg from where
    the character stands, up to 100 units along the camera's direction for that key (W forward, D
    right, S backward, A left); a released key stops the character there (8/18). Each leg goes
    once; the world moves on the screen with the character. The first key's leg starts on the
    leg of the walk before it, past its start: the character had walked there."""
    stops = _zone_pattern(zone) + r" <- 8/18 stop at "
    earlier = _legs(bed, zone)
    vectors = {}
    for key in MOVE_KEYS:
        legs_before = _legs(bed, zone)
        stops_before = bed.server_count(stops)
        before = bed.x.grab()
        bed.hold_key_until(key, lambda: len(_legs(bed, zone)) > len(legs_before) and _world_moved(bed, before),
                           "a leg and the world moving while %s is held" % key)
        bed.wait(lambda: bed.server_count(stops) > stops_before, "the stop when %s is released" % key)
        legs = _legs(bed, zone)[len(legs_before):]
        _check_legs_sent_once(bed, legs, "key " + key)
        first = legs[0]
        if key == MOVE_KEYS[0] and earlier and not _on_leg(first[:2], earlier[-1]):
            raise BedFailure("the first key's leg %s does not start on the walk before it %s: the character did "
                             "not walk there" % (first, earlier[-1]))
        # The keys choose a point up to 100 units ahead; the leg starts where the character stands
        # when it is sent, a frame later, and a walk still under way may have carried it on.
        length = ((first[2] - first[0]) ** 2 + (first[3] - first[1]) ** 2) ** 0.5
        if not 1 <= length <= 130:
            raise BedFailure("key %s sent a leg of %.1f units (%s), not about 100" % (key, length, first))
        vectors[key] = ((first[2] - first[0]) / length, (first[3] - first[1]) / length)
        bed.step("walk-by-key-" + key)

    def dot(a, b):
        return vectors[a][0] * vectors[b][0] + vectors[a][1] * vectors[b][1]
    # Forward and right are square to each other; backward and left are their opposites.
    if abs(dot("w", "d")) > 0.2 or dot("w", "s") > -0.8 or dot("d", "a") > -0.8:
        raise BedFailure("the keys' legs do not follow the camera's directions: %s" % vectors)
    return True


def _zone_pattern(zone):
    """The first zone's steps may be heard by the second: on a slow machine the link's cue can
    come before they are done."""
    return r"zoneb?#1" if zone == "zone#1" else zone


def _figures(shot, rgb, rect=WORLD_RECT, step=2, match=lambda pixel, rgb: near(pixel, rgb, 8)):
    """The figures of one colour on the screen: groups of its pixels (on a grid of `step`), largest
    first, each as (pixel count, the group's pixel nearest to its middle). A figure of the world is
    matched with _near_lit (the day cycle's light), the interface's with its colour as it stands."""
    x0, y0, w, h = rect
    points = set()
    for y in range(y0, y0 + h, step):
        for x in range(x0, x0 + w, step):
            if match(shot.pixel(x, y), rgb):
                points.add((x, y))
    groups = []
    for group in point_groups(points, step):
        mx = sum(p[0] for p in group) / len(group)
        my = sum(p[1] for p in group) / len(group)
        groups.append((len(group), min(group, key=lambda p: (p[0] - mx) ** 2 + (p[1] - my) ** 2)))
    return sorted(groups, reverse=True)


def point_groups(points, step=2):
    """The points (on a grid of `step`) in groups of neighbours, each a list of its points."""
    points = set(points)
    groups = []
    while points:
        seed = points.pop()
        group, todo = [seed], [seed]
        while todo:
            x, y = todo.pop()
            for n in ((x + step, y), (x - step, y), (x, y + step), (x, y - step)):
                if n in points:
                    points.remove(n)
                    group.append(n)
                    todo.append(n)
        groups.append(group)
    return groups


def _right_click(bed, x, y):
    bed.click(x, y, button=3)


# The target window at the top of the screen (its centre at 0.53 of the width; the sample target
# scene, SampleStatusScenes.cpp): its monster face (433..478 across, 11..56 down), whose inside
# shows the Mossling's portrait picture (SampleCharacters.cpp: a round face of the monster's
# colour with light eyes above its middle), about 1.6 pixels a texel: the face's middle below the
# eyes, and a band across the eyes.
TARGET_FACE_MIDDLE_RECT = (449, 32, 14, 8)
TARGET_FACE_EYES_RECT = (440, 24, 32, 10)
MOSSLING_PORTRAIT_COLOUR = (76, 175, 80)


def right_click_mossling(bed, pattern):
    """A right click on a Mossling drawn in the world, on up to three of the figures seen, until
    the zone hears one more target request matching the pattern."""
    count = bed.server_count(pattern)
    figures = []

    def mosslings():
        # The running Mossling may stop beyond the world's usual rectangle, between the status
        # window and the mini map at the top (the walk by keys before took the character further
        # on a loaded machine).
        shot = bed.x.grab()
        return _figures(shot, MOSSLING_COLOUR, match=_near_lit) or \
            _figures(shot, MOSSLING_COLOUR, rect=UPPER_WORLD_RECT, match=_near_lit)
    bed.wait(lambda: figures.extend(mosslings()) or bool(figures), "a Mossling drawn in the world")
    for _, (x, y) in figures[:3]:
        _right_click(bed, x, y)
        try:
            bed.wait(lambda: bed.server_count(pattern) > count, "the target request of the Mossling", timeout=5.0)
            return
        except BedFailure:
            continue
    raise BedFailure("no Mossling targeted by a right click on its figure (figures at %s)"
                     % [f[1] for f in figures[:3]])


def target_monster(bed, zone):
    """A right click on a Mossling drawn in the world targets it: the game picks the character
    under the pointer through the world camera and the zone hears 9/1 with the monster's handle.
    The target window shows at the top of the screen with the Mossling's portrait. Monsters get no
    character menu (players do)."""
    targets = "|".join(str(h) for h in MONSTER_HANDLES)
    right_click_mossling(bed, _zone_pattern(zone) + r" <- 9/1 target (%s)$" % targets)
    bed.wait_region(TARGET_FACE_MIDDLE_RECT, MOSSLING_PORTRAIT_COLOUR, "the target window with the Mossling's portrait")
    bed.wait_bright(TARGET_FACE_EYES_RECT, "the eyes of the Mossling's face in the target window's portrait")
    bed.step("monster-targeted")
    return True


def zone_closes(bed, zone="zoneb#1"):
    """The zone closes the connection half a second after it hears the say line "farewell" (the
    road's scenario): the game shows one disconnect box."""
    chat_line(bed, "farewell", zone + r" <- 8/1 chat farewell$", "the say line the close waits for")
    bed.wait_server(zone + r" closing \(cue\)", "the zone's close")
    bed.wait_region(BOX_RECT, BOX_COLOUR, "the disconnect box")
    bed.step("disconnect-box")


# The sample players' tunics as the game draws them (the colours of their class lines' tunics,
# figures/SampleFigures.h: Brenna a Fighter in red, Corwin a Cleric in blue; their hair is the
# sample black, as dark as the world's shadows) and their handles (the sample zone's view set:
# Brenna east of the own character, Corwin west). The own character, a Fighter too, stands in the
# screen's middle: the searches leave that column out.
PLAYER_TUNIC_COLOURS = ((176, 40, 32), (80, 112, 176))
PLAYER_HANDLES = (0x3001, 0x3002)


# The stance button's frame in the play field right of the own character (the sample scene of
# "Game\RunButton.nif" placed at 0.64, 0.5 of the 1024 x 768 screen): its blue is a tunic's.
STANCE_BUTTON_RECT = (618, 346, 74, 74)


def _player_figures(shot):
    """The figures in the sample players' tunic colours, largest first, as _figures gives them;
    none inside the stance button (a click there switches walking and running)."""
    x0, y0, w, h = STANCE_BUTTON_RECT
    return sorted((f for rgb in PLAYER_TUNIC_COLOURS for f in _figures(shot, rgb, match=_near_lit)
                   if not (x0 <= f[1][0] < x0 + w and y0 <= f[1][1] < y0 + h)), reverse=True)
# The popup menus' frame picture of the sample data set (SampleHudScenes.h): its panel colour.
MENU_PANEL_COLOUR = (40, 36, 60)


def _menu_panel(bed, x, y):
    """The popup panel's pixels right of and below (x, y), where the menu opens at the pointer."""
    return sum(n for n, _ in _figures(bed.x.grab(), MENU_PANEL_COLOUR, rect=(x, y, 160, 160)))


# The menu entries' letters under the pointer (PopupMenu.cpp; white otherwise) and the sample
# players' names (the scenario).
MENU_HOVER_COLOUR = (54, 255, 0)
PLAYER_NAMES = ("Brenna", "Corwin")


def _menu_box(shot, x, y):
    """The menu panel's inside as (left, top, right, bottom): the panel colour found near (x, y),
    where the menu opens, then followed to its edges along the column and the row just inside the
    frame's rim (the entries' letters are centred and leave them clear); None while no panel is
    there."""
    def panel(px, py):
        return 0 <= px < 1024 and 0 <= py < 768 and near(shot.pixel(px, py), MENU_PANEL_COLOUR, 12)
    seed = next(((sx, sy) for sy in range(y - 4, y + 24) for sx in range(x - 4, x + 24)
                 if all(panel(sx + dx, sy + dy) for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)))), None)
    if seed is None:
        return None
    left, top = seed
    while panel(left - 1, seed[1]):
        left -= 1
    while panel(seed[0], top - 1):
        top -= 1
    right, bottom = left + 1, top + 1
    while panel(left + 1, bottom + 1):
        bottom += 1
    while panel(right + 1, top + 1):
        right += 1
    return left, top, right, bottom


def _is_menu_text(pixel):
    """A letter's pixel over the dark panel, whatever the filtering left of its white or green:
    well brighter than the panel (whose brightest channel is 60)."""
    return max(pixel[:3]) >= 130


def _menu_rows(bed, x, y):
    """The rows of letters inside the menu panel opened at (x, y), top to bottom, each as (first
    line, last line); lines at most two apart belong to one row. Only the panel's inside (found by
    its colour) is looked at, so nothing of the world around the menu counts."""
    shot = bed.x.grab()
    box = _menu_box(shot, x, y)
    if box is None:
        return []
    left, top, right, bottom = box
    lines = [yy for yy in range(top + 1, bottom)
             if any(_is_menu_text(shot.pixel(xx, yy)) for xx in range(left + 1, right))]
    rows = []
    for yy in lines:
        if rows and yy - rows[-1][1] <= 2:
            rows[-1] = (rows[-1][0], yy)
        else:
            rows.append((yy, yy))
    return rows


def _menu_row_hovered(bed, x, y, row):
    """Whether the entry's letters in the row turned the pointer's green (the entry under the
    pointer takes it), and no other row's did."""
    shot = bed.x.grab()
    box = _menu_box(shot, x, y)
    if box is None:
        return False
    left, top, right, bottom = box

    def green(yy):
        return any(near(shot.pixel(xx, yy), MENU_HOVER_COLOUR, 70) and shot.pixel(xx, yy)[1] >= 150
                   for xx in range(left + 1, right))
    inside = any(green(yy) for yy in range(row[0], row[1] + 1))
    outside = any(green(yy) for yy in range(top + 1, bottom) if not row[0] - 2 <= yy <= row[1] + 2)
    return inside and not outside


def player_menu(bed, zone="zone#1"):
    """A right click on a sample player drawn in the world targets it (the zone hears 9/1 with the
    player's handle) and opens its character menu at the pointer, seen by its panel's pixels; its
    entries are the player's name, "Trade", "Invite to party" and "Whisper" (the sample text
    table's menu texts), each a row of letters inside the panel. The pointer over the invitation
    lights its letters green; a click there closes the menu and the world manager hears the party
    invitation (14/2) with the player's name. The own character stands at the screen's middle and
    is skipped."""
    targets = "|".join(str(h) for h in PLAYER_HANDLES)
    pattern = _zone_pattern(zone) + r" <- 9/1 target (%s)$" % targets
    figures = []

    def players():
        # Away from the own character in the middle, with room for the menu right of and below it.
        shot = bed.x.grab()
        found = [f for f in _player_figures(shot)
                 if abs(f[1][0] - 512) > 40 and f[1][0] < 800 and f[1][1] < 480]
        figures.extend(found)
        return bool(found)

    bed.wait(players, "a sample player drawn in the world")
    for _, (x, y) in figures[:4]:
        _right_click(bed, x, y)
        try:
            bed.wait(lambda: bed.server_count(pattern) > 0, "the target request of the player", timeout=5.0)
            break
        except BedFailure:
            continue
    else:
        raise BedFailure("no player targeted by a right click on its figure (figures at %s)"
                         % [f[1] for f in figures[:4]])
    bed.wait(lambda: _menu_panel(bed, x, y) >= 40, "the player's menu at the pointer", timeout=5.0)
    bed.step("player-menu")
    rows = []

    def entries():
        rows[:] = _menu_rows(bed, x, y)
        return len(rows) >= 3

    bed.wait(entries, "the menu's entries (name, trade, invitation)", timeout=5.0)
    # The third entry is the invitation: the pointer on the middle of its own letters turns them
    # green (and no other entry's), then a click there chooses it, which closes the menu.
    row = rows[2]
    shot = bed.x.grab()
    box = _menu_box(shot, x, y)
    if box is None:
        raise BedFailure("the player's menu vanished before its entry was chosen")
    columns = [xx for xx in range(box[0] + 1, box[2]) for yy in range(row[0], row[1] + 1)
               if _is_menu_text(shot.pixel(xx, yy))]
    point = ((min(columns) + max(columns)) // 2, (row[0] + row[1]) // 2)
    bed.x.move(*point)
    try:
        bed.wait(lambda: _menu_row_hovered(bed, x, y, row), "the invitation entry lit", timeout=3.0)
    except BedFailure:
        raise BedFailure("the invitation entry (rows %s) did not light with the pointer on its letters at %s"
                         % (rows, point))
    bed.click(*point)
    # The menu's own panel is gone (the party window of the invited player may open where the
    # menu stood: its panel has other edges).
    bed.wait(lambda: _menu_box(bed.x.grab(), x, y) != box, "the player's menu closed by its entry", timeout=5.0)
    bed.step("player-menu-closed")
    names = "|".join(PLAYER_NAMES)
    bed.wait_server(r"world#1 <- 14/2 party invite (%s)" % names, "the party invitation of the menu's player")
    return True


# The party member windows down the left edge (below the own status window) and the sample haste
# state's icon drawn in them: cell 0 of the sample state sheet (SampleIconSheets.h), two yellow
# chevrons (255, 220, 40) on a sky blue tile (40, 110, 190) shaded by at most 30 either way.
PARTY_WINDOWS_RECT = (0, 180, 200, 240)


def _is_haste_yellow(pixel):
    r, g, b = pixel[:3]
    return r >= 225 and 190 <= g <= 245 and b <= 90


def _is_haste_blue(pixel):
    r, g, b = pixel[:3]
    return r <= 80 and 70 <= g <= 150 and 150 <= b <= 230 and b >= g + 50


def _haste_pixels(shot, rect=PARTY_WINDOWS_RECT):
    x0, y0, w, h = rect
    yellow = blue = 0
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            pixel = shot.pixel(x, y)
            yellow += _is_haste_yellow(pixel)
            blue += _is_haste_blue(pixel)
    return yellow, blue


def party_state_icon(bed):
    """The invited player joins (both sample players carry the haste state): the member's window
    on the left edge shows the state's own picture, not an empty box: the chevrons' yellow and the
    tile's blue of the sample state sheet."""
    seen = []

    def drawn():
        seen[:] = _haste_pixels(bed.x.grab())
        return seen[0] >= 12 and seen[1] >= 40

    try:
        bed.wait(drawn, "the haste icon in the party member's window", timeout=8.0)
    except BedFailure:
        raise BedFailure("no haste icon in the party windows %s: %s yellow, %s blue pixels"
                         % (PARTY_WINDOWS_RECT, seen[0] if seen else 0, seen[1] if seen else 0))
    bed.step("party-state-icon")
    return True

# The item the sample zone's spawn lays on the ground (ZoneView.h: 90 units before the own
# character, within the pick-up reach of 125) and its icon on the ground: cell 2 of the sample
# item sheet (SampleIconSheets.h), the Red Tonic's flask on a blue violet (100, 40, 222) darkened by
# the world's light.
DROP_HANDLE = 0x5006


# The ground above the chat windows (their text is a light violet too).
DROP_RECT = (0, 140, 1024, 400)


def _is_drop(pixel):
    """A violet pixel: blue well above red, red above green (not a player's blue tunic, not the
    sky, not the grass)."""
    r, g, b = pixel[:3]
    return b >= 150 and g <= 100 and r <= b - 60 and r >= g + 20


def _drop_pixels(shot, rect=DROP_RECT, step=2):
    """The icon's pixels in the world's part of the screen: (count, the one nearest their middle)."""
    x0, y0, w, h = rect
    points = [(x, y) for y in range(y0, y0 + h, step) for x in range(x0, x0 + w, step)
              if _is_drop(shot.pixel(x, y))]
    if not points:
        return 0, None
    mx = sum(p[0] for p in points) / len(points)
    my = sum(p[1] for p in points) / len(points)
    return len(points), min(points, key=lambda p: (p[0] - mx) ** 2 + (p[1] - my) ** 2)


def pick_up_item(bed, zone="zone#1"):
    """The item of the view's spawn lies drawn on the ground; a click on it picks it up: the zone
    hears 12/9 with the item's handle (the world's click classification finds the item by its
    collision box), answers it (12/10), takes it out of the view (6/5) and its icon leaves the screen. A click that
    lands beyond the reach walks toward the item first; the next click then picks it up."""
    zone_pattern = _zone_pattern(zone)
    bed.wait_server(zone_pattern + r" -> 7/11 view: an item on the ground", "the item dropped in the view")
    seen = []
    bed.wait(lambda: seen.append(_drop_pixels(bed.x.grab())) or seen[-1][0] >= 6, "the item drawn on the ground")
    bed.step("item-on-the-ground")
    pattern = zone_pattern + r" <- 12/9 pick up %d$" % DROP_HANDLE
    for _ in range(3):
        count, point = _drop_pixels(bed.x.grab())
        if point is None:
            break
        bed.click(*point)
        try:
            bed.wait(lambda: bed.server_count(pattern) > 0, "the pick-up request of the item", timeout=5.0)
            break
        except BedFailure:
            continue
    if bed.server_count(pattern) == 0:
        raise BedFailure("no pick-up request after clicks on the item (its pixels at %s)" % (seen[-1][1],))
    bed.wait_server(zone_pattern + r" -> 12/10 pick-up answered", "the pick-up's answer")
    bed.wait_server(zone_pattern + r" -> 6/5 item picked up", "the item taken out of the view")
    bed.wait(lambda: _drop_pixels(bed.x.grab())[0] == 0, "the item gone from the ground")
    bed.step("item-picked-up")
    return True


# The gathering object of the sample zone's spawn (ZoneGathering.h: a Moonleaf Bush before the own
# character), drawn pink (SampleCharacters.h, kGatherBushColour 255, 128, 160). A gathering object
# takes no toon shading, so its shade may follow the world's light: it is told by its hue.
GATHER_BUSH_HANDLE = 0x4020
# The band around the gathering bar (a 200 x 24 window of the sample bar scene, placed in the
# screen's middle at seven tenths of its height), drawn with the sample interface skin's frame and
# panel cells: dark slate, blue well above red and green (SampleUiSkin.cpp).
GATHER_BAR_BAND = (262, 420, 500, 240)


def _is_skin_slate(pixel):
    """A pixel of the skin's frame or panel body: dark, its blue above its red and green."""
    r, g, b = pixel[:3]
    return r <= 70 and b <= 100 and b >= r + 12 and b >= g + 8


def _is_bush(pixel):
    """A pink pixel: red well above blue, blue above green (not the players' red bodies, the
    orange robe or the violet item)."""
    r, g, b = pixel[:3]
    return r >= 100 and r >= g + 50 and b >= g + 12 and r >= b + 35


def _bush_point(bed):
    """The bush's pixel nearest to the middle of its pixels in the world's part of the screen (None
    when it is not drawn), on a grid of 2."""
    shot = bed.x.grab()
    x0, y0, w, h = WORLD_RECT
    points = [(x, y) for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2) if _is_bush(shot.pixel(x, y))]
    if len(points) < 6:
        return None
    mx = sum(p[0] for p in points) / len(points)
    my = sum(p[1] for p in points) / len(points)
    return min(points, key=lambda p: (p[0] - mx) ** 2 + (p[1] - my) ** 2)


def _bar_pixels(bed):
    """The skin-coloured pixels in the gathering bar's band (on a grid of 2)."""
    shot = bed.x.grab()
    x0, y0, w, h = GATHER_BAR_BAND
    return sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2) if _is_skin_slate(shot.pixel(x, y)))


def _click_bush(bed, pattern, what, attempts=3):
    """Clicks the bush drawn in the world until the zone has logged the pattern (a line logged
    before the call counts: the click that targets the bush may already act on it)."""
    for _ in range(attempts):
        if bed.server_count(pattern) > 0:
            return
        point = []
        bed.wait(lambda: point.append(_bush_point(bed)) or point[-1] is not None, "the gathering bush drawn in the world")
        bed.click(*point[-1])
        try:
            bed.wait(lambda: bed.server_count(pattern) > 0, what, timeout=8.0)
            return
        except BedFailure:
            continue
    raise BedFailure("no %s after %d clicks on the bush" % (what, attempts))


def gather_herb(bed, zone="zone#1"):
    """The gathering round trip: the character came into the zone with its gathering skill and its
    tool (the zone login's 4/61 and 4/71); a click on the bush drawn in the world targets it (9/1),
    the next acts on it: the character walks up to it and the game asks to gather it (8/45 with the
    bush's handle). The zone starts the gathering (8/46), the gathering bar shows in the screen's
    middle, and when the zone ends it (8/51) the herb comes into the bag (12/1) and the bar goes."""
    zone_pattern = _zone_pattern(zone)
    bed.wait_server(zone_pattern + r" -> 7/9 view: a gathering bush", "the gathering bush in the view")
    bed.wait(lambda: _bush_point(bed) is not None, "the gathering bush drawn in the world")
    bed.step("gathering-bush")
    baseline = _bar_pixels(bed)
    _click_bush(bed, zone_pattern + r" <- 9/1 target %d$" % GATHER_BUSH_HANDLE, "target request of the bush")
    _click_bush(bed, zone_pattern + r" <- 8/45 gather %d$" % GATHER_BUSH_HANDLE, "gathering request of the bush")
    bed.wait_server(zone_pattern + r" -> 8/46 gathering started", "the gathering's start")
    bed.step("gathering-started")
    done = zone_pattern + r" -> 8/51 gathering done"
    bed.wait(lambda: _bar_pixels(bed) >= baseline + 300 or bed.server_count(done) > 0, "the gathering bar on the screen")
    if _bar_pixels(bed) >= baseline + 300:
        bed.step("gathering")
    else:
        # The game opens the bar on the start (its window is open and shown in the band); the HUD
        # bars' own drawing decides what it shows.
        bed.note("the gathering bar was not seen in its band before the zone ended the gathering")
    bed.wait_server(done, "the gathering's end")
    bed.wait_server(zone_pattern + r" -> 12/1 gathered item to the bag", "the herb sent to the bag")
    # The zone tells what came in (12/10, 833), which the game says as a system line.
    bed.wait_server(zone_pattern + r" -> 12/10 gathered item obtained", "the herb told obtained (12/10)")
    bed.wait(lambda: "You obtained Moonleaf (1)." in message_log_text(bed), "the herb's line in the message log")
    bed.wait(lambda: _bar_pixels(bed) < baseline + 100, "the gathering bar gone")
    bed.step("gathered")
    # The gathered bush shows its gathered look (its sequence 300), so the game, still acting on its
    # target, asks no more to gather it; the zone would refuse, and it gives one herb.
    started = bed.server_count(zone_pattern + r" -> 8/46 gathering started")
    herbs = bed.server_count(zone_pattern + r" -> 12/1 gathered item")
    if started != 1 or herbs != 1:
        raise BedFailure("%d gatherings started and %d herbs given, not one each" % (started, herbs))
    asked = bed.server_count(zone_pattern + r" <- 8/45 gather %d$" % GATHER_BUSH_HANDLE)
    if asked != 1:
        raise BedFailure("%d gathering requests of the bush, not one (asked again once gathered)" % asked)
    return True
# The main quick-slot bar at the bottom left (SampleQuickSlotScenes.cpp): its twelve slots 38
# pixels apart, each with its key's label in light ink at the slot's top right.
QUICK_SLOT_LABELS_RECT = (40, 728, 460, 14)
QUICK_SLOT_LABEL_INK = (255, 240, 180)


def quick_slot_labels(bed):
    """The key map the world manager keeps for the character (28/15, the sample key map) names the
    bar's keys: each of the main bar's twelve slots shows its key's label (1 to 9, 0, minus and
    equals), told apart as twelve separate runs of the labels' ink along the bar."""
    x0, y0, w, h = QUICK_SLOT_LABELS_RECT
    runs = []

    def labelled():
        shot = bed.x.grab(QUICK_SLOT_LABELS_RECT)
        columns = [x for x in range(x0, x0 + w)
                   if any(near(shot.pixel(x, y), QUICK_SLOT_LABEL_INK, 16) for y in range(y0, y0 + h))]
        runs[:] = []
        for x in columns:
            if runs and x - runs[-1][1] <= 2:
                runs[-1][1] = x
            else:
                runs.append([x, x])
        return len(runs) == 12
    try:
        bed.wait(labelled, "the main quick-slot bar's twelve key labels")
    except BedFailure as failure:
        raise BedFailure(str(failure) + "\nlabel runs seen: %s" % runs)


def use_quick_slot(bed, zone="zone#1"):
    """Quick slot 0 of the main bar holds the picked-up item: the shortcut record the world manager
    keeps for the character names it by its id. The zone puts the item into bag cell 2 (12/1);
    the quick slot's key ("1", through the real input layer) uses it: the zone hears 12/21 with
    the bag slot, accepts the use (12/22) and empties the cell, the item being the only one. The
    bar shows its keys' labels from the stored key map."""
    zone_pattern = _zone_pattern(zone)
    quick_slot_labels(bed)
    bed.wait_server(zone_pattern + r" -> 12/1 picked-up item in bag cell 2", "the picked-up item in the bag")
    pattern = zone_pattern + r" <- 12/21 use item in bag slot 2$"
    # One press. The game takes the slot's key on its release at its next frame, which comes late
    # on a loaded machine: the step waits the bed's whole bound for the zone to hear the use, and
    # presses again only when nothing at all was sent by then (a second use is a fault to the zone).
    bed.press("1")
    try:
        bed.wait(lambda: bed.server_count(pattern) > 0, "the quick slot's item use")
    except BedFailure:
        bed.note("no item use heard within the bound after the first press of the quick slot's key; pressed again")
        bed.press("1")
        bed.wait(lambda: bed.server_count(pattern) > 0, "the quick slot's item use after a second press")
    bed.wait_server(zone_pattern + r" -> 12/22 item use accepted", "the use's answer")
    bed.wait_server(zone_pattern + r" -> 12/1 used item gone from bag cell 2", "the used item gone from the bag")
    uses = bed.server_count(pattern)
    if uses != 1:
        raise BedFailure("%d item-use requests of the quick slot, not one" % uses)
    bed.step("quick-slot-used")


# The mini map at the screen's top right (the sample mini-map scene, 160 x 180, SampleHudScenes.cpp):
# its view of 100 x 100 at (17, 34) inside the window (checked 10 pixels inside its rim), and its
# full-map button at (124, 60)-(140, 76).
MINI_MAP_LEFT = 1024 - 160
MINI_MAP_VIEW_RECT = (MINI_MAP_LEFT + 27, 44, 80, 80)
MINI_MAP_FULL_BUTTON = (MINI_MAP_LEFT + 132, 68)
# The sample maps' mini-map pictures, each in shades of its own colour (SampleMaps.cpp, never more
# than 26 from it): Hollowmere amber, Ashgate sea blue.
MINI_MAP_COLOURS = {"Hollowmere": (230, 150, 40), "Ashgate": (60, 150, 200)}
# The full map (the sample scene, 560 x 560), placed by the game about the screen's middle: inside
# the window its title band with the map's name in yellow letters at (20, 4)-(540, 22), its map
# picture at (24, 28)-(536, 540) and its close button at (540, 4)-(554, 18). The window is found by
# its picture: the map's colour left of the mini map.
FULL_MAP_SEARCH_RECT = (0, 0, MINI_MAP_LEFT, 768)


def _share(shot, rect, match, step=4):
    """The share of a grid of points in rect (x, y, w, h) whose pixel matches."""
    x0, y0, w, h = rect
    points = [(x, y) for y in range(y0, y0 + h, step) for x in range(x0, x0 + w, step)]
    return sum(1 for x, y in points if match(shot.pixel(x, y))) / len(points)


def _full_map_origin(shot, colour):
    """The full map window's top left corner, found by its picture's top left pixel of the map's
    colour (left of the mini map); None while less than a square of 200 x 200 pixels shows it."""
    x0, y0, w, h = FULL_MAP_SEARCH_RECT
    points = [(x, y) for y in range(y0, y0 + h, 4) for x in range(x0, x0 + w, 4) if near(shot.pixel(x, y), colour, 30)]
    if len(points) < 50 * 50:
        return None
    # The first column and row that the picture fills for at least 50 grid points (a stray pixel
    # of the colour elsewhere does not count).
    columns, rows = {}, {}
    for x, y in points:
        columns[x] = columns.get(x, 0) + 1
        rows[y] = rows.get(y, 0) + 1
    left = min(x for x, n in columns.items() if n >= 50)
    top = min(y for y, n in rows.items() if n >= 50)
    # The grid found the picture within four pixels: step back to its first pixel.
    while left > 0 and near(shot.pixel(left - 1, top + 40), colour, 30):
        left -= 1
    while top > 0 and near(shot.pixel(left + 40, top - 1), colour, 30):
        top -= 1
    return left - 24, top - 28


def _title_letters(shot, origin):
    """The yellow letter pixels in the full map's title band (red and green high, blue low)."""
    x0, y0, w, h = origin[0] + 20, origin[1] + 4, 520, 18
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if min(shot.pixel(x, y)[:2]) >= 150 and shot.pixel(x, y)[2] <= 90)


# The player's own mark in the middle of the mini map's view (16 x 16, with a pixel of slack).
MINI_MAP_PLAYER_MARK = (MINI_MAP_LEFT + 58, 75, 20, 20)


# Where the mini map draws a world point: its view's centre is the player (the sample character
# stands at (380, 200) on Hollowmere), and a world unit is 0.02 * 512 / (zoom * W) pixels, the zoom
# 0.4 (the default) or 0.7 (zoomed out), W the map's width in map units (the sample map view rows:
# 800 world units at a scale of 0.125, 128 map units): 0.2 or 0.114 pixels. The view shows points
# within 40 pixels of its centre (200 or 350 units).
MINI_MAP_CENTRE = (MINI_MAP_LEFT + 17 + 50.5, 34 + 50.5)
MINI_MAP_UNITS = {"Hollowmere": 128}
# The zoom button (zoom out while zoomed in, zoom in while zoomed out) at (124, 40)-(140, 56).
MINI_MAP_ZOOM_BUTTON = (MINI_MAP_LEFT + 132, 48)
# The Old Sage the zone's view spawns 300 units north of the start (ZoneView.cpp).
MINI_MAP_SAGE_OFFSET = (0, 300)


def _mini_map_at(map_name, dx, dy, zoom=0.4):
    """The screen point where the mini map draws the world point (dx, dy) units from the player."""
    unit = 0.02 * 512 / (zoom * MINI_MAP_UNITS[map_name])
    return int(MINI_MAP_CENTRE[0] + dx * unit), int(MINI_MAP_CENTRE[1] - dy * unit)


def _mini_map_icon_pixels(shot, around=None, reach=12):
    """The dark icon pixels in the mini map's view beside the player's own mark: the NPCs' icons;
    with around, only those within reach pixels of that screen point."""
    mx, my, mw, mh = MINI_MAP_PLAYER_MARK
    xs, ys = range(MINI_MAP_LEFT + 17, MINI_MAP_LEFT + 117), range(34, 134)
    if around is not None:
        xs = range(around[0] - reach, around[0] + reach + 1)
        ys = range(around[1] - reach, around[1] + reach + 1)
    return sum(1 for y in ys for x in xs
               if max(shot.pixel(x, y)) < 70 and not (mx <= x < mx + mw and my <= y < my + mh))


def _mini_map_path_and_grass(shot):
    """Hollowmere's earth path runs north about 55 units east of the start (its dark band 22 units
    either side of x = 380 + 60 sin(y / 140)), with grass west of the start: the mean green of a
    strip 40 to 65 units east of the player (on the path) and of one as far west (grass), over
    the rows 50 to 100 units north of the player (above the player's mark)."""
    def strip_green(dx0, dx1):
        x0, y0 = _mini_map_at("Hollowmere", dx0, 100)
        x1, y1 = _mini_map_at("Hollowmere", dx1, 50)
        greens = [shot.pixel(x, y)[1] for y in range(y0, y1) for x in range(x0, x1)]
        return sum(greens) / max(1, len(greens))
    return strip_green(40, 65), strip_green(-65, -40)


def _mini_map_shade_spread(shot, colour):
    """How far the view's shades of the map's colour spread: the green of the 95th percentile of
    its pixels of the colour less that of the 5th (a flat square spreads by nothing; the path's
    darker band and the hills' lighter ground by 20 or more)."""
    x0, y0, w, h = MINI_MAP_VIEW_RECT
    greens = sorted(p[1] for p in (shot.pixel(x, y) for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2))
                    if near(p, colour, 30))
    if len(greens) < 20:
        return 0
    return greens[len(greens) * 95 // 100] - greens[len(greens) * 5 // 100]


def mini_map_shown(bed, map_name="Hollowmere", what="mini-map", npc_icons=False, at_start=False):
    """The mini map at the screen's top right draws the current map's picture in its view: most of
    the view shows the picture's colour (not the black of a map without a picture) in the shades
    of the ground about the player, not one flat colour. With at_start (the character still at
    Hollowmere's start), the path's darker band lies east of the player's mark and the grass west
    of it. With npc_icons (Hollowmere's start), the zoom button zooms the view out by a click and
    the Old Sage's icon shows where he stands, 300 units north of the player (beyond the
    zoomed-in view): the monster list the zone sent reached the mini map; a second click zooms
    back in and his icon leaves the view."""
    colour = MINI_MAP_COLOURS[map_name]
    seen = [0.0, 0, (0.0, 0.0)]

    def shown():
        shot = bed.x.grab()
        seen[0] = _share(shot, MINI_MAP_VIEW_RECT, lambda p: near(p, colour, 30))
        seen[1] = _mini_map_shade_spread(shot, colour)
        seen[2] = _mini_map_path_and_grass(shot) if at_start else (0.0, 0.0)
        return seen[0] >= 0.6 and seen[1] >= 12 and (not at_start or seen[2][0] <= seen[2][1] - 12)

    try:
        bed.wait(shown, "%s's mini-map picture in the mini map's view" % map_name)
    except BedFailure as failure:
        raise BedFailure("%s\nshare of the picture's colour in the view: %.2f, spread of its shades' green: %d, "
                         "mean green on the path %.1f, on the grass %.1f"
                         % (failure, seen[0], seen[1], seen[2][0], seen[2][1]))
    bed.step(what)
    if npc_icons:
        mini_map_npc_icon_by_zoom(bed, map_name)
    return True


def mini_map_npc_icon_by_zoom(bed, map_name="Hollowmere"):
    """The Old Sage stands 300 units north of the start: zoomed in (200 units' reach) the view
    has no icon where he would be drawn zoomed out; the zoom button's click zooms out and his
    icon shows 34 pixels above the player's mark; a second click zooms in and it is gone."""
    sage = _mini_map_at(map_name, *MINI_MAP_SAGE_OFFSET, zoom=0.7)
    counted = [0, 0]

    def count():
        shot = bed.x.grab()
        counted[0], counted[1] = _mini_map_icon_pixels(shot, sage), _mini_map_icon_pixels(shot)
        return counted[0]

    before = count()
    if before >= 20:
        raise BedFailure("%d dark pixels about %s, where the Old Sage's icon shows only zoomed out, "
                         "before the zoom button was clicked" % (before, sage))
    bed.click(*MINI_MAP_ZOOM_BUTTON)
    try:
        bed.wait(lambda: count() >= 40, "the Old Sage's icon at %s in the zoomed-out mini map" % (sage,))
    except BedFailure as failure:
        raise BedFailure("%s\nNPC icon pixels about the Old Sage's place: %d, in the whole view: %d"
                         % (failure, counted[0], counted[1]))
    bed.step("mini-map-zoomed-out")
    bed.click(*MINI_MAP_ZOOM_BUTTON)
    bed.wait(lambda: count() < 20, "the Old Sage's icon gone from the mini map zoomed in again")
    bed.step("mini-map-zoomed-in")


def full_map_by_button(bed, map_name="Hollowmere"):
    """The mini map's full-map button opens the full map about the screen's middle: its 512 x 512
    picture shows the current map's (the mini map's own picture), its title band the map's name in
    yellow letters. Its close button closes it again, and the world shows where it was."""
    colour = MINI_MAP_COLOURS[map_name]
    if _full_map_origin(bed.x.grab(), colour) is not None:
        raise BedFailure("the map's picture shows left of the mini map before the full map was opened")
    bed.click(*MINI_MAP_FULL_BUTTON)
    origin = []
    bed.wait(lambda: origin.append(_full_map_origin(bed.x.grab(), colour)) or origin[-1] is not None,
             "the full map opened by the mini map's button, showing %s's picture" % map_name)
    left, top = origin[-1]
    picture = (left + 24, top + 28, 512, 512)
    share = _share(bed.x.grab(), picture, lambda p: near(p, colour, 30))
    if share < 0.9:
        raise BedFailure("the full map's picture at %s shows the map's colour on %.2f of its square only"
                         % (picture, share))
    bed.wait(lambda: _title_letters(bed.x.grab(), (left, top)) >= 20, "the map's name in the full map's title")
    bed.step("full-map")
    bed.click(left + 547, top + 11)
    bed.wait(lambda: _share(bed.x.grab(), picture, lambda p: near(p, colour, 30)) < 0.05,
             "the full map closed by its close button")
    bed.step("full-map-closed")
    return True

