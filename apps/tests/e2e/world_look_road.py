"""Road world_look: the pony under its rider, and the game camera as a player turns it. An upward drag with the right button
held lowers the camera behind the character as far as the turn allows; the camera stays above the
ground (the ground stops it and it looks up at the character from the grass), so the bottom of the
world's picture stays ground and the character is still drawn in the middle."""
from marova_bed import BedFailure
import world_road as world
import world_map_road as world_map
import inventory_road as inventory

# Parts of the world's picture that no window covers (1024 x 768): its bottom (right of the chat
# window, left of the right-hand buttons, above the bottom bars), a band across its top, and the
# middle where the own character stands.
VIEW_BOTTOM = (400, 430, 580, 110)
VIEW_TOP = (300, 10, 540, 60)
VIEW_MIDDLE = (432, 120, 160, 260)


def _is_tunic(pixel):
    """The own character's red tunic: red well above green and blue."""
    r, g, b = pixel[:3]
    return r >= 120 and r >= g + 60 and r >= b + 60


def _share(shot, rect, match, step=6):
    x, y, w, h = rect
    points = [(px, py) for py in range(y, y + h, step) for px in range(x, x + w, step)]
    return sum(1 for px, py in points if match(shot.pixel(px, py))) / float(len(points))


def camera_above_ground(bed):
    """Right button pressed in the middle of the world, the pointer moved up over several frames,
    released: the camera is low behind the character and looks up at it: the bottom of the world's
    picture is ground (grass or earth), its top is sky, and the character's tunic stands in the
    middle (a camera under the ground, or one pulled in to the feet looking down at the grass,
    shows neither sky nor tunic)."""
    before = bed.x.grab()
    start = _share(before, VIEW_BOTTOM, world._is_ground)
    if start < 0.6:
        raise BedFailure("the ground is not drawn at the bottom of the world before the drag (%.2f)" % start)
    bed.drag((700, 360), (700, 120), button=3, moves=12)
    bed.settle(seconds=0.5)
    after = bed.x.grab()
    bed.step("camera-dragged-up", after)
    _looks_up_at_the_character(after, "after an upward right-drag")
    # A second drag the same way keeps it there (the turn's limit, not the first drag's size).
    bed.drag((700, 360), (700, 120), button=3, moves=12)
    bed.settle(seconds=0.5)
    again = bed.x.grab()
    bed.step("camera-dragged-up-again", again)
    _looks_up_at_the_character(again, "after a second upward right-drag")


def _looks_up_at_the_character(shot, what):
    ground = _share(shot, VIEW_BOTTOM, world._is_ground)
    sky = _share(shot, VIEW_TOP, world._is_sky)
    tunic = _share(shot, VIEW_MIDDLE, _is_tunic, step=4)
    if ground < 0.6 or sky < 0.5 or tunic < 0.03:
        raise BedFailure("%s: ground %.2f at the bottom, sky %.2f at the top, tunic %.2f in the middle: the "
                         "camera is not above the ground behind the character" % (what, ground, sky, tunic))


def pony_under_the_rider(bed):
    """The pony whistle used from the inventory (a right click on its cell): the character mounts
    and the pony's figure stands under it (world_map_road.mount_by_whistle checks its pixels)."""
    inventory.open_inventory_by_key(bed)
    world_map.mount_by_whistle(bed)
    bed.step("mounted-on-the-pony")


def world_look_steps(bed):
    pony_under_the_rider(bed)
    camera_above_ground(bed)
