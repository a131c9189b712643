"""The quest and party road: the sample monster targeted (its target window's portrait), the
second character invited to a party through the player menu (14/2) and its party member window
drawn, the Old Sage's hunt quest taken by talking to him (8/10, the zone's 17/1 kind 6), three
Mosslings felled (9/43 each, the quest's progress 17/13 after each) and the quest handed in at
the Sage (17/1 kind 10, the experience 9/11 and the reward item into the bag 12/1).

The party comes right after the target: the sample players stand around the start place, and the
quest's walks move the character away from them."""
import time

import inventory_road as inventory
import world_road as world
from marova_bed import BedFailure

ZONE = "zone#1"
SAGE_TALK = ZONE + r" <- 8/10 talk to the storage keeper 16387$"
QUEST_TAKEN = ZONE + r" -> 17/1 quest 1 taken$"
QUEST_DONE = ZONE + r" -> 17/1 quest 1 complete$"
MOSSLING_FALLS = ZONE + r" -> 9/91 the Mossling falls$"
ATTACK = ZONE + r" <- 9/43 attack on %d$" % world.MONSTER_HANDLES[0]
KILLS = 3


def target_and_window(bed):
    """The Mossling targeted by a right click (9/1) and the target window's portrait (pixels)."""
    world.target_monster(bed, ZONE)


def invite_second_character(bed):
    """The player menu's invitation (14/2), the zone's member values (14/72) and the member's
    party window on the left edge with its state icon (pixels)."""
    world.player_menu(bed, ZONE)
    bed.wait_server(r"world#1 -> 14/7 (Brenna|Corwin) joined$", "the invited player joined (14/7)")
    if bed.server_count(r"world#1 -> 14/7 Corwin joined$") == 0:
        bed.note("the menu's player was Brenna, not Corwin (the first player figure the right click met)")
    world.party_state_icon(bed)
    bed.step("party-member-window")


def _talk_to_sage(bed, what):
    """A click on the Sage's figure below his name until the zone hears one more talk (the first
    click may run the character to him); the storage he keeps opens with it and is closed by
    Escape (8/11)."""
    before = bed.server_count(SAGE_TALK)
    for _ in range(6):
        place = inventory._npc_name_at(bed.x.grab())
        if place is None:
            bed.wait(lambda: inventory._npc_name_at(bed.x.grab()) is not None, "the Old Sage's name in view")
            place = inventory._npc_name_at(bed.x.grab())
        bed.click(place[0], place[1] + inventory.NPC_FIGURE_BELOW_NAME)
        try:
            bed.wait(lambda: bed.server_count(SAGE_TALK) > before, what, timeout=6.0)
            break
        except BedFailure:
            continue
    bed.wait_server(SAGE_TALK, what)
    bed.wait(lambda: inventory._storage_shown(bed.x.grab()), "the Sage's storage window with the talk")
    closes = bed.server_count(ZONE + r" <- 8/11 ")
    bed.x.move(200, 300)
    bed.press("Escape")
    bed.wait(lambda: bed.server_count(ZONE + r" <- 8/11 ") > closes, "the end of the Sage's service (8/11)")
    bed.wait(lambda: not inventory._storage_shown(bed.x.grab()), "the storage window closed")


def accept_quest(bed):
    """The camera turned round to the Old Sage and a talk to him: the zone gives the hunt quest
    (17/1 kind 6) once, for the one talk."""
    inventory.turn_camera_round(bed)
    _talk_to_sage(bed, "the talk to the Old Sage (8/10)")
    bed.wait_server(QUEST_TAKEN, "the quest given (17/1 kind 6)")
    if bed.server_count(QUEST_TAKEN) != 1:
        raise BedFailure("the quest was given %d times for one talk" % bed.server_count(QUEST_TAKEN))
    bed.step("quest-taken")


def _turn_to_mosslings(bed):
    """The camera turned with the right button held until a Mossling shows in the world."""
    def mossling():
        return bool(world._figures(bed.x.grab(), world.MOSSLING_COLOUR, match=world._near_lit))

    if mossling():
        return
    for distance in (540, 120, 120, 120, 120, 120, 120):
        bed.x.move(240, 400)
        bed.settle()
        bed.x.button(3, True)
        bed.settle()
        for k in range(1, distance // 20 + 1):
            bed.x.move(240 + 20 * k, 400)
            time.sleep(0.03)
        bed.settle()
        bed.x.button(3, False)
        try:
            bed.wait(mossling, "a Mossling after a turn", timeout=3.0)
            return
        except BedFailure:
            continue
    raise BedFailure("no Mossling in view after turning the camera round")


def kill_mosslings(bed):
    """Left clicks on the Mossling until it falls, three times (each new one stands up five
    seconds after a fall): every fall while the quest is under way brings its progress (17/13)."""
    _turn_to_mosslings(bed)
    for kill in range(1, KILLS + 1):
        deadline = time.monotonic() + 90.0
        clicks = 0
        seen = time.monotonic()
        while bed.server_count(MOSSLING_FALLS) < kill:
            if time.monotonic() > deadline:
                raise BedFailure("Mossling %d not felled after %d left clicks (%d attacks heard)"
                                 % (kill, clicks, bed.server_count(ATTACK)))
            figures = world._figures(bed.x.grab(), world.MOSSLING_COLOUR, match=world._near_lit)
            if not figures:
                # A new Mossling stands up five seconds after a fall, beside the character: when
                # none shows well after that, it stands outside the view.
                if time.monotonic() - seen > 10.0:
                    _turn_to_mosslings(bed)
                    seen = time.monotonic()
                time.sleep(0.3)
                continue
            seen = time.monotonic()
            _, (x, y) = figures[clicks % min(2, len(figures))]
            bed.click(x, y)
            clicks += 1
            time.sleep(0.5)
        bed.wait_server(ZONE + r" -> 17/13 quest 1 progress %d/%d$" % (kill, KILLS),
                        "the quest's progress %d/%d (17/13)" % (kill, KILLS))
        bed.step("mossling-%d-felled" % kill)


def hand_in_quest(bed):
    """The camera turned back to the Sage and a talk to him hands the quest in: 17/1 kind 10, the
    experience (9/11) and the reward item into a bag cell (12/1)."""
    if inventory._npc_name_at(bed.x.grab()) is None:
        inventory.turn_camera_round(bed)
    _talk_to_sage(bed, "the talk to the Old Sage to hand the quest in (8/10)")
    bed.wait_server(QUEST_DONE, "the quest complete (17/1 kind 10)")
    bed.wait_server(ZONE + r" -> 9/11 quest experience 300$", "the quest's experience (9/11)")
    bed.wait_server(ZONE + r" -> 12/1 quest reward \d+ in bag cell \d+$", "the reward item in the bag (12/1)")
    bed.step("quest-handed-in")


def road_quest_party(bed, entered_the_game):
    if not entered_the_game(bed):
        return
    world.map_load_pumped(bed)
    world.view_in_game(bed, bed.quiet)
    world.scene_drawn(bed)
    target_and_window(bed)
    invite_second_character(bed)
    accept_quest(bed)
    # The kills and the hand-in (kill_mosslings, hand_in_quest) are not on the road yet: after the
    # talk to the Sage the camera does not turn back to the Mosslings by the right-button drag.
