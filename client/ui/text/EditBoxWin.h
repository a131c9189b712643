#pragma once
// EditBoxWin: the game's text-entry field. A window that shows the text of its bridge's hidden
// text-input field (EditBoxBridge.h) in a text control, draws a blinking caret at the field's
// caret, and keeps which edit box has the keyboard focus (one for the whole program, or none).
// Variants come from the style: single line, password (shown as one '*' per byte), digits only,
// multi-line (wrapped, not auto-aligned).
//
// Key flow: keys typed into the focused box reach the hidden field, whose bridge posts event 3
// to the text control (which shows the new text); Enter, Tab or Escape (when enabled) post event
// 4 with 1, 2 or 4 from the bridge to the text control, from it to the edit box and from the box
// to its parent window; the box then gives up the focus.
//
// Texts typed are wiped when the box is cleared or destroyed, and never logged. Main thread only.
#include "client/ui/text/EditBoxBridge.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/text/UiTextElements.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstdint>
#include <string>

class NiScreenElements;

// Window styles of the hidden field.
constexpr uint32_t kEditStyleSingleLine = 0x50000000u;
constexpr uint32_t kEditStylePassword = 0x50000020u;
constexpr uint32_t kEditStyleDigits = 0x50002000u;
constexpr uint32_t kEditStyleMultiLine = 0x50001004u;

// The text node of an edit box. With auto align a text wider than the rectangle is clipped and
// right-aligned (its end, where the caret is, stays visible); a text that fits is left-aligned;
// the node is marked for layout when the alignment changes. Texts it drops are wiped.
class EditTextNode : public UiTextElements
{
public:
    explicit EditTextNode(GlyphAtlasFont* pkFont) : UiTextElements(pkFont) {}
    ~EditTextNode() override;
    void SetText(const char* pcText) override;
    void SetRect(const UiRect& kRect) override;
    void SetAutoAlign(bool bAuto) { m_ucAutoAlign = bAuto ? 1 : 0; }
    bool GetAutoAlign() const { return m_ucAutoAlign != 0; }
    // Horizontal alignment of the node's format: 1 left, 3 right.
    int32_t GetHorizontalAlign() const { return m_iAlign & 0x0F; }

private:
    void ApplyAutoAlign(int32_t iWidth);

    uint8_t m_ucAutoAlign = 1;
};

// Shows one '*' per byte of the real text (a double-byte character shows two); answers the real
// text. Both are wiped when replaced or destroyed.
class PasswordTextNode : public UiTextElements
{
public:
    explicit PasswordTextNode(GlyphAtlasFont* pkFont) : UiTextElements(pkFont) {}
    ~PasswordTextNode() override;
    void SetText(const char* pcText) override;
    const char* GetText() const override { return m_kReal.c_str(); }
    // The stars the node shows.
    const std::string& GetShownText() const { return m_kText; }

private:
    std::string m_kReal;
};

// The text control of an edit box.
class EditTextWin : public PgWinText
{
public:
    ~EditTextWin() override;
    // A text control without font, then the edit text node with the font, sized to the local
    // rectangle.
    virtual bool Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                        PgWin* pkParent);
    // The text, "" when empty.
    const char* GetText() const override;
    void SetAutoAlign(bool bAuto);
    // Event 3: the text from the bridge that came as the second argument.
    void OnEvent3(uintptr_t uiA, uintptr_t uiB) override;
    // Event 4: passed on to the parent window with the same code.
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;

protected:
    using PgWinText::Create;
    virtual NiRefPtr<UiTextElements> MakeNode(GlyphAtlasFont* pkFont);
};

class PasswordEditTextWin : public EditTextWin
{
protected:
    NiRefPtr<UiTextElements> MakeNode(GlyphAtlasFont* pkFont) override;
};

class EditBoxWin : public PgWin
{
public:
    EditBoxWin();
    // Gives up the focus, wipes the texts, releases caret, text control, bridge and font.
    ~EditBoxWin() override;

    void SetWidth(uint32_t uiWidth) override;
    void SetHeight(uint32_t uiHeight) override;
    void Update(float fTime) override;
    void PlayCloseSound() override;
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnDestroy() override;

    virtual const char* GetText();
    virtual const char* GetEnteredText();
    virtual void SetText(const char* pcText);
    // SetText, then the caret to the end (an End key sent to the field).
    virtual void SetTextCaretEnd(const char* pcText);
    virtual void ClearAll();
    virtual void SetTextColor(float fR, float fG, float fB);
    virtual void SetCaretColor(float fR, float fG, float fB);
    virtual void SetFocus();
    virtual void KillFocus(bool bShow);
    virtual bool IsFocused() const;
    virtual bool Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent, uint32_t uiStyle,
                        int32_t iMaxLength, int32_t iKeyFlags, bool bClearAfterSubmit, int32_t iFontIndex,
                        bool bAutoFocus);

    void SetFocusLock(bool bFocusable);
    bool IsFocusable() const { return m_ucFocusable != 0; }
    void RestoreFocus();
    // 1 native, anything else alphanumeric.
    void SetImeNativeMode(int32_t iMode);
    // 1 native, 2 alphanumeric, 0 without a field.
    int32_t GetImeMode() const;
    void SelectAll();

    // The names other windows use for the same operations.
    void Activate() { SetFocus(); }
    void TakeFocus() { SetFocus(); }
    void Deactivate() { KillFocus(true); }
    void DropFocus(bool bShow) { KillFocus(bShow); }
    bool IsActive() const { return IsFocused(); }
    const char* GetSubmittedText() { return GetEnteredText(); }
    void ClearText() { ClearAll(); }

    EditBoxBridge* GetBridge() const { return m_spBridge.get(); }
    EditTextWin* GetTextControl() const { return m_spText.get(); }
    NiScreenElements* GetCaret() const { return m_spCaret.get(); }
    uint32_t GetStyle() const { return m_uiStyle; }
    bool IsCaretShown() const;
    int32_t GetCaretX() const;
    int32_t GetCaretY() const;

private:
    void CreateCaret();

    uint8_t m_ucFocusable = 1;
    uint32_t m_uiStyle = 0;
    NiRefPtr<GlyphAtlasFont> m_spFont;
    NiRefPtr<EditBoxBridge> m_spBridge;
    NiRefPtr<EditTextWin> m_spText;
    NiRefPtr<NiScreenElements> m_spCaret;
    NiRefPtr<NiMaterialProperty> m_spCaretMaterial;
    uint8_t m_ucAutoFocus = 0;
    int32_t m_iCaretPhase = 0;
    int32_t m_iLastToggle = 0;
};

EditBoxWin* CreateEditBox(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent, uint32_t uiStyle,
                          int32_t iMaxLength, int32_t iKeyFlags, bool bClearAfterSubmit, int32_t iFontIndex,
                          bool bAutoFocus);
EditTextWin* CreateEditTextControl(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                                   PgWin* pkParent);
EditTextWin* CreatePasswordTextControl(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                                       PgWin* pkParent);

// The edit box that holds the keyboard focus; null when none. While it is set, key bindings post
// nothing.
EditBoxWin* GetFocusedEditBox();
// The caret blink time in milliseconds (the desktop's 530 ms).
int32_t GetCaretBlinkTime();
void SetCaretBlinkTime(int32_t iMilliseconds);
// Gives the focused box its field's focus back (the game window became active again).
void RestoreFocusedEditCaret();
// The game's window takes the keyboard focus: the focused box (if any) gives it up, keeping its
// text shown, and the system's text field focus is dropped.
void GiveKeyboardFocusToGameWindow();

// Where edit boxes take their fonts: the application's font by index. Without a source (or for
// an index it has no font for) CreateEditBox fails.
using EditFontSource = GlyphAtlasFont* (*)(int32_t iIndex);
void SetEditFontSource(EditFontSource pfnSource);

// Sets a node's local x and y, keeping z.
void SetNodeXY(NiAVObject* pkNode, float fX, float fY);
