/*
 * Runs the quest journal: a list of taken quests on one side of the data flow and a text summary
 * of the selected one on the other. Refresh is the hub: it rebuilds the list from the quest book,
 * settles which quest is selected and fills the summary, and tabs, row clicks, opening and the
 * program-wide refresh request all lead to it. The selection is a quest id, with -1 for none, so
 * it survives sorting and regrouping. Button, row and scroll bar commands numbered in BuildWindow
 * come back through OnEvent5, while the give-up answer arrives in OnEvent and goes out as a
 * request to the owner.
 */
#include "client/windows/quest/QuestWin.h"

#include "client/characters/GameQuestBook.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/quests/NpcScript.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/QuestData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/quest/QuestWindowOwner.h"
#include "client/windows/quest/RewardWin.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace
{
constexpr uint8_t kGiveUpDepartment = 17;
constexpr uint8_t kGiveUpCommand = 7;
constexpr uint32_t kTwoButtonBox = 2;
constexpr float kGiveUpGuardSeconds = 1.0f;
// Share of the cell width that text may fill before it is wrapped: a cell of 200 gives 190.476,
// cut to 190.
constexpr float kWrapFraction = 0.952381f;
constexpr size_t kQwNameOffset = 34;
constexpr size_t kQwMobNameBytes = 32;
constexpr size_t kQwItemNameBytes = 64;
// Indexed by the quest's kind, byte 11 of its record, so the order of the names has to match those
// values.
constexpr const char* kIconNodes[QuestWin::kKindCount] = {"IconQstNor", "IconQstEpic", "IconQstJob", "IconQstEvent",
                                                          "IconQstInDun"};
// Nodes of the second slide bar given the names its buttons look for.
constexpr const char* kSummaryBarRenames[][2] = {
    {"SlideBar_DnBtnNor01", "SlideBar_DnBtn01Nor"},   {"SlideBar_DnBtnClick01", "SlideBar_DnBtn01Click"},
    {"SlideBar_DnBtnOver01", "SlideBar_DnBtn01Over"}, {"SlideBar_UpBtnNor01", "SlideBar_UpBtn01Nor"},
    {"SlideBar_UpBtnClick01", "SlideBar_UpBtn01Click"}, {"SlideBar_UpBtnOver01", "SlideBar_UpBtn01Over"},
};

const QuestDataTable* QwQuestData()
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    return pkBook != nullptr ? pkBook->GetQuestData() : nullptr;
}

// Serves mobs and items alike, since both tables are read at byte 34 and differ just in the length
// of the name. A missing table, missing row or short row gives an empty string.
template <class Table>
std::string QwRowName(uint16_t usId, size_t uiBytes)
{
    const Table* pkTable = Table::GetInstance();
    if (pkTable == nullptr)
        return std::string();
    ByteReader kRow = pkTable->GetReaderById(usId);
    if (kRow.Size() == 0 || !kRow.Seek(kQwNameOffset))
        return std::string();
    std::string kName = kRow.FieldText(uiBytes);
    return kRow.Ok() ? kName : std::string();
}

// Describes a list by one item of kind 1, the row with its state images, followed by one item of
// kind 2 per cell, then creates it over the area node. The order of kCells fixes the column
// numbers used later. Returns null when a node or image is missing, and callers go on without the
// list.
SlideListWin* QwMakeList(NiNode* pkScene, const GameWindowBuild& kBuild, const char* pcArea,
                       std::initializer_list<const char*> kRowStates, std::initializer_list<const char*> kCells,
                       PgWin* pkParent)
{
    SLWCreateInfo kInfo;
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = pkScene;
    spRow->m_kNodeNames.assign(kRowStates.begin(), kRowStates.end());
    for (const char* pcCell : kCells)
    {
        auto spCell = kInfo.AddItem();
        spCell->m_uiKind = 2;
        spCell->m_spScene = pkScene;
        spCell->m_kNodeNames = {pcCell};
    }
    UiNodeImage kArea;
    if (!kInfo.Build(FindUiTexture(kGameWinTexture)) ||
        !BuildUiNodeImage(pkScene, pcArea, FindUiTexture(kGameWinTexture), kArea))
        return nullptr;
    SlideListWin* pkList = CreateListBox(kArea.m_iX - kBuild.GetOriginX(), kArea.m_iY - kBuild.GetOriginY(),
                                         kArea.m_spImage.get(), pkParent, kInfo, 0, false);
    // The journal marks its selected quest by row colour in RefreshList instead.
    if (pkList != nullptr)
        pkList->m_bShowSelection = false;
    return pkList;
}

// Both bars take their thumb from the same node; the command id is what tells their scroll events
// apart in OnEvent5.
SlideBarWin* QwMakeBar(NiNode* pkScene, const char* pcTrack, const char* pcUp, const char* pcDown, uintptr_t uiCommand,
                     PgWin* pkParent)
{
    UiNodeImage kThumb;
    if (!BuildUiNodeImage(pkScene, "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        return nullptr;
    SlideBarWin* pkBar = CreateSlideBar(pkScene, pcTrack, pcUp, pcDown, kThumb.m_spImage.get(), 0, pkParent);
    if (pkBar != nullptr)
    {
        pkBar->m_uiOrientation = 1;
        pkBar->m_uiCommandId = uiCommand;
    }
    return pkBar;
}

// Brings list and bar into step. The range goes first, so the position is read as the bar holds it
// under the new range; the lower limit of 0 keeps a negative position from turning into a huge
// unsigned row.
void QwScrollTo(SlideListWin* pkList, SlideBarWin* pkBar)
{
    if (pkList == nullptr || pkBar == nullptr)
        return;
    pkBar->SetRange(pkList->GetScrollRange());
    pkList->m_uiTopRow = static_cast<uint32_t>(std::max(pkBar->m_iPosition, 0));
    pkList->RefreshRows();
}
}  // namespace

// In the journal, the book's IsQuestDone is the test for a quest being taken, not for its being
// finished: quests still in progress pass it and are listed.
bool IsQuestTaken(uint16_t usQuestId)
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    return pkBook != nullptr && pkBook->IsQuestDone(usQuestId);
}

int CountJournalQuests()
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    return pkBook != nullptr ? pkBook->CountActiveQuests() : 0;
}

// One flag for the whole program, handed out by reference so that other code can ask for a refresh
// without knowing the window. QuestWin::Update consumes it.
bool& QuestJournalRefreshRequest()
{
    static bool s_bRequest = false;
    return s_bRequest;
}

QuestWin* CreateQuestWin(PgEventSink* pkOwner, QuestWindowOwner* pkGame)
{
    return CreateBuiltWindow<QuestWin>([&](QuestWin& kWin) { return kWin.BuildWindow(pkOwner, pkGame); });
}

// Fails only when the scene or its common nodes are missing; lists, bars and icons that cannot be
// made stay null and are tested where they are used. Lists come before their bars, because a bar's
// range is taken from its list.
bool QuestWin::BuildWindow(PgEventSink* pkOwner, QuestWindowOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    // The frame is drawn with the texture the "Panel01" node carries.
    kBuild.UseFrameTextureOfNode("Panel01");
    if (!kBuild.Begin(*this, "Game\\QuestWin.nif", "QuestWin", pkOwner) || !kBuild.CommonNodes(kTitleKey))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    // The journal's panel takes the pointer (the window is not dragged by it); its icon slot is
    // decoration only.
    if (PgWinImage* pkPanel = kBuild.GetPanelImage())
        pkPanel->SetEnabled(true);
    if (PgWinImage* pkIconSlot = kBuild.GetIconSlotImage())
        pkIconSlot->SetEnabled(false);
    if (PgWinText* pkTitle = kBuild.GetTitle())
        pkTitle->SetAlign(1);
    char acNode[32];
    for (uint32_t i = 0; i < 3; ++i)
    {
        char acOn[32];
        std::snprintf(acNode, sizeof(acNode), "Tab%02u_Off", i + 1);
        std::snprintf(acOn, sizeof(acOn), "Tab%02u_On", i + 1);
        // Commands 2, 3 and 4 belong to tabs 0, 1 and 2; OnEvent5 subtracts 2 to get the tab back.
        m_apkTabs[i] = kBuild.ButtonFromNodes(2 + i, {acNode, acOn});
        TextOverButton(m_apkTabs[i], GetTextByHash(kTabKeys[i]), 5, 1);
    }
    // Starts at 0 of the limit; RefreshList writes the real number.
    m_pkCount = kBuild.TextAtNode("QuestSummary", FormatGameText(GetTextByHash(kCountKey), {int64_t(0), int64_t(kJournalLimit)}).c_str(), 5);
    TextOverButton(kBuild.Button(5, "Giveup"), GetTextByHash(kGiveUpKey), 5);
    TextOverButton(kBuild.Button(10, "Title01"), GetTextByHash(kNameHeaderKey), 5);
    TextOverButton(kBuild.Button(11, "Title02"), GetTextByHash(kStateHeaderKey), 5);
    TextOverButton(kBuild.ButtonFromNodes(0, {"Title03Nor"}), GetTextByHash(kKindHeaderKey), 5);

    // The cells are given as name, state and icon, so column 0 is the quest name, 1 its state text
    // and 2 the place where PlaceKindIcons puts the icon, whatever the node numbers say.
    m_pkList = QwMakeList(pkScene, kBuild, "SubText01", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                        {"Column02", "Column03", "Column01"}, this);
    if (m_pkList != nullptr)
    {
        m_pkList->m_uiRowCommandId = 7;
        m_pkList->m_uiSecondRowCommandId = 6;
        m_pkList->SetAllAlign(4);
    }
    m_pkSummary = QwMakeList(pkScene, kBuild, "SubText02", {"ColumnBar01Nor"}, {"Column04"}, this);
    if (m_pkSummary != nullptr)
    {
        // Filler rows, cleared once a quest is shown or the journal turns out empty.
        for (const char* pcDots : {".", "..", "..."})
            m_pkSummary->AddRow(pcDots);
        m_pkSummary->SetAllAlign(4);
        m_pkSummary->RefreshRows();
    }
    m_pkListBar = QwMakeBar(pkScene, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", 8, this);
    // Must run before the second bar is made: its up button, for instance, looks for
    // "SlideBar_UpBtn01Nor" while the scene calls that node "SlideBar_UpBtnNor01".
    for (const auto& akRename : kSummaryBarRenames)
        if (NiAVObject* pkNode = pkScene->FindObjectByName(akRename[0]))
            pkNode->SetName(akRename[1]);
    m_pkSummaryBar = QwMakeBar(pkScene, "SlideBar01", "SlideBar_UpBtn01", "SlideBar_DnBtn01", 9, this);
    if (m_pkListBar != nullptr && m_pkList != nullptr)
        m_pkListBar->SetRange(m_pkList->GetScrollRange());
    if (m_pkSummaryBar != nullptr && m_pkSummary != nullptr)
        m_pkSummaryBar->SetRange(m_pkSummary->GetScrollRange());

    // Makes a pool of hidden icons per kind, which PlaceKindIcons moves onto the visible rows. A
    // missing node ends the loop for that kind alone, and its rows then show no icon.
    for (uint32_t k = 0; k < kKindCount; ++k)
        for (uint32_t i = 0; i < kIconsPerKind; ++i)
        {
            PgWinImage* pkIcon = kBuild.Image(kIconNodes[k], kGameWinTexture);
            if (pkIcon == nullptr)
                break;
            pkIcon->SetPosition(0, 0);
            pkIcon->SetEnabled(false);
            pkIcon->SetVisible(false);
            m_aapkIcons[k][i] = pkIcon;
        }
    // The locate button and its caption both sit one pixel below the button's node.
    m_pkLocate = kBuild.Button(16, "Btn01");
    if (m_pkLocate != nullptr)
        m_pkLocate->SetY(m_pkLocate->GetY() + 1);
    m_pkLocateText = TextOverButton(m_pkLocate, GetText2ByHash(kLocateKey), 5);
    SetLocateShown(false);

    // Tab mark and filter are set directly, because SelectTab would also refresh the journal.
    // Filter 1 belongs to tab 0, so the two agree.
    MarkTab(0);
    m_uiKindFilter = 1;
    m_kGiveUpGuard.m_fDuration = kGiveUpGuardSeconds;
    m_kGiveUpGuard.Start(GetWindowClock().fNow, OneShotTimer::kPassed);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void QuestWin::AttachRewardWin(RewardWin* pkReward)
{
    m_pkReward = pkReward;
    if (pkReward == nullptr)
        return;
    AddChildWin(pkReward);
    if (m_pkSummary != nullptr)
    {
        pkReward->SetX(m_pkSummary->GetX());
        // Lines the reward window up with the foot of the summary, 8 pixels lower: a summary at y
        // 200 with height 150 and a reward window 100 high give y = 258, so it ends at 358 instead
        // of 350.
        pkReward->SetY(m_pkSummary->GetY() + m_pkSummary->GetHeight() - pkReward->GetHeight() + 8);
    }
    pkReward->SetMovable(false);
}

// Records the selection and leaves the rebuild to the next Update, whereas SelectRow refreshes at
// once.
void QuestWin::SelectQuest(int32_t iQuestId)
{
    m_iSelected = iQuestId;
    QuestJournalRefreshRequest() = true;
}

void QuestWin::MarkTab(uint32_t uiTab)
{
    for (uint32_t i = 0; i < 3; ++i)
    {
        m_abTabMarked[i] = i == uiTab;
        if (m_apkTabs[i] != nullptr)
            m_apkTabs[i]->SetToggle(i == uiTab);
    }
}

void QuestWin::SelectTab(uint32_t uiTab)
{
    if (uiTab > 2)
        return;
    // Tab 0 gives filter 1 (all kinds), tab 1 gives filter 2 (kind 1) and tab 2 gives filter 3
    // (kind 4), as tested in RefreshList.
    m_uiKindFilter = uiTab + 1;
    MarkTab(uiTab);
    // The third tab keeps the selection (an in-dungeon quest stays shown when it is one).
    if (uiTab < 2)
        m_iSelected = -1;
    Refresh();
}

// Takes the quest id from the row's data, since a row number means nothing once the list has been
// sorted or filtered. A click outside the rows finds no data and leaves the selection as it is.
void QuestWin::SelectRow(uint32_t uiRow)
{
    if (m_pkList == nullptr || m_pkSummary == nullptr)
        return;
    uint32_t uiQuest = 0;
    if (!m_pkList->GetRowData(uiRow, uiQuest))
        return;
    m_pkSummary->Clear();
    m_iSelected = static_cast<int32_t>(uiQuest);
    Refresh();
}

// Rebuilds the list in stages: taken quests are sorted into two groups, written out group by group
// through the tab's filter, then sorted by name if that was asked for. It may reset m_iSelected to
// -1, which Refresh relies on.
void QuestWin::RefreshList()
{
    const QuestDataTable* pkData = QwQuestData();
    const GameQuestBook* pkBook = GetQuestDatabase();
    if (pkData == nullptr || pkBook == nullptr || m_pkList == nullptr)
        return;
    m_pkList->Clear();
    std::vector<QuestListEntry> akGroups[2];
    for (uint32_t i = 0; i < pkData->GetQuestCount(); ++i)
    {
        const QuestRecord* pkRecord = pkData->GetQuestByIndex(i);
        if (pkRecord == nullptr || !IsQuestTaken(pkRecord->GetId()))
            continue;
        QuestListEntry kEntry;
        kEntry.uiQuestId = pkRecord->GetId();
        kEntry.uiRowData = kEntry.uiQuestId;
        kEntry.uiKind = pkRecord->U8(11);
        kEntry.kName = pkData->GetQuestName(pkRecord->GetId());
        const int iState = pkBook->GetQuestState(pkRecord->GetId());
        // States 6, 7 and 8 use text keys 0, 1 and 2; for other states the cell stays empty.
        if (iState >= 6 && iState <= 8)
            kEntry.kState = GetTextByHash(kStateTextKeys[iState - 6]);
        if (iState == 8)
        {
            kEntry.uiRed = 64;
            kEntry.uiGreen = 251;
            kEntry.uiBlue = 107;
        }
        // Group mode 1 puts quests of state 6 first and mode 2 those of state 8; mode 0 keeps
        // table order. States 8, 6, 7 in the table come out as 6, 8, 7 under mode 1, since order
        // within a group is kept.
        const bool bFirst = m_uiGroupMode == 0 || (m_uiGroupMode == 1 && iState == 6) || (m_uiGroupMode == 2 && iState == 8);
        akGroups[bFirst ? 0 : 1].push_back(std::move(kEntry));
    }
    bool bFound = false;
    for (const auto& kGroup : akGroups)
        for (const QuestListEntry& kEntry : kGroup)
        {
            if ((m_uiKindFilter == 2 && kEntry.uiKind != 1) || (m_uiKindFilter == 3 && kEntry.uiKind != 4))
                continue;
            const uint32_t uiRow = m_pkList->AddRow(kEntry.kName.c_str());
            m_pkList->SetCellText(uiRow, 1, kEntry.kState.c_str());
            // The id travels with the row, so clicks and icons find the right quest after a sort.
            m_pkList->SetRowData(uiRow, kEntry.uiRowData);
            if (static_cast<int32_t>(kEntry.uiQuestId) == m_iSelected)
            {
                m_pkList->SetRowColor(uiRow, 255, 255, 0);
                bFound = true;
            }
            else
            {
                m_pkList->SetRowColor(uiRow, kEntry.uiRed, kEntry.uiGreen, kEntry.uiBlue);
            }
        }
    // The selected quest was given up, handed in or hidden by the filter, so the selection is
    // dropped instead of pointing at a quest that has no row.
    if (!bFound)
        m_iSelected = -1;
    if (m_iSortColumn >= 0)
        m_pkList->Sort(static_cast<uint32_t>(m_iSortColumn), false, false);
    m_pkList->SetAllAlign(4);
    // Has to follow SetAllAlign, which would overwrite the state column's own alignment.
    m_pkList->SetColumnAlign(1, 5);
    QwScrollTo(m_pkList, m_pkListBar);
    // Icons depend on the final row order and on the top row that QwScrollTo has just set, so they
    // are placed after both.
    PlaceKindIcons();
    if (m_pkCount != nullptr)
        m_pkCount->SetText(
            FormatGameText(GetTextByHash(kCountKey), {int64_t(CountJournalQuests()), int64_t(kJournalLimit)}).c_str());
}

// Rebuilds the list, then the summary. Without a selection it takes the first row and calls itself
// once more; that second pass finds the id among the same rows, so the recursion ends there.
void QuestWin::Refresh()
{
    if (QwQuestData() == nullptr)
        return;
    RefreshList();
    if (m_iSelected < 0)
    {
        if (m_pkSummary != nullptr)
            m_pkSummary->Clear();
        uint32_t uiFirst = 0;
        if (m_pkList != nullptr && m_pkList->GetRowCount() > 0 && m_pkList->GetRowData(0, uiFirst))
        {
            m_iSelected = static_cast<int32_t>(uiFirst);
            Refresh();
            return;
        }
    }
    else
    {
        ShowQuestSummary(static_cast<uint16_t>(m_iSelected));
    }
    // Still without a selection means that the list has no rows, so nothing is left to locate or
    // to reward.
    if (m_iSelected < 0)
    {
        if (m_pkReward != nullptr)
            m_pkReward->SetVisible(false);
        SetLocateShown(false);
    }
}

void QuestWin::AddSummaryRow(const std::string& kText)
{
    if (m_pkSummary != nullptr)
        m_pkSummary->AddRow(kText.c_str());
}

// Turns a quest text into summary rows: the script parser splits it into tokens, text tokens are
// broken to the cell's width, and each line becomes one row. Other tokens are skipped, and an id
// without text adds nothing.
void QuestWin::AddWrappedText(uint16_t usTextId, const char* pcPrefix)
{
    QuestTextRef kRef;
    kRef.Set(GetQuestDatabase(), usTextId);
    if (kRef.GetCursor() == nullptr)
        return;
    GlyphAtlasFont* pkFont = FindUiFont(0);
    int32_t iWidth = m_pkSummary != nullptr ? m_pkSummary->GetWidth() : 0;
    // The cell is where the text is drawn, so its width replaces that of the whole list when a
    // cell exists.
    if (m_pkSummary != nullptr)
        if (UiLabel* pkCell = m_pkSummary->GetCell(0, 0))
            iWidth = pkCell->GetWidth();
    iWidth = static_cast<int32_t>(static_cast<float>(iWidth) * kWrapFraction);
    NpcScriptToken kToken;
    for (;;)
    {
        const int iKind = ParseNpcScript(kRef, kToken);
        if (iKind == kScriptEnd)
            break;
        if (iKind != kScriptText || kToken.pcStart == nullptr)
            continue;
        const std::string kRun(kToken.pcStart, kToken.uiLength);
        const char* pcLine = kRun.c_str();
        const char* pcEnd = pcLine + kRun.size();
        while (pcLine != nullptr && pcLine < pcEnd && *pcLine != '\0')
        {
            const char* pcNext = pkFont != nullptr ? pkFont->FindLineBreak(pcLine, iWidth, false) : nullptr;
            // A break that is missing, does not advance or lies past the end makes the rest of the
            // run one line. This guarantees progress; a break returned at pcLine itself would
            // otherwise loop forever.
            const char* pcStop = (pcNext == nullptr || pcNext <= pcLine || pcNext > pcEnd) ? pcEnd : pcNext;
            std::string kLine(pcLine, static_cast<size_t>(pcStop - pcLine));
            // The row already ends the line, so trailing line breaks are cut; a blank line in the
            // text remains as an empty row.
            while (!kLine.empty() && (kLine.back() == '\n' || kLine.back() == '\r'))
                kLine.pop_back();
            AddSummaryRow(pcPrefix != nullptr ? std::string(pcPrefix) + kLine : kLine);
            pcLine = pcStop;
        }
    }
}

// Writes the summary from top to bottom: description, objectives, monsters, details. The owner is
// told to show the rewards first, and the reward window is hidden again at the end, because it
// appears only once the text has been scrolled to its last position.
void QuestWin::ShowQuestSummary(uint16_t usQuestId)
{
    const QuestDataTable* pkData = QwQuestData();
    const GameQuestBook* pkBook = GetQuestDatabase();
    const QuestRecord* pkRecord = pkData != nullptr ? pkData->GetQuest(usQuestId) : nullptr;
    if (m_pkGame != nullptr)
        m_pkGame->ShowQuestRewards(usQuestId);
    if (m_pkSummary == nullptr)
        return;
    m_pkSummary->Clear();
    if (pkRecord == nullptr || pkBook == nullptr)
        return;
    AddSummaryRow("");
    AddSummaryRow(FormatGameText("<%s>", {GetTextByHash(kDescriptionKey)}));
    AddWrappedText(pkRecord->U16(6), nullptr);
    AddSummaryRow("");
    AddSummaryRow(FormatGameText("<%s>", {GetTextByHash(kObjectivesKey)}));
    if (pkRecord->HasLevelObjective())
        AddSummaryRow(FormatGameText("Level : %d", {int64_t(pkRecord->GetObjectiveLevel())}));
    const QuestProgressEntry* pkEntry = pkBook->FindEntry(usQuestId);
    std::set<uint16_t> kKindZero;
    // Stops at the first unused slot, so targets are expected to fill the slots from 0 without a
    // gap; the item loop below works the same way.
    for (int i = 0; i < QuestRecord::kTargetObjectiveCount && pkRecord->IsTargetUsed(i); ++i)
    {
        const uint16_t usMob = pkRecord->GetTargetId(i);
        const std::string kName = QwRowName<MobInfoTable>(usMob, kQwMobNameBytes);
        switch (pkRecord->GetTargetType(i))
        {
        // Targets of type 0 get no row of their own. The set gathers them for the monsters line,
        // each mob once and in ascending id order.
        case 0: kKindZero.insert(usMob); break;
        case 1:
            AddSummaryRow(FormatGameText("%s %d/%d", {kName, int64_t(pkEntry != nullptr ? pkEntry->GetCounter(i) : 1),
                                                      int64_t(pkRecord->GetTargetCount(i))}));
            break;
        // The table's texts take the name as a value; they are never formats of their own.
        case 2: AddSummaryRow(FormatTableText(GetTextByHash(QuestTextBuilder::kTextKind2), {"", kName})); break;
        case 3: AddSummaryRow(FormatTableText(GetTextByHash(QuestTextBuilder::kTextKind3), {"", kName})); break;
        default: break;
        }
    }
    for (int i = 0; i < QuestRecord::kItemObjectiveCount && pkRecord->IsItemUsed(i); ++i)
    {
        const uint16_t usItem = pkRecord->GetItemId(i);
        // Items are counted in the inventory at this moment, not in the quest's progress entry:
        // holding 3 of 5 shows as "3/5" after the name.
        AddSummaryRow(FormatGameText("%s %d/%d", {QwRowName<ItemInfoTable>(usItem, kQwItemNameBytes),
                                                  int64_t(Inventory::Get().CountItem(usItem)),
                                                  int64_t(pkRecord->GetItemCount(i))}));
    }
    if (pkRecord->HasPlaceObjective())
        AddSummaryRow(FormatTableText(GetTextByHash(QuestTextBuilder::kTextPlace), {""}));
    // The monsters row is added even without a type 0 target and then holds just the table's text.
    std::string kMonsters = GetTextByHash(kMonstersKey);
    for (uint16_t usMob : kKindZero)
        kMonsters += "   " + QwRowName<MobInfoTable>(usMob, kQwMobNameBytes);
    AddSummaryRow(kMonsters);
    AddSummaryRow("");
    AddSummaryRow(FormatGameText("<%s>", {GetTextByHash(kDetailsKey)}));
    AddWrappedText(pkRecord->U16(8), nullptr);
    AddSummaryRow("");
    m_pkSummary->SetAllAlign(4);
    // Blank rows at the end, so that the last scroll position leaves empty lines at the foot of
    // the list, where the reward window lies.
    for (int i = 0; i < 3; ++i)
        AddSummaryRow("");
    UpdateLocateButton(usQuestId);
    // Returns bar and list to the top together; a new quest would otherwise open at the scroll
    // position of the one before. QwScrollTo sets the range again at the next scroll.
    if (m_pkSummaryBar != nullptr)
    {
        m_pkSummaryBar->SetPos(0);
        m_pkSummaryBar->SetRange(0);
    }
    m_pkSummary->m_uiTopRow = 0;
    m_pkSummary->RefreshRows();
    if (m_pkReward != nullptr)
        m_pkReward->SetVisible(false);
}

PgWinImage* QuestWin::GetShownIcon(uint32_t uiKind, uint32_t uiIndex) const
{
    if (uiKind >= kKindCount || uiIndex >= kIconsPerKind)
        return nullptr;
    PgWinImage* pkIcon = m_aapkIcons[uiKind][uiIndex];
    return pkIcon != nullptr && pkIcon->IsVisible() ? pkIcon : nullptr;
}

// Hides the whole pool, then deals icons out to the visible rows from the top. Needed after any
// change of rows, order or scroll position, since the icons are separate images that do not move
// with the list.
void QuestWin::PlaceKindIcons()
{
    for (auto& akPool : m_aapkIcons)
        for (PgWinImage* pkIcon : akPool)
            if (pkIcon != nullptr)
                pkIcon->SetVisible(false);
    const QuestDataTable* pkData = QwQuestData();
    if (m_pkList == nullptr || pkData == nullptr)
        return;
    std::array<uint32_t, kKindCount> auiUsed{};
    for (uint32_t uiSlot = 0; uiSlot < m_pkList->GetVisibleRowCount(); ++uiSlot)
    {
        uint32_t uiQuest = 0;
        // Slot and row differ once the list is scrolled: with top row 4, slot 2 shows row 6. The
        // first slot without data lies past the last row, so the loop ends.
        if (!m_pkList->GetRowData(m_pkList->m_uiTopRow + uiSlot, uiQuest))
            break;
        const QuestRecord* pkRecord = pkData->GetQuest(static_cast<uint16_t>(uiQuest));
        if (pkRecord == nullptr)
            continue;
        const uint32_t uiKind = pkRecord->U8(11);
        // A kind without an icon, or one whose pool is used up, leaves the row without an image.
        if (uiKind >= kKindCount || auiUsed[uiKind] >= kIconsPerKind)
            continue;
        PgWinImage* pkIcon = m_aapkIcons[uiKind][auiUsed[uiKind]];
        if (pkIcon == nullptr)
            continue;
        ++auiUsed[uiKind];
        // Positions are asked for by slot, not by row, because cells belong to the visible lines.
        pkIcon->SetPosition(m_pkList->GetCellX(uiSlot, 2), m_pkList->GetCellY(uiSlot, 2));
        pkIcon->SetVisible(true);
    }
}

void QuestWin::OnListScroll()
{
    QwScrollTo(m_pkList, m_pkListBar);
    PlaceKindIcons();
}

// Shows the reward window just at the last scroll position. Positions count from 0, so with a
// count of 5 that is position 4. Without a selection it stays hidden.
void QuestWin::OnSummaryScroll()
{
    QwScrollTo(m_pkSummary, m_pkSummaryBar);
    if (m_pkReward != nullptr && m_pkSummaryBar != nullptr)
        m_pkReward->SetVisible(m_iSelected >= 0 &&
                               static_cast<uint32_t>(m_pkSummaryBar->m_iPosition + 1) == m_pkSummaryBar->m_uiCount);
}

// The first click on the header sorts forward, and each further click turns the order round. Rows
// move, so the icons are placed again.
void QuestWin::SortByName()
{
    if (m_iSortColumn == 0)
        m_bSortReversed = !m_bSortReversed;
    else
        m_bSortReversed = false;
    m_iSortColumn = 0;
    if (m_pkList == nullptr)
        return;
    m_pkList->Sort(0, m_bSortReversed, false);
    QwScrollTo(m_pkList, m_pkListBar);
    PlaceKindIcons();
}

void QuestWin::CycleGroupMode()
{
    m_uiGroupMode = (m_uiGroupMode + 1) % 3;
    // Drops the name sort, which RefreshList would otherwise apply over the grouping and so undo
    // it. The next click on the name header then starts forward again.
    m_iSortColumn = -1;
    Refresh();
}

// Only asks. The box does not block; its answer comes to OnEvent through the owner set here, and
// the quest is given up there.
void QuestWin::AskGiveUp()
{
    if (m_iSelected < 0 || m_pkList == nullptr || m_pkList->GetRowCount() == 0)
        return;
    if (MessageWin* pkBox = ShowMessageWinModeless(kTwoButtonBox, "%s", GetTextByHash(kGiveUpQuestionKey)))
        pkBox->SetOwner(this);
}

void QuestWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    // uiData is the address of the 32-bit answer, so it is tested for zero before being read.
    // Answer 0 confirms; other values leave the quest alone.
    if (iKind != MessageWin::kAnswerEvent || uiData == 0 || *reinterpret_cast<const uint32_t*>(uiData) != 0)
        return;
    // Answers within a second of the build or of the last give-up are dropped.
    const float fNow = GetWindowClock().fNow;
    // The selection is tested again because a refresh may have cleared it while the box was open.
    if (m_kGiveUpGuard.Update(fNow) == OneShotTimer::kRunning || m_iSelected < 0)
        return;
    m_kGiveUpGuard.Start(fNow, OneShotTimer::kPassed);
    const uint16_t usQuest = static_cast<uint16_t>(m_iSelected);
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(WindowRequest{kGiveUpDepartment, kGiveUpCommand,
                                            {static_cast<uint8_t>(usQuest), static_cast<uint8_t>(usQuest >> 8)}});
}

void QuestWin::LocateQuestTarget()
{
    if (m_pkGame != nullptr && m_iSelected >= 0)
        m_pkGame->ShowQuestTargetOnMap(static_cast<uint16_t>(m_iSelected));
}

void QuestWin::SetLocateShown(bool bShown)
{
    if (m_pkLocate != nullptr)
        m_pkLocate->SetVisible(bShown);
    if (m_pkLocateText != nullptr)
        m_pkLocateText->SetVisible(bShown);
}

// The first entry of the target list that belongs to this quest decides; a quest without an entry
// there gets no locate button.
void QuestWin::UpdateLocateButton(uint16_t usQuestId)
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    bool bShown = false;
    if (pkBook != nullptr)
        for (const QuestTarget& kTarget : GetQuestTargetList())
        {
            if (kTarget.pkQuest == nullptr || kTarget.pkQuest->GetId() != usQuestId)
                continue;
            // In progress, or its target entry still open (a counter short of or past its goal,
            // nothing finished).
            bShown = pkBook->GetQuestState(usQuestId) == 6 || QuestEntry::IsOpen(*pkBook, *kTarget.pkQuest);
            break;
        }
    SetLocateShown(bShown);
}

// Used as the opening hook: it rebuilds the journal and plays nothing itself. The locate button is
// tested after Refresh, which may just have shown it.
void QuestWin::PlayOpenSound()
{
    Refresh();
    if (!HasQuestTextBuilder() || GetQuestTargetList().empty())
        SetLocateShown(false);
}

void QuestWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // The character code's quest-mark flag (a zone entry, an NPC's body built) refreshes the open
    // journal as its own request does.
    if (QuestMarksDirty != 0 || QuestJournalRefreshRequest())
    {
        // Cleared before the rebuild, so a request raised while Refresh runs is kept for the next
        // frame.
        QuestJournalRefreshRequest() = false;
        Refresh();
    }
    if (m_pkGame != nullptr)
    {
        m_pkGame->ListWheelScroll(m_pkList, m_pkListBar);
        m_pkGame->ListWheelScroll(m_pkSummary, m_pkSummaryBar);
    }
}

void QuestWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    // The numbers are those given to the buttons, rows and bars in BuildWindow, and both places
    // have to change together. For command 7, uiB carries the row.
    switch (uiA)
    {
    case 1:
        if (m_pkGame != nullptr)
            m_pkGame->CloseQuestJournal();
        return;
    case 2:
    case 3:
    case 4: SelectTab(static_cast<uint32_t>(uiA - 2)); return;
    case 5: AskGiveUp(); return;
    case 7: SelectRow(static_cast<uint32_t>(uiB)); return;
    case 8: OnListScroll(); return;
    case 9: OnSummaryScroll(); return;
    case 10: SortByName(); return;
    case 11: CycleGroupMode(); return;
    case 16: LocateQuestTarget(); return;
    default: return;
    }
}
