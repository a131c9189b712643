#pragma once
// NiTriStrips: triangle-strip geometry over NiTriStripsData, drawn with the renderer's strip call.
#include "engine/core/geometry/NiTriBasedGeom.h"

#include <cstdint>

class NiTriStripsData;

class NiTriStrips : public NiTriBasedGeom
{
    NI_DECLARE_TYPE_RECORD(NiTriStrips, NiTriBasedGeom)

public:
    // Holds the data.
    explicit NiTriStrips(NiTriStripsData* pkData);
    ~NiTriStrips() override;

    static NiObject* CreateObject();

    // The base step, then the renderer's strip draw with this object's states (drawn only while
    // drawing is allowed).
    void RenderImmediate(NiRenderer* pkRenderer) override;
    // Through the data's GetTriangleIndices.
    void GetTriangleVertices(uint16_t usTriangle, NiPoint3*& rpkP0, NiPoint3*& rpkP1, NiPoint3*& rpkP2) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // No data (the loader's form).
    NiTriStrips();
};
