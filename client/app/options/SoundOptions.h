#pragma once
// The sound volumes, file "OptionSound.mco": a raw 24-byte little-endian record.
//   0 stamp {6, 3, 20, 0}    6 two unused bytes    8 master ("ToSdOpt")    12 background music
//   ("BaGdOpt")    16 effect sounds ("EfSdOpt")    20 environment sounds ("EnEfOpt")
// Volumes run from 0 to 50; the sound manager receives volume x 0.02.
#include <cstdint>

#include "client/app/options/OptionVersionStamp.h"

constexpr uint32_t kSoundOptionsBytes = 24;
constexpr OptionVersionStamp kSoundOptionsStamp{6, 3, 20, 0, 0};
constexpr int32_t kMaxOptionVolume = 50;

struct SoundOptions
{
    OptionVersionStamp kStamp = kSoundOptionsStamp;
    uint16_t usUnused = 0;
    int32_t iMasterVolume = 50;
    int32_t iMusicVolume = 50;
    int32_t iEffectVolume = 50;
    int32_t iEnvironmentVolume = 50;
};

void SoundOptionsToBytes(const SoundOptions& kOptions, uint8_t* pucBytes);
void SoundOptionsFromBytes(const uint8_t* pucBytes, SoundOptions* pkOptions);

// Replaces each volume outside 0..50 by 50; answers the number replaced.
int SanitizeSoundOptions(SoundOptions* pkOptions);
