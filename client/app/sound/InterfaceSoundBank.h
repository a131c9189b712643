#pragma once
// InterfaceSoundBank: the numbered interface sounds (47 slots, files under "interface\"; slot 10
// has none) and, in an inner named bank, interface sounds by name. Volume and the enabled switch
// apply to both; the inner bank is a bank of SoundBankList in its own right.
#include "client/app/sound/IndexedSoundBank.h"
#include "client/app/sound/NamedSoundBank.h"

class InterfaceSoundBank : public IndexedSoundBank
{
public:
    static constexpr int32_t kSlotCount = 47;
    static constexpr int32_t kInnerCacheSize = 7;

    // The file of a numbered interface sound (relative to ResSound); null for slot 10 and outside
    // the table.
    static const char* GetSoundFileName(int32_t iIndex);

    // The base Init (false when it fails); the 47 names; the inner bank's Init with one voice
    // fewer (false when it fails), its cache size 7.
    bool Init(SoundVoicePool& kPool, int32_t iVoices) override;
    void SetVolume(float fVolume) override;
    void SetEnabled(bool bEnabled) override;

    // Plays "interface\<name>.wav" once on the inner bank; null when refused.
    NiAudioSource* PlayByName(const char* pcName);

    NamedSoundBank& GetInner() { return m_kInner; }

private:
    NamedSoundBank m_kInner;
};
