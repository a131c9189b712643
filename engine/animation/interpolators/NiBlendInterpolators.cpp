/*
 * Mixes the values of several source interpolators into one, for six kinds of value. An update
 * stores the time and then branches on m_ucInterpCount: no source is a failure, one source is
 * evaluated directly at the time SingleTime gives, and more are mixed by weight. The mix needs
 * NormalizeWeights before VisitShares, whose first callback gets a share with a value and whose
 * second gets the share of a source that gave none. Five kinds also keep the result in a member
 * that cloning, streaming, comparison and debug output use; the transform kind only fills the
 * caller's value.
 */
#include "engine/animation/interpolators/NiBlendInterpolators.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cmath>

// Expands to the two constructors and the factory that each class declares. The kept values are
// not touched here: they start from the member initialisers in the header, so an object from
// CreateObject holds the invalid marker until it is loaded or updated.
#define NI_BLEND_BOILERPLATE(classname)                                                                    \
    classname::classname() = default;                                                                      \
    classname::classname(bool bManagerControlled, float fWeightThreshold, uint8_t ucArraySize)             \
        : NiBlendInterpolator(bManagerControlled, fWeightThreshold, ucArraySize)                           \
    {                                                                                                      \
    }                                                                                                      \
    NiObject* classname::CreateObject() { return new classname; }

NI_BLEND_BOILERPLATE(NiBlendTransformInterpolator)
NI_BLEND_BOILERPLATE(NiBlendQuaternionInterpolator)
NI_BLEND_BOILERPLATE(NiBlendPoint3Interpolator)
NI_BLEND_BOILERPLATE(NiBlendFloatInterpolator)
NI_BLEND_BOILERPLATE(NiBlendColorInterpolator)
NI_BLEND_BOILERPLATE(NiBlendBoolInterpolator)
#undef NI_BLEND_BOILERPLATE

namespace
{
// Scales to unit length. A zero quaternion is returned unchanged, which avoids a division by zero;
// this can occur when weighted rotations cancel out.
NiQuaternion Normalised(NiQuaternion q)
{
    const float fLength = std::sqrt(q.Dot(q));
    return fLength > 0.0f ? q.ScaledBy(1.0f / fLength) : q;
}
} // namespace

// ---- Transform ---------------------------------------------------------------------------------

bool NiBlendTransformInterpolator::UpdateTransform(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue)
{
    m_fCachedTime = fTime;
    if (m_ucInterpCount == 1)
    {
        // A lone source is not weighted, so its transform goes straight to the caller. The time is
        // tested first, so the source is not evaluated at kInvalidFloat.
        const float fSingle = SingleTime(fTime);
        if (fSingle != kInvalidFloat && m_pkSingleInterpolator != nullptr &&
            m_pkSingleInterpolator->UpdateTransform(fSingle, pkTarget, rkValue))
            return true;
        // Whatever the source left in rkValue is replaced, so a failed update does not hand out a
        // half-written transform.
        rkValue.MakeInvalid();
        return false;
    }
    if (m_ucInterpCount == 0)
    {
        rkValue.MakeInvalid();
        return false;
    }
    // This must come before VisitShares: the totals below start at 1 and are only correct if the
    // shares add up to 1.
    NormalizeWeights();
    NiPoint3 kTransSum(0.0f, 0.0f, 0.0f);
    // Translation and scale each track the share that really contributed, because a source may
    // supply one channel and not the other.
    float fTransTotal = 1.0f;
    float fScaleSum = 0.0f;
    float fScaleTotal = 1.0f;
    NiQuaternion kRotSum(0.0f, 0.0f, 0.0f, 0.0f);
    bool bTrans = false, bRot = false, bScale = false;
    // The member pointer names the base method, but the call through it is virtual, so each source
    // runs its own override.
    VisitShares(fTime, pkTarget, &NiInterpolator::UpdateTransform, [&](float s, const NiQuatTransform& kT) {
        if (kT.IsTranslateValid())
        {
            kTransSum.AddInPlace(kT.m_kTranslate.Scale(s));
            bTrans = true;
        }
        else
        {
            // The share of a source without a translation is taken out of the divisor. With shares
            // 0.5, 0.3 and 0.2 and no translation from the last, the sum is divided by 0.8, so the
            // other two still count fully.
            fTransTotal -= s;
        }
        if (kT.IsRotateValid())
        {
            NiQuaternion q = kT.m_kRotate;
            // q and its negation are the same rotation. Flipping q to the side of the sum so far
            // stops two nearly equal rotations with opposite signs from cancelling out. The first
            // rotation is taken as it is and sets the side.
            if (bRot && q.Dot(kRotSum) < 0.0f)
                q = q.Negate();
            // Rotation needs no running total, since normalising the sum at the end removes the
            // effect of missing shares.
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
    }, [&](float s) {
        // A source that gave no transform at all leaves both divisors.
        fTransTotal -= s;
        fScaleTotal -= s;
    });
    // All channels start invalid and only those that received a value are filled, so a channel
    // that no source supplied stays invalid in the result.
    rkValue.MakeInvalid();
    if (bTrans)
        rkValue.m_kTranslate = kTransSum.Scale(1.0f / fTransTotal);
    if (bRot)
        rkValue.m_kRotate = Normalised(kRotSum);
    if (bScale)
        rkValue.m_fScale = fScaleSum / fScaleTotal;
    // One valid channel is enough for success, so callers must still check each channel before
    // using it.
    return bTrans || bRot || bScale;
}

bool NiBlendTransformInterpolator::SupportsTransform() const
{
    return true;
}

bool NiBlendTransformInterpolator::AcceptsInterpolator(const NiInterpolator* pkInterpolator) const
{
    // The null test comes first because the support query is a call on the source.
    return pkInterpolator != nullptr && pkInterpolator->SupportsTransform();
}

NiObject* NiBlendTransformInterpolator::NewCopy(NiCloningContext& kContext)
{
    // This class adds no fields of its own, so CopyInto is all that a copy needs.
    NiBlendTransformInterpolator* pkCopy = new NiBlendTransformInterpolator;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiBlendTransformInterpolator::LoadBinary(NiObjectStream& kStream)
{
    NiBlendInterpolator::LoadBinary(kStream);
    // Older records hold a transform after the base data. It has to be read, though its value is
    // dropped, or the next read would start at the wrong place in the stream.
    if (kStream.GetFileVersion() <= NiObjectStream::PackVersion(10, 1, 0, 109))
    {
        NiQuatTransform kIgnored;
        kIgnored.LoadBinary(kStream);
    }
}

void NiBlendTransformInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiBlendInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBlendTransformInterpolator::ms_kTypeRecord.GetName()));
}

// ---- Quaternion --------------------------------------------------------------------------------

bool NiBlendQuaternionInterpolator::UpdateQuaternion(float fTime, NiObjectNET* pkTarget, NiQuaternion& rkValue)
{
    m_fCachedTime = fTime;
    bool bValid = false;
    if (m_ucInterpCount == 1)
    {
        const float fSingle = SingleTime(fTime);
        // The source writes straight into the kept value, without normalising here. If it fails,
        // the marker assigned further down replaces what it wrote.
        bValid = fSingle != kInvalidFloat && m_pkSingleInterpolator != nullptr &&
                 m_pkSingleInterpolator->UpdateQuaternion(fSingle, pkTarget, m_kQuaternionValue);
    }
    else if (m_ucInterpCount > 1)
    {
        NormalizeWeights();
        // The zero start has no influence on the result: the first step scales it by an
        // accumulated share of 0.
        m_kQuaternionValue = NiQuaternion(0.0f, 0.0f, 0.0f, 0.0f);
        float fAccumulated = 0.0f;
        VisitShares(fTime, pkTarget, &NiInterpolator::UpdateQuaternion, [&](float s, NiQuaternion q) {
            // The sign is compared with the running mix, and only once something has been mixed
            // in.
            if (fAccumulated > 0.0f && q.Dot(m_kQuaternionValue) < 0.0f)
                q = q.Negate();
            // The mix is renormalised after each source, and the kept part is weighted by the
            // shares used so far. With shares 0.5, 0.3 and 0.2 the second step weighs 0.5 against
            // 0.3 and the third 0.8 against 0.2. The result can therefore depend on the order of
            // the sources.
            m_kQuaternionValue = Normalised(m_kQuaternionValue.ScaledBy(fAccumulated).Add(q.ScaledBy(s)));
            fAccumulated += s;
            bValid = true;
        }, [](float) {});
    }
    // Covers no sources, a failed single source and a mix in which nobody answered.
    if (!bValid)
        m_kQuaternionValue = InvalidQuaternion;
    rkValue = m_kQuaternionValue;
    return bValid;
}

bool NiBlendQuaternionInterpolator::SupportsQuaternion() const
{
    return true;
}

bool NiBlendQuaternionInterpolator::AcceptsInterpolator(const NiInterpolator* pkInterpolator) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsQuaternion();
}

NiObject* NiBlendQuaternionInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiBlendQuaternionInterpolator* pkCopy = new NiBlendQuaternionInterpolator;
    CopyInto(pkCopy, kContext);
    // The kept value belongs to this class, so it is copied here in addition to CopyInto; a new
    // field would need its own line.
    pkCopy->m_kQuaternionValue = m_kQuaternionValue;
    return pkCopy;
}

void NiBlendQuaternionInterpolator::LoadBinary(NiObjectStream& kStream)
{
    // The base record comes first, in the same order as in SaveBinary. Changing one side alone
    // would break the reading of saved files.
    NiBlendInterpolator::LoadBinary(kStream);
    m_kQuaternionValue.LoadBinary(kStream);
}

void NiBlendQuaternionInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiBlendInterpolator::SaveBinary(kStream);
    m_kQuaternionValue.SaveBinary(kStream);
}

bool NiBlendQuaternionInterpolator::IsEqual(const NiObject* pkOther) const
{
    // The base comparison must stay on the left: the cast is reached only when it succeeds and
    // relies on the other object being of this class.
    return NiBlendInterpolator::IsEqual(pkOther) &&
           !Float4Differs(m_kQuaternionValue, static_cast<const NiBlendQuaternionInterpolator*>(pkOther)->m_kQuaternionValue);
}

void NiBlendQuaternionInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiBlendInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBlendQuaternionInterpolator::ms_kTypeRecord.GetName()));
    kLines.Add(m_kQuaternionValue.GetViewerString("m_kQuaternionValue"));
}

// ---- Point -------------------------------------------------------------------------------------

bool NiBlendPoint3Interpolator::UpdatePoint3(float fTime, NiObjectNET* pkTarget, NiPoint3& rkValue)
{
    m_fCachedTime = fTime;
    if (m_ucInterpCount == 1)
    {
        const float fSingle = SingleTime(fTime);
        // Without a usable time the update stops here, and the kept point, its flag and rkValue
        // stay as they were. The transform and quaternion blends instead answer with an invalid
        // value in this case.
        if (fSingle == kInvalidFloat)
            return false;
        m_bValidValue = m_pkSingleInterpolator != nullptr &&
                        m_pkSingleInterpolator->UpdatePoint3(fSingle, pkTarget, m_kPoint3Value);
    }
    else if (m_ucInterpCount > 1)
    {
        NormalizeWeights();
        // The kept point serves as the accumulator, so it holds an unfinished sum until the
        // rescaling below.
        m_kPoint3Value = NiPoint3(0.0f, 0.0f, 0.0f);
        float fTotal = 1.0f;
        m_bValidValue = false;
        VisitShares(fTime, pkTarget, &NiInterpolator::UpdatePoint3, [&](float s, const NiPoint3& p) {
            m_kPoint3Value.AddInPlace(p.Scale(s));
            m_bValidValue = true;
        }, [&](float s) { fTotal -= s; });
        // Rescales to the shares that answered. With shares 0.75 and 0.25 and only the first
        // answering x = 4, the sum is 3, the total is 0.75 and x is 4 again. The test also avoids
        // dividing by a total of about 0 when nobody answered.
        if (m_bValidValue)
            m_kPoint3Value = m_kPoint3Value.Scale(1.0f / fTotal);
    }
    else
    {
        m_bValidValue = false;
    }
    // Keeps flag and value in step: a false flag goes with the marker point.
    if (!m_bValidValue)
        m_kPoint3Value = kInvalidPoint3;
    rkValue = m_kPoint3Value;
    return m_bValidValue;
}

bool NiBlendPoint3Interpolator::SupportsPoint3() const
{
    return true;
}

bool NiBlendPoint3Interpolator::AcceptsInterpolator(const NiInterpolator* pkInterpolator) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsPoint3();
}

NiObject* NiBlendPoint3Interpolator::NewCopy(NiCloningContext& kContext)
{
    NiBlendPoint3Interpolator* pkCopy = new NiBlendPoint3Interpolator;
    CopyInto(pkCopy, kContext);
    pkCopy->m_kPoint3Value = m_kPoint3Value;
    pkCopy->m_bValidValue = m_bValidValue;
    return pkCopy;
}

void NiBlendPoint3Interpolator::LoadBinary(NiObjectStream& kStream)
{
    NiBlendInterpolator::LoadBinary(kStream);
    m_kPoint3Value.LoadBinary(kStream);
    // The flag is not part of the record, so it is derived from the point. One component that
    // differs from kInvalidFloat is enough to make the point valid.
    m_bValidValue = m_kPoint3Value.x != kInvalidFloat || m_kPoint3Value.y != kInvalidFloat ||
                    m_kPoint3Value.z != kInvalidFloat;
}

void NiBlendPoint3Interpolator::SaveBinary(NiObjectStream& kStream)
{
    NiBlendInterpolator::SaveBinary(kStream);
    m_kPoint3Value.SaveBinary(kStream);
}

bool NiBlendPoint3Interpolator::IsEqual(const NiObject* pkOther) const
{
    // The validity flag is left out of the comparison.
    return NiBlendInterpolator::IsEqual(pkOther) &&
           m_kPoint3Value.Equals(static_cast<const NiBlendPoint3Interpolator*>(pkOther)->m_kPoint3Value);
}

void NiBlendPoint3Interpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiBlendInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBlendPoint3Interpolator::ms_kTypeRecord.GetName()));
    kLines.Add(m_kPoint3Value.GetViewerString("m_kPoint3Value"));
}

// ---- Float -------------------------------------------------------------------------------------

bool NiBlendFloatInterpolator::UpdateFloat(float fTime, NiObjectNET* pkTarget, float& rfValue)
{
    m_fCachedTime = fTime;
    bool bValid = false;
    if (m_ucInterpCount == 1)
    {
        const float fSingle = SingleTime(fTime);
        // As in the point blend, an unusable time leaves the kept number and rfValue untouched.
        if (fSingle == kInvalidFloat)
            return false;
        bValid = m_pkSingleInterpolator != nullptr && m_pkSingleInterpolator->UpdateFloat(fSingle, pkTarget, m_fFloatValue);
    }
    else if (m_ucInterpCount > 1)
    {
        NormalizeWeights();
        m_fFloatValue = 0.0f;
        float fTotal = 1.0f;
        VisitShares(fTime, pkTarget, &NiInterpolator::UpdateFloat, [&](float s, float f) {
            m_fFloatValue += s * f;
            bValid = true;
        }, [&](float s) { fTotal -= s; });
        // This division also runs when no source answered; the quotient is then discarded, because
        // bValid is still false and the marker is stored below.
        m_fFloatValue = m_fFloatValue / fTotal;
    }
    // There is no separate flag for numbers: kInvalidFloat in the kept value is itself the sign of
    // no value, and it is also what a save writes.
    if (!bValid)
        m_fFloatValue = kInvalidFloat;
    rfValue = m_fFloatValue;
    return bValid;
}

bool NiBlendFloatInterpolator::SupportsFloat() const
{
    return true;
}

bool NiBlendFloatInterpolator::AcceptsInterpolator(const NiInterpolator* pkInterpolator) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsFloat();
}

NiObject* NiBlendFloatInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiBlendFloatInterpolator* pkCopy = new NiBlendFloatInterpolator;
    CopyInto(pkCopy, kContext);
    pkCopy->m_fFloatValue = m_fFloatValue;
    return pkCopy;
}

void NiBlendFloatInterpolator::LoadBinary(NiObjectStream& kStream)
{
    NiBlendInterpolator::LoadBinary(kStream);
    kStream.ReadFloat(m_fFloatValue);
}

void NiBlendFloatInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiBlendInterpolator::SaveBinary(kStream);
    kStream.WriteFloat(m_fFloatValue);
}

bool NiBlendFloatInterpolator::IsEqual(const NiObject* pkOther) const
{
    // The comparison is exact, with no tolerance, and a NaN is unequal even to itself.
    return NiBlendInterpolator::IsEqual(pkOther) &&
           m_fFloatValue == static_cast<const NiBlendFloatInterpolator*>(pkOther)->m_fFloatValue;
}

void NiBlendFloatInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiBlendInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBlendFloatInterpolator::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("m_fFloatValue", m_fFloatValue));
}

// ---- Colour ------------------------------------------------------------------------------------

bool NiBlendColorInterpolator::UpdateColor(float fTime, NiObjectNET* pkTarget, NiColorRGBA& rkValue)
{
    m_fCachedTime = fTime;
    if (m_ucInterpCount == 1)
    {
        const float fSingle = SingleTime(fTime);
        // The kept colour, its flag and rkValue all remain from before when there is no usable
        // time.
        if (fSingle == kInvalidFloat)
            return false;
        m_bValidValue = m_pkSingleInterpolator != nullptr &&
                        m_pkSingleInterpolator->UpdateColor(fSingle, pkTarget, m_kColorValue);
    }
    else if (m_ucInterpCount > 1)
    {
        NormalizeWeights();
        // The sum is built in a local, so the kept colour changes only once the mix is finished.
        // Alpha is weighted just like red, green and blue.
        NiColorRGBA kSum(0.0f, 0.0f, 0.0f, 0.0f);
        float fTotal = 1.0f;
        m_bValidValue = false;
        VisitShares(fTime, pkTarget, &NiInterpolator::UpdateColor, [&](float s, const NiColorRGBA& c) {
            kSum = NiColorRGBA(kSum.r + s * c.r, kSum.g + s * c.g, kSum.b + s * c.b, kSum.a + s * c.a);
            m_bValidValue = true;
        }, [&](float s) { fTotal -= s; });
        // If shares of 0.5 each yield one red of 0.8 and one missing answer, the sum 0.4 is
        // multiplied by 1 / 0.5 and red is 0.8 again.
        if (m_bValidValue)
        {
            const float f = 1.0f / fTotal;
            m_kColorValue = NiColorRGBA(kSum.r * f, kSum.g * f, kSum.b * f, kSum.a * f);
        }
    }
    else
    {
        m_bValidValue = false;
    }
    if (!m_bValidValue)
        m_kColorValue = kInvalidColor;
    rkValue = m_kColorValue;
    return m_bValidValue;
}

bool NiBlendColorInterpolator::SupportsColor() const
{
    return true;
}

bool NiBlendColorInterpolator::AcceptsInterpolator(const NiInterpolator* pkInterpolator) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsColor();
}

NiObject* NiBlendColorInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiBlendColorInterpolator* pkCopy = new NiBlendColorInterpolator;
    CopyInto(pkCopy, kContext);
    pkCopy->m_kColorValue = m_kColorValue;
    // Flag and colour are copied together, so the copy reports the same validity without an
    // update.
    pkCopy->m_bValidValue = m_bValidValue;
    return pkCopy;
}

void NiBlendColorInterpolator::LoadBinary(NiObjectStream& kStream)
{
    NiBlendInterpolator::LoadBinary(kStream);
    m_kColorValue.LoadBinary(kStream);
    // The flag is rebuilt by comparing with the marker colour, since the record stores only the
    // colour.
    m_bValidValue = Float4Differs(m_kColorValue, kInvalidColor);
}

void NiBlendColorInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiBlendInterpolator::SaveBinary(kStream);
    m_kColorValue.SaveBinary(kStream);
}

bool NiBlendColorInterpolator::IsEqual(const NiObject* pkOther) const
{
    return NiBlendInterpolator::IsEqual(pkOther) &&
           !Float4Differs(m_kColorValue, static_cast<const NiBlendColorInterpolator*>(pkOther)->m_kColorValue);
}

void NiBlendColorInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiBlendInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBlendColorInterpolator::ms_kTypeRecord.GetName()));
    kLines.Add(m_kColorValue.GetViewerString("m_kColorValue"));
}

// ---- Flag --------------------------------------------------------------------------------------

bool NiBlendBoolInterpolator::UpdateBool(float fTime, NiObjectNET* pkTarget, uint8_t& rucValue)
{
    m_fCachedTime = fTime;
    if (m_ucInterpCount == 1)
    {
        const float fSingle = SingleTime(fTime);
        // Here too the kept flag and rucValue are left alone when the time is unusable.
        if (fSingle == kInvalidFloat)
            return false;
        // The source answers into a local, so a failed call cannot change the kept flag. Control
        // then falls through to the shared failure exit at the end.
        uint8_t ucValue = 0;
        if (m_pkSingleInterpolator != nullptr && m_pkSingleInterpolator->UpdateBool(fSingle, pkTarget, ucValue))
        {
            m_bBoolValue = ucValue != 0 ? 1 : 0;
            rucValue = m_bBoolValue;
            return true;
        }
    }
    else if (m_ucInterpCount > 1)
    {
        NormalizeWeights();
        float fTotal = 1.0f;
        float fSum = 0.0f;
        bool bAny = false;
        VisitShares(fTime, pkTarget, &NiInterpolator::UpdateBool, [&](float s, uint8_t b) {
            // Any non-zero flag counts as a full vote for 1, so a source answering 3 weighs no
            // more than one answering 1.
            fSum += s * (b != 0 ? 1.0f : 0.0f);
            bAny = true;
        }, [&](float s) { fTotal -= s; });
        if (bAny)
        {
            const float fRatio = fSum / fTotal;
            // A weighted majority decides and a tie gives 1. Shares 0.5 for 1, 0.3 for 0 and 0.2
            // unanswered give 0.5 / 0.8 = 0.625, hence 1. A NaN ratio, as from 0 / 0, would fail
            // the comparison and is explicitly mapped to 1.
            m_bBoolValue = (fRatio >= 0.5f || std::isnan(fRatio)) ? 1 : 0;
            rucValue = m_bBoolValue;
            return true;
        }
    }
    // The two results differ on failure: the caller gets a plain 0, while the kept value becomes
    // the marker. Only the return value tells the caller that the 0 is not a real answer.
    rucValue = 0;
    m_bBoolValue = kInvalidBool;
    return false;
}

bool NiBlendBoolInterpolator::SupportsBool() const
{
    return true;
}

bool NiBlendBoolInterpolator::AcceptsInterpolator(const NiInterpolator* pkInterpolator) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsBool();
}

NiObject* NiBlendBoolInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiBlendBoolInterpolator* pkCopy = new NiBlendBoolInterpolator;
    CopyInto(pkCopy, kContext);
    pkCopy->m_bBoolValue = m_bBoolValue;
    return pkCopy;
}

void NiBlendBoolInterpolator::LoadBinary(NiObjectStream& kStream)
{
    NiBlendInterpolator::LoadBinary(kStream);
    // The byte is stored as read, without reducing it to 0 or 1, so the marker survives a save and
    // a load.
    kStream.ReadUInt8(m_bBoolValue);
}

void NiBlendBoolInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiBlendInterpolator::SaveBinary(kStream);
    kStream.WriteUInt8(m_bBoolValue);
}

bool NiBlendBoolInterpolator::IsEqual(const NiObject* pkOther) const
{
    return NiBlendInterpolator::IsEqual(pkOther) &&
           m_bBoolValue == static_cast<const NiBlendBoolInterpolator*>(pkOther)->m_bBoolValue;
}

void NiBlendBoolInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiBlendInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBlendBoolInterpolator::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUChar("m_bBoolValue", m_bBoolValue));
}
