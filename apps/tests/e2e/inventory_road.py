"""Steps of the road "inventory" after the game's entry: the inventory opened by its key, an item's
tooltip by hovering its cell, an item moved between two bag cells by a click that lifts it and a
click that drops it and back by a drag, a stack dropped by a drag onto the open world, and the storage opened from the menu of the sample zone's storage keeper, an
item dragged out of it into the bag and the storage closed again.

Screen places follow the sample data set on the bed's 1024 x 768 screen: the inventory window
(client/windows/sample/SampleInventoryScenes.cpp, 232 x 440) where the game places it, its bag
cells of 32 pixels in rows of six 34 pixels apart from (14, 224) inside it, drawn with the sample
interface skin (SampleUiSkin.cpp: a light gold rim on the left, a dark gold one on the right,
empty slots dark slate) and the sample item icons (each item its own picture on a shaded tile). The bag
of the zone login (tools/sampleserver/ZoneInventory.cpp): the gathering tool in cell 0, Red Tonic
(5) in cell 3, the Round Shield in cell 4, the Leather Vest and the Iron Helm in cells 5 and 6, the
repair kits and the worn bow in cells 7 and 8 (ZoneRepair.cpp); cell 10 is empty.
"""
import time

from marova_bed import BedFailure, near, colour_clusters

# The inventory window (232 x 440) where the game opens it: its centre at 75 % x 50 % of the
# screen (the game's fraction placement, kept inside the screen); its top left corner on the
# bed's 1024 x 768 screen.
INV_W, INV_H = 232, 440
INV_FRACTION = (0.75, 0.5)


def place_axis(area, size, fraction):
    """One axis of the game's fraction placement: the window's centre at fraction x (area - 1),
    less half its size, kept inside the area."""
    return max(0, min(int(fraction * (area - 1)) - size // 2, area - size))


def inventory_origin(bed):
    """The inventory window's top left corner on the bed's screen."""
    return (place_axis(bed.screen_w, INV_W, INV_FRACTION[0]), place_axis(bed.screen_h, INV_H, INV_FRACTION[1]))


INV_LEFT, INV_TOP = place_axis(1024, INV_W, INV_FRACTION[0]), place_axis(768, INV_H, INV_FRACTION[1])
# Its rims (left light gold, right dark gold) and its yellow title band.
INV_LEFT_RIM = ((INV_LEFT + 2, INV_TOP + 237), (214, 186, 112))
INV_RIGHT_RIM = ((INV_LEFT + 228, INV_TOP + 237), (120, 96, 48))
INV_TITLE_RECT = (INV_LEFT + 69, INV_TOP, 70, 20)
EMPTY_SLOT = (14, 16, 24)
# The sample item icons' colour at a cell's top left (2, 2) inside (each item's tile, shaded
# lighter there; client/windows/sample/SampleIcons.cpp): Red Tonic's blue violet, the Round
# Shield's amber, the Oak Staff's dark green.
TONIC_ICON = (127, 67, 249)
SHIELD_ICON = (177, 137, 57)
STAFF_ICON = (67, 97, 87)
TONIC_CELL, SHIELD_CELL, TARGET_CELL = 3, 4, 10
# The item tooltip: the sample skin's pale gold rim around a dark violet panel, shown above the
# hovered cell on the side towards the screen's middle (its right rim one pixel left of the cell,
# its lower rim two pixels above it), the item's name in white on its first line and the line of
# the classes that may use it in white (every sample item allows every class).
TIP_RIM = (200, 180, 120)
TIP_PANEL = (40, 36, 60)
# The storage window (the sample storage scene, 240 x 328) in the screen's middle: its rims, its
# yellow title, and its first two cells holding the zone's Red Tonic and Oak Staff.
STORAGE_LEFT, STORAGE_TOP = 391, 218
STORAGE_CHECKS = [((STORAGE_LEFT + 2, 400), (214, 186, 112)), ((STORAGE_LEFT + 237, 400), (120, 96, 48)),
                  ((500, STORAGE_TOP + 324), (120, 96, 48)), ((412, 269), TONIC_ICON), ((446, 269), STAFF_ICON)]
STORAGE_TITLE_RECT = (470, STORAGE_TOP + 8, 60, 16)
# NPC names are drawn in pure orange above their figures; the Old Sage's figure stands about 45
# pixels below his name.
NPC_NAME = (255, 165, 0)
NPC_FIGURE_BELOW_NAME = 45
# The world right of the chat window and left of the mini map, where the Sage shows once the
# camera is turned round.
SAGE_SEARCH_RECT = (0, 0, 860, 540)


def cell_corner(index, origin=(INV_LEFT, INV_TOP)):
    """The screen place of bag cell index's top left corner (page 0), the window at origin."""
    return origin[0] + 14 + 34 * (index % 6), origin[1] + 224 + 34 * (index // 6)


def cell_centre(index, origin=(INV_LEFT, INV_TOP)):
    x, y = cell_corner(index, origin)
    return x + 16, y + 16


def cell_icon(index, rgb, origin=(INV_LEFT, INV_TOP)):
    """A pixel check: the cell shows the colour at its icon's top left."""
    x, y = cell_corner(index, origin)
    return (x + 2, y + 2), rgb


def _yellow_letters(shot, rect):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if shot.pixel(x, y)[0] > 200 and shot.pixel(x, y)[1] > 180 and shot.pixel(x, y)[2] < 100)


def _inventory_shown(shot, origin=(INV_LEFT, INV_TOP)):
    dx, dy = origin[0] - INV_LEFT, origin[1] - INV_TOP
    rims = [((x + dx, y + dy), rgb) for (x, y), rgb in (INV_LEFT_RIM, INV_RIGHT_RIM)]
    x, y, w, h = INV_TITLE_RECT
    return all(near(shot.pixel(*xy), rgb) for xy, rgb in rims) and _yellow_letters(shot, (x + dx, y + dy, w, h)) >= 20


def open_inventory_by_key(bed):
    """The key I (its default binding) opens the inventory where the game places it: its rims and
    yellow title, the login bag's items in their cells (Red Tonic in 3, the Round Shield in 4) and
    the empty cell 10. Before, the place shows the world."""
    origin = inventory_origin(bed)
    if _inventory_shown(bed.x.grab(), origin):
        raise BedFailure("the inventory shows before its key was pressed")
    bed.press("i")
    try:
        bed.wait(lambda: _inventory_shown(bed.x.grab(), origin), "the inventory opened by its key")
    except BedFailure:
        # A press the game's frames missed on a loaded machine: a second one (a second toggle
        # after a first that was taken would close it, so only when nothing opened).
        bed.note("the inventory did not open within the bound after the first press of I; pressed again")
        bed.press("i")
        bed.wait(lambda: _inventory_shown(bed.x.grab(), origin), "the inventory opened by its key after a second press")
    bed.wait_pixels([cell_icon(TONIC_CELL, TONIC_ICON, origin), cell_icon(SHIELD_CELL, SHIELD_ICON, origin),
                     cell_icon(TARGET_CELL, EMPTY_SLOT, origin)], "the login bag's items in their cells")
    bed.step("inventory-open")


def _tooltip_of(shot, index, origin=(INV_LEFT, INV_TOP)):
    """The item tooltip next to bag cell index (the window at origin): (its top, the letter pixels
    of its first line in any light colour (a name takes its item kind's colour), the white letter
    pixels of the lines below); None while its rims do not show."""
    x, y = cell_corner(index, origin)
    right, bottom = x - 2, y - 2
    if not (near(shot.pixel(right, bottom - 20), TIP_RIM, 12) and near(shot.pixel(right - 30, bottom), TIP_RIM, 12)
            and near(shot.pixel(right - 30, bottom - 20), TIP_PANEL, 12)):
        return None
    top = bottom - 20
    while top > 0 and not near(shot.pixel(right - 30, top), TIP_RIM, 12):
        top -= 1
    if bottom - top < 30:
        return None
    left = right - 40
    while left > 0 and near(shot.pixel(left, top), TIP_RIM, 12):
        left -= 1
    white = sum(1 for yy in range(top + 4, top + 22) for xx in range(left + 4, right - 2) if max(shot.pixel(xx, yy)) > 180)
    below = sum(1 for yy in range(top + 22, bottom - 1) for xx in range(left + 4, right - 2)
                if min(shot.pixel(xx, yy)) > 180)
    return top, white, below


def _ink_rows(shot, left, right, top, bottom, light):
    """The rows top..bottom of the tooltip as sets of the x offsets (from left) of their letter
    pixels (light tells a letter pixel)."""
    return [frozenset(x - left for x in range(left, right) if light(shot.pixel(x, y))) for y in range(top, bottom)]


def _name_repeated_below(shot, tip, index, origin=(INV_LEFT, INV_TOP)):
    """Whether the tooltip's first line (its name, in any light colour) is drawn again, letter for
    letter, on a line below it (a description that only repeats the name)."""
    x, y = cell_corner(index, origin)
    right, bottom = x - 2, y - 2
    top = tip[0]
    left = right - 40
    while left > 0 and near(shot.pixel(left, top), TIP_RIM, 12):
        left -= 1
    name = _ink_rows(shot, left + 4, right - 2, top + 4, top + 22, lambda p: max(p) > 180)
    if not any(name):
        return False
    below = _ink_rows(shot, left + 4, right - 2, top + 22, bottom - 1, lambda p: max(p) > 180)
    first = next(i for i, r in enumerate(name) if r)
    last = max(i for i, r in enumerate(name) if r)
    height = last - first + 1

    def shape(rows):
        # The letters as drawn, wherever on the line they start (a name may be centred).
        least = min(min(r) for r in rows if r)
        return [frozenset(x - least for x in r) for r in rows]
    wanted = shape(name[first:last + 1])
    for start in range(len(below) - height + 1):
        block = below[start:start + height]
        if block[0] and block[-1] and shape(block) == wanted:
            return True
    return False


def item_tooltip_on_hover(bed):
    """The pointer held over Red Tonic's cell shows the item tooltip next to it: the rim and panel
    above the cell towards the screen's middle, the item's name on the first line (in the green of a
    consumable) and its white lines below."""
    origin = inventory_origin(bed)
    if _tooltip_of(bed.x.grab(), TONIC_CELL, origin) is not None:
        raise BedFailure("an item tooltip shows next to Red Tonic's cell before the pointer is over it")
    bed.x.move(*cell_centre(TONIC_CELL, origin))
    seen = [None]
    bed.wait(lambda: seen.__setitem__(0, _tooltip_of(bed.x.grab(), TONIC_CELL, origin)) or
             (seen[0] is not None and seen[0][1] >= 20 and seen[0][2] >= 20),
             "the item tooltip with Red Tonic's name and its lines next to its cell")
    shot = bed.x.grab()
    bed.step("item-tooltip", shot)
    tip = _tooltip_of(shot, TONIC_CELL, origin)
    if tip is not None and _name_repeated_below(shot, tip, TONIC_CELL, origin):
        raise BedFailure("Red Tonic's tooltip draws its name again below it: its description only repeats the name")


def move_item_between_cells(bed, zone="zone#1"):
    """A click on the Round Shield's cell lifts it onto the cursor, a click on the empty cell 10
    drops it there: the zone hears one 12/11 from bag cell 4 (0x2404) to bag cell 10 (0x240a),
    answers both cells' new contents (12/1) and the shield's icon now shows in cell 10, cell 4
    empty."""
    pattern = zone + r" <- 12/11 move 0x2404 to 0x240a$"
    origin = inventory_origin(bed)
    for attempt in range(3):
        bed.click(*cell_centre(SHIELD_CELL, origin))
        # The lift is the game's answer to the click's release over the cell; the pointer stays
        # there for a few frames before it moves on.
        bed.settle(0.3)
        bed.x.move(*cell_centre(TARGET_CELL, origin))
        bed.settle(0.1)
        bed.click(*cell_centre(TARGET_CELL, origin))
        try:
            bed.wait(lambda: bed.server_count(pattern) > 0, "the move request of the shield", timeout=10.0)
            break
        except BedFailure:
            # A click the game's frames missed on a loaded machine (a shield left on the cursor is
            # dropped on its own cell by the next try's first click, which sends nothing).
            bed.note("no move request after lift and drop try %d; tried again" % (attempt + 1))
    bed.wait_server(pattern, "the move request of the shield from bag cell 4 to bag cell 10")
    bed.wait_server(zone + r" -> 12/1 cell 0x2404 emptied", "the zone's answer: cell 4 emptied")
    bed.wait_server(zone + r" -> 12/1 cell 0x240a holds item 2007", "the zone's answer: the shield in cell 10")
    moves = bed.server_count(zone + r" <- 12/11 ")
    if moves != 1:
        raise BedFailure("%d move requests (12/11), not one" % moves)
    # The pointer off the cells, so that no tooltip covers them.
    bed.x.move(origin[0] - 120, origin[1] + 300)
    bed.wait_pixels([cell_icon(TARGET_CELL, SHIELD_ICON, origin), cell_icon(SHIELD_CELL, EMPTY_SLOT, origin),
                     cell_icon(TONIC_CELL, TONIC_ICON, origin)], "the shield's icon in cell 10 and cell 4 empty")
    bed.step("item-moved")


def drag_item_back(bed, zone="zone#1"):
    """A person's drag puts the shield back: the button pressed on cell 10, the pointer moved over
    several frames out of the window over the world and back onto the empty cell 4, the button let
    go there; while it is held the pointer shows the shield's picture. The zone hears one 12/11 from bag cell 10 (0x240a) to bag cell 4 (0x2404) and no walk
    or run (8/23, 8/25) while the pointer crossed the world; the shield's icon shows in cell 4 again
    and cell 10 is empty."""
    pattern = zone + r" <- 12/11 move 0x240a to 0x2404$"
    origin = inventory_origin(bed)
    walks = zone + r" <- 8/2[35] "
    walks_before = bed.server_count(walks)
    moves_before = bed.server_count(zone + r" <- 12/11 ")
    target = cell_centre(SHIELD_CELL, origin)
    # The pointer's own picture before: the normal cursor, not the shield.
    bed.x.move(*cell_centre(TARGET_CELL, origin))
    bed.settle()
    before = bed.cursor_pixel(2, 2, at=cell_centre(TARGET_CELL, origin))
    if before is None or near(before, SHIELD_ICON, 16):
        raise BedFailure("the pointer's picture before the drag is %s (the shield's is %s)" % (before, SHIELD_ICON))

    def carried():
        # The shield's picture on the pointer while the button is still held: its icon's colour at
        # (2, 2) inside.
        colour = bed.cursor_pixel(2, 2, at=target)
        bed.step("item-on-cursor")
        return colour

    colour = bed.drag(cell_centre(TARGET_CELL, origin), target, moves=10, via=(origin[0] - 150, origin[1] + 120),
                         during=carried)
    if colour is None or not near(colour, SHIELD_ICON, 16):
        raise BedFailure("the pointer carried %s during the drag, not the shield's picture %s" % (colour, SHIELD_ICON))
    bed.wait_server(pattern, "the move request of the dragged shield from bag cell 10 to bag cell 4")
    bed.wait_server(zone + r" -> 12/1 cell 0x2404 holds item 2007", "the zone's answer: the shield in cell 4")
    if bed.server_count(zone + r" <- 12/11 ") != moves_before + 1:
        raise BedFailure("the drag sent %d move requests (12/11), not one" % (bed.server_count(zone + r" <- 12/11 ") - moves_before))
    if bed.server_count(walks) != walks_before:
        raise BedFailure("the drag out of the inventory walked the character (8/23 or 8/25)")
    bed.x.move(origin[0] - 120, origin[1] + 300)
    bed.wait_pixels([cell_icon(SHIELD_CELL, SHIELD_ICON, origin), cell_icon(TARGET_CELL, EMPTY_SLOT, origin)],
                    "the shield's icon back in cell 4 and cell 10 empty")
    bed.step("item-dragged")

# Open ground of the world between the chat window and the inventory, where no window lies.
WORLD_GROUND = (INV_LEFT - 250, INV_TOP + 170)


def drop_item_on_world(bed, zone="zone#1"):
    """A person's drag lets the Red Tonic stack go over the open world: the button pressed on cell
    3, the pointer moved over several frames out of the window onto open ground, the button let go
    there. The invisible window behind every other one takes it: the zone hears one drop request
    (12/7) of the five tonics of bag cell 3 (0x2403) at the character's place, answers the emptied
    cell (12/1) and the confirmation (12/8, 769), and cell 3 shows empty; the character did not
    walk to where the button was let go."""
    pattern = zone + r" <- 12/7 drop 5 of bag slot 3 at -?\d+, -?\d+$"
    walks = zone + r" <- 8/2[35] "
    walks_before = bed.server_count(walks)
    drops_before = bed.server_count(zone + r" <- 12/7 ")
    bed.x.move(INV_LEFT - 120, INV_TOP + 300)
    bed.wait_pixels([cell_icon(TONIC_CELL, TONIC_ICON)], "the Red Tonic in cell 3 before the drop")
    bed.drag(cell_centre(TONIC_CELL), WORLD_GROUND, moves=10)
    bed.wait_server(pattern, "the drop request (12/7) of the tonics of bag cell 3")
    bed.wait_server(zone + r" -> 12/1 cell 0x2403 emptied", "the zone's answer: cell 3 emptied")
    bed.wait_server(zone + r" -> 12/8 drop done", "the zone's confirmation of the drop (12/8)")
    if bed.server_count(zone + r" <- 12/7 ") != drops_before + 1:
        raise BedFailure("the drag sent %d drop requests (12/7), not one" % (bed.server_count(zone + r" <- 12/7 ") - drops_before))
    if bed.server_count(walks) != walks_before:
        raise BedFailure("the drop over the world walked the character (8/23 or 8/25)")
    bed.x.move(INV_LEFT - 120, INV_TOP + 300)
    bed.wait_pixels([cell_icon(TONIC_CELL, EMPTY_SLOT), cell_icon(SHIELD_CELL, SHIELD_ICON)],
                    "cell 3 empty after the drop, the shield still in cell 4")
    bed.step("item-dropped-on-world")


# The Oak Sword in bag cell 22 (its icon's blue tile, shaded lighter at (2, 2)); the weapon's
# equipment cell (slot 12: node "EquipSlot004", the fourth place of the equipment area's first row).
SWORD_CELL = 22
SWORD_ICON = (57, 87, 137)
WEAPON_SLOT_CORNER = (INV_LEFT + 14 + 34 * 3, INV_TOP + 26)


def equip_oak_sword(bed, zone="zone#1"):
    """A right click on the Oak Sword's cell wears it: the zone hears the equip request of bag
    cell 22 (12/15), wears the sword in the weapon's slot 12 (12/2, and 12/1 for the bag cell), and the
    window shows the sword in its weapon cell and cell 22 empty; no refusal line. The inventory is
    opened by its key first when it does not show at its place."""
    for _ in range(3):
        if _inventory_shown(bed.x.grab()):
            break
        bed.press("i")
        bed.settle(0.5)
    bed.wait(lambda: _inventory_shown(bed.x.grab()), "the inventory at its place for the sword")
    bed.wait_pixels([cell_icon(SWORD_CELL, SWORD_ICON)], "the Oak Sword in bag cell 22")
    bed.click(*cell_centre(SWORD_CELL), button=3)
    bed.wait_server(zone + r" <- 12/15 equip bag slot 22 \(worn in equipment slot 12\)",
                    "the equip request of the Oak Sword")
    bed.wait_server(zone + r" -> 12/2 equipment slot 12 wears item 2001", "the sword in the weapon's slot (12/2)")
    if bed.server_count(zone + r" <- 12/15 ") != 1:
        raise BedFailure("%d equip requests (12/15) for one click, not one" % bed.server_count(zone + r" <- 12/15 "))
    bed.x.move(INV_LEFT - 120, INV_TOP + 300)
    x, y = WEAPON_SLOT_CORNER
    bed.wait_pixels([((x + 2, y + 2), SWORD_ICON), cell_icon(SWORD_CELL, EMPTY_SLOT)],
                    "the sword in the weapon cell and bag cell 22 empty")
    bed.step("sword-equipped")


def open_inventory_unless_shown(bed):
    """The inventory opened by its key I, unless it already shows."""
    if not _inventory_shown(bed.x.grab()):
        bed.press("i")
        bed.wait(lambda: _inventory_shown(bed.x.grab()), "the inventory opened by its key")


def close_inventory_by_key(bed):
    origin = inventory_origin(bed)
    bed.press("i")
    bed.wait(lambda: not _inventory_shown(bed.x.grab(), origin), "the inventory closed by its key")
    bed.step("inventory-closed")


# The guild NPC's name (east of the start) is far wider than the Old Sage's: its points are left out.
GUILD_NPC_NAME_WIDTH = 115


def _npc_name_at(shot, rect=SAGE_SEARCH_RECT):
    """The middle of the orange NPC name pixels in rect (a grid of two pixels), the guild NPC's wide
    name left out (names are told apart by gaps of more than 40 pixels); None when fewer than ten
    show."""
    clusters = colour_clusters(shot, rect, NPC_NAME)
    points = [p for c in clusters if c[-1][0] - c[0][0] < GUILD_NPC_NAME_WIDTH for p in c]
    if len(points) < 10:
        return None
    xs = sorted(p[0] for p in points)
    ys = sorted(p[1] for p in points)
    return xs[len(xs) // 2], ys[len(ys) // 2]


def turn_camera_round(bed, rect=SAGE_SEARCH_RECT):
    """The right mouse button held while the pointer moves 540 pixels right turns the camera about
    half round: the Old Sage, north of the own character behind the start camera, comes into view
    with his orange name. The turn goes on in smaller steps while he does not show."""
    if _npc_name_at(bed.x.grab(), rect) is not None:
        raise BedFailure("an NPC's name shows before the camera turned")
    for distance in (540, 120, 120, 120):
        bed.x.move(240, 400)
        bed.settle()
        bed.x.button(3, True)
        bed.settle()
        steps = distance // 20
        for k in range(1, steps + 1):
            bed.x.move(240 + 20 * k, 400)
            time.sleep(0.03)
        bed.settle()
        bed.x.button(3, False)
        try:
            bed.wait(lambda: _npc_name_at(bed.x.grab(), rect) is not None, "the Old Sage's name after the turn", timeout=5.0)
            break
        except BedFailure:
            bed.note("the Old Sage did not show after a turn of %d pixels; turned on" % distance)
    bed.wait(lambda: _npc_name_at(bed.x.grab(), rect) is not None, "the Old Sage's name in view")
    bed.step("camera-turned")


def _storage_shown(shot):
    return all(near(shot.pixel(*xy), rgb) for xy, rgb in STORAGE_CHECKS) and _yellow_letters(shot, STORAGE_TITLE_RECT) >= 20


# The NPC dialog's menu buttons along the speech bubble's bottom edge (left of the face picture,
# the bubble's right edge at 650): 140 wide, 141 apart, in the sample skin's button bevel, whose
# light top edge runs across each button's middle part.
DIALOG_RECT = (0, 200, 652, 568)
MENU_BUTTON_EDGE = (170, 190, 224)
MENU_BUTTON_HEIGHT = 22


def dialog_menu_buttons(shot, rect=DIALOG_RECT):
    """The middles of the lowest row of dialog menu buttons, left to right: the runs of at least 60
    pixels of the buttons' light top edge on the lowest row that has any (shorter runs are other
    buttons of the skin); [] when none shows."""
    x0, y0, w, h = rect
    for y in range(y0 + h - 1, y0 - 1, -1):
        runs, start = [], None
        for x in range(x0, x0 + w + 1):
            edge = x < x0 + w and near(shot.pixel(x, y), MENU_BUTTON_EDGE, 6)
            if edge and start is None:
                start = x
            elif not edge and start is not None:
                if x - start >= 60:
                    runs.append(((start + x - 1) // 2, y + MENU_BUTTON_HEIGHT // 2))
                start = None
        if runs:
            return runs
    return []


def open_storage_at_sage(bed, zone="zone#1"):
    """A click on the Old Sage runs the own character to him (8/25), a click on him there talks to
    him: the zone hears 8/10 with his handle (the storage keeper) and opens his dialog (the quest
    he offers, with his own menu under it); its first menu button, "Storage", chooses his service
    (8/29 {1}), the zone answers the storage list (15/8), and the storage window opens in the
    screen's middle with the zone's Red Tonic and Oak Staff in its first cells (the inventory
    opens beside it)."""
    if _storage_shown(bed.x.grab()):
        raise BedFailure("the storage shows before the Sage was spoken to")
    talk = zone + r" <- 8/10 talk to the storage keeper 16387$"
    # The first click runs to him (8/25); a click once he is within talking reach talks to him.
    for attempt in range(6):
        place = _npc_name_at(bed.x.grab())
        if place is None:
            bed.wait(lambda: _npc_name_at(bed.x.grab()) is not None, "the Old Sage's name in view")
            place = _npc_name_at(bed.x.grab())
        bed.click(place[0], place[1] + NPC_FIGURE_BELOW_NAME)
        try:
            bed.wait(lambda: bed.server_count(talk) > 0, "the talk to the storage keeper", timeout=6.0)
            break
        except BedFailure:
            if attempt == 0 and bed.server_count(zone + r" <- 8/2[35] ") == 0:
                raise BedFailure("the first click on the Old Sage neither talked to him nor walked to him")
    if bed.server_count(zone + r" <- 8/2[35] ") == 0:
        bed.note("the own character stood within talking reach of the Sage without a walk")
    bed.wait_server(talk, "the talk to the storage keeper (8/10)")
    # The pointer off the dialog, which opens with the talk; then its first menu button.
    bed.x.move(900, 300)
    bed.wait(lambda: len(dialog_menu_buttons(bed.x.grab())) >= 2, "the Sage's dialog with his menu")
    bed.step("sage-dialog")
    if _storage_shown(bed.x.grab()):
        raise BedFailure("the storage opened with the talk, before its menu button")
    bed.click(*dialog_menu_buttons(bed.x.grab())[0])
    bed.wait_server(zone + r" <- 8/29 the storage keeper's menu choice 1$", "the storage button (8/29 {1})")
    bed.wait_server(zone + r" -> 15/8 storage opened", "the storage list (15/8)")
    bed.wait(lambda: _storage_shown(bed.x.grab()), "the storage window in the screen's middle")
    # One click talks once: the button held over a few frames sends no further talk.
    talks = bed.server_count(talk)
    if talks != 1:
        raise BedFailure("%d talks to the storage keeper (8/10) for one click, not one" % talks)
    bed.step("storage-open")


def drag_staff_from_storage(bed, zone="zone#1"):
    """A person's drag takes the Oak Staff out of the storage: the button pressed on its storage
    cell, the pointer moved over several frames to the empty bag cell 10 of the inventory beside
    it and let go there. The zone hears one 12/11 from storage cell 1 to bag cell 10 and the staff's
    icon shows in the bag cell, its storage cell empty."""
    pattern = zone + r" <- 12/11 move storage 1 to bag 10$"
    staff = (446 - 2 + 16, 269 - 2 + 16)
    bed.drag(staff, cell_centre(TARGET_CELL), moves=10)
    bed.wait_server(pattern, "the move of the dragged staff from storage cell 1 to bag cell 10")
    moves = bed.server_count(zone + r" <- 12/11 move storage ")
    if moves != 1:
        raise BedFailure("%d moves out of the storage (12/11), not one" % moves)
    bed.x.move(200, 300)
    bed.wait_pixels([cell_icon(TARGET_CELL, STAFF_ICON)], "the staff's icon in bag cell 10")
    bed.wait(lambda: not near(bed.x.grab().pixel(446, 269), STAFF_ICON, 12), "the staff gone from its storage cell")
    bed.step("staff-dragged-from-storage")
    # The drop brought the inventory to the front; a click on the storage's title band brings the
    # storage back before it (Escape closes the front window first).
    bed.click(STORAGE_TITLE_RECT[0] - 30, STORAGE_TITLE_RECT[1] + 4)
    bed.x.move(200, 300)


def close_storage_by_escape(bed, zone="zone#1"):
    """Escape closes the storage window: the zone hears the end of the NPC service (8/11) and the
    window's place shows the world again."""
    pattern = zone + r" <- 8/11 end of the NPC service: storage closed$"
    # The pointer off the windows (a tooltip over the storage would hide its pixels).
    bed.x.move(200, 300)
    bed.press("Escape")
    bed.wait_server(pattern, "the end of the NPC service (8/11)")
    bed.wait(lambda: not _storage_shown(bed.x.grab()), "the storage window closed")
    closes = bed.server_count(pattern)
    if closes != 1:
        raise BedFailure("%d ends of the NPC service (8/11), not one" % closes)
    bed.step("storage-closed")


# The weapon title window (client/windows/sample/SampleMallScenes.cpp, 260 x 290) at the screen's
# left edge, its middle at half the height: its yellow title at (10, 4)-(230, 20), the weapon's slot
# at (130, 50), 36 pixels square, the first row's title item slot at (12, 106) and its register
# button at (186, 112)-(250, 134); its close button "Quit" at (190, 262)-(250, 284). The bag holds
# the Oak Sword in cell 22 and the title item naming the Mossling in cell 13
# (tools/sampleserver/ZoneInventory.cpp).
TITLE_W, TITLE_H = 260, 290
TITLE_LEFT, TITLE_TOP = 0, (767 - TITLE_H) // 2 + 1
TITLE_SWORD_CELL, TITLE_ITEM_CELL = 22, 13


def _title_window_shown(shot):
    return _yellow_letters(shot, (TITLE_LEFT + 10, TITLE_TOP + 4, 200, 16)) >= 20


def _slot_pixels(shot, x, y):
    """The middle of a 36-pixel slot at (x, y), a grid of its pixels."""
    return [shot.pixel(xx, yy) for yy in range(y + 6, y + 30, 3) for xx in range(x + 6, x + 30, 3)]


def _slot_changed(shot, x, y, before):
    """More than half the slot's middle differs from the picture taken before (an icon came)."""
    now = _slot_pixels(shot, x, y)
    return sum(1 for a, b in zip(now, before) if not near(a, b, 30)) > len(now) // 2


def weapon_title_at_sage(bed, zone="zone#1"):
    """A click on the Old Sage talks to him again; his third menu button opens the weapon title
    window (with the inventory). The Oak Sword lifted from its cell and dropped on the weapon's
    slot, the title item lifted and dropped on the first row's slot, the row's register button
    sends 23/1 {title item 0x240d, weapon 0x2416, 0, 1}; the zone grants it (23/2). "Quit" closes
    the window and ends the NPC service (8/11)."""
    talk = zone + r" <- 8/10 talk to the storage keeper 16387$"
    talks = bed.server_count(talk)
    for attempt in range(6):
        place = _npc_name_at(bed.x.grab())
        if place is None:
            bed.wait(lambda: _npc_name_at(bed.x.grab()) is not None, "the Old Sage's name in view")
            place = _npc_name_at(bed.x.grab())
        bed.click(place[0], place[1] + NPC_FIGURE_BELOW_NAME)
        try:
            bed.wait(lambda: bed.server_count(talk) > talks, "the second talk to the Sage", timeout=6.0)
            break
        except BedFailure:
            pass
    bed.wait(lambda: bed.server_count(talk) > talks, "the second talk to the Sage (8/10)")
    bed.x.move(900, 300)
    bed.wait(lambda: len(dialog_menu_buttons(bed.x.grab())) >= 3, "the Sage's dialog with his three menu buttons")
    if _title_window_shown(bed.x.grab()):
        raise BedFailure("the weapon title window shows before its menu button")
    bed.click(*dialog_menu_buttons(bed.x.grab())[2])
    bed.wait(lambda: _title_window_shown(bed.x.grab()) and _inventory_shown(bed.x.grab()),
             "the weapon title window and the inventory opened by the Sage's third button")
    weapon_slot = (TITLE_LEFT + 130, TITLE_TOP + 50)
    row_slot = (TITLE_LEFT + 12, TITLE_TOP + 106)
    shot = bed.x.grab()
    weapon_empty, row_empty = _slot_pixels(shot, *weapon_slot), _slot_pixels(shot, *row_slot)
    bed.step("weapon-title-open")
    bed.click(*cell_centre(TITLE_SWORD_CELL))
    bed.click(weapon_slot[0] + 18, weapon_slot[1] + 18)
    bed.x.move(400, 600)
    bed.wait(lambda: _slot_changed(bed.x.grab(), *weapon_slot, weapon_empty), "the Oak Sword in the weapon's slot")
    bed.click(*cell_centre(TITLE_ITEM_CELL))
    bed.click(row_slot[0] + 18, row_slot[1] + 18)
    bed.x.move(400, 600)
    bed.wait(lambda: _slot_changed(bed.x.grab(), *row_slot, row_empty), "the title item in the first row's slot")
    bed.step("weapon-title-filled")
    bed.click(TITLE_LEFT + 218, TITLE_TOP + 123)
    bed.wait_server(zone + r" <- 23/1 weapon title register item 9229 weapon 9238 title 0$",
                    "the register request (23/1) naming the title item and the sword")
    bed.wait_server(zone + r" -> 23/2 weapon title granted", "the zone's grant (23/2)")
    bed.step("weapon-title-registered")
    ends = bed.server_count(zone + r" <- 8/11 ")
    bed.click(TITLE_LEFT + 220, TITLE_TOP + 273)
    bed.wait(lambda: not _title_window_shown(bed.x.grab()), "the weapon title window closed by Quit")
    bed.wait(lambda: bed.server_count(zone + r" <- 8/11 ") > ends, "the end of the NPC service (8/11)")
    bed.step("weapon-title-closed")
