#pragma once
// NiDX9Renderer: the engine's Direct3D 9 renderer. It loads Direct3D, describes the adapters
// once per process, creates the device from the application's wishes with the fallbacks of the
// device types, derives its limits from the device's capabilities, runs frames (begin, clear,
// end, present), binds render-target groups, survives device loss by resetting the device and
// rebuilding what depends on it, and turns the engine camera into view, projection and viewport.
//
// Lifetime: made by Create (null on failure, with GetLastErrorString telling why); the
// application holds the one renderer; its base constructor makes it the current renderer.
// Threading: main thread only; the base class takes the renderer lock around group use.
// Errors: failures are false or null results with a line on the engine's debug output.
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/math/NiTransform3D.h"
#include "engine/render/geometry/NiDX9VertexBufferManager.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class DX9RenderState;
class Direct3DAdapterDesc;
class Direct3DDeviceDesc;
class Direct3DSystemDesc;
class NiD3DDefaultShader;
class NiD3DShaderInterface;
class NiDX92DBufferData;
class NiDX9BufferGroup;
class GeometryBufferData;
class NiDX9BufferGroupManager;
class NiGenericShaderDeclaration;
class NiDX9ImplicitBufferData;
class NiDX9IndexBufferManager;
class NiDX9LightManager;
class NiDX9TexturePreparer;
struct NiDX9GeometryState;
struct NiDX9PrecacheRecord;
class NiScreenTexture;
class NiShader;
class SkinPartitionRecord;

// The camera's frustum as the renderer takes it.
struct NiDX9Frustum
{
    float fLeft = -0.5f;
    float fRight = 0.5f;
    float fTop = 0.5f;
    float fBottom = -0.5f;
    float fNear = 1.0f;
    float fFar = 2.0f;
    bool bOrtho = false;
};

// A viewport in 0..1 of the render target (top = 1 at the upper edge).
struct NiDX9Viewport
{
    float fLeft = 0.0f;
    float fRight = 1.0f;
    float fTop = 1.0f;
    float fBottom = 0.0f;
};

// The bone-matrix state a skin instance keeps for the renderer: frame stamp, matrix layout (3:
// 3 x 4 matrices, 4: 4 x 4 matrices), the form they were computed in (transposed flag, world
// transform kept apart), the matrices, and the optional skin-to-world matrix.
struct NiDX9SkinInstanceData
{
    uint32_t uiFrameStamp = 0xFFFFFFFFu;
    uint32_t uiMatrixCount = 0;
    uint32_t uiLayout = 4;
    bool bTransposed = true;
    bool bWorldSpace = false;
    // The skin instance the matrices are published on (cleared there when the record goes).
    NiSkinInstance* pkPublishedTo = nullptr;
    std::vector<float> kBoneMatrices;
    std::unique_ptr<d3d9::D3DMATRIX> spSkinToWorld;
};

// What the bone-matrix calculation reads of a skin: the world transform of the skin's root
// parent, the skin data's root transform, and per bone its world transform and offset transform.
struct NiDX9SkinBones
{
    NiTransform3D kRootParentWorld;
    NiTransform3D kSkinRoot;
    std::vector<NiTransform3D> kBoneWorlds;
    std::vector<NiTransform3D> kBoneOffsets;
};

class NiDX9Renderer : public NiRenderer
{
    NI_DECLARE_TYPE_RECORD(NiDX9Renderer, NiRenderer)

public:
    // Use flags of Create.
    enum CreateFlags : uint32_t
    {
        NO_AUTO_DEPTH_STENCIL = 0x01,
        FULLSCREEN = 0x04,
        STENCIL = 0x08,
        BITS16 = 0x10,
        MULTITHREADED = 0x20,
        FPU_PRESERVE = 0x40,
    };
    // Device type and vertex processing asked of Create.
    enum DeviceTypeId : uint32_t
    {
        HAL_PURE_HWVP = 0,    // hardware, pure device with hardware vertex processing
        HAL_HWVP = 1,
        HAL_MIXEDVP = 2,
        HAL_SWVP = 3,
        REF_SWVP = 4,     // reference, software vertex processing
        REF_HWVP = 5,
        REF_MIXEDVP = 6,
    };
    // Renderer capability flags of GetFlags.
    enum RendererFlags : uint32_t
    {
        HW_SKINNING = 0x2,
        NONPOW2_CONDITIONAL_TEXTURES = 0x4,
        NONPOW2_TEXTURES = 0x8,
    };
    // Presentation intervals and swap effects of Create.
    enum PresentationInterval : uint32_t
    {
        PRESENT_INTERVAL_IMMEDIATE = 0,
        PRESENT_INTERVAL_ONE = 1,
        PRESENT_INTERVAL_TWO = 2,
        PRESENT_INTERVAL_THREE = 3,
        PRESENT_INTERVAL_FOUR = 4,
    };
    enum SwapEffect : uint32_t
    {
        SWAPEFFECT_DEFAULT = 0,
        SWAPEFFECT_DISCARD = 1,
        SWAPEFFECT_FLIP = 2,
        SWAPEFFECT_COPY = 3,
    };
    // Frame-buffer modes: 0 plain, 1 lockable, 2 to 16 samples, top bit: non-maskable with
    // quality level in the other bits.
    enum FramebufferMode : uint32_t
    {
        FBMODE_DEFAULT = 0,
        FBMODE_LOCKABLE = 1,
        FBMODE_QUALITY = 0x80000000u,
    };
    // Results of Recreate.
    enum RecreateStatus : uint32_t
    {
        RECREATESTATUS_FAILED = 0,
        RECREATESTATUS_RESTORED = 1,
        RECREATESTATUS_OK = 2,
    };
    // The four texture format tables.
    enum TextureTable : uint32_t
    {
        TEXTURE_SOURCE = 0,
        TEXTURE_RENDERED = 1,
        TEXTURE_SOURCE_CUBE = 2,
        TEXTURE_RENDERED_CUBE = 3,
        TEXTURE_TABLE_COUNT = 4,
    };
    static constexpr uint32_t kFormatSlotCount = 22;
    // The one-channel slots: L8 (intensity) and A8 (alpha).
    static constexpr uint32_t SLOT_L8 = 14;
    static constexpr uint32_t SLOT_A8 = 15;

    // Loads Direct3D, constructs and initialises a renderer; null (with the last-error text)
    // when any step fails.
    static NiRefPtr<NiDX9Renderer> Create(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiUseFlags,
                                          d3d9::HWND hDeviceWindow, d3d9::HWND hFocusWindow,
                                          uint32_t uiAdapter = 0, uint32_t uiDeviceType = HAL_PURE_HWVP,
                                          uint32_t uiFramebufferFormat = 0, uint32_t uiDepthStencilFormat = 0,
                                          uint32_t uiPresentationInterval = PRESENT_INTERVAL_ONE,
                                          uint32_t uiSwapEffect = SWAPEFFECT_DEFAULT,
                                          uint32_t uiFramebufferMode = FBMODE_DEFAULT,
                                          uint32_t uiBackBufferCount = 1, uint32_t uiRefreshRate = 0);
    ~NiDX9Renderer() override;

    // The adapters, modes and devices of the machine, built on first use with a Direct3D object
    // of its own; null when Direct3D cannot be loaded or created.
    static const Direct3DSystemDesc* GetDirect3DSystemInfo();
    // Releases the renderer's Direct3D object, destroys the system description, frees the
    // library and empties the adapter-format list (the renderer library's shut-down).
    static void ShutdownDirect3D();
    // The last creation failure text (at most 255 characters).
    static const char* GetLastErrorString();
    static void SetLastErrorString(const char* pcText);

    // ---- Operations of the engine renderer ----------------------------------------------------
    const char* GetDriverInfo() const override;
    uint32_t GetFlags() const override { return m_uiRendererFlags; }
    void SetDepthClear(float fZClear) override { m_fDepthClear = fZClear; }
    float GetDepthClear() const override { return m_fDepthClear; }
    void SetBackgroundColor(const NiColorRGBA& kColor) override;
    void SetBackgroundColor(const NiColorRGB& kColor) override;
    void GetBackgroundColor(NiColorRGBA& kColor) const override;
    void SetStencilClear(uint32_t uiClear) override { m_uiStencilClear = uiClear; }
    uint32_t GetStencilClear() const override { return m_uiStencilClear; }
    bool ValidateRenderTargetGroup(NiRenderTargetGroup* pkGroup) override;
    bool IsDepthBufferCompatible(Ni2DBuffer* pkBuffer, NiDepthStencilBuffer* pkDepthBuffer) override;
    NiRenderTargetGroup* GetDefaultRenderTargetGroup() const override;
    NiRenderTargetGroup* GetCurrentRenderTargetGroup() const override { return m_pkCurrentRenderTargetGroup; }
    NiDepthStencilBuffer* GetDefaultDepthStencilBuffer() const override;
    Ni2DBuffer* GetDefaultBackBuffer() const override;
    const PixelFormatDesc* FindClosestPixelFormat(const NiTextureFormatPrefs& kPrefs) const override;
    std::unique_ptr<PixelFormatDesc> FindClosestDepthStencilFormat(const PixelFormatDesc* pkFrontFormat,
                                                                   uint32_t uiDepthBits,
                                                                   uint32_t uiStencilBits) const override;
    using NiRenderer::FindClosestDepthStencilFormat;
    uint32_t GetMaxBuffersPerRenderTargetGroup() const override { return m_uiMaxBuffersPerGroup; }
    bool GetIndependentBufferBitDepths() const override { return m_bIndependentBitDepths; }
    bool QueryTextureManager(NiTexture* pkTexture, uint32_t uiQuery, void* pvResult) override;
    bool SetMipmapSkipLevel(uint32_t uiLevel) override;
    uint32_t GetMipmapSkipLevel() const override;
    bool PrecacheGeometry(NiGeometry* pkGeometry, uint32_t uiBonesPerPartition, uint32_t uiBonesPerVertex) override;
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
    // The left-right swap and the maximum fog value of the render-state object.
    bool GetCullSwap() const override;
    bool SetCullSwap(bool bCullSwap) override;
    float GetFarFogAmount() const override;
    void SetFarFogAmount(float fAmount) override;
    bool CreateSourceTextureRendererData(NiSourceTexture* pkTexture) override;
    bool CreateRenderedTextureRendererData(NiRenderedTexture* pkTexture) override;
    bool CreateSourceCubeMapRendererData(NiSourceCubeMap* pkCubeMap) override;
    bool CreateRenderedCubeMapRendererData(NiRenderedCubeMap* pkCubeMap) override;
    bool CreateDynamicTextureRendererData(NiTexture* pkTexture) override;
    void CreatePaletteRendererData(NiPalette* pkPalette) override;
    // Only for a depth-stencil buffer: additional depth-stencil data of the format; true when made.
    bool CreateDepthStencilRendererData(Ni2DBuffer* pkBuffer, const PixelFormatDesc& kFormat) override;
    void* LockDynamicTexture(NiTexture* pkTexture, uint32_t& ruiPitch) override;
    bool UnLockDynamicTexture(NiTexture* pkTexture) override;

    // ---- Texture renderer data -----------------------------------------------------------------

    // Clears the texture's renderer data (when it is that data) and drops it from the map of its
    // kind; the data's destructor calls these.
    void RemoveRenderedTextureData(NiTexture* pkTexture, NiTexture::RendererData* pkData);
    void RemoveRenderedCubeMapData(NiTexture* pkTexture, NiTexture::RendererData* pkData);
    void RemoveDynamicTextureData(NiTexture* pkTexture, NiTexture::RendererData* pkData);
    // Makes the texture's renderer data through the preparer; true when it can be drawn.
    bool PrecacheTexture(NiTexture* pkTexture);
    // The textures whose renderer data a device reset rebuilds.
    const std::vector<NiRenderedTexture*>& GetRenderedTextures() const { return m_kRenderedTextures; }
    const std::vector<NiRenderedCubeMap*>& GetRenderedCubeMaps() const { return m_kRenderedCubeMaps; }
    const std::vector<NiTexture*>& GetDynamicTextures() const { return m_kDynamicTextures; }

    // ---- Device and reset ----------------------------------------------------------------------

    // Resets the device with new parameters (meaning as for Create): RECREATESTATUS_OK when it
    // took them, RECREATESTATUS_RESTORED when that failed but the old ones were restored,
    // RECREATESTATUS_FAILED otherwise (the device is left alone when the parameters cannot be
    // built).
    uint32_t Recreate(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiUseFlags, d3d9::HWND hDeviceWindow,
                      uint32_t uiFramebufferFormat = 0, uint32_t uiDepthStencilFormat = 0,
                      uint32_t uiPresentationInterval = PRESENT_INTERVAL_ONE,
                      uint32_t uiSwapEffect = SWAPEFFECT_DEFAULT, uint32_t uiFramebufferMode = FBMODE_DEFAULT,
                      uint32_t uiBackBufferCount = 1, uint32_t uiRefreshRate = 0);
    // True when the device is usable; resets it when Direct3D says it can be reset.
    bool LostDeviceRestore();
    bool IsDeviceLost() const { return m_bDeviceLost; }
    // Device resets carried out so far (users rebuild their device objects when it changes).
    uint32_t GetResetCount() const { return m_uiResetCount; }

    // The shaders told about device loss.
    void AddShaderForDeviceNotification(NiD3DShaderInterface* pkShader);
    void RemoveShaderForDeviceNotification(NiD3DShaderInterface* pkShader);
    void ReleaseAllNotifiedShaders();

    // ---- Camera, model and bones ---------------------------------------------------------------

    // View, projection and viewport from a camera (nothing while the device is lost).
    void SetCameraData(const NiPoint3& kLocation, const NiPoint3& kDirection, const NiPoint3& kUp,
                       const NiPoint3& kRight, const NiDX9Frustum& kFrustum, const NiDX9Viewport& kViewport);
    // A camera for drawing in pixels of the current target; null viewport: the whole target.
    void SetScreenSpaceCameraData(const NiDX9Viewport* pkViewport);
    // World matrix from the transform, set as world matrix 0 when bPush; the render-state object
    // decides renormalisation; the camera vectors are expressed in model space.
    void SetModelTransform(const NiTransform3D& kTransform, bool bPush = true);
    // Device world matrices 0 to 3 from the first four bone matrices (partitions of at most
    // four bones).
    void SetSkinnedModelTransforms(const NiDX9SkinInstanceData& kData, const uint16_t* pusBones,
                                   uint32_t uiBoneCount);
    // Fills the skin's bone matrices once per frame and form (by the vertex-buffer manager's
    // counter; a call in another layout, transposition or space recomputes them): bone
    // world x bone offset, then the skin-to-world correction kWorld x skin transform x inverse
    // root-parent world (kept apart as the extra matrix when bWorldSpace), so a bind-space vertex
    // lands where processor skinning followed by kWorld puts it.
    void CalculateBoneMatrices(NiDX9SkinInstanceData& kData, const NiDX9SkinBones& kBones,
                               const NiTransform3D& kWorld, bool bTransposed, uint32_t uiLayout,
                               bool bWorldSpace);
    // Frees the bone matrices and the extra matrix; count 0, layout 4.
    static void PurgeSkinInstanceData(NiDX9SkinInstanceData& kData);
    // [s R^T | t]: row i, column j = s R(j, i), translation in the fourth row.
    static d3d9::D3DMATRIX MatrixFromTransform(const NiMatrix3x3& kRotation, const NiPoint3& kTranslation,
                                               float fScale);
    // The rotation rows as they are (scaled), translation in the fourth column.
    static d3d9::D3DMATRIX MatrixFromTransformTransposed(const NiMatrix3x3& kRotation, const NiPoint3& kTranslation,
                                                         float fScale);

    const d3d9::D3DMATRIX& GetD3DView() const { return m_kD3DView; }
    const d3d9::D3DMATRIX& GetD3DInvView() const { return m_kInvView; }
    const d3d9::D3DMATRIX& GetD3DProj() const { return m_kD3DProj; }
    const d3d9::D3DMATRIX& GetD3DWorld() const { return m_kD3DWorld; }
    const d3d9::D3DVIEWPORT9& GetD3DViewport() const { return m_kViewport; }
    const NiPoint3& GetCameraRight() const { return m_kCamRight; }
    const NiPoint3& GetCameraUp() const { return m_kCamUp; }
    const NiPoint3& GetModelCameraRight() const { return m_kModelCamRight; }
    const NiPoint3& GetModelCameraUp() const { return m_kModelCamUp; }
    float GetNearDepth() const { return m_fNearDepth; }
    float GetDepthRange() const { return m_fDepthRange; }

    // ---- Shader programs -----------------------------------------------------------------------

    // No vertex (pixel) shader on the device (without save), then the program's shader released
    // and its handle cleared.
    void ReleaseVertexShader(d3d9::IDirect3DVertexShader9*& rpkShader);
    void ReleasePixelShader(d3d9::IDirect3DPixelShader9*& rpkShader);

    // ---- Texture formats -----------------------------------------------------------------------

    // The Direct3D format of a descriptor (its renderer format when set), D3DFMT_UNKNOWN when
    // there is none.
    static d3d9::D3DFORMAT D3DFormatFromDesc(const PixelFormatDesc& kDesc);
    // Fills the descriptor with the engine's descriptor of a Direct3D format (a one-channel
    // descriptor of 0 bits for a format it does not know), renderer format set, slot 0.
    static PixelFormatDesc& DescFromD3DFormat(d3d9::D3DFORMAT eFormat, PixelFormatDesc& kDesc);
    // The same into a new descriptor.
    static std::unique_ptr<PixelFormatDesc> NewDescFromD3DFormat(d3d9::D3DFORMAT eFormat);
    // The slot of the table for a source texture of that format and preferences: the first
    // candidate the table holds and the current image converter can produce; null when none.
    const PixelFormatDesc* FindClosestFormat(const PixelFormatDesc& kSource, const NiTextureFormatPrefs& kPrefs,
                                             uint32_t uiTable) const;
    // The slot of the table for a render target, rendered cube map or dynamic texture of the
    // preferences; null when none.
    const PixelFormatDesc* FindRenderedFormat(const NiTextureFormatPrefs& kPrefs, uint32_t uiTable) const;
    // Fills one slot table with the slots the device accepts for the resource type and usage.
    void BuildFormatTable(uint32_t uiTable, d3d9::DWORD uiUsage, d3d9::D3DRESOURCETYPE eType);
    // Default descriptor and 4 x 4 default image of each table; false when the source table has
    // none.
    bool ChooseDefaultFormats();
    const PixelFormatDesc* GetTextureFormat(uint32_t uiTable, uint32_t uiSlot) const;
    const PixelFormatDesc* GetDefaultTextureFormat(uint32_t uiTable) const;
    NiPixelData* GetDefaultTextureData(uint32_t uiTable) const;
    uint32_t GetDefaultFormatIndex() const { return m_uiDefaultFormatIndex; }
    // The 2 x 1 texture (black transparent, white opaque) of the default shader; null while
    // source textures have no renderer data.
    NiSourceTexture* GetClipperTexture() const { return m_spClipperTexture.get(); }

    // Process-wide texture sampling tables: filter modes 0 to 5 to (minification, magnification,
    // mip) filters; clamp modes 0 to 3 to (U, V) addressing; the texture-transform flags for
    // projected coordinates.
    static const d3d9::D3DTEXTUREFILTERTYPE* GetFilterModes(uint32_t uiFilterMode);
    static const d3d9::D3DTEXTUREADDRESS* GetClampModes(uint32_t uiClampMode);
    static d3d9::DWORD GetProjectedTextureFlags();

    // ---- Accessors -----------------------------------------------------------------------------

    d3d9::IDirect3DDevice9* GetD3DDevice() const { return m_kDevice.Get(); }
    static d3d9::IDirect3D9* GetDirect3D();
    const d3d9::D3DCAPS9& GetDeviceCaps() const { return m_kDeviceCaps; }
    DX9RenderState* GetRenderState() const { return m_spRenderState.get(); }
    // Fills the record's vertex and index buffers from the data as its dirty bits say (all when
    // forced, volatile, skinned or not yet valid); static data already packed is left alone.
    // False when the data's counts do not fit its arrays or a buffer cannot be made. With a
    // shader declaration the vertices are laid out in its streams, element by element, instead of
    // the fixed-function layout.
    bool PackGeometryBuffer(GeometryBufferData* pkRecord, NiGeometryData* pkData, NiSkinInstance* pkSkin,
                            bool bForce, NiGenericShaderDeclaration* pkDeclaration = nullptr);
    // The same for one skin partition: counts, strips and indices from the partition, vertices
    // through its vertex map with blend weights, or, with a shader declaration, every stream of
    // the declaration packed from the partition (blend indices from its palette, any number of
    // bones). False when the partition's counts or indices do not fit its arrays or a buffer
    // cannot be made.
    bool PackSkinnedGeometryBuffer(GeometryBufferData* pkRecord, NiGeometryData* pkData, NiSkinInstance* pkSkin,
                                   SkinPartitionRecord* pkPartition, bool bForce,
                                   NiGenericShaderDeclaration* pkDeclaration = nullptr);
    // Fills the buffers of the geometry precached since the last call (one lock per shared vertex
    // buffer) and releases the arrays static data does not keep. Called by BeginFrame and by the
    // world loader after a scene is loaded.
    void PerformPrecache();
    // Records waiting for PerformPrecache (one per stream).
    uint32_t GetPrecacheQueueLength() const;
    // Whether the geometry draws as skin partitions on the device (bone matrices through vertex
    // blending) rather than deformed in software.
    bool IsHardwareSkinned(NiGeometry* pkGeometry, NiShader* pkShader) const;
    // The bone matrices kept for a skin instance, or null.
    const NiDX9SkinInstanceData* GetSkinInstanceData(const NiSkinInstance* pkSkinInstance) const;
    // The bone matrices of a skinned geometry's skin instance for a shader: computed for the
    // geometry's world transform with uiRegisters rows per bone (3 or 4; others count as 4),
    // transposed or not, the world transform kept apart as the skin-to-world matrix when
    // bWorldSpace; then published on the skin instance (matrices, count, layout, and the
    // skin-to-world matrix only when it was kept apart) for the constant maps that read them.
    // Null for a geometry without a skin instance. The published pointers stay valid until the
    // next computation for the skin, its purge, or the renderer's end, which clear them.
    const NiDX9SkinInstanceData* CalculateSkinBoneMatrices(NiGeometry* pkGeometry, uint32_t uiRegisters,
                                                           bool bTransposed, bool bWorldSpace);
    void BeginBatch(NiInheritedProperties* pkPropertyState, NiInheritedEffects* pkEffectState) override;
    // Draws the batched geometry (nothing while the device is lost) and empties the batch.
    void EndBatch() override;
    void BatchRenderShape(NiTriShape* pkShape, NiInheritedProperties* pkPropertyState,
                          NiInheritedEffects* pkEffectState) override;
    void BatchRenderStrips(NiTriStrips* pkStrips, NiInheritedProperties* pkPropertyState,
                           NiInheritedEffects* pkEffectState) override;
    NiDX9VertexBufferManager* GetVBManager() const { return m_spVBManager.get(); }
    NiDX9IndexBufferManager* GetIBManager() const { return m_spIBManager.get(); }
    NiDX9BufferGroupManager* GetBufferGroupManager() const { return m_spBufferGroupManager.get(); }
    NiDX9LightManager* GetLightManager() const { return m_spLightManager.get(); }
    NiDX9TexturePreparer* GetTexturePreparer() const { return m_spTexturePreparer.get(); }
    NiD3DDefaultShader* GetDefaultShader() const;
    d3d9::HWND GetDeviceWindow() const { return m_hDeviceWindow; }
    d3d9::HWND GetFocusWindow() const { return m_hFocusWindow; }
    uint32_t GetAdapter() const { return m_uiAdapter; }
    d3d9::D3DDEVTYPE GetDeviceType() const { return m_eDeviceType; }
    d3d9::DWORD GetBehaviorFlags() const { return m_uiBehaviorFlags; }
    d3d9::D3DFORMAT GetAdapterFormat() const { return m_eAdapterFormat; }
    bool GetSWVertexCapable() const { return m_bSWVertexProcessing; }
    bool GetMixedVertexCapable() const { return m_bMixedVertexProcessing; }
    uint32_t GetMaxBonesPerPartition() const { return m_uiMaxBonesPerPartition; }
    uint32_t GetMaxStreams() const { return m_uiMaxStreams; }
    uint32_t GetPixelShaderVersion() const { return m_uiPixelShaderVersion; }
    uint32_t GetVertexShaderVersion() const { return m_uiVertexShaderVersion; }
    bool GetMipmapCubeMaps() const { return m_bMipmapCubeMaps; }
    bool GetDynamicTexturesCapable() const { return m_bDynamicTextures; }
    bool GetMRTPostPixelShaderBlending() const { return m_bMRTPostPixelShaderBlending; }
    // Ten values the shader libraries read: pixel-shader highest, lowest, current; vertex-shader
    // highest, lowest, current; user highest, lowest, current; platform.
    const uint32_t* GetShaderCapabilities() const { return m_auiShaderCaps; }
    d3d9::D3DCOLOR GetBackgroundColorARGB() const { return m_uiBackgroundColor; }
    NiRenderTargetGroup* GetCurrentOnscreenRenderTargetGroup() const { return m_pkCurrentOnscreenGroup; }
    // The presentation parameters the default group's back buffer holds.
    const d3d9::D3DPRESENT_PARAMETERS* GetPresentParameters() const;
    uint32_t GetDisplayQueueLength() const { return static_cast<uint32_t>(m_kDisplayQueue.size()); }
    uint32_t GetNotifiedShaderCount() const { return static_cast<uint32_t>(m_kNotifiedShaders.size()); }

protected:
    NiDX9Renderer();

    // All steps of device creation; false on any failure (the caller destroys the object).
    bool Initialize(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiUseFlags, d3d9::HWND hDeviceWindow,
                    d3d9::HWND hFocusWindow, uint32_t uiAdapter, uint32_t uiDeviceType, uint32_t uiFramebufferFormat,
                    uint32_t uiDepthStencilFormat, uint32_t uiPresentationInterval, uint32_t uiSwapEffect,
                    uint32_t uiFramebufferMode, uint32_t uiBackBufferCount, uint32_t uiRefreshRate);

    bool Do_BeginFrame() override;
    bool Do_EndFrame() override;
    bool Do_DisplayFrame() override;
    void Do_ClearBuffer(const NiRect<float>* pkRect, uint32_t uiClearFlags) override;
    void Do_SetCameraData(const NiPoint3& kWorldLoc, const NiPoint3& kWorldDir, const NiPoint3& kWorldUp,
                          const NiPoint3& kWorldRight, const NiViewFrustum& kFrustum,
                          const NiCameraPort& kPort) override;
    void Do_SetScreenSpaceCameraData(const NiCameraPort* pkPort) override;
    bool Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* pkGroup, uint32_t uiClearFlags) override;
    bool Do_EndUsingRenderTargetGroup() override;
    void Do_RenderShape(NiTriShape* pkShape) override;
    void Do_RenderTristrips(NiTriStrips* pkStrips) override;
    void Do_RenderPoints(NiParticles* pkParticles) override;
    void Do_RenderLines(NiLines* pkLines) override;
    void Do_RenderScreenTexture(NiScreenTexture* pkScreenTexture) override;

private:
    // Adds a triangle shape or strip set to its group, packs and draws it (nothing while the
    // device is lost).
    void DrawTriangleGeometry(NiGeometry* pkGeometry);
    void DrawBufferData(const GeometryBufferData& kRecord);
    // The geometry's own Direct3D shader, else the default shader.
    NiD3DShaderInterface* ShaderFor(NiGeometry* pkGeometry) const;
    // The shader contract's call order for one draw (nothing when PreProcessPipeline refuses).
    void DrawThroughShader(NiD3DShaderInterface* pkShader, const struct NiD3DDrawCall& kCall);
    // The pass loop of a draw: per pass the states, transforms, streams, programs and the draw.
    void RunShaderPasses(NiD3DShaderInterface* pkShader, const struct NiD3DDrawCall& kCall);
    // The draw calls of the bound buffers: one per strip, or one for the whole list.
    void DrawPrimitives(const GeometryBufferData& kRecord);
    // The shader arguments of a geometry (or one of its partitions) with the current states.
    struct NiD3DDrawCall MakeDrawCall(NiGeometry* pkGeometry, SkinPartitionRecord* pkPartition,
                                      GeometryBufferData* pkRecord) const;
    // Geometry helpers (NiDX9Renderer_geometry.cpp, _precache.cpp, _points.cpp).
    static bool ReadGeometryCounts(const NiGeometryData& kData, GeometryBufferData& kRecord, uint32_t& uiIndexCount,
                                   uint32_t& uiCapacity);
    bool PackIndices(GeometryBufferData& kRecord, uint32_t uiIndexCount, uint32_t uiCapacity);
    uint32_t TakeSkinFrameBits(NiSkinInstance* pkSkin) const;
    uint32_t MaxTextureSets() const;
    bool UsesDefaultShader(NiGeometry* pkGeometry) const;
    bool AddGeometryToGroup(NiGeometry* pkGeometry, bool& rbHardwareSkinned);
    NiDX9SkinInstanceData& PrepareBoneMatrices(NiGeometry* pkGeometry);
    NiDX9SkinInstanceData& ComputeSkinBoneMatrices(NiSkinInstance& kSkin, NiGeometry* pkGeometry, uint32_t uiRegisters,
                                                   bool bTransposed, bool bWorldSpace);
    static void ForgetPublishedBoneMatrices(NiSkinInstance& kSkin);
    // Packs a skin partition for drawing; false when it is skipped (too many bones for the
    // default shader) or cannot be packed (then rbStop is set and the rest is not drawn).
    bool PackSkinnedPartition(NiGeometry* pkGeometry, SkinPartitionRecord& kPart, const char* pcCaller,
                              bool& rbStop);
    // One shader pipeline over a list of draws: the passes (built from the first draw) outside,
    // the draws inside, skin partitions with their bone matrices loaded in every pass.
    void DrawPipeline(NiD3DShaderInterface* pkShader, const std::vector<struct NiDX9PipelineItem>& kItems);
    void DrawSkinnedPrimitive(NiGeometry* pkGeometry);
    void BatchGeometry(NiGeometry* pkGeometry);
    bool CreateBufferStreams(GeometryBufferData& kRecord, const NiGeometryData& kData,
                             const SkinPartitionRecord* pkPartition, NiGenericShaderDeclaration* pkDeclaration);
    void QueuePrecache(const NiDX9PrecacheRecord& kTemplate);
    bool PackSkinnedGeometryBufferInto(const NiDX9PrecacheRecord& kRecord, uint8_t* pucOut);
    void RemovePrecacheRecords(const std::function<bool(const NiDX9PrecacheRecord&)>& kMatches);
    bool MapStream(GeometryBufferData& kRecord, d3d9::DWORD uiFVF, uint32_t uiStride, uint8_t*& rpucOut);
    bool RefillScreenTexture(NiScreenTexture& kScreenTexture, GeometryBufferData& kRecord);
    // Draws a buffer the renderer has just written (particle quads, lines, screen rectangles)
    // through the default shader with the properties' textures, alpha and depth states.
    void DrawPackedBuffer(GeometryBufferData& kRecord, const NiTransform3D& kWorld, NiInheritedProperties* pkProperties,
                          NiInheritedEffects* pkEffects);

    struct DeviceChoice
    {
        d3d9::D3DDEVTYPE eType = d3d9::D3DDEVTYPE_HAL;
        d3d9::DWORD uiProcessingFlags = 0;
    };

    static bool LoadDirect3D();
    // The device type and vertex-processing flags of an id; false for an unknown id.
    static bool TranslateDeviceType(uint32_t uiDeviceType, DeviceChoice& rkChoice);
    // Presentation parameters from the creation arguments; false with the last-error text set.
    bool InitializePresentParams(d3d9::D3DPRESENT_PARAMETERS& kParameters, uint32_t uiWidth, uint32_t uiHeight,
                                 uint32_t uiUseFlags, d3d9::HWND hDeviceWindow, uint32_t uiFramebufferFormat,
                                 uint32_t uiDepthStencilFormat, uint32_t uiPresentationInterval,
                                 uint32_t uiSwapEffect, uint32_t uiFramebufferMode, uint32_t uiBackBufferCount,
                                 uint32_t uiRefreshRate) const;
    bool InitializeDeviceCaps(const d3d9::D3DPRESENT_PARAMETERS& kParameters);
    bool InitializeTextureDefaults();
    void ReleaseTextureDefaults();
    bool CreateDefaultRenderTargetGroup(const d3d9::D3DPRESENT_PARAMETERS& kParameters);
    void BuildDriverInfo();

    // The fixed reset sequence; false stops it (the device stays lost).
    bool ResetDevice();
    NiDX9ImplicitBufferData* GetDefaultImplicitBufferData() const;
    // Binds the previous group again after a failed bind, once.
    bool RebindPreviousGroup(NiRenderTargetGroup* pkPrevious, uint32_t uiClearFlags, const char* pcReason);
    static NiDX92DBufferData* BufferDataOf(Ni2DBuffer* pkBuffer);
    void ApplyViewport(const NiDX9Viewport& kViewport);

    // Device.
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    d3d9::D3DCAPS9 m_kDeviceCaps;
    d3d9::HWND m_hDeviceWindow = nullptr;
    d3d9::HWND m_hFocusWindow = nullptr;
    uint32_t m_uiAdapter = 0;
    d3d9::D3DDEVTYPE m_eDeviceType = d3d9::D3DDEVTYPE_HAL;
    d3d9::DWORD m_uiBehaviorFlags = 0;
    d3d9::D3DFORMAT m_eAdapterFormat = d3d9::D3DFMT_UNKNOWN;
    const Direct3DAdapterDesc* m_pkAdapterDesc = nullptr;
    const Direct3DDeviceDesc* m_pkDeviceDesc = nullptr;
    bool m_bSWVertexProcessing = false;
    bool m_bMixedVertexProcessing = false;
    char m_acDriverDesc[512] = {};
    char m_acBehavior[32] = {};
    mutable char m_acDriverInfo[600] = {};

    // Limits.
    uint32_t m_uiRendererFlags = 0;
    uint32_t m_uiMaxBonesPerPartition = 0;
    uint32_t m_uiMaxStreams = 0;
    uint32_t m_uiPixelShaderVersion = 0;
    uint32_t m_uiVertexShaderVersion = 0;
    bool m_bMipmapCubeMaps = false;
    bool m_bDynamicTextures = false;
    uint32_t m_uiMaxBuffersPerGroup = 1;
    bool m_bIndependentBitDepths = false;
    bool m_bMRTPostPixelShaderBlending = false;
    uint32_t m_auiShaderCaps[10] = {};

    // Texture formats.
    std::unique_ptr<PixelFormatDesc> m_aaspTextureFormats[TEXTURE_TABLE_COUNT][kFormatSlotCount];
    const PixelFormatDesc* m_apkDefaultFormats[TEXTURE_TABLE_COUNT] = {};
    NiRefPtr<NiPixelData> m_aspDefaultData[TEXTURE_TABLE_COUNT];
    uint32_t m_uiDefaultFormatIndex = kFormatSlotCount;
    uint32_t m_uiResetCount = 0;
    NiRefPtr<NiSourceTexture> m_spClipperTexture;

    // Clear values.
    d3d9::D3DCOLOR m_uiBackgroundColor = 0xFF808080u;
    float m_fDepthClear = 1.0f;
    uint32_t m_uiStencilClear = 0;

    // Owned objects.
    NiRefPtr<DX9RenderState> m_spRenderState;
    NiRefPtr<NiD3DShaderInterface> m_spDefaultShader;
    std::unique_ptr<NiDX9VertexBufferManager> m_spVBManager;
    std::unique_ptr<NiDX9IndexBufferManager> m_spIBManager;
    std::unique_ptr<NiDX9BufferGroupManager> m_spBufferGroupManager;
    NiDX9BufferGroup* m_pkPrivateGroup = nullptr;
    NiDX9BufferGroup* m_pkVolatileGroup = nullptr;
    std::unique_ptr<NiDX9GeometryState> m_spGeometryState;
    std::unique_ptr<NiDX9LightManager> m_spLightManager;
    std::unique_ptr<NiDX9TexturePreparer> m_spTexturePreparer;

    // Render targets and frames.
    NiRefPtr<NiRenderTargetGroup> m_spDefaultRenderTargetGroup;
    NiRenderTargetGroup* m_pkCurrentRenderTargetGroup = nullptr;
    NiRenderTargetGroup* m_pkCurrentOnscreenGroup = nullptr;
    std::map<d3d9::HWND, NiRefPtr<NiRenderTargetGroup>> m_kOnscreenGroups;
    std::deque<NiRefPtr<NiDX92DBufferData>> m_kDisplayQueue;
    bool m_bDeviceLost = false;
    d3d9::D3DVIEWPORT9 m_kViewport;
    std::vector<NiD3DShaderInterface*> m_kNotifiedShaders;
    // Textures whose renderer data the reset sequence rebuilds.
    std::vector<NiRenderedTexture*> m_kRenderedTextures;
    std::vector<NiRenderedCubeMap*> m_kRenderedCubeMaps;
    std::vector<NiTexture*> m_kDynamicTextures;

    // Camera and model.
    NiPoint3 m_kCamDir{1.0f, 0.0f, 0.0f};
    NiPoint3 m_kCamUp{0.0f, 1.0f, 0.0f};
    NiPoint3 m_kCamRight{0.0f, 0.0f, 1.0f};
    NiPoint3 m_kModelCamRight{0.0f, 0.0f, 1.0f};
    NiPoint3 m_kModelCamUp{0.0f, 1.0f, 0.0f};
    float m_fNearDepth = 0.1f;
    float m_fDepthRange = 100.0f - 0.1f;
    d3d9::D3DMATRIX m_kD3DView;
    d3d9::D3DMATRIX m_kInvView;
    d3d9::D3DMATRIX m_kD3DProj;
    d3d9::D3DMATRIX m_kD3DWorld;
    NiTransform3D m_kModelWorld;
};
