#pragma once
// NiIntegerExtraData: extra data holding one signed 32-bit integer.
#include "engine/core/extradata/NiExtraData.h"

#include <cstdint>

class NiIntegerExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiIntegerExtraData, NiExtraData)

public:
    // No name, value 0.
    NiIntegerExtraData();
    ~NiIntegerExtraData() override;

    static NiObject* CreateObject();

    int32_t GetValue() const { return m_iValue; }
    void SetValue(int32_t value) { m_iValue = value; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Equal values (the name is not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // NiExtraData's clone step, then the value.
    void CopyInto(NiIntegerExtraData* pkCopy, NiCloningContext& kContext);

private:
    int32_t m_iValue = 0;
};
