#pragma once
// Opening, closing and asking after a game window that may not have been made (a window set
// member is null when its class is not registered or its build failed): a null window is left
// alone and counts as not shown. Main thread only.
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"

inline void OpenGameWindow(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().OpenWindow(pkWin);
}

inline void CloseGameWindow(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().CloseWindow(pkWin);
}

inline bool IsGameWindowShown(const PgWin* pkWin)
{
    return pkWin != nullptr && pkWin->IsVisible();
}
