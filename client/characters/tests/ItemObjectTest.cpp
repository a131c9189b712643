/*
 * Feeds hand-built byte messages and filled records to the item code and checks the objects,
 * lengths and fields that come back. A message entry is a length byte, a 16-bit location, a 16-bit
 * id and class data; the table row of the id decides how much data belongs to it. Compact entries
 * hold just the id and the data. Tests that look up ids first build an ItemTableScope, whose
 * default rows give id 1000 + n the class n for 0 to 27. Sizes read from messages come first, then
 * fields by class, items made from an id alone, and checks on bare table columns.
 */
#include "client/characters/items/ItemObject.h"
#include "client/characters/tests/ItemTestTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint8_t> Data(size_t uiSize, uint8_t ucFill = 0x11) { return std::vector<uint8_t>(uiSize, ucFill); }

// Class data whose fixed part ends with an option count byte.
std::vector<uint8_t> WithOptionByte(size_t uiFixed, uint8_t ucOptionByte, size_t uiOptionBytes)
{
    // uiFixed must be at least 1, because back() needs an element to overwrite. WithOptionByte(18,
    // 0x05, 6) gives 17 bytes of 0x22, the 0x05, then six of 0x33: 24 bytes in all. The fillers
    // are non-zero, so copied bytes stand out from the zeros of a record.
    std::vector<uint8_t> kData(uiFixed, 0x22);
    kData.back() = ucOptionByte;
    kData.insert(kData.end(), uiOptionBytes, 0x33);
    return kData;
}
}  // namespace

// The option byte holds its count above bit 0, and an option takes three bytes: 0x05 is two
// options, so six bytes follow. Class 13 counts entries of ten bytes with the whole byte, class 15
// entries of eight bytes with the low four bits, so 0xF3 means three entries and 24 bytes.
TEST(ItemObjectTest, EntryLengthsFollowTheWireCountOfEachClass)
{
    // Declared before the items so that it is destroyed after them: its destructor releases the
    // tables that the item code looks ids up in.
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    const struct
    {
        const char* pcName;
        uint16_t usId;
        std::vector<uint8_t> kData;
        uint32_t uiLength;  // the entry's length, header included
        // Where this is false the length still matters. An empty id or an id without a row ends
        // after the five header bytes, whatever the length byte says; a row of unknown class adds
        // the length byte, 5 + 7 = 12.
        bool bObject;
    } akCases[] = {
        {"class 0 count byte", 1000, Data(1), 6, true},
        {"class 1 16-bit count", 1001, Data(2), 7, true},
        {"class 2 32-bit count", 1002, Data(4), 9, true},
        {"class 4 two options", 1004, WithOptionByte(18, 0x05, 6), 5 + 18 + 6, true},
        {"class 5 two options shown", 1005, WithOptionByte(45, 0x05, 6), 56, true},
        {"class 5 no options", 1005, WithOptionByte(45, 0x00, 0), 50, true},
        {"class 6 one option", 1006, WithOptionByte(8, 0x03, 3), 5 + 8 + 3, true},
        {"class 9 furniture", 1009, Data(36), 41, true},
        {"class 10 expiry", 1010, Data(4), 9, true},
        {"class 11 one skipped byte", 1011, Data(1), 6, true},
        {"class 13 no entries", 1013, {0}, 6, true},
        {"class 13 two entries", 1013, WithOptionByte(1, 2, 20), 5 + 1 + 20, true},
        {"class 15 low four bits", 1015, WithOptionByte(1, 0xF3, 24), 5 + 1 + 24, true},
        {"class 16 one skipped byte", 1016, Data(1), 6, true},
        {"class 17 no data", 1017, {}, 5, true},
        {"class 23 eight bytes", 1023, Data(8), 13, true},
        {"class 26 value", 1026, Data(4), 9, true},
        {"empty id", 0xFFFF, Data(9), 5, false},
        {"id without row", 4321, Data(9), 5, false},
        {"unknown class steps over the length byte", 1100, Data(7), 12, false},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        ItemMessageBuilder kMessage;
        // Eight more bytes follow the entry, as they would inside a longer message, so reading too
        // far shows up as a wrong position instead of stopping at the end of the buffer.
        kMessage.Entry(0x2405, kCase.usId, kCase.kData).Fill(8, 0xEE);
        ByteReader kReader(kMessage.Data().data(), kMessage.Data().size());
        uint16_t usLocation = 0;
        uint32_t uiLength = 0;
        ItemObjectPtr spItem = ReadItemEntry(kReader, usLocation, uiLength);
        EXPECT_EQ(usLocation, 0x2405);
        EXPECT_EQ(uiLength, kCase.uiLength);
        // The position has to agree with the reported length, because the next entry of a message
        // starts there.
        EXPECT_EQ(kReader.Position(), kCase.uiLength);
        EXPECT_EQ(spItem != nullptr, kCase.bObject);
        if (spItem)
        {
            EXPECT_EQ(spItem->GetItemId(), kCase.usId);
        }
    }
}

// Two limits are kept apart here: how much the record can hold and how much the message claims.
// Surplus entries are dropped from the record, but the reader still passes over them; otherwise it
// would take leftover data for the next entry.
TEST(ItemObjectTest, OverCountedEntriesStayInsideTheRecordAndStillAdvanceByTheirCount)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    const struct
    {
        const char* pcName;
        uint16_t usId;
        std::vector<uint8_t> kData;
        uint32_t uiLength;
        // For the option classes this is the list start plus eight options of three bytes. Class 4
        // has its option byte at 19, so the options fill bytes 20 to 43; class 6 has it at 9, so
        // they fill 10 to 33.
        uint32_t uiLastKept;  // last record byte holding copied data
    } akCases[] = {
        // 255 entries of 10 bytes claimed: 10 fit from byte 3 to the record's end.
        {"class 13 with 255 entries", 1013, WithOptionByte(1, 255, 2550), 5 + 1 + 2550, 102},
        // 15 entries of 8 bytes claimed: twelve fit (bytes 3-98).
        {"class 15 with 15 entries", 1015, WithOptionByte(1, 0x0F, 120), 5 + 1 + 120, 98},
        // 127 options claimed: eight are kept (bytes 47-70).
        {"class 5 with 127 options", 1005, WithOptionByte(45, 0xFF, 381), 5 + 45 + 381, 70},
        {"class 4 with 127 options", 1004, WithOptionByte(18, 0xFF, 381), 5 + 18 + 381, 43},
        {"class 6 with 127 options", 1006, WithOptionByte(8, 0xFF, 381), 5 + 8 + 381, 33},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        ItemMessageBuilder kMessage;
        // Written without Entry(), with a length byte of 0: data such as the 2551 bytes of class
        // 13 does not fit a byte. The expected lengths therefore have to come from the counts in
        // the data.
        kMessage.U8(0).U16(0x2400).U16(kCase.usId).Bytes(kCase.kData);
        ByteReader kReader(kMessage.Data().data(), kMessage.Data().size());
        uint16_t usLocation = 0;
        uint32_t uiLength = 0;
        ItemObjectPtr spItem = ReadItemEntry(kReader, usLocation, uiLength);
        ASSERT_NE(spItem, nullptr);
        EXPECT_EQ(uiLength, kCase.uiLength);
        EXPECT_TRUE(kReader.AtEnd());
        const ItemRecord& kRecord = spItem->GetRecord();
        // The fillers are non-zero, so this shows that copying reached the last kept byte, and the
        // loop below shows that it went no further.
        EXPECT_NE(kRecord[kCase.uiLastKept], 0);
        for (uint32_t i = kCase.uiLastKept + 1; i < kItemRecordSize; ++i)
            EXPECT_EQ(kRecord[i], 0) << "record byte " << i;
    }
}

// In these cases the class asks for more than the message holds. Option byte 0x07 claims three
// options, nine bytes, where five are present; three class 13 entries need 30 bytes where 29 are
// present.
TEST(ItemObjectTest, ShortEntriesGiveNoObjectAndFailTheReader)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    const struct
    {
        const char* pcName;
        uint16_t usId;
        std::vector<uint8_t> kData;
    } akCases[] = {
        {"class 2 with three of four bytes", 1002, Data(3)},
        {"class 5 fixed part cut", 1005, Data(30)},
        {"class 5 options cut", 1005, WithOptionByte(45, 0x07, 5)},
        {"class 13 entries cut", 1013, WithOptionByte(1, 3, 29)},
        {"class 9 cut", 1009, Data(35)},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        ItemMessageBuilder kMessage;
        kMessage.U8(0).U16(0x2401).U16(kCase.usId).Bytes(kCase.kData);
        ByteReader kReader(kMessage.Data().data(), kMessage.Data().size());
        uint16_t usLocation = 0;
        uint32_t uiLength = 0;
        EXPECT_EQ(ReadItemEntry(kReader, usLocation, uiLength), nullptr);
        // The location comes before the cut data, so it is delivered even though no object is
        // made.
        EXPECT_EQ(usLocation, 0x2401);
        // The length reported is the one the entry should have had: class 2 needs 5 + 4 = 9 bytes,
        // and the message has 8.
        EXPECT_GT(uiLength, kMessage.Data().size());
        EXPECT_TRUE(kReader.Failed());
    }
}

// The storage reader differs from ReadItemEntry for a class it does not know: the seven data bytes
// are left out of the length, which is 5 here and would be 12 there.
TEST(ItemObjectTest, StorageEntriesOfAnUnknownClassCountOnlyTheHeader)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ItemMessageBuilder kMessage;
    kMessage.Entry(0x1803, 1100, Data(7));
    ByteReader kReader(kMessage.Data().data(), kMessage.Data().size());
    uint16_t usLocation = 0;
    uint32_t uiLength = 0;
    EXPECT_EQ(ReadStorageItemEntry(kReader, usLocation, uiLength), nullptr);
    EXPECT_EQ(usLocation, 0x1803);
    EXPECT_EQ(uiLength, 5u);
}

// A compact entry has no length byte, so nothing tells how much data an unknown class carries and
// the length stops after the two id bytes. For id 1005 it is 2 + 45 + 3 = 50, with one option from
// byte 0x03.
TEST(ItemObjectTest, CompactEntriesCountTheIdAndTheClassData)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    const struct
    {
        uint16_t usId;
        std::vector<uint8_t> kData;
        uint32_t uiLength;
        bool bObject;
    } akCases[] = {
        {1001, {7, 0}, 4, true},
        {1005, WithOptionByte(45, 0x03, 3), 2 + 48, true},
        {0xFFFF, Data(4), 2, false},
        {4321, Data(4), 2, false},
        {1100, Data(4), 2, false},
    };
    for (const auto& kCase : akCases)
    {
        ItemMessageBuilder kMessage;
        kMessage.U16(kCase.usId).Bytes(kCase.kData);
        ByteReader kReader(kMessage.Data().data(), kMessage.Data().size());
        uint32_t uiLength = 0;
        ItemObjectPtr spItem = CreateItem(kReader, uiLength);
        EXPECT_EQ(uiLength, kCase.uiLength) << kCase.usId;
        EXPECT_EQ(spItem != nullptr, kCase.bObject) << kCase.usId;
    }
}

TEST(ItemObjectTest, CountsAndFieldsFollowTheClass)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    const struct
    {
        uint16_t usId;
        std::vector<uint8_t> kData;
        uint32_t uiCount;
        // Two id bytes plus the data the class keeps, with room for eight options whether or not
        // they are present: class 5 gives 2 + 45 + 24 = 71 even with an empty list.
        uint32_t uiRecordSize;
        // Read from a place that depends on the class: the first data byte for class 5, the fifth
        // for class 4. The lambdas below set just that byte, and the 0x22 around it would expose a
        // read from elsewhere.
        uint32_t uiUpgrade;
    } akCases[] = {
        {1000, {9}, 9, 3, 0},
        {1001, {0x34, 0x12}, 0x1234, 4, 0},
        {1002, {1, 2, 3, 4}, 0x04030201, 6, 0},
        {1014, {5}, 5, 3, 0},
        {1021, {0, 1}, 256, 4, 0},
        {1005, [] { auto k = WithOptionByte(45, 0, 0); k[0] = 7; return k; }(), 1, 71, 7},
        {1004, [] { auto k = WithOptionByte(18, 0, 0); k[4] = 3; return k; }(), 1, 44, 3},
        {1010, Data(4), 1, 6, 0},
        {1013, {0}, 1, 0, 0},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.usId);
        ItemMessageBuilder kMessage;
        kMessage.U16(kCase.usId).Bytes(kCase.kData);
        ByteReader kReader(kMessage.Data().data(), kMessage.Data().size());
        uint32_t uiLength = 0;
        ItemObjectPtr spItem = CreateItem(kReader, uiLength);
        ASSERT_NE(spItem, nullptr);
        // Counts are little-endian, so {0x34, 0x12} is 0x1234 and {0, 1} is 256. Classes that
        // carry no count report 1.
        EXPECT_EQ(spItem->GetCount(), kCase.uiCount);
        EXPECT_EQ(spItem->GetRecordSize(), kCase.uiRecordSize);
        EXPECT_EQ(spItem->GetUpgradeLevel(), kCase.uiUpgrade);
        EXPECT_EQ(spItem->IsStack(), kCase.uiCount > 1);
    }
}

// The expected numbers double as offsets. A count of 2 is one byte read at offset 2, 0x0302 is two
// bytes from there and 0x05040302 is four; an upgrade level of 6 was read at offset 6.
TEST(ItemObjectTest, EveryClassHasItsRecordSizeCountWidthAndFieldPlaces)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    // Record bytes 2.. hold their own offsets, so a field read shows where it was read.
    const struct
    {
        uint32_t uiClass;
        uint32_t uiRecordSize;
        uint32_t uiCount;
        uint32_t uiUpgrade;
        // This and the two fields after it are offsets into the record, with -1 where the class
        // has no such field. They do not depend on the record size: class 18 has size 0 and still
        // an expiry at 2.
        int32_t iExpiry;
        int32_t iOptions;
        int32_t iStatMarks;
    } akCases[] = {
        {0, 3, 2, 0, -1, -1, -1},         {1, 4, 0x0302, 0, -1, -1, -1},   {2, 6, 0x05040302, 0, -1, -1, -1},
        {3, 4, 0x0302, 0, -1, -1, -1},    {4, 44, 1, 6, 2, 19, 9},          {5, 71, 1, 2, 42, 46, -1},
        {6, 34, 1, 2, 5, 9, -1},          {7, 34, 1, 2, 5, 9, -1},          {8, 34, 1, 2, 5, 9, -1},
        {9, 38, 1, 0, -1, -1, -1},        {10, 6, 1, 0, 2, -1, -1},         {11, 3, 1, 0, -1, -1, -1},
        {12, 3, 2, 0, -1, -1, -1},        {13, 0, 1, 0, -1, -1, -1},        {14, 3, 2, 0, -1, -1, -1},
        {15, 0, 1, 0, -1, -1, -1},        {16, 0, 1, 0, -1, -1, -1},        {17, 0, 1, 0, -1, -1, -1},
        {18, 0, 1, 0, 2, -1, -1},         {19, 3, 2, 0, -1, -1, -1},        {20, 3, 2, 0, -1, -1, -1},
        {21, 4, 0x0302, 0, -1, -1, -1},   {22, 3, 2, 0, -1, -1, -1},        {23, 10, 1, 0, 4, -1, -1},
        {24, 6, 1, 0, -1, -1, -1},        {25, 3, 2, 0, -1, -1, -1},        {26, 6, 1, 0, -1, -1, -1},
        {27, 6, 1, 0, 2, -1, -1},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.uiClass);
        ItemRecord kRecord{};
        for (uint32_t i = 2; i < kItemRecordSize; ++i)
            kRecord[i] = static_cast<uint8_t>(i);
        // The id goes into bytes 0 and 1, which the loop leaves alone, and selects the table row
        // and with it the class under test.
        SetRecordU16(kRecord, 0, static_cast<uint16_t>(1000 + kCase.uiClass));
        ItemObjectPtr spItem = CreateItemFromRecord(kRecord);
        ASSERT_NE(spItem, nullptr);
        EXPECT_EQ(spItem->GetItemClass(), kCase.uiClass);
        EXPECT_EQ(spItem->GetRecordSize(), kCase.uiRecordSize);
        EXPECT_EQ(spItem->GetCount(), kCase.uiCount);
        EXPECT_EQ(spItem->IsStack(), kCase.uiCount > 1);
        EXPECT_EQ(spItem->GetUpgradeLevel(), kCase.uiUpgrade);
        EXPECT_EQ(spItem->GetExpiryOffset(), kCase.iExpiry);
        EXPECT_EQ(spItem->GetOptionListOffset(), kCase.iOptions);
        EXPECT_EQ(spItem->GetStatMarksOffset(), kCase.iStatMarks);
    }
}

TEST(ItemObjectTest, SetCountStoresAByteOnlyWhereTheClassAllowsIt)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    for (uint16_t usId : {1000, 1001, 1002, 1012})
    {
        ItemObjectPtr spItem = CreateItemById(usId);
        ASSERT_NE(spItem, nullptr);
        // 200 fits a single byte, so it suits all the count widths used here. It lies above the
        // rows' stack limits of 50 and 1 and is still stored: SetCount does not clamp to them.
        spItem->SetCount(200);
        EXPECT_EQ(spItem->GetCount(), 200u) << usId;
    }
    // Classes 14 and 21 do have a count in the record, yet SetCount leaves it as it was; class 5
    // has none.
    for (uint16_t usId : {1014, 1021, 1005})
    {
        ItemObjectPtr spItem = CreateItemById(usId);
        const uint32_t uiBefore = spItem->GetCount();
        spItem->SetCount(200);
        EXPECT_EQ(spItem->GetCount(), uiBefore) << usId;
    }
}

TEST(ItemObjectTest, DisplayItemsHaveEmptyTitlesAndTheShownOptionFlag)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ItemObjectPtr spWeapon = CreateItemById(1005);
    ASSERT_NE(spWeapon, nullptr);
    // An item made from an id alone has no message data, so its three title places, six bytes
    // apart, must hold the empty id. A zero there would read as id 0.
    for (uint32_t uiSlot : {5u, 11u, 17u})
        EXPECT_EQ(RecordU16(spWeapon->GetRecord(), uiSlot), kNoItemId);
    // The value 1 is an option count of zero with bit 0, the shown flag, set. Class 6 has the same
    // byte at 9.
    EXPECT_EQ(spWeapon->GetRecord()[46], 1);
    ItemObjectPtr spArmour = CreateItemById(1006);
    EXPECT_EQ(spArmour->GetRecord()[9], 1);
    ItemObjectPtr spPotion = CreateItemById(1000);
    EXPECT_EQ(spPotion->GetCount(), 0u);
    EXPECT_FALSE(spPotion->IsStack());
    EXPECT_EQ(CreateItemById(kNoItemId), nullptr);
    EXPECT_EQ(CreateItemById(1100), nullptr);
    // Row 1106 is written without a view row, and the item is still created.
    EXPECT_FALSE(CreateItemById(1106)->HasViewRow());
    EXPECT_TRUE(CreateItemById(1000)->HasViewRow());
}

// The link is by name, not by id: item 1102 and effect row 1 are both called "ChargedBow". The 17
// comes from the message and the 40 from the effect row, so the two values cannot be mixed up
// unnoticed.
TEST(ItemObjectTest, ChargedItemsTakeTheirValueFromTheNamedEffectRow)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ItemMessageBuilder kMessage;
    kMessage.U16(1102).U32(17);
    ByteReader kReader(kMessage.Data().data(), kMessage.Data().size());
    uint32_t uiLength = 0;
    ItemObjectPtr spItem = CreateItem(kReader, uiLength);
    ASSERT_NE(spItem, nullptr);
    ASSERT_EQ(spItem->GetItemClass(), 26u);
    // The downcast is unchecked, so the class is asserted first.
    auto* pkCharged = static_cast<ChargedValueItem*>(spItem.get());
    EXPECT_EQ(pkCharged->GetValue(), 17u);
    EXPECT_EQ(pkCharged->GetChargedValue(), 40);
    // An item without an effect row of its name keeps 0.
    ItemObjectPtr spPlain = CreateItemById(1026);
    ASSERT_NE(spPlain, nullptr);
    EXPECT_EQ(static_cast<ChargedValueItem*>(spPlain.get())->GetChargedValue(), 0);
}

// The unlike pair shares class 0 and a stack limit of 50 but differs in id, 1107 and 1000, and in
// use kind, 3 and 0.
TEST(ItemObjectTest, SameKindNeedsTheSameIdAndUseKindByte)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ItemObjectPtr spA = CreateItemById(1107);
    ItemObjectPtr spB = CreateItemById(1107);
    ItemObjectPtr spOther = CreateItemById(1000);
    EXPECT_TRUE(spA->IsSameKind(*spB));
    EXPECT_FALSE(spA->IsSameKind(*spOther));
}

TEST(ItemObjectTest, WeaponGroupsFollowHandFlagAndWeaponKind)
{
    // These checks read nothing but the columns passed in, so no tables are loaded.
    auto Row = [](uint8_t ucHand, uint32_t uiKind) {
        ItemInfoColumns kRow;
        kRow.ucHandFlag = ucHand;
        kRow.uiWeaponKind = uiKind;
        return kRow;
    };
    // Kind 4 alone does not settle the group: with hand flag 0 it belongs to group 10, with hand
    // flag 1 to group 70.
    EXPECT_TRUE(IsWeaponGroup10(Row(0, 4)));
    EXPECT_FALSE(IsWeaponGroup10(Row(1, 4)));
    EXPECT_FALSE(IsWeaponGroup20(Row(1, 4)));
    EXPECT_TRUE(IsWeaponGroup70(Row(1, 4)));
    EXPECT_TRUE(IsWeaponGroup20(Row(1, 13)));
    EXPECT_TRUE(IsWeaponGroup30(Row(0, 2)));
    EXPECT_TRUE(IsWeaponGroup40(Row(1, 10)));
    EXPECT_TRUE(IsWeaponGroup60(Row(0, 11)));
    EXPECT_FALSE(IsWeaponGroup60(Row(0, 12)));
    EXPECT_TRUE(IsWeaponGroup80(Row(2, 16)));
    EXPECT_FALSE(IsWeaponGroup80(Row(0, 16)));
    ItemInfoColumns kRow;
    // The range covers the classes 0 to 27 of the default rows, so a class wrongly added to or
    // dropped from the set is reported by number.
    for (uint32_t uiClass = 0; uiClass <= 27; ++uiClass)
    {
        kRow.uiItemClass = uiClass;
        EXPECT_EQ(IsHandEquipClass(kRow), uiClass == 5 || uiClass == 7 || uiClass == 26) << uiClass;
    }
}
