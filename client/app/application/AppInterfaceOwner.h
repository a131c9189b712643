#pragma once
// What the application asks of the interface, which lives above this library: the fonts and the
// interface textures, the game cursor (start-up after the input devices exist, the frame's step,
// the pointer's position, drawing, the set-cursor message, device objects after a renderer reset,
// release), the input devices the interface reads, the focused edit control's caret, the embedded
// browser's window class, the interface's half of a display-mode change and a notice in the
// message window. The UI toolkit installs its owner once (InstallUiToolkit); the program and the
// tests use that one installation. With none installed (a test of the application alone) the
// default owner does nothing, its start-up succeeds and the desktop's cursor stays the pointer.
// Main thread only.
#include <cstdint>

class NiInputKeyboard;
class NiInputMouse;

class AppInterfaceOwner
{
public:
    virtual ~AppInterfaceOwner() = default;

    // The game's fonts (false stops start-up), their release and the interface textures' release.
    virtual bool InitFonts();
    virtual void ReleaseFonts();
    virtual void ReleaseUiTextures();

    // The game cursor. Init runs once the input devices exist; false stops start-up.
    virtual bool InitCursor();
    virtual void UpdateCursor(float fFrameTime);
    // The pointer's position in frame pixels.
    virtual void SetCursorPosition(int32_t iX, int32_t iY);
    virtual void DrawCursor();
    // The set-cursor message: the cursor shows (the hardware mode's own cursor again).
    virtual void ShowCursor();
    virtual void RebuildCursorDeviceObjects();
    virtual void ReleaseCursor();
    // The input devices the interface reads once the input system runs; nulls at shut-down.
    virtual void PublishInput(NiInputKeyboard* pkKeyboard, NiInputMouse* pkMouse);
    // After a display-mode change: the render size becomes the interface's screen size and the
    // cursor's clip rectangle, and the interface cameras get the orthographic frustum of that
    // size over the start render height.
    virtual void ApplyDisplayMode(int32_t iWidth, int32_t iHeight, int32_t iStartHeight);
    // A notice with one confirming button; the text is shown as it stands, never as a format.
    virtual void ShowNotice(const char* pcText);
    // The focused edit control gets its caret back when the game window is activated.
    virtual void RestoreEditCaret();
    // The embedded browser's window class, registered when the application is made (false: not
    // registered), and the browser's release when it is destroyed.
    virtual bool RegisterBrowserClass();
    virtual void ReleaseBrowser();
};

// The owner installed, or the default one. The installed owner is not owned here and must
// outlive its installation; null installs the default again.
AppInterfaceOwner& GetAppInterfaceOwner();
// Whether an interface owner is installed (without one the desktop's cursor is the pointer).
bool HasAppInterfaceOwner();
void SetAppInterfaceOwner(AppInterfaceOwner* pkOwner);
