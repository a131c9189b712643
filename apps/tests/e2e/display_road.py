"""Steps of the first start on a display whose size differs from the stored options: the default
options ask for full screen at 1024 x 768, the bed's screen is larger (1280 x 1024) and has no mode
of that size. The window must cover the screen, the frame must be drawn for the whole of it and a
click must land where the pointer is: the login screen's places follow the game's own layout rules
on the screen's size (the panel's centre at 83.6 % x 78.1 %, clamped inside it; boxes centred; the
maker logo in the bottom-right corner).
"""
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
    """The first, dropped handshake's box answered, the account's name typed in the focused box, a
    click into the password box moves the caret there, and a click on the panel's Login button
    sends the login: each click is only seen by the game where the pointer is."""
    places = _places(bed)
    bed.wait_server(r"login#1 closing", "the first connection's close")
    bed.wait_region(places["box"], login.BOX_COLOUR, "the lost-connection box, centred")
    bed.hold_key_until("Escape", lambda: bed.region_share(places["box"], login.BOX_COLOUR) < 0.2,
                       "the box to close on Escape")
    bed.wait_region(places["panel"], login.PANEL_COLOUR, "the login panel at its place")
    bed.wait_region(places["login"], login.LOGIN_COLOUR, "the panel's Login button", min_fraction=0.5)
    bed.wait_bright(places["id"], "the caret in the ID box")
    bed.type_text("sample")
    bed.click(*_centre(places["password"]))
    bed.wait_bright(places["password"], "the caret in the password box after its click")
    bed.type_text("sample123")
    bed.step("account-typed")
    bed.click(*_centre(places["login"]))
    bed.wait_server(r"login#2 connected", "the login sent by the button's click")
    bed.wait_server(r"login#2 -> 3/10 world list \(2 worlds\)", "the world list")
    bed.step("world-list")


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
