/*
 * Runs the hidden input field behind an edit box and turns its messages into UI events for a
 * target text control. A typed key passes through HandleMessage, which posts a change event; the
 * target later reads the text back through GetText. A released Enter, Tab or Escape whose flag is
 * set first stores the text as the entered text and then posts its key notice. The buffers share
 * one size taken from m_iMaxLength, so SetMaxLength must run before text can be read.
 */
#include "client/ui/text/EditBoxBridge.h"

#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "platform/os/CodePage.h"
#include "platform/window/EventPump.h"

#include <algorithm>
#include <cstring>
#include <string.h>

using namespace wnd;

void WipeBytes(void* pvBytes, size_t uiCount)
{
    if (pvBytes != nullptr && uiCount != 0)
        explicit_bzero(pvBytes, uiCount);
}

EditBoxBridge::EditBoxBridge() = default;

EditBoxBridge::~EditBoxBridge()
{
    WipeBuffers();
    // The field wipes its own text as it goes.
    m_spWindow.reset();
}

void EditBoxBridge::WipeBuffers()
{
    const size_t uiSize = static_cast<size_t>(m_iMaxLength) + 1;
    if (m_spText)
        WipeBytes(m_spText.get(), uiSize);
    if (m_spEntered)
        WipeBytes(m_spEntered.get(), uiSize);
    if (m_spWork)
        WipeBytes(m_spWork.get(), uiSize);
}

bool EditBoxBridge::CreateEditWindow(uint32_t uiStyle, const UiRect* pkRect, GlyphAtlasFont* pkFont)
{
    if (m_spWindow)
        return false;
    // On the way through CreateEditBridge m_iMaxLength is still 0 here; SetMaxLength raises the
    // field's limit afterwards.
    m_spWindow = std::make_unique<TextInputField>(uiStyle, static_cast<size_t>(m_iMaxLength));
    // The filter holds a plain pointer to this bridge, so the field must go first; the destructor
    // sees to that.
    m_spWindow->SetFilter([this](const TextInputMessage& kMessage) { return HandleMessage(kMessage) == 1; });
    // Without a rectangle the field is laid out 1600 x 60 (what a long single line needs).
    m_kWindowRect = pkRect != nullptr ? *pkRect : UiRect{0, 0, 1600, 60};
    m_spFont = pkFont;
    return true;
}

void EditBoxBridge::SetMaxLength(int32_t iMaxLength)
{
    iMaxLength = std::clamp(iMaxLength, 0, kEditMaxLength);
    // Buffers only grow. Going from 20 to 10 keeps the 21-byte buffers and m_iMaxLength at 20, and
    // just the field's limit drops to 10. A first call with 0 still allocates one byte each, so
    // the text pointers are valid.
    if (iMaxLength > m_iMaxLength || !m_spText)
    {
        // Wiping comes before m_iMaxLength changes, because the old buffers have the old size. The
        // entered text is lost here, while the next GetText copies the text from the field again.
        WipeBuffers();
        const size_t uiSize = static_cast<size_t>(iMaxLength) + 1;
        m_spText = std::make_unique<char[]>(uiSize);
        m_spEntered = std::make_unique<char[]>(uiSize);
        m_spWork = std::make_unique<char[]>(uiSize);
        m_iMaxLength = iMaxLength;
    }
    if (m_spWindow)
        m_spWindow->SetLimit(static_cast<size_t>(iMaxLength));
}

void EditBoxBridge::SetFocus()
{
    if (m_spWindow)
        TextInputFocus::Get().Set(m_spWindow.get());
}

const char* EditBoxBridge::GetText()
{
    if (!m_spWindow || !m_spText)
        return nullptr;
    const std::string& kText = m_spWindow->GetText();
    const size_t uiCopy = FitCodePage(kText, static_cast<size_t>(m_iMaxLength));
    // Clearing the whole buffer first removes the tail of a longer earlier text and supplies the
    // closing zero, as at most m_iMaxLength bytes are copied. The returned pointer is valid until
    // the buffers grow, but its content changes with the next call.
    WipeBytes(m_spText.get(), static_cast<size_t>(m_iMaxLength) + 1);
    std::memcpy(m_spText.get(), kText.data(), uiCopy);
    return m_spText.get();
}

void EditBoxBridge::SetText(const char* pcText)
{
    if (pcText == nullptr)
        pcText = "";
    if (m_spWindow)
        m_spWindow->SetText(pcText);
    if (m_pkTarget != nullptr)
    {
        // The target gets the text read back from the field, so it shows what the field holds
        // after applying its limit. Without a field it gets the caller's text.
        const char* pcShown = GetText();
        m_pkTarget->SetText(pcShown != nullptr ? pcShown : pcText);
    }
}

void EditBoxBridge::Clear()
{
    // The entered text is left alone, which lets OnEnter and OnTab clear the box after committing.
    SetText("");
    const size_t uiSize = static_cast<size_t>(m_iMaxLength) + 1;
    if (m_spText)
        WipeBytes(m_spText.get(), uiSize);
    if (m_spWork)
        WipeBytes(m_spWork.get(), uiSize);
}

void EditBoxBridge::SetEnteredText(const char* pcText)
{
    if (pcText == nullptr || !m_spEntered)
        return;
    const std::string_view kText(pcText);
    const size_t uiCopy = FitCodePage(kText, static_cast<size_t>(m_iMaxLength));
    // The buffer is wiped before the copy, so pcText must not point into it.
    WipeBytes(m_spEntered.get(), static_cast<size_t>(m_iMaxLength) + 1);
    std::memcpy(m_spEntered.get(), kText.data(), uiCopy);
}

void EditBoxBridge::ClearEnteredText()
{
    if (m_spEntered)
        WipeBytes(m_spEntered.get(), static_cast<size_t>(m_iMaxLength) + 1);
}

void EditBoxBridge::CommitText()
{
    const char* pcText = GetText();
    if (pcText == nullptr || m_iMaxLength == 0)
    {
        ClearEnteredText();
        return;
    }
    // A lead byte whose trail byte is missing at the end is dropped.
    const std::string_view kText(pcText);
    size_t uiKeep = 0;
    // The walk starts at the front because in a double-byte code page a trail byte can have a
    // value that is also a lead byte. For 'A' followed by a lone lead byte, uiKeep goes from 0 to
    // 1, the check finds 1 + 1 >= 2, and just 'A' is kept.
    while (uiKeep < kText.size())
    {
        if (IsLeadByte(static_cast<uint8_t>(kText[uiKeep])) && uiKeep + 1 >= kText.size())
            break;
        uiKeep += CharLengthAt(kText, uiKeep);
    }
    SetEnteredText(std::string(kText.substr(0, uiKeep)).c_str());
}

void EditBoxBridge::ClearAll()
{
    Clear();
    ClearEnteredText();
}

int32_t EditBoxBridge::GetSelectionStart() const
{
    return m_spWindow ? static_cast<int32_t>(m_spWindow->GetSelectionStart()) : 0;
}

void EditBoxBridge::PostChanged(bool bAlways)
{
    if (m_pkTarget == nullptr || !UiWindowManager::Get().IsAlive(m_pkTarget))
        return;
    if (!bAlways)
    {
        // One waiting event covers any number of characters, since the target reads the whole text
        // when it handles the event.
        UiEventRing& kRing = UiWindowManager::Get().GetRing();
        for (uint32_t i = 0; i < kRing.GetQueuedCount(); ++i)
        {
            const UiEventRecord* pkRecord = kRing.GetQueued(i);
            if (pkRecord != nullptr && pkRecord->m_pkTarget == m_pkTarget && pkRecord->m_iType == UI_EVENT_EDIT_CHANGED &&
                pkRecord->m_uiB == reinterpret_cast<uintptr_t>(this))
                return;
        }
    }
    PostUiEvent(m_pkTarget, UI_EVENT_EDIT_CHANGED, 0, reinterpret_cast<uintptr_t>(this));
}

// True tells HandleMessage to withhold the change notice. Each call with text wider than
// m_iWidthLimit is counted, up to m_iMaxLength - 85: with a maximum of 100, fifteen calls pass and
// the sixteenth returns true. With a maximum below 85 it never stops. OnEnter sets the count back
// to 0.
bool EditBoxBridge::ScrollCheckStops()
{
    if (!m_spWindow || !m_spWork || !m_spFont)
        return false;
    const std::string& kText = m_spWindow->GetText();
    const size_t uiCopy = FitCodePage(kText, static_cast<size_t>(m_iMaxLength));
    WipeBytes(m_spWork.get(), static_cast<size_t>(m_iMaxLength) + 1);
    std::memcpy(m_spWork.get(), kText.data(), uiCopy);
    // The font's host face measures, as the desktop would; a font without one changes nothing.
    if (m_spFont->GetFace() == nullptr)
        return false;
    const TextSize kSize = m_spFont->HostMeasure(m_spWork.get(), static_cast<int32_t>(std::strlen(m_spWork.get())));
    if (kSize.cx <= m_iWidthLimit)
        return false;
    if (m_iMaxLength >= 85 && m_iScrollCount >= m_iMaxLength - 85)
        return true;
    ++m_iScrollCount;
    return false;
}

int32_t EditBoxBridge::HandleMessage(const TextInputMessage& kMessage)
{
    const uint32_t uiKey = kMessage.uiKey;
    switch (kMessage.uiMessage)
    {
    case WM_SETCURSOR: return 1;
    case WM_KEYDOWN:
        if (uiKey == VK_TAB || uiKey == VK_ESCAPE)
            return 0;
        if (uiKey == VK_END || uiKey == VK_HOME || uiKey == VK_LEFT || uiKey == VK_UP || uiKey == VK_RIGHT ||
            uiKey == VK_DOWN)
            return kMessage.bShift ? 1 : 0;
        if (uiKey == 0x7F)
            return 1;
        // ScrollCheckStops changes the count, so it is asked last, and just in scroll mode with a
        // target. Whatever it answers, the key itself still goes to the field.
        if (m_pkTarget != nullptr && !(m_ucScrollMode != 0 && ScrollCheckStops()))
            PostChanged(true);
        return 0;
    case WM_KEYUP:
        switch (uiKey)
        {
        case VK_TAB: return OnTab() ? 1 : 0;
        case VK_RETURN: OnEnter(); return 0;
        case VK_ESCAPE: return OnEscape() ? 1 : 0;
        // The game window takes Print Screen from the same key events (the event pump delivers
        // every key to it), so the field only swallows it.
        case VK_SNAPSHOT: return 1;
        default: return 0;
        }
    case WM_CHAR:
        if (uiKey == 9 || uiKey == 0x7F)
            return 1;
        if (uiKey == 13)
            return IsEnterOn() ? 1 : 0;
        // Text committed by the input method comes without key-downs of its own: the target
        // hears of it once per frame.
        PostChanged(false);
        return 0;
    case WM_SYSKEYDOWN: return (uiKey == VK_F10 || uiKey == VK_MENU) ? 1 : 0;
    default: return 0;
    }
}

void EditBoxBridge::PostKeyNotice(int32_t iKey)
{
    PostUiEvent(m_pkTarget, UI_EVENT_EDIT_KEY, static_cast<uintptr_t>(iKey), reinterpret_cast<uintptr_t>(this));
    // What the notice does (the focus moving to the next box, a dialog confirming) must be done
    // before the keys typed after it are read: the keyboard's events wait until the window
    // manager has carried the notice to its end (UiWindowManager::ProcessEvents releases them).
    wnd::EventPump::Get().Hold();
}

bool EditBoxBridge::OnEnter()
{
    if (!IsEnterOn())
        return false;
    // The commit must precede Clear, which empties the field it reads from.
    CommitText();
    m_iScrollCount = 0;
    if (m_ucClearAfterSubmit != 0)
        Clear();
    if (m_pkTarget != nullptr)
        PostKeyNotice(kEditEnter);
    return true;
}

bool EditBoxBridge::OnEscape()
{
    if (!IsEscapeOn())
        return false;
    // Escape commits but does not clear, even when m_ucClearAfterSubmit is set.
    CommitText();
    if (m_pkTarget != nullptr)
        PostKeyNotice(kEditEscape);
    return true;
}

bool EditBoxBridge::OnTab()
{
    if (!IsTabOn())
        return false;
    CommitText();
    if (m_ucClearAfterSubmit != 0)
        Clear();
    if (m_pkTarget != nullptr)
        PostKeyNotice(kEditTab);
    return true;
}

NiRefPtr<EditBoxBridge> CreateEditBridge(uint32_t uiStyle, int32_t iFlags, int32_t iMaxLength, bool bClearAfterSubmit,
                                const UiRect* pkRect, GlyphAtlasFont* pkFont)
{
    NiRefPtr<EditBoxBridge> spBridge(new EditBoxBridge());
    if (!spBridge->CreateEditWindow(uiStyle, pkRect, pkFont))
        return nullptr;
    spBridge->SetFlags(iFlags);
    spBridge->SetMaxLength(iMaxLength);
    spBridge->SetClearAfterSubmit(bClearAfterSubmit);
    return spBridge;
}
