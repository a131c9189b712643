#pragma once
// NiMilesListener: the listener over the sound library's 3-D listener of a provider. Vectors
// exchanged with the library have z negated; velocities go as meters per millisecond.
#include "engine/audio/NiAudioListener.h"

class Miles3DProviderEntry;

class NiMilesListener final : public NiAudioListener
{
    NI_DECLARE_TYPE_RECORD(NiMilesListener, NiAudioListener)

public:
    NiMilesListener();
    // Releases the library listener first.
    ~NiMilesListener() override;

    // The scene update stays reachable beside the library update below.
    using NiAudioListener::Update;

    // Does nothing.
    void Idle() override;
    void SetDirectionVector(const NiPoint3& kDirection) override;
    void SetUpVector(const NiPoint3& kUp) override;
    // Nothing without a library listener; otherwise its position (world translation), its
    // orientation (the world rotation applied to the direction and up vectors) and its velocity
    // (stored velocity / (units per meter x 1000)).
    void Update() override;
    // The library's values with z negated; (0, 0, 0) without a library listener. The velocity
    // comes back in world units per second.
    NiPoint3 GetLibraryPosition() const override;
    NiPoint3 GetLibraryVelocity() const override;
    // Left alone without a library listener.
    void GetLibraryOrientation(NiPoint3& rkFront, NiPoint3& rkUp) const override;
    // Closes the library listener (when open).
    void Release() override;

    // Opens the provider when it is not open (on failure the listener stays closed) and the
    // library listener on it. Nothing for a null provider.
    virtual void Startup(Miles3DProviderEntry* pkProvider);
    virtual const NiPoint3& GetStoredVelocity() const { return m_kVelocity; }
};
