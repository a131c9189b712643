#pragma once
// AfterImgShape: the geometry of a weapon trail. It keeps the recent sample positions in a ring
// (capacity samples; a full ring drops its oldest) and turns them every frame into one triangle
// strip named "The Swoosh": AfterImgShape0 spans the strip between two points per sample (the two
// dummies of a blade), AfterImgShape1 lays a ribbon of the set width along one point per sample,
// turned to face the camera. The arrays are made once per capacity; a rebuild only rewrites the
// active prefix and marks the data changed. An inconsistent ring or missing array is refused
// before anything is written and reported through TrailShapeHooks (its line carries no object
// address, only zeros in the address fields). Only AfterImgEff makes and drives them; main thread
// only.
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <functional>
#include <vector>

class NiAlphaProperty;
class NiCamera;
class NiStencilProperty;
class NiTriShape;
class NiZBufferProperty;

struct TrailShapeHooks
{
    // Sends a client error report line to the server (department 2, command 15).
    std::function<void(const char* pcText)> kSendClientErrorReport;
};
TrailShapeHooks& GetTrailShapeHooks();

class AfterImgShape
{
public:
    AfterImgShape();
    virtual ~AfterImgShape();
    AfterImgShape(const AfterImgShape&) = delete;
    AfterImgShape& operator=(const AfterImgShape&) = delete;

    // (Re)builds the sample array and the geometry for n samples (at least 2).
    virtual void SetCapacity(uint32_t uiSamples) = 0;
    // Rebuilds the strip from the samples; true when the geometry was rebuilt.
    virtual bool Update(float fTime, const NiCamera* pkCamera) = 0;
    // Adds a sample (the one-point shape uses the first point only).
    virtual void AddSample(const NiPoint3& kPoint0, const NiPoint3& kPoint1) = 0;

    // Keeps only the newest samples: the tail moves n on, or to the head when n reaches the count.
    void Trim(int32_t iCount);
    // Empty, active, the geometry shown.
    void Reset();

    uint32_t GetSampleCount() const;
    uint32_t GetCapacity() const { return m_uiCapacity; }
    int32_t GetHead() const { return m_iHead; }
    int32_t GetTail() const { return m_iTail; }
    // The sample of the ring position (oldest first is GetTail onwards).
    NiTriShape* GetGeometry() const;
    void SetWidth(float fWidth) { m_fWidth = fWidth; }
    float GetWidth() const { return m_fWidth; }
    bool IsActive() const { return m_bActive; }

protected:
    // Advances the ring by one sample and answers the ring position to write.
    int32_t Advance();
    // Builds the strip arrays for the capacity with the model bound radius.
    void BuildGeometry(float fBoundRadius);
    // The index of the i-th oldest sample in the ring.
    int32_t SampleIndex(uint32_t i) const;
    // Texture coordinates, colours, the doubled single sample, active counts, bound and update.
    void FinishStrip(uint32_t uiCount);
    // Checks the arrays and ring before a fill; reports and answers false when anything is off.
    bool ValidateFill(uint32_t uiCount, uint32_t uiSamplesPerEntry) const;

    float m_fWidth = 5.0f;
    uint32_t m_uiCapacity = 256;
    bool m_bActive = false;
    int32_t m_iTail = -1;
    int32_t m_iHead = -1;
    NiColorRGBA m_kVertexColor = NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<NiPoint3> m_kSamples;
    NiRefPtr<NiStencilProperty> m_spStencil;
    NiRefPtr<NiZBufferProperty> m_spZBuffer;
    NiRefPtr<NiAlphaProperty> m_spAlpha;
    NiRefPtr<NiTriShape> m_spGeometry;
};

// Two points per sample: the strip spans between them.
class AfterImgShape0 final : public AfterImgShape
{
public:
    void SetCapacity(uint32_t uiSamples) override;
    bool Update(float fTime, const NiCamera* pkCamera) override;
    void AddSample(const NiPoint3& kPoint0, const NiPoint3& kPoint1) override;
};

// One point per sample: a ribbon of the width, its side perpendicular to the path and the view.
class AfterImgShape1 final : public AfterImgShape
{
public:
    void SetCapacity(uint32_t uiSamples) override;
    // False (geometry untouched) without a camera.
    bool Update(float fTime, const NiCamera* pkCamera) override;
    void AddSample(const NiPoint3& kPoint0, const NiPoint3& kPoint1) override;

private:
    NiPoint3 m_kSide;
};
