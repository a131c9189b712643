#pragma once
// NiAdditionalGeometryData: extra per-vertex data streams that one NiGeometryData carries beside
// its standard arrays (its "m_spAdditionalGeomData" link).
//
// Declaration only: the class, its streams and its scene-file layout are built with the
// additional-geometry work; geometry data holds, links, saves, compares and prints it through the
// NiObject operations alone.
#include "engine/core/NiObject.h"

class NiAdditionalGeometryData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiAdditionalGeometryData, NiObject)

public:
    NiAdditionalGeometryData() = default;
    ~NiAdditionalGeometryData() override = default;
    NiAdditionalGeometryData(const NiAdditionalGeometryData&) = delete;
    NiAdditionalGeometryData& operator=(const NiAdditionalGeometryData&) = delete;
};
