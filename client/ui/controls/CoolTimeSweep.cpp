/*
 * Draws a cool-down as a square of five triangles that is eaten away by angle. Create builds the
 * hidden shape, Start records a start time and restores the full square, and each Update turns the
 * current time into a fraction, has ShapeAt compute the vertices and copies them into the
 * geometry. Start does not show the window; the next Update does, or stops the sweep if the time
 * is already up.
 */
#include "client/ui/controls/CoolTimeSweep.h"

#include "client/ui/window/UiWindowManager.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"

#include <cmath>
#include <numbers>

namespace
{
// Each triangle: (edge point, centre, next point).
constexpr float kSweepSquare[CoolTimeSweep::kVertexCount][2] = {
    {16, 0},  {16, 16}, {32, 0},  //
    {32, 0},  {16, 16}, {32, 32}, //
    {32, 32}, {16, 16}, {0, 32},  //
    {0, 32},  {16, 16}, {0, 0},   //
    {0, 0},   {16, 16}, {16, 0},
};

// Distance from an edge's start along a side of the square as the sweep passes it.
float SideOffset(float fB, float fQ)
{
    // fB is the angle swept since the side's first corner and fQ an eighth of a turn: fB = 0 gives
    // 0, fB = fQ gives the middle, 16, and fB = 2 * fQ gives the far corner, 32.
    return fB <= fQ ? 16.0f - 16.0f * std::tan(fQ - fB) : 16.0f + 16.0f * std::tan(fB - fQ);
}
} // namespace

CoolTimeSweep::~CoolTimeSweep() = default;

void CoolTimeSweep::FullShape(float afXY[kVertexCount][2])
{
    for (uint32_t i = 0; i < kVertexCount; ++i)
    {
        afXY[i][0] = kSweepSquare[i][0];
        afXY[i][1] = kSweepSquare[i][1];
    }
}

uint32_t CoolTimeSweep::ShapeAt(float fFraction, float afXY[kVertexCount][2])
{
    FullShape(afXY);
    // The limits are the square's corners. The first and last triangles cover an eighth of a turn
    // each and the three between them a quarter each, because the sweep starts in the middle of
    // the top side.
    const bool abCollapsed[4] = {fFraction > 1.0f / 8.0f, fFraction > 3.0f / 8.0f, fFraction > 5.0f / 8.0f,
                                 fFraction >= 7.0f / 8.0f};
    uint32_t uiCurrent = 0;
    for (uint32_t t = 0; t < 4; ++t)
    {
        if (!abCollapsed[t])
            break;
        // Moving the edge point onto the next point leaves a triangle without area, so it
        // disappears while the vertex count stays fixed.
        afXY[3 * t][0] = afXY[3 * t + 2][0];
        afXY[3 * t][1] = afXY[3 * t + 2][1];
        uiCurrent = t + 1;
    }
    const float fA = 2.0f * std::numbers::pi_v<float> * fFraction;
    const float fQ = std::numbers::pi_v<float> / 4.0f;
    float* pfPoint = afXY[3 * uiCurrent];
    switch (uiCurrent)
    {
    case 0:
        // At fraction 1/16 the angle is 22.5 degrees and x is about 22.6; at 1/8 it reaches the
        // corner, 32.
        pfPoint[0] = 16.0f + 16.0f * std::tan(fA);
        pfPoint[1] = 0.0f;
        break;
    case 1:
        pfPoint[0] = 32.0f;
        // At fraction 1/4 both forms give 16, the middle of the right side.
        pfPoint[1] = fA - fQ <= fQ ? 16.0f - 16.0f * std::tan(2.0f * fQ - fA) : 16.0f + 16.0f * std::tan(fA - 2.0f * fQ);
        break;
    case 2:
        // The bottom side is passed from right to left, hence the subtraction from 32: at fraction
        // 1/2 the offset is 16 and x is 16.
        pfPoint[0] = 32.0f - SideOffset(fA - 3.0f * fQ, fQ);
        pfPoint[1] = 32.0f;
        break;
    case 3:
        pfPoint[0] = 0.0f;
        pfPoint[1] = 32.0f - SideOffset(fA - 5.0f * fQ, fQ);
        break;
    default:
        // Runs from x = 0 at fraction 7/8 towards 16 at 1, where the last triangle has no area
        // left.
        pfPoint[0] = 16.0f - 16.0f * std::tan(8.0f * fQ - fA);
        pfPoint[1] = 0.0f;
        break;
    }
    return uiCurrent;
}

void CoolTimeSweep::WriteShape(const float afXY[kVertexCount][2])
{
    NiGeometryData* pkData = m_spShape ? m_spShape->GetModelData() : nullptr;
    if (pkData == nullptr)
        return;
    NiPoint3* pkVertices = pkData->GetVertices();
    for (uint32_t i = 0; i < kVertexCount; ++i)
        pkVertices[i] = NiPoint3(afXY[i][0], afXY[i][1], 0.0f);
    // Without the mark the renderer could go on drawing the vertices it copied earlier.
    pkData->MarkAsChanged(NiGeometryData::VERTEX_MASK);
}

bool CoolTimeSweep::Create(int32_t iX, int32_t iY, PgWin* pkParent)
{
    if (!PgWin::Create(iX, iY, 32, 32, pkParent, nullptr, 0))
        return false;
    SetEnabled(false);
    // The shape takes over both arrays, so they are not freed here. Triangles share no vertices,
    // which lets one collapse without dragging its neighbour along.
    auto* pkVertices = new NiPoint3[kVertexCount];
    auto* pusTriangles = new uint16_t[kVertexCount];
    for (uint16_t i = 0; i < kVertexCount; ++i)
    {
        pkVertices[i] = NiPoint3(kSweepSquare[i][0], kSweepSquare[i][1], 0.0f);
        pusTriangles[i] = i;
    }
    m_spShape = new NiTriShape(kVertexCount, pkVertices, nullptr, nullptr, nullptr, 0, 0, kTriangleCount, pusTriangles);
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    m_spShape->AttachProperty(spAlpha.get());
    NiRefPtr<NiVertexColorProperty> spColors(new NiVertexColorProperty());
    // No vertex colours are supplied; the black and the alpha come from the material below.
    spColors->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    m_spShape->AttachProperty(spColors.get());
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(NiColorRGB(0.0f, 0.0f, 0.0f));
    spMaterial->SetAlpha(0.75f);
    m_spShape->AttachProperty(spMaterial.get());
    m_spShape->UpdateProperties();
    AttachChild(m_spShape.get());
    SetVisible(false);
    return true;
}

void CoolTimeSweep::Start(float fNow, float fDuration, float fElapsed)
{
    m_bRunning = true;
    // Backdating lets a cool-down join midway: now 100, elapsed 3 and duration 10 give a start of
    // 97, so an update at 100 shows fraction 0.3.
    m_fStart = fNow - fElapsed;
    m_fDuration = fDuration;
    float afXY[kVertexCount][2];
    FullShape(afXY);
    WriteShape(afXY);
}

void CoolTimeSweep::Stop()
{
    m_bRunning = false;
    SetVisible(false);
}

void CoolTimeSweep::Update(float fTime)
{
    // A duration of 0 or less counts as finished, which also avoids the division.
    const float fFraction = m_fDuration > 0.0f ? (fTime - m_fStart) / m_fDuration : 1.0f;
    if (!m_bRunning || !(fFraction < 1.0f))
    {
        Stop();
        return;
    }
    float afXY[kVertexCount][2];
    // A time before the start, as after a negative elapsed time, shows the full square.
    ShapeAt(fFraction < 0.0f ? 0.0f : fFraction, afXY);
    WriteShape(afXY);
    SetVisible(m_bShown);
}

CoolTimeSweep* CreateCoolTimeSweep(int32_t iX, int32_t iY, PgWin* pkParent)
{
    return CreateWindowOf<CoolTimeSweep>([&](CoolTimeSweep& kSweep) { return kSweep.Create(iX, iY, pkParent); });
}
