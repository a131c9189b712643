/*
 * Samples B-spline curves as transforms, points, floats and colours. An update method compares the
 * time with the cached one, normalises it, evaluates its channels and stores the result in the
 * value member, which is also the fallback pose when a channel has no control points. The
 * transform kind has three channels with a handle for each; the others have a single channel and
 * share small helpers for its handle. The compact kinds derive from these and add two parameters
 * per channel, which the base evaluation fetches through a virtual call.
 */
#include "engine/animation/interpolators/NiBSplineInterpolators.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

// ---- Transform ---------------------------------------------------------------------------------

NiBSplineTransformInterpolator::NiBSplineTransformInterpolator() = default;

// The order of the handles sets the channel numbers: 0 is translation, 1 rotation, 2 scale. The
// update, the dimensions and the saved record rely on that order.
NiBSplineTransformInterpolator::NiBSplineTransformInterpolator(NiBSplineData* pkData, uint32_t uiTransHandle,
                                                               uint32_t uiRotHandle, uint32_t uiScaleHandle,
                                                               NiBSplineBasisData* pkBasisData)
    : NiBSplineInterpolator(pkData, pkBasisData), m_auiHandles{uiTransHandle, uiRotHandle, uiScaleHandle}
{
}

NiObject* NiBSplineTransformInterpolator::CreateObject()
{
    return new NiBSplineTransformInterpolator;
}

// Fills the transform channel by channel. The node argument is ignored, since the result depends
// on the curves and the stored pose alone.
bool NiBSplineTransformInterpolator::UpdateTransform(float fTime, NiObjectNET*, NiQuatTransform& rkValue)
{
    // A repeated request for the same time is answered from the stored transform without
    // evaluating the curves again.
    if (fTime == m_fCachedTime)
    {
        rkValue = m_kTransformValue;
        return !m_kTransformValue.IsInvalid();
    }
    // With a range of 2 to 6, time 3 becomes 0.25. The buffer below has room for four values, the
    // largest dimension of the three channels, and is reused by each of them.
    const float fU = NormalizedTime(fTime);
    float afValues[4];
    // When a channel has no points, EvaluateChannel returns false and the stored part stays. That
    // is how a constant translation can go together with an animated rotation.
    if (EvaluateChannel(0, fU, afValues))
        m_kTransformValue.m_kTranslate = NiPoint3(afValues[0], afValues[1], afValues[2]);
    if (EvaluateChannel(1, fU, afValues))
    {
        NiQuaternion kRotate(afValues[0], afValues[1], afValues[2], afValues[3]);
        // Blending control points component by component does not keep unit length. Halfway
        // between (1, 0, 0, 0) and (0, 1, 0, 0) lies (0.5, 0.5, 0, 0), whose length is about 0.71,
        // so the result is normalised before it is stored as a rotation.
        kRotate.FastNormalize();
        m_kTransformValue.m_kRotate = kRotate;
    }
    if (EvaluateChannel(2, fU, afValues))
        m_kTransformValue.m_fScale = afValues[0];
    // The output is written before the validity test, so the caller's value is overwritten even
    // when the method returns false.
    rkValue = m_kTransformValue;
    if (m_kTransformValue.IsInvalid())
        return false;
    // The time is remembered only after a usable result; an invalid one is evaluated again on the
    // next call.
    m_fCachedTime = fTime;
    return true;
}

// NiTransformController asks this question before it accepts an interpolator, so the answer is
// what lets this class drive a scene object.
bool NiBSplineTransformInterpolator::SupportsTransform() const
{
    return true;
}

uint16_t NiBSplineTransformInterpolator::GetChannelCount() const
{
    return 3;
}

uint32_t NiBSplineTransformInterpolator::GetDimension(uint16_t usChannel) const
{
    // Three coordinates, four quaternion components and one scale. These counts must agree with
    // the number of values UpdateTransform reads for each channel, because they are passed to the
    // evaluation as the size of a control point.
    static constexpr uint32_t kauiDimensions[3] = {3, 4, 1};
    return usChannel < 3 ? kauiDimensions[usChannel] : 0;
}

bool NiBSplineTransformInterpolator::IsChannelPosed(uint16_t usChannel) const
{
    // A channel with control points is driven by its curve and so is not posed. The count is also
    // 0 when the handle is invalid or the data or basis is missing, and then the stored part
    // decides.
    if (usChannel >= 3 || GetControlPointCount(usChannel) != 0)
        return false;
    // Having no points is not enough: the matching part of the stored transform must be valid too.
    // A channel with neither is not posed and contributes nothing.
    return usChannel == 0 ? m_kTransformValue.IsTranslateValid()
                          : usChannel == 1 ? m_kTransformValue.IsRotateValid() : m_kTransformValue.IsScaleValid();
}

uint32_t NiBSplineTransformInterpolator::GetControlHandle(uint16_t usChannel) const
{
    // The invalid handle for a channel number of 3 or more makes EvaluateChannel and
    // GetControlPointCount treat it as a channel without points.
    return usChannel < 3 ? m_auiHandles[usChannel] : kInvalidHandle;
}

void NiBSplineTransformInterpolator::SetControlHandle(uint32_t uiHandle, uint16_t usChannel)
{
    // A channel number out of range is ignored, which keeps the write inside the array of three.
    if (usChannel < 3)
        m_auiHandles[usChannel] = uiHandle;
}

// Copies the shared part first, then the transform as it stands now, which is the pose or the
// latest sample. The cached time is not carried over. The compact transform class calls this too
// and then adds its own parameters.
void NiBSplineTransformInterpolator::CopyInto(NiBSplineTransformInterpolator* pkCopy, NiCloningContext& kContext)
{
    NiBSplineInterpolator::CopyInto(pkCopy, kContext);
    pkCopy->m_kTransformValue = m_kTransformValue;
    for (int i = 0; i < 3; ++i)
        pkCopy->m_auiHandles[i] = m_auiHandles[i];
}

NiObject* NiBSplineTransformInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiBSplineTransformInterpolator* pkCopy = new NiBSplineTransformInterpolator;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiBSplineTransformInterpolator::LoadBinary(NiObjectStream& kStream)
{
    // The record is the shared part, then the transform, then the handles for translation,
    // rotation and scale. SaveBinary writes the same sequence, so a change to one needs the same
    // change in the other.
    NiBSplineInterpolator::LoadBinary(kStream);
    m_kTransformValue.LoadBinary(kStream);
    for (uint32_t& ruiHandle : m_auiHandles)
        kStream.ReadUInt32(ruiHandle);
}

void NiBSplineTransformInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiBSplineInterpolator::SaveBinary(kStream);
    m_kTransformValue.SaveBinary(kStream);
    for (uint32_t uiHandle : m_auiHandles)
        kStream.WriteUInt32(uiHandle);
}

bool NiBSplineTransformInterpolator::IsEqual(const NiObject* pkOther) const
{
    if (!NiBSplineInterpolator::IsEqual(pkOther))
        return false;
    const auto* pkInterp = static_cast<const NiBSplineTransformInterpolator*>(pkOther);
    // The transform compared is the current one, so the latest sample takes part in the result
    // along with the handles.
    return m_kTransformValue.Equals(pkInterp->m_kTransformValue) && m_auiHandles[0] == pkInterp->m_auiHandles[0] &&
           m_auiHandles[1] == pkInterp->m_auiHandles[1] && m_auiHandles[2] == pkInterp->m_auiHandles[2];
}

void NiBSplineTransformInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiBSplineInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBSplineTransformInterpolator::ms_kTypeRecord.GetName()));
    m_kTransformValue.GetDebugLines(kLines);
    kLines.Add(ViewerStringUInt("m_kTransCPHandle", m_auiHandles[0]));
    kLines.Add(ViewerStringUInt("m_kRotCPHandle", m_auiHandles[1]));
    kLines.Add(ViewerStringUInt("m_kScaleCPHandle", m_auiHandles[2]));
}

// ---- Point, float, colour ----------------------------------------------------------------------

NiBSplinePoint3Interpolator::NiBSplinePoint3Interpolator() = default;
// The value member is not set here. It keeps its initial value until a curve is evaluated or a
// record is loaded.
NiBSplinePoint3Interpolator::NiBSplinePoint3Interpolator(NiBSplineData* pkData, uint32_t uiHandle,
                                                         NiBSplineBasisData* pkBasisData)
    : NiBSplineInterpolator(pkData, pkBasisData), m_uiHandle(uiHandle)
{
}
NiBSplineFloatInterpolator::NiBSplineFloatInterpolator() = default;
NiBSplineFloatInterpolator::NiBSplineFloatInterpolator(NiBSplineData* pkData, uint32_t uiHandle,
                                                       NiBSplineBasisData* pkBasisData)
    : NiBSplineInterpolator(pkData, pkBasisData), m_uiHandle(uiHandle)
{
}
NiBSplineColorInterpolator::NiBSplineColorInterpolator() = default;
NiBSplineColorInterpolator::NiBSplineColorInterpolator(NiBSplineData* pkData, uint32_t uiHandle,
                                                       NiBSplineBasisData* pkBasisData)
    : NiBSplineInterpolator(pkData, pkBasisData), m_uiHandle(uiHandle)
{
}

NiObject* NiBSplinePoint3Interpolator::CreateObject() { return new NiBSplinePoint3Interpolator; }
NiObject* NiBSplineFloatInterpolator::CreateObject() { return new NiBSplineFloatInterpolator; }
NiObject* NiBSplineColorInterpolator::CreateObject() { return new NiBSplineColorInterpolator; }

// Reports success in all cases. Without control points it returns the stored point, so an
// interpolator with no curve acts as a constant.
bool NiBSplinePoint3Interpolator::UpdatePoint3(float fTime, NiObjectNET*, NiPoint3& rkValue)
{
    if (fTime != m_fCachedTime)
    {
        float afValues[3];
        if (EvaluateChannel(0, NormalizedTime(fTime), afValues))
            m_kPoint3Value = NiPoint3(afValues[0], afValues[1], afValues[2]);
        // The time is remembered even if the evaluation failed, unlike in the transform kind. The
        // stored point is then the answer for this time as well.
        m_fCachedTime = fTime;
    }
    rkValue = m_kPoint3Value;
    return true;
}

bool NiBSplineFloatInterpolator::UpdateFloat(float fTime, NiObjectNET*, float& rfValue)
{
    if (fTime != m_fCachedTime)
    {
        // The curve writes into a local variable, so the stored float changes only after a
        // successful evaluation. The address of one float is enough because the channel's
        // dimension is 1.
        float fValue = 0.0f;
        if (EvaluateChannel(0, NormalizedTime(fTime), &fValue))
            m_fFloatValue = fValue;
        m_fCachedTime = fTime;
    }
    rfValue = m_fFloatValue;
    return true;
}

bool NiBSplineColorInterpolator::UpdateColor(float fTime, NiObjectNET*, NiColorRGBA& rkValue)
{
    if (fTime != m_fCachedTime)
    {
        // Four values per control point, passed to the colour in the order they are stored. The
        // size must match the 4 that GetDimension returns for channel 0.
        float afValues[4];
        if (EvaluateChannel(0, NormalizedTime(fTime), afValues))
            m_kColorValue = NiColorRGBA(afValues[0], afValues[1], afValues[2], afValues[3]);
        m_fCachedTime = fTime;
    }
    rkValue = m_kColorValue;
    return true;
}

// Each kind answers for its own value type, matching the one update method it overrides here.
bool NiBSplinePoint3Interpolator::SupportsPoint3() const { return true; }
bool NiBSplineFloatInterpolator::SupportsFloat() const { return true; }
bool NiBSplineColorInterpolator::SupportsColor() const { return true; }

uint16_t NiBSplinePoint3Interpolator::GetChannelCount() const { return 1; }
uint16_t NiBSplineFloatInterpolator::GetChannelCount() const { return 1; }
uint16_t NiBSplineColorInterpolator::GetChannelCount() const { return 1; }

// The dimension sets how many floats an evaluation may write, so 3, 1 and 4 must fit the buffers
// in the update methods above. Other channel numbers give 0, which also makes their allocated size
// 0.
uint32_t NiBSplinePoint3Interpolator::GetDimension(uint16_t usChannel) const { return usChannel == 0 ? 3 : 0; }
uint32_t NiBSplineFloatInterpolator::GetDimension(uint16_t usChannel) const { return usChannel == 0 ? 1 : 0; }
uint32_t NiBSplineColorInterpolator::GetDimension(uint16_t usChannel) const { return usChannel == 0 ? 4 : 0; }

namespace
{
// The one-channel kinds: channel 0 is posed when it has no control points; its handle is kept in
// one field.
bool SingleChannelPosed(const NiBSplineInterpolator& kInterp, uint16_t usChannel)
{
    // Unlike the transform kind, this does not check whether the stored value is valid. A lone
    // channel without points counts as posed whatever its value is.
    return usChannel == 0 && kInterp.GetControlPointCount(0) == 0;
}

uint32_t SingleChannelHandle(uint32_t uiHandle, uint16_t usChannel)
{
    // Any other channel looks like one without control points, so the evaluation in the base class
    // turns it down.
    return usChannel == 0 ? uiHandle : NiBSplineInterpolator::kInvalidHandle;
}

void SetSingleChannelHandle(uint32_t& ruiField, uint32_t uiHandle, uint16_t usChannel)
{
    // A handle for another channel is dropped silently, and the field keeps its value.
    if (usChannel == 0)
        ruiField = uiHandle;
}
} // namespace

bool NiBSplinePoint3Interpolator::IsChannelPosed(uint16_t usChannel) const
{
    // The helper takes the base class, so the point, float and colour kinds can share it although
    // their value members differ.
    return SingleChannelPosed(*this, usChannel);
}
bool NiBSplineFloatInterpolator::IsChannelPosed(uint16_t usChannel) const
{
    return SingleChannelPosed(*this, usChannel);
}
bool NiBSplineColorInterpolator::IsChannelPosed(uint16_t usChannel) const
{
    return SingleChannelPosed(*this, usChannel);
}

uint32_t NiBSplinePoint3Interpolator::GetControlHandle(uint16_t usChannel) const
{
    return SingleChannelHandle(m_uiHandle, usChannel);
}
uint32_t NiBSplineFloatInterpolator::GetControlHandle(uint16_t usChannel) const
{
    return SingleChannelHandle(m_uiHandle, usChannel);
}
uint32_t NiBSplineColorInterpolator::GetControlHandle(uint16_t usChannel) const
{
    return SingleChannelHandle(m_uiHandle, usChannel);
}

void NiBSplinePoint3Interpolator::SetControlHandle(uint32_t uiHandle, uint16_t usChannel)
{
    SetSingleChannelHandle(m_uiHandle, uiHandle, usChannel);
}
void NiBSplineFloatInterpolator::SetControlHandle(uint32_t uiHandle, uint16_t usChannel)
{
    SetSingleChannelHandle(m_uiHandle, uiHandle, usChannel);
}
void NiBSplineColorInterpolator::SetControlHandle(uint32_t uiHandle, uint16_t usChannel)
{
    SetSingleChannelHandle(m_uiHandle, uiHandle, usChannel);
}

// The copy shares the control points, which is why the handle can be taken over unchanged: it
// refers to the same data. The basis has already been cloned by the base step.
void NiBSplinePoint3Interpolator::CopyInto(NiBSplinePoint3Interpolator* pkCopy, NiCloningContext& kContext)
{
    NiBSplineInterpolator::CopyInto(pkCopy, kContext);
    pkCopy->m_kPoint3Value = m_kPoint3Value;
    pkCopy->m_uiHandle = m_uiHandle;
}
void NiBSplineFloatInterpolator::CopyInto(NiBSplineFloatInterpolator* pkCopy, NiCloningContext& kContext)
{
    NiBSplineInterpolator::CopyInto(pkCopy, kContext);
    pkCopy->m_fFloatValue = m_fFloatValue;
    pkCopy->m_uiHandle = m_uiHandle;
}
void NiBSplineColorInterpolator::CopyInto(NiBSplineColorInterpolator* pkCopy, NiCloningContext& kContext)
{
    NiBSplineInterpolator::CopyInto(pkCopy, kContext);
    pkCopy->m_kColorValue = m_kColorValue;
    pkCopy->m_uiHandle = m_uiHandle;
}

// The new object is created with default values and then filled by CopyInto. The compact kinds
// have their own NewCopy, since this one would create the plain class and lose their parameters.
NiObject* NiBSplinePoint3Interpolator::NewCopy(NiCloningContext& kContext)
{
    NiBSplinePoint3Interpolator* pkCopy = new NiBSplinePoint3Interpolator;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}
NiObject* NiBSplineFloatInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiBSplineFloatInterpolator* pkCopy = new NiBSplineFloatInterpolator;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}
NiObject* NiBSplineColorInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiBSplineColorInterpolator* pkCopy = new NiBSplineColorInterpolator;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiBSplinePoint3Interpolator::LoadBinary(NiObjectStream& kStream)
{
    NiBSplineInterpolator::LoadBinary(kStream);
    // The stored value comes before the handle, and both follow the shared part. The float and
    // colour kinds use the same layout with their own value type.
    m_kPoint3Value.LoadBinary(kStream);
    kStream.ReadUInt32(m_uiHandle);
}
void NiBSplineFloatInterpolator::LoadBinary(NiObjectStream& kStream)
{
    NiBSplineInterpolator::LoadBinary(kStream);
    kStream.ReadFloat(m_fFloatValue);
    kStream.ReadUInt32(m_uiHandle);
}
void NiBSplineColorInterpolator::LoadBinary(NiObjectStream& kStream)
{
    NiBSplineInterpolator::LoadBinary(kStream);
    m_kColorValue.LoadBinary(kStream);
    kStream.ReadUInt32(m_uiHandle);
}

void NiBSplinePoint3Interpolator::SaveBinary(NiObjectStream& kStream)
{
    // The three save methods mirror the load methods above field by field. The value written is
    // the current one, which may be the latest sample.
    NiBSplineInterpolator::SaveBinary(kStream);
    m_kPoint3Value.SaveBinary(kStream);
    kStream.WriteUInt32(m_uiHandle);
}
void NiBSplineFloatInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiBSplineInterpolator::SaveBinary(kStream);
    kStream.WriteFloat(m_fFloatValue);
    kStream.WriteUInt32(m_uiHandle);
}
void NiBSplineColorInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiBSplineInterpolator::SaveBinary(kStream);
    m_kColorValue.SaveBinary(kStream);
    kStream.WriteUInt32(m_uiHandle);
}

bool NiBSplinePoint3Interpolator::IsEqual(const NiObject* pkOther) const
{
    // The base comparison has to pass before the cast to this class. It also covers the time
    // range, the control points and the basis, so only the value and the handle remain.
    if (!NiBSplineInterpolator::IsEqual(pkOther))
        return false;
    const auto* pk = static_cast<const NiBSplinePoint3Interpolator*>(pkOther);
    return m_kPoint3Value.Equals(pk->m_kPoint3Value) && m_uiHandle == pk->m_uiHandle;
}
bool NiBSplineFloatInterpolator::IsEqual(const NiObject* pkOther) const
{
    if (!NiBSplineInterpolator::IsEqual(pkOther))
        return false;
    const auto* pk = static_cast<const NiBSplineFloatInterpolator*>(pkOther);
    // The floats are compared exactly, without a tolerance, so two values that differ in the last
    // bit make the interpolators unequal.
    return m_fFloatValue == pk->m_fFloatValue && m_uiHandle == pk->m_uiHandle;
}
bool NiBSplineColorInterpolator::IsEqual(const NiObject* pkOther) const
{
    if (!NiBSplineInterpolator::IsEqual(pkOther))
        return false;
    const auto* pk = static_cast<const NiBSplineColorInterpolator*>(pkOther);
    // The helper reports a difference, hence the negation: equal colours and equal handles give
    // true.
    return !Float4Differs(m_kColorValue, pk->m_kColorValue) && m_uiHandle == pk->m_uiHandle;
}

void NiBSplinePoint3Interpolator::GetDebugLines(DebugLineArray& kLines) const
{
    // The lines of the base come first, then a header with this class's name, so the output reads
    // from the general part to the specific one.
    NiBSplineInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBSplinePoint3Interpolator::ms_kTypeRecord.GetName()));
    kLines.Add(m_kPoint3Value.GetViewerString("m_kPoint3Value"));
    kLines.Add(ViewerStringUInt("m_kPoint3CPHandle", m_uiHandle));
}
void NiBSplineFloatInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiBSplineInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBSplineFloatInterpolator::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("m_fFloatValue", m_fFloatValue));
    kLines.Add(ViewerStringUInt("m_kFloatCPHandle", m_uiHandle));
}
void NiBSplineColorInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiBSplineInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBSplineColorInterpolator::ms_kTypeRecord.GetName()));
    kLines.Add(m_kColorValue.GetViewerString("m_kColorValue"));
    kLines.Add(ViewerStringUInt("m_kColorACPHandle", m_uiHandle));
}

// ---- Compact variants --------------------------------------------------------------------------

#define NI_BSPLINE_COMPACT_BODY(classname, basename)                                                       \
    classname::classname()                                                                                 \
    {                                                                                                      \
        for (float& rfParam : m_afParams)                                                                  \
            rfParam = 3.402823466e38f;                                                                     \
    }                                                                                                      \
    NiObject* classname::CreateObject() { return new classname; }                                          \
    bool classname::UsesCompactControlPoints() const { return true; }                                      \
    void classname::SetCompactParams(uint16_t usChannel, float fOffset, float fHalfRange)                  \
    {                                                                                                      \
        if (usChannel >= kChannels)                                                                        \
            return;                                                                                        \
        m_afParams[2 * usChannel] = fOffset;                                                               \
        m_afParams[2 * usChannel + 1] = fHalfRange;                                                        \
    }                                                                                                      \
    void classname::GetCompactParams(uint16_t usChannel, float& rfOffset, float& rfHalfRange) const        \
    {                                                                                                      \
        rfOffset = usChannel < kChannels ? m_afParams[2 * usChannel] : 0.0f;                               \
        rfHalfRange = usChannel < kChannels ? m_afParams[2 * usChannel + 1] : 0.0f;                        \
    }                                                                                                      \
    NiObject* classname::NewCopy(NiCloningContext& kContext)                                               \
    {                                                                                                      \
        classname* pkCopy = new classname;                                                                 \
        CopyInto(pkCopy, kContext);                                                                        \
        for (int i = 0; i < 2 * kChannels; ++i)                                                            \
            pkCopy->m_afParams[i] = m_afParams[i];                                                         \
        return pkCopy;                                                                                     \
    }                                                                                                      \
    void classname::LoadBinary(NiObjectStream& kStream)                                                    \
    {                                                                                                      \
        basename::LoadBinary(kStream);                                                                     \
        for (float& rfParam : m_afParams)                                                                  \
            kStream.ReadFloat(rfParam);                                                                    \
    }                                                                                                      \
    void classname::SaveBinary(NiObjectStream& kStream)                                                    \
    {                                                                                                      \
        basename::SaveBinary(kStream);                                                                     \
        for (float fParam : m_afParams)                                                                    \
            kStream.WriteFloat(fParam);                                                                    \
    }                                                                                                      \
    bool classname::IsEqual(const NiObject* pkOther) const                                                 \
    {                                                                                                      \
        if (!basename::IsEqual(pkOther))                                                                   \
            return false;                                                                                  \
        const classname* pk = static_cast<const classname*>(pkOther);                                      \
        for (int i = 0; i < 2 * kChannels; ++i)                                                            \
        {                                                                                                  \
            if (m_afParams[i] != pk->m_afParams[i])                                                        \
                return false;                                                                              \
        }                                                                                                  \
        return true;                                                                                       \
    }                                                                                                      \
    void classname::GetDebugLines(DebugLineArray& kLines) const                                            \
    {                                                                                                      \
        basename::GetDebugLines(kLines);                                                                   \
        kLines.Add(ViewerStringHeader(classname::ms_kTypeRecord.GetName()));                               \
    }

// Generates the member functions of the four compact classes. The parameters lie in pairs, offset
// at 2 x channel and half-range right after it, so channel 1 of the transform uses entries 2 and
// 3. They start at the largest float and keep it until SetCompactParams or LoadBinary replaces
// them. In a record they follow everything the plain class writes, and NewCopy and IsEqual
// likewise add them after the inherited step. UsesCompactControlPoints returning true is what
// sends the inherited update methods to the compact evaluation, so those need no override.
NI_BSPLINE_COMPACT_BODY(NiBSplineCompTransformInterpolator, NiBSplineTransformInterpolator)
NI_BSPLINE_COMPACT_BODY(NiBSplineCompPoint3Interpolator, NiBSplinePoint3Interpolator)
NI_BSPLINE_COMPACT_BODY(NiBSplineCompFloatInterpolator, NiBSplineFloatInterpolator)
NI_BSPLINE_COMPACT_BODY(NiBSplineCompColorInterpolator, NiBSplineColorInterpolator)
#undef NI_BSPLINE_COMPACT_BODY
