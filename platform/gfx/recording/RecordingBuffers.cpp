/*
 * Puts a log in front of the memory buffers: a lock or unlock is first written to the shared
 * machine's record and then carried out by the base class. A lock also asks the machine for a
 * planned failure in between, so a refused lock still appears in the log but never reaches the
 * base. Vertex and index buffers follow the same path and differ in the name under which failures
 * are looked up.
 */
#include "platform/gfx/recording/RecordingBuffers.h"

#include "platform/gfx/recording/RecordingMachine.h"

#include <cstdio>

namespace d3d9
{
namespace
{
// Flags are written in hexadecimal, the other numbers in decimal: offset 0, size 64 and flags
// 0x2000 end the line with ",0,64,0x2000)".
std::string LockLine(const std::string& kName, UINT uiOffset, UINT uiSize, DWORD dwFlags)
{
    char acFlags[16];
    std::snprintf(acFlags, sizeof(acFlags), "0x%x", static_cast<unsigned>(dwFlags));
    return "Lock(" + kName + "," + std::to_string(uiOffset) + "," + std::to_string(uiSize) + "," + acFlags + ")";
}
} // namespace

RecordingVertexBuffer::RecordingVertexBuffer(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                                             std::shared_ptr<RecordingMachine> spMachine, std::string kName,
                                             UINT uiLength, DWORD uiUsage, DWORD uiFVF, D3DPOOL ePool)
    : D3DVertexBufferBase(std::move(spRegistry), uiLength, uiUsage, uiFVF, ePool), m_spMachine(std::move(spMachine)),
      m_kName(std::move(kName))
{
}

// The arguments are logged as the caller gave them, before the base class has looked at them.
HRESULT RecordingVertexBuffer::Lock(UINT uiOffsetToLock, UINT uiSizeToLock, void** ppbData, DWORD dwFlags)
{
    m_spMachine->Record(LockLine(m_kName, uiOffsetToLock, uiSizeToLock, dwFlags));
    if (const HRESULT hr = m_spMachine->FailureOf("VertexBuffer::Lock"); Failed(hr))
    {
        // The caller's pointer is cleared so that a failed lock leaves no old address behind.
        if (ppbData)
            *ppbData = nullptr;
        return hr;
    }
    return D3DVertexBufferBase::Lock(uiOffsetToLock, uiSizeToLock, ppbData, dwFlags);
}

HRESULT RecordingVertexBuffer::Unlock()
{
    // Unlocking has no planned failure; the result is the base class's own.
    m_spMachine->Record("Unlock(" + m_kName + ")");
    return D3DVertexBufferBase::Unlock();
}

RecordingIndexBuffer::RecordingIndexBuffer(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                                           std::shared_ptr<RecordingMachine> spMachine, std::string kName,
                                           UINT uiLength, DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool)
    : D3DIndexBufferBase(std::move(spRegistry), uiLength, uiUsage, eFormat, ePool), m_spMachine(std::move(spMachine)),
      m_kName(std::move(kName))
{
}

HRESULT RecordingIndexBuffer::Lock(UINT uiOffsetToLock, UINT uiSizeToLock, void** ppbData, DWORD dwFlags)
{
    m_spMachine->Record(LockLine(m_kName, uiOffsetToLock, uiSizeToLock, dwFlags));
    // Index buffers have their own failure name, so their locks can fail while those of vertex
    // buffers go on working.
    if (const HRESULT hr = m_spMachine->FailureOf("IndexBuffer::Lock"); Failed(hr))
    {
        if (ppbData)
            *ppbData = nullptr;
        return hr;
    }
    return D3DIndexBufferBase::Lock(uiOffsetToLock, uiSizeToLock, ppbData, dwFlags);
}

HRESULT RecordingIndexBuffer::Unlock()
{
    m_spMachine->Record("Unlock(" + m_kName + ")");
    return D3DIndexBufferBase::Unlock();
}
} // namespace d3d9
