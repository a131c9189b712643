/*
 * Adds one colour to the named extra data and carries it through cloning, streaming, comparison
 * and debug output. The NiExtraData part comes first in the stream, followed by the components in
 * the order r, g, b, a. Loading depends on the file version, while saving has a single layout.
 */
#include "engine/core/extradata/NiColorExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiColorExtraData::NiColorExtraData() = default;

NiColorExtraData::~NiColorExtraData() = default;

NiObject* NiColorExtraData::CreateObject()
{
    return new NiColorExtraData;
}

NiObject* NiColorExtraData::NewCopy(NiCloningContext& kContext)
{
    NiColorExtraData* pkCopy = new NiColorExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiColorExtraData::CopyInto(NiColorExtraData* pkCopy, NiCloningContext& kContext)
{
    NiExtraData::CopyInto(pkCopy, kContext);
    pkCopy->m_kColor = m_kColor;
}

void NiColorExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    kStream.ReadFloat(m_kColor.r);
    kStream.ReadFloat(m_kColor.g);
    kStream.ReadFloat(m_kColor.b);
    if (kStream.GetFileVersion() >= NiObjectStream::PackVersion(5, 0, 0, 14))
        kStream.ReadFloat(m_kColor.a);
    else
        m_kColor.a = 1.0f;
}

void NiColorExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    kStream.WriteFloat(m_kColor.r);
    kStream.WriteFloat(m_kColor.g);
    kStream.WriteFloat(m_kColor.b);
    kStream.WriteFloat(m_kColor.a);
}

bool NiColorExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    return !Float4Differs(m_kColor, static_cast<const NiColorExtraData*>(pkOther)->m_kColor);
}

void NiColorExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiColorExtraData::ms_kTypeRecord.GetName()));
    kLines.Add(m_kColor.GetViewerString("Color"));
}
