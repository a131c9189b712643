// The academy menu and the three list windows of the academy: ranking, honour and selection.
#include "client/characters/CharRequests.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/characters/academy/AcademyWire.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/stats/ClassMasks.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace
{
constexpr int32_t kAlignCentre = 5;
constexpr int32_t kAlignLeft = 4;

// Takes seconds since the Unix epoch and gives the date in the machine's local time zone, so one
// value can show as different days on two machines: 86400 is "1970-01-02" in UTC and "1970-01-01"
// west of it. When the conversion fails the buffer stays zeroed and the result is an empty string.
std::string AcademyDate(uint32_t uiTime)
{
    const std::time_t tTime = static_cast<std::time_t>(uiTime);
    std::tm kTm{};
    char acDate[32] = {};
    if (localtime_r(&tTime, &kTm) != nullptr)
        std::strftime(acDate, sizeof(acDate), "%Y-%m-%d", &kTm);
    return acDate;
}

// Prints through the hook. A message is dropped without notice when no hook is set or the text is
// null, so callers can pass a text lookup's result directly.
void AcademyPrint(const char* pcText)
{
    const auto& kPrint = GetAcademyWindowHooks().kPrint;
    if (kPrint && pcText != nullptr)
        kPrint(pcText);
}

PgWinText* TitleText(GameWindowBuild& kBuild, uint32_t uiKey)
{
    // Null when the scene has no "WinTitle" node. The honour window treats that as a failed load;
    // the menu, ranking and selection windows ignore the result.
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(uiKey), kAlignCentre);
    if (pkTitle != nullptr)
    {
        pkTitle->SetColorBytes(255, 255, 0, 255);
        pkTitle->SetEnabled(false);
    }
    return pkTitle;
}

// The command given here is the number that comes back as the first argument of the window's
// OnEvent5, so the two have to be changed together. Without the button's nodes no caption is made
// and the result is null.
PgWinBut* LabelledButton(GameWindowBuild& kBuild, uintptr_t uiCommand, const char* pcStem, const char* pcLabel)
{
    PgWinBut* pkButton = kBuild.Button(uiCommand, pcStem);
    if (pkButton != nullptr)
        CreateButtonCaption(pkButton, pcLabel);
    return pkButton;
}

PgWinText* NodeText(GameWindowBuild& kBuild, const char* pcNode, const char* pcText, int32_t iAlign = kAlignCentre)
{
    PgWinText* pkText = kBuild.TextAtNode(pcNode, pcText, iAlign);
    if (pkText != nullptr)
        pkText->SetEnabled(false);
    return pkText;
}

// A centred tagged text at the node: a text wider than the node shows shortened with "...", and
// its whole text then goes to the shared tooltip when hovered.
TaggedTextWin* TaggedNodeText(GameWindowBuild& kBuild, const char* pcNode, const char* pcText)
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    // The output values are used only after this test has passed; without a scene or the node the
    // caller gets null and has to cope with a missing control.
    if (kBuild.GetScene() == nullptr || !GetNodeScreenRect(kBuild.GetScene(), pcNode, iX, iY, iW, iH))
        return nullptr;
    // The node's rectangle is in screen coordinates while the control is placed relative to the
    // window, hence the subtraction of the origin. Width and height are raised to at least 0
    // before the cast, because a width of -1 would turn into 4294967295.
    TaggedTextWin* pkText = CreateTaggedTextControl(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(),
                                                    static_cast<uint32_t>(std::max(iW, 0)), static_cast<uint32_t>(std::max(iH, 0)),
                                                    FindUiFont(0), kBuild.GetWindow(), nullptr, 0, 0, true,
                                                    GetSharedUiTooltip(), 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(kAlignCentre);
    pkText->SetText(pcText);
    return pkText;
}


// The "Btn..", "Title.." and close nodes of a window: a window-specific close command on the
// close button when it has one.
bool BeginAcademyWindow(GameWindowBuild& kBuild, PgWinFrame& kWin, const char* pcFile, const char* pcName,
                        PgEventSink* pkOwner)
{
    return kBuild.Begin(kWin, pcFile, pcName, pkOwner) && kBuild.CommonNodes(0);
}

// The same for a window whose list lies on "Panel02": no panel image there (it would cover the
// list); the skin, the corner icon from its sheet, the first panel and the close button with
// command 10.
bool BeginListOnPanel(GameWindowBuild& kBuild, PgWinFrame& kWin, const char* pcFile, const char* pcName,
                      PgEventSink* pkOwner, uint32_t uiIconTexture = kGameWinTexture)
{
    if (!kBuild.Begin(kWin, pcFile, pcName, pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.Image("IconSlot", uiIconTexture);
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    kBuild.Button(10, "Cls");
    return true;
}

// Sends a request of group 38 whose whole body is one 16-byte name field. The size comes from the
// array, so the field's length on the wire changes with the array's size. It serves commands 73
// (honour list) and 17 (join).
void SendNameField(int iCommand, const std::string& kName)
{
    uint8_t aucField[16];
    academy::NameField(kName.c_str(), aucField);
    SendCharRequest(38, iCommand, aucField, sizeof(aucField), true);
}
}  // namespace

// The window manager shows the tooltip of the control under the pointer, so the tooltip is the
// window's own while that control is one of its children.
void HideOwnSharedTooltip(const PgWin& kWin)
{
    PgWin* pkTip = GetSharedUiTooltip();
    if (pkTip == nullptr || !pkTip->IsVisible())
        return;
    UiWindowManager& kUi = UiWindowManager::Get();
    // Climbs from the hovered control through its parents. If this window is not in that chain the
    // tooltip belongs to some other window and is left showing.
    for (const PgWin* pkOwner = kUi.GetHoveredWindow(); pkOwner != nullptr; pkOwner = pkOwner->GetParentWin())
        if (pkOwner == &kWin)
        {
            pkTip->SetVisible(false);
            // The manager's record is reset only while it still names this tooltip; a different
            // tooltip recorded there keeps its entry.
            if (kUi.GetTooltipShown() == pkTip)
                kUi.SetTooltipShown(nullptr);
            return;
        }
}

AcademyWindowHooks& GetAcademyWindowHooks()
{
    // Created at the first call and shared by the windows here. The reference is writable, so
    // hooks can be assigned through it at any time; code that calls one tests it first, since an
    // unset hook cannot be called.
    static AcademyWindowHooks s_kHooks;
    return s_kHooks;
}

void SendAcademyRankingRequest(int32_t iKind)
{
    uint8_t aucBody[4];
    // Writes the kind as four bytes, lowest first, whatever the machine's own byte order: kind 1
    // goes out as 01 00 00 00. The cast to unsigned keeps the shifts well defined for a negative
    // kind.
    for (int i = 0; i < 4; ++i)
        aucBody[i] = uint8_t(uint32_t(iKind) >> (8 * i));
    SendCharRequest(38, 77, aucBody, sizeof(aucBody), true);
}

// ---- The list base ---------------------------------------------------------------------------------

bool AcademyListWin::BuildList(GameWindowBuild& kBuild, const char* pcArea, std::initializer_list<const char*> kRow,
                               std::initializer_list<const char*> kColumns, uintptr_t uiSlideCommand)
{
    // Only the list decides success. If the thumb's image or the bar's nodes are missing the
    // window still loads without a slide bar, which is why the other methods test m_pkSlideBar
    // before using it.
    m_pkList = BuildColumnList(kBuild, this, pcArea, kRow, kColumns, 0);
    UiNodeImage kThumb;
    if (BuildUiNodeImage(kBuild.GetScene(), "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
    {
        m_pkSlideBar = CreateSlideBar(kBuild.GetScene(), "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn",
                                      kThumb.m_spImage.get(), 0, this);
        if (m_pkSlideBar != nullptr)
        {
            m_pkSlideBar->m_uiOrientation = 1;
            // Moving the bar reports this command to the window's OnEvent5, which must route it to
            // SlideMoved. The ranking and honour windows pass 12; the selection window passes 16,
            // as 12 is one of its buttons.
            m_pkSlideBar->m_uiCommandId = uiSlideCommand;
        }
    }
    return m_pkList != nullptr;
}

// Carries the bar's position over to the list. The range is renewed first so that it fits the rows
// present now; a negative position counts as row 0, since the cast to unsigned would otherwise
// make it a huge row number.
void AcademyListWin::SlideMoved()
{
    if (m_pkList == nullptr || m_pkSlideBar == nullptr)
        return;
    m_pkSlideBar->SetRange(m_pkList->GetScrollRange());
    m_pkList->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkSlideBar->m_iPosition, 0));
    m_pkList->RefreshRows();
}

// The counterpart of SlideMoved, for changes that start in the list: the fill methods call it
// last, after adding and sorting rows, so that the bar's range matches the new row count.
void AcademyListWin::RefreshList()
{
    if (m_pkList == nullptr)
        return;
    m_pkList->RefreshRows();
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetRange(m_pkList->GetScrollRange());
}

void AcademyListWin::Update(float)
{
    if (!IsVisible() || m_pkList == nullptr)
        return;
    // The hook receives both the list and the bar, and the bar may be null when the scene had no
    // usable slide nodes. A hidden window does not react to the wheel.
    if (const auto& kWheel = GetAcademyWindowHooks().kWheelScroll)
        kWheel(m_pkList, m_pkSlideBar);
}

// ---- Menu ------------------------------------------------------------------------------------------

GuildAcademyMenuWin* CreateGuildAcademyMenuWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildAcademyMenuWin>(pkOwner);
}

bool GuildAcademyMenuWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!BeginAcademyWindow(kBuild, *this, "Game\\GuildMenu.nif", AcademyWindowClass::kMenu, pkOwner))
        return false;
    TitleText(kBuild, 624629836u);
    // Pairs each command with a button stem and its label. The commands are not consecutive: 13
    // and 14 have no button and would fall to the default case of OnEvent5. The last label comes
    // from the second text lookup, unlike the other six.
    const struct
    {
        uintptr_t uiCommand;
        const char* pcStem;
        const char* pcLabel;
    } akButtons[] = {{10, "Btn01", GetTextByHash(1252889251u)}, {11, "Btn02", GetTextByHash(590424390u)},
                     {12, "Btn03", GetTextByHash(3981387813u)}, {15, "Btn04", GetTextByHash(4247599939u)},
                     {16, "Btn05", GetTextByHash(3909293900u)}, {17, "Btn06", GetTextByHash(2444593817u)},
                     {18, "Btn07", GetText2ByHash(1297492034u)}};
    for (const auto& kButton : akButtons)
        LabelledButton(kBuild, kButton.uiCommand, kButton.pcStem, kButton.pcLabel);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void GuildAcademyMenuWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    const AcademyWindowHooks& rkHooks = GetAcademyWindowHooks();
    academy::GuildAcademyData* pkData = GetGuildAcademyData();
    // Missing academy data counts as not being a member, so the member-only commands answer with a
    // message instead of a request.
    const bool bMember = pkData != nullptr && pkData->IsAcademyMember();
    switch (uiA)
    {
    case 10: SendCharRequest(38, 11, nullptr, 0, true); break;
    case 11: SendAcademyRankingRequest(0); break;
    case 12:
        // Being in a guild or being an academy member is enough. An unset guild hook counts as not
        // being in a guild, and then membership alone decides.
        if ((rkHooks.kInGuild && rkHooks.kInGuild()) || bMember)
        {
            // While the guild's name is not known yet the request names no guild (zeros).
            const char* pcGuild = rkHooks.kOwnGuildName ? rkHooks.kOwnGuildName() : nullptr;
            SendNameField(73, pcGuild != nullptr ? pcGuild : "");
        }
        else
            AcademyPrint(GetTextByHash(489651314u));
        break;
    case 15: SendCharRequest(38, 49, nullptr, 0, true); break;
    case 16: SendCharRequest(38, 53, nullptr, 0, true); break;
    case 17:
        if (bMember)
            GetAcademyLeaveRequest()->SetOwner(GetOwner());
        else
            AcademyPrint(GetTextByHash(40539004u));
        break;
    case 18:
        // The menu gives way to the guild NPC menu, which opens at the same screen position.
        // Without the hook the menu just closes.
        UiWindowManager::Get().CloseWindow(this);
        if (rkHooks.kOpenGuildNpcMenuAt)
            rkHooks.kOpenGuildNpcMenuAt(GetX(), GetY());
        break;
    default: break;
    }
}

// ---- Ranking ---------------------------------------------------------------------------------------

GuildAcademyRanking* CreateGuildAcademyRanking(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildAcademyRanking>(pkOwner);
}

bool GuildAcademyRanking::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    // The ranking's corner icon is a picture of the third interface sheet.
    if (!BeginListOnPanel(kBuild, *this, "Game\\GuildAcademyRanking.nif", AcademyWindowClass::kRanking, pkOwner,
                          kGameWinTabTexture))
        return false;
    TitleText(kBuild, 2024588988u);
    kBuild.Image("Panel03", kGameWinTexture);
    // Both texts sit one pixel below their nodes; the date stands over its box's image.
    const auto OnePixelLower = [](PgWinText* pkText) {
        if (pkText != nullptr)
            pkText->SetPosition(pkText->GetX(), pkText->GetY() + 1);
        return pkText;
    };
    OnePixelLower(NodeText(kBuild, "FinalRecruitDate", GetTextByHash(329872242u)));
    kBuild.Image("Date", kGameWinTexture);
    m_pkDate = OnePixelLower(NodeText(kBuild, "Date", ""));
    if (!BuildList(kBuild, "Panel02", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                   {"Column01", "Column02", "Column03", "Column04"}, 12))
        return false;
    const uint32_t auiHeaders[] = {2611666659u, 3639402573u, 2461244647u, 2762838691u};
    char acStem[16];
    // Header i is node "Title0(i+1)" with command 13 + i, and OnEvent5 subtracts 13 again to get
    // the column: the third header is "Title03", command 15, column 2. Buttons 18 to 20 follow
    // directly, so a further column would need new numbers for them.
    for (uint32_t i = 0; i < 4; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "Title%02u", i + 1);
        LabelledButton(kBuild, 13 + i, acStem, GetTextByHash(auiHeaders[i]));
    }
    LabelledButton(kBuild, 18, "Btn01", GetTextByHash(1435657852u));
    LabelledButton(kBuild, 19, "Btn02", GetTextByHash(1301508213u));
    LabelledButton(kBuild, 20, "Btn03", GetTextByHash(1331644831u));
    kBuild.Place(0.2f, 0.5f);
    return true;
}

// Reads a 15-byte header (2 skipped, flags, 32-bit date, 4 skipped, 32-bit count) and then entries
// of 40 bytes: a number, two 16-byte names and a second number. Long rankings can arrive in
// several messages, because rows are added to the present ones unless the flags say to start over.
void GuildAcademyRanking::FillFromRanking(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    kReader.Skip(2);
    const uint8_t ucFlags = kReader.U8();
    const uint32_t uiDate = kReader.U32();
    kReader.Skip(4);
    const int32_t iCount = kReader.I32();
    // Checked once after the whole header, before anything is changed: a message that is too short
    // leaves the rows and the date as they were.
    if (!kReader.Ok() || m_pkList == nullptr)
        return;
    // A negative count adds nothing; a count beyond the message's entries adds those it holds.
    const size_t uiCount = iCount > 0 ? kReader.ClampCount(uint32_t(iCount), kEntrySize, uint32_t(iCount)) : 0;
    // A message without entries keeps the date already shown.
    if (iCount != 0 && m_pkDate != nullptr)
        m_pkDate->SetText(AcademyDate(uiDate).c_str());
    // Bit 0 marks a message that replaces the list. With the bit clear the rows are appended.
    if ((ucFlags & 1) != 0)
        m_pkList->Clear();
    for (size_t i = 0; i < uiCount; ++i)
    {
        const int32_t iFirst = kReader.I32();
        const std::string kName1 = kReader.FieldText(16);
        const std::string kName2 = kReader.FieldText(16);
        const int32_t iSecond = kReader.I32();
        const uint32_t uiRow = m_pkList->AddRow(std::to_string(iFirst).c_str());
        m_pkList->SetCellText(uiRow, 1, kName1.c_str());
        m_pkList->SetCellText(uiRow, 2, kName2.c_str());
        m_pkList->SetCellText(uiRow, 3, std::to_string(iSecond).c_str());
        for (uint32_t c = 0; c < 4; ++c)
            m_pkList->SetCellColor(uiRow, c, 200, 255, 200);
    }
    // Each message puts the list back into ascending order of the first number, whichever header
    // was clicked before. The last argument is true for the columns filled from numbers.
    m_pkList->Sort(0, false, true);
    m_pkList->SetAllAlign(kAlignLeft);
    for (uint32_t c = 0; c < 4; ++c)
        m_pkList->SetColumnAlign(c, kAlignCentre);
    RefreshList();
}

void GuildAcademyRanking::RenameInRanking(const CharNameKey& kOld, const CharNameKey& kNew)
{
    // The rows of the renamed character: those whose second name is the old name.
    if (m_pkList == nullptr || kOld.IsEmpty() || kNew.IsEmpty())
        return;
    const std::string kOldText = kOld.Text();
    const std::string kNewText = kNew.Text();
    // There is no early exit, so every row that carries the old name is changed. The rows are not
    // sorted again, and a list sorted by that column keeps its order until the next sort.
    for (uint32_t uiRow = 0; uiRow < m_pkList->GetRowCount(); ++uiRow)
    {
        const char* pcCell = m_pkList->GetCellText(uiRow, 2);
        if (pcCell != nullptr && kOldText == pcCell)
            m_pkList->SetCellText(uiRow, 2, kNewText.c_str());
    }
    m_pkList->RefreshRows();
}

void GuildAcademyRanking::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    // The corner button (10) and the third bottom button (20) both close the window. Commands 18
    // and 19 ask for the ranking again with kind 0 and kind 1.
    case 10: case 20: UiWindowManager::Get().CloseWindow(this); return;
    case 12: SlideMoved(); return;
    case 18: SendAcademyRankingRequest(0); return;
    case 19: SendAcademyRankingRequest(1); return;
    default: break;
    }
    if (uiA >= 13 && uiA <= 16 && m_pkList != nullptr)
    {
        const auto uiColumn = static_cast<uint32_t>(uiA - 13);
        m_uiSortColumn = uiColumn;
        // The direction is kept per column and flipped before sorting, so clicking one header
        // repeatedly alternates, and coming back to a column continues from its own last
        // direction. Columns 0 and 3 hold numbers and are sorted as such.
        m_abDescending[uiColumn] = !m_abDescending[uiColumn];
        m_pkList->Sort(uiColumn, m_abDescending[uiColumn], uiColumn == 0 || uiColumn == 3);
        m_pkList->RefreshRows();
    }
}

// ---- Honour ----------------------------------------------------------------------------------------

GuildAcademyHonorWin* CreateGuildAcademyHonorWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildAcademyHonorWin>(pkOwner);
}

bool GuildAcademyHonorWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!BeginListOnPanel(kBuild, *this, "Game\\GuildAcademyHonor.nif", AcademyWindowClass::kHonor, pkOwner) ||
        TitleText(kBuild, 1945289397u) == nullptr)
        return false;
    kBuild.Image("Panel03", kGameWinTexture);
    NodeText(kBuild, "Guild01", GetTextByHash(3639402573u));
    NodeText(kBuild, "Guild02", GetTextByHash(1871150070u));
    NodeText(kBuild, "Guild03", GetTextByHash(892549515u));
    m_pkName = TaggedNodeText(kBuild, "Title1Desc", "-");
    m_pkDate = NodeText(kBuild, "Title2Desc", "");
    m_pkNumber = NodeText(kBuild, "Title3Desc", "");
    if (!BuildList(kBuild, "Panel02", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                   {"Column01", "Column02", "Column03", "Column04", "Column05"}, 12))
        return false;
    const uint32_t auiHeaders[] = {1319409301u, 1247775651u, 1077814143u, 608536990u, 3336550843u};
    char acStem[16];
    for (uint32_t i = 0; i < 5; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "Title%02u", i + 1);
        LabelledButton(kBuild, 13 + i, acStem, GetTextByHash(auiHeaders[i]));
    }
    LabelledButton(kBuild, 19, "Btn01", GetTextByHash(1331644831u));
    kBuild.Place(0.4f, 0.5f);
    return true;
}

// Parses one page without touching the window. The header takes 31 bytes: 2 skipped, flags, 4
// skipped, the 16-byte academy name, a 32-bit time, a 16-bit number and the 16-bit count. On false
// the output holds no entries, though the name, time and number may have been written, so it
// should not be used.
bool ReadAcademyHonourPage(std::span<const uint8_t> kBody, AcademyHonourPage& rkOut)
{
    // Clears what an earlier page left in the caller's structure, so that a failed read cannot
    // return old entries.
    rkOut = AcademyHonourPage();
    ByteReader kReader(kBody);
    kReader.Skip(2);
    const uint8_t ucFlags = kReader.U8();
    kReader.Skip(4);
    rkOut.kAcademy = kReader.FieldText(16);
    rkOut.uiTime = kReader.U32();
    rkOut.usNumber = kReader.U16();
    const uint16_t usCount = kReader.U16();
    if (!kReader.Ok())
        return false;
    rkOut.bFirstPage = (ucFlags & 1) != 0;
    // The claimed count is limited to what the body can hold before the vector is sized. The loop
    // takes 16 + 1 + 1 + 4 + 1 + 4 = 27 bytes for each entry, and kEntrySize has to stay equal to
    // that sum when a field is added.
    const size_t uiCount = kReader.ClampCount(usCount, GuildAcademyHonorWin::kEntrySize, usCount);
    rkOut.kEntries.resize(uiCount);
    for (AcademyHonourEntry& rkEntry : rkOut.kEntries)
    {
        rkEntry.kName = kReader.FieldText(16);
        rkEntry.ucClass = kReader.U8();
        kReader.Skip(1);
        rkEntry.uiFirstTime = kReader.U32();
        rkEntry.ucLevel = kReader.U8();
        rkEntry.uiSecondTime = kReader.U32();
    }
    return true;
}

void GuildAcademyHonorWin::Fill(std::span<const uint8_t> kBody)
{
    AcademyHonourPage kPage;
    if (!ReadAcademyHonourPage(kBody, kPage) || m_pkList == nullptr)
        return;
    if (m_pkName != nullptr)
        m_pkName->SetText(kPage.kAcademy.c_str());
    if (m_pkDate != nullptr)
        m_pkDate->SetText(AcademyDate(kPage.uiTime).c_str());
    if (m_pkNumber != nullptr)
        m_pkNumber->SetText(std::to_string(kPage.usNumber).c_str());
    // Only the first page empties the list and puts it back to the top; later pages add to it. The
    // bar's range is set to 0 here and gets its real value from RefreshList at the end.
    if (kPage.bFirstPage)
    {
        m_pkList->Clear();
        m_pkList->m_uiTopRow = 0;
        if (m_pkSlideBar != nullptr)
            m_pkSlideBar->SetRange(0);
    }
    // Overwritten by each page: it is the number of entries in the latest page, not the total of
    // rows shown.
    m_uiEntries = static_cast<uint32_t>(kPage.kEntries.size());
    for (const AcademyHonourEntry& kEntry : kPage.kEntries)
    {
        const uint32_t uiRow = m_pkList->AddRow(kEntry.kName.c_str());
        m_pkList->SetCellText(uiRow, 1, GetClassDisplayName(kEntry.ucClass));
        m_pkList->SetCellText(uiRow, 2, std::to_string(kEntry.ucLevel).c_str());
        m_pkList->SetCellText(uiRow, 3, AcademyDate(kEntry.uiFirstTime).c_str());
        m_pkList->SetCellText(uiRow, 4, AcademyDate(kEntry.uiSecondTime).c_str());
        m_pkList->SetRowColor(uiRow, 255, 255, 255);
    }
    m_pkList->Sort(m_uiSortColumn, false, false);
    m_pkList->SetAllAlign(kAlignCentre);
    RefreshList();
}

void GuildAcademyHonorWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 10 || uiA == 19)
    {
        // Done before the close: the academy's name may be showing its full text in the shared
        // tooltip, and the check needs the hovered control to lead up to this window.
        HideOwnSharedTooltip(*this);
        UiWindowManager::Get().CloseWindow(this);
        return;
    }
    if (uiA == 12)
    {
        SlideMoved();
        return;
    }
    if (uiA >= 13 && uiA <= 17 && m_pkList != nullptr)
    {
        const auto uiColumn = static_cast<uint32_t>(uiA - 13);
        m_uiSortColumn = uiColumn;
        m_abDescending[uiColumn] = !m_abDescending[uiColumn];
        // Command 15 gives column 2, the level, the only column of this list sorted as a number.
        // Flipping the stored direction first makes repeated clicks alternate.
        m_pkList->Sort(uiColumn, m_abDescending[uiColumn], uiColumn == 2);
        m_pkList->RefreshRows();
    }
}

// ---- Selection -------------------------------------------------------------------------------------

GuildAcademySelect* CreateGuildAcademySelect(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildAcademySelect>(pkOwner);
}

bool GuildAcademySelect::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!BeginAcademyWindow(kBuild, *this, "Game\\GuildAcademySelect.nif", AcademyWindowClass::kSelect, pkOwner))
        return false;
    TitleText(kBuild, 915567012u);
    kBuild.Image("Plane", kGameWinTexture);
    // The slide bar uses command 16 because 11 to 13 belong to the buttons below; the five headers
    // take 17 to 21.
    if (!BuildList(kBuild, "Plane01", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                   {"Column01", "Column02", "Column03", "Column04", "Column05"}, 16))
        return false;
    const uint32_t auiHeaders[] = {1319409301u, 2461244647u, 1971748777u, 2258887652u, 3930532668u};
    char acStem[16];
    for (uint32_t i = 0; i < 5; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "Title%02u", i + 1);
        LabelledButton(kBuild, 17 + i, acStem, GetTextByHash(auiHeaders[i]));
    }
    LabelledButton(kBuild, 11, "Btn01", GetTextByHash(3494915123u));
    LabelledButton(kBuild, 12, "Btn02", GetTextByHash(1945289397u));
    LabelledButton(kBuild, 13, "Btn03", GetTextByHash(590424390u));
    kBuild.Place(0.2f, 0.5f);
    return true;
}

// The header takes 11 bytes (2 skipped, flags, 4 skipped, 32-bit count). Each entry takes 16 + 16
// + 3 * 2 = 38 bytes, the size kEntrySize has to match.
void GuildAcademySelect::FillFromList(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    kReader.Skip(2);
    const uint8_t ucFlags = kReader.U8();
    kReader.Skip(4);
    const int32_t iCount = kReader.I32();
    if (!kReader.Ok() || m_pkList == nullptr)
        return;
    if ((ucFlags & 1) != 0)
        m_pkList->Clear();
    // Keeps the count as the message claims it, before the limit below; it can therefore be
    // negative or larger than the number of rows added.
    m_iEntryCount = iCount;
    // A negative count adds nothing; the count is clamped to the entries the message holds.
    const size_t uiCount = iCount > 0 ? kReader.ClampCount(uint32_t(iCount), kEntrySize, uint32_t(iCount)) : 0;
    for (size_t i = 0; i < uiCount; ++i)
    {
        const std::string kName = kReader.FieldText(16);
        const std::string kSecond = kReader.FieldText(16);
        // The braces matter: an initializer list is evaluated from left to right, so the three
        // values are read in wire order. The same reads as arguments of one function call would
        // have no fixed order.
        const uint16_t aus[3] = {kReader.U16(), kReader.U16(), kReader.U16()};
        const uint32_t uiRow = m_pkList->AddRow(kName.c_str());
        m_pkList->SetCellText(uiRow, 1, kSecond.c_str());
        for (uint32_t c = 0; c < 3; ++c)
            m_pkList->SetCellText(uiRow, 2 + c, std::to_string(aus[c]).c_str());
        for (uint32_t c = 0; c < 5; ++c)
            m_pkList->SetCellColor(uiRow, c, 200, 200, 255);
    }
    // Sorts by the second of the three numbers, highest first, after each message.
    m_pkList->Sort(3, true, true);
    m_pkList->SetAllAlign(kAlignLeft);
    for (uint32_t c = 0; c < 5; ++c)
        m_pkList->SetColumnAlign(c, kAlignCentre);
    RefreshList();
}

// Looks the name up in the selected row at the moment of the call; nothing is remembered from an
// earlier selection. Without a list, a selection or a cell text the result is empty.
std::string GuildAcademySelect::SelectedAcademy() const
{
    if (m_pkList == nullptr)
        return {};
    const int32_t iRow = m_pkList->GetSelectedRow();
    const char* pcName = iRow >= 0 ? m_pkList->GetCellText(static_cast<uint32_t>(iRow), 0) : nullptr;
    return pcName != nullptr ? std::string(pcName) : std::string();
}

void GuildAcademySelect::OnEvent5(uintptr_t uiA, uintptr_t)
{
    const bool bSelected = m_pkList != nullptr && m_pkList->GetSelectedRow() >= 0;
    switch (uiA)
    {
    case 10:
        HideOwnSharedTooltip(*this);
        UiWindowManager::Get().CloseWindow(this);
        return;
    case 11:
    {
        const academy::GuildAcademyData* pkData = GetGuildAcademyData();
        // The tests run in a fixed order and the first that applies prints the only message: level
        // 61 or above, then existing membership, then no selected row. The text's limit "60" is
        // written out separately and has to follow the number in the test.
        if (PlayerCharData::Get().GetLevel() >= 61)
            AcademyPrint(FormatTableText(GetTextByHash(1854058688u), {"60"}).c_str());
        else if (pkData != nullptr && pkData->IsAcademyMember())
            AcademyPrint(GetTextByHash(4197062783u));
        else if (!bSelected)
            AcademyPrint(GetTextByHash(2442430156u));
        else
        {
            const std::string kText = FormatTableText(GetTextByHash(1939395019u), {SelectedAcademy()});
            // The text is passed as an argument of "%s", not as the format itself, because it
            // contains an academy's name and a percent sign in it would be read as a conversion.
            MessageWin* pkBox = ShowMessageWin(2, "%s", kText.c_str());
            // OnEvent accepts an answer only from the box stored here, and the box reports to this
            // window because it is made its owner. Opening another box replaces the pointer, after
            // which the earlier box's answer is ignored.
            m_pkConfirm = pkBox;
            if (pkBox != nullptr)
                pkBox->SetOwner(this);
        }
        return;
    }
    case 12:
        if (!bSelected)
            AcademyPrint(GetTextByHash(2442430156u));
        else
            SendNameField(73, SelectedAcademy());
        return;
    case 13: SendAcademyRankingRequest(0); return;
    case 16: SlideMoved(); return;
    default: break;
    }
    if (uiA >= 17 && uiA <= 21 && m_pkList != nullptr)
    {
        const auto uiColumn = static_cast<uint32_t>(uiA - 17);
        m_abDescending[uiColumn] = !m_abDescending[uiColumn];
        // Columns 2 to 4 hold the three numbers and are sorted as numbers; the first two are
        // texts.
        m_pkList->Sort(uiColumn, m_abDescending[uiColumn], uiColumn >= 2);
        m_pkList->RefreshRows();
    }
}

void GuildAcademySelect::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    if (iKind != MessageWin::kAnswerEvent || m_pkConfirm == nullptr || pkSender != static_cast<PgEventSink*>(m_pkConfirm))
        return;
    // Forgotten before the answer is looked at, so that yes and no both end the question and a
    // second event from the same box does nothing.
    m_pkConfirm = nullptr;
    // The event's data is the address of a 32-bit answer, not the answer itself. A null address
    // counts as a refusal, and only the value 0 goes on to the join.
    if (uiData == 0 || *reinterpret_cast<const uint32_t*>(uiData) != 0)
        return;
    // The pending flag is set and the join request object obtained before the command goes out, so
    // both are in place by the time a reply can be handled. The object is fetched for that effect
    // alone; its result is not used here.
    AcademyJoinPending() = true;
    GetAcademyJoinRequest();
    SendNameField(17, SelectedAcademy());
}
