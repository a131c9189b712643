/*
 * Runs a jump as a state machine that goes from a request through take-off and air to landing, and
 * back to idle. Start only records the request; the next Update plays the take-off, and further
 * Updates return the height that Char::UpdateJump gives the root. That height is the start height
 * plus a curve read from a model file, then a steady fall until the ground is met. SetSequences
 * has to come before Start, and the ground reference before each Update, because landing is tested
 * at that point.
 */
#include "client/characters/character/JumpController.h"

#include "client/app/helpers/LoadNifAsNode.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/model/CharResourcePaths.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/NiSystem.h"

#include <string>

JumpController::JumpController() = default;
JumpController::~JumpController() = default;

void JumpController::SetSequences(int32_t iStandStart, int32_t iRunStart, int32_t iDownhill, int32_t iStandLand,
                                  int32_t iRunLand)
{
    m_aiSequences[STAND_START] = iStandStart;
    m_aiSequences[RUN_START] = iRunStart;
    m_aiSequences[DOWNHILL] = iDownhill;
    m_aiSequences[STAND_LAND] = iStandLand;
    m_aiSequences[RUN_LAND] = iRunLand;
}

// Refuses without an owner or either take-off sequence, since the choice between standing and
// running falls only in Update. A jump already requested or under way counts as success and keeps
// its start point and clock.
bool JumpController::Start(float fTime, const NiPoint3& kPoint)
{
    if (!m_pkOwner || !m_pkOwner->GetSequence(m_aiSequences[STAND_START]) ||
        !m_pkOwner->GetSequence(m_aiSequences[RUN_START]))
        return false;
    if (m_bRequested || m_iState != JUMP_IDLE)
        return true;
    m_kStart = kPoint;
    m_bRequested = true;
    m_iState = JUMP_IDLE;
    m_fElapsed = 0.0f;
    m_fStartTime = fTime;
    m_fLastTime = fTime;
    m_bCurveRunning = false;
    m_iLanding = 0;
    return true;
}

// Unlike Finish, starts no sequence: the body keeps what it is playing.
void JumpController::Cancel()
{
    m_iState = JUMP_IDLE;
    m_bCurveRunning = false;
    m_bRequested = false;
    m_bFinished = true;
}

// Reading clears the flag, so each end of a jump is reported once.
bool JumpController::TakeFinished()
{
    const bool bFinished = m_bFinished;
    m_bFinished = false;
    return bFinished;
}

// Also drops the curve, so the next jump loads it again; the owner and the sequence ids stay.
void JumpController::Reset()
{
    m_bRequested = false;
    m_iState = JUMP_IDLE;
    m_spCurve = nullptr;
    m_bCurveLoaded = false;
    m_fElapsed = m_fStartTime = m_fLastTime = 0.0f;
    m_bCurveRunning = false;
    m_bFinished = false;
    m_kStart = m_kGroundReference = NiPoint3(0.0f, 0.0f, 0.0f);
    m_iTakeOff = m_iLanding = 0;
}

bool JumpController::IsJumpSequence(int32_t iId) const
{
    // StartJump leaves 0 for a name it did not find, so 0 must not match.
    for (int32_t iJump : m_aiSequences)
        if (iJump != 0 && iJump == iId)
            return true;
    return false;
}

void JumpController::LoadCurve()
{
    if (m_bCurveLoaded)
        return;
    // Set before the load, so a file that fails to load is not tried again at every jump.
    m_bCurveLoaded = true;
    m_spCurve = LoadNifAsNode((std::string(GetSystemResourceFolder()) + "jump.nif").c_str());
}

bool JumpController::CurveHeight(float fElapsed, float& rfHeight)
{
    NiAVObject* pkJump = m_spCurve ? m_spCurve->FindObjectByName("Jump") : nullptr;
    if (!pkJump)
        return false;
    // The curve lasts as long as its longest controller; from then on false tells Update to let
    // the figure fall.
    float fEnd = 0.0f;
    for (NiTimeController* pkController = pkJump->GetControllerHead(); pkController; pkController = pkController->GetNext())
        fEnd = std::max(fEnd, pkController->GetEndKeyTime());
    if (fElapsed >= fEnd)
        return false;
    m_spCurve->Update(fElapsed);
    rfHeight = pkJump->GetWorldTranslate().z;
    return true;
}

// Needs an owner; Update calls it only after checking for one.
void JumpController::Finish()
{
    m_iState = JUMP_IDLE;
    m_bCurveRunning = false;
    m_bFinished = true;
    if (m_pkOwner->IsMoving())
        m_pkOwner->PlayMoveAnimation();
    else
        m_pkOwner->ReturnToIdle();
}

float JumpController::Update(float fTime)
{
    NiSequenceDirector* pkDirector = m_pkOwner ? m_pkOwner->GetBody() : nullptr;
    if (!pkDirector)
    {
        if (m_pkOwner && (m_iState == JUMP_TAKEOFF || m_iState == JUMP_LANDING))
        {
            // A body lost in the middle of a jump: one log line (never a box inside the frame
            // loop) and the jump ends.
            EngineDebugOutput("%s", "Jump error: not Found Ani\n");
            Cancel();
        }
        return 0.0f;
    }
    // Only the fall uses this step, so its speed does not depend on the frame rate.
    const float fDelta = fTime - m_fLastTime;
    m_fLastTime = fTime;
    float h = m_kStart.z;
    if (m_iState == JUMP_IDLE)
    {
        if (!m_bRequested)
            return h;
        LoadCurve();
        m_fElapsed = 0.0f;
        m_fStartTime = fTime;
        m_iState = JUMP_TAKEOFF;
        // Kept for the whole take-off, as the owner may start or stop moving meanwhile.
        m_iTakeOff = m_pkOwner->IsMoving() ? m_aiSequences[RUN_START] : m_aiSequences[STAND_START];
        m_pkOwner->PlaySequence(m_iTakeOff);
        m_bRequested = false;
        return h;
    }
    m_fElapsed = fTime - m_fStartTime;
    float fCurve = 0.0f;
    // With a start height of 100 and a curve value of 30 the figure is at 130. Past the curve's
    // end the start height itself sinks.
    if (m_bCurveRunning && CurveHeight(m_fElapsed, fCurve))
        h = m_kStart.z + fCurve;
    else if (m_iState != JUMP_LANDING)
    {
        if (m_bCurveRunning)
            m_kStart.z -= fDelta * kFallSpeed;
        h = m_kStart.z;
    }
    if (m_iState != JUMP_LANDING && m_bCurveRunning)
    {
        NiPoint3 kGround;
        // Strictly below, so a curve value of 0 on level ground does not land at once. Jumping
        // uphill from 100 with the curve at 3, ground at 104 lands the figure at 104. Without a
        // ground point the fall goes on.
        if (char_world::GetGroundPoint(m_kGroundReference.x, m_kGroundReference.y, kGround) && h < kGround.z)
        {
            m_kStart.z = kGround.z;
            m_iState = JUMP_LANDING;
            m_iLanding = m_pkOwner->IsMoving() ? m_aiSequences[RUN_LAND] : m_aiSequences[STAND_LAND];
            m_pkOwner->PlaySequence(m_iLanding);
            m_bCurveRunning = false;
            return m_kStart.z;
        }
    }
    if (m_iState == JUMP_TAKEOFF)
    {
        NiControllerSequence* pkTakeOff = m_pkOwner->GetSequence(m_iTakeOff);
        if (!pkTakeOff)
        {
            m_iState = JUMP_IDLE;
            m_bCurveRunning = false;
            m_bFinished = true;
            // UpdateJump ignores a negative height, so the root stays where movement put it.
            return -1.0f;
        }
        float fKey = 0.0f;
        // The figure leaves the ground at the "Jump" key, and the clock restarts there: with the
        // key at 0.2 and 0.25 elapsed, the curve begins at 0.
        if (!m_bCurveRunning && pkTakeOff->GetTextKeys() && pkTakeOff->GetTextKeys()->FindKeyTime("Jump", fKey) &&
            fKey < m_fElapsed)
        {
            m_fElapsed = 0.0f;
            m_fStartTime = fTime;
            m_bCurveRunning = true;
        }
        if (pkDirector->GetCurrentId() == m_iTakeOff && m_pkOwner->IsSequenceFinished())
        {
            // A take-off without the key gets its curve here.
            m_bCurveRunning = true;
            m_iState = JUMP_AIR;
            m_pkOwner->PlaySequence(m_aiSequences[DOWNHILL]);
        }
    }
    else if (m_iState == JUMP_LANDING)
    {
        const int32_t iCurrent = pkDirector->GetCurrentId();
        const int32_t iTarget = pkDirector->GetTargetId();
        NiControllerSequence* pkLanding = m_pkOwner->GetSequence(m_iLanding);
        // Another sequence taking over the body also ends the landing, as does a missing landing
        // sequence.
        if (!IsJumpSequence(iCurrent) || !IsJumpSequence(iTarget) || !pkLanding ||
            (iCurrent == m_iLanding && m_pkOwner->IsSequenceFinished()))
            Finish();
    }
    return h;
}
