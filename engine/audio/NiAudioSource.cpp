/*
 * Keeps a sound's file name, flags, playback values and gain fade, and carries them through
 * loading, saving, cloning and comparison. The constructor puts the source in the audio system's
 * registry and the destructor takes it out. SetFade only records a fade; the per-frame Update then
 * works out the gain and passes it to the virtual SetGain. LoadBinary and SaveBinary must handle
 * the same fields in the same order, since nothing in the layout marks where a field begins.
 */
#include "engine/audio/NiAudioSource.h"

#include "engine/audio/NiAudioSystem.h"
#include "engine/core/containers/NiHeapText.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/PathComponents.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Within 0.1% of the first value.
bool AudioValuesClose(float fMine, float fOther)
{
    // The tolerance comes from the first value alone: 100 accepts 100.05 but not 100.2, and 0
    // accepts only 0. Swapping the arguments can change the answer close to the limit.
    return std::fabs(fMine - fOther) <= std::fabs(fMine) * 0.001f;
}

bool AudioPointsClose(const NiPoint3& kMine, const NiPoint3& kOther)
{
    return AudioValuesClose(kMine.x, kOther.x) && AudioValuesClose(kMine.y, kOther.y) &&
           AudioValuesClose(kMine.z, kOther.z);
}

// Files from this version on carry the audio flags word.
constexpr uint32_t kAudioFlagsVersion = NiObjectStream::PackVersion(10, 0, 1, 2);
}  // namespace

NiAudioSource::NiAudioSource(int32_t iType) : m_iType(iType)
{
    // The derived part is not built yet, so AddSource may only store the pointer and must not call
    // virtual functions on it. A source built while there is no system is not registered here.
    if (NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem())
        pkSystem->AddSource(this);
}

NiAudioSource::~NiAudioSource()
{
    m_spFilename.reset();
    m_spLocalName.reset();
    // RemoveSource acts only at reference count 0, which is the state of a source destroyed by its
    // last release.
    if (NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem())
        pkSystem->RemoveSource(this);
}

void NiAudioSource::SetAllowSharing(bool bAllow)
{
    SetAudioFlag(ALLOW_SHARING_MASK, bAllow);
}

void NiAudioSource::SetStreamed(bool bStreamed)
{
    SetAudioFlag(STREAMED_MASK, bStreamed);
}

void NiAudioSource::StoreFilename(const char* pcName)
{
    // Copied before the old texts go: the name may be the one this source holds.
    std::unique_ptr<char[]> spName = NiHeapTextCopy(pcName);
    std::unique_ptr<char[]> spLocal;
    if (pcName)
    {
        // Joins only the file name and extension, so C:\snd\hit.wav gives hit.wav. For a null name
        // the local name becomes null.
        PathComponents kParts;
        kParts.Split(pcName);
        const std::string kLocal = std::string(kParts.m_acFileName) + kParts.m_acExtension;
        spLocal = NiHeapTextCopy(kLocal.c_str());
    }
    m_spFilename = std::move(spName);
    m_spLocalName = std::move(spLocal);
}

void NiAudioSource::SetFilename(const char* pcName)
{
    // Setting the same name again keeps loaded data. The comparison is case-sensitive, so Hit.wav
    // after hit.wav counts as a new name and unloads the source.
    if (m_spFilename && pcName && std::strcmp(m_spFilename.get(), pcName) == 0)
        return;
    if (m_spFilename)
        Unload();
    // Cleared here because Unload does not clear the flag itself and is skipped when no name was
    // set. Without this, Load would refuse the new file as already loaded.
    SetLoaded(false);
    StoreFilename(pcName);
}

bool NiAudioSource::Load()
{
    return m_spFilename != nullptr && !IsLoaded();
}

bool NiAudioSource::Unload()
{
    if (!IsLoaded())
        return false;
    ReleaseHandle();
    return true;
}

bool NiAudioSource::SetFade(float fTargetGain, float fStartTime, float fDuration)
{
    // The start gain is taken when the fade is requested, not when it begins. A gain change
    // between the two is overwritten by the first fade step.
    m_fFadeStartGain = GetGain();
    m_fFadeTargetGain = fTargetGain;
    m_fFadeStartTime = fStartTime;
    m_fFadeDuration = fDuration;
    return true;
}

void NiAudioSource::Update(float fTime)
{
    // A start time of -1 means that no fade is running.
    if (m_fFadeStartTime == -1.0f || fTime < m_fFadeStartTime)
        return;
    // A duration of 0 or less skips this branch, which also keeps the division below away from
    // zero.
    if (m_fFadeDuration > 0.0f && fTime <= m_fFadeStartTime + m_fFadeDuration)
    {
        // With start gain 0.2, target 1.0, start time 10 and duration 4, an update at time 11
        // gives a share of 0.25 and a gain of 0.4. At exactly 14 the share is 1; the fade itself
        // is ended by the next later update.
        const float fShare = (fTime - m_fFadeStartTime) / m_fFadeDuration;
        SetGain(m_fFadeStartGain + fShare * (m_fFadeTargetGain - m_fFadeStartGain));
        return;
    }
    SetGain(m_fFadeTargetGain);
    m_fFadeStartTime = -1.0f;
    m_fFadeDuration = 0.0f;
}

void NiAudioSource::CopyInto(NiAudioSource* pkCopy, NiCloningContext& kContext)
{
    NiAVObject::CopyInto(pkCopy, kContext);
    pkCopy->m_iType = m_iType;
    // StoreFilename is used instead of SetFilename, so the copy is not unloaded and its flags are
    // left to the next line.
    pkCopy->StoreFilename(m_spFilename.get());
    pkCopy->m_usAudioFlags = m_usAudioFlags;
    pkCopy->m_kDirection = m_kDirection;
    pkCopy->m_kUp = m_kUp;
    // Without a cone the copy keeps the angles and outer gain it already has.
    if (IsConeSet())
    {
        pkCopy->m_fConeInnerAngle = m_fConeInnerAngle;
        pkCopy->m_fConeOuterAngle = m_fConeOuterAngle;
        pkCopy->m_fConeOuterGain = m_fConeOuterGain;
    }
    pkCopy->m_fMinDistance = m_fMinDistance;
    pkCopy->m_fMaxDistance = m_fMaxDistance;
    pkCopy->m_fGain = m_fGain;
    pkCopy->m_iLoopCount = m_iLoopCount;
    pkCopy->m_iPlaybackRate = m_iPlaybackRate;
    pkCopy->m_fPlayTime = m_fPlayTime;
    pkCopy->m_iPlayPosition = m_iPlayPosition;
    pkCopy->m_fEffectsLevel = m_fEffectsLevel;
    pkCopy->m_fOcclusion = m_fOcclusion;
    pkCopy->m_fObstruction = m_fObstruction;
    pkCopy->m_fFadeStartGain = m_fFadeStartGain;
    pkCopy->m_fFadeTargetGain = m_fFadeTargetGain;
    pkCopy->m_fFadeStartTime = m_fFadeStartTime;
    pkCopy->m_fFadeDuration = m_fFadeDuration;
    pkCopy->m_kVelocity = m_kVelocity;
}

// Scene-file layout after the scene-object part (little-endian): uint16 flags (from 10.0.1.2;
// older files take bits 6 and up of the scene-object flags), uint32 type, counted file name,
// uint8 streamed, uint8 allow sharing, direction and up (3 x float32 each), cone inner, outer and
// outer gain, minimum and maximum distance, gain (float32), uint32 loop count, uint32 playback
// rate, float32 play time, uint32 play position, float32 effects level, occlusion, obstruction,
// fade start gain, fade target gain, fade start time, fade duration, velocity (3 x float32).
void NiAudioSource::LoadBinary(NiObjectStream& kStream)
{
    NiAVObject::LoadBinary(kStream);

    // In older files the audio bits sit above the six low bits of the scene-object flags: 0x0240
    // shifted right by 6 gives 0x0009, cone set and sharing allowed.
    uint16_t usFlags = 0;
    if (kStream.GetFileVersion() >= kAudioFlagsVersion)
        kStream.ReadUInt16(usFlags);
    else
        usFlags = static_cast<uint16_t>(kStream.GetLegacyObjectFlags() >> 6);
    // Stored before the setters below run, because they change single bits of this word. For a
    // source that has no name yet, SetFilename then clears a loaded bit that came from the file,
    // so Load can still run.
    m_usAudioFlags = usFlags;

    uint32_t uiType = 0;
    kStream.ReadUInt32(uiType);
    m_iType = static_cast<int32_t>(uiType);

    std::unique_ptr<char[]> spName;
    kStream.LoadCString(spName);
    SetFilename(spName.get());

    uint8_t ucStreamed = 0;
    uint8_t ucSharing = 0;
    kStream.ReadUInt8(ucStreamed);
    kStream.ReadUInt8(ucSharing);
    // Both settings are in the file twice, as flag bits and as bytes; the bytes are applied last
    // and win.
    SetStreamed(ucStreamed != 0);
    SetAllowSharing(ucSharing != 0);

    m_kDirection.LoadBinary(kStream);
    m_kUp.LoadBinary(kStream);

    // The three values are read even when no cone is set, since the stream must move past them to
    // reach the distances.
    float afCone[3] = {};
    kStream.ReadArray(afCone, 3);
    if (usFlags & CONE_SET_MASK)
        SetConeData(afCone[0], afCone[1], afCone[2]);

    float fMin = 0.0f;
    float fMax = 0.0f;
    kStream.ReadFloat(fMin);
    kStream.ReadFloat(fMax);
    SetMinMaxDistance(fMin, fMax);

    float fGain = 0.0f;
    kStream.ReadFloat(fGain);
    SetGain(fGain);

    uint32_t uiLoopCount = 0;
    uint32_t uiRate = 0;
    uint32_t uiPosition = 0;
    kStream.ReadUInt32(uiLoopCount);
    kStream.ReadUInt32(uiRate);
    kStream.ReadFloat(m_fPlayTime);
    kStream.ReadUInt32(uiPosition);
    // The counts are stored as unsigned words and cast back, so a negative value survives the
    // round trip.
    m_iLoopCount = static_cast<int32_t>(uiLoopCount);
    m_iPlaybackRate = static_cast<int32_t>(uiRate);
    m_iPlayPosition = static_cast<int32_t>(uiPosition);

    kStream.ReadFloat(m_fEffectsLevel);
    kStream.ReadFloat(m_fOcclusion);
    kStream.ReadFloat(m_fObstruction);
    kStream.ReadFloat(m_fFadeStartGain);
    kStream.ReadFloat(m_fFadeTargetGain);
    kStream.ReadFloat(m_fFadeStartTime);
    kStream.ReadFloat(m_fFadeDuration);
    m_kVelocity.LoadBinary(kStream);
}

void NiAudioSource::ResolveLinks(NiObjectStream& kStream)
{
    NiAVObject::ResolveLinks(kStream);
}

bool NiAudioSource::RegisterForSave(NiObjectStream& kStream)
{
    return NiAVObject::RegisterForSave(kStream);
}

void NiAudioSource::SaveBinary(NiObjectStream& kStream)
{
    NiAVObject::SaveBinary(kStream);
    kStream.WriteUInt16(m_usAudioFlags);
    kStream.WriteUInt32(static_cast<uint32_t>(m_iType));
    kStream.SaveCString(m_spFilename.get());
    kStream.WriteUInt8(GetStreamed() ? 1 : 0);
    kStream.WriteUInt8(GetAllowSharing() ? 1 : 0);
    m_kDirection.SaveBinary(kStream);
    m_kUp.SaveBinary(kStream);
    // Cone, distances and gain are fetched through the virtual getters, so a derived class decides
    // what is written.
    float afCone[3] = {};
    GetConeData(afCone[0], afCone[1], afCone[2]);
    kStream.WriteArray(afCone, 3);
    float fMin = 0.0f;
    float fMax = 0.0f;
    GetMinMaxDistance(fMin, fMax);
    kStream.WriteFloat(fMin);
    kStream.WriteFloat(fMax);
    kStream.WriteFloat(GetGain());
    kStream.WriteUInt32(static_cast<uint32_t>(m_iLoopCount));
    kStream.WriteUInt32(static_cast<uint32_t>(m_iPlaybackRate));
    kStream.WriteFloat(m_fPlayTime);
    kStream.WriteUInt32(static_cast<uint32_t>(m_iPlayPosition));
    kStream.WriteFloat(m_fEffectsLevel);
    kStream.WriteFloat(m_fOcclusion);
    kStream.WriteFloat(m_fObstruction);
    kStream.WriteFloat(m_fFadeStartGain);
    kStream.WriteFloat(m_fFadeTargetGain);
    kStream.WriteFloat(m_fFadeStartTime);
    kStream.WriteFloat(m_fFadeDuration);
    m_kVelocity.SaveBinary(kStream);
}

bool NiAudioSource::IsEqual(const NiObject* pkOther) const
{
    if (!NiAVObject::IsEqual(pkOther))
        return false;
    const NiAudioSource* pkSource = static_cast<const NiAudioSource*>(pkOther);
    // Cheap exact tests come first. IsLoaded is among them, so a loaded source differs from an
    // unloaded one with the same file.
    if (m_iType != pkSource->m_iType || !NiHeapTextEqual(GetFilename(), pkSource->GetFilename()) ||
        GetStreamed() != pkSource->GetStreamed() || GetAllowSharing() != pkSource->GetAllowSharing() ||
        IsLoaded() != pkSource->IsLoaded() || !m_kDirection.Equals(pkSource->m_kDirection) ||
        !m_kUp.Equals(pkSource->m_kUp) || m_iLoopCount != pkSource->m_iLoopCount ||
        IsConeSet() != pkSource->IsConeSet())
        return false;

    // Both sources have the same cone flag by now, so testing this one is enough; angles left over
    // without a cone do not count.
    if (IsConeSet())
    {
        float afMine[3];
        float afOther[3];
        GetConeData(afMine[0], afMine[1], afMine[2]);
        pkSource->GetConeData(afOther[0], afOther[1], afOther[2]);
        for (int i = 0; i < 3; ++i)
            if (!AudioValuesClose(afMine[i], afOther[i]))
                return false;
    }
    float fMinA = 0.0f;
    float fMaxA = 0.0f;
    float fMinB = 0.0f;
    float fMaxB = 0.0f;
    GetMinMaxDistance(fMinA, fMaxA);
    pkSource->GetMinMaxDistance(fMinB, fMaxB);
    // This source's values set the tolerance, so a 0 here matches only an exact 0 in the other.
    return AudioValuesClose(fMinA, fMinB) && AudioValuesClose(fMaxA, fMaxB) &&
           AudioValuesClose(GetGain(), pkSource->GetGain()) && AudioValuesClose(m_fPlayTime, pkSource->m_fPlayTime) &&
           AudioValuesClose(m_fEffectsLevel, pkSource->m_fEffectsLevel) &&
           AudioValuesClose(m_fOcclusion, pkSource->m_fOcclusion) &&
           AudioValuesClose(m_fObstruction, pkSource->m_fObstruction) &&
           AudioValuesClose(m_fFadeStartGain, pkSource->m_fFadeStartGain) &&
           AudioValuesClose(m_fFadeTargetGain, pkSource->m_fFadeTargetGain) &&
           AudioValuesClose(m_fFadeStartTime, pkSource->m_fFadeStartTime) &&
           AudioValuesClose(m_fFadeDuration, pkSource->m_fFadeDuration) &&
           AudioPointsClose(m_kVelocity, pkSource->m_kVelocity) && m_iPlaybackRate == pkSource->m_iPlaybackRate &&
           m_iPlayPosition == pkSource->m_iPlayPosition;
}
