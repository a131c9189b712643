/*
 * Runs the window in which two players swap items and money. Items and flags are read from
 * TradeState, while the user's actions leave as requests through m_pkGame and do not change
 * TradeState here. Own money goes from the boxes through ReadMyMoney, which holds it against the
 * purse, to a delayed SendMoney; Lock sends a waiting sum before it asks for the lock. Update
 * enables the OK button once flags A and B are both set. The open and close sound hooks also reset
 * local state between trades.
 */
#include "client/windows/items/trade/UserTradeWin.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/trade/TradeState.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/items/trade/TradeItemRules.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/registry/GameWindowRegistry.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr uint8_t kTradeDepartment = 19;
constexpr uint8_t kTradeCancelCommand = 10;
constexpr uint8_t kTradeOfferCommand = 13;
constexpr uint8_t kTradeMoneyCommand = 21;
constexpr uint8_t kTradeLockCommand = 25;
constexpr uint8_t kTradeConfirmCommand = 31;
constexpr int32_t kTradeMoneyDigits = 3;

// Copper comes first in all four tables. The build loop uses one index for them all and
// SetOtherMoney fills the partner's texts in this order, so no table can be reordered alone.
const char* const kTradeMyBoxNodes[4] = {"MyCopperInput", "MySilverInput", "MyGoldInput", "MyGemInput"};
const char* const kTradeMyCoinNodes[4] = {"MyCopperBtn", "MySilverBtn", "MyGoldBtn", "MyGemBtn"};
const char* const kTradeOtherTextNodes[4] = {"OtherCopperInput", "OtherSilverInput", "OtherGoldInput", "OtherGemInput"};
const char* const kTradeOtherCoinNodes[4] = {"OtherCopperBtn", "OtherSilverBtn", "OtherGoldBtn", "OtherGemBtn"};

WindowRequest TradeRequest(uint8_t ucCommand)
{
    // The body starts empty; callers with arguments append them in the order they are sent.
    return WindowRequest{kTradeDepartment, ucCommand, {}};
}

// An image control of two or more state nodes, relative to the frame's corner.
PgWinImage* TradeStateImage(GameWindowBuild& kBuild, std::initializer_list<const char*> kNodes)
{
    UiNodeImage kImage;
    auto it = kNodes.begin();
    if (kBuild.GetScene() == nullptr || it == kNodes.end() ||
        !BuildUiNodeImage(kBuild.GetScene(), *it, FindUiTexture(kGameWinTexture), kImage))
        return nullptr;
    // The first node gives the picture and its position, and each further node adds a state. For
    // OtherLockNor and OtherLockLock, state 0 is the first and state 1 the second.
    for (++it; it != kNodes.end(); ++it)
        AddUiNodeState(kImage.m_spImage.get(), kBuild.GetScene(), *it);
    // Node positions are in scene coordinates; taking off the build origin makes them relative to
    // the window.
    return CreateImageControl(kImage.m_iX - kBuild.GetOriginX(), kImage.m_iY - kBuild.GetOriginY(),
                              kImage.m_spImage.get(), kBuild.GetWindow(), nullptr, 0);
}

// A box's count: its text as a decimal number (empty or not a number: 0).
int32_t TradeBoxValue(EditBoxWin* pkBox)
{
    if (pkBox == nullptr)
        return 0;
    const char* pcText = pkBox->GetText();
    if (pcText == nullptr)
        return 0;
    return static_cast<int32_t>(std::strtol(pcText, nullptr, 10));
}

void TradeShowBox(EditBoxWin* pkBox, int64_t iValue, bool bCaretEnd)
{
    if (pkBox == nullptr)
        return;
    // The longest 64-bit value takes 20 characters with its sign, so 24 bytes also hold the
    // terminator.
    char acText[24];
    std::snprintf(acText, sizeof(acText), "%lld", static_cast<long long>(iValue));
    if (bCaretEnd)
        pkBox->SetTextCaretEnd(acText);
    else
        pkBox->SetText(acText);
}
}  // namespace

// ---- Slots ------------------------------------------------------------------------------------------------

bool UserTradeSlotBut::CreateSlot(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiIndex, uint32_t uiSide)
{
    if (!IconSlotBut::Create(iX, iY, pkParent))
        return false;
    m_iIndex = static_cast<int32_t>(uiIndex);
    m_uiSide = uiSide;
    return true;
}

// Asks TradeState anew on each call, so the slot never relies on a stored answer. Side 0 is the
// partner's and any other side the player's own; a negative index means the slot is not set up and
// gives null.
ItemObject* UserTradeSlotBut::RecordItem() const
{
    if (m_iIndex < 0)
        return nullptr;
    const TradeState& kTrade = TradeState::Get();
    const uint32_t uiIndex = static_cast<uint32_t>(m_iIndex);
    return m_uiSide == 0 ? kTrade.GetPartnerItem(uiIndex) : kTrade.GetOwnItem(uiIndex);
}

void UserTradeSlotBut::Update(float fTime)
{
    ItemObject* pkItem = RecordItem();
    // The view is redrawn only when the record holds a different item object from the one last
    // shown, not on each frame.
    if (pkItem != m_spShown.get())
    {
        m_spShown = pkItem;
        if (pkItem == nullptr)
            ClearView();
        else
            ShowItem(pkItem->GetItemId(), static_cast<int32_t>(pkItem->GetItemClass()), 0, pkItem->GetCount());
    }
    IconSlotBut::Update(fTime);
}

bool UserTradeSlotBut::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    // Silent refusals: no drag, a taken slot, a partner slot, not an inventory item.
    if (pkIcon == nullptr || m_pkTrade == nullptr || m_iIndex < 0 || m_uiSide == 0 || RecordItem() != nullptr)
        return false;
    if (pkIcon->m_iKind != 0 || pkIcon->m_auiValues[1] != 0)
        return false;
    // Accepting the drop only sends a request. The slot stays empty until TradeState holds the
    // item and Update notices it.
    return m_pkTrade->OfferInventoryItem(*pkIcon, static_cast<uint32_t>(m_iIndex));
}

void UserTradeSlotBut::ShowTooltip()
{
    if (ItemObject* pkItem = RecordItem())
        ShowItemTooltip(this, pkItem);
}

// ---- The window ---------------------------------------------------------------------------------------

UserTradeWin::~UserTradeWin() = default;

// Fails only when the scene, the title or one of the two name texts cannot be made. Other controls
// may be absent, which is why later methods test their pointers before use.
bool UserTradeWin::LoadFromScene(PgEventSink* pkOwner, MoneyWinOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\UserTrade.nif", "UserTradeWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.Button(kClose, "Cls");
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    kBuild.Image("Panel02", kGameWinTexture);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    char acNode[24];
    for (uint32_t uiSide = 0; uiSide < 2; ++uiSide)
    {
        for (uint32_t i = 0; i < kSlots; ++i)
        {
            // Index 3 gives "OtherSlot003" on side 0 and "MySlot003" on side 1.
            std::snprintf(acNode, sizeof(acNode), uiSide == 0 ? "OtherSlot%03u" : "MySlot%03u", i);
            PgWinImage* pkPlace = kBuild.Image(acNode, kGameWinTexture);
            if (pkPlace == nullptr)
                continue;
            // The slot sits one pixel inside its place picture: a place at (40, 60) puts it at
            // (41, 61).
            const int32_t iX = pkPlace->GetX() + 1;
            const int32_t iY = pkPlace->GetY() + 1;
            UserTradeSlotBut* pkSlot = CreateWindowOf<UserTradeSlotBut>(
                [&](UserTradeSlotBut& kSlot) { return kSlot.CreateSlot(iX, iY, this, i, uiSide); });
            // A slot that could not be made stays out of the window (never used).
            if (pkSlot == nullptr)
                continue;
            pkSlot->ClearView();
            // CanDrop offers items through this pointer and refuses each drop while it is null.
            pkSlot->m_pkTrade = this;
            if (uiSide == 1)
            {
                pkSlot->SetCommandId(kOwnSlotClick);
                pkSlot->SetSecondId(kOwnSlotRightClick);
                // The slot index travels with the click, and OnEvent5 hands it to PickUpMySlot.
                pkSlot->SetCommandArg(i);
                pkSlot->SetSecondArg(i);
                pkSlot->SetAcceptsDrops(true);
                pkSlot->SetHoverFrames(true);
                m_apkMine[i] = pkSlot;
            }
            else
            {
                // Partner slots only display: they get no command of their own, and CanDrop
                // refuses side 0.
                pkSlot->SetCommandId(0);
                pkSlot->SetSecondId(0);
                m_apkOther[i] = pkSlot;
            }
        }
    }
    m_pkOtherName = kBuild.TextAtNode("OtherName", "", 1);
    m_pkMyName = kBuild.TextAtNode("MyName", "", 1);
    if (m_pkOtherName == nullptr || m_pkMyName == nullptr)
        return false;
    kBuild.Image("IconSlot", kGameWinTexture);
    if (PgWinImage* pkObject = kBuild.Image("Object01", kGameWinTexture))
        pkObject->SetEnabled(false);
    m_pkOtherLock = TradeStateImage(kBuild, {"OtherLockNor", "OtherLockLock"});
    if (m_pkOtherLock != nullptr)
    {
        m_pkOtherLock->SetState(0);
        CreateLabelOverControl(m_pkOtherLock, this, "");
    }
    m_pkOtherOk = TradeStateImage(kBuild, {"OtherOKNor", "OtherOKOff"});
    if (m_pkOtherOk != nullptr)
    {
        // Starts on the off picture, which Update keeps until flag C is set.
        m_pkOtherOk->SetState(1);
        CreateLabelOverControl(m_pkOtherOk, this, GetTextByHash(kOkKey));
    }
    m_pkLock = kBuild.ButtonFromNodes(kLock, {"MyLockNor", "MyLockOver", "MyLockClick", "MyLockLock"});
    CreateLabelOverControl(m_pkLock, this, "");
    // The click node fills the second place too, where the lock button has its hover picture.
    m_pkOk = kBuild.ButtonFromNodes(kOk, {"MyOKNor", "MyOKClick", "MyOKClick", "MyOKOff"});
    // OK stays disabled until Update sees both flags A and B.
    if (m_pkOk != nullptr)
        m_pkOk->SetEnabled(false);
    CreateLabelOverControl(m_pkOk, this, GetTextByHash(kOkKey));
    m_pkCancel = kBuild.ButtonFromNodes(kCancel, {"MyCancelNor", "MyCancelClick", "MyCancelClick", "MyCancelOff"});
    CreateLabelOverControl(m_pkCancel, this, GetTextByHash(kCancelKey));
    for (uint32_t i = 0; i < 4; ++i)
    {
        // The same node for each state keeps the coin looking alike whatever the mouse does.
        kBuild.ButtonFromNodes(0, {kTradeMyCoinNodes[i], kTradeMyCoinNodes[i], kTradeMyCoinNodes[i]});
        // A click gives the box the focus (auto focus): nothing else focuses the own money boxes.
        if (const PgWinImage* pkPlace = kBuild.Image(kTradeMyBoxNodes[i], kGameWinTexture))
            m_apkMyMoney[i] = CreateEditBox(pkPlace->GetX() + 2, pkPlace->GetY() + 2,
                                            static_cast<uint32_t>(std::max(pkPlace->GetWidth() - 4, 0)),
                                            static_cast<uint32_t>(std::max(pkPlace->GetHeight() - 2, 0)), this,
                                            kEditStyleDigits, kTradeMoneyDigits, 1, false, 0, true);
        kBuild.ButtonFromNodes(0, {kTradeOtherCoinNodes[i], kTradeOtherCoinNodes[i], kTradeOtherCoinNodes[i]});
        if (PgWinImage* pkPlace = kBuild.Image(kTradeOtherTextNodes[i], kGameWinTexture))
        {
            // The text is a child of the place picture, so (0, 1) counts from that picture's
            // corner and not from the window's.
            m_apkOtherMoney[i] = CreateTextControl(0, 1, static_cast<uint32_t>(pkPlace->GetWidth()),
                                                   static_cast<uint32_t>(pkPlace->GetHeight()), FindUiFont(0), pkPlace,
                                                   nullptr, 0);
            if (m_apkOtherMoney[i] != nullptr)
            {
                m_apkOtherMoney[i]->SetAlign(6);
                m_apkOtherMoney[i]->SetText("0");
                m_apkOtherMoney[i]->SetEnabled(false);
            }
        }
    }
    kBuild.Place(0.5f, 0.5f);
    return true;
}

UserTradeSlotBut* UserTradeWin::GetSlot(uint32_t uiSide, uint32_t uiIndex) const
{
    if (uiIndex >= kSlots)
        return nullptr;
    return uiSide == 0 ? m_apkOther[uiIndex] : m_apkMine[uiIndex];
}

void UserTradeWin::SetMyName(const char* pcName)
{
    if (m_pkMyName != nullptr)
        m_pkMyName->SetText(pcName != nullptr ? pcName : "");
}

void UserTradeWin::SetOtherName(const char* pcName)
{
    if (m_pkOtherName != nullptr)
        m_pkOtherName->SetText(pcName != nullptr ? pcName : "");
}

void UserTradeWin::SetOtherMoney(uint64_t ullAmount)
{
    // An amount above INT64_MAX would turn negative in the cast, so it is capped before the split.
    const int64_t iAmount = ullAmount > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(ullAmount);
    const MoneyCoins kCoins = MoneyCoins::Split(iAmount);
    const int64_t aiCoins[4] = {kCoins.iCopper, kCoins.iSilver, kCoins.iGold, kCoins.iGem};
    for (uint32_t i = 0; i < 4; ++i)
        if (m_apkOtherMoney[i] != nullptr)
            m_apkOtherMoney[i]->SetText(FormatCoinCount(aiCoins[i]).c_str());
}

void UserTradeWin::SetBoxesEditable(bool bEditable)
{
    // The argument goes straight to SetFocusLock, so true belongs to boxes that may be edited;
    // Lock passes false.
    for (EditBoxWin* pkBox : m_apkMyMoney)
        if (pkBox != nullptr)
            pkBox->SetFocusLock(bEditable);
}

void UserTradeWin::UnlockMySide()
{
    if (m_pkLock != nullptr)
        m_pkLock->SetEnabled(true);
    // Lets Update enable OK again the next time flags A and B are both set. If both are still set
    // when this is called, the next Update arms it at once.
    m_bOkArmed = false;
    SetBoxesEditable(true);
}

void UserTradeWin::Cancel()
{
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(TradeRequest(kTradeCancelCommand));
    // The cancel request goes out first; the window is then closed through an event and not inside
    // this call.
    PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
}

void UserTradeWin::Confirm()
{
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(TradeRequest(kTradeConfirmCommand));
    // One arming allows one confirmation. m_bOkArmed stays true, so Update does not enable the
    // button again while the flags remain set.
    if (m_pkOk != nullptr)
        m_pkOk->SetEnabled(false);
}

void UserTradeWin::SendMoney(int64_t iAmount)
{
    WindowRequest kRequest = TradeRequest(kTradeMoneyCommand);
    const uint64_t ullAmount = static_cast<uint64_t>(iAmount);
    // The low half goes first. For 5000000000 the two values are 705032704 and 1, since 1 x
    // 4294967296 + 705032704 gives the sum back.
    PutU32(kRequest.kBody, static_cast<uint32_t>(ullAmount));
    PutU32(kRequest.kBody, static_cast<uint32_t>(ullAmount >> 32));
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(kRequest);
}

void UserTradeWin::Lock()
{
    // A changed sum may still be waiting out its delay. It has to leave before the lock request,
    // or the lock would follow an outdated sum.
    if (m_bMoneyPending)
    {
        bool bCorrected = false;
        // The boxes are read again here, so what is sent is their content at this moment and not
        // the total from the last Update.
        const int64_t iTotal = ReadMyMoney(bCorrected);
        if (bCorrected && m_pkGame != nullptr)
            m_pkGame->PrintSystemMessage(GetTextByHash(kMoneyCorrectedKey));
        SendMoney(iTotal);
        m_bMoneyPending = false;
    }
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(TradeRequest(kTradeLockCommand));
    if (m_pkLock != nullptr)
        m_pkLock->SetEnabled(false);
    for (EditBoxWin* pkBox : m_apkMyMoney)
        if (pkBox != nullptr)
        {
            // The focus is dropped before the box is shut, so that no box is left in the middle of
            // an edit.
            pkBox->KillFocus(true);
            pkBox->SetFocusLock(false);
        }
}

void UserTradeWin::PickUpMySlot(uint32_t uiIndex)
{
    // Flag A stops both lifting and offering items; it is also one of the two flags that Update
    // needs to arm OK.
    if (uiIndex >= kSlots || TradeState::Get().GetFlagA() != 0)
        return;
    ItemObject* pkItem = TradeState::Get().GetOwnItem(uiIndex);
    if (pkItem == nullptr)
        return;
    // A fresh record keeps values of an earlier drag from leaking into this one.
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = kDragFromTradeSlot;
    m_kDragIcon.m_auiValues[0] = uiIndex;
    m_kDragIcon.m_auiValues[1] = 0;
    // The item pointer travels as an integer in value 2, the same place where OfferInventoryItem
    // looks for it in an inventory icon.
    m_kDragIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
    m_kDragIcon.m_auiValues[3] = pkItem->GetCount();
    m_kDrag.Start(&m_kDragIcon, this);
}

bool UserTradeWin::OfferInventoryItem(const DragSlotIcon& kIcon, uint32_t uiIndex)
{
    if (uiIndex >= kSlots || TradeState::Get().GetFlagA() != 0)
        return false;
    // The inventory cell goes out as one byte; a cell beyond the bag is not an offer.
    const uintptr_t uiCell = kIcon.m_auiValues[0];
    // Cell 255 still fits and 256 is refused; without the test the cast below would turn 256 into
    // cell 0.
    if (uiCell > 0xFF)
        return false;
    const auto* pkItem = reinterpret_cast<const ItemObject*>(kIcon.m_auiValues[2]);
    // The rules run before the request is built, so a refused item sends nothing and the player
    // gets the reason as a system message.
    if (pkItem != nullptr)
    {
        const uint32_t uiRefusal = TradeItemRefusalKey(*pkItem);
        if (uiRefusal != 0)
        {
            if (m_pkGame != nullptr)
                m_pkGame->PrintSystemMessage(GetTextByHash(uiRefusal));
            return false;
        }
    }
    // The body names only the inventory cell. uiIndex is checked for range but not sent, so the
    // request does not say which slot the item was dropped on.
    WindowRequest kRequest = TradeRequest(kTradeOfferCommand);
    kRequest.kBody.push_back(static_cast<uint8_t>(uiCell));
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(kRequest);
    return true;
}

// Reads the four boxes and lowers them to the purse coin by coin, reporting through rbCorrected
// whether any changed. With 1 gem, 5 gold, 20 silver and 7 copper in the purse and 1, 6, 3 and 90
// in the boxes, the gems match, gold drops from 6 to 5, and silver 3 is below 20, so the check
// ends there and copper stays 90.
int64_t UserTradeWin::ReadMyMoney(bool& rbCorrected)
{
    rbCorrected = false;
    int32_t iCopper = TradeBoxValue(m_apkMyMoney[kCopper]);
    int32_t iSilver = TradeBoxValue(m_apkMyMoney[kSilver]);
    int32_t iGold = TradeBoxValue(m_apkMyMoney[kGold]);
    int32_t iGem = TradeBoxValue(m_apkMyMoney[kGem]);
    const int64_t iPurse = PlayerCharData::Get().GetMoney();
    const int32_t iPurseCopper = static_cast<int32_t>(MoneyCopperPart(iPurse));
    const int32_t iPurseSilver = static_cast<int32_t>(MoneySilverPart(iPurse));
    const int32_t iPurseGold = static_cast<int32_t>(MoneyGoldPart(iPurse));
    const int32_t iPurseGem = static_cast<int32_t>(MoneyGemPart(iPurse));
    // From the highest coin down; a coin below the purse's ends the correction.
    if (iGem >= iPurseGem)
    {
        if (iGem > iPurseGem)
        {
            // The lowered value is written back to the box, so the next read finds it within the
            // purse and the message is not printed again each frame.
            iGem = iPurseGem;
            TradeShowBox(m_apkMyMoney[kGem], iGem, false);
            rbCorrected = true;
        }
        if (iGold >= iPurseGold)
        {
            if (iGold > iPurseGold)
            {
                iGold = iPurseGold;
                TradeShowBox(m_apkMyMoney[kGold], iGold, false);
                rbCorrected = true;
            }
            if (iSilver >= iPurseSilver)
            {
                if (iSilver > iPurseSilver)
                {
                    iSilver = iPurseSilver;
                    TradeShowBox(m_apkMyMoney[kSilver], iSilver, false);
                    rbCorrected = true;
                }
                // Copper is reached only when gems, gold and silver all equal the purse after
                // correction, so here the sum can exceed it by copper alone.
                if (iCopper > iPurseCopper)
                {
                    iCopper = iPurseCopper;
                    TradeShowBox(m_apkMyMoney[kCopper], iCopper, true);
                    rbCorrected = true;
                }
            }
        }
    }
    return JoinMoney(iCopper, iSilver, iGold, iGem);
}

void UserTradeWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    const TradeState& kTrade = TradeState::Get();
    if (m_pkOtherLock != nullptr)
        m_pkOtherLock->SetState(kTrade.GetFlagB() != 0 ? 1 : 0);
    // The states run opposite to the lock picture: here 0 is the normal picture and 1 the off one.
    if (m_pkOtherOk != nullptr)
        m_pkOtherOk->SetState(kTrade.GetFlagC() != 0 ? 0 : 1);
    // m_bOkArmed makes this happen once per arming. Without it the button that Confirm disables
    // would come back on the next frame.
    if (!m_bOkArmed && kTrade.GetFlagA() != 0 && kTrade.GetFlagB() != 0)
    {
        m_bOkArmed = true;
        if (m_pkOk != nullptr)
            m_pkOk->SetEnabled(true);
    }
    bool bCorrected = false;
    const int64_t iTotal = ReadMyMoney(bCorrected);
    if (bCorrected && m_pkGame != nullptr)
        m_pkGame->PrintSystemMessage(GetTextByHash(kMoneyCorrectedKey));
    // Each change restarts the delay, so typing 1, 2 and 5 quickly sends 125 once and not three
    // sums. fTime is a running clock here, not the length of a frame, since it is compared with a
    // stored moment.
    if (iTotal != m_iLastMoney)
    {
        m_iLastMoney = iTotal;
        m_bMoneyPending = true;
        m_fMoneySendTime = fTime + kMoneyDelaySeconds;
    }
    if (m_bMoneyPending && fTime >= m_fMoneySendTime)
    {
        // The total read in this same call is sent, so the request matches what the boxes show.
        SendMoney(iTotal);
        m_bMoneyPending = false;
    }
}

void UserTradeWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kOwnSlotClick:
        PickUpMySlot(static_cast<uint32_t>(uiB));
        return;
    case kLock:
        Lock();
        return;
    case kOk:
        Confirm();
        return;
    // The close button takes the same path as Cancel, so closing the window that way also sends
    // the cancel request.
    case kCancel:
    case kClose:
        Cancel();
        return;
    default:
        return;
    }
}

void UserTradeWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    // Disarming on opening makes Update judge the flags anew for this trade.
    m_bOkArmed = false;
}

void UserTradeWin::PlayCloseSound()
{
    SilenceChildWindows();
    // Returns the coin fields and the lock button to their starting state, undoing what Lock did
    // to them. The item slots need no clearing here, because they follow TradeState in their own
    // Update.
    for (EditBoxWin* pkBox : m_apkMyMoney)
        if (pkBox != nullptr)
        {
            pkBox->ClearAll();
            pkBox->KillFocus(true);
        }
    for (PgWinText* pkText : m_apkOtherMoney)
        if (pkText != nullptr)
            pkText->SetText("0");
    SetBoxesEditable(true);
    if (m_pkLock != nullptr)
        m_pkLock->SetEnabled(true);
}

UserTradeWin* CreateUserTradeWin(PgEventSink* pkOwner, MoneyWinOwner* pkGame)
{
    return CreateGameWindow<UserTradeWin>(pkOwner, pkGame);
}

void RegisterTradeWindows()
{
    RegisterGameWindow("UserTradeWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        // The owner has to provide MoneyWinOwner, through which requests and messages go; without
        // it no window is made.
        auto* pkGame = FindOwnerInterface<MoneyWinOwner>(pkOwner);
        return pkGame != nullptr ? CreateUserTradeWin(pkOwner, pkGame) : nullptr;
    });
}
