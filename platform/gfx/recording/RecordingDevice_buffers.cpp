// Buffers and draws of the recording device: each call is logged, may fail as the machine says,
// and then goes through the device base's checks.
#include "platform/gfx/recording/RecordingBuffers.h"
#include "platform/gfx/recording/RecordingDevice.h"

#include <cstdio>

namespace d3d9
{
namespace
{
// Turns buffer, vertex-declaration and draw calls into log lines on the shared machine, then hands
// them to the device base. The three creations log first, then ask Fail for a preset result; a
// failure clears the caller's out pointer and returns before the base is reached. For buffers, the
// name is put in m_kNextBufferName before the base call, and the Make overrides read it from there
// when they construct the recording buffer.
std::string BufferCallHex(uint32_t uiValue)
{
    // The longest result, "0xffffffff", takes 10 characters plus the terminator, so 16 bytes
    // always suffice; 520 gives "0x208".
    char acText[16];
    std::snprintf(acText, sizeof(acText), "0x%x", uiValue);
    return acText;
}
} // namespace

// The signature has no room for a name, so m_kNextBufferName must already hold the one just
// logged, or the buffer and its log line would disagree.
D3DVertexBufferBase* RecordingDevice::MakeVertexBuffer(UINT uiLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL ePool)
{
    return new RecordingVertexBuffer(m_spRegistry, m_spMachine, m_kNextBufferName, uiLength, dwUsage, dwFVF, ePool);
}

D3DIndexBufferBase* RecordingDevice::MakeIndexBuffer(UINT uiLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool)
{
    return new RecordingIndexBuffer(m_spRegistry, m_spMachine, m_kNextBufferName, uiLength, dwUsage, eFormat, ePool);
}

HRESULT RecordingDevice::CreateVertexBuffer(UINT uiLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL ePool,
                                            IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle)
{
    // The number is drawn before the failure check, so a refused creation uses one up too, and its
    // log line still shows a name.
    m_kNextBufferName = "vertexbuffer#" + std::to_string(m_spMachine->NextResourceId());
    Record("CreateVertexBuffer(" + std::to_string(uiLength) + "," + BufferCallHex(dwUsage) + "," +
           BufferCallHex(dwFVF) + "," + std::to_string(ePool) + ")=" + m_kNextBufferName);
    if (const HRESULT hr = Fail("CreateVertexBuffer"); Failed(hr))
    {
        if (ppVertexBuffer)
            *ppVertexBuffer = nullptr;
        return hr;
    }
    return D3DDeviceBase::CreateVertexBuffer(uiLength, dwUsage, dwFVF, ePool, ppVertexBuffer, pSharedHandle);
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT uiLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool,
                                           IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle)
{
    // Index buffers draw from the same NextResourceId as vertex buffers, so the two kinds do not
    // count separately.
    m_kNextBufferName = "indexbuffer#" + std::to_string(m_spMachine->NextResourceId());
    Record("CreateIndexBuffer(" + std::to_string(uiLength) + "," + BufferCallHex(dwUsage) + "," +
           std::to_string(eFormat) + "," + std::to_string(ePool) + ")=" + m_kNextBufferName);
    if (const HRESULT hr = Fail("CreateIndexBuffer"); Failed(hr))
    {
        if (ppIndexBuffer)
            *ppIndexBuffer = nullptr;
        return hr;
    }
    return D3DDeviceBase::CreateIndexBuffer(uiLength, dwUsage, eFormat, ePool, ppIndexBuffer, pSharedHandle);
}

HRESULT RecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements,
                                                 IDirect3DVertexDeclaration9** ppDeclaration)
{
    uint32_t uiCount = 0;
    // Stream 0xFF marks the end and is not counted: two elements and an end log 2. A null array
    // logs 0. Without an end marker the count stops at kMaxDeclarationElements + 1, which bounds
    // the reads.
    while (pElements && uiCount <= kMaxDeclarationElements && pElements[uiCount].Stream != 0xFF)
        ++uiCount;
    Record("CreateVertexDeclaration(" + std::to_string(uiCount) + ")");
    if (const HRESULT hr = Fail("CreateVertexDeclaration"); Failed(hr))
    {
        if (ppDeclaration)
            *ppDeclaration = nullptr;
        return hr;
    }
    return D3DDeviceBase::CreateVertexDeclaration(pElements, ppDeclaration);
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE eType, UINT uiStartVertex, UINT uiPrimitiveCount)
{
    // Logged ahead of the base's checks, so a draw the base refuses still appears; Fail is not
    // consulted for draws.
    Record("DrawPrimitive(" + std::to_string(eType) + "," + std::to_string(uiStartVertex) + "," +
           std::to_string(uiPrimitiveCount) + ")");
    return D3DDeviceBase::DrawPrimitive(eType, uiStartVertex, uiPrimitiveCount);
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE eType, INT iBaseVertexIndex, UINT uiMinVertexIndex,
                                              UINT uiNumVertices, UINT uiStartIndex, UINT uiPrimitiveCount)
{
    // The base vertex index is signed and is logged with its sign, such as -4.
    Record("DrawIndexedPrimitive(" + std::to_string(eType) + "," + std::to_string(iBaseVertexIndex) + "," +
           std::to_string(uiMinVertexIndex) + "," + std::to_string(uiNumVertices) + "," +
           std::to_string(uiStartIndex) + "," + std::to_string(uiPrimitiveCount) + ")");
    return D3DDeviceBase::DrawIndexedPrimitive(eType, iBaseVertexIndex, uiMinVertexIndex, uiNumVertices,
                                               uiStartIndex, uiPrimitiveCount);
}
} // namespace d3d9
