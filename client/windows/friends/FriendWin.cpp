/*
 * Builds the friend list window, fills its rows from m_kFriends and turns button, header, row and
 * popup events into local view changes or calls on FriendListOwner. LoadFromScene has to succeed
 * first, since it creates the controls and gives them the command numbers that OnEvent5 switches
 * on. The record setters change m_kFriends and then call Refresh, which rebuilds the rows from
 * nothing under the current view, filter and sort column. Each row carries the index of its
 * record, and SelectedRecord uses that index to get from a clicked row back to the friend. Popup
 * choices come in through OnEvent and act on whichever row is selected at that moment.
 */
#include "client/windows/friends/FriendWin.h"

#include "client/app/options/OptionFiles.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/friends/FriendCallWin.h"
#include "client/windows/friends/FriendListOwner.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The kFwOption keys are looked up with GetText2ByHash and the other keys here with GetTextByHash,
// so a key moved between the groups needs its lookup call changed too.
constexpr uint32_t kFwTitleKey = 0xE3504941;
constexpr uint32_t kFwAddedKey = 0xB5ECC6AC;
constexpr uint32_t kFwDoveraKey = 0x95F9F1F2;
constexpr uint32_t kFwLastSeenKey = 0x87A3EDFF;
constexpr uint32_t kFwNeverSeenKey = 0xDA01413E;
constexpr uint32_t kFwFilterOnKey = 0x28344C40;
constexpr uint32_t kFwFilterOffKey = 0x708D957F;
constexpr uint32_t kFwFilterLoadKey = 0x39428786;
constexpr uint32_t kFwPartyEntryKey = 0x2B3D9AB4;
constexpr uint32_t kFwWhisperEntryKey = 0xBEEF0012;
constexpr uint32_t kFwRemoveEntryKey = 0x98E9FBEC;
constexpr uint32_t kFwOptionButtonOn = 0x2D524575;
constexpr uint32_t kFwOptionTooltipOn = 0x7AB19781;
constexpr uint32_t kFwOptionMessageOn = 0x2C41241E;
constexpr uint32_t kFwOptionButtonOff = 0x3552452F;
constexpr uint32_t kFwOptionTooltipOff = 0x72B197C7;
constexpr uint32_t kFwOptionMessageOff = 0xCAF12016;
// Mask over bits 1 to 11 of the status word. If they are all zero, HasLastSeenDate reports no
// date, and the month and day are not read.
constexpr uint32_t kFwDateBits = 0xFFE;
// Byte offset of the display name in a map table row. The field runs to the end of the 54-byte
// row, which leaves 54 - 14 = 40 bytes for the text.
constexpr uint32_t kFwMapDisplayOffset = 14;
constexpr uint32_t kFwMapRowBytes = 54;

// View button and headers 2-4 per view: class view, place view.
constexpr uint32_t kFwViewTexts[2][4] = {{0xD8E95635, 0x95A9A8ED, 0xBDF7ED01, 0x34329AB0},
                                       {0x352A3F47, 0xDE033F4D, 0xE7495037, 0x94A8F7F1}};
// Header texts used while the window is built. ToggleView later replaces entries 1 to 3 from
// kFwViewTexts, while header 0, above the names, keeps its first text.
constexpr uint32_t kFwLoadHeaders[4] = {0x4EA49695, 0x4A5F8BA3, 0x8BF7ED01, 0x34329AB0};

// One tab button: the scene node stem, the command OnEvent5 receives and the tooltip text.
// Commands 24 to 28 are turned into tab numbers by subtracting 23, so their order matters; command
// 9 has no case there and does nothing.
struct FriendTabButton
{
    const char* pcStem;
    uintptr_t uiCommand;
    uint32_t uiTooltipKey;
};
constexpr FriendTabButton kFwTabs[] = {{"Friend", 9, 0xDCF3EDF4},  {"Master", 27, 0xF44C3A3C},  {"Guild", 24, 0x9BEAF4F4},
                               {"Wedding", 26, 0xC8F53F44}, {"PartyMatch", 25, 0x1C4B503E}, {"GuildAcademy", 28, 0x253B184C}};

bool HasLastSeenDate(uint32_t uiWord) { return (uiWord & kFwDateBits) != 0; }

// The map's display name; false when the map is not in the table.
bool MapDisplayName(const FriendRecord& kRecord, std::string& rkName)
{
    char acKey[MapInfoTable::kMapNameSize];
    std::memcpy(acKey, kRecord.GetMapName(), sizeof(acKey));
    const uint8_t* pucRow = MapInfoTable::FindByName(acKey);
    if (pucRow == nullptr)
        return false;
    const char* pcText = reinterpret_cast<const char*>(pucRow + kFwMapDisplayOffset);
    // The length is capped at the 40 bytes left in the row, so a name that fills the field without
    // a terminating zero does not read into the next row.
    rkName.assign(pcText, strnlen(pcText, kFwMapRowBytes - kFwMapDisplayOffset));
    return true;
}

// The text controls may be null when the scene lacks their node, because LoadFromScene fails only
// for the title and the list. Going through this helper lets the toggles work without them.
void SetTextOf(PgWinText* pkText, const char* pcText)
{
    if (pkText != nullptr)
        pkText->SetText(pcText);
}
}  // namespace

FriendWin::FriendWin() = default;

FriendWin::~FriendWin() = default;

bool FriendWin::LoadFromScene(PgEventSink* pkOwner, FriendListOwner* pkGame)
{
    // Stored before anything can fail. The other methods still test it for null, so the window can
    // also run without an owner.
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\FriendList.nif", "FriendWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.Image("IconSlot", kGameWinTexture);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kFwTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    kBuild.Button(10, "Cls");
    kBuild.Image("Plane", kGameWinTexture);

    SLWCreateInfo kInfo;
    // The list description is one row item of kind 1 with its normal, clicked and hover images,
    // followed by one item of kind 2 for each column. The order of the columns fixes the cell
    // numbers 0 to 3 that FillRow and the headers use.
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = pkScene;
    spRow->m_kNodeNames = {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"};
    for (const char* pcColumn : {"Column01", "Column02", "Column03", "Column04"})
    {
        auto spColumn = kInfo.AddItem();
        spColumn->m_uiKind = 2;
        spColumn->m_spScene = pkScene;
        spColumn->m_kNodeNames = {pcColumn};
    }
    UiNodeImage kArea;
    if (!kInfo.Build(FindUiTexture(kGameWinTexture)) ||
        !BuildUiNodeImage(pkScene, "Plane01", FindUiTexture(kGameWinTexture), kArea))
        return false;
    // Node positions are in scene coordinates, while a child control is placed relative to its
    // window, so the window's origin is subtracted. An area at x 120 in a window whose origin is
    // 100 lands at 20.
    m_pkListBox = CreateListBox(kArea.m_iX - kBuild.GetOriginX(), kArea.m_iY - kBuild.GetOriginY(),
                                kArea.m_spImage.get(), this, kInfo, 0, false);
    if (m_pkListBox == nullptr)
        return false;
    // These two numbers must match OnEvent5, where 23 hides the tooltip and 22 opens the popup
    // menu.
    m_pkListBox->m_uiRowCommandId = 23;
    m_pkListBox->m_uiSecondRowCommandId = 22;

    UiNodeImage kThumb;
    // The slide bar is optional: without its thumb image m_pkSlideBar stays null, and the code
    // that uses the bar checks for that.
    if (BuildUiNodeImage(pkScene, "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        m_pkSlideBar = CreateSlideBar(pkScene, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", kThumb.m_spImage.get(), 0,
                                      this);
    if (m_pkSlideBar != nullptr)
    {
        m_pkSlideBar->m_uiOrientation = 1;
        m_pkSlideBar->m_uiCommandId = 15;
        m_pkSlideBar->SetX(m_pkSlideBar->GetX() - 18);
    }

    char acStem[16];
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Pairs header nodes with commands: i = 0 gives Title01 and command 18, i = 3 gives
        // Title04 and command 21. OnEvent5 subtracts 18 again to get the sort column.
        std::snprintf(acStem, sizeof(acStem), "Title%02u", i + 1);
        m_apkHeaders[i] = TextOverButton(kBuild.Button(18 + i, acStem), GetTextByHash(kFwLoadHeaders[i]), 5, 1);
    }
    TextOverButton(kBuild.Button(11, "AddFrnd"), GetTextByHash(0x1B50368C), 5);
    // The class view text fits the initial m_ucClassView of 1. The filter button starts with a
    // text of its own, which the first ToggleDoveraOnly replaces with the on or off text.
    m_pkViewText = TextOverButton(kBuild.Button(12, "AddInfoBtn"), GetTextByHash(kFwViewTexts[0][0]), 5);
    m_pkFilterText = TextOverButton(kBuild.Button(13, "ShowAllFrnd"), GetTextByHash(kFwFilterLoadKey), 5);
    // Starts with the "on" tooltip and text because m_ucAcceptRequests starts at 1;
    // ShowOptionTexts swaps both after a toggle.
    m_pkOption = TooltipButton(kBuild, 29, "Btn01", GetText2ByHash(kFwOptionTooltipOn));
    m_pkOptionText = TextOverButton(m_pkOption, GetText2ByHash(kFwOptionButtonOn), 5);
    for (const FriendTabButton& kTab : kFwTabs)
        TooltipButton(kBuild, kTab.uiCommand, kTab.pcStem, GetTextByHash(kTab.uiTooltipKey));

    m_spMenu = MakeCommunityMenu(this, {{GetTextByHash(kFwPartyEntryKey), kPartyEvent},
                                        {GetTextByHash(kFwWhisperEntryKey), kWhisperEvent},
                                        {GetTextByHash(kFwRemoveEntryKey), kRemoveEvent}});
    kBuild.Place(0.4f, 0.5f);
    return true;
}

void FriendWin::OnDestroy()
{
    // The menu is a separate object held by m_spMenu, so it is taken down before the frame's own
    // destruction runs.
    DestroyCommunityMenu(m_spMenu);
    PgWinFrame::OnDestroy();
}

// The in-game bit is tested first and wins over any date in the same word. Without that bit the
// date is shown if one is set, and otherwise the "never seen" text.
std::string FriendWin::LastSeenText(const FriendRecord& kRecord)
{
    const uint32_t uiWord = kRecord.GetStatus();
    if (uiWord & StatusWord::kDovera)
        return GetTextByHash(kFwDoveraKey);
    if (HasLastSeenDate(uiWord))
        return FormatGameText(GetTextByHash(kFwLastSeenKey),
                              {int64_t(StatusWord::GetMonth(uiWord)), int64_t(StatusWord::GetDay(uiWord))});
    return GetTextByHash(kFwNeverSeenKey);
}

// Fills cells 1 to 3 only, as Refresh has already put the name in cell 0 through AddRow. It uses
// m_pkListBox unchecked and relies on Refresh having tested it.
void FriendWin::FillRow(uint32_t uiRow, const FriendRecord& kRecord) const
{
    if (m_ucClassView != 0)
    {
        m_pkListBox->SetCellText(uiRow, 1, FriendClassName(kRecord.GetClass()).c_str());
        m_pkListBox->SetCellText(uiRow, 2, std::to_string(kRecord.GetLevel()).c_str());
        m_pkListBox->SetCellText(uiRow, 3, kRecord.GetFlag() != 0 ? "o" : "x");
        return;
    }
    std::string kPlace;
    // A map that is not in the table shows as dots, so the cell is not left blank. InfoLines drops
    // the line instead.
    if (!MapDisplayName(kRecord, kPlace))
        kPlace = "...";
    m_pkListBox->SetCellText(uiRow, 1, kPlace.c_str());
    m_pkListBox->SetCellText(uiRow, 2, LastSeenText(kRecord).c_str());
    m_pkListBox->SetCellText(uiRow, 3, kRecord.GetText().c_str());
}

// Rebuilds every row, then sorts, redraws and gives the slide bar the new scroll range, in that
// order, since the range depends on how many rows passed the filter. Does nothing before the list
// exists.
void FriendWin::Refresh()
{
    if (m_pkListBox == nullptr)
        return;
    m_pkListBox->Clear();
    for (int i = 0; i < m_kFriends.GetCount(); ++i)
    {
        const FriendRecord* pkRecord = m_kFriends.GetAt(i);
        const bool bIn = (pkRecord->GetStatus() & StatusWord::kDovera) != 0;
        if (m_ucDoveraOnly != 0 && !bIn)
            continue;
        const uint32_t uiRow = m_pkListBox->AddRow(pkRecord->GetName().Text().c_str());
        FillRow(uiRow, *pkRecord);
        // Filtering and sorting break the link between row number and record index, so the row
        // keeps the index. With the filter on and only records 0 and 2 in the game, the two rows
        // carry 0 and 2. The indexes hold only until m_kFriends changes, which is why the setters
        // refresh.
        m_pkListBox->SetRowData(uiRow, static_cast<uint32_t>(i));
        m_pkListBox->SetRowCellsTag(uiRow, 1);
        if (bIn)
            m_pkListBox->SetRowColor(uiRow, 255, 255, 0);
        else
            m_pkListBox->SetRowColor(uiRow, 200, 200, 200);
    }
    m_pkListBox->Sort(m_uiSortColumn, false, false);
    m_pkListBox->RefreshRows();
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetRange(m_pkListBox->GetScrollRange());
}

void FriendWin::SortByHeader(uint32_t uiColumn)
{
    if (uiColumn > 3)
        return;
    // Stored before the null test, so the chosen column also applies to the next Refresh.
    m_uiSortColumn = uiColumn;
    if (m_pkListBox == nullptr)
        return;
    m_pkListBox->Sort(uiColumn, false, uiColumn == 2);
    m_pkListBox->RefreshRows();
}

// Flips the view, then relabels the button and headers 1 to 3 before refilling the cells, so that
// headings and contents agree. From the initial class view, m_ucClassView goes from 1 to 0 and row
// 1 of kFwViewTexts is used.
void FriendWin::ToggleView()
{
    m_ucClassView = m_ucClassView != 0 ? 0 : 1;
    const uint32_t* puiTexts = kFwViewTexts[m_ucClassView != 0 ? 0 : 1];
    SetTextOf(m_pkViewText, GetTextByHash(puiTexts[0]));
    for (uint32_t i = 1; i < 4; ++i)
        SetTextOf(m_apkHeaders[i], GetTextByHash(puiTexts[i]));
    Refresh();
}

void FriendWin::ToggleDoveraOnly()
{
    m_ucDoveraOnly = m_ucDoveraOnly != 0 ? 0 : 1;
    SetTextOf(m_pkFilterText, GetTextByHash(m_ucDoveraOnly != 0 ? kFwFilterOnKey : kFwFilterOffKey));
    Refresh();
}

void FriendWin::ShowOptionTexts()
{
    const bool bOn = m_ucAcceptRequests != 0;
    SetTextOf(m_pkOptionText, GetText2ByHash(bOn ? kFwOptionButtonOn : kFwOptionButtonOff));
    if (m_pkOption != nullptr)
        m_pkOption->SetTooltipText(GetText2ByHash(bOn ? kFwOptionTooltipOn : kFwOptionTooltipOff));
}

// The flag is flipped first because SaveOption, ShowOptionTexts and the message choice all read
// the new value. Going from 1 to 0 stores 0 in the option record and shows the "off" texts.
void FriendWin::ToggleAcceptRequests()
{
    m_ucAcceptRequests = m_ucAcceptRequests != 0 ? 0 : 1;
    SaveOption();
    ShowOptionTexts();
    if (m_pkGame != nullptr)
        m_pkGame->PrintSystemMessage(GetText2ByHash(m_ucAcceptRequests != 0 ? kFwOptionMessageOn : kFwOptionMessageOff));
}

void FriendWin::SaveOption() const
{
    GetCharacterOptionRecord().ucFriendListToggle = m_ucAcceptRequests;
}

void FriendWin::HideOwnTooltip()
{
    if (m_pkGame != nullptr)
        m_pkGame->HideTextTooltipOf(this);
}

void FriendWin::OpenPopup()
{
    HideOwnTooltip();
    OpenCommunityMenu(m_spMenu.get());
}

void FriendWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
        case 10:
            HideOwnTooltip();
            if (m_pkGame != nullptr)
                m_pkGame->CloseSocialTabWin();
            break;
        case 11:
            if (m_pkGame != nullptr)
                m_pkGame->OpenFriendAddWin();
            break;
        case 12:
            ToggleView();
            break;
        case 13:
            ToggleDoveraOnly();
            break;
        case 15:
            if (m_pkListBox != nullptr && m_pkSlideBar != nullptr)
            {
                // The position is signed and the top row unsigned, so it is held at 0 or above
                // before the cast; -1 would otherwise become 4294967295.
                m_pkListBox->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkSlideBar->m_iPosition, 0));
                m_pkListBox->RefreshRows();
            }
            break;
        case 18:
        case 19:
        case 20:
        case 21:
            SortByHeader(static_cast<uint32_t>(uiA - 18));
            break;
        case 22:
            OpenPopup();
            break;
        case 23:
            HideOwnTooltip();
            break;
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
            if (m_pkGame != nullptr)
                m_pkGame->PostCommunityTabEvent(static_cast<uint32_t>(uiA - 23));
            break;
        case 29:
            ToggleAcceptRequests();
            break;
        default:
            break;
    }
}

// Gives null when there is no list, no selected row or no data on the row. The result points into
// m_kFriends, so it must not be kept across a change to the records.
const FriendRecord* FriendWin::SelectedRecord() const
{
    if (m_pkListBox == nullptr)
        return nullptr;
    const int32_t iRow = m_pkListBox->GetSelectedRow();
    uint32_t uiIndex = 0;
    if (iRow < 0 || !m_pkListBox->GetRowData(static_cast<uint32_t>(iRow), uiIndex))
        return nullptr;
    return m_kFriends.GetAt(static_cast<int>(uiIndex));
}

void FriendWin::HandleMenuEvent(int iEvent)
{
    const FriendRecord* pkRecord = SelectedRecord();
    if (pkRecord == nullptr)
        return;
    // An own copy of the name, so the text handed to the owner does not depend on the record
    // staying in place during the call.
    const std::string kName = pkRecord->GetName().Text();
    switch (iEvent)
    {
        case 8:
        case 11:
            HideOwnTooltip();
            break;
        case kRemoveEvent:
            if (m_pkGame != nullptr)
                m_pkGame->AskRemoveFriend(pkRecord->GetName());
            break;
        case kInfoEvent:
            ShowFriendInfo(*pkRecord);
            break;
        case kPartyEvent:
            if (m_pkGame != nullptr)
                m_pkGame->SendPartyInvite(kName.c_str());
            break;
        case kWhisperEvent:
            if (m_pkGame != nullptr)
                m_pkGame->StartWhisper(kName.c_str());
            break;
        default:
            break;
    }
}

void FriendWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    if (iKind == PopupMenuEntry::kChoiceKind)
    {
        // For a popup choice uiData is a pointer to the PopupChoice, whose tag is the event number
        // given to MakeCommunityMenu. Zero means there is nothing to read.
        if (uiData != 0)
            HandleMenuEvent(static_cast<int>(reinterpret_cast<const PopupChoice*>(uiData)->m_uiTag));
        return;
    }
    if (iKind == 8 || iKind == 11 || (iKind >= kRemoveEvent && iKind <= kWhisperEvent))
        HandleMenuEvent(iKind);
}

// Builds the lines in display order: name, blank line, class, level, flag, place, last-seen state
// and note. The place line is left out for an unknown map, while the note is added even when it is
// empty.
std::vector<TextTooltipLine> FriendWin::InfoLines(const FriendRecord& kRecord)
{
    std::vector<TextTooltipLine> kLines;
    kLines.push_back({kRecord.GetName().Text(), 1, 255, 255});
    kLines.push_back({std::string(), 255, 255, 255});
    // The class text is kept in a local because the formatter gets a string_view, which needs the
    // string alive during the call.
    const std::string kClass = FriendClassName(kRecord.GetClass());
    kLines.push_back({FormatGameText(GetTextByHash(0x95A9DAED), {std::string_view(kClass)})});
    kLines.push_back({FormatGameText("LV : %d", {int64_t(kRecord.GetLevel())})});
    kLines.push_back({GetTextByHash(kRecord.GetFlag() != 0 ? 0xEFE6FA48 : 0xA0989BF4)});
    std::string kPlace;
    if (MapDisplayName(kRecord, kPlace))
        kLines.push_back({FormatGameText(GetTextByHash(0xDE353F4D), {std::string_view(kPlace)})});
    const uint32_t uiWord = kRecord.GetStatus();
    if (uiWord & StatusWord::kDovera)
        kLines.push_back({GetTextByHash(0x8F909FD1)});
    else if (HasLastSeenDate(uiWord))
        kLines.push_back({FormatGameText(GetTextByHash(0x8B9D917B),
                                         {int64_t(StatusWord::GetMonth(uiWord)), int64_t(StatusWord::GetDay(uiWord))})});
    else
        kLines.push_back({GetTextByHash(0x94E2F5DB)});
    kLines.push_back({kRecord.GetText()});
    return kLines;
}

void FriendWin::ShowFriendInfo(const FriendRecord& kRecord)
{
    if (m_pkGame != nullptr)
        m_pkGame->ShowTextTooltip(InfoLines(kRecord), this);
}

void FriendWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    if (m_pkGame != nullptr && m_pkListBox != nullptr && m_pkSlideBar != nullptr)
        m_pkGame->ListWheelScroll(m_pkListBox, m_pkSlideBar);
}

void FriendWin::OnBroughtToFront()
{
    if (m_pkGame != nullptr)
        m_pkGame->BringAddWinToFront(this);
}

void FriendWin::ProcessMouse(bool& rbHovered)
{
    // When input is blocked the frame's handling is skipped entirely and rbHovered keeps the value
    // the caller gave it.
    if (!CanTakeInput())
        return;
    PgWinFrame::ProcessMouse(rbHovered);
}

void FriendWin::AddFriend(const FriendRecord& kRecord, bool bQuiet)
{
    const int iResult = m_kFriends.AddOrUpdate(kRecord);
    // A result of 1 marks a newly appended friend, so updates of a known one print nothing. The
    // list is refreshed in either case.
    if (iResult == 1 && !bQuiet && m_pkGame != nullptr)
    {
        const std::string kName = kRecord.GetName().Text();
        m_pkGame->PrintSystemMessage(FormatGameText(GetTextByHash(kFwAddedKey), {std::string_view(kName)}).c_str());
    }
    Refresh();
}

// Returns true whether or not the name was in the list, so the result cannot be used to tell if a
// friend was removed.
bool FriendWin::RemoveName(const CharNameKey& kName)
{
    m_kFriends.Remove(kName);
    Refresh();
    return true;
}

void FriendWin::RenameFriend(const CharNameKey& kOld, const CharNameKey& kNew)
{
    // The record is renamed in place and keeps its other fields. An unknown old name changes
    // nothing, though the rows are still rebuilt.
    if (FriendRecord* pkRecord = m_kFriends.Find(kOld))
        pkRecord->SetName(kNew);
    Refresh();
}

void FriendWin::SetDovera(const CharNameKey& kName)
{
    m_kFriends.SetDovera(kName);
    Refresh();
}

void FriendWin::SetOffline(const CharNameKey& kName)
{
    m_kFriends.StampLogoutByName(kName);
    Refresh();
}

void FriendWin::SetMap(const CharNameKey& kName, const uint8_t (&aucMap)[12])
{
    m_kFriends.SetMapName(kName, aucMap);
    Refresh();
}

void FriendWin::SetFlag(const CharNameKey& kName, uint8_t ucFlag)
{
    m_kFriends.SetFlag(kName, ucFlag);
    Refresh();
}

void FriendWin::SetLevel(const CharNameKey& kName, uint8_t ucLevel)
{
    m_kFriends.SetLevel(kName, ucLevel);
    Refresh();
}

FriendWin* CreateFriendWin(PgEventSink* pkOwner, FriendListOwner* pkGame)
{
    return CreateGameWindow<FriendWin>(pkOwner, pkGame);
}
