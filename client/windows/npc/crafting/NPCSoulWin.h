#pragma once
// NPCSoulWin: the NPC service that sells soul stones. One button per stone kind (HP, SP): a
// click buys one stone, a right click buys as many as the money and the room allow with Ctrl
// held, or asks the count with Shift held (one stone otherwise). The NPC's offer of each kind
// (the most stones a character may hold, the price of one) comes from the soul-stone list the
// in-game state keeps (ShopItemLists); the purchases go out as 20/1 (HP) and 20/2 (SP) with the
// 16-bit count. The close button ends the service through the owner (8/11).
//
// The money tested is the whole 64-bit amount. Made by CreateNPCSoulWin (hidden, registered);
// main thread only.
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>

class CraftingWinOwner;
class NPCSoulWin;

// One stone kind's button: posts {0, kind} on a click and {1, kind} on a right click; its tooltip
// is the information tooltip with the kind's stones and price.
class SoulStoneBut : public PgWinItemBut
{
public:
    void ShowTooltip() override;

    int32_t m_iKind = -1;
    NPCSoulWin* m_pkSoulWin = nullptr;
};

// The NPC's offer of one stone kind.
struct SoulStoneOffer
{
    uint32_t uiMaximum = 0;
    uint32_t uiPrice = 0;
};

class NPCSoulWin : public PgWinFrame
{
public:
    enum Command : uintptr_t
    {
        kBuyOne = 0,
        kBuySeveral = 1,
        kUnused2 = 2,
        kUnused5 = 5,
        kUnused6 = 6,
        kClose = 8,
        kHpCount = 9,
        kSpCount = 10,
    };
    enum Kind : int32_t
    {
        kHp = 0,
        kSp = 1,
    };
    static constexpr uint32_t kTitleKey = 0xA5998A9A;
    static constexpr uint32_t kPowerTooltipKey = 0xA7F7F6F2;
    static constexpr uint32_t kNoMoneyKey = 0x3A4F4135;
    static constexpr uint32_t kFullKey = 0x640400E3;
    static constexpr uint32_t kHpPromptKey = 0xEDCBFCE1;
    static constexpr uint32_t kSpPromptKey = 0xEDD6FCE1;
    static constexpr uint32_t kSlotFrames = 42;

    // From "Game\NPCSoul.nif": frame, skin, slot pictures, close, panels, title, the 42 slot
    // frames, the two stone buttons on the first two frames, and three buttons without action;
    // centred. False without the scene, the frame or "WinTitle".
    bool LoadFromScene(PgEventSink* pkOwner, CraftingWinOwner* pkGame);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // The purchases of a kind (0 HP, 1 SP).
    void BuyOne(int32_t iKind);
    void BuySeveral(int32_t iKind);
    // The count dialog's answer: that many stones (nothing for 0).
    void SendCount(int32_t iKind, uintptr_t uiCount);

    // The kind's offer; none (nullopt-like: false) when the list holds none or its price is 0.
    static bool GetOffer(int32_t iKind, SoulStoneOffer& rkOffer);
    static uint32_t GetHeld(int32_t iKind);
    // How many stones the money buys at the price: the whole 64-bit money (none when negative).
    static uint64_t Affordable(int64_t iMoney, uint32_t uiPrice);
    // Fills the information tooltip of a kind and answers it (null without tooltip or offer).
    PgWin* FillStoneTooltip(int32_t iKind);

    SoulStoneBut* GetStoneButton(int32_t iKind) const { return iKind == kHp || iKind == kSp ? m_apkStones[iKind] : nullptr; }
    PgWinBut* GetCloseButton() const { return m_pkClose; }

private:
    // The count a purchase may take (0 after printing the refusal).
    uint64_t PurchasableCount(int32_t iKind);
    void Send(int32_t iKind, uint64_t ulCount);

    std::array<SoulStoneBut*, 2> m_apkStones{};
    PgWinBut* m_pkClose = nullptr;
    CraftingWinOwner* m_pkGame = nullptr;
};

NPCSoulWin* CreateNPCSoulWin(PgEventSink* pkOwner, CraftingWinOwner* pkGame);
