#pragma once
// NiStringExtraData: extra data holding one text (a heap copy owned by the object, or null).
#include "engine/core/extradata/NiExtraData.h"

#include <memory>

class NiStringExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiStringExtraData, NiExtraData)

public:
    // No name, no text.
    NiStringExtraData();
    // No name; keeps a heap copy of the text (null for null).
    explicit NiStringExtraData(const char* pcValue);
    ~NiStringExtraData() override;

    static NiObject* CreateObject();

    // Frees the old text and keeps a heap copy of the new one (null for null).
    void SetValue(const char* pcValue);
    const char* GetValue() const { return m_spString.get(); }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiExtraData part: the text as a counted text (empty reads back as null).
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Both texts null, or both present and equal (the name is not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // NiExtraData's clone step, then a copy of the text.
    void CopyInto(NiStringExtraData* pkCopy, NiCloningContext& kContext);

private:
    std::unique_ptr<char[]> m_spString;
};
