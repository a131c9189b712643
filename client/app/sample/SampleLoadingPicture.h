#pragma once
// The loading picture of the sample data set: a landscape at dusk with the game's name over it.
// A sky shading from deep blue at the top to a warm glow over the horizon with a few stars and a
// low sun, far mountains, green hills with a tower on the middle one, a meadow with a winding
// earth path and fir trees, and "MAROVADOVERA" in gold pixel letters with a dark shadow across the
// top. Deterministic (a fixed hash for the grass and the stars); no outside art.
//
// The layout is given in fractions of a view of uiW x uiViewH pixels: a picture taller than its
// view (a texture whose lower rows hold other images) goes on with the meadow below the view.
#include <cstdint>
#include <vector>

namespace SampleLoadingPicture
{
struct Rgb
{
    uint8_t r, g, b;
};

// The title's letters (flat, so a screen check finds them) and their shadow.
constexpr Rgb kTitleColour = {238, 198, 84};
constexpr Rgb kTitleShadow = {40, 24, 16};
constexpr const char* kTitle = "MAROVADOVERA";

// Where things lie, in fractions of the view: the title's band, the horizon (the sky above, blue
// down to kSkyBlueUntil), the line below which the meadow begins and the meadow's left strip that
// the path never reaches (x below kMeadowLeftStripEnd).
constexpr float kTitleTop = 0.085f;
constexpr float kTitleBottom = 0.185f;
constexpr float kSkyBlueUntil = 0.40f;
constexpr float kHorizon = 0.56f;
constexpr float kMeadowTop = 0.70f;
constexpr float kMeadowLeftStripEnd = 0.28f;

// Paints the picture into kRgba (4 bytes a pixel, R G B A, rows top first; resized to uiW x uiH).
void Paint(std::vector<uint8_t>& kRgba, uint32_t uiW, uint32_t uiH, uint32_t uiViewH);

// The title's rectangle in the view's pixels (x, y, w, h).
void TitleRect(uint32_t uiW, uint32_t uiViewH, int32_t (&aiRect)[4]);
} // namespace SampleLoadingPicture
