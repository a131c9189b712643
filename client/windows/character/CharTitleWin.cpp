/*
 * Lists the character's own titles and lets the player choose one. Refresh fetches the titles from
 * the owner, MakeRowRecords reduces both kinds to one record type, and AddTitleRow adds each
 * record to the list box and to m_kRows at the same index. SelectTitle relies on that shared index
 * to turn the selected row back into a record and, depending on its kept grade, into a request.
 * The window also works without a list box: refreshing and selecting then do nothing.
 */
#include "client/windows/character/CharTitleWin.h"

#include "client/characters/character/MainChar.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"

#include <algorithm>

// Copies both kinds in the character's own order, which later becomes the order of the rows.
OwnTitleList OwnTitlesOf(const MainChar& kMain)
{
    OwnTitleList kOut;
    for (uint32_t i = 0; i < kMain.GetTitleCount(); ++i)
        kOut.kCharacterTitles.push_back({kMain.GetTitleKind(i), kMain.GetTitleFlags(i)});
    for (uint32_t i = 0; i < kMain.GetWeaponTitleCount(); ++i)
    {
        const MainChar::WeaponTitle kTitle = kMain.GetWeaponTitle(i);
        kOut.kWeaponTitles.push_back({kTitle.ucLevel, kTitle.usTitleId, kTitle.ucState});
    }
    return kOut;
}

// Character titles come first, so when the room runs out it is the weapon titles at the end that
// are dropped.
std::vector<TitleRowRecord> CharTitleWin::MakeRowRecords(const OwnTitleList& kTitles)
{
    std::vector<TitleRowRecord> kRows;
    auto Add = [&kRows](const TitleRowRecord& kRow) {
        // A title of grade 0 is not listed; the records end at their room.
        if (kRow.ucGrade != 0 && kRows.size() < kMaxRows)
            kRows.push_back(kRow);
    };
    for (const OwnCharacterTitle& kTitle : kTitles.kCharacterTitles)
    {
        TitleRowRecord kRow;
        kRow.ucTitleId = kTitle.ucTitleId;
        kRow.ucPacked = kTitle.ucPacked;
        // The grade sits in the top two bits: a packed byte of 0x85 is grade 2, with 5 in the low
        // six bits.
        kRow.ucGrade = static_cast<uint8_t>(kTitle.ucPacked >> 6);
        Add(kRow);
    }
    for (const OwnWeaponTitle& kTitle : kTitles.kWeaponTitles)
    {
        TitleRowRecord kRow;
        kRow.ucTitleId = kWeaponTitleId;
        // Builds the same layout as a character title's byte, six bits of level under two bits of
        // grade, so level 5 with grade 2 gives 0x85. Both masks keep one part from spilling into
        // the other.
        kRow.ucPacked = static_cast<uint8_t>((kTitle.ucLevel & 0x3F) | ((kTitle.ucGrade & 0x03) << 6));
        kRow.usMonsterId = kTitle.usMonsterId;
        kRow.ucGrade = kTitle.ucGrade;
        Add(kRow);
    }
    return kRows;
}

// Black, white and magenta for grades 1 to 3, cyan for anything else. Grade 0 does not get here
// from Refresh, since MakeRowRecords leaves it out.
void CharTitleWin::GradeColour(uint8_t ucGrade, uint8_t& rucR, uint8_t& rucG, uint8_t& rucB)
{
    switch (ucGrade)
    {
    case 1: rucR = 0; rucG = 0; rucB = 0; return;
    case 2: rucR = 255; rucG = 255; rucB = 255; return;
    case 3: rucR = 255; rucG = 0; rucB = 255; return;
    default: rucR = 0; rucG = 255; rucB = 255; return;
    }
}

WindowRequest CharTitleWin::MakeChoiceRequest(const TitleRowRecord& kRow)
{
    WindowRequest kRequest;
    kRequest.ucDepartment = 24;
    kRequest.ucCommand = 1;
    // Only weapon titles carry a monster id; for the others both id bytes are sent as zero.
    const uint16_t usMonster = kRow.ucTitleId == kWeaponTitleId ? kRow.usMonsterId : 0;
    // The id goes out low byte first: 0x0123 is sent as 0x23, 0x01.
    kRequest.kBody = {kRow.ucTitleId, kRow.GetLevel(), static_cast<uint8_t>(usMonster & 0xFF),
                      static_cast<uint8_t>(usMonster >> 8)};
    return kRequest;
}

bool CharTitleWin::LoadFromScene(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\CharTitle.nif", "CharTitleWin", pkOwner, "Plane01"))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    // No title key is given here because the title is made below at its own node, in yellow.
    if (!kBuild.CommonNodes(0))
        return false;
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 5);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    PgWinBut* pkOk = kBuild.ButtonFromNodes(kOkCommand, {"OkNor", "OkClick", "OkOver"});
    if (pkOk == nullptr)
        return false;
    CreateButtonCaption(pkOk, GetTextByHash(kOkKey));
    // The results of the two page buttons are not checked, so a scene without their nodes still
    // loads.
    kBuild.ButtonFromNodes(kPrevPageCommand, {"PrePageNor", "PrePageClick", "PrePageOver"});
    kBuild.ButtonFromNodes(kNextPageCommand, {"NextPageNor", "NextPageClick", "NextPageOver"});

    SLWCreateInfo kInfo;
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = pkScene;
    spRow->m_kNodeNames = {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"};
    auto spColumn = kInfo.AddItem();
    spColumn->m_uiKind = 2;
    spColumn->m_spScene = pkScene;
    spColumn->m_kNodeNames = {"Column01"};
    UiNodeImage kArea;
    // The list box is created only if both the row description and the area image could be built;
    // otherwise m_pkList stays null and the load still succeeds. The node position is taken
    // relative to the window's origin.
    if (kInfo.Build(FindUiTexture(kGameWinTexture)) &&
        BuildUiNodeImage(pkScene, "ColumnBox", FindUiTexture(kGameWinTexture), kArea))
        m_pkList = CreateListBox(kArea.m_iX - kBuild.GetOriginX(), kArea.m_iY - kBuild.GetOriginY(), kArea.m_spImage.get(),
                                 this, kInfo, 0, false);
    if (m_pkList != nullptr)
        m_pkList->m_uiRowCommandId = kRowCommand;
    UiNodeImage kThumb;
    if (BuildUiNodeImage(pkScene, "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        m_pkSlideBar = CreateSlideBar(pkScene, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", kThumb.m_spImage.get(), 0, this);
    if (m_pkSlideBar != nullptr)
    {
        m_pkSlideBar->m_uiOrientation = 1;
        m_pkSlideBar->m_uiCommandId = kScrollCommand;
    }
    kBuild.Place(0.5f, 0.5f);
    // Comes last because it needs the list and the slide bar, whose range it sets.
    Refresh();
    return true;
}

// Needs m_pkList, which Refresh has checked. A record without a name still gets a row with empty
// text, since leaving it out would shift the later rows against m_kRows.
void CharTitleWin::AddTitleRow(const TitleRowRecord& kRow)
{
    std::string kText;
    if (kRow.ucTitleId == kWeaponTitleId)
        kText = m_pkGame != nullptr ? m_pkGame->GetWeaponTitleName(kRow.usMonsterId, kRow.GetLevel()) : std::string();
    else if (kRow.ucGrade >= 1 && kRow.ucGrade <= 3)
        kText = CharacterTitleData::GetTitleText(kRow.ucTitleId, kRow.GetLevel());
    const uint32_t uiRow = m_pkList->AddRow(kText.c_str());
    uint8_t ucR = 0;
    uint8_t ucG = 0;
    uint8_t ucB = 0;
    GradeColour(kRow.ucGrade, ucR, ucG, ucB);
    m_pkList->SetCellColor(uiRow, 0, ucR, ucG, ucB);
    m_kRows.push_back(kRow);
}

void CharTitleWin::Refresh()
{
    if (m_pkList == nullptr)
        return;
    m_pkList->Clear();
    // Cleared together with the list box; records left over from the last pass would pair the new
    // rows with old titles.
    m_kRows.clear();
    OwnTitleList kTitles;
    if (m_pkGame != nullptr)
        m_pkGame->GetOwnTitles(kTitles);
    for (const TitleRowRecord& kRow : MakeRowRecords(kTitles))
        AddTitleRow(kRow);
    m_pkList->RefreshRows();
    // Set after the rows are in place, because the range comes from the filled list.
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetRange(m_pkList->GetScrollRange());
}

void CharTitleWin::SelectTitle()
{
    if (m_pkList == nullptr)
        return;
    // No selection (-1) or a row without its record is refused: nothing is sent, the window stays.
    const int32_t iRow = m_pkList->GetSelectedRow();
    if (iRow < 0 || static_cast<size_t>(iRow) >= m_kRows.size())
        return;
    const TitleRowRecord& kRow = m_kRows[static_cast<size_t>(iRow)];
    const uint8_t ucKept = kRow.GetKeptGrade();
    // Kept grade 2 sends the choice and then posts event 1 to this window; kept grade 3 posts the
    // event without a request. With another grade nothing happens.
    if (ucKept == 2)
    {
        if (m_pkGame != nullptr)
            m_pkGame->SendRequest(MakeChoiceRequest(kRow));
        PostUiEvent(this, 1, 0, 0);
    }
    else if (ucKept == 3)
        PostUiEvent(this, 1, 0, 0);
}

void CharTitleWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kOkCommand)
        SelectTitle();
    else if (uiA == kScrollCommand && m_pkList != nullptr && m_pkSlideBar != nullptr)
    {
        // A negative position is raised to 0 before the cast, which would otherwise turn -1 into
        // 4294967295 as the top row.
        m_pkList->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkSlideBar->m_iPosition, 0));
        m_pkList->RefreshRows();
    }
    // The row clicks (11) and the page buttons (12, 13) change nothing shown.
}

void CharTitleWin::ProcessMouse(bool& rbHovered)
{
    // While the window cannot take input, rbHovered is left as the caller passed it.
    if (!CanTakeInput())
        return;
    ProcessFrameMouseWithRaisedPresses(*this, rbHovered);
}

CharTitleWin* CreateCharTitleWin(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame)
{
    return CreateGameWindow<CharTitleWin>(pkOwner, pkGame);
}
