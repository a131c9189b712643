/*
 * Writes shader constants into Direct3D 9 registers and manages the device shader objects behind
 * vertex and pixel programs. Assembled programs take the register from the constant entry and pass
 * through WriteRegisters to the render-state object; HLSL programs look the constant up by name in
 * a D3DX constant table and transpose most matrices on the way. In both, a value given by the
 * caller wins over the data the entry holds. Renderer, device and render-state object change
 * together, and without a render-state object no register is written. A device shader can be
 * dropped and later rebuilt through the program factory while its program object lives on.
 */
#include "engine/render/shaders/NiD3DShaderProgram.h"

#include "engine/core/system/NiSystem.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiD3DProgramCreator.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/shaders/ShaderConstantEntry.h"
#include "engine/render/shaders/ShaderProgramFactory.h"
#include "platform/gfx/shaders/D3DX9Shader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Copies the text into the held buffer when the held text is longer, else into a new one;
// null or empty frees it.
void CopyName(char*& rpcHeld, const char* pcText)
{
    if (pcText == nullptr || *pcText == '\0')
    {
        delete[] rpcHeld;
        rpcHeld = nullptr;
        return;
    }
    const size_t uiLength = std::strlen(pcText);
    // The length of the held text stands in for the buffer's capacity. With "abcdef" held, "abc"
    // is copied in place; with "abc" held, "xyz" is as long and gets a new buffer.
    if (rpcHeld == nullptr || std::strlen(rpcHeld) <= uiLength)
    {
        // The copy is made before the old buffer is freed, so passing the held name itself still
        // works.
        char* pcNew = new char[uiLength + 1];
        std::memcpy(pcNew, pcText, uiLength + 1);
        delete[] rpcHeld;
        rpcHeld = pcNew;
        return;
    }
    std::memcpy(rpcHeld, pcText, uiLength + 1);
}

// A new copy of a non-empty text (null for null or empty), the held one freed first; nothing
// when the pointer is the one held.
void ReplaceText(char*& rpcHeld, const char* pcText)
{
    // The held buffer is freed before the copy below, so its own pointer has to be caught here. A
    // text must not point further into the held buffer either.
    if (pcText == rpcHeld)
        return;
    delete[] rpcHeld;
    rpcHeld = nullptr;
    if (pcText == nullptr || *pcText == '\0')
        return;
    const size_t uiLength = std::strlen(pcText);
    rpcHeld = new char[uiLength + 1];
    std::memcpy(rpcHeld, pcText, uiLength + 1);
}

// Registers one value takes up: three or four for a matrix, one for anything else, since a
// register holds four components.
uint32_t BlockSize(uint32_t uiValueType)
{
    if (uiValueType == ShaderConstantEntry::VT_MATRIX3)
        return 3;
    if (uiValueType == ShaderConstantEntry::VT_MATRIX4)
        return 4;
    return 1;
}

bool IsMatrix(uint32_t uiValueType)
{
    return uiValueType == ShaderConstantEntry::VT_MATRIX3 || uiValueType == ShaderConstantEntry::VT_MATRIX4;
}

// A matrix value of the rows given (the bytes the entry holds: rows x 16), read into a zeroed
// 4 x 4 and transposed.
void TransposedMatrix(const void* pvSource, uint32_t uiRows, float (&afOut)[16])
{
    // With fewer than four rows the missing ones stay zero. After the swap each register holds one
    // column of the source, the layout HLSL uses by default: a translation in source elements 12,
    // 13 and 14 lands in 3, 7 and 11, the last component of the first three registers.
    float afIn[16] = {};
    std::memcpy(afIn, pvSource, std::min<uint32_t>(uiRows, 4) * 16);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            afOut[c * 4 + r] = afIn[r * 4 + c];
}

// Bytes a single value of the type holds.
uint32_t ValueBytes(uint32_t uiValueType)
{
    switch (uiValueType)
    {
    case ShaderConstantEntry::VT_FLOAT: return 4;
    case ShaderConstantEntry::VT_POINT2: return 8;
    case ShaderConstantEntry::VT_POINT3: return 12;
    case ShaderConstantEntry::VT_UINT: return 4;
    case ShaderConstantEntry::VT_BOOL: return 4;
    }
    // Four-component values such as VT_POINT4 and VT_COLOR end here. Matrices are sized by
    // BlockSize in WriteNamed and do not reach this function.
    return 16;
}
} // namespace

// ---- NiD3DShaderProgram ----------------------------------------------------------------------

NiD3DShaderProgram::NiD3DShaderProgram() { SetRenderer(ShaderProgramFactory::GetBoundRenderer()); }

// The derived destructors have run by now and released their device shader while the renderer was
// still set, so the renderer may be cleared here as the last step.
NiD3DShaderProgram::~NiD3DShaderProgram()
{
    delete[] m_pcName;
    delete[] m_pcFileName;
    delete[] m_pvCode;
    SetRenderer(nullptr);
}

void NiD3DShaderProgram::SetName(const char* pcName) { CopyName(m_pcName, pcName); }
void NiD3DShaderProgram::SetFileName(const char* pcFileName) { CopyName(m_pcFileName, pcFileName); }

// Takes ownership of the buffer, which must come from new uint8_t[] because it is freed with
// delete[] here and in the destructor. Passing the buffer already held keeps it and changes only
// the size.
void NiD3DShaderProgram::SetCode(uint32_t uiSize, void* pvCode)
{
    if (pvCode != m_pvCode)
        delete[] m_pvCode;
    m_uiCodeSize = uiSize;
    m_pvCode = static_cast<uint8_t*>(pvCode);
}

// Keeps the three members in step: device and render-state object are taken from the renderer at
// this moment, and null clears all of them.
void NiD3DShaderProgram::SetRenderer(NiDX9Renderer* pkRenderer)
{
    m_pkRenderer = pkRenderer;
    m_kDevice.Assign(pkRenderer ? pkRenderer->GetD3DDevice() : nullptr);
    m_pkRenderState = pkRenderer ? pkRenderer->GetRenderState() : nullptr;
}

// The base refuses constants of both kinds. A vertex program overrides only the vertex pair and a
// pixel program only the pixel pair, so a constant sent to the wrong kind of program answers
// false.
bool NiD3DShaderProgram::SetVertexShaderConstant(const ShaderConstantEntry*, const void*, uint32_t) { return false; }
bool NiD3DShaderProgram::SetVertexShaderConstantArray(const ShaderConstantEntry*, const void*, uint32_t, uint32_t,
                                                      const uint16_t*)
{
    return false;
}
bool NiD3DShaderProgram::SetPixelShaderConstant(const ShaderConstantEntry*, const void*, uint32_t) { return false; }
bool NiD3DShaderProgram::SetPixelShaderConstantArray(const ShaderConstantEntry*, const void*, uint32_t, uint32_t,
                                                     const uint16_t*)
{
    return false;
}

// The value type picks one of the three register files: boolean, integer or float. Matrices,
// points and colors all go to the float registers. The count is in registers, so the source must
// hold 4 bytes for each boolean and 16 bytes for each integer or float register, even when the
// type itself is smaller.
bool NiD3DShaderProgram::WriteRegisters(bool bPixel, uint32_t uiValueType, uint32_t uiFirst, const void* pvSource,
                                        uint32_t uiCount)
{
    if (m_pkRenderState == nullptr || pvSource == nullptr)
        return false;
    if (uiValueType == ShaderConstantEntry::VT_BOOL)
        return bPixel ? m_pkRenderState->SetPixelShaderConstantB(uiFirst, static_cast<const d3d9::BOOL*>(pvSource), uiCount)
                      : m_pkRenderState->SetVertexShaderConstantB(uiFirst, static_cast<const d3d9::BOOL*>(pvSource), uiCount);
    if (uiValueType == ShaderConstantEntry::VT_UINT)
        return bPixel ? m_pkRenderState->SetPixelShaderConstantI(uiFirst, static_cast<const int32_t*>(pvSource), uiCount)
                      : m_pkRenderState->SetVertexShaderConstantI(uiFirst, static_cast<const int32_t*>(pvSource), uiCount);
    return bPixel ? m_pkRenderState->SetPixelShaderConstantF(uiFirst, static_cast<const float*>(pvSource), uiCount)
                  : m_pkRenderState->SetVertexShaderConstantF(uiFirst, static_cast<const float*>(pvSource), uiCount);
}

// ---- Assembled and object programs -------------------------------------------------------------

namespace
{
// Shared by the vertex and pixel classes, which differ only in the flag and in the member pointer
// they pass. The value given wins over the entry's own data; when both are null, WriteRegisters
// receives null and answers false.
bool WriteEntry(NiD3DShaderProgram& kProgram, bool bPixel, const ShaderConstantEntry* pkEntry, const void* pvValue,
                uint32_t uiRegisterCount,
                bool (NiD3DShaderProgram::*pfnWrite)(bool, uint32_t, uint32_t, const void*, uint32_t))
{
    if (pkEntry == nullptr)
        return false;
    const void* pvSource = pvValue ? pvValue : pkEntry->GetDataSource();
    // The caller's count wins over the entry's, and zero in both means one register.
    uint32_t uiCount = uiRegisterCount ? uiRegisterCount : pkEntry->GetRegisterCount();
    if (uiCount == 0)
        uiCount = 1;
    const uint32_t uiType = pkEntry->GetValueType();
    const uint32_t uiBlock = BlockSize(uiType);
    const uint32_t uiFirst = pkEntry->GetShaderRegister();
    // The count is exactly one value, so a single write does it.
    if (uiCount == uiBlock)
        return (kProgram.*pfnWrite)(bPixel, uiType, uiFirst, pvSource, uiCount);
    // More (or fewer) registers than one value: the value holds count x 16 bytes, written in
    // blocks of the block size (the last one shorter when the count is not a multiple).
    const uint8_t* pucSource = static_cast<const uint8_t*>(pvSource);
    // Boolean registers are 4 bytes apart in the source, the others 16.
    const uint32_t uiStride = uiType == ShaderConstantEntry::VT_BOOL ? 4 : 16;
    // For example a VT_MATRIX4 at register 10 with a count of 8 is written as registers 10 to 13
    // from byte 0 and 14 to 17 from byte 64. A VT_MATRIX3 with a count of 4 gives a block of three
    // and then one register from byte 48. When a block fails, those before it stay written.
    for (uint32_t i = 0; i < uiCount; i += uiBlock)
    {
        const uint32_t uiThis = std::min(uiBlock, uiCount - i);
        if (!(kProgram.*pfnWrite)(bPixel, uiType, uiFirst + i, pucSource ? pucSource + i * uiStride : nullptr, uiThis))
            return false;
    }
    return true;
}

// Writes matrices one after another into consecutive registers, untransposed, as plain float rows.
// The index list only chooses the source: with 3 rows, first register 20 and indices 5 and 2,
// registers 20 to 22 come from byte 240 and 23 to 25 from byte 96. The indices are not checked
// against the data, so the source must reach as far as the highest one. Zero elements succeed
// without a write once entry and source are accepted.
bool WriteEntryArray(NiD3DShaderProgram& kProgram, bool bPixel, const ShaderConstantEntry* pkEntry, const void* pvValues,
                     uint32_t uiElements, uint32_t uiRows, const uint16_t* pusIndices,
                     bool (NiD3DShaderProgram::*pfnWrite)(bool, uint32_t, uint32_t, const void*, uint32_t))
{
    if (pkEntry == nullptr || !IsMatrix(pkEntry->GetValueType()))
        return false;
    const uint8_t* pucValues = static_cast<const uint8_t*>(pvValues ? pvValues : pkEntry->GetDataSource());
    if (pucValues == nullptr)
        return false;
    uint32_t uiRegister = pkEntry->GetShaderRegister();
    for (uint32_t i = 0; i < uiElements; ++i)
    {
        // Without an index list the elements are taken in order.
        const uint32_t uiIndex = pusIndices ? pusIndices[i] : i;
        // A matrix past the register file is refused, never written in part.
        if (!(kProgram.*pfnWrite)(bPixel, ShaderConstantEntry::VT_FLOAT, uiRegister,
                                  pucValues + static_cast<size_t>(uiIndex) * uiRows * 16, uiRows))
            return false;
        // The target advances by the rows written, whatever source index was used, so the
        // registers stay packed.
        uiRegister += uiRows;
    }
    return true;
}
} // namespace

// The program leaves the factory's registry first, then its device shader is released. The
// renderer pointer is still set here, because only the base destructor clears it.
NiD3DPixelShader::~NiD3DPixelShader()
{
    ShaderProgramFactory::UnregisterPixelProgram(this);
    if (m_pkShader)
    {
        if (m_pkRenderer)
            m_pkRenderer->ReleasePixelShader(m_pkShader);
        else
            m_pkShader->Release();
        m_pkShader = nullptr;
    }
}

bool NiD3DPixelShader::SetPixelShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue,
                                              uint32_t uiRegisterCount)
{
    return WriteEntry(*this, true, pkEntry, pvValue, uiRegisterCount, &NiD3DPixelShader::WriteRegisters);
}

bool NiD3DPixelShader::SetPixelShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues,
                                                   uint32_t uiElements, uint32_t uiRowsPerElement,
                                                   const uint16_t* pusIndices)
{
    return WriteEntryArray(*this, true, pkEntry, pvValues, uiElements, uiRowsPerElement, pusIndices,
                           &NiD3DPixelShader::WriteRegisters);
}

// Releases only the device shader; name, code and registration stay, so RecreateRendererData can
// follow. False means there was nothing to release, which makes a second call harmless.
bool NiD3DPixelShader::DestroyRendererData()
{
    if (m_pkShader == nullptr)
        return false;
    if (m_pkRenderer)
        m_pkRenderer->ReleasePixelShader(m_pkShader);
    else
        m_pkShader->Release();
    m_pkShader = nullptr;
    return true;
}

bool NiD3DPixelShader::RecreateRendererData() { return ShaderProgramFactory::RecreatePixelProgram(this); }

// Same order as for pixel programs: out of the registry first, then the device shader goes back
// through the renderer, or is released directly when none is set.
NiD3DVertexShader::~NiD3DVertexShader()
{
    ShaderProgramFactory::UnregisterVertexProgram(this);
    if (m_pkShader)
    {
        if (m_pkRenderer)
            m_pkRenderer->ReleaseVertexShader(m_pkShader);
        else
            m_pkShader->Release();
        m_pkShader = nullptr;
    }
}

bool NiD3DVertexShader::SetVertexShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue,
                                                uint32_t uiRegisterCount)
{
    return WriteEntry(*this, false, pkEntry, pvValue, uiRegisterCount, &NiD3DVertexShader::WriteRegisters);
}

bool NiD3DVertexShader::SetVertexShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues,
                                                     uint32_t uiElements, uint32_t uiRowsPerElement,
                                                     const uint16_t* pusIndices)
{
    return WriteEntryArray(*this, false, pkEntry, pvValues, uiElements, uiRowsPerElement, pusIndices,
                           &NiD3DVertexShader::WriteRegisters);
}

// Nulling the pointer keeps the destructor from releasing the shader a second time.
bool NiD3DVertexShader::DestroyRendererData()
{
    if (m_pkShader == nullptr)
        return false;
    if (m_pkRenderer)
        m_pkRenderer->ReleaseVertexShader(m_pkShader);
    else
        m_pkShader->Release();
    m_pkShader = nullptr;
    return true;
}

bool NiD3DVertexShader::RecreateRendererData() { return ShaderProgramFactory::RecreateVertexProgram(this); }

// ---- HLSL programs -------------------------------------------------------------------------------

NiD3DHLSLProgramParts::~NiD3DHLSLProgramParts()
{
    delete[] m_pcEntryPoint;
    delete[] m_pcShaderTarget;
    SetConstantTable(nullptr);
}

void NiD3DHLSLProgramParts::SetEntryPoint(const char* pcEntryPoint) { ReplaceText(m_pcEntryPoint, pcEntryPoint); }
void NiD3DHLSLProgramParts::SetShaderTarget(const char* pcTarget) { ReplaceText(m_pcShaderTarget, pcTarget); }

// Holds one counted reference to the table, and the caller keeps its own. Setting the table
// already held changes no count; null just drops the reference.
void NiD3DHLSLProgramParts::SetConstantTable(d3d9::ID3DXConstantTable* pkTable)
{
    if (pkTable == m_pkTable)
        return;
    if (m_pkTable)
        m_pkTable->Release();
    m_pkTable = pkTable;
    if (m_pkTable)
        m_pkTable->AddRef();
}

// Writes one value to the registers the constant table assigns to the variable, so the entry's own
// register and count play no part. Matrices are transposed first; other values are copied into a
// zero-padded buffer.
bool NiD3DHLSLProgramParts::WriteNamed(NiD3DShaderProgram& kProgram, bool bPixel, const ShaderConstantEntry* pkEntry,
                                       const void* pvValue, d3d9::IDirect3DDevice9* pkDevice, DX9RenderState* pkState)
{
    if (m_pkTable == nullptr || pkDevice == nullptr || pkEntry == nullptr || pkState == nullptr)
        return false;
    const void* pvSource = pvValue ? pvValue : pkEntry->GetDataSource();
    // The variable name of the entry is preferred; its key serves when there is none.
    const char* pcName = pkEntry->GetVariableName() ? pkEntry->GetVariableName() : pkEntry->GetKey();
    const d3d9::D3DXHANDLE hConstant = pcName ? m_pkTable->GetConstantByName(nullptr, pcName) : nullptr;
    if (hConstant == nullptr)
    {
        EngineDebugOutput(bPixel ? "NiD3DHLSLPixelShader::SetPixelShaderConstant - %s - variable %s not found\n"
                                 : "NiD3DHLSLVertexShader::SetVertexShaderConstant - %s - variable %s not found\n",
                          kProgram.GetName() ? kProgram.GetName() : "", pcName ? pcName : "");
        return false;
    }
    d3d9::D3DXCONSTANT_DESC kDesc;
    UINT uiDescCount = 1;
    const bool bDescribed = m_pkTable->GetConstantDesc(hConstant, &kDesc, &uiDescCount) == D3D_OK;
    // Without a description there is no register to write to. Unlike an unknown name, this case
    // and a missing value answer false without a debug message.
    if (!bDescribed || pvSource == nullptr)
        return false;
    const uint32_t uiType = pkEntry->GetValueType();
    // The count comes from the compiled program, not from the value type, and it can be smaller or
    // larger than the value.
    const uint32_t uiCount = kDesc.RegisterCount;
    // The value read into a zeroed buffer of the registers written, so that a value shorter than
    // the constant's registers is never read past its end.
    std::vector<uint8_t> kBuffer(static_cast<size_t>(std::max(uiCount, 1u)) * 16, 0);
    bool bWritten = false;
    if (IsMatrix(uiType))
    {
        float afMatrix[16];
        TransposedMatrix(pvSource, BlockSize(uiType), afMatrix);
        // If the program uses three registers of a matrix, the buffer has 48 bytes and only the
        // first three columns are copied. If it has eight, the matrix fills the first 64 bytes and
        // the other four registers are written as zero.
        std::memcpy(kBuffer.data(), afMatrix, std::min<size_t>(kBuffer.size(), sizeof(afMatrix)));
        bWritten = bPixel ? pkState->SetPixelShaderConstantF(kDesc.RegisterIndex, reinterpret_cast<const float*>(kBuffer.data()), uiCount)
                          : pkState->SetVertexShaderConstantF(kDesc.RegisterIndex, reinterpret_cast<const float*>(kBuffer.data()), uiCount);
    }
    else if (uiType == ShaderConstantEntry::VT_FLOAT || uiType == ShaderConstantEntry::VT_POINT2 ||
             uiType == ShaderConstantEntry::VT_POINT3 || uiType == ShaderConstantEntry::VT_POINT4 ||
             uiType == ShaderConstantEntry::VT_COLOR || uiType == ShaderConstantEntry::VT_UINT ||
             uiType == ShaderConstantEntry::VT_BOOL)
    {
        // A VT_POINT3 in one register copies 12 bytes and leaves the fourth component zero. The
        // copy is bounded by both the buffer and the bytes the type holds.
        std::memcpy(kBuffer.data(), pvSource, std::min<size_t>(kBuffer.size(), ValueBytes(uiType)));
        // Integers and booleans have register files of their own, so the type must select the
        // matching call. A VT_UINT fills only the first component of its register, the rest being
        // zero.
        if (uiType == ShaderConstantEntry::VT_UINT)
            bWritten = bPixel ? pkState->SetPixelShaderConstantI(kDesc.RegisterIndex, reinterpret_cast<const int32_t*>(kBuffer.data()), uiCount)
                              : pkState->SetVertexShaderConstantI(kDesc.RegisterIndex, reinterpret_cast<const int32_t*>(kBuffer.data()), uiCount);
        else if (uiType == ShaderConstantEntry::VT_BOOL)
            bWritten = bPixel ? pkState->SetPixelShaderConstantB(kDesc.RegisterIndex, reinterpret_cast<const d3d9::BOOL*>(kBuffer.data()), std::min(uiCount, static_cast<uint32_t>(kBuffer.size() / 4)))
                              : pkState->SetVertexShaderConstantB(kDesc.RegisterIndex, reinterpret_cast<const d3d9::BOOL*>(kBuffer.data()), std::min(uiCount, static_cast<uint32_t>(kBuffer.size() / 4)));
        else
            bWritten = bPixel ? pkState->SetPixelShaderConstantF(kDesc.RegisterIndex, reinterpret_cast<const float*>(kBuffer.data()), uiCount)
                              : pkState->SetVertexShaderConstantF(kDesc.RegisterIndex, reinterpret_cast<const float*>(kBuffer.data()), uiCount);
    }
    else
    {
        return false; // strings, textures and undefined values are not written
    }
    return bWritten || bDescribed;
}

// Writes an array of matrices to a named constant in one of three ways: bones without an index
// list go up as one block of raw rows, other matrices without one go through the table's
// SetMatrixArray, and with an index list each element is looked up and written by itself. Entries
// that are not matrices are refused.
bool NiD3DHLSLProgramParts::WriteNamedArray(NiD3DShaderProgram& kProgram, bool bPixel, const ShaderConstantEntry* pkEntry,
                                            const void* pvValues, uint32_t uiElements, uint32_t uiRows,
                                            const uint16_t* pusIndices, d3d9::IDirect3DDevice9* pkDevice,
                                            DX9RenderState* pkState)
{
    if (m_pkTable == nullptr || pkDevice == nullptr || pkEntry == nullptr || pkState == nullptr ||
        !IsMatrix(pkEntry->GetValueType()))
        return false;
    const uint8_t* pucValues = static_cast<const uint8_t*>(pvValues ? pvValues : pkEntry->GetDataSource());
    const char* pcName = pkEntry->GetVariableName() ? pkEntry->GetVariableName() : pkEntry->GetKey();
    const d3d9::D3DXHANDLE hConstant = pcName ? m_pkTable->GetConstantByName(nullptr, pcName) : nullptr;
    if (hConstant == nullptr)
    {
        EngineDebugOutput(bPixel ? "NiD3DHLSLPixelShader::SetPixelShaderConstantArray - %s - variable %s not found\n"
                                 : "NiD3DHLSLVertexShader::SetVertexShaderConstantArray - %s - variable %s not found\n",
                          kProgram.GetName() ? kProgram.GetName() : "", pcName ? pcName : "");
        return false;
    }
    // Tested after the lookup, so an unknown name is reported even when there are no values.
    if (pucValues == nullptr)
        return false;
    // Bone matrices (internal ids 33 to 36) of vertex programs go up untransposed.
    const bool bBones = !bPixel && pkEntry->GetInternal() >= 33 && pkEntry->GetInternal() <= 36;
    d3d9::D3DXCONSTANT_DESC kArrayDesc;
    const bool bArrayDescribed = m_pkTable->GetConstantDesc(hConstant, &kArrayDesc, nullptr) == D3D_OK;
    if (pusIndices == nullptr)
    {
        if (bBones)
        {
            if (!bArrayDescribed)
                return false;
            // Limited both by the registers the program has and by the rows supplied: 20 bones of
            // 3 rows give 60, and if the constant has 48 registers only 48 are written.
            const uint32_t uiAvailable = uiElements * uiRows;
            const uint32_t uiCount = std::min(kArrayDesc.RegisterCount, uiAvailable);
            return pkState->SetVertexShaderConstantF(kArrayDesc.RegisterIndex, reinterpret_cast<const float*>(pucValues),
                                                     uiCount);
        }
        // The table transposes and writes to the device itself.
        std::vector<d3d9::D3DXMATRIX> kMatrices(uiElements);
        for (uint32_t i = 0; i < uiElements; ++i)
        {
            // The source rows are packed, so 3-row matrices start 48 bytes apart while a
            // D3DXMATRIX takes 64. Clearing first leaves the fourth row zero.
            std::memset(&kMatrices[i], 0, sizeof(d3d9::D3DXMATRIX));
            std::memcpy(&kMatrices[i], pucValues + static_cast<size_t>(i) * uiRows * 16, std::min(uiRows, 4u) * 16);
        }
        return m_pkTable->SetMatrixArray(pkDevice, hConstant, kMatrices.data(), uiElements) == D3D_OK;
    }
    bool bAnyWritten = false;
    for (uint32_t i = 0; i < uiElements; ++i)
    {
        // The loop counter selects the element of the shader array, while the index list selects
        // the source matrix: index 7 at position 0 puts source matrix 7 into element 0.
        const d3d9::D3DXHANDLE hElement = m_pkTable->GetConstantElement(hConstant, i);
        d3d9::D3DXCONSTANT_DESC kDesc;
        if (hElement == nullptr || m_pkTable->GetConstantDesc(hElement, &kDesc, nullptr) != D3D_OK)
        {
            // A vertex program gives up at the first element it cannot resolve, leaving earlier
            // ones written; a pixel program skips that element and goes on.
            if (!bPixel)
                return false;
            continue;
        }
        // The source must reach as far as the largest index, which is not checked here.
        const uint8_t* pucSource = pucValues + static_cast<size_t>(pusIndices[i]) * uiRows * 16;
        float afMatrix[16] = {};
        if (bBones)
            std::memcpy(afMatrix, pucSource, std::min(uiRows, 4u) * 16);
        else
            TransposedMatrix(pucSource, uiRows, afMatrix);
        // The local matrix holds four registers, so a larger count would read past its end.
        const uint32_t uiCount = std::min<uint32_t>(kDesc.RegisterCount, 4);
        const bool bOk = bPixel ? pkState->SetPixelShaderConstantF(kDesc.RegisterIndex, afMatrix, uiCount)
                                : pkState->SetVertexShaderConstantF(kDesc.RegisterIndex, afMatrix, uiCount);
        if (!bOk)
        {
            if (!bPixel)
                return false;
            // For pixel programs a failed write ends the call only while nothing has been written
            // and the array itself had no description; otherwise the element is skipped.
            if (!bAnyWritten && !bArrayDescribed)
                return false;
            continue;
        }
        bAnyWritten = true;
    }
    return true;
}

// The register count argument is ignored, because the constant table determines how many registers
// are written.
bool NiD3DHLSLPixelShader::SetPixelShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue, uint32_t)
{
    return WriteNamed(*this, true, pkEntry, pvValue, m_kDevice.Get(), m_pkRenderState);
}

bool NiD3DHLSLPixelShader::SetPixelShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues,
                                                       uint32_t uiElements, uint32_t uiRowsPerElement,
                                                       const uint16_t* pusIndices)
{
    return WriteNamedArray(*this, true, pkEntry, pvValues, uiElements, uiRowsPerElement, pusIndices, m_kDevice.Get(),
                           m_pkRenderState);
}

// The constant table is dropped together with the shader, and even when there is no device shader
// left to release. Until a new table is set, constant writes answer false, since both write
// functions need one.
bool NiD3DHLSLPixelShader::DestroyRendererData()
{
    SetConstantTable(nullptr);
    return NiD3DPixelShader::DestroyRendererData();
}

bool NiD3DHLSLPixelShader::RecreateRendererData() { return ShaderProgramFactory::RecreatePixelProgram(this); }

bool NiD3DHLSLVertexShader::SetVertexShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue, uint32_t)
{
    return WriteNamed(*this, false, pkEntry, pvValue, m_kDevice.Get(), m_pkRenderState);
}

// Only for vertex programs does the internal id of the entry matter: the bone ids take the
// untransposed paths of WriteNamedArray.
bool NiD3DHLSLVertexShader::SetVertexShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues,
                                                         uint32_t uiElements, uint32_t uiRowsPerElement,
                                                         const uint16_t* pusIndices)
{
    return WriteNamedArray(*this, false, pkEntry, pvValues, uiElements, uiRowsPerElement, pusIndices, m_kDevice.Get(),
                           m_pkRenderState);
}

// The table goes first, then the base releases the device shader; the result tells only whether
// there was such a shader.
bool NiD3DHLSLVertexShader::DestroyRendererData()
{
    SetConstantTable(nullptr);
    return NiD3DVertexShader::DestroyRendererData();
}

// Rebuilding is left to the factory, which receives the program itself, as in the assembled class.
bool NiD3DHLSLVertexShader::RecreateRendererData() { return ShaderProgramFactory::RecreateVertexProgram(this); }
