#pragma once
// D3DBufferBase: the vertex and index buffers of both devices. Each keeps its bytes in memory
// (the copy a lock maps) and its description; a device's buffer adds what it does with the bytes
// on unlock (the OpenGL device uploads them to a GL buffer object) and what it logs.
#include "platform/gfx/d3d/DeviceResource.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d9
{
class D3DBufferStore : public DeviceResource
{
public:
    const std::vector<uint8_t>& GetBytes() const { return m_kBytes; }
    UINT GetSize() const { return static_cast<UINT>(m_kBytes.size()); }
    DWORD GetUsage() const { return m_uiUsage; }
    bool IsLocked() const { return m_bLocked; }
    // Counts the locks: the bytes can have changed only when it moved.
    uint64_t GetLockCount() const { return m_uiLockCount; }
    // Flags of the last lock (tests read the discard and no-overwrite sequence from it).
    DWORD GetLastLockFlags() const { return m_uiLastLockFlags; }

protected:
    D3DBufferStore(std::shared_ptr<DeviceResourceRegistry> spRegistry, D3DPOOL ePool, DWORD uiUsage, UINT uiSize);

    HRESULT LockBytes(UINT uiOffset, UINT uiSize, void** ppbData, DWORD dwFlags);
    HRESULT UnlockBytes();
    // What the device does with the bytes of the range that was locked.
    virtual void OnUnlock(UINT /*uiOffset*/, UINT /*uiSize*/, DWORD /*dwFlags*/) {}

private:
    std::vector<uint8_t> m_kBytes;
    DWORD m_uiUsage;
    bool m_bLocked = false;
    UINT m_uiLockOffset = 0;
    UINT m_uiLockSize = 0;
    DWORD m_uiLastLockFlags = 0;
    uint64_t m_uiLockCount = 0;
};

class D3DVertexBufferBase : public IDirect3DVertexBuffer9, public D3DBufferStore
{
public:
    D3DVertexBufferBase(std::shared_ptr<DeviceResourceRegistry> spRegistry, UINT uiLength, DWORD uiUsage,
                        DWORD uiFVF, D3DPOOL ePool);
    uint32_t AddRef() override { return AddProgramRef(); }
    uint32_t Release() override { return ReleaseProgramRef(); }
    HRESULT Lock(UINT uiOffsetToLock, UINT uiSizeToLock, void** ppbData, DWORD dwFlags) override
    {
        return LockBytes(uiOffsetToLock, uiSizeToLock, ppbData, dwFlags);
    }
    HRESULT Unlock() override { return UnlockBytes(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;
    DWORD GetFVF() const { return m_uiFVF; }

private:
    DWORD m_uiFVF;
};

class D3DIndexBufferBase : public IDirect3DIndexBuffer9, public D3DBufferStore
{
public:
    D3DIndexBufferBase(std::shared_ptr<DeviceResourceRegistry> spRegistry, UINT uiLength, DWORD uiUsage,
                       D3DFORMAT eFormat, D3DPOOL ePool);
    uint32_t AddRef() override { return AddProgramRef(); }
    uint32_t Release() override { return ReleaseProgramRef(); }
    HRESULT Lock(UINT uiOffsetToLock, UINT uiSizeToLock, void** ppbData, DWORD dwFlags) override
    {
        return LockBytes(uiOffsetToLock, uiSizeToLock, ppbData, dwFlags);
    }
    HRESULT Unlock() override { return UnlockBytes(); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;
    D3DFORMAT GetFormat() const { return m_eFormat; }
    UINT GetIndexSize() const { return m_eFormat == D3DFMT_INDEX32 ? 4 : 2; }
    // The smallest and largest of the uiCount indices from uiStart (which must lie inside the
    // buffer); the last range asked is remembered until the next lock.
    void GetIndexRange(UINT uiStart, UINT uiCount, uint32_t& ruiMin, uint32_t& ruiMax);

private:
    D3DFORMAT m_eFormat;
    struct IndexRange
    {
        uint64_t uiLockCount = ~0ull;
        UINT uiStart = 0, uiCount = 0;
        uint32_t uiMin = 0, uiMax = 0;
    };
    IndexRange m_kLastRange;
};
// A vertex declaration: its elements, reference-counted.
class D3DVertexDeclarationBase : public IDirect3DVertexDeclaration9
{
public:
    explicit D3DVertexDeclarationBase(std::vector<D3DVERTEXELEMENT9> kElements) : m_kElements(std::move(kElements)) {}
    uint32_t AddRef() override { return ++m_uiRefs; }
    uint32_t Release() override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElements, UINT* puiCount) override;
    // The elements without the end marker.
    const std::vector<D3DVERTEXELEMENT9>& GetElements() const { return m_kElements; }
    // The element of the usage and index in stream 0, or null.
    const D3DVERTEXELEMENT9* Find(uint8_t ucUsage, uint8_t ucIndex) const;

private:
    ~D3DVertexDeclarationBase() override = default;
    std::vector<D3DVERTEXELEMENT9> m_kElements;
    uint32_t m_uiRefs = 1;
};
} // namespace d3d9
