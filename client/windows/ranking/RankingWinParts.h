#pragma once
// Pieces shared by the two ranking windows' builds: the list box from a row template and column
// nodes over an area node, a text control at a node's rectangle moved by an offset, and a button
// with a white caption. Null when a node is missing. Main thread only.
#include <cstdint>
#include <initializer_list>

class GameWindowBuild;
class PgWin;
class PgWinBut;
class PgWinText;
class SlideListWin;

namespace ranking_parts
{
PgWinText* TextAtNodeMoved(GameWindowBuild& kBuild, const char* pcNode, int32_t iDx, int32_t iDy, uint32_t uiFont);
PgWinBut* CaptionedButton(GameWindowBuild& kBuild, uintptr_t uiCommand, std::initializer_list<const char*> kNodes,
                          const char* pcCaption, bool bGreen);
}  // namespace ranking_parts
