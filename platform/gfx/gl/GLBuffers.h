#pragma once
// The vertex and index buffers of the OpenGL device: each keeps a GL buffer object beside the
// memory copy a lock maps. Unlock uploads the locked range; a discard lock, or a lock of the whole
// buffer, first orphans the GL storage so that the driver never waits for draws still reading
// the old contents.
#include "platform/gfx/d3d/D3DBufferBase.h"

#include <memory>

namespace d3d9
{
class GLContext;

// The GL buffer object of a buffer; 0 when it could not be made.
class GLBufferObject
{
public:
    GLBufferObject(std::shared_ptr<GLContext> spContext, UINT uiSize, bool bDynamic);
    ~GLBufferObject();
    GLBufferObject(const GLBufferObject&) = delete;
    GLBufferObject& operator=(const GLBufferObject&) = delete;

    uint32_t GetName() const { return m_uiName; }
    // Buffers deleted so far (any context): GL may hand a deleted buffer's name to a new one, so
    // a binding remembered by name holds only while this count stays the same.
    static uint64_t GetDeletedCount();
    // Copies bytes [uiOffset, uiOffset + uiSize) of pucBytes (the whole buffer's memory) into the
    // GL buffer; bOrphan renews the storage first (then the whole memory copy is uploaded).
    void Upload(const uint8_t* pucBytes, UINT uiTotal, UINT uiOffset, UINT uiSize, bool bOrphan);

private:
    std::shared_ptr<GLContext> m_spContext;
    uint32_t m_uiName = 0;
    bool m_bDynamic;
};

class GLVertexBuffer final : public D3DVertexBufferBase
{
public:
    GLVertexBuffer(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<GLContext> spContext,
                   UINT uiLength, DWORD uiUsage, DWORD uiFVF, D3DPOOL ePool);
    bool IsValid() const { return m_kObject.GetName() != 0; }
    uint32_t GetGLName() const { return m_kObject.GetName(); }

private:
    void OnUnlock(UINT uiOffset, UINT uiSize, DWORD dwFlags) override;
    GLBufferObject m_kObject;
};

class GLIndexBuffer final : public D3DIndexBufferBase
{
public:
    GLIndexBuffer(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<GLContext> spContext,
                  UINT uiLength, DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool);
    bool IsValid() const { return m_kObject.GetName() != 0; }
    uint32_t GetGLName() const { return m_kObject.GetName(); }

private:
    void OnUnlock(UINT uiOffset, UINT uiSize, DWORD dwFlags) override;
    GLBufferObject m_kObject;
};
} // namespace d3d9
