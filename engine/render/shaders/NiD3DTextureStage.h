#pragma once
// NiD3DTextureStage: one texture stage of a render pass: its texture (may be null), its stage and
// sampler states (an NiD3DTextureStageGroup), and the texture transform (the stage's own matrix or
// one generated from it and the camera). Pooled, with a plain reference count. Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/texture/NiTexture.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <string>

class GlobalShaderConstant;
class NiD3DTextureStageGroup;

class NiD3DTextureStage
{
public:
    // Transform sources (top four bits) and generated kinds (low 28 bits).
    static constexpr uint32_t TTSRC_NONE = 0x00000000u;
    static constexpr uint32_t TTSRC_GLOBAL = 0x10000000u;
    static constexpr uint32_t TTSRC_CONSTANT = 0x20000000u;
    static constexpr uint32_t TTSRC_MASK = 0xF0000000u;
    enum TransformKind : uint32_t
    {
        TT_NONE = 0,
        TT_WORLD_PARALLEL = 1,
        TT_WORLD_PERSPECTIVE = 2,
        TT_WORLD_SPHERE_MAP = 3,
        TT_CAMERA_SPHERE_MAP = 4,
        TT_SPECULAR_CUBE_MAP = 5,
        TT_DIFFUSE_CUBE_MAP = 6,
    };

    NiD3DTextureStage();
    ~NiD3DTextureStage();
    NiD3DTextureStage(const NiD3DTextureStage&) = delete;
    NiD3DTextureStage& operator=(const NiD3DTextureStage&) = delete;

    // A stage from the pool (count 0; hold it in an NiRefPtr).
    static NiD3DTextureStage* Create();
    void IncRefCount() { ++m_iRefCount; }
    // At 0 a pooled stage is cleared and returned; any other is destroyed.
    uint32_t DecRefCount();

    uint32_t GetStageIndex() const { return m_uiStage; }
    void SetStageIndex(uint32_t uiStage) { m_uiStage = uiStage; }
    NiTexture* GetTexture() const { return m_spTexture.get(); }
    void SetTexture(NiTexture* pkTexture) { m_spTexture = pkTexture; }
    NiD3DTextureStageGroup* GetStageGroup() const { return m_pkGroup; }
    // The stage's group, made on first use.
    NiD3DTextureStageGroup& GetOrCreateStageGroup();
    // Which texture the shader libraries choose for the stage: a map of the texturing property
    // (texture flags) or a dynamic effect's texture (object texture flags).
    uint32_t GetTextureFlags() const { return m_uiTextureFlags; }
    void SetTextureFlags(uint32_t uiFlags) { m_uiTextureFlags = uiFlags; }
    uint16_t GetObjectTextureFlags() const { return m_usObjectTextureFlags; }
    void SetObjectTextureFlags(uint16_t usFlags) { m_usObjectTextureFlags = usFlags; }
    // The global constant that holds the stage's texture transform (global transform source).
    // With a global source set, naming a registered constant takes one counted hold on it (so
    // that it outlives the shader library's set-up); a held constant is let go first.
    const std::string& GetGlobalTransformName() const { return m_kGlobalTransformName; }
    void SetGlobalTransformName(const char* pcName);
    void SetStageState(uint32_t uiState, d3d9::DWORD uiValue, bool bSave = false);
    void SetSamplerState(uint32_t uiState, d3d9::DWORD uiValue, bool bSave = false, bool bMapValue = false);

    // A nonzero source sets use-transform; the source is stored; a global source holds the
    // constant already named, any other lets a held one go.
    void SetTransformSource(uint32_t uiSource);
    uint32_t GetTransformSource() const { return m_uiTransformSource; }
    d3d9::D3DMATRIX& GetTextureMatrix() { return m_kMatrix; }
    bool GetUseTransform() const { return m_bUseTransform; }
    void SetUseTransform(bool bUse) { m_bUseTransform = bUse; }
    // The texture-coordinate-index state when set, else the stage index.
    uint32_t GetTexCoordIndex() const;

    // Puts the stage on the device as stage uiStage (see the pass); 0.
    uint32_t ApplyStage(uint32_t uiStage);
    // Texture null on the stage; below the stage limit also colour and alpha disabled and the
    // texture transform off.
    static void DisableStage(uint32_t uiStage);
    // The generated matrix of a kind from an input matrix and the inverse view (row vectors);
    // false for a kind that loads nothing.
    static bool ComputeGeneratedMatrix(uint32_t uiKind, const d3d9::D3DMATRIX& kInput,
                                       const d3d9::D3DMATRIX& kInvView, d3d9::D3DMATRIX& kOut);

    bool IsPooled() const { return m_bPooled; }
    static uint32_t GetFreeCount();

private:
    void ApplyTextureTransform(uint32_t uiStage);
    void ClearForPool();
    // Gives back the hold on the global constant (when the factory still lists it).
    void ReleaseGlobal();

    uint32_t m_uiStage = 0;
    NiRefPtr<NiTexture> m_spTexture;
    NiD3DTextureStageGroup* m_pkGroup = nullptr;
    uint32_t m_uiTransformSource = 0;
    uint32_t m_uiTextureFlags = 0;
    uint16_t m_usObjectTextureFlags = 0;
    std::string m_kGlobalTransformName;
    // The global constant held through the factory's count; compared, never read, once the
    // factory may have gone.
    const GlobalShaderConstant* m_pkGlobal = nullptr;
    d3d9::D3DMATRIX m_kMatrix;
    bool m_bUseTransform = false;
    bool m_bPooled = false;
    int32_t m_iRefCount = 0;
};
