#pragma once
// NiBlendAccumTransformInterpolator: the transform blend of an accumulation root. Instead of the
// mixed pose of its sources it answers a transform that grows by the motion the sources make
// from frame to frame, so a looping walk keeps moving the model forward loop after loop.
// One source: its value composed onto the accumulated transform, which takes one whole loop of
// the source (end of its key range relative to its start) each time the source wraps. Several
// sources: each slot's motion since its last sample, turned into the accumulated frame, mixed as
// the transform blend mixes values and added onto the accumulated transform.
// Record: the NiBlendInterpolator record, per slot the last value and delta (transform records)
// and the frame (nine floats), then the accumulated transform.
#include "engine/animation/interpolators/NiBlendInterpolator.h"
#include "engine/animation/interpolators/NiQuatTransform.h"
#include "engine/core/math/NiMatrix3x3.h"

#include <memory>

class NiBlendAccumTransformInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBlendAccumTransformInterpolator, NiBlendInterpolator)

public:
    struct AccumEntry
    {
        float m_fLastTime = kInvalidFloat;
        NiQuatTransform m_kLastValue;
        NiQuatTransform m_kDelta;
        NiMatrix3x3 m_kFrame;
        AccumEntry() { m_kFrame.MakeIdentity(); }
        // Invalid time, invalid transforms, identity frame.
        void Clear() { *this = AccumEntry(); }
    };

    NiBlendAccumTransformInterpolator();
    NiBlendAccumTransformInterpolator(bool bManagerControlled, float fWeightThreshold, uint8_t ucArraySize);
    ~NiBlendAccumTransformInterpolator() override;
    static NiObject* CreateObject();

    bool UpdateTransform(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue) override;
    bool SupportsTransform() const override;
    bool AcceptsInterpolator(const NiInterpolator* pkInterpolator) const override;
    uint8_t AddItem(NiInterpolator* pkInterpolator, float fWeight, int8_t cPriority, float fEase) override;
    NiRefPtr<NiInterpolator> RemoveItem(uint8_t ucIndex) override;
    bool GrowItemArray() override;
    // The accumulated transform (with the single source's last value composed on); false while
    // nothing has accumulated.
    virtual bool GetAccumulatedTransform(NiQuatTransform& rkValue) const;

    const AccumEntry* GetAccumEntry(uint8_t ucIndex) const;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    bool UpdateSingle(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue);
    void ComputeDelta(uint8_t ucIndex, float fTime, NiObjectNET* pkTarget);
    void ResetFrame(AccumEntry& kEntry, const NiQuatTransform& kSource) const;
    // Folds a slot's last value into the accumulated transform.
    void FoldLastValue(const AccumEntry& kEntry);

    NiQuatTransform m_kAccumulatedTransform;
    std::unique_ptr<AccumEntry[]> m_pkAccumRecords;
    bool m_bResetPending = false;
};
