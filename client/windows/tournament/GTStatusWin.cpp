/*
 * Shows the standing of a guild tournament match in two windows that swap places: a full one with
 * a sortable member list, and a compact one with names, scores and flags. Member records go
 * through AddOrUpdateMember into a vector, and RebuildList turns that vector into rows according
 * to the chosen tab; sorting changes the vector, not the rows. GtsScoreSlot decides for both
 * windows on which side and in which colour a guild appears. Each window registers itself in a
 * file static once it has loaded, which is how one finds the other. Optional hooks replace the
 * lookups of the own name and guild.
 */
#include "client/windows/tournament/TournamentWindows.h"

#include "client/characters/character/MainChar.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kGtsTitleKey = 883070871u;
constexpr uint32_t kGtsMiniLabelKeys[] = {3672915470u, 3712827679u, 3487291970u};
constexpr uint32_t kGtsTabKeys[] = {978533704u, 3999287624u, 861248149u};
// In column order, like the cells written by AddRow. The last key is the same as the third label
// key of the compact window.
constexpr uint32_t kGtsHeaderKeys[GTStatusWin::kColumns] = {793722778u,  794396812u,  2157219052u, 3253529328u,
                                                            2314532061u, 2090853621u, 3487291970u};
constexpr int32_t kGtsCellShift = 7;
constexpr int32_t kGtsTextCentre = 5;
constexpr int32_t kGtsNameWrapMargin = 30;

struct GtsColor
{
    uint8_t r, g, b;
};
constexpr GtsColor kGtsRed{255, 0, 0};
constexpr GtsColor kGtsBlue{62, 158, 255};
constexpr GtsColor kGtsOwnRow{116, 245, 250};
constexpr GtsColor kGtsYellow{255, 255, 0};
constexpr GtsColor kGtsWhite{255, 255, 255};

// Makes a disabled label, centred by the shared alignment value. The result may be null, which
// GtsSetText accepts, so a missing node costs one text and not the window.
PgWinText* GtsText(GameWindowBuild& kBuild, const char* pcNode, const char* pcText)
{
    PgWinText* pkText = kBuild.TextAtNode(pcNode, pcText, kGtsTextCentre);
    if (pkText != nullptr)
        pkText->SetEnabled(false);
    return pkText;
}

// A guild name of the compact window: a name wider than its place shows shortened, its whole
// text in the shared tooltip.
PgWinText* GtsTaggedName(GameWindowBuild& kBuild, const char* pcNode)
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (kBuild.GetScene() == nullptr || !GetNodeScreenRect(kBuild.GetScene(), pcNode, iX, iY, iW, iH))
        return nullptr;
    // The sizes are clamped to 0 before the cast, as a negative one would turn into a huge
    // unsigned width or height.
    TaggedTextWin* pkText = CreateTaggedTextControl(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(),
                                                    static_cast<uint32_t>(std::max(iW, 0)),
                                                    static_cast<uint32_t>(std::max(iH, 0)), FindUiFont(0),
                                                    kBuild.GetWindow(), nullptr, 0, 0, true, GetSharedUiTooltip(),
                                                    kGtsNameWrapMargin);
    if (pkText != nullptr)
        pkText->SetAlign(kGtsTextCentre);
    return pkText;
}

// A null control is skipped, so callers need no test of their own. Without a colour the control
// keeps the one it had.
void GtsSetText(PgWinText* pkText, const std::string& kText, const GtsColor* pkColor = nullptr)
{
    if (pkText == nullptr)
        return;
    pkText->SetText(kText.c_str());
    if (pkColor != nullptr)
        pkText->SetColorBytes(pkColor->r, pkColor->g, pkColor->b, 255);
}

// The yellow title of the second text table.
void GtsTitle(GameWindowBuild& kBuild)
{
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetText2ByHash(kGtsTitleKey), kGtsTextCentre))
    {
        pkTitle->SetColorBytes(255, 255, 0, 255);
        pkTitle->SetEnabled(false);
    }
}

// Set as the last step of a successful load and cleared in OnDestroy. They are plain pointers and
// do not keep a window alive.
GTStatusWin* s_pkGtsFull = nullptr;
GTStatusMiniWin* s_pkGtsMini = nullptr;

// The slot (0 first, 1 second, -1 dropped) and the name colour of a guild in the score lines.
int GtsScoreSlot(uint32_t uiGuild, GtsColor& rkColor)
{
    const GuildTournamentMatch* pkMatch = GetGuildTournamentMatch();
    const uint32_t uiGuild1 = pkMatch != nullptr ? pkMatch->uiMatchGuild1 : 0;
    const uint32_t uiGuild2 = pkMatch != nullptr ? pkMatch->uiMatchGuild2 : 0;
    if (IsOnTournamentMap())
    {
        // On the tournament map both guilds keep their fixed sides and colours.
        if (uiGuild == uiGuild1)
        {
            rkColor = kGtsRed;
            return 0;
        }
        if (uiGuild == uiGuild2)
        {
            rkColor = kGtsBlue;
            return 1;
        }
        return -1;
    }
    // Off the map no guild is dropped: one that is not the first match guild is blue, and one that
    // is not the own guild goes to slot 1.
    rkColor = uiGuild == uiGuild1 ? kGtsRed : kGtsBlue;
    const auto& kOwn = GetTournamentWindowHooks().kOwnGuild;
    const uint32_t uiOwn = kOwn ? kOwn() : (g_PKMAINCHAR != nullptr ? static_cast<uint32_t>(g_PKMAINCHAR->GetGuildId()) : 0);
    return uiGuild == uiOwn ? 0 : 1;
}

std::string GtsOwnName()
{
    const auto& kOwn = GetTournamentWindowHooks().kOwnName;
    if (kOwn)
        return kOwn();
    // An empty name means there is no own character; RebuildList then treats no row as the own
    // one.
    return g_PKMAINCHAR != nullptr ? std::string(g_PKMAINCHAR->GetName()) : std::string();
}

uint32_t GtsOwnGuild()
{
    const auto& kOwn = GetTournamentWindowHooks().kOwnGuild;
    if (kOwn)
        return kOwn();
    return g_PKMAINCHAR != nullptr ? static_cast<uint32_t>(g_PKMAINCHAR->GetGuildId()) : 0;
}

// Names compare byte by byte; a prefix comes first.
bool GtsNameLess(const std::string& kA, const std::string& kB)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative and sort before
    // the plain letters. "Anna" comes before "Annabel".
    return std::lexicographical_compare(kA.begin(), kA.end(), kB.begin(), kB.end(), [](char a, char b) {
        return static_cast<uint8_t>(a) < static_cast<uint8_t>(b);
    });
}
}  // namespace

TournamentWindowHooks& GetTournamentWindowHooks()
{
    // One shared set, created at the first call. The hooks are read again at each use, so a change
    // takes effect at the next one, and an empty hook is tested for and skipped.
    static TournamentWindowHooks s_kHooks;
    return s_kHooks;
}

// ---- GTStatusMiniWin --------------------------------------------------------------------------

bool GTStatusMiniWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildTBattleStatusMin.nif", "GTStatusMiniWin", pkOwner) || !kBuild.CommonNodes(0))
        return false;
    GtsTitle(kBuild);
    const char* const apcLabels[] = {"Text01", "Text02", "Text03"};
    for (size_t i = 0; i < 3; ++i)
        GtsText(kBuild, apcLabels[i], GetText2ByHash(kGtsMiniLabelKeys[i]));
    m_apkName = {GtsTaggedName(kBuild, "GuildName01"), GtsTaggedName(kBuild, "GuildName02")};
    m_apkScore = {GtsText(kBuild, "Score01", ""), GtsText(kBuild, "Score02", "")};
    m_apkFlag = {GtsText(kBuild, "Flag01", ""), GtsText(kBuild, "Flag02", "")};
    kBuild.Button(kCmdMaximize, "Max");
    kBuild.Place(0.8f, 0.4f);
    // Registered last, so the finder does not return a window whose load failed.
    s_pkGtsMini = this;
    return true;
}

void GTStatusMiniWin::OnDestroy()
{
    // The test keeps the destruction of an older window from removing a newer one that has
    // registered since.
    if (s_pkGtsMini == this)
        s_pkGtsMini = nullptr;
}

GTStatusMiniWin* FindTournamentStatusMiniWin()
{
    return s_pkGtsMini;
}

GTStatusWin* FindTournamentStatusWin()
{
    return s_pkGtsFull;
}

void GTStatusWin::OnDestroy()
{
    if (s_pkGtsFull == this)
        s_pkGtsFull = nullptr;
}

// Empties the texts but not the name colours, which the next ShowGuildScore sets again.
void GTStatusMiniWin::ClearScores()
{
    for (size_t i = 0; i < 2; ++i)
    {
        GtsSetText(m_apkName[i], "");
        GtsSetText(m_apkScore[i], "");
        GtsSetText(m_apkFlag[i], "");
    }
}

void GTStatusMiniWin::ShowGuildScore(const TournamentStatusMessage& kMessage)
{
    GtsColor kColor = kGtsWhite;
    const int iSlot = GtsScoreSlot(kMessage.uiGuild, kColor);
    // On the tournament map a score of a guild outside the match ends here and leaves both sides
    // unchanged.
    if (iSlot < 0)
        return;
    GtsSetText(m_apkName[iSlot], GetTournamentBracketName(kMessage.uiGuild), &kColor);
    GtsSetText(m_apkScore[iSlot], std::to_string(kMessage.iScore));
    GtsSetText(m_apkFlag[iSlot], std::to_string(kMessage.iFlags));
}

void GTStatusMiniWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA != kCmdMaximize)
        return;
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.CloseWindow(this);
    // The other window is looked up at the click, so the pointer is current even if that window
    // was rebuilt meanwhile.
    if (GTStatusWin* pkFull = FindTournamentStatusWin())
        kUi.OpenWindow(pkFull);
}

// ---- GTStatusWin ------------------------------------------------------------------------------

std::array<bool, GTStatusWin::kColumns>& GTStatusWin::SortToggles()
{
    // Static, so the next direction of each column is shared by all instances and outlives a
    // closed window. The flags start false, which makes the first click on a header sort
    // descending.
    static std::array<bool, kColumns> s_abToggles{};
    return s_abToggles;
}

bool GTStatusWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildTBattleStatus.nif", "GTStatusWin", pkOwner) || !kBuild.CommonNodes(0))
        return false;
    GtsTitle(kBuild);
    char acNode[32];
    for (uint32_t i = 0; i < 3; ++i)
    {
        // One buffer serves for several names in turn: it holds "Tab01" for the button and then
        // "Tab01Text" for its label, so the button has to be built before the second write.
        std::snprintf(acNode, sizeof(acNode), "Tab%02u", i + 1);
        PgWinBut* pkTab = kBuild.ButtonFromNodes(kCmdTabAll + i, {acNode});
        std::snprintf(acNode, sizeof(acNode), "Tab%02uText", i + 1);
        m_apkTabLabel[i] = GtsText(kBuild, acNode, GetText2ByHash(kGtsTabKeys[i]));
        // If the scene has no text node for the tab, the label is laid over the button instead.
        if (m_apkTabLabel[i] == nullptr && pkTab != nullptr)
            m_apkTabLabel[i] = CreateLabelOverControl(pkTab, this, GetText2ByHash(kGtsTabKeys[i]));
        // Yellow marks the chosen tab and white the others; the first tab is chosen at the start.
        // OnEvent5 repeats this colouring after a change.
        if (m_apkTabLabel[i] != nullptr)
            m_apkTabLabel[i]->SetColorBytes(255, 255, i == 0 ? 0 : 255, 255);
    }
    m_pkList = BuildColumnList(kBuild, this, "SubText01", {"ColumnBar01Nor", "ColumnBar01Click", "ColumnBar01Over"},
                               {"Column01", "Column02", "Column03", "Column04", "Column05", "Column06", "Column07"},
                               0);
    (void)kGtsCellShift;
    UiNodeImage kThumb;
    if (BuildUiNodeImage(kBuild.GetScene(), "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
    {
        m_pkSlideBar = CreateSlideBar(kBuild.GetScene(), "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn",
                                      kThumb.m_spImage.get(), 0, this);
        if (m_pkSlideBar != nullptr)
        {
            m_pkSlideBar->m_uiOrientation = 1;
            m_pkSlideBar->m_uiCommandId = kCmdSlide;
        }
    }
    for (uint32_t i = 0; i < kColumns; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "Title%02u", i + 1);
        // The command id carries the column number, which OnEvent5 gets back by subtracting
        // kCmdSortFirst.
        if (PgWinBut* pkHeader = kBuild.Button(kCmdSortFirst + i, acNode))
            CreateButtonCaption(pkHeader, GetText2ByHash(kGtsHeaderKeys[i]));
    }
    kBuild.Button(kCmdMinimize, "Min");
    m_apkName = {GtsText(kBuild, "GuildName01", ""), GtsText(kBuild, "GuildName02", "")};
    m_apkScore = {GtsText(kBuild, "Score01", ""), GtsText(kBuild, "Score02", "")};
    kBuild.Place(0.5f, 0.5f);
    // The list is the one control this window cannot do without; a missing bar, tab or text does
    // not fail the load.
    if (m_pkList == nullptr)
        return false;
    s_pkGtsFull = this;
    return true;
}

// The entries go together with the rows, since a later RebuildList would otherwise bring the old
// members back.
void GTStatusWin::Clear()
{
    m_kEntries.clear();
    if (m_pkList != nullptr)
    {
        m_pkList->Clear();
        m_pkList->RefreshRows();
    }
}

// The name is the key: a record with a known name replaces the whole entry, guild included, and
// keeps its place, while a new name goes to the end. Once m_bSortedOnce is set the order is not
// renewed here, so new members stay at the end until SortBy runs again.
void GTStatusWin::AddOrUpdateMember(const TournamentMemberRecord& kRecord, uint32_t uiGuild)
{
    GTMemberScore kEntry;
    kEntry.kName = kRecord.kName.Text();
    kEntry.uiValue1 = kRecord.auiValues[0];
    kEntry.uiValue2 = kRecord.auiValues[1];
    kEntry.uiValue3 = kRecord.auiValues[2];
    kEntry.uiValue4 = kRecord.auiValues[3];
    // The grade is the fifth value of the record, between the fourth and fifth plain values, so
    // the indexes do not run in step with the field names from here on.
    kEntry.uiGrade = kRecord.auiValues[4];
    kEntry.uiValue5 = kRecord.auiValues[5];
    kEntry.uiGuild = uiGuild;
    bool bFound = false;
    for (GTMemberScore& rkEntry : m_kEntries)
        if (rkEntry.kName == kEntry.kName)
        {
            rkEntry = kEntry;
            bFound = true;
        }
    if (!bFound)
        m_kEntries.push_back(kEntry);
    if (!m_bSortedOnce)
    {
        m_uiSortColumn = 2;
        m_bSortDescending = true;
        SortBy(m_uiSortColumn, m_bSortDescending);
        m_bSortedOnce = true;
    }
    RebuildList();
}

void GTStatusWin::SortBy(uint32_t uiColumn, bool bDescending)
{
    // Columns 4 and 5 are value4 and then value3, in that order. This mapping must match auiShown
    // in AddRow, or a header would sort by another column than the one below it.
    auto kKey = [uiColumn](const GTMemberScore& kE) -> uint32_t {
        switch (uiColumn)
        {
        case 1: return kE.uiGrade;
        case 2: return kE.uiValue1;
        case 3: return kE.uiValue2;
        case 4: return kE.uiValue4;
        case 5: return kE.uiValue3;
        default: return kE.uiValue5;
        }
    };
    std::sort(m_kEntries.begin(), m_kEntries.end(), [&](const GTMemberScore& kA, const GTMemberScore& kB) {
        // Descending swaps the operands instead of negating the result, so equal entries still
        // compare as not less, which std::sort requires. The sort is not stable: members with
        // equal keys may change places.
        if (uiColumn == 0)
            return bDescending ? GtsNameLess(kB.kName, kA.kName) : GtsNameLess(kA.kName, kB.kName);
        return bDescending ? kKey(kA) > kKey(kB) : kKey(kA) < kKey(kB);
    });
}

// Needs a list; RebuildList, which calls it, has checked that. The first cell comes with the new
// row, the others are set by the returned row index.
void GTStatusWin::AddRow(const GTMemberScore& kEntry, bool bOwn)
{
    const uint32_t uiRow = m_pkList->AddRow(kEntry.kName.c_str());
    const auto& kGrade = GetTournamentWindowHooks().kGradeName;
    // Just the low byte counts as the grade, so 0x0103 is shown as grade 3. Without a name hook
    // the number itself is shown.
    const uint8_t ucGrade = static_cast<uint8_t>(kEntry.uiGrade & 0xFF);
    m_pkList->SetCellText(uiRow, 1, (kGrade ? kGrade(ucGrade) : std::to_string(ucGrade)).c_str());
    const uint32_t auiShown[] = {kEntry.uiValue1, kEntry.uiValue2, kEntry.uiValue4, kEntry.uiValue3, kEntry.uiValue5};
    // Fills columns 2 to 6. The values are shown as signed, so a stored 4294967295 appears as -1.
    for (uint32_t c = 0; c < 5; ++c)
        m_pkList->SetCellText(uiRow, 2 + c, std::to_string(static_cast<int32_t>(auiShown[c])).c_str());
    GtsColor kColor = kGtsYellow;
    // The own row keeps its colour on the tournament map too, ahead of the guild colours. Off the
    // map the other rows are yellow.
    if (bOwn)
        kColor = kGtsOwnRow;
    else if (IsOnTournamentMap())
    {
        const GuildTournamentMatch* pkMatch = GetGuildTournamentMatch();
        // The tabs other than "all" cannot be chosen on the map; a row of neither match guild is
        // left white.
        kColor = kGtsWhite;
        if (pkMatch != nullptr && kEntry.uiGuild == pkMatch->uiMatchGuild1)
            kColor = kGtsRed;
        else if (pkMatch != nullptr && kEntry.uiGuild == pkMatch->uiMatchGuild2)
            kColor = kGtsBlue;
    }
    m_pkList->SetRowColor(uiRow, kColor.r, kColor.g, kColor.b);
}

// Builds the rows anew from the entries, with the own member on top whatever the sort order. With
// A (guild 5), Me (guild 5) and B (guild 8) stored, and Me the own name, tab 0 shows Me, A, B, tab
// 1 shows Me, A and tab 2 shows B.
void GTStatusWin::RebuildList()
{
    if (m_pkList == nullptr)
        return;
    m_pkList->Clear();
    const std::string kOwnName = GtsOwnName();
    const uint32_t uiOwnGuild = GtsOwnGuild();
    const GTMemberScore* pkOwn = nullptr;
    for (const GTMemberScore& kEntry : m_kEntries)
        if (!kOwnName.empty() && kEntry.kName == kOwnName)
        {
            // This points into m_kEntries, so the vector must not grow or be sorted before the
            // loops below are done.
            pkOwn = &kEntry;
            break;
        }
    // Tab 2 lists other guilds, so the own row is left out there.
    if (pkOwn != nullptr && m_uiTab <= 1)
        AddRow(*pkOwn, true);
    for (const GTMemberScore& kEntry : m_kEntries)
    {
        // The own member is skipped on every tab here; where it belongs it has been added above.
        if (&kEntry == pkOwn || (!kOwnName.empty() && kEntry.kName == kOwnName))
            continue;
        const bool bShown = m_uiTab == 0 || (m_uiTab == 1 && kEntry.uiGuild == uiOwnGuild) ||
                            (m_uiTab == 2 && kEntry.uiGuild != uiOwnGuild);
        if (bShown)
            AddRow(kEntry, false);
    }
    m_pkList->SetAllAlign(5);
    m_pkList->RefreshRows();
    // Set after the rows are in, because the range is the number of rows for the current tab.
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetRange(m_pkList->GetRowCount());
}

void GTStatusWin::ShowGuildScore(uint32_t uiGuild, int32_t iScore)
{
    GtsColor kColor = kGtsWhite;
    const int iSlot = GtsScoreSlot(uiGuild, kColor);
    if (iSlot < 0)
        return;
    // Just the name takes the guild's colour; the score keeps its own.
    GtsSetText(m_apkName[iSlot], GetTournamentBracketName(uiGuild), &kColor);
    GtsSetText(m_apkScore[iSlot], std::to_string(iScore));
}

void GTStatusWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    // The id is stored as the tab number and compared with 0, 1 and 2 elsewhere, so the tab
    // commands have to stay equal to the tab indexes.
    if (uiA <= kCmdTabOther)
    {
        // On the tournament map the own and other tabs do nothing, and the current tab and label
        // colours stay.
        if (uiA != kCmdTabAll && IsOnTournamentMap())
            return;
        m_uiTab = static_cast<uint32_t>(uiA);
        RebuildList();
        for (uint32_t i = 0; i < 3; ++i)
            if (m_apkTabLabel[i] != nullptr)
                m_apkTabLabel[i]->SetColorBytes(255, 255, i == m_uiTab ? 0 : 255, 255);
        return;
    }
    if (uiA == kCmdSlide)
    {
        if (m_pkList == nullptr || m_pkSlideBar == nullptr)
            return;
        // The range is renewed before the position is read; a negative position counts as row 0.
        m_pkSlideBar->SetRange(m_pkList->GetRowCount());
        m_pkList->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkSlideBar->m_iPosition, 0));
        m_pkList->RefreshRows();
        return;
    }
    if (uiA >= kCmdSortFirst && uiA < kCmdSortFirst + kColumns)
    {
        // Header order: name, grade, value1, value2, value4, value3, value5 (the columns' order).
        const uint32_t uiColumn = static_cast<uint32_t>(uiA - kCmdSortFirst);
        bool& rbToggle = SortToggles()[uiColumn];
        // The flag holds the direction of the last click on this column and is turned over each
        // time: descending first, then ascending, then descending again. Other columns keep their
        // flags, so returning to one continues from its own last direction.
        const bool bDescending = !rbToggle;
        rbToggle = !rbToggle;
        m_uiSortColumn = uiColumn;
        m_bSortDescending = bDescending;
        SortBy(uiColumn, bDescending);
        // SortBy reorders just the entries, so the rows have to be built again to show it.
        RebuildList();
        return;
    }
    if (uiA == kCmdMinimize)
    {
        UiWindowManager& kUi = UiWindowManager::Get();
        kUi.CloseWindow(this);
        if (GTStatusMiniWin* pkMini = FindTournamentStatusMiniWin())
            kUi.OpenWindow(pkMini);
    }
}

void GTStatusWin::Update(float)
{
    // A hidden window must not take the wheel, since the compact window may be open in its place.
    if (!IsVisible() || m_pkList == nullptr)
        return;
    // The hook is optional, and without it the wheel does nothing here. The bar is passed as held
    // and is null if it was not built.
    if (const auto& kWheel = GetTournamentWindowHooks().kWheelScroll)
        kWheel(m_pkList, m_pkSlideBar);
}
