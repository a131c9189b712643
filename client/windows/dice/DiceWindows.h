#pragma once
// The dice table's windows: the table itself (DiceGameWin: 52 bet cells, the countdown bar, a ring
// of 32 lights, the stake, winnings and money in digit pictures, the last seven rolls, six coin
// buttons), its minimised button, the rules page, the payout sheet, the hall of fame and the two
// money reports of a dice reward item. The table's manager tells the table what to show
// (DiceTableView) and the windows reach the manager through DiceTableOwnerSlot(); the server's
// hall-of-fame lists are read bounded by their message. Main thread only.
#include "client/app/helpers/OneShotTimer.h"
#include "client/characters/dice/DiceMoneyView.h"
#include "client/characters/dice/DiceTableView.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/world/scene/SceneControllerSet.h"
#include "engine/animation/sequences/NiSequenceDirector.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameWindowBuild;
class PgWinImage;
class PgWinText;
class SlideBarWin;
class SlideListWin;

// One bet of the table: a left click posts {code, 1}, a right click {code, 0}. Its pictures:
// 0 normal, 1 staked or won, 2 lost or dimmed; the highlight is an overlay over it.
class DiceBetCell : public PgWinItemBut
{
public:
    enum Mode : uint32_t
    {
        kEmpty = 0,
        kStaked = 1,
        kWon = 2,
        kLost = 3,
        kDimmed = 4,
    };
    static constexpr float kBlinkPeriod = 0.8f;

    // Won, lost and dimmed cells take no mouse input.
    void ProcessMouse(bool& rbHovered) override;
    // Empty cells: looks 0 and 1 show picture 0, 2 picture 1, 3 picture 2; staked cells picture 1.
    void SetButtonState(uint32_t uiLook) override;
    // The fade of a lost cell and the blink of a won one, by the frame's delta.
    void Step(float fDelta);

    void SetMode(uint32_t uiMode) { m_uiMode = uiMode; }
    uint32_t GetMode() const { return m_uiMode; }
    void SetHighlight(bool bOn);
    bool IsHighlighted() const { return m_bHighlight; }
    // Fading out, then showing the picture and fading back in.
    void StartFade(uint32_t uiPicture);
    float GetOpacity() const { return m_fOpacity; }
    void SetOpacity(float fOpacity);
    // Whether the mouse was over the cell since the last call.
    bool TakeHover();
    void SetOverlay(PgWinImage* pkOverlay) { m_pkOverlay = pkOverlay; }
    PgWinImage* GetOverlay() const { return m_pkOverlay; }

private:
    uint32_t m_uiMode = kEmpty;
    bool m_bHighlight = false;
    bool m_bFadeDone = true;
    uint32_t m_uiTarget = 0;
    float m_fOpacity = 1.0f;
    float m_fBlink = 0.0f;
    bool m_bHover = false;
    PgWinImage* m_pkOverlay = nullptr;
};

// A stake step: the chosen step shows its pressed look.
class DiceCoinButton : public PgWinBut
{
public:
    void SetButtonState(uint32_t uiLook) override;
    void SetChosen(bool bChosen);
    bool IsChosen() const { return m_bChosen; }

private:
    bool m_bChosen = false;
};

// A scene played once under a node (the table's model anchor): placed, attached, its controllers
// started at a time, and detached once they have ended.
class DiceEffectShot
{
public:
    void SetScene(NiNode* pkScene) { m_spScene = pkScene; }
    NiNode* GetScene() const { return m_spScene.get(); }
    // Nothing without a scene or a parent; a shot still playing starts over.
    void Play(NiNode* pkParent, const NiPoint3& kAt, float fNow);
    // Detaches the scene once its controllers have ended.
    void Step(float fNow);
    void Stop();
    bool IsPlaying() const { return m_bPlaying; }

private:
    NiRefPtr<NiNode> m_spScene;
    SceneControllerSet m_kControllers;
    OneShotTimer m_kTimer;
    bool m_bPlaying = false;
};

class DiceGameWin : public PgWinFrame, public DiceTableView
{
public:
    ~DiceGameWin() override;
    static constexpr uint32_t kCells = 52;
    static constexpr uint32_t kLights = 32;
    static constexpr uint32_t kCoins = 6;
    static constexpr uint32_t kHistoryRolls = 7;
    static constexpr uint32_t kAmountDigits = 8;
    static constexpr uint32_t kMoneyDigits = 11;
    // Window commands besides the bet codes 0-51.
    static constexpr uintptr_t kCmdCoin = 52, kCmdLeave = 58, kCmdMinimize = 59, kCmdRanking = 60, kCmdHelp = 61;
    static constexpr uint32_t kCellEffects = 10;
    // A rolling die's sequence value while it plays none.
    static constexpr int32_t kNoRoll = 999;
    // The single effect scenes: the throw, the betting logo and the jackpot are handed to the
    // window manager's model view, the chip flies under the model anchor.
    enum ViewScene : uint32_t
    {
        kThrowScene = 0,
        kLogoScene = 1,
        kJackpotScene = 2,
        kChipScene = 3,
        kViewScenes = 4,
    };

    bool LoadFromScene(PgEventSink* pkOwner);
    // The clock, the hover of the cells, the amounts and, after a result, the marks and the count-up.
    void Update(float fTime) override;
    // Bet cells (states 0 and 1), coin buttons, leave, minimise, hall of fame, help; only while enabled.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // DiceTableView
    void SetMyAmount(uint32_t uiAmount) override { m_uiToShow = uiAmount; }
    void ShowCoinChosen(uint32_t uiIndex) override;
    void EnableCoinButtons(uint32_t uiPayoutLimit) override;
    void ShowBetPopularity(uint32_t uiCode, bool bShown, int32_t iLevel, bool bSound) override;
    void UpdateLights(bool bAllOn, bool bStep, bool bBlink) override;
    void ShowBettingLogo() override;
    void HideBettingLogo() override { m_bLogoShown = false; }
    void ShowRemainingTime(float fSeconds, bool bShow) override;
    void ThrowChip(uint32_t uiCode, uint32_t uiCoin) override;
    void SetBetStaked(uint32_t uiCode, bool bStaked) override;
    void MarkBetResult(uint32_t uiCode, bool bWon, bool bDimmed) override;
    void ShowResult(const uint8_t (&aucFaces)[3]) override;
    void ResetTable() override;
    void AddHistory(const uint8_t* pucRoll, bool bClear) override;
    void SetLimitText(const std::string& kText) override;
    float GetBarWidth() const override { return static_cast<float>(m_iBarW); }
    void PlaceCountdown(float fProgress, bool bReset) override;
    void SetFade(float fAlpha, bool bEnabled) override;

    DiceBetCell* GetCell(uint32_t uiCode) const { return uiCode < kCells ? m_apkCells[uiCode] : nullptr; }
    DiceCoinButton* GetCoin(uint32_t uiIndex) const { return uiIndex < kCoins ? m_apkCoins[uiIndex] : nullptr; }
    PgWinImage* GetLight(uint32_t uiIndex) const { return uiIndex < kLights ? m_apkLights[uiIndex] : nullptr; }
    PgWinImage* GetSign(uint32_t uiCode) const { return uiCode < kCells ? m_apkSigns[uiCode] : nullptr; }
    // The history's faces, newest roll first (die 1, die 2, die 3 of each roll).
    const std::vector<uint8_t>& GetHistory() const { return m_kHistory; }
    PgWinImage* GetHistoryImage(uint32_t uiRoll, uint32_t uiDie) const;
    // The digit shown at a place of the stake (0), share (1) or money (2) row, counted from the
    // lowest; -1 without the place.
    int32_t GetDigit(uint32_t uiRow, uint32_t uiPlace) const;
    uint32_t GetShownAmount() const { return m_uiShown; }
    uint32_t GetAmountToShow() const { return m_uiToShow; }
    bool IsJackpot() const { return m_bJackpot; }
    bool AreDiceShown() const { return m_bDiceShown; }
    bool IsResultAnnounced() const { return m_bAnnounced; }
    PgWinImage* GetResultDie(uint32_t ui) const { return ui < 3 ? m_apkResultDice[ui] : nullptr; }
    PgWinText* GetCountdownText() const { return m_pkCountdown; }
    PgWinText* GetLimitText() const { return m_pkLimit; }
    PgWinImage* GetMarker() const { return m_pkMarker; }
    PgWinImage* GetCover() const { return m_pkCover; }
    bool IsLogoShown() const { return m_bLogoShown; }
    int32_t GetChipFlights() const { return m_iChipFlights; }
    // The 3-D parts: the node the dice and the table's effects hang under, the scenes for the
    // model view, the win, landing and cell effects, and the three rolling dice (their place
    // node, director and the sequence each plays, kNoRoll for none).
    NiNode* GetModelAnchor() const { return m_spModelAnchor.get(); }
    NiNode* GetViewScene(uint32_t ui) const { return ui < kViewScenes ? m_aspViewScenes[ui].get() : nullptr; }
    const DiceEffectShot& GetBigWin() const { return m_kBigWin; }
    const DiceEffectShot& GetLanding(uint32_t ui) const { return m_akLandings[ui % 3]; }
    const DiceEffectShot& GetCellEffect(uint32_t ui) const { return m_akCellEffects[ui % kCellEffects]; }
    NiNode* GetDiePlace(uint32_t ui) const { return ui < 3 ? m_akDice[ui].spPlace.get() : nullptr; }
    NiSequenceDirector* GetDieDirector(uint32_t ui) const { return ui < 3 ? m_akDice[ui].spDirector.get() : nullptr; }
    int32_t GetDieRoll(uint32_t ui) const { return ui < 3 ? m_akDice[ui].iSequence : kNoRoll; }
    bool AreDiceModelsShown() const;
    // The chip of the last accepted stake while it flies (null otherwise), and its flight.
    NiNode* GetFlyingChip() const { return m_bChipFlying ? m_aspViewScenes[kChipScene].get() : nullptr; }
    const NiPoint3& GetChipFrom() const { return m_kChipFrom; }
    float GetChipFlightTime() const { return m_fChipLength; }

protected:
    // UI sounds of the table (a test window records them).
    virtual void PlaySound(int32_t iIndex);
    // A scene handed to the window manager's model view, which plays it from the time.
    virtual void PlayInModelView(NiNode* pkScene, float fNow);

private:
    struct DigitRow
    {
        std::vector<PgWinImage*> kPlaces;  // lowest first
    };
    void BuildDigits(GameWindowBuild& rkBuild, DigitRow& rkRow, std::initializer_list<const char*> kPlaces,
                     const char* pcSet);
    void DrawDigits(DigitRow& rkRow, uint64_t ulValue);
    void DrawMoney();
    void HoverStep(DiceTableOwner* pkOwner);
    void ResultStep(DiceTableOwner* pkOwner);
    int32_t CountStep(uint32_t uiDifference) const;
    void LayOutHistory();
    void LoadEffects();
    void RollDice();
    void HideDiceModels();
    void StepDiceModels(float fTime);
    void StepShots(float fTime);
    void StepChip(float fTime);

    struct RollingDie
    {
        NiRefPtr<NiSequenceDirector> spDirector;
        NiRefPtr<NiNode> spPlace;
        int32_t iSequence = kNoRoll;
    };

    std::array<DiceBetCell*, kCells> m_apkCells{};
    std::array<PgWinImage*, kCells> m_apkSigns{};
    std::array<PgWinImage*, kLights> m_apkLights{};
    std::array<DiceCoinButton*, kCoins> m_apkCoins{};
    std::array<PgWinImage*, kHistoryRolls * 3> m_apkHistory{};
    std::array<PgWinImage*, 3> m_apkResultDice{};
    DigitRow m_kStake, m_kShare, m_kMoney;
    PgWinImage* m_pkFill = nullptr;
    PgWinImage* m_pkCover = nullptr;
    PgWinImage* m_pkMarker = nullptr;
    PgWinText* m_pkCountdown = nullptr;
    PgWinText* m_pkLimit = nullptr;
    int32_t m_iBarX = 0, m_iBarY = 0, m_iBarW = 0;
    int32_t m_aiChase[4] = {7, 15, 23, 31};
    std::vector<uint8_t> m_kHistory;
    uint32_t m_uiToShow = 0;
    uint32_t m_uiShown = 0;
    int32_t m_iCountdownShown = -1;
    uint32_t m_uiFaces[3] = {};
    uint32_t m_uiNextEffect = 0;
    bool m_bClockStarted = false;
    float m_fStart = 0.0f, m_fElapsed = 0.0f, m_fDelta = 0.0f;
    float m_fDiceTimer = 0.0f;
    float m_fRollTimer = 0.0f;
    float m_fResultTimer = 0.0f;
    bool m_bDiceShown = false, m_bAnnounced = false, m_bShareCounted = false, m_bJackpot = false;
    bool m_bLogoShown = false;
    int32_t m_iChipFlights = 0;
    float m_fNow = 0.0f;
    NiRefPtr<NiNode> m_spModelAnchor;
    std::array<NiRefPtr<NiNode>, kViewScenes> m_aspViewScenes;
    DiceEffectShot m_kBigWin;
    std::array<DiceEffectShot, 3> m_akLandings;
    std::array<DiceEffectShot, kCellEffects> m_akCellEffects;
    std::array<RollingDie, 3> m_akDice;
    bool m_bChipFlying = false;
    float m_fChipStart = 0.0f, m_fChipLength = 0.0f;
    NiPoint3 m_kChipFrom, m_kChipTo;
};

// The button that stands for the table while it is minimised; it keeps the table's frame step
// running.
class DiceGameMainMin : public PgWinFrame
{
public:
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void Update(float fTime) override;
};

// The rules page: ten lines, close, and the payout sheet.
class DiceHelp : public PgWinFrame
{
public:
    static constexpr uint32_t kLines = 10;
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    PgWinText* GetLine(uint32_t ui) const { return ui < kLines ? m_apkLines[ui] : nullptr; }

private:
    PgWinText* m_apkLines[kLines] = {};
};

// The fixed payout sheet (fifteen cases with their rates); every text node is required.
class DiceRateSheet : public PgWinFrame
{
public:
    static constexpr uint32_t kRows = 15;
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    PgWinText* GetCase(uint32_t ui) const { return ui < kRows ? m_apkCases[ui] : nullptr; }
    PgWinText* GetRate(uint32_t ui) const { return ui < kRows ? m_apkRates[ui] : nullptr; }

private:
    PgWinText* m_apkCases[kRows] = {};
    PgWinText* m_apkRates[kRows] = {};
};

struct DiceRankEntry
{
    char acName[16] = {};
    uint32_t uiAmount = 0;
};

// One hall-of-fame list of a 43/25 body: the count byte at the offset, then 20-byte entries, as
// many as the body holds and at most uiMost (the list emptied first).
void ReadDiceRankList(const ByteReader& rkBody, size_t uiAt, std::vector<DiceRankEntry>& rkList,
                      uint32_t uiMost = 255);

// The hall of fame: two ranking lists by tab, with medals beside the first three ranks.
// The mouse wheel over a list under the cursor (the in-game state's wheel step, installed with the
// dice game; empty: the wheel does nothing to the hall of fame).
using DiceListWheelScroll = std::function<void(SlideListWin* pkList, SlideBarWin* pkBar)>;
DiceListWheelScroll& DiceRankWheelScroll();

class DiceRankWin : public PgWinFrame, public DiceRankView
{
public:
    static constexpr uint32_t kMedals = 20;
    static constexpr size_t kEntryBytes = 20;
    static constexpr size_t kSecondList = 403;

    bool LoadFromScene(PgEventSink* pkOwner);
    // The wheel scroll of the list under the cursor, then the medals beside the visible rows.
    void Update(float fTime) override;
    // 0, 1 tabs; 2 scroll; 4, 5 close.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // 43/25: both lists replaced from the message (counts clamped to what it holds), refreshed.
    void SetRankLists(const ByteReader& rkBody) override;
    void SelectTab(uint32_t uiTab);
    void Refresh();

    const std::vector<DiceRankEntry>& GetList(uint32_t uiTab) const { return uiTab == 2 ? m_kList2 : m_kList1; }
    uint32_t GetTab() const { return m_uiTab; }
    SlideListWin* GetListBox() const { return m_pkList; }
    SlideBarWin* GetSlideBar() const { return m_pkBar; }
    // The last row (from 1) of the gold (0), silver (1) and bronze (2) group; 0 when empty.
    uint32_t GetGroupEnd(uint32_t uiGroup) const { return uiGroup < 3 ? m_auiGroupEnd[uiGroup] : 0; }
    // The medal (0 gold, 1 silver, 2 bronze) shown beside the visible row, -1 for none.
    int32_t MedalOfRow(uint32_t uiVisibleRow) const;
    // Medal image i (0-19) of the group (0 gold, 1 silver, 2 bronze).
    PgWinImage* GetMedal(uint32_t uiGroup, uint32_t i) const
    {
        return uiGroup < 3 && i < kMedals ? m_aapkMedals[uiGroup][i] : nullptr;
    }

private:
    void FillList();
    std::vector<DiceRankEntry> m_kList1, m_kList2;
    uint32_t m_uiTab = 1;
    uint32_t m_auiGroupEnd[3] = {};
    SlideListWin* m_pkList = nullptr;
    SlideBarWin* m_pkBar = nullptr;
    PgWinBut* m_apkTabs[2] = {};
    std::array<std::array<PgWinImage*, kMedals>, 3> m_aapkMedals{};
};

// The money of a dice reward item (claim: 43/15 with the item's slot) or the money the server
// expects for one (the 43/14 answer).
class MHDiceMoneyWin : public PgWinFrame, public DiceMoneyView
{
public:
    bool LoadFromScene(PgEventSink* pkOwner, bool bReward);
    // 0 claim (the reward window), 1 and 2 close.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Closes on Escape while it is the front window.
    void Update(float fTime) override;
    void PlayCloseSound() override { SilenceChildWindows(); }
    void SetMoney(int64_t llAmount);
    void SetMessageText(const char* pcText);
    void SetNoteText(const char* pcText);
    void ShowExpected(uint32_t uiValue, int64_t llMoney, const uint32_t* puiItemNumbers) override;
    void SetItemSlot(uint16_t usSlot) { m_usSlot = usSlot; }
    uint16_t GetItemSlot() const { return m_usSlot; }
    bool IsReward() const { return m_bReward; }
    // The amount texts: 0 gem, 1 gold, 2 silver, 3 copper.
    PgWinText* GetAmountText(uint32_t ui) const { return ui < 4 ? m_apkAmounts[ui] : nullptr; }
    PgWinText* GetMessage() const { return m_pkMessage; }
    PgWinText* GetNote() const { return m_pkNote; }

private:
    bool m_bReward = false;
    uint16_t m_usSlot = 0;
    PgWinText* m_apkAmounts[4] = {};
    PgWinText* m_pkMessage = nullptr;
    PgWinText* m_pkNote = nullptr;
};

// The table window the game made (null while there is none): the minimised button runs its step.
DiceGameWin*& DiceGameWinSlot();

void RegisterDiceWindows();
