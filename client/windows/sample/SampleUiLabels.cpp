#include "client/windows/sample/SampleUiLabels.h"

#include "client/app/sample/SamplePixelText.h"
#include "client/windows/sample/UiSceneWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace sampleuilabels
{
enum class Back : uint8_t
{
    Clear,  // see-through: a caption over what the window draws below it
    Part,   // the skin part's look
    Coin,   // a drawn coin
    Die,    // a drawn die face: ivory with red pips
    Tick,   // a drawn tick over the part's look
    ArrowDown,  // the scroll arrow's look with its triangle pointing down
    ArrowEnd,   // the same triangle over a bar: to the end
    LockOpen,   // a padlock with its shackle raised, over the part's look
    LockShut,   // a padlock shut, over the part's look
    Funnel,     // a funnel, over the part's look
    Bubble,     // a speech bubble holding a slash, over the part's look
    NoSpam,     // a small speech bubble under a red no-entry ring, over the part's look
    BlockList,  // three list lines with a red cross, over the part's look
    Plus,       // a plus sign, over the part's look
    Minus,      // a minus sign, over the part's look
    Ball,       // a round ball with a rim and a glint, see-through around it
};

struct Look
{
    uint32_t uiW, uiH;
    Back eBack;
    UiSkinPart ePart;
    const char* pcCaption;
    uint32_t uiInk;  // RGB
};

constexpr uint32_t kInk = 0xF4E8C4;
constexpr uint32_t kInkBright = 0xFFFFFF;
constexpr uint32_t kInkDim = 0xC8C0B0;
// The scroll arrow's triangle (the skin's own up arrow) and the padlock's brass.
constexpr uint32_t kArrowInk = 0xECECF4;
constexpr uint32_t kLockInk = 0xE6BE3C;

constexpr size_t kNamedLooks = static_cast<size_t>(UiSkinLabel::DiceBetFirst);
constexpr size_t kDiceBets = static_cast<size_t>(UiSkinLabel::DiceBetLast) + 1 - kNamedLooks;
constexpr size_t kDiceFaces = static_cast<size_t>(UiSkinLabel::DiceFaceFirst);
constexpr size_t kDiceDigits = static_cast<size_t>(UiSkinLabel::DiceDigitFirst);
// The die faces: half the size of the table's result dice (the skin has no more room; the table
// stretches them), ivory with red pips (the rolled dice's colours).
constexpr uint32_t kDieSide = 16;
constexpr uint32_t kDieIvory = 0xF4ECCC;
constexpr uint32_t kDiePip = 0xA01018;
// The digits: a letter with its shadow, light over what the table draws (stretched to its places).
constexpr uint32_t kDigitW = 6;
constexpr uint32_t kDigitH = 8;
constexpr const char* kDigitCaptions[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr size_t kCommunityTabsFirst = static_cast<size_t>(UiSkinLabel::CommunityTabFirst);
constexpr size_t kDrawnButtonsFirst = static_cast<size_t>(UiSkinLabel::ChatCommandNor);
// The no-entry ring and the block list's cross.
constexpr uint32_t kForbidInk = 0xE03C3C;

// The community tabs' captions in the row's order; their cells are the tab nodes' size.
constexpr const char* kCommunityTabCaptions[kCommunityTabCount] = {"FRIEND", "MASTER", "GUILD",
                                                                   "WEDDING", "PARTY", "ACADEMY"};
constexpr uint32_t kCommunityTabW = 44;
constexpr uint32_t kCommunityTabH = 16;

// The dice bets' captions in bet-code order: even, odd, big, small, the six doubles (apart from
// the totals), the six triples, any triple, the totals 4-17, the fifteen two-face pairs, the six single faces.
constexpr const char* kDiceCaptions[kDiceBets] = {
    "EVEN", "ODD",  "BIG",  "SMALL", "1 1", "2 2", "3 3", "4 4",   "5 5",  "6 6", "111", "222", "333",
    "444",  "555",  "666",  "ANY3",  "4",   "5",   "6",   "7",     "8",    "9",   "10",  "11",  "12",
    "13",   "14",   "15",   "16",    "17",  "1-2", "1-3", "1-4",   "1-5",  "1-6", "2-3", "2-4", "2-5",
    "2-6",  "3-4",  "3-5",  "3-6",   "4-5", "4-6", "5-6", "ONE",   "TWO",  "THREE", "FOUR", "FIVE", "SIX"};

// The bet cells' labels are about half their nodes' size (the table's 48 x 36 cells stretch them).
constexpr uint32_t kDiceLabelW = 26;
constexpr uint32_t kDiceLabelH = 18;

// The named labels' looks in the order of UiSkinLabel.
constexpr Look kLooks[] = {
    {8, 8, Back::Clear, UiSkinPart::Panel, "1", kInkBright},
    {8, 8, Back::Clear, UiSkinPart::Panel, "2", kInkBright},
    {8, 8, Back::Clear, UiSkinPart::Panel, "3", kInkBright},
    {8, 8, Back::Clear, UiSkinPart::Panel, "4", kInkBright},
    {12, 12, Back::Coin, UiSkinPart::Panel, "", 0x50DCE6},
    {12, 12, Back::Coin, UiSkinPart::Panel, "", 0xE6BE3C},
    {12, 12, Back::Coin, UiSkinPart::Panel, "", 0xC8C8D2},
    {12, 12, Back::Coin, UiSkinPart::Panel, "", 0xBE6E3C},
    {34, 18, Back::Part, UiSkinPart::TabOff, "GIFT", kInkDim},
    {34, 18, Back::Part, UiSkinPart::TabOn, "GIFT", kInkBright},
    {34, 18, Back::Part, UiSkinPart::TabOff, "MALL", kInkDim},
    {34, 18, Back::Part, UiSkinPart::TabOn, "MALL", kInkBright},
    {70, 20, Back::Part, UiSkinPart::ButtonNormal, "LOCK", kInk},
    {70, 20, Back::Part, UiSkinPart::ButtonOver, "LOCK", kInkBright},
    {70, 20, Back::Part, UiSkinPart::ButtonPressed, "LOCK", kInk},
    {70, 20, Back::Part, UiSkinPart::ButtonPressed, "LOCKED", 0xF0C050},
    {70, 20, Back::Part, UiSkinPart::ButtonNormal, "ACTIVE", kInk},
    {70, 20, Back::Part, UiSkinPart::ButtonOver, "ACTIVE", kInkBright},
    {70, 20, Back::Part, UiSkinPart::ButtonPressed, "ACTIVE", kInk},
    {70, 20, Back::Part, UiSkinPart::ButtonNormal, "PASSIVE", kInk},
    {70, 20, Back::Part, UiSkinPart::ButtonOver, "PASSIVE", kInkBright},
    {70, 20, Back::Part, UiSkinPart::ButtonPressed, "PASSIVE", kInk},
    {70, 20, Back::Part, UiSkinPart::ButtonNormal, "CRAFT", kInk},
    {70, 20, Back::Part, UiSkinPart::ButtonOver, "CRAFT", kInkBright},
    {70, 20, Back::Part, UiSkinPart::ButtonPressed, "CRAFT", kInk},
    {52, 16, Back::Part, UiSkinPart::TabOff, "EMOTE", kInkDim},
    {52, 16, Back::Part, UiSkinPart::TabOn, "EMOTE", kInkBright},
    {52, 16, Back::Part, UiSkinPart::TabOff, "PREMIUM", kInkDim},
    {52, 16, Back::Part, UiSkinPart::TabOn, "PREMIUM", kInkBright},
    {12, 12, Back::ArrowDown, UiSkinPart::ScrollArrow, "", kArrowInk},
    {12, 12, Back::ArrowEnd, UiSkinPart::ScrollArrow, "", kArrowInk},
    {16, 16, Back::LockOpen, UiSkinPart::ButtonNormal, "", kLockInk},
    {16, 16, Back::LockShut, UiSkinPart::ButtonPressed, "", kLockInk},
    {16, 16, Back::Funnel, UiSkinPart::ButtonNormal, "", kInk},
    {16, 16, Back::Funnel, UiSkinPart::ButtonOver, "", kInkBright},
    {16, 16, Back::Funnel, UiSkinPart::ButtonPressed, "", kInk},
};

static_assert(std::size(kLooks) == kNamedLooks, "one look per named label");

// The drawn buttons' and the quest balls' looks in the order of UiSkinLabel from ChatCommandNor.
// The chat buttons are the chat column's 20 x 20 nodes, the level buttons the rows' 14 x 14 ones,
// the empower button the rows' 50 x 14 one, the balls the journal's 12 x 12 icons.
constexpr Look kDrawnLooks[] = {
    {20, 20, Back::Bubble, UiSkinPart::ButtonNormal, "", kInk},
    {20, 20, Back::Bubble, UiSkinPart::ButtonOver, "", kInkBright},
    {20, 20, Back::Bubble, UiSkinPart::ButtonPressed, "", kInk},
    {20, 20, Back::NoSpam, UiSkinPart::ButtonNormal, "", kForbidInk},
    {20, 20, Back::NoSpam, UiSkinPart::ButtonOver, "", kForbidInk},
    {20, 20, Back::NoSpam, UiSkinPart::ButtonPressed, "", kForbidInk},
    {20, 20, Back::BlockList, UiSkinPart::ButtonNormal, "", kInk},
    {20, 20, Back::BlockList, UiSkinPart::ButtonOver, "", kInkBright},
    {20, 20, Back::BlockList, UiSkinPart::ButtonPressed, "", kInk},
    {14, 14, Back::Plus, UiSkinPart::ButtonNormal, "", kInk},
    {14, 14, Back::Plus, UiSkinPart::ButtonOver, "", kInkBright},
    {14, 14, Back::Plus, UiSkinPart::ButtonPressed, "", kInk},
    {14, 14, Back::Minus, UiSkinPart::ButtonNormal, "", kInk},
    {14, 14, Back::Minus, UiSkinPart::ButtonOver, "", kInkBright},
    {14, 14, Back::Minus, UiSkinPart::ButtonPressed, "", kInk},
    {50, 14, Back::Part, UiSkinPart::ButtonNormal, "POWER", kInk},
    {50, 14, Back::Part, UiSkinPart::ButtonOver, "POWER", kInkBright},
    // Normal: gold; epic: violet; job: green; event: orange; in-dungeon: blue.
    {12, 12, Back::Ball, UiSkinPart::Panel, "", 0xE8C040},
    {12, 12, Back::Ball, UiSkinPart::Panel, "", 0xB064E6},
    {12, 12, Back::Ball, UiSkinPart::Panel, "", 0x54C864},
    {12, 12, Back::Ball, UiSkinPart::Panel, "", 0xF07838},
    {12, 12, Back::Ball, UiSkinPart::Panel, "", 0x5096EC},
};
static_assert(std::size(kDrawnLooks) == static_cast<size_t>(UiSkinLabel::Count) - kDrawnButtonsFirst,
              "one look per drawn button and ball");

Look LookOf(size_t i)
{
    if (i < kNamedLooks)
        return kLooks[i];
    if (i >= kDrawnButtonsFirst)
        return kDrawnLooks[std::min(i - kDrawnButtonsFirst, std::size(kDrawnLooks) - 1)];
    if (i >= kDiceDigits)
        return Look{kDigitW, kDigitH, Back::Clear, UiSkinPart::Panel, kDigitCaptions[i - kDiceDigits], kInkBright};
    if (i >= kDiceFaces)
        return Look{kDieSide, kDieSide, Back::Die, UiSkinPart::Panel, "", kDiePip};
    if (i == static_cast<size_t>(UiSkinLabel::CheckTicked))
        return Look{14, 14, Back::Tick, UiSkinPart::ButtonPressed, "", kInkBright};
    if (i >= kCommunityTabsFirst)
    {
        const size_t uiTab = (i - kCommunityTabsFirst) / 2;
        const bool bLit = ((i - kCommunityTabsFirst) % 2) != 0;
        return Look{kCommunityTabW, kCommunityTabH, Back::Part, bLit ? UiSkinPart::TabOn : UiSkinPart::TabOff,
                    kCommunityTabCaptions[uiTab], bLit ? kInkBright : kInkDim};
    }
    return Look{kDiceLabelW, kDiceLabelH, Back::Part, UiSkinPart::ButtonNormal, kDiceCaptions[i - kNamedLooks], kInk};
}

// The cells: shelves filled left to right in label order, first in the first area, then in the
// second; a label that fits no shelf gets an empty cell (the layout test catches it).
std::array<UiSkinCell, static_cast<size_t>(UiSkinLabel::Count)> LayOut()
{
    std::array<UiSkinCell, static_cast<size_t>(UiSkinLabel::Count)> akCells{};
    size_t uiArea = 0;
    uint32_t uiX = kUiSkinLabelAreas[0].uiX;
    uint32_t uiY = kUiSkinLabelAreas[0].uiY;
    uint32_t uiShelf = 0;
    for (size_t i = 0; i < akCells.size(); ++i)
    {
        const Look k = LookOf(i);
        while (uiArea < std::size(kUiSkinLabelAreas))
        {
            const UiSkinCell& kArea = kUiSkinLabelAreas[uiArea];
            if (uiX + k.uiW > kArea.uiX + kArea.uiW)
            {
                // The next shelf.
                uiX = kArea.uiX;
                uiY += uiShelf;
                uiShelf = 0;
            }
            if (uiY + k.uiH <= kArea.uiY + kArea.uiH && uiX + k.uiW <= kArea.uiX + kArea.uiW)
                break;
            if (++uiArea < std::size(kUiSkinLabelAreas))
            {
                uiX = kUiSkinLabelAreas[uiArea].uiX;
                uiY = kUiSkinLabelAreas[uiArea].uiY;
                uiShelf = 0;
            }
        }
        if (uiArea >= std::size(kUiSkinLabelAreas))
            break;
        akCells[i] = UiSkinCell{uiX, uiY, k.uiW, k.uiH};
        uiX += k.uiW;
        uiShelf = std::max(uiShelf, k.uiH);
    }
    return akCells;
}

const std::array<UiSkinCell, static_cast<size_t>(UiSkinLabel::Count)>& Cells()
{
    static const auto s_akCells = LayOut();
    return s_akCells;
}

uint32_t Opaque(uint32_t uiRgb)
{
    return 0xFF000000u | (uiRgb & 0xFFFFFFu);
}

uint32_t Shade(uint32_t uiRgb, int32_t iDelta)
{
    const auto Channel = [&](int32_t iShift) {
        return static_cast<uint32_t>(std::clamp(static_cast<int32_t>((uiRgb >> iShift) & 0xFF) + iDelta, 0, 255))
               << iShift;
    };
    return 0xFF000000u | Channel(16) | Channel(8) | Channel(0);
}

// A coin: a disc with a darker rim and a light glint; the gem a diamond.
void PaintCoin(std::span<uint32_t> kArgb, const UiSkinCell& c, uint32_t uiRgb, bool bGem)
{
    const float fCentre = static_cast<float>(c.uiW) / 2.0f;
    for (uint32_t y = 0; y < c.uiH; ++y)
        for (uint32_t x = 0; x < c.uiW; ++x)
        {
            const float dx = static_cast<float>(x) + 0.5f - fCentre;
            const float dy = static_cast<float>(y) + 0.5f - fCentre;
            const float fR = bGem ? std::fabs(dx) + std::fabs(dy) : std::sqrt(dx * dx + dy * dy);
            uint32_t uiPixel = 0;
            if (fR <= fCentre - 1.0f)
                uiPixel = dx + dy < -3.0f ? Shade(uiRgb, 70) : Shade(uiRgb, -static_cast<int32_t>(dy * 6.0f));
            else if (fR <= fCentre)
                uiPixel = Shade(uiRgb, -90);
            kArgb[static_cast<size_t>(c.uiY + y) * kUiSkinSide + c.uiX + x] = uiPixel;
        }
}

// A die face: an ivory square with a dark rim and the face's pips (1-6) in the usual places.
void PaintDie(std::span<uint32_t> kArgb, const UiSkinCell& c, uint32_t uiFace)
{
    // Pip places on a 3 x 3 grid (column, row), per face.
    static constexpr uint8_t kPips[6][6][2] = {
        {{1, 1}},
        {{0, 0}, {2, 2}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}};
    const auto At = [&](uint32_t x, uint32_t y) -> uint32_t& {
        return kArgb[static_cast<size_t>(c.uiY + y) * kUiSkinSide + c.uiX + x];
    };
    for (uint32_t y = 0; y < c.uiH; ++y)
        for (uint32_t x = 0; x < c.uiW; ++x)
            At(x, y) = (x == 0 || y == 0 || x + 1 == c.uiW || y + 1 == c.uiH) ? Shade(kDieIvory, -120) : Opaque(kDieIvory);
    const uint32_t uiStep = c.uiW / 4;
    for (uint32_t p = 0; p < uiFace; ++p)
    {
        const uint32_t uiCx = uiStep * (1 + kPips[uiFace - 1][p][0]);
        const uint32_t uiCy = uiStep * (1 + kPips[uiFace - 1][p][1]);
        for (uint32_t y = uiCy - 1; y <= uiCy + 1; ++y)
            for (uint32_t x = uiCx - 1; x <= uiCx + 1; ++x)
                At(x, y) = Opaque(kDiePip);
    }
}

// A tick two texels thick: down from the left third to the bottom third, then up to the top right.
void PaintTick(std::span<uint32_t> kArgb, const UiSkinCell& c, uint32_t uiRgb)
{
    const auto Put = [&](int32_t x, int32_t y) {
        for (int32_t d = 0; d < 2; ++d)
            if (x >= 0 && y + d >= 0 && x < static_cast<int32_t>(c.uiW) && y + d < static_cast<int32_t>(c.uiH))
                kArgb[static_cast<size_t>(c.uiY + static_cast<uint32_t>(y + d)) * kUiSkinSide + c.uiX +
                      static_cast<uint32_t>(x)] = Opaque(uiRgb);
    };
    const int32_t iW = static_cast<int32_t>(c.uiW);
    const int32_t iH = static_cast<int32_t>(c.uiH);
    const int32_t iLowX = iW * 2 / 5;
    const int32_t iLowY = iH - 4;
    for (int32_t x = 2; x <= iLowX; ++x)
        Put(x, iLowY - (iLowX - x));
    for (int32_t x = iLowX; x < iW - 2; ++x)
        Put(x, iLowY - (x - iLowX) * (iLowY - 2) / std::max(1, iW - 3 - iLowX));
}

// The scroll arrow's look (the skin's cell, the same size) with its triangle turned to point down:
// the up triangle is painted over with the button's face, row by row from the bevel's inner edge,
// and a triangle of the same rows drawn the other way; for the end look it stands higher, over a
// bar as wide as its base.
void PaintArrowDown(std::span<uint32_t> kArgb, const UiSkinCell& c, uint32_t uiRgb, bool bToEnd)
{
    const UiSkinCell kFrom = GetUiSkinCell(UiSkinPart::ScrollArrow);
    const auto At = [&](uint32_t x, uint32_t y) -> uint32_t& {
        return kArgb[static_cast<size_t>(c.uiY + y) * kUiSkinSide + c.uiX + x];
    };
    for (uint32_t y = 0; y < c.uiH; ++y)
        for (uint32_t x = 0; x < c.uiW; ++x)
            At(x, y) = kArgb[static_cast<size_t>(kFrom.uiY + std::min(y, kFrom.uiH - 1)) * kUiSkinSide + kFrom.uiX +
                             std::min(x, kFrom.uiW - 1)];
    for (uint32_t y = 2; y + 2 < c.uiH; ++y)
        for (uint32_t x = 2; x + 2 < c.uiW; ++x)
            At(x, y) = At(1, y);
    const uint32_t uiTop = bToEnd ? 3 : 4;
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t x = 2 + i; x <= 8 - i; ++x)
            At(x, uiTop + i) = Opaque(uiRgb);
    if (bToEnd)
        for (uint32_t x = 2; x <= 8; ++x)
            At(x, uiTop + 5) = Opaque(uiRgb);
}

// A padlock in the middle of the cell: a square body with a dark keyhole and a shackle above it,
// shut (both legs in the body) or open (its right leg out of the body, three texels short).
void PaintPadlock(std::span<uint32_t> kArgb, const UiSkinCell& c, uint32_t uiRgb, bool bShut)
{
    const auto Put = [&](uint32_t x, uint32_t y, uint32_t uiArgb) {
        if (x < c.uiW && y < c.uiH)
            kArgb[static_cast<size_t>(c.uiY + y) * kUiSkinSide + c.uiX + x] = uiArgb;
    };
    const uint32_t uiCx = c.uiW / 2;
    const uint32_t uiBodyTop = c.uiH / 2;
    for (uint32_t y = uiBodyTop; y + 3 < c.uiH; ++y)
        for (uint32_t x = uiCx - 5; x < uiCx + 5; ++x)
            Put(x, y, Opaque(uiRgb));
    Put(uiCx - 1, uiBodyTop + 2, Shade(uiRgb, -150));
    Put(uiCx, uiBodyTop + 2, Shade(uiRgb, -150));
    Put(uiCx - 1, uiBodyTop + 3, Shade(uiRgb, -150));
    Put(uiCx, uiBodyTop + 3, Shade(uiRgb, -150));
    // The shackle: two legs and the bow over them, two texels thick; raised by three when open.
    const uint32_t uiLift = bShut ? 0 : 3;
    const uint32_t uiBow = 4 - std::min(4u, uiLift);
    for (uint32_t y = uiBow; y < uiBodyTop; ++y)
        for (uint32_t d = 0; d < 2; ++d)
        {
            Put(uiCx - 4 + d, y, Opaque(uiRgb));
            if (bShut || y + uiLift < uiBodyTop)
                Put(uiCx + 2 + d, y, Opaque(uiRgb));
        }
    for (uint32_t x = uiCx - 4; x < uiCx + 4; ++x)
        for (uint32_t d = 0; d < 2; ++d)
            Put(x, uiBow + d, Opaque(uiRgb));
}

// A funnel: a band across the top narrowing down to a spout in the cell's lower middle.
void PaintFunnel(std::span<uint32_t> kArgb, const UiSkinCell& c, uint32_t uiRgb)
{
    const auto Put = [&](uint32_t x, uint32_t y) {
        if (x < c.uiW && y < c.uiH)
            kArgb[static_cast<size_t>(c.uiY + y) * kUiSkinSide + c.uiX + x] = Opaque(uiRgb);
    };
    const uint32_t uiCx = c.uiW / 2;
    for (uint32_t i = 0; i < 7; ++i)
    {
        const uint32_t uiHalf = i < 2 ? 6 : 7 - i;
        for (uint32_t x = uiCx - uiHalf; x < uiCx + uiHalf; ++x)
            Put(x, 3 + i);
    }
    for (uint32_t y = 10; y < 13; ++y)
        for (uint32_t x = uiCx - 1; x < uiCx + 1; ++x)
            Put(x, y);
}

// Marks of the drawn buttons: Put sets a texel of the cell (x, y from its corner), clipped to it.
struct CellPen
{
    std::span<uint32_t> kArgb;
    const UiSkinCell& c;
    void Put(uint32_t x, uint32_t y, uint32_t uiArgb) const
    {
        if (x < c.uiW && y < c.uiH)
            kArgb[static_cast<size_t>(c.uiY + y) * kUiSkinSide + c.uiX + x] = uiArgb;
    }
    void Fill(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t uiArgb) const
    {
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                Put(x, y, uiArgb);
    }
};

// A speech bubble: a box with its corners cut and a tail below its left part, a dark outline.
void PaintBubbleShape(const CellPen& kPen, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t uiRgb)
{
    const uint32_t uiEdge = 0xFF141826u;
    kPen.Fill(x0 + 1, y0 - 1, x1 - 1, y1 + 1, uiEdge);
    kPen.Fill(x0 - 1, y0 + 1, x1 + 1, y1 - 1, uiEdge);
    kPen.Fill(x0, y0, x1, y1, Opaque(uiRgb));
    kPen.Put(x0, y0, uiEdge);
    kPen.Put(x1 - 1, y0, uiEdge);
    kPen.Put(x0, y1 - 1, uiEdge);
    kPen.Put(x1 - 1, y1 - 1, uiEdge);
    // The tail: two rows narrowing down and to the left.
    kPen.Fill(x0 + 2, y1, x0 + 5, y1 + 1, Opaque(uiRgb));
    kPen.Fill(x0 + 1, y1 + 1, x0 + 3, y1 + 2, Opaque(uiRgb));
    kPen.Put(x0 + 5, y1, uiEdge);
    kPen.Put(x0 + 3, y1 + 1, uiEdge);
    kPen.Put(x0, y1 + 2, uiEdge);
    kPen.Put(x0 + 1, y1 + 2, uiEdge);
}

// The command-panel button: a bubble in the ink with a dark slash in it (the slash commands).
void PaintCommandBubble(std::span<uint32_t> kArgb, const UiSkinCell& c, uint32_t uiRgb)
{
    const CellPen kPen{kArgb, c};
    PaintBubbleShape(kPen, 4, 4, 16, 13, uiRgb);
    for (uint32_t y = 5; y < 12; ++y)
    {
        const uint32_t x = 12 - (y - 5) * 4 / 6;
        kPen.Put(x, y, 0xFF1E2840u);
        kPen.Put(x - 1, y, 0xFF1E2840u);
    }
}

// The spam button: a light bubble inside a red ring crossed from upper left to lower right.
void PaintNoSpam(std::span<uint32_t> kArgb, const UiSkinCell& c, uint32_t uiRgb)
{
    const CellPen kPen{kArgb, c};
    PaintBubbleShape(kPen, 6, 7, 14, 12, 0xF4E8C4);
    // Ring: the texels whose centres lie 6 to 8 texels from the cell's middle (10, 10).
    for (uint32_t y = 0; y < c.uiH; ++y)
        for (uint32_t x = 0; x < c.uiW; ++x)
        {
            const int32_t iDx = 2 * static_cast<int32_t>(x) + 1 - 20;
            const int32_t iDy = 2 * static_cast<int32_t>(y) + 1 - 20;
            const int32_t iD2 = iDx * iDx + iDy * iDy;  // four times the squared distance
            if (iD2 >= 4 * 36 && iD2 <= 4 * 72)
                kPen.Put(x, y, Opaque(uiRgb));
        }
    for (uint32_t t = 5; t < 15; ++t)
    {
        kPen.Put(t, t, Opaque(uiRgb));
        kPen.Put(t + 1, t, Opaque(uiRgb));
    }
}

// The block-list button: three light list lines with a red cross at their lower right.
void PaintBlockList(std::span<uint32_t> kArgb, const UiSkinCell& c, uint32_t uiRgb)
{
    const CellPen kPen{kArgb, c};
    for (const uint32_t y : {4u, 8u, 12u})
    {
        kPen.Fill(3, y, 5, y + 2, Opaque(uiRgb));        // the bullet
        kPen.Fill(6, y, y == 12 ? 10 : 16, y + 2, Opaque(uiRgb));  // the line
    }
    for (uint32_t i = 0; i < 6; ++i)
        for (uint32_t d = 0; d < 2; ++d)
        {
            kPen.Put(11 + i + d, 11 + i, Opaque(kForbidInk));
            kPen.Put(16 - i + d, 11 + i, Opaque(kForbidInk));
        }
}

// A plus (with its upright stroke) or a minus, two texels thick, in the middle of the cell.
void PaintSign(std::span<uint32_t> kArgb, const UiSkinCell& c, uint32_t uiRgb, bool bPlus)
{
    const CellPen kPen{kArgb, c};
    const uint32_t uiMid = c.uiW / 2;
    kPen.Fill(3, uiMid - 1, c.uiW - 3, uiMid + 1, Opaque(uiRgb));
    if (bPlus)
        kPen.Fill(uiMid - 1, 3, uiMid + 1, c.uiH - 3, Opaque(uiRgb));
}

// A ball filling the cell: its body in the colour, a darker rim, a light glint at its upper left;
// see-through outside the disc.
void PaintBall(std::span<uint32_t> kArgb, const UiSkinCell& c, uint32_t uiRgb)
{
    const CellPen kPen{kArgb, c};
    const int32_t iSide = static_cast<int32_t>(std::min(c.uiW, c.uiH));
    const int32_t iR2 = iSide * iSide;  // (2 r)^2 with r = side / 2, in half-texel units
    for (uint32_t y = 0; y < c.uiH; ++y)
        for (uint32_t x = 0; x < c.uiW; ++x)
        {
            const int32_t iDx = 2 * static_cast<int32_t>(x) + 1 - iSide;
            const int32_t iDy = 2 * static_cast<int32_t>(y) + 1 - iSide;
            const int32_t iD2 = iDx * iDx + iDy * iDy;
            if (iD2 > iR2)
                kPen.Put(x, y, 0u);
            else if (iD2 > iR2 - 4 * iSide)
                kPen.Put(x, y, Shade(uiRgb, -90));
            else
                kPen.Put(x, y, Opaque(uiRgb));
        }
    const uint32_t uiGlint = static_cast<uint32_t>(iSide) / 4;
    kPen.Fill(uiGlint + 1, uiGlint, uiGlint + 3, uiGlint + 2, Shade(uiRgb, 110));
}

// The part's cell scaled to the label's cell (nearest texel), the part's rims kept whole.
void PaintBack(std::span<uint32_t> kArgb, const UiSkinCell& c, UiSkinPart ePart)
{
    const UiSkinCell kFrom = GetUiSkinCell(ePart);
    constexpr uint32_t kRim = 2;
    const auto Source = [](uint32_t uiAt, uint32_t uiSize, uint32_t uiFromSize) {
        if (uiAt < kRim)
            return uiAt;
        if (uiAt + kRim >= uiSize)
            return uiFromSize - (uiSize - uiAt);
        return kRim + (uiAt - kRim) * (uiFromSize - 2 * kRim) / std::max(1u, uiSize - 2 * kRim);
    };
    for (uint32_t y = 0; y < c.uiH; ++y)
        for (uint32_t x = 0; x < c.uiW; ++x)
        {
            const uint32_t uiSx = kFrom.uiX + Source(x, c.uiW, kFrom.uiW);
            const uint32_t uiSy = kFrom.uiY + Source(y, c.uiH, kFrom.uiH);
            kArgb[static_cast<size_t>(c.uiY + y) * kUiSkinSide + c.uiX + x] =
                kArgb[static_cast<size_t>(uiSy) * kUiSkinSide + uiSx];
        }
}

// The caption centred in the cell, a dark shadow one pixel down and right.
void PaintCaption(std::span<uint32_t> kArgb, const UiSkinCell& c, const char* pcText, uint32_t uiInk)
{
    using namespace SamplePixelText;
    // A caption too wide for its cell closes the letters' gaps.
    const int32_t iAdvance = TextWidth(pcText, 1) < static_cast<int32_t>(c.uiW) ? kAdvance : kGlyphW;
    const int32_t iW = static_cast<int32_t>(std::strlen(pcText)) * iAdvance - (iAdvance - kGlyphW);
    const int32_t iX0 = static_cast<int32_t>(c.uiX) + (static_cast<int32_t>(c.uiW) - iW - 1) / 2;
    const int32_t iY0 = static_cast<int32_t>(c.uiY) + (static_cast<int32_t>(c.uiH) - kGlyphH - 1) / 2;
    for (int32_t iPass = 0; iPass < 2; ++iPass)
    {
        const int32_t iShift = iPass == 0 ? 1 : 0;
        const uint32_t uiColour = iPass == 0 ? 0xFF0A0C14u : Opaque(uiInk);
        for (size_t i = 0; pcText[i] != '\0'; ++i)
        {
            const char* const* ppcRows = GlyphRows(pcText[i]);
            if (ppcRows == nullptr)
                continue;
            for (int32_t gy = 0; gy < kGlyphH; ++gy)
                for (int32_t gx = 0; gx < kGlyphW; ++gx)
                {
                    if (ppcRows[gy][gx] != '#')
                        continue;
                    const int32_t x = iX0 + static_cast<int32_t>(i) * iAdvance + gx + iShift;
                    const int32_t y = iY0 + gy + iShift;
                    if (x >= static_cast<int32_t>(c.uiX) && x < static_cast<int32_t>(c.uiX + c.uiW) &&
                        y >= static_cast<int32_t>(c.uiY) && y < static_cast<int32_t>(c.uiY + c.uiH))
                        kArgb[static_cast<size_t>(y) * kUiSkinSide + static_cast<size_t>(x)] = uiColour;
                }
        }
    }
}
}  // namespace sampleuilabels

UiSkinCell GetUiLabelCell(UiSkinLabel eLabel)
{
    using namespace sampleuilabels;
    return eLabel < UiSkinLabel::Count ? Cells()[static_cast<size_t>(eLabel)] : UiSkinCell{0, 0, 0, 0};
}

const char* GetUiLabelCaption(UiSkinLabel eLabel)
{
    using namespace sampleuilabels;
    return eLabel < UiSkinLabel::Count ? LookOf(static_cast<size_t>(eLabel)).pcCaption : "";
}

uint32_t GetUiLabelInk(UiSkinLabel eLabel)
{
    using namespace sampleuilabels;
    return eLabel < UiSkinLabel::Count ? LookOf(static_cast<size_t>(eLabel)).uiInk : 0u;
}

void PaintUiLabels(std::span<uint32_t> kArgb)
{
    using namespace sampleuilabels;
    if (kArgb.size() < static_cast<size_t>(kUiSkinSide) * kUiSkinSide)
        return;
    for (size_t i = 0; i < static_cast<size_t>(UiSkinLabel::Count); ++i)
    {
        const Look k = LookOf(i);
        const UiSkinCell& c = Cells()[i];
        if (c.uiW == 0)
            continue;
        switch (k.eBack)
        {
        case Back::Clear:
            for (uint32_t y = 0; y < c.uiH; ++y)
                std::fill_n(kArgb.begin() + static_cast<std::ptrdiff_t>((c.uiY + y) * kUiSkinSide + c.uiX), c.uiW, 0u);
            break;
        case Back::Part:
            PaintBack(kArgb, c, k.ePart);
            break;
        case Back::Coin:
            PaintCoin(kArgb, c, k.uiInk, static_cast<UiSkinLabel>(i) == UiSkinLabel::CoinGem);
            break;
        case Back::Die:
            PaintDie(kArgb, c, static_cast<uint32_t>(i - kDiceFaces) + 1);
            break;
        case Back::Tick:
            PaintBack(kArgb, c, k.ePart);
            PaintTick(kArgb, c, k.uiInk);
            break;
        case Back::ArrowDown:
        case Back::ArrowEnd:
            PaintArrowDown(kArgb, c, k.uiInk, k.eBack == Back::ArrowEnd);
            break;
        case Back::LockOpen:
        case Back::LockShut:
            PaintBack(kArgb, c, k.ePart);
            PaintPadlock(kArgb, c, k.uiInk, k.eBack == Back::LockShut);
            break;
        case Back::Funnel:
            PaintBack(kArgb, c, k.ePart);
            PaintFunnel(kArgb, c, k.uiInk);
            break;
        case Back::Bubble:
            PaintBack(kArgb, c, k.ePart);
            PaintCommandBubble(kArgb, c, k.uiInk);
            break;
        case Back::NoSpam:
            PaintBack(kArgb, c, k.ePart);
            PaintNoSpam(kArgb, c, k.uiInk);
            break;
        case Back::BlockList:
            PaintBack(kArgb, c, k.ePart);
            PaintBlockList(kArgb, c, k.uiInk);
            break;
        case Back::Plus:
        case Back::Minus:
            PaintBack(kArgb, c, k.ePart);
            PaintSign(kArgb, c, k.uiInk, k.eBack == Back::Plus);
            break;
        case Back::Ball:
            PaintBall(kArgb, c, k.uiInk);
            break;
        }
        if (k.pcCaption[0] != '\0')
            PaintCaption(kArgb, c, k.pcCaption, k.uiInk);
    }
}

bool PointUiLabelNode(UiSceneWriter& kWriter, const char* pcName, UiSkinLabel eLabel)
{
    const UiSkinCell kCell = GetUiLabelCell(eLabel);
    return kCell.uiW != 0 && PointUiSkinNodeAt(kWriter, pcName, kCell);
}

namespace
{
constexpr const char* kCommunityTabStems[kCommunityTabCount] = {"Friend",  "Master",     "Guild",
                                                                "Wedding", "PartyMatch", "GuildAcademy"};
}  // namespace

void AddCommunityTabRow(UiSceneWriter& kWriter, const char* const (&apcStates)[3], float fX)
{
    constexpr float fY = kCommunityTabRowY;
    using namespace sampleuilabels;
    constexpr float kPitch = static_cast<float>(kCommunityTabW) + 4.0f;
    for (uint32_t i = 0; i < kCommunityTabCount; ++i)
    {
        const float fLeft = fX + static_cast<float>(i) * kPitch;
        kWriter.AddStates(kCommunityTabStems[i], apcStates, 3, fLeft, fY, fLeft + static_cast<float>(kCommunityTabW),
                          fY + static_cast<float>(kCommunityTabH));
    }
}

uint32_t PointCommunityTabLabels(UiSceneWriter& kWriter)
{
    uint32_t uiPointed = 0;
    for (uint32_t i = 0; i < kCommunityTabCount; ++i)
        for (const char* pcState : {"Nor", "Over", "Click"})
        {
            const std::string kName = std::string(kCommunityTabStems[i]) + pcState;
            if (kWriter.Has(kName.c_str()) &&
                PointUiLabelNode(kWriter, kName.c_str(), CommunityTabLabel(i, pcState[0] != 'N')))
                ++uiPointed;
        }
    return uiPointed;
}

uint32_t PointChatButtonLabels(UiSceneWriter& kWriter)
{
    struct Pointing
    {
        const char* pcNode;
        UiSkinLabel eLabel;
    };
    // (The scroll buttons take their arrows from the skin itself.)
    static constexpr Pointing kPointings[] = {
        {"UnlockNor", UiSkinLabel::ChatUnlocked},        {"lockNor", UiSkinLabel::ChatLocked},
        {"FillterNor", UiSkinLabel::ChatFilterNor},      {"FillterOver", UiSkinLabel::ChatFilterOver},
        {"FillterClick", UiSkinLabel::ChatFilterClick},  {"ChatCommandNor", UiSkinLabel::ChatCommandNor},
        {"ChatCommandOver", UiSkinLabel::ChatCommandOver}, {"ChatCommandClick", UiSkinLabel::ChatCommandClick},
        {"SpamBlockNor", UiSkinLabel::ChatSpamNor},      {"SpamBlockOver", UiSkinLabel::ChatSpamOver},
        {"SpamBlockClick", UiSkinLabel::ChatSpamClick},  {"ChatBlockNor", UiSkinLabel::ChatBlockListNor},
        {"ChatBlockOver", UiSkinLabel::ChatBlockListOver}, {"ChatBlockClick", UiSkinLabel::ChatBlockListClick}};
    uint32_t uiPointed = 0;
    for (const Pointing& k : kPointings)
        if (kWriter.Has(k.pcNode) && PointUiLabelNode(kWriter, k.pcNode, k.eLabel))
            ++uiPointed;
    return uiPointed;
}

uint32_t PointSkillRowButtonLabels(UiSceneWriter& kWriter)
{
    struct Pointing
    {
        const char* pcNode;
        UiSkinLabel eLabel;
    };
    static constexpr Pointing kPointings[] = {
        {"NextLevelNor", UiSkinLabel::SkillLevelNextNor},   {"NextLevelOver", UiSkinLabel::SkillLevelNextOver},
        {"NextLevelClick", UiSkinLabel::SkillLevelNextClick}, {"PreLevelNor", UiSkinLabel::SkillLevelPrevNor},
        {"PreLevelOver", UiSkinLabel::SkillLevelPrevOver},   {"PreLevelClick", UiSkinLabel::SkillLevelPrevClick},
        {"ImPowerClick", UiSkinLabel::SkillEmpowerNor},      {"ImPowerOver", UiSkinLabel::SkillEmpowerOver}};
    uint32_t uiPointed = 0;
    for (const Pointing& k : kPointings)
        if (kWriter.Has(k.pcNode) && PointUiLabelNode(kWriter, k.pcNode, k.eLabel))
            ++uiPointed;
    return uiPointed;
}

uint32_t PointQuestKindBalls(UiSceneWriter& kWriter)
{
    static constexpr const char* kIcons[kQuestBallCount] = {"IconQstNor", "IconQstEpic", "IconQstJob", "IconQstEvent",
                                                            "IconQstInDun"};
    uint32_t uiPointed = 0;
    for (uint32_t i = 0; i < kQuestBallCount; ++i)
        if (kWriter.Has(kIcons[i]) && PointUiLabelNode(kWriter, kIcons[i], QuestBallLabel(i)))
            ++uiPointed;
    return uiPointed;
}
