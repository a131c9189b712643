#include "client/windows/sample/SampleIcons.h"

#include "client/data/catalogue/SampleIconSheets.h"
#include "client/ui/controls/AbStateIconBut.h"
#include "client/windows/quest/RewardWin.h"
#include "engine/render/images/DdsImageWriter.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sampleicons
{
constexpr uint32_t kSheetSide = kSampleIconCell * kSampleIconColumns;
constexpr uint32_t kItemSheetSide = kSampleIconCell * kSampleItemIconColumns;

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
    Cell(std::vector<uint32_t>& rkSheet, uint32_t uiIndex, uint32_t uiSize = kSampleIconCell, uint32_t uiSide = kSheetSide)
        : m_rkSheet(rkSheet), m_uiSide(uiSide), m_uiSize(uiSize), m_uiX(uiIndex % (uiSide / uiSize) * uiSize),
          m_uiY(uiIndex / (uiSide / uiSize) * uiSize)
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
    uint32_t m_uiSide;
    uint32_t m_uiSize;
    uint32_t m_uiX;
    uint32_t m_uiY;
};

// A cell of the item sheet.
Cell ItemCell(std::vector<uint32_t>& rkSheet, uint32_t uiIndex)
{
    return Cell(rkSheet, uiIndex, kSampleIconCell, kItemSheetSide);
}

void PaintBook(std::vector<uint32_t>& rkSheet, uint32_t uiIndex, Rgb kGround, Rgb kCover)
{
    Cell k = ItemCell(rkSheet, uiIndex);
    k.Tile(kGround);
    k.Box(8, 6, 25, 27, kCover);
    k.Box(8, 6, 11, 27, Rgb{kCover.r / 2, kCover.g / 2, kCover.b / 2});
    k.Box(11, 24, 25, 27, Rgb{240, 236, 220});
    k.Box(15, 11, 22, 13, Rgb{250, 220, 120});
}

// The cells follow the sample character tables' item list (SampleCharacters.cpp).
void PaintItems(std::vector<uint32_t>& rkSheet)
{
    // 0, Oak Staff: a brown shaft with a green gem at its head.
    Cell kStaff = ItemCell(rkSheet, 0);
    kStaff.Tile(Rgb{40, 70, 60});
    kStaff.Line(8, 26, 23, 8, 2.0f, Rgb{120, 78, 36});
    kStaff.Line(8, 26, 23, 8, 0.8f, Rgb{170, 120, 64});
    kStaff.Disc(23.5f, 7.5f, 4.0f, Rgb{40, 200, 90});
    kStaff.Disc(22.5f, 6.5f, 1.5f, Rgb{200, 255, 210});
    // 1, Tin Helm: a grey dome over a brim with a dark eye slit.
    Cell kHelm = ItemCell(rkSheet, 1);
    kHelm.Tile(Rgb{60, 50, 70});
    kHelm.Disc(16.0f, 19.0f, 10.0f, Rgb{170, 176, 186});
    kHelm.Box(2, 19, 30, 30, Rgb{60, 50, 70});
    kHelm.Box(5, 19, 27, 23, Rgb{120, 126, 136});
    kHelm.Box(9, 14, 23, 16, Rgb{20, 20, 28});
    kHelm.Disc(12.0f, 12.0f, 2.0f, Rgb{235, 240, 248});
    // 2, Red Tonic: a round red flask with a glass neck and a cork on blue violet (the colour it
    // has always shown on the ground).
    Cell kTonic = ItemCell(rkSheet, 2);
    kTonic.Tile(Rgb{100, 40, 222});
    kTonic.Box(13, 9, 19, 15, Rgb{190, 210, 220});
    kTonic.Box(12, 5, 20, 9, Rgb{140, 96, 50});
    kTonic.Disc(16.0f, 21.0f, 8.0f, Rgb{200, 30, 40});
    kTonic.Disc(13.0f, 18.5f, 2.5f, Rgb{255, 150, 150});
    // 3, Oak Sword: a steel blade, a gold guard and a brown grip on blue.
    Cell kSword = ItemCell(rkSheet, 3);
    kSword.Tile(Rgb{30, 60, 110});
    kSword.Line(10, 22, 26, 6, 2.2f, Rgb{210, 214, 224});
    kSword.Line(6, 18, 14, 26, 1.5f, Rgb{220, 180, 60});
    kSword.Line(5, 27, 10, 22, 1.6f, Rgb{120, 78, 36});
    // 4, Leather Vest: a brown body with two straps on green.
    Cell kVest = ItemCell(rkSheet, 4);
    kVest.Tile(Rgb{40, 90, 40});
    kVest.Box(9, 8, 24, 28, Rgb{150, 96, 52});
    kVest.Disc(16.5f, 8.0f, 4.0f, Rgb{40, 90, 40});
    kVest.Box(12, 12, 14, 28, Rgb{90, 56, 28});
    kVest.Box(19, 12, 21, 28, Rgb{90, 56, 28});
    // 5, Festival Robe: a red gown with a gold belt on plum.
    Cell kRobe = ItemCell(rkSheet, 5);
    kRobe.Tile(Rgb{90, 30, 70});
    kRobe.Line(16, 6, 9, 27, 3.0f, Rgb{210, 50, 60});
    kRobe.Line(16, 6, 23, 27, 3.0f, Rgb{210, 50, 60});
    kRobe.Box(11, 12, 22, 28, Rgb{210, 50, 60});
    kRobe.Box(10, 16, 23, 18, Rgb{250, 210, 80});
    // 6, Iron Helm: a dark iron dome with a nose guard on olive.
    Cell kIron = ItemCell(rkSheet, 6);
    kIron.Tile(Rgb{70, 60, 30});
    kIron.Disc(16.0f, 18.0f, 10.0f, Rgb{110, 116, 128});
    kIron.Box(2, 20, 30, 30, Rgb{70, 60, 30});
    kIron.Box(6, 18, 26, 21, Rgb{80, 84, 94});
    kIron.Box(15, 12, 18, 24, Rgb{60, 62, 70});
    // 7, Party Hat: a striped yellow cone with a white pompom on teal.
    Cell kHat = ItemCell(rkSheet, 7);
    kHat.Tile(Rgb{20, 100, 120});
    for (int32_t y = 8; y < 28; ++y)
    {
        const int32_t w = (y - 6) / 2;
        kHat.Box(16 - w, y, 17 + w, y + 1, (y / 4) % 2 == 0 ? Rgb{245, 205, 40} : Rgb{240, 90, 160});
    }
    kHat.Disc(16.5f, 6.0f, 3.0f, Rgb{250, 250, 250});
    // 8, Great Axe: a long handle with a broad grey head on rust.
    Cell kAxe = ItemCell(rkSheet, 8);
    kAxe.Tile(Rgb{110, 50, 20});
    kAxe.Line(7, 28, 21, 6, 1.6f, Rgb{130, 86, 40});
    kAxe.Disc(22.0f, 11.0f, 7.0f, Rgb{180, 186, 196});
    kAxe.Disc(16.0f, 8.0f, 3.0f, Rgb{110, 50, 20});
    // 9, Round Shield: a wooden disc in an iron rim with a bright boss on amber.
    Cell kShield = ItemCell(rkSheet, 9);
    kShield.Tile(Rgb{150, 110, 30});
    kShield.Disc(16.0f, 16.0f, 12.0f, Rgb{150, 156, 166});
    kShield.Disc(16.0f, 16.0f, 10.0f, Rgb{120, 70, 36});
    kShield.Disc(16.0f, 16.0f, 3.5f, Rgb{220, 226, 236});
    // 10, Sickle: a silver crescent on a short handle on charcoal.
    Cell kSickle = ItemCell(rkSheet, 10);
    kSickle.Tile(Rgb{40, 40, 40});
    kSickle.Disc(18.0f, 13.0f, 9.0f, Rgb{200, 204, 214});
    kSickle.Disc(15.0f, 16.0f, 8.0f, Rgb{40, 40, 40});
    kSickle.Line(8, 28, 12, 20, 1.8f, Rgb{130, 86, 40});
    // 11, Moonleaf: a pale leaf with its vein on navy.
    Cell kLeaf = ItemCell(rkSheet, 11);
    kLeaf.Tile(Rgb{20, 50, 80});
    kLeaf.Disc(13.0f, 19.0f, 7.5f, Rgb{130, 220, 200});
    kLeaf.Disc(19.0f, 13.0f, 7.5f, Rgb{130, 220, 200});
    kLeaf.Line(7, 25, 24, 8, 0.8f, Rgb{240, 255, 250});
    // 12, repair kit: a red case with a grey handle on grey.
    Cell kKit = ItemCell(rkSheet, 12);
    kKit.Tile(Rgb{100, 100, 100});
    kKit.Box(6, 12, 27, 26, Rgb{180, 40, 40});
    kKit.Box(12, 8, 21, 12, Rgb{60, 60, 66});
    kKit.Box(15, 17, 18, 21, Rgb{240, 220, 120});
    // 13, worn bow: a brown arc with its string on brown.
    Cell kBow = ItemCell(rkSheet, 13);
    kBow.Tile(Rgb{80, 50, 30});
    kBow.Line(11, 4, 21, 16, 1.8f, Rgb{200, 150, 80});
    kBow.Line(21, 16, 11, 28, 1.8f, Rgb{200, 150, 80});
    kBow.Line(11, 4, 11, 28, 0.5f, Rgb{240, 240, 230});
    // 14 to 17, the trainer's books: Rally, Cleave, Mend and Herbalism.
    PaintBook(rkSheet, 14, Rgb{120, 90, 20}, Rgb{230, 190, 60});
    PaintBook(rkSheet, 15, Rgb{110, 30, 30}, Rgb{200, 60, 50});
    PaintBook(rkSheet, 16, Rgb{30, 100, 60}, Rgb{80, 190, 110});
    PaintBook(rkSheet, 17, Rgb{70, 80, 30}, Rgb{150, 170, 60});
    // 18, Forge Stone: a grey stone with an ember on slate.
    Cell kStone = ItemCell(rkSheet, 18);
    kStone.Tile(Rgb{50, 50, 80});
    kStone.Disc(16.0f, 17.0f, 10.0f, Rgb{140, 140, 150});
    kStone.Disc(13.0f, 14.0f, 3.0f, Rgb{200, 200, 210});
    kStone.Disc(20.0f, 21.0f, 2.5f, Rgb{255, 140, 40});
    // 19, Lucky Charm: a four-leaf clover on rose.
    Cell kCharm = ItemCell(rkSheet, 19);
    kCharm.Tile(Rgb{130, 60, 90});
    for (const auto& [fX, fY] : {std::pair{12.0f, 12.0f}, std::pair{20.0f, 12.0f}, std::pair{12.0f, 20.0f}, std::pair{20.0f, 20.0f}})
        kCharm.Disc(fX, fY, 4.5f, Rgb{60, 190, 80});
    kCharm.Line(16, 16, 24, 28, 1.0f, Rgb{40, 130, 50});
    // 20, goddess wing: a white feathered wing on sky blue.
    Cell kWing = ItemCell(rkSheet, 20);
    kWing.Tile(Rgb{60, 120, 200});
    kWing.Disc(13.0f, 14.0f, 8.0f, Rgb{245, 245, 255});
    kWing.Line(9, 18, 27, 26, 2.5f, Rgb{230, 232, 250});
    kWing.Line(9, 14, 28, 19, 2.0f, Rgb{215, 220, 245});
    kWing.Disc(11.0f, 12.0f, 2.0f, Rgb{250, 220, 90});
    // 21, weapon title scroll: a parchment roll with a red seal on dark green.
    Cell kScroll = ItemCell(rkSheet, 21);
    kScroll.Tile(Rgb{20, 70, 50});
    kScroll.Box(7, 9, 26, 24, Rgb{230, 210, 160});
    kScroll.Box(5, 7, 9, 26, Rgb{200, 175, 120});
    kScroll.Box(24, 7, 28, 26, Rgb{200, 175, 120});
    kScroll.Disc(17.0f, 20.0f, 3.5f, Rgb{190, 30, 40});
    // 22, pony whistle: a brass whistle on its cord on violet.
    Cell kWhistle = ItemCell(rkSheet, 22);
    kWhistle.Tile(Rgb{80, 50, 120});
    kWhistle.Line(8, 22, 22, 12, 3.0f, Rgb{220, 180, 70});
    kWhistle.Disc(23.0f, 11.0f, 4.0f, Rgb{240, 205, 90});
    kWhistle.Disc(23.0f, 11.0f, 1.5f, Rgb{60, 40, 20});
    kWhistle.Line(8, 22, 6, 29, 0.8f, Rgb{230, 230, 230});
    // 23, house chair: a red-brown seat with its back and legs on sand.
    Cell kChair = ItemCell(rkSheet, 23);
    kChair.Tile(Rgb{200, 180, 130});
    kChair.Box(9, 5, 13, 27, Rgb{150, 50, 30});
    kChair.Box(9, 16, 24, 20, Rgb{190, 60, 36});
    kChair.Box(21, 20, 24, 27, Rgb{150, 50, 30});
    // 24, picture frame: a gold frame around a blue picture on grey.
    Cell kFrame = ItemCell(rkSheet, 24);
    kFrame.Tile(Rgb{90, 90, 100});
    kFrame.Box(6, 6, 26, 26, Rgb{224, 192, 32});
    kFrame.Box(9, 9, 23, 23, Rgb{50, 90, 170});
    kFrame.Disc(19.0f, 13.0f, 2.5f, Rgb{250, 240, 200});
    // 25, dice table: a green felt top on dark legs with a white die on wood.
    Cell kDiceTable = ItemCell(rkSheet, 25);
    kDiceTable.Tile(Rgb{120, 80, 40});
    kDiceTable.Box(4, 10, 28, 20, Rgb{32, 160, 80});
    kDiceTable.Box(6, 20, 9, 28, Rgb{50, 30, 20});
    kDiceTable.Box(23, 20, 26, 28, Rgb{50, 30, 20});
    kDiceTable.Box(13, 4, 19, 10, Rgb{245, 245, 245});
    kDiceTable.Disc(16.0f, 7.0f, 1.0f, Rgb{20, 20, 20});
    // 26, proposal ring: a gold ring with a bright stone on rose.
    Cell kRing = ItemCell(rkSheet, 26);
    kRing.Tile(Rgb{170, 80, 110});
    kRing.Disc(16.0f, 19.0f, 8.0f, Rgb{230, 190, 60});
    kRing.Disc(16.0f, 19.0f, 5.5f, Rgb{170, 80, 110});
    kRing.Disc(16.0f, 9.0f, 3.5f, Rgb{200, 240, 255});
    // 27, guild tendency scroll: a white scroll with a crossed sword and olive branch on crimson.
    Cell kTendency = ItemCell(rkSheet, 27);
    kTendency.Tile(Rgb{140, 20, 40});
    kTendency.Box(7, 8, 25, 24, Rgb{240, 232, 210});
    kTendency.Line(9, 22, 23, 10, 1.2f, Rgb{150, 154, 170});
    kTendency.Line(9, 10, 23, 22, 1.2f, Rgb{70, 150, 60});
    // 28, production skill reset scroll: a pale scroll with a hammer and a turning arrow on teal.
    Cell kReset = ItemCell(rkSheet, 28);
    kReset.Tile(Rgb{20, 120, 130});
    kReset.Box(7, 8, 25, 24, Rgb{236, 228, 200});
    kReset.Line(10, 21, 18, 13, 1.4f, Rgb{110, 80, 50});
    kReset.Box(16, 10, 22, 14, Rgb{90, 90, 100});
    kReset.Disc(21.0f, 20.0f, 2.5f, Rgb{200, 60, 40});
    // 29, house repair kit: a green case with a hammer over a small roof on wood.
    Cell kHouseKit = ItemCell(rkSheet, 29);
    kHouseKit.Tile(Rgb{110, 70, 40});
    kHouseKit.Box(5, 13, 28, 27, Rgb{40, 140, 70});
    kHouseKit.Line(8, 13, 16, 6, 1.5f, Rgb{230, 220, 200});
    kHouseKit.Line(16, 6, 24, 13, 1.5f, Rgb{230, 220, 200});
    kHouseKit.Line(11, 24, 21, 16, 1.2f, Rgb{90, 60, 30});
    kHouseKit.Box(18, 14, 24, 18, Rgb{150, 150, 160});
    // 30, the mushroom house a character sits in: tan walls under a red top on grass green.
    Cell kSitHouse = ItemCell(rkSheet, 30);
    kSitHouse.Tile(Rgb{50, 110, 50});
    kSitHouse.Box(8, 14, 25, 27, Rgb{216, 200, 160});
    kSitHouse.Box(5, 8, 28, 14, Rgb{192, 64, 64});
    kSitHouse.Box(14, 19, 19, 27, Rgb{110, 80, 50});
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

// The emotes after the actions, one cell each in the order of kSampleEmoteNames.
void PaintEmotes(std::vector<uint32_t>& rkSheet)
{
    const Rgb kLight{236, 236, 228};
    uint32_t uiCell = kSampleActionIconCount;
    // Attack: a sword pointing up-right on red.
    Cell kAttack(rkSheet, uiCell++);
    kAttack.Tile(Rgb{130, 30, 30});
    kAttack.Line(9, 23, 24, 8, 1.6f, kLight);
    kAttack.Line(7, 19, 13, 25, 1.4f, Rgb{230, 190, 80});
    // Assist: a shield on steel blue.
    Cell kAssist(rkSheet, uiCell++);
    kAssist.Tile(Rgb{50, 80, 120});
    kAssist.Box(10, 8, 22, 18, Rgb{200, 200, 210});
    kAssist.Disc(16.0f, 18.0f, 6.0f, Rgb{200, 200, 210});
    kAssist.Line(16, 9, 16, 23, 1.0f, Rgb{160, 40, 40});
    // Follow: two chevrons one behind the other on green.
    Cell kFollow(rkSheet, uiCell++);
    kFollow.Tile(Rgb{40, 110, 60});
    for (float fX : {8.0f, 16.0f})
    {
        kFollow.Line(fX, 9, fX + 7.0f, 16, 1.4f, kLight);
        kFollow.Line(fX + 7.0f, 16, fX, 23, 1.4f, kLight);
    }
    // Trade: two arrows passing each other on gold.
    Cell kTrade(rkSheet, uiCell++);
    kTrade.Tile(Rgb{140, 110, 30});
    kTrade.Line(7, 12, 24, 12, 1.2f, kLight);
    kTrade.Line(24, 12, 20, 8, 1.2f, kLight);
    kTrade.Line(8, 20, 25, 20, 1.2f, kLight);
    kTrade.Line(8, 20, 12, 24, 1.2f, kLight);
    // Whisper: a speech bubble on teal.
    Cell kWhisper(rkSheet, uiCell++);
    kWhisper.Tile(Rgb{30, 110, 120});
    kWhisper.Disc(16.0f, 14.0f, 8.0f, kLight);
    kWhisper.Line(11, 19, 8, 26, 1.5f, kLight);
    kWhisper.Line(12, 14, 20, 14, 0.7f, Rgb{30, 110, 120});
    // Add friend: a heart on pink.
    Cell kFriend(rkSheet, uiCell++);
    kFriend.Tile(Rgb{150, 60, 110});
    kFriend.Disc(12.5f, 13.0f, 4.5f, Rgb{240, 60, 80});
    kFriend.Disc(19.5f, 13.0f, 4.5f, Rgb{240, 60, 80});
    kFriend.Line(9, 15, 16, 24, 2.2f, Rgb{240, 60, 80});
    kFriend.Line(23, 15, 16, 24, 2.2f, Rgb{240, 60, 80});
    // Loot: a sack on brown.
    Cell kLoot(rkSheet, uiCell++);
    kLoot.Tile(Rgb{120, 70, 30});
    kLoot.Disc(16.0f, 19.0f, 7.5f, Rgb{210, 180, 120});
    kLoot.Box(13, 8, 19, 12, Rgb{210, 180, 120});
    kLoot.Line(12, 12, 20, 12, 0.8f, Rgb{90, 60, 30});
    // Auto-run: a running figure's legs and a motion line on violet.
    Cell kRun(rkSheet, uiCell++);
    kRun.Tile(Rgb{90, 50, 140});
    kRun.Disc(18.0f, 8.0f, 3.0f, kLight);
    kRun.Line(17, 11, 14, 18, 1.4f, kLight);
    kRun.Line(14, 18, 20, 25, 1.4f, kLight);
    kRun.Line(14, 18, 9, 24, 1.4f, kLight);
    kRun.Line(16, 13, 22, 16, 1.2f, kLight);
    // The HP and SP soul stones: a red and a blue gem.
    for (Rgb kGem : {Rgb{220, 40, 50}, Rgb{50, 110, 230}})
    {
        Cell kStone(rkSheet, uiCell++);
        kStone.Tile(Rgb{40, 40, 50});
        for (int32_t y = 0; y < 9; ++y)
            kStone.Line(float(16 - (8 - y)), float(8 + y), float(16 + (8 - y)), float(8 + y), 0.6f, kGem);
        for (int32_t y = 0; y < 8; ++y)
            kStone.Line(float(16 - (8 - y)), float(16 + y), float(16 + (8 - y)), float(16 + y), 0.6f, kGem);
        kStone.Line(12, 12, 15, 10, 0.8f, kLight);
    }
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
    PaintEmotes(rkSheet);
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
// The rewards that are not items, on a sheet of the item sheet's size: experience (a gold star on
// green), money (a stack of gold coins on brown) and a labelled value (a silver medal on violet).
void PaintRewards(std::vector<uint32_t>& rkSheet)
{
    Cell kExperience = ItemCell(rkSheet, uint32_t(RewardSlotBut::kExperienceCell));
    kExperience.Tile(Rgb{40, 120, 70});
    // Five points round the middle, each a thick line from the centre.
    for (int i = 0; i < 5; ++i)
    {
        const float fAngle = -1.5707963f + static_cast<float>(i) * 1.2566371f;
        kExperience.Line(16.0f, 16.5f, 16.0f + 11.0f * std::cos(fAngle), 16.5f + 11.0f * std::sin(fAngle), 2.6f,
                         Rgb{250, 214, 60});
    }
    kExperience.Disc(16.0f, 16.5f, 5.5f, Rgb{255, 236, 120});
    Cell kMoney = ItemCell(rkSheet, uint32_t(RewardSlotBut::kMoneyCell));
    kMoney.Tile(Rgb{110, 76, 40});
    for (int i = 0; i < 4; ++i)
    {
        const float fY = 24.0f - static_cast<float>(i) * 4.0f;
        kMoney.Disc(15.0f, fY, 8.0f, Rgb{150, 110, 20});
        kMoney.Disc(15.0f, fY - 1.0f, 7.5f, Rgb{236, 190, 60});
    }
    kMoney.Disc(15.0f, 11.0f, 3.0f, Rgb{255, 230, 140});
    Cell kValue = ItemCell(rkSheet, uint32_t(RewardSlotBut::kLabeledValueCell));
    kValue.Tile(Rgb{80, 50, 120});
    kValue.Line(11.0f, 3.0f, 15.0f, 14.0f, 2.0f, Rgb{200, 40, 50});
    kValue.Line(21.0f, 3.0f, 17.0f, 14.0f, 2.0f, Rgb{40, 80, 200});
    kValue.Disc(16.0f, 20.0f, 8.0f, Rgb{120, 124, 136});
    kValue.Disc(16.0f, 20.0f, 6.5f, Rgb{214, 218, 228});
    kValue.Disc(15.0f, 19.0f, 2.5f, Rgb{250, 250, 255});
}
} // namespace sampleicons

uint32_t SampleIconSheetSide(const std::string& kSheet)
{
    return kSheet == kSampleItemIconSheet || kSheet == RewardSlotBut::kRewardSheet ? sampleicons::kItemSheetSide
                                                                                   : sampleicons::kSheetSide;
}

// The skill power window's four stat icons (interface texture 6), cells 0-3 of the first row, as
// its stats name them: a red blade (power), a yellow hourglass (cool-down), a green arrow (reach)
// and a blue drop (cost).
std::vector<uint32_t> PaintSampleSkillPowerIcons()
{
    using namespace sampleicons;
    std::vector<uint32_t> kPixels(static_cast<size_t>(kSheetSide) * kSheetSide, 0u);
    Cell kBlade(kPixels, 0);
    kBlade.Tile(Rgb{90, 30, 30});
    kBlade.Line(8, 24, 24, 8, 2.2f, Rgb{235, 90, 70});
    kBlade.Line(9, 17, 15, 23, 1.4f, Rgb{250, 210, 120});
    Cell kGlass(kPixels, 1);
    kGlass.Tile(Rgb{85, 70, 20});
    kGlass.Line(9, 7, 23, 7, 1.2f, Rgb{250, 220, 90});
    kGlass.Line(9, 25, 23, 25, 1.2f, Rgb{250, 220, 90});
    kGlass.Line(10, 8, 22, 24, 1.4f, Rgb{250, 220, 90});
    kGlass.Line(22, 8, 10, 24, 1.4f, Rgb{250, 220, 90});
    Cell kReach(kPixels, 2);
    kReach.Tile(Rgb{25, 75, 35});
    kReach.Line(6, 16, 25, 16, 1.5f, Rgb{110, 220, 120});
    kReach.Line(25, 16, 19, 10, 1.5f, Rgb{110, 220, 120});
    kReach.Line(25, 16, 19, 22, 1.5f, Rgb{110, 220, 120});
    Cell kDrop(kPixels, 3);
    kDrop.Tile(Rgb{25, 40, 95});
    kDrop.Disc(16.0f, 19.0f, 7.0f, Rgb{90, 160, 250});
    kDrop.Line(16, 6, 16, 14, 3.0f, Rgb{90, 160, 250});
    return kPixels;
}

// The full map's quest-area picture (interface texture 22, drawn stretched over an area): a
// see-through red disc with a stronger rim, clear outside.
std::vector<uint32_t> PaintSampleAreaPicture()
{
    constexpr uint32_t kSide = 64;
    std::vector<uint32_t> kPixels(static_cast<size_t>(kSide) * kSide, 0u);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            const float fDx = static_cast<float>(x) + 0.5f - kSide / 2.0f;
            const float fDy = static_cast<float>(y) + 0.5f - kSide / 2.0f;
            const float fDistance = std::sqrt(fDx * fDx + fDy * fDy);
            if (fDistance < kSide / 2.0f - 3.0f)
                kPixels[y * kSide + x] = 0x60E04030u;
            else if (fDistance < kSide / 2.0f - 0.5f)
                kPixels[y * kSide + x] = 0xC0F05040u;
        }
    return kPixels;
}

std::vector<uint32_t> PaintSampleIconSheet(const std::string& kSheet)
{
    using namespace sampleicons;
    if (kSheet == kSampleItemIconSheet || kSheet == RewardSlotBut::kRewardSheet)
    {
        std::vector<uint32_t> kItems(static_cast<size_t>(kItemSheetSide) * kItemSheetSide, 0u);
        if (kSheet == kSampleItemIconSheet)
            PaintItems(kItems);
        else
            PaintRewards(kItems);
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
                                kSampleStateIconSheet, AbStateIconBut::kStackSheet, RewardSlotBut::kRewardSheet})
    {
        const uint32_t uiSide = SampleIconSheetSide(pcSheet);
        const std::vector<uint8_t> kBytes = BuildDds32(uiSide, uiSide, PaintSampleIconSheet(pcSheet));
        const std::string kPath = kFolder + "/" + pcSheet + ".dds";
        if (kBytes.empty() || !os::WriteWholeFile(kPath.c_str(), kBytes.data(), kBytes.size()))
            return false;
    }
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    return os::CreateDirectories(kGame.c_str()) &&
           WriteTga32((kGame + "/SkillPwrIcon.tga").c_str(), kSheetSide, kSheetSide, PaintSampleSkillPowerIcons()) &&
           WriteTga32((kGame + "/MainInterface_6.tga").c_str(), 64, 64, PaintSampleAreaPicture());
}
