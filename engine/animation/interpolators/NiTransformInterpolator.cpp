/*
 * Produces the pose of a scene object for a time by sampling up to three key channels into one
 * stored pose. That pose does double duty: it holds the constant for channels without keys, and it
 * is the cache of the last answer, so UpdateTransform overwrites only the parts that have keys.
 * CollapseKeys and SetConstantValue turn animated parts into constant ones by setting the pose
 * part and dropping the keys. The key data is optional throughout; without it the pose alone
 * answers.
 */
#include "engine/animation/interpolators/NiTransformInterpolator.h"

#include "engine/core/object/NiCloningContext.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cstring>

namespace
{
template <class T>
T ValueOfKey(const KeyChannel& k, uint32_t uiIndex)
{
    // The value follows directly after the float time in the records read here, and the byte copy
    // needs no typed key. Euler keys keep their rotation in axis arrays, so CollapsesTo turns them
    // away first.
    T kValue;
    std::memcpy(&kValue, static_cast<const unsigned char*>(k.KeyAtIndex(uiIndex)) + sizeof(float), sizeof(T));
    return kValue;
}

bool SameValue(const NiPoint3& a, const NiPoint3& b) { return !a.NotEquals(b); }
bool SameValue(const NiQuaternion& a, const NiQuaternion& b) { return !Float4Differs(a, b); }
bool SameValue(float a, float b) { return a == b; }

// Whether the channel collapses to one value: one key (not Euler), or LINKEY / STEPKEY keys all
// equal to the first.
template <class T>
bool CollapsesTo(const KeyChannel& k, T& rkValue)
{
    if (k.eType == EULERKEY)
        return false;
    // Reads key 0 without a test, so the caller must know that the channel has keys. rkValue is
    // written even when the answer turns out false, so it counts only on true.
    rkValue = ValueOfKey<T>(k, 0);
    if (k.uiNumKeys == 1)
        return true;
    // Bezier and TCB curves can swing away between two equal keys through their tangents, so equal
    // keys do not prove a constant curve.
    if (k.eType != LINKEY && k.eType != STEPKEY)
        return false;
    for (uint32_t i = 1; i < k.uiNumKeys; ++i)
    {
        if (!SameValue(ValueOfKey<T>(k, i), rkValue))
            return false;
    }
    return true;
}
} // namespace

NiTransformInterpolator::NiTransformInterpolator() = default;
NiTransformInterpolator::NiTransformInterpolator(NiTransformData* pkData) : m_spData(pkData) {}
NiTransformInterpolator::NiTransformInterpolator(const NiPoint3& kTranslate, const NiQuaternion& kRotate, float fScale)
    : m_kValue(kTranslate, kRotate, fScale)
{
}
NiTransformInterpolator::~NiTransformInterpolator() = default;

NiObject* NiTransformInterpolator::CreateObject()
{
    return new NiTransformInterpolator;
}

void NiTransformInterpolator::SetData(NiTransformData* pkData)
{
    m_spData = pkData;
    // The remembered indices belong to the old key arrays, so the search starts at the first key
    // again.
    m_uiLastTransIdx = m_uiLastRotIdx = m_uiLastScaleIdx = 0;
}

bool NiTransformInterpolator::UpdateTransform(float fTime, NiObjectNET*, NiQuatTransform& rkValue)
{
    // A repeated query for the same time answers from the stored pose without touching the keys.
    if (fTime == m_fCachedTime)
    {
        rkValue = m_kValue;
        return !m_kValue.IsInvalid();
    }
    if (m_spData)
    {
        const KeyChannel& kPos = m_spData->GetPositionChannel();
        // Each channel has its own remembered index, because the three key arrays can differ in
        // count and times.
        if (kPos.HasKeys())
            InterpPosKeys(fTime, kPos.pvKeys, kPos.eType, kPos.uiNumKeys, m_uiLastTransIdx, kPos.ucStride,
                          m_kValue.m_kTranslate);
        const KeyChannel& kRot = m_spData->GetRotationChannel();
        if (kRot.HasKeys())
            InterpRotKeys(fTime, kRot.pvKeys, kRot.eType, kRot.uiNumKeys, m_uiLastRotIdx, kRot.ucStride,
                          m_kValue.m_kRotate);
        const KeyChannel& kScale = m_spData->GetScaleChannel();
        if (kScale.HasKeys())
            m_kValue.m_fScale = InterpFloatKeys(fTime, kScale.pvKeys, kScale.eType, kScale.uiNumKeys,
                                                m_uiLastScaleIdx, kScale.ucStride);
    }
    // Written before the test, so on false the caller holds a transform with all parts invalid.
    rkValue = m_kValue;
    if (m_kValue.IsInvalid())
        return false;
    m_fCachedTime = fTime;
    return true;
}

bool NiTransformInterpolator::SupportsTransform() const
{
    return true;
}

void NiTransformInterpolator::CollapseKeys()
{
    if (!m_spData)
        return;
    // The new pose is gathered here and stored at the end; each part either keeps its old value or
    // takes the collapsed one. LINKEY scale keys 2, 2, 2 become a pose scale of 2 without keys,
    // while 2, 2, 3 stay a curve.
    NiQuatTransform kResult;
    const KeyChannel& kPos = m_spData->GetPositionChannel();
    NiPoint3 kPoint;
    if (!kPos.HasKeys())
    {
        m_spData->ReplacePositionKeys(nullptr, 0, 0);
        kResult.m_kTranslate = m_kValue.m_kTranslate;
    }
    else if (CollapsesTo(kPos, kPoint))
    {
        // kPoint already holds a copy of the value, so the keys can go.
        m_spData->ReplacePositionKeys(nullptr, 0, 0);
        kResult.m_kTranslate = kPoint;
    }
    else
    {
        kResult.m_kTranslate = m_kValue.m_kTranslate;
    }

    const KeyChannel& kRot = m_spData->GetRotationChannel();
    NiQuaternion kQuat;
    if (!kRot.HasKeys())
    {
        m_spData->ReplaceRotationKeys(nullptr, 0, 0);
        kResult.m_kRotate = m_kValue.m_kRotate;
    }
    else if (CollapsesTo(kRot, kQuat))
    {
        m_spData->ReplaceRotationKeys(nullptr, 0, 0);
        kResult.m_kRotate = kQuat;
    }
    else
    {
        kResult.m_kRotate = m_kValue.m_kRotate;
    }

    const KeyChannel& kScale = m_spData->GetScaleChannel();
    float fScale = 0.0f;
    if (!kScale.HasKeys())
    {
        m_spData->ReplaceScaleKeys(nullptr, 0, 0);
        kResult.m_fScale = m_kValue.m_fScale;
    }
    else if (CollapsesTo(kScale, fScale))
    {
        m_spData->ReplaceScaleKeys(nullptr, 0, 0);
        kResult.m_fScale = fScale;
    }
    else
    {
        kResult.m_fScale = m_kValue.m_fScale;
    }

    // The channels are asked again because the calls above may have emptied them. Without data
    // UpdateTransform answers straight from the pose.
    if (!m_spData->GetPositionChannel().HasKeys() && !m_spData->GetRotationChannel().HasKeys() &&
        !m_spData->GetScaleChannel().HasKeys())
        m_spData = nullptr;
    m_kValue = kResult;
}

void NiTransformInterpolator::GetKeyTimeRange(float& rfBegin, float& rfEnd) const
{
    // An inverted range lets the first channel found replace both ends. Position keys from 0 to 2
    // and rotation keys from 1 to 3 give 0 to 3.
    rfBegin = 3.402823466e38f;
    rfEnd = -3.402823466e38f;
    bool bFound = false;
    if (m_spData)
    {
        const struct
        {
            const KeyChannel* pk;
            uint32_t eContent;
        } akChannels[] = {{&m_spData->GetPositionChannel(), KEYCONTENT_POS},
                          {&m_spData->GetRotationChannel(), KEYCONTENT_ROT},
                          {&m_spData->GetScaleChannel(), KEYCONTENT_FLOAT}};
        for (const auto& kChannel : akChannels)
        {
            float fFirst = 0.0f, fLast = 0.0f;
            // A channel without a range must stay out, or its 0 to 0 would pull the result towards
            // 0.
            if (!kChannel.pk->GetTimeRange(kChannel.eContent, fFirst, fLast))
                continue;
            rfBegin = fFirst < rfBegin ? fFirst : rfBegin;
            rfEnd = fLast > rfEnd ? fLast : rfEnd;
            bFound = true;
        }
    }
    // Keeps the inverted start values from reaching the caller.
    if (!bFound)
        rfBegin = rfEnd = 0.0f;
}

void NiTransformInterpolator::EnsureKeysAt(float fStart, float fEnd)
{
    if (m_spData)
        m_spData->EnsureKeysAt(fStart, fEnd);
}

NiRefPtr<NiInterpolator> NiTransformInterpolator::CopyForRange(float fStart, float fEnd)
{
    NiRefPtr<NiInterpolator> spCopy = NiInterpolator::CopyForRange(fStart, fEnd);
    NiTransformInterpolator* pkCopy = static_cast<NiTransformInterpolator*>(spCopy.get());
    // The copy gets data cut to the range. SetData takes its reference while the temporary pointer
    // from CopyForRange still lives, which is until the end of this statement.
    if (pkCopy != nullptr && m_spData)
        pkCopy->SetData(m_spData->CopyForRange(fStart, fEnd).get());
    return spCopy;
}

// Null stands both for missing data and for a channel number above 2; the getters turn it into 0
// or a null pointer. The result points into the data object, so it must not be kept beyond that
// object.
const KeyChannel* NiTransformInterpolator::Channel(uint16_t usChannel) const
{
    if (!m_spData)
        return nullptr;
    switch (usChannel)
    {
    case 0:
        return &m_spData->GetPositionChannel();
    case 1:
        return &m_spData->GetRotationChannel();
    case 2:
        return &m_spData->GetScaleChannel();
    default:
        return nullptr;
    }
}

uint16_t NiTransformInterpolator::GetChannelCount() const
{
    return 3;
}

uint32_t NiTransformInterpolator::GetKeyCount(uint16_t usChannel) const
{
    const KeyChannel* pk = Channel(usChannel);
    return pk ? pk->uiNumKeys : 0;
}

uint32_t NiTransformInterpolator::GetKeyType(uint16_t usChannel) const
{
    const KeyChannel* pk = Channel(usChannel);
    return pk ? pk->eType : 0;
}

uint32_t NiTransformInterpolator::GetKeyContent(uint16_t usChannel) const
{
    // Depends on the number alone, so it answers without data too; KEYCONTENT_COUNT means there is
    // no such channel.
    switch (usChannel)
    {
    case 0:
        return KEYCONTENT_POS;
    case 1:
        return KEYCONTENT_ROT;
    case 2:
        return KEYCONTENT_FLOAT;
    default:
        return KEYCONTENT_COUNT;
    }
}

void* NiTransformInterpolator::GetKeys(uint16_t usChannel) const
{
    const KeyChannel* pk = Channel(usChannel);
    return pk ? pk->pvKeys : nullptr;
}

uint8_t NiTransformInterpolator::GetKeyStride(uint16_t usChannel) const
{
    const KeyChannel* pk = Channel(usChannel);
    return pk ? pk->ucStride : 0;
}

bool NiTransformInterpolator::IsChannelPosed(uint16_t usChannel) const
{
    // Keys win over the pose: UpdateTransform leaves sampled values in the pose, so a valid part
    // alone does not show that the channel is constant.
    if (GetKeyCount(usChannel) != 0)
        return false;
    switch (usChannel)
    {
    case 0:
        return m_kValue.IsTranslateValid();
    case 1:
        return m_kValue.IsRotateValid();
    case 2:
        return m_kValue.IsScaleValid();
    default:
        return false;
    }
}

NiObject* NiTransformInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiTransformInterpolator* pkCopy = new NiTransformInterpolator;
    CopyInto(pkCopy, kContext);
    pkCopy->m_kValue = m_kValue;
    // Only the reference is copied, so original and copy read the same keys, each with its own
    // indices and pose.
    pkCopy->m_spData = m_spData;
    pkCopy->m_uiLastTransIdx = m_uiLastTransIdx;
    pkCopy->m_uiLastRotIdx = m_uiLastRotIdx;
    pkCopy->m_uiLastScaleIdx = m_uiLastScaleIdx;
    return pkCopy;
}

void NiTransformInterpolator::LoadBinary(NiObjectStream& kStream)
{
    NiKeyBasedInterpolator::LoadBinary(kStream);
    m_kValue.LoadBinary(kStream);
    NiObject* pkData = kStream.ReadObjectByLinkId();
    // A null link is accepted and leaves a plain pose. An object of another class would make the
    // cast below wrong, so it is dropped and the stream marked malformed.
    if (pkData != nullptr && !IsKindOf(&NiTransformData::ms_kTypeRecord, pkData))
    {
        kStream.SetMalformed("transform interpolator data link of another class");
        pkData = nullptr;
    }
    SetData(static_cast<NiTransformData*>(pkData));
}

bool NiTransformInterpolator::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiKeyBasedInterpolator::RegisterForSave(kStream))
        return false;
    // The data has to be part of the save as well, since SaveBinary writes only a link to it.
    if (m_spData)
        m_spData->RegisterForSave(kStream);
    return true;
}

void NiTransformInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiKeyBasedInterpolator::SaveBinary(kStream);
    m_kValue.SaveBinary(kStream);
    kStream.SaveLinkId(m_spData.get());
}

bool NiTransformInterpolator::IsEqual(const NiObject* pkOther) const
{
    // The cast below is unchecked and leans on this comparison having passed.
    if (!NiKeyBasedInterpolator::IsEqual(pkOther))
        return false;
    const NiTransformInterpolator* pkInterp = static_cast<const NiTransformInterpolator*>(pkOther);
    if (!m_kValue.Equals(pkInterp->m_kValue))
        return false;
    // The comparison of the data needs both sides; with one missing, the two are equal only if
    // both are.
    if (!m_spData || !pkInterp->m_spData)
        return !m_spData && !pkInterp->m_spData;
    return m_spData->IsEqual(pkInterp->m_spData.get());
}

void NiTransformInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiKeyBasedInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTransformInterpolator::ms_kTypeRecord.GetName()));
    m_kValue.GetDebugLines(kLines);
    if (m_spData)
        m_spData->GetDebugLines(kLines);
}

void NiTransformInterpolator::SetConstantValue(const NiQuatTransform& kValue)
{
    // Setting the pose part is not enough: with keys left, the next UpdateTransform for another
    // time would overwrite the constant with a sampled value.
    if (kValue.IsRotateValid())
    {
        m_kValue.m_kRotate = kValue.m_kRotate;
        if (m_spData)
            m_spData->ReplaceRotationKeys(nullptr, 0, 0);
    }
    if (kValue.IsScaleValid())
    {
        m_kValue.m_fScale = kValue.m_fScale;
        if (m_spData)
            m_spData->ReplaceScaleKeys(nullptr, 0, 0);
    }
    if (kValue.IsTranslateValid())
    {
        m_kValue.m_kTranslate = kValue.m_kTranslate;
        if (m_spData)
            m_spData->ReplacePositionKeys(nullptr, 0, 0);
    }
}
