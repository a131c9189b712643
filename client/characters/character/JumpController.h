#pragma once
// JumpController: a character's jump on the spot or while running. Five sequences of the body's
// action table show it (take-off standing and running, in the air, landing standing and
// running); the height follows the node "Jump" of the "jump.nif" curve while that animation runs
// and then falls at 200 units a second until the ground is reached.
//
// States: 0 idle, 1 take-off, 2 in the air, 3 landing. Start asks for a jump; the owner's update
// steps it once per frame and uses the height it answers. A member of its character; main
// thread only. A missing take-off sequence ends the jump at once (height -1.0); a missing curve
// leaves the character falling from its start height.
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class Char;
class NiAVObject;
class NiNode;

class JumpController
{
public:
    enum State : int32_t
    {
        JUMP_IDLE = 0,
        JUMP_TAKEOFF = 1,
        JUMP_AIR = 2,
        JUMP_LANDING = 3
    };
    enum SequenceIndex : uint32_t
    {
        STAND_START = 0,
        RUN_START = 1,
        DOWNHILL = 2,
        STAND_LAND = 3,
        RUN_LAND = 4,
        SEQUENCE_COUNT = 5
    };
    // The fall speed once the curve has run out (units per second).
    static constexpr float kFallSpeed = 200.0f;

    JumpController();
    ~JumpController();
    JumpController(const JumpController&) = delete;
    JumpController& operator=(const JumpController&) = delete;

    void SetOwner(Char* pkOwner) { m_pkOwner = pkOwner; }
    // The five sequence ids (0 when the body has none).
    void SetSequences(int32_t iStandStart, int32_t iRunStart, int32_t iDownhill, int32_t iStandLand, int32_t iRunLand);
    int32_t GetSequence(uint32_t uiIndex) const { return uiIndex < SEQUENCE_COUNT ? m_aiSequences[uiIndex] : 0; }
    // False without a take-off sequence; true without change while a jump runs; otherwise the
    // jump is asked for at the point (its height is the base).
    bool Start(float fTime, const NiPoint3& kPoint);
    // The per-frame step; the height the character takes (0.0 without an owner or director).
    float Update(float fTime);
    // Back to idle at once, marked finished.
    void Cancel();
    // The finished mark, cleared.
    bool TakeFinished();
    void SetGroundReference(const NiPoint3& kPoint) { m_kGroundReference = kPoint; }
    float GetBaseHeight() const { return m_kStart.z; }
    bool IsActive() const { return m_iState != JUMP_IDLE; }
    bool IsRequested() const { return m_bRequested; }
    int32_t GetState() const { return m_iState; }
    int32_t GetChosenTakeOff() const { return m_iTakeOff; }
    int32_t GetChosenLanding() const { return m_iLanding; }
    // Every field back to its start value; the curve released.
    void Reset();

private:
    bool IsJumpSequence(int32_t iId) const;
    void LoadCurve();
    // The curve's "Jump" height at the time, and whether the curve still runs then.
    bool CurveHeight(float fElapsed, float& rfHeight);
    void Finish();

    Char* m_pkOwner = nullptr;
    bool m_bRequested = false;
    int32_t m_iState = JUMP_IDLE;
    NiRefPtr<NiNode> m_spCurve;
    bool m_bCurveLoaded = false;
    float m_fElapsed = 0.0f;
    float m_fStartTime = 0.0f;
    float m_fLastTime = 0.0f;
    bool m_bCurveRunning = false;
    bool m_bFinished = false;
    NiPoint3 m_kStart;
    NiPoint3 m_kGroundReference;
    int32_t m_aiSequences[SEQUENCE_COUNT] = {};
    int32_t m_iTakeOff = 0;
    int32_t m_iLanding = 0;
};
