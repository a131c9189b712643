#include "client/windows/sample/SampleUiSkin.h"

#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace sampleuiskin
{
// The cells, in the order of UiSkinPart.
constexpr UiSkinCell kCells[static_cast<size_t>(UiSkinPart::Count)] = {
    {0, 192, 64, 64},    // Frame
    {64, 192, 64, 64},   // Panel
    {128, 192, 128, 16}, // TitleBar
    {256, 192, 64, 20},  // ButtonNormal
    {256, 212, 64, 20},  // ButtonOver
    {256, 232, 64, 20},  // ButtonPressed
    {128, 208, 64, 16},  // TabOn
    {192, 208, 64, 16},  // TabOff
    {320, 192, 128, 8},  // GaugeBack
    {320, 200, 128, 8},  // GaugeHp
    {320, 208, 128, 8},  // GaugeSp
    {448, 192, 32, 32},  // Slot
    {480, 192, 12, 64},  // ScrollTrack
    {492, 192, 12, 24},  // ScrollThumb
    {492, 216, 12, 12},  // ScrollArrow
    {320, 216, 128, 16}, // Rim
    {492, 228, 12, 12},  // PagePrev
    {492, 240, 12, 12},  // PageNext
};

struct MenuButton
{
    const char* pcStem;
    const char* pcCaption;
};
constexpr MenuButton kMenuButtons[kUiSkinMenuButtonCount] = {
    {"System", "SYS"}, {"MiniHouse", "HOME"}, {"Action", "ACT"},  {"Comu", "COM"},
    {"Quest", "QST"},  {"Skill", "SKL"},      {"Inventory", "INV"}, {"ItemMall", "MALL"},
    {"Question", "?"}, {"Status", "STAT"},    {"PanelBtn01", "<"},  {"PanelBtn02", ">"}};
constexpr uint32_t kMenuCellW = 36;
constexpr uint32_t kMenuCellH = 40;
constexpr uint32_t kMenuTop = 320;
// The stance button's looks below the menu buttons, side by side.
constexpr uint32_t kStanceTop = 400;
constexpr uint32_t kStanceSide = 48;
// The house windows' captioned tabs: a row per look (normal, hover, pressed) right of the middle
// of the picture's last rows.
constexpr const char* kHouseTabCaptions[kUiSkinHouseTabCount] = {"INFO", "BOOK", "ROOM", "GATE", "SET", "EXIT"};
constexpr uint32_t kHouseTabLeft = 256;
constexpr uint32_t kHouseTabTop = 452;
constexpr uint32_t kHouseTabW = 42;
constexpr uint32_t kHouseTabH = 20;

struct Rgb
{
    int32_t r, g, b;
};

Rgb Mix(Rgb a, Rgb b, int32_t iNum, int32_t iDen)
{
    if (iDen <= 0)
        return a;
    return Rgb{a.r + (b.r - a.r) * iNum / iDen, a.g + (b.g - a.g) * iNum / iDen, a.b + (b.b - a.b) * iNum / iDen};
}

Rgb Add(Rgb a, int32_t iD)
{
    return Rgb{a.r + iD, a.g + iD, a.b + iD};
}

uint32_t Argb(Rgb c, uint32_t uiAlpha = 255)
{
    const auto Clamp = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return (uiAlpha << 24) | (Clamp(c.r) << 16) | (Clamp(c.g) << 8) | Clamp(c.b);
}

// A small fixed grain (-3..3) by place, so large cells are not flat.
int32_t Grain(uint32_t x, uint32_t y)
{
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int32_t>((h >> 16) % 7) - 3;
}

class Canvas
{
public:
    explicit Canvas(std::span<uint32_t> kArgb) : m_kArgb(kArgb) {}
    void Set(uint32_t x, uint32_t y, Rgb c, uint32_t uiAlpha = 255)
    {
        if (x < kUiSkinSide && y < kUiSkinSide && y >= kUiSkinTop)
            m_kArgb[static_cast<size_t>(y) * kUiSkinSide + x] = Argb(c, uiAlpha);
    }
    // A vertical gradient with grain, then a rim of the given width, light on the top and left
    // edges and dark on the bottom and right ones (swapped for a pressed look).
    void Bevel(const UiSkinCell& k, Rgb kTop, Rgb kBottom, Rgb kLight, Rgb kDark, uint32_t uiRim)
    {
        for (uint32_t y = 0; y < k.uiH; ++y)
            for (uint32_t x = 0; x < k.uiW; ++x)
            {
                Rgb c = Add(Mix(kTop, kBottom, static_cast<int32_t>(y), static_cast<int32_t>(k.uiH - 1)),
                            Grain(k.uiX + x, k.uiY + y));
                const bool bTopLeft = x < uiRim || y < uiRim;
                const bool bBottomRight = x + uiRim >= k.uiW || y + uiRim >= k.uiH;
                if (bTopLeft && !bBottomRight)
                    c = kLight;
                else if (bBottomRight)
                    c = kDark;
                Set(k.uiX + x, k.uiY + y, c);
            }
    }
    // A one-pixel line round the cell, inset by the given amount.
    void Outline(const UiSkinCell& k, uint32_t uiInset, Rgb c)
    {
        for (uint32_t x = uiInset; x + uiInset < k.uiW; ++x)
        {
            Set(k.uiX + x, k.uiY + uiInset, c);
            Set(k.uiX + x, k.uiY + k.uiH - 1 - uiInset, c);
        }
        for (uint32_t y = uiInset; y + uiInset < k.uiH; ++y)
        {
            Set(k.uiX + uiInset, k.uiY + y, c);
            Set(k.uiX + k.uiW - 1 - uiInset, k.uiY + y, c);
        }
    }

private:
    std::span<uint32_t> m_kArgb;
};

// Letters of 3 x 5 cells, a row a string of '#' (set) and '.' (clear).
struct Glyph
{
    char c;
    const char* apcRows[5];
};
constexpr Glyph kGlyphs[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'C', {"###", "#..", "#..", "#..", "###"}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'K', {"#.#", "##.", "#..", "##.", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}}, {'M', {"#.#", "###", "###", "#.#", "#.#"}},
    {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}}, {'O', {"###", "#.#", "#.#", "#.#", "###"}},
    {'Q', {"###", "#.#", "#.#", "###", "..#"}}, {'S', {"###", "#..", "###", "..#", "###"}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'?', {"###", "..#", ".##", "...", ".#."}}, {'<', {"..#", ".#.", "#..", ".#.", "..#"}},
    {'>', {"#..", ".#.", "..#", ".#.", "#.."}}, {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'B', {"##.", "#.#", "##.", "#.#", "##."}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {"###", "#..", "#.#", "#.#", "###"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
};

const Glyph* FindGlyph(char c)
{
    for (const Glyph& kGlyph : kGlyphs)
        if (kGlyph.c == c)
            return &kGlyph;
    return nullptr;
}

// The caption centred in the cell, letters at twice their size with a dark shadow.
void PaintCaption(Canvas& kCanvas, const UiSkinCell& k, const char* pcText, Rgb kInk)
{
    constexpr uint32_t kScale = 2;
    const auto uiLength = static_cast<uint32_t>(std::strlen(pcText));
    const uint32_t uiWidth = uiLength * 4 * kScale - kScale;
    const uint32_t uiX0 = k.uiX + (k.uiW > uiWidth ? (k.uiW - uiWidth) / 2 : 0);
    const uint32_t uiY0 = k.uiY + (k.uiH - 5 * kScale) / 2;
    for (uint32_t i = 0; i < uiLength; ++i)
    {
        const Glyph* pkGlyph = FindGlyph(pcText[i]);
        if (pkGlyph == nullptr)
            continue;
        for (uint32_t gy = 0; gy < 5; ++gy)
            for (uint32_t gx = 0; gx < 3; ++gx)
                if (pkGlyph->apcRows[gy][gx] == '#')
                    for (uint32_t sy = 0; sy < kScale; ++sy)
                        for (uint32_t sx = 0; sx < kScale; ++sx)
                        {
                            const uint32_t x = uiX0 + (i * 4 + gx) * kScale + sx;
                            const uint32_t y = uiY0 + gy * kScale + sy;
                            kCanvas.Set(x + 1, y + 1, Rgb{10, 12, 20});
                            kCanvas.Set(x, y, kInk);
                        }
    }
}

UiSkinCell Cell(UiSkinPart e)
{
    return kCells[static_cast<size_t>(e)];
}

void PaintCells(Canvas& c)
{
    const Rgb kGold{214, 186, 112};
    const Rgb kGoldDark{120, 96, 48};
    // Frame: a slate gradient inside a gold rim with a dark inner line.
    const UiSkinCell kFrame = Cell(UiSkinPart::Frame);
    c.Bevel(kFrame, Rgb{52, 58, 82}, Rgb{28, 30, 46}, kGold, kGoldDark, 2);
    c.Outline(kFrame, 2, Rgb{16, 16, 24});
    // Panel: a darker inset with a cool rim.
    const UiSkinCell kPanel = Cell(UiSkinPart::Panel);
    c.Bevel(kPanel, Rgb{20, 22, 34}, Rgb{34, 38, 56}, Rgb{14, 14, 22}, Rgb{76, 84, 112}, 1);
    // Title bar: warm bronze with a highlight along its top.
    const UiSkinCell kTitle = Cell(UiSkinPart::TitleBar);
    c.Bevel(kTitle, Rgb{128, 96, 52}, Rgb{62, 44, 22}, Rgb{236, 208, 140}, Rgb{36, 24, 12}, 1);
    // Buttons: raised blue steel; hover lighter; pressed darker and sunken.
    c.Bevel(Cell(UiSkinPart::ButtonNormal), Rgb{84, 108, 150}, Rgb{40, 52, 82}, Rgb{170, 190, 224}, Rgb{18, 22, 36}, 2);
    c.Bevel(Cell(UiSkinPart::ButtonOver), Rgb{118, 146, 196}, Rgb{62, 80, 120}, Rgb{220, 232, 250}, Rgb{24, 30, 48}, 2);
    c.Bevel(Cell(UiSkinPart::ButtonPressed), Rgb{30, 38, 62}, Rgb{56, 70, 104}, Rgb{14, 16, 26}, Rgb{120, 140, 180}, 2);
    // Tabs: the open one bright, the others dim.
    c.Bevel(Cell(UiSkinPart::TabOn), Rgb{120, 100, 60}, Rgb{70, 56, 30}, Rgb{240, 214, 150}, Rgb{40, 30, 16}, 1);
    c.Bevel(Cell(UiSkinPart::TabOff), Rgb{60, 56, 52}, Rgb{34, 32, 30}, Rgb{120, 112, 100}, Rgb{20, 18, 16}, 1);
    // Gauges: a sunken trough, a red and a blue fill with a light stripe.
    c.Bevel(Cell(UiSkinPart::GaugeBack), Rgb{12, 12, 16}, Rgb{30, 30, 38}, Rgb{6, 6, 8}, Rgb{70, 70, 84}, 1);
    c.Bevel(Cell(UiSkinPart::GaugeHp), Rgb{236, 90, 80}, Rgb{132, 20, 24}, Rgb{255, 170, 160}, Rgb{80, 10, 12}, 1);
    c.Bevel(Cell(UiSkinPart::GaugeSp), Rgb{90, 150, 240}, Rgb{20, 50, 140}, Rgb{170, 210, 255}, Rgb{10, 24, 80}, 1);
    // Slot: a sunken square with a bronze inner line.
    const UiSkinCell kSlot = Cell(UiSkinPart::Slot);
    c.Bevel(kSlot, Rgb{16, 18, 26}, Rgb{36, 40, 56}, Rgb{8, 8, 12}, Rgb{90, 96, 120}, 2);
    c.Outline(kSlot, 3, Rgb{96, 78, 44});
    // Scroll bar: a grooved track, a raised thumb and an arrow button with its triangle.
    const UiSkinCell kTrack = Cell(UiSkinPart::ScrollTrack);
    c.Bevel(kTrack, Rgb{18, 20, 28}, Rgb{26, 28, 40}, Rgb{10, 10, 14}, Rgb{64, 68, 88}, 1);
    for (uint32_t y = 2; y + 2 < kTrack.uiH; ++y)
        c.Set(kTrack.uiX + kTrack.uiW / 2, kTrack.uiY + y, Rgb{6, 6, 10});
    c.Bevel(Cell(UiSkinPart::ScrollThumb), Rgb{150, 128, 80}, Rgb{90, 70, 36}, Rgb{236, 214, 160}, Rgb{40, 28, 12}, 1);
    const UiSkinCell kArrow = Cell(UiSkinPart::ScrollArrow);
    c.Bevel(kArrow, Rgb{84, 108, 150}, Rgb{40, 52, 82}, Rgb{170, 190, 224}, Rgb{18, 22, 36}, 1);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 6 - y - 1; x <= 5 + y; ++x)
            c.Set(kArrow.uiX + x, kArrow.uiY + 4 + y, Rgb{236, 236, 244});
    // The page buttons: raised like the scroll arrow, with a light triangle pointing to the
    // previous (left) or the next (right) page, its tip one pixel wide.
    for (const UiSkinPart ePage : {UiSkinPart::PagePrev, UiSkinPart::PageNext})
    {
        const UiSkinCell kPage = Cell(ePage);
        c.Bevel(kPage, Rgb{84, 108, 150}, Rgb{40, 52, 82}, Rgb{170, 190, 224}, Rgb{18, 22, 36}, 1);
        for (uint32_t i = 0; i < 4; ++i)
        {
            const uint32_t uiX = ePage == UiSkinPart::PagePrev ? 4 + i : 7 - i;
            for (uint32_t y = 5 - i; y <= 5 + i; ++y)
                c.Set(kPage.uiX + uiX, kPage.uiY + y, Rgb{236, 236, 244});
        }
    }
    const UiSkinCell kRim = Cell(UiSkinPart::Rim);
    for (uint32_t y = 0; y < kRim.uiH; ++y)
        for (uint32_t x = 0; x < kRim.uiW; ++x)
        {
            const bool bEdge = x == 0 || y == 0 || x + 1 == kRim.uiW || y + 1 == kRim.uiH;
            c.Set(kRim.uiX + x, kRim.uiY + y, bEdge ? Rgb{150, 160, 190} : Rgb{20, 22, 34}, bEdge ? 150 : 0);
        }
    // The menu bar's captioned buttons.
    for (uint32_t i = 0; i < kUiSkinMenuButtonCount; ++i)
    {
        const UiSkinCell kNor = GetUiSkinMenuButtonCell(i, false);
        const UiSkinCell kOver = GetUiSkinMenuButtonCell(i, true);
        c.Bevel(kNor, Rgb{92, 76, 120}, Rgb{40, 30, 62}, Rgb{190, 170, 230}, Rgb{16, 10, 28}, 2);
        c.Bevel(kOver, Rgb{136, 116, 176}, Rgb{70, 54, 104}, Rgb{236, 224, 255}, Rgb{24, 16, 40}, 2);
        PaintCaption(c, kNor, kMenuButtons[i].pcCaption, Rgb{244, 232, 196});
        PaintCaption(c, kOver, kMenuButtons[i].pcCaption, Rgb{255, 255, 255});
    }
    // The house windows' tabs: bronze tabs with a light caption, lighter under the pointer and
    // darker pressed.
    for (uint32_t i = 0; i < kUiSkinHouseTabCount; ++i)
    {
        const UiSkinCell kNor = GetUiSkinHouseTabCell(i, 0);
        const UiSkinCell kOver = GetUiSkinHouseTabCell(i, 1);
        const UiSkinCell kPressed = GetUiSkinHouseTabCell(i, 2);
        c.Bevel(kNor, Rgb{128, 96, 52}, Rgb{72, 50, 24}, Rgb{220, 190, 120}, Rgb{36, 24, 10}, 1);
        c.Bevel(kOver, Rgb{168, 130, 74}, Rgb{104, 76, 38}, Rgb{246, 222, 160}, Rgb{48, 32, 14}, 1);
        c.Bevel(kPressed, Rgb{60, 42, 20}, Rgb{100, 74, 38}, Rgb{30, 20, 8}, Rgb{200, 170, 110}, 1);
        PaintCaption(c, kNor, kHouseTabCaptions[i], Rgb{244, 232, 196});
        PaintCaption(c, kOver, kHouseTabCaptions[i], Rgb{255, 255, 255});
        PaintCaption(c, kPressed, kHouseTabCaptions[i], Rgb{226, 212, 170});
    }
    // The stance button: two swords crossed on the button's bevel, blades from the lower corners
    // to the upper ones, each with a gold guard and a brown grip at its lower end.
    const Rgb kBevel[kUiSkinStanceLooks][4] = {
        {Rgb{84, 108, 150}, Rgb{40, 52, 82}, Rgb{170, 190, 224}, Rgb{18, 22, 36}},
        {Rgb{118, 146, 196}, Rgb{62, 80, 120}, Rgb{220, 232, 250}, Rgb{24, 30, 48}},
        {Rgb{30, 38, 62}, Rgb{56, 70, 104}, Rgb{14, 16, 26}, Rgb{120, 140, 180}}};
    for (uint32_t uiLook = 0; uiLook < kUiSkinStanceLooks; ++uiLook)
    {
        const UiSkinCell k = GetUiSkinStanceCell(uiLook);
        c.Bevel(k, kBevel[uiLook][0], kBevel[uiLook][1], kBevel[uiLook][2], kBevel[uiLook][3], 2);
        const uint32_t s = k.uiW;
        for (uint32_t t = 8; t + 14 <= s; ++t)
            for (uint32_t d = 0; d < 3; ++d)
            {
                // The blades: light steel along both diagonals, three pixels thick.
                const Rgb kSteel = d == 1 ? Rgb{246, 248, 252} : Rgb{196, 204, 218};
                c.Set(k.uiX + s - 1 - t - 1 + d, k.uiY + t, kSteel);
                c.Set(k.uiX + t - 1 + d, k.uiY + t, kSteel);
            }
        for (uint32_t t = s - 14; t + 6 <= s; ++t)
            for (uint32_t d = 0; d < 3; ++d)
            {
                // The grips below the guards.
                c.Set(k.uiX + s - 1 - t - 1 + d, k.uiY + t, Rgb{110, 70, 34});
                c.Set(k.uiX + t - 1 + d, k.uiY + t, Rgb{110, 70, 34});
            }
        for (uint32_t i = 0; i < 9; ++i)
        {
            // The guards across the blades' lower ends.
            const uint32_t uiY = s - 14;
            c.Set(k.uiX + s - 14 - 4 + i, k.uiY + uiY + 4 - i, Rgb{228, 186, 70});
            c.Set(k.uiX + 13 - 4 + i, k.uiY + uiY - 4 + i, Rgb{228, 186, 70});
        }
    }
}

bool StartsWith(const char* pcName, const char* pcHead)
{
    return std::strncmp(pcName, pcHead, std::strlen(pcHead)) == 0;
}

bool Contains(const char* pcName, const char* pcPart)
{
    return std::strstr(pcName, pcPart) != nullptr;
}

bool EndsWith(const char* pcName, const char* pcTail)
{
    const size_t uiName = std::strlen(pcName);
    const size_t uiTail = std::strlen(pcTail);
    return uiName >= uiTail && std::strcmp(pcName + uiName - uiTail, pcTail) == 0;
}

bool PartForNode(const char* n, bool bAtOrigin, UiSkinPart& re)
{
    if (StartsWith(n, "SlideBar_SlideBtn") || StartsWith(n, "SpamMovingPoint"))
        re = UiSkinPart::ScrollThumb;
    else if (Contains(n, "_UpBtn") || Contains(n, "_DnBtn") || StartsWith(n, "PreUp") || StartsWith(n, "NextDown") ||
             StartsWith(n, "DownNor") || StartsWith(n, "DownOver") || StartsWith(n, "DownClick"))
        re = Contains(n, "Click") ? UiSkinPart::ButtonPressed : UiSkinPart::ScrollArrow;
    else if (StartsWith(n, "PrePage") || StartsWith(n, "NextPage"))
        re = Contains(n, "Click") ? UiSkinPart::ButtonPressed
                                  : (StartsWith(n, "PrePage") ? UiSkinPart::PagePrev : UiSkinPart::PageNext);
    else if (StartsWith(n, "SlideBar") || Contains(n, "SlideBar"))
        re = UiSkinPart::ScrollTrack;
    else if (StartsWith(n, "Fill_SP"))
        re = UiSkinPart::GaugeSp;
    else if (StartsWith(n, "Fill_"))
        re = UiSkinPart::GaugeHp;
    else if (StartsWith(n, "Tab"))
        re = EndsWith(n, "Off") ? UiSkinPart::TabOff : UiSkinPart::TabOn;
    else if (StartsWith(n, "IconSlot") || StartsWith(n, "SlotBox") || StartsWith(n, "CharBuffBox") ||
             StartsWith(n, "CharDeBuffBox") || StartsWith(n, "KillCount") || StartsWith(n, "Reward") ||
             StartsWith(n, "Life"))
        re = UiSkinPart::Slot;
    else if (Contains(n, "Click"))
        re = UiSkinPart::ButtonPressed;
    else if (Contains(n, "Over"))
        re = UiSkinPart::ButtonOver;
    else if (Contains(n, "Nor") || Contains(n, "Disble") || Contains(n, "Disable") || StartsWith(n, "Emoticon") ||
             StartsWith(n, "PartyMatching") || StartsWith(n, "lock") || StartsWith(n, "Unlock"))
        re = UiSkinPart::ButtonNormal;
    else if (std::strcmp(n, "Theme") == 0 || std::strcmp(n, "WinTitle") == 0 || StartsWith(n, "Title") ||
             StartsWith(n, "Promis") || StartsWith(n, "Column"))
        re = UiSkinPart::TitleBar;
    else if (StartsWith(n, "BuffBox") || StartsWith(n, "DeBuffBox") || StartsWith(n, "ReSizeBox"))
        re = UiSkinPart::Rim;
    else if (StartsWith(n, "PickPoint"))
        re = UiSkinPart::GaugeBack;
    else if (bAtOrigin || std::strcmp(n, "Frame") == 0)
        re = UiSkinPart::Frame;
    else
        re = UiSkinPart::Panel;
    return true;
}

// The node's smallest vertex corner.
bool NodeOrigin(NiGeometryData* pkData, float& rfX, float& rfY)
{
    if (pkData == nullptr || pkData->GetVertices() == nullptr || pkData->GetVertexCount() == 0)
        return false;
    rfX = pkData->GetVertices()[0].x;
    rfY = pkData->GetVertices()[0].y;
    for (uint16_t i = 1; i < pkData->GetVertexCount(); ++i)
    {
        rfX = std::min(rfX, pkData->GetVertices()[i].x);
        rfY = std::min(rfY, pkData->GetVertices()[i].y);
    }
    return true;
}
// Points a rectangle node's texture coordinates at the cell. The writer's corners: top-left,
// top-right, bottom-right, bottom-left; half a texel in so that filtering never reaches the
// neighbouring cell.
void PointNodeAtCell(NiGeometryData* pkData, const UiSkinCell& kCell)
{
    const float fSide = static_cast<float>(kUiSkinSide);
    const float u0 = (static_cast<float>(kCell.uiX) + 0.5f) / fSide;
    const float v0 = (static_cast<float>(kCell.uiY) + 0.5f) / fSide;
    const float u1 = (static_cast<float>(kCell.uiX + kCell.uiW) - 0.5f) / fSide;
    const float v1 = (static_cast<float>(kCell.uiY + kCell.uiH) - 0.5f) / fSide;
    NiFloatPair* pkUV = pkData->GetTextures();
    pkUV[0] = NiFloatPair{u0, v0};
    pkUV[1] = NiFloatPair{u1, v0};
    pkUV[2] = NiFloatPair{u1, v1};
    pkUV[3] = NiFloatPair{u0, v1};
}
} // namespace sampleuiskin

UiSkinCell GetUiSkinCell(UiSkinPart ePart)
{
    using namespace sampleuiskin;
    return ePart < UiSkinPart::Count ? kCells[static_cast<size_t>(ePart)] : UiSkinCell{0, 0, 0, 0};
}

const char* GetUiSkinMenuButtonStem(uint32_t uiIndex)
{
    using namespace sampleuiskin;
    return uiIndex < kUiSkinMenuButtonCount ? sampleuiskin::kMenuButtons[uiIndex].pcStem : nullptr;
}

const char* GetUiSkinMenuButtonCaption(uint32_t uiIndex)
{
    using namespace sampleuiskin;
    return uiIndex < kUiSkinMenuButtonCount ? sampleuiskin::kMenuButtons[uiIndex].pcCaption : nullptr;
}

UiSkinCell GetUiSkinMenuButtonCell(uint32_t uiIndex, bool bOver)
{
    using namespace sampleuiskin;
    if (uiIndex >= kUiSkinMenuButtonCount)
        return UiSkinCell{0, 0, 0, 0};
    return UiSkinCell{uiIndex * kMenuCellW, kMenuTop + (bOver ? kMenuCellH : 0), kMenuCellW, kMenuCellH};
}

const char* GetUiSkinHouseTabCaption(uint32_t uiTab)
{
    return uiTab < kUiSkinHouseTabCount ? sampleuiskin::kHouseTabCaptions[uiTab] : nullptr;
}

UiSkinCell GetUiSkinHouseTabCell(uint32_t uiTab, uint32_t uiLook)
{
    using namespace sampleuiskin;
    if (uiTab >= kUiSkinHouseTabCount || uiLook > 2)
        return UiSkinCell{0, 0, 0, 0};
    return UiSkinCell{kHouseTabLeft + uiTab * kHouseTabW, kHouseTabTop + uiLook * kHouseTabH, kHouseTabW, kHouseTabH};
}

uint32_t PointUiSkinHouseTabs(UiSceneWriter& kWriter)
{
    uint32_t uiPointed = 0;
    for (uint32_t i = 0; i < kUiSkinHouseTabCount; ++i)
    {
        const char* const apcLooks[3] = {"BtnNor0", "BtnOver0", "BtnClick0"};
        for (uint32_t uiLook = 0; uiLook < 3; ++uiLook)
        {
            const std::string kNode = apcLooks[uiLook] + std::to_string(i + 1);
            if (kWriter.Has(kNode.c_str()) && PointUiSkinNodeAt(kWriter, kNode.c_str(), GetUiSkinHouseTabCell(i, uiLook)))
                ++uiPointed;
        }
    }
    return uiPointed;
}

UiSkinCell GetUiSkinStanceCell(uint32_t uiLook)
{
    using namespace sampleuiskin;
    if (uiLook >= kUiSkinStanceLooks)
        return UiSkinCell{0, 0, 0, 0};
    return UiSkinCell{uiLook * kStanceSide, kStanceTop, kStanceSide, kStanceSide};
}

bool GetUiSkinCellForNode(const char* pcName, bool bAtOrigin, UiSkinCell& rkCell)
{
    using namespace sampleuiskin;
    if (pcName == nullptr || *pcName == '\0')
        return false;
    for (uint32_t i = 0; i < kUiSkinMenuButtonCount; ++i)
    {
        const std::string kStem = sampleuiskin::kMenuButtons[i].pcStem;
        if (std::strcmp(pcName, (kStem + "Nor").c_str()) == 0 || std::strcmp(pcName, (kStem + "Over").c_str()) == 0)
        {
            rkCell = GetUiSkinMenuButtonCell(i, EndsWith(pcName, "Over"));
            return true;
        }
    }
    // The scroll buttons that go down (scroll bars' down arrows, the chat windows' scroll down and
    // their drop-down buttons) point down; the chat windows' newest-line button stands over a bar.
    // Their pressed looks stay the pressed button.
    if (!Contains(pcName, "Click"))
    {
        if (std::strcmp(pcName, "DownNor") == 0 || std::strcmp(pcName, "DownOver") == 0)
        {
            rkCell = GetUiLabelCell(UiSkinLabel::ScrollToEnd);
            return true;
        }
        if (Contains(pcName, "_DnBtn") || StartsWith(pcName, "NextDown") || StartsWith(pcName, "DownNor") ||
            StartsWith(pcName, "DownOver"))
        {
            rkCell = GetUiLabelCell(UiSkinLabel::ScrollDown);
            return true;
        }
    }
    UiSkinPart ePart = UiSkinPart::Panel;
    if (!PartForNode(pcName, bAtOrigin, ePart))
        return false;
    rkCell = Cell(ePart);
    return true;
}

void PaintUiSkin(std::span<uint32_t> kArgb)
{
    using namespace sampleuiskin;
    if (kArgb.size() < static_cast<size_t>(kUiSkinSide) * kUiSkinSide)
        return;
    Canvas kCanvas(kArgb);
    PaintCells(kCanvas);
    // The windows' captioned and drawn labels take their backgrounds from the cells above.
    PaintUiLabels(kArgb);
}

void ApplyUiSkin(UiSceneWriter& kWriter)
{
    using namespace sampleuiskin;
    NiNode* pkRoot = kWriter.GetRoot();
    for (uint32_t i = 0; i < pkRoot->GetArrayCount(); ++i)
    {
        NiAVObject* pkChild = pkRoot->GetAt(i);
        // A node with a picture of its own keeps it whole.
        if (pkChild == nullptr || !IsKindOf(&NiGeometry::ms_kTypeRecord, pkChild) ||
            static_cast<NiGeometry*>(pkChild)->GetProperty(NiProperty::TEXTURING) != nullptr)
            continue;
        NiGeometryData* pkData = static_cast<NiGeometry*>(pkChild)->GetModelData();
        float fX = 0.0f;
        float fY = 0.0f;
        if (!NodeOrigin(pkData, fX, fY) || pkData->GetTextures() == nullptr || pkData->GetVertexCount() != 4)
            continue;
        UiSkinCell kCell{};
        if (!GetUiSkinCellForNode(pkChild->GetName(), fX == 0.0f && fY == 0.0f, kCell))
            continue;
        PointNodeAtCell(pkData, kCell);
    }
}

bool PointUiSkinNode(UiSceneWriter& kWriter, const char* pcName, UiSkinPart ePart)
{
    using namespace sampleuiskin;
    NiAVObject* pkNode = pcName != nullptr ? kWriter.GetRoot()->FindObjectByName(pcName) : nullptr;
    if (pkNode == nullptr || !IsKindOf(&NiGeometry::ms_kTypeRecord, pkNode) || ePart >= UiSkinPart::Count)
        return false;
    NiGeometryData* pkData = static_cast<NiGeometry*>(pkNode)->GetModelData();
    if (pkData == nullptr || pkData->GetTextures() == nullptr || pkData->GetVertexCount() != 4)
        return false;
    PointNodeAtCell(pkData, Cell(ePart));
    return true;
}

bool PointUiSkinNodeAt(UiSceneWriter& kWriter, const char* pcName, const UiSkinCell& kCell)
{
    using namespace sampleuiskin;
    NiAVObject* pkNode = pcName != nullptr ? kWriter.GetRoot()->FindObjectByName(pcName) : nullptr;
    if (pkNode == nullptr || !IsKindOf(&NiGeometry::ms_kTypeRecord, pkNode) || kCell.uiW == 0 || kCell.uiH == 0 ||
        kCell.uiX >= kUiSkinSide || kCell.uiY >= kUiSkinSide || kCell.uiW > kUiSkinSide - kCell.uiX ||
        kCell.uiH > kUiSkinSide - kCell.uiY)
        return false;
    NiGeometryData* pkData = static_cast<NiGeometry*>(pkNode)->GetModelData();
    if (pkData == nullptr || pkData->GetTextures() == nullptr || pkData->GetVertexCount() != 4)
        return false;
    PointNodeAtCell(pkData, kCell);
    return true;
}

bool ClearUiSkinNode(UiSceneWriter& kWriter, const char* pcName)
{
    using namespace sampleuiskin;
    if (!PointUiSkinNode(kWriter, pcName, UiSkinPart::Rim))
        return false;
    // Two texels inside the rim on every side: only the cell's clear middle is sampled.
    const UiSkinCell kRim = Cell(UiSkinPart::Rim);
    const UiSkinCell kInside{kRim.uiX + 2, kRim.uiY + 2, kRim.uiW - 4, kRim.uiH - 4};
    PointNodeAtCell(static_cast<NiGeometry*>(kWriter.GetRoot()->FindObjectByName(pcName))->GetModelData(), kInside);
    return true;
}

bool WriteSampleUiSkin(const std::string& kProgramFolder)
{
    using namespace sampleuiskin;
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    std::vector<uint32_t> kPixels(static_cast<size_t>(kUiSkinSide) * kUiSkinSide, 0u);
    PaintUiSkin(kPixels);
    // The game windows' title strips ("Theme") draw from the skin sheet in the Skin folder beside
    // ResMenu: the same cells, so a window's title bar shows the bronze strip, not a blank one.
    const std::string kSkin = os::WithTrailingSeparator(kProgramFolder) + "Skin";
    if (!os::CreateDirectories(kSkin.c_str()))
        return false;
    return WriteTga32((kGame + "/Maininterface_3.tga").c_str(), kUiSkinSide, kUiSkinSide, kPixels) &&
           WriteTga32((kSkin + "/skin.tga").c_str(), kUiSkinSide, kUiSkinSide, kPixels);
}
