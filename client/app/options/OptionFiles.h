#pragma once
// The player's settings: the process-wide GameOptions ("Option.mco"), SoundOptions
// ("OptionSound.mco"), the current character's CharacterOptionRecord ("FPLIST.pvk"), and the
// SystemOptions and KeyMapRecord, whose defaults only are set here. The files live in the
// ResSystem folder and hold the raw records. All records start with their defaults; file errors
// are silent (a file that cannot be read keeps or resets the defaults as each load says, one that
// cannot be written is left as it was). Values read from files are range-checked: a value out of
// range falls back to its default. Main thread only.
#include <cstdint>

#include "client/app/options/CharacterOptionRecord.h"
#include "client/app/options/GameOptions.h"
#include "client/app/options/KeyMapRecord.h"
#include "client/app/options/SoundOptions.h"
#include "client/app/options/SystemOptions.h"

struct GammaRamp;

// LoadGameOptions, then LoadSoundOptions; answers true.
bool LoadOptionFiles();
// SaveGameOptions, then SaveSoundOptions; answers true.
bool SaveOptionFiles();

// Reads "Option.mco": a missing or short file, or one with another stamp, keeps the values in
// memory; otherwise the 56 bytes replace them, the character display distances go back to 200
// and 500, and out-of-range values fall back to their defaults.
void LoadGameOptions();
// Writes the 56 bytes (creating or truncating the file).
void SaveGameOptions();
// Reads "OptionSound.mco": a missing file keeps the values in memory; another stamp or a short
// file resets them to the defaults; volumes outside 0..50 become 50.
void LoadSoundOptions();
void SaveSoundOptions();

// Fill a record with the defaults.
void ResetGameOptions(GameOptions* pkOptions);
void ResetSystemOptions(SystemOptions* pkOptions);
// The defaults with the own character's name as key.
void ResetCharacterOptionRecord(CharacterOptionRecord* pkRecord);
void ResetKeyMapRecord(KeyMapRecord* pkRecord);

// Loads the own character's record from "FPLIST.pvk" into the current record. A valid file
// (a multiple of 93 bytes, at most 100 records) gives true, with the matching record or, when
// none matches, the defaults. A missing or invalid file, or no own character, resets the current
// record and gives false.
bool LoadCharacterOptionRecord();
// Saves the current record (keyed by the own name) into "FPLIST.pvk": overwritten in place when
// the name is there, else appended; a full file (100 records) first drops its oldest (first)
// record. A missing file is created with the current record alone and an invalid one (size not a
// multiple of 93, or more than 100 records) is rebuilt from its whole records (the first 100)
// plus the current record; both give false. True after an in-place or appended save. Without an
// own character nothing is written and the result is false.
bool SaveCharacterOptionRecord();

// Stores the gamma (out of range: 1.0) and hands the renderer its gamma ramp.
void SetGamma(float fGamma);
// The ramp for a gamma: v = (i / 255)^(1 / gamma), clamped to [0, 1], entry v x 65535 cut to an
// integer, the same for the three channels.
void BuildGammaRamp(float fGamma, GammaRamp* pkRamp);
// Stores the outline switch, hands it to the outline-shading settings and asks the character
// manager to re-apply outline shading.
void ApplyCharacterOption(uint8_t ucOutline);
// Stores the glow switch and sets "Enable" of the screen effect "GlowScreenEffect"; answers the
// property's result, or 0 when the effect or a boolean "Enable" is missing.
int SetGlowEffectEnabled(uint8_t ucEnabled);
uint8_t IsGlowEffectEnabled();

// Interface-state word iIndex (0 to 5; others are ignored) of SystemOptions; the last one is word 5.
void SetInterfaceStateWord(int iIndex, int32_t iValue);
void SetLastInterfaceStateWord(int32_t iValue);

GameOptions& GetGameOptions();
SoundOptions& GetSoundOptions();
SystemOptions& GetSystemOptions();
KeyMapRecord& GetKeyMapRecord();
CharacterOptionRecord& GetCharacterOptionRecord();

// Tests: every record back to its defaults and the window position list emptied.
void ResetOptionStateForTest();
