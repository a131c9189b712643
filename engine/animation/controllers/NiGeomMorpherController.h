#pragma once
// NiGeomMorpherController: morphs the vertices of a geometry between the targets of an
// NiMorphData: one float interpolator per morph target gives its weight, and just before the
// geometry is drawn (ApplyPendingChange) its vertices become the weighted sum of the targets.
// A geometry whose vertex count differs from the morph data's is left alone.
// Record: the NiInterpController record, the uint16 morpher flags (from 10.0.1.2; older files
// take bits 5 to 10 of the old controller flags), the NiMorphData link, the always-update byte
// (after 4.0.0.1) and, from 10.1.0.104, the interpolator links (their count must be the data's
// target count, else the file is malformed).
#include "engine/animation/controllers/NiInterpController.h"
#include "engine/animation/keys/NiMorphData.h"

#include <vector>

class NiGeomMorpherController : public NiInterpController
{
    NI_DECLARE_TYPE_RECORD(NiGeomMorpherController, NiInterpController)

public:
    static constexpr uint16_t kUpdateNormalsMask = 0x0001;

    NiGeomMorpherController();
    ~NiGeomMorpherController() override;
    static NiObject* CreateObject();

    uint16_t GetMorpherFlags() const { return m_usMorpherFlags; }
    void SetMorpherFlags(uint16_t usFlags) { m_usMorpherFlags = usFlags; }
    bool GetAlwaysUpdate() const { return m_bAlwaysUpdate; }
    void SetAlwaysUpdate(bool bAlways) { m_bAlwaysUpdate = bAlways; }
    NiMorphData* GetMorphData() const { return m_spMorphData.get(); }
    // Replaces the data (counted) and empties the interpolator slots (one per target); with
    // bUpdateBound the target geometry's bound encloses every target.
    void SetMorphData(NiMorphData* pkData, bool bUpdateBound = true);
    // The target geometry data's bound: the merged spheres of every morph target.
    void UpdateMorphBound();

    uint16_t GetInterpolatorCount() const override;
    const char* GetInterpolatorName(uint16_t usIndex = 0) const override;
    uint16_t FindInterpolatorIndex(const char* pcName) const override;
    NiInterpolator* GetInterpolator(uint16_t usIndex = 0) const override;
    void SetInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;
    bool ResetTimeRange() override;
    void EnsureTimeRange(float fStart, float fEnd) override;
    bool ChangesTargetData() const override;

    void Update(float fTime) override;
    void ApplyPendingChange() override;
    // A geometry target is taken (and the bound refreshed); any other clears the target.
    void SetTarget(NiObjectNET* pkTarget) override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void FixupClone(NiCloningContext& kContext) override;

private:
    uint16_t m_usMorpherFlags = 0;
    NiRefPtr<NiMorphData> m_spMorphData;
    std::vector<NiRefPtr<NiInterpolator>> m_kInterpolators;
    bool m_bUpdatePending = false;
    bool m_bAlwaysUpdate = false;
    float m_fPendingTime = 0.0f;
    // Load state: the interpolator link count read from the record.
    uint32_t m_uiLinkCount = 0;
    bool m_bLinksRead = false;
};
