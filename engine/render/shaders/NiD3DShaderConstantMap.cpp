/*
 * Keeps a list of named shader constants and, for each pass, works out their values and sends them
 * to a shader program. AddEntry routes a new entry by its mapping, and SetShaderConstants later
 * uses that mapping to choose where the value comes from: the entry's own data, a value shared
 * through the factory, or extra data on the geometry. Small values are first laid out in a block
 * of 16 floats, four to a register, and then sent. SetupAttributeCache looks up a geometry's extra
 * data ahead of drawing, in the same order in which the maps are evaluated, so that order must be
 * kept on both sides.
 */
#include "engine/render/shaders/NiD3DShaderConstantMap.h"

#include "engine/core/extradata/NiBooleanExtraData.h"
#include "engine/core/extradata/NiColorExtraData.h"
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/extradata/NiFloatsExtraData.h"
#include "engine/core/extradata/NiIntegerExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/shaders/NiSCMExtraData.h"
#include "engine/render/shaders/ShaderMatrix4.h"

#include <cstring>
#include <strings.h>

NiD3DShaderConstantMap::NiD3DShaderConstantMap(NiDX9Renderer* pkRenderer) : m_pkRenderer(pkRenderer) {}

// Gives back the factory's shared value for each global entry, pairing with the registration in
// AddGlobalEntry. Slots emptied by RemoveEntry are null and were released there.
NiD3DShaderConstantMap::~NiD3DShaderConstantMap()
{
    for (NiRefPtr<ShaderConstantEntry>& spEntry : m_kEntries)
    {
        if (spEntry && spEntry->IsGlobal())
            NiD3DShaderFactory::ReleaseGlobalShaderConstant(spEntry->GetKey());
    }
}

// ---- Adding and finding ------------------------------------------------------------------------

uint32_t NiD3DShaderConstantMap::AddEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra, uint32_t uiRegister,
                                          uint32_t uiRegisterCount, const char* pcVariableName, uint32_t uiDataSize,
                                          uint32_t uiDataStride, const void* pvData, bool bCopyData)
{
    // Keys are unique without regard to case, so "Tint" is refused when "TINT" is present. A null
    // key never matches and passes this test.
    if (GetEntry(pcKey))
    {
        m_uiLastResult = SCM_RET_DUPLICATE_ENTRY_KEY;
        return m_uiLastResult;
    }
    // Each add method builds and inserts its own entry; its result is kept as the last result as
    // well as returned.
    switch (uiFlags & ShaderConstantEntry::SCM_MAP_MASK)
    {
    case ShaderConstantEntry::SCM_MAP_CONSTANT:
        m_uiLastResult = AddConstantEntry(pcKey, uiFlags, uiExtra, uiRegister, uiRegisterCount, pcVariableName,
                                          uiDataSize, uiDataStride, pvData, bCopyData);
        break;
    case ShaderConstantEntry::SCM_MAP_DEFINED:
        // A predefined entry takes neither flags, register count nor data from the caller, since
        // SetupPredefinedEntry completes it.
        m_uiLastResult = AddPredefinedEntry(pcKey, uiExtra, uiRegister, pcVariableName);
        break;
    case ShaderConstantEntry::SCM_MAP_ATTRIBUTE:
        m_uiLastResult = AddAttributeEntry(pcKey, uiFlags, uiExtra, uiRegister, uiRegisterCount, pcVariableName,
                                           uiDataSize, uiDataStride, pvData, bCopyData);
        break;
    case ShaderConstantEntry::SCM_MAP_GLOBAL:
        m_uiLastResult = AddGlobalEntry(pcKey, uiFlags, uiExtra, uiRegister, uiRegisterCount, pcVariableName,
                                        uiDataSize, uiDataStride, pvData, bCopyData);
        break;
    case ShaderConstantEntry::SCM_MAP_OPERATOR:
        m_uiLastResult = AddOperatorEntry(pcKey, uiFlags, uiExtra, uiRegister, uiRegisterCount, pcVariableName);
        break;
    case ShaderConstantEntry::SCM_MAP_OBJECT:
        // For objects the extra value serves as the object index, and the object type is unpacked
        // from its bit field in the flags. AddObjectEntry packs it back into the same field.
        m_uiLastResult = AddObjectEntry(pcKey, uiRegister, pcVariableName, uiExtra,
                                        (uiFlags & ShaderConstantEntry::kObjectTypeMask) >>
                                            ShaderConstantEntry::kObjectTypeShift);
        break;
    default: m_uiLastResult = SCM_RET_INVALID_MAPPING; break;
    }
    return m_uiLastResult;
}

namespace
{
// Fills in what all kinds of entry have in common. Value type and data are left to the callers,
// and the counted pointer frees the entry if it is never inserted.
NiRefPtr<ShaderConstantEntry> NewConstantMapEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra, uint32_t uiRegister,
                                       uint32_t uiRegisterCount, const char* pcVariableName)
{
    NiRefPtr<ShaderConstantEntry> spEntry(new ShaderConstantEntry);
    spEntry->SetKey(pcKey);
    spEntry->SetFlags(uiFlags);
    spEntry->SetExtra(uiExtra);
    spEntry->SetShaderRegister(uiRegister);
    spEntry->SetRegisterCount(uiRegisterCount);
    spEntry->SetVariableName(pcVariableName);
    return spEntry;
}
} // namespace

uint32_t NiD3DShaderConstantMap::AddPredefinedEntry(const char* pcKey, uint32_t uiExtra, uint32_t uiRegister,
                                                    const char* pcVariableName)
{
    NiRefPtr<ShaderConstantEntry> spEntry =
        NewConstantMapEntry(pcKey, ShaderConstantEntry::SCM_MAP_DEFINED, uiExtra, uiRegister, 0, pcVariableName);
    // Set-up comes before insertion, so an entry that cannot be resolved never enters the list and
    // is freed on return.
    const uint32_t uiResult = SetupPredefinedEntry(spEntry.get());
    if (uiResult != SCM_RET_SUCCESS)
        return uiResult;
    return InsertEntry(spEntry.get());
}

uint32_t NiD3DShaderConstantMap::AddAttributeEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra,
                                                   uint32_t uiRegister, uint32_t uiRegisterCount,
                                                   const char* pcVariableName, uint32_t uiDataSize,
                                                   uint32_t uiDataStride, const void* pvData, bool bCopyData)
{
    // The mask clears the top four bits of the caller's flags before the mapping is put in, so
    // stray bits there cannot alter it. The other add methods that take flags do the same.
    NiRefPtr<ShaderConstantEntry> spEntry =
        NewConstantMapEntry(pcKey, ShaderConstantEntry::SCM_MAP_ATTRIBUTE | (uiFlags & 0x0FFFFFFF), uiExtra, uiRegister,
                 uiRegisterCount, pcVariableName);
    // This data is the default: SetAttributeConstant falls back on it when the geometry has no
    // extra data under the key.
    spEntry->SetData(uiDataSize, uiDataStride, pvData, bCopyData);
    return InsertEntry(spEntry.get());
}

uint32_t NiD3DShaderConstantMap::AddConstantEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra,
                                                  uint32_t uiRegister, uint32_t uiRegisterCount,
                                                  const char* pcVariableName, uint32_t uiDataSize,
                                                  uint32_t uiDataStride, const void* pvData, bool bCopyData)
{
    NiRefPtr<ShaderConstantEntry> spEntry =
        NewConstantMapEntry(pcKey, ShaderConstantEntry::SCM_MAP_CONSTANT | (uiFlags & 0x0FFFFFFF), uiExtra, uiRegister,
                 uiRegisterCount, pcVariableName);
    // The value type follows from the size in bytes: 12 gives a three-float point, 36 a 3x3
    // matrix. Sizes of 32 and 48 count as a 4x4 matrix whose last rows are absent. Any other size,
    // such as a single 4-byte value, leaves the type as the entry already has it.
    switch (uiDataSize)
    {
    case 8: spEntry->SetValueType(ShaderConstantEntry::VT_POINT2); break;
    case 12: spEntry->SetValueType(ShaderConstantEntry::VT_POINT3); break;
    case 16: spEntry->SetValueType(ShaderConstantEntry::VT_POINT4); break;
    case 32:
    case 48:
    case 64: spEntry->SetValueType(ShaderConstantEntry::VT_MATRIX4); break;
    case 36: spEntry->SetValueType(ShaderConstantEntry::VT_MATRIX3); break;
    default: break;
    }
    spEntry->SetData(uiDataSize, uiDataStride, pvData, bCopyData);
    return InsertEntry(spEntry.get());
}

uint32_t NiD3DShaderConstantMap::AddGlobalEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra,
                                                uint32_t uiRegister, uint32_t uiRegisterCount,
                                                const char* pcVariableName, uint32_t uiDataSize,
                                                uint32_t uiDataStride, const void* pvData, bool bCopyData)
{
    NiRefPtr<ShaderConstantEntry> spEntry =
        NewConstantMapEntry(pcKey, ShaderConstantEntry::SCM_MAP_GLOBAL | (uiFlags & 0x0FFFFFFF), uiExtra, uiRegister,
                 uiRegisterCount, pcVariableName);
    spEntry->SetData(uiDataSize, uiDataStride, pvData, bCopyData);
    // The shared value is registered only after the entry is in the list. The destructor and
    // RemoveEntry release once per global entry, so registering for an entry that was not inserted
    // would unbalance the factory.
    const uint32_t uiResult = InsertEntry(spEntry.get());
    if (uiResult == SCM_RET_SUCCESS)
        NiD3DShaderFactory::AddGlobalShaderConstant(pcKey, spEntry->GetValueType(), uiDataSize,
                                                    spEntry->GetDataSource());
    return uiResult;
}

uint32_t NiD3DShaderConstantMap::AddOperatorEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra,
                                                  uint32_t uiRegister, uint32_t uiRegisterCount,
                                                  const char* pcVariableName)
{
    // An operator entry carries no data of its own.
    NiRefPtr<ShaderConstantEntry> spEntry =
        NewConstantMapEntry(pcKey, ShaderConstantEntry::SCM_MAP_OPERATOR | (uiFlags & 0x0FFFFFFF), uiExtra, uiRegister,
                 uiRegisterCount, pcVariableName);
    return InsertEntry(spEntry.get());
}

uint32_t NiD3DShaderConstantMap::AddObjectEntry(const char* pcKey, uint32_t uiRegister, const char* pcVariableName,
                                                uint32_t uiObjectIndex, uint32_t uiObjectType)
{
    // The type is shifted into its field and masked, so an oversized type cannot spill into the
    // mapping bits. The register count starts at 0.
    NiRefPtr<ShaderConstantEntry> spEntry =
        NewConstantMapEntry(pcKey,
                 ShaderConstantEntry::SCM_MAP_OBJECT |
                     ((uiObjectType << ShaderConstantEntry::kObjectTypeShift) & ShaderConstantEntry::kObjectTypeMask),
                 uiObjectIndex, uiRegister, 0, pcVariableName);
    // As with predefined entries, a failed set-up leaves the list unchanged.
    const uint32_t uiResult = SetupObjectEntry(spEntry.get());
    if (uiResult != SCM_RET_SUCCESS)
        return uiResult;
    return InsertEntry(spEntry.get());
}

uint32_t NiD3DShaderConstantMap::RemoveEntry(const char* pcKey)
{
    const int32_t iIndex = GetEntryIndex(pcKey);
    if (iIndex < 0)
    {
        m_uiLastResult = SCM_RET_ENTRY_NOT_FOUND;
        return m_uiLastResult;
    }
    NiRefPtr<ShaderConstantEntry>& spEntry = m_kEntries[static_cast<size_t>(iIndex)];
    // The shared value is released while the entry still exists, because the key passed along
    // belongs to the entry.
    if (spEntry->IsGlobal())
        NiD3DShaderFactory::ReleaseGlobalShaderConstant(spEntry->GetKey());
    // The slot is emptied, not erased, so the indices of the other entries stay valid. Code that
    // walks the list must therefore expect null slots.
    spEntry = nullptr;
    m_uiLastResult = SCM_RET_SUCCESS;
    return m_uiLastResult;
}

ShaderConstantEntry* NiD3DShaderConstantMap::GetEntry(const char* pcKey) const
{
    const int32_t iIndex = GetEntryIndex(pcKey);
    return iIndex < 0 ? nullptr : m_kEntries[static_cast<size_t>(iIndex)].get();
}

ShaderConstantEntry* NiD3DShaderConstantMap::GetEntryAt(uint32_t uiIndex) const
{
    // Null can mean an index past the end or a slot whose entry was removed.
    return uiIndex < m_kEntries.size() ? m_kEntries[uiIndex].get() : nullptr;
}

// Linear search that ignores case and returns the first match, or -1 for a null or unknown key.
// Removed slots and entries without a key are passed over.
int32_t NiD3DShaderConstantMap::GetEntryIndex(const char* pcKey) const
{
    if (pcKey == nullptr)
        return -1;
    for (size_t i = 0; i < m_kEntries.size(); ++i)
    {
        const ShaderConstantEntry* pkEntry = m_kEntries[i].get();
        if (pkEntry && pkEntry->GetKey() && strcasecmp(pkEntry->GetKey(), pcKey) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

uint32_t NiD3DShaderConstantMap::InsertEntry(ShaderConstantEntry* pkEntry)
{
    if (pkEntry == nullptr)
    {
        m_uiLastResult = SCM_RET_ENTRY_NOT_ADDED;
        return m_uiLastResult;
    }
    // Entries are appended and emptied slots are not reused, so the list keeps its insertion
    // order, which the attribute cache depends on. Duplicate keys are not tested here; AddEntry
    // does that.
    m_kEntries.emplace_back(pkEntry);
    m_uiLastResult = SCM_RET_SUCCESS;
    return m_uiLastResult;
}

// ---- The attribute cache -------------------------------------------------------------------------

uint32_t NiD3DShaderConstantMap::GetAttributeEntryCount() const
{
    // The test must agree with the one in SetupAttributeCache, which sizes its record by this
    // count.
    uint32_t uiCount = 0;
    for (const NiRefPtr<ShaderConstantEntry>& spEntry : m_kEntries)
        uiCount += spEntry && spEntry->IsAttribute() ? 1 : 0;
    return uiCount;
}

void NiD3DShaderConstantMap::SetupAttributeCache(NiGeometry* pkGeometry, uint32_t uiPassCount,
                                                 const NiD3DShaderConstantMap* pkShaderVertexMap,
                                                 const NiD3DShaderConstantMap* pkShaderPixelMap,
                                                 const NiD3DShaderConstantMap* const* apkPassVertexMaps,
                                                 const NiD3DShaderConstantMap* const* apkPassPixelMaps)
{
    if (pkGeometry == nullptr)
        return;
    // The old record goes first, so a geometry whose new maps have no attribute entries does not
    // keep a stale cache.
    pkGeometry->RemoveExtraData("__ZAZ_SCMData");
    auto Count = [](const NiD3DShaderConstantMap* pkMap) { return pkMap ? pkMap->GetAttributeEntryCount() : 0u; };
    auto PassMap = [uiPassCount](const NiD3DShaderConstantMap* const* apkMaps, uint32_t j) {
        return apkMaps && j < uiPassCount ? apkMaps[j] : nullptr;
    };
    // Shader-level maps are evaluated on every pass, so their entries are counted once per pass.
    // With 2 shader-level vertex attributes, 3 passes and pass maps holding 1, 0 and 1, the vertex
    // total is 2 * 3 + 2 = 8.
    uint32_t uiVertex = Count(pkShaderVertexMap) * uiPassCount;
    uint32_t uiPixel = Count(pkShaderPixelMap) * uiPassCount;
    for (uint32_t j = 0; j < uiPassCount; ++j)
    {
        uiVertex += Count(PassMap(apkPassVertexMaps, j));
        uiPixel += Count(PassMap(apkPassPixelMaps, j));
    }
    if (uiVertex == 0 && uiPixel == 0)
        return;
    NiRefPtr<NiSCMExtraData> spRecord(new NiSCMExtraData("__ZAZ_SCMData", uiVertex, uiPixel));
    auto Append = [&](const NiD3DShaderConstantMap* pkMap, uint32_t j, bool bPixel) {
        if (pkMap == nullptr)
            return;
        for (const NiRefPtr<ShaderConstantEntry>& spEntry : pkMap->m_kEntries)
        {
            if (!spEntry || !spEntry->IsAttribute())
                continue;
            // The pass is in the upper 16 bits and the register in the lower, so pass 2 with
            // register 5 gives 0x00020005. SetAttributeConstant builds the same key to take the
            // entry out again.
            const uint32_t uiKey = j << 16 | (spEntry->GetShaderRegister() & 0xFFFF);
            // The lookup by name happens here once instead of at each draw. The result may be null
            // when the geometry lacks the extra data.
            NiExtraData* pkExtra = pkGeometry->GetExtraData(spEntry->GetKey());
            if (bPixel)
                spRecord->AddPixelEntry(uiKey, pkExtra);
            else
                spRecord->AddVertexEntry(uiKey, pkExtra);
        }
    };
    // Within each pass the shader-level map comes before the pass's own, as in
    // NiD3DShader::SetupShaderPrograms. Pixel and vertex entries go into separate lists, so their
    // order relative to each other does not matter.
    for (uint32_t j = 0; j < uiPassCount; ++j)
    {
        Append(pkShaderPixelMap, j, true);
        Append(PassMap(apkPassPixelMaps, j), j, true);
        Append(pkShaderVertexMap, j, false);
        Append(PassMap(apkPassVertexMaps, j), j, false);
    }
    pkGeometry->AddExtraData(spRecord.get());
}

// ---- Evaluation --------------------------------------------------------------------------------

bool NiD3DShaderConstantMap::SetShaderConstants(NiD3DShaderProgram* pkProgram, const NiD3DDrawCall& kCall,
                                                uint32_t uiPass)
{
    m_pkCurrentProgram = pkProgram;
    ShaderConstantContext kContext;
    kContext.pkProgram = pkProgram;
    kContext.pkCall = &kCall;
    kContext.uiPass = uiPass;
    // Null when the geometry has no cache; attributes are then looked up by name.
    kContext.pkCache = NiSCMExtraData::FindOn(kCall.pkGeometry);
    bool bAllSet = true;
    // Entries may be removed while a map lives; walk a copy of the references.
    const std::vector<NiRefPtr<ShaderConstantEntry>> kEntries = m_kEntries;
    for (const NiRefPtr<ShaderConstantEntry>& spEntry : kEntries)
    {
        ShaderConstantEntry* pkEntry = spEntry.get();
        // An entry with neither a register nor a variable name has no destination. It is skipped
        // without counting as a failure, as is a removed slot.
        if (pkEntry == nullptr ||
            (pkEntry->GetShaderRegister() == ShaderConstantEntry::kNoRegister && pkEntry->GetVariableName() == nullptr))
            continue;
        uint32_t uiResult = SCM_RET_SUCCESS;
        switch (pkEntry->GetMapping())
        {
        case ShaderConstantEntry::SCM_MAP_CONSTANT: uiResult = SetConstantConstant(pkEntry, kContext); break;
        case ShaderConstantEntry::SCM_MAP_DEFINED: uiResult = SetPredefinedConstant(pkEntry, kContext); break;
        case ShaderConstantEntry::SCM_MAP_ATTRIBUTE: uiResult = SetAttributeConstant(pkEntry, kContext); break;
        case ShaderConstantEntry::SCM_MAP_GLOBAL: uiResult = SetGlobalConstant(pkEntry, kContext); break;
        case ShaderConstantEntry::SCM_MAP_OPERATOR: uiResult = SetOperatorConstant(pkEntry, kContext); break;
        case ShaderConstantEntry::SCM_MAP_OBJECT: uiResult = SetObjectConstant(pkEntry, kContext); break;
        default: uiResult = SCM_RET_INVALID_MAPPING; break;
        }
        // One failing entry does not stop the rest: the others are still sent, and the return
        // value only tells that something was not set.
        if (uiResult == SCM_RET_SUCCESS)
            continue;
        bAllSet = false;
        // A null pointer must not reach the %s in the messages below.
        const char* pcKey = pkEntry->GetKey() ? pkEntry->GetKey() : "";
        switch (uiResult)
        {
        case SCM_RET_ENTRY_NOT_FOUND:
            EngineDebugOutput("NiD3DShaderConstantMap::SetShaderConstants - Constant %s has unknown entry 0x%8x\n",
                              pcKey, pkEntry->GetInternal());
            break;
        case SCM_RET_INVALID_MAPPING:
            EngineDebugOutput("NiD3DShaderConstantMap::SetShaderConstants - Constant %s has invalid mapping 0x%8x\n",
                              pcKey, pkEntry->GetMapping());
            break;
        case SCM_RET_PLATFORM_FAILURE:
            EngineDebugOutput("NiD3DShaderConstantMap::SetShaderConstants - Constant %s failed to be set\n", pcKey);
            break;
        // A missing effect makes the result false like the other failures, but it is not logged.
        case SCM_RET_MISSING_EFFECT: break;
        default:
            EngineDebugOutput(
                "NiD3DShaderConstantMap::SetShaderConstants - Constant %s failed to be set with unknown error\n", pcKey);
            break;
        }
    }
    return bAllSet;
}

bool NiD3DShaderConstantMap::ValueFitsStagingBlock(const ShaderConstantEntry* pkEntry, uint32_t uiRegisterCount)
{
    // The count is resolved in steps: the argument, then the entry's own count when that is 0,
    // then 1.
    uint32_t uiRegisters = uiRegisterCount ? uiRegisterCount : pkEntry->GetRegisterCount();
    if (uiRegisters == 0)
        uiRegisters = 1;
    // A bool register takes one 4-byte word, other registers four floats. The block holds 64
    // bytes, so 4 float registers fit exactly, 5 need 80 and are refused, and 16 bools still fit.
    // The product is taken in 64 bits so that a huge count cannot wrap round to a small size.
    const uint32_t uiBytesPerRegister = pkEntry->GetValueType() == ShaderConstantEntry::VT_BOOL ? 4 : 16;
    return static_cast<uint64_t>(uiRegisters) * uiBytesPerRegister <= 16 * sizeof(float);
}

uint32_t NiD3DShaderConstantMap::SendValue(ShaderConstantContext& kContext, const ShaderConstantEntry* pkEntry,
                                           const float afValue[16], uint32_t uiRegisterCount)
{
    // The check must come before the program is called, since a larger register count would make
    // it read past the 16 floats. A value that does not fit is reported as a platform failure,
    // like a missing program or a refused call.
    if (!ValueFitsStagingBlock(pkEntry, uiRegisterCount))
        return SCM_RET_PLATFORM_FAILURE;
    if (kContext.pkProgram == nullptr ||
        !kContext.pkProgram->SetVertexShaderConstant(pkEntry, afValue, uiRegisterCount))
        return SCM_RET_PLATFORM_FAILURE;
    return SCM_RET_SUCCESS;
}

uint32_t NiD3DShaderConstantMap::SendArray(ShaderConstantContext& kContext, const ShaderConstantEntry* pkEntry,
                                           const void* pvValues, uint32_t uiElements, uint32_t uiRows,
                                           const uint16_t* pusIndices)
{
    // The values come straight from the caller's array and not from the 16-float block, so no size
    // test applies here; the caller must supply enough data for the elements and rows it names.
    if (kContext.pkProgram == nullptr ||
        !kContext.pkProgram->SetVertexShaderConstantArray(pkEntry, pvValues, uiElements, uiRows, pusIndices))
        return SCM_RET_PLATFORM_FAILURE;
    return SCM_RET_SUCCESS;
}

// Lays out an entry's own data by its number of elements, the data size divided by the stride. The
// block is zeroed first, so places not filled below are 0.
bool NiD3DShaderConstantMap::LayOutConstantData(const ShaderConstantEntry* pkEntry, float afValue[16])
{
    std::memset(afValue, 0, 16 * sizeof(float));
    const uint8_t* pucData = static_cast<const uint8_t*>(pkEntry->GetDataSource());
    const uint32_t uiStride = pkEntry->GetDataStride();
    // A zero stride must be caught before the division below.
    if (pucData == nullptr || uiStride == 0)
        return false;
    // For example, 12 bytes with a stride of 4 are 3 elements, which takes the three-float case.
    const uint32_t uiCount = pkEntry->GetDataSize() / uiStride;
    const uint32_t uiType = pkEntry->GetValueType();
    const bool bUint = uiType == ShaderConstantEntry::VT_UINT;
    // Elements are 4-byte words (bool: one byte); never more than the data holds.
    auto Word = [&](uint32_t i) {
        // Words are copied as raw bytes, so integer data keeps its bits and unaligned data can be
        // read. A word beyond the data reads as 0: with 12 bytes, word 2 ends at byte 12 and is
        // read, word 3 is not.
        float fWord = 0.0f;
        if (static_cast<uint64_t>(i + 1) * 4 <= pkEntry->GetDataSize())
            std::memcpy(&fWord, pucData + i * 4, 4);
        return fWord;
    };
    switch (uiCount)
    {
    case 1:
        if (uiType == ShaderConstantEntry::VT_BOOL)
        {
            // A bool is one byte in the data but a full 32-bit integer in the register, so it is
            // widened and its bits are copied.
            uint32_t uiBool = pucData[0];
            std::memcpy(afValue, &uiBool, 4);
        }
        else
        {
            // A single value is repeated in all four components, so the shader may read any of
            // them.
            const float fWord = Word(0);
            for (int i = 0; i < 4; ++i)
                afValue[i] = fWord;
        }
        return true;
    // A pair is repeated as x, y, x, y to fill the register.
    case 2: afValue[0] = afValue[2] = Word(0); afValue[1] = afValue[3] = Word(1); return true;
    case 3:
        afValue[0] = Word(0);
        afValue[1] = Word(1);
        afValue[2] = Word(2);
        // The fourth component becomes one in the type of the data: the integer 1 for unsigned
        // values, 1.0 otherwise. The bit patterns differ, so one cannot stand in for the other.
        if (bUint)
        {
            const uint32_t uiOne = 1;
            std::memcpy(&afValue[3], &uiOne, 4);
        }
        else
        {
            afValue[3] = 1.0f;
        }
        return true;
    case 4:
    case 8:
    case 12:
    case 16:
        // Whole registers are copied straight through; with 8 or 12 elements the remaining rows
        // stay 0.
        for (uint32_t i = 0; i < uiCount; ++i)
            afValue[i] = Word(i);
        return true;
    case 9:
        // Three packed rows of three are spread over rows of four, so source word 3, the start of
        // the second row, lands at index 4. The fourth column and fourth row stay 0.
        for (uint32_t iRow = 0; iRow < 3; ++iRow)
            for (uint32_t iColumn = 0; iColumn < 3; ++iColumn)
                afValue[iRow * 4 + iColumn] = Word(iRow * 3 + iColumn);
        return true;
    default: return false;
    }
}

uint32_t NiD3DShaderConstantMap::SetConstantConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext)
{
    float afValue[16];
    // Data that is missing or has an unsupported element count fails here, before anything is
    // sent.
    if (!LayOutConstantData(pkEntry, afValue))
        return SCM_RET_FAILED;
    // A register count of 0 leaves the choice to the entry.
    return SendValue(kContext, pkEntry, afValue, 0);
}

// The counterpart of LayOutConstantData for data that comes with a value type instead of a stride.
// False means null data or a type without a layout.
bool NiD3DShaderConstantMap::LayOutByType(uint32_t uiType, const void* pvData, uint32_t uiSize, float afValue[16])
{
    std::memset(afValue, 0, 16 * sizeof(float));
    if (pvData == nullptr)
        return false;
    float afSource[16] = {};
    // At most 64 bytes are copied and a shorter source is padded with zeros, so the cases below
    // can read all 16 floats whatever the size.
    std::memcpy(afSource, pvData, uiSize < sizeof(afSource) ? uiSize : sizeof(afSource));
    switch (uiType)
    {
    case ShaderConstantEntry::VT_BOOL:
    {
        // Only the first byte is read, because a bool in the source is one byte wide.
        const uint32_t uiBool = *static_cast<const uint8_t*>(pvData);
        std::memcpy(afValue, &uiBool, 4);
        return true;
    }
    case ShaderConstantEntry::VT_UINT:
    case ShaderConstantEntry::VT_FLOAT:
        // Unsigned values share this path: their word is repeated as it stands, with no conversion
        // to a floating-point number.
        for (int i = 0; i < 4; ++i)
            afValue[i] = afSource[0];
        return true;
    case ShaderConstantEntry::VT_POINT2:
        afValue[0] = afValue[2] = afSource[0];
        afValue[1] = afValue[3] = afSource[1];
        return true;
    case ShaderConstantEntry::VT_POINT3:
        afValue[0] = afSource[0];
        afValue[1] = afSource[1];
        afValue[2] = afSource[2];
        afValue[3] = 1.0f;
        return true;
    case ShaderConstantEntry::VT_POINT4:
    case ShaderConstantEntry::VT_COLOR: std::memcpy(afValue, afSource, 16); return true;
    case ShaderConstantEntry::VT_MATRIX3:
        // Same spreading as for nine elements above: source index 8, the last of the 3x3, goes to
        // index 10.
        for (int iRow = 0; iRow < 3; ++iRow)
            for (int iColumn = 0; iColumn < 3; ++iColumn)
                afValue[iRow * 4 + iColumn] = afSource[iRow * 3 + iColumn];
        return true;
    case ShaderConstantEntry::VT_MATRIX4: std::memcpy(afValue, afSource, 64); return true;
    default: return false;
    }
}

uint32_t NiD3DShaderConstantMap::SetGlobalConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext)
{
    float afValue[16];
    uint32_t uiSize = pkEntry->GetDataSize();
    const void* pvData = pkEntry->GetDataSource();
    // The shared value, when the factory holds one of this key.
    if (GlobalShaderConstant* pkGlobal = NiD3DShaderFactory::FindGlobalShaderConstant(pkEntry->GetKey()))
    {
        uiSize = pkGlobal->GetDataSize();
        pvData = pkGlobal->GetDataSource();
    }
    // Missing data or a type without a layout counts as success here and nothing is sent, unlike
    // SetConstantConstant, which reports a failure.
    if (!LayOutByType(pkEntry->GetValueType(), pvData, uiSize, afValue))
        return SCM_RET_SUCCESS;
    return SendValue(kContext, pkEntry, afValue, 0);
}

// Converts extra data to the register layout, but only when its class matches the entry's value
// type. A mismatch is reported as an invalid mapping and no conversion between types is tried.
uint32_t NiD3DShaderConstantMap::ReadExtraData(const NiExtraData* pkExtra, uint32_t uiType, float afValue[16])
{
    std::memset(afValue, 0, 16 * sizeof(float));
    auto Floats = [&](uint32_t uiNeeded) -> const float* {
        if (!IsKindOf(&NiFloatsExtraData::ms_kTypeRecord, pkExtra))
            return nullptr;
        auto* pkFloats = static_cast<const NiFloatsExtraData*>(pkExtra);
        // The array must hold the type's floats; a shorter one is refused.
        return pkFloats->GetSize() >= uiNeeded ? pkFloats->GetArray() : nullptr;
    };
    switch (uiType)
    {
    case ShaderConstantEntry::VT_BOOL:
    {
        if (!IsKindOf(&NiBooleanExtraData::ms_kTypeRecord, pkExtra))
            return SCM_RET_INVALID_MAPPING;
        // The value is brought to exactly 0 or 1 as a 32-bit integer.
        const uint32_t uiBool = static_cast<const NiBooleanExtraData*>(pkExtra)->GetValue() ? 1 : 0;
        std::memcpy(afValue, &uiBool, 4);
        return SCM_RET_SUCCESS;
    }
    case ShaderConstantEntry::VT_UINT:
    {
        if (!IsKindOf(&NiIntegerExtraData::ms_kTypeRecord, pkExtra))
            return SCM_RET_INVALID_MAPPING;
        const int32_t iValue = static_cast<const NiIntegerExtraData*>(pkExtra)->GetValue();
        // The integer's bits are copied into each component, so the shader receives an integer and
        // not its floating-point equivalent.
        for (int i = 0; i < 4; ++i)
            std::memcpy(&afValue[i], &iValue, 4);
        return SCM_RET_SUCCESS;
    }
    case ShaderConstantEntry::VT_FLOAT:
    {
        if (!IsKindOf(&NiFloatExtraData::ms_kTypeRecord, pkExtra))
            return SCM_RET_INVALID_MAPPING;
        const float fValue = static_cast<const NiFloatExtraData*>(pkExtra)->GetValue();
        for (int i = 0; i < 4; ++i)
            afValue[i] = fValue;
        return SCM_RET_SUCCESS;
    }
    case ShaderConstantEntry::VT_POINT2:
    case ShaderConstantEntry::VT_POINT3:
    case ShaderConstantEntry::VT_POINT4:
    case ShaderConstantEntry::VT_MATRIX3:
    case ShaderConstantEntry::VT_MATRIX4:
    {
        // Floats needed per type, indexed by distance from VT_POINT2. This holds only while the
        // five types are consecutive and in this order, so a change to their values must be
        // matched here.
        static constexpr uint32_t kNeeded[] = {2, 3, 4, 9, 16};
        const uint32_t uiNeeded = kNeeded[uiType - ShaderConstantEntry::VT_POINT2];
        const float* pfSource = Floats(uiNeeded);
        if (pfSource == nullptr)
            return SCM_RET_INVALID_MAPPING;
        // The size is given in bytes: a 3x3 matrix needs 9 floats, so 36 bytes are read even when
        // the array is longer.
        return LayOutByType(uiType, pfSource, uiNeeded * 4, afValue) ? SCM_RET_SUCCESS : SCM_RET_INVALID_MAPPING;
    }
    case ShaderConstantEntry::VT_COLOR:
    {
        // A colour is taken only from colour extra data; an array of four floats is refused for
        // this type.
        if (!IsKindOf(&NiColorExtraData::ms_kTypeRecord, pkExtra))
            return SCM_RET_INVALID_MAPPING;
        const NiColorRGBA& kColor = static_cast<const NiColorExtraData*>(pkExtra)->GetValue();
        afValue[0] = kColor.r;
        afValue[1] = kColor.g;
        afValue[2] = kColor.b;
        afValue[3] = kColor.a;
        return SCM_RET_SUCCESS;
    }
    default: return SCM_RET_INVALID_MAPPING;
    }
}

uint32_t NiD3DShaderConstantMap::SetAttributeConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext)
{
    NiGeometry* pkGeometry = kContext.pkCall ? kContext.pkCall->pkGeometry : nullptr;
    if (pkGeometry == nullptr)
        return SCM_RET_FAILED;
    NiExtraData* pkExtra = nullptr;
    // The key must be built exactly as in SetupAttributeCache. Entries are taken in sequence,
    // which is why SetupShaderPrograms resets the cursors before the maps of each pass.
    if (kContext.pkCache)
        pkExtra = kContext.pkCache->TakeVertexEntry(kContext.uiPass << 16 | (pkEntry->GetShaderRegister() & 0xFFFF));
    // Without a cache, or when it yields nothing, the geometry is searched by name. The entry's
    // default data is the last resort.
    if (pkExtra == nullptr)
        pkExtra = pkGeometry->GetExtraData(pkEntry->GetKey());
    float afValue[16];
    const uint32_t uiType = pkEntry->GetValueType();
    // Extra data that is present but of the wrong class ends in an error; the default is not used
    // to cover it.
    if (pkExtra)
    {
        const uint32_t uiResult = ReadExtraData(pkExtra, uiType, afValue);
        if (uiResult != SCM_RET_SUCCESS)
            return uiResult;
    }
    else if (!LayOutConstantData(pkEntry, afValue))
    {
        // Neither the geometry nor the entry could supply a value.
        return SCM_RET_ENTRY_NOT_FOUND;
    }
    switch (uiType)
    {
    // Matrices state their register count, one per row, so a 4x4 takes four and a 3x3 three
    // whatever the entry says. The other types pass 0 and use the entry's count.
    case ShaderConstantEntry::VT_MATRIX4: return SendValue(kContext, pkEntry, afValue, 4);
    case ShaderConstantEntry::VT_MATRIX3: return SendValue(kContext, pkEntry, afValue, 3);
    case ShaderConstantEntry::VT_POINT2:
    case ShaderConstantEntry::VT_POINT3:
    case ShaderConstantEntry::VT_POINT4:
    case ShaderConstantEntry::VT_FLOAT:
    case ShaderConstantEntry::VT_COLOR:
    case ShaderConstantEntry::VT_UINT:
    case ShaderConstantEntry::VT_BOOL: return SendValue(kContext, pkEntry, afValue, 0);
    // Only default data can arrive here with another type, since ReadExtraData has already refused
    // it for extra data. Nothing is sent and the entry counts as set.
    default: return SCM_RET_SUCCESS;
    }
}
