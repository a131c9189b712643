/*
 * Sells HP and SP soul stones through two buttons placed on the first two slot frames. Price and
 * maximum come from ShopItemLists, and the held count and money from PlayerCharData; they are read
 * anew for each tooltip and click. A click reaches OnEvent5 with the stone kind in uiB,
 * PurchasableCount limits it by money and free room, and Send makes the request. With Shift held,
 * BuySeveral opens the calculator instead, whose answer returns through OnEvent5 as kHpCount or
 * kSpCount with the count in uiB.
 */
#include "client/windows/npc/crafting/NPCSoulWin.h"

#include "client/characters/items/ShopItemLists.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/tooltips/InfoToolTipWin.h"
#include "client/windows/npc/crafting/CraftingRules.h"
#include "client/windows/npc/crafting/CraftingWinOwner.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The flag the count dialog keeps for the soul stone window's questions.
constexpr uint32_t kSoulCountFlag = 0;
// The largest uint16_t, 65535. It bounds both the count sent and the maximum offered in the
// calculator.
constexpr uint64_t kMostStonesPerRequest = 0xFFFF;
}  // namespace

void SoulStoneBut::ShowTooltip()
{
    if (m_pkSoulWin == nullptr)
        return;
    // A null return means there is no offer or no tooltip window, and then nothing is shown.
    if (PgWin* pkTip = m_pkSoulWin->FillStoneTooltip(m_iKind))
    {
        SetTooltipWindow(pkTip);
        PgWin::ShowTooltip();
    }
}

bool NPCSoulWin::LoadFromScene(PgEventSink* pkOwner, CraftingWinOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\NPCSoul.nif", "NPCSoulWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    // The stone buttons' looks are taken from the scene before the rest.
    UiNodeImage akStoneImages[2];
    // Both arrays are indexed by kind, so this order holds only while kHp is 0 and kSp is 1.
    const bool abStoneImage[2] = {
        BuildUiNodeImage(pkScene, "HPSoulNor", FindUiTexture(kGameWinTexture), akStoneImages[kHp]),
        BuildUiNodeImage(pkScene, "SPSoulNor", FindUiTexture(kGameWinTexture), akStoneImages[kSp])};

    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.Image("IconSlot", kGameWinTexture);
    m_pkClose = kBuild.Button(kClose, "Cls");
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    kBuild.Image("Panel02", kGameWinTexture);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);

    std::array<PgWinImage*, 2> apkFirstFrames{};
    for (uint32_t n = 1; n <= kSlotFrames; ++n)
    {
        char acNode[16];
        std::snprintf(acNode, sizeof(acNode), "IconSlot%03u", n);
        PgWinImage* pkFrame = kBuild.Image(acNode, kGameWinTexture);
        // All frames are drawn, but only IconSlot001 and IconSlot002 are kept, as the places of
        // the HP and SP buttons.
        if (n <= apkFirstFrames.size())
            apkFirstFrames[n - 1] = pkFrame;
    }
    for (int32_t iKind : {kHp, kSp})
    {
        PgWinImage* pkFrame = apkFirstFrames[static_cast<size_t>(iKind)];
        // A missing frame or picture costs only that kind's button; the window still loads.
        if (pkFrame == nullptr || !abStoneImage[iKind])
            continue;
        int32_t iX = 0;
        int32_t iY = 0;
        pkFrame->GetPosition(iX, iY);
        WinStateImage* pkImage = akStoneImages[iKind].m_spImage.get();
        m_apkStones[static_cast<size_t>(iKind)] = CreateWindowOf<SoulStoneBut>([&](SoulStoneBut& kBut) {
            if (!kBut.CreateFromImage(iX + 1, iY + 1, pkImage, this, kBuyOne, kBuySeveral))
                return false;
            // The kind is set as argument for both click commands, so OnEvent5 finds it in uiB for
            // kBuyOne and kBuySeveral alike.
            kBut.SetCommandArg(static_cast<uintptr_t>(iKind));
            kBut.SetSecondArg(static_cast<uintptr_t>(iKind));
            kBut.m_iKind = iKind;
            kBut.m_pkSoulWin = this;
            return true;
        });
    }
    if (PgWinBut* pkPower = kBuild.Button(kUnused2, "PwrSoul"))
    {
        pkPower->SetTooltipText(GetTextByHash(kPowerTooltipKey));
        pkPower->SetTooltipWindow(GetSharedUiTooltip());
    }
    kBuild.Button(kUnused5, "PrePage");
    kBuild.Button(kUnused6, "NextPage");
    kBuild.Place(0.5f, 0.5f);
    return true;
}

bool NPCSoulWin::GetOffer(int32_t iKind, SoulStoneOffer& rkOffer)
{
    // This also stops the -1 that OnEvent5 makes of an unknown kind: with no offer, nothing is
    // bought.
    if (iKind != kHp && iKind != kSp)
        return false;
    const ShopItemLists& kLists = ShopItemLists::Get();
    const std::array<uint32_t, 3>& kRecord = iKind == kHp ? kLists.GetStoneRecord1() : kLists.GetStoneRecord2();
    rkOffer.uiMaximum = kRecord[1];
    rkOffer.uiPrice = kRecord[2];
    // A price of 0 means the stone is not on offer. It also keeps a zero divisor out of the
    // purchase count.
    return rkOffer.uiPrice != 0;
}

uint32_t NPCSoulWin::GetHeld(int32_t iKind)
{
    const PlayerCharData& kData = PlayerCharData::Get();
    // Whatever is not kHp counts as SP here, so callers check the kind with GetOffer first.
    return iKind == kHp ? kData.GetHPStoneCount() : kData.GetSPStoneCount();
}

uint64_t NPCSoulWin::Affordable(int64_t iMoney, uint32_t uiPrice)
{
    // Money is signed: a negative amount cast to unsigned would become a huge one. Otherwise the
    // division rounds down, so 1000 at a price of 300 gives 3.
    if (iMoney <= 0 || uiPrice == 0)
        return 0;
    return static_cast<uint64_t>(iMoney) / uiPrice;
}

PgWin* NPCSoulWin::FillStoneTooltip(int32_t iKind)
{
    SoulStoneOffer kOffer;
    // The cast gives null for a missing window as well as for one of another type.
    auto* pkTip = dynamic_cast<InfoToolTipWin*>(m_pkGame != nullptr ? m_pkGame->GetInfoTooltipWin() : nullptr);
    if (pkTip == nullptr || !GetOffer(iKind, kOffer))
        return nullptr;
    if (iKind == kHp)
        pkTip->SetHpStoneWithPrice(GetHeld(iKind), kOffer.uiMaximum, kOffer.uiPrice);
    else
        pkTip->SetSpStoneWithPrice(GetHeld(iKind), kOffer.uiMaximum, kOffer.uiPrice);
    return pkTip;
}

uint64_t NPCSoulWin::PurchasableCount(int32_t iKind)
{
    SoulStoneOffer kOffer;
    if (!GetOffer(iKind, kOffer))
        return 0;
    const uint64_t ulAffordable = Affordable(PlayerCharData::Get().GetMoney(), kOffer.uiPrice);
    // Money is tested before room, so a player who has neither sees only the money message.
    if (ulAffordable == 0)
    {
        if (m_pkGame != nullptr)
            m_pkGame->PrintSystemMessage(GetTextByHash(kNoMoneyKey));
        return 0;
    }
    const uint32_t uiHeld = GetHeld(iKind);
    // Testing with >= keeps the unsigned subtraction below from wrapping when more than the
    // maximum is held. Holding 7 of 10 with money for 5 gives min(5, 3) = 3.
    if (uiHeld >= kOffer.uiMaximum)
    {
        if (m_pkGame != nullptr)
            m_pkGame->PrintSystemMessage(GetTextByHash(kFullKey));
        return 0;
    }
    return std::min<uint64_t>(ulAffordable, kOffer.uiMaximum - uiHeld);
}

void NPCSoulWin::Send(int32_t iKind, uint64_t ulCount)
{
    // The request carries 16 bits: a larger count is never sent as its low part.
    const uint64_t ulSent = std::min(ulCount, kMostStonesPerRequest);
    if (ulSent == 0 || m_pkGame == nullptr)
        return;
    m_pkGame->SendRequest(crafting::SoulStoneRequest(iKind == kHp, static_cast<uint16_t>(ulSent)));
}

void NPCSoulWin::BuyOne(int32_t iKind)
{
    // PurchasableCount prints the reason itself when it returns 0.
    if (PurchasableCount(iKind) > 0)
        Send(iKind, 1);
}

void NPCSoulWin::BuySeveral(int32_t iKind)
{
    const uint64_t ulCount = PurchasableCount(iKind);
    if (ulCount == 0 || m_pkGame == nullptr)
        return;
    // Shift is tested first and so wins when Ctrl is held too. Ctrl buys the whole purchasable
    // count at once; with neither key one stone is bought.
    if (m_pkGame->IsShiftHeld())
        m_pkGame->OpenCalculatorWin(this, iKind == kHp ? kHpCount : kSpCount,
                                    static_cast<uint32_t>(std::min(ulCount, kMostStonesPerRequest)),
                                    iKind == kHp ? kHpPromptKey : kSpPromptKey, kSoulCountFlag);
    else if (m_pkGame->IsCtrlHeld())
        Send(iKind, ulCount);
    else
        Send(iKind, 1);
}

void NPCSoulWin::SendCount(int32_t iKind, uintptr_t uiCount)
{
    Send(iKind, uiCount);
}

void NPCSoulWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    // For the two count commands uiB is a number of stones, not a kind: a count of 1 could match a
    // kind by chance. Those cases therefore name their kind themselves and ignore iKind.
    const int32_t iKind = uiB == static_cast<uintptr_t>(kSp) ? kSp : (uiB == static_cast<uintptr_t>(kHp) ? kHp : -1);
    switch (uiA)
    {
    case kBuyOne:
        BuyOne(iKind);
        return;
    case kBuySeveral:
        BuySeveral(iKind);
        return;
    case kClose:
        if (m_pkGame != nullptr)
            m_pkGame->CloseSoulStoneService();
        return;
    case kHpCount:
        SendCount(kHp, uiB);
        return;
    case kSpCount:
        SendCount(kSp, uiB);
        return;
    default:
        return;
    }
}

NPCSoulWin* CreateNPCSoulWin(PgEventSink* pkOwner, CraftingWinOwner* pkGame)
{
    return CreateGameWindow<NPCSoulWin>(pkOwner, pkGame);
}
