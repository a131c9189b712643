#pragma once
// NiStringsExtraData: extra data holding an array of texts.
// Each element is a heap text owned by the object, or null.
#include "engine/core/extradata/NiExtraData.h"
#include "engine/core/containers/NiHeapTextArray.h"

#include <cstdint>

class NiStringsExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiStringsExtraData, NiExtraData)

public:
    // No name, no texts.
    NiStringsExtraData();
    // Frees every text and the array.
    ~NiStringsExtraData() override;

    static NiObject* CreateObject();

    uint32_t GetSize() const { return m_kValues.GetSize(); }
    // The text at the index; null for a null element or an index not below the count.
    const char* GetValue(uint32_t uiIndex) const;
    // Replaces the array by heap copies of uiSize texts (null elements stay null; none for 0 or
    // a null array).
    void SetArray(uint32_t uiSize, const char* const* ppcValues);

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiExtraData part: uint32 count, then that many counted texts (a length below 1 reads as null). A count that cannot be in the rest of the file is
    // refused (the stream is marked malformed).
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Equal counts and texts (both null or equal); the name is not compared.
    bool IsEqual(const NiObject* pkOther) const override;
    // After the base's lines and the header: "m_uiSize", then "m_ppcValue[i]" per element.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // NiExtraData's clone step, then copies of the texts.
    void CopyInto(NiStringsExtraData* pkCopy, NiCloningContext& kContext);

private:
    NiHeapTextArray m_kValues;
};
