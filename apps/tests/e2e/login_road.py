"""Steps of the login road (account login state): the login screen, its panel and boxes.

Screen places follow the game's own layout rules on the bed's 1024 x 768 screen and the sample
data set's panel and box (SampleFrontEndFiles.h): the panel's centre at 83.6 % x 78.1 % of the
screen, clamped inside it; message boxes centred.
"""
from marova_bed import SCREEN_H, SCREEN_W

PANEL_W, PANEL_H = 240, 120
PANEL_COLOUR = (32, 48, 112)
ID_RECT = (70, 16, 150, 20)
PASSWORD_RECT = (70, 44, 150, 20)
LOGIN_RECT = (40, 80, 72, 24)
LOGIN_COLOUR = (40, 160, 72)
BOX_W, BOX_H = 300, 140
BOX_COLOUR = (96, 80, 40)
# The overlays: the maker logo at the bottom-right corner, the age rating near the top-right.
MAKER_LOGO_RECT = (SCREEN_W - 128, SCREEN_H - 40, 128, 40)
MAKER_LOGO_COLOUR = (200, 200, 220)
# The background scene of the sample data set: the sky band above the screen's middle, the middle
# caster standing on the ground below it (colours as drawn, near the centre where the vignette is
# faint).
SKY_RECT = (462, 260, 100, 60)
SKY_COLOUR = (45, 60, 104)
CASTER_RECT = (484, 500, 56, 60)
CASTER_COLOUR = (147, 119, 72)
# The three ground bands the casters stand on (rows 425 to 670), between the left and the middle
# caster: each a dark green, never the black of a piece drawn without its colours.
GROUND_RECT = (320, 435, 130, 225)


def place_centred_clamped(area_w, area_h, w, h, fx, fy):
    x = int(fx * (area_w - 1)) - w // 2
    y = int(fy * (area_h - 1)) - h // 2
    x, y = max(x, 0), max(y, 0)
    if x + w > area_w:
        x = area_w - w
    if y + h > area_h:
        y = area_h - h
    return x, y


PANEL_X, PANEL_Y = place_centred_clamped(SCREEN_W, SCREEN_H, PANEL_W, PANEL_H, 0.836, 0.781)
BOX_X, BOX_Y = (SCREEN_W - BOX_W) // 2, (SCREEN_H - BOX_H) // 2


def panel_rect():
    return (PANEL_X, PANEL_Y, PANEL_W, PANEL_H)


def in_panel(rect):
    return (PANEL_X + rect[0], PANEL_Y + rect[1], rect[2], rect[3])


def box_rect():
    # The lower band of the box, below its text lines and beside its button.
    return (BOX_X + 8, BOX_Y + BOX_H - 36, 90, 28)


def login_screen_drawn(bed):
    """The program started, connected and drew the login screen: its background scene (sky, a
    caster and the ground bands) and the maker logo in its corner."""
    bed.wait_client(r"Frame 1 presented", "the first frame")
    bed.wait_server(r"login#1 connected", "the client's first connection")
    bed.wait_region(MAKER_LOGO_RECT, MAKER_LOGO_COLOUR, "the maker logo in the bottom-right corner")
    bed.wait_region(SKY_RECT, SKY_COLOUR, "the background scene's sky", min_fraction=0.8)
    bed.wait_region(CASTER_RECT, CASTER_COLOUR, "the background scene's middle caster", min_fraction=0.8)
    bed.wait(lambda: ground_share(bed.x.grab()) >= 0.9, "the background scene's green ground bands")
    bed.step("login-screen")


def ground_share(shot):
    """The share of a grid over the ground bands' place that shows their green (green above red
    above blue, not near black)."""
    x0, y0, w, h = GROUND_RECT
    points = [(x0 + (w * i) // 8, y0 + (h * j) // 8) for i in range(1, 8) for j in range(1, 8)]
    green = [p for p in (shot.pixel(x, y) for x, y in points) if p[1] > p[0] > p[2] and p[1] >= 30]
    return len(green) / len(points)


def first_handshake_dropped(bed):
    """The first, empty attempt: seed, version, token and build text, then the server hangs up
    and the client shows its lost-connection box."""
    bed.wait_server(r"login#1 <- 3/1 version 2006\.4\.27\.0")
    bed.wait_server(r"login#1 <- 3/32 token of 0 characters")
    bed.wait_server(r"login#1 <- 3/4 build text [0-9A-F]{28}$")
    bed.wait_server(r"login#1 closing")
    bed.wait_region(box_rect(), BOX_COLOUR, "the lost-connection box")
    bed.step("connection-lost-box")


def box_closed(bed):
    return bed.client.poll() is not None or bed.region_share(box_rect(), BOX_COLOUR) < 0.2


def answer_box_with_escape(bed):
    # The boxes read Escape as a key held down in a frame.
    bed.hold_key_until("Escape", lambda: box_closed(bed), "the box to close on Escape")


def panel_open(bed):
    bed.wait_region(in_panel((0, 0, 60, 12)), PANEL_COLOUR, "the login panel")
    bed.wait_region(in_panel(LOGIN_RECT), LOGIN_COLOUR, "the panel's Login button", min_fraction=0.5)
    bed.step("login-panel")


def type_account_with_keys(bed, name, password):
    """Types into the focused ID box, Tab to the password box, types, and Enter submits. Each box
    is typed into once its caret shows (the focus has moved there)."""
    bed.wait_bright(in_panel(ID_RECT), "the caret in the ID box")
    bed.type_text(name)
    bed.press("Tab")
    bed.wait_bright(in_panel(PASSWORD_RECT), "the caret in the password box")
    bed.type_text(password)
    bed.step("account-typed")
    bed.press("Return")


def second_handshake(bed):
    bed.wait_server(r"login#2 connected", "the connection of the typed login")
    bed.wait_server(r"login#2 <- 3/4 build text", "the second handshake")


def world_list_reached(bed):
    bed.wait_server(r"login#2 -> 3/10 world list \(2 worlds\)")
    bed.wait_client(r"AccountFrameWork: world list received")
    bed.wait(lambda: bed.region_share(in_panel((0, 0, 60, 12)), PANEL_COLOUR) < 0.2, "the panel to close")
    bed.step("world-list")


def refused_with_box(bed):
    bed.wait_server(r"login#2 -> 3/9 login refused")
    bed.wait_region(box_rect(), BOX_COLOUR, "the refusal's box")
    bed.step("login-refused-box")


def road_to_world_list(bed):
    """The sample account's road from the login screen to the world list (the first handshake
    dropped and its box answered with Escape, the account typed with keys)."""
    login_screen_drawn(bed)
    first_handshake_dropped(bed)
    answer_box_with_escape(bed)
    panel_open(bed)
    type_account_with_keys(bed, "sample", "sample123")
    second_handshake(bed)
    world_list_reached(bed)
