/*
 * Converts the sound options to and from a fixed-size byte block, with the stamp first and the
 * four volumes last. Reading does not check the volumes, so SanitizeSoundOptions should run after
 * it.
 */
#include "client/app/SoundOptions.h"

#include "client/app/OptionRecordStream.h"

void SoundOptionsToBytes(const SoundOptions& kO, uint8_t* pucBytes)
{
    EngineMemoryStream kStream;
    PutOptionStamp(kStream, kO.kStamp);
    PutOptionField(kStream, kO.usUnused);
    PutOptionField(kStream, kO.iMasterVolume);
    PutOptionField(kStream, kO.iMusicVolume);
    PutOptionField(kStream, kO.iEffectVolume);
    PutOptionField(kStream, kO.iEnvironmentVolume);
    CopyOptionBytes(kStream, pucBytes, kSoundOptionsBytes);
}

// Must read in the order SoundOptionsToBytes writes, since a field is known only by its position.
void SoundOptionsFromBytes(const uint8_t* pucBytes, SoundOptions* pkO)
{
    EngineMemoryStream kStream(pucBytes, kSoundOptionsBytes);
    GetOptionStamp(kStream, &pkO->kStamp);
    GetOptionField(kStream, &pkO->usUnused);
    GetOptionField(kStream, &pkO->iMasterVolume);
    GetOptionField(kStream, &pkO->iMusicVolume);
    GetOptionField(kStream, &pkO->iEffectVolume);
    GetOptionField(kStream, &pkO->iEnvironmentVolume);
}

int SanitizeSoundOptions(SoundOptions* pkO)
{
    const SoundOptions kDefaults;
    int iReplaced = 0;
    // Going through pointers lets one check change all four fields in place. 0 and
    // kMaxOptionVolume are kept, while -1 is replaced.
    for (int32_t* piVolume : {&pkO->iMasterVolume, &pkO->iMusicVolume, &pkO->iEffectVolume, &pkO->iEnvironmentVolume})
        if (*piVolume < 0 || *piVolume > kMaxOptionVolume)
        {
            *piVolume = kDefaults.iMasterVolume;
            ++iReplaced;
        }
    // From 0, when nothing changed, to 4.
    return iReplaced;
}
