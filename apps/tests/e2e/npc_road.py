"""The NPC road: the camera turned west to the sample trader, Hilde, a click on her (a run to her,
then the talk, 8/10), her dialog drawn (the zone's 8/28: her face picture in the screen's
bottom-right corner and the speech bubble with her menu), her "More" button (the second section
of her script, the end of the first service 8/11) and her "Hair shop" button into the hair shop
(3/50 to the zone, the shop's panel drawn).

Hooks for the steps that wait for the service windows of other helpers: buy_in_shop(bed) and
learn_at_trainer(bed) below are called by the road once those windows are built (they answer
False, doing nothing, until then)."""
import time

import world_road as world
from marova_bed import BedFailure, near

# Hilde stands 330 units west of the own character: out of the start view (south) and of the view
# turned round to the Old Sage (north).
TRADER_HANDLE = 16388
NPC_NAME = (255, 165, 0)
NPC_FIGURE_BELOW_NAME = 45
SEARCH_RECT = (0, 0, 860, 540)
# The dialog on the bed's 1024 x 768 screen: the face picture's 128 x 128 in the bottom-right
# corner with its violet robe in the lower half; the bubble's right edge at 650 and its vertical
# middle at 570.
FACE_ROBE = (0x6A, 0x3D, 0x9A)
FACE_ROBE_RECT = (920, 730, 80, 30)
BUBBLE_RIGHT = 650
# With four menu buttons the bubble is at least 4 x 141 + 1 + 10 wide: the third button's caption
# lies 1 + 2 x 141 from the bubble's left, 140 wide.
BUTTON_PITCH = 141
BUBBLE_WIDTH = 4 * BUTTON_PITCH + 1 + 10
CAPTION = (235, 235, 235)
# The hair shop's panel at (-64, 768 - 128 + 4): its leave button at (940, 44), 120 x 40, in the
# sample panel's button colour.
HAIR_SHOP_LEAVE = (-64 + 940 + 60, 644 + 44 + 20)
HAIR_SHOP_BUTTON = (140, 120, 60)
HAIR_SHOP_BUTTON_RECT = (880, 692, 40, 10)


def _npc_name_at(shot, rect=SEARCH_RECT):
    """The middle of the orange NPC name nearest the screen's middle column (names are told apart by
    gaps of more than 40 pixels), when it lies in the middle part of the screen (x 200 to 824; the
    Old Sage's name may show at an edge); None when fewer than ten such pixels show."""
    x0, y0, w, h = rect
    points = sorted((x, y) for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2)
                    if shot.pixel(x, y) == NPC_NAME)
    clusters = []
    for p in points:
        if clusters and p[0] - clusters[-1][-1][0] <= 40:
            clusters[-1].append(p)
        else:
            clusters.append([p])
    clusters = [c for c in clusters if len(c) >= 10]
    if not clusters:
        return None
    def middle(c):
        xs = sorted(p[0] for p in c)
        ys = sorted(p[1] for p in c)
        return xs[len(xs) // 2], ys[len(ys) // 2]
    best = min((middle(c) for c in clusters), key=lambda m: abs(m[0] - 512))
    return best if 200 <= best[0] <= 824 else None


def turn_to_trader(bed):
    """The right mouse button held while the pointer moves left turns the camera from the start
    view (south) towards the west, a quarter round in steps, until a name shows in the middle of
    the screen (the Old Sage's, north, may show at the right edge)."""
    if _npc_name_at(bed.x.grab()) is not None:
        raise BedFailure("an NPC's name shows before the camera turned")
    turned = 0
    for distance in (240, 40, 40, 40, 40, 40):
        bed.x.move(800, 400)
        time.sleep(bed.HOLD_SECONDS)
        bed.x.button(3, True)
        for k in range(1, distance // 20 + 1):
            bed.x.move(800 - 20 * k, 400)
            time.sleep(0.03)
        time.sleep(bed.HOLD_SECONDS)
        bed.x.button(3, False)
        turned += distance
        try:
            bed.wait(lambda: _npc_name_at(bed.x.grab()) is not None, "the trader's name after the turn", timeout=3.0)
            break
        except BedFailure:
            bed.note("no name in the middle after a turn of %d pixels; turned on" % turned)
    bed.wait(lambda: _npc_name_at(bed.x.grab()) is not None, "the trader's name in view")
    bed.step("camera-turned-west")


def _dialog_shown(shot):
    x0, y0, w, h = FACE_ROBE_RECT
    robe = sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2) if near(shot.pixel(x, y), FACE_ROBE, 8))
    return robe * 4 >= (w // 2) * (h // 2) * 3


def talk_to_trader(bed, zone="zone#1"):
    """A click on Hilde runs the own character to her (8/25), a click on her there talks to her
    (8/10 with her handle); the zone opens her dialog (8/28) and the game draws it."""
    if _dialog_shown(bed.x.grab()):
        raise BedFailure("the dialog shows before the trader was spoken to")
    talk = zone + r" <- 8/10 talk to the trader %d$" % TRADER_HANDLE
    for attempt in range(8):
        place = _npc_name_at(bed.x.grab())
        if place is None:
            bed.wait(lambda: _npc_name_at(bed.x.grab()) is not None, "the trader's name in view")
            place = _npc_name_at(bed.x.grab())
        bed.click(place[0], place[1] + NPC_FIGURE_BELOW_NAME)
        try:
            bed.wait(lambda: bed.server_count(talk) > 0, "the talk to the trader", timeout=6.0)
            break
        except BedFailure:
            if attempt == 0 and bed.server_count(zone + r" <- 8/2[35] ") == 0:
                raise BedFailure("the first click on the trader neither talked to her nor walked to her")
    bed.wait_server(talk, "the talk to the trader (8/10)")
    bed.wait_server(zone + r" -> 8/28 the trader's dialog", "the trader's dialog (8/28)")
    bed.wait(lambda: _dialog_shown(bed.x.grab()), "the trader's face picture in the bottom-right corner")
    bed.step("dialog-open")


def _third_caption(shot):
    """The middle of the third menu button's caption (bright pixels in its column below the
    bubble's middle); None when it does not show."""
    left = BUBBLE_RIGHT - BUBBLE_WIDTH + 1 + 2 * BUTTON_PITCH
    # The caption's middle part only: the chat window's scroll arrows lie near the button's left end.
    rows = [y for y in range(560, 700) if sum(1 for x in range(left + 50, left + 90)
                                              if near(shot.pixel(x, y), CAPTION, 20)) >= 2]
    if not rows:
        return None
    # The lowest band of caption rows: the button row lies along the bubble's bottom edge.
    band = [rows[-1]]
    for y in reversed(rows[:-1]):
        if band[-1] - y > 2:
            break
        band.append(y)
    return left + 70, (band[0] + band[-1]) // 2


def click_third_button(bed, what):
    place = None
    bed.wait(lambda: _third_caption(bed.x.grab()) is not None, "the caption of " + what)
    place = _third_caption(bed.x.grab())
    bed.click(*place)


def second_section(bed, zone="zone#1"):
    """"More" (the third button) links to the second section of her script: the dialog is closed
    with the end of the service (8/11) and opened again with her second menu."""
    click_third_button(bed, "More")
    bed.wait_server(zone + r" <- 8/11 end of the NPC service: the trader$", "the end of the first service (8/11)")
    bed.wait(lambda: _dialog_shown(bed.x.grab()), "the dialog open again on its second section")
    bed.step("dialog-second-section")


def buy_in_shop(bed):
    """Hook: her "Shop" button (8/29 {1}, the zone's 15/3) and a purchase in the shop window; the
    step is added with the shop window."""
    return False


def learn_at_trainer(bed):
    """Hook: her "Skills" button (8/29 {2}, the zone's 15/4) and a skill learned at the trainer;
    the step is added with the trainer window."""
    return False


def into_hair_shop(bed, zone="zone#1"):
    """"Hair shop" (the third button of the second section) leaves the zone for the hair shop
    (3/50), which asks the world manager for the coupons (4/124, on the world connection the game
    kept) and draws its panel with its buttons along the screen's bottom."""
    click_third_button(bed, "Hair shop")
    bed.wait_server(zone + r" <- 3/50 ", "the way to the hair shop (3/50)")
    bed.wait_server(r"world#1 <- 4/124 hair coupons 0$", "the hair shop's coupon request (4/124)")
    bed.wait_region(HAIR_SHOP_BUTTON_RECT, HAIR_SHOP_BUTTON, "the hair shop's panel buttons")
    if bed.server_count(r"world connection closed") != 0:
        raise BedFailure("the world connection closed on the way into the hair shop")
    bed.step("hair-shop")


def back_from_hair_shop(bed):
    """The panel's leave button asks the world manager for the avatars (3/31 with 0); with them
    the selection stands again (still on the first world connection), and the first character
    enters the game again on a new zone connection."""
    bed.click(*HAIR_SHOP_LEAVE)
    bed.wait_server(r"world#1 <- 3/31 hair shop left 0$", "the hair shop's leave (3/31)")
    bed.wait_server(r"world#1 -> 3/20 avatar list after the hair shop", "the avatars after the hair shop")
    bed.wait(lambda: bed.region_share(world.AVATAR0_RECT, world.SELECT_BACKDROP_COLOUR) < 0.1,
             "the first avatar standing on its place again")
    bed.step("back-at-selection-from-hair-shop")
    bed.click(*world.AVATAR0)
    bed.wait_region(world.GLOW0_RECT, world.GLOW_COLOUR, "the glow under the first avatar", min_fraction=0.3)
    starts = bed.server_count(r"world#1 <- 4/1 start slot 0")
    bed.click(*world.AVATAR0)
    bed.wait(lambda: bed.server_count(r"world#1 <- 4/1 start slot 0") > starts, "the first character's start again")
    bed.wait_server(r"zone#[2-9] <- 6/1 zone login Aldric", "the first character's zone login again")
    bed.wait_server(r"zone#[2-9] <- 6/3 entry request", "the first character back in the game")
    if bed.server_count(r"world connection closed") != 0:
        raise BedFailure("the world connection closed on the way back from the hair shop")
    bed.step("back-in-game-from-hair-shop")
