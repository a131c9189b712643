/*
 * Builds the pop-up menu entries and the panel that stacks them, and keeps a global cache of the
 * menu entries the game asks for. A getter makes or reuses an entry through the factories, the
 * caller puts entries into a panel with AddItem and then calls Layout, which sizes the panel from
 * what it holds. A click runs the button's own notification first and then dispatches a choice
 * record with the entry's tag, so handlers tell entries with equal command ids apart by tag. The
 * cache holds references, so pointers from the getters are borrowed and last until the slot is
 * replaced or released, unless a panel holds the entry too. Several getters share one text buffer,
 * and the latest call decides what it contains.
 */
#include "client/ui/controls/PopupMenu.h"

#include "client/app/framework/PgFrameWork.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/text/UiTextFormat.h"
#include "client/ui/window/UiWindowManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

// ---- Entries --------------------------------------------------------------------------------------

PopupMenuEntry::~PopupMenuEntry() = default;

void PopupMenuEntry::FitToPanel(uint32_t uiWidth, uint32_t uiHeight)
{
    SetVisibleWidth(uiWidth);
    SetVisibleHeight(uiHeight);
    ResetVisibleWidth();
    ResetVisibleHeight();
}

// Adds up the offsets between the entry's box and its drawn text: the label's y, the text
// control's y inside it and the first line's top. With 5, 0 and 6 the result is 11. An inner
// control that is not a UiLabel, such as the tick box of a check entry, gives just its own y.
int32_t PopupMenuEntry::GetRowTop() const
{
    if (m_pkInner == nullptr)
        return 0;
    int32_t iTop = m_pkInner->GetY();
    if (const auto* pkLabel = dynamic_cast<const UiLabel*>(m_pkInner))
        if (const PgWinText* pkText = pkLabel->GetTextControl())
            if (const UiTextElements* pkNode = pkText->GetTextNode())
            {
                // The text control's y counts only together with a known line top; without one the
                // result stays at the label's y.
                int32_t iLine = 0;
                if (pkNode->GetFirstLineTop(iLine))
                    iTop += pkText->GetY() + iLine;
            }
    return iTop;
}

// The band is half open on both axes, so the right and bottom edges are already outside. For an
// entry 80 wide and 16 high, with the inner control at x 5 and a row top of 11, it covers x 0 to
// 84 and y 11 to 26. The row top is asked for on each call and so follows changes of the text
// layout.
bool PopupMenuEntry::IsPointInside(int32_t iX, int32_t iY)
{
    ScreenToLocal(iX, iY);
    const int32_t iTop = GetRowTop();
    const int32_t iRight = GetWidth() + (m_pkInner != nullptr ? m_pkInner->GetX() : 0);
    return iX >= 0 && iX < iRight && iY >= iTop && iY < iTop + GetHeight();
}

// Takes ownership of the data; PopupMenuItem::OnClick hands out the bare pointer while the entry
// goes on owning the bytes. Kind 0 means no command, and a click then skips that dispatch.
void PopupMenuEntry::SetCommand(uint32_t uiKind, std::unique_ptr<uint8_t[]> spData)
{
    m_uiCommandKind = uiKind;
    m_spCommandData = std::move(spData);
}

bool PopupMenuItem::Create(uint32_t uiWidth, uint32_t uiHeight, const char* pcText, PgWin* pkParent,
                           uintptr_t uiCommandId, const char* pcName, int32_t iID, bool bLargeFont)
{
    // The x of 5 stays when the entry is not the first in a panel, because AddItem then changes
    // only the y.
    if (!PgWinBut::Create(5, 5, uiWidth, uiHeight, pkParent, uiCommandId, pcName, iID))
        return false;
    UiLabel* pkLabel = CreateUiLabel(5, 5, uiWidth, uiHeight, bLargeFont ? 1 : 0, this);
    if (pkLabel == nullptr)
        return false;
    pkLabel->SetAlign(5);
    pkLabel->SetColor(255, 255, 255, 255);
    pkLabel->SetText(pcText);
    pkLabel->SetEnabled(false);
    // Set last, once the label is complete. Until then GetLabel returns null, and OnButtonState
    // and GetRowTop both allow for that.
    m_pkInner = pkLabel;
    return true;
}

void PopupMenuItem::OnButtonState(uint32_t uiLook)
{
    UiLabel* pkLabel = GetLabel();
    if (pkLabel == nullptr)
        return;
    // The colour belongs to the label, so each handled look must set it in full; a look without a
    // case leaves the previous colour standing.
    switch (uiLook)
    {
    case LOOK_NORMAL: pkLabel->SetColor(255, 255, 255, 255); break;
    case LOOK_PRESSED: pkLabel->SetColor(0, 255, 204, 255); break;
    case LOOK_HOVER: pkLabel->SetColor(54, 255, 0, 255); break;
    default: break;
    }
}

void PopupMenuItem::OnClick()
{
    PgWinBut::OnClick();
    // Holds the entry for the rest of the call. A handler may drop the cache's or the panel's
    // reference, while the tag and user data are still read after the first dispatch.
    NiRefPtr<PgWin> spKeep(this);
    if (m_uiCommandKind != 0)
        DispatchPhase(static_cast<int>(m_uiCommandKind), reinterpret_cast<uintptr_t>(m_spCommandData.get()), 1);
    // The record lives on the stack, so a receiver must copy what it wants to keep after the
    // dispatch returns.
    PopupChoice kChoice{m_uiTag, 0, m_uiUserData};
    DispatchPhase(kChoiceKind, reinterpret_cast<uintptr_t>(&kChoice), 1);
    UiWindowManager::Get().ClosePopups(nullptr);
}

// The text is measured and the tick images are loaded before the button is made, so a failure in
// either leaves no window behind from this method.
bool PopupMenuCheckItem::Create(const char* pcText, PgWin* pkParent, uintptr_t uiCommandId, const char* pcName,
                                int32_t iID)
{
    uint32_t uiTextW = 0;
    uint32_t uiTextH = 0;
    if (!MeasureUiText(0, pcText, uiTextW, uiTextH))
        return false;
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\Option_Graphic.nif");
    if (!spScene)
        return false;
    // One image with two states: the unticked look comes first as state 0, and the ticked look is
    // added to it. State 0 alone gives the box size used below.
    UiNodeImage kBox;
    if (!BuildUiNodeImage(spScene.get(), "ChrOlineChNor", nullptr, kBox) ||
        !AddUiNodeState(kBox.m_spImage.get(), spScene.get(), "ChrOlineChClick"))
        return false;
    spScene = nullptr;
    const uint32_t uiBoxW = kBox.m_spImage->GetStateWidth(0);
    const uint32_t uiBoxH = kBox.m_spImage->GetStateHeight(0);
    // A 16 x 16 box with a text of 60 x 12 gives a button of 76 x 16 and a label at x 21 that ends
    // at 81. IsPointInside adds the tick box's x of 5 to the width, 76 + 5 = 81, and so reaches
    // the end of the label.
    if (!PgWinBut::Create(5, 5, uiBoxW + uiTextW, std::max(uiBoxH, uiTextH), pkParent, uiCommandId, pcName, iID))
        return false;
    UiLabel* pkLabel = CreateUiLabel(static_cast<int32_t>(uiBoxW) + 5, 5, uiTextW, uiTextH, 0, this);
    if (pkLabel == nullptr)
        return false;
    pkLabel->SetAlign(4);
    pkLabel->SetColor(255, 255, 255, 255);
    pkLabel->SetText(pcText);
    pkLabel->SetEnabled(false);
    // The command id 100 is the one OnEvent5 compares with; the two must change together.
    ListRowBut* pkTick = CreateListRowBut(5, 5, kBox.m_spImage.get(), this, 100, 0);
    if (pkTick == nullptr)
        return false;
    // The inner control here is the tick box and not the label. GetTickBox casts without a check
    // and relies on it.
    m_pkInner = pkTick;
    return true;
}

ListRowBut* PopupMenuCheckItem::GetTickBox() const
{
    return static_cast<ListRowBut*>(m_pkInner);
}

// An entry without a tick box reads as unticked, and SetTicked does nothing on it.
bool PopupMenuCheckItem::IsTicked() const
{
    return GetTickBox() != nullptr && GetTickBox()->IsSelected();
}

void PopupMenuCheckItem::SetTicked(bool bTicked)
{
    if (GetTickBox() != nullptr)
        GetTickBox()->SetSelected(bTicked);
}

// The toggle comes before the record is filled, so the receiver gets the new state: a click on an
// unticked entry sends 1. A command stored with SetCommand is not dispatched here.
void PopupMenuCheckItem::OnClick()
{
    PgWinBut::OnClick();
    SetTicked(!IsTicked());
    PopupChoice kChoice{m_uiTag, IsTicked() ? 1u : 0u, m_uiUserData};
    DispatchPhase(kChoiceKind, reinterpret_cast<uintptr_t>(&kChoice), 1);
}

// A click on the box itself takes the same path as a click on the text beside it, so both toggle
// the tick and report the choice. Other command ids are ignored.
void PopupMenuCheckItem::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 100)
        OnClick();
}

// Sets the tick directly instead of going through OnClick, so this method sends no choice record
// back. The sender must pass the address of a PopupCheckState; other kinds and a null pointer are
// ignored, and any nonzero tick value counts as ticked.
void PopupMenuCheckItem::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    if (iKind != kCheckKind || uiData == 0)
        return;
    const auto* pkState = reinterpret_cast<const PopupCheckState*>(uiData);
    if (pkState->m_uiTag == m_uiTag)
        SetTicked(pkState->m_uiTicked != 0);
}

PopupSubmenuItem::~PopupSubmenuItem() = default;

// Shares ownership of the panel, so several entries may open the same one, as those of
// GetCascadeSubmenuItem do. With null the entry just reports its choice.
void PopupSubmenuItem::SetSubmenu(StackPanelWin* pkPanel)
{
    m_spSubmenu = pkPanel;
}

void PopupSubmenuItem::OnClick()
{
    PgWinBut::OnClick();
    NiRefPtr<PgWin> spKeep(this);
    // The user data field is 0 here, whatever SetUserData stored. Unlike a plain entry, this one
    // does not close the popups afterwards, since its own panel has to stay open beside the
    // submenu.
    PopupChoice kChoice{m_uiTag, 0, 0};
    DispatchPhase(kChoiceKind, reinterpret_cast<uintptr_t>(&kChoice), 1);
    if (!m_spSubmenu)
        return;
    PgWin* pkPanel = GetParentWin();
    // Subtracting the entry's own x turns the panel's width into entry coordinates. In a panel 200
    // wide with the entry at x 5 this gives 195, which lies 200 to the right of the panel's left
    // edge.
    int32_t iX = (pkPanel != nullptr ? pkPanel->GetWidth() : 0) - GetX();
    int32_t iY = 0;
    // From the entry's coordinates: the panel's right edge, level with the entry.
    LocalToScreen(iX, iY);
    m_spSubmenu->SetPosition(iX, iY);
    // Passed on at every opening, because the submenu may have been made without a listener, as
    // the cascade panel is, and its OnEvent5 would then have nobody to forward to.
    if (auto* pkFrame = dynamic_cast<PgWinFrame*>(pkPanel))
        m_spSubmenu->SetListener(pkFrame->GetListener());
    UiWindowManager::Get().OpenPopup(pkPanel, m_spSubmenu.get());
}

// ---- Panel ----------------------------------------------------------------------------------------

StackPanelWin::~StackPanelWin() = default;

bool StackPanelWin::Create(NiTexture* pkTexture, uint32_t uiCornerHeight, uint32_t uiCornerWidth,
                           PgEventSink* pkListener)
{
    if (!PgWinSizableFrame::Create(pkTexture, uiCornerHeight, uiCornerWidth, 0, 0, nullptr, pkListener))
        return false;
    // A starting size that holds until Layout runs; with corners of 5 it is 138 by 22.
    SetSize(2 * GetCornerWidth() + 128, 2 * GetCornerHeight() + 12);
    return true;
}

// The y comes from the previous entry's y and height at this moment: after a first entry at 5 with
// a height of 12, the next one sits at 21. Layout does not move entries, so an entry must have its
// final height before the next is added. On false the entry was not taken over.
bool StackPanelWin::AddItem(PopupMenuEntry* pkEntry)
{
    if (pkEntry == nullptr || m_uiCount >= kMaxEntries)
        return false;
    AddChildWin(pkEntry);
    if (m_uiCount == 0)
    {
        pkEntry->SetPosition(kMargin, kMargin);
    }
    else
    {
        const PopupMenuEntry* pkPrevious = m_aspEntries[m_uiCount - 1].get();
        pkEntry->SetPosition(pkEntry->GetX(), pkPrevious->GetY() + pkPrevious->GetHeight() + kGap);
    }
    // Slots are filled from the front without holes; HasTag stops at the first empty one and
    // depends on this.
    m_aspEntries[m_uiCount++] = pkEntry;
    return true;
}

// Each entry is detached while the panel still holds its reference, and only then released. An
// entry that the menu cache holds as well survives and can be added to a panel again.
void StackPanelWin::Clear()
{
    for (uint32_t i = 0; i < m_uiCount; ++i)
    {
        if (m_aspEntries[i])
            RemoveChildWin(m_aspEntries[i].get());
        m_aspEntries[i] = nullptr;
    }
    m_uiCount = 0;
}

// The first pass finds the widest and tallest entry and the stacked height, the second gives these
// common measures to all entries. Entries of 60, 80 and 70 by 12 with corners of 5 and no minimum
// give a panel of 80 + 10 + 10 = 100 by 3 x 16 + 10 + 10 = 68. The gap is counted after the last
// entry too.
void StackPanelWin::Layout(uint32_t uiMinimumWidth)
{
    int32_t iWidest = 0;
    int32_t iTallest = 0;
    int32_t iStacked = 0;
    for (uint32_t i = 0; i < m_uiCount; ++i)
    {
        int32_t iW = 0;
        int32_t iH = 0;
        m_aspEntries[i]->GetEntrySize(iW, iH);
        iWidest = std::max(iWidest, iW);
        iTallest = std::max(iTallest, iH);
        iStacked += iH + kGap;
    }
    for (uint32_t i = 0; i < m_uiCount; ++i)
        m_aspEntries[i]->FitToPanel(static_cast<uint32_t>(iWidest), static_cast<uint32_t>(iTallest));
    // The minimum widens the panel alone; the entries were fitted to the widest of them. An empty
    // panel with a minimum of 0 keeps its present size.
    const uint32_t uiWidth = std::max(static_cast<uint32_t>(iWidest), uiMinimumWidth);
    if (uiWidth != 0)
        SetSize(uiWidth + 2 * GetCornerWidth() + 10, static_cast<uint32_t>(iStacked) + 2 * GetCornerHeight() + 10);
}

// A hidden panel answers false even when it holds the tag, so this tells whether such an entry is
// on display and not whether it was added.
bool StackPanelWin::HasTag(uint32_t uiTag) const
{
    if (!IsVisible())
        return false;
    for (uint32_t i = 0; i < kMaxEntries && m_aspEntries[i]; ++i)
        if (m_aspEntries[i]->GetEntryTag() == uiTag)
            return true;
    return false;
}

void StackPanelWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    // The cast gives null both for no listener and for one that is not a PgFrameWork; the
    // notification is then dropped.
    if (auto* pkState = dynamic_cast<PgFrameWork*>(GetListener()))
        pkState->OnFrameWorkMessage(uiA, uiB, 0);
}

void StackPanelWin::Update(float)
{
    // The window manager is asked only after Escape was reported, and a panel it does not count as
    // alive posts nothing.
    if (TakeUiEscape() && UiWindowManager::Get().IsAlive(this))
        PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
}

// ---- Factories ------------------------------------------------------------------------------------

PopupMenuItem* CreatePopupMenuItem(const char* pcText, uintptr_t uiCommandId, uintptr_t, PgWin* pkParent,
                                   const char* pcName, int32_t iID, bool bLargeFont)
{
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    // Measured with the same font number that Create gives the label, so the button fits its text.
    // Changing one without the other would make the sizes disagree.
    if (!MeasureUiText(bLargeFont ? 1 : 0, pcText, uiW, uiH))
        return nullptr;
    return CreateWindowOf<PopupMenuItem>([&](PopupMenuItem& kItem) {
        return kItem.Create(uiW, uiH, pcText, pkParent, uiCommandId, pcName, iID, bLargeFont);
    });
}

PopupMenuCheckItem* CreatePopupMenuLabel(const char* pcText, uintptr_t uiCommandId, uintptr_t, PgWin* pkParent,
                                         const char* pcName, int32_t iID)
{
    // Makes an entry with a tick box, not a bare label. No size is worked out here because Create
    // measures the text itself.
    return CreateWindowOf<PopupMenuCheckItem>(
        [&](PopupMenuCheckItem& kItem) { return kItem.Create(pcText, pkParent, uiCommandId, pcName, iID); });
}

PopupSubmenuItem* CreatePopupSubmenuItem(const char* pcText, uintptr_t uiCommandId, uintptr_t, PgWin* pkParent,
                                         const char* pcName, int32_t iID)
{
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    if (!MeasureUiText(0, pcText, uiW, uiH))
        return nullptr;
    // Uses the Create inherited from PopupMenuItem, with the small font that was measured above.
    // The entry opens nothing until SetSubmenu gives it a panel.
    return CreateWindowOf<PopupSubmenuItem>([&](PopupSubmenuItem& kItem) {
        return kItem.Create(uiW, uiH, pcText, pkParent, uiCommandId, pcName, iID, false);
    });
}

StackPanelWin* CreateStackPanelWin(NiTexture* pkTexture, uint32_t uiCornerHeight, uint32_t uiCornerWidth,
                                   PgEventSink* pkListener)
{
    return CreateWindowOf<StackPanelWin>([&](StackPanelWin& kPanel) {
        return kPanel.Create(pkTexture, uiCornerHeight, uiCornerWidth, pkListener);
    });
}

// ---- Menu entries ---------------------------------------------------------------------------------

namespace
{
constexpr uint32_t kResolutionCount = 14;
constexpr uint32_t kGraphicOptionCount = 5;
constexpr size_t kMenuTextSize = 256;

// Slots that keep the entries alive between calls. A getter that makes its entry anew overwrites
// its slot and thereby lets the previous entry go, unless a panel still holds it.
struct MenuCache
{
    NiRefPtr<PopupMenuItem> m_aspResolution[kResolutionCount];
    NiRefPtr<PopupMenuItem> m_aspGraphic[kGraphicOptionCount];
    char m_aacGraphicText[kGraphicOptionCount][kMenuTextSize] = {};
    uint32_t m_auiGraphicIndex[kGraphicOptionCount] = {};
    uint32_t m_auiGraphicValue[kGraphicOptionCount] = {};
    // One buffer for all entries that carry a text: they store its address, so an earlier entry's
    // argument shows the text of the latest call.
    char m_acSharedText[kMenuTextSize] = {};
    NiRefPtr<PopupMenuItem> m_spNamed;
    NiRefPtr<PopupMenuItem> m_spCount;
    NiRefPtr<PopupMenuItem> m_spCount2;
    NiRefPtr<StackPanelWin> m_spCascadePanel;
    NiRefPtr<PopupSubmenuItem> m_aspCascade[2];
    NiRefPtr<PopupSubmenuItem> m_aspSubmenuStyle[2];
    // Once-made entries by tag, and the last entries made anew.
    std::vector<std::pair<uint32_t, NiRefPtr<PopupMenuItem>>> m_kOnce;
    // Keyed by slot number and not by tag, since several of these entries have tag 0.
    std::vector<std::pair<uint32_t, NiRefPtr<PopupMenuItem>>> m_kFresh;
};
MenuCache g_kMenus;

// Copies a text into a fixed buffer, cut and terminated.
void CopyMenuText(char* pcOut, const char* pcText)
{
    // Null gives an empty string. At most 255 bytes are taken, which leaves room for the
    // terminator: a text of 300 bytes keeps its first 255.
    const size_t uiLength = pcText != nullptr ? strnlen(pcText, kMenuTextSize - 1) : 0;
    if (uiLength != 0)
        std::memcpy(pcOut, pcText, uiLength);
    pcOut[uiLength] = '\0';
}

// Stores the new entry before handing it out, so the cache holds a reference by the time the
// caller sees the pointer. A failed creation stores null and still releases the previous entry.
template <class T>
T* Replace(NiRefPtr<T>& rspCached, T* pkNew)
{
    rspCached = pkNew;
    return pkNew;
}
} // namespace

PopupMenuItem* GetResolutionMenu(uint32_t uiIndex)
{
    static const char* const s_apcModes[kResolutionCount] = {
        "800x600",          "1024x768",         "1280x768(wide)",  "1280x960",        "1280x1024",
        "1400x1050",        "1600x1200",        "1600x900(wide)",  "1920x1440",       "1920x1200(wide)",
        "1680x1050(wide)", "1280x800(wide)",   "1600x900(wide)",  "1440x900(wide)",
    };
    if (uiIndex >= kResolutionCount)
        return nullptr;
    // The position in the table fixes the command id: index 0 gives 137 and index 13 gives 150.
    // Inserting a row would shift the ids of all rows after it.
    return Replace(g_kMenus.m_aspResolution[uiIndex],
                   CreatePopupMenuItem(s_apcModes[uiIndex], 137 + uiIndex, 0, nullptr, nullptr, 0, false));
}

// Command ids run from 225 to 229 by index. The text and value are stored before the entry is
// made, so GetGraphicOptionValue returns the new value even when the creation fails.
PopupMenuItem* GetGraphicOptionItem(uint32_t uiIndex, const char* pcText, uint32_t uiValue)
{
    if (uiIndex >= kGraphicOptionCount)
        return nullptr;
    CopyMenuText(g_kMenus.m_aacGraphicText[uiIndex], pcText);
    g_kMenus.m_auiGraphicIndex[uiIndex] = uiIndex;
    g_kMenus.m_auiGraphicValue[uiIndex] = uiValue;
    return Replace(g_kMenus.m_aspGraphic[uiIndex], CreatePopupMenuItem(g_kMenus.m_aacGraphicText[uiIndex], 225 + uiIndex,
                                                                       0, nullptr, nullptr, 0, false));
}

// Returns 0 for an index out of range and also for an option that has no stored value yet; a
// caller cannot tell these from a stored 0.
uint32_t GetGraphicOptionValue(uint32_t uiIndex)
{
    return uiIndex < kGraphicOptionCount ? g_kMenus.m_auiGraphicValue[uiIndex] : 0;
}

PopupMenuItem* GetNamedMenuItem(const char* pcText)
{
    CopyMenuText(g_kMenus.m_acSharedText, pcText);
    PopupMenuItem* pkItem = CreatePopupMenuItem(g_kMenus.m_acSharedText, 0, 0, nullptr, nullptr, 0, true);
    if (pkItem != nullptr)
    {
        // Command argument and user data both get the buffer's address, so the text reaches the
        // receiver through the panel's notification as well as through the choice record.
        pkItem->SetCommandArg(reinterpret_cast<uintptr_t>(g_kMenus.m_acSharedText));
        pkItem->SetUserData(reinterpret_cast<uintptr_t>(g_kMenus.m_acSharedText));
    }
    return Replace(g_kMenus.m_spNamed, pkItem);
}

PopupMenuItem* GetCountMenuItem(uint32_t uiAmount)
{
    char acText[kMenuTextSize];
    // These two amounts have complete texts of their own; any other amount is put into a template.
    if (uiAmount == 100000)
        CopyMenuText(acText, GetText2ByHash(0xA5CAE523u));
    else if (uiAmount == 200000)
        CopyMenuText(acText, GetText2ByHash(0xDF1C7F5Au));
    else
        FormatTemplateText(acText, sizeof(acText), GetText2ByHash(0x51819BC5u), {uiAmount});
    return Replace(g_kMenus.m_spCount, CreatePopupMenuItem(acText, 124, 0, nullptr, nullptr, 0, false));
}

PopupMenuItem* GetCountMenuItem2(uint32_t uiAmount)
{
    char acText[kMenuTextSize];
    FormatTemplateText(acText, sizeof(acText), GetText2ByHash(0x606EA4BDu), {uiAmount});
    // A slot of its own, so this entry and the one from GetCountMenuItem can exist side by side
    // although both use command 124.
    return Replace(g_kMenus.m_spCount2, CreatePopupMenuItem(acText, 124, 0, nullptr, nullptr, 0, false));
}

PopupSubmenuItem* GetCascadeSubmenuItem(uint32_t uiIndex)
{
    static constexpr uint32_t s_auiKeys[2] = {0xE54F4142u, 0x78A8A1CFu};
    if (uiIndex >= 2)
        return nullptr;
    // Built on first use and shared by both submenu entries. If the creation fails, the slot stays
    // null and the next call tries again.
    if (!g_kMenus.m_spCascadePanel)
    {
        g_kMenus.m_spCascadePanel = CreateStackPanelWin(FindUiTexture(1), 5, 5, nullptr);
        if (!g_kMenus.m_spCascadePanel)
            return nullptr;
        for (uint32_t i = 0; i < 2; ++i)
        {
            PopupMenuItem* pkItem = CreatePopupMenuItem(GetTextByHash(s_auiKeys[i]), 0, 0, nullptr, nullptr, 0, false);
            if (pkItem == nullptr)
                continue;
            // The two inner entries get tags 15 and 16. Their command id is 0, so the tag is what
            // identifies the choice.
            pkItem->SetTag(15 + i);
            g_kMenus.m_spCascadePanel->AddItem(pkItem);
        }
        g_kMenus.m_spCascadePanel->Layout(0);
    }
    if (!g_kMenus.m_aspCascade[uiIndex])
    {
        g_kMenus.m_aspCascade[uiIndex] =
            CreatePopupSubmenuItem(GetTextByHash(s_auiKeys[uiIndex]), 0, 0, nullptr, nullptr, 0);
        if (g_kMenus.m_aspCascade[uiIndex])
            g_kMenus.m_aspCascade[uiIndex]->SetSubmenu(g_kMenus.m_spCascadePanel.get());
    }
    return g_kMenus.m_aspCascade[uiIndex].get();
}

namespace
{
// Tells OnceEntry which fields of the entry to refresh. SharedText reads the text parameter and
// ignores the data value; None leaves the entry as it is.
enum class EntryData
{
    None,
    ArgumentAndUser,
    UserOnly,
    SharedText,
};

const char* EntryText(uint32_t uiKey, bool bSecondTable)
{
    return bSecondTable ? GetText2ByHash(uiKey) : GetTextByHash(uiKey);
}

// The cached entry of the tag, made on first use; the data is stored at every call.
PopupMenuItem* OnceEntry(uint32_t uiTag, uint32_t uiKey, bool bSecondTable, uintptr_t uiCommand, EntryData eData,
                         uintptr_t uiData, const char* pcText)
{
    PopupMenuItem* pkItem = nullptr;
    for (auto& kEntry : g_kMenus.m_kOnce)
        if (kEntry.first == uiTag)
            pkItem = kEntry.second.get();
    // Text key, table and command count only when the entry is first made; a later call with the
    // same tag gets the cached entry whatever it passes for them. A failed creation is not cached,
    // so the next call tries again.
    if (pkItem == nullptr)
    {
        pkItem = CreatePopupMenuItem(EntryText(uiKey, bSecondTable), uiCommand, 0, nullptr, nullptr, 0, false);
        if (pkItem == nullptr)
            return nullptr;
        pkItem->SetTag(uiTag);
        g_kMenus.m_kOnce.emplace_back(uiTag, NiRefPtr<PopupMenuItem>(pkItem));
    }
    // Runs for cached entries too; otherwise a reused entry would still carry the data of the
    // previous call.
    switch (eData)
    {
    case EntryData::ArgumentAndUser:
        pkItem->SetCommandArg(uiData);
        pkItem->SetUserData(uiData);
        break;
    case EntryData::UserOnly: pkItem->SetUserData(uiData); break;
    case EntryData::SharedText:
        CopyMenuText(g_kMenus.m_acSharedText, pcText);
        pkItem->SetCommandArg(reinterpret_cast<uintptr_t>(g_kMenus.m_acSharedText));
        pkItem->SetUserData(reinterpret_cast<uintptr_t>(g_kMenus.m_acSharedText));
        break;
    case EntryData::None: break;
    }
    return pkItem;
}

// A new entry of the second table's text, replacing the last one made for the same slot.
PopupMenuItem* FreshEntry(uint32_t uiSlot, uint32_t uiKey, uintptr_t uiCommand, uint32_t uiTag)
{
    PopupMenuItem* pkItem = CreatePopupMenuItem(GetText2ByHash(uiKey), uiCommand, 0, nullptr, nullptr, 0, false);
    if (pkItem != nullptr)
        pkItem->SetTag(uiTag);
    // Replaces within an existing slot, so the list grows by one element per slot and not per
    // call.
    for (auto& kEntry : g_kMenus.m_kFresh)
        if (kEntry.first == uiSlot)
        {
            kEntry.second = pkItem;
            return pkItem;
        }
    g_kMenus.m_kFresh.emplace_back(uiSlot, NiRefPtr<PopupMenuItem>(pkItem));
    return pkItem;
}
} // namespace

PopupMenuItem* GetPopupEntryTag1(uintptr_t uiData)
{
    return OnceEntry(1, 0xF44C4B3Bu, false, 119, EntryData::ArgumentAndUser, uiData, nullptr);
}
// Shares command 119 with the entry of tag 1 but stores no data; the tag tells the two apart.
PopupMenuItem* GetPopupEntryTag8()
{
    return OnceEntry(8, 0x4E427E7Cu, false, 119, EntryData::None, 0, nullptr);
}
PopupMenuItem* GetPopupEntryTag2(uintptr_t uiData)
{
    return OnceEntry(2, 0x353D9AAAu, false, 120, EntryData::ArgumentAndUser, uiData, nullptr);
}
// Command 124 is also that of the two count entries; tag 9 marks this one.
PopupMenuItem* GetCommonPopupMenu()
{
    return OnceEntry(9, 0xDDE7EBEFu, false, 124, EntryData::None, 0, nullptr);
}
PopupMenuItem* GetPopupEntryTag3(uintptr_t uiData)
{
    return OnceEntry(3, 0xF2D4CFE7u, false, 0, EntryData::ArgumentAndUser, uiData, nullptr);
}
// The data goes into the user data alone, so it arrives with the choice record and not as the
// command argument.
PopupMenuItem* GetPopupEntryTag10(uintptr_t uiData)
{
    return OnceEntry(10, 0x2C517CA2u, false, 0, EntryData::UserOnly, uiData, nullptr);
}
PopupMenuItem* GetPopupEntryTag4(uintptr_t uiData)
{
    return OnceEntry(4, 0xC1DDF228u, false, 122, EntryData::ArgumentAndUser, uiData, nullptr);
}
PopupMenuItem* GetPopupEntryTag5()
{
    return OnceEntry(5, 0x48423F8Bu, false, 123, EntryData::None, 0, nullptr);
}
PopupMenuItem* GetPopupEntryTag7(const char* pcText)
{
    return OnceEntry(7, 0xBEEF0012u, false, 0, EntryData::SharedText, 0, pcText);
}
const char* GetStickMenuLabel()
{
    // The row found by the name carries that same name.
    return ActionViewInfoTable::FindByName("stick") != nullptr ? "stick" : "Stick";
}
// Follows the same steps as OnceEntry, but the label comes from GetStickMenuLabel and not from a
// text key. It uses the same list, so tag 6 must not be given to OnceEntry for another entry. The
// label is settled when the entry is made and stays until the cache is released.
PopupMenuItem* GetStickMenuItem(const char* pcText)
{
    constexpr uint32_t kStickTag = 6;
    PopupMenuItem* pkItem = nullptr;
    for (auto& kEntry : g_kMenus.m_kOnce)
        if (kEntry.first == kStickTag)
            pkItem = kEntry.second.get();
    if (pkItem == nullptr)
    {
        pkItem = CreatePopupMenuItem(GetStickMenuLabel(), 0, 0, nullptr, nullptr, 0, false);
        if (pkItem == nullptr)
            return nullptr;
        pkItem->SetTag(kStickTag);
        g_kMenus.m_kOnce.emplace_back(kStickTag, NiRefPtr<PopupMenuItem>(pkItem));
    }
    CopyMenuText(g_kMenus.m_acSharedText, pcText);
    pkItem->SetCommandArg(reinterpret_cast<uintptr_t>(g_kMenus.m_acSharedText));
    pkItem->SetUserData(reinterpret_cast<uintptr_t>(g_kMenus.m_acSharedText));
    return pkItem;
}
PopupMenuItem* GetPopupEntryTag1005(const char* pcText)
{
    return OnceEntry(1005, 0xD937143Fu, false, 0, EntryData::SharedText, 0, pcText);
}
// Takes its text from the second table, unlike the other entries made through OnceEntry.
PopupMenuItem* GetPopupEntryTag1013(const char* pcText)
{
    return OnceEntry(1013, 0x4F9E7082u, true, 0, EntryData::SharedText, 0, pcText);
}
PopupMenuItem* GetPopupEntry183()
{
    return FreshEntry(183, 0x46424637u, 183, 0);
}
// The flag picks the command: 1 gives 185, any other value 216. The entry has to be made anew for
// this, because a once-made entry would keep the command of its first call.
PopupMenuItem* GetPopupEntryTag1000(uint32_t uiFlag)
{
    return FreshEntry(1000, 0x5599F7CBu, uiFlag == 1 ? 185 : 216, 1000);
}
PopupMenuItem* GetPopupEntry186()
{
    return FreshEntry(186, 0x666EEAB1u, 186, 0);
}
PopupMenuItem* GetPopupEntry187()
{
    return FreshEntry(187, 0x48828BCDu, 187, 0);
}

// Has the same texts as the cascade entries but no panel attached; without a SetSubmenu by the
// caller a click only reports the choice.
PopupSubmenuItem* GetSubmenuStyleItem(uint32_t uiIndex)
{
    static constexpr uint32_t s_auiKeys[2] = {0xE54F4142u, 0x78A8A1CFu};
    if (uiIndex >= 2)
        return nullptr;
    if (!g_kMenus.m_aspSubmenuStyle[uiIndex])
        g_kMenus.m_aspSubmenuStyle[uiIndex] =
            CreatePopupSubmenuItem(GetTextByHash(s_auiKeys[uiIndex]), 0, 0, nullptr, nullptr, 0);
    return g_kMenus.m_aspSubmenuStyle[uiIndex].get();
}

// The pointer stays valid throughout, but the contents change with the next getter that stores a
// text. Releasing the menus does not clear the buffer.
const char* GetPopupSharedText()
{
    return g_kMenus.m_acSharedText;
}

// Gives up the cache's references only: entries still held by a panel live on, and the next getter
// call makes new ones. Stored texts and graphic option values remain.
void ReleasePopupMenus()
{
    g_kMenus.m_kOnce.clear();
    g_kMenus.m_kFresh.clear();
    g_kMenus.m_aspSubmenuStyle[0] = nullptr;
    g_kMenus.m_aspSubmenuStyle[1] = nullptr;
    g_kMenus.m_spNamed = nullptr;
    g_kMenus.m_spCount = nullptr;
    g_kMenus.m_spCount2 = nullptr;
    g_kMenus.m_aspCascade[0] = nullptr;
    g_kMenus.m_aspCascade[1] = nullptr;
    g_kMenus.m_spCascadePanel = nullptr;
}

void ReleaseAllPopupMenus()
{
    ReleasePopupMenus();
    for (auto& spItem : g_kMenus.m_aspResolution)
        spItem = nullptr;
    for (auto& spItem : g_kMenus.m_aspGraphic)
        spItem = nullptr;
}
