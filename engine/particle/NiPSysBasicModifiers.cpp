/*
 * Three particle modifiers: one ages particles and removes the expired ones, one colours them by
 * their relative age, one pushes them away from a bomb's point, axis or plane. Each Update works
 * in place on the arrays of the particle data. Ageing and the bomb take their time step per
 * particle from m_fLastUpdate, which is only read here, so particles born in mid-frame get a
 * shorter step. Links to other objects take two stages: loading reads ids that ResolveLinks turns
 * into pointers, and the clones of the spawn modifier and bomb object links are set in FixupClone
 * after NewCopy.
 */
#include "engine/particle/NiPSysBasicModifiers.h"

#include "engine/animation/keys/AnimationKeys.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysSpawnModifier.h"
#include "engine/particle/NiParticleSystem.h"

#include <algorithm>
#include <cmath>

// ---- Age / death ---------------------------------------------------------------------------------

NiPSysAgeDeathModifier::NiPSysAgeDeathModifier() = default;
NiPSysAgeDeathModifier::NiPSysAgeDeathModifier(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysAgeDeathModifier::~NiPSysAgeDeathModifier() = default;
NiObject* NiPSysAgeDeathModifier::CreateObject()
{
    return new NiPSysAgeDeathModifier;
}

void NiPSysAgeDeathModifier::Update(float fTime, NiPSysData* pkData)
{
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    if (pkInfo == nullptr)
        return;
    // Runs from the end because a removal moves the last particle into the freed slot. With 5
    // particles, removing number 2 brings number 4 there, which has already been aged in this
    // pass; a forward walk would step over it.
    for (int32_t i = int32_t(pkData->GetActiveVertexCount()) - 1; i >= 0; --i)
    {
        NiParticleInfo& kInfo = pkInfo[i];
        kInfo.m_fAge += fTime - kInfo.m_fLastUpdate;
        // A particle whose age equals its life span exactly still lives until the next update.
        if (kInfo.m_fAge > kInfo.m_fLifeSpan)
        {
            // Spawning comes before the removal, while slot i still holds the dying particle. The
            // second time is the moment of death within the frame: at time 10, with a life span of
            // 2 and an age of 2.5, it is 9.5.
            if (m_bSpawnOnDeath && m_pkSpawnModifier != nullptr && m_pkTarget != nullptr)
                m_pkSpawnModifier->SpawnParticles(fTime, fTime + kInfo.m_fLifeSpan - kInfo.m_fAge, uint16_t(i),
                                                  m_pkTarget);
            pkData->RemoveParticle(uint16_t(i));
        }
    }
}

void NiPSysAgeDeathModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    kStream.ReadBool(m_bSpawnOnDeath);
    kStream.ReadLinkId();
}

void NiPSysAgeDeathModifier::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::ResolveLinks(kStream);
    // The base part goes first, as in LoadBinary, so that the links are resolved in the order in
    // which their ids were read.
    m_pkSpawnModifier = ParticleResolveLinkAs<NiPSysSpawnModifier>(kStream, "(spawn modifier link of another class)");
}

void NiPSysAgeDeathModifier::PostResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::PostResolveLinks(kStream);
    // The comparison needs the system pointers of both modifiers, so it waits until the links have
    // been resolved. A spawn modifier that fails it is dropped, and particles then die without
    // spawning.
    if (m_pkSpawnModifier != nullptr && !ParticleInSameScene(m_pkSpawnModifier->GetSystemPointer(), m_pkTarget))
        m_pkSpawnModifier = nullptr;
}

void NiPSysAgeDeathModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    kStream.WriteBool(m_bSpawnOnDeath);
    kStream.SaveLinkId(m_pkSpawnModifier);
}

bool NiPSysAgeDeathModifier::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysModifier::IsEqual(pkOther))
        return false;
    const NiPSysAgeDeathModifier* m = static_cast<const NiPSysAgeDeathModifier*>(pkOther);
    return m_bSpawnOnDeath == m->m_bSpawnOnDeath && ParticleObjectsEqual(m_pkSpawnModifier, m->m_pkSpawnModifier);
}

void NiPSysAgeDeathModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysAgeDeathModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("Spawn on Death", m_bSpawnOnDeath));
    kLines.Add(ViewerStringText("Spawn Modifier",
                                m_pkSpawnModifier && m_pkSpawnModifier->GetName() ? m_pkSpawnModifier->GetName() : "None"));
}

NiObject* NiPSysAgeDeathModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysAgeDeathModifier* pkCopy = new NiPSysAgeDeathModifier;
    CopyInto(pkCopy, kContext);
    pkCopy->m_bSpawnOnDeath = m_bSpawnOnDeath;
    return pkCopy;
}

void NiPSysAgeDeathModifier::FixupClone(NiCloningContext& kContext)
{
    NiPSysModifier::FixupClone(kContext);
    NiObject* pkCopy = nullptr;
    // NewCopy leaves this link unset, because the spawn modifier may be cloned in the same
    // operation and its copy need not exist yet. The clone map leads from this object to its copy.
    if (kContext.m_kCloneMap.GetAt(this, pkCopy) && pkCopy != nullptr)
        static_cast<NiPSysAgeDeathModifier*>(pkCopy)->m_pkSpawnModifier = ParticleCloneOrSelf(kContext, m_pkSpawnModifier);
}

// ---- Colour --------------------------------------------------------------------------------------

NiPSysColorModifier::NiPSysColorModifier() = default;
NiPSysColorModifier::NiPSysColorModifier(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysColorModifier::~NiPSysColorModifier() = default;
NiObject* NiPSysColorModifier::CreateObject()
{
    return new NiPSysColorModifier;
}

void NiPSysColorModifier::SetColorData(NiColorData* pkData)
{
    m_spColorData = pkData;
    // The key range is cached here and starts from zero, so null or empty data leaves no times of
    // the former keys behind. Keys changed later in the same data need another call to refresh the
    // range.
    m_fFirstKeyTime = 0.0f;
    m_fLastKeyTime = 0.0f;
    if (pkData == nullptr)
        return;
    const KeyChannel& kKeys = pkData->GetChannel();
    if (!kKeys.HasKeys())
        return;
    m_fFirstKeyTime = KeyTime(kKeys.KeyAtIndex(0));
    m_fLastKeyTime = KeyTime(kKeys.KeyAtIndex(kKeys.uiNumKeys - 1));
}

void NiPSysColorModifier::Update(float, NiPSysData* pkData)
{
    NiColorRGBA* pkColors = pkData->GetColors();
    const NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    if (pkColors == nullptr || pkInfo == nullptr || !m_spColorData || !m_spColorData->GetChannel().HasKeys())
        return;
    const KeyChannel& kKeys = m_spColorData->GetChannel();
    const uint16_t usActive = pkData->GetActiveVertexCount();
    for (uint16_t i = 0; i < usActive; ++i)
    {
        // Key times are fractions of the life span: an age of 1 in a life of 4 looks up 0.25. The
        // result is held within the cached range, so with keys from 0.3 to 0.8 this particle gets
        // the colour at 0.3.
        float t = pkInfo[i].m_fAge / pkInfo[i].m_fLifeSpan;
        t = std::max(t, m_fFirstKeyTime);
        t = std::min(t, m_fLastKeyTime);
        // Starts anew for each particle, as neighbouring slots can have quite different ages.
        uint32_t uiLast = 0;
        InterpColorKeys(t, kKeys.pvKeys, kKeys.eType, kKeys.uiNumKeys, uiLast, kKeys.ucStride, pkColors[i]);
    }
}

void NiPSysColorModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    kStream.ReadLinkId();
}

void NiPSysColorModifier::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::ResolveLinks(kStream);
    // Goes through SetColorData rather than assigning the pointer, so that the cached key range
    // matches the loaded keys.
    SetColorData(ParticleResolveLinkAs<NiColorData>(kStream, "(colour data link of another class)"));
}

bool NiPSysColorModifier::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiPSysModifier::RegisterForSave(kStream))
        return false;
    // SaveBinary writes only a link id for the colour data, so the data itself has to be
    // registered to be part of the file.
    if (m_spColorData)
        m_spColorData->RegisterForSave(kStream);
    return true;
}

void NiPSysColorModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    kStream.SaveLinkId(m_spColorData.get());
}

bool NiPSysColorModifier::IsEqual(const NiObject* pkOther) const
{
    return NiPSysModifier::IsEqual(pkOther) &&
           ParticleObjectsEqual(m_spColorData.get(), static_cast<const NiPSysColorModifier*>(pkOther)->m_spColorData.get());
}

void NiPSysColorModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysColorModifier::ms_kTypeRecord.GetName()));
    if (m_spColorData)
        m_spColorData->GetDebugLines(kLines);
}

NiObject* NiPSysColorModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysColorModifier* pkCopy = new NiPSysColorModifier;
    CopyInto(pkCopy, kContext);
    // The copy shares the same colour data object with the original.
    pkCopy->SetColorData(m_spColorData.get());
    return pkCopy;
}

// ---- Bomb ----------------------------------------------------------------------------------------

NiPSysBombModifier::NiPSysBombModifier() = default;
NiPSysBombModifier::NiPSysBombModifier(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysBombModifier::~NiPSysBombModifier() = default;
NiObject* NiPSysBombModifier::CreateObject()
{
    return new NiPSysBombModifier;
}

void NiPSysBombModifier::Update(float fTime, NiPSysData* pkData)
{
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    const uint16_t usActive = pkData->GetActiveVertexCount();
    if (pkInfo == nullptr || usActive == 0)
        return;
    NiPoint3 o(0, 0, 0);
    NiPoint3 a = m_kBombAxis;
    // With a bomb object, its position is the centre and the axis turns with it; without one, the
    // centre is the origin and the axis is used as set.
    if (m_pkBombObj != nullptr)
    {
        const NiTransform3D T = ObjectToSystem(m_pkBombObj);
        o = T.m_kTranslate;
        a = T.m_kRotate.TimesPoint(m_kBombAxis);
        a.Unitize();
    }
    // Both decay formulas divide by m_fDecay, so zero ends the update here, as does a decay type
    // beyond the known ones. Without decay the value of m_fDecay does not matter.
    if (m_eDecayType != NONE && (m_fDecay == 0.0f || m_eDecayType > EXPONENTIAL))
        return;
    for (uint16_t i = 0; i < usActive; ++i)
    {
        NiParticleInfo& kInfo = pkInfo[i];
        // Particles already at or past this time get no push, which also keeps the step above
        // zero.
        if (kInfo.m_fLastUpdate >= fTime)
            continue;
        const float dt = fTime - kInfo.m_fLastUpdate;
        const NiPoint3 d = pkData->GetVertices()[i].Subtract(o);
        float r = d.Length();
        // The cut-off uses the straight distance to the centre for all symmetries and also ends
        // the exponential decay there. The cylindrical and planar cases replace r only afterwards.
        if (m_eDecayType != NONE && r > m_fDecay)
            continue;
        NiPoint3 u;
        switch (m_eSymmType)
        {
        case SPHERICAL:
            // A particle exactly at the centre has no direction to be pushed in, and the division
            // would fail.
            if (r == 0.0f)
                continue;
            u = d.DivideByScalar(r);
            break;
        case CYLINDRICAL:
        {
            // Taking away the part along the axis leaves the offset from the axis. For axis (0, 0,
            // 1) and offset (3, 4, 5) this is (3, 4, 0), so r is 5 and the push goes along (0.6,
            // 0.8, 0). On the axis itself the offset is zero and so is the push.
            const NiPoint3 p = d.Subtract(a.Scale(a.Dot(d)));
            r = p.Length();
            u = r != 0.0f ? p.DivideByScalar(r) : p;
            break;
        }
        case PLANAR:
        {
            // The signed distance from the plane picks the side, so particles are pushed away from
            // it on both. With axis (0, 0, 1) and offset (3, 4, -2), r is 2 and the push goes
            // along (0, 0, -1). A particle in the plane goes along the axis.
            const float s = a.Dot(d);
            if (s < 0.0f)
            {
                r = -s;
                u = a.Scale(-1.0f);
            }
            else
            {
                r = s;
                u = a;
            }
            break;
        }
        default:
            // Leaves the switch and moves on to the next particle, so an unknown symmetry type has
            // no effect.
            continue;
        }
        // At r = 5 with a decay of 10, linear decay gives 0.5 and exponential about 0.61; at r =
        // 10 they give 0 and about 0.37.
        float f = 1.0f;
        if (m_eDecayType == LINEAR)
            f = (m_fDecay - r) / m_fDecay;
        else if (m_eDecayType == EXPONENTIAL)
            f = std::exp(-r / m_fDecay);
        kInfo.m_kVelocity.AddInPlace(u.Scale(f * m_fDeltaV * dt));
    }
}

void NiPSysBombModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    kStream.ReadLinkId();
    m_kBombAxis.LoadBinary(kStream);
    kStream.ReadFloat(m_fDecay);
    kStream.ReadFloat(m_fDeltaV);
    // Both types are taken from the stream as plain numbers without a range check, so their users
    // must cope with values outside the enumerations, as Update and GetDebugLines do.
    kStream.ReadUInt32(m_eDecayType);
    kStream.ReadUInt32(m_eSymmType);
}

void NiPSysBombModifier::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::ResolveLinks(kStream);
    m_pkBombObj = ParticleResolveLinkAs<NiAVObject>(kStream, "(bomb object link of another class)");
}

void NiPSysBombModifier::PostResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::PostResolveLinks(kStream);
    // A bomb object outside the target's scene is dropped; Update then works around the origin.
    if (!ParticleInSameScene(m_pkBombObj, m_pkTarget))
        m_pkBombObj = nullptr;
}

void NiPSysBombModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    kStream.SaveLinkId(m_pkBombObj);
    m_kBombAxis.SaveBinary(kStream);
    kStream.WriteFloat(m_fDecay);
    kStream.WriteFloat(m_fDeltaV);
    kStream.WriteUInt32(m_eDecayType);
    kStream.WriteUInt32(m_eSymmType);
}

bool NiPSysBombModifier::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysModifier::IsEqual(pkOther))
        return false;
    const NiPSysBombModifier* b = static_cast<const NiPSysBombModifier*>(pkOther);
    return ParticleSceneObjectsEqual(m_pkBombObj, b->m_pkBombObj) && m_kBombAxis.Equals(b->m_kBombAxis) &&
           m_fDecay == b->m_fDecay && m_fDeltaV == b->m_fDeltaV && m_eDecayType == b->m_eDecayType &&
           m_eSymmType == b->m_eSymmType;
}

void NiPSysBombModifier::GetDebugLines(DebugLineArray& kLines) const
{
    static const char* const s_apcDecay[] = {"NONE", "LINEAR", "EXPONENTIAL"};
    static const char* const s_apcSymm[] = {"SPHERICAL", "CYLINDRICAL", "PLANAR"};
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysBombModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringText("Bomb Object", ParticleObjectName(m_pkBombObj)));
    kLines.Add(m_kBombAxis.GetViewerString("Bomb Axis"));
    kLines.Add(ViewerStringFloat("Decay", m_fDecay));
    kLines.Add(ViewerStringFloat("DeltaV", m_fDeltaV));
    // The bound is tested before the table is indexed, and the names must stay in the order of the
    // enumeration values.
    kLines.Add(ViewerStringText("Decay Type", m_eDecayType <= EXPONENTIAL ? s_apcDecay[m_eDecayType] : "Unknown"));
    kLines.Add(ViewerStringText("Symmetry Type", m_eSymmType <= PLANAR ? s_apcSymm[m_eSymmType] : "Unknown"));
}

NiObject* NiPSysBombModifier::NewCopy(NiCloningContext& kContext)
{
    // The bomb object is left out here and set by FixupClone, once the clone map can tell whether
    // it was cloned too.
    NiPSysBombModifier* pkCopy = new NiPSysBombModifier;
    CopyInto(pkCopy, kContext);
    pkCopy->m_kBombAxis = m_kBombAxis;
    pkCopy->m_fDecay = m_fDecay;
    pkCopy->m_fDeltaV = m_fDeltaV;
    pkCopy->m_eDecayType = m_eDecayType;
    pkCopy->m_eSymmType = m_eSymmType;
    return pkCopy;
}

void NiPSysBombModifier::FixupClone(NiCloningContext& kContext)
{
    NiPSysModifier::FixupClone(kContext);
    NiObject* pkCopy = nullptr;
    if (kContext.m_kCloneMap.GetAt(this, pkCopy) && pkCopy != nullptr)
        static_cast<NiPSysBombModifier*>(pkCopy)->m_pkBombObj = ParticleCloneOrSelf(kContext, m_pkBombObj);
}
