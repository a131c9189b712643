/*
 * Checks the item tooltip's line builder: packed dates, durations, coin amounts, item rows,
 * prices, expiry, options, upgrade and title bonuses and saved places. The fixture first loads
 * short format texts, so an expected string shows which text key was chosen and which number went
 * into it. Most tests then build raw row or record bytes, pass them through a reader or an Add
 * function into a cleared ItemInfoLines, and compare the text, colour and cursor left there. Tests
 * that need data tables write them into the fixture's folder, load them and release them at the
 * end, because loaded tables are shared by the whole process.
 */
#include "client/windows/items/ItemInfoLines.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/windows/tests/HudTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace iteminfokeys;

// Layout from the low bit up: years since 2000 in 8 bits, month in 5, day in 6, hour in 6, minute
// in 7. Nothing is masked, so each argument must fit its field: 2254 gives year byte 254, and one
// year later would give 255, the byte that means no date.
uint32_t PackItemDate(uint32_t uiYear, uint32_t uiMonth, uint32_t uiDay, uint32_t uiHour, uint32_t uiMinute)
{
    return (uiYear - 2000) | (uiMonth << 8) | (uiDay << 13) | (uiHour << 19) | (uiMinute << 25);
}

// One "ItemInfo.qzt" row's bytes with fields set at their byte positions.
class ItemRowBytes
{
public:
    // The row starts as zeros, with "-" in two text fields. A case that needs another text there
    // writes over it: the sword puts "Dawn" at byte 343 and is then expected in the set name
    // colour, while rows that keep the "-" there take other name colours.
    ItemRowBytes() : m_kBytes(ItemInfoDetails::kLength, 0)
    {
        Text(311, "-");
        Text(343, "-");
    }
    // Stores the value with its low byte first, so 300 (0x012C) becomes 2C 01 00 00. Returning the
    // object lets a case chain its fields in one expression; the offset plus four must stay within
    // the row length.
    ItemRowBytes& U32(size_t uiOffset, uint32_t uiValue)
    {
        for (size_t i = 0; i < 4; ++i)
            m_kBytes[uiOffset + i] = static_cast<uint8_t>(uiValue >> (8 * i));
        return *this;
    }
    ItemRowBytes& U8(size_t uiOffset, uint8_t ucValue)
    {
        m_kBytes[uiOffset] = ucValue;
        return *this;
    }
    // Copies the characters without a terminator. The zero fill behind them ends the text, so a
    // field should not be given a shorter text after a longer one, or the old tail would remain.
    ItemRowBytes& Text(size_t uiOffset, const char* pcText)
    {
        std::memcpy(&m_kBytes[uiOffset], pcText, std::strlen(pcText));
        return *this;
    }
    // The buffer has exactly the length that Read accepts. EXPECT is used because a gtest ASSERT
    // cannot leave a function that returns a value; a failed read is recorded and the row is still
    // returned.
    ItemInfoDetails Details() const
    {
        ItemInfoDetails kRow;
        EXPECT_TRUE(ItemInfoDetails::Read(ByteReader(m_kBytes.data(), m_kBytes.size()), kRow));
        return kRow;
    }

private:
    std::vector<uint8_t> m_kBytes;
};

struct ExpectedItemLine
{
    std::string kText;
    LineColour kColour;
};

// The name colour expected for the helm, whose value at byte 307 is 2. The bow, with 1 there, is
// expected in green, and the ring, with 9, in white.
constexpr LineColour kItemGradeBlue{0, 191, 255, 255};

// Copies the lines below the cursor only. A line standing at the cursor itself, such as the total
// price, is left out and has to be read with GetLine.
std::vector<ExpectedItemLine> WrittenItemLines(const ItemInfoLines& kLines)
{
    std::vector<ExpectedItemLine> kOut;
    for (uint32_t i = 0; i < kLines.GetCursor(); ++i)
        kOut.push_back({kLines.GetLine(i).m_kText, kLines.GetLine(i).m_kColour});
    return kOut;
}
}  // namespace

class ItemInfoLinesTest : public ::testing::Test
{
protected:
    // The folder must exist before the texts are loaded from it. The second load adds to the
    // first: the bow case needs "Magic defence +%d" from the second list and "Speed %d (+%d)" from
    // the first in the same tooltip.
    void SetUp() override
    {
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(),
                           {{kAllowedClasses, "Classes: %s"},
                            {kRequiredLevel, "Level %d"},
                            {kSecondRequirement, "Fame %d"},
                            {kWeaponFlagSet, "Two hands"},
                            {kWeaponFlagClear, "One hand"},
                            {kValue1Bonus, "Attack %d-%d (+%d)"},
                            {kValue1, "Attack %d-%d"},
                            {kValue2, "Defence %d"},
                            {kValue4Bonus, "Magic defence %d (+%d)"},
                            {kRateKeys[0], "Hit %d%%"},
                            {kRateKeys[1], "Dodge %d%%"},
                            {kRateKeys[2], "Critical %d%%"},
                            {kPlainValue1, "Range %d"},
                            {kTitleValueBonus, "Speed %d (+%d)"},
                            {kTitleValue, "Speed %d"},
                            {kStatLabels[0], "Str"},
                            {kStatLabels[1], "Con"},
                            {kStatLabels[2], "Dex"},
                            {kStatLabels[3], "Int"},
                            {kStatLabels[4], "Men"},
                            {kGradeTenths[0], "Block %d"},
                            {kGradeTenths[3], "Regen %d"},
                            {kGradeRate1, "Pierce %d%%"},
                            {kGradeRate2, "Parry %d%%"},
                            {kSavedPlaces, "%d places"},
                            {kSavedPlace, "%d. %s"},
                            {kEmptyPlace, "(empty)"},
                            {kPeriod, "Period:"},
                            {kRemainingTime, "Left:"},
                            {kDays, " %dd"},
                            {kHours, " %dh"},
                            {kMinutes, " %dm"},
                            {kExpiryDate, "Until %s"},
                            {kDurationHours, "%d h"},
                            {kDurationMinutes, "%s%d min"},
                            {kDurationSeconds, " s"},
                            {kUnitPriceStore, "Each (%d)"},
                            {kUnitPrice, "Price (%d)"},
                            {kTotalPrice, "Total"},
                            {kAttackInterval, "Every %.1f s"}});
        hudtest::LoadTexts(m_kFolder->Root(), {{kValue4OnlyBonus, "Magic defence +%d"}, {kGradeValue2, "Reach %d"}}, true);
    }
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        m_kFolder.reset();
    }

    // Optional, so that the folder is created in SetUp and removed in TearDown after the texts are
    // released, and not tied to the life of the fixture object.
    std::optional<hudtest::ProgramFolder> m_kFolder;
};

TEST_F(ItemInfoLinesTest, PackedDatesAreWrittenOnlyForARealYearAndABufferThatHoldsThem)
{
    struct Case
    {
        uint32_t uiDate;
        size_t uiBufferSize;
        const char* pcExpected;
    };
    // A normal date has 16 characters, so 17 bytes is the smallest buffer that takes it; with 16
    // nothing is written at all. 0xF6410001 unpacks to year byte 1, month 0, day 8, hour 8 and
    // minute 123, which makes 17 characters: they fit in 18 bytes, while 17 bytes lose the final
    // 3. Month 0 is written as it stands, because only the year byte decides whether there is a
    // date.
    const Case akCases[] = {
        {PackItemDate(2024, 5, 7, 13, 9), 18, "2024.05.07 13:09"},
        {PackItemDate(2000, 12, 31, 23, 59), 17, "2000.12.31 23:59"},
        {PackItemDate(2254, 1, 1, 0, 0), 18, "2254.01.01 00:00"},
        {0xFFu | (5u << 8) | (7u << 13), 18, ""},  // year byte 255: no date
        {PackItemDate(2024, 5, 7, 13, 9), 16, "untouched"},  // no room for the text and its terminator
        // Seven minute bits allow minutes up to 127: the text is cut to the buffer, terminated.
        {0xF6410001, 18, "2001.00.08 08:123"},
        {0xF6410001, 17, "2001.00.08 08:12"},
    };
    for (const Case& kCase : akCases)
    {
        // The preset text tells two results apart: a date that is no date empties the buffer,
        // whereas a buffer that is too small keeps "untouched".
        char acBuffer[32] = "untouched";
        FormatPackedDate(kCase.uiDate, acBuffer, kCase.uiBufferSize);
        EXPECT_STREQ(acBuffer, kCase.pcExpected) << std::hex << kCase.uiDate;
    }
    // Zero as a whole word means no date. A year byte of zero alone does not stop the formatting,
    // as the case for the last day of 2000 shows.
    EXPECT_FALSE(IsValidPackedDate(0));
    EXPECT_FALSE(IsValidPackedDate(0xFF | (5u << 8)));
    EXPECT_TRUE(IsValidPackedDate(PackItemDate(2024, 5, 7, 13, 9)));
}

TEST_F(ItemInfoLinesTest, DurationsShowExactlyOneUnit)
{
    // The largest unit that reaches one is taken and the rest is dropped: 61500 ms is one minute,
    // and its 1.5 seconds vanish. The seconds text holds no conversion, so the number is put in
    // front of it. Only a duration of exactly zero gives an empty text.
    const std::pair<uint32_t, const char*> akCases[] = {
        {3723000, "1 h"},    // 1 h 2 min 3 s: hours only
        {59000, "59 s"},
        {120000, " 2 min"},  // the minutes text gets a blank first
        {61500, " 1 min"},
        {1500, "1 s"},
        {500, "0 s"},        // a rest below a second still names the seconds
        {0, ""},
        {7200000, "2 h"},
    };
    for (const auto& [uiMs, pcExpected] : akCases)
        EXPECT_EQ(FormatDuration(uiMs), pcExpected) << uiMs;
}

TEST_F(ItemInfoLinesTest, CoinTextsUseSixtyFourBitParts)
{
    using Coins = std::array<std::string, 4>;
    EXPECT_EQ(FormatCoinTexts(0), (Coins{"", "", "", "0"}));
    // The parts split off from the right: 012 is the lowest part, 789 the next, then two digits,
    // 56, and all that remains, 1234, is the top part. Leading zeros are not kept, so 012 shows as
    // 12.
    EXPECT_EQ(FormatCoinTexts(123456789012), (Coins{"1234", "56", "789", "12"}));
    EXPECT_EQ(FormatCoinTexts(150000000), (Coins{"1", "50", "", ""}));  // gold 150 is 1 gem 50 gold
    // The top part alone is 5000000000, more than 32 bits hold, so neither the amount nor its
    // parts may be narrowed on the way. Parts that are zero stay empty; only an amount of zero
    // shows a "0", in the lowest part.
    EXPECT_EQ(FormatCoinTexts(500000000000000000), (Coins{"5000000000", "", "", ""}));
    EXPECT_EQ(FormatCoinTexts(1000), (Coins{"", "", "1", ""}));
}

TEST_F(ItemInfoLinesTest, ItemRowsGiveTheirLinesAndColours)
{
    struct Case
    {
        const char* pcName;
        ItemRowBytes kRow;
        uint32_t uiUpgradeLevel;
        ItemInfoBonuses kBonuses;
        ItemStatInputs kStats;
        ItemInfoViewer kViewer;
        std::vector<ExpectedItemLine> kExpected;
    };
    // The fields are class, level and money in that order. Class 1 is tested against bit 1 of the
    // mask at byte 199, so 0b10 gives a white class line and 0b100 a red one.
    const ItemInfoViewer kLevel10Class1{1, 10, 0};
    ItemInfoBonuses kAttackBonus;
    kAttackBonus.m_bHasUpgradeRow = true;
    // The index is the bonus kind: kind 1 goes into the bracket of the attack line, and kind 4,
    // used below, into the magic defence line.
    kAttackBonus.m_aiUpgrade[1] = 7;
    ItemInfoBonuses kUpgradeRowOnly;
    kUpgradeRowOnly.m_bHasUpgradeRow = true;
    ItemInfoBonuses kTitleAndMagic;
    // Counted in tenths like the base value at byte 167: 120 and 55 become "Speed 12 (+5)", with
    // the half cut off.
    kTitleAndMagic.m_uiWeaponTitle = 55;
    kTitleAndMagic.m_aiUpgrade[4] = 9;

    // How the numbers become text: a rate counts from 1000 in tenths of a percent, so 1250 gives
    // 25 and 1005 gives 0, yet 1005 still gets its line because only exactly 1000 hides it. The
    // value at byte 115 is in milliseconds, 1500 showing as 1.5 s; for the rows with 5 at byte 102
    // this line appears even when the value is 0. The helm's level 12 is red against the viewer's
    // 10. The last case expects no lines, not even a name.
    const Case akCases[] = {
        {"equipment the viewer may wear but not yet at his level",
         ItemRowBytes().Text(34, "Helm").U32(98, 0).U32(102, 3).U32(307, 2).U32(199, 0b10).U32(119, 12).U32(135, 40),
         0, {}, {}, kLevel10Class1,
         {{"Helm", kItemGradeBlue}, {" ", kLineWhite}, {"Classes: Knight", kLineWhite}, {"Level 12", kLineRed},
          {" ", kLineWhite}, {"Defence 40", kLineWhite}, {" ", kLineWhite}}},
        {"a set weapon upgraded with an attack bonus, of another class",
         ItemRowBytes().Text(34, "Sword").Text(343, "Dawn").U32(98, 0).U32(102, 5).U32(307, 4).U32(199, 0b100)
             .U8(114, 1).U32(127, 10).U32(131, 20).U32(123, 300).U32(115, 1500),
         3, kAttackBonus, {}, kLevel10Class1,
         {{"Sword[+3]", kLineSetName}, {" ", kLineWhite}, {"Classes: Knight", kLineRed}, {"Fame 300", kLineWhite},
          {"Two hands", kLineWhite}, {" ", kLineWhite}, {"Attack 10-20 (+7)", kLineYellow}, {"Every 1.5 s", kLineWhite},
          {" ", kLineWhite}}},
        {"rates: 1000 shows nothing, 1005 shows 0, shown in the order of bytes 151, 159, 155",
         ItemRowBytes().Text(34, "Ring").U32(98, 1).U32(307, 9).U32(151, 1000).U32(155, 1005).U32(159, 1250).U32(237, 3),
         0, {}, {}, kLevel10Class1,
         {{"Ring", kLineWhite}, {" ", kLineWhite}, {"Critical 25%", kLineWhite}, {"Dodge 0%", kLineWhite},
          {"Range 3", kLineWhite}, {" ", kLineWhite}}},
        {"weapon-title bonus and a magic-defence bonus without a base value",
         ItemRowBytes().Text(34, "Bow").U32(98, 1).U32(102, 5).U32(167, 120).U32(307, 1),
         0, kTitleAndMagic, {}, kLevel10Class1,
         {{"Bow", {0, 255, 0, 255}}, {" ", kLineWhite}, {"One hand", kLineWhite}, {" ", kLineWhite},
          {"Magic defence +9", kLineYellow}, {"Speed 12 (+5)", kLineYellow}, {"Every 0.0 s", kLineWhite}, {" ", kLineWhite}}},
        {"an upgrade level above 12 hides an item with an upgrade row",
         ItemRowBytes().Text(34, "Broken").U32(98, 1), 13, kUpgradeRowOnly, {}, kLevel10Class1, {}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        ItemInfoLines kLines;
        kLines.Clear();
        AddItemInfoLines(kLines, kCase.kRow.Details(), kCase.uiUpgradeLevel, kCase.kBonuses, kCase.kStats, kCase.kViewer, "Knight");
        const std::vector<ExpectedItemLine> kWritten = WrittenItemLines(kLines);
        // ASSERT stops here on a difference in length, since the loop below indexes both lists
        // with the same counter.
        ASSERT_EQ(kWritten.size(), kCase.kExpected.size());
        for (size_t i = 0; i < kWritten.size(); ++i)
        {
            EXPECT_EQ(kWritten[i].kText, kCase.kExpected[i].kText) << "line " << i;
            EXPECT_EQ(kWritten[i].kColour, kCase.kExpected[i].kColour) << "line " << i;
        }
    }
}

TEST_F(ItemInfoLinesTest, NoLineIsWrittenBeyondTheFiftieth)
{
    ItemInfoLines kLines;
    kLines.Clear();
    for (uint32_t i = 0; i < 47; ++i)
        ASSERT_TRUE(kLines.Write("x" + std::to_string(i)));
    const ItemInfoDetails kRow =
        ItemRowBytes().Text(34, "Helm").U32(98, 0).U32(199, 1).U32(119, 1).U32(123, 2).U32(135, 3).Details();
    AddItemInfoLines(kLines, kRow, 0, {}, {}, {}, "All");
    EXPECT_EQ(kLines.GetCursor(), kItemInfoLineCount);
    EXPECT_EQ(kLines.GetLine(47).m_kText, "Helm");
    EXPECT_EQ(kLines.GetLine(49).m_kText, "Classes: All");
    EXPECT_FALSE(kLines.Write("more"));
    // A full list must also take no separator, expiry or price lines. The coin rows have to stay
    // hidden as well, because a coin row is drawn at a line number and its line was never written.
    kLines.Separator();
    AddExpiryLines(kLines, PackItemDate(2030, 1, 1, 0, 0), 0);
    AddPriceLines(kLines, 5, 100, ItemPriceMode::Sell, {});
    EXPECT_EQ(kLines.GetCursor(), kItemInfoLineCount);
    EXPECT_FALSE(kLines.GetCoinRow(0).m_bShown);
    EXPECT_FALSE(kLines.GetCoinRow(1).m_bShown);
}

TEST_F(ItemInfoLinesTest, SeparatorsDoNotRepeatAndATrailingBlankIsDropped)
{
    ItemInfoLines kLines;
    kLines.Clear();
    kLines.Separator();  // nothing before it: no blank line at the top
    EXPECT_EQ(kLines.GetCursor(), 0u);
    kLines.Write("Name");
    kLines.Separator();
    kLines.Separator();
    EXPECT_EQ(kLines.GetCursor(), 2u);
    kLines.DropTrailingBlank();
    EXPECT_EQ(kLines.GetCursor(), 1u);
    EXPECT_EQ(kLines.GetLine(1).m_kText, "");
    kLines.DropTrailingBlank();  // "Name" is no blank line
    EXPECT_EQ(kLines.GetCursor(), 1u);
    EXPECT_EQ(kLines.GetLine(0).m_kText, "Name");
}

TEST_F(ItemInfoLinesTest, ShopPricesAreRedOnlyWhenTheMoneyDoesNotReachTheUnitPrice)
{
    struct Case
    {
        int64_t iMoney;
        bool bAffordable;
    };
    // The money is measured against the price of one item. With 2500 the player can pay for one
    // potion but not for twenty at 50000, and still both the unit line and the total line are
    // white; with 2499 both turn red.
    for (const Case& kCase : {Case{2500, true}, Case{2499, false}})
    {
        SCOPED_TRACE(kCase.iMoney);
        ItemInfoLines kLines;
        kLines.Clear();
        kLines.Write("Potion");
        AddPriceLines(kLines, 20, 2500, ItemPriceMode::ShopBuy, {0, 0, kCase.iMoney});
        const LineColour kColour = kCase.bAffordable ? kLineWhite : kLineRed;
        EXPECT_EQ(kLines.GetLine(1).m_kText, "Price (20)");
        EXPECT_EQ(kLines.GetLine(1).m_kColour, kColour);
        EXPECT_EQ(kLines.GetLine(2).m_kText, " ");
        EXPECT_EQ(kLines.GetLine(3).m_kText, "Total");
        EXPECT_EQ(kLines.GetLine(3).m_kColour, kColour);
        EXPECT_EQ(kLines.GetCursor(), 3u);  // the total line stays at the cursor
        const ItemCoinRow& kUnit = kLines.GetCoinRow(0);
        const ItemCoinRow& kTotal = kLines.GetCoinRow(1);
        EXPECT_TRUE(kUnit.m_bShown);
        EXPECT_EQ(kUnit.m_uiLine, 1u);
        EXPECT_EQ(kUnit.m_iAmount, 2500);
        EXPECT_EQ(kUnit.m_bAffordable, kCase.bAffordable);
        EXPECT_TRUE(kTotal.m_bShown);
        EXPECT_EQ(kTotal.m_uiLine, 3u);
        EXPECT_EQ(kTotal.m_iAmount, 50000);
        EXPECT_EQ(kTotal.m_bAffordable, kCase.bAffordable);
    }
}

TEST_F(ItemInfoLinesTest, StoreAndSellPricesIgnoreTheMoneyAndACountOfZeroShowsNoCoins)
{
    ItemInfoLines kLines;
    kLines.Clear();
    // The money is 0 and the price is 5000000000, yet the line is white and marked affordable:
    // only the shop's buying mode compares the two.
    AddPriceLines(kLines, 3, 5000000000, ItemPriceMode::Store, {0, 0, 0});
    EXPECT_EQ(kLines.GetLine(0).m_kText, "Each (3)");
    EXPECT_EQ(kLines.GetLine(0).m_kColour, kLineWhite);
    EXPECT_TRUE(kLines.GetCoinRow(0).m_bAffordable);
    EXPECT_EQ(kLines.GetCoinRow(1).m_iAmount, 15000000000);  // a product beyond 32 bits

    kLines.Clear();
    // With a count of zero just one blank line is written and both coin rows are hidden, although
    // the same object held a store price before Clear.
    AddPriceLines(kLines, 0, 100, ItemPriceMode::Sell, {});
    EXPECT_EQ(kLines.GetCursor(), 1u);
    EXPECT_EQ(kLines.GetLine(0).m_kText, " ");
    EXPECT_FALSE(kLines.GetCoinRow(0).m_bShown);
    EXPECT_FALSE(kLines.GetCoinRow(1).m_bShown);
}

TEST_F(ItemInfoLinesTest, ExpiryLinesShowTheTimeLeftAndTheDate)
{
    // 7 May 2024, 10:00 local time: tm counts years from 1900 and months from 0, so 4 is May. The
    // -1 leaves the choice of summer time to mktime; a fixed 0 could shift the start by an hour in
    // some time zones and change every expected time left.
    std::tm kNow{};
    kNow.tm_year = 2024 - 1900;
    kNow.tm_mon = 4;
    kNow.tm_mday = 7;
    kNow.tm_hour = 10;
    kNow.tm_isdst = -1;
    const std::time_t tNow = std::mktime(&kNow);

    struct Case
    {
        uint32_t uiDate;
        std::vector<std::string> kExpected;
    };
    // From 7 May 10:00 to 9 May 13:30 is 2 days, 3 hours and 30 minutes. Units that are zero are
    // left out, so exactly one day shows as "1d" alone. An expired date keeps both lines, while a
    // date that is not valid writes none.
    const Case akCases[] = {
        {PackItemDate(2024, 5, 9, 13, 30), {"Left: 2d 3h 30m", "Until 2024.05.09 13:30"}},
        {PackItemDate(2024, 5, 7, 10, 45), {"Left: 45m", "Until 2024.05.07 10:45"}},
        {PackItemDate(2024, 5, 8, 10, 0), {"Left: 1d", "Until 2024.05.08 10:00"}},
        {PackItemDate(2024, 5, 6, 10, 0), {"Left:", "Until 2024.05.06 10:00"}},  // expired: no units
        {0, {}},
        {0xFFu | (5u << 8) | (9u << 13), {}},
    };
    for (const Case& kCase : akCases)
    {
        ItemInfoLines kLines;
        kLines.Clear();
        AddExpiryLines(kLines, kCase.uiDate, tNow);
        std::vector<std::string> kWritten;
        for (const ExpectedItemLine& kLine : WrittenItemLines(kLines))
            kWritten.push_back(kLine.kText);
        EXPECT_EQ(kWritten, kCase.kExpected) << std::hex << kCase.uiDate;
    }
}

TEST_F(ItemInfoLinesTest, TableRowsWithForeignConversionsAreFilledNotFormatted)
{
    // A text row is data: "%n", "%x" and a conversion without a value stay as written.
    hudtest::LoadTexts(m_kFolder->Root(), {{kRequiredLevel, "Lv %n %x %d %s %d"}, {kDurationHours, "%p%s%n"}});
    ItemInfoLines kLines;
    kLines.Clear();
    // Level 3 is below the required 7, hence the red. The row allows no class line, so the level
    // line follows the name and the blank at index 2. The first %d takes the 7, and the later %s
    // and %d stay because no value is left for them.
    AddItemInfoLines(kLines, ItemRowBytes().Text(34, "Cap").U32(98, 1).U32(119, 7).Details(), 0, {}, {}, {0, 3, 0}, "");
    EXPECT_EQ(kLines.GetLine(2).m_kText, "Lv %n %x 7 %s %d");
    EXPECT_EQ(kLines.GetLine(2).m_kColour, kLineRed);
    // Here the hour count goes into %s, though the usual text has %d: either conversion accepts
    // the number, while %p and %n are passed over.
    EXPECT_EQ(FormatDuration(3600000), "%p1%n");
}

TEST_F(ItemInfoLinesTest, ShortRowsAreNotRead)
{
    // One byte less than the row length is enough for Read to refuse the row.
    const std::vector<uint8_t> kShort(ItemInfoDetails::kLength - 1, 0);
    ItemInfoDetails kRow;
    EXPECT_FALSE(ItemInfoDetails::Read(ByteReader(kShort.data(), kShort.size()), kRow));
}

namespace
{
// Fills the stats in the order Str, Con, Dex, Int, Men. The list must not be longer than the stat
// array. Both rates are set to 1000, the value that shows no line, so that a test which only cares
// about stats gets no rate lines.
GradeItemStats MakeGradeStats(std::initializer_list<int16_t> kStats)
{
    GradeItemStats kGrade;
    size_t i = 0;
    for (int16_t sStat : kStats)
        kGrade.m_asStats[i++] = sStat;
    kGrade.m_asRates[0] = 1000;
    kGrade.m_asRates[1] = 1000;
    return kGrade;
}

// Builds a row with nothing but a name, 1 at byte 98 and the class at byte 102, so that whatever
// stands between the first blank and the closing one comes from the stat inputs.
std::vector<ExpectedItemLine> StatLinesOf(uint32_t uiClass, const ItemStatInputs& kStats)
{
    ItemInfoLines kLines;
    kLines.Clear();
    AddItemInfoLines(kLines, ItemRowBytes().Text(34, "X").U32(98, 1).U32(102, uiClass).Details(), 0, {}, kStats, {}, "");
    // Name, blank, then the stat lines up to the closing separator.
    std::vector<ExpectedItemLine> kAll = WrittenItemLines(kLines);
    EXPECT_GE(kAll.size(), 2u);
    std::vector<ExpectedItemLine> kOut(kAll.begin() + 2, kAll.end());
    // With no stat line the closing separator does not repeat the blank after the name, so the
    // list is already empty here and there is nothing to remove.
    if (!kOut.empty() && kOut.back().kText == " ")
        kOut.pop_back();
    return kOut;
}
}  // namespace

TEST_F(ItemInfoLinesTest, StatLinesFollowTheClassGradeOptionsAndEnhancements)
{
    // The cases keep pointers to these two grade rows, so they must be declared first and outlive
    // the case list.
    const GradeItemStats kGrade5 = MakeGradeStats({5, 0, 0, 0, 4});
    GradeItemStats kGradeValues = MakeGradeStats({0, 2, 0, 0, 0});
    kGradeValues.m_asTenths[0] = 35;
    kGradeValues.m_asTenths[3] = 120;
    kGradeValues.m_asRates[0] = 1045;
    kGradeValues.m_asRates[1] = 1200;
    kGradeValues.m_asValues[1] = 6;
    kGradeValues.m_sMaxHp = 150;
    kGradeValues.m_sMaxSp = -20;

    struct Case
    {
        const char* pcName;
        uint32_t uiClass;
        ItemStatInputs kStats;
        std::vector<ExpectedItemLine> kExpected;
    };
    // The inputs are options, enhancements and grade row. Class 4 shows the grade value, then
    // option plus enhancement in brackets: 5 with 2 and 3 gives "+5 (+5)", and any enhancement
    // turns the line yellow. Without a grade row the bracket holds the option alone: 7 stays 7
    // despite an enhancement of 1, which only sets the colour. Other classes show one number, the
    // larger of option 9 and grade 5. Grade tenths 35 become 3, rate 1045 becomes 4%, and a
    // negative MaxSP keeps the fixed plus sign, giving "+-20".
    const Case akCases[] = {
        {"class 4: grade 5 with option 2 and enhancement 3", 4, {{2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, &kGrade5},
         {{"Str +5 (+5)", kLineYellow}, {"Men +4", kLineWhite}}},
        {"class 4: grade only", 4, {{}, {}, &kGrade5}, {{"Str +5", kLineWhite}, {"Men +4", kLineWhite}}},
        {"class 4: option only on a grade-0 stat, no enhancement", 4, {{0, 3, 0, 0, 0}, {}, &kGrade5},
         {{"Str +5", kLineWhite}, {"Con (+3)", kLineWhite}, {"Men +4", kLineWhite}}},
        {"class 4: enhancement on a grade-0 stat turns it yellow", 4, {{}, {0, 0, 2, 0, 0}, &kGrade5},
         {{"Str +5", kLineWhite}, {"Dex (+2)", kLineYellow}, {"Men +4", kLineWhite}}},
        {"class 4 without grade row: options only", 4, {{0, 0, 0, 7, 0}, {0, 0, 0, 1, 0}, nullptr},
         {{"Int (+7)", kLineYellow}}},
        {"other classes: the larger of option and grade, signed", 3, {{9, 1, 0, 0, 0}, {}, &kGrade5},
         {{"Str +9", kLineWhite}, {"Con +1", kLineWhite}, {"Men +4", kLineWhite}}},
        {"other classes: the grade row's values", 3, {{}, {}, &kGradeValues},
         {{"Con +2", kLineWhite}, {"Block 3", kLineWhite}, {"Regen 12", kLineWhite}, {"MaxHP : +150", kLineWhite},
          {"MaxSP : +-20", kLineWhite}, {"Pierce 4%", kLineWhite}, {"Parry 20%", kLineWhite}, {"Reach 6", kLineWhite}}},
        {"no grade row and no options: no stat line", 3, {}, {}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        const std::vector<ExpectedItemLine> kWritten = StatLinesOf(kCase.uiClass, kCase.kStats);
        ASSERT_EQ(kWritten.size(), kCase.kExpected.size());
        for (size_t i = 0; i < kWritten.size(); ++i)
        {
            EXPECT_EQ(kWritten[i].kText, kCase.kExpected[i].kText) << "line " << i;
            EXPECT_EQ(kWritten[i].kColour, kCase.kExpected[i].kColour) << "line " << i;
        }
    }
}

TEST_F(ItemInfoLinesTest, OptionListsAreReadWithinTheRecord)
{
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kRecord;
        int32_t iOffset;
        std::array<int32_t, 5> aiExpected;
    };
    // A list is a count byte followed by entries of three bytes: the stat and a 16-bit value, low
    // byte first. The count is twice the number of entries plus one, so 7 means three. In the
    // first case stat 1 gets 10 and then 0x012C, which is 300; stat 9 lies outside the five and is
    // skipped. A count of 19 claims nine entries, but only eight are read, so stat 4 stays 0.
    const Case akCases[] = {
        {"three entries, a later one replacing, a foreign stat ignored",
         {0, 7, 1, 10, 0, 9, 50, 0, 1, 0x2C, 0x01}, 1, {0, 300, 0, 0, 0}},
        {"an even count holds no entries", {4, 0, 5, 0}, 0, {}},
        {"a count of 1 holds no entries", {1, 0, 5, 0}, 0, {}},
        {"a claimed count beyond the record stops at its end", {255, 2, 8, 0, 3, 9}, 0, {0, 0, 8, 0, 0}},
        {"a record keeps eight options: bytes after them are no ninth",
         {19, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 4, 7, 0}, 0, {1, 0, 0, 0, 0}},
        {"no option list", {3, 0, 5, 0}, -1, {}},
        {"an offset beyond the record", {3, 0, 5, 0}, 4, {}},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(ReadItemOptionValues(kCase.kRecord.data(), kCase.kRecord.size(), kCase.iOffset), kCase.aiExpected)
            << kCase.pcName;
}

TEST_F(ItemInfoLinesTest, UpgradeAndGradeRowsComeFromTheLoadedTables)
{
    // The upgrade row has the id at bytes 0-1, the name at 2-33 and the bonus kind at 34-37. The
    // twelve level values follow, each ten times its level, so level 3 reads 30.
    DataTableWriter kUpgrades(UpgradeInfoTable::kLayoutId);
    TableRowBuilder kRow;
    kRow.PutU16(40).PutText("up", 32).PutU32(1);  // bonus kind 1 at bytes 34-37
    for (uint16_t usLevel = 1; usLevel <= 12; ++usLevel)
        kRow.PutU16(static_cast<uint16_t>(usLevel * 10));   // level L at byte 36 + 2 L
    kUpgrades.AddRow(kRow);
    DataTableWriter kGrades(GradeItemOptionTable::kLayoutId);
    // A complete grade row has 32 name bytes and 32 value bytes. The first two rows are padded to
    // that length; "short" stops after one value to check that its name matching is not enough.
    kGrades.AddRow(TableRowBuilder().PutText("other", 32).PutU16(1).PutZeros(30));
    kGrades.AddRow(TableRowBuilder().PutText("helm", 32).PutU16(6).PutU16(0).PutU16(2).PutZeros(26));
    kGrades.AddRow(TableRowBuilder().PutText("short", 32).PutU16(1));
    const std::string kUpPath = (m_kFolder->Root() / "UpgradeInfo.qzt").string();
    const std::string kGradePath = (m_kFolder->Root() / "GradeItemOption.qzt").string();
    ASSERT_TRUE(kUpgrades.WriteFile(kUpPath.c_str()));
    ASSERT_TRUE(kGrades.WriteFile(kGradePath.c_str()));
    ASSERT_TRUE(UpgradeInfoTable::Load(kUpPath.c_str()));
    ASSERT_TRUE(GradeItemOptionTable::Load(kGradePath.c_str()));

    const ItemInfoBonuses kLevel3 = ReadUpgradeBonuses(40, 3);
    EXPECT_TRUE(kLevel3.m_bHasUpgradeRow);
    EXPECT_EQ(kLevel3.m_aiUpgrade[1], 30);
    EXPECT_EQ(kLevel3.m_aiUpgrade[0] + kLevel3.m_aiUpgrade[2] + kLevel3.m_aiUpgrade[3] + kLevel3.m_aiUpgrade[4], 0);
    EXPECT_EQ(ReadUpgradeBonuses(40, 12).m_aiUpgrade[1], 120);
    EXPECT_EQ(ReadUpgradeBonuses(40, 0).m_aiUpgrade[1], 0);
    // Level 13 has no value, but the row is still reported as found. AddItemInfoLines depends on
    // this difference, since an item is hidden for a level above 12 together with an upgrade row.
    const ItemInfoBonuses kLevel13 = ReadUpgradeBonuses(40, 13);
    EXPECT_TRUE(kLevel13.m_bHasUpgradeRow);
    EXPECT_EQ(kLevel13.m_aiUpgrade[1], 0);
    EXPECT_FALSE(ReadUpgradeBonuses(41, 3).m_bHasUpgradeRow);
    EXPECT_FALSE(ReadUpgradeBonuses(0xFFFF, 3).m_bHasUpgradeRow);

    GradeItemStats kGrade;
    ASSERT_TRUE(GradeItemStats::FindByName("helm", kGrade));
    EXPECT_EQ(kGrade.m_asStats[0], 6);
    EXPECT_EQ(kGrade.m_asStats[2], 2);
    // The name must match as a whole: the beginning of "helm" finds nothing, and neither does an
    // empty name.
    EXPECT_FALSE(GradeItemStats::FindByName("hel", kGrade));
    EXPECT_FALSE(GradeItemStats::FindByName("", kGrade));
    EXPECT_FALSE(GradeItemStats::FindByName("short", kGrade));  // a row too short to hold the values

    UpgradeInfoTable::Release();
    GradeItemOptionTable::Release();
}

TEST_F(ItemInfoLinesTest, TheWeaponTitleBonusIsTheLargestKindOneValueOfTheReachedLevels)
{
    struct TitleLevel
    {
        uint16_t usMob;
        uint8_t ucLevel;
        uint32_t uiThreshold;
        std::array<std::pair<uint16_t, uint32_t>, 3> akEntries;
    };
    // A threshold is the count at which its level ends: 50 for monster 300 is under 100 and stays
    // on level 0, while 150 is past it and uses level 1. Each pair holds a bonus kind and its
    // value, and kind 2 with 99 or kind 3 with 500 must never win over kind 1.
    const TitleLevel akLevels[] = {
        {300, 0, 100, {{{1, 40}, {2, 99}, {1, 25}}}},
        {300, 1, 200, {{{0, 0}, {0, 0}, {1, 70}}}},
        {301, 0, 10, {{{1, 55}, {0, 0}, {0, 0}}}},
        {302, 0, 10, {{{3, 500}, {0, 0}, {0, 0}}}},
    };
    DataTableWriter kWriter(1728);
    kWriter.SetHeaderRowLength(66);
    for (const TitleLevel& kLevel : akLevels)
    {
        TableRowBuilder kRow;
        // These fields fill bytes 0 to 43, so that the first entry starts at 44.
        kRow.PutU16(kLevel.usMob).PutU8(kLevel.ucLevel).PutZeros(32).PutU32(kLevel.uiThreshold).PutZeros(5);
        // Entries of 7 bytes at 44 and 51; the one at 58 ends the 64-byte row with its value.
        for (size_t i = 0; i < 3; ++i)
        {
            kRow.PutU16(kLevel.akEntries[i].first).PutU32(kLevel.akEntries[i].second);
            if (i < 2)
                kRow.PutZeros(1);
        }
        kWriter.AddRow(kRow);
    }
    const std::string kPath = (m_kFolder->Root() / "WeaponTitleData.qzt").string();
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(WeaponTitleData.Load(kPath.c_str(), 1728, 64));

    // A slot takes six bytes from byte 5 on: the monster in two and the count in four, low byte
    // first. Monster 0xFFFF marks an empty slot.
    auto Record = [](std::array<std::pair<uint16_t, uint32_t>, 3> akSlots)
    {
        std::vector<uint8_t> kRecord(103, 0);
        for (size_t i = 0; i < 3; ++i)
        {
            const size_t uiAt = 5 + 6 * i;
            kRecord[uiAt] = static_cast<uint8_t>(akSlots[i].first);
            kRecord[uiAt + 1] = static_cast<uint8_t>(akSlots[i].first >> 8);
            for (size_t b = 0; b < 4; ++b)
                kRecord[uiAt + 2 + b] = static_cast<uint8_t>(akSlots[i].second >> (8 * b));
        }
        return kRecord;
    };
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kRecord;
        uint32_t uiExpected;
    };
    // The result is the largest value and not a sum: in the first case level 1 of monster 300
    // offers 70 and monster 301 offers 55, giving 70. In the second the top four bits are stripped
    // from the count, which leaves 50, so level 0 applies with the larger of 40 and 25.
    const Case akCases[] = {
        {"level 1 of one monster and level 0 of another", Record({{{300, 150}, {301, 5}, {0xFFFF, 0}}}), 70},
        {"level 0: the larger kind-1 value, the bits above the count ignored",
         Record({{{0xFFFF, 0}, {300, 50 | 0xF0000000u}, {0xFFFF, 0}}}), 40},
        {"only other kinds", Record({{{302, 1}, {0xFFFF, 0}, {0xFFFF, 0}}}), 0},
        {"a monster without title levels", Record({{{999, 1}, {0xFFFF, 0}, {0xFFFF, 0}}}), 0},
        {"empty slots", Record({{{0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}}}), 0},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(ReadWeaponTitleBonus(kCase.kRecord.data(), kCase.kRecord.size()), kCase.uiExpected) << kCase.pcName;
    // A record too short for the slots offers nothing and reads nothing past its end.
    const std::vector<uint8_t> kShort = Record({{{300, 150}, {0xFFFF, 0}, {0xFFFF, 0}}});
    // The first slot spans bytes 5 to 10, so a length of 10 cuts off its last byte and the slot
    // must not be used, although the buffer behind the pointer is longer.
    EXPECT_EQ(ReadWeaponTitleBonus(kShort.data(), 10), 0u);
    WeaponTitleData.Release();
}

TEST_F(ItemInfoLinesTest, SavedPlacesNameTheirMapsWithinTheRecord)
{
    DataTableWriter kMaps(MapInfoTable::kLayoutId);
    kMaps.AddRow(TableRowBuilder().PutU16(7).PutText("Rou", 12).PutTerminatedText("Roumen").PutZeros(40));
    kMaps.AddRow(TableRowBuilder().PutU16(9).PutText("Eld", 12).PutTerminatedText("Elderine").PutZeros(40));
    const std::string kPath = (m_kFolder->Root() / "MapInfo.qzt").string();
    ASSERT_TRUE(kMaps.WriteFile(kPath.c_str()));
    ASSERT_TRUE(MapInfoTable::Load(kPath.c_str()));

    // The count is at byte 2 and each place takes ten bytes from byte 3, beginning with its map
    // id. Ten places end exactly at byte 103, the length of the record.
    auto Record = [](uint8_t ucCount, std::initializer_list<uint16_t> kMapIds)
    {
        std::vector<uint8_t> kRecord(103, 0);
        kRecord[2] = ucCount;
        size_t i = 0;
        for (uint16_t usId : kMapIds)
        {
            kRecord[3 + 10 * i] = static_cast<uint8_t>(usId);
            kRecord[4 + 10 * i] = static_cast<uint8_t>(usId >> 8);
            ++i;
        }
        return kRecord;
    };
    auto Lines = [](const std::vector<uint8_t>& kRecord)
    {
        ItemInfoLines kLines;
        kLines.Clear();
        AddSavedLocationLines(kLines, kRecord.data(), kRecord.size());
        std::vector<std::string> kOut;
        for (const ExpectedItemLine& kLine : WrittenItemLines(kLines))
            kOut.push_back(kLine.kText);
        return kOut;
    };
    using Texts = std::vector<std::string>;
    // An id of 0xFFFF is an empty place but keeps its number in the list. Names come from the
    // longer text of the map row, "Elderine" and not "Eld". A count of 0 writes no heading either,
    // whatever ids follow.
    EXPECT_EQ(Lines(Record(3, {9, 0xFFFF, 7})), (Texts{"3 places", "1. Elderine", "2. (empty)", "3. Roumen"}));
    EXPECT_EQ(Lines(Record(1, {55})), (Texts{"1 places", "1. "}));  // a map without row
    EXPECT_EQ(Lines(Record(0, {9})), Texts{});
    // A count beyond what the record keeps stops at its ten places, even with bytes after them.
    std::vector<uint8_t> kLonger = Record(200, {7, 7, 7, 7, 7, 7, 7, 7, 7, 9});
    kLonger.resize(140, 0);
    // Puts a valid map id where an eleventh place would begin, so that reading too far would add a
    // visible "Roumen" line. The heading still shows the claimed 200, followed by ten places.
    kLonger[103] = 7;
    const Texts kClamped = Lines(kLonger);
    ASSERT_EQ(kClamped.size(), 11u);
    EXPECT_EQ(kClamped.front(), "200 places");
    EXPECT_EQ(kClamped.back(), "10. Elderine");
    MapInfoTable::Release();
}

TEST_F(ItemInfoLinesTest, PeriodLinesSplitHoursIntoDaysAndHours)
{
    // 26 hours are one day and two hours, and 720 are exactly 30 days, so the hours are left out.
    // Zero hours leave only the label, and the line still counts as written.
    const std::pair<uint32_t, const char*> akCases[] = {
        {720, "Period: 30d"}, {26, "Period: 1d 2h"}, {5, "Period: 5h"}, {0, "Period:"}};
    for (const auto& [uiHours, pcExpected] : akCases)
    {
        ItemInfoLines kLines;
        kLines.Clear();
        AddPeriodLine(kLines, uiHours);
        EXPECT_EQ(kLines.GetCursor(), 1u);
        EXPECT_EQ(kLines.GetLine(0).m_kText, pcExpected) << uiHours;
    }
}
