"""Steps of the character selection windows: a visit to character creation and back (the menu
bar's create button, the creation panel's Cancel), deleting a character
through the menu bar's delete button and the name box (the name typed, the delete button of the
box), then starting another.

Screen places follow the sample data set (SampleCharSelectFiles.h, SampleFrontEndFiles.h) on the
bed's 1024 x 768 screen: the menu bar (1152 x 128) stands 64 pixels left of the screen's edge at
its bottom, the name box (300 x 140) has its centre at 55 % and 60 % of the screen.
"""
import login_road as login
import world_road as world

MENU_X = -64
MENU_Y = 768 - 128
# The delete button of the menu bar (230, 44, 120 x 40 inside the bar).
DELETE_BUTTON = (MENU_X + 230 + 60, MENU_Y + 44 + 20)
# The create button of the menu bar (90, 44, 120 x 40 inside the bar).
CREATE_BUTTON = (MENU_X + 90 + 60, MENU_Y + 44 + 20)
# The creation panel (900 x 120, at x 50 on a 1024-wide screen, at the bottom) and its Cancel
# button (680, 40, 100 x 36 inside it).
CREATE_PANEL_X = 50
CREATE_PANEL_Y = 768 - 120
CREATE_CANCEL = (CREATE_PANEL_X + 680 + 50, CREATE_PANEL_Y + 40 + 18)
# The creation scene's camera looks along +x with the frustum (-0.5, 0.5, 0.375, -0.375) at 1: the
# cards stand 150 units ahead, 10 up, at z -60, -20, 20, 60; the Fighter card (200, 60, 40) covers
# the first avatar's place of the selection scene.
FIGHTER_CARD_COLOUR = (200, 60, 40)
# The name box's place and its delete button (60, 100, 72 x 24 inside the box).
NAME_BOX_X = int(0.55 * 1023) - 150
NAME_BOX_Y = int(0.6 * 767) - 70
NAME_BOX_DELETE = (NAME_BOX_X + 60 + 36, NAME_BOX_Y + 100 + 12)


def delete_second_character(bed):
    """The delete button opens the name box; the typed name of the second character (any case)
    sends its deletion (5/7 with slot 1), and the answer takes it from the selection."""
    bed.wait(lambda: bed.region_share(world.AVATAR0_RECT, world.SELECT_BACKDROP_COLOUR) < 0.1,
             "the first avatar standing on its place")
    bed.click(*DELETE_BUTTON)
    bed.step("delete-box")
    bed.type_text("maelis")
    bed.step("delete-name-typed")
    bed.click(*NAME_BOX_DELETE)
    bed.wait_server(r"world#1 <- 5/7 delete slot 1", "the deletion request of slot 1")
    bed.wait_server(r"world#1 -> 5/12 deleted slot 1", "the deletion's answer")
    count = bed.server_count(r"<- 5/7 delete slot")
    if count != 1:
        raise AssertionError("%d deletion requests (5/7), not 1" % count)
    bed.step("deleted")


def visit_creation_and_cancel(bed):
    """The create button switches to character creation (its panel replaces the selection scene);
    its Cancel button switches back, and the avatars stand at their places again."""
    bed.wait(lambda: bed.region_share(world.AVATAR0_RECT, world.SELECT_BACKDROP_COLOUR) < 0.1,
             "the first avatar standing on its place")
    bed.click(*CREATE_BUTTON)
    bed.wait(lambda: bed.region_share(world.AVATAR0_RECT, FIGHTER_CARD_COLOUR) > 0.9,
             "the creation scene's cards where the selection scene stood")
    if bed.client_said(r"Character creation scene: not built; skipped"):
        raise AssertionError("the creation state ran without its scene")
    bed.step("creation")
    bed.click(*CREATE_CANCEL)
    bed.wait(lambda: bed.region_share(world.AVATAR0_RECT, world.SELECT_BACKDROP_COLOUR) < 0.1,
             "the first avatar standing on its place again")
    bed.step("creation-cancelled")


def road_delete_then_start(bed):
    login.road_to_world_list(bed)
    world.choose_world_with_clicks(bed)
    world.world_manager_login(bed)
    world.character_selection_entered(bed)
    visit_creation_and_cancel(bed)
    delete_second_character(bed)
    world.start_character(bed)
