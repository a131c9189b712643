/*
 * Checks the packed status word and the friend, promise, kingdom quest and party matching lists
 * through their public operations. Helpers build records from small numbers, so a test can name an
 * entry and see from its index how a removal shifted the rest. Messages are assembled with
 * ByteWriter, some announcing more records than they carry. Calendar times are built in the
 * machine's local zone, except where one test sets its own zone and puts the old one back.
 */
#include "client/data/records/CommunityLists.h"

#include "platform/os/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
CharNameKey Name(int iNumber)
{
    return CharNameKey::FromText("name" + std::to_string(iNumber));
}

FriendRecord MakeFriend(int iNumber, uint8_t uiLevel = 1)
{
    FriendRecord kRecord;
    kRecord.SetName(Name(iNumber));
    // Byte 21 is the one GetLevel reads, as the update to level 33 in the full-list test shows.
    kRecord.aucBytes[21] = uiLevel;
    return kRecord;
}

PromiseEntry MakePromise(int iNumber, uint8_t uiLevel = 1)
{
    PromiseEntry kEntry;
    kEntry.SetName(Name(iNumber));
    kEntry.SetLevel(uiLevel);
    return kEntry;
}

int64_t LocalTime(int iYear, int iMonth, int iDay, int iHour, int iMinute)
{
    std::tm kTime{};
    // std::tm counts years from 1900 and months from 0, so July 2026 becomes 126 and 6.
    kTime.tm_year = iYear - 1900;
    kTime.tm_mon = iMonth - 1;
    kTime.tm_mday = iDay;
    kTime.tm_hour = iHour;
    kTime.tm_min = iMinute;
    // A value of -1 lets mktime work out whether summer time applies; 0 would put summer dates an
    // hour off.
    kTime.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&kTime));
}

std::array<uint8_t, 69> KingdomRecord(uint32_t uiKey, uint8_t uiTag)
{
    std::array<uint8_t, 69> kBytes{};
    // The tag fills the whole record before the key overwrites bytes 0 to 3, so a test can read
    // byte 10 to tell which of two records with one key was stored.
    kBytes.fill(uiTag);
    ByteWriter(std::span<uint8_t>(kBytes).first(4)).U32(uiKey);
    return kBytes;
}
}  // namespace

TEST(StatusWordTest, StampKeepsHighBitsClearsOnlineAndDropsMinutes)
{
    // Starts with the top six bits and bit 0 set: the stamp must keep the former and clear the
    // latter.
    uint32_t uiWord = 0xFC000001u;
    StatusWord::StampAt(uiWord, LocalTime(2009, 7, 23, 14, 59));
    EXPECT_EQ(uiWord & 0xFC000000u, 0xFC000000u);
    EXPECT_EQ(uiWord & StatusWord::kDovera, 0u);
    EXPECT_EQ(StatusWord::GetYear(uiWord), 2009u);
    EXPECT_EQ(StatusWord::GetMonth(uiWord), 7u);
    EXPECT_EQ(StatusWord::GetDay(uiWord), 23u);
    // 14:59 must read back as hour 14; the minutes are cut off, not rounded.
    EXPECT_EQ(StatusWord::GetHour(uiWord), 14u);
}

TEST(StatusWordTest, ActiveWithinFiveDays)
{
    const int64_t iNow = LocalTime(2026, 3, 10, 12, 30);
    uint32_t uiRecent = 0;
    StatusWord::StampAt(uiRecent, iNow);
    uint32_t uiOld = 0;
    // The limit is 120 hours, so 121 hours back lies outside it, and dropping the minutes can only
    // make the stamp older.
    StatusWord::StampAt(uiOld, iNow - 121 * 3600);
    // kDovera counts as active without any date, while the word 0 below, with neither flag nor
    // date, does not.
    EXPECT_TRUE(IsActiveWithinFiveDays(StatusWord::kDovera, iNow));
    EXPECT_TRUE(IsActiveWithinFiveDays(uiRecent, iNow));
    EXPECT_FALSE(IsActiveWithinFiveDays(uiOld, iNow));
    EXPECT_FALSE(IsActiveWithinFiveDays(0, iNow));
    uint32_t uiNow = 0;
    StatusWord::StampNow(uiNow);
    EXPECT_TRUE(IsActiveWithinFiveDays(uiNow));
}

// The last-seen stamp is local wall time: in summer time 120 hours later is still wall time, so a
// member seen at 12:00 five days ago is no longer recently active at 12:30.
TEST(StatusWordTest, ActiveWithinFiveDaysFollowsSummerTime)
{
    // The value is copied because setenv may invalidate what getenv returned. Afterwards the
    // pointer serves just to tell an unset variable from an empty one.
    const char* pcOldZone = std::getenv("TZ");
    const std::string kOldZone = pcOldZone != nullptr ? pcOldZone : "";
    // A POSIX rule (central Europe, summer time from the last Sunday of March to the last of
    // October), so that the test needs no time zone files on the machine.
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    struct Case
    {
        int iSeenDay, iSeenHour;
        bool bActive;
    };
    // Seen from 12:30 on the 10th, 13:00 on the 5th is 119.5 hours back and still active, while
    // 12:00 is 120.5 hours back and 11:00 is 121.5.
    const Case kCases[] = {{5, 12, false}, {5, 13, true}, {5, 11, false}, {10, 12, true}};
    const int64_t iNow = LocalTime(2026, 7, 10, 12, 30);
    for (const Case& k : kCases)
    {
        uint32_t uiWord = 0;
        StatusWord::StampAt(uiWord, LocalTime(2026, 7, k.iSeenDay, k.iSeenHour, 0));
        // A failing EXPECT lets the test run on to restore TZ; a failing ASSERT would return first
        // and leave the changed zone to later tests in the process.
        EXPECT_EQ(IsActiveWithinFiveDays(uiWord, iNow), k.bActive) << k.iSeenDay << " " << k.iSeenHour;
    }
    if (pcOldZone != nullptr)
        ::setenv("TZ", kOldZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(FriendListTest, HoldsFiftyAndUpdatesEvenWhenFull)
{
    FriendList kList;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(kList.AddOrUpdate(MakeFriend(i)), 1);
    // Both calls meet a full list: the new name 50 is refused with 0, while the known name 7 is
    // overwritten and gives 2.
    EXPECT_EQ(kList.AddOrUpdate(MakeFriend(50)), 0);
    EXPECT_EQ(kList.AddOrUpdate(MakeFriend(7, 33)), 2);
    EXPECT_EQ(kList.Find(Name(7))->GetLevel(), 33);
    EXPECT_EQ(kList.GetCount(), 50);

    EXPECT_TRUE(kList.Remove(Name(0)));
    EXPECT_FALSE(kList.Remove(Name(0)));
    EXPECT_EQ(kList.GetCount(), 49);
    // With name 0 gone the others move down by one, so name 1 is at index 0 and name 49 at index
    // 48.
    EXPECT_EQ(kList.GetAt(0)->GetName(), Name(1));
    EXPECT_EQ(kList.GetAt(48)->GetName(), Name(49));
}

TEST(FriendListTest, SettersActOnTheNamedFriendOnly)
{
    FriendList kList;
    kList.AddOrUpdate(MakeFriend(1));
    CharNameKey kTrailing = Name(1);
    kTrailing.aucBytes[15] = 'x';  // differs after the terminator: another name
    EXPECT_FALSE(kList.SetDovera(kTrailing));
    EXPECT_TRUE(kList.SetDovera(Name(1)));
    EXPECT_EQ(kList.Find(Name(1))->GetStatus(), StatusWord::kDovera);
    EXPECT_TRUE(kList.StampLogoutByName(Name(1)));
    // The logout stamp does two things to the word: it clears kDovera and writes a date, so the
    // year is no longer 0.
    EXPECT_EQ(kList.Find(Name(1))->GetStatus() & StatusWord::kDovera, 0u);
    EXPECT_NE(StatusWord::GetYear(kList.Find(Name(1))->GetStatus()), 0u);
    EXPECT_FALSE(kList.StampLogout(1));
    // The eight bytes after "Town" are zero, and the comparison covers all 12, so the padding must
    // be stored too.
    const uint8_t aucMap[12] = {'T', 'o', 'w', 'n'};
    EXPECT_TRUE(kList.SetMapName(Name(1), aucMap));
    EXPECT_EQ(std::memcmp(kList.Find(Name(1))->GetMapName(), aucMap, 12), 0);
    EXPECT_TRUE(kList.SetFlag(Name(1), 1));
    EXPECT_TRUE(kList.SetLevel(Name(1), 9));
    EXPECT_EQ(kList.Find(Name(1))->GetFlag(), 1);
    EXPECT_EQ(kList.Find(Name(1))->GetLevel(), 9);
    EXPECT_FALSE(kList.SetLevel(Name(2), 9));
}

TEST(FriendListTest, MessageCountIsClampedToTheRecordsItHolds)
{
    FriendRecord kRecord = MakeFriend(3);
    std::memset(kRecord.aucBytes + 36, 'a', 32);  // a text that fills its field without a terminator
    ByteWriter kMessage;
    // Announces five records although one follows. The call reports false but keeps the one it
    // could read, and friend 9 from before the message is gone.
    kMessage.U8(5);
    kMessage.Bytes(kRecord.aucBytes, FriendRecord::kSize);
    FriendList kList;
    kList.AddOrUpdate(MakeFriend(9));
    EXPECT_FALSE(kList.ApplyMessage(kMessage.Bytes()));
    ASSERT_EQ(kList.GetCount(), 1);
    EXPECT_EQ(kList.GetAt(0)->GetText(), std::string(32, 'a'));
}

TEST(PromiseListTest, HeadEntryAndEntries)
{
    PromiseList kList;
    // A new list's head has an empty name but already carries a dated status word.
    EXPECT_TRUE(kList.GetHead().GetName().IsEmpty());
    EXPECT_NE(StatusWord::GetYear(kList.GetHead().GetStatus()), 0u);
    kList.SetHead(MakePromise(100, 50));
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(kList.AddOrUpdate(MakePromise(i)), 1);
    EXPECT_EQ(kList.AddOrUpdate(MakePromise(20)), 0);
    EXPECT_EQ(kList.AddOrUpdate(MakePromise(5, 40)), 2);
    // Name 21 is neither the head's nor an entry's, and the 20 entries leave no room to append it.
    // Name 100 below matches the head and replaces it.
    EXPECT_FALSE(kList.SetHeadOrEntry(MakePromise(21)));
    EXPECT_TRUE(kList.SetHeadOrEntry(MakePromise(100, 51)));
    EXPECT_EQ(kList.GetHead().GetLevel(), 51);

    int iIndex = 0;
    EXPECT_EQ(kList.Find(Name(100), iIndex), &kList.GetHead());
    // The head is found by name like an entry, but index -1 marks it as lying outside the list.
    EXPECT_EQ(iIndex, -1);
    ASSERT_NE(kList.Find(Name(5), iIndex), nullptr);
    EXPECT_EQ(iIndex, 5);
    EXPECT_TRUE(kList.SetLevel(Name(5), 41));
    EXPECT_EQ(kList.GetAt(5)->GetLevel(), 41);
    EXPECT_TRUE(kList.SetDovera(Name(100)));
    EXPECT_EQ(kList.GetHead().GetStatus() & StatusWord::kDovera, 1u);

    // Removing the head's name blanks the name alone: level 51 stays, and so do the 20 entries.
    EXPECT_TRUE(kList.RemoveName(Name(100)));
    EXPECT_TRUE(kList.GetHead().GetName().IsEmpty());
    EXPECT_EQ(kList.GetHead().GetLevel(), 51);
    EXPECT_EQ(kList.GetCount(), 20);
    EXPECT_TRUE(kList.RemoveName(Name(0)));
    EXPECT_EQ(kList.GetCount(), 19);
    EXPECT_EQ(kList.GetAt(0)->GetName(), Name(1));
    EXPECT_FALSE(kList.RemoveName(Name(0)));

    // Renaming keeps the entry's place, so the new name appears at index 0.
    EXPECT_TRUE(kList.Rename(Name(1), Name(77)));
    EXPECT_EQ(kList.GetAt(0)->GetName(), Name(77));
}

TEST(PromiseListTest, MessageSetsHeadResetsAndClampsItsCount)
{
    PromiseList kList;
    kList.AddOrUpdate(MakePromise(1));
    const PromiseEntry kHead = MakePromise(60, 12);
    // The message is the head entry, one byte, a 16-bit count and then the entries. With a count
    // of 0 the entry added above disappears and the head is still set.
    ByteWriter kEmpty;
    kEmpty.Bytes(kHead.aucBytes, PromiseEntry::kSize);
    kEmpty.U8(1);
    kEmpty.U16(0);
    EXPECT_TRUE(kList.ApplyMessage(kEmpty.Bytes()));
    EXPECT_EQ(kList.GetCount(), 0);
    EXPECT_EQ(kList.GetHead().GetName(), Name(60));

    ByteWriter kShort;
    kShort.Bytes(kHead.aucBytes, PromiseEntry::kSize);
    kShort.U8(0);
    // Announces 4000 entries with one present. The one is stored and the result is true, unlike
    // the friend list, which reports false for a short message.
    kShort.U16(4000);
    const PromiseEntry kOne = MakePromise(2);
    kShort.Bytes(kOne.aucBytes, PromiseEntry::kSize);
    EXPECT_TRUE(kList.ApplyMessage(kShort.Bytes()));
    EXPECT_EQ(kList.GetCount(), 1);
    // Ten bytes cannot hold even the head entry, so the message is rejected.
    EXPECT_FALSE(kList.ApplyMessage(std::vector<uint8_t>(10, 0)));
}

TEST(KingdomQuestListTest, AddUpdateRemoveAndStates)
{
    KingdomQuestList kList(1234);
    EXPECT_EQ(kList.GetTime(), 1234);
    const auto kFirst = KingdomRecord(11, 1);
    EXPECT_EQ(kList.AddOrUpdate(kFirst), 1);
    EXPECT_EQ(kList.AddOrUpdate(KingdomRecord(11, 2)), 0);  // replaced, still 0
    EXPECT_EQ(kList.GetAt(0)->aucBytes[10], 2);
    EXPECT_EQ(kList.GetCount(), 1);

    // A 16-bit count followed by 69-byte records. Keys 21, 22 and 23 land at indices 1 to 3,
    // behind key 11.
    ByteWriter kList3;
    kList3.U16(3);
    for (uint32_t uiKey : {21u, 22u, 23u})
    {
        const auto kRecord = KingdomRecord(uiKey, 0);
        kList3.Bytes(kRecord.data(), kRecord.size());
    }
    EXPECT_TRUE(kList.AddFromMessage(kList3.Bytes()));
    EXPECT_EQ(kList.GetCount(), 4);

    ByteWriter kStates;
    kStates.U16(3);
    // Key 99 is not in the list. That makes the result false, but does not stop the update: 21
    // before it and 23 after it are changed, and 22, which the message omits, keeps state 0.
    for (uint32_t uiKey : {21u, 99u, 23u})
    {
        kStates.U32(uiKey);
        kStates.U8(7);
        kStates.U16(0x1234);
    }
    EXPECT_FALSE(kList.UpdateFromMessage(kStates.Bytes()));
    EXPECT_EQ(kList.GetAt(1)->GetStateByte(), 7);
    EXPECT_EQ(kList.GetAt(3)->GetStateValue(), 0x1234);
    EXPECT_EQ(kList.GetAt(2)->GetStateByte(), 0);
    // A count of 0 is a valid message and succeeds.
    const std::vector<uint8_t> kNone{0, 0};
    EXPECT_TRUE(kList.UpdateFromMessage(kNone));

    // Remove returns the index the record had, or -1 when the key is absent. Key 23 then moves
    // from index 3 to 2.
    EXPECT_EQ(kList.Remove(22), 2);
    EXPECT_EQ(kList.Remove(22), -1);
    EXPECT_EQ(kList.GetAt(2)->GetKey(), 23u);
    kList.Reset(99);
    EXPECT_EQ(kList.GetCount(), 0);
    EXPECT_EQ(kList.GetTime(), 99);
}

TEST(KingdomQuestListTest, HoldsThreeHundredAndMessagesAreClamped)
{
    KingdomQuestList kList;
    for (uint32_t i = 0; i < 300; ++i)
        ASSERT_EQ(kList.AddOrUpdate(KingdomRecord(i, 0)), 1);
    EXPECT_EQ(kList.AddOrUpdate(KingdomRecord(1000, 0)), 0);
    // Key 5 is present, but 0 is also the result of a replacement, so only byte 10 shows that the
    // record was left alone.
    EXPECT_EQ(kList.AddOrUpdate(KingdomRecord(5, 9)), 0);
    EXPECT_EQ(kList.GetAt(5)->aucBytes[10], 0);  // full: no update is tried
    EXPECT_EQ(kList.GetCount(), 300);

    KingdomQuestList kOther;
    ByteWriter kShort;
    // Announces 60000 records and carries one: it is stored, and the result is false.
    kShort.U16(60000);
    const auto kRecord = KingdomRecord(1, 0);
    kShort.Bytes(kRecord.data(), kRecord.size());
    EXPECT_FALSE(kOther.AddFromMessage(kShort.Bytes()));
    EXPECT_EQ(kOther.GetCount(), 1);
}

TEST(PartyMatchingListTest, AddFindUnlinkAndCap)
{
    PartyMatchingList kList;
    PartyMatchingRecord kRecord;
    CharNameKey kName = Name(1);
    // The name occupies bytes 6 to 21 and the text the 128 bytes from 22. The text is filled
    // without a terminator, so GetText has to stop at the field's end.
    std::memcpy(kRecord.aucBytes + 6, kName.aucBytes, 16);
    std::memset(kRecord.aucBytes + 22, 'z', 128);
    EXPECT_TRUE(kList.AddOrUpdate(kRecord));
    // Adding and updating both return true, so the count of 1 and the changed byte 0 are what
    // prove the record was replaced.
    kRecord.aucBytes[0] = 5;
    EXPECT_TRUE(kList.AddOrUpdate(kRecord));
    EXPECT_EQ(kList.GetCount(), 1);
    ASSERT_NE(kList.Find(kName), nullptr);
    EXPECT_EQ(kList.Find(kName)->aucBytes[0], 5);
    EXPECT_EQ(kList.Find(kName)->GetText(), std::string(128, 'z'));
    // Unlinking null does nothing; the entry is still there for RemoveName to remove.
    kList.Unlink(nullptr);
    EXPECT_TRUE(kList.RemoveName(kName));
    EXPECT_FALSE(kList.RemoveName(kName));
    EXPECT_EQ(kList.GetCount(), 0);
    EXPECT_TRUE(kList.GetEntries().empty());

    for (int i = 0; i < PartyMatchingList::kCapacity; ++i)
    {
        // Each name must differ, since a repeated one would update its record and the list would
        // never fill.
        const CharNameKey kEach = Name(i);
        std::memcpy(kRecord.aucBytes + 6, kEach.aucBytes, 16);
        ASSERT_TRUE(kList.AddOrUpdate(kRecord));
    }
    const CharNameKey kLate = Name(PartyMatchingList::kCapacity);
    std::memcpy(kRecord.aucBytes + 6, kLate.aucBytes, 16);
    EXPECT_FALSE(kList.AddOrUpdate(kRecord));
    EXPECT_EQ(kList.GetCount(), PartyMatchingList::kCapacity);
    kList.Clear();
    EXPECT_EQ(kList.GetCount(), 0);
}
