/*
 * Paints the map pictograms by name as small ARGB pictures and puts them as picture nodes into a
 * UI scene. PaintMapPictogram looks a name up among the three glyph marks first, then in the shape
 * table. Shapes are sampled pixel by pixel through Classify and glyphs are copied from text rows,
 * but both get their colour from Shaded and end with Outline. AddMapPictogramNodes runs this for a
 * list of names and replaces the nodes that already carry them.
 */
#include "client/windows/sample/SampleMapIcons.h"

#include "client/windows/sample/UiSceneWriter.h"

#include <cmath>
#include <cstring>

namespace samplemapicons
{
// Each value needs its case in Classify; one without a case falls through to 0 everywhere and
// gives an empty picture.
enum class Shape : uint8_t
{
    Disc,
    Ring,
    Square,
    Diamond,
    HollowDiamond,
    Mountain,
    Pin,
    Plus,
    Shield,
    Hammer,
    House,
    Flag,
    Arrow,
};

// A pictogram: its side, shape, fill colour (0xRRGGBB) and, when not 0, the colour of a small
// middle part (a coin's face, a help sign's dot) that tells two pictures of one shape apart.
struct Pictogram
{
    const char* pcName;
    uint32_t uiSide;
    Shape eShape;
    uint32_t uiFill;
    uint32_t uiInner;
};

// Names are matched exactly and the first hit wins. The inner colour shows only for shapes where
// Classify returns 2, and Flag ignores it because its pole has a fixed colour.
const Pictogram kPictograms[] = {
    {"NPCLink", 12, Shape::Ring, 0x3CDCF0, 0},
    {"NPCLinkTown", 12, Shape::Ring, 0x78F078, 0},
    {"NPCSoulStone", 12, Shape::Diamond, 0xAA5AF0, 0},
    {"NPCGuild", 12, Shape::Shield, 0x3C5AE6, 0},
    {"NPCStore", 12, Shape::Disc, 0xFAD228, 0xA07814},
    {"NPCKingdom", 12, Shape::Plus, 0xDC283C, 0},
    {"NPCMine", 12, Shape::Mountain, 0x96785A, 0},
    {"NPCFurniture", 12, Shape::Square, 0xD2AA6E, 0},
    {"NPCSmith", 12, Shape::Hammer, 0xBEC8D7, 0},
    {"NPCSkill", 12, Shape::Square, 0x5AA0FF, 0xC8E6FF},
    {"NPCHelp", 12, Shape::Disc, 0xF5F5F5, 0x2850C8},
    {"NPCTempler", 12, Shape::Plus, 0xFFF0B4, 0},
    {"NPCItem", 12, Shape::Diamond, 0xFF8C1E, 0},
    {"NPCNormal", 12, Shape::Disc, 0xEBEBE1, 0},
    {"NPCWtitle", 12, Shape::Square, 0xF078C8, 0xFFFFFF},
    {"MiniHouse", 12, Shape::House, 0xD2AA6E, 0xC83228},
    {"GuilWarFlag_Yellow", 12, Shape::Flag, 0xFFDC1E, 0},
    {"GuilWarFlag_Red", 12, Shape::Flag, 0xF03228, 0},
    {"GuilWarFlag_Blue", 12, Shape::Flag, 0x3264F0, 0},
    {"WarpGray", 12, Shape::HollowDiamond, 0xA0A0A0, 0},
    {"WarpRed", 12, Shape::HollowDiamond, 0xF03228, 0},
    {"WarpBlue", 12, Shape::HollowDiamond, 0x3264F0, 0},
    {"ForceRed", 10, Shape::Pin, 0xF03228, 0},
    {"ForceBlue", 10, Shape::Pin, 0x3264F0, 0},
    {"Party", 10, Shape::Disc, 0x5AC8FF, 0xFFFFFF},
    // The player's arrows (north up): one white and one red, so that the blink shows.
    {"Me01", 14, Shape::Arrow, 0xFFFFFF, 0},
    {"Me02", 14, Shape::Arrow, 0xFF4632, 0},
};

constexpr uint32_t kOutline = 0xFF1E140A;

// Where a point (u, v in -1..1, v down) lies: 0 outside, 1 in the fill, 2 in the middle part.
int Classify(Shape eShape, float u, float v)
{
    // The limits below stay under 0.9, the outermost pixel centre of the smallest side used (10),
    // so the border pixels remain free for the outline.
    const float au = std::fabs(u);
    const float av = std::fabs(v);
    const float r2 = u * u + v * v;
    switch (eShape)
    {
        case Shape::Disc:
            return r2 <= 0.78f * 0.78f ? (r2 <= 0.3f * 0.3f ? 2 : 1) : 0;
        case Shape::Ring:
            return r2 <= 0.8f * 0.8f && r2 >= 0.4f * 0.4f ? 1 : 0;
        case Shape::Square:
            return au <= 0.68f && av <= 0.68f ? (au <= 0.25f && av <= 0.25f ? 2 : 1) : 0;
        case Shape::Diamond:
            return au + av <= 0.85f ? 1 : 0;
        case Shape::HollowDiamond:
            return au + av <= 0.85f && au + av >= 0.4f ? 1 : 0;
        case Shape::Mountain:
            // The half width grows from 0 at the peak (v = -0.75) to 0.85 at the foot (v = 0.7);
            // 1.45 is the height between them.
            return v >= -0.75f && v <= 0.7f && au <= (v + 0.75f) / 1.45f * 0.85f ? 1 : 0;
        case Shape::Pin:
            return v >= -0.62f && v <= 0.75f && au <= (0.75f - v) / 1.37f * 0.8f ? 1 : 0;
        case Shape::Plus:
            return (au <= 0.3f && av <= 0.82f) || (av <= 0.3f && au <= 0.82f) ? 1 : 0;
        case Shape::Shield:
            // Full width down to v = 0.1, then a taper: at v = 0.45 the half width is 0.36, at 0.8
            // it is 0. Below that the limit turns negative, so no separate bottom test is needed.
            return au <= 0.72f && v >= -0.75f && (v <= 0.1f || au <= 0.72f * (0.8f - v) / 0.7f) ? 1 : 0;
        case Shape::Hammer:
            return (std::fabs(v + 0.45f) <= 0.28f && au <= 0.78f) || (au <= 0.18f && v >= -0.45f && v <= 0.82f) ? 1 : 0;
        case Shape::House:
            if (v >= -0.82f && v <= -0.1f && au <= (v + 0.82f) / 0.72f * 0.85f)
                return 2;  // the roof
            return au <= 0.6f && v >= -0.1f && v <= 0.78f ? 1 : 0;
        case Shape::Flag:
            // Tested before the cloth because the two overlap between u = -0.45 and -0.41, where
            // the pole must win.
            if (std::fabs(u + 0.55f) <= 0.14f && av <= 0.82f)
                return 2;  // the pole
            return u >= -0.45f && u <= 0.75f && v >= -0.82f && v <= 0.0f ? 1 : 0;
        case Shape::Arrow:
            // The head widens from its tip at v = -0.88 to 0.82 at v = 0.05, where the narrower
            // shaft takes over.
            if (v >= -0.88f && v <= 0.05f && au <= (v + 0.88f) / 0.93f * 0.82f)
                return 1;
            return au <= 0.3f && v >= 0.05f && v <= 0.82f ? 1 : 0;
    }
    return 0;
}

// A little lighter toward the top, so that the picture does not read as one flat patch.
uint32_t Shaded(uint32_t uiRgb, uint32_t y, uint32_t uiHeight)
{
    // The lift runs from +18 in the top row to -18 in the bottom one; with height 12, row 5 gets
    // 18 - 180 / 11 = 2. The quotient is cast before the subtraction, which would otherwise wrap
    // as unsigned. A height of 1 divides by 1 instead of 0.
    const int iLift = 18 - static_cast<int>(36 * y / (uiHeight > 1 ? uiHeight - 1 : 1));
    uint32_t uiOut = 0xFF000000u;
    for (int iShift = 0; iShift < 24; iShift += 8)
    {
        int c = static_cast<int>((uiRgb >> iShift) & 0xFF) + iLift;
        // Without the clamp a channel would spill into its neighbours: 0xFF + 18 is 273 and has to
        // stop at 255.
        c = c < 0 ? 0 : (c > 255 ? 255 : c);
        uiOut |= static_cast<uint32_t>(c) << iShift;
    }
    return uiOut;
}

// Draws a dark line round every covered pixel: the uncovered pixels next to a covered one.
void Outline(uint32_t uiW, uint32_t uiH, std::vector<uint32_t>& rkArgb)
{
    // Neighbours are read from this copy. Reading the picture being changed would count fresh
    // outline pixels as covered and let the line spread across the rest.
    const std::vector<uint32_t> kCovered = rkArgb;
    for (uint32_t y = 0; y < uiH; ++y)
        for (uint32_t x = 0; x < uiW; ++x)
        {
            // Alpha alone decides what is covered, so callers must start from pixels of 0 and
            // paint with a non-zero alpha, as Shaded does.
            if ((kCovered[y * uiW + x] >> 24) != 0)
                continue;
            bool bNext = false;
            for (int dy = -1; dy <= 1 && !bNext; ++dy)
                for (int dx = -1; dx <= 1 && !bNext; ++dx)
                {
                    const int nx = static_cast<int>(x) + dx;
                    const int ny = static_cast<int>(y) + dy;
                    // The bounds are checked before the index is formed, so border pixels never
                    // read outside the picture or wrap into the next row.
                    bNext = nx >= 0 && ny >= 0 && nx < static_cast<int>(uiW) && ny < static_cast<int>(uiH) &&
                            (kCovered[static_cast<uint32_t>(ny) * uiW + static_cast<uint32_t>(nx)] >> 24) != 0;
                }
            if (bNext)
                rkArgb[y * uiW + x] = kOutline;
        }
}

// The quest marks: 8 x 9 glyphs in a 10 x 11 picture (a pixel of outline round them).
constexpr uint32_t kMarkW = 10;
constexpr uint32_t kMarkH = 11;
const char* const kExclamation[9] = {"..XXXX..", "..XXXX..", "..XXXX..", "...XX...", "...XX...",
                                     "...XX...", "........", "...XX...", "...XX..."};
const char* const kQuestion[9] = {"..XXXX..", ".XX..XX.", ".....XX.", "....XX..", "...XX...",
                                  "...XX...", "........", "...XX...", "...XX..."};

void PaintGlyph(const char* const* ppcRows, uint32_t uiRgb, std::vector<uint32_t>& rkArgb)
{
    // The glyph is shifted by one pixel right and down to leave the outline its border: column 2
    // of row 0 lands at index 1 * 10 + 2 + 1 = 13.
    rkArgb.assign(kMarkW * kMarkH, 0);
    for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            if (ppcRows[y][x] == 'X')
                rkArgb[(y + 1) * kMarkW + x + 1] = Shaded(uiRgb, y, 9);
    Outline(kMarkW, kMarkH, rkArgb);
}
}  // namespace samplemapicons

using namespace samplemapicons;

// Every name listed here must be known to PaintMapPictogram, since one unknown name makes
// AddMapPictogramNodes fail for the list.
const char* const kFullMapPictogramNames[] = {
    "NPCLink",   "NPCSoulStone", "NPCGuild",   "NPCQuest",    "NPCStore",         "NPCKingdom",      "NPCMine",
    "NPCFurniture", "NPCSmith",  "NPCSkill",   "NPCHelp",     "NPCTempler",       "NPCItem",         "NPCNormal",
    "NPCWtitle", "NPCQuestING",  "NPCQuestEND", "NPCLinkTown", "MiniHouse",       "GuilWarFlag_Yellow",
    "GuilWarFlag_Red", "GuilWarFlag_Blue", "WarpGray", "WarpRed", "WarpBlue",     "ForceRed",        "ForceBlue",
    "Party",     "Me01",         "Me02"};
const uint32_t kFullMapPictogramCount = sizeof(kFullMapPictogramNames) / sizeof(kFullMapPictogramNames[0]);
const char* const kMiniMapPictogramNames[] = {"ForceRed", "ForceBlue"};
const uint32_t kMiniMapPictogramCount = sizeof(kMiniMapPictogramNames) / sizeof(kMiniMapPictogramNames[0]);

// Sets the size and replaces the pixels, rows top first, when the name is known. A null or unknown
// name returns false and leaves the three outputs untouched.
bool PaintMapPictogram(const char* pcName, uint32_t& ruiWidth, uint32_t& ruiHeight, std::vector<uint32_t>& rkArgb)
{
    if (pcName == nullptr)
        return false;
    // The three marks are glyphs; the second ("NPCQuest") is also the quest giver's role picture.
    const struct
    {
        const char* pcName;
        const char* const* ppcGlyph;
        uint32_t uiRgb;
    } kMarks[] = {{"NPCQuestING", kQuestion, kMapMarkQuestUnderWay},
                  {"NPCQuestEND", kQuestion, kMapMarkQuestToHandIn},
                  {"NPCQuest", kExclamation, kMapMarkQuestToTake}};
    // The comparison covers the whole name, so "NPCQuest" does not catch "NPCQuestEND" although it
    // is its beginning.
    for (const auto& kMark : kMarks)
        if (std::strcmp(pcName, kMark.pcName) == 0)
        {
            ruiWidth = kMarkW;
            ruiHeight = kMarkH;
            PaintGlyph(kMark.ppcGlyph, kMark.uiRgb, rkArgb);
            return true;
        }
    for (const Pictogram& kPicture : kPictograms)
    {
        if (std::strcmp(pcName, kPicture.pcName) != 0)
            continue;
        const uint32_t uiSide = kPicture.uiSide;
        ruiWidth = ruiHeight = uiSide;
        rkArgb.assign(uiSide * uiSide, 0);
        for (uint32_t y = 0; y < uiSide; ++y)
            for (uint32_t x = 0; x < uiSide; ++x)
            {
                // The half pixel samples at pixel centres and keeps shapes symmetric: with side
                // 12, x = 0 gives about -0.917 and x = 11 gives +0.917.
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(uiSide) * 2.0f - 1.0f;
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(uiSide) * 2.0f - 1.0f;
                const int iPart = Classify(kPicture.eShape, u, v);
                if (iPart == 0)
                    continue;
                // A middle part without its own colour takes the fill, so a Disc with inner 0,
                // such as "NPCNormal", comes out whole.
                const uint32_t uiRgb = iPart == 2 && kPicture.uiInner != 0 ? kPicture.uiInner : kPicture.uiFill;
                // Flag poles get one fixed brown, so flags differ only in their cloth.
                rkArgb[y * uiSide + x] = Shaded(iPart == 2 && kPicture.eShape == Shape::Flag ? 0x5A3C1E : uiRgb, y,
                                                uiSide);
            }
        Outline(uiSide, uiSide, rkArgb);
        return true;
    }
    return false;
}

// Stops at the first name that cannot be painted or added; nodes handled before it stay changed in
// the writer.
bool AddMapPictogramNodes(UiSceneWriter& kWriter, const char* const* ppcNames, uint32_t uiCount)
{
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        uint32_t uiW = 0;
        uint32_t uiH = 0;
        std::vector<uint32_t> kArgb;
        if (!PaintMapPictogram(ppcNames[i], uiW, uiH, kArgb))
            return false;
        // Repeats until nothing of that name is left, so duplicates go too and the new picture is
        // the only one. Painting comes first, so an unknown name removes nothing.
        while (kWriter.Remove(ppcNames[i]))
        {
        }
        if (!kWriter.AddPicture(ppcNames[i], 0.0f, 0.0f, uiW, uiH, kArgb))
            return false;
    }
    return true;
}
