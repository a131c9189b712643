#pragma once
// The sky scene's animation on game time: its controllers are started at time 0 and the root
// is updated so that one game day plays the animation once (length seconds of animation per
// day length of game time); on a map that runs its sky on raw game seconds the root is updated
// at the game time itself. Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiAVObject;

class SkyAnimation
{
public:
    SkyAnimation();
    virtual ~SkyAnimation();
    SkyAnimation(const SkyAnimation&) = delete;
    SkyAnimation& operator=(const SkyAnimation&) = delete;

    // Replaces the root, starts its controllers at time 0 and takes the animation's length as
    // the controllers' end time in whole seconds. Always true.
    virtual bool SetSceneRoot(NiAVObject* pkRoot);
    // Updates the root (with controllers) at the game time of frame time fTime: on the game-day
    // scale, or the raw game seconds when bRawSeconds. Nothing without a root.
    virtual void Update(float fTime, bool bRawSeconds);
    void Release();

    NiAVObject* GetRoot() const { return m_spRoot.get(); }
    int32_t GetLength() const { return m_iLength; }

private:
    NiRefPtr<NiAVObject> m_spRoot;
    int32_t m_iLength = 0;
};
