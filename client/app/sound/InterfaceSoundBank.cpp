/*
 * Serves interface sounds in two ways: by number from a fixed table of files, through the slots of
 * the base class, and by name through an inner bank with its own cache. Init must succeed for both
 * before the bank is usable, and volume and enabled changes are passed on so that the two stay in
 * step.
 */
#include "client/app/sound/InterfaceSoundBank.h"

#include "client/app/sound/SoundPaths.h"

namespace
{
// The position in this list is the sound's number, so an entry inserted in the middle renumbers
// all that follow. Number 4 is SFX_CLICK.wav; the null at 10 holds its place so that
// SFX_SLOTEND.wav stays at 11.
constexpr const char* kInterfaceSoundFiles[InterfaceSoundBank::kSlotCount] = {
    "interface\\KDSUCCESS.wav", "interface\\KDFAIL.wav", "interface\\ISSUE.wav",
    "interface\\WEAPONTITLE.wav", "interface\\SFX_CLICK.wav", "interface\\SFX_QITEMGET.wav",
    "interface\\SFX_RITEMGET.wav", "interface\\SFX_STARTQUEST.wav", "interface\\SFX_ENDQUEST.wav",
    "interface\\SFX_LVUP.wav", nullptr, "interface\\SFX_SLOTEND.wav", "interface\\SFX_UPBEST.wav",
    "interface\\SFX_UPGOOD.wav", "interface\\SFX_UPWORST.wav", "interface\\SFX_LEARNSKILL.wav",
    "interface\\SFX_MoneyGet.wav", "interface\\CharCreate.wav", "interface\\CharCreateArc.wav",
    "interface\\CharCreateClass.wav", "interface\\CharCreateClr.wav", "interface\\CharCreateFig.wav",
    "interface\\CharCreateMag.wav", "interface\\CharCreateSex.wav", "interface\\SFX_ConFriend.wav",
    "interface\\SFX_KQLast.wav", "interface\\SFX_SoulStone.wav", "interface\\SFX_WDClosed.wav",
    "interface\\SFX_UChatJ.wav", "interface\\SFX_UChatM.wav", "interface\\SFX_OXField.wav",
    "interface\\SFX_Critical01.wav", "interface\\DiceConnect.wav", "interface\\DiceStartBetting.wav",
    "interface\\DiceBettingLogo.wav", "interface\\DiceOutMoney.wav", "interface\\DiceChipsPiledUp_Pair.wav",
    "interface\\DiceChipsPiledUp_Single.wav", "interface\\DiceBettingCheckUp.wav",
    "interface\\Cast_Clock.wav", "interface\\Cast_Alarm.wav", "interface\\Dice_CoinClick.wav",
    "interface\\DiceRoll_Pair.wav", "interface\\DiceRoll_Single01.wav", "interface\\DiceFinalResult.wav",
    "interface\\Dice_fanfare.wav", "interface\\MysteryVaultAlarm.wav",
};
}

const char* InterfaceSoundBank::GetSoundFileName(int32_t iIndex)
{
    if (iIndex < 0 || iIndex >= kSlotCount)
        return nullptr;
    return kInterfaceSoundFiles[iIndex];
}

bool InterfaceSoundBank::Init(SoundVoicePool& kPool, int32_t iVoices)
{
    if (!IndexedSoundBank::Init(kPool, iVoices))
        return false;
    // The slots must exist before the names are set. They are filled before the inner bank is
    // tried, so they stay named even if that Init fails. With 8 voices asked for, the inner bank
    // asks for 7.
    AllocateSlots(kSlotCount);
    for (int32_t i = 0; i < kSlotCount; ++i)
        SetName(i, kInterfaceSoundFiles[i]);
    if (!m_kInner.Init(kPool, iVoices - 1))
        return false;
    m_kInner.SetCacheSize(kInnerCacheSize);
    return true;
}

void InterfaceSoundBank::SetVolume(float fVolume)
{
    IndexedSoundBank::SetVolume(fVolume);
    m_kInner.SetVolume(fVolume);
}

void InterfaceSoundBank::SetEnabled(bool bEnabled)
{
    IndexedSoundBank::SetEnabled(bEnabled);
    m_kInner.SetEnabled(bEnabled);
}

NiAudioSource* InterfaceSoundBank::PlayByName(const char* pcName)
{
    if (pcName == nullptr)
        return nullptr;
    char acName[kSoundNameSize];
    // The name "Abc" becomes "interface\Abc.wav"; a name that cannot be formatted into the buffer
    // plays nothing.
    if (!FormatSoundName(acName, sizeof(acName), "interface\\%s.wav", pcName))
        return nullptr;
    SoundKey kKey;
    // The key points into the local buffer, so it is valid only until this method returns.
    kKey.pcName = acName;
    return m_kInner.Play(kKey, false, false);
}
