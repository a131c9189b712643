#pragma once
// The shadow registers of the shader constants: for each of the six kinds (vertex and pixel
// float, integer and bool registers) the current values, a saved copy and the dirty range of
// registers written since the last commit. Writes collect here; CommitShaderConstants sends each
// dirty range to the device once, just before a draw.
//
// Owned by the render-state object; main thread only. Capacities come from the device's
// capabilities and never change.
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <vector>

class DX9ShaderConstantRegisters
{
public:
    enum Kind : uint32_t
    {
        VERTEX_FLOAT = 0,
        PIXEL_FLOAT = 1,
        VERTEX_INT = 2,
        PIXEL_INT = 3,
        VERTEX_BOOL = 4,
        PIXEL_BOOL = 5,
        KIND_COUNT = 6,
    };

    // Capacities from the capabilities: vertex floats = the vertex-shader constant count (8192
    // when the device may process vertices in software and reports 0; that array is then sent
    // only while software processing is on); pixel float, integer and bool registers by
    // pixel-shader major version (1: 8, 0, 0; 2: 32 and 16, 16 with dynamic flow control;
    // 3: 224, 16, 16); vertex integer and bool registers by vertex-shader major version
    // (1: none; 2: 16 each with dynamic flow control; 3: 16 each).
    DX9ShaderConstantRegisters(const d3d9::D3DCAPS9& kCaps, bool bSoftwareProcessingPossible);

    uint32_t GetCapacity(Kind eKind) const { return m_akBanks[eKind].uiCapacity; }
    bool IsVertexFloatSoftwareOnly() const { return m_bVertexFloatSoftwareOnly; }

    // Writes uiCount registers from uiFirst: false, copying nothing, when they run past the
    // capacity; with bSave the current values of the range move to the saved copy first; the
    // dirty range widens to cover them. Float and integer registers take four values each.
    bool SetVertexShaderConstantF(uint32_t uiFirst, const float* pfSource, uint32_t uiCount, bool bSave);
    bool SetPixelShaderConstantF(uint32_t uiFirst, const float* pfSource, uint32_t uiCount, bool bSave);
    bool SetVertexShaderConstantI(uint32_t uiFirst, const int32_t* piSource, uint32_t uiCount, bool bSave);
    bool SetPixelShaderConstantI(uint32_t uiFirst, const int32_t* piSource, uint32_t uiCount, bool bSave);
    bool SetVertexShaderConstantB(uint32_t uiFirst, const d3d9::BOOL* pbSource, uint32_t uiCount, bool bSave);
    bool SetPixelShaderConstantB(uint32_t uiFirst, const d3d9::BOOL* pbSource, uint32_t uiCount, bool bSave);

    // Sends each non-empty dirty range with the matching device call and empties all ranges. The
    // vertex float range of a software-only array is dropped while software processing is off.
    void CommitShaderConstants(d3d9::IDirect3DDevice9* pkDevice, bool bSoftwareProcessingOn);

    // The current and saved values of a register (4 words; 1 for bool registers); null beyond
    // the capacity.
    const uint32_t* GetCurrent(Kind eKind, uint32_t uiRegister) const;
    const uint32_t* GetSaved(Kind eKind, uint32_t uiRegister) const;
    // The dirty range [first, end); first == end when clean.
    uint32_t GetDirtyFirst(Kind eKind) const { return m_akBanks[eKind].uiDirtyFirst; }
    uint32_t GetDirtyEnd(Kind eKind) const { return m_akBanks[eKind].uiDirtyEnd; }

private:
    struct Bank
    {
        uint32_t uiCapacity = 0;
        uint32_t uiWordsPerRegister = 4;
        std::vector<uint32_t> kCurrent;
        std::vector<uint32_t> kSaved;
        uint32_t uiDirtyFirst = 0;
        uint32_t uiDirtyEnd = 0;
    };

    bool Write(Kind eKind, uint32_t uiFirst, const void* pvSource, uint32_t uiCount, bool bSave);

    Bank m_akBanks[KIND_COUNT];
    bool m_bVertexFloatSoftwareOnly = false;
};
