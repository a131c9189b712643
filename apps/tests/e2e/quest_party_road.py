"""The quest and party road: the sample monster targeted (its target window's portrait), the
second character invited to a party through the player menu (14/2) and its party member window
drawn, the status gauge's HP bar after the Mossling's strike, the Old Sage's hunt quest offered
on its page in his dialog when he is spoken to (8/10, the zone's quest page 17/1 kind 2) and
taken by its "Accept" answer (17/2, the zone's 17/1 kind 6), three Mosslings felled (9/43 each,
the quest's progress 17/13 after each) and the quest handed in at the Sage: his hand-in page with
the reward window, the Oak Staff picked from its choice by a click, "Hand in" (17/17 with the
staff's place in the reward list, then 17/2), the zone's 17/1 kind 10, the experience 9/11 and
the staff into a bag cell (12/1), seen in the inventory.

The full map, opened by the mini map's button before the talk, after the hunt is taken and after it
is handed in, shows the Old Sage's icon with the quest mark of his best quest: a yellow "!" while
the hunt is offered, a grey "?" while it is under way (also once it is ready: the hunt names no NPC
to report to, so its start NPC keeps that mark), and no mark once it is handed in.

Right after the hunt is taken it is given up from the journal (its give-up button, the question
box's OK: 17/7, the zone's 17/8), leaves the journal's list, and is offered and taken again.
The quest journal (its key L) after the first Mossling: the taken quest in its list (the selected
row in yellow) with its summary; its locate button opens the full map with the hunt's target area
over the Mossling's place; L closes the journal again. The third Mossling readies the quest: the finish
notice at the right edge shows its first lamp, and a click on its face opens the journal at the
quest, whose summary differs from the first one in the progress row alone (1/3, now 3/3). The
hand-in pays the quest's fixed money (4/51: the 50000 carried copper and 1 gold 2 silver 3 copper),
and the inventory's money rows change from what they showed before the hand-in.

The party comes right after the target: the sample players stand around the start place, and the
quest's walks move the character away from them."""
import re
import time

import inventory_road as inventory
import npc_road as npc
import quick_click_road as quick_click
import world_map_road as world_map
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
STAFF_ICON = inventory.STAFF_ICON
QUEST_DONE = ZONE + r" -> 17/1 quest 1 complete$"
MOSSLING_FALLS = ZONE + r" -> 9/91 the Mossling falls$"
# The zone's target information when the Mossling is targeted (9/2).
MOSSLING_DROP = ZONE + r" -> 7/11 the Mossling's drop on the ground$"
MOSSLING_INFO = ZONE + r" -> 9/2 target: the Mossling at 120 HP$"
# The next Mossling standing up (7/9), two seconds after the fallen one left the view (7/14, three
# seconds after its fall).
MOSSLING_RISES = ZONE + r" -> 7/9 a new Mossling$"
ATTACK = ZONE + r" <- 9/43 attack on %d$" % world.MONSTER_HANDLES[0]
KILLS = 3
# The sample character's purse at the login and the hunt's fixed money (1 gold 2 silver 3 copper).
CARRIED_MONEY = 50000
QUEST_MONEY = 1002003
# The inventory's money rows (gem and gold, then silver and copper).
MONEY_ROWS_RECT = (inventory.INV_LEFT + 8, inventory.INV_TOP + 384, 216, 48)


def _money_rows(shot):
    x0, y0, w, h = MONEY_ROWS_RECT
    return [shot.pixel(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]


def _money_changed(before, now):
    return sum(1 for a, b in zip(before, now) if not near(a, b, 30)) >= 10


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


def _shift(bed):
    """How far the bed's screen reaches past the 1024 x 768 one, right and down: the places anchored
    to the right or the bottom edge move by it."""
    return bed.screen_w - 1024, bed.screen_h - 768


def dialog_rect(bed):
    """The dialog's speech bubble on the bed's screen: at the bottom, left of the face picture in
    the bottom-right corner."""
    dx, dy = _shift(bed)
    x0, y0, w, h = DIALOG_RECT
    return (x0, y0 + dy, w + dx, h)


def face_rect(bed):
    """The face picture's robe in the bottom-right corner of the bed's screen."""
    dx, dy = _shift(bed)
    x0, y0, w, h = npc.FACE_ROBE_RECT
    return (x0 + dx, y0 + dy, w, h)


def world_rect(bed):
    """The world between the top windows and the bottom bars on the bed's screen."""
    x0, y0, w, h = world.WORLD_RECT
    return (x0, y0, bed.screen_w, bed.screen_h - y0)


def sage_search_rect(bed):
    """Where the Old Sage's name is looked for: the world left of the right-hand windows and above
    the bottom ones."""
    dx, dy = _shift(bed)
    x0, y0, w, h = inventory.SAGE_SEARCH_RECT
    return (x0, y0, w + dx, h + dy)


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


def _answers(shot, before, rect=DIALOG_RECT):
    """The answer captions of the dialog, top to bottom: the caption colours where the picture
    before the dialog (before) had none (the chat window's active tab is yellow too)."""
    return _bands(shot, lambda x, y: _yellow(shot.pixel(x, y)) and not _yellow(before.pixel(x, y)), rect)


def _click_answer(bed, before, index, what):
    rect = dialog_rect(bed)
    bed.wait(lambda: len(_answers(bed.x.grab(), before, rect)) > index, what)
    l, t, r, b = _answers(bed.x.grab(), before, rect)[index]
    bed.click((l + r) // 2, (t + b) // 2)


# The windows at the top of the screen (the party window, the status gauge, the target window,
# the mini map) and the screen's own edges, as (left, top, right, bottom): they cut the names
# drawn behind them.
CUTTING_WINDOWS = ((0, 218, 170, 285), (0, 0, 258, 90), (425, 0, 660, 82), (865, 0, 1023, 180), (0, 0, 1023, 767))
# The target window shows only while something is targeted: its body is the windows' dark navy.
TARGET_WINDOW = CUTTING_WINDOWS[2]


def cutting_windows(bed):
    """CUTTING_WINDOWS on the bed's screen: the target window's centre at 0.53 of the width, the
    mini map at the right edge."""
    dx = bed.screen_w - 1024
    target = quick_click._target_face_shift(bed)[0]
    party, status, (tl, tt, tr, tb), (ml, mt, mr, mb), _ = CUTTING_WINDOWS
    return (party, status, (tl + target, tt, tr + target, tb), (ml + dx, mt, mr + dx, mb),
            (0, 0, bed.screen_w - 1, bed.screen_h - 1))


def _target_window_shown(shot, window=TARGET_WINDOW):
    left, top, right, bottom = window
    points = [(x, y) for y in range(top + 30, bottom - 6, 6) for x in range(left + 70, right - 20, 10)]
    dark = sum(1 for x, y in points if max(shot.pixel(x, y)) < 80 and shot.pixel(x, y)[2] >= shot.pixel(x, y)[0])
    return dark * 2 >= len(points)


def _npc_orange(pixel):
    """An NPC name's orange (255, 165, 0), near or far, where the fog blends it towards its grey
    (about (110, 120, 130)): (211, 151, 40) at a third of the way. Not the quest mark's deeper
    orange (197, 122, 4), the items' yellow, the roofs' red nor the trunks' brown."""
    r, g, b = pixel[:3]
    if r < 170:
        return False
    t = (255 - r) / 145.0
    return t <= 0.35 and abs(g - (165 - 45 * t)) <= 10 and abs(b - 130 * t) <= 12


def _sage_name_at(shot, rect=inventory.SAGE_SEARCH_RECT, cutting=CUTTING_WINDOWS):
    """The middle of the Old Sage's orange name: the orange pixels (a far name is blended with the
    fog and what lies behind it) in groups told apart by gaps of more than 40 pixels. His name measures
    about 46 pixels; a group wider than 60 is Hilde the Trader's longer name (about 76 measured, its
    first and last letters' edges blended). None when no such group of ten shows."""
    x0, y0, w, h = rect
    points = sorted((x, y) for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2)
                    if _npc_orange(shot.pixel(x, y)))
    groups = []
    for p in points:
        if groups and p[0] - groups[-1][-1][0] <= 40:
            groups[-1].append(p)
        else:
            groups.append([p])
    # A name cut by a window's edge or the screen's may be the end of Hilde's or of the bush's: not
    # taken (a name whose first letters lie under a window shows its rest from up to about 12
    # pixels right of the window's edge).
    windows = [w for w in cutting if w != cutting[2] or _target_window_shown(shot, w)]

    def cut(g):
        y = sorted(p[1] for p in g)[len(g) // 2]
        ends = (g[0][0], g[-1][0])
        return any(abs(x - edge) <= 6 and top - 6 <= y <= bottom + 6
                   for left, top, right, bottom in windows for edge in (left, right) for x in ends) or \
            any(0 <= ends[0] - right <= 14 and top - 6 <= y <= bottom + 6 for left, top, right, bottom in windows)
    groups = [g for g in groups if len(g) >= 10 and g[-1][0] - g[0][0] <= 60 and not cut(g)]
    if not groups:
        return None
    group = max(groups, key=len)
    xs = sorted(p[0] for p in group)
    ys = sorted(p[1] for p in group)
    return xs[len(xs) // 2], ys[len(ys) // 2]


def _sage_at(bed, shot=None):
    """_sage_name_at with the places of the bed's screen, on the picture shot or a new one."""
    return _sage_name_at(shot if shot is not None else bed.x.grab(), sage_search_rect(bed), cutting_windows(bed))


def _talk_to_sage(bed, what):
    """A click on the Sage's figure below his name until the zone hears one more talk (the first
    click may run the character to him)."""
    before = bed.server_count(SAGE_TALK)
    # The pointer off the dialog's place for the picture before it.
    bed.x.move(900, 300)
    bed.settle()
    quiet = bed.x.grab()
    for _ in range(6):
        place = _sage_at(bed)
        if place is None:
            # The run towards him may have taken the camera round (a tree or the rock between):
            # turned until his name shows again.
            _turn_until(bed, lambda: _sage_at(bed) is not None, "Old Sage's name")
            place = _sage_at(bed)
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

    def hp_share():
        return world.status_bar_share(bed.x.grab(), world.STATUS_HP_BAR_RECT, world.STATUS_HP_COLOUR)

    bed.wait(lambda: 0.1 <= hp_share() <= 0.3, "the HP bar at about 95 of 500 after the strike")
    bed.wait_region(world.STATUS_SP_BAR_RECT, world.STATUS_SP_COLOUR, "the full SP bar")
    bed.note("the HP bar after the strike fills %.2f of its length" % hp_share())
    bed.step("status-gauge-hit")


# The quest mark over the Old Sage's head, above his name: a yellow "!" while his hunt is offered,
# a grey "?" while it is under way (the sample marks, 'ResSystem\GetQuest.nif' and 'IngQuest.nif').
# Where it stands, from the middle of his name: up to 80 pixels above it, 20 to either side.
SAGE_HEAD_MARK = (-20, -80, 40, 72)


def _head_mark_yellow(p):
    """The "!"'s yellow (255, 208, 0), its sides shaded down to seven tenths; not the orange of the
    names (255, 165, 0)."""
    return p[0] >= 170 and p[2] <= 60 and 15 <= p[0] - p[1] <= 60


def _head_mark_grey(p):
    """The "?"'s grey (160, 160, 160), its sides shaded down to seven tenths."""
    return 105 <= min(p) and max(p) <= 170 and max(p) - min(p) <= 10


def sage_head_mark(bed, colour, what):
    """With the Old Sage's name in view, the quest mark over his head shows in the colour ("yellow"
    or "grey") and not in the other."""
    seen = [0, 0]

    def marked():
        shot = bed.x.grab()
        place = _sage_at(bed, shot)
        if place is None:
            return False
        dx, dy, w, h = SAGE_HEAD_MARK
        box = [(x, y) for y in range(max(0, place[1] + dy), max(0, place[1] + dy + h))
               for x in range(max(0, place[0] + dx), min(shot.width, place[0] + dx + w))]
        seen[:] = [sum(1 for x, y in box if _head_mark_yellow(shot.pixel(x, y))),
                   sum(1 for x, y in box if _head_mark_grey(shot.pixel(x, y)))]
        yellow, grey = seen
        return yellow >= 12 if colour == "yellow" else (grey >= 12 and yellow < 4)

    if _sage_at(bed) is None:
        _turn_until(bed, lambda: _sage_at(bed) is not None, "Old Sage's name")
    try:
        bed.wait(marked, "the %s quest mark over the Old Sage's head" % colour)
    except BedFailure as failure:
        raise BedFailure("%s\nyellow pixels over his name: %d, grey: %d" % (failure, seen[0], seen[1]))
    bed.step(what)


def accept_quest(bed, times=1):
    """The camera turned round to the Old Sage, the yellow "!" of the hunt he offers over his head,
    and a talk to him: the zone sends the hunt's offer page (17/1 kind 2), the dialog shows it with
    its two answers, and "Accept" answers it (17/2 answer 1): the zone gives the quest (17/1 kind 6)
    once, and the mark over his head turns to the grey "?" of a quest under way. times counts the
    takings so far with this one (a quest given up is taken again, the Sage still in view)."""
    if times == 1:
        inventory.turn_camera_round(bed, sage_search_rect(bed))
    sage_head_mark(bed, "yellow", "sage-quest-offered-mark")
    quiet = _talk_to_sage(bed, "the talk to the Old Sage (8/10)")
    bed.wait(lambda: bed.server_count(OFFER_PAGE) >= times, "the quest's offer page (17/1 kind 2)")
    bed.wait(lambda: npc._dialog_shown(bed.x.grab(), face_rect(bed)), "the Sage's face picture in the bottom-right corner")
    bed.wait(lambda: len(_answers(bed.x.grab(), quiet, dialog_rect(bed))) == 2, "the offer page's two answers")
    bed.step("quest-offer-page")
    _click_answer(bed, quiet, 0, "the answer \"Accept\"")
    bed.wait(lambda: bed.server_count(ACCEPT) >= times, "the answer \"Accept\" (17/2)")
    bed.wait(lambda: bed.server_count(QUEST_TAKEN) >= times, "the quest given (17/1 kind 6)")
    if bed.server_count(QUEST_TAKEN) != times:
        raise BedFailure("the quest was given %d times for %d answers" % (bed.server_count(QUEST_TAKEN), times))
    bed.wait(lambda: not _answers(bed.x.grab(), quiet, dialog_rect(bed)), "the dialog closed after the answer")
    bed.step("quest-taken")
    sage_head_mark(bed, "grey", "sage-quest-under-way-mark")


# A Mossling's figure covers more points than this of the figure search's grid; fewer are specks of
# its green elsewhere (the quick bar's edge).
MOSSLING_LEAST = 12


def _under_bottom_windows(bed, point):
    """Whether the point lies on the bottom bars or the chat window above their left end (from the
    screen's bottom edge at any size): a click there is the window's, not the world's."""
    x, y = point
    return y >= bed.screen_h - 44 or (x <= 390 and y >= bed.screen_h - 220)


def _mosslings(bed):
    return [f for f in world._figures(bed.x.grab(), world.MOSSLING_COLOUR, rect=world_rect(bed), match=world._near_lit)
            if f[0] >= MOSSLING_LEAST and not _under_bottom_windows(bed, f[1])]


def _mossling_in_view(bed):
    return bool(_mosslings(bed))


# Room the quest hint needs around the point a Mossling is pointed at: its box stands over the
# Mossling's head, up to 160 pixels to either side of it, and the point keeps clear of the bottom
# bars by more than a Mossling's height.
HINT_ROOM_SIDE = 160
HINT_ROOM_BOTTOM = 160


def _with_hint_room(bed, figures):
    """The figures ordered as a person picks one to rest the pointer on: those with room for the
    quest hint around them first (largest first within each kind)."""
    def room(figure):
        x, y = figure[1]
        return (HINT_ROOM_SIDE <= x <= bed.screen_w - HINT_ROOM_SIDE and y <= bed.screen_h - HINT_ROOM_BOTTOM)
    return [f for f in figures if room(f)] + [f for f in figures if not room(f)]


def _wait_for_next_mossling(bed, kill):
    """Before the Mossling of the given kill (2 or 3) is looked for: a person waits for the next
    one to stand up rather than pointing at the fallen one, which lies there until the zone takes
    it from the view and shows no quest hint. The zone's new Mossling (its kill - 1th) comes after
    that removal; it then fades in over two seconds in the fade's white, and the search for its
    green (_mosslings) finds it once its fade is over."""
    bed.wait(lambda: bed.server_count(MOSSLING_RISES) >= kill - 1, "Mossling %d standing up" % kill)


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


# The damage number over a monster the own character hits: digits of the monster set (the sample
# "Number.nif": each 10 x 14 pixels of pure red), rising from over its head and fading out within a
# second. Red as the world draws it while the number is still bright.
def _number_red(r, g, b):
    return r >= 170 and g <= 80 and b <= 80


def _red_points(shot, rect=None, step=2):
    """The points of the number's red in rect (the world by default) on a grid of `step`."""
    x0, y0, w, h = rect if rect is not None else world.WORLD_RECT
    raw, stride, left, top = shot.raw, shot.stride, shot.left, shot.top
    points = set()
    for y in range(y0, y0 + h, step):
        row = (y - top) * stride
        for x in range(x0, x0 + w, step):
            o = row + (x - left) * 4
            if _number_red(raw[o + 2], raw[o + 1], raw[o]):
                points.add((x, y))
    return points


def _blocks(points, step=2):
    """Groups of neighbouring points, each as (left, top, right, bottom, count)."""
    blocks = []
    for group in world.point_groups(points, step):
        xs = [p[0] for p in group]
        ys = [p[1] for p in group]
        blocks.append((min(xs), min(ys), max(xs), max(ys), len(group)))
    return blocks


def _number_blocks(shot, before):
    """Red blocks of the screen that the picture before did not hold, of a number's size: at least
    two digits wide, a digit high (the HP bars are thin)."""
    return [b for b in _blocks(_red_points(shot) - before)
            if b[2] - b[0] >= 16 and b[3] - b[1] >= 8 and b[4] >= 24]


def damage_number_over_mossling(bed, before, attacks):
    """After the attack request (9/43 heard more than `attacks` times) the blow shows the damage
    over the Mossling: a red number (the monster's digit set) above a Mossling figure of the same
    picture, where the picture before (its red points: `before`) held none. The number lives one
    second: the pictures are taken back to back first and looked at afterwards, so that a slow
    machine's looking does not let the number's second pass between two pictures; they go on for
    a second and a half after the fallen Mossling's drop (7/11) is heard, since a slow machine
    draws the blow after the server has sent both. The drop's red tonic lies a step aside and stays:
    a red block still red in a picture taken when every number has gone is not a number."""
    bed.wait(lambda: bed.server_count(ATTACK) > attacks, "the attack request (9/43)")
    drops = bed.server_count(MOSSLING_DROP)
    falls = bed.server_count(MOSSLING_FALLS)
    shots = []
    deadline = time.monotonic() + 8.0
    dropped = False
    while time.monotonic() < deadline:
        if not dropped and bed.server_count(MOSSLING_DROP) > drops:
            dropped = True
            deadline = min(deadline, time.monotonic() + 1.5)
        if bed.server_count(MOSSLING_FALLS) > falls:
            # The blow that fells it shows the number: two seconds after the fall is heard hold
            # its whole second on the slowest machine.
            deadline = min(deadline, time.monotonic() + 2.0)
            falls = bed.server_count(MOSSLING_FALLS)
        taken = time.monotonic()
        shots.append(bed.x.grab())
        # About fifteen pictures a second at most: the number's second is never between two.
        time.sleep(max(0.0, 0.066 - (time.monotonic() - taken)))
    # A number lives one second: one more picture when every number seen has gone.
    time.sleep(1.2)
    still_red = _red_points(bed.x.grab())
    seen = []
    for shot in shots:
        blocks = [b for b in _number_blocks(shot, before)
                  if sum(1 for x, y in still_red if b[0] <= x <= b[2] and b[1] <= y <= b[3]) * 2 < b[4]]
        if not blocks:
            continue
        figures = world._figures(shot, world.MOSSLING_COLOUR, match=world._near_lit)
        over = [(b, f) for b in blocks for _, f in figures
                if abs((b[0] + b[2]) / 2 - f[0]) <= 90 and b[3] < f[1] and f[1] - b[3] <= 220]
        if over:
            (l, t, r, b, n), figure = over[0]
            bed.note("the damage number: a red block %d x %d at (%d, %d) over the Mossling at %s (picture %d of %d)"
                     % (r - l + 2, b - t + 2, l, t, figure, shots.index(shot) + 1, len(shots)))
            bed.step("mossling-damage-number", shot)
            return
        seen.append((blocks[:3], [f for _, f in figures[:3]]))
    raise BedFailure("no red damage number over a Mossling in %d pictures after the attack (red blocks and "
                     "Mosslings seen: %s)" % (len(shots), seen[-5:]))


EXPERIENCE_LINE = "You gained 40 experience."


def experience_line_shown(bed, before):
    """The kill's experience (9/11: 40) prints its line: in the message log (Log/MsgLog.txt) and as
    letters that change the system-message window's text rows (before: the picture before the kill)."""
    bed.wait_server(ZONE + r" -> 9/11 the Mossling's experience 40$", "the Mossling's experience (9/11)")
    world.wait_logged(bed, EXPERIENCE_LINE)
    bed.wait(lambda: world._differs(bed, before, world.SYSTEM_TEXT_RECT, least=6),
             "the experience line's letters in the system-message window")
    bed.step("mossling-experience-line")


def kill_mosslings(bed, journal=True, blows=True):
    """The character walks back to the start place and the camera turns to the Mosslings; left
    clicks on the Mossling until it falls, three times (each new one stands up five seconds after
    a fall): every fall while the quest is under way brings its progress (17/13). After the first
    the journal is looked at (journal_after_first_kill) unless journal is False; answers its
    summary's pixels (None without the journal). With blows False the first kill's damage number
    and experience line are not looked for. Before the first click on the first and on the second
    Mossling the pointer rests on it: the quest hint over its plate shows, and its progress line
    differs between the two (0/3, then 1/3 as the journal counts)."""
    summary = None
    hints = []
    _walk_back_south(bed)
    _turn_to_mosslings(bed)
    for kill in range(1, KILLS + 1):
        if kill > 1:
            _wait_for_next_mossling(bed, kill)
        deadline = time.monotonic() + 90.0
        clicks = 0
        seen = time.monotonic()
        if kill == 1:
            # What the first kill is checked against: the red of the screen and the system-message
            # window's rows before it.
            before_kill = bed.x.grab()
            red_before = _red_points(before_kill)
            attacks_before = bed.server_count(ATTACK)
            number_seen = False
            infos_before = bed.server_count(MOSSLING_INFO)
        while bed.server_count(MOSSLING_FALLS) < kill:
            if time.monotonic() > deadline:
                raise BedFailure("Mossling %d not felled after %d left clicks (%d attacks heard)"
                                 % (kill, clicks, bed.server_count(ATTACK)))
            figures = _mosslings(bed)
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
            if kill <= 2 and clicks == 0:
                _, (x, y) = _with_hint_room(bed, figures)[0]
                hint, (x, y) = _hint_on_a_mossling(bed, x, y, kill - 1)
                hints.append(hint)
                # The hunt's progress went on by the first fall: the hint's progress line is
                # written anew (0/3 then 1/3), not the one built before.
                if kill == 2 and hints[0] == hints[1]:
                    raise BedFailure("the quest hint's progress line is the same after the first"
                                     " Mossling fell as before it")
            # Targeted and its HP known: the next click runs to it and attacks on arrival, and the
            # blow shows its damage over it.
            attacking = blows and kill == 1 and not number_seen and bed.server_count(MOSSLING_INFO) > infos_before
            bed.click(x, y)
            clicks += 1
            if attacking:
                damage_number_over_mossling(bed, red_before, attacks_before)
                number_seen = True
                bed.note("the first Mossling was attacked by click %d" % clicks)
            time.sleep(0.5)
        if kill == 1 and blows:
            experience_line_shown(bed, before_kill)
            # The first click on it targeted it: the zone answered with its target information.
            bed.wait_server(ZONE + r" -> 9/2 target: the Mossling at 120 HP$", "the Mossling's target information")
        bed.wait_server(ZONE + r" -> 17/13 quest 1 progress %d/%d$" % (kill, KILLS),
                        "the quest's progress %d/%d (17/13)" % (kill, KILLS))
        bed.step("mossling-%d-felled" % kill)
        if kill == 1 and journal:
            summary = journal_after_first_kill(bed)
    return summary


# The text tooltip's face and border, the quest hint's yellow name line and white progress line.
HINT_FACE = (40, 36, 60)
HINT_BORDER = (200, 180, 120)
HINT_NAME_YELLOW = (248, 248, 1)
HINT_LINE_WHITE = (248, 248, 248)


def _hint_over(shot, x, y, screen_w):
    """The quest hint's pixels in the band above the point (x, y): the tooltip's face, border, yellow
    name line and white progress line."""
    left, right = max(0, x - 160), min(screen_w, x + 160)
    top = max(0, y - 200)
    counts = {HINT_FACE: 0, HINT_BORDER: 0, HINT_NAME_YELLOW: 0, HINT_LINE_WHITE: 0}
    for py in range(top, y):
        for px in range(left, right):
            p = shot.pixel(px, py)
            if p in counts:
                counts[p] += 1
    return counts


def mossling_hint_shown(bed, x, y, done):
    """The pointer rests on a Mossling the hunt still needs: the quest hint shows over its name
    plate, above the pointer (the text tooltip's face and border, the quest's yellow name line and
    the white progress line under it)."""
    bed.x.move(x, y)
    seen = {}
    shots = []

    def shown():
        shots[:] = [bed.x.grab()]
        seen.update(_hint_over(shots[0], x, y, bed.screen_w))
        # A box of about 110 x 40: some 3400 face and 400 border points; the name's and the
        # progress line's glyph cores a few dozen points each.
        return (seen[HINT_FACE] >= 1500 and seen[HINT_BORDER] >= 150 and seen[HINT_NAME_YELLOW] >= 16
                and seen[HINT_LINE_WHITE] >= 8)

    try:
        bed.wait(shown, "the quest hint over the Mossling", timeout=4.0)
    except BedFailure:
        bed.step("mossling-hint-missing")
        raise BedFailure("no quest hint over the Mossling under the pointer at (%d, %d): %s"
                         % (x, y, seen))
    bed.step("mossling-hint-%d" % done, shots[0])
    return _progress_line(shots[0], x, y, bed.screen_w)


def _hint_on_a_mossling(bed, x, y, done):
    """mossling_hint_shown with the pointer on the Mossling found at (x, y); one that wandered on
    from under the pointer before its hint showed (a loaded machine's slow frames) is pointed at
    again where it stands now, as a person follows it, twice at most. Answers the hint's progress
    line and the place pointed at."""
    for attempt in range(3):
        try:
            return mossling_hint_shown(bed, x, y, done), (x, y)
        except BedFailure as failure:
            figures = _with_hint_room(bed, _mosslings(bed))
            if attempt == 2 or not figures:
                raise
            bed.note("%s; the Mossling pointed at again at %s" % (failure, figures[0][1]))
            x, y = figures[0][1]


def _progress_line(shot, x, y, screen_w):
    """The white points of the hint's progress line, from its box's top left corner (the border's
    first point) in the band above (x, y)."""
    left, right = max(0, x - 160), min(screen_w, x + 160)
    top = max(0, y - 200)
    border = [(px, py) for py in range(top, y) for px in range(left, right) if shot.pixel(px, py) == HINT_BORDER]
    if not border:
        return frozenset()
    bx, by = min(p[0] for p in border), min(p[1] for p in border)
    return frozenset((px - bx, py - by) for py in range(by, min(by + 60, y)) for px in range(bx, min(bx + 160, right))
                     if shot.pixel(px, py) == HINT_LINE_WHITE)


# The quest journal where the game places it (540 x 330 with its centre at three quarters of the
# screen's width, kept inside the right edge), its yellow title, the name cell of its first quest
# row (the selected quest's row is yellow) and its summary list.
JOURNAL_W, JOURNAL_H = 540, 330
JOURNAL_FRACTION = (0.75, 0.5)
JOURNAL_LEFT = inventory.place_axis(1024, JOURNAL_W, JOURNAL_FRACTION[0])
JOURNAL_TOP = inventory.place_axis(768, JOURNAL_H, JOURNAL_FRACTION[1])
JOURNAL_TITLE_RECT = (JOURNAL_LEFT + 20, JOURNAL_TOP + 2, 500, 16)
JOURNAL_ROW_RECT = (JOURNAL_LEFT + 8, JOURNAL_TOP + 58, 140, 30)
JOURNAL_SUMMARY_RECT = (JOURNAL_LEFT + 274, JOURNAL_TOP + 45, 240, 168)
SELECTED_YELLOW = (255, 255, 0)


def journal_origin(bed):
    """The journal's top left corner on the bed's screen (the game's fraction placement)."""
    return (inventory.place_axis(bed.screen_w, JOURNAL_W, JOURNAL_FRACTION[0]),
            inventory.place_axis(bed.screen_h, JOURNAL_H, JOURNAL_FRACTION[1]))


def _moved(rect, origin, base):
    """A rect given on the 1024 x 768 screen relative to the window corner base, moved with the
    window to origin."""
    return (rect[0] + origin[0] - base[0], rect[1] + origin[1] - base[1]) + tuple(rect[2:])


JOURNAL_ORIGIN = (JOURNAL_LEFT, JOURNAL_TOP)


def _yellow_count(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if near(shot.pixel(x, y), SELECTED_YELLOW, 40))


def _journal_shown(shot, origin=JOURNAL_ORIGIN):
    """The journal's title and the yellow name of its selected quest in the first row."""
    return (_yellow_count(shot, _moved(JOURNAL_TITLE_RECT, origin, JOURNAL_ORIGIN)) >= 20
            and _yellow_count(shot, _moved(JOURNAL_ROW_RECT, origin, JOURNAL_ORIGIN)) >= 20)


def _summary(shot, origin=JOURNAL_ORIGIN):
    """The summary list's pixels, row by row."""
    x0, y0, w, h = _moved(JOURNAL_SUMMARY_RECT, origin, JOURNAL_ORIGIN)
    return [[shot.pixel(x, y) for x in range(x0, x0 + w)] for y in range(y0, y0 + h)]


def _summary_rows_changed(before, after):
    """The rows of the summary (offsets from its top) whose pixels differ between two pictures."""
    return [y for y, (a, b) in enumerate(zip(before, after))
            if sum(1 for p, q in zip(a, b) if not near(p, q, 30)) >= 3]


def _close_journal_by_key(bed, what):
    origin = journal_origin(bed)
    bed.press("l")
    bed.wait(lambda: not _journal_shown(bed.x.grab(), origin), what)


def journal_after_first_kill(bed):
    """The key L opens the quest journal: the hunt listed and selected (its name in yellow in the
    first row) with its summary, whose text holds the progress 1/3; L closes it again. Answers the
    summary's pixels for the comparison after the third Mossling."""
    origin = journal_origin(bed)
    bed.x.move(200, 300)
    bed.settle()
    if _journal_shown(bed.x.grab(), origin):
        raise BedFailure("the quest journal shows before its key was pressed")
    bed.press("l")
    bed.wait(lambda: _journal_shown(bed.x.grab(), origin), "the quest journal opened by its key with the hunt selected")
    # The summary's text (the description, the objectives, the details) drawn.
    bed.wait(lambda: sum(1 for row in _summary(bed.x.grab(), origin) for p in row if min(p) > 180) >= 200,
             "the quest's summary in the journal")
    shot = bed.x.grab()
    bed.step("quest-journal-progress-1", shot)
    locate_quest_target(bed)
    _close_journal_by_key(bed, "the quest journal closed by its key")
    bed.step("quest-journal-closed")
    return _summary(shot, origin)


# The journal's locate button (its node at (108, 288)-(200, 306), placed a pixel lower), and where
# the full map marks the hunt's target: the Mossling's place of the sample MobCoordinate row
# (Hollowmere, (500, 60), 160 x 120 world units) lies at picture point (0.64 x, (128 - 0.16 y) x 4)
# = (320, 473) under an area of 102 x 76 pixels, the picture at (24, 28) inside the window. The
# area is the sample area picture, a see-through red disc with a stronger rim, over the map's
# orange; the same rectangle higher up the picture shows none of it.
LOCATE_BUTTON = (JOURNAL_LEFT + 154, JOURNAL_TOP + 298)
TARGET_ON_FULL_MAP = (24 + 320, 28 + 473)
TARGET_AREA_RECT = (TARGET_ON_FULL_MAP[0] - 44, TARGET_ON_FULL_MAP[1] - 30, 88, 60)
NO_TARGET_RECT = (TARGET_ON_FULL_MAP[0] - 44, TARGET_ON_FULL_MAP[1] - 230, 88, 60)


def _area_red(p):
    return p[0] > 190 and p[0] - p[1] >= 100 and p[2] < 90


def locate_quest_target(bed):
    """The journal's locate button opens the full map on Hollowmere with the hunt's target marked:
    the red area over the Mossling's place, none elsewhere; its close button closes it again."""
    colour = world.MINI_MAP_COLOURS["Hollowmere"]
    if world._full_map_origin(bed.x.grab(), colour) is not None:
        raise BedFailure("the full map shows before the journal's locate button was pressed")
    bed.click(*_moved(LOCATE_BUTTON, journal_origin(bed), JOURNAL_ORIGIN))
    bed.x.move(200, 300)
    origin = []
    bed.wait(lambda: origin.append(world._full_map_origin(bed.x.grab(), colour)) or origin[-1] is not None,
             "the full map opened by the journal's locate button")
    seen = [0, 0]

    def marked():
        shot = bed.x.grab()
        seen[:] = [_count(shot, origin[-1], TARGET_AREA_RECT, _area_red),
                   _count(shot, origin[-1], NO_TARGET_RECT, _area_red)]
        return seen[0] >= 88 * 60 // 2 and seen[1] < 20

    try:
        bed.wait(marked, "the hunt's target area on the full map at the Mossling's place")
    except BedFailure as failure:
        raise BedFailure("%s\nred pixels at the target's place: %d, higher up: %d" % (failure, seen[0], seen[1]))
    bed.step("full-map-quest-target")
    bed.click(origin[-1][0] + 547, origin[-1][1] + 11)
    bed.wait(lambda: world._full_map_origin(bed.x.grab(), colour) is None, "the full map closed by its close button")


# The journal's give-up button (its node at (8, 288)-(100, 306)) and the two-button question box it
# opens (300 x 140 in the screen's middle, its first button at (60, 100, 72 x 24) inside).
GIVE_UP_BUTTON = (JOURNAL_LEFT + 54, JOURNAL_TOP + 297)
JOURNAL_TITLE_MIDDLE_RECT = (JOURNAL_LEFT + 210, JOURNAL_TOP + 2, 120, 16)
GIVE_UP = ZONE + r" <- 17/7 give up quest 1$"
GIVEN_UP = ZONE + r" -> 17/8 quest 1 given up$"
BOX_LEFT, BOX_TOP = (1024 - 300) // 2, (768 - 140) // 2
BOX_FIRST_BUTTON = (BOX_LEFT + 96, BOX_TOP + 112)
BOX_TEXT_RECT = (BOX_LEFT + 8, BOX_TOP + 8, 284, 88)


def _box_letters(shot):
    x0, y0, w, h = BOX_TEXT_RECT
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if min(shot.pixel(x, y)) >= 170)


def give_up_and_take_again(bed):
    """The journal (key L) with the hunt selected; its give-up button asks in a two-button box whose
    first button gives the hunt up (17/7 with the quest's number): the zone answers 17/8 "given
    up", the hunt leaves the journal's list (its yellow row gone, the title kept), L closes the
    journal, and the Old Sage offers the hunt again (his yellow "!"), taken by a second talk."""
    origin = journal_origin(bed)
    bed.x.move(200, 300)
    bed.settle()
    bed.press("l")
    bed.wait(lambda: _journal_shown(bed.x.grab(), origin), "the quest journal opened by its key with the hunt selected")
    quiet = _box_letters(bed.x.grab())
    # The journal refuses a give-up within a second of its opening.
    bed.settle(1.2, frames=4)
    bed.click(*_moved(GIVE_UP_BUTTON, origin, JOURNAL_ORIGIN))
    bed.x.move(200, 300)
    bed.wait(lambda: _box_letters(bed.x.grab()) >= quiet + 60, "the give-up question in the two-button box")
    bed.step("quest-give-up-question")
    if bed.server_count(GIVE_UP) != 0:
        raise BedFailure("the hunt was given up (17/7) before the question was answered")
    bed.click(*BOX_FIRST_BUTTON)
    bed.x.move(200, 300)
    bed.wait_server(GIVE_UP, "the give-up (17/7) for the hunt")
    bed.wait_server(GIVEN_UP, "the zone's answer: the hunt given up (17/8)")
    # The title's middle only: the Sage's yellow mark may stand behind the title bar's left end.
    title = _moved(JOURNAL_TITLE_MIDDLE_RECT, origin, JOURNAL_ORIGIN)
    row = _moved(JOURNAL_ROW_RECT, origin, JOURNAL_ORIGIN)
    bed.wait(lambda: _yellow_count(bed.x.grab(), title) >= 20 and _yellow_count(bed.x.grab(), row) < 20,
             "the hunt gone from the open journal's list")
    bed.step("quest-given-up")
    bed.press("l")
    bed.wait(lambda: _yellow_count(bed.x.grab(), title) < 20, "the quest journal closed by its key")
    accept_quest(bed, times=2)


# The finish notice where the game places it (76 x 96 at the screen's right edge, its centre at
# 0.6 of the height): its first lamp and the NPC's face above the lamps.
NOTICE_W, NOTICE_H = 76, 96
NOTICE_FRACTION = (1.0, 0.6)
NOTICE_LEFT = inventory.place_axis(1024, NOTICE_W, NOTICE_FRACTION[0])
NOTICE_TOP = inventory.place_axis(768, NOTICE_H, NOTICE_FRACTION[1])
NOTICE_LAMP_RECT = (NOTICE_LEFT + 4, NOTICE_TOP + 84, 6, 6)
NOTICE_SECOND_LAMP_RECT = (NOTICE_LEFT + 11, NOTICE_TOP + 84, 6, 6)
NOTICE_FACE = (NOTICE_LEFT + 38, NOTICE_TOP + 38)


def notice_origin(bed):
    """The finish notice's top left corner on the bed's screen (the game's fraction placement)."""
    return (inventory.place_axis(bed.screen_w, NOTICE_W, NOTICE_FRACTION[0]),
            inventory.place_axis(bed.screen_h, NOTICE_H, NOTICE_FRACTION[1]))


def _lamp_lit(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if near(shot.pixel(x, y), world.STATUS_HP_COLOUR, 30)) >= (w * h) // 2


def finish_notice_opens_journal(bed, first_summary):
    """The third Mossling readies the hunt: the finish notice shows at the right edge with one lamp
    lit (one quest ready). A click on its face opens the journal at the hunt, whose summary differs
    from the one after the first Mossling in one row only (the progress, now 3/3); the notice hides
    (nothing more is pending), and L closes the journal."""
    notice, origin = notice_origin(bed), journal_origin(bed)
    lamp = _moved(NOTICE_LAMP_RECT, notice, (NOTICE_LEFT, NOTICE_TOP))
    bed.x.move(200, 300)
    bed.wait(lambda: _lamp_lit(bed.x.grab(), lamp), "the finish notice's first lamp")
    if _lamp_lit(bed.x.grab(), _moved(NOTICE_SECOND_LAMP_RECT, notice, (NOTICE_LEFT, NOTICE_TOP))):
        raise BedFailure("a second lamp of the finish notice is lit for one ready quest")
    bed.step("quest-finish-notice")
    bed.click(*_moved(NOTICE_FACE, notice, (NOTICE_LEFT, NOTICE_TOP)))
    bed.x.move(200, 300)
    bed.wait(lambda: _journal_shown(bed.x.grab(), origin), "the journal opened at the hunt by the notice's face")
    bed.wait(lambda: not _lamp_lit(bed.x.grab(), lamp), "the finish notice hidden once nothing is pending")
    changed = []

    def one_row_changed():
        changed[:] = _summary_rows_changed(first_summary, _summary(bed.x.grab(), origin))
        return changed and changed[-1] - changed[0] <= 14

    try:
        bed.wait(one_row_changed, "the summary's progress row changed, the rest as after the first Mossling")
    except BedFailure as failure:
        raise BedFailure("%s\nrows changed: %s" % (failure, changed))
    bed.note("the journal's summary changed in rows %d-%d of its list" % (changed[0], changed[-1]))
    bed.step("quest-journal-ready")
    _close_journal_by_key(bed, "the journal closed by its key")


def _staff_in_dialog(shot):
    """The Oak Staff's icon in the reward window's choice row (the sample icons' tiles are shaded:
    the colour looked for only in its top-left corner): a point inside the icon, below and right of that
    corner."""
    figures = world._figures(shot, STAFF_ICON, rect=DIALOG_RECT, step=2, match=lambda p, rgb: near(p, rgb, 12))
    figures = [f for f in figures if f[0] >= 6]
    return (figures[0][1][0] + 8, figures[0][1][1] + 8) if figures else None


def hand_in_quest(bed):
    """The camera turned back to the Sage and a talk to him: the zone sends the hand-in page
    (17/1 kind 2), whose dialog shows the reward window with the choice of a Red Tonic and the Oak
    Staff. A click picks the staff, "Hand in" answers: the game sends the choice (17/17 with the
    staff's index 3 in the reward list), then the answer (17/2); the zone completes the quest (17/1
    kind 10), gives its experience (9/11) and the staff into a free bag cell (12/1), where the
    inventory shows it."""
    # The purse before the hand-in, as the inventory shows it.
    inventory.open_inventory_by_key(bed)
    bed.x.move(inventory.INV_LEFT - 120, inventory.INV_TOP + 300)
    bed.settle()
    money_before = _money_rows(bed.x.grab())
    inventory.close_inventory_by_key(bed)
    _turn_until(bed, lambda: _sage_at(bed) is not None, "Old Sage's name")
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
    # The answers on this page's tag so far: each taking of the hunt sent one.
    answers = bed.server_count(HAND_IN)
    _click_answer(bed, quiet, 0, "the answer \"Hand in\"")
    bed.wait_server(STAFF_CHOICE, "the choice of the staff (17/17)")
    bed.wait(lambda: bed.server_count(HAND_IN) == answers + 1, "the answer \"Hand in\" (17/2)")
    lines = bed.server_lines()
    choice = max(i for i, l in enumerate(lines) if re.search(STAFF_CHOICE, l))
    answer = max(i for i, l in enumerate(lines) if re.search(HAND_IN, l))
    if not choice < answer:
        raise BedFailure("the answer (17/2) came before the choice (17/17)")
    bed.wait_server(QUEST_DONE, "the quest complete (17/1 kind 10)")
    bed.wait_server(ZONE + r" -> 9/11 quest experience 300$", "the quest's experience (9/11)")
    bed.wait_server(ZONE + r" -> 4/51 quest money: %d copper carried$" % (CARRIED_MONEY + QUEST_MONEY),
                    "the quest's money paid (4/51)")
    reward = ZONE + r" -> 12/1 quest reward %d in bag cell (\d+)$" % STAFF_ITEM
    bed.wait_server(reward, "the staff in the bag (12/1)")
    cell = int(re.search(reward, bed.log_text(bed.server_log), re.MULTILINE).group(1))
    bed.step("quest-handed-in")
    inventory.open_inventory_by_key(bed)
    bed.x.move(inventory.INV_LEFT - 120, inventory.INV_TOP + 300)
    bed.wait_pixels([inventory.cell_icon(cell, STAFF_ICON)], "the staff's icon in bag cell %d" % cell)
    bed.wait(lambda: _money_changed(money_before, _money_rows(bed.x.grab())),
             "the inventory's money rows changed by the quest's money")
    bed.step("quest-reward-in-bag")


# The Old Sage on the full map: he stands 300 units north of Hollowmere's start (380, 200), so his
# icon's centre lies at (243, 192) in the full map's picture (a world unit is 0.02 / 0.125 map
# units of 4 pixels each, the map's units from x 0 and y 384: SampleDataSet.cpp), the picture at
# (24, 28) inside the window. His 12-pixel icon is a white disc with a blue middle, his quest mark
# (10 x 11) stands centred two thirds of the icon above its centre (SampleMapIcons.cpp).
SAGE_ON_FULL_MAP = (24 + 243, 28 + 192)
SAGE_ICON_RECT = (SAGE_ON_FULL_MAP[0] - 7, SAGE_ON_FULL_MAP[1] - 3, 12, 8)
SAGE_MARK_RECT = (SAGE_ON_FULL_MAP[0] - 9, SAGE_ON_FULL_MAP[1] - 19, 16, 16)


def _mark_yellow(p):
    return p[0] > 200 and p[1] > 185 and p[2] < 100


def _mark_grey(p):
    return 135 <= min(p) and max(p) <= 200 and max(p) - min(p) <= 16


def _count(shot, origin, rect, match):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if match(shot.pixel(origin[0] + x, origin[1] + y)))


def sage_mark_on_full_map(bed, colour, what):
    """The full map opened by the mini map's button shows the Old Sage's icon (its white disc) with
    the quest mark of his best quest in the colour ("yellow" or "grey") and none of the other, or
    with colour None no mark at all; its close button closes it again."""
    origin = world_map.full_map_open(bed)
    seen = [0, 0, 0]

    def marked():
        shot = bed.x.grab()
        seen[:] = [_count(shot, origin, SAGE_ICON_RECT, lambda p: min(p) > 215),
                   _count(shot, origin, SAGE_MARK_RECT, _mark_yellow), _count(shot, origin, SAGE_MARK_RECT, _mark_grey)]
        icon, yellow, grey = seen
        if icon < 20:
            return False
        if colour == "yellow":
            return yellow >= 12 and grey < 4
        if colour == "grey":
            return grey >= 12 and yellow < 4
        return yellow < 4 and grey < 4

    try:
        bed.wait(marked, "the Old Sage's icon on the full map with %s" %
                 ("the %s quest mark" % colour if colour else "no quest mark"))
    except BedFailure as failure:
        raise BedFailure("%s\nwhite icon pixels: %d, yellow pixels at the mark's place: %d, grey: %d"
                         % (failure, seen[0], seen[1], seen[2]))
    bed.step(what)
    map_colour = world.MINI_MAP_COLOURS["Hollowmere"]
    bed.click(origin[0] + 547, origin[1] + 11)
    bed.wait(lambda: world._full_map_origin(bed.x.grab(), map_colour) is None, "the full map closed by its close button")


def road_quest_party(bed, entered_the_game):
    if not entered_the_game(bed):
        return
    world.view_in_game(bed, bed.quiet)
    world.scene_drawn(bed)
    status_gauge_after_hit(bed)
    target_and_window(bed)
    invite_second_character(bed)
    sage_mark_on_full_map(bed, "yellow", "full-map-quest-offered")
    accept_quest(bed)
    give_up_and_take_again(bed)
    sage_mark_on_full_map(bed, "grey", "full-map-quest-under-way")
    first_summary = kill_mosslings(bed)
    finish_notice_opens_journal(bed, first_summary)
    hand_in_quest(bed)
    sage_mark_on_full_map(bed, None, "full-map-quest-handed-in")
