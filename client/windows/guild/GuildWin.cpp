/*
 * Shows the guild page and carries out what the player does on it. Refresh rebuilds the member
 * list, the status lines and the notice from the guild table and the hooks, and the table index
 * kept in each row leads from a selected row back to its member. Controls report numbers to
 * OnEvent5, while a choice in the member menu comes through OnEvent to HandlePopupChoice.
 * Expelling and grading go on to a GuildMemberRequest, which asks in a box, sends on a yes and
 * ends with the answer or after a wait. The request nodes register in a slot per kind, so that
 * only one question of a kind is open at a time.
 */
#include "client/windows/guild/GuildWin.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/CharRequests.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/friends/FriendCallWin.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "client/windows/guild/GuildNoticeEditorWin.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Keys for GetTextByHash. The two names ending in Key2 belong to GetText2ByHash, so the lookups
// must not be exchanged.
constexpr uint32_t kGwTitleKey = 3813689665u;
// Indexed by column, in the order of the heading buttons 18 to 22 and of the cells Refresh fills.
constexpr uint32_t kGwHeaderKeys[GuildWin::kColumns] = {1319409301u, 1247775651u, 2348281089u, 3101999084u, 965382311u};
constexpr uint32_t kGwGuildLineKey = 3433242928u;
constexpr uint32_t kGwAcademyLineKey = 3478202674u;
constexpr uint32_t kGwTimeLineKey = 2984560703u;
constexpr uint32_t kGwStorageLineKey2 = 2157699049u;
constexpr uint32_t kGwNoticeHeadKey = 3745456977u;
constexpr uint32_t kGwWriterKey = 2257832673u;
constexpr uint32_t kGwDateKey = 2207474837u;
constexpr uint32_t kGwContentKey = 3856777433u;
constexpr uint32_t kGwNotInGuildKey = 1988193177u;
constexpr uint32_t kGwInviteGradeKey = 2161495003u;
constexpr uint32_t kGwNoticeGradeKey = 71048826u;
constexpr uint32_t kGwGradeItemKey = 966296978u;
constexpr uint32_t kGwExpelItemKey = 859992241u;
constexpr uint32_t kGwWhisperItemKey = 3203334162u;
constexpr uint32_t kGwAppointAcademyItemKey = 2718226965u;
constexpr uint32_t kGwAppointSelfItemKey = 2678109626u;
constexpr uint32_t kGwAcademyGradeKey = 3176029788u;
constexpr uint32_t kGwNotAcademyMasterKey = 1723173574u;
constexpr uint32_t kGwNotMasterKey = 673398324u;
constexpr uint32_t kGwExpelAskKey = 272432551u;
constexpr uint32_t kGwMasterAskKey = 1921728424u;
constexpr uint32_t kGwGradeAskKey = 2230437361u;
constexpr uint32_t kGwExpelDoneKey = 3302338035u;
constexpr uint32_t kGwExpelRefusedKey2 = 1441310432u;
constexpr uint32_t kGwExpelFailedKey = 1936350078u;
constexpr uint32_t kGwGradeRefusedKey = 3185446982u;
constexpr uint32_t kGwGradeDoneKey = 2645866063u;
// Compared only with the result of an expel; the grade answer is judged by other codes in
// OnPacket.
constexpr uint16_t kGwSuccess = 3137;
// The grade each grade command (31-36) stands for.
constexpr uint8_t kGwCommandGrades[6] = {0, 1, 2, 3, 4, 6};

// A tab button of the page: its node stem in the scene, the number OnEvent5 receives and its
// tooltip.
struct GuildTab
{
    const char* pcStem;
    // 26 to 30 index kTabs in OnEvent5, so they must stay consecutive. 9, the tab of this page,
    // has no case there and does nothing.
    uintptr_t uiCommand;
    uint32_t uiTooltipKey;
};
constexpr GuildTab kGwTabs[] = {{"Friend", 26, 3706973684u},      {"Master", 29, 4098636348u},
                                {"Guild", 9, 2615866612u},        {"GuildAcademy", 30, 624629836u},
                                {"Wedding", 28, 3371515716u},     {"PartyMatch", 27, 474697790u}};

// A hook that was not set counts as "no".
bool HookTrue(const std::function<bool()>& kHook) { return kHook && kHook(); }

// The lower the limit, the stricter the check: 0 guards the master's entries, 1 inviting and
// expelling, 2 the notice. Without the hook the answer is false and these stay closed.
bool HasGradeAtMost(uint8_t ucLimit)
{
    const auto& kHook = GetGuildWinHooks().kHasGradeAtMost;
    return kHook && kHook(ucLimit);
}

// Without the hook the text is dropped silently.
void PrintForPlayer(const std::string& kText)
{
    const auto& kPrint = GetGuildWinHooks().kPrint;
    if (kPrint)
        kPrint(kText.c_str());
}

// On the world-manager session.
void SendWorld(const WindowRequest& kRequest)
{
    SendCharRequest(kRequest.ucDepartment, kRequest.ucCommand, kRequest.kBody.data(), kRequest.kBody.size(), true);
}

// A stacked popup of the entries {text, command}; hidden until opened.
NiRefPtr<StackPanelWin> MakeGuildMenu(PgEventSink* pkListener, const std::vector<std::pair<std::string, uint32_t>>& kEntries)
{
    NiRefPtr<StackPanelWin> spMenu = CreateStackPanelWin(FindUiTexture(1), 4, 4, pkListener);
    if (!spMenu)
        return spMenu;
    for (const auto& kEntry : kEntries)
    {
        PopupMenuItem* pkItem = CreatePopupMenuItem(kEntry.first.c_str(), kEntry.second, 0, nullptr, nullptr, 0, false);
        if (pkItem == nullptr)
            continue;
        // The tag is what comes back as PopupChoice::m_uiTag, and HandlePopupChoice switches on
        // it.
        pkItem->SetTag(kEntry.second);
        // An item the panel refused has no parent to take it down, so it is destroyed here.
        if (!spMenu->AddItem(pkItem))
            UiWindowManager::Get().DestroyWindow(pkItem);
    }
    // Laid out once, after the last item is in.
    spMenu->Layout(0);
    spMenu->SetVisible(false);
    return spMenu;
}

// A text control at a rectangle of the window (font 0, left-aligned, no input).
PgWinText* LineAt(PgWin* pkParent, int32_t iX, int32_t iY, int32_t iW, int32_t iH)
{
    // A size below 1 is raised before the cast: -5 as unsigned would be 4294967291.
    PgWinText* pkText = CreateTextControl(iX, iY, static_cast<uint32_t>(std::max(iW, 1)),
                                          static_cast<uint32_t>(std::max(iH, 1)), FindUiFont(0), pkParent, nullptr, 0);
    if (pkText != nullptr)
    {
        pkText->SetAlign(0);
        pkText->SetEnabled(false);
    }
    return pkText;
}

// Lines whose scene node was missing stay null, so callers need not test them.
void SetLine(PgWinText* pkText, const std::string& kText)
{
    if (pkText != nullptr)
        pkText->SetText(kText.c_str());
}

void ShowLine(PgWinText* pkText, bool bShow)
{
    if (pkText != nullptr)
        pkText->SetVisible(bShow);
}

// A table text in a date pattern: '%' doubled, so that it stands for itself.
std::string DateLiteral(const char* pcText)
{
    std::string kOut;
    for (const char* pc = pcText != nullptr ? pcText : ""; *pc != '\0'; ++pc)
    {
        // "5%" becomes "5%%", which strftime prints as "5%" again; a single sign would be read as
        // the start of a conversion.
        kOut += *pc;
        if (*pc == '%')
            kOut += '%';
    }
    return kOut;
}

// The notice text broken into lines: at line breaks, then by the width (a word wider than the
// width is cut at it).
std::vector<std::string> BreakNotice(const std::string& kText, uint32_t uiWidth)
{
    // "ab\r\n\ncd" gives "ab", an empty line and "cd". A text ending in a line break gives a last
    // empty line, and an empty text gives one empty line.
    std::vector<std::string> kLines;
    size_t uiStart = 0;
    while (uiStart <= kText.size())
    {
        size_t uiEnd = kText.find('\n', uiStart);
        if (uiEnd == std::string::npos)
            uiEnd = kText.size();
        std::string kPart = kText.substr(uiStart, uiEnd - uiStart);
        // The '\r' of a "\r\n" pair is dropped, so that it is neither measured nor drawn.
        if (!kPart.empty() && kPart.back() == '\r')
            kPart.pop_back();
        // The inner loop adds nothing for an empty part, so a blank line has to be added here to
        // survive.
        if (kPart.empty())
            kLines.emplace_back();
        size_t uiAt = 0;
        while (uiAt < kPart.size())
        {
            uint32_t uiFit = FitUiTextToWidth(0, kPart.c_str() + uiAt, uiWidth);
            // A fit of 0 would never advance uiAt and the loop would not end, so the whole rest
            // becomes one line; a fit beyond the rest is cut back to it.
            if (uiFit == 0 || uiFit > kPart.size() - uiAt)
                uiFit = static_cast<uint32_t>(kPart.size() - uiAt);
            kLines.push_back(kPart.substr(uiAt, uiFit));
            uiAt += uiFit;
        }
        // The last part has no line break behind it; this is where the loop ends.
        if (uiEnd >= kText.size())
            break;
        uiStart = uiEnd + 1;
    }
    return kLines;
}

// The latest node of each kind, slot 0 for expel and slot 1 for grade. The constructor enters a
// node and the destructor removes it; the slots do not own them.
GuildMemberRequest* g_apkMemberRequests[2] = {nullptr, nullptr};

size_t RequestSlot(GuildMemberRequest::Kind eKind) { return eKind == GuildMemberRequest::Kind::kExpel ? 0 : 1; }

std::string NameOf(const CharNameKey& kName) { return kName.Text(); }
}  // namespace

// One shared object, made at the first call. The page reads the hooks at each use and tests each
// for being set, so they may be filled in after the window is built.
GuildWinHooks& GetGuildWinHooks()
{
    static GuildWinHooks s_kHooks;
    return s_kHooks;
}

namespace
{
// Not owned, and null until set; the invite button then does nothing.
GuildWinStateOwner* g_pkStateOwner = nullptr;
}  // namespace

void SetGuildWinStateOwner(GuildWinStateOwner* pkOwner)
{
    g_pkStateOwner = pkOwner;
}

GuildWinStateOwner* GetGuildWinStateOwner()
{
    return g_pkStateOwner;
}

// There is no name for 5; it gives "default", as does any other unknown value. The grade commands
// leave 5 out too.
std::string GuildGradeName(uint8_t ucGrade)
{
    switch (ucGrade)
    {
        case 0: return GetTextByHash(236267817u);
        case 1: return GetTextByHash(1667795051u);
        case 2: return GetTextByHash(218693381u);
        case 3: return GetTextByHash(304422436u);
        case 4: return GetTextByHash(487988255u);
        case 6: return GetTextByHash(1672066249u);
        default: return "default";
    }
}

std::string GuildNoticeDate(int64_t iTime)
{
    // %Y<year> %m<month> %d<day> %p %I<hour>, the unit texts from the table.
    const std::string kPattern = "%Y" + DateLiteral(GetTextByHash(1504807577u)) + " %m" +
                                 DateLiteral(GetTextByHash(2511574947u)) + " %d" +
                                 DateLiteral(GetTextByHash(1147118229u)) + " %p %I" +
                                 DateLiteral(GetTextByHash(1219600035u));
    const time_t kTime = static_cast<time_t>(iTime);
    // A time that cannot be converted gives an empty date, and the notice then shows only the
    // heading of that line.
    struct tm kLocal = {};
    if (localtime_r(&kTime, &kLocal) == nullptr)
        return std::string();
    // At most 30 characters; a date that does not fit gives nothing rather than a cut-off text.
    char acDate[31] = {};
    // strftime returns 0 when the text and its terminator do not fit, and the buffer's content is
    // then undefined; the string is therefore built from the length, not from the terminator.
    const size_t uiLength = std::strftime(acDate, sizeof(acDate), kPattern.c_str(), &kLocal);
    return std::string(acDate, uiLength);
}

GuildWin::GuildWin() = default;

GuildWin::~GuildWin() = default;

// Fails when the scene, the title or one of the two lists cannot be had. Bars, buttons, text lines
// and the editor may be missing, which is why their pointers are tested wherever they are used.
bool GuildWin::LoadFromScene(PgEventSink* pkOwner, PromiseWinOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildWin.nif", "GuildWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.Image("IconSlot", kGameWinTexture);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kGwTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    kBuild.Button(10, "Cls");
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);

    m_pkMembers = BuildColumnList(kBuild, this, "SubText01", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                                  {"Column01", "Column02", "Column03", "Column04", "Column05"});
    m_pkNotice = BuildColumnList(kBuild, this, "SubText02", {"ColumnBarNor01"}, {"Column06"});
    if (m_pkMembers == nullptr || m_pkNotice == nullptr)
        return false;
    // A row of the member list reports 23, which opens the member menu in OnEvent5.
    m_pkMembers->m_uiRowCommandId = 23;
    // The notice is only read, so its list takes no input; it scrolls by its bar and the wheel.
    m_pkNotice->SetEnabled(false);

    // The notice bar's step buttons carry their state after the number in the scene.
    const char* const kRenames[][2] = {{"SlideBar_DnBtnNor01", "SlideBar_DnBtn01Nor"},
                                       {"SlideBar_DnBtnClick01", "SlideBar_DnBtn01Click"},
                                       {"SlideBar_DnBtnOver01", "SlideBar_DnBtn01Over"},
                                       {"SlideBar_UpBtnNor01", "SlideBar_UpBtn01Nor"},
                                       {"SlideBar_UpBtnClick01", "SlideBar_UpBtn01Click"},
                                       {"SlideBar_UpBtnOver01", "SlideBar_UpBtn01Over"}};
    // Must run before the bars are created: the second bar is given the stem "SlideBar_DnBtn01",
    // and only the new name "SlideBar_DnBtn01Nor" begins with it.
    for (const auto& kRename : kRenames)
        if (NiAVObject* pkNode = pkScene->FindObjectByName(kRename[0]))
            pkNode->SetName(kRename[1]);
    UiNodeImage kThumb;
    // Both bars share this thumb image. Without it neither bar is made and the lists still work.
    if (BuildUiNodeImage(pkScene, "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
    {
        m_pkMemberBar = CreateSlideBar(pkScene, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", kThumb.m_spImage.get(), 0,
                                       this);
        m_pkNoticeBar = CreateSlideBar(pkScene, "SlideBar01", "SlideBar_UpBtn01", "SlideBar_DnBtn01",
                                       kThumb.m_spImage.get(), 0, this);
    }
    if (m_pkMemberBar != nullptr)
    {
        m_pkMemberBar->m_uiOrientation = 1;
        // Movement of this bar arrives as case 16 of OnEvent5, that of the notice bar as case 17.
        m_pkMemberBar->m_uiCommandId = 16;
    }
    if (m_pkNoticeBar != nullptr)
    {
        m_pkNoticeBar->m_uiOrientation = 1;
        m_pkNoticeBar->m_uiCommandId = 17;
    }

    char acStem[16];
    for (uint32_t i = 0; i < kColumns; ++i)
    {
        // i = 0 gives "Title01" and button 18; OnEvent5 takes 18 off again to get the column.
        std::snprintf(acStem, sizeof(acStem), "Title%02u", i + 1);
        TextOverButton(kBuild.Button(18 + i, acStem), GetTextByHash(kGwHeaderKeys[i]), 5, 1);
    }

    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (GetNodeScreenRect(pkScene, "Text01", iX, iY, iW, iH))
    {
        // The node's rectangle is in screen coordinates, while the children are placed relative to
        // the window.
        iX -= kBuild.GetOriginX();
        iY -= kBuild.GetOriginY();
        // Three lines share the height: 50 gives lines of 16 at offsets 0, 16 and 32.
        const int32_t iLineH = std::max(iH / 3, 1);
        for (int32_t i = 0; i < 3; ++i)
            m_apkLines[i] = LineAt(this, iX, iY + i * iLineH, iW, iLineH);
        // The fourth line stands on the first one's row, 190 further right, in the width that is
        // left: 300 leaves 110.
        m_apkLines[3] = LineAt(this, iX + 190, iY, std::max(iW - 190, 1), iLineH);
    }
    if (GetNodeScreenRect(pkScene, "Text02", iX, iY, iW, iH))
        m_pkTournamentLine = LineAt(this, iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), iW, iH);

    TextOverButton(kBuild.Button(11, "Btn01"), GetTextByHash(3374660422u), 5);
    TextOverButton(kBuild.Button(12, "Btn02"), GetTextByHash(739451169u), 5);
    TextOverButton(kBuild.Button(13, "Btn03"), GetTextByHash(2223147496u), 5);
    m_pkNoticeButton = kBuild.Button(25, "Btn05");
    TextOverButton(m_pkNoticeButton, GetTextByHash(2463218933u), 5);
    // Hidden until Refresh finds a grade that may write the notice.
    if (m_pkNoticeButton != nullptr)
        m_pkNoticeButton->SetVisible(false);
    for (const GuildTab& kTab : kGwTabs)
        TooltipButton(kBuild, kTab.uiCommand, kTab.pcStem, GetTextByHash(kTab.uiTooltipKey));

    kBuild.Place(0.4f, 0.5f);
    // Created without an owner, so OnDestroy has to take it down.
    m_pkEditor = CreateGuildNoticeEditorWin(nullptr);
    // Comes last, because it fills the controls made above.
    Refresh();
    return true;
}

// The members, the rights and the notice can change while the page is closed, so it is filled anew
// before it shows.
void GuildWin::PlayOpenSound()
{
    Refresh();
    PgWinFrame::PlayOpenSound();
}

void GuildWin::OnDestroy()
{
    DestroyCommunityMenu(m_spMenu);
    UiWindowManager& kUi = UiWindowManager::Get();
    // The window manager may have destroyed the editor already, so it is asked before the pointer
    // is used.
    if (m_pkEditor != nullptr && kUi.IsAlive(m_pkEditor))
        kUi.DestroyWindow(m_pkEditor);
    m_pkEditor = nullptr;
    PgWinFrame::OnDestroy();
}

// Rebuilds everything from the current data rather than changing single rows. It has to run after
// each change of the member table, because the rows hold indices into it.
void GuildWin::Refresh()
{
    if (m_pkMembers != nullptr)
    {
        // Cleared before the table is looked up, so that without a table no old members stay in
        // view.
        m_pkMembers->Clear();
        if (const GuildMemberTable* pkTable = GetGuildInfo())
        {
            for (int i = 0; i < pkTable->GetCount(); ++i)
            {
                const uint8_t* pucRecord = pkTable->GetAt(i);
                const uint8_t ucLevel = pucRecord[GuildMemberField::kValueB];
                // Records with level 0 get no row, so the list can be shorter than the table and a
                // row number is not a table index.
                if (ucLevel == 0)
                    continue;
                const std::string kName = CharNameKey::FromBytes(pucRecord).Text();
                const uint32_t uiRow = m_pkMembers->AddRow(kName.c_str());
                m_pkMembers->SetCellText(uiRow, 1, FriendClassName(pucRecord[GuildMemberField::kValueA]).c_str());
                m_pkMembers->SetCellText(uiRow, 2, std::to_string(ucLevel).c_str());
                m_pkMembers->SetCellText(uiRow, 3, GuildGradeName(pucRecord[GuildMemberField::kGrade]).c_str());
                // Stored low byte first: the bytes 0x2C, 0x01 give 300.
                const uint16_t usNumber = static_cast<uint16_t>(pucRecord[GuildMemberField::kValue16] |
                                                                (pucRecord[GuildMemberField::kValue16 + 1] << 8));
                m_pkMembers->SetCellText(uiRow, 4, std::to_string(usNumber).c_str());
                // The table index goes with the row through sorting; SelectedName finds the record
                // by it.
                m_pkMembers->SetRowData(uiRow, static_cast<uint32_t>(i));
                // Only the lowest bit decides: a status of 1 or 3 makes the row yellow, 0 or 2
                // leaves it grey.
                if (pkTable->GetStatus(i) & 1u)
                    m_pkMembers->SetRowColor(uiRow, 255, 255, 0);
                else
                    m_pkMembers->SetRowColor(uiRow, 200, 200, 200);
            }
        }
        // The column chosen last is kept over a refill. Sorting comes before RefreshRows, which
        // shows the result.
        m_pkMembers->Sort(m_uiSortColumn, false, false);
        m_pkMembers->SetAllAlign(5);
        m_pkMembers->RefreshRows();
        if (m_pkMemberBar != nullptr)
            m_pkMemberBar->SetRange(m_pkMembers->GetRowCount());
    }

    // Asked again at each refresh, since the player's grade can change.
    if (m_pkNoticeButton != nullptr)
        m_pkNoticeButton->SetVisible(HasGradeAtMost(2));

    const GuildWinHooks& kHooks = GetGuildWinHooks();
    const bool bInGuild = HookTrue(kHooks.kInGuild);
    if (bInGuild)
    {
        const GuildMemberTable* pkTable = GetGuildInfo();
        const GuildMgr* pkMgr = GetGuildMgr();
        // Counts the table's records, including those with level 0 that have no row above.
        const int64_t iCount = pkTable != nullptr ? pkTable->GetCount() : 0;
        const int64_t iDovera = pkMgr != nullptr ? pkMgr->CountDoveraMembers() : 0;
        SetLine(m_apkLines[0], FormatGameText(GetTextByHash(kGwGuildLineKey), {iCount, iDovera}));
        // Without the hook the counts are those of a default GuildAcademyCounts. They go into the
        // text by position, iValueB before iValueA.
        const GuildAcademyCounts kAcademy = kHooks.kAcademyCounts ? kHooks.kAcademyCounts() : GuildAcademyCounts{};
        SetLine(m_apkLines[1], FormatGameText(GetTextByHash(kGwAcademyLineKey),
                                              {kAcademy.iDoveraMembers, kAcademy.iMembers, kAcademy.iValueB, kAcademy.iValueA}));
        // A negative time is shown as zero. 7384 seconds give 2 hours and 3 minutes; the odd
        // seconds are dropped.
        const int64_t iSeconds = std::max<int64_t>(kAcademy.iSeconds, 0);
        SetLine(m_apkLines[2],
                FormatGameText(GetTextByHash(kGwTimeLineKey), {iSeconds / 3600, (iSeconds % 3600) / 60}));
        const int64_t iStorage = kHooks.kStorageCount ? kHooks.kStorageCount() : 0;
        SetLine(m_apkLines[3], FormatGameText(GetText2ByHash(kGwStorageLineKey2), {iStorage}));
    }
    for (uint32_t i = 0; i < 3; ++i)
        ShowLine(m_apkLines[i], bInGuild);
    RefreshNotice();
}

// The list is cleared first, so outside a guild or with an empty notice it ends up blank and its
// bar gets a range of 0.
void GuildWin::RefreshNotice()
{
    if (m_pkNotice == nullptr)
        return;
    m_pkNotice->Clear();
    const GuildWinHooks& kHooks = GetGuildWinHooks();
    const GuildNoticeView kNotice = kHooks.kNotice ? kHooks.kNotice() : GuildNoticeView{};
    if (HookTrue(kHooks.kInGuild) && !kNotice.kText.empty())
    {
        auto Add = [this](const std::string& kLine) { m_pkNotice->AddRow(kLine.c_str()); };
        Add("");
        Add(GetTextByHash(kGwNoticeHeadKey));
        Add("");
        Add(FormatGameText("%s : %s", {std::string_view(GetTextByHash(kGwWriterKey)), std::string_view(kNotice.kWriter)}));
        const std::string kDate = GuildNoticeDate(kNotice.iTime);
        Add(FormatGameText("%s : %s", {std::string_view(GetTextByHash(kGwDateKey)), std::string_view(kDate)}));
        Add("");
        Add(FormatGameText("%s :", {std::string_view(GetTextByHash(kGwContentKey))}));
        Add("");
        // Lines break 30 short of the list's width, so a list of 300 breaks at 270. The three
        // blanks of indent are added after the breaking and must fit into that margin. The minimum
        // of 1 keeps a narrow list from turning into a huge unsigned width.
        const uint32_t uiWidth = static_cast<uint32_t>(std::max(m_pkNotice->GetWidth() - 30, 1));
        for (const std::string& kLine : BreakNotice(kNotice.kText, uiWidth))
            Add(FormatGameText("   %s", {std::string_view(kLine)}));
    }
    m_pkNotice->RefreshRows();
    if (m_pkNoticeBar != nullptr)
        m_pkNoticeBar->SetRange(m_pkNotice->GetRowCount());
}

// Refresh writes the first of these again when the player is in a guild; the tournament line stays
// empty until SetTournamentLine is called.
void GuildWin::ClearTexts()
{
    SetLine(m_apkLines[3], "");
    SetLine(m_pkTournamentLine, "");
}

void GuildWin::SetTournamentLine(const char* pcText)
{
    // A null text empties the line.
    SetLine(m_pkTournamentLine, pcText != nullptr ? pcText : "");
}

void GuildWin::OnCharacterRenamed(const CharNameKey& kOld, const CharNameKey& kNew)
{
    GuildMemberTable* pkTable = GetGuildInfo();
    if (pkTable == nullptr)
        return;
    // The page is rebuilt only if the table really held the old name.
    if (pkTable->RenameMember(kOld, kNew))
        Refresh();
}

void GuildWin::OnCharacterDeleted(const CharNameKey& kName)
{
    // The call names its class, so the table's own Remove runs even where a derived class
    // overrides it. It takes the bare name bytes as if they were the body of a packet.
    GuildMemberTable* pkTable = GetGuildInfo();
    // The table's own removal of a member named at the start of a body.
    if (pkTable == nullptr || !pkTable->GuildMemberTable::Remove(std::span<const uint8_t>(kName.aucBytes, CharNameKey::kSize)))
        return;
    // Told after the removal and before the refresh, so that the page already shows what the hook
    // changed.
    const auto& kDeleted = GetGuildWinHooks().kDeletedMember;
    if (kDeleted)
        kDeleted(kName);
    Refresh();
}

void GuildWin::SortBy(uint32_t uiColumn)
{
    if (uiColumn >= kColumns)
        return;
    // Stored even when the list is missing, since Refresh sorts by it.
    m_uiSortColumn = uiColumn;
    if (m_pkMembers == nullptr)
        return;
    m_pkMembers->Sort(uiColumn, false, false);
    m_pkMembers->RefreshRows();
}

void GuildWin::HideOwnTooltip()
{
    if (m_pkGame != nullptr)
        m_pkGame->HideTextTooltipOf(this);
}

// Goes from the selected row to its stored index and from there to the record in the table. With
// no selection, no table or no record it returns an empty name, which callers take as "nobody".
CharNameKey GuildWin::SelectedName() const
{
    const GuildMemberTable* pkTable = GetGuildInfo();
    if (m_pkMembers == nullptr || pkTable == nullptr)
        return CharNameKey();
    const int32_t iRow = m_pkMembers->GetSelectedRow();
    uint32_t uiIndex = 0;
    if (iRow < 0 || !m_pkMembers->GetRowData(static_cast<uint32_t>(iRow), uiIndex))
        return CharNameKey();
    const uint8_t* pucRecord = pkTable->GetAt(static_cast<int>(uiIndex));
    return pucRecord != nullptr ? CharNameKey::FromBytes(pucRecord) : CharNameKey();
}

// Looks the member up by name. 0xFF stands for "not found" and, being above the real grades, fails
// a check for a low grade.
uint8_t GuildWin::SelectedGrade() const
{
    const GuildMemberTable* pkTable = GetGuildInfo();
    const CharNameKey kName = SelectedName();
    const uint8_t* pucRecord = pkTable != nullptr ? pkTable->FindMemberByName(kName) : nullptr;
    return pucRecord != nullptr ? pucRecord[GuildMemberField::kGrade] : 0xFF;
}

void GuildWin::OpenMemberPopup()
{
    // The old menu goes first, so a press without a selected member leaves none open.
    DestroyCommunityMenu(m_spMenu);
    m_kOffered.clear();
    const CharNameKey kName = SelectedName();
    if (kName.Text().empty())
        return;
    const bool bMaster = HasGradeAtMost(0);
    const bool bOwn = m_pkGame != nullptr && kName.Text() == m_pkGame->GetOwnCharacterName();
    std::vector<std::pair<std::string, uint32_t>> kEntries;
    // On the own row only the master gets an entry; for others the list stays empty and no menu
    // opens.
    if (bOwn)
    {
        if (bMaster)
            kEntries.push_back({GetTextByHash(kGwAppointSelfItemKey), kCmdAppointSelf});
    }
    else
    {
        if (bMaster)
            for (uint32_t i = 0; i < 6; ++i)
            {
                // Grade 2 is not offered, but its command number stays taken: i = 5 still means
                // grade 6.
                if (kGwCommandGrades[i] == 2)
                    continue;
                // The view on the temporary grade name holds until the end of this statement, by
                // which time the text is formatted. It must not be kept longer.
                kEntries.push_back({FormatGameText("%s %s", {std::string_view(GuildGradeName(kGwCommandGrades[i])),
                                                            std::string_view(GetTextByHash(kGwGradeItemKey))}),
                                    kCmdGradeFirst + i});
            }
        if (HookTrue(GetGuildWinHooks().kIsAcademyMaster))
            kEntries.push_back({GetTextByHash(kGwAppointAcademyItemKey), kCmdAppointAcademy});
        if (bMaster)
            kEntries.push_back({GetTextByHash(kGwAppointSelfItemKey), kCmdAppointSelf});
        if (HasGradeAtMost(1))
            kEntries.push_back({GetTextByHash(kGwExpelItemKey), kCmdExpel});
        kEntries.push_back({GetTextByHash(kGwWhisperItemKey), kCmdWhisper});
    }
    if (kEntries.empty())
        return;
    for (const auto& kEntry : kEntries)
        m_kOffered.push_back(kEntry.second);
    // This window is the listener, so the choice comes back through OnEvent.
    m_spMenu = MakeGuildMenu(this, kEntries);
    OpenCommunityMenu(m_spMenu.get());
}

// The menu carries only a command, so the member is read from the selection again; with none
// selected the choice is dropped.
void GuildWin::HandlePopupChoice(uint32_t uiCommand)
{
    const CharNameKey kName = SelectedName();
    const std::string kText = kName.Text();
    if (kText.empty())
        return;
    const GuildWinHooks& kHooks = GetGuildWinHooks();
    if (uiCommand >= kCmdGradeFirst && uiCommand < kCmdGradeFirst + 6)
    {
        // The command's distance from the first one picks the grade: the sixth command has index 5
        // and gives grade 6.
        RequestGuildMember(GuildMemberRequest::Kind::kGrade, kName, kGwCommandGrades[uiCommand - kCmdGradeFirst]);
        return;
    }
    switch (uiCommand)
    {
        case kCmdExpel:
            RequestGuildMember(GuildMemberRequest::Kind::kExpel, kName, 0);
            break;
        case kCmdWhisper:
            if (m_pkGame != nullptr)
                m_pkGame->StartWhisper(kText.c_str());
            break;
        case kCmdAppointAcademy:
            // The right is asked again at the choice, since it may have changed while the menu was
            // open. Grades from 4 up are refused, and so is the 0xFF of a member who has left the
            // table.
            if (!HookTrue(kHooks.kIsAcademyMaster))
                PrintForPlayer(GetTextByHash(kGwNotAcademyMasterKey));
            else if (SelectedGrade() >= 4)
                PrintForPlayer(GetTextByHash(kGwAcademyGradeKey));
            else
                GetAcademyAppointRequest()->SetName(CharNameKey::FromText(kText));
            break;
        // Uses the player's own name, whichever row the menu was opened on.
        case kCmdAppointSelf:
            if (!HasGradeAtMost(0))
                PrintForPlayer(GetTextByHash(kGwNotMasterKey));
            else
                GetAcademySelfAppointRequest()->SetName(
                    CharNameKey::FromText(m_pkGame != nullptr ? m_pkGame->GetOwnCharacterName() : ""));
            break;
        default:
            break;
    }
}

// uiA is the number given to the control in LoadFromScene; unknown numbers are ignored.
void GuildWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
        case 10:
            HideOwnTooltip();
            if (m_pkGame != nullptr)
                m_pkGame->CloseSocialTabWin();
            break;
        case 11:
            SendEvent(44, 0, this);
            break;
        case 12:
            // The first check that fails decides the message: not in a guild, then a grade above
            // 1. Without a state owner nothing happens.
            if (!HookTrue(GetGuildWinHooks().kInGuild))
                ShowMessageWin(1, "%s", GetTextByHash(kGwNotInGuildKey));
            else if (!HasGradeAtMost(1))
                ShowMessageWin(1, "%s", GetTextByHash(kGwInviteGradeKey));
            else if (GuildWinStateOwner* pkState = GetGuildWinStateOwner())
                pkState->InviteToGuild();
            break;
        case 13:
            BroadcastRootEvent(41, 0);
            break;
        case 16:
            if (m_pkMembers != nullptr && m_pkMemberBar != nullptr)
            {
                m_pkMemberBar->SetRange(m_pkMembers->GetRowCount());
                // A negative position counts as row 0, because the cast would turn -1 into
                // 4294967295.
                m_pkMembers->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkMemberBar->m_iPosition, 0));
                m_pkMembers->RefreshRows();
            }
            break;
        case 17:
            if (m_pkNotice != nullptr && m_pkNoticeBar != nullptr)
            {
                m_pkNoticeBar->SetRange(m_pkNotice->GetRowCount());
                m_pkNotice->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkNoticeBar->m_iPosition, 0));
                m_pkNotice->RefreshRows();
            }
            break;
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
            // 18 to 22 become columns 0 to 4.
            SortBy(static_cast<uint32_t>(uiA - 18));
            break;
        case 23:
            OpenMemberPopup();
            break;
        case 24:
            HideOwnTooltip();
            break;
        case 25:
            // The button's visibility dates from the last Refresh, so the grade is checked again
            // here.
            if (HasGradeAtMost(2))
            {
                if (m_pkEditor != nullptr)
                    UiWindowManager::Get().OpenWindow(m_pkEditor);
            }
            else
                ShowMessageWin(1, "%s", GetTextByHash(kGwNoticeGradeKey));
            break;
        case 26:
        case 27:
        case 28:
        case 29:
        case 30:
            if (m_pkGame != nullptr)
            {
                // Button 26 sends 0 and 27 to 30 send 2 to 5; the value 1 is left out.
                constexpr uint32_t kTabs[] = {0, 2, 3, 4, 5};
                m_pkGame->PostCommunityTabEvent(kTabs[uiA - 26]);
            }
            break;
        default:
            break;
    }
}

void GuildWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    if (iKind == PopupMenuEntry::kChoiceKind)
    {
        // uiData is the address of the choice here and is read only during this call.
        if (uiData != 0)
            HandlePopupChoice(reinterpret_cast<const PopupChoice*>(uiData)->m_uiTag);
        return;
    }
    // A press anywhere (8 left, 11 right) takes the page's tooltip away. It does not close the
    // page: these come for presses inside it too, and a press on a button would close the page
    // before its release reaches the button.
    if (iKind == 8 || iKind == 11)
    {
        HideOwnTooltip();
        return;
    }
    if (iKind == 40)
        Refresh();
}

// Each frame both lists are offered to the wheel, each with its own bar, so the two stay in step.
void GuildWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    if (m_pkGame == nullptr)
        return;
    if (m_pkMembers != nullptr && m_pkMemberBar != nullptr)
        m_pkGame->ListWheelScroll(m_pkMembers, m_pkMemberBar);
    if (m_pkNotice != nullptr && m_pkNoticeBar != nullptr)
        m_pkGame->ListWheelScroll(m_pkNotice, m_pkNoticeBar);
}

void GuildWin::OnBroughtToFront()
{
    if (m_pkGame != nullptr)
        m_pkGame->BringAddWinToFront(this);
}

GuildWin* CreateGuildWin(PgEventSink* pkOwner, PromiseWinOwner* pkGame)
{
    return CreateGameWindow<GuildWin>(pkOwner, pkGame);
}

// ---- Member requests ---------------------------------------------------------------------------

GuildMemberRequest::GuildMemberRequest(Kind eKind, const CharNameKey& kName, uint8_t ucGrade)
    : PgEventNode(nullptr), m_eKind(eKind), m_kName(kName), m_ucGrade(ucGrade)
{
    // Entered already at construction, so a second request finds the node before its box is up. It
    // may push out an ended node of the same kind.
    g_apkMemberRequests[RequestSlot(eKind)] = this;
}

GuildMemberRequest::~GuildMemberRequest()
{
    GuildMemberRequest*& rpkSlot = g_apkMemberRequests[RequestSlot(m_eKind)];
    // An ended node can be destroyed after a new one took its slot; clearing without this test
    // would lose the new node.
    if (rpkSlot == this)
        rpkSlot = nullptr;
}

// Only asks; nothing is sent before the answer. Grade 6 has a question of its own that names no
// grade.
void GuildMemberRequest::OnStart()
{
    const std::string kName = NameOf(m_kName);
    std::string kText;
    if (m_eKind == Kind::kExpel)
        kText = FormatGameText(GetTextByHash(kGwExpelAskKey), {std::string_view(kName)});
    else if (m_ucGrade == 6)
        kText = FormatGameText(GetTextByHash(kGwMasterAskKey), {std::string_view(kName)});
    else
        kText = FormatGameText(GetTextByHash(kGwGradeAskKey),
                               {std::string_view(kName), std::string_view(GuildGradeName(m_ucGrade))});
    // The finished text goes through "%s", so that a '%' in it is not read as a format.
    m_pkBox = ShowMessageWin(2, "%s", kText.c_str());
    // Makes the node the receiver of the box's answer.
    if (m_pkBox != nullptr)
        m_pkBox->SetOwner(this);
    else
        Finish();  // no box to answer: the kind must not stay blocked
}

void GuildMemberRequest::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    // Only the node's own box counts, so the answer of another message box cannot trigger a send.
    if (iKind != MessageWin::kAnswerEvent || pkSender == nullptr || pkSender != m_pkBox)
        return;
    // Forgotten at once, so a repeated answer fails the test above.
    m_pkBox = nullptr;
    // 0 means yes. An event without data counts as 1, a refusal.
    const uint32_t uiAnswer = uiData != 0 ? *reinterpret_cast<const uint32_t*>(uiData) : 1;
    if (uiAnswer != 0 || m_bSent)
    {
        Finish();
        return;
    }
    // Expel is 29/14 with the name alone; grade is 29/22 with the name and one byte for the grade.
    WindowRequest kRequest;
    kRequest.ucDepartment = 29;
    kRequest.ucCommand = m_eKind == Kind::kExpel ? 14 : 22;
    PutBytes(kRequest.kBody, std::span<const uint8_t>(m_kName.aucBytes, CharNameKey::kSize));
    if (m_eKind == Kind::kGrade)
        kRequest.kBody.push_back(m_ucGrade);
    SendWorld(kRequest);
    // From here on OnPacket accepts the answer and Update counts the wait.
    m_bSent = true;
    m_fSentAt = m_fNow;
}

void GuildMemberRequest::Update(float fTime)
{
    // Kept because OnEvent is given no time of its own and needs one for m_fSentAt.
    m_fNow = fTime;
    // The open question has no time limit. Once sent, a missing answer ends the node after
    // kAnswerWait, and the kind can be requested again.
    if (m_bSent && m_fSentAt >= 0.0f && fTime - m_fSentAt > kAnswerWait)
        Finish();
}

// Handles 29/15 for an expel and 29/23 for a grade: the name, for a grade one more byte, then a
// 16-bit result. It returns false even for its own answer, so the packet is never claimed.
bool GuildMemberRequest::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    const int iAnswer = m_eKind == Kind::kExpel ? 15 : 23;
    if (iDepartment != 29 || iCommand != iAnswer || !m_bSent || GetState() == kFinished)
        return false;
    // A reader of its own, since the one passed in is const and reading moves the position.
    ByteReader kReader(rkPayload.Data(), rkPayload.Size());
    CharNameKey kName;
    if (!kReader.Bytes(kName.aucBytes, CharNameKey::kSize))
        return false;
    // Read only to get past it to the result.
    if (m_eKind == Kind::kGrade)
        kReader.U8();
    const uint16_t usResult = kReader.U16();
    // A body that is too short is ignored, and the node goes on waiting.
    if (!kReader.Ok())
        return false;
    if (m_eKind == Kind::kExpel)
    {
        if (usResult == kGwSuccess)
            PrintForPlayer(FormatGameText(GetTextByHash(kGwExpelDoneKey), {std::string_view(NameOf(kName))}));
        else if (usResult == 3321)
            ShowMessageWin(1, "%s", GetText2ByHash(kGwExpelRefusedKey2));
        else
            ShowMessageWin(1, "%s", GetTextByHash(kGwExpelFailedKey));
    }
    else
    {
        // 3304 to 3308 show the refusal and 3310 prints the success; other results end the node
        // without a text.
        if (usResult >= 3304 && usResult <= 3308)
            ShowMessageWin(1, "%s", GetTextByHash(kGwGradeRefusedKey));
        else if (usResult == 3310)
            PrintForPlayer(GetTextByHash(kGwGradeDoneKey));
    }
    Finish();
    return false;
}

// May return a node that has already ended, so callers have to look at its state.
GuildMemberRequest* FindGuildMemberRequest(GuildMemberRequest::Kind eKind)
{
    return g_apkMemberRequests[RequestSlot(eKind)];
}

GuildMemberRequest* RequestGuildMember(GuildMemberRequest::Kind eKind, const CharNameKey& kName, uint8_t ucGrade)
{
    // The living node keeps the name its box was opened for; one that has ended is replaced.
    GuildMemberRequest* pkLiving = FindGuildMemberRequest(eKind);
    // While the expel box for one member is open, a request for another returns that first node
    // and the new name is dropped. A grade question can be open beside it, as it has its own slot.
    if (pkLiving != nullptr && pkLiving->GetState() != PgEventNode::kFinished)
        return pkLiving;
    return new GuildMemberRequest(eKind, kName, ucGrade);
}
