/*
 * Turns one bag item into a karis request, with a timed effect between the click and the sending.
 * A drop passes the checks in DropOnSlot, and PutItem then fills the slot and the amount text.
 * OnMake checks the item again, starts the effect timer and sets m_bBusy; Update fades the glow in
 * while the timer runs. When it passes, Update sends the window its own event and OnOtherEvent
 * answers with the request. m_bBusy stays set after that, which keeps the item in the slot until
 * SetBusy, opening or closing the window resets it.
 */
#include "client/windows/npc/crafting/MakeKarisWin.h"

#include "client/app/helpers/LoadNifAsNode.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/npc/crafting/CraftingRules.h"
#include "client/windows/npc/crafting/CraftingWinOwner.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"

#include <algorithm>

namespace
{
constexpr float kKarisEffectX = -130.0f;
constexpr float kKarisEffectY = -135.0f;
constexpr float kKarisEffectZ = 50.0f;
constexpr float kGlowAfterEffect = 0.8f;
constexpr uint32_t kKarisInfoColumn = 227;
}  // namespace

MakeKarisWin::MakeKarisWin() = default;
MakeKarisWin::~MakeKarisWin() = default;

bool MakeKarisWin::LoadFromScene(PgEventSink* pkOwner, CraftingWinOwner* pkGame)
{
    m_pkGame = pkGame;
    // A missing effect does not fail the load: OnMake tests the pointer and then runs with a
    // duration of 0.
    m_spEffect = LoadNifAsNode(MakePath(GetResEffectPath(), "Karis_Effect01.nif"));
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\makekaris.nif", "MakeKarisWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    kBuild.Image("Panel01", kGameWinTexture);
    kBuild.Image("ImageBack01", kGameWinTexture);
    if (PgWinImage* pkPanel = kBuild.Image("Panel02", kGameWinTexture))
    {
        int32_t iX = 0;
        int32_t iY = 0;
        pkPanel->GetPosition(iX, iY);
        pkPanel->SetPosition(iX - 7, iY);
        pkPanel->SetEnabled(false);
    }
    kBuild.Image("IconSlot", kGameWinTexture);
    m_pkGlow = kBuild.Image("ForgeSlot02", kGameWinTexture);
    if (m_pkGlow != nullptr)
    {
        m_pkGlow->SetVisible(false);
        m_pkGlow->SetEnabled(false);
    }
    m_pkSlotImage = kBuild.Image("ForgeSlot01", kGameWinTexture);
    if (m_pkSlotImage != nullptr)
    {
        int32_t iX = 0;
        int32_t iY = 0;
        // The slot takes its place from the picture of ForgeSlot01. Without that picture no slot
        // is made and m_pkSlot stays null, which is why the other methods test it.
        m_pkSlotImage->GetPosition(iX, iY);
        m_pkSlot = CreateWindowOf<CraftingSlot>([&](CraftingSlot& kSlot) {
            return kSlot.CreateSlot(iX, iY, 0, CraftingSlot::kKarisKind, this, this, kSlotClick, 0);
        });
        if (m_pkSlot != nullptr)
        {
            m_pkSlot->Clear();
            m_pkSlot->SetTooltipText(GetTextByHash(kSlotTooltipKey));
        }
    }
    PgWinText* pkLabel = kBuild.TextAtNode("ForgeText01", GetTextByHash(kLabelKey), 5);
    m_pkAmountText = kBuild.TextAtNode("ForgeText", "", 5);
    if (pkLabel == nullptr || m_pkAmountText == nullptr)
        return false;
    pkLabel->SetColorBytes(255, 255, 255, 255);
    m_pkAmountText->SetColorBytes(255, 255, 0, 255);
    UiNodeImage kClose;
    if (BuildUiNodeImage(pkScene, "ClsNor", FindUiTexture(kGameWinTexture), kClose))
    {
        AddUiNodeState(kClose.m_spImage.get(), pkScene, "ClsClick");
        AddUiNodeState(kClose.m_spImage.get(), pkScene, "ClsOver");
        // The node's position is in scene coordinates, so the window's origin is subtracted to
        // place the button relative to the window.
        CreateSimpleButtonControl(kClose.m_iX - kBuild.GetOriginX(), kClose.m_iY - kBuild.GetOriginY(),
                                  kClose.m_spImage.get(), this);
    }
    CreateButtonCaption(kBuild.Button(kMake, "Ok"), GetTextByHash(kMakeCaptionKey));
    CreateButtonCaption(kBuild.Button(kCancel, "Cancel"), GetTextByHash(kCancelCaptionKey));
    kBuild.Place(0.3f, 0.5f);
    return true;
}

void MakeKarisWin::Print(uint32_t uiKey)
{
    if (m_pkGame != nullptr)
        m_pkGame->PrintSystemMessage(GetTextByHash(uiKey));
}

bool MakeKarisWin::DropOnSlot(CraftingSlot& rkSlot, const DragSlotIcon& kIcon, PgWin* pkSource)
{
    uint32_t uiBagSlot = 0;
    ItemObject* pkItem = nullptr;
    if (rkSlot.IsLocked())
    {
        UiWindowManager::Get().SetKeepDrag(true);
        return false;
    }
    // The order of the tests matters: pkItem is null until ReadBagDrag has filled it, and the last
    // test dereferences it.
    if (!ReadBagDrag(kIcon, uiBagSlot, pkItem) || rkSlot.GetKind() != CraftingSlot::kKarisKind ||
        crafting::ReadUpgradeColumns(pkItem->GetItemId()).ucLowest == 0)
    {
        static_assert(kKarisInfoColumn == 227, "the karis test reads the upgrade range's first byte");
        Print(kRefusedKey);
        UiWindowManager::Get().SetKeepDrag(true);
        return false;
    }
    return PutItem(pkItem, kIcon.m_iKind, static_cast<int32_t>(uiBagSlot), pkSource);
}

bool MakeKarisWin::PutItem(ItemObject* pkItem, int32_t iDragKind, int32_t iBagSlot, PgWin* pkSource)
{
    // Refusing comes before any change, so an item already in the slot stays there when the new
    // one has no dismantle row.
    if (m_pkSlot == nullptr || pkItem == nullptr || !crafting::HasDismantleRow(pkItem->GetUpgradeLevel()))
        return false;
    if (m_pkSlot->HasItem())
        m_pkSlot->Clear();
    m_pkSlot->Take(pkItem, iDragKind, iBagSlot, pkSource);
    // This amount is for display only; OnMake decides with KarisMakeAmount.
    if (m_pkAmountText != nullptr)
        m_pkAmountText->SetText(
            FormatGameText(GetTextByHash(kAmountKey), {static_cast<int64_t>(crafting::KarisShownAmount(*pkItem))}).c_str());
    return true;
}

void MakeKarisWin::ShowSlotTooltip(CraftingSlot& rkSlot)
{
    if (rkSlot.HasItem())
    {
        ShowItemTooltip(&rkSlot, rkSlot.GetItem());
        return;
    }
    // An empty slot shows its fixed text in the shared tooltip. The qualified call runs PgWin's
    // own version, so no override in the slot's class is entered.
    rkSlot.SetTooltipWindow(GetSharedUiTooltip());
    rkSlot.PgWin::ShowTooltip();
}

void MakeKarisWin::ClearSlot()
{
    if (m_pkSlot != nullptr && m_pkSlot->HasItem())
        m_pkSlot->Clear();
}

void MakeKarisWin::LiftSlot()
{
    // While busy the item has to stay, because OnOtherEvent reads its bag slot only after the
    // effect has run.
    if (m_pkSlot == nullptr || !m_pkSlot->HasItem() || m_bBusy)
        return;
    // Everything the drag needs is read before Clear empties the slot: the bag cell's item, the
    // drag kind, the bag slot, the count and the source window.
    ItemObject* pkBagItem = m_pkSlot->GetSourceCellItem();
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = m_pkSlot->GetDragKind();
    m_kDragIcon.m_auiValues[0] = static_cast<uintptr_t>(m_pkSlot->GetSourceSlot());
    m_kDragIcon.m_auiValues[1] = 0;
    m_kDragIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkBagItem);
    m_kDragIcon.m_auiValues[3] = m_pkSlot->GetItem()->GetCount();
    PgWin* pkSource = m_pkSlot->GetSourceWin();
    m_pkSlot->Clear();
    // With no item in the bag cell the slot is still emptied, but no drag starts.
    if (pkBagItem != nullptr)
        m_kDrag.Start(&m_kDragIcon, pkSource);
}

void MakeKarisWin::OnMake()
{
    if (m_bBusy)
        return Print(kBusyKey);
    if (m_pkSlot == nullptr || !m_pkSlot->HasItem())
        return Print(kEmptyKey);
    const ItemObject* pkItem = m_pkSlot->GetItem();
    // The amount is tested only here: an item that has a dismantle row but yields 0 can enter the
    // slot and is refused on OK.
    if (!crafting::HasDismantleRow(pkItem->GetUpgradeLevel()) || crafting::KarisMakeAmount(*pkItem) == 0)
        return Print(kRefusedKey);
    const float fNow = GetWindowClock().fNow;
    float fDuration = 0.0f;
    if (m_spEffect)
    {
        m_kEffectControllers.Collect(m_spEffect.get());
        m_kEffectControllers.Start(fNow);
        fDuration = m_kEffectControllers.endTime;
        m_spEffect->SetTranslate(kKarisEffectX, kKarisEffectY, kKarisEffectZ);
        // The node stays attached until DetachEffect, so the flag keeps it from being attached
        // twice.
        if (!m_bEffectAttached)
            m_pkSlot->AttachChild(m_spEffect.get());
        // Its shapes take their own looks (materials, blending) under the slot.
        m_spEffect->UpdateProperties();
        m_spEffect->UpdateEffects();
        m_bEffectAttached = true;
    }
    m_kEffectTimer.m_fDuration = fDuration;
    m_kEffectTimer.Start(fNow, OneShotTimer::kPassed);
    m_bBusy = true;
    m_fGlowAlpha = 0.0f;
    if (m_pkGlow != nullptr)
    {
        m_pkGlow->SetVisible(true);
        m_pkGlow->SetAlpha(m_fGlowAlpha);
    }
    // The step is added once per Update, not per second, and is at least 0.01. A duration of 2.5
    // gives 0.025, so the glow is full after 40 updates; a duration of 0.4 gives 0.01 and would
    // need 100.
    m_fAlphaStep = fDuration >= 1.0f ? fDuration * 0.01f : 0.01f;
}

void MakeKarisWin::DetachEffect()
{
    if (m_bEffectAttached && m_spEffect && m_pkSlot != nullptr)
        m_pkSlot->DetachChild(m_spEffect.get());
    m_bEffectAttached = false;
}

void MakeKarisWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    const int iTimer = m_kEffectTimer.Update(fTime);
    if (iTimer == OneShotTimer::kRunning)
    {
        // Only the value handed to the glow is capped at 1; m_fGlowAlpha itself keeps growing
        // while the timer runs.
        m_fGlowAlpha += m_fAlphaStep;
        if (m_pkGlow != nullptr)
            m_pkGlow->SetAlpha(std::min(m_fGlowAlpha, 1.0f));
    }
    else if (m_pkGlow != nullptr && m_pkGlow->IsVisible())
    {
        // Fading out takes twice the step: at 0.025 the glow loses 0.05 per update and goes from 1
        // to hidden in about 20.
        m_fGlowAlpha -= 2.0f * m_fAlphaStep;
        m_pkGlow->SetAlpha(std::max(m_fGlowAlpha, 0.0f));
        if (m_fGlowAlpha <= 0.0f)
            m_pkGlow->SetVisible(false);
    }
    // The busy test matters after an early close: PlayCloseSound clears the flag but leaves the
    // timer running, and its end must not send a request.
    if (iTimer == OneShotTimer::kPassed && m_bBusy)
    {
        DetachEffect();
        SendUiEventNow(this, kEffectDoneEvent, 0, 0);
        // A short effect may end before the glow has become bright. With a step of 0.01 and 60
        // updates it stands at 0.6, drops to 0.58 in the branch above and is lifted to 0.8 here,
        // from where it fades.
        if (m_fGlowAlpha < kGlowAfterEffect)
        {
            m_fGlowAlpha = kGlowAfterEffect;
            if (m_pkGlow != nullptr)
                m_pkGlow->SetAlpha(m_fGlowAlpha);
        }
    }
    // The text follows the slot by being checked on each update, so code that empties the slot
    // need not touch it.
    if ((m_pkSlot == nullptr || !m_pkSlot->HasItem()) && m_pkAmountText != nullptr)
        m_pkAmountText->SetText("");
}

void MakeKarisWin::OnOtherEvent(int32_t iType, uintptr_t, uintptr_t)
{
    if (iType != kEffectDoneEvent || m_pkSlot == nullptr || !m_pkSlot->HasItem() || m_pkGame == nullptr)
        return;
    // The bag slot travels as one byte, so it has to be below 256.
    m_pkGame->SendRequest(crafting::KarisRequest(static_cast<uint8_t>(m_pkSlot->GetSourceSlot())));
}

void MakeKarisWin::PlayOpenSound()
{
    // A busy flag left over from an earlier use would make OnMake and LiftSlot refuse.
    m_bBusy = false;
    PgWinFrame::PlayOpenSound();
}

void MakeKarisWin::PlayCloseSound()
{
    if (m_bBusy)
    {
        DetachEffect();
        if (m_pkGlow != nullptr)
            m_pkGlow->SetVisible(false);
    }
    if (m_pkGame != nullptr)
        m_pkGame->SendServiceEnd();
    // ClearSlot is used because LiftSlot does nothing while busy and would otherwise put the item
    // on the cursor.
    ClearSlot();
    m_bBusy = false;
    PgWinFrame::PlayCloseSound();
}

void MakeKarisWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case kMake:
        OnMake();
        return;
    case kCancel:
        // Cancel only asks the owner to hide the service; the cleanup is in PlayCloseSound.
        if (m_pkGame != nullptr)
            m_pkGame->ShowKarisService(false);
        return;
    case kSlotClick:
        LiftSlot();
        return;
    default:
        return;
    }
}

MakeKarisWin* CreateMakeKarisWin(PgEventSink* pkOwner, CraftingWinOwner* pkGame)
{
    return CreateGameWindow<MakeKarisWin>(pkOwner, pkGame);
}
