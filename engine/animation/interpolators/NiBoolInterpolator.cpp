/*
 * Answers a flag for a time, from keys or from a constant. The plain class leaves the lookup to
 * Evaluate and passes the outcome through FinishBool, which reduces it to 0 or 1. The timeline
 * class does its own key lookup when the time has changed, and uses the previous key index and the
 * previous flag to notice keys that were jumped over.
 */
#include "engine/animation/interpolators/NiBoolInterpolator.h"

NiBoolInterpolator::NiBoolInterpolator() = default;
NiBoolInterpolator::NiBoolInterpolator(NiBoolData* pkData) : NiKeyChannelInterpolator(pkData) {}
NiBoolInterpolator::NiBoolInterpolator(const uint8_t& kValue) : NiKeyChannelInterpolator(kValue) {}

NiObject* NiBoolInterpolator::CreateObject()
{
    return new NiBoolInterpolator;
}

bool NiBoolInterpolator::UpdateBool(float fTime, NiObjectNET*, uint8_t& rkValue)
{
    // rkValue is passed by reference, so FinishBool reads it only after Evaluate has written it.
    return FinishBool(Evaluate(fTime, rkValue), rkValue);
}

bool NiBoolInterpolator::FinishBool(bool bValid, uint8_t& rucValue)
{
    // A valid 5 becomes 1, and a failure becomes 0 whatever the value holds, so the no-value
    // marker does not reach the caller.
    rucValue = bValid && rucValue != 0 ? 1 : 0;
    return bValid;
}

NiBoolTimelineInterpolator::NiBoolTimelineInterpolator() = default;
NiBoolTimelineInterpolator::NiBoolTimelineInterpolator(NiBoolData* pkData) : NiBoolInterpolator(pkData) {}
NiBoolTimelineInterpolator::NiBoolTimelineInterpolator(uint8_t ucValue) : NiBoolInterpolator(ucValue) {}

NiObject* NiBoolTimelineInterpolator::CreateObject()
{
    return new NiBoolTimelineInterpolator;
}

bool NiBoolTimelineInterpolator::UpdateBool(float fTime, NiObjectNET*, uint8_t& rucValue)
{
    // A repeated time, missing data or an empty channel skips the scan and uses the ordinary
    // evaluation.
    if (fTime != m_fCachedTime && m_spData && m_spData->GetChannel().HasKeys())
    {
        const KeyChannel& k = m_spData->GetChannel();
        // Must be saved before InterpBoolKeys, which moves m_uiLastIdx to the new position.
        const uint32_t uiPrevious = m_uiLastIdx;
        const uint8_t ucValue = InterpBoolKeys(fTime, k.pvKeys, k.eType, k.uiNumKeys, m_uiLastIdx, k.ucStride) ? 1 : 0;
        const uint32_t uiNew = m_uiLastIdx;
        uint8_t ucResult = ucValue;
        // If the flag changed, the change itself is the answer; only an unchanged flag can hide a
        // pulse.
        if (ucValue == m_ucPreviousValue)
        {
            // A pulse of the other flag among the keys passed over is reported once.
            const uint8_t ucPulse = ucValue ? 0 : 1;
            auto fnPulseIn = [&](uint32_t uiFrom, uint32_t uiTo) {
                for (uint32_t i = uiFrom; i < uiTo && i < k.uiNumKeys; ++i)
                {
                    if (static_cast<const BoolKey*>(k.KeyAtIndex(i))->ucValue == ucPulse)
                        return true;
                }
                return false;
            };
            // Both end keys are left out. Going from key 2 to 5 checks 3 and 4. A lower new index
            // is taken as a wrap: with 8 keys, going from 6 to 1 checks 7 and then 0.
            const bool bPulse = uiNew >= uiPrevious ? fnPulseIn(uiPrevious + 1, uiNew)
                                                    : fnPulseIn(uiPrevious + 1, k.uiNumKeys) || fnPulseIn(0, uiNew);
            if (bPulse)
                ucResult = ucPulse;
        }
        m_kValue = ucResult;
        // Stores the sampled flag, not the pulse. Otherwise the next step would look like a change
        // and skip its scan.
        m_ucPreviousValue = ucValue;
        if (!KeyValueTraits<KEYCONTENT_BOOL>::IsValid(m_kValue))
            return FinishBool(false, rucValue);
        rucValue = m_kValue;
        m_fCachedTime = fTime;
        return FinishBool(true, rucValue);
    }
    return FinishBool(Evaluate(fTime, rucValue), rucValue);
}

NiObject* NiBoolTimelineInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiBoolTimelineInterpolator* pkCopy = new NiBoolTimelineInterpolator;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiBoolTimelineInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiBoolInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBoolTimelineInterpolator::ms_kTypeRecord.GetName()));
}

bool NiBoolInterpolator::SupportsBool() const
{
    return true;
}

NiObject* NiBoolInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiBoolInterpolator* pkCopy = new NiBoolInterpolator;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiBoolInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    // Calls the key-based base directly, matching the parent named in the type record, and then
    // adds the value lines itself.
    NiKeyBasedInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBoolInterpolator::ms_kTypeRecord.GetName()));
    AddValueLines(kLines, "m_bBoolValue", "m_spBoolData");
}
