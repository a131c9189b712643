#pragma once
// The project's own small set of effect files, used as sample data and as starting inputs of the
// effect-file reader's fuzzing: "SampleTint.fx" with two techniques of one shader (a model 3.0 one
// that a model 2.0 device refuses, and a model 2.0 one) tinting with a colour attribute, and
// "SampleWave.fx", whose colour pulses with the time parameter the time-sync controller drives;
// and a model whose geometry names the tint shader in its shader declaration.
#include <string>
#include <utility>
#include <vector>

namespace EffectSampleFiles
{
// (file name, text) of each sample effect, in a fixed order.
std::vector<std::pair<std::string, std::string>> Texts();
// Writes every sample effect into the folder (host path, created when missing). False when a file
// could not be written.
bool Write(const std::string& kFolder);
// The scene file of the model that draws with the tint shader: a node "SampleTintModel" holding a
// 2 x 2 quad "TintQuad" in the x-y plane around the origin, whose declaration names "SampleTint"
// (any implementation), so that loading it binds the effect shader by name.
constexpr const char* kTintModelFile = "SampleTintModel.nif";
// Writes that model into the folder (host path, created when missing); false on a write failure.
bool WriteTintModel(const std::string& kFolder);
} // namespace EffectSampleFiles
