#pragma once
// Control helpers shared by the status gauge and the target windows: gauges, wipes and texts at the
// named nodes of a window build. Each answers null when its node is missing. Main thread only.
#include <cstdint>

class GaugeBar;
class GameWindowBuild;
class PgWin;
class PgWinText;
class SweepGauge;

// A gauge of the fill kind at the node, relative to the frame, input disabled.
GaugeBar* StatusGaugeAtNode(GameWindowBuild& kBuild, const char* pcNode, PgWin* pkParent, uint32_t uiFillKind);
// A full-angle wipe over the node's picture, relative to the parent whose corner lies at the
// scene point (iParentX, iParentY).
SweepGauge* StatusWipeAtNode(GameWindowBuild& kBuild, const char* pcNode, PgWin* pkParent, int32_t iParentX,
                             int32_t iParentY);
// An empty text of the font and alignment over the node's rectangle moved by (dx, dy), relative
// to the point (iOriginX, iOriginY) of the scene, input disabled.
PgWinText* StatusTextAtNode(GameWindowBuild& kBuild, const char* pcNode, uint32_t uiFont, int32_t iAlign, int32_t iDx,
                            int32_t iDy, int32_t iOriginX, int32_t iOriginY, PgWin* pkParent);
// A node's rectangle in scene pixels as it stands. Making an image of a node moves the node's
// corners to (0, 0), so a text that goes over that image reads the rectangle first.
struct StatusNodeRect
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
};
bool ReadStatusNodeRect(GameWindowBuild& kBuild, const char* pcNode, StatusNodeRect& rkOut);
// An empty text of the font and alignment over the rectangle, relative to the point (iOriginX,
// iOriginY) of the scene, input disabled.
PgWinText* StatusTextAtRect(const StatusNodeRect& kRect, uint32_t uiFont, int32_t iAlign, int32_t iOriginX,
                            int32_t iOriginY, PgWin* pkParent);
// Shows or hides a control that may be missing.
void ShowIfPresent(PgWin* pkWin, bool bShown);
