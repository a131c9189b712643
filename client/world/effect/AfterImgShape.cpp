/*
 * Keeps the recent points of a trail in a ring and turns them into a textured triangle strip.
 * SetCapacity sizes the ring and builds the mesh, and must come before samples are added.
 * AddSample stores at the slot Advance returns, and Trim drops samples from the old end. Update
 * checks sizes with ValidateFill, writes the positions from oldest to newest and lets FinishStrip
 * do the rest. The two shapes share ring and mesh: one stores both edges of the ribbon, the other
 * a centre line that it widens towards the camera.
 */
#include "client/world/effect/AfterImgShape.h"

#include "engine/core/geometry/GeometryGroupRegistry.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeDynamicData.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiStencilProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/scene/culling/NiCamera.h"

#include <algorithm>
#include <cstdio>

TrailShapeHooks& GetTrailShapeHooks()
{
    static TrailShapeHooks s_kHooks;
    return s_kHooks;
}

namespace
{
// Without a hook installed the line is dropped.
void SendReport(const char* pcLine)
{
    const TrailShapeHooks& kHooks = GetTrailShapeHooks();
    if (kHooks.kSendClientErrorReport)
        kHooks.kSendClientErrorReport(pcLine);
}

// Gives null for a missing shape or for model data of another kind, so callers can pass
// m_spGeometry before it is built.
NiTriShapeDynamicData* StripData(NiTriShape* pkShape)
{
    if (pkShape == nullptr)
        return nullptr;
    return static_cast<NiTriShapeDynamicData*>(
        CastIfKindOf(&NiTriShapeDynamicData::ms_kTypeRecord, pkShape->GetModelData()));
}
}

AfterImgShape::AfterImgShape()
{
    m_spStencil = new NiStencilProperty();
    m_spZBuffer = new NiZBufferProperty();
    m_spAlpha = new NiAlphaProperty();
}

AfterImgShape::~AfterImgShape()
{
    // The data is taken out of its geometry group while m_spGeometry still holds it; with no
    // current registry there is nothing to leave.
    if (NiTriShapeDynamicData* pkData = StripData(m_spGeometry.get()))
        if (GeometryGroupRegistry* pkGroups = GeometryGroupRegistry::GetCurrent())
            pkGroups->RemoveFromGroup(pkData, nullptr);
}

NiTriShape* AfterImgShape::GetGeometry() const
{
    return m_spGeometry.get();
}

// Head is the newest sample and tail the oldest, both inclusive; -1 marks an empty ring. With
// capacity 50, tail 48 and head 1 the span is -47 + 50 = 3, so there are 4 samples.
uint32_t AfterImgShape::GetSampleCount() const
{
    if (m_iHead < 0 || m_iTail < 0)
        return 0;
    int32_t iSpan = m_iHead - m_iTail;
    if (iSpan < 0)
        iSpan += static_cast<int32_t>(m_uiCapacity);
    return static_cast<uint32_t>(iSpan) + 1;
}

// Moves the head one slot on and returns it for the caller to fill. In a full ring of 50 with tail
// 0 and head 49, no slot is free: the tail becomes 51 and wraps to 1, and the head wraps to 0,
// over the oldest sample.
int32_t AfterImgShape::Advance()
{
    const int32_t iCapacity = static_cast<int32_t>(m_uiCapacity);
    int32_t iFree = m_iTail - m_iHead - 1;
    if (m_iTail - m_iHead < 1)
        iFree += iCapacity;
    const int32_t iOldHead = m_iHead;
    ++m_iHead;
    if (iFree < 1)
        m_iTail = iOldHead + 2; // full: the oldest sample goes
    if (m_iHead >= iCapacity)
        m_iHead -= iCapacity;
    if (m_iTail >= iCapacity)
        m_iTail -= iCapacity;
    // Only the first sample after a reset gets here with -1; head and tail then both stand at 0.
    if (m_iTail < 0)
        m_iTail = 0;
    return m_iHead;
}

// Drops the oldest samples but always leaves the newest, so trimming never empties the ring. With
// tail 0 and head 4, a count of 3 leaves two samples and a count of 5 or more leaves one. A
// negative count drops nothing.
void AfterImgShape::Trim(int32_t iCount)
{
    if (m_iHead < 0 && m_iTail < 0)
        return;
    int32_t iSpan = m_iHead - m_iTail;
    if (iSpan < 0)
        iSpan += static_cast<int32_t>(m_uiCapacity);
    if (iCount < iSpan + 1)
        m_iTail = (m_iTail + std::max(iCount, 0)) % static_cast<int32_t>(m_uiCapacity);
    else
        m_iTail = m_iHead;
}

void AfterImgShape::Reset()
{
    // Only the indices are cleared; old points stay in m_kSamples but can no longer be reached.
    m_iTail = -1;
    m_iHead = -1;
    m_bActive = true;
    if (m_spGeometry)
        m_spGeometry->SetAppCulled(false);
}

// Counts from the oldest sample: with tail 48 and capacity 50, i = 3 is slot 1. The ring must not
// be empty, since a tail of -1 would wrap to a large unsigned value.
int32_t AfterImgShape::SampleIndex(uint32_t i) const
{
    return static_cast<int32_t>((static_cast<uint32_t>(m_iTail) + i) % m_uiCapacity);
}

// Allocates for a full ring once, so that later updates only rewrite the arrays: 50 samples need
// 100 vertices and 98 triangles. The index list never changes after this. The given radius serves
// as bound until FinishStrip computes a real one.
void AfterImgShape::BuildGeometry(float fBoundRadius)
{
    const uint32_t n = m_uiCapacity;
    const auto usVertices = static_cast<uint16_t>(2 * n);
    const auto usTriangles = static_cast<uint16_t>(2 * (n - 1));
    auto* pusList = new uint16_t[size_t(usTriangles) * 3];
    for (uint32_t i = 0; i + 1 < n; ++i)
    {
        // Each pair of neighbouring samples forms a quad of two triangles; for i = 1 they are (2,
        // 3, 4) and (3, 5, 4).
        const auto a = static_cast<uint16_t>(2 * i);
        const uint16_t akTriangles[6] = {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 3),
                                         uint16_t(a + 2)};
        std::copy(akTriangles, akTriangles + 6, pusList + size_t(i) * 6);
    }
    auto* pkColors = new NiColorRGBA[usVertices];
    std::fill(pkColors, pkColors + usVertices, NiColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    NiRefPtr<NiTriShapeDynamicData> spData(new NiTriShapeDynamicData(
        usVertices, new NiPoint3[usVertices], nullptr, pkColors, new NiFloatPair[usVertices], 1, 0, usTriangles,
        pusList, 0, 0));
    NiSphereBound kBound;
    kBound.m_kCenter = NiPoint3(0.0f, 0.0f, 0.0f);
    kBound.m_fRadius = fBoundRadius;
    spData->SetBound(kBound);
    GeometryGroupRegistry* pkGroups = GeometryGroupRegistry::GetCurrent();
    if (pkGroups != nullptr)
    {
        // The old data must leave its group before SetModelData replaces it below, because
        // afterwards it can no longer be reached through the shape.
        if (NiTriShapeDynamicData* pkOld = StripData(m_spGeometry.get()))
            pkGroups->RemoveFromGroup(pkOld, nullptr);
        pkGroups->AddToGroup(pkGroups->CreateGroup(2), spData.get(), nullptr);
    }
    // A rebuild swaps only the data. The shape object and its properties stay, including those
    // attached from outside, and pointers from GetGeometry remain valid.
    if (m_spGeometry)
        m_spGeometry->SetModelData(spData.get());
    else
    {
        m_spGeometry = new NiTriShape(spData.get());
        m_spGeometry->SetName("The Swoosh");
        m_spAlpha->SetAlphaBlending(true);
        m_spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
        m_spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
        m_spAlpha->SetAlphaTesting(true);
        m_spAlpha->SetTestMode(NiAlphaProperty::TEST_GREATER);
        m_spAlpha->SetTestRef(0);
        m_spZBuffer->SetZBufferTest(true);
        // The ribbon is hidden by nearer objects but writes no depth itself, so it does not cut
        // out transparent things drawn after it.
        m_spZBuffer->SetZBufferWrite(false);
        m_spZBuffer->SetTestFunction(NiAlphaProperty::TEST_LESSEQUAL);
        m_spStencil->SetStencilOn(false);
        // A ribbon can twist and show its back, so both sides are drawn.
        m_spStencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
        m_spGeometry->AttachProperty(m_spAlpha.get());
        m_spGeometry->AttachProperty(m_spZBuffer.get());
        m_spGeometry->AttachProperty(m_spStencil.get());
    }
}

// Checks everything the fill relies on before a pointer is used, and reports a failure in one
// line. Entries hold two points for the two-edged shape and one for the centre line, hence
// uiSamplesPerEntry.
bool AfterImgShape::ValidateFill(uint32_t uiCount, uint32_t uiSamplesPerEntry) const
{
    NiTriShapeDynamicData* pkData = StripData(m_spGeometry.get());
    const bool bVertices = pkData != nullptr && pkData->GetVertices() != nullptr;
    const bool bTextures = pkData != nullptr && pkData->GetTextures() != nullptr;
    const bool bColors = pkData != nullptr && pkData->GetColors() != nullptr;
    char acLine[160];
    if (!bVertices || !bTextures || !bColors)
    {
        // Presence only: an address of ours never goes to the server.
        std::snprintf(acLine, sizeof(acLine), "AfterImgShape0::Update() pkVerts:%d, pkTextures:%d, pkColors:%d\n",
                      bVertices ? 1 : 0, bTextures ? 1 : 0, bColors ? 1 : 0);
        SendReport(acLine);
        return false;
    }
    // Every index the fill will touch lies in the arrays: the doubled single sample needs four.
    const uint32_t uiVertexNeed = std::max(uiCount, 2u) * 2;
    const bool bRing = m_iHead >= 0 && m_iTail >= 0 && static_cast<uint32_t>(m_iHead) < m_uiCapacity &&
                       static_cast<uint32_t>(m_iTail) < m_uiCapacity && uiCount <= m_uiCapacity;
    const bool bSizes = uiVertexNeed <= pkData->GetVertexCount() &&
                        m_kSamples.size() >= size_t(m_uiCapacity) * uiSamplesPerEntry;
    if (bRing && bSizes)
        return true;
    // The fields that vary are the highest vertex index needed, tail, head and sample count; the
    // others are constant zeros.
    std::snprintf(acLine, sizeof(acLine), " A0 : %08X,%08X,%d,%d,%d,%d,%08X,%08X,%d\n", 0u, 0u, 0,
                  static_cast<int>(uiVertexNeed) - 1, m_iTail, m_iHead, 0u, 0u, static_cast<int>(uiCount));
    SendReport(acLine);
    return false;
}

// Expects ValidateFill to have passed and the positions of the first 2 * uiCount vertices to be
// written already.
void AfterImgShape::FinishStrip(uint32_t uiCount)
{
    NiTriShapeDynamicData* pkData = StripData(m_spGeometry.get());
    NiPoint3* pkVertices = pkData->GetVertices();
    NiFloatPair* pkTextures = pkData->GetTextures();
    NiColorRGBA* pkColors = pkData->GetColors();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // U runs from 1 at the oldest sample to 0 at the newest; five samples get 1, 0.75, 0.5,
        // 0.25 and 0. A single sample is handled apart, as it would divide by zero.
        const float fU = uiCount == 1 ? 1.0f : 1.0f - static_cast<float>(i) / static_cast<float>(uiCount - 1);
        pkTextures[2 * i] = NiFloatPair(fU, 1.0f);
        pkTextures[2 * i + 1] = NiFloatPair(fU, 0.0f);
        pkColors[2 * i] = m_kVertexColor;
        pkColors[2 * i + 1] = m_kVertexColor;
    }
    if (uiCount == 1)
    {
        // A single sample is drawn as two coincident segments.
        for (uint32_t v = 0; v < 2; ++v)
        {
            pkVertices[2 + v] = pkVertices[v];
            pkTextures[2 + v] = pkTextures[v];
            pkColors[2 + v] = pkColors[v];
        }
        uiCount = 2;
    }
    // Limits drawing to the filled part of the arrays: 4 samples use 6 triangles and 8 vertices.
    pkData->SetActiveTriangleCount(static_cast<uint16_t>(2 * uiCount - 2));
    pkData->SetActiveVertexCount(static_cast<uint16_t>(2 * uiCount));
    pkData->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::COLOR_MASK | NiGeometryData::TEXTURE_MASK);
    NiSphereBound kBound;
    // Only active vertices count, since those behind them may hold positions from a longer ribbon.
    // The Update below carries the new bound to the shape.
    kBound.ComputeFromPoints(static_cast<int32_t>(2 * uiCount), pkVertices);
    pkData->SetBound(kBound);
    m_spGeometry->Update(0.0f, true);
}

void AfterImgShape0::SetCapacity(uint32_t uiSamples)
{
    // At least two samples (a single one is doubled); at most what 16-bit indices address.
    m_uiCapacity = std::clamp(uiSamples, 2u, 32767u);
    m_kSamples.assign(size_t(m_uiCapacity) * 2, NiPoint3(0.0f, 0.0f, 0.0f));
    // Old indices could lie outside the new size, so a change of capacity also empties the ring.
    m_iHead = m_iTail = -1;
    BuildGeometry(10000.0f);
}

void AfterImgShape0::AddSample(const NiPoint3& kPoint0, const NiPoint3& kPoint1)
{
    // Returning before Advance leaves the ring untouched when no storage of the right size exists.
    if (m_kSamples.size() < size_t(m_uiCapacity) * 2)
        return;
    const int32_t iAt = Advance();
    m_kSamples[size_t(iAt) * 2] = kPoint0;
    m_kSamples[size_t(iAt) * 2 + 1] = kPoint1;
}

// A false result means that nothing was filled and the strip keeps its former content. The ribbon
// spans the two stored points, so neither time nor camera matters.
bool AfterImgShape0::Update(float fTime, const NiCamera* pkCamera)
{
    (void)fTime;
    (void)pkCamera;
    const uint32_t uiCount = GetSampleCount();
    if (!m_bActive || uiCount == 0)
        return false;
    if (!ValidateFill(uiCount, 2))
        return false;
    NiPoint3* pkVertices = StripData(m_spGeometry.get())->GetVertices();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const size_t uiAt = size_t(SampleIndex(i)) * 2;
        pkVertices[2 * i] = m_kSamples[uiAt];
        pkVertices[2 * i + 1] = m_kSamples[uiAt + 1];
    }
    FinishStrip(uiCount);
    return true;
}

void AfterImgShape1::SetCapacity(uint32_t uiSamples)
{
    m_uiCapacity = std::clamp(uiSamples, 2u, 32767u);
    m_kSamples.assign(m_uiCapacity, NiPoint3(0.0f, 0.0f, 0.0f));
    m_iHead = m_iTail = -1;
    BuildGeometry(50.0f);
}

void AfterImgShape1::AddSample(const NiPoint3& kPoint0, const NiPoint3& kPoint1)
{
    (void)kPoint1;
    if (m_kSamples.size() < m_uiCapacity)
        return;
    m_kSamples[size_t(Advance())] = kPoint0;
}

// Widens the centre line at right angles to both the path and the camera's X axis, which is the
// viewing direction of an NiCamera, so the ribbon turns its flat side to the viewer.
bool AfterImgShape1::Update(float fTime, const NiCamera* pkCamera)
{
    (void)fTime;
    const uint32_t uiCount = GetSampleCount();
    if (!m_bActive || uiCount == 0 || pkCamera == nullptr)
        return false;
    if (!ValidateFill(uiCount, 1))
        return false;
    NiPoint3* pkVertices = StripData(m_spGeometry.get())->GetVertices();
    const NiPoint3 kView = pkCamera->GetWorldXAxis();
    const float fHalf = m_fWidth * 0.5f;
    if (uiCount == 1)
    {
        // One point gives no direction to widen along, so both edges coincide and the strip has no
        // area.
        pkVertices[0] = pkVertices[1] = m_kSamples[size_t(SampleIndex(0))];
    }
    else
    {
        NiPoint3 kStep(0.0f, 0.0f, 0.0f);
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            const NiPoint3& kCentre = m_kSamples[size_t(SampleIndex(i))];
            if (i + 1 < uiCount)
                kStep = kCentre.Subtract(m_kSamples[size_t(SampleIndex(i + 1))]);
            // The newest sample keeps the previous step's vector.
            if (i == 0 || i + 1 == uiCount)
                m_kSide = kStep.UnitCross(kView);
            else
            {
                // Inner samples blend the previous side with the new one to soften bends. The
                // cross product is not normalised, so longer steps weigh more, and two samples at
                // the same place add zero and keep the previous side.
                m_kSide = m_kSide.Add(kStep.Cross(kView));
                m_kSide.Unitize();
            }
            // Half the width goes to each side: a width of 8 puts the edges 4 units from the
            // centre.
            pkVertices[2 * i] = kCentre.Add(m_kSide.Scale(fHalf));
            pkVertices[2 * i + 1] = kCentre.Subtract(m_kSide.Scale(fHalf));
        }
    }
    FinishStrip(uiCount);
    return true;
}
