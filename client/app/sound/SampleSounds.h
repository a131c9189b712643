#pragma once
// The sample data set's sounds, generated (no recordings): a short tone for every numbered
// interface sound and the named ones the windows play, the title chime, the music files the
// log-in, selection and field maps start, and the meadow's wind with its ambience table. Every
// file is a 16-bit mono PCM WAVE image; the music keeps the names the game asks for (".mp3"),
// since the sound system tells a file's format by its content, not by its name. Deterministic.
#include <cstdint>
#include <string>
#include <vector>

// The sounds' relative paths under the ResSound folder (forward slashes), in writing order.
std::vector<std::string> GetSampleSoundFiles();
// The generated 16-bit samples of one of them (22050 frames a second, mono); empty for a name
// that is not a sample sound.
std::vector<int16_t> MakeSampleSound(const std::string& kRelative);

// Writes the sounds into "<program folder>/ResSound" and the meadow's ambience table
// ("AmbienceSound/Hollowmere.qzt": one wind area over the whole map) into the data folder;
// false when a file cannot be written.
bool WriteSampleSounds(const std::string& kProgramFolder, const std::string& kDataFolder);
