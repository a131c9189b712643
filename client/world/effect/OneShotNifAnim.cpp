/*
 * Runs a scene for the length of its controllers: Play hangs it under a parent and arms the timer,
 * and Update, fed from the same clock, takes it off once the timer has passed. The rest adapts
 * this player to slot buttons. InstallSlotFinishEffect registers a maker, and each call of that
 * maker builds a separate player round its own clone of the cached scene.
 */
#include "client/world/effect/OneShotNifAnim.h"

#include "client/app/application/PgApplication.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/world/effect/EffectManager.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiNode.h"

OneShotNifAnim::OneShotNifAnim() = default;

OneShotNifAnim::OneShotNifAnim(NiNode* pkScene) : m_spScene(pkScene) {}

OneShotNifAnim::~OneShotNifAnim() = default;

void OneShotNifAnim::SetScene(NiNode* pkScene)
{
    m_spScene = pkScene;
}

void OneShotNifAnim::Play(NiNode* pkParent, float fNow)
{
    // Without a scene or parent nothing changes, so a run already in progress goes on.
    if (!m_spScene || pkParent == nullptr)
        return;
    // m_spScene's own reference keeps the scene alive between the two parents; a replay under the
    // same parent skips both steps.
    if (NiNode* pkOld = m_spScene->GetParent(); pkOld != nullptr && pkOld != pkParent)
        pkOld->DetachChild(m_spScene.get());
    if (m_spScene->GetParent() == nullptr)
        pkParent->AttachChild(m_spScene.get());
    m_kControllers.Collect(m_spScene.get());
    m_kControllers.Start(fNow);
    m_kTimer = OneShotTimer();
    // The length comes from the collected controllers, so Collect must run first: with an end time
    // of 0.6, a start at 10.0 runs out at 10.6.
    m_kTimer.m_fDuration = m_kControllers.endTime;
    m_kTimer.Start(fNow, OneShotTimer::kPassed);
    playing = true;
    pkParent->UpdateProperties();
    pkParent->UpdateEffects();
}

void OneShotNifAnim::Play(NiNode* pkParent)
{
    Play(pkParent, GetFrameTime().fTime);
}

bool OneShotNifAnim::Update(float fTime)
{
    if (!playing)
        return false;
    // While held the timer is not consulted, so the scene stays attached however late it is.
    if (hold)
        return true;
    if (m_kTimer.Update(fTime) != OneShotTimer::kPassed)
        return true;
    if (NiNode* pkParent = m_spScene ? m_spScene->GetParent() : nullptr)
        pkParent->DetachChild(m_spScene.get());
    playing = false;
    return false;
}

namespace
{
// A slot's finish: its own copy of the cached scene, played once on the slot.
class SlotFinishAnim : public ItemSlotButton::FinishEffect
{
public:
    explicit SlotFinishAnim(NiNode* pkScene) : m_kAnim(pkScene) {}
    void Play(NiNode* pkOn, float fNow) override { m_kAnim.Play(pkOn, fNow); }
    void Update(float fTime) override { m_kAnim.Update(fTime); }

private:
    OneShotNifAnim m_kAnim;
};

std::unique_ptr<ItemSlotButton::FinishEffect> MakeSlotFinishAnim()
{
    NiNode* pkCached = EffectManager::Get().LoadEffectNif(kSlotFinishEffectName);
    if (pkCached == nullptr)
        return nullptr;
    // The mode is set on CloneSettings rather than passed to Clone, so it has to come before the
    // call.
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    NiRefPtr<NiObject> spCopy(pkCached->Clone());
    // A copy that is not a node is released with spCopy on return, and the caller gets null.
    auto* pkScene = static_cast<NiNode*>(CastIfKindOf(&NiNode::ms_kTypeRecord, spCopy.get()));
    if (pkScene == nullptr)
        return nullptr;
    return std::make_unique<SlotFinishAnim>(pkScene);
}
}  // namespace

void InstallSlotFinishEffect()
{
    ItemSlotButton::SetFinishEffectMaker(&MakeSlotFinishAnim);
}
