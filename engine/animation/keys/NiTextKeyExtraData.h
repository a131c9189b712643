#pragma once
// NiTextKeyExtraData: the text keys of an animation (named moments such as "start" and "end")
// carried as extra data; sequences look keys up by text.
// Record: the NiExtraData record, the uint32 key count, then each key (time, counted text). A
// count that cannot be in the rest of the file marks it malformed.
#include "engine/animation/keys/TextKey.h"
#include "engine/core/extradata/NiExtraData.h"

#include <memory>

class NiTextKeyExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiTextKeyExtraData, NiExtraData)

public:
    NiTextKeyExtraData();
    ~NiTextKeyExtraData() override;
    static NiObject* CreateObject();

    uint32_t GetKeyCount() const { return m_uiNumKeys; }
    // The keys (null when there are none).
    TextKey* GetKeys() const { return m_spKeys.get(); }
    // Replaces the keys by copies of the given ones (none for a count of 0).
    void SetKeys(const TextKey* pkKeys, uint32_t uiCount);
    // The time of the first key whose text equals the given one; false when none does.
    bool FindKeyTime(const char* pcText, float& rfTime) const;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    uint32_t m_uiNumKeys = 0;
    std::unique_ptr<TextKey[]> m_spKeys;
};
