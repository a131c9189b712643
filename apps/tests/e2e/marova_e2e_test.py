"""End-to-end test of the game against the sample server (registered with CTest).

usage: marova_e2e_test.py <Marova> <sampledata> <sampleserver> <work folder> [road ...]

Each road is one run of the program in its own X server with the sample server playing a
scenario; the screenshots of its steps stay in <work folder>/<road>/.
"""
import concurrent.futures
import os
import re
import shutil
import sys
import time
import traceback

import login_road as login
import world_road as world
import world_look_road as world_look
import select_road as select
import welcome_road as welcome
import leave_road as leave
import options_road as options
import display_road as display
import quick_click_road as quick_click
import inventory_road as inventory
import trade_road as trade
import private_store_road as private_store
import npc_road as npc
import skills_road as skills
import quest_party_road as quest_party
import party_match_road as party_match
import academy_road as academy
import academy_compensation_road as academy_compensation
import world_map_road as world_map
import character_road as character
import guild_tournament_road as guild_tournament
import gm_road as gm
import guild_menus_road as guild_menus
import guild_window_road as guild_window
import guild_tendency_road as guild_tendency
import guild_tournament_storage_road as guild_tournament_storage
import house_road as house
import dice_road as dice
import first_hour_road as first_hour
import wedding_road as wedding
import house_menus_road as house_menus
import house_furniture_road as house_furniture
import windows_road as windows
import keys_road as keys
import chat_road as chat
from marova_bed import Bed, BedFailure, init_x_threads

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
STARTUP_SEAMS = os.path.join(TESTS, "startup_seams.txt")
INGAME_SEAMS = os.path.join(TESTS, "ingame_seams.txt")
# The later issues that build the windows an in-game line waits for; any other reason must be a
# gap of the data ("data gap: ...").
WINDOW_ISSUES = {
    "Item windows I", "Item windows II", "Quick slots and the skill book",
    "Status, quests, target and party windows", "NPC windows", "Character and system windows",
    "Menus and HUD extras", "Guild I", "Guild II", "Guild III", "Mini-house I", "Mini-house II",
    "Dice game and wedding",
}
SEAM_LINE = re.compile(r"^(.*): not built; skipped$", re.MULTILINE)


def read_seam_list(path, with_reasons):
    """The names of a seam list (comments and blank lines ignored). With reasons, every line is
    "<name> | <reason>" or "<name> | <reason> | met on: <road> <road> ..." and the reason names a
    window issue or a data gap; answers {name: (reason, roads)}: the roads that meet the line, or
    None for a line of road into_the_game alone."""
    names = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            name, reason, roads = line, None, None
            if with_reasons:
                parts = line.split(" | ")
                if len(parts) == 3 and parts[2].startswith("met on: "):
                    roads = parts[2][len("met on: "):].split()
                    unknown = [r for r in roads if r not in ROADS]
                    if not roads or unknown:
                        raise BedFailure("%s:%d: \"met on:\" names no road or an unknown one: %s"
                                         % (path, number, line))
                    parts = parts[:2]
                if len(parts) != 2 or not parts[0].strip():
                    raise BedFailure("%s:%d: no reason (\"<name> | <reason>\"): %s" % (path, number, line))
                name, reason = parts[0], parts[1].strip()
                if reason not in WINDOW_ISSUES and not (reason.startswith("data gap: ") and len(reason) > 10):
                    raise BedFailure("%s:%d: the reason is neither a window issue nor a data gap: %s"
                                     % (path, number, reason))
            if name in names:
                raise BedFailure("%s:%d: listed twice: %s" % (path, number, name))
            names[name] = (reason, roads)
    return names


def ingame_seams_met(bed):
    """The in-game "not built; skipped" lines the road's program wrote (the start-up list's aside)."""
    startup = read_seam_list(STARTUP_SEAMS, False)
    return sorted(set(SEAM_LINE.findall(bed.client_text())) - set(startup))


def ingame_seams_unlisted(bed):
    """Every road: the in-game lines it met that the in-game list does not hold for it (a line a
    road other than into_the_game meets is listed with "met on: <road>"), and the lines listed as
    met on it that it no longer met (wired now); answers (unlisted, wired)."""
    listed = read_seam_list(INGAME_SEAMS, True)
    met = ingame_seams_met(bed)
    with open(os.path.join(bed.work, "ingame_seams.found"), "w", encoding="utf-8") as f:
        f.write("".join(name + "\n" for name in met))
    unlisted = [name for name in met if name not in listed or
                (listed[name][1] is not None and bed.name not in listed[name][1] and bed.name != "into_the_game")]
    wired = sorted(name for name, (_, roads) in listed.items()
                   if roads is not None and bed.name in roads and name not in met)
    return unlisted, wired


def ingame_seams_listed(bed):
    """Ends the program and compares the in-game "not built; skipped" lines the road met (those
    of the start-up list aside) with the lines of the in-game list that road into_the_game meets
    (those without "met on:", or naming it); writes them to ingame_seams.found."""
    status = bed.end_client()
    if status != 0:
        raise BedFailure("exit status %d on the close request" % status)
    listed = {name for name, (_, roads) in read_seam_list(INGAME_SEAMS, True).items()
              if roads is None or "into_the_game" in roads}
    met = ingame_seams_met(bed)
    with open(os.path.join(bed.work, "ingame_seams.found"), "w", encoding="utf-8") as f:
        f.write("".join(name + "\n" for name in met))
    wired = sorted(listed - set(met))
    unlisted = sorted(set(met) - listed)
    if wired or unlisted:
        raise BedFailure("the in-game seams differ from %s\n"
                         "listed but not met (wired now: remove them from the list):\n%s\n"
                         "met but not listed (install the receiver, or list the seam with its reason):\n%s"
                         % (INGAME_SEAMS, "\n".join("  " + n for n in wired),
                            "\n".join("  " + n for n in unlisted)))


def road_login_accepted(bed):
    login.road_to_world_list(bed)


def road_login_refused(bed):
    login.login_screen_drawn(bed)
    login.first_attempt_asks_for_account(bed)
    login.type_account_with_keys(bed, "sample", "wrongword")
    login.second_handshake(bed)
    login.refused_with_box(bed)
    # Answering the refusal's own box ends the program (status 0).
    login.answer_box_with_escape(bed)
    status = bed.wait_exit("the program to end after the refusal's box")
    if status != 0:
        raise BedFailure("exit status %d after the refusal" % status)


def entered_the_game(bed):
    """Login, world choice, world manager, character selection, start, zone login, loading and the
    game's entry with the character's blocks read; False where a step the rest needs is not built."""
    road_login_accepted(bed)
    world.choose_world_with_clicks(bed)
    world.world_manager_login(bed)
    world.character_selection_entered(bed)
    if not world.start_character(bed):
        return False
    world.zone_login(bed)
    world.loading_drawn(bed)
    if not world.enter_game(bed):
        return False
    world.character_blocks_read(bed)
    return True


def in_the_zones_view(bed):
    """Into the game (entered_the_game) and the zone's view checked, as the
    roads that play in the world begin; False where the game could not be entered."""
    if not entered_the_game(bed):
        return False
    world.view_in_game(bed, bed.quiet)
    return True


def road_into_the_game(bed):
    """Login, world choice, world manager, character selection, and as far as the built game goes:
    start, zone login, loading, the game's entry, the zone's view around the character, the own
    character drawn, a monster
    targeted by a right click, a player's menu by a right click, an item on the ground picked up
    by a click, a bush gathered by clicks, a say line,
    a shout and a whisper typed in the chat input, a say line after the whisper, a walk by a click on
    the ground (the figure playing its walk animation) and walks by the movement keys, a system message logged and shown in the
    system-message window,
    the link to the second zone, a walk there and the last zone's close (cues of the zones, in seconds
    after the game's entry on each); then the close request, and the in-game "not built; skipped"
    lines the road met against their list."""
    if not entered_the_game(bed):
        return
    # The view's cues are timed from the entry: the own figure is looked at after them.
    world.view_in_game(bed, bed.quiet)
    world.own_figure_shown(bed)
    world.scene_drawn(bed)
    world.target_monster(bed, "zone#1")
    world.player_menu(bed, "zone#1")
    world.party_state_icon(bed)
    world.pick_up_item(bed, "zone#1")
    world.gather_herb(bed, "zone#1")
    world.use_quick_slot(bed, "zone#1")
    world.chat_in_game(bed)
    world.say_after_whisper(bed, "zone#1")
    world.walk_by_click(bed, "zone#1")
    world.walk_by_keys(bed, "zone#1")
    world.system_message_logged(bed)
    world.system_message_shown(bed)
    world.mini_map_shown(bed)
    world.full_map_by_button(bed)
    if world.link_to_second_zone(bed):
        world.mini_map_shown(bed, "Ashgate", "mini-map-second-zone")
        world.walk_by_click(bed, "zoneb#1")
        world.zone_closes(bed, "zoneb#1")
    elif bed.server_count(r"zone connection closed by the client \(zone#1\)") == 0:
        world.zone_closes(bed, "zone#1")
    ingame_seams_listed(bed)


def road_inventory(bed):
    """Into the game and the zone's view, then the item windows by real input: the inventory opened
    by its key, an item's tooltip by hovering its cell, an item moved between two bag cells by a
    click that lifts it and a click that drops it (12/11 and the zone's two cell changes) and back by a drag over the world, the
    inventory closed, the camera turned round to the Old Sage, the storage opened by a click on him
    (8/10) and his dialog's "Storage" button (8/29 {1}, the storage list 15/8), the Oak Staff dragged out of it into the bag
    (12/11) and the storage closed by Escape
    (8/11); his weapon title button, the sword and a title item dropped into the window and the
    title registered (23/1, 23/2); the Oak Sword worn by a right click on its cell (12/15, the weapon's
    slot 12)."""
    if not in_the_zones_view(bed):
        return
    inventory.open_inventory_by_key(bed)
    inventory.item_tooltip_on_hover(bed)
    inventory.move_item_between_cells(bed)
    inventory.drag_item_back(bed)
    inventory.drop_item_on_world(bed)
    inventory.close_inventory_by_key(bed)
    inventory.turn_camera_round(bed)
    inventory.open_storage_at_sage(bed)
    inventory.drag_staff_from_storage(bed)
    inventory.close_storage_by_escape(bed)
    inventory.weapon_title_at_sage(bed)
    inventory.equip_oak_sword(bed)


def road_trade(bed):
    """Into the game and the zone's view, then a trade with a sample player by real input: the menu's trade
    entry (19/1), the trade and inventory windows opened by the zone's start, the Round Shield
    offered by a drag (19/13) and the partner's hat shown, 5 silver typed (19/21), Lock
    (19/25) and OK (19/31) until the zone ends the trade and gives the shield's cell away (12/1),
    the inventory showing the cell empty and the partner's hat in cell 9; then the window closed: the
    program ends cleanly, nothing left alive."""
    if not in_the_zones_view(bed):
        return
    world.scene_drawn(bed)
    trade.ask_player_to_trade(bed, "zone#1")
    trade.trade_window_opened(bed)
    trade.offer_shield(bed, "zone#1")
    trade.offer_money(bed, "zone#1")
    trade.lock_and_confirm(bed, "zone#1")
    trade.shield_gone(bed)
    # The window closed in the game after the trade: the program ends cleanly, nothing left alive.
    display.close_window_cleanly(bed)


def road_private_store(bed):
    """Into the game and the zone's view, then the private stores by real input (see
    private_store_road.py): the players' stores told on a say line (26/3), one visited (26/7) and
    the hat bought from it (26/13), then the own sell store opened with the shield (26/1) and
    closed by its window (26/4)."""
    if not in_the_zones_view(bed):
        return
    world.scene_drawn(bed)
    private_store.stores_opened(bed, "zone#1")
    private_store.walk_near_a_store(bed, "zone#1")
    private_store.visit_store(bed, "zone#1")
    private_store.buy_hat(bed, "zone#1")
    private_store.close_visited_store(bed)
    private_store.open_own_store(bed, "zone#1")
    private_store.close_own_store(bed, "zone#1")


def road_npc(bed):
    """Into the game and the zone's view, then the NPC dialog and its services by real input: the
    camera turned west to the trader, a click on her (8/10) and her dialog drawn (8/28), a purchase
    in her shop and a skill learned at her trainer, her "More" button to the second section (8/11),
    an upgrade and a soul stone bought there, her "Hair shop" button into the hair shop (3/50, its
    panel drawn), and its leave button back to the selection (3/31) and into the game again, where
    the Old Sage's "Karis" button opens the karis window and the bag's sword is made into karis
    (12/42, 12/43)."""
    if not in_the_zones_view(bed):
        return
    npc.turn_to_trader(bed)
    npc.talk_to_trader(bed)
    npc.buy_in_shop(bed)
    npc.learn_at_trainer(bed)
    npc.talk_to_trader(bed, step="dialog-open-for-more")
    npc.second_section(bed)
    # Each choice of her second section ends the dialog: she is spoken to again for the next.
    npc.upgrade_sword(bed)
    npc.talk_to_trader(bed, step="dialog-open-for-stones")
    npc.second_section(bed)
    npc.buy_soul_stone(bed)
    npc.talk_to_trader(bed, step="dialog-open-for-hair-shop")
    npc.second_section(bed)
    npc.into_hair_shop(bed)
    npc.back_from_hair_shop(bed)
    zone = npc.open_karis_at_sage(bed)
    npc.make_karis(bed, zone)


def road_quest_party(bed):
    """Into the game and the zone's view, then the quest and the party by real input (see
    quest_party_road.py); last the proposal to a sample player by the ring, her yes and the
    wedding page (wedding_road.py)."""
    quest_party.road_quest_party(bed, entered_the_game)
    wedding.wedding_steps(bed)


def road_first_start_larger_display(bed):
    """The default options (full screen, 1024 x 768) on a 1280 x 1024 display: the window, the
    drawn frame and the pointer agree (see SCREENS); then quick clicks pick on this screen what
    they point at: a selection figure, a creation card (the creation's page checked by its pixels
    as on the bed's own screen) and, after the loading picture with its progress strip, a monster
    in the world (quick_click_road.py); then, on this screen, the character in front of a tree seen
    from the camera, the tree faded so that the character shows through its crown, and the camera
    lowered behind the character standing behind a stone block, which fades as well
    (world_look_road.py)."""
    display.screen_covered(bed)
    display.login_by_clicks(bed)
    quick_click.quick_click_steps(bed)
    world_look.occluders_fade_1280(bed)
    display.close_window_cleanly(bed)


def road_menus(bed):
    """One entry into the game serves the windows of the menus and the HUD, one after the other,
    each closed before the next: the entry's beginner tip (its mark clicked opens it), the maps, the
    charged items from the mall menu, the goddess wing's window, preview and flight, the pony
    whistle and the mount window (world_map_road.py), the
    character status window with a stat raised and a title worn (character_road.py), the skill
    book, a skill dragged onto a quick slot and used (skills_road.py), the party matching page
    (party_match_road.py), and last the option pages from the system menu, whose accepted volume
    the sound file holds when the program has ended (options_road.py). Each program start and
    entry costs more than most of these steps: they share one."""
    if not in_the_zones_view(bed):
        return
    mark = world_map.beginner_tip_on_entry(bed)
    world_map.beginner_tip_opened_by_mark(bed, mark)
    world.mini_map_shown(bed, npc_icons=True, at_start=True)
    origin = world_map.full_map_open(bed)
    world_map.world_map_by_full_map_button(bed, origin)
    world_map.world_map_closed(bed, origin)
    world_map.kingdom_quests_by_schedule(bed)
    character.open_status_by_key(bed)
    character.raise_strength(bed)
    character.choose_title(bed)
    character.show_stat_details(bed)
    character.close_status_by_key(bed)
    skills.skill_steps(bed)
    party_match.party_match_steps(bed)
    party_match.close_friend_list(bed)
    # The item windows of the menus after the skill book: the charged items, the goddess wing, and
    # the pony last before the options (a mounted character uses no skills).
    world_map.charged_items_by_mall_menu(bed)
    world_map.wing_window_by_use(bed)
    world_map.wing_place_list(bed)
    world_map.wing_preview_and_flight(bed)
    world_map.mount_by_whistle(bed)
    options.option_steps(bed)


def road_guild(bed):
    """Into the game and the zone's view, the guild's name over the own character from the world's
    guild profile, the guild NPC's list of the world's guilds, his tournament menu and the tournament
    storage (guild_tournament_storage_road.py), then the sample guild's tournament match by real input (see
    guild_tournament_road.py): the invitation taken, the status and dice windows, the throw, the
    result; then the guild page opened by its key and a notice written (guild_window_road.py), the
    member menu and the war board (guild_menus_road.py); the tournament skill windows; the
    tendency scroll used and the guild's tendency changed (guild_tendency_road.py)."""
    if not in_the_zones_view(bed):
        return
    guild_tournament.guild_profile_shown(bed)
    # The guild NPC while nothing covers the world yet.
    guild_tournament_storage.tournament_storage_steps(bed)
    guild_tournament.tournament_steps(bed)
    guild_window.guild_window_steps(bed)
    guild_menus.guild_menu_steps(bed)
    guild_tournament_storage.tournament_skill_steps(bed)
    guild_tendency.tendency_steps(bed)


def road_academy(bed):
    """Into the game and the zone's view, then the sample academy: its page with the members, the
    academy list and its ranking (academy_road.py); the item compensation and the academy storage
    with its money paid in and drawn out (academy_compensation_road.py); the Old Sage's graduation
    reward asked, shown in its claim dialog and claimed (academy_road.py)."""
    if not in_the_zones_view(bed):
        return
    academy.academy_steps(bed, after_match=False)
    academy_compensation.academy_compensation_steps(bed)
    academy_compensation.academy_storage_steps(bed)
    academy.graduation_steps(bed)


def road_house(bed):
    """Into the game, then the own house: its portal node in the town clicked, the entry requests
    (35/14, 35/16), the map change into the house and the room drawn (house_road.py); then a chair
    placed from the room edit window and moved (house_furniture_road.py); the chair sat on, the
    greeting changed in the settings, the portal list opened and the EXIT tab's question refused
    (house_menus_road.py); then the house panel closed, the dice table joined, a stake, the zone's
    roll and the winnings, and the table left (dice_road.py); then the house repair kit used and
    the repair window opened on the dice table and closed by a click on the floor."""
    if not entered_the_game(bed):
        return
    house.house_steps(bed)
    house_furniture.house_furniture_steps(bed)
    house_menus.house_menus_steps(bed)
    dice.road_dice(bed)
    house.repair_steps(bed)


def road_house_return(bed):
    """Into the game and the own house (house_road.py's entry), then out again by the house menu's
    entrance: the town's view sent again, the Old Sage found and spoken to and his hunt taken,
    three Mosslings felled and the hunt handed in at the Sage; last the house form filled in the
    town and taken by the zone (house_road.py). The road ends with the character in the town."""
    if not entered_the_game(bed):
        return
    house.house_steps(bed)
    house.round_trip_steps(bed)


def road_dice_1280(bed):
    """On a 1280 x 1024 display, the login, the world and the first figure by quick clicks
    (display_road.py, quick_click_road.py), then into the own house and one stake on the dice
    table by one quick click (dice_road.py's one_stake_per_click)."""
    display.login_by_clicks(bed)
    quick_click.choose_world(bed)
    quick_click.start_first_character(bed)
    dice.one_stake_per_click(bed)


def road_first_hour_1280(bed):
    """On a 1280 x 1024 display, the login, the world and the first figure by clicks, then a bag
    item moved and dragged between cells and the mending dragged onto a quick slot and cast from
    it; an item's tooltip, the community window's tabs, sitting by Home and standing again; then
    the kingdom quests by the mini map's schedule button and the Old Sage's hunt: taken, three
    Mosslings felled, the journal, and the finish notice at the right edge opening the journal at
    the ready hunt; last the rider on the pony by its whistle (first_hour_road.py)."""
    first_hour.first_hour_steps(bed)


def road_windows(bed):
    """Into the game and the zone's view, then every window the key map reaches opened by its key
    and closed again, the community window with the zone's friends in its list, none drawing a
    placeholder (windows_road.py)."""
    if not in_the_zones_view(bed):
        return
    windows.windows_steps(bed)


def road_keys(bed):
    """Into the game and the zone's view, then every key of the sample key map pressed once (with
    its modifier): each does what the key settings window names for it (keys_road.py), and the
    window's rows name each key's command."""
    if not in_the_zones_view(bed):
        return
    keys.keys_steps(bed)


def road_chat(bed):
    """Into the game and the zone's view, then the chat window's whisper tab and settings: Tab
    between the whisper tab's name box and the input line, the spam panel's settings and the key
    map told the world manager, and the chat settings back after leaving for the selection and
    entering again (chat_road.py)."""
    if not in_the_zones_view(bed):
        return
    chat.chat_steps(bed)


def road_world_look(bed):
    """Into the game and the zone's view, then the camera turned by the right button
    (world_look_road.py)."""
    if not in_the_zones_view(bed):
        return
    world_look.world_look_steps(bed)


def to_character_selection(bed):
    """The sample account's login, world choice and world-manager login, up to the selection."""
    road_login_accepted(bed)
    world.choose_world_with_clicks(bed)
    world.world_manager_login(bed)
    world.character_selection_entered(bed)


def road_gm(bed):
    """The account's game master (the second character) into the game, then the GM windows by the
    admin line "$GM" and an arrest sent from the form (see gm_road.py)."""
    gm.road_gm(bed, to_character_selection)


ROADS = {
    "login_refused": (road_login_refused, "drop,refuse 68", ()),
    # The link and the last close wait for the road's own say lines, however long the steps before
    # them take on a loaded machine.
    "into_the_game": (road_into_the_game, "drop,accept", ("on_chat onward 0.5 link", "on_chat farewell 0.5 close")),
    "select_delete": (select.road_delete_then_start, "drop,accept", ()),
    "new_character": (welcome.road_new_character, "drop,accept", ()),
    # The fourth entry, when there is one, prepares the program's folder (Bed's prepare).
    "missing_map": (leave.road_missing_map, "drop,accept", (), leave.first_character_on_missing_map),
    "leave_by_menu": (leave.road_leave_by_menu, "drop,accept", ()),
    "back_and_log_out": (leave.road_back_and_log_out, "drop,accept", ()),
    "damaged_data": (leave.road_damaged_data, "drop,accept", (), leave.damage_a_table),
    "first_start_1280": (road_first_start_larger_display, "drop,accept", ()),
    "inventory": (road_inventory, "drop,accept", ()),
    "trade": (road_trade, "drop,accept", ()),
    "private_store": (road_private_store, "drop,accept", ()),
    "npc": (road_npc, "drop,accept", ()),
    "menus": (road_menus, "drop,accept", ()),
    "guild": (road_guild, "drop,accept", ()),
    "academy": (road_academy, "drop,accept", ()),
    "quest_party": (road_quest_party, "drop,accept", ()),
    "gm": (road_gm, "drop,accept", ()),
    "house": (road_house, "drop,accept", (house.NODE_CUE,)),
    "house_return": (road_house_return, "drop,accept", (house.NODE_CUE,)),
    "dice_1280": (road_dice_1280, "drop,accept", (house.NODE_CUE,)),
    "first_hour_1280": (road_first_hour_1280, "drop,accept", ()),
    "windows": (road_windows, "drop,accept", ()),
    "keys": (road_keys, "drop,accept", ()),
    "chat": (road_chat, "drop,accept", ()),
    "world_look": (road_world_look, "drop,accept", ()),
}

# Roads on a screen of another size than the bed's own 1024 x 768 (one line: the test set-up reads
# the road names from the indented lines of ROADS).
SCREENS = {"first_start_1280": (1280, 1024), "dice_1280": (1280, 1024), "first_hour_1280": (1280, 1024)}


def missing_texts(bed):
    """The text keys the program looked up and found in neither sample text table, as it logs them
    (one line per key)."""
    return sorted(set(re.findall(r"^Text 0x[0-9A-F]{8}: not in TextData2?$", bed.client_text(),
                                 re.MULTILINE)))


def sanitizer_reports(bed):
    """The first lines of the fault reports the program's sanitizers wrote (a road whose program
    ended by itself, such as a closed window, shows the faults of its shutdown too)."""
    return re.findall(r"^.*(?:ERROR: \w+Sanitizer|SUMMARY: \w+Sanitizer|: runtime error:).*$",
                      bed.client_text(), re.MULTILINE)


def exit_leaks(bed):
    """Ends the program by its close request where it still runs (a road that ended it has looked
    at its status itself) and answers the leak line of its exit report, or None: every engine
    object the run made is let go by the program's end."""
    if bed.client.poll() is None:
        status = bed.end_client()
        if status != 0:
            raise BedFailure("exit status %d on the close request" % status)
        bed.wait_client(r"NiRefObject counts:", "the exit report of engine objects")
    leak = re.search(r"^.*Application is leaking \d+ objects.*$", bed.client_text(), re.MULTILINE)
    return leak.group(0) if leak else None


def run_road(name, program, sampledata, sampleserver, work):
    """One road in its own bed; answers (passed, report text)."""
    road, answers, cues = ROADS[name][:3]
    prepare = ROADS[name][3] if len(ROADS[name]) > 3 else None
    started = time.monotonic()
    bed = None
    lines = []
    try:
        bed = Bed(name, program, sampledata, sampleserver, work, answers=answers, cues=cues, prepare=prepare,
                  screen=SCREENS.get(name))
        road(bed)
        mismatches = bed.mismatches()
        if mismatches:
            raise BedFailure("the sample server saw layouts that differ:\n" + "\n".join(mismatches))
        missing = missing_texts(bed)
        if missing:
            raise BedFailure("the road looked up texts the sample data set lacks (a screen shows them empty):\n"
                             + "\n".join(missing))
        reports = sanitizer_reports(bed)
        if reports:
            raise BedFailure("the program's sanitizers reported faults:\n" + "\n".join(reports))
        unlisted, wired = ingame_seams_unlisted(bed)
        if unlisted:
            raise BedFailure("the road met in-game parts \"not built; skipped\" that %s does not list for it "
                             "(install the receiver, or list the line with its reason and \"met on: %s\"):\n%s"
                             % (INGAME_SEAMS, name, "\n".join("  " + n for n in unlisted)))
        if wired:
            raise BedFailure("%s lists in-game parts as met on %s that the road no longer met (wired now: take the "
                             "road off their \"met on:\", or the line away):\n%s"
                             % (INGAME_SEAMS, name, "\n".join("  " + n for n in wired)))
        leak = exit_leaks(bed)
        if leak:
            raise BedFailure("the program's exit report names engine objects left alive: " + leak.strip())
        lines.append("PASS %s (%.1f s)" % (name, time.monotonic() - started))
        lines += ["  note: " + n for n in bed.notes]
        return True, "\n".join(lines)
    except Exception:
        lines.append("FAIL %s (%.1f s)" % (name, time.monotonic() - started))
        lines.append(traceback.format_exc())
        if bed is not None and bed.x is not None:
            try:
                lines.append("screen at the failure: " + bed.step("failure"))
            except Exception:
                pass
        return False, "\n".join(lines)
    finally:
        if bed is not None:
            bed.close()


def main(argv):
    if len(argv) < 5:
        print(__doc__)
        return 2
    program, sampledata, sampleserver, work = argv[1:5]
    if shutil.which("Xvfb") is None:
        print("Xvfb is not installed (scripts/setup.sh installs it): skipped")
        return 77
    names = argv[5:] or list(ROADS)
    init_x_threads()
    # The roads run side by side: each has its own X server, sample server and work folder.
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(names)) as pool:
        results = list(pool.map(lambda n: run_road(n, program, sampledata, sampleserver, work), names))
    failed = 0
    for passed, report in results:
        print(report)
        failed += 0 if passed else 1
    print("%d passed, %d failed" % (len(names) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
