/*
 * Runs the chat display: it adds lines to the current list, keeps the filter and the input
 * channel, and turns buttons, menu choices and submitted text into calls on the owner. The methods
 * that add lines write to m_pkCurrentList, which SelectList sets, while the filter methods change
 * list 0 only. m_uiChannel decides which prefix OnEvent4 passes along with the submitted text.
 * Update handles scrolling, fading and the mouse wheel each frame, and OnDestroy gives up the
 * menus before the base class cleans up.
 */
#include "client/windows/chat/ChatDisplayWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatLineCategory.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/pattern/WindowClock.h"
#include "engine/core/property/NiMaterialProperty.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// Indexed by list number; SetChannel uses the same four keys for the channels 0 to 3.
constexpr uint32_t kListCaptionKeys[ChatDisplayWin::kListCount] = {0xEF05252B, 0xF54E1743, 0xF605CB45, 0xEEFCDF27};

// Ties the tag of a filter menu entry to the mask bits that it switches.
struct FilterEntry
{
    uint32_t uiEntry;
    uint32_t uiBits;
};
// Ticking entry 19 sets bit 16 in the mask of list 0 and unticking it clears that bit. A tag that
// is not listed changes no bits.
constexpr FilterEntry kFilterEntries[] = {{17, 1}, {18, 8}, {19, 16}, {20, 32}, {21, 4096}};

}  // namespace

ChatDisplayWin::ChatDisplayWin() : ChatPanelWin(kListCount, kCommandButtonCount, 4) {}

ChatDisplayWin::~ChatDisplayWin() = default;

void ChatDisplayWin::OnDestroy()
{
    // The two menus are windows of their own that may already be gone, so the manager is asked
    // before each is destroyed. The channel menu is held by a smart pointer and only needs its
    // reference dropped.
    UiWindowManager& kUi = UiWindowManager::Get();
    for (StackPanelWin* pkMenu : {m_pkFilterMenu, m_pkTargetMenu})
        if (pkMenu != nullptr && kUi.IsAlive(pkMenu))
            kUi.DestroyWindow(pkMenu);
    m_pkFilterMenu = nullptr;
    m_pkTargetMenu = nullptr;
    m_spChannelMenu = nullptr;
    ChatPanelWin::OnDestroy();
}

// ---- Lines ----------------------------------------------------------------------------------------

void ChatDisplayWin::AddPrintf(uint32_t uiCategory, const char* pcFormat, va_list kArgs)
{
    // With no current list the line is dropped, not kept for later.
    if (m_pkCurrentList == nullptr || pcFormat == nullptr)
        return;
    // Longer text is cut to kTextBytes - 1 bytes and still ends with a zero. Formatting uses up
    // kArgs, so it cannot be read a second time here.
    char acText[kTextBytes];
    std::vsnprintf(acText, sizeof(acText), pcFormat, kArgs);
    m_pkCurrentList->AddFilteredText(uiCategory, acText);
}

// Each use defines one printf-style method that differs only in its category. va_start and va_end
// have to stand in the function that has the variable arguments, so the shared part takes a
// va_list. Text that may hold a percent sign has to be passed as an argument of "%s", not as the
// format.
#define CHAT_PRINTF_ENTRY(NAME, CATEGORY)                  \
    void ChatDisplayWin::NAME(const char* pcFormat, ...)   \
    {                                                      \
        va_list kArgs;                                     \
        va_start(kArgs, pcFormat);                         \
        AddPrintf(CATEGORY, pcFormat, kArgs);              \
        va_end(kArgs);                                     \
    }
CHAT_PRINTF_ENTRY(AddFlaggedWhisperLine, CHAT_LINE_FLAGGED_WHISPER)
CHAT_PRINTF_ENTRY(AddShoutLine, CHAT_LINE_SHOUT)
CHAT_PRINTF_ENTRY(AddWhisperLine, CHAT_LINE_WHISPER)
CHAT_PRINTF_ENTRY(AddPartyLine, CHAT_LINE_PARTY)
CHAT_PRINTF_ENTRY(AddGuildLine, CHAT_LINE_GUILD)
CHAT_PRINTF_ENTRY(AddSystemLine, CHAT_LINE_SYSTEM)
CHAT_PRINTF_ENTRY(AddNoticeLine, CHAT_LINE_NOTICE)
CHAT_PRINTF_ENTRY(AddFormattedSystemLine, CHAT_LINE_FORMATTED_SYSTEM)
#undef CHAT_PRINTF_ENTRY

void ChatDisplayWin::AddChatLine(const char* pcText)
{
    if (m_pkCurrentList != nullptr)
        m_pkCurrentList->AddChat(pcText);
}

void ChatDisplayWin::AddOtherChatLine(const char* pcText)
{
    // The text is handed on unformatted, so percent signs have no special meaning at this step and
    // the kTextBytes limit does not apply.
    if (m_pkCurrentList != nullptr)
        m_pkCurrentList->AddFilteredText(CHAT_LINE_OTHER, pcText);
}

// ---- Panel, filter, lists, channel -------------------------------------------------------------

void ChatDisplayWin::SetFilterMask(uint32_t uiMask)
{
    // Replaces the whole mask and then brings the menu into line with it: a mask of 9, which is 1
    // + 8, ticks entries 17 and 18 and unticks 19, 20 and 24.
    if (m_apkLists[0] != nullptr)
        m_apkLists[0]->m_uiFilterMask = uiMask;
    SetChatMenuCheck(m_pkFilterMenu, 17, (uiMask & 1) != 0);
    SetChatMenuCheck(m_pkFilterMenu, 18, (uiMask & 8) != 0);
    SetChatMenuCheck(m_pkFilterMenu, 19, (uiMask & 16) != 0);
    SetChatMenuCheck(m_pkFilterMenu, 20, (uiMask & 32) != 0);
    SetChatMenuCheck(m_pkFilterMenu, 24, (uiMask & 256) != 0);
    SetChatMenuCheck(m_pkFilterMenu, 21, false);
    SetChatMenuCheck(m_pkFilterMenu, 23, true);
}

void ChatDisplayWin::AddFilterBits(uint32_t uiBits)
{
    // Leaves the menu ticks alone, unlike SetFilterMask; OnMenuChoice calls this with the tick
    // already known from the choice.
    if (m_apkLists[0] != nullptr)
        m_apkLists[0]->m_uiFilterMask |= uiBits;
}

void ChatDisplayWin::RemoveFilterBits(uint32_t uiBits)
{
    // Clears only the given bits: a mask of 25 without 8 becomes 17.
    if (m_apkLists[0] != nullptr)
        m_apkLists[0]->m_uiFilterMask &= ~uiBits;
}

void ChatDisplayWin::SelectList(uint32_t uiIndex)
{
    // The index is used for both the lists and the caption keys, so a value of kListCount or more
    // changes nothing.
    if (uiIndex >= kListCount)
        return;
    m_pkCurrentList = m_apkLists[uiIndex];
    if (m_pkCurrentList != nullptr)
        m_pkCurrentList->SetNameMenuDisabled(true);
    // Only the shown list and the caption change here; m_uiChannel, which decides how typed text
    // is sent, keeps its value.
    m_uiCurrentList = uiIndex;
    if (m_pkChannelCaption != nullptr)
        m_pkChannelCaption->SetText(GetTextByHash(kListCaptionKeys[uiIndex]));
}

void ChatDisplayWin::ReportText(const char* pcText)
{
    // The pointer itself travels as the event's integer and no copy is made here, so the text must
    // stay valid for as long as the receiver uses it.
    SendEvent(kReportTextEvent, reinterpret_cast<uintptr_t>(pcText), this);
}

void ChatDisplayWin::SetChannel(uint32_t uiChannel)
{
    auto Caption = [&](uint32_t uiKey) {
        if (m_pkChannelCaption != nullptr)
            m_pkChannelCaption->SetText(GetTextByHash(uiKey));
    };
    switch (uiChannel)
    {
        case 0:
            m_uiChannel = 0;
            Caption(0xEF05252B);
            break;
        case 1:
            m_uiChannel = 1;
            Caption(0xF54E1743);
            break;
        case 2:
            // Party and guild channels need the owner to confirm membership. Otherwise the earlier
            // channel and caption stay and the player gets a message instead.
            if (m_pkOwner != nullptr && m_pkOwner->IsInParty())
            {
                m_uiChannel = 2;
                Caption(0xF605CB45);
            }
            else
                ReportText(GetTextByHash(0x7D9CEEE9));
            break;
        case 3:
            if (m_pkOwner != nullptr && m_pkOwner->IsInGuild())
            {
                m_uiChannel = 3;
                Caption(0xEEFCDF27);
            }
            else
                ReportText(GetTextByHash(0x76816B99));
            break;
        default:
            m_uiChannel = 0;
            break;
    }
}

void ChatDisplayWin::OpenInput(const char* pcText)
{
    if (m_pkInput == nullptr)
        return;
    m_pkInput->Activate();
    if (m_pkInputPanel != nullptr)
        m_pkInputPanel->SetVisible(true);
    // Null leaves the text of the box alone, while an empty string replaces it. After a prefix
    // such as "/w " the caret stands at the end, ready for the rest.
    if (pcText != nullptr)
        m_pkInput->SetTextCaretEnd(pcText);
}

// ---- Frame ----------------------------------------------------------------------------------------

void ChatDisplayWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    UpdateScrollingAndImeMarks();
    // An open menu counts as hovering, because the pointer may leave the window to reach it and
    // the chat should not fade meanwhile.
    const bool bHovered = PointerOverWindow(m_pkBackground) || PointerOverWindow(this) || PointerOverWindow(m_pkChannelButton) ||
                          PointerOverWindow(m_pkFilterButton) || (m_pkFilterMenu != nullptr && m_pkFilterMenu->IsVisible()) ||
                          (m_pkTargetMenu != nullptr && m_pkTargetMenu->IsVisible()) || StaysVisible();
    const bool bShown = ApplyFade(bHovered, 1.0f);
    // The button is shown or hidden as a whole, while the captions below take the alpha of the
    // fade.
    if (m_pkChannelButton != nullptr)
        m_pkChannelButton->SetVisible(bShown);
    const float fMaterialAlpha = m_kFade.MaterialAlpha();
    if (m_pkChannelCaption != nullptr)
        m_pkChannelCaption->SetAlpha(fMaterialAlpha);
    if (m_pkSecondCaption != nullptr)
        m_pkSecondCaption->SetAlpha(fMaterialAlpha);
    if (m_pkOwner != nullptr)
        m_pkOwner->HandleChatWheel(m_pkBackground, m_pkCurrentList);
}

void ChatDisplayWin::OnEvent4(uintptr_t uiCode, uintptr_t)
{
    // Code 1 is the submit. The prefix goes as a separate argument, so "hello" in channel 2 is
    // passed as "hello" and "/p ".
    if (uiCode == 1 && m_pkInput != nullptr && m_pkOwner != nullptr)
    {
        const char* pcText = m_pkInput->GetSubmittedText();
        if (pcText == nullptr)
            pcText = "";
        if (m_uiChannel == 0)
            m_pkOwner->ParseChatInput(pcText, nullptr, nullptr);
        else if (m_uiChannel == 2)
            m_pkOwner->ParseChatInput(pcText, "/p ", nullptr);
        else if (m_uiChannel == 3)
            m_pkOwner->ParseChatInput(pcText, "/g ", nullptr);
    }
    // Reached for every code, so the input row also goes away when nothing was submitted.
    HideInputRow();
}

void ChatDisplayWin::OnEvent5(uintptr_t uiCommand, uintptr_t)
{
    // The shared handler comes first; a command it takes does not reach the switch.
    if (HandleSharedCommand(uiCommand))
        return;
    switch (uiCommand)
    {
        case 3:
            if (m_spChannelMenu && m_pkChannelButton != nullptr && m_pkCommandColumn != nullptr)
            {
                // The menu opens upwards with its lower edge at the button's top: a button at y
                // 200 and a menu 80 high give 120. These values are relative to the command
                // column, so they are converted before the popup is placed on the screen.
                int32_t iX = m_pkChannelButton->GetX();
                int32_t iY = m_pkChannelButton->GetY() - m_spChannelMenu->GetHeight();
                m_pkCommandColumn->LocalToScreen(iX, iY);
                m_spChannelMenu->SetPosition(iX, iY);
                UiWindowManager::Get().OpenPopup(nullptr, m_spChannelMenu.get());
            }
            break;
        // Commands 4 to 7 stand for the lists 0 to 3, so 6 selects list 2.
        case 4:
        case 5:
        case 6:
        case 7:
            SelectList(static_cast<uint32_t>(uiCommand - 4));
            break;
        case 8:
            OpenMenuAtPointer(m_pkFilterMenu);
            break;
        case 11:
            OpenInput("");
            break;
        case 12:
            OpenInput("/w ");
            break;
        case 13:
            OpenInput("/s ");
            break;
        case 14:
            OpenInput("/p ");
            break;
        case 15:
            OpenInput("/g ");
            break;
        case 16:
        {
            // The command word comes from the text table, so the prefix is put together at run
            // time and cut if it exceeds the buffer.
            char acText[kTextBytes];
            std::snprintf(acText, sizeof(acText), "/%s ", GetTextByHash(0x43706657));
            OpenInput(acText);
            break;
        }
        // Button commands and menu tags are separate numbers: 17 here opens the input, while tag
        // 17 in OnMenuChoice switches a filter bit.
        case 17:
            OpenInput("/r ");
            break;
        case 19:
            ToggleLock();
            break;
        default:
            break;
    }
}

void ChatDisplayWin::OnMenuChoice(const PopupChoice& kChoice)
{
    const uint32_t uiEntry = kChoice.m_uiTag;
    // The listed tags differ, so at most one entry matches, and none of them meets a condition
    // after the loop.
    for (const FilterEntry& kFilter : kFilterEntries)
        if (kFilter.uiEntry == uiEntry)
        {
            if (kChoice.m_uiTicked != 0)
                AddFilterBits(kFilter.uiBits);
            else
                RemoveFilterBits(kFilter.uiBits);
        }
    // Tags 25, 26 and 27 choose the channels 0, 2 and 3; the last two go through SetChannel for
    // its membership check. Tags 59 to 75 become the actions 0 to 16, so 60 asks the owner for
    // action 1.
    if (uiEntry == 25)
    {
        m_uiChannel = 0;
        if (m_pkChannelCaption != nullptr)
            m_pkChannelCaption->SetText(GetTextByHash(0xEF05252B));
    }
    else if (uiEntry == 26)
        SetChannel(2);
    else if (uiEntry == 27)
        SetChannel(3);
    else if (uiEntry >= 59 && uiEntry <= 75 && m_pkOwner != nullptr)
        m_pkOwner->UseAction(uiEntry - 59);
}
