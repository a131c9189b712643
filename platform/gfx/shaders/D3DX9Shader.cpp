// D3DX shader services over the assembler, the HLSL compiler and the constant-table block.
#include "platform/gfx/shaders/D3DX9Shader.h"

#include "platform/gfx/d3d/D3DShaderBase.h"
#include "platform/gfx/shaders/HlslCompiler.h"
#include "platform/gfx/shaders/ShaderAssembler.h"
#include "platform/gfx/shaders/ShaderTranslator.h"
#include "platform/os/File.h"

#include <algorithm>
#include <cstring>

namespace d3d9
{
namespace d3dx_shader
{
// Holds its own copy of the bytes, so the caller's source may go away once the constructor
// returns. The private destructor leaves Release as the way to end the object: the count starts at
// 1 for the creator, and the Release that brings it to 0 deletes it.
class MemoryBuffer final : public ID3DXBuffer
{
public:
    MemoryBuffer(const void* pvData, size_t uiSize)
        : m_kBytes(static_cast<const uint8_t*>(pvData), static_cast<const uint8_t*>(pvData) + uiSize)
    {
    }
    uint32_t AddRef() override { return ++m_uiRefs; }
    uint32_t Release() override
    {
        // The new count goes into a local because the members no longer exist after the delete,
        // while the caller still gets the value.
        const uint32_t uiRefs = --m_uiRefs;
        if (uiRefs == 0)
            delete this;
        return uiRefs;
    }
    // An empty buffer answers with a null pointer and size 0, so callers must look at the size
    // before they read.
    void* GetBufferPointer() override { return m_kBytes.empty() ? nullptr : m_kBytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_kBytes.size()); }

private:
    ~MemoryBuffer() override = default;
    std::vector<uint8_t> m_kBytes;
    uint32_t m_uiRefs = 1;
};

// Byte layout of the table block: a header of 7 words, records of 20 bytes, type records of 16.
constexpr uint32_t kHeaderBytes = 28;
// One constant: name offset (4 bytes), register set, first register and register count (2 each), 2
// unused bytes, type offset (4) and default value offset (4), 20 in all.
constexpr uint32_t kInfoBytes = 20;
// One type: class, type, rows, columns, elements and member count (2 bytes each), then a member
// offset (4), 16 in all.
constexpr uint32_t kTypeBytes = 16;
// Rows and columns of a constant as a table may give them.
constexpr uint32_t kMaxRowsOrColumns = 4;

// Answers queries about a shader's constants and writes their registers on a device. A handle is
// the address of an Entry in m_kEntries, so that list must not grow or be reordered once the
// constructor is done; a push_back later could move the entries and leave every handle given out
// dangling.
class ConstantTable final : public ID3DXConstantTable
{
public:
    ConstantTable(std::vector<uint32_t> kWords, std::vector<D3DXConstantRecord> kConstants)
        : m_kWords(std::move(kWords)), m_kConstants(std::move(kConstants))
    {
        // Entries: every constant, then the elements of every array constant.
        for (size_t i = 0; i < m_kConstants.size(); ++i)
            m_kEntries.push_back({i, UINT32_MAX});
        // The elements come in a second pass so that entry i is constant i for all indexes below
        // the constant count; GetConstant and GetConstantByName pass a constant's index straight
        // to Handle. With A a single value and B an array of 3, the entries are A, B, B[0], B[1],
        // B[2], and UINT32_MAX marks the first two as whole constants.
        for (size_t i = 0; i < m_kConstants.size(); ++i)
            if (m_kConstants[i].uiElements > 1)
                for (uint32_t e = 0; e < m_kConstants[i].uiElements; ++e)
                    m_kEntries.push_back({i, e});
    }
    uint32_t AddRef() override { return ++m_uiRefs; }
    uint32_t Release() override
    {
        const uint32_t uiRefs = --m_uiRefs;
        if (uiRefs == 0)
            delete this;
        return uiRefs;
    }
    void* GetBufferPointer() override { return m_kWords.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_kWords.size() * 4); }
    UINT GetConstantCount() override { return static_cast<UINT>(m_kConstants.size()); }

    D3DXHANDLE GetConstant(D3DXHANDLE hParent, UINT uiIndex) override
    {
        // Constants have no children by index here, so a parent other than null finds nothing,
        // even when it is a valid handle.
        if (hParent != nullptr || uiIndex >= m_kConstants.size())
            return nullptr;
        return Handle(uiIndex);
    }
    D3DXHANDLE GetConstantByName(D3DXHANDLE hParent, const char* pcName) override
    {
        if (hParent != nullptr || pcName == nullptr)
            return nullptr;
        // The comparison is exact, letter case included, and the first record of that name wins.
        for (size_t i = 0; i < m_kConstants.size(); ++i)
            if (m_kConstants[i].strName == pcName)
                return Handle(i);
        return nullptr;
    }
    // Gives the handle of one array element. An element's own handle has no elements below it and
    // yields null, and a constant with at most one element is its own element 0.
    D3DXHANDLE GetConstantElement(D3DXHANDLE hConstant, UINT uiIndex) override
    {
        const Entry* pkEntry = EntryOf(hConstant);
        if (pkEntry == nullptr || pkEntry->uiElement != UINT32_MAX)
            return nullptr;
        const D3DXConstantRecord& kConstant = m_kConstants[pkEntry->uiConstant];
        if (kConstant.uiElements <= 1)
            return uiIndex == 0 ? hConstant : nullptr;
        // Element entries start right behind the whole constants, so the search skips those. An
        // index past the last element matches nothing and ends in null.
        for (size_t i = m_kConstants.size(); i < m_kEntries.size(); ++i)
            if (m_kEntries[i].uiConstant == pkEntry->uiConstant && m_kEntries[i].uiElement == uiIndex)
                return Handle(i);
        return nullptr;
    }
    // Fills one description from the constant's record, narrowed to a single element when the
    // handle is an element's. Name points into this table's own string, so it must not be used
    // after the table is released. The count is written but not read as an input.
    HRESULT GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pDesc, UINT* puiCount) override
    {
        const Entry* pkEntry = EntryOf(hConstant);
        if (pkEntry == nullptr || pDesc == nullptr)
            return D3DERR_INVALIDCALL;
        const D3DXConstantRecord& kConstant = m_kConstants[pkEntry->uiConstant];
        D3DXCONSTANT_DESC kDesc;
        kDesc.Name = kConstant.strName.c_str();
        kDesc.RegisterSet = kConstant.eSet;
        kDesc.Class = kConstant.eClass;
        kDesc.Type = kConstant.eType;
        kDesc.Rows = kConstant.uiRows;
        kDesc.Columns = kConstant.uiColumns;
        kDesc.Elements = pkEntry->uiElement == UINT32_MAX ? kConstant.uiElements : 1;
        // A table that was read may state 0 elements; the divisor is then taken as 1. For a
        // float4x4 array of 3 that starts at register 8 with 12 registers, each element has 12 / 3
        // = 4, and element 2 starts at 8 + 2 * 4 = 16.
        const uint32_t uiPerElement = kConstant.uiRegisterCount / std::max(1u, kConstant.uiElements);
        kDesc.RegisterIndex = kConstant.uiRegisterIndex + (pkEntry->uiElement == UINT32_MAX ? 0 : pkEntry->uiElement * uiPerElement);
        kDesc.RegisterCount = pkEntry->uiElement == UINT32_MAX ? kConstant.uiRegisterCount : uiPerElement;
        // Four bytes per component of the declared shape, not of the registers: a float3 counts 12
        // bytes although it occupies a register of 16.
        kDesc.Bytes = 4 * kDesc.Rows * kDesc.Columns * kDesc.Elements;
        *pDesc = kDesc;
        if (puiCount)
            *puiCount = 1;
        return D3D_OK;
    }
    // Lays the matrices out as registers in a local list and sends them in one call.
    // GetConstantDesc does the handle check, so an unknown handle is refused here too, and so is a
    // constant outside the float registers.
    HRESULT SetMatrixArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrices,
                           UINT uiCount) override
    {
        D3DXCONSTANT_DESC kDesc;
        if (pDevice == nullptr || pMatrices == nullptr || GetConstantDesc(hConstant, &kDesc, nullptr) != D3D_OK ||
            kDesc.RegisterSet != D3DXRS_FLOAT4)
            return D3DERR_INVALIDCALL;
        // Registers per matrix: a column-packed float4x3 takes 3, one for each column, and a
        // row-packed one takes 4, one for each row. A constant that is no matrix counts its rows,
        // so a float4 receives the first row of the matrix.
        const uint32_t uiPerMatrix = kDesc.Class == D3DXPC_MATRIX_COLUMNS ? kDesc.Columns : kDesc.Rows;
        // The reader limits rows and columns from above but lets 0 through, and the division below
        // needs a divisor of at least 1.
        if (uiPerMatrix == 0)
            return D3DERR_INVALIDCALL;
        // Only whole matrices that fit are taken: 12 registers at 4 per matrix hold 3, so a count
        // of 5 writes 3 and still succeeds.
        const UINT uiMatrices = std::min<UINT>(uiCount, kDesc.RegisterCount / uiPerMatrix);
        std::vector<float> kRegisters;
        // Each register gets four floats. With column packing register r holds column r of the
        // matrix, so register 1 becomes m[0][1], m[1][1], m[2][1], m[3][1]; otherwise it holds row
        // r. The reader's limit of 4 rows and columns keeps r inside the matrix.
        for (UINT i = 0; i < uiMatrices; ++i)
            for (uint32_t r = 0; r < uiPerMatrix; ++r)
                for (uint32_t c = 0; c < 4; ++c)
                    kRegisters.push_back(kDesc.Class == D3DXPC_MATRIX_COLUMNS ? pMatrices[i].m[c][r] : pMatrices[i].m[r][c]);
        if (kRegisters.empty())
            return D3D_OK;
        return SetFloats(pDevice, kDesc.RegisterIndex, kRegisters.data(), static_cast<UINT>(kRegisters.size() / 4));
    }
    HRESULT SetMatrix(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) override
    {
        return SetMatrixArray(pDevice, hConstant, pMatrix, 1);
    }
    // Goes through SetFloatArray with four floats, so on a constant of several registers the ones
    // after the first are written as zeros.
    HRESULT SetVector(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const float* pfVector) override
    {
        return SetFloatArray(pDevice, hConstant, pfVector, 4);
    }
    HRESULT SetFloatArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const float* pfValues, UINT uiCount) override
    {
        D3DXCONSTANT_DESC kDesc;
        if (pDevice == nullptr || pfValues == nullptr || GetConstantDesc(hConstant, &kDesc, nullptr) != D3D_OK ||
            kDesc.RegisterSet != D3DXRS_FLOAT4)
            return D3DERR_INVALIDCALL;
        // The whole constant is sent each time: values beyond its registers are dropped and
        // registers beyond the values become 0. Six floats for a constant of 3 registers fill the
        // first, half of the second, and leave the remaining six components 0.
        std::vector<float> kRegisters(static_cast<size_t>(kDesc.RegisterCount) * 4, 0.0f);
        std::copy(pfValues, pfValues + std::min<size_t>(uiCount, kRegisters.size()), kRegisters.begin());
        return SetFloats(pDevice, kDesc.RegisterIndex, kRegisters.data(), kDesc.RegisterCount);
    }

private:
    // What a handle stands for: the index of a constant, and the element within it or UINT32_MAX
    // for the whole constant.
    struct Entry
    {
        size_t uiConstant;
        uint32_t uiElement;
    };
    ~ConstantTable() override = default;
    D3DXHANDLE Handle(size_t uiEntry) const { return reinterpret_cast<D3DXHANDLE>(&m_kEntries[uiEntry]); }
    // Compares addresses without reading through the handle, so a pointer that is not one of this
    // table's entries gives null. A name passed as a handle therefore finds nothing; names go
    // through GetConstantByName.
    const Entry* EntryOf(D3DXHANDLE hHandle) const
    {
        for (const Entry& kEntry : m_kEntries)
            if (reinterpret_cast<D3DXHANDLE>(&kEntry) == hHandle)
                return &kEntry;
        return nullptr;
    }
    // The table cannot tell vertex from pixel constants by itself: the version word says.
    HRESULT SetFloats(IDirect3DDevice9* pDevice, UINT uiStart, const float* pfValues, UINT uiCount) const
    {
        // Word 2 is the version word, at byte 8 of the block. Pixel shader versions have 0xFFFF in
        // the upper half, for example 0xFFFF0200; anything else, or a block of fewer than 3 words,
        // is treated as a vertex shader.
        const bool bPixel = m_kWords.size() > 2 && (m_kWords[2] >> 16) == 0xFFFF;
        return bPixel ? pDevice->SetPixelShaderConstantF(uiStart, pfValues, uiCount)
                      : pDevice->SetVertexShaderConstantF(uiStart, pfValues, uiCount);
    }

    std::vector<uint32_t> m_kWords;
    std::vector<D3DXConstantRecord> m_kConstants;
    std::vector<Entry> m_kEntries;
    uint32_t m_uiRefs = 1;
};

// Overwrites four bytes already in the vector; the caller must have made room. memcpy is used
// because a byte offset need not be aligned for a 32-bit store.
void PutWord(std::vector<uint8_t>& rkBytes, size_t uiAt, uint32_t uiValue) { std::memcpy(&rkBytes[uiAt], &uiValue, 4); }
void PutHalf(std::vector<uint8_t>& rkBytes, size_t uiAt, uint32_t uiValue)
{
    // The field has 16 bits, so just the values 0 to 65535 come back unchanged when the table is
    // read.
    const uint16_t usValue = static_cast<uint16_t>(uiValue);
    std::memcpy(&rkBytes[uiAt], &usValue, 2);
}
// Appends the text with its closing zero and returns where it starts. The vector may move its
// storage here, so addresses into it must be taken again afterwards.
uint32_t PutText(std::vector<uint8_t>& rkBytes, const std::string& str)
{
    const uint32_t uiAt = static_cast<uint32_t>(rkBytes.size());
    rkBytes.insert(rkBytes.end(), str.begin(), str.end());
    rkBytes.push_back(0);
    return uiAt;
}

// Hands a new buffer to the caller, who then owns its one reference. A caller that passed null for
// the output gets none and nothing is allocated.
void SetOut(ID3DXBuffer** ppBuffer, const void* pvData, size_t uiSize)
{
    if (ppBuffer)
        *ppBuffer = D3DXMakeBuffer(pvData, uiSize);
}

// A file by game path, whole; empty with an error text when it cannot be read.
bool ReadSource(const char* pcPath, std::string& rstrText, std::string& rstrError)
{
    // Refused before the message below builds a std::string from the path, which must not be done
    // with a null pointer.
    if (pcPath == nullptr || *pcPath == '\0')
    {
        rstrError = "invalid file name";
        return false;
    }
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(pcPath, 16u * 1024u * 1024u);
    if (!kBytes)
    {
        rstrError = std::string(pcPath) + "(1): error: cannot open file\n";
        return false;
    }
    rstrText.assign(kBytes->begin(), kBytes->end());
    return true;
}
} // namespace d3dx_shader
using namespace d3dx_shader;

ID3DXBuffer* D3DXMakeBuffer(const void* pvData, size_t uiSize) { return new MemoryBuffer(pvData, uiSize); }

// Builds the block as bytes: header, all constant records, all type records, then the texts. With
// 2 constants the records start at 28 and 48, the types at 68 and 84, and the first text at 100.
// The fixed parts are allocated and zeroed first, so their offsets are known while the texts are
// still being appended. Offsets count from the start of the block.
std::vector<uint32_t> D3DXWriteConstantTable(const std::vector<D3DXConstantRecord>& kConstants, uint32_t uiVersion,
                                             const std::string& strTarget)
{
    const size_t uiCount = kConstants.size();
    std::vector<uint8_t> kBytes(kHeaderBytes + uiCount * kInfoBytes + uiCount * kTypeBytes, 0);
    const uint32_t uiCreator = PutText(kBytes, "marova shader compiler");
    const uint32_t uiTarget = PutText(kBytes, strTarget);
    PutWord(kBytes, 0, kHeaderBytes);
    PutWord(kBytes, 4, uiCreator);
    PutWord(kBytes, 8, uiVersion);
    PutWord(kBytes, 12, static_cast<uint32_t>(uiCount));
    PutWord(kBytes, 16, kHeaderBytes);
    PutWord(kBytes, 20, 0);
    PutWord(kBytes, 24, uiTarget);
    for (size_t i = 0; i < uiCount; ++i)
    {
        const D3DXConstantRecord& kConstant = kConstants[i];
        const size_t uiInfo = kHeaderBytes + i * kInfoBytes;
        const size_t uiType = kHeaderBytes + uiCount * kInfoBytes + i * kTypeBytes;
        // PutText grows the vector before PutWord runs, and PutWord looks up the target address
        // itself, so a move of the storage in between does no harm.
        PutWord(kBytes, uiInfo, PutText(kBytes, kConstant.strName));
        PutHalf(kBytes, uiInfo + 4, kConstant.eSet);
        PutHalf(kBytes, uiInfo + 6, kConstant.uiRegisterIndex);
        PutHalf(kBytes, uiInfo + 8, kConstant.uiRegisterCount);
        PutWord(kBytes, uiInfo + 12, static_cast<uint32_t>(uiType));
        PutWord(kBytes, uiInfo + 16, 0);
        PutHalf(kBytes, uiType, kConstant.eClass);
        PutHalf(kBytes, uiType + 2, kConstant.eType);
        PutHalf(kBytes, uiType + 4, kConstant.uiRows);
        PutHalf(kBytes, uiType + 6, kConstant.uiColumns);
        PutHalf(kBytes, uiType + 8, kConstant.uiElements);
        PutHalf(kBytes, uiType + 10, 0);
        PutWord(kBytes, uiType + 12, 0);
    }
    // Rounds the size up to whole words, since the block travels inside shader code: 130 bytes
    // become (130 + 3) / 4 * 4 = 132, with zeros at the end.
    kBytes.resize((kBytes.size() + 3) / 4 * 4, 0);
    std::vector<uint32_t> kWords(kBytes.size() / 4);
    std::memcpy(kWords.data(), kBytes.data(), kBytes.size());
    return kWords;
}

// Copies every field out through the bounded lambdas below, then hands the records over in one
// step at the end. A failure part way leaves rkConstants empty, not half filled.
bool D3DXReadConstantTable(const uint32_t* puiWords, size_t uiWordCount, std::vector<D3DXConstantRecord>& rkConstants)
{
    rkConstants.clear();
    if (puiWords == nullptr)
        return false;
    const size_t uiSize = uiWordCount * 4;
    const auto* pucBytes = reinterpret_cast<const uint8_t*>(puiWords);
    const auto Word = [&](size_t uiAt, uint32_t& ruiValue) {
        // Written as a subtraction after the first test so that nothing can wrap, as uiAt + 4
        // could for an offset near the top of the range.
        if (uiAt > uiSize || uiSize - uiAt < 4)
            return false;
        std::memcpy(&ruiValue, pucBytes + uiAt, 4);
        return true;
    };
    const auto Half = [&](size_t uiAt, uint32_t& ruiValue) {
        if (uiAt > uiSize || uiSize - uiAt < 2)
            return false;
        uint16_t usValue = 0;
        std::memcpy(&usValue, pucBytes + uiAt, 2);
        ruiValue = usValue;
        return true;
    };
    const auto Text = [&](size_t uiAt, std::string& rstr) {
        if (uiAt >= uiSize)
            return false;
        // The closing zero must lie inside the block; a text that runs to the end without one is
        // refused.
        const void* pvEnd = std::memchr(pucBytes + uiAt, 0, uiSize - uiAt);
        if (pvEnd == nullptr)
            return false;
        rstr.assign(reinterpret_cast<const char*>(pucBytes + uiAt), static_cast<const char*>(pvEnd));
        return true;
    };
    uint32_t uiHeader = 0, uiCount = 0, uiInfo = 0;
    if (!Word(0, uiHeader) || uiHeader < kHeaderBytes || !Word(12, uiCount) || !Word(16, uiInfo))
        return false;
    // Checks that all records fit before the loop starts. In a block of 100 bytes with records
    // from offset 28, (100 - 28) / 20 = 3 is the highest count accepted.
    if (uiCount > uiSize / kInfoBytes || uiInfo > uiSize || (uiSize - uiInfo) / kInfoBytes < uiCount)
        return false;
    std::vector<D3DXConstantRecord> kConstants;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const size_t uiAt = uiInfo + static_cast<size_t>(i) * kInfoBytes;
        uint32_t uiName = 0, uiSet = 0, uiIndex = 0, uiRegisters = 0, uiType = 0;
        D3DXConstantRecord kConstant;
        uint32_t uiClass = 0, uiTypeValue = 0;
        // The name and type offsets come from the record itself and may point anywhere in the
        // block. Register set and class must be values their enumerations name, because they are
        // cast to them below.
        if (!Word(uiAt, uiName) || !Half(uiAt + 4, uiSet) || !Half(uiAt + 6, uiIndex) || !Half(uiAt + 8, uiRegisters) ||
            !Word(uiAt + 12, uiType) || !Text(uiName, kConstant.strName) || uiSet > D3DXRS_SAMPLER ||
            !Half(uiType, uiClass) || !Half(uiType + 2, uiTypeValue) || !Half(uiType + 4, kConstant.uiRows) ||
            !Half(uiType + 6, kConstant.uiColumns) || !Half(uiType + 8, kConstant.uiElements) ||
            uiClass > D3DXPC_STRUCT)
            return false;
        // A register holds four components and a matrix at most four of them: a table claiming
        // more rows or columns would have a matrix set read past the caller's 4 x 4 values.
        kConstant.uiRows = std::min(kConstant.uiRows, kMaxRowsOrColumns);
        kConstant.uiColumns = std::min(kConstant.uiColumns, kMaxRowsOrColumns);
        kConstant.eSet = static_cast<D3DXREGISTER_SET>(uiSet);
        kConstant.uiRegisterIndex = uiIndex;
        kConstant.uiRegisterCount = uiRegisters;
        kConstant.eClass = static_cast<D3DXPARAMETER_CLASS>(uiClass);
        kConstant.eType = static_cast<D3DXPARAMETER_TYPE>(uiTypeValue);
        kConstants.push_back(std::move(kConstant));
    }
    rkConstants = std::move(kConstants);
    return true;
}

HRESULT D3DXGetShaderConstantTable(const DWORD* pFunction, UINT uiCodeBytes, ID3DXConstantTable** ppTable)
{
    if (ppTable == nullptr)
        return D3DERR_INVALIDCALL;
    *ppTable = nullptr;
    // Eight bytes are two words, the least that can hold a version word and an end token.
    if (pFunction == nullptr || uiCodeBytes < 8)
        return D3DERR_INVALIDCALL;
    // The words are kept because the table hands them out through GetBufferPointer and takes the
    // version word from them. The records must be read before the block is moved into the table.
    std::vector<uint32_t> kBlock = FindShaderComment(pFunction, uiCodeBytes / 4, kShaderCtabFourCC);
    std::vector<D3DXConstantRecord> kConstants;
    if (kBlock.empty() || !D3DXReadConstantTable(kBlock.data(), kBlock.size(), kConstants))
        return D3DERR_INVALIDCALL;
    *ppTable = new ConstantTable(std::move(kBlock), std::move(kConstants));
    return D3D_OK;
}

// Clears both outputs before the first check, so a caller may test them after any failure. Bad
// arguments give no error text; an assembler error gives one, its closing zero included in the
// buffer's size.
HRESULT D3DXAssembleShader(const char* pcSrcData, UINT uiSrcDataLen, const void* pDefines, void* pInclude,
                           DWORD dwFlags, ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs)
{
    (void)dwFlags; // debug information and validation skipping change nothing here
    if (ppShader)
        *ppShader = nullptr;
    if (ppErrorMsgs)
        *ppErrorMsgs = nullptr;
    if (pDefines != nullptr || pInclude != nullptr || pcSrcData == nullptr)
        return D3DERR_INVALIDCALL;
    std::vector<uint32_t> kTokens;
    std::string strErrors;
    if (!AssembleShader(pcSrcData, uiSrcDataLen, nullptr, kTokens, strErrors))
    {
        SetOut(ppErrorMsgs, strErrors.c_str(), strErrors.size() + 1);
        return D3DERR_INVALIDCALL;
    }
    SetOut(ppShader, kTokens.data(), kTokens.size() * 4);
    return D3D_OK;
}

HRESULT D3DXAssembleShaderFromFileA(const char* pcSrcFile, const void* pDefines, void* pInclude, DWORD dwFlags,
                                    ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs)
{
    (void)dwFlags;
    if (ppShader)
        *ppShader = nullptr;
    if (ppErrorMsgs)
        *ppErrorMsgs = nullptr;
    if (pDefines != nullptr || pInclude != nullptr)
        return D3DERR_INVALIDCALL;
    std::string strText, strErrors;
    std::vector<uint32_t> kTokens;
    // The assembler runs only if the file was read. Both steps report into strErrors, so one error
    // path serves the two.
    if (!ReadSource(pcSrcFile, strText, strErrors) ||
        !AssembleShader(strText.data(), strText.size(), pcSrcFile, kTokens, strErrors))
    {
        SetOut(ppErrorMsgs, strErrors.c_str(), strErrors.size() + 1);
        return D3DERR_INVALIDCALL;
    }
    SetOut(ppShader, kTokens.data(), kTokens.size() * 4);
    return D3D_OK;
}

namespace d3dx_shader
{
// The common path of both compile functions, which have already set the outputs to null. The
// constant table is not built from kConstants but read back from the finished code, so it matches
// what that code carries.
HRESULT Compile(const std::string& strText, const char* pcSourceName, const char* pcFunctionName,
                const char* pcProfile, ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs,
                ID3DXConstantTable** ppConstantTable)
{
    std::vector<uint32_t> kCode;
    std::vector<D3DXConstantRecord> kConstants;
    std::string strErrors;
    if (!CompileHlsl(strText.data(), strText.size(), pcSourceName, pcFunctionName, pcProfile, kCode, kConstants,
                     strErrors))
    {
        SetOut(ppErrorMsgs, strErrors.c_str(), strErrors.size() + 1);
        return D3DERR_INVALIDCALL;
    }
    // The table comes before the shader buffer: if it fails, no shader has been handed out that
    // the caller would have to release. This failure has no error text.
    if (ppConstantTable &&
        D3DXGetShaderConstantTable(kCode.data(), static_cast<UINT>(kCode.size() * 4), ppConstantTable) != D3D_OK)
        return D3DERR_INVALIDCALL;
    SetOut(ppShader, kCode.data(), kCode.size() * 4);
    return D3D_OK;
}
} // namespace d3dx_shader

HRESULT D3DXCompileShader(const char* pcSrcData, UINT uiSrcDataLen, const void* pDefines, void* pInclude,
                          const char* pcFunctionName, const char* pcProfile, DWORD dwFlags, ID3DXBuffer** ppShader,
                          ID3DXBuffer** ppErrorMsgs, ID3DXConstantTable** ppConstantTable)
{
    (void)dwFlags;
    if (ppShader)
        *ppShader = nullptr;
    if (ppErrorMsgs)
        *ppErrorMsgs = nullptr;
    if (ppConstantTable)
        *ppConstantTable = nullptr;
    if (pDefines != nullptr || pInclude != nullptr || pcSrcData == nullptr)
        return D3DERR_INVALIDCALL;
    // The source ends at its first zero byte or at the given length, whichever comes first, so a
    // length that counts the closing zero also works.
    return Compile(std::string(pcSrcData, strnlen(pcSrcData, uiSrcDataLen)), nullptr, pcFunctionName, pcProfile,
                   ppShader, ppErrorMsgs, ppConstantTable);
}

HRESULT D3DXCompileShaderFromFileA(const char* pcSrcFile, const void* pDefines, void* pInclude,
                                   const char* pcFunctionName, const char* pcProfile, DWORD dwFlags,
                                   ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs,
                                   ID3DXConstantTable** ppConstantTable)
{
    (void)dwFlags;
    if (ppShader)
        *ppShader = nullptr;
    if (ppErrorMsgs)
        *ppErrorMsgs = nullptr;
    if (ppConstantTable)
        *ppConstantTable = nullptr;
    if (pDefines != nullptr || pInclude != nullptr)
        return D3DERR_INVALIDCALL;
    std::string strText, strErrors;
    if (!ReadSource(pcSrcFile, strText, strErrors))
    {
        SetOut(ppErrorMsgs, strErrors.c_str(), strErrors.size() + 1);
        return D3DERR_INVALIDCALL;
    }
    return Compile(strText, pcSrcFile, pcFunctionName, pcProfile, ppShader, ppErrorMsgs, ppConstantTable);
}

// Null is returned for a failed caps query and for a version below 1.1 as well as for a missing
// device.
const char* D3DXGetVertexShaderProfile(IDirect3DDevice9* pDevice)
{
    D3DCAPS9 kCaps;
    if (pDevice == nullptr || pDevice->GetDeviceCaps(&kCaps) != D3D_OK)
        return nullptr;
    // The lower half holds major and minor version as two bytes: 0xFFFE0201 becomes 0x0201, which
    // gives "vs_2_a". The tests run from high to low, so the first one that holds is the best
    // profile.
    const uint32_t uiVersion = kCaps.VertexShaderVersion & 0xFFFF;
    if (uiVersion >= 0x0300)
        return "vs_3_0";
    if (uiVersion >= 0x0201)
        return "vs_2_a";
    if (uiVersion >= 0x0200)
        return "vs_2_0";
    if (uiVersion >= 0x0101)
        return "vs_1_1";
    return nullptr;
}

// Works like the vertex version with one more step: 0x0104 gives "ps_1_4", while 0x0102 and 0x0103
// fall through to "ps_1_1".
const char* D3DXGetPixelShaderProfile(IDirect3DDevice9* pDevice)
{
    D3DCAPS9 kCaps;
    if (pDevice == nullptr || pDevice->GetDeviceCaps(&kCaps) != D3D_OK)
        return nullptr;
    const uint32_t uiVersion = kCaps.PixelShaderVersion & 0xFFFF;
    if (uiVersion >= 0x0300)
        return "ps_3_0";
    if (uiVersion >= 0x0201)
        return "ps_2_a";
    if (uiVersion >= 0x0200)
        return "ps_2_0";
    if (uiVersion >= 0x0104)
        return "ps_1_4";
    if (uiVersion >= 0x0101)
        return "ps_1_1";
    return nullptr;
}
} // namespace d3d9
