// The guild controller over any department-29 message (and 4/18, 15/12, 38/42-46): the first input
// byte picks the command (with two reserved values for 4/18 and the academy), the rest is the
// payload, offered to the packet-listener tree that holds the controller, its member manager and
// the name cache. Between messages the clock moves on, so the war-list refresh runs too.
// Checks beyond "no crash": the member list never holds more than 400 records; the war list and
// the war-record page stay within their caps; the notice is terminated within its 512-byte field;
// every request the controller sends is one of its own with its fixed body length.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/CharRequests.h"
#include "client/characters/guild/GuildMap.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/guild/mode/GuildModeInstall.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <vector>

namespace
{
float s_fClock = 0.0f;

void CheckRequest(bool, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    if (iDepartment == 29 && iCommand == 36)
        FUZZ_CHECK(kBody.size() == 4);
    else if (iDepartment == 29 && iCommand == 38)
        FUZZ_CHECK(kBody.empty());
    else if (iDepartment == 29 && iCommand == 118)
        FUZZ_CHECK(kBody.size() == 4);
    else if (iDepartment == 29 && iCommand == 12)
        FUZZ_CHECK(kBody.size() == 17);
    else if (iDepartment == 38 && iCommand == 44)
        FUZZ_CHECK(kBody.size() == 33);
    else if (iDepartment == 8 && iCommand == 11)
        FUZZ_CHECK(kBody.empty());
    else
        FUZZ_CHECK(false);
}

GuildTournamentMode& Mode()
{
    static GuildTournamentMode* s_pkMode = [] {
        SetCharRequestSender(CheckRequest);
        InstallGuildMode();
        GuildTournamentMode* pkMode = CreateGuildTournamentMode(nullptr);
        pkMode->SetWarListAutoRefresh(true);
        UpdateEventTree(0.0f);
        return pkMode;
    }();
    return *s_pkMode;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1)
        return 0;
    GuildTournamentMode& rkMode = Mode();
    int iDepartment = 29;
    int iCommand = pucData[0];
    if (iCommand == 255)
    {
        iDepartment = 4;
        iCommand = 18;
    }
    else if (iCommand >= 250)
    {
        iDepartment = 38;
        iCommand = 42 + (iCommand - 250);
    }
    // A copy of exactly the payload, so that a read past it is caught.
    std::vector<uint8_t> kPayload(pucData + 1, pucData + uiSize);
    const ByteReader kReader(kPayload.data(), kPayload.size());
    OfferPacketToTree(iDepartment, iCommand, kReader);
    // Names the cache may now know are asked for, as the name plates would.
    if (kPayload.size() >= 4)
        GetGuildNameById(static_cast<int32_t>(CommunityDetail::ReadU32(kPayload.data())));
    s_fClock += 4.0f;
    UpdateEventTree(s_fClock);

    const GuildMemberTable* pkMembers = GetGuildInfo();
    FUZZ_CHECK(pkMembers != nullptr && pkMembers->GetCount() <= 400);
    const GuildTournamentInfo& kInfo = rkMode.GetInfo();
    FUZZ_CHECK(kInfo.GetWars().size() <= GuildTournamentInfo::kWarListCapacity);
    FUZZ_CHECK(kInfo.GetWarRecords().size() <= GuildTournamentInfo::kWarRecordCapacity);
    FUZZ_CHECK(kInfo.GetProfile()[GuildProfileField::kNotice + GuildProfileField::kNoticeSize - 1] == 0);
    FUZZ_CHECK(kInfo.GetNotice().size() < GuildProfileField::kNoticeSize);
    if (GuildMap* pkMap = GetGuildMapSingleton(); pkMap->GetCount() > 1000)
        pkMap->Clear();
    return 0;
}
