#include "platform/gfx/RecordingResources.h"

#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingMachine.h"

namespace d3d9
{
namespace
{
// Rounds up to whole bytes, so 16 bits give 2 and 4 bits give 1. A format whose size is reported
// as 0 bits counts as 4 bytes.
uint32_t RecordingBytesPerPixel(D3DFORMAT eFormat)
{
    const uint32_t uiBits = D3DFormatBits(eFormat);
    return uiBits == 0 ? 4 : (uiBits + 7) / 8;
}
} // namespace

// The dynamic_cast crosses from the interface to RecordingNamed, so a class gets its name into the
// log just by deriving from both.
std::string RecordingNameOf(IUnknownD3D* pkObject)
{
    if (pkObject == nullptr)
        return "null";
    if (const auto* pkNamed = dynamic_cast<const RecordingNamed*>(pkObject))
        return pkNamed->GetRecordingName();
    return "object";
}

RecordingSurface::RecordingSurface(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                                   std::shared_ptr<RecordingMachine> spMachine, std::string kName,
                                   const D3DSURFACE_DESC& kDesc, bool bLockable, uint32_t uiProgramRefs)
    : DeviceResource(std::move(spRegistry), kDesc.Pool, uiProgramRefs), m_spMachine(std::move(spMachine)),
      m_kName(std::move(kName)), m_kDesc(kDesc), m_bLockable(bLockable)
{
}

HRESULT RecordingSurface::GetDesc(D3DSURFACE_DESC* pDesc)
{
    if (pDesc == nullptr)
        return D3DERR_INVALIDCALL;
    *pDesc = m_kDesc;
    return D3D_OK;
}

// The call is recorded before it is checked, so refused locks appear in the log too. One lock may
// be open at a time, and dwFlags has no effect.
HRESULT RecordingSurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags)
{
    m_spMachine->Record("LockRect(" + m_kName + ")");
    if (pLockedRect == nullptr || !m_bLockable || m_bLocked)
        return D3DERR_INVALIDCALL;
    const uint32_t uiBytes = RecordingBytesPerPixel(m_kDesc.Format);
    const size_t uiPitch = static_cast<size_t>(m_kDesc.Width) * uiBytes;
    // Memory is made at the first lock, filled with zeros, and kept after unlocking, so a later
    // lock sees what was written before.
    if (m_kBits.empty())
        m_kBits.assign(uiPitch * m_kDesc.Height, 0);
    size_t uiOffset = 0;
    if (pRect)
    {
        // Right and bottom are exclusive and may equal the surface size; empty or reversed
        // rectangles are refused.
        if (pRect->left < 0 || pRect->top < 0 || pRect->right > static_cast<int32_t>(m_kDesc.Width) ||
            pRect->bottom > static_cast<int32_t>(m_kDesc.Height) || pRect->left >= pRect->right ||
            pRect->top >= pRect->bottom)
            return D3DERR_INVALIDCALL;
        // Rows are packed without padding. At 64 pixels of 4 bytes the pitch is 256, so left 8,
        // top 2 gives 2 * 256 + 8 * 4 = 544.
        uiOffset = static_cast<size_t>(pRect->top) * uiPitch + static_cast<size_t>(pRect->left) * uiBytes;
    }
    pLockedRect->Pitch = static_cast<int32_t>(uiPitch);
    pLockedRect->pBits = m_kBits.data() + uiOffset;
    m_bLocked = true;
    return D3D_OK;
}

// Unlocking a surface that is not locked is recorded, then refused.
HRESULT RecordingSurface::UnlockRect()
{
    m_spMachine->Record("UnlockRect(" + m_kName + ")");
    if (!m_bLocked)
        return D3DERR_INVALIDCALL;
    m_bLocked = false;
    return D3D_OK;
}

RecordingTexture::RecordingTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                                   std::shared_ptr<RecordingMachine> spMachine, std::string kName, UINT uiWidth,
                                   UINT uiHeight, UINT uiLevels, DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool)
    : DeviceResource(spRegistry, ePool, 1), m_kName(std::move(kName))
{
    UINT uiW = uiWidth;
    UINT uiH = uiHeight;
    // Zero levels asks for the full chain, and a count that is too high also ends at 1x1. An 8x2
    // texture gets 8x2, 4x1, 2x1 and 1x1, as each side halves but stops at 1.
    for (UINT uiLevel = 0; uiLevels == 0 || uiLevel < uiLevels; ++uiLevel)
    {
        D3DSURFACE_DESC kDesc;
        kDesc.Format = eFormat;
        kDesc.Type = D3DRTYPE_SURFACE;
        kDesc.Usage = uiUsage;
        kDesc.Pool = ePool;
        kDesc.Width = uiW;
        kDesc.Height = uiH;
        // A level starts with no program references; the Hold below is what keeps it alive for the
        // texture. Default-pool levels can be locked only if the texture is dynamic.
        auto* pkLevel = new RecordingSurface(spRegistry, spMachine, m_kName + "." + std::to_string(uiLevel), kDesc,
                                             ePool != D3DPOOL_DEFAULT || (uiUsage & D3DUSAGE_DYNAMIC) != 0, 0);
        pkLevel->Hold();
        m_kLevels.push_back(pkLevel);
        if (uiW == 1 && uiH == 1)
            break;
        uiW = uiW > 1 ? uiW / 2 : 1;
        uiH = uiH > 1 ? uiH / 2 : 1;
    }
}

// Gives up the texture's hold instead of deleting, since the levels are counted objects.
RecordingTexture::~RecordingTexture()
{
    for (RecordingSurface* pkLevel : m_kLevels)
        pkLevel->Unhold();
}

HRESULT RecordingTexture::GetLevelDesc(UINT uiLevel, D3DSURFACE_DESC* pDesc)
{
    if (uiLevel >= m_kLevels.size())
        return D3DERR_INVALIDCALL;
    return m_kLevels[uiLevel]->GetDesc(pDesc);
}

// The surface is returned with a reference added, which the caller must release. On failure
// *ppSurface is not written.
HRESULT RecordingTexture::GetSurfaceLevel(UINT uiLevel, IDirect3DSurface9** ppSurface)
{
    if (ppSurface == nullptr || uiLevel >= m_kLevels.size())
        return D3DERR_INVALIDCALL;
    m_kLevels[uiLevel]->AddRef();
    *ppSurface = m_kLevels[uiLevel];
    return D3D_OK;
}

RecordingCubeTexture::RecordingCubeTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                                           std::shared_ptr<RecordingMachine> spMachine, std::string kName,
                                           UINT uiEdge, UINT uiLevels, DWORD uiUsage, D3DFORMAT eFormat,
                                           D3DPOOL ePool)
    : DeviceResource(spRegistry, ePool, 1), m_kName(std::move(kName))
{
    UINT uiCount = 0;
    // Counts the levels first, because the surface index depends on the number per face. Edge 8
    // with uiLevels 0 gives 8, 4, 2, 1, so 4; an edge of 0 or 1 gives 1.
    for (UINT uiE = uiEdge;; uiE /= 2)
    {
        ++uiCount;
        if (uiE <= 1 || (uiLevels != 0 && uiCount == uiLevels))
            break;
    }
    m_uiLevels = uiCount;
    // Surfaces are stored face by face, each with its full chain; GetCubeMapSurface relies on this
    // order.
    for (UINT uiFace = 0; uiFace < 6; ++uiFace)
    {
        UINT uiE = uiEdge;
        for (UINT uiLevel = 0; uiLevel < m_uiLevels; ++uiLevel)
        {
            D3DSURFACE_DESC kDesc;
            kDesc.Format = eFormat;
            kDesc.Usage = uiUsage;
            kDesc.Pool = ePool;
            kDesc.Width = uiE;
            kDesc.Height = uiE;
            auto* pkSurface = new RecordingSurface(
                spRegistry, spMachine, m_kName + ".face" + std::to_string(uiFace) + "." + std::to_string(uiLevel),
                kDesc, ePool != D3DPOOL_DEFAULT, 0);
            pkSurface->Hold();
            m_kSurfaces.push_back(pkSurface);
            uiE = uiE > 1 ? uiE / 2 : 1;
        }
    }
}

RecordingCubeTexture::~RecordingCubeTexture()
{
    for (RecordingSurface* pkSurface : m_kSurfaces)
        pkSurface->Unhold();
}

HRESULT RecordingCubeTexture::GetLevelDesc(UINT uiLevel, D3DSURFACE_DESC* pDesc)
{
    if (uiLevel >= m_uiLevels)
        return D3DERR_INVALIDCALL;
    // The first m_uiLevels entries belong to face 0, and the sizes are the same on the other
    // faces.
    return m_kSurfaces[uiLevel]->GetDesc(pDesc);
}

HRESULT RecordingCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES eFace, UINT uiLevel, IDirect3DSurface9** ppSurface)
{
    if (ppSurface == nullptr || eFace > D3DCUBEMAP_FACE_NEGATIVE_Z || uiLevel >= m_uiLevels)
        return D3DERR_INVALIDCALL;
    // With 4 levels per face, face 2 level 1 is entry 2 * 4 + 1 = 9.
    RecordingSurface* pkSurface = m_kSurfaces[eFace * m_uiLevels + uiLevel];
    pkSurface->AddRef();
    *ppSurface = pkSurface;
    return D3D_OK;
}

RecordingSwapChain::RecordingSwapChain(RecordingDevice* pkDevice) : m_pkDevice(pkDevice) {}

// Each added reference also takes one on the device, so the device stays while the program holds
// the chain.
uint32_t RecordingSwapChain::AddRef()
{
    m_pkDevice->AddRef();
    return ++m_uiRefs;
}

// The count starts at 1 without a device reference, so the release that reaches 0 gives none back.
// The count is returned from a local because the device's Release may end the device and this
// object with it.
uint32_t RecordingSwapChain::Release()
{
    // The device keeps the swap chain's own reference; program references also hold the device.
    const uint32_t uiCount = --m_uiRefs;
    if (uiCount == 0)
    {
        delete this;
        return 0;
    }
    m_pkDevice->Release();
    return uiCount;
}

// The flags argument is dropped, as the device's Present is called without it.
HRESULT RecordingSwapChain::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                                    const void* pDirtyRegion, DWORD)
{
    return m_pkDevice->Present(pSourceRect, pDestRect, hDestWindowOverride, pDirtyRegion);
}

HRESULT RecordingSwapChain::GetFrontBufferData(IDirect3DSurface9* pDestSurface)
{
    return m_pkDevice->GetFrontBufferData(0, pDestSurface);
}

// The device is asked for swap chain 0, the implicit one.
HRESULT RecordingSwapChain::GetBackBuffer(UINT uiIndex, D3DBACKBUFFER_TYPE eType, IDirect3DSurface9** ppBackBuffer)
{
    return m_pkDevice->GetBackBuffer(0, uiIndex, eType, ppBackBuffer);
}

HRESULT RecordingSwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* pParameters)
{
    if (pParameters == nullptr)
        return D3DERR_INVALIDCALL;
    *pParameters = m_pkDevice->GetPresentParameters();
    return D3D_OK;
}
} // namespace d3d9
