/*
 * Gives game states their default behaviour and turns their requests into commands for the
 * manager. A state change only queues a command, which the manager's next Update executes, so the
 * calling state stays entered until then. Messages take a separate path: they wait in the state's
 * own ring until ProcessMessages hands them to OnFrameWorkMessage.
 */
#include "client/app/framework/PgFrameWork.h"

#include "client/app/framework/PgFrameWorkManager.h"

namespace
{
FrameWorkCommand MakeFrameWorkCommand(FrameWorkCommandKind eKind, FrameWorkId uiId, FrameWorkId uiOtherId, const FrameWorkMessage* pkArgs)
{
    FrameWorkCommand kCommand;
    kCommand.eKind = eKind;
    kCommand.uiFrameWorkId = uiId;
    kCommand.uiOtherId = uiOtherId;
    if (pkArgs)
    {
        for (int i = 0; i < 3; ++i)
            kCommand.auiArgs[i] = pkArgs->auiArgs[i];
    }
    return kCommand;
}
}

PgFrameWork::PgFrameWork() : m_kMessages(1) {}

PgFrameWork::~PgFrameWork() = default;

bool PgFrameWork::OnEnter(const FrameWorkMessage*)
{
    m_bActive = true;
    return true;
}

void PgFrameWork::Update(float)
{
    ProcessMessages();
}

void PgFrameWork::Draw() {}

// The manager reads the parent id before it calls this, because the id is gone afterwards.
// Messages still pending stay in the ring.
void PgFrameWork::OnLeave()
{
    m_bActive = false;
    m_uiParentId = 0;
}

// The id belongs to the class, not the object, so two objects of one class share it and only one
// can be registered.
FrameWorkId PgFrameWork::GetID() const
{
    return reinterpret_cast<FrameWorkId>(GetTypeRecord());
}

const char* PgFrameWork::GetName() const
{
    return GetTypeRecord()->GetName();
}

int PgFrameWork::OnPacket(int, int, ByteReader&)
{
    return 0;
}

void PgFrameWork::OnFrameWorkMessage(uintptr_t, uintptr_t, uintptr_t) {}

void PgFrameWork::LeaveSelf()
{
    PgFrameWorkManager::Instance().QueueCommand(MakeFrameWorkCommand(FrameWorkCommandKind::Leave, GetID(), 0, nullptr));
}

// Unlike the switch and push requests, the target goes in the first id, since the start command
// enters that state and leaves the caller as it is.
void PgFrameWork::StartFrameWork(FrameWorkId uiTargetId, const FrameWorkMessage* pkArgs)
{
    PgFrameWorkManager::Instance().QueueCommand(MakeFrameWorkCommand(FrameWorkCommandKind::Start, uiTargetId, 0, pkArgs));
}

void PgFrameWork::SwitchTo(FrameWorkId uiTargetId, const FrameWorkMessage* pkArgs)
{
    PgFrameWorkManager::Instance().QueueCommand(MakeFrameWorkCommand(FrameWorkCommandKind::Switch, GetID(), uiTargetId, pkArgs));
}

void PgFrameWork::PushFrameWork(FrameWorkId uiTargetId, const FrameWorkMessage* pkArgs)
{
    PgFrameWorkManager::Instance().QueueCommand(MakeFrameWorkCommand(FrameWorkCommandKind::Push, GetID(), uiTargetId, pkArgs));
}

void PgFrameWork::PopSelf()
{
    PgFrameWorkManager::Instance().QueueCommand(MakeFrameWorkCommand(FrameWorkCommandKind::Pop, GetID(), 0, nullptr));
}

void PgFrameWork::PostMessageToSelf(const FrameWorkMessage* pkArgs)
{
    PgFrameWorkManager::Instance().QueueCommand(MakeFrameWorkCommand(FrameWorkCommandKind::Post, GetID(), 0, pkArgs));
}

void PgFrameWork::PostFrameWorkMessage(uintptr_t uiArg0, uintptr_t uiArg1, uintptr_t uiArg2)
{
    FrameWorkMessage kMessage;
    kMessage.auiArgs[0] = uiArg0;
    kMessage.auiArgs[1] = uiArg1;
    kMessage.auiArgs[2] = uiArg2;
    m_kMessages.Append(kMessage);
}

void PgFrameWork::AppendMessage(const FrameWorkMessage& kMessage)
{
    m_kMessages.Append(kMessage);
}

void PgFrameWork::ProcessMessages()
{
    // The count is fixed before the loop so that a handler that posts to its own state cannot keep
    // it running: with 2 pending and 1 posted meanwhile, 2 are delivered and 1 waits.
    const int32_t iCount = m_kMessages.GetPendingCount();
    for (int32_t i = 0; i < iCount; ++i)
    {
        FrameWorkMessage kMessage;
        if (!m_kMessages.Take(&kMessage))
            break;
        OnFrameWorkMessage(kMessage.auiArgs[0], kMessage.auiArgs[1], kMessage.auiArgs[2]);
    }
}
