#pragma once
// FarCellSet: the context of the world quadtree's far-cell pass (see FarCellVisitor), owned by
// the world map. Holds counted references to the cells whose selective-update bit the last pass
// cleared, so that the next pass can set it again. Main thread only.
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/containers/NiRefPtrArray.h"

struct FarCellSet
{
    // The cells whose "SelUpdate" bit the last pass cleared (counted references).
    NiRefPtrArray<NiNode> m_kCells;
    // The point the pass measures from (the own character's position).
    NiPoint3 m_kCentre;
    // Half the side of the square kept active around the centre.
    float m_fRadius = 0.0f;
};
