"""Steps of the road "skills" after the game's entry: the skill window opened by its key, the
Cleave family's icon lifted from its first row by a click and dropped on the main bar's second
quick slot by a click there, the Mossling targeted, and the slot's key pressed near it: the zone
hears the skill request (9/64) for the dropped skill on the Mossling, answers it (taken, the
skill's blast for the own character, the Mossling felled) and the slot's cool-down sweep darkens
the slot.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the skill window (the
sample scene ChrSkill.nif, client/windows/sample/SampleSkillScenes.cpp, 260 x 470) where the game
opens it, right of the screen's middle, its first row's icon at (13, 63)-(45, 95) inside it; the horizontal main quick-slot
bar at the bottom left (SampleQuickSlotScenes.h: a 30-pixel panel, then slots 38 pixels apart, each
slot's 32-pixel button 3 pixels into its frame and 4 below the bar's top edge, the bar 40 high).
The sample character learned the three Cleave levels (ids 100-102) and the zone's Mossling falls
to a Cleave (tools/sampleserver/skills/ZoneSkillUse.cpp).
"""
import time

import world_road as world
from marova_bed import BedFailure

SCREEN_W, SCREEN_H = 1024, 768
# The skill window where the game opens it on the bed's screen (right of the middle, below the
# mini map).
SKILL_W, SKILL_H = 261, 471
SKILL_LEFT, SKILL_TOP = 638, 148
SKILL_RECT = (SKILL_LEFT, SKILL_TOP, SKILL_W - 1, SKILL_H - 1)
FIRST_ICON = (SKILL_LEFT + 29, SKILL_TOP + 79)
# The main bar's slot 1 (its key "2"): the button's rectangle and centre.
BAR_TOP = SCREEN_H - 40
SLOT = 1
SLOT_RECT = (30 + SLOT * 38 + 3, BAR_TOP + 4, 32, 32)
SLOT_CENTRE = (SLOT_RECT[0] + 16, SLOT_RECT[1] + 16)
SLOT_KEY = "2"
# The family's highest learned level is the row's skill (Cleave03).
CLEAVE = 102


def _brightness(shot, rect):
    """The mean of the channels over a grid of points inside rect (x, y, w, h)."""
    x0, y0, w, h = rect
    points = [(x0 + 2 + (w - 4) * i // 7, y0 + 2 + (h - 4) * j // 7) for i in range(8) for j in range(8)]
    return sum(sum(shot.pixel(x, y)) / 3.0 for x, y in points) / len(points)


def open_skill_window_by_key(bed):
    """The key K (its default binding) opens the skill window in the screen's middle: the place
    changes from the world to the window's picture."""
    before = bed.x.grab()
    bed.press("k")
    try:
        bed.wait(lambda: world._differs(bed, before, SKILL_RECT, least=200), "the skill window opened by its key")
    except BedFailure:
        # A press the game's frames missed on a loaded machine (a second press after one that was
        # taken would close the window again, so only when nothing changed).
        bed.note("the skill window did not open within the bound after the first press of K; pressed again")
        bed.press("k")
        bed.wait(lambda: world._differs(bed, before, SKILL_RECT, least=200),
                 "the skill window opened by its key after a second press")
    bed.step("skill-window-open")


def drag_skill_to_slot(bed):
    """A click on the first row's icon lifts the Cleave onto the cursor; a click on the main bar's
    slot 1 drops it there: the slot's picture changes (the skill's icon). Nothing goes to the zone
    for the drop itself."""
    before = bed.x.grab()
    for attempt in range(3):
        bed.click(*FIRST_ICON)
        # The lift is the game's answer to the click's release over the icon.
        bed.settle(0.3)
        bed.x.move(*SLOT_CENTRE)
        bed.settle(0.1)
        bed.click(*SLOT_CENTRE)
        # The pointer off the bar, so that no tooltip or hover frame covers the slot.
        bed.x.move(SCREEN_W // 2, 300)
        try:
            bed.wait(lambda: world._differs(bed, before, SLOT_RECT, least=40), "the skill's icon on slot 1",
                     timeout=10.0)
            break
        except BedFailure:
            bed.note("slot 1 unchanged after lift and drop try %d; tried again" % (attempt + 1))
    else:
        raise BedFailure("the Cleave's icon never showed on quick slot 1 after three lifts and drops")
    bed.step("skill-on-slot")


def close_skill_window_by_key(bed):
    """K again closes the skill window, so that the world around the Mossling shows whole."""
    bed.press("k")
    bed.settle(0.3)
    bed.step("skill-window-closed")


def use_skill_by_key(bed, zone="zone#1"):
    """With the Mossling targeted, the slot's key sends the skill request (9/64) for the Cleave on
    the Mossling (the game walks into reach first when it stands further off); the zone takes it
    (9/53), sends the blast (9/87) and fells the Mossling (9/91 with the skill). The slot's
    cool-down sweep darkens it while the cool-down runs."""
    zone_pattern = world._zone_pattern(zone)
    request = zone_pattern + r" <- 9/64 skill %d on %d$" % (CLEAVE, world.MONSTER_HANDLES[0])
    lit = _brightness(bed.x.grab(), SLOT_RECT)
    bed.press(SLOT_KEY)
    try:
        bed.wait(lambda: bed.server_count(request) > 0, "the skill request of the quick slot")
    except BedFailure:
        bed.note("no skill request within the bound after the first press of the slot's key; pressed again")
        bed.press(SLOT_KEY)
        bed.wait(lambda: bed.server_count(request) > 0, "the skill request of the quick slot after a second press")
    bed.wait_server(zone_pattern + r" -> 9/53 skill accepted$", "the zone's acceptance of the skill")
    bed.wait_server(zone_pattern + r" -> 9/87 ", "the skill's blast")
    bed.wait_server(zone_pattern + r" -> 9/91 the Mossling falls$", "the Mossling felled by the skill")
    seen = [lit]

    def swept():
        seen[0] = _brightness(bed.x.grab(), SLOT_RECT)
        return seen[0] < lit * 0.8

    try:
        bed.wait(swept, "the cool-down sweep darkening slot 1", timeout=6.0)
    except BedFailure as failure:
        raise BedFailure(str(failure) + "\nslot brightness before %.1f, last seen %.1f" % (lit, seen[0]))
    bed.step("skill-cool-down")
    requests = bed.server_count(zone_pattern + r" <- 9/64 ")
    if requests != 1:
        raise BedFailure("%d skill requests (9/64), not one" % requests)


def road_skills(bed, entered_the_game):
    if not entered_the_game(bed):
        return
    world.map_load_pumped(bed)
    world.view_in_game(bed, bed.quiet)
    open_skill_window_by_key(bed)
    drag_skill_to_slot(bed)
    close_skill_window_by_key(bed)
    world.target_monster(bed, "zone#1")
    use_skill_by_key(bed, "zone#1")
