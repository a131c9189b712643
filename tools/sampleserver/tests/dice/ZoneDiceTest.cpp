// The sample zone's dice table: what it pays agrees with the client's own rules on every roll and
// bet, and a whole round played between it and the game's dice manager (join, stake, the server's
// roll, the winnings shown after the house fee); requests of the wrong size or with a bet code out
// of range are mismatches.
#include "client/characters/dice/DiceRules.h"
#include "client/states/game/dice/DiceGameMgr.h"
#include "client/app/framework/PgEventNode.h"
#include "engine/core/object/NiRefPtr.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/dice/ZoneDice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace
{
// The zone's dice table is checked against the client's rules in two ways: its payout for each
// roll and bet, and a round in which the real DiceGameMgr talks to it through queued messages.
// ServerDiceServices stands between the two, keeping what the manager sends until the test hands
// it to the zone, while QuietDiceTable swallows the drawing calls. These rates feed the client's
// side only; ZoneDice::Payout isn't given them, so a change on one side alone shows up as a failed
// comparison. The last test sends requests straight to the zone.
constexpr uint16_t kDiceSampleRates[15] = {200, 200, 900, 15100, 2500, 5100, 1900, 1500, 1300, 900, 700, 600, 200, 300, 400};

ZoneGatherAnswer AskDice(ZoneDice& rk, int iCommand, const std::vector<uint8_t>& kBody, double dNow = 0.0)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rk.OnRequest(43, iCommand, kReader, dNow);
}

// Ten bytes: the bet code at 0, the amount at 4, the request number at 8, copied in the machine's
// byte order. On a little-endian machine StakeBody(2, 100, 1) is 02 00 00 00 64 00 00 00 01 00.
std::vector<uint8_t> StakeBody(uint32_t uiCode, uint32_t uiAmount, uint16_t usRequest)
{
    std::vector<uint8_t> k(10, 0);
    std::memcpy(k.data(), &uiCode, 4);
    std::memcpy(k.data() + 4, &uiAmount, 4);
    std::memcpy(k.data() + 8, &usRequest, 2);
    return k;
}

// A table window that shows nothing.
class QuietDiceTable final : public DiceTableView
{
public:
    void SetMyAmount(uint32_t) override {}
    void ShowCoinChosen(uint32_t) override {}
    void EnableCoinButtons(uint32_t) override {}
    void ShowBetPopularity(uint32_t, bool, int32_t, bool) override {}
    void UpdateLights(bool, bool, bool) override {}
    void ShowBettingLogo() override {}
    void HideBettingLogo() override {}
    void ShowRemainingTime(float, bool) override {}
    void ThrowChip(uint32_t, uint32_t) override {}
    void SetBetStaked(uint32_t, bool) override {}
    void MarkBetResult(uint32_t, bool, bool) override {}
    void ShowResult(const uint8_t (&)[3]) override {}
    void ResetTable() override {}
    void AddHistory(const uint8_t*, bool) override {}
    void SetLimitText(const std::string&) override {}
    float GetBarWidth() const override { return 300.0f; }
    void PlaceCountdown(float, bool) override {}
    void SetFade(float, bool) override {}
};

// The game's side of the table, its requests kept for the sample zone.
class ServerDiceServices final : public DiceGameServices
{
public:
    // Command and body of each request, oldest first. The round's test empties it from the front,
    // so the zone sees the requests in the order the manager made them.
    std::deque<std::pair<int, std::vector<uint8_t>>> kSent;
    std::vector<std::string> kAnnounced;
    // Takes a copy of the bytes, as the request is handled only after this call has returned. A
    // null pointer stands for an empty body, whatever n says.
    void Send(int i, const void* p, int n) override
    {
        const auto* pc = static_cast<const uint8_t*>(p);
        kSent.push_back({i, pc != nullptr ? std::vector<uint8_t>(pc, pc + n) : std::vector<uint8_t>()});
    }
    int64_t GetOwnMoney() const override { return 1000000; }
    uint16_t GetOwnHandle() const override { return kSampleOwnHandle; }
    const char* FindCharName(uint16_t us) const override { return us == kSampleOwnHandle ? "Me" : nullptr; }
    void PrintSystem(const char*) override {}
    void Announce(const char* p) override { kAnnounced.push_back(p); }
    bool AskLeave(PgEventSink*, const char*) override { return true; }
    bool ShowNotice(PgEventSink*, const char*) override { return true; }
    void PlayUiSound(int32_t) override {}
    void ReleaseInterfaceSounds() override {}
    void ReleaseFirstBankSounds() override {}
    void SetMapMusic(bool) override {}
    DiceTableView* GetTable() override { return &kTable; }
    QuietDiceTable kTable;
    void OpenWindow(Window) override {}
    void CloseWindow(Window) override {}
    bool IsWindowVisible(Window) const override { return false; }
    void DealerSay(const char*) override {}
    bool IsLeftMouseDown() const override { return false; }
    bool IsControlHeld() const override { return false; }
    void FillHallOfFame(const ByteReader&) override {}
    void FillExpectedMoney(uint32_t, int64_t) override {}
    bool PlayCharAction(uint16_t, uint32_t) override { return true; }
    void LeaveMiniHouse() override {}
    // Builds the same outcomes and rates as the payout test does, so that the manager's winnings
    // can be compared with the zone's.
    bool LoadRules(DiceOutcomeTable& rkOutcomes, DiceRateTable& rkRates) override
    {
        rkOutcomes.Build(false);
        for (uint32_t c = 0; c < 15; ++c)
            rkRates.SetRate(c, kDiceSampleRates[c]);
        return true;
    }
};
}  // namespace

TEST(ZoneDiceTest, PayoutsAgreeWithTheClientsRulesOnEveryRollAndBet)
{
    DiceOutcomeTable kOutcomes;
    kOutcomes.Build(false);
    DiceRateTable kRates;
    for (uint32_t c = 0; c < 15; ++c)
        kRates.SetRate(c, kDiceSampleRates[c]);
    for (int32_t iRoll = 0; iRoll < 216; ++iRoll)
    {
        // Splits the index into three dice as base-6 digits, the first die the highest: 98 gives
        // 98 / 36 + 1 = 3, 98 / 6 % 6 + 1 = 5 and 98 % 6 + 1 = 3. The 216 indexes cover each
        // ordered roll once.
        const std::array<uint8_t, 3> kRoll = {uint8_t(iRoll / 36 + 1), uint8_t(iRoll / 6 % 6 + 1), uint8_t(iRoll % 6 + 1)};
        DiceWinList kWins;
        ASSERT_TRUE(DiceBetResults(kOutcomes, iRoll, &kWins));
        for (uint32_t uiCode = 0; uiCode < 52; ++uiCode)
        {
            // A bet missing from the roll's win list has no matches to look up and pays 0; the
            // zone must return 0 for it too, not just agree on the winners.
            const uint32_t uiClient =
                kWins.Contains(static_cast<int32_t>(uiCode)) ? kRates.Payout(uiCode, kWins.MatchesOf(int32_t(uiCode)), 1000) : 0;
            EXPECT_EQ(ZoneDice::Payout(uiCode, 1000, kRoll), uiClient)
                << "roll " << int(kRoll[0]) << int(kRoll[1]) << int(kRoll[2]) << " bet " << uiCode;
        }
    }
}

TEST(ZoneDiceTest, ARoundWithTheGamesManagerShowsTheServersRollAndTheWinnings)
{
    ServerDiceServices kGame;
    ZoneDice kZone;
    // Declared after kGame and kZone, so it is destroyed before them, while the services it points
    // to still exist. The reference also keeps the node alive until kExit, declared later and so
    // destroyed earlier, has taken it out of the tree.
    NiRefPtr<DiceGameMgr> spMgr = new DiceGameMgr(&kGame);
    DiceGameMgr& kMgr = *spMgr;
    // The node hangs under the run's tree root: taken out before its services go, whatever fails.
    struct TreeExit
    {
        DiceGameMgr* pkNode;
        ~TreeExit() { GetEventTreeRoot().RemoveChild(pkNode); }
    } kExit{spMgr.get()};
    kMgr.OnStart();
    // The zone's clock. The manager runs on fFrame, which starts at 0; both move on by 0.05 a
    // step, so only the differences have to agree.
    double dNow = 100.0;
    float fFrame = 0.0f;
    // Every request the manager sends goes to the zone; its answers come back to the manager.
    auto Shuttle = [&] {
        // Runs until the queue is empty, since an answer may make the manager send again. The
        // request is copied before pop_front destroys the original. A failed ASSERT leaves only
        // the lambda, so the checks after each call still run.
        while (!kGame.kSent.empty())
        {
            const auto kRequest = kGame.kSent.front();
            kGame.kSent.pop_front();
            const ZoneGatherAnswer kAnswer = AskDice(kZone, kRequest.first, kRequest.second, dNow);
            ASSERT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
            for (const ZoneViewMessage& k : kAnswer.kAnswers)
                kMgr.OnPacket(k.iDepartment, k.iCommand, ByteReader(k.kPayload.data(), k.kPayload.size()));
        }
    };
    ASSERT_TRUE(kMgr.RequestJoin());
    Shuttle();
    ASSERT_TRUE(kMgr.IsJoined());
    EXPECT_EQ(kMgr.GetHouseFee(), 50u);
    EXPECT_EQ(kMgr.GetPayoutLimit(), ZoneDice::kPayoutLimit);
    kMgr.SelectCoin(2);
    kMgr.PlaceBet(2);  // BIG, 10,000 copper
    Shuttle();
    EXPECT_EQ(kMgr.StakeOf(kSampleOwnHandle, 2), 10000u);
    EXPECT_EQ(kMgr.GetRoundState(), 1);
    uint32_t uiServerWinnings = 0;
    // At most 400 steps of 0.05, 20 seconds of game time, so a round that never pays fails the
    // checks below and doesn't hang. It goes on until both the server's message and the manager's
    // display have given a sum.
    for (int i = 0; i < 400 && (kMgr.GetShownWinnings() == 0 || uiServerWinnings == 0); ++i)
    {
        dNow += 0.05;
        kMgr.Update(fFrame += 0.05f);
        for (const ZoneViewMessage& k : kZone.Tick(dNow))
        {
            // The winnings are the four bytes from offset 3, hence at least 7 bytes; memcpy avoids
            // an unaligned read.
            if (k.iCommand == 42 && k.kPayload.size() >= 7)
                std::memcpy(&uiServerWinnings, k.kPayload.data() + 3, 4);
            kMgr.OnPacket(k.iDepartment, k.iCommand, ByteReader(k.kPayload.data(), k.kPayload.size()));
        }
    }
    // The server rolled 3-5-3: BIG (11) wins twice the stake; the table keeps 50 per mille.
    EXPECT_EQ(kMgr.GetOutcomeIndex(), (3 - 1) * 36 + (5 - 1) * 6 + (3 - 1));
    // The zone sends the gross sum, 10,000 x 2 = 20,000. The manager shows it less the fee: 20,000
    // x 50 / 1000 = 1,000, which leaves 19,000.
    EXPECT_EQ(uiServerWinnings, 20000u);
    EXPECT_EQ(kMgr.GetShownWinnings(), 19000u);
    // The next round clears the table.
    for (int i = 0; i < 400 && kMgr.GetRoundState() != 0; ++i)
    {
        // Only the zone is ticked here, without Update, so the return to state 0 has to come from
        // its messages.
        dNow += 0.05;
        for (const ZoneViewMessage& k : kZone.Tick(dNow))
            kMgr.OnPacket(k.iDepartment, k.iCommand, ByteReader(k.kPayload.data(), k.kPayload.size()));
    }
    EXPECT_EQ(kMgr.GetRoundState(), 0);
    EXPECT_EQ(kMgr.StakeOf(kSampleOwnHandle, 2), 0u);
    kMgr.RequestLeave();
    Shuttle();
    EXPECT_FALSE(kMgr.IsJoined());
}

TEST(ZoneDiceTest, RequestsOfTheWrongShapeAreMismatches)
{
    ZoneDice kZone;
    EXPECT_FALSE(AskDice(kZone, 26, StakeBody(2, 100, 1)).kMismatch.empty()) << "a stake before joining";
    // Joined first, so that the stakes below are turned down for their form and not for a missing
    // join.
    ASSERT_TRUE(AskDice(kZone, 1, {}).kMismatch.empty());
    struct Case
    {
        int iCommand;
        std::vector<uint8_t> kBody;
    };
    // Bet codes run from 0 to 51, so 52 is the first one out of range. The second stake has a
    // valid code and length but an amount of 0, and the other rows have bodies of a wrong length.
    const Case akCases[] = {
        {1, {0}},
        {26, StakeBody(52, 100, 1)},
        {26, StakeBody(2, 0, 1)},
        {29, std::vector<uint8_t>(9, 0)},
        {11, {1}},
        {15, {1, 2, 3}},
        {22, {0}},
        {40, {}},
    };
    for (const Case& k : akCases)
    {
        const ZoneGatherAnswer kAnswer = AskDice(kZone, k.iCommand, k.kBody);
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << "43/" << k.iCommand;
        EXPECT_TRUE(kAnswer.kAnswers.empty());
    }
    // The same table goes on after the bad requests: 22 with an empty body and 15 with two bytes
    // are answered, where the longer bodies above were not.
    const ZoneGatherAnswer kFame = AskDice(kZone, 22, {});
    ASSERT_EQ(kFame.kAnswers.size(), 1u);
    EXPECT_EQ(kFame.kAnswers[0].kPayload.size(), 404u + 2 * 20);
    const ZoneGatherAnswer kClaim = AskDice(kZone, 15, {5, 0});
    ASSERT_EQ(kClaim.kAnswers.size(), 1u);
    EXPECT_EQ(kClaim.kAnswers[0].iCommand, 18);
}
