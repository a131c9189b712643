/*
 * Shows the chat block list as sorted rows and turns the buttons into server requests. m_kList
 * holds the entries; Refresh rebuilds the rows from it and stores each entry's index in its row,
 * which is how a selected row leads back to its name. ApplyFullList and ClearList change the list
 * and redraw, while the remove and clear buttons only send requests and leave the list alone.
 * Clearing first asks through a message box, whose answer comes back to OnEvent.
 */
#include "client/windows/blocklist/BlockListWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kTitleKey = 0x353E7A97;
constexpr uint32_t kRemoveCaptionKey = 0xD1CB1226;
constexpr uint32_t kClearCaptionKey = 0x8CCBC5D1;
constexpr uint8_t kDepartment = 42;
constexpr uint8_t kRemoveCommand = 7;
constexpr uint8_t kClearCommand = 11;
constexpr uint32_t kTwoButtonBox = 2;

// A white caption filling the button.
void Caption(PgWinBut* pkButton, const char* pcText)
{
    if (pkButton == nullptr)
        return;
    PgWinText* pkText = CreateTextControl(0, 0, static_cast<uint32_t>(pkButton->GetWidth()),
                                          static_cast<uint32_t>(pkButton->GetHeight()), FindUiFont(0), pkButton,
                                          nullptr, 0);
    if (pkText == nullptr)
        return;
    pkText->SetAlign(5);
    pkText->SetColorBytes(255, 255, 255, 255);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
}

std::string NameText(const uint8_t (&aucName)[16])
{
    // A name of the full 16 bytes has no terminator, so the search stops at the field's end and
    // the whole field is then the name.
    const void* pvEnd = std::memchr(aucName, 0, sizeof(aucName));
    const size_t uiLength = pvEnd != nullptr ? static_cast<const uint8_t*>(pvEnd) - aucName : sizeof(aucName);
    return std::string(reinterpret_cast<const char*>(aucName), uiLength);
}
}  // namespace

BlockListWin::~BlockListWin()
{
    m_kList.Clear();
}

bool BlockListWin::LoadFromScene(PgEventSink* pkOwner, BlockListOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ChatBlockList.nif", "BlockListWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    kBuild.Image("Theme", kGameWinSkinTexture);
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetText2ByHash(kTitleKey), 1))
        pkTitle->SetColorBytes(255, 255, 0, 255);
    kBuild.Button(7, "Cls");
    kBuild.Image("Panel01", kGameWinTexture);

    SLWCreateInfo kInfo;
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = pkScene;
    spRow->m_kNodeNames = {"ColumnBarNor", "ColumnBarOver"};
    auto spColumn = kInfo.AddItem();
    spColumn->m_uiKind = 2;
    spColumn->m_spScene = pkScene;
    spColumn->m_kNodeNames = {"Column01"};
    // The list box cannot be made without the column images and its background, so either one
    // missing fails the build. The slide bar further down is optional, and the other methods check
    // for it.
    UiNodeImage kArea;
    if (!kInfo.Build(FindUiTexture(kGameWinTexture)) ||
        !BuildUiNodeImage(pkScene, "TextBox", FindUiTexture(kGameWinTexture), kArea))
        return false;
    // Subtracting the window's origin turns the scene position into one relative to this window,
    // the list box's parent.
    m_pkListBox = CreateListBox(kArea.m_iX - kBuild.GetOriginX(), kArea.m_iY - kBuild.GetOriginY(),
                                kArea.m_spImage.get(), this, kInfo, 0, false);
    if (m_pkListBox == nullptr)
        return false;
    m_pkListBox->m_uiRowCommandId = 8;
    m_pkListBox->SetAllAlign(0);

    UiNodeImage kThumb;
    if (BuildUiNodeImage(pkScene, "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        m_pkSlideBar = CreateSlideBar(pkScene, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", kThumb.m_spImage.get(), 0,
                                      this);
    if (m_pkSlideBar != nullptr)
    {
        m_pkSlideBar->m_uiOrientation = 1;
        // Slide bar events arrive in OnEvent5 under this number, next to the button numbers 1, 2
        // and 7, so the numbers must stay distinct.
        m_pkSlideBar->m_uiCommandId = 4;
    }
    Caption(kBuild.Button(1, "Btn01"), GetTextByHash(kRemoveCaptionKey));
    Caption(kBuild.Button(2, "Btn02"), GetTextByHash(kClearCaptionKey));
    kBuild.Place(0.4f, 0.5f);
    return true;
}

void BlockListWin::Refresh()
{
    if (m_pkListBox == nullptr)
        return;
    m_pkListBox->Clear();
    const std::string kSuffix = GetTextByHash(kMarkedTextKey);
    for (int i = 0; i < m_kList.GetCount(); ++i)
    {
        const ChatBlockEntry* pkEntry = m_kList.GetAt(i);
        // The value holds two separate flags: the high byte marks the row grey with a suffix, the
        // low byte is read by IsChatAllowed. 0x0101 sets both, 0x0001 only the low one.
        const bool bMarked = (pkEntry->uiValue >> 8) == 1;
        std::string kText = NameText(pkEntry->aucName);
        if (bMarked)
            kText += " " + kSuffix;
        const uint32_t uiRow = m_pkListBox->AddRow(kText.c_str());
        // Sorting moves rows away from list order, so the row number cannot serve as an index into
        // m_kList. The stored index holds only until the list changes; Refresh must follow such a
        // change.
        m_pkListBox->SetRowData(uiRow, static_cast<uint32_t>(i));
        if (bMarked)
            m_pkListBox->SetCellColor(uiRow, 0, 128, 128, 128);
    }
    m_pkListBox->Sort(0, false, false);
    m_pkListBox->RefreshRows();
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetRange(m_pkListBox->GetRowCount());
}

bool BlockListWin::ApplyFullList(std::span<const uint8_t> kMessage)
{
    ByteReader kIn(kMessage);
    const uint16_t usCount = kIn.U16();
    if (!kIn.Ok())
        return false;
    const size_t uiHeld = kIn.Remaining() / kEntryBytes;
    // The count is limited by the bytes that really arrived and by the list's capacity: a count of
    // 10 with bytes for 3 entries reads 3. A message too short for the count itself returns
    // earlier and leaves the old list in place.
    const size_t uiCount = std::min<size_t>({usCount, uiHeld, static_cast<size_t>(ChatBlockList::kCapacity)});
    m_kList.Clear();
    for (size_t i = 0; i < uiCount; ++i)
    {
        ChatBlockEntry kEntry;
        kIn.Bytes(kEntry.aucName, sizeof(kEntry.aucName));
        const uint8_t ucA = kIn.U8();
        const uint8_t ucB = kIn.U8();
        // The low byte comes first: bytes 1 and 0 give 0x0001, bytes 0 and 1 give 0x0100.
        kEntry.uiValue = static_cast<uint16_t>(ucA | (ucB << 8));
        m_kList.AddOrUpdate(kEntry);
    }
    // Scrolls before the redraw, so that the rows are not drawn from an offset that belonged to
    // the earlier, perhaps longer, list.
    ScrollToTop();
    Refresh();
    return true;
}

void BlockListWin::ClearList()
{
    m_kList.Clear();
    ScrollToTop();
    Refresh();
}

void BlockListWin::ScrollToTop()
{
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetPos(0);
    if (m_pkListBox != nullptr)
        m_pkListBox->m_uiTopRow = 0;
}

// Renames by removing the entry and adding a copy under the new name, which keeps its value.
// Returns null when the old name is not listed. The shown rows are not rebuilt here, so they match
// the list again only after Refresh.
const ChatBlockEntry* BlockListWin::RenameEntry(const uint8_t (&aucOld)[16], const uint8_t (&aucNew)[16])
{
    const ChatBlockEntry* pkFound = m_kList.FindByName(aucOld);
    if (pkFound == nullptr)
        return nullptr;
    // The rows are sorted by name, so the entry may move to the end of the list.
    ChatBlockEntry kRenamed = *pkFound;
    std::memcpy(kRenamed.aucName, aucNew, sizeof(aucNew));
    m_kList.Remove(aucOld);
    m_kList.AddOrUpdate(kRenamed);
    return m_kList.FindByName(aucNew);
}

bool BlockListWin::IsListed(const uint8_t (&aucName)[16]) const
{
    return m_kList.FindByName(aucName) != nullptr;
}

// False for an unlisted name as well as for a listed one whose low byte is not 1; IsListed tells
// the two apart.
bool BlockListWin::IsChatAllowed(const uint8_t (&aucName)[16]) const
{
    const ChatBlockEntry* pkEntry = m_kList.FindByName(aucName);
    return pkEntry != nullptr && (pkEntry->uiValue & 0xFF) == 1;
}

void BlockListWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case 1:
    {
        if (m_pkListBox == nullptr || m_pkGame == nullptr)
            return;
        const int32_t iRow = m_pkListBox->GetSelectedRow();
        uint32_t uiIndex = 0;
        if (iRow < 0 || !m_pkListBox->GetRowData(static_cast<uint32_t>(iRow), uiIndex))
            return;
        // The row keeps its entry's index: the request carries the entry's own name bytes,
        // without the suffix a marked row shows.
        const ChatBlockEntry* pkEntry = m_kList.GetAt(static_cast<int>(uiIndex));
        if (pkEntry == nullptr)
            return;
        // Only the request goes out; the entry and its row stay until the list itself is changed.
        WindowRequest kRequest{kDepartment, kRemoveCommand, {}};
        PutNameField(kRequest.kBody, NameText(pkEntry->aucName));
        m_pkGame->SendRequest(kRequest);
        return;
    }
    case 2:
        if (m_kList.GetCount() == 0)
            return;
        if (MessageWin* pkBox = ShowMessageWin(kTwoButtonBox, "%s", GetTextByHash(kClearQuestionKey)))
        {
            // Makes this window the receiver of the box's answer, which OnEvent handles. The
            // pending flag is set only when a box was really made.
            pkBox->SetOwner(this);
            m_iClearPending = 1;
        }
        return;
    case 4:
        if (m_pkListBox == nullptr || m_pkSlideBar == nullptr)
            return;
        m_pkSlideBar->SetRange(m_pkListBox->GetRowCount());
        // The position is signed and the top row unsigned: without the lower limit, -1 would
        // become row 4294967295.
        m_pkListBox->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkSlideBar->m_iPosition, 0));
        m_pkListBox->RefreshRows();
        return;
    case 7:
        SetEnabled(false);
        if (m_pkGame != nullptr)
            m_pkGame->CloseBlockListWin();
        return;
    default:
        return;
    }
}

void BlockListWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    if (m_pkListBox == nullptr)
        return;
    if (iKind == MessageWin::kAnswerEvent && uiData != 0)
    {
        const uint32_t uiAnswer = *reinterpret_cast<const uint32_t*>(uiData);
        // Answer 0 confirms and 1 declines. The pending flag ties the confirmation to the clear
        // question, so a 0 that arrives without that question open sends nothing.
        if (uiAnswer == 0 && m_iClearPending != 0)
        {
            if (m_pkGame != nullptr)
                m_pkGame->SendRequest(WindowRequest{kDepartment, kClearCommand, {}});
            // The list still has its entries at this point, so this draws the same rows again;
            // ClearList is what empties them.
            Refresh();
            m_iClearPending = 0;
        }
        else if (uiAnswer == 1)
            m_iClearPending = 0;
    }
    // Runs for every event kind, not just for answers, so the stored selection follows the list
    // box.
    m_iSelectedRow = m_pkListBox->GetSelectedRow();
}

BlockListWin* CreateBlockListWin(PgEventSink* pkOwner, BlockListOwner* pkGame)
{
    return CreateGameWindow<BlockListWin>(pkOwner, pkGame);
}
