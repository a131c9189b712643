/*
 * Draws a fill value as a partly shown ring of triangles. Create checks the geometry and makes two
 * de-indexed copies: one is attached and reshaped, the other stays untouched as the reference.
 * SetValue clamps and stores the numbers and calls UpdateShape, which turns them into an angle,
 * restores the sectors up to it, folds the later ones and slides one corner of the current sector.
 * UpdateShape needs a successful Create before it has anything to work on.
 */
#include "client/ui/controls/RadialGauge.h"

#include "client/ui/window/UiWindowManager.h"
#include "engine/core/geometry/NiTriShapeData.h"

#include <algorithm>
#include <cmath>

namespace
{
// A de-indexed copy: vertex 3t + k is corner k of triangle t.
NiRefPtr<NiTriShape> DeindexedCopy(NiTriShapeData* pkData)
{
    // Triangles get corners of their own because UpdateShape moves single corners; with a shared
    // vertex the neighbouring sector would be dragged along.
    const uint16_t usTriangles = pkData->GetTriangleCount();
    const uint16_t* pusList = pkData->GetTriList();
    const NiPoint3* pkVertices = pkData->GetVertices();
    const NiFloatPair* pkUV = pkData->GetTextures();
    const uint16_t usVertices = static_cast<uint16_t>(3 * usTriangles);
    auto* pkNewVertices = new NiPoint3[usVertices];
    auto* pkNewUV = pkUV != nullptr ? new NiFloatPair[usVertices] : nullptr;
    auto* pusNewList = new uint16_t[usVertices];
    for (uint16_t i = 0; i < usVertices; ++i)
    {
        // An index past the end takes the last vertex: with 9 vertices, index 12 reads vertex 8.
        // This relies on at least one vertex, which Create checks first.
        const uint16_t usSource = std::min<uint16_t>(pusList[i], static_cast<uint16_t>(pkData->GetVertexCount() - 1));
        pkNewVertices[i] = pkVertices[usSource];
        if (pkNewUV != nullptr)
            pkNewUV[i] = pkUV[usSource];
        pusNewList[i] = i;
    }
    return NiRefPtr<NiTriShape>(new NiTriShape(usVertices, pkNewVertices, nullptr, nullptr, pkNewUV,
                                               pkNewUV != nullptr ? 1 : 0, 0, usTriangles, pusNewList));
}
} // namespace

RadialGauge::~RadialGauge() = default;

uint16_t RadialGauge::GetTriangleCount() const
{
    return m_spShown ? static_cast<NiTriShapeData*>(m_spShown->GetModelData())->GetTriangleCount() : 0;
}

bool RadialGauge::IsCollapsed(uint16_t usTriangle) const
{
    if (usTriangle >= GetTriangleCount())
        return false;
    const NiPoint3* pkV = m_spShown->GetModelData()->GetVertices() + 3 * usTriangle;
    // Exact float comparison is enough here, since UpdateShape collapses a triangle by copying
    // corner 0 into corners 1 and 2.
    auto Same = [](const NiPoint3& a, const NiPoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    return Same(pkV[1], pkV[0]) && Same(pkV[2], pkV[0]);
}

bool RadialGauge::Create(int32_t iX, int32_t iY, NiTriShape* pkGeometry, uint32_t uiDirection, float fStartDegrees,
                         float fEndDegrees, PgWin* pkParent)
{
    if (!(fStartDegrees < kSectorDegrees || fStartDegrees > 315.0f) || pkGeometry == nullptr)
        return false;
    auto* pkData = static_cast<NiTriShapeData*>(pkGeometry->GetModelData());
    // The list must hold three indices per triangle because DeindexedCopy reads that many without
    // a check of its own.
    if (pkData == nullptr || pkData->GetVertexCount() == 0 || pkData->GetTriangleCount() == 0 ||
        pkData->GetTriList() == nullptr || pkData->GetVertices() == nullptr ||
        pkData->GetTriListLength() < 3u * pkData->GetTriangleCount())
        return false;
    float fMinX = pkData->GetVertices()[0].x;
    float fMaxX = fMinX;
    float fMinY = pkData->GetVertices()[0].y;
    float fMaxY = fMinY;
    for (uint16_t i = 0; i < pkData->GetVertexCount(); ++i)
    {
        const NiPoint3& kP = pkData->GetVertices()[i];
        fMinX = std::min(fMinX, kP.x);
        fMaxX = std::max(fMaxX, kP.x);
        fMinY = std::min(fMinY, kP.y);
        fMaxY = std::max(fMaxY, kP.y);
    }
    m_spShown = DeindexedCopy(pkData);
    m_spSource = DeindexedCopy(pkData);
    AttachChild(m_spShown.get());
    m_spShown->SetAppCulled(false);
    m_uiDirection = uiDirection;
    m_fStart = fStartDegrees;
    m_fEnd = fEndDegrees;
    return PgWin::Create(iX, iY, static_cast<uint32_t>(std::lround(fMaxX - fMinX)),
                         static_cast<uint32_t>(std::lround(fMaxY - fMinY)), pkParent, nullptr, 0);
}

void RadialGauge::SetValue(float fMaximum, float fCurrent)
{
    fMaximum = std::max(fMaximum, 0.0f);
    fCurrent = std::max(fCurrent, 0.0f);
    if (fMaximum == m_fMaximum && fCurrent == m_fCurrent)
        return;
    m_fMaximum = fMaximum;
    m_fCurrent = std::min(fCurrent, fMaximum);
    UpdateShape();
}

void RadialGauge::UpdateShape()
{
    if (!(m_fStart < kSectorDegrees) || !m_spShown)
        return;
    const int32_t iLast = static_cast<int32_t>(GetTriangleCount()) - 1;
    // For 30 of 100 between 0 and 360 degrees the angle is 108, which falls in sector 2. A maximum
    // of 0 would divide by zero, so it shows the start angle.
    const float fAngle = m_fMaximum != 0.0f ? m_fStart + (m_fEnd - m_fStart) * m_fCurrent / m_fMaximum : m_fStart;
    // The clamp is needed at the top end: 360 / 45 gives 8, while eight triangles end at index 7.
    const int32_t iSector = std::clamp(static_cast<int32_t>(fAngle / kSectorDegrees), 0, iLast);
    const int32_t iEndSector = std::clamp(static_cast<int32_t>(m_fEnd / kSectorDegrees), 0, iLast);
    m_iCurrentSector = iSector;

    NiGeometryData* pkShown = m_spShown->GetModelData();
    NiGeometryData* pkSource = m_spSource->GetModelData();
    NiPoint3* pkV = pkShown->GetVertices();
    NiFloatPair* pkUV = pkShown->GetTextures();
    const NiPoint3* pkSV = pkSource->GetVertices();
    const NiFloatPair* pkSUV = pkSource->GetTextures();
    // Earlier updates may have folded or bent these sectors, so they are restored first, the
    // current one included.
    for (int32_t t = 0; t <= iSector; ++t)
        for (int32_t k = 0; k < 3; ++k)
        {
            pkV[3 * t + k] = pkSV[3 * t + k];
            if (pkUV != nullptr)
                pkUV[3 * t + k] = pkSUV[3 * t + k];
        }
    // Putting corners 1 and 2 onto corner 0 leaves a triangle without area. Triangles after the
    // end sector are not touched.
    for (int32_t t = iSector + 1; t <= iEndSector; ++t)
        for (int32_t k = 1; k < 3; ++k)
        {
            pkV[3 * t + k] = pkV[3 * t];
            if (pkUV != nullptr)
                pkUV[3 * t + k] = pkUV[3 * t];
        }

    // The moving vertex: the first one on the side of the centroid that the sector calls for.
    const NiPoint3* pkTri = pkSV + 3 * iSector;
    const float fCentreX = (pkTri[0].x + pkTri[1].x + pkTri[2].x) / 3.0f;
    const float fCentreY = (pkTri[0].y + pkTri[1].y + pkTri[2].y) / 3.0f;
    // With sectors 0 to 7, bBelow holds in 1 to 4; bRight holds in 3 to 6 for direction 1 and in
    // the other four for any other direction.
    const bool bRight = (m_uiDirection == 1) == (((iSector + 1) & 4) != 0);
    const bool bBelow = ((iSector - 1) & 4) == 0;
    int32_t iMoving = -1;
    for (int32_t k = 0; k < 3 && iMoving < 0; ++k)
        if ((pkTri[k].x > fCentreX) == bRight && (pkTri[k].y > fCentreY) == bBelow)
            iMoving = k;
    if (iMoving >= 0)
    {
        const int32_t iOther = (iMoving + (m_uiDirection == 1 ? 2 : 1)) % 3;
        const float fR = fAngle * 1.57f / 90.0f;
        const int32_t iT = iSector % 4;
        float fV = 0.0f;
        // 1.57 approximates half of pi, and in each case fV runs from about 0 to about 1 across
        // the sector. At 108 degrees fR is 1.884, so case 2 gives tan(0.314), about 0.32. Sectors
        // 4 to 7 share the cases because the tangent repeats every half turn.
        switch (iT)
        {
        case 0: fV = std::tan(fR); break;
        case 1: fV = 1.0f - std::tan(1.57f - fR); break;
        case 2: fV = std::tan(fR - 1.57f); break;
        default: fV = 1.0f - std::tan(-fR); break;
        }
        const int32_t iM = 3 * iSector + iMoving;
        const int32_t iO = 3 * iSector + iOther;
        // Both ends are read from the untouched copy, so repeated updates do not add up. The
        // corner moves along x in sectors 0, 3, 4 and 7 and along y in the others.
        if (iT == 0 || iT == 3)
        {
            pkV[iM].x = pkSV[iO].x + (pkSV[iM].x - pkSV[iO].x) * fV;
            if (pkUV != nullptr)
                pkUV[iM].x = pkSUV[iO].x + (pkSUV[iM].x - pkSUV[iO].x) * fV;
        }
        else
        {
            pkV[iM].y = pkSV[iO].y + (pkSV[iM].y - pkSV[iO].y) * fV;
            if (pkUV != nullptr)
                pkUV[iM].y = pkSUV[iO].y + (pkSUV[iM].y - pkSUV[iO].y) * fV;
        }
    }
    // The arrays were written directly, so the data has to be flagged for the renderer to take up
    // the new vertices and texture coordinates.
    pkShown->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::TEXTURE_MASK);
}

RadialGauge* CreateRadialGauge(int32_t iX, int32_t iY, NiTriShape* pkGeometry, uint32_t uiDirection,
                               float fStartDegrees, float fEndDegrees, PgWin* pkParent)
{
    return CreateWindowOf<RadialGauge>([&](RadialGauge& kGauge) {
        return kGauge.Create(iX, iY, pkGeometry, uiDirection, fStartDegrees, fEndDegrees, pkParent);
    });
}
