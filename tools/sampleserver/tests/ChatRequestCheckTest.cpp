// The sample server's check of the chat commands' requests: each request the game's builders make
// is read whole with its log line; a body cut short, run long or badly padded is a mismatch.
#include "client/protocol/GameRequests.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ChatRequestCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace chat_request_check_tests
{
ChatRequestCheck Check(const OptRequest& kRequest, int iCutBytes = 0, int iExtraBytes = 0)
{
    std::vector<uint8_t> kBody = kRequest->kBody;
    kBody.resize(kBody.size() - static_cast<size_t>(iCutBytes));
    kBody.insert(kBody.end(), static_cast<size_t>(iExtraBytes), 0x41);
    ByteReader kReader(kBody.data(), kBody.size());
    return CheckChatRequest(kRequest->eRoute == RequestRoute::Zone, kRequest->ucDepartment, kRequest->usCommand, kReader);
}
}  // namespace chat_request_check_tests
using chat_request_check_tests::Check;

TEST(ChatRequestCheckTest, TheGamesRequestsHoldTheirLayoutsAndBrokenOnesAreMismatches)
{
    const uint8_t aucName[16] = {'A', 'n', 'n'};
    RequestTimers kTimers;
    const struct
    {
        OptRequest kRequest;
        const char* pcLine;
    } akCases[] = {
        {BuildShout("hear me", 100000, kTimers), "shout hear me"},
        {BuildWhisper(aucName, "psst"), "whisper Ann psst"},
        {BuildDept8Cmd16("kick all"), "command line kick all"},
        {BuildPartyChat("team"), "party chat team"},
        {BuildGuildChat("clan"), "guild chat clan"},
        {BuildAcademyChat("class"), "academy chat class"},
        {BuildPartyInvite("Ann"), "party invite Ann"},
        {BuildDept14Cmd20("Ann"), "party command 20 Ann"},
        {BuildDept14Cmd40("Ann"), "party command 40 Ann"},
        {BuildDept21Cmd1("Me", aucName), "friend request Me Ann"},
        {BuildDept21Cmd5("Me", aucName), "friend removal Me Ann"},
        {BuildDept42Cmd3(aucName), "block Ann"},
        {BuildPrisonOrder(false, aucName, 30, "spam", " all day"), "prison Ann 30 spam all day"},
        {BuildPrisonOrder(true, aucName, 2, "ok", " done"), "release Ann 2 ok done"},
    };
    for (const auto& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcLine);
        ASSERT_TRUE(rkCase.kRequest.has_value());
        const ChatRequestCheck kWhole = Check(rkCase.kRequest);
        EXPECT_TRUE(kWhole.bKnown);
        EXPECT_EQ(kWhole.kLine, rkCase.pcLine);
        EXPECT_EQ(kWhole.kMismatch, "");
        EXPECT_NE(Check(rkCase.kRequest, 1).kMismatch, "");
        EXPECT_NE(Check(rkCase.kRequest, 0, 1).kMismatch, "");
    }
    // Leaving the party has no body; a byte more is a mismatch.
    EXPECT_EQ(Check(BuildDept14Cmd10()).kMismatch, "");
    EXPECT_NE(Check(BuildDept14Cmd10(), 0, 1).kMismatch, "");
    // A name with bytes after its zero, a release of number 0, a chat count of 0.
    uint8_t aucBadName[16] = {'A', 0, 'x'};
    EXPECT_NE(Check(BuildDept42Cmd3(aucBadName)).kMismatch, "");
    EXPECT_NE(Check(BuildPrisonOrder(true, aucName, 0, "r", " t")).kMismatch, "");
    const std::vector<uint8_t> kEmptyShout = {0};
    ByteReader kReader(kEmptyShout.data(), kEmptyShout.size());
    EXPECT_NE(CheckChatRequest(true, 8, 30, kReader).kMismatch, "");
    // Pairs of other parts, and a world request on the zone, are not this check's.
    ByteReader kOther(kEmptyShout.data(), kEmptyShout.size());
    EXPECT_FALSE(CheckChatRequest(true, 8, 12, kOther).bKnown);
    EXPECT_FALSE(CheckChatRequest(false, 8, 30, kOther).bKnown);
}
