// The sample server's check of the requests of the player's actions: each request the game's
// builders make is read whole with its log line; a body cut short or run long is a mismatch.
#include "client/protocol/GameRequests.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ActionRequestCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace action_request_check_tests
{
// Runs the check on a copy of the request's body, first shortened by iCutBytes at its end, then
// lengthened by iExtraBytes. The cut must not exceed the body's size, or the unsigned subtraction
// would wrap to a huge size.
ChatRequestCheck CheckAction(const GameRequest& kRequest, int iCutBytes = 0, int iExtraBytes = 0)
{
    std::vector<uint8_t> kBody = kRequest.kBody;
    kBody.resize(kBody.size() - static_cast<size_t>(iCutBytes));
    kBody.insert(kBody.end(), static_cast<size_t>(iExtraBytes), 0x41);
    ByteReader kReader(kBody.data(), kBody.size());
    // The check takes only a flag for the connection; a request on the current route counts as one
    // to the zone here.
    const bool bZone = kRequest.eRoute == RequestRoute::Zone || kRequest.eRoute == RequestRoute::Current;
    return CheckActionRequest(bZone, kRequest.ucDepartment, kRequest.usCommand, kReader);
}
}  // namespace action_request_check_tests
using action_request_check_tests::CheckAction;

TEST(ActionRequestCheckTest, TheActionRequestsHoldTheirLayoutsAndBrokenOnesAreMismatches)
{
    // The initializer leaves the other 13 bytes zero, so the name fills its 16-byte field with
    // zero padding.
    const uint8_t aucName[16] = {'A', 'n', 'n'};
    // Each request with the exact log line expected of it. The starred builders return an
    // optional, which must hold a value for these arguments. Numbers are logged in decimal, so
    // 0x1234 reads 4660.
    const struct
    {
        GameRequest kRequest;
        const char* pcLine;
    } akCases[] = {
        {*BuildSkillOnTarget(100, 9), "skill 100 on 9"},
        {*BuildSkillAtPosition(101, 150, -30), "skill 101 at 150,-30"},
        {*BuildDept9Cmd1(21), "target 21"},
        {*BuildDept8Cmd10(40), "talk to 40"},
        {*BuildDept26Cmd7(41), "visit store of 41"},
        {*BuildDept8Cmd8(2), "act mode 2"},
        {*BuildActionRequest(7), "action 7"},
        {*BuildDept8Cmd34(7, 1500), "timed action 7 1500 ms"},
        {*BuildDept35Cmd98(0x1234, 2, 5), "furniture 4660 place 2 action 5"},
        {*BuildDept21Cmd4("Hero", aucName, 1), "friend answer Hero Ann 1"},
        {BuildEmptyRequest(9, 68, RequestRoute::Zone), "skill cancel"},
        {BuildEmptyRequest(8, 39, RequestRoute::Zone), "sit"},
        {BuildEmptyRequest(8, 42, RequestRoute::Zone), "stand"},
        {BuildEmptyRequest(20, 7, RequestRoute::Zone), "HP stone"},
        {BuildEmptyRequest(20, 9, RequestRoute::Zone), "SP stone"},
        {BuildEmptyRequest(2, 23, RequestRoute::Zone), "refusal on"},
        {BuildEmptyRequest(19, 6, RequestRoute::Zone), "trade accepted"},
        {BuildEmptyRequest(4, 113, RequestRoute::Zone), "exit countdown"},
    };
    for (const auto& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcLine);
        const ChatRequestCheck kWhole = CheckAction(rkCase.kRequest);
        EXPECT_TRUE(kWhole.bKnown);
        EXPECT_EQ(kWhole.kLine, rkCase.pcLine);
        EXPECT_EQ(kWhole.kMismatch, "");
        // A request without a body has no byte to cut, so only the longer form below is tried on
        // it.
        if (!rkCase.kRequest.kBody.empty())
        {
            EXPECT_NE(CheckAction(rkCase.kRequest, 1).kMismatch, "");
        }
        // This holds for the empty requests too: a single byte after them is already a mismatch.
        EXPECT_NE(CheckAction(rkCase.kRequest, 0, 1).kMismatch, "");
    }
    // An act mode other than walking or running, and a friend answer other than yes or no.
    std::vector<uint8_t> kMode = {3};
    // The table above has mode 2 accepted; 3 has the right size, so only its value can cause the
    // mismatch.
    ByteReader kModeReader(kMode.data(), kMode.size());
    EXPECT_NE(CheckActionRequest(true, 8, 8, kModeReader).kMismatch, "");
    GameRequest kAnswer = *BuildDept21Cmd4("Hero", aucName, 1);
    // The answer is the body's last byte. The table shows the same request accepted with 1 there,
    // so the changed value alone is at fault.
    kAnswer.kBody.back() = 2;
    EXPECT_NE(CheckAction(kAnswer).kMismatch, "");
    // Other pairs are not these requests.
    ByteReader kEmpty(nullptr, 0);
    EXPECT_FALSE(CheckActionRequest(true, 9, 99, kEmpty).bKnown);
    // The skill request's own pair, but not on the zone: the connection decides as well as the
    // numbers.
    EXPECT_FALSE(CheckActionRequest(false, 9, 64, kEmpty).bKnown);
}
