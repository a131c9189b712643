#pragma once
// NiFloatExtraData: extra data holding one float.
#include "engine/core/extradata/NiExtraData.h"

#include <cstdint>

class NiFloatExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiFloatExtraData, NiExtraData)

public:
    // No name, value 0.0f.
    NiFloatExtraData();
    ~NiFloatExtraData() override;

    static NiObject* CreateObject();

    float GetValue() const { return m_fValue; }
    void SetValue(float value) { m_fValue = value; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Equal values (the name is not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // NiExtraData's clone step, then the value.
    void CopyInto(NiFloatExtraData* pkCopy, NiCloningContext& kContext);

private:
    float m_fValue = 0.0f;
};
