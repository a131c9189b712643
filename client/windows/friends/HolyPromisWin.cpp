/*
 * Runs a window with two lists over m_kPromises: the upper shows the head entry (the master), the
 * lower the remaining entries (the disciples). Record setters change m_kPromises and call Refresh,
 * which rebuilds both lists. Row clicks set m_ucActiveList, and SelectedMember, Whisper and
 * Dismiss depend on it to know which list is meant. Yes/no questions are asked through
 * PromiseWinOwner and come back later through OnEvent to Answer, so what is being asked about is
 * kept in members until then. Requests leave through Send, or through HolyPromiseAddWin, the small
 * window that asks for a name.
 */
#include "client/windows/friends/HolyPromisWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr uint32_t kPromiseTitleKey = 0xE3504941;
constexpr uint32_t kPromiseOnlineKey = 0x95F9F1F2;
constexpr uint32_t kPromiseOfflineKey = 0xF6FF3844;
constexpr uint32_t kPromiseNeverKey = 0xDA01413E;
constexpr uint32_t kPromiseWhisperKey = 0xBEEF0012;
constexpr uint32_t kPromiseDismissKey = 0x85B0B3E0;
constexpr uint32_t kPromiseRequestQuestionKey = 0x37490F2E;
constexpr uint32_t kDismissMasterQuestionKey = 0x9DF3B9E1;
constexpr uint32_t kDismissDiscipleQuestionKey = 0x8FC3BDED;
// Command bytes of the requests sent under kDepartment. Command 1 carries the own name and the
// asked name, 5 the stored names and a yes/no byte, 6 an empty body, and 10 the name of the
// dismissed disciple.
constexpr uint8_t kAskCommand = 1;
constexpr uint8_t kAnswerCommand = 5;
constexpr uint8_t kDismissMasterCommand = 6;
constexpr uint8_t kDismissDiscipleCommand = 10;
// Bits 1 to 11 of the status word; when all are zero, CellTexts shows the "never" text in place of
// a date.
constexpr uint32_t kPromiseDateBits = 0xFFE;

// Scene node stem, command and tooltip of one tab button. Commands 10 to 14 index kTabOf in
// OnEvent5, so renumbering here means reordering that array; command 15 has no case there and does
// nothing.
struct PromiseTab
{
    const char* pcStem;
    uintptr_t uiCommand;
    uint32_t uiTooltipKey;
};
constexpr PromiseTab kPromiseTabs[] = {{"Friend", 10, 0xDCF3EDF4},  {"Master", 15, 0xF44C3A3C},
                                       {"Guild", 11, 0x9BEAF4F4},   {"Wedding", 13, 0xC8F53F44},
                                       {"PartyMatch", 14, 0x1C4B503E}, {"GuildAcademy", 12, 0x253B184C}};

// Both lists are built here from different nodes of the same scene. Gives null if the images of
// the rows, columns or area cannot be built, which makes LoadFromScene fail.
SlideListWin* MakePromiseList(GameWindowBuild& kBuild, PgWin* pkParent, const char* pcRowStem, int iFirstColumn,
                              const char* pcArea)
{
    SLWCreateInfo kInfo;
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = kBuild.GetScene();
    for (const char* pcState : {"Nor", "Click", "Over"})
        spRow->m_kNodeNames.push_back(std::string(pcRowStem) + pcState);
    char acColumn[16];
    for (int i = 0; i < 4; ++i)
    {
        auto spColumn = kInfo.AddItem();
        spColumn->m_uiKind = 2;
        spColumn->m_spScene = kBuild.GetScene();
        // The columns of both lists are numbered in one series: a first column of 1 uses Column01
        // to Column04, and 5 uses Column05 to Column08.
        std::snprintf(acColumn, sizeof(acColumn), "Column%02d", iFirstColumn + i);
        spColumn->m_kNodeNames = {acColumn};
    }
    UiNodeImage kArea;
    if (!kInfo.Build(FindUiTexture(kGameWinTexture)) ||
        !BuildUiNodeImage(kBuild.GetScene(), pcArea, FindUiTexture(kGameWinTexture), kArea))
        return nullptr;
    // Subtracting the window's origin turns the area's scene position into one relative to the
    // parent window.
    return CreateListBox(kArea.m_iX - kBuild.GetOriginX(), kArea.m_iY - kBuild.GetOriginY(), kArea.m_spImage.get(),
                         pkParent, kInfo, 0, false);
}
}  // namespace

HolyPromisWin::HolyPromisWin() = default;

HolyPromisWin::~HolyPromisWin() = default;

bool HolyPromisWin::LoadFromScene(PgEventSink* pkOwner, PromiseWinOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\HolyPromis.nif", "HolyPromisWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.Image("IconSlot", kGameWinTexture);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kPromiseTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    kBuild.Button(4, "Cls");
    kBuild.Image("Plane", kGameWinTexture);
    kBuild.Image("Plane01", kGameWinTexture);
    // The two section captions are optional, unlike the window title and the lists: a missing node
    // just leaves the caption out.
    if (PgWinText* pkText = kBuild.TextAtNode("Promis01", GetTextByHash(0x83A47797), 1))
        pkText->SetColorBytes(255, 255, 0, 255);
    m_pkUpperList = MakePromiseList(kBuild, this, "ColumnBar01", 1, "TextBox01");
    if (PgWinText* pkText = kBuild.TextAtNode("Promis02", GetTextByHash(0x53A38988), 1))
        pkText->SetColorBytes(255, 255, 0, 255);
    m_pkLowerList = MakePromiseList(kBuild, this, "ColumnBar02", 5, "TextBox02");
    if (m_pkUpperList == nullptr || m_pkLowerList == nullptr)
        return false;
    // The command numbers tell OnEvent5 which list was used: 2 and 3 come from the upper list, 0
    // and 1 from the lower. The second number of each pair opens the popup menu.
    m_pkUpperList->m_uiRowCommandId = 2;
    m_pkUpperList->m_uiSecondRowCommandId = 3;
    m_pkLowerList->m_uiRowCommandId = 0;
    m_pkLowerList->m_uiSecondRowCommandId = 1;

    UiNodeImage kThumb;
    if (BuildUiNodeImage(kBuild.GetScene(), "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        m_pkSlideBar = CreateSlideBar(kBuild.GetScene(), "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn",
                                      kThumb.m_spImage.get(), 0, this);
    // The bar may be missing, and then the lower list works without it. Command 9 reports its
    // movement to OnEvent5.
    if (m_pkSlideBar != nullptr)
    {
        m_pkSlideBar->m_uiOrientation = 1;
        m_pkSlideBar->m_uiCommandId = 9;
        m_pkSlideBar->SetX(m_pkSlideBar->GetX() - 18);
    }
    const uint32_t auiHeaderKeys[4] = {0xD6F6DEDF, 0x95F9F1F2, 0x8BF7ED01, 0x86B47191};
    char acStem[16];
    for (uint32_t i = 0; i < 4; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "Title%02u", i + 1);
        // Title01 to Title04 get commands 5 to 8, and OnEvent5 subtracts 5 to get the column to
        // sort by.
        TextOverButton(kBuild.Button(5 + i, acStem), GetTextByHash(auiHeaderKeys[i]), 5);
    }
    for (const PromiseTab& kTab : kPromiseTabs)
        TooltipButton(kBuild, kTab.uiCommand, kTab.pcStem, GetTextByHash(kTab.uiTooltipKey));
    // These buttons open the add window, whisper and dismiss. The last two share their methods
    // with the popup menu, so both routes act on the same selected member.
    TextOverButton(kBuild.Button(16, "Btn01"), GetTextByHash(0xD937143F), 5);
    TextOverButton(kBuild.Button(17, "Btn02"), GetTextByHash(0x32648786), 5);
    TextOverButton(kBuild.Button(18, "Btn03"), GetTextByHash(kPromiseDismissKey), 5);
    m_spMenu = MakeCommunityMenu(
        this, {{GetTextByHash(kPromiseWhisperKey), kWhisperEvent}, {GetTextByHash(kPromiseDismissKey), kDismissEvent}});
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void HolyPromisWin::OnDestroy()
{
    // The popup menu is held apart from the window's frame and is destroyed before it.
    DestroyCommunityMenu(m_spMenu);
    PgWinFrame::OnDestroy();
}

// Gives cells 1 to 3: state, level and last-seen date. The date cell stays empty for a member who
// is in the game; otherwise it reads year/month/day, or the "never" text if no date bits are set.
std::array<std::string, 3> HolyPromisWin::CellTexts(const PromiseEntry& kMember)
{
    const uint32_t uiWord = kMember.GetStatus();
    const bool bIn = (uiWord & StatusWord::kDovera) != 0;
    std::array<std::string, 3> akTexts;
    akTexts[0] = GetTextByHash(bIn ? kPromiseOnlineKey : kPromiseOfflineKey);
    akTexts[1] = std::to_string(kMember.GetLevel());
    if (!bIn)
    {
        if ((uiWord & kPromiseDateBits) != 0)
            akTexts[2] = std::to_string(StatusWord::GetYear(uiWord)) + "/" + std::to_string(StatusWord::GetMonth(uiWord)) +
                         "/" + std::to_string(StatusWord::GetDay(uiWord));
        else
            akTexts[2] = GetTextByHash(kPromiseNeverKey);
    }
    return akTexts;
}

void HolyPromisWin::AddRow(SlideListWin* pkList, const PromiseEntry& kMember, uint32_t uiIndex)
{
    // An empty name stands for no entry. This keeps the upper list without a row when there is no
    // master.
    if (kMember.GetName().IsEmpty())
        return;
    const uint32_t uiRow = pkList->AddRow(kMember.GetName().Text().c_str());
    const std::array<std::string, 3> akTexts = CellTexts(kMember);
    for (uint32_t i = 0; i < 3; ++i)
        pkList->SetCellText(uiRow, i + 1, akTexts[i].c_str());
    // The index into m_kPromises stays with the row, because sorting the lower list changes row
    // numbers. For the upper list it is 0 and SelectedMember does not use its value.
    pkList->SetRowData(uiRow, uiIndex);
    pkList->SetRowCellsTag(uiRow, 1);
    if (kMember.GetStatus() & StatusWord::kDovera)
        pkList->SetRowColor(uiRow, 255, 255, 0);
    else
        pkList->SetRowColor(uiRow, 200, 200, 200);
}

// Needs both lists and otherwise does nothing. The upper list holds at most one row, so only the
// lower one is sorted and tied to the slide bar, whose range is set after the rows are in.
void HolyPromisWin::Refresh()
{
    if (m_pkUpperList == nullptr || m_pkLowerList == nullptr)
        return;
    m_pkUpperList->Clear();
    m_pkLowerList->Clear();
    AddRow(m_pkUpperList, m_kPromises.GetHead(), 0);
    m_pkUpperList->RefreshRows();
    for (int i = 0; i < m_kPromises.GetCount(); ++i)
        AddRow(m_pkLowerList, *m_kPromises.GetAt(i), static_cast<uint32_t>(i));
    m_pkLowerList->Sort(m_uiSortColumn, false, false);
    m_pkLowerList->RefreshRows();
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetRange(m_pkLowerList->GetScrollRange());
}

// Looks in the list named by m_ucActiveList: 1 is the upper, anything else the lower. Null means
// no list, no selected row, no row data or an empty head. The pointer leads into m_kPromises and
// should not be kept across a change to the entries.
const PromiseEntry* HolyPromisWin::SelectedMember() const
{
    SlideListWin* pkList = m_ucActiveList == 1 ? m_pkUpperList : m_pkLowerList;
    if (pkList == nullptr)
        return nullptr;
    const int32_t iRow = pkList->GetSelectedRow();
    uint32_t uiIndex = 0;
    if (iRow < 0 || !pkList->GetRowData(static_cast<uint32_t>(iRow), uiIndex))
        return nullptr;
    if (m_ucActiveList == 1)
        return m_kPromises.GetHead().GetName().IsEmpty() ? nullptr : &m_kPromises.GetHead();
    return m_kPromises.GetAt(static_cast<int>(uiIndex));
}

void HolyPromisWin::HideOwnTooltip()
{
    if (m_pkGame != nullptr)
        m_pkGame->HideTextTooltipOf(this);
}

// Takes the body by value so callers can hand over a temporary or move their own. Without an owner
// the request is dropped.
void HolyPromisWin::Send(uint8_t ucCommand, std::vector<uint8_t> kBody)
{
    if (m_pkGame != nullptr)
        m_pkGame->SendToWorld(WindowRequest{kDepartment, ucCommand, std::move(kBody)});
}

void HolyPromisWin::Whisper()
{
    const PromiseEntry* pkMember = SelectedMember();
    if (pkMember != nullptr && m_pkGame != nullptr)
        m_pkGame->StartWhisper(pkMember->GetName().Text().c_str());
}

// Dismisses the selected member, asking first if IsActiveWithinFiveDays holds for the member's
// status and the owner's current time. In that case nothing is sent here: a flag is set and Answer
// sends the request. Otherwise the request goes out at once.
void HolyPromisWin::Dismiss()
{
    const PromiseEntry* pkMember = SelectedMember();
    if (pkMember == nullptr || m_pkGame == nullptr)
        return;
    const bool bMaster = m_ucActiveList == 1;
    const CharNameKey kName = pkMember->GetName();
    if (IsActiveWithinFiveDays(pkMember->GetStatus(), m_pkGame->GetCurrentTime()))
    {
        const std::string kNameText = kName.Text();
        const std::string kQuestion =
            FormatGameText(GetTextByHash(bMaster ? kDismissMasterQuestionKey : kDismissDiscipleQuestionKey),
                           {std::string_view(kNameText)});
        // If the question could not be put up, no flag is set; a flag left behind would make
        // Answer take the next reply for this dismissal. The tag -1 marks no stored request, as
        // those are numbered from 0.
        if (!m_pkGame->AskQuestion(kQuestion, this, -1))
            return;
        if (bMaster)
            m_ucMasterDismissal = 1;
        else
        {
            // The name is kept because the selection may have changed by the time the answer
            // comes. A master's dismissal needs no name, since its request has an empty body.
            m_kPendingDismissal = kName;
            m_ucDiscipleDismissal = 1;
        }
        return;
    }
    if (bMaster)
        Send(kDismissMasterCommand, {});
    else
        Send(kDismissDiscipleCommand, std::vector<uint8_t>(kName.aucBytes, kName.aucBytes + CharNameKey::kSize));
}

// Handles the replies to all of this window's questions. Pending dismissals are checked first and
// are known by their flags, not by uiKey. Button 0 means yes, and the flag is cleared for any
// button so that one question gives at most one request.
void HolyPromisWin::Answer(uint32_t uiButton, uint32_t uiKey)
{
    if (m_ucMasterDismissal != 0)
    {
        if (uiButton == 0)
            Send(kDismissMasterCommand, {});
        m_ucMasterDismissal = 0;
        return;
    }
    if (m_ucDiscipleDismissal != 0)
    {
        if (uiButton == 0)
            Send(kDismissDiscipleCommand, std::vector<uint8_t>(m_kPendingDismissal.aucBytes,
                                                               m_kPendingDismissal.aucBytes + CharNameKey::kSize));
        m_ucDiscipleDismissal = 0;
        return;
    }
    // A request's answer names both names stored under the box's own key, then forgets them: a
    // key never stored, or answered already, answers nothing.
    const auto it = m_kPending.find(uiKey);
    if (it == m_kPending.end())
        return;
    // The names are copied out before the erase, which makes the iterator invalid.
    std::vector<uint8_t> kBody(it->second.begin(), it->second.end());
    m_kPending.erase(it);
    // The reply byte follows the names and turns the button number round: button 0 sends 1, any
    // other button sends 0.
    kBody.push_back(uiButton == 0 ? 1 : 0);
    Send(kAnswerCommand, std::move(kBody));
}

void HolyPromisWin::HandleMenuEvent(int iEvent)
{
    if (iEvent == kWhisperEvent)
        Whisper();
    else if (iEvent == kDismissEvent)
        Dismiss();
}

void HolyPromisWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    if (iKind == MessageWin::kAnswerEvent)
    {
        // The answer event passes a pointer to the button number, and the sender's tag is the key
        // given to AskQuestion. With no sender the key becomes 0xFFFFFFFF, the same value as the
        // tag -1 used for dismissals.
        if (uiData != 0)
            Answer(*reinterpret_cast<const uint32_t*>(uiData),
                   pkSender != nullptr ? static_cast<uint32_t>(pkSender->GetTag()) : 0xFFFFFFFFu);
    }
    else if (iKind == PopupMenuEntry::kChoiceKind)
    {
        if (uiData != 0)
            HandleMenuEvent(static_cast<int>(reinterpret_cast<const PopupChoice*>(uiData)->m_uiTag));
    }
    else
        HandleMenuEvent(iKind);
}

void HolyPromisWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
        case 0:
        case 2:
            // Records which list was clicked, so that the buttons below act on that list's
            // selection.
            m_ucActiveList = uiA == 2 ? 1 : 0;
            HideOwnTooltip();
            break;
        case 1:
        case 3:
            HideOwnTooltip();
            OpenCommunityMenu(m_spMenu.get());
            // The menu entries call Whisper or Dismiss, which read this value when a choice
            // arrives; it has to name the list the menu was opened from.
            m_ucActiveList = uiA == 3 ? 1 : 0;
            break;
        case 4:
            HideOwnTooltip();
            if (m_pkGame != nullptr)
                m_pkGame->CloseSocialTabWin();
            break;
        case 5:
        case 6:
        case 7:
        case 8:
            m_uiSortColumn = static_cast<uint32_t>(uiA - 5);
            if (m_pkLowerList != nullptr)
            {
                m_pkLowerList->Sort(m_uiSortColumn, false, m_uiSortColumn == 2);
                m_pkLowerList->RefreshRows();
            }
            break;
        case 9:
            if (m_pkLowerList != nullptr && m_pkSlideBar != nullptr)
            {
                // The signed position is held at 0 or above before it becomes an unsigned row
                // number. Only the lower list scrolls with the bar.
                m_pkLowerList->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkSlideBar->m_iPosition, 0));
                m_pkLowerList->RefreshRows();
            }
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        {
            // The order follows the button commands from 10 upward, not the tab numbers: command
            // 12 gives entry 2, the guild academy.
            constexpr uint32_t kTabOf[] = {kCommunityTabFriends, kCommunityTabGuild, kCommunityTabGuildAcademy,
                                           kCommunityTabWedding, kCommunityTabPartyMatching};
            if (m_pkGame != nullptr)
                m_pkGame->PostCommunityTabEvent(kTabOf[uiA - 10]);
            break;
        }
        case 16:
            if (m_pkGame != nullptr)
                m_pkGame->OpenPromiseAddWin();
            break;
        case 17:
            Whisper();
            break;
        case 18:
            Dismiss();
            break;
        default:
            break;
    }
}

void HolyPromisWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // The mouse wheel drives the lower list and its bar together, so both have to exist.
    if (m_pkGame != nullptr && m_pkLowerList != nullptr && m_pkSlideBar != nullptr)
        m_pkGame->ListWheelScroll(m_pkLowerList, m_pkSlideBar);
}

void HolyPromisWin::OnBroughtToFront()
{
    if (m_pkGame != nullptr)
        m_pkGame->BringAddWinToFront(this);
}

void HolyPromisWin::SetMaster(const PromiseEntry& kMember)
{
    m_kPromises.SetHead(kMember);
    Refresh();
}

// The rows are rebuilt even if the message could not be read, so the lists match whatever
// m_kPromises then holds. The result tells the caller whether reading succeeded.
bool HolyPromisWin::SetAll(std::span<const uint8_t> kMessage)
{
    const bool bRead = m_kPromises.ApplyMessage(kMessage);
    Refresh();
    return bRead;
}

void HolyPromisWin::UpdateMember(const PromiseEntry& kMember)
{
    m_kPromises.SetHeadOrEntry(kMember);
    Refresh();
}

// Adds an entry that has just a name. The search comes first because a known member would
// otherwise have level and status overwritten by the blank entry.
void HolyPromisWin::AddName(const CharNameKey& kName)
{
    int iIndex = 0;
    if (m_kPromises.Find(kName, iIndex) == nullptr)
    {
        PromiseEntry kEntry;
        kEntry.SetName(kName);
        m_kPromises.AddOrUpdate(kEntry);
    }
    Refresh();
}

void HolyPromisWin::RemoveName(const CharNameKey& kName)
{
    m_kPromises.RemoveName(kName);
    Refresh();
}

void HolyPromisWin::ClearMaster()
{
    m_kPromises.ResetHead();
    Refresh();
}

void HolyPromisWin::SetDovera(const CharNameKey& kName)
{
    m_kPromises.SetDovera(kName);
    Refresh();
}

void HolyPromisWin::SetOffline(const CharNameKey& kName)
{
    m_kPromises.StampLogout(kName);
    Refresh();
}

void HolyPromisWin::SetLevel(const CharNameKey& kName, uint8_t ucLevel)
{
    m_kPromises.SetLevel(kName, ucLevel);
    Refresh();
}

void HolyPromisWin::RenameMember(const CharNameKey& kOld, const CharNameKey& kNew)
{
    m_kPromises.Rename(kOld, kNew);
    Refresh();
}

// Stores the 32 bytes of names under a new key and asks the player; the key travels as the
// question's tag and comes back to Answer. Several requests can wait at once, each with its own
// key: after a clear the first gets 0, the next 1.
uint32_t HolyPromisWin::AddPendingRequest(const uint8_t (&aucNames)[32])
{
    std::copy(std::begin(aucNames), std::end(aucNames), m_aucLatestRequest);
    const uint32_t uiKey = m_uiNextKey++;
    // The requester's name is at the start of the block, and it is the one shown in the question.
    const CharNameKey kRequester = CharNameKey::FromBytes(aucNames);
    // Stored before the question is asked, so the entry is there whenever the answer arrives.
    std::copy(std::begin(aucNames), std::end(aucNames), m_kPending[uiKey].begin());
    if (m_pkGame != nullptr)
    {
        const std::string kName = kRequester.Text();
        m_pkGame->AskQuestion(FormatGameText(GetTextByHash(kPromiseRequestQuestionKey), {std::string_view(kName)}), this,
                              static_cast<int32_t>(uiKey));
    }
    return uiKey;
}

// Drops the waiting requests without sending any reply. Numbering starts at 0 again, so a key is
// unique only between two clears.
void HolyPromisWin::ClearPendingRequests()
{
    m_kPending.clear();
    m_uiNextKey = 0;
}

HolyPromisWin* CreateHolyPromisWin(PgEventSink* pkOwner, PromiseWinOwner* pkGame)
{
    return CreateGameWindow<HolyPromisWin>(pkOwner, pkGame);
}

bool HolyPromiseAddWin::LoadFromScene(PgEventSink* pkOwner, PromiseWinOwner* pkGame)
{
    // Kept in a member of its own because SendName, CloseSelf and TakeEscape reach the owner
    // through it. BuildNameWindow then does the actual building.
    m_pkPromiseGame = pkGame;
    return BuildNameWindow(pkOwner, "HolyPromiseAddWin", 0xE2E8BBD8, -2, 0xA7FCD9E4);
}

// Sends the ask request with the own character's name first and the entered name second. The order
// of the two Put calls is the layout of the body. Without an owner nothing is sent.
void HolyPromiseAddWin::SendName(const uint8_t (&aucName)[kNameBytes])
{
    if (m_pkPromiseGame == nullptr)
        return;
    WindowRequest kRequest{HolyPromisWin::kDepartment, kAskCommand, {}};
    PutNameField(kRequest.kBody, m_pkPromiseGame->GetOwnCharacterName());
    PutBytes(kRequest.kBody, aucName);
    m_pkPromiseGame->SendToWorld(kRequest);
}

// Closing is left to the owner, and without one the window stays open.
void HolyPromiseAddWin::CloseSelf()
{
    if (m_pkPromiseGame != nullptr)
        m_pkPromiseGame->ClosePromiseAddWin();
}

void HolyPromiseAddWin::TakeEscape()
{
    if (m_pkPromiseGame != nullptr)
        m_pkPromiseGame->ClearEscapeUnhandled();
}

HolyPromiseAddWin* CreateHolyPromiseAddWin(PgEventSink* pkOwner, PromiseWinOwner* pkGame)
{
    return CreateGameWindow<HolyPromiseAddWin>(pkOwner, pkGame);
}
