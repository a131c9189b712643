/*
 * Stores chat lines in a ring and redraws the visible part of it every frame. Text enters through
 * the Add methods, which filter and split it before AddLine writes one slot and moves the write
 * position. Update then walks back from the scroll position, filling a fixed set of text rows from
 * the bottom up. Mouse presses are resolved against those laid-out rows, not against the ring, so
 * they depend on the last Update. A name picked from a row feeds the name menu, whose commands go
 * to the chat owner, some through a confirmation box. SetCapacity must run before lines can be
 * stored.
 */
#include "client/windows/chat/ChatLineListWin.h"

#include "client/app/framework/FrameWorkMessage.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatLineCategory.h"
#include "client/windows/chat/ChatRowFit.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/pattern/WindowClock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The text an unused slot reads as: GetLineText returns this array while the slot's page does not
// exist, and AddLine copies it into the slots of a new page, so both cases look alike to readers.
constexpr char kEmptySlot[] = "  ";

// Framework messages of the operator confirmation boxes (first button, second button).
constexpr uint32_t kKickYes = 243;
constexpr uint32_t kKickNo = 244;
constexpr uint32_t kChatBanYes = 245;
constexpr uint32_t kChatBanNo = 246;
}  // namespace

ChatLineListWin::ChatLineListWin()
{
    // The map has no initialiser of its own, and -1 stands for no slot because 0 is a valid one
    // that RowMapHas would otherwise find.
    std::fill(std::begin(m_aiRowMap), std::end(m_aiRowMap), -1);
}

// Defined here, where the types behind the reference pointers are complete; the header only
// declares them.
ChatLineListWin::~ChatLineListWin() = default;

// The base window comes first, so a failure there leaves nothing else made. All rows are created
// here once; Update only moves them and changes their text, however tall the list becomes.
bool ChatLineListWin::CreateList(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiFont,
                                 bool bLeftClickWhisper, PgWin* pkParent)
{
    if (!PgWin::Create(iX, iY, uiWidth, uiHeight, pkParent, nullptr, 0))
        return false;
    m_uiFont = uiFont;
    // The row height is the height of "W" in the list's font.
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    // Covers both a failed measurement and a zero height, since every row position and the visible
    // row count are derived from this value.
    if (!MeasureUiText(uiFont, "W", uiW, uiH) || uiH == 0)
        uiH = GetUiFontHeight(uiFont);
    m_iRowHeight = static_cast<int32_t>(uiH);
    m_spRowContainer = new NiNode();
    AttachChild(m_spRowContainer.get());
    for (uint32_t i = 0; i < kRowCount; ++i)
    {
        NiRefPtr<UiTextElements> spRow(new UiTextElements(FindUiFont(uiFont)));
        spRow->SetTags(true);
        // Rows start one spacing above the top edge. With a spacing of 4 and a row height of 12
        // the tops are -4, 12, 28 and so on; Update and RowAtPointer use the same formula.
        const int32_t iTop = -m_iSpacing + static_cast<int32_t>(i) * (m_iRowHeight + m_iSpacing);
        spRow->SetRect(UiRect{0, iTop, static_cast<int32_t>(uiWidth), iTop + m_iRowHeight});
        m_spRowContainer->AttachChild(spRow.get());
        m_aspRows[i] = spRow;
    }
    m_ucLeftClickWhisper = bLeftClickWhisper ? 1 : 0;
    // The menu may be null; the methods that use it test for that, and the list works without it.
    m_spNameMenu = CreateStackPanelWin(FindUiTexture(1), 4, 4, this);
    if (m_spNameMenu)
    {
        m_spNameMenu->Layout(0);
        m_spNameMenu->SetVisible(false);
    }
    UpdateNode(0.0f, false);
    return true;
}

void ChatLineListWin::SetCapacity(int32_t iCapacity)
{
    // The capacity can be set once only. A second call is ignored, so the arrays and the positions
    // that index them always belong together.
    if (iCapacity < 1 || m_iCapacity != 0)
        return;
    const auto uiCount = static_cast<size_t>(iCapacity);
    m_spCategories = std::make_unique<uint32_t[]>(uiCount);
    m_spLengths = std::make_unique<uint32_t[]>(uiCount);
    m_spTimes = std::make_unique<float[]>(uiCount);
    // Rounded up so that a partly used last page counts: 1,500 slots give (1,500 + 63) / 64 = 24
    // pages. The entries start null, and the other arrays start at zero.
    m_spTextPages = std::make_unique<std::unique_ptr<char[]>[]>((uiCount + kPageLines - 1) / kPageLines);
    m_iCapacity = iCapacity;
}

// Counts whole pages, not lines: a single stored line already accounts for 64 x 256 = 16,384
// bytes.
size_t ChatLineListWin::GetHeldTextBytes() const
{
    size_t uiBytes = 0;
    const size_t uiPages = (static_cast<size_t>(std::max(m_iCapacity, 0)) + kPageLines - 1) / kPageLines;
    for (size_t p = 0; p < uiPages; ++p)
        if (m_spTextPages[p])
            uiBytes += static_cast<size_t>(kPageLines) * kLineBytes;
    return uiBytes;
}

void ChatLineListWin::AddLine(uint32_t uiCategory, const char* pcText, uint32_t uiLength)
{
    if (m_iCapacity <= 0 || pcText == nullptr)
        return;
    const auto uiSlot = static_cast<size_t>(m_iWritePos);
    std::unique_ptr<char[]>& rspPage = m_spTextPages[uiSlot / kPageLines];
    if (!rspPage)
    {
        // A new page: every slot in it still reads as an empty slot.
        rspPage = std::make_unique<char[]>(static_cast<size_t>(kPageLines) * kLineBytes);
        for (size_t i = 0; i < kPageLines; ++i)
            std::memcpy(&rspPage[i * kLineBytes], kEmptySlot, sizeof(kEmptySlot));
    }
    char* pcBuffer = &rspPage[(uiSlot % kPageLines) * kLineBytes];
    // Clearing the whole slot removes the tail of a longer line stored here before and also
    // supplies the terminator, because at most 255 of the 256 bytes are copied below.
    std::memset(pcBuffer, 0, kLineBytes);
    // Copies at most 255 bytes and never past the text's own end.
    size_t uiCopy = 0;
    while (uiCopy < std::min<size_t>(uiLength, kLineBytes - 1) && pcText[uiCopy] != '\0')
        ++uiCopy;
    std::memcpy(pcBuffer, pcText, uiCopy);
    m_spCategories[uiSlot] = uiCategory;
    // Keeps the length as the caller gave it, which can be larger than the number of bytes copied.
    m_spLengths[uiSlot] = uiLength;
    m_spTimes[uiSlot] = GetWindowClock().fNow;

    // The write position is the next slot to fill; once the ring is full that is also the oldest
    // line, which the next call overwrites.
    if (++m_iWritePos >= m_iCapacity)
        m_iWritePos = 0;
    m_iStoredCount = std::min(m_iStoredCount + 1, m_iCapacity);
    // Follows the newest line only if the view stood on the one before it. After the line in slot
    // 7 is stored the write position is 8, so a scroll position of 6 becomes 7 while 3 stays where
    // the reader left it.
    if (m_iWritePos > 0 && m_iScrollPos == m_iWritePos - 2)
        m_iScrollPos = m_iWritePos - 1;
    // On a wrap the newest line is in the last slot, which -1 denotes. The next line makes the
    // write position 1, and -1 equals 1 - 2, so the test above goes on following.
    if (m_iWritePos == 0)
        m_iScrollPos = -1;
}

void ChatLineListWin::AddText(uint32_t uiCategory, const char* pcText)
{
    if (pcText == nullptr)
        return;
    const char* pcPiece = pcText;
    while (*pcPiece != '\0')
    {
        const char* pcEnd = std::strchr(pcPiece, '\n');
        // The piece is passed with its length instead of being copied or cut in place, so the
        // caller's text stays unchanged. Text such as "a\n\nb" stores two lines, as the empty
        // piece between them is dropped.
        const size_t uiLength = pcEnd != nullptr ? static_cast<size_t>(pcEnd - pcPiece) : std::strlen(pcPiece);
        if (uiLength > 0)
            AddLine(uiCategory, pcPiece, static_cast<uint32_t>(uiLength));
        if (pcEnd == nullptr)
            break;
        pcPiece = pcEnd + 1;
    }
}

void ChatLineListWin::AddFilteredText(uint32_t uiCategory, const char* pcText)
{
    // System lines pass even with an empty mask. A combined kind passes on any one shared bit:
    // 4106 is let through by a mask holding just 2 or just 8.
    if (uiCategory != CHAT_LINE_SYSTEM && (uiCategory & m_uiFilterMask) == 0)
        return;
    AddText(uiCategory, pcText);
}

void ChatLineListWin::AddFilteredTextCopy(uint32_t uiCategory, const char* pcText)
{
    if (pcText == nullptr)
        return;
    char acCopy[kCopyBytes];
    std::snprintf(acCopy, sizeof(acCopy), "%s", pcText);
    AddFilteredText(uiCategory, acCopy);
}

// The returned pointer leads into the ring itself, so its content changes when AddLine reuses the
// slot. Null is returned only for a slot out of range, which includes every slot before
// SetCapacity.
const char* ChatLineListWin::GetLineText(int32_t iSlot) const
{
    if (iSlot < 0 || iSlot >= m_iCapacity)
        return nullptr;
    const auto uiSlot = static_cast<size_t>(iSlot);
    const std::unique_ptr<char[]>& rspPage = m_spTextPages[uiSlot / kPageLines];
    return rspPage ? &rspPage[(uiSlot % kPageLines) * kLineBytes] : kEmptySlot;
}

float ChatLineListWin::GetLineTime(int32_t iSlot) const
{
    if (iSlot < 0 || iSlot >= m_iCapacity)
        return 0.0f;
    return m_spTimes[static_cast<size_t>(iSlot)];
}

uint32_t ChatLineListWin::GetLineCategory(int32_t iSlot) const
{
    if (iSlot < 0 || iSlot >= m_iCapacity)
        return 0;
    return m_spCategories[static_cast<size_t>(iSlot)];
}

uint32_t ChatLineListWin::VisibleRowCount() const
{
    const int32_t iPitch = m_iRowHeight + m_iSpacing;
    if (iPitch <= 0)
        return 0;
    // The two extra spacings match the first row's start above the top edge. For a height of 100,
    // row height 12 and spacing 4 this is 108 / 16 = 6 rows.
    const int32_t iRows = (GetHeight() + 2 * m_iSpacing) / iPitch;
    return static_cast<uint32_t>(std::clamp<int32_t>(iRows, 0, kRowCount));
}

UiTextElements* ChatLineListWin::GetRow(uint32_t uiRow) const
{
    return uiRow < kRowCount ? m_aspRows[uiRow].get() : nullptr;
}

// ---- Scrolling ---------------------------------------------------------------------------------

void ChatLineListWin::StepUp()
{
    // Stepping back from slot 0 continues at the last slot; without a capacity the position stays
    // at 0.
    if (--m_iScrollPos < 0)
        m_iScrollPos = m_iCapacity > 0 ? m_iCapacity - 1 : 0;
}

// Moves the view one line older, but only if the lines from the scroll position backwards need
// more rows than are visible. With 13 visible rows and one-row lines, the fourteenth line walked
// brings the count to -1 and the step is made; otherwise the oldest text is already in view.
bool ChatLineListWin::ScrollUp()
{
    int32_t iRows = static_cast<int32_t>(VisibleRowCount());
    if (m_iStoredCount <= iRows || m_iScrollPos < 0)
        return false;
    int32_t iSlot = m_iScrollPos;
    for (int32_t iWalked = 0; iWalked < m_iCapacity; ++iWalked)
    {
        // In a full ring the write position holds the oldest line, so reaching it means that
        // everything older has been walked.
        if (iSlot == m_iWritePos)
            return false;
        const uint32_t uiCategory = m_spCategories[static_cast<size_t>(iSlot)];
        // Hidden lines take no rows in Update, so they must not count here either.
        if (uiCategory != m_uiHiddenCategory || m_ucShowHidden != 0)
        {
            iRows -= static_cast<int32_t>(CountRows(GetLineText(iSlot), false));
            if (iRows < 0)
            {
                StepUp();
                return true;
            }
        }
        if (--iSlot < 0)
            iSlot = m_iCapacity - 1;
    }
    return false;
}

bool ChatLineListWin::ScrollDown()
{
    // The scroll position is already on the newest line. This also holds for a new ring, where the
    // write position is 0 and the scroll position -1.
    if (m_iWritePos == m_iScrollPos + 1)
        return false;
    if (++m_iScrollPos >= m_iCapacity)
        m_iScrollPos = 0;
    return true;
}

void ChatLineListWin::ScrollToNewest()
{
    m_iScrollPos = m_iWritePos - 1;
    // The last slot is stored by its index and not as -1, because ScrollUp refuses a negative
    // position.
    if (m_iScrollPos < 0)
        m_iScrollPos = m_iCapacity > 0 ? m_iCapacity - 1 : 0;
}

// ---- Layout -------------------------------------------------------------------------------------

uint32_t ChatLineListWin::CountRows(const char* pcText, bool bTagWidth) const
{
    if (pcText == nullptr)
        return 0;
    const int32_t iWidth = GetWidth();
    uint32_t uiRows = 0;
    const char* pcRest = pcText;
    while (*pcRest != '\0')
    {
        const uint32_t uiBytes =
            bTagWidth ? FitTaggedChatRow(m_uiFont, pcRest, iWidth) : FitChatRow(m_uiFont, pcRest, iWidth);
        // A fit of no bytes would never advance the text, so the count stops there. The result is
        // at least 1 for any non-null text, even an empty one, which keeps the layout loop in
        // Update moving.
        if (uiBytes == 0)
            break;
        pcRest += uiBytes;
        ++uiRows;
    }
    return std::max<uint32_t>(uiRows, 1);
}

void ChatLineListWin::FillRows(int32_t iFirst, int32_t iLast, const char* pcText, uint32_t uiCategory)
{
    uint8_t ucR = 0;
    uint8_t ucG = 0;
    uint8_t ucB = 0;
    const bool bColored = GetChatLineColor(uiCategory, ucR, ucG, ucB);
    const int32_t iWidth = GetWidth();
    char acPrefix[kColorTagPrefixSize] = {};
    bool bCarry = false;
    const char* pcRest = pcText;
    for (int32_t iRow = iFirst; iRow <= iLast && *pcRest != '\0'; ++iRow)
    {
        // A row after an open colour tag starts with the tag's opening again.
        std::string kPiece = bCarry ? std::string(acPrefix) + pcRest : std::string(pcRest);
        // The opening put in front counts towards the fitted bytes but not towards the line. If it
        // has 10 bytes and 50 bytes fit, the line advances by 40.
        const size_t uiCarried = bCarry ? std::strlen(acPrefix) : 0;
        const uint32_t uiBytes = FitTaggedChatRow(m_uiFont, kPiece.c_str(), iWidth);
        kPiece.resize(uiBytes);
        UiTextElements* pkRow = m_aspRows[static_cast<size_t>(iRow)].get();
        pkRow->SetText(kPiece.c_str());
        bCarry = FindOpenColorTag(kPiece.c_str(), acPrefix);
        // A kind without a colour leaves the row as it was coloured before.
        if (bColored)
            pkRow->SetColor(ucR / 255.0f, ucG / 255.0f, ucB / 255.0f, 1.0f);
        // The carried opening is not part of the line; a row of nothing but it still moves on.
        const size_t uiUsed = uiBytes > uiCarried ? uiBytes - uiCarried : 0;
        const size_t uiLeft = std::strlen(pcRest);
        // Advances by at least one byte while text is left, so the loop makes progress even if
        // only the opening fitted, and never beyond the terminator.
        pcRest += std::max<size_t>(std::min(uiUsed, uiLeft), std::min<size_t>(1, uiLeft));
    }
}

void ChatLineListWin::ClearRows(int32_t iFirst, int32_t iLast)
{
    // Clamps both ends, so callers may pass an empty range or one that reaches outside the rows.
    for (int32_t i = std::max(iFirst, 0); i <= iLast && i < static_cast<int32_t>(kRowCount); ++i)
        m_aspRows[static_cast<size_t>(i)]->SetText("");
}

void ChatLineListWin::ClearRowMap()
{
    std::fill(std::begin(m_aiRowMap), std::end(m_aiRowMap), -1);
}

bool ChatLineListWin::RowMapHas(int32_t iSlot) const
{
    return std::find(std::begin(m_aiRowMap), std::end(m_aiRowMap), iSlot) != std::end(m_aiRowMap);
}

void ChatLineListWin::Update(float)
{
    if (m_iCapacity <= 0)
        return;
    const int32_t iRows = static_cast<int32_t>(VisibleRowCount());
    const int32_t iPitch = m_iRowHeight + m_iSpacing;
    // Height that does not fill a whole row pushes the rows down, so that the bottom one ends at
    // the lower edge. For a height of 100, row height 12 and spacing 4 the rest is 12, and the
    // sixth row runs from -4 + 80 + 12 = 88 to 100.
    m_iContainerOffset = iPitch > 0 ? (GetHeight() + 2 * m_iSpacing) % iPitch : 0;
    SetNodeXY(m_spRowContainer.get(), 0.0f, static_cast<float>(m_iContainerOffset));
    for (uint32_t i = 0; i < kRowCount; ++i)
    {
        const int32_t iTop = -m_iSpacing + static_cast<int32_t>(i) * iPitch;
        m_aspRows[i]->SetRect(UiRect{0, iTop, GetWidth(), iTop + m_iRowHeight});
    }
    // Rows beyond the visible count lose their text, so none remains from a taller list and a
    // click there finds no name.
    ClearRows(iRows, kRowCount - 1);

    int32_t iRow = iRows - 1;
    int32_t iSlot = m_iScrollPos;
    int32_t iWraps = 0;
    while (iRow >= 0)
    {
        if (iSlot < 0)
        {
            iSlot = m_iCapacity - 1;
            // The first wrap is normal, as the walk passes slot 0 or starts from -1. The second
            // means that the whole ring has been visited, so the rows still free stay blank.
            if (++iWraps == 2)
            {
                ClearRows(0, iRow);
                break;
            }
        }
        const uint32_t uiCategory = m_spCategories[static_cast<size_t>(iSlot)];
        // Unused slots have kind 0, which is also the initial hidden kind, so they are skipped
        // until an owner chooses another kind to hide.
        if (uiCategory == m_uiHiddenCategory && m_ucShowHidden == 0)
        {
            --iSlot;
            continue;
        }
        const char* pcText = GetLineText(iSlot);
        const auto iNeeded = static_cast<int32_t>(CountRows(pcText, true));
        // A line that does not fit whole above the others is left out, and the rows it would have
        // used in part are blanked.
        if (iRow - iNeeded + 1 < 0)
        {
            ClearRows(0, iRow);
            break;
        }
        // After a wrap the walk can come back to lines already placed in this pass; the row map
        // recognises them by slot and keeps them from showing twice.
        if (iWraps > 0 && RowMapHas(iSlot))
        {
            --iSlot;
            continue;
        }
        // The slot is noted at the line's top row. With iRow at 12 and three rows needed, that is
        // row 10, FillRows fills 10 to 12, and the next older line ends at row 9.
        m_aiRowMap[iRow - iNeeded + 1] = iSlot;
        FillRows(iRow - iNeeded + 1, iRow, pcText, uiCategory);
        iRow -= iNeeded;
        --iSlot;
    }
    // The map is valid for one pass only; entries left in it would make the next frame skip lines
    // it has not placed yet.
    ClearRowMap();
    UpdateNode(0.0f, false);
}

// ---- Mouse and name menu --------------------------------------------------------------------------

int32_t ChatLineListWin::RowAtPointer() const
{
    const UiWindowManager& kUi = UiWindowManager::Get();
    int32_t iX = kUi.GetPointerX();
    int32_t iY = kUi.GetPointerY();
    ScreenToLocal(iX, iY);
    const int32_t iPitch = m_iRowHeight + m_iSpacing;
    for (int32_t i = 0; i < static_cast<int32_t>(kRowCount); ++i)
    {
        const int32_t iTop = -m_iSpacing + i * iPitch + m_iContainerOffset;
        // Both edges are exclusive, so a pointer in the gap between two rows hits none. All rows
        // are tried, including those below the visible count, whose text Update has cleared.
        if (iTop < iY && iY < iTop + m_iRowHeight)
            return i;
    }
    return -1;
}

bool ChatLineListWin::BracketedName(const char* pcRow, char* pcOut, size_t uiOutSize)
{
    if (pcRow == nullptr || pcRow[0] != '[')
        return false;
    const char* pcClose = std::strchr(pcRow + 1, ']');
    // At least two characters are required, so "[]" and "[A]" are no names. The copy below is cut
    // to the output size, which must be at least 1.
    if (pcClose == nullptr || pcClose - (pcRow + 1) < 2)
        return false;
    const size_t uiLength = std::min(static_cast<size_t>(pcClose - (pcRow + 1)), uiOutSize - 1);
    std::memcpy(pcOut, pcRow + 1, uiLength);
    pcOut[uiLength] = '\0';
    return true;
}

bool ChatLineListWin::PickNameAtMouse()
{
    const int32_t iRow = RowAtPointer();
    if (iRow < 0)
        return false;
    char acInside[kLineBytes];
    if (!BracketedName(m_aspRows[static_cast<size_t>(iRow)]->GetText(), acInside, sizeof(acInside)))
        return false;
    if (m_ucNameMenuDisabled != 0 || GetParentWin() == nullptr)
        return false;
    // The last blank-separated word between the brackets is the name.
    size_t uiEnd = std::strlen(acInside);
    // Trailing blanks are dropped first, then the start moves back to the preceding blank: "[Guild
    // Aria ]" yields "Aria".
    while (uiEnd > 0 && acInside[uiEnd - 1] == ' ')
        --uiEnd;
    size_t uiStart = uiEnd;
    while (uiStart > 0 && acInside[uiStart - 1] != ' ')
        --uiStart;
    if (uiEnd > uiStart)
    {
        // Cut to 16 bytes; the array has one more for the terminator.
        const size_t uiLength = std::min<size_t>(uiEnd - uiStart, kNameBytes);
        std::memcpy(m_acClickedName, acInside + uiStart, uiLength);
        m_acClickedName[uiLength] = '\0';
        if (m_pkOwner != nullptr)
            m_pkOwner->SetWhisperTarget(m_acClickedName);
    }
    // Comes after the owner has received the name, because the parent takes the whisper target
    // from the owner. False keeps the current tab.
    if (auto* pkParent = dynamic_cast<ChatListParent*>(GetParentWin()))
        pkParent->SetWhisperTarget(false);
    if (m_pkOwner != nullptr)
        m_pkOwner->SetClickConsumed();
    return true;
}

void ChatLineListWin::OpenNameMenu()
{
    if (!m_spNameMenu)
        return;
    UiWindowManager& kUi = UiWindowManager::Get();
    m_spNameMenu->SetPosition(kUi.GetPointerX(), kUi.GetPointerY());
    // The entries are rebuilt on each opening, since the clicked name and the operator entries
    // depend on the moment of the click.
    m_spNameMenu->Clear();
    auto Add = [&](const char* pcLabel, uint32_t uiCommand) {
        PopupMenuItem* pkItem = CreatePopupMenuItem(pcLabel, uiCommand, 0, nullptr, nullptr, 0, false);
        if (pkItem == nullptr)
            return;
        pkItem->SetTag(uiCommand);
        // An item the menu did not accept has no other holder, so it is destroyed here.
        if (!m_spNameMenu->AddItem(pkItem))
            kUi.DestroyWindow(pkItem);
    };
    // The name heads the menu as a caption; choosing it merely closes the menu.
    Add(m_acClickedName, MENU_CLOSE);
    Add(GetTextByHash(0xF54E1743), MENU_WHISPER);
    Add(GetTextByHash(0x1B50368C), MENU_ADD_FRIEND);
    Add(GetTextByHash(0x353D9AAA), MENU_PARTY_INVITE);
    Add(GetTextByHash(0xE42F3F31), MENU_BLOCK);
    if (m_pkOwner != nullptr && m_pkOwner->IsOperator())
    {
        Add(GetText2ByHash(0xF3F14845), MENU_OPERATOR_KICK);
        Add(GetText2ByHash(0xDD014A28), MENU_OPERATOR_CHAT_BAN);
        Add(GetText2ByHash(0xA5F8EBE7), MENU_OPERATOR_FIND);
    }
    else
    {
        Add(GetText2ByHash(0xEC03F7F6), MENU_REPORT);
    }
    Add(GetTextByHash(0xDDE7EBEF), MENU_CLOSE);
    if (m_spNameMenu->GetEntryCount() == 0)
        return;
    m_spNameMenu->Layout(0);
    kUi.OpenPopup(nullptr, m_spNameMenu.get());
}

void ChatLineListWin::OpenConfirm(uint32_t uiTextKey, uint32_t uiFirstMessage, uint32_t uiSecondMessage)
{
    // One box at a time: the two name copies belong to the open box, and a second one would
    // replace them while its buttons still refer to them.
    if (m_spConfirm)
        return;
    MessageWin* pkBox = ShowMessageWinModeless(2, "%s", GetText2ByHash(uiTextKey));
    if (pkBox == nullptr)
        return;
    m_spConfirm = pkBox;
    PgEventSink* pkTarget = m_pkOwner != nullptr ? m_pkOwner->GetMessageTarget() : nullptr;
    // Each button's message carries its own terminated copy of the name, which the game state
    // frees when it takes the message; the copy of the button not chosen is freed here when the
    // box reports its answer (event 26).
    for (uint32_t i = 0; i < 2; ++i)
    {
        // The buffer is zero-filled and one byte longer than the copy, so even a name of all 16
        // bytes is terminated.
        m_aspConfirmNames[i] = std::make_unique<char[]>(kNameBytes + 1);
        std::memcpy(m_aspConfirmNames[i].get(), m_acClickedName, kNameBytes);
    }
    FrameWorkMessage kFirst;
    kFirst.auiArgs[0] = uiFirstMessage;
    kFirst.auiArgs[1] = reinterpret_cast<uintptr_t>(m_aspConfirmNames[0].get());
    FrameWorkMessage kSecond;
    kSecond.auiArgs[0] = uiSecondMessage;
    kSecond.auiArgs[1] = reinterpret_cast<uintptr_t>(m_aspConfirmNames[1].get());
    pkBox->SetButtonCommands(pkTarget, &kFirst, &kSecond);
    pkBox->SetOwner(this);
}

void ChatLineListWin::OnMenuCommand(uint32_t uiCommand)
{
    char acName[kNameBytes + 1] = {};
    // Works on a local copy, whose extra zero byte ends a name that uses all 16 bytes.
    std::memcpy(acName, m_acClickedName, kNameBytes);
    UiWindowManager& kUi = UiWindowManager::Get();
    switch (uiCommand)
    {
        case MENU_CLOSE:
            if (m_spNameMenu)
                kUi.CloseWindow(m_spNameMenu.get());
            break;
        case MENU_WHISPER:
            if (m_pkOwner != nullptr)
                m_pkOwner->SetWhisperTarget(acName);
            if (auto* pkParent = dynamic_cast<ChatListParent*>(GetParentWin()))
                pkParent->SetWhisperTarget(true);
            break;
        case MENU_ADD_FRIEND:
            if (m_pkOwner != nullptr)
                m_pkOwner->SendAddFriend(acName);
            break;
        case MENU_PARTY_INVITE:
            if (m_pkOwner != nullptr)
                m_pkOwner->SendPartyInvite(acName);
            break;
        case MENU_BLOCK:
            if (m_pkOwner != nullptr)
                m_pkOwner->SendBlockName(acName);
            break;
        case MENU_OPERATOR_KICK:
            OpenConfirm(0x8303E8DA, kKickYes, kKickNo);
            break;
        case MENU_OPERATOR_CHAT_BAN:
            if (m_spNameMenu)
                kUi.CloseWindow(m_spNameMenu.get());
            OpenConfirm(0x1E60957B, kChatBanYes, kChatBanNo);
            break;
        case MENU_OPERATOR_FIND:
            if (m_pkOwner != nullptr)
            {
                char acLine[64];
                // The command takes 7 bytes, the name at most 16 and the terminator 1, well within
                // the 64.
                std::snprintf(acLine, sizeof(acLine), "&pfind %s", acName);
                m_pkOwner->SendChatLine(acLine);
            }
            break;
        case MENU_REPORT:
            if (m_pkOwner != nullptr)
                m_pkOwner->SendReportCharacter(acName);
            break;
        default:
            break;
    }
}

void ChatLineListWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWin::OnEvent(iKind, uiData, pkSender);
    if (!IsVisible())
        return;
    switch (iKind)
    {
        case UI_RAW_LEFT_PRESSED:
        {
            if (pkSender != this || m_ucLeftClickWhisper == 0)
                return;
            const int32_t iRow = RowAtPointer();
            char acInside[kLineBytes];
            if (iRow < 0 || !BracketedName(m_aspRows[static_cast<size_t>(iRow)]->GetText(), acInside, sizeof(acInside)))
                return;
            char acWhisper[kLineBytes + 4];
            // The prefix of 3 bytes, at most 255 bytes of text and the terminator make 259, which
            // the 260-byte buffer holds uncut.
            std::snprintf(acWhisper, sizeof(acWhisper), "/w %s", acInside);
            if (m_pkOwner != nullptr)
            {
                m_pkOwner->OpenWhisperInput(acWhisper);
                m_pkOwner->SetClickConsumed();
            }
            return;
        }
        case UI_RAW_RIGHT_PRESSED:
            if (pkSender != this || !PickNameAtMouse())
                return;
            // The player's own name gets no menu, although the pick has already made it the
            // whisper target. The comparison stops at 16 bytes because the clicked name was cut to
            // that length.
            if (m_pkOwner != nullptr && std::strncmp(m_acClickedName, m_pkOwner->GetOwnCharacterName(), kNameBytes) == 0)
                return;
            OpenNameMenu();
            return;
        case PopupMenuEntry::kChoiceKind:
            // The data is the address of the choice, and its tag is the command id that
            // OpenNameMenu gave the item.
            if (uiData != 0)
                OnMenuCommand(reinterpret_cast<const PopupChoice*>(uiData)->m_uiTag);
            return;
        case 26:
        {
            // The chosen button's copy now belongs to the game state that took the message.
            const uint32_t uiAnswer = uiData != 0 ? *reinterpret_cast<const uint32_t*>(uiData) : 2;
            // With no target there is no receiver for the message, so the chosen copy is freed
            // here as well.
            const bool bTaken = m_pkOwner != nullptr && m_pkOwner->GetMessageTarget() != nullptr;
            for (uint32_t i = 0; i < 2; ++i)
                if (bTaken && i == uiAnswer)
                    static_cast<void>(m_aspConfirmNames[i].release());
                else
                    m_aspConfirmNames[i].reset();
            m_spConfirm = nullptr;
            return;
        }
        default:
            return;
    }
}

void ChatLineListWin::OnDestroy()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // The reference can outlast the window, so the manager is asked whether it still lives before
    // it is destroyed; the same holds for the confirmation box below.
    if (m_spNameMenu && kUi.IsAlive(m_spNameMenu.get()))
        kUi.DestroyWindow(m_spNameMenu.get());
    m_spNameMenu = nullptr;
    if (m_spConfirm && kUi.IsAlive(m_spConfirm.get()))
        kUi.DestroyWindow(m_spConfirm.get());
    m_spConfirm = nullptr;
    PgWin::OnDestroy();
}

ChatLineListWin* CreateChatLineListWin(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiFont,
                                       bool bLeftClickWhisper, PgWin* pkParent)
{
    return CreateWindowOf<ChatLineListWin>([&](ChatLineListWin& kList) {
        return kList.CreateList(iX, iY, uiWidth, uiHeight, uiFont, bLeftClickWhisper, pkParent);
    });
}
