#pragma once
// The project's own small library of binary shaders, used as sample data and as starting inputs
// for the file reader's fuzzing: a shader with two implementations (pixel model 3.0 and a plain
// fixed-function one), a two-pass shader with constants, and a shader with a packed vertex
// layout. Their programs are our own assembly texts, written next to them.
#include "engine/core/object/NiRefPtr.h"

#include <string>
#include <utility>
#include <vector>

class NSBShader;

namespace NSBSampleShaders
{
// The sample shaders, in a fixed order.
std::vector<NiRefPtr<NSBShader>> Make();
// The text shader file of each sample shader (name, text); each parses into its binary twin.
std::vector<std::pair<std::string, std::string>> Texts();
// Writes "<name>.NSB" and "<name>.NSF" for each sample shader and the program texts into the
// folder (host path, created when missing). False when any file could not be written.
bool Write(const std::string& kFolder);
} // namespace NSBSampleShaders
