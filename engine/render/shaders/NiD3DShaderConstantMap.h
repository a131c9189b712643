#pragma once
// NiD3DShaderConstantMap: the constants one vertex or pixel program needs and where each value
// comes from — the entry's own data (constant), an engine value (defined), an extra data of the
// geometry (attribute), a named global constant, an operation on two other entries (operator) or
// a property of a dynamic effect that reaches the geometry (object). SetShaderConstants evaluates
// every entry in insertion order and hands the value to the program; a failing entry is traced and
// the rest go on. Every value passes through a 16-float staging block: an entry whose registers
// do not fit its value (register count above the block) is refused with 0x80000050, never read
// past. This map writes through the programs' vertex operations; a map for pixel programs is a
// subclass that replaces the per-kind steps. Entries are owned by counted reference. The staging
// blocks are shared: main thread only, not reentrant.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/shaders/ShaderConstantEntry.h"

#include <cstdint>
#include <vector>

class NiD3DShaderProgram;
class NiDX9Renderer;
class NiDynamicEffect;
class NiExtraData;
class NiGeometry;
class NiSCMExtraData;
struct NiD3DDrawCall;

// Result codes of the map operations and the evaluators.
enum ShaderConstantMapResult : uint32_t
{
    SCM_RET_SUCCESS = 0,
    SCM_RET_FAILED = 1,
    SCM_RET_ENTRY_NOT_FOUND = 0x80000010,
    SCM_RET_DUPLICATE_ENTRY_KEY = 0x80000020,
    SCM_RET_ENTRY_NOT_ADDED = 0x80000030,
    SCM_RET_INVALID_MAPPING = 0x80000040,
    SCM_RET_PLATFORM_FAILURE = 0x80000050,
    SCM_RET_MISSING_EFFECT = 0x80000060,
};

// What the per-kind steps of one evaluation share: the program, the draw, the pass and the
// geometry's attribute cache.
struct ShaderConstantContext
{
    NiD3DShaderProgram* pkProgram = nullptr;
    const NiD3DDrawCall* pkCall = nullptr;
    uint32_t uiPass = 0;
    NiSCMExtraData* pkCache = nullptr;
};

class ShaderConstantMapBase : public NiRefObject
{
public:
    ~ShaderConstantMapBase() override = default;

protected:
    virtual uint32_t SetupPredefinedEntry(ShaderConstantEntry* pkEntry) = 0;
    virtual uint32_t SetPredefinedConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) = 0;
    virtual uint32_t SetConstantConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) = 0;
    virtual uint32_t SetAttributeConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) = 0;
    virtual uint32_t SetGlobalConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) = 0;
    virtual uint32_t SetOperatorConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) = 0;
    virtual uint32_t SetupObjectEntry(ShaderConstantEntry* pkEntry) = 0;
    virtual uint32_t SetObjectConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) = 0;
};

class NiD3DShaderConstantMap : public ShaderConstantMapBase
{
public:
    explicit NiD3DShaderConstantMap(NiDX9Renderer* pkRenderer = nullptr);
    // Releases the entries (a global entry its global constant).
    ~NiD3DShaderConstantMap() override;

    // 0x80000020 when the key exists; else by the mapping kind of the flags to the adders below;
    // an unknown kind 0x80000040. Also kept as the last result.
    uint32_t AddEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra, uint32_t uiRegister,
                      uint32_t uiRegisterCount, const char* pcVariableName, uint32_t uiDataSize = 0,
                      uint32_t uiDataStride = 0, const void* pvData = nullptr, bool bCopyData = false);
    // Kind 2; the key looked up in the defined-constant table (0x80000040 when unknown).
    uint32_t AddPredefinedEntry(const char* pcKey, uint32_t uiExtra, uint32_t uiRegister, const char* pcVariableName);
    uint32_t AddAttributeEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra, uint32_t uiRegister,
                               uint32_t uiRegisterCount, const char* pcVariableName, uint32_t uiDataSize,
                               uint32_t uiDataStride, const void* pvData, bool bCopyData);
    // Kind 1; the value type raised from the data size (8 point2, 12 point3, 16 point4, 36
    // matrix3, 32/48/64 matrix4).
    uint32_t AddConstantEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra, uint32_t uiRegister,
                              uint32_t uiRegisterCount, const char* pcVariableName, uint32_t uiDataSize,
                              uint32_t uiDataStride, const void* pvData, bool bCopyData);
    // Kind 4; registers (or references) the global constant of the key with the shader factory.
    uint32_t AddGlobalEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra, uint32_t uiRegister,
                            uint32_t uiRegisterCount, const char* pcVariableName, uint32_t uiDataSize,
                            uint32_t uiDataStride, const void* pvData, bool bCopyData);
    uint32_t AddOperatorEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra, uint32_t uiRegister,
                              uint32_t uiRegisterCount, const char* pcVariableName);
    // Kind 6; the key "<object constant>@@<object name>" (0x80000040 without "@@" or unknown).
    uint32_t AddObjectEntry(const char* pcKey, uint32_t uiRegister, const char* pcVariableName, uint32_t uiObjectIndex,
                            uint32_t uiObjectType);
    // 0x80000010 when absent; the slot is cleared.
    uint32_t RemoveEntry(const char* pcKey);
    // Case-insensitive.
    ShaderConstantEntry* GetEntry(const char* pcKey) const;
    ShaderConstantEntry* GetEntryAt(uint32_t uiIndex) const;
    int32_t GetEntryIndex(const char* pcKey) const;
    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_kEntries.size()); }
    uint32_t InsertEntry(ShaderConstantEntry* pkEntry);
    uint32_t GetLastResult() const { return m_uiLastResult; }
    NiD3DShaderProgram* GetCurrentProgram() const { return m_pkCurrentProgram; }

    // Evaluates every entry for the draw and hands the values to the program; true when every
    // entry was set.
    bool SetShaderConstants(NiD3DShaderProgram* pkProgram, const NiD3DDrawCall& kCall, uint32_t uiPass = 0);

    // Builds the geometry's attribute cache ("__ZAZ_SCMData", replacing an old one) from the
    // attribute entries of a shader's maps: for each pass j the shader-level map's entries, then
    // the pass's, as ((j << 16) | register, the geometry's extra data of the key or null); none is
    // attached when no map has attribute entries. Any map may be null; the pass arrays hold
    // uiPassCount maps (or are null). Called by a shader's geometry set-up.
    static void SetupAttributeCache(NiGeometry* pkGeometry, uint32_t uiPassCount,
                                    const NiD3DShaderConstantMap* pkShaderVertexMap,
                                    const NiD3DShaderConstantMap* pkShaderPixelMap,
                                    const NiD3DShaderConstantMap* const* apkPassVertexMaps,
                                    const NiD3DShaderConstantMap* const* apkPassPixelMaps);
    // The number of attribute entries.
    uint32_t GetAttributeEntryCount() const;

    // ---- Engine values shared with the shader libraries ----------------------------------------

    // The defined constant of a key (suffix "_<digit>" gives the register count, else 4): id (0
    // when unknown) and register count.
    static uint32_t LookUpPredefinedMapping(const char* pcKey, uint32_t& ruiRegisterCount);
    static uint32_t GetObjectConstantId(const char* pcName);
    // Value type and register count of an object constant id (false outside 1-22).
    static bool GetObjectConstantInfo(uint32_t uiId, uint32_t& ruiType, uint32_t& ruiRegisters);
    // Whether the object constant suits the object type.
    static bool IsObjectConstantValidForType(uint32_t uiId, uint32_t uiObjectType);
    // The effect of the object type and index in the draw's effect state, or null.
    static NiDynamicEffect* FindObjectEffect(const NiD3DDrawCall& kCall, uint32_t uiObjectType, uint32_t uiIndex);
    // Fills the 16-float block with the object constant of the effect (defaults without one);
    // false when the effect is missing.
    static bool ComputeObjectValue(float afValue[16], uint32_t uiId, NiDynamicEffect* pkEffect,
                                   const NiD3DDrawCall& kCall);
    // Computes a defined value into the block: result code, value type and whether a value was
    // made (some ids set nothing).
    virtual uint32_t ComputePredefinedValue(const ShaderConstantEntry* pkEntry, const NiD3DDrawCall& kCall,
                                            float afValue[16], uint32_t& ruiType, bool& rbHasValue) const;

protected:
    uint32_t SetupPredefinedEntry(ShaderConstantEntry* pkEntry) override;
    uint32_t SetPredefinedConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) override;
    uint32_t SetConstantConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) override;
    uint32_t SetAttributeConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) override;
    uint32_t SetGlobalConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) override;
    uint32_t SetOperatorConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) override;
    uint32_t SetupObjectEntry(ShaderConstantEntry* pkEntry) override;
    uint32_t SetObjectConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) override;

    // Whether a value of the entry over uiRegisterCount registers (0: the entry's own count, at
    // least 1) fits the one 64-byte staging block a value is computed into; more would read past it.
    static bool ValueFitsStagingBlock(const ShaderConstantEntry* pkEntry, uint32_t uiRegisterCount);
    // Hands a value of the block to the program (register count 0: the entry's own); 0x80000050
    // when the registers do not fit the block or the program refuses.
    virtual uint32_t SendValue(ShaderConstantContext& kContext, const ShaderConstantEntry* pkEntry,
                               const float afValue[16], uint32_t uiRegisterCount);
    virtual uint32_t SendArray(ShaderConstantContext& kContext, const ShaderConstantEntry* pkEntry,
                               const void* pvValues, uint32_t uiElements, uint32_t uiRows,
                               const uint16_t* pusIndices);
    // Loads operand 0 or 1 of an operator entry into a 16-float block (matrix3 data as nine
    // packed floats when rbRawLayout, else in padded rows); ruiType 0 when it gives no value.
    virtual uint32_t LoadOperatorOperand(uint32_t uiSlot, const ShaderConstantEntry* pkOperand,
                                         const NiD3DDrawCall& kCall, float afValue[16], uint32_t& ruiType,
                                         bool& rbRawLayout) const;
    static void ConvertUnsignedOperand(uint32_t uiType, float afValue[16]);
    // An operand's own data, or its global constant's.
    static void CopyOwnOperandData(const ShaderConstantEntry* pkOperand, float afValue[16]);
    // Lays an entry's own data (by element count) into the block; false for other counts.
    static bool LayOutConstantData(const ShaderConstantEntry* pkEntry, float afValue[16]);
    // Reads an attribute value from the extra data by the value type into the block; a
    // SCM_RET code.
    static uint32_t ReadExtraData(const NiExtraData* pkExtra, uint32_t uiType, float afValue[16]);
    // The global value laid out by its type; false when the type sets nothing.
    static bool LayOutByType(uint32_t uiType, const void* pvData, uint32_t uiSize, float afValue[16]);

    NiDX9Renderer* m_pkRenderer = nullptr;
    std::vector<NiRefPtr<ShaderConstantEntry>> m_kEntries;
    NiD3DShaderProgram* m_pkCurrentProgram = nullptr;
    uint32_t m_uiLastResult = 0;
};
