#pragma once
// RideInfo: the mount a character sits on: the mount's own sequence director (null while not
// riding), the riding id, the mount's idle, walk, run and jump sequence ids, and the action
// manager that plays the mount's actions from the riding action table, and the mount's skin
// shader set. Owned by its Char; the
// director is held by reference. Main thread only.
#include "client/characters/model/CharShading.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class ActionMgr;
class NiSequenceDirector;

struct RideInfo
{
    static constexpr int32_t kIdle = 101000;
    static constexpr int32_t kRun = 202000;
    static constexpr int32_t kWalk = 201000;

    int32_t iIdle = kIdle;
    int32_t iRun = kRun;
    int32_t iWalk = kWalk;
    int32_t iJump = 0;
    uint16_t usRidingId = 0;
    NiRefPtr<NiSequenceDirector> spMount;
    ActionMgr* pkActions = nullptr;
    // The mount's skin shader pair (the spectral glow).
    SkinShaderSet kShaders;

    // Makes the id the mount's target (when the mount knows it and it is not already the target)
    // and the mount's current action.
    void PlayIdle(float fTime) { Play(iIdle, fTime); }
    void PlayWalk(float fTime) { Play(iWalk, fTime); }
    void PlayRun(float fTime) { Play(iRun, fTime); }
    void PlayJump(float fTime) { Play(iJump, fTime); }
    // The record of the id in the riding action table becomes the mount's current action,
    // started at the time.
    void SetAction(int32_t iSequenceId, float fTime);
    void Play(int32_t iSequenceId, float fTime);
};
