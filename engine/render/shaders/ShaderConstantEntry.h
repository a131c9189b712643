#pragma once
// ShaderConstantEntry: one entry of a shader constant map — the key it is found by, the internal
// id of an engine constant, the flags (mapping kind in bits 28-31, object type in bits 8-11, value
// type in the low byte), the extra word, the first register and register count, the variable name
// of an HLSL constant and the entry's own data. The constant maps own entries by counted
// reference; the programs turn them into register writes. Main thread only.
#include "engine/core/object/NiRefObject.h"

#include <cstdint>
#include <string>

class ShaderConstantEntry : public NiRefObject
{
public:
    // Value types (the low byte of the flags).
    enum ValueType : uint32_t
    {
        VT_UNDEFINED = 0,
        VT_BOOL = 1,
        VT_STRING = 2,
        VT_UINT = 3,
        VT_FLOAT = 4,
        VT_POINT2 = 5,
        VT_POINT3 = 6,
        VT_POINT4 = 7,
        VT_MATRIX3 = 8,
        VT_MATRIX4 = 9,
        VT_COLOR = 10,
        VT_TEXTURE = 11,
    };
    // Mapping kinds (bits 28-31 of the flags).
    enum Mapping : uint32_t
    {
        SCM_MAP_CONSTANT = 0x10000000,
        SCM_MAP_DEFINED = 0x20000000,
        SCM_MAP_ATTRIBUTE = 0x30000000,
        SCM_MAP_GLOBAL = 0x40000000,
        SCM_MAP_OPERATOR = 0x50000000,
        SCM_MAP_OBJECT = 0x60000000,
        SCM_MAP_MASK = 0xF0000000,
    };
    // Object types (bits 8-11 of an object entry's flags).
    enum ObjectType : uint32_t
    {
        SCM_OBJ_INVALID = 0,
        SCM_OBJ_GENERALLIGHT = 1,
        SCM_OBJ_POINTLIGHT = 2,
        SCM_OBJ_DIRECTIONALLIGHT = 3,
        SCM_OBJ_SPOTLIGHT = 4,
        SCM_OBJ_ENVIRONMENTMAP = 5,
        SCM_OBJ_PROJECTEDSHADOWMAP = 6,
        SCM_OBJ_PROJECTEDLIGHTMAP = 7,
        SCM_OBJ_FOGMAP = 8,
        SCM_OBJ_COUNT = 9,
    };
    static constexpr uint32_t kObjectTypeShift = 8;
    static constexpr uint32_t kObjectTypeMask = 0x00000F00;
    static constexpr uint32_t kNoRegister = 0xFFFFFFFF;

    ShaderConstantEntry() = default;
    // A copy owns a copy of owned data and shares data it did not own.
    ShaderConstantEntry(const ShaderConstantEntry& kOther);
    ShaderConstantEntry& operator=(const ShaderConstantEntry& kOther);
    // Frees owned data.
    ~ShaderConstantEntry() override;

    const char* GetKey() const { return m_strKey.empty() ? nullptr : m_strKey.c_str(); }
    void SetKey(const char* pcKey) { m_strKey = pcKey ? pcKey : ""; }
    uint32_t GetInternal() const { return m_uiInternal; }
    void SetInternal(uint32_t uiInternal) { m_uiInternal = uiInternal; }
    uint32_t GetFlags() const { return m_uiFlags; }
    void SetFlags(uint32_t uiFlags) { m_uiFlags = uiFlags; }
    uint32_t GetExtra() const { return m_uiExtra; }
    void SetExtra(uint32_t uiExtra) { m_uiExtra = uiExtra; }
    // The value type (the low byte of the flags; the value-type table is the identity).
    uint32_t GetValueType() const { return m_uiFlags & 0xFF; }
    // Replaces the low byte of the flags.
    void SetValueType(uint32_t uiType) { m_uiFlags = (m_uiFlags & ~0xFFu) | (uiType & 0xFF); }
    uint32_t GetMapping() const { return m_uiFlags & SCM_MAP_MASK; }
    uint32_t GetObjectType() const { return (m_uiFlags & kObjectTypeMask) >> kObjectTypeShift; }
    bool IsConstant() const { return GetMapping() == SCM_MAP_CONSTANT; }
    bool IsDefined() const { return GetMapping() == SCM_MAP_DEFINED; }
    bool IsAttribute() const { return GetMapping() == SCM_MAP_ATTRIBUTE; }
    bool IsGlobal() const { return GetMapping() == SCM_MAP_GLOBAL; }
    bool IsOperator() const { return GetMapping() == SCM_MAP_OPERATOR; }
    bool IsObject() const { return GetMapping() == SCM_MAP_OBJECT; }
    uint32_t GetShaderRegister() const { return m_uiRegister; }
    void SetShaderRegister(uint32_t uiRegister) { m_uiRegister = uiRegister; }
    uint32_t GetRegisterCount() const { return m_uiRegisterCount; }
    void SetRegisterCount(uint32_t uiCount) { m_uiRegisterCount = uiCount; }
    const char* GetVariableName() const { return m_strVariable.empty() ? nullptr : m_strVariable.c_str(); }
    void SetVariableName(const char* pcName) { m_strVariable = pcName ? pcName : ""; }

    // Stores size and stride; with copy the owned data is freed and a copy of the size in bytes
    // is kept (owned); without it the caller's pointer is kept (not owned).
    void SetData(uint32_t uiSize, uint32_t uiStride, const void* pvData, bool bCopy);
    uint32_t GetDataSize() const { return m_uiDataSize; }
    uint32_t GetDataStride() const { return m_uiDataStride; }
    bool IsDataOwned() const { return m_bOwnData; }
    // The entry's data (register count x 16 bytes for register writes); null when none.
    const void* GetDataSource() const { return m_pvData; }
    // Points at data the entry does not own (owned data is freed first); size and stride kept.
    void SetDataSource(const void* pvData);

private:
    void FreeData();

    std::string m_strKey;
    uint32_t m_uiInternal = 0;
    uint32_t m_uiFlags = 0;
    uint32_t m_uiExtra = 0;
    uint32_t m_uiRegister = kNoRegister;
    uint32_t m_uiRegisterCount = 0;
    std::string m_strVariable;
    uint32_t m_uiDataSize = 0;
    uint32_t m_uiDataStride = 0;
    const void* m_pvData = nullptr;
    bool m_bOwnData = false;
};
