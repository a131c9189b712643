/*
 * Carries the selected character from the selection state into the zone server and reports the
 * outcome back to that state. OnEnter prepares the current session and posts itself a connect
 * message; the seed answer then triggers the login request, and the zone's acceptance triggers six
 * settings requests to the world manager. Update drives all this by polling, handling messages and
 * flushing, and leaves once ReceivedSettings reports completion. A failed connect, a refusal or a
 * lost connection ends the state early with a failure message. The packet handlers answer the
 * payload length for what they take and 0 for what they do not know.
 */
#include "client/states/ZoneLoginNetFrameWork.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/GameQuestBook.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/records/PlayerCharData.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/LoginProtocol.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/states/CharacterDataBlocks.h"
#include "client/states/ReceivedSettings.h"
#include "client/ui/controls/MessageWin.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace zone_login_detail
{
// SendZoneLoginOn copies kAvatarNameSize bytes from here, so an avatar record must be at least 4
// bytes longer than the name.
constexpr size_t kAvatarNameOffset = 4;
} // namespace zone_login_detail

// Fixed records are copied into PlayerCharData here, and the base record and the lists go on to
// TakeCharacterDataBlock. A record that is too short is dropped but still answers its length, so
// it counts as taken and the stored data stays as it was.
int HandleCharacterDataBlock(int iCommand, ByteReader& rkPayload, bool bTakeUnused)
{
    const int iLength = static_cast<int>(rkPayload.Size());
    PlayerCharData& kData = PlayerCharData::Get();
    switch (iCommand)
    {
    case NC_CHARACTER_BASE_CMD:
    {
        std::span<const uint8_t> kBytes = rkPayload.Span(kCharBaseRecordSize);
        if (kBytes.size() != kCharBaseRecordSize)
            return iLength;  // short: dropped
        CharBaseRecord kBase{};
        std::memcpy(kBase.data(), kBytes.data(), kCharBaseRecordSize);
        // The base record leaves the switch instead of returning, because TakeCharacterDataBlock
        // reads it as well; the shape record is finished within its own case.
        kData.SetCharBase(kBase);
        break;
    }
    case NC_CHARACTER_SHAPE_CMD:
    {
        std::span<const uint8_t> kBytes = rkPayload.Span(kShapeRecordSize);
        if (kBytes.size() != kShapeRecordSize)
            return iLength;
        ShapeRecord kShape{};
        std::memcpy(kShape.data(), kBytes.data(), kShapeRecordSize);
        kData.SetShape(kShape);
        return iLength;
    }
    case NC_CHARACTER_RECORD_LIST_CMD: kData.SetTrailingList(rkPayload); return iLength;
    // Nothing is read from this block. The flag only decides whether it counts as known;
    // ZoneLoginNetFrameWork passes false and so answers 0.
    case NC_CHARACTER_UNUSED_CMD: return bTakeUnused ? iLength : 0;
    case NC_CHARACTER_QUEST_LIST_CMD:
    case NC_CHARACTER_QUEST_LIST2_CMD:
    case NC_CHARACTER_SKILL_LIST_CMD:
    case NC_CHARACTER_PASSIVE_LIST_CMD:
    case NC_CHARACTER_INVENTORY_CMD:
    case NC_CHARACTER_TITLE_LIST_CMD:
    case NC_CHARACTER_CHARGEDEFFECT_CMD: break;
    default: return 0;
    }
    // The parts that read the block further (the base record's skill state flag, the lists).
    ByteReader kBlock(rkPayload.Data(), rkPayload.Size());
    TakeCharacterDataBlock(iCommand, kBlock);
    return iLength;
}

// Appends the login request to the session without flushing it; for this state the Flush in Update
// sends it. A null session does nothing.
void SendZoneLoginOn(PgNetSession* pkSession)
{
    if (pkSession == nullptr)
        return;
    // Zeroed first, so the name field is all zeros when no avatar is selected.
    uint8_t aucName[kAvatarNameSize] = {};
    if (const AvatarRecord* pkAvatar = PlayerCharData::Get().GetSelectedAvatar())
        std::memcpy(aucName, pkAvatar->data() + zone_login_detail::kAvatarNameOffset, kAvatarNameSize);
    const char* apcDigests[kDigestCount] = {};
    DataFileChecksums& kDigests = DataFileChecksums::GetInstance();
    for (int i = 0; i < kDigestCount; ++i)
        apcDigests[i] = kDigests.GetDigest(i);
    uint8_t aucPayload[kZoneLoginReqSize];
    // The request has 16 bits for the user number, so only the low half of a wider handle would be
    // sent.
    const uint16_t usUser = static_cast<uint16_t>(LoginServerInfo::Instance().GetAccountHandle());
    const size_t uiLength = BuildZoneLoginReq(usUser, aucName, apcDigests, aucPayload);
    pkSession->AppendOpcode(MakeOpcode(kDeptZone, NC_ZONE_LOGIN_REQ));
    pkSession->EndPacket(aucPayload, static_cast<int>(uiLength));
}

bool TakeZoneEntry(ByteReader& rkPayload)
{
    // The length check needs one byte more than the entry itself, so a payload of exactly
    // kZoneEntrySize bytes is refused.
    std::span<const uint8_t> kBytes = rkPayload.Span(kZoneEntrySize + 1);
    if (kBytes.size() != kZoneEntrySize + 1)
        return false;
    EntryRecord kEntry{};
    // The stored record and the payload may differ in size: the smaller one limits the copy, and
    // what is not filled stays zero from the initialiser.
    const size_t uiTaken = std::min<size_t>(kEntryRecordSize, rkPayload.Size());
    std::memcpy(kEntry.data(), rkPayload.Data(), uiTaken);
    PlayerCharData::Get().SetEntryRecord(kEntry);
    return true;
}

ZoneLoginNetFrameWork::~ZoneLoginNetFrameWork()
{
    m_pkZoneSession = nullptr;
}

bool ZoneLoginNetFrameWork::OnEnter(const FrameWorkMessage*)
{
    // Drops the message of an earlier login, so GetPendingMessage shows nothing left over before
    // the zone accepts this one.
    m_kToSelection = FrameWorkMessage();
    m_pkZoneSession = NetworkManager::Instance().GetCurrentSession();
    if (m_pkZoneSession != nullptr)
    {
        const LoginServerInfo& kLogin = LoginServerInfo::Instance();
        // One byte longer than the address field and zeroed, so an address that fills the whole
        // field still ends in a zero. strnlen keeps the copy inside the field.
        char acAddress[kZoneAddressSize + 1] = {};
        std::memcpy(acAddress, kLogin.GetZoneServerAddress(), strnlen(kLogin.GetZoneServerAddress(), kZoneAddressSize));
        m_pkZoneSession->SetServerAddress(acAddress);
        m_pkZoneSession->SetServerPort(kLogin.GetZoneServerPort());
        m_pkZoneSession->EnableReceive();
    }
    FrameWorkMessage kConnect;
    // The connection is not opened here but in OnFrameWorkMessage, when this message is handled.
    // It is posted even without a session, and the handler then reports the failure.
    kConnect.auiArgs[0] = kMsgConnect;
    PostMessageToSelf(&kConnect);
    const bool bEntered = PgFrameWork::OnEnter(nullptr);
    // The character's quest lists arrive with this login (4/58, 4/59): the previous character's
    // go first. The book is emptied whether or not its quest files have loaded yet.
    GetQuestDatabaseObject().GetBook().ResetEntries();
    return bEntered;
}

void ZoneLoginNetFrameWork::Update(float)
{
    // Tested before polling, so that once the settings are complete no further zone packet is
    // dispatched to this state.
    if (ReceivedSettings::Get().TakeCompletion())
    {
        // On_NC_ZONE_LOGIN_ACK has put kMsgToGame in this message; it waits there until the
        // settings have arrived.
        PostToSelection(m_kToSelection);
        LeaveSelf();
        // What the zone sent meanwhile stays in the session for the in-game state, which turns
        // receiving on again when it takes the session.
        if (m_pkZoneSession != nullptr)
            m_pkZoneSession->DisableReceive();
        return;
    }
    if (m_pkZoneSession != nullptr)
        m_pkZoneSession->PollAndDispatch(this, NetSession::kPollCount);
    ProcessMessages();
    if (m_pkZoneSession != nullptr)
        m_pkZoneSession->Flush();
    // A zone that closes the connection before the login completed (after an entry it could not
    // read, say) refuses the start: the selection shows its box and may start again.
    if (m_pkZoneSession != nullptr && m_pkZoneSession->IsErrorDisconnect() && IsActive())
    {
        m_pkZoneSession->Disconnect();
        FrameWorkMessage kFailed;
        kFailed.auiArgs[0] = CharSelectFrameWork::MSG_ENTRY_FAILED;
        PostToSelection(kFailed);
        LeaveSelf();
    }
}

void ZoneLoginNetFrameWork::OnLeave()
{
    // Only the pointer is dropped. The session is not disconnected, because the in-game state goes
    // on with it.
    m_pkZoneSession = nullptr;
    PgFrameWork::OnLeave();
}

void ZoneLoginNetFrameWork::OnFrameWorkMessage(uintptr_t uiId, uintptr_t, uintptr_t)
{
    if (uiId != kMsgConnect)
        return;
    // A missing session and a connect that fails end the same way, with MSG_ENTRY_FAILED to the
    // selection.
    if (m_pkZoneSession != nullptr && m_pkZoneSession->ConnectStored())
        return;
    FrameWorkMessage kFailed;
    kFailed.auiArgs[0] = CharSelectFrameWork::MSG_ENTRY_FAILED;
    PostToSelection(kFailed);
    LeaveSelf();
}

// Sorts packets by department, then by command. The notice is accepted without being read: its
// length is returned so that it counts as taken.
int ZoneLoginNetFrameWork::OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    const int iLength = static_cast<int>(rkPayload.Size());
    switch (iDepartment)
    {
    case kDeptMisc: return iCommand == NC_MISC_SEED_ACK ? On_NC_MISC_SEED_ACK(rkPayload) : 0;
    case kDeptCharacter: return HandleCharacterDataBlock(iCommand, rkPayload, false);
    case kDeptZone:
        if (iCommand == NC_ZONE_LOGIN_ACK)
            return On_NC_ZONE_LOGIN_ACK(rkPayload);
        if (iCommand == NC_ZONE_LOGIN_FAIL_ACK)
            return On_NC_ZONE_LOGIN_FAIL_ACK(rkPayload);
        return 0;
    case kDeptAct: return iCommand == NC_ACT_NOTICE_CMD ? iLength : 0;
    case kDeptCharged:
        return iCommand == NC_CHARGED_STORESLOTS_CMD ? ReceivedSettings::Get().OnStoreSlots(rkPayload) : 0;
    default: return 0;
    }
}

int ZoneLoginNetFrameWork::On_NC_MISC_SEED_ACK(ByteReader& rkPayload)
{
    uint16_t usSeed = 0;
    if (!ReadSeedAck(rkPayload, usSeed))
        return static_cast<int>(rkPayload.Size());
    // The seed must be set before SendZoneLogin, so that the login request is appended with it in
    // force. A seed packet that cannot be read sends no login at all.
    if (m_pkZoneSession != nullptr)
        m_pkZoneSession->SetScrambleSeed(usSeed);
    SendZoneLogin();
    return static_cast<int>(rkPayload.Size());
}

void ZoneLoginNetFrameWork::SendZoneLogin()
{
    SendZoneLoginOn(m_pkZoneSession);
}

// The zone has accepted, but the state does not leave yet: it stores the entry, asks for the
// settings and prepares the message that Update posts on completion. An entry that is too short is
// dropped before any request goes out.
int ZoneLoginNetFrameWork::On_NC_ZONE_LOGIN_ACK(ByteReader& rkPayload)
{
    if (!TakeZoneEntry(rkPayload))
        return static_cast<int>(rkPayload.Size());
    // Pairs of department and command. The requests have no payload and go to the world session,
    // not to the zone session that brought this answer.
    static constexpr int kRequests[6][2] = {
        {kDeptOption, NC_OPTION_SHORTCUT_REQ},      {kDeptOption, NC_OPTION_QUICKSLOT_LAYOUT_REQ},
        {kDeptOption, NC_OPTION_WINDOW_LAYOUT_REQ}, {kDeptOption, NC_OPTION_KEY_MAPPING_REQ},
        {kDeptOption, NC_OPTION_CHAT_OPTIONS_REQ},  {kDeptPrison, NC_PRISON_STATE_REQ},
    };
    if (PgNetSession* pkWorld = NetworkManager::Instance().GetWorldSession())
        for (const auto& aiRequest : kRequests)
        {
            pkWorld->AppendOpcode(MakeOpcode(aiRequest[0], aiRequest[1]));
            pkWorld->EndPacket(nullptr, 0);
        }
    // Sent at once: the answers are what this login waits for.
    if (PgNetSession* pkWorld = NetworkManager::Instance().GetWorldSession())
        pkWorld->Flush();
    m_kToSelection = FrameWorkMessage();
    m_kToSelection.auiArgs[0] = kMsgToGame;
    return static_cast<int>(rkPayload.Size());
}

int ZoneLoginNetFrameWork::On_NC_ZONE_LOGIN_FAIL_ACK(ByteReader& rkPayload)
{
    ZoneLoginFail kFail;
    if (!ReadZoneLoginFail(rkPayload, kFail))
        return static_cast<int>(rkPayload.Size());
    FrameWorkMessage kMessage;
    // The usual refusal carries the zone's code to the selection. Code 327 changes the message to
    // MSG_BACK_12 and also shows a box with the file's name; the code goes along in both cases.
    kMessage.auiArgs[0] = CharSelectFrameWork::MSG_ENTRY_FAILED_13;
    kMessage.auiArgs[1] = kFail.usCode;
    if (kFail.usCode == kCodeInvalidDataFile)
    {
        kMessage.auiArgs[0] = CharSelectFrameWork::MSG_BACK_12;
        // The index comes from the server: only one of the 25 digests names a file.
        const char* pcFile = kFail.ucFileIndex < kDigestCount
                                 ? DataFileChecksums::GetInstance().GetFileName(kFail.ucFileIndex)
                                 : nullptr;
        // The name is null for an index of 25 or more, and a null pointer must not be given to %s.
        ShowMessageWin(1, "Invalid data file: %s", pcFile != nullptr ? pcFile : "");
    }
    PostToSelection(kMessage);
    LeaveSelf();
    return static_cast<int>(rkPayload.Size());
}

// Each of the four exits of this state, namely completion, lost connection, failed connect and
// refusal, posts here before calling LeaveSelf. The selection is addressed by its id, so no
// pointer to it is kept.
void ZoneLoginNetFrameWork::PostToSelection(const FrameWorkMessage& kMessage)
{
    PgFrameWorkManager::Instance().PostMessageTo(GetFrameWorkId(kCharSelectFrameWork), &kMessage);
}
