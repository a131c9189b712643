/*
 * Shows a state as an icon button with an optional stack text and a right-click menu for
 * cancelling it. SetAbState looks the icon up in the view table and remembers the row id; a menu
 * choice comes back through OnEvent to Cancel, which reads both state tables and passes a request
 * to the installed sender. Create must succeed before the stack methods are called, since they use
 * the text label unchecked.
 */
#include "client/ui/controls/AbStateIconBut.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/window/UiWindowManager.h"

#include <cstdio>

namespace
{
AbStateRequestSender g_kAbStateSender;
constexpr uint32_t kCancelTextKey = 0xDA03DB33u;
constexpr uint32_t kNotCancellableKey = 0x9FEDBEC2u;
constexpr size_t kViewIconOffset = 34;
constexpr size_t kViewSheetBytes = 32;
constexpr size_t kViewKindOffset = 522;
// Equal to kViewIconOffset only by value: this one applies to AbStateTable rows, the other to
// AbStateViewTable rows.
constexpr size_t kStateIndexOffset = 34;

// A row of a table keyed by the 16-bit row id; empty for an index outside 0..0xFFFF or without
// the table or the row.
template <class TTable>
ByteReader RowOfState(int32_t iStateIndex)
{
    const TTable* pkTable = TTable::GetInstance();
    // The range test has to precede the 16-bit cast, or 65537 would wrap and fetch row 1.
    if (pkTable == nullptr || iStateIndex < 0 || iStateIndex > 0xFFFF)
        return ByteReader(nullptr, 0);
    return pkTable->GetReaderById(static_cast<uint16_t>(iStateIndex));
}
} // namespace

void SetAbStateRequestSender(AbStateRequestSender kSender)
{
    g_kAbStateSender = std::move(kSender);
}

AbStateIconBut::~AbStateIconBut() = default;

void AbStateIconBut::OnDestroy()
{
    // The cancel menu is registered on its own; it goes with the button.
    UiWindowManager& kUi = UiWindowManager::Get();
    // The window manager may already have destroyed the menu, so it is asked before the pointer is
    // used for a second destroy.
    if (m_spCancelMenu && kUi.IsAlive(m_spCancelMenu.get()))
        kUi.DestroyWindow(m_spCancelMenu.get());
    m_spCancelMenu = nullptr;
    ItemSlotButton::OnDestroy();
}

bool AbStateIconBut::Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent,
                            bool bCancelEnabled)
{
    if (!PgWinItemBut::Create(iX, iY, uiWidth, uiHeight, pkParent, uintptr_t{0}, uintptr_t{0}))
        return false;
    InitIcon(16, 16);
    m_pkStackText = CreateUiLabel(1, 2, 14, 12, 0, this);
    if (m_pkStackText == nullptr)
        return false;
    m_pkStackText->SetAlign(5);
    m_bCancelEnabled = bCancelEnabled;
    // Created without a parent, which is why OnDestroy has to remove it. A failure here is
    // tolerated: the button still works and ProcessMouse skips the missing menu.
    m_spCancelMenu = CreateStackPanelWin(FindUiTexture(1), 4, 4, nullptr);
    if (m_spCancelMenu)
    {
        m_spCancelMenu->SetOwner(this);
        if (PopupMenuItem* pkEntry =
                CreatePopupMenuItem(GetText2ByHash(kCancelTextKey), kCancelCommand, 0, nullptr, nullptr, 0, false))
        {
            // OnEvent compares this tag to recognise the cancel entry, so the two must stay the
            // same.
            pkEntry->SetTag(static_cast<uint32_t>(kCancelCommand));
            m_spCancelMenu->AddItem(pkEntry);
            m_spCancelMenu->Layout(0);
        }
        m_spCancelMenu->SetVisible(false);
    }
    return true;
}

void AbStateIconBut::SetAbState(int32_t iStateIndex)
{
    ByteReader kRow = RowOfState<AbStateViewTable>(iStateIndex);
    // Icon cell u32 at 34, sheet name 32 bytes at 38.
    int32_t iIcon = -1;
    std::string kFile;
    if (kRow.Seek(kViewIconOffset))
    {
        iIcon = kRow.I32();
        kFile = kRow.FieldText(kViewSheetBytes);
    }
    // Checked after both reads so that one test covers a missing row, a row too short for the
    // fields, and a sheet name that is empty or starts with '-'. Each of them hides the button.
    if (kRow.Size() == 0 || !kRow.Ok() || kFile.empty() || kFile[0] == '-')
    {
        SetVisible(false);
        return;
    }
    SetIcon(LookupIconSheet(kFile.c_str()), iIcon, 16, 16);
    m_iStateIndex = iStateIndex;
    SetVisible(true);
}

void AbStateIconBut::SetStackCount(int32_t iCount)
{
    SetIcon(LookupIconSheet(kStackSheet), kStackCell, 16, 16);
    // Large enough for any 32-bit count: the longest text, "x-2147483648", takes 12 characters
    // plus the terminator.
    char acText[16];
    std::snprintf(acText, sizeof(acText), "x%d", iCount);
    m_pkStackText->SetText(acText);
    m_pkStackText->SetVisible(true);
    SetVisible(true);
}

// Removes only the text; the stack icon and the button's visibility stay as SetStackCount left
// them.
void AbStateIconBut::ClearStackCount()
{
    m_pkStackText->SetText("");
    m_pkStackText->SetVisible(false);
}

// Kinds 0 and 4 can't be cancelled and print a message instead. A missing view row ends the same
// way, because its kind falls back to 0.
void AbStateIconBut::Cancel()
{
    ByteReader kView = RowOfState<AbStateViewTable>(m_iStateIndex);
    const uint32_t uiKind = kView.Seek(kViewKindOffset) ? kView.U32() : 0;
    ByteReader kState = RowOfState<AbStateTable>(m_iStateIndex);
    // The request carries the index stored in the state row, not the row id held in m_iStateIndex.
    const uint16_t usStateIndex = kState.Seek(kStateIndexOffset) ? kState.U16() : 0;
    if (kView.Ok() && uiKind != 0 && uiKind != 4 && kState.Ok())
    {
        // If the request can't be built or no sender is installed, nothing is sent and no message
        // appears.
        if (const OptRequest kRequest = BuildDept9Cmd84(usStateIndex); kRequest && g_kAbStateSender)
            g_kAbStateSender(*kRequest);
        return;
    }
    PrintUiSystemMessage(nullptr, GetText2ByHash(kNotCancellableKey));
}

void AbStateIconBut::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    // The kind is tested before the cast because uiData is treated as a PopupChoice address only
    // for that kind.
    if (iKind == PopupMenuEntry::kChoiceKind && uiData != 0 &&
        reinterpret_cast<const PopupChoice*>(uiData)->m_uiTag == kCancelCommand)
        Cancel();
}

void AbStateIconBut::ProcessMouse(bool& rbHovered)
{
    UiWindowManager& kM = UiWindowManager::Get();
    if (m_bCancelEnabled && CanTakeInput())
    {
        const bool bInside = IsVisible() && IsPointInside(kM.GetPointerX(), kM.GetPointerY());
        // A right press inside only arms the button; the menu opens on a right release inside, at
        // the pointer's position then.
        if (kM.Pressed(UI_BUTTON_RIGHT).IsSet() && bInside)
        {
            m_bArmed = true;
        }
        else if (kM.Released(UI_BUTTON_RIGHT).IsSet() && bInside)
        {
            if (m_bArmed && m_spCancelMenu)
            {
                m_spCancelMenu->SetPosition(kM.GetPointerX(), kM.GetPointerY());
                kM.OpenPopup(nullptr, m_spCancelMenu.get());
            }
            m_bArmed = false;
        }
    }
    // Runs even when cancelling is disabled or input is blocked, so the base class still handles
    // hover and its other mouse work.
    ItemSlotButton::ProcessMouse(rbHovered);
}

AbStateIconBut* CreateAbStateIconBut(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent,
                                     bool bCancelEnabled)
{
    return CreateWindowOf<AbStateIconBut>([&](AbStateIconBut& kBut) {
        return kBut.Create(iX, iY, uiWidth, uiHeight, pkParent, bCancelEnabled);
    });
}
