#pragma once
// A message box drawn with the X server's own core font, for when the desktop's message box
// helper is missing (the start-up failures must reach the player, not only stderr). One line of
// buttons under the text; Enter, Escape and the window's close button answer as the caller says.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace wnd
{
struct X11BoxRect
{
    int iX = 0;
    int iY = 0;
    int iWidth = 0;
    int iHeight = 0;
    bool Contains(int iPx, int iPy) const { return iPx >= iX && iPy >= iY && iPx < iX + iWidth && iPy < iY + iHeight; }
};

struct X11BoxLayout
{
    int iWidth = 0;
    int iHeight = 0;
    int iLineHeight = 0;
    std::vector<std::string> kLines;
    std::vector<X11BoxRect> kButtons;
};

// The box's lines and places: the text broken at its line ends and, at blanks, before a line
// grows wider than the text width (a word wider than that stands alone); the buttons centred in
// a row under the lines. kMeasure gives a text's width in pixels.
X11BoxLayout LayOutX11Box(const char* pcText, size_t uiButtons, int iLineHeight,
                          const std::function<int(const std::string&)>& kMeasure);

// Shows the box on the display (nullptr: $DISPLAY), centred and above other windows, and waits
// for the answer: the index of the clicked button, iEnter for Enter, iEscape for Escape or the
// window's close (both indexes of kButtons, brought into their range). -1, showing nothing, when the display cannot be opened or has no font, or
// there is no button.
int ShowX11MessageBox(const char* pcDisplayName, const char* pcCaption, const char* pcText,
                      const std::vector<std::string>& kButtons, int iEnter, int iEscape);
}  // namespace wnd
