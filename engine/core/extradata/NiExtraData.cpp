/*
 * Provides the name and the shared load, save, clone and compare steps that the value-holding
 * subclasses build on. Newer files store just the name; older ones store a link to the next extra
 * data and a byte count. For those, LoadBinary reads the link id and ResolveLinks later turns it
 * into a pointer, so the two must run in that order. An old plain object with bytes is swapped for
 * an NiBinaryExtraData while loading.
 */
#include "engine/core/extradata/NiExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/extradata/NiBinaryExtraData.h"
#include "engine/core/containers/NiHeapText.h"
#include "engine/core/stream/NiObjectStream.h"

namespace
{
// LoadBinary and ResolveLinks both test this version and must agree, or link ids would be read
// without being resolved, or the reverse.
constexpr uint32_t kExtraDataNamedVersion = NiObjectStream::PackVersion(5, 0, 0, 11);
} // namespace

NiExtraData::NiExtraData() = default;

NiExtraData::~NiExtraData() = default;

NiObject* NiExtraData::CreateObject()
{
    return new NiExtraData;
}

void NiExtraData::SetName(const char* pcName)
{
    m_spName = NiHeapTextCopyNonEmpty(pcName);
}

bool NiExtraData::IsStreamable() const
{
    return true;
}

bool NiExtraData::IsCloneable() const
{
    return true;
}

void NiExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);

    if (kStream.GetFileVersion() >= kExtraDataNamedVersion)
    {
        kStream.LoadCString(m_spName);
        return;
    }

    kStream.ReadLinkId();
    uint32_t uiByteCount = 0;
    kStream.ReadUInt32(uiByteCount);
    // The exact class test lets subclasses through to read their own values after this call;
    // replacing one here would put the wrong object in the table.
    if (!IsExactKindOf(&NiExtraData::ms_kTypeRecord, this) || uiByteCount == 0)
        return;

    // An old plain extra data with a payload stands in an NiBinaryExtraData for itself.
    if (!kStream.CheckReadCount(uiByteCount, 1))
        return;
    std::unique_ptr<unsigned char[]> spBytes(new unsigned char[uiByteCount]);
    if (!kStream.ReadArray(spBytes.get(), uiByteCount))
        return;
    // The replacement releases the table's reference on this object; keep it alive until the
    // end of this call.
    NiRefPtr<NiExtraData> spSelf(this);
    kStream.ReplaceCurrentObject(new NiBinaryExtraData(uiByteCount, std::move(spBytes)));
}

void NiExtraData::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
    if (kStream.GetFileVersion() >= kExtraDataNamedVersion)
        return;

    NiObject* pkNext = kStream.GetObjectFromLinkId();
    // The cast below is valid only for NiExtraData and its subclasses, so another class marks the
    // stream malformed and ends the chain with null.
    if (pkNext != nullptr && !IsKindOf(&NiExtraData::ms_kTypeRecord, pkNext))
    {
        kStream.SetMalformed("extra-data chain links an object of another class");
        pkNext = nullptr;
    }
    m_pkOldChainNext = static_cast<NiExtraData*>(pkNext);
}

bool NiExtraData::RegisterForSave(NiObjectStream& kStream)
{
    return NiObject::RegisterForSave(kStream);
}

void NiExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.SaveCString(m_spName.get());
}

bool NiExtraData::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    return NiHeapTextEqual(m_spName.get(), static_cast<const NiExtraData*>(pkOther)->m_spName.get());
}

void NiExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiExtraData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringText("m_pcName", m_spName.get()));
}

void NiExtraData::CopyInto(NiExtraData* pkCopy, NiCloningContext& kContext)
{
    RecordClone(pkCopy, kContext);
    // SetName makes a separate heap copy, so original and clone each free their own text.
    pkCopy->SetName(m_spName.get());
}
