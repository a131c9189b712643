/*
 * Speeds particles up along an air velocity made of a directed wind plus a share of the field
 * object's own motion. Update builds that velocity once per call from the field object's
 * transform, then tests each particle for range, cone and present speed before adding to its
 * velocity. The field position and time of the previous call are kept between calls to measure the
 * object's motion. The unit direction is derived from the direction, so loading and copying go
 * through SetDirection.
 */
#include "engine/particle/NiPSysAirFieldModifier.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysData.h"

#include <cmath>
#include <numbers>

NiPSysAirFieldModifier::NiPSysAirFieldModifier() = default;
NiPSysAirFieldModifier::NiPSysAirFieldModifier(const char* pcName, uint32_t uiOrder) : NiPSysFieldModifier(pcName, uiOrder)
{
}
NiPSysAirFieldModifier::~NiPSysAirFieldModifier() = default;
NiObject* NiPSysAirFieldModifier::CreateObject()
{
    return new NiPSysAirFieldModifier;
}

void NiPSysAirFieldModifier::SetDirection(const NiPoint3& kDirection)
{
    m_kDirection = kDirection;
    m_kUnitDirection = kDirection;
    // Unitize returns the former length, so (0, 3, 4) becomes (0, 0.6, 0.8), while a zero vector
    // has no direction and takes the fallback. m_kDirection keeps the value as given, and that is
    // what gets saved.
    if (m_kUnitDirection.Unitize() == 0.0f)
        m_kUnitDirection = NiPoint3(1, 0, 0);
}

void NiPSysAirFieldModifier::Update(float fTime, NiPSysData* pkData)
{
    const uint16_t usActive = pkData->GetActiveVertexCount();
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    if (usActive == 0 || m_pkFieldObj == nullptr || pkInfo == nullptr || pkData->GetVertices() == nullptr)
        return;
    const bool bPlain = m_fAttenuation == 0.0f && m_fInheritVelocity == 0.0f && !m_bEnableSpread;
    if (bPlain && m_fMagnitude == 0.0f)
        return;

    const NiTransform3D T = ObjectToSystem(m_pkFieldObj);
    const NiPoint3 f = T.m_kTranslate;
    const NiPoint3 w = m_bInheritRotation ? T.m_kRotate.TimesPoint(m_kUnitDirection) : m_kUnitDirection;
    NiPoint3 g(0, 0, 0);
    // The object's displacement over the elapsed time, scaled by the inherited share: 2 units in
    // 0.5 seconds with a share of 0.25 give a speed of 1. The first call has no earlier position,
    // and a repeated time would divide by zero; in both cases the object's motion adds nothing.
    if (!bPlain && m_fLastFieldTime != kNoValue && m_kLastFieldPosition.x != kNoValue && fTime != m_fLastFieldTime)
        g = f.Subtract(m_kLastFieldPosition).Scale(m_fInheritVelocity / (fTime - m_fLastFieldTime));
    // Stored only after the motion was computed from the old values, and before the return for
    // still air, so the next call measures from here.
    m_fLastFieldTime = fTime;
    m_kLastFieldPosition = f;

    const NiPoint3 v = g.Add(w.Scale(m_fMagnitude));
    const float s = v.Length();
    if (s == 0.0f)
        return;
    const NiPoint3 h = v.Scale(1.0f / s);
    // Cosine of the half angle of the cone: a spread of 0.5 gives 45 degrees and a limit of about
    // 0.707, a spread of 1 gives 90 degrees and so the whole half space ahead.
    const float k = m_bEnableSpread ? std::cos(std::numbers::pi_v<float> * 0.5f * m_fSpread) : 0.0f;

    for (uint16_t i = 0; i < usActive; ++i)
    {
        const float dt = fTime - pkInfo[i].m_fLastUpdate;
        if (dt == 0.0f)
            continue;
        const NiPoint3 d = pkData->GetVertices()[i].Subtract(f);
        const float q = d.SqrLength();
        if (m_bUseMaxDistance && q > m_fMaxDistanceSqr)
            continue;
        NiPoint3 a = v;
        if (m_bEnableSpread)
        {
            NiPoint3 e = d;
            e.Unitize();
            if (e.Dot(h) < k)
                continue;
            // Inside the cone the air blows straight away from the field object at the full speed
            // s, not along the common direction.
            a = e.Scale(s);
        }
        NiPoint3& kVelocity = pkInfo[i].m_kVelocity;
        // Not negative means that the particle already moves along the air at least as fast as the
        // air. For air (10, 0, 0), a velocity of (12, 0, 0) gives 20 and is left alone, while (4,
        // 5, 0) gives -60 and is pushed.
        if (kVelocity.Subtract(a).Dot(a) >= 0.0f)
            continue;
        float m = dt;
        // With a maximum distance of 10, a distance of 5 and an attenuation of 2, a quarter of the
        // time step counts. The range test above keeps the base from going negative, for which pow
        // with a fractional exponent gives no number.
        if (m_bUseMaxDistance && m_fAttenuation != 0.0f && m_fMaxDistance != 0.0f)
            m = dt * std::pow(1.0f - std::sqrt(q) / m_fMaxDistance, m_fAttenuation);
        kVelocity.AddInPlace(a.Scale(m_fAirFriction * m));
    }
}

void NiPSysAirFieldModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::LoadBinary(kStream);
    NiPoint3 kDirection;
    kDirection.LoadBinary(kStream);
    // Only the direction is in the stream; this call derives the unit direction again.
    SetDirection(kDirection);
    kStream.ReadFloat(m_fAirFriction);
    kStream.ReadFloat(m_fInheritVelocity);
    kStream.ReadBool(m_bInheritRotation);
    kStream.ReadBool(m_bComponentOnly);
    kStream.ReadBool(m_bEnableSpread);
    kStream.ReadFloat(m_fSpread);
}

void NiPSysAirFieldModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::SaveBinary(kStream);
    m_kDirection.SaveBinary(kStream);
    kStream.WriteFloat(m_fAirFriction);
    kStream.WriteFloat(m_fInheritVelocity);
    kStream.WriteBool(m_bInheritRotation);
    kStream.WriteBool(m_bComponentOnly);
    kStream.WriteBool(m_bEnableSpread);
    kStream.WriteFloat(m_fSpread);
}

bool NiPSysAirFieldModifier::IsEqual(const NiObject* pkOther) const
{
    return NiPSysFieldModifier::IsEqual(pkOther) &&
           m_kDirection.Equals(static_cast<const NiPSysAirFieldModifier*>(pkOther)->m_kDirection);
}

void NiPSysAirFieldModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysFieldModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysAirFieldModifier::ms_kTypeRecord.GetName()));
    kLines.Add(m_kDirection.GetViewerString("Direction"));
    kLines.Add(m_kUnitDirection.GetViewerString("Unit Direction"));
    kLines.Add(ViewerStringFloat("AirFriction", m_fAirFriction));
    kLines.Add(ViewerStringFloat("Inherit Velocity", m_fInheritVelocity));
    kLines.Add(ViewerStringBool("Inherit Rotation", m_bInheritRotation));
    kLines.Add(ViewerStringBool("Component Only", m_bComponentOnly));
    kLines.Add(ViewerStringBool("Enable Spread", m_bEnableSpread));
    kLines.Add(ViewerStringFloat("Spread", m_fSpread));
}

NiObject* NiPSysAirFieldModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysAirFieldModifier* pkCopy = new NiPSysAirFieldModifier;
    CopyInto(pkCopy, kContext);
    // The last field position and time are not copied here, so the copy's first update finds no
    // earlier position to measure motion from.
    pkCopy->SetDirection(m_kDirection);
    pkCopy->m_fAirFriction = m_fAirFriction;
    pkCopy->m_fInheritVelocity = m_fInheritVelocity;
    pkCopy->m_bInheritRotation = m_bInheritRotation;
    pkCopy->m_bComponentOnly = m_bComponentOnly;
    pkCopy->m_bEnableSpread = m_bEnableSpread;
    pkCopy->m_fSpread = m_fSpread;
    return pkCopy;
}
