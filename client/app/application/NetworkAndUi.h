#pragma once
// Network and UI start-up and shut-down, run by the application's start-up and shut-down.
//
// The window manager belongs to the UI toolkit, which is built on top of this library: it
// installs its initialisation and release here (SetWindowManagerHooks). Until it does, the
// window-manager step is skipped (counts as success).
#include <functional>

// Socket layer start-up (version 1.1); when it succeeds, the window manager's initialisation;
// when that succeeds, PgFrameWorkManager::Init. False at the first failure.
bool InitNetworkAndUi();
// PgFrameWorkManager::Release, the window manager's release, socket layer clean-up.
void ShutdownNetworkAndUi();

using WindowManagerInitHook = std::function<bool()>;
using WindowManagerReleaseHook = std::function<void()>;
// Installs the window manager's initialisation and release (empty functions remove them).
void SetWindowManagerHooks(WindowManagerInitHook kInit, WindowManagerReleaseHook kRelease);
