/*
 * Carries one block of raw bytes through cloning, streaming and comparison. The block and its size
 * change together in SetValue, which the second constructor, CopyInto and LoadBinary all use, so
 * the other methods can read the block whenever the size is above 0. A clone is made by NewCopy
 * and filled by CopyInto, the base part first.
 */
#include "engine/core/extradata/NiBinaryExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cstring>

NiBinaryExtraData::NiBinaryExtraData() = default;

NiBinaryExtraData::NiBinaryExtraData(uint32_t uiSize, std::unique_ptr<unsigned char[]> spData)
{
    SetValue(uiSize, std::move(spData));
}

NiBinaryExtraData::~NiBinaryExtraData() = default;

NiObject* NiBinaryExtraData::CreateObject()
{
    return new NiBinaryExtraData;
}

void NiBinaryExtraData::SetValue(uint32_t uiSize, std::unique_ptr<unsigned char[]> spData)
{
    m_spData = std::move(spData);
    // A size without a block would be read by comparisons and saves.
    m_uiSize = m_spData ? uiSize : 0;
}

NiObject* NiBinaryExtraData::NewCopy(NiCloningContext& kContext)
{
    NiBinaryExtraData* pkCopy = new NiBinaryExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiBinaryExtraData::CopyInto(NiBinaryExtraData* pkCopy, NiCloningContext& kContext)
{
    NiExtraData::CopyInto(pkCopy, kContext);
    if (m_uiSize == 0)
    {
        pkCopy->SetValue(0, nullptr);
        return;
    }
    // The copy needs a block of its own because each object frees its bytes; a shared pointer
    // would be freed twice.
    std::unique_ptr<unsigned char[]> spBytes(new unsigned char[m_uiSize]);
    std::memcpy(spBytes.get(), m_spData.get(), m_uiSize);
    pkCopy->SetValue(m_uiSize, std::move(spBytes));
}

void NiBinaryExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    // Earlier bytes are dropped first, so each early return below leaves an empty object instead
    // of old data.
    SetValue(0, nullptr);
    uint32_t uiSize = 0;
    // The count comes from the file, so the stream must accept it before that much memory is
    // allocated.
    if (!kStream.ReadUInt32(uiSize) || uiSize == 0 || !kStream.CheckReadCount(uiSize, 1))
        return;
    std::unique_ptr<unsigned char[]> spBytes(new unsigned char[uiSize]);
    if (!kStream.ReadArray(spBytes.get(), uiSize))
        return;
    SetValue(uiSize, std::move(spBytes));
}

void NiBinaryExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    // A size of 0 is written too, since LoadBinary reads the size first and then expects no bytes.
    kStream.WriteUInt32(m_uiSize);
    if (m_uiSize > 0)
        kStream.WriteArray(m_spData.get(), m_uiSize);
}

bool NiBinaryExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiBinaryExtraData* pkData = static_cast<const NiBinaryExtraData*>(pkOther);
    if (m_uiSize != pkData->m_uiSize)
        return false;
    // Size 0 answers true before memcmp, which must not be given the null blocks of empty objects.
    return m_uiSize == 0 || std::memcmp(m_spData.get(), pkData->m_spData.get(), m_uiSize) == 0;
}

void NiBinaryExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBinaryExtraData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUInt("m_uiSize", m_uiSize));
}
