/*
 * Turns SDL's events into queued window messages and puts up message boxes. The event pump calls
 * Translate for the subscribed kinds of event; it appends at most one message for each, and Peek
 * hands them out oldest first. Peek pumps only when its queue is empty, so a batch already
 * translated is used up before newer events are fetched. The boxes try SDL's own box first, then
 * one drawn on the X display, and fall back to a fixed answer when neither works or there is no
 * display.
 */
#include "platform/window/WindowMessages.h"
#include "platform/window/X11MessageBox.h"

#include "platform/os/OsServices.h"
#include "platform/window/AppWindow.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

namespace wnd
{
// SDL's codes for letters and digits are their ASCII values in unbroken runs, so the offset from
// the first gives the key: SDLK_c is 2 past SDLK_a and becomes 'A' + 2 = 0x43. A result of 0 makes
// Translate drop the key event.
uint32_t VirtualKeyFromSdlKey(int32_t iSdlKey)
{
    if (iSdlKey >= SDLK_a && iSdlKey <= SDLK_z)
        return static_cast<uint32_t>('A' + (iSdlKey - SDLK_a));
    if (iSdlKey >= SDLK_0 && iSdlKey <= SDLK_9)
        return static_cast<uint32_t>('0' + (iSdlKey - SDLK_0));
    // The function keys are consecutive on both sides: SDLK_F10 is 9 past SDLK_F1, giving 0x70 + 9
    // = 0x79, which is VK_F10.
    if (iSdlKey >= SDLK_F1 && iSdlKey <= SDLK_F12)
        return VK_F1 + static_cast<uint32_t>(iSdlKey - SDLK_F1);
    switch (iSdlKey)
    {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    // Left and right modifiers fold into one number, so a receiver can't tell the two sides apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    default: return 0;
    }
}

WindowMessageQueue::WindowMessageQueue(AppWindow* pkWindow) : m_pkWindow(pkWindow)
{
    // The callback keeps a bare this pointer, so the queue must stay at one address while the
    // subscription lives.
    m_kSubscription = EventPump::Get().Subscribe(EventWindow | EventKeyboard | EventMouse | EventText | EventQuit,
                                                 [this](const SDL_Event& kEvent) { Translate(kEvent); });
}

WindowMessageQueue::~WindowMessageQueue() = default;

void WindowMessageQueue::Push(uint32_t uiMessage, uintptr_t uiWParam, intptr_t iLParam)
{
    WindowMessage kMessage;
    kMessage.pvWindow = m_pkWindow != nullptr ? m_pkWindow->GetHandle() : nullptr;
    kMessage.uiMessage = uiMessage;
    kMessage.uiWParam = uiWParam;
    kMessage.iLParam = iLParam;
    m_kQueue.push_back(std::move(kMessage));
}

void WindowMessageQueue::Translate(const SDL_Event& kEvent)
{
    // SDL gives no window the id 0, so without a window the window events are all ignored, while
    // key and motion events with id 0 still pass.
    const uint32_t uiWindowId = m_pkWindow != nullptr ? m_pkWindow->GetId() : 0;
    // Packs two values as 16-bit halves, low one first: 1280 by 720 becomes 0x02D00500. A negative
    // coordinate keeps its low 16 bits, so -1 arrives as 0xFFFF and the reader has to sign-extend
    // it.
    auto MakeLong = [](int32_t iLow, int32_t iHigh) {
        return static_cast<intptr_t>((static_cast<uint32_t>(iLow) & 0xFFFFu) |
                                     ((static_cast<uint32_t>(iHigh) & 0xFFFFu) << 16));
    };
    switch (kEvent.type)
    {
    // Quit and the window's close button give the same message. SDL can send a quit after the last
    // window's close, so one click may queue WM_CLOSE twice.
    case SDL_QUIT:
        Push(WM_CLOSE, 0, 0);
        return;
    case SDL_WINDOWEVENT:
        if (kEvent.window.windowID != uiWindowId)
            return;
        switch (kEvent.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Push(WM_ACTIVATE, WA_ACTIVE, 0);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Push(WM_ACTIVATE, WA_INACTIVE, 0);
            return;
        case SDL_WINDOWEVENT_ENTER:
            Push(WM_SETCURSOR, 0, 0);
            return;
        // SDL raises this for resizes by the user and by the program alike. The minimised flag is
        // left alone here; only the three cases below change it.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Push(WM_SIZE, SIZE_RESTORED, MakeLong(kEvent.window.data1, kEvent.window.data2));
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            m_bMinimized = true;
            Push(WM_SIZE, SIZE_MINIMIZED, 0);
            return;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        {
            // These two events carry no size, so it is asked from the window; without a window the
            // message says 0 by 0.
            m_bMinimized = false;
            uint32_t uiWidth = 0;
            uint32_t uiHeight = 0;
            if (m_pkWindow != nullptr)
                m_pkWindow->GetSize(uiWidth, uiHeight);
            Push(WM_SIZE, kEvent.window.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MakeLong(static_cast<int32_t>(uiWidth), static_cast<int32_t>(uiHeight)));
            return;
        }
        case SDL_WINDOWEVENT_CLOSE:
            Push(WM_CLOSE, 0, 0);
            return;
        default:
            return;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // SDL puts 0 here when no window has the keyboard focus, and such keys are accepted as
        // well.
        if (kEvent.key.windowID != uiWindowId && kEvent.key.windowID != 0)
            return;
        const uint32_t uiKey = VirtualKeyFromSdlKey(kEvent.key.keysym.sym);
        if (uiKey == 0)
            return;
        const bool bDown = kEvent.type == SDL_KEYDOWN;
        // Alt itself, F10 and keys pressed with Alt held count as system keys, so Alt+Return
        // arrives as WM_SYSKEYDOWN with VK_RETURN. The test for VK_MENU is needed for the release
        // of Alt, when SDL has already cleared the modifier.
        const bool bSystem = uiKey == VK_MENU || uiKey == VK_F10 || (kEvent.key.keysym.mod & KMOD_ALT) != 0;
        const uint32_t uiMessage = bSystem ? (bDown ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (bDown ? WM_KEYDOWN : WM_KEYUP);
        // Bit 30 marks an auto-repeated press and is the only part of the value filled in; a first
        // press carries 0.
        Push(uiMessage, uiKey, kEvent.key.repeat != 0 ? (1 << 30) : 0);
        return;
    }
    case SDL_MOUSEMOTION:
        if (kEvent.motion.windowID != uiWindowId && kEvent.motion.windowID != 0)
            return;
        Push(WM_MOUSEMOVE, 0, MakeLong(kEvent.motion.x, kEvent.motion.y));
        return;
    case SDL_TEXTEDITING:
        // SDL sends this at every change of the composed text. The flag lets through only the step
        // from empty to non-empty and back: "k" followed by "ka" queues one start.
        if (kEvent.edit.text[0] != '\0' && !m_bComposing)
        {
            m_bComposing = true;
            Push(WM_IME_STARTCOMPOSITION, 0, 0);
        }
        else if (kEvent.edit.text[0] == '\0' && m_bComposing)
        {
            m_bComposing = false;
            Push(WM_IME_ENDCOMPOSITION, 0, 0);
        }
        return;
    case SDL_TEXTINPUT:
    {
        // A commit ends the composition without queuing WM_IME_ENDCOMPOSITION; an empty editing
        // event that follows finds the flag clear and adds nothing.
        m_bComposing = false;
        Push(WM_CHAR, 0, 0);
        // Push has just appended the WM_CHAR, so back() is that message. One message can hold
        // several characters, and strnlen keeps the read inside SDL's fixed array.
        m_kQueue.back().kText.assign(kEvent.text.text, strnlen(kEvent.text.text, sizeof(kEvent.text.text)));
        return;
    }
    default:
        return;
    }
}

bool WindowMessageQueue::Peek(WindowMessage& kMessage)
{
    // Pumping runs the subscribed callback, which fills the queue through Translate; that is why
    // emptiness is tested again below.
    if (m_kQueue.empty())
        EventPump::Get().Pump();
    if (m_kQueue.empty())
        return false;
    kMessage = std::move(m_kQueue.front());
    m_kQueue.pop_front();
    return true;
}

void WindowMessageQueue::Post(const WindowMessage& kMessage)
{
    m_kQueue.push_back(kMessage);
}

bool WindowMessageQueue::Wait(uint32_t uiMilliseconds)
{
    if (!m_kQueue.empty())
        return true;
    // While the pump holds its queue the waiting events are not for now: waking for them would spin.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 || EventPump::Get().IsHeld())
    {
        // With SDL's events not started nothing could end a wait early; sleeping the full time
        // keeps the caller's loop from spinning.
        os::Sleep(uiMilliseconds);
        return false;
    }
    // With a null pointer SDL leaves the event in its own queue for the next Peek to pump. True
    // can also mean an event that yields no message, so Peek may still return false afterwards.
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(uiMilliseconds)) == 1;
}

void StartTextInput()
{
    SDL_StartTextInput();
}

void StopTextInput()
{
    SDL_StopTextInput();
}

void CancelTextComposition()
{
    // Only the input method's composition goes: switching text input off and on again would also
    // flush the committed text still waiting in the event queue (keys typed faster than frames).
    if (SDL_IsTextInputActive() == SDL_TRUE)
        SDL_ClearComposition();
}

bool HasDesktopDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* pcDriver = SDL_GetCurrentVideoDriver();
    // The dummy and offscreen drivers count as running video, yet nobody could see or answer a box
    // there.
    return pcDriver != nullptr && std::strcmp(pcDriver, "dummy") != 0 && std::strcmp(pcDriver, "offscreen") != 0;
}

namespace
{
constexpr unsigned kMbYesNo = 0x4;
// The type holds the buttons in its low four bits and the icon in the next four: 0x34 splits into
// 4, yes/no, and 0x30, the warning icon.
constexpr unsigned kMbTypeMask = 0xF;
constexpr unsigned kMbIconMask = 0xF0;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

int ShowDesktopBox(const char* pcText, const char* pcCaption, unsigned uiType)
{
    const bool bYesNo = (uiType & kMbTypeMask) == kMbYesNo;
    if (!HasDesktopDisplay())
    {
        std::fprintf(stderr, "%s: %s\n", pcCaption != nullptr ? pcCaption : "", pcText != nullptr ? pcText : "");
        return bYesNo ? kIdNo : os::kIdOk;
    }
    uint32_t uiFlags = SDL_MESSAGEBOX_INFORMATION;
    if ((uiType & kMbIconMask) == os::kMbIconError)
        uiFlags = SDL_MESSAGEBOX_ERROR;
    else if ((uiType & kMbIconMask) == 0x30)
        uiFlags = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxButtonData akButtons[2] = {};
    int iButtons = 1;
    if (bYesNo)
    {
        // The button ids are the answers themselves, so SDL's result needs no mapping.
        akButtons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdYes, "Yes"};
        akButtons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdNo, "No"};
        iButtons = 2;
    }
    else
        akButtons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, os::kIdOk,
                        "OK"};
    SDL_MessageBoxData kData{};
    kData.flags = uiFlags;
    kData.title = pcCaption != nullptr ? pcCaption : "";
    kData.message = pcText != nullptr ? pcText : "";
    kData.numbuttons = iButtons;
    kData.buttons = akButtons;
    // The text stays in the log whichever box shows it.
    std::fprintf(stderr, "%s: %s\n", kData.title, kData.message);
    int iPressed = 0;
    // A box closed without a button gives no positive id and counts as no, or as OK in a box with
    // one button.
    if (SDL_ShowMessageBox(&kData, &iPressed) == 0)
        return iPressed > 0 ? iPressed : (bYesNo ? kIdNo : os::kIdOk);
    // Without the desktop's box helper, the box is drawn on the X display itself (an X11 or an
    // XWayland session; nothing when there is no X display).
    const int iChoice = bYesNo ? ShowX11MessageBox(nullptr, kData.title, kData.message, {"Yes", "No"}, 0, 1)
                               : ShowX11MessageBox(nullptr, kData.title, kData.message, {"OK"}, 0, 0);
    // This answer is an index into the labels, not an id: 0 is "Yes" and becomes 6, anything
    // higher becomes 7. A negative one falls through to the default.
    if (iChoice >= 0)
        return bYesNo ? (iChoice == 0 ? kIdYes : kIdNo) : os::kIdOk;
    return bYesNo ? kIdNo : os::kIdOk;
}
}  // namespace

void InstallDesktopMessageBoxes()
{
    os::SetMessageBoxHook(&ShowDesktopBox);
}
}  // namespace wnd

namespace wnd
{
int32_t ShowChoiceBox(const char* pcCaption, const char* pcText, const std::vector<std::string>& kChoices,
                      int32_t iDefault, bool bCancel)
{
    // Tested before the display, so a bad list answers -1 even when headless, the same value as a
    // cancel.
    if (kChoices.empty() || kChoices.size() > 16)
        return -1;
    if (!HasDesktopDisplay())
        return iDefault;
    std::vector<SDL_MessageBoxButtonData> kButtons;
    for (size_t i = 0; i < kChoices.size(); ++i)
    {
        SDL_MessageBoxButtonData kButton{};
        kButton.flags = static_cast<int32_t>(i) == iDefault ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        kButton.buttonid = static_cast<int>(i);
        // Only the pointer is stored, so kChoices must stay unchanged until the box has closed.
        kButton.text = kChoices[i].c_str();
        kButtons.push_back(kButton);
    }
    if (bCancel)
        kButtons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, -1, "CANCEL"});
    SDL_MessageBoxData kData{};
    kData.flags = SDL_MESSAGEBOX_INFORMATION;
    kData.title = pcCaption != nullptr ? pcCaption : "";
    kData.message = pcText != nullptr ? pcText : "";
    kData.numbuttons = static_cast<int>(kButtons.size());
    // Taken after the last push_back, since growth of the vector would move the buttons.
    kData.buttons = kButtons.data();
    int iPressed = -1;
    if (SDL_ShowMessageBox(&kData, &iPressed) == 0)
        return iPressed;
    std::vector<std::string> kLabels = kChoices;
    if (bCancel)
        kLabels.push_back("CANCEL");
    // Enter takes the default; Escape cancels, or takes the default where there is no cancel.
    const int iLast = static_cast<int>(kLabels.size()) - 1;
    // A negative default means no default, and Enter then takes the last label. With three choices
    // plus cancel, iLast is 3 and Enter cancels.
    const int iEnter = iDefault >= 0 ? iDefault : iLast;
    const int iChoice = ShowX11MessageBox(nullptr, kData.title, kData.message, kLabels, iEnter, bCancel ? iLast : iEnter);
    // The added cancel label is turned back into -1; in that example, index 3 is the cancel.
    if (iChoice >= 0)
        return bCancel && iChoice == iLast ? -1 : iChoice;
    return iDefault;
}
}  // namespace wnd
