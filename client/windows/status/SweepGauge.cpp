/*
 * Turns a ratio into a fan of triangles that is rewritten in place. Create makes a shape with a
 * fixed number of vertices, all at the picture's centre, and ends with a first SetRatio. SetRatio
 * clamps and stores the two figures and calls Rebuild, which makes a sorted list of rim angles
 * from them and writes one triangle for each neighbouring pair. Create has to succeed first,
 * because Rebuild takes the size, the start angle and the texture corners from the members it
 * fills.
 */
#include "client/windows/status/SweepGauge.h"

#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// Triangles share no vertices (48 * 3 = 144), so each can be moved or collapsed alone and the
// index list stays 0, 1, 2 and so on.
constexpr uint16_t kVertexCount = SweepGauge::kMaxTriangles * 3;

// The point of the rectangle's rim in the direction of the angle (degrees clockwise from up).
void RimPoint(float fDegrees, float fW, float fH, float& rfX, float& rfY)
{
    // The direction is scaled until it meets the nearer side, so the smaller of the two distances
    // wins. Window y grows downwards, hence the minus before the cosine. For 40 x 20 at 90 degrees
    // the direction is (1, 0), the distance 20 and the point (40, 10).
    const float fRad = fDegrees * std::numbers::pi_v<float> / 180.0f;
    const float fDx = std::sin(fRad);
    const float fDy = -std::cos(fRad);
    const float fHalfW = fW * 0.5f;
    const float fHalfH = fH * 0.5f;
    float fT = 1.0e9f;
    // A direction parallel to a pair of sides does not meet them; leaving that pair out avoids a
    // division by almost zero.
    if (std::fabs(fDx) > 1.0e-6f)
        fT = std::min(fT, fHalfW / std::fabs(fDx));
    if (std::fabs(fDy) > 1.0e-6f)
        fT = std::min(fT, fHalfH / std::fabs(fDy));
    rfX = fHalfW + fDx * fT;
    rfY = fHalfH + fDy * fT;
}
}  // namespace

SweepGauge::~SweepGauge() = default;

bool SweepGauge::Create(int32_t iX, int32_t iY, WinStateImage* pkImage, float fStartDegrees, float fFullDegrees,
                        PgWin* pkParent)
{
    WinStateRegion* pkRegion = pkImage != nullptr ? pkImage->GetRegion(0) : nullptr;
    if (pkRegion == nullptr || pkRegion->m_uiFullWidth == 0 || pkRegion->m_uiFullHeight == 0)
        return false;
    if (!PgWin::Create(iX, iY, pkRegion->m_uiFullWidth, pkRegion->m_uiFullHeight, pkParent, nullptr, 0))
        return false;
    SetEnabled(false);
    m_fW = static_cast<float>(pkRegion->m_uiFullWidth);
    m_fH = static_cast<float>(pkRegion->m_uiFullHeight);
    for (int i = 0; i < 4; ++i)
        m_akUV[i] = pkRegion->m_akUV[i];
    m_fStart = fStartDegrees;
    m_fFull = fFullDegrees;
    auto* pkVertices = new NiPoint3[kVertexCount];
    auto* pkUV = new NiFloatPair[kVertexCount];
    auto* pusTriangles = new uint16_t[kVertexCount];
    for (uint16_t i = 0; i < kVertexCount; ++i)
    {
        pkVertices[i] = NiPoint3(m_fW * 0.5f, m_fH * 0.5f, 0.0f);
        pkUV[i] = NiFloatPair{0.0f, 0.0f};
        pusTriangles[i] = i;
    }
    m_spShape = new NiTriShape(kVertexCount, pkVertices, nullptr, nullptr, pkUV, 1, 0, kMaxTriangles, pusTriangles);
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    m_spShape->AttachProperty(spAlpha.get());
    NiRefPtr<NiVertexColorProperty> spColors(new NiVertexColorProperty());
    spColors->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    m_spShape->AttachProperty(spColors.get());
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(pkImage->GetTexture());
    m_spShape->AttachProperty(spTexturing.get());
    m_spShape->UpdateProperties();
    AttachChild(m_spShape.get());
    // The stored figures start at -1, which clamped arguments cannot equal, so this first call
    // passes the unchanged test and writes the empty wipe.
    SetRatio(1.0f, 0.0f);
    return true;
}

void SweepGauge::SetRatio(float fMaximum, float fValue)
{
    // The maximum is clamped first because it then caps the value: (-5, 3) becomes 0 of 0.
    fMaximum = std::max(fMaximum, 0.0f);
    fValue = std::min(std::max(fValue, 0.0f), fMaximum);
    if (fMaximum == m_fMaximum && fValue == m_fValue)
        return;
    m_fMaximum = fMaximum;
    m_fValue = fValue;
    Rebuild();
}

void SweepGauge::Rebuild()
{
    // A maximum of 0 gives an empty wipe instead of a division by zero. 25 of 100 over a full
    // angle of 360 fills 90 degrees.
    m_fFilled = m_fMaximum > 0.0f ? m_fValue / m_fMaximum * m_fFull : 0.0f;
    NiGeometryData* pkData = m_spShape ? m_spShape->GetModelData() : nullptr;
    if (pkData == nullptr)
        return;
    // The angles of the fan's rim: the start, every step, the corners inside the sector, the end.
    std::vector<float> kAngles;
    if (m_fFilled > 0.0f)
    {
        // Start 0 with 90 degrees filled on a square picture: the steps 0 to 80, the corner at 45
        // and the end at 90 make 11 angles, thus 10 triangles.
        const float fEnd = m_fStart + m_fFilled;
        for (float fA = m_fStart; fA < fEnd; fA += kStepDegrees)
            kAngles.push_back(fA);
        const float fCorner = std::atan2(m_fW, m_fH) * 180.0f / std::numbers::pi_v<float>;
        // Corners repeat every turn, so a sector running past twelve o'clock needs those of the
        // next one too: on a square, 270 to 450 takes 315 from the first pass and 405 from the
        // second. A corner equal to the start or the end is left out, as that angle is in the list
        // already.
        for (float fBase = std::floor(m_fStart / 360.0f) * 360.0f; fBase < fEnd; fBase += 360.0f)
            for (float fC : {fCorner, 180.0f - fCorner, 180.0f + fCorner, 360.0f - fCorner})
                if (fBase + fC > m_fStart && fBase + fC < fEnd)
                    kAngles.push_back(fBase + fC);
        kAngles.push_back(fEnd);
        std::sort(kAngles.begin(), kAngles.end());
    }
    // n angles bound n - 1 triangles. The empty list is tested apart because 0 - 1 would wrap to a
    // huge size_t.
    const uint16_t usTriangles =
        static_cast<uint16_t>(std::min<size_t>(kAngles.empty() ? 0 : kAngles.size() - 1, kMaxTriangles));
    NiPoint3* pkVertices = pkData->GetVertices();
    NiFloatPair* pkUV = pkData->GetTextures();
    // Texture coordinates over the picture, bilinear between its corners.
    const auto UVAt = [this](float fX, float fY) {
        const float fU = m_fW > 0.0f ? fX / m_fW : 0.0f;
        const float fV = m_fH > 0.0f ? fY / m_fH : 0.0f;
        // Corners 0 and 3 span the top edge, 1 and 2 the bottom edge; the result lies between the
        // two by fV.
        NiFloatPair kTop{m_akUV[0].x + (m_akUV[3].x - m_akUV[0].x) * fU, m_akUV[0].y + (m_akUV[3].y - m_akUV[0].y) * fU};
        NiFloatPair kBottom{m_akUV[1].x + (m_akUV[2].x - m_akUV[1].x) * fU,
                            m_akUV[1].y + (m_akUV[2].y - m_akUV[1].y) * fU};
        return NiFloatPair{kTop.x + (kBottom.x - kTop.x) * fV, kTop.y + (kBottom.y - kTop.y) * fV};
    };
    const float fCX = m_fW * 0.5f;
    const float fCY = m_fH * 0.5f;
    for (uint16_t t = 0; t < kMaxTriangles; ++t)
    {
        float afX[3] = {fCX, fCX, fCX};
        float afY[3] = {fCY, fCY, fCY};
        // Places past the sector keep all three points at the centre and so have no area. They are
        // rewritten as well, since a fuller wipe may have used them before.
        if (t < usTriangles)
        {
            RimPoint(kAngles[t], m_fW, m_fH, afX[1], afY[1]);
            RimPoint(kAngles[t + 1], m_fW, m_fH, afX[2], afY[2]);
        }
        for (int k = 0; k < 3; ++k)
        {
            pkVertices[t * 3 + k] = NiPoint3(afX[k], afY[k], 0.0f);
            if (pkUV != nullptr)
                pkUV[t * 3 + k] = UVAt(afX[k], afY[k]);
        }
    }
    m_usDrawn = usTriangles;
    pkData->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::TEXTURE_MASK);
}

SweepGauge* CreateSweepGauge(int32_t iX, int32_t iY, WinStateImage* pkImage, float fStartDegrees, float fFullDegrees,
                             PgWin* pkParent)
{
    return CreateWindowOf<SweepGauge>(
        [&](SweepGauge& kGauge) { return kGauge.Create(iX, iY, pkImage, fStartDegrees, fFullDegrees, pkParent); });
}
