// The dice rules: every roll against the bet table, the listed rolls, payouts and stake limits.
#include "client/characters/dice/DiceRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace
{
struct DiceRulesFixture
{
    static std::vector<int32_t> Codes(const DiceWinList& k)
    {
        // Only the first ucCount entries belong to the result. Their order is kept so that a test
        // can check the sorting.
        std::vector<int32_t> v;
        for (uint8_t i = 0; i < k.ucCount; ++i)
            v.push_back(k.akEntries[i].iCode);
        return v;
    }
    static DiceWinList Roll(const DiceOutcomeTable& kTable, uint8_t a, uint8_t b, uint8_t c)
    {
        const uint8_t auc[3] = {a, b, c};
        int32_t iIndex = -1;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a list.
        EXPECT_TRUE(DiceOutcomeIndex(auc, &iIndex));
        DiceWinList kList;
        EXPECT_TRUE(DiceBetResults(kTable, iIndex, &kList));
        return kList;
    }
};

// The winning codes of a roll as the bet table words them (wins when ...), written apart from the
// table build.
std::set<int32_t> ExpectedWins(int d1, int d2, int d3, bool bTripleTotals)
{
    std::set<int32_t> k;
    const int t = d1 + d2 + d3;
    const bool bTriple = d1 == d2 && d2 == d3;
    auto n = [&](int f) { return (d1 == f) + (d2 == f) + (d3 == f); };
    // Triples win neither parity nor size. Otherwise code 0 is an even total and 1 an odd one, 2
    // is a total of 11 or more and 3 one of 10 or less.
    if (!bTriple)
    {
        k.insert(t % 2 == 0 ? 0 : 1);
        k.insert(t >= 11 ? 2 : 3);
    }
    for (int f = 1; f <= 6; ++f)
    {
        // Codes 4 to 9 need the face exactly twice, so a triple does not win the double as well.
        // Codes 10 to 15 are the triple of one face, and 16 is won by each triple.
        if (n(f) == 2)
            k.insert(3 + f);
        if (n(f) == 3)
        {
            k.insert(9 + f);
            k.insert(16);
        }
        if (n(f) > 0)
            k.insert(45 + f);
    }
    // A triple's total counts only with the flag, and not for ones or sixes. Totals 4 to 17 have
    // the codes 17 to 30: with the flag, 2-2-2 totals 6 and wins 19.
    const bool bTotalCounts = !bTriple || (bTripleTotals && d1 != 1 && d1 != 6);
    if (bTotalCounts && t >= 4 && t <= 17)
        k.insert(t + 13);
    // p advances for each pair of different faces whether it wins or not, so the pairs have fixed
    // codes: 1-2 is 31, 1-6 is 35, 2-3 is 36, 3-5 is 41 and 5-6 is 45.
    int p = 0;
    for (int lo = 1; lo <= 6; ++lo)
        for (int hi = lo + 1; hi <= 6; ++hi, ++p)
            if (n(lo) > 0 && n(hi) > 0)
                k.insert(31 + p);
    return k;
}
}  // namespace

TEST(DiceRulesTest, EveryRollWinsWhatTheBetTableSays)
{
    for (bool bFlag : {false, true})
    {
        DiceOutcomeTable kTable;
        kTable.Build(bFlag);
        for (int i = 0; i < 216; ++i)
        {
            // The index is a three-digit number in base 6 with the first die as the highest digit:
            // 0 is 1-1-1, 36 is 2-1-1 and 215 is 6-6-6.
            const int d1 = i / 36 + 1, d2 = i / 6 % 6 + 1, d3 = i % 6 + 1;
            DiceWinList kList;
            ASSERT_TRUE(DiceBetResults(kTable, i, &kList));
            const std::vector<int32_t> kCodes = DiceRulesFixture::Codes(kList);
            EXPECT_TRUE(std::is_sorted(kCodes.begin(), kCodes.end())) << i;
            EXPECT_EQ(std::set<int32_t>(kCodes.begin(), kCodes.end()), ExpectedWins(d1, d2, d3, bFlag))
                << d1 << d2 << d3 << " flag " << bFlag;
            // Three different faces win the most: parity, size, total, three pairs and three
            // single faces make 9.
            EXPECT_LE(kList.ucCount, 9);
            for (int f = 1; f <= 6; ++f)
                EXPECT_EQ(kList.MatchesOf(45 + f), (d1 == f) + (d2 == f) + (d3 == f));
            const uint8_t auc[3] = {uint8_t(d1), uint8_t(d2), uint8_t(d3)};
            int32_t iIndex = -1;
            // Turns the faces back into an index, so the two directions are checked against each
            // other for all 216 rolls.
            ASSERT_TRUE(DiceOutcomeIndex(auc, &iIndex));
            EXPECT_EQ(iIndex, i);
        }
    }
}

TEST(DiceRulesTest, ListedRolls)
{
    DiceOutcomeTable kPlain, kFlag;
    kPlain.Build(false);
    kFlag.Build(true);
    struct Case
    {
        const DiceOutcomeTable* pkTable;
        uint8_t a, b, c;
        std::vector<int32_t> kCodes;
    };
    // For 3-5-3 the total is 11: odd (1), large (2), double three (6), total 11 (24), pair 3-5
    // (41) and the faces 3 and 5 (48, 50).
    const Case akCases[] = {
        {&kPlain, 1, 1, 1, {10, 16, 46}},
        {&kFlag, 1, 1, 1, {10, 16, 46}},
        {&kFlag, 2, 2, 2, {11, 16, 19, 47}},
        {&kPlain, 2, 2, 2, {11, 16, 47}},
        {&kFlag, 6, 6, 6, {15, 16, 51}},
        {&kPlain, 3, 5, 3, {1, 2, 6, 24, 41, 48, 50}},
        {&kPlain, 1, 2, 3, {0, 3, 19, 31, 32, 36, 46, 47, 48}},
    };
    for (const Case& k : akCases)
        EXPECT_EQ(DiceRulesFixture::Codes(DiceRulesFixture::Roll(*k.pkTable, k.a, k.b, k.c)), k.kCodes)
            << int(k.a) << int(k.b) << int(k.c);
    EXPECT_EQ(DiceRulesFixture::Roll(kPlain, 3, 5, 3).MatchesOf(48), 2);
    EXPECT_EQ(DiceRulesFixture::Roll(kPlain, 1, 1, 1).MatchesOf(46), 3);
    // (6,6,6) is the last index; faces outside 1-6 give no index.
    const uint8_t auc666[3] = {6, 6, 6}, auc0[3] = {0, 1, 1}, auc7[3] = {1, 7, 1};
    // The starting 5 shows that the good roll writes the index. The later 215 shows that refused
    // rolls leave it alone.
    int32_t iIndex = 5;
    EXPECT_TRUE(DiceOutcomeIndex(auc666, &iIndex));
    EXPECT_EQ(iIndex, 215);
    EXPECT_FALSE(DiceOutcomeIndex(auc0, &iIndex));
    EXPECT_FALSE(DiceOutcomeIndex(auc7, &iIndex));
    EXPECT_EQ(iIndex, 215);
    EXPECT_FALSE(DiceOutcomeIndex(nullptr, &iIndex));
    DiceWinList kList;
    // The count is set to 4 so that a refused index can be seen to leave the caller's list
    // unchanged.
    kList.ucCount = 4;
    EXPECT_FALSE(DiceBetResults(kPlain, 216, &kList));
    EXPECT_FALSE(DiceBetResults(kPlain, -1, &kList));
    EXPECT_EQ(kList.ucCount, 4);
}

TEST(DiceRulesTest, PayoutAndMaximumStake)
{
    DiceRateTable kRates;
    EXPECT_EQ(kRates.MaxBet(0, 1000000), 0u);  // nothing loaded: every column unset
    // Column c gets the rate 200 + 100 * c. SetRate returns true only once the last of the 15
    // columns is filled, so these calls return false although they store their rate.
    for (uint32_t c = 0; c < 14; ++c)
        EXPECT_FALSE(kRates.SetRate(c, static_cast<uint16_t>(200 + c * 100)));
    EXPECT_TRUE(kRates.SetRate(14, 400));
    EXPECT_FALSE(kRates.SetRate(15, 1));
    EXPECT_TRUE(kRates.IsComplete());
    // Columns of the totals: 4/17 .. 8/13 apart, 9-12 together.
    const int32_t aiTotals[14] = {5, 6, 7, 8, 9, 10, 10, 10, 10, 9, 8, 7, 6, 5};
    for (uint32_t c = 17; c <= 30; ++c)
        EXPECT_EQ(kRates.ColumnOf(c), aiTotals[c - 17]) << c;
    EXPECT_EQ(kRates.Payout(0, 0, 1000), 2000u);      // column 0: 200 %
    // A single face pays by how many dice show it, one column for each count. Column 12 holds
    // 1400, so 1000 * 1400 / 100 = 14000.
    EXPECT_EQ(kRates.Payout(46, 1, 1000), 14000u);    // column 12
    EXPECT_EQ(kRates.Payout(46, 2, 1000), 15000u);    // column 13
    EXPECT_EQ(kRates.Payout(46, 3, 1000), 4000u);     // column 14
    EXPECT_EQ(kRates.Payout(46, 0, 1000), 0u);
    // 51 is the last bet code, so 52 pays nothing.
    EXPECT_EQ(kRates.Payout(52, 0, 1000), 0u);
    EXPECT_EQ(kRates.Payout(0, 0, 0xFFFFFFFFu), 0xFFFFFFFFu);  // clamped, not wrapped
    // The largest stake is the one whose payout stays within the limit: 50000 * 100 / 200 = 25000.
    EXPECT_EQ(kRates.MaxBet(0, 50000), 25000u);
    // For a single face the bound uses the rate for three matches, 400 here, giving 50000 * 100 /
    // 400 = 12500.
    EXPECT_EQ(kRates.MaxBet(46, 50000), 12500u);      // the three-dice column
    EXPECT_EQ(kRates.MaxBet(0, 0xFFFFFFFFu), 0xFFFFFFFFull * 100 / 200);  // the product does not wrap
    EXPECT_EQ(kRates.MaxBet(52, 50000), 0u);
    // Dividing by this rate would be a division by zero, so the answer has to be 0 before that.
    // Code 2 takes its rate from column 1.
    kRates.SetRate(1, 0);  // a rate of 0 allows no stake
    EXPECT_EQ(kRates.MaxBet(2, 50000), 0u);
}

// The record of a roll beside what the bets read: the kinds, the distinct face pairs (each
// ascending) and the faces with their counts, and the fields that a triple leaves empty.
TEST(DiceRulesTest, EachRollsRecordHoldsItsKindsPairsAndFaceCounts)
{
    DiceOutcomeTable kPlain, kFlag;
    kPlain.Build(false);
    kFlag.Build(true);
    constexpr int8_t N = kDiceNone;
    struct Case
    {
        const DiceOutcomeTable* pkTable;
        uint8_t a, b, c;
        // parity, size, double face, triple face, total, kind A, kind B
        std::vector<int8_t> kFields;
        std::vector<int8_t> kPairs;
        std::vector<int8_t> kFaces;
    };
    // Parity is 1 for even and 2 for odd, size 1 for 11 or more and 2 below that. 6-2-1 totals 9,
    // giving 2 and 2. In these rows kind A equals the number of different pairs and kind B the
    // number of different faces. A doubled face comes first in the face list wherever it was
    // rolled, so 5-5-2 and 2-5-5 differ only in their dice.
    const Case akCases[] = {
        {&kPlain, 6, 2, 1, {2, 2, N, N, 9, 3, 3}, {2, 6, 1, 6, 1, 2}, {6, 1, 2, 1, 1, 1}},
        {&kPlain, 3, 5, 3, {2, 1, 3, N, 11, 1, 2}, {3, 5, 0, 0, 0, 0}, {3, 2, 5, 1, 0, 0}},
        {&kPlain, 5, 5, 2, {1, 1, 5, N, 12, 1, 2}, {2, 5, 0, 0, 0, 0}, {5, 2, 2, 1, 0, 0}},
        {&kPlain, 2, 5, 5, {1, 1, 5, N, 12, 1, 2}, {2, 5, 0, 0, 0, 0}, {5, 2, 2, 1, 0, 0}},
        {&kPlain, 4, 4, 4, {N, N, N, 4, N, 0, 1}, {0, 0, 0, 0, 0, 0}, {4, 3, 0, 0, 0, 0}},
        {&kFlag, 4, 4, 4, {N, N, N, 4, 12, 0, 1}, {0, 0, 0, 0, 0, 0}, {4, 3, 0, 0, 0, 0}},
        {&kFlag, 6, 6, 6, {N, N, N, 6, N, 0, 1}, {0, 0, 0, 0, 0, 0}, {6, 3, 0, 0, 0, 0}},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(testing::Message() << int(k.a) << int(k.b) << int(k.c));
        const uint8_t auc[3] = {k.a, k.b, k.c};
        int32_t iIndex = -1;
        ASSERT_TRUE(DiceOutcomeIndex(auc, &iIndex));
        const DiceOutcome& r = k.pkTable->Get(static_cast<uint32_t>(iIndex));
        // The dice stay in the order they were rolled, unlike the pairs and faces derived from
        // them.
        EXPECT_EQ((std::vector<int8_t>{r.acDice[0], r.acDice[1], r.acDice[2]}),
                  (std::vector<int8_t>{int8_t(k.a), int8_t(k.b), int8_t(k.c)}));
        EXPECT_EQ((std::vector<int8_t>{r.cParity, r.cSize, r.cDoubleFace, r.cTripleFace, r.cTotal, r.cKindA, r.cKindB}),
                  k.kFields);
        // Places without a pair or face hold 0, not kDiceNone.
        EXPECT_EQ(std::vector<int8_t>(std::begin(r.acPairs), std::end(r.acPairs)), k.kPairs);
        EXPECT_EQ(std::vector<int8_t>(std::begin(r.acFaces), std::end(r.acFaces)), k.kFaces);
    }
}
