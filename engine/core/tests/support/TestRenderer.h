/*
 * Keeps its test-facing state in public fields: a test sets the switches before a call and reads
 * the recorded values after it. The drawing and frame hooks are protected, so tests reach them
 * through the public operations of NiRenderer. Simple getters and setters are answered inline from
 * private members and leave no trace in the call log. The data classes at the top are what the
 * factories attach, and three of them count their live instances so a test can detect data that
 * was not released.
 */
#pragma once
// TestRenderer: a renderer of the tests' own that draws nothing and records what it is asked.
//
// Each operation appends its name to Calls() ("Do_BeginFrame", "LockRenderer", ...); the Do_
// operations and the renderer-data factories answer the switches below, so tests can make any
// step fail. It owns a default render target group: a back buffer of 640 x 480 in BGRA32 and a
// depth/stencil buffer, both with renderer data. Texture, palette and buffer renderer data are
// small recording objects of its own. Constructing it makes it the current renderer.
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/renderer/NiDepthStencilBuffer.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/texture/NiTexture.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <cstdint>
#include <string>
#include <vector>

// Buffer renderer data answering a fixed pixel format.
class TestBufferData : public Ni2DBuffer::RendererData
{
public:
    // Takes its own copy of the format, so the caller's descriptor may go away afterwards.
    explicit TestBufferData(const PixelFormatDesc& kFormat) : m_kFormat(kFormat) {}
    // The pointer refers to the member, so it is valid only as long as this object. Null stands
    // for a buffer whose format is unknown.
    const PixelFormatDesc* GetPixelFormat() const override { return m_bHasFormat ? &m_kFormat : nullptr; }

    PixelFormatDesc m_kFormat;
    // Clear it to make the buffer report no format; FastCopy then has nothing to compare and
    // returns false.
    bool m_bHasFormat = true;
};

// Texture renderer data of a fixed size; counts live instances.
class TestTextureData : public NiTexture::RendererData
{
public:
    // The size is fixed here and does not follow later changes to the texture.
    TestTextureData(uint32_t uiWidth, uint32_t uiHeight) : m_uiWidth(uiWidth), m_uiHeight(uiHeight) { ++ms_iLive; }
    // Pairs with the constructor's increment. Creating two objects and deleting one leaves the
    // counter one higher than before.
    ~TestTextureData() override { --ms_iLive; }
    uint32_t GetWidth() const override { return m_uiWidth; }
    uint32_t GetHeight() const override { return m_uiHeight; }

    uint32_t m_uiWidth;
    uint32_t m_uiHeight;
    // A plain int without synchronisation, shared by all instances.
    static int ms_iLive;
};

// Palette renderer data; counts live instances.
class TestPaletteData : public NiPalette::RendererData
{
public:
    // Carries no palette content; its existence, and the count, are all a test can observe.
    TestPaletteData() { ++ms_iLive; }
    ~TestPaletteData() override { --ms_iLive; }
    static int ms_iLive;
};

// Render target group data; counts live instances.
class TestGroupData : public NiRenderTargetGroup::RendererData
{
public:
    // The renderer's own factories never create this type; it is for code that attaches group data
    // itself.
    TestGroupData() { ++ms_iLive; }
    ~TestGroupData() override { --ms_iLive; }
    static int ms_iLive;
};

class TestRenderer : public NiRenderer
{
public:
    TestRenderer();
    ~TestRenderer() override;

    using NiRenderer::FindClosestDepthStencilFormat;

    // ---- Record ---------------------------------------------------------------------------------
    const std::vector<std::string>& Calls() const { return m_kCalls; }
    size_t CountCalls(const std::string& strName) const;
    // Empties the list of names only. The drawn objects, the last values and the switches stay, so
    // a test that reuses the renderer must reset those itself.
    void ClearCalls() { m_kCalls.clear(); }

    // ---- Switches -------------------------------------------------------------------------------
    bool m_bBeginFrameResult = true;
    // Returned by the Do_ hook alone, after the call has been logged; what a failure means for the
    // frame state is up to NiRenderer.
    bool m_bEndFrameResult = true;
    bool m_bDisplayFrameResult = true;
    bool m_bBeginGroupResult = true;
    // While false, ending a group leaves m_pkCurrentGroup set.
    bool m_bEndGroupResult = true;
    bool m_bTextureDataResult = true;     // source, rendered and cube-map textures
    // The whole answer of IsDepthBufferCompatible, whatever two buffers are passed.
    bool m_bDepthBufferCompatible = true;
    // When false, the depth format search returns null but still records the requested bits.
    bool m_bFindDepthFormat = true;
    // Handed back unchanged by GetFlags; nothing in the renderer acts on it.
    uint32_t m_uiFlags = 0;
    // Only reported to callers; this class does not enforce it.
    uint32_t m_uiMaxBuffers = 4;
    // Serves twice: as the closest pixel format for any request, and as the format given to the
    // buffers of rendered textures.
    PixelFormatDesc m_kTextureFormat = PixelFormatDesc::BGRA32;

    // ---- What was asked -------------------------------------------------------------------------
    NiRenderTargetGroup* m_pkCurrentGroup = nullptr;
    // Written by a direct clear and by a successful start of a group.
    uint32_t m_uiLastClearFlags = 0;
    // Lock depth read inside the hook; 0 also means that the hook has not run yet.
    uint32_t m_uiLockDepthInLockHook = 0;
    uint32_t m_uiLockDepthInUnlockHook = 0;
    // World location, direction, up and right, at indexes 0 to 3.
    NiPoint3 m_akCameraData[4];
    // Borrowed from the last full camera call, not copied. The screen-space call does not reset
    // it, so it can be older than m_pkLastPort.
    const NiViewFrustum* m_pkLastFrustum = nullptr;
    const NiCameraPort* m_pkLastPort = nullptr;
    // One entry per draw hook call, in order, mixing shapes, strips, particles, lines and screen
    // textures. An object drawn twice appears twice.
    std::vector<void*> m_kDrawn;
    // Mutable because the format search that fills it is a const method.
    mutable uint32_t m_uiLastDepthBits = 0;
    mutable uint32_t m_uiLastStencilBits = 0;

    // Members are destroyed in reverse order of declaration, so the renderer gives up its
    // reference to the group before those to the depth and back buffers.
    NiRefPtr<Ni2DBuffer> m_spBackBuffer;
    NiRefPtr<NiDepthStencilBuffer> m_spDepthBuffer;
    NiRefPtr<NiRenderTargetGroup> m_spDefaultGroup;

    // ---- NiRenderer -----------------------------------------------------------------------------
    const char* GetDriverInfo() const override { return "TestRenderer"; }
    uint32_t GetFlags() const override { return m_uiFlags; }
    void SetDepthClear(float fZClear) override { m_fDepthClear = fZClear; }
    float GetDepthClear() const override { return m_fDepthClear; }
    void SetBackgroundColor(const NiColorRGBA& kColor) override { m_kBackground = kColor; }
    // A colour without alpha is stored as opaque, so reading back (0.2, 0.4, 0.6) gives an alpha
    // of 1.
    void SetBackgroundColor(const NiColorRGB& kColor) override { m_kBackground = NiColorRGBA(kColor.r, kColor.g, kColor.b, 1.0f); }
    void GetBackgroundColor(NiColorRGBA& kColor) const override { kColor = m_kBackground; }
    void SetStencilClear(uint32_t uiClear) override { m_uiStencilClear = uiClear; }
    uint32_t GetStencilClear() const override { return m_uiStencilClear; }
    bool ValidateRenderTargetGroup(NiRenderTargetGroup* pkGroup) override;
    bool IsDepthBufferCompatible(Ni2DBuffer* pkBuffer, NiDepthStencilBuffer* pkDepthBuffer) override;
    NiRenderTargetGroup* GetDefaultRenderTargetGroup() const override { return m_spDefaultGroup.get(); }
    // Null until a group is started and again after a successful end.
    NiRenderTargetGroup* GetCurrentRenderTargetGroup() const override { return m_pkCurrentGroup; }
    NiDepthStencilBuffer* GetDefaultDepthStencilBuffer() const override { return m_spDepthBuffer.get(); }
    Ni2DBuffer* GetDefaultBackBuffer() const override { return m_spBackBuffer.get(); }
    const PixelFormatDesc* FindClosestPixelFormat(const NiTextureFormatPrefs& kPrefs) const override;
    // An override hides all base overloads of the same name; the using-declaration near the top of
    // the class keeps them callable on a TestRenderer.
    std::unique_ptr<PixelFormatDesc> FindClosestDepthStencilFormat(const PixelFormatDesc* pkFrontFormat,
                                                                   uint32_t uiDepthBits,
                                                                   uint32_t uiStencilBits) const override;
    uint32_t GetMaxBuffersPerRenderTargetGroup() const override { return m_uiMaxBuffers; }
    bool GetIndependentBufferBitDepths() const override { return true; }
    bool QueryTextureManager(NiTexture* pkTexture, uint32_t uiQuery, void* pvResult) override;
    bool SetMipmapSkipLevel(uint32_t uiLevel) override;
    uint32_t GetMipmapSkipLevel() const override { return m_uiSkipLevel; }
    bool PrecacheGeometry(NiGeometry* pkGeometry, uint32_t, uint32_t) override;
    void PurgeGeometryData(NiGeometryData* pkData) override;
    void PurgeMaterial(NiMaterialProperty* pkMaterial) override;
    void PurgeEffect(NiDynamicEffect* pkEffect) override;
    void PurgeScreenTextureRendererData(NiScreenTexture* pkScreenTexture) override;
    void PurgeSkinPartitionRendererData(NiSkinPartition* pkPartition) override;
    void PurgeSkinInstance(NiSkinInstance* pkSkinInstance) override;
    bool PurgeTexture(NiTexture* pkTexture) override;
    bool PurgeAllTextures(bool bPurgeLocked) override;
    NiRefPtr<NiPixelData> TakeScreenShot(const NiRect<uint32_t>* pkScreenRect) override;
    bool FastCopy(Ni2DBuffer* pkSrc, Ni2DBuffer* pkDest, const NiRect<uint32_t>* pkSrcRect, uint32_t uiDestX,
                  uint32_t uiDestY) override;
    bool Copy(Ni2DBuffer* pkSrc, Ni2DBuffer* pkDest, const NiRect<uint32_t>* pkSrcRect,
              const NiRect<uint32_t>* pkDestRect, uint32_t uiFilter) override;
    bool GetCullSwap() const override { return m_bCullSwap; }
    // Accepts either value, so the result is true even when nothing changes.
    bool SetCullSwap(bool bCullSwap) override
    {
        m_bCullSwap = bCullSwap;
        return true;
    }
    float GetFarFogAmount() const override { return m_fFarFog; }
    void SetFarFogAmount(float fAmount) override { m_fFarFog = fAmount; }
    bool CreateSourceTextureRendererData(NiSourceTexture* pkTexture) override;
    bool CreateRenderedTextureRendererData(NiRenderedTexture* pkTexture) override;
    bool CreateSourceCubeMapRendererData(NiSourceCubeMap* pkCubeMap) override;
    bool CreateRenderedCubeMapRendererData(NiRenderedCubeMap* pkCubeMap) override;
    bool CreateDynamicTextureRendererData(NiTexture* pkTexture) override;
    void CreatePaletteRendererData(NiPalette* pkPalette) override;
    bool CreateDepthStencilRendererData(Ni2DBuffer* pkBuffer, const PixelFormatDesc& kFormat) override;
    void* LockDynamicTexture(NiTexture* pkTexture, uint32_t& ruiPitch) override;
    bool UnLockDynamicTexture(NiTexture* pkTexture) override;

protected:
    // The lock hooks add no locking of their own; they log the call and sample the depth.
    void LockRenderer() override;
    void UnlockRenderer() override;
    bool Do_BeginFrame() override;
    bool Do_EndFrame() override;
    bool Do_DisplayFrame() override;
    void Do_ClearBuffer(const NiRect<float>* pkRect, uint32_t uiClearFlags) override;
    void Do_SetCameraData(const NiPoint3& kWorldLoc, const NiPoint3& kWorldDir, const NiPoint3& kWorldUp,
                          const NiPoint3& kWorldRight, const NiViewFrustum& kFrustum, const NiCameraPort& kPort) override;
    void Do_SetScreenSpaceCameraData(const NiCameraPort* pkPort) override;
    bool Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* pkGroup, uint32_t uiClearFlags) override;
    bool Do_EndUsingRenderTargetGroup() override;
    void Do_RenderShape(NiTriShape* pkShape) override;
    void Do_RenderTristrips(NiTriStrips* pkStrips) override;
    void Do_RenderPoints(NiParticles* pkParticles) override;
    void Do_RenderLines(NiLines* pkLines) override;
    void Do_RenderScreenTexture(NiScreenTexture* pkScreenTexture) override;

private:
    // Const, so that const queries can log as well, which is why the list is mutable. It takes no
    // lock, so calls from several threads need outside ordering.
    void Record(const char* pcName) const { m_kCalls.emplace_back(pcName); }

    mutable std::vector<std::string> m_kCalls;
    float m_fDepthClear = 1.0f;
    NiColorRGBA m_kBackground;
    uint32_t m_uiStencilClear = 0;
    // Starts at 0 and is stored only; the texture factories ignore it when they choose a size.
    uint32_t m_uiSkipLevel = 0;
    bool m_bCullSwap = false;
    float m_fFarFog = 1.0f;
};
