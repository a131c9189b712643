/*
 * Holds four float-key channels in one array indexed by Channel, so loading, saving, comparing and
 * freeing are loops over it, and the array order is the record order. The last applied values are
 * run-time state: they are neither streamed nor compared, and loading leaves them as they were.
 */
#include "engine/animation/keys/NiUVData.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiUVData::NiUVData() = default;

NiUVData::~NiUVData()
{
    for (KeyChannel& kChannel : m_akChannels)
        kChannel.Replace(KEYCONTENT_FLOAT, nullptr, 0, 0);
}

NiObject* NiUVData::CreateObject()
{
    return new NiUVData;
}

void NiUVData::ReplaceKeys(Channel eChannel, void* pvKeys, uint32_t uiCount, uint32_t eType)
{
    // An index outside the four channels is ignored, and the array then stays with the caller. The
    // enum is unsigned, so this one test also rejects a negative number cast to it.
    if (eChannel < CHANNEL_COUNT)
        m_akChannels[eChannel].Replace(KEYCONTENT_FLOAT, pvKeys, uiCount, eType);
}

void NiUVData::ResetApplied()
{
    m_afApplied[U_OFFSET] = 0.0f;
    m_afApplied[V_OFFSET] = 0.0f;
    m_afApplied[U_TILING] = 1.0f;
    m_afApplied[V_TILING] = 1.0f;
}

void NiUVData::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    for (KeyChannel& kChannel : m_akChannels)
    {
        // Freed first, so that loading into an object that already has keys does not lose track of
        // them.
        kChannel.Replace(KEYCONTENT_FLOAT, nullptr, 0, 0);
        kChannel.Load(kStream, KEYCONTENT_FLOAT);
    }
}

void NiUVData::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    for (const KeyChannel& kChannel : m_akChannels)
        kChannel.Save(kStream, KEYCONTENT_FLOAT);
}

bool NiUVData::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiUVData* pkData = static_cast<const NiUVData*>(pkOther);
    for (uint32_t i = 0; i < CHANNEL_COUNT; ++i)
    {
        if (!m_akChannels[i].Equals(pkData->m_akChannels[i], KEYCONTENT_FLOAT))
            return false;
    }
    return true;
}

void NiUVData::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiUVData::ms_kTypeRecord.GetName()));
    // Listed as U then V, unlike the storage order: the indices run 0, 2, 1, 3.
    kLines.Add(ViewerStringUInt("m_uiNumUOffsetKeys", m_akChannels[U_OFFSET].uiNumKeys));
    kLines.Add(ViewerStringUInt("m_uiNumUTilingKeys", m_akChannels[U_TILING].uiNumKeys));
    kLines.Add(ViewerStringUInt("m_uiNumVOffsetKeys", m_akChannels[V_OFFSET].uiNumKeys));
    kLines.Add(ViewerStringUInt("m_uiNumVTilingKeys", m_akChannels[V_TILING].uiNumKeys));
}
