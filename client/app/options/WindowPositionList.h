#pragma once
// The in-memory list of window positions (never written to a file): per window name the left
// and top edge as fractions of the screen, in insertion order. Main thread only.
#include <string>
#include <vector>

// What the list needs of a window: its name, its position, and a move to a screen position.
class PositionedWindow
{
public:
    virtual ~PositionedWindow() = default;
    virtual const char* GetWindowName() const = 0; // null or "" for a window without a name
    virtual int GetLeft() const = 0;
    virtual int GetTop() const = 0;
    virtual void MoveTo(int iLeft, int iTop) = 0;
};

struct WindowPositionEntry
{
    std::string kName;
    float fLeftFraction = 0.0f;
    float fTopFraction = 0.0f;
};

// Records the window's position as fractions of the current screen size, updating the entry of
// the same name (exact, case-sensitive) or appending one. Ignored for a window without a name
// or while the screen size is not known (not positive).
void SaveWindowPosition(const PositionedWindow& kWindow);
// Moves the window to its recorded position (fractions times the screen size, cut to integers);
// false when no entry has its name.
bool RestoreWindowPosition(PositionedWindow& kWindow);
// Empties the list.
void ClearWindowPositions();
const std::vector<WindowPositionEntry>& GetWindowPositions();
