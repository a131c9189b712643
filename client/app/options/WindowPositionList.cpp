/*
 * Remembers where named windows stood and puts them back, even after a change of resolution.
 * Saving divides a window's edges by the current screen size and restoring multiplies by the size
 * of that moment. The entries live in one process-wide vector that all the functions share.
 */
#include "client/app/options/WindowPositionList.h"

#include "client/app/options/OptionServices.h"

namespace
{
std::vector<WindowPositionEntry>& WindowPositionStore()
{
    static std::vector<WindowPositionEntry> s_kEntries;
    return s_kEntries;
}

bool CurrentScreenSize(int* piWidth, int* piHeight)
{
    *piWidth = 0;
    *piHeight = 0;
    if (GetOptionServices().getScreenSize)
        GetOptionServices().getScreenSize(piWidth, piHeight);
    return *piWidth > 0 && *piHeight > 0;
}

// The pointer is good only until the list next grows or is cleared.
WindowPositionEntry* FindWindowPosition(const char* pcName)
{
    for (WindowPositionEntry& kEntry : WindowPositionStore())
        if (kEntry.kName == pcName)
            return &kEntry;
    return nullptr;
}
}

void SaveWindowPosition(const PositionedWindow& kWindow)
{
    const char* pcName = kWindow.GetWindowName();
    int iWidth = 0, iHeight = 0;
    if (!pcName || pcName[0] == '\0' || !CurrentScreenSize(&iWidth, &iHeight))
        return;
    // A left edge of 200 on a screen 800 wide is stored as 0.25 and comes back as 256 on one 1024
    // wide.
    const float fLeft = static_cast<float>(kWindow.GetLeft()) / static_cast<float>(iWidth);
    const float fTop = static_cast<float>(kWindow.GetTop()) / static_cast<float>(iHeight);
    WindowPositionEntry* pkEntry = FindWindowPosition(pcName);
    if (!pkEntry)
    {
        WindowPositionStore().push_back(WindowPositionEntry{pcName, 0.0f, 0.0f});
        pkEntry = &WindowPositionStore().back();
    }
    pkEntry->fLeftFraction = fLeft;
    pkEntry->fTopFraction = fTop;
}

bool RestoreWindowPosition(PositionedWindow& kWindow)
{
    const char* pcName = kWindow.GetWindowName();
    // An empty name needs no test here: saving never stores one, so the search finds nothing.
    if (!pcName)
        return false;
    const WindowPositionEntry* pkEntry = FindWindowPosition(pcName);
    if (!pkEntry)
        return false;
    int iWidth = 0, iHeight = 0;
    CurrentScreenSize(&iWidth, &iHeight);
    kWindow.MoveTo(static_cast<int>(pkEntry->fLeftFraction * static_cast<float>(iWidth)),
                   static_cast<int>(pkEntry->fTopFraction * static_cast<float>(iHeight)));
    return true;
}

void ClearWindowPositions()
{
    WindowPositionStore().clear();
}

const std::vector<WindowPositionEntry>& GetWindowPositions()
{
    return WindowPositionStore();
}
