#pragma once
// The mini map's scan of the sample data set ("<program folder>ResEffect\Sta_GTI_Scan_UI.nif"):
// a green radar sweep over the map's view, its arm turning once in kScanLength seconds and a
// ring of ticks spreading out and fading over the same time, both looping, so that the scan keeps
// going while the mini map holds it; let go, it ends once its first turn is over. The mini map places
// the scene under its title at the title's place less (86, 18); the sweep's middle lies at
// kScanMiddle of the scene, which is the middle of the sample mini map's 100 x 100 view.
#include <string>

namespace sample_map
{
constexpr float kScanLength = 2.0f;
constexpr float kScanMiddleX = 133.0f;
constexpr float kScanMiddleY = 98.0f;
constexpr float kScanRadius = 46.0f;
constexpr unsigned kScanGreen = 0x40FF80;

// Writes the scene; false when it cannot be written.
bool WriteSampleScanEffect(const std::string& kProgramFolder);
}  // namespace sample_map
