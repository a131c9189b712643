"""Steps of the login road (account login state): the login screen, its panel and boxes.

Screen places follow the game's own layout rules on the bed's 1024 x 768 screen and the sample
data set's panel and box (SampleFrontEndFiles.h): the panel's centre at 83.6 % x 78.1 % of the
screen, clamped inside it; message boxes centred.
"""
from marova_bed import SCREEN_H, SCREEN_W, BedFailure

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
# The background scene of the sample data set, in the bed's 1024 x 768 pixels (the scene's view is
# stretched over any screen, so other screens scale these places): the sky above the hills, near
# the centre where the vignette is faint.
SKY_RECT = (440, 190, 80, 40)
SKY_COLOUR = (45, 60, 104)
# Three figures stand on the middle ground band, each over its shadow: the dragon on the left (a
# wing above its back, its head left of its body, dark red), the cat in the middle (orange), the
# ball on the right (blue, the ground showing at the corners of its box). Each check is a rect,
# the colour test its grid points must meet, and the share of them that must.
FIGURE_CHECKS = (
    ("the dragon's wing above its back", (180, 410, 40, 40), "red", 0.8),
    ("the dragon's head left of its body", (90, 430, 40, 15), "red", 0.6),
    ("the cat", (475, 470, 50, 25), "orange", 0.6),
    ("the ball", (785, 465, 40, 40), "blue", 0.8),
    ("the ground at the ball's upper left corner", (760, 440, 10, 10), "ground", 1.0),
    ("the ground at the ball's upper right corner", (838, 440, 10, 10), "ground", 1.0),
)
# The shadows: the ground under each figure's feet at less than half the brightness of the same
# band beside them (x 400, between the dragon and the cat).
SHADOW_RECTS = (("the dragon's shadow", (160, 523, 60, 8)), ("the cat's shadow", (480, 524, 40, 8)),
                ("the ball's shadow", (780, 524, 40, 8)))
SHADOW_REFERENCE_X = 400
# The ground bands from the hills (row 343) down to the screen's foot, right of the dragon's tail
# and left of where the message boxes stand: each a dark green (darker toward the foot under the
# vignette), never the black of a piece drawn without its colours or of no ground.
GROUND_RECT = (322, 350, 36, 418)

FIGURE_COLOURS = {
    "red": lambda p: p[0] >= 50 and p[0] > 2 * p[1] and p[0] * 2 > 3 * p[2],
    "orange": lambda p: p[0] > 100 and p[0] > p[1] + 35 and p[1] > p[2] + 25,
    "blue": lambda p: p[2] > p[0] + 45 and p[2] > p[1] + 20,
    "ground": lambda p: p[1] > p[0] > p[2] and p[1] >= 20,
}


def scaled(rect, w, h):
    """A place of the 1024 x 768 layout on a screen of w x h pixels."""
    x, y, rw, rh = rect
    return (x * w // SCREEN_W, y * h // SCREEN_H, max(1, rw * w // SCREEN_W), max(1, rh * h // SCREEN_H))


def _grid(rect):
    x0, y0, w, h = rect
    return [(x0 + (w * i) // 8, y0 + (h * j) // 8) for i in range(1, 8) for j in range(1, 8)]


def figures_missing(shot, w, h):
    """What of the three figures and their shadows the picture of a w x h screen lacks (empty when
    all are there)."""
    missing = []
    for what, rect, colour, share in FIGURE_CHECKS:
        points = _grid(scaled(rect, w, h))
        test = FIGURE_COLOURS[colour]
        seen = sum(1 for p in points if test(shot.pixel(*p))) / len(points)
        if seen < share:
            missing.append("%s (%.2f of its points)" % (what, seen))
    for what, rect in SHADOW_RECTS:
        x0, y0, rw, rh = scaled(rect, w, h)
        dark = 0
        for y in range(y0, y0 + rh):
            ground = shot.pixel(SHADOW_REFERENCE_X * w // SCREEN_W, y)
            for x in range(x0, x0 + rw, 2):
                p = shot.pixel(x, y)
                dark += 1 if p[1] > p[0] and 2 * sum(p) < sum(ground) else 0
        if dark < 0.8 * rh * ((rw + 1) // 2):
            missing.append(what)
    return missing


def figures_drawn(bed, w=SCREEN_W, h=SCREEN_H):
    """Waits for the three figures standing over their shadows on a w x h screen."""
    seen = [[]]

    def holds():
        seen[0] = figures_missing(bed.x.grab(), w, h)
        return not seen[0]

    try:
        bed.wait(holds, "the background scene's figures over their shadows")
    except BedFailure as failure:
        raise BedFailure(str(failure) + "\nmissing: " + ", ".join(seen[0]))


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
    """The program started, connected and drew the login screen: its background scene (sky, the
    three figures over their shadows, the ground bands down to the screen's foot) and the maker
    logo in its corner."""
    bed.wait_client(r"Frame 1 presented", "the first frame")
    bed.wait_server(r"login#1 connected", "the client's first connection")
    bed.wait_region(MAKER_LOGO_RECT, MAKER_LOGO_COLOUR, "the maker logo in the bottom-right corner")
    bed.wait_region(SKY_RECT, SKY_COLOUR, "the background scene's sky", min_fraction=0.8)
    figures_drawn(bed)
    bed.wait(lambda: ground_share(bed.x.grab()) >= 0.9, "the background scene's green ground bands")
    bed.step("login-screen")


def ground_share(shot, w=SCREEN_W, h=SCREEN_H):
    """The share of a grid over the ground bands' place (to the screen's last row) that shows their
    green (green above red above blue, not near black)."""
    x0, y0, rw, rh = scaled(GROUND_RECT, w, h)
    points = [(x0 + (rw * i) // 8, y0 + (rh * j) // 8) for i in range(1, 8) for j in range(1, 8)]
    points += [(x0 + (rw * i) // 8, h - 1) for i in range(1, 8)]
    test = FIGURE_COLOURS["ground"]
    return sum(1 for x, y in points if test(shot.pixel(x, y))) / len(points)


def first_attempt_asks_for_account(bed):
    """The attempt made on entering carries no account (seed, version, token and build text); the
    login server closes it, and the game opens its login panel for the account, with no box: the
    close is no lost connection to tell the player about."""
    bed.wait_server(r"login#1 <- 3/1 version 2006\.4\.27\.0")
    bed.wait_server(r"login#1 <- 3/32 token of 0 characters")
    bed.wait_server(r"login#1 <- 3/4 build text [0-9A-F]{28}$")
    bed.wait_server(r"login#1 closing")
    bed.wait_client(r"AccountFrameWork: the login server asks for the account", "the panel asked for")
    panel_open(bed)
    if bed.region_share(box_rect(), BOX_COLOUR) > 0.2:
        raise BedFailure("a box stands over the login screen of the first start")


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
    """Types into the focused ID box, Tab and the password straight after, as a typist does (a key
    every 90 ms, not waiting for the focus to show), and Enter submits: every key lands in the box
    that has the focus when it comes. The account the world manager is later given (3/15) is the
    one typed, whole."""
    bed.wait_bright(in_panel(ID_RECT), "the caret in the ID box")
    bed.type_text(name + "\t" + password)
    bed.wait_bright(in_panel(PASSWORD_RECT), "the typed password's signs in the password box")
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
    """The sample account's road from the login screen to the world list (the attempt made on
    entering closed by the server, the panel open without a box, the account typed with keys)."""
    login_screen_drawn(bed)
    first_attempt_asks_for_account(bed)
    type_account_with_keys(bed, "sample", "sample123")
    second_handshake(bed)
    world_list_reached(bed)
