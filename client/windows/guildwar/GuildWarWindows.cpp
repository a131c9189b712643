/*
 * Shows a guild's current wars and a page of possible opponents on one board, and war notices on a
 * separate text line. Data comes in through a shared hook table: the rebuild methods walk raw byte
 * records and turn them into list rows, and each row carries a number that leads back to its
 * record after sorting. Update then rewrites the remaining times every frame and handles the mouse
 * wheel, while button commands sort, page, scroll or declare war. Opening the board empties and
 * rebuilds the lists before automatic refresh is switched on; closing switches it off.
 */
#include "client/windows/guildwar/GuildWarWindows.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/announce/AnnounceTextNode.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kGwarTitleKey = 3374660422u;
constexpr uint32_t kGwRecordTitleKey = 538124679u;
constexpr uint32_t kGwApplyKey = 3805230124u;
constexpr uint32_t kGwWarHeaderKeys[6] = {2295064801u, 2261895402u, 2206692776u, 2044063202u, 3453687899u, 2289860237u};
constexpr uint32_t kGwRecordHeaderKeys[5] = {2295064801u, 2261895402u, 3374660422u, 2294931412u, 455355511u};
constexpr uint32_t kGwHoursKey = 1219600035u;
constexpr uint32_t kGwMinutesKey = 2712967138u;
constexpr uint32_t kGwSecondsKey = 1398770841u;
constexpr uint32_t kGwOwnDeclaredKey = 3941732139u;
constexpr uint32_t kGwOtherDeclaredKey = 2734429991u;
constexpr uint32_t kGwStateKeys[4] = {1836288660u, 2092288742u, 2965033682u, 3300510187u};
constexpr uint32_t kGwNoSecondNameKey = 1836288660u;
constexpr uint32_t kGwKindKeys[2] = {1044198562u, 1044934038u};
constexpr uint32_t kGwNoNumberKey = 84418096u;
constexpr uint32_t kGwRefuseGradeKey = 1803776455u;
constexpr uint32_t kGwRefuseNoRowKey = 8542872u;
constexpr uint32_t kGwRefuseAtWarKey = 2900558907u;
constexpr uint32_t kGwRefuseKindKey = 3291751203u;
constexpr uint32_t kGwCentred = 5;
constexpr uint32_t kGwInformColorRow = 0;
constexpr int32_t kGwInformWidth = 900;
constexpr int32_t kGwSlideBarShift = 21;
constexpr size_t kGwEntrySize = 128;
constexpr size_t kGwRecordSize = 42;

uint32_t GwU32(const uint8_t* p)
{
    // Assembles the value byte by byte, lowest first, because fields such as those at offsets 22
    // and 38 are not aligned for a direct 32-bit read. Bytes 10 0E 00 00 (hex) give 0x0E10, which
    // is 3600.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A 16-byte name field as a text (not terminated when 16 bytes long).
std::string GwName(const uint8_t* pucField)
{
    // The length test comes before the byte test, so a name that fills all 16 bytes is not read
    // past its end. A field that starts with a zero byte gives an empty text.
    size_t uiLength = 0;
    while (uiLength < 16 && pucField[uiLength] != 0)
        ++uiLength;
    return std::string(reinterpret_cast<const char*>(pucField), uiLength);
}

std::string GwText(uint32_t uiKey)
{
    return GetTextByHash(uiKey);
}

template <class F, class... Args>
auto GwCall(const F& kHook, decltype(kHook(std::declval<Args>()...)) kDefault, Args... args)
{
    // An empty std::function throws when called, so a hook that is not installed yields the
    // caller's default instead. The default takes the hook's own return type.
    return kHook ? kHook(args...) : kDefault;
}
}  // namespace

GuildWarWindowHooks& GetGuildWarWindowHooks()
{
    // One table shared by both windows and whoever installs the hooks. It is created on the first
    // call with all hooks empty, which is why each use here tests its hook or goes through GwCall.
    static GuildWarWindowHooks s_kHooks;
    return s_kHooks;
}

std::string GuildWarRemainingText(uint32_t uiDuration, uint32_t uiElapsed)
{
    // A war whose time ran out shows 0 seconds (the difference is not let wrap around).
    const uint32_t d = uiElapsed >= uiDuration ? 0 : uiDuration - uiElapsed;
    // With 3725 seconds left this gives 1 hour, 2 minutes (62 % 60) and 5 seconds. With 7200 left
    // the minutes are 0 and are left out, but the seconds are still written as 0.
    const uint32_t uiHours = d / 3600;
    const uint32_t uiMinutes = (d / 60) % 60;
    const uint32_t uiSeconds = d % 60;
    std::string kText;
    if (uiHours != 0)
        kText += FormatTableText("%d %s ", {std::to_string(uiHours), GwText(kGwHoursKey)});
    if (uiMinutes != 0)
        kText += FormatTableText("%d %s", {std::to_string(uiMinutes), GwText(kGwMinutesKey)});
    kText += FormatTableText("%d %s", {std::to_string(uiSeconds), GwText(kGwSecondsKey)});
    // The shared buffer of the time texts holds 63 characters.
    if (kText.size() > 63)
        kText.resize(63);
    return kText;
}

uint32_t GuildWarBlockSum(const uint8_t* pucEntry, int iBlock)
{
    // Any block number other than 1 selects the second block. Seven counters of 4 bytes take 28
    // bytes, so the blocks end at bytes 83 and 125. The sum is unsigned and wraps on overflow.
    const size_t uiFirst = iBlock == 1 ? 56 : 98;
    uint32_t uiSum = 0;
    for (size_t i = 0; i < 7; ++i)
        uiSum += GwU32(pucEntry + uiFirst + 4 * i);
    return uiSum;
}

// ---- GuildWarInformWin --------------------------------------------------------------------------

GuildWarInformWin::GuildWarInformWin() = default;
// Defined here and not in the header, because releasing the NiRefPtr needs the full
// AnnounceTextNode type, which the header only declares by name.
GuildWarInformWin::~GuildWarInformWin() = default;

bool GuildWarInformWin::Build(PgEventSink* pkOwner)
{
    if (!Create(0, 0, nullptr, pkOwner, "GuildWarInformWin", 0))
        return false;
    // The font must exist before the text node is made from it; without it the build fails and no
    // line is created.
    GlyphAtlasFont* pkFont = FindUiFont(kFont);
    if (pkFont == nullptr)
        return false;
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    // The height of a single "W" sets the height of both the line and the window, so the notice is
    // laid out for one row of text.
    MeasureUiText(kFont, "W", uiW, uiH);
    const int32_t iH = static_cast<int32_t>(uiH);
    // White is the starting value, so it remains if the colour lookup leaves the variables
    // untouched.
    uint8_t ucR = 255;
    uint8_t ucG = 255;
    uint8_t ucB = 255;
    GetColorInfoColor(kGwInformColorRow, ucR, ucG, ucB);
    m_spLine = new AnnounceTextNode(pkFont);
    m_spLine->SetRect(UiRect{0, -2, kGwInformWidth, iH - 2});
    m_spLine->SetAlignFormat(18);
    m_spLine->SetCallerValue(3);
    // The table colour is in bytes from 0 to 255, while the node takes fractions: 255 becomes 1.0.
    // The alpha is fixed at fully opaque.
    m_spLine->SetColor(ucR / 255.0f, ucG / 255.0f, ucB / 255.0f, 1.0f);
    m_spLine->MarkForLayout();
    AttachChild(m_spLine.get());
    SetWidth(kGwInformWidth);
    SetHeight(iH);
    const UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.5f, 0.2f);
    SetEnabled(false);
    return true;
}

void GuildWarInformWin::ShowNotice(const char* pcText, float fSeconds)
{
    // The line exists only after a successful Build, so a call before that does nothing.
    if (!m_spLine)
        return;
    m_spLine->SetText(pcText != nullptr ? pcText : "");
    m_spLine->Show(fSeconds);
}

void GuildWarInformWin::SetTextColor(float fR, float fG, float fB, float fA)
{
    if (m_spLine)
        m_spLine->SetColor(fR, fG, fB, fA);
}

GuildWarInformWin* CreateGuildWarInformWin(PgEventSink* pkOwner)
{
    return CreateBuiltWindow<GuildWarInformWin>([&](GuildWarInformWin& kWin) { return kWin.Build(pkOwner); });
}

// ---- GuildWarStateWin ---------------------------------------------------------------------------

bool GuildWarStateWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildWarMenu.nif", "GuildWarStateWin", pkOwner) || !kBuild.CommonNodes(kGwarTitleKey))
        return false;
    // Six columns for the wars, with cell 0 being the text given to AddRow. The column order must
    // match the cell numbers in RebuildWarList and the header buttons below, since a header's
    // command is turned straight into a column index.
    m_pkWars = BuildColumnList(kBuild, this, "Text01", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                               {"Column01", "Column02", "Column03", "Column04", "Column05", "Column06"}, 0, 1);
    m_pkRecords = BuildColumnList(kBuild, this, "Text02", {"ColumnBarNor01", "ColumnBarClick01", "ColumnBarOver01"},
                                  {"Column07", "Column08", "Column09", "Column10", "Column11"}, 0, 1);
    UiNodeImage kThumb;
    // The bar is made only when its thumb image can be built. The board works without it, so every
    // later use of m_pkSlideBar checks for null.
    if (BuildUiNodeImage(kBuild.GetScene(), "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
    {
        m_pkSlideBar = CreateSlideBar(kBuild.GetScene(), "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn",
                                      kThumb.m_spImage.get(), 0, this);
        if (m_pkSlideBar != nullptr)
        {
            m_pkSlideBar->m_uiOrientation = 1;
            // Moving the bar arrives in OnEvent5 under this command, where its position becomes
            // the top row of the war list.
            m_pkSlideBar->m_uiCommandId = kCmdSlide;
            m_pkSlideBar->SetPosition(m_pkSlideBar->GetX() - kGwSlideBarShift, m_pkSlideBar->GetY());
        }
    }
    char acNode[32];
    for (uint32_t i = 0; i < 6; ++i)
    {
        // Nodes Title01 to Title06 get commands 9 to 14, one for each war column.
        std::snprintf(acNode, sizeof(acNode), "Title%02u", i + 1);
        if (PgWinBut* pkHeader = kBuild.Button(kCmdWarColumn + i, acNode))
            CreateButtonCaption(pkHeader, GetTextByHash(kGwWarHeaderKeys[i]));
    }
    for (uint32_t i = 0; i < 5; ++i)
    {
        // Numbering goes on from the war headers: i = 3 gives node Title10 and command 18, which
        // sorts record column 3.
        std::snprintf(acNode, sizeof(acNode), "Title%02u", i + 7);
        if (PgWinBut* pkHeader = kBuild.Button(kCmdRecordColumn + i, acNode))
            CreateButtonCaption(pkHeader, GetTextByHash(kGwRecordHeaderKeys[i]));
    }
    kBuild.ButtonFromNodes(kCmdNextPage, {"SlideBar_DnBtnNor01", "SlideBar_DnBtnClick01", "SlideBar_DnBtnOver01"});
    kBuild.ButtonFromNodes(kCmdPreviousPage, {"SlideBar_UpBtnNor01", "SlideBar_UpBtnClick01", "SlideBar_UpBtnOver01"});
    if (PgWinBut* pkApply = kBuild.Button(kCmdDeclare, "GuildWarApply"))
        CreateButtonCaption(pkApply, GetTextByHash(kGwApplyKey));
    // The titles of the two lists are written in font 2.
    m_pkWarTitle = kBuild.TextAtNode("GuildList", GetTextByHash(kGwarTitleKey), 1);
    m_pkRecordTitle = kBuild.TextAtNode("GuildWarList", GetTextByHash(kGwRecordTitleKey), 1);
    if (GlyphAtlasFont* pkTitleFont = FindUiFont(kListTitleFont))
        for (PgWinText* pkTitle : {m_pkWarTitle, m_pkRecordTitle})
            if (pkTitle != nullptr)
                pkTitle->SetFont(pkTitleFont);
    kBuild.Place(0.3f, 0.5f);
    // Only the two lists and their titles are required. A missing button, header or slide bar does
    // not make the load fail.
    return m_pkWarTitle != nullptr && m_pkRecordTitle != nullptr && m_pkWars != nullptr && m_pkRecords != nullptr;
}

void GuildWarStateWin::RebuildWarList()
{
    if (m_pkWars == nullptr)
        return;
    const GuildWarWindowHooks& h = GetGuildWarWindowHooks();
    // Rows and refresh values are dropped together, so that no value outlives the row it belongs
    // to.
    m_pkWars->Clear();
    m_kRowValues.clear();
    const uint32_t uiOwn = GwCall(h.kOwnGuildId, 0u);
    // The age is cut to whole seconds and read once, so all rows of this rebuild are measured
    // against the same moment.
    const uint32_t uiElapsed = static_cast<uint32_t>(GwCall(h.kRefreshAge, 0.0f));
    auto AddRow = [&](const uint8_t* pucEntry) {
        // The first cell is the row count before the row is added, so the wars are numbered from 0
        // in the order they are visited.
        const uint32_t uiRow = m_pkWars->AddRow(std::to_string(m_pkWars->GetRowCount()).c_str());
        m_pkWars->SetCellText(uiRow, 1, GwName(pucEntry + 4).c_str());
        // The duration is the number of seconds that was left at the last refresh of the war list;
        // the age of that refresh is subtracted from it.
        const uint32_t uiDuration = GwU32(pucEntry + 22);
        m_pkWars->SetCellText(uiRow, 2, GuildWarRemainingText(uiDuration, uiElapsed).c_str());
        m_pkWars->SetCellText(uiRow, 3, std::to_string(GuildWarBlockSum(pucEntry, 1)).c_str());
        m_pkWars->SetCellText(uiRow, 4, std::to_string(GuildWarBlockSum(pucEntry, 2)).c_str());
        const uint32_t uiKey = GwU32(pucEntry + 38);
        const uint8_t ucState = pucEntry[21];
        // The state byte comes from the record and may exceed the four known texts; the test keeps
        // the table index in range and shows a dot instead.
        const std::string kState = ucState < 4 ? GwText(kGwStateKeys[ucState]) : std::string(".");
        // Compares the key in the entry with the own guild's id to tell which side declared the
        // war.
        const std::string kSide = GwText(uiKey == uiOwn ? kGwOwnDeclaredKey : kGwOtherDeclaredKey);
        m_pkWars->SetCellText(uiRow, 5, FormatTableText("%s/%s", {kSide, kState}).c_str());
        // The row keeps its war's key; the refresh value is kept per key.
        m_pkWars->SetRowData(uiRow, uiKey);
        // Marks the time as not yet refreshed, so the next Update writes it whatever the duration
        // is. Entries with the same key share one value.
        m_kRowValues[uiKey] = kNoValue;
        m_pkWars->SetRowCellsTag(uiRow, 1);
    };
    if (h.kForEachWar)
        h.kForEachWar(AddRow);
    // Clearing and refilling loses the sorted order, so the column the player chose last is
    // applied again.
    m_pkWars->Sort(m_uiWarColumn, false, false);
    m_pkWars->SetAllAlign(kGwCentred);
    m_pkWars->RefreshRows();
    // The number of rows may have changed, so the bar's range is taken anew from the list.
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetRange(m_pkWars->GetScrollRange());
}

void GuildWarStateWin::RebuildRecordList()
{
    if (m_pkRecords == nullptr)
        return;
    const GuildWarWindowHooks& h = GetGuildWarWindowHooks();
    m_pkRecords->Clear();
    // Cleared together with the rows, because each row's data is an index into this vector.
    m_kRecordCopies.clear();
    const uint32_t uiPage = GwCall(h.kRecordPage, 0u);
    auto AddRow = [&](const uint8_t* pucRecord) {
        const uint32_t uiIndex = static_cast<uint32_t>(m_kRecordCopies.size());
        std::array<uint8_t, kGwRecordSize> aucCopy{};
        // DeclareWar reads the record long after the visit has ended, so the bytes are copied and
        // the visitor's pointer is not kept.
        std::memcpy(aucCopy.data(), pucRecord, kGwRecordSize);
        m_kRecordCopies.push_back(aucCopy);
        // Numbers run on across pages of ten: index 3 on page 2 shows 23. The 64-bit sum keeps a
        // large page number from wrapping.
        const uint32_t uiRow = m_pkRecords->AddRow(std::to_string(uint64_t(uiIndex) + 10ull * uiPage).c_str());
        m_pkRecords->SetCellText(uiRow, 1, GwName(pucRecord + 4).c_str());
        // The second name fills bytes 26 to 41, the end of the 42-byte record. An empty one is
        // replaced by a fixed text.
        const std::string kSecond = pucRecord[26] != 0 ? GwName(pucRecord + 26) : GwText(kGwNoSecondNameKey);
        m_pkRecords->SetCellText(uiRow, 2, kSecond.c_str());
        const uint8_t ucKind = pucRecord[20];
        m_pkRecords->SetCellText(uiRow, 3, ucKind < 2 ? GwText(kGwKindKeys[ucKind]).c_str() : ".");
        // Two bytes, low one first: 2C 01 (hex) gives 300. The value 0xFFFF means there is no
        // number and shows a text instead.
        const uint16_t usNumber = static_cast<uint16_t>(pucRecord[23] | pucRecord[24] << 8);
        m_pkRecords->SetCellText(uiRow, 4, usNumber == 0xFFFF ? GwText(kGwNoNumberKey).c_str()
                                                               : std::to_string(usNumber).c_str());
        // The index moves with the row when the list is sorted, so a selected row still leads to
        // its own copy.
        m_pkRecords->SetRowData(uiRow, uiIndex);
    };
    if (h.kForEachRecord)
        h.kForEachRecord(AddRow);
    m_pkRecords->Sort(m_uiRecordColumn, false, false);
    m_pkRecords->SetAllAlign(kGwCentred);
    m_pkRecords->RefreshRows();
}

void GuildWarStateWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    const GuildWarWindowHooks& h = GetGuildWarWindowHooks();
    if (m_pkWars == nullptr)
        return;
    const uint32_t uiElapsed = static_cast<uint32_t>(GwCall(h.kRefreshAge, 0.0f));
    // Each row is paired with the war of its own key, whatever order the list was sorted into.
    std::map<uint32_t, uint32_t> kDurations;
    // The durations are read again each frame, so a changed war entry shows without a rebuild. If
    // two entries share a key, emplace keeps the first.
    if (h.kForEachWar)
        h.kForEachWar([&kDurations](const uint8_t* pucEntry) { kDurations.emplace(GwU32(pucEntry + 38), GwU32(pucEntry + 22)); });
    for (uint32_t uiRow = 0; uiRow < m_pkWars->GetRowCount(); ++uiRow)
    {
        uint32_t uiKey = 0;
        if (!m_pkWars->GetRowData(uiRow, uiKey))
            continue;
        const auto itDuration = kDurations.find(uiKey);
        const auto itValue = m_kRowValues.find(uiKey);
        // A war that has left the list since the last rebuild is skipped; its row keeps the last
        // text until the next rebuild.
        if (itDuration == kDurations.end() || itValue == m_kRowValues.end())
            continue;
        const uint32_t uiDuration = itDuration->second;
        const uint32_t uiLeft = uiElapsed >= uiDuration ? 0 : uiDuration - uiElapsed;
        // For a duration of 3600 the first pass always writes, as 3600 is below kNoValue, and then
        // stores 3600. While the age is 0 nothing is rewritten; from 1 second on, 3599 is below
        // 3600 and the text is written again.
        if (uiLeft < itValue->second)
        {
            m_pkWars->SetCellText(uiRow, 2, GuildWarRemainingText(uiDuration, uiElapsed).c_str());
            itValue->second = uiDuration;
        }
    }
    m_pkWars->RefreshRows();
    // Without this hook the method ends here, so the wheel does not turn record pages either.
    if (!h.kWheelScroll)
        return;
    h.kWheelScroll(m_pkWars, m_pkSlideBar);
    // Over the record list the wheel turns pages.
    const UiWindowManager& kUi = UiWindowManager::Get();
    const int32_t iWheel = kUi.GetAxis(2);
    if (iWheel != 0 && m_pkRecords != nullptr && m_pkRecords->IsPointInside(kUi.GetPointerX(), kUi.GetPointerY()))
    {
        if (iWheel > 0 && h.kNextPage)
            h.kNextPage();
        else if (iWheel < 0 && h.kPreviousPage)
            h.kPreviousPage();
    }
}

void GuildWarStateWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    const GuildWarWindowHooks& h = GetGuildWarWindowHooks();
    if (uiA == kCmdSlide)
    {
        if (m_pkWars == nullptr || m_pkSlideBar == nullptr)
            return;
        // A negative position is raised to 0 first, since the cast to unsigned would turn it into
        // a huge row number.
        m_pkWars->m_uiTopRow = static_cast<uint32_t>(m_pkSlideBar->m_iPosition < 0 ? 0 : m_pkSlideBar->m_iPosition);
        m_pkSlideBar->SetRange(m_pkWars->GetScrollRange());
        m_pkWars->RefreshRows();
    }
    else if (uiA == kCmdNextPage)
    {
        if (h.kNextPage)
            h.kNextPage();
    }
    else if (uiA == kCmdPreviousPage)
    {
        if (h.kPreviousPage)
            h.kPreviousPage();
    }
    else if (uiA == kCmdDeclare)
        DeclareWar();
    else if (uiA >= kCmdWarColumn && uiA < kCmdRecordColumn && m_pkWars != nullptr)
    {
        // Command 9 is column 0 and command 14 is column 5. The column is stored so that the next
        // rebuild sorts the same way.
        m_uiWarColumn = static_cast<uint32_t>(uiA - kCmdWarColumn);
        m_pkWars->Sort(m_uiWarColumn, false, false);
        m_pkWars->RefreshRows();
    }
    else if (uiA >= kCmdRecordColumn && uiA <= kCmdRecordColumn + 5 && m_pkRecords != nullptr)
    {
        m_uiRecordColumn = static_cast<uint32_t>(uiA - kCmdRecordColumn);
        m_pkRecords->Sort(m_uiRecordColumn, false, false);
        m_pkRecords->RefreshRows();
    }
}

void GuildWarStateWin::Notice(uint32_t uiKey)
{
    // The text is kept in a member because the event carries only a pointer to its characters; the
    // pointer holds until the next notice replaces the text.
    m_kNotice = GetTextByHash(uiKey);
    DispatchPhase(kEventNotice, reinterpret_cast<uintptr_t>(m_kNotice.c_str()), 1);
}

void GuildWarStateWin::DeclareWar()
{
    const GuildWarWindowHooks& h = GetGuildWarWindowHooks();
    // The checks run in a fixed order and the first that fails gives the only notice. A missing
    // grade hook counts as refusal.
    if (!GwCall(h.kHasGradeAtMost, false, uint8_t{1}))
        return Notice(kGwRefuseGradeKey);
    // A missing list counts as no selection, and the test for a negative row comes first below, so
    // the null list is never used.
    const int32_t iSelected = m_pkRecords != nullptr ? m_pkRecords->GetSelectedRow() : -1;
    uint32_t uiIndex = 0;
    if (iSelected < 0 || !m_pkRecords->GetRowData(static_cast<uint32_t>(iSelected), uiIndex) ||
        uiIndex >= m_kRecordCopies.size())
        return Notice(kGwRefuseNoRowKey);
    if (GwCall(h.kOwnWarState, uint8_t{0}) != 0)
        return Notice(kGwRefuseAtWarKey);
    const uint8_t ucOwn = GwCall(h.kOwnKind, uint8_t{0});
    const std::array<uint8_t, kGwRecordSize>& rkRecord = m_kRecordCopies[uiIndex];
    const uint8_t ucTarget = rkRecord[20];
    // Own kind 0 cannot declare on kind 0 or 1, and own kind 1 cannot declare on kind 0. Kind 1
    // against kind 1 passes, as does any other pairing.
    if ((ucOwn == 0 && (ucTarget == 0 || ucTarget == 1)) || (ucOwn == 1 && ucTarget == 0))
        return Notice(kGwRefuseKindKey);
    if (h.kDeclareWar)
        h.kDeclareWar(rkRecord.data() + 4);
}

void GuildWarStateWin::PlayOpenSound()
{
    const GuildWarWindowHooks& h = GetGuildWarWindowHooks();
    // The source lists are emptied before the rebuilds, so the board does not open with entries
    // from an earlier visit. Automatic refresh starts last, after both lists have been redrawn.
    if (h.kClearLists)
        h.kClearLists();
    RebuildWarList();
    RebuildRecordList();
    if (h.kAutoRefresh)
        h.kAutoRefresh(true);
}

void GuildWarStateWin::PlayCloseSound()
{
    SilenceChildWindows();
    const GuildWarWindowHooks& h = GetGuildWarWindowHooks();
    // Balances the switch-on in PlayOpenSound, so that refreshing does not go on for a closed
    // board.
    if (h.kAutoRefresh)
        h.kAutoRefresh(false);
}

GuildWarStateWin* CreateGuildWarStateWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildWarStateWin>(pkOwner);
}

void RegisterGuildWarWindows()
{
    // The window can be made by this class name only after registration has run. The factory
    // ignores its integer argument and passes the owner on.
    RegisterGameWindow("GuildWarStateWin",
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGuildWarStateWin(pkOwner); });
    RegisterGameWindow("GuildWarInformWin",
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGuildWarInformWin(pkOwner); });
}
