/*
 * Exercises the player character data, one shared object reached through Get, by setting fields,
 * applying messages and reading the results back. Since the object outlives a test, the fixture
 * resets it before and after each one. Avatars are held by position but selected and removed by
 * the slot number inside their record. Counts that come with data are limited by both the places
 * available and the bytes really present.
 */
#include "client/data/records/PlayerCharData.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The name starts at byte 4 and the slot number is byte 22. The name is copied without its
// terminator, which the zeroed record supplies for the short names used here.
AvatarRecord MakeAvatar(const char* pcName, uint8_t uiSlot)
{
    AvatarRecord kRecord{};
    std::memcpy(kRecord.data() + 4, pcName, std::strlen(pcName));
    kRecord[22] = uiSlot;
    return kRecord;
}
}  // namespace

class PlayerCharDataTest : public ::testing::Test
{
protected:
    void SetUp() override { m_rkData.Reset(); }
    void TearDown() override
    {
        // A hook may capture a local variable of the test that set it. It is dropped before the
        // reset so that nothing can call into a variable that no longer exists.
        PlayerCharData::SetMainCharMaxHpHook(nullptr);
        m_rkData.Reset();
    }
    PlayerCharData& m_rkData = PlayerCharData::Get();
};

TEST_F(PlayerCharDataTest, StartsWithTheDefaults)
{
    EXPECT_STREQ(m_rkData.GetName(), "Tester");
    EXPECT_STREQ(m_rkData.GetMapName(), "Rou");
    EXPECT_EQ(m_rkData.GetClass(), 1);
    EXPECT_EQ(m_rkData.GetPositionX(), 3550);
    EXPECT_EQ(m_rkData.GetPositionY(), 3634);
    // The value 255 means that no slot is selected, so there is no selected avatar either.
    EXPECT_EQ(m_rkData.GetSelectedSlot(), 255);
    EXPECT_EQ(m_rkData.GetAvatarCount(), 0);
    EXPECT_EQ(m_rkData.GetSelectedAvatar(), nullptr);
}

// Six records are cut to four, a count of -3 gives an empty list, and two records plus five bytes
// under a count of 4 give two. Removing slot 1 from slots 0, 1 and 2 leaves slot 2 at position 1,
// so position and slot can differ.
TEST_F(PlayerCharDataTest, AvatarListKeepsFourAndRemovalMovesTheRestDown)
{
    std::vector<uint8_t> kRecords;
    for (uint8_t i = 0; i < 6; ++i)
    {
        const AvatarRecord kAvatar = MakeAvatar("A", i);
        kRecords.insert(kRecords.end(), kAvatar.begin(), kAvatar.end());
    }
    m_rkData.SetAvatarList(kRecords.data(), kRecords.size(), 6);
    EXPECT_EQ(m_rkData.GetAvatarCount(), 4);
    m_rkData.SetAvatarList(kRecords.data(), kRecords.size(), -3);
    EXPECT_EQ(m_rkData.GetAvatarCount(), 0);
    m_rkData.SetAvatarList(kRecords.data(), 2 * kAvatarRecordSize + 5, 4);  // two whole records
    EXPECT_EQ(m_rkData.GetAvatarCount(), 2);

    m_rkData.SetAvatarList(nullptr, 0, 0);
    ASSERT_TRUE(m_rkData.AddAvatar(MakeAvatar("Zero", 0)));
    ASSERT_TRUE(m_rkData.AddAvatar(MakeAvatar("One", 1)));
    ASSERT_TRUE(m_rkData.AddAvatar(MakeAvatar("Two", 2)));
    m_rkData.RemoveAvatarBySlot(1);
    EXPECT_EQ(m_rkData.GetAvatarCount(), 2);
    EXPECT_EQ((*m_rkData.GetAvatar(0))[22], 0);
    EXPECT_EQ((*m_rkData.GetAvatar(1))[22], 2);
    EXPECT_EQ(m_rkData.FindAvatarByName("One"), nullptr);
    m_rkData.RemoveAvatarBySlot(2);
    EXPECT_EQ(m_rkData.FindAvatarByName("Two"), nullptr);  // no stale record is found
    EXPECT_NE(m_rkData.FindAvatarByName("Zero"), nullptr);
    m_rkData.SetSelectedSlot(0);
    EXPECT_EQ(m_rkData.GetSelectedAvatar(), m_rkData.GetAvatar(0));
}

// There are four slots, 0 to 3. With 0, 1 and 3 taken the answer is 2; once that is filled the
// search gives -1 and a further avatar is refused.
TEST_F(PlayerCharDataTest, FreeSlotIsTheLowestUnused)
{
    for (uint8_t uiSlot : {0, 1, 3})
        m_rkData.AddAvatar(MakeAvatar("x", uiSlot));
    EXPECT_EQ(m_rkData.FindFreeSlot(), 2);
    m_rkData.AddAvatar(MakeAvatar("y", 2));
    EXPECT_EQ(m_rkData.FindFreeSlot(), -1);
    EXPECT_FALSE(m_rkData.AddAvatar(MakeAvatar("z", 9)));
}

// The class starts at bit 2 and the gender is bit 7. Class 5 adds 5 << 2 = 0x14 to 0x83, giving
// 0x97 with the low two bits and the gender kept; clearing the gender then leaves 0x17.
TEST_F(PlayerCharDataTest, ClassAndGenderShareTheFirstShapeByte)
{
    m_rkData.SetShape({0x83, 0, 0, 0});
    m_rkData.SetClass(5);
    EXPECT_EQ(m_rkData.GetShape()[0], 0x97);
    EXPECT_EQ(m_rkData.GetClass(), 5);
    EXPECT_EQ(m_rkData.GetGenderBit(), 1);
    m_rkData.SetGenderBit(0);
    EXPECT_EQ(m_rkData.GetShape()[0], 0x17);
}

// Read from the right, copper takes three digits, silver three, gold two and gems the rest: 1234 |
// 56 | 789 | 012. JoinMoney takes the parts in the opposite order, copper first.
TEST_F(PlayerCharDataTest, MoneySplitsIntoCoinKindsAndJoinsBack)
{
    const int64_t iAmount = 123456789012;
    EXPECT_EQ(MoneyGemPart(iAmount), 1234);
    EXPECT_EQ(MoneyGoldPart(iAmount), 56);
    EXPECT_EQ(MoneySilverPart(iAmount), 789);
    EXPECT_EQ(MoneyCopperPart(iAmount), 12);
    EXPECT_EQ(JoinMoney(12, 789, 56, 1234), iAmount);
    m_rkData.SetMoney(iAmount);
    EXPECT_EQ(m_rkData.GetMoney(), iAmount);
}

TEST_F(PlayerCharDataTest, ExperienceCarriesAcrossThirtyTwoBits)
{
    m_rkData.AddExp(0xFFFFFFFFu);
    m_rkData.AddExp(1);
    EXPECT_EQ(m_rkData.GetExp(), 4294967296ull);
    m_rkData.SubExp(1);
    EXPECT_EQ(m_rkData.GetExp(), 4294967295ull);
}

// A stat message is a count byte followed by pairs of a one-byte id and a 32-bit value. Id 16 sets
// the maximum HP and also passes it to the hook. In the bonus list id 13 changes the bonus and
// leaves the base magic resistance at 0.
TEST_F(PlayerCharDataTest, StatListSetsPairsAndMaximumHpReachesTheCharacter)
{
    int32_t iHookValue = 0;
    PlayerCharData::SetMainCharMaxHpHook([&](int32_t iValue) { iHookValue = iValue; });
    ByteWriter kMessage;
    kMessage.U8(2);
    kMessage.U8(0);
    kMessage.I32(10);
    kMessage.U8(16);
    kMessage.I32(500);
    ByteReader kReader(kMessage.Bytes());
    m_rkData.ApplyStatList(kReader);
    EXPECT_EQ(m_rkData.GetStr(), 10);
    EXPECT_EQ(m_rkData.GetMaxHP(), 500);
    EXPECT_EQ(iHookValue, 500);

    ByteWriter kBonus;
    kBonus.U8(3);
    kBonus.U8(13);
    kBonus.I32(7);
    kBonus.U8(20);
    kBonus.I32(33);
    kBonus.U8(99);
    kBonus.I32(1);
    ByteReader kBonusReader(kBonus.Bytes());
    m_rkData.ApplyBonusStatList(kBonusReader);
    EXPECT_EQ(m_rkData.GetMagicResistanceBonus(), 7);
    EXPECT_EQ(m_rkData.GetMagicResistance(), 0);
    EXPECT_EQ(m_rkData.GetFurtherStat(20), 33);
}

// An entry takes five bytes, but three remain after the first one. The cut entry is not applied,
// so Dex keeps its 0.
TEST_F(PlayerCharDataTest, StatListCountIsClampedToTheMessage)
{
    ByteWriter kMessage;
    kMessage.U8(200);  // claims 200 entries, holds one and a half
    kMessage.U8(1);
    kMessage.I32(44);
    kMessage.U8(2);
    kMessage.U16(5);
    ByteReader kReader(kMessage.Bytes());
    m_rkData.ApplyStatList(kReader);
    EXPECT_EQ(m_rkData.GetCon(), 44);
    EXPECT_EQ(m_rkData.GetDex(), 0);
}

// The list has 50 places, and the smallest of places, count and entries present decides. The cases
// run on the same object without a reset, so each message must also replace the count left by the
// one before.
TEST_F(PlayerCharDataTest, TrailingListNeverWritesPastItsPlaces)
{
    struct Case
    {
        const char* pcName;
        uint16_t uiCount;
        int iEntriesInMessage;
        int iExpected;
    };
    const Case akCases[] = {
        {"exact", 3, 3, 3},
        {"count above the places", 60, 60, 50},
        {"count above the message", 10, 2, 2},
        {"short message", 65535, 0, 0},
    };
    for (const Case& kCase : akCases)
    {
        ByteWriter kMessage;
        kMessage.U32(0);
        kMessage.U16(kCase.uiCount);
        for (int i = 0; i < kCase.iEntriesInMessage; ++i)
            kMessage.Fill(static_cast<uint8_t>(i), kTrailingEntrySize);
        ByteReader kReader(kMessage.Bytes());
        m_rkData.SetTrailingList(kReader);
        EXPECT_EQ(m_rkData.GetTrailingCount(), kCase.iExpected) << kCase.pcName;
        if (kCase.iExpected > 1)
        {
            EXPECT_EQ(m_rkData.GetTrailingEntry(1)[30], 1) << kCase.pcName;
        }
    }
}

// Spending 3 of 10 points leaves 7 free. The total is kept apart from the five single values:
// index 7 has no value of its own, yet the total goes from 3 to 4.
TEST_F(PlayerCharDataTest, SpentPointsMoveFromTheFreePoints)
{
    m_rkData.SetFreeStatPoints(10);
    m_rkData.AddSpentStatPoints(2, 3);
    EXPECT_EQ(m_rkData.GetSpentStatPoints(2), 3);
    EXPECT_EQ(m_rkData.GetTotalSpentStatPoints(), 3);
    EXPECT_EQ(m_rkData.GetFreeStatPoints(), 7);
    EXPECT_EQ(m_rkData.GetSpentStatPoints(7), 0);
    m_rkData.AddSpentStatPoints(7, 1);  // no byte outside the five is touched
    EXPECT_EQ(m_rkData.GetTotalSpentStatPoints(), 4);
    m_rkData.ClearSpentStatPoints();
    EXPECT_EQ(m_rkData.GetSpentStatPoints(2), 0);
}

// A password of 17 characters is refused, as its terminator would not fit the 17 bytes. Wiping
// keeps the account name, and the loops look past the first zero to see that the whole password
// and key are cleared.
TEST_F(PlayerCharDataTest, CredentialsAreBoundedAndWiped)
{
    EXPECT_FALSE(m_rkData.SetAccount("an-account-name-longer-than-18", "pw"));
    EXPECT_FALSE(m_rkData.SetAccount("user", "a-password-of-17c"));
    ASSERT_TRUE(m_rkData.SetAccount("user", "secret"));
    uint8_t aucKey[64];
    std::memset(aucKey, 0xA5, sizeof(aucKey));
    m_rkData.SetLoginKey(aucKey);
    EXPECT_STREQ(m_rkData.GetPassword(), "secret");
    m_rkData.WipeCredentials();
    EXPECT_STREQ(m_rkData.GetAccountName(), "user");
    const char* pcPassword = m_rkData.GetPassword();
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(pcPassword[i], 0);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(m_rkData.GetLoginKey()[i], 0);
}

// Sixteen characters fill bytes 4 to 19 and leave no terminator in the record, so the name must be
// ended by the reader or it would run on into the 'Q'.
TEST_F(PlayerCharDataTest, NamesOfSixteenCharactersAreTerminated)
{
    CharBaseRecord kBase{};
    std::memcpy(kBase.data() + 4, "ABCDEFGHIJKLMNOP", 16);
    kBase[20] = 'Q';  // the byte after the field
    m_rkData.SetCharBase(kBase);
    EXPECT_STREQ(m_rkData.GetName(), "ABCDEFGHIJKLMNOP");
}
