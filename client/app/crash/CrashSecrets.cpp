/*
 * Keeps a fixed table of buffer addresses and sizes that WipeCrashSecrets walks on the faulting
 * thread, possibly while another thread is registering. The slots are therefore atomic, and a null
 * address marks a free one. Wiping leaves the registrations in place.
 */
#include "client/app/crash/CrashSecrets.h"

#include <atomic>

namespace
{
struct CrashSecretSlot
{
    std::atomic<void*> pvBuffer{nullptr};
    std::atomic<size_t> uiBytes{0};
};

CrashSecretSlot g_akCrashSecrets[kMaxCrashSecrets];
}

bool RegisterCrashSecret(void* pvBuffer, size_t uiBytes)
{
    if (!pvBuffer || uiBytes == 0)
        return false;
    CrashSecretSlot* pkFree = nullptr;
    for (CrashSecretSlot& kSlot : g_akCrashSecrets)
    {
        void* pvHeld = kSlot.pvBuffer.load();
        if (pvHeld == pvBuffer)
        {
            kSlot.uiBytes = uiBytes;
            return true;
        }
        // Only remembers the first free slot; the scan goes on, since the buffer may be registered
        // further along.
        if (!pvHeld && !pkFree)
            pkFree = &kSlot;
    }
    if (!pkFree)
        return false;
    // The size goes in before the address, so a wipe that sees the new address also sees its size.
    pkFree->uiBytes = uiBytes;
    pkFree->pvBuffer = pvBuffer;
    return true;
}

void UnregisterCrashSecret(const void* pvBuffer)
{
    for (CrashSecretSlot& kSlot : g_akCrashSecrets)
        if (pvBuffer && kSlot.pvBuffer.load() == pvBuffer)
        {
            kSlot.pvBuffer = nullptr;
            kSlot.uiBytes = 0;
        }
}

void WipeCrashSecrets()
{
    for (CrashSecretSlot& kSlot : g_akCrashSecrets)
    {
        // Volatile keeps the compiler from dropping writes that nothing reads afterwards.
        volatile unsigned char* pucBytes = static_cast<volatile unsigned char*>(kSlot.pvBuffer.load());
        const size_t uiBytes = kSlot.uiBytes.load();
        if (!pucBytes)
            continue;
        for (size_t i = 0; i < uiBytes; ++i)
            pucBytes[i] = 0;
    }
}

void ClearCrashSecretsForTest()
{
    for (CrashSecretSlot& kSlot : g_akCrashSecrets)
    {
        kSlot.pvBuffer = nullptr;
        kSlot.uiBytes = 0;
    }
}
