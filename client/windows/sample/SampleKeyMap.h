#pragma once
// The sample key defaults file "DefaultInputRemapping.ini" of the system resource folder: the
// movement entries (24 to 27: forward, backward, right, left, the commands 96 to 99) on the keys
// W, S, D and A; the entries before them unassigned, so the game's default bindings of their
// commands stay. One "modifier:key" line per entry, CR LF ended.
#include <string>

// The file's text.
std::string SampleKeyMapDefaultsText();
// Writes the file into the system resource folder; false when it cannot be written.
bool WriteSampleKeyMapDefaults(const std::string& kSystemFolder);
