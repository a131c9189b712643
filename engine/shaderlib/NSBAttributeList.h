#pragma once
// The artist-visible attributes of a binary shader (NSBAttributeEntry, NSBAttributeList), the
// named engine objects it refers to (NSBObjectList) and its user-defined data blocks
// (NSBUserDefinedDataBlock, NSBUserDefinedDataSet). Names in the lists and sets are compared
// without regard to case. Main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/shaderlib/NSBConstantMap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EngineStreamBase;
class NiAttributeDescription;

class NSBAttributeEntry
{
public:
    enum Type : uint32_t
    {
        ATTRIB_UNDEFINED = 0,
        ATTRIB_BOOL = 1,
        ATTRIB_STRING = 2,
        ATTRIB_UNSIGNEDINT = 3,
        ATTRIB_FLOAT = 4,
        ATTRIB_POINT2 = 5,
        ATTRIB_POINT3 = 6,
        ATTRIB_POINT4 = 7,
        ATTRIB_MATRIX3 = 8,
        ATTRIB_MATRIX4 = 9,
        ATTRIB_COLOR = 10,
        ATTRIB_TEXTURE = 11,
        ATTRIB_UNUSED1 = 12,
        ATTRIB_UNUSED2 = 13,
        ATTRIB_ARRAY = 14,
        ATTRIB_COUNT = 15,
    };
    static constexpr uint32_t kFlagRanged = 0x1;
    static constexpr uint32_t kFlagHidden = 0x2;

    void SetName(const char* pcName) { m_kName = pcName ? pcName : ""; }
    const char* GetName() const { return m_kName.c_str(); }
    void SetDescription(const char* pcText) { m_kDescription = pcText ? pcText : ""; }
    const char* GetDescription() const { return m_kDescription.c_str(); }
    uint32_t GetType() const { return m_uiType; }
    // Changing the type frees a string or array value.
    void SetType(uint32_t uiType);
    uint32_t GetFlags() const { return m_uiFlags; }
    bool IsRanged() const { return (m_uiFlags & kFlagRanged) != 0; }
    bool IsHidden() const { return (m_uiFlags & kFlagHidden) != 0; }
    void SetRanged(bool bRanged);
    void SetHidden(bool bHidden);

    void SetValue_Bool(bool bValue);
    void SetValue_String(const char* pcValue);
    void SetValue_UnsignedInt(uint32_t uiValue);
    void SetValue_Float(float fValue);
    void SetValue_Point2(const float* pfValue);
    void SetValue_Point3(const float* pfValue);
    void SetValue_Point4(const float* pfValue);
    // Nine floats row by row, held as three rows of four.
    void SetValue_Matrix3(const float* pfValue);
    void SetValue_Matrix4(const float* pfValue);
    // Four floats (r, g, b, a).
    void SetValue_Color(const float* pfValue);
    void SetValue_Texture(uint32_t uiSlot, const char* pcTextureName);
    // Element type 4..7 (float to point4); E x (S / 4) floats of values.
    bool SetValue_Array(const float* pfValues, uint32_t uiElementType, uint32_t uiElementSize, uint32_t uiCount);

    // Each fails unless the entry has that type (the unsigned-int one also takes strings).
    bool SetRange_UnsignedInt(uint32_t uiLow, uint32_t uiHigh);
    bool SetRange_Float(float fLow, float fHigh);
    bool SetRange_Point2(const float* pfLow, const float* pfHigh);
    bool SetRange_Point3(const float* pfLow, const float* pfHigh);
    bool SetRange_Point4(const float* pfLow, const float* pfHigh);
    bool SetRange_Color(const float* pfLow, const float* pfHigh);

    bool GetValue_Bool(bool& rbValue) const;
    bool GetValue_String(const char*& rpcValue) const;
    bool GetValue_UnsignedInt(uint32_t& ruiValue) const;
    bool GetValue_Float(float& rfValue) const;
    bool GetValue_Point2(float* pfValue) const;
    bool GetValue_Point3(float* pfValue) const;
    bool GetValue_Point4(float* pfValue) const;
    bool GetValue_Matrix3(float* pfValue) const; // nine floats
    bool GetValue_Matrix4(float* pfValue) const;
    bool GetValue_Color(float* pfValue) const;
    bool GetValue_Texture(uint32_t& ruiSlot, const char*& rpcTextureName) const;

    // The renderer's description of the attribute (name, description, hidden, type, value and
    // range); none for the undefined and unused types.
    NiRefPtr<NiAttributeDescription> ToAttributeDescription() const;

    // The raw 16 words of the value, low and high range (for the shape of each type above).
    const float* GetRawValue() const { return m_afValue; }
    const float* GetRawLow() const { return m_afLow; }
    const float* GetRawHigh() const { return m_afHigh; }
    uint32_t GetRangeWord() const { return m_uiRangeWord; }
    // The range of an unsigned-int entry.
    uint32_t GetUnsignedLow() const { return m_uiLow; }
    uint32_t GetUnsignedHigh() const { return m_uiHigh; }
    uint32_t GetArrayElementType() const { return m_uiArrayType; }
    uint32_t GetArrayElementSize() const { return m_uiArraySize; }
    uint32_t GetArrayCount() const { return m_uiArrayCount; }
    const std::vector<float>& GetArrayValues() const { return m_kArray; }
    const std::vector<float>& GetArrayLow() const { return m_kArrayLow; }
    const std::vector<float>& GetArrayHigh() const { return m_kArrayHigh; }
    void SetArrayRange(const float* pfLow, const float* pfHigh);

    bool SaveBinary(EngineStreamBase& kStream) const;
    bool LoadBinary(EngineStreamBase& kStream);

private:
    uint32_t ArrayFloatCount() const { return m_uiArrayCount * (m_uiArraySize / 4); }

    std::string m_kName;
    std::string m_kDescription;
    uint32_t m_uiType = ATTRIB_UNDEFINED;
    uint32_t m_uiFlags = 0;
    float m_afValue[16] = {};
    float m_afLow[16] = {};
    float m_afHigh[16] = {};
    // Unsigned-int values and ranges, bools and texture slots.
    uint32_t m_uiValue = 0;
    uint32_t m_uiLow = 0;
    uint32_t m_uiHigh = 0;
    // The extra word a ranged string carries.
    uint32_t m_uiRangeWord = 0;
    std::string m_kText;
    uint32_t m_uiArrayType = 0;
    uint32_t m_uiArraySize = 0;
    uint32_t m_uiArrayCount = 0;
    std::vector<float> m_kArray;
    std::vector<float> m_kArrayLow;
    std::vector<float> m_kArrayHigh;

    friend class NSBAttributeList;
};

class NSBAttributeList
{
public:
    NSBAttributeEntry* Find(const char* pcName) const;
    // Appends; false for null.
    bool Add(std::unique_ptr<NSBAttributeEntry> pkEntry);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_kEntries.size()); }
    NSBAttributeEntry* GetAt(uint32_t uiIndex) const
    {
        return uiIndex < m_kEntries.size() ? m_kEntries[uiIndex].get() : nullptr;
    }

    // Each false when the name exists. Ranged types store the range and set the ranged flag
    // when the high value says so (any non-zero component; colours whenever a high is given).
    bool AddAttribDesc_Bool(const char* pcName, const char* pcDesc, bool bHidden, bool bValue);
    bool AddAttribDesc_UnsignedInt(const char* pcName, const char* pcDesc, bool bHidden, uint32_t uiValue,
                                   uint32_t uiLow = 0, uint32_t uiHigh = 0);
    bool AddAttribDesc_Float(const char* pcName, const char* pcDesc, bool bHidden, float fValue, float fLow = 0.0f,
                             float fHigh = 0.0f);
    bool AddAttribDesc_Point2(const char* pcName, const char* pcDesc, bool bHidden, const float* pfValue,
                              const float* pfLow = nullptr, const float* pfHigh = nullptr);
    bool AddAttribDesc_Point3(const char* pcName, const char* pcDesc, bool bHidden, const float* pfValue,
                              const float* pfLow = nullptr, const float* pfHigh = nullptr);
    bool AddAttribDesc_Point4(const char* pcName, const char* pcDesc, bool bHidden, const float* pfValue,
                              const float* pfLow = nullptr, const float* pfHigh = nullptr);
    bool AddAttribDesc_Matrix3(const char* pcName, const char* pcDesc, bool bHidden, const float* pfValue);
    bool AddAttribDesc_Matrix4(const char* pcName, const char* pcDesc, bool bHidden, const float* pfValue);
    // Three floats; alpha 1.0.
    bool AddAttribDesc_Color(const char* pcName, const char* pcDesc, bool bHidden, const float* pfValue,
                             const float* pfLow = nullptr, const float* pfHigh = nullptr);
    bool AddAttribDesc_ColorA(const char* pcName, const char* pcDesc, bool bHidden, const float* pfValue,
                              const float* pfLow = nullptr, const float* pfHigh = nullptr);
    bool AddAttribDesc_Texture(const char* pcName, const char* pcDesc, bool bHidden, uint32_t uiSlot,
                               const char* pcTextureName);

    // Count, then the entries. A load keeps every entry read; it fails when fewer were read than
    // counted.
    bool SaveBinary(EngineStreamBase& kStream) const;
    bool LoadBinary(EngineStreamBase& kStream);

private:
    NSBAttributeEntry* Make(const char* pcName, uint32_t uiType, bool bHidden);
    std::vector<std::unique_ptr<NSBAttributeEntry>> m_kEntries;
};

class NSBObjectList
{
public:
    enum ObjectType : uint32_t
    {
        EFFECT_GENERALLIGHT = 1,
        EFFECT_POINTLIGHT = 2,
        EFFECT_DIRECTIONALLIGHT = 3,
        EFFECT_SPOTLIGHT = 4,
        EFFECT_ENVIRONMENTMAP = 5,
        EFFECT_PROJECTEDSHADOWMAP = 6,
        EFFECT_PROJECTEDLIGHTMAP = 7,
        EFFECT_FOGMAP = 8,
    };
    struct Object
    {
        std::string kName;
        uint32_t uiType = 0;
        uint32_t uiIndex = 0;
    };
    const Object* Find(const char* pcName) const;
    bool Add(const char* pcName, uint32_t uiType, uint32_t uiIndex);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_kObjects.size()); }
    void RemoveAll() { m_kObjects.clear(); }

private:
    std::vector<Object> m_kObjects;
};

// A named constant map of program type 0.
class NSBUserDefinedDataBlock : public NSBConstantMap
{
public:
    explicit NSBUserDefinedDataBlock(const char* pcName) { SetName(pcName); }
    void SetName(const char* pcName) { m_kName = pcName ? pcName : ""; }
    const char* GetName() const { return m_kName.c_str(); }

    using NSBConstantMap::AddEntry;
    // An entry with extra 0, register 0xFFFFFFFF, register count 1, no variable name; an existing
    // name is reported and refused.
    bool AddEntry(const char* pcName, uint32_t uiFlags, uint32_t uiSize, uint32_t uiStride, const void* pvData,
                  bool bCopy);

private:
    std::string m_kName;
};

class NSBUserDefinedDataSet : public NiRefObject
{
public:
    // The block of that name (any case). With create, a missing block is made and appended and
    // an existing one is reported as a possible overwrite and returned.
    NSBUserDefinedDataBlock* GetBlock(const char* pcName, bool bCreate);
    uint32_t GetBlockCount() const { return static_cast<uint32_t>(m_kBlocks.size()); }
    NSBUserDefinedDataBlock* GetBlockAt(uint32_t uiIndex) const
    {
        return uiIndex < m_kBlocks.size() ? m_kBlocks[uiIndex].get() : nullptr;
    }

    bool SaveBinary(EngineStreamBase& kStream) const;
    bool LoadBinary(EngineStreamBase& kStream);

private:
    std::vector<NiRefPtr<NSBUserDefinedDataBlock>> m_kBlocks;
};
