// The sample zone's skill book: the login's skill lists as the game takes them (points, the cleave
// family, the mending skill, the production base skill and the passive skill), and the checks and
// answers of the empowerment (18/17), the production skill choice (18/34) and reset (18/36,
// answered with the skill's erasure).
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SkillTables.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneGathering.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/skills/ZoneSkills.h"

#include <gtest/gtest.h>

#include <vector>

namespace zone_skills_tests
{
// The bag is static and so shared by every call in the process. That suits the commands sent
// through here (10, 17 and 34), but a reset takes an item out of the bag and would affect later
// tests, so resets go through AskWith.
ZoneSkillAnswer Ask(int iCommand, const std::vector<uint8_t>& kBody, SampleSkillState& rkState)
{
    // The zone's bag as the sample character starts with it (the reset scroll in its cell).
    static ZoneInventory s_kInventory;
    ByteReader kReader(kBody.data(), kBody.size());
    return AnswerSkillRequest(18, iCommand, kReader, rkState, s_kInventory);
}

// Sends a production skill reset (18/36) against a bag the caller owns, so that the test can check
// whether the scroll was taken or kept.
ZoneSkillAnswer AskWith(ZoneInventory& rkInventory, const std::vector<uint8_t>& kBody, SampleSkillState& rkState)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return AnswerSkillRequest(18, 36, kReader, rkState, rkInventory);
}

// Feeds the zone's login bytes through the game's own readers, so a layout the game would not
// accept shows up as a missing skill. Active and passive skills come as two separate lists with a
// reader each.
TEST(ZoneSkillsTest, TheLoginListsCarryTheSkillBooksSkillsAsTheGameTakesThem)
{
    SampleSkillState kState;
    const std::vector<uint8_t> kList = WithSampleSkillBook(GatherLoginBlocks()[0].kPayload, kState);
    // The learned skills sit in a list shared by the whole process. Without clearing it, skills
    // left by another test could make the lookups below succeed.
    ClearLearnedSkills();
    ByteReader kReader(kList.data(), kList.size());
    ApplySkillList(kReader);
    EXPECT_EQ(GetSkillPoints(), kSampleSkillPoints);
    for (uint16_t usId : kSampleSkillBookActive)
        EXPECT_NE(LearnedSkillList::Get().FindLearned(usId), nullptr) << usId;
    EXPECT_NE(LearnedSkillList::Get().FindSkillEntry(kSampleHeldProductionSkill), nullptr);
    EXPECT_NE(LearnedSkillList::Get().FindSkillEntry(20100), nullptr) << "the gathering skill stays";
    EXPECT_NE(LearnedSkillList::Get().FindSkillEntry(kSampleRecipe), nullptr) << "the Smithing recipe is learned";
    const std::vector<uint8_t> kPassives = SampleSkillBookPassives();
    ByteReader kPassiveReader(kPassives.data(), kPassives.size());
    SetPassiveSkills(kPassiveReader);
    EXPECT_TRUE(LearnedSkillList::Get().HasPassiveSkill(kSampleSkillBookPassive));
    // Both lists are emptied again so that later tests do not find the sample skills.
    ClearLearnedSkills();
    LearnedSkillList::Get().ClearPassiveSkills();
    // A list too short for its head is left alone.
    EXPECT_EQ(WithSampleSkillBook({1, 2, 3}, kState), (std::vector<uint8_t>{1, 2, 3}));
}

// The body is the skill id, low byte first, then four signed one-byte changes whose sum is paid
// from the skill points. {100, 0, 2, 0, 0, 1} costs 2 + 1 = 3 points.
TEST(ZoneSkillsTest, AnEmpowermentWithinThePointsAndTheCapIsTakenAndOthersRefused)
{
    SampleSkillState kState;
    ZoneSkillAnswer kTaken = Ask(17, {100, 0, 2, 0, 0, 1}, kState);
    EXPECT_TRUE(kTaken.bKnown);
    EXPECT_TRUE(kTaken.kMismatch.empty()) << kTaken.kMismatch;
    ASSERT_EQ(kTaken.kAnswers.size(), 1u);
    EXPECT_EQ(kTaken.kAnswers[0].iCommand, 20);
    // The answer repeats the skill id and adds a 16-bit result, low byte first: 0x0881 for
    // success.
    EXPECT_EQ(kTaken.kAnswers[0].kPayload, (std::vector<uint8_t>{100, 0, 0x81, 0x08}));
    EXPECT_EQ(kState.ucPoints, kSampleSkillPoints - 3);
    // Lowered again: the points come back.
    EXPECT_TRUE(Ask(17, {100, 0, 0xFF, 0, 0, 0}, kState).kMismatch.empty());
    // 0xFF is a change of -1, so one point returns and 3 spent becomes 2. Skill 100 now stands at
    // 1 in its first value, which the cap case below builds on.
    EXPECT_EQ(kState.ucPoints, kSampleSkillPoints - 2);
    const struct
    {
        const char* pcCase;
        std::vector<uint8_t> kBody;
        bool bAnswered;
    } kRefused[] = {
        {"more than the points", {110, 0, 4, 4, 3, 0}, true},
        {"below 0", {110, 0, 0, 0xFF, 0, 0}, true},
        {"past the cap", {100, 0, 5, 0, 0, 0}, true},
        {"a skill the character lacks", {0x10, 0x27, 1, 0, 0, 0}, true},
        {"short", {100, 0, 1, 0, 0}, false},
        {"long", {100, 0, 1, 0, 0, 0, 0}, false},
    };
    // Ten points separate the reasons for refusal: 4 + 4 + 3 = 11 is one too many, while the cap
    // case costs an affordable 5 and fails because it would raise the first value from 1 to 6.
    kState.ucPoints = 10;
    for (const auto& kCase : kRefused)
    {
        const uint8_t ucPoints = kState.ucPoints;
        ZoneSkillAnswer kAnswer = Ask(17, kCase.kBody, kState);
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << kCase.pcCase;
        // A request of the right size that breaks a rule gets a refusal as its answer and is
        // logged as a mismatch too. One of the wrong size gets no answer at all.
        EXPECT_EQ(kAnswer.kAnswers.size(), kCase.bAnswered ? 1u : 0u) << kCase.pcCase;
        if (kCase.bAnswered)
            EXPECT_EQ(kAnswer.kAnswers[0].kPayload[2], 0x82) << kCase.pcCase << ": the refusal code";
        // The state is shared by all cases, so a refusal that changed the points would also spoil
        // the cases after it.
        EXPECT_EQ(kState.ucPoints, ucPoints) << kCase.pcCase;
    }
}

// The ids are sent low byte first: 0xAC 0x71 is 0x71AC = 29100, and 0xAD, 0xAE and 0xAF give 29101
// to 29103. The state starts with 29100 held, so learning 29101 fills the second and last place.
TEST(ZoneSkillsTest, ASecondBaseSkillIsLearnedAThirdRefusedAndTheResetForgetsOne)
{
    SampleSkillState kState;
    ZoneSkillAnswer kHeld = Ask(34, {0xAC, 0x71}, kState);
    EXPECT_FALSE(kHeld.kMismatch.empty()) << "29100 is held already";
    ASSERT_EQ(kHeld.kAnswers.size(), 1u);
    EXPECT_EQ(kHeld.kAnswers[0].iCommand, 5);
    ZoneSkillAnswer kLearned = Ask(34, {0xAD, 0x71}, kState);
    EXPECT_TRUE(kLearned.kMismatch.empty()) << kLearned.kMismatch;
    ASSERT_EQ(kLearned.kAnswers.size(), 1u);
    EXPECT_EQ(kLearned.kAnswers[0].iCommand, 4);
    EXPECT_EQ(kLearned.kAnswers[0].kPayload, (std::vector<uint8_t>{0xAD, 0x71, 0}));
    EXPECT_EQ(Ask(34, {0xAE, 0x71}, kState).kAnswers[0].iCommand, 5) << "two are held";
    EXPECT_EQ(Ask(34, {0xAF, 0x71}, kState).kAnswers[0].iCommand, 5) << "29103 is not offered";
    EXPECT_FALSE(Ask(34, {0xAE}, kState).kMismatch.empty());
    // The reset: the mode byte (the bag cell of the reset scroll used), then the skill; the zone
    // takes the scroll (12/1, the cell emptied) and erases the skill (18/39 with code 5377).
    ZoneInventory kBag;
    // The request names the scroll by its bare cell number, while the bag is keyed by 9 << 10 |
    // cell, as the lookup further down shows.
    const uint8_t ucCell = static_cast<uint8_t>(kSampleProductionResetCell);
    // Each refused reset is sent twice, once to check the answers and once the mismatch. This
    // works because a refusal changes neither the bag nor the skills.
    EXPECT_TRUE(AskWith(kBag, {255, 0xAC, 0x71}, kState).kAnswers.empty()) << "no mode from the scroll";
    EXPECT_FALSE(AskWith(kBag, {255, 0xAC, 0x71}, kState).kMismatch.empty()) << "no mode from the scroll";
    EXPECT_FALSE(AskWith(kBag, {3, 0xAC, 0x71}, kState).kMismatch.empty()) << "cell 3 holds tonics";
    EXPECT_TRUE(AskWith(kBag, {3, 0xAC, 0x71}, kState).kAnswers.empty()) << "cell 3 holds tonics";
    ZoneSkillAnswer kReset = AskWith(kBag, {ucCell, 0xAC, 0x71}, kState);
    EXPECT_TRUE(kReset.kMismatch.empty()) << kReset.kMismatch;
    // The bag change comes first and the skill's erasure second; the checks below rely on that
    // order.
    ASSERT_EQ(kReset.kAnswers.size(), 2u);
    EXPECT_EQ(kReset.kAnswers[0].iDepartment, 12);
    EXPECT_EQ(kReset.kAnswers[0].iCommand, 1);
    EXPECT_EQ(kBag.Find(static_cast<uint16_t>(9 << 10 | ucCell)), nullptr) << "the scroll is taken";
    EXPECT_EQ(kReset.kAnswers[1].iCommand, 39);
    // The skill id, then the code 0x1501 = 5377, low byte first.
    EXPECT_EQ(kReset.kAnswers[1].kPayload, (std::vector<uint8_t>{0xAC, 0x71, 0x01, 0x15}));
    EXPECT_EQ(kState.kProduction, (std::vector<uint16_t>{29101}));
    // The scroll is gone: a second reset is refused whatever the skill.
    EXPECT_TRUE(AskWith(kBag, {ucCell, 0xAD, 0x71}, kState).kAnswers.empty()) << "no scroll left";
    EXPECT_FALSE(AskWith(kBag, {ucCell, 0xAD, 0x71}, kState).kMismatch.empty()) << "no scroll left";
    EXPECT_EQ(kState.kProduction, (std::vector<uint16_t>{29101}));
    // A new bag holds the scroll again, so the refusal can only come from skill 29100 no longer
    // being held.
    ZoneInventory kFullBag;
    EXPECT_TRUE(AskWith(kFullBag, {ucCell, 0xAC, 0x71}, kState).kAnswers.empty()) << "forgotten already: no answer";
    EXPECT_FALSE(AskWith(kFullBag, {ucCell, 0xAC, 0x71}, kState).kMismatch.empty()) << "forgotten already";
    EXPECT_NE(kFullBag.Find(static_cast<uint16_t>(9 << 10 | ucCell)), nullptr) << "a refused reset keeps the scroll";
    // 18/10 carries nothing.
    EXPECT_TRUE(Ask(10, {}, kState).kMismatch.empty());
    EXPECT_FALSE(Ask(10, {1}, kState).kMismatch.empty());
    ByteReader kOther(nullptr, 0);
    // Command 11 of the same department is not one of the handled requests, so it is reported as
    // not known rather than as a mismatch.
    EXPECT_FALSE(AnswerSkillRequest(18, 11, kOther, kState, kBag).bKnown);
}
}  // namespace zone_skills_tests
