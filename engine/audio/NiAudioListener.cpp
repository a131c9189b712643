/*
 * Reads, writes and compares the listener's stored direction and up vectors on top of the
 * scene-object part. Loading fills the fields directly rather than through the virtual setters.
 * Velocity and the library handle are neither saved nor compared.
 */
#include "engine/audio/NiAudioListener.h"

#include "engine/audio/NiAudioSystem.h"
#include "engine/core/stream/NiObjectStream.h"

NiAudioListener::NiAudioListener() = default;

NiAudioListener::~NiAudioListener() = default;

void NiAudioListener::LoadBinary(NiObjectStream& kStream)
{
    NiAVObject::LoadBinary(kStream);
    m_kDirection.LoadBinary(kStream);
    m_kUp.LoadBinary(kStream);
}

void NiAudioListener::ResolveLinks(NiObjectStream& kStream)
{
    NiAVObject::ResolveLinks(kStream);
}

bool NiAudioListener::RegisterForSave(NiObjectStream& kStream)
{
    // A false from the base ends the registration here, so the audio system is not registered
    // either; the system's own answer is ignored.
    if (!NiAVObject::RegisterForSave(kStream))
        return false;
    if (NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem())
        pkSystem->RegisterForSave(kStream);
    return true;
}

void NiAudioListener::SaveBinary(NiObjectStream& kStream)
{
    NiAVObject::SaveBinary(kStream);
    m_kDirection.SaveBinary(kStream);
    m_kUp.SaveBinary(kStream);
}

bool NiAudioListener::IsEqual(const NiObject* pkOther) const
{
    if (!NiAVObject::IsEqual(pkOther))
        return false;
    // The cast is unchecked, so it depends on the base comparison having turned away null and
    // other types.
    const NiAudioListener* pkListener = static_cast<const NiAudioListener*>(pkOther);
    return m_kDirection.Equals(pkListener->m_kDirection) && m_kUp.Equals(pkListener->m_kUp);
}
