#pragma once
// NiRenderer: the engine's abstract renderer.
//
// It fixes the frame protocol (BeginFrame, EndFrame, DisplayFrame), the protocol for drawing into
// a render target group, the renderer lock, the hand-off of geometry to the drawing back end and
// the factory operations through which textures, palettes and buffers obtain their renderer data.
// Every drawing operation is pure here; the device renderer implements them.
//
// Exactly one renderer is current: constructing a renderer publishes it (GetCurrent), destroying
// it clears that global. Drawing is allowed while a frame is open (frame state 1, or the off-screen
// frame state 1) and a render target group is in use; the render wrappers draw nothing otherwise.
//
// Locks: the renderer lock is held from a successful BeginUsingRenderTargetGroup to the matching
// EndUsingRenderTargetGroup and by whoever loads shader libraries (EnterRendererLock); it calls
// LockRenderer when first taken and UnlockRenderer just before it is finally released. The
// texture-data lock serialises the implementation's creation of source-texture and cube-map data.
// The frame state words belong to the drawing thread.
#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/math/NiRect.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>

class Ni2DBuffer;
class NiAccumulator;
class NiCamera;
class NiCameraPort;
class NiColorRGB;
class NiColorRGBA;
class NiDepthStencilBuffer;
class NiDynamicEffect;
class NiGeometry;
class NiGeometryData;
class NiInheritedEffects;
class NiInheritedProperties;
class NiLines;
class NiMaterialProperty;
class NiPalette;
class NiParticles;
class NiPixelData;
class NiPoint3;
class NiRenderedCubeMap;
class NiRenderedTexture;
class NiRenderTargetGroup;
class NiScreenTexture;
class NiSkinInstance;
class NiSkinPartition;
class NiSourceCubeMap;
class NiSourceTexture;
class NiTexture;
class NiTriShape;
class NiTriStrips;
class NiViewFrustum;
struct NiTextureFormatPrefs;
struct PixelFormatDesc;

class NiRenderer : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiRenderer, NiObject)

public:
    // Frame states.
    enum FrameState : uint32_t
    {
        FRAMESTATE_IDLE = 0,
        FRAMESTATE_INSIDE_FRAME = 1,
        FRAMESTATE_WAITING_FOR_DISPLAY = 2,
    };
    // Clear flags of BeginUsingRenderTargetGroup and Do_ClearBuffer.
    enum ClearFlags : uint32_t
    {
        CLEAR_BACKBUFFER = 0x1,
        CLEAR_STENCIL = 0x2,
        CLEAR_ZBUFFER = 0x4,
        CLEAR_ALL = 0x7,
    };
    // Capability bits of GetFlags.
    enum CapabilityFlags : uint32_t
    {
        CAPS_NONPOW2_CONDITIONAL_TEXT = 0x4, // sizes not powers of two, with restrictions
        CAPS_NONPOW2_TEXT = 0x8,             // textures of any size
    };

    // No sorter, all locks free, frame states 0, no group in use; becomes the current renderer.
    NiRenderer();
    // Clears the current renderer, deletes the locks and releases the sorter.
    ~NiRenderer() override;
    NiRenderer(const NiRenderer&) = delete;
    NiRenderer& operator=(const NiRenderer&) = delete;

    // The current renderer, or null.
    static NiRenderer* GetCurrent() { return ms_pkRenderer; }
    // Forgets the current renderer without destroying it (the core library's shut-down).
    static void ClearCurrent() { ms_pkRenderer = nullptr; }

    // ---- Frame protocol -------------------------------------------------------------------------

    // Refused (false) unless the frame state and the off-screen frame state are 0; on a true
    // Do_BeginFrame the frame state becomes 1.
    bool BeginFrame();
    // Requires frame state 1 and off-screen state 0; on a true Do_EndFrame the state becomes 2.
    bool EndFrame();
    // Requires frame state 2 and off-screen state 0; on a true Do_DisplayFrame the frame count
    // grows by one and the state returns to 0.
    bool DisplayFrame();

    // False outside a frame or while a group is in use; a null group is reported on the debug
    // output and refused. Otherwise takes the renderer lock and calls Do_BeginUsingRenderTargetGroup:
    // on success the group is in use and the lock stays held; on failure the lock is released.
    bool BeginUsingRenderTargetGroup(NiRenderTargetGroup* pkGroup, uint32_t uiClearFlags);
    // The same with GetDefaultRenderTargetGroup.
    bool BeginUsingDefaultRenderTargetGroup(uint32_t uiClearFlags);
    // False unless a frame is open and a group is in use, or when Do_EndUsingRenderTargetGroup
    // fails (lock and flag kept); else releases the lock, clears the flag, true.
    bool EndUsingRenderTargetGroup();

    // Whether drawing is allowed: (frame state 1 or off-screen state 1) and a group in use.
    bool IsDrawingAllowed() const;

    // ---- Camera and drawing wrappers --------------------------------------------------------------

    // Only while drawing is allowed: Do_SetCameraData with the camera's world location, the three
    // columns of its world rotation (direction, up, right), its frustum and its port. False when
    // nothing was passed on.
    bool SetCameraData(const NiPoint3& kWorldLoc, const NiPoint3& kWorldDir, const NiPoint3& kWorldUp,
                       const NiPoint3& kWorldRight, const NiViewFrustum& kFrustum, const NiCameraPort& kPort);
    // The same from a camera's world transform, frustum and port. Defined with the camera, which
    // hands its values to the overload above.
    bool SetCameraData(const NiCamera* pkCamera);
    // Only while drawing is allowed: Do_SetScreenSpaceCameraData (null: the whole target).
    bool SetScreenSpaceCameraData(const NiCameraPort* pkPort);
    // Only while drawing is allowed: Do_ClearBuffer (null rectangle: the whole target).
    bool ClearBuffer(const NiRect<float>* pkRect, uint32_t uiClearFlags);

    // The immediate-draw hand-off of each geometry class: makes the geometry's property state and
    // effect state the current states, then, only while drawing is allowed, calls the matching
    // Do_ operation. True when it was drawn.
    bool RenderShape(NiTriShape* pkShape, NiInheritedProperties* pkPropertyState, NiInheritedEffects* pkEffectState);
    bool RenderStrips(NiTriStrips* pkStrips, NiInheritedProperties* pkPropertyState, NiInheritedEffects* pkEffectState);
    bool RenderPoints(NiParticles* pkParticles, NiInheritedProperties* pkPropertyState,
                      NiInheritedEffects* pkEffectState);
    bool RenderLines(NiLines* pkLines, NiInheritedProperties* pkPropertyState, NiInheritedEffects* pkEffectState);
    bool RenderScreenTexture(NiScreenTexture* pkScreenTexture, NiInheritedProperties* pkPropertyState,
                             NiInheritedEffects* pkEffectState);

    // ---- Sorter -------------------------------------------------------------------------------

    // Replaces the sorter (reference counted through the accumulator hook below; null removes it).
    void SetSorter(NiAccumulator* pkSorter);
    NiAccumulator* GetSorter() const { return m_pkSorter; }

    // How the renderer holds a reference on its sorter: the accumulator as a reference-counted
    // object. Installed by the accumulators at start-up, before any sorter is set; without it the
    // sorter is held uncounted.
    using SorterAsRefObject = NiRefObject* (*)(NiAccumulator* pkSorter);
    static void SetSorterRefHook(SorterAsRefObject pfnHook);

    // ---- State ----------------------------------------------------------------------------------

    uint32_t GetFrameState() const { return m_uiFrameState; }
    uint32_t GetOffScreenFrameState() const { return m_uiOffScreenFrameState; }
    // Frames displayed.
    uint32_t GetFrameID() const { return m_uiFrameCount; }
    bool IsRenderTargetGroupActive() const { return m_bRenderTargetGroupActive; }
    NiInheritedProperties* GetCurrentPropertyState() const { return m_pkCurrProperties; }
    NiInheritedEffects* GetCurrentEffectState() const { return m_pkCurrEffects; }

    // ---- Locks ----------------------------------------------------------------------------------

    // Takes the renderer lock (re-entrant); LockRenderer runs when the depth becomes 1.
    void EnterRendererLock();
    // UnlockRenderer runs when the depth is 1, then one level of the lock is released.
    void LeaveRendererLock();
    uint32_t GetRendererLockDepth() const { return m_kRendererLock.GetDepth(); }
    const NiCriticalSection& GetRendererLock() const { return m_kRendererLock; }
    // The lock reserved for the implementation (its geometry precaching).
    NiCriticalSection& GetPrecacheLock() { return m_kPrecacheLock; }
    // Held by the implementation while it creates source-texture and cube-map renderer data.
    NiCriticalSection& GetTextureDataLock() { return m_kTextureDataLock; }

    // ---- Operations of the implementation ------------------------------------------------------

    virtual const char* GetDriverInfo() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual void SetDepthClear(float fZClear) = 0;
    virtual float GetDepthClear() const = 0;
    virtual void SetBackgroundColor(const NiColorRGBA& kColor) = 0;
    // Alpha 1.
    virtual void SetBackgroundColor(const NiColorRGB& kColor) = 0;
    // Components as floats in 0..1.
    virtual void GetBackgroundColor(NiColorRGBA& kColor) const = 0;
    virtual void SetStencilClear(uint32_t uiClear) = 0;
    virtual uint32_t GetStencilClear() const = 0;
    virtual bool ValidateRenderTargetGroup(NiRenderTargetGroup* pkGroup) = 0;
    virtual bool IsDepthBufferCompatible(Ni2DBuffer* pkBuffer, NiDepthStencilBuffer* pkDepthBuffer) = 0;
    virtual NiRenderTargetGroup* GetDefaultRenderTargetGroup() const = 0;
    // The group bound by the last successful Do_BeginUsingRenderTargetGroup.
    virtual NiRenderTargetGroup* GetCurrentRenderTargetGroup() const = 0;
    // A window pixel as fractions of buffer 0 of the current target group: x / width and
    // 1 - y / height (pixel rows count downwards, fractions upwards). False when there is no group
    // or the buffer has no width or height.
    bool WindowToBufferFraction(int32_t iPixelX, int32_t iPixelY, float& rfX, float& rfY) const;
    virtual NiDepthStencilBuffer* GetDefaultDepthStencilBuffer() const = 0;
    virtual Ni2DBuffer* GetDefaultBackBuffer() const = 0;
    // The supported texture format nearest to the preferences; null when none.
    virtual const PixelFormatDesc* FindClosestPixelFormat(const NiTextureFormatPrefs& kPrefs) const = 0;
    // A new descriptor the caller owns, or null.
    virtual std::unique_ptr<PixelFormatDesc> FindClosestDepthStencilFormat(const PixelFormatDesc* pkFrontFormat,
                                                                           uint32_t uiDepthBits,
                                                                           uint32_t uiStencilBits) const = 0;
    // The previous operation with 32 depth bits and 8 stencil bits.
    virtual std::unique_ptr<PixelFormatDesc> FindClosestDepthStencilFormat(const PixelFormatDesc* pkFrontFormat) const;
    // NiRenderTargetGroup::Create refuses larger groups.
    virtual uint32_t GetMaxBuffersPerRenderTargetGroup() const = 0;
    virtual bool GetIndependentBufferBitDepths() const = 0;
    virtual bool QueryTextureManager(NiTexture* pkTexture, uint32_t uiQuery, void* pvResult) = 0;
    virtual bool SetMipmapSkipLevel(uint32_t uiLevel) = 0;
    virtual uint32_t GetMipmapSkipLevel() const = 0;
    virtual bool PrecacheGeometry(NiGeometry* pkGeometry, uint32_t uiBonesPerPartition, uint32_t uiBonesPerVertex) = 0;
    virtual void PurgeGeometryData(NiGeometryData* pkData) = 0;
    virtual void PurgeMaterial(NiMaterialProperty* pkMaterial) = 0;
    virtual void PurgeEffect(NiDynamicEffect* pkEffect) = 0;
    virtual void PurgeScreenTextureRendererData(NiScreenTexture* pkScreenTexture) = 0;
    virtual void PurgeSkinPartitionRendererData(NiSkinPartition* pkPartition) = 0;
    virtual void PurgeSkinInstance(NiSkinInstance* pkSkinInstance) = 0;
    virtual bool PurgeTexture(NiTexture* pkTexture) = 0;
    // Drops the renderer data of every texture of the global texture list.
    virtual bool PurgeAllTextures(bool bPurgeLocked) = 0;
    // Buffer 0 of the current group (or the part inside the rectangle) as new pixel data with one
    // level and one face; null on failure.
    virtual NiRefPtr<NiPixelData> TakeScreenShot(const NiRect<uint32_t>* pkScreenRect) = 0;
    virtual bool FastCopy(Ni2DBuffer* pkSrc, Ni2DBuffer* pkDest, const NiRect<uint32_t>* pkSrcRect, uint32_t uiDestX,
                          uint32_t uiDestY) = 0;
    virtual bool Copy(Ni2DBuffer* pkSrc, Ni2DBuffer* pkDest, const NiRect<uint32_t>* pkSrcRect,
                      const NiRect<uint32_t>* pkDestRect, uint32_t uiFilter) = 0;
    virtual bool GetCullSwap() const = 0;
    virtual bool SetCullSwap(bool bCullSwap) = 0;
    virtual float GetFarFogAmount() const = 0;
    virtual void SetFarFogAmount(float fAmount) = 0;
    // True here.
    virtual bool IsReady(NiObject* pkObject);

    virtual bool CreateSourceTextureRendererData(NiSourceTexture* pkTexture) = 0;
    virtual bool CreateRenderedTextureRendererData(NiRenderedTexture* pkTexture) = 0;
    virtual bool CreateSourceCubeMapRendererData(NiSourceCubeMap* pkCubeMap) = 0;
    virtual bool CreateRenderedCubeMapRendererData(NiRenderedCubeMap* pkCubeMap) = 0;
    virtual bool CreateDynamicTextureRendererData(NiTexture* pkTexture) = 0;
    // Called by every palette constructor and load.
    virtual void CreatePaletteRendererData(NiPalette* pkPalette) = 0;
    // Called by Ni2DBuffer::CreateRendererData; accepts only depth/stencil buffers.
    virtual bool CreateDepthStencilRendererData(Ni2DBuffer* pkBuffer, const PixelFormatDesc& kFormat) = 0;
    virtual void* LockDynamicTexture(NiTexture* pkTexture, uint32_t& ruiPitch) = 0;
    virtual bool UnLockDynamicTexture(NiTexture* pkTexture) = 0;

    // Stores both states as the current ones.
    virtual void BeginBatch(NiInheritedProperties* pkPropertyState, NiInheritedEffects* pkEffectState);
    // Nothing here; the implementation draws what was batched.
    virtual void EndBatch();
    // RenderShape / RenderStrips here.
    virtual void BatchRenderShape(NiTriShape* pkShape, NiInheritedProperties* pkPropertyState,
                                  NiInheritedEffects* pkEffectState);
    virtual void BatchRenderStrips(NiTriStrips* pkStrips, NiInheritedProperties* pkPropertyState,
                                   NiInheritedEffects* pkEffectState);

    // NiObject's lines and the "NiRenderer" header.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // Called when the renderer lock is first taken and just before it is finally released.
    virtual void LockRenderer();
    virtual void UnlockRenderer();

    virtual bool Do_BeginFrame() = 0;
    virtual bool Do_EndFrame() = 0;
    virtual bool Do_DisplayFrame() = 0;
    virtual void Do_ClearBuffer(const NiRect<float>* pkRect, uint32_t uiClearFlags) = 0;
    virtual void Do_SetCameraData(const NiPoint3& kWorldLoc, const NiPoint3& kWorldDir, const NiPoint3& kWorldUp,
                                  const NiPoint3& kWorldRight, const NiViewFrustum& kFrustum,
                                  const NiCameraPort& kPort) = 0;
    virtual void Do_SetScreenSpaceCameraData(const NiCameraPort* pkPort) = 0;
    virtual bool Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* pkGroup, uint32_t uiClearFlags) = 0;
    virtual bool Do_EndUsingRenderTargetGroup() = 0;
    virtual void Do_RenderShape(NiTriShape* pkShape) = 0;
    virtual void Do_RenderTristrips(NiTriStrips* pkStrips) = 0;
    virtual void Do_RenderPoints(NiParticles* pkParticles) = 0;
    virtual void Do_RenderLines(NiLines* pkLines) = 0;
    virtual void Do_RenderScreenTexture(NiScreenTexture* pkScreenTexture) = 0;

    NiAccumulator* m_pkSorter = nullptr;
    NiInheritedProperties* m_pkCurrProperties = nullptr;
    NiInheritedEffects* m_pkCurrEffects = nullptr;
    NiCriticalSection m_kRendererLock;
    NiCriticalSection m_kPrecacheLock;
    NiCriticalSection m_kTextureDataLock;
    uint32_t m_uiFrameState = FRAMESTATE_IDLE;
    // No operation of the engine changes it; kept for the implementation's off-screen frames.
    uint32_t m_uiOffScreenFrameState = FRAMESTATE_IDLE;
    uint32_t m_uiFrameCount = 0;
    bool m_bRenderTargetGroupActive = false;

private:
    static NiRenderer* ms_pkRenderer;
};
