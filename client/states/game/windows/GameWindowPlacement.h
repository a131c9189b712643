#pragma once
// Placement of a game window by one of its edges at a fraction of the screen: the window's bounds
// with its children give the edge (left or right extent); x = truncate(W * fx - edge),
// y = truncate(H * fy). Nothing for a null window.
#include <cstdint>

class PgWin;

void PlaceLeftEdgeAtFraction(PgWin* pkWin, uint32_t uiWidth, uint32_t uiHeight, float fX, float fY);
void PlaceRightEdgeAtFraction(PgWin* pkWin, uint32_t uiWidth, uint32_t uiHeight, float fX, float fY);
