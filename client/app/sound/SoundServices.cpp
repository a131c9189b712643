/*
 * Answers each sound query through its installed hook, or with a fixed fallback while that hook is
 * empty.
 */
#include "client/app/sound/SoundServices.h"

#include "engine/core/math/NiPoint3.h"

#include <cstdlib>

SoundServices& GetSoundServices()
{
    static SoundServices s_kServices;
    return s_kServices;
}

uintptr_t SoundWindowHandle()
{
    const SoundServices& kServices = GetSoundServices();
    return kServices.getWindowHandle ? kServices.getWindowHandle() : 0;
}

bool SoundPlayerPosition(NiPoint3* pkPosition)
{
    const SoundServices& kServices = GetSoundServices();
    return kServices.getPlayerPosition && pkPosition != nullptr && kServices.getPlayerPosition(pkPosition);
}

int SoundRandom()
{
    const SoundServices& kServices = GetSoundServices();
    // A hook that answers a negative number would give negative choices: fold it back.
    const int iValue = kServices.random ? kServices.random() : std::rand();
    // Adding 1 before negating avoids overflow at the lowest int: INT_MIN gives INT_MAX, and -1
    // gives 0.
    return iValue < 0 ? -(iValue + 1) : iValue;
}
