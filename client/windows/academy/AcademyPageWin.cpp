// The academy page of the community windows and its notice editor.
#include "client/characters/CharRequests.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/characters/stats/ClassMasks.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int32_t kPageCentre = 5;
constexpr int32_t kPageLeft = 4;

// These ids are handed to the controls in LoadFromScene and come back as uiA in
// GuildAcademyWin::OnEvent5. The tab ids 26 to 30 must stay consecutive and in this order, because
// OnEvent5 subtracts the first one to index its tab table.
enum PageCommand : uintptr_t
{
    kPageTabAcademy = 9,
    kPageClose = 10,
    kPageNotice = 11,
    kPageJoin = 12,
    kPageMasterAction = 13,
    kPageParty = 14,
    kPageMemberSlide = 17,
    kPageNoticeSlide = 18,
    // Base of five ids, one per column title: 19 to 23 are taken, which is why the next one is 24.
    kPageSortFirst = 19,
    kPageMemberMenu = 24,
    kPageRowClick = 25,
    kPageTabFriend = 26,
    kPageTabGuild = 27,
    kPageTabWedding = 28,
    kPageTabPartyMatch = 29,
    kPageTabMaster = 30,
};

// Tags of the member menu's entries. The chosen entry's tag returns in PopupChoice::m_uiTag, so
// the order of the entries on screen does not matter to OnEvent.
enum MenuItem : uint32_t
{
    kItemWhisper = 1006,
    kItemInvite = 1007,
    kItemMemberAction = 1008,
    kItemExpel = 1009,
};

// One menu for all instances of the page, created at the first call. This reference keeps the menu
// alive; m_pkMenu is a plain pointer to the same object, so the two are reset together.
NiRefPtr<StackPanelWin>& PageMenu()
{
    static NiRefPtr<StackPanelWin> s_spMenu;
    return s_spMenu;
}

// An unset hook counts as false; calling an empty std::function would throw.
bool HookTrue(const std::function<bool()>& kHook)
{
    return kHook && kHook();
}

std::string PageFormat(uint32_t uiKey, std::initializer_list<std::string_view> kArgs)
{
    return FormatTableText(GetTextByHash(uiKey), kArgs);
}
}  // namespace

// Builds the line that both the page and the money window show. Missing tables count as zeros, so
// it can be called before any academy data has arrived. The argument order belongs to the table
// text: the CountDovera result, the member count, then value B before value A.
std::string AcademySummaryLine()
{
    const GuildAcademyMemberTable* pkTable = GetGuildAcademyMemberTable();
    const academy::GuildAcademyData* pkData = GetGuildAcademyData();
    const int iDovera = pkTable != nullptr ? pkTable->CountDovera() : 0;
    const int iCount = pkTable != nullptr ? pkTable->GetCount() : 0;
    const uint32_t uiB = pkData != nullptr ? pkData->GetInfo().uiValueB : 0;
    const uint32_t uiA = pkData != nullptr ? pkData->GetInfo().uiValueA : 0;
    return PageFormat(3478202674u, {std::to_string(iDovera), std::to_string(iCount), std::to_string(uiB), std::to_string(uiA)});
}

// ---- The page --------------------------------------------------------------------------------------

GuildAcademyWin* CreateGuildAcademyWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildAcademyWin>(pkOwner);
}

// The load fails without the common nodes, the "Text01" node or the member list. Everything else
// is optional: its pointer may stay null and is tested where it is used.
bool GuildAcademyWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildAcademyWin.nif", AcademyWindowClass::kAcademy, pkOwner) ||
        !kBuild.CommonNodes(3813689665u))
        return false;
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    // Only the node's existence matters here, the coordinates are not read again; the three info
    // lines further down are all built on it.
    if (!GetNodeScreenRect(kBuild.GetScene(), "Text01", iX, iY, iW, iH))
        return false;
    // m_pkList is used without a check right after this, so a failed build has to leave the
    // method. The columns are name, class, level, a fixed text and the date, in the order
    // RebuildMemberList fills them.
    if (!BuildList(kBuild, "SubText01", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                   {"Column01", "Column02", "Column03", "Column04", "Column05"}, kPageMemberSlide))
        return false;
    // The two row commands differ in effect: the first merely hides the tooltip, the second opens
    // the menu for the selected member.
    m_pkList->m_uiRowCommandId = kPageRowClick;
    m_pkList->m_uiSecondRowCommandId = kPageMemberMenu;
    m_pkNotice = BuildColumnList(kBuild, this, "SubText02", {"ColumnBarNor01"}, {"Column06"}, 0);
    // The notice bar's step buttons carry their number after the state in the scene; the bar
    // looks them up with the number first.
    for (const char* pcButton : {"Dn", "Up"})
        for (const char* pcState : {"Nor", "Click", "Over"})
        {
            // For example "SlideBar_DnBtnNor01" becomes "SlideBar_DnBtn01Nor", which fits the stem
            // "SlideBar_DnBtn01" given to CreateSlideBar below. The renaming therefore has to come
            // first.
            const std::string kFrom = std::string("SlideBar_") + pcButton + "Btn" + pcState + "01";
            const std::string kTo = std::string("SlideBar_") + pcButton + "Btn01" + pcState;
            if (NiAVObject* pkNode = kBuild.GetScene()->FindObjectByName(kFrom.c_str()))
                pkNode->SetName(kTo.c_str());
        }
    UiNodeImage kThumb;
    // Without the thumb image no bar is made; the notice is then still filled, but has no bar to
    // scroll it.
    if (BuildUiNodeImage(kBuild.GetScene(), "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
    {
        m_pkNoticeBar = CreateSlideBar(kBuild.GetScene(), "SlideBar01", "SlideBar_UpBtn01", "SlideBar_DnBtn01",
                                       kThumb.m_spImage.get(), 0, this);
        if (m_pkNoticeBar != nullptr)
        {
            m_pkNoticeBar->m_uiOrientation = 1;
            // Moving the bar sends this command, and OnEvent5 copies the bar's position into the
            // notice list's top row.
            m_pkNoticeBar->m_uiCommandId = kPageNoticeSlide;
        }
    }
    // Same order as the list columns, since title i sends kPageSortFirst + i: the third title
    // sends 21 and sorts column 2, the level.
    const uint32_t auiTitles[] = {1319409301u, 1247775651u, 2348281089u, 3101999084u, 3993097191u};
    char acStem[16];
    for (uint32_t i = 0; i < 5; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "Title%02u", i + 1);
        if (PgWinBut* pkTitle = kBuild.Button(kPageSortFirst + i, acStem))
            CreateButtonCaption(pkTitle, GetTextByHash(auiTitles[i]));
    }
    // The three info lines: the master 15 above the node, the counts 1 below, the time 17 below.
    auto Line = [&](int32_t iShift) {
        PgWinText* pkText = kBuild.TextAtNode("Text01", "", kPageLeft);
        if (pkText != nullptr)
        {
            pkText->SetPosition(pkText->GetX(), pkText->GetY() + iShift);
            pkText->SetEnabled(false);
        }
        return pkText;
    };
    m_pkMasterLine = Line(-15);
    m_pkCountLine = Line(1);
    m_pkTimeLine = Line(17);
    if (PgWinBut* pkJoin = kBuild.Button(kPageJoin, "Btn01"))
        CreateButtonCaption(pkJoin, GetTextByHash(3494915123u));
    if (PgWinBut* pkAction = kBuild.Button(kPageMasterAction, "Btn02"))
        CreateButtonCaption(pkAction, GetTextByHash(643273861u));
    if (PgWinBut* pkParty = kBuild.Button(kPageParty, "Btn03"))
        CreateButtonCaption(pkParty, GetTextByHash(725457588u));
    m_pkNoticeButton = kBuild.Button(kPageNotice, "Btn05");
    if (m_pkNoticeButton != nullptr)
    {
        CreateButtonCaption(m_pkNoticeButton, GetTextByHash(2463218933u));
        // Hidden at first; Refresh shows it when the guild master hook says yes.
        m_pkNoticeButton->SetVisible(false);
    }
    TooltipButton(kBuild, kPageTabFriend, "Friend", GetTextByHash(3706973684u));
    TooltipButton(kBuild, kPageTabGuild, "Guild", GetTextByHash(2615866612u));
    TooltipButton(kBuild, kPageTabAcademy, "GuildAcademy", GetTextByHash(624629836u));
    TooltipButton(kBuild, kPageTabMaster, "Master", GetTextByHash(3975431740u));
    TooltipButton(kBuild, kPageTabWedding, "Wedding", GetTextByHash(3371515716u));
    TooltipButton(kBuild, kPageTabPartyMatch, "PartyMatch", GetTextByHash(474697790u));
    // The editor is made together with the page and reused; the notice button just opens it.
    m_pkEditor = CreateGuildAcademyNoticeEditorWin(nullptr);
    kBuild.Place(0.4f, 0.5f);
    return true;
}

// The menu is held by a static and would outlive the window, although it was made with this window
// as its receiver, so it has to be destroyed here.
void GuildAcademyWin::OnDestroy()
{
    DestroyCommunityMenu(PageMenu());
    m_pkMenu = nullptr;
}

// Passes the event on to the friend window's hook, if one is set.
void GuildAcademyWin::OnBroughtToFront()
{
    if (const auto& kBring = GetAcademyWindowHooks().kBringFriendAddToFront)
        kBring();
}

// The text is copied into a member because only its address is dispatched, and callers pass
// temporaries such as the result of FormatTableText. The copy stays valid until the next Print.
void GuildAcademyWin::Print(const char* pcText)
{
    if (pcText == nullptr)
        return;
    m_kPrinted = pcText;
    DispatchPhase(24, reinterpret_cast<uintptr_t>(m_kPrinted.c_str()), 1);
}

// Takes the name from column 0 of the selected row, not from the member table, because sorting
// makes row numbers and table indices differ. When it returns false, rkName is left unchanged.
bool GuildAcademyWin::SelectedName(CharNameKey& rkName) const
{
    if (m_pkList == nullptr)
        return false;
    const int32_t iRow = m_pkList->GetSelectedRow();
    if (iRow < 0)
        return false;
    const char* pcName = m_pkList->GetCellText(static_cast<uint32_t>(iRow), 0);
    if (pcName == nullptr)
        return false;
    rkName = CharNameKey::FromText(pcName);
    return true;
}

// Empties the list and fills it again from the member table, then sorts, aligns and redraws it.
// Without a member table the list simply ends up empty.
void GuildAcademyWin::RebuildMemberList()
{
    if (m_pkList == nullptr)
        return;
    m_pkList->Clear();
    if (const GuildAcademyMemberTable* pkTable = GetGuildAcademyMemberTable())
    {
        for (int i = 0; i < pkTable->GetCount(); ++i)
        {
            const uint8_t* pucRecord = pkTable->GetAt(i);
            const uint32_t uiRow = m_pkList->AddRow(GuildAcademyMemberTable::NameOf(pucRecord).Text().c_str());
            m_pkList->SetCellText(uiRow, 1, GetClassDisplayName(pucRecord[AcademyRecord::kClass]));
            m_pkList->SetCellText(uiRow, 2, std::to_string(pucRecord[AcademyRecord::kLevel]).c_str());
            // This column holds the same text in every row, whatever the record says.
            m_pkList->SetCellText(uiRow, 3, GetTextByHash(407122043u));
            const uint32_t uiDate = GuildAcademyMemberTable::DateOf(pucRecord);
            char acDate[32];
            // The parts are not padded with zeros, so a date reads like 2024-3-7.
            std::snprintf(acDate, sizeof(acDate), "%u-%u-%u", StatusWord::GetYear(uiDate), StatusWord::GetMonth(uiDate),
                          StatusWord::GetDay(uiDate));
            m_pkList->SetCellText(uiRow, 4, acDate);
            // Keeps the index in the member table, which the row number stops matching once the
            // list is sorted.
            m_pkList->SetRowData(uiRow, static_cast<uint32_t>(i));
            // Only the lowest bit of the state picks the colour: state 3 gives a yellow row, state
            // 2 a grey one.
            if ((GuildAcademyMemberTable::StateOf(pucRecord) & 1u) != 0)
                m_pkList->SetRowColor(uiRow, 255, 255, 0);
            else
                m_pkList->SetRowColor(uiRow, 200, 200, 200);
        }
    }
    m_pkList->Sort(m_uiSortColumn, false, false);
    m_pkList->SetAllAlign(kPageCentre);
    RefreshList();
}

// Brings the whole page in line with the current data: member list, notice button, info lines and
// notice. It runs on event 69 and after a member was removed.
void GuildAcademyWin::Refresh()
{
    const AcademyWindowHooks& rkHooks = GetAcademyWindowHooks();
    RebuildMemberList();
    if (m_pkNoticeButton != nullptr)
        m_pkNoticeButton->SetVisible(HookTrue(rkHooks.kGuildMaster));
    const academy::GuildAcademyData* pkData = GetGuildAcademyData();
    // Either being an academy member or being in the guild is enough to see the info. Without
    // academy data the lines and the notice stay hidden even then.
    const bool bShown = (pkData != nullptr && pkData->IsAcademyMember()) || HookTrue(rkHooks.kInGuild);
    PgWinText* apkLines[] = {m_pkMasterLine, m_pkCountLine, m_pkTimeLine};
    if (bShown && pkData != nullptr)
    {
        const academy::GuildAcademyInfo& rkInfo = pkData->GetInfo();
        // The entries match apkLines by index. The time is split into hours and minutes with the
        // rest dropped: 7384 gives 2 and 3.
        const std::string kLines[] = {
            PageFormat(3774630445u, {rkInfo.kMaster.Text()}), AcademySummaryLine(),
            PageFormat(2984560703u, {std::to_string(rkInfo.uiTime / 3600), std::to_string((rkInfo.uiTime % 3600) / 60)})};
        for (int i = 0; i < 3; ++i)
            if (apkLines[i] != nullptr)
            {
                apkLines[i]->SetText(kLines[i].c_str());
                apkLines[i]->SetVisible(true);
            }
    }
    else
        for (PgWinText* pkLine : apkLines)
            if (pkLine != nullptr)
                pkLine->SetVisible(false);
    if (m_pkNotice == nullptr)
        return;
    m_pkNotice->Clear();
    if (!bShown || pkData == nullptr || pkData->GetInfo().acNotice[0] == '\0')
    {
        // The list was just cleared, so it must be redrawn before leaving or the old notice would
        // stay on screen.
        m_pkNotice->RefreshRows();
        return;
    }
    // A heading and a blank row come first, so the notice itself starts at row 2.
    m_pkNotice->AddRow(FormatTableText("%s :", {GetTextByHash(3856777433u)}).c_str());
    m_pkNotice->AddRow("");
    // The cell can be asked for its width now that the heading row exists; the list's own width is
    // the fallback.
    UiLabel* pkCell = m_pkNotice->GetCell(0, 0);
    // Keeps 30 free beside the text and never goes below 16, so the break search gets a positive
    // width: a cell of 200 leaves 170, one of 40 leaves 16.
    const int32_t iWidth = std::max((pkCell != nullptr ? pkCell->GetWidth() : m_pkNotice->GetWidth()) - 30, 16);
    GlyphAtlasFont* pkFont = FindUiFont(0);
    const std::string kNotice(pkData->GetInfo().acNotice);
    const char* pcLine = kNotice.c_str();
    const char* pcEnd = pcLine + kNotice.size();
    while (pcLine < pcEnd)
    {
        const char* pcNext = pkFont != nullptr ? pkFont->FindLineBreak(pcLine, iWidth, false) : nullptr;
        // With no font, no break found, or a break that does not advance or lies past the end, the
        // whole rest becomes one row. So pcLine moves forward in every pass and the loop ends.
        const char* pcStop = (pcNext == nullptr || pcNext <= pcLine || pcNext > pcEnd) ? pcEnd : pcNext;
        std::string kLine(pcLine, static_cast<size_t>(pcStop - pcLine));
        // Each piece becomes its own row, so the line break that ended it is removed: "abc\r\n" is
        // added as "abc" behind the indent.
        while (!kLine.empty() && (kLine.back() == '\n' || kLine.back() == '\r'))
            kLine.pop_back();
        m_pkNotice->AddRow(("   " + kLine).c_str());
        pcLine = pcStop;
        // Spaces at the wrapping point are skipped, otherwise the next row would be indented
        // further than the others.
        while (pcLine < pcEnd && *pcLine == ' ')
            ++pcLine;
    }
    m_pkNotice->SetAllAlign(kPageLeft);
    m_pkNotice->RefreshRows();
    // The range is taken after all rows were added and laid out, because it depends on them.
    if (m_pkNoticeBar != nullptr)
        m_pkNoticeBar->SetRange(m_pkNotice->GetScrollRange());
}

// Looks for the old name among the members first and returns once it is found there. Only a name
// that is not in the table is compared with the master's, and an empty new name never replaces
// that one.
void GuildAcademyWin::RenameMember(const CharNameKey& kOld, const CharNameKey& kNew)
{
    // The ranking renames its rows itself (the in-game state calls it with the same names).
    GuildAcademyMemberTable* pkTable = GetGuildAcademyMemberTable();
    academy::GuildAcademyData* pkData = GetGuildAcademyData();
    if (pkTable != nullptr && pkTable->FindIndex(kOld) >= 0)
    {
        pkTable->Rename(kOld, kNew);
        RebuildMemberList();
        return;
    }
    if (pkData != nullptr && kNew.aucBytes[0] != 0 && pkData->IsMaster(kOld))
    {
        pkData->GetInfo().kMaster = kNew;
        // Rewrites this one line with the same table text as Refresh, so the list and the notice
        // need no rebuild.
        if (m_pkMasterLine != nullptr)
            m_pkMasterLine->SetText(PageFormat(3774630445u, {kNew.Text()}).c_str());
    }
}

// Refreshes when the table reports a removal or when there is no table at all; a name the table
// did not remove leaves the page as it is.
void GuildAcademyWin::RemoveMember(const CharNameKey& kName)
{
    GuildAcademyMemberTable* pkTable = GetGuildAcademyMemberTable();
    if (pkTable == nullptr || pkTable->RemoveMember(kName))
        Refresh();
}

// Builds the menu for the selected member from the player's rights. The choice comes back later
// through OnEvent as a tag.
void GuildAcademyWin::OpenMemberMenu()
{
    CharNameKey kName;
    if (!SelectedName(kName))
        return;
    // The former menu goes before anything else is decided, so leaving early cannot keep entries
    // meant for another member.
    DestroyCommunityMenu(PageMenu());
    m_pkMenu = nullptr;
    m_kMenuItems.clear();
    // The player's own row gets no menu; popups that are still open are closed instead.
    if (kName == CharNameKey::FromText(PlayerCharData::Get().GetName()))
    {
        UiWindowManager::Get().ClosePopups(nullptr);
        return;
    }
    const AcademyWindowHooks& rkHooks = GetAcademyWindowHooks();
    // Whispering is always offered, so the list has one to four entries, which the switch below
    // relies on. A player with grade 1 who is not guild master gets three: whisper, member action
    // and invite.
    std::vector<std::pair<const char*, uint32_t>> kEntries = {{GetTextByHash(3203334162u), kItemWhisper}};
    if (rkHooks.kGradeAtMost && rkHooks.kGradeAtMost(3))
        kEntries.push_back({GetTextByHash(3622063656u), kItemMemberAction});
    if (rkHooks.kGradeAtMost && rkHooks.kGradeAtMost(1))
        kEntries.push_back({GetTextByHash(743537826u), kItemInvite});
    if (HookTrue(rkHooks.kGuildMaster))
        kEntries.push_back({GetTextByHash(2846398429u), kItemExpel});
    for (const auto& kEntry : kEntries)
        m_kMenuItems.push_back(kEntry.second);
    // MakeCommunityMenu is given a braced list whose length is fixed in the source, hence one case
    // per size. A fifth kind of entry would need its own case, since default passes exactly four.
    switch (kEntries.size())
    {
    case 1: PageMenu() = MakeCommunityMenu(this, {kEntries[0]}); break;
    case 2: PageMenu() = MakeCommunityMenu(this, {kEntries[0], kEntries[1]}); break;
    case 3: PageMenu() = MakeCommunityMenu(this, {kEntries[0], kEntries[1], kEntries[2]}); break;
    default: PageMenu() = MakeCommunityMenu(this, {kEntries[0], kEntries[1], kEntries[2], kEntries[3]}); break;
    }
    m_pkMenu = PageMenu().get();
    OpenCommunityMenu(PageMenu().get());
}

// Receives the commands of the page's buttons, lists and bar. Single ids are handled in the
// switch; the sort titles and the tabs are ranges and are handled after it.
void GuildAcademyWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    const AcademyWindowHooks& rkHooks = GetAcademyWindowHooks();
    academy::GuildAcademyData* pkData = GetGuildAcademyData();
    CharNameKey kName;
    switch (uiA)
    {
    case kPageClose:
        HideOwnSharedTooltip(*this);
        // If the hook is set it takes over the closing completely; the page closes itself only
        // without it.
        if (rkHooks.kCloseSocialTab)
            rkHooks.kCloseSocialTab();
        else
            UiWindowManager::Get().CloseWindow(this);
        return;
    case kPageNotice:
        // Asked again on the click, because the button's visibility reflects the last Refresh and
        // the rank may have changed since.
        if (HookTrue(rkHooks.kGuildMaster))
        {
            if (m_pkEditor != nullptr)
                UiWindowManager::Get().OpenWindow(m_pkEditor);
        }
        else
            ShowMessageWin(1, "%s", GetTextByHash(71048826u));
        return;
    case kPageJoin:
        if (pkData != nullptr && pkData->IsAcademyMember())
            Print(GetTextByHash(4197062783u));
        else if (PlayerCharData::Get().GetLevel() < 61)
            GetAcademyJoinRequest();
        else
            Print(FormatTableText(GetTextByHash(1854058688u), {"60"}).c_str());
        return;
    case kPageMasterAction:
        if (pkData != nullptr && pkData->IsOwnCharMaster())
        {
            // With no row selected the master's click does nothing and shows no message, unlike
            // the party button.
            if (SelectedName(kName))
                SendCharRequest(38, 31, kName.aucBytes, CharNameKey::kSize, true);
        }
        else
            Print(GetTextByHash(1029917518u));
        return;
    case kPageParty:
        // The selection is checked before the membership, so a player with no row selected is told
        // about that first. The invitation itself goes through a hook and is dropped if none is
        // set.
        if (!SelectedName(kName))
            Print(GetTextByHash(2326104020u));
        else if (HookTrue(rkHooks.kInGuild) || (pkData != nullptr && pkData->IsAcademyMember()))
        {
            if (rkHooks.kPartyInvite)
                rkHooks.kPartyInvite(kName.Text().c_str());
        }
        else
            Print(GetTextByHash(489651314u));
        return;
    case kPageMemberSlide: SlideMoved(); return;
    case kPageNoticeSlide:
        if (m_pkNotice != nullptr && m_pkNoticeBar != nullptr)
        {
            // The position is signed, so it is held at 0 before the cast; -1 would turn into
            // 4294967295 as a top row.
            m_pkNotice->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkNoticeBar->m_iPosition, 0));
            m_pkNotice->RefreshRows();
        }
        return;
    case kPageMemberMenu:
        HideOwnSharedTooltip(*this);
        OpenMemberMenu();
        return;
    case kPageRowClick: HideOwnSharedTooltip(*this); return;
    default: break;
    }
    if (uiA >= kPageSortFirst && uiA < kPageSortFirst + 5 && m_pkList != nullptr)
    {
        // The column is stored, so the next RebuildMemberList sorts by it again.
        m_uiSortColumn = static_cast<uint32_t>(uiA - kPageSortFirst);
        // The level column alone turns its direction round with every click and passes true as the
        // last argument; the other columns sort the same way each time.
        if (m_uiSortColumn == 2)
        {
            m_bLevelOrder = !m_bLevelOrder;
            m_pkList->Sort(2, m_bLevelOrder, true);
        }
        else
            m_pkList->Sort(m_uiSortColumn, false, false);
        m_pkList->RefreshRows();
        return;
    }
    // Turns the tab ids into the hook's page numbers, which swap two of them: wedding (28) gives 3
    // and party match (29) gives 2. The academy's own tab has id 9, outside this range, so
    // pressing it does nothing.
    const int32_t aiTabs[] = {0, 1, 3, 2, 4};
    if (uiA >= kPageTabFriend && uiA <= kPageTabMaster && rkHooks.kCommunityTab)
        rkHooks.kCommunityTab(aiTabs[uiA - kPageTabFriend]);
}

void GuildAcademyWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    // Handled before the selection is read, because a refresh must also work with no row selected.
    if (iKind == 69)
    {
        Refresh();
        return;
    }
    CharNameKey kName;
    if (!SelectedName(kName))
        return;
    // A press anywhere takes away the tooltip of one of this window's controls.
    if (iKind == UI_RAW_LEFT_PRESSED_ANYWHERE || iKind == UI_RAW_RIGHT_PRESSED_ANYWHERE)
    {
        HideOwnSharedTooltip(*this);
        return;
    }
    // For a menu choice uiData is the address of the PopupChoice, so other kinds and a null
    // address are dropped before the cast below.
    if (iKind != PopupMenuEntry::kChoiceKind || uiData == 0)
        return;
    const std::string kText = kName.Text();
    // The tag picks the action; its target is the name in the row selected now, read above, not
    // one stored when the menu was opened.
    switch (reinterpret_cast<const PopupChoice*>(uiData)->m_uiTag)
    {
    case kItemWhisper:
        if (GetAcademyWindowHooks().kWhisper)
            GetAcademyWindowHooks().kWhisper(kText.c_str());
        break;
    case kItemInvite: SendCharRequest(38, 41, kName.aucBytes, CharNameKey::kSize, true); break;
    case kItemMemberAction: SendCharRequest(38, 33, kName.aucBytes, CharNameKey::kSize, true); break;
    // Sends nothing from here: the name is handed to the expel request, while invite and member
    // action go out at once.
    case kItemExpel: GetAcademyExpelRequest()->SetName(kName); break;
    default: break;
    }
}

// ---- Notice editor ---------------------------------------------------------------------------------

GuildAcademyNoticeEditorWin* CreateGuildAcademyNoticeEditorWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildAcademyNoticeEditorWin>(pkOwner);
}

// The two buttons send 0 for OK and 1 for cancel. Without the "Text01" node the editor still
// loads, with m_pkBox left null, which the other methods check.
bool GuildAcademyNoticeEditorWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildEditor.nif", AcademyWindowClass::kNoticeEditor, pkOwner) ||
        !kBuild.CommonNodes(1025836430u))
        return false;
    if (PgWinBut* pkOk = kBuild.ButtonFromNodes(0, {"AddFrndNor", "AddFrndClick", "AddFrndOver"}))
        CreateButtonCaption(pkOk, GetTextByHash(1331644831u));
    if (PgWinBut* pkCancel = kBuild.ButtonFromNodes(1, {"AddFrndNor01", "AddFrndClick01", "AddFrndOver01"}))
        CreateButtonCaption(pkCancel, GetTextByHash(2292357089u));
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    // The node's place is given on the screen while the box needs it inside the window, so the
    // origin is subtracted: 300 with an origin of 250 becomes 50. Negative sizes are raised to 0
    // before the unsigned cast.
    if (GetNodeScreenRect(kBuild.GetScene(), "Text01", iX, iY, iW, iH))
        m_pkBox = CreateEditBox(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), static_cast<uint32_t>(std::max(iW, 0)),
                                static_cast<uint32_t>(std::max(iH, 0)), this, kEditStyleMultiLine, kMaxLength, 1, false,
                                0, false);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// Plays no sound: it empties the box, so no earlier draft is left in it, and gives it the keyboard
// focus.
void GuildAcademyNoticeEditorWin::PlayOpenSound()
{
    if (m_pkBox != nullptr)
    {
        m_pkBox->ClearAll();
        m_pkBox->SetFocus();
    }
}

// Besides silencing the child windows it takes the focus from the box, so the keyboard does not
// stay with an editor that is closing.
void GuildAcademyNoticeEditorWin::PlayCloseSound()
{
    SilenceChildWindows();
    if (m_pkBox != nullptr)
        m_pkBox->KillFocus(true);
}

// Command 0 stores the text and closes, command 1 closes without storing. An empty text is not
// stored either, so OK on an empty box leaves the notice as it was.
void GuildAcademyNoticeEditorWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 0)
    {
        const char* pcText = m_pkBox != nullptr ? m_pkBox->GetText() : nullptr;
        if (pcText != nullptr && pcText[0] != '\0')
        {
            // The box keeps at most 400 characters; a longer text is cut here as well.
            std::string kText(pcText);
            // The size counts bytes, not characters: a text of 450 bytes is cut to its first 400.
            if (kText.size() > kMaxLength)
                kText.resize(kMaxLength);
            GetOrCreateGuildAcademyNoticeNode()->SetNoticeText(std::move(kText));
        }
        UiWindowManager::Get().CloseWindow(this);
    }
    else if (uiA == 1)
        UiWindowManager::Get().CloseWindow(this);
}
