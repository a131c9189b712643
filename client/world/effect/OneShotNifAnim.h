#pragma once
// Plays an animated scene once under a parent node and takes it away when its longest controller
// has run. The scene's controllers run with the parent's own update; this class only attaches,
// starts, times and detaches. With hold set the scene stays up. Main thread only.
#include "client/app/helpers/OneShotTimer.h"
#include "client/world/scene/SceneControllerSet.h"
#include "engine/core/object/NiRefPtr.h"

class NiNode;

class OneShotNifAnim
{
public:
    OneShotNifAnim();
    explicit OneShotNifAnim(NiNode* pkScene);
    ~OneShotNifAnim();
    OneShotNifAnim(const OneShotNifAnim&) = delete;
    OneShotNifAnim& operator=(const OneShotNifAnim&) = delete;

    void SetScene(NiNode* pkScene);
    NiNode* GetScene() const { return m_spScene.get(); }
    // Attaches the scene under the parent (moving it from any other parent), starts its
    // controllers and the timer at the frame time (fNow); restarts everything when called again.
    void Play(NiNode* pkParent, float fNow);
    // The same at the application's frame time.
    void Play(NiNode* pkParent);
    // True while the scene is showing; the first update after its length detaches it (false).
    bool Update(float fTime);
    bool IsPlaying() const { return playing; }

    bool playing = false;
    bool hold = false;

private:
    NiRefPtr<NiNode> m_spScene;
    OneShotTimer m_kTimer;
    SceneControllerSet m_kControllers;
};

// The effect every slot button plays when its cool-down ends: a copy of the effect manager's
// "WeaponTitle" scene played once on the slot. Installed by the world's start-up.
constexpr const char* kSlotFinishEffectName = "WeaponTitle";
void InstallSlotFinishEffect();
