#pragma once
// The global list of every sound bank in existence and the process-wide master volume.
//
// A bank's constructor appends it and its destructor removes it; the walks go from the first
// bank to the last, and a bank's inner bank is a bank of the list in its own right. The master
// volume (initially 1.0) multiplies every gain a bank computes. Main thread only.
#include <cstddef>

class SoundBank;

class SoundBankList
{
public:
    // Each bank's StopAll.
    static void StopAll();
    // Each bank's Update (time).
    static void UpdateAll(float fTime);
    // Each bank's SetEnabled.
    static void EnableAll(bool bEnabled);
    // Removes each bank from the front of the list and deletes it. Only banks that were created
    // with new and that nothing else owns may be left in the list when this runs.
    static void DeleteAll();

    static size_t GetCount();
    static SoundBank* GetAt(size_t uiIndex);

    // Membership, kept by SoundBank's constructor and destructor.
    static void Add(SoundBank* pkBank);
    static void Remove(SoundBank* pkBank);
};

// Stores the master volume, then gives each bank its own current volume again (SetVolume), so
// that every playing instance takes the new master volume.
void SetSoundMasterVolume(float fVolume);
float GetSoundMasterVolume();
// The same value under the names the option windows use.
inline float GetMasterVolume() { return GetSoundMasterVolume(); }
inline float GetSoundVolume() { return GetSoundMasterVolume(); }
