/*
 * Routes debug text and message boxes to stderr, a log file or installed hooks. One mutex guards
 * the log file and both hooks. Output functions copy the hook under the lock and call it after
 * releasing it, so a replaced hook may still be running, or about to run, on another thread when
 * its setter returns.
 */
#include "platform/os/OsServices.h"

#include <cstdio>
#include <mutex>

namespace os
{
namespace
{
std::mutex& DebugHookMutex()
{
    // Created on first use, so that logging also works from initialisers of static objects in
    // other files.
    static std::mutex s_kMutex;
    return s_kMutex;
}

DebugOutputHook& DebugHookSlot()
{
    static DebugOutputHook s_kHook;
    return s_kHook;
}

// The debug log file: debugger output goes there instead of the terminal once it is open.
std::FILE*& DebugFileSlot()
{
    static std::FILE* s_pkFile = nullptr;
    return s_pkFile;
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
    // The hook is called outside the lock so that it may log or replace itself.
    DebugOutputHook kHook;
    {
        std::lock_guard<std::mutex> kLock(DebugHookMutex());
        if (std::FILE* pkFile = DebugFileSlot())
        {
            // Each text at once: the log holds the last lines before a crash.
            std::fputs(pcText, pkFile);
            std::fflush(pkFile);
        }
        else
        {
            std::fputs(pcText, stderr);
        }
        // Copied together with the write under one lock. Calling the hook with the mutex held
        // would deadlock as soon as it logged.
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

bool SetDebugOutputFile(const char* pcHostPath)
{
    std::FILE* pkFile = nullptr;
    if (pcHostPath != nullptr && pcHostPath[0] != '\0')
    {
        pkFile = std::fopen(pcHostPath, "w");
        // The new file is opened before the old one is touched, so a failure returns with the
        // output unchanged.
        if (pkFile == nullptr)
            return false;
    }
    std::lock_guard<std::mutex> kLock(DebugHookMutex());
    // Closing under the lock ensures that no other thread is writing to the old stream.
    if (DebugFileSlot() != nullptr)
        std::fclose(DebugFileSlot());
    // For a null or empty path this stores null, which sends the output back to stderr.
    DebugFileSlot() = pkFile;
    return true;
}

int MessageBoxA(void* pOwnerWindow, const char* pcText, const char* pcCaption, unsigned uiType)
{
    // Hooks and fprintf thus get a valid text for a null argument.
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
