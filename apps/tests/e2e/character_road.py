"""Steps of the road "character" after the game's entry: the character status window opened by its
key (C), a free stat point spent on strength by a click on its raise button (the zone hears 4/92
with the strength index 0 and answers 4/95; the strength value then shows its invested point),
and the title list opened by the status window's title button, the sample title chosen by a click
on its row and on OK (the zone hears 24/1 with title 1, level 0 and no monster, and answers 24/2:
the title is worn and shows in the status window), and the status window's details button opening
the stat bonus box in the screen's middle: its white heading, the further stats' rows and, under
them, which stat each row colour comes from, in the colours of those stats.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the status window
(client/windows/sample/SampleCharacterScenes.cpp, 280 x 470) placed at the fractions (0, 0.5) of
the screen, so at the left edge with its top at 148; the title list (260 x 300) in the screen's
middle; both drawn with the sample interface skin (a light gold rim on the left, a dark gold one on
the right, yellow titles). The sample zone gives the character 3 free stat points after the entry
and the titles of row 1 ("Novice", "Wanderer") in the title list of the zone login
(tools/sampleserver/character/ZoneCharacter.cpp, SampleRecords.cpp).
"""
from marova_bed import BedFailure, near

# The status window's top left corner where the game opens it.
INFO_LEFT, INFO_TOP = 0, 148
INFO_LEFT_RIM = ((INFO_LEFT + 2, INFO_TOP + 300), (214, 186, 112))
INFO_RIGHT_RIM = ((INFO_LEFT + 277, INFO_TOP + 300), (120, 96, 48))
INFO_TITLE_RECT = (INFO_LEFT + 10, INFO_TOP + 4, 240, 16)
# Inside the status window: the strength value and its raise button, the title value and the
# title button.
STR_VALUE_RECT = (INFO_LEFT + 96, INFO_TOP + 148, 94, 16)
STR_RAISE = (INFO_LEFT + 208, INFO_TOP + 156)
TITLE_VALUE_RECT = (INFO_LEFT + 96, INFO_TOP + 32, 100, 16)
TITLE_BUTTON = (INFO_LEFT + 235, INFO_TOP + 40)
# The title list in the screen's middle: its title, its rows (18 pixels apart; the first is the
# "no title" entry the character's list begins with, in magenta; the second the sample title
# "Novice" in white) and its OK button.
TITLES_LEFT, TITLES_TOP = 382, 234
TITLES_TITLE_RECT = (TITLES_LEFT + 10, TITLES_TOP + 4, 226, 16)
TITLES_NOVICE_ROW = (TITLES_LEFT + 110, TITLES_TOP + 57)
TITLES_NOVICE_ROW_RECT = (TITLES_LEFT + 12, TITLES_TOP + 49, 216, 16)
TITLES_OK = (TITLES_LEFT + 130, TITLES_TOP + 281)
# The status window's details button; the stat bonus box opens around the screen's middle.
DETAILS_BUTTON = (INFO_LEFT + 225, INFO_TOP + 450)
DETAILS_RECT = (330, 150, 364, 468)
# The stat colours of the box's rows and of its lines naming the stats (strength, dexterity,
# constitution, intelligence, mental power).
STAT_COLOURS = ((251, 225, 49), (154, 251, 49), (49, 251, 192), (101, 163, 255), (191, 135, 225))
# A place of the world clear of every window, where the pointer raises no tooltip.
AWAY = (700, 300)


def _yellow_letters(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if shot.pixel(x, y)[0] > 200 and shot.pixel(x, y)[1] > 180 and shot.pixel(x, y)[2] < 100)


def _white_letters(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if min(shot.pixel(x, y)) > 200)


def _text_columns(shot, rect):
    """The columns of rect holding a light grey letter pixel (a text's width, however thin its
    letters are drawn)."""
    x0, y0, w, h = rect

    def letter(p):
        return min(p) > 110 and max(p) - min(p) < 40

    return sum(1 for x in range(x0, x0 + w) if any(letter(shot.pixel(x, y)) for y in range(y0, y0 + h)))


def _text_pixels(shot, rect):
    """The light grey letter pixels of rect, as a set of places (what a text looks like)."""
    x0, y0, w, h = rect

    def letter(p):
        return min(p) > 110 and max(p) - min(p) < 40

    return {(x, y) for x in range(x0, x0 + w) for y in range(y0, y0 + h) if letter(shot.pixel(x, y))}


def _info_shown(shot):
    return (all(near(shot.pixel(*xy), rgb) for xy, rgb in (INFO_LEFT_RIM, INFO_RIGHT_RIM))
            and _yellow_letters(shot, INFO_TITLE_RECT) >= 20)


def _titles_shown(shot):
    return _yellow_letters(shot, TITLES_TITLE_RECT) >= 20 and _white_letters(shot, TITLES_NOVICE_ROW_RECT) >= 10


def open_status_by_key(bed, zone="zone#1"):
    """The key C (its default binding) opens the character status window at the screen's left edge:
    its rims and yellow title, the strength value drawn. Before, the place shows the world. The
    zone gave the character its free points after the entry."""
    bed.wait_server(zone + r" -> 4/91 free stat points 3$", "the zone's free stat points after the entry")
    if _info_shown(bed.x.grab()):
        raise BedFailure("the status window shows before its key was pressed")
    bed.press("c")
    try:
        bed.wait(lambda: _info_shown(bed.x.grab()), "the status window opened by its key")
    except BedFailure:
        bed.note("the status window did not open within the bound after the first press of C; pressed again")
        bed.press("c")
        bed.wait(lambda: _info_shown(bed.x.grab()), "the status window opened by its key after a second press")
    bed.wait(lambda: _white_letters(bed.x.grab(), STR_VALUE_RECT) > 0, "the strength value drawn")
    bed.step("status-open")


def raise_strength(bed, zone="zone#1"):
    """A click on strength's raise button sends one 4/92 with the stat index 0; the zone answers
    4/95 and the strength value shows its invested point ("0" becomes "0 (+1)": the text is
    wider)."""
    # The pointer off the window, so that no label's tooltip covers the value.
    bed.x.move(*AWAY)
    bed.settle(0.3)
    before = _text_columns(bed.x.grab(), STR_VALUE_RECT)
    pattern = zone + r" <- 4/92 raise strength$"
    for attempt in range(3):
        bed.click(*STR_RAISE)
        try:
            bed.wait(lambda: bed.server_count(pattern) > 0, "the stat request of strength", timeout=10.0)
            break
        except BedFailure:
            bed.note("no stat request after click %d on the raise button; clicked again" % (attempt + 1))
    bed.wait_server(pattern, "the stat request 4/92 {0} at the zone")
    bed.wait_server(zone + r" -> 4/95 strength raised, free points left 2$", "the zone's answer 4/95")
    bed.x.move(*AWAY)
    bed.wait(lambda: _text_columns(bed.x.grab(), STR_VALUE_RECT) >= before + 6,
             "the strength value with its invested point")
    raises = bed.server_count(zone + r" <- 4/92 ")
    if raises != 1:
        raise BedFailure("%d stat requests (4/92), not one" % raises)
    bed.step("strength-raised")


def choose_title(bed, zone="zone#1"):
    """The title button opens the title list: the "no title" entry in magenta, then the character's
    two titles in white (grade 2); a click on "Novice" and one on OK send 24/1 {1, 0, 0, 0}; the
    zone answers 24/2 (worn), the list closes and the status window's title line, which showed the
    first row's "no title" text the character wore, shows the chosen title instead."""
    bed.x.move(*AWAY)
    bed.settle(0.3)
    before = _text_pixels(bed.x.grab(), TITLE_VALUE_RECT)
    if len(before) < 20:
        raise BedFailure("the status window's title line is empty before a title is chosen")
    bed.click(*TITLE_BUTTON)
    bed.wait(lambda: _titles_shown(bed.x.grab()), "the title list with the sample title in white")
    bed.step("titles-open")
    pattern = zone + r" <- 24/1 title choice 1 level 0 monster 0$"
    for attempt in range(3):
        bed.click(*TITLES_NOVICE_ROW)
        bed.settle(0.2)
        bed.click(*TITLES_OK)
        try:
            bed.wait(lambda: bed.server_count(pattern) > 0, "the title choice", timeout=10.0)
            break
        except BedFailure:
            bed.note("no title choice after row and OK try %d; tried again" % (attempt + 1))
    bed.wait_server(pattern, "the title choice 24/1 at the zone")
    bed.wait_server(zone + r" -> 24/2 title 1 worn$", "the zone's answer 24/2")
    bed.x.move(*AWAY)
    bed.wait(lambda: not _titles_shown(bed.x.grab()), "the title list closed after the choice")
    bed.wait(lambda: len(_text_pixels(bed.x.grab(), TITLE_VALUE_RECT) ^ before) >= 40,
             "the worn title in the status window")
    bed.step("title-chosen")


def close_status_by_key(bed):
    """C again closes the status window: its rims and title are gone."""
    bed.x.move(*AWAY)
    bed.press("c")
    bed.wait(lambda: not _info_shown(bed.x.grab()), "the status window closed by its key")
    bed.step("status-closed")


def _colour_counts(shot, rect):
    x0, y0, w, h = rect
    counts = [0] * len(STAT_COLOURS)
    # Every second row and column: a quarter of the pixels holds enough of each letter.
    for y in range(y0, y0 + h, 2):
        for x in range(x0, x0 + w, 2):
            p = shot.pixel(x, y)
            for i, rgb in enumerate(STAT_COLOURS):
                if near(p, rgb, 24):
                    counts[i] += 1
    return counts


def show_stat_details(bed):
    """The details button opens the stat bonus box in the screen's middle: letters in each of the
    five stat colours appear there (the rows of the further stats and the lines naming the stats
    they come from); a second click closes it and the colours leave."""
    bed.x.move(*AWAY)
    bed.settle(0.3)
    before = _colour_counts(bed.x.grab(DETAILS_RECT), DETAILS_RECT)

    def shown():
        after = _colour_counts(bed.x.grab(DETAILS_RECT), DETAILS_RECT)
        return all(a >= b + 8 for a, b in zip(after, before))

    bed.click(*DETAILS_BUTTON)
    bed.x.move(*AWAY)
    bed.wait(shown, "the stat bonus box with letters in the five stat colours")
    bed.step("stat-details")
    bed.click(*DETAILS_BUTTON)
    bed.x.move(*AWAY)
    bed.wait(lambda: not shown(), "the stat bonus box closed by the second click")
    bed.step("stat-details-closed")
