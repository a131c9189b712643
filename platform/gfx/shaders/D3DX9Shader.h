#pragma once
// The D3DX 9 shader services the renderer calls: assembling shader assembly (ShaderAssembler.h),
// compiling HLSL (HlslCompiler.h: glslang's HLSL front end, SPIR-V, SPIRV-Cross to GLSL, the
// GLSL carried inside the code), the constant table of compiled code (its "CTAB" comment block,
// read within its bounds), and the best shader profiles of a device. Buffers and tables are
// reference-counted like the platform's objects; failures are HRESULT codes with the error text
// in a buffer. Main thread only.
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace d3d9
{
// A block of bytes the D3DX functions hand out (code, error text).
class ID3DXBuffer : public IUnknownD3D
{
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

// A buffer holding a copy of the bytes, with one reference for the caller.
ID3DXBuffer* D3DXMakeBuffer(const void* pvData, size_t uiSize);

using D3DXHANDLE = const char*;

enum D3DXREGISTER_SET : uint32_t
{
    D3DXRS_BOOL = 0,
    D3DXRS_INT4 = 1,
    D3DXRS_FLOAT4 = 2,
    D3DXRS_SAMPLER = 3,
};
enum D3DXPARAMETER_CLASS : uint32_t
{
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};
enum D3DXPARAMETER_TYPE : uint32_t
{
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER1D = 11,
    D3DXPT_SAMPLER2D = 12,
    D3DXPT_SAMPLER3D = 13,
    D3DXPT_SAMPLERCUBE = 14,
};

struct D3DXCONSTANT_DESC
{
    const char* Name = nullptr;
    D3DXREGISTER_SET RegisterSet = D3DXRS_FLOAT4;
    UINT RegisterIndex = 0;
    UINT RegisterCount = 0;
    D3DXPARAMETER_CLASS Class = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE Type = D3DXPT_FLOAT;
    UINT Rows = 0;
    UINT Columns = 0;
    UINT Elements = 0;
    UINT StructMembers = 0;
    UINT Bytes = 0;
    const void* DefaultValue = nullptr;
};

// A row-major 4 x 4 matrix of floats, as the engine keeps them.
struct D3DXMATRIX
{
    float m[4][4];
};

// The constants of compiled code by name and register. Handles stay valid while the table lives.
class ID3DXConstantTable : public IUnknownD3D
{
public:
    // The table's bytes (the CTAB block).
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
    virtual UINT GetConstantCount() = 0;
    // The top-level constant of the index or name (parent must be null), or an element of an
    // array constant; null when there is none.
    virtual D3DXHANDLE GetConstant(D3DXHANDLE hParent, UINT uiIndex) = 0;
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE hParent, const char* pcName) = 0;
    virtual D3DXHANDLE GetConstantElement(D3DXHANDLE hConstant, UINT uiIndex) = 0;
    // One description per handle (the count in and out is 1).
    virtual HRESULT GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pDesc, UINT* puiCount) = 0;
    // Writes float registers of a constant: the matrices are transposed for a column-packed
    // constant (rows become registers of columns), at most the constant's registers.
    virtual HRESULT SetMatrixArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrices,
                                   UINT uiCount) = 0;
    virtual HRESULT SetMatrix(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT SetVector(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const float* pfVector) = 0;
    virtual HRESULT SetFloatArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const float* pfValues,
                                  UINT uiCount) = 0;
};

// One constant as a compiler lists it (the table is built from these).
struct D3DXConstantRecord
{
    std::string strName;
    D3DXREGISTER_SET eSet = D3DXRS_FLOAT4;
    uint32_t uiRegisterIndex = 0;
    uint32_t uiRegisterCount = 0;
    D3DXPARAMETER_CLASS eClass = D3DXPC_VECTOR;
    D3DXPARAMETER_TYPE eType = D3DXPT_FLOAT;
    uint32_t uiRows = 1;
    uint32_t uiColumns = 4;
    uint32_t uiElements = 1;
};

// The CTAB block's words (without the four-character code) for the constants of a shader of
// the version word and target name.
std::vector<uint32_t> D3DXWriteConstantTable(const std::vector<D3DXConstantRecord>& kConstants, uint32_t uiVersion,
                                             const std::string& strTarget);
// Reads a CTAB block; false for one whose sizes, offsets or texts do not lie within it. Rows and
// columns above 4 are taken as 4.
bool D3DXReadConstantTable(const uint32_t* puiWords, size_t uiWordCount, std::vector<D3DXConstantRecord>& rkConstants);

// The table of the code's CTAB block (code of uiCodeBytes bytes); D3DERR_INVALIDCALL without one.
HRESULT D3DXGetShaderConstantTable(const DWORD* pFunction, UINT uiCodeBytes, ID3DXConstantTable** ppTable);

// Flags: bit 0 debug, bit 1 skip validation (the assembler's two bits).
constexpr DWORD D3DXSHADER_DEBUG = 0x1;
constexpr DWORD D3DXSHADER_SKIPVALIDATION = 0x2;

// Assembles shader assembly; the code or the error text ("<source>(<line>): error: ...").
// Defines and include handlers are not taken (null only).
HRESULT D3DXAssembleShader(const char* pcSrcData, UINT uiSrcDataLen, const void* pDefines, void* pInclude,
                           DWORD dwFlags, ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs);
HRESULT D3DXAssembleShaderFromFileA(const char* pcSrcFile, const void* pDefines, void* pInclude, DWORD dwFlags,
                                    ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs);
// Compiles HLSL for the entry point and target ("vs_1_1" .. "vs_3_0", "ps_2_0" .. "ps_3_0");
// the code carries its constant table, handed out as well when asked for.
HRESULT D3DXCompileShader(const char* pcSrcData, UINT uiSrcDataLen, const void* pDefines, void* pInclude,
                          const char* pcFunctionName, const char* pcProfile, DWORD dwFlags, ID3DXBuffer** ppShader,
                          ID3DXBuffer** ppErrorMsgs, ID3DXConstantTable** ppConstantTable);
HRESULT D3DXCompileShaderFromFileA(const char* pcSrcFile, const void* pDefines, void* pInclude,
                                   const char* pcFunctionName, const char* pcProfile, DWORD dwFlags,
                                   ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs,
                                   ID3DXConstantTable** ppConstantTable);

// The highest profile the device's caps allow ("vs_3_0", "ps_2_0", ...); null without a device.
const char* D3DXGetVertexShaderProfile(IDirect3DDevice9* pDevice);
const char* D3DXGetPixelShaderProfile(IDirect3DDevice9* pDevice);
} // namespace d3d9
