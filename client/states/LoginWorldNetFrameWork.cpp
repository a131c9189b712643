/*
 * Carries the world login forward through posted messages and packets. OnEnter borrows the shared
 * world session and posts a connect request to itself; Update then polls the session, which hands
 * packets to OnPacket, and processes posted messages. The seed answer triggers the login request,
 * and a character list or a refusal is reported to the account state before this state leaves. The
 * session pointer may be null, so each use is guarded.
 */
#include "client/states/LoginWorldNetFrameWork.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/data/records/PlayerCharData.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/LoginProtocol.h"
#include "client/states/AccountFrameWork.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstring>

LoginWorldNetFrameWork::~LoginWorldNetFrameWork()
{
    // Only the borrowed pointer is dropped; the session is neither closed nor deleted here.
    m_pkWorldSession = nullptr;
}

bool LoginWorldNetFrameWork::OnEnter(const FrameWorkMessage*)
{
    m_pkWorldSession = NetworkManager::Instance().GetWorldSession();
    // Connecting from a posted message puts the attempt into the next frame, after the account
    // state has finished its own frame.
    FrameWorkMessage kConnect;
    kConnect.auiArgs[0] = kMsgConnect;
    PostMessageToSelf(&kConnect);
    return PgFrameWork::OnEnter(nullptr);
}

void LoginWorldNetFrameWork::Update(float)
{
    if (m_pkWorldSession != nullptr)
        m_pkWorldSession->PollAndDispatch(this, NetSession::kPollCount);
    // Runs even without a session, so that the connect message can still report the failure to the
    // account state.
    ProcessMessages();
    if (m_pkWorldSession == nullptr)
        return;
    // Flushing follows both dispatch steps, so a login request or ping queued by a handler above
    // is flushed in the same frame.
    m_pkWorldSession->Flush();
    // The account state's own update shows the box of the lost world session.
    if (m_pkWorldSession->IsErrorDisconnect())
        LeaveSelf();
}

void LoginWorldNetFrameWork::OnFrameWorkMessage(uintptr_t uiId, uintptr_t, uintptr_t)
{
    if (uiId != kMsgConnect)
        return;
    if (m_pkWorldSession != nullptr && m_pkWorldSession->ConnectStored())
        return;  // the world manager answers with its seed
    // A null session and a failed connect both end here.
    PostToAccount(AccountFrameWork::MSG_WORLD_CONNECT_FAILED, 0);
    LeaveSelf();
}

// Returns the payload size for a packet taken here, even when its content could not be read, and 0
// for one this state does not handle.
int LoginWorldNetFrameWork::OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    const int iLength = static_cast<int>(rkPayload.Size());
    if (iDepartment == kDeptMisc && iCommand == NC_MISC_SEED_ACK)
        return On_NC_MISC_SEED_ACK(rkPayload);
    // The notice is consumed unread.
    if (iDepartment == kDeptAct && iCommand == NC_ACT_NOTICE_CMD)
        return iLength;
    if (iDepartment != kDeptAccount)
        return 0;
    if (iCommand == NC_ACCOUNT_CHARLIST_ACK)
        return On_NC_ACCOUNT_CHARLIST_ACK(rkPayload);
    if (iCommand == NC_ACCOUNT_WORLD_LOGIN_FAIL_ACK)
        return On_NC_ACCOUNT_WORLD_LOGIN_FAIL_ACK(rkPayload);
    return 0;
}

int LoginWorldNetFrameWork::On_NC_MISC_SEED_ACK(ByteReader& rkPayload)
{
    uint16_t usSeed = 0;
    if (!ReadSeedAck(rkPayload, usSeed))
        return static_cast<int>(rkPayload.Size());
    // The seed must be in the session before SendWorldLogin queues the request.
    if (m_pkWorldSession != nullptr)
        m_pkWorldSession->SetScrambleSeed(usSeed);
    SendWorldLogin();
    return static_cast<int>(rkPayload.Size());
}

int LoginWorldNetFrameWork::On_NC_ACCOUNT_CHARLIST_ACK(ByteReader& rkPayload)
{
    CharListAck kAck;
    if (!ReadCharListAck(rkPayload, kAck))
        return static_cast<int>(rkPayload.Size());
    // The handle and avatar list are stored before the message is posted, so the account state
    // finds them when it handles it.
    LoginServerInfo::Instance().SetAccountHandle(kAck.usUserNumber);
    PlayerCharData::Get().SetAvatarList(kAck.kRecords.data(), kAck.kRecords.size(), kAck.iCount);
    PostToAccount(AccountFrameWork::MSG_AVATAR_LIST_RECEIVED, 0);
    LeaveSelf();
    if (m_pkWorldSession != nullptr)
        m_pkWorldSession->SendPing();
    return static_cast<int>(rkPayload.Size());
}

int LoginWorldNetFrameWork::On_NC_ACCOUNT_WORLD_LOGIN_FAIL_ACK(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    if (!ReadResultCode(rkPayload, usCode))
        return static_cast<int>(rkPayload.Size());
    PostToAccount(AccountFrameWork::MSG_WORLD_LOGIN_REFUSED, usCode);
    LeaveSelf();
    return static_cast<int>(rkPayload.Size());
}

void LoginWorldNetFrameWork::SendWorldLogin()
{
    if (m_pkWorldSession == nullptr)
        return;
    uint8_t aucKey[64];
    // GetLoginKey must point to at least 64 readable bytes, since the copy length is fixed.
    std::memcpy(aucKey, PlayerCharData::Get().GetLoginKey(), sizeof(aucKey));
    uint8_t aucPayload[kWorldLoginReqSize];
    const size_t uiLength = BuildWorldLoginReq(PlayerCharData::Get().GetAccountName(), aucKey, aucPayload);
    m_pkWorldSession->AppendOpcode(MakeOpcode(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ));
    m_pkWorldSession->EndPacket(aucPayload, static_cast<int>(uiLength));
    // The key is a secret: the stack copy is wiped once the message holds it.
    std::memset(aucKey, 0, sizeof(aucKey));
    std::memset(aucPayload, 0, sizeof(aucPayload));
}

// The receiver gets the message kind in slot 0 and its value in slot 1: a refusal with code 7
// arrives as MSG_WORLD_LOGIN_REFUSED and 7.
void LoginWorldNetFrameWork::PostToAccount(uintptr_t uiMessage, uintptr_t uiA)
{
    FrameWorkMessage kMessage;
    kMessage.auiArgs[0] = uiMessage;
    kMessage.auiArgs[1] = uiA;
    PgFrameWorkManager::Instance().PostMessageTo(GetFrameWorkId(kAccountFrameWork), &kMessage);
}
