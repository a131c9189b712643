#pragma once
// The game-state framework manager: one global object that keeps the registered game states
// by id (and owns them), the list of active states (updated and drawn every frame, in list
// order) and the list of paused states, and carries out the state changes that states queue,
// at the start of its next update.
//
// Lifetime: exists from program start with its quit flag set; Init clears the flag; Release
// (shut-down) leaves every active and paused state and deletes every registered one. Reset
// returns it to the constructed state (tests). Main thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "client/app/framework/FrameWorkCommand.h"
#include "client/app/framework/FrameWorkRing.h"

class PgFrameWork;

class PgFrameWorkManager
{
public:
    PgFrameWorkManager();
    ~PgFrameWorkManager();
    PgFrameWorkManager(const PgFrameWorkManager&) = delete;
    PgFrameWorkManager& operator=(const PgFrameWorkManager&) = delete;

    static PgFrameWorkManager& Instance();

    // Clears the quit flag; true.
    bool Init();
    // Registers a state under its GetID. When no state has that id yet, the manager takes the
    // object (rpkFrameWork becomes null); otherwise the map and rpkFrameWork stay as they are.
    // Answers the id in both cases; 0 for a null object.
    FrameWorkId Register(std::unique_ptr<PgFrameWork>& rpkFrameWork);
    // The registered state, or null.
    PgFrameWork* FindFrameWork(FrameWorkId uiId) const;

    // Carries out exactly the commands pending at the call, oldest first (commands they queue
    // wait for the next update), then Update of every active state in list order.
    void Update(float fFrameTime);
    // Draw of every active state in list order.
    void Draw();
    // The start command carried out at once, not queued.
    void StartNow(FrameWorkId uiId, const FrameWorkMessage* pkArgs);
    // Sets the quit flag and the exit value.
    void RequestQuit(int32_t iExitValue);
    // Queues a post command (message for that state with the argument words of pkArgs).
    void PostMessageTo(FrameWorkId uiId, const FrameWorkMessage* pkArgs);
    // Queues a command (the states' own requests come through here).
    void QueueCommand(const FrameWorkCommand& kCommand);
    // Shut-down: OnLeave of every active state, then of every paused state, both lists emptied;
    // every registered state deleted; the map emptied.
    void Release();
    // Release, then the constructed state: quit flag set, exit value 0, empty command ring of
    // capacity 8.
    void Reset();

    bool IsQuitRequested() const { return m_bQuit; }
    int32_t GetExitValue() const { return m_iExitValue; }
    const std::vector<FrameWorkId>& GetActiveList() const { return m_kActive; }
    const std::vector<FrameWorkId>& GetPausedList() const { return m_kPaused; }
    int32_t GetPendingCommandCount() const { return m_kCommands.GetPendingCount(); }
    int32_t GetCommandCapacity() const { return m_kCommands.GetCapacity(); }

private:
    void Execute(const FrameWorkCommand& kCommand);
    // Out of both lists, then OnLeave; false when the id is not registered.
    bool LeaveState(FrameWorkId uiId);
    void LeaveChain(FrameWorkId uiId);
    void StartState(FrameWorkId uiId, const FrameWorkMessage& kArgs);

    static void AddToList(std::vector<FrameWorkId>& rkList, FrameWorkId uiId);
    static void RemoveFromList(std::vector<FrameWorkId>& rkList, FrameWorkId uiId);

    bool m_bQuit = true;
    int32_t m_iExitValue = 0;
    std::unordered_map<FrameWorkId, std::unique_ptr<PgFrameWork>> m_kFrameWorks;
    std::vector<FrameWorkId> m_kActive;
    std::vector<FrameWorkId> m_kPaused;
    FrameWorkRing<FrameWorkCommand> m_kCommands;
};

// The two window-sound switches (off at start): the in-game state turns both on when it is
// entered and off when it is left; each window sound helper plays only while its switch is on.
void SetWindowSoundSwitchA(bool bOn);
void SetWindowSoundSwitchB(bool bOn);
bool IsWindowSoundSwitchAOn();
bool IsWindowSoundSwitchBOn();
