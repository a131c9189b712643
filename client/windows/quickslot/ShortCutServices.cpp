/*
 * Holds the one set of callbacks that all bars share, and updates a window's descendants while
 * leaving out the window itself.
 */
#include "client/windows/quickslot/ShortCutServices.h"

#include "client/ui/window/PgWin.h"

ShortCutServices& GetShortCutServices()
{
    static ShortCutServices s_kServices;
    return s_kServices;
}

void UpdateWindowTree(PgWin* pkWin, float fTime)
{
    if (pkWin == nullptr)
        return;
    uint32_t uiIndex = 0;
    while (PgWin* pkChild = pkWin->NextChildWin(uiIndex))
    {
        pkChild->Update(fTime);
        UpdateWindowTree(pkChild, fTime);
    }
}
