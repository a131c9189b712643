/*
 * Routes chat lines into five tab lists, sends typed text according to the current tab, and keeps
 * the window's drag, fade and whisper controls up to date each frame. Button commands arrive in
 * OnEvent5, submitted text in OnEvent4 and popup choices in OnMenuChoice; these lean on ChangeTab,
 * OpenInputWithText and SendInput. The current tab index and current list pointer are shared state
 * that ChangeTab sets together: the index picks the filter menu and the send route, the pointer
 * receives notices and filter changes. Parsing and stored settings belong to the owner, and most
 * paths tolerate a missing owner or control.
 */
#include "client/windows/chat/ChatDisplayWin2.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatLineCategory.h"
#include "client/windows/chat/ChatSpamSettings.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/pattern/WindowClock.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/input/NiInputMouse.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// Indexed by tab number, so the order must follow the Tab enum; ChangeTab reads the captions from
// here on each switch.
constexpr uint32_t kTabCaptionKeys[ChatDisplayWin2::kTabCount] = {0xEF05252B, 0xF54E1743, 0xF605CB45, 0xEEFCDF27,
                                                                  0x86A3E3E4};
// Ties a filter menu entry to the line kinds it switches. The table is read both ways:
// SetTabFilterMask turns a mask into check marks, OnMenuChoice turns a ticked entry into bits.
struct TabFilterEntry
{
    uint32_t uiEntry;
    uint32_t uiBits;
};
constexpr TabFilterEntry kTabFilterEntries[] = {{17, 512}, {18, 8}, {19, 16}, {20, 32}, {21, 4096}, {22, 2}};

// Whether the text holds "{" then, after blanks, the word "color" (letter case and blanks
// ignored, up to the next ",", at most 64 letters).
bool HoldsColorTag(const char* pcText)
{
    // The search resumes one character after each brace, so in "{{color,1}" the first brace gives
    // the word "{color" and fails, while the second gives "color" and matches.
    for (const char* pcBrace = std::strchr(pcText, '{'); pcBrace != nullptr; pcBrace = std::strchr(pcBrace + 1, '{'))
    {
        // Holds 64 letters plus the terminator; the zero fill ends the word wherever the copy
        // stops.
        char acWord[65] = {};
        size_t uiLetters = 0;
        const char* pc = pcBrace + 1;
        // Blanks are skipped without counting towards the 64, so "{ Co lor ,x" is read as "color".
        // The unsigned char cast matters because tolower is undefined for negative values, which
        // bytes above 127 give where char is signed.
        for (; *pc != '\0' && *pc != ',' && uiLetters < 64; ++pc)
            if (*pc != ' ')
                acWord[uiLetters++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*pc)));
        if (std::strcmp(acWord, "color") == 0)
            return true;
    }
    return false;
}

// True for an empty text as well. Only the space character counts as blank; a tab character makes
// the text non-blank.
bool OnlyBlanks(const char* pcText)
{
    for (; *pcText != '\0'; ++pcText)
        if (*pcText != ' ')
            return false;
    return true;
}
}  // namespace

ChatDisplayWin2::ChatDisplayWin2() : ChatPanelWin(kTabCount, kCommandButtonCount, 2)
{
    m_kSimilarity.Init(static_cast<int32_t>(kSimilarityChars) + 1);
}

ChatDisplayWin2::~ChatDisplayWin2() = default;

// Destroys the popup menus first and runs the base teardown last. Each menu is checked with
// IsAlive because the window manager may already have destroyed it, and each pointer is then
// cleared so that a repeated call finds nothing to destroy.
void ChatDisplayWin2::OnDestroy()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    for (StackPanelWin*& rpkMenu : m_apkFilterMenus)
    {
        if (rpkMenu != nullptr && kUi.IsAlive(rpkMenu))
            kUi.DestroyWindow(rpkMenu);
        rpkMenu = nullptr;
    }
    if (m_spRecentMenu && kUi.IsAlive(m_spRecentMenu.get()))
        kUi.DestroyWindow(m_spRecentMenu.get());
    m_spRecentMenu = nullptr;
    m_spSpamMarker = nullptr;
    ChatPanelWin::OnDestroy();
}

// ---- Lines ----------------------------------------------------------------------------------------

void ChatDisplayWin2::AddPrintfAll(uint32_t uiCategory, const char* pcFormat, va_list kArgs)
{
    if (pcFormat == nullptr)
        return;
    char acText[kTextBytes];
    // Formatted once, before the loop, because a va_list cannot be read again after vsnprintf has
    // used it. Longer text is cut to fit the buffer, terminator included, and every list then gets
    // the same text.
    std::vsnprintf(acText, sizeof(acText), pcFormat, kArgs);
    for (ChatLineListWin* pkList : m_apkLists)
        if (pkList != nullptr)
            pkList->AddFilteredText(uiCategory, acText);
}

// Defines one printf-style method per line kind. The va_list has to be started and ended inside
// the variadic function itself, so each generated body does that and leaves the formatting to
// AddPrintfAll.
#define CHAT_PRINTF_ALL(NAME, CATEGORY)                     \
    void ChatDisplayWin2::NAME(const char* pcFormat, ...)   \
    {                                                       \
        va_list kArgs;                                      \
        va_start(kArgs, pcFormat);                          \
        AddPrintfAll(CATEGORY, pcFormat, kArgs);            \
        va_end(kArgs);                                      \
    }
CHAT_PRINTF_ALL(AddFlaggedShoutLine, CHAT_LINE_FLAGGED_SHOUT)
CHAT_PRINTF_ALL(AddFlaggedWhisperLine, CHAT_LINE_FLAGGED_WHISPER)
CHAT_PRINTF_ALL(AddShoutLine, CHAT_LINE_SHOUT)
CHAT_PRINTF_ALL(AddWhisperLine, CHAT_LINE_WHISPER)
CHAT_PRINTF_ALL(AddPartyLine, CHAT_LINE_PARTY)
CHAT_PRINTF_ALL(AddGuildLine, CHAT_LINE_GUILD)
CHAT_PRINTF_ALL(AddAcademyLine, CHAT_LINE_ACADEMY)
#undef CHAT_PRINTF_ALL

void ChatDisplayWin2::AddFlaggedChatLine(const char* pcText)
{
    for (ChatLineListWin* pkList : m_apkLists)
        if (pkList != nullptr)
            pkList->AddFlaggedChat(pcText);
}

// Hands the text to each list as an already chosen kind, whereas AddFlaggedChatLine goes through
// the list's own AddFlaggedChat.
void ChatDisplayWin2::AddFlaggedChatLineDirect(const char* pcText)
{
    for (ChatLineListWin* pkList : m_apkLists)
        if (pkList != nullptr)
            pkList->AddFilteredText(CHAT_LINE_FLAGGED, pcText);
}

void ChatDisplayWin2::AddOwnChatLineDirect(const char* pcText)
{
    for (ChatLineListWin* pkList : m_apkLists)
        if (pkList != nullptr)
            pkList->AddChat(pcText);
}

// Writes to the current tab's list only, so the notice does not appear in the other tabs after a
// switch. Without a current list the notice is dropped.
void ChatDisplayWin2::AddNoticeLine(const char* pcFormat, ...)
{
    if (m_pkCurrentList == nullptr || pcFormat == nullptr)
        return;
    char acText[kTextBytes];
    va_list kArgs;
    va_start(kArgs, pcFormat);
    std::vsnprintf(acText, sizeof(acText), pcFormat, kArgs);
    va_end(kArgs);
    m_pkCurrentList->AddFilteredText(CHAT_LINE_NOTICE, acText);
}

// Goes to the general tab whichever tab is current, and through AddText instead of the
// AddFilteredText that the other printf forms use.
void ChatDisplayWin2::AddGeneralNoticeLine(const char* pcFormat, ...)
{
    if (m_apkLists[TAB_GENERAL] == nullptr || pcFormat == nullptr)
        return;
    char acText[kTextBytes];
    va_list kArgs;
    va_start(kArgs, pcFormat);
    std::vsnprintf(acText, sizeof(acText), pcFormat, kArgs);
    va_end(kArgs);
    m_apkLists[TAB_GENERAL]->AddText(CHAT_LINE_GENERAL_NOTICE, acText);
}

// Does nothing: the arguments are not read and no tab receives a line. Callers can use it like the
// other add-line methods.
void ChatDisplayWin2::AddSystemLine(const char*, ...) {}

// ---- Input ------------------------------------------------------------------------------------------

bool ChatDisplayWin2::IsInputActive() const
{
    return m_pkInput != nullptr && m_pkInput->IsActive();
}

// A missing input line reads as an empty text, so that case needs no null test by the caller.
const char* ChatDisplayWin2::GetInputText() const
{
    return m_pkInput != nullptr ? m_pkInput->GetText() : "";
}

void ChatDisplayWin2::OpenInputWithText(const char* pcText)
{
    if (m_pkInput == nullptr)
        return;
    m_pkInput->SetVisible(true);
    m_pkInput->Activate();
    // The editing field tracks typing past the line's visible width, so that a line cannot run
    // on far beyond what the input shows.
    if (EditBoxBridge* pkBridge = m_pkInput->GetBridge())
    {
        pkBridge->m_ucScrollMode = 1;
        pkBridge->m_iWidthLimit = kInputVisibleWidth;
    }
    // The panel has to be shown together with the input line: Update takes the keyboard away from
    // an active input whose panel is hidden, which would end typing on the next frame.
    if (m_pkInputPanel != nullptr)
        m_pkInputPanel->SetVisible(true);
    // Null keeps whatever was typed before, while "" replaces it with an empty line.
    if (pcText != nullptr)
        m_pkInput->SetTextCaretEnd(pcText);
}

void ChatDisplayWin2::EndInput()
{
    if (m_pkInput != nullptr && m_pkInput->IsActive())
        m_pkInput->Deactivate();
    if (m_pkWhisperName != nullptr && m_pkWhisperName->IsActive())
        m_pkWhisperName->Deactivate();
}

// Ignored outside the whisper tab, where Update keeps the name box hidden. Selecting the whole
// name lets the next typed character replace it.
void ChatDisplayWin2::FocusWhisperName()
{
    if (m_uiCurrentTab != TAB_WHISPER || m_pkWhisperName == nullptr)
        return;
    m_pkWhisperName->Activate();
    m_pkWhisperName->SelectAll();
}

void ChatDisplayWin2::SetWhisperNameText(const char* pcName)
{
    if (m_pkWhisperName != nullptr)
        m_pkWhisperName->SetText(pcName != nullptr ? pcName : "");
}

bool ChatDisplayWin2::IsInputPanelShown() const
{
    return m_pkInputPanel != nullptr && m_pkInputPanel->IsVisible();
}

// Copies the owner's whisper target into the name box; StartWhisperTo works the other way and
// gives the owner a new target. With bSwitch false the tab and the input line are left as they
// are.
void ChatDisplayWin2::SetWhisperTarget(bool bSwitch)
{
    if (m_pkOwner != nullptr)
    {
        // strncpy writes no terminator when the name fills the limit, so the buffer has one extra
        // byte and starts zeroed.
        char acName[ChatWindowOwner::kNameBytes + 1] = {};
        std::strncpy(acName, m_pkOwner->GetWhisperTarget(), ChatWindowOwner::kNameBytes);
        SetWhisperNameText(acName);
    }
    if (bSwitch)
    {
        ChangeTab(TAB_WHISPER, true);
        OpenInputWithText("");
    }
}

// Sets the name box and the owner's target to the same shortened name, so that both places
// SendInput looks in agree. A null name empties both.
void ChatDisplayWin2::StartWhisperTo(const char* pcName)
{
    char acName[ChatWindowOwner::kNameBytes + 1] = {};
    if (pcName != nullptr)
        std::strncpy(acName, pcName, ChatWindowOwner::kNameBytes);
    SetWhisperNameText(acName);
    if (m_pkOwner != nullptr)
        m_pkOwner->SetWhisperTarget(acName);
    ChangeTab(TAB_WHISPER, true);
    OpenInputWithText("");
}

// The tab decides the prefix given to the parser: none for general, "/p ", "/g " or "/a " for
// party, guild and academy. The whisper tab falls through to the code below the switch. True means
// the line is finished with, even when nothing was sent, as with no owner or a blank whisper.
bool ChatDisplayWin2::SendInput(const char* pcText)
{
    if (m_pkOwner == nullptr)
        return true;
    switch (m_uiCurrentTab)
    {
        case TAB_GENERAL:
            m_pkOwner->ParseChatInput(pcText, nullptr, nullptr);
            return true;
        case TAB_PARTY:
            m_pkOwner->ParseChatInput(pcText, "/p ", nullptr);
            return true;
        case TAB_GUILD:
            m_pkOwner->ParseChatInput(pcText, "/g ", nullptr);
            return true;
        case TAB_ACADEMY:
            m_pkOwner->ParseChatInput(pcText, "/a ", nullptr);
            return true;
        default:
            break;
    }
    if (OnlyBlanks(pcText))
        return true;
    char acName[ChatWindowOwner::kNameBytes + 1] = {};
    if (m_pkWhisperName != nullptr && m_pkWhisperName->GetText() != nullptr)
        std::strncpy(acName, m_pkWhisperName->GetText(), ChatWindowOwner::kNameBytes);
    // The name box wins and the owner's target is the fallback. Only a name from the box is tested
    // for a space, since a space would end the name early in the "name text" line built below.
    if (acName[0] == '\0')
        std::strncpy(acName, m_pkOwner->GetWhisperTarget(), ChatWindowOwner::kNameBytes);
    else if (std::strchr(acName, ' ') != nullptr)
        return false;
    // With no name from either place the text goes out after a bare "/w ", so its own first word
    // can serve as the name.
    if (acName[0] == '\0')
    {
        m_pkOwner->ParseChatInput(pcText, "/w ", nullptr);
        return true;
    }
    // Room for the longest name, the space, a full submitted text and the terminator. For the name
    // "Bob" and the text "hi" the parser gets "Bob hi" with the prefix "/w " and the name "Bob".
    char acLine[kSubmitBytes + ChatWindowOwner::kNameBytes + 2];
    std::snprintf(acLine, sizeof(acLine), "%s %s", acName, pcText);
    m_pkOwner->ParseChatInput(acLine, "/w ", acName);
    return true;
}

// Code 2 is a submit from the whisper name box, code 1 sends the input line, and code 4 sends
// nothing but may keep the line open. Any other code clears the input line and hides its row.
void ChatDisplayWin2::OnEvent4(uintptr_t uiCode, uintptr_t)
{
    char acText[kSubmitBytes] = {};
    const char* pcSubmitted = m_pkInput != nullptr ? m_pkInput->GetSubmittedText() : nullptr;
    if (uiCode == 2 && m_pkWhisperName != nullptr)
        pcSubmitted = m_pkWhisperName->GetSubmittedText();
    // Copied into a local buffer before ClearText, so the text to send does not depend on the
    // control that is being emptied.
    std::snprintf(acText, sizeof(acText), "%s", pcSubmitted != nullptr ? pcSubmitted : "");
    if (uiCode != 2 && m_pkInput != nullptr)
        m_pkInput->ClearText();
    if (uiCode == 2)
    {
        // Submitting the name moves the keyboard on to the input line, whose text was left
        // uncleared above so that a half-written message survives.
        if (m_pkInput != nullptr)
            m_pkInput->Activate();
        return;
    }
    if (uiCode == 1)
    {
        if (m_pkOwner != nullptr && m_pkOwner->GetChatRestriction() > 0)
            m_pkOwner->PrintSystemMessage(GetText2ByHash(0x4F19C4B8));
        // A colour tag, or a whisper name with a space, sends nothing and leaves the (emptied)
        // input line open.
        if (HoldsColorTag(acText) || !SendInput(acText))
            return;
    }
    // An empty submit closes the row even when the owner wants the input kept open, which gives
    // the player a way out of typing.
    if ((uiCode == 1 || uiCode == 4) && m_pkOwner != nullptr && m_pkOwner->IsKeepInputOpen() && acText[0] != '\0')
    {
        if (m_pkInput != nullptr)
            m_pkInput->Activate();
        return;
    }
    HideInputRow();
}

// ---- Tabs and filters ----------------------------------------------------------------------------

void ChatDisplayWin2::ChangeTab(uint32_t uiTab, bool bForce)
{
    // An unforced change is refused while the window is not fully faded in. Callers that pass
    // false must therefore expect the old tab to stay current.
    if (uiTab >= kTabCount || (m_kFade.m_fAlpha < 1.0f && !bForce))
        return;
    // Every tab is first put back to grey and hidden, so the steps below only have to light up and
    // show the new one, and choosing the current tab again is harmless.
    for (uint32_t i = 0; i < kTabCount; ++i)
    {
        if (m_apkTabCaptions[i] != nullptr)
        {
            m_apkTabCaptions[i]->SetColorBytes(155, 155, 155, 255);
            m_apkTabCaptions[i]->SetText(GetTextByHash(kTabCaptionKeys[i]));
        }
        if (m_apkLists[i] != nullptr)
            m_apkLists[i]->SetVisible(false);
    }
    // Index and list pointer must change together; otherwise a filter choice would alter one tab's
    // list and be stored under another tab's number.
    m_uiCurrentTab = uiTab;
    m_pkCurrentList = m_apkLists[uiTab];
    if (m_apkTabCaptions[uiTab] != nullptr)
        m_apkTabCaptions[uiTab]->SetColorBytes(255, 255, 0, 255);
    if (m_pkCurrentList != nullptr)
        m_pkCurrentList->SetVisible(true);
}

// Sets a tab's mask and brings its menu into line with it. A mask of 24 (8 + 16) ticks entries 18
// and 19 and unticks the other four.
void ChatDisplayWin2::SetTabFilterMask(uint32_t uiMask, uint32_t uiTab)
{
    if (uiTab >= kTabCount)
        return;
    if (m_apkLists[uiTab] != nullptr)
        m_apkLists[uiTab]->m_uiFilterMask = uiMask;
    for (const TabFilterEntry& kEntry : kTabFilterEntries)
        SetChatMenuCheck(m_apkFilterMenus[uiTab], kEntry.uiEntry, (uiMask & kEntry.uiBits) != 0);
}

// Changes the current list's mask without touching the menu's check marks. OnMenuChoice calls it
// after the player has ticked the entry; SetTabFilterMask is the call that updates both.
void ChatDisplayWin2::AddTabFilterBits(uint32_t uiBits)
{
    if (m_pkCurrentList != nullptr)
        m_pkCurrentList->m_uiFilterMask |= uiBits;
}

void ChatDisplayWin2::RemoveTabFilterBits(uint32_t uiBits)
{
    if (m_pkCurrentList != nullptr)
        m_pkCurrentList->m_uiFilterMask &= ~uiBits;
}

// Builds a new menu at each opening, so the entries follow the owner's present list of recent
// partners. The previous menu is destroyed first.
void ChatDisplayWin2::OpenRecentMenu()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    if (m_spRecentMenu && kUi.IsAlive(m_spRecentMenu.get()))
        kUi.DestroyWindow(m_spRecentMenu.get());
    m_spRecentMenu = CreateChatMenu(this);
    if (!m_spRecentMenu || m_pkOwner == nullptr)
        return;
    for (uint32_t i = 0; i < ChatWindowOwner::kRecentPartnerCount; ++i)
    {
        char acName[ChatWindowOwner::kNameBytes + 1] = {};
        std::strncpy(acName, m_pkOwner->GetRecentWhisperPartner(i), ChatWindowOwner::kNameBytes);
        // The id carries the slot number, not the position in the menu. If slot 0 is empty and
        // slot 1 holds "Bob", his entry gets id 77, and OnMenuChoice subtracts 76 to reach slot 1
        // again.
        if (acName[0] != '\0')
            AddChatMenuEntry(m_spRecentMenu.get(), acName, 76 + i);
    }
    // The layout has to come before the placement below, which reads the menu's height.
    m_spRecentMenu->Layout(0);
    m_spRecentMenu->SetVisible(false);
    if (m_pkRecentButton != nullptr)
    {
        int32_t iX = 0;
        int32_t iY = 0;
        m_pkRecentButton->LocalToScreen(iX, iY);
        // Puts the menu's lower edge at the button's top: with the button at y 500 and a height of
        // 120, the menu starts at y 380.
        m_spRecentMenu->SetPosition(iX, iY - m_spRecentMenu->GetHeight());
    }
    if (m_spRecentMenu->GetEntryCount() > 0)
        kUi.OpenPopup(nullptr, m_spRecentMenu.get());
}

// ---- Frame -------------------------------------------------------------------------------------------

bool ChatDisplayWin2::Hovered()
{
    // Each control is tested by itself in addition to the window and its background. The casts
    // give the list a single element type, which the loop needs to deduce it.
    for (PgWin* pkWin : {static_cast<PgWin*>(m_pkBackground), static_cast<PgWin*>(this),
                         static_cast<PgWin*>(m_pkSpamButton), static_cast<PgWin*>(m_pkCommandToggle),
                         static_cast<PgWin*>(m_pkLock), static_cast<PgWin*>(m_pkScrollUp),
                         static_cast<PgWin*>(m_pkScrollDown), static_cast<PgWin*>(m_pkNewest),
                         static_cast<PgWin*>(m_pkRecentButton), static_cast<PgWin*>(m_pkFilterButton)})
        if (PointerOverWindow(pkWin))
            return true;
    for (PgWinBut* pkTab : m_apkTabButtons)
        if (PointerOverWindow(pkTab))
            return true;
    // An open menu counts as hovering wherever the pointer is, so the window does not fade out
    // while the player chooses from it.
    StackPanelWin* pkFilterMenu = m_apkFilterMenus[m_uiCurrentTab];
    if (pkFilterMenu != nullptr && pkFilterMenu->IsVisible())
        return true;
    if (m_spRecentMenu && m_spRecentMenu->IsVisible())
        return true;
    if (m_bDragging || (m_pkSpamPanel != nullptr && m_pkSpamPanel->IsVisible()))
        return true;
    return StaysVisible();
}

void ChatDisplayWin2::ProcessMouse(bool& rbHovered)
{
    PgWinFrame::ProcessMouse(rbHovered);
    // TakeUiEscape stands last in the condition so that it is only called while the command panel
    // is shown. Called earlier, it could take an Escape meant for something else.
    if (m_pkCommandPanel != nullptr && m_pkCommandPanel->IsVisible() && TakeUiEscape())
    {
        m_pkCommandPanel->SetVisible(false);
        for (PgWinBut* pkButton : m_apkCommandButtons)
            if (pkButton != nullptr)
                pkButton->SetVisible(false);
        if (m_pkOwner != nullptr)
            m_pkOwner->ClearEscapeUnhandled();
    }
}

void ChatDisplayWin2::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    UiWindowManager& kUi = UiWindowManager::Get();
    UpdateScrollingAndImeMarks();

    // Dragging by the tabs while unlocked.
    const int32_t iMouseX = kUi.GetPointerX();
    const int32_t iMouseY = kUi.GetPointerY();
    const bool bLocked = m_pkLock != nullptr && m_pkLock->IsToggled();
    // The device's own state: the frame's button counts may be used up by the controls.
    const NiInputMouse* pkMouse = kUi.GetMouse();
    const bool bLeftDown = pkMouse != nullptr && pkMouse->GetButton(0).m_ucDown != 0;
    if (m_bDragging)
    {
        // Releasing the button ends the drag and gives the tabs back the enabled state they lost
        // at its start. The lock is not looked at during a drag, so locking takes effect from the
        // next one.
        if (!bLeftDown)
        {
            m_bDragging = false;
            for (PgWinBut* pkTab : m_apkTabButtons)
                if (pkTab != nullptr)
                    pkTab->SetEnabled(true);
        }
        else
            SetPosition(GetX() + iMouseX - m_iLastMouseX, GetY() + iMouseY - m_iLastMouseY);
    }
    else if (!bLocked && bLeftDown && m_kFade.m_fAlpha >= 1.0f &&
             !(m_pkBackground != nullptr && m_pkBackground->IsResizing()) &&
             (std::abs(iMouseX - m_iLastMouseX) >= 4 || std::abs(iMouseY - m_iLastMouseY) >= 4))
    {
        // Tests where the pointer was in the previous frame, since the movement that starts a drag
        // may already have carried it off the tab. The threshold of 4 pixels is likewise measured
        // between two frames, not from the point of the press.
        bool bOverTab = false;
        for (PgWinBut* pkTab : m_apkTabButtons)
            bOverTab = bOverTab || (pkTab != nullptr && pkTab->IsPointInside(m_iLastMouseX, m_iLastMouseY));
        if (bOverTab)
        {
            m_bDragging = true;
            for (PgWinBut* pkTab : m_apkTabButtons)
                if (pkTab != nullptr)
                    pkTab->SetEnabled(false);
            // The first movement is applied at once, so the window does not lag behind: at x 100,
            // a pointer going from 40 to 46 puts it at 106.
            SetPosition(GetX() + iMouseX - m_iLastMouseX, GetY() + iMouseY - m_iLastMouseY);
        }
    }
    // Stored after the drag code, which needs the previous frame's position, and on every frame,
    // so that a new drag does not start with a jump.
    m_iLastMouseX = iMouseX;
    m_iLastMouseY = iMouseY;

    // Must run before the captions below, which copy the resulting alpha.
    ApplyFade(Hovered(), 10.0f);
    for (PgWinText* pkCaption : m_apkTabCaptions)
        if (pkCaption != nullptr)
            pkCaption->SetAlpha(m_kFade.m_fAlpha);
    for (PgWinText* pkCaption : {m_pkSpamCheckCaption, m_pkShowFilteredCaption})
        if (pkCaption != nullptr)
            pkCaption->SetAlpha(m_kFade.m_fAlpha);

    if (!IsInputPanelShown() && m_pkInput != nullptr && m_pkInput->IsActive())
        m_pkInput->Deactivate();
    // The name box, its panel and the recent button show only on the whisper tab with the input
    // panel open. This is set anew each frame, so showing them elsewhere would not last.
    const bool bWhisper = m_uiCurrentTab == TAB_WHISPER && IsInputPanelShown();
    for (PgWin* pkWin : {static_cast<PgWin*>(m_pkWhisperNamePanel), static_cast<PgWin*>(m_pkWhisperName),
                         static_cast<PgWin*>(m_pkRecentButton)})
        if (pkWin != nullptr)
            pkWin->SetVisible(bWhisper);
    if (m_pkInputPanel != nullptr)
        m_pkInputPanel->SetPosition(bWhisper ? m_iWhisperInputX : m_iInputX, m_pkInputPanel->GetY());
    PlaceInput();
    // The shifted input line of the whisper tab ends where the normal one does, inside the window.
    if (bWhisper && m_pkInputPanel != nullptr && m_pkInput != nullptr && m_iWhisperInputX > m_iInputX)
    {
        // The cut is taken from the panel's present width on every frame, so it relies on
        // PlaceInput having just set the full width. With a width of 400 and input positions 10
        // and 110, the panel becomes 300 wide and the input 296. The lower limit of 0 keeps a
        // negative width from wrapping to a huge unsigned one.
        m_pkInputPanel->SetSize(
            static_cast<uint32_t>(std::max(m_pkInputPanel->GetWidth() - (m_iWhisperInputX - m_iInputX), 0)),
            static_cast<uint32_t>(m_pkInputPanel->GetHeight()));
        m_pkInput->SetWidth(static_cast<uint32_t>(std::max(m_pkInputPanel->GetWidth() - 4, 0)));
    }
    if (m_pkOwner != nullptr)
        m_pkOwner->HandleChatWheel(m_pkBackground, m_pkCurrentList);
}

void ChatDisplayWin2::OnEvent5(uintptr_t uiCommand, uintptr_t uiArgument)
{
    // Commands handled by the shared panel code stop here, so a case below whose number is also
    // taken there would not be reached.
    if (HandleSharedCommand(uiCommand))
        return;
    switch (uiCommand)
    {
        case 3:
            OpenRecentMenu();
            break;
        case 8:
            OpenMenuAtPointer(m_apkFilterMenus[m_uiCurrentTab]);
            break;
        case 11:
            ChangeTab(TAB_GENERAL, true);
            OpenInputWithText("");
            break;
        case 12:
            ChangeTab(TAB_WHISPER, true);
            OpenInputWithText("/w ");
            break;
        case 13:
            ChangeTab(TAB_GENERAL, true);
            OpenInputWithText("/s ");
            break;
        case 14:
            ChangeTab(TAB_PARTY, true);
            OpenInputWithText("/p ");
            break;
        case 15:
            // Unforced: while the window is faded the old tab stays current, yet the input line
            // still opens with its prefix.
            ChangeTab(TAB_GUILD, false);
            OpenInputWithText("/g ");
            break;
        case 16:
        {
            // The command word comes from the text table, so the slash command follows the loaded
            // texts. The current tab is left alone.
            char acText[kTextBytes];
            std::snprintf(acText, sizeof(acText), "/%s ", GetTextByHash(0x43706657));
            OpenInputWithText(acText);
            break;
        }
        case 17:
            ChangeTab(TAB_WHISPER, false);
            OpenInputWithText("/r ");
            // Only the name box is refreshed here; passing true would replace the "/r " just put
            // in with an empty line.
            SetWhisperTarget(false);
            break;
        case 19:
            ChangeTab(TAB_ACADEMY, true);
            OpenInputWithText("/a ");
            break;
        case 20:
        case 21:
        case 22:
        case 23:
            // Commands 20 to 23 map to tabs 1 to 4, so 22 gives the guild tab. A non-zero argument
            // forces the change, as the Show...Tab methods in the header do.
            ChangeTab(static_cast<uint32_t>(uiCommand - 19), uiArgument != 0);
            break;
        case 24:
            ChangeTab(TAB_GENERAL, uiArgument != 0);
            break;
        case 25:
            ToggleLock();
            break;
        case 26:
            if (m_pkOwner != nullptr)
                m_pkOwner->ToggleBlockListWin();
            break;
        case 27:
            if (m_pkShowFiltered != nullptr)
                SetShowFiltered(!m_pkShowFiltered->IsToggled());
            break;
        case 28:
            ShowSpamPanel(!IsSpamPanelShown());
            break;
        case 29:
            SetSpamThreshold(SpamThresholdPercent());
            break;
        case 30:
            if (m_pkSpamCheck != nullptr)
                SetSpamCheck(!m_pkSpamCheck->IsToggled());
            break;
        default:
            break;
    }
}

// Choices from the different menus arrive here and are told apart by entry id alone: 17 to 22 are
// filters, 59 to 75 emotes and 76 to 81 recent partners. A new menu entry needs an id outside
// these ranges.
void ChatDisplayWin2::OnMenuChoice(const PopupChoice& kChoice)
{
    const uint32_t uiEntry = kChoice.m_uiTag;
    for (const TabFilterEntry& kFilter : kTabFilterEntries)
        if (kFilter.uiEntry == uiEntry && m_pkCurrentList != nullptr)
        {
            if (kChoice.m_uiTicked != 0)
                AddTabFilterBits(kFilter.uiBits);
            else
                RemoveTabFilterBits(kFilter.uiBits);
            // The owner gets the complete mask after the change, not just the altered bits, filed
            // under the current tab.
            if (m_pkOwner != nullptr)
                m_pkOwner->StoreChatTabFilter(m_uiCurrentTab, m_pkCurrentList->m_uiFilterMask);
        }
    // Entry 59 is action 0 and entry 75 is action 16, which makes room for 17 emotes.
    if (uiEntry >= 59 && uiEntry <= 75 && m_pkOwner != nullptr)
        m_pkOwner->UseAction(uiEntry - 59);
    if (uiEntry >= 76 && uiEntry <= 81 && m_pkOwner != nullptr)
    {
        char acName[ChatWindowOwner::kNameBytes + 1] = {};
        // The name is read again from the owner's slot, so an entry whose slot has since become
        // empty does nothing.
        std::strncpy(acName, m_pkOwner->GetRecentWhisperPartner(uiEntry - 76), ChatWindowOwner::kNameBytes);
        if (acName[0] != '\0')
        {
            // Only the name box is set, which is enough because SendInput prefers it to the
            // owner's target.
            SetWhisperNameText(acName);
            ChangeTab(TAB_WHISPER, false);
            OpenInputWithText("");
        }
    }
}
