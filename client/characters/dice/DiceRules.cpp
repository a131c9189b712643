// The dice table's rules: the rolls, their winning bets and the rates.
#include "client/characters/dice/DiceRules.h"
#include "client/characters/dice/DiceTableView.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
// The position is the bet code: 0-1 parity, 2-3 size, 4-9 doubles, 10-15 triples, 16 any triple,
// 17-30 totals 4 to 17, 31-45 pairs, 46-51 single faces. DiceBetResults and DiceRateTable
// calculate with these codes, so reordering the names would mislabel bets.
constexpr const char* kBetNames[kDiceBetCount] = {
    "EVEN",    "ODD",     "BIG",     "SMALL",   "Dice11",  "Dice22",    "Dice33",  "Dice44",  "Dice55",
    "Dice66",  "Dice111", "Dice222", "Dice333", "Dice444", "Dice555",   "Dice666", "AnyTriple", "Num4",
    "Num5",    "Num6",    "Num7",    "Num8",    "Num9",    "Num10",     "Num11",   "Num12",   "Num13",
    "Num14",   "Num15",   "Num16",   "Num17",   "Dice12",  "Dice13",    "Dice14",  "Dice15",  "Dice16",
    "Dice23",  "Dice24",  "Dice25",  "Dice26",  "Dice34",  "Dice35",    "Dice36",  "Dice45",  "Dice46",
    "Dice56",  "ONE",     "TWO",     "THREE",   "FOUR",    "FIVE",      "SIX"};

// The fifteen two-face pairs in code order (31 + k).
constexpr int8_t kPairs[15][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 3}, {2, 4}, {2, 5},
                                  {2, 6}, {3, 4}, {3, 5}, {3, 6}, {4, 5}, {4, 6}, {5, 6}};

void SortPair(int8_t& rcLow, int8_t& rcHigh)
{
    if (static_cast<uint8_t>(rcLow) > static_cast<uint8_t>(rcHigh))
        std::swap(rcLow, rcHigh);
}

bool Append(DiceWinList& rkList, int32_t iCode, uint8_t ucMatches = 0)
{
    // A full list refuses the entry. Three different dice give the longest list, nine entries:
    // parity, size, total, three pairs and three faces.
    if (rkList.ucCount >= DiceWinList::kCapacity)
        return false;
    rkList.akEntries[rkList.ucCount].iCode = iCode;
    rkList.akEntries[rkList.ucCount].ucMatches = ucMatches;
    ++rkList.ucCount;
    return true;
}
}  // namespace

const char* GetDiceBetName(uint32_t uiCode)
{
    // The unsigned comparison also catches a negative code converted by the caller, which arrives
    // as a huge number.
    return uiCode < kDiceBetCount ? kBetNames[uiCode] : "";
}

// Each index is read as a three-digit base-6 number, the reverse of DiceOutcomeIndex: 51 gives 1,
// 2, 3 and so the dice 2, 3, 4. The flag decides whether triples may also win the bet on their
// total.
void DiceOutcomeTable::Build(bool bTripleTotals)
{
    for (uint32_t i = 0; i < kDiceRollCount; ++i)
    {
        DiceOutcome& r = m_akRolls[i];
        // Starting from a fresh value lets Build run again with another flag. No line below
        // assigns 3 to cKindA, so the branch testing for 3 depends on DiceOutcome's own default.
        r = DiceOutcome{};
        r.acDice[0] = static_cast<int8_t>((i / 36) % 6 + 1);
        r.acDice[1] = static_cast<int8_t>((i / 6) % 6 + 1);
        r.acDice[2] = static_cast<int8_t>(i % 6 + 1);
        const int8_t d1 = r.acDice[0], d2 = r.acDice[1], d3 = r.acDice[2];

        // Equal pairs among (1,2), (2,3), (3,1); the face of the last one found.
        int iEqual = 0;
        int8_t cFace = 0;
        // Equality carries over, so the count is 0, 1 or 3 and never 2: if two of these pairs
        // match, the third does as well.
        for (const auto& kPair : {std::pair{d1, d2}, std::pair{d2, d3}, std::pair{d3, d1}})
            if (kPair.first == kPair.second)
            {
                ++iEqual;
                cFace = kPair.first;
            }
        if (iEqual == 1)
        {
            // Set for exactly two equal dice. A triple leaves it alone, so 3-3-3 does not win the
            // Dice33 bet.
            r.cDoubleFace = cFace;
            r.cKindB = 2;
            r.cKindA = 1;
        }
        else if (iEqual == 3)
        {
            r.cTripleFace = cFace;
            r.cKindB = 1;
            r.cKindA = 0;
        }

        if (r.cKindA == 1)
        {
            r.acPairs[0] = d1;
            // If the first two dice are equal the third is the odd one out; otherwise the second
            // die always differs from the first. Dice 5, 2, 2 give the pair 5, 2, sorted below to
            // 2, 5.
            r.acPairs[1] = d1 == d2 ? d3 : d2;
        }
        else if (r.cKindA == 3)
        {
            const int8_t acPairs[6] = {d1, d2, d1, d3, d2, d3};
            std::copy(std::begin(acPairs), std::end(acPairs), r.acPairs);
        }
        for (int p = 0; p < 6; p += 2)
            SortPair(r.acPairs[p], r.acPairs[p + 1]);

        if (r.cKindB == 1)
        {
            r.acFaces[0] = d1;
            r.acFaces[1] = 3;
        }
        else if (r.cKindB == 2)
        {
            // acFaces holds face and count in turn. Dice 5, 2, 2 become 2, 2, 5, 1, 0, 0: two twos
            // and one five.
            const int8_t cDouble = d1 == d2 || d1 == d3 ? d1 : d2;
            const int8_t cSingle = d1 == d2 ? d3 : (d1 == d3 ? d2 : d1);
            const int8_t acFaces[6] = {cDouble, 2, cSingle, 1, 0, 0};
            std::copy(std::begin(acFaces), std::end(acFaces), r.acFaces);
        }
        else
        {
            const int8_t acFaces[6] = {d1, 1, d2, 1, d3, 1};
            std::copy(std::begin(acFaces), std::end(acFaces), r.acFaces);
        }

        const int8_t cTotal = static_cast<int8_t>(d1 + d2 + d3);
        // Parity and size are filled in only here, so a triple wins neither even or odd nor big or
        // small.
        if (r.cTripleFace <= 0)
        {
            r.cTotal = cTotal;
            r.cParity = cTotal % 2 == 0 ? 1 : 2;
            // Without triples the total runs from 4 to 17, so size 2 means 4 to 10.
            r.cSize = cTotal >= 11 && cTotal <= 17 ? 1 : 2;
        }
        else if (bTripleTotals && r.cTripleFace != 1 && r.cTripleFace != 6)
        {
            // Triples of 1 and 6 are left out because their totals, 3 and 18, have no bet. Adding
            // 13 would turn them into codes 16 and 31, which are the any-triple bet and the pair
            // 1-2.
            r.cTotal = cTotal;
        }
    }
    m_bBuilt = true;
}

bool DiceOutcomeIndex(const uint8_t* pucDice, int32_t* piIndex)
{
    if (pucDice == nullptr || piIndex == nullptr)
        return false;
    // All three dice are checked before the index is written, so a bad roll leaves the caller's
    // value unchanged.
    for (int i = 0; i < 3; ++i)
        if (pucDice[i] < 1 || pucDice[i] > 6)
            return false;
    *piIndex = (pucDice[0] - 1) * 36 + (pucDice[1] - 1) * 6 + (pucDice[2] - 1);
    return true;
}

bool DiceWinList::Contains(int32_t iCode) const
{
    for (uint8_t i = 0; i < ucCount && i < kCapacity; ++i)
        if (akEntries[i].iCode == iCode)
            return true;
    return false;
}

// Returns 0 for a missing code and also for a winning bet that has no face count, such as parity;
// Contains tells the two apart.
uint8_t DiceWinList::MatchesOf(int32_t iCode) const
{
    for (uint8_t i = 0; i < ucCount && i < kCapacity; ++i)
        if (akEntries[i].iCode == iCode)
            return akEntries[i].ucMatches;
    return 0;
}

// Expects a table already filled by Build. Dice 2, 3, 4 (index 51) total 9 and give codes 1, 3,
// 22, 36, 37, 40, 47, 48 and 49. A bad index or null list returns false with the list untouched.
bool DiceBetResults(const DiceOutcomeTable& kTable, int32_t iIndex, DiceWinList* pkList)
{
    if (pkList == nullptr || iIndex < 0 || iIndex >= static_cast<int32_t>(kDiceRollCount))
        return false;
    DiceWinList& rkList = *pkList;
    // Old codes remain in the entries beyond the new count, so readers must stop at ucCount.
    rkList.ucCount = 0;
    for (DiceWinEntry& rkEntry : rkList.akEntries)
        rkEntry.ucMatches = 0;
    const DiceOutcome& r = kTable.Get(static_cast<uint32_t>(iIndex));
    if (r.cParity == 1)
        Append(rkList, 0);
    else if (r.cParity == 2)
        Append(rkList, 1);
    if (r.cSize == 1)
        Append(rkList, 2);
    else if (r.cSize == 2)
        Append(rkList, 3);
    if (r.cDoubleFace > 0)
        Append(rkList, r.cDoubleFace + 3);
    if (r.cTripleFace > 0)
    {
        Append(rkList, r.cTripleFace + 9);
        Append(rkList, 16);
    }
    if (r.cTotal > 0)
        Append(rkList, r.cTotal + 13);
    // The dice themselves are tested, not acPairs. Every pair has two different faces, so a triple
    // matches none.
    auto Shows = [&r](int8_t cFace) { return r.acDice[0] == cFace || r.acDice[1] == cFace || r.acDice[2] == cFace; };
    for (int k = 0; k < 15; ++k)
        if (Shows(kPairs[k][0]) && Shows(kPairs[k][1]))
            Append(rkList, 31 + k);
    for (int8_t f = 1; f <= 6; ++f)
    {
        const uint8_t n = static_cast<uint8_t>((r.acDice[0] == f) + (r.acDice[1] == f) + (r.acDice[2] == f));
        // The number of dice showing the face goes with the entry, because Payout chooses the rate
        // of a single-face bet by it.
        if (n > 0)
            Append(rkList, 45 + f, n);
    }
    return true;
}

DiceRateTable::DiceRateTable()
{
    for (uint32_t c = 0; c < kDiceBetCount; ++c)
    {
        int32_t iColumn = 0;
        if (c <= 1)
            iColumn = 0;
        else if (c <= 3)
            iColumn = 1;
        else if (c <= 9)
            iColumn = 2;
        else if (c <= 15)
            iColumn = 3;
        else if (c == 16)
            iColumn = 4;
        else if (c <= 30)
        {
            // Totals 4/17 .. 8/13 have a column each, 9-12 share one.
            const int32_t iTotal = static_cast<int32_t>(c) - 13;
            // Totals equally far from both ends share a column: 6 and 15 are each 2 from their
            // edge and get column 7. Totals 9 to 12 are 5 or 6 away and are capped at column 10.
            const int32_t iFromEdge = std::min(iTotal - 4, 17 - iTotal);
            iColumn = std::min(5 + iFromEdge, 10);
        }
        else if (c <= 45)
            iColumn = 11;
        else
            iColumn = 14;
        // Single faces are mapped to column 14, the rate for three matches. MaxBet uses that
        // mapping, while Payout replaces it according to the actual matches.
        m_aiColumnMap[c] = iColumn;
    }
}

// The result says whether every column now has a rate, so false is normal while the table is being
// filled and does not mean that the rate was refused.
bool DiceRateTable::SetRate(uint32_t uiColumn, uint16_t usRate)
{
    if (uiColumn >= kDiceRateColumns)
        return false;
    m_ausRate[uiColumn] = usRate;
    // Kept apart from the rate so that a rate of 0 still counts as set.
    m_aucSet[uiColumn] = 1;
    return IsComplete();
}

bool DiceRateTable::IsComplete() const
{
    return std::all_of(std::begin(m_aucSet), std::end(m_aucSet), [](uint8_t uc) { return uc != 0; });
}

// The reverse of Payout: the largest stake whose winnings stay within the limit. A limit of 10000
// at rate 200 allows 5000. An unset or zero rate allows nothing, which also avoids dividing by
// zero.
uint64_t DiceRateTable::MaxBet(uint32_t uiCode, uint32_t uiLimit) const
{
    if (uiCode >= kDiceBetCount)
        return 0;
    const int32_t iColumn = m_aiColumnMap[uiCode];
    if (iColumn < 0 || iColumn >= static_cast<int32_t>(kDiceRateColumns) || m_aucSet[iColumn] == 0 ||
        m_ausRate[iColumn] == 0)
        return 0;
    return static_cast<uint64_t>(uiLimit) * 100u / m_ausRate[iColumn];
}

uint32_t DiceRateTable::Payout(uint32_t uiCode, uint32_t uiMatches, uint32_t uiAmount) const
{
    if (uiCode >= kDiceBetCount)
        return 0;
    int32_t iColumn = m_aiColumnMap[uiCode];
    // One, two or three matches use columns 12, 13 and 14; any other count gives -1 and pays
    // nothing.
    if (uiCode >= 46)
        iColumn = uiMatches >= 1 && uiMatches <= 3 ? 11 + static_cast<int32_t>(uiMatches) : -1;
    if (iColumn < 0 || iColumn >= static_cast<int32_t>(kDiceRateColumns) || m_aucSet[iColumn] == 0)
        return 0;
    // Rates are in hundredths, so 50 at rate 300 pays 150, with fractions dropped. The 64-bit
    // product cannot overflow, and the result is capped at the 32-bit maximum instead of wrapping.
    const uint64_t ulPay = static_cast<uint64_t>(m_ausRate[iColumn]) * uiAmount / 100u;
    return ulPay > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(ulPay);
}

bool LoadDiceRulesFromTable(DiceOutcomeTable& rkOutcomes, DiceRateTable& rkRates)
{
    const DiceDividindTable* pkTable = DiceDividindTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    // The first row with data decides: it is either loaded or, when too short, makes the whole
    // load fail. Later rows are not tried.
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (kRow.Data() == nullptr)
            continue;
        if (kRow.Size() < 31)
            return false;
        // Rates are read into a local array first, so a row that fails to read leaves both the
        // outcomes and the rates as they were.
        uint16_t ausRates[kDiceRateColumns] = {};
        for (uint16_t& rus : ausRates)
            rus = kRow.U16();
        const uint8_t ucTripleTotals = kRow.U8();
        if (!kRow.Ok())
            return false;
        rkOutcomes.Build(ucTripleTotals != 0);
        for (uint32_t c = 0; c < kDiceRateColumns; ++c)
            rkRates.SetRate(c, ausRates[c]);
        return true;
    }
    return false;
}

// Returns the pointer by reference, so the same call both reads and installs the owner. It is null
// until someone sets it, and nothing here deletes it.
DiceTableOwner*& DiceTableOwnerSlot()
{
    static DiceTableOwner* s_pkOwner = nullptr;
    return s_pkOwner;
}
