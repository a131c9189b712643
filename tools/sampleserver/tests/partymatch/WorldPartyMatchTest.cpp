// The sample world manager's party-matching board: pages of 20 read back by the game's own list
// reader (names, texts, the registered flag and the page count), a page beyond the last answered
// with the last, registration with its refresh order and the one invitation of the board's
// reader, withdrawal with and without an entry, the invitation's answers (accepting brings the
// inviter into the party), and requests of a wrong length or field as unanswered mismatches.
#include "platform/os/ByteReader.h"
#include "client/windows/partymatch/PartyMatchList.h"
#include "tools/sampleserver/partymatch/WorldPartyMatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace world_party_match_tests
{
// Builds the fixed 128-byte text field of a registration. Shorter text is zero-padded, and longer
// text is cut at 128 bytes, which leaves no terminating zero.
std::vector<uint8_t> MatchText(const std::string& kText)
{
    std::vector<uint8_t> kField(128, 0);
    std::memcpy(kField.data(), kText.data(), std::min<size_t>(kText.size(), 128));
    return kField;
}

// Names travel in a 16-byte field under the same rule: zero-padded when shorter, cut when longer.
std::vector<uint8_t> MatchNameField(const std::string& kName)
{
    std::vector<uint8_t> kField(16, 0);
    std::memcpy(kField.data(), kName.data(), std::min<size_t>(kName.size(), 16));
    return kField;
}

// GoogleTest builds a new fixture for every test, so registration, invitation and party start
// fresh, but they carry over from one Ask to the next within a test. The order of requests in a
// test therefore matters.
class WorldPartyMatchTest : public ::testing::Test
{
protected:
    PartyServerAnswer Ask(int iCommand, const std::vector<uint8_t>& kBody = {})
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return AnswerWorldPartyMatchRequest(14, iCommand, kReader, "Tester", m_kState, m_kParty);
    }
    // The page as the game reads it.
    PartyMatchListMessage Page(uint16_t usPage)
    {
        // The request is the page number, low byte first, then the page size: page 1 is sent as
        // {1, 0, 20}.
        const PartyServerAnswer kAnswer = Ask(84, {uint8_t(usPage), uint8_t(usPage >> 8), 20});
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
        PartyMatchListMessage kList;
        EXPECT_EQ(kAnswer.kAnswers.size(), 1u);
        // ASSERT_EQ cannot be used in a function that returns a value, so this check keeps the
        // code from indexing an empty answer list.
        if (kAnswer.kAnswers.size() == 1)
        {
            EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 85);
            EXPECT_TRUE(ReadPartyMatchList(kAnswer.kAnswers[0].kPayload, kList));
            // The size follows from a head of 8 bytes and 150 bytes per entry: a full page of 20
            // is 3008 bytes, a page of 3 is 458.
            EXPECT_EQ(kAnswer.kAnswers[0].kPayload.size(), 8 + 150 * kList.kEntries.size()) << "whole entries only";
        }
        return kList;
    }

    SamplePartyMatchState m_kState;
    SamplePartyState m_kParty;
};
}  // namespace world_party_match_tests
using world_party_match_tests::MatchNameField;
using world_party_match_tests::MatchText;
using world_party_match_tests::WorldPartyMatchTest;

TEST_F(WorldPartyMatchTest, PagesOfTwentyWithTheOwnEntryLastOnceRegistered)
{
    PartyMatchListMessage kFirst = Page(0);
    EXPECT_EQ(kFirst.usPage, 0);
    // There are 23 sample entries, so the first page holds 20 and the second the other 3.
    // Registering makes it 24, still two pages with 4 on the last.
    EXPECT_EQ(kFirst.usPageCount, 2);
    EXPECT_EQ(kFirst.ucRegistered, 0);
    ASSERT_EQ(kFirst.kEntries.size(), 20u);
    EXPECT_EQ(kFirst.kEntries[0].GetName().Text(), "Brenna");
    EXPECT_EQ(kFirst.kEntries[1].GetName().Text(), "Corwin");
    EXPECT_FALSE(kFirst.kEntries[0].GetText().empty());
    EXPECT_EQ(Page(1).kEntries.size(), 3u);
    EXPECT_EQ(Page(9).usPage, 1) << "beyond the last page: the last";

    const PartyServerAnswer kRegister = Ask(80, MatchText("Tank for the caves"));
    EXPECT_TRUE(kRegister.kMismatch.empty());
    // The empty acknowledgement (81) comes before the invitation (3). The count is asserted
    // because the lines below index both answers.
    ASSERT_EQ(kRegister.kAnswers.size(), 2u);
    EXPECT_EQ(kRegister.kAnswers[0].iCommand, 81);
    EXPECT_TRUE(kRegister.kAnswers[0].kPayload.empty());
    EXPECT_EQ(kRegister.kAnswers[1].iCommand, 3);
    EXPECT_EQ(kRegister.kAnswers[1].kPayload, MatchNameField("Corwin")) << "the board's reader invites";
    const PartyMatchListMessage kLast = Page(1);
    EXPECT_EQ(kLast.ucRegistered, 1);
    ASSERT_EQ(kLast.kEntries.size(), 4u);
    EXPECT_EQ(kLast.kEntries[3].GetName().Text(), "Tester");
    EXPECT_EQ(kLast.kEntries[3].GetText(), "Tank for the caves");
    // A second registration replaces the text and brings no second invitation.
    const PartyServerAnswer kAgain = Ask(80, MatchText("Healer too"));
    // The state remembers that the invitation was already sent, so a repeated registration gets
    // just the acknowledgement.
    EXPECT_EQ(kAgain.kAnswers.size(), 1u);
    EXPECT_EQ(Page(1).kEntries[3].GetText(), "Healer too");

    const PartyServerAnswer kWithdraw = Ask(82);
    ASSERT_EQ(kWithdraw.kAnswers.size(), 1u);
    EXPECT_EQ(kWithdraw.kAnswers[0].iCommand, 83);
    // The result is a 16-bit code, low byte first: 0x0555 for a withdrawn entry, 0x0556 when there
    // was none.
    EXPECT_EQ(kWithdraw.kAnswers[0].kPayload, (std::vector<uint8_t>{0x55, 0x05}));
    EXPECT_EQ(Page(1).kEntries.size(), 3u);
    EXPECT_EQ(Ask(82).kAnswers[0].kPayload, (std::vector<uint8_t>{0x56, 0x05})) << "nothing to withdraw";
}

// An answer to an invitation is valid only while one is pending, so the test registers first to
// make Corwin invite. Accepting then uses the invitation up.
TEST_F(WorldPartyMatchTest, TheInvitationAnswerNamesTheInviterAndAcceptingJoinsHim)
{
    Ask(80, MatchText("Anyone"));
    // A wrong name is a mismatch but leaves the invitation pending; otherwise the acceptance on
    // the next line would fail.
    EXPECT_FALSE(Ask(4, MatchNameField("Brenna")).kMismatch.empty()) << "not the inviter";
    const PartyServerAnswer kAccept = Ask(4, MatchNameField("Corwin"));
    EXPECT_TRUE(kAccept.kMismatch.empty());
    ASSERT_EQ(kAccept.kAnswers.size(), 2u);
    EXPECT_EQ(kAccept.kAnswers[0].iCommand, 7);
    EXPECT_EQ(kAccept.kAnswers[1].iCommand, 9);
    // The member list names the inviter alone; the own character is not in it.
    EXPECT_EQ(m_kParty.kMembers, std::vector<std::string>{"Corwin"});
    // Command 5 also answers an invitation and carries the inviter's name. Here the name is right,
    // so the mismatch comes from the invitation being gone.
    EXPECT_FALSE(Ask(5, MatchNameField("Corwin")).kMismatch.empty()) << "answered already";
}

TEST_F(WorldPartyMatchTest, MalformedRequestsAreMismatchesWithoutAnswer)
{
    struct Case
    {
        int iCommand;
        std::vector<uint8_t> kBody;
    };
    // The text ends at the zero in byte 2, so the 'x' in byte 5 is stray data behind the
    // terminator, although the field has its proper length of 128.
    std::vector<uint8_t> kUnpadded = MatchText("ab");
    kUnpadded[5] = 'x';
    // The lengths miss by little on purpose: 127 bytes where the text field has 128, one byte for
    // a withdrawal that carries none, and one byte where a 16-byte name belongs.
    const Case akCases[] = {
        {84, {0, 0}},               // short
        {84, {0, 0, 20, 0}},        // long
        {84, {0, 0, 10}},           // not 20 a page
        {80, MatchText("")},        // empty text
        {80, kUnpadded},            // bytes after the terminator
        {80, std::vector<uint8_t>(127, 'a')},
        {82, {0}},
        {5, {'C'}},
    };
    for (const Case& kCase : akCases)
    {
        const PartyServerAnswer kAnswer = Ask(kCase.iCommand, kCase.kBody);
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << kCase.iCommand;
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << kCase.iCommand;
    }
    // The cases share one state, so a single check after the loop shows that none of the bad
    // registrations took effect.
    EXPECT_FALSE(m_kState.bRegistered);
    ByteReader kOther(nullptr, 0);
    // A command the board does not handle is reported as not known, which differs from a known
    // command with a bad body.
    EXPECT_FALSE(AnswerWorldPartyMatchRequest(14, 10, kOther, "Tester", m_kState, m_kParty).bKnown);
}
