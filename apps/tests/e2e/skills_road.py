"""Steps of the road "skills" after the game's entry: the skill window opened by its key, the
Cleave family's icon dragged from its first row onto the main bar's second quick slot (a press,
moves over several frames, the release there), the Mossling targeted, and the slot's key pressed near it: the zone
hears the skill request (9/64) for the dropped skill on the Mossling, answers it (taken, the
skill's blast for the own character, the Mossling felled) and the slot's cool-down sweep darkens
the slot. Then the mending (skill 110, the window's second row) dropped on slot 2 and cast by its
key on the own character: the zone takes it (9/53), the casting bar fills for the cast's 1.5 s,
the zone ends the cast with the healed HP (9/87, 9/91, 9/14), the status gauge's HP bar grows,
and the game sends no cancel (9/68) of its own. Then the production: the skill window's
production tab, Smithing's production window opened by a right click on its icon, its Iron Helm recipe chosen and one helm made (8/53; the
zone uses two Forge Stones and answers 8/59), which then shows in the bag.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the skill window (the
sample scene ChrSkill.nif, client/windows/sample/SampleSkillScenes.cpp, 260 x 470) where the game
opens it, right of the screen's middle, its first row's icon at (13, 63)-(45, 95) inside it; the horizontal main quick-slot
bar at the bottom left (SampleQuickSlotScenes.h: a 30-pixel panel, then slots 38 pixels apart, each
slot's 32-pixel button 3 pixels into its frame and 4 below the bar's top edge, the bar 40 high).
The sample character learned the three Cleave levels (ids 100-102) and the zone's Mossling falls
to a Cleave (tools/sampleserver/skills/ZoneSkillUse.cpp).

Then the skill book's other windows: the skill window opened again, its first row's empower button
opens the empowerment window (ChrSkillPwr.nif, 300 x 400, at the screen's centre) with the Cleave in
its slot; stat 1 raised and confirmed: the zone hears the empowerment (18/17) and takes it (18/20),
after which the window's slot is empty. The production tab opens the production skill choice
(ProductSkillSelect.nif, 280 x 330, at the screen's left edge, vertically centred), since the
sample character holds one base skill of two; a right click on an offered skill fills the free
choice slot, confirm and the box's OK send the choice (18/34), the zone teaches it (18/4) and the
skill window's production list grows by a row.

Last the production skill reset: the bag's reset scroll (cell 17, tools/sampleserver/ZoneInventory.h)
used by a right click in the inventory opens the reset window (ProductSkillReload.nif, 260 x 220,
at the screen's left edge, vertically centred); Smithing lifted from the skill window's production
list and dropped into its slot, confirm and the box's OK send the reset with the scroll's cell as
its mode (18/36 {17, 29100}); the zone takes the scroll (12/1) and forgets the skill (18/39), after
which the window is closed and the production list moves up by a row.
"""
import time

import inventory_road as inventory
import world_road as world
from marova_bed import BedFailure, near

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
# An empowerment's raise goes to the family's first level (Cleave01).
CLEAVE_FIRST = 100
# The skill window's production tab ("ProSk", 170-240 x 24-44 inside it).
PRODUCTION_TAB = (SKILL_LEFT + 205, SKILL_TOP + 34)
# The production base skill choice (the sample scene ProductSkillSelect.nif, 280 x 330) opens at
# the screen's left edge, vertically centred, while fewer than two base skills are held; its
# second button (160-240 x 296-318) closes it.
SELECT_TOP = (SCREEN_H - 1) // 2 - 329 // 2
SELECT_RECT = (0, SELECT_TOP, 280, 330)
SELECT_CLOSE = (200, SELECT_TOP + 307)
# The production window (the sample scene ProductWin.nif, 320 x 420) at the screen's left edge,
# vertically centred: its recipe list's rows 14 pixels high from (8, 62) inside (row 0 the
# Smithing header, row 1 the grade-1 header, row 2 the Iron Helm recipe), the product's slot at
# (247, 80) with the icon 3 pixels inside, the first material slot at (8, 266) with the icon one
# pixel inside, the make button at 8-152 x 372-396.
PROD_TOP = (SCREEN_H - 1) // 2 - 419 // 2
PROD_RECT = (0, PROD_TOP, 320, 420)
RECIPE_ROW = (68, PROD_TOP + 62 + 2 * 14 + 7)
PRODUCT_ICON = (250, PROD_TOP + 83)
MATERIAL_ICON = (9, PROD_TOP + 267)
MAKE_BUTTON = (80, PROD_TOP + 384)
RECIPE = 20200
# Where the made helm goes: the bag's first free cell (cells 1 and 2 are empty on this road); the
# bag's Iron Helm (cell 6) and Forge Stones (cell 20) show the icons to expect.
MADE_CELL, HELM_CELL, STONE_CELL = 1, 6, 20
# The production window's cancel button (164-308 x 372-396) and the skill window's first tab (the
# active skills, 10-76 x 24-44).
PROD_CANCEL = (236, PROD_TOP + 384)
ACTIVE_TAB = (SKILL_LEFT + 43, SKILL_TOP + 34)


def close_production_window(bed):
    """The production window's cancel button closes it: the place shows the world again."""
    before = bed.x.grab()
    bed.click(*PROD_CANCEL)
    bed.x.move(SCREEN_W // 2, 120)
    bed.wait(lambda: world._differs(bed, before, PROD_RECT, least=200), "the production window closed by its cancel button")
    bed.step("production-window-closed")


def show_active_skills(bed):
    """The skill window may open on the tab it was closed on: a click on its first tab shows the
    active skills (the Cleave's row with its empower button, which the next step uses)."""
    bed.click(*ACTIVE_TAB)
    bed.x.move(SCREEN_W // 2, 120)
    bed.settle(0.3)
    bed.step("active-skills-tab")


def _brightness(shot, rect):
    """The mean of the channels over a grid of points inside rect (x, y, w, h)."""
    x0, y0, w, h = rect
    points = [(x0 + 2 + (w - 4) * i // 7, y0 + 2 + (h - 4) * j // 7) for i in range(8) for j in range(8)]
    return sum(sum(shot.pixel(x, y)) / 3.0 for x, y in points) / len(points)


def _window_shift(bed, fraction_x, fraction_y, base_w=SCREEN_W, base_h=SCREEN_H):
    """How far a window the game places with its centre at a fraction of the screen moves from its
    place on the bed's 1024 x 768 screen (fraction x (size - 1), less half its size)."""
    return (int(fraction_x * (bed.screen_w - 1)) - int(fraction_x * (base_w - 1)),
            int(fraction_y * (bed.screen_h - 1)) - int(fraction_y * (base_h - 1)))


def skill_places(bed):
    """The skill window's places on the bed's screen (its centre at 75 % x 50 % of the screen):
    its rectangle and its rows' icons (row 0 the Cleave, row 1 the mending)."""
    dx, dy = _window_shift(bed, 0.75, 0.5)
    return {"rect": (SKILL_RECT[0] + dx, SKILL_RECT[1] + dy, SKILL_RECT[2], SKILL_RECT[3]),
            "rows": [(FIRST_ICON[0] + dx, FIRST_ICON[1] + dy), (SECOND_ICON[0] + dx, SECOND_ICON[1] + dy)]}


def slot_rect(bed, slot):
    """The main bar's slot's button on the bed's screen (the bar along the screen's foot)."""
    return (30 + slot * 38 + 3, bed.screen_h - 40 + 4, 32, 32)


def open_skill_window_by_key(bed):
    """The key K (its default binding) opens the skill window in the screen's middle: the place
    changes from the world to the window's picture."""
    rect = skill_places(bed)["rect"]
    before = bed.x.grab()
    bed.press("k")
    try:
        bed.wait(lambda: world._differs(bed, before, rect, least=200), "the skill window opened by its key")
    except BedFailure:
        # A press the game's frames missed on a loaded machine (a second press after one that was
        # taken would close the window again, so only when nothing changed).
        bed.note("the skill window did not open within the bound after the first press of K; pressed again")
        bed.press("k")
        bed.wait(lambda: world._differs(bed, before, rect, least=200),
                 "the skill window opened by its key after a second press")
    bed.step("skill-window-open")


def drag_skill_to_slot(bed, zone="zone#1", row=0, slot=SLOT):
    """A person's drag carries the skill of the window's row (0: the Cleave): the button pressed on
    its icon, the pointer moved over several frames across the world down to the main bar's slot
    and let go there: the slot's picture changes (the skill's icon). Nothing goes to the zone for
    the drop itself, and the press that began on the skill window walks nowhere (no 8/23 or 8/25)
    while the pointer crosses the world."""
    icon = skill_places(bed)["rows"][row]
    rect = slot_rect(bed, slot)
    before = bed.x.grab()
    walks = world._zone_pattern(zone) + r" <- 8/2[35] "
    walks_before = bed.server_count(walks)
    bed.drag(icon, (rect[0] + 16, rect[1] + 16), moves=10, via=(bed.screen_w // 2, bed.screen_h * 420 // SCREEN_H))
    # The pointer off the bar, so that no tooltip or hover frame covers the slot.
    bed.x.move(bed.screen_w // 2, 300)
    bed.wait(lambda: world._differs(bed, before, rect, least=40), "the dragged skill's icon on slot %d" % slot)
    if bed.server_count(walks) != walks_before:
        raise BedFailure("the drag out of the skill window walked the character (8/23 or 8/25)")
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


def sp_after_skill(bed, zone="zone#1"):
    """The Cleave's SP: the zone tells the SP left after it (9/15: 160 of the character's 200),
    and the status gauge's SP bar, full before, ends at about four fifths of its length."""
    bed.wait_server(world._zone_pattern(zone) + r" -> 9/15 the own SP after the skill: 160$",
                    "the own SP after the skill (9/15)")
    seen = [1.0]

    def sp_share():
        seen[0] = world.status_bar_share(bed.x.grab(), world.STATUS_SP_BAR_RECT, world.STATUS_SP_COLOUR)
        return 0.65 <= seen[0] <= 0.92

    try:
        bed.wait(sp_share, "the SP bar at about 160 of 200 after the skill")
    except BedFailure as failure:
        raise BedFailure(str(failure) + "\nshare of the SP bar's colour last seen: %.2f" % seen[0])
    bed.note("the SP bar after the skill fills %.2f of its length" % seen[0])
    bed.step("sp-after-skill")


# The mending (Mend01, skill 110): the skill window's second row, dropped on the main bar's slot 2
# (its key "3"); it is cast on the own character for 1.5 s (the sample data set's cast time).
MEND = 110
OWN_HANDLE = 0x2001
SECOND_ICON = (SKILL_LEFT + 29, SKILL_TOP + 119)
MEND_SLOT = 2
MEND_SLOT_RECT = (30 + MEND_SLOT * 38 + 3, BAR_TOP + 4, 32, 32)
MEND_SLOT_CENTRE = (MEND_SLOT_RECT[0] + 16, MEND_SLOT_RECT[1] + 16)
MEND_KEY = "3"
# The casting bar (the sample scene CastingBar.nif, 200 x 24) where the game places it: centred
# across the screen, at four fifths of its height.
CAST_BAR_RECT = (SCREEN_W // 2 - 100, int(SCREEN_H * 0.8) - 12, 200, 24)
# The own figure in the middle of the screen (the camera follows it), from below its overhead bars
# to its feet; the mending raises both arms while it is cast, and its light (the sample effect
# "Eff_Mend", an emissive square round the figure, drawn pale cyan, fading in two seconds) shows there
# when the cast ends.
FIGURE_RECT = (SCREEN_W // 2 - 40, 290, 80, 130)
MEND_LIGHT = (221, 255, 255)


def figure_rect(bed):
    """The own figure's place on the bed's screen: the camera keeps its height of view, so the
    figure's place scales with the screen's height about the screen's middle."""
    if (bed.screen_w, bed.screen_h) == (SCREEN_W, SCREEN_H):
        return FIGURE_RECT
    scale = bed.screen_h / SCREEN_H
    w, h = int(FIGURE_RECT[2] * scale), int(FIGURE_RECT[3] * scale)
    top = bed.screen_h // 2 + int((FIGURE_RECT[1] - SCREEN_H // 2) * scale)
    return (bed.screen_w // 2 - w // 2, top, w, h)


def cast_bar_rect(bed):
    """The casting bar on the bed's screen: centred across it, at four fifths of its height."""
    return (bed.screen_w // 2 - 100, int(bed.screen_h * 0.8) - 12, 200, 24)


def _figure_changed(before, shot, rect=FIGURE_RECT):
    """The share of a grid of the figure's points whose colour differs from the picture before."""
    x0, y0, w, h = rect
    points = [(x, y) for y in range(y0 + 1, y0 + h - 1, 2) for x in range(x0 + 1, x0 + w - 1, 2)]
    return sum(1 for p in points if sum(abs(a - b) for a, b in zip(shot.pixel(*p), before.pixel(*p))) > 40) \
        / len(points)


def _mark_points(shot, rect=FIGURE_RECT):
    """The points of a grid over the figure in the selection mark's yellow."""
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2)
               if shot.pixel(x, y)[0] > 200 and shot.pixel(x, y)[1] > 180 and shot.pixel(x, y)[2] < 100)


def _mend_light_points(shot, rect=FIGURE_RECT):
    """The points of a grid over the figure that show the mending's pale cyan light. The light is
    added onto what lies behind it: over the grass it is nearly white-cyan, over the figure's own
    shadow its red is lower; green and blue stay at their top either way."""
    x0, y0, w, h = rect

    def lit(pixel):
        r, g, b = pixel[:3]
        return g >= MEND_LIGHT[1] - 25 and b >= MEND_LIGHT[2] - 25 and r <= g - 15

    return sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2) if lit(shot.pixel(x, y)))


def _lift_and_drop(bed, source, target, away, before, rect, what, place):
    """A click on source lifts its icon and a click on target drops it (the pointer resting on the
    target between them, then moved away), tried up to three times until rect differs from the
    picture before: what shows there."""
    for attempt in range(3):
        bed.click(*source)
        bed.settle(0.3)
        bed.x.move(*target)
        bed.settle(0.1)
        bed.click(*target)
        bed.x.move(*away)
        try:
            bed.wait(lambda: world._differs(bed, before, rect, least=40), what, timeout=10.0)
            return
        except BedFailure:
            bed.note("%s unchanged after lift and drop try %d; tried again" % (place, attempt + 1))
    raise BedFailure("never %s after three lifts and drops" % what)


def drag_mend_to_slot(bed):
    """The skill window's second row (the mending) lifted by a click on its icon and dropped on
    the main bar's slot 2 by a click there: the slot shows the mending's icon."""
    before = bed.x.grab()
    _lift_and_drop(bed, SECOND_ICON, MEND_SLOT_CENTRE, (SCREEN_W // 2, 300), before, MEND_SLOT_RECT,
                   "the mending's icon on slot 2", "slot 2")
    bed.step("mend-on-slot")


def _hp_share(shot):
    """The share of the status gauge's HP bar that shows the HP colour (its middle row)."""
    return world.status_bar_share(shot, world.STATUS_HP_BAR_RECT, world.STATUS_HP_COLOUR)


def mend_by_key(bed, zone="zone#1"):
    """The slot's key casts the mending on the own character: the zone hears the request (9/64 for
    the own handle) and takes it (9/53); the casting bar fills below the figure while the cast runs;
    the zone ends the cast (9/87) with the healed HP (9/91, 9/14), and the status gauge's HP bar
    grows. The game sends no cancel (9/68) of its own, not even after its skill-request time-out of
    six seconds has passed."""
    zone_pattern = world._zone_pattern(zone)
    request = zone_pattern + r" <- 9/64 skill %d on %d$" % (MEND, OWN_HANDLE)
    figure, cast_bar = figure_rect(bed), cast_bar_rect(bed)
    hp_before = _hp_share(bed.x.grab())
    bar_before = bed.x.grab()
    figure_before = bed.x.grab(figure)
    lit_before = _mend_light_points(figure_before, figure)
    bed.press(MEND_KEY)
    try:
        bed.wait(lambda: bed.server_count(request) > 0, "the mending's request from the quick slot")
    except BedFailure:
        bed.note("no mending request within the bound after the first press of the slot's key; pressed again")
        bed.press(MEND_KEY)
        bed.wait(lambda: bed.server_count(request) > 0, "the mending's request after a second press")
    asked = time.monotonic()
    bed.wait_server(zone_pattern + r" -> 9/53 skill accepted$", "the zone's acceptance of the mending")
    bed.wait(lambda: world._differs(bed, bar_before, cast_bar, least=60), "the casting bar while the mending is cast",
             timeout=3.0)
    bed.step("mend-casting-bar")
    # While the cast runs the figure holds both arms up: its picture differs from the one before.
    changed = [0.0]

    def casting_pose():
        changed[0] = _figure_changed(figure_before, bed.x.grab(figure), figure)
        return changed[0] > 0.08

    try:
        bed.wait(casting_pose, "the own figure's casting pose", timeout=1.5, paced=False)
    except BedFailure as failure:
        raise BedFailure(str(failure) + "\nshare of the figure changed since before the cast: %.3f" % changed[0])
    bed.note("the casting pose changed %.2f of the figure's points" % changed[0])
    bed.step("mend-casting-pose")
    # The cast ends with the arms brought down and the mending's light round the figure. The light
    # fades as it plays: it is looked for from the casting pose on, while the zone's end of the
    # cast (9/87) is awaited, and after it for as long as a loaded machine's game may take to read
    # the zone's message and draw it.
    blast = zone_pattern + r" -> 9/87 the mending's blast"
    lit = [0]
    shown = [False]

    def light_shown():
        lit[0] = _mend_light_points(bed.x.grab(figure), figure)
        shown[0] = shown[0] or lit[0] >= lit_before + 20
        return shown[0]

    try:
        bed.wait(lambda: light_shown() or bed.server_count(blast) > 0, "the end of the mending's cast",
                 timeout=12.0, paced=False)
        bed.wait(light_shown, "the mending's light round the own figure", timeout=8.0, paced=False)
    except BedFailure as failure:
        raise BedFailure(str(failure) + "\nlight points before %d, last seen %d" % (lit_before, lit[0]))
    bed.wait_server(blast, "the end of the mending's cast")
    bed.step("mend-light")
    bed.wait_server(zone_pattern + r" -> 9/14 the own HP after the mending: \d+$", "the own HP after the mending")
    seen = [hp_before]

    def healed():
        seen[0] = _hp_share(bed.x.grab())
        return seen[0] > hp_before + 0.2

    try:
        bed.wait(healed, "the HP bar longer after the mending", timeout=5.0)
    except BedFailure as failure:
        raise BedFailure(str(failure) + "\nHP bar share before %.2f, last seen %.2f" % (hp_before, seen[0]))
    bed.note("the HP bar went from %.2f to %.2f of its length" % (hp_before, seen[0]))
    bed.step("mend-healed")
    # Past the game's six-second skill-request time-out: no cancel was sent.
    remaining = 7.0 - (time.monotonic() - asked)
    if remaining > 0:
        bed.settle(remaining)
    cancels = bed.server_count(zone_pattern + r" <- 9/68 ")
    if cancels:
        raise BedFailure("the game sent %d skill cancel(s) (9/68) after the mending" % cancels)
    # Nothing stays behind: the light has faded, and no mark lies about the figure (the player
    # chose no new target). The figure itself may stand turned a little after the cast.
    after = [None]
    marks_before = _mark_points(figure_before, figure)

    def nothing_left():
        after[0] = bed.x.grab(figure)
        return _mend_light_points(after[0], figure) <= lit_before and _mark_points(after[0], figure) <= marks_before + 5

    try:
        bed.wait(nothing_left, "the own figure as before the mending, without its light or a mark", timeout=3.0)
    except BedFailure as failure:
        raise BedFailure(str(failure) + "\nlight points %d (before %d), mark points %d (before %d)"
                         % (_mend_light_points(after[0], figure), lit_before, _mark_points(after[0], figure), marks_before))
    bed.step("mend-over")
    requests = bed.server_count(zone_pattern + r" <- 9/64 skill %d " % MEND)
    if requests != 1:
        raise BedFailure("%d mending requests (9/64), not one" % requests)


def mend_steps(bed, zone="zone#1"):
    """The skill window by its key, the mending onto slot 2, the window closed, the slot's key."""
    open_skill_window_by_key(bed)
    drag_mend_to_slot(bed)
    close_skill_window_by_key(bed)
    mend_by_key(bed, zone)


def skill_steps(bed):
    """After the zone's view: the skill window by its key, the Cleave onto a quick slot, the
    window closed, the Mossling targeted and the slot's key used (the gauge's SP bar shorter after
    it); then an Iron Helm made in the
    production window and seen in the bag (the inventory closed again); then the skill window
    again, a Cleave empowered and a production skill chosen, and the skill window closed."""
    open_skill_window_by_key(bed)
    drag_skill_to_slot(bed)
    close_skill_window_by_key(bed)
    world.target_monster(bed, "zone#1")
    use_skill_by_key(bed, "zone#1")
    # The skill's effect on the caster (9/90) went out with the answer.
    bed.wait_server(world._zone_pattern("zone#1") + r" -> 9/90 the skill's effect on its caster$",
                    "the skill's effect on the caster")
    sp_after_skill(bed, "zone#1")
    mend_steps(bed, "zone#1")
    open_production_window(bed)
    produce_one_helm(bed, "zone#1")
    inventory.close_inventory_by_key(bed)
    close_production_window(bed)
    open_skill_window_by_key(bed)
    show_active_skills(bed)
    open_empowerment(bed)
    empower_first_stat(bed, "zone#1")
    choose_production_skill(bed, "zone#1")
    close_skill_window_by_key(bed)
    reset_production_skill(bed, "zone#1")


# The first row's empower button (the template "ImPowerClick" 50 x 14 at x 122, moved by the row
# box at (10, 60); its y the row box's + 3) and the production tab (170-240, 24-44).
FIRST_EMPOWER = (SKILL_LEFT + 10 + 122 + 25, SKILL_TOP + 63 + 7)
PRODUCTION_TAB = (SKILL_LEFT + 205, SKILL_TOP + 34)
# The production list's third row: its icon (the row box at (10, 140), the icon 3 pixels in). The
# list holds the base skills first (Smithing), then the others (Herbalism): a second base skill
# pushes Herbalism down into the empty third row.
THIRD_ROW_ICON_RECT = (SKILL_LEFT + 13, SKILL_TOP + 143, 32, 32)
# The empowerment window at the screen's centre: its target slot (the slot frame at (10, 28) and
# the slot 3 pixels in), stat 1's plus button (190-210, 80-100), confirm (60-140, 364-388) and the
# close button at the title's right end.
POWER_W, POWER_H = 301, 401
POWER_LEFT, POWER_TOP = (SCREEN_W - POWER_W) // 2, (SCREEN_H - POWER_H) // 2
POWER_RECT = (POWER_LEFT, POWER_TOP, POWER_W - 1, POWER_H - 1)
POWER_SLOT_RECT = (POWER_LEFT + 13, POWER_TOP + 31, 32, 32)
STAT1_PLUS = (POWER_LEFT + 200, POWER_TOP + 90)
POWER_CONFIRM = (POWER_LEFT + 100, POWER_TOP + 376)
POWER_CLOSE = (POWER_LEFT + 300 - 12, POWER_TOP + 10)
# The production skill choice at the left edge: its second choice slot (160-192, 40-72), the second
# offered skill's icon (29101; 14-46, 152-184) and confirm (40-120, 296-318).
CHOICE_W, CHOICE_H = 281, 331
CHOICE_TOP = (SCREEN_H - CHOICE_H) // 2
CHOICE_RECT = (0, CHOICE_TOP, CHOICE_W - 1, CHOICE_H - 1)
CHOICE_SLOT2_RECT = (160, CHOICE_TOP + 40, 32, 32)
OFFERED_SECOND = (30, CHOICE_TOP + 168)
CHOICE_CONFIRM = (80, CHOICE_TOP + 307)
CHOSEN = 29101
# The confirmation box (300 x 140, centred) and its OK button (60, 100, 72 x 24 inside it).
BOX_LEFT, BOX_TOP = (SCREEN_W - 300) // 2, (SCREEN_H - 140) // 2
BOX_AREA = (BOX_LEFT, BOX_TOP, 299, 139)
BOX_OK = (BOX_LEFT + 60 + 36, BOX_TOP + 100 + 12)
AWAY = (SCREEN_W // 2, 120)


def _click_away(bed, x, y, button=1):
    """A click, then the pointer off every window (no tooltip or hover frame in the next picture)."""
    bed.click(x, y, button)
    bed.x.move(*AWAY)
    bed.settle(0.1)


def open_empowerment(bed):
    """The first row's empower button opens the empowerment window with the row's skill (the
    Cleave) in its slot."""
    before = bed.x.grab()
    _click_away(bed, *FIRST_EMPOWER)
    try:
        bed.wait(lambda: world._differs(bed, before, POWER_SLOT_RECT, least=40), "the empowerment window with the Cleave")
    except BedFailure:
        bed.note("the empowerment window did not show after the first click on the empower button; clicked again")
        _click_away(bed, *FIRST_EMPOWER)
        bed.wait(lambda: world._differs(bed, before, POWER_SLOT_RECT, least=40),
                 "the empowerment window with the Cleave after a second click")
    bed.step("empowerment-open")


def empower_first_stat(bed, zone="zone#1"):
    """Stat 1 raised by its plus button and confirmed: the zone hears 18/17 with the id of the
    Cleave family's first level and the raise on stat 1 only, and takes it (18/20); the answer
    empties the window's slot."""
    zone_pattern = world._zone_pattern(zone)
    request = zone_pattern + r" <- 18/17 empowerment of skill %d by [12] 0 0 0$" % CLEAVE_FIRST
    with_skill = bed.x.grab()
    for attempt in range(2):
        _click_away(bed, *STAT1_PLUS)
        bed.settle(0.2)
        _click_away(bed, *POWER_CONFIRM)
        try:
            bed.wait(lambda: bed.server_count(request) > 0, "the empowerment request", timeout=8.0)
            break
        except BedFailure:
            bed.note("no empowerment request after raise and confirm try %d; tried again" % (attempt + 1))
    else:
        raise BedFailure("the zone never heard the empowerment (18/17) of the Cleave")
    bed.wait_server(zone_pattern + r" -> 18/20 empowerment taken$", "the zone's acceptance of the empowerment")
    bed.wait(lambda: world._differs(bed, with_skill, POWER_SLOT_RECT, least=40),
             "the empowerment window's slot emptied by the answer")
    bed.step("empowered")
    if bed.server_count(zone_pattern + r" <- 18/17 ") != 1:
        raise BedFailure("%d empowerment requests, not one" % bed.server_count(zone_pattern + r" <- 18/17 "))
    # The window closed by its close button: the place shows the world again.
    before = bed.x.grab()
    _click_away(bed, *POWER_CLOSE)
    bed.wait(lambda: world._differs(bed, before, POWER_RECT, least=200), "the empowerment window closed")


def choose_production_skill(bed, zone="zone#1"):
    """The production tab opens the choice window; a right click on the second offered skill puts
    it into the free choice slot; confirm asks in a box whose OK sends the choice (18/34), which
    the zone teaches (18/4): the skill window's production list gains a row."""
    zone_pattern = world._zone_pattern(zone)
    before = bed.x.grab()
    _click_away(bed, *PRODUCTION_TAB)
    bed.wait(lambda: world._differs(bed, before, CHOICE_RECT, least=200), "the production skill choice window")
    bed.step("production-choice-open")
    listed = bed.x.grab()
    _click_away(bed, *OFFERED_SECOND, button=3)
    bed.wait(lambda: world._differs(bed, listed, CHOICE_SLOT2_RECT, least=40), "the offered skill in the free choice slot")
    bed.step("production-chosen")
    chosen = bed.x.grab()
    _click_away(bed, *CHOICE_CONFIRM)
    bed.wait(lambda: world._differs(bed, chosen, BOX_AREA, least=200), "the confirmation box")
    bed.step("production-confirm-box")
    _click_away(bed, *BOX_OK)
    bed.wait_server(zone_pattern + r" <- 18/34 production skill choice %d$" % CHOSEN, "the production skill choice")
    bed.wait_server(zone_pattern + r" -> 18/4 production skill learned$", "the zone teaching the chosen skill")
    bed.wait(lambda: world._differs(bed, chosen, THIRD_ROW_ICON_RECT, least=40),
             "the production list grown by the chosen skill (its third row filled)")
    bed.step("production-learned")
    if bed.server_count(zone_pattern + r" <- 18/34 ") != 1:
        raise BedFailure("%d production skill choices, not one" % bed.server_count(zone_pattern + r" <- 18/34 "))



def _icon(shot, corner, inside=2):
    return shot.pixel(corner[0] + inside, corner[1] + inside)


def open_production_window(bed):
    """K opens the skill window again; its production tab lists the held base skill (Smithing)
    and, with one base skill held, opens the base skill choice, which its second button closes; a
    right click on Smithing's icon opens the production window for it, the Iron Helm recipe
    selected: its product and its material (the Forge Stone) show in their slots."""
    before = bed.x.grab()
    bed.press("k")
    bed.wait(lambda: world._differs(bed, before, SKILL_RECT, least=200), "the skill window opened again by its key")
    before = bed.x.grab()
    bed.click(*PRODUCTION_TAB)
    bed.wait(lambda: world._differs(bed, before, SELECT_RECT, least=200), "the base skill choice opened by the production tab")
    opened = bed.x.grab()
    bed.step("production-tab", opened)
    bed.click(*SELECT_CLOSE)
    # Closed: the box's area shows the world again, most of it changed from the open box (the
    # world behind it may have moved meanwhile: a figure walking there is no open box).
    bed.wait(lambda: world._differs(bed, opened, SELECT_RECT, least=200), "the base skill choice closed by its button")
    bed.x.move(SCREEN_W // 2, 300)
    bed.settle(0.2)
    empty = bed.x.grab()
    bed.click(*FIRST_ICON, button=3)
    bed.x.move(SCREEN_W // 2, 300)
    bed.wait(lambda: world._differs(bed, empty, PROD_RECT, least=400), "the production window opened by a right click on Smithing")
    bed.wait(lambda: not near(bed.x.grab().pixel(*PRODUCT_ICON), empty.pixel(*PRODUCT_ICON), 12)
             and not near(bed.x.grab().pixel(*MATERIAL_ICON), empty.pixel(*MATERIAL_ICON), 12),
             "the recipe's product and material in their slots")
    bed.step("production-window-open")


def produce_one_helm(bed, zone="zone#1"):
    """A click on the recipe's row chooses it, a click on the make button starts one item: the zone
    hears 8/53 with the recipe's id, uses two of the three Forge Stones, puts an Iron Helm into bag
    cell 1 (12/1 each) and answers the success (8/59). With the skill window closed and the
    inventory opened by its key, cell 1 shows the helm's icon and the stones' cell still holds
    the one stone left."""
    zone_pattern = world._zone_pattern(zone)
    bed.click(*RECIPE_ROW)
    bed.settle(0.2)
    bed.click(*MAKE_BUTTON)
    bed.wait_server(zone_pattern + r" <- 8/53 production of recipe %d: item 2004 into bag cell 1$" % RECIPE,
                    "the production request for the Iron Helm")
    bed.server_order([zone_pattern + r" -> 12/1 cell 0x2414 holds item 2014$", zone_pattern + r" -> 12/1 cell 0x2401 holds item 2004$",
                      zone_pattern + r" -> 8/59 production done$"], "the changed cells before the success answer")
    bed.x.move(SCREEN_W // 2, 300)
    bed.settle(0.3)
    bed.step("production-done")
    bed.press("k")
    before = bed.x.grab()
    bed.press("i")
    bed.wait(lambda: world._differs(bed, before, (inventory.INV_LEFT, inventory.INV_TOP, 230, 440), least=200),
             "the inventory opened by its key")

    def helm_made():
        shot = bed.x.grab()
        made = _icon(shot, inventory.cell_corner(MADE_CELL))
        return (not near(made, inventory.EMPTY_SLOT)
                and near(made, _icon(shot, inventory.cell_corner(HELM_CELL)), 12)
                and not near(_icon(shot, inventory.cell_corner(STONE_CELL)), inventory.EMPTY_SLOT))

    bed.wait(helm_made, "the made Iron Helm's icon in bag cell %d" % MADE_CELL)
    bed.step("production-helm-in-bag")
    requests = bed.server_count(zone_pattern + r" <- 8/53 ")
    if requests != 1:
        raise BedFailure("%d production requests (8/53), not one" % requests)


# The production skill reset: the scroll's bag cell, the reset window at the left edge (its slot
# 114-146 x 32-64 and confirm 30-110 x 186-208 inside it).
RESET_SCROLL_CELL = 17
RESET_W, RESET_H = 261, 221
RESET_TOP = (SCREEN_H - RESET_H) // 2
RESET_RECT = (0, RESET_TOP, RESET_W - 1, RESET_H - 1)
RESET_SLOT_RECT = (114, RESET_TOP + 32, 32, 32)
RESET_SLOT = (130, RESET_TOP + 48)
RESET_CONFIRM = (70, RESET_TOP + 197)
RESET_TITLE_RECT = (0, RESET_TOP, RESET_W - 1, 24)
# The forgotten skill's box: one button, its OK in the middle (114-186 x 100-124 inside the box).
BOX_SINGLE_OK = (BOX_LEFT + 150, BOX_TOP + 112)
FORGOTTEN = 29100


def reset_production_skill(bed, zone="zone#1"):
    """The reset scroll used from the bag opens the reset window; Smithing (the production list's
    first row) lifted and dropped into its slot, confirm and the box's OK send 18/36 with the
    scroll's cell and the skill; the zone takes the scroll (12/1) and answers that the skill is
    forgotten (18/39): the window closes, the list moves up by a row and a box tells of the forgotten
    skill, which its OK closes."""
    zone_pattern = world._zone_pattern(zone)
    inventory.open_inventory_unless_shown(bed)
    bed.x.move(*AWAY)
    scroll = inventory.cell_corner(RESET_SCROLL_CELL)
    bed.wait(lambda: not near(bed.x.grab().pixel(scroll[0] + 2, scroll[1] + 2), inventory.EMPTY_SLOT, 12),
             "the reset scroll in bag cell %d" % RESET_SCROLL_CELL)
    before = bed.x.grab()
    _click_away(bed, *inventory.cell_centre(RESET_SCROLL_CELL), button=3)
    bed.wait(lambda: world._differs(bed, before, RESET_RECT, least=200), "the reset window opened by the scroll")
    opened = bed.x.grab()
    if bed.server_count(zone_pattern + r" <- 12/21 ") != 0:
        raise BedFailure("the reset scroll's use went to the zone as an item use (12/21)")
    bed.step("production-reset-open")
    inventory.close_inventory_by_key(bed)

    # The skill window on its production tab (two base skills held: no choice window now).
    open_skill_window_by_key(bed)
    _click_away(bed, *PRODUCTION_TAB)
    bed.settle(0.3)
    listed = bed.x.grab()
    _lift_and_drop(bed, FIRST_ICON, RESET_SLOT, AWAY, listed, RESET_SLOT_RECT, "Smithing in the reset slot",
                   "the reset slot")
    bed.step("production-reset-chosen")
    chosen = bed.x.grab()
    _click_away(bed, *RESET_CONFIRM)
    bed.wait(lambda: world._differs(bed, chosen, BOX_AREA, least=200), "the reset's confirmation box")
    bed.step("production-reset-box")
    _click_away(bed, *BOX_OK)
    bed.wait_server(zone_pattern + r" <- 18/36 production skill reset of %d in mode %d$" % (FORGOTTEN, RESET_SCROLL_CELL),
                    "the production skill reset naming the scroll's cell")
    bed.server_order([zone_pattern + r" -> 12/1 cell 0x%04x emptied" % (9 << 10 | RESET_SCROLL_CELL),
                      zone_pattern + r" -> 18/39 production skill forgotten$"],
                     "the scroll taken before the skill is forgotten")
    # Smithing, Tailoring and Herbalism before; Tailoring and Herbalism after: the third row empties.
    bed.wait(lambda: world._differs(bed, listed, THIRD_ROW_ICON_RECT, least=40),
             "the production list without Smithing (its third row emptied)")
    bed.wait(lambda: world._differs(bed, opened, RESET_TITLE_RECT, least=200), "the reset window closed")
    bed.step("production-reset-done")
    # The box that tells of the forgotten skill, closed by its OK.
    told = bed.x.grab()
    _click_away(bed, *BOX_SINGLE_OK)
    bed.wait(lambda: world._differs(bed, told, BOX_AREA, least=200), "the forgotten skill's box closed by its OK")
    if bed.server_count(zone_pattern + r" <- 18/36 ") != 1:
        raise BedFailure("%d production skill resets, not one" % bed.server_count(zone_pattern + r" <- 18/36 "))
    close_skill_window_by_key(bed)
