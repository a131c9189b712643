#pragma once
// NiVectorExtraData: extra data holding one vector of four floats (x, y, z, w).
#include "engine/core/extradata/NiExtraData.h"

class NiVectorExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiVectorExtraData, NiExtraData)

public:
    // No name, vector (0, 0, 0, 0).
    NiVectorExtraData();
    ~NiVectorExtraData() override;

    static NiObject* CreateObject();

    // The four components x, y, z, w.
    const float* GetValue() const { return m_afVector; }
    void SetValue(float fX, float fY, float fZ, float fW);

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiExtraData part: x, y, z, w from 5.0.0.14; before, x, y, z with w 0.
    void LoadBinary(NiObjectStream& kStream) override;
    // x, y, z, w.
    void SaveBinary(NiObjectStream& kStream) override;
    // All four components equal (the name is not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    // After the base's lines and the header: "Vector = (x,y,z,w)" with three decimals.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // NiExtraData's clone step, then the vector.
    void CopyInto(NiVectorExtraData* pkCopy, NiCloningContext& kContext);

private:
    float m_afVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
