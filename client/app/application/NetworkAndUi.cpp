/*
 * Brings up sockets, the optional window-manager hook and the framework manager in that order, and
 * takes them down in reverse.
 */
#include "client/app/application/NetworkAndUi.h"

#include "client/app/framework/PgFrameWorkManager.h"
#include "platform/net/SocketApi.h"

namespace
{
// Function-local statics exist from first use, so hooks can be installed at any time.
WindowManagerInitHook& WindowManagerInit()
{
    static WindowManagerInitHook s_kHook;
    return s_kHook;
}

WindowManagerReleaseHook& WindowManagerRelease()
{
    static WindowManagerReleaseHook s_kHook;
    return s_kHook;
}
}

void SetWindowManagerHooks(WindowManagerInitHook kInit, WindowManagerReleaseHook kRelease)
{
    WindowManagerInit() = std::move(kInit);
    WindowManagerRelease() = std::move(kRelease);
}

bool InitNetworkAndUi()
{
    net::WsaData kData;
    if (net::WSAStartup(net::MakeWord(1, 1), &kData) != 0)
        return false;
    // An empty hook tests false and is skipped; calling it would throw std::bad_function_call.
    if (WindowManagerInit() && !WindowManagerInit()())
        return false;
    return PgFrameWorkManager::Instance().Init();
}

void ShutdownNetworkAndUi()
{
    PgFrameWorkManager::Instance().Release();
    if (WindowManagerRelease())
        WindowManagerRelease()();
    net::WSACleanup();
}
