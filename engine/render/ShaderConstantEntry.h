#pragma once
// ShaderConstantEntry: one entry of a shader constant map as the shader programs read it — the
// key, the internal id of an engine constant, the flags whose low byte is the value type, the
// first register and register count, the variable name of an HLSL constant and the data the
// value is read from. The constant maps fill entries; the programs turn them into register
// writes. Plain data; main thread only.
#include <cstdint>
#include <string>

class ShaderConstantEntry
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

    const char* GetKey() const { return m_strKey.empty() ? nullptr : m_strKey.c_str(); }
    void SetKey(const char* pcKey) { m_strKey = pcKey ? pcKey : ""; }
    uint32_t GetInternal() const { return m_uiInternal; }
    void SetInternal(uint32_t uiInternal) { m_uiInternal = uiInternal; }
    uint32_t GetFlags() const { return m_uiFlags; }
    void SetFlags(uint32_t uiFlags) { m_uiFlags = uiFlags; }
    // The value type (the low byte of the flags; the value-type table is the identity).
    uint32_t GetValueType() const { return m_uiFlags & 0xFF; }
    uint32_t GetShaderRegister() const { return m_uiRegister; }
    void SetShaderRegister(uint32_t uiRegister) { m_uiRegister = uiRegister; }
    uint32_t GetRegisterCount() const { return m_uiRegisterCount; }
    void SetRegisterCount(uint32_t uiCount) { m_uiRegisterCount = uiCount; }
    const char* GetVariableName() const { return m_strVariable.empty() ? nullptr : m_strVariable.c_str(); }
    void SetVariableName(const char* pcName) { m_strVariable = pcName ? pcName : ""; }
    // The value: register count x 16 bytes for register writes (not owned).
    const void* GetDataSource() const { return m_pvData; }
    void SetDataSource(const void* pvData) { m_pvData = pvData; }

private:
    std::string m_strKey;
    uint32_t m_uiInternal = 0;
    uint32_t m_uiFlags = 0;
    uint32_t m_uiRegister = 0;
    uint32_t m_uiRegisterCount = 0;
    std::string m_strVariable;
    const void* m_pvData = nullptr;
};
