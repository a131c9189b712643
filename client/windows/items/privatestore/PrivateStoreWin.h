#pragma once
// The private store window, one window for four uses chosen by the store mode: 0 browsing another
// player's sell store, 1 setting up and running the own sell store, 2 browsing another player's
// buy store, 3 setting up and running the own buy store. In the own modes the player drops bag
// items on the slots (a copy of each is shown, its bag cell dimmed) and gives unit prices (and,
// for a buy store, counts) through the money and count dialogs; OK opens the store (26/1 and 8/18
// through the owner) or closes it (26/16). While browsing, the window refreshes the store every
// second (26/10) and buys with a right click (26/13). Main thread only.
#include "client/characters/items/ItemObject.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/DragSlotRecord.h"

#include <array>
#include <cstdint>
#include <vector>

class EditBoxWin;
class MoneyWinOwner;
class PgWinBut;
class PgWinImage;
class PgWinText;
class PrivateStoreWin;
class UiDrag;

// One slot of a browsed store as the in-game state keeps it.
struct PrivateStoreSlotView
{
    ItemObject* pkItem = nullptr;
    uint64_t ullPrice = 0;
    uint16_t usCount = 0;
};

// One filled slot of the own store as it goes out in the opening request.
struct PrivateStoreOffer
{
    uint8_t ucSlot = 0;
    uint8_t ucInventoryCell = 0;
    uint64_t ullPrice = 0;
    uint16_t usCount = 0;
};

// What the window needs of the in-game state beyond its requests and system messages.
class PrivateStoreWinOwner
{
public:
    virtual ~PrivateStoreWinOwner() = default;
    // The count dialog; its answer comes back as {command, count}.
    virtual void OpenStoreCountDialog(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey) = 0;
    // The money dialog with its OK and cancel commands, message and caption texts.
    virtual void OpenStoreMoneyDialog(PgWin* pkAnswerTo, uintptr_t uiOkCommand, uintptr_t uiCancelCommand,
                                      uint32_t uiMessageKey, uint32_t uiCaptionKey) = 0;
    // The browsed store: its slots, its owner's character id and whether its answer arrived.
    virtual bool GetBrowsedStoreSlot(uint32_t uiSlot, PrivateStoreSlotView& rkView) const = 0;
    virtual const char* GetBrowsedStoreTitle() const = 0;
    virtual uint16_t GetBrowsedStoreOwner() const = 0;
    virtual bool IsStoreBrowseReady() const = 0;
    // 26/10 with the browsed owner id (browse ready cleared).
    virtual void SendStoreRefresh() = 0;
    // 26/13 {owner id, slot, count} (browse ready cleared).
    virtual void SendStoreBuy(uint8_t ucSlot, uint16_t usCount) = 0;
    // The own store opened on the server: 26/1 with the name and offers, then 8/18 with the
    // position (kind 1 sell, 0 buy), unless the place refuses a store.
    virtual void OpenOwnPrivateStore(uint8_t ucKind, const uint8_t (&aucName)[30],
                                     const std::vector<PrivateStoreOffer>& kOffers) = 0;
    // The global store mode the in-game state keeps with the window.
    virtual void SetPrivateStoreMode(uint8_t ucMode) = 0;
    // The global store-window-open flag (cleared when the window closes).
    virtual void SetPrivateStoreWindowOpen(bool bOpen) = 0;
};

// One store slot: posts {10, index} on a click and {11, index} on a right click; takes bag items
// in the own modes.
class PrivateStoreSlotBut : public IconSlotBut
{
public:
    bool CreateSlot(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiIndex);
    void Update(float fTime) override;
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    void ShowTooltip() override;

    // The slot's count text shows n.
    void SetCountText(uint32_t uiCount);
    // The shown item (a copy) with its price and count; null empties the slot.
    void SetItem(ItemObjectPtr spItem, int32_t iCell);
    void Empty();
    ItemObject* GetItem() const { return m_spItem.get(); }

    int32_t m_iIndex = -1;
    int32_t m_iCell = -1;
    uint64_t m_ullPrice = 0;
    uint16_t m_usCount = 0;
    PrivateStoreWin* m_pkStore = nullptr;

private:
    ItemObjectPtr m_spItem;
};

class PrivateStoreWin : public PgWinFrame
{
public:
    static constexpr uint32_t kSlots = 20;
    static constexpr uint32_t kNameBytes = 30;
    static constexpr uint32_t kNameChars = 29;
    // Modes.
    static constexpr uint8_t kBrowseSell = 0;
    static constexpr uint8_t kOwnSell = 1;
    static constexpr uint8_t kBrowseBuy = 2;
    static constexpr uint8_t kOwnBuy = 3;
    // Texts.
    static constexpr uint32_t kSellTitleKey = 0xF5D4F4D7;
    static constexpr uint32_t kBuyTitleKey = 0xA9E104C6;
    static constexpr uint32_t kNameLabelKey = 0x48443B44;
    static constexpr uint32_t kBrowseSellHintKey = 0xE3F7DDDB;
    static constexpr uint32_t kBrowseBuyHintKey = 0xEEF50750;
    static constexpr uint32_t kClosedHint2Key = 0x3D836EA9;
    static constexpr uint32_t kPriceMyKey = 0x4D427C91;
    static constexpr uint32_t kPriceBrowseKey = 0x3C969088;
    static constexpr uint32_t kOkOpenKey = 0x385F4540;
    static constexpr uint32_t kOkRefreshKey = 0xDC41502D;
    static constexpr uint32_t kCancelKey = 0x4D364F8E;
    static constexpr uint32_t kOkClose2Key = 0xEEC4C250;
    static constexpr uint32_t kOkReopen2Key = 0x31240238;
    static constexpr uint32_t kRefusedKey = 0x83A26BE7;
    static constexpr uint32_t kActionRefused2Key = 0x95F0EBD5;
    static constexpr uint32_t kLockedPageKey = 0x659B846C;
    static constexpr uint32_t kPriceMessageKey = 0x9B9A90D3;
    static constexpr uint32_t kPriceCaptionKey = 0x3B609389;
    static constexpr uint32_t kCountCaptionKey = 0x37494293;
    static constexpr uint32_t kBuyPriceMessageKey = 0x8CAB9C90;
    static constexpr uint32_t kBuyPriceCaptionKey = 0x90A2F2E2;
    static constexpr uint32_t kOverPurseKey = 0x304F413D;
    static constexpr uint32_t kForbiddenNameKey = 0x329D7E83;
    static constexpr uint32_t kPercentItemClass = 24;

    enum Command : uintptr_t
    {
        kBrowseCount = 4,
        kBuyCount = 5,
        kSlotClick = 10,
        kSlotRightClick = 11,
        kOk = 12,
        kCancel = 13,
        kClose = 14,
        kPriceOk = 15,
        kPriceCancel = 16,
        kBuyPriceOk = 17,
        kBuyPriceCancel = 18,
    };

    ~PrivateStoreWin() override;

    // From "Game\PrivateStore.nif" (frame "Frame", window name "PrivateStoreWin"); centred. False
    // without texture 4, the scene, "Frame", "WinTitle", "StoreName", "text01", "text03" or
    // "PriceMy".
    bool LoadFromScene(PgEventSink* pkOwner, MoneyWinOwner* pkGame, PrivateStoreWinOwner* pkStore);

    void SetMode(uint8_t ucMode);
    uint8_t GetMode() const { return m_ucMode; }
    void ClearSlots();
    // The usable slot count of the own store (at most 20); the layout follows in the own modes.
    void SetSlotCount(uint32_t uiCount);
    uint32_t GetSlotCount() const { return m_uiUsableSlots; }
    void SetStoreOpen(bool bOpen);
    bool IsStoreOpen() const { return m_bStoreOpen; }
    // The count of a slot of the own store as the server reports it (26/15): 0 empties the slot; a
    // slot of 20 or more is ignored.
    void ApplySlotCountMessage(uint32_t uiSlot, uint16_t usCount);
    // The browsed store's contents shown (the in-game state calls it after each browse answer).
    void ShowBrowsedStore();

    // The drop of a bag item on an own slot; true when the slot took it.
    bool OfferItem(const DragSlotIcon& kIcon, uint32_t uiIndex);
    // Whether the slot's drop gates let a drag through (raises the refusal texts).
    bool CheckDrop(const DragSlotIcon* pkIcon);

    void ApplyPrice();
    void ApplyBuyCount(uint32_t uiCount);
    void ApplyBuyPrice();
    void ClearSelectedSlot();
    void OnSlotClick(uint32_t uiIndex);
    void OnSlotSecondCommand(uint32_t uiIndex);
    void OnOk();
    void BuyItem(uint32_t uiCount);
    // A refusal text as a system message of the in-game state.
    void RaiseRefusal(const char* pcText);

    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void PlayOpenSound() override;
    void PlayCloseSound() override;
    void OnDestroy() override;

    // The window the game made last (null once it is destroyed).
    static PrivateStoreWin* GetCurrent();

    PrivateStoreSlotBut* GetSlot(uint32_t uiIndex) const { return uiIndex < kSlots ? m_apkSlots[uiIndex] : nullptr; }
    PgWinImage* GetSlotBack(uint32_t uiIndex) const { return uiIndex < kSlots ? m_apkBacks[uiIndex] : nullptr; }
    EditBoxWin* GetNameBox() const { return m_pkNameBox; }
    PgWinText* GetMoneyText(uint32_t uiCoin) const { return uiCoin < 4 ? m_apkMoney[uiCoin] : nullptr; }
    PgWinText* GetTitleText() const { return m_pkTitle; }
    PgWinText* GetOkCaption() const { return m_pkOkCaption; }
    PgWinText* GetText03() const { return m_pkText03; }
    PgWinText* GetText01() const { return m_pkText01; }
    PgWinBut* GetOkButton() const { return m_pkOk; }
    int32_t GetSelectedSlot() const { return m_iSelected; }
    const char* GetStoreName() const { return m_acName; }
    int64_t GetOpeningPurse() const { return m_iOpeningPurse; }
    bool IsOwnMode() const { return m_ucMode == kOwnSell || m_ucMode == kOwnBuy; }

private:
    void SetNameEditable(bool bEditable);
    void SetMoneyTexts(int64_t iAmount);
    void SetCellDimmed(int32_t iCell, bool bDimmed);
    void EmptySlot(PrivateStoreSlotBut* pkSlot);
    void LayoutSlots();

    MoneyWinOwner* m_pkGame = nullptr;
    PrivateStoreWinOwner* m_pkStore = nullptr;
    char m_acName[kNameBytes] = {};
    bool m_bStoreOpen = false;
    int32_t m_iSelected = -1;
    float m_fDisplayTimer = 0.0f;
    float m_fOkTimer = 0.0f;
    float m_fLastTime = -1.0f;
    uint8_t m_ucMode = kBrowseSell;
    uint32_t m_uiUsableSlots = 5;
    PgWinBut* m_pkOk = nullptr;
    PgWinText* m_pkOkCaption = nullptr;
    PgWinBut* m_pkCancel = nullptr;
    std::array<PgWinText*, 4> m_apkMoney{};
    PgWinText* m_pkTitle = nullptr;
    EditBoxWin* m_pkNameBox = nullptr;
    PgWinText* m_pkPriceMy = nullptr;
    PgWinText* m_pkText01 = nullptr;
    PgWinText* m_pkText03 = nullptr;
    std::array<PrivateStoreSlotBut*, kSlots> m_apkSlots{};
    std::array<PgWinImage*, kSlots> m_apkBacks{};
    int64_t m_iOpeningPurse = 0;
};

PrivateStoreWin* CreatePrivateStoreWin(PgEventSink* pkOwner, MoneyWinOwner* pkGame, PrivateStoreWinOwner* pkStore);

// Copies at most 29 bytes of the name into the 30-byte field, never splitting a double-byte
// character of the game's code page; the rest is zero.
void CopyStoreName(const char* pcName, char (&acOut)[PrivateStoreWin::kNameBytes]);

// Registers "PrivateStoreWin" with the game window registry.
void RegisterPrivateStoreWindows();
