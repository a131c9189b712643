/*
 * Connects strip data to drawing and to triangle queries. The strips themselves stay in the data
 * object, which turns a triangle number into three vertex indices; this class turns those into
 * position pointers or hands itself to the renderer.
 */
#include "engine/core/geometry/NiTriStrips.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/geometry/NiTriStripsData.h"

NiTriStrips::NiTriStrips() = default;

NiTriStrips::NiTriStrips(NiTriStripsData* pkData) : NiTriBasedGeom(pkData) {}

NiTriStrips::~NiTriStrips() = default;

NiObject* NiTriStrips::CreateObject()
{
    return new NiTriStrips;
}

void NiTriStrips::RenderImmediate(NiRenderer* pkRenderer)
{
    NiGeometry::RenderImmediate(pkRenderer);
    if (pkRenderer != nullptr)
        pkRenderer->RenderStrips(this, m_spPropertyState.get(), m_spEffectState.get());
}

void NiTriStrips::GetTriangleVertices(uint16_t usTriangle, NiPoint3*& rpkP0, NiPoint3*& rpkP1,
                                      NiPoint3*& rpkP2) const
{
    rpkP0 = rpkP1 = rpkP2 = nullptr;
    const NiTriBasedGeomData* pkData = GetTriangleData();
    // The outputs are already null here, so missing data or a number at or past the triangle count
    // leaves all three null.
    if (pkData == nullptr || usTriangle >= pkData->GetTriangleCount())
        return;
    uint16_t usI0 = 0, usI1 = 0, usI2 = 0;
    pkData->GetTriangleIndices(usTriangle, usI0, usI1, usI2);
    PositionsOf(usI0, usI1, usI2, rpkP0, rpkP1, rpkP2);
}

NiObject* NiTriStrips::NewCopy(NiCloningContext& kContext)
{
    // The copy starts without data, and CopyInto then fills it using the cloning context.
    NiTriStrips* pkCopy = new NiTriStrips;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiTriStrips::GetDebugLines(DebugLineArray& kLines) const
{
    NiTriBasedGeom::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTriStrips::ms_kTypeRecord.GetName()));
}
