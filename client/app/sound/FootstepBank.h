#pragma once
// FootstepBank: an indexed bank of two slots whose first sound is "run_nor.wav".
#include "client/app/sound/IndexedSoundBank.h"

class FootstepBank : public IndexedSoundBank
{
public:
    // The base Init, a name table of 2 slots, "run_nor.wav" in slot 0; the base's result.
    bool Init(SoundVoicePool& kPool, int32_t iVoices) override;
};
