#pragma once
// NiAttributeDescription: one shader attribute a library offers — a named, typed value that can be
// set per object, with flags (ranged, hidden), a default value and, for the ranged types, a minimum
// and maximum. A typed setter switches the type (freeing a string or array of the old type); a
// typed getter answers false when the type differs. Array ranges hold element size x count bytes,
// like the value (element sizes are in bytes). Reference counted; main thread only.
#include "engine/render/shaders/NiShaderDescription.h"

#include <cstdint>
#include <vector>

class NiAttributeDescription : public NiDescriptionBase
{
public:
    enum AttribType : uint32_t
    {
        ATTRIB_TYPE_UNDEFINED = 0,
        ATTRIB_TYPE_BOOL = 1,
        ATTRIB_TYPE_STRING = 2,
        ATTRIB_TYPE_UNSIGNEDINT = 3,
        ATTRIB_TYPE_FLOAT = 4,
        ATTRIB_TYPE_POINT2 = 5,
        ATTRIB_TYPE_POINT3 = 6,
        ATTRIB_TYPE_POINT4 = 7,
        ATTRIB_TYPE_MATRIX3 = 8,
        ATTRIB_TYPE_MATRIX4 = 9,
        ATTRIB_TYPE_COLOR = 10,
        ATTRIB_TYPE_TEXTURE = 11,
        ATTRIB_TYPE_ARRAY = 14,
    };
    static constexpr uint32_t kFlagRanged = 0x1;
    static constexpr uint32_t kFlagHidden = 0x2;

    NiAttributeDescription() = default;
    ~NiAttributeDescription() override = default;

    // Name, description, type and flags copied, the texture name emptied, then the value through
    // the typed setter and, for types 2-7, 10 and 14, the range through the range setter.
    virtual bool CopyFrom(const NiAttributeDescription& kOther);

    uint32_t GetType() const { return m_uiType; }
    // Nothing when unchanged; leaving a string or array frees it.
    void SetType(uint32_t uiType);
    uint32_t GetFlags() const { return m_uiFlags; }
    void SetFlags(uint32_t uiFlags) { m_uiFlags = uiFlags; }
    void SetLowFlagBit(bool bOn) { SetFlagBit(kFlagRanged, bOn); }
    void SetHidden(bool bOn) { SetFlagBit(kFlagHidden, bOn); }
    bool IsRanged() const { return (m_uiFlags & kFlagRanged) != 0; }
    bool IsHidden() const { return (m_uiFlags & kFlagHidden) != 0; }

    void SetBool(bool bValue);
    // Null or empty frees the string.
    void SetString(const char* pcValue);
    void SetUnsignedInt(uint32_t uiValue);
    void SetFloat(float fValue);
    void SetPoint2(const float afValue[2]);
    void SetPoint3(const float afValue[3]);
    void SetPoint4(const float afValue[4]);
    // Alpha 1.0.
    void SetColor(float fRed, float fGreen, float fBlue);
    void SetColorA(float fRed, float fGreen, float fBlue, float fAlpha);
    // Nine floats, kept in rows padded to four.
    void SetMatrix3(const float afValue[9]);
    void SetMatrix4(const float afValue[16]);
    void SetTexture(uint32_t uiValue, const char* pcName);
    // A copy of element size x count bytes.
    void SetArray(const void* pvData, uint32_t uiElementType, uint32_t uiElementSize, uint32_t uiCount);

    bool GetBool(bool& rbValue) const;
    bool GetString(const char*& rpcValue) const;
    bool GetUnsignedInt(uint32_t& ruiValue) const;
    bool GetFloat(float& rfValue) const;
    bool GetPoint2(float afValue[2]) const;
    bool GetPoint3(float afValue[3]) const;
    bool GetPoint4(float afValue[4]) const;
    bool GetColor(float afValue[4]) const;
    // Nine floats, packed.
    bool GetMatrix3(float afValue[9]) const;
    // Copies the 64 bytes only when the destination holds them; true either way (for matrix4).
    bool GetMatrix4(void* pvDestination, uint32_t uiDestinationSize) const;
    bool GetTexture(uint32_t& ruiValue, const char*& rpcName) const;
    bool GetArray(const void*& rpvData, uint32_t& ruiElementType, uint32_t& ruiElementSize, uint32_t& ruiCount) const;

    // Each false when the type differs; the flags are not touched.
    bool SetRangeUnsignedInt(uint32_t uiMin, uint32_t uiMax);
    bool SetRangeFloat(float fMin, float fMax);
    bool SetRangePoint2(const float afMin[2], const float afMax[2]);
    bool SetRangePoint3(const float afMin[3], const float afMax[3]);
    bool SetRangePoint4(const float afMin[4], const float afMax[4]);
    bool SetRangeColor(const float afMin[3], const float afMax[3]);
    bool SetRangeColorA(const float afMin[4], const float afMax[4]);
    // False unless element size and count are the array's; a null source clears both ranges.
    bool SetRangeArray(uint32_t uiElementSize, uint32_t uiCount, const void* pvMin, const void* pvMax);
    // The raw 64-byte minimum and maximum.
    const float* GetRangeMin() const { return m_afMin; }
    const float* GetRangeMax() const { return m_afMax; }
    const std::vector<uint8_t>& GetArrayRangeMin() const { return m_kArrayMin; }
    const std::vector<uint8_t>& GetArrayRangeMax() const { return m_kArrayMax; }
    // The string's buffer size or the array's element count.
    uint32_t GetSizeWord() const { return m_uiSize; }

private:
    void SetFlagBit(uint32_t uiBit, bool bOn) { m_uiFlags = bOn ? (m_uiFlags | uiBit) : (m_uiFlags & ~uiBit); }
    bool SetRangeFloats(uint32_t uiType, const float* pfMin, const float* pfMax, uint32_t uiCount, bool bAlphaOne);

    uint32_t m_uiType = ATTRIB_TYPE_UNDEFINED;
    uint32_t m_uiFlags = 0;
    float m_afValue[16] = {};
    uint32_t m_uiSize = 0;
    float m_afMin[16] = {};
    float m_afMax[16] = {};
    std::vector<char> m_kString;
    std::vector<uint8_t> m_kArray;
    uint32_t m_uiElementType = 0;
    uint32_t m_uiElementSize = 0;
    std::vector<uint8_t> m_kArrayMin;
    std::vector<uint8_t> m_kArrayMax;
    std::vector<char> m_kTextureName;
};
