#pragma once
// EffectParameter: one parameter of an effect file that the engine fills in before each draw. It
// is made from the parser's record when the file is parsed, and publishes itself at that time as
// an attribute of the file (EffectAttributeTable) or as a global shader constant. Before a draw
// the effect shader asks it to set its value into the effect: a predefined engine value, a
// dynamic-effect object, a texture (of a dynamic effect, of the geometry's maps or from a file)
// or an attribute (the geometry's extra data of its name, or the global constant). The file
// texture is made on first use and dropped with the file's effect. Render thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/shaderlib/NiD3DXEffectParser.h"
#include "platform/gfx/shaders/D3DXEffect.h"

#include <cstdint>
#include <string>
#include <vector>

class NiAttributeDescription;
class NiSourceTexture;
class NiTexture;
class NiDX9Renderer;
struct NiD3DDrawCall;

// The attributes of one effect file; names are unique without regard to case.
class EffectAttributeTable
{
public:
    EffectAttributeTable();
    ~EffectAttributeTable();
    // Takes a reference; false (the attribute discarded) for a name already held.
    bool Add(NiAttributeDescription* pkAttribute);
    NiAttributeDescription* Find(const char* pcName) const;
    uint32_t GetCount() const { return static_cast<uint32_t>(m_kAttributes.size()); }
    NiAttributeDescription* GetAt(uint32_t uiIndex) const;

private:
    std::vector<NiRefPtr<NiAttributeDescription>> m_kAttributes;
};

class EffectParameter
{
public:
    // Result codes of SetValue.
    static constexpr uint32_t kNoSource = 0x80000010u;
    static constexpr uint32_t kNotProduced = 0x80000050u;
    static constexpr uint32_t kMissingEffect = 0x80000060u;

    EffectParameter() = default;
    ~EffectParameter();
    EffectParameter(const EffectParameter&) = delete;
    EffectParameter& operator=(const EffectParameter&) = delete;

    // Copies what the parameter keeps from the record and publishes it (attribute or global
    // constant). False when the parameter is to be dropped (a texture with nothing to load).
    bool Initialize(const ParameterParseRecord& kRecord, EffectAttributeTable& kTable);
    // Sets the value for the draw into the effect: 0, or one of the result codes above.
    uint32_t SetValue(d3d9::ID3DXEffect* pkEffect, NiDX9Renderer* pkRenderer, const NiD3DDrawCall& kCall);
    // Drops the texture made from the file.
    void ReleaseTexture();

    const char* GetName() const { return m_kName.c_str(); }
    d3d9::D3DXHANDLE GetHandle() const { return m_hHandle; }
    void SetHandle(d3d9::D3DXHANDLE hHandle) { m_hHandle = hHandle; }
    ParameterParseRecord::Kind GetKind() const { return m_eKind; }
    uint32_t GetPredefinedId() const { return m_uiPredefinedId; }
    uint32_t GetObjectId() const { return m_uiObjectId; }
    uint32_t GetRegisterCount() const { return m_uiRegisterCount; }
    uint32_t GetArrayCount() const { return m_uiArrayCount; }
    uint32_t GetTextureSlot() const { return m_uiTextureSlot; }
    uint32_t GetTextureEffectKind() const { return m_uiTextureEffectKind; }
    bool IsGlobal() const { return m_bGlobal; }
    bool IsUsed() const { return m_bUsed; }
    void SetUsed(bool bUsed) { m_bUsed = bUsed; }
    // A time parameter (predefined ids 82 to 86).
    bool IsTime() const { return m_uiPredefinedId >= 82 && m_uiPredefinedId <= 86; }

private:
    uint32_t SetPredefined(d3d9::ID3DXEffect* pkEffect, NiDX9Renderer* pkRenderer, const NiD3DDrawCall& kCall);
    uint32_t SetObject(d3d9::ID3DXEffect* pkEffect, const NiD3DDrawCall& kCall);
    uint32_t SetTexture(d3d9::ID3DXEffect* pkEffect, NiDX9Renderer* pkRenderer, const NiD3DDrawCall& kCall);
    uint32_t SetAttribute(d3d9::ID3DXEffect* pkEffect, const NiD3DDrawCall& kCall);
    d3d9::IDirect3DBaseTexture9* PrepareTexture(NiDX9Renderer* pkRenderer, NiTexture* pkTexture);

    d3d9::D3DXHANDLE m_hHandle = nullptr;
    std::string m_kName;
    bool m_bGlobal = false;
    bool m_bUsed = false;
    ParameterParseRecord::Kind m_eKind = ParameterParseRecord::FLOAT;
    uint32_t m_uiPredefinedId = 0;
    uint32_t m_uiObjectId = 0;
    uint32_t m_uiTextureType = 1;
    uint32_t m_uiRegisterCount = 1;
    uint32_t m_uiArrayCount = 0;
    uint32_t m_uiIndex = 0; // object index or map index
    std::string m_kTextureFile;
    std::string m_kTarget;
    uint32_t m_uiTextureSlot = 0;
    NiRefPtr<NiSourceTexture> m_spFileTexture;
    uint32_t m_uiColumns = 0, m_uiRows = 0;
    uint32_t m_uiTextureEffectKind = 0;
    uint32_t m_uiObjectKind = 0;
};
