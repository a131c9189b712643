#pragma once
// Delayed calls: an object derived from DelayedCall is armed with a delay in seconds and fired
// once when the list's clock reaches its fire time. The in-game state advances the clock every
// frame (DelayedCallList::Update) and drops every armed call when it is left (Clear).
//
// Ownership: the list never owns an ordinary call; a call leaves the list when it fires, when it
// is dropped, or when it is destroyed (so a window that embeds one can be destroyed while it is
// armed). A DelayedFrameWorkMessage owns itself: it deletes itself after firing and when the list
// drops it. A call is listed at most once: arming it again moves its fire time and its place to
// the end. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

class PgFrameWork;

class DelayedCall
{
public:
    // Idle: fire time -1, not listed.
    DelayedCall() = default;
    // Leaves the list when listed.
    virtual ~DelayedCall();
    DelayedCall(const DelayedCall&) = delete;
    DelayedCall& operator=(const DelayedCall&) = delete;

    // The action; runs after the call left the list (it may arm itself again or delete itself).
    virtual void Fire() = 0;
    // Runs when the list drops the call without firing it (Clear). The base keeps it idle.
    virtual void OnDropped() {}

    // Fire time := list time + delay; the call goes to the end of the list (once).
    void Arm(float fDelaySeconds);
    // Leaves the list without firing; the fire time stays.
    void Disarm();
    float GetFireTime() const { return m_fFireTime; }
    bool IsArmed() const;

private:
    friend class DelayedCallList;
    float m_fFireTime = -1.0f;
    // Which arming this is (the list's running count), so that a round of firing never takes a
    // call armed during that round for one that was due before it.
    uint64_t m_uiArming = 0;
};

// Posts a framework message (id, 0, 0) to a game state after a delay, then deletes itself.
// Made only with new (it arms itself in the constructor); the target state must outlive it
// (game states live for the whole run).
class DelayedFrameWorkMessage final : public DelayedCall
{
public:
    DelayedFrameWorkMessage(float fDelaySeconds, int32_t iMessageId, PgFrameWork* pkTarget);
    void Fire() override;
    // Dropped by the list: deletes itself, as nothing else holds it.
    void OnDropped() override;

    PgFrameWork* GetTarget() const { return m_pkTarget; }
    int32_t GetMessageId() const { return m_iMessageId; }

private:
    ~DelayedFrameWorkMessage() override = default;

    PgFrameWork* m_pkTarget;
    int32_t m_iMessageId;
};

// The program's list of armed calls and its clock (seconds, 0 at start).
class DelayedCallList
{
public:
    static DelayedCallList& Get();

    // Clock := time; then every call whose fire time is at or before the time leaves the list
    // and fires, in list order (arming order for equal times). Calls armed while firing wait for
    // the next update.
    void Update(float fTime);
    // Drops every call without firing it (each gets OnDropped).
    void Clear();
    // Clear, then the clock back to 0 (tests).
    void Reset();

    float GetTime() const { return m_fTime; }
    size_t GetCount() const { return m_kCalls.size(); }
    bool Contains(const DelayedCall* pkCall) const;

private:
    friend class DelayedCall;
    void Add(DelayedCall* pkCall);
    void Remove(DelayedCall* pkCall);

    std::vector<DelayedCall*> m_kCalls;
    float m_fTime = 0.0f;
    uint64_t m_uiArmings = 0;
};
