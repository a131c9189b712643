/*
 * Shows the scheduled kingdom quests and the details of the selected one, and lets the player join
 * or cancel. Add and update messages change the record list, then Fill rebuilds the rows; each row
 * carries its record's index, through which SelectedEntry finds the record again. Clicks and slide
 * bar notices arrive in OnEvent5, requests leave through the owner, and a participants message
 * fills the details anew. Update drives the list request, the clock and the join pause. Selected,
 * joined and participant quests are remembered by id, because row numbers do not survive a refill.
 */
#include "client/windows/kingdom/KingdomQuestWin.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/pattern/WindowRequest.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace
{
constexpr uint8_t kKingdomQuestDepartment = 22;
constexpr uint8_t kDetailsCommand = 3;
constexpr uint8_t kJoinCommand = 5;
constexpr uint8_t kCancelCommand = 7;
constexpr uint8_t kListCommand = 27;
// The state byte at which Join takes a quest as the joined one.
constexpr uint8_t kOpenState = 2;

struct LocalClock
{
    int iHour = 0;
    int iMinute = 0;
};

// Hour and minute of a time in the machine's time zone, 00:00 when the conversion fails.
// std::localtime returns a shared buffer, so the two fields are copied out at once; TimeText can
// then hold two results side by side.
LocalClock LocalOf(int64_t iTime)
{
    const std::time_t tTime = static_cast<std::time_t>(iTime);
    const std::tm* pkLocal = std::localtime(&tTime);
    return pkLocal != nullptr ? LocalClock{pkLocal->tm_hour, pkLocal->tm_min} : LocalClock{};
}

// Reads a little-endian 16-bit field: bytes 0x2C 0x01 give 300. The caller must keep uiOffset + 1
// inside the record, as nothing is checked here.
uint16_t U16At(const KingdomQuestRecord& kEntry, size_t uiOffset)
{
    return static_cast<uint16_t>(kEntry.aucBytes[uiOffset] | (kEntry.aucBytes[uiOffset + 1] << 8));
}

const char* StateText(uint8_t ucState)
{
    // States 0 to 9 have consecutive text keys, so state 2 reads key 0x9FB2A8D7. State 10 lies
    // outside that run and has its own key; a higher state gives an empty text.
    if (ucState <= 9)
        return GetTextByHash(0x9FB2A8D5u + ucState);
    if (ucState == 10)
        return GetTextByHash(0x9FB2D8D6u);
    return "";
}


SlideBarWin* MakeBar(GameWindowBuild& kBuild, PgWin* pkParent, const char* pcTrack, const char* pcUp, const char* pcDown,
                     uintptr_t uiCommand)
{
    // The thumb image is built first because CreateSlideBar takes it as an argument; without it
    // there is no bar. Callers have to accept null, as a missing bar does not fail the window.
    UiNodeImage kThumb;
    if (!BuildUiNodeImage(kBuild.GetScene(), "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        return nullptr;
    SlideBarWin* pkBar = CreateSlideBar(kBuild.GetScene(), pcTrack, pcUp, pcDown, kThumb.m_spImage.get(), 0, pkParent);
    if (pkBar != nullptr)
    {
        pkBar->m_uiOrientation = 1;
        pkBar->m_uiCommandId = uiCommand;
        pkBar->SetX(pkBar->GetX() - 18);
    }
    return pkBar;
}

// Lays a text over the whole area of a control. A null control gives a null text, so LoadFromScene
// can pass on the result of a button call unchecked.
PgWinText* TextOn(PgWin* pkOn, const char* pcText)
{
    if (pkOn == nullptr)
        return nullptr;
    PgWinText* pkText = CreateTextControl(0, 0, static_cast<uint32_t>(pkOn->GetWidth()),
                                          static_cast<uint32_t>(pkOn->GetHeight()), FindUiFont(0), pkOn, nullptr, 0);
    if (pkText != nullptr)
    {
        pkText->SetAlign(5);
        pkText->SetText(pcText);
        pkText->SetEnabled(false);
    }
    return pkText;
}
}  // namespace

std::array<uint8_t, 4>& KingdomQuestWin::ColumnDirections()
{
    // One static array serves every instance, so the sort directions outlive a window that is
    // destroyed and made again. They start at 0.
    static std::array<uint8_t, 4> s_aucDirections{};
    return s_aucDirections;
}

KingdomQuestWin::KingdomQuestWin() : m_spQuests(std::make_unique<KingdomQuestList>())
{
    // The list is created with the window, so messages can be stored before the scene is loaded;
    // FillRows returns early while there is no list control.
    m_kListTimer.m_fPeriod = kListRequestSeconds;
    m_kJoinTimer.m_fPeriod = kJoinPauseSeconds;
}

KingdomQuestWin::~KingdomQuestWin() = default;

bool KingdomQuestWin::LoadFromScene(PgEventSink* pkOwner, KingdomQuestWinOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\NPCKDQuest.nif", "KingdomQuestWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(0x94ABFCF8), 1))
        pkTitle->SetColorBytes(255, 255, 0, 255);
    kBuild.Image("Panel01", kGameWinTexture);
    kBuild.Image("IconSlot", kGameWinTexture);
    m_pkQuestList = BuildColumnList(kBuild, this, "SubText01", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                                    {"Column01", "Column02", "Column03", "Column04"});
    m_pkDetailList = BuildColumnList(kBuild, this, "SubText02", {"ColumnBarNor01"}, {"Column05", "Column06"});
    // Only the two lists are required. Bars, buttons and texts may be null, which is why the other
    // methods test them before use.
    if (m_pkQuestList == nullptr || m_pkDetailList == nullptr)
        return false;
    // Commands 8 and 9 both lead to the details in OnEvent5.
    m_pkQuestList->m_uiSecondRowCommandId = 8;
    m_pkQuestList->m_uiRowCommandId = 9;
    m_pkDetailList->SetAllAlign(4);
    m_pkQuestBar = MakeBar(kBuild, this, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", 10);
    // The second bar's step buttons carry their number after the state in the scene; the bar
    // looks them up with the number first.
    for (const char* pcButton : {"Dn", "Up"})
        for (const char* pcState : {"Nor", "Click", "Over"})
        {
            // For "Dn" and "Nor" this turns "SlideBar_DnBtnNor01" into "SlideBar_DnBtn01Nor". It
            // has to happen before the second MakeBar call, which looks for the new names.
            const std::string kFrom = std::string("SlideBar_") + pcButton + "Btn" + pcState + "01";
            const std::string kTo = std::string("SlideBar_") + pcButton + "Btn01" + pcState;
            if (NiAVObject* pkNode = kBuild.GetScene()->FindObjectByName(kFrom.c_str()))
                pkNode->SetName(kTo.c_str());
        }
    m_pkDetailBar = MakeBar(kBuild, this, "SlideBar01", "SlideBar_UpBtn01", "SlideBar_DnBtn01", 11);
    const uint32_t auiHeaderKeys[4] = {0x94F8F4F9, 0xCE1D3A35, 0x75948EF3, 0xF207FCE6};
    char acStem[16];
    for (uint32_t i = 0; i < 4; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "Title%02u", i + 1);
        // The headers get commands 2 to 5; OnEvent5 subtracts 2 to get the column, so header order
        // and column order must stay the same.
        TextOn(kBuild.Button(2 + i, acStem), GetTextByHash(auiHeaderKeys[i]));
    }
    m_pkOk = kBuild.ButtonFromNodes(6, {"OkNor", "OkClick", "OkOver", "OkDisable"});
    m_pkOkText = TextOn(m_pkOk, GetTextByHash(0x8B779780));
    PgWinBut* pkTab1 = kBuild.ButtonFromNodes(12, {"Tab01"});
    PgWinBut* pkTab2 = kBuild.ButtonFromNodes(13, {"Tab02"});
    m_pkTab1Text = TextOn(pkTab1, GetTextByHash(0xF7F5F458));
    m_pkTab2Text = TextOn(pkTab2, GetTextByHash(0xE0EC5B44));
    // Yellow marks the active tab. The first one starts active because m_ucOwnLevelView starts at
    // 1.
    if (m_pkTab1Text != nullptr)
        m_pkTab1Text->SetColorBytes(255, 255, 0, 255);
    m_pkCancel = kBuild.ButtonFromNodes(7, {"CancelBtnNor", "OkClick", "OkOver"});
    m_pkCancelText = TextOn(m_pkCancel, GetTextByHash(0x213635A0));
    kBuild.Button(1, "Cls");
    kBuild.Image("panel02", kGameWinTexture);
    m_pkClock = kBuild.TextAtNode("Time", "", 5);
    kBuild.Place(0.0f, 0.5f);
    return true;
}

// Sends a request whose body is one 32-bit value, a quest id in the calls here. Without an owner
// the request is dropped silently.
void KingdomQuestWin::Send(uint8_t ucCommand, uint32_t uiValue)
{
    if (m_pkGame == nullptr)
        return;
    WindowRequest kRequest{kKingdomQuestDepartment, ucCommand, {}};
    PutU32(kRequest.kBody, uiValue);
    m_pkGame->SendRequest(kRequest);
}

std::string KingdomQuestWin::TimeText(const KingdomQuestRecord& kEntry)
{
    const int32_t iStart = static_cast<int32_t>(CommunityDetail::ReadU32(kEntry.aucBytes + 43));
    char acText[32];
    // A start of -1 means that no start time is set, so a fixed text is shown in place of a span.
    if (iStart == -1)
    {
        std::snprintf(acText, sizeof(acText), "%02d:%02d", 2, 5);
        return acText;
    }
    const LocalClock kFrom = LocalOf(iStart);
    // The duration at byte 47 is in minutes. The sum is made in 64 bits so that a late start
    // cannot overflow. A start at 23:30 local time with 90 minutes gives "23:30 ~ 01:00".
    const LocalClock kTo = LocalOf(static_cast<int64_t>(iStart) + 60 * static_cast<int64_t>(U16At(kEntry, 47)));
    std::snprintf(acText, sizeof(acText), "%02d:%02d ~ %02d:%02d", kFrom.iHour, kFrom.iMinute, kTo.iHour, kTo.iMinute);
    return acText;
}

// Rebuilds the quest rows from the records, then restores by id what clearing them lost: the
// selection and the colour of the joined quest.
void KingdomQuestWin::FillRows(bool bOwnLevelOnly)
{
    if (m_pkQuestList == nullptr)
        return;
    m_pkQuestList->Clear();
    // Only a tab change clears this flag. Other refills keep the top row, so the periodic list
    // update does not throw the player back to the start.
    if (m_ucKeepScroll == 0)
    {
        if (m_pkQuestBar != nullptr)
            m_pkQuestBar->SetRange(0);
        m_pkQuestList->m_uiTopRow = 0;
    }
    const uint8_t ucOwnLevel = m_pkGame != nullptr ? m_pkGame->GetOwnLevel() : 0;
    int32_t iSelectedRow = -1;
    int32_t iJoinedRow = -1;
    for (int i = 0; i < m_spQuests->GetCount(); ++i)
    {
        const KingdomQuestRecord& kEntry = *m_spQuests->GetAt(i);
        // Both ends of the level range count: at level 30 a quest for 20 to 30 is listed and one
        // for 31 to 40 is left out. Without an owner the level is 0.
        if (bOwnLevelOnly && (ucOwnLevel < kEntry.aucBytes[49] || ucOwnLevel > kEntry.aucBytes[50]))
            continue;
        const uint32_t uiRow = m_pkQuestList->AddRow(CommunityDetail::FieldText(kEntry.aucBytes + 9, 32).c_str());
        m_pkQuestList->SetCellText(uiRow, 1, std::to_string(kEntry.GetStateValue()).c_str());
        m_pkQuestList->SetCellText(uiRow, 2, TimeText(kEntry).c_str());
        m_pkQuestList->SetCellText(uiRow, 3, StateText(kEntry.GetStateByte()));
        // The record index is stored with the row because the filter makes the two differ: when
        // record 0 is left out, row 0 holds index 1.
        m_pkQuestList->SetRowData(uiRow, static_cast<uint32_t>(i));
        if (static_cast<int32_t>(kEntry.GetKey()) == m_iSelectedId)
            iSelectedRow = static_cast<int32_t>(uiRow);
        if (static_cast<int32_t>(kEntry.GetKey()) == m_iJoinedId)
            iJoinedRow = static_cast<int32_t>(uiRow);
    }
    if (iSelectedRow >= 0)
        m_pkQuestList->SelectRow(static_cast<uint32_t>(iSelectedRow));
    // Worked out anew at each fill: it is 1 only when the joined quest has a row in the current
    // view. m_iJoinedId stays as it is even when the filter hides that quest.
    m_ucJoined = 0;
    if (iJoinedRow >= 0)
    {
        m_pkQuestList->SetRowColor(static_cast<uint32_t>(iJoinedRow), 255, 255, 0);
        m_ucJoined = 1;
        m_uiJoinedRow = static_cast<uint32_t>(iJoinedRow);
    }
    m_pkQuestList->Sort(m_uiSortColumn, false, false);
    m_pkQuestList->RefreshRows();
    // The range depends on the number of rows, so it is set after they are all in.
    if (m_pkQuestBar != nullptr)
        m_pkQuestBar->SetRange(m_pkQuestList->GetScrollRange());
    m_ucKeepScroll = 1;
}

void KingdomQuestWin::Fill()
{
    FillRows(m_ucOwnLevelView != 0);
}

// Each click on a header flips that column's byte, and the byte picks the sort. The first click on
// column 0 turns 0 into 1 and calls Sort(0, false, false); the second turns it back and calls
// Sort(0, true, false). The chosen column is kept for later fills.
void KingdomQuestWin::SortByHeader(uint32_t uiColumn)
{
    if (uiColumn > 3 || m_pkQuestList == nullptr)
        return;
    uint8_t& rucByte = ColumnDirections()[uiColumn];
    m_uiSortColumn = uiColumn;
    if (uiColumn == 1)
    {
        // Column 1 keeps the second argument false and switches the third instead, so its byte
        // selects the kind of comparison and not the direction.
        rucByte = rucByte != 0 ? 0 : 1;
        m_pkQuestList->Sort(1, false, rucByte != 0);
    }
    else if (rucByte != 0)
    {
        rucByte = 0;
        m_pkQuestList->Sort(uiColumn, true, false);
    }
    else
    {
        rucByte = 1;
        m_pkQuestList->Sort(uiColumn, false, false);
    }
    m_pkQuestList->RefreshRows();
}

// Goes from the selected row through its row data to the record. Null when there is no list, no
// selection or no row data; callers test for it.
const KingdomQuestRecord* KingdomQuestWin::SelectedEntry() const
{
    if (m_pkQuestList == nullptr)
        return nullptr;
    const int32_t iRow = m_pkQuestList->GetSelectedRow();
    uint32_t uiIndex = 0;
    if (iRow < 0 || !m_pkQuestList->GetRowData(static_cast<uint32_t>(iRow), uiIndex))
        return nullptr;
    return m_spQuests->GetAt(static_cast<int>(uiIndex));
}

// Rebuilds the detail list from the selected record. With no selection it returns before clearing,
// so the earlier details stay. It runs on a click and again when participants arrive, because the
// names come in a separate message.
void KingdomQuestWin::ShowDetails()
{
    const KingdomQuestRecord* pkEntry = SelectedEntry();
    if (pkEntry == nullptr || m_pkDetailList == nullptr)
        return;
    m_pkDetailList->Clear();
    // Set before the participants are compared below, and used by FillRows to select the same
    // quest again after a refill.
    m_iSelectedId = static_cast<int32_t>(pkEntry->GetKey());
    const std::string kName = CommunityDetail::FieldText(pkEntry->aucBytes + 9, 32);
    m_pkDetailList->AddRow(FormatGameText(GetTextByHash(0x9A9A9181), {std::string_view(kName)}).c_str());
    m_pkDetailList->AddRow("");
    const int32_t iStart = static_cast<int32_t>(CommunityDetail::ReadU32(pkEntry->aucBytes + 43));
    const LocalClock kEnd = LocalOf(static_cast<int64_t>(iStart) + 60 * static_cast<int64_t>(U16At(*pkEntry, 47)));
    uint32_t uiRow = m_pkDetailList->AddRow(
        FormatGameText(GetTextByHash(0x4353433A), {int64_t{kEnd.iHour}, int64_t{kEnd.iMinute}}).c_str());
    m_pkDetailList->SetCellText(uiRow, 1, FormatGameText(GetTextByHash(0x3841364F), {int64_t{U16At(*pkEntry, 41)}}).c_str());
    uiRow = m_pkDetailList->AddRow(FormatGameText(GetTextByHash(0xE608F644),
                                                  {int64_t{pkEntry->aucBytes[49]}, int64_t{pkEntry->aucBytes[50]}})
                                       .c_str());
    m_pkDetailList->SetCellText(
        uiRow, 1,
        FormatGameText(GetTextByHash(0x2D4A4395), {int64_t{U16At(*pkEntry, 51)}, int64_t{U16At(*pkEntry, 53)}}).c_str());
    m_pkDetailList->AddRow(GetTextByHash(0xC2EADB35));
    const uint8_t ucState = pkEntry->GetStateByte();
    // The stored names belong to the quest of the last participants message. The id check keeps
    // them from appearing under another quest.
    if ((ucState == 2 || ucState == 4) && m_iParticipantsId == m_iSelectedId)
    {
        std::string kAll;
        for (uint32_t i = 0; i < m_uiParticipantCount; ++i)
            kAll += CommunityDetail::FieldText(m_aakParticipants[i].data(), 16) + ", ";
        const uint32_t uiWidth = static_cast<uint32_t>(2.0f * static_cast<float>(m_pkDetailList->GetWidth()) * 0.952381f);
        size_t uiPos = 0;
        while (uiPos < kAll.size())
        {
            uint32_t uiFit = FitUiTextToWidth(0, kAll.c_str() + uiPos, uiWidth);
            // At least one character is taken per line; with a fit of 0 the position would not
            // move and the loop would not end.
            if (uiFit == 0)
                uiFit = 1;
            // With "Ann, Bob, Cid, " and a fit of 12, the last comma before the cut is at 8, so
            // the row gets "Ann, Bob," and the next one starts at 9. A name too long for a line
            // has no comma in reach and is cut at the fit.
            size_t uiEnd = std::min(kAll.size(), uiPos + uiFit);
            // Break after the last comma of the line when there is one.
            const size_t uiComma = kAll.rfind(',', uiEnd - 1);
            if (uiEnd < kAll.size() && uiComma != std::string::npos && uiComma >= uiPos)
                uiEnd = uiComma + 1;
            m_pkDetailList->AddRow(("  " + kAll.substr(uiPos, uiEnd - uiPos)).c_str());
            uiPos = uiEnd;
        }
    }
    m_pkDetailList->AddRow("");
    m_pkDetailList->AddRow(GetTextByHash(0xA6A69872));
    const uint16_t usDesc = U16At(*pkEntry, 7);
    const KingdomQuestDescTable* pkTable = KingdomQuestDescTable::GetInstance();
    // The description number is used directly as a row number of the table, so it must be below
    // the row count; otherwise the number itself is shown with a notice.
    if (pkTable != nullptr && usDesc < pkTable->GetRowCount())
    {
        ByteReader kRow = pkTable->GetRowReader(usDesc);
        kRow.Seek(2);
        // The added line break ends the last line too, so the loop needs no special case after it:
        // "a\nb" gives two rows, and an empty text gives one blank row.
        const std::string kText = kRow.FieldText(kRow.Remaining()) + "\n";
        size_t uiFrom = 0;
        for (size_t uiBreak = kText.find('\n'); uiBreak != std::string::npos; uiBreak = kText.find('\n', uiFrom))
        {
            m_pkDetailList->AddRow(("   " + kText.substr(uiFrom, uiBreak - uiFrom)).c_str());
            uiFrom = uiBreak + 1;
        }
        m_pkDetailList->SetAllAlign(4);
    }
    else
        m_pkDetailList->AddRow((std::to_string(usDesc) + " KQDesc Not Found").c_str());
    m_pkDetailList->RefreshRows();
    if (m_pkDetailBar != nullptr)
        m_pkDetailBar->SetRange(m_pkDetailList->GetScrollRange());
}

// Sends the join request and starts the pause. The joined state is set at once, without waiting
// for the answer; OnJoinResult takes it back on a refusal.
void KingdomQuestWin::Join()
{
    if (m_ucJoinPause != 0)
        return;
    const KingdomQuestRecord* pkEntry = SelectedEntry();
    if (pkEntry == nullptr)
        return;
    // A found entry proves that the list exists and a row is selected, so the cast cannot meet a
    // negative row.
    const auto uiSelectedRow = static_cast<uint32_t>(m_pkQuestList->GetSelectedRow());
    // Only an open quest becomes the joined one; for another the request still goes out with the
    // earlier joined id (-1 when none), so that the server's answer tells the player why.
    if (pkEntry->GetStateByte() == kOpenState)
    {
        m_iJoinedId = static_cast<int32_t>(pkEntry->GetKey());
        m_ucJoined = 1;
        m_uiJoinedRow = uiSelectedRow;
    }
    Send(kJoinCommand, static_cast<uint32_t>(m_iJoinedId));
    m_pkQuestList->SetRowColor(uiSelectedRow, 255, 255, 0);
    m_pkQuestList->RefreshRows();
    m_kJoinTimer.m_fPeriod = kJoinPauseSeconds;
    // The flag blocks further joins, and the button is disabled to match. Update clears the flag
    // and enables the button again when this timer runs out.
    m_kJoinTimer.Restart(GetWindowClock().fNow);
    m_ucJoinPause = 1;
    if (m_pkOk != nullptr)
        m_pkOk->SetEnabled(false);
}

void KingdomQuestWin::Cancel()
{
    // Both the flag and the id are needed before anything is sent. The id is reset right after
    // sending, so a second click sends no second request.
    if (m_ucJoined != 0 && m_iJoinedId != -1)
    {
        Send(kCancelCommand, static_cast<uint32_t>(m_iJoinedId));
        m_iJoinedId = -1;
        // The joined row goes back to the rows' own colour.
        if (m_pkQuestList != nullptr)
        {
            m_pkQuestList->SetRowColor(m_uiJoinedRow, 255, 255, 255);
            m_pkQuestList->RefreshRows();
        }
        m_uiJoinedRow = 0;
    }
    m_ucJoined = 0;
}

bool KingdomQuestWin::AddQuests(std::span<const uint8_t> kMessage)
{
    const bool bRead = m_spQuests->AddFromMessage(kMessage);
    // The rows are rebuilt even when the message could not be read in full, so that they match
    // whatever the list holds now.
    Fill();
    return bRead;
}

bool KingdomQuestWin::UpdateStates(std::span<const uint8_t> kMessage)
{
    const bool bRead = m_spQuests->UpdateFromMessage(kMessage);
    Fill();
    return bRead;
}

int KingdomQuestWin::RemoveQuest(uint32_t uiId)
{
    return m_spQuests->Remove(uiId);
}

bool KingdomQuestWin::SetParticipants(std::span<const uint8_t> kMessage)
{
    ByteReader kIn(kMessage);
    const uint32_t uiId = kIn.U32();
    kIn.Seek(5);
    const uint16_t usCount = kIn.U16();
    // Tested before any member changes: a message too short for its header leaves the earlier
    // participants in place.
    if (!kIn.Ok())
        return false;
    // The smallest of three limits wins. A count of 3 with 40 bytes left gives 40 / 16 = 2 names,
    // so neither the message nor the array is overrun.
    const size_t uiCount = std::min<size_t>({usCount, kIn.Remaining() / 16, kMaxParticipants});
    m_iParticipantsId = static_cast<int32_t>(uiId);
    for (size_t i = 0; i < uiCount; ++i)
        kIn.Bytes(m_aakParticipants[i].data(), 16);
    m_uiParticipantCount = static_cast<uint32_t>(uiCount);
    ShowDetails();
    return true;
}

void KingdomQuestWin::SetServerTime(int64_t iServerTime)
{
    const int64_t iNow = m_pkGame != nullptr ? m_pkGame->GetCurrentTime() : 0;
    // How far the local clock is ahead of the server. Local 1000 and server 940 give 60; when the
    // local clock reads 1010, Update shows 1010 - 60 = 950.
    m_iServerOffset = iNow - iServerTime;
    m_ucServerTimeKnown = 1;
}

void KingdomQuestWin::OnJoinResult(uint8_t ucSuccess)
{
    // Success needs no work, because Join has already set the joined state.
    if (ucSuccess != 0)
        return;
    m_iJoinedId = -1;
    m_ucJoined = 0;
    m_uiJoinedRow = 0;
}

void KingdomQuestWin::UpdateJoinButtons()
{
    // Without an owner the type counts as 0 and the buttons are shown. If this enables OK during a
    // join pause, the next Update disables it again.
    const uint8_t ucType = m_pkGame != nullptr ? m_pkGame->GetMapType() : 0;
    const bool bShown = ucType != 1 && ucType != 2;
    for (PgWin* pkWin : {static_cast<PgWin*>(m_pkOk), static_cast<PgWin*>(m_pkCancel), static_cast<PgWin*>(m_pkOkText),
                         static_cast<PgWin*>(m_pkCancelText)})
        if (pkWin != nullptr)
        {
            pkWin->SetVisible(bShown);
            pkWin->SetEnabled(bShown);
        }
}

void KingdomQuestWin::PlayOpenSound()
{
    UpdateJoinButtons();
    // Until SetServerTime is called again, the clock shows the owner's time without an offset.
    m_ucServerTimeKnown = 0;
    m_kListTimer.m_fPeriod = kListRequestSeconds;
    m_kListTimer.Restart(GetWindowClock().fNow);
}

void KingdomQuestWin::Update(float)
{
    const float fNow = GetWindowClock().fNow;
    // The visibility test comes first, so the timer is not advanced while the window is hidden and
    // no list is requested then.
    if (IsVisible() && m_kListTimer.Update(fNow) > 0)
    {
        m_ucKeepScroll = 1;
        // The list request's one byte carries no value: it is sent as 0.
        if (m_pkGame != nullptr)
            m_pkGame->SendRequest(WindowRequest{kKingdomQuestDepartment, kListCommand, {0}});
    }
    if (m_pkClock != nullptr && m_pkGame != nullptr)
    {
        const int64_t iNow = m_pkGame->GetCurrentTime() - (m_ucServerTimeKnown != 0 ? m_iServerOffset : 0);
        const LocalClock kClock = LocalOf(iNow);
        m_pkClock->SetText(
            FormatGameText(GetTextByHash(0x34489F8B), {int64_t{kClock.iHour}, int64_t{kClock.iMinute}}).c_str());
    }
    if (m_ucJoinPause != 0)
    {
        bool bEnd = false;
        // The pause ends only while the window is visible. Hidden, it stays in force until an
        // Update after the window is shown again.
        if (IsVisible() && m_kJoinTimer.Update(fNow) > 0)
            bEnd = true;
        if (bEnd)
            m_ucJoinPause = 0;
        if (m_pkOk != nullptr)
            m_pkOk->SetEnabled(bEnd);
    }
    if (m_pkGame != nullptr)
    {
        m_pkGame->ListWheelScroll(m_pkQuestList, m_pkQuestBar);
        m_pkGame->ListWheelScroll(m_pkDetailList, m_pkDetailBar);
    }
}

void KingdomQuestWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case 1:
        if (m_pkGame != nullptr)
            m_pkGame->CloseKingdomQuestWin();
        // Closing returns to the own-level view and its tab colours. The rows are not rebuilt
        // here; they follow at the next fill.
        m_ucOwnLevelView = 1;
        m_ucAllView = 0;
        if (m_pkTab1Text != nullptr)
            m_pkTab1Text->SetColorBytes(255, 255, 0, 255);
        if (m_pkTab2Text != nullptr)
            m_pkTab2Text->SetColorBytes(255, 255, 255, 255);
        return;
    case 2:
    case 3:
    case 4:
    case 5: SortByHeader(static_cast<uint32_t>(uiA - 2)); return;
    case 6: Join(); return;
    case 7: Cancel(); return;
    case 8:
    case 9:
        // The details appear at once from the record already held, while the request goes out for
        // the rest.
        if (const KingdomQuestRecord* pkEntry = SelectedEntry())
        {
            Send(kDetailsCommand, pkEntry->GetKey());
            ShowDetails();
        }
        return;
    case 10:
    case 11:
    {
        SlideListWin* pkList = uiA == 10 ? m_pkQuestList : m_pkDetailList;
        SlideBarWin* pkBar = uiA == 10 ? m_pkQuestBar : m_pkDetailBar;
        if (pkList != nullptr && pkBar != nullptr)
        {
            // A negative bar position is raised to 0 before the cast, which would otherwise turn
            // it into a huge row number.
            pkList->m_uiTopRow = static_cast<uint32_t>(std::max(pkBar->m_iPosition, 0));
            pkList->RefreshRows();
        }
        return;
    }
    case 12:
    case 13:
    {
        const bool bOwn = uiA == 12;
        m_ucOwnLevelView = bOwn ? 1 : 0;
        m_ucAllView = bOwn ? 0 : 1;
        // The other view has a different set of rows, so the fill below starts again at the top.
        m_ucKeepScroll = 0;
        if (m_pkTab1Text != nullptr)
            m_pkTab1Text->SetColorBytes(255, 255, bOwn ? 0 : 255, 255);
        if (m_pkTab2Text != nullptr)
            m_pkTab2Text->SetColorBytes(255, 255, bOwn ? 255 : 0, 255);
        FillRows(bOwn);
        return;
    }
    default: return;
    }
}

KingdomQuestWin* CreateKingdomQuestWin(PgEventSink* pkOwner, KingdomQuestWinOwner* pkGame)
{
    return CreateGameWindow<KingdomQuestWin>(pkOwner, pkGame);
}
