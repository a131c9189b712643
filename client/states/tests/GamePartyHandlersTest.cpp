// The PARTY handlers that keep the party record, through the dispatcher: gauges, values, map
// positions and dovera state reach the members they name; names the party does not list are
// skipped; a count larger than the records a message holds takes only the whole records; short
// messages change nothing.
#include "client/characters/PartyInfo.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/windows/pattern/WindowRequest.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace game_party_tests
{
void PutName(std::vector<uint8_t>& rkBody, const char* pcName)
{
    const PartyName kName = MakePartyName(pcName);
    rkBody.insert(rkBody.end(), kName.begin(), kName.end());
}

class GamePartyHandlersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerCharData::Get().Reset();
        PartyInfo::Get().Reset();
        // The list as the server sends it: the leader Ana, the player, Bo and Cy.
        std::vector<uint8_t> kList{4};
        for (const char* pcName : {"Ana", "Tester", "Bo", "Cy"})
        {
            PutName(kList, pcName);
            kList.push_back(1);
        }
        ASSERT_EQ(Packet(14, 9, kList), int(kList.size()));
        ASSERT_EQ(PartyInfo::Get().GetMemberCount(), 3);
    }
    void TearDown() override
    {
        PartyInfo::Get().Reset();
        PlayerCharData::Get().Reset();
    }
    int Packet(int iDepartment, int iCommand, std::vector<uint8_t> kPayload)
    {
        ByteReader kReader(kPayload.data(), kPayload.size());
        return m_kState.OnPacket(iDepartment, iCommand, kReader);
    }
    static PartyMember& Member(const char* pcName)
    {
        PartyMember* pkMember = PartyInfo::Get().FindMember(MakePartyName(pcName));
        EXPECT_NE(pkMember, nullptr) << pcName;
        static PartyMember s_kNone;
        return pkMember != nullptr ? *pkMember : s_kNone;
    }

    EngineStartupScope m_kEngine;
    GameFrameWork m_kState;
};
}  // namespace game_party_tests
using game_party_tests::GamePartyHandlersTest;
using game_party_tests::PutName;

TEST_F(GamePartyHandlersTest, TheListMakesTheFirstTheLeaderAndSkipsThePlayer)
{
    EXPECT_EQ(PartyInfo::Get().GetLeaderName(), MakePartyName("Ana"));
    EXPECT_FALSE(PartyInfo::Get().IsPlayerLeader());
    EXPECT_EQ(PartyInfo::Get().GetMember(0)->aucName, MakePartyName("Ana"));
    EXPECT_EQ(PartyInfo::Get().GetMember(2)->aucName, MakePartyName("Cy"));
    EXPECT_EQ(PartyInfo::Get().FindMember(MakePartyName("Tester")), nullptr);
}

TEST_F(GamePartyHandlersTest, GaugesReachTheNamedMembersAndACountBeyondTheRecordsIsClamped)
{
    // Three records announced, two and a half sent: Bo, a stranger, then a cut record of Cy.
    std::vector<uint8_t> kBody{3};
    PutName(kBody, "Bo");
    PutU32(kBody, 410);
    PutU32(kBody, 75);
    PutName(kBody, "Stranger");
    PutU32(kBody, 9);
    PutU32(kBody, 9);
    PutName(kBody, "Cy");
    PutU32(kBody, 600);
    EXPECT_EQ(Packet(14, 50, kBody), int(kBody.size()));
    EXPECT_EQ(Member("Bo").uiHp, 410u);
    EXPECT_EQ(Member("Bo").uiSp, 75u);
    EXPECT_EQ(Member("Bo").ucValid, 1);
    EXPECT_EQ(Member("Cy").uiHp, 0u) << "a record the message does not hold whole is not read";
    EXPECT_EQ(Member("Cy").ucValid, 0);
    EXPECT_EQ(Member("Ana").uiHp, 0u);
}

TEST_F(GamePartyHandlersTest, ValuesAndPositionsFillTheirFieldsAndUnmarkClearsTheMark)
{
    std::vector<uint8_t> kValues{1};
    PutName(kValues, "Ana");
    kValues.push_back(37);  // level
    kValues.push_back(8);   // class
    PutU32(kValues, 1200);  // maximum HP
    PutU32(kValues, 340);   // maximum SP
    kValues.push_back(2);
    Packet(14, 51, kValues);
    const PartyMember& rkAna = Member("Ana");
    EXPECT_EQ(rkAna.uiLevel, 37u);
    EXPECT_EQ(rkAna.ucClass, 8);
    EXPECT_EQ(rkAna.uiMaxHp, 1200u);
    EXPECT_EQ(rkAna.uiMaxSp, 340u);
    EXPECT_EQ(rkAna.ucExtra, 2);
    EXPECT_EQ(rkAna.ucValid, 1);

    std::vector<uint8_t> kPositions{2};
    PutName(kPositions, "Cy");
    PutU32(kPositions, 4100);
    PutU32(kPositions, 250);
    PutName(kPositions, "Ana");
    PutU32(kPositions, 7);
    PutU32(kPositions, 8);
    Packet(14, 73, kPositions);
    EXPECT_FLOAT_EQ(Member("Cy").fX, 4100.0f);
    EXPECT_FLOAT_EQ(Member("Cy").fY, 250.0f);
    EXPECT_EQ(Member("Cy").ucValid, 1);
    EXPECT_FLOAT_EQ(Member("Ana").fX, 7.0f);

    std::vector<uint8_t> kUnmark;
    PutName(kUnmark, "Ana");
    Packet(14, 74, kUnmark);
    EXPECT_EQ(Member("Ana").ucValid, 0);
    EXPECT_EQ(Member("Ana").uiLevel, 37u) << "the values stay";
}

TEST_F(GamePartyHandlersTest, DoveraStateFollowsOnAndOffAndShortNamesAreDropped)
{
    std::vector<uint8_t> kOff;
    PutName(kOff, "Bo");
    Packet(14, 71, kOff);
    EXPECT_EQ(Member("Bo").ucDovera, 0);
    // A name cut short is no name: nothing changes.
    std::vector<uint8_t> kShort(kOff.begin(), kOff.begin() + 15);
    EXPECT_EQ(Packet(14, 61, kShort), 15);
    EXPECT_EQ(Member("Bo").ucDovera, 0);
    Packet(14, 61, kOff);
    EXPECT_EQ(Member("Bo").ucDovera, 1);
    // Empty lists and short counts change nothing.
    for (int iCommand : {50, 51, 73})
        EXPECT_EQ(Packet(14, iCommand, {}), 0) << iCommand;
    EXPECT_EQ(Member("Bo").uiHp, 0u);
}

namespace game_party_tests
{
std::vector<uint8_t> NameAndCode(const char* pcName, uint16_t usCode)
{
    std::vector<uint8_t> kBody;
    PutName(kBody, pcName);
    kBody.push_back(uint8_t(usCode & 0xFF));
    kBody.push_back(uint8_t(usCode >> 8));
    return kBody;
}
}  // namespace game_party_tests
using game_party_tests::NameAndCode;

TEST_F(GamePartyHandlersTest, MembershipAnswersChangeThePartyOnlyOnTheirSuccessCodes)
{
    PartyInfo& rkParty = PartyInfo::Get();
    struct Case
    {
        int iCommand;
        const char* pcName;
        uint16_t usCode;
        int iMembers;       // after the message
        const char* pcLeader;
    };
    // Each row starts from the list of the set-up (Ana leads; Bo and Cy).
    const Case akCases[] = {
        {7, "Dee", 1217, 4, "Ana"},     // joined
        {7, "Dee", 1218, 3, "Ana"},     // refused: only its text
        {21, "Bo", 1345, 2, "Ana"},     // kicked
        {21, "Bo", 1346, 3, "Ana"},     // a refusal text
        {21, "Tester", 1345, 0, "Ana"}, // the player was kicked: the party is gone
        {41, "Cy", 1352, 3, "Cy"},      // a new leader
        {41, "Cy", 1347, 3, "Ana"},     // a refusal text
    };
    for (const Case& rkCase : akCases)
    {
        SetUp();
        const std::vector<uint8_t> kBody = NameAndCode(rkCase.pcName, rkCase.usCode);
        EXPECT_EQ(Packet(14, rkCase.iCommand, kBody), int(kBody.size()));
        EXPECT_EQ(rkParty.GetMemberCount(), rkCase.iMembers) << rkCase.iCommand << " " << rkCase.usCode;
        EXPECT_EQ(rkParty.GetLeaderName(), MakePartyName(rkCase.pcLeader)) << rkCase.iCommand << " " << rkCase.usCode;
        // A name without its code is dropped whole.
        SetUp();
        EXPECT_EQ(Packet(14, rkCase.iCommand, std::vector<uint8_t>(kBody.begin(), kBody.end() - 1)), int(kBody.size() - 1));
        EXPECT_EQ(rkParty.GetMemberCount(), 3);
    }
}

TEST_F(GamePartyHandlersTest, LeavingDissolvingAndTheLootModeReachTheParty)
{
    PartyInfo& rkParty = PartyInfo::Get();
    std::vector<uint8_t> kLeave;
    PutName(kLeave, "Cy");
    Packet(14, 11, kLeave);
    EXPECT_EQ(rkParty.GetMemberCount(), 2);
    EXPECT_EQ(rkParty.FindMember(MakePartyName("Cy")), nullptr);
    std::vector<uint8_t> kOwn;
    PutName(kOwn, "Tester");
    Packet(14, 11, kOwn);
    EXPECT_EQ(rkParty.GetMemberCount(), 0);

    SetUp();
    EXPECT_EQ(Packet(14, 30, {}), 0);
    EXPECT_EQ(rkParty.GetMemberCount(), 0);

    EXPECT_EQ(Packet(14, 76, {1}), 1);
    EXPECT_EQ(rkParty.GetPartySetting(), 1u);
    Packet(14, 76, {7});  // a mode without a name is still stored
    EXPECT_EQ(rkParty.GetPartySetting(), 7u);
    Packet(14, 76, {});
    EXPECT_EQ(rkParty.GetPartySetting(), 7u);
}
