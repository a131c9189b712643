#pragma once
// NiScreenGeometry: a triangle shape over NiScreenGeometryData (triangle data with a list of
// two-dimensional elements). Only scene files make it.
//
// It streams, compares and clones exactly as NiTriShape (a clone shares the data). Main thread
// only.
#include "engine/core/geometry/NiTriShape.h"

class NiScreenGeometry : public NiTriShape
{
    NI_DECLARE_TYPE_RECORD(NiScreenGeometry, NiTriShape)

public:
    ~NiScreenGeometry() override;

    static NiObject* CreateObject();

    // A new screen-geometry object sharing the data, with the triangle-shape members copied.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The triangle-shape lines and the "NiScreenGeometry" header.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // No data (the loader's form).
    NiScreenGeometry();
};
