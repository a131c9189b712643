#pragma once
// EditBoxBridge: the editing side of an edit box. Typing, caret movement, the clipboard and the
// input method's composition happen in a text-input field of the platform layer (the bridge's
// hidden "window"); the bridge filters the field's messages (no tabs, Enter adds no line break
// when Enter handling is on, no Shift selection with the arrow, Home and End keys, no system
// menu keys), tells its target text control when the text changed (UI event 3) or when Enter,
// Tab or Escape was released (UI event 4 with 1, 2 or 4), and hands out the text. Events the
// keyboard sends after such a key wait in the event pump until the notice has been handled (the
// window manager passes it on and releases them), so that keys typed at any speed land in the box
// that has the focus when they come.
//
// The text, the entered text and a work copy live in three buffers of maximum length + 1 bytes;
// they are overwritten when cleared, resized or destroyed, and never logged. Main thread only.
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWin.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "platform/window/TextInput.h"

#include <cstdint>
#include <memory>

class EditTextWin;

// Key handling flags.
constexpr int32_t kEditEnter = 1;
constexpr int32_t kEditTab = 2;
constexpr int32_t kEditEscape = 4;

// UI events of the edit controls.
constexpr int32_t UI_EVENT_EDIT_CHANGED = 3;
constexpr int32_t UI_EVENT_EDIT_KEY = 4;

// The committed text passes through a 512-byte buffer: the maximum length stays below it.
constexpr int32_t kEditMaxLength = 511;

class EditBoxBridge : public NiRefObject
{
public:
    EditBoxBridge();
    ~EditBoxBridge() override;

    // The filter of the hidden field's messages; 1 = swallowed.
    virtual int32_t HandleMessage(const wnd::TextInputMessage& kMessage);
    // Larger maximums get new buffers (the old ones are wiped); the field's limit follows.
    // Negative values count as 0, values above kEditMaxLength as kEditMaxLength.
    virtual void SetMaxLength(int32_t iMaxLength);
    // The keyboard's text goes to the hidden field.
    virtual void SetFocus();
    // The field's text in the text buffer; null without a field.
    virtual const char* GetText();
    // Sets the field's text (null is "") and the target's.
    virtual void SetText(const char* pcText);
    virtual void Clear();
    virtual const char* GetEnteredText() const { return m_spEntered.get(); }
    virtual void SetEnteredText(const char* pcText);
    virtual void ClearEnteredText();
    // The field's text becomes the entered text (without a lone lead byte at its end).
    virtual void CommitText();
    virtual void ClearAll();
    virtual int32_t GetFlags() const { return m_iFlags; }
    virtual void SetFlags(int32_t iFlags) { m_iFlags = iFlags; }
    virtual bool GetClearAfterSubmit() const { return m_ucClearAfterSubmit != 0; }
    virtual void SetClearAfterSubmit(bool bClear) { m_ucClearAfterSubmit = bClear ? 1 : 0; }
    virtual bool IsEnterOn() const { return (m_iFlags & kEditEnter) != 0; }
    virtual bool IsEscapeOn() const { return (m_iFlags & kEditEscape) != 0; }
    virtual bool IsTabOn() const { return (m_iFlags & kEditTab) != 0; }
    virtual bool OnEnter();
    virtual bool OnEscape();
    virtual bool OnTab();
    virtual void SetTarget(EditTextWin* pkTarget) { m_pkTarget = pkTarget; }
    virtual void ClearTarget() { m_pkTarget = nullptr; }
    // Makes the hidden field with the style (wnd::ES_* bits); the rectangle is kept for the
    // field's layout and the font measures the text for the scroll check. False when it exists
    // already.
    virtual bool CreateEditWindow(uint32_t uiStyle, const UiRect* pkRect, GlyphAtlasFont* pkFont);

    wnd::TextInputField* GetWindow() const { return m_spWindow.get(); }
    EditTextWin* GetTarget() const { return m_pkTarget; }
    int32_t GetMaxLength() const { return m_iMaxLength; }
    // Selection start (the caret when nothing is selected); 0 without a field.
    int32_t GetSelectionStart() const;

    // Scroll mode and width limit are written directly by the owner of the box (the chat input
    // line); the scroll count is the number of key-downs taken past the width limit.
    uint8_t m_ucScrollMode = 0;
    int32_t m_iWidthLimit = 0;
    int32_t m_iScrollCount = 0;

private:
    // Posts event 4 with the key to the target and holds the event pump until it is handled.
    void PostKeyNotice(int32_t iKey);
    // Posts event 3 to the target unless one from this bridge is queued already.
    void PostChanged(bool bAlways);
    bool ScrollCheckStops();
    void WipeBuffers();

    std::unique_ptr<wnd::TextInputField> m_spWindow;
    UiRect m_kWindowRect;
    int32_t m_iMaxLength = 0;
    std::unique_ptr<char[]> m_spText;
    std::unique_ptr<char[]> m_spEntered;
    std::unique_ptr<char[]> m_spWork;
    NiRefPtr<GlyphAtlasFont> m_spFont;
    int32_t m_iFlags = 0;
    uint8_t m_ucClearAfterSubmit = 0;
    EditTextWin* m_pkTarget = nullptr;
};

// Makes a bridge with its hidden field; null when the field cannot be made.
NiRefPtr<EditBoxBridge> CreateEditBridge(uint32_t uiStyle, int32_t iFlags, int32_t iMaxLength, bool bClearAfterSubmit,
                                const UiRect* pkRect, GlyphAtlasFont* pkFont);

// Overwrites bytes so that the compiler keeps the writes (texts the user typed).
void WipeBytes(void* pvBytes, size_t uiCount);
