/*
 * Stubs that ignore their arguments and answer fixed failure values without touching any state.
 */
#include "client/app/helpers/KiravaneWrapper.h"

bool KiravaneWrapper::Create(uintptr_t, uintptr_t, uintptr_t, uintptr_t)
{
    return false;
}

int KiravaneWrapper::Navigate(uintptr_t)
{
    return 0;
}

int KiravaneWrapper::Release()
{
    return 0;
}

void KiravaneShutdown() {}
