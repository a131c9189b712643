#pragma once
// The D3DX 9 effect run-time the engine's effect shaders call: an effect file read by our own
// reader of its outer syntax (EffectFileSyntax.h), the function of every pass compiled through the
// HLSL path (HlslCompiler.h), reflection of parameters, annotations, techniques and passes by
// handle, parameter values with their setters and getters, and the run-time of a technique
// (validation on the device, Begin / BeginPass / CommitChanges / EndPass / End) sending states,
// shaders, textures and constants to the device or to the state manager given to it.
//
// Handles are the addresses of the effect's own records, valid while the effect lives; a handle
// that is not one of them is taken as a name, as the platform does. Outside input (the file) is
// bounded by the syntax reader; a file that does not read or compile gives an error buffer with
// "<file>(<line>): error: ..." lines and no effect. Values are read and written within the
// parameter's size. Reference-counted like the platform's objects; main thread only.
#include "platform/gfx/shaders/D3DX9Effect.h"
#include "platform/gfx/shaders/D3DX9Shader.h"

#include <cstdint>

namespace d3d9
{
// Texture types of effect parameters (beside those of D3DX9Shader.h).
constexpr D3DXPARAMETER_TYPE D3DXPT_TEXTURE1D = static_cast<D3DXPARAMETER_TYPE>(6);
constexpr D3DXPARAMETER_TYPE D3DXPT_TEXTURE2D = static_cast<D3DXPARAMETER_TYPE>(7);
constexpr D3DXPARAMETER_TYPE D3DXPT_TEXTURE3D = static_cast<D3DXPARAMETER_TYPE>(8);
constexpr D3DXPARAMETER_TYPE D3DXPT_TEXTURECUBE = static_cast<D3DXPARAMETER_TYPE>(9);

// Begin flags: which device state the effect saves and restores (the run-time here saves none).
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1;
constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 2;
constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 4;

struct D3DXEFFECT_DESC
{
    const char* Creator = nullptr;
    UINT Parameters = 0;
    UINT Techniques = 0;
    UINT Functions = 0;
};

struct D3DXPARAMETER_DESC
{
    const char* Name = nullptr;
    const char* Semantic = nullptr;
    D3DXPARAMETER_CLASS Class = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE Type = D3DXPT_VOID;
    UINT Rows = 0;
    UINT Columns = 0;
    UINT Elements = 0;
    UINT Annotations = 0;
    UINT StructMembers = 0;
    DWORD Flags = 0;
    UINT Bytes = 0;
};

struct D3DXTECHNIQUE_DESC
{
    const char* Name = nullptr;
    UINT Passes = 0;
    UINT Annotations = 0;
};

struct D3DXPASS_DESC
{
    const char* Name = nullptr;
    UINT Annotations = 0;
    const DWORD* pVertexShaderFunction = nullptr;
    const DWORD* pPixelShaderFunction = nullptr;
};

struct D3DXSEMANTIC
{
    UINT Usage = 0;
    UINT UsageIndex = 0;
};

// Reflection and values: what an effect and an effect compiler share.
class ID3DXBaseEffect : public IUnknownD3D
{
public:
    virtual HRESULT GetDesc(D3DXEFFECT_DESC* pDesc) = 0;
    virtual HRESULT GetParameterDesc(D3DXHANDLE hParameter, D3DXPARAMETER_DESC* pDesc) = 0;
    virtual HRESULT GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc) = 0;
    virtual HRESULT GetPassDesc(D3DXHANDLE hPass, D3DXPASS_DESC* pDesc) = 0;
    // Top-level parameters only (the parent must be null); null past the count.
    virtual D3DXHANDLE GetParameter(D3DXHANDLE hParent, UINT uiIndex) = 0;
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE hParent, const char* pcName) = 0;
    virtual D3DXHANDLE GetAnnotation(D3DXHANDLE hObject, UINT uiIndex) = 0;
    virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE hObject, const char* pcName) = 0;
    virtual D3DXHANDLE GetTechnique(UINT uiIndex) = 0;
    virtual D3DXHANDLE GetTechniqueByName(const char* pcName) = 0;
    virtual D3DXHANDLE GetPass(D3DXHANDLE hTechnique, UINT uiIndex) = 0;

    // Setters and getters of a parameter's or an annotation's value. A value of another class or
    // type than the call's, or a count past the parameter's elements, is refused
    // (D3DERR_INVALIDCALL) without a change.
    virtual HRESULT SetBool(D3DXHANDLE hParameter, BOOL bValue) = 0;
    virtual HRESULT GetBool(D3DXHANDLE hParameter, BOOL* pbValue) = 0;
    virtual HRESULT SetInt(D3DXHANDLE hParameter, int32_t iValue) = 0;
    virtual HRESULT GetInt(D3DXHANDLE hParameter, int32_t* piValue) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE hParameter, float fValue) = 0;
    virtual HRESULT GetFloat(D3DXHANDLE hParameter, float* pfValue) = 0;
    virtual HRESULT SetFloatArray(D3DXHANDLE hParameter, const float* pfValues, UINT uiCount) = 0;
    virtual HRESULT GetFloatArray(D3DXHANDLE hParameter, float* pfValues, UINT uiCount) = 0;
    // Four floats per vector; the parameter keeps its own column count of each.
    virtual HRESULT SetVector(D3DXHANDLE hParameter, const float* pfVector) = 0;
    virtual HRESULT GetVector(D3DXHANDLE hParameter, float* pfVector) = 0;
    virtual HRESULT SetVectorArray(D3DXHANDLE hParameter, const float* pfVectors, UINT uiCount) = 0;
    virtual HRESULT GetVectorArray(D3DXHANDLE hParameter, float* pfVectors, UINT uiCount) = 0;
    // Row-major 4 x 4 matrices; the parameter keeps its own rows and columns of each.
    virtual HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT SetMatrixTranspose(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT GetMatrixTranspose(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT SetMatrixTransposeArray(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrices, UINT uiCount) = 0;
    virtual HRESULT GetString(D3DXHANDLE hParameter, const char** ppcString) = 0;
    // The texture is referenced while set.
    virtual HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) = 0;
    // A new reference for the caller, or null.
    virtual HRESULT GetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9** ppTexture) = 0;
};

// An effect compiled without a device: reflection and values only.
using ID3DXEffectCompiler = ID3DXBaseEffect;

class ID3DXEffect : public ID3DXBaseEffect
{
public:
    // True when a pass of the technique reads the parameter (its constant, or a sampler whose
    // texture state names it).
    virtual BOOL IsParameterUsed(D3DXHANDLE hParameter, D3DXHANDLE hTechnique) = 0;
    // D3D_OK when every pass's shaders are within the device's shader versions and are created.
    virtual HRESULT ValidateTechnique(D3DXHANDLE hTechnique) = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE hTechnique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    // The current technique's pass count; refused without a technique or inside Begin.
    virtual HRESULT Begin(UINT* puiPasses, DWORD dwFlags) = 0;
    // Sets the pass's states and shaders, then its constants and textures (as CommitChanges).
    virtual HRESULT BeginPass(UINT uiPass) = 0;
    // Sends the current values of the pass's constants and sampler textures.
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
    // Device changes go through the manager (referenced) when one is given; null for the device.
    virtual HRESULT SetStateManager(ID3DXEffectStateManager* pManager) = 0;
    virtual HRESULT GetStateManager(ID3DXEffectStateManager** ppManager) = 0;
    // Device loss: the effect drops its device shaders (made again on use) and counts the calls.
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

// An effect from the text on the device; the compile errors in the error buffer when asked for.
// Defines, include handlers and pools are not taken (null only).
HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, const void* pvSrcData, UINT uiSrcDataLen, const void* pDefines,
                         void* pInclude, DWORD dwFlags, void* pPool, ID3DXEffect** ppEffect,
                         ID3DXBuffer** ppCompilationErrors, const char* pcSourceName = "effect");
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* pDevice, const char* pcSrcFile, const void* pDefines,
                                  void* pInclude, DWORD dwFlags, void* pPool, ID3DXEffect** ppEffect,
                                  ID3DXBuffer** ppCompilationErrors);
HRESULT D3DXCreateEffectCompiler(const char* pcSrcData, UINT uiSrcDataLen, const void* pDefines, void* pInclude,
                                  DWORD dwFlags, ID3DXEffectCompiler** ppCompiler, ID3DXBuffer** ppParseErrors,
                                  const char* pcSourceName = "effect");
HRESULT D3DXCreateEffectCompilerFromFileA(const char* pcSrcFile, const void* pDefines, void* pInclude,
                                          DWORD dwFlags, ID3DXEffectCompiler** ppCompiler,
                                          ID3DXBuffer** ppParseErrors);

// The version word of shader code (0 for none).
DWORD D3DXGetShaderVersion(const DWORD* pFunction);
// The input semantics of vertex shader code (at most *puiCount are written when pSemantics is
// given; the count of inputs is answered).
HRESULT D3DXGetShaderInputSemantics(const DWORD* pFunction, D3DXSEMANTIC* pSemantics, UINT* puiCount);
} // namespace d3d9
