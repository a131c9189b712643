#pragma once
// NiLODNode: a switch node whose active child is chosen, each time it is culled, by its level-of-
// detail data for the culler's camera. A level with no child falls back to the nearest lower index
// that has one; with none, nothing is drawn. Main thread only.
#include "engine/core/scene/nodes/NiLODData.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/scene/nodes/NiSwitchNode.h"

class NiLODNode : public NiSwitchNode
{
    NI_DECLARE_TYPE_RECORD(NiLODNode, NiSwitchNode)

public:
    // Index 0, no LOD data, enabled.
    NiLODNode();
    ~NiLODNode() override;

    static NiObject* CreateObject();

    NiLODData* GetLODData() const { return m_spLODData.get(); }
    // Reference-counted replacement (the same data changes nothing).
    void SetLODData(NiLODData* pkData) { m_spLODData = pkData; }
    // Whether culling chooses the level (neither copied nor saved).
    bool GetLODActive() const { return m_bLODActive; }
    void SetLODActive(bool bActive) { m_bLODActive = bActive; }

    // The scene-object step, then the LOD data's world values.
    void UpdateWorldTransform() override;
    // Chooses the index from the LOD data for the culler's camera, then culls as a switch node.
    void OnVisible(NiSceneCuller* pkCuller) override;

    // A copy whose LOD data is a duplicate.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the switch fields: the LOD data link (from 10.0.1.12); older files hold the ranges
    // inline, which become new NiRangeLODData.
    void LoadBinary(NiObjectStream& kStream) override;
    // The LOD data link (from 10.0.1.12); another class refuses the file.
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The switch part; LOD data both absent, or both present and equal when of one class (data of
    // different classes are not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    // The switch lines, then the LOD data's lines or "NULL LOD Data".
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    NiRefPtr<NiLODData> m_spLODData;
    bool m_bLODActive = true;
};
