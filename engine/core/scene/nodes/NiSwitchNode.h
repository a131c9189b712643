#pragma once
// NiSwitchNode: a node that shows one of its children (the active index, -1 for none).
//
// In update-only-active mode (switch flag bit 0, the default) only the active child is updated
// and bounded; each child keeps the update stamp at which it was last updated, so a child that
// becomes active later catches up lazily when it is first culled (with the last update time and
// controller flag). An index that does not name a child makes the node invisible. Main thread
// only.
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/containers/NiPrimitiveValueArray.h"

#include <cstdint>

class NiSwitchNode : public NiNode
{
    NI_DECLARE_TYPE_RECORD(NiSwitchNode, NiNode)

public:
    static constexpr uint16_t kUpdateOnlyActiveMask = 0x0001;

    // Update-only-active, no active child, update stamp 1, an empty stamp array.
    NiSwitchNode();
    ~NiSwitchNode() override;

    static NiObject* CreateObject();

    // The active child's index (-1 for none). An index that names no child shows nothing.
    int32_t GetIndex() const { return m_iIndex; }
    void SetIndex(int32_t iIndex) { m_iIndex = iIndex; }
    // The active child, or null.
    NiAVObject* GetActiveChild() const;
    bool GetUpdateOnlyActiveChild() const { return (m_usSwitchFlags & kUpdateOnlyActiveMask) != 0; }
    void SetUpdateOnlyActiveChild(bool bOnlyActive);
    uint16_t GetSwitchFlags() const { return m_usSwitchFlags; }

    uint32_t GetUpdateStamp() const { return m_uiUpdateStamp; }
    // The stamp at which the child of the index was last updated (0: never).
    uint32_t GetChildStamp(uint32_t uiIndex) const { return m_kChildStamps.GetAt(uiIndex); }
    float GetLastUpdateTime() const { return m_fLastUpdateTime; }

    // Every child whose stamp is not the update stamp gets the stamp and an UpdateSubtree with
    // the last update time and controller flag.
    void RefreshStaleChildren();

    // ---- Children ---------------------------------------------------------------------------------

    // The node step; then the update stamp is 1 and a 0 stamp is appended.
    void AttachChild(NiAVObject* pkChild, bool bIntoFirstEmpty = false) override;
    // The update stamp is 1 and the child's stamp cleared; the node step; an active index that
    // no longer names a child becomes -1.
    NiRefPtr<NiAVObject> DetachChild(NiAVObject* pkChild) override;
    NiRefPtr<NiAVObject> DetachChildAt(uint32_t uiIndex) override;
    // The update stamp is 1 and the slot's stamp cleared; then the node step.
    NiRefPtr<NiAVObject> SetChildAt(uint32_t uiIndex, NiAVObject* pkChild) override;

    // ---- Scene-graph operations -----------------------------------------------------------------

    // Update-only-active: controllers when asked, world transform, the active child's update (its
    // stamp set) and its bound as the node's. Otherwise the node behaviour.
    void UpdateSubtree(float fTime, bool bUpdateControllers) override;
    void UpdateSelected(float fTime) override;
    void UpdateSelectedSecondary(float fTime) override;
    void UpdateControllersRecursive(float fTime) override;
    // Update-only-active: a copy of the active child's bound, or an empty bound without one.
    void UpdateWorldBound() override;
    // Every child is first brought up to date, then the node behaviour.
    void CacheModelBound() override;
    // Only the active child is culled, after catching up when its stamp is stale.
    void OnVisible(NiSceneCuller* pkCuller) override;

    // ---- NiObject operations --------------------------------------------------------------------

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the node part: the switch flags (from 10.0.1.2; older files take bits 8-15 of the
    // legacy object flags) and the index.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The node part, the index and the update-only-active bit.
    bool IsEqual(const NiObject* pkOther) const override;
    // The node lines, "m_iIndex", "m_bUpdateOnlyActive".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The node clone step, then the switch flags and the index.
    void CopyInto(NiSwitchNode* pkCopy, NiCloningContext& kContext);
    // The selective forms of update-only-active mode; bSecondary picks the rigid form.
    void UpdateActiveSelected(float fTime, bool bSecondary);
    // After a detach: an index that names no child any more becomes -1.
    void ForgetLostIndex();

    uint16_t m_usSwitchFlags = kUpdateOnlyActiveMask;
    int32_t m_iIndex = -1;
    float m_fLastUpdateTime = 0.0f;
    uint32_t m_uiUpdateStamp = 1;
    NiPrimitiveValueArray<uint32_t> m_kChildStamps{1, 1};
    bool m_bLastUpdateControllers = true;
};
