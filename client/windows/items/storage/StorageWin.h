#pragma once
// The storage windows: StorageWin, the player's storage at a bank NPC (144 slots on four pages of
// 36, the stored money, pay in and draw out), and GuildAcademyStorageWin (GuildAcademyStorageWin.h),
// the guild academy's shared storage (72 slots on two pages), built alike from "Game\NPCBank.nif".
// Items move between the bag and the storage by drag and drop or by right click (12/11, and 12/13
// with a count for a split stack); money moves through the window's own money dialog. The server's
// answers change the storage tables; the cells follow on the next refresh. Main thread only.
//
// Drags these windows make carry, in the drag icon: the kind (6 storage, 19 academy storage), the
// source slot (value 1), the source flag 0 (value 2), the item object (value 3) and the count
// lifted (value 4). Bag drags (kind 0) are read with the bag slot as value 1.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/items/storage/StorageWinOwner.h"
#include "client/windows/pattern/DragSlotRecord.h"

#include <array>
#include <cstdint>
#include <span>

class GameWindowBuild;
class ItemObject;
class MoneyWin;
class PgWinImage;
class PgWinText;
struct WindowRequest;

// Drag kinds the storage windows make and take.
constexpr int32_t kDragFromBag = 0;
constexpr int32_t kDragFromStorage = 6;
constexpr int32_t kDragFromAcademyStorage = 19;

// Item locations on the wire (type << 10 | slot).
constexpr uint16_t kStorageLocationBase = 6 << 10;
constexpr uint16_t kBagLocationBase = 9 << 10;
inline uint16_t StorageLocation(uint32_t uiSlot) { return static_cast<uint16_t>(kStorageLocationBase | (uiSlot & 0x3FF)); }
inline uint16_t BagLocation(uint32_t uiSlot) { return static_cast<uint16_t>(kBagLocationBase | (uiSlot & 0x3FF)); }
inline uint16_t AcademyLocation(uint32_t uiSlot) { return static_cast<uint16_t>(uiSlot & 0x3FF); }

// 12/11 {source, destination} and 12/13 {source, destination, count}.
WindowRequest ItemSlotPairRequest(uint16_t usSource, uint16_t usDestination);
WindowRequest ItemSlotPairCountRequest(uint16_t usSource, uint16_t usDestination, uint32_t uiCount);
// A money request: the department 12 command with the 64-bit amount.
WindowRequest StorageMoneyRequest(uint8_t ucCommand, int64_t iAmount);

class StoragePagesWin;

// One storage cell: posts {command, slot} on a click and {second command, slot} on a right click,
// takes drops for its window and shows the item tooltip of its object.
class StorageCell : public IconSlotBut
{
public:
    bool CreateCell(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiSlot);
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    void ShowTooltip() override;

    int32_t m_iSlot = -1;
    StoragePagesWin* m_pkStorage = nullptr;
};

// A page tab: a dragged item let go over it turns to its page and stays on the cursor.
class StorageTabButton : public PgWinBut
{
public:
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
};

// What both storage windows share: the scene, cells, tabs, coin texts, drag and money dialog.
class StoragePagesWin : public PgWinFrame
{
public:
    static constexpr uint32_t kCellsPerPage = 36;
    static constexpr uint32_t kMaxPages = 4;
    static constexpr uint32_t kLockedTooltipKey = 3824500794;
    static constexpr uint32_t kSplitCaptionKey = 4226892078;
    static constexpr uint32_t kBagFullKey = 2443759054;
    static constexpr uint32_t kDatedRefusedKey = 2660535169;
    static constexpr uint32_t kPayCaptionKey = 750293376;
    static constexpr uint32_t kDrawCaptionKey = 2310442888;
    static constexpr uint32_t kPayMessageKey = 942424637;
    static constexpr uint32_t kDrawMessageKey = 3589336901;

    ~StoragePagesWin() override;
    void OnDestroy() override;

    // The open sound, then page 0.
    void PlayOpenSound() override;
    // Coin texts from the money; tab locks and tooltips.
    void Update(float fTime) override;

    // Page 0 and a refresh.
    void ResetPage();
    // Each cell shows slot page x 36 + n.
    void Refresh();
    void SelectPage(uint32_t uiPage);

    uint32_t GetPage() const { return m_uiPage; }
    StorageCell* GetCell(uint32_t uiCell) const { return uiCell < kCellsPerPage ? m_apkCells[uiCell] : nullptr; }
    PgWinBut* GetTab(uint32_t uiPage) const { return uiPage < kMaxPages ? m_apkTabs[uiPage] : nullptr; }
    PgWinImage* GetPageOnImage(uint32_t uiPage) const { return uiPage < kMaxPages ? m_apkOn[uiPage] : nullptr; }
    PgWinImage* GetLockedImage(uint32_t uiPage) const { return uiPage < kMaxPages ? m_apkLocked[uiPage] : nullptr; }
    PgWinText* GetCoinText(uint32_t uiCoin) const { return uiCoin < 4 ? m_apkCoins[uiCoin] : nullptr; }
    MoneyWin* GetMoneyWin() const { return m_pkMoneyWin; }
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }
    uint16_t GetPendingLocation() const { return m_usPending; }

    // What the window's storage holds.
    virtual ItemObject* GetSlotItem(uint32_t uiSlot) const = 0;
    virtual int64_t GetStoredMoney() const = 0;
    // A drop on a cell (the storage slot on the current page).
    virtual bool DropOnCell(const DragSlotIcon& kIcon, uint32_t uiCell) = 0;

protected:
    // What tells one storage apart in the shared cell handling: the drag kind its cells lift, its
    // item location on the wire, the count dialog's command, the ItemInfo row bytes that refuse an
    // item from the bag and the message shown then.
    struct StorageRules
    {
        int32_t iDragKind;
        uint16_t (*pfnLocation)(uint32_t);
        uintptr_t uiSplitCommand;
        std::span<const uint32_t> kRefusalOffsets;
        uint32_t uiRefusedKey;
    };
    virtual const StorageRules& Rules() const = 0;

    // A click on a cell: with shift held the count dialog for a stack of two or more, else the
    // item lifted whole.
    void ClickCell(uint32_t uiCell);
    // The count dialog's answer: the pending slot's item lifted with that count.
    void LiftSplitCount(uintptr_t uiCount);
    // A right click on a cell: the item to a free bag slot (12/11); true when the request went out.
    bool SendCellToBag(uint32_t uiCell);
    // A drop on a cell of a bag item or one of this storage's own (the window's gates done before):
    // a split moves the count (12/13), else the refusals, then the move (12/11).
    bool DropItemOnCell(const DragSlotIcon& kIcon, uint32_t uiCell);

    // From "Game\NPCBank.nif" (frame "Frame", window name "StorageWin"): the frame, then the scene
    // parts: skin, close, panels, title, cells, tabs, pay and draw buttons, coin texts; its own
    // money dialog. False without the scene or the frame, or when "WinTitle" is missing.
    bool LoadPages(PgEventSink* pkOwner, StorageWinOwner* pkGame, uint32_t uiPages, uint32_t uiTitleKey,
                   uintptr_t uiPayCommand, uintptr_t uiDrawCommand);
    // Lifts the item of a storage slot as a drag of the kind with the count.
    void LiftItem(int32_t iKind, uint32_t uiSlot, uint32_t uiCount);
    // Whether tab p is unlocked (p < extra pages + 2).
    static bool IsPageUnlocked(uint32_t uiPage);
    virtual uint32_t PageTooltipKey(uint32_t uiPage, bool bShown) const = 0;
    static bool IsDated(const ItemObject& kItem);
    // The ItemInfo row byte of the item at the offset (0 without row).
    static uint8_t InfoByte(uint16_t usItemId, uint32_t uiOffset);
    static bool HasInfoRow(uint16_t usItemId);
    void OpenMoneyDialog(uintptr_t uiOkCommand, uint32_t uiCaptionKey, uint32_t uiMessageKey);

    StorageWinOwner* m_pkGame = nullptr;
    uint32_t m_uiPage = 0;
    uint32_t m_uiPages = 0;
    std::array<StorageCell*, kCellsPerPage> m_apkCells{};
    std::array<PgWinBut*, kMaxPages> m_apkTabs{};
    std::array<PgWinImage*, kMaxPages> m_apkOn{};
    std::array<PgWinImage*, kMaxPages> m_apkLocked{};
    MoneyWin* m_pkMoneyWin = nullptr;
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    std::array<PgWinText*, 4> m_apkCoins{};  // copper, silver, gold, gem
    // The storage location whose split the count dialog asks for.
    uint16_t m_usPending = 0;
    // Whether the drag on the cursor came from a split (its count is the one to move).
    bool m_bSplitDrag = false;
};

class StorageWin : public StoragePagesWin
{
public:
    static constexpr uint32_t kTitleKey = 931964289;
    static constexpr uint32_t kRefusedKey = 3437109785;
    static constexpr uint32_t kActionRefusedText2Key = 2448875736;
    static constexpr uint8_t kDepositCommand = 28;
    static constexpr uint8_t kWithdrawCommand = 30;

    enum Command : uintptr_t
    {
        kCellClick = 10,
        kCellRightClick = 11,
        kClose = 15,
        kFirstTab = 16,
        kPay = 20,
        kDraw = 21,
        kDepositAmount = 22,
        kWithdrawAmount = 23,
        kSplitCount = 25,
    };

    // From "Game\NPCBank.nif" (frame "Frame", window name "StorageWin"). False without texture 4,
    // the scene, the frame or "WinTitle".
    bool LoadFromScene(PgEventSink* pkOwner, StorageWinOwner* pkGame);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    void OnCellClick(uint32_t uiCell);
    void TakeToBag(uint32_t uiCell);
    void AskDeposit();
    void AskWithdraw();
    void SendDeposit(int64_t iAmount);
    void SendWithdraw(int64_t iAmount);

    ItemObject* GetSlotItem(uint32_t uiSlot) const override;
    int64_t GetStoredMoney() const override;
    bool DropOnCell(const DragSlotIcon& kIcon, uint32_t uiCell) override;

protected:
    uint32_t PageTooltipKey(uint32_t uiPage, bool bShown) const override;
    const StorageRules& Rules() const override;
};

StorageWin* CreateStorageWin(PgEventSink* pkOwner, StorageWinOwner* pkGame);
