#include "client/windows/chat/ChatDisplayWin.h"

#include "client/data/TextLookup.h"
#include "client/ui/EditBoxWin.h"
#include "client/ui/PgWinBut.h"
#include "client/ui/PgWinSizableFrame.h"
#include "client/ui/PgWinText.h"
#include "client/ui/PopupMenu.h"
#include "client/ui/SlideListWin.h"
#include "client/ui/UiWindowManager.h"
#include "client/windows/chat/ChatLineCategory.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/pattern/WindowClock.h"
#include "engine/core/property/NiMaterialProperty.h"

#include <cstdarg>
#include <cstdio>

namespace
{
constexpr uint32_t kListCaptionKeys[ChatDisplayWin::kListCount] = {0xEF05252B, 0xF54E1743, 0xF605CB45, 0xEEFCDF27};

struct FilterEntry
{
    uint32_t uiEntry;
    uint32_t uiBits;
};
constexpr FilterEntry kFilterEntries[] = {{17, 1}, {18, 8}, {19, 16}, {20, 32}, {21, 4096}};

}  // namespace

ChatDisplayWin::ChatDisplayWin() = default;

ChatDisplayWin::~ChatDisplayWin() = default;

void ChatDisplayWin::OnDestroy()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    for (StackPanelWin* pkMenu : {m_pkFilterMenu, m_pkEmoteMenu, m_pkTargetMenu})
        if (pkMenu != nullptr && kUi.IsAlive(pkMenu))
            kUi.DestroyWindow(pkMenu);
    m_pkFilterMenu = nullptr;
    m_pkEmoteMenu = nullptr;
    m_pkTargetMenu = nullptr;
    m_spChannelMenu = nullptr;
    PgWinFrame::OnDestroy();
}

// ---- Lines ----------------------------------------------------------------------------------------

void ChatDisplayWin::AddPrintf(uint32_t uiCategory, const char* pcFormat, va_list kArgs)
{
    if (m_pkCurrentList == nullptr || pcFormat == nullptr)
        return;
    char acText[kTextBytes];
    std::vsnprintf(acText, sizeof(acText), pcFormat, kArgs);
    m_pkCurrentList->AddFilteredText(uiCategory, acText);
}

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
    if (m_pkCurrentList != nullptr)
        m_pkCurrentList->AddFilteredText(CHAT_LINE_OTHER, pcText);
}

// ---- Panel, filter, lists, channel -------------------------------------------------------------

void ChatDisplayWin::GetPanelSize(int32_t& riWidth, int32_t& riHeight) const
{
    riWidth = m_pkBackground != nullptr ? m_pkBackground->GetWidth() : 0;
    riHeight = m_pkBackground != nullptr ? m_pkBackground->GetHeight() : 0;
}

void ChatDisplayWin::ResizePanel(int32_t iWidth, int32_t iHeight)
{
    if (m_pkBackground == nullptr || iWidth < 0 || iHeight < 0)
        return;
    const int32_t iOldW = m_pkBackground->GetWidth();
    const int32_t iOldH = m_pkBackground->GetHeight();
    m_pkBackground->SetSize(static_cast<uint32_t>(iWidth), static_cast<uint32_t>(iHeight));
    SizableFrameResize kChange{iOldW - iWidth, 0, iWidth - iOldW, iHeight - iOldH};
    SendEvent(PgWinSizableFrame::kResizeEvent, reinterpret_cast<uintptr_t>(&kChange), this);
}

void ChatDisplayWin::ApplyPanelChange(int32_t iDX, int32_t iDY, int32_t iDW, int32_t)
{
    if (m_pkBackground == nullptr)
        return;
    SetPosition(GetX(), GetY() + iDY);
    m_pkBackground->SetPosition(m_pkBackground->GetX() + iDX, m_pkBackground->GetY());
    if (iDW != 0 && iDX == 0)
    {
        SetPosition(GetX() + iDW, GetY());
        m_pkBackground->SetPosition(m_pkBackground->GetX() - iDW, m_pkBackground->GetY());
    }
    const int32_t iBorderX = static_cast<int32_t>(m_pkBackground->GetCornerWidth());
    const int32_t iBorderY = static_cast<int32_t>(m_pkBackground->GetCornerHeight());
    const int32_t iInnerW = std::max(m_pkBackground->GetWidth() - 2 * iBorderX, 0);
    const int32_t iInnerH = std::max(m_pkBackground->GetHeight() - 2 * iBorderY, 0);
    for (ChatLineListWin* pkList : m_apkLists)
    {
        if (pkList == nullptr)
            continue;
        pkList->SetPosition(m_pkBackground->GetX() + iBorderX, m_pkBackground->GetY() + iBorderY);
        pkList->SetWidth(static_cast<uint32_t>(iInnerW));
        pkList->SetHeight(static_cast<uint32_t>(iInnerH));
        pkList->Update(0.0f);
    }
    const int32_t iPanelW = m_pkBackground->GetWidth();
    const int32_t iPanelH = m_pkBackground->GetHeight();
    if (m_pkCommandColumn != nullptr)
        m_pkCommandColumn->SetPosition(GetWidth() - iPanelW, m_pkCommandColumn->GetY());
    if (m_pkScrollColumn != nullptr)
        m_pkScrollColumn->SetPosition(GetWidth() - iPanelW, iPanelH);
    if (m_pkFilterColumn != nullptr)
        m_pkFilterColumn->SetPosition(GetWidth(), iPanelH);
    if (m_pkInputPanel != nullptr)
    {
        static_cast<PgWinSizableFrame*>(m_pkInputPanel)
            ->SetSize(static_cast<uint32_t>(std::max(iPanelW - m_iInputWidthDifference, 0)),
                      static_cast<uint32_t>(m_pkInputPanel->GetHeight()));
        if (m_pkInput != nullptr)
        {
            m_pkInput->SetWidth(static_cast<uint32_t>(std::max(m_pkInputPanel->GetWidth() - 4, 0)));
            m_pkInput->SetHeight(static_cast<uint32_t>(std::max(m_pkInputPanel->GetHeight() - 1, 0)));
            m_pkInput->SetPosition(m_pkInputPanel->GetX() + 4, m_pkInputPanel->GetY() + 4);
        }
    }
}

void ChatDisplayWin::SetFilterMask(uint32_t uiMask)
{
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
    if (m_apkLists[0] != nullptr)
        m_apkLists[0]->m_uiFilterMask |= uiBits;
}

void ChatDisplayWin::RemoveFilterBits(uint32_t uiBits)
{
    if (m_apkLists[0] != nullptr)
        m_apkLists[0]->m_uiFilterMask &= ~uiBits;
}

void ChatDisplayWin::SelectList(uint32_t uiIndex)
{
    if (uiIndex >= kListCount)
        return;
    m_pkCurrentList = m_apkLists[uiIndex];
    if (m_pkCurrentList != nullptr)
        m_pkCurrentList->SetNameMenuDisabled(true);
    m_uiCurrentList = uiIndex;
    if (m_pkChannelCaption != nullptr)
        m_pkChannelCaption->SetText(GetTextByHash(kListCaptionKeys[uiIndex]));
}

void ChatDisplayWin::ReportText(const char* pcText)
{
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

uint32_t ChatDisplayWin::ResizeCursorState() const
{
    if (m_pkBackground == nullptr || m_kFade.m_fAlpha < 1.0f)
        return 0;
    if (m_pkBackground->IsResizing())
        return 2;
    return PointerOnWindowCorner(m_pkBackground) ? 1 : 0;
}

bool ChatDisplayWin::StaysVisible() const
{
    return m_pkOwner == nullptr || !m_pkOwner->IsChatAutoHide();
}

void ChatDisplayWin::OpenInput(const char* pcText)
{
    if (m_pkInput == nullptr)
        return;
    m_pkInput->Activate();
    if (m_pkInputPanel != nullptr)
        m_pkInputPanel->SetVisible(true);
    if (pcText != nullptr)
        m_pkInput->SetTextCaretEnd(pcText);
}

// ---- Frame ----------------------------------------------------------------------------------------

void ChatDisplayWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    const WindowClockTime kClock = GetWindowClock();
    // Held scroll buttons repeat every 0.1 s.
    if (m_pkCurrentList != nullptr)
    {
        if (m_pkScrollUp != nullptr && m_pkScrollUp->GetLook() == PgWinBut::LOOK_PRESSED)
            for (; kClock.fNow - m_fScrollUpPressTime >= 0.1f; m_fScrollUpPressTime += 0.1f)
                m_pkCurrentList->ScrollUp();
        if (m_pkScrollDown != nullptr && m_pkScrollDown->GetLook() == PgWinBut::LOOK_PRESSED)
            for (; kClock.fNow - m_fScrollDownPressTime >= 0.1f; m_fScrollDownPressTime += 0.1f)
                m_pkCurrentList->ScrollDown();
    }
    if (m_pkInputPanel != nullptr && m_pkInputPanel->IsVisible() && m_pkInput != nullptr)
    {
        const int32_t iMode = m_pkInput->GetImeMode();
        if (m_pkImeNative != nullptr)
            m_pkImeNative->SetVisible(iMode == 1);
        if (m_pkImeAlpha != nullptr)
            m_pkImeAlpha->SetVisible(iMode == 2);
    }
    const bool bHovered = PointerOverWindow(m_pkBackground) || PointerOverWindow(this) || PointerOverWindow(m_pkChannelButton) ||
                          PointerOverWindow(m_pkFilterButton) || (m_pkFilterMenu != nullptr && m_pkFilterMenu->IsVisible()) ||
                          (m_pkTargetMenu != nullptr && m_pkTargetMenu->IsVisible()) || StaysVisible();
    const bool bResizing = m_pkBackground != nullptr && m_pkBackground->IsResizing();
    const bool bShown = m_kFade.Step(bHovered, bResizing, kClock.fStep, 1.0f);
    if (m_pkBackground != nullptr)
        m_pkBackground->SetVisible(bShown);
    if (m_pkChannelButton != nullptr)
        m_pkChannelButton->SetVisible(bShown);
    SetEnabled(bShown);
    const float fMaterialAlpha = m_kFade.MaterialAlpha();
    if (m_spFrameMaterial)
    {
        m_spFrameMaterial->SetAlpha(fMaterialAlpha);
        m_spFrameMaterial->IncrementRevisionID();
    }
    if (m_pkChannelCaption != nullptr)
        m_pkChannelCaption->SetAlpha(fMaterialAlpha);
    if (m_pkSecondCaption != nullptr)
        m_pkSecondCaption->SetAlpha(fMaterialAlpha);
    if (m_pkOwner != nullptr)
        m_pkOwner->HandleChatWheel(m_pkBackground, m_pkCurrentList);
}

void ChatDisplayWin::OnEvent4(uintptr_t uiCode, uintptr_t)
{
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
    for (PgWin* pkWin : {static_cast<PgWin*>(m_pkInputPanel), static_cast<PgWin*>(m_pkImeNative),
                         static_cast<PgWin*>(m_pkImeAlpha)})
        if (pkWin != nullptr)
            pkWin->SetVisible(false);
}

void ChatDisplayWin::OnEvent5(uintptr_t uiCommand, uintptr_t)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    auto OpenAtPointer = [&](StackPanelWin* pkMenu) {
        if (pkMenu == nullptr)
            return;
        pkMenu->SetPosition(kUi.GetPointerX(), kUi.GetPointerY());
        kUi.OpenPopup(nullptr, pkMenu);
    };
    switch (uiCommand)
    {
        case 0:
            if (m_pkCurrentList != nullptr)
                m_pkCurrentList->ScrollUp();
            break;
        case 1:
            if (m_pkCurrentList != nullptr)
                m_pkCurrentList->ScrollDown();
            break;
        case 2:
            if (m_pkCurrentList != nullptr)
                m_pkCurrentList->ScrollToNewest();
            break;
        case 3:
            if (m_spChannelMenu && m_pkChannelButton != nullptr && m_pkCommandColumn != nullptr)
            {
                int32_t iX = m_pkChannelButton->GetX();
                int32_t iY = m_pkChannelButton->GetY() - m_spChannelMenu->GetHeight();
                m_pkCommandColumn->LocalToScreen(iX, iY);
                m_spChannelMenu->SetPosition(iX, iY);
                kUi.OpenPopup(nullptr, m_spChannelMenu.get());
            }
            break;
        case 4:
        case 5:
        case 6:
        case 7:
            SelectList(static_cast<uint32_t>(uiCommand - 4));
            break;
        case 8:
            OpenAtPointer(m_pkFilterMenu);
            break;
        case 9:
            if (m_pkOwner != nullptr)
                m_pkOwner->RequestDept32Cmd5();
            break;
        case 10:
            if (m_pkCommandPanel != nullptr)
            {
                const bool bShow = !m_pkCommandPanel->IsVisible();
                m_pkCommandPanel->SetVisible(bShow);
                for (PgWinBut* pkButton : m_apkCommandButtons)
                    if (pkButton != nullptr)
                        pkButton->SetVisible(bShow);
            }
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
            char acText[kTextBytes];
            std::snprintf(acText, sizeof(acText), "/%s ", GetTextByHash(0x43706657));
            OpenInput(acText);
            break;
        }
        case 17:
            OpenInput("/r ");
            break;
        case 18:
            OpenAtPointer(m_pkEmoteMenu);
            break;
        case 19:
            if (m_pkLock != nullptr)
            {
                const bool bLocked = !m_pkLock->IsToggled();
                m_pkLock->SetToggle(bLocked);
                SetMovable(!bLocked);
                if (m_pkBackground != nullptr)
                    m_pkBackground->SetLocked(bLocked);
            }
            break;
        default:
            break;
    }
}

void ChatDisplayWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    switch (iKind)
    {
        case UI_RAW_LEFT_PRESSED:
            if (pkSender == m_pkBackground || (pkSender != nullptr && pkSender == m_pkCurrentList))
                m_kFade.m_fHoverDelay = 0.0f;
            else if (pkSender != nullptr && pkSender == m_pkScrollDown)
                m_fScrollDownPressTime = GetWindowClock().fNow;
            else if (pkSender != nullptr && pkSender == m_pkScrollUp)
                m_fScrollUpPressTime = GetWindowClock().fNow;
            break;
        case UI_RAW_RIGHT_PRESSED:
            if (pkSender == m_pkBackground || (pkSender != nullptr && pkSender == m_pkCurrentList))
                m_kFade.m_fHoverDelay = 0.0f;
            break;
        case PgWinSizableFrame::kResizeEvent:
            if (uiData != 0)
            {
                const auto* pkChange = reinterpret_cast<const SizableFrameResize*>(uiData);
                ApplyPanelChange(pkChange->m_iDeltaX, pkChange->m_iDeltaY, pkChange->m_iDeltaWidth,
                                 pkChange->m_iDeltaHeight);
            }
            break;
        case PopupMenuEntry::kChoiceKind:
        {
            if (uiData == 0)
                break;
            const auto* pkChoice = reinterpret_cast<const PopupChoice*>(uiData);
            const uint32_t uiEntry = pkChoice->m_uiTag;
            for (const FilterEntry& kFilter : kFilterEntries)
                if (kFilter.uiEntry == uiEntry)
                {
                    if (pkChoice->m_uiTicked != 0)
                        AddFilterBits(kFilter.uiBits);
                    else
                        RemoveFilterBits(kFilter.uiBits);
                }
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
            break;
        }
        default:
            break;
    }
}
