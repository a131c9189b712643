#pragma once
// D3DSurfaceBase: what every surface of both devices shares — its description, the program's
// references and the device's holds, and the memory a lock maps. A device's surface adds its own
// storage and decides when a lock is allowed and what Unlock does with the memory.
#include "platform/gfx/d3d/DeviceResource.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace d3d9
{
class D3DSurfaceBase : public IDirect3DSurface9, public DeviceResource
{
public:
    uint32_t AddRef() override { return AddProgramRef(); }
    uint32_t Release() override { return ReleaseProgramRef(); }
    // Copies the description out; D3DERR_INVALIDCALL for null.
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;

    const D3DSURFACE_DESC& GetDescRef() const { return m_kDesc; }

    // The description of a surface of that format, usage, pool, size and multisampling.
    static D3DSURFACE_DESC MakeDesc(D3DFORMAT eFormat, DWORD uiUsage, D3DPOOL ePool, UINT uiWidth, UINT uiHeight,
                                    D3DMULTISAMPLE_TYPE eSamples = D3DMULTISAMPLE_NONE, DWORD uiQuality = 0);

protected:
    D3DSurfaceBase(std::shared_ptr<DeviceResourceRegistry> spRegistry, const D3DSURFACE_DESC& kDesc,
                   uint32_t uiProgramRefs);

    // Maps the memory for the CPU and marks the surface locked. The memory (uiPitch bytes for each
    // of uiRowCount rows, zeroed) is made on first use. With a rectangle, the pointer is at its
    // top-left block of uiBlockEdge x uiBlockEdge pixels, uiBlockBytes each; a rectangle outside
    // the surface, empty or inverted is refused and leaves the surface unlocked.
    HRESULT LockMemory(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, size_t uiPitch, size_t uiRowCount,
                       uint32_t uiBlockEdge, uint32_t uiBlockBytes);
    // Marks the surface unlocked; false when it was not locked.
    bool EndLock();
    bool IsLocked() const { return m_bLocked; }

    D3DSURFACE_DESC m_kDesc;
    // The memory of a memory surface, or the copy a lock maps; rows top first.
    std::vector<uint8_t> m_kBits;

private:
    bool m_bLocked = false;
};
} // namespace d3d9
