#pragma once
// The sample key map: the game's default keys as key map entries. It is the defaults file
// "DefaultInputRemapping.ini" of the system resource folder (one "modifier:key" line per entry,
// CR LF ended) and the record the sample world manager keeps stored for the sample characters.
// The entries carry the keys the game binds by default (the menus, Enter, Escape, Tab, the
// movement keys W, S, D and A, the quick-slot bars on 1 to = alone and with Shift, Ctrl and Alt),
// so loading them binds what was bound and names the keys in the tooltips and on the bars.
// Entries whose command has no default key stay unassigned, and so does the one of command 101:
// its default key Z is shared with command 233, and an entry would take Z from that command.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The entries 0 to 95 as {modifier code, key code}.
std::vector<std::pair<uint8_t, uint8_t>> SampleKeyMapEntries();
// The file's text.
std::string SampleKeyMapDefaultsText();
// Writes the file into the system resource folder; false when it cannot be written.
bool WriteSampleKeyMapDefaults(const std::string& kSystemFolder);
