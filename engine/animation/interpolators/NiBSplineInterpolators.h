/*
 * Four interpolators evaluate B-spline curves, one class per value kind, and a macro derives a
 * compact version of each. The constructors hand the spline data and basis data to the shared
 * base, while the classes here keep what differs by kind: a cached value and one control-point
 * handle per channel. The virtual channel calls let code that knows just the base ask how many
 * channels there are, how wide a point is and which handle belongs to a channel. Handles arrive by
 * constructor, SetControlHandle or load, and have to be in place before an Update call can
 * evaluate a curve.
 */
#pragma once
// The B-spline interpolators by value kind: transform (channels translation 3, rotation 4,
// scale 1), point (3), float (1) and colour (4), and their compact variants whose control
// points are 16-bit values expanded with an offset and a half-range per channel.
// Transforms answer false (and do not cache the time) when all three parts are invalid; the
// other kinds answer their cached value, evaluated when the channel has points, and true.
// Records after the NiBSplineInterpolator record: transform: the cached NiQuatTransform and three
// uint32 handles; point: 3 floats and the handle; float: the value and the handle; colour:
// 4 floats and the handle. The compact variants add their offsets and half-ranges (six floats
// for transforms: translation, rotation, scale; two for the others).
#include "engine/animation/interpolators/NiBSplineInterpolator.h"

// The three parts have separate handles, so a curve can drive the rotation while translation and
// scale have no control points at all.
class NiBSplineTransformInterpolator : public NiBSplineInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBSplineTransformInterpolator, NiBSplineInterpolator)

public:
    NiBSplineTransformInterpolator();
    // The handles follow the channel order: translation is channel 0, rotation 1 and scale 2.
    // Passing kInvalidHandle leaves that part without a curve.
    NiBSplineTransformInterpolator(NiBSplineData* pkData, uint32_t uiTransHandle, uint32_t uiRotHandle,
                                   uint32_t uiScaleHandle, NiBSplineBasisData* pkBasisData);
    static NiObject* CreateObject();

    // A true answer promises no more than one valid part. A caller has to test translation,
    // rotation and scale separately before using them.
    bool UpdateTransform(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue) override;
    bool SupportsTransform() const override;
    uint16_t GetChannelCount() const override;
    // Counted in floats per control point. The width differs between the channels of this class,
    // so ask for each channel and don't reuse one answer for the others.
    uint32_t GetDimension(uint16_t usChannel) const override;
    bool IsChannelPosed(uint16_t usChannel) const override;
    uint32_t GetControlHandle(uint16_t usChannel) const override;
    // The handle comes first and the channel second. Both are unsigned integers, so swapped
    // arguments still compile.
    void SetControlHandle(uint32_t uiHandle, uint16_t usChannel) override;
    const NiQuatTransform& GetValue() const { return m_kTransformValue; }
    // Replaces the cached transform as a whole, including parts that are invalid in kValue. It
    // touches neither the handles nor a cached time.
    void SetValue(const NiQuatTransform& kValue) { m_kTransformValue = kValue; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // Not virtual, and typed to this class: a derived NewCopy creates its own object, calls this
    // for the shared part and then copies the fields it added.
    void CopyInto(NiBSplineTransformInterpolator* pkCopy, NiCloningContext& kContext);

    NiQuatTransform m_kTransformValue;
    // One slot per channel. The size has to agree with GetChannelCount and with the channel count
    // given to the compact macro below, which is 3 for transforms.
    uint32_t m_auiHandles[3] = {kInvalidHandle, kInvalidHandle, kInvalidHandle};
};

// One curve yields all three components, so a single handle is enough and channel 0 is the one
// channel.
class NiBSplinePoint3Interpolator : public NiBSplineInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBSplinePoint3Interpolator, NiBSplineInterpolator)

public:
    NiBSplinePoint3Interpolator();
    NiBSplinePoint3Interpolator(NiBSplineData* pkData, uint32_t uiHandle, NiBSplineBasisData* pkBasisData);
    static NiObject* CreateObject();

    // Since the answer is true even without control points, a caller that cares must check rkValue
    // against kInvalidPoint3 itself.
    bool UpdatePoint3(float fTime, NiObjectNET* pkTarget, NiPoint3& rkValue) override;
    bool SupportsPoint3() const override;
    uint16_t GetChannelCount() const override;
    uint32_t GetDimension(uint16_t usChannel) const override;
    bool IsChannelPosed(uint16_t usChannel) const override;
    uint32_t GetControlHandle(uint16_t usChannel) const override;
    void SetControlHandle(uint32_t uiHandle, uint16_t usChannel) override;
    // Returns a reference to the cache and evaluates nothing. The next update may change what it
    // refers to, so copy the value to keep it.
    const NiPoint3& GetValue() const { return m_kPoint3Value; }
    // Without control points this is the value later updates answer; with them, evaluation
    // overwrites it.
    void SetValue(const NiPoint3& kValue) { m_kPoint3Value = kValue; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    void CopyInto(NiBSplinePoint3Interpolator* pkCopy, NiCloningContext& kContext);

    // Starts as the invalid marker, so a value that was neither set nor evaluated can be told from
    // a real point at the origin.
    NiPoint3 m_kPoint3Value = kInvalidPoint3;
    uint32_t m_uiHandle = kInvalidHandle;
};

// The scalar case: one handle, and one float per control point.
class NiBSplineFloatInterpolator : public NiBSplineInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBSplineFloatInterpolator, NiBSplineInterpolator)

public:
    NiBSplineFloatInterpolator();
    NiBSplineFloatInterpolator(NiBSplineData* pkData, uint32_t uiHandle, NiBSplineBasisData* pkBasisData);
    static NiObject* CreateObject();

    // As with points, true doesn't prove that a curve exists; an interpolator with neither points
    // nor a set value hands out kInvalidFloat.
    bool UpdateFloat(float fTime, NiObjectNET* pkTarget, float& rfValue) override;
    bool SupportsFloat() const override;
    uint16_t GetChannelCount() const override;
    uint32_t GetDimension(uint16_t usChannel) const override;
    bool IsChannelPosed(uint16_t usChannel) const override;
    uint32_t GetControlHandle(uint16_t usChannel) const override;
    void SetControlHandle(uint32_t uiHandle, uint16_t usChannel) override;
    float GetValue() const { return m_fFloatValue; }
    void SetValue(float fValue) { m_fFloatValue = fValue; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    void CopyInto(NiBSplineFloatInterpolator* pkCopy, NiCloningContext& kContext);

    float m_fFloatValue = kInvalidFloat;
    uint32_t m_uiHandle = kInvalidHandle;
};

// Like the point and float kinds it has one handle, but there is no SetValue, so the cache changes
// through evaluation, loading or copying.
class NiBSplineColorInterpolator : public NiBSplineInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBSplineColorInterpolator, NiBSplineInterpolator)

public:
    NiBSplineColorInterpolator();
    NiBSplineColorInterpolator(NiBSplineData* pkData, uint32_t uiHandle, NiBSplineBasisData* pkBasisData);
    static NiObject* CreateObject();

    bool UpdateColor(float fTime, NiObjectNET* pkTarget, NiColorRGBA& rkValue) override;
    bool SupportsColor() const override;
    uint16_t GetChannelCount() const override;
    uint32_t GetDimension(uint16_t usChannel) const override;
    bool IsChannelPosed(uint16_t usChannel) const override;
    uint32_t GetControlHandle(uint16_t usChannel) const override;
    void SetControlHandle(uint32_t uiHandle, uint16_t usChannel) override;
    const NiColorRGBA& GetValue() const { return m_kColorValue; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    void CopyInto(NiBSplineColorInterpolator* pkCopy, NiCloningContext& kContext);

    // Starts at four zeros and not at an invalid marker, so a colour that was never evaluated
    // looks the same as a real value of zero.
    NiColorRGBA m_kColorValue{0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t m_uiHandle = kInvalidHandle;
};

// Compact variants: per channel an offset and a half-range (+3.402823466e38 initially).
#define NI_BSPLINE_COMPACT_CLASS(classname, basename, channels)                                           \
    class classname : public basename                                                                      \
    {                                                                                                      \
        NI_DECLARE_TYPE_RECORD(classname, basename)                                                        \
                                                                                                           \
    public:                                                                                                \
        classname();                                                                                       \
        static NiObject* CreateObject();                                                                   \
        bool UsesCompactControlPoints() const override;                                                    \
        void SetCompactParams(uint16_t usChannel, float fOffset, float fHalfRange);                        \
        NiObject* NewCopy(NiCloningContext& kContext) override;                                            \
        void LoadBinary(NiObjectStream& kStream) override;                                                 \
        void SaveBinary(NiObjectStream& kStream) override;                                                 \
        bool IsEqual(const NiObject* pkOther) const override;                                              \
        void GetDebugLines(DebugLineArray& kLines) const override;                                         \
                                                                                                           \
    protected:                                                                                             \
        void GetCompactParams(uint16_t usChannel, float& rfOffset, float& rfHalfRange) const override;     \
                                                                                                           \
    private:                                                                                               \
        static constexpr int kChannels = channels;                                                         \
        float m_afParams[2 * channels];                                                                    \
    };

// The last argument counts channels, not components: 3 gives six floats, while 1 gives two, so the
// four components of a colour share one offset and half-range. The compact classes don't override
// the Update or handle methods; they just report compact points and supply the ranges. They
// declare no constructor taking handles and no CopyInto, so handles are set afterwards and NewCopy
// must carry m_afParams across itself.
NI_BSPLINE_COMPACT_CLASS(NiBSplineCompTransformInterpolator, NiBSplineTransformInterpolator, 3)
NI_BSPLINE_COMPACT_CLASS(NiBSplineCompPoint3Interpolator, NiBSplinePoint3Interpolator, 1)
NI_BSPLINE_COMPACT_CLASS(NiBSplineCompFloatInterpolator, NiBSplineFloatInterpolator, 1)
NI_BSPLINE_COMPACT_CLASS(NiBSplineCompColorInterpolator, NiBSplineColorInterpolator, 1)
#undef NI_BSPLINE_COMPACT_CLASS
