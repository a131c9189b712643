// The in-game requests, byte for byte: opcode, route and body of every builder, the guards that
// send nothing, the timers, the double-byte cut of chat lines and the reserved bytes.
#include "client/protocol/GameRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace game_requests_test
{
using ByteList = std::vector<uint8_t>;
using R = RequestRoute;

// Calls the request builders with fixed arguments and compares opcode, route and body with bytes
// written out by hand. A builder returns an optional request that is empty when a guard refuses
// it, so the tests check for a value before looking inside. State that limits repeated requests
// belongs to the caller: a RequestTimers object or a pending flag is passed in and changed by the
// builder. Name16, Cat and Text put together the expected bodies. Later tests cover the refusals,
// the intervals, the cutting of long texts, the conversion of positions and the route lookup by
// department and command.
struct Case
{
    const char* pcName;
    // Filled when the table is initialised, so the builders run in row order before the checking
    // loop starts.
    OptRequest kRequest;
    uint8_t ucDepartment;
    uint16_t usCommand;
    RequestRoute eRoute;
    ByteList kBody;
};

// The name must be at most sixteen characters, since its full length is copied into a sixteen-byte
// list. Shorter names are padded with zeros.
ByteList Name16(const char* pcName)
{
    ByteList kOut(16, 0);
    std::memcpy(kOut.data(), pcName, std::strlen(pcName));
    return kOut;
}

// Parts are joined in the order given, with no separators or counts added. A count byte has to be
// written into a part by hand.
ByteList Cat(std::initializer_list<ByteList> kParts)
{
    ByteList kOut;
    for (const ByteList& rkPart : kParts)
        kOut.insert(kOut.end(), rkPart.begin(), rkPart.end());
    return kOut;
}

// No terminator is added, so a zero expected on the wire must be appended separately.
ByteList Text(const std::string& kText)
{
    return ByteList(kText.begin(), kText.end());
}

// The other thirteen bytes are zero, so this equals Name16("Bob") as a body field.
const uint8_t kBob[16] = {'B', 'o', 'b'};
} // namespace game_requests_test
using namespace game_requests_test;

TEST(GameRequestsTest, EveryBuilderWritesItsOpcodeRouteAndBody)
{
    const uint8_t aucTitle[kStoreTitleSize] = {'S', 'h', 'o', 'p'};
    uint8_t aucMatch[kPartyMatchTextSize] = {};
    // Marks at both ends of the 128-byte field show that it travels whole, including the zeros
    // between them, and is not treated as a string that stops at the first zero.
    aucMatch[0] = 'x';
    aucMatch[127] = 'y';
    // Negative steps travel as two's complement bytes: -1 becomes 0xFF and -2 becomes 0xFE.
    const int8_t acEmpower[4] = {3, -1, 0, -2};
    // Shared by the shout, store and mini-house rows. Their times, 10000, 20000 and 30000, are far
    // enough from the zero start for the interval guards to let them through.
    RequestTimers kTimers;
    // Must start false, or the inventory row would be refused and the loop would stop there.
    bool bInventoryPending = false;
    const ByteList kPing = [] {
        ByteList kOut(76, 0);
        // The argument 0x12345678 lands at bytes 4 to 7, low byte first; the rest of the 76-byte
        // body stays zero.
        kOut[4] = 0x78, kOut[5] = 0x56, kOut[6] = 0x34, kOut[7] = 0x12;
        return kOut;
    }();
    const ByteList kBobName = Name16("Bob");
    // Multi-byte numbers are little-endian. Position -1.9 becomes -1, four 0xFF bytes, and 258.7
    // becomes 258, bytes 2 1 0 0. In the title rows 0xC5 leaves 5 and 0x41 leaves 1, and the last
    // argument is sent for kind 10 but zeroed for kind 3. After the 30 title bytes, a store with
    // one entry starts with 2 for kind 0 and 3 for kind 1, and kind 1 sends the entry's last
    // number as 0. The prison text is padded to 64 bytes.
    const Case akCases[] = {
        {"ping", BuildPingTest(0x12345678), 2, 18, R::Zone, kPing},
        {"chat options", BuildDept2Cmd70(1, 2, 3), 2, 70, R::CurrentWorld, {1, 2, 3}},
        {"wing stone 1", BuildDept6Cmd20(7), 6, 20, R::Zone, {7}},
        {"wing stone 2", BuildDept6Cmd22(8), 6, 22, R::Zone, {8}},
        {"unknown handle", BuildDept7Cmd1(0x0102, 0x2003, 0x0405), 7, 1, R::Current, {2, 1, 3, 0x20, 5, 4}},
        {"chat", BuildChat("hi"), 8, 1, R::Zone, {2, 'h', 'i'}},
        {"act mode", BuildDept8Cmd8(2), 8, 8, R::Zone, {2}},
        {"npc", BuildDept8Cmd10(0x1234), 8, 10, R::Zone, {0x34, 0x12}},
        {"whisper", BuildWhisper(kBob, "yo"), 8, 12, R::World, Cat({kBobName, {2, 'y', 'o'}})},
        {"debug text", BuildDept8Cmd16("ab"), 8, 16, R::World, {2, 'a', 'b'}},
        {"position", BuildDept8Cmd18(-1.9f, 258.7f), 8, 18, R::Zone, {0xFF, 0xFF, 0xFF, 0xFF, 2, 1, 0, 0}},
        {"party chat", BuildPartyChat("p"), 8, 20, R::World, {1, 'p'}},
        {"move", BuildDept8Cmd23(1, 2, 3, 4), 8, 23, R::Zone, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
        {"move 2", BuildDept8Cmd25(5, 6, 7, 8), 8, 25, R::Zone, {5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0}},
        {"server ack", BuildDept8Cmd29(9), 8, 29, R::Zone, {9}},
        {"shout", BuildShout("s", 10000, kTimers), 8, 30, R::Zone, {1, 's'}},
        {"action", BuildActionRequest(4), 8, 32, R::Zone, {4}},
        {"motion", BuildDept8Cmd34(3, 0x0201), 8, 34, R::Zone, {3, 1, 2}},
        {"roar", BuildDept8Cmd75(1, "ab"), 8, 75, R::Zone, {1, 3, 'a', 'b', 0}},
        {"target", BuildDept9Cmd1(0x0A0B), 9, 1, R::Zone, {0x0B, 0x0A}},
        {"skill on target", BuildSkillOnTarget(0x0102, 0x0304), 9, 64, R::Zone, {2, 1, 4, 3}},
        {"skill at position", BuildSkillAtPosition(1, -2, 3), 9, 65, R::Zone, {1, 0, 0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}},
        {"cancel state", BuildDept9Cmd84(289), 9, 84, R::Zone, {0x21, 1}},
        {"slot count", BuildItemSlotCount(5, 0x01020304), 12, 3, R::Zone, {5, 0, 4, 3, 2, 1}},
        {"slot value", BuildDept12Cmd6(2, 7), 12, 6, R::Zone, {2, 7, 0, 0, 0}},
        {"inventory", BuildDept12Cmd9(0x0203, bInventoryPending), 12, 9, R::Zone, {3, 2}},
        {"slot pair", BuildItemSlotPair(1, 2), 12, 11, R::Zone, {1, 0, 2, 0}},
        {"slot pair count", BuildItemSlotPairCount(1, 2, 3), 12, 13, R::Zone, {1, 0, 2, 0, 3, 0, 0, 0}},
        {"use item", BuildUseItem(11), 12, 15, R::Zone, {11}},
        {"inv action", BuildDept12Cmd16(1, 2), 12, 16, R::Zone, {1, 2}},
        {"inv action 2", BuildDept12Cmd18(3, 4), 12, 18, R::Zone, {3, 4}},
        {"upgrade", BuildDept12Cmd23(1, 2, 3, 4, 5, 0x0A0B0C0D), 12, 23, R::Zone, {1, 2, 3, 4, 0x0D, 0x0C, 0x0B, 0x0A, 5}},
        {"karis", BuildDept12Cmd42(6), 12, 42, R::Current, {6}},
        {"party invite", BuildPartyInvite("Bob"), 14, 2, R::World, kBobName},
        {"party accept", BuildDept14Cmd4(kBob), 14, 4, R::World, kBobName},
        {"party refuse", BuildDept14Cmd5(kBob), 14, 5, R::World, kBobName},
        {"party kick", BuildDept14Cmd20("Bob"), 14, 20, R::World, kBobName},
        {"party leader", BuildDept14Cmd40("Bob"), 14, 40, R::World, kBobName},
        {"party flag", BuildDept14Cmd75(1), 14, 75, R::World, {1}},
        {"party match text", BuildDept14Cmd80(aucMatch), 14, 80, R::World, ByteList(aucMatch, aucMatch + 128)},
        {"party match page", BuildDept14Cmd84(0x0102, 20), 14, 84, R::World, {2, 1, 20}},
        {"menu answer", BuildDept15Cmd2(1), 15, 2, R::Zone, {1}},
        {"vault", BuildDept16Cmd37(1), 16, 37, R::Zone, {1}},
        {"quest ack", BuildDept17Cmd17(0x0102, 3), 17, 17, R::Zone, {2, 1, 3, 0, 0, 0}},
        {"empower", BuildSkillEmpowerChange(0x0304, acEmpower), 18, 17, R::Current, {4, 3, 3, 0xFF, 0, 0xFE}},
        {"trade", BuildTradeRequest(0x0506), 19, 1, R::Zone, {6, 5}},
        {"trade slot", BuildDept19Cmd13(3), 19, 13, R::Zone, {3}},
        {"trade slot 2", BuildDept19Cmd17(4), 19, 17, R::Zone, {4}},
        {"trade money", BuildDept19Cmd21(0x0000000500000001ULL), 19, 21, R::Zone, {1, 0, 0, 0, 5, 0, 0, 0}},
        {"soul 1", BuildDept20Cmd1(2), 20, 1, R::Zone, {2, 0}},
        {"soul 2", BuildDept20Cmd2(3), 20, 2, R::Zone, {3, 0}},
        {"friend add", BuildDept21Cmd1("Me", kBob), 21, 1, R::World, Cat({Name16("Me"), kBobName})},
        {"friend answer", BuildDept21Cmd4("Me", kBob, 1), 21, 4, R::World, Cat({Name16("Me"), kBobName, {1}})},
        {"friend remove", BuildDept21Cmd5("Me", kBob), 21, 5, R::World, Cat({Name16("Me"), kBobName})},
        {"kq 3", BuildDept22Cmd(3, 0x01020304), 22, 3, R::World, {4, 3, 2, 1}},
        {"kq 5", BuildDept22Cmd(5, 1), 22, 5, R::World, {1, 0, 0, 0}},
        {"kq 7", BuildDept22Cmd(7, 2), 22, 7, R::World, {2, 0, 0, 0}},
        {"kq 27", BuildReservedByteRequest(22, 27, R::World), 22, 27, R::World, {0}},
        {"title kind 10", BuildDept24Cmd1(10, 0xC5, 0x0304), 24, 1, R::Zone, {10, 5, 4, 3}},
        {"title other", BuildDept24Cmd1(3, 0x41, 0x0304), 24, 1, R::Zone, {3, 1, 0, 0}},
        {"store look", BuildDept26Cmd7(0x0102), 26, 7, R::Zone, {2, 1}},
        {"store message", BuildDept26Cmd10(0x0102, 20000, kTimers), 26, 10, R::Zone, {2, 1}},
        {"store buy", BuildDept26Cmd13(0x0102, 3, 0x0405, kTimers), 26, 13, R::Zone, {2, 1, 3, 5, 4}},
        {"event in", BuildEventText(6, "Gate"), 27, 6, R::Zone, Cat({Text("Gate"), ByteList(28, 0)})},
        {"event out", BuildEventText(8, "Gate"), 27, 8, R::Zone, Cat({Text("Gate"), ByteList(28, 0)})},
        {"guild chat", BuildGuildChat("g"), 29, 115, R::World, {1, 'g'}},
        {"gt kind 2", BuildDept29Cmd180(2, 9), 29, 180, R::Current, {9, 0}},
        {"gt other", BuildDept29Cmd180(1, 9), 29, 180, R::Current, {9, 1}},
        {"prison", BuildReservedByteRequest(31, 4, R::World), 31, 4, R::World, {0}},
        {"report", BuildDept32Cmd3(7), 32, 3, R::World, {7, 0, 0, 0}},
        {"report form", BuildReservedByteRequest(32, 5, R::World), 32, 5, R::World, {0}},
        {"mini-house slot", BuildDept35Cmd1(12, 30000, kTimers), 35, 1, R::Zone, {12}},
        {"mh 77", BuildDept35Cmd77(0x0102), 35, 77, R::Current, {2, 1}},
        {"mh 80", BuildDept35Cmd80(0x0304), 35, 80, R::Current, {4, 3}},
        {"mh 83", BuildDept35Cmd83(), 35, 83, R::Current, {0}},
        {"mh 98", BuildDept35Cmd98(0x0102, 3, 4), 35, 98, R::Current, {2, 1, 3, 4}},
        {"holy reward", BuildReservedByteRequest(37, 60, R::Zone), 37, 60, R::Zone, {0}},
        {"money", BuildReservedByteRequest(37, 64, R::Zone), 37, 64, R::Zone, {0}},
        {"academy chat", BuildAcademyChat("a"), 38, 104, R::World, {1, 'a'}},
        {"store open", BuildStoreOpen(aucTitle, 0, {{2, 5, 0x100000001ULL, 3}}), 26, 1, R::Zone,
         Cat({ByteList(aucTitle, aucTitle + 30), {2, 5, 2, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0}})},
        {"store open kind 1", BuildStoreOpen(aucTitle, 1, {{0, 95, 7, 3}}), 26, 1, R::Zone,
         Cat({ByteList(aucTitle, aucTitle + 30), {3, 95, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}})},
        {"empty", BuildEmptyRequest(9, 68, R::Zone), 9, 68, R::Zone, {}},
        {"raw null", BuildRawRequest(17, 2, R::Zone, nullptr, 5), 17, 2, R::Zone, {}},
        {"leave party", BuildDept14Cmd10(), 14, 10, R::World, {}},
        {"block", BuildDept42Cmd3(kBob), 42, 3, R::World, kBobName},
        {"prison order", BuildPrisonOrder(false, kBob, 0x0203, "spam", " all day"), 31, 9, R::World,
         Cat({kBobName, {3, 2}, Name16("spam"), Text(" all day"), ByteList(56, 0)})},
        {"prison release", BuildPrisonOrder(true, kBob, 1, "ok", "x"), 31, 1, R::World,
         Cat({kBobName, {1, 0}, Name16("ok"), {'x'}, ByteList(63, 0)})},
    };
    for (const Case& rkCase : akCases)
    {
        // Names the row in failure messages, since the comparisons below are the same for the
        // whole table.
        SCOPED_TRACE(rkCase.pcName);
        // Must come before the fields are read, because an empty optional has none. A refused
        // request ends the test at this row.
        ASSERT_TRUE(rkCase.kRequest.has_value());
        EXPECT_EQ(rkCase.kRequest->ucDepartment, rkCase.ucDepartment);
        EXPECT_EQ(rkCase.kRequest->usCommand, rkCase.usCommand);
        // The department sits above ten bits of command. Chat, department 8 and command 1, gives 8
        // * 1024 + 1 = 8193.
        EXPECT_EQ(rkCase.kRequest->Opcode(), (rkCase.ucDepartment << 10) | rkCase.usCommand);
        EXPECT_EQ(rkCase.kRequest->eRoute, rkCase.eRoute);
        EXPECT_EQ(rkCase.kRequest->kBody, rkCase.kBody);
        // Department 8 command 16 is the one request in the table expected to ask for a flush.
        EXPECT_EQ(rkCase.kRequest->bFlush, rkCase.ucDepartment == 8 && rkCase.usCommand == 16);
    }
}

TEST(GameRequestsTest, GuardsSendNothing)
{
    RequestTimers kTimers;
    const uint8_t aucTitle[kStoreTitleSize] = {};
    // The rows cover empty and null texts, a chat line starting with '$', zero counts, the id
    // 0xFFFF, store slots above 95, command numbers the builder does not handle, and prison texts
    // that would fill their field. In the slot 96 row the first entry is valid, so one bad entry
    // refuses the whole store.
    const struct
    {
        const char* pcName;
        OptRequest kRequest;
    } akCases[] = {
        {"empty chat", BuildChat("")},
        {"null chat", BuildChat(nullptr)},
        {"dollar chat", BuildChat("$adminlevel")},
        {"empty whisper", BuildWhisper(kBob, "")},
        {"null whisper", BuildWhisper(kBob, nullptr)},
        {"empty debug text", BuildDept8Cmd16("")},
        {"empty party chat", BuildPartyChat("")},
        {"empty guild chat", BuildGuildChat(nullptr)},
        {"empty academy chat", BuildAcademyChat("")},
        {"empty shout", BuildShout("", 100000, kTimers)},
        {"soul count 0", BuildDept20Cmd1(0)},
        {"soul count 0 (2)", BuildDept20Cmd2(0)},
        {"mh id ffff", BuildDept35Cmd77(0xFFFF)},
        {"mh handle ffff", BuildDept35Cmd80(0xFFFF)},
        {"store slot 96", BuildStoreOpen(aucTitle, 0, {{0, 3, 1, 1}, {1, 96, 1, 1}})},
        {"store slot 255", BuildStoreOpen(aucTitle, 0, {{0, 255, 1, 1}})},
        {"store 128 entries", BuildStoreOpen(aucTitle, 0, std::vector<StoreEntry>(128))},
        {"kq other command", BuildDept22Cmd(4, 1)},
        {"event other command", BuildEventText(7, "x")},
        // A prison reason or text that leaves no terminator in its field.
        {"prison reason 16", BuildPrisonOrder(false, kBob, 1, "0123456789abcdef", "x")},
        {"prison text 64", BuildPrisonOrder(true, kBob, 1, "r", std::string(64, 't').c_str())},
        {"prison null text", BuildPrisonOrder(true, kBob, 1, "r", nullptr)},
    };
    // The checks do not stop at the first failure, so a single run reports every guard that let
    // something through.
    for (const auto& rkCase : akCases)
        EXPECT_FALSE(rkCase.kRequest.has_value()) << rkCase.pcName;
    // The refused empty shout did not take the timer.
    EXPECT_EQ(kTimers.uiLastShout, 0u);
}

TEST(GameRequestsTest, ShoutsAreFiveSecondsApartAndARefusalKeepsTheTime)
{
    RequestTimers kTimers;
    // The last shout starts at 0, so a first shout at 10000 is already past the interval.
    ASSERT_TRUE(BuildShout("a", 10000, kTimers));
    EXPECT_EQ(kTimers.uiLastShout, 10000u);
    // 14999 - 10000 = 4999, one millisecond too early.
    EXPECT_FALSE(BuildShout("b", 14999, kTimers));
    // If a refusal moved the time, repeated attempts would keep pushing the next allowed shout
    // further away.
    EXPECT_EQ(kTimers.uiLastShout, 10000u);
    // Exactly 5000 ms is enough, so the limit itself is allowed.
    EXPECT_TRUE(BuildShout("c", 15000, kTimers));
    EXPECT_EQ(kTimers.uiLastShout, 15000u);
}

TEST(GameRequestsTest, StoreMessagesAndMiniHouseRequestsHaveTheirIntervals)
{
    RequestTimers kTimers;
    // Set by hand so that the next request can be seen to clear it.
    kTimers.bStoreReplied = true;
    ASSERT_TRUE(BuildDept26Cmd10(1, 9000, kTimers));
    EXPECT_FALSE(kTimers.bStoreReplied);
    // Raised again to show the difference: an accepted request clears the flag and the refused one
    // that follows does not.
    kTimers.bStoreReplied = true;
    // 13999 - 9000 = 4999 is refused, while 14000 in the accepted call below is exactly 5000
    // later.
    EXPECT_FALSE(BuildDept26Cmd10(1, 13999, kTimers));
    EXPECT_TRUE(kTimers.bStoreReplied);  // a refused request leaves the reply flag
    EXPECT_TRUE(BuildDept26Cmd10(1, 14000, kTimers));

    // The mini-house request needs strictly more than 2000 ms.
    ASSERT_TRUE(BuildDept35Cmd1(1, 5000, kTimers));
    // 7000 - 5000 = 2000 is still too early, unlike the shout and store intervals, where the exact
    // limit passes.
    EXPECT_FALSE(BuildDept35Cmd1(1, 7000, kTimers));
    // 2001 ms after the accepted request. This passes because the refusal at 7000 left the stored
    // time at 5000.
    EXPECT_TRUE(BuildDept35Cmd1(1, 7001, kTimers));
    EXPECT_EQ(kTimers.uiLastMiniHouse, 7001u);
}

TEST(GameRequestsTest, InventoryRequestWaitsForItsAnswer)
{
    bool bPending = false;
    // The builder sets the caller's flag when it returns a request; the flag is what blocks the
    // next one, with no time limit involved.
    EXPECT_TRUE(BuildDept12Cmd9(1, bPending));
    EXPECT_TRUE(bPending);
    // A second request is held back while the first is pending, even with the same argument.
    EXPECT_FALSE(BuildDept12Cmd9(1, bPending));
    bPending = false;  // what the answer does
    EXPECT_TRUE(BuildDept12Cmd9(1, bPending));
}

TEST(GameRequestsTest, ChatIsCutAt127WithoutSplittingADoubleByteCharacter)
{
    // Longer than the limit and without double-byte characters, so the cut falls exactly at 127.
    const std::string kLatin(200, 'x');
    OptRequest kLong = BuildChat(kLatin.c_str());
    ASSERT_TRUE(kLong);
    EXPECT_EQ(kLong->kBody[0], 127);
    // One count byte and 127 text bytes. The text has no terminator on the wire.
    EXPECT_EQ(kLong->kBody.size(), 128u);

    // 126 Latin bytes, then a double-byte character whose lead byte is byte 127.
    std::string kSplit(126, 'x');
    // The lead byte has index 126, so a plain cut at 127 would keep it and lose its trail byte.
    // The two Latin letters after it make the text long enough to need cutting.
    kSplit += "\xB0\xA1zz";
    OptRequest kCut = BuildChat(kSplit.c_str());
    ASSERT_TRUE(kCut);
    // The whole character is dropped, and the count byte must follow the shortened length.
    EXPECT_EQ(kCut->kBody[0], 126);
    EXPECT_EQ(kCut->kBody.size(), 127u);

    // Double-byte characters all the way: 63 of them fit (126 bytes).
    std::string kWide;
    // Eighty characters make 160 bytes. A 64th character would end at byte 128, past the limit of
    // 127, so the cut falls after the 63rd.
    for (int i = 0; i < 80; ++i)
        kWide += "\xC7\xD1";
    EXPECT_EQ(ChatCutLength(kWide.c_str()), 126u);
    // A lead byte that ends the text is sent alone.
    EXPECT_EQ(ChatCutLength("ab\xB0"), 2u);
    // Two Latin bytes and one complete pair make 4. Without the trail byte, the check above gives
    // 2.
    EXPECT_EQ(ChatCutLength("ab\xB0\xA1"), 4u);
}

TEST(GameRequestsTest, OtherTextsAreCutAt128AndNamesAt16)
{
    // Longer than the limits tested here, so the sizes below come from the cuts and not from the
    // text.
    const std::string kLong(300, 'w');
    for (OptRequest kRequest : {BuildPartyChat(kLong.c_str()), BuildGuildChat(kLong.c_str()),
                                BuildAcademyChat(kLong.c_str()), BuildDept8Cmd16(kLong.c_str())})
    {
        ASSERT_TRUE(kRequest);
        // These texts may be one byte longer than a chat line, 128 instead of 127, and the count
        // still fits in one byte.
        EXPECT_EQ(kRequest->kBody[0], 128);
        EXPECT_EQ(kRequest->kBody.size(), 129u);
    }
    OptRequest kWhisper = BuildWhisper(kBob, kLong.c_str());
    ASSERT_TRUE(kWhisper);
    // The sixteen-byte name comes first, so the count is at index 16 and the text starts at 17.
    // The total is 145 bytes.
    EXPECT_EQ(kWhisper->kBody.size(), 16u + 1 + 128);
    EXPECT_EQ(kWhisper->kBody[16], 128);

    // A 20-character name travels as its first 16 bytes, without a terminator.
    OptRequest kInvite = BuildPartyInvite("ABCDEFGHIJKLMNOPQRST");
    ASSERT_TRUE(kInvite);
    // Exact equality also rules out a trailing zero: the receiver has to know that the field is
    // sixteen bytes wide.
    EXPECT_EQ(kInvite->kBody, Text("ABCDEFGHIJKLMNOP"));
    // The roar text stays within its 8-bit count (text + terminator).
    OptRequest kRoar = BuildDept8Cmd75(0, kLong.c_str());
    ASSERT_TRUE(kRoar);
    // The count includes the terminator, so at most 254 text bytes are kept. Counting 300 in eight
    // bits would wrap to 45.
    EXPECT_EQ(kRoar->kBody[1], 255);
    EXPECT_EQ(kRoar->kBody.size(), 2u + 255);
    // The zero has to be the last byte after cutting as well, not just for texts that fit.
    EXPECT_EQ(kRoar->kBody.back(), 0);
    // The 32-byte event text.
    OptRequest kEvent = BuildEventText(6, kLong.c_str());
    ASSERT_TRUE(kEvent);
    // A text that fills the event field leaves no room for a terminator, unlike the zero-padded
    // "Gate" rows in the builder table.
    EXPECT_EQ(kEvent->kBody, ByteList(32, 'w'));
}

TEST(GameRequestsTest, PositionsAreTruncatedTowardZeroAndHeldInRange)
{
    const struct
    {
        float fValue;
        // Values beyond the 32-bit range are held at its ends, and NaN becomes 0. A plain cast
        // would be undefined for these. The lowest value is written as -2147483647 - 1 because
        // 2147483648 does not fit in an int before the minus sign applies.
        int32_t iExpected;
    } akCases[] = {{1.99f, 1}, {-1.99f, -1}, {0.0f, 0}, {3e10f, 2147483647}, {-3e10f, -2147483647 - 1}, {__builtin_nanf(""), 0}};
    for (const auto& rkCase : akCases)
    {
        // The tested value goes into the first coordinate, which is the first four bytes of the
        // body; the second stays 0.
        OptRequest kRequest = BuildDept8Cmd18(rkCase.fValue, 0);
        ASSERT_TRUE(kRequest);
        int32_t iValue = 0;
        std::memcpy(&iValue, kRequest->kBody.data(), 4);
        EXPECT_EQ(iValue, rkCase.iExpected) << rkCase.fValue;
    }
}

TEST(GameRequestsTest, RequestsBuiltElsewhereTakeTheSessionTheServersHearThemOn)
{
    using R = RequestRoute;
    // Neighbouring commands are included because a department does not settle the route alone:
    // 2/27 goes to World while 2/26 and 2/28 go to Zone. Departments 14 and 29 are split in the
    // same way, and 0/0 gives Zone.
    const struct
    {
        uint8_t ucDepartment;
        uint16_t usCommand;
        R eRoute;
    } akCases[] = {
        {2, 27, R::World},  {2, 26, R::Zone},   {2, 28, R::Zone},    {8, 12, R::World},  {8, 16, R::World},
        {8, 20, R::World},  {8, 32, R::Zone},   {8, 103, R::Zone},   {12, 11, R::Zone},  {14, 20, R::World},
        {14, 72, R::Zone},  {21, 1, R::World},  {22, 3, R::World},   {22, 27, R::World}, {28, 22, R::World},
        {29, 115, R::World}, {29, 219, R::Zone}, {31, 4, R::World},  {32, 3, R::World},  {37, 64, R::Zone},
        {38, 104, R::World}, {35, 1, R::Zone}, {42, 7, R::World},   {42, 11, R::World}, {0, 0, R::Zone},
    };
    // Rows such as 8/12, 22/3 and 37/64 also appear in the builder table, so the lookup and the
    // builders have to agree on them.
    for (const auto& kCase : akCases)
        EXPECT_EQ(RouteOfRequest(kCase.ucDepartment, kCase.usCommand), kCase.eRoute)
            << int(kCase.ucDepartment) << "/" << kCase.usCommand;
}
