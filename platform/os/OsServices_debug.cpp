#include "platform/os/OsServices.h"

#include <mutex>

namespace os
{
namespace
{
std::mutex& DebugHookMutex()
{
    static std::mutex s_kMutex;
    return s_kMutex;
}

DebugOutputHook& DebugHookSlot()
{
    static DebugOutputHook s_kHook;
    return s_kHook;
}

MessageBoxHook& MessageBoxHookSlot()
{
    static MessageBoxHook s_kHook;
    return s_kHook;
}
}

void OutputDebugStringA(const char* pcText)
{
    if (pcText == nullptr)
        return;
    std::fputs(pcText, stderr);
    // The hook is called outside the lock so that it may log or replace itself.
    DebugOutputHook kHook;
    {
        std::lock_guard<std::mutex> kLock(DebugHookMutex());
        kHook = DebugHookSlot();
    }
    if (kHook)
        kHook(pcText);
}

DebugOutputHook SetDebugOutputHook(DebugOutputHook hook)
{
    std::lock_guard<std::mutex> kLock(DebugHookMutex());
    DebugOutputHook kPrevious = std::move(DebugHookSlot());
    DebugHookSlot() = std::move(hook);
    return kPrevious;
}

int MessageBoxA(void* pOwnerWindow, const char* pcText, const char* pcCaption, unsigned uiType)
{
    const char* pcSafeText = pcText ? pcText : "";
    const char* pcSafeCaption = pcCaption ? pcCaption : "";
    MessageBoxHook kHook;
    {
        std::lock_guard<std::mutex> kLock(DebugHookMutex());
        kHook = MessageBoxHookSlot();
    }
    if (kHook)
        return kHook(pcSafeText, pcSafeCaption, uiType);
    std::fprintf(stderr, "%s: %s\n", pcSafeCaption, pcSafeText);
    return kIdOk;
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard<std::mutex> kLock(DebugHookMutex());
    MessageBoxHook kPrevious = std::move(MessageBoxHookSlot());
    MessageBoxHookSlot() = std::move(hook);
    return kPrevious;
}
}
