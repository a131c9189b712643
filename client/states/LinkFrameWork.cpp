/*
 * Runs a map move as a chain of messages and packets. OnEnter checks and copies the record, then
 * posts a start message that Update delivers: a map change goes straight to PrepareMap, a link to
 * StartReconnect. TryConnect is then called from Update until a connection stands. From there the
 * packet handlers lead on: the seed answer sends the zone login, and the login answer calls
 * PrepareMap, which posts the result to the game and pops the state. A refused login or too many
 * failed tries end in LeaveToAccount instead.
 */
#include "client/states/LinkFrameWork.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/characters/manager/CharMgr.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/KeyBindingList.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/LoginProtocol.h"
#include "client/states/FrontEndHelpers.h"
#include "client/states/game/frame/GameLinkMap.h"
#include "client/states/ZoneLoginNetFrameWork.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"
#include "engine/core/renderer/NiRenderer.h"
#include "platform/os/ByteReader.h"

#include <cstdlib>
#include <cstring>

namespace link_detail
{
// Padded with zeros to the full 12 bytes of a row's name field, so a 12-byte compare matches the
// whole name: "EldPri2" already differs at byte 6.
constexpr char kNoTipMap[12] = {'E', 'l', 'd', 'P', 'r', 'i'};
// Byte offsets in the entry record of two adjacent 32-bit values: bytes 230..233 and 234..237.
constexpr uint32_t kEntryX = 230;
constexpr uint32_t kEntryY = 234;

// Puts the value together byte by byte, lowest first, so neither alignment nor the machine's byte
// order matters: 10 27 00 00 (hex) gives 10000. The caller must keep uiOffset + 3 inside the
// record.
uint32_t EntryU32(const EntryRecord& kEntry, size_t uiOffset)
{
    return static_cast<uint32_t>(kEntry[uiOffset]) | (static_cast<uint32_t>(kEntry[uiOffset + 1]) << 8) |
           (static_cast<uint32_t>(kEntry[uiOffset + 2]) << 16) | (static_cast<uint32_t>(kEntry[uiOffset + 3]) << 24);
}
} // namespace link_detail

using namespace link_detail;

LinkFrameWork::LinkFrameWork() = default;

LinkFrameWork::~LinkFrameWork()
{
    m_pkZoneSession = nullptr;
    m_spKeyBindings = nullptr;
}

bool LinkFrameWork::OnEnter(const FrameWorkMessage* pkArgs)
{
    // Word 2 carries an address as an integer, so 0 means that there is no record to read.
    if (pkArgs == nullptr || pkArgs->auiArgs[2] == 0)
        return false;
    const auto* pucRecord = reinterpret_cast<const uint8_t*>(pkArgs->auiArgs[2]);
    m_bMapChange = pkArgs->auiArgs[1] == 1;
    LinkRecord kRecord;
    // The message holds no length: whoever pushes this state must supply at least the full fixed
    // size of the layout that word 1 selects.
    const bool bRead = m_bMapChange ? ReadMapChangeRecord(pucRecord, kMapChangeRecordSize, kRecord)
                                    : ReadLinkRecord(pucRecord, kLinkRecordSize, kRecord);
    if (!bRead)
        return false;
    // The map index comes from the server: a map the map table does not hold is no target.
    const MapViewRowRef kMapRow = FindMapInfoRowByIndex(kRecord.usMapIndex);
    if (kMapRow.pucRow == nullptr)
        return false;
    // Taken over only after both checks have passed. The reconnect values are reset as well,
    // because the same state object can be entered again.
    m_kRecord = kRecord;
    m_iTries = 0;
    m_bReconnecting = false;
    m_fNextTry = -1.0f;

    // The length test comes first, so the compare of bytes 2..13 stays inside the row; a row under
    // 14 bytes counts as a map with a tip.
    const bool bTip = kMapRow.uiLength < 2 + 12 || std::memcmp(kMapRow.pucRow + 2, kNoTipMap, 12) != 0;
    // A map without a view row does not fail here, as Build then uses the fallback texture; it
    // fails only when an image cannot be made.
    if (!m_kScreen.Build(FindMapViewRowById(kRecord.usMapIndex), true, bTip))
        return false;
    m_pkZoneSession = NetworkManager::Instance().GetCurrentSession();
    if (m_pkZoneSession == nullptr)
    {
        // The screen is already open, so the failed entry takes it down itself.
        m_kScreen.Release();
        return false;
    }
    if (!m_spKeyBindings)
        m_spKeyBindings = new KeyBindingList();
    m_spKeyBindings->SetTarget(this);
    // PrepareMap ends by popping this state, so the work is started by a message that
    // ProcessMessages delivers once the entry is complete.
    FrameWorkMessage kStart;
    kStart.auiArgs[0] = m_bMapChange ? kMsgMapChange : kMsgReconnect;
    PostMessageToSelf(&kStart);
    return PgFrameWork::OnEnter(nullptr);
}

void LinkFrameWork::Update(float fFrameTime)
{
    // Kept for StartReconnect, which is reached through a message and gets no time of its own.
    m_fNow = fFrameTime;
    // StartReconnect sets the first try at least 0.3 s ahead, so it falls in a later frame than
    // the message that started it.
    if (m_bReconnecting && fFrameTime >= m_fNextTry)
        TryConnect(fFrameTime);
    if (m_pkZoneSession != nullptr)
        m_pkZoneSession->PollAndDispatch(this, NetSession::kPollCount);
    ProcessMessages();
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.UpdateInput(true);
    kUi.ProcessEvents();
    kUi.Update(fFrameTime);
    if (m_spKeyBindings)
        m_spKeyBindings->Evaluate(kUi.GetKeyboard(), kUi.GetMouse());
    // Flushed after polling and messages, so that what the handlers wrote this frame goes out in
    // the same frame. The pointer is tested at each use because OnLeave clears it.
    if (m_pkZoneSession != nullptr)
        m_pkZoneSession->Flush();
    if (PgNetSession* pkWorld = NetworkManager::Instance().GetWorldSession())
        pkWorld->Flush();
    ResetTimerWindowTimes();
}

void LinkFrameWork::Draw()
{
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        UiWindowManager::Get().Render(pkRenderer);
}

void LinkFrameWork::OnLeave()
{
    m_kScreen.Release();
    m_pkZoneSession = nullptr;
    m_bReconnecting = false;
    PgFrameWork::OnLeave();
}

void LinkFrameWork::OnFrameWorkMessage(uintptr_t uiId, uintptr_t, uintptr_t)
{
    switch (uiId)
    {
    case kMsgReconnect: StartReconnect(); break;
    // On the same server no login follows, so the position comes from the record.
    case kMsgMapChange: PrepareMap(false); break;
    case kMsgLeaveToAccount: LeaveToAccount(); break;
    default: break;
    }
}

void LinkFrameWork::StartReconnect()
{
    LoginServerInfo& kLogin = LoginServerInfo::Instance();
    kLogin.SetZoneServerAddress(m_kRecord.acAddress);
    kLogin.SetZoneServerPort(m_kRecord.usPort);
    kLogin.SetAccountHandle(m_kRecord.usUserNumber);
    // ConnectStored takes no address, so the session must hold the new one before the first try.
    if (m_pkZoneSession != nullptr)
    {
        m_pkZoneSession->SetServerAddress(m_kRecord.acAddress);
        m_pkZoneSession->SetServerPort(m_kRecord.usPort);
    }
    m_iTries = 0;
    m_bReconnecting = true;
    // The remainder is 0..199, so the wait is 300..499 ms: a random number of 1234 leaves 34 and
    // gives 0.334 s.
    m_fNextTry = m_fNow + static_cast<float>(std::rand() % 200 + 300) / 1000.0f;
}

void LinkFrameWork::TryConnect(float fNow)
{
    // Raised before use, so it is the number of the try now running: 1..3 stay on the current
    // session, 4 is the first to ask for another and 8 is the last.
    ++m_iTries;
    if (m_iTries > kTriesOnCurrentSession)
    {
        // Asked again on each try from the fourth on; when there is no next session, the one used
        // last is tried again.
        PgNetSession* pkNext = NetworkManager::Instance().NextZoneSession(m_kRecord.acAddress, m_kRecord.usPort);
        if (pkNext != nullptr)
            m_pkZoneSession = pkNext;
    }
    if (m_pkZoneSession != nullptr && m_pkZoneSession->ConnectStored())
    {
        m_bReconnecting = false;  // the zone server answers with its seed
        return;
    }
    if (m_iTries >= kMaxConnectTries)
    {
        m_bReconnecting = false;
        MessageWin* pkBox = ShowMessageWin(0, "%s", GetTextByHash(kTextLoginRefused));
        (void)pkBox;
        LeaveToAccount();
        return;
    }
    m_fNextTry = fNow + static_cast<float>(std::rand() % 200 + 300) / 1000.0f;
}

// Returns the payload's size for a message dealt with here and 0 for one that is not known. For
// character data the answer is that of HandleCharacterDataBlock.
int LinkFrameWork::OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    const int iLength = static_cast<int>(rkPayload.Size());
    switch (iDepartment)
    {
    case kDeptMisc:
        if (iCommand == NC_MISC_SEED_ACK)
            return On_NC_MISC_SEED_ACK(rkPayload);
        if (iCommand == NC_MISC_KQTIME_CMD)
            return On_NC_MISC_KQTIME_CMD(rkPayload);
        return 0;
    case kDeptCharacter:
        // These three commands are accepted unread, which keeps them away from
        // HandleCharacterDataBlock.
        if (iCommand == 16 || iCommand == 17 || iCommand == 42)
            return iLength;
        return HandleCharacterDataBlock(iCommand, rkPayload, true);
    case kDeptAct: return iCommand == NC_ACT_NOTICE_CMD ? iLength : 0;
    case kDeptZone:
        if (iCommand == NC_ZONE_LOGIN_ACK)
            return On_NC_ZONE_LOGIN_ACK(rkPayload);
        if (iCommand == NC_ZONE_LOGIN_FAIL_ACK)
            return On_NC_ZONE_LOGIN_FAIL_ACK(rkPayload);
        return 0;
    default: return 0;
    }
}

int LinkFrameWork::On_NC_MISC_SEED_ACK(ByteReader& rkPayload)
{
    uint16_t usSeed = 0;
    // Without a readable seed no login is sent; the message still counts as taken.
    if (!ReadSeedAck(rkPayload, usSeed))
        return static_cast<int>(rkPayload.Size());
    // The seed must be set before the login is written to the session, so that the login goes out
    // under it.
    if (m_pkZoneSession != nullptr)
        m_pkZoneSession->SetScrambleSeed(usSeed);
    SendZoneLoginOn(m_pkZoneSession);
    if (PgNetSession* pkWorld = NetworkManager::Instance().GetWorldSession())
        pkWorld->SendPing();
    return static_cast<int>(rkPayload.Size());
}

int LinkFrameWork::On_NC_MISC_KQTIME_CMD(ByteReader& rkPayload)
{
    const uint8_t ucFlag = rkPayload.U8();
    const uint16_t usSeconds = rkPayload.U16();
    if (rkPayload.Ok() && ucFlag == 1)
        KingdomQuestTimeLeft() = usSeconds;
    return static_cast<int>(rkPayload.Size());
}

int LinkFrameWork::On_NC_ZONE_LOGIN_ACK(ByteReader& rkPayload)
{
    if (!TakeZoneEntry(rkPayload))
        return static_cast<int>(rkPayload.Size());
    // The entry is read before the map load: the load's pump reuses the session's receive
    // buffer, which the payload lies in.
    PrepareMap(true);
    TakeGameSessionsAfterLink();
    // Only the length is used here, since the load may have overwritten the payload's bytes.
    return static_cast<int>(rkPayload.Size());
}

int LinkFrameWork::On_NC_ZONE_LOGIN_FAIL_ACK(ByteReader& rkPayload)
{
    MessageWin* pkBox = ShowMessageWin(1, "%s", GetTextByHash(kTextLoginRefused));
    if (pkBox != nullptr)
    {
        FrameWorkMessage kConfirm;
        kConfirm.auiArgs[0] = kMsgLeaveToAccount;
        pkBox->SetButtonCommands(this, &kConfirm, nullptr);
    }
    LeaveToAccount();
    return static_cast<int>(rkPayload.Size());
}

// Both ways end here. Whether the position was reached only selects the message for the game; the
// state pops itself in either case.
void LinkFrameWork::PrepareMap(bool bNewZone)
{
    uint32_t uiX = m_kRecord.uiX;
    uint32_t uiY = m_kRecord.uiY;
    // After a zone login the start position is the one in the entry record, and the link record's
    // own is ignored.
    if (bNewZone)
    {
        const EntryRecord& kEntry = PlayerCharData::Get().GetEntryRecord();
        uiX = EntryU32(kEntry, kEntryX);
        uiY = EntryU32(kEntry, kEntryY);
    }
    const bool bReached = PrepareLinkMap(bNewZone, m_kRecord.usMapIndex, uiX, uiY);
    // The zone change is over: the in-game state looks characters up again.
    CharMgr::Get().SetChangingZone(false);
    // The map load's pump held what the zone sent meanwhile; this state polls that connection,
    // so it takes them now, in order, as if they had come after the load (and before anything
    // still in the connection).
    NetworkManager::Instance().DeliverPumpedMessages(m_pkZoneSession, this);
    // Posted before the pop, because PostToGame asks this state for its parent.
    PostToGame(bReached ? kMsgGameSuccess : kMsgGameFailure);
    PopSelf();
}

void LinkFrameWork::LeaveToAccount()
{
    ClearLearnedSkillLists();
    NetworkManager::Instance().CloseAllSessions();
    // Stops the tries in Update, which could otherwise open a connection again after all sessions
    // were closed.
    m_bReconnecting = false;
    SwitchTo(GetFrameWorkId(kAccountFrameWork), nullptr);
}

void LinkFrameWork::PostToGame(uintptr_t uiMessage)
{
    FrameWorkMessage kMessage;
    kMessage.auiArgs[0] = uiMessage;
    // Goes to the state beneath; a parent id of 0 means there is none, and the registered in-game
    // state is addressed instead.
    PgFrameWorkManager::Instance().PostMessageTo(GetParentId() != 0 ? GetParentId() : GetFrameWorkId(kGameFrameWork),
                                                 &kMessage);
}
