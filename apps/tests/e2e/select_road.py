"""Steps of the character selection windows: a visit to character creation and back (the menu
bar's create button, the creation panel's Cancel), creating a character (a card, OK, a name the
server refuses as taken, then one it accepts; the new character on its place), deleting a character
through the menu bar's delete button and the name box (the name typed, the delete button of the
box), then starting another.

Screen places follow the sample data set (SampleCharSelectFiles.h, SampleFrontEndFiles.h) on the
bed's 1024 x 768 screen: the menu bar (1152 x 128) stands 64 pixels left of the screen's edge at
its bottom, the name box (300 x 140) has its centre at 55 % and 60 % of the screen.
"""
import login_road as login
import world_road as world
from marova_bed import BedFailure, near

MENU_X = -64
MENU_Y = 768 - 128
# The delete button of the menu bar (230, 44, 120 x 40 inside the bar).
DELETE_BUTTON = (MENU_X + 230 + 60, MENU_Y + 44 + 20)
# The start button of the menu bar (800, 44, 120 x 40 inside the bar).
START_BUTTON = (MENU_X + 800 + 60, MENU_Y + 44 + 20)
# The create button of the menu bar (90, 44, 120 x 40 inside the bar).
CREATE_BUTTON = (MENU_X + 90 + 60, MENU_Y + 44 + 20)
# The creation panel (900 x 120, at x 50 on a 1024-wide screen, at the bottom) and its Cancel
# button (680, 40, 100 x 36 inside it).
CREATE_PANEL_X = 50
CREATE_PANEL_Y = 768 - 120
CREATE_CANCEL = (CREATE_PANEL_X + 680 + 50, CREATE_PANEL_Y + 40 + 18)
CREATE_OK_RECT = (CREATE_PANEL_X + 560 + 2, CREATE_PANEL_Y + 40 + 2, 10, 10)
CREATE_OK = (CREATE_PANEL_X + 560 + 50, CREATE_PANEL_Y + 40 + 18)
BUTTON_COLOUR = (140, 120, 60)
# The info window (at 0, 10) shows the face row's left arrow (114, 252, 16 x 24 inside it) once the
# customising has begun: the button's face above its arrow mark, inside its rims.
INFO_ARROW_RECT = (116, 10 + 252 + 2, 12, 4)
# The info window's rows (SampleCharSelectFiles.h): row nodes at x 100, 140 x 24, from y 180 every
# 36 (class, gender, face, hair, hair colour, name); captions 60 pixels left of a row and values
# centred on it, both 4 pixels below its top; each stepping row's arrows 14 pixels inside the row's
# ends. On the screen the window's top is at 10.
INFO_Y = 10


def _row_y(row):
    return INFO_Y + 180 + 36 * row


CLASS_VALUE_RECT = (100, _row_y(0), 140, 28)
HAIR_VALUE_RECT = (100 + 14 + 16, _row_y(3) + 4, 140 - 2 * (14 + 16), 20)
HAIR_FORWARD = (100 + 140 - 14 - 8, _row_y(3) + 12)
# The longest caption, "Hair colour", over its whole width.
HAIR_COLOUR_CAPTION_RECT = (40, _row_y(4) + 4, 72, 18)
# The info window's face picture (its "Face_Mask", 86, 10, 128 x 128 inside it): the customised
# figure seen by its face camera, its black hair at the top and its blue coat at the bottom.
FACE_PICTURE_RECT = (86, INFO_Y + 10, 128, 128)
# The name box's field (the row "Name" 2 pixels wider on each side, 32 high): its light rim and its
# dark inside, drawn before anything is typed.
NAME_FIELD_RECT = (98, _row_y(5), 144, 32)
NAME_FIELD_RIM = (200, 176, 110)
NAME_FIELD_COLOUR = (16, 14, 28)
# The panel's text (the creation panel's "TextPanel", 20, 10 inside it): after a card's choice it
# names the chosen class.
PANEL_TEXT_RECT = (CREATE_PANEL_X + 20, CREATE_PANEL_Y + 10, 300, 24)
# The class cards' names (SampleCharCreateScene.h): light letters across each card's upper part
# (card pictures 64 x 88 texels, the letters' rows 12 to 18); on the screen the cards stand
# 146 to 487 high, the Cleric's from x 300 to 491, the Archer's from 533 to 723.
CARD_NAME_RECTS = {"Cleric": (300, 180, 191, 50), "Archer": (533, 180, 190, 50)}
# The creation scene's camera looks along +x with the frustum (-0.5, 0.5, 0.375, -0.375) at 1: the
# cards stand 150 units ahead, 10 up, at z -51, -17, 17, 51 (28 wide, all inside the view); the
# Fighter card (200, 60, 40) covers the first avatar's place of the selection scene.
FIGHTER_CARD_COLOUR = (200, 60, 40)
# The Cleric card (z -17) at its place: its centre, and a strip under its top edge that it covers
# only when its entry has ended (then it takes clicks).
CLERIC_CARD = (396, 316)
CLERIC_CARD_TOP_RECT = (386, 160, 20, 4)
CLERIC_CARD_COLOUR = (60, 160, 220)
# The button of a one-button message box (centred, 300 x 140; the button centred 24 pixels above
# its bottom edge).
BOX_BUTTON = (512, (768 - 140) // 2 + 140 - 28)
# The customised figure on the creation's pedestal (the Cleric man) wears the creation body: in its
# turning pose its hands come forward before its waist (lit, the gloves' shade over the whole
# hand), and beside its hips, where the game body's idle lets the hands hang, the dusk sky shows.
CREATE_FIGURE_HANDS_RECTS = ((444, 402, 12, 12), (568, 402, 12, 12))
CREATE_FIGURE_HAND_COLOUR = (120, 100, 80)
CREATE_FIGURE_HIPS_RECTS = ((455, 432, 8, 16), (561, 432, 8, 16))
CREATE_SKY_AT_HIPS_COLOUR = (100, 57, 81)
# The third place of the selection scene (slot 2, z 25): the new character's body.
AVATAR2_RECT = (634, 368, 12, 20)
# The name box's place and its delete button (60, 100, 72 x 24 inside the box).
NAME_BOX_X = int(0.55 * 1023) - 150
NAME_BOX_Y = int(0.6 * 767) - 70
NAME_BOX_DELETE = (NAME_BOX_X + 60 + 36, NAME_BOX_Y + 100 + 12)
# The box's name field (40, 60, 220 x 24 inside the box): dark, and the typed name bright on it.
DELETE_FIELD_RECT = (NAME_BOX_X + 40, NAME_BOX_Y + 60, 220, 24)
DELETE_FIELD_COLOUR = (16, 16, 24)


BASE_W, BASE_H = 1024, 768


def scaled(bed, point_or_rect):
    """A place of a 3-D scene that fills the screen (the selection's and the creation's), from its
    place on the 1024 x 768 screen."""
    sx, sy = bed.screen_w / BASE_W, bed.screen_h / BASE_H
    if len(point_or_rect) == 2:
        return int(point_or_rect[0] * sx), int(point_or_rect[1] * sy)
    x, y, w, h = point_or_rect
    return int(x * sx), int(y * sy), max(1, int(w * sx)), max(1, int(h * sy))


def moved(place, dx, dy):
    if len(place) == 2:
        return place[0] + dx, place[1] + dy
    return place[0] + dx, place[1] + dy, place[2], place[3]


def create_panel_shift(bed):
    """How far the creation panel stands from its place on the 1024 x 768 screen: it stands at the
    screen's bottom, at x 50 on a 1024-wide screen and against the right edge otherwise."""
    x = CREATE_PANEL_X if bed.screen_w == BASE_W else bed.screen_w - 900
    return x - CREATE_PANEL_X, bed.screen_h - BASE_H


def creation_places(bed):
    """The creation's places on the bed's screen: the cards' (the 3-D scene fills the screen, its
    places scale with it), the panel's (at the screen's bottom, create_panel_shift) and the info
    window's (at 0, 10 on every screen)."""
    dx, dy = create_panel_shift(bed)
    return {
        "card_names": {name: scaled(bed, rect) for name, rect in CARD_NAME_RECTS.items()},
        "cleric": scaled(bed, CLERIC_CARD),
        "cleric_top": scaled(bed, CLERIC_CARD_TOP_RECT),
        "panel_text": moved(PANEL_TEXT_RECT, dx, dy),
        "ok_rect": moved(CREATE_OK_RECT, dx, dy),
        "ok": moved(CREATE_OK, dx, dy),
        "cancel": moved(CREATE_CANCEL, dx, dy),
        "info_arrow": INFO_ARROW_RECT,
        "class_value": CLASS_VALUE_RECT,
        "hair_colour_caption": HAIR_COLOUR_CAPTION_RECT,
        "name_field": NAME_FIELD_RECT,
        "face_picture": FACE_PICTURE_RECT,
        # A place clear of the windows and the cards' names for the pointer.
        "away": scaled(bed, (700, 120)),
    }


# The selection scene's backdrop above the second avatar: the creation scene's Cleric card covers
# it (a figure's place alone does not tell the scenes apart: a card covers it as well).
SELECTION_BACKDROP_RECT = (320, 200, 80, 60)


def _standing(bed, rect):
    """The selection scene shows and a figure stands on the place rect (it covers the backdrop)."""
    return (bed.region_share(SELECTION_BACKDROP_RECT, world.SELECT_BACKDROP_COLOUR) > 0.8
            and bed.region_share(rect, world.SELECT_BACKDROP_COLOUR) < 0.1)


def delete_second_character(bed):
    """The delete button opens the name box; the typed name of the second character (any case)
    sends its deletion (5/7 with slot 1), and the answer takes it from the selection."""
    bed.wait(lambda: _standing(bed, world.AVATAR0_RECT),
             "the first avatar standing on its place")
    bed.click(*DELETE_BUTTON)
    bed.step("delete-box")
    bed.type_text("maelis")
    bed.wait(lambda: bed.region_share(DELETE_FIELD_RECT, DELETE_FIELD_COLOUR) > 0.5,
             "the name box's field dark under the typed name")
    bed.wait_bright(DELETE_FIELD_RECT, "the typed name bright in the name box's field")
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
    bed.wait(lambda: _standing(bed, world.AVATAR0_RECT),
             "the first avatar standing on its place")
    bed.click(*CREATE_BUTTON)
    bed.wait(lambda: bed.region_share(world.AVATAR0_RECT, FIGHTER_CARD_COLOUR) > 0.9,
             "the creation scene's cards where the selection scene stood")
    bed.step("creation")
    bed.click(*CREATE_CANCEL)
    bed.wait(lambda: _standing(bed, world.AVATAR0_RECT),
             "the first avatar standing on its place again")
    bed.step("creation-cancelled")


def _white_mask(shot, rect):
    """The set of letter pixels (near white) of rect, moved so that its leftmost column and top
    row are 0: the shape of a text wherever it stands."""
    x0, y0, w, h = rect
    points = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w) if min(shot.pixel(x, y)) > 200]
    if not points:
        return frozenset()
    left = min(x for x, _ in points)
    top = min(y for _, y in points)
    return frozenset((x - left, y - top) for x, y in points)


def _share_near(shot, rect, rgb, tolerance=24):
    x0, y0, w, h = rect
    points = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]
    return sum(1 for p in points if near(shot.pixel(*p), rgb, tolerance)) / len(points)


def cards_named(bed):
    """The class cards carry their class names: light letters on the cards' upper parts (the Cleric
    and the Archer stand whole on the screen)."""
    shot = bed.x.grab()
    for name, rect in creation_places(bed)["card_names"].items():
        letters = len(_white_mask(shot, rect))
        # The letters scale with the cards.
        least = int(60 * (bed.screen_w / BASE_W) * (bed.screen_h / BASE_H))
        if letters < least:
            raise BedFailure("the %s card shows no name on its upper part (%d light pixels)" % (name, letters))


def customising_page_checked(bed, class_mask):
    """The customising page as the creation windows place it: the chosen class's name in the class
    row (the same letters the panel showed for the card), the longest caption clear of its row's
    arrow, and the name box's field drawn before anything is typed."""
    places = creation_places(bed)
    bed.x.move(*places["away"])
    bed.settle(0.3)
    def same_letters(mask):
        # The same word in the same face: nearly all letter pixels shared (a pixel's smoothing may
        # differ where the texts stand at other sub-pixel places).
        return bool(mask) and len(mask & class_mask) >= 0.8 * len(mask | class_mask)

    class_value = places["class_value"]
    bed.wait(lambda: same_letters(_white_mask(bed.x.grab(class_value), class_value)),
             "the class row naming the chosen class (the letters the panel showed)")
    shot = bed.x.grab()
    caption = places["hair_colour_caption"]
    if _share_near(shot, caption, BUTTON_COLOUR, 30) > 0.0:
        raise BedFailure("an arrow covers the caption \"Hair colour\"")
    if len(_white_mask(shot, caption)) < 60:
        raise BedFailure("the caption \"Hair colour\" is not drawn whole")
    x0, y0, w, h = places["name_field"]
    rim = _share_near(shot, (x0 + 4, y0, w - 8, 1), NAME_FIELD_RIM, 16)
    inside = _share_near(shot, (x0 + 40, y0 + 4, w - 48, h - 8), NAME_FIELD_COLOUR, 16)
    if rim < 0.9 or inside < 0.9:
        raise BedFailure("no name box field before typing (rim %.2f, inside %.2f)" % (rim, inside))


def _count(shot, rect, test):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if test(shot.pixel(x, y)))


def face_picture_upright(bed):
    """The face picture in the info window's corner stands the right way up: the dark hair fills its
    top quarter and little of its bottom one, the coat lies along its bottom and not along its top."""
    shot = bed.x.grab()
    x0, y0, w, h = creation_places(bed)["face_picture"]
    quarter = h // 4
    def hair(p):
        return max(p) < 40
    def coat(p):
        return p[2] > 110 and p[2] > p[0] + 50 and p[2] > p[1] + 30
    hair_top = _count(shot, (x0, y0, w, quarter), hair)
    hair_bottom = _count(shot, (x0, y0 + h - quarter, w, quarter), hair)
    coat_top = _count(shot, (x0, y0, w, quarter), coat)
    coat_bottom = _count(shot, (x0, y0 + h - quarter, w, quarter), coat)
    if hair_top < 1000 or hair_top < 4 * hair_bottom or coat_bottom < 200 or coat_top > 20:
        raise BedFailure("the face picture is not upright (hair %d in the top quarter, %d in the bottom one; "
                         "coat %d at the top, %d at the bottom)" % (hair_top, hair_bottom, coat_top, coat_bottom))


def creation_figure_posed(bed):
    """The customised figure stands in the creation body's turning pose: both hands before its
    waist, nothing hanging beside its hips."""
    bed.wait(lambda: all(bed.region_share(scaled(bed, rect), CREATE_FIGURE_HAND_COLOUR) >= 0.8
                         for rect in CREATE_FIGURE_HANDS_RECTS) and
             all(bed.region_share(scaled(bed, rect), CREATE_SKY_AT_HIPS_COLOUR) >= 0.9
                 for rect in CREATE_FIGURE_HIPS_RECTS),
             "the customised figure in its creation pose: hands before its waist, none at its hips")


def choose_cleric_and_customise(bed):
    """With the creation's cards standing: the cards named; a click on the Cleric card chooses it
    (the panel's OK button shows and its text names the class in place of its first text); OK
    begins the customising, whose page is checked (customising_page_checked) and whose face
    picture stands upright. The same on every screen size, at the places the creation windows
    take there (creation_places)."""
    places = creation_places(bed)
    bed.wait_region(places["cleric_top"], CLERIC_CARD_COLOUR, "the Cleric card at its place", min_fraction=0.9)
    cards_named(bed)
    bed.x.move(*places["away"])
    bed.settle(0.3)
    panel_text = places["panel_text"]
    choose_mask = _white_mask(bed.x.grab(panel_text), panel_text)
    bed.step("create-cards")
    if bed.region_share(places["ok_rect"], BUTTON_COLOUR) >= 0.9:
        raise BedFailure("the creation panel's OK button shows before a card was chosen")
    bed.click(*places["cleric"])
    bed.wait_region(places["ok_rect"], BUTTON_COLOUR, "the panel's OK button after the card's choice", min_fraction=0.9)
    bed.x.move(*places["away"])
    bed.wait(lambda: _white_mask(bed.x.grab(panel_text), panel_text) not in (choose_mask, frozenset()),
             "the panel naming the chosen class in place of its first text")
    class_mask = _white_mask(bed.x.grab(panel_text), panel_text)
    bed.step("create-chosen")
    bed.click(*places["ok"])
    bed.wait_region(places["info_arrow"], BUTTON_COLOUR, "the info window of the customising", min_fraction=0.9)
    customising_page_checked(bed, class_mask)
    face_picture_upright(bed)
    creation_figure_posed(bed)
    bed.step("create-customise")


def hair_arrow_steps_the_style(bed):
    """The hair row's forward arrow steps the hair: the style's name changes."""
    before = _white_mask(bed.x.grab(HAIR_VALUE_RECT), HAIR_VALUE_RECT)
    if not before:
        raise BedFailure("no hair style named in the hair row")
    bed.click(*HAIR_FORWARD)
    bed.x.move(700, 120)
    bed.wait(lambda: _white_mask(bed.x.grab(HAIR_VALUE_RECT), HAIR_VALUE_RECT) not in (before, frozenset()),
             "the hair row naming another style after its forward arrow")
    bed.step("create-hair-stepped")
    # The name box takes the keys again by a click into its field.
    bed.click(NAME_FIELD_RECT[0] + 72, NAME_FIELD_RECT[1] + 18)


def create_character(bed):
    """The create button opens creation; a click on the Cleric card chooses it, OK begins the
    customising; a name the account's world already has is refused by the server (5/4 with 132, its
    box), the box's button clears the name; another name is accepted (5/6) and the new character
    stands on the third place of the selection scene."""
    bed.wait(lambda: _standing(bed, world.AVATAR0_RECT),
             "the first avatar standing on its place")
    if bed.region_share(AVATAR2_RECT, world.SELECT_BACKDROP_COLOUR) < 0.9:
        raise AssertionError("the third place is taken before the creation")
    bed.click(*CREATE_BUTTON)
    choose_cleric_and_customise(bed)
    hair_arrow_steps_the_style(bed)
    bed.type_text("Aldric")
    bed.click(*CREATE_OK)
    bed.wait_server(r"world#1 <- 5/1 create slot 2 Aldric", "the creation request with the taken name")
    bed.wait_server(r"world#1 -> 5/4 create refused 132", "the refusal of the taken name")
    bed.wait_region(world.BOX_RECT, world.BOX_COLOUR, "the refusal's box")
    bed.step("create-refused")
    bed.click(*BOX_BUTTON)
    bed.wait(lambda: bed.region_share(world.BOX_RECT, world.BOX_COLOUR) < 0.2, "the refusal's box to close")
    bed.type_text("Nova")
    bed.click(*CREATE_OK)
    bed.wait_server(r"world#1 <- 5/1 create slot 2 Nova", "the creation request with the new name")
    bed.wait_server(r"world#1 -> 5/6 created slot 2", "the creation's answer")
    bed.wait(lambda: _standing(bed, AVATAR2_RECT), "the new character standing on the third place")
    count = bed.server_count(r"<- 5/1 create slot")
    if count != 2:
        raise AssertionError("%d creation requests (5/1), not 2" % count)
    bed.step("created")


def start_without_a_character_does_nothing(bed, what):
    """The start button with no character selected (after the entry, or after the selected one was
    deleted) starts nothing and shows nothing: the selection's start asks for a selected slot that
    holds a character. The selection stays as it was."""
    starts = bed.server_count(r"<- 4/1 start slot")
    bed.click(*START_BUTTON)
    # The button's event is handled in the frame that sees the release: a few frames more.
    bed.settle(frames=4)
    if bed.server_count(r"<- 4/1 start slot") != starts:
        raise AssertionError("a start request (4/1) with no character selected (%s)" % what)
    if bed.region_share(world.BOX_RECT, world.BOX_COLOUR) > 0.2:
        raise AssertionError("a box after the start button with no character selected (%s)" % what)
    if not _standing(bed, world.AVATAR0_RECT):
        raise AssertionError("the selection changed after the start button with no character selected (%s)" % what)
    bed.step("start-without-selection-" + what.replace(" ", "-"))


def road_delete_then_start(bed):
    login.road_to_world_list(bed)
    world.choose_world_with_clicks(bed)
    world.world_manager_login(bed)
    world.character_selection_entered(bed)
    bed.wait(lambda: _standing(bed, world.AVATAR0_RECT), "the first avatar standing on its place")
    start_without_a_character_does_nothing(bed, "at the entry")
    visit_creation_and_cancel(bed)
    create_character(bed)
    delete_second_character(bed)
    start_without_a_character_does_nothing(bed, "after the deletion")
    world.start_character(bed)
