#pragma once
// The player trade window: twelve slots for the partner's offer and twelve for the own, both names,
// the own money in four digit boxes and the partner's in four texts, and the lock and confirmation
// state of both sides. The server decides everything: the window sends the player's steps (offer an
// item 19/13, the offered money 19/21, lock 19/25, confirm 19/31, cancel 19/10) and shows what the
// trade record (TradeState) holds, which the in-game state's trade handlers write.
//
// The own money goes out once, 0.7 s after the last change of the typed total (or at once on Lock
// while a change waits); a total above the purse is corrected in the boxes from the highest coin
// down. Time is the frame time the window's Update is given, so tests drive it. Main thread only.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/characters/items/ItemObject.h"

#include <array>
#include <cstdint>

class EditBoxWin;
class MoneyWinOwner;
class PgWinBut;
class PgWinImage;
class PgWinText;
class UserTradeWin;

// Drag kind of an own trade offer lifted from the window; the inventory answers its drop with 19/17.
constexpr int32_t kDragFromTradeSlot = 7;

// One trade slot: side 0 shows the partner's offer, side 1 the own (click lifts it, drops offer an
// inventory item). It shows whatever the trade record holds for its side and index.
class UserTradeSlotBut : public IconSlotBut
{
public:
    bool CreateSlot(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiIndex, uint32_t uiSide);
    void Update(float fTime) override;
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    void ShowTooltip() override;

    // The item the slot's side holds at its index in the trade record (null: empty).
    ItemObject* RecordItem() const;
    ItemObject* GetShown() const { return m_spShown.get(); }

    int32_t m_iIndex = -1;
    uint32_t m_uiSide = 1;
    UserTradeWin* m_pkTrade = nullptr;

private:
    ItemObjectPtr m_spShown;
};

class UserTradeWin : public PgWinFrame
{
public:
    static constexpr uint32_t kSlots = 12;
    static constexpr uint32_t kTitleKey = 0xA7F8ECE9;
    static constexpr uint32_t kOkKey = 0x2D37918E;
    static constexpr uint32_t kCancelKey = 0xE2E7EBF6;
    static constexpr uint32_t kMoneyCorrectedKey = 0xD4DAF036;
    static constexpr uint32_t kNoTradeKey = 0xCCDE2219;
    static constexpr uint32_t kNotOfferedKey = 0x83A26BE7;
    static constexpr uint32_t kDatedKey = 0x9E948B81;
    static constexpr float kMoneyDelaySeconds = 0.7f;

    enum Command : uintptr_t
    {
        kOwnSlotClick = 10,
        kOwnSlotRightClick = 11,
        kLock = 15,
        kOk = 16,
        kCancel = 17,
        kClose = 18,
    };
    // Coin order of the boxes and texts.
    enum Coin : uint32_t
    {
        kCopper = 0,
        kSilver = 1,
        kGold = 2,
        kGem = 3,
    };

    ~UserTradeWin() override;

    // From "Game\UserTrade.nif" (frame "Frame", window name "UserTradeWin"); centred. False when
    // the scene, the frame, "WinTitle", "OtherName" or "MyName" is missing.
    bool LoadFromScene(PgEventSink* pkOwner, MoneyWinOwner* pkGame);

    void SetMyName(const char* pcName);
    void SetOtherName(const char* pcName);
    // The partner's money in the four texts.
    void SetOtherMoney(uint64_t ullAmount);
    // Lock enabled, OK armed cleared, money boxes editable; the OK button keeps its state.
    void UnlockMySide();
    // 19/10 and the window closes.
    void Cancel();
    // 19/31 and the OK button disabled.
    void Confirm();
    // The pending money sent first, then 19/25; Lock disabled and the boxes made read-only.
    void Lock();
    // An own offer lifted onto the cursor (drag kind 7) unless the own side is locked.
    void PickUpMySlot(uint32_t uiIndex);
    // The decision on an inventory item dropped on an own slot: true (19/13 sent) or a refusal.
    bool OfferInventoryItem(const DragSlotIcon& kIcon, uint32_t uiIndex);

    // The total of the four boxes, the boxes corrected down to the purse from the highest coin;
    // rbCorrected tells whether a box was changed.
    int64_t ReadMyMoney(bool& rbCorrected);

    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The open sound, OK armed cleared.
    void PlayOpenSound() override;
    // No sound: the own boxes emptied and unfocused, the partner texts "0", boxes editable, Lock
    // enabled.
    void PlayCloseSound() override;

    UserTradeSlotBut* GetSlot(uint32_t uiSide, uint32_t uiIndex) const;
    EditBoxWin* GetMoneyBox(uint32_t uiCoin) const { return uiCoin < 4 ? m_apkMyMoney[uiCoin] : nullptr; }
    PgWinText* GetOtherMoneyText(uint32_t uiCoin) const { return uiCoin < 4 ? m_apkOtherMoney[uiCoin] : nullptr; }
    PgWinText* GetMyNameText() const { return m_pkMyName; }
    PgWinText* GetOtherNameText() const { return m_pkOtherName; }
    PgWinBut* GetLockButton() const { return m_pkLock; }
    PgWinBut* GetOkButton() const { return m_pkOk; }
    PgWinImage* GetOtherLockImage() const { return m_pkOtherLock; }
    PgWinImage* GetOtherOkImage() const { return m_pkOtherOk; }
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }
    bool IsMoneyPending() const { return m_bMoneyPending; }
    bool IsOkArmed() const { return m_bOkArmed; }
    int64_t GetLastMoney() const { return m_iLastMoney; }

private:
    void SendMoney(int64_t iAmount);
    void SetBoxesEditable(bool bEditable);

    MoneyWinOwner* m_pkGame = nullptr;
    PgWinImage* m_pkOtherLock = nullptr;
    PgWinImage* m_pkOtherOk = nullptr;
    PgWinBut* m_pkLock = nullptr;
    PgWinBut* m_pkOk = nullptr;
    PgWinBut* m_pkCancel = nullptr;
    PgWinText* m_pkOtherName = nullptr;
    PgWinText* m_pkMyName = nullptr;
    std::array<EditBoxWin*, 4> m_apkMyMoney{};
    std::array<PgWinText*, 4> m_apkOtherMoney{};
    std::array<UserTradeSlotBut*, kSlots> m_apkOther{};
    std::array<UserTradeSlotBut*, kSlots> m_apkMine{};
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    int64_t m_iLastMoney = 0;
    float m_fMoneySendTime = 0.0f;
    bool m_bMoneyPending = false;
    bool m_bOkArmed = false;
};

UserTradeWin* CreateUserTradeWin(PgEventSink* pkOwner, MoneyWinOwner* pkGame);

// Registers "UserTradeWin" with the game window registry.
void RegisterTradeWindows();
