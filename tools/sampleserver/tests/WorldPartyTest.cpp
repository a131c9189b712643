// The sample servers' party with the view players: the world manager's answers to an invitation,
// a kick and the leave, and the zone's answer to the members' values request, each read by the
// game's own party handlers (the party record they fill); refusals with their codes, requests of
// another length as mismatches without an answer.
#include "client/characters/PartyInfo.h"
#include "client/characters/SampleCharacters.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/WorldParty.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace world_party_tests
{
std::vector<uint8_t> NameField(const char* pcName)
{
    std::vector<uint8_t> kField(16, 0);
    std::memcpy(kField.data(), pcName, std::min<size_t>(std::strlen(pcName), 16));
    return kField;
}

uint16_t CodeOf(const ZoneViewMessage& kMessage)
{
    return kMessage.kPayload.size() == 18 ? uint16_t(kMessage.kPayload[16] | kMessage.kPayload[17] << 8) : 0;
}

class WorldPartyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerCharData::Get().Reset();
        // The game's own character, as the started character of the road.
        m_kOwn = PlayerCharData::Get().GetName();
        ASSERT_FALSE(m_kOwn.empty());
        PartyInfo::Get().Reset();
    }
    void TearDown() override
    {
        PartyInfo::Get().Reset();
        PlayerCharData::Get().Reset();
    }
    PartyServerAnswer World(int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return AnswerWorldPartyRequest(14, iCommand, kReader, m_kOwn, m_kParty);
    }
    PartyServerAnswer Zone(int iCommand, const std::vector<uint8_t>& kBody = {})
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return AnswerZonePartyRequest(14, iCommand, kReader, m_kParty);
    }
    // Each answer given to the game as it arrives; every one is taken whole.
    void Deliver(const PartyServerAnswer& kAnswer)
    {
        for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        {
            ByteReader kReader(kMessage.kPayload.data(), kMessage.kPayload.size());
            if (kMessage.iDepartment == 14)
                EXPECT_EQ(m_kGame.OnPacket(kMessage.iDepartment, kMessage.iCommand, kReader), int(kMessage.kPayload.size()))
                    << kMessage.kWhat;
        }
    }

    EngineStartupScope m_kEngine;
    GameFrameWork m_kGame;
    SamplePartyState m_kParty;
    std::string m_kOwn;
};
}  // namespace world_party_tests
using world_party_tests::CodeOf;
using world_party_tests::NameField;
using world_party_tests::WorldPartyTest;

TEST_F(WorldPartyTest, AnInvitedViewPlayerJoinsAndTheZoneSendsItsValuesGaugesAndStates)
{
    const PartyServerAnswer kJoin = World(2, NameField("Corwin"));
    ASSERT_TRUE(kJoin.bKnown);
    EXPECT_TRUE(kJoin.kMismatch.empty());
    ASSERT_EQ(kJoin.kAnswers.size(), 2u);
    EXPECT_EQ(kJoin.kAnswers[0].iCommand, 7);
    EXPECT_EQ(CodeOf(kJoin.kAnswers[0]), kPartyJoined);
    EXPECT_EQ(kJoin.kAnswers[1].iCommand, 9);
    Deliver(kJoin);
    const PartyInfo& kParty = PartyInfo::Get();
    ASSERT_EQ(kParty.GetMemberCount(), 1);
    EXPECT_EQ(kParty.GetMember(0)->aucName, MakePartyName("Corwin"));
    EXPECT_EQ(kParty.GetMember(0)->ucDovera, 1);
    EXPECT_EQ(kParty.GetLeaderName(), MakePartyName(m_kOwn.c_str()));

    const PartyServerAnswer kValues = Zone(72);
    ASSERT_TRUE(kValues.bKnown);
    EXPECT_TRUE(kValues.kMismatch.empty());
    Deliver(kValues);
    const PartyMember* pkCorwin = kParty.GetMember(0);
    EXPECT_EQ(pkCorwin->uiLevel, 11u);
    EXPECT_EQ(pkCorwin->ucClass, 8);
    EXPECT_EQ(pkCorwin->uiHp, 260u);
    EXPECT_EQ(pkCorwin->uiMaxHp, 260u);
    EXPECT_EQ(pkCorwin->uiSp, 40u);
    EXPECT_EQ(pkCorwin->uiMaxSp, 180u);
    EXPECT_EQ(pkCorwin->ucValid, 1);
    // Its two states, a buff and a debuff, on its view handle.
    std::vector<std::vector<uint8_t>> kStates;
    for (const ZoneViewMessage& kMessage : kValues.kAnswers)
        if (kMessage.iDepartment == 9 && kMessage.iCommand == 39)
            kStates.push_back(kMessage.kPayload);
    const auto State = [](uint32_t uiState) {
        return std::vector<uint8_t>{uint8_t(kViewPlayerB & 0xFF), uint8_t(kViewPlayerB >> 8), uint8_t(uiState),
                                    uint8_t(uiState >> 8), uint8_t(uiState >> 16), uint8_t(uiState >> 24)};
    };
    EXPECT_EQ(kStates, (std::vector<std::vector<uint8_t>>{State(sample_char::kHasteState), State(sample_char::kStunState)}));

    // The second view player joins too: the list names both after the own character.
    const PartyServerAnswer kSecond = World(2, NameField("Brenna"));
    Deliver(kSecond);
    ASSERT_EQ(kParty.GetMemberCount(), 2);
    EXPECT_EQ(kParty.GetMember(1)->aucName, MakePartyName("Brenna"));
    EXPECT_EQ(Zone(72).kAnswers.size(), 2u + 3u);
}

TEST_F(WorldPartyTest, InvitationsOfStrangersMembersTheOwnCharacterOrIntoAFullPartyAreRefused)
{
    const struct
    {
        const char* pcName;
        std::vector<std::string> kBefore;
        uint16_t usCode;
    } kCases[] = {
        {"Nobody", {}, kPartyNoSuchPlayer},
        {"Corwin", {"Corwin"}, kPartyAlreadyMember},
        {"Brenna", {"Corwin", "A", "B", "C"}, kPartyFull},
    };
    for (const auto& k : kCases)
    {
        m_kParty.kMembers = k.kBefore;
        const PartyServerAnswer kAnswer = World(2, NameField(k.pcName));
        ASSERT_EQ(kAnswer.kAnswers.size(), 1u) << k.pcName;
        EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 7) << k.pcName;
        EXPECT_EQ(CodeOf(kAnswer.kAnswers[0]), k.usCode) << k.pcName;
        EXPECT_EQ(m_kParty.kMembers, k.kBefore) << k.pcName;
    }
    // A view player playing the own character does not invite itself.
    m_kParty.kMembers.clear();
    const std::vector<uint8_t> kSelf = NameField("Corwin");
    ByteReader kSelfReader(kSelf.data(), kSelf.size());
    const PartyServerAnswer kOwn = AnswerWorldPartyRequest(14, 2, kSelfReader, "Corwin", m_kParty);
    ASSERT_EQ(kOwn.kAnswers.size(), 1u);
    EXPECT_EQ(CodeOf(kOwn.kAnswers[0]), kPartyNoSuchPlayer);
    EXPECT_TRUE(m_kParty.kMembers.empty());
    // Bodies of another length, or a name with bytes after its end: mismatches, nothing answered.
    std::vector<uint8_t> kLong = NameField("Corwin");
    kLong.push_back(0);
    std::vector<uint8_t> kDirty = NameField("Corwin");
    kDirty[10] = 'x';
    for (const auto& kBody : {std::vector<uint8_t>(15, 'a'), kLong, kDirty, std::vector<uint8_t>(16, 0)})
    {
        m_kParty.kMembers.clear();
        const PartyServerAnswer kAnswer = World(2, kBody);
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_FALSE(kAnswer.kMismatch.empty());
        EXPECT_TRUE(kAnswer.kAnswers.empty());
        EXPECT_TRUE(m_kParty.kMembers.empty());
    }
    EXPECT_FALSE(World(3, NameField("Corwin")).bKnown);
    EXPECT_FALSE(Zone(73).bKnown);
    EXPECT_FALSE(Zone(72, {1}).kMismatch.empty());
}

TEST_F(WorldPartyTest, AKickedMemberAndTheLeavingOwnCharacterLeaveThePartyTheGameKeeps)
{
    Deliver(World(2, NameField("Corwin")));
    Deliver(World(2, NameField("Brenna")));
    ASSERT_EQ(PartyInfo::Get().GetMemberCount(), 2);
    // A kick of a name the party does not list is refused.
    const PartyServerAnswer kStranger = World(20, NameField("Nobody"));
    ASSERT_EQ(kStranger.kAnswers.size(), 1u);
    EXPECT_EQ(kStranger.kAnswers[0].iCommand, 21);
    EXPECT_EQ(CodeOf(kStranger.kAnswers[0]), kPartyNotMember);
    // Corwin kicked: Brenna moves up to the first place.
    const PartyServerAnswer kKick = World(20, NameField("Corwin"));
    ASSERT_EQ(kKick.kAnswers.size(), 1u);
    EXPECT_EQ(CodeOf(kKick.kAnswers[0]), kPartyKicked);
    Deliver(kKick);
    EXPECT_EQ(m_kParty.kMembers, (std::vector<std::string>{"Brenna"}));
    ASSERT_EQ(PartyInfo::Get().GetMemberCount(), 1);
    EXPECT_EQ(PartyInfo::Get().GetMember(0)->aucName, MakePartyName("Brenna"));
    // The own character leaves: the party ends on both sides.
    const PartyServerAnswer kLeave = World(10, {});
    ASSERT_EQ(kLeave.kAnswers.size(), 1u);
    EXPECT_EQ(kLeave.kAnswers[0].iCommand, 11);
    EXPECT_EQ(kLeave.kAnswers[0].kPayload, NameField(m_kOwn.c_str()));
    Deliver(kLeave);
    EXPECT_TRUE(m_kParty.kMembers.empty());
    EXPECT_EQ(PartyInfo::Get().GetMemberCount(), 0);
    // Without a party the leave is not answered; one with a body is a mismatch.
    EXPECT_TRUE(World(10, {}).kAnswers.empty());
    EXPECT_FALSE(World(10, {0}).kMismatch.empty());
    EXPECT_TRUE(Zone(72).kAnswers.empty());
}
