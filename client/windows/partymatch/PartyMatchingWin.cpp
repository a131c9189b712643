/*
 * Shows one page of party-matching entries and turns clicks into requests to the owner. Opening
 * resets the page and asks for page 0; SetPageInfo, AddEntry and RemoveEntry then change the
 * stored state, and FillList rebuilds the rows from it and restarts the refresh period. Update
 * asks for the page again at intervals and gives buttons back after their cool-down. Each row
 * carries its entry's index, which leads the actions to the record behind the selection, while
 * m_kSelectedName carries the selection over a refill.
 */
#include "client/windows/partymatch/PartyMatchingWin.h"

#include "client/data/text/TextLookup.h"
#include "client/data/text/WordFilter.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/friends/FriendListOwner.h"
#include "client/windows/partymatch/PartyMatchingOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kMatchTitleKey = 3813689665u;
constexpr uint32_t kMatchNameHeaderKey = 1319409301u;
constexpr uint32_t kMatchTextHeaderKey = 3856777433u;
constexpr uint32_t kMatchCaptionKey = 3823629644u;
constexpr uint32_t kMatchWithdrawKey = 1954837413u;
constexpr uint32_t kMatchWhisperKey = 845449094u;
constexpr uint32_t kMatchInviteKey = 893229738u;
constexpr int32_t kMatchNameAlign = 6;
constexpr int32_t kMatchTextAlign = 4;

// One community tab button: the stem of its scene nodes, the command it sends and the text key of
// its tooltip.
struct MatchTab
{
    const char* pcStem;
    uintptr_t uiCommand;
    uint32_t uiTooltipKey;
};
// kCmdThisTab has no case in OnEvent5, so a press on the page's own tab falls to the default and
// does nothing.
constexpr MatchTab kMatchTabs[] = {{"Friend", PartyMatchingWin::kCmdFriendTab, 3706973684u},
                                   {"Guild", PartyMatchingWin::kCmdGuildTab, 2615866612u},
                                   {"Master", PartyMatchingWin::kCmdPromiseTab, 4098636348u},
                                   {"Wedding", PartyMatchingWin::kCmdWeddingTab, 3371515716u},
                                   {"PartyMatch", PartyMatchingWin::kCmdThisTab, 474697790u},
                                   {"GuildAcademy", PartyMatchingWin::kCmdAcademyTab, 624629836u}};

// A text control over the header node one pixel lower, centred, taking no input.
void MatchHeader(GameWindowBuild& kBuild, const char* pcNode, uint32_t uiKey)
{
    if (PgWinText* pkText = kBuild.TextAtNode(pcNode, GetTextByHash(uiKey), 5))
        pkText->SetY(pkText->GetY() + 1);
}

// An action button of the four looks "<stem>Nor/Click/Over/Disable" with its centred label.
PgWinBut* MatchActionButton(GameWindowBuild& kBuild, uintptr_t uiCommand, const std::string& kStem, uint32_t uiLabelKey,
                            PgWinText** ppkLabel = nullptr)
{
    // Only c_str pointers are passed on, so the four names are held in this array until the button
    // is built. The stem "Btn01" gives "Btn01Nor", "Btn01Click", "Btn01Over" and "Btn01Disable".
    const std::string akNodes[] = {kStem + "Nor", kStem + "Click", kStem + "Over", kStem + "Disable"};
    PgWinBut* pkButton = kBuild.ButtonFromNodes(
        uiCommand, {akNodes[0].c_str(), akNodes[1].c_str(), akNodes[2].c_str(), akNodes[3].c_str()});
    PgWinText* pkLabel = TextOverButton(pkButton, GetTextByHash(uiLabelKey), 5, 1);
    if (ppkLabel != nullptr)
        *ppkLabel = pkLabel;
    return pkButton;
}

// Describes the row bar and the two cells of a row by their scene nodes, then creates the list box
// over the area of the node "Text01". Null when the description or the area's image cannot be
// built, which makes LoadFromScene fail.
SlideListWin* MakeMatchList(GameWindowBuild& kBuild, PgWin* pkParent)
{
    SLWCreateInfo kInfo;
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = kBuild.GetScene();
    spRow->m_kNodeNames = {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"};
    for (const char* pcCell : {"CharName01", "Title01"})
    {
        auto spColumn = kInfo.AddItem();
        spColumn->m_uiKind = 2;
        spColumn->m_spScene = kBuild.GetScene();
        spColumn->m_kNodeNames = {pcCell};
        // A text wider than its cell ends in "..." (the whole text is the row's tooltip).
        spColumn->m_bFitText = true;
    }
    UiNodeImage kArea;
    if (!kInfo.Build(FindUiTexture(kGameWinTexture)) ||
        !BuildUiNodeImage(kBuild.GetScene(), "Text01", FindUiTexture(kGameWinTexture), kArea))
        return nullptr;
    // The build's origin is taken off the node's position: a node at x = 120 with the origin at
    // 100 puts the list at 20.
    return CreateListBox(kArea.m_iX - kBuild.GetOriginX(), kArea.m_iY - kBuild.GetOriginY(), kArea.m_spImage.get(),
                         pkParent, kInfo, 0, false);
}

// Accepts null, so callers need not test for a button that was not built.
void SetButtonUsable(PgWinBut* pkButton, bool bUsable)
{
    if (pkButton != nullptr)
        pkButton->SetEnabled(bUsable);
}
}  // namespace

bool PartyMatchingWin::LoadFromScene(PgEventSink* pkOwner, PartyMatchingOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (pkGame == nullptr || !kBuild.Begin(*this, "Game\\PartyMatching.nif", "FriendWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.Image("Panel01", kGameWinTexture);
    kBuild.Image("IconSlot", kGameWinTexture);
    if (PgWin* pkPanel = kBuild.Image("Panel02", kGameWinTexture))
        pkPanel->SetEnabled(false);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kMatchTitleKey), 1);
    // The title, the list and the input panel are required: without one of them the build stops
    // and reports failure.
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    kBuild.Button(kCmdClose, "Cls");

    m_pkListBox = MakeMatchList(kBuild, this);
    if (m_pkListBox == nullptr)
        return false;
    // Left and right clicks on a row arrive under separate commands, though OnEvent5 treats both
    // as a choice of the row.
    m_pkListBox->m_uiRowCommandId = kCmdRowLeft;
    m_pkListBox->m_uiSecondRowCommandId = kCmdRowRight;
    m_pkListBox->SetRowTooltipWin(GetSharedUiTooltip());
    MatchHeader(kBuild, "CharName", kMatchNameHeaderKey);
    MatchHeader(kBuild, "Title", kMatchTextHeaderKey);

    for (const MatchTab& kTab : kMatchTabs)
        TooltipButton(kBuild, kTab.uiCommand, kTab.pcStem, GetTextByHash(kTab.uiTooltipKey));
    kBuild.Button(kCmdPrevPage, "PrePage");
    kBuild.Button(kCmdNextPage, "NextPage");

    kBuild.TextAtNode("TextInput", GetTextByHash(kMatchCaptionKey), 5);
    PgWin* pkInputPanel = kBuild.Image("TextInput01", kGameWinTexture);
    if (pkInputPanel == nullptr)
        return false;
    const uint32_t uiFontHeight = GetUiFontHeight(0);
    // The box starts half a font height down the panel: a height of 12 gives y = 6.
    m_pkEditBox = CreateEditBox(0, static_cast<int32_t>(uiFontHeight / 2), static_cast<uint32_t>(pkInputPanel->GetWidth()),
                                uiFontHeight, pkInputPanel, 0x50000000u, kTextCapacity, 1, false, 0, true);

    // Only this button's label is kept, because SetPageInfo and PlayOpenSound change its text
    // later.
    m_pkRegister = MatchActionButton(kBuild, kCmdRegister, "Btn01", kRegisterKey, &m_pkRegisterLabel);
    m_pkWithdraw = MatchActionButton(kBuild, kCmdWithdraw, "Btn02", kMatchWithdrawKey);
    m_pkWhisper = MatchActionButton(kBuild, kCmdWhisper, "Btn03", kMatchWhisperKey);
    m_pkInvite = MatchActionButton(kBuild, kCmdInvite, "Btn04", kMatchInviteKey);
    kBuild.Place(0.4f, 0.5f);
    return true;
}

bool PartyMatchingWin::IsCooling(const CoolDown& kCool) const
{
    // The unsigned difference stays right when the clock wraps at 2^32: a start of 4294967000 and
    // a reading of 704 give 1000 ms. A difference of exactly kCoolDownMs still counts as cooling.
    // The owner is used unchecked as soon as a cool-down runs.
    return kCool.bRunning && m_pkGame->GetTickMilliseconds() - kCool.uiStart <= kCoolDownMs;
}

void PartyMatchingWin::StartCooling(CoolDown& rkCool)
{
    rkCool.bRunning = true;
    rkCool.uiStart = m_pkGame->GetTickMilliseconds();
}

// Resets the whole page for a new opening as well as playing the sound: cool-downs, page state,
// buttons, entries, rows, typed text and selection. Data from an earlier opening therefore does
// not show while the first page is awaited.
void PartyMatchingWin::PlayOpenSound()
{
    m_kRegisterCool = CoolDown();
    m_kWithdrawCool = CoolDown();
    m_kInviteCool = CoolDown();
    m_uiPage = 0;
    m_uiPageCount = 0;
    m_ucRegistered = 0;
    if (m_pkRegisterLabel != nullptr)
        m_pkRegisterLabel->SetText(GetTextByHash(kRegisterKey));
    // Withdrawing needs a registration, and none is assumed until SetPageInfo reports one.
    SetButtonUsable(m_pkWithdraw, false);
    SetButtonUsable(m_pkRegister, true);
    SetButtonUsable(m_pkInvite, true);
    SetButtonUsable(m_pkWhisper, true);
    m_kEntries.Clear();
    if (m_pkListBox != nullptr)
    {
        m_pkListBox->Clear();
        m_pkListBox->RefreshRows();
    }
    // A negative start switches the periodic request off until FillList sets it, so the request
    // below is not repeated by Update before a list has been filled in.
    m_fRefreshStart = -1.0f;
    if (m_pkGame != nullptr)
        m_pkGame->SendPartyMatchListRequest(0, kEntriesPerPage);
    if (m_pkEditBox != nullptr)
        m_pkEditBox->ClearText();
    m_kSelectedName.clear();
    PgWinFrame::PlayOpenSound();
}

void PartyMatchingWin::SetPageInfo(uint32_t uiPage, uint32_t uiPageCount, uint8_t ucRegistered)
{
    // Replaces the number that the previous and next commands changed in advance, so the page
    // reported here wins.
    m_uiPage = uiPage;
    m_uiPageCount = uiPageCount;
    m_ucRegistered = ucRegistered;
    if (m_pkRegisterLabel != nullptr)
        m_pkRegisterLabel->SetText(GetTextByHash(ucRegistered != 0 ? kRegisteredKey : kRegisterKey));
    SetButtonUsable(m_pkWithdraw, ucRegistered != 0);
}

void PartyMatchingWin::AddEntry(const PartyMatchingRecord& kEntry)
{
    m_kEntries.AddOrUpdate(kEntry);
}

int PartyMatchingWin::RemoveEntry(const CharNameKey& kName)
{
    return m_kEntries.RemoveName(kName) ? 1 : 0;
}

const PartyMatchingRecord* PartyMatchingWin::GetEntry(uint32_t uiIndex) const
{
    // The index is a position counted from the front of the entries, so it holds only until they
    // change; FillList gives the rows new ones.
    if (uiIndex >= static_cast<uint32_t>(m_kEntries.GetCount()))
        return nullptr;
    auto kIt = m_kEntries.GetEntries().begin();
    std::advance(kIt, uiIndex);
    return &*kIt;
}

bool PartyMatchingWin::IsOwnName(const std::string& kName) const
{
    // Without an owner or an own name the answer is false, and the name is treated as another
    // player's.
    const char* pcOwn = m_pkGame != nullptr ? m_pkGame->GetOwnCharacterName() : nullptr;
    return pcOwn != nullptr && kName == pcOwn;
}

void PartyMatchingWin::EnableWhisperAndInvite()
{
    // Whispering has no cool-down. Inviting stays disabled while its own runs; Update enables it
    // at the end.
    SetButtonUsable(m_pkWhisper, true);
    if (!IsCooling(m_kInviteCool))
        SetButtonUsable(m_pkInvite, true);
}

void PartyMatchingWin::FillList()
{
    if (m_pkListBox == nullptr)
        return;
    m_pkListBox->Clear();
    // The selection is looked up again by name, because the same player may stand in another row
    // after the refill.
    const bool bHadSelection = !m_kSelectedName.empty();
    int32_t iSelectedRow = -1;
    uint32_t uiRow = 0;
    for (const PartyMatchingRecord& kEntry : m_kEntries.GetEntries())
    {
        // Entries beyond the page size stay in m_kEntries but get no row.
        if (uiRow >= kEntriesPerPage)
            break;
        const std::string kName = kEntry.GetName().Text();
        const uint32_t uiListRow = m_pkListBox->AddRow(kName.c_str());
        if (bHadSelection && kName == m_kSelectedName)
            iSelectedRow = static_cast<int32_t>(uiListRow);
        const std::string kText = kEntry.GetText();
        m_pkListBox->SetCellText(uiListRow, 1, kText.c_str());
        // The row's data is the entry's index, which SelectedEntry reads back and hands to
        // GetEntry.
        m_pkListBox->SetRowData(uiListRow, uiRow);
        m_pkListBox->SetRowTooltipText(uiListRow, kText.c_str());
        ++uiRow;
    }
    if (iSelectedRow >= 0)
    {
        m_pkListBox->SelectRow(static_cast<uint32_t>(iSelectedRow));
        // The same rule as in OnRowChosen: players can neither invite nor whisper to themselves.
        if (IsOwnName(m_kSelectedName))
        {
            SetButtonUsable(m_pkInvite, false);
            SetButtonUsable(m_pkWhisper, false);
        }
        else
            EnableWhisperAndInvite();
    }
    else
    {
        // The selected player is not among the rows any more. Forgetting the name keeps a later
        // refill from selecting that player again unasked.
        m_kSelectedName.clear();
        EnableWhisperAndInvite();
    }
    m_pkListBox->SetColumnAlign(0, kMatchNameAlign);
    m_pkListBox->SetColumnAlign(1, kMatchTextAlign);
    m_pkListBox->RefreshRows();
    // The next request is due kRefreshSeconds after this fill; the first fill after opening is
    // what starts the cycle.
    m_fRefreshStart = GetWindowClock().fNow;
}

void PartyMatchingWin::RequestCurrentPage()
{
    if (m_pkGame != nullptr)
        m_pkGame->SendPartyMatchListRequest(static_cast<uint16_t>(m_uiPage), kEntriesPerPage);
}

void PartyMatchingWin::Update(float)
{
    // While the window is hidden no page is requested and no button is given back; a cool-down
    // that ended meanwhile is handled in the first update after it is visible again.
    if (!IsVisible() || m_pkGame == nullptr)
        return;
    const float fNow = GetWindowClock().fNow;
    if (m_fRefreshStart >= 0.0f && fNow - m_fRefreshStart >= kRefreshSeconds)
    {
        // The next period counts from now: one request per period however long the frame was.
        m_fRefreshStart = fNow;
        RequestCurrentPage();
    }
    // bRunning tells a cool-down that has just ended from none at all, so the button is enabled
    // once and not every frame.
    if (m_kRegisterCool.bRunning && !IsCooling(m_kRegisterCool))
    {
        m_kRegisterCool = CoolDown();
        SetButtonUsable(m_pkRegister, true);
    }
    if (m_kWithdrawCool.bRunning && !IsCooling(m_kWithdrawCool))
    {
        m_kWithdrawCool = CoolDown();
        // The button comes back only if the page still counts as registered, since otherwise there
        // is nothing to withdraw.
        if (m_ucRegistered != 0)
            SetButtonUsable(m_pkWithdraw, true);
    }
    if (m_kInviteCool.bRunning && !IsCooling(m_kInviteCool))
    {
        m_kInviteCool = CoolDown();
        SetButtonUsable(m_pkInvite, true);
    }
}

const PartyMatchingRecord* PartyMatchingWin::SelectedEntry() const
{
    if (m_pkListBox == nullptr)
        return nullptr;
    const int32_t iRow = m_pkListBox->GetSelectedRow();
    uint32_t uiIndex = 0;
    // Null also covers a row without data and, through GetEntry, an index past the end of the
    // entries, so callers have to test the result.
    if (iRow < 0 || !m_pkListBox->GetRowData(static_cast<uint32_t>(iRow), uiIndex))
        return nullptr;
    return GetEntry(uiIndex);
}

void PartyMatchingWin::OnRowChosen()
{
    const PartyMatchingRecord* pkEntry = SelectedEntry();
    if (pkEntry == nullptr)
        return;
    // Kept as a name for FillList, which finds the row again by it.
    m_kSelectedName = pkEntry->GetName().Text();
    if (IsOwnName(m_kSelectedName))
    {
        SetButtonUsable(m_pkInvite, false);
        SetButtonUsable(m_pkWhisper, false);
    }
    else
        EnableWhisperAndInvite();
}

void PartyMatchingWin::Register()
{
    // Tested before the text, so a press during the cool-down does not bring up the empty-text
    // notice.
    if (IsCooling(m_kRegisterCool))
        return;
    const char* pcText = m_pkEditBox != nullptr ? m_pkEditBox->GetText() : nullptr;
    if (pcText == nullptr || pcText[0] == '\0')
    {
        m_pkGame->ShowPartyMatchNotice(GetTextByHash(kEmptyTextKey));
        return;
    }
    // The copy keeps the typed text independent of the edit box while it is filtered.
    const std::string kTyped(pcText);
    const char* pcFiltered = ApplySlanderFilter(kTyped.c_str());
    uint8_t aucText[PartyMatchingOwner::kMatchTextBytes] = {};
    // At most 127 bytes go into the zeroed 128-byte field, so its last byte stays zero: a text of
    // 200 bytes is cut to 127. A null result from the filter leaves the field all zero.
    if (pcFiltered != nullptr)
        std::memcpy(aucText, pcFiltered, std::min(std::strlen(pcFiltered), sizeof(aucText) - 1));
    m_pkGame->SendPartyMatchRegister(aucText);
    m_pkEditBox->ClearText();
    StartCooling(m_kRegisterCool);
    SetButtonUsable(m_pkRegister, false);
}

void PartyMatchingWin::Withdraw()
{
    if (IsCooling(m_kWithdrawCool))
        return;
    // m_ucRegistered is not changed here; it keeps its value until SetPageInfo brings the next
    // one.
    m_pkGame->SendPartyMatchWithdraw();
    StartCooling(m_kWithdrawCool);
    SetButtonUsable(m_pkWithdraw, false);
}

void PartyMatchingWin::Whisper()
{
    const PartyMatchingRecord* pkEntry = SelectedEntry();
    if (pkEntry == nullptr)
    {
        m_pkGame->ShowPartyMatchNotice(GetTextByHash(kNoSelectionKey));
        return;
    }
    // Starts no cool-down, unlike registering, withdrawing and inviting.
    m_pkGame->StartWhisper(pkEntry->GetName().Text().c_str());
}

void PartyMatchingWin::Invite()
{
    const PartyMatchingRecord* pkEntry = SelectedEntry();
    if (pkEntry == nullptr)
    {
        m_pkGame->ShowPartyMatchNotice(GetTextByHash(kNoSelectionKey));
        return;
    }
    // Tested after the selection, so a press without a chosen row shows the notice even during the
    // cool-down.
    if (IsCooling(m_kInviteCool))
        return;
    m_pkGame->SendPartyInvite(pkEntry->GetName().Text().c_str());
    StartCooling(m_kInviteCool);
    SetButtonUsable(m_pkInvite, false);
}

void PartyMatchingWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    // Register, Withdraw, Whisper and Invite use the owner unchecked and rely on this test.
    if (m_pkGame == nullptr)
        return;
    switch (uiA)
    {
    case kCmdClose:
        // The tooltip is hidden before the tab is closed, while the window that owns it is still
        // in place.
        m_pkGame->HideTextTooltipOf(this);
        m_pkGame->CloseSocialTabWin();
        return;
    case kCmdPrevPage:
        // The number is unsigned, so a step below 0 would wrap. It moves before the reply comes,
        // and the rows are emptied so that the old page is not shown under the new number.
        // m_kSelectedName stays, and FillList selects that player again if the new page lists
        // them.
        if (m_uiPage > 0)
        {
            --m_uiPage;
            RequestCurrentPage();
            if (m_pkListBox != nullptr)
                m_pkListBox->Clear();
        }
        return;
    case kCmdNextPage:
        // The count is tested first because 0 - 1 would wrap to the largest unsigned value and let
        // every page through. Pages count from 0: with 5 of them, the step from 3 to 4 is the
        // last.
        if (m_uiPageCount > 0 && m_uiPage < m_uiPageCount - 1)
        {
            ++m_uiPage;
            RequestCurrentPage();
            if (m_pkListBox != nullptr)
                m_pkListBox->Clear();
        }
        return;
    case kCmdRowLeft:
    case kCmdRowRight:
        OnRowChosen();
        return;
    case kCmdRegister:
        Register();
        return;
    case kCmdWithdraw:
        Withdraw();
        return;
    case kCmdWhisper:
        Whisper();
        return;
    case kCmdInvite:
        Invite();
        return;
    // The tab commands change nothing in this window; they pass the tab number to the owner, which
    // does the switching.
    case kCmdFriendTab:
        m_pkGame->PostCommunityTabEvent(kCommunityTabFriends);
        return;
    case kCmdGuildTab:
        m_pkGame->PostCommunityTabEvent(kCommunityTabGuild);
        return;
    case kCmdWeddingTab:
        m_pkGame->PostCommunityTabEvent(kCommunityTabWedding);
        return;
    case kCmdPromiseTab:
        m_pkGame->PostCommunityTabEvent(kCommunityTabPromise);
        return;
    case kCmdAcademyTab:
        m_pkGame->PostCommunityTabEvent(kCommunityTabGuildAcademy);
        return;
    default:
        return;
    }
}

PartyMatchingWin* CreatePartyMatchingWin(PgEventSink* pkOwner, PartyMatchingOwner* pkGame)
{
    return CreateGameWindow<PartyMatchingWin>(pkOwner, pkGame);
}
