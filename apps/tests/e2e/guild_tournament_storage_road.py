"""Steps of the guild tournament's storage (before the match, while nothing covers the world) and of
its skill windows (after the guild's menus): the camera
turned to the guild NPC and a click on him (8/10, guild_npc_road.py) open his menu (15/12); its
second button asks the world manager for the world's guilds (29/3): the answer (29/4, one page of
three guilds) fills his guild list (centred, the same scene as the tournament's) with its yellow
title, the names and the total; its close button closes it. His menu's
third button opens the tournament menu (at 0.6 x 0.6 of the screen). Its second button asks the
world manager for the guilds entered in the tournament (29/233): the answer (29/234) opens the
guild list (centred) with its yellow title and the three guilds' names; its close button closes
it. Its first button asks whether to enter the tournament for the entry fee (a question box); the
box's first button sends 29/122 with the guild's id, taken by the world manager (29/123). The menu's fourth button asks the zone for the tournament storage (29/145): the storage contents (29/146) open the storage window
with its yellow title and Moonleaf x3 in its first slot; a right click on that slot sends 12/11
{tournament storage 0, a bag cell}, whose two 12/1 answers empty the slot; the close button sends
29/160 once. The tournament menu's close button closes it, the guild NPC menu's sends the end of
the NPC service (8/11) once. Then a chat line "tournament
skills" makes the zone give the guild its points (29/206): the compact skill icon comes up, a
click on it opens the full skill window with its yellow title and the sample's attack skill (301,
10 points); a click on the skill sends 29/207 {301}, the zone's answers (29/208, 29/206) start its
cool time, whose sweep darkens the icon; the close button brings the icon back.

Screen places follow the sample data set on the bed's 1024 x 768 screen
(client/windows/sample/guild/SampleTournamentItemScenes.cpp): the storage window (240 x 320) at
0.2 x 0.5 of the screen, its title over (20-200, 2-18), its first slot at (18, 48, 34 x 34), the
third at (86, 48), its close button at (222-238, 2-18); the compact skill icon (100 x 50) at
0.8 x 0.7 with its icon at (8-42, 8-42); the full skill window (260 x 250) centred, its title over
(20-220, 2-18) and its close button at (240-256, 2-18).
"""
from marova_bed import BedFailure
import guild_npc_road as guild_npc
import inventory_road as inventory
import world_map_road as world_map
import world_road as world

ZONE = "zone#1"
WORLD = "world#1"
SCREEN_W, SCREEN_H = 1024, 768


def _placed(width, height, fx, fy):
    """The corner of a window whose centre goes to the fractions of the screen."""
    return int(fx * (SCREEN_W - 1) - width / 2), int(fy * (SCREEN_H - 1) - height / 2)


# The tournament menu (the guild menu scene, 200 x 240) at 0.6 x 0.6: the part of its title right of
# the guild NPC menu (centred), its fourth button and its close button.
TMENU = _placed(200, 240, 0.6, 0.6)
TMENU_TITLE_RIGHT = (TMENU[0] + 100, TMENU[1] + 2, 80, 16)
TMENU_STORAGE = (TMENU[0] + 100, TMENU[1] + 30 + 30 * 3 + 12)
TMENU_CLOSE = (TMENU[0] + 188, TMENU[1] + 10)
TMENU_APPLY = (TMENU[0] + 100, TMENU[1] + 30 + 12)
TMENU_GUILDS = (TMENU[0] + 100, TMENU[1] + 30 + 30 * 1 + 12)
# The tournament's guild list (the guild list scene, 420 x 330) about the screen's middle, at
# (292, 218) on the bed's screen: its title, the name column of its first three rows (14 pixels
# each from y 40) and its close button.
GLIST = (292, 218)
GLIST_TITLE = (GLIST[0] + 20, GLIST[1] + 2, 160, 16)
GLIST_NAMES = (GLIST[0] + 42, GLIST[1] + 41, 96, 40)
GLIST_CLOSE = (GLIST[0] + 410, GLIST[1] + 10)
# Its total line under the list (the "Count_total" image at (8, 270), 112 x 16).
GLIST_TOTAL = (GLIST[0] + 8, GLIST[1] + 270, 112, 16)
STORE = _placed(240, 320, 0.2, 0.5)
STORE_TITLE = (STORE[0] + 20, STORE[1] + 2, 180, 16)
STORE_SLOT0 = (STORE[0] + 18, STORE[1] + 48)
STORE_SLOT2 = (STORE[0] + 86, STORE[1] + 48)
STORE_CLOSE = (STORE[0] + 230, STORE[1] + 10)
MINI = _placed(100, 50, 0.8, 0.7)
MINI_ICON = (MINI[0] + 25, MINI[1] + 25)
SKILLS = _placed(260, 250, 0.5, 0.5)
SKILLS_TITLE = (SKILLS[0] + 20, SKILLS[1] + 2, 200, 16)
SKILLS_CLOSE = (SKILLS[0] + 248, SKILLS[1] + 10)
# The first skill place (34 x 34 at (14, 52)): the icon inside its frame.
SKILL_ICON = (SKILLS[0] + 15, SKILLS[1] + 53, 32, 32)
SKILL_PLACES = ((SKILLS[0] + 14, SKILLS[1] + 52), (SKILLS[0] + 94, SKILLS[1] + 52))


def _yellow(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if shot.pixel(x, y)[0] > 200 and shot.pixel(x, y)[1] > 180 and shot.pixel(x, y)[2] < 100)


def _brightness(shot, rect):
    """The mean of the red, green and blue of a rectangle's points."""
    x0, y0, w, h = rect
    total = sum(sum(shot.pixel(x, y)[:3]) for y in range(y0, y0 + h) for x in range(x0, x0 + w))
    return total / (3.0 * w * h)


def _slot_differs(shot, slot, empty, tolerance=40):
    """Points of a slot whose colour differs from the same point of an empty slot."""
    count = 0
    for dy in range(2, 32):
        for dx in range(2, 32):
            a = shot.pixel(slot[0] + dx, slot[1] + dy)
            b = shot.pixel(empty[0] + dx, empty[1] + dy)
            if max(abs(a[i] - b[i]) for i in range(3)) > tolerance:
                count += 1
    return count


def _white(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if min(shot.pixel(x, y)[:3]) > 200)


def _storage_shown(bed):
    shot = bed.x.grab()
    return _yellow(shot, STORE_TITLE) >= 15


def _guild_list_read_and_closed(bed, what, step):
    """A guild list (the guild NPC's or the tournament's, one window scene) read as a player does:
    its yellow title, the three guilds' names and their total under it; then its close button."""
    bed.x.move(900, 700)
    bed.wait(lambda: _yellow(bed.x.grab(), GLIST_TITLE) >= 15, what + "'s yellow title")
    bed.wait(lambda: _white(bed.x.grab(), GLIST_NAMES) >= 60, "the three guilds' names in " + what)
    bed.wait(lambda: _white(bed.x.grab(), GLIST_TOTAL) >= 20, "the guilds' total under " + what)
    bed.step(step)
    bed.click(*GLIST_CLOSE)
    bed.x.move(900, 700)
    bed.wait(lambda: _yellow(bed.x.grab(), GLIST_TITLE) < 3, what + " to close")


def guild_npc_guild_list(bed):
    """The guild NPC menu's second button: the world's guilds asked for (29/3) and shown as the
    answer (29/4) fills the list; the list's close button closes it, his menu stays."""
    if _yellow(bed.x.grab(), GLIST_TITLE) >= 15:
        raise BedFailure("a guild list shows before the guild NPC's list button was clicked")
    bed.click(*guild_npc.menu_button(2))
    bed.wait_server(WORLD + r" <- 29/3 guild list$", "the guild NPC's list request (29/3)")
    bed.wait_server(WORLD + r" -> 29/4 guild list of 3 guilds", "the world's guilds (29/4)")
    _guild_list_read_and_closed(bed, "the guild NPC's guild list", "guild-npc-guild-list")
    if not guild_npc.menu_title_shown(bed):
        raise BedFailure("the guild NPC's menu closed with his guild list")


def tournament_storage_steps(bed):
    """The guild NPC's menu, the tournament menu, the storage window opened, an item taken to the
    bag, the window and the menus closed (see the module's text)."""
    guild_npc.turn_to_guild_npc(bed)
    guild_npc.talk_to_guild_npc(bed, ZONE, step="guild-npc-menu")
    guild_npc_guild_list(bed)
    if _yellow(bed.x.grab(), TMENU_TITLE_RIGHT) >= 10:
        raise BedFailure("the tournament menu shows before its button was clicked")
    bed.click(*guild_npc.menu_button(3))
    bed.x.move(900, 700)
    bed.wait(lambda: _yellow(bed.x.grab(), TMENU_TITLE_RIGHT) >= 10, "the tournament menu's yellow title")
    bed.step("tournament-menu")

    if _yellow(bed.x.grab(), GLIST_TITLE) >= 15:
        raise BedFailure("the tournament's guild list shows before its button was clicked")
    bed.click(*TMENU_GUILDS)
    bed.wait_server(WORLD + r" <- 29/233 tournament guild list$", "the guild list request (29/233)")
    bed.wait_server(WORLD + r" -> 29/234 tournament guild list of 3 guilds", "the entered guilds (29/234)")
    _guild_list_read_and_closed(bed, "the tournament's guild list", "tournament-guild-list")

    box = world.QUESTION_BOX
    before = bed.x.grab(box)
    bed.click(*TMENU_APPLY)
    bed.x.move(900, 700)
    bed.wait(lambda: world.changed_points(before, bed.x.grab(box), box) >= 200, "the entry fee's question box")
    bed.step("tournament-entry-asked")
    bed.click(*world.QUESTION_FIRST_BUTTON)
    bed.wait_server(WORLD + r" <- 29/122 tournament entry of guild 1201$", "the entry (29/122)")
    bed.wait_server(WORLD + r" -> 29/123 tournament entry taken", "the entry's answer (29/123)")
    bed.x.move(900, 700)
    bed.wait(lambda: world.changed_points(before, bed.x.grab(box), box) < 40, "the entry's question box closed")
    bed.step("tournament-entry-taken")

    bed.click(*TMENU_STORAGE)
    bed.wait_server(ZONE + r" <- 29/145 tournament storage asked$", "the storage request (29/145)")
    bed.wait_server(ZONE + r" -> 29/146 tournament storage contents", "the storage contents (29/146)")
    bed.wait(lambda: _storage_shown(bed), "the storage window's yellow title")
    bed.wait(lambda: _slot_differs(bed.x.grab(), STORE_SLOT0, STORE_SLOT2) >= 40,
             "the Moonleaf in the storage's first slot")
    bed.step("tournament-storage")

    bed.click(STORE_SLOT0[0] + 17, STORE_SLOT0[1] + 17, button=3)
    bed.wait_server(ZONE + r" <- 12/11 move tournament storage 0 to bag \d+$", "the move to the bag (12/11)")
    bed.wait_server(ZONE + r" -> 12/1 cell 0x1000 emptied", "the emptied storage slot (12/1)")
    bed.x.move(900, 700)
    bed.wait(lambda: _slot_differs(bed.x.grab(), STORE_SLOT0, STORE_SLOT2) < 10, "the storage's first slot emptied")
    bed.step("tournament-storage-to-bag")

    bed.click(*STORE_CLOSE)
    bed.wait_server(ZONE + r" <- 29/160 tournament storage closed$", "the storage's close (29/160)")
    bed.wait(lambda: not _storage_shown(bed), "the storage window to close")
    bed.settle(0.3)
    if bed.server_count(ZONE + r" <- 29/160 ") != 1:
        raise BedFailure("%d closes of the storage (29/160), not one" % bed.server_count(ZONE + r" <- 29/160 "))
    bed.step("tournament-storage-closed")

    # The storage opened the inventory beside it, over the tournament menu's right end: it is
    # closed first (and covers none of the windows of the steps after).
    if inventory._inventory_shown(bed.x.grab()):
        bed.press("i")
        bed.wait(lambda: not inventory._inventory_shown(bed.x.grab()), "the inventory closed by its key")
    bed.click(*TMENU_CLOSE)
    bed.x.move(900, 700)
    bed.wait(lambda: _yellow(bed.x.grab(), TMENU_TITLE_RIGHT) < 3, "the tournament menu to close")
    # The inventory's first opening brought up its beginner tip in the screen's middle, under the
    # guild NPC menu: its "Close" button (right of the menu, under the tournament menu that stood
    # there) closes it.
    if world_map.tip_window_shown(bed.x.grab()):
        # Its button row right of the menu, which shows the world once the tip is gone (the menu's
        # own title and body look like the tip's to the tip's test).
        row = (world_map.TIP_LEFT + 262, world_map.TIP_TOP + 230, 50, 16)
        before = bed.x.grab(row)
        bed.click(world_map.TIP_LEFT + 274, world_map.TIP_TOP + 240)
        bed.x.move(900, 700)
        bed.wait(lambda: _changed(before, bed.x.grab(row), row) >= 150, "the inventory's beginner tip closed")
    guild_npc.close_guild_npc_menu(bed, ZONE)
    bed.step("guild-npc-menu-closed")
    # Now he is the target and stands close by: a click on him talks to him again at once.
    guild_npc.talk_to_guild_npc(bed, ZONE, step="guild-npc-menu-again-close-by", close_by=True)
    guild_npc.close_guild_npc_menu(bed, ZONE)


def tournament_skill_steps(bed):
    """The guild's points, the compact skill icon, the full skill window, a skill used and its
    cool time (see the module's text)."""

    world.chat_line(bed, "tournament skills", ZONE + r" <- 8/1 chat tournament skills$",
                    "the chat line that gives the guild its points")
    bed.wait_server(ZONE + r" -> 29/206 tournament skill points 30", "the guild's points (29/206)")
    bed.click(*MINI_ICON)
    bed.x.move(900, 700)
    bed.wait(lambda: _yellow(bed.x.grab(), SKILLS_TITLE) >= 15, "the skill window's yellow title")
    bed.wait(lambda: _slot_differs(bed.x.grab(), SKILL_PLACES[0], SKILL_PLACES[1]) >= 40,
             "the first skill's icon (the second place of the tab is empty)")
    bed.step("tournament-skills")

    # The guild's 30 points cover the skill's 10: 29/207 with its id; the zone's answer starts the
    # cool time, whose sweep darkens the icon.
    lit = _brightness(bed.x.grab(), SKILL_ICON)
    bed.click(SKILL_ICON[0] + 16, SKILL_ICON[1] + 16)
    bed.wait_server(ZONE + r" <- 29/207 tournament skill 301$", "the skill's use (29/207 {301})")
    bed.wait_server(ZONE + r" -> 29/206 tournament skill points 20", "the points left (29/206)")
    bed.x.move(900, 700)
    bed.wait(lambda: _brightness(bed.x.grab(), SKILL_ICON) < lit * 0.7, "the cool time's sweep over the icon")
    bed.step("tournament-skill-used")
    bed.click(*SKILLS_CLOSE)
    bed.x.move(900, 700)
    bed.wait(lambda: _yellow(bed.x.grab(), SKILLS_TITLE) < 5, "the skill window to close")
    bed.step("tournament-skills-closed")


def _changed(before, after, rect):
    """Points of rect whose colour differs between two pictures."""
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if before.pixel(x, y) != after.pixel(x, y))
