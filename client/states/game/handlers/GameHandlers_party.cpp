// The in-game state's PARTY (department 14) handlers that keep the party record: the member list,
// joins, leaves, kicks, the dissolution, the leader and the loot mode with their texts, the
// members' gauges, values and map positions, and their dovera state. Every body is read
// through a bounded reader: a message shorter than its fields is dropped, a list takes only the
// whole records it holds (its count clamped to them), and a name the party does not list is
// skipped.
#include "client/characters/PartyInfo.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/windows/map/MiniMapWin.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Each size is the 16-byte name plus the fields its handler reads: 16 + 4 + 4 = 24 for gauges and
// positions, 16 + 1 + 1 + 4 + 4 + 1 = 27 for values. A field added to a handler's lambda must be
// added here too, because the next record starts this many bytes further on.
constexpr size_t kGaugeRecordBytes = 24;     // name, HP, SP
constexpr size_t kValuesRecordBytes = 27;    // name, level, class, maximum HP, maximum SP, extra byte
constexpr size_t kPositionRecordBytes = 24;  // name, x, y

bool ReadName(ByteReader& rkReader, PartyName& rkName)
{
    return rkReader.Bytes(rkName.data(), rkName.size());
}

// The list's count byte, clamped to the whole records of the given size that follow it.
size_t ReadRecordCount(ByteReader& rkReader, size_t uiRecordBytes)
{
    // A count of 5 followed by 60 bytes of 24-byte records gives 2, the whole records present; the
    // remaining 12 bytes are ignored. A body without even the count byte gives 0, so the loop of
    // the caller does not run.
    const uint8_t ucCount = rkReader.U8();
    return rkReader.Ok() ? rkReader.ClampCount(ucCount, uiRecordBytes, ucCount) : 0;
}

// Runs the update on the member each record names; each record is read whole first.
template <class F>
void ForEachMemberRecord(ByteReader& rkPayload, size_t uiRecordBytes, F&& kUpdate)
{
    const size_t uiCount = ReadRecordCount(rkPayload, uiRecordBytes);
    for (size_t i = 0; i < uiCount; ++i)
    {
        // The record is cut out before its name is looked up, so an unlisted name still moves the
        // list on to the next record, and an update cannot read into its neighbour.
        ByteReader kRecord = rkPayload.Sub(uiRecordBytes);
        PartyName kName{};
        // A name that cannot be read ends the whole list; updates made from earlier records stay.
        if (!ReadName(kRecord, kName))
            return;
        // The update gets the record's reader standing just behind the name, so its first read is
        // the first field after it.
        if (PartyMember* pkMember = PartyInfo::Get().FindMember(kName))
            kUpdate(*pkMember, kRecord);
    }
}
// These three are the codes that change the party record. The other codes handled below only print
// a text or do nothing.
constexpr uint16_t kCodeJoined = 1217;
constexpr uint16_t kCodeKicked = 1345;
constexpr uint16_t kCodeLeaderChanged = 1352;
constexpr uint32_t kTextJoined = 0x9FA36BE3;
constexpr uint32_t kTextOwnLeft = 0xE35A3D30;
constexpr uint32_t kTextLeft = 0x859AC5E9;
constexpr uint32_t kTextOwnKicked = 0xDFF6E9E5;
constexpr uint32_t kTextDismissed = 0x404224AE;
constexpr uint32_t kTextOwnLeader = 0xDC092711;
constexpr uint32_t kTextNewLeader = 0x254E645F;
constexpr uint32_t kTextLootMode = 0xD5E5E812;
constexpr uint32_t kTextLootModeNames[] = {0xE54F4142, 0x78A8A1CF};

// A 16-byte name field as a terminated text.
std::string NameText(const PartyName& kName)
{
    // A name that fills all 16 bytes has no terminating zero, so the length is capped at the
    // field's size instead of searching past its end.
    const auto* pcName = reinterpret_cast<const char*>(kName.data());
    return std::string(pcName, strnlen(pcName, kName.size()));
}

bool IsOwnName(const PartyName& kName)
{
    // The own name is brought into the same fixed field form first, so that two fields are
    // compared and not a field with a text.
    return kName == MakePartyName(PlayerCharData::Get().GetName());
}

// A text of the text table with the name filled in (the table's text is never a printf format).
std::string WithName(const char* pcFormat, const PartyName& kName)
{
    // The text is returned by value. Callers take c_str() inside the print call itself, which
    // keeps the temporary alive until that call is done; a pointer stored for later would dangle.
    return FormatTableText(pcFormat, {NameText(kName)});
}
}  // namespace

// The mini map marks the members the party lists now (the markers point at the member entries,
// which move when one leaves, so they are made again after every change of the list).
void GameSocial::RefreshPartyMarkers()
{
    // Without a mini map there is nothing to mark; the party record is complete without it.
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(m_rkGame.GetWindows().m_pkMiniMapWin);
    if (pkMiniMap == nullptr)
        return;
    // Cleared first, as the loop adds an icon for every listed member, including those that had
    // one before.
    pkMiniMap->ClearPartyIcons();
    const PartyInfo& rkParty = PartyInfo::Get();
    for (int i = 0; i < rkParty.GetMemberCount(); ++i)
        pkMiniMap->AddPartyIcon(rkParty.GetMember(i));
}

int GameSocial::On_NC_PARTY_JOIN_ACK(ByteReader& rkPayload)
{
    // The fields are read from a copy, so rkPayload keeps its position for the length returned at
    // the end. The other handlers here that read a body do the same.
    ByteReader kBody = rkPayload;
    PartyName kName{};
    const bool bName = ReadName(kBody, kName);
    // Read without waiting for the name's result; the test below covers both fields, so a body cut
    // off anywhere changes nothing.
    const uint16_t usCode = kBody.U16();
    if (!bName || !kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    // Any other code is a refusal: its error text is printed with the name filled in, and the
    // member list stays as it was.
    if (usCode != kCodeJoined)
    {
        PrintSystemMessage(WithName(GetErrorCodeText(usCode), kName).c_str());
        return game_handlers::HandledLength(rkPayload);
    }
    // The member must be in the record before the markers are made again, since they are built
    // from that list.
    PartyInfo::Get().AddMember(kName);
    RefreshPartyMarkers();
    PrintSystemMessage(WithName(GetTextByHash(kTextJoined), kName).c_str());
    // The same empty 14/72 request follows a full member list, so it is sent each time members are
    // taken in.
    m_rkGame.SendRequest(BuildEmptyRequest(14, 72, RequestRoute::Zone));
    return game_handlers::HandledLength(rkPayload);
}

// Shared by leaving and kicking. uiOwnText tells the two apart for the own player only; for
// another member both print the same leaving text.
void GameSocial::OnPartyMemberGone(const PartyName& kName, uint32_t uiOwnText)
{
    if (IsOwnName(kName))
    {
        PrintSystemMessage(GetTextByHash(uiOwnText));
        // When the own player goes, the whole party is forgotten and not just the own entry.
        PartyInfo::Get().Clear();
    }
    else
    {
        PrintSystemMessage(WithName(GetTextByHash(kTextLeft), kName).c_str());
        PartyInfo::Get().RemoveMember(kName);
    }
    // Runs after either branch, when the list has its final content: after Clear it removes the
    // old icons and adds none.
    RefreshPartyMarkers();
}

int GameSocial::On_NC_PARTY_LEAVE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    PartyName kName{};
    if (ReadName(kBody, kName))
        OnPartyMemberGone(kName, kTextOwnLeft);
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_KICK_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    PartyName kName{};
    const bool bName = ReadName(kBody, kName);
    const uint16_t usCode = kBody.U16();
    if (!bName || !kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    // Only kCodeKicked removes someone. The three refusals print a fixed text without the name,
    // and unknown codes pass silently.
    switch (usCode)
    {
    case kCodeKicked:
        OnPartyMemberGone(kName, kTextOwnKicked);
        break;
    case 1346:
        PrintSystemMessage(GetText2ByHash(0x6CD9A8DB));
        break;
    case 1347:
        PrintSystemMessage(GetText2ByHash(0x3F654FCA));
        break;
    case 1350:
        PrintSystemMessage(GetText2ByHash(0x1E8367A3));
        break;
    default:
        break;
    }
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_DISMISS_CMD(ByteReader& rkPayload)
{
    // The body is not read, as a dissolution names nobody; the record is emptied before the
    // markers are rebuilt from it.
    PartyInfo::Get().Clear();
    RefreshPartyMarkers();
    PrintSystemMessage(GetTextByHash(kTextDismissed));
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_LEADER_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    PartyName kName{};
    const bool bName = ReadName(kBody, kName);
    const uint16_t usCode = kBody.U16();
    if (!bName || !kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    switch (usCode)
    {
    // Two codes share one refusal text, and the leader stays unchanged for both.
    case 1346:
    case 1353:
        PrintSystemMessage(GetText2ByHash(0xF914141C));
        break;
    case 1347:
        PrintSystemMessage(GetText2ByHash(0xA3D3DCCE));
        break;
    case kCodeLeaderChanged:
        if (IsOwnName(kName))
            PrintSystemMessage(GetTextByHash(kTextOwnLeader));
        else
            PrintSystemMessage(WithName(GetTextByHash(kTextNewLeader), kName).c_str());
        // Done for the own name as well as for another's; only the printed text differs.
        PartyInfo::Get().SetLeader(kName);
        break;
    default:
        break;
    }
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_LOOTMODE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucMode = kBody.U8();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    // The mode is stored even when it has no name in the table.
    PartyInfo::Get().SetPartySetting(ucMode);
    // Modes 0 and 1 have names. Mode 2 fails the test 2 < 2 and is announced with an empty name; a
    // text missing from the table is also replaced by an empty one, so the formatter never gets a
    // null.
    const char* pcMode = ucMode < std::size(kTextLootModeNames) ? GetTextByHash(kTextLootModeNames[ucMode]) : "";
    PrintSystemMessage(FormatTableText(GetTextByHash(kTextLootMode), {pcMode != nullptr ? pcMode : ""}).c_str());
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_MEMBERLIST_CMD(ByteReader& rkPayload)
{
    ByteReader kList = rkPayload;
    PartyInfo& rkParty = PartyInfo::Get();
    // The markers and the request come after the list is read, so the icons show the members of
    // this message and not those of the previous list.
    rkParty.ReadList(kList);
    RefreshPartyMarkers();
    m_rkGame.SendRequest(BuildEmptyRequest(14, 72, RequestRoute::Zone));
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_MEMBERHP_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    ForEachMemberRecord(kBody, kGaugeRecordBytes, [](PartyMember& rkMember, ByteReader& rkRecord) {
        // Both gauges are read before either is stored, so a record that fails leaves the member's
        // old pair together.
        const uint32_t uiHp = rkRecord.U32();
        const uint32_t uiSp = rkRecord.U32();
        if (!rkRecord.Ok())
            return;
        rkMember.uiHp = uiHp;
        rkMember.uiSp = uiSp;
        // Gauges, values and positions each set this mark; the unmark message clears it again.
        rkMember.ucValid = 1;
    });
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_MEMBERINFO_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    ForEachMemberRecord(kBody, kValuesRecordBytes, [](PartyMember& rkMember, ByteReader& rkRecord) {
        // The reads follow the order of the fields in the record, so their order must not change
        // even though the assignments below could.
        const uint8_t ucLevel = rkRecord.U8();
        const uint8_t ucClass = rkRecord.U8();
        const uint32_t uiMaxHp = rkRecord.U32();
        const uint32_t uiMaxSp = rkRecord.U32();
        const uint8_t ucExtra = rkRecord.U8();
        if (!rkRecord.Ok())
            return;
        rkMember.uiLevel = ucLevel;
        rkMember.ucClass = ucClass;
        rkMember.uiMaxHp = uiMaxHp;
        rkMember.uiMaxSp = uiMaxSp;
        rkMember.ucExtra = ucExtra;
        rkMember.ucValid = 1;
    });
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_MEMBERON_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    PartyName kName{};
    // Only the named member's state changes here. The list is not rebuilt, and neither are the
    // markers.
    if (ReadName(kBody, kName))
        PartyInfo::Get().SetMemberDovera(kName);
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_MEMBEROFF_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    PartyName kName{};
    if (ReadName(kBody, kName))
        PartyInfo::Get().SetMemberOffline(kName);
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_MEMBERPOS_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    ForEachMemberRecord(kBody, kPositionRecordBytes, [](PartyMember& rkMember, ByteReader& rkRecord) {
        const uint32_t uiX = rkRecord.U32();
        const uint32_t uiY = rkRecord.U32();
        if (!rkRecord.Ok())
            return;
        // Positions arrive as whole numbers. A float holds them exactly up to 16777216; beyond
        // that neighbouring values can fall together, as 16777217 becomes 16777216.
        rkMember.fX = static_cast<float>(uiX);
        rkMember.fY = static_cast<float>(uiY);
        rkMember.ucValid = 1;
    });
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_MEMBERUNMARK_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    PartyName kName{};
    if (ReadName(kBody, kName))
    {
        // The member stays in the list with its last gauges and position; only the mark goes,
        // until the next record for that name sets it to 1 again.
        if (PartyMember* pkMember = PartyInfo::Get().FindMember(kName))
            pkMember->ucValid = 0;
    }
    return game_handlers::HandledLength(rkPayload);
}
