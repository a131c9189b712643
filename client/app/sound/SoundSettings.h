#pragma once
// The live sound options record (OptionFiles' GetSoundOptions) and how its four settings reach
// the sound manager: each setting (0 to 50) times 0.02 is a volume, so 50 is 1.0. Main thread only.
#include "client/app/options/SoundOptions.h"

class SoundManager;

// Volume of a setting: setting x 0.02.
constexpr float kSoundSettingToVolume = 0.02f;

// Fills a record with the defaults: the signature, then 50 in all four settings.
void MakeSoundOptionsRecord(SoundOptions* pkOptions);
// The live record back to its defaults.
void ResetSoundOptions();
// Copies a whole record over the live one.
void SetSoundOptions(const SoundOptions& kOptions);
inline void StoreSoundOptions(const SoundOptions& kOptions) { SetSoundOptions(kOptions); }

// Only once the manager has its banks (its music bank exists): master first, then music, effect
// and environment volumes from the record.
void ApplySoundOptions(SoundManager& kManager, const SoundOptions& kOptions);
