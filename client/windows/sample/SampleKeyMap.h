#pragma once
// The sample key map: the game's default keys as key map entries. It is the defaults file
// "DefaultInputRemapping.ini" of the system resource folder (one "modifier:key" line per entry,
// CR LF ended) and the record the sample world manager keeps stored for the sample characters.
// The entries carry the keys the game binds by default (the menus, Enter, Escape, Tab, the
// movement keys W, S, D and A, the quick-slot bars on 1 to = alone and with Shift, Ctrl and Alt),
// so loading them binds what was bound and names the keys in the tooltips and on the bars.
// Entries whose command has no default key stay unassigned. Z, bound by default to both the
// stance (command 101) and the community window's guild tab (233), belongs to the guild tab's
// entry: a key settings entry holds a key alone, and the guild page is what Z shows.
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
