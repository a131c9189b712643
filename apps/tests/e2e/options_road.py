"""Steps of the option windows opened from the system menu, on the bed's 1024 x 768 screen: Escape
shows the system menu; its sound button opens the option window at the screen's left edge with the
sound page, where three clicks on the master volume's lower end move its slider (the three other
volumes, above it, follow it down) and two on the music volume's lower end move the music alone,
and accept keeps the four volumes apart in the sound option file; the graphic page's resolution button lists the display sizes
the screen offers, and the choice is shown on the page and kept by accept (the window keeps that
size); the game page's accept sends the game option record (28/20, its 64 bytes checked by the
sample world).

Places follow the sample scenes (SampleOptionScenes.cpp): the option window is 300 x 440, placed at
(0, 0.5) of the screen and kept inside it; a page sits 15 pixels left of its scene's coordinates.
"""
import glob
import os
import struct

import leave_road as leave
from marova_bed import BedFailure

OPTION_X = 0
OPTION_Y = int(0.5 * 767) - 220
OPTION_RECT = (OPTION_X, OPTION_Y, 300, 440)
# The frame's accept button (108..192 x 410..432).
OPTION_ACCEPT = (OPTION_X + 150, OPTION_Y + 421)
# The sound page's master volume: its lower end (scene 38..52 x 82..96) and its track.
MASTER_LOWER = (OPTION_X + 38 - 15 + 7, OPTION_Y + 89)
MASTER_TRACK_RECT = (OPTION_X + 38 - 15, OPTION_Y + 82, 254, 14)
# The music volume's row lies 42 pixels under the master's.
MUSIC_LOWER = (MASTER_LOWER[0], MASTER_LOWER[1] + 42)
MUSIC_TRACK_RECT = (MASTER_TRACK_RECT[0], MASTER_TRACK_RECT[1] + 42, 254, 14)
# The graphic page's resolution button (scene 154..286 x 192..214) and its text beside it.
RESOLUTION_BUTTON = (OPTION_X + 154 - 15 + 66, OPTION_Y + 203)
RESOLUTION_TEXT_RECT = (OPTION_X + 154 - 15, OPTION_Y + 192, 130, 22)
# The sound option file: stamp (6 bytes), 2 unused bytes, then the master, music, effect and
# environment volumes (32-bit each).
MASTER_VOLUME_AT = 8
# The volumes the road leaves: the master three steps below the default 50, the two groups it pulled
# down with it, and the music two steps further down.
VOLUMES_KEPT = (47, 45, 47, 47)


def _pixels_changed(bed, rect, before):
    """Whether any pixel of the row through the middle of rect differs from the picture before (a
    slider's thumb is narrower than the grid of the region checks)."""
    x0, y0, w, h = rect
    y = y0 + h // 2
    shot = bed.x.grab(rect)
    return any(shot.pixel(x, y) != before.pixel(x, y) for x in range(x0, x0 + w))


def _sound_file(bed):
    for path in glob.glob(os.path.join(bed.bin, "**", "*"), recursive=True):
        if os.path.basename(path).lower() == "optionsound.mco":
            return path
    return None


def open_options_page(bed, button, what):
    """A system menu button shows its option page in the option window at the screen's left."""
    before = bed.x.grab(OPTION_RECT)
    bed.click(*leave.menu_button(button))
    bed.wait(lambda: leave._changed_share(bed, OPTION_RECT, before) > 0.5, "the option window with " + what)


def lower_the_volume(bed):
    """Three clicks on the master volume's lower end move its slider, two on the music volume's
    lower end move the music alone; accept writes the volumes into the sound option file and closes
    the window."""
    open_options_page(bed, "sound", "the sound page")
    bed.step("sound-page")
    track = bed.x.grab(MASTER_TRACK_RECT)
    for _ in range(3):
        bed.click(*MASTER_LOWER)
    bed.wait(lambda: _pixels_changed(bed, MASTER_TRACK_RECT, track), "the master volume's slider moved")
    bed.step("volume-lowered")
    music = bed.x.grab(MUSIC_TRACK_RECT)
    for _ in range(2):
        bed.click(*MUSIC_LOWER)
    bed.wait(lambda: _pixels_changed(bed, MUSIC_TRACK_RECT, music), "the music volume's slider moved")
    bed.step("music-lowered")
    shown = bed.x.grab(OPTION_RECT)
    bed.click(*OPTION_ACCEPT)
    bed.wait(lambda: leave._changed_share(bed, OPTION_RECT, shown) > 0.5, "the option window closed by accept")
    bed.step("volume-accepted")


def volume_kept(bed):
    """The program ended: the sound option file holds the four accepted volumes, each at its own
    place."""
    status = bed.end_client()
    if status != 0:
        raise BedFailure("exit status %d at the end of the road" % status)
    path = _sound_file(bed)
    if path is None:
        raise BedFailure("no sound option file after the volume was accepted")
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < MASTER_VOLUME_AT + 16:
        raise BedFailure("the sound option file holds %r, too short for four volumes" % data)
    kept = struct.unpack_from("<4i", data, MASTER_VOLUME_AT)
    if kept != VOLUMES_KEPT:
        raise BedFailure("the sound option file holds the volumes %r, not %r" % (kept, VOLUMES_KEPT))


def choose_display_size(bed):
    """The graphic page's resolution button lists the sizes the screen offers in a popup at the
    pointer; a click on the first entry takes it and closes the list, and accept keeps the window at
    that size. The bed's screen offers its own size alone, so the size chosen is the screen's."""
    open_options_page(bed, "graphic", "the graphic page")
    bed.step("graphic-page")
    popup = (RESOLUTION_BUTTON[0], RESOLUTION_BUTTON[1] + 10, 80, 40)
    before = bed.x.grab(popup)
    bed.click(*RESOLUTION_BUTTON)
    bed.wait(lambda: leave._changed_share(bed, popup, before) > 0.3, "the list of display sizes at the pointer")
    bed.step("display-sizes")
    listed = bed.x.grab(popup)
    # The list's first entry: the first line of the popup opened at the pointer.
    bed.click(RESOLUTION_BUTTON[0] + 40, RESOLUTION_BUTTON[1] + 23)
    bed.wait(lambda: leave._changed_share(bed, popup, listed) > 0.3, "the list closed by the choice")
    bed.step("display-size-chosen")
    bed.click(*OPTION_ACCEPT)
    bed.settle(seconds=0.5)
    top = bed.x.top_window()
    if top is None or (top[1], top[2]) != (bed.screen_w, bed.screen_h):
        raise BedFailure("the window is %s after the display size was accepted, not %dx%d" %
                         (None if top is None else "%dx%d" % (top[1], top[2]), bed.screen_w, bed.screen_h))
    bed.note("the bed's screen offers one display size: the size chosen is the one in use")
    bed.step("display-size-accepted")


def accept_game_options(bed):
    """The game page's accept sends the game option record to the world manager (28/20), whose 64
    bytes the sample world checks."""
    sent = bed.server_count(r"world#1 <- 28/20 ")
    open_options_page(bed, "game", "the game page")
    bed.step("game-page")
    bed.click(*OPTION_ACCEPT)
    bed.wait(lambda: bed.server_count(r"world#1 <- 28/20 ") > sent, "the game option record (28/20)")
    bed.step("game-options-sent")


def option_steps(bed):
    """The option pages from the system menu (the road's last steps: the program is ended to read
    the sound file)."""
    bed.wait_server(r"zone#1 -> 7/14 view: a monster leaves", "the zone's last view cue")
    leave.open_system_menu(bed)
    lower_the_volume(bed)
    choose_display_size(bed)
    accept_game_options(bed)
    volume_kept(bed)
