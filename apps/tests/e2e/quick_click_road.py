"""Steps that prove a person's quick click picks what it points at on a screen of any size: the
button goes down and up back to back (bed.click: a quick mouse click, a touchpad tap), both
reaching the program inside one frame. A figure of the character selection is selected by one
(its glow shows, and no start request goes out: the click was seen once, not twice), a class card
of the creation is chosen by one (the panel's OK button shows; the creation's page is then checked
by its pixels as on the bed's own screen), and a Mossling in the world is
targeted by one right click (the zone hears 9/1 and the target window shows the monster's
portrait). On the bed's own 1024 x 768 screen the selection road and the road into the game take
the same steps with the same click.

Screen places follow the sample data set on the bed's 1024 x 768 screen (world_road.py,
select_road.py) and move with the screen's size as the game places them: the 3-D scenes of the
selection and the creation fill the screen (their places scale with it); the world list stands
at 51 % x 60 % of the screen (its centre), the selection's menu bar at the screen's bottom (64
pixels left of the edge on a 1024-wide screen, at its left edge otherwise), the creation panel at
the bottom (x 50 on a 1024-wide screen, against the right edge otherwise), the target window's
centre at 53 % of the width.
"""
import select_road as select
import world_road as world
from marova_bed import BedFailure

BASE_W, BASE_H = 1024, 768


def _scaled(bed, point_or_rect):
    """A place of a 3-D scene that fills the screen, from its place on the 1024 x 768 screen."""
    return select.scaled(bed, point_or_rect)


def _fraction_shift(size, base, fraction):
    """How far a window placed with its centre at a fraction of the screen moves from its place
    on the 1024 x 768 screen (the game places it at fraction x (size - 1), less half its size)."""
    return int(fraction * (size - 1)) - int(fraction * (base - 1))


def _moved(place, dx, dy):
    return select.moved(place, dx, dy)


def _world_list_shift(bed):
    return _fraction_shift(bed.screen_w, BASE_W, 0.51), _fraction_shift(bed.screen_h, BASE_H, 0.6)


def choose_world(bed):
    """The world list at its place on this screen: a click on its first row and one on its select
    button choose the first world (3/11), and the selection follows the world manager's avatar
    list."""
    dx, dy = _world_list_shift(bed)
    bed.wait_region(_moved(world.WORLD_FRAME_RECT, dx, dy), world.WORLD_FRAME_COLOUR, "the world list window")
    bed.click(*_moved(world.WORLD_ROW0, dx, dy))
    bed.click(*_moved(world.WORLD_SELECT, dx, dy))
    bed.wait_server(r"login#2 <- 3/11 world choice 1$", "the world choice")
    world.world_manager_login(bed)
    bed.wait(lambda: bed.region_share(_moved(world.WORLD_FRAME_RECT, dx, dy), world.WORLD_FRAME_COLOUR) < 0.2,
             "the world list to close")


def _avatar_standing(bed):
    return (bed.region_share(_scaled(bed, select.SELECTION_BACKDROP_RECT), world.SELECT_BACKDROP_COLOUR) > 0.8
            and bed.region_share(_scaled(bed, world.AVATAR0_RECT), world.SELECT_BACKDROP_COLOUR) < 0.1)


def select_figure(bed):
    """One quick click on the first figure of the selection selects it: the glow rises at its feet,
    and the world manager hears no start request (a click seen twice starts the selected figure)."""
    bed.wait(lambda: _avatar_standing(bed), "the first avatar standing on its place")
    if bed.region_share(_scaled(bed, world.GLOW0_RECT), world.GLOW_COLOUR) >= 0.3:
        raise BedFailure("the glow under the first avatar shows before it was clicked")
    bed.click(*_scaled(bed, world.AVATAR0))
    bed.wait_region(_scaled(bed, world.GLOW0_RECT), world.GLOW_COLOUR,
                    "the glow under the avatar selected by a quick click", min_fraction=0.3)
    # Frames enough for a second press to have started the figure.
    bed.settle(0.5, frames=6)
    if bed.server_count(r"<- 4/1 start slot") != 0:
        raise BedFailure("one quick click on the figure sent a start request (4/1): it was seen twice")
    bed.step("figure-selected-by-quick-click")


def _menu_bar_x(bed):
    return select.MENU_X if bed.screen_w == BASE_W else 0


def choose_class_card(bed):
    """The menu bar's create button opens the creation; one quick click on the Cleric card chooses
    it (the panel's OK button shows), and the creation's page is checked as on the bed's own
    screen at the places the creation windows take on this one (select_road.py's
    choose_cleric_and_customise: the cards' names, the chosen class's page, the face picture
    upright, the arrows clear of the captions, the name box); the panel's Cancel returns to the
    selection."""
    bar_dx, bar_dy = _menu_bar_x(bed) - select.MENU_X, bed.screen_h - BASE_H
    bed.click(*_moved(select.CREATE_BUTTON, bar_dx, bar_dy))
    select.choose_cleric_and_customise(bed)
    bed.step("card-chosen-by-quick-click")
    bed.click(*select.creation_places(bed)["cancel"])
    bed.wait(lambda: _avatar_standing(bed), "the first avatar standing on its place again")


def start_first_character(bed):
    """The first figure selected again and started by quick clicks (one start request), into the
    game: the loading picture with its progress strip (world_road.py's loading_strip_drawn), the
    zone login and the game's entry request."""
    if bed.region_share(_scaled(bed, world.GLOW0_RECT), world.GLOW_COLOUR) < 0.3:
        bed.click(*_scaled(bed, world.AVATAR0))
        bed.wait_region(_scaled(bed, world.GLOW0_RECT), world.GLOW_COLOUR, "the glow under the selected avatar",
                        min_fraction=0.3)
    bed.click(*_scaled(bed, world.AVATAR0))
    bed.wait_server(r"world#1 <- 4/1 start slot 0", "the start request")
    world.loading_strip_drawn(bed)
    world.zone_login(bed)
    bed.wait_server(r"zone#1 <- 6/3 entry request", "the game's entry request")
    bed.wait_server(r"zone#1 -> 2/14 time", "the time of day")


def _target_face_shift(bed):
    return _fraction_shift(bed.screen_w, BASE_W, 0.53), 0


def target_monster(bed, zone="zone#1"):
    """One quick right click on a Mossling drawn in the world targets it: the zone hears 9/1 with
    its handle, and the target window shows the Mossling's portrait at its place on this screen.
    Up to three of its figures are tried (a figure's middle pixel may be its edge); each click is
    one quick click."""
    bed.wait_server(zone + r" -> 7/9 view: two monsters and an NPC", "the monsters' spawn")
    # The view's moves (the run, the leave) are over before a figure is aimed at.
    bed.wait_server(zone + r" -> 7/14 view: a monster leaves", "the monster's leave")
    bed.settle(1.0, frames=4)
    targets = "|".join(str(h) for h in world.MONSTER_HANDLES)
    pattern = zone + r" <- 9/1 target (%s)$" % targets
    # The world shows behind the windows over the whole screen; a far Mossling stands near its top.
    rect = (0, 40, bed.screen_w, bed.screen_h - 40)
    figures = []
    bed.wait(lambda: figures.extend(world._figures(bed.x.grab(), world.MOSSLING_COLOUR, rect=rect,
                                                   match=world._near_lit)) or bool(figures),
             "a Mossling drawn in the world")
    for _, (x, y) in figures[:3]:
        bed.click(x, y, button=3)
        try:
            bed.wait(lambda: bed.server_count(pattern) > 0, "the target request of the Mossling", timeout=5.0)
            break
        except BedFailure:
            bed.note("no target request after a quick right click at (%d, %d); the next figure tried" % (x, y))
    else:
        raise BedFailure("no Mossling targeted by a quick right click on its figure (figures at %s)"
                         % [f[1] for f in figures[:3]])
    dx, dy = _target_face_shift(bed)
    bed.wait_region(_moved(world.TARGET_FACE_MIDDLE_RECT, dx, dy), world.MOSSLING_PORTRAIT_COLOUR,
                    "the target window with the Mossling's portrait")
    bed.step("monster-targeted-by-quick-click")


def quick_click_steps(bed):
    """From the world list: the world chosen, a figure selected, a class card chosen, the start,
    and a monster targeted, each by quick clicks."""
    choose_world(bed)
    select_figure(bed)
    choose_class_card(bed)
    start_first_character(bed)
    target_monster(bed)
