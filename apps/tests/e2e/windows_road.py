"""The road "windows": after the game's entry, the windows the key map reaches are opened one by
one by their keys and closed again by the same key: each must change the screen, and none may draw
a placeholder (the program logs "Placeholder text drawn: <text>" once for each stand-in text it
draws: the list cells' built-in "Column", a data word such as "servercmd" used as a label, "Text").

The community window (F) shows the sample friends the zone sends at the entry (21/7: Brenna and
Corwin in the game, Edda away; tools/sampleserver/friends/ZoneFriends.cpp): sorted by name, the
first two rows in yellow, the third in grey, and no further row.

The friend list (300 x 300, client/windows/sample scenes) stands at 0.4 x 0.5 of the bed's
1024 x 768 screen; its rows start 40 pixels under its top, 14 pixels apart, the cells from x 8.
"""
import re

from marova_bed import BedFailure

SCREEN_W, SCREEN_H = 1024, 768
FRIENDS_LEFT = int(0.4 * (SCREEN_W - 1) - 150)
FRIENDS_TOP = int(0.5 * (SCREEN_H - 1) - 150)
ROW_TOP, ROW_PITCH = 40, 14
# The keys of the windows in the sample key map (client/windows/sample/SampleKeyMap.cpp), with a
# name for the steps: status (C), inventory (I), skills (K), quests (L), community (F), help (H),
# actions (V).
WINDOW_KEYS = (("c", "status"), ("i", "inventory"), ("k", "skills"), ("l", "quests"), ("f", "community"),
               ("h", "help"), ("v", "actions"))
PLACEHOLDER = re.compile(r"^Placeholder text drawn: (.*)$", re.MULTILINE)
# A place of the world clear of the windows, where the pointer raises no tooltip.
AWAY = (900, 700)


def _row_rect(row):
    return (FRIENDS_LEFT + 8, FRIENDS_TOP + ROW_TOP + ROW_PITCH * row, 260, ROW_PITCH)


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
    def listed():
        shot = bed.x.grab()
        return (_count(shot, _row_rect(0), _yellow) > 10 and _count(shot, _row_rect(1), _yellow) > 10
                and _count(shot, _row_rect(2), _grey) > 10 and _count(shot, _row_rect(2), _yellow) == 0)
    bed.wait(listed, "the friends Brenna and Corwin (yellow) and Edda (grey) in the friend list")
    shot = bed.x.grab()
    # The list's cells, left of its slide bar.
    below = (FRIENDS_LEFT + 8, FRIENDS_TOP + ROW_TOP + ROW_PITCH * 3 + 2, 260, ROW_PITCH * 6)
    lit = _count(shot, below, lambda p: min(p) > 170 or _yellow(p))
    if lit > 0:
        raise BedFailure("the friend list shows %d lit pixels under its three friends (a placeholder row?)" % lit)


def open_and_close(bed, key, name):
    """The key opens its window (the screen changes) and, pressed again, closes it; no placeholder
    is drawn meanwhile."""
    bed.x.move(*AWAY)
    before = bed.x.grab()
    bed.press(key)
    bed.wait(lambda: _changed_share(before, bed.x.grab()) > 0.01, "the %s window opened by %s" % (name, key.upper()))
    if name == "community":
        friends_listed(bed)
    bed.settle(0.5)
    bed.step(name + "-window")
    _no_placeholder(bed, "the %s window" % name)
    shown = bed.x.grab()
    bed.press(key)
    bed.wait(lambda: _changed_share(shown, bed.x.grab()) > 0.01, "the %s window closed by %s" % (name, key.upper()))
    bed.step(name + "-closed")


def windows_steps(bed):
    """Every window of the key map opened and closed in turn, the friend list filled from the
    zone's list."""
    bed.wait_server(r"zone#1 -> 21/7 friend list Brenna, Corwin, Edda", "the zone's friend list (21/7)")
    for key, name in WINDOW_KEYS:
        open_and_close(bed, key, name)
    _no_placeholder(bed, "the road")
