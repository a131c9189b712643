/*
 * Holds the registry of sources and the one global system, and passes per-frame updates, play,
 * stop and unload on to the sources in list order. Sources add and remove themselves, and the
 * registry stores plain pointers without taking references. The lookup functions walk the same
 * list to find sources that can share loaded sound data.
 */
#include "engine/audio/NiAudioSystem.h"

#include "engine/audio/NiAudioListener.h"
#include "engine/audio/NiAudioSource.h"
#include "engine/audio/NiMilesSource.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cmath>
#include <cstring>

NiAudioSystem::NiAudioSystem() = default;

NiAudioSystem::~NiAudioSystem()
{
    // Sources that outlive the system find no system to leave.
    m_kSources.RemoveAll();
}

void NiAudioSystem::SetAudioSystem(NiAudioSystem* pkSystem)
{
    // The global is cleared before the old system may be destroyed, so that its destruction
    // (and that of its listener) sees no system.
    NiAudioSystem* pkOld = ms_pkAudioSystem;
    // Counted before the old reference is dropped, so setting the current system again cannot
    // destroy it: its count goes from 1 to 2 and back to 1.
    if (pkSystem)
        pkSystem->IncRefCount();
    ms_pkAudioSystem = pkSystem;
    if (pkOld)
        pkOld->DecRefCount();
}

// Sources are unloaded while they are still listed, and the listener gives its handle back last.
// The source objects themselves stay alive but are no longer reached by the system's updates.
void NiAudioSystem::Shutdown()
{
    NiPosition kPos = m_kSources.GetHeadPos();
    while (kPos)
    {
        NiAudioSource* pkSource = m_kSources.GetNext(kPos);
        if (pkSource)
            pkSource->Unload();
    }
    m_kSources.RemoveAll();
    if (m_spListener)
        m_spListener->Release();
}

void NiAudioSystem::Update(float fTime, bool bUpdateAll)
{
    // Without a listener, or with bUpdateAll false, nothing is updated, so gain fades stand still
    // too. The listener goes first, so the sources are updated after the ear has been moved.
    if (m_spListener && bUpdateAll)
    {
        m_spListener->Update();
        UpdateAllSources(fTime);
    }
}

void NiAudioSystem::PlayAllSources()
{
    NiPosition kPos = m_kSources.GetHeadPos();
    // GetNext returns the current source and moves the position on; the position becomes null
    // after the last one.
    while (kPos)
        m_kSources.GetNext(kPos)->Play();
}

void NiAudioSystem::StopAllSources()
{
    NiPosition kPos = m_kSources.GetHeadPos();
    while (kPos)
        m_kSources.GetNext(kPos)->Stop();
}

void NiAudioSystem::UpdateAllSources(float fTime)
{
    NiPosition kPos = m_kSources.GetHeadPos();
    while (kPos)
        m_kSources.GetNext(kPos)->Update(fTime);
}

bool NiAudioSystem::SetUnitsPerMeter(float fUnits)
{
    // Scene files are outside input: a value that is not a positive finite number is refused.
    if (!(fUnits > 0.0f) || !std::isfinite(fUnits))
        return false;
    m_fUnitsPerMeter = fUnits;
    return true;
}

float NiAudioSystem::GetUnitsPerMeter() const
{
    return m_fUnitsPerMeter;
}

void NiAudioSystem::AddSource(NiAudioSource* pkSource)
{
    // There is no check for duplicates, so adding a source twice would make every pass visit it
    // twice.
    if (pkSource)
        m_kSources.AddTail(pkSource);
}

void NiAudioSystem::RemoveSource(NiAudioSource* pkSource)
{
    // A source that is still referenced stays listed; in practice the removal happens from the
    // source's destructor.
    if (pkSource && pkSource->GetRefCount() == 0)
        m_kSources.Remove(pkSource);
}

NiAudioSource* NiAudioSystem::GetFirstSource(NiPosition& rkPos) const
{
    // The position already points past the returned source. With one source in the list it is null
    // afterwards, and GetNextSource then gives null.
    rkPos = m_kSources.GetHeadPos();
    return rkPos ? m_kSources.GetNext(rkPos) : nullptr;
}

NiAudioSource* NiAudioSystem::GetNextSource(NiPosition& rkPos) const
{
    return rkPos ? m_kSources.GetNext(rkPos) : nullptr;
}

namespace
{
// The sound data of a source (only the sound library's sources hold any).
void* AudioSourceData(const NiAudioSource* pkSource)
{
    // The type check must come before the cast, because the registry can hold any kind of
    // NiAudioSource.
    const NiMilesSource* pkMiles =
        IsKindOf(&NiMilesSource::ms_kTypeRecord, pkSource) ? static_cast<const NiMilesSource*>(pkSource) : nullptr;
    return pkMiles ? pkMiles->GetDataHandle() : nullptr;
}

bool AudioTextsEqual(const char* pcA, const char* pcB)
{
    // Two null texts do not match, so sources without a name are never taken for duplicates of
    // each other.
    return pcA != nullptr && pcB != nullptr && std::strcmp(pcA, pcB) == 0;
}
}  // namespace

NiAudioSource* NiAudioSystem::FindSharableDuplicate(NiAudioSource* pkSource) const
{
    if (pkSource == nullptr)
        return nullptr;
    NiPosition kPos = m_kSources.GetHeadPos();
    while (kPos)
    {
        NiAudioSource* pkOther = m_kSources.GetNext(kPos);
        // The other source must allow sharing, hold data and have the same type and full name. The
        // sharing flag of pkSource itself is not looked at, and the first match in list order
        // wins.
        if (pkOther != pkSource && pkOther->GetAllowSharing() && AudioSourceData(pkOther) != nullptr &&
            pkOther->GetType() == pkSource->GetType() &&
            AudioTextsEqual(pkOther->GetFilename(), pkSource->GetFilename()))
            return pkOther;
    }
    return nullptr;
}

bool NiAudioSystem::IsDataUnshared(NiAudioSource* pkSource) const
{
    void* pvData = AudioSourceData(pkSource);
    NiPosition kPos = m_kSources.GetHeadPos();
    while (kPos)
    {
        NiAudioSource* pkOther = m_kSources.GetNext(kPos);
        // Compares the data handles themselves, not names or sharing flags, so one other holder of
        // the same data is enough for false.
        if (pkOther != pkSource && AudioSourceData(pkOther) == pvData)
            return false;
    }
    return true;
}

NiAudioSource* NiAudioSystem::FindSourceByLocalName(NiAudioSource* pkSource) const
{
    if (pkSource == nullptr)
        return nullptr;
    NiPosition kPos = m_kSources.GetHeadPos();
    while (kPos)
    {
        NiAudioSource* pkOther = m_kSources.GetNext(kPos);
        // Neither type nor loaded data matters here, and folders are ignored: C:\a\hit.wav and
        // D:\b\hit.wav match, though FindSharableDuplicate would tell them apart.
        if (pkOther != pkSource && pkOther->GetAllowSharing() &&
            AudioTextsEqual(pkOther->GetLocalName(), pkSource->GetLocalName()))
            return pkOther;
    }
    return nullptr;
}

void NiAudioSystem::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    float fUnits = 0.0f;
    kStream.ReadFloat(fUnits);
    // The answer is ignored on purpose of the rule above: a bad value in the file leaves the
    // present scale unchanged, and the rest is still read.
    SetUnitsPerMeter(fUnits);
    kStream.ReadUInt8(StreamFlag());
}

void NiAudioSystem::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
}

bool NiAudioSystem::RegisterForSave(NiObjectStream& kStream)
{
    return NiObject::RegisterForSave(kStream);
}

void NiAudioSystem::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.WriteFloat(m_fUnitsPerMeter);
    kStream.WriteUInt8(StreamFlag());
}

bool NiAudioSystem::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    // The scale is compared exactly, without the tolerance used for sources, and the stream flag
    // is left out.
    return m_fUnitsPerMeter == static_cast<const NiAudioSystem*>(pkOther)->m_fUnitsPerMeter;
}
