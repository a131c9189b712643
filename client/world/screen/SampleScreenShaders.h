#pragma once
// The sample data set's screen-effect shaders: text shader files of our own for the glow
// ("FxGlowScreenEffect") and its filters ("FxDownScale4x4Filter", "FxGlownessBlurringFilter",
// "FxBlurringFilter") with their program texts (shader assembly). Each draws a screen quad with
// its shader map 0 (the glow also map 1) and reads the glow's global constants: the filters blur
// along "g_ScreenSift", the glowness filter scales by "g_fGlowness", the glow adds its blurred
// map times "g_fBlendFactor" to the scene.
#include <string>
#include <utility>
#include <vector>

// (file name, text) of every shader and program file.
std::vector<std::pair<std::string, std::string>> SampleScreenShaderFiles();
// Writes them into the folder (host path, created when missing); false when one cannot be written.
bool WriteSampleScreenShaders(const std::string& kFolder);
