/*
 * Collects a repair kit and a worn item, checks the pair when OK is pressed and sends one repair
 * request for them. SetKit and SetTarget have to run before the window opens, because
 * PlayOpenSound fills the texts from what they stored and Confirm ignores OK while either item is
 * absent. Confirm sends at once or opens a question, whose answer comes back through OnEvent. The
 * sent flag stays up from SendRepair until End, the common exit of Cancel and Finish, so one
 * repair sends at most one request.
 */
#include "client/windows/items/repair/ItemRepairWin.h"
#include "engine/core/system/NiSystem.h"

#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/repair/RepairMessages.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint32_t kRepairQuestionKind = 2;

// A centred text at the node's own scene rectangle (not relative to the frame), taking no input.
PgWinText* RepairSceneText(NiNode* pkScene, const char* pcNode, const char* pcText, PgWin* pkParent)
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (pkScene == nullptr || !GetNodeScreenRect(pkScene, pcNode, iX, iY, iW, iH))
        return nullptr;
    // Negative sizes are raised to 0 before the cast, since a width of -1 would become 4294967295
    // as an unsigned number.
    PgWinText* pkText = CreateTextControl(iX, iY, static_cast<uint32_t>(std::max(iW, 0)),
                                          static_cast<uint32_t>(std::max(iH, 0)), FindUiFont(0), pkParent, nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(5);
    pkText->SetColorBytes(255, 255, 255, 255);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
    return pkText;
}
}  // namespace

ItemRepairWin::ItemRepairWin() = default;

ItemRepairWin::~ItemRepairWin()
{
    // A question still open must not answer a window that is gone.
    if (m_spQuestion)
        m_spQuestion->SetOwner(nullptr);
}

bool ItemRepairWin::LoadFromScene(PgEventSink* pkOwner, ItemRepairOwner* pkGame)
{
    // Stored before the build can fail, so the window knows its owner even when this returns
    // false.
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    // Begin can fail with the scene loaded; only an absent scene is reported, the other failure
    // just returns false.
    if (!kBuild.Begin(*this, "Game\\MyHomeRepairKit.nif", "ItemRepairWin", pkOwner))
    {
        // A missing scene is told to the program's error report (when one is set).
        if (kBuild.GetScene() == nullptr)
            if (EngineMessageHook pfnHook = GetEngineMessageHook())
                pfnHook("Game\\MyHomeRepairKit.nif load fail", "LoadFail");
        return false;
    }
    NiNode* pkScene = kBuild.GetScene();
    kBuild.Image("IconSlot", kGameWinTexture);
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetText2ByHash(kTitleKey), 1))
    {
        pkTitle->SetColorBytes(255, 255, 0, 255);
        pkTitle->SetEnabled(false);
    }
    for (const char* pcPanel : {"Panel01", "Plane"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    kBuild.ButtonFromNodes(kCloseCommand, {"ClsNor", "ClsClick", "ClsOver"});
    CreateButtonCaption(kBuild.ButtonFromNodes(kOkCommand, {"Btn01Nor", "Btn01Click", "Btn01Over"}), GetTextByHash(kOkCaptionKey));
    CreateButtonCaption(kBuild.ButtonFromNodes(kCancelCommand, {"Btn02Nor", "Btn02Click", "Btn02Over"}),
            GetTextByHash(kCancelCaptionKey));
    // The two labels never change, so their pointers are not kept.
    RepairSceneText(pkScene, "Text02", GetText2ByHash(kAmountLabelKey), this);
    RepairSceneText(pkScene, "Text03", GetText2ByHash(kDurabilityLabelKey), this);
    // The value texts start empty and are filled at each opening. A pointer stays null when its
    // scene node is absent, which does not fail the load, so PlayOpenSound tests each one.
    m_pkNameText = RepairSceneText(pkScene, "Text01", "", this);
    m_pkAmountText = RepairSceneText(pkScene, "TextVal02", "", this);
    m_pkDurabilityText = RepairSceneText(pkScene, "TextVal03", "", this);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void ItemRepairWin::SetKit(uint32_t uiBagSlot)
{
    m_ucKitSlot = static_cast<uint8_t>(uiBagSlot);
    // A slot outside the bag leaves no kit, and Confirm then does nothing.
    m_spKit = uiBagSlot < kBagSlots ? Inventory::Get().GetItem(kInvBag, uiBagSlot) : nullptr;
    const ItemInfoColumns* pkInfo = m_spKit ? m_spKit->GetInfo() : nullptr;
    ChargedEffectRowValues kRow;
    // The row is looked up by the kit's internal name, not its display name. The kind has to match
    // too, because the table also holds rows whose amount means something else, such as an item's
    // durability.
    if (pkInfo != nullptr && FindChargedEffectRow(pkInfo->acInternalName, kRow) && kRow.uiKind == kChargedKindRepair)
        m_uiRepairAmount = kRow.uiAmount;
}

bool ItemRepairWin::SetTarget(uint16_t usLocation)
{
    // The range, empty-cell and class tests all happen in here, before any member is touched, so a
    // refused location leaves an earlier target as it was.
    ItemObject* pkItem = DurableItemAt(usLocation);
    if (pkItem == nullptr)
        return false;
    m_usTargetLocation = usLocation;
    m_spTarget = pkItem;
    DimLocation(usLocation, true);
    // This cast is unchecked and relies on DurableItemAt returning class 26 items only.
    const auto* pkDurable = static_cast<const ChargedValueItem*>(pkItem);
    // The charged value is the maximum and the plain value is what is left. Both are copies, so
    // later changes to the item do not reach the texts or the checks in Confirm.
    m_usMaximum = pkDurable->GetChargedValue();
    m_uiCurrent = pkDurable->GetValue();
    return true;
}

void ItemRepairWin::DimLocation(uint16_t usLocation, bool bDim)
{
    const uint32_t uiType = LocationType(usLocation);
    if ((uiType == kInvEquipment || uiType == kInvBag) && m_pkGame != nullptr)
        m_pkGame->DimRepairCell(usLocation, bDim);
}

std::string ItemRepairWin::DurabilityText(uint32_t uiCurrent, uint32_t uiMaximum)
{
    // With 45 of 60 left this gives "(45/60) (75%)".
    return "(" + std::to_string(uiCurrent) + "/" + std::to_string(uiMaximum) + ") (" +
           std::to_string(DurabilityPercent(uiCurrent, uiMaximum)) + "%)";
}

void ItemRepairWin::PlayOpenSound()
{
    // Used as the opening hook to fill the texts; without both items the old texts stay.
    if (!m_spKit || !m_spTarget)
        return;
    if (m_pkNameText != nullptr)
        m_pkNameText->SetText(ItemDisplayName(m_spTarget.get()).c_str());
    if (m_pkAmountText != nullptr)
        m_pkAmountText->SetText(std::to_string(m_uiRepairAmount).c_str());
    if (m_pkDurabilityText != nullptr)
        m_pkDurabilityText->SetText(DurabilityText(m_uiCurrent, m_usMaximum).c_str());
}

void ItemRepairWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case kOkCommand:
        Confirm();
        return;
    case kCloseCommand:
    case kCancelCommand:
        // Without an inventory window neither button does anything: the repair goes on and the
        // window stays open.
        if (m_pkGame != nullptr && m_pkGame->HasRepairInventoryWin())
        {
            Cancel();
            UiWindowManager::Get().CloseWindow(this);
        }
        return;
    default:
        return;
    }
}

void ItemRepairWin::Print(const char* pcText)
{
    if (m_pkGame != nullptr)
        m_pkGame->PrintSystemMessage(pcText);
}

void ItemRepairWin::SendRepair()
{
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(RepairRequest(m_ucKitSlot, m_usTargetLocation));
    // Makes a further OK print a notice instead of sending again; End lowers it.
    m_uiRequestSent = 1;
}

void ItemRepairWin::Confirm()
{
    // Without kit and target there is nothing to repair.
    if (!m_spKit || !m_spTarget)
        return;
    // Tested before the sent flag, so a full item gets its own message even while a request is
    // pending.
    if (m_uiCurrent == m_usMaximum)
    {
        Print(GetText2ByHash(kAlreadyFullKey));
        return;
    }
    if (m_uiRequestSent != 0)
    {
        Print(GetText2ByHash(kAlreadySentKey));
        return;
    }
    // Part of the kit would be wasted: ask first. A current above the maximum counts as nothing
    // missing (signed, so it never wraps).
    const int64_t iMissing = static_cast<int64_t>(m_usMaximum) - static_cast<int64_t>(m_uiCurrent);
    // With a maximum of 100 and 80 left, 20 are missing: a kit of 30 asks first, while a kit of
    // exactly 20 is used up and goes straight to SendRepair. With 120 left the difference is -20,
    // which also asks.
    if (iMissing < static_cast<int64_t>(m_uiRepairAmount))
    {
        // Pressing OK again while the question is open must not stack a second box.
        if (m_spQuestion)
            return;
        if (MessageWin* pkBox = ShowMessageWin(kRepairQuestionKind, "%s", GetText2ByHash(kWasteQuestionKey)))
        {
            // As owner, this window receives the answer in OnEvent. The link has to be cut again
            // in End and in the destructor if no answer came.
            pkBox->SetOwner(this);
            m_spQuestion = pkBox;
        }
        return;
    }
    SendRepair();
}

void ItemRepairWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    if (iKind != MessageWin::kAnswerEvent || uiData == 0 || !m_spQuestion)
        return;
    // Copied out before the reference is dropped, because that may free the box and the data might
    // belong to it.
    const uint32_t uiAnswer = *reinterpret_cast<const uint32_t*>(uiData);
    // Dropped before acting on the answer, so that End finds no open question when Cancel runs.
    m_spQuestion = nullptr;
    if (uiAnswer == MessageWin::RESULT_FIRST)
        SendRepair();
    else
        Cancel();
}

void ItemRepairWin::Cancel()
{
    End(kCancelledKey);
}

void ItemRepairWin::Finish()
{
    End(kFinishedKey);
}

// Puts everything back to the state before SetKit. It copes with an absent kit, target or owner,
// so it may run at any stage of a repair.
void ItemRepairWin::End(uint32_t uiTextKey)
{
    if (m_pkGame != nullptr)
        m_pkGame->EndRepairTargeting();
    // The cells are undimmed while slot and location are still known; after the resets below they
    // would both be 0.
    if (m_spKit)
        DimLocation(MakeLocation(kInvBag, m_ucKitSlot), false);
    if (m_spTarget)
        DimLocation(m_usTargetLocation, false);
    if (m_pkGame != nullptr && m_pkGame->IsRepairInventoryShown())
        m_pkGame->ReopenRepairInventory();
    Print(GetText2ByHash(uiTextKey));
    m_uiRequestSent = 0;
    m_spKit = nullptr;
    m_spTarget = nullptr;
    m_ucKitSlot = 0;
    m_usTargetLocation = 0;
    // SetKit keeps the old amount when it finds no repair row, so without this reset the next kit
    // could inherit it.
    m_uiRepairAmount = 0;
    m_uiCurrent = 0;
    m_usMaximum = 0;
    if (m_spQuestion)
    {
        // A box still on screen must not answer for a repair that has ended, so it loses its owner
        // before the reference goes.
        m_spQuestion->SetOwner(nullptr);
        m_spQuestion = nullptr;
    }
    // The server's result can arrive when the window is already hidden, and then there is nothing
    // to close.
    if (IsVisible())
        UiWindowManager::Get().CloseWindow(this);
}

ItemRepairWin* CreateItemRepairWin(PgEventSink* pkOwner, ItemRepairOwner* pkGame)
{
    return CreateGameWindow<ItemRepairWin>(pkOwner, pkGame);
}
