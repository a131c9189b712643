#pragma once
// The two money dialogs. MoneyWin asks the player for an amount in the game's four coins (gem,
// gold, silver, copper) on behalf of an owner window and posts the confirmed amount back to it as
// a command {OK command, address of the amount}. HolyRewardMoneyWin shows an amount the player may
// claim and sends the claim (37/64) on confirmation. Both are modal; Escape closes them only
// while they are the current modal window. Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <string>

class EditBoxWin;
class PgWinBut;
class PgWinText;
struct WindowRequest;

// The four coins of an amount of copper (gem = amount / 100000000, gold = amount / 1000000 mod
// 100, silver = amount / 1000 mod 1000, copper = amount mod 1000) and their join.
struct MoneyCoins
{
    int64_t iGem = 0;
    int64_t iGold = 0;
    int64_t iSilver = 0;
    int64_t iCopper = 0;

    static MoneyCoins Split(int64_t iAmount);
    bool operator==(const MoneyCoins&) const = default;
};

// The amount as a coin count text (the platform's 64-bit decimal format).
std::string FormatCoinCount(int64_t iCount);

// The amount last confirmed in a money dialog: 0 when a dialog opens, the joined amount on OK
// (also when it is refused). The private store reads it.
int64_t& MoneyWinAmount();

// Where the dialogs take the Escape key and print their refusals (the in-game state).
class MoneyWinOwner
{
public:
    virtual ~MoneyWinOwner() = default;
    virtual void ClearEscapeUnhandled() = 0;
    virtual void PrintSystemMessage(const char* pcText) = 0;
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
};

class MoneyWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCommandOk = 0;
    static constexpr uintptr_t kCommandCancel = 1;
    static constexpr uint32_t kRefusedTextKey = 1001365645;
    static constexpr int32_t kMaxDigits = 3;

    ~MoneyWin() override;

    // From "Game\MoneyWin.nif": frame "Plane01" (window name "MoneyWin"), skin, OK and Cancel
    // with their labels, the four coin icons (a click acts as OK), the four digit boxes, the
    // message ("TextBox") and the caption ("TextBox01"); centred. False without texture 4, the
    // scene or the frame.
    bool LoadFromScene(PgEventSink* pkOwner, MoneyWinOwner* pkGame);

    // Message text, owner and commands remembered, the four boxes emptied, MoneyWinAmount 0,
    // opened modal.
    void Open(PgWin* pkAnswerTo, uintptr_t uiOkCommand, uintptr_t uiCancelCommand, const char* pcMessage);
    void SetCaption(const char* pcText);
    void SetMessage(const char* pcText);

    // The open sound and the focus to the copper box.
    void PlayOpenSound() override;
    // No sound: the focus leaves the four boxes.
    void PlayCloseSound() override;
    // A key notification of a box moves the focus: copper, gem, gold, silver, copper.
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Escape: the in-game state's Escape taken; a close posted when this is the current modal.
    void Update(float fTime) override;

    // OK: the boxes joined; 0 or less refused (message box, the dialog stays); else the amount
    // posted to the owner. The dialog closes (refusal aside) also without an owner.
    void OnOk();
    void OnCancel();

    int64_t GetAmount() const { return m_iAmount; }
    int32_t GetFocusIndex() const { return m_iFocus; }
    EditBoxWin* GetBox(uint32_t uiCoin) const { return uiCoin < 4 ? m_apkBoxes[uiCoin] : nullptr; }
    PgWinText* GetMessageText() const { return m_pkMessage; }
    PgWinText* GetCaptionText() const { return m_pkCaption; }
    PgWin* GetAnswerTarget() const { return m_pkAnswerTo; }

    // Box order of GetBox.
    enum Coin : uint32_t
    {
        kCopper = 0,
        kSilver = 1,
        kGold = 2,
        kGem = 3
    };

private:
    void FocusBox(int32_t iFocus);

    MoneyWinOwner* m_pkGame = nullptr;
    PgWin* m_pkAnswerTo = nullptr;
    uintptr_t m_uiOkCommand = 0;
    uintptr_t m_uiCancelCommand = 0;
    EditBoxWin* m_apkBoxes[4] = {};
    PgWinText* m_pkMessage = nullptr;
    PgWinText* m_pkCaption = nullptr;
    int64_t m_iAmount = 0;
    int32_t m_iFocus = 0;
};

MoneyWin* CreateMoneyWin(PgEventSink* pkOwner, MoneyWinOwner* pkGame);

class HolyRewardMoneyWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCommandClaim = 0;
    static constexpr uintptr_t kCommandRefuse = 1;
    static constexpr uint32_t kRefusedText2Key = 1084773722;

    ~HolyRewardMoneyWin() override;

    // From "Game\HolyRewardMoneyWin.nif": frame "Plane01" (window name "HolyRewardMoneyWin"),
    // skin, claim and refuse with their labels, the coin icons (input off), the four amount texts
    // and the two message texts; centred.
    bool LoadFromScene(PgEventSink* pkOwner, MoneyWinOwner* pkGame);

    // Each given text set, owner and value remembered, opened modal.
    void Open(PgWin* pkAnswerTo, int32_t iValue, const char* pcFirst, const char* pcSecond);
    // The four coin texts; the claim enabled only for an amount above 0.
    void SetMoney(int64_t iAmount);
    void PlayCloseSound() override { SilenceChildWindows(); }
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void Update(float fTime) override;

    PgWinBut* GetClaimButton() const { return m_pkClaim; }
    PgWinText* GetCoinText(uint32_t uiCoin) const { return uiCoin < 4 ? m_apkCoins[uiCoin] : nullptr; }

private:
    MoneyWinOwner* m_pkGame = nullptr;
    PgWin* m_pkAnswerTo = nullptr;
    int32_t m_iValue = 0;
    PgWinText* m_apkCoins[4] = {};
    PgWinText* m_pkFirst = nullptr;
    PgWinText* m_pkSecond = nullptr;
    PgWinBut* m_pkClaim = nullptr;
};

HolyRewardMoneyWin* CreateHolyRewardMoneyWin(PgEventSink* pkOwner, MoneyWinOwner* pkGame);

// The claim of the reward dialog: 37/64 with its one byte, sent as 0.
WindowRequest HolyRewardClaimRequest();
