/*
 * Paints a landscape with a title into an RGBA buffer, using only arithmetic and fixed seeds, so
 * equal sizes give equal pictures. Sky, mountains, hill and meadow are chosen pixel by pixel from
 * ridge lines computed once per column. Stars, tower, firs and title are then painted over that
 * backdrop, so the order of these steps decides what covers what. Positions are fractions of the
 * view height and the width, which lets the scene scale.
 */
#include "client/app/sample/SampleLoadingPicture.h"

#include "client/app/sample/SamplePixelText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SampleLoadingPicture
{
namespace
{
using SamplePixelText::kAdvance;
using SamplePixelText::kGlyphH;

// A fixed hash of a pixel: the grass's and the rock's speckle, the same every time.
uint32_t Hash(uint32_t x, uint32_t y)
{
    // The arithmetic is unsigned, so overflow wraps by definition and the result is repeatable.
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

Rgb MixRgb(const Rgb& a, const Rgb& b, float t)
{
    // Callers pass fractions below 0 or above 1 and rely on this clamp to hold the end colour.
    // Adding 0.5 below rounds to the nearest value instead of cutting.
    t = std::clamp(t, 0.0f, 1.0f);
    return {static_cast<uint8_t>(Mix(a.r, b.r, t) + 0.5f), static_cast<uint8_t>(Mix(a.g, b.g, t) + 0.5f),
            static_cast<uint8_t>(Mix(a.b, b.b, t) + 0.5f)};
}

// The colour moved by a speckle of +- iAmount.
Rgb Speckle(const Rgb& c, uint32_t uiHash, int32_t iAmount)
{
    // With an amount of 6 the remainder of 13 runs from 0 to 12, giving shifts of -6 to 6. One
    // shift serves all three channels, so the speckle changes brightness more than hue.
    const int32_t d = static_cast<int32_t>(uiHash % static_cast<uint32_t>(2 * iAmount + 1)) - iAmount;
    auto add = [d](uint8_t v) { return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(v) + d, 0, 255)); };
    return {add(c.r), add(c.g), add(c.b)};
}

// A view of a buffer it does not own; the buffer must hold iW x iH x 4 bytes.
struct Canvas
{
    std::vector<uint8_t>& kRgba;
    int32_t iW;
    int32_t iH;

    void Set(int32_t x, int32_t y, const Rgb& c) const
    {
        // Shapes may hang over an edge: the pixels outside are dropped here, so the painters need
        // not clip.
        if (x < 0 || y < 0 || x >= iW || y >= iH)
            return;
        uint8_t* p = kRgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(iW) + static_cast<size_t>(x)) * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }
    void Fill(int32_t x0, int32_t y0, int32_t w, int32_t h, const Rgb& c) const
    {
        for (int32_t y = y0; y < y0 + h; ++y)
            for (int32_t x = x0; x < x0 + w; ++x)
                Set(x, y, c);
    }
};

constexpr Rgb kSkyTop = {18, 26, 66};
constexpr Rgb kSkyMiddle = {58, 80, 152};
constexpr Rgb kSkyGlow = {236, 150, 96};
constexpr Rgb kSun = {255, 222, 150};
constexpr Rgb kMountainTop = {104, 96, 146};
constexpr Rgb kMountainFoot = {66, 66, 112};
constexpr Rgb kHill = {46, 94, 60};
constexpr Rgb kMeadowFar = {74, 126, 58};
constexpr Rgb kMeadowNear = {96, 152, 62};
constexpr Rgb kPath = {156, 124, 82};
constexpr Rgb kStone = {132, 124, 114};
constexpr Rgb kStoneShade = {92, 86, 82};
constexpr Rgb kRoof = {122, 44, 38};
constexpr Rgb kWindow = {255, 214, 120};
constexpr Rgb kFir = {30, 74, 44};
constexpr Rgb kFirLit = {46, 100, 58};
constexpr Rgb kTrunk = {84, 58, 36};
constexpr Rgb kStar = {222, 228, 255};

// The ridges, as fractions of the view's height at a fraction of its width.
float MountainRidge(float fX)
{
    // Smaller values lie higher in the picture. The waves add up to at most 0.087, so this ridge
    // stays between 0.383 and 0.557.
    return 0.47f - 0.045f * std::sin(fX * 7.3f + 0.6f) - 0.03f * std::sin(fX * 17.0f + 2.0f) -
           0.012f * std::sin(fX * 41.0f);
}
float HillRidge(float fX)
{
    // Stays between 0.532 and 0.598, so it can rise above a low stretch of the mountain ridge; the
    // nearer layer then has to win.
    return 0.565f - 0.025f * std::sin(fX * 5.1f + 1.2f) - 0.008f * std::sin(fX * 23.0f);
}
float MeadowRidge(float fX)
{
    return 0.665f - 0.025f * std::sin(fX * 3.7f + 2.4f) - 0.006f * std::sin(fX * 19.0f + 1.0f);
}

// The path's middle and half width (fractions of the width) at a fraction of the view's height:
// from the middle hill's tower down to the meadow's front, wider as it comes nearer.
void PathAt(float fY, float& rfMiddle, float& rfHalf)
{
    // s runs from 0 at height 0.58 to 1 at the view's bottom, while the half width grows from
    // 0.004 to 0.054. Above 0.58 s is negative and the half width soon falls below zero, where no
    // pixel can match.
    const float s = (fY - 0.58f) / 0.42f;
    rfMiddle = 0.33f + 0.25f * s + 0.06f * std::sin(s * 9.0f);
    rfHalf = 0.004f + 0.05f * s;
}

// A fir tree whose foot is at (iX, iY), iHeight tall: three tiers of needles over a short trunk.
void PaintFir(const Canvas& kCanvas, int32_t iX, int32_t iY, int32_t iHeight)
{
    // The lower bounds keep a trunk at least one pixel wide and high on small trees.
    const int32_t iTrunkH = std::max(1, iHeight / 7);
    const int32_t iTrunkW = std::max(1, iHeight / 14);
    kCanvas.Fill(iX - iTrunkW / 2, iY - iTrunkH, std::max(1, iTrunkW), iTrunkH, kTrunk);
    const int32_t iCrownH = iHeight - iTrunkH;
    for (int32_t iTier = 0; iTier < 3; ++iTier)
    {
        // Each tier a triangle, the upper ones smaller and overlapping the ones below.
        const int32_t iTierBottom = iY - iTrunkH - iTier * iCrownH / 4;
        // A crown of 35 gives tiers 17, 15 and 12 high, whose bottoms sit 0, 8 and 17 pixels above
        // the trunk's top. Each tier therefore starts below the tip of the one under it, leaving
        // no gap.
        const int32_t iTierH = iCrownH / 2 - iTier * iCrownH / 12;
        const int32_t iHalfW = std::max(1, iTierH * 2 / 3);
        for (int32_t dy = 0; dy < iTierH; ++dy)
        {
            // The half width grows row by row and reaches its full value on the tier's last row.
            const int32_t iHalf = iHalfW * (dy + 1) / std::max(1, iTierH);
            const int32_t y = iTierBottom - iTierH + dy;
            for (int32_t dx = -iHalf; dx <= iHalf; ++dx)
                kCanvas.Set(iX + dx, y, dx < 0 ? kFirLit : kFir);
        }
    }
}

// The tower on the middle hill: a stone shaft with battlements, a lit window and a red roof.
void PaintTower(const Canvas& kCanvas, int32_t iViewH, const std::vector<int32_t>& kMeadowTop)
{
    const float fX = 0.30f;
    const int32_t iMiddle = static_cast<int32_t>(fX * static_cast<float>(kCanvas.iW));
    // The base lies 0.02 of the view below the ridge, so the shaft is sunk into the hill instead
    // of balancing on its edge.
    const int32_t iBase = static_cast<int32_t>((HillRidge(fX) + 0.02f) * static_cast<float>(iViewH));
    const int32_t iHalfW = std::max(2, kCanvas.iW * 15 / 1000);
    const int32_t iHeight = std::max(6, iViewH * 12 / 100);
    const int32_t iTop = iBase - iHeight;
    // The x test must come first, since it also guards the index into kMeadowTop. A row above the
    // picture is left to Set to drop.
    auto set = [&](int32_t x, int32_t y, const Rgb& c) {
        // The near meadow hides the tower's foot.
        if (x >= 0 && x < kCanvas.iW && y < kMeadowTop[static_cast<size_t>(x)])
            kCanvas.Set(x, y, c);
    };
    for (int32_t y = iTop; y < iBase; ++y)
        for (int32_t x = iMiddle - iHalfW; x <= iMiddle + iHalfW; ++x)
            set(x, y, x > iMiddle + iHalfW / 3 ? kStoneShade : Speckle(kStone, Hash(x, y), 6));
    // Battlements: every other block of a third of the half width.
    const int32_t iBlock = std::max(1, iHalfW / 3);
    // The battlements jut out one block on each side of the shaft. With a half width of 15 a block
    // is 5 pixels: raised blocks stand 10 high and the gaps between them 5.
    for (int32_t x = iMiddle - iHalfW - iBlock; x <= iMiddle + iHalfW + iBlock; ++x)
    {
        // Counting from the left end keeps the dividend from going negative, so the pattern stays
        // even when the tower is near the left edge.
        const bool bUp = ((x - (iMiddle - iHalfW - iBlock)) / iBlock) % 2 == 0;
        for (int32_t y = iTop - (bUp ? 2 * iBlock : iBlock); y < iTop; ++y)
            set(x, y, x > iMiddle + iHalfW / 3 ? kStoneShade : kStone);
    }
    // The roof: a cone rising from inside the battlements.
    const int32_t iRoofH = iHeight / 2;
    // Drawn after the battlements, so it covers the middle ones. Its last row ends just above the
    // gaps' top, and since the tower is at least 6 high, iRoofH is at least 3 and can be divided
    // by.
    for (int32_t dy = 0; dy < iRoofH; ++dy)
    {
        const int32_t iHalf = iHalfW * (dy + 1) / iRoofH;
        for (int32_t dx = -iHalf; dx <= iHalf; ++dx)
            set(iMiddle + dx, iTop - iBlock - iRoofH + dy, dx > iHalf / 3 ? MixRgb(kRoof, kStoneShade, 0.5f) : kRoof);
    }
    // A lit window under the battlements.
    const int32_t iWindowW = std::max(1, iHalfW / 2);
    for (int32_t y = iTop + iHeight / 5; y < iTop + iHeight / 5 + iWindowW * 2; ++y)
        for (int32_t x = iMiddle - iWindowW / 2; x < iMiddle - iWindowW / 2 + iWindowW; ++x)
            set(x, y, kWindow);
}
} // namespace

// Answers left, top, width and height, in that order, for the title centred in its band.
void TitleRect(uint32_t uiW, uint32_t uiViewH, int32_t (&aiRect)[4])
{
    const int32_t iLetters = static_cast<int32_t>(std::strlen(kTitle));
    // The last letter needs no gap after it, hence one column less.
    const int32_t iCellsW = iLetters * kAdvance - 1;
    const float fBand = (kTitleBottom - kTitleTop) * static_cast<float>(uiViewH);
    // The scale is a whole number, so every letter pixel becomes an equal square. The tighter of
    // the band's height and 80 percent of the width decides; the minimum of 1 can exceed both on a
    // tiny picture.
    const int32_t iCell =
        std::max(1, std::min(static_cast<int32_t>(fBand) / kGlyphH, static_cast<int32_t>(uiW) * 8 / 10 / iCellsW));
    aiRect[2] = iCellsW * iCell;
    aiRect[3] = kGlyphH * iCell;
    aiRect[0] = (static_cast<int32_t>(uiW) - aiRect[2]) / 2;
    aiRect[1] = static_cast<int32_t>(kTitleTop * static_cast<float>(uiViewH) + (fBand - static_cast<float>(aiRect[3])) / 2.0f);
}

// uiH is the number of rows painted, while uiViewH is the height that the fractions refer to. Rows
// beyond the view continue the meadow, with the colour blend held at its near end.
void Paint(std::vector<uint8_t>& kRgba, uint32_t uiW, uint32_t uiH, uint32_t uiViewH)
{
    // A zero view height leaves this plain opaque white as the result. The early return also
    // protects the divisions and the remainder by the width below.
    kRgba.assign(static_cast<size_t>(uiW) * uiH * 4, 255);
    if (uiW == 0 || uiH == 0 || uiViewH == 0)
        return;
    const Canvas kCanvas{kRgba, static_cast<int32_t>(uiW), static_cast<int32_t>(uiH)};
    const float fW = static_cast<float>(uiW);
    const float fViewH = static_cast<float>(uiViewH);

    // The ridges of every column, in pixels.
    std::vector<int32_t> kMountainRows(uiW);
    std::vector<int32_t> kHillRows(uiW);
    std::vector<int32_t> kMeadowRows(uiW);
    // Kept per column to spare three ridge calculations for each pixel; the tower needs the
    // meadow's rows again later.
    for (uint32_t x = 0; x < uiW; ++x)
    {
        const float fX = (static_cast<float>(x) + 0.5f) / fW;
        kMountainRows[x] = static_cast<int32_t>(MountainRidge(fX) * fViewH);
        kHillRows[x] = static_cast<int32_t>(HillRidge(fX) * fViewH);
        kMeadowRows[x] = static_cast<int32_t>(MeadowRidge(fX) * fViewH);
    }
    const float fSunX = 0.72f * fW;
    const float fSunY = 0.40f * fViewH;
    const float fSunR = 0.045f * fViewH;

    for (uint32_t y = 0; y < uiH; ++y)
    {
        const float fY = (static_cast<float>(y) + 0.5f) / fViewH;
        // The sky depends on the row alone. Below the horizon the clamp in MixRgb holds the glow
        // colour.
        Rgb kSky = fY < kSkyBlueUntil ? MixRgb(kSkyTop, kSkyMiddle, fY / kSkyBlueUntil)
                                      : MixRgb(kSkyMiddle, kSkyGlow, (fY - kSkyBlueUntil) / (kHorizon - kSkyBlueUntil));
        float fPathMiddle = 0.0f;
        float fPathHalf = 0.0f;
        PathAt(fY, fPathMiddle, fPathHalf);
        for (uint32_t x = 0; x < uiW; ++x)
        {
            const int32_t iY = static_cast<int32_t>(y);
            const uint32_t uiHash = Hash(x, y);
            Rgb c;
            // The layers are tested from near to far, so a nearer one hides those behind it
            // wherever ridges cross.
            if (iY >= kMeadowRows[x])
            {
                // The meadow, lighter as it comes nearer; the path over it.
                c = Speckle(MixRgb(kMeadowFar, kMeadowNear, (fY - 0.64f) / 0.36f), uiHash, 10);
                const float fX = (static_cast<float>(x) + 0.5f) / fW;
                if (std::fabs(fX - fPathMiddle) < fPathHalf)
                    c = Speckle(kPath, uiHash >> 8, 12);
            }
            else if (iY >= kHillRows[x])
            {
                // Over 0.08 of the view's height the hill fades into the colour at which the
                // meadow begins, which softens the border between them.
                c = Speckle(MixRgb(kHill, kMeadowFar, static_cast<float>(iY - kHillRows[x]) / (0.08f * fViewH)), uiHash, 6);
                const float fX = (static_cast<float>(x) + 0.5f) / fW;
                // The height test is needed because PathAt still gives a small positive half width
                // a little above 0.58, where the path would otherwise show.
                if (fY > 0.58f && std::fabs(fX - fPathMiddle) < fPathHalf)
                    c = Speckle(kPath, uiHash >> 8, 8);
            }
            else if (iY >= kMountainRows[x])
            {
                const float fDepth = static_cast<float>(iY - kMountainRows[x]) / (0.10f * fViewH);
                c = Speckle(MixRgb(kMountainTop, kMountainFoot, fDepth), uiHash, 4);
                // A pale rim on the ridge.
                if (iY - kMountainRows[x] < std::max(1, static_cast<int32_t>(uiViewH) / 300))
                    c = MixRgb(c, kSkyGlow, 0.5f);
            }
            else
            {
                c = kSky;
                const float dx = static_cast<float>(x) + 0.5f - fSunX;
                const float dy = static_cast<float>(y) + 0.5f - fSunY;
                const float fDistance = std::sqrt(dx * dx + dy * dy);
                if (fDistance < fSunR)
                    c = kSun;
                else if (fDistance < 3.0f * fSunR)
                    c = MixRgb(c, kSun, 0.6f * (1.0f - (fDistance - fSunR) / (2.0f * fSunR)));
            }
            kCanvas.Set(static_cast<int32_t>(x), iY, c);
        }
    }

    // The stars in the dark upper sky: a fixed scatter of small squares.
    const int32_t iStar = std::max(1, static_cast<int32_t>(uiW) / 512);
    uint32_t uiSeed = 12345u;
    for (int i = 0; i < 70; ++i)
    {
        // The seed advances once for x and once for y, wrapping as unsigned. The low 8 bits are
        // dropped because they repeat quickly in a generator of this kind.
        uiSeed = uiSeed * 1103515245u + 12345u;
        const int32_t x = static_cast<int32_t>((uiSeed >> 8) % uiW);
        uiSeed = uiSeed * 1103515245u + 12345u;
        // The result stays under 0.30 of the view, and the mountains reach no higher than 0.383,
        // so stars start in open sky.
        const int32_t y = static_cast<int32_t>(((uiSeed >> 8) % 1000u) * 0.30f * fViewH / 1000.0f);
        kCanvas.Fill(x, y, i % 5 == 0 ? 2 * iStar : iStar, i % 5 == 0 ? 2 * iStar : iStar, kStar);
    }

    // Has to follow the backdrop, which would paint over it; the meadow's rows clip its foot.
    PaintTower(kCanvas, static_cast<int32_t>(uiViewH), kMeadowRows);

    // Firs on the meadow, nearer ones taller: (x, foot, height) in fractions of the view.
    constexpr float kFirs[][3] = {{0.06f, 0.90f, 0.22f}, {0.14f, 0.83f, 0.15f}, {0.21f, 0.76f, 0.09f},
                                  {0.84f, 0.88f, 0.24f}, {0.92f, 0.80f, 0.16f}, {0.70f, 0.72f, 0.08f},
                                  {0.76f, 0.74f, 0.10f}};
    // Painted after the tower and in list order, so a later tree covers an earlier one where they
    // meet.
    for (const auto& kFir : kFirs)
        PaintFir(kCanvas, static_cast<int32_t>(kFir[0] * fW), static_cast<int32_t>(kFir[1] * fViewH),
                 std::max(4, static_cast<int32_t>(kFir[2] * fViewH)));

    // The title with its shadow down and to the right.
    int32_t aiTitle[4];
    TitleRect(uiW, uiViewH, aiTitle);
    // The rectangle's height is an exact multiple of the glyph height, so this division recovers
    // the scale without loss.
    const int32_t iCell = aiTitle[3] / kGlyphH;
    const int32_t iShadow = std::max(1, iCell / 3);
    // The shadow goes first so that the title covers it. At a scale of 9 it is offset by 3 pixels
    // each way.
    SamplePixelText::PaintText(kRgba, uiW, uiH, aiTitle[0] + iShadow, aiTitle[1] + iShadow, iCell, kTitle,
                               kTitleShadow.r, kTitleShadow.g, kTitleShadow.b);
    SamplePixelText::PaintText(kRgba, uiW, uiH, aiTitle[0], aiTitle[1], iCell, kTitle, kTitleColour.r,
                               kTitleColour.g, kTitleColour.b);
}
} // namespace SampleLoadingPicture
