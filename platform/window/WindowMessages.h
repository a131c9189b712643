#pragma once
// The window's messages in the shape the game handles them: SDL's events of one window become
// window messages (activate, size, set-cursor, key and system-key, character, composition start,
// mouse move, close, destroy, quit) in a queue the program's message loop peeks. Keys carry the
// game's virtual-key numbers; committed text arrives as WM_CHAR with its UTF-8 text (text being
// composed never reaches the game: its start is reported once as WM_IME_STARTCOMPOSITION).
//
// The queue takes SDL's events through the event pump (EventPump.h), so input devices see the
// same events. Also here: message boxes on the desktop (stderr when there is no display) and
// the text-input switch. Main thread only.
#include "platform/window/EventPump.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace wnd
{
class AppWindow;

constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
constexpr uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
constexpr uint32_t WM_IME_COMPOSITION = 0x010F;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;

// WM_ACTIVATE low words.
constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;
// WM_SIZE kinds.
constexpr uint32_t SIZE_RESTORED = 0;
constexpr uint32_t SIZE_MINIMIZED = 1;
constexpr uint32_t SIZE_MAXIMIZED = 2;

// Virtual keys the game names.
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_MENU = 0x12;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_SNAPSHOT = 0x2C;
constexpr uint32_t VK_F1 = 0x70;
constexpr uint32_t VK_F10 = 0x79;

struct WindowMessage
{
    void* pvWindow = nullptr;  // the window's handle (AppWindow::GetHandle)
    uint32_t uiMessage = 0;
    uintptr_t uiWParam = 0;
    intptr_t iLParam = 0;
    std::string kText;  // WM_CHAR: the committed text (UTF-8)
};

// SDL key code to virtual key; 0 for keys without one.
uint32_t VirtualKeyFromSdlKey(int32_t iSdlKey);

class WindowMessageQueue
{
public:
    // Collects the messages of the window (and the quit request) from now on.
    explicit WindowMessageQueue(AppWindow* pkWindow);
    ~WindowMessageQueue();
    WindowMessageQueue(const WindowMessageQueue&) = delete;
    WindowMessageQueue& operator=(const WindowMessageQueue&) = delete;

    // Takes the oldest message; when none is queued, pumps SDL's events first. False when none.
    bool Peek(WindowMessage& kMessage);
    // Appends a message (PostMessage / PostQuitMessage).
    void Post(const WindowMessage& kMessage);
    // Waits up to uiMilliseconds for a message or an event; true when one is there.
    bool Wait(uint32_t uiMilliseconds);
    // True while the window is minimised (between the minimise and the restore events).
    bool IsMinimized() const { return m_bMinimized; }
    size_t GetQueuedCount() const { return m_kQueue.size(); }

private:
    void Translate(const union SDL_Event& kEvent);
    void Push(uint32_t uiMessage, uintptr_t uiWParam, intptr_t iLParam);

    AppWindow* m_pkWindow;
    std::deque<WindowMessage> m_kQueue;
    EventSubscription m_kSubscription;
    bool m_bMinimized = false;
    bool m_bComposing = false;
};

// Text input from the keyboard (committed text, and composition through the system's input
// method) on or off; cancelling drops a composition under way.
void StartTextInput();
void StopTextInput();
// Drops the composition only: text already committed and waiting in the queue stays.
void CancelTextComposition();

// Installs the desktop message boxes behind os::MessageBoxA (a box on the display; stderr when
// video runs headless or not at all). Yes/no boxes (type 4) answer 6 (yes) or 7 (no); without a
// display they answer the type's default, no.
void InstallDesktopMessageBoxes();
// True when message boxes can be shown on a display.
bool HasDesktopDisplay();
}  // namespace wnd

namespace wnd
{
// A choice among labelled buttons on the desktop (keyboard: Return takes the default, Escape
// cancels; mouse: a click); answers the chosen index, or -1 for cancel. Without a display it
// answers iDefault. At most 16 choices.
int32_t ShowChoiceBox(const char* pcCaption, const char* pcText, const std::vector<std::string>& kChoices,
                      int32_t iDefault, bool bCancel);
}  // namespace wnd
