/*
 * Holds named, typed shader attributes and writes them to and reads them from a binary stream,
 * along with a list of named objects and a set of named user data blocks. An attribute entry keeps
 * its value in storage shared between types, and its type code decides which part of that storage
 * is meaningful, which getters answer and what the stream holds. The list builds an entry by
 * creating it with its type, then setting the value, then the range, then the ranged flag; range
 * setters refuse an entry of another type, so that order matters. Saving and loading must stay
 * mirror images, field by field.
 */
#include "engine/shaderlib/NSBAttributeList.h"

#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/system/EngineStreamBase.h"
#include "engine/shaderlib/NSBBinaryIO.h"

#include <strings.h>

#include <cstring>

namespace
{
// Names compare without regard to case, so "Diffuse" and "DIFFUSE" are one name for the lookups
// below. A null name matches nothing, not even an empty stored name.
bool SameName(const std::string& kName, const char* pcName)
{
    return pcName != nullptr && strcasecmp(kName.c_str(), pcName) == 0;
}

// Decides whether an upper bound counts as given: a null pointer or a block of zeros means there
// is none.
bool AnyNonZero(const float* pfValues, uint32_t uiCount)
{
    for (uint32_t i = 0; pfValues && i < uiCount; ++i)
        if (pfValues[i] != 0.0f)
            return true;
    return false;
}

// Floats a value, low or high block of each fixed-shape type holds in the file (matrix3 apart).
uint32_t FloatCount(uint32_t uiType)
{
    switch (uiType)
    {
    case NSBAttributeEntry::ATTRIB_FLOAT:
        return 1;
    case NSBAttributeEntry::ATTRIB_POINT2:
        return 2;
    case NSBAttributeEntry::ATTRIB_POINT3:
        return 3;
    case NSBAttributeEntry::ATTRIB_POINT4:
    case NSBAttributeEntry::ATTRIB_COLOR:
        return 4;
    case NSBAttributeEntry::ATTRIB_MATRIX4:
        return 16;
    // Zero tells SaveBinary and LoadBinary that the type has no plain float layout. Both treat it
    // as a failure, so a new float type needs a case here before it can be stored.
    default:
        return 0;
    }
}

bool ValidArrayShape(uint32_t uiType, uint32_t uiSize)
{
    // Array elements are whole floats, at most 16 of them (64 bytes). The element size is not
    // compared with the element type, and a size of 0 passes and gives an array without floats.
    return uiType >= NSBAttributeEntry::ATTRIB_FLOAT && uiType <= NSBAttributeEntry::ATTRIB_POINT4 && uiSize % 4 == 0 &&
           uiSize <= 64;
}
} // namespace

void NSBAttributeEntry::SetType(uint32_t uiType)
{
    // Text and array data belong to one type and are dropped when the type changes; setting the
    // same type again keeps them. The numeric storage (m_uiValue, m_afValue and the bounds) is not
    // cleared, so after a bare type change it still holds the earlier numbers until a value is
    // set.
    if (uiType != m_uiType)
    {
        m_kText.clear();
        m_kArray.clear();
        m_kArrayLow.clear();
        m_kArrayHigh.clear();
        m_uiArrayCount = 0;
        m_uiArraySize = 0;
        m_uiArrayType = 0;
    }
    m_uiType = uiType;
}

void NSBAttributeEntry::SetRanged(bool bRanged)
{
    // The flag is independent of the bounds: range setters store numbers without touching it, and
    // it alone decides whether SaveBinary writes them and LoadBinary expects them.
    m_uiFlags = bRanged ? (m_uiFlags | kFlagRanged) : (m_uiFlags & ~kFlagRanged);
}

void NSBAttributeEntry::SetHidden(bool bHidden)
{
    m_uiFlags = bHidden ? (m_uiFlags | kFlagHidden) : (m_uiFlags & ~kFlagHidden);
}

void NSBAttributeEntry::SetValue_Bool(bool bValue)
{
    SetType(ATTRIB_BOOL);
    m_uiValue = bValue ? 1 : 0;
}

void NSBAttributeEntry::SetValue_String(const char* pcValue)
{
    SetType(ATTRIB_STRING);
    // A null pointer is stored as empty text, and GetValue_String hands empty text back as null,
    // so the two cannot be told apart afterwards.
    m_kText = pcValue ? pcValue : "";
}

void NSBAttributeEntry::SetValue_UnsignedInt(uint32_t uiValue)
{
    SetType(ATTRIB_UNSIGNEDINT);
    m_uiValue = uiValue;
}

void NSBAttributeEntry::SetValue_Float(float fValue)
{
    SetType(ATTRIB_FLOAT);
    m_afValue[0] = fValue;
}

void NSBAttributeEntry::SetValue_Point2(const float* pfValue)
{
    SetType(ATTRIB_POINT2);
    // The source must hold as many floats as the type has; unlike the array setter, the point,
    // matrix and color setters do not accept null.
    std::memcpy(m_afValue, pfValue, 2 * sizeof(float));
}

void NSBAttributeEntry::SetValue_Point3(const float* pfValue)
{
    SetType(ATTRIB_POINT3);
    std::memcpy(m_afValue, pfValue, 3 * sizeof(float));
}

void NSBAttributeEntry::SetValue_Point4(const float* pfValue)
{
    SetType(ATTRIB_POINT4);
    std::memcpy(m_afValue, pfValue, 4 * sizeof(float));
}

void NSBAttributeEntry::SetValue_Matrix3(const float* pfValue)
{
    SetType(ATTRIB_MATRIX3);
    // The nine packed floats are spread over rows four floats wide: row 1, column 2 comes from
    // index 5 and lands at index 6. The fourth column and fourth row keep whatever they held, so
    // matrix3 data has to be read back through the same row stride.
    for (uint32_t uiRow = 0; uiRow < 3; ++uiRow)
        for (uint32_t uiCol = 0; uiCol < 3; ++uiCol)
            m_afValue[uiRow * 4 + uiCol] = pfValue[uiRow * 3 + uiCol];
}

void NSBAttributeEntry::SetValue_Matrix4(const float* pfValue)
{
    SetType(ATTRIB_MATRIX4);
    std::memcpy(m_afValue, pfValue, 16 * sizeof(float));
}

void NSBAttributeEntry::SetValue_Color(const float* pfValue)
{
    SetType(ATTRIB_COLOR);
    std::memcpy(m_afValue, pfValue, 4 * sizeof(float));
}

void NSBAttributeEntry::SetValue_Texture(uint32_t uiSlot, const char* pcTextureName)
{
    SetType(ATTRIB_TEXTURE);
    // The slot number shares m_uiValue with the bool and unsigned types, while the name shares
    // m_kText with the string type; the type code keeps them apart.
    m_uiValue = uiSlot;
    m_kText = pcTextureName ? pcTextureName : "";
}

bool NSBAttributeEntry::SetValue_Array(const float* pfValues, uint32_t uiElementType, uint32_t uiElementSize,
                                       uint32_t uiCount)
{
    // Checked before anything is changed, so a refused shape leaves the entry with its former type
    // and value.
    if (!ValidArrayShape(uiElementType, uiElementSize))
        return false;
    SetType(ATTRIB_ARRAY);
    m_uiArrayType = uiElementType;
    m_uiArraySize = uiElementSize;
    m_uiArrayCount = uiCount;
    // The count is taken after the shape is stored because ArrayFloatCount has no arguments and
    // works from these members. Ten elements of 12 bytes are 30 floats.
    const uint32_t uiFloats = ArrayFloatCount();
    // Filling with zeros first gives a null source a defined result. It also means pfValues must
    // not point into this entry's own array, which would be overwritten before the copy.
    m_kArray.assign(uiFloats, 0.0f);
    if (pfValues && uiFloats)
        std::memcpy(m_kArray.data(), pfValues, uiFloats * sizeof(float));
    // Both bounds get the size of the values even without a range, so a later SetRanged(true)
    // still passes the size check in SaveBinary.
    m_kArrayLow.assign(uiFloats, 0.0f);
    m_kArrayHigh.assign(uiFloats, 0.0f);
    return true;
}

void NSBAttributeEntry::SetArrayRange(const float* pfLow, const float* pfHigh)
{
    // Sized from the current array shape, so it has to follow SetValue_Array, which resets the
    // bounds to zero. A null bound becomes all zeros here, whereas the point and color setters
    // leave a null bound as it was.
    const uint32_t uiFloats = ArrayFloatCount();
    m_kArrayLow.assign(uiFloats, 0.0f);
    m_kArrayHigh.assign(uiFloats, 0.0f);
    if (pfLow && uiFloats)
        std::memcpy(m_kArrayLow.data(), pfLow, uiFloats * sizeof(float));
    if (pfHigh && uiFloats)
        std::memcpy(m_kArrayHigh.data(), pfHigh, uiFloats * sizeof(float));
}

bool NSBAttributeEntry::SetRange_UnsignedInt(uint32_t uiLow, uint32_t uiHigh)
{
    // Strings are let through as well: they have a single range word, taken from uiHigh, and that
    // word is what the stream carries for a ranged string.
    if (m_uiType != ATTRIB_UNSIGNEDINT && m_uiType != ATTRIB_STRING)
        return false;
    m_uiLow = uiLow;
    m_uiHigh = uiHigh;
    if (m_uiType == ATTRIB_STRING)
        m_uiRangeWord = uiHigh;
    return true;
}

bool NSBAttributeEntry::SetRange_Float(float fLow, float fHigh)
{
    if (m_uiType != ATTRIB_FLOAT)
        return false;
    m_afLow[0] = fLow;
    m_afHigh[0] = fHigh;
    return true;
}

// Generates the range setters for the fixed float types. The type must match already, so the value
// is set first. Either bound may be null and then keeps its earlier contents, and the ranged flag
// is left to the caller.
#define NSB_RANGE_SETTER(NAME, TYPE, COUNT)                                                                            \
    bool NSBAttributeEntry::NAME(const float* pfLow, const float* pfHigh)                                              \
    {                                                                                                                  \
        if (m_uiType != TYPE)                                                                                          \
            return false;                                                                                              \
        if (pfLow)                                                                                                     \
            std::memcpy(m_afLow, pfLow, COUNT * sizeof(float));                                                        \
        if (pfHigh)                                                                                                    \
            std::memcpy(m_afHigh, pfHigh, COUNT * sizeof(float));                                                      \
        return true;                                                                                                   \
    }
NSB_RANGE_SETTER(SetRange_Point2, ATTRIB_POINT2, 2)
NSB_RANGE_SETTER(SetRange_Point3, ATTRIB_POINT3, 3)
NSB_RANGE_SETTER(SetRange_Point4, ATTRIB_POINT4, 4)
NSB_RANGE_SETTER(SetRange_Color, ATTRIB_COLOR, 4)
#undef NSB_RANGE_SETTER

bool NSBAttributeEntry::GetValue_Bool(bool& rbValue) const
{
    // The getters share one contract: on a type mismatch they return false and leave the output
    // untouched, so a caller may preload a default. No conversion between types takes place.
    if (m_uiType != ATTRIB_BOOL)
        return false;
    rbValue = m_uiValue != 0;
    return true;
}

bool NSBAttributeEntry::GetValue_String(const char*& rpcValue) const
{
    if (m_uiType != ATTRIB_STRING)
        return false;
    // The pointer refers to the entry's own text and is good only until that text changes or the
    // entry is destroyed. Success with a null pointer means the text is empty, so callers have to
    // test both.
    rpcValue = m_kText.empty() ? nullptr : m_kText.c_str();
    return true;
}

bool NSBAttributeEntry::GetValue_UnsignedInt(uint32_t& ruiValue) const
{
    if (m_uiType != ATTRIB_UNSIGNEDINT)
        return false;
    ruiValue = m_uiValue;
    return true;
}

bool NSBAttributeEntry::GetValue_Float(float& rfValue) const
{
    if (m_uiType != ATTRIB_FLOAT)
        return false;
    rfValue = m_afValue[0];
    return true;
}

// Generates the getters that copy a flat run of floats. A null destination is refused like a wrong
// type; otherwise it needs room for the full COUNT floats.
#define NSB_FLOAT_GETTER(NAME, TYPE, COUNT)                                                                            \
    bool NSBAttributeEntry::NAME(float* pfValue) const                                                                 \
    {                                                                                                                  \
        if (m_uiType != TYPE || pfValue == nullptr)                                                                    \
            return false;                                                                                              \
        std::memcpy(pfValue, m_afValue, COUNT * sizeof(float));                                                        \
        return true;                                                                                                   \
    }
NSB_FLOAT_GETTER(GetValue_Point2, ATTRIB_POINT2, 2)
NSB_FLOAT_GETTER(GetValue_Point3, ATTRIB_POINT3, 3)
NSB_FLOAT_GETTER(GetValue_Point4, ATTRIB_POINT4, 4)
NSB_FLOAT_GETTER(GetValue_Matrix4, ATTRIB_MATRIX4, 16)
NSB_FLOAT_GETTER(GetValue_Color, ATTRIB_COLOR, 4)
#undef NSB_FLOAT_GETTER

bool NSBAttributeEntry::GetValue_Matrix3(float* pfValue) const
{
    if (m_uiType != ATTRIB_MATRIX3 || pfValue == nullptr)
        return false;
    // Undoes the spreading done by SetValue_Matrix3: index 6 in storage goes back to packed index
    // 5, and the unused fourth column is left out.
    for (uint32_t uiRow = 0; uiRow < 3; ++uiRow)
        for (uint32_t uiCol = 0; uiCol < 3; ++uiCol)
            pfValue[uiRow * 3 + uiCol] = m_afValue[uiRow * 4 + uiCol];
    return true;
}

bool NSBAttributeEntry::GetValue_Texture(uint32_t& ruiSlot, const char*& rpcTextureName) const
{
    if (m_uiType != ATTRIB_TEXTURE)
        return false;
    ruiSlot = m_uiValue;
    rpcTextureName = m_kText.empty() ? nullptr : m_kText.c_str();
    return true;
}

bool NSBAttributeEntry::SaveBinary(EngineStreamBase& kStream) const
{
    using namespace NSBBinaryIO;
    // Each record starts with name, description, flags and type. The flags have to be there before
    // the value because their ranged bit tells the reader whether bounds follow. A false return
    // can leave part of the record in the stream.
    if (!WriteString(kStream, m_kName) || !WriteString(kStream, m_kDescription) || !WriteU32(kStream, m_uiFlags) ||
        !WriteU32(kStream, m_uiType))
        return false;
    const bool bRanged = IsRanged();
    switch (m_uiType)
    {
    // These types carry no value, so the common header is the whole record.
    case ATTRIB_UNDEFINED:
    case ATTRIB_UNUSED1:
    case ATTRIB_UNUSED2:
        return true;
    case ATTRIB_BOOL:
        // Written as exactly 0 or 1, whatever nonzero number is stored.
        return WriteU32(kStream, m_uiValue ? 1 : 0);
    case ATTRIB_STRING:
        return WriteString(kStream, m_kText) && (!bRanged || WriteU32(kStream, m_uiRangeWord));
    case ATTRIB_UNSIGNEDINT:
        return WriteU32(kStream, m_uiValue) &&
               (!bRanged || (WriteU32(kStream, m_uiLow) && WriteU32(kStream, m_uiHigh)));
    case ATTRIB_MATRIX3:
        // Nine floats go out, three from each row, so the unused fourth column never reaches the
        // stream.
        for (uint32_t uiRow = 0; uiRow < 3; ++uiRow)
            if (!WriteFloats(kStream, &m_afValue[uiRow * 4], 3))
                return false;
        return true;
    case ATTRIB_MATRIX4:
        return WriteFloats(kStream, m_afValue, 16);
    case ATTRIB_TEXTURE:
        return WriteU32(kStream, m_uiValue) && WriteString(kStream, m_kText);
    case ATTRIB_ARRAY:
    {
        if (!ValidArrayShape(m_uiArrayType, m_uiArraySize))
            return false;
        const uint32_t uiFloats = ArrayFloatCount();
        // The vectors are measured against the shape before their data is written, since a shorter
        // vector would make WriteFloats read past its end. Bounds matter here only when the entry
        // is ranged.
        if (m_kArray.size() != uiFloats || (bRanged && (m_kArrayLow.size() != uiFloats || m_kArrayHigh.size() != uiFloats)))
            return false;
        // Array bounds go out high first, then low, the reverse of the other types. LoadBinary
        // relies on this order, so both have to change together.
        return WriteU32(kStream, m_uiArrayCount) && WriteU32(kStream, m_uiArrayType) &&
               WriteU32(kStream, m_uiArraySize) && WriteFloats(kStream, m_kArray.data(), uiFloats) &&
               (!bRanged || (WriteFloats(kStream, m_kArrayHigh.data(), uiFloats) &&
                             WriteFloats(kStream, m_kArrayLow.data(), uiFloats)));
    }
    default:
    {
        // Float, points, color and other types with a nonzero FloatCount end up here: the value,
        // then low, then high. A ranged point3 is 3 + 3 + 3 floats, 36 bytes. A type code without
        // a layout fails, but only after its header was written.
        const uint32_t uiFloats = FloatCount(m_uiType);
        if (uiFloats == 0)
            return false;
        return WriteFloats(kStream, m_afValue, uiFloats) &&
               (!bRanged || (WriteFloats(kStream, m_afLow, uiFloats) && WriteFloats(kStream, m_afHigh, uiFloats)));
    }
    }
}

bool NSBAttributeEntry::LoadBinary(EngineStreamBase& kStream)
{
    using namespace NSBBinaryIO;
    uint32_t uiType = 0;
    // Reads straight into the members, so a failure at any point leaves the entry partly filled;
    // the list discards such an entry.
    if (!ReadString(kStream, m_kName) || !ReadString(kStream, m_kDescription) || !ReadU32(kStream, m_uiFlags) ||
        !ReadU32(kStream, uiType))
        return false;
    // Going through SetType drops text and arrays of a former type when an entry is reused. The
    // type code is not checked here; an unknown one fails in the default case below.
    SetType(uiType);
    const bool bRanged = IsRanged();
    switch (m_uiType)
    {
    case ATTRIB_UNDEFINED:
    case ATTRIB_UNUSED1:
    case ATTRIB_UNUSED2:
        return true;
    case ATTRIB_BOOL:
    {
        bool bValue = false;
        if (!ReadBool(kStream, bValue))
            return false;
        m_uiValue = bValue ? 1 : 0;
        return true;
    }
    case ATTRIB_STRING:
        return ReadString(kStream, m_kText) && (!bRanged || ReadU32(kStream, m_uiRangeWord));
    case ATTRIB_UNSIGNEDINT:
        return ReadU32(kStream, m_uiValue) && (!bRanged || (ReadU32(kStream, m_uiLow) && ReadU32(kStream, m_uiHigh)));
    case ATTRIB_MATRIX3:
        for (uint32_t uiRow = 0; uiRow < 3; ++uiRow)
            if (!ReadFloats(kStream, &m_afValue[uiRow * 4], 3))
                return false;
        return true;
    case ATTRIB_MATRIX4:
        return ReadFloats(kStream, m_afValue, 16);
    case ATTRIB_TEXTURE:
        return ReadU32(kStream, m_uiValue) && ReadString(kStream, m_kText);
    case ATTRIB_ARRAY:
    {
        uint32_t uiCount = 0, uiElementType = 0, uiElementSize = 0;
        if (!ReadU32(kStream, uiCount) || !ReadU32(kStream, uiElementType) || !ReadU32(kStream, uiElementSize) ||
            !ValidArrayShape(uiElementType, uiElementSize))
            return false;
        // The product is 64-bit so that a huge count cannot wrap round to a small one. A count of
        // 10 with 12-byte elements gives 30 floats.
        const uint64_t uiFloats = uint64_t(uiCount) * (uiElementSize / 4);
        const uint64_t uiLeft = kStream.GetBytesLeft();
        // Tested before allocating, so a damaged count is refused instead of requesting memory for
        // it. The first limit keeps the byte size within 32 bits; the second compares it with what
        // the stream has left, when that is known. The 30 floats above need 120 bytes, or 360 with
        // both bounds.
        if (uiFloats > UINT32_MAX / 4 ||
            (uiLeft != EngineStreamBase::kUnknownBytesLeft && uiFloats * 4 * (bRanged ? 3 : 1) > uiLeft))
            return false;
        // Read into local vectors, so the entry's own array is replaced only once all the data has
        // arrived. Without a range the bound vectors stay empty.
        std::vector<float> kValues(uiFloats), kHigh(bRanged ? uiFloats : 0), kLow(bRanged ? uiFloats : 0);
        if (!ReadFloats(kStream, kValues.data(), static_cast<uint32_t>(uiFloats)))
            return false;
        if (bRanged && (!ReadFloats(kStream, kHigh.data(), static_cast<uint32_t>(uiFloats)) ||
                        !ReadFloats(kStream, kLow.data(), static_cast<uint32_t>(uiFloats))))
            return false;
        // The values go in before the range because SetValue_Array zeroes the bounds. The shape
        // was validated above, so its result needs no check.
        SetValue_Array(kValues.data(), uiElementType, uiElementSize, uiCount);
        if (bRanged)
            SetArrayRange(kLow.data(), kHigh.data());
        return true;
    }
    default:
    {
        const uint32_t uiFloats = FloatCount(m_uiType);
        if (uiFloats == 0)
            return false; // an unknown type code
        // Low comes before high here, matching the default case of SaveBinary and unlike the
        // arrays.
        return ReadFloats(kStream, m_afValue, uiFloats) &&
               (!bRanged || (ReadFloats(kStream, m_afLow, uiFloats) && ReadFloats(kStream, m_afHigh, uiFloats)));
    }
    }
}

// A linear search that returns the first match. The list keeps ownership, and the entry is
// writable through the pointer although the method is const.
NSBAttributeEntry* NSBAttributeList::Find(const char* pcName) const
{
    for (const auto& pkEntry : m_kEntries)
        if (SameName(pkEntry->m_kName, pcName))
            return pkEntry.get();
    return nullptr;
}

bool NSBAttributeList::Add(std::unique_ptr<NSBAttributeEntry> pkEntry)
{
    // Takes ownership and refuses only null. The name is not compared with those present, so when
    // a name occurs twice Find returns the earlier entry.
    if (!pkEntry)
        return false;
    m_kEntries.push_back(std::move(pkEntry));
    return true;
}

NSBAttributeEntry* NSBAttributeList::Make(const char* pcName, uint32_t uiType, bool bHidden)
{
    // This is where the AddAttribDesc methods get their uniqueness: a null name or one already
    // present, in any case, yields null, and they return false without touching the existing
    // entry.
    if (pcName == nullptr || Find(pcName))
        return nullptr;
    auto pkEntry = std::make_unique<NSBAttributeEntry>();
    pkEntry->SetName(pcName);
    pkEntry->SetType(uiType);
    pkEntry->SetHidden(bHidden);
    m_kEntries.push_back(std::move(pkEntry));
    // The raw pointer stays valid while the list grows, because the vector moves the owning
    // pointers and not the entries themselves.
    return m_kEntries.back().get();
}

bool NSBAttributeList::AddAttribDesc_Bool(const char* pcName, const char*, bool bHidden, bool bValue)
{
    NSBAttributeEntry* pkEntry = Make(pcName, NSBAttributeEntry::ATTRIB_BOOL, bHidden);
    if (pkEntry)
        pkEntry->SetValue_Bool(bValue);
    return pkEntry != nullptr;
}

bool NSBAttributeList::AddAttribDesc_UnsignedInt(const char* pcName, const char*, bool bHidden, uint32_t uiValue,
                                                 uint32_t uiLow, uint32_t uiHigh)
{
    NSBAttributeEntry* pkEntry = Make(pcName, NSBAttributeEntry::ATTRIB_UNSIGNEDINT, bHidden);
    if (!pkEntry)
        return false;
    pkEntry->SetValue_UnsignedInt(uiValue);
    pkEntry->SetRange_UnsignedInt(uiLow, uiHigh);
    // An upper bound of 0 means no range: the bounds are still stored, but the flag stays off and
    // they are not saved. With 0 and 8 the entry is ranged.
    pkEntry->SetRanged(uiHigh != 0);
    return true;
}

bool NSBAttributeList::AddAttribDesc_Float(const char* pcName, const char*, bool bHidden, float fValue, float fLow,
                                           float fHigh)
{
    NSBAttributeEntry* pkEntry = Make(pcName, NSBAttributeEntry::ATTRIB_FLOAT, bHidden);
    if (!pkEntry)
        return false;
    pkEntry->SetValue_Float(fValue);
    pkEntry->SetRange_Float(fLow, fHigh);
    // Same rule as for unsigned values: the high bound alone decides, so bounds of -1 and 0 leave
    // the entry unranged.
    pkEntry->SetRanged(fHigh != 0.0f);
    return true;
}

// Generates the point adders. The value pointer must be valid, while either bound may be null. The
// entry becomes ranged when at least one component of the high bound is nonzero: (0, 0, 1) is
// enough, (0, 0, 0) is not.
#define NSB_POINT_ADDER(NAME, TYPE, SETTER, RANGE, COUNT)                                                              \
    bool NSBAttributeList::NAME(const char* pcName, const char*, bool bHidden, const float* pfValue,                   \
                                const float* pfLow, const float* pfHigh)                                               \
    {                                                                                                                  \
        NSBAttributeEntry* pkEntry = Make(pcName, NSBAttributeEntry::TYPE, bHidden);                                  \
        if (!pkEntry)                                                                                                  \
            return false;                                                                                              \
        pkEntry->SETTER(pfValue);                                                                                      \
        pkEntry->RANGE(pfLow, pfHigh);                                                                                 \
        pkEntry->SetRanged(AnyNonZero(pfHigh, COUNT));                                                                 \
        return true;                                                                                                   \
    }
NSB_POINT_ADDER(AddAttribDesc_Point2, ATTRIB_POINT2, SetValue_Point2, SetRange_Point2, 2)
NSB_POINT_ADDER(AddAttribDesc_Point3, ATTRIB_POINT3, SetValue_Point3, SetRange_Point3, 3)
NSB_POINT_ADDER(AddAttribDesc_Point4, ATTRIB_POINT4, SetValue_Point4, SetRange_Point4, 4)
#undef NSB_POINT_ADDER

bool NSBAttributeList::AddAttribDesc_Matrix3(const char* pcName, const char*, bool bHidden, const float* pfValue)
{
    NSBAttributeEntry* pkEntry = Make(pcName, NSBAttributeEntry::ATTRIB_MATRIX3, bHidden);
    // The entry is already in the list with its type when the value is filled in, so pfValue must
    // point to nine floats whenever the name is new.
    if (pkEntry)
        pkEntry->SetValue_Matrix3(pfValue);
    return pkEntry != nullptr;
}

bool NSBAttributeList::AddAttribDesc_Matrix4(const char* pcName, const char*, bool bHidden, const float* pfValue)
{
    NSBAttributeEntry* pkEntry = Make(pcName, NSBAttributeEntry::ATTRIB_MATRIX4, bHidden);
    if (pkEntry)
        pkEntry->SetValue_Matrix4(pfValue);
    return pkEntry != nullptr;
}

bool NSBAttributeList::AddAttribDesc_Color(const char* pcName, const char*, bool bHidden, const float* pfValue,
                                           const float* pfLow, const float* pfHigh)
{
    NSBAttributeEntry* pkEntry = Make(pcName, NSBAttributeEntry::ATTRIB_COLOR, bHidden);
    if (!pkEntry)
        return false;
    // Takes three components and fixes alpha at 1: (0.2, 0.4, 0.6) is stored as (0.2, 0.4, 0.6,
    // 1). Bounds are widened the same way, so callers never supply a fourth float.
    const float afValue[4] = {pfValue[0], pfValue[1], pfValue[2], 1.0f};
    pkEntry->SetValue_Color(afValue);
    if (pfLow && pfHigh)
    {
        const float afLow[4] = {pfLow[0], pfLow[1], pfLow[2], 1.0f};
        const float afHigh[4] = {pfHigh[0], pfHigh[1], pfHigh[2], 1.0f};
        pkEntry->SetRange_Color(afLow, afHigh);
    }
    pkEntry->SetRanged(pfHigh != nullptr);
    return true;
}

bool NSBAttributeList::AddAttribDesc_ColorA(const char* pcName, const char*, bool bHidden, const float* pfValue,
                                            const float* pfLow, const float* pfHigh)
{
    NSBAttributeEntry* pkEntry = Make(pcName, NSBAttributeEntry::ATTRIB_COLOR, bHidden);
    if (!pkEntry)
        return false;
    // Unlike the three-component version, this one reads four floats from the value and from each
    // bound that is given, alpha included.
    pkEntry->SetValue_Color(pfValue);
    pkEntry->SetRange_Color(pfLow, pfHigh);
    // For colors the presence of a high bound makes the entry ranged, even when its components are
    // all zero; the point adders look at the numbers instead.
    pkEntry->SetRanged(pfHigh != nullptr);
    return true;
}

bool NSBAttributeList::AddAttribDesc_Texture(const char* pcName, const char*, bool bHidden, uint32_t uiSlot,
                                             const char* pcTextureName)
{
    NSBAttributeEntry* pkEntry = Make(pcName, NSBAttributeEntry::ATTRIB_TEXTURE, bHidden);
    if (pkEntry)
        pkEntry->SetValue_Texture(uiSlot, pcTextureName);
    return pkEntry != nullptr;
}

bool NSBAttributeList::SaveBinary(EngineStreamBase& kStream) const
{
    // The count goes first because LoadBinary uses it to know how many records follow. If an entry
    // fails, the count and the earlier entries are already in the stream, so the output as a whole
    // has to be given up.
    if (!NSBBinaryIO::WriteU32(kStream, GetCount()))
        return false;
    for (const auto& pkEntry : m_kEntries)
        if (!pkEntry->SaveBinary(kStream))
            return false;
    return true;
}

bool NSBAttributeList::LoadBinary(EngineStreamBase& kStream)
{
    uint32_t uiCount = 0;
    // Name, description, flags and type: at least 16 bytes an entry.
    if (!NSBBinaryIO::ReadCount(kStream, uiCount, 16))
        return false;
    // Entries are appended to those already in the list, without a check for equal names. When a
    // record fails it is dropped, the ones before it stay, and the result is false; a count of 0
    // succeeds.
    uint32_t uiRead = 0;
    for (; uiRead < uiCount; ++uiRead)
    {
        auto pkEntry = std::make_unique<NSBAttributeEntry>();
        if (!pkEntry->LoadBinary(kStream))
            break;
        m_kEntries.push_back(std::move(pkEntry));
    }
    return uiRead == uiCount;
}

const NSBObjectList::Object* NSBObjectList::Find(const char* pcName) const
{
    for (const Object& kObject : m_kObjects)
        if (SameName(kObject.kName, pcName))
            return &kObject;
    return nullptr;
}

bool NSBObjectList::Add(const char* pcName, uint32_t uiType, uint32_t uiIndex)
{
    // Object names are unique regardless of case; a null or repeated name is refused and the
    // stored type and index stay as they were.
    if (pcName == nullptr || Find(pcName))
        return false;
    m_kObjects.push_back({pcName, uiType, uiIndex});
    return true;
}

bool NSBUserDefinedDataBlock::AddEntry(const char* pcName, uint32_t uiFlags, uint32_t uiSize, uint32_t uiStride,
                                       const void* pvData, bool bCopy)
{
    // Duplicates are reported and refused here, before the base class sees the entry, so an
    // existing entry's data is never replaced by this call.
    if (FindEntry(pcName))
    {
        ShaderFactory::ReportError(1, true,
                                   "* ERROR: NSBUserDefinedDataBlock::AddEntry\n    Failed to add entry %s\n"
                                   "    It already exists!\n",
                                   pcName ? pcName : "");
        return false;
    }
    return NSBConstantMap::AddEntry(pcName, uiFlags, 0, 0xFFFFFFFF, 1, nullptr, uiSize, uiStride, pvData, bCopy);
}

NSBUserDefinedDataBlock* NSBUserDefinedDataSet::GetBlock(const char* pcName, bool bCreate)
{
    for (const auto& spBlock : m_kBlocks)
    {
        // A null name matches no block, so with bCreate set each such call adds another block.
        if (pcName && strcasecmp(spBlock->GetName(), pcName) == 0)
        {
            // Asking to create a block that exists only produces the warning: the caller still
            // gets the existing block with its present contents, not an empty one.
            if (bCreate)
                ShaderFactory::ReportError(1, true,
                                           "* WARNING: NSBUserDefinedDataSet::GetBlock\n    Block %s already in set\n"
                                           "    Create was true - POTENTIAL OVERWRITE ISSUE!\n",
                                           pcName);
            return spBlock.get();
        }
    }
    if (!bCreate)
        return nullptr;
    m_kBlocks.push_back(NiRefPtr<NSBUserDefinedDataBlock>(new NSBUserDefinedDataBlock(pcName)));
    // The set holds the reference; a caller that needs the block for longer than the set keeps it
    // must take its own.
    return m_kBlocks.back().get();
}

bool NSBUserDefinedDataSet::SaveBinary(EngineStreamBase& kStream) const
{
    if (!NSBBinaryIO::WriteU32(kStream, GetBlockCount()))
        return false;
    for (const auto& spBlock : m_kBlocks)
    {
        // The name is written by the set ahead of the block's own data, and LoadBinary takes it
        // off in the same order.
        if (!NSBBinaryIO::WriteString(kStream, spBlock->GetName()) || !spBlock->SaveBinary(kStream))
        {
            ShaderFactory::ReportError(1, true,
                                       "* ERROR: NSBUserDefinedDataSet::SaveBinary\n    Failed to write block %s!\n",
                                       spBlock->GetName());
            return false;
        }
    }
    return true;
}

bool NSBUserDefinedDataSet::LoadBinary(EngineStreamBase& kStream)
{
    uint32_t uiCount = 0;
    if (!NSBBinaryIO::ReadCount(kStream, uiCount, 12))
        return false;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        std::string kName;
        // The block starts without a name and gets it once its data has been read. It joins the
        // set only after that, so a failed block is released here while the blocks loaded before
        // it remain.
        NiRefPtr<NSBUserDefinedDataBlock> spBlock(new NSBUserDefinedDataBlock(nullptr));
        if (!NSBBinaryIO::ReadString(kStream, kName) || !spBlock->LoadBinary(kStream))
        {
            ShaderFactory::ReportError(1, false,
                                       "* ERROR: NSBUserDefinedDataSet::LoadBinary\n    Failed to read block %2d of "
                                       "%2d\n",
                                       static_cast<int>(i), static_cast<int>(uiCount));
            return false;
        }
        spBlock->SetName(kName.c_str());
        m_kBlocks.push_back(std::move(spBlock));
    }
    return true;
}
