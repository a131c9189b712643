/*
 * Declares one blend class per value kind, all with the same shape, so a caller can treat them
 * alike through the base interface. An update writes its result to the caller and, except for
 * transforms, to a kept member that GetValue returns later without evaluating any source. A kept
 * value starts as the invalid marker of its kind and returns to it when no source answers. Point
 * and colour add a flag for this, while the other kept kinds rely on the marker alone.
 */
#pragma once
// The blend interpolators of each value kind: transform, quaternion, point, float, colour and
// flag. Each evaluates by the frame of NiBlendInterpolator (its single source, or normalised
// shares and a mix of the sources that answer), answers its own kind's support query, and
// accepts sources that support that kind. All but the transform blend keep their last value.
// Records: the NiBlendInterpolator record, then the kept value (nothing for transforms; files of
// 10.1.0.109 and older carry a transform that is read and discarded).
#include "engine/animation/interpolators/NiBlendInterpolator.h"

// Mixes translation, rotation and scale separately, so sources that animate different channels can
// be combined. With no kept value there is nothing to save or compare beyond the base, which is
// why SaveBinary and IsEqual are not overridden.
class NiBlendTransformInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBlendTransformInterpolator, NiBlendInterpolator)

public:
    NiBlendTransformInterpolator();
    NiBlendTransformInterpolator(bool bManagerControlled, float fWeightThreshold, uint8_t ucArraySize);
    static NiObject* CreateObject();

    bool UpdateTransform(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue) override;
    bool SupportsTransform() const override;
    bool AcceptsInterpolator(const NiInterpolator* pkInterpolator) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void GetDebugLines(DebugLineArray& kLines) const override;
};

// Mixes rotations one after the other, renormalising at each step, rather than summing them all
// first as the transform blend does.
class NiBlendQuaternionInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBlendQuaternionInterpolator, NiBlendInterpolator)

public:
    NiBlendQuaternionInterpolator();
    NiBlendQuaternionInterpolator(bool bManagerControlled, float fWeightThreshold, uint8_t ucArraySize);
    static NiObject* CreateObject();

    bool UpdateQuaternion(float fTime, NiObjectNET* pkTarget, NiQuaternion& rkValue) override;
    bool SupportsQuaternion() const override;
    bool AcceptsInterpolator(const NiInterpolator* pkInterpolator) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    // Returns the result of the last update or load. It can be InvalidQuaternion, and no flag
    // accompanies it, so a caller has to compare it or remember what the update returned.
    const NiQuaternion& GetValue() const { return m_kQuaternionValue; }

private:
    NiQuaternion m_kQuaternionValue = InvalidQuaternion;
};

// Mixes points as a weighted mean over the sources that answered.
class NiBlendPoint3Interpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBlendPoint3Interpolator, NiBlendInterpolator)

public:
    NiBlendPoint3Interpolator();
    NiBlendPoint3Interpolator(bool bManagerControlled, float fWeightThreshold, uint8_t ucArraySize);
    static NiObject* CreateObject();

    bool UpdatePoint3(float fTime, NiObjectNET* pkTarget, NiPoint3& rkValue) override;
    bool SupportsPoint3() const override;
    bool AcceptsInterpolator(const NiInterpolator* pkInterpolator) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    const NiPoint3& GetValue() const { return m_kPoint3Value; }
    // Tells whether GetValue holds a real point. It is set by updates and loads, but an update
    // without a usable time leaves it unchanged, so it describes the kept point and not the latest
    // call.
    bool IsValueValid() const { return m_bValidValue; }

private:
    NiPoint3 m_kPoint3Value = kInvalidPoint3;
    // False whenever the point is the marker after an update. It is not written to the record but
    // derived again on loading.
    bool m_bValidValue = false;
};

// Mixes numbers as a weighted mean over the sources that answered.
class NiBlendFloatInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBlendFloatInterpolator, NiBlendInterpolator)

public:
    NiBlendFloatInterpolator();
    NiBlendFloatInterpolator(bool bManagerControlled, float fWeightThreshold, uint8_t ucArraySize);
    static NiObject* CreateObject();

    bool UpdateFloat(float fTime, NiObjectNET* pkTarget, float& rfValue) override;
    bool SupportsFloat() const override;
    bool AcceptsInterpolator(const NiInterpolator* pkInterpolator) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    float GetValue() const { return m_fFloatValue; }

private:
    // Holds kInvalidFloat when there is no value, so a source that really yields that number
    // cannot be told apart by looking at this field.
    float m_fFloatValue = kInvalidFloat;
};

// Mixes the four colour channels with the same weights. Validity follows the same pattern as in
// the point blend.
class NiBlendColorInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBlendColorInterpolator, NiBlendInterpolator)

public:
    NiBlendColorInterpolator();
    NiBlendColorInterpolator(bool bManagerControlled, float fWeightThreshold, uint8_t ucArraySize);
    static NiObject* CreateObject();

    bool UpdateColor(float fTime, NiObjectNET* pkTarget, NiColorRGBA& rkValue) override;
    bool SupportsColor() const override;
    bool AcceptsInterpolator(const NiInterpolator* pkInterpolator) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    const NiColorRGBA& GetValue() const { return m_kColorValue; }
    bool IsValueValid() const { return m_bValidValue; }

private:
    NiColorRGBA m_kColorValue = kInvalidColor;
    // Changes together with m_kColorValue in updates, copies and loads; code that sets one must
    // set the other.
    bool m_bValidValue = false;
};

// Lets the sources vote by weight, since flags have no mean: the result is 1 from half of the
// answering weight upwards.
class NiBlendBoolInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBlendBoolInterpolator, NiBlendInterpolator)

public:
    NiBlendBoolInterpolator();
    NiBlendBoolInterpolator(bool bManagerControlled, float fWeightThreshold, uint8_t ucArraySize);
    static NiObject* CreateObject();

    bool UpdateBool(float fTime, NiObjectNET* pkTarget, uint8_t& rucValue) override;
    bool SupportsBool() const override;
    bool AcceptsInterpolator(const NiInterpolator* pkInterpolator) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    uint8_t GetValue() const { return m_bBoolValue; }

private:
    // Holds 0, 1 or kInvalidBool after an update. The marker is seen only through GetValue and the
    // record, because a failed UpdateBool hands its caller 0.
    uint8_t m_bBoolValue = kInvalidBool;
};
