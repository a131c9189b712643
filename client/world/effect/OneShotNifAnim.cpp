#include "client/world/effect/OneShotNifAnim.h"

#include "client/app/application/PgApplication.h"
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
    if (!m_spScene || pkParent == nullptr)
        return;
    if (NiNode* pkOld = m_spScene->GetParent(); pkOld != nullptr && pkOld != pkParent)
        pkOld->DetachChild(m_spScene.get());
    if (m_spScene->GetParent() == nullptr)
        pkParent->AttachChild(m_spScene.get());
    m_kControllers.Collect(m_spScene.get());
    m_kControllers.Start(fNow);
    m_kTimer = OneShotTimer();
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
    if (hold)
        return true;
    if (m_kTimer.Update(fTime) != OneShotTimer::kPassed)
        return true;
    if (NiNode* pkParent = m_spScene ? m_spScene->GetParent() : nullptr)
        pkParent->DetachChild(m_spScene.get());
    playing = false;
    return false;
}
