// The academy controller over any department-38 message (and 4/151, 45/14, 12/48, 12/50): the
// first input byte picks the command (four reserved values for the other departments), the rest is
// the payload, offered to the packet-listener tree that holds the controller, its member list, the
// selection node and the request nodes a message can meet. No academy window is made (no factory
// is registered here), so the list answers meet missing windows.
// Checks beyond "no crash": the item compensation table of 38/54 as its window reads it keeps
// within the body and the levels 10-60; the member table never holds more than 50 records; the notice and the
// record's text stay terminated inside their fields; a member text stays within 64 bytes; every
// request sent is one of the academy's own with its fixed body length.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/CharRequests.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/guild/academy/GuildAcademyInstall.h"
#include "client/guild/academy/GuildAcademySelectNode.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/windows/academy/AcademyItemCompensationWin.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
void CheckAcademyRequest(bool, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    if (iDepartment == 38 && (iCommand == 7 || iCommand == 11 || iCommand == 13 || iCommand == 49 || iCommand == 53 ||
                              iCommand == 109))
        FUZZ_CHECK(kBody.empty());
    else if (iDepartment == 29 && iCommand == 118)
        FUZZ_CHECK(kBody.size() == 4);
    else
        FUZZ_CHECK(false);
}

void StartAcademy()
{
    static bool s_bStarted = [] {
        SetCharRequestSender(CheckAcademyRequest);
        InstallGuildAcademy();
        CreateGuildTournamentMode(nullptr);
        CreateGuildAcademyController(nullptr);
        GetOrCreateGuildAcademySelectNode(nullptr);
        UpdateEventTree(0.0f);
        return true;
    }();
    (void)s_bStarted;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1)
        return 0;
    StartAcademy();
    int iDepartment = 38;
    int iCommand = pucData[0];
    switch (iCommand)
    {
    case 252: iDepartment = 4; iCommand = 151; break;
    case 253: iDepartment = 45; iCommand = 14; break;
    case 254: iDepartment = 12; iCommand = 48; break;
    case 255: iDepartment = 12; iCommand = 50; break;
    default: break;
    }
    // The answers of the request nodes meet a node now and then.
    if (iDepartment == 38 && iCommand == 18)
        GetAcademyJoinRequest();
    if (iDepartment == 38 && iCommand == 28)
        GetAcademyLeaveRequest();
    if (iDepartment == 38 && iCommand == 37)
        GetOrCreateGuildAcademyNoticeNode();
    // A copy of exactly the payload, so that a read past it is caught.
    std::vector<uint8_t> kPayload(pucData + 1, pucData + uiSize);
    const ByteReader kReader(kPayload.data(), kPayload.size());
    OfferPacketToTree(iDepartment, iCommand, kReader);
    UpdateEventTree(0.0f);
    // The item compensation table of 38/54 as its window reads it: only entries the body holds,
    // never more than it claims, each naming a slot (levels 10-60).
    if (iDepartment == 38 && iCommand == 54)
    {
        std::vector<AcademyCompensationEntry> kEntries;
        const bool bRead = ReadAcademyCompensationTable(kPayload, kEntries);
        FUZZ_CHECK(bRead == (kPayload.size() >= 3));
        FUZZ_CHECK(!bRead || kEntries.size() <= std::min<size_t>(kPayload[2], (kPayload.size() - 3) / 16));
        for (const AcademyCompensationEntry& kEntry : kEntries)
            FUZZ_CHECK(kEntry.ucLevel >= 10 && kEntry.ucLevel <= 60);
    }

    const GuildAcademyMemberTable* pkTable = GetGuildAcademyMemberTable();
    FUZZ_CHECK(pkTable != nullptr && pkTable->GetCount() <= GuildAcademyMemberTable::kCapacity);
    for (int i = 0; i < pkTable->GetCount(); ++i)
        FUZZ_CHECK(memchr(pkTable->GetAt(i) + AcademyRecord::kText, 0, AcademyRecord::kTextSize) != nullptr ||
                   iCommand != 100);
    const academy::GuildAcademyData* pkData = GetGuildAcademyData();
    FUZZ_CHECK(pkData != nullptr);
    FUZZ_CHECK(memchr(pkData->GetInfo().acNotice, 0, academy::GuildAcademyInfo::kNoticeSize) != nullptr);
    FUZZ_CHECK(memchr(pkData->GetInfo().acText, 0, academy::GuildAcademyInfo::kTextSize) != nullptr);
    return 0;
}
