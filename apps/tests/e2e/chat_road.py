"""Steps of the chat window's settings and its whisper tab: a click on a speaker's name in the chat
window opening the input with a whisper to it; the whisper tab chosen by a click on
its button, Tab in the input line giving the keyboard to the whisper-name box and Tab there giving
it back (the whispers the world manager hears name the partner typed into the box, and a name
typed over the one the box held replaces it); the spam panel's spam check switched off, whose
closing tells the world manager the three settings (2/70); the key settings applied (28/22); then
the game left for the character selection, which stores the chat option record (28/20) with the
tabs' filters, and entered again, which brings the record back (28/11) and the spam settings with
it (2/69).

Screen places follow the sample chat scene (SampleWindowScenes.cpp) on the bed's 1024 x 768
screen: the chat window stands at (0, 552), its tab buttons at (20 + 70 x i, 564, 66 x 24) with
the whisper tab first, the spam button at (0, 652, 20 x 20), the spam check's toggle at (180, 617,
12 x 12).
"""
import time

import keys_road as keys
import leave_road as leave
import world_road as world
from marova_bed import BedFailure, near

CHAT_X, CHAT_Y = 0, 552
WHISPER_TAB = (CHAT_X + 53, CHAT_Y + 24)
WHISPER_TAB_RECT = (CHAT_X + 22, CHAT_Y + 14, 62, 20)
SPAM_BUTTON = (CHAT_X + 10, CHAT_Y + 110)
SPAM_CHECK_TOGGLE = (CHAT_X + 186, CHAT_Y + 71)
SPAM_PANEL_RECT = (CHAT_X + 172, CHAT_Y + 42, 196, 96)
# A place over the chat window's box, where the pointer rests so that the window fades in (a
# click on a faded window does nothing).
OVER_CHAT = (CHAT_X + 250, CHAT_Y + 120)
# On the whisper tab, the whisper-name box at the input row's left and the input line right of it
# and of the recent-names button.
NAME_BOX_RECT = (CHAT_X + 20, CHAT_Y + 152 + 2, 98, 18)
INPUT_LINE_RECT = (CHAT_X + 140, CHAT_Y + 152 + 2, 200, 18)
# The tab captions: the chosen tab's is yellow, the others grey.
YELLOW = (255, 255, 0)
# The key settings window's Apply button (the sample scene's, beside Cancel).
SETTINGS_APPLY = (keys.SETTINGS_CANCEL[0] - 195, keys.SETTINGS_CANCEL[1])


def _yellow_points(bed, rect):
    x0, y0, w, h = rect
    shot = bed.x.grab(rect)
    return sum(1 for x in range(x0, x0 + w) for y in range(y0, y0 + h) if near(shot.pixel(x, y), YELLOW, 60))


def _hover_chat(bed, point=OVER_CHAT):
    """The pointer rests over the chat window until its background has faded in."""
    bed.x.move(*point)
    bed.settle(1.2)


def _text_rows(shot, rect):
    """The rows of letters in rect (brighter than the box's dark blue and its rim), top to bottom,
    each as (first line, last line)."""
    x0, y0, w, h = rect
    lines = [y for y in range(y0, y0 + h) if sum(1 for x in range(x0, x0 + w) if sum(shot.pixel(x, y)[:3]) > 300) >= 3]
    rows = []
    for y in lines:
        if rows and y - rows[-1][1] <= 2:
            rows[-1] = (rows[-1][0], y)
        else:
            rows.append((y, y))
    return rows


def whisper_by_name_click(bed):
    """A click on the name of Brenna's line in the chat window ("[Brenna] : Well met, traveller!",
    the newest line of the general tab) opens the chat input with "/w Brenna"; a blank and a word
    typed after it and Enter whisper them to her (8/12 to the world manager)."""
    pattern = r"world#1 <- 8/12 whisper Brenna hi$"
    _hover_chat(bed)
    rows = _text_rows(bed.x.grab(), world.CHAT_TEXT_RECT)
    if not rows:
        raise BedFailure("no line of letters in the chat window's box to click a name in")
    row = rows[-1]
    bed.click(world.CHAT_TEXT_RECT[0] + 14, (row[0] + row[1]) // 2)
    bed.wait(lambda: world._chat_input_shown(bed.x.grab()), "the chat input opened by a click on Brenna's name")
    bed.step("chat-name-clicked")
    bed.type_text(" hi")
    bed.press("Return")
    bed.wait(lambda: bed.server_count(pattern) > 0, "the whisper to the clicked name (8/12)")
    bed.step("chat-name-whispered")


def whisper_tab_chosen(bed):
    """A click on the whisper tab's button (the window faded in under the pointer first) makes it
    the current tab: its caption turns yellow."""
    _hover_chat(bed, WHISPER_TAB)
    bed.click(*WHISPER_TAB)
    bed.wait(lambda: _yellow_points(bed, WHISPER_TAB_RECT) >= 6, "the whisper tab's caption yellow")
    bed.step("chat-whisper-tab")


def _caret_gone(bed, rect, what):
    """The box in rect has lost the keyboard: no pixel of it near white over more than a blink of
    its caret (the caret of a box with the keyboard shows every 530 ms)."""
    x0, y0, w, h = rect
    dark_since = []

    def dark():
        shot = bed.x.grab(rect)
        if any(min(shot.pixel(x, y)) > 200 for y in range(y0, y0 + h) for x in range(x0, x0 + w)):
            dark_since[:] = []
            return False
        if not dark_since:
            dark_since.append(time.monotonic())
        return time.monotonic() - dark_since[0] > 0.8

    bed.wait(dark, what)


def _whisper_by_name_box(bed, name, text, what, name_box_empty):
    """Enter opens the input line; Tab gives the keyboard to the whisper-name box, whose name is
    selected, the name typed there replaces it, Tab gives the keyboard back and the text typed
    then goes with Enter to the world manager as a whisper to the name. Letters are typed once the
    box that takes them has the keyboard (its caret shows, or the other's is gone)."""
    pattern = r"world#1 <- 8/12 whisper %s %s$" % (name, text)
    before = bed.server_count(pattern)
    bed.press("Return")
    bed.wait(lambda: world._chat_input_shown(bed.x.grab()), "the chat input line opened by Enter (%s)" % what)
    bed.wait_bright(INPUT_LINE_RECT, "the caret in the chat input line (%s)" % what)
    bed.press("Tab")
    if name_box_empty:
        bed.wait_bright(NAME_BOX_RECT, "the caret in the whisper-name box after Tab (%s)" % what)
    else:
        _caret_gone(bed, INPUT_LINE_RECT, "the input line's caret gone after Tab (%s)" % what)
    bed.type_text(name)
    bed.step("chat-name-box-" + name.lower())
    bed.press("Tab")
    bed.wait_bright(INPUT_LINE_RECT, "the caret back in the chat input line after Tab (%s)" % what)
    bed.type_text(text)
    bed.press("Return")
    try:
        bed.wait(lambda: bed.server_count(pattern) > before, "the whisper to %s (%s)" % (name, what), timeout=10.0)
    except BedFailure:
        heard = [line for line in bed.server_lines() if "<- 8/12" in line]
        raise BedFailure("the world manager did not hear the whisper to %s typed with Tab between the name box "
                         "and the input line; it heard: %s" % (name, heard[-3:]))


def whisper_with_tab(bed):
    """On the whisper tab: Tab, a name, Tab and a line whisper to the name typed; again with
    another name typed over the first (which the box still held, selected by Tab)."""
    _whisper_by_name_box(bed, "Brenna", "hello there", "the first name", True)
    bed.step("chat-whisper-brenna")
    _whisper_by_name_box(bed, "Corwin", "again", "a name over the first", False)
    if bed.server_count(r"<- 8/12 whisper \S*Brenna\S*Corwin|<- 8/12 whisper Brenna again") != 0:
        raise BedFailure("the second whisper kept the first name: Tab did not select it in the name box")
    bed.step("chat-whisper-corwin")


def spam_check_switched_off(bed):
    """The spam button opens the spam panel; its spam check's toggle switches the check off; the
    spam button again closes the panel, which tells the world manager the settings: nothing
    filtered shown, no spam check, the threshold of 55 percent the slider starts at."""
    pattern = r"world#1 <- 2/70 spam-filter settings: show filtered 0, spam check 0, threshold 55$"
    _hover_chat(bed)
    before = bed.x.grab(SPAM_PANEL_RECT)
    bed.click(*SPAM_BUTTON)
    bed.wait(lambda: world._differs_shots(before, bed.x.grab(SPAM_PANEL_RECT), SPAM_PANEL_RECT, least=8),
             "the spam panel opened by its button")
    bed.step("chat-spam-panel")
    if bed.server_count(r"<- 2/70 ") != 0:
        raise BedFailure("opening the spam panel sent its settings")
    bed.click(*SPAM_CHECK_TOGGLE)
    bed.settle(0.3)
    bed.click(*SPAM_BUTTON)
    bed.wait_server(pattern, "the spam-filter settings told the world manager on closing the panel (2/70)")
    bed.step("chat-spam-panel-closed")


def key_settings_applied(bed):
    """The system menu's key settings window: Apply tells the world manager the key map in use
    (28/22, its 308 bytes checked by the server), which the world manager keeps; Cancel closes."""
    stored = bed.server_count(r"world#1 <- 28/22 stores its key remapping \(308 bytes\)")
    leave.open_system_menu(bed)
    menu = bed.x.grab(leave.MENU_RECT)
    before = bed.x.grab(keys.SETTINGS_RECT)
    bed.click(*leave.menu_button("keys"))
    bed.wait(lambda: leave._changed_share(bed, keys.SETTINGS_RECT, before) > 0.5, "the key settings window")
    bed.click(*SETTINGS_APPLY)
    bed.wait(lambda: bed.server_count(r"world#1 <- 28/22 stores its key remapping \(308 bytes\)") > stored,
             "the key map told the world manager by Apply (28/22)")
    bed.step("key-settings-applied")
    bed.click(*keys.SETTINGS_CANCEL)
    bed.wait(lambda: leave._changed_share(bed, keys.SETTINGS_RECT, before) < 0.2, "the key settings closed")
    # The system menu stays open behind the key settings: its Cancel closes it.
    bed.click(*leave.menu_button("cancel"))
    bed.wait(lambda: leave._changed_share(bed, leave.MENU_RECT, menu) > 0.6, "the system menu closed by its Cancel")


def settings_kept_over_a_new_entry(bed):
    """Leaving for the character selection stores the chat option record with the five tabs' and
    the system-message window's filters; the same character entered again gets the record back from
    the world manager (28/11) and the spam settings with the game's entry (2/69)."""
    bed.wait_server(r"zone#1 -> 7/14 view: a monster leaves", "the zone's last view cue")
    leave.open_system_menu(bed)
    leave.start_countdown(bed, "to store the chat settings")
    bed.wait_server(r"zone#1 <- 3/24 log-out 1", "the zone hearing the game leave")
    bed.wait_server(r"world#1 <- 28/20 chat filters FFFFFEFB 00000008 00000010 00000020 00001000 00000104$",
                    "the chat option record with the tabs' filters (28/20)")
    leave._back_at_selection(bed, "with the chat settings stored")
    bed.step("chat-settings-stored")
    bed.click(*world.AVATAR0)
    bed.wait_region(world.GLOW0_RECT, world.GLOW_COLOUR, "the glow under the selected avatar again", min_fraction=0.3)
    bed.click(*world.AVATAR0)
    bed.wait(lambda: bed.server_count(r"world#1 <- 4/1 start slot 0") >= 2, "the second start request")
    bed.wait_server(r"world#1 -> 28/11 chat options \(stored\)", "the stored chat option record (28/11)")
    bed.wait_server(r"world#1 <- 22/27 game entered", "the second entry into the game")
    bed.wait(lambda: bed.server_count(r"world#1 <- 22/27 game entered") >= 2, "the second entry into the game")
    bed.wait_server(r"world#1 -> 2/69 spam-filter settings \(stored\)", "the stored spam-filter settings (2/69)")
    bed.step("chat-settings-back")


def chat_steps(bed):
    whisper_by_name_click(bed)
    whisper_tab_chosen(bed)
    whisper_with_tab(bed)
    spam_check_switched_off(bed)
    key_settings_applied(bed)
    settings_kept_over_a_new_entry(bed)
