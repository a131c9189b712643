"""The first hour's steps on a screen larger than the bed's own 1024 x 768 (the road
"first_hour_1280"): the login, the world and the first figure by clicks (display_road.py,
quick_click_road.py), then in the world: the inventory by its key, Red Tonic's tooltip with its
name, and the Round Shield moved between two bag cells, by a lift and a drop and back by a
person's drag (inventory_road.py); the mending dragged from the skill window onto a quick slot and
cast from it: the casting bar, the status gauge's HP bar longer, the zone's bytes
(skills_road.py); the community window by its key with its six tabs in one row, a click on a tab
switching the page without a step of the character (windows_road.py); sitting down by Home and
standing up again (keys_road.py); the hunt; last the pony whistle and the rider on the pony
(world_look_road.py). The steps are the 1024 x 768 roads' own: their screen places follow the
game's fraction placement on the bed's screen size.
"""
import display_road as display
import inventory_road as inventory
import keys_road as keys
import quest_party_road as quest
import quick_click_road as quick_click
import skills_road as skills
import windows_road as windows
import world_look_road as world_look
import world_map_road as world_map


def into_the_world(bed):
    """The login, the world choice and the first figure started by clicks, up to the zone's view
    of the monsters around the start place."""
    display.login_by_clicks(bed)
    quick_click.choose_world(bed)
    quick_click.start_first_character(bed)
    bed.wait_server(r"zone#1 -> 7/9 view: two monsters and an NPC", "the zone's view around the start place")
    bed.settle(0.5, frames=4)
    bed.step("in-the-world")


def bag_item_dragged(bed):
    """The inventory opened by its key at its place on this screen, Red Tonic's tooltip by the
    pointer over its cell, the shield moved from cell 4 to cell 10 and dragged back over several
    frames; then the inventory closed."""
    inventory.open_inventory_by_key(bed)
    inventory.item_tooltip_on_hover(bed)
    inventory.move_item_between_cells(bed)
    inventory.drag_item_back(bed)
    inventory.close_inventory_by_key(bed)


def mend_from_slot(bed):
    """The skill window by its key, the mending (its second row) dragged onto slot 2 by a person's
    drag, the window closed, and the slot's key casts the mending."""
    skills.open_skill_window_by_key(bed)
    skills.drag_skill_to_slot(bed, row=1, slot=skills.MEND_SLOT)
    skills.close_skill_window_by_key(bed)
    skills.mend_by_key(bed, "zone#1")


def hunt(bed):
    """The mini map's schedule button at the right edge (22/27 with its reserved byte), then the
    Old Sage's hunt taken, three Mosslings felled with the journal after the first (its locate
    button's full map), and the finish notice at the right edge (its centre at 0.6 of this screen's
    height) whose face opens the journal at the ready hunt (quest_party_road.py's steps, their
    places by the game's placement on this screen)."""
    world_map.kingdom_quests_by_schedule(bed)
    quest.accept_quest(bed)
    summary = quest.kill_mosslings(bed, blows=False)
    quest.finish_notice_opens_journal(bed, summary)


def first_hour_steps(bed):
    into_the_world(bed)
    bag_item_dragged(bed)
    mend_from_slot(bed)
    windows.open_and_close(bed, "f", "community")
    keys.sit_and_stand(bed)
    hunt(bed)
    # Mounted last: a rider uses no skills.
    world_look.pony_under_the_rider(bed)
