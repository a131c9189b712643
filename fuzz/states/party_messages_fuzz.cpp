// The party's messages (first byte picks): 0 a session of PARTY messages (command byte picked from
// the party list, joins, leaves, kicks, dissolution, leader, gauges, values, dovera and positions,
// then a length byte and the payload) through the in-game state's handlers into the party record,
// with the party member windows' placing of abnormal states built from the record's entries after
// each message; 1 the sample servers' answers to the party requests (14/2, 14/10, 14/20 to the
// world manager, 14/72 to the zone) with the payload from the input, each answer then read by the
// game. Properties beyond "no crash": the record lists at most four members, never the player's
// own name, and every member once; the placing takes at most 15 buffs and 15 debuffs, only shown
// states with a view row, buffs in kind order 1, 2, 3, 0 and each in list order; every server
// answer is read whole by the game's handler.
#include "client/characters/PartyInfo.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/windows/party/PartyMemberWin.h"
#include "client/windows/party/PartyWindowOwner.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/WorldParty.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
constexpr int kPartyCommands[] = {7, 9, 11, 21, 30, 41, 50, 51, 61, 71, 73, 74, 76};

void CheckRecord()
{
    const PartyInfo& kParty = PartyInfo::Get();
    FUZZ_CHECK(kParty.GetMemberCount() >= 0 && kParty.GetMemberCount() <= PartyInfo::kMaxOthers);
    const PartyName kOwn = MakePartyName(PlayerCharData::Get().GetName());
    for (int i = 0; i < kParty.GetMemberCount(); ++i)
    {
        FUZZ_CHECK(kParty.GetMember(i) != nullptr);
        FUZZ_CHECK(kParty.GetMember(i)->aucName != kOwn);
        for (int j = 0; j < i; ++j)
            FUZZ_CHECK(kParty.GetMember(j)->aucName != kParty.GetMember(i)->aucName);
    }
}

// States made from the members' bytes: index, kind (0-5), shown and view flags.
void CheckPlacing(const std::vector<uint8_t>& kBytes)
{
    std::vector<PartyAbState> kStates;
    for (size_t i = 0; i + 1 < kBytes.size(); i += 2)
    {
        PartyAbState kState;
        kState.iStateIndex = static_cast<int32_t>(kStates.size());
        kState.uiKind = kBytes[i] % 6;
        kState.bShown = (kBytes[i + 1] & 1) != 0;
        kState.bHasView = (kBytes[i + 1] & 2) != 0;
        kStates.push_back(kState);
    }
    const uint32_t uiFilter = kBytes.empty() ? PartyMemberWinBase::kAllKinds : kBytes[0] & PartyMemberWinBase::kAllKinds;
    const PartyAbStatePlacing kPlacing = PlacePartyAbStates(kStates, uiFilter);
    FUZZ_CHECK(kPlacing.uiBuffs <= kPartyAbStateSlots && kPlacing.uiDebuffs <= kPartyAbStateSlots);
    constexpr uint32_t kRank[] = {3, 0, 1, 2, 9, 9};  // the buff kinds' order: 1, 2, 3, 0
    for (uint32_t i = 0; i < kPlacing.uiBuffs; ++i)
    {
        const PartyAbState& kState = kStates.at(kPlacing.auiBuffs[i]);
        FUZZ_CHECK(kState.bShown && kState.bHasView && kState.uiKind < 4);
        FUZZ_CHECK((uiFilter >> kRank[kState.uiKind] & 1) != 0);
        if (i > 0)
        {
            const PartyAbState& kBefore = kStates.at(kPlacing.auiBuffs[i - 1]);
            FUZZ_CHECK(kRank[kBefore.uiKind] < kRank[kState.uiKind] ||
                       (kBefore.uiKind == kState.uiKind && kPlacing.auiBuffs[i - 1] < kPlacing.auiBuffs[i]));
        }
    }
    for (uint32_t i = 0; i < kPlacing.uiDebuffs; ++i)
    {
        const PartyAbState& kState = kStates.at(kPlacing.auiDebuffs[i]);
        FUZZ_CHECK(kState.bShown && kState.bHasView && kState.uiKind == 4 && (uiFilter & 0x10) != 0);
        FUZZ_CHECK(i == 0 || kPlacing.auiDebuffs[i - 1] < kPlacing.auiDebuffs[i]);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    static GameFrameWork* s_pkGame = new GameFrameWork();
    if (uiSize < 1)
        return 0;
    PartyInfo::Get().Reset();
    size_t uiPos = 1;
    if (pucData[0] % 2 == 0)
    {
        while (uiPos + 2 <= uiSize)
        {
            const int iCommand = kPartyCommands[pucData[uiPos] % std::size(kPartyCommands)];
            const size_t uiLength = std::min<size_t>(pucData[uiPos + 1], uiSize - uiPos - 2);
            ByteReader kReader(pucData + uiPos + 2, uiLength);
            s_pkGame->OnPacket(14, iCommand, kReader);
            CheckRecord();
            CheckPlacing(std::vector<uint8_t>(pucData + uiPos + 2, pucData + uiPos + 2 + uiLength));
            uiPos += 2 + uiLength;
        }
        return 0;
    }
    SamplePartyState kState;
    while (uiPos + 2 <= uiSize)
    {
        static constexpr int kRequests[] = {2, 10, 20, 72};
        const int iCommand = kRequests[pucData[uiPos] % 4];
        const size_t uiLength = std::min<size_t>(pucData[uiPos + 1], uiSize - uiPos - 2);
        ByteReader kReader(pucData + uiPos + 2, uiLength);
        const PartyServerAnswer kAnswer = iCommand == 72 ? AnswerZonePartyRequest(14, iCommand, kReader, kState)
                                                         : AnswerWorldPartyRequest(14, iCommand, kReader,
                                                                                   PlayerCharData::Get().GetName(), kState);
        FUZZ_CHECK(kAnswer.bKnown);
        FUZZ_CHECK(kState.kMembers.size() <= kPartyMaxOthers);
        for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        {
            if (kMessage.iDepartment != 14)
                continue;
            ByteReader kAnswerReader(kMessage.kPayload.data(), kMessage.kPayload.size());
            FUZZ_CHECK(s_pkGame->OnPacket(14, kMessage.iCommand, kAnswerReader) == static_cast<int>(kMessage.kPayload.size()));
            CheckRecord();
        }
        uiPos += 2 + uiLength;
    }
    return 0;
}
