"""Steps of the first start on a display whose size differs from the stored options: the default
options ask for full screen at 1024 x 768, the bed's screen is larger (1280 x 1024) and has no mode
of that size. The window must cover the screen, the frame must be drawn for the whole of it and a
click must land where the pointer is: the login screen's places follow the game's own layout rules
on the screen's size (the panel's centre at 83.6 % x 78.1 %, clamped inside it; boxes centred; the
maker logo in the bottom-right corner).
"""
import os
import re

import login_road as login
from marova_bed import BedFailure


def _places(bed):
    w, h = bed.screen_w, bed.screen_h
    panel_x, panel_y = login.place_centred_clamped(w, h, login.PANEL_W, login.PANEL_H, 0.836, 0.781)
    box_x, box_y = (w - login.BOX_W) // 2, (h - login.BOX_H) // 2

    def in_panel(rect):
        return (panel_x + rect[0], panel_y + rect[1], rect[2], rect[3])

    return {
        "logo": (w - 128, h - 40, 128, 40),
        "box": (box_x + 8, box_y + login.BOX_H - 36, 90, 28),
        "panel": in_panel((0, 0, 60, 12)),
        "id": in_panel(login.ID_RECT),
        "password": in_panel(login.PASSWORD_RECT),
        "login": in_panel(login.LOGIN_RECT),
    }


def _centre(rect):
    return rect[0] + rect[2] // 2, rect[1] + rect[3] // 2


def screen_covered(bed):
    """The login screen drawn over the whole screen: the maker logo in the screen's own bottom-right
    corner (a frame drawn for a larger window than the one shown loses that corner), and the
    background scene stretched over it: the three figures over their shadows at their places on
    this screen, the ground bands down to its foot."""
    places = _places(bed)
    bed.wait_client(r"Frame 1 presented", "the first frame")
    bed.wait_region(places["logo"], login.MAKER_LOGO_COLOUR, "the maker logo in the screen's bottom-right corner")
    login.figures_drawn(bed, bed.screen_w, bed.screen_h)
    bed.wait(lambda: login.ground_share(bed.x.grab(), bed.screen_w, bed.screen_h) >= 0.9,
             "the background scene's green ground bands down to the screen's foot")
    bed.step("login-screen-whole")


def login_by_clicks(bed):
    """The attempt made on entering closed by the server: the panel opens at its place without a
    box. The account's name typed in the focused box, a click into the password box moves the caret
    there, and a click on the panel's Login button sends the login: each click is only seen by the
    game where the pointer is."""
    places = _places(bed)
    bed.wait_server(r"login#1 closing", "the first connection's close")
    bed.wait_region(places["panel"], login.PANEL_COLOUR, "the login panel at its place")
    bed.wait_region(places["login"], login.LOGIN_COLOUR, "the panel's Login button", min_fraction=0.5)
    if bed.region_share(places["box"], login.BOX_COLOUR) > 0.2:
        raise BedFailure("a box stands over the login screen of the first start")
    bed.step("login-panel-without-box")
    second_copy_refused(bed)
    bed.wait_bright(places["id"], "the caret in the ID box")
    bed.type_text("sample")
    bed.click(*_centre(places["password"]))
    bed.wait_bright(places["password"], "the caret in the password box after its click")
    bed.type_text("sample123")
    bed.step("account-typed")
    bed.click(*_centre(places["login"]))
    bed.wait_server(r"login#2 connected", "the login sent by the button's click")
    bed.wait_server(r"login#2 -> 3/10 world list \(2 worlds\)", "the world list")
    # The step's picture is the list on screen: the program has taken it and closed the panel.
    bed.wait_client(r"AccountFrameWork: world list received", "the world list taken")
    bed.wait(lambda: bed.region_share(places["panel"], login.PANEL_COLOUR) < 0.2, "the panel to close")
    bed.step("world-list")


# The program's lock file in its runtime folder while it runs.
LOCK_NAME = "MarovaDoveraClient.lock"
# The refusal's box face, centred on the screen: the program's own X box is white; where the X
# server has the core fonts the desktop library's box needs, that box shows instead, in its dark
# grey.
WHITE = (255, 255, 255)
BOX_FACES = (WHITE, (56, 54, 53))


def _lock_path(bed):
    return os.path.join(bed.client_env["XDG_RUNTIME_DIR"], LOCK_NAME)


def _options(bed):
    """The option files beside the data, as they stand (None for one not written yet)."""
    found = []
    for name in ("Option.mco", "OptionSound.mco"):
        path = os.path.join(bed.bin, "ResSystem", name)
        found.append(open(path, "rb").read() if os.path.exists(path) else None)
    return found


def desktop_box_face(bed, what):
    """A desktop box (a message box of its own window, on top): its window centred across the
    screen (the desktop library's box may stand higher than the middle), its face drawn at its
    window's place, white or the desktop library's grey. Answers the box's place."""
    box = bed.x.top_window()[0]
    x0, y0, w, h = bed.x.window_place(box) or (0, 0, 0, 0)
    if abs(x0 + w // 2 - bed.screen_w // 2) > 8:
        raise BedFailure("%s is not centred across the screen (at %d, %d, %d x %d)" % (what, x0, y0, w, h))
    face = (x0 + 4, y0 + 4, w - 8, h // 3)
    bed.wait(lambda: max(bed.region_share(face, rgb) for rgb in BOX_FACES) >= 0.6,
             "%s's face at its window's place" % what)
    return x0, y0, w, h


def answer_desktop_box(bed, place, frames=0):
    """Answers a desktop box at its place (desktop_box_face): the program's own white box takes
    Enter; the desktop library's box, which takes no keys without a window manager to give it the
    focus, a click on its button (centred, its middle 38 pixels above the box's foot)."""
    x0, y0, w, h = place
    if bed.region_share((x0 + 4, y0 + 4, w - 8, h // 3), WHITE) >= 0.6:
        bed.press("Return", frames=frames)
        return
    # A quick click: the box is drawn once and reads its events; frames are the game's alone.
    bed.x.move(x0 + w // 2, y0 + h - 38)
    bed.settle(frames=0)
    bed.x.tap(1)
    bed.settle(frames=0)


def second_copy_refused(bed):
    """The program started again while it runs: the second copy shows its refusal in a box of its
    own over the first (and no game window), ends with status 1 once Enter answers it, and leaves
    the first copy's screen and lock as they were. The first copy's panel has kept the keyboard
    (the next steps type into it)."""
    if not os.path.exists(_lock_path(bed)):
        raise BedFailure("no lock file %s while the program runs" % _lock_path(bed))
    before = bed.x.top_window()
    options = _options(bed)
    second, log_path = bed.start_second_copy()
    bed.wait(lambda: re.search(r"MarovaDovera is already running\.", bed.log_text(log_path)) is not None,
             "the second copy's refusal in its log")

    def box_shown():
        top = bed.x.top_window()
        return top is not None and top != before and top[1] < bed.screen_w // 2 and top[2] < bed.screen_h // 2

    bed.wait(box_shown, "the second copy's box, a window of its own smaller than the screen")
    place = desktop_box_face(bed, "the refusal box")
    bed.step("second-copy-refused")
    # The box is the desktop's, drawn once: no frame loop of the second copy.
    answer_desktop_box(bed, place)
    bed.wait(lambda: second.poll() is not None, "the second copy to end after its box")
    if second.returncode != 1:
        raise BedFailure("the second copy ended with status %d, not 1" % second.returncode)
    log = bed.log_text(log_path)
    if re.search(r"Frame \d+ presented", log):
        raise BedFailure("the second copy drew frames of its own")
    if bed.client.poll() is not None:
        raise BedFailure("the first copy ended with the second")
    if not os.path.exists(_lock_path(bed)):
        raise BedFailure("the second copy took the first copy's lock file away")
    if _options(bed) != options:
        raise BedFailure("the second copy wrote the option files the first one uses")
    bed.wait(lambda: bed.x.top_window() == before, "the box gone, the game's window on top again")
    bed.step("second-copy-gone")


def close_window_cleanly(bed):
    """The window closed as a window manager's close button does: the program ends with status 0
    and every engine object it made released (its exit report names no leak)."""
    bed.step("before-close")
    if bed.x.close_windows() == 0:
        raise BedFailure("no window to close")
    status = bed.wait_exit("the program to end after its window was closed")
    if status != 0:
        raise BedFailure("exit status %d after the window was closed" % status)
    bed.wait_client(r"Application has no object leaks\.", "the exit report without leaked objects")
    if os.path.exists(_lock_path(bed)):
        raise BedFailure("the lock file %s is left after the program's end" % _lock_path(bed))
