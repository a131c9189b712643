/*
 * Carries the contents of Direct3D vertex and index buffers into GL buffer objects. Construction
 * only reserves storage of the full length; the bytes arrive when OnUnlock picks a partial or a
 * full upload and hands the memory copy to Upload. Creation, upload and deletion each make the
 * shared context current first and do no GL work if that fails.
 */
#include "platform/gfx/gl/GLBuffers.h"

#include "platform/gfx/gl/GLCallTime.h"
#include "platform/gfx/gl/GLContext.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>

namespace d3d9
{
namespace
{
std::atomic<uint64_t> s_uiDeletedBuffers{0};
} // namespace

uint64_t GLBufferObject::GetDeletedCount() { return s_uiDeletedBuffers.load(std::memory_order_relaxed); }

GLBufferObject::GLBufferObject(std::shared_ptr<GLContext> spContext, UINT uiSize, bool bDynamic)
    : m_spContext(std::move(spContext)), m_bDynamic(bDynamic)
{
    if (!m_spContext || !m_spContext->MakeCurrent())
        return;
    // Errors left by earlier GL calls are drained, so that the check below reports only this
    // allocation.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLuint uiName = 0;
    glGenBuffers(1, &uiName);
    glBindBuffer(GL_ARRAY_BUFFER, uiName);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiSize), nullptr,
                 m_bDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // On failure the name goes back to 0, which IsValid reports and Upload treats as nothing to
    // do.
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteBuffers(1, &uiName);
        uiName = 0;
    }
    m_uiName = uiName;
}

GLBufferObject::~GLBufferObject()
{
    // A nonzero name implies a context, since the constructor returns before making a name when it
    // has none.
    if (m_uiName && m_spContext->MakeCurrent())
    {
        const GLuint uiName = m_uiName;
        glDeleteBuffers(1, &uiName);
    }
    // Also counts objects that never got a GL buffer; the surplus merely ends remembered bindings
    // early.
    s_uiDeletedBuffers.fetch_add(1, std::memory_order_relaxed);
}

void GLBufferObject::Upload(const uint8_t* pucBytes, UINT uiTotal, UINT uiOffset, UINT uiSize, bool bOrphan)
{
    GLCallTime::Scope kTimed;
    if (m_uiName == 0 || !m_spContext->MakeCurrent())
        return;
    // Index data goes through GL_ARRAY_BUFFER as well, because the element array binding belongs
    // to the bound vertex array object and would be changed by an upload.
    glBindBuffer(GL_ARRAY_BUFFER, m_uiName);
    if (bOrphan)
    {
        // New storage: draws in flight keep the old one. The memory copy holds every byte.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiTotal), nullptr,
                     m_bDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(uiTotal), pucBytes);
    }
    else if (uiSize)
    {
        // A lock of 200 bytes at offset 100 sends bytes 100 to 299 and leaves the rest of the GL
        // buffer as it was.
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(uiOffset), static_cast<GLsizeiptr>(uiSize),
                        pucBytes + uiOffset);
    }
    // The earlier binding is not restored, so callers must bind GL_ARRAY_BUFFER again before
    // relying on it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GLVertexBuffer::GLVertexBuffer(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                               std::shared_ptr<GLContext> spContext, UINT uiLength, DWORD uiUsage, DWORD uiFVF,
                               D3DPOOL ePool)
    : D3DVertexBufferBase(std::move(spRegistry), uiLength, uiUsage, uiFVF, ePool),
      m_kObject(std::move(spContext), uiLength, (uiUsage & D3DUSAGE_DYNAMIC) != 0)
{
}

void GLVertexBuffer::OnUnlock(UINT uiOffset, UINT uiSize, DWORD dwFlags)
{
    // With a buffer of 1000 bytes, a discard lock of 100 still uploads all 1000, as the renewed
    // storage starts undefined.
    const bool bOrphan = (dwFlags & D3DLOCK_DISCARD) || (uiOffset == 0 && uiSize == GetSize());
    m_kObject.Upload(GetBytes().data(), GetSize(), uiOffset, uiSize, bOrphan);
}

GLIndexBuffer::GLIndexBuffer(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<GLContext> spContext,
                             UINT uiLength, DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool)
    : D3DIndexBufferBase(std::move(spRegistry), uiLength, uiUsage, eFormat, ePool),
      m_kObject(std::move(spContext), uiLength, (uiUsage & D3DUSAGE_DYNAMIC) != 0)
{
}

void GLIndexBuffer::OnUnlock(UINT uiOffset, UINT uiSize, DWORD dwFlags)
{
    const bool bOrphan = (dwFlags & D3DLOCK_DISCARD) || (uiOffset == 0 && uiSize == GetSize());
    // Passes the start of the whole memory copy, not of the locked range; Upload adds the offset
    // itself.
    m_kObject.Upload(GetBytes().data(), GetSize(), uiOffset, uiSize, bOrphan);
}
} // namespace d3d9
