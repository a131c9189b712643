/*
 * Passes the scene listener's place, orientation and velocity to the library's 3-D listener, and
 * reads them back in engine terms. Startup opens the library listener on a provider, Update sends
 * the current state to it, and Release closes it. A null m_hListener means closed, and each method
 * that talks to the library checks it first.
 */
#include "engine/audio/NiMilesListener.h"

#include "engine/audio/Miles3DProviderEntry.h"
#include "engine/audio/NiAudioSystem.h"

#include "platform/audio/MilesSound.h"

namespace
{
float ListenerUnitsPerMeter()
{
    // Without an audio system one unit counts as one meter, so the velocity scale stays defined.
    NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem();
    return pkSystem ? pkSystem->GetUnitsPerMeter() : 1.0f;
}
}  // namespace

NiMilesListener::NiMilesListener() = default;

NiMilesListener::~NiMilesListener()
{
    Release();
}

void NiMilesListener::Idle() {}

void NiMilesListener::SetDirectionVector(const NiPoint3& kDirection)
{
    m_kDirection = kDirection;
}

void NiMilesListener::SetUpVector(const NiPoint3& kUp)
{
    m_kUp = kUp;
}

void NiMilesListener::Startup(Miles3DProviderEntry* pkProvider)
{
    if (pkProvider == nullptr)
        return;
    // Open is tried only on a closed provider; if it fails, no listener is opened and Update keeps
    // doing nothing.
    if (!pkProvider->IsOpen() && !pkProvider->Open())
        return;
    m_hListener = miles::AIL_open_3D_listener(pkProvider->GetHandle());
}

void NiMilesListener::Update()
{
    if (m_hListener == nullptr)
        return;
    // The library's frame is the engine's with z negated; velocities in meters per millisecond.
    const NiPoint3& kPosition = m_kWorld.m_kTranslate;
    miles::AIL_set_3D_position(m_hListener, kPosition.x, kPosition.y, -kPosition.z);
    const NiPoint3 kFront = m_kWorld.m_kRotate.TimesPoint(m_kDirection);
    const NiPoint3 kUp = m_kWorld.m_kRotate.TimesPoint(m_kUp);
    miles::AIL_set_3D_orientation(m_hListener, kFront.x, kFront.y, -kFront.z, kUp.x, kUp.y, -kUp.z);
    // Units per second divided by units per meter and by 1000 gives meters per millisecond: at 64
    // units per meter, a speed of 128 becomes 0.002.
    const float fScale = 1.0f / (ListenerUnitsPerMeter() * 1000.0f);
    miles::AIL_set_3D_velocity_vector(m_hListener, m_kVelocity.x * fScale, m_kVelocity.y * fScale,
        -m_kVelocity.z * fScale);
}

NiPoint3 NiMilesListener::GetLibraryPosition() const
{
    if (m_hListener == nullptr)
        return NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 kPosition;
    miles::AIL_3D_position(m_hListener, &kPosition.x, &kPosition.y, &kPosition.z);
    kPosition.z = -kPosition.z;
    return kPosition;
}

NiPoint3 NiMilesListener::GetLibraryVelocity() const
{
    if (m_hListener == nullptr)
        return NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 kVelocity;
    miles::AIL_3D_velocity(m_hListener, &kVelocity.x, &kVelocity.y, &kVelocity.z);
    // The inverse of the scale in Update: 0.002 from the library at 64 units per meter comes back
    // as 128.
    const float fScale = ListenerUnitsPerMeter() * 1000.0f;
    return NiPoint3(kVelocity.x * fScale, kVelocity.y * fScale, -kVelocity.z * fScale);
}

void NiMilesListener::GetLibraryOrientation(NiPoint3& rkFront, NiPoint3& rkUp) const
{
    if (m_hListener == nullptr)
        return;
    miles::AIL_3D_orientation(m_hListener, &rkFront.x, &rkFront.y, &rkFront.z, &rkUp.x, &rkUp.y, &rkUp.z);
    rkFront.z = -rkFront.z;
    rkUp.z = -rkUp.z;
}

void NiMilesListener::Release()
{
    if (m_hListener == nullptr)
        return;
    miles::AIL_close_3D_listener(m_hListener);
    // Clearing the handle makes a second Release harmless, which matters because the destructor
    // calls it again after an explicit one.
    m_hListener = nullptr;
}
