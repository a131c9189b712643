#pragma once
// DX9RenderState: the renderer's mirror of every device state. Each render state, texture-stage
// state, sampler state, bound texture, shader, vertex format and declaration is sent to the
// device only when it differs from the mirrored value, and a saved copy of each lets a shader set
// states for one pass and restore them afterwards. It also turns the engine's rendering
// properties into device states and owns the shadow registers of the shader constants.
//
// Owned by NiDX9Renderer (made in Initialize); every state change of the renderer and the shaders
// goes through it. Main thread only. Out-of-range state numbers and property modes are ignored.
#include "engine/core/math/NiColor.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/shaders/DX9ShaderConstantRegisters.h"
#include "platform/gfx/d3d/D3DDefaultStates.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <unordered_set>
#include <memory>

class NiAlphaProperty;
class NiDitherProperty;
class NiFogProperty;
class NiInheritedProperties;
class NiMaterialProperty;
class NiShadeProperty;
class NiSpecularProperty;
class NiStencilProperty;
class NiTransform3D;
class NiWireframeProperty;
class NiZBufferProperty;
struct DX9MaterialRecord;

class DX9RenderState : public NiRefObject
{
public:
    enum Flags : uint32_t
    {
        FLAG_TABLE_FOG = 0x1,         // the device has table fog and W fog
        FLAG_DEPTH_ON = 0x2,          // depth testing on at creation
        FLAG_BORDER_ADDRESSING = 0x4, // border texture addressing available
    };

    static constexpr uint32_t kRenderStateCount = 256;
    static constexpr uint32_t kMaxStages = 16;
    static constexpr uint32_t kStageStateCount = 33;
    static constexpr uint32_t kSamplerStateCount = 13;

    // The mirrors start empty (nothing is sent); the tables are filled, the default alpha
    // property made, the capabilities read (ReadDeviceCaps), depth enable in the default list set
    // from bDepthOn (and flag 0x2), and the shadow registers created. uiBehaviorFlags are the
    // device's creation flags (software and mixed vertex processing). The device is held.
    DX9RenderState(d3d9::IDirect3DDevice9* pkDevice, const d3d9::D3DCAPS9& kCaps, d3d9::DWORD uiBehaviorFlags,
                   bool bDepthOn);
    ~DX9RenderState() override;
    DX9RenderState(const DX9RenderState&) = delete;
    DX9RenderState& operator=(const DX9RenderState&) = delete;

    // Applies wireframe, shade, alpha, z-buffer, dither, specular, stencil, material and fog, in
    // this order; absent properties are skipped.
    virtual void UpdateRenderState(const NiInheritedProperties* pkState);
    virtual void ApplyAlpha(const NiAlphaProperty* pkProperty);
    virtual void ApplyDitherMode(const NiDitherProperty* pkProperty);
    virtual void ApplyFog(const NiFogProperty* pkProperty);
    virtual void ApplyMaterial(NiMaterialProperty* pkProperty);
    virtual void ApplyShading(const NiShadeProperty* pkProperty);
    virtual void ApplySpecular(const NiSpecularProperty* pkProperty);
    virtual void ApplyStencil(const NiStencilProperty* pkProperty);
    virtual void ApplyWireframe(const NiWireframeProperty* pkProperty);
    virtual void ApplyZBuffer(const NiZBufferProperty* pkProperty);
    // Applies the default alpha property (flags 236).
    virtual void ResetAlphaState();
    // Vertex blend from the bones per vertex (0 to 4; others ignored).
    virtual void SetVertexBlend(uint32_t uiBonesPerVertex);
    // Normal renormalisation is off only when the scale lies within 0.99 to 1.01 and neither
    // renormalisation flag is set.
    virtual void SetModelTransform(const NiTransform3D& kTransform);
    virtual void Reserved();
    virtual float GetMaxFogValue() const { return m_fMaxFogValue; }
    // Stores the value, never below 0.00001, and its factor 1 / value - 1.
    virtual void SetMaxFogValue(float fValue);
    virtual void SetCameraNearAndFar(float fNear, float fFar);
    virtual bool GetLeftRightSwap() const { return m_bLeftRightSwap; }
    virtual void SetLeftRightSwap(bool bSwap) { m_bLeftRightSwap = bSwap; }
    // Frees the property's material record; the cache forgets it when it was the current one.
    virtual void PurgeMaterial(NiMaterialProperty* pkProperty);

    // Both mirror slots of the default list set and sent.
    virtual void InitRenderStates();
    virtual void SaveRenderStates();
    virtual void RestoreRenderState(d3d9::D3DRENDERSTATETYPE eState);
    virtual void RestoreRenderStates();
    // Sent only when it differs from the current value; with bSave the current value moves to
    // the saved slot first (even when equal).
    virtual void SetRenderState(d3d9::D3DRENDERSTATETYPE eState, d3d9::DWORD uiValue, bool bSave = false);
    virtual d3d9::DWORD GetRenderState(d3d9::D3DRENDERSTATETYPE eState) const;

    // Format mode; format, declaration and both shaders 0 without sending; their saved slots a
    // value no real one has.
    virtual void InitShaderState();
    // The current format code and declaration into their saved slots.
    virtual void SaveShaderState();
    // Restores the format code, then the declaration.
    virtual void RestoreShaderState();

    virtual void SetPixelShader(d3d9::IDirect3DPixelShader9* pkShader, bool bSave = false);
    virtual d3d9::IDirect3DPixelShader9* GetPixelShader() const { return m_pkPixelShader; }
    virtual void RestorePixelShader();
    // When current: null is sent; when saved: the saved slot becomes null.
    virtual void ClearPixelShader(d3d9::IDirect3DPixelShader9* pkShader);
    virtual void SetVertexShader(d3d9::IDirect3DVertexShader9* pkShader, bool bSave = false);
    virtual d3d9::IDirect3DVertexShader9* GetVertexShader() const { return m_pkVertexShader; }
    virtual void RestoreVertexShader();
    virtual void ClearVertexShader(d3d9::IDirect3DVertexShader9* pkShader);

    // Switches to format mode; skipped only when already in format mode with the same code.
    virtual void SetFVF(d3d9::DWORD uiFVF, bool bSave = false);
    // 0 in declaration mode.
    virtual d3d9::DWORD GetFVF() const;
    virtual void RestoreFVF();
    // In format mode only: XYZ replaces the code where it is current (sent) or saved.
    virtual void ClearFVF(d3d9::DWORD uiFVF);
    // Switches to declaration mode; null ignored; skipped only when already in declaration mode
    // with the same declaration.
    virtual void SetDeclaration(d3d9::IDirect3DVertexDeclaration9* pkDeclaration, bool bSave = false);
    // Null in format mode.
    virtual d3d9::IDirect3DVertexDeclaration9* GetDeclaration() const;
    virtual void RestoreDeclaration();
    // In declaration mode only: null replaces the declaration where it is current (sent) or saved.
    virtual void ClearDeclaration(d3d9::IDirect3DVertexDeclaration9* pkDeclaration);

    // The documented stage and sampler defaults for every stage below the blend-stage count.
    virtual void InitTextureStageStates();
    virtual void SaveTextureStageStates();
    virtual void RestoreTextureStageState(uint32_t uiStage, d3d9::D3DTEXTURESTAGESTATETYPE eState);
    virtual void RestoreTextureStageStates();
    virtual void SetTextureStageState(uint32_t uiStage, d3d9::D3DTEXTURESTAGESTATETYPE eState, d3d9::DWORD uiValue,
                                      bool bSave = false);
    virtual d3d9::DWORD GetTextureStageState(uint32_t uiStage, d3d9::D3DTEXTURESTAGESTATETYPE eState) const;
    // A value equal to the current one is neither sent nor saved.
    virtual void SetSamplerState(uint32_t uiSampler, d3d9::D3DSAMPLERSTATETYPE eState, d3d9::DWORD uiValue,
                                 bool bSave = false);
    virtual d3d9::DWORD GetSamplerState(uint32_t uiSampler, d3d9::D3DSAMPLERSTATETYPE eState) const;
    virtual void RestoreSamplerState(uint32_t uiSampler, d3d9::D3DSAMPLERSTATETYPE eState);

    // Forgets the 16 bound textures without touching the device.
    virtual void ClearTextureList();
    // Sent only when it differs from the texture recorded for the stage.
    virtual void SetTexture(uint32_t uiStage, d3d9::IDirect3DBaseTexture9* pkTexture);
    virtual d3d9::IDirect3DBaseTexture9* GetTexture(uint32_t uiStage) const;
    // Stages uiFirst to uiEnd - 1 switched off: no texture and, below uiBlendStages, the colour and
    // alpha operations and the texture transform off; each value sent only when it differs, as
    // SetTexture and SetTextureStageState send it (a pass switches off every stage it leaves
    // unused, at every draw, and nearly all of them are off already).
    void DisableStages(uint32_t uiFirst, uint32_t uiEnd, uint32_t uiBlendStages);
    // Null on the device for every stage that holds the texture (nothing for null).
    virtual void ClearTexture(d3d9::IDirect3DBaseTexture9* pkTexture);

    // Only with mixed vertex processing and a changed value: switches the device and forgets the
    // current vertex shader.
    virtual void SetSoftwareVertexProcessing(bool bOn);
    virtual bool GetSoftwareVertexProcessing() const { return m_bSoftwareVertexProcessing; }

    virtual void SetInternalNormalizeNormals(bool bOn) { m_bShaderRenormalize = bOn; }
    virtual bool GetInternalNormalizeNormals() const { return m_bShaderRenormalize; }
    // Set by the bone-matrix calculation, cleared after every draw.
    virtual void SetSkinnedNormalizeNormals(bool bOn) { m_bSkinnedRenormalize = bOn; }
    virtual bool GetSkinnedNormalizeNormals() const { return m_bSkinnedRenormalize; }

    // Defaults everywhere, then the engine's own starting states (also after every reset).
    virtual void InitRenderModes();
    virtual void ReadDeviceCaps();

    // The shadow registers of the shader constants.
    bool SetVertexShaderConstantF(uint32_t uiFirst, const float* pfSource, uint32_t uiCount, bool bSave = false);
    bool SetPixelShaderConstantF(uint32_t uiFirst, const float* pfSource, uint32_t uiCount, bool bSave = false);
    bool SetVertexShaderConstantI(uint32_t uiFirst, const int32_t* piSource, uint32_t uiCount, bool bSave = false);
    bool SetPixelShaderConstantI(uint32_t uiFirst, const int32_t* piSource, uint32_t uiCount, bool bSave = false);
    bool SetVertexShaderConstantB(uint32_t uiFirst, const d3d9::BOOL* pbSource, uint32_t uiCount, bool bSave = false);
    bool SetPixelShaderConstantB(uint32_t uiFirst, const d3d9::BOOL* pbSource, uint32_t uiCount, bool bSave = false);
    void CommitShaderConstants();
    DX9ShaderConstantRegisters& GetShaderConstants() { return *m_pkShaderConstants; }

    uint32_t GetFlags() const { return m_uiFlags; }
    float GetCameraNear() const { return m_fCameraNear; }
    float GetCameraFar() const { return m_fCameraFar; }
    float GetCameraDepthRange() const { return m_fCameraDepthRange; }
    d3d9::DWORD GetSavedRenderState(d3d9::D3DRENDERSTATETYPE eState) const;
    const d3d9::D3DStateDefault* GetDefaultRenderStateList() const { return m_akDefaultRenderStates; }
    d3d9::IDirect3DDevice9* GetDevice() const { return m_kDevice.Get(); }
    d3d9::D3DCOLOR GetFogColor() const { return m_uiFogColor; }
    const DX9MaterialRecord* GetCurrentMaterial() const { return m_pkCurrentMaterial; }

    // The Direct3D blend value of an alpha-property blend function; false beyond the table.
    static bool ConvertBlendMode(uint32_t uiFunction, d3d9::DWORD& ruiBlend);
    // An opaque ARGB colour from three channels in 0..1 (clamped).
    static d3d9::D3DCOLOR PackOpaqueColor(const NiColorRGB& kColor);

private:
    struct Slot
    {
        d3d9::DWORD uiCurrent = 0;
        d3d9::DWORD uiSaved = 0;
    };

    // Builds or refreshes a property's material record; true when its content changed.
    static bool RefreshMaterialRecord(NiMaterialProperty* pkProperty, DX9MaterialRecord*& rpkRecord);
    void SetFogColor(const NiColorRGB& kColor);
    d3d9::D3DCULL CullModeFor(uint32_t uiDrawMode) const;

    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    d3d9::D3DCAPS9 m_kCaps;
    d3d9::DWORD m_uiBehaviorFlags;
    uint32_t m_uiFlags = 0;

    Slot m_akRenderStates[kRenderStateCount];
    Slot m_aakStageStates[kMaxStages][kStageStateCount];
    Slot m_aakSamplerStates[kMaxStages][kSamplerStateCount];
    d3d9::D3DStateDefault m_akDefaultRenderStates[d3d9::kDefaultRenderStateCount];

    d3d9::IDirect3DBaseTexture9* m_apkTextures[kMaxStages] = {};
    d3d9::IDirect3DPixelShader9* m_pkPixelShader = nullptr;
    d3d9::IDirect3DPixelShader9* m_pkSavedPixelShader = nullptr;
    d3d9::IDirect3DVertexShader9* m_pkVertexShader = nullptr;
    d3d9::IDirect3DVertexShader9* m_pkSavedVertexShader = nullptr;
    d3d9::DWORD m_uiFVF = 0;
    d3d9::DWORD m_uiSavedFVF = 0;
    d3d9::IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
    d3d9::IDirect3DVertexDeclaration9* m_pkSavedDeclaration = nullptr;
    bool m_bDeclarationMode = false;

    bool m_bSoftwareVertexProcessing = false;
    bool m_bShaderRenormalize = false;
    bool m_bSkinnedRenormalize = false;
    bool m_bLeftRightSwap = false;
    float m_fMaxFogValue = 1.0f;
    float m_fMaxFogFactor = 0.0f;
    float m_fCameraNear = 0.0f;
    float m_fCameraFar = 0.0f;
    float m_fCameraDepthRange = 0.0f;
    NiColorRGB m_kFogColor;
    d3d9::D3DCOLOR m_uiFogColor = 0xFF000000u;

    DX9MaterialRecord* m_pkCurrentMaterial = nullptr;
    // The materials that hold a record of this state (freed with it).
    std::unordered_set<NiMaterialProperty*> m_kMaterialsWithRecords;
    bool m_bMaterialChanged = true;
    NiRefPtr<NiAlphaProperty> m_spDefaultAlpha;
    std::unique_ptr<DX9ShaderConstantRegisters> m_pkShaderConstants;
};
