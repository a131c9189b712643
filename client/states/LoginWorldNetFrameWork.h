#pragma once
// LoginWorldNetFrameWork: logs the account into the world manager of the chosen world. Started
// beside the account state after the world choice answer; it connects the "WorldMgr" session
// (address, port and world key stored by the account state), answers the seed with the account ID
// and the world key (3/15), receives the avatar list (3/20) and tells the account state, which
// switches to character selection. It has no scene and no windows and always ends by leaving
// itself; the world session stays connected for character selection. Main thread only.
#include "client/app/framework/PgFrameWork.h"

class PgNetSession;

class LoginWorldNetFrameWork final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(LoginWorldNetFrameWork, PgFrameWork)
public:
    static constexpr uintptr_t kMsgConnect = 9;

    LoginWorldNetFrameWork() = default;
    ~LoginWorldNetFrameWork() override;

    bool OnEnter(const FrameWorkMessage* pkArgs) override;
    void Update(float fFrameTime) override;
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override;
    void OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB) override;

    void SendWorldLogin();
    int On_NC_MISC_SEED_ACK(ByteReader& rkPayload);
    int On_NC_ACCOUNT_CHARLIST_ACK(ByteReader& rkPayload);
    int On_NC_ACCOUNT_WORLD_LOGIN_FAIL_ACK(ByteReader& rkPayload);

    PgNetSession* GetWorldSession() const { return m_pkWorldSession; }

private:
    void PostToAccount(uintptr_t uiMessage, uintptr_t uiA);

    PgNetSession* m_pkWorldSession = nullptr;
};
