#pragma once
// The OpenGL device: a Direct3D 9 device whose back buffer, depth-stencil surfaces and render
// targets are GL renderbuffers and textures drawn through framebuffer objects. It clears, begins
// and ends scenes, presents (offscreen, the back buffer is copied into a front image that
// GetFrontBufferData reads; on a window, the back buffer is copied into the window and its storage
// becomes the front image, the old front image's the back buffer's), reads targets back, resizes and
// resets. It records
// every state it is given and answers it back through the getters. An OpenGL device is never lost.
#include "platform/gfx/d3d/D3DDeviceBase.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <memory>
#include <vector>

namespace d3d9
{
class GLContext;
class GLDirect3D;
class GLProgramCache;
struct GLLinkedProgram;
class GLSurface;
class GLTexture;
class GLCubeTexture;

class GLDevice final : public D3DDeviceBase
{
public:
    // Builds the swap chain; IsValid tells whether its GL storage could be made.
    GLDevice(std::shared_ptr<GLContext> spContext, GLDirect3D* pkDirect3D, const D3DCAPS9& kCaps,
             DWORD uiBehaviorFlags, D3DPRESENT_PARAMETERS& kParameters, const D3DDISPLAYMODE& kDesktopMode);
    bool IsValid() const { return m_bValid; }
    const std::shared_ptr<GLContext>& GetContext() const { return m_spContext; }

    uint32_t Release() override;

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT Reset(D3DPRESENT_PARAMETERS* pParameters) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const void* pDirtyRegion) override;
    HRESULT CreateTexture(UINT uiWidth, UINT uiHeight, UINT uiLevels, DWORD dwUsage, D3DFORMAT eFormat,
                          D3DPOOL ePool, IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateCubeTexture(UINT uiEdgeLength, UINT uiLevels, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool,
                              IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT uiWidth, UINT uiHeight, D3DFORMAT eFormat,
                                      D3DMULTISAMPLE_TYPE eMultiSample, DWORD dwQuality, BOOL bDiscard,
                                      IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT uiWidth, UINT uiHeight, D3DFORMAT eFormat, D3DPOOL ePool,
                                        IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
    HRESULT GetFrontBufferData(UINT uiSwapChain, IDirect3DSurface9* pDestSurface) override;
    // Uploads every level of a system-memory texture (or cube texture) into a default-pool one
    // of the same format and level count.
    HRESULT UpdateTexture(IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture) override;
    // A framebuffer blit between device surfaces (render targets, texture levels, compressed
    // levels through a decoded copy); the destination must be attachable.
    HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect, IDirect3DSurface9* pDestSurface,
                        const RECT* pDestRect, D3DTEXTUREFILTERTYPE eFilter) override;
    // Stores the texture and binds its GL texture to the sampler's texture unit (0 to 15).
    HRESULT SetTexture(DWORD dwStage, IDirect3DBaseTexture9* pTexture) override;
    // Ends the scene and flushes the GL commands.
    HRESULT EndScene() override;
    HRESULT Clear(DWORD dwCount, const D3DRECT* pRects, DWORD dwFlags, D3DCOLOR uiColor, float fZ,
                  DWORD dwStencil) override;

    // Binding another target makes the next draw attach its targets again.
    HRESULT SetRenderTarget(DWORD dwIndex, IDirect3DSurface9* pRenderTarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
    // Draw the bound stream 0 (FVF vertices) for real (GLDraw.cpp).
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE eType, UINT uiStartVertex, UINT uiPrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE eType, INT iBaseVertexIndex, UINT uiMinVertexIndex,
                                 UINT uiNumVertices, UINT uiStartIndex, UINT uiPrimitiveCount) override;

private:
    ~GLDevice() override;
    // The window's gamma ramp where the window system offers one (GLGammaRamp.cpp); offscreen,
    // or on a display without gamma control, the ramp stays device state only.
    void ShowGammaRamp(const D3DGAMMARAMP& kRamp) override;
    // Shader objects compiled for this device's context (GLDrawShaders.cpp).
    IDirect3DVertexShader9* MakeVertexShader(D3DShaderCode kCode) override;
    IDirect3DPixelShader9* MakePixelShader(D3DShaderCode kCode) override;
    // The vertices of stream 0 a draw reads, counted from the stream's offset.
    struct DrawnVertices
    {
        uint32_t uiFirst = 0;
        uint32_t uiCount = 0;
    };
    // With a shader bound: the program of the pair in use, its inputs, constants and samplers
    // bound (after PrepareDraw); false when the pair cannot draw (no link, no position input).
    // ruiShift as BindDrawStream's.
    bool BindShaderDraw(const DrawnVertices& kDrawn, uint32_t& ruiShift);
    bool BindShaderInputs(struct GLLinkedProgram& rkProgram);
    void UploadConstants(struct GLLinkedProgram& rkProgram);
    void BindShaderSamplers(const struct TranslatedShader& kShader);
    // Back to the fixed-function arrays after shader draws.
    void LeaveShaderPath();
    void ReleaseShaderObjects();
    D3DVertexBufferBase* MakeVertexBuffer(UINT uiLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL ePool) override;
    D3DIndexBufferBase* MakeIndexBuffer(UINT uiLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool) override;
    // Binds the targets (again only when they changed), viewport and fixed states of a draw.
    bool PrepareDraw();
    // Binds stream 0's vertex arrays as its FVF code or declaration describes, the transforms and
    // the fixed-function states; false when there is no position or the buffer has no GL storage.
    // Blended vertices are bound as a copy of the drawn vertices alone: ruiShift receives how far
    // the draw's vertex numbers move down in the bound arrays (0 when nothing was blended).
    bool BindDrawStream(const DrawnVertices& kDrawn, uint32_t& ruiShift);
    // The shader path when a shader is bound, else the fixed-function stream.
    bool BindStreamsForDraw(const DrawnVertices& kDrawn, uint32_t& ruiShift);

public:
    // The texture operations the combiners carry out (bits of D3DCAPS9::TextureOpCaps).
    static DWORD SupportedTextureOps();

private:
    static constexpr uint32_t kMaxFixedStages = 8;
    // Byte offsets of the parts of one vertex of stream 0 (-1: absent).
    struct VertexLayout
    {
        bool bPretransformed = false;
        // Where the position lies in a vertex (a declaration may put it after other elements).
        uint32_t uiPositionOffset = 0;
        uint32_t uiWeights = 0;
        int32_t iWeightOffset = -1;
        int32_t iNormal = -1;
        int32_t iDiffuse = -1;
        int32_t iSpecular = -1;
        uint32_t uiTexSets = 0;
        uint32_t auiTexOffsets[8] = {};
        uint32_t auiTexComponents[8] = {};
    };
    // The layout of the bound FVF code or declaration; false when there is no usable position.
    bool ReadVertexLayout(uint32_t uiStride, VertexLayout& rkLayout) const;
    // Texture units 0-7 from the texture-stage and sampler states. Without bStates only the
    // textures are bound and, with bArrays, the coordinate arrays (the states are in GL from an
    // earlier draw); bArrays needs the stream's buffer bound to GL_ARRAY_BUFFER.
    void ApplyTextureStages(const VertexLayout& kLayout, int32_t iStride, uintptr_t uiBase, bool bStates,
                            bool bArrays);
    void ApplyCombiner(uint32_t uiUnit, bool bAlpha);
    void ApplyTextureTransform(uint32_t uiUnit, uint32_t uiInputComponents, bool bGenerated);
    // Material, material sources, global ambient and up to 8 enabled lights.
    void ApplyLighting(bool bHasDiffuse);
    // Fog, alpha test, stencil, colour writes, shade and fill modes, blend operation, normalising,
    // dithering.
    void ApplyRasterStates(bool bPretransformed);
    // Positions and normals of the drawn vertices of stream 0 (from the stream's byte offset)
    // blended over world matrices 0-3 into the next free place of the blend buffer, the first
    // drawn vertex first, whose byte offset ruiBlendOffset receives; the other vertices of the
    // stream are neither read nor copied. False when the buffer cannot be read, the range lies
    // outside it or the blend buffer cannot be written.
    bool BlendVertices(const VertexLayout& kLayout, uint32_t uiStride, uintptr_t uiOffset, const DrawnVertices& kDrawn,
                       uintptr_t& ruiBlendOffset);
    void ReleaseFixedFunctionObjects();
    // The GL kind of a unit's texture (2D, cube or neither), worked out again only when the unit
    // holds another texture than the one it was worked out for: the draws read it for every
    // active unit, and the type test cost more than the rest of the unit's binding.
    struct StageTextureKind
    {
        IDirect3DBaseTexture9* pkFor = nullptr;
        GLTexture* pkPlain = nullptr;
        GLCubeTexture* pkCube = nullptr;
    };
    const StageTextureKind& StageTextureOf(uint32_t uiUnit) const;
    mutable StageTextureKind m_akStageTextures[kMaxFixedStages];
    uint32_t m_uiWhiteTexture = 0;
    uint32_t m_auiSamplers[kMaxFixedStages] = {};
    // Blended vertices are appended to the blend buffer, each place written once, and the buffer
    // is replaced by a new one when full (BlendVertices).
    uint32_t m_uiBlendBuffer = 0;
    size_t m_uiBlendCapacity = 0;
    size_t m_uiBlendUsed = 0;
    // The software rasteriser keeps a copy of its whole fragment state (about 30 KB) for every
    // change of it within a scene (another texture is one) until that scene is drawn, and a GL
    // scene lasts from flush to flush: a frame of hundreds of parts, each with its own texture,
    // held hundreds of them at once. After every kDrawsPerRasterScene draws the scene is handed
    // to the rasteriser behind a fence, and at most kRasterScenesInFlight handed-over scenes are
    // left drawing: handing over the next one first waits for the oldest. Only when the
    // rasteriser's work is bounded does its memory stay bounded; the picture is the same.
    static constexpr uint32_t kDrawsPerRasterScene = 32;
    static constexpr size_t kRasterScenesInFlight = 2;
    void CountDrawForRasterScene();
    // Deletes the fences still held (the context current).
    void ForgetRasterSceneFences();
    std::vector<void*> m_kRasterSceneFences;  // GL sync objects, oldest first
    uint32_t m_uiDrawsInRasterScene = 0;
    std::shared_ptr<GLProgramCache> m_spPrograms;
    bool m_bShaderPath = false;
    uint32_t m_uiEnabledAttributes = 0;
    uint32_t m_auiShaderSamplers[16] = {};
    std::vector<D3DVERTEXELEMENT9> m_kFvfElements;
    D3DSurfaceBase* FindOwnSurface(IDirect3DSurface9* pkSurface) const override;
    // Fills in derived sizes and formats, then makes the back buffer, front image and automatic
    // depth-stencil surface. False when GL storage could not be made.
    bool BuildSwapChain(D3DPRESENT_PARAMETERS& kParameters);
    void ReleaseSwapChain();
    // Whether a window's present may hand the back buffer's storage over as the front image.
    bool CanHandOverBackBuffer() const;
    // The bound read framebuffer's colour into the window's back buffer, scaled to its size.
    void BlitToWindow(int32_t iWidth, int32_t iHeight, uint32_t uiWindowWidth, uint32_t uiWindowHeight);
    // Attaches the bound targets to the drawing framebuffer and sets the row order they are drawn
    // in; false when it is incomplete.
    bool BindDrawTargets();
    // Whether render target 0 is a texture level, drawn with GL row 0 at the image's top.
    bool DrawsTopDown() const;
    // Whether a draw turns its image over itself: a texture target on a context that cannot move
    // the clip origin to the top left. The projection's y is negated (fixed-function matrices,
    // the shaders' adjustment) and the front winding swapped, which lands every pixel where the
    // top-left origin puts it; viewports, clears and pixel positions are the same either way.
    bool FlipsTopDown() const;
    // Reads a colour surface (or the front image when pkSource is null) into a memory surface,
    // rows top first: the top-left part both cover; the rest of the memory surface is zeroed.
    HRESULT ReadColor(GLSurface* pkSource, GLSurface* pkDest);
    // Attaches a surface to the read framebuffer; a surface that cannot be attached (a
    // compressed level, memory) is first copied into a temporary 32-bit texture, returned in
    // ruiTemporary for the caller to delete. False when neither works.
    bool AttachForRead(GLSurface* pkSource, uint32_t& ruiTemporary);

    std::shared_ptr<GLContext> m_spContext;
    bool m_bValid = false;

    uint32_t m_uiFrontImage = 0;   // renderbuffer of the last presented image
    uint32_t m_uiDrawFramebuffer = 0;
    uint32_t m_uiReadFramebuffer = 0;
    uint32_t m_uiCopyFramebuffer = 0;

    // The fixed states the last draw gave GL; a clear, reset or target change forgets them.
    struct DrawStateCache
    {
        bool bValid = false;
        D3DVIEWPORT9 kViewport;
        int64_t iTargetHeight = 0;
        bool bTopDown = false;
        bool bFlipped = false;
        bool bDepthTest = false;
        DWORD uiZFunc = 0;
        DWORD uiZWrite = 0;
        DWORD uiBlend = 0;
        DWORD uiSrcBlend = 0;
        DWORD uiDestBlend = 0;
        DWORD uiCull = 0;
    };
    DrawStateCache m_kDrawCache;

    // What of the vertex layout the lighting, raster and stage states depend on.
    struct LayoutKey
    {
        uint32_t uiHasDiffuse;
        uint32_t uiPretransformed;
        uint32_t uiTexSets;
        uint32_t auiTexComponents[8];
    };
    // The layout key of a vertex layout (components of the sets it lacks zero).
    static LayoutKey LayoutKeyOf(const VertexLayout& kLayout);
    // What the fixed-function path last gave GL beyond m_kDrawCache: the matrices, the vertex
    // arrays and every input of the lighting, raster and texture-stage states. GL re-derives its
    // state after each change, even to the value it had, so a draw sends only what changed.
    // Anything else that touches this GL state (clears, the shader path, resets) forgets it.
    struct FixedStateKey
    {
        DWORD auiRenderStates[256];
        DWORD aauiStageStates[kMaxFixedStages][33];
        DWORD aauiSamplerStates[kMaxFixedStages][14];
        IDirect3DBaseTexture9* apkTextures[kMaxFixedStages];
        D3DMATRIX akTextureMatrices[kMaxFixedStages];
        D3DMATERIAL9 kMaterial;
        D3DMATRIX kView;
        D3DLIGHT9 akLights[8];
        uint32_t uiLights;
        LayoutKey kLayout;
    };
    struct ArrayKey
    {
        uint32_t uiBuffer;
        uint32_t uiStride;
        uint64_t uiBase;
        uint64_t uiDeletedBuffers;
        int32_t iPosition, iNormal, iDiffuse, iSpecular;
        uint32_t uiSpecularOn;
        uint32_t auiTexOffsets[8];
    };
    struct FixedStateCache
    {
        bool bStates = false;
        bool bArrays = false;
        bool bProjection = false;
        bool bModelView = false;
        float afProjection[16] = {};
        float afModelView[16] = {};
        FixedStateKey kStates{};
        ArrayKey kArrays{};
        // The state clocks kStates was taken under: while none of them moves and the layout is
        // kStates' own, the states are what GL has and need no comparing.
        uint64_t auiStateClocks[kStateGroupCount] = {};
        // The clocks and viewport size the loaded matrices were computed from (false: loaded
        // from something else, such as screen vertices or blended ones).
        bool bProjectionClocked = false;
        bool bProjectionFlipped = false;
        uint64_t uiProjectionClock = 0;
        DWORD uiProjectionWidth = 0;
        DWORD uiProjectionHeight = 0;
        bool bModelViewClocked = false;
        uint64_t uiWorldClock = 0;
        uint64_t uiViewClock = 0;
        // Units whose stage leaves the colour and alpha as they come (texturing off in GL).
        uint32_t uiPassThroughUnits = 0;
    };
    // True when the stage of the unit hands on colour and alpha unchanged without reading a
    // texture, so GL may skip the unit; bDiffuseIsCurrent when every earlier stage did so too.
    bool StagePassesThrough(uint32_t uiUnit, bool bDiffuseIsCurrent) const;
    // Fills the key of the states the fixed-function draw is about to apply.
    void ReadFixedStateKey(const VertexLayout& kLayout, FixedStateKey& rkKey);
    // Loads the matrix of the mode unless GL has it already.
    void LoadMatrix(bool bProjection, const float* pfMatrix);

public:
    // Forgets what GL was given, so the next draw sends every state (also for code beside the
    // device that changes GL state directly).
    void ForgetDrawStates();

private:
    FixedStateCache m_kFixedCache;
    FixedStateKey m_kScratchKey{};
    // The targets the draw framebuffer had at the last draw.
    bool m_bDrawTargetsReady = false;
    D3DSurfaceBase* m_apkDrawnTargets[kMaxRenderTargets] = {};
    D3DSurfaceBase* m_pkDrawnDepth = nullptr;
};
} // namespace d3d9
