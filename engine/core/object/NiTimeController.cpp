/*
 * Maps application time to a time inside a controller's key range and carries the state that this
 * needs through streaming, cloning and comparison. A concrete controller's Update asks
 * ShouldSkipUpdate first, which calls ComputeScaledTime and stores the new scaled time when the
 * update goes ahead. Start and Stop only reset the last time; the next ComputeScaledTime sees it
 * unset and begins a new accumulation. Controllers hang in a counted chain from their target, and
 * the target pointer back is uncounted, so the linking code takes care to keep the two consistent.
 * Loading depends on order: ResolveLinks takes link ids in the order LoadBinary read them, and
 * PostResolveLinks then checks the finished chains. The scaled-time memo is shared by the whole
 * process under one lock, while the two scene hooks are plain global pointers.
 */
#include "engine/core/object/NiTimeController.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/object/NiObjectNET.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cmath>
#include <cstring>

namespace
{
// The one-entry memo of the last scaled-time computation of any controller, keyed by the key
// range, the scaled time, the cycle type and the play-backwards bit.
struct ScaledTimeMemo
{
    float fHiKeyTime = 0.0f;
    float fLoKeyTime = 0.0f;
    float fScaledTime = 0.0f;
    uint16_t usCycleType = 3; // no controller has cycle value 3
    bool bPlayBackwards = false;
    float fResult = 0.0f;
};

// A function-local static is constructed on the first call, and the language makes that
// construction thread-safe, so the lock exists before any use of the memo.
NiCriticalSection& GetScaledTimeLock()
{
    static NiCriticalSection s_kLock;
    return s_kLock;
}

ScaledTimeMemo g_kScaledTimeMemo;
NiTimeController::MarkTargetDataVolatileHook g_pfnMarkTargetDataVolatile = nullptr;
NiTimeController::StartAnimationsSceneHook g_pfnStartAnimationsScene = nullptr;

// Compared both for equality and with less-than in LoadBinary: a file of exactly this version has
// the extra byte, an older one has the narrower flags layout.
constexpr uint32_t kControllerPlayByteVersion = NiObjectStream::PackVersion(10, 1, 0, 1);
constexpr uint32_t kControllerFlagsSlotVersion = NiObjectStream::PackVersion(10, 1, 0, 2);
constexpr uint32_t kControllerManagedBitVersion = NiObjectStream::PackVersion(10, 1, 0, 109);
constexpr uint32_t kControllerVolatileDataVersion = NiObjectStream::PackVersion(10, 0, 1, 16);
} // namespace

// The unset key range is inverted, with the low end at +kTimeUnset and the high end at
// -kTimeUnset. ComputeScaledTime then skips the cycle step but still clamps, so an ordinary time
// played forwards gives -kTimeUnset. That equals the initial m_fLastScaledTime, so
// ShouldSkipUpdate skips unforced updates while the range is unset and the scaled-time switch is
// on.
NiTimeController::NiTimeController()
    : m_usFlags(kActiveMask | (CLAMP << kCycleTypeShift)), m_fFrequency(1.0f), m_fPhase(0.0f),
      m_fLoKeyTime(kTimeUnset), m_fHiKeyTime(-kTimeUnset), m_fStartTime(-kTimeUnset), m_fLastTime(-kTimeUnset),
      m_fAccumulatedTime(0.0f), m_fLastScaledTime(-kTimeUnset), m_bComputeScaledTime(true), m_pTarget(nullptr),
      m_bForceUpdate(false)
{
}

NiTimeController::~NiTimeController() = default;

// ---- Flags ------------------------------------------------------------------------------------

void NiTimeController::SetAnimType(AnimType eType)
{
    m_usFlags = static_cast<uint16_t>((m_usFlags & ~kAnimTypeMask) | (eType & kAnimTypeMask));
}

NiTimeController::CycleType NiTimeController::GetCycleType() const
{
    return static_cast<CycleType>((m_usFlags & kCycleTypeMask) >> kCycleTypeShift);
}

void NiTimeController::SetCycleType(CycleType eType)
{
    // The shifted value is masked so that it cannot spill into the active bit. Example: flags 0x0C
    // (active, CLAMP) set to REVERSE keep 0x08 and gain 1 << 1, giving 0x0A.
    m_usFlags = static_cast<uint16_t>((m_usFlags & ~kCycleTypeMask) | ((eType << kCycleTypeShift) & kCycleTypeMask));
}

void NiTimeController::SetActive(bool bActive)
{
    m_usFlags = static_cast<uint16_t>(bActive ? (m_usFlags | kActiveMask) : (m_usFlags & ~kActiveMask));
}

void NiTimeController::SetPlayBackwards(bool bBackwards)
{
    m_usFlags =
        static_cast<uint16_t>(bBackwards ? (m_usFlags | kPlayBackwardsMask) : (m_usFlags & ~kPlayBackwardsMask));
}

// ---- Timing -----------------------------------------------------------------------------------

void NiTimeController::Start(float fTime)
{
    SetActive(true);
    // The accumulated time is not touched here: the unset last time makes the next
    // ComputeScaledTime zero it.
    m_fLastTime = -kTimeUnset;
    if (GetAnimType() == APP_INIT)
        m_fStartTime = fTime;
}

void NiTimeController::Stop()
{
    SetActive(false);
    m_fLastTime = -kTimeUnset;
    if (GetAnimType() == APP_INIT)
        m_fStartTime = -kTimeUnset;
}

// Time is accumulated step by step, not computed from the start time, which is recorded but does
// not enter the result. Example with frequency 2 and phase 0.5: under APP_INIT a first call at 10
// accumulates 0 and gives 0.5, and a call at 11 gives 2.5 (before cycle and clamp). Under APP_TIME
// the first call at 10 already accumulates 20 and gives 20.5.
float NiTimeController::ComputeScaledTime(float fTime)
{
    if (!IsTimeSet(m_fStartTime))
        m_fStartTime = fTime;

    float fStep;
    if (IsTimeSet(m_fLastTime))
    {
        fStep = fTime - m_fLastTime;
    }
    else
    {
        m_fAccumulatedTime = 0.0f;
        fStep = GetAnimType() == APP_INIT ? 0.0f : fTime;
    }
    // The frequency scales just this step, so changing it affects later time without a jump; the
    // phase is added afterwards and shifts the result at once.
    m_fAccumulatedTime += fStep * m_fFrequency;
    m_fLastTime = fTime;
    const float fScaled = m_fAccumulatedTime + m_fPhase;

    const uint16_t usCycle = static_cast<uint16_t>((m_usFlags & kCycleTypeMask) >> kCycleTypeShift);
    const bool bBackwards = GetPlayBackwards();

    // Held until the function returns, on both paths. The key is written before the result, so
    // releasing the lock earlier would let another thread match the new key and read the previous
    // result.
    NiCriticalSection::Scope kLock(GetScaledTimeLock());
    ScaledTimeMemo& kMemo = g_kScaledTimeMemo;
    // The play-backwards bit is part of the key: it changes the result too.
    if (kMemo.fHiKeyTime == m_fHiKeyTime && kMemo.fLoKeyTime == m_fLoKeyTime && kMemo.fScaledTime == fScaled &&
        kMemo.usCycleType == usCycle && kMemo.bPlayBackwards == bBackwards)
    {
        return kMemo.fResult;
    }
    kMemo.fHiKeyTime = m_fHiKeyTime;
    kMemo.fLoKeyTime = m_fLoKeyTime;
    kMemo.fScaledTime = fScaled;
    kMemo.usCycleType = usCycle;
    kMemo.bPlayBackwards = bBackwards;

    const float fLo = m_fLoKeyTime;
    const float fHi = m_fHiKeyTime;
    float fResult = fScaled;
    if (IsTimeSet(fLo) && IsTimeSet(fHi))
    {
        const float fSpan = fHi - fLo;
        if (usCycle == LOOP)
        {
            // A zero span must not reach fmod, which yields NaN for a zero divisor.
            if (fSpan == 0.0f)
            {
                fResult = fLo;
            }
            else
            {
                // fmod keeps the sign of its first argument, so times before the low key come out
                // below it and need one span added. With range 1 to 3, a scaled time of 6.5 gives
                // 1.5 + 1 = 2.5, and 0.5 gives -0.5 + 1 = 0.5, then 2.5. A time exactly on the
                // high key wraps to the low key.
                fResult = std::fmod(fScaled - fLo, fSpan) + fLo;
                if (fResult < fLo)
                    fResult += fSpan;
            }
        }
        else if (usCycle == REVERSE)
        {
            if (fSpan == 0.0f)
            {
                fResult = fLo;
            }
            else
            {
                // One full period is the way up and the way back down.
                const float fDoubleSpan = 2.0f * fSpan;
                // The remainder of s itself, not of s - lo.
                float fD = std::fmod(fScaled, fDoubleSpan);
                if (fD < 0.0f)
                    fD += fDoubleSpan;
                // The first half of the period rises from the low key, the second falls back to
                // it. With range 1 to 3 (period 4), a scaled time of 3.5 lies past the span of 2
                // and gives 1 + (4 - 3.5) = 1.5; -1 becomes 3 and gives 2.
                fResult = fD <= fSpan ? fLo + fD : fLo + (fDoubleSpan - fD);
            }
        }
    }

    // Runs for each cycle type. It is the entire effect of CLAMP, and for LOOP and REVERSE it
    // catches rounding past an end.
    if (fResult > fHi)
        fResult = fHi;
    else if (fResult < fLo)
        fResult = fLo;

    // Mirrors the clamped time within the range, so it must come after the clamp: with range 1 to
    // 3, 1.5 becomes 2.5.
    if (bBackwards)
        fResult = fHi - (fResult - fLo);

    kMemo.fResult = fResult;
    return fResult;
}

bool NiTimeController::ShouldSkipUpdate(float fTime)
{
    if (!GetActive())
        return true;
    // The last time is stored by ComputeScaledTime, not here. After Start or Stop it is unset, so
    // a repeated application time is not mistaken for one already handled.
    if (fTime == m_fLastTime && !m_bForceUpdate)
        return true;
    if (m_bComputeScaledTime)
    {
        // This advances the accumulated time even if the update is then skipped, so no time is
        // lost. A forced repeat of the same time has a step of 0 and adds nothing.
        const float fScaled = ComputeScaledTime(fTime);
        // Catches a result that stands still while time moves on: a CLAMP controller with range 0
        // to 2 gets 2 at both 2.5 and 3, so the second update is skipped.
        if (fScaled == m_fLastScaledTime && !m_bForceUpdate)
            return true;
        m_fLastScaledTime = fScaled;
    }
    // Reached only when the update goes ahead, so a force request made while the controller is
    // inactive stays pending.
    m_bForceUpdate = false;
    return false;
}

void NiTimeController::ResetScaledTimeMemo()
{
    NiCriticalSection::Scope kLock(GetScaledTimeLock());
    g_kScaledTimeMemo = ScaledTimeMemo();
}

// ---- Base hooks -------------------------------------------------------------------------------

bool NiTimeController::TargetsTransform() const
{
    return false;
}

bool NiTimeController::ChangesTargetData() const
{
    return false;
}

void NiTimeController::ApplyPendingChange() {}

bool NiTimeController::IsStreamable() const
{
    return true;
}

void NiTimeController::SetMarkTargetDataVolatileHook(MarkTargetDataVolatileHook pfnHook)
{
    g_pfnMarkTargetDataVolatile = pfnHook;
}

void NiTimeController::SetStartAnimationsSceneHook(StartAnimationsSceneHook pfnHook)
{
    g_pfnStartAnimationsScene = pfnHook;
}

void NiTimeController::MarkTargetDataVolatile()
{
    if (m_pTarget != nullptr && g_pfnMarkTargetDataVolatile != nullptr)
        g_pfnMarkTargetDataVolatile(m_pTarget);
}

// ---- Chain and target -------------------------------------------------------------------------

void NiTimeController::SetNext(NiTimeController* pkNext)
{
    // The assignment references the new controller before releasing the old one. When B is
    // unlinked from A, B, C by setting A's next to C, C survives even if B is destroyed and drops
    // its own link. No loop check is made here.
    m_spNext = pkNext;
}

void NiTimeController::SetTarget(NiObjectNET* pkTarget)
{
    if (pkTarget == m_pTarget)
        return;

    // Keeps this controller alive while it leaves its old chain.
    NiRefPtr<NiTimeController> spSelf(this);

    if (m_pTarget != nullptr && m_pTarget->GetControllerHead() != nullptr)
        m_pTarget->RemoveController(this);

    // Set before MarkTargetDataVolatile runs, because that reads m_pTarget to find the data.
    m_pTarget = pkTarget;
    if (pkTarget != nullptr)
    {
        if (!pkTarget->HasController(this))
            pkTarget->PrependController(this);
        if (ChangesTargetData())
            MarkTargetDataVolatile();
    }
}

void NiTimeController::StartAnimations(NiObjectNET* pkObject, float fTime)
{
    if (pkObject == nullptr)
        return;
    // The next link is read after Start returns, so an override of Start must leave this
    // controller alive and its link in place.
    for (NiTimeController* pkController = pkObject->GetControllerHead(); pkController != nullptr;
         pkController = pkController->GetNext())
    {
        pkController->Start(fTime);
    }
    if (g_pfnStartAnimationsScene != nullptr)
        g_pfnStartAnimationsScene(pkObject, fTime);
}

// ---- Streaming --------------------------------------------------------------------------------

void NiTimeController::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    // The next-controller link; the target's link follows after the key range. ResolveLinks must
    // ask for the objects in this same order.
    kStream.ReadLinkId();
    kStream.ReadUInt16(m_usFlags);
    kStream.ReadFloat(m_fFrequency);
    kStream.ReadFloat(m_fPhase);
    kStream.ReadFloat(m_fLoKeyTime);
    kStream.ReadFloat(m_fHiKeyTime);
    kStream.ReadLinkId();

    const uint32_t uiVersion = kStream.GetFileVersion();
    if (uiVersion == kControllerPlayByteVersion)
    {
        uint8_t ucBackwards = 0;
        kStream.ReadUInt8(ucBackwards);
        SetPlayBackwards(ucBackwards != 0);
    }
    else if (uiVersion < kControllerPlayByteVersion)
    {
        // The play-backwards bit was inserted at bit 4.
        m_usFlags = static_cast<uint16_t>((m_usFlags & 0x000F) | ((m_usFlags & 0xFFF0) << 1));
    }

    if (uiVersion < kControllerFlagsSlotVersion)
    {
        kStream.SetLegacyControllerFlags(m_usFlags);
        m_usFlags &= 0x001F;
    }

    if (uiVersion < kControllerManagedBitVersion)
        m_usFlags &= static_cast<uint16_t>(~kManagerControlledMask);
}

void NiTimeController::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);

    NiObject* pkNext = kStream.GetObjectFromLinkId();
    // The class test is what makes the static_cast below valid, since a link id in the file can
    // name an object of any class.
    if (pkNext != nullptr && !IsKindOf(&NiTimeController::ms_kTypeRecord, pkNext))
    {
        kStream.SetMalformed("controller chain links an object of another class");
        pkNext = nullptr;
    }
    NiTimeController* pkNextController = static_cast<NiTimeController*>(pkNext);
    // Every loop of a chain is closed by the last of its links to be resolved, when the others
    // already are: the walk from the new next controller then comes back here. Refusing that
    // link keeps chains finite (and their reference counts free of cycles).
    for (const NiTimeController* pkWalk = pkNextController; pkWalk != nullptr; pkWalk = pkWalk->GetNext())
    {
        // Example: A links to B and B to A. When A is resolved first, B has no next yet and the
        // link stands; when B is resolved, the walk goes from A to B, finds itself, and B becomes
        // the end of the chain. A controller linked to itself is caught at the first step.
        if (pkWalk == this)
        {
            kStream.SetMalformed("controller chain loops");
            pkNextController = nullptr;
            break;
        }
    }
    m_spNext = pkNextController;

    NiObject* pkTarget = kStream.GetObjectFromLinkId();
    if (pkTarget != nullptr && !IsKindOf(&NiObjectNET::ms_kTypeRecord, pkTarget))
    {
        kStream.SetMalformed("controller target of a class without controllers");
        pkTarget = nullptr;
    }
    m_pTarget = static_cast<NiObjectNET*>(pkTarget);

    // Done here rather than in LoadBinary because the target is not known until its link is
    // resolved.
    if (kStream.GetFileVersion() < kControllerVolatileDataVersion && m_pTarget != nullptr && ChangesTargetData())
        MarkTargetDataVolatile();
}

void NiTimeController::PostResolveLinks(NiObjectStream& kStream)
{
    // HasController depends on links that other objects set up in their own ResolveLinks, so this
    // check cannot be made during that pass.
    NiObject::PostResolveLinks(kStream);
    // The target pointer is not counted: only a target whose chain holds this controller lives
    // at least as long as the link is used.
    if (m_pTarget != nullptr && !m_pTarget->HasController(this))
        m_pTarget = nullptr;
}

bool NiTimeController::RegisterForSave(NiObjectStream& kStream)
{
    // False means the object was not newly registered, and the recursion along the chain stops
    // there.
    if (!NiObject::RegisterForSave(kStream))
        return false;
    if (m_spNext)
        m_spNext->RegisterForSave(kStream);
    return true;
}

void NiTimeController::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    // Non-streamable controllers are stepped over so that the saved chain stays connected: for A,
    // B, C with B not streamable, A's link names C.
    NiTimeController* pkNext = m_spNext.get();
    while (pkNext != nullptr && !pkNext->IsStreamable())
        pkNext = pkNext->GetNext();
    kStream.SaveLinkId(pkNext);
    kStream.WriteUInt16(m_usFlags);
    kStream.WriteFloat(m_fFrequency);
    kStream.WriteFloat(m_fPhase);
    kStream.WriteFloat(m_fLoKeyTime);
    kStream.WriteFloat(m_fHiKeyTime);
    kStream.SaveLinkId(m_pTarget);
}

bool NiTimeController::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    // Valid because NiObject::IsEqual has already required the same class.
    const NiTimeController* pkController = static_cast<const NiTimeController*>(pkOther);
    // Running state such as the start, last and accumulated time is left out, so two controllers
    // at different points of the same animation can be equal. Floats are compared exactly.
    return m_usFlags == pkController->m_usFlags && m_fFrequency == pkController->m_fFrequency &&
           m_fPhase == pkController->m_fPhase && m_fLoKeyTime == pkController->m_fLoKeyTime &&
           m_fHiKeyTime == pkController->m_fHiKeyTime &&
           (m_pTarget == nullptr) == (pkController->m_pTarget == nullptr);
}

void NiTimeController::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTimeController::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("m_fFrequency", m_fFrequency));
    kLines.Add(ViewerStringFloat("m_fPhase", m_fPhase));
    kLines.Add(ViewerStringFloat("m_fLoKeyTime", m_fLoKeyTime));
    kLines.Add(ViewerStringFloat("m_fHiKeyTime", m_fHiKeyTime));
    kLines.Add(ViewerStringFloat("m_fStartTime", m_fStartTime));
    kLines.Add(ViewerStringFloat("m_fLastTime", m_fLastTime));
    kLines.Add(ViewerStringPointer("m_pTarget", m_pTarget));

    const char* pcAnim = GetAnimType() == APP_INIT ? "APP_INIT" : "APP_TIME";
    kLines.Add(ViewerStringText("anim type", pcAnim));

    // The fourth entry covers the remaining value of the two-bit field, so the index stays inside
    // the table for any flags word.
    static const char* const apcCycle[4] = {"LOOP", "REVERSE", "CLAMP", "UNKNOWN"};
    kLines.Add(ViewerStringText("cycle type", apcCycle[GetCycleType() & 3]));

    kLines.Add(ViewerStringBool("Active", GetActive()));
    kLines.Add(ViewerStringBool("Play Backwards", GetPlayBackwards()));
}

// ---- Cloning ----------------------------------------------------------------------------------

void NiTimeController::CopyInto(NiTimeController* pkCopy, NiCloningContext& kContext)
{
    // Records the copy before the rest of the chain is cloned below, so the clone map already
    // knows it by then.
    RecordClone(pkCopy, kContext);
    pkCopy->m_usFlags = m_usFlags;
    pkCopy->m_fFrequency = m_fFrequency;
    pkCopy->m_fPhase = m_fPhase;
    pkCopy->m_fLoKeyTime = m_fLoKeyTime;
    pkCopy->m_fHiKeyTime = m_fHiKeyTime;
    pkCopy->m_fStartTime = m_fStartTime;
    pkCopy->m_fLastTime = m_fLastTime;
    pkCopy->m_fAccumulatedTime = m_fAccumulatedTime;

    pkCopy->m_pTarget = nullptr;
    NiObject* pkTargetCopy = nullptr;
    // The target's copy is found only if it was recorded before this call. Equal type records make
    // the static_cast valid; otherwise the copy is left without a target.
    if (m_pTarget != nullptr && kContext.m_kCloneMap.GetAt(m_pTarget, pkTargetCopy) && pkTargetCopy != nullptr &&
        pkTargetCopy->GetTypeRecord() == m_pTarget->GetTypeRecord())
    {
        pkCopy->m_pTarget = static_cast<NiObjectNET*>(pkTargetCopy);
    }

    if (m_spNext)
    {
        // Each NewCopy goes on to its own next controller, so the recursion is as deep as the
        // chain is long.
        NiObject* pkNextCopy = m_spNext->NewCopy(kContext);
        pkCopy->SetNext(static_cast<NiTimeController*>(pkNextCopy));
    }
}

void NiTimeController::FixupClone(NiCloningContext& kContext)
{
    NiObject::FixupClone(kContext);
    // Follows this controller's own chain, one nested call per controller.
    if (m_spNext)
        m_spNext->FixupClone(kContext);
}
