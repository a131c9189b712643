#pragma once
// NiDynamicEffect: the base of the scene objects that change how other geometry is drawn: the
// four light kinds and the texture effect.
//
// An effect lights the subtrees of its affected nodes (the nodes whose effect lists hold it;
// node and effect keep each other in lists without references and unlink each other when either
// is destroyed) minus the subtrees of its unaffected nodes. NiAVObject::UpdateEffects turns these
// relations into the effect state (NiInheritedEffects) every geometry keeps. Every effect has a
// process-wide unique index, which orders the effect lists of that state. Main thread, except
// the index counter (atomic: effects may be created on a loading thread).
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/containers/NiPtrList.h"

#include <cstdint>

class NiDynamicEffect : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(NiDynamicEffect, NiAVObject)

public:
    // Effect types answered by GetEffectType.
    enum EffectType : uint32_t
    {
        AMBIENT_LIGHT = 0,
        DIR_LIGHT = 1,
        POINT_LIGHT = 2,
        SPOT_LIGHT = 3,
        TEXTURE_EFFECT = 4,
    };

    // Drops this effect from every node that lists it and forgets its unaffected nodes, then the
    // scene-object part.
    ~NiDynamicEffect() override;

    // The class's effect type (EffectType).
    virtual uint32_t GetEffectType() const = 0;

    // ---- Affected and unaffected nodes ----------------------------------------------------------

    // Nothing for null or a node already affected; otherwise the node goes to the head of the
    // affected list and adds this effect to its effect list.
    void AttachAffectedNode(NiNode* pkNode);
    // When the node is affected it leaves the list and drops this effect from its effect list.
    void RemoveAffectedNode(NiNode* pkNode);
    // The name some callers use for RemoveAffectedNode.
    void DetachAffectedNode(NiNode* pkNode) { RemoveAffectedNode(pkNode); }
    // Takes the nodes off the head of the affected list one by one and tells each to drop this
    // effect.
    void RemoveAllAffectedNodes();
    // Empties the unaffected list (the nodes are not told; the affected nodes record a change of
    // the states they hand down).
    void ClearUnaffectedNodes();
    // Whether the node is in the unaffected list (pointer comparison).
    bool ExcludesNode(const NiNode* pkNode) const;
    const NiPtrList<NiNode>& GetAffectedNodeList() const { return m_kAffectedNodeList; }
    const NiPtrList<NiNode>& GetUnaffectedNodeList() const { return m_kUnaffectedNodeList; }

    // ---- Fields -----------------------------------------------------------------------------

    bool GetSwitch() const { return m_bOn; }
    void SetSwitch(bool bOn) { m_bOn = bOn; }
    // The unique index taken at construction (the first effect of the process gets 2).
    int32_t GetIndex() const { return m_iIndex; }
    uint32_t GetSpareWord() const { return m_uiSpareWord; }
    void SetSpareWord(uint32_t uiValue) { m_uiSpareWord = uiValue; }
    // Raised whenever the effect's world data change, so a renderer can tell what to refresh.
    uint32_t GetRevisionID() const { return m_uiRevisionID; }
    void IncRevisionID() { ++m_uiRevisionID; }

    // ---- NiObject operations ------------------------------------------------------------------

    // The scene-object part; the switch (from 10.1.0.102); the unaffected-node links (from
    // 10.0.1.14).
    void LoadBinary(NiObjectStream& kStream) override;
    // The scene-object part; from 10.0.1.14 each unaffected node put at the head of the list (a
    // link to an object that is not a node marks the file malformed and is dropped).
    void ResolveLinks(NiObjectStream& kStream) override;
    // The scene-object part, the switch, the unaffected-node links from the last to the first.
    void SaveBinary(NiObjectStream& kStream) override;
    // The scene-object part; the same numbers of affected and of unaffected nodes (not compared
    // further).
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // Switch on, a new index, spare word 0, revision 1, both node lists empty.
    NiDynamicEffect();

    // The scene-object clone step, the spare word, the revision and the switch. Node lists are
    // not copied: a cloned node attaches its effects again.
    void CopyInto(NiDynamicEffect* pkCopy, NiCloningContext& kContext);
    // MarkStateChanged on every affected node: a change of the effect that alters where it
    // reaches or which list of the effect state it takes.
    void MarkAffectedNodesChanged();

    bool m_bOn = true;
    int32_t m_iIndex;
    uint32_t m_uiSpareWord = 0;
    uint32_t m_uiRevisionID = 1;
    NiPtrList<NiNode> m_kAffectedNodeList;
    NiPtrList<NiNode> m_kUnaffectedNodeList;
};
