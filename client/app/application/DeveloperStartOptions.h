#pragma once
// The developer start options of the second command-line pass that set up the selected
// character record (PlayerCharData) before any server filled it: "-c" class name, "-g" gender,
// "-h" hair, "-face" face, "-m" map name, "-a" avatar slot. Main thread; the class-name and
// map-information tables are read when loaded.
#include <string>

// Applies one option with its value (any text: numbers are read as their decimal prefix, 0
// when there is none, and kept in the record's byte; names are cut to their field). An option
// not listed above changes nothing.
void ApplyDeveloperStartOption(const std::string& kOption, const std::string& kValue);
