/*
 * Answers a transform for a time by evaluating the path curve, and remembers the last time,
 * position and rotation so that a repeated query costs no new evaluation. Only the percent curve
 * runs on time, so the key range, key insertion and range copies deal with that curve and leave
 * the path keys alone. Loading takes two steps: LoadBinary reads the settings and queues the link
 * ids, then ResolveLinks attaches the data and refreshes what the curve derives from it.
 */
#include "engine/animation/interpolators/NiPathInterpolator.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiPathInterpolator::NiPathInterpolator() = default;

NiPathInterpolator::NiPathInterpolator(NiPosData* pkPathData, NiFloatData* pkPctData)
{
    m_kCurve.m_spPathData = pkPathData;
    m_kCurve.m_spPctData = pkPctData;
}

NiPathInterpolator::~NiPathInterpolator() = default;

NiObject* NiPathInterpolator::CreateObject()
{
    return new NiPathInterpolator;
}

// Writes the translation and, with the follow bit, the rotation; on success the other parts of
// rkValue stay as the caller passed them.
bool NiPathInterpolator::UpdateTransform(float fTime, NiObjectNET*, NiQuatTransform& rkValue)
{
    const bool bFollow = (m_kCurve.m_usFlags & NiPathCurve::kFollowMask) != 0;
    if (fTime == m_fCachedTime)
    {
        // The stored position starts out invalid, so a first query whose time happens to equal the
        // cached one is reported as having no value.
        if (m_kLastTranslate.x == kInvalidFloat && m_kLastTranslate.y == kInvalidFloat &&
            m_kLastTranslate.z == kInvalidFloat)
        {
            rkValue.MakeInvalid();
            return false;
        }
        rkValue.m_kTranslate = m_kLastTranslate;
        if (bFollow)
            rkValue.m_kRotate = m_kLastRotate;
        return true;
    }
    NiPoint3 kPosition;
    NiMatrix3x3 kFrame;
    // A failed evaluation leaves the cached time alone, so the same time is tried again at the
    // next call.
    if (!m_kCurve.Evaluate(fTime, kPosition, kFrame))
        return false;
    if (bFollow)
        m_kLastRotate.FromRotation(kFrame);
    m_kLastTranslate = kPosition;
    rkValue.m_kTranslate = kPosition;
    if (bFollow)
        rkValue.m_kRotate = m_kLastRotate;
    // The time is stored only after the results, so it stands for a completed evaluation.
    m_fCachedTime = fTime;
    return true;
}

bool NiPathInterpolator::SupportsTransform() const
{
    return true;
}

void NiPathInterpolator::GetKeyTimeRange(float& rfBegin, float& rfEnd) const
{
    // Without percent data the range is 0 to 0.
    rfBegin = 0.0f;
    rfEnd = 0.0f;
    if (m_kCurve.m_spPctData)
        m_kCurve.m_spPctData->GetChannel().GetTimeRange(KEYCONTENT_FLOAT, rfBegin, rfEnd);
}

void NiPathInterpolator::EnsureKeysAt(float fStart, float fEnd)
{
    if (m_kCurve.m_spPctData)
        m_kCurve.m_spPctData->EnsureKeysAt(fStart, fEnd);
}

NiRefPtr<NiInterpolator> NiPathInterpolator::CopyForRange(float fStart, float fEnd)
{
    NiRefPtr<NiInterpolator> spCopy = NiInterpolator::CopyForRange(fStart, fEnd);
    // The base class returns a general interpolator, so the type is checked before the curve is
    // reached.
    NiPathInterpolator* pkCopy =
        static_cast<NiPathInterpolator*>(CastIfKindOf(&NiPathInterpolator::ms_kTypeRecord, spCopy.get()));
    if (pkCopy != nullptr && m_kCurve.m_spPctData)
    {
        // Only the percent keys are cut to the range; their values still refer to the whole path.
        // The search index restarts at 0 because the old one may lie beyond the shorter key array.
        pkCopy->m_kCurve.m_spPctData = m_kCurve.m_spPctData->CopyForRange(fStart, fEnd);
        pkCopy->m_kCurve.m_uiLastPctIdx = 0;
    }
    return spCopy;
}

// Null stands for missing data as well as an unknown channel number; the key getters turn it into
// 0 or a null pointer.
const KeyChannel* NiPathInterpolator::Channel(uint16_t usChannel) const
{
    if (usChannel == 0 && m_kCurve.m_spPathData)
        return &m_kCurve.m_spPathData->GetChannel();
    if (usChannel == 1 && m_kCurve.m_spPctData)
        return &m_kCurve.m_spPctData->GetChannel();
    return nullptr;
}

uint16_t NiPathInterpolator::GetChannelCount() const
{
    return 2;
}

uint32_t NiPathInterpolator::GetKeyCount(uint16_t usChannel) const
{
    const KeyChannel* pkChannel = Channel(usChannel);
    return pkChannel != nullptr ? pkChannel->uiNumKeys : 0;
}

uint32_t NiPathInterpolator::GetKeyType(uint16_t usChannel) const
{
    const KeyChannel* pkChannel = Channel(usChannel);
    return pkChannel != nullptr ? pkChannel->eType : 0;
}

uint32_t NiPathInterpolator::GetKeyContent(uint16_t usChannel) const
{
    // The content depends on the channel number alone, so it is answered even when no data is
    // attached; KEYCONTENT_COUNT marks an unknown channel.
    return usChannel == 0 ? KEYCONTENT_POS : (usChannel == 1 ? KEYCONTENT_FLOAT : KEYCONTENT_COUNT);
}

void* NiPathInterpolator::GetKeys(uint16_t usChannel) const
{
    const KeyChannel* pkChannel = Channel(usChannel);
    return pkChannel != nullptr ? pkChannel->pvKeys : nullptr;
}

uint8_t NiPathInterpolator::GetKeyStride(uint16_t usChannel) const
{
    const KeyChannel* pkChannel = Channel(usChannel);
    return pkChannel != nullptr ? pkChannel->ucStride : 0;
}

bool NiPathInterpolator::IsChannelPosed(uint16_t) const
{
    return false;
}

NiObject* NiPathInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiPathInterpolator* pkCopy = new NiPathInterpolator;
    CopyInto(pkCopy, kContext);
    // The key data stays shared with the copy, while the arc-length table is duplicated.
    m_kCurve.CopyTo(pkCopy->m_kCurve);
    return pkCopy;
}

void NiPathInterpolator::LoadBinary(NiObjectStream& kStream)
{
    NiKeyBasedInterpolator::LoadBinary(kStream);
    kStream.ReadUInt16(m_kCurve.m_usFlags);
    m_kCurve.LoadSettings(kStream);
}

void NiPathInterpolator::ResolveLinks(NiObjectStream& kStream)
{
    NiKeyBasedInterpolator::ResolveLinks(kStream);
    m_kCurve.ResolveData(kStream);
}

bool NiPathInterpolator::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiKeyBasedInterpolator::RegisterForSave(kStream))
        return false;
    m_kCurve.RegisterData(kStream);
    return true;
}

void NiPathInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiKeyBasedInterpolator::SaveBinary(kStream);
    m_kCurve.SaveFlagsAndSettings(kStream);
}

bool NiPathInterpolator::IsEqual(const NiObject* pkOther) const
{
    // The base comparison has to come first: the cast is reached only once it has accepted the
    // other object.
    return NiKeyBasedInterpolator::IsEqual(pkOther) &&
           m_kCurve.Equals(static_cast<const NiPathInterpolator*>(pkOther)->m_kCurve);
}

void NiPathInterpolator::FixupClone(NiCloningContext& kContext)
{
    NiKeyBasedInterpolator::FixupClone(kContext);
    m_kCurve.FixupData(kContext);
}

void NiPathInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiKeyBasedInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPathInterpolator::ms_kTypeRecord.GetName()));
}
