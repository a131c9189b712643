/*
 * Replaces the live sound options and turns their four settings into the manager's volumes.
 */
#include "client/app/sound/SoundSettings.h"

#include "client/app/options/OptionFiles.h"
#include "client/app/sound/SoundManager.h"

void MakeSoundOptionsRecord(SoundOptions* pkOptions)
{
    *pkOptions = SoundOptions();
}

void ResetSoundOptions()
{
    MakeSoundOptionsRecord(&GetSoundOptions());
}

void SetSoundOptions(const SoundOptions& kOptions)
{
    GetSoundOptions() = kOptions;
}

void ApplySoundOptions(SoundManager& kManager, const SoundOptions& kOptions)
{
    if (kManager.GetMusicBank() == nullptr)
        return;
    // A setting of 25 gives 25 * 0.02 = 0.5. Nothing clamps here, so a record holding more than 50
    // passes on a volume above 1.0.
    kManager.SetMasterVolume(static_cast<float>(kOptions.iMasterVolume) * kSoundSettingToVolume);
    kManager.SetMusicVolume(static_cast<float>(kOptions.iMusicVolume) * kSoundSettingToVolume);
    kManager.SetEffectVolume(static_cast<float>(kOptions.iEffectVolume) * kSoundSettingToVolume);
    kManager.SetVolumeGroup3(static_cast<float>(kOptions.iEnvironmentVolume) * kSoundSettingToVolume);
}
