"""The road "windows": after the game's entry, the windows the key map reaches are opened one by
one by their keys and closed again by the same key: each must change the screen, and none may draw
a placeholder (the program logs "Placeholder text drawn: <text>" once for each stand-in text it
draws: the list cells' built-in "Column", a data word such as "servercmd" used as a label, "Text").

The community window (F) shows the sample friends the zone sends at the entry (21/7: Brenna and
Corwin in the game, Edda away; tools/sampleserver/friends/ZoneFriends.cpp): sorted by name, the
first two rows in yellow, the third in grey, and no further row.

The friend list (300 x 400, client/windows/sample scenes) stands at 0.4 x 0.5 of the bed's
1024 x 768 screen; its rows start 40 pixels under its top, 14 pixels apart, the cells from x 8.

Then every button of the main menu bar is clicked like a person (a press and a release back to
back) and the window it opens is seen and closed again by a second click: the bar (1024 - 44, 768
- 43) walks leftwards from the right edge in 36 x 40 buttons, SYS HOME ACT COM QST SKL INV MALL
STAT "?" (client/windows/menu/MainMenuWin.cpp, client/windows/sample/SampleWindowScenes.cpp). MALL
opens the mall's menu (180 x 150, centred), whose first button opens the item mall (320 x 200,
centred, client/windows/sample/items/SampleMallScenes.cpp): the store's page is a web page, so its
panel carries the word why it is not shown there, in white under the mall's yellow title, and the
mall's close button closes it. "?" opens the guide (300 x 240, centred), likewise a web page whose
panel says why.

Last the main quick-slot bar's turn button (at the bottom left, after its twelve shown slots) shows
the vertical bar at the right edge in its place, the next settings save sends the world manager
the layout (28/17), and the vertical bar's turn button brings the horizontal bar back. Then its
length handle is dragged three slots shorter: the slots behind it hide, and the next save (by the
turn button, which moved with the handle) tells the world manager the bar's nine slots.
"""
import re

from marova_bed import BedFailure

SCREEN_W, SCREEN_H = 1024, 768
FRIENDS_LEFT = int(0.4 * (SCREEN_W - 1) - 150)
FRIENDS_TOP = int(0.5 * (SCREEN_H - 1) - 200)
ROW_TOP, ROW_PITCH = 40, 14
# The keys of the windows in the sample key map (client/windows/sample/SampleKeyMap.cpp), with a
# name for the steps: status (C), inventory (I), skills (K), quests (L), community (F), help (H),
# actions (V).
WINDOW_KEYS = (("c", "status"), ("i", "inventory"), ("k", "skills"), ("l", "quests"), ("f", "community"),
               ("h", "help"), ("v", "actions"))
PLACEHOLDER = re.compile(r"^Placeholder text drawn: (.*)$", re.MULTILINE)
# A place of the world clear of the windows, where the pointer raises no tooltip.
AWAY = (900, 700)


def friends_corner(bed):
    """The friend list's top left corner on the bed's screen (its centre at 0.4 x 0.5)."""
    return int(0.4 * (bed.screen_w - 1) - 150), int(0.5 * (bed.screen_h - 1) - 200)


def _row_rect(row, corner=(FRIENDS_LEFT, FRIENDS_TOP)):
    return (corner[0] + 8, corner[1] + ROW_TOP + ROW_PITCH * row, 260, ROW_PITCH)


def _count(shot, rect, test):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if test(shot.pixel(x, y)[:3]))


def _yellow(p):
    return p[0] > 200 and p[1] > 200 and p[2] < 80


def _grey(p):
    return all(170 <= c <= 225 for c in p) and max(p) - min(p) < 16


def _changed_share(before, after, step=16):
    """The share of a grid of points over the whole screen whose colour differs."""
    points = [(x, y) for x in range(step // 2, SCREEN_W, step) for y in range(step // 2, SCREEN_H, step)]
    return sum(1 for p in points if sum(abs(a - b) for a, b in zip(before.pixel(*p), after.pixel(*p))) > 30) / len(points)


def placeholders_drawn(bed):
    return sorted(set(PLACEHOLDER.findall(bed.log_text(bed.client_log))))


def _no_placeholder(bed, what):
    shown = placeholders_drawn(bed)
    if shown:
        raise BedFailure("%s drew placeholder texts: %s" % (what, ", ".join(repr(t) for t in shown)))


def friends_listed(bed):
    """The community window's friend list shows the three sample friends: two yellow rows (in the
    game), one grey row (away), nothing under them."""
    corner = friends_corner(bed)

    def listed():
        shot = bed.x.grab()
        return (_count(shot, _row_rect(0, corner), _yellow) > 10 and _count(shot, _row_rect(1, corner), _yellow) > 10
                and _count(shot, _row_rect(2, corner), _grey) > 10 and _count(shot, _row_rect(2, corner), _yellow) == 0)
    bed.wait(listed, "the friends Brenna and Corwin (yellow) and Edda (grey) in the friend list")
    shot = bed.x.grab()
    # The list's cells, left of its slide bar.
    below = (corner[0] + 8, corner[1] + ROW_TOP + ROW_PITCH * 3 + 2, 260, ROW_PITCH * 6)
    lit = _count(shot, below, lambda p: min(p) > 170 or _yellow(p))
    if lit > 0:
        raise BedFailure("the friend list shows %d lit pixels under its three friends (a placeholder row?)" % lit)


# ---- Labels and pictures ----------------------------------------------------------------------------
# The windows' labelled nodes (the sample scenes in client/windows/sample and their labels in
# SampleUiLabels.cpp): caption letters in a light ink (the inventory's page numbers in white), the
# coins in their metals, the action window's icons on coloured tiles. A window's corner is where
# the game opens it (inventory_road.py, skills_road.py, character_road.py) or, for the action
# window, found from the points the opening changed (to 4 pixels: its places are widened by 2).
INV_CORNER = (651, 163)
SKILL_CORNER = (638, 148)
STATUS_CORNER = (0, 148)
# The system message window's text at the screen's bottom right, where the game's refusals show.
MESSAGES_RECT = (655, 600, 340, 100)


def _caption_ink(p):
    return p[0] > 220 and p[1] > 205 and 165 < p[2] < 225


def _white(p):
    return min(p) > 232


def _cyan(p):
    return p[0] < 170 and p[1] > 170 and p[2] > 180


def _gold(p):
    return p[0] > 200 and 150 < p[1] < 230 and p[2] < 120


def _silver(p):
    return min(p) > 150 and max(p) < 250 and max(p) - min(p) < 30


def _copper(p):
    return p[0] > 150 and 70 < p[1] < 150 and p[2] < 110


def _coloured(p):
    return max(p) - min(p) > 60


def _inside(corner, x, y, w, h, slack=0):
    return (corner[0] + x - slack, corner[1] + y - slack, w + 2 * slack, h + 2 * slack)


def _window_corner(before, shot, least=10, step=8):
    """The top left corner of the window that opened: the first column and row of the grid holding
    at least least changed points."""
    columns, rows = {}, {}
    for y in range(step // 2, SCREEN_H, step):
        for x in range(step // 2, SCREEN_W, step):
            if sum(abs(a - b) for a, b in zip(shot.pixel(x, y), before.pixel(x, y))) > 40:
                columns[x] = columns.get(x, 0) + 1
                rows[y] = rows.get(y, 0) + 1
    left = min((x for x, n in columns.items() if n >= least), default=None)
    top = min((y for y, n in rows.items() if n >= least), default=None)
    if left is None or top is None:
        raise BedFailure("no window's edge among the changed points")
    return max(0, left - 4), max(0, top - 4)


def _expect(bed, shot, rect, test, least, what):
    found = _count(shot, rect, test)
    if found < least:
        raise BedFailure("%s: %d pixels of its picture in %s, not %d" % (what, found, rect, least))


def _inventory_labels(bed, before, shot):
    """The page tabs show their numbers 1-4 in white; the money's coin icons show a cyan gem and
    gold, silver and copper coins. A click on the second tab opens its page: the tab's on-look
    moves there, its number still drawn over it; a click on the first tab returns."""
    for p in range(4):
        _expect(bed, shot, _inside(INV_CORNER, 23 + 36 * p, 205, 8, 8, 1), _white, 5,
                "the inventory's page tab %d number" % (p + 1))
    for x, y, test, coin in ((96, 389, _cyan, "gem"), (204, 389, _gold, "gold"), (96, 411, _silver, "silver"),
                             (204, 411, _copper, "copper")):
        _expect(bed, shot, _inside(INV_CORNER, x, y, 12, 12), test, 30, "the inventory's %s coin" % coin)
    for x, caption in ((154, "GIFT"), (190, "MALL")):
        _expect(bed, shot, _inside(INV_CORNER, x, 200, 34, 18), lambda p: min(p) > 170 and max(p) - min(p) < 40, 15,
                "the inventory's %s tab caption" % caption)
    tab2 = _inside(INV_CORNER, 46, 200, 34, 18)
    was = bed.x.grab(tab2)
    bed.click(tab2[0] + 4, tab2[1] + 9)
    bed.x.move(*AWAY)
    bed.wait(lambda: _changed_count(was, bed.x.grab(tab2), tab2) > 40, "the second page tab on after its click")
    bed.step("inventory-page-2")
    _expect(bed, bed.x.grab(), _inside(INV_CORNER, 59, 205, 8, 8, 1), _white, 5, "the second tab's number on its page")
    tab1 = _inside(INV_CORNER, 10, 200, 34, 18)
    was = bed.x.grab(tab1)
    bed.click(tab1[0] + 4, tab1[1] + 9)
    bed.x.move(*AWAY)
    bed.wait(lambda: _changed_count(was, bed.x.grab(tab1), tab1) > 40, "the first page tab on again after its click")


def _changed_count(before, after, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if sum(abs(a - b) for a, b in zip(before.pixel(x, y), after.pixel(x, y))) > 40)


def _skill_labels(bed, before, shot):
    """The three tabs read ACTIVE, PASSIVE and CRAFT in their light ink; a click on PASSIVE shows
    its page with the captions still drawn, a click on ACTIVE returns."""
    for x, caption in ((10, "ACTIVE"), (90, "PASSIVE"), (170, "CRAFT")):
        _expect(bed, shot, _inside(SKILL_CORNER, x, 24, 70, 20), _caption_ink, 40, "the skill tab " + caption)
    for x, caption in ((90, "PASSIVE"), (10, "ACTIVE")):
        bed.click(SKILL_CORNER[0] + x + 35, SKILL_CORNER[1] + 34)
        bed.x.move(*AWAY)
        bed.settle(0.3)
        bed.step("skills-%s-tab" % caption.lower())
        _expect(bed, bed.x.grab(), _inside(SKILL_CORNER, x, 24, 70, 20), _caption_ink, 40,
                "the skill tab %s after its click" % caption)


def _action_icons(bed, before, shot):
    """The emote grid's first ten places and the action grid's first two show their icons (each a
    coloured tile), the page tabs their captions EMOTE and PREMIUM; the emote grid's eleventh
    place is empty. A right click on the HP soul stone emote is refused (no stone held)."""
    corner = _window_corner(before, shot)
    bed.note("the Actions window at %s" % (corner,))
    for i in range(10):
        _expect(bed, shot, _inside(corner, 9 + 34 * (i % 6), 59 + 34 * (i // 6), 32, 32, 2), _coloured, 80,
                "the emote icon %d" % (i + 1))
    for i in range(2):
        _expect(bed, shot, _inside(corner, 9 + 34 * i, 179, 32, 32, 2), _coloured, 80, "the action icon %d" % (i + 1))
    for x, caption in ((8, "EMOTE"), (62, "PREMIUM")):
        _expect(bed, shot, _inside(corner, x, 22, 52, 16, 3), lambda p: min(p) > 170 and max(p) - min(p) < 60, 15,
                "the action window's %s tab caption" % caption)
    empty = _count(shot, _inside(corner, 9 + 34 * 4, 59 + 34, 32, 32, -3), _coloured)
    if empty > 20:
        raise BedFailure("the emote grid's eleventh place shows %d coloured pixels: no emote is there" % empty)
    # A right click on the ninth emote, the HP soul stone, types its command: the sample character
    # holds no HP stone, so the game refuses in the system messages and sends nothing.
    before = bed.x.grab(MESSAGES_RECT)
    used = bed.server_count(r" <- 20/7 ")
    bed.click(corner[0] + 9 + 34 * 2 + 16, corner[1] + 59 + 34 + 16, button=3)
    bed.x.move(*AWAY)
    bed.wait(lambda: _changed_count(before, bed.x.grab(MESSAGES_RECT), MESSAGES_RECT) > 30,
             "the HP stone emote's refusal in the system messages")
    bed.step("actions-hp-stone-refused")
    if bed.server_count(r" <- 20/7 ") != used:
        raise BedFailure("the HP stone emote sent a stone's use (20/7) with no stone held")


def _status_values(bed, before, shot):
    """The status window's class row shows the character's class ("Fighter") and its name row the
    name with the level ("Aldric(Lv 12)"): light letters in both value places (their rows 18
    pixels apart, the letters in the middle 10 of each row's 16)."""
    for y, row in ((52, "name and level"), (70, "class")):
        _expect(bed, shot, _inside(STATUS_CORNER, 96, y + 3, 170, 10), lambda p: min(p) > 190, 12,
                "the status window's %s value" % row)


# The community pages' tab row, the same on every page (client/windows/sample/SampleUiLabels.h):
# six tabs 44 x 16, 48 apart from x 8, at y 378 under the page's top.
COMMUNITY_TAB_ROW_Y = 378
COMMUNITY_TABS = ("FRIEND", "MASTER", "GUILD", "WEDDING", "PARTY", "ACADEMY")
# The character's walk, run and stop requests to the zone.
MOVES = r"zone#1 <- 8/(?:18|23|25) "


def _tab_captions_read(bed, shot, what):
    corner = friends_corner(bed)
    for i, caption in enumerate(COMMUNITY_TABS):
        _expect(bed, shot, _inside(corner, 8 + 48 * i, COMMUNITY_TAB_ROW_Y, 44, 16),
                lambda p: min(p) > 170 and max(p) - min(p) < 60, 15, "%s: the community tab %s" % (what, caption))


def _community_tabs(bed, before, shot):
    """The friend page's six tabs along its bottom read FRIEND, MASTER, GUILD, WEDDING, PARTY and
    ACADEMY in their light ink, each on its own tab (a blank tab is guessed at and missed). A click
    on GUILD shows the guild page (wider than the friend list) in its place with the same row at the
    same height, so the next click on FRIEND, where the friend page had it, brings the friends back.
    A click on a tab is the window's: the character does not walk to where it was clicked (no walk,
    run or stop, 8/23, 8/25, 8/18, reaches the zone)."""
    _tab_captions_read(bed, shot, "the friend page")
    corner = friends_corner(bed)
    # Right of the friend list and its slide bar: the guild page's own part.
    guild_only = _inside(corner, 320, 40, 30, 300)
    friends = bed.x.grab()
    moves = bed.server_count(MOVES)
    for i, page in ((2, "guild"), (0, "friend")):
        was = bed.x.grab(guild_only)
        bed.click(corner[0] + 8 + 48 * i + 22, corner[1] + COMMUNITY_TAB_ROW_Y + 8)
        bed.wait(lambda: _changed_count(was, bed.x.grab(guild_only), guild_only) > 300,
                 "the %s page after a click on its tab" % page)
        bed.x.move(*AWAY)
        bed.settle(0.3)
        bed.step("community-%s-page" % page)
        _tab_captions_read(bed, bed.x.grab(), "the %s page" % page)
    if _changed_count(friends, bed.x.grab(), guild_only) > 30:
        raise BedFailure("the friend page did not come back where it stood after the guild page")
    if bed.server_count(MOVES) != moves:
        raise BedFailure("the clicks on the community tabs moved the character: %d walk, run or stop requests"
                         % (bed.server_count(MOVES) - moves))


LABEL_CHECKS = {"inventory": _inventory_labels, "skills": _skill_labels, "actions": _action_icons,
                "status": _status_values, "community": _community_tabs}


def open_and_close(bed, key, name):
    """The key opens its window (the screen changes) and, pressed again, closes it; no placeholder
    is drawn meanwhile, and the window's labels and pictures are drawn."""
    bed.x.move(*AWAY)
    before = bed.x.grab()
    bed.press(key)
    bed.wait(lambda: _changed_share(before, bed.x.grab()) > 0.01, "the %s window opened by %s" % (name, key.upper()))
    if name == "community":
        friends_listed(bed)
    bed.settle(0.5)
    bed.step(name + "-window")
    _no_placeholder(bed, "the %s window" % name)
    if name in LABEL_CHECKS:
        LABEL_CHECKS[name](bed, before, bed.x.grab())
        bed.x.move(*AWAY)
        bed.settle(0.3)
    shown = bed.x.grab()
    bed.press(key)
    bed.wait(lambda: _changed_share(shown, bed.x.grab()) > 0.01, "the %s window closed by %s" % (name, key.upper()))
    bed.step(name + "-closed")


# The main menu bar's buttons, from its right edge leftwards, with a name for the steps.
MENU_BAR_BUTTONS = ("SYS", "HOME", "ACT", "COM", "QST", "SKL", "INV", "MALL", "STAT", "?")
MENU_BAR_RIGHT, MENU_BAR_TOP, MENU_BUTTON_W, MENU_BUTTON_H = SCREEN_W - 44, SCREEN_H - 43, 36, 40
# The mall's menu and the item mall, centred; the guide, centred.
MALL_MENU_LEFT, MALL_MENU_TOP = int(0.5 * (SCREEN_W - 1) - 90), int(0.5 * (SCREEN_H - 1) - 75)
OPEN_THE_MALL = (MALL_MENU_LEFT + 90, MALL_MENU_TOP + 47)
MALL_LEFT, MALL_TOP = (SCREEN_W - 320) // 2, (SCREEN_H - 200) // 2
MALL_CLOSE = (MALL_LEFT + 306, MALL_TOP + 12)
GUIDE_LEFT, GUIDE_TOP = (SCREEN_W - 300) // 2, (SCREEN_H - 240) // 2


def menu_button(name):
    """The centre of the bar's button of the name."""
    k = MENU_BAR_BUTTONS.index(name)
    return (MENU_BAR_RIGHT - MENU_BUTTON_W * k + MENU_BUTTON_W // 2, MENU_BAR_TOP + MENU_BUTTON_H // 2)


def _white(p):
    return min(p[:3]) > 200


def _yellow_title(p):
    return p[0] > 200 and p[1] > 200 and p[2] < 80


def _web_page_window(bed, name, title, notice):
    """A window whose page lives on the web: its yellow title and, in its panel, the white word
    why the page is not shown there. Answers the title's yellow count test for its close."""
    def shown():
        shot = bed.x.grab()
        return _count(shot, title, _yellow_title) > 30 and _count(shot, notice, _white) > 10
    bed.wait(shown, "the %s with its yellow title and the white word in its panel" % name)
    return lambda: _count(bed.x.grab(), title, _yellow_title) < 5


def click_open_and_close(bed, name):
    """The bar's button opens its window (the screen changes); a second click closes it again; no
    placeholder is drawn meanwhile."""
    bed.x.move(*AWAY)
    bed.settle()
    before = bed.x.grab()
    bed.click(*menu_button(name))
    bed.wait(lambda: _changed_share(before, bed.x.grab()) > 0.01, "the window of the bar's %s button" % name)
    closed = None
    if name == "MALL":
        # The mall's menu: its first button opens the item mall and closes the menu.
        bed.settle(0.5)
        bed.step("menu-mall-menu")
        bed.click(*OPEN_THE_MALL)
        # The notice's left part lies left of where the menu stood.
        closed = _web_page_window(bed, "item mall", (MALL_LEFT + 10, MALL_TOP + 4, 280, 16),
                                  (MALL_LEFT + 12, MALL_TOP + 36, MALL_MENU_LEFT - MALL_LEFT - 14, 152))
    elif name == "?":
        closed = _web_page_window(bed, "guide", (GUIDE_LEFT + 20, GUIDE_TOP + 2, 240, 16),
                                  (GUIDE_LEFT + 18, GUIDE_TOP + 32, 264, 190))
    bed.x.move(*AWAY)
    bed.settle(0.5)
    bed.step("menu-%s-window" % ("help" if name == "?" else name.lower()))
    _no_placeholder(bed, "the window of the bar's %s button" % name)
    shown = bed.x.grab()
    if name == "MALL":
        bed.click(*MALL_CLOSE)
        bed.wait(closed, "the item mall closed by its close button")
    else:
        bed.click(*menu_button(name))
        bed.wait(closed or (lambda: _changed_share(shown, bed.x.grab()) > 0.01),
                 "the window of the bar's %s button closed by a second click" % name)
    bed.x.move(*AWAY)
    bed.step("menu-%s-closed" % ("help" if name == "?" else name.lower()))


# The main quick-slot bar (client/windows/sample/SampleQuickSlotScenes.h): horizontal at the bottom
# left, 40 high, a 30-pixel panel, then twelve slots 38 apart; the handle 2 before the thirteenth
# slot's button (3 into its frame), the turn button 8-22 along from the handle and 22-38 across. The
# vertical bar stands at the right edge from y 160, its handle 3 before the thirteenth slot.
BAR_PANEL, BAR_PITCH, BAR_THICK, BAR_SLOTS = 30, 38, 40, 12
H_BAR_SLOTS = (BAR_PANEL, SCREEN_H - BAR_THICK, BAR_SLOTS * BAR_PITCH, BAR_THICK)
V_BAR_SLOTS = (SCREEN_W - BAR_THICK, 160 + BAR_PANEL, BAR_THICK, BAR_SLOTS * BAR_PITCH)
H_TURN = (BAR_PANEL + BAR_SLOTS * BAR_PITCH + 3 - 2 + 15, SCREEN_H - BAR_THICK + 30)
V_TURN = (SCREEN_W - BAR_THICK + 30, 160 + BAR_PANEL + BAR_SLOTS * BAR_PITCH + 3 - 3 + 15)
LAYOUT_SAVED = r"world#1 <- 28/17 stores its quick-slot layout \(24 bytes\)"
# The length handle: 6 wide, the bar's whole thickness, 2 before the thirteenth slot's button.
H_HANDLE = (BAR_PANEL + BAR_SLOTS * BAR_PITCH + 3 - 2 + 3, SCREEN_H - BAR_THICK // 2)
SHORTER = 3


def quick_slot_bar_turns(bed):
    """The main quick-slot bar's turn button shows the vertical bar in place of the horizontal one
    (each bar's own slots change), and the next settings save tells the world manager the new
    layout (28/17); the vertical bar's turn button brings the horizontal bar back."""
    for turn, shown, hidden, name in ((H_TURN, V_BAR_SLOTS, H_BAR_SLOTS, "vertical"),
                                      (V_TURN, H_BAR_SLOTS, V_BAR_SLOTS, "horizontal")):
        saved = bed.server_count(LAYOUT_SAVED)
        before = bed.x.grab()
        bed.click(*turn)
        bed.x.move(*AWAY)
        bed.wait(lambda: _changed_count(before, bed.x.grab(), shown) > shown[2] * shown[3] // 4
                 and _changed_count(before, bed.x.grab(), hidden) > hidden[2] * hidden[3] // 4,
                 "the %s quick-slot bar in place of the other" % name)
        bed.wait(lambda: bed.server_count(LAYOUT_SAVED) > saved, "the quick-slot layout saved (28/17)")
        bed.step("quick-slot-bar-" + name)


def quick_slot_bar_shortened(bed):
    """The main bar's length handle dragged three slots towards the start: the last slots behind it
    are hidden, and the next settings save (the turn button, now three slots nearer) tells the
    world manager the main bar's nine slots (28/17 byte 8); the vertical bar, showing the same
    count, turns it back."""
    shorter = BAR_SLOTS - SHORTER
    counted = r"world#1 <- 28/17 holds the main quick-slot bar at %d slots" % shorter
    before = bed.x.grab()
    bed.drag(H_HANDLE, (H_HANDLE[0] - SHORTER * BAR_PITCH, H_HANDLE[1]))
    bed.x.move(*AWAY)
    behind = (BAR_PANEL + (shorter + 1) * BAR_PITCH, SCREEN_H - BAR_THICK, (SHORTER - 1) * BAR_PITCH, BAR_THICK)
    bed.wait(lambda: _changed_count(before, bed.x.grab(), behind) > behind[2] * behind[3] // 4,
             "the slots behind the dragged handle hidden")
    bed.step("quick-slot-bar-shortened")
    saved = bed.server_count(counted)
    bed.click(H_TURN[0] - SHORTER * BAR_PITCH, H_TURN[1])
    bed.x.move(*AWAY)
    bed.wait(lambda: bed.server_count(counted) > saved, "the main bar's %d slots saved (28/17)" % shorter)
    before = bed.x.grab()
    bed.click(V_TURN[0], V_TURN[1] - SHORTER * BAR_PITCH)
    bed.x.move(*AWAY)
    shown = (BAR_PANEL, SCREEN_H - BAR_THICK, shorter * BAR_PITCH, BAR_THICK)
    bed.wait(lambda: _changed_count(before, bed.x.grab(), shown) > shown[2] * shown[3] // 4,
             "the shortened horizontal bar back")


def windows_steps(bed):
    """Every window of the key map opened and closed in turn, the friend list filled from the
    zone's list; then every window of the main menu bar by clicks; then the main quick-slot bar
    turned to vertical and back, and shortened by its length handle."""
    bed.wait_server(r"zone#1 -> 21/7 friend list Brenna, Corwin, Edda", "the zone's friend list (21/7)")
    for key, name in WINDOW_KEYS:
        open_and_close(bed, key, name)
    for name in MENU_BAR_BUTTONS:
        click_open_and_close(bed, name)
    quick_slot_bar_turns(bed)
    quick_slot_bar_shortened(bed)
    _no_placeholder(bed, "the road")
