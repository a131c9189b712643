/*
 * Shows a scrollable, sortable, searchable list of guilds, shared by two windows that differ in
 * their command numbers and sort-direction store. Raw records are parsed into entries that stay
 * held; the visible rows are rebuilt from them after a sort, search or show-all. Button and bar
 * commands arrive in OnEvent5 as offsets from the window's base number, the Enter key in OnEvent4
 * and the search-kind choice in OnEvent. The search text, the search kind and the active flag
 * together decide which entries a fill shows, so they must be set before it runs.
 */
#include "client/windows/guild/list/GuildListBase.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/guild/list/GuildSearchHighlight.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/ByteReader.h"
#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr uint32_t kGlTitleKey2 = 743650721u;
constexpr uint32_t kGlCountKey2 = 995377735u;
constexpr uint32_t kGlByNameKey2 = 3641371118u;
constexpr uint32_t kGlByMasterKey2 = 3759338284u;
constexpr uint32_t kGlShowAllKey2 = 1250851466u;
// The two kind texts are looked up with GetTextByHash, while the keys above go through
// GetText2ByHash; a key works only with its own table.
constexpr uint32_t kGlKind0Key = 1044198562u;
constexpr uint32_t kGlKind1Key = 1044934038u;
// Header texts: all of the second table but the fifth.
constexpr uint32_t kGlHeaderKeys[6] = {649165967u, 3641371118u, 3759338284u, 694369682u, 2294931412u, 3220887077u};
constexpr size_t kGlNameBytes = 16;
constexpr int32_t kGlSearchMax = 16;
// Given to the search box when it is created and compared in OnEvent4, so both places must use the
// same value.
constexpr int32_t kGlKeyEnter = 1;

// Reads a fixed 16-byte name field that need not end in a zero: "Wolf" followed by zeros gives 4
// bytes, a completely filled field gives all 16. The bound stops the scan from running into the
// next field.
std::string FieldName(const uint8_t* pucField)
{
    size_t uiLength = 0;
    while (uiLength < kGlNameBytes && pucField[uiLength] != 0)
        ++uiLength;
    return std::string(reinterpret_cast<const char*>(pucField), uiLength);
}

// A name contains the search text (an empty one is in every name), on character boundaries.
bool Contains(const std::string& kName, const std::string& kSearch)
{
    return kSearch.empty() || FindCodePage(kName, kSearch) != std::string_view::npos;
}

// The row template of the scene and a list box over "SubText01" whose cells show colour tags.
SlideListWin* BuildTaggedList(GameWindowBuild& kBuild, PgWin* pkParent, int32_t iFitColumn)
{
    // Item 1 is the row background with its normal, clicked and hover nodes; the six column items
    // follow in cell order, so cell 0 is "Column01".
    SLWCreateInfo kInfo;
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = kBuild.GetScene();
    spRow->m_kNodeNames = {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"};
    char acName[16];
    for (int i = 1; i <= 6; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Column%02d", i);
        auto spColumn = kInfo.AddItem();
        spColumn->m_uiKind = 2;
        spColumn->m_spScene = kBuild.GetScene();
        spColumn->m_kNodeNames = {acName};
        // iFitColumn counts from 0 while the node names count from 1: a value of 2 marks
        // "Column03", and a negative value marks no column.
        spColumn->m_bFitText = i - 1 == iFitColumn;
    }
    UiNodeImage kArea;
    if (!kInfo.Build(FindUiTexture(kGameWinTexture)) ||
        !BuildUiNodeImage(kBuild.GetScene(), "SubText01", FindUiTexture(kGameWinTexture), kArea))
        return nullptr;
    // The image position is in scene coordinates; subtracting the window's origin makes it
    // relative to the parent window.
    return CreateListBox(kArea.m_iX - kBuild.GetOriginX(), kArea.m_iY - kBuild.GetOriginY(), kArea.m_spImage.get(),
                         pkParent, kInfo, 0, true);
}
}  // namespace

// Parses one guild record: 4 skipped bytes, name at offset 4, master at 20, kind at 36, the first
// value at 37 and the two-byte second value at 38. A record that is too short gives false, and
// rkEntry is written only after every read succeeded, so a failure leaves it unchanged.
bool ReadGuildListEntry(std::span<const uint8_t> kRecord, GuildListEntry& rkEntry)
{
    if (kRecord.size() < GuildListBase::kRecordSize)
        return false;
    ByteReader kReader(kRecord);
    kReader.Skip(4);
    const std::span<const uint8_t> kName = kReader.Span(kGlNameBytes);
    const std::span<const uint8_t> kMaster = kReader.Span(kGlNameBytes);
    const uint8_t ucKind = kReader.U8();
    const uint8_t ucValue1 = kReader.U8();
    const uint16_t usValue2 = kReader.U16();
    if (!kReader.Ok())
        return false;
    // The spans only point into the record; FieldName copies the bytes, so the entry stays valid
    // after the record's buffer is gone.
    rkEntry.kName = FieldName(kName.data());
    rkEntry.kMaster = FieldName(kMaster.data());
    rkEntry.uiKind = ucKind;
    rkEntry.uiValue1 = ucValue1;
    rkEntry.uiValue2 = usValue2;
    return true;
}

GuildListHooks& GetGuildListHooks()
{
    static GuildListHooks s_kHooks;
    return s_kHooks;
}

// The toggles are held by reference, so the array must outlive the window; both derived classes
// pass a function-local static. The search starts by name.
GuildListBase::GuildListBase(uintptr_t uiCommandBase, uint32_t uiKindByName, uint32_t uiKindByMaster,
                             std::array<bool, kSortColumns>& rabToggles)
    : m_uiBase(uiCommandBase), m_uiKindByName(uiKindByName), m_uiKindByMaster(uiKindByMaster),
      m_rabToggles(rabToggles), m_uiSearchKind(uiKindByName)
{
    // Gives SortWith(m_kCompare) a callable order from the start, since calling an empty
    // std::function would throw.
    m_kCompare = [](const GuildListEntry& a, const GuildListEntry& b) { return a.kName > b.kName; };
}

// Builds the window's controls from the scene. The title and the list are required and their
// absence gives false; the slide bar, count text and search box may stay null, which is why the
// other methods test them before use.
bool GuildListBase::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildList.nif", "GuildListWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    // Theme, icon slot, panel and the close button; the title is of the second table.
    if (!kBuild.CommonNodes(0))
        return false;
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetText2ByHash(kGlTitleKey2), 5);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    pkTitle->SetEnabled(false);

    m_pkList = BuildTaggedList(kBuild, this, FitColumn());
    if (m_pkList == nullptr)
        return false;
    UiNodeImage kThumb;
    if (BuildUiNodeImage(pkScene, "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        m_pkBar = CreateSlideBar(pkScene, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", kThumb.m_spImage.get(), 0, this);
    if (m_pkBar != nullptr)
    {
        m_pkBar->m_uiOrientation = 1;
        // The bar takes offset 0, the headers 1 to 6, the kind button 7, search 8 and show-all 9.
        // With base 12 that makes 12 for the bar, 13 to 18 for the headers and 19 to 21 for the
        // rest; OnEvent5 relies on this layout.
        m_pkBar->m_uiCommandId = m_uiBase;
        m_pkBar->SetX(m_pkBar->GetX() - 18);
    }

    char acStem[16];
    for (uint32_t i = 0; i < 6; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "Title%02u", i + 1);
        // The fifth header is the one whose key belongs to the first text table.
        const char* pcText = i == 4 ? GetTextByHash(kGlHeaderKeys[i]) : GetText2ByHash(kGlHeaderKeys[i]);
        TextOverButton(kBuild.Button(m_uiBase + 1 + i, acStem), pcText, 5, 1);
    }
    // The total text and the search box lie on their images, at the places the images took in the
    // window (a node's own geometry need not hold its place in the scene).
    const PgWinImage* pkCountPlace = kBuild.Image("Count_total", kGameWinTexture);
    if (pkCountPlace != nullptr)
    {
        // The sizes are raised to at least 1 before the cast, because a negative width would turn
        // into a huge unsigned one.
        m_pkCount = CreateTextControl(pkCountPlace->GetX(), pkCountPlace->GetY(),
                                      static_cast<uint32_t>(std::max(pkCountPlace->GetWidth(), 1)),
                                      static_cast<uint32_t>(std::max(pkCountPlace->GetHeight(), 1)), FindUiFont(0),
                                      this, nullptr, 0);
        if (m_pkCount != nullptr)
        {
            m_pkCount->SetAlign(5);
            m_pkCount->SetEnabled(false);
        }
    }
    m_pkKindLabel = TextOverButton(kBuild.Button(m_uiBase + 7, "SearchChoice"), GetText2ByHash(kGlByNameKey2), 5, 1);
    const PgWinImage* pkSearchPlace = kBuild.Image("Search_Input", kGameWinTexture);
    int32_t iTitleX = 0;
    int32_t iTitleY = 0;
    int32_t iTitleW = 0;
    int32_t iTitleH = 0;
    if (pkSearchPlace != nullptr && GetNodeScreenRect(pkScene, "WinTitle", iTitleX, iTitleY, iTitleW, iTitleH))
    {
        const int32_t iW = pkSearchPlace->GetWidth();
        // A click on the box gives it the keyboard focus: nothing else focuses it before the
        // first search, and the player must be able to type the name searched for.
        m_pkSearchBox = CreateEditBox(pkSearchPlace->GetX(), pkSearchPlace->GetY() + 2,
                                      static_cast<uint32_t>(std::max(std::min(iTitleW, iW), 1)),
                                      static_cast<uint32_t>(std::max(iTitleH, 1)), this, kEditStyleSingleLine,
                                      kGlSearchMax, kGlKeyEnter, false, 0, true);
        if (m_pkSearchBox != nullptr)
            m_pkSearchBox->SetImeNativeMode(1);
    }
    kBuild.Button(m_uiBase + 8, "Search");
    TextOverButton(kBuild.Button(m_uiBase + 9, "Btn01"), GetText2ByHash(kGlShowAllKey2), 5, 1);
    // The tags given here come back in OnEvent, which turns them into this window's own kind
    // numbers.
    m_spMenu = MakeCommunityMenu(this, {{GetText2ByHash(kGlByNameKey2), kMenuByName},
                                        {GetText2ByHash(kGlByMasterKey2), kMenuByMaster}});
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void GuildListBase::OnDestroy()
{
    // The menu is released before the base class tears the window down.
    DestroyCommunityMenu(m_spMenu);
    PgWinFrame::OnDestroy();
}

// Translates the window's own kind number into a search field; the numbers differ per window (22
// and 23, or 11 and 12). Any other number gives kOther, which matches no entry in a filtered fill.
GuildListBase::SearchBy GuildListBase::KindOf(uint32_t uiKind) const
{
    if (uiKind == m_uiKindByName)
        return SearchBy::kName;
    if (uiKind == m_uiKindByMaster)
        return SearchBy::kMaster;
    return SearchBy::kOther;
}

void GuildListBase::ShowCount(uint32_t uiCount)
{
    if (m_pkCount != nullptr)
        m_pkCount->SetText(FormatGameText(GetText2ByHash(kGlCountKey2), {int64_t(uiCount)}).c_str());
}

// Scrolls back to the first row. The range set to 0 here is computed again when the bar's command
// reaches OnEvent5.
void GuildListBase::ToTop()
{
    if (m_pkBar != nullptr)
    {
        m_pkBar->SetRange(0);
        m_pkBar->SetPos(0);
    }
    if (m_pkList != nullptr)
    {
        m_pkList->m_uiTopRow = 0;
        m_pkList->RefreshRows();
    }
}

// Drops the held entries and the search text; the search kind, the active flag and the count text
// keep their values.
void GuildListBase::Clear()
{
    m_kSearch.clear();
    m_kEntries.clear();
    if (m_pkList != nullptr)
    {
        m_pkList->Clear();
        m_pkList->RefreshRows();
    }
}

// Remembers the order as well as applying it, so that a later search of kind kOther can repeat it.
// std::sort is not stable: entries that compare equal may change places.
void GuildListBase::SortWith(Compare kCompare)
{
    m_kCompare = std::move(kCompare);
    std::sort(m_kEntries.begin(), m_kEntries.end(), m_kCompare);
}

// Adds one record to the held entries; a record that cannot be parsed is dropped without touching
// the count or the list.
void GuildListBase::AddGuild(std::span<const uint8_t> kRecord, uint32_t uiTotal)
{
    GuildListEntry kEntry;
    if (!ReadGuildListEntry(kRecord, kEntry))
        return;
    // A total of 0 leaves the count text as it is. When the window fills after each record,
    // FillList below replaces the total with the number of rows shown.
    if (uiTotal > 0)
        ShowCount(uiTotal);
    m_kEntries.push_back(std::move(kEntry));
    // Only the first record after ResetSearch sorts, which also restores name order as the
    // remembered one; later records are appended in arrival order until something sorts again.
    if (!m_bSortedOnce)
    {
        SortWith([](const GuildListEntry& a, const GuildListEntry& b) { return a.kName > b.kName; });
        m_bSortedOnce = true;
    }
    if (FillsAfterEachRecord())
        FillList(false);
}

// Appends one visible row. FillList raises m_uiShown first, so the first cell numbers the rows
// from 1 in display order.
void GuildListBase::AddRow(const GuildListEntry& kEntry)
{
    if (m_pkList == nullptr)
        return;
    const uint32_t uiRow = m_pkList->AddRow(std::to_string(m_uiShown).c_str());
    const SearchBy eKind = KindOf(m_uiSearchKind);
    // Only the column being searched is marked, and only in the displayed text; the entry keeps
    // the plain name for sorting and matching.
    const bool bMark = !m_kSearch.empty();
    m_pkList->SetCellText(uiRow, 1,
                          (bMark && eKind == SearchBy::kName ? HighlightSearchMatch(kEntry.kName, m_kSearch) : kEntry.kName)
                              .c_str());
    m_pkList->SetCellText(
        uiRow, 2,
        (bMark && eKind == SearchBy::kMaster ? HighlightSearchMatch(kEntry.kMaster, m_kSearch) : kEntry.kMaster).c_str());
    // A kind other than 0 or 1 gets no text in this cell.
    if (kEntry.uiKind == 0)
        m_pkList->SetCellText(uiRow, 3, GetTextByHash(kGlKind0Key));
    else if (kEntry.uiKind == 1)
        m_pkList->SetCellText(uiRow, 3, GetTextByHash(kGlKind1Key));
    m_pkList->SetCellText(uiRow, 4, std::to_string(kEntry.uiValue1).c_str());
    m_pkList->SetCellText(uiRow, 5, std::to_string(kEntry.uiValue2).c_str());
}

// Rebuilds the visible rows from the held entries in their current order. With bFilter the
// searched field must contain the search text; without it, entries show only while no search is
// active. If 2 of 5 entries match, the rows are numbered 1 and 2 and the count ends at 2.
void GuildListBase::FillList(bool bFilter)
{
    m_uiShown = 0;
    if (m_pkList != nullptr)
        m_pkList->Clear();
    // Needed for a fill that shows nothing, since the loop then never sets the count.
    ShowCount(0);
    const SearchBy eKind = KindOf(m_uiSearchKind);
    for (const GuildListEntry& kEntry : m_kEntries)
    {
        bool bShow = false;
        if (bFilter)
            bShow = (eKind == SearchBy::kName && Contains(kEntry.kName, m_kSearch)) ||
                    (eKind == SearchBy::kMaster && Contains(kEntry.kMaster, m_kSearch));
        else
            bShow = !m_bSearchActive;
        if (!bShow)
            continue;
        ++m_uiShown;
        ShowCount(m_uiShown);
        AddRow(kEntry);
    }
    if (m_pkList != nullptr)
        m_pkList->RefreshRows();
}

void GuildListBase::ShowAll()
{
    // Must be cleared before the fill, because an unfiltered FillList shows no entry while a
    // search is active.
    m_bSearchActive = false;
    m_kSearch.clear();
    SortWith([](const GuildListEntry& a, const GuildListEntry& b) { return a.kName > b.kName; });
    FillList(false);
}

// Sorts by the searched field in descending order and shows the matches from the top. An empty
// text matches every entry of a name or master search, yet still counts as an active search.
void GuildListBase::SearchFor(const std::string& kText)
{
    // The box holds at most 16 bytes; a longer text is cut on a character boundary.
    m_kSearch = kText.substr(0, FitCodePage(kText, kGlSearchMax));
    switch (KindOf(m_uiSearchKind))
    {
        case SearchBy::kName:
            SortWith([](const GuildListEntry& a, const GuildListEntry& b) { return a.kName > b.kName; });
            break;
        case SearchBy::kMaster:
            SortWith([](const GuildListEntry& a, const GuildListEntry& b) { return a.kMaster > b.kMaster; });
            break;
        case SearchBy::kOther:
            // SortWith takes its argument by value, so handing it the member it then overwrites is
            // fine.
            SortWith(m_kCompare);
            break;
    }
    m_bSearchActive = true;
    ToTop();
    FillList(true);
}

void GuildListBase::Search()
{
    if (m_pkSearchBox == nullptr)
        return;
    const char* pcText = m_pkSearchBox->GetText();
    SearchFor(pcText != nullptr ? pcText : "");
}

// Sorts by one data column, 0 to 4, and flips its direction on each call: a toggle of false sorts
// descending and becomes true, so the next click sorts ascending. Each column has its own toggle,
// and ShowAll or a search leaves them unchanged.
void GuildListBase::SortByColumn(uint32_t uiColumn)
{
    if (uiColumn >= kSortColumns)
        return;
    bool& rbToggle = m_rabToggles[uiColumn];
    const bool bDescending = !rbToggle;
    rbToggle = !rbToggle;
    auto Key = [uiColumn](const GuildListEntry& a, const GuildListEntry& b) -> int {
        switch (uiColumn)
        {
            case 0: return a.kName.compare(b.kName);
            case 1: return a.kMaster.compare(b.kMaster);
            case 2: return a.uiKind < b.uiKind ? -1 : a.uiKind > b.uiKind ? 1 : 0;
            case 3: return a.uiValue1 < b.uiValue1 ? -1 : a.uiValue1 > b.uiValue1 ? 1 : 0;
            default: return a.uiValue2 < b.uiValue2 ? -1 : a.uiValue2 > b.uiValue2 ? 1 : 0;
        }
    };
    // Key is captured by copy because the comparator is stored in m_kCompare and outlives this
    // call.
    if (bDescending)
        SortWith([Key](const GuildListEntry& a, const GuildListEntry& b) { return Key(a, b) > 0; });
    else
        SortWith([Key](const GuildListEntry& a, const GuildListEntry& b) { return Key(a, b) < 0; });
    // Keeps an active search filtered while its rows are reordered.
    FillList(m_bSearchActive);
}

// Changes the kind and its label without refilling. The rows follow at the next fill, so a header
// click after the change filters the old search text against the new field.
void GuildListBase::SetSearchKind(uint32_t uiKind)
{
    m_uiSearchKind = uiKind;
    if (m_pkKindLabel != nullptr)
        m_pkKindLabel->SetText(GetText2ByHash(KindOf(uiKind) == SearchBy::kMaster ? kGlByMasterKey2 : kGlByNameKey2));
}

// Returns the search controls to their starting state: by name, empty box, scrolled to the top.
// The held entries stay, and the next record added sorts them by name again.
void GuildListBase::ResetSearch()
{
    m_bSortedOnce = false;
    SetSearchKind(m_uiKindByName);
    ToTop();
    m_kSearch.clear();
    if (m_pkSearchBox != nullptr)
        m_pkSearchBox->ClearAll();
}

void GuildListBase::PlayCloseSound()
{
    // The search is reset as part of closing, before the base class handles the sound.
    ResetSearch();
    PgWinFrame::PlayCloseSound();
}

void GuildListBase::OnEvent4(uintptr_t uiA, uintptr_t)
{
    if (uiA != static_cast<uintptr_t>(kGlKeyEnter))
        return;
    // Focus goes back to the box so the player can go on typing after the search.
    if (m_pkSearchBox != nullptr)
        m_pkSearchBox->SetFocus();
    Search();
}

// Dispatches the window's ten commands by their offset from m_uiBase. The range test comes first,
// as a smaller number would wrap in the unsigned subtraction. Offset 1, the row number header, has
// no action; offsets 2 to 6 sort columns 0 to 4.
void GuildListBase::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA < m_uiBase || uiA > m_uiBase + 9)
        return;
    const uintptr_t uiCommand = uiA - m_uiBase;
    if (uiCommand == 0)
    {
        if (m_pkBar != nullptr && m_pkList != nullptr)
        {
            m_pkBar->SetRange(BarSpansAllRows() ? m_pkList->GetRowCount() : m_pkList->GetScrollRange());
            // A negative bar position is raised to 0, since the cast would make -1 the row
            // 4294967295.
            m_pkList->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkBar->m_iPosition, 0));
            m_pkList->RefreshRows();
        }
    }
    else if (uiCommand >= 2 && uiCommand <= 6)
        SortByColumn(static_cast<uint32_t>(uiCommand - 2));
    else if (uiCommand == 7)
    {
        // The menu opens where the tooltip of a control of this window (a cut master's name)
        // would otherwise stay over it.
        HideOwnSharedTooltip(*this);
        OpenCommunityMenu(m_spMenu.get());
    }
    else if (uiCommand == 8)
        Search();
    else if (uiCommand == 9)
    {
        m_bSearchActive = false;
        m_kSearch.clear();
        ToTop();
        ShowAll();
    }
}

void GuildListBase::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    // uiData is read as a pointer only for a popup choice; for other kinds it may hold something
    // else.
    if (iKind != PopupMenuEntry::kChoiceKind || uiData == 0)
        return;
    const uint32_t uiTag = reinterpret_cast<const PopupChoice*>(uiData)->m_uiTag;
    if (uiTag == kMenuByName)
        SetSearchKind(m_uiKindByName);
    else if (uiTag == kMenuByMaster)
        SetSearchKind(m_uiKindByMaster);
}

void GuildListBase::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // The wheel hook is optional and runs each update once both the list and the bar exist.
    const auto& kWheel = GetGuildListHooks().kWheelScroll;
    if (kWheel && m_pkList != nullptr && m_pkBar != nullptr)
        kWheel(m_pkList, m_pkBar);
}

// Commands 12 to 21; search kinds 22 for name and 23 for master.
GuildListWin::GuildListWin() : GuildListBase(12, 22, 23, SortToggles()) {}

// One array for all windows of this class, so the sort directions outlast a destroyed window.
// GTGuildListWin keeps its own.
std::array<bool, GuildListBase::kSortColumns>& GuildListWin::SortToggles()
{
    static std::array<bool, kSortColumns> s_abToggles{};
    return s_abToggles;
}

GuildListWin* CreateGuildListWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildListWin>(pkOwner);
}

// Commands 1 to 10; search kinds 11 for name and 12 for master.
GTGuildListWin::GTGuildListWin() : GuildListBase(1, 11, 12, SortToggles()) {}

std::array<bool, GuildListBase::kSortColumns>& GTGuildListWin::SortToggles()
{
    static std::array<bool, kSortColumns> s_abToggles{};
    return s_abToggles;
}

GTGuildListWin* CreateGTGuildListWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GTGuildListWin>(pkOwner);
}
