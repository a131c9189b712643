"""The quest and party road: the sample monster targeted (its target window's portrait), the
second character invited to a party through the player menu (14/2) and its party member window
drawn, the status gauge's HP bar after the Mossling's strike, the Old Sage's hunt quest offered
on its page in his dialog when he is spoken to (8/10, the zone's quest page 17/1 kind 2) and
taken by its "Accept" answer (17/2, the zone's 17/1 kind 6), three Mosslings felled (9/43 each,
the quest's progress 17/13 after each) and the quest handed in at the Sage: his hand-in page with
the reward window, the Oak Staff picked from its choice by a click, "Hand in" (17/17 with the
staff's place in the reward list, then 17/2), the zone's 17/1 kind 10, the experience 9/11 and
the staff into a bag cell (12/1), seen in the inventory.

The party comes right after the target: the sample players stand around the start place, and the
quest's walks move the character away from them."""
import re
import time

import inventory_road as inventory
import npc_road as npc
import world_road as world
from marova_bed import BedFailure, near

ZONE = "zone#1"
SAGE_TALK = ZONE + r" <- 8/10 talk to the storage keeper 16387$"
QUEST_TAKEN = ZONE + r" -> 17/1 quest 1 taken$"
OFFER_PAGE = ZONE + r" -> 17/1 quest 1 offer page$"
HAND_IN_PAGE = ZONE + r" -> 17/1 quest 1 hand-in page$"
# The dialog's answers: the quest, its page's tag (the page kind 2) and the answer's number.
ACCEPT = ZONE + r" <- 17/2 quest 1 step 2 answer 1$"
# The hand-in's answer is the second of these.
HAND_IN = ACCEPT
# The staff is the reward list's fourth entry (index 3): the zone's hand-in gives item 1001.
STAFF_CHOICE = ZONE + r" <- 17/17 reward choice 3 for quest 1$"
STAFF_ITEM = 1001
# The staff's icon: its green gem at the top right of the picture (its middle 8 pixels left of the
# icon's right edge and 8 below its top), and the tile's colour at the icon's top left corner.
STAFF_GEM = (40, 200, 90)
STAFF_ICON = inventory.STAFF_ICON
QUEST_DONE = ZONE + r" -> 17/1 quest 1 complete$"
MOSSLING_FALLS = ZONE + r" -> 9/91 the Mossling falls$"
ATTACK = ZONE + r" <- 9/43 attack on %d$" % world.MONSTER_HANDLES[0]
KILLS = 3


def target_and_window(bed):
    """The Mossling targeted by a right click (9/1) and the target window's portrait (pixels)."""
    world.target_monster(bed, ZONE)


def invite_second_character(bed):
    """The player menu's invitation (14/2), the zone's member values (14/72) and the member's
    party window on the left edge with its state icon (pixels)."""
    world.player_menu(bed, ZONE)
    bed.wait_server(r"world#1 -> 14/7 (Brenna|Corwin) joined$", "the invited player joined (14/7)")
    if bed.server_count(r"world#1 -> 14/7 Corwin joined$") == 0:
        bed.note("the menu's player was Brenna, not Corwin (the first player figure the right click met)")
    world.party_state_icon(bed)
    bed.step("party-member-window")



# The NPC dialog on the bed's screen: the speech bubble left of the face picture (its right edge
# at 650), answer captions in yellow (green under the pointer), the reward window inside the
# bubble under the text.
DIALOG_RECT = (0, 380, 652, 388)
ANSWER_YELLOW = (246, 255, 0)
ANSWER_GREEN = (54, 255, 0)


def _bands(shot, match, rect=DIALOG_RECT):
    """Rows of matching pixels grouped into bands (a gap of more than three rows ends one), top to
    bottom, each as (left, top, right, bottom) of its pixels."""
    x0, y0, w, h = rect
    rows = {}
    for y in range(y0, y0 + h):
        xs = [x for x in range(x0, x0 + w) if match(x, y)]
        if len(xs) >= 2:
            rows[y] = xs
    bands = []
    for y in sorted(rows):
        if bands and y - bands[-1][3] <= 3:
            l, t, r, _ = bands[-1]
            bands[-1] = (min(l, rows[y][0]), t, max(r, rows[y][-1]), y)
        else:
            bands.append((rows[y][0], y, rows[y][-1], y))
    return bands


def _yellow(p):
    return near(p, ANSWER_YELLOW, 30) or near(p, ANSWER_GREEN, 30)


def _answers(shot, before):
    """The answer captions of the dialog, top to bottom: the caption colours where the picture
    before the dialog (before) had none (the chat window's active tab is yellow too)."""
    return _bands(shot, lambda x, y: _yellow(shot.pixel(x, y)) and not _yellow(before.pixel(x, y)))


def _click_answer(bed, before, index, what):
    bed.wait(lambda: len(_answers(bed.x.grab(), before)) > index, what)
    l, t, r, b = _answers(bed.x.grab(), before)[index]
    bed.click((l + r) // 2, (t + b) // 2)


# The windows at the top of the screen (the party window, the status gauge, the target window,
# the mini map) and the screen's own edges, as (left, top, right, bottom): they cut the names
# drawn behind them.
CUTTING_WINDOWS = ((0, 218, 170, 285), (0, 0, 258, 90), (425, 0, 660, 82), (865, 0, 1023, 180), (0, 0, 1023, 767))


def _sage_name_at(shot, rect=inventory.SAGE_SEARCH_RECT):
    """The middle of the Old Sage's orange name: the orange pixels (a far name is blended a little
    with what lies behind it) in groups told apart by gaps of more than 40 pixels; a group wider
    than 80 pixels is Hilde the Trader's longer name. None when no such group of ten shows."""
    x0, y0, w, h = rect
    points = sorted((x, y) for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2)
                    if near(shot.pixel(x, y), inventory.NPC_NAME, 8))
    groups = []
    for p in points:
        if groups and p[0] - groups[-1][-1][0] <= 40:
            groups[-1].append(p)
        else:
            groups.append([p])
    # A name cut by a window's edge or the screen's may be the end of Hilde's: not taken.
    def cut(g):
        y = sorted(p[1] for p in g)[len(g) // 2]
        ends = (g[0][0], g[-1][0])
        return any(abs(x - edge) <= 6 and top - 6 <= y <= bottom + 6
                   for left, top, right, bottom in CUTTING_WINDOWS for edge in (left, right) for x in ends)
    groups = [g for g in groups if len(g) >= 10 and g[-1][0] - g[0][0] <= 80 and not cut(g)]
    if not groups:
        return None
    group = max(groups, key=len)
    xs = sorted(p[0] for p in group)
    ys = sorted(p[1] for p in group)
    return xs[len(xs) // 2], ys[len(ys) // 2]


def _talk_to_sage(bed, what):
    """A click on the Sage's figure below his name until the zone hears one more talk (the first
    click may run the character to him)."""
    before = bed.server_count(SAGE_TALK)
    # The pointer off the dialog's place for the picture before it.
    bed.x.move(900, 300)
    bed.settle()
    quiet = bed.x.grab()
    for _ in range(6):
        place = _sage_name_at(bed.x.grab())
        if place is None:
            bed.wait(lambda: _sage_name_at(bed.x.grab()) is not None, "the Old Sage's name in view")
            place = _sage_name_at(bed.x.grab())
        bed.click(place[0], place[1] + inventory.NPC_FIGURE_BELOW_NAME)
        try:
            bed.wait(lambda: bed.server_count(SAGE_TALK) > before, what, timeout=6.0)
            break
        except BedFailure:
            continue
    bed.wait_server(SAGE_TALK, what)
    # Off the dialog, so that no answer is lit by the pointer when it opens.
    bed.x.move(900, 300)
    return quiet


def status_gauge_after_hit(bed):
    """The Mossling's strike of the view (9/91, then the own HP 9/14: 95 of the character's 500
    HP left) shortens the status gauge's HP bar to about a fifth; the SP bar stays full."""
    bed.wait_server(ZONE + r" -> 9/14 view: the own HP after the hit", "the own HP after the strike (9/14)")
    x0, y0, w, h = world.STATUS_HP_BAR_RECT

    def hp_share():
        shot = bed.x.grab()
        return sum(1 for x in range(x0, x0 + w) if near(shot.pixel(x, y0 + h // 2), world.STATUS_HP_COLOUR)) / w

    bed.wait(lambda: 0.1 <= hp_share() <= 0.3, "the HP bar at about 95 of 500 after the strike")
    bed.wait_region(world.STATUS_SP_BAR_RECT, world.STATUS_SP_COLOUR, "the full SP bar")
    bed.note("the HP bar after the strike fills %.2f of its length" % hp_share())
    bed.step("status-gauge-hit")


def accept_quest(bed):
    """The camera turned round to the Old Sage and a talk to him: the zone sends the hunt's offer
    page (17/1 kind 2), the dialog shows it with its two answers, and "Accept" answers it (17/2
    answer 1): the zone gives the quest (17/1 kind 6) once."""
    inventory.turn_camera_round(bed)
    quiet = _talk_to_sage(bed, "the talk to the Old Sage (8/10)")
    bed.wait_server(OFFER_PAGE, "the quest's offer page (17/1 kind 2)")
    bed.wait(lambda: npc._dialog_shown(bed.x.grab()), "the Sage's face picture in the bottom-right corner")
    bed.wait(lambda: len(_answers(bed.x.grab(), quiet)) == 2, "the offer page's two answers")
    bed.step("quest-offer-page")
    _click_answer(bed, quiet, 0, "the answer \"Accept\"")
    bed.wait_server(ACCEPT, "the answer \"Accept\" (17/2)")
    bed.wait_server(QUEST_TAKEN, "the quest given (17/1 kind 6)")
    if bed.server_count(QUEST_TAKEN) != 1:
        raise BedFailure("the quest was given %d times for one answer" % bed.server_count(QUEST_TAKEN))
    bed.wait(lambda: not _answers(bed.x.grab(), quiet), "the dialog closed after the answer")
    bed.step("quest-taken")


def _mossling_in_view(bed):
    return bool(world._figures(bed.x.grab(), world.MOSSLING_COLOUR, match=world._near_lit))


def _turn_until(bed, seen, what):
    """The camera turned with the right button held, about half round and then in smaller steps
    (a full round more at most: on a loaded machine a drag turns the camera less or more), until
    seen() holds."""
    if seen():
        return
    for distance in (540,) + (120,) * 12:
        bed.x.move(240, 400)
        bed.settle()
        bed.x.button(3, True)
        bed.settle()
        for k in range(1, distance // 20 + 1):
            bed.x.move(240 + 20 * k, 400)
            time.sleep(0.03)
        bed.settle()
        bed.x.button(3, False)
        try:
            bed.wait(seen, what + " after a turn", timeout=3.0)
            return
        except BedFailure:
            bed.note("no %s in view after a turn of %d pixels; turned on" % (what, distance))
    raise BedFailure("no %s in view after turning the camera round" % what)


def _turn_to_mosslings(bed):
    _turn_until(bed, lambda: _mossling_in_view(bed), "Mossling")


STOP = ZONE + r" <- 8/18 stop at (-?\d+),(-?\d+)$"
# The start place's row (the sample zone's own character stands at y 200 on entry; the Sage 300
# north of it, the Mosslings south of it).
START_Y = 200


def _place(bed):
    """Where the character last stopped or was walking to (the zone's log), as (x, y)."""
    places = []
    for line in bed.server_lines():
        match = re.search(STOP, line) or re.search(ZONE + r" <- 8/2[35] (?:run|walk) from -?\d+,-?\d+ to (-?\d+),(-?\d+)$", line)
        if match:
            places.append((int(match.group(1)), int(match.group(2))))
    return places[-1] if places else None


def _walk_back_south(bed):
    """The S key held walks the character backwards, away from the Sage the camera looks at, down
    to the start place: from beside the Sage a Mossling near the start is too far off (or hidden
    by the character) once the camera turns. Each hold sends legs (8/23 or 8/25) and its release a
    stop (8/18)."""
    for _ in range(6):
        place = _place(bed)
        if place is not None and place[1] <= START_Y + 40:
            break
        legs = len(world._legs(bed, ZONE))
        stops = bed.server_count(STOP)
        bed.x.key("s", True)
        try:
            bed.wait(lambda: len(world._legs(bed, ZONE)) > legs, "a leg while S is held")
            time.sleep(1.5)
        finally:
            bed.x.key("s", False)
        bed.wait(lambda: bed.server_count(STOP) > stops, "the stop when S is released")
    bed.note("the character walked back to %s" % (_place(bed),))
    bed.step("walked-back")


def kill_mosslings(bed):
    """The character walks back to the start place and the camera turns to the Mosslings; left
    clicks on the Mossling until it falls, three times (each new one stands up five seconds after
    a fall): every fall while the quest is under way brings its progress (17/13)."""
    _walk_back_south(bed)
    _turn_to_mosslings(bed)
    for kill in range(1, KILLS + 1):
        deadline = time.monotonic() + 90.0
        clicks = 0
        seen = time.monotonic()
        while bed.server_count(MOSSLING_FALLS) < kill:
            if time.monotonic() > deadline:
                raise BedFailure("Mossling %d not felled after %d left clicks (%d attacks heard)"
                                 % (kill, clicks, bed.server_count(ATTACK)))
            figures = world._figures(bed.x.grab(), world.MOSSLING_COLOUR, match=world._near_lit)
            if not figures:
                # A new Mossling stands up five seconds after a fall: when none shows well after
                # that, it stands outside the view.
                if time.monotonic() - seen > 10.0:
                    _turn_to_mosslings(bed)
                    seen = time.monotonic()
                time.sleep(0.3)
                continue
            seen = time.monotonic()
            _, (x, y) = figures[clicks % min(2, len(figures))]
            bed.click(x, y)
            clicks += 1
            time.sleep(0.5)
        bed.wait_server(ZONE + r" -> 17/13 quest 1 progress %d/%d$" % (kill, KILLS),
                        "the quest's progress %d/%d (17/13)" % (kill, KILLS))
        bed.step("mossling-%d-felled" % kill)


def _staff_in_dialog(shot):
    """The Oak Staff's icon in the reward window's choice row, found by its green gem: a point in the
    icon's middle, left of and below the gem."""
    figures = world._figures(shot, STAFF_GEM, rect=DIALOG_RECT, step=2, match=lambda p, rgb: near(p, rgb, 12))
    figures = [f for f in figures if f[0] >= 6]
    return (figures[0][1][0] - 7, figures[0][1][1] + 8) if figures else None


def hand_in_quest(bed):
    """The camera turned back to the Sage and a talk to him: the zone sends the hand-in page
    (17/1 kind 2), whose dialog shows the reward window with the choice of a Red Tonic and the Oak
    Staff. A click picks the staff, "Hand in" answers: the game sends the choice (17/17 with the
    staff's index 3 in the reward list), then the answer (17/2); the zone completes the quest (17/1
    kind 10), gives its experience (9/11) and the staff into a free bag cell (12/1), where the
    inventory shows it."""
    _turn_until(bed, lambda: _sage_name_at(bed.x.grab()) is not None, "Old Sage's name")
    bed.step("camera-turned-to-sage")
    quiet = _talk_to_sage(bed, "the talk to the Old Sage to hand the quest in (8/10)")
    bed.wait_server(HAND_IN_PAGE, "the quest's hand-in page (17/1 kind 2)")
    bed.wait(lambda: len(_answers(bed.x.grab(), quiet)) == 2 and _staff_in_dialog(bed.x.grab()) is not None,
             "the hand-in page's two answers and the staff in its reward window")
    bed.step("quest-hand-in-page")
    x, y = _staff_in_dialog(bed.x.grab())
    bed.click(x, y)
    # The pick is the slot's click frame; the answer sends it.
    bed.settle()
    bed.step("quest-reward-picked")
    if bed.server_count(ZONE + r" <- 17/17 ") != 0:
        raise BedFailure("the choice went out before the answer")
    bed.x.move(900, 300)
    _click_answer(bed, quiet, 0, "the answer \"Hand in\"")
    bed.wait_server(STAFF_CHOICE, "the choice of the staff (17/17)")
    bed.wait(lambda: bed.server_count(HAND_IN) == 2, "the answer \"Hand in\" (17/2)")
    lines = bed.server_lines()
    choice = max(i for i, l in enumerate(lines) if re.search(STAFF_CHOICE, l))
    answer = max(i for i, l in enumerate(lines) if re.search(HAND_IN, l))
    if not choice < answer:
        raise BedFailure("the answer (17/2) came before the choice (17/17)")
    bed.wait_server(QUEST_DONE, "the quest complete (17/1 kind 10)")
    bed.wait_server(ZONE + r" -> 9/11 quest experience 300$", "the quest's experience (9/11)")
    reward = ZONE + r" -> 12/1 quest reward %d in bag cell (\d+)$" % STAFF_ITEM
    bed.wait_server(reward, "the staff in the bag (12/1)")
    cell = int(re.search(reward, bed.log_text(bed.server_log), re.MULTILINE).group(1))
    bed.step("quest-handed-in")
    inventory.open_inventory_by_key(bed)
    bed.x.move(inventory.INV_LEFT - 120, inventory.INV_TOP + 300)
    bed.wait_pixels([inventory.cell_icon(cell, STAFF_ICON)], "the staff's icon in bag cell %d" % cell)
    bed.step("quest-reward-in-bag")


def road_quest_party(bed, entered_the_game):
    if not entered_the_game(bed):
        return
    world.map_load_pumped(bed)
    world.view_in_game(bed, bed.quiet)
    world.scene_drawn(bed)
    status_gauge_after_hit(bed)
    target_and_window(bed)
    invite_second_character(bed)
    accept_quest(bed)
    kill_mosslings(bed)
    hand_in_quest(bed)
