/*
 * Changes the velocities of live particles relative to a scene object whose transform is fetched
 * anew in each Update. Both modifiers scale their effect by the time since the particle's own last
 * update, and they read that stamp without writing it. The object pointer is not owned and is set
 * in stages: on loading, ResolveLinks fills it and PostResolveLinks may clear it again; on
 * cloning, NewCopy leaves it null until FixupClone runs. While it is null, Update returns without
 * touching a particle.
 */
#include "engine/particle/NiPSysForceModifiers.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysRandom.h"
#include "engine/particle/NiPSysVersions.h"

#include <bit>
#include <cmath>

// ---- Gravity -------------------------------------------------------------------------------------

NiPSysGravityModifier::NiPSysGravityModifier() = default;
NiPSysGravityModifier::NiPSysGravityModifier(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysGravityModifier::~NiPSysGravityModifier() = default;
NiObject* NiPSysGravityModifier::CreateObject()
{
    return new NiPSysGravityModifier;
}

// Builds an acceleration for each particle, the pull direction times strength and decay plus a
// random part, and adds it to the velocity multiplied by the time step. Positions are only read.
void NiPSysGravityModifier::Update(float fTime, NiPSysData* pkData)
{
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    const uint16_t usActive = pkData->GetActiveVertexCount();
    if (pkInfo == nullptr || usActive == 0 || m_pkGravityObj == nullptr)
        return;
    // The type is a plain integer that LoadBinary takes from the stream unchecked. Without this
    // test a value outside the enum would be handled as spherical in the loop below.
    if (m_eForceType != FORCE_PLANAR && m_eForceType != FORCE_SPHERICAL)
        return;
    const NiTransform3D M = ObjectToSystem(m_pkGravityObj);
    const NiPoint3 G = M.m_kTranslate;
    NiPoint3 a = M.m_kRotate.TimesPoint(m_kGravityAxis);
    a.Unitize();
    const float s = m_fStrength * 1.6f;
    const float T = m_fTurbulence * m_fTurbulenceScale * 500.0f;
    const NiPoint3* pkPositions = pkData->GetVertices();
    // Without decay and turbulence a planar pull depends on neither position nor chance, so one
    // vector serves all particles. The result is that of the loop below with f = 1 and r = 0.
    if (m_eForceType == FORCE_PLANAR && m_fDecay == 0.0f && m_fTurbulence == 0.0f)
    {
        // The same pull everywhere.
        const NiPoint3 kPull = a.Scale(s);
        for (uint16_t i = 0; i < usActive; ++i)
            pkInfo[i].m_kVelocity.AddInPlace(kPull.Scale(fTime - pkInfo[i].m_fLastUpdate));
        return;
    }
    for (uint16_t i = 0; i < usActive; ++i)
    {
        const float dt = fTime - pkInfo[i].m_fLastUpdate;
        const NiPoint3 kToObject = G.Subtract(pkPositions[i]);
        NiPoint3 kDir = a;
        float f = 1.0f;
        if (m_eForceType == FORCE_PLANAR)
        {
            // Planar decay counts only the distance along the axis, so a particle level with the
            // object but far to its side still gets the full pull. With a decay of 0.1 and 10
            // units along the axis, f = exp(-1), about 0.37.
            if (m_fDecay != 0.0f)
                f = std::exp(-std::fabs(kToObject.Dot(a)) * m_fDecay);
        }
        else
        {
            // The offset is copied before it is made a unit vector, because the decay below still
            // needs its real length.
            kDir = kToObject;
            kDir.Unitize();
            if (m_fDecay != 0.0f)
                f = std::exp(-kToObject.Length() * m_fDecay);
        }
        NiPoint3 r(0, 0, 0);
        if (m_fTurbulence != 0.0f)
        {
            // Each component has its own draw. The kick is added after f has been applied, so
            // decay weakens the pull but not the turbulence.
            r.x = SymmetricRandom() * T;
            r.y = SymmetricRandom() * T;
            r.z = SymmetricRandom() * T;
        }
        pkInfo[i].m_kVelocity.AddInPlace(kDir.Scale(f * s).Add(r).Scale(dt));
    }
}

// The fields must be read in the order in which SaveBinary writes them. The link id is only
// consumed here; ResolveLinks turns it into a pointer later.
void NiPSysGravityModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    kStream.ReadLinkId();
    m_kGravityAxis.LoadBinary(kStream);
    kStream.ReadFloat(m_fDecay);
    kStream.ReadFloat(m_fStrength);
    kStream.ReadUInt32(m_eForceType);
    // Older streams do not hold these two floats, and reading them anyway would shift everything
    // after them. A fresh object then keeps its defaults of 0 and 1, which means no turbulence.
    if (kStream.GetFileVersion() >= kPSysVersion1001014)
    {
        kStream.ReadFloat(m_fTurbulence);
        kStream.ReadFloat(m_fTurbulenceScale);
    }
}

void NiPSysGravityModifier::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::ResolveLinks(kStream);
    m_pkGravityObj = ParticleResolveLinkAs<NiAVObject>(kStream, "(gravity object link of another class)");
}

// The base runs first, and the check needs m_pkTarget to be in place by then. Since the pointer
// holds no reference, an object from another scene is dropped, which turns the modifier off.
void NiPSysGravityModifier::PostResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::PostResolveLinks(kStream);
    if (!ParticleInSameScene(m_pkGravityObj, m_pkTarget))
        m_pkGravityObj = nullptr;
}

void NiPSysGravityModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    kStream.SaveLinkId(m_pkGravityObj);
    m_kGravityAxis.SaveBinary(kStream);
    kStream.WriteFloat(m_fDecay);
    kStream.WriteFloat(m_fStrength);
    kStream.WriteUInt32(m_eForceType);
    kStream.WriteFloat(m_fTurbulence);
    kStream.WriteFloat(m_fTurbulenceScale);
}

bool NiPSysGravityModifier::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysModifier::IsEqual(pkOther))
        return false;
    // The cast relies on the base comparison having turned away objects of another class.
    const NiPSysGravityModifier* g = static_cast<const NiPSysGravityModifier*>(pkOther);
    return ParticleSceneObjectsEqual(m_pkGravityObj, g->m_pkGravityObj) && m_kGravityAxis.Equals(g->m_kGravityAxis) &&
           m_fDecay == g->m_fDecay && m_fStrength == g->m_fStrength && m_eForceType == g->m_eForceType &&
           m_fTurbulence == g->m_fTurbulence && m_fTurbulenceScale == g->m_fTurbulenceScale;
}

void NiPSysGravityModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysGravityModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringText("Gravity Object", ParticleObjectName(m_pkGravityObj)));
    kLines.Add(m_kGravityAxis.GetViewerString("Gravity Axis"));
    kLines.Add(ViewerStringFloat("Decay", m_fDecay));
    kLines.Add(ViewerStringFloat("Strength", m_fStrength));
    const char* pcType = m_eForceType == FORCE_PLANAR      ? "FORCE_PLANAR"
                         : m_eForceType == FORCE_SPHERICAL ? "FORCE_SPHERICAL"
                                                           : "Unknown";
    kLines.Add(ViewerStringText("Force Type", pcType));
    kLines.Add(ViewerStringFloat("Turbulence", m_fTurbulence));
    kLines.Add(ViewerStringFloat("TurbulenceScale", m_fTurbulenceScale));
}

// Copies the settings but not the object pointer, which stays null in the copy until FixupClone.
NiObject* NiPSysGravityModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysGravityModifier* pkCopy = new NiPSysGravityModifier;
    CopyInto(pkCopy, kContext);
    pkCopy->m_kGravityAxis = m_kGravityAxis;
    pkCopy->m_fDecay = m_fDecay;
    pkCopy->m_fStrength = m_fStrength;
    pkCopy->m_eForceType = m_eForceType;
    pkCopy->m_fTurbulence = m_fTurbulence;
    pkCopy->m_fTurbulenceScale = m_fTurbulenceScale;
    return pkCopy;
}

// Runs on the original and finds its copy through the clone map. The pointer is set only in this
// later pass, when the map can also be asked for the clone of the gravity object.
void NiPSysGravityModifier::FixupClone(NiCloningContext& kContext)
{
    NiPSysModifier::FixupClone(kContext);
    NiObject* pkCopy = nullptr;
    if (kContext.m_kCloneMap.GetAt(this, pkCopy) && pkCopy != nullptr)
        static_cast<NiPSysGravityModifier*>(pkCopy)->m_pkGravityObj = ParticleCloneOrSelf(kContext, m_pkGravityObj);
}

// ---- Drag ----------------------------------------------------------------------------------------

NiPSysDragModifier::NiPSysDragModifier() = default;
NiPSysDragModifier::NiPSysDragModifier(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysDragModifier::~NiPSysDragModifier() = default;
NiObject* NiPSysDragModifier::CreateObject()
{
    return new NiPSysDragModifier;
}

// Splits each velocity into a part along the axis and the rest, and shrinks only the first. Motion
// at right angles to the axis is untouched.
void NiPSysDragModifier::Update(float fTime, NiPSysData* pkData)
{
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    const uint16_t usActive = pkData->GetActiveVertexCount();
    // The negated comparison also returns for a NaN percentage, which a plain <= 0 test would let
    // through.
    if (!(m_fPercentage > 0.0f) || pkInfo == nullptr || usActive == 0 || m_pkDragObj == nullptr)
        return;
    const NiTransform3D M = ObjectToSystem(m_pkDragObj);
    const NiPoint3 G = M.m_kTranslate;
    NiPoint3 a = M.m_kRotate.TimesPoint(m_kDragAxis);
    a.Unitize();
    // The squared length of the axis is about 1 after Unitize and 0 for a zero axis, and it is the
    // divisor of the projection below.
    const float q = a.Dot(a);
    if (q == 0.0f)
        return;
    const float fSpan = m_fRangeFalloff - m_fRange;
    // 30 per second, as the float with bits 0x41F0000F.
    static const float s_fRate = std::bit_cast<float>(0x41F0000Fu);
    const NiPoint3* pkPositions = pkData->GetVertices();
    // The default range is the largest float, which counts as unbounded. The distance is then
    // taken as 0, which is never beyond the range, so each particle gets the full percentage.
    const bool bBounded = m_fRange < 3.4028235e38f;
    for (uint16_t i = 0; i < usActive; ++i)
    {
        NiPoint3& v = pkInfo[i].m_kVelocity;
        // A step of 1/30 s gives k of about 1, so the percentage is the share of the axial speed
        // removed in that time: 0.05 takes away about 5%.
        const float k = (fTime - pkInfo[i].m_fLastUpdate) * s_fRate;
        float g = m_fPercentage;
        // An unbounded range needs no distance.
        const float d = bBounded ? pkPositions[i].Subtract(G).Length() : 0.0f;
        if (d > m_fRange)
        {
            // This test also protects the division below: when range and falloff are equal the
            // span is 0, but any distance beyond the range has then reached the falloff as well.
            if (d >= m_fRangeFalloff)
                continue;
            // Fades linearly from the full percentage at the range to nothing at the falloff. With
            // range 10, falloff 20 and distance 15, half the percentage is left.
            g = (1.0f - (d - m_fRange) / fSpan) * m_fPercentage;
        }
        const float p = a.Dot(v) / q;
        // Caps the removal at the whole axial part, so that a long step stops the motion along the
        // axis instead of reversing it. With a percentage of 0.5 and a step of 0.1 s, k is about 3
        // and the product 1.5, so the cap applies.
        if (k * g > 1.0f)
            v = v.Subtract(a.Scale(p));
        else
            v = v.Subtract(a.Scale(g * k * p));
    }
}

void NiPSysDragModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    kStream.ReadLinkId();
    m_kDragAxis.LoadBinary(kStream);
    kStream.ReadFloat(m_fPercentage);
    kStream.ReadFloat(m_fRange);
    kStream.ReadFloat(m_fRangeFalloff);
}

void NiPSysDragModifier::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::ResolveLinks(kStream);
    m_pkDragObj = ParticleResolveLinkAs<NiAVObject>(kStream, "(drag object link of another class)");
}

// As for gravity, the object is checked against the target's scene once the base has finished, and
// a dropped object disables the drag.
void NiPSysDragModifier::PostResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::PostResolveLinks(kStream);
    if (!ParticleInSameScene(m_pkDragObj, m_pkTarget))
        m_pkDragObj = nullptr;
}

void NiPSysDragModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    kStream.SaveLinkId(m_pkDragObj);
    m_kDragAxis.SaveBinary(kStream);
    kStream.WriteFloat(m_fPercentage);
    kStream.WriteFloat(m_fRange);
    kStream.WriteFloat(m_fRangeFalloff);
}

bool NiPSysDragModifier::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysModifier::IsEqual(pkOther))
        return false;
    const NiPSysDragModifier* d = static_cast<const NiPSysDragModifier*>(pkOther);
    return ParticleSceneObjectsEqual(m_pkDragObj, d->m_pkDragObj) && m_kDragAxis.Equals(d->m_kDragAxis) &&
           m_fPercentage == d->m_fPercentage && m_fRange == d->m_fRange && m_fRangeFalloff == d->m_fRangeFalloff;
}

void NiPSysDragModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysDragModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringText("Drag Object", ParticleObjectName(m_pkDragObj)));
    kLines.Add(m_kDragAxis.GetViewerString("Drag Axis"));
    kLines.Add(ViewerStringFloat("Percentage", m_fPercentage));
    kLines.Add(ViewerStringFloat("Range", m_fRange));
    kLines.Add(ViewerStringFloat("RangeFalloff", m_fRangeFalloff));
}

// The drag object is left out here and set by FixupClone, as in the gravity modifier.
NiObject* NiPSysDragModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysDragModifier* pkCopy = new NiPSysDragModifier;
    CopyInto(pkCopy, kContext);
    pkCopy->m_kDragAxis = m_kDragAxis;
    pkCopy->m_fPercentage = m_fPercentage;
    pkCopy->m_fRange = m_fRange;
    pkCopy->m_fRangeFalloff = m_fRangeFalloff;
    return pkCopy;
}

void NiPSysDragModifier::FixupClone(NiCloningContext& kContext)
{
    NiPSysModifier::FixupClone(kContext);
    NiObject* pkCopy = nullptr;
    if (kContext.m_kCloneMap.GetAt(this, pkCopy) && pkCopy != nullptr)
        static_cast<NiPSysDragModifier*>(pkCopy)->m_pkDragObj = ParticleCloneOrSelf(kContext, m_pkDragObj);
}
