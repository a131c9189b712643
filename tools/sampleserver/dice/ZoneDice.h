#pragma once
// The sample zone's dice table: joining (43/1) seats the own character at an empty table (betting
// time 6 s, house fee 50 per mille, payout limit 5,000,000 copper); a stake (43/26, 10 bytes: a
// bet code below 52, a non-zero amount and the request number) is accepted (43/27) and starts the
// round: when the betting time has run out the table closes (43/33), the server rolls its dice
// (43/38; the sample table's rolls are fixed, 3-5-3 first), names the winners with what their
// stakes pay (43/42) and opens the next round (43/43). A withdrawal (43/29) is accepted (43/30)
// while betting, leaving (43/5) is answered (43/6), the hall of fame (43/22) gets its two lists
// (43/25), a reward item's claim (43/15) closes its window (43/18) and a money question (43/11)
// gets the item's money (43/14). Requests of the wrong size or with a code out of range are
// mismatches, left unanswered.
#include "tools/sampleserver/ZoneGathering.h"

#include <array>
#include <cstdint>
#include <vector>

class ByteReader;

class ZoneDice
{
public:
    static constexpr double kBettingSeconds = 6.0;
    static constexpr uint32_t kPayoutLimit = 5000000;
    static constexpr uint16_t kHouseFee = 50;

    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, double dNow);
    // The round's steps once their time has come (empty before, and while nobody stakes).
    std::vector<ZoneViewMessage> Tick(double dNow);

    bool IsSeated() const { return m_bSeated; }
    // What a stake on the code pays on the roll (0 when the bet loses).
    static uint32_t Payout(uint32_t uiCode, uint32_t uiAmount, const std::array<uint8_t, 3>& kRoll);

private:
    bool m_bSeated = false;
    bool m_bRound = false;
    double m_dCloseAt = 0.0;
    int m_iStep = 0;
    uint32_t m_uiRolls = 0;
    std::array<uint32_t, 52> m_auiStakes{};
    std::array<uint8_t, 3> m_kLastRoll{6, 2, 4};
};
