/*
 * Binds a controller to one modifier by name and moves values between that modifier and an
 * interpolator. The name is an owned char array, while the modifier is a raw pointer that is
 * looked up again when the name or target changes and once links are resolved. In the bool and
 * float classes, Update turns controller time into interpolator time, evaluates, and hands the
 * result to the SetTargetValue of the concrete class. The pose methods run the other way, from
 * GetTargetValue into an interpolator. Loading goes in stages: LoadBinary stores the name and old
 * data link, ResolveLinks adopts that data, and PostResolveLinks finds the modifier.
 */
#include "engine/particle/NiPSysModifierCtlr.h"

#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/keys/NiBoolData.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiParticleSystem.h"

#include <cstring>

// ---- NiPSysModifierCtlr --------------------------------------------------------------------------

NiPSysModifierCtlr::NiPSysModifierCtlr() = default;

NiPSysModifierCtlr::NiPSysModifierCtlr(const char* pcModifierName)
{
    SetModifierName(pcModifierName);
}

NiPSysModifierCtlr::~NiPSysModifierCtlr() = default;

void NiPSysModifierCtlr::SetModifierName(const char* pcName)
{
    m_spModifierName.reset();
    if (pcName != nullptr)
    {
        // The extra byte carries the terminator, so a name of 5 characters takes and copies 6
        // bytes. A null pcName skips this and leaves the controller without a name.
        const size_t uiLength = std::strlen(pcName);
        m_spModifierName.reset(new char[uiLength + 1]);
        std::memcpy(m_spModifierName.get(), pcName, uiLength + 1);
    }
    // The pointer belonged to the old name, so it has to be looked up again at once.
    FindModifier();
}

void NiPSysModifierCtlr::FindModifier()
{
    // Cleared first, so a target that is not a particle system leaves null rather than the
    // modifier found earlier.
    m_pkModifier = nullptr;
    NiParticleSystem* pkSystem =
        static_cast<NiParticleSystem*>(CastIfKindOf(&NiParticleSystem::ms_kTypeRecord, static_cast<NiObject*>(m_pTarget)));
    if (pkSystem != nullptr)
        m_pkModifier = pkSystem->GetModifierByName(m_spModifierName.get());
}

void NiPSysModifierCtlr::SetTarget(NiObjectNET* pkTarget)
{
    // GetModifierPointer only tests m_pTarget, so once the base call has set a new target it would
    // hand out the old system's modifier if this pointer were still set.
    m_pkModifier = nullptr;
    NiSingleInterpController::SetTarget(pkTarget);
    FindModifier();
}

bool NiPSysModifierCtlr::TargetHasModifier(NiObjectNET* pkTarget) const
{
    // The base class is the loosest test; concrete controllers override this method to ask for the
    // modifier class they can write to.
    return TargetHasModifierOfKind(pkTarget, NiPSysModifier::ms_kTypeRecord);
}

bool NiPSysModifierCtlr::TargetHasModifierOfKind(NiObjectNET* pkTarget, const NiTypeRecord& kType) const
{
    const NiParticleSystem* pkSystem = static_cast<const NiParticleSystem*>(
        CastIfKindOf(&NiParticleSystem::ms_kTypeRecord, static_cast<const NiObject*>(pkTarget)));
    if (pkSystem == nullptr || m_spModifierName == nullptr)
        return false;
    // The name alone is not enough, the entry must also be of kind kType. A speed controller for
    // emitters is thus refused by a system whose modifier of that name is a rotation modifier.
    return IsKindOf(&kType, pkSystem->GetModifierByName(m_spModifierName.get()));
}

void NiPSysModifierCtlr::ResetHook() {}

bool NiPSysModifierCtlr::AcceptsTarget(NiObjectNET* pkTarget) const
{
    // Goes through the virtual test, so a subclass narrows the accepted targets by overriding
    // TargetHasModifier alone.
    return TargetHasModifier(pkTarget);
}

void NiPSysModifierCtlr::LoadBinary(NiObjectStream& kStream)
{
    NiSingleInterpController::LoadBinary(kStream);
    kStream.LoadCString(m_spModifierName);
    // An empty name is kept as null, so a missing name has one form after loading and IsEqual does
    // not tell the two apart.
    if (m_spModifierName && m_spModifierName[0] == '\0')
        m_spModifierName.reset();
}

void NiPSysModifierCtlr::PostResolveLinks(NiObjectStream& kStream)
{
    NiSingleInterpController::PostResolveLinks(kStream);
    // LoadBinary could only store the name; the lookup needs the target link, which can be
    // followed at this stage.
    FindModifier();
}

void NiPSysModifierCtlr::SaveBinary(NiObjectStream& kStream)
{
    NiSingleInterpController::SaveBinary(kStream);
    kStream.SaveCString(m_spModifierName.get());
}

bool NiPSysModifierCtlr::IsEqual(const NiObject* pkOther) const
{
    if (!NiSingleInterpController::IsEqual(pkOther))
        return false;
    const NiPSysModifierCtlr* pkCtlr = static_cast<const NiPSysModifierCtlr*>(pkOther);
    if (!ParticleObjectsEqual(GetModifierPointer(), pkCtlr->GetModifierPointer()))
        return false;
    // Two missing names count as equal and a single missing one as different. This also keeps null
    // away from strcmp.
    if (m_spModifierName == nullptr || pkCtlr->m_spModifierName == nullptr)
        return m_spModifierName == nullptr && pkCtlr->m_spModifierName == nullptr;
    return std::strcmp(m_spModifierName.get(), pkCtlr->m_spModifierName.get()) == 0;
}

void NiPSysModifierCtlr::GetDebugLines(DebugLineArray& kLines) const
{
    NiSingleInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysModifierCtlr::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringText("Modifier Name", m_spModifierName.get()));
}

void NiPSysModifierCtlr::FixupClone(NiCloningContext& kContext)
{
    NiSingleInterpController::FixupClone(kContext);
    NiObject* pkObject = nullptr;
    // The map leads from this original to its copy; without an entry there is nothing to repair.
    if (!kContext.m_kCloneMap.GetAt(this, pkObject) || pkObject == nullptr)
        return;
    NiPSysModifierCtlr* pkCopy = static_cast<NiPSysModifierCtlr*>(pkObject);
    // The copy's pointer comes from the cloning context instead of a lookup by name, and is set
    // only when both controllers have a target.
    if (m_pTarget != nullptr && pkCopy->m_pTarget != nullptr)
        pkCopy->m_pkModifier = ParticleCloneOrSelf(kContext, GetModifierPointer());
}

void NiPSysModifierCtlr::CopyInto(NiPSysModifierCtlr* pkCopy, NiCloningContext& kContext)
{
    NiSingleInterpController::CopyInto(pkCopy, kContext);
    // Copies the characters directly because SetModifierName would also start a lookup; the copy's
    // modifier is filled in later by FixupClone.
    const char* pcName = m_spModifierName.get();
    if (pcName != nullptr)
    {
        const size_t uiLength = std::strlen(pcName);
        pkCopy->m_spModifierName.reset(new char[uiLength + 1]);
        std::memcpy(pkCopy->m_spModifierName.get(), pcName, uiLength + 1);
    }
}

// ---- NiPSysModifierBoolCtlr ----------------------------------------------------------------------

NiPSysModifierBoolCtlr::NiPSysModifierBoolCtlr() = default;
NiPSysModifierBoolCtlr::NiPSysModifierBoolCtlr(const char* pcModifierName) : NiPSysModifierCtlr(pcModifierName) {}
NiPSysModifierBoolCtlr::~NiPSysModifierBoolCtlr() = default;

void NiPSysModifierBoolCtlr::Update(float fTime)
{
    float fInterpTime = 0.0f;
    // On false the modifier keeps the value it had.
    if (!UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    uint8_t ucValue = 0;
    // The tests run left to right, so a null interpolator is never called, and a failed UpdateBool
    // writes nothing instead of the default 0.
    if (m_spInterpolator && GetModifierPointer() != nullptr && m_spInterpolator->UpdateBool(fInterpTime, m_pTarget, ucValue))
        SetTargetValue(ucValue != 0);
}

NiRefPtr<NiInterpolator> NiPSysModifierBoolCtlr::MakePoseInterpolator(uint16_t)
{
    // Without a modifier there is no current value to capture, so no interpolator is made rather
    // than one posed at false.
    if (GetModifierPointer() == nullptr)
        return nullptr;
    bool bValue = false;
    GetTargetValue(bValue);
    return new NiBoolInterpolator(uint8_t(bValue ? 1 : 0));
}

void NiPSysModifierBoolCtlr::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    NiBoolInterpolator* pkBool =
        static_cast<NiBoolInterpolator*>(CastIfKindOf(&NiBoolInterpolator::ms_kTypeRecord, pkInterpolator));
    if (pkBool == nullptr || GetModifierPointer() == nullptr)
        return;
    // The default stands if GetTargetValue writes nothing, as the float controllers do for a
    // modifier of another class.
    bool bValue = false;
    GetTargetValue(bValue);
    pkBool->SetPoseValue(uint8_t(bValue ? 1 : 0));
}

NiRefPtr<NiBlendInterpolator> NiPSysModifierBoolCtlr::MakeBlendInterpolator(uint16_t, bool bManagerControlled, bool,
                                                                            float fWeightThreshold, uint8_t ucArraySize)
{
    return new NiBlendBoolInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
}

bool NiPSysModifierBoolCtlr::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsBool();
}

void NiPSysModifierBoolCtlr::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifierCtlr::LoadBinary(kStream);
    // Read after the base fields, and ResolveLinks keeps the same order: base first, then the old
    // data.
    LoadLegacyDataLink(kStream);
}

void NiPSysModifierBoolCtlr::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifierCtlr::ResolveLinks(kStream);
    AdoptLegacyData<NiBoolTimelineInterpolator, NiBoolData>(kStream, "(modifier controller data link of another class)");
}

// ---- NiPSysModifierFloatCtlr ---------------------------------------------------------------------

NiPSysModifierFloatCtlr::NiPSysModifierFloatCtlr() = default;
NiPSysModifierFloatCtlr::NiPSysModifierFloatCtlr(const char* pcModifierName) : NiPSysModifierCtlr(pcModifierName) {}
NiPSysModifierFloatCtlr::~NiPSysModifierFloatCtlr() = default;

void NiPSysModifierFloatCtlr::Update(float fTime)
{
    float fInterpTime = 0.0f;
    if (!UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    float fValue = 0.0f;
    // The interpolated value is passed on unchanged; limiting it to a range is left to the
    // SetTargetValue of the concrete class.
    if (m_spInterpolator && GetModifierPointer() != nullptr && m_spInterpolator->UpdateFloat(fInterpTime, m_pTarget, fValue))
        SetTargetValue(fValue);
}

NiRefPtr<NiInterpolator> NiPSysModifierFloatCtlr::MakePoseInterpolator(uint16_t)
{
    if (GetModifierPointer() == nullptr)
        return nullptr;
    float fValue = 0.0f;
    GetTargetValue(fValue);
    return new NiFloatInterpolator(fValue);
}

void NiPSysModifierFloatCtlr::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    NiFloatInterpolator* pkFloat =
        static_cast<NiFloatInterpolator*>(CastIfKindOf(&NiFloatInterpolator::ms_kTypeRecord, pkInterpolator));
    // Other interpolator kinds are left untouched, as is the pose when there is no modifier to
    // read from.
    if (pkFloat == nullptr || GetModifierPointer() == nullptr)
        return;
    float fValue = 0.0f;
    GetTargetValue(fValue);
    pkFloat->SetPoseValue(fValue);
}

NiRefPtr<NiBlendInterpolator> NiPSysModifierFloatCtlr::MakeBlendInterpolator(uint16_t, bool bManagerControlled, bool,
                                                                             float fWeightThreshold, uint8_t ucArraySize)
{
    return new NiBlendFloatInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
}

bool NiPSysModifierFloatCtlr::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsFloat();
}

void NiPSysModifierFloatCtlr::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifierCtlr::LoadBinary(kStream);
    LoadLegacyDataLink(kStream);
}

void NiPSysModifierFloatCtlr::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifierCtlr::ResolveLinks(kStream);
    // The template arguments pair the interpolator to build with the key data class expected
    // behind the old link.
    AdoptLegacyData<NiFloatInterpolator, NiFloatData>(kStream, "(modifier controller data link of another class)");
}
