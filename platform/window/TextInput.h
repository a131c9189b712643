#pragma once
// Text entry over the system's text input: a TextInputField is an edit field that lives only in
// memory (text, caret, selection, byte limit, password, digits-only and multi-line modes, native
// or alphanumeric input mode) and takes its keys and committed text from SDL's keyboard and
// text-input events while it holds the text focus (TextInputFocus). Texts are bytes of the
// game's code page (CodePage.h): a double-byte character is never split by the caret, a
// selection, a deletion or the limit. Text being composed by the input method is only flagged
// (IsComposing); only committed text enters the field.
//
// Every key-down, key-up, character and system key first goes to the field's filter as a window
// message (WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN with the virtual key or the character
// code); a filter that answers true swallows it and the field does nothing with it. Enter and
// Tab key-downs become the characters 13 and 9. Main thread only.
#include "platform/window/EventPump.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace wnd
{
// Edit styles that change the field's behaviour.
constexpr uint32_t ES_MULTILINE = 0x0004;
constexpr uint32_t ES_PASSWORD = 0x0020;
constexpr uint32_t ES_WANTRETURN = 0x1000;
constexpr uint32_t ES_NUMBER = 0x2000;

// Keys the field moves or deletes with.
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_DELETE = 0x2E;

// One message offered to a field's filter.
struct TextInputMessage
{
    uint32_t uiMessage = 0;  // WM_KEYDOWN, WM_KEYUP, WM_CHAR or WM_SYSKEYDOWN
    uint32_t uiKey = 0;      // virtual key; for WM_CHAR the character (a double-byte one as lead << 8 | trail)
    bool bShift = false;
    bool bCtrl = false;
    bool bRepeat = false;
};

class TextInputField
{
public:
    // Answers true to swallow the message.
    using Filter = std::function<bool(const TextInputMessage&)>;

    explicit TextInputField(uint32_t uiStyle, size_t uiLimit = 30000);
    // Gives up the text focus and wipes the text.
    ~TextInputField();
    TextInputField(const TextInputField&) = delete;
    TextInputField& operator=(const TextInputField&) = delete;

    void SetFilter(Filter kFilter) { m_kFilter = std::move(kFilter); }
    uint32_t GetStyle() const { return m_uiStyle; }

    // The most bytes the text may hold; a longer text is cut at a character boundary.
    void SetLimit(size_t uiLimit);
    size_t GetLimit() const { return m_uiLimit; }

    const std::string& GetText() const { return m_kText; }
    // Replaces the text (cut to the limit and, in digits-only mode, kept as given, as the system
    // does); caret at the start, nothing selected.
    void SetText(std::string_view kText);
    // Overwrites the text's bytes and empties it.
    void Wipe();

    // Caret and selection as byte offsets on character boundaries; the caret is the selection's
    // moving end. SetSelection(0, -1) selects everything; a negative start selects nothing and
    // leaves the caret.
    size_t GetCaret() const { return m_uiCaret; }
    size_t GetSelectionStart() const { return std::min(m_uiAnchor, m_uiCaret); }
    size_t GetSelectionEnd() const { return std::max(m_uiAnchor, m_uiCaret); }
    void SetSelection(int64_t iStart, int64_t iEnd);
    std::string GetSelectedText() const;

    // Native (composing) or alphanumeric input mode; native asks the system for composition.
    void SetNativeMode(bool bNative);
    bool IsNativeMode() const { return m_bNative; }
    bool IsComposing() const { return m_bComposing; }

    // The messages the focused field receives; callable directly as well (SendMessage).
    void KeyDown(uint32_t uiKey, bool bShift, bool bCtrl, bool bRepeat = false);
    void KeyUp(uint32_t uiKey, bool bShift = false, bool bCtrl = false);
    void SysKeyDown(uint32_t uiKey);
    // Committed text in the game's code page, character by character.
    void CommitText(std::string_view kText);
    // The input method's text under composition (UTF-8); empty ends the composition.
    void Compose(std::string_view kUtf8);

private:
    bool Offer(uint32_t uiMessage, uint32_t uiKey, bool bShift = false, bool bCtrl = false, bool bRepeat = false) const;
    void InsertChar(std::string_view kChar);
    void ReplaceSelection(std::string_view kText);
    void DeleteSelection();
    size_t PrevBoundary(size_t uiAt) const;
    size_t NextBoundary(size_t uiAt) const;
    void MoveCaret(size_t uiTo, bool bExtend);
    size_t LineStart(size_t uiAt) const;
    size_t LineEnd(size_t uiAt) const;
    void Copy() const;
    void Paste();

    uint32_t m_uiStyle;
    size_t m_uiLimit;
    std::string m_kText;
    size_t m_uiCaret = 0;
    size_t m_uiAnchor = 0;
    bool m_bNative = true;
    bool m_bComposing = false;
    Filter m_kFilter;
};

// The one field that takes the keyboard's text: key and text events of the event pump go to it.
class TextInputFocus
{
public:
    static TextInputFocus& Get();
    // Moves the text focus (null: none). The system's text input is switched on for a field that
    // takes the focus; losing it leaves the switch to the window's owner (text then reaches the
    // game window as it did before).
    void Set(TextInputField* pkField);
    TextInputField* GetField() const { return m_pkField; }
    // Forgets the field when it holds the focus (the field's destructor calls it).
    void Forget(TextInputField* pkField);
    // Asks the system to start or stop composing for the focused field.
    void ApplyMode();

private:
    TextInputFocus() = default;
    void OnEvent(const union SDL_Event& kEvent);

    TextInputField* m_pkField = nullptr;
    EventSubscription m_kSubscription;
};

// Synthetic input for tests and tools, posted to SDL's queue through the event pump (the next
// Pump delivers it): a key by virtual key with modifiers, and committed (or, with bComposing,
// composing) UTF-8 text. False when the key has no host key or the queue refuses the event.
enum KeyMod : uint32_t
{
    KeyModShift = 1,
    KeyModCtrl = 2,
    KeyModAlt = 4,
};
bool PostKeyEvent(uint32_t uiKey, bool bDown, uint32_t uiMods = 0, bool bRepeat = false);
bool PostTextEvent(std::string_view kUtf8, bool bComposing = false);
}  // namespace wnd
