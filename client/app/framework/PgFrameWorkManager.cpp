/*
 * Runs the game states: it owns them by id, steps and draws the active ones, and keeps those
 * covered by a push in a paused list. Requests collect in a command ring, and Update executes them
 * before it steps any state, so a state entered by a command is updated and drawn in the same
 * frame. The lists hold ids only, and each use looks the id up in the map, which alone owns the
 * objects. Init must run before the quit flag reads false.
 */
#include "client/app/framework/PgFrameWorkManager.h"

#include <algorithm>

#include "client/app/framework/PgFrameWork.h"

namespace
{
constexpr int32_t kInitialCommandCapacity = 8;

bool g_bWindowSoundSwitchA = false;
bool g_bWindowSoundSwitchB = false;

// Copies only the argument words; the two ids keep their defaults, and the post command fills them
// in itself.
FrameWorkMessage ArgsOfCommand(const FrameWorkCommand& kCommand)
{
    FrameWorkMessage kArgs;
    for (int i = 0; i < 3; ++i)
        kArgs.auiArgs[i] = kCommand.auiArgs[i];
    return kArgs;
}
}

void SetWindowSoundSwitchA(bool bOn)
{
    g_bWindowSoundSwitchA = bOn;
}

void SetWindowSoundSwitchB(bool bOn)
{
    g_bWindowSoundSwitchB = bOn;
}

bool IsWindowSoundSwitchAOn()
{
    return g_bWindowSoundSwitchA;
}

bool IsWindowSoundSwitchBOn()
{
    return g_bWindowSoundSwitchB;
}

PgFrameWorkManager::PgFrameWorkManager() : m_kCommands(kInitialCommandCapacity) {}

// Defaulted here, where PgFrameWork is a complete type, because the map's unique_ptr members need
// that to delete the states.
PgFrameWorkManager::~PgFrameWorkManager() = default;

PgFrameWorkManager& PgFrameWorkManager::Instance()
{
    static PgFrameWorkManager s_kInstance;
    return s_kInstance;
}

bool PgFrameWorkManager::Init()
{
    m_bQuit = false;
    return true;
}

FrameWorkId PgFrameWorkManager::Register(std::unique_ptr<PgFrameWork>& rpkFrameWork)
{
    if (!rpkFrameWork)
        return 0;
    const FrameWorkId uiId = rpkFrameWork->GetID();
    auto kFound = m_kFrameWorks.find(uiId);
    // When the id is already taken the caller's pointer is not moved from, so the caller still
    // owns the duplicate; an entry holding null is filled instead.
    if (kFound == m_kFrameWorks.end())
        m_kFrameWorks.emplace(uiId, std::move(rpkFrameWork));
    else if (!kFound->second)
        kFound->second = std::move(rpkFrameWork);
    return uiId;
}

PgFrameWork* PgFrameWorkManager::FindFrameWork(FrameWorkId uiId) const
{
    const auto kFound = m_kFrameWorks.find(uiId);
    return kFound == m_kFrameWorks.end() ? nullptr : kFound->second.get();
}

void PgFrameWorkManager::AddToList(std::vector<FrameWorkId>& rkList, FrameWorkId uiId)
{
    if (std::find(rkList.begin(), rkList.end(), uiId) == rkList.end())
        rkList.push_back(uiId);
}

void PgFrameWorkManager::RemoveFromList(std::vector<FrameWorkId>& rkList, FrameWorkId uiId)
{
    const auto kFound = std::find(rkList.begin(), rkList.end(), uiId);
    if (kFound != rkList.end())
        rkList.erase(kFound);
}

void PgFrameWorkManager::QueueCommand(const FrameWorkCommand& kCommand)
{
    m_kCommands.Append(kCommand);
}

void PgFrameWorkManager::PostMessageTo(FrameWorkId uiId, const FrameWorkMessage* pkArgs)
{
    FrameWorkCommand kCommand;
    kCommand.eKind = FrameWorkCommandKind::Post;
    kCommand.uiFrameWorkId = uiId;
    if (pkArgs)
    {
        for (int i = 0; i < 3; ++i)
            kCommand.auiArgs[i] = pkArgs->auiArgs[i];
    }
    QueueCommand(kCommand);
}

void PgFrameWorkManager::RequestQuit(int32_t iExitValue)
{
    m_bQuit = true;
    m_iExitValue = iExitValue;
}

void PgFrameWorkManager::Update(float fFrameTime)
{
    // Commands queued while these run wait for the next update, so two states that keep switching
    // to each other cannot hold up the frame.
    const int32_t iCount = m_kCommands.GetPendingCount();
    for (int32_t i = 0; i < iCount; ++i)
    {
        FrameWorkCommand kCommand;
        if (!m_kCommands.Take(&kCommand))
            break;
        Execute(kCommand);
    }
    // Index walk: a state's update only queues changes, but stay safe if the list changes.
    for (size_t i = 0; i < m_kActive.size(); ++i)
    {
        if (PgFrameWork* pkFrameWork = FindFrameWork(m_kActive[i]))
            pkFrameWork->Update(fFrameTime);
    }
}

void PgFrameWorkManager::Draw()
{
    for (size_t i = 0; i < m_kActive.size(); ++i)
    {
        if (PgFrameWork* pkFrameWork = FindFrameWork(m_kActive[i]))
            pkFrameWork->Draw();
    }
}

void PgFrameWorkManager::StartNow(FrameWorkId uiId, const FrameWorkMessage* pkArgs)
{
    StartState(uiId, pkArgs ? *pkArgs : FrameWorkMessage{});
}

bool PgFrameWorkManager::LeaveState(FrameWorkId uiId)
{
    PgFrameWork* pkFrameWork = FindFrameWork(uiId);
    if (!pkFrameWork)
        return false;
    // The state is out of both lists before OnLeave runs, so code called from there no longer sees
    // it listed.
    RemoveFromList(m_kActive, uiId);
    RemoveFromList(m_kPaused, uiId);
    pkFrameWork->OnLeave();
    return true;
}

// Leaves a state and then the states that pushed it, one after another. If A pushed B and B pushed
// C, leaving C also leaves B and then A, whose parent id is 0.
void PgFrameWorkManager::LeaveChain(FrameWorkId uiId)
{
    // The base OnLeave clears the parent id, which ends any loop; the bound guards states whose
    // OnLeave does not.
    size_t uiSteps = m_kFrameWorks.size() + 1;
    while (uiId != 0 && uiSteps-- > 0)
    {
        PgFrameWork* pkFrameWork = FindFrameWork(uiId);
        if (!pkFrameWork)
            return;
        // Must be read before LeaveState, because the base OnLeave sets it to 0 and the walk would
        // stop after one state.
        const FrameWorkId uiParentId = pkFrameWork->GetParentId();
        LeaveState(uiId);
        uiId = uiParentId;
    }
}

void PgFrameWorkManager::StartState(FrameWorkId uiId, const FrameWorkMessage& kArgs)
{
    PgFrameWork* pkFrameWork = FindFrameWork(uiId);
    if (!pkFrameWork)
        return;
    // A refused entry leaves both lists unchanged. Starting a state that is already active calls
    // OnEnter again but does not list it twice.
    if (pkFrameWork->OnEnter(&kArgs))
    {
        AddToList(m_kActive, uiId);
        RemoveFromList(m_kPaused, uiId);
    }
}

void PgFrameWorkManager::Execute(const FrameWorkCommand& kCommand)
{
    const FrameWorkId uiId = kCommand.uiFrameWorkId;
    PgFrameWork* pkFrameWork = FindFrameWork(uiId);
    if (!pkFrameWork)
        return;
    const FrameWorkMessage kArgs = ArgsOfCommand(kCommand);
    switch (kCommand.eKind)
    {
    // Calls OnEnter alone: the lists do not change and the answer is ignored, so this does not
    // make the state updated or drawn.
    case FrameWorkCommandKind::Enter:
        pkFrameWork->OnEnter(&kArgs);
        break;
    case FrameWorkCommandKind::Leave:
        LeaveState(uiId);
        break;
    case FrameWorkCommandKind::LeaveChain:
        LeaveChain(uiId);
        break;
    case FrameWorkCommandKind::Start:
        StartState(uiId, kArgs);
        break;
    case FrameWorkCommandKind::Switch:
        // A switch to an id no state has is ignored: leaving first would leave nothing active.
        if (!FindFrameWork(kCommand.uiOtherId))
            break;
        LeaveChain(uiId);
        StartState(kCommand.uiOtherId, kArgs);
        break;
    case FrameWorkCommandKind::Push:
    {
        // A push to an id no state has is ignored; the requester stays active.
        PgFrameWork* pkTarget = FindFrameWork(kCommand.uiOtherId);
        if (!pkTarget)
            break;
        // The requester is paused without OnLeave, so it keeps its contents and its own active
        // flag; only the list decides whether it is updated.
        AddToList(m_kPaused, uiId);
        RemoveFromList(m_kActive, uiId);
        if (pkTarget->OnEnter(&kArgs))
        {
            // Set only after the entry is accepted, so during OnEnter the target does not yet see
            // its new parent. Pop and LeaveChain later follow this id back.
            pkTarget->SetParentId(uiId);
            AddToList(m_kActive, kCommand.uiOtherId);
            RemoveFromList(m_kPaused, kCommand.uiOtherId);
        }
        break;
    }
    case FrameWorkCommandKind::Pop:
    {
        // Read before LeaveState, which clears it in the base OnLeave. After A pushed B, popping B
        // moves A from paused back to the tail of the active list without calling its OnEnter.
        const FrameWorkId uiParentId = pkFrameWork->GetParentId();
        LeaveState(uiId);
        if (uiParentId != 0 && FindFrameWork(uiParentId))
        {
            AddToList(m_kActive, uiParentId);
            RemoveFromList(m_kPaused, uiParentId);
        }
        break;
    }
    case FrameWorkCommandKind::Post:
    {
        // The message goes into the target's ring. With the base Update, an active target handles
        // it later in this same frame, while a paused one keeps it until it is active again.
        FrameWorkMessage kMessage = kArgs;
        kMessage.uiFrameWorkId = uiId;
        kMessage.uiOtherId = kCommand.uiOtherId;
        pkFrameWork->AppendMessage(kMessage);
        break;
    }
    }
}

void PgFrameWorkManager::Release()
{
    // The list is moved out first so that an OnLeave that changes the active list cannot disturb
    // this loop. The states themselves stay registered until both loops are done.
    const std::vector<FrameWorkId> kActive = std::move(m_kActive);
    m_kActive.clear();
    for (FrameWorkId uiId : kActive)
    {
        if (PgFrameWork* pkFrameWork = FindFrameWork(uiId))
            pkFrameWork->OnLeave();
    }
    const std::vector<FrameWorkId> kPaused = std::move(m_kPaused);
    m_kPaused.clear();
    for (FrameWorkId uiId : kPaused)
    {
        if (PgFrameWork* pkFrameWork = FindFrameWork(uiId))
            pkFrameWork->OnLeave();
    }
    // Take the map first so a destructor that looks states up finds none.
    auto kFrameWorks = std::move(m_kFrameWorks);
    m_kFrameWorks.clear();
    kFrameWorks.clear();
}

void PgFrameWorkManager::Reset()
{
    Release();
    m_bQuit = true;
    m_iExitValue = 0;
    // Replaced after Release, so commands that an OnLeave queued during it are dropped as well.
    m_kCommands = FrameWorkRing<FrameWorkCommand>(kInitialCommandCapacity);
    SetWindowSoundSwitchA(false);
    SetWindowSoundSwitchB(false);
}
