"""Road keys: every key of the sample key map, pressed the way a player presses it, does what the key
settings window names for it; the window names each key's command as the command does.

The keys come from the defaults file the sample data set holds ("DefaultInputRemapping.ini" in the
program's ResSystem folder, written by tools/sampledata): one "modifier:key" line per key settings
entry. Each bound entry has a check here by its entry number; an entry the file binds that has no
check fails the road, so a key added to the sample key map is pressed and looked at too.

A check sees what the entry's name says: its window opens (the window's place on the screen
changes, and the same key closes it again), its request reaches the zone (the sample server's
log), or its action plays (the own figure changes its pose). A key whose command has nothing to do
in the sample world sends nothing (checked against Tab's target request sent after it), and says
so where the game says so; the keys whose command wants a state first are checked in it too: Q
after a skill has spent SP (the SP stone's use and the SP bar rising), M with a sample player
invited into a party (the party windows' other look). Last, the key settings window is opened from the system menu and its
rows are compared by the widths of their names and keys: rows of long texts draw wider than rows of
short ones.
"""
import os
import re

from marova_bed import BedFailure, near
import world_road as world
import leave_road as leave
import skills_road as skills

ZONE = "zone#1"

# X key names of the key codes the sample key map uses (letters and digits stand for themselves).
KEY_NAMES = {27: "Escape", 13: "Return", 36: "Home", 245: "Tab", 189: "minus", 187: "equal"}
MODIFIER_KEYS = {16: "Shift_L", 17: "Control_L", 18: "Alt_L"}


def sample_key_map(bed):
    """The entries the sample data set binds: {entry: (modifier code, key code)}."""
    path = os.path.join(bed.bin, "ResSystem", "DefaultInputRemapping.ini")
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    if not text.endswith("\r\n"):
        raise BedFailure("the sample key map's last line has no CR LF: the game drops it")
    entries = {}
    for number, line in enumerate(text.split("\r\n")[:-1]):
        modifier, key = (int(part or 0) for part in line.split(":")[:2])
        if key:
            entries[number] = (modifier, key)
    return entries


def key_name(code):
    if code in KEY_NAMES:
        return KEY_NAMES[code]
    if ord("0") <= code <= ord("9") or ord("A") <= code <= ord("Z"):
        return chr(code).lower()
    raise BedFailure("the road knows no X key for key code %d" % code)


def press_entry(bed, modifier, code):
    """A quick press of the entry's key, with its modifier held around it."""
    held = MODIFIER_KEYS.get(modifier)
    if held:
        bed.x.key(held, True)
        bed.settle()
    try:
        bed.press(key_name(code))
    finally:
        if held:
            bed.x.key(held, False)
            bed.settle()


# ---- Windows ----------------------------------------------------------------------------------------

SCREEN_W, SCREEN_H = 1024, 768
# A place of the world clear of the windows (the pointer over a chat window shows its frame).
AWAY = (780, 470)


def _changed(before, shot, rect, step=4):
    """The share of a grid of rect's points whose colour differs from the picture before."""
    x0, y0, w, h = rect
    points = [(x, y) for y in range(y0 + 2, y0 + h - 2, step) for x in range(x0 + 2, x0 + w - 2, step)]
    return sum(1 for p in points if sum(abs(a - b) for a, b in zip(shot.pixel(*p), before.pixel(*p))) > 40) \
        / max(1, len(points))


def _differ(shot, other, point):
    return sum(abs(a - b) for a, b in zip(shot.pixel(*point), other.pixel(*point))) > 40


def _changed_points(before, shot, step=8):
    """The points of a grid over the whole screen whose colour differs from the picture before."""
    return [(x, y) for y in range(step // 2, SCREEN_H, step) for x in range(step // 2, SCREEN_W, step)
            if _differ(shot, before, (x, y))]


# A window shows as at least this many changed points of the 12288 (a chat line of 300 x 20 pixels
# changes about 90); the world's own motion (the idle figure, a walking monster) changes fewer.
OPENED = 60


def toggle_window(bed, entry, modifier, code, name, close=None):
    """The key opens the window named so (a part of the screen changes) and closes it again (the
    screen shows what it showed before, up to the world's own motion); close, when given, closes
    it instead of a second press of the key."""
    bed.x.move(*AWAY)
    bed.settle(0.3)
    before = bed.x.grab()
    press_entry(bed, modifier, code)
    try:
        bed.wait(lambda: len(_changed_points(before, bed.x.grab())) > OPENED,
                 "the %s window opened by its key" % name, timeout=20.0)
    except BedFailure:
        # A press the game's frames missed on a loaded machine (a second press after one that was
        # taken would close the window again, so only when nothing changed).
        bed.note("the %s window did not open within the bound after the first press; pressed again" % name)
        press_entry(bed, modifier, code)
        bed.wait(lambda: len(_changed_points(before, bed.x.grab())) > OPENED,
                 "the %s window opened by its key" % name)
    bed.settle(0.5)
    shown = bed.x.grab()
    opened = _changed_points(before, shown)
    bed.step("key-%d-%s" % (entry, name.replace(" ", "-").lower()), shown)
    if close:
        close()
    else:
        press_entry(bed, modifier, code)
    seen = [len(opened)]

    def closed():
        # The window's points show the world again: most of them as before the window opened (the
        # world's own motion and a passing speech bubble change a few).
        now = bed.x.grab()
        seen[0] = sum(1 for point in opened if _differ(now, before, point))
        return seen[0] < len(opened) // 4
    try:
        bed.wait(closed, "the %s window closed by its key" % name)
    except BedFailure as failure:
        bed.step("key-%d-before" % entry, before)
        raise BedFailure("%s\n%d points changed with the window open, %d of them still changed after the "
                         "second press" % (failure, len(opened), seen[0]))
    bed.note("%s: %d points changed open, %d of them after closing" % (name, len(opened), seen[0]))


# ---- Requests and actions ---------------------------------------------------------------------------------

def request_sent(bed, entry, modifier, code, name, pattern):
    """The key sends its request: the zone hears it once."""
    pattern = ZONE + r" <- " + pattern
    count = bed.server_count(pattern)
    press_entry(bed, modifier, code)
    try:
        bed.wait(lambda: bed.server_count(pattern) > count, "the request of %s" % name, timeout=20.0)
    except BedFailure:
        bed.note("no request of %s within the bound after the first press; pressed again" % name)
        press_entry(bed, modifier, code)
        bed.wait(lambda: bed.server_count(pattern) > count, "the request of %s" % name)
    bed.step("key-%d-%s" % (entry, name.replace(" ", "-").lower()))


# The own figure stands in the middle of the screen (the camera follows it).
FIGURE_RECT = (512 - 40, 384 - 110, 80, 150)


def _is_figure_dark(pixel):
    """The figure's dark trousers, boots and hair: dark everywhere (the grass, the earth path and
    the house of sitting are all lighter)."""
    return max(pixel[:3]) < 90


def _is_house_wall(pixel):
    """The pale tan walls of the house a character sits in: light, red and green close, blue
    clearly lower (the earth path is darker and redder, the golden shoulders bluer-free, the skin
    redder)."""
    r, g, b = pixel[:3]
    return r >= 165 and g >= 145 and b >= 95 and b <= g - 15 and abs(r - g) <= 40


def _figure_rect(bed):
    """FIGURE_RECT at its place on the bed's screen: the picture scales by the screen's height
    about the screen's middle."""
    k = bed.screen_h / 768.0
    x, y, w, h = FIGURE_RECT
    return (int(bed.screen_w / 2 + (x - 512) * k), int(bed.screen_h / 2 + (y - 384) * k), int(w * k), int(h * k))


def _figure_shares(shot, rect=FIGURE_RECT):
    x0, y0, w, h = rect
    points = [(x, y) for y in range(y0, y0 + h, 3) for x in range(x0, x0 + w, 3)]
    dark = sum(1 for p in points if _is_figure_dark(shot.pixel(*p))) / float(len(points))
    wall = sum(1 for p in points if _is_house_wall(shot.pixel(*p))) / float(len(points))
    return dark, wall


def sit_down(bed, entry, modifier, code, name):
    """Home sits the character down: the zone hears the position (8/18) and the sit request
    (8/39), takes it (8/40 with 2689) and the figure gives way to the house it sits in (its dark
    trousers and hair go, the house's pale walls come); the same key stands it up again (8/42,
    8/43 with 2689) and the figure is back."""
    rect = _figure_rect(bed)
    standing_dark, standing_wall = _figure_shares(bed.x.grab(rect), rect)
    if standing_dark < 0.03:
        raise BedFailure("the own figure is not drawn in the middle before sitting (dark share %.3f)" % standing_dark)
    request_sent(bed, entry, modifier, code, name, r"8/39 sit$")
    bed.wait_server(ZONE + r" -> 8/40 sitting taken", "the zone taking the sitting")

    last = []

    def seated():
        last[:] = _figure_shares(bed.x.grab(rect), rect)
        return last[0] < standing_dark * 0.3 and last[1] >= standing_wall + 0.04
    try:
        bed.wait(seated, "the house of sitting in place of the standing figure")
    except BedFailure:
        bed.note("standing: dark %.3f, walls %.3f; last: dark %.3f, walls %.3f" %
                 (standing_dark, standing_wall, last[0], last[1]))
        raise
    bed.step("sitting")
    # The same key stands the character up again, once two seconds have passed since the sitting.
    stands = bed.server_count(ZONE + r" <- 8/42 stand$")

    def stood():
        if bed.server_count(ZONE + r" <- 8/42 stand$") > stands:
            return True
        press_entry(bed, modifier, code)
        return False
    bed.wait(stood, "the stand request (8/42) of the same key")
    bed.wait_server(ZONE + r" -> 8/43 standing taken", "the zone taking the standing")

    def standing_again():
        dark, wall = _figure_shares(bed.x.grab(rect), rect)
        return dark >= standing_dark * 0.6 and wall <= standing_wall + 0.02
    bed.wait(standing_again, "the standing figure back in place of the house")
    bed.step("standing-again")


def sit_and_stand(bed):
    """Sit down by the key the sample key map binds to it, then stand up again (sit_down)."""
    entry = next(e for e, (name, _) in CHECKS.items() if name == "Sit down")
    modifier, code = sample_key_map(bed)[entry]
    sit_down(bed, entry, modifier, code, "Sit down")


def walk(bed, entry, modifier, code):
    """The movement keys: the world road's walk by keys presses W, S, D and A and checks each leg."""
    if key_name(code) not in world.MOVE_KEYS:
        raise BedFailure("the key of entry %d (%s) is not one of the world road's movement keys" % (entry, key_name(code)))


# ---- The checks by entry ------------------------------------------------------------------------------------

def _window(name):
    return lambda bed, entry, modifier, code: toggle_window(bed, entry, modifier, code, name)


def guild_page(bed, entry, modifier, code):
    """Z opens the community window on its guild tab, which asks the world for the guild page
    (29/190)."""
    pattern = r"world#1 <- 29/190 guild page opened$"
    asked = bed.server_count(pattern)
    toggle_window(bed, entry, modifier, code, "Guild")
    bed.wait(lambda: bed.server_count(pattern) > asked, "the guild page asked of the world (29/190)")


# The private store's question ("Open which store?", 300 x 140 in the screen's middle) and its
# Cancel button.
STORE_CANCEL = (611, 424)


def private_store(bed, entry, modifier, code):
    """B asks which private store to open (buying or selling); Cancel closes the question. Escape
    answers it as well (no store), and the key is the question's alone: with no target left (an
    Escape with nothing open lets go of the one Tab chose), its release does not also open the
    system menu behind it, as an Escape with nothing open and no target does."""
    toggle_window(bed, entry, modifier, code, "Private store",
                  lambda: (bed.click(*STORE_CANCEL), bed.x.move(*AWAY)))
    bed.x.move(*AWAY)
    bed.settle(0.3)
    targeted = bed.x.grab(TARGET_RECT)
    bed.press("Escape")
    bed.wait(lambda: _changed(targeted, bed.x.grab(TARGET_RECT), TARGET_RECT) > 0.3, "the target let go by Escape")
    bed.settle(0.3)
    menu_before = bed.x.grab(leave.MENU_RECT)
    toggle_window(bed, entry, modifier, code, "Private store question", lambda: bed.press("Escape"))
    bed.settle(1.0)
    if _changed(menu_before, bed.x.grab(leave.MENU_RECT), leave.MENU_RECT) > 0.3:
        bed.step("key-%d-escape-behind-question" % entry)
        raise BedFailure("the Escape that answered the store question also opened the system menu")


def _request(name, pattern):
    return lambda bed, entry, modifier, code: request_sent(bed, entry, modifier, code, name, pattern)


def pick_up_and_use(bed, entry, modifier, code):
    """Quick slot 1-1 holds the item the view drops (the world manager's shortcut record): picked
    up by a click, it is used by the slot's key (12/21 from its bag cell)."""
    world.pick_up_item(bed, ZONE)
    request_sent(bed, entry, modifier, code, "Quick slot 1-1", r"12/21 use item in bag slot 2$")


def nothing_sent(bed, entry, modifier, code, why, after_press=None):
    """The key sends nothing to the zone (why says so; after_press, when given, checks what the key
    shows instead). The game sends its requests in order on one
    connection: the key pressed, then Tab's target requests (9/1: the target's information, then the
    target) sent after it; the zone heard nothing of the key when nothing came between them."""
    marker = ZONE + r" <- 9/1 target"
    lines = len(bed.server_lines())
    markers = bed.server_count(marker)
    press_entry(bed, modifier, code)
    if after_press:
        after_press()
    else:
        bed.settle(0.2)
    bed.press("Tab")
    bed.wait(lambda: bed.server_count(marker) > markers, "Tab's target request after entry %d's key" % entry)
    heard = []
    for line in bed.server_lines()[lines:]:
        if re.search(marker, line):
            break
        if re.match(ZONE + r" <- ", line):
            heard.append(line)
    if heard:
        raise BedFailure("the key of entry %d (%s) sent %s" % (entry, why, heard))


# The system message window's text at the screen's bottom right, where the game's refusals show.
MESSAGES_RECT = (655, 600, 340, 100)


def hp_stone(bed, entry, modifier, code):
    """E uses an HP stone (20/7) when HP is below full; the sample character (95 of 500 HP) holds
    none (the soul stone trader sells them: the NPC road buys one), so the game refuses with "You
    have no HP stones." in the system messages and sends nothing."""
    before = bed.x.grab(MESSAGES_RECT)

    def refused():
        bed.wait(lambda: _changed(before, bed.x.grab(MESSAGES_RECT), MESSAGES_RECT, 2) > 0.01,
                 "a refusal line in the system messages after the HP stone's key")
        bed.step("key-%d-hp-stone-refused" % entry)
    nothing_sent(bed, entry, modifier, code, "the HP stone, none held", refused)


def empty_quick_slot(bed, entry, modifier, code):
    """The other quick slots hold nothing in the sample record: their keys use nothing."""
    nothing_sent(bed, entry, modifier, code, "an empty quick slot")


# The action window (V, 220 x 290; it opens where it was left): its first action, the sample's
# Wave (action id 1), is the 32 x 32 icon at (9, 179) of the window.
WAVE_ICON_AT = (9, 179)


def _window_corner(points, least=10):
    """The top left corner of the window that opened: the first column and the first row of the
    grid holding at least least changed points (a window's column or row holds dozens; the
    world's own motion here and there a few)."""
    columns, rows = {}, {}
    for x, y in points:
        columns[x] = columns.get(x, 0) + 1
        rows[y] = rows.get(y, 0) + 1
    left = min((x for x, n in columns.items() if n >= least), default=None)
    top = min((y for y, n in rows.items() if n >= least), default=None)
    if left is None or top is None:
        raise BedFailure("no window's edge among the %d changed points" % len(points))
    return left - 4, top - 4


def _wait_still(bed, what):
    """Waits, as a person does, until the picture stands still: a camera shake (a skill's effect
    shakes the camera for a moment) moves every point of the world, so two pictures a few frames
    apart differ in more points than a window's opening; once it has settled they differ only by
    the world's own motion."""
    def still():
        first = bed.x.grab()
        bed.settle(0.15, frames=3)
        return len(_changed_points(first, bed.x.grab())) < OPENED
    bed.wait(still, what)


def hold_emote(bed, entry, modifier, code):
    """P sends the emote that plays with its time (8/34). With nothing playing it sends nothing;
    a right click on the action window's Wave sends the action (8/32 with its id 1), the zone
    shows it to everyone around, the player among them (8/33), and the own figure plays the
    wave; P then holds the wave and tells the zone how far it had played (8/34 with id 1)."""
    nothing_sent(bed, entry, modifier, code, "the emote key with no emote playing")
    actions_key = sample_key_map(bed)[8]
    waves = bed.server_count(ZONE + r" <- 8/32 action 1$")
    bed.x.move(*AWAY)
    bed.settle(0.3)
    # The window is found by what its opening changed: both pictures taken with the camera at rest.
    _wait_still(bed, "the picture at rest before V")
    before = bed.x.grab()
    press_entry(bed, *actions_key)
    bed.wait(lambda: len(_changed_points(before, bed.x.grab())) > OPENED, "the Actions window opened by V")
    bed.settle(0.3)
    _wait_still(bed, "the picture at rest with the Actions window open")
    shown = bed.x.grab()
    bed.step("key-%d-actions-window" % entry, shown)
    left, top = _window_corner(_changed_points(before, shown))
    wave = (left + WAVE_ICON_AT[0] + 16, top + WAVE_ICON_AT[1] + 16)
    bed.note("the Actions window at (%d, %d), Wave's icon at (%d, %d)" % (left, top, wave[0], wave[1]))
    bed.x.move(*AWAY)
    bed.settle(0.3)
    figure = bed.x.grab(FIGURE_RECT)
    bed.click(*wave, button=3)
    bed.wait(lambda: bed.server_count(ZONE + r" <- 8/32 action 1$") > waves,
             "the Wave's action request (8/32 with id 1) from a right click on its icon")
    bed.wait_server(ZONE + r" -> 8/33 action shown", "the zone showing the wave (8/33)")
    bed.x.move(*AWAY)
    # The own figure raises its right arm: the wave plays.
    bed.wait(lambda: _changed(figure, bed.x.grab(FIGURE_RECT), FIGURE_RECT, 2) > 0.03, "the own figure waving")
    bed.step("key-%d-waving" % entry)
    # The wave plays for six seconds of game time: P while it plays holds it. The game tells the
    # zone the held motion's row only while that row's motion is the figure's current sequence,
    # so the zone hearing 8/34 with id 1 shows the wave played.
    request_sent(bed, entry, modifier, code, "Hold emote", r"8/34 timed action 1 \d+ ms$")
    # V closes the window again.
    press_entry(bed, *actions_key)
    bed.settle(0.5)


def party_window_size(bed, entry, modifier, code):
    """M switches the party windows between their full and small looks: a window matter only, so
    it sends nothing, with no party or with one. A sample player invited through the character
    menu joins (14/7, the member's window on the left edge with its state icon, the members' values
    asked of the zone by 14/72); M then gives the member's window its other look (its pixels
    change) and M again its first look back."""
    nothing_sent(bed, entry, modifier, code, "the party windows' size with no party")
    asked = bed.server_count(ZONE + r" <- 14/72 party member values$")
    world.player_menu(bed, ZONE)
    bed.wait_server(r"world#1 -> 14/7 (Brenna|Corwin) joined$", "the invited player joined (14/7)")
    bed.wait(lambda: bed.server_count(ZONE + r" <- 14/72 party member values$") > asked,
             "the members' values asked of the zone (14/72)")
    world.party_state_icon(bed)
    bed.x.move(*AWAY)
    bed.settle(0.3)
    rect = world.PARTY_WINDOWS_RECT
    full = bed.x.grab(rect)
    bed.step("key-%d-party-full" % entry)

    def both_looks():
        bed.wait(lambda: _changed(full, bed.x.grab(rect), rect, 2) > 0.1, "the party windows' other look after M")
        bed.step("key-%d-party-other-look" % entry)
        press_entry(bed, modifier, code)
        bed.wait(lambda: _changed(full, bed.x.grab(rect), rect, 2) < 0.02, "the party windows' first look after M again")
    nothing_sent(bed, entry, modifier, code, "the party windows' size with a party", both_looks)


def _target_mossling(bed):
    """The Mossling targeted: the Tab presses before may have left it the target (the last target
    request the zone heard names it); otherwise the target is let go by Escape and a right click
    on a Mossling drawn in the world targets it (the zone hears 9/1 with its handle)."""
    targets = re.findall(ZONE + r" <- 9/1 target (\d+)$", "\n".join(bed.server_lines()), re.MULTILINE)
    if targets and int(targets[-1]) == world.MONSTER_HANDLES[0]:
        return
    bed.x.move(*AWAY)
    bed.settle(0.3)
    targeted = bed.x.grab(TARGET_RECT)
    bed.press("Escape")
    bed.wait(lambda: _changed(targeted, bed.x.grab(TARGET_RECT), TARGET_RECT) > 0.3, "the target let go by Escape")
    world.right_click_mossling(bed, ZONE + r" <- 9/1 target %d$" % world.MONSTER_HANDLES[0])
    bed.x.move(*AWAY)


def _sp_share(shot):
    """The share of the status gauge's SP bar row in the bar's colour."""
    return world.status_bar_share(shot, world.STATUS_SP_BAR_RECT, world.STATUS_SP_COLOUR)


def sp_stone(bed, entry, modifier, code):
    """Q uses an SP stone (20/9) while SP is below full: with SP full it sends nothing. The Cleave
    of the skill book dropped on quick slot 1-2 and used on the Mossling spends 40 of the
    character's 200 SP (the status gauge's SP bar shorter, skills_road.py); Q then sends the
    stone's use, the zone takes it (20/10, one of the character's three stones) and tells the SP
    given back (9/15: 200), and the SP bar is full again. Quick slot 1-2 holds the Cleave from here
    on: this check runs after the quick slots' own."""
    nothing_sent(bed, entry, modifier, code, "the SP stone, SP full")
    # The SP bar's colour along its middle row, full (the gauge's figures cover a part of it).
    at_full = _sp_share(bed.x.grab())
    skills.open_skill_window_by_key(bed)
    skills.drag_skill_to_slot(bed)
    skills.close_skill_window_by_key(bed)
    _target_mossling(bed)
    skills.use_skill_by_key(bed, ZONE)
    skills.sp_after_skill(bed, ZONE)
    spent = _sp_share(bed.x.grab())
    request_sent(bed, entry, modifier, code, "SP stone", r"20/9 SP stone used$")
    bed.wait_server(ZONE + r" -> 20/10 SP stone taken, 2 left$", "the zone taking the SP stone (20/10)")
    bed.wait_server(ZONE + r" -> 9/15 the own SP after the SP stone: 200$", "the own SP after the stone (9/15)")
    seen = [0.0]

    def full():
        seen[0] = _sp_share(bed.x.grab())
        return seen[0] >= at_full - 0.02 and seen[0] > spent + 0.05
    try:
        bed.wait(full, "the SP bar full again after the SP stone")
    except BedFailure as failure:
        raise BedFailure(str(failure) + "\nshare of the SP bar's colour last seen: %.2f (full %.2f, after the skill "
                         "%.2f)" % (seen[0], at_full, spent))
    bed.note("the SP bar's share: %.2f full, %.2f after the skill, %.2f after the SP stone" % (at_full, spent, seen[0]))
    bed.step("key-%d-sp-stone-used" % entry)
    if bed.server_count(ZONE + r" <- 20/9 ") != 1:
        raise BedFailure("%d SP stone requests (20/9), not one" % bed.server_count(ZONE + r" <- 20/9 "))
    # The felled Mossling's body leaves and a new one stands up beside the character a few seconds
    # later: the checks after this one compare pictures of the world, so the world is let settle
    # first (the new Mossling drawn).
    bed.wait_server(ZONE + r" -> 7/9 a new Mossling$", "the new Mossling after the felled one (7/9)")
    bed.settle(1.0, frames=4)


CHECKS = {
    1: ("System menu", _window("System menu")),
    2: ("Character", _window("Character")),
    3: ("Inventory", _window("Inventory")),
    4: ("Skills", _window("Skills")),
    5: ("Quests", _window("Quests")),
    6: ("Community", _window("Community")),
    7: ("House menu", _window("House menu")),
    8: ("Actions", _window("Actions")),
    9: ("Chat", _window("Chat")),
    15: ("Item mall", _window("Item mall")),
    16: ("Guild", guild_page),
    24: ("Move forward", walk),
    25: ("Go back", walk),
    26: ("Move right", walk),
    27: ("Move left", walk),
    30: ("Sit down", lambda bed, entry, modifier, code: sit_down(bed, entry, modifier, code, "Sit down")),
    32: ("HP stone", hp_stone),
    34: ("Next target", _request("Next target", r"9/1 target \d+$")),
    31: ("Hold emote", hold_emote),
    33: ("SP stone", sp_stone),
    35: ("Private store", private_store),
    36: ("Party window size", party_window_size),
    37: ("Full map", _window("Full map")),
    48: ("Quick slot 1-1", pick_up_and_use),
}
CHECKS.update({e: ("Quick slot %d-%d" % ((e - 48) // 12 + 1, (e - 48) % 12 + 1), empty_quick_slot)
               for e in range(49, 96)})


# ---- The key settings window ------------------------------------------------------------------------------

# The key settings window (the sample scene, 300 x 430) in the middle of the screen: its tabs
# "Interface" and "Movement" at its top, its rows 14 pixels apart from y 207 of the screen, each
# row's name drawn centred between x 388 and 498 and its key between x 518 and 645; Cancel at the
# bottom right.
SETTINGS_RECT = (362, 170, 298, 428)
SETTINGS_TABS = [(403, 197), (473, 197)]
SETTINGS_CANCEL = (607, 579)


def _name_rect(row):
    return 388, 207 + 14 * row, 110, 14


def _key_rect(row):
    return 518, 207 + 14 * row, 127, 14


def _ink_width(shot, rect):
    """The width of the light letters in rect: from the first to the last column holding one."""
    x0, y0, w, h = rect
    columns = [x for x in range(x0, x0 + w) if any(min(shot.pixel(x, y)[:3]) > 150 for y in range(y0 + 1, y0 + h - 1))]
    return columns[-1] - columns[0] + 1 if columns else 0


# Pairs of rows (tab, row) whose texts differ much in length: the first of each is drawn wider.
# The names of the Interface tab's rows are those of entries 0 to 21, the Movement tab's those of
# entries 24 on; the keys are the sample key map's.
WIDER_NAMES = [((0, 1), (0, 3)),     # "System menu" wider than "Inventory"
               ((0, 3), (0, 9)),     # "Inventory" wider than "Chat"
               ((0, 6), (0, 4)),     # "Community" wider than "Skills"
               ((0, 14), (0, 16)),   # "Charged items" wider than "Guild"
               ((1, 12), (1, 1)),    # "Party window size" wider than "Go back"
               ((1, 0), (1, 1)),     # "Move forward" wider than "Go back"
               ((1, 14), (1, 13)),   # "World map" wider than "Full map"
               ((1, 10), (1, 9))]    # "Next target" wider than "SP stone"
WIDER_KEYS = [((0, 9), (0, 1)),      # "Enter" wider than "Esc"
              ((0, 1), (0, 3)),      # "Esc" wider than "I"
              ((0, 0), (0, 2)),      # "None" (Help has no key) wider than "C"
              ((1, 6), (1, 10)),     # "Home" wider than "Tab"
              ((1, 10), (1, 9))]     # "Tab" wider than "Q"


# The target window at the top of the screen, beside the main gauge.
TARGET_RECT = (430, 5, 220, 75)


def key_settings_rows(bed, entries):
    """The system menu's key settings button opens the key settings window; its rows name each
    entry's command and key: rows of long names and keys are drawn wider than rows of short ones."""
    # Escape first lets go of the target the Tab presses chose (the target window at the top
    # goes); the next Escape shows the system menu.
    bed.x.move(*AWAY)
    bed.settle(0.3)
    targeted = bed.x.grab(TARGET_RECT)
    bed.press("Escape")
    bed.wait(lambda: _changed(targeted, bed.x.grab(TARGET_RECT), TARGET_RECT) > 0.3, "the target let go by Escape")
    leave.open_system_menu(bed)
    before = bed.x.grab(SETTINGS_RECT)
    bed.click(*leave.menu_button("keys"))
    bed.wait(lambda: _changed(before, bed.x.grab(SETTINGS_RECT), SETTINGS_RECT) > 0.5, "the key settings window")
    names, keys = {}, {}
    for tab in (0, 1):
        bed.click(*SETTINGS_TABS[tab])
        bed.x.move(*AWAY)
        bed.settle(0.5)
        shot = bed.x.grab()
        bed.step("key-settings-tab-%d" % tab, shot)
        for row in range(22):
            names[(tab, row)] = _ink_width(shot, _name_rect(row))
            keys[(tab, row)] = _ink_width(shot, _key_rect(row))
    for what, widths, pairs in (("name", names, WIDER_NAMES), ("key", keys, WIDER_KEYS)):
        for wide, narrow in pairs:
            if not widths[narrow] < widths[wide] or not widths[narrow]:
                raise BedFailure("the key settings row %s's %s is %d pixels wide, row %s's %s %d: the rows "
                                 "do not read as the sample key map's entries" % (wide, what, widths[wide], narrow, what,
                                                                           widths[narrow]))
    # The Escape row: "System menu" beside "Esc".
    bed.note("key settings: the Escape row's name %d and key %d pixels wide" % (names[(0, 1)], keys[(0, 1)]))
    bed.click(*SETTINGS_CANCEL)
    bed.wait(lambda: _changed(before, bed.x.grab(SETTINGS_RECT), SETTINGS_RECT) < 0.2, "the key settings closed")


def keys_steps(bed):
    entries = sample_key_map(bed)
    unchecked = sorted(set(entries) - set(CHECKS))
    if unchecked:
        raise BedFailure("the sample key map binds entries the road does not check: %s"
                         % ", ".join("%d (%s)" % (e, entries[e]) for e in unchecked))
    # The SP stone after the quick slots (its check puts the Cleave on quick slot 1-2, whose own
    # check wants it empty). The emote hold last: it leaves the own figure in a held wave, a
    # looping action, and the game sends the action request again (8/32 with the wave's id) every
    # three seconds while a looping action plays, as a zone expects: inside a later key's check
    # that request would be heard as the key's. Every other key is checked with no action playing.
    for entry in sorted(entries, key=lambda e: (CHECKS[e][1] is hold_emote, CHECKS[e][1] is sp_stone, e)):
        modifier, code = entries[entry]
        name, check = CHECKS[entry]
        check(bed, entry, modifier, code)
    world.walk_by_keys(bed, ZONE)
    key_settings_rows(bed, entries)

