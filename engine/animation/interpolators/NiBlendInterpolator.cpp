/*
 * Keeps the slot array of a blend and turns each source's weight, ease and priority into a share,
 * which the value kinds use to mix. Adding, removing or changing a source only marks the shares
 * dirty; NormalizeWeights does the work later, so it has to run before the shares are read. A lone
 * source is tracked apart from the array by its index, pointer and time, and these three must
 * follow every change of the source count. Loading takes two steps: LoadBinary reads the plain
 * values and link ids, then ResolveLinks turns the ids into sources in the same order and checks
 * the result.
 */
#include "engine/animation/interpolators/NiBlendInterpolator.h"

#include "engine/core/object/NiCloningContext.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <unordered_set>
#include <vector>

uint8_t NiBlendInterpolator::ms_ucArrayGrowBy = 2;

NiBlendInterpolator::NiBlendInterpolator() = default;

// The requested size is clamped because index 255 means no slot: a request for 255 slots gives
// 254, so the last valid index is 253.
NiBlendInterpolator::NiBlendInterpolator(bool bManagerControlled, float fWeightThreshold, uint8_t ucArraySize)
    : m_ucFlags(bManagerControlled ? kManagerControlledMask : 0),
      m_ucArraySize(ucArraySize > kMaxArraySize ? kMaxArraySize : ucArraySize), m_fWeightThreshold(fWeightThreshold)
{
    if (m_ucArraySize > 0)
        m_pkItems.reset(new BlendItem[m_ucArraySize]);
}

NiBlendInterpolator::~NiBlendInterpolator() = default;

// The shares stay valid here, since they depend on weight, ease and priority but not on where the
// evaluation time comes from.
void NiBlendInterpolator::SetManagerControlled(bool bOn)
{
    m_ucFlags = bOn ? (m_ucFlags | kManagerControlledMask) : (m_ucFlags & ~kManagerControlledMask);
}

// The mode changes how shares are handed out, so shares computed under the old mode must be
// redone.
void NiBlendInterpolator::SetOnlyUseHighestWeight(bool bOn)
{
    m_ucFlags = bOn ? (m_ucFlags | kOnlyUseHighestWeightMask) : (m_ucFlags & ~kOnlyUseHighestWeightMask);
    InvalidateWeights();
}

const NiBlendInterpolator::BlendItem* NiBlendInterpolator::GetItem(uint8_t ucIndex) const
{
    return ucIndex < m_ucArraySize ? &m_pkItems[ucIndex] : nullptr;
}

// The dirty bit makes the next NormalizeWeights run, and the invalid top sum makes it add up the
// weights again. Both have to be set together: with the bit alone, the path for three or more
// sources would reuse old sums.
void NiBlendInterpolator::InvalidateWeights()
{
    m_fTopWeightSum = kInvalidFloat;
    m_fSecondWeightSum = kInvalidFloat;
    m_fTopEase = kInvalidFloat;
    m_ucFlags |= kWeightsDirtyMask;
}

// Keeps the two highest distinct priorities and can only raise them. With top 5 and second 2,
// adding 7 gives 7 and 5, adding 3 gives 5 and 3, and adding 5 changes nothing.
void NiBlendInterpolator::RaisePriorities(int8_t cPriority)
{
    if (cPriority > m_cSecondPriority)
    {
        if (cPriority > m_cTopPriority)
        {
            m_cSecondPriority = m_cTopPriority;
            m_cTopPriority = cPriority;
        }
        else if (cPriority != m_cTopPriority)
        {
            m_cSecondPriority = cPriority;
        }
    }
}

// Lowering a priority needs a full rescan, because RaisePriorities does not remember anything
// below the second one. Starting from -128, the lowest int8_t value, lets any higher priority
// replace it.
void NiBlendInterpolator::ComputePriorities()
{
    m_cTopPriority = -128;
    m_cSecondPriority = -128;
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        if (m_pkItems[i].m_spInterpolator)
            RaisePriorities(m_pkItems[i].m_cPriority);
    }
}

// The slot's time is not set here and is still invalid from the free state, so under
// ManagerControlled a mix counts the new source as a miss until SetItemTime is called.
uint8_t NiBlendInterpolator::AddItem(NiInterpolator* pkInterpolator, float fWeight, int8_t cPriority, float fEase)
{
    uint8_t ucIndex = 0;
    while (ucIndex < m_ucArraySize && m_pkItems[ucIndex].m_spInterpolator)
        ++ucIndex;
    // When the array is full, ucIndex equals the old size, which after growing is the first of the
    // new free slots.
    if (ucIndex == m_ucArraySize && !GrowItemArray())
        return kInvalidIndex;
    BlendItem& kItem = m_pkItems[ucIndex];
    kItem.m_spInterpolator = pkInterpolator;
    kItem.m_fWeight = fWeight;
    kItem.m_cPriority = cPriority;
    kItem.m_fEase = fEase;
    RaisePriorities(cPriority);
    // The test sees the count before the increment: 0 means this is now the only source. From the
    // second source on there is no single one, and the single fields go back to their invalid
    // values.
    if (m_ucInterpCount++ == 0)
    {
        m_ucSingleIdx = ucIndex;
        m_pkSingleInterpolator = pkInterpolator;
    }
    else
    {
        m_ucSingleIdx = kInvalidIndex;
        m_pkSingleInterpolator = nullptr;
        m_fSingleTime = kInvalidFloat;
    }
    InvalidateWeights();
    return ucIndex;
}

NiRefPtr<NiInterpolator> NiBlendInterpolator::RemoveItem(uint8_t ucIndex)
{
    if (ucIndex >= m_ucArraySize || !m_pkItems[ucIndex].m_spInterpolator)
        return nullptr;
    // This reference keeps the source alive through Clear, which drops the slot's own, and is then
    // handed to the caller.
    NiRefPtr<NiInterpolator> spRemoved = m_pkItems[ucIndex].m_spInterpolator;
    const int8_t cPriority = m_pkItems[ucIndex].m_cPriority;
    m_pkItems[ucIndex].Clear();
    // Removing a source below the two highest priorities cannot change them, so the rescan is
    // skipped.
    if (cPriority == m_cTopPriority || cPriority == m_cSecondPriority)
        ComputePriorities();
    // The comparison uses the count before the decrement, so 2 means one source is left and must
    // become the single one. The else branch below already sees the lowered count.
    if (m_ucInterpCount-- == 2)
    {
        uint8_t ucSingle = kInvalidIndex;
        if (m_ucArraySize == 2)
        {
            // With two slots and two sources, the survivor can only be in the other slot.
            ucSingle = ucIndex == 0 ? 1 : 0;
        }
        else
        {
            // Just one slot is still occupied, so the direction of the search does not affect the
            // result.
            for (uint8_t i = m_ucArraySize; i-- > 0;)
            {
                if (m_pkItems[i].m_spInterpolator)
                {
                    ucSingle = i;
                    break;
                }
            }
        }
        m_ucSingleIdx = ucSingle;
        m_pkSingleInterpolator = m_pkItems[ucSingle].m_spInterpolator.get();
        // From here on SetItemTime writes the survivor's time to m_fSingleTime, so the last time
        // stored in its slot is carried over.
        m_fSingleTime = m_pkItems[ucSingle].m_fTime;
    }
    else if (m_ucInterpCount == 0)
    {
        m_ucSingleIdx = kInvalidIndex;
        m_pkSingleInterpolator = nullptr;
        m_fSingleTime = kInvalidFloat;
    }
    InvalidateWeights();
    return spRemoved;
}

// Sources keep their slot index when the array grows, so indices handed out by AddItem stay valid.
// Pointers from GetItem do not, because the old array is freed.
bool NiBlendInterpolator::GrowItemArray()
{
    // With a step of 2, 252 slots can still grow to 254, while 253 would become 255 and is
    // refused.
    if (ms_ucArrayGrowBy == 0 || uint32_t(m_ucArraySize) + ms_ucArrayGrowBy > kMaxArraySize)
        return false;
    const uint8_t ucNewSize = uint8_t(m_ucArraySize + ms_ucArrayGrowBy);
    std::unique_ptr<BlendItem[]> pkNew(new BlendItem[ucNewSize]);
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
        pkNew[i] = std::move(m_pkItems[i]);
    m_pkItems = std::move(pkNew);
    m_ucArraySize = ucNewSize;
    return true;
}

// A lone source gets share 1 whatever its weight, so a change to it is dropped rather than stored.
// An unchanged weight does not mark the shares dirty, which keeps per-frame calls cheap.
void NiBlendInterpolator::SetItemWeight(uint8_t ucIndex, float fWeight)
{
    if (ucIndex >= m_ucArraySize || (m_ucInterpCount == 1 && ucIndex == m_ucSingleIdx))
        return;
    if (m_pkItems[ucIndex].m_fWeight != fWeight)
    {
        m_pkItems[ucIndex].m_fWeight = fWeight;
        InvalidateWeights();
    }
}

void NiBlendInterpolator::SetItemEase(uint8_t ucIndex, float fEase)
{
    if (ucIndex >= m_ucArraySize || (m_ucInterpCount == 1 && ucIndex == m_ucSingleIdx))
        return;
    if (m_pkItems[ucIndex].m_fEase != fEase)
    {
        m_pkItems[ucIndex].m_fEase = fEase;
        InvalidateWeights();
    }
}

// The time of a lone source goes to m_fSingleTime, where SingleTime reads it, and not into its
// slot. Times do not affect shares, so nothing is invalidated.
void NiBlendInterpolator::SetItemTime(uint8_t ucIndex, float fTime)
{
    if (m_ucInterpCount == 1 && ucIndex == m_ucSingleIdx)
        m_fSingleTime = fTime;
    else if (ucIndex < m_ucArraySize)
        m_pkItems[ucIndex].m_fTime = fTime;
}

// Has separate paths for one source, two sources and the general case. The shares that come out
// add up to 1, or are all 0 when no source has any effective weight.
void NiBlendInterpolator::NormalizeWeights()
{
    if ((m_ucFlags & kWeightsDirtyMask) == 0)
        return;
    m_ucFlags &= ~kWeightsDirtyMask;
    if (m_ucInterpCount == 1)
    {
        // The count can be 1 without a valid single index after ResolveLinks has rejected a
        // record, hence the range check.
        if (m_ucSingleIdx < m_ucArraySize)
            m_pkItems[m_ucSingleIdx].m_fShare = 1.0f;
        return;
    }
    if (m_ucInterpCount == 2)
    {
        BlendItem* pkP = nullptr;
        BlendItem* pkQ = nullptr;
        // The two sources may sit in any slots; p is the one with the lower index, which matters
        // for the ties below.
        for (uint8_t i = 0; i < m_ucArraySize && pkQ == nullptr; ++i)
        {
            if (!m_pkItems[i].m_spInterpolator)
                continue;
            (pkP == nullptr ? pkP : pkQ) = &m_pkItems[i];
        }
        if (pkQ == nullptr)
            return;
        BlendItem& p = *pkP;
        BlendItem& q = *pkQ;
        const float d = p.m_fWeight * p.m_fEase;
        const float f = q.m_fWeight * q.m_fEase;
        // Without this exit the divisions below would divide by zero.
        if (d == 0.0f && f == 0.0f)
        {
            p.m_fShare = q.m_fShare = 0.0f;
            return;
        }
        if (p.m_cPriority > q.m_cPriority)
        {
            // A fully eased-in higher priority hides the lower one completely, whatever the two
            // weights are.
            if (p.m_fEase == 1.0f)
            {
                p.m_fShare = 1.0f;
                q.m_fShare = 0.0f;
                return;
            }
            // The higher priority's ease splits the result between the two sources, and l scales
            // the shares to a sum of 1. With both weights 1, p's ease 0.5 and q's ease 1, d is 0.5
            // and f is 1, the parts are 0.25 and 0.5, and the shares become 1/3 and 2/3.
            const float l = 1.0f / (d * p.m_fEase + f * (1.0f - p.m_fEase));
            p.m_fShare = d * p.m_fEase * l;
            q.m_fShare = f * (1.0f - p.m_fEase) * l;
        }
        else if (p.m_cPriority < q.m_cPriority)
        {
            if (q.m_fEase == 1.0f)
            {
                p.m_fShare = 0.0f;
                q.m_fShare = 1.0f;
                return;
            }
            const float l = 1.0f / (d * (1.0f - q.m_fEase) + f * q.m_fEase);
            p.m_fShare = d * (1.0f - q.m_fEase) * l;
            q.m_fShare = f * q.m_fEase * l;
        }
        else
        {
            // Equal priorities share by weight times ease alone: weights 3 and 1 at ease 1 give
            // 0.75 and 0.25.
            p.m_fShare = d / (d + f);
            q.m_fShare = f / (d + f);
        }
        if (GetOnlyUseHighestWeight())
        {
            // On a tie the source in the lower slot wins. The threshold is not applied in this
            // mode, as the winner takes everything.
            const bool bFirst = p.m_fShare >= q.m_fShare;
            p.m_fShare = bFirst ? 1.0f : 0.0f;
            q.m_fShare = bFirst ? 0.0f : 1.0f;
            return;
        }
        if (m_fWeightThreshold > 0.0f)
        {
            // A share below the threshold is dropped and the other source takes the full 1: with
            // threshold 0.2, shares 0.9 and 0.1 become 1 and 0. If both are below, as 0.4 and 0.6
            // are for a threshold of 0.7, p is kept so that the blend still has a result.
            const bool bDropP = p.m_fShare < m_fWeightThreshold;
            if (bDropP)
                p.m_fShare = 0.0f;
            if (q.m_fShare < m_fWeightThreshold)
            {
                q.m_fShare = 0.0f;
                p.m_fShare = 1.0f;
            }
            else if (bDropP)
            {
                q.m_fShare = 1.0f;
            }
        }
        return;
    }

    // The sums are gathered once after InvalidateWeights. Sources below the second priority are
    // left out of them and get share 0 further down.
    if (m_fTopWeightSum == kInvalidFloat)
    {
        m_fTopWeightSum = m_fSecondWeightSum = m_fTopEase = 0.0f;
        for (uint8_t i = 0; i < m_ucArraySize; ++i)
        {
            const BlendItem& k = m_pkItems[i];
            if (!k.m_spInterpolator)
                continue;
            const float w = k.m_fWeight * k.m_fEase;
            if (k.m_cPriority == m_cTopPriority)
            {
                m_fTopWeightSum += w;
                if (k.m_fEase > m_fTopEase)
                    m_fTopEase = k.m_fEase;
            }
            else if (k.m_cPriority == m_cSecondPriority)
            {
                m_fSecondWeightSum += w;
            }
        }
    }
    const float e = m_fTopEase;
    // The largest ease among the top sources decides how much the second priority shows through.
    // Take one top source with weight 1 and ease 0.5 and two second ones with weight 1 and ease 1:
    // the sums are 0.5 and 2, the total is 1.25 and the factor 0.8, which gives shares of 0.2, 0.4
    // and 0.4.
    const float fTotal = (1.0f - e) * m_fSecondWeightSum + e * m_fTopWeightSum;
    // When nothing carries weight the factor is 0, so all shares become 0 instead of the result of
    // a division by zero.
    const float fFactor = fTotal > 0.0f ? 1.0f / fTotal : 0.0f;
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        BlendItem& k = m_pkItems[i];
        if (!k.m_spInterpolator)
            continue;
        if (k.m_cPriority == m_cTopPriority)
            k.m_fShare = fFactor * k.m_fEase * k.m_fWeight * e;
        else if (k.m_cPriority == m_cSecondPriority)
            k.m_fShare = (1.0f - e) * fFactor * k.m_fEase * k.m_fWeight;
        else
            k.m_fShare = 0.0f;
    }
    // Small shares are dropped and the rest scaled back to a sum of 1: with threshold 0.2, shares
    // 0.6, 0.3 and 0.1 become 2/3, 1/3 and 0. If every share is dropped, they all stay 0.
    if (m_fWeightThreshold > 0.0f)
    {
        float fSum = 0.0f;
        for (uint8_t i = 0; i < m_ucArraySize; ++i)
        {
            BlendItem& k = m_pkItems[i];
            if (!k.m_spInterpolator || k.m_fShare == 0.0f)
                continue;
            if (k.m_fShare < m_fWeightThreshold)
                k.m_fShare = 0.0f;
            fSum += k.m_fShare;
        }
        if (fSum != 1.0f)
        {
            const float g = fSum > 0.0f ? 1.0f / fSum : 0.0f;
            for (uint8_t i = 0; i < m_ucArraySize; ++i)
            {
                if (m_pkItems[i].m_spInterpolator && m_pkItems[i].m_fShare != 0.0f)
                    m_pkItems[i].m_fShare *= g;
            }
        }
    }
    // Runs after the threshold step, so it picks among the shares that were left. The strict
    // comparison keeps the lowest slot on a tie.
    if (GetOnlyUseHighestWeight())
    {
        float fBest = -1.0f;
        uint8_t ucBest = kInvalidIndex;
        for (uint8_t i = 0; i < m_ucArraySize; ++i)
        {
            if (m_pkItems[i].m_fShare > fBest)
            {
                fBest = m_pkItems[i].m_fShare;
                ucBest = i;
            }
        }
        for (uint8_t i = 0; i < m_ucArraySize; ++i)
            m_pkItems[i].m_fShare = 0.0f;
        if (ucBest != kInvalidIndex)
            m_pkItems[ucBest].m_fShare = 1.0f;
    }
}

// Reads the shares as they stand and does not recompute them, so NormalizeWeights has to come
// first after a change.
uint8_t NiBlendInterpolator::GetHighestShareIndex() const
{
    if (m_ucInterpCount == 1)
        return m_ucSingleIdx;
    uint8_t ucBest = kInvalidIndex;
    float fBest = 0.0f;
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        if (m_pkItems[i].m_fShare > fBest)
        {
            fBest = m_pkItems[i].m_fShare;
            ucBest = i;
        }
    }
    return ucBest;
}

float NiBlendInterpolator::ItemTime(const BlendItem& kItem, float fTime) const
{
    return GetManagerControlled() ? kItem.m_fTime : fTime;
}

// The counterpart of ItemTime for a lone source, whose time SetItemTime keeps in m_fSingleTime
// instead of in the slot.
float NiBlendInterpolator::SingleTime(float fTime) const
{
    return GetManagerControlled() ? m_fSingleTime : fTime;
}

void NiBlendInterpolator::CollapseKeys()
{
    if (m_ucInterpCount == 1 && m_pkSingleInterpolator != nullptr)
    {
        m_pkSingleInterpolator->CollapseKeys();
        return;
    }
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        if (m_pkItems[i].m_spInterpolator)
            m_pkItems[i].m_spInterpolator->CollapseKeys();
    }
}

void NiBlendInterpolator::EnsureKeysAt(float fStart, float fEnd)
{
    if (m_ucInterpCount == 1 && m_pkSingleInterpolator != nullptr)
    {
        m_pkSingleInterpolator->EnsureKeysAt(fStart, fEnd);
        return;
    }
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        if (m_pkItems[i].m_spInterpolator)
            m_pkItems[i].m_spInterpolator->EnsureKeysAt(fStart, fEnd);
    }
}

// The copy gets its own slot array of the same size and clones of the sources, so the two blends
// share no slot state.
void NiBlendInterpolator::CopyInto(NiBlendInterpolator* pkCopy, NiCloningContext& kContext)
{
    NiInterpolator::CopyInto(pkCopy, kContext);
    pkCopy->m_ucFlags = m_ucFlags;
    pkCopy->m_ucArraySize = m_ucArraySize;
    pkCopy->m_fWeightThreshold = m_fWeightThreshold;
    pkCopy->m_pkItems.reset(m_ucArraySize > 0 ? new BlendItem[m_ucArraySize] : nullptr);
    // A manager controlled copy keeps only free slots, with no sources and no counts; they have to
    // be added to it anew.
    if (GetManagerControlled())
        return;
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        const BlendItem& kSource = m_pkItems[i];
        BlendItem& kDest = pkCopy->m_pkItems[i];
        if (kSource.m_spInterpolator)
            kDest.m_spInterpolator = static_cast<NiInterpolator*>(kSource.m_spInterpolator->CloneOnce(kContext));
        kDest.m_fWeight = kSource.m_fWeight;
        kDest.m_fShare = kSource.m_fShare;
        kDest.m_cPriority = kSource.m_cPriority;
        kDest.m_fEase = kSource.m_fEase;
        kDest.m_fTime = kSource.m_fTime;
    }
    pkCopy->m_ucInterpCount = m_ucInterpCount;
    pkCopy->m_ucSingleIdx = m_ucSingleIdx;
    pkCopy->m_fSingleTime = m_fSingleTime;
    pkCopy->m_cTopPriority = m_cTopPriority;
    pkCopy->m_cSecondPriority = m_cSecondPriority;
    // The raw pointer must refer to the copy's own clone, since the slot there is what keeps it
    // alive. With no single source the index is 255, which is beyond any array, and the pointer is
    // null.
    pkCopy->m_pkSingleInterpolator = m_ucSingleIdx < m_ucArraySize ? pkCopy->m_pkItems[m_ucSingleIdx].m_spInterpolator.get() : nullptr;
    pkCopy->InvalidateWeights();
}

// Runs on the clone and passes the step on to the cloned sources. CopyInto left the slots of a
// manager controlled clone empty, so there is nothing to pass on.
void NiBlendInterpolator::FixupClone(NiCloningContext& kContext)
{
    NiInterpolator::FixupClone(kContext);
    if (GetManagerControlled())
        return;
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        if (m_pkItems[i].m_spInterpolator)
            m_pkItems[i].m_spInterpolator->FixupClone(kContext);
    }
}

// Reads the values and queues the link ids; the slots stay without sources until ResolveLinks. The
// field order depends on the file version, with two main layouts split at 10.1.0.112.
void NiBlendInterpolator::LoadBinary(NiObjectStream& kStream)
{
    NiInterpolator::LoadBinary(kStream);
    const uint32_t uiVersion = kStream.GetFileVersion();
    const auto fnReadPriority = [&](int8_t& rcPriority) {
        if (uiVersion > NiObjectStream::PackVersion(10, 1, 0, 109))
        {
            kStream.ReadInt8(rcPriority);
            return;
        }
        int32_t iPriority = 0;
        kStream.ReadInt32(iPriority);
        // The lowest 32-bit value is mapped by hand to the lowest 8-bit one. A plain cast keeps
        // only the low byte and would turn it into priority 0.
        rcPriority = iPriority == int32_t(0x80000000u) ? int8_t(-128) : int8_t(iPriority);
    };
    const auto fnReadItems = [&]() {
        if (m_ucArraySize > 0)
        {
            m_pkItems.reset(new BlendItem[m_ucArraySize]);
            for (uint8_t i = 0; i < m_ucArraySize && !kStream.IsMalformed(); ++i)
            {
                BlendItem& kItem = m_pkItems[i];
                kStream.ReadLinkId();
                kStream.ReadFloat(kItem.m_fWeight);
                kStream.ReadFloat(kItem.m_fShare);
                fnReadPriority(kItem.m_cPriority);
                kStream.ReadFloat(kItem.m_fEase);
            }
        }
    };
    const auto fnReadArraySize = [&]() {
        if (uiVersion > NiObjectStream::PackVersion(10, 1, 0, 109))
        {
            kStream.ReadUInt8(m_ucArraySize);
            return;
        }
        uint16_t usSize = 0, usIgnored = 0;
        kStream.ReadUInt16(usSize);
        // The second 16-bit value is not used but has to be read, or every later field would be
        // read from the wrong place.
        kStream.ReadUInt16(usIgnored);
        if (usSize > kMaxArraySize)
            kStream.SetMalformed("blend interpolator slot count");
        m_ucArraySize = usSize > kMaxArraySize ? 0 : uint8_t(usSize);
    };
    const auto fnReadSmall = [&](uint8_t& rucValue) {
        if (uiVersion > NiObjectStream::PackVersion(10, 1, 0, 109))
        {
            kStream.ReadUInt8(rucValue);
            return;
        }
        uint16_t usValue = 0;
        kStream.ReadUInt16(usValue);
        // Clamping sends every larger index to 255, the value for no slot. A plain cast would
        // wrap, turning 256 into slot 0.
        rucValue = usValue > 255 ? 255 : uint8_t(usValue);
    };

    m_pkItems.reset();
    m_ucArraySize = 0;
    m_bSingleLinkRead = false;
    if (uiVersion >= NiObjectStream::PackVersion(10, 1, 0, 112))
    {
        kStream.ReadUInt8(m_ucFlags);
        // The shares read from the file are used as they are until a weight, an ease or the set of
        // sources changes.
        m_ucFlags &= ~kWeightsDirtyMask;
        kStream.ReadUInt8(m_ucArraySize);
        if (m_ucArraySize > kMaxArraySize)
        {
            kStream.SetMalformed("blend interpolator slot count");
            m_ucArraySize = 0;
        }
        kStream.ReadFloat(m_fWeightThreshold);
        // Such a record ends here, as SaveBinary writes no sources for it; the slots are created
        // free.
        if (GetManagerControlled())
        {
            if (m_ucArraySize > 0)
                m_pkItems.reset(new BlendItem[m_ucArraySize]);
        }
        else
        {
            kStream.ReadUInt8(m_ucInterpCount);
            kStream.ReadUInt8(m_ucSingleIdx);
            kStream.ReadInt8(m_cTopPriority);
            kStream.ReadInt8(m_cSecondPriority);
            kStream.ReadFloat(m_fSingleTime);
            kStream.ReadFloat(m_fTopWeightSum);
            kStream.ReadFloat(m_fSecondWeightSum);
            kStream.ReadFloat(m_fTopEase);
            // 17 bytes is the size of one slot record: four each for the link, weight, share and
            // ease, and one for the priority. The check comes before the slot array is allocated
            // for that count.
            if (!kStream.CheckReadCount(m_ucArraySize, 17))
                return;
            fnReadItems();
            kStream.ReadLinkId();
            m_bSingleLinkRead = true;
        }
    }
    else
    {
        if (uiVersion > NiObjectStream::PackVersion(10, 1, 0, 111))
            kStream.ReadUInt8(m_ucFlags);
        fnReadArraySize();
        if (!kStream.CheckReadCount(m_ucArraySize, 17))
            return;
        fnReadItems();
        uint8_t ucByte = 0;
        kStream.ReadUInt8(ucByte);
        // The older layout stores the two modes as separate bytes, which are folded into the flag
        // bits here.
        SetManagerControlled(ucByte != 0);
        kStream.ReadFloat(m_fWeightThreshold);
        kStream.ReadUInt8(ucByte);
        m_ucFlags = ucByte != 0 ? (m_ucFlags | kOnlyUseHighestWeightMask) : (m_ucFlags & ~kOnlyUseHighestWeightMask);
        fnReadSmall(m_ucInterpCount);
        fnReadSmall(m_ucSingleIdx);
        if (uiVersion > NiObjectStream::PackVersion(10, 1, 0, 107))
        {
            kStream.ReadLinkId();
            m_bSingleLinkRead = true;
            kStream.ReadFloat(m_fSingleTime);
        }
        fnReadPriority(m_cTopPriority);
        fnReadPriority(m_cSecondPriority);
        m_ucFlags &= ~kWeightsDirtyMask;
    }
}

// Tells whether linking pkStart into a slot would close a reference cycle.
bool NiBlendInterpolator::LeadsBackTo(const NiInterpolator* pkStart) const
{
    // Walks the sources linked so far through blend items (iteratively, each blend once).
    std::vector<const NiInterpolator*> kPending{pkStart};
    std::unordered_set<const NiInterpolator*> kSeen;
    while (!kPending.empty())
    {
        const NiInterpolator* pkInterpolator = kPending.back();
        kPending.pop_back();
        if (pkInterpolator == this)
            return true;
        // A source that is not a blend has no items to follow, and one already seen was expanded
        // before, so cycles elsewhere cannot keep the loop running.
        if (!IsKindOf(&NiBlendInterpolator::ms_kTypeRecord, pkInterpolator) || !kSeen.insert(pkInterpolator).second)
            continue;
        const NiBlendInterpolator* pkBlend = static_cast<const NiBlendInterpolator*>(pkInterpolator);
        if (!pkBlend->m_pkItems)
            continue;
        for (uint8_t i = 0; i < pkBlend->m_ucArraySize; ++i)
        {
            if (pkBlend->m_pkItems[i].m_spInterpolator)
                kPending.push_back(pkBlend->m_pkItems[i].m_spInterpolator.get());
        }
    }
    return false;
}

// Takes the ids in the order LoadBinary read them, slots first and then the single link, so each
// one must be consumed even when its object is refused.
void NiBlendInterpolator::ResolveLinks(NiObjectStream& kStream)
{
    NiInterpolator::ResolveLinks(kStream);
    const bool bItemsInFile = !GetManagerControlled() || kStream.GetFileVersion() < NiObjectStream::PackVersion(10, 1, 0, 112);
    uint8_t ucOccupied = 0;
    if (bItemsInFile && m_pkItems)
    {
        for (uint8_t i = 0; i < m_ucArraySize; ++i)
        {
            NiObject* pkObject = kStream.GetObjectFromLinkId();
            if (pkObject != nullptr && !IsKindOf(&NiInterpolator::ms_kTypeRecord, pkObject))
            {
                kStream.SetMalformed("blend item link of another class");
                pkObject = nullptr;
            }
            // A source that reaches this blend through blend items would hold it forever: the
            // link closing the cycle is refused.
            if (pkObject != nullptr && LeadsBackTo(static_cast<NiInterpolator*>(pkObject)))
            {
                // Say A and B name each other. A is resolved first and takes B, whose slots are
                // still empty; when B is resolved, the walk from A reaches B and the link is
                // refused.
                kStream.SetMalformed("blend items link back to their blend");
                pkObject = nullptr;
            }
            m_pkItems[i].m_spInterpolator = static_cast<NiInterpolator*>(pkObject);
            ucOccupied += m_pkItems[i].m_spInterpolator ? 1 : 0;
        }
    }
    // The id is consumed only to keep the stream's link order; the object it yields is ignored.
    if (m_bSingleLinkRead)
        kStream.GetObjectFromLinkId();
    m_bSingleLinkRead = false;
    if (!bItemsInFile)
        return;
    // The single source is always the single slot's own source (the file's single link is not
    // trusted: it holds no reference).
    if (ucOccupied != m_ucInterpCount || (m_ucSingleIdx != kInvalidIndex && m_ucSingleIdx >= m_ucArraySize) ||
        (m_ucInterpCount == 1 && (m_ucSingleIdx == kInvalidIndex || !m_pkItems[m_ucSingleIdx].m_spInterpolator)))
    {
        // The slots keep the sources they got, and the count is set to what is really there,
        // without a single source.
        kStream.SetMalformed("blend interpolator slots disagree with their count");
        m_ucInterpCount = ucOccupied;
        m_ucSingleIdx = kInvalidIndex;
        m_pkSingleInterpolator = nullptr;
        return;
    }
    m_pkSingleInterpolator = m_ucInterpCount == 1 ? m_pkItems[m_ucSingleIdx].m_spInterpolator.get() : nullptr;
    if (m_ucInterpCount != 1)
        m_ucSingleIdx = kInvalidIndex;
}

// Manager controlled sources are not registered because SaveBinary writes no links to them.
bool NiBlendInterpolator::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiInterpolator::RegisterForSave(kStream))
        return false;
    if (!GetManagerControlled())
    {
        for (uint8_t i = 0; i < m_ucArraySize; ++i)
        {
            if (m_pkItems[i].m_spInterpolator)
                m_pkItems[i].m_spInterpolator->RegisterForSave(kStream);
        }
    }
    return true;
}

void NiBlendInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiInterpolator::SaveBinary(kStream);
    kStream.WriteUInt8(m_ucFlags);
    kStream.WriteUInt8(m_ucArraySize);
    kStream.WriteFloat(m_fWeightThreshold);
    if (GetManagerControlled())
        return;
    kStream.WriteUInt8(m_ucInterpCount);
    kStream.WriteUInt8(m_ucSingleIdx);
    kStream.WriteInt8(m_cTopPriority);
    kStream.WriteInt8(m_cSecondPriority);
    kStream.WriteFloat(m_fSingleTime);
    kStream.WriteFloat(m_fTopWeightSum);
    kStream.WriteFloat(m_fSecondWeightSum);
    kStream.WriteFloat(m_fTopEase);
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        const BlendItem& kItem = m_pkItems[i];
        kStream.SaveLinkId(kItem.m_spInterpolator.get());
        kStream.WriteFloat(kItem.m_fWeight);
        kStream.WriteFloat(kItem.m_fShare);
        kStream.WriteInt8(kItem.m_cPriority);
        kStream.WriteFloat(kItem.m_fEase);
    }
    kStream.SaveLinkId(m_pkSingleInterpolator);
}

// Compares slot by slot, so the same sources in different slots count as different. Sources are
// compared by value, not by address. Slot times and the cached weight sums are left out.
bool NiBlendInterpolator::IsEqual(const NiObject* pkOther) const
{
    if (!NiInterpolator::IsEqual(pkOther))
        return false;
    const NiBlendInterpolator* pkBlend = static_cast<const NiBlendInterpolator*>(pkOther);
    if (m_ucArraySize != pkBlend->m_ucArraySize)
        return false;
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        const BlendItem& a = m_pkItems[i];
        const BlendItem& b = pkBlend->m_pkItems[i];
        // The negations compare only whether each slot is occupied, which makes sure that b has a
        // source when the next test passes it on.
        if (!a.m_spInterpolator != !b.m_spInterpolator)
            return false;
        if (a.m_spInterpolator && !a.m_spInterpolator->IsEqual(b.m_spInterpolator.get()))
            return false;
        if (a.m_fWeight != b.m_fWeight || a.m_fShare != b.m_fShare || a.m_cPriority != b.m_cPriority ||
            a.m_fEase != b.m_fEase)
            return false;
    }
    // The weights-dirty bit is cache state (cleared by loading), not part of the value.
    if (((m_ucFlags ^ pkBlend->m_ucFlags) & ~kWeightsDirtyMask) != 0 || m_fWeightThreshold != pkBlend->m_fWeightThreshold ||
        m_ucInterpCount != pkBlend->m_ucInterpCount || m_ucSingleIdx != pkBlend->m_ucSingleIdx)
        return false;
    if (!m_pkSingleInterpolator != !pkBlend->m_pkSingleInterpolator)
        return false;
    if (m_pkSingleInterpolator && !m_pkSingleInterpolator->IsEqual(pkBlend->m_pkSingleInterpolator))
        return false;
    return m_fSingleTime == pkBlend->m_fSingleTime && m_cTopPriority == pkBlend->m_cTopPriority &&
           m_cSecondPriority == pkBlend->m_cSecondPriority;
}

// Adds the blend's settings after the base class lines; the individual slots, the priorities and
// the single time are not listed.
void NiBlendInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBlendInterpolator::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUChar("m_ucArraySize", m_ucArraySize));
    kLines.Add(ViewerStringUChar("ms_ucArrayGrowBy", ms_ucArrayGrowBy));
    kLines.Add(ViewerStringBool("ManagerControlled", GetManagerControlled()));
    kLines.Add(ViewerStringFloat("m_fWeightThreshold", m_fWeightThreshold));
    kLines.Add(ViewerStringBool("m_bOnlyUseHighestWeight", GetOnlyUseHighestWeight()));
    kLines.Add(ViewerStringUChar("m_ucInterpCount", m_ucInterpCount));
    kLines.Add(ViewerStringUChar("m_ucSingleIdx", m_ucSingleIdx));
}
