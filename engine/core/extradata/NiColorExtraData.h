#pragma once
// NiColorExtraData: extra data holding one colour of four floats.
#include "engine/core/math/NiColor.h"
#include "engine/core/extradata/NiExtraData.h"

class NiColorExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiColorExtraData, NiExtraData)

public:
    // No name, colour (0, 0, 0, 1).
    NiColorExtraData();
    ~NiColorExtraData() override;

    static NiObject* CreateObject();

    const NiColorRGBA& GetValue() const { return m_kColor; }
    void SetValue(const NiColorRGBA& kColor) { m_kColor = kColor; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiExtraData part: r, g, b, a from 5.0.0.14; before, r, g, b with alpha 1.
    void LoadBinary(NiObjectStream& kStream) override;
    // r, g, b, a.
    void SaveBinary(NiObjectStream& kStream) override;
    // All four components equal (the name is not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    // After the base's lines and the header: "Color = (r,g,b,a)" with three decimals.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // NiExtraData's clone step, then the colour.
    void CopyInto(NiColorExtraData* pkCopy, NiCloningContext& kContext);

private:
    NiColorRGBA m_kColor{0.0f, 0.0f, 0.0f, 1.0f};
};
