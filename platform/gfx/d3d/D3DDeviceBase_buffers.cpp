// Vertex and index buffers of the device base: creation, binding and the checks every draw
// passes before a device draws.
#include "platform/gfx/d3d/D3DBufferBase.h"
#include "platform/gfx/d3d/D3DDeviceBase.h"

#include <cstring>
#include <typeinfo>
#include <vector>

namespace d3d9
{
D3DVertexBufferBase* D3DDeviceBase::MakeVertexBuffer(UINT uiLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL ePool)
{
    return new D3DVertexBufferBase(m_spRegistry, uiLength, dwUsage, dwFVF, ePool);
}

D3DIndexBufferBase* D3DDeviceBase::MakeIndexBuffer(UINT uiLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool)
{
    return new D3DIndexBufferBase(m_spRegistry, uiLength, dwUsage, eFormat, ePool);
}

HRESULT D3DDeviceBase::CreateVertexBuffer(UINT uiLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL ePool,
                                          IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE*)
{
    if (!ppVertexBuffer)
        return D3DERR_INVALIDCALL;
    *ppVertexBuffer = nullptr;
    // The output is already null at this point, so a refused call leaves no stale pointer with the
    // caller.
    if (uiLength == 0 || ePool == D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    *ppVertexBuffer = MakeVertexBuffer(uiLength, dwUsage, dwFVF, ePool);
    // An overriding MakeVertexBuffer can report failure by returning null, which becomes the
    // out-of-memory result here.
    return *ppVertexBuffer ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

HRESULT D3DDeviceBase::CreateIndexBuffer(UINT uiLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool,
                                         IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE*)
{
    if (!ppIndexBuffer)
        return D3DERR_INVALIDCALL;
    *ppIndexBuffer = nullptr;
    // Only the two index formats pass, which lets GetIndexSize treat everything that is not 32-bit
    // as 2 bytes wide.
    if (uiLength == 0 || ePool == D3DPOOL_SCRATCH || (eFormat != D3DFMT_INDEX16 && eFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *ppIndexBuffer = MakeIndexBuffer(uiLength, dwUsage, eFormat, ePool);
    return *ppIndexBuffer ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

HRESULT D3DDeviceBase::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements,
                                               IDirect3DVertexDeclaration9** ppDeclaration)
{
    if (!ppDeclaration)
        return D3DERR_INVALIDCALL;
    *ppDeclaration = nullptr;
    if (!pElements)
        return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> kElements;
    // The array carries no length, so the loop relies on the end marker, with
    // kMaxDeclarationElements as the bound on how far it reads.
    for (uint32_t i = 0;; ++i)
    {
        const D3DVERTEXELEMENT9& kElement = pElements[i];
        // The marker must be tested first: its stream number 0xFF is above kMaxStreams and would
        // otherwise be refused as a bad element. This order also lets a declaration of exactly
        // kMaxDeclarationElements elements pass, as its marker is met before the limit is applied.
        if (kElement.Stream == 0xFF)
            break;
        if (i >= kMaxDeclarationElements || kElement.Stream >= kMaxStreams || kElement.Type >= D3DDECLTYPE_UNUSED)
            return D3DERR_INVALIDCALL;
        kElements.push_back(kElement);
    }
    *ppDeclaration = new D3DVertexDeclarationBase(std::move(kElements));
    return D3D_OK;
}

namespace
{
// The interface object as the device's own kind, or null for an object of any other kind. The
// full check runs once per concrete type: every object of a type found to be one of ours is one.
template <class TOwn, class TInterface>
TOwn* D3DOwnBufferOf(TInterface* pkInterface, const void*& rpvKnownType)
{
    // Null has to be ruled out first, since typeid on a dereferenced null pointer throws.
    if (pkInterface == nullptr)
        return nullptr;
    const std::type_info& kType = typeid(*pkInterface);
    // Comparing addresses is only a shortcut. If the same type has a second type_info object, or
    // another own type was remembered last, the check falls through to dynamic_cast, which still
    // gives the right answer. The static_cast is valid because an earlier dynamic_cast succeeded
    // for this very type.
    if (&kType == rpvKnownType)
        return static_cast<TOwn*>(pkInterface);
    TOwn* pkOwn = dynamic_cast<TOwn*>(pkInterface);
    if (pkOwn)
        rpvKnownType = &kType;
    return pkOwn;
}
} // namespace

HRESULT D3DDeviceBase::SetStreamSource(UINT uiStream, IDirect3DVertexBuffer9* pStreamData, UINT uiOffsetInBytes,
                                       UINT uiStride)
{
    const HRESULT hr = D3DDeviceStateBase::SetStreamSource(uiStream, pStreamData, uiOffsetInBytes, uiStride);
    // The stream number is checked here as well because it indexes m_akStreams, whatever limit the
    // stored states apply. An error from the stored states takes precedence.
    if (hr != D3D_OK || uiStream >= kMaxStreams)
        return hr != D3D_OK ? hr : D3DERR_INVALIDCALL;
    StreamBinding& kBinding = m_akStreams[uiStream];
    // The buffer already bound (held, so alive) needs no type check again: renderers bind the
    // same buffer for draw after draw.
    if (pStreamData == nullptr || pStreamData != static_cast<IDirect3DVertexBuffer9*>(kBinding.pkBuffer))
    {
        auto* pkBuffer = D3DOwnBufferOf<D3DVertexBufferBase>(pStreamData, m_pvOwnVertexBufferType);
        if (pStreamData && !pkBuffer)
            return D3DERR_INVALIDCALL;
        // A null buffer also arrives here and empties the slot; the draw calls then refuse to run
        // if it was stream 0.
        ExchangeHold(kBinding.pkBuffer, pkBuffer);
    }
    // Offset and stride are updated even when the buffer stays the same, as a renderer may step
    // through one buffer by changing only the offset.
    kBinding.uiOffset = uiOffsetInBytes;
    kBinding.uiStride = uiStride;
    return D3D_OK;
}

HRESULT D3DDeviceBase::SetIndices(IDirect3DIndexBuffer9* pIndexData)
{
    // As for streams: the buffer already bound is held, so the same pointer is the same buffer.
    if (pIndexData != nullptr && pIndexData == static_cast<IDirect3DIndexBuffer9*>(m_pkIndices))
        return D3D_OK;
    // Null skips the shortcut above and comes through here as null, which unbinds the index
    // buffer.
    auto* pkBuffer = D3DOwnBufferOf<D3DIndexBufferBase>(pIndexData, m_pvOwnIndexBufferType);
    if (pIndexData && !pkBuffer)
        return D3DERR_INVALIDCALL;
    ExchangeHold(m_pkIndices, pkBuffer);
    return D3D_OK;
}

void D3DDeviceBase::ReleaseBindings()
{
    for (StreamBinding& kBinding : m_akStreams)
        ExchangeHold(kBinding.pkBuffer, static_cast<D3DVertexBufferBase*>(nullptr));
    ExchangeHold(m_pkIndices, static_cast<D3DIndexBufferBase*>(nullptr));
}

uint64_t D3DDeviceBase::VerticesOfPrimitives(D3DPRIMITIVETYPE eType, UINT uiPrimitiveCount)
{
    // Widening first keeps the products from wrapping: 0x60000000 triangles need 4,831,838,208
    // vertices, more than 32 bits can hold. Four triangles take 12 vertices as a list but 6 as a
    // strip or fan, where each one after the first adds a single vertex.
    const uint64_t uiCount = uiPrimitiveCount;
    switch (eType)
    {
    case D3DPT_POINTLIST: return uiCount;
    case D3DPT_LINELIST: return 2 * uiCount;
    case D3DPT_LINESTRIP: return uiCount + 1;
    case D3DPT_TRIANGLELIST: return 3 * uiCount;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return uiCount + 2;
    }
    return 0;
}

namespace
{
// The vertices of stream 0 that lie inside its buffer from the bound offset on.
uint64_t VerticesInStream(const D3DVertexBufferBase& kBuffer, UINT uiOffset, UINT uiStride)
{
    const uint64_t uiSize = kBuffer.GetSize();
    // Only whole strides count: 100 bytes from offset 20 with stride 32 leave 80 bytes, so 2
    // vertices. The offset test keeps the unsigned subtraction from wrapping, and callers must
    // rule out stride 0 before the division.
    return uiOffset >= uiSize ? 0 : (uiSize - uiOffset) / uiStride;
}
} // namespace

HRESULT D3DDeviceBase::DrawPrimitive(D3DPRIMITIVETYPE eType, UINT uiStartVertex, UINT uiPrimitiveCount)
{
    const StreamBinding& kStream = m_akStreams[0];
    const uint64_t uiVertices = VerticesOfPrimitives(eType, uiPrimitiveCount);
    // A vertex count of 0 stands for an unknown primitive type or an empty list. The stride is
    // tested here because VerticesInStream divides by it.
    if (uiVertices == 0 || !kStream.pkBuffer || kStream.uiStride == 0 || kStream.pkBuffer->IsLocked())
        return D3DERR_INVALIDCALL;
    // The sum is 64-bit, so a huge start vertex cannot wrap round to a small one. With 10 vertices
    // in the stream, start 4 and two listed triangles reach exactly 10 and pass; start 5 is
    // refused.
    if (uiStartVertex + uiVertices > VerticesInStream(*kStream.pkBuffer, kStream.uiOffset, kStream.uiStride))
        return D3DERR_INVALIDCALL;
    // Only draws that pass every check are counted. An overriding device should look at the result
    // before it draws.
    ++m_kDrawStatistics.uiDraws;
    return D3D_OK;
}

HRESULT D3DDeviceBase::DrawIndexedPrimitive(D3DPRIMITIVETYPE eType, INT iBaseVertexIndex, UINT uiMinVertexIndex,
                                            UINT uiNumVertices, UINT uiStartIndex, UINT uiPrimitiveCount)
{
    const StreamBinding& kStream = m_akStreams[0];
    const uint64_t uiIndexCount = VerticesOfPrimitives(eType, uiPrimitiveCount);
    // Refusing a locked index buffer also protects the range kept by GetIndexRange, which must not
    // be computed while the indices can still change.
    if (uiIndexCount == 0 || !kStream.pkBuffer || kStream.uiStride == 0 || !m_pkIndices ||
        kStream.pkBuffer->IsLocked() || m_pkIndices->IsLocked())
        return D3DERR_INVALIDCALL;
    const uint64_t uiIndexSize = m_pkIndices->GetIndexSize();
    // This has to come before GetIndexRange, which reads the indices without checking bounds
    // itself. For example, start 6 and two listed triangles end at index 12, or 24 bytes with
    // 16-bit indices. Passing also proves that the index count fits in 32 bits, so the cast below
    // loses nothing.
    if ((uiStartIndex + uiIndexCount) * uiIndexSize > m_pkIndices->GetSize())
        return D3DERR_INVALIDCALL;
    // Signed arithmetic is needed from here on because the base vertex may be negative.
    const int64_t iAvailable =
        static_cast<int64_t>(VerticesInStream(*kStream.pkBuffer, kStream.uiOffset, kStream.uiStride));
    // This checks the range the caller declares. Base -4 with minimum 4 and 8 vertices covers
    // vertices 0 to 7 and needs 8 in the stream; minimum 3 would start at -1 and is refused.
    if (iBaseVertexIndex + static_cast<int64_t>(uiMinVertexIndex) < 0 ||
        iBaseVertexIndex + static_cast<int64_t>(uiMinVertexIndex) + uiNumVertices > iAvailable)
        return D3DERR_INVALIDCALL;
    // Every index read must name a vertex inside the stream.
    uint32_t uiMin = 0, uiMax = 0;
    // The declared range is not proof of what the indices hold, so the real extremes are looked
    // up. Repeating a draw with the same start and count costs no new scan until the index buffer
    // is locked again.
    m_pkIndices->GetIndexRange(uiStartIndex, static_cast<UINT>(uiIndexCount), uiMin, uiMax);
    // The largest index is a position, not a count, hence the test for equality: with 100 vertices
    // and base 90, index 9 reaches vertex 99 and passes, while index 10 is refused.
    if (iBaseVertexIndex + static_cast<int64_t>(uiMin) < 0 || iBaseVertexIndex + static_cast<int64_t>(uiMax) >= iAvailable)
        return D3DERR_INVALIDCALL;
    ++m_kDrawStatistics.uiDraws;
    return D3D_OK;
}
} // namespace d3d9

namespace d3d9
{
HRESULT D3DDeviceBase::CreateVertexShader(const DWORD* pFunction, UINT uiCodeBytes, IDirect3DVertexShader9** ppShader)
{
    if (ppShader == nullptr)
        return D3DERR_INVALIDCALL;
    *ppShader = nullptr;
    D3DShaderCode kCode;
    std::string strError;
    // The false argument selects vertex code here, where CreatePixelShader passes true, and each
    // is limited by its own version from the caps.
    if (const HRESULT hr = BuildShaderCode(pFunction, uiCodeBytes, false, m_kCaps.VertexShaderVersion, kCode, strError);
        hr != D3D_OK)
    {
        SetLastShaderCreationError(std::move(strError));
        return hr;
    }
    // The previous error is cleared before the shader is made, not after, so that a reason set by
    // an overriding MakeVertexShader survives a null result.
    SetLastShaderCreationError(std::string());
    *ppShader = MakeVertexShader(std::move(kCode));
    return *ppShader ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT D3DDeviceBase::CreatePixelShader(const DWORD* pFunction, UINT uiCodeBytes, IDirect3DPixelShader9** ppShader)
{
    if (ppShader == nullptr)
        return D3DERR_INVALIDCALL;
    *ppShader = nullptr;
    D3DShaderCode kCode;
    std::string strError;
    if (const HRESULT hr = BuildShaderCode(pFunction, uiCodeBytes, true, m_kCaps.PixelShaderVersion, kCode, strError);
        hr != D3D_OK)
    {
        SetLastShaderCreationError(std::move(strError));
        return hr;
    }
    // As for vertex shaders, clearing must come before MakePixelShader so that its own reason is
    // not wiped.
    SetLastShaderCreationError(std::string());
    *ppShader = MakePixelShader(std::move(kCode));
    return *ppShader ? D3D_OK : D3DERR_INVALIDCALL;
}

IDirect3DVertexShader9* D3DDeviceBase::MakeVertexShader(D3DShaderCode kCode)
{
    return new D3DPlainVertexShader(std::move(kCode));
}

IDirect3DPixelShader9* D3DDeviceBase::MakePixelShader(D3DShaderCode kCode)
{
    return new D3DPlainPixelShader(std::move(kCode));
}
} // namespace d3d9
