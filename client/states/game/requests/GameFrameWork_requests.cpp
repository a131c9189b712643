// The in-game state's requests (sent through the protocol's builders) and its handlers of the
// MISC, CHARACTER and ZONE messages it answers itself.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameMessages.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/character/GameCharacterRecords.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/PartyInfo.h"
#include "client/ui/window/UiWindowManager.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kTextPartyRefusing = 0x01E7AE39;
constexpr uint32_t kTextTradeRefusing = 0xF1D6BF29;
constexpr uint32_t kTextTradeAsked = 0x91E3D4F9;
constexpr uint32_t kTextNoPartyForLead = 0x7D9CEEE9; // also: no party to leave
constexpr uint32_t kTextKickNotMember = 0x1622809D;
constexpr uint32_t kTextLeadNotMember = 0x472CFCAB;
// The one result code that On_NC_ZONE_RESULT_CMD passes over without printing a message.
constexpr uint16_t kSilentZoneResult = 6593;

// The handlers below return this whether or not their reading succeeded, so a payload they could
// not read is still reported with its size.
int PayloadLength(const ByteReader& rkPayload)
{
    return static_cast<int>(rkPayload.Size());
}
} // namespace

// The timers are built on the first call and shared by all callers. As a function static they
// outlive the state, so values set during one stay in the game are still there in the next.
RequestTimers& GameFrameWork::GetRequestTimers()
{
    static RequestTimers s_kTimers;
    return s_kTimers;
}

// Takes a builder's result directly: an empty optional sends nothing and gives false, so callers
// need no check of their own. Zone and World use the sessions this state holds, while Current and
// CurrentWorld ask the network manager at the time of the call.
bool GameFrameWork::SendRequest(const std::optional<GameRequest>& kRequest)
{
    if (!kRequest)
        return false;
    PgNetSession* pkSession = nullptr;
    switch (kRequest->eRoute)
    {
    case RequestRoute::Zone:
        pkSession = m_spZoneSession.get();
        break;
    case RequestRoute::World:
        pkSession = m_spWorldSession.get();
        break;
    case RequestRoute::Current:
        pkSession = NetworkManager::Instance().GetCurrentSession();
        break;
    case RequestRoute::CurrentWorld:
        pkSession = NetworkManager::Instance().GetWorldSession();
        break;
    }
    if (pkSession == nullptr)
        return false;
    pkSession->AppendOpcode(kRequest->Opcode());
    // The opcode has to be appended before this, because EndPacket adds the body and closes the
    // packet. Its result is what the caller gets; it says nothing about the server's answer.
    const bool bSent = pkSession->EndPacket(kRequest->kBody.data(), static_cast<int>(kRequest->kBody.size()));
    if (kRequest->bFlush)
        pkSession->Flush();
    return bSent;
}

// ---- Requests of the chat windows' owner --------------------------------------------------------

void GameFrameWork::SendPartyInvite(const char* pcName)
{
    // A non-zero flag stops the player's own invitation before a request is built;
    // SendTradeRequest tests the same flag.
    if (GameAction::RefusalFlag() != 0)
    {
        PrintSystemMessage(GetTextByHash(kTextPartyRefusing));
        return;
    }
    SendRequest(BuildPartyInvite(pcName));
}

// Answered locally when the party has no members: the player gets the message and the server is
// not asked.
void GameSocial::SendDept14Cmd10()
{
    if (PartyInfo::Get().GetMemberCount() <= 0)
    {
        PrintSystemMessage(GetTextByHash(kTextNoPartyForLead));
        return;
    }
    m_rkGame.SendRequest(BuildDept14Cmd10());
}

void GameSocial::SendDept14Cmd20(const char* pcName)
{
    // The null test has to come first, since the name is converted for the lookup. There is no
    // separate test for having a party, so each failure here prints the same text.
    if (pcName == nullptr || PartyInfo::Get().FindMember(MakePartyName(pcName)) == nullptr)
    {
        PrintSystemMessage(GetTextByHash(kTextKickNotMember));
        return;
    }
    m_rkGame.SendRequest(BuildDept14Cmd20(pcName));
}

void GameSocial::SendDept14Cmd40(const char* pcName)
{
    PartyInfo& rkParty = PartyInfo::Get();
    // Tested before the name, so a player without a party reads that there is none instead of that
    // the named one is not a member.
    if (rkParty.GetMemberCount() <= 0)
    {
        PrintSystemMessage(GetTextByHash(kTextNoPartyForLead));
        return;
    }
    if (pcName == nullptr || rkParty.FindMember(MakePartyName(pcName)) == nullptr)
    {
        PrintSystemMessage(GetTextByHash(kTextLeadNotMember));
        return;
    }
    m_rkGame.SendRequest(BuildDept14Cmd40(pcName));
}

// Three outcomes: a refusal with a message, a silent return while a trade question is on screen,
// or the request followed by its notice. The notice is printed right after sending, without
// waiting for the other side's reply.
void GameTrade::SendTradeRequest(uint16_t usHandle)
{
    if (GameAction::RefusalFlag() != 0)
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextTradeRefusing));
        return;
    }
    // One trade question at a time: while the one asked of the player is shown, none is sent.
    if (m_spPendingObject != nullptr && UiWindowManager::Get().IsAlive(m_spPendingObject.get()) &&
        m_spPendingObject->IsVisible())
        return;
    m_rkGame.SendRequest(BuildTradeRequest(usHandle));
    m_rkGame.PrintSystemMessage(GetTextByHash(kTextTradeAsked));
}

// ---- Handlers -------------------------------------------------------------------------------------

int GameCharacterRecords::On_NC_MISC_PINGTEST_CLIENT_ZONE_DB(ByteReader& rkPayload)
{
    PingReport kReport;
    // A payload that cannot be read prints nothing. The flush below makes the line appear at once
    // even when standard output is buffered.
    if (ReadPingReport(rkPayload, os::GetTickCount(), kReport))
    {
        std::fputs(FormatPingReport(kReport).c_str(), stdout);
        std::fflush(stdout);
    }
    return PayloadLength(rkPayload);
}

int GameCharacterRecords::On_NC_MISC_TIMESTAMP_REQ(ByteReader& rkPayload)
{
    uint8_t aucRecord[kTimestampSize];
    RequestRoute eRoute = RequestRoute::Zone;
    // StampTimestamp gets the local tick count, fills the record and may change the route, so the
    // reply goes out on the route it leaves in eRoute. When it fails, no reply is sent.
    if (StampTimestamp(rkPayload, os::GetTickCount(), aucRecord, eRoute))
        m_rkGame.SendRequest(BuildRawRequest(2, 19, eRoute, aucRecord, sizeof(aucRecord)));
    return PayloadLength(rkPayload);
}

int GameCharacterRecords::On_NC_CHARACTER_MONEY_CMD(ByteReader& rkPayload)
{
    int64_t iMoney = 0;
    // The stored money is touched only after a successful read, so a bad payload leaves the old
    // amount instead of setting 0.
    if (ReadMoney(rkPayload, iMoney))
        PlayerCharData::Get().SetMoney(iMoney);
    return PayloadLength(rkPayload);
}

int GameCharacterRecords::On_NC_CHARACTER_STATA_CMD(ByteReader& rkPayload)
{
    std::vector<StatRecord> kRecords;
    // The records are collected first and applied only when the reader accepts the payload. A kind
    // listed twice is set twice, in payload order.
    if (ReadStatRecords(rkPayload, kRecords))
    {
        for (const StatRecord& rkRecord : kRecords)
            PlayerCharData::Get().SetStatBase(rkRecord.ucKind, rkRecord.iValue);
    }
    return PayloadLength(rkPayload);
}

// The twin of the STATA handler: the same record format and the same checks, but the values go to
// the stat bonus instead of the base.
int GameCharacterRecords::On_NC_CHARACTER_STATB_CMD(ByteReader& rkPayload)
{
    std::vector<StatRecord> kRecords;
    if (ReadStatRecords(rkPayload, kRecords))
    {
        for (const StatRecord& rkRecord : kRecords)
            PlayerCharData::Get().SetStatBonus(rkRecord.ucKind, rkRecord.iValue);
    }
    return PayloadLength(rkPayload);
}

int GameCharacterRecords::On_NC_ZONE_RESULT_CMD(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    // The read has to succeed before the code is compared; otherwise the initial 0 would be looked
    // up and printed as a result.
    if (ReadResult16(rkPayload, usCode) && usCode != kSilentZoneResult)
        m_rkGame.PrintSystemMessage(GetErrorCodeText(usCode));
    return PayloadLength(rkPayload);
}
