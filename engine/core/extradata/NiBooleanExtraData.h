#pragma once
// NiBooleanExtraData: extra data holding one boolean.
#include "engine/core/extradata/NiExtraData.h"

#include <cstdint>

class NiBooleanExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiBooleanExtraData, NiExtraData)

public:
    // No name, value false.
    NiBooleanExtraData();
    ~NiBooleanExtraData() override;

    static NiObject* CreateObject();

    bool GetValue() const { return m_bValue; }
    void SetValue(bool value) { m_bValue = value; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Equal values (the name is not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // NiExtraData's clone step, then the value.
    void CopyInto(NiBooleanExtraData* pkCopy, NiCloningContext& kContext);

private:
    bool m_bValue = false;
};
