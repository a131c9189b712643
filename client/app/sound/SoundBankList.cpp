/*
 * Holds a raw pointer to each living bank in order of construction, plus one volume factor, and
 * forwards group operations along the list. The loops keep iterators into that vector, so nothing
 * a bank does inside StopAll, Update, SetEnabled or SetVolume may create or destroy a bank.
 */
#include "client/app/sound/SoundBankList.h"

#include "client/app/sound/SoundBank.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<SoundBank*>& Banks()
{
    static std::vector<SoundBank*> s_kBanks;
    return s_kBanks;
}

float s_fMasterVolume = 1.0f;
}

void SoundBankList::StopAll()
{
    for (SoundBank* pkBank : Banks())
        pkBank->StopAll();
}

void SoundBankList::UpdateAll(float fTime)
{
    for (SoundBank* pkBank : Banks())
        pkBank->Update(fTime);
}

void SoundBankList::EnableAll(bool bEnabled)
{
    for (SoundBank* pkBank : Banks())
        pkBank->SetEnabled(bEnabled);
}

void SoundBankList::DeleteAll()
{
    std::vector<SoundBank*>& kBanks = Banks();
    // The front is read afresh on each pass because deleting one bank may destroy others it owns,
    // which then leave the list themselves.
    while (!kBanks.empty())
    {
        SoundBank* pkBank = kBanks.front();
        kBanks.erase(kBanks.begin());
        delete pkBank;  // its destructor's Remove finds nothing left to remove
    }
}

size_t SoundBankList::GetCount()
{
    return Banks().size();
}

SoundBank* SoundBankList::GetAt(size_t uiIndex)
{
    return uiIndex < Banks().size() ? Banks()[uiIndex] : nullptr;
}

void SoundBankList::Add(SoundBank* pkBank)
{
    Banks().push_back(pkBank);
}

void SoundBankList::Remove(SoundBank* pkBank)
{
    std::vector<SoundBank*>& kBanks = Banks();
    const auto kIt = std::find(kBanks.begin(), kBanks.end(), pkBank);
    if (kIt != kBanks.end())
        kBanks.erase(kIt);
}

void SetSoundMasterVolume(float fVolume)
{
    // Stored first, since SetVolume reads it through BankGain.
    s_fMasterVolume = fVolume;
    for (SoundBank* pkBank : Banks())
        pkBank->SetVolume(pkBank->GetVolume());
}

float GetSoundMasterVolume()
{
    return s_fMasterVolume;
}
