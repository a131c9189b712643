"""The new character's road: a character created at the selection (select_road.py's creation, the
name "Nova" on the third place) is started; the world manager has no shortcuts stored for it
(28/3 "nothing stored"), so the game takes it for a new character and welcomes it on entering the
world: the quest news opens and Elder Maren (NPC 111, her face picture in the bottom-right corner)
speaks the welcome (dialog 110) in the speech bubble, its lines of text above her one menu button,
"Farewell". A click on that button ends the talk (8/11) and the dialog closes like any other.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the face picture and the
bubble as in npc_road.py, the menu buttons as in inventory_road.py; the selection's third place as
in select_road.py.
"""
import inventory_road as inventory
import leave_road as leave
import login_road as login
import npc_road as npc
import select_road as select
import windows_road as windows
import world_road as world
from marova_bed import BedFailure

# The third place of the selection scene (slot 2): the new character's figure.
AVATAR2 = (select.AVATAR2_RECT[0] + 6, 410)
NEW_NAME = "Nova"
NOTHING_STORED = r"world#1 -> 28/3 shortcut record \(nothing stored: a new character\)$"
TALK_ENDED = r"zone#1 <- 8/11"
# The bubble's text: light letters (the body font's white) between the bubble's top and its menu
# button row, left of the bubble's right edge.
TEXT_LIGHT = 225


def start_new_character(bed):
    """A click on the new character's figure selects it, a second click starts it (4/1 slot 2); the
    world manager answers its stored settings with no shortcut record and the zone takes its login
    under its name."""
    bed.click(*AVATAR2)
    bed.settle(frames=4)
    bed.click(*AVATAR2)
    bed.wait_server(r"world#1 <- 4/1 start slot 2", "the start request of the new character")
    bed.wait_server(r"world#1 -> 4/3 zone address", "the zone address")
    bed.wait_server(r"zone#1 <- 6/1 zone login %s \(818 bytes\)" % NEW_NAME, "the new character's zone login")
    bed.wait_server(NOTHING_STORED, "no shortcut record stored for the new character (28/3)")
    bed.wait_server(world.SETTINGS_ANSWERS[-1], "the last stored-settings answer")
    bed.server_order(world.SETTINGS_ANSWERS, "the stored-settings answers")


def _text_rows(shot, button_y):
    """The rows of the bubble, above its menu buttons, that hold light text points, grouped into
    lines (a gap of more than three rows ends one)."""
    x0, y0, w, _ = inventory.DIALOG_RECT
    rows = [y for y in range(y0, button_y - inventory.MENU_BUTTON_HEIGHT)
            if sum(1 for x in range(x0, x0 + w, 2) if min(shot.pixel(x, y)) >= TEXT_LIGHT) >= 3]
    lines = []
    for y in rows:
        if lines and y - lines[-1][1] <= 3:
            lines[-1][1] = y
        else:
            lines.append([y, y])
    return lines


def welcome_shown(bed):
    """Elder Maren's face in the corner, one menu button along the bubble's bottom and the
    welcome's lines of text above it."""
    bed.x.move(900, 300)
    bed.wait(lambda: npc._dialog_shown(bed.x.grab()), "the welcome's face picture in the bottom-right corner")
    bed.wait(lambda: len(inventory.dialog_menu_buttons(bed.x.grab())) == 1, "the welcome's one menu button")
    shot = bed.x.grab()
    button = inventory.dialog_menu_buttons(shot)[0]
    lines = _text_rows(shot, button[1])
    if len(lines) < 2:
        raise BedFailure("the welcome shows %d lines of text above its button, not its two sentences" % len(lines))
    bed.note("the welcome's text lines: %s" % lines)
    bed.step("welcome")
    return button


def close_welcome(bed, button):
    """The welcome's "Farewell" button ends the talk (8/11) and closes the dialog."""
    before = bed.server_count(TALK_ENDED)
    bed.click(*button)
    bed.wait(lambda: bed.server_count(TALK_ENDED) > before, "the end of the talk (8/11) from the welcome's button")
    bed.x.move(900, 300)
    bed.wait(lambda: not npc._dialog_shown(bed.x.grab()), "the welcome's face picture gone")
    bed.wait(lambda: not inventory.dialog_menu_buttons(bed.x.grab()), "the welcome's button gone")
    bed.step("welcome-closed")


def menu_bar_under_the_face(bed):
    """Elder Maren's face stands over the menu bar's right end (the screen's bottom-right corner)
    and takes no clicks: a click on SYS under it opens the system menu in the middle of the screen,
    a second click there closes it again, and the welcome stays open."""
    sys_button = windows.menu_button("SYS")
    if not npc._dialog_shown(bed.x.grab()):
        raise BedFailure("the welcome's face is not over the menu bar's corner")
    before = bed.x.grab(leave.MENU_RECT)
    bed.click(*sys_button)
    bed.wait(lambda: leave._changed_share(bed, leave.MENU_RECT, before) > 0.6,
             "the system menu opened by a click on SYS under the welcome's face")
    bed.step("system-menu-under-the-face")
    bed.click(*sys_button)
    bed.wait(lambda: leave._changed_share(bed, leave.MENU_RECT, before) < 0.2,
             "the system menu closed by a second click on SYS under the face")
    bed.x.move(900, 300)
    # The bar clicked stands in front now (over the face's lower part): the welcome's bubble with
    # its one button tells that the talk goes on.
    bed.wait(lambda: len(inventory.dialog_menu_buttons(bed.x.grab())) == 1, "the welcome's button still shown")


def road_new_character(bed):
    login.road_to_world_list(bed)
    world.choose_world_with_clicks(bed)
    world.world_manager_login(bed)
    world.character_selection_entered(bed)
    select.create_character(bed)
    start_new_character(bed)
    if not world.enter_game(bed):
        return
    button = welcome_shown(bed)
    menu_bar_under_the_face(bed)
    close_welcome(bed, button)
