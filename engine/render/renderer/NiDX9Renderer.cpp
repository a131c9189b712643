// Loading Direct3D, creation and destruction of the renderer.
#include "engine/render/renderer/NiDX9Renderer.h"

#include "engine/core/renderer/NiDepthStencilBuffer.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/renderer/Direct3DSystemDesc.h"
#include "engine/render/renderer/FramebufferFormat.h"
#include "engine/render/shaders/NiD3DDefaultShader.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"
#include "engine/render/targets/NiDX9AdditionalDepthStencilBufferData.h"
#include "engine/render/geometry/NiDX9BufferGroupManager.h"
#include "engine/render/targets/NiDX9ImplicitBufferData.h"
#include "engine/render/targets/NiDX9ImplicitDepthStencilBufferData.h"
#include "engine/render/geometry/NiDX9IndexBufferManager.h"
#include "engine/render/renderer/NiDX9LightManager.h"
#include "engine/render/targets/NiDX9TexturePreparer.h"
#include "engine/render/geometry/NiDX9GeometryState.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <cstdio>
#include <cstring>

using namespace d3d9;

namespace
{
// The Direct3D library, its creation function and the renderer's Direct3D object, kept for
// the whole process.
void* g_pvDirect3DLibrary = nullptr;
Direct3DCreate9Function g_pfnDirect3DCreate9 = nullptr;
IDirect3D9* g_pkRendererDirect3D = nullptr;
// Built on the first request and kept until ShutdownDirect3D.
std::unique_ptr<Direct3DSystemDesc> g_spDirect3DSystemDesc;
char g_acRendererLastError[256] = {};
uint32_t g_uiMipmapSkipLevel = 0;

// Each result is kept as soon as it is found, so a later call resumes where an earlier one failed:
// a library already loaded is not loaded again when only the function is missing.
bool LoadDirect3DFunction()
{
    if (g_pfnDirect3DCreate9)
        return true;
    if (g_pvDirect3DLibrary == nullptr)
        g_pvDirect3DLibrary = LoadDirect3DLibrary("D3D9.DLL");
    if (g_pvDirect3DLibrary == nullptr)
        return false;
    g_pfnDirect3DCreate9 = GetDirect3DFunction(g_pvDirect3DLibrary, "Direct3DCreate9");
    return g_pfnDirect3DCreate9 != nullptr;
}

D3DMATRIX IdentityMatrix()
{
    D3DMATRIX kMatrix;
    for (int i = 0; i < 4; ++i)
        kMatrix.m[i][i] = 1.0f;
    return kMatrix;
}
} // namespace

// ---- Process-wide -------------------------------------------------------------------------------

bool NiDX9Renderer::LoadDirect3D()
{
    if (!LoadDirect3DFunction())
    {
        EngineDebugOutput("Create D3D9 instance...FAILED\n");
        return false;
    }
    // Renderers share one Direct3D object; later calls return at once.
    if (g_pkRendererDirect3D)
        return true;
    // The SDK version lets the runtime check that it fits the headers; a mismatch yields null.
    g_pkRendererDirect3D = g_pfnDirect3DCreate9(D3D_SDK_VERSION);
    EngineDebugOutput(g_pkRendererDirect3D ? "Create D3D9 instance...SUCCESSFUL\n" : "Create D3D9 instance...FAILED\n");
    return g_pkRendererDirect3D != nullptr;
}

IDirect3D9* NiDX9Renderer::GetDirect3D() { return g_pkRendererDirect3D; }

const Direct3DSystemDesc* NiDX9Renderer::GetDirect3DSystemInfo()
{
    if (g_spDirect3DSystemDesc)
        return g_spDirect3DSystemDesc.get();
    if (!LoadDirect3DFunction())
        return nullptr;
    // Enumeration uses a Direct3D object of its own, so device capabilities can be queried before
    // LoadDirect3D has run. Failure is not remembered, and the next call tries again.
    D3DRef<IDirect3D9> kDirect3D(g_pfnDirect3DCreate9(D3D_SDK_VERSION));
    if (!kDirect3D)
        return nullptr;
    g_spDirect3DSystemDesc = std::make_unique<Direct3DSystemDesc>(kDirect3D.Get());
    return g_spDirect3DSystemDesc.get();
}

void NiDX9Renderer::ShutdownDirect3D()
{
    // The object must be released before the library is unloaded, because its Release code lives
    // in that library. Renderers take their adapter and device descriptions from the system
    // description, so the last one should be gone before this runs.
    if (g_pkRendererDirect3D)
    {
        g_pkRendererDirect3D->Release();
        g_pkRendererDirect3D = nullptr;
    }
    g_spDirect3DSystemDesc.reset();
    if (g_pvDirect3DLibrary)
        FreeDirect3DLibrary(g_pvDirect3DLibrary);
    g_pvDirect3DLibrary = nullptr;
    // A kept pointer would lead into the unloaded library, and LoadDirect3DFunction would take it
    // as still valid.
    g_pfnDirect3DCreate9 = nullptr;
    Direct3DSystemDesc::ClearAdapterFormats();
}

const char* NiDX9Renderer::GetLastErrorString() { return g_acRendererLastError; }

void NiDX9Renderer::SetLastErrorString(const char* pcText)
{
    // Text beyond 255 characters is cut off and the result is terminated; null stores an empty
    // string.
    std::snprintf(g_acRendererLastError, sizeof(g_acRendererLastError), "%s", pcText ? pcText : "");
}

bool NiDX9Renderer::SetMipmapSkipLevel(uint32_t uiLevel)
{
    // The level belongs to the process, not to this renderer, so setting it through one renderer
    // changes what all of them return.
    g_uiMipmapSkipLevel = uiLevel;
    return true;
}

uint32_t NiDX9Renderer::GetMipmapSkipLevel() const { return g_uiMipmapSkipLevel; }

// Direct3D wants exactly one vertex-processing flag per device, and a pure device requires the
// hardware one. For an unknown type rkChoice is left untouched and the result is false.
bool NiDX9Renderer::TranslateDeviceType(uint32_t uiDeviceType, DeviceChoice& rkChoice)
{
    switch (uiDeviceType)
    {
    case HAL_PURE_HWVP:
        rkChoice = {D3DDEVTYPE_HAL, D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING};
        return true;
    case HAL_HWVP:
        rkChoice = {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING};
        return true;
    case HAL_MIXEDVP:
        rkChoice = {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING};
        return true;
    case HAL_SWVP:
        rkChoice = {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
        return true;
    case REF_SWVP:
        rkChoice = {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
        return true;
    case REF_HWVP:
        rkChoice = {D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING};
        return true;
    case REF_MIXEDVP:
        rkChoice = {D3DDEVTYPE_REF, D3DCREATE_MIXED_VERTEXPROCESSING};
        return true;
    default:
        return false;
    }
}

// ---- Construction -----------------------------------------------------------------------------

NiDX9Renderer::NiDX9Renderer()
{
    m_kD3DView = IdentityMatrix();
    m_kInvView = IdentityMatrix();
    m_kD3DProj = IdentityMatrix();
    m_kD3DWorld = IdentityMatrix();
    m_kViewport = D3DVIEWPORT9{0, 0, 1, 1, 0.0f, 1.0f};
    m_spGeometryState = std::make_unique<NiDX9GeometryState>();
}

NiRefPtr<NiDX9Renderer> NiDX9Renderer::Create(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiUseFlags,
                                              HWND hDeviceWindow, HWND hFocusWindow, uint32_t uiAdapter,
                                              uint32_t uiDeviceType, uint32_t uiFramebufferFormat,
                                              uint32_t uiDepthStencilFormat, uint32_t uiPresentationInterval,
                                              uint32_t uiSwapEffect, uint32_t uiFramebufferMode,
                                              uint32_t uiBackBufferCount, uint32_t uiRefreshRate)
{
    if (!LoadDirect3D())
    {
        SetLastErrorString("Creation failed: Could not initialize DirectX9");
        return nullptr;
    }
    // When Initialize fails, the reference drops here and the destructor cleans up a partly built
    // renderer. This is why the destructor tests members that may not exist yet.
    NiRefPtr<NiDX9Renderer> spRenderer = new NiDX9Renderer();
    if (!spRenderer->Initialize(uiWidth, uiHeight, uiUseFlags, hDeviceWindow, hFocusWindow, uiAdapter, uiDeviceType,
                                uiFramebufferFormat, uiDepthStencilFormat, uiPresentationInterval, uiSwapEffect,
                                uiFramebufferMode, uiBackBufferCount, uiRefreshRate))
        return nullptr;
    return spRenderer;
}

// Runs in two stages: first it finds a device kind that can be created, then it builds the objects
// that need the device. A false result can come from either stage, so the renderer must not be
// used after one.
bool NiDX9Renderer::Initialize(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiUseFlags, HWND hDeviceWindow,
                               HWND hFocusWindow, uint32_t uiAdapter, uint32_t uiDeviceType,
                               uint32_t uiFramebufferFormat, uint32_t uiDepthStencilFormat,
                               uint32_t uiPresentationInterval, uint32_t uiSwapEffect, uint32_t uiFramebufferMode,
                               uint32_t uiBackBufferCount, uint32_t uiRefreshRate)
{
    const Direct3DSystemDesc* pkSystem = GetDirect3DSystemInfo();
    if (pkSystem == nullptr || g_pkRendererDirect3D == nullptr)
    {
        SetLastErrorString("Creation failed: Could not initialize DirectX9");
        return false;
    }
    m_hDeviceWindow = hDeviceWindow;
    m_hFocusWindow = hFocusWindow;
    m_uiAdapter = uiAdapter;

    DeviceChoice kChoice;
    if (!TranslateDeviceType(uiDeviceType, kChoice))
    {
        SetLastErrorString("Creation failed: Invalid 3D device type");
        EngineDebugOutput("NiDX9Renderer::Initialize> Invalid device ID specified - FAILING\n");
        return false;
    }
    DWORD uiExtraBehavior = 0;
    // Without this flag Direct3D 9 switches the calling thread's floating-point unit to single
    // precision. The extra flags are kept apart from the device choice so that they survive each
    // fallback.
    if (uiUseFlags & FPU_PRESERVE)
        uiExtraBehavior |= D3DCREATE_FPU_PRESERVE;
    if (uiUseFlags & MULTITHREADED)
        uiExtraBehavior |= D3DCREATE_MULTITHREADED;

    m_pkAdapterDesc = pkSystem->GetAdapter(uiAdapter);
    if (m_pkAdapterDesc == nullptr)
    {
        SetLastErrorString("Creation failed: Invalid Adapter");
        EngineDebugOutput("NiDX9Renderer::Initialize> Invalid Adapter specified - FAILING\n");
        return false;
    }
    const auto DescOf = [this](D3DDEVTYPE eType) {
        return eType == D3DDEVTYPE_HAL ? m_pkAdapterDesc->GetHALDevice() : m_pkAdapterDesc->GetRefDevice();
    };
    // A missing device type is rejected before the loop, so asking for hardware on an adapter
    // without it does not run through the lower kinds.
    if (!DescOf(kChoice.eType)->IsPresent())
    {
        SetLastErrorString("Creation failed: Invalid 3D device type");
        return false;
    }

    // The device, trying the lower hardware kinds in turn.
    IDirect3DDevice9* pkDevice = nullptr;
    D3DPRESENT_PARAMETERS kParameters;
    uint32_t uiId = uiDeviceType;
    // The fallback counts uiId up, so the ids must run from the most to the least demanding
    // hardware kind, with REF_SWVP directly after them. If HAL_HWVP fails, HAL_MIXEDVP is next.
    for (;;)
    {
        EngineDebugOutput("NiDX9Renderer::Initialize> Attempting to create rendering device\n");
        const Direct3DDeviceDesc* pkDesc = DescOf(kChoice.eType);
        if (!pkDesc->IsPresent())
        {
            SetLastErrorString("Creation failed: Requested device not valid");
            EngineDebugOutput("NiDX9Renderer::Initialize> No device of specified type \n");
        }
        else
        {
            // Overwritten at each attempt, so after the loop these describe the device that was
            // really created.
            m_pkDeviceDesc = pkDesc;
            m_eDeviceType = kChoice.eType;
            if (InitializePresentParams(kParameters, uiWidth, uiHeight, uiUseFlags, hDeviceWindow,
                                        uiFramebufferFormat, uiDepthStencilFormat, uiPresentationInterval,
                                        uiSwapEffect, uiFramebufferMode, uiBackBufferCount, uiRefreshRate))
            {
                const DWORD uiBehavior = kChoice.uiProcessingFlags | uiExtraBehavior;
                // CreateDevice fails when the back-buffer count is too high and writes a count it
                // can manage into the parameters. Comparing with the earlier count detects this:
                // if 3 was asked for and 2 comes back, the second call uses 2.
                const UINT uiCountBefore = kParameters.BackBufferCount;
                HRESULT hr = g_pkRendererDirect3D->CreateDevice(uiAdapter, kChoice.eType, hFocusWindow, uiBehavior,
                                                                &kParameters, &pkDevice);
                if (Failed(hr) && kParameters.BackBufferCount != uiCountBefore)
                {
                    EngineDebugOutput("NiDX9Renderer::Initialize> Specified number of backbuffers was invalid - "
                                      "trying fewer backbuffers\n");
                    hr = g_pkRendererDirect3D->CreateDevice(uiAdapter, kChoice.eType, hFocusWindow, uiBehavior,
                                                            &kParameters, &pkDevice);
                }
                if (Succeeded(hr) && pkDevice)
                {
                    m_uiBehaviorFlags = uiBehavior;
                    break;
                }
                // A failed attempt must not leave a pointer that the next one could mistake for a
                // device.
                pkDevice = nullptr;
            }
        }

        // Reached only when the reference device was requested itself; the fallback returns below
        // before it would try this kind.
        if (uiId == REF_SWVP)
        {
            SetLastErrorString("Creation failed: Could not create reference device");
            EngineDebugOutput("NiDX9Renderer::Initialize> Could not create requested reference device - FAILING\n");
            return false;
        }
        ++uiId;
        // A failed hardware request stops here and does not go on to the reference device.
        if (uiId == REF_SWVP)
        {
            EngineDebugOutput("NiDX9Renderer::Initialize> Could not create hardware device of any type - FAILING\n");
            return false;
        }
        EngineDebugOutput("NiDX9Renderer::Initialize> Could not create device of desired type - trying "
                          "next-lower device type\n");
        if (!TranslateDeviceType(uiId, kChoice))
        {
            SetLastErrorString("Creation failed: Invalid 3D device type");
            return false;
        }
    }
    if (pkDevice == nullptr)
    {
        SetLastErrorString("Creation failed: Could not create hardware device");
        EngineDebugOutput("NiDX9Renderer::Initialize> Could not create device of any type - FAILING\n");
        return false;
    }
    // From here on a failing step leaves the device to the destructor, which unbinds its streams
    // and releases it.
    m_kDevice.Reset(pkDevice);
    // A mixed device counts as software here too, since it lacks the hardware flag: HAL_MIXEDVP
    // sets both members, HAL_SWVP only the first and HAL_HWVP neither.
    m_bSWVertexProcessing = (m_uiBehaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) == 0;
    m_bMixedVertexProcessing = (m_uiBehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING) != 0;

    if (!InitializeDeviceCaps(kParameters))
        return false;
    BuildDriverInfo();

    if (!CreateDefaultRenderTargetGroup(kParameters))
        return false;

    if (!InitializeTextureDefaults())
    {
        EngineDebugOutput("NiDX9Renderer::Initialize> Could not initialize texture defaults - FAILING\n");
        return false;
    }

    // Must exist before the light manager, which keeps a bare pointer to it.
    m_spRenderState = new DX9RenderState(m_kDevice.Get(), m_kDeviceCaps, m_uiBehaviorFlags, true);
    m_spRenderState->InitRenderModes();
    NiD3DShaderSystem::Start(this);
    NiRefPtr<NiD3DDefaultShader> spDefaultShader = new NiD3DDefaultShader();
    spDefaultShader->Initialize(this);
    m_spDefaultShader = spDefaultShader.get();
    m_spVBManager = std::make_unique<NiDX9VertexBufferManager>(m_kDevice.Get());
    m_spIBManager = std::make_unique<NiDX9IndexBufferManager>(m_kDevice.Get());
    m_spTexturePreparer = std::make_unique<NiDX9TexturePreparer>(this);
    m_spBufferGroupManager =
        std::make_unique<NiDX9BufferGroupManager>(m_kDevice.Get(), (m_uiRendererFlags & HW_SKINNING) != 0);
    // These are bare pointers to groups of the buffer group manager; the destructor hands them
    // back before it destroys that manager.
    m_pkPrivateGroup = m_spBufferGroupManager->CreateGroup(NiDX9BufferGroup::KIND_PRIVATE);
    m_pkVolatileGroup = m_spBufferGroupManager->CreateGroup(NiDX9BufferGroup::KIND_VOLATILE);
    m_spLightManager = std::make_unique<NiDX9LightManager>(m_spRenderState.get(), m_kDevice.Get());
    // Brings the new device's lighting state and the manager's cached values to the same starting
    // point before the first draw.
    m_spLightManager->ResetLightingState();

    // A default camera at the origin with a frustum from -1 to 1, near 0.1 and far 1, so that
    // drawing before the caller sets a camera has defined values to work with.
    NiDX9Frustum kFrustum;
    kFrustum.fLeft = -1.0f;
    kFrustum.fRight = 1.0f;
    kFrustum.fTop = 1.0f;
    kFrustum.fBottom = -1.0f;
    kFrustum.fNear = 0.1f;
    kFrustum.fFar = 1.0f;
    SetCameraData(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f),
                  NiPoint3(0.0f, 0.0f, 1.0f), kFrustum, NiDX9Viewport());
    return true;
}

// Wraps the buffers that came with the device in a render-target group and makes it current. It
// needs the parameters as CreateDevice left them, because the back-buffer count and format may
// have changed.
bool NiDX9Renderer::CreateDefaultRenderTargetGroup(const D3DPRESENT_PARAMETERS& kParameters)
{
    NiRefPtr<Ni2DBuffer> spBackBuffer;
    NiRefPtr<NiDX9ImplicitBufferData> spBackData = NiDX9ImplicitBufferData::Create(
        m_kDevice.Get(), kParameters, spBackBuffer, m_uiMaxBuffersPerGroup, m_bIndependentBitDepths);
    if (!spBackData)
        return false;
    NiRefPtr<Ni2DBuffer> spDepthBuffer;
    // Without an automatic depth-stencil surface spDepthBuffer stays null, and the group is
    // created with a null depth buffer.
    if (kParameters.EnableAutoDepthStencil)
        NiDX9ImplicitDepthStencilBufferData::Create(m_kDevice.Get(), spDepthBuffer);
    m_spDefaultRenderTargetGroup = NiRenderTargetGroup::Create(
        spBackBuffer.get(), this, static_cast<NiDepthStencilBuffer*>(spDepthBuffer.get()));
    if (!m_spDefaultRenderTargetGroup)
        return false;
    // Registered under the device window, so the destructor finds this group in the same walk as
    // those of other windows.
    m_kOnscreenGroups[m_hDeviceWindow] = m_spDefaultRenderTargetGroup;
    // An A8R8G8B8 back buffer becomes id 2 and then X8R8G8B8. A format without a display
    // counterpart, such as A8, gives UNKNOWN and falls back to the desktop format.
    m_eAdapterFormat = FramebufferFormat::DisplayFormatOf(FramebufferFormat::FromD3DFormat(kParameters.BackBufferFormat));
    if (m_eAdapterFormat == D3DFMT_UNKNOWN)
        m_eAdapterFormat = m_pkAdapterDesc->GetDesktopMode().Format;
    // Both current pointers are uncounted; the map and the default-group member keep the group
    // alive.
    m_pkCurrentRenderTargetGroup = m_spDefaultRenderTargetGroup.get();
    m_pkCurrentOnscreenGroup = m_spDefaultRenderTargetGroup.get();
    return true;
}

void NiDX9Renderer::BuildDriverInfo()
{
    std::snprintf(m_acDriverDesc, sizeof(m_acDriverDesc), "%s",
                  m_pkAdapterDesc && m_pkAdapterDesc->HasIdentifier() ? m_pkAdapterDesc->GetIdentifier().Description
                                                                       : "");
    // strncat appends, so the buffer has to start as an empty string.
    m_acBehavior[0] = '\0';
    const struct
    {
        DWORD uiFlag;
        const char* pcText;
    } akBehaviors[] = {{D3DCREATE_PUREDEVICE, "PURE"},
                       {D3DCREATE_MULTITHREADED, " MT"},
                       {D3DCREATE_HARDWARE_VERTEXPROCESSING, " HWVP"},
                       {D3DCREATE_MIXED_VERTEXPROCESSING, " MIXVP"},
                       {D3DCREATE_SOFTWARE_VERTEXPROCESSING, " SWVP"}};
    // The order of the table is the order in the text. A pure hardware device gives "PURE HWVP";
    // without the pure flag the text starts with a space, as in " HWVP".
    for (const auto& kBehavior : akBehaviors)
        if (m_uiBehaviorFlags & kBehavior.uiFlag)
            std::strncat(m_acBehavior, kBehavior.pcText, sizeof(m_acBehavior) - std::strlen(m_acBehavior) - 1);
}

// The text is composed anew in a member buffer at each call, so the returned pointer is good only
// while the renderer lives. A hardware device with hardware processing reads "<description> (HAL-
// HWVP)".
const char* NiDX9Renderer::GetDriverInfo() const
{
    if (m_pkAdapterDesc == nullptr || !m_pkAdapterDesc->HasIdentifier())
    {
        m_acDriverInfo[0] = '\0';
        return m_acDriverInfo;
    }
    const char* pcType = "???";
    switch (m_eDeviceType)
    {
    case D3DDEVTYPE_HAL:
        pcType = "HAL";
        break;
    case D3DDEVTYPE_REF:
        pcType = "REF";
        break;
    case D3DDEVTYPE_SW:
        pcType = "SW";
        break;
    default:
        break;
    }
    std::snprintf(m_acDriverInfo, sizeof(m_acDriverInfo), "%s (%s-%s)", m_acDriverDesc, pcType, m_acBehavior);
    return m_acDriverInfo;
}

NiD3DDefaultShader* NiDX9Renderer::GetDefaultShader() const
{
    // The cast holds because Initialize stores a NiD3DDefaultShader in this member; before that
    // the result is null.
    return static_cast<NiD3DDefaultShader*>(m_spDefaultShader.get());
}

// ---- Destruction --------------------------------------------------------------------------------

NiDX9Renderer::~NiDX9Renderer()
{
    if (m_kDevice)
    {
        // Bound textures, streams and indices are kept alive by the device, so they are unbound
        // before their owners let go of them. The render state may be missing if Initialize failed
        // after creating the device.
        if (m_spRenderState)
            for (uint32_t uiStage = 0; uiStage < m_kDeviceCaps.MaxTextureBlendStages && uiStage < 16; ++uiStage)
                m_spRenderState->SetTexture(uiStage, nullptr);
        for (uint32_t uiStream = 0; uiStream < m_uiMaxStreams; ++uiStream)
            m_kDevice->SetStreamSource(uiStream, nullptr, 0, 0);
        m_kDevice->SetIndices(nullptr);
    }
    ReleaseTextureDefaults();
    ReleaseAllNotifiedShaders();
    NiD3DShaderSystem::Stop();
    NiDX9AdditionalDepthStencilBufferData::ShutdownAll();
    m_kRenderedTextures.clear();
    m_kRenderedCubeMaps.clear();
    m_kDynamicTextures.clear();
    PurgeAllTextures(true);

    m_kDisplayQueue.clear();
    // The application may still hold a group or its buffers, which then outlive the renderer.
    // Cutting off their renderer data here keeps them from holding on to this device's surfaces.
    for (auto& kEntry : m_kOnscreenGroups)
    {
        NiRenderTargetGroup* pkGroup = kEntry.second.get();
        if (pkGroup == nullptr)
            continue;
        for (uint32_t i = 0; i < pkGroup->GetBufferCount(); ++i)
            if (Ni2DBuffer* pkBuffer = pkGroup->GetBuffer(i))
                pkBuffer->SetRendererData(nullptr);
        if (NiDepthStencilBuffer* pkDepth = pkGroup->GetDepthStencilBuffer())
            pkDepth->SetRendererData(nullptr);
    }
    m_kOnscreenGroups.clear();
    m_spDefaultRenderTargetGroup = nullptr;
    m_pkCurrentRenderTargetGroup = nullptr;
    m_pkCurrentOnscreenGroup = nullptr;

    // This has to run before the geometry state is destroyed, because the published targets are
    // found through its skin entries.
    if (m_spGeometryState)
        for (auto& kEntry : m_spGeometryState->kSkinData)
            if (kEntry.second.pkPublishedTo)
                ForgetPublishedBoneMatrices(*kEntry.second.pkPublishedTo);
    m_spGeometryState.reset();
    m_spVBManager.reset();
    m_spIBManager.reset();
    if (m_spBufferGroupManager)
    {
        // The groups go back while their manager still exists, and the pointers are cleared with
        // them.
        m_spBufferGroupManager->ReleaseGroup(m_pkPrivateGroup);
        m_spBufferGroupManager->ReleaseGroup(m_pkVolatileGroup);
        m_pkPrivateGroup = m_pkVolatileGroup = nullptr;
    }
    m_spBufferGroupManager.reset();
    // The light manager goes before the render state it points to. Its destructor also clears the
    // renderer data of lights that remain in the scene.
    m_spLightManager.reset();
    m_spRenderState = nullptr;
    m_spTexturePreparer.reset();
    // The renderer's own reference goes after the managers above, which were all constructed with
    // this device or this renderer.
    m_kDevice.Reset();
    m_spDefaultShader = nullptr;
    m_spClipperTexture = nullptr;
    // The cache is static, not part of the renderer, so it is cleared to keep bindings of this
    // device from being taken for those of the next.
    NiDX92DBufferData::ResetBindingCache();
}
