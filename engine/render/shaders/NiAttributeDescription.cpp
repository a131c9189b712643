/*
 * Holds one typed value with its optional range in shared raw storage, where the type word decides
 * how the bytes are read. Value setters switch the type first and then store; getters and range
 * setters compare the type and refuse a mismatch without writing. Scalars, points, colours,
 * matrices and texture slots share m_afValue, while strings, arrays and texture names have buffers
 * of their own. A range must therefore be set after the value that establishes its type, which is
 * the order CopyFrom follows.
 */
#include "engine/render/shaders/NiAttributeDescription.h"

#include <cstring>

namespace
{
// A text into a buffer: null or empty empties it; a text shorter than the buffer reuses it.
void AssignAttributeText(std::vector<char>& rkBuffer, const char* pcText)
{
    if (pcText == nullptr || *pcText == '\0')
    {
        rkBuffer.clear();
        rkBuffer.shrink_to_fit();
        return;
    }
    const size_t uiLength = std::strlen(pcText);
    // The buffer grows only when text and terminator do not fit: "abc" in an empty buffer makes it
    // 4 bytes, and a following "x" keeps those 4. The terminator is copied along, so older
    // characters behind it are not seen by a reader of the text.
    if (uiLength >= rkBuffer.size())
        rkBuffer.assign(uiLength + 1, '\0');
    std::memcpy(rkBuffer.data(), pcText, uiLength + 1);
}
} // namespace

void NiAttributeDescription::SetType(uint32_t uiType)
{
    // Setting the same type again must keep the contents, since SetString relies on the old buffer
    // still being there for reuse.
    if (uiType == m_uiType)
        return;
    // The old type is tested before it is overwritten at the end. m_uiSize is shared by strings
    // and arrays, so leaving either one resets it. The value words, ranges and texture name are
    // not cleared by a type change.
    if (m_uiType == ATTRIB_TYPE_STRING)
    {
        m_kString.clear();
        m_uiSize = 0;
    }
    if (m_uiType == ATTRIB_TYPE_ARRAY)
    {
        m_kArray.clear();
        m_kArrayMin.clear();
        m_kArrayMax.clear();
        m_uiSize = 0;
    }
    m_uiType = uiType;
}

bool NiAttributeDescription::CopyFrom(const NiAttributeDescription& kOther)
{
    SetName(kOther.GetName());
    SetDescription(kOther.GetDescription());
    // The type has to be in place before the range setters below, which refuse a differing type.
    SetType(kOther.m_uiType);
    m_uiFlags = kOther.m_uiFlags;
    // SetType leaves the texture name alone, so a name from an earlier texture value would survive
    // a copy of another type.
    m_kTextureName.clear();
    const float* pfMin = kOther.m_afMin;
    const float* pfMax = kOther.m_afMax;
    switch (kOther.m_uiType)
    {
    case ATTRIB_TYPE_BOOL: SetBool(*reinterpret_cast<const uint8_t*>(kOther.m_afValue) != 0); break;
    case ATTRIB_TYPE_STRING:
        // An empty vector may have no storage, so null is passed and SetString empties the buffer.
        SetString(kOther.m_kString.empty() ? nullptr : kOther.m_kString.data());
        // A string's range is two unsigned integers kept as raw bits in the float arrays, hence
        // the reinterpretation rather than a numeric conversion.
        SetRangeUnsignedInt(reinterpret_cast<const uint32_t*>(pfMin)[0], reinterpret_cast<const uint32_t*>(pfMax)[0]);
        break;
    case ATTRIB_TYPE_UNSIGNEDINT:
    {
        uint32_t uiValue = 0;
        kOther.GetUnsignedInt(uiValue);
        SetUnsignedInt(uiValue);
        SetRangeUnsignedInt(reinterpret_cast<const uint32_t*>(pfMin)[0], reinterpret_cast<const uint32_t*>(pfMax)[0]);
        break;
    }
    case ATTRIB_TYPE_FLOAT: SetFloat(kOther.m_afValue[0]); SetRangeFloat(pfMin[0], pfMax[0]); break;
    case ATTRIB_TYPE_POINT2: SetPoint2(kOther.m_afValue); SetRangePoint2(pfMin, pfMax); break;
    case ATTRIB_TYPE_POINT3: SetPoint3(kOther.m_afValue); SetRangePoint3(pfMin, pfMax); break;
    case ATTRIB_TYPE_POINT4: SetPoint4(kOther.m_afValue); SetRangePoint4(pfMin, pfMax); break;
    case ATTRIB_TYPE_COLOR:
        SetColorA(kOther.m_afValue[0], kOther.m_afValue[1], kOther.m_afValue[2], kOther.m_afValue[3]);
        SetRangeColorA(pfMin, pfMax);
        break;
    // Matrices have no range. All 16 words are copied as stored, so the padded rows of a matrix3
    // need no unpacking and repacking.
    case ATTRIB_TYPE_MATRIX3:
    case ATTRIB_TYPE_MATRIX4:
        m_uiType = kOther.m_uiType;
        std::memcpy(m_afValue, kOther.m_afValue, sizeof(m_afValue));
        break;
    case ATTRIB_TYPE_TEXTURE:
    {
        // The texture's slot is kept as the bits of the first value.
        uint32_t uiSlot = 0;
        std::memcpy(&uiSlot, kOther.m_afValue, sizeof(uiSlot));
        SetTexture(uiSlot, kOther.m_kTextureName.empty() ? nullptr : kOther.m_kTextureName.data());
        break;
    }
    case ATTRIB_TYPE_ARRAY:
        // The array goes first because SetRangeArray compares element size and count with those
        // SetArray has just stored. If either source range is empty, null is passed and both
        // ranges are cleared.
        SetArray(kOther.m_kArray.data(), kOther.m_uiElementType, kOther.m_uiElementSize, kOther.m_uiSize);
        SetRangeArray(kOther.m_uiElementSize, kOther.m_uiSize,
                      kOther.m_kArrayMin.empty() ? nullptr : kOther.m_kArrayMin.data(),
                      kOther.m_kArrayMax.empty() ? nullptr : kOther.m_kArrayMax.data());
        break;
    default: break;
    }
    return true;
}

void NiAttributeDescription::SetBool(bool bValue)
{
    SetType(ATTRIB_TYPE_BOOL);
    // Only the first byte carries the bool; clearing the rest removes what an earlier type left in
    // the shared storage.
    std::memset(m_afValue, 0, sizeof(m_afValue));
    *reinterpret_cast<uint8_t*>(m_afValue) = bValue ? 1 : 0;
}

void NiAttributeDescription::SetString(const char* pcValue)
{
    SetType(ATTRIB_TYPE_STRING);
    AssignAttributeText(m_kString, pcValue);
    // This is the buffer size, terminator included, not the text length: "abc" in a fresh buffer
    // gives 4, and a shorter text afterwards leaves it at 4.
    m_uiSize = static_cast<uint32_t>(m_kString.size());
}

void NiAttributeDescription::SetUnsignedInt(uint32_t uiValue)
{
    SetType(ATTRIB_TYPE_UNSIGNEDINT);
    // The bits are copied, not converted to float, so large integers keep every digit.
    std::memcpy(m_afValue, &uiValue, 4);
}

void NiAttributeDescription::SetFloat(float fValue)
{
    SetType(ATTRIB_TYPE_FLOAT);
    m_afValue[0] = fValue;
}

void NiAttributeDescription::SetPoint2(const float afValue[2])
{
    SetType(ATTRIB_TYPE_POINT2);
    std::memcpy(m_afValue, afValue, 8);
}

void NiAttributeDescription::SetPoint3(const float afValue[3])
{
    SetType(ATTRIB_TYPE_POINT3);
    std::memcpy(m_afValue, afValue, 12);
}

void NiAttributeDescription::SetPoint4(const float afValue[4])
{
    SetType(ATTRIB_TYPE_POINT4);
    std::memcpy(m_afValue, afValue, 16);
}

void NiAttributeDescription::SetColor(float fRed, float fGreen, float fBlue)
{
    SetColorA(fRed, fGreen, fBlue, 1.0f);
}

void NiAttributeDescription::SetColorA(float fRed, float fGreen, float fBlue, float fAlpha)
{
    SetType(ATTRIB_TYPE_COLOR);
    m_afValue[0] = fRed;
    m_afValue[1] = fGreen;
    m_afValue[2] = fBlue;
    m_afValue[3] = fAlpha;
}

void NiAttributeDescription::SetMatrix3(const float afValue[9])
{
    SetType(ATTRIB_TYPE_MATRIX3);
    std::memset(m_afValue, 0, sizeof(m_afValue));
    // Row r goes from packed index 3r to padded index 4r: row 1 moves from 3..5 to 4..6. The
    // fourth word of each row stays 0 from the clearing above, and GetMatrix3 reverses the step.
    for (int iRow = 0; iRow < 3; ++iRow)
        std::memcpy(&m_afValue[iRow * 4], &afValue[iRow * 3], 12);
}

void NiAttributeDescription::SetMatrix4(const float afValue[16])
{
    SetType(ATTRIB_TYPE_MATRIX4);
    std::memcpy(m_afValue, afValue, 64);
}

void NiAttributeDescription::SetTexture(uint32_t uiValue, const char* pcName)
{
    SetType(ATTRIB_TYPE_TEXTURE);
    AssignAttributeText(m_kTextureName, pcName);
    std::memcpy(m_afValue, &uiValue, 4);
}

void NiAttributeDescription::SetArray(const void* pvData, uint32_t uiElementType, uint32_t uiElementSize,
                                      uint32_t uiCount)
{
    SetType(ATTRIB_TYPE_ARRAY);
    // Widening before the multiplication keeps the product from wrapping in 32 bits where size_t
    // is wider.
    const size_t uiBytes = static_cast<size_t>(uiElementSize) * uiCount;
    // The buffer is zeroed first, so a null source still yields an array of the requested size,
    // filled with zeros.
    m_kArray.assign(uiBytes, 0);
    if (pvData && uiBytes)
        std::memcpy(m_kArray.data(), pvData, uiBytes);
    m_uiElementType = uiElementType;
    m_uiElementSize = uiElementSize;
    m_uiSize = uiCount;
}

bool NiAttributeDescription::GetBool(bool& rbValue) const
{
    if (m_uiType != ATTRIB_TYPE_BOOL)
        return false;
    rbValue = *reinterpret_cast<const uint8_t*>(m_afValue) != 0;
    return true;
}

bool NiAttributeDescription::GetString(const char*& rpcValue) const
{
    if (m_uiType != ATTRIB_TYPE_STRING)
        return false;
    // The caller receives a pointer into this object's buffer, or null when empty. Setting the
    // string again or changing the type can invalidate it.
    rpcValue = m_kString.empty() ? nullptr : m_kString.data();
    return true;
}

bool NiAttributeDescription::GetUnsignedInt(uint32_t& ruiValue) const
{
    if (m_uiType != ATTRIB_TYPE_UNSIGNEDINT)
        return false;
    std::memcpy(&ruiValue, m_afValue, 4);
    return true;
}

bool NiAttributeDescription::GetFloat(float& rfValue) const
{
    if (m_uiType != ATTRIB_TYPE_FLOAT)
        return false;
    rfValue = m_afValue[0];
    return true;
}

bool NiAttributeDescription::GetPoint2(float afValue[2]) const
{
    if (m_uiType != ATTRIB_TYPE_POINT2)
        return false;
    std::memcpy(afValue, m_afValue, 8);
    return true;
}

bool NiAttributeDescription::GetPoint3(float afValue[3]) const
{
    if (m_uiType != ATTRIB_TYPE_POINT3)
        return false;
    std::memcpy(afValue, m_afValue, 12);
    return true;
}

bool NiAttributeDescription::GetPoint4(float afValue[4]) const
{
    if (m_uiType != ATTRIB_TYPE_POINT4)
        return false;
    std::memcpy(afValue, m_afValue, 16);
    return true;
}

bool NiAttributeDescription::GetColor(float afValue[4]) const
{
    if (m_uiType != ATTRIB_TYPE_COLOR)
        return false;
    std::memcpy(afValue, m_afValue, 16);
    return true;
}

bool NiAttributeDescription::GetMatrix3(float afValue[9]) const
{
    if (m_uiType != ATTRIB_TYPE_MATRIX3)
        return false;
    for (int iRow = 0; iRow < 3; ++iRow)
        std::memcpy(&afValue[iRow * 3], &m_afValue[iRow * 4], 12);
    return true;
}

bool NiAttributeDescription::GetMatrix4(void* pvDestination, uint32_t uiDestinationSize) const
{
    if (m_uiType != ATTRIB_TYPE_MATRIX4)
        return false;
    // A destination that is null or under 64 bytes is left untouched, yet the result is still
    // true, so the caller must check its own size to know whether data arrived.
    if (pvDestination && uiDestinationSize >= 64)
        std::memcpy(pvDestination, m_afValue, 64);
    return true;
}

bool NiAttributeDescription::GetTexture(uint32_t& ruiValue, const char*& rpcName) const
{
    if (m_uiType != ATTRIB_TYPE_TEXTURE)
        return false;
    std::memcpy(&ruiValue, m_afValue, 4);
    rpcName = m_kTextureName.empty() ? nullptr : m_kTextureName.data();
    return true;
}

bool NiAttributeDescription::GetArray(const void*& rpvData, uint32_t& ruiElementType, uint32_t& ruiElementSize,
                                      uint32_t& ruiCount) const
{
    if (m_uiType != ATTRIB_TYPE_ARRAY)
        return false;
    // This points into the object's own storage and is null for an array of zero bytes; the count
    // is still reported.
    rpvData = m_kArray.empty() ? nullptr : m_kArray.data();
    ruiElementType = m_uiElementType;
    ruiElementSize = m_uiElementSize;
    ruiCount = m_uiSize;
    return true;
}

bool NiAttributeDescription::SetRangeUnsignedInt(uint32_t uiMin, uint32_t uiMax)
{
    // Strings share the unsigned integer range, so both types are accepted.
    if (m_uiType != ATTRIB_TYPE_UNSIGNEDINT && m_uiType != ATTRIB_TYPE_STRING)
        return false;
    std::memcpy(m_afMin, &uiMin, 4);
    std::memcpy(m_afMax, &uiMax, 4);
    return true;
}

// Common path of the float range setters. The count is at most 4 in the calls here and only that
// many leading floats change; the rest of the 16 keep their old contents.
bool NiAttributeDescription::SetRangeFloats(uint32_t uiType, const float* pfMin, const float* pfMax, uint32_t uiCount,
                                            bool bAlphaOne)
{
    if (m_uiType != uiType || pfMin == nullptr || pfMax == nullptr)
        return false;
    std::memcpy(m_afMin, pfMin, uiCount * sizeof(float));
    std::memcpy(m_afMax, pfMax, uiCount * sizeof(float));
    // A three-component colour range fixes alpha at 1.0 in both minimum and maximum.
    if (bAlphaOne)
    {
        m_afMin[3] = 1.0f;
        m_afMax[3] = 1.0f;
    }
    return true;
}

bool NiAttributeDescription::SetRangeFloat(float fMin, float fMax)
{
    return SetRangeFloats(ATTRIB_TYPE_FLOAT, &fMin, &fMax, 1, false);
}

bool NiAttributeDescription::SetRangePoint2(const float afMin[2], const float afMax[2])
{
    return SetRangeFloats(ATTRIB_TYPE_POINT2, afMin, afMax, 2, false);
}

bool NiAttributeDescription::SetRangePoint3(const float afMin[3], const float afMax[3])
{
    return SetRangeFloats(ATTRIB_TYPE_POINT3, afMin, afMax, 3, false);
}

bool NiAttributeDescription::SetRangePoint4(const float afMin[4], const float afMax[4])
{
    return SetRangeFloats(ATTRIB_TYPE_POINT4, afMin, afMax, 4, false);
}

bool NiAttributeDescription::SetRangeColor(const float afMin[3], const float afMax[3])
{
    return SetRangeFloats(ATTRIB_TYPE_COLOR, afMin, afMax, 3, true);
}

bool NiAttributeDescription::SetRangeColorA(const float afMin[4], const float afMax[4])
{
    return SetRangeFloats(ATTRIB_TYPE_COLOR, afMin, afMax, 4, false);
}

bool NiAttributeDescription::SetRangeArray(uint32_t uiElementSize, uint32_t uiCount, const void* pvMin,
                                           const void* pvMax)
{
    // Both sizes must match the stored array, because the byte count of the copies below is
    // computed from them: 4-byte elements with count 3 read 12 bytes from each source.
    if (m_uiType != ATTRIB_TYPE_ARRAY || uiElementSize != m_uiElementSize || uiCount != m_uiSize)
        return false;
    // One missing source clears both sides, so the two range buffers are either both filled or
    // both empty.
    if (pvMin == nullptr || pvMax == nullptr)
    {
        m_kArrayMin.clear();
        m_kArrayMax.clear();
        return true;
    }
    const size_t uiBytes = static_cast<size_t>(uiElementSize) * uiCount;
    m_kArrayMin.assign(static_cast<const uint8_t*>(pvMin), static_cast<const uint8_t*>(pvMin) + uiBytes);
    m_kArrayMax.assign(static_cast<const uint8_t*>(pvMax), static_cast<const uint8_t*>(pvMax) + uiBytes);
    return true;
}
