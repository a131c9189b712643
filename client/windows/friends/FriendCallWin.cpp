/*
 * Keeps a list of friend records and shows it as rows with a slide bar. Each change to a record
 * goes into the list first and then rebuilds the rows from it, so the rows are never edited on
 * their own. Scrolling changes only the first visible row. The list box and slide bar pointers
 * stay null until the window is loaded, and the slide bar may stay null afterwards; records can be
 * stored in either case.
 */
#include "client/windows/friends/FriendCallWin.h"

#include "client/data/catalogue/ClassNameTable.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/ByteReader.h"

#include <algorithm>

namespace
{
// The window's own texts, in the game's code page: "friend summon", the guide line, "call friend".
constexpr char kTitleText[] = "\xC4\xA3\xB1\xB8 \xBC\xD2\xC8\xAF";
constexpr char kGuideText[] = "\xC4\xA3\xB1\xB8 \xBC\xD2\xC8\xAF\xC7\xCF\xB1\xE2\xBF\xA1 \xB4\xEB\xC7\xD1 \xBE\xC8\xB3\xBB";
constexpr char kOkText[] = "\xC4\xA3\xB1\xB8 \xBA\xCE\xB8\xA3\xB1\xE2";
constexpr uint32_t kNameColumnOffset = 21;
}  // namespace

std::string FriendClassName(uint8_t ucClass)
{
    const ClassNameTable* pkTable = ClassNameTable::GetInstance();
    // Valid ids run from 0 to the row count minus 1: with 10 rows, 9 is read and 10 gives an empty
    // name.
    if (pkTable == nullptr || ucClass >= pkTable->GetRowCount())
        return std::string();
    ByteReader kRow = pkTable->GetRowReader(ucClass);
    if (!kRow.Seek(kNameColumnOffset))
        return std::string();
    // The name field is taken to fill the rest of the row, so its length follows the row size: a
    // 53-byte row leaves 32 bytes after offset 21.
    return kRow.FieldText(kRow.Remaining());
}

bool FriendCallWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\CallFrnd.nif", "FriendCallWin", pkOwner, "Plane01"))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.Image("Panel01", kGameWinTexture);
    kBuild.Image("Panel02", kGameWinTexture);
    kBuild.ButtonFromNodes(3, {"ClsNor", "ClsOver", "ClsClick"});
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", kTitleText, 5))
        pkTitle->SetColorBytes(255, 255, 0, 255);
    if (PgWinText* pkGuide = kBuild.TextAtNode("ColumnBox", kGuideText, 5))
        pkGuide->SetColorBytes(255, 255, 255, 255);
    if (PgWinBut* pkOk = kBuild.ButtonFromNodes(1, {"OkNor", "OkOver", "OkClick"}))
        if (PgWinText* pkText = CreateTextControl(0, 0, static_cast<uint32_t>(pkOk->GetWidth()),
                                                  static_cast<uint32_t>(pkOk->GetHeight()), FindUiFont(0), pkOk, nullptr, 0))
        {
            pkText->SetAlign(5);
            pkText->SetColorBytes(255, 255, 255, 255);
            pkText->SetText(kOkText);
            pkText->SetEnabled(false);
        }

    // The list's look is described before the list exists: one item names the three row bar
    // images, the other the column node. Both must be added before Build, whose result
    // CreateListBox receives.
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
    if (!kInfo.Build(FindUiTexture(kGameWinTexture)) ||
        !BuildUiNodeImage(pkScene, "ListBox", FindUiTexture(kGameWinTexture), kArea))
        return false;
    m_pkListBox = CreateListBox(kArea.m_iX - kBuild.GetOriginX(), kArea.m_iY - kBuild.GetOriginY(),
                                kArea.m_spImage.get(), this, kInfo, 0, false);
    if (m_pkListBox == nullptr)
        return false;
    // The slide bar is optional. Without its thumb image or the bar itself the window still loads,
    // but the list cannot be scrolled through OnEvent5.
    UiNodeImage kThumb;
    if (BuildUiNodeImage(pkScene, "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        m_pkSlideBar = CreateSlideBar(pkScene, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", kThumb.m_spImage.get(), 0,
                                      this);
    if (m_pkSlideBar != nullptr)
    {
        m_pkSlideBar->m_uiOrientation = 1;
        // This id is the value OnEvent5 tests for, so a change here needs the same change there.
        m_pkSlideBar->m_uiCommandId = 2;
        m_pkSlideBar->SetX(m_pkSlideBar->GetX() - 18);
    }
    kBuild.Place(0.3f, 0.5f);
    return true;
}

// Rebuilds everything instead of patching single rows: clear, add a row per record, redraw, then
// adjust the slide bar. Before the list box exists it returns at once, and the stored records
// appear with the first call after loading.
void FriendCallWin::Refresh()
{
    if (m_pkListBox == nullptr)
        return;
    m_pkListBox->Clear();
    for (int i = 0; i < m_kFriends.GetCount(); ++i)
    {
        const FriendRecord* pkRecord = m_kFriends.GetAt(i);
        const uint32_t uiRow = m_pkListBox->AddRow(pkRecord->GetName().Text().c_str());
        m_pkListBox->SetCellText(uiRow, 1, FriendClassName(pkRecord->GetClass()).c_str());
        m_pkListBox->SetCellText(uiRow, 2, std::to_string(pkRecord->GetLevel()).c_str());
        m_pkListBox->SetCellText(uiRow, 3, pkRecord->GetFlag() != 0 ? "o" : "x");
        // The row carries the record's index in m_kFriends. A removal can shift the indices, which
        // is one reason the rows are rebuilt after each change.
        m_pkListBox->SetRowData(uiRow, static_cast<uint32_t>(i));
        m_pkListBox->SetRowCellsTag(uiRow, 1);
        // Tests one bit of the status word, so other bits do not affect the colour.
        if (pkRecord->GetStatus() & StatusWord::kDovera)
            m_pkListBox->SetRowColor(uiRow, 255, 255, 0);
        else
            m_pkListBox->SetRowColor(uiRow, 200, 200, 200);
    }
    m_pkListBox->RefreshRows();
    // The range is read after the rows are in place, since it depends on the new list.
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetRange(m_pkListBox->GetScrollRange());
}

void FriendCallWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if ((uiA == 1 || uiA == 2) && m_pkListBox != nullptr && m_pkSlideBar != nullptr)
    {
        // A negative position is raised to 0 before the cast; otherwise -1 would become row
        // 4294967295.
        m_pkListBox->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkSlideBar->m_iPosition, 0));
        m_pkListBox->RefreshRows();
    }
    else if (uiA == 3)
        PostUiEvent(this, 1, 0, 0);
}

void FriendCallWin::AddFriend(const FriendRecord& kRecord)
{
    m_kFriends.AddOrUpdate(kRecord);
    Refresh();
}

// Returns true whether or not the name was in the list, so the result does not tell if a record
// was removed.
bool FriendCallWin::RemoveName(const CharNameKey& kName)
{
    m_kFriends.Remove(kName);
    Refresh();
    return true;
}

void FriendCallWin::RenameFriend(const CharNameKey& kOld, const CharNameKey& kNew)
{
    // The record is renamed in place, which keeps its position and its other data. Later calls
    // must use the new name, because records are looked up by it; an unknown old name changes
    // nothing.
    if (FriendRecord* pkRecord = m_kFriends.Find(kOld))
        pkRecord->SetName(kNew);
    Refresh();
}

void FriendCallWin::SetDovera(const CharNameKey& kName)
{
    m_kFriends.SetDovera(kName);
    Refresh();
}

void FriendCallWin::SetOffline(const CharNameKey& kName)
{
    m_kFriends.StampLogoutByName(kName);
    Refresh();
}

void FriendCallWin::SetMap(const CharNameKey& kName, const uint8_t (&aucMap)[12])
{
    // The map name is only stored in the record; Refresh puts no map into a row.
    m_kFriends.SetMapName(kName, aucMap);
    Refresh();
}

void FriendCallWin::SetFlag(const CharNameKey& kName, uint8_t ucFlag)
{
    // Column 3 shows "o" for any value other than 0, so flags 1 and 2 look the same.
    m_kFriends.SetFlag(kName, ucFlag);
    Refresh();
}

void FriendCallWin::SetLevel(const CharNameKey& kName, uint8_t ucLevel)
{
    m_kFriends.SetLevel(kName, ucLevel);
    Refresh();
}

FriendCallWin* CreateFriendCallWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<FriendCallWin>(pkOwner);
}
