/*
 * Runs a sample dice table for one player. OnRequest seats the player and books stakes per bet
 * code; the first stake opens a round and fixes its closing time. Tick, called with the same
 * clock, then takes the round through closing, roll, winners and new round, using Payout for each
 * stake. m_bRound and m_iStep join the two: stakes change only while no round runs or the step is
 * still 0.
 */
#include "tools/sampleserver/dice/ZoneDice.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneView.h"

#include <cstring>
#include <string>

namespace
{
constexpr int kDeptDice = 43;
constexpr uint16_t kJoined = 7296, kLeft = 7312, kStaked = 7344, kWithdrawn = 7360, kClosed = 7376;
constexpr uint16_t kRolled = 7400, kExpected = 7424, kHallOfFame = 7448;
constexpr size_t kStakeBytes = 10;
// Codes run from 0 to 51; the last group in Payout ends there, and Tick loops over the same range.
constexpr uint32_t kBetCodes = 52;
// The sample table's payout rates (percent of the stake) by rate column, as its data table has them.
constexpr uint32_t kRates[15] = {200, 200, 900, 15100, 2500, 5100, 1900, 1500, 1300, 900, 700, 600, 200, 300, 400};
// The server's rolls, in turn.
constexpr uint8_t kRolls[3][3] = {{3, 5, 3}, {6, 6, 1}, {2, 4, 5}};
// Seconds after the table closes: the roll, the winners, the next round.
constexpr double kRollAfter = 1.0, kWinnersAfter = 4.0, kNewRoundAfter = 14.0;

std::vector<uint8_t> Code(uint16_t usCode)
{
    std::vector<uint8_t> k;
    PutU16LE(k, usCode);
    return k;
}

std::string Mismatch(int iCommand, size_t uiSize, const char* pcExpected)
{
    return "43/" + std::to_string(iCommand) + " of " + std::to_string(uiSize) + " bytes, expected " + pcExpected;
}

// An entry is 20 bytes: the name cut or zero-padded to 16, then the amount.
void PutRankEntry(std::vector<uint8_t>& rk, const char* pcName, uint32_t uiAmount)
{
    char ac[16] = {};
    std::memcpy(ac, pcName, std::min<size_t>(std::strlen(pcName), sizeof(ac)));
    rk.insert(rk.end(), ac, ac + sizeof(ac));
    PutU32LE(rk, uiAmount);
}
}  // namespace

// Finds the rate column the bet code wins with this roll, or returns 0 for a lost bet. With 3-5-3,
// a stake of 100 on code 1 (odd) or 2 (11 and above) pays 200, on code 6 (exactly two 3s) 900, and
// on code 24 (total 11) 700.
uint32_t ZoneDice::Payout(uint32_t uiCode, uint32_t uiAmount, const std::array<uint8_t, 3>& kRoll)
{
    uint32_t auiCount[7] = {};
    // Values outside 1-6 are left out, which keeps the index inside auiCount.
    for (uint8_t uc : kRoll)
        if (uc >= 1 && uc <= 6)
            ++auiCount[uc];
    const bool bTriple = kRoll[0] == kRoll[1] && kRoll[1] == kRoll[2];
    const uint32_t uiTotal = static_cast<uint32_t>(kRoll[0]) + kRoll[1] + kRoll[2];
    int32_t iColumn = -1;
    // A triple loses the even, odd, high, low and total bets: 3-3-3 pays nothing on code 20,
    // though its total is 9. It also loses the double bets, which want exactly two of a face.
    if (uiCode <= 1 && !bTriple && uiTotal % 2 == (uiCode == 0 ? 0u : 1u))
        iColumn = 0;
    else if ((uiCode == 2 || uiCode == 3) && !bTriple && (uiTotal >= 11) == (uiCode == 2))
        iColumn = 1;
    else if (uiCode >= 4 && uiCode <= 9 && auiCount[uiCode - 3] == 2)
        iColumn = 2;
    else if (uiCode >= 10 && uiCode <= 15 && auiCount[uiCode - 9] == 3)
        iColumn = 3;
    else if (uiCode == 16 && bTriple)
        iColumn = 4;
    else if (uiCode >= 17 && uiCode <= 30 && !bTriple && uiTotal == uiCode - 13)
    {
        // Codes 17-30 stand for totals 4-17. The columns mirror each other, so totals 4 and 17
        // share column 5, and 9 to 12 share column 10.
        static constexpr int32_t kTotalColumns[14] = {5, 6, 7, 8, 9, 10, 10, 10, 10, 9, 8, 7, 6, 5};
        iColumn = kTotalColumns[uiCode - 17];
    }
    else if (uiCode >= 31 && uiCode <= 45)
    {
        static constexpr uint8_t kPairs[15][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 3}, {2, 4}, {2, 5},
                                                  {2, 6}, {3, 4}, {3, 5}, {3, 6}, {4, 5}, {4, 6}, {5, 6}};
        // A pair wins when both faces show at least once: code 41 is {3, 5} and wins with 3-5-3.
        const uint8_t* puc = kPairs[uiCode - 31];
        if (auiCount[puc[0]] != 0 && auiCount[puc[1]] != 0)
            iColumn = 11;
    }
    else if (uiCode >= 46 && uiCode <= 51 && auiCount[uiCode - 45] != 0)
        iColumn = 11 + static_cast<int32_t>(auiCount[uiCode - 45]);
    // One, two or three dice of the chosen face give columns 12, 13 and 14, so code 48 (face 3)
    // pays 300 percent with 3-5-3.
    if (iColumn < 0)
        return 0;
    // The product needs 64 bits: a stake of 300000 at 15100 gives 4530000000, above the 32-bit
    // limit, while the result of 45300000 fits.
    return static_cast<uint32_t>(static_cast<uint64_t>(uiAmount) * kRates[iColumn] / 100);
}

ZoneGatherAnswer ZoneDice::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, double dNow)
{
    ZoneGatherAnswer kOut;
    if (iDepartment != kDeptDice)
        return kOut;
    // The whole department is claimed here, so an unknown command becomes a mismatch in the
    // default case instead of going to other handlers.
    kOut.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    auto NoBody = [&]() {
        if (uiSize == 0)
            return true;
        kOut.kMismatch = Mismatch(iCommand, uiSize, "none");
        return false;
    };
    switch (iCommand)
    {
    case 1:
    {
        if (!NoBody())
            return kOut;
        m_bSeated = true;
        // A fixed body of 50 bytes: the code at 0-1, the rolls at 2-22 and the table's numbers
        // from 31 on. Bytes not set stay 0.
        std::vector<uint8_t> kJoin(50, 0);
        kJoin[0] = kJoined & 0xFF;
        kJoin[1] = kJoined >> 8;
        // Seven earlier rolls, the newest first.
        for (size_t i = 0; i < 7; ++i)
            for (size_t d = 0; d < 3; ++d)
                kJoin[2 + 3 * i + d] = static_cast<uint8_t>((i + d * 2) % 6 + 1);
        const uint16_t usTenths = static_cast<uint16_t>(kBettingSeconds * 10);
        std::memcpy(&kJoin[31], &usTenths, 2);
        std::memcpy(&kJoin[33], &usTenths, 2);
        std::memcpy(&kJoin[37], &kHouseFee, 2);
        std::memcpy(&kJoin[39], &kPayoutLimit, 4);
        kOut.kLine = "dice table joined";
        kOut.kAnswers.push_back({kDeptDice, 2, kJoin, "seated at the dice table"});
        return kOut;
    }
    case 5:
        if (!NoBody())
            return kOut;
        // Only the seat is given up. A running round and its stakes go on, because Tick does not
        // look at the seat.
        m_bSeated = false;
        kOut.kLine = "dice table left";
        kOut.kAnswers.push_back({kDeptDice, 6, Code(kLeft), "left the dice table"});
        return kOut;
    case 26:
    case 29:
    {
        // Reading from a copy leaves the caller's reader where it was.
        ByteReader kReader = rkPayload;
        const uint32_t uiCode = kReader.U32();
        const uint32_t uiAmount = kReader.U32();
        const uint16_t usRequest = kReader.U16();
        if (uiSize != kStakeBytes || uiCode >= kBetCodes || uiAmount == 0 || !m_bSeated)
        {
            kOut.kMismatch = Mismatch(iCommand, uiSize, "10 (a bet code below 52, an amount, seated)") + "; code " +
                             std::to_string(uiCode) + " amount " + std::to_string(uiAmount);
            return kOut;
        }
        // Between closing and the new round a stake or withdrawal is only logged and gets no
        // answer, so the amounts paid out cannot change any more.
        if (m_bRound && m_iStep != 0)
        {
            kOut.kLine = "stake after the table closed";
            return kOut;
        }
        std::vector<uint8_t> kAnswer;
        if (iCommand == 26)
        {
            m_auiStakes[uiCode] += uiAmount;
            // Only the first stake sets the closing time; later ones join the round without
            // extending it. A withdrawal never opens a round.
            if (!m_bRound)
            {
                m_bRound = true;
                m_iStep = 0;
                m_dCloseAt = dNow + kBettingSeconds;
            }
            PutU16LE(kAnswer, kStaked);
        }
        else
        {
            // Taking back more than was staked leaves 0 instead of wrapping below it: 500 from a
            // stake of 300 gives 0 and is still answered as withdrawn.
            m_auiStakes[uiCode] -= std::min(m_auiStakes[uiCode], uiAmount);
            PutU16LE(kAnswer, kWithdrawn);
        }
        PutU16LE(kAnswer, usRequest);
        kOut.kLine = std::string(iCommand == 26 ? "dice stake " : "dice withdrawal ") + std::to_string(uiAmount) +
                     " on bet " + std::to_string(uiCode);
        // 26 is answered with 27 and 29 with 30. The request's last 16-bit value is returned
        // unchanged after the code.
        kOut.kAnswers.push_back({kDeptDice, iCommand + 1, kAnswer, kOut.kLine});
        return kOut;
    }
    case 22:
    {
        if (!NoBody())
            return kOut;
        std::vector<uint8_t> kFame = Code(kHallOfFame);
        kFame.push_back(3);
        PutRankEntry(kFame, "Brenna", 950000);
        PutRankEntry(kFame, "Corwin", 950000);
        PutRankEntry(kFame, "Dalla", 420000);
        // The first list has room for 20 entries of 20 bytes after its 3 bytes of head, so the
        // second list starts at offset 403 however many entries are filled.
        kFame.resize(403, 0);
        kFame.push_back(2);
        PutRankEntry(kFame, "Corwin", 12000000);
        PutRankEntry(kFame, "Brenna", 8000000);
        kOut.kLine = "dice hall of fame asked";
        kOut.kAnswers.push_back({kDeptDice, 25, kFame, "the dice hall of fame"});
        return kOut;
    }
    case 11:
    case 15:
    {
        if (uiSize != 2)
        {
            kOut.kMismatch = Mismatch(iCommand, uiSize, "2");
            return kOut;
        }
        ByteReader kReader = rkPayload;
        const uint16_t usSlot = kReader.U16();
        kOut.kLine = std::string(iCommand == 11 ? "dice money asked for slot " : "dice reward claimed from slot ") +
                     std::to_string(usSlot);
        // Both requests accept any slot number. A claim is answered with an empty body and does
        // not touch the table's state.
        if (iCommand == 15)
        {
            kOut.kAnswers.push_back({kDeptDice, 18, {}, "dice reward paid"});
            return kOut;
        }
        std::vector<uint8_t> kMoney = Code(kExpected);
        PutU16LE(kMoney, 0);
        PutU32LE(kMoney, usSlot);
        const uint64_t ulMoney = 1234567;
        for (size_t i = 0; i < 8; ++i)
            kMoney.push_back(static_cast<uint8_t>(ulMoney >> (8 * i)));
        kOut.kAnswers.push_back({kDeptDice, 14, kMoney, "the dice item's money"});
        return kOut;
    }
    default:
        kOut.kMismatch = "43/" + std::to_string(iCommand) + " is not a dice request";
        return kOut;
    }
}

// The steps are separate tests rather than a chain of else, so one late call catches up: 14
// seconds or more after closing it returns all four messages in order.
std::vector<ZoneViewMessage> ZoneDice::Tick(double dNow)
{
    std::vector<ZoneViewMessage> kOut;
    if (!m_bRound)
        return kOut;
    if (m_iStep == 0 && dNow >= m_dCloseAt)
    {
        m_iStep = 1;
        kOut.push_back({kDeptDice, 33, Code(kClosed), "the dice table closes"});
    }
    if (m_iStep == 1 && dNow >= m_dCloseAt + kRollAfter)
    {
        m_iStep = 2;
        // The rolls repeat in a fixed cycle of three, so the results can be foretold. m_uiRolls is
        // not reset with the round.
        const uint8_t* puc = kRolls[m_uiRolls++ % 3];
        m_kLastRoll = {puc[0], puc[1], puc[2]};
        std::vector<uint8_t> kRoll = Code(kRolled);
        kRoll.insert(kRoll.end(), m_kLastRoll.begin(), m_kLastRoll.end());
        kOut.push_back({kDeptDice, 38, kRoll,
                        "the dice roll " + std::to_string(puc[0]) + "-" + std::to_string(puc[1]) + "-" +
                            std::to_string(puc[2])});
    }
    if (m_iStep == 2 && dNow >= m_dCloseAt + kWinnersAfter)
    {
        m_iStep = 3;
        uint64_t ulWon = 0;
        for (uint32_t uiCode = 0; uiCode < kBetCodes; ++uiCode)
            if (m_auiStakes[uiCode] != 0)
                ulWon += Payout(uiCode, m_auiStakes[uiCode], m_kLastRoll);
        // The winnings are added in 64 bits and capped, because the message has a 32-bit amount.
        // After 3-5-3, stakes of 100 on codes 1 and 2 give 400.
        const uint32_t uiWon = static_cast<uint32_t>(std::min<uint64_t>(ulWon, 0xFFFFFFFFu));
        std::vector<uint8_t> kWinners;
        // Without winnings the body is the single byte 0; otherwise a 1 is followed by the
        // player's handle and the sum.
        kWinners.push_back(uiWon != 0 ? 1 : 0);
        if (uiWon != 0)
        {
            PutU16LE(kWinners, kSampleOwnHandle);
            PutU32LE(kWinners, uiWon);
        }
        kOut.push_back({kDeptDice, 42, kWinners, "the dice winners: " + std::to_string(uiWon)});
    }
    if (m_iStep == 3 && dNow >= m_dCloseAt + kNewRoundAfter)
    {
        m_bRound = false;
        m_iStep = 0;
        // The stakes are cleared only now, since the winners step still needed them. With m_bRound
        // false, Tick stays idle until the next stake.
        m_auiStakes.fill(0);
        std::vector<uint8_t> kRound(4, 0);
        kRound.insert(kRound.end(), m_kLastRoll.begin(), m_kLastRoll.end());
        kOut.push_back({kDeptDice, 43, kRound, "a new dice round"});
    }
    return kOut;
}
