/*
 * Prepares two slots and names the first, even when the base Init fails.
 */
#include "client/app/sound/FootstepBank.h"

bool FootstepBank::Init(SoundVoicePool& kPool, int32_t iVoices)
{
    const bool bGranted = IndexedSoundBank::Init(kPool, iVoices);
    AllocateSlots(2);
    SetName(0, "run_nor.wav");
    return bGranted;
}
