#pragma once
// NiSwitchStringExtraData: extra data holding an array of texts and the index of the selected
// one (-1 for none). Each element is a heap text owned by the object, or null.
#include "engine/core/extradata/NiExtraData.h"
#include "engine/core/containers/NiHeapTextArray.h"

#include <cstdint>

class NiSwitchStringExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiSwitchStringExtraData, NiExtraData)

public:
    // No name, no texts, index -1.
    NiSwitchStringExtraData();
    // Frees every text and the array.
    ~NiSwitchStringExtraData() override;

    static NiObject* CreateObject();

    uint32_t GetSize() const { return m_kValues.GetSize(); }
    // The text at the index; null for a null element or an index not below the count.
    const char* GetValue(uint32_t uiIndex) const;
    // Replaces the array by heap copies of uiSize texts (null elements stay null; none for 0 or
    // a null array).
    void SetArray(uint32_t uiSize, const char* const* ppcValues);
    int32_t GetIndex() const { return m_iIndex; }
    void SetIndex(int32_t iIndex) { m_iIndex = iIndex; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiExtraData part: uint32 count, then that many counted texts, then the int32
    // index (a length below 1 reads as null). A count that cannot be in the rest of the file is
    // refused (the stream is marked malformed).
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Equal counts and texts (both null or equal) and equal indices; the name is not compared.
    bool IsEqual(const NiObject* pkOther) const override;
    // After the base's lines and the header: "m_uiSize", then "m_ppcValue[i]" per element,
    // then "m_iIndex".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // NiExtraData's clone step, then copies of the texts; the index is kept when it selects
    // one of them, else -1.
    void CopyInto(NiSwitchStringExtraData* pkCopy, NiCloningContext& kContext);

private:
    NiHeapTextArray m_kValues;
    int32_t m_iIndex = -1;
};
