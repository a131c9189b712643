/*
 * Keeps an owned array of timed texts, searches it in order, and copies, streams and compares it
 * as part of an extra-data object. SetKeys and LoadBinary are the places that install an array,
 * and both set the count only once the array is filled, so the count never exceeds the keys held.
 * NewCopy goes through SetKeys, which gives the clone texts of its own.
 */
#include "engine/animation/keys/NiTextKeyExtraData.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cstdio>
#include <cstring>

NiTextKeyExtraData::NiTextKeyExtraData() = default;
NiTextKeyExtraData::~NiTextKeyExtraData() = default;

NiObject* NiTextKeyExtraData::CreateObject()
{
    return new NiTextKeyExtraData;
}

void NiTextKeyExtraData::SetKeys(const TextKey* pkKeys, uint32_t uiCount)
{
    // The current keys are freed before the copying starts, so pkKeys must not be this object's
    // own array.
    m_spKeys.reset();
    m_uiNumKeys = 0;
    if (pkKeys == nullptr || uiCount == 0)
        return;
    m_spKeys = std::make_unique<TextKey[]>(uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
        m_spKeys[i] = pkKeys[i];
    m_uiNumKeys = uiCount;
}

// rfTime is written only on a match. A key with a null text is passed over, even when the search
// text is empty.
bool NiTextKeyExtraData::FindKeyTime(const char* pcText, float& rfTime) const
{
    if (pcText == nullptr)
        return false;
    for (uint32_t i = 0; i < m_uiNumKeys; ++i)
    {
        const char* pcKey = m_spKeys[i].GetText();
        if (pcKey != nullptr && std::strcmp(pcKey, pcText) == 0)
        {
            rfTime = m_spKeys[i].GetTime();
            return true;
        }
    }
    return false;
}

NiObject* NiTextKeyExtraData::NewCopy(NiCloningContext& kContext)
{
    NiTextKeyExtraData* pkCopy = new NiTextKeyExtraData;
    CopyInto(pkCopy, kContext);
    pkCopy->SetKeys(m_spKeys.get(), m_uiNumKeys);
    return pkCopy;
}

void NiTextKeyExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    m_spKeys.reset();
    m_uiNumKeys = 0;
    uint32_t uiCount = 0;
    // Each key takes at least its time and its text length.
    if (!kStream.ReadUInt32(uiCount) || uiCount == 0 || !kStream.CheckReadCount(uiCount, 8))
        return;
    // The array stays local until the last key has been read, so a key that fails leaves the
    // object with no keys. Three keys need at least 24 bytes (3 * 8) left in the file to get this
    // far.
    std::unique_ptr<TextKey[]> spKeys = std::make_unique<TextKey[]>(uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        if (!spKeys[i].LoadBinary(kStream))
            return;
    }
    m_spKeys = std::move(spKeys);
    m_uiNumKeys = uiCount;
}

void NiTextKeyExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    kStream.WriteUInt32(m_uiNumKeys);
    for (uint32_t i = 0; i < m_uiNumKeys; ++i)
        m_spKeys[i].SaveBinary(kStream);
}

bool NiTextKeyExtraData::IsEqual(const NiObject* pkOther) const
{
    if (pkOther == nullptr || !NiExtraData::IsEqual(pkOther))
        return false;
    const NiTextKeyExtraData* pkData = static_cast<const NiTextKeyExtraData*>(pkOther);
    if (pkData->m_uiNumKeys != m_uiNumKeys)
        return false;
    for (uint32_t i = 0; i < m_uiNumKeys; ++i)
    {
        if (TextKeysDiffer(m_spKeys[i], pkData->m_spKeys[i]))
            return false;
    }
    return true;
}

void NiTextKeyExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTextKeyExtraData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUInt("m_uiNumKeys", m_uiNumKeys));
    for (uint32_t i = 0; i < m_uiNumKeys; ++i)
    {
        const char* pcText = m_spKeys[i].GetText();
        char acLine[256];
        // Long texts are cut so that the line and its terminator fit the 256 bytes. A null text is
        // printed as empty because %s needs a valid pointer.
        std::snprintf(acLine, sizeof(acLine), "Time = %f : Text = %s", double(m_spKeys[i].GetTime()),
                      pcText != nullptr ? pcText : "");
        kLines.Add(ViewerStringText("TextKey", acLine));
    }
}
