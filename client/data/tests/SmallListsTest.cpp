/*
 * Exercises two small bounded lists through their public calls: a block list that matches entries
 * by a 16-byte name, and an item list that stores raw 16-byte records under a key in their first
 * four bytes. The block lists are local to their tests, but the item list is reached through Get()
 * and shared, so its test resets it before and after use.
 */
#include "client/data/records/SmallLists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace
{
ChatBlockEntry MakeBlockEntry(int iNumber, uint16_t uiValue)
{
    ChatBlockEntry kEntry;
    std::snprintf(reinterpret_cast<char*>(kEntry.aucName), sizeof(kEntry.aucName), "name%d", iNumber);
    kEntry.uiValue = uiValue;
    return kEntry;
}

// The tag fills the whole record first and the key then overwrites bytes 0 to 3, so byte 4 still
// shows which record a slot holds. Key 1000 is stored as E8 03 00 00.
void MakeItemRecord(uint8_t (&aucRecord)[16], uint32_t uiKey, uint8_t uiTag)
{
    std::memset(aucRecord, uiTag, sizeof(aucRecord));
    aucRecord[0] = static_cast<uint8_t>(uiKey);
    aucRecord[1] = static_cast<uint8_t>(uiKey >> 8);
    aucRecord[2] = static_cast<uint8_t>(uiKey >> 16);
    aucRecord[3] = static_cast<uint8_t>(uiKey >> 24);
}
}  // namespace

TEST(ChatBlockListTest, HoldsAHundredNamesAndUpdatesEvenWhenFull)
{
    ChatBlockList kList;
    for (int i = 0; i < ChatBlockList::kCapacity; ++i)
        ASSERT_EQ(kList.AddOrUpdate(MakeBlockEntry(i, 1)), 1) << i;
    // The results tell the cases apart: 1 for an added name, 0 for a new name refused by the full
    // list, 2 for an existing entry updated.
    EXPECT_EQ(kList.AddOrUpdate(MakeBlockEntry(100, 1)), 0);
    EXPECT_EQ(kList.AddOrUpdate(MakeBlockEntry(42, 9)), 2);
    ASSERT_NE(kList.FindByName(MakeBlockEntry(42, 0).aucName), nullptr);
    EXPECT_EQ(kList.FindByName(MakeBlockEntry(42, 0).aucName)->uiValue, 9);
    EXPECT_EQ(kList.GetCount(), 100);
}

TEST(ChatBlockListTest, AllSixteenNameBytesAreCompared)
{
    ChatBlockList kList;
    ChatBlockEntry kA = MakeBlockEntry(1, 1);
    ChatBlockEntry kB = kA;
    kB.aucName[15] = 'x';  // differs only after the terminator
    EXPECT_EQ(kList.AddOrUpdate(kA), 1);
    EXPECT_EQ(kList.AddOrUpdate(kB), 1);
    EXPECT_TRUE(kList.Remove(kA.aucName));
    EXPECT_FALSE(kList.Remove(kA.aucName));
    ASSERT_NE(kList.GetAt(0), nullptr);
    EXPECT_EQ(kList.GetAt(0)->aucName[15], 'x');
}

TEST(ItemEntryListTest, KeepsTwentyFourRecordsInInsertionOrder)
{
    ItemEntryList& rkList = ItemEntryList::Get();
    rkList.Reset();
    uint8_t aucRecord[16];
    for (uint32_t i = 0; i < 24; ++i)
    {
        MakeItemRecord(aucRecord, 1000 + i, static_cast<uint8_t>(i));
        ASSERT_TRUE(rkList.Add(aucRecord));
    }
    MakeItemRecord(aucRecord, 5000, 0);
    EXPECT_FALSE(rkList.Add(aucRecord));

    rkList.Reset();
    for (uint32_t uiKey : {7u, 8u, 9u})
    {
        MakeItemRecord(aucRecord, uiKey, static_cast<uint8_t>(uiKey));
        rkList.Add(aucRecord);
    }
    // Removal closes the gap: 8 and 9 move to positions 0 and 1, and position 2 reads as null.
    EXPECT_TRUE(rkList.Remove(7));
    EXPECT_FALSE(rkList.Remove(7));
    ASSERT_NE(rkList.GetAt(0), nullptr);
    EXPECT_EQ(rkList.GetAt(0)[4], 8);
    EXPECT_EQ(rkList.GetAt(1)[4], 9);
    EXPECT_EQ(rkList.GetAt(2), nullptr);
    EXPECT_EQ(rkList.GetAt(-1), nullptr);
    EXPECT_EQ(rkList.FindByKey(9), rkList.GetAt(1));
    EXPECT_EQ(rkList.FindByKey(0x09000000), nullptr);  // the key is little-endian
    rkList.Reset();
}
