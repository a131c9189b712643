/*
 * Spins, moves and resizes live particles by writing straight into the arrays of NiPSysData.
 * Rotation and position both take their step from the update time minus the particle's
 * m_fLastUpdate, and position then stamps that field with the update time. A rotation modifier
 * therefore has to run before the position modifier in the same pass, or its step is zero. Grow
 * and fade accumulates nothing: it works out each size afresh from age and life span. The updates
 * return early when an array they need is absent.
 */
#include "engine/particle/NiPSysMotionModifiers.h"
#include "engine/particle/NiPSysVersions.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysRandom.h"
#include "engine/particle/NiParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
} // namespace

// ---- Rotation ------------------------------------------------------------------------------------

NiPSysRotationModifier::NiPSysRotationModifier() = default;
NiPSysRotationModifier::NiPSysRotationModifier(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysRotationModifier::~NiPSysRotationModifier() = default;
NiObject* NiPSysRotationModifier::CreateObject()
{
    return new NiPSysRotationModifier;
}

void NiPSysRotationModifier::InitializeParticle(NiPSysData* pkData, uint16_t usIndex)
{
    // Axes, angles and speeds are optional arrays, so each is tested before use.
    if (NiPoint3* pkAxes = pkData->GetRotationAxes())
    {
        if (m_bRandomInitialAxis)
        {
            // The random draw sets the polar angle and z is its cosine. A draw of 0.5 gives z = 0
            // and r = 1, an axis lying in the xy plane.
            const float z = std::cos(UnitRandom() * kPi);
            const float fPhi = UnitRandom() * 2.0f * kPi;
            // This r makes r * r + z * z equal 1, so the axis has unit length. The max keeps
            // rounding from passing a negative number to sqrt, which would give NaN.
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            pkAxes[usIndex] = NiPoint3(r * std::cos(fPhi), r * std::sin(fPhi), z);
        }
        else
        {
            // Stored as given, without normalizing.
            pkAxes[usIndex] = m_kInitialAxis;
        }
    }
    if (float* pfAngles = pkData->GetRotationAngles())
    {
        // The variation scales a random offset around the base value: angle 1, variation 0.4 and a
        // draw of 0.5 give 1.2.
        const float fAngle = SymmetricRandom() * m_fInitialRotAngleVar + m_fInitialRotAngle;
        float fSpeed = SymmetricRandom() * m_fInitialRotSpeedVar + m_fInitialRotSpeed;
        // Draws of 0.5 or less turn the spin around. The flip comes after the variation, so it
        // negates the whole speed, not just the base part.
        if (m_bRandomRotSpeedSign && !(UnitRandom() > 0.5f))
            fSpeed = -fSpeed;
        pfAngles[usIndex] = fAngle;
        // Speeds are filled only when angles exist as well, since Update needs both.
        if (float* pfSpeeds = pkData->GetRotationSpeeds())
            pfSpeeds[usIndex] = fSpeed;
    }
}

void NiPSysRotationModifier::Update(float fTime, NiPSysData* pkData)
{
    float* pfAngles = pkData->GetRotationAngles();
    const float* pfSpeeds = pkData->GetRotationSpeeds();
    const NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    if (pfAngles == nullptr || pfSpeeds == nullptr || pkInfo == nullptr)
        return;
    static const float s_fTenPi = 10.0f * kPi;
    const float fTwoPi = 2.0f * kPi;
    const uint16_t usActive = pkData->GetActiveVertexCount();
    for (uint16_t i = 0; i < usActive; ++i)
    {
        // The step is measured per particle, because particles can have different last update
        // times.
        float fAngle = pfAngles[i] + (fTime - pkInfo[i].m_fLastUpdate) * pfSpeeds[i];
        // Resetting large angles bounds the subtraction loop to a few turns even after a long
        // pause. An angle of 7 pi goes to 5 pi, 3 pi and then pi, while 11 pi becomes 0. Negative
        // angles are stored without wrapping.
        if (fAngle > s_fTenPi)
            fAngle = 0.0f;
        else
            while (fAngle > fTwoPi)
                fAngle -= fTwoPi;
        pfAngles[i] = fAngle;
    }
}

void NiPSysRotationModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    kStream.ReadFloat(m_fInitialRotSpeed);
    // Remembered beyond this call because PostResolveLinks has to know the file's age too. For an
    // old file the four fields below are not read and keep the values they had, on a new object
    // zero and false.
    m_bOldFile = kStream.GetFileVersion() < kPSysVersion20002;
    if (!m_bOldFile)
    {
        kStream.ReadFloat(m_fInitialRotSpeedVar);
        kStream.ReadFloat(m_fInitialRotAngle);
        kStream.ReadFloat(m_fInitialRotAngleVar);
        kStream.ReadBool(m_bRandomRotSpeedSign);
    }
    // Both layouts share these last two fields, which must follow the optional block.
    kStream.ReadBool(m_bRandomInitialAxis);
    m_kInitialAxis.LoadBinary(kStream);
}

void NiPSysRotationModifier::PostResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::PostResolveLinks(kStream);
    // Newer files need no repair, and without a target there is no particle data to reach.
    if (!m_bOldFile || m_pkTarget == nullptr)
        return;
    NiPSysData* pkData = m_pkTarget->GetPSysData();
    if (pkData == nullptr || pkData->GetRotationSpeeds() == nullptr)
        return;
    // Covers the particles already active in the loaded system; those born later get their speed
    // from InitializeParticle.
    for (uint16_t i = 0; i < pkData->GetActiveVertexCount(); ++i)
        pkData->GetRotationSpeeds()[i] = m_fInitialRotSpeed;
}

void NiPSysRotationModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    // The full layout is written whatever version was loaded, so this order must match the newer
    // branch of LoadBinary.
    kStream.WriteFloat(m_fInitialRotSpeed);
    kStream.WriteFloat(m_fInitialRotSpeedVar);
    kStream.WriteFloat(m_fInitialRotAngle);
    kStream.WriteFloat(m_fInitialRotAngleVar);
    kStream.WriteBool(m_bRandomRotSpeedSign);
    kStream.WriteBool(m_bRandomInitialAxis);
    m_kInitialAxis.SaveBinary(kStream);
}

bool NiPSysRotationModifier::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysModifier::IsEqual(pkOther))
        return false;
    const NiPSysRotationModifier* r = static_cast<const NiPSysRotationModifier*>(pkOther);
    // Floats are compared exactly. m_bOldFile is left out, since it describes the load and not the
    // modifier's settings.
    return m_fInitialRotSpeed == r->m_fInitialRotSpeed && m_fInitialRotSpeedVar == r->m_fInitialRotSpeedVar &&
           m_fInitialRotAngle == r->m_fInitialRotAngle && m_fInitialRotAngleVar == r->m_fInitialRotAngleVar &&
           m_kInitialAxis.Equals(r->m_kInitialAxis) && m_bRandomInitialAxis == r->m_bRandomInitialAxis &&
           m_bRandomRotSpeedSign == r->m_bRandomRotSpeedSign;
}

void NiPSysRotationModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysRotationModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("Initial Rotation Speed", m_fInitialRotSpeed));
    kLines.Add(ViewerStringFloat("Initial Rotation Speed Variation", m_fInitialRotSpeedVar));
    kLines.Add(ViewerStringBool("Random Rot Speed Sign", m_bRandomRotSpeedSign));
    kLines.Add(ViewerStringFloat("Initial Rotation Angle", m_fInitialRotAngle));
    kLines.Add(ViewerStringFloat("Initial Rotation Angle Variation", m_fInitialRotAngleVar));
    kLines.Add(ViewerStringBool("Random Initial Axis", m_bRandomInitialAxis));
    kLines.Add(m_kInitialAxis.GetViewerString("Initial Axis"));
}

NiObject* NiPSysRotationModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysRotationModifier* pkCopy = new NiPSysRotationModifier;
    CopyInto(pkCopy, kContext);
    // m_bOldFile is not carried over; the copy keeps false, as it did not come from a stream
    // itself.
    pkCopy->m_fInitialRotSpeed = m_fInitialRotSpeed;
    pkCopy->m_fInitialRotSpeedVar = m_fInitialRotSpeedVar;
    pkCopy->m_fInitialRotAngle = m_fInitialRotAngle;
    pkCopy->m_fInitialRotAngleVar = m_fInitialRotAngleVar;
    pkCopy->m_kInitialAxis = m_kInitialAxis;
    pkCopy->m_bRandomInitialAxis = m_bRandomInitialAxis;
    pkCopy->m_bRandomRotSpeedSign = m_bRandomRotSpeedSign;
    return pkCopy;
}

// ---- Position ------------------------------------------------------------------------------------

NiPSysPositionModifier::NiPSysPositionModifier() = default;
NiPSysPositionModifier::NiPSysPositionModifier(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysPositionModifier::~NiPSysPositionModifier() = default;
NiObject* NiPSysPositionModifier::CreateObject()
{
    return new NiPSysPositionModifier;
}

void NiPSysPositionModifier::Update(float fTime, NiPSysData* pkData)
{
    // Has to come before the count is read, so that the particles it makes live are moved in this
    // update too.
    pkData->ResolveAddedParticles();
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    NiPoint3* pkPositions = pkData->GetVertices();
    if (pkInfo == nullptr || pkPositions == nullptr)
        return;
    const uint16_t usActive = pkData->GetActiveVertexCount();
    for (uint16_t i = 0; i < usActive; ++i)
    {
        // With a last update at 2.0, an update time of 2.1 and a velocity of 10 along x, the
        // particle moves by 1.
        const float fDt = fTime - pkInfo[i].m_fLastUpdate;
        pkPositions[i].x += fDt * pkInfo[i].m_kVelocity.x;
        pkPositions[i].y += fDt * pkInfo[i].m_kVelocity.y;
        pkPositions[i].z += fDt * pkInfo[i].m_kVelocity.z;
        // Without this stamp the next update would add the same span again.
        pkInfo[i].m_fLastUpdate = fTime;
    }
}

void NiPSysPositionModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysPositionModifier::ms_kTypeRecord.GetName()));
}

NiObject* NiPSysPositionModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysPositionModifier* pkCopy = new NiPSysPositionModifier;
    // The class has no fields of its own, so the base copy is complete.
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

// ---- Grow / fade ---------------------------------------------------------------------------------

NiPSysGrowFadeModifier::NiPSysGrowFadeModifier() = default;
NiPSysGrowFadeModifier::NiPSysGrowFadeModifier(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysGrowFadeModifier::~NiPSysGrowFadeModifier() = default;
NiObject* NiPSysGrowFadeModifier::CreateObject()
{
    return new NiPSysGrowFadeModifier;
}

void NiPSysGrowFadeModifier::Update(float, NiPSysData* pkData)
{
    float* pfSizes = pkData->GetSizes();
    const NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    if (pfSizes == nullptr || pkInfo == nullptr)
        return;
    const uint16_t usActive = pkData->GetActiveVertexCount();
    for (uint16_t i = 0; i < usActive; ++i)
    {
        const NiParticleInfo& kInfo = pkInfo[i];
        const float a = kInfo.m_fAge;
        // Remaining life; it turns negative when a particle is older than its span.
        const float fLeft = kInfo.m_fLifeSpan - a;
        float fGrow = 1.0f;
        // Grows in a straight line from birth: with a grow time of 2, age 0.5 gives 0.25. The zero
        // test keeps the division valid, and other generations stay at full size.
        if (kInfo.m_usGeneration == m_usGrowGeneration && a < m_fGrowTime && m_fGrowTime != 0.0f)
            fGrow = a / m_fGrowTime;
        float fFade = 1.0f;
        // Mirrors the growth at the end of life: span 5, age 4.6 and fade time 1 leave a factor of
        // about 0.4.
        if (kInfo.m_usGeneration == m_usFadeGeneration && fLeft < m_fFadeTime && m_fFadeTime != 0.0f)
            fFade = fLeft / m_fFadeTime;
        // Where both ramps overlap the smaller one wins: 0.6 and 0.9 give 0.6. The floor keeps the
        // size above zero at birth and past the end of life. The value replaces the old size, so
        // repeated updates do not compound.
        pfSizes[i] = std::max(std::min(fGrow, fFade), 0.0001f);
    }
}

void NiPSysGrowFadeModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    // Each time is followed by its generation; SaveBinary writes the same interleaved order and
    // the two must change together.
    kStream.ReadFloat(m_fGrowTime);
    kStream.ReadUInt16(m_usGrowGeneration);
    kStream.ReadFloat(m_fFadeTime);
    kStream.ReadUInt16(m_usFadeGeneration);
}

void NiPSysGrowFadeModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    kStream.WriteFloat(m_fGrowTime);
    kStream.WriteUInt16(m_usGrowGeneration);
    kStream.WriteFloat(m_fFadeTime);
    kStream.WriteUInt16(m_usFadeGeneration);
}

bool NiPSysGrowFadeModifier::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysModifier::IsEqual(pkOther))
        return false;
    const NiPSysGrowFadeModifier* g = static_cast<const NiPSysGrowFadeModifier*>(pkOther);
    return m_fGrowTime == g->m_fGrowTime && m_usGrowGeneration == g->m_usGrowGeneration &&
           m_fFadeTime == g->m_fFadeTime && m_usFadeGeneration == g->m_usFadeGeneration;
}

void NiPSysGrowFadeModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysGrowFadeModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("Grow Time", m_fGrowTime));
    kLines.Add(ViewerStringUShort("Grow Generation", m_usGrowGeneration));
    kLines.Add(ViewerStringFloat("Fade Time", m_fFadeTime));
    kLines.Add(ViewerStringUShort("Fade Generation", m_usFadeGeneration));
}

NiObject* NiPSysGrowFadeModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysGrowFadeModifier* pkCopy = new NiPSysGrowFadeModifier;
    CopyInto(pkCopy, kContext);
    // The base copy knows nothing of these fields, so a field added to the class has to be added
    // here, in IsEqual and in the stream methods.
    pkCopy->m_fGrowTime = m_fGrowTime;
    pkCopy->m_usGrowGeneration = m_usGrowGeneration;
    pkCopy->m_fFadeTime = m_fFadeTime;
    pkCopy->m_usFadeGeneration = m_usFadeGeneration;
    return pkCopy;
}
