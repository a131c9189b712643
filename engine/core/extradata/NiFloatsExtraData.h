#pragma once
// NiFloatsExtraData: extra data holding an array of floats.
#include "engine/core/extradata/NiExtraData.h"

#include <cstdint>
#include <memory>

class NiFloatsExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiFloatsExtraData, NiExtraData)

public:
    // No name, no elements.
    NiFloatsExtraData();
    ~NiFloatsExtraData() override;

    static NiObject* CreateObject();

    uint32_t GetSize() const { return m_uiSize; }
    // The elements (null when there are none).
    const float* GetArray() const { return m_pfValue.get(); }
    // Replaces the array by a copy of uiSize elements (none for 0 or a null array).
    void SetArray(uint32_t uiSize, const float* pValues);
    // The element at the index; 0.0 when the index is not below the count.
    float GetValue(uint32_t uiIndex) const;
    // False, changing nothing, when the index is not below the count; otherwise stores it.
    bool SetValue(uint32_t uiIndex, float fValue);

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiExtraData part: uint32 count, then that many 4-byte elements. A count that
    // cannot be in the rest of the file is refused (the stream is marked malformed).
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Equal counts and elements (the name is not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    // After the base's lines and the header: "m_uiSize", then "m_pfValue[i]" per element.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // NiExtraData's clone step, then a copy of the array.
    void CopyInto(NiFloatsExtraData* pkCopy, NiCloningContext& kContext);

private:
    uint32_t m_uiSize = 0;
    std::unique_ptr<float[]> m_pfValue;
};
