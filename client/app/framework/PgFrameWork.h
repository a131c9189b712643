#pragma once
// Base of every game state ("framework"): account login, world selection, character selection
// and creation, zone login, loading, the game, the zone link and the hair shop.
//
// A state is created and registered once with PgFrameWorkManager, which owns it; it is entered
// and left any number of times; the manager deletes it at shut-down. Its id is the address of
// its class's type record, so each class declares its own record:
//
//     class AccountFrameWork : public PgFrameWork
//     {
//         NI_DECLARE_TYPE_RECORD(AccountFrameWork, PgFrameWork)
//         ...
//
// State changes a state asks for are queued with the manager and carried out at the start of
// its next update, so a state may leave or switch itself from inside its own update or message
// handler. Main thread only.
#include <cstdint>

#include "client/app/framework/FrameWorkMessage.h"
#include "client/app/framework/FrameWorkRing.h"
#include "client/app/framework/PgEventSink.h"
#include "engine/core/object/NiTypeRecord.h"

class ByteReader;

class PgFrameWork : public PgEventSink
{
    NI_DECLARE_ROOT_TYPE_RECORD(PgFrameWork)
public:
    PgFrameWork();
    // Frees the message queue.
    ~PgFrameWork() override;
    PgFrameWork(const PgFrameWork&) = delete;
    PgFrameWork& operator=(const PgFrameWork&) = delete;

    // Entry with the three argument words of pkArgs (null: none). The base sets active and
    // answers true; a state that answers false is not made active.
    virtual bool OnEnter(const FrameWorkMessage* pkArgs);
    // Once per frame while active. The base drains the message queue (ProcessMessages).
    virtual void Update(float fFrameTime);
    // Once per frame while active, after the updates. The base draws nothing.
    virtual void Draw();
    // The base clears active and the parent id.
    virtual void OnLeave();
    // The framework id: the address of the class's type record.
    virtual FrameWorkId GetID() const;
    // The class name from the type record.
    virtual const char* GetName() const;
    // One received message (department, command, a reader over its payload) from the network
    // session; answers the bytes used, 0 when not handled. The base handles nothing.
    virtual int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload);
    // One message of the own queue. The base does nothing.
    virtual void OnFrameWorkMessage(uintptr_t uiArg0, uintptr_t uiArg1, uintptr_t uiArg2);

    // Requests the manager carries out at its next update, each with this state's id and the
    // argument words of pkArgs (zeros when null).
    void LeaveSelf();
    void StartFrameWork(FrameWorkId uiTargetId, const FrameWorkMessage* pkArgs);
    void SwitchTo(FrameWorkId uiTargetId, const FrameWorkMessage* pkArgs);
    void PushFrameWork(FrameWorkId uiTargetId, const FrameWorkMessage* pkArgs);
    void PopSelf();
    void PostMessageToSelf(const FrameWorkMessage* pkArgs);

    // Appends {0, 0, three words} to the own queue at once (not through the manager).
    void PostFrameWorkMessage(uintptr_t uiArg0, uintptr_t uiArg1, uintptr_t uiArg2);
    // Appends a message as it is (the manager's post command).
    void AppendMessage(const FrameWorkMessage& kMessage);
    // Delivers exactly the messages pending now, oldest first, to OnFrameWorkMessage; messages
    // posted meanwhile wait for the next call.
    void ProcessMessages();

    bool IsActive() const { return m_bActive; }
    FrameWorkId GetParentId() const { return m_uiParentId; }
    // Written by the manager's push command.
    void SetParentId(FrameWorkId uiParentId) { m_uiParentId = uiParentId; }
    int32_t GetPendingMessageCount() const { return m_kMessages.GetPendingCount(); }
    int32_t GetMessageCapacity() const { return m_kMessages.GetCapacity(); }

private:
    FrameWorkRing<FrameWorkMessage> m_kMessages;
    FrameWorkId m_uiParentId = 0;
    bool m_bActive = false;
};
