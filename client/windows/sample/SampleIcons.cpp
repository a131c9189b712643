#include "client/windows/sample/SampleIcons.h"

#include "client/data/catalogue/SampleIconSheets.h"
#include "client/ui/controls/AbStateIconBut.h"
#include "engine/render/images/DdsImageWriter.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace sampleicons
{
constexpr uint32_t kSheetSide = kSampleIconCell * kSampleIconColumns;

struct Rgb
{
    int32_t r, g, b;
};

uint32_t Argb(Rgb c)
{
    const auto Clamp = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | (Clamp(c.r) << 16) | (Clamp(c.g) << 8) | Clamp(c.b);
}

// One cell of the sheet (32 x 32 unless given, cells in rows across the sheet); shapes are
// clipped to it.
class Cell
{
public:
    Cell(std::vector<uint32_t>& rkSheet, uint32_t uiIndex, uint32_t uiSize = kSampleIconCell,
         uint32_t uiSheetSide = kSheetSide)
        : m_rkSheet(rkSheet), m_uiSize(uiSize), m_uiSide(uiSheetSide), m_uiX(uiIndex % (uiSheetSide / uiSize) * uiSize),
          m_uiY(uiIndex / (uiSheetSide / uiSize) * uiSize)
    {
    }
    void Set(int32_t x, int32_t y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= int32_t(m_uiSize) || y >= int32_t(m_uiSize))
            return;
        m_rkSheet[static_cast<size_t>(m_uiY + uint32_t(y)) * m_uiSide + m_uiX + uint32_t(x)] = Argb(c);
    }
    // The tile: a diagonal gradient from a light to a dark shade of the colour, a dark outer rim
    // and a light inner line on the top and left.
    void Tile(Rgb c)
    {
        const int32_t n = int32_t(m_uiSize);
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x)
            {
                const int32_t iShade = 30 - (x + y) * 60 / (2 * n - 2);
                Rgb k{c.r + iShade, c.g + iShade, c.b + iShade};
                if (x == 0 || y == 0 || x == n - 1 || y == n - 1)
                    k = Rgb{12, 10, 8};
                else if (x == 1 || y == 1)
                    k = Rgb{c.r + 80, c.g + 80, c.b + 80};
                Set(x, y, k);
            }
    }
    void Disc(float fX, float fY, float fR, Rgb c)
    {
        for (int32_t y = 0; y < int32_t(m_uiSize); ++y)
            for (int32_t x = 0; x < int32_t(m_uiSize); ++x)
            {
                const float dx = float(x) + 0.5f - fX;
                const float dy = float(y) + 0.5f - fY;
                if (dx * dx + dy * dy <= fR * fR)
                    Set(x, y, c);
            }
    }
    void Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb c)
    {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                Set(x, y, c);
    }
    // A thick segment: every pixel within the half width of the segment.
    void Line(float x0, float y0, float x1, float y1, float fHalf, Rgb c)
    {
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        const float fLength2 = dx * dx + dy * dy;
        for (int32_t y = 0; y < int32_t(m_uiSize); ++y)
            for (int32_t x = 0; x < int32_t(m_uiSize); ++x)
            {
                const float px = float(x) + 0.5f - x0;
                const float py = float(y) + 0.5f - y0;
                const float t = fLength2 > 0.0f ? std::clamp((px * dx + py * dy) / fLength2, 0.0f, 1.0f) : 0.0f;
                const float ex = px - t * dx;
                const float ey = py - t * dy;
                if (ex * ex + ey * ey <= fHalf * fHalf)
                    Set(x, y, c);
            }
    }

private:
    std::vector<uint32_t>& m_rkSheet;
    uint32_t m_uiSize;
    uint32_t m_uiSide;
    uint32_t m_uiX;
    uint32_t m_uiY;
};

// A cell of the item sheet (rows of eight).
Cell ItemCell(std::vector<uint32_t>& rkSheet, uint16_t usItem)
{
    return Cell(rkSheet, uint32_t(SampleItemIconCell(usItem)), kSampleIconCell, kSampleItemIconSide);
}

// A closed book seen from the front: its cover in the colour, a light page edge on the right, a
// gold band on the spine and a pale plate for the emblem (drawn by the caller into 11..23 x 9..21).
void Book(Cell& k, Rgb kCover)
{
    k.Tile(Rgb{70, 56, 40});
    k.Box(8, 5, 25, 28, Rgb{kCover.r / 2, kCover.g / 2, kCover.b / 2});
    k.Box(9, 5, 24, 27, kCover);
    k.Box(24, 6, 26, 27, Rgb{236, 228, 200});
    k.Box(8, 5, 10, 28, Rgb{200, 160, 60});
    k.Box(12, 9, 22, 22, Rgb{240, 230, 200});
}

void PaintItems(std::vector<uint32_t>& rkSheet)
{
    // Oak Staff: a brown shaft with a green gem at its head.
    Cell kStaff = ItemCell(rkSheet, 1001);
    kStaff.Tile(Rgb{40, 70, 60});
    kStaff.Line(8, 26, 23, 8, 2.0f, Rgb{120, 78, 36});
    kStaff.Line(8, 26, 23, 8, 0.8f, Rgb{170, 120, 64});
    kStaff.Disc(23.5f, 7.5f, 4.0f, Rgb{40, 200, 90});
    kStaff.Disc(22.5f, 6.5f, 1.5f, Rgb{200, 255, 210});
    // Tin Helm: a grey dome over a brim with a dark eye slit.
    Cell kHelm = ItemCell(rkSheet, 1002);
    kHelm.Tile(Rgb{60, 50, 70});
    kHelm.Disc(16.0f, 19.0f, 10.0f, Rgb{170, 176, 186});
    kHelm.Box(2, 19, 30, 30, Rgb{60, 50, 70});
    kHelm.Box(5, 19, 27, 23, Rgb{120, 126, 136});
    kHelm.Box(9, 14, 23, 16, Rgb{20, 20, 28});
    kHelm.Disc(12.0f, 12.0f, 2.0f, Rgb{235, 240, 248});
    // Red Tonic: a round red flask with a glass neck and a cork, on blue violet.
    Cell kTonic = ItemCell(rkSheet, 1003);
    kTonic.Tile(Rgb{96, 40, 210});
    kTonic.Box(13, 9, 19, 15, Rgb{190, 210, 220});
    kTonic.Box(12, 5, 20, 9, Rgb{140, 96, 50});
    kTonic.Disc(16.0f, 21.0f, 8.0f, Rgb{200, 30, 40});
    kTonic.Disc(13.0f, 18.5f, 2.5f, Rgb{255, 150, 150});
    // Oak Sword: a long bright blade, a gold guard and a leather grip.
    Cell kSword = ItemCell(rkSheet, 2001);
    kSword.Tile(Rgb{40, 50, 80});
    kSword.Line(10, 22, 26, 6, 2.4f, Rgb{200, 206, 218});
    kSword.Line(12, 20, 26, 6, 0.7f, Rgb{255, 255, 255});
    kSword.Line(6, 18, 14, 26, 1.6f, Rgb{220, 180, 60});
    kSword.Line(5, 27, 10, 22, 1.6f, Rgb{110, 70, 30});
    kSword.Disc(4.5f, 27.5f, 1.8f, Rgb{220, 180, 60});
    // Leather Vest: a brown sleeveless body with a neck opening and laces.
    Cell kVest = ItemCell(rkSheet, 2002);
    kVest.Tile(Rgb{50, 70, 50});
    kVest.Box(8, 8, 24, 28, Rgb{140, 90, 48});
    kVest.Box(5, 8, 9, 16, Rgb{140, 90, 48});
    kVest.Box(23, 8, 27, 16, Rgb{140, 90, 48});
    kVest.Disc(16.0f, 8.0f, 4.0f, Rgb{50, 70, 50});
    for (int32_t y = 13; y < 26; y += 4)
        kVest.Line(13, float(y), 19, float(y) + 2.0f, 0.6f, Rgb{230, 200, 150});
    kVest.Box(8, 26, 24, 28, Rgb{96, 60, 30});
    // Festival Robe: a long violet robe widening to its hem, with a gold sash.
    Cell kRobe = ItemCell(rkSheet, 2003);
    kRobe.Tile(Rgb{60, 60, 40});
    for (int32_t y = 6; y < 29; ++y)
    {
        const int32_t iHalf = 5 + (y - 6) / 3;
        kRobe.Box(16 - iHalf, y, 16 + iHalf, y + 1, Rgb{130, 60, 170});
    }
    kRobe.Line(5, 10, 9, 18, 1.8f, Rgb{130, 60, 170});
    kRobe.Line(27, 10, 23, 18, 1.8f, Rgb{130, 60, 170});
    kRobe.Box(9, 15, 23, 18, Rgb{230, 190, 60});
    kRobe.Disc(16.0f, 6.0f, 2.5f, Rgb{60, 60, 40});
    // Iron Helm: a dark iron dome with a nose guard and cheek plates.
    Cell kIron = ItemCell(rkSheet, 2004);
    kIron.Tile(Rgb{90, 40, 30});
    kIron.Disc(16.0f, 16.0f, 10.0f, Rgb{100, 106, 116});
    kIron.Box(6, 17, 12, 27, Rgb{100, 106, 116});
    kIron.Box(20, 17, 26, 27, Rgb{100, 106, 116});
    kIron.Box(12, 17, 20, 27, Rgb{90, 40, 30});
    kIron.Box(15, 14, 17, 25, Rgb{140, 146, 156});
    kIron.Box(7, 14, 25, 16, Rgb{60, 64, 72});
    kIron.Disc(12.0f, 10.0f, 1.8f, Rgb{220, 224, 232});
    // Party Hat: a striped cone with a pompom.
    Cell kHat = ItemCell(rkSheet, 2005);
    kHat.Tile(Rgb{30, 80, 110});
    for (int32_t y = 8; y < 27; ++y)
    {
        const int32_t iHalf = (y - 6) * 9 / 20;
        kHat.Box(16 - iHalf, y, 17 + iHalf, y + 1, (y / 4) % 2 == 0 ? Rgb{240, 80, 160} : Rgb{250, 220, 60});
    }
    kHat.Box(6, 26, 27, 28, Rgb{250, 250, 250});
    kHat.Disc(16.5f, 6.0f, 3.0f, Rgb{250, 250, 250});
    // Great Axe: a long haft with a wide crescent blade.
    Cell kAxe = ItemCell(rkSheet, 2006);
    kAxe.Tile(Rgb{70, 50, 50});
    kAxe.Line(8, 28, 22, 5, 1.6f, Rgb{120, 78, 36});
    kAxe.Disc(22.0f, 11.0f, 7.0f, Rgb{190, 196, 206});
    kAxe.Disc(15.0f, 8.0f, 4.5f, Rgb{70, 50, 50});
    kAxe.Line(18, 6, 25, 16, 0.7f, Rgb{250, 250, 255});
    // Round Shield: a wooden disc with a metal rim and boss.
    Cell kShield = ItemCell(rkSheet, 2007);
    kShield.Tile(Rgb{40, 60, 90});
    kShield.Disc(16.0f, 16.0f, 12.0f, Rgb{170, 176, 186});
    kShield.Disc(16.0f, 16.0f, 10.0f, Rgb{150, 96, 50});
    kShield.Line(6, 16, 26, 16, 0.6f, Rgb{110, 70, 36});
    kShield.Line(16, 6, 16, 26, 0.6f, Rgb{110, 70, 36});
    kShield.Disc(16.0f, 16.0f, 3.5f, Rgb{200, 206, 214});
    kShield.Disc(15.0f, 15.0f, 1.2f, Rgb{250, 250, 255});
    // Sickle: a curved blade on a short handle.
    Cell kSickle = ItemCell(rkSheet, 2010);
    kSickle.Tile(Rgb{80, 80, 40});
    kSickle.Disc(18.0f, 13.0f, 9.0f, Rgb{200, 206, 218});
    kSickle.Disc(15.0f, 16.0f, 8.0f, Rgb{80, 80, 40});
    kSickle.Line(7, 27, 12, 20, 1.8f, Rgb{120, 78, 36});
    // Moonleaf: a pale silver-green leaf under a crescent.
    Cell kLeaf = ItemCell(rkSheet, 2011);
    kLeaf.Tile(Rgb{30, 40, 80});
    kLeaf.Disc(13.0f, 20.0f, 7.0f, Rgb{150, 220, 170});
    kLeaf.Disc(19.0f, 14.0f, 7.0f, Rgb{150, 220, 170});
    kLeaf.Line(7, 27, 24, 10, 0.8f, Rgb{240, 255, 240});
    kLeaf.Disc(24.0f, 7.0f, 4.0f, Rgb{250, 240, 160});
    kLeaf.Disc(26.0f, 6.0f, 3.5f, Rgb{30, 40, 80});
    // Repair Kit: a hammer over a toolbox.
    Cell kKit = ItemCell(rkSheet, 2012);
    kKit.Tile(Rgb{60, 60, 70});
    kKit.Box(5, 18, 27, 28, Rgb{190, 50, 40});
    kKit.Box(5, 18, 27, 20, Rgb{230, 100, 80});
    kKit.Box(13, 15, 19, 18, Rgb{40, 30, 30});
    kKit.Line(10, 14, 24, 5, 1.4f, Rgb{120, 78, 36});
    kKit.Line(6, 9, 12, 17, 2.4f, Rgb{170, 176, 186});
    // Hunter's Bow: a curved stave and its string with an arrow.
    Cell kBow = ItemCell(rkSheet, 2013);
    kBow.Tile(Rgb{40, 70, 40});
    kBow.Disc(8.0f, 16.0f, 13.0f, Rgb{150, 100, 50});
    kBow.Disc(5.0f, 16.0f, 12.5f, Rgb{40, 70, 40});
    kBow.Box(0, 0, 8, 32, Rgb{40, 70, 40});
    kBow.Line(9, 4, 9, 28, 0.5f, Rgb{240, 240, 220});
    kBow.Line(9, 16, 27, 16, 0.7f, Rgb{200, 180, 140});
    kBow.Line(24, 13, 28, 16, 0.9f, Rgb{200, 206, 218});
    kBow.Line(24, 19, 28, 16, 0.9f, Rgb{200, 206, 218});
    // The skill books: each cover in the colour of its skill, with its emblem.
    Cell kRally = ItemCell(rkSheet, 2103);
    Book(kRally, Rgb{200, 150, 40});
    kRally.Line(14, 20, 14, 10, 0.8f, Rgb{90, 60, 30});
    kRally.Box(15, 10, 21, 15, Rgb{210, 40, 40});
    Cell kCleave = ItemCell(rkSheet, 2101);
    Book(kCleave, Rgb{170, 40, 40});
    kCleave.Line(13, 20, 21, 11, 1.2f, Rgb{120, 126, 140});
    kCleave.Line(13, 15, 16, 18, 0.8f, Rgb{160, 110, 40});
    Cell kMendBook = ItemCell(rkSheet, 2102);
    Book(kMendBook, Rgb{40, 140, 70});
    kMendBook.Box(16, 11, 18, 20, Rgb{40, 160, 70});
    kMendBook.Box(13, 14, 21, 16, Rgb{40, 160, 70});
    Cell kHerbBook = ItemCell(rkSheet, 20101);
    Book(kHerbBook, Rgb{110, 80, 40});
    kHerbBook.Disc(15.0f, 16.5f, 3.5f, Rgb{60, 170, 60});
    kHerbBook.Disc(18.5f, 13.5f, 3.5f, Rgb{60, 170, 60});
    kHerbBook.Line(13, 20, 21, 11, 0.5f, Rgb{30, 90, 30});
    // Forge Stone: a faceted blue whetstone with a spark.
    Cell kStone = ItemCell(rkSheet, 2014);
    kStone.Tile(Rgb{70, 40, 40});
    for (int32_t y = 8; y < 26; ++y)
    {
        const int32_t iHalf = 11 - std::abs(y - 17) / 2;
        kStone.Box(16 - iHalf, y, 16 + iHalf, y + 1, y < 17 ? Rgb{90, 140, 210} : Rgb{50, 90, 160});
    }
    kStone.Line(9, 12, 15, 10, 0.6f, Rgb{200, 230, 255});
    kStone.Disc(25.0f, 7.0f, 2.0f, Rgb{255, 230, 120});
    // Lucky Charm: a four-leaf clover on a gold ring.
    Cell kCharm = ItemCell(rkSheet, 2015);
    kCharm.Tile(Rgb{50, 40, 70});
    kCharm.Disc(16.0f, 16.0f, 12.0f, Rgb{220, 180, 60});
    kCharm.Disc(16.0f, 16.0f, 10.0f, Rgb{50, 40, 70});
    for (const auto& [fX, fY] : {std::pair{12.5f, 12.5f}, std::pair{19.5f, 12.5f}, std::pair{12.5f, 19.5f},
                                 std::pair{19.5f, 19.5f}})
        kCharm.Disc(fX, fY, 3.8f, Rgb{70, 190, 80});
    kCharm.Disc(16.0f, 16.0f, 1.5f, Rgb{40, 120, 50});
}

void PaintSkills(std::vector<uint32_t>& rkSheet)
{
    // Cleave 1..3: a blade with its hilt on red, one pip a level.
    for (uint32_t uiLevel = 0; uiLevel < 3; ++uiLevel)
    {
        Cell k(rkSheet, uiLevel);
        k.Tile(Rgb{110, 30, 30});
        k.Line(9, 23, 25, 7, 2.2f, Rgb{210, 214, 224});
        k.Line(11, 21, 25, 7, 0.7f, Rgb{255, 255, 255});
        k.Line(6, 20, 12, 26, 1.5f, Rgb{220, 180, 60});
        k.Line(5, 27, 9, 23, 1.5f, Rgb{110, 70, 30});
        for (uint32_t p = 0; p <= uiLevel; ++p)
            k.Disc(26.0f - float(p) * 6.0f, 27.0f, 2.0f, Rgb{255, 220, 80});
    }
    // Mend: a light cross on green.
    Cell kMend(rkSheet, 3);
    kMend.Tile(Rgb{30, 100, 50});
    kMend.Box(13, 6, 19, 26, Rgb{240, 255, 240});
    kMend.Box(6, 13, 26, 19, Rgb{240, 255, 240});
    kMend.Box(14, 7, 18, 25, Rgb{120, 230, 140});
    kMend.Box(7, 14, 25, 18, Rgb{120, 230, 140});
    // Herbalism: a leaf with its vein on earth brown.
    Cell kHerb(rkSheet, 4);
    kHerb.Tile(Rgb{90, 66, 40});
    kHerb.Disc(13.0f, 19.0f, 8.0f, Rgb{60, 170, 60});
    kHerb.Disc(19.0f, 13.0f, 8.0f, Rgb{60, 170, 60});
    kHerb.Line(7, 25, 24, 8, 0.8f, Rgb{200, 240, 160});
}

void PaintActions(std::vector<uint32_t>& rkSheet)
{
    // Wave: a raised open hand on blue.
    Cell kWave(rkSheet, 0);
    kWave.Tile(Rgb{40, 60, 120});
    const Rgb kSkin{240, 200, 160};
    kWave.Disc(16.0f, 21.0f, 6.5f, kSkin);
    for (int32_t f = 0; f < 4; ++f)
        kWave.Line(11.0f + float(f) * 3.4f, 18, 10.0f + float(f) * 3.8f, 6.0f + float(f == 0 || f == 3) * 3.0f, 1.3f, kSkin);
    kWave.Line(22, 21, 27, 15, 1.3f, kSkin);
    kWave.Line(12, 27, 20, 27, 1.0f, Rgb{200, 150, 110});
    // Bow: a figure bent at the waist on violet.
    Cell kBow(rkSheet, 1);
    kBow.Tile(Rgb{80, 40, 110});
    const Rgb kBody{240, 230, 200};
    kBow.Disc(9.0f, 13.0f, 3.5f, kBody);
    kBow.Line(11, 15, 20, 17, 2.0f, kBody);
    kBow.Line(20, 17, 19, 28, 2.0f, kBody);
    kBow.Line(20, 17, 23, 28, 1.6f, kBody);
    kBow.Line(14, 16, 15, 23, 1.3f, kBody);
}
void PaintStates(std::vector<uint32_t>& rkSheet)
{
    static_assert(kSampleStateIconCell * kSampleStateIconColumns == kSheetSide);
    // Haste: two yellow chevrons pointing right on sky blue.
    Cell kHaste(rkSheet, uint32_t(kSampleHasteIcon), kSampleStateIconCell);
    kHaste.Tile(Rgb{40, 110, 190});
    for (float fX : {4.0f, 9.0f})
    {
        kHaste.Line(fX, 3.5f, fX + 4.0f, 8.0f, 1.2f, Rgb{255, 220, 40});
        kHaste.Line(fX + 4.0f, 8.0f, fX, 12.5f, 1.2f, Rgb{255, 220, 40});
    }
    // Stun: three white stars circling over a dark violet head.
    Cell kStun(rkSheet, uint32_t(kSampleStunIcon), kSampleStateIconCell);
    kStun.Tile(Rgb{90, 40, 120});
    kStun.Disc(8.0f, 11.0f, 4.0f, Rgb{50, 20, 70});
    for (const auto& [fX, fY] : {std::pair{4.0f, 5.0f}, std::pair{8.5f, 3.5f}, std::pair{12.0f, 5.5f}})
    {
        kStun.Line(fX - 1.5f, fY, fX + 1.5f, fY, 0.6f, Rgb{255, 255, 200});
        kStun.Line(fX, fY - 1.5f, fX, fY + 1.5f, 0.6f, Rgb{255, 255, 200});
    }
    // Shield: a silver shield with a green boss on deep green.
    Cell kShield(rkSheet, uint32_t(kSampleShieldIcon), kSampleStateIconCell);
    kShield.Tile(Rgb{30, 100, 50});
    kShield.Box(4, 3, 12, 9, Rgb{200, 206, 214});
    kShield.Disc(8.0f, 9.0f, 4.0f, Rgb{200, 206, 214});
    kShield.Disc(8.0f, 8.0f, 1.8f, Rgb{60, 220, 90});
}
// The stack-count badge of the game's state sheet: a dark round plate with a gold rim, the count
// text is drawn over it.
void PaintStackBadge(std::vector<uint32_t>& rkSheet)
{
    static_assert(kSampleStateIconCell * kSampleStateIconColumns == kSheetSide);
    Cell kBadge(rkSheet, uint32_t(AbStateIconBut::kStackCell), kSampleStateIconCell);
    kBadge.Disc(8.0f, 8.0f, 7.5f, Rgb{12, 10, 8});
    kBadge.Disc(8.0f, 8.0f, 6.8f, Rgb{214, 170, 60});
    kBadge.Disc(8.0f, 8.0f, 5.6f, Rgb{40, 28, 20});
    kBadge.Disc(7.0f, 7.0f, 3.0f, Rgb{62, 46, 32});
}
} // namespace sampleicons

std::vector<uint32_t> PaintSampleIconSheet(const std::string& kSheet)
{
    using namespace sampleicons;
    if (kSheet == kSampleItemIconSheet)
    {
        std::vector<uint32_t> kItems(static_cast<size_t>(kSampleItemIconSide) * kSampleItemIconSide, 0u);
        PaintItems(kItems);
        return kItems;
    }
    std::vector<uint32_t> kPixels(static_cast<size_t>(kSheetSide) * kSheetSide, 0u);
    if (kSheet == kSampleSkillIconSheet)
        PaintSkills(kPixels);
    else if (kSheet == kSampleActionIconSheet)
        PaintActions(kPixels);
    else if (kSheet == kSampleStateIconSheet)
        PaintStates(kPixels);
    else if (kSheet == AbStateIconBut::kStackSheet)
        PaintStackBadge(kPixels);
    else
        return {};
    return kPixels;
}

bool WriteSampleIcons(const std::string& kProgramFolder)
{
    using namespace sampleicons;
    const std::string kFolder = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Icon";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    for (const char* pcSheet : {kSampleItemIconSheet, kSampleSkillIconSheet, kSampleActionIconSheet,
                                kSampleStateIconSheet, AbStateIconBut::kStackSheet})
    {
        const uint32_t uiSide = std::string_view(pcSheet) == kSampleItemIconSheet ? kSampleItemIconSide : kSheetSide;
        const std::vector<uint8_t> kBytes = BuildDds32(uiSide, uiSide, PaintSampleIconSheet(pcSheet));
        const std::string kPath = kFolder + "/" + pcSheet + ".dds";
        if (kBytes.empty() || !os::WriteWholeFile(kPath.c_str(), kBytes.data(), kBytes.size()))
            return false;
    }
    return true;
}
