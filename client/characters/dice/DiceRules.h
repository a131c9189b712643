#pragma once
// The rules of the three-dice table game: the 216 rolls with what each shows (DiceOutcomeTable),
// the winning bets of one roll (DiceBetResults) and the rates that turn a stake into a payout and
// a payout limit into the largest stake (DiceRateTable). The server rolls and settles; the client
// uses these tables to show which bets won, what a stake pays and how much may be staked.
//
// Bet codes 0-51, in this order: EVEN, ODD, BIG, SMALL; Dice11 .. Dice66 (4-9); Dice111 .. Dice666
// (10-15); AnyTriple (16); Num4 .. Num17 (17-30); the fifteen two-face pairs Dice12 .. Dice56
// (31-45); ONE .. SIX (46-51).
#include <cstdint>

constexpr uint32_t kDiceBetCount = 52;
constexpr uint32_t kDiceRollCount = 216;
constexpr uint32_t kDiceRateColumns = 15;
constexpr int8_t kDiceNone = -1;

// The bet names in code order (the table window's cells are "bet_" + name + "Nor").
const char* GetDiceBetName(uint32_t uiCode);

// One roll: the dice and what they show (a field that holds nothing is kDiceNone).
struct DiceOutcome
{
    int8_t acDice[3] = {};
    int8_t cParity = kDiceNone;      // 1 even total, 2 odd, none on a triple
    int8_t cSize = kDiceNone;        // 1 big (11-17), 2 small, none on a triple
    int8_t cDoubleFace = kDiceNone;  // the face exactly two dice show
    int8_t cTripleFace = kDiceNone;  // the face of a triple
    int8_t cTotal = kDiceNone;       // the total where it counts for the total bets
    int8_t cKindA = 3;               // 0 triple, 1 double, 3 all different
    int8_t acPairs[6] = {};          // up to three distinct face pairs, each ascending
    int8_t cKindB = 3;               // 1 triple, 2 double, 3 all different
    int8_t acFaces[6] = {};          // up to three (face, count) pairs
};

class DiceOutcomeTable
{
public:
    // Fills the 216 rolls; with bTripleTotals a triple (not of ones or sixes) counts for the
    // total bets.
    void Build(bool bTripleTotals);
    const DiceOutcome& Get(uint32_t uiIndex) const { return m_akRolls[uiIndex < kDiceRollCount ? uiIndex : 0]; }
    bool IsBuilt() const { return m_bBuilt; }

private:
    DiceOutcome m_akRolls[kDiceRollCount];
    bool m_bBuilt = false;
};

// The index of three faces in message order; false (index unchanged) for a face outside 1-6 or
// a null argument.
bool DiceOutcomeIndex(const uint8_t* pucDice, int32_t* piIndex);

struct DiceWinEntry
{
    uint8_t ucMatches = 0;  // dice showing the face, for ONE .. SIX only
    int32_t iCode = 0;
};

struct DiceWinList
{
    static constexpr uint32_t kCapacity = 12;
    uint8_t ucCount = 0;
    DiceWinEntry akEntries[kCapacity];

    bool Contains(int32_t iCode) const;
    // The matches of a winning code (0 when it did not win).
    uint8_t MatchesOf(int32_t iCode) const;
};

// The winning bets of one roll; false (list untouched) for an index outside 0-215 or a null list.
bool DiceBetResults(const DiceOutcomeTable& kTable, int32_t iIndex, DiceWinList* pkList);

class DiceRateTable
{
public:
    DiceRateTable();
    // False for column >= 15; else stores the rate and answers whether every column is set.
    bool SetRate(uint32_t uiColumn, uint16_t usRate);
    bool IsComplete() const;
    int32_t ColumnOf(uint32_t uiCode) const { return uiCode < kDiceBetCount ? m_aiColumnMap[uiCode] : -1; }
    uint16_t RateOf(uint32_t uiColumn) const { return uiColumn < kDiceRateColumns ? m_ausRate[uiColumn] : 0; }
    // The largest stake on the code whose payout stays within the limit (64-bit, truncated); 0 for
    // an unknown code, an unset column or a rate of 0 (no stake is allowed on such a bet).
    uint64_t MaxBet(uint32_t uiCode, uint32_t uiLimit) const;
    // What a winning stake pays; for ONE .. SIX the column follows the matches (1-3, else 0).
    uint32_t Payout(uint32_t uiCode, uint32_t uiMatches, uint32_t uiAmount) const;

private:
    uint16_t m_ausRate[kDiceRateColumns] = {};
    uint8_t m_aucSet[kDiceRateColumns] = {};
    int32_t m_aiColumnMap[kDiceBetCount] = {};
};

// The first DiceDividind row (the 15 rates in bytes 0-29, the triple-total flag in byte 30) read
// into the two tables; false without a row of 31 bytes or more.
bool LoadDiceRulesFromTable(DiceOutcomeTable& rkOutcomes, DiceRateTable& rkRates);
