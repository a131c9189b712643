/*
 * Turns SDL key and text events into edits of an in-memory text held as code-page bytes.
 * TextInputFocus subscribes to the event pump while a field has the focus, translates the events
 * and calls that field, whose filter sees a message before the field acts on it. Edits go through
 * the selection: keys set the anchor and caret, DeleteSelection and ReplaceSelection change the
 * bytes, and MoveCaret brings both offsets back together. Offsets have to stay on character
 * boundaries, so movement uses helpers that step by whole characters. The Post functions at the
 * end feed made-up events into the same path.
 */
#include "platform/window/TextInput.h"

#include "platform/os/CodePage.h"

#include <SDL.h>
#include <cstring>

namespace wnd
{
TextInputField::TextInputField(uint32_t uiStyle, size_t uiLimit) : m_uiStyle(uiStyle), m_uiLimit(uiLimit) {}

TextInputField::~TextInputField()
{
    // The focus is given up first, so the event handler no longer holds a pointer to this field
    // once its members go.
    TextInputFocus::Get().Forget(this);
    Wipe();
}

void TextInputField::SetLimit(size_t uiLimit)
{
    m_uiLimit = uiLimit;
    if (m_kText.size() > m_uiLimit)
    {
        // The cut-off bytes are zeroed before the resize, because shrinking a string leaves its
        // old bytes in the buffer. Caret and anchor are then pulled back to the new end if they
        // lay beyond it.
        const size_t uiKeep = FitCodePage(m_kText, m_uiLimit);
        std::fill(m_kText.begin() + static_cast<std::ptrdiff_t>(uiKeep), m_kText.end(), '\0');
        m_kText.resize(uiKeep);
        m_uiCaret = std::min(m_uiCaret, uiKeep);
        m_uiAnchor = std::min(m_uiAnchor, uiKeep);
    }
}

void TextInputField::SetText(std::string_view kText)
{
    Wipe();
    m_kText.assign(kText.substr(0, FitCodePage(kText, m_uiLimit)));
}

void TextInputField::Wipe()
{
    std::fill(m_kText.begin(), m_kText.end(), '\0');
    m_kText.clear();
    m_uiCaret = 0;
    m_uiAnchor = 0;
}

void TextInputField::SetSelection(int64_t iStart, int64_t iEnd)
{
    if (iStart < 0)
    {
        m_uiAnchor = m_uiCaret;
        return;
    }
    // Offsets past the end (or -1) mean the end; offsets inside a pair move to its start.
    auto Clamp = [this](int64_t iAt) {
        const size_t uiAt = (iAt < 0 || static_cast<uint64_t>(iAt) > m_kText.size()) ? m_kText.size()
                                                                                      : static_cast<size_t>(iAt);
        // The walk starts at 0 because a byte alone does not tell whether it opens a character or
        // ends a pair. With a pair followed by 'a' (3 bytes), offset 1 gives 0, offset 2 stays 2
        // and -1 gives 3.
        size_t i = 0;
        while (i < uiAt)
        {
            const size_t uiNext = i + CharLengthAt(m_kText, i);
            if (uiNext > uiAt)
                break;
            i = uiNext;
        }
        return i;
    };
    m_uiAnchor = Clamp(iStart);
    m_uiCaret = Clamp(iEnd);
}

std::string TextInputField::GetSelectedText() const
{
    return m_kText.substr(GetSelectionStart(), GetSelectionEnd() - GetSelectionStart());
}

void TextInputField::SetNativeMode(bool bNative)
{
    // Without the focus the mode is just stored; TextInputFocus::Set applies it when the field
    // gets the focus.
    m_bNative = bNative;
    if (TextInputFocus::Get().GetField() == this)
        TextInputFocus::Get().ApplyMode();
}

bool TextInputField::Offer(uint32_t uiMessage, uint32_t uiKey, bool bShift, bool bCtrl, bool bRepeat) const
{
    if (!m_kFilter)
        return false;
    TextInputMessage kMessage;
    kMessage.uiMessage = uiMessage;
    kMessage.uiKey = uiKey;
    kMessage.bShift = bShift;
    kMessage.bCtrl = bCtrl;
    kMessage.bRepeat = bRepeat;
    return m_kFilter(kMessage);
}

size_t TextInputField::PrevBoundary(size_t uiAt) const
{
    // Steps forward from the start and remembers the last character begun before uiAt. For a pair
    // followed by 'a', 3 gives 2 and 2 gives 0; at 0 the loop does not run and the result is 0.
    size_t i = 0;
    size_t uiPrev = 0;
    while (i < uiAt && i < m_kText.size())
    {
        uiPrev = i;
        i += CharLengthAt(m_kText, i);
    }
    return uiPrev;
}

size_t TextInputField::NextBoundary(size_t uiAt) const
{
    return uiAt < m_kText.size() ? uiAt + CharLengthAt(m_kText, uiAt) : m_kText.size();
}

size_t TextInputField::LineStart(size_t uiAt) const
{
    if ((m_uiStyle & ES_MULTILINE) == 0)
        return 0;
    // The search begins one byte before uiAt, so a caret standing on a line break belongs to the
    // line which that break ends. In "ab", newline, "cd", offset 2 gives 0 and offset 3 gives 3.
    // At offset 0 the subtraction would wrap round, hence the separate case.
    const size_t uiBreak = uiAt == 0 ? std::string::npos : m_kText.rfind('\n', uiAt - 1);
    return uiBreak == std::string::npos ? 0 : uiBreak + 1;
}

size_t TextInputField::LineEnd(size_t uiAt) const
{
    if ((m_uiStyle & ES_MULTILINE) == 0)
        return m_kText.size();
    const size_t uiBreak = m_kText.find('\n', uiAt);
    return uiBreak == std::string::npos ? m_kText.size() : uiBreak;
}

void TextInputField::MoveCaret(size_t uiTo, bool bExtend)
{
    m_uiCaret = uiTo;
    if (!bExtend)
        m_uiAnchor = uiTo;
}

void TextInputField::DeleteSelection()
{
    const size_t uiStart = GetSelectionStart();
    const size_t uiEnd = GetSelectionEnd();
    if (uiStart == uiEnd)
        return;
    // The removed bytes are overwritten where they stood before the tail moves over them.
    std::fill(m_kText.begin() + static_cast<std::ptrdiff_t>(uiStart), m_kText.begin() + static_cast<std::ptrdiff_t>(uiEnd), '\0');
    m_kText.erase(uiStart, uiEnd - uiStart);
    MoveCaret(uiStart, false);
}

void TextInputField::ReplaceSelection(std::string_view kText)
{
    const size_t uiSelected = GetSelectionEnd() - GetSelectionStart();
    // The selected bytes count as free, since they are about to go. With a limit of 10, 9 bytes of
    // text and 3 of them selected, the room is 10 - 6 = 4. The min keeps the unsigned subtraction
    // from wrapping when the unselected rest alone exceeds the limit.
    const size_t uiRoom = m_uiLimit - std::min(m_uiLimit, m_kText.size() - uiSelected);
    const std::string_view kFit = kText.substr(0, FitCodePage(kText, uiRoom));
    if (kFit.empty() && !kText.empty())
        return;  // nothing fits: the selection stays
    DeleteSelection();
    m_kText.insert(m_uiCaret, kFit);
    MoveCaret(m_uiCaret + kFit.size(), false);
}

void TextInputField::InsertChar(std::string_view kChar)
{
    const uint8_t ucFirst = static_cast<uint8_t>(kChar[0]);
    if ((m_uiStyle & ES_NUMBER) != 0 && !(kChar.size() == 1 && ucFirst >= '0' && ucFirst <= '9'))
        return;
    // Control characters and 0x7F are dropped, but newline and tab pass, because KeyDown sends
    // them here for Enter and Tab in a multi-line field.
    if (kChar.size() == 1 && (ucFirst < 0x20 || ucFirst == 0x7F) && ucFirst != '\n' && ucFirst != '\t')
        return;
    // A character is taken whole or not at all.
    const size_t uiSelected = GetSelectionEnd() - GetSelectionStart();
    if (m_kText.size() - uiSelected + kChar.size() > m_uiLimit)
        return;
    ReplaceSelection(kChar);
}

void TextInputField::Copy() const
{
    if ((m_uiStyle & ES_PASSWORD) != 0 || GetSelectionStart() == GetSelectionEnd())
        return;
    const std::string kUtf8 = Utf8FromCodePage(GetSelectedText());
    SDL_SetClipboardText(kUtf8.c_str());
}

void TextInputField::Paste()
{
    char* pcUtf8 = SDL_GetClipboardText();
    if (pcUtf8 == nullptr)
        return;
    std::string kText = CodePageFromUtf8(pcUtf8);
    SDL_free(pcUtf8);
    // The clipboard text is filtered one character at a time into kKept, then goes in as one
    // replacement. A digits-only field keeps the digits; otherwise single-byte control characters
    // are dropped, apart from newline in a multi-line field, so a CR LF pair is reduced there to a
    // lone newline.
    std::string kKept;
    for (size_t i = 0; i < kText.size(); i += CharLengthAt(kText, i))
    {
        const std::string_view kChar(kText.data() + i, CharLengthAt(kText, i));
        const uint8_t ucFirst = static_cast<uint8_t>(kChar[0]);
        if ((m_uiStyle & ES_NUMBER) != 0 && !(ucFirst >= '0' && ucFirst <= '9'))
            continue;
        if (kChar.size() == 1 && ucFirst < 0x20 && !((m_uiStyle & ES_MULTILINE) != 0 && ucFirst == '\n'))
            continue;
        kKept.append(kChar);
    }
    ReplaceSelection(kKept);
}

void TextInputField::KeyDown(uint32_t uiKey, bool bShift, bool bCtrl, bool bRepeat)
{
    if (Offer(WM_KEYDOWN, uiKey, bShift, bCtrl, bRepeat))
        return;
    const bool bMulti = (m_uiStyle & ES_MULTILINE) != 0;
    switch (uiKey)
    {
    case VK_LEFT:
        if (!bShift && GetSelectionStart() != GetSelectionEnd())
            MoveCaret(GetSelectionStart(), false);
        else
            MoveCaret(PrevBoundary(m_uiCaret), bShift);
        return;
    case VK_RIGHT:
        if (!bShift && GetSelectionStart() != GetSelectionEnd())
            MoveCaret(GetSelectionEnd(), false);
        else
            MoveCaret(NextBoundary(m_uiCaret), bShift);
        return;
    case VK_HOME: MoveCaret(bCtrl ? 0 : LineStart(m_uiCaret), bShift); return;
    case VK_END: MoveCaret(bCtrl ? m_kText.size() : LineEnd(m_uiCaret), bShift); return;
    case VK_UP:
        // The column is not kept: the caret lands at the start of the line above. In "ab",
        // newline, "cd", a caret at 4 has its line start at 3, and LineStart(2) gives 0.
        if (bMulti && LineStart(m_uiCaret) > 0)
            MoveCaret(LineStart(LineStart(m_uiCaret) - 1), bShift);
        return;
    case VK_DOWN:
        if (bMulti && LineEnd(m_uiCaret) < m_kText.size())
            MoveCaret(LineEnd(m_uiCaret) + 1, bShift);
        return;
    case VK_DELETE:
        // With nothing selected, the next character is selected first and then deleted like any
        // selection. At the end of the text NextBoundary returns the same offset, so nothing is
        // removed.
        if (GetSelectionStart() == GetSelectionEnd())
            m_uiAnchor = NextBoundary(m_uiCaret);
        DeleteSelection();
        return;
    case VK_BACK:
        if (Offer(WM_CHAR, 8))
            return;
        if (GetSelectionStart() == GetSelectionEnd())
            m_uiAnchor = PrevBoundary(m_uiCaret);
        DeleteSelection();
        return;
    case VK_RETURN:
        if (!Offer(WM_CHAR, 13) && bMulti)
            InsertChar("\n");
        return;
    case VK_TAB:
        if (!Offer(WM_CHAR, 9) && bMulti)
            InsertChar("\t");
        return;
    default: break;
    }
    if (!bCtrl)
        return;
    switch (uiKey)
    {
    case 'A': SetSelection(0, -1); return;
    case 'C': Copy(); return;
    case 'X':
        if ((m_uiStyle & ES_PASSWORD) == 0)
        {
            Copy();
            DeleteSelection();
        }
        return;
    case 'V': Paste(); return;
    default: return;
    }
}

void TextInputField::KeyUp(uint32_t uiKey, bool bShift, bool bCtrl)
{
    Offer(WM_KEYUP, uiKey, bShift, bCtrl);
}

void TextInputField::SysKeyDown(uint32_t uiKey)
{
    Offer(WM_SYSKEYDOWN, uiKey);
}

void TextInputField::CommitText(std::string_view kText)
{
    // Committed text ends the composition, so the flag goes even when the filter swallows every
    // character.
    m_bComposing = false;
    for (size_t i = 0; i < kText.size();)
    {
        const size_t uiLength = CharLengthAt(kText, i);
        const std::string_view kChar = kText.substr(i, uiLength);
        i += uiLength;
        if (uiLength == 2 && !IsLeadByte(static_cast<uint8_t>(kChar[0])))
            continue;
        if (uiLength == 1 && IsLeadByte(static_cast<uint8_t>(kChar[0])))
            continue;  // a lead byte without its trail byte
        // The casts to uint8_t stop a byte above 0x7F from being sign-extended into the code. Lead
        // 0xB0 and trail 0xA1 give 0xB0A1.
        const uint32_t uiCode = uiLength == 2 ? (static_cast<uint32_t>(static_cast<uint8_t>(kChar[0])) << 8) |
                                                    static_cast<uint8_t>(kChar[1])
                                              : static_cast<uint8_t>(kChar[0]);
        if (Offer(WM_CHAR, uiCode))
            continue;
        InsertChar(kChar);
    }
}

void TextInputField::Compose(std::string_view kUtf8)
{
    m_bComposing = !kUtf8.empty();
    if (m_bComposing && !m_bNative && TextInputFocus::Get().GetField() == this)
    {
        // Alphanumeric mode: the input method's composition is cancelled as it starts.
        CancelTextComposition();
        m_bComposing = false;
    }
}

TextInputFocus& TextInputFocus::Get()
{
    static TextInputFocus s_kFocus;
    return s_kFocus;
}

void TextInputFocus::Set(TextInputField* pkField)
{
    if (pkField == m_pkField)
        return;
    m_pkField = pkField;
    if (m_pkField == nullptr)
    {
        // The window's own text input (the game window's input context) stays as it is.
        m_kSubscription.Reset();
        return;
    }
    // One subscription serves successive fields: the handler looks up m_pkField when an event
    // arrives, so moving the focus between fields needs no new one.
    if (!m_kSubscription.IsActive())
        m_kSubscription = EventPump::Get().Subscribe(EventKeyboard | EventText,
                                                     [this](const SDL_Event& kEvent) { OnEvent(kEvent); });
    ApplyMode();
}

void TextInputFocus::Forget(TextInputField* pkField)
{
    if (pkField != nullptr && pkField == m_pkField)
        Set(nullptr);
}

void TextInputFocus::ApplyMode()
{
    if (m_pkField == nullptr)
        return;
    StartTextInput();
    if (!m_pkField->IsNativeMode())
        CancelTextComposition();
}

void TextInputFocus::OnEvent(const SDL_Event& kEvent)
{
    TextInputField* pkField = m_pkField;
    if (pkField == nullptr)
        return;
    switch (kEvent.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const uint32_t uiKey = VirtualKeyFromSdlKey(kEvent.key.keysym.sym);
        if (uiKey == 0)
            return;
        const bool bShift = (kEvent.key.keysym.mod & KMOD_SHIFT) != 0;
        const bool bCtrl = (kEvent.key.keysym.mod & KMOD_CTRL) != 0;
        // Alt, F10 and keys pressed with Alt held are system keys: their key-down reaches just the
        // filter through SysKeyDown, and their release is dropped.
        const bool bSystem = uiKey == VK_MENU || uiKey == VK_F10 || (kEvent.key.keysym.mod & KMOD_ALT) != 0;
        if (kEvent.type == SDL_KEYDOWN)
        {
            if (bSystem)
                pkField->SysKeyDown(uiKey);
            else
                pkField->KeyDown(uiKey, bShift, bCtrl, kEvent.key.repeat != 0);
        }
        else if (!bSystem)
            pkField->KeyUp(uiKey, bShift, bCtrl);
        return;
    }
    case SDL_TEXTINPUT:
        // strnlen bounds the read by the event's fixed array, even if no terminator is in it.
        pkField->CommitText(CodePageFromUtf8(std::string_view(kEvent.text.text, strnlen(kEvent.text.text, sizeof(kEvent.text.text)))));
        return;
    case SDL_TEXTEDITING:
        pkField->Compose(std::string_view(kEvent.edit.text, strnlen(kEvent.edit.text, sizeof(kEvent.edit.text))));
        return;
    default: return;
    }
}

// Synthetic input for tests and tools: the events a keyboard and an input method would send.
namespace
{
SDL_Keycode SdlKeyFromVirtualKey(uint32_t uiKey)
{
    // Letters run in the same order on both sides: 'C' gives SDLK_a + 2, which is SDLK_c.
    if (uiKey >= 'A' && uiKey <= 'Z')
        return static_cast<SDL_Keycode>(SDLK_a + (uiKey - 'A'));
    if (uiKey >= '0' && uiKey <= '9')
        return static_cast<SDL_Keycode>(SDLK_0 + (uiKey - '0'));
    if (uiKey >= VK_F1 && uiKey < VK_F1 + 12)
        return static_cast<SDL_Keycode>(SDLK_F1 + (uiKey - VK_F1));
    // Searches VirtualKeyFromSdlKey backwards, so the two directions cannot disagree for these
    // keys. Shift, Ctrl and Alt come back as their left-hand keys.
    for (SDL_Keycode iKey : {SDLK_BACKSPACE, SDLK_TAB, SDLK_RETURN, SDLK_LSHIFT, SDLK_LCTRL, SDLK_LALT, SDLK_ESCAPE,
                             SDLK_SPACE, SDLK_PRINTSCREEN, SDLK_END, SDLK_HOME, SDLK_LEFT, SDLK_UP, SDLK_RIGHT,
                             SDLK_DOWN, SDLK_DELETE})
        if (VirtualKeyFromSdlKey(iKey) == uiKey)
            return iKey;
    return SDLK_UNKNOWN;
}
}  // namespace

bool PostKeyEvent(uint32_t uiKey, bool bDown, uint32_t uiMods, bool bRepeat)
{
    const SDL_Keycode iKey = SdlKeyFromVirtualKey(uiKey);
    if (iKey == SDLK_UNKNOWN)
        return false;
    SDL_Event kEvent;
    std::memset(&kEvent, 0, sizeof(kEvent));
    kEvent.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    kEvent.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    kEvent.key.repeat = bRepeat ? 1 : 0;
    kEvent.key.keysym.sym = iKey;
    kEvent.key.keysym.scancode = SDL_GetScancodeFromKey(iKey);
    // OnEvent reads Shift, Ctrl and Alt from this field, so a chord such as Ctrl+C needs one event
    // and no separate event for the modifier key.
    kEvent.key.keysym.mod = static_cast<uint16_t>(((uiMods & KeyModShift) != 0 ? KMOD_LSHIFT : 0) |
                                                  ((uiMods & KeyModCtrl) != 0 ? KMOD_LCTRL : 0) |
                                                  ((uiMods & KeyModAlt) != 0 ? KMOD_LALT : 0));
    return EventPump::Get().Post(kEvent);
}

bool PostTextEvent(std::string_view kUtf8, bool bComposing)
{
    SDL_Event kEvent;
    std::memset(&kEvent, 0, sizeof(kEvent));
    kEvent.type = bComposing ? SDL_TEXTEDITING : SDL_TEXTINPUT;
    char* pcDest = bComposing ? kEvent.edit.text : kEvent.text.text;
    // One byte of the array is held back; as the event was zeroed, the copied text always ends in
    // a terminator.
    const size_t uiMax = (bComposing ? sizeof(kEvent.edit.text) : sizeof(kEvent.text.text)) - 1;
    std::memcpy(pcDest, kUtf8.data(), std::min(uiMax, kUtf8.size()));
    return EventPump::Get().Post(kEvent);
}
}  // namespace wnd
