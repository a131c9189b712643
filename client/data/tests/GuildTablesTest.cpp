/*
 * Feeds hand-built message bodies to the guild and academy tables, participant lists, tournament
 * slots, record list and area watch list, then reads back counts, indexes and raw bytes. The
 * helpers at the top build those bodies, so their offsets are part of what the expectations rest
 * on. A false result does not mean that nothing changed: a list message that claims too many
 * records is reported as false while the records present are stored. Member tables are addressed
 * by name, participants by a 32-bit key. The academy data adds an active state, turned on by Start
 * or Open and off by Close, and some operations are refused outside it.
 */
#include "client/data/records/GuildTables.h"

#include "client/data/records/AreaWatchList.h"
#include "platform/os/ByteWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
CharNameKey MemberName(int iNumber)
{
    return CharNameKey::FromText("member" + std::to_string(iNumber));
}

// Gives a zeroed record with the name in bytes 0 to 15 and the grade in byte 16, so the size must
// be at least 17. Guild records take 106 bytes and academy records 105, hence the parameter.
std::vector<uint8_t> MemberRecord(size_t uiSize, int iNumber, uint8_t uiGrade)
{
    std::vector<uint8_t> kRecord(uiSize, 0);
    const CharNameKey kName = MemberName(iNumber);
    std::memcpy(kRecord.data(), kName.aucBytes, CharNameKey::kSize);
    kRecord[16] = uiGrade;
    return kRecord;
}

// A six-byte header (zero word, first place, count) comes before the records, and members are
// numbered by their place. A non-negative iRecordsWritten lets the count claim more than follows:
// start 10, count 5 and 2 written gives member10 and member11 under a claim of five.
std::vector<uint8_t> RangeMessage(size_t uiSize, uint16_t uiStart, uint16_t uiCount, int iRecordsWritten = -1)
{
    ByteWriter kOut;
    kOut.U16(0);
    kOut.U16(uiStart);
    kOut.U16(uiCount);
    const int iRecords = iRecordsWritten < 0 ? uiCount : iRecordsWritten;
    for (int i = 0; i < iRecords; ++i)
    {
        const std::vector<uint8_t> kRecord = MemberRecord(uiSize, uiStart + i, 3);
        kOut.Bytes(kRecord.data(), kRecord.size());
    }
    return kOut.Release();
}

// A body that starts with a name, then the given bytes.
std::vector<uint8_t> NamedBody(int iNumber, std::vector<uint8_t> kRest)
{
    const CharNameKey kName = MemberName(iNumber);
    std::vector<uint8_t> kBody(kName.aucBytes, kName.aucBytes + CharNameKey::kSize);
    kBody.insert(kBody.end(), kRest.begin(), kRest.end());
    return kBody;
}

// The tag fills the whole record before the key goes into bytes 38 to 41; in the other order the
// fill would destroy the key. Byte 0 keeps the tag and so shows whether an update replaced the
// record.
GuildParticipantRecord Participant(uint32_t uiKey, uint8_t uiTag)
{
    GuildParticipantRecord kRecord;
    std::memset(kRecord.aucBytes, uiTag, sizeof(kRecord.aucBytes));
    ByteWriter(std::span<uint8_t>(kRecord.aucBytes).subspan(38, 4)).U32(uiKey);
    return kRecord;
}
}  // namespace

TEST(GuildMemberTableTest, StoreRangeWritesAbsolutePlacesWithinFourHundred)
{
    GuildMemberTable kTable;
    EXPECT_TRUE(kTable.StoreRange(RangeMessage(106, 398, 2)));
    EXPECT_EQ(kTable.GetCount(), 400);
    EXPECT_EQ(kTable.FindIndex(MemberName(399)), 399);
    EXPECT_TRUE(kTable.StoreRange(RangeMessage(106, 0, 2)));
    EXPECT_EQ(kTable.GetCount(), 400);  // never lowered

    GuildMemberTable kOther;
    // This range needs places 399 and 400, and 399 is the last one. The message is refused as a
    // whole, so member399 is not stored although its own place exists.
    EXPECT_FALSE(kOther.StoreRange(RangeMessage(106, 399, 2)));
    EXPECT_EQ(kOther.GetCount(), 0);
    EXPECT_EQ(kOther.FindIndex(MemberName(399)), -1);
    // A count beyond the records the message holds: what is there is stored.
    EXPECT_FALSE(kOther.StoreRange(RangeMessage(106, 10, 5, 2)));
    EXPECT_EQ(kOther.GetCount(), 12);
    EXPECT_EQ(kOther.FindIndex(MemberName(11)), 11);
    EXPECT_FALSE(kOther.StoreRange(std::vector<uint8_t>{0, 0, 1}));
}

TEST(GuildMemberTableTest, AppendRemoveAndCapacity)
{
    GuildMemberTable kTable;
    // With 399 places filled, one append reaches the limit of 400 and the next is refused, with or
    // without a leading name.
    EXPECT_TRUE(kTable.StoreRange(RangeMessage(106, 0, 399)));
    EXPECT_TRUE(kTable.Append(MemberRecord(106, 1000, 0)));
    EXPECT_EQ(kTable.GetCount(), 400);
    EXPECT_FALSE(kTable.Append(MemberRecord(106, 1001, 0)));
    EXPECT_FALSE(kTable.AppendAfterName(NamedBody(0, MemberRecord(106, 1001, 0))));

    const CharNameKey kLast = MemberName(1000);
    EXPECT_TRUE(kTable.Remove(std::vector<uint8_t>(kLast.aucBytes, kLast.aucBytes + 16)));
    EXPECT_EQ(kTable.GetCount(), 399);
    // Removing member0 moves the later records down one place: member1 goes from 1 to 0 and
    // member398 from 398 to 397. An index held across a removal may therefore point at another
    // member.
    EXPECT_TRUE(kTable.RemoveAgain(NamedBody(0, {})));
    EXPECT_EQ(kTable.GetCount(), 398);
    EXPECT_EQ(kTable.FindIndex(MemberName(1)), 0);
    EXPECT_EQ(kTable.FindIndex(MemberName(398)), 397);
    EXPECT_FALSE(kTable.Remove(NamedBody(0, {})));
    // The leading member5 is not what gets stored. The new record starts after those sixteen bytes
    // and lands at index 398, the count before the append.
    EXPECT_TRUE(kTable.AppendAfterName(NamedBody(5, MemberRecord(106, 2000, 0))));
    EXPECT_EQ(kTable.FindIndex(MemberName(2000)), 398);
    EXPECT_FALSE(kTable.Append(std::vector<uint8_t>(105, 0)));  // short record

    GuildMemberTable kEmpty;
    EXPECT_EQ(kEmpty.FindIndex(MemberName(0)), -1);
}

// The setters find the record by the name that opens the body and write the bytes after it at a
// fixed offset. The checks pin the layout: grade at 16, a 32-bit value at 17, two bytes at 21,
// three single bytes at 91 to 93 and the map name in 94 to 105.
TEST(GuildMemberTableTest, SettersByName)
{
    GuildMemberTable kTable;
    ASSERT_TRUE(kTable.Append(MemberRecord(106, 1, 3)));
    EXPECT_TRUE(kTable.SetGrade(NamedBody(1, {2})));
    EXPECT_EQ(kTable.GetGrade(0), 2);
    EXPECT_TRUE(kTable.SetValue32(NamedBody(1, {1, 2, 3, 4})));
    // The bytes 1, 2, 3, 4 read back as 0x04030201, so the value is stored low byte first.
    EXPECT_EQ(CommunityDetail::ReadU32(kTable.GetAt(0) + 17), 0x04030201u);
    EXPECT_TRUE(kTable.SetValue16(NamedBody(1, {5, 6})));
    EXPECT_EQ(kTable.GetAt(0)[21], 5);
    EXPECT_EQ(kTable.GetAt(0)[22], 6);
    EXPECT_TRUE(kTable.SetValueA(NamedBody(1, {7})));
    EXPECT_TRUE(kTable.SetValueB(NamedBody(1, {8})));
    EXPECT_TRUE(kTable.SetValueC(NamedBody(1, {9})));
    EXPECT_EQ(kTable.GetAt(0)[91], 7);
    EXPECT_EQ(kTable.GetAt(0)[92], 8);
    EXPECT_EQ(kTable.GetAt(0)[93], 9);
    EXPECT_TRUE(kTable.SetMapName(NamedBody(1, {'M', 'a', 'p', 0, 0, 0, 0, 0, 0, 0, 0, 'z'})));
    EXPECT_EQ(kTable.GetAt(0)[94], 'M');
    EXPECT_EQ(kTable.GetAt(0)[105], 'z');
    EXPECT_FALSE(kTable.SetMapName(NamedBody(1, {'M'})));  // short body

    EXPECT_TRUE(kTable.SetDovera(NamedBody(1, {})));
    EXPECT_EQ(kTable.GetStatus(0) & StatusWord::kDovera, 1u);
    // The bit is set just before, so this shows that the logout stamp clears it while writing a
    // date with a nonzero year.
    EXPECT_TRUE(kTable.StampLogout(NamedBody(1, {})));
    EXPECT_EQ(kTable.GetStatus(0) & StatusWord::kDovera, 0u);
    EXPECT_NE(StatusWord::GetYear(kTable.GetStatus(0)), 0u);

    EXPECT_FALSE(kTable.SetGrade(NamedBody(2, {0})));
    EXPECT_FALSE(kTable.SetDovera(NamedBody(2, {})));
    EXPECT_FALSE(kTable.SetGrade(std::vector<uint8_t>(8, 0)));
    EXPECT_TRUE(kTable.Handle0({}));
}

// Two bytes come before the text in the body and are skipped. The field takes 64 bytes from offset
// 23, so 200 characters are cut to 63 and the terminator lands at 23 + 63 = 86, right before the
// status word at 87.
TEST(GuildMemberTableTest, TextStaysWithinItsFieldAndIsTerminated)
{
    GuildMemberTable kTable;
    ASSERT_TRUE(kTable.Append(MemberRecord(106, 1, 0)));
    std::vector<uint8_t> kText{0, 0};
    kText.insert(kText.end(), 200, 'w');  // no terminator, longer than the field
    ASSERT_TRUE(kTable.SetText(NamedBody(1, kText)));
    EXPECT_EQ(kTable.GetText(0), std::string(63, 'w'));
    EXPECT_EQ(kTable.GetAt(0)[23 + 63], 0);
    EXPECT_EQ(CommunityDetail::ReadU32(kTable.GetAt(0) + 87), 0u);  // the status word after it is untouched

    std::vector<uint8_t> kShort{0, 0, 'h', 'i', 0, 'x'};
    ASSERT_TRUE(kTable.SetText(NamedBody(1, kShort)));
    EXPECT_EQ(kTable.GetText(0), "hi");
    std::vector<uint8_t> kCut{0, 0, 'a', 'b'};  // the body ends before a terminator
    ASSERT_TRUE(kTable.SetText(NamedBody(1, kCut)));
    EXPECT_EQ(kTable.GetText(0), "ab");
}

// A rank test returns 0 when the grade is at or below its limit, one code for a name not in the
// table and another for a grade above the limit. UpToGrade2 gives 0 for grades 0 to 2, 3346 for
// grade 3 and 3345 for an unknown name. Member n is given grade n, so the loop picks a grade
// through the name.
TEST(GuildRankTestTest, CodesForMissingMembersAndGrades)
{
    GuildMemberTable kTable;
    ASSERT_TRUE(kTable.Append(MemberRecord(106, 0, 0)));
    ASSERT_TRUE(kTable.Append(MemberRecord(106, 1, 1)));
    ASSERT_TRUE(kTable.Append(MemberRecord(106, 2, 2)));
    ASSERT_TRUE(kTable.Append(MemberRecord(106, 3, 3)));
    using Test = uint32_t (*)(const GuildMemberTable&, const CharNameKey&);
    struct Case
    {
        Test pfnTest;
        uint32_t uiMissing;
        uint32_t uiRefused;
        int iMaxGrade;
    };
    const Case akCases[] = {
        {GuildRankTest::MasterOnlyA, 3329, 3330, 0}, {GuildRankTest::UpToGrade2, 3345, 3346, 2},
        {GuildRankTest::UpToGrade1A, 3280, 3283, 1}, {GuildRankTest::UpToGrade1B, 3313, 3315, 1},
        {GuildRankTest::MasterOnlyB, 3305, 3307, 0}, {GuildRankTest::UpToGrade1C, 3361, 3362, 1},
    };
    for (const Case& kCase : akCases)
    {
        EXPECT_EQ(kCase.pfnTest(kTable, MemberName(9)), kCase.uiMissing);
        for (int iGrade = 0; iGrade <= 3; ++iGrade)
            EXPECT_EQ(kCase.pfnTest(kTable, MemberName(iGrade)), iGrade <= kCase.iMaxGrade ? 0u : kCase.uiRefused)
                << kCase.uiMissing << " grade " << iGrade;
    }
}

TEST(AcademyMemberTableTest, FiftyPlacesAndPrefixedRemoval)
{
    AcademyMemberTable kTable;
    EXPECT_TRUE(kTable.StoreRange(RangeMessage(105, 48, 2)));
    EXPECT_EQ(kTable.GetCount(), 50);
    EXPECT_FALSE(kTable.StoreRange(RangeMessage(105, 49, 2)));
    EXPECT_FALSE(kTable.Append(MemberRecord(105, 99, 0)));

    AcademyMemberTable kSmall;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(kSmall.Append(MemberRecord(105, i, 0)));
    // The name to remove starts after sixteen other bytes. Repeating the call fails because
    // member1 is gone, and member2 has moved from index 2 to 1.
    std::vector<uint8_t> kPrefixed(16, 'p');
    const CharNameKey kName = MemberName(1);
    kPrefixed.insert(kPrefixed.end(), kName.aucBytes, kName.aucBytes + 16);
    EXPECT_TRUE(kSmall.RemoveAfterPrefix(kPrefixed));
    EXPECT_FALSE(kSmall.RemoveAfterPrefix(kPrefixed));
    EXPECT_EQ(kSmall.GetCount(), 2);
    EXPECT_EQ(kSmall.FindIndex(MemberName(2)), 1);

    std::vector<uint8_t> kText{0, 0};
    kText.insert(kText.end(), 100, 't');
    EXPECT_TRUE(kSmall.SetText(NamedBody(2, kText)));
    EXPECT_EQ(kSmall.GetText(1), std::string(63, 't'));
    // Academy records have their own offsets: 63 characters with the terminator at 81 put the text
    // at 18, and twelve map name bytes ending at 99 start at 88.
    EXPECT_EQ(kSmall.GetAt(1)[81], 0);
    EXPECT_TRUE(kSmall.SetValueA(NamedBody(2, {4})));
    EXPECT_EQ(kSmall.GetAt(1)[85], 4);
    EXPECT_TRUE(kSmall.SetMapName(NamedBody(2, std::vector<uint8_t>(12, 'm'))));
    EXPECT_EQ(kSmall.GetAt(1)[99], 'm');
    EXPECT_EQ(kSmall.GetAt(1)[100], 0);
    EXPECT_TRUE(kSmall.SetDovera(NamedBody(2, {})));
    EXPECT_EQ(kSmall.GetStatus(1), StatusWord::kDovera);
    EXPECT_FALSE(kSmall.SetDovera(NamedBody(1, {})));
}

// AddOrUpdate goes by the key: key 1 sent twice leaves two entries, not three, and its byte 0
// becomes 7. SetState and RemoveKey report false for a key that is not held.
TEST(GuildParticipantListTest, KeyedUpdatesStatesAndCap)
{
    GuildParticipantList kList;
    EXPECT_TRUE(kList.AddOrUpdate(Participant(1, 0)));
    EXPECT_TRUE(kList.AddOrUpdate(Participant(2, 0)));
    EXPECT_TRUE(kList.AddOrUpdate(Participant(1, 7)));
    EXPECT_EQ(kList.GetCount(), 2);
    EXPECT_EQ(kList.Find(1)->aucBytes[0], 7);
    EXPECT_TRUE(kList.SetState(2, 3, 99));
    EXPECT_EQ(kList.Find(2)->GetState(), 3);
    EXPECT_EQ(kList.Find(2)->GetStateValue(), 99u);
    EXPECT_FALSE(kList.SetState(5, 3, 99));
    EXPECT_TRUE(kList.RemoveKey(1));
    EXPECT_FALSE(kList.RemoveKey(1));
    EXPECT_EQ(kList.GetEntries().front().GetKey(), 2u);

    kList.Clear();
    for (uint32_t i = 0; i < GuildParticipantList::kCapacity; ++i)
        ASSERT_TRUE(kList.AddOrUpdate(Participant(i, 0)));
    EXPECT_FALSE(kList.AddOrUpdate(Participant(100000, 0)));
    // A full list still takes an update for a key it holds, since that needs no new place. Key
    // 100000 is refused because it would be a new entry.
    EXPECT_TRUE(kList.AddOrUpdate(Participant(3, 1)));
    EXPECT_EQ(kList.GetCount(), GuildParticipantList::kCapacity);

    GuildTournamentEntryList kEntries;
    for (int i = 0; i < GuildTournamentEntryList::kCapacity; ++i)
        ASSERT_TRUE(kEntries.Append(GuildTournamentEntry{}));
    EXPECT_FALSE(kEntries.Append(GuildTournamentEntry{}));
    kEntries.Clear();
    EXPECT_EQ(kEntries.GetCount(), 0);
}

TEST(GuildTournamentSlotsTest, ResetKeepsTheTrailingValue)
{
    GuildTournamentSlots kSlots;
    kSlots.uiValue32 = 4;
    kSlots.akSlots[30].uiValue = 9;
    kSlots.akSlots[30].kName = MemberName(1);
    kSlots.uiTrailing = 12;
    kSlots.Reset();
    EXPECT_EQ(kSlots.uiValue32, 0u);
    EXPECT_EQ(kSlots.akSlots[30].uiValue, 0u);
    EXPECT_TRUE(kSlots.akSlots[30].kName.IsEmpty());
    EXPECT_EQ(kSlots.uiTrailing, 12u);
}

// Holds one data object whose clock is fixed at 5000, so times stamped by the code can be compared
// exactly, along with builders for the message bodies it reads.
struct AcademyFixture : ::testing::Test
{
    AcademyFixture() { kData.SetClock([] { return int64_t{5000}; }); }

    // The body has 23 bytes: a zero word, the own key at 2, the own name at 6 and the start byte
    // at 22.
    std::vector<uint8_t> StartBody(uint32_t uiKey)
    {
        ByteWriter kOut;
        kOut.U16(0);
        kOut.U32(uiKey);
        kOut.Bytes(MemberName(1).aucBytes, 16);
        kOut.U8(6);
        return kOut.Release();
    }
    // The participant's key sits at 16, the result value at 28 and the kind at 32, which makes 33
    // bytes.
    std::vector<uint8_t> ResultBody(uint32_t uiKey, uint32_t uiValue, uint8_t uiKind)
    {
        ByteWriter kOut;
        kOut.Fill(0, 16);
        kOut.U32(uiKey);
        kOut.Fill(0, 8);
        kOut.U32(uiValue);
        kOut.U8(uiKind);
        return kOut.Release();
    }
    std::vector<uint8_t> ParticipantList(uint8_t uiFlags, uint16_t uiCount, std::vector<uint32_t> kKeys,
                                         uint16_t uiCode = GuildCodes::kSuccess)
    {
        ByteWriter kOut;
        kOut.U16(uiCode);
        kOut.U8(uiFlags);
        kOut.U16(uiCount);
        for (uint32_t uiKey : kKeys)
            kOut.Bytes(Participant(uiKey, 0).aucBytes, GuildParticipantRecord::kSize);
        return kOut.Release();
    }

    GuildAcademyData kData;
};

TEST_F(AcademyFixture, StartOpensTheDataPartAndActiveOnlyOperationsWaitForIt)
{
    EXPECT_FALSE(kData.SetOpenByte(std::vector<uint8_t>{4}));
    EXPECT_FALSE(kData.Close({}));
    EXPECT_FALSE(kData.ApplyResult(ResultBody(1, 1, 0)));
    ASSERT_TRUE(kData.ApplyParticipantList(ParticipantList(0, 1, {40})));  // not active-only
    ASSERT_TRUE(kData.Start(StartBody(77)));
    EXPECT_TRUE(kData.IsActive());
    // The reference shows the live state, so the open byte read through it changes from 1 to 4
    // after SetOpenByte.
    const GuildAcademyState& kState = kData.GetState();
    EXPECT_EQ(kState.uiOwnKey, 77u);
    EXPECT_EQ(kState.kOwnName, MemberName(1));
    EXPECT_EQ(kState.uiStartByte, 6);
    EXPECT_EQ(kState.uiOpenByte, 1);
    EXPECT_EQ(kState.uiStartOne, 1);
    EXPECT_EQ(kState.uiStartHundred, 100);
    EXPECT_EQ(kState.auiTimes[2], 5000u);
    EXPECT_EQ(kState.uiLastTime, 5000u);
    // Start empties the list, so the participant with key 40 stored before it is gone.
    EXPECT_EQ(kData.GetParticipants().GetCount(), 0);
    EXPECT_TRUE(kData.SetOpenByte(std::vector<uint8_t>{4}));
    EXPECT_EQ(kState.uiOpenByte, 4);
    EXPECT_TRUE(kData.Close({}));
    EXPECT_FALSE(kData.IsActive());
    EXPECT_FALSE(kData.SetOpenByte(std::vector<uint8_t>{5}));
    EXPECT_FALSE(kData.Start(std::vector<uint8_t>(10, 0)));
}

// ApplyResult compares the key with the own key given to Start. The own entry stays and gets state
// 3 with the clock's 5000 as its value, while the entry of another participant is removed. Kinds 0
// and 2 raise the counter of the same index.
TEST_F(AcademyFixture, ResultsUpdateTheOwnNodeRemoveOthersAndCount)
{
    ASSERT_TRUE(kData.Start(StartBody(77)));
    ASSERT_TRUE(kData.ApplyParticipantList(ParticipantList(1, 3, {77, 8, 9})));
    EXPECT_EQ(kData.GetParticipants().GetCount(), 3);

    EXPECT_TRUE(kData.ApplyResult(ResultBody(77, 111, 0)));
    EXPECT_EQ(kData.GetParticipants().Find(77)->GetState(), 3);
    EXPECT_EQ(kData.GetParticipants().Find(77)->GetStateValue(), 5000u);
    EXPECT_EQ(kData.GetState().auiResultCounters[0], 1u);
    EXPECT_EQ(kData.GetState().uiResultValue, 111u);

    EXPECT_TRUE(kData.ApplyResult(ResultBody(8, 222, 3)));  // kind 3 counts nothing
    EXPECT_EQ(kData.GetParticipants().Find(8), nullptr);
    EXPECT_EQ(kData.GetState().uiResultValue, 222u);
    EXPECT_EQ(kData.GetState().auiResultCounters[0] + kData.GetState().auiResultCounters[1] +
                  kData.GetState().auiResultCounters[2], 1u);
    EXPECT_TRUE(kData.ApplyResult(ResultBody(9, 0, 2)));
    EXPECT_EQ(kData.GetState().auiResultCounters[2], 1u);

    // A mark carries the key at 16 and a value at 20. It sets state 2 and stores the 42 from the
    // message instead of the clock's time.
    ByteWriter kMark;
    kMark.Fill(0, 16);
    kMark.U32(77);
    kMark.U32(42);
    EXPECT_TRUE(kData.MarkParticipant(kMark.Bytes()));
    EXPECT_EQ(kData.GetParticipants().Find(77)->GetState(), 2);
    EXPECT_EQ(kData.GetParticipants().Find(77)->GetStateValue(), 42u);
}

TEST_F(AcademyFixture, ParticipantMessagesAndTheOwnRecord)
{
    EXPECT_FALSE(kData.ApplyParticipantList(ParticipantList(0, 1, {1}, 3000)));
    // The count says 50 but two records follow: both are taken, the list reports the shortfall.
    EXPECT_FALSE(kData.ApplyParticipantList(ParticipantList(0, 50, {1, 2})));
    EXPECT_EQ(kData.GetParticipants().GetCount(), 2);
    EXPECT_TRUE(kData.ApplyParticipantList(ParticipantList(0, 1, {3})));
    EXPECT_EQ(kData.GetParticipants().GetCount(), 3);

    // Start has to come before the own record, because it sets the own key and empties the list.
    // The update for key 77 then enters the record in the list and also copies its state, time and
    // two blocks into the academy state.
    ASSERT_TRUE(kData.Start(StartBody(77)));
    GuildParticipantRecord kOwn = Participant(77, 0);
    kOwn.aucBytes[21] = 9;
    ByteWriter(std::span<uint8_t>(kOwn.aucBytes).subspan(30, 4)).U32(1234);
    kOwn.aucBytes[42] = 'a';
    kOwn.aucBytes[84] = 'b';
    EXPECT_TRUE(kData.UpdateParticipant(std::vector<uint8_t>(kOwn.aucBytes, kOwn.aucBytes + 126)));
    EXPECT_EQ(kData.GetState().uiOwnState, 9);
    EXPECT_EQ(kData.GetState().auiTimes[1], 1234u);
    EXPECT_EQ(kData.GetState().aucOwnBlock1[0], 'a');
    EXPECT_EQ(kData.GetState().aucOwnBlock2[0], 'b');
    EXPECT_EQ(kData.GetParticipants().Find(77)->GetState(), 9);
    EXPECT_FALSE(kData.UpdateParticipant(std::vector<uint8_t>(100, 0)));
    EXPECT_TRUE(kData.ClearOwnState({}));
    EXPECT_EQ(kData.GetState().uiOwnState, 0);
}

TEST_F(AcademyFixture, SuccessCodesTextsAndTheGuildReset)
{
    ByteWriter kSuccess;
    kSuccess.U16(GuildCodes::kSuccess);
    EXPECT_TRUE(kData.IsSuccess(kSuccess.Bytes()));
    EXPECT_FALSE(kData.IsSuccess(std::vector<uint8_t>{0x41}));
    std::vector<uint8_t> kAt8(10, 0);
    // The success code is stored low byte first as 0x41, 0x0C. At offset 8 it ends exactly with
    // the ten-byte body.
    kAt8[8] = 0x41;
    kAt8[9] = 0x0C;
    EXPECT_TRUE(kData.IsSuccessAt8(kAt8));

    bool bRead = false;
    // Open hands the reader what follows the two-byte success code, here the single byte 8. The
    // reader fills in the state itself, and bRead confirms that it ran with that length.
    kData.SetOpenStateReader([&](std::span<const uint8_t> kRest, GuildAcademyState& kState) {
        bRead = kRest.size() == 1;
        kState.uiOpenByte = kRest[0];
    });
    std::vector<uint8_t> kOpen{0x41, 0x0C, 8};
    EXPECT_TRUE(kData.Open(kOpen));
    EXPECT_TRUE(bRead);
    EXPECT_TRUE(kData.IsActive());
    EXPECT_EQ(kData.GetState().uiOpenByte, 8);

    ByteWriter kNamed;
    // A time, a name and a word come before the text. The 900 becomes the last time, and 600
    // characters are cut to 511 to leave room for the terminator.
    kNamed.U32(900);
    kNamed.Bytes(MemberName(4).aucBytes, 16);
    kNamed.U16(0);
    kNamed.Fill('q', 600);  // longer than the 512-byte text, no terminator
    EXPECT_TRUE(kData.SetNamedText(kNamed.Bytes()));
    EXPECT_EQ(kData.GetState().uiLastTime, 900u);
    EXPECT_EQ(kData.GetText(), std::string(511, 'q'));

    std::vector<uint8_t> kNotice{0, 0, 'h', 'e', 'y', 0};
    EXPECT_FALSE(kData.SetNotice(kNotice));  // no guild reset yet
    // A reset without a name falls back to "Unknown" and lets a notice be set from then on. The
    // later reset with a name takes that name and empties the notice.
    kData.ResetGuild(nullptr);
    EXPECT_EQ(kData.GetGuildName().Text(), "Unknown");
    EXPECT_EQ(kData.GetGuildValues()[1], 50);
    EXPECT_TRUE(kData.SetNotice(kNotice));
    EXPECT_EQ(kData.GetNotice(), "hey");
    const CharNameKey kGuild = MemberName(8);
    kData.ResetGuild(&kGuild);
    EXPECT_EQ(kData.GetGuildName(), kGuild);
    EXPECT_EQ(kData.GetNotice(), "");
}

TEST(RecordListTest, StoreKeepsOrReplacesTheBuffer)
{
    // Seven header bytes (code, three zeros, count) come before the 42-byte entries. Entry i is
    // filled with i + 1, so finding 3 in byte 41 of entry 2 confirms both its position and its
    // length.
    auto Message = [](uint16_t uiCount, int iEntries, uint16_t uiCode = GuildCodes::kSuccess) {
        ByteWriter kOut;
        kOut.U16(uiCode);
        kOut.Fill(0, 3);
        kOut.U16(uiCount);
        for (int i = 0; i < iEntries; ++i)
            kOut.Fill(static_cast<uint8_t>(i + 1), RecordList::kEntrySize);
        return kOut.Release();
    };
    RecordList kList;
    EXPECT_FALSE(kList.Store(Message(1, 1, 7)));
    EXPECT_EQ(kList.GetBuffer(), nullptr);
    ASSERT_TRUE(kList.Store(Message(5, 5)));
    const uint8_t* pucFirst = kList.GetBuffer();
    EXPECT_EQ(kList.GetCapacity(), 5u);
    ASSERT_TRUE(kList.Store(Message(3, 3)));  // 133 bytes into the same buffer
    EXPECT_EQ(kList.GetBuffer(), pucFirst);
    EXPECT_EQ(kList.GetCapacity(), 5u);
    EXPECT_EQ(kList.GetEntryCount(), 3);
    EXPECT_EQ(kList.GetEntry(2)[41], 3);
    // The buffer has room for five entries, but an index at or past the current count of three
    // gives null, so leftovers of the previous message are not handed out.
    EXPECT_EQ(kList.GetEntry(3), nullptr);
    ASSERT_TRUE(kList.Store(Message(8, 8)));
    EXPECT_EQ(kList.GetCapacity(), 8u);
    // A count beyond the entries the message holds: the copy holds and says two.
    ASSERT_TRUE(kList.Store(Message(9000, 2)));
    EXPECT_EQ(kList.GetEntryCount(), 2);
    EXPECT_EQ(kList.GetEntry(1)[0], 2);
    EXPECT_FALSE(kList.Store(std::vector<uint8_t>{0x41, 0x0C, 0}));
}

TEST(AreaWatchListTest, PushesInOrderFiresOnceAndIsCapped)
{
    AreaWatchList kList;
    std::vector<uint8_t> kRequest(32, 'A');  // a name of exactly 32 bytes: no terminator
    ASSERT_TRUE(kList.PushRequest(kRequest, AreaWatchEntry::kReportEntering));
    ASSERT_TRUE(kList.PushRequest(kRequest, AreaWatchEntry::kReportEntering));
    EXPECT_FALSE(kList.PushRequest(std::vector<uint8_t>(31, 'A'), AreaWatchEntry::kReportLeaving));
    ASSERT_EQ(kList.GetCount(), 2);
    // This refers to an entry inside the list, so the checks on it come before RemoveFired takes
    // that entry out.
    const AreaWatchEntry& kFirst = kList.GetEntries().front();
    EXPECT_EQ(kFirst.iMarker, -1);
    EXPECT_EQ(kFirst.iKind, 1);
    const std::array<uint8_t, 32> kName = kFirst.NameBytes();
    EXPECT_TRUE(std::equal(kName.begin(), kName.end(), kRequest.begin()));

    int iFired = 0;
    // RemoveFired returns how many entries the predicate selected. The counter makes it true on
    // the first call alone, so one of the two equal requests goes here and the other on the next
    // line.
    EXPECT_EQ(kList.RemoveFired([&](const AreaWatchEntry&) { return ++iFired == 1; }), 1);
    EXPECT_EQ(kList.RemoveFired([](const AreaWatchEntry&) { return true; }), 1);
    EXPECT_EQ(kList.GetCount(), 0);

    for (int i = 0; i < AreaWatchList::kCapacity; ++i)
        ASSERT_TRUE(kList.Push({}, AreaWatchEntry::kReportLeaving, -1));
    EXPECT_FALSE(kList.Push({}, AreaWatchEntry::kReportLeaving, -1));
    EXPECT_EQ(kList.GetCount(), AreaWatchList::kCapacity);
}
