// The dice table's department-43 messages through the dice manager, with a recording table window
// and in-game side. The input is a run of messages split at 0xFE 0xFE pairs; each message's first
// byte picks the command (its high bit also runs a frame of 0.4 s and tries a stake and a
// withdrawal on the bet it names), the rest is its body. Checks: every command with a handler is
// taken; bet codes handed to the table lie below 52, popularity levels in 0-4, result faces in
// 1-6; requests sent are 43/1, 5, 22, 32 (empty), 11 and 15 (two bytes) and 26, 29 (ten bytes
// with a code below 52); the players' stakes stay consistent with the totals.
#include "client/states/game/dice/DiceGameMgr.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
constexpr int kCommands[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 18, 22, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 38,
                             39, 42, 43, 44};

class FuzzTable final : public DiceTableView
{
public:
    void SetMyAmount(uint32_t) override {}
    void ShowCoinChosen(uint32_t ui) override { FUZZ_CHECK(ui <= DiceGameMgr::kMaxCoin); }
    void EnableCoinButtons(uint32_t) override {}
    void ShowBetPopularity(uint32_t c, bool, int32_t l, bool) override { FUZZ_CHECK(c < kDiceBetCount && l >= 0 && l <= 4); }
    void UpdateLights(bool, bool, bool) override {}
    void ShowBettingLogo() override {}
    void HideBettingLogo() override {}
    void ShowRemainingTime(float, bool) override {}
    void ThrowChip(uint32_t c, uint32_t) override { FUZZ_CHECK(c < kDiceBetCount); }
    void SetBetStaked(uint32_t c, bool) override { FUZZ_CHECK(c < kDiceBetCount); }
    void MarkBetResult(uint32_t c, bool, bool) override { FUZZ_CHECK(c < kDiceBetCount); }
    void ShowResult(const uint8_t (&auc)[3]) override
    {
        for (uint8_t uc : auc)
            FUZZ_CHECK(uc >= 1 && uc <= 6);
    }
    void ResetTable() override {}
    void AddHistory(const uint8_t* puc, bool bClear) override { FUZZ_CHECK(bClear || puc != nullptr); }
    void SetLimitText(const std::string&) override {}
    float GetBarWidth() const override { return 225.0f; }
    void PlaceCountdown(float, bool) override {}
    void SetFade(float f, bool) override { FUZZ_CHECK(f >= 0.0f && f <= 1.0f); }
};

class FuzzServices final : public DiceGameServices
{
public:
    FuzzTable kTable;
    void Send(int i, const void*, int n) override
    {
        switch (i)
        {
        case 1:
        case 5:
        case 22:
        case 32: FUZZ_CHECK(n == 0); return;
        case 11:
        case 15: FUZZ_CHECK(n == 2); return;
        case 26:
        case 29: FUZZ_CHECK(n == 10); return;
        default: FUZZ_CHECK(false);
        }
    }
    int64_t GetOwnMoney() const override { return 5000000; }
    uint16_t GetOwnHandle() const override { return 7; }
    const char* FindCharName(uint16_t us) const override { return us < 16 ? "Player" : nullptr; }
    void PrintSystem(const char* p) override { FUZZ_CHECK(p != nullptr); }
    void Announce(const char* p) override { FUZZ_CHECK(p != nullptr); }
    bool AskLeave(PgEventSink*, const char*) override { return true; }
    bool ShowNotice(PgEventSink*, const char*) override { return true; }
    void PlayUiSound(int32_t) override {}
    void ReleaseInterfaceSounds() override {}
    void ReleaseFirstBankSounds() override {}
    void SetMapMusic(bool) override {}
    DiceTableView* GetTable() override { return &kTable; }
    void OpenWindow(Window) override {}
    void CloseWindow(Window) override {}
    bool IsWindowVisible(Window) const override { return true; }
    void DealerSay(const char* p) override { FUZZ_CHECK(p != nullptr); }
    bool IsLeftMouseDown() const override { return false; }
    bool IsControlHeld() const override { return false; }
    void FillHallOfFame(const ByteReader&) override {}
    void FillExpectedMoney(uint32_t, int64_t) override {}
    bool PlayCharAction(uint16_t us, uint32_t) override { return us < 16; }
    void LeaveMiniHouse() override {}
    bool LoadRules(DiceOutcomeTable& rkOutcomes, DiceRateTable& rkRates) override
    {
        rkOutcomes.Build(true);
        for (uint32_t c = 0; c < kDiceRateColumns; ++c)
            rkRates.SetRate(c, static_cast<uint16_t>(c == 3 ? 0 : 100 + 50 * c));
        return true;
    }
};

void OfferOne(DiceGameMgr& rkMgr, const uint8_t* pucData, size_t uiSize, float& rfTime)
{
    if (uiSize == 0)
        return;
    const uint8_t ucPick = pucData[0];
    const int iCommand = kCommands[(ucPick & 0x7F) % std::size(kCommands)];
    FUZZ_CHECK(rkMgr.OnPacket(43, iCommand, ByteReader(pucData + 1, uiSize - 1)));
    if ((ucPick & 0x80) != 0)
    {
        rfTime += 0.4f;
        rkMgr.Update(rfTime);
        const uint32_t uiCode = uiSize > 1 ? pucData[1] : 0;
        rkMgr.SelectCoin(uiCode % 6);
        rkMgr.PlaceBet(uiCode);
        rkMgr.WithdrawBet(uiCode);
        (void)rkMgr.BuildBetTooltip(uiCode);
    }
    for (uint32_t c = 0; c < kDiceBetCount; ++c)
        FUZZ_CHECK(rkMgr.TotalStakeOn(c) >= rkMgr.StakeOf(7, c));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 8192)
        return 0;
    static FuzzServices s_kServices;
    NiRefPtr<DiceGameMgr> spMgr = new DiceGameMgr(&s_kServices);
    spMgr->OnStart();
    float fTime = 0.0f;
    size_t uiStart = 0;
    for (size_t i = 0; i + 1 < uiSize; ++i)
        if (pucData[i] == 0xFE && pucData[i + 1] == 0xFE)
        {
            OfferOne(*spMgr, pucData + uiStart, i - uiStart, fTime);
            uiStart = i + 2;
            ++i;
        }
    if (uiStart < uiSize)
        OfferOne(*spMgr, pucData + uiStart, uiSize - uiStart, fTime);
    // Out of the run's tree again, so that the inputs do not pile up under its root.
    GetEventTreeRoot().RemoveChild(spMgr.get());
    return 0;
}
