"""The guild NPC of the sample zone, Osric the Guild Registrar, as a player reaches him: he stands
330 units east of the start point and 60 north (tools/sampleserver/ZoneView.h), out of the start
view (south); the right mouse button held while the pointer moves right turns the camera towards
the east until his orange name shows, and a click on his figure below the name runs the own
character to him and talks to him (8/10 with his handle); the zone answers with the guild NPC's
menu (15/12), whose arrival ends the talk (8/11) and which the game opens in the screen's middle (the sample scene "GuildMenu.nif": 200 x
240, six buttons 160 x 24 at x 20 from y 30 every 30, the yellow title over (10-180, 2-18)).

His name, "Osric the Guild Registrar", is the widest of the zone's NPC names (about 140 pixels;
Hilde the Trader's about 90, the Old Sage's about 50), so the other roads' name searches pass him
by and his search passes them by."""
import time

from marova_bed import BedFailure, colour_clusters

ZONE = "zone#1"
GUILD_NPC_HANDLE = 16389
NPC_NAME = (255, 165, 0)
NPC_FIGURE_BELOW_NAME = 45
NPC_UPPER_BODY_BELOW_NAME = 20
# Narrower orange names are the trader's and the Old Sage's.
GUILD_NPC_NAME_WIDTH = 115
SEARCH_RECT = (0, 0, 860, 540)
# The drag that turns the camera starts on the world below the screen's middle, right of where
# the academy's and the guild's list windows stand (a drag that starts on a window turns nothing).
DRAG_START = (420, 480)
SCREEN_W, SCREEN_H = 1024, 768


def _placed(width, height, fx, fy):
    """The corner of a window whose centre goes to the fractions of the screen."""
    return int(fx * (SCREEN_W - 1) - width / 2), int(fy * (SCREEN_H - 1) - height / 2)


MENU = _placed(200, 240, 0.5, 0.5)
MENU_TITLE = (MENU[0] + 10, MENU[1] + 2, 170, 16)
MENU_CLOSE = (MENU[0] + 188, MENU[1] + 10)


def menu_button(n):
    """The middle of the n-th (from 1) button of a menu in the GuildMenu scene."""
    return (MENU[0] + 100, MENU[1] + 30 + 30 * (n - 1) + 12)


def _yellow(p):
    return p[0] > 200 and p[1] > 200 and p[2] < 60


def _count(shot, rect, test):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if test(shot.pixel(x, y)))


def menu_title_shown(bed):
    return _count(bed.x.grab(MENU_TITLE), MENU_TITLE, _yellow) >= 10


def guild_npc_name_at(shot, rect=SEARCH_RECT):
    """The middle of his orange name (names are told apart by gaps of more than 40 pixels; his is
    the only one at least GUILD_NPC_NAME_WIDTH wide) when it lies between x 150 and 874; None
    otherwise."""
    clusters = colour_clusters(shot, rect, NPC_NAME)
    middles = []
    for c in clusters:
        xs = sorted(p[0] for p in c)
        ys = sorted(p[1] for p in c)
        if len(c) >= 10 and xs[-1] - xs[0] >= GUILD_NPC_NAME_WIDTH and 150 <= xs[len(xs) // 2] <= 874:
            middles.append((xs[len(xs) // 2], ys[len(ys) // 2]))
    return min(middles, key=lambda m: abs(m[0] - 512)) if middles else None


def turn_to_guild_npc(bed):
    """The camera turned east from wherever it looks: a quarter round first (about 960 pixels make
    a whole round), then smaller steps until his name shows."""
    turned = 0
    for distance in (0, 240) + (40,) * 30:
        if distance:
            # The game keeps the pointer where the drag started (it puts it back every frame) and
            # turns by the moves from there: the press waits until frames have seen the pointer at
            # the start, or the drag would start where the pointer was before and pitch the camera.
            bed.x.move(DRAG_START[0], DRAG_START[1])
            bed.settle(0.2, frames=3)
            bed.x.button(3, True)
            bed.settle(frames=3)
            for k in range(1, distance // 20 + 1):
                bed.x.move(DRAG_START[0] + 20 * k, DRAG_START[1])
                time.sleep(0.03)
            bed.settle(frames=3)
            bed.x.button(3, False)
            bed.settle(frames=2)
            turned += distance
        try:
            bed.wait(lambda: guild_npc_name_at(bed.x.grab()) is not None, "the guild NPC's name after the turn",
                     timeout=1.0 if turned == 0 else 2.5)
            break
        except BedFailure:
            pass
    if turned > 240:
        bed.note("the guild NPC's name showed after a turn of %d pixels" % turned)
    bed.wait(lambda: guild_npc_name_at(bed.x.grab()) is not None, "the guild NPC's name in view")
    bed.step("camera-turned-to-guild-npc")


def talk_to_guild_npc(bed, zone=ZONE, step="guild-npc-menu", close_by=False):
    """A click on his figure (a run to him first when he stands too far), the talk (8/10 with his
    handle), the zone's menu (15/12) and the menu's yellow title in the screen's middle. close_by:
    he is already the target and stands within talking reach: a click on his figure talks to him
    without a walk (a leg sent means a click beside the figure, noted)."""
    legs = bed.server_count(zone + r" <- 8/2[35] ")
    if menu_title_shown(bed):
        raise BedFailure("a menu shows in the screen's middle before the guild NPC was spoken to")
    talk = zone + r" <- 8/10 talk to the guild NPC %d$" % GUILD_NPC_HANDLE
    talks = bed.server_count(talk)
    for attempt in range(8):
        place = guild_npc_name_at(bed.x.grab())
        if place is None:
            bed.wait(lambda: guild_npc_name_at(bed.x.grab()) is not None, "the guild NPC's name in view")
            place = guild_npc_name_at(bed.x.grab())
        # Close by, the own character's beginner-tip mark may stand over his legs: his upper body
        # is clicked, as a person clicks what shows of him.
        below = (NPC_UPPER_BODY_BELOW_NAME if close_by else NPC_FIGURE_BELOW_NAME) + 8 * (attempt % 3)
        target = (place[0], place[1] + below)
        bed.x.move(*target)
        bed.settle(0.2)
        bed.click(*target)
        try:
            bed.wait(lambda: bed.server_count(talk) > talks, "the talk to the guild NPC", timeout=6.0)
            break
        except BedFailure:
            if attempt == 0 and bed.server_count(zone + r" <- 8/2[35] ") == 0:
                bed.note("the first click on the guild NPC neither talked to him nor walked to him")
    bed.wait(lambda: bed.server_count(talk) > talks, "the talk to the guild NPC (8/10)")
    if close_by and bed.server_count(zone + r" <- 8/2[35] ") != legs:
        bed.note("clicks beside the guild NPC's figure walked the character (%d legs) before one talked to him"
                 % (bed.server_count(zone + r" <- 8/2[35] ") - legs))
    bed.wait_server(zone + r" -> 15/12 the guild NPC's menu$", "the guild NPC's menu (15/12)")
    bed.wait_server(zone + r" <- 8/11 end of the talk: the guild NPC's menu opened$",
                    "the game's end of the talk as the menu opens (8/11)")
    bed.x.move(900, 700)
    bed.wait(lambda: menu_title_shown(bed), "the guild NPC menu's yellow title")
    bed.step(step)


def close_guild_npc_menu(bed, zone=ZONE):
    """The menu's close button: one end of the NPC service (8/11) and the menu gone."""
    ends = bed.server_count(zone + r" <- 8/11 end of the NPC service: the guild NPC$")
    all_ends = bed.server_count(zone + r" <- 8/11 ")
    bed.click(*MENU_CLOSE)
    bed.wait(lambda: bed.server_count(zone + r" <- 8/11 end of the NPC service: the guild NPC$") > ends,
             "the end of the guild NPC's service (8/11)")
    bed.x.move(900, 700)
    bed.wait(lambda: not menu_title_shown(bed), "the guild NPC menu closed")
    bed.settle(0.3)
    if bed.server_count(zone + r" <- 8/11 ") != all_ends + 1:
        raise BedFailure("%d ends of the NPC service for one close, not one"
                         % (bed.server_count(zone + r" <- 8/11 ") - all_ends))
