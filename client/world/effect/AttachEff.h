#pragma once
// AttachEff: an effect that stays on something that moves: a node of a character's model, any
// other scene node, or, with no node, the character of its owner handle (placed ahead of it).
// Every update copies the node's world placement onto the effect's root; a fixed effect keeps
// its first position but still takes the node's rotation and scale. When only the effect still
// holds its node (the model was rebuilt), it lets the node go and stays where it last was.
//
// CharEffectList: the attached effects of one character, shown or hidden together; destroying
// it removes its effects through the manager. It holds effect ids, so an effect the manager has
// already deleted is simply not found. Main thread only.
#include "client/world/effect/Effect.h"

#include <vector>

class CharEffectList;

// The attached-effect display option: the byte of the game options that the options window
// toggles (initially on).
bool AttachedEffectOptionOn();

class AttachEff : public Effect
{
    NI_DECLARE_TYPE_RECORD(AttachEff, Effect)

public:
    AttachEff(NiNode* pkScene, bool bTrailFlag, uint16_t usOwner);
    ~AttachEff() override;

    void Update(float fTime) override;
    bool IsFinished(float fTime) const override;
    void OnFinished(float fTime) override;

    uint16_t GetOwnerHandle() const { return m_usOwnerHandle; }
    void SetOwnerHandle(uint16_t usHandle) { m_usOwnerHandle = usHandle; }
    // The node becomes the attach node; a given list takes the effect.
    void SetAttachNode(NiAVObject* pkNode, CharEffectList* pkList);
    NiAVObject* GetAttachNode() const;
    // True: the root's translation is set once to the node's current world translation.
    void SetFixed(bool bFixed);
    bool IsFixed() const { return m_bFixed; }
    void SetOwnerDisplay(bool bOn) { m_bOwnerDisplay = bOn; }
    CharEffectList* GetEffectList() const { return m_pkList; }
    // Called by the list when it lets the effect go.
    void ForgetList() { m_pkList = nullptr; }

    bool followOffset = true;

private:
    uint16_t m_usOwnerHandle = kNoCharHandle;
    NiRefPtr<NiAVObject> m_spNode;
    CharEffectList* m_pkList = nullptr;
    bool m_bOwnerDisplay = false;
    bool m_bFixed = false;
};

class CharEffectList
{
public:
    CharEffectList() = default;
    // Removes every listed effect through the manager.
    ~CharEffectList();
    CharEffectList(const CharEffectList&) = delete;
    CharEffectList& operator=(const CharEffectList&) = delete;

    // Appended; the effect takes the list's visibility.
    void Add(AttachEff* pkEffect);
    // Taken out, not deleted.
    void Remove(AttachEff* pkEffect);
    // When different from the stored flag: stored and applied to every listed effect.
    void SetVisible(bool bVisible);
    bool IsVisible() const { return m_bVisible; }
    const std::vector<EffectId>& GetEffects() const { return m_kEffects; }

private:
    bool m_bVisible = true;
    std::vector<EffectId> m_kEffects;
};
