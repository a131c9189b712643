#pragma once
// NiAudioListener: the scene object whose world transform is the ear. The audio system owns
// the one listener; scene files load values into it. Abstract: NiMilesListener implements it
// over the sound library's listener. Update () here pushes the ear to the library; the scene
// update NiAVObject::Update (time, controllers) stays reachable. Main thread only.
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/math/NiPoint3.h"

#include "platform/audio/MilesTypes.h"

class NiAudioListener : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(NiAudioListener, NiAVObject)

public:
    ~NiAudioListener() override;

    using NiAVObject::Update;

    // ---- Virtual operations -------------------------------------------------------------------

    virtual void Idle() = 0;
    virtual void SetDirectionVector(const NiPoint3& kDirection) = 0;
    virtual const NiPoint3& GetDirectionVector() const { return m_kDirection; }
    virtual void SetUpVector(const NiPoint3& kUp) = 0;
    virtual const NiPoint3& GetUpVector() const { return m_kUp; }
    // Pushes the world position, orientation and velocity to the library.
    virtual void Update() = 0;
    virtual NiPoint3 GetLibraryPosition() const = 0;
    virtual NiPoint3 GetLibraryVelocity() const = 0;
    virtual void GetLibraryOrientation(NiPoint3& rkFront, NiPoint3& rkUp) const = 0;
    // Gives the library listener back.
    virtual void Release() = 0;

    // The library listener (null when closed).
    miles::H3DPOBJECT GetHandle() const { return m_hListener; }

    // ---- NiObject operations ------------------------------------------------------------------

    // The scene-object part, then the direction and up vectors (3 x float32 each).
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // The scene-object registration, then the audio system's.
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The scene-object part and both vectors.
    bool IsEqual(const NiObject* pkOther) const override;

protected:
    // Direction (1, 0, 0), up (0, 1, 0), no library listener, velocity 0.
    NiAudioListener();

    NiPoint3 m_kDirection{1.0f, 0.0f, 0.0f};
    NiPoint3 m_kUp{0.0f, 1.0f, 0.0f};
    miles::H3DPOBJECT m_hListener = nullptr;
    // World units per second; no operation changes it.
    NiPoint3 m_kVelocity;
};
