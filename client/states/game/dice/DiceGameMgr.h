#pragma once
// The client side of the dice table game: one packet-listener node for the game's run that takes
// every department-43 message, keeps who sits at the table and what each player staked on each of
// the 52 bets, the round state and the countdown, sends the player's requests (join, leave, stake,
// withdraw, hall of fame, money reports) and tells the table window what to show. The server rolls
// and settles; the client never decides a result. The table window and the in-game side are
// reached through two interfaces (DiceTableView, DiceGameServices) that the program installs.
// Main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/dice/DiceRules.h"
#include "client/characters/dice/DiceTableView.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

class ByteReader;

// What the manager needs of the in-game state.
class DiceGameServices
{
public:
    enum Window : int32_t
    {
        kTable,
        kMinimized,
        kHelp,
        kHallOfFame,
        kRateSheet,
        kDealer,
        kRewardMoney,
        kExpectMoney,
    };
    virtual ~DiceGameServices() = default;
    virtual void Send(int iCommand, const void* pBody, int iLength) = 0;
    virtual int64_t GetOwnMoney() const = 0;
    virtual uint16_t GetOwnHandle() const = 0;
    // The character's name, or null when it is not known.
    virtual const char* FindCharName(uint16_t usHandle) const = 0;
    virtual void PrintSystem(const char* pcText) = 0;
    // Shown as an announcement, the system messages brought to the front.
    virtual void Announce(const char* pcText) = 0;
    // A message box whose answers (event 26) go to the sink: the leave question (modeless) or the
    // table's notice (modal); false when none was shown.
    virtual bool AskLeave(PgEventSink* pkSink, const char* pcText) = 0;
    virtual bool ShowNotice(PgEventSink* pkSink, const char* pcText) = 0;
    virtual void PlayUiSound(int32_t iIndex) = 0;
    // Every sound of the interface bank stopped and its sound instances released.
    virtual void ReleaseInterfaceSounds() = 0;
    // The sound instances of the sound manager's first bank (the music's) released: leaving the
    // table.
    virtual void ReleaseFirstBankSounds() = 0;
    // Leaving the table: the map's music again; joining: the music stopped.
    virtual void SetMapMusic(bool bOn) = 0;
    // The table window (null while it does not exist).
    virtual DiceTableView* GetTable() = 0;
    virtual void OpenWindow(Window eWindow) = 0;
    virtual void CloseWindow(Window eWindow) = 0;
    virtual bool IsWindowVisible(Window eWindow) const = 0;
    // The dealer's words in the NPC dialog (opened).
    virtual void DealerSay(const char* pcText) = 0;
    virtual bool IsLeftMouseDown() const = 0;
    virtual bool IsControlHeld() const = 0;
    // 43/25: the hall of fame's two lists replaced (the message body).
    virtual void FillHallOfFame(const ByteReader& rkBody) = 0;
    // 43/14: the expected-money window filled (the value and the money).
    virtual void FillExpectedMoney(uint32_t uiValue, int64_t llMoney) = 0;
    // 43/39: the character plays the action of the motion key; false when it is not known.
    virtual bool PlayCharAction(uint16_t usHandle, uint32_t uiMotionKey) = 0;
    // The house left after the table (the player asked to leave the house while seated).
    virtual void LeaveMiniHouse() = 0;
    // The dice rules loaded from the data (false: no complete rate row).
    virtual bool LoadRules(DiceOutcomeTable& rkOutcomes, DiceRateTable& rkRates);
};

struct DicePlayerBets
{
    std::array<uint32_t, kDiceBetCount> auiStakes{};
    uint8_t ucLeaving = 0;
    uint64_t Total() const;
    bool Any() const { return Total() != 0; }
};

class DiceGameMgr final : public PgEventNode, public DiceTableOwner
{
public:
    // Result codes of the server.
    static constexpr uint16_t kJoinOk = 7296, kJoinRefused = 7302, kJoinNotice = 7308, kLeaveOk = 7312;
    static constexpr uint16_t kBetOk = 7344, kBetRefused = 7354, kWithdrawOk = 7360, kWithdrawRefused = 7371;
    static constexpr uint16_t kBettingClosed = 7376, kRolling = 7392, kResult = 7400, kExpectedMoney = 7424;
    static constexpr uint16_t kHallOfFame = 7448;
    static constexpr uint32_t kMaxCoin = 5;

    explicit DiceGameMgr(DiceGameServices* pkServices);

    // The rules loaded, state 1, table status 2.
    void OnStart() override;
    // The per-frame step (only while joined).
    void Update(float fTime) override;
    // Department 43 (true, except commands without a handler); every other department false.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
    // Event 26, a box's answer: 0 confirms (the notice box closed, or the leave sent), else cancels.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    bool IsJoined() const { return m_ucJoined != 0; }
    bool IsJoinEnabled() const { return m_ucJoinEnabled != 0; }
    bool RequestJoin();
    int32_t RequestLeave() override;
    void PlaceBet(uint32_t uiCode) override;
    void WithdrawBet(uint32_t uiCode) override;
    void SendBet(uint32_t uiCode, uint32_t uiAmount);
    void SendWithdraw(uint32_t uiCode, uint32_t uiAmount);
    void RequestHallOfFame() override;
    void SendReportRequest(uint16_t usValue);
    void SendReportAnswer(uint16_t usValue) override;
    void ToggleMinimized() override;
    void OpenHelp() override;
    void OpenRateSheet() override;
    void SelectCoin(uint32_t uiIndex) override;
    // The leave answer (7312), also called by the in-game state to end a game locally.
    void OnLeaveAnswer();
    // Marks the house's leave and asks to leave the table (the player leaves the house).
    void LeaveForHouse();

    uint32_t StakeOf(uint16_t usHandle, uint32_t uiCode) const;
    uint32_t TotalStakeOn(uint32_t uiCode) const;
    // The stake a click on the bet asks for (0: nothing); the largest coin asks for the whole room
    // on the bet, which PlaceBet keeps within the money in hand.
    uint32_t RoomOnBet(uint32_t uiCode) const;
    std::string FormatMoney(uint64_t ulAmount) const;
    std::string BuildBetTooltip(uint32_t uiCode) const override;
    void UpdateBetPopularity(uint32_t uiCode, bool bSound);
    int32_t PopularityLevel(uint32_t uiCode) const;

    uint32_t GetTableStatus() const { return m_uiTableStatus; }
    uint32_t GetCoin() const override { return m_uiCoin; }
    int32_t GetRoundState() const override { return m_iRoundState; }
    bool IsWaitingForRound() const override { return m_ucWait != 0; }
    int64_t GetOwnMoney() const override;
    uint16_t GetPlayerCount() const { return m_usPlayerCount; }
    uint32_t GetPayoutLimit() const { return m_uiPayoutLimit; }
    uint16_t GetHouseFee() const { return m_usHouseFee; }
    float GetBettingTime() const { return m_fBettingTime; }
    bool IsWaiting() const { return m_ucWait != 0; }
    bool IsLeavePending() const { return m_ucLeavePending != 0; }
    bool IsAskingLeave() const { return m_ucLeaveBox != 0; }
    int32_t GetOutcomeIndex() const { return m_iOutcomeIndex; }
    size_t GetPendingCount() const { return m_kPending.size(); }
    bool HasPlayer(uint16_t usHandle) const { return m_kPlayers.count(usHandle) != 0; }
    const DicePlayerBets* FindPlayer(uint16_t usHandle) const;
    float GetProgress() const { return m_fProgress; }
    const DiceRateTable& GetRates() const { return m_kRates; }
    // The winnings shown for the last result (after the fee), 0 before.
    uint32_t GetShownWinnings() const { return m_uiShownWinnings; }

private:
    struct Pending
    {
        uint32_t uiCode = 0;
        uint32_t uiAmount = 0;
    };

    DiceTableView* Table() const;
    void Reply(int iCommand, const void* pBody, int iLength);
    void PrintAndAnnounce(const char* pcText);
    void OnJoinAnswer(ByteReader kReader);
    void OnStakeList(ByteReader kReader);
    void OnPlayerLeaves(ByteReader kReader);
    // The answer's code and the request it answers, taken off the pending list by its number
    // (false for a short answer or a number nothing waits for).
    bool TakePendingAnswer(ByteReader& rkReader, uint16_t& rusCode, Pending& rkRequest);
    // A stake (43/26) or withdrawal (43/29) of a bet code with its request number, kept pending.
    void SendStakeRequest(int iCommand, uint32_t uiCode, uint32_t uiAmount);
    void OnBetAnswer(ByteReader kReader);
    void OnOtherStake(ByteReader kReader, bool bWithdraw);
    void OnWithdrawAnswer(ByteReader kReader);
    void OnResult(ByteReader kReader);
    void OnNewRound(ByteReader kReader);
    void OnCountdown(ByteReader kReader);
    void OnHallOfFame(ByteReader kReader, const ByteReader& rkBody);
    void OnActions(ByteReader kReader);
    void OnWinners(ByteReader kReader);
    void RoundResetCheck(uint32_t uiCode);
    void ApplyStake(uint16_t usHandle, uint32_t uiCode, uint32_t uiAmount);
    uint16_t NextRequestNumber();
    uint32_t CoinStep() const;
    uint32_t OwnStakeSum() const;
    void ClearRoundFlags();
    void ResultStep();
    void CountdownStep();

    DiceGameServices* m_pkServices = nullptr;
    uint8_t m_ucWait = 0;
    uint8_t m_ucJoinEnabled = 0;
    std::map<uint16_t, DicePlayerBets> m_kPlayers;
    std::map<uint16_t, Pending> m_kPending;
    uint32_t m_uiTableStatus = 0;
    int32_t m_iRoundState = 0;
    float m_fBettingTime = 0.0f;
    float m_fRemainingAtJoin = 0.0f;
    uint8_t m_ucOthersAtJoin = 0;
    int32_t m_iBatch = 0;
    uint16_t m_usNextRequest = 0;
    uint32_t m_uiCoin = 0;
    DiceOutcomeTable m_kOutcomes;
    DiceRateTable m_kRates;
    uint32_t m_uiPayoutLimit = 0;
    uint16_t m_usPlayerCount = 0;
    uint8_t m_aucResult[3] = {};
    uint8_t m_ucClockStarted = 0;
    float m_fStartTime = 0.0f;
    float m_fElapsed = 0.0f;
    float m_fDelta = 0.0f;
    uint8_t m_ucLeaveBox = 0;
    uint8_t m_ucNoticeBox = 0;
    int32_t m_iOutcomeIndex = 0;
    float m_fProgress = 0.0f;
    uint8_t m_ucStartSound = 0;
    uint8_t m_ucClockSound = 0;
    uint8_t m_ucAlarm = 0;
    float m_fClockTime = 0.0f;
    float m_fBettingElapsed = 0.0f;
    uint8_t m_ucLeavePending = 0;
    float m_fFade = 1.0f;
    uint16_t m_usHouseFee = 0;
    float m_fResultTime = 0.0f;
    uint8_t m_ucResultMarked = 0;
    uint8_t m_ucResultShown = 0;
    float m_fLightTimer = 0.0f;
    uint8_t m_ucJoined = 0;
    uint8_t m_ucLogoShown = 0;
    uint8_t m_ucDealerOpen = 0;
    uint32_t m_uiShownWinnings = 0;
};

// The run's manager (null before CreateDiceGameMgr and after ReleaseDiceGameMgr).
DiceGameMgr* GetDiceGameMgr();
// Makes the manager (under the tree's root) when none exists; its events go to the owner.
DiceGameMgr* CreateDiceGameMgr(DiceGameServices* pkServices, PgEventSink* pkOwner);
void ReleaseDiceGameMgr();
