"""Steps of the guild's combat propensity change at the end of road guild: the bag's tendency scroll
(bag cell 15, tools/sampleserver/ZoneInventory.h; its icon a white scroll on crimson) used by a
right click in the inventory asks in a two-button box whose first button opens the guild tendency
window (300 x 200 in the screen's middle, its yellow title over (10-290, 2-18)); its second radio
box (12-32, 80-100, labelled by the line right of it) and its confirm button (40-130, 160-184) send 29/180 {15, 0}; the zone
takes the scroll (12/1, the cell emptied) and answers 29/181 {6744}; the window closes.

Screen places follow the sample data set on the bed's 1024 x 768 screen
(client/windows/sample/guild/SampleGuildWarScenes.h; message boxes 300 x 140 centred with the first
of two buttons at (60, 100, 72 x 24))."""
import inventory_road as inventory
import world_road as world
from marova_bed import BedFailure, near

ZONE = "zone#1"
SCREEN_W, SCREEN_H = 1024, 768
SCROLL_CELL = 15
# The scroll's crimson tile, shaded lighter at the icon's top left.
SCROLL_ICON = (167, 47, 67)
BOX_FIRST_BUTTON = world.QUESTION_FIRST_BUTTON


def _placed(width, height, fx, fy):
    """The corner of a window whose centre goes to the fractions of the screen."""
    return int(fx * (SCREEN_W - 1) - width / 2), int(fy * (SCREEN_H - 1) - height / 2)


TENDENCY = _placed(300, 200, 0.5, 0.5)
TENDENCY_TITLE = (TENDENCY[0] + 10, TENDENCY[1] + 2, 270, 16)
SECOND_RADIO = (TENDENCY[0] + 22, TENDENCY[1] + 90)
CONFIRM = (TENDENCY[0] + 85, TENDENCY[1] + 172)


def _yellow(p):
    return p[0] > 200 and p[1] > 200 and p[2] < 60


def _count(shot, rect, test):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if test(shot.pixel(x, y)))


def _tendency_shown(bed):
    return _count(bed.x.grab(TENDENCY_TITLE), TENDENCY_TITLE, _yellow) >= 15


def _cell_top_left(bed, cell):
    x, y = inventory.cell_corner(cell)
    return bed.x.grab().pixel(x + 2, y + 2)


def tendency_steps(bed, zone=ZONE):
    """The scroll used from the bag, the tendency window, the change sent and confirmed (see the
    module's text)."""
    if _tendency_shown(bed):
        raise BedFailure("the tendency window shows before the scroll was used")
    inventory.open_inventory_unless_shown(bed)
    bed.x.move(200, 300)
    bed.wait(lambda: near(_cell_top_left(bed, SCROLL_CELL), SCROLL_ICON, 24), "the tendency scroll in bag cell 15")
    bed.step("tendency-scroll-in-bag")

    box = world.QUESTION_BOX
    before = bed.x.grab(box)
    bed.click(*inventory.cell_centre(SCROLL_CELL), button=3)
    bed.x.move(200, 300)
    bed.wait(lambda: world.changed_points(before, bed.x.grab(box), box) >= 200, "the use question's box")
    bed.step("tendency-use-asked")
    bed.click(*BOX_FIRST_BUTTON)
    bed.x.move(200, 300)
    bed.wait(lambda: _tendency_shown(bed), "the tendency window's yellow title")
    if bed.server_count(zone + r" <- 29/180 ") != 0:
        raise BedFailure("the change went out before a choice was confirmed")
    bed.step("tendency-window")

    bed.click(*SECOND_RADIO)
    bed.click(*CONFIRM)
    bed.wait_server(zone + r" <- 29/180 guild tendency 2 by bag cell %d$" % SCROLL_CELL,
                    "the tendency change (29/180 {15, 0})")
    bed.wait_server(zone + r" -> 12/1 cell 0x240f emptied", "the scroll taken (12/1)")
    bed.wait_server(zone + r" -> 29/181 guild tendency changed", "the change confirmed (29/181)")
    bed.x.move(200, 300)
    bed.wait(lambda: not _tendency_shown(bed), "the tendency window to close")
    bed.wait(lambda: near(_cell_top_left(bed, SCROLL_CELL), inventory.EMPTY_SLOT, 12), "bag cell 15 emptied")
    bed.settle(0.3)
    if bed.server_count(zone + r" <- 29/180 ") != 1:
        raise BedFailure("%d tendency changes (29/180) for one confirm, not one" % bed.server_count(zone + r" <- 29/180 "))
    bed.step("tendency-changed")
    bed.press("i")
    bed.wait(lambda: not inventory._inventory_shown(bed.x.grab()), "the inventory closed by its key")


