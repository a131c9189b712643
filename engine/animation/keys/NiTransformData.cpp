/*
 * Manages three key channels and passes most operations on to KeyChannel with the content constant
 * that belongs to each. Loading and saving go through the channels in the same fixed order,
 * because nothing here writes a tag that would tell one block from another. CopyForRange does
 * more: it duplicates the whole object through a stream, then swaps each filled channel of the
 * copy for the keys in the range.
 */
#include "engine/animation/keys/NiTransformData.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiTransformData::NiTransformData() = default;

NiTransformData::~NiTransformData()
{
    // Replacing with a null array is how a channel frees the keys it owns. The content constant
    // has to be the one the channel was filled with.
    m_kRot.Replace(KEYCONTENT_ROT, nullptr, 0, 0);
    m_kPos.Replace(KEYCONTENT_POS, nullptr, 0, 0);
    m_kScale.Replace(KEYCONTENT_FLOAT, nullptr, 0, 0);
}

NiObject* NiTransformData::CreateObject()
{
    return new NiTransformData;
}

void NiTransformData::ReplaceRotationKeys(void* pvKeys, uint32_t uiCount, uint32_t eType)
{
    m_kRot.Replace(KEYCONTENT_ROT, pvKeys, uiCount, eType);
}

void NiTransformData::ReplacePositionKeys(void* pvKeys, uint32_t uiCount, uint32_t eType)
{
    m_kPos.Replace(KEYCONTENT_POS, pvKeys, uiCount, eType);
}

void NiTransformData::ReplaceScaleKeys(void* pvKeys, uint32_t uiCount, uint32_t eType)
{
    m_kScale.Replace(KEYCONTENT_FLOAT, pvKeys, uiCount, eType);
}

void NiTransformData::EnsureKeysAt(float fStart, float fEnd)
{
    m_kRot.EnsureKeysAt(KEYCONTENT_ROT, fStart, fEnd);
    m_kPos.EnsureKeysAt(KEYCONTENT_POS, fStart, fEnd);
    m_kScale.EnsureKeysAt(KEYCONTENT_FLOAT, fStart, fEnd);
}

NiRefPtr<NiTransformData> NiTransformData::CopyForRange(float fStart, float fEnd)
{
    NiRefPtr<NiObject> spObject;
    CopyThroughStream(spObject);
    // A failed copy ends here with null. The exact class is required because the static_cast below
    // relies on it.
    if (!IsExactKindOf(&NiTransformData::ms_kTypeRecord, spObject.get()))
        return nullptr;
    NiTransformData* pkCopy = static_cast<NiTransformData*>(spObject.get());
    const struct
    {
        const KeyChannel* pkSource;
        KeyChannel* pkDest;
        uint32_t eContent;
    } akChannels[] = {{&m_kRot, &pkCopy->m_kRot, KEYCONTENT_ROT},
                      {&m_kPos, &pkCopy->m_kPos, KEYCONTENT_POS},
                      {&m_kScale, &pkCopy->m_kScale, KEYCONTENT_FLOAT}};
    for (const auto& kChannel : akChannels)
    {
        if (!kChannel.pkSource->HasKeys())
            continue;
        void* pvNew = nullptr;
        uint32_t uiNew = 0;
        CopyKeysInRange(kChannel.eContent, kChannel.pkSource->eType, kChannel.pkSource->pvKeys,
                        kChannel.pkSource->uiNumKeys, fStart, fEnd, pvNew, uiNew);
        // Frees the full set of keys that came through the stream and installs the cut one, with
        // the source's kind. For a range of 2 to 5, a key at time 3 ends up at time 1; when no
        // keys come back, the channel is left empty.
        kChannel.pkDest->Replace(kChannel.eContent, pvNew, uiNew, kChannel.pkSource->eType);
    }
    // The returned reference is made before spObject is released, so the copy stays alive.
    return pkCopy;
}

void NiTransformData::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    m_kRot.Load(kStream, KEYCONTENT_ROT);
    m_kPos.Load(kStream, KEYCONTENT_POS);
    m_kScale.Load(kStream, KEYCONTENT_FLOAT);
}

void NiTransformData::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    m_kRot.Save(kStream, KEYCONTENT_ROT);
    m_kPos.Save(kStream, KEYCONTENT_POS);
    m_kScale.Save(kStream, KEYCONTENT_FLOAT);
}

bool NiTransformData::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiTransformData* pkData = static_cast<const NiTransformData*>(pkOther);
    return m_kRot.Equals(pkData->m_kRot, KEYCONTENT_ROT) && m_kPos.Equals(pkData->m_kPos, KEYCONTENT_POS) &&
           m_kScale.Equals(pkData->m_kScale, KEYCONTENT_FLOAT);
}

void NiTransformData::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTransformData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUInt("m_uiNumRotKeys", m_kRot.uiNumKeys));
    kLines.Add(ViewerStringUInt("m_uiNumPosKeys", m_kPos.uiNumKeys));
    kLines.Add(ViewerStringUInt("m_uiNumScaleKeys", m_kScale.uiNumKeys));
}
