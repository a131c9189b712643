// The dice table's manager: joining, staking, the server's stakes and results, the round states,
// leaving, the frame step's timers and the checks on the server's counts, codes and faces.
#include "client/states/game/dice/DiceGameMgr.h"

#include "client/characters/dice/DiceRules.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

struct DicePacket
{
    Bytes k;
    DicePacket& U8(uint8_t v) { k.push_back(v); return *this; }
    DicePacket& U16(uint16_t v) { return Raw(&v, 2); }
    DicePacket& U32(uint32_t v) { return Raw(&v, 4); }
    DicePacket& I64(int64_t v) { return Raw(&v, 8); }
    DicePacket& Raw(const void* p, size_t n)
    {
        const auto* pc = static_cast<const uint8_t*>(p);
        k.insert(k.end(), pc, pc + n);
        return *this;
    }
    DicePacket& Pad(size_t uiTo) { k.resize(uiTo, 0); return *this; }
};

struct TableCall
{
    std::string kWhat;
    uint32_t a = 0, b = 0, c = 0;
};

class FakeDiceTable final : public DiceTableView
{
public:
    std::vector<TableCall> kCalls;
    uint32_t uiAmount = 0;
    float fAlpha = 1.0f;
    bool bEnabled = true;
    std::vector<Bytes> kHistory;
    void Log(const char* p, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0) { kCalls.push_back({p, a, b, c}); }
    size_t Count(const std::string& k) const
    {
        size_t n = 0;
        for (const TableCall& c : kCalls)
            n += c.kWhat == k;
        return n;
    }
    const TableCall* Last(const std::string& k) const
    {
        for (auto it = kCalls.rbegin(); it != kCalls.rend(); ++it)
            if (it->kWhat == k)
                return &*it;
        return nullptr;
    }
    void SetMyAmount(uint32_t ui) override { uiAmount = ui; Log("amount", ui); }
    void ShowCoinChosen(uint32_t ui) override { Log("coin", ui); }
    void EnableCoinButtons(uint32_t ui) override { Log("coins", ui); }
    void ShowBetPopularity(uint32_t c, bool s, int32_t l, bool snd) override { Log("pop", c, s ? uint32_t(l) + 1 : 0, snd); }
    void UpdateLights(bool a, bool s, bool b) override { Log(a ? "lights-on" : b ? "blink" : s ? "chase" : "lights-off"); }
    void ShowBettingLogo() override { Log("logo"); }
    void HideBettingLogo() override { Log("logo-off"); }
    void ShowRemainingTime(float f, bool s) override { Log("time", s ? uint32_t(std::max(f, 0.0f)) + 1 : 0); }
    void ThrowChip(uint32_t c, uint32_t coin) override { Log("chip", c, coin); }
    void SetBetStaked(uint32_t c, bool s) override { Log("staked", c, s); }
    void MarkBetResult(uint32_t c, bool w, bool d) override { Log(w ? "won" : d ? "dim" : "lost", c); }
    void ShowResult(const uint8_t (&auc)[3]) override { Log("result", auc[0], auc[1], auc[2]); }
    void ResetTable() override { uiAmount = 0; Log("reset"); }
    void AddHistory(const uint8_t* puc, bool bClear) override
    {
        if (bClear)
            kHistory.clear();
        else if (puc[0] >= 1 && puc[0] <= 6 && puc[1] >= 1 && puc[1] <= 6 && puc[2] >= 1 && puc[2] <= 6)
            kHistory.push_back(Bytes(puc, puc + 3));
    }
    void SetLimitText(const std::string&) override { Log("limit"); }
    float GetBarWidth() const override { return 225.0f; }
    void PlaceCountdown(float f, bool bReset) override { Log("bar", uint32_t(f), bReset); }
    void SetFade(float f, bool e) override { fAlpha = f; bEnabled = e; }
};

class FakeDiceServices final : public DiceGameServices
{
public:
    struct Sent
    {
        int iCommand;
        Bytes kBody;
    };
    std::vector<Sent> kSent;
    std::vector<std::string> kPrinted, kAnnounced;
    std::vector<int32_t> kSounds;
    int64_t llMoney = 10000000;
    uint16_t usOwn = 100;
    bool bHasTable = true;
    bool bRules = true;
    bool bControl = false;
    bool bMouse = false;
    int iAsked = 0, iNotices = 0;
    bool abVisible[8] = {};
    std::vector<std::string> kDealerLines;
    FakeDiceTable kTable;

    void Send(int i, const void* p, int n) override
    {
        const auto* pc = static_cast<const uint8_t*>(p);
        kSent.push_back({i, pc != nullptr ? Bytes(pc, pc + n) : Bytes()});
    }
    int64_t GetOwnMoney() const override { return llMoney; }
    uint16_t GetOwnHandle() const override { return usOwn; }
    const char* FindCharName(uint16_t us) const override { return us == 200 ? "Yuna" : us == usOwn ? "Me" : nullptr; }
    void PrintSystem(const char* p) override { kPrinted.push_back(p); }
    void Announce(const char* p) override { kAnnounced.push_back(p); }
    bool AskLeave(PgEventSink*, const char*) override { ++iAsked; return true; }
    bool ShowNotice(PgEventSink*, const char*) override { ++iNotices; return true; }
    void PlayUiSound(int32_t i) override { kSounds.push_back(i); }
    void ReleaseInterfaceSounds() override {}
    void ReleaseFirstBankSounds() override {}
    void SetMapMusic(bool) override {}
    DiceTableView* GetTable() override { return bHasTable ? &kTable : nullptr; }
    void OpenWindow(Window e) override { abVisible[e] = true; }
    void CloseWindow(Window e) override { abVisible[e] = false; }
    bool IsWindowVisible(Window e) const override { return abVisible[e]; }
    void DealerSay(const char* p) override { kDealerLines.push_back(p); abVisible[DiceGameServices::kDealer] = true; }
    bool IsLeftMouseDown() const override { return bMouse; }
    bool IsControlHeld() const override { return bControl; }
    void FillHallOfFame(const ByteReader&) override {}
    void FillExpectedMoney(uint32_t, int64_t) override {}
    bool PlayCharAction(uint16_t, uint32_t) override { return true; }
    void LeaveMiniHouse() override { kSent.push_back({-35, {}}); }
    bool LoadRules(DiceOutcomeTable& rkOutcomes, DiceRateTable& rkRates) override
    {
        if (!bRules)
            return false;
        rkOutcomes.Build(true);
        // 200 % for the even/odd and big/small columns, 1,000 % for the others.
        for (uint32_t c = 0; c < kDiceBetCount && c < 15; ++c)
            rkRates.SetRate(c, c <= 1 ? 200 : 1000);
        return true;
    }
    size_t SentCount(int i) const
    {
        size_t n = 0;
        for (const Sent& k : kSent)
            n += k.iCommand == i;
        return n;
    }
    const Sent* LastSent(int i) const
    {
        for (auto it = kSent.rbegin(); it != kSent.rend(); ++it)
            if (it->iCommand == i)
                return &*it;
        return nullptr;
    }
};

uint32_t Word(const Bytes& k, size_t o)
{
    uint32_t ui = 0;
    std::memcpy(&ui, k.data() + o, 4);
    return ui;
}

class DiceGameMgrTest : public ::testing::Test
{
protected:
    FakeDiceServices s;
    NiRefPtr<DiceGameMgr> spMgr = new DiceGameMgr(&s);
    DiceGameMgr& m = *spMgr;

    void SetUp() override { m.OnStart(); }
    // The node hangs under the run's tree root: taken out so that no later update starts it after
    // its services are gone.
    void TearDown() override { GetEventTreeRoot().RemoveChild(spMgr.get()); }
    bool Feed(int iCommand, const DicePacket& k)
    {
        return m.OnPacket(43, iCommand, ByteReader(k.k.data(), k.k.size()));
    }
    // A join answer: state, betting time and remaining time in tenths, fee, limit, others.
    static DicePacket Join(int32_t iState, std::vector<uint16_t> kOthers = {200}, uint32_t uiLimit = 50000,
                           uint16_t usFee = 50, uint16_t usBetting = 300, uint16_t usRemaining = 300)
    {
        DicePacket k;
        k.U16(DiceGameMgr::kJoinOk);
        for (uint8_t i = 0; i < 7; ++i)
            k.U8(1).U8(2).U8(uint8_t(i % 6 + 1));
        k.Pad(23).U32(uint32_t(iState)).Pad(31).U16(usBetting).U16(usRemaining).Pad(37).U16(usFee).U32(uiLimit);
        k.Pad(49).U8(uint8_t(kOthers.size()));
        for (uint16_t us : kOthers)
            k.U16(us);
        return k;
    }
    void Joined(int32_t iState = 1, std::vector<uint16_t> kOthers = {200}, uint32_t uiLimit = 50000)
    {
        ASSERT_TRUE(Feed(2, Join(iState, kOthers, uiLimit)));
        ASSERT_TRUE(m.IsJoined());
    }
    // The own bet accepted: the last request's number answered with code.
    void Answer(int iCommand, uint16_t usCode)
    {
        const FakeDiceServices::Sent* pk = s.LastSent(iCommand == 27 ? 26 : 29);
        ASSERT_NE(pk, nullptr);
        uint16_t usNumber = 0;
        std::memcpy(&usNumber, pk->kBody.data() + 8, 2);
        Feed(iCommand, DicePacket().U16(usCode).U16(usNumber));
    }
    void Stake(uint32_t uiCode, uint32_t uiAmount)
    {
        m.SendBet(uiCode, uiAmount);
        Answer(27, DiceGameMgr::kBetOk);
    }
    // Frames of dt seconds up to fSeconds after fFrom.
    float Run(float fFrom, float fSeconds, float fDt = 0.05f)
    {
        float t = fFrom;
        for (; t < fFrom + fSeconds - 1e-4f; t += fDt)
            m.Update(t);
        return t;
    }
};
}  // namespace

TEST_F(DiceGameMgrTest, JoinRequestAndAnswer)
{
    EXPECT_TRUE(m.RequestJoin());
    EXPECT_TRUE(m.RequestJoin());
    EXPECT_EQ(s.SentCount(1), 2u);  // sent each time before the answer
    Joined(1, {200, 300});
    EXPECT_TRUE(m.RequestJoin());
    EXPECT_EQ(s.SentCount(1), 2u);  // joined: nothing more
    EXPECT_EQ(m.GetPlayerCount(), 3);
    EXPECT_TRUE(m.HasPlayer(100) && m.HasPlayer(200) && m.HasPlayer(300));
    EXPECT_EQ(m.GetHouseFee(), 50);
    EXPECT_EQ(m.GetPayoutLimit(), 50000u);
    EXPECT_FLOAT_EQ(m.GetBettingTime(), 30.0f);
    EXPECT_EQ(s.kTable.kHistory.size(), 7u);
    EXPECT_EQ(s.kTable.kHistory.back(), (Bytes{1, 2, 1}));  // the newest (+2) added last
    EXPECT_TRUE(s.abVisible[DiceGameServices::kTable]);
    EXPECT_EQ(s.kTable.Count("lights-on"), 1u);
    ASSERT_NE(s.kTable.Last("coins"), nullptr);
    EXPECT_EQ(s.kTable.Last("coins")->a, 50000u);
    EXPECT_FALSE(m.IsWaiting());

    // Without a complete rate row nothing is sent.
    FakeDiceServices kNoRules;
    kNoRules.bRules = false;
    NiRefPtr<DiceGameMgr> spOther = new DiceGameMgr(&kNoRules);
    spOther->OnStart();
    EXPECT_FALSE(spOther->RequestJoin());
    EXPECT_TRUE(kNoRules.kSent.empty());
    ASSERT_EQ(kNoRules.kPrinted.size(), 1u);
    EXPECT_EQ(kNoRules.kPrinted[0], "Initialize Failed. Join not enable");
    GetEventTreeRoot().RemoveChild(spOther.get());
}

TEST_F(DiceGameMgrTest, JoinAnswersThatAreShortOrClaimMoreHandlesThanTheyHold)
{
    DicePacket kShort = Join(1);
    kShort.k.resize(40);
    Feed(2, kShort);
    EXPECT_FALSE(m.IsJoined());
    DicePacket kMany = Join(1, {200});
    kMany.k[49] = 250;  // 250 handles claimed, one held
    Feed(2, kMany);
    EXPECT_TRUE(m.IsJoined());
    EXPECT_EQ(m.GetPlayerCount(), 2);
    // The notice box once; other codes printed as numbers.
    Feed(2, DicePacket().U16(DiceGameMgr::kJoinNotice).Pad(47).U16(3));
    Feed(2, DicePacket().U16(DiceGameMgr::kJoinNotice).Pad(47).U16(3));
    EXPECT_EQ(s.iNotices, 1);
    Feed(2, DicePacket().U16(1234));
    ASSERT_FALSE(s.kPrinted.empty());
    EXPECT_EQ(s.kPrinted.back(), "1234");
}

TEST_F(DiceGameMgrTest, StakeLimitedByTheBetsLimitAndTheMoneyInHand)
{
    Joined(1, {200}, 50000);  // even bets: 50,000 x 100 / 200 = 25,000 at most
    m.SelectCoin(2);
    Stake(0, 10000);
    Stake(0, 10000);
    ASSERT_EQ(m.StakeOf(100, 0), 20000u);
    s.kSent.clear();
    m.PlaceBet(0);
    ASSERT_EQ(s.SentCount(26), 1u);
    EXPECT_EQ(Word(s.kSent[0].kBody, 0), 0u);
    EXPECT_EQ(Word(s.kSent[0].kBody, 4), 5000u);
    Answer(27, DiceGameMgr::kBetOk);
    m.PlaceBet(0);
    EXPECT_EQ(s.SentCount(26), 1u);  // the limit is reached

    // 30,000 in hand, 25,000 staked: at most 5,000 more with coin 3.
    s.llMoney = 30000;
    m.SelectCoin(3);
    EXPECT_EQ(m.RoomOnBet(2), 5000u);
    // Money below the stakes (or negative) leaves no room, never a wrapped amount.
    s.llMoney = 1000;
    EXPECT_EQ(m.RoomOnBet(2), 0u);
    s.llMoney = -5;
    EXPECT_EQ(m.RoomOnBet(2), 0u);

    // The largest coin asks for the whole room on the bet at once, kept within the money in hand
    // (not within the money less the stakes): the other even bet still takes 25,000.
    m.SelectCoin(5);
    const struct
    {
        int64_t llMoney;
        uint32_t uiSent;  // 0: nothing sent
    } akCases[] = {{30000, 25000}, {10000, 10000}, {0, 0}, {-5, 0}};
    for (const auto& k : akCases)
    {
        s.llMoney = k.llMoney;
        s.kSent.clear();
        m.PlaceBet(1);
        ASSERT_EQ(s.SentCount(26), k.uiSent != 0 ? 1u : 0u) << k.llMoney;
        if (k.uiSent != 0)
        {
            EXPECT_EQ(Word(s.kSent[0].kBody, 4), k.uiSent) << k.llMoney;
        }
    }
}

TEST_F(DiceGameMgrTest, WithdrawByCoinAndTheLastStakeEndsTheRound)
{
    Joined(1, {200});
    Stake(5, 350);
    m.SelectCoin(0);
    m.WithdrawBet(5);
    EXPECT_EQ(Word(s.LastSent(29)->kBody, 4), 100u);
    Answer(30, DiceGameMgr::kWithdrawOk);
    EXPECT_EQ(m.StakeOf(100, 5), 250u);
    EXPECT_EQ(m.GetRoundState(), 1);
    m.SelectCoin(5);
    m.WithdrawBet(5);
    EXPECT_EQ(Word(s.LastSent(29)->kBody, 4), 250u);
    const size_t uiLights = s.kTable.Count("lights-on");
    Answer(30, DiceGameMgr::kWithdrawOk);
    EXPECT_EQ(m.StakeOf(100, 5), 0u);
    EXPECT_EQ(m.GetRoundState(), 0);
    EXPECT_EQ(s.kTable.Count("lights-on"), uiLights + 1);
    EXPECT_EQ(s.kTable.uiAmount, 0u);
    EXPECT_EQ(m.GetPendingCount(), 0u);
    // An answer whose number is not pending changes nothing.
    Feed(30, DicePacket().U16(DiceGameMgr::kWithdrawOk).U16(999));
    EXPECT_EQ(m.GetRoundState(), 0);
}

TEST_F(DiceGameMgrTest, PopularityOfTwoInThree)
{
    Joined(1, {200, 300});
    Feed(28, DicePacket().U16(200).U32(2).U32(1000));
    Stake(2, 500);
    EXPECT_EQ(m.PopularityLevel(2), 3);  // 2/3 = 0.67
    const TableCall* pk = s.kTable.Last("pop");
    ASSERT_NE(pk, nullptr);
    EXPECT_EQ(pk->a, 2u);
    EXPECT_EQ(pk->b, 4u);  // shown, level 3
    EXPECT_EQ(pk->c, 1u);  // the own accepted stake plays the sound
    Feed(31, DicePacket().U16(200).U32(2).U32(1000));
    EXPECT_EQ(m.PopularityLevel(2), 1);  // 1/3
}

TEST_F(DiceGameMgrTest, StakeMessagesWithUnknownCodesHandlesOrCountsAreDropped)
{
    Joined(1, {200});
    // Another player's stakes: an unknown bet code, an unknown handle, the own handle.
    Feed(28, DicePacket().U16(200).U32(52).U32(1000));
    Feed(28, DicePacket().U16(201).U32(1).U32(1000));
    Feed(28, DicePacket().U16(100).U32(1).U32(1000));
    Feed(31, DicePacket().U16(200).U32(0xFFFFFFFF).U32(1));
    EXPECT_EQ(m.TotalStakeOn(1), 0u);
    // The server asking for a stake on code 52 is not answered.
    Feed(26, DicePacket().U32(52).U32(100));
    Feed(29, DicePacket().U32(60).U32(100));
    EXPECT_EQ(s.SentCount(26) + s.SentCount(29), 0u);
    Feed(26, DicePacket().U32(3).U32(100));
    EXPECT_EQ(s.SentCount(26), 1u);
    // A list that claims 1000 entries but holds one, with a bad code in a second.
    DicePacket kList;
    kList.U8(3).U16(1000).U16(200).U32(4).U32(700).U16(200).U32(99).U32(5);
    Feed(4, kList);
    EXPECT_EQ(m.StakeOf(200, 4), 700u);
}

TEST_F(DiceGameMgrTest, StakeListsOpenAndClose)
{
    Joined(1, {200});
    auto List = [](uint8_t ucFlags, uint32_t uiAmount) {
        return DicePacket().U8(ucFlags).U16(1).U16(200).U32(7).U32(uiAmount);
    };
    Feed(4, List(0, 1));    // neither bit: ignored
    Feed(4, List(2, 2));    // last without a list open: ignored
    EXPECT_EQ(m.StakeOf(200, 7), 0u);
    Feed(4, List(1, 10));   // first
    Feed(4, List(0, 100));  // middle: ignored
    Feed(4, List(2, 20));   // last
    EXPECT_EQ(m.StakeOf(200, 7), 30u);
    Feed(4, List(3, 5));    // a single message with both bits: applied, no list left open
    Feed(4, List(2, 7));
    EXPECT_EQ(m.StakeOf(200, 7), 35u);
}

TEST_F(DiceGameMgrTest, RoundStatesAndLeaving)
{
    Joined(0, {200});
    EXPECT_EQ(m.GetRoundState(), 0);
    Stake(1, 1000);
    EXPECT_EQ(m.GetRoundState(), 1);
    // Leaving with stakes in the betting state asks first; the answer 0 sends the leave.
    EXPECT_EQ(m.RequestLeave(), 1);
    EXPECT_EQ(s.iAsked, 1);
    EXPECT_EQ(s.SentCount(5), 0u);
    uint32_t uiCancel = 1, uiOk = 0;
    m.OnEvent(26, reinterpret_cast<uintptr_t>(&uiCancel), nullptr);
    EXPECT_EQ(s.SentCount(5), 0u);
    m.RequestLeave();
    m.OnEvent(26, reinterpret_cast<uintptr_t>(&uiOk), nullptr);
    EXPECT_EQ(s.SentCount(5), 1u);
    // A first-button answer of no leave question sends nothing.
    m.OnEvent(26, reinterpret_cast<uintptr_t>(&uiOk), nullptr);
    EXPECT_EQ(s.SentCount(5), 1u);

    Feed(33, DicePacket().U16(DiceGameMgr::kBettingClosed));
    EXPECT_EQ(m.GetRoundState(), 2);
    // Asking to leave during the roll keeps the seat until the new round, which sends the leave.
    m.RequestLeave();
    EXPECT_EQ(s.SentCount(5), 1u);
    EXPECT_EQ(m.FindPlayer(100)->ucLeaving, 1);
    Feed(38, DicePacket().U16(DiceGameMgr::kResult).U8(3).U8(5).U8(3));
    EXPECT_EQ(m.GetRoundState(), 3);
    Feed(43, DicePacket().U32(0).U8(3).U8(5).U8(3));
    EXPECT_EQ(m.GetRoundState(), 0);
    EXPECT_EQ(s.SentCount(5), 2u);
    EXPECT_TRUE(m.IsJoined());
    Feed(6, DicePacket().U16(DiceGameMgr::kLeaveOk));
    EXPECT_FALSE(m.IsJoined());
    EXPECT_FALSE(s.abVisible[DiceGameServices::kTable]);

    // Leaving the house while seated: the table's leave first, then the house.
    Joined(0, {200});
    m.LeaveForHouse();
    EXPECT_EQ(s.SentCount(5), 3u);
    Feed(6, DicePacket().U16(DiceGameMgr::kLeaveOk));
    EXPECT_EQ(s.SentCount(-35), 1u);
}

TEST_F(DiceGameMgrTest, JoinDuringTheRollWaitsForTheNextRound)
{
    Joined(2, {200});
    EXPECT_TRUE(m.IsWaiting());
    Run(0.0f, 6.0f);
    EXPECT_EQ(s.kTable.Count("chase"), 0u);
    EXPECT_EQ(s.kTable.Count("dim"), 0u);
    EXPECT_TRUE(std::find(s.kSounds.begin(), s.kSounds.end(), 33) == s.kSounds.end());
    EXPECT_FLOAT_EQ(s.kTable.fAlpha, 1.0f);  // the fade still runs
    Feed(43, DicePacket().U32(0).U8(1).U8(1).U8(1));
    EXPECT_FALSE(m.IsWaiting());
}

TEST_F(DiceGameMgrTest, FrameTimersFadeStartSoundCountdownAndAlarm)
{
    Joined(1, {200});
    Stake(0, 1000);
    float t = 10.0f;
    m.Update(t);  // the clock starts
    t = Run(t + 0.05f, 0.5f);
    EXPECT_GT(s.kTable.fAlpha, 0.4f);
    EXPECT_FALSE(s.kTable.bEnabled);
    t = Run(t, 0.6f);
    EXPECT_TRUE(s.kTable.bEnabled);  // faded in after one second
    EXPECT_EQ(s.kTable.Count("logo"), 1u);
    EXPECT_TRUE(std::find(s.kSounds.begin(), s.kSounds.end(), 33) == s.kSounds.end());
    t = Run(t, 1.0f);
    EXPECT_EQ(std::count(s.kSounds.begin(), s.kSounds.end(), 33), 1);  // after 2 s of the clock
    EXPECT_EQ(std::count(s.kSounds.begin(), s.kSounds.end(), 39), 1);
    // 30 s of betting: the alarm once, when less than 5 s remain.
    t = Run(t, 22.0f);
    EXPECT_EQ(std::count(s.kSounds.begin(), s.kSounds.end(), 40), 0);
    t = Run(t, 3.0f);
    EXPECT_EQ(std::count(s.kSounds.begin(), s.kSounds.end(), 40), 1);
    t = Run(t, 4.0f);
    EXPECT_EQ(std::count(s.kSounds.begin(), s.kSounds.end(), 40), 1);
    EXPECT_GT(s.kTable.Count("chase"), 20u);
    EXPECT_NEAR(m.GetProgress(), 200.0f, 1.0f);  // the bar ends at its width less 25
}

TEST_F(DiceGameMgrTest, ResultMarksAndWinningsLessTheFee)
{
    Joined(1, {200});
    Stake(0, 500);  // EVEN pays 200 %: 1,000
    Stake(3, 100);  // SMALL pays 200 %: 200
    Feed(33, DicePacket().U16(DiceGameMgr::kBettingClosed));
    float t = Run(0.0f, 1.2f);  // clock started, faded in
    Feed(38, DicePacket().U16(DiceGameMgr::kResult).U8(2).U8(2).U8(4));  // total 8: EVEN, SMALL win
    ASSERT_NE(s.kTable.Last("result"), nullptr);
    t = Run(t, 0.25f);
    EXPECT_EQ(s.kTable.Count("dim"), 0u);
    t = Run(t, 0.15f);
    EXPECT_EQ(s.kTable.Count("dim"), 50u);  // every code without a stake, after 0.3 s
    // 500 x 200 % + 100 x 200 % = 1,200; less 50 per mille = 1,140.
    EXPECT_EQ(m.GetShownWinnings(), 1140u);
    EXPECT_EQ(s.kTable.uiAmount, 1140u);
    EXPECT_EQ(s.kTable.Count("won"), 0u);
    t = Run(t, 3.2f);
    EXPECT_EQ(s.kTable.Count("won"), 2u);  // after 3.5 s
    EXPECT_EQ(s.kTable.Count("lost"), 2u);
    t = Run(t, 1.0f);
    EXPECT_GT(s.kTable.Count("blink"), 5u);
}

TEST_F(DiceGameMgrTest, FeeOfFiftyPerMilleOnAThousand)
{
    Joined(1, {200});
    Stake(0, 500);
    Feed(33, DicePacket().U16(DiceGameMgr::kBettingClosed));
    float t = Run(0.0f, 1.2f);
    Feed(38, DicePacket().U16(DiceGameMgr::kResult).U8(1).U8(2).U8(3));  // total 6: EVEN wins
    Run(t, 0.5f);
    EXPECT_EQ(m.GetShownWinnings(), 950u);
}

TEST_F(DiceGameMgrTest, ResultsWithFacesOutsideOneToSixAreRefused)
{
    Joined(1, {200});
    Feed(38, DicePacket().U16(DiceGameMgr::kResult).U8(2).U8(2).U8(2));
    const int32_t iIndex = m.GetOutcomeIndex();
    EXPECT_EQ(iIndex, 1 * 36 + 1 * 6 + 1);
    const size_t uiShown = s.kTable.Count("result");
    for (uint8_t uc : {0, 7, 255})
    {
        Feed(38, DicePacket().U16(DiceGameMgr::kResult).U8(1).U8(uc).U8(1));
        EXPECT_EQ(m.GetOutcomeIndex(), iIndex);
        EXPECT_EQ(s.kTable.Count("result"), uiShown);
    }
    Feed(38, DicePacket().U16(DiceGameMgr::kResult).U8(1));  // short
    EXPECT_EQ(s.kTable.Count("result"), uiShown);
}

TEST_F(DiceGameMgrTest, EchoesAreSentOnlyWithTheirValue)
{
    EXPECT_TRUE(Feed(11, DicePacket().U16(0x1234)));
    EXPECT_TRUE(Feed(15, DicePacket().U8(1)));  // short: nothing echoed
    EXPECT_TRUE(Feed(22, DicePacket()));
    EXPECT_TRUE(Feed(32, DicePacket()));
    ASSERT_EQ(s.kSent.size(), 3u);
    EXPECT_EQ(s.kSent[0].iCommand, 11);
    EXPECT_EQ(s.kSent[0].kBody, (Bytes{0x34, 0x12}));
    EXPECT_EQ(s.kSent[1].iCommand, 22);
    EXPECT_TRUE(s.kSent[1].kBody.empty());
    EXPECT_EQ(s.kSent[2].iCommand, 32);
    // Commands 8 and 9 are taken, commands without a handler and other departments are not.
    EXPECT_TRUE(Feed(8, DicePacket()));
    EXPECT_FALSE(Feed(12, DicePacket()));
    EXPECT_FALSE(m.OnPacket(42, 2, ByteReader(nullptr, 0)));
}

TEST_F(DiceGameMgrTest, TooltipAndMoneyText)
{
    Joined(1, {200});
    EXPECT_EQ(m.FormatMoney(0), "");
    // Without text tables the unit names are empty: gem 1234, gold 56, silver 789, copper 12.
    EXPECT_EQ(m.FormatMoney(123456789012ull), "12345678912");
    EXPECT_EQ(m.FormatMoney(1000005), "15");  // gold 1, copper 5: empty units are left out
    Feed(28, DicePacket().U16(200).U32(0).U32(700));
    // Only others staked: the limit line and the others' line, no own line.
    const std::string k = m.BuildBetTooltip(0);
    EXPECT_EQ(std::count(k.begin(), k.end(), '\n'), 4);
    Stake(0, 300);
    const std::string k2 = m.BuildBetTooltip(0);
    EXPECT_EQ(std::count(k2.begin(), k2.end(), '\n'), 5);
}

// Each range of bet codes has its own rule lines: the two texts of its rule and the rate line
// (text 810031653 filled with the rule's rate text); codes 17-30 and 46 on have two fixed lines.
TEST_F(DiceGameMgrTest, EachRangeOfBetCodesShowsItsOwnRuleLines)
{
    TableTestFolder kFolder;
    const std::pair<uint32_t, const char*> akTexts[] = {
        {1955976654u, "A1"}, {3090622483u, "A2"}, {2406384082u, "B1"}, {3568444197u, "B2"}, {2105045221u, "C1"},
        {3267105336u, "C2"}, {894205563u, "D1"},  {2045694400u, "D2"},  {2493892035u, "E1"}, {3628537864u, "E2"},
        {3754999529u, "F1"}, {840237707u, "F2"},  {777027188u, "G1"},  {1928516025u, "G2"}, {2380964551u, "H1"},
        {792585995u, "H2"},  {810031653u, "rate %s"}, {4076346413u, "r1"}, {4076348205u, "r2"}, {573381677u, "r3"},
        {4062977325u, "r4"}, {4076347437u, "r5"}};
    ASSERT_TRUE(LoadTestTexts(kFolder.Path(""), akTexts, true));
    struct ReleaseTexts
    {
        ~ReleaseTexts() { TextData2::Release(); }
    } kRelease;
    Joined(1, {200});
    const struct
    {
        uint32_t uiCode;
        std::vector<std::string> kLines;
    } akCases[] = {
        {0, {"A1", "A2", "rate r1"}},  {1, {"A1", "A2", "rate r1"}},  {2, {"B1", "B2", "rate r1"}},
        {3, {"B1", "B2", "rate r1"}},  {4, {"C1", "C2", "rate r2"}},  {9, {"C1", "C2", "rate r2"}},
        {10, {"D1", "D2", "rate r3"}}, {15, {"D1", "D2", "rate r3"}}, {16, {"E1", "E2", "rate r4"}},
        {17, {"F1", "F2"}},            {30, {"F1", "F2"}},            {31, {"G1", "G2", "rate r5"}},
        {45, {"G1", "G2", "rate r5"}}, {46, {"H1", "H2"}},            {kDiceBetCount - 1, {"H1", "H2"}},
    };
    for (const auto& kCase : akCases)
    {
        const std::string kTip = m.BuildBetTooltip(kCase.uiCode);
        std::vector<std::string> kLines;
        size_t uiStart = 0;
        for (size_t uiEnd = kTip.find('\n'); uiEnd != std::string::npos; uiEnd = kTip.find('\n', uiStart))
        {
            kLines.push_back(kTip.substr(uiStart, uiEnd - uiStart));
            uiStart = uiEnd + 1;
        }
        kLines.push_back(kTip.substr(uiStart));
        ASSERT_GT(kLines.size(), kCase.kLines.size()) << kCase.uiCode;
        EXPECT_EQ(std::vector<std::string>(kLines.begin(), kLines.begin() + kCase.kLines.size()), kCase.kLines)
            << kCase.uiCode;
    }
}

// Players stand up (43/7): a leaving flag keeps the seat; a removal with stakes left on the table
// changes nothing else; the last stake leaving announces the known player and empties the round.
// A player sitting down (43/3) is named and counted in state 0.
TEST_F(DiceGameMgrTest, PlayersStandingUpAndSittingDown)
{
    Joined(1, {200, 300});
    Feed(28, DicePacket().U16(200).U32(3).U32(500));
    Stake(1, 1000);
    Feed(7, DicePacket().U8(1).U16(200));
    ASSERT_NE(m.FindPlayer(200), nullptr);
    EXPECT_EQ(m.FindPlayer(200)->ucLeaving, 1) << "leaving after the round: the seat stays";
    const size_t uiAnnounced = s.kAnnounced.size();
    Feed(7, DicePacket().U8(0).U16(300));
    Feed(7, DicePacket().U8(0).U16(999));
    EXPECT_FALSE(m.HasPlayer(300));
    EXPECT_EQ(m.GetRoundState(), 1) << "stakes remain on the table";
    EXPECT_EQ(s.kAnnounced.size(), uiAnnounced);
    m.SelectCoin(5);
    m.WithdrawBet(1);
    Answer(30, DiceGameMgr::kWithdrawOk);
    EXPECT_EQ(m.GetRoundState(), 1) << "Yuna's stake is still on the table";
    Feed(7, DicePacket().U8(0).U16(200));
    EXPECT_FALSE(m.HasPlayer(200));
    EXPECT_EQ(m.TotalStakeOn(3), 0u);
    EXPECT_EQ(m.GetRoundState(), 0);
    EXPECT_EQ(m.GetPlayerCount(), 1);
    EXPECT_EQ(s.kAnnounced.size(), uiAnnounced + 1) << "the known player's leaving is announced";

    // Sitting down in state 0: named (printed and announced) and counted.
    const size_t uiPrinted = s.kPrinted.size();
    Feed(3, DicePacket().U16(200));
    EXPECT_TRUE(m.HasPlayer(200));
    EXPECT_EQ(m.GetPlayerCount(), 2);
    EXPECT_EQ(s.kPrinted.size(), uiPrinted + 1);
    EXPECT_EQ(s.kAnnounced.size(), uiAnnounced + 2);
    Feed(3, DicePacket().U16(400));
    EXPECT_EQ(m.GetPlayerCount(), 3);
    EXPECT_EQ(s.kPrinted.size(), uiPrinted + 1) << "an unknown character is not named";
}

// Where each refusal is shown: printed, announced or both; the join notice box opens once while it
// is up, and its answer sends no leave.
TEST_F(DiceGameMgrTest, EachRefusalIsShownWhereItsCodeSays)
{
    struct Shown
    {
        size_t uiPrinted;
        size_t uiAnnounced;
    };
    auto Mark = [&] { return Shown{s.kPrinted.size(), s.kAnnounced.size()}; };
    auto Expect = [&](const Shown& k, size_t uiPrinted, size_t uiAnnounced, const char* pcWhat) {
        EXPECT_EQ(s.kPrinted.size() - k.uiPrinted, uiPrinted) << pcWhat;
        EXPECT_EQ(s.kAnnounced.size() - k.uiAnnounced, uiAnnounced) << pcWhat;
    };
    Shown k = Mark();
    Feed(2, DicePacket().U16(DiceGameMgr::kJoinRefused));
    Expect(k, 0, 1, "43/2 7302 announced");
    k = Mark();
    Feed(2, DicePacket().U16(1234));
    Expect(k, 1, 0, "43/2 another code printed");
    EXPECT_EQ(s.kPrinted.back(), "1234");
    DicePacket kNotice;
    kNotice.U16(DiceGameMgr::kJoinNotice).Pad(47).U16(3);
    Feed(2, kNotice);
    Feed(2, kNotice);
    EXPECT_EQ(s.iNotices, 1) << "a second notice while the first is up is ignored";
    uint32_t uiOk = 0;
    m.OnEvent(26, reinterpret_cast<uintptr_t>(&uiOk), nullptr);
    EXPECT_EQ(s.SentCount(5), 0u) << "the notice's answer is no leave";
    Feed(2, kNotice);
    EXPECT_EQ(s.iNotices, 2) << "once answered, the next notice opens";
    EXPECT_FALSE(m.IsJoined());

    Joined(1, {200});
    m.SendBet(1, 100);
    k = Mark();
    Answer(27, DiceGameMgr::kBetRefused);
    Expect(k, 1, 1, "43/27 7354 printed and announced");
    EXPECT_EQ(m.GetPendingCount(), 0u);
    EXPECT_EQ(m.StakeOf(100, 1), 0u);
    Stake(1, 300);
    m.SendWithdraw(1, 100);
    k = Mark();
    Answer(30, DiceGameMgr::kWithdrawRefused);
    Expect(k, 0, 1, "43/30 7371 announced");
    m.SendWithdraw(1, 100);
    k = Mark();
    Answer(30, 7365);
    Expect(k, 1, 0, "43/30 another code printed");
    EXPECT_EQ(m.StakeOf(100, 1), 300u);
    for (int iCommand : {6, 33, 34})
    {
        k = Mark();
        Feed(iCommand, DicePacket().U16(7001));
        Expect(k, 1, 0, "a refusal of 43/6, 43/33 or 43/34 printed");
    }
    EXPECT_EQ(m.GetRoundState(), 1);
    EXPECT_TRUE(m.IsJoined());
}
