/*
 * Stores four floats in a fixed array inside the object, so there is no buffer to manage and
 * cloning is a plain memory copy after the base step. The stream form depends on the file version
 * when loading, but saving writes all four components. The debug listing puts the whole vector on
 * one line, built in a buffer of limited size.
 */
#include "engine/core/extradata/NiVectorExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cstring>

NiVectorExtraData::NiVectorExtraData() = default;

NiVectorExtraData::~NiVectorExtraData() = default;

NiObject* NiVectorExtraData::CreateObject()
{
    return new NiVectorExtraData;
}

void NiVectorExtraData::SetValue(float fX, float fY, float fZ, float fW)
{
    m_afVector[0] = fX;
    m_afVector[1] = fY;
    m_afVector[2] = fZ;
    m_afVector[3] = fW;
}

NiObject* NiVectorExtraData::NewCopy(NiCloningContext& kContext)
{
    NiVectorExtraData* pkCopy = new NiVectorExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiVectorExtraData::CopyInto(NiVectorExtraData* pkCopy, NiCloningContext& kContext)
{
    NiExtraData::CopyInto(pkCopy, kContext);
    // m_afVector is a true array member, so sizeof gives all 16 bytes; with a pointer member it
    // would give only the pointer's size.
    std::memcpy(pkCopy->m_afVector, m_afVector, sizeof(m_afVector));
}

void NiVectorExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    const uint32_t uiCount = kStream.GetFileVersion() >= NiObjectStream::PackVersion(5, 0, 0, 14) ? 4 : 3;
    // Set before the read: a three-float read does not touch w, and a four-float read overwrites
    // this zero.
    m_afVector[3] = 0.0f;
    kStream.ReadArray(m_afVector, uiCount);
}

void NiVectorExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    kStream.WriteArray(m_afVector, 4);
}

bool NiVectorExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    return !Float4Differs(m_afVector, static_cast<const NiVectorExtraData*>(pkOther)->m_afVector);
}

void NiVectorExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiVectorExtraData::ms_kTypeRecord.GetName()));
    // Room for four values of up to seven characters; larger values are cut.
    static const char acLabel[] = "Vector";
    // The label counts 6 characters without its terminator, so the buffer has 42 bytes. A zero
    // vector prints as 34 characters.
    const size_t uiSize = sizeof(acLabel) - 1 + 36;
    std::unique_ptr<char[]> spLine(new char[uiSize]);
    FormatBounded(spLine.get(), uiSize, "%s = (%5.3f,%5.3f,%5.3f,%5.3f)", acLabel, m_afVector[0], m_afVector[1],
                  m_afVector[2], m_afVector[3]);
    // Ownership of the line moves to kLines, so spLine is null from here on.
    kLines.Add(std::move(spLine));
}
