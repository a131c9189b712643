/*
 * Ties a triangle list to drawable geometry: it builds or adopts NiTriShapeData, hands itself to
 * the renderer and finds a triangle's positions. GetTriangleVertices reads three indices from the
 * list and leaves the vertex range check to PositionsOf. Cloning starts from a shape without data
 * that CopyInto fills.
 */
#include "engine/core/geometry/NiTriShape.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/geometry/NiTriShapeData.h"

NiTriShape::NiTriShape() = default;

NiTriShape::NiTriShape(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorRGBA* pkColor,
                       NiFloatPair* pkTexture, uint16_t usNumTextureSets, uint16_t usNBTMethod, uint16_t usTriangles,
                       uint16_t* pusTriList)
    : NiTriBasedGeom(new NiTriShapeData(usVertices, pkVertex, pkNormal, pkColor, pkTexture, usNumTextureSets,
                                        usNBTMethod, usTriangles, pusTriList))
{
}

NiTriShape::NiTriShape(NiTriShapeData* pkData) : NiTriBasedGeom(pkData) {}

NiTriShape::~NiTriShape() = default;

NiObject* NiTriShape::CreateObject()
{
    return new NiTriShape;
}

void NiTriShape::RenderImmediate(NiRenderer* pkRenderer)
{
    NiGeometry::RenderImmediate(pkRenderer);
    // The base step runs even with no renderer; only the draw is skipped then.
    if (pkRenderer != nullptr)
        pkRenderer->RenderShape(this, m_spPropertyState.get(), m_spEffectState.get());
}

void NiTriShape::GetTriangleVertices(uint16_t usTriangle, NiPoint3*& rpkP0, NiPoint3*& rpkP1, NiPoint3*& rpkP2) const
{
    rpkP0 = rpkP1 = rpkP2 = nullptr;
    const NiGeometryData* pkData = GetModelData();
    if (!IsKindOf(&NiTriShapeData::ms_kTypeRecord, pkData))
        return;
    const NiTriShapeData* pkShapeData = static_cast<const NiTriShapeData*>(pkData);
    const uint16_t* pusList = pkShapeData->GetTriList();
    // Triangle 2 starts at entry 6 and needs entries 6 to 8, so a list of 8 entries gives nulls.
    // The 32-bit index keeps 3 x 65535 from wrapping.
    const uint32_t uiFirst = 3u * usTriangle;
    if (pusList == nullptr || uiFirst + 2 >= pkShapeData->GetTriListLength())
        return;
    PositionsOf(pusList[uiFirst], pusList[uiFirst + 1], pusList[uiFirst + 2], rpkP0, rpkP1, rpkP2);
}

NiObject* NiTriShape::NewCopy(NiCloningContext& kContext)
{
    NiTriShape* pkCopy = new NiTriShape;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiTriShape::GetDebugLines(DebugLineArray& kLines) const
{
    NiTriBasedGeom::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTriShape::ms_kTypeRecord.GetName()));
}
