/*
 * Blends transform sources by accumulating their motion, so a looping clip keeps travelling and
 * does not jump back to its start. With one item, m_kAccumulatedTransform is a base that is
 * composed with the item's last pose; with several, it is the finished pose, to which the weighted
 * mix of the items' movements is added at each update. AddItem and RemoveItem convert between
 * these two meanings by folding the last pose in or by requesting a reset. The accumulation
 * records run parallel to the item array, so growing, copying and loading must keep both the same
 * size.
 */
#include "engine/animation/interpolators/NiBlendAccumTransformInterpolator.h"

#include "engine/core/math/NiMath.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cmath>

namespace
{
// The motion that changes nothing. It serves as the delta of an item that has not moved and as the
// starting point of a blended accumulation.
const NiQuatTransform kAccumIdentity(NiPoint3(0.0f, 0.0f, 0.0f), NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f), 1.0f);

// a minus b: the motion from b to a.
NiQuatTransform AccumDifference(const NiQuatTransform& kA, const NiQuatTransform& kB)
{
    // With a translation of 2 in b and 5 in a, the result moves by 3.
    return NiQuatTransform::ComposeAdditive(NiQuatTransform::InverseParts(kB), kA);
}

NiQuaternion AccumNormalised(NiQuaternion q)
{
    // A weighted sum of unit quaternions is generally shorter than 1: (0.6, 0, 0, 0) becomes (1,
    // 0, 0, 0). A zero sum has no direction, so it answers the identity and avoids a division by
    // zero.
    const float fLength = std::sqrt(q.Dot(q));
    return fLength > 0.0f ? q.ScaledBy(1.0f / fLength) : NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

NiBlendAccumTransformInterpolator::NiBlendAccumTransformInterpolator() = default;

NiBlendAccumTransformInterpolator::NiBlendAccumTransformInterpolator(bool bManagerControlled, float fWeightThreshold,
                                                                     uint8_t ucArraySize)
    : NiBlendInterpolator(bManagerControlled, fWeightThreshold, ucArraySize)
{
    // One record per item slot. With no slots the pointer stays null, which the blended update and
    // the item methods test for.
    if (m_ucArraySize != 0)
        m_pkAccumRecords = std::make_unique<AccumEntry[]>(m_ucArraySize);
}

NiBlendAccumTransformInterpolator::~NiBlendAccumTransformInterpolator() = default;

NiObject* NiBlendAccumTransformInterpolator::CreateObject()
{
    return new NiBlendAccumTransformInterpolator;
}

const NiBlendAccumTransformInterpolator::AccumEntry* NiBlendAccumTransformInterpolator::GetAccumEntry(
    uint8_t ucIndex) const
{
    // Null for an index out of range or when no records exist. The pointer goes stale once
    // GrowItemArray or LoadBinary replaces the array.
    return ucIndex < m_ucArraySize && m_pkAccumRecords ? &m_pkAccumRecords[ucIndex] : nullptr;
}

bool NiBlendAccumTransformInterpolator::SupportsTransform() const
{
    return true;
}

bool NiBlendAccumTransformInterpolator::AcceptsInterpolator(const NiInterpolator* pkInterpolator) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsTransform();
}

// Builds the matrix that turns a movement from the source's own space into the accumulated space.
// If the accumulation has turned 90 degrees and the source stands at 30 about the same axis, the
// frame turns by 60. A missing rotation on either side counts as none.
void NiBlendAccumTransformInterpolator::ResetFrame(AccumEntry& kEntry, const NiQuatTransform& kSource) const
{
    const NiQuaternion kAccum = m_kAccumulatedTransform.IsRotateValid() ? m_kAccumulatedTransform.m_kRotate
                                                                        : NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    // The conjugate equals the inverse for unit quaternions only, so the source rotation has to be
    // normalised.
    const NiQuaternion kSourceInverse =
        kSource.IsRotateValid() ? kSource.m_kRotate.Conjugate() : NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    QuaternionToMatrix(kAccum.Multiply(kSourceInverse), kEntry.m_kFrame);
}

// Turns the single-item base into a finished pose: a base at 10 with a last pose at 3 becomes 13.
// If either side is invalid, the accumulation stays as it was.
void NiBlendAccumTransformInterpolator::FoldLastValue(const AccumEntry& kEntry)
{
    if (!m_kAccumulatedTransform.IsInvalid() && !kEntry.m_kLastValue.IsInvalid())
        m_kAccumulatedTransform = NiQuatTransform::Compose(m_kAccumulatedTransform, kEntry.m_kLastValue);
}

// Normal forward play leaves the base alone and replaces the last pose. The base changes on a loop
// wrap or a reset.
bool NiBlendAccumTransformInterpolator::UpdateSingle(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue)
{
    const float t = SingleTime(fTime);
    if (t == kInvalidFloat || m_ucSingleIdx >= m_ucArraySize || m_pkSingleInterpolator == nullptr)
        return false;
    AccumEntry& kEntry = m_pkAccumRecords[m_ucSingleIdx];
    // A repeated call with the same time reuses the stored pose.
    if (t != kEntry.m_fLastTime)
    {
        // Any step backwards in time is taken as a loop wrap.
        if (kEntry.m_fLastTime != kInvalidFloat && t < kEntry.m_fLastTime)
        {
            // For a single item m_kDelta holds the motion of one whole cycle, not of one frame. It
            // is worked out at the first wrap and then kept.
            if (kEntry.m_kDelta.IsInvalid())
            {
                float fBegin = 0.0f;
                float fEnd = 0.0f;
                m_pkSingleInterpolator->GetKeyTimeRange(fBegin, fEnd);
                NiQuatTransform kStart;
                NiQuatTransform kEnd;
                m_pkSingleInterpolator->UpdateTransform(fBegin, pkTarget, kStart);
                m_pkSingleInterpolator->UpdateTransform(fEnd, pkTarget, kEnd);
                // A clip running from 1 to 5 gives a delta of 4. A base of 0 then becomes 4, and
                // the start pose 1 lands on 5, exactly where the last cycle ended.
                kEntry.m_kDelta = NiQuatTransform::Compose(kEnd, NiQuatTransform::Inverse(kStart));
            }
            if (!m_kAccumulatedTransform.IsInvalid())
                m_kAccumulatedTransform = NiQuatTransform::Compose(m_kAccumulatedTransform, kEntry.m_kDelta);
        }
        NiQuatTransform kValue;
        m_pkSingleInterpolator->UpdateTransform(t, pkTarget, kValue);
        kEntry.m_kLastValue = kValue;
        kEntry.m_fLastTime = t;
    }
    if (m_bResetPending || m_kAccumulatedTransform.IsInvalid())
    {
        // Taking the current pose out of the base keeps the result steady: an accumulated 13 with
        // a pose of 3 gives a base of 10, and composing them below yields 13 again. Without an
        // earlier accumulation, the first result is the identity.
        const NiQuatTransform kInverse = NiQuatTransform::Inverse(kEntry.m_kLastValue);
        m_kAccumulatedTransform = m_kAccumulatedTransform.IsInvalid()
                                      ? kInverse
                                      : NiQuatTransform::Compose(m_kAccumulatedTransform, kInverse);
        m_bResetPending = false;
    }
    if (m_kAccumulatedTransform.IsInvalid())
        return false;
    rkValue = NiQuatTransform::Compose(m_kAccumulatedTransform, kEntry.m_kLastValue);
    return true;
}

// Leaves in m_kDelta the item's motion since its last update, with the translation turned into
// accumulated space, and stores pose and time for the next call.
void NiBlendAccumTransformInterpolator::ComputeDelta(uint8_t ucIndex, float t, NiObjectNET* pkTarget)
{
    AccumEntry& kEntry = m_pkAccumRecords[ucIndex];
    NiInterpolator* pkSource = m_pkItems[ucIndex].m_spInterpolator.get();
    if (pkSource == nullptr || t == kEntry.m_fLastTime)
    {
        // The old delta must be overwritten here; otherwise the mix would add the previous frame's
        // motion a second time.
        kEntry.m_kDelta = kAccumIdentity;
        kEntry.m_fLastTime = t;
        return;
    }
    // The pose at the current time becomes the reference, so a newly added item contributes no
    // jump from its absolute position.
    if (m_bResetPending || kEntry.m_kLastValue.IsInvalid())
    {
        m_bResetPending = false;
        NiQuatTransform kValue;
        pkSource->UpdateTransform(t, pkTarget, kValue);
        kEntry.m_kLastValue = kValue;
        ResetFrame(kEntry, kEntry.m_kLastValue);
    }
    NiQuatTransform kNow;
    pkSource->UpdateTransform(t, pkTarget, kNow);
    // A wrap is measured in two pieces, from the last pose to the end and from the start to now.
    // With a clip from 0 to 10, a last pose of 9 and a current one of 2, that is 1 + 2 = 3, not
    // -7.
    if (kEntry.m_fLastTime != kInvalidFloat && t < kEntry.m_fLastTime)
    {
        float fBegin = 0.0f;
        float fEnd = 0.0f;
        pkSource->GetKeyTimeRange(fBegin, fEnd);
        NiQuatTransform kStart;
        NiQuatTransform kEnd;
        pkSource->UpdateTransform(fBegin, pkTarget, kStart);
        pkSource->UpdateTransform(fEnd, pkTarget, kEnd);
        kEntry.m_kDelta = AccumDifference(kEnd, kEntry.m_kLastValue);
        if (kEntry.m_kDelta.IsTranslateValid())
            kEntry.m_kDelta.m_kTranslate = kEntry.m_kFrame.TimesPoint(kEntry.m_kDelta.m_kTranslate);
        // Has to sit between the two pieces: the first uses the old frame, while the second is
        // measured from the start pose and needs a frame built on its rotation.
        ResetFrame(kEntry, kStart);
        NiQuatTransform kSecond = AccumDifference(kNow, kStart);
        if (kSecond.IsTranslateValid())
            kSecond.m_kTranslate = kEntry.m_kFrame.TimesPoint(kSecond.m_kTranslate);
        kEntry.m_kDelta = NiQuatTransform::ComposeAdditive(kEntry.m_kDelta, kSecond);
    }
    else
    {
        kEntry.m_kDelta = AccumDifference(kNow, kEntry.m_kLastValue);
        if (kEntry.m_kDelta.IsTranslateValid())
            kEntry.m_kDelta.m_kTranslate = kEntry.m_kFrame.TimesPoint(kEntry.m_kDelta.m_kTranslate);
    }
    kEntry.m_kLastValue = kNow;
    kEntry.m_fLastTime = t;
}

bool NiBlendAccumTransformInterpolator::UpdateTransform(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue)
{
    m_fCachedTime = fTime;
    if (m_ucInterpCount == 1)
    {
        if (UpdateSingle(fTime, pkTarget, rkValue))
            return true;
        rkValue.MakeInvalid();
        return false;
    }
    if (m_ucInterpCount == 0 || !m_pkAccumRecords)
    {
        rkValue.MakeInvalid();
        return false;
    }
    // Must run before the loops below, which read the shares.
    NormalizeWeights();
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        const BlendItem& kItem = m_pkItems[i];
        if (!kItem.m_spInterpolator || kItem.m_fShare == 0.0f)
            continue;
        const float t = ItemTime(kItem, fTime);
        if (t != kInvalidFloat)
            ComputeDelta(i, t, pkTarget);
    }
    // Noted before the identity is filled in, and after the deltas, because ResetFrame checks for
    // an invalid accumulation too. On this first frame the blended poses themselves become the
    // start.
    const bool bFirst = m_kAccumulatedTransform.IsInvalid();
    if (bFirst)
        m_kAccumulatedTransform = kAccumIdentity;

    // The mix of the transform blend over the deltas (the current poses on the first frame).
    NiPoint3 kTransSum(0.0f, 0.0f, 0.0f);
    // Starts at the full share and loses that of each item without a translation. With shares 0.5,
    // 0.3 and 0.2, the last lacking one, 0.8 remains: values 4 and 8 sum to 4.4, and 4.4 / 0.8 =
    // 5.5.
    float fTransTotal = 1.0f;
    float fScaleSum = 0.0f;
    float fScaleTotal = 1.0f;
    NiQuaternion kRotSum(0.0f, 0.0f, 0.0f, 0.0f);
    bool bTrans = false, bRot = false, bScale = false;
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        const BlendItem& kItem = m_pkItems[i];
        const float s = kItem.m_fShare;
        if (!kItem.m_spInterpolator || !(s > 0.0f))
            continue;
        const NiQuatTransform& kT = bFirst ? m_pkAccumRecords[i].m_kLastValue : m_pkAccumRecords[i].m_kDelta;
        if (kT.IsTranslateValid())
        {
            kTransSum.AddInPlace(kT.m_kTranslate.Scale(s));
            bTrans = true;
        }
        else
        {
            fTransTotal -= s;
        }
        if (kT.IsRotateValid())
        {
            // q and -q are the same rotation, but summed with opposite signs they would cancel.
            // Each later quaternion is flipped to the side of the running sum; the first has
            // nothing to compare with.
            NiQuaternion q = kT.m_kRotate;
            if (bRot && q.Dot(kRotSum) < 0.0f)
                q = q.Negate();
            kRotSum = kRotSum.Add(q.ScaledBy(s));
            bRot = true;
        }
        if (kT.IsScaleValid())
        {
            fScaleSum += s * kT.m_fScale;
            bScale = true;
        }
        else
        {
            fScaleTotal -= s;
        }
    }
    if (!bTrans && !bRot && !bScale)
    {
        rkValue.MakeInvalid();
        return false;
    }
    NiQuatTransform kMixed;
    if (bTrans)
        kMixed.m_kTranslate = kTransSum.Scale(1.0f / fTransTotal);
    // Rotation keeps no total of shares, because normalising removes the scale of the sum anyway.
    if (bRot)
        kMixed.m_kRotate = AccumNormalised(kRotSum);
    if (bScale)
        kMixed.m_fScale = fScaleSum / fScaleTotal;
    m_kAccumulatedTransform = NiQuatTransform::ComposeAdditive(m_kAccumulatedTransform, kMixed);
    if (m_kAccumulatedTransform.IsInvalid())
    {
        rkValue.MakeInvalid();
        return false;
    }
    rkValue = m_kAccumulatedTransform;
    return true;
}

uint8_t NiBlendAccumTransformInterpolator::AddItem(NiInterpolator* pkInterpolator, float fWeight, int8_t cPriority,
                                                   float fEase)
{
    // Read before the base call, which may change the single index.
    const uint8_t ucFormerSingle = m_ucSingleIdx;
    const uint8_t ucIndex = NiBlendInterpolator::AddItem(pkInterpolator, fWeight, cPriority, fEase);
    if (ucIndex == kInvalidIndex || !m_pkAccumRecords)
        return ucIndex;
    // The slot may still hold the pose and time of an item that used it before.
    m_pkAccumRecords[ucIndex].Clear();
    if (m_ucInterpCount == 1)
    {
        // The next update rebases on the new item, so it carries on from the accumulated pose.
        m_bResetPending = true;
    }
    else if (m_ucInterpCount == 2 && ucFormerSingle < m_ucArraySize)
    {
        // Going from one item to two changes what the accumulation means, so the former single
        // item's pose is folded in. Its record is then cleared, because the pose is now counted
        // and its delta may hold a whole cycle.
        FoldLastValue(m_pkAccumRecords[ucFormerSingle]);
        m_pkAccumRecords[ucFormerSingle].Clear();
    }
    return ucIndex;
}

NiRefPtr<NiInterpolator> NiBlendAccumTransformInterpolator::RemoveItem(uint8_t ucIndex)
{
    // Has to happen before the base call removes the item, so that the reached pose outlives it.
    if (m_ucInterpCount == 1 && ucIndex == m_ucSingleIdx && ucIndex < m_ucArraySize && m_pkAccumRecords)
        FoldLastValue(m_pkAccumRecords[ucIndex]);
    NiRefPtr<NiInterpolator> spRemoved = NiBlendInterpolator::RemoveItem(ucIndex);
    if (m_ucInterpCount == 1 && m_ucSingleIdx < m_ucArraySize && m_pkAccumRecords)
    {
        // Back to a single item: the accumulation is a finished pose and must be turned into a
        // base at the next update. Clearing drops the per-frame delta, which UpdateSingle would
        // otherwise take for the motion of a whole cycle.
        m_bResetPending = true;
        m_pkAccumRecords[m_ucSingleIdx].Clear();
    }
    return spRemoved;
}

bool NiBlendAccumTransformInterpolator::GrowItemArray()
{
    // Kept because m_ucArraySize already holds the new size after the base call, and just the old
    // slots have records to carry over.
    const uint8_t ucOldSize = m_ucArraySize;
    if (!NiBlendInterpolator::GrowItemArray())
        return false;
    std::unique_ptr<AccumEntry[]> pkRecords = std::make_unique<AccumEntry[]>(m_ucArraySize);
    for (uint8_t i = 0; i < ucOldSize && m_pkAccumRecords; ++i)
        pkRecords[i] = m_pkAccumRecords[i];
    m_pkAccumRecords = std::move(pkRecords);
    return true;
}

// Evaluates no source; it answers from the last update. With a single item the stored transform is
// just the base, so the last pose is composed on top.
bool NiBlendAccumTransformInterpolator::GetAccumulatedTransform(NiQuatTransform& rkValue) const
{
    if (m_kAccumulatedTransform.IsInvalid())
        return false;
    if (m_ucInterpCount == 1 && m_ucSingleIdx < m_ucArraySize && m_pkAccumRecords)
        rkValue = NiQuatTransform::Compose(m_kAccumulatedTransform, m_pkAccumRecords[m_ucSingleIdx].m_kLastValue);
    else
        rkValue = m_kAccumulatedTransform;
    return true;
}

NiObject* NiBlendAccumTransformInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiBlendAccumTransformInterpolator* pkCopy = new NiBlendAccumTransformInterpolator;
    CopyInto(pkCopy, kContext);
    if (pkCopy->m_ucArraySize != 0)
    {
        // The copy gets records of its own, so it continues from the same motion and then
        // accumulates independently.
        pkCopy->m_pkAccumRecords = std::make_unique<AccumEntry[]>(pkCopy->m_ucArraySize);
        for (uint8_t i = 0; i < pkCopy->m_ucArraySize && i < m_ucArraySize && m_pkAccumRecords; ++i)
            pkCopy->m_pkAccumRecords[i] = m_pkAccumRecords[i];
    }
    pkCopy->m_kAccumulatedTransform = m_kAccumulatedTransform;
    return pkCopy;
}

void NiBlendAccumTransformInterpolator::LoadBinary(NiObjectStream& kStream)
{
    // The base loads first because it supplies the array size that decides how many records
    // follow.
    NiBlendInterpolator::LoadBinary(kStream);
    m_pkAccumRecords.reset();
    if (m_ucArraySize != 0)
        m_pkAccumRecords = std::make_unique<AccumEntry[]>(m_ucArraySize);
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        AccumEntry& kEntry = m_pkAccumRecords[i];
        kEntry.m_kLastValue.LoadBinary(kStream);
        kEntry.m_kDelta.LoadBinary(kStream);
        kEntry.m_kFrame.LoadBinary(kStream);
        // Stops at the first bad record, leaving the later ones and the accumulation unread.
        if (kStream.IsMalformed())
            return;
    }
    m_kAccumulatedTransform.LoadBinary(kStream);
}

void NiBlendAccumTransformInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiBlendInterpolator::SaveBinary(kStream);
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        // Slots without a record are written as default entries, since the loader expects one per
        // slot. The last time is not part of the stored record.
        AccumEntry kEntry = m_pkAccumRecords ? m_pkAccumRecords[i] : AccumEntry();
        kEntry.m_kLastValue.SaveBinary(kStream);
        kEntry.m_kDelta.SaveBinary(kStream);
        kEntry.m_kFrame.SaveBinary(kStream);
    }
    m_kAccumulatedTransform.SaveBinary(kStream);
}

bool NiBlendAccumTransformInterpolator::IsEqual(const NiObject* pkOther) const
{
    // The base comparison comes first because the cast relies on it having accepted the other
    // object's type. The per-item records are not compared.
    return NiBlendInterpolator::IsEqual(pkOther) &&
           static_cast<const NiBlendAccumTransformInterpolator*>(pkOther)->m_kAccumulatedTransform.Equals(
               m_kAccumulatedTransform);
}

void NiBlendAccumTransformInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiBlendInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBlendAccumTransformInterpolator::ms_kTypeRecord.GetName()));
    m_kAccumulatedTransform.GetDebugLines(kLines);
}
