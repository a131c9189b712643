/*
 * Converts the sound volumes to and from their raw record and repairs values out of range. Writer
 * and reader go through the same fields in the same order, so a change to one needs the same
 * change in the other. Reading checks neither stamp nor volumes; the range repair is a separate
 * call.
 */
#include "client/app/options/SoundOptions.h"

#include "client/app/options/OptionRecordFields.h"

void SoundOptionsToBytes(const SoundOptions& kO, uint8_t* pucBytes)
{
    ByteWriter kOut(std::span<uint8_t>(pucBytes, kSoundOptionsBytes));
    PutOptionStamp(kOut, kO.kStamp);
    PutOptionField(kOut, kO.usUnused);
    PutOptionField(kOut, kO.iMasterVolume);
    PutOptionField(kOut, kO.iMusicVolume);
    PutOptionField(kOut, kO.iEffectVolume);
    PutOptionField(kOut, kO.iEnvironmentVolume);
    // The fields already fill 6 + 2 + 4 x 4 = 24 bytes.
    PadOptionRecord(kOut, kSoundOptionsBytes);
}

void SoundOptionsFromBytes(const uint8_t* pucBytes, SoundOptions* pkO)
{
    ByteReader kIn(pucBytes, kSoundOptionsBytes);
    GetOptionStamp(kIn, &pkO->kStamp);
    GetOptionField(kIn, &pkO->usUnused);
    GetOptionField(kIn, &pkO->iMasterVolume);
    GetOptionField(kIn, &pkO->iMusicVolume);
    GetOptionField(kIn, &pkO->iEffectVolume);
    GetOptionField(kIn, &pkO->iEnvironmentVolume);
}

int SanitizeSoundOptions(SoundOptions* pkO)
{
    const SoundOptions kDefaults;
    int iReplaced = 0;
    // 0 and 50 are kept; -1 or 51 becomes 50 and counts once.
    for (int32_t* piVolume : {&pkO->iMasterVolume, &pkO->iMusicVolume, &pkO->iEffectVolume, &pkO->iEnvironmentVolume})
        if (*piVolume < 0 || *piVolume > kMaxOptionVolume)
        {
            *piVolume = kDefaults.iMasterVolume;
            ++iReplaced;
        }
    return iReplaced;
}
