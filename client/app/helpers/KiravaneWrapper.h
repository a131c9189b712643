#pragma once
// Wrapper of the web portal's sign-on library. Its functions ("Kiravane_Create",
// "Kiravane_NavigateTessaline", "Kiravane_Release", "Kiravane_UnInitialize") would be looked
// up on a library module that this client never loads, so every operation reports failure
// and calls nothing. The arguments are passed through opaquely.
#include <cstdint>

class KiravaneWrapper
{
public:
    // Always false; no instance is kept.
    static bool Create(uintptr_t uiArg0, uintptr_t uiArg1, uintptr_t uiArg2, uintptr_t uiArg3);
    // Always 0.
    static int Navigate(uintptr_t uiArg);
    // Always 0.
    static int Release();
};

// Run at program exit; nothing to shut down.
void KiravaneShutdown();
