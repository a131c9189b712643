/*
 * Shadows the shader constants so that many small writes reach the device as one call per register
 * kind. The six typed setters funnel into Write, which copies into the bank's current words and
 * widens one dirty range; CommitShaderConstants later sends that range and empties it. The
 * constructor fixes each bank's capacity and register width, and the bounds checks and offsets
 * rely on both. Saved values are only recorded and read back here; restoring them is left to the
 * caller.
 */
#include "engine/render/shaders/DX9ShaderConstantRegisters.h"

#include <cstring>

using namespace d3d9;

DX9ShaderConstantRegisters::DX9ShaderConstantRegisters(const D3DCAPS9& kCaps, bool bSoftwareProcessingPossible)
{
    uint32_t uiVertexFloats = kCaps.MaxVertexShaderConst;
    if (bSoftwareProcessingPossible && uiVertexFloats == 0)
    {
        // A reported count of 0 is replaced, and the flag makes CommitShaderConstants hold these
        // registers back unless software processing is on.
        uiVertexFloats = 8192;
        m_bVertexFloatSoftwareOnly = true;
    }

    uint32_t uiPixelFloats = 0;
    uint32_t uiPixelInts = 0;
    uint32_t uiPixelBools = 0;
    const uint32_t uiPixelMajor = D3DSHADER_VERSION_MAJOR(kCaps.PixelShaderVersion);
    if (uiPixelMajor == 1)
    {
        uiPixelFloats = 8;
    }
    else if (uiPixelMajor == 2)
    {
        uiPixelFloats = 32;
        // Shader model 2 has integer and bool registers only with dynamic flow control; otherwise
        // both capacities stay 0 and a non-empty write to them is refused.
        if (kCaps.PS20Caps.DynamicFlowControlDepth > 0)
            uiPixelInts = uiPixelBools = 16;
    }
    else if (uiPixelMajor >= 3)
    {
        uiPixelFloats = 224;
        uiPixelInts = uiPixelBools = 16;
    }

    uint32_t uiVertexInts = 0;
    const uint32_t uiVertexMajor = D3DSHADER_VERSION_MAJOR(kCaps.VertexShaderVersion);
    if ((uiVertexMajor == 2 && kCaps.VS20Caps.DynamicFlowControlDepth > 0) || uiVertexMajor >= 3)
        uiVertexInts = 16;

    // The order must follow the Kind enumerators, because the loop below uses the same index for
    // both. Vertex bools share the vertex integer count.
    const uint32_t auiCapacities[KIND_COUNT] = {uiVertexFloats, uiPixelFloats, uiVertexInts,
                                                uiPixelInts,    uiVertexInts,  uiPixelBools};
    for (uint32_t i = 0; i < KIND_COUNT; ++i)
    {
        Bank& kBank = m_akBanks[i];
        kBank.uiCapacity = auiCapacities[i];
        // A bool register is one 32-bit word, the others four, so float register 5 starts at word
        // 20 and bool register 5 at word 5.
        kBank.uiWordsPerRegister = (i == VERTEX_BOOL || i == PIXEL_BOOL) ? 1 : 4;
        kBank.kCurrent.assign(static_cast<size_t>(kBank.uiCapacity) * kBank.uiWordsPerRegister, 0);
        kBank.kSaved.assign(kBank.kCurrent.size(), 0);
    }
}

bool DX9ShaderConstantRegisters::Write(Kind eKind, uint32_t uiFirst, const void* pvSource, uint32_t uiCount, bool bSave)
{
    Bank& kBank = m_akBanks[eKind];
    // The sum is taken in 64 bits so that it cannot wrap: first 0xFFFFFFFF with count 2 gives
    // 0x100000001 and is refused, where 32 bits would give 1 and pass.
    if (static_cast<uint64_t>(uiFirst) + uiCount > kBank.uiCapacity)
        return false;
    // An empty write succeeds even with a null source, and it leaves the dirty range alone; the
    // indexing below would otherwise reach one past the end when uiFirst equals the capacity.
    if (uiCount == 0)
        return true;
    if (pvSource == nullptr)
        return false;
    const size_t uiOffset = static_cast<size_t>(uiFirst) * kBank.uiWordsPerRegister;
    const size_t uiBytes = static_cast<size_t>(uiCount) * kBank.uiWordsPerRegister * sizeof(uint32_t);
    // This must come before the copy below, or the new values would be saved instead of the old
    // ones.
    if (bSave)
        std::memcpy(&kBank.kSaved[uiOffset], &kBank.kCurrent[uiOffset], uiBytes);
    std::memcpy(&kBank.kCurrent[uiOffset], pvSource, uiBytes);
    // Equal ends mean clean, so the range starts afresh. Otherwise one range covers old and new
    // writes, gaps included: [2, 4) followed by two registers at 10 becomes [2, 12), and registers
    // 4 to 9 are sent again with their current values.
    if (kBank.uiDirtyFirst == kBank.uiDirtyEnd)
    {
        kBank.uiDirtyFirst = uiFirst;
        kBank.uiDirtyEnd = uiFirst + uiCount;
    }
    else
    {
        if (uiFirst < kBank.uiDirtyFirst)
            kBank.uiDirtyFirst = uiFirst;
        if (uiFirst + uiCount > kBank.uiDirtyEnd)
            kBank.uiDirtyEnd = uiFirst + uiCount;
    }
    return true;
}

bool DX9ShaderConstantRegisters::SetVertexShaderConstantF(uint32_t uiFirst, const float* pfSource, uint32_t uiCount,
                                                          bool bSave)
{
    return Write(VERTEX_FLOAT, uiFirst, pfSource, uiCount, bSave);
}

bool DX9ShaderConstantRegisters::SetPixelShaderConstantF(uint32_t uiFirst, const float* pfSource, uint32_t uiCount,
                                                         bool bSave)
{
    return Write(PIXEL_FLOAT, uiFirst, pfSource, uiCount, bSave);
}

bool DX9ShaderConstantRegisters::SetVertexShaderConstantI(uint32_t uiFirst, const int32_t* piSource, uint32_t uiCount,
                                                          bool bSave)
{
    return Write(VERTEX_INT, uiFirst, piSource, uiCount, bSave);
}

bool DX9ShaderConstantRegisters::SetPixelShaderConstantI(uint32_t uiFirst, const int32_t* piSource, uint32_t uiCount,
                                                         bool bSave)
{
    return Write(PIXEL_INT, uiFirst, piSource, uiCount, bSave);
}

bool DX9ShaderConstantRegisters::SetVertexShaderConstantB(uint32_t uiFirst, const BOOL* pbSource, uint32_t uiCount,
                                                          bool bSave)
{
    return Write(VERTEX_BOOL, uiFirst, pbSource, uiCount, bSave);
}

bool DX9ShaderConstantRegisters::SetPixelShaderConstantB(uint32_t uiFirst, const BOOL* pbSource, uint32_t uiCount,
                                                         bool bSave)
{
    return Write(PIXEL_BOOL, uiFirst, pbSource, uiCount, bSave);
}

void DX9ShaderConstantRegisters::CommitShaderConstants(IDirect3DDevice9* pkDevice, bool bSoftwareProcessingOn)
{
    for (uint32_t i = 0; i < KIND_COUNT; ++i)
    {
        Bank& kBank = m_akBanks[i];
        const uint32_t uiFirst = kBank.uiDirtyFirst;
        const uint32_t uiCount = kBank.uiDirtyEnd - kBank.uiDirtyFirst;
        // The range is emptied before the checks below, so a range that is not sent is not
        // retried. Its values stay in kCurrent and go out once a later dirty range covers them.
        kBank.uiDirtyFirst = kBank.uiDirtyEnd = 0;
        if (uiCount == 0 || pkDevice == nullptr)
            continue;
        if (i == VERTEX_FLOAT && m_bVertexFloatSoftwareOnly && !bSoftwareProcessingOn)
            continue;
        const uint32_t* puiData = &kBank.kCurrent[static_cast<size_t>(uiFirst) * kBank.uiWordsPerRegister];
        switch (i)
        {
        case VERTEX_FLOAT:
            pkDevice->SetVertexShaderConstantF(uiFirst, reinterpret_cast<const float*>(puiData), uiCount);
            break;
        case PIXEL_FLOAT:
            pkDevice->SetPixelShaderConstantF(uiFirst, reinterpret_cast<const float*>(puiData), uiCount);
            break;
        case VERTEX_INT:
            pkDevice->SetVertexShaderConstantI(uiFirst, reinterpret_cast<const int32_t*>(puiData), uiCount);
            break;
        case PIXEL_INT:
            pkDevice->SetPixelShaderConstantI(uiFirst, reinterpret_cast<const int32_t*>(puiData), uiCount);
            break;
        case VERTEX_BOOL:
            pkDevice->SetVertexShaderConstantB(uiFirst, reinterpret_cast<const BOOL*>(puiData), uiCount);
            break;
        default:
            pkDevice->SetPixelShaderConstantB(uiFirst, reinterpret_cast<const BOOL*>(puiData), uiCount);
            break;
        }
    }
}

const uint32_t* DX9ShaderConstantRegisters::GetCurrent(Kind eKind, uint32_t uiRegister) const
{
    const Bank& kBank = m_akBanks[eKind];
    return uiRegister < kBank.uiCapacity ? &kBank.kCurrent[static_cast<size_t>(uiRegister) * kBank.uiWordsPerRegister]
                                         : nullptr;
}

const uint32_t* DX9ShaderConstantRegisters::GetSaved(Kind eKind, uint32_t uiRegister) const
{
    const Bank& kBank = m_akBanks[eKind];
    return uiRegister < kBank.uiCapacity ? &kBank.kSaved[static_cast<size_t>(uiRegister) * kBank.uiWordsPerRegister]
                                         : nullptr;
}
