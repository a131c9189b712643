#pragma once
// NiTransformController: drives the local transform of one scene object from a transform
// interpolator. Valid parts of the interpolated transform are written (rotation as a matrix,
// scale as its absolute value); invalid parts leave the object's values.
// Record: the NiSingleInterpController record; files before 10.1.0.104 link old keyframe data
// (NiTransformData, also loaded as "NiKeyframeData"), wrapped in a transform interpolator.
// Loaded under "NiKeyframeController" too.
#include "engine/animation/controllers/NiSingleInterpController.h"

class NiAVObject;

class NiTransformController : public NiSingleInterpController
{
    NI_DECLARE_TYPE_RECORD(NiTransformController, NiSingleInterpController)

public:
    NiTransformController();
    ~NiTransformController() override;
    static NiObject* CreateObject();

    void Update(float fTime) override;
    bool TargetsTransform() const override;
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;
    // A transform interpolator posed at the target's local transform (identity without one).
    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    // Poses a transform interpolator at the target's local transform, dropping its keys.
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    // An accumulating transform blend when accumulation is asked for, else a transform blend.
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

    // Writes the valid parts of a transform into a scene object's local transform.
    static void ApplyTransform(const NiQuatTransform& kValue, NiAVObject* pkObject);

private:
    NiQuatTransform TargetTransform() const;
};
