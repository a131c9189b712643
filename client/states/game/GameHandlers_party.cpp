// The in-game state's PARTY (department 14) handlers that keep the party record: the member list,
// the members' gauges, values and map positions, and their dovera state. Every body is read
// through a bounded reader: a message shorter than its fields is dropped, a list takes only the
// whole records it holds (its count clamped to them), and a name the party does not list is
// skipped.
#include "client/characters/PartyInfo.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/GameFrameWork.h"
#include "client/states/game/GameHandlerSupport.h"
#include "client/states/game/GameWindows.h"
#include "client/windows/map/MiniMapWin.h"
#include "platform/os/ByteReader.h"

#include <algorithm>

namespace
{
constexpr size_t kNameBytes = 16;
constexpr size_t kGaugeRecordBytes = 24;     // name, HP, SP
constexpr size_t kValuesRecordBytes = 27;    // name, level, class, maximum HP, maximum SP, extra byte
constexpr size_t kPositionRecordBytes = 24;  // name, x, y

bool ReadName(ByteReader& rkReader, PartyName& rkName)
{
    return rkReader.Bytes(rkName.data(), rkName.size());
}

// The list's count byte, clamped to the whole records of the given size that follow it.
uint32_t ReadRecordCount(ByteReader& rkReader, size_t uiRecordBytes)
{
    const uint8_t ucCount = rkReader.U8();
    if (!rkReader.Ok())
        return 0;
    return static_cast<uint32_t>(std::min<size_t>(ucCount, rkReader.Remaining() / uiRecordBytes));
}

// Runs the update on the member each record names; each record is read whole first.
template <class F>
void ForEachMemberRecord(ByteReader& rkPayload, size_t uiRecordBytes, F&& kUpdate)
{
    const uint32_t uiCount = ReadRecordCount(rkPayload, uiRecordBytes);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ByteReader kRecord = rkPayload.Sub(uiRecordBytes);
        PartyName kName{};
        if (!ReadName(kRecord, kName))
            return;
        if (PartyMember* pkMember = PartyInfo::Get().FindMember(kName))
            kUpdate(*pkMember, kRecord);
    }
}
}  // namespace

int GameFrameWork::On_NC_PARTY_MEMBERLIST_CMD(ByteReader& rkPayload)
{
    ByteReader kList = rkPayload;
    PartyInfo& rkParty = PartyInfo::Get();
    rkParty.ReadList(kList);
    // The mini map marks every member (the markers of an earlier list go first).
    if (auto* pkMiniMap = dynamic_cast<MiniMapWin*>(m_kWindows.m_pkMiniMapWin))
    {
        pkMiniMap->ClearPartyIcons();
        for (int i = 0; i < rkParty.GetMemberCount(); ++i)
            pkMiniMap->AddPartyIcon(rkParty.GetMember(i));
    }
    SendRequest(BuildEmptyRequest(14, 72, RequestRoute::Zone));
    return game_handlers::HandledLength(rkPayload);
}

int GameFrameWork::On_NC_PARTY_MEMBERHP_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    ForEachMemberRecord(kBody, kGaugeRecordBytes, [](PartyMember& rkMember, ByteReader& rkRecord) {
        const uint32_t uiHp = rkRecord.U32();
        const uint32_t uiSp = rkRecord.U32();
        if (!rkRecord.Ok())
            return;
        rkMember.uiHp = uiHp;
        rkMember.uiSp = uiSp;
        rkMember.ucValid = 1;
    });
    return game_handlers::HandledLength(rkPayload);
}

int GameFrameWork::On_NC_PARTY_MEMBERINFO_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    ForEachMemberRecord(kBody, kValuesRecordBytes, [](PartyMember& rkMember, ByteReader& rkRecord) {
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

int GameFrameWork::On_NC_PARTY_MEMBERON_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    PartyName kName{};
    if (ReadName(kBody, kName))
        PartyInfo::Get().SetMemberDovera(kName);
    return game_handlers::HandledLength(rkPayload);
}

int GameFrameWork::On_NC_PARTY_MEMBEROFF_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    PartyName kName{};
    if (ReadName(kBody, kName))
        PartyInfo::Get().SetMemberOffline(kName);
    return game_handlers::HandledLength(rkPayload);
}

int GameFrameWork::On_NC_PARTY_MEMBERPOS_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    ForEachMemberRecord(kBody, kPositionRecordBytes, [](PartyMember& rkMember, ByteReader& rkRecord) {
        const uint32_t uiX = rkRecord.U32();
        const uint32_t uiY = rkRecord.U32();
        if (!rkRecord.Ok())
            return;
        rkMember.fX = static_cast<float>(uiX);
        rkMember.fY = static_cast<float>(uiY);
        rkMember.ucValid = 1;
    });
    return game_handlers::HandledLength(rkPayload);
}

int GameFrameWork::On_NC_PARTY_MEMBERUNMARK_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    PartyName kName{};
    if (ReadName(kBody, kName))
    {
        if (PartyMember* pkMember = PartyInfo::Get().FindMember(kName))
            pkMember->ucValid = 0;
    }
    return game_handlers::HandledLength(rkPayload);
}
