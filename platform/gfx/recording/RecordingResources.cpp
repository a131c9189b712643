/*
 * Builds the named surfaces, textures and cube textures of the recording device. A texture creates
 * its whole level chain in its constructor, each level being a RecordingSurface whose name extends
 * the texture's, and locks on those surfaces are logged under that name. Whether a surface can be
 * locked is decided once, at construction, from its pool and usage.
 */
#include "platform/gfx/recording/RecordingResources.h"

#include "platform/gfx/recording/RecordingMachine.h"

namespace d3d9
{
namespace
{
// Rounds up to whole bytes: 16 bits give (16 + 7) / 8 = 2. A format reported as 0 bits is treated
// as 4 bytes, which avoids an empty row.
uint32_t RecordingBytesPerPixel(D3DFORMAT eFormat)
{
    const uint32_t uiBits = D3DFormatBits(eFormat);
    return uiBits == 0 ? 4 : (uiBits + 7) / 8;
}
} // namespace

std::string RecordingNameOf(IUnknownD3D* pkObject)
{
    if (pkObject == nullptr)
        return "null";
    // IUnknownD3D and RecordingNamed are unrelated bases, so only a dynamic cast can cross from
    // one to the other. It gives null for objects without a log name.
    if (const auto* pkNamed = dynamic_cast<const RecordingNamed*>(pkObject))
        return pkNamed->GetRecordingName();
    return "object";
}

RecordingSurface::RecordingSurface(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                                   std::shared_ptr<RecordingMachine> spMachine, std::string kName,
                                   const D3DSURFACE_DESC& kDesc, bool bLockable, uint32_t uiProgramRefs)
    : D3DSurfaceBase(std::move(spRegistry), kDesc, uiProgramRefs), m_spMachine(std::move(spMachine)),
      m_kName(std::move(kName)), m_bLockable(bLockable)
{
}

// The lock flags are ignored. The call is logged before the tests, so refused locks appear too. A
// surface takes one lock at a time.
HRESULT RecordingSurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD)
{
    m_spMachine->Record("LockRect(" + m_kName + ")");
    if (pLockedRect == nullptr || !m_bLockable || IsLocked())
        return D3DERR_INVALIDCALL;
    const uint32_t uiBytes = RecordingBytesPerPixel(m_kDesc.Format);
    // The row length is width x bytes: 256 pixels of 4 bytes make 1024. The cast makes the product
    // use size_t.
    return LockMemory(pLockedRect, pRect, static_cast<size_t>(m_kDesc.Width) * uiBytes, m_kDesc.Height, 1, uiBytes);
}

HRESULT RecordingSurface::UnlockRect()
{
    m_spMachine->Record("UnlockRect(" + m_kName + ")");
    // Turns a false answer from EndLock into an error code.
    return EndLock() ? D3D_OK : D3DERR_INVALIDCALL;
}

RecordingTexture::RecordingTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                                   std::shared_ptr<RecordingMachine> spMachine, std::string kName, UINT uiWidth,
                                   UINT uiHeight, UINT uiLevels, DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool)
    : D3DTextureBase(spRegistry, ePool), m_kName(std::move(kName))
{
    UINT uiW = uiWidth;
    UINT uiH = uiHeight;
    // A level count of 0 asks for the full chain. Any count stops at 1 x 1, so a 64 x 16 texture
    // gets at most 7 levels.
    for (UINT uiLevel = 0; uiLevels == 0 || uiLevel < uiLevels; ++uiLevel)
    {
        // Uses m_kName because kName has been moved from. Levels can be locked outside the default
        // pool, or inside it when dynamic.
        AddLevel(new RecordingSurface(spRegistry, spMachine, m_kName + "." + std::to_string(uiLevel),
                                      D3DSurfaceBase::MakeDesc(eFormat, uiUsage, ePool, uiW, uiH),
                                      ePool != D3DPOOL_DEFAULT || (uiUsage & D3DUSAGE_DYNAMIC) != 0, 0));
        if (uiW == 1 && uiH == 1)
            break;
        // The shorter side stays at 1 while the longer one goes on halving: 4 x 1, 2 x 1, 1 x 1.
        uiW = uiW > 1 ? uiW / 2 : 1;
        uiH = uiH > 1 ? uiH / 2 : 1;
    }
}

RecordingCubeTexture::RecordingCubeTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                                           std::shared_ptr<RecordingMachine> spMachine, std::string kName,
                                           UINT uiEdge, UINT uiLevels, DWORD uiUsage, D3DFORMAT eFormat,
                                           D3DPOOL ePool)
    : D3DCubeTextureBase(spRegistry, ePool), m_kName(std::move(kName))
{
    UINT uiCount = 0;
    // Counts the levels before any surface exists, because SetLevelCount comes first. An edge of 8
    // gives 4 levels for a request of 0 or 10, and 2 for a request of 2.
    for (UINT uiE = uiEdge;; uiE /= 2)
    {
        ++uiCount;
        if (uiE <= 1 || (uiLevels != 0 && uiCount == uiLevels))
            break;
    }
    SetLevelCount(uiCount);
    // Adds all levels of one face before the next face. AddSurface receives no indices, so this
    // order must be kept.
    for (UINT uiFace = 0; uiFace < 6; ++uiFace)
    {
        UINT uiE = uiEdge;
        for (UINT uiLevel = 0; uiLevel < uiCount; ++uiLevel)
        {
            AddSurface(new RecordingSurface(
                spRegistry, spMachine, m_kName + ".face" + std::to_string(uiFace) + "." + std::to_string(uiLevel),
                D3DSurfaceBase::MakeDesc(eFormat, uiUsage, ePool, uiE, uiE), ePool != D3DPOOL_DEFAULT, 0));
            uiE = uiE > 1 ? uiE / 2 : 1;
        }
    }
}
} // namespace d3d9
