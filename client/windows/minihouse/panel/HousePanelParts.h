#pragma once
// The controls the house panel windows build the same way: the yellow title, white labels, a
// captioned button, an edit box over a node, the list's slide bar.
#include <cstdint>

class EditBoxWin;
class GameWindowBuild;
class PgEventSink;
class PgWin;
class PgWinFrame;
class PgWinBut;
class PgWinText;
class SlideBarWin;

namespace house_panel
{
// The scene loaded and the frame made; a scene that does not load is reported as "<file> load fail"
// with the caption "LoadFail" through the engine's message hook.
bool Begin(GameWindowBuild& rkBuild, PgWinFrame& rkWin, const char* pcFile, const char* pcName, PgEventSink* pkOwner);
// The title at "WinTitle": centred (alignment 1), yellow, taking no input.
PgWinText* Title(GameWindowBuild& rkBuild, const char* pcText);
// A white text at the node with the alignment, taking no input.
PgWinText* Label(GameWindowBuild& rkBuild, const char* pcNode, const char* pcText, int32_t iAlign = 5);
// The stem's three state nodes as a button with a white caption over it.
PgWinBut* Captioned(GameWindowBuild& rkBuild, uintptr_t uiCommand, const char* pcNor, const char* pcClick,
                    const char* pcOver, const char* pcCaption, PgWinText** ppkCaption = nullptr);
// A node's rectangle in the window (read before an image is made of the node: the image takes the
// node's quad over, and the rectangle read afterwards is the image's own, at the window's corner).
struct NodeBox
{
    bool bFound = false;
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
};
NodeBox BoxOf(GameWindowBuild& rkBuild, const char* pcNode);
// An edit box over the rectangle (moved by the offsets), native input mode, empty, taking the
// keyboard focus when clicked; null without the rectangle.
EditBoxWin* EditAt(PgWin* pkParent, const NodeBox& kBox, uint32_t uiStyle, int32_t iMax, int32_t iDx = 0,
                   int32_t iDy = 0);
// The slide bar "SlideBar" with its buttons and thumb, posting the command.
SlideBarWin* SlideBar(GameWindowBuild& rkBuild, PgWin* pkParent, uintptr_t uiCommand);
// Shows or hides the control (null passes).
void Show(PgWin* pkWin, bool bShown);
}  // namespace house_panel
