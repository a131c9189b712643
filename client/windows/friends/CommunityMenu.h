#pragma once
// The popup menu of the community tabs and the small build steps they share: a stacked panel
// (UI texture 1, margins 4 and 4) whose entries carry their event number as tag and whose
// listener is the window, laid out and hidden; opening it at the mouse; a text over a button;
// and the tab button with its tooltip in the shared text tooltip window. Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

class GameWindowBuild;
class PgEventSink;
class PgWin;
class PgWinBut;
class PgWinText;
class StackPanelWin;

// Entries {text, event}; null when the panel cannot be made.
NiRefPtr<StackPanelWin> MakeCommunityMenu(PgEventSink* pkListener,
                                          std::initializer_list<std::pair<const char*, uint32_t>> kEntries);
// Moves the panel to the mouse, opens it as the popup and enables it.
void OpenCommunityMenu(StackPanelWin* pkMenu);
// Destroys the panel when it is still alive and lets it go.
void DestroyCommunityMenu(NiRefPtr<StackPanelWin>& rspMenu);
// A text control over the whole button (font 0, input off) with the alignment, iDown pixels lower.
PgWinText* TextOverButton(PgWin* pkButton, const char* pcText, int32_t iAlign, int32_t iDown = 0);
// The stem's Nor/Click/Over button with the command and a tooltip in the shared text tooltip.
PgWinBut* TooltipButton(GameWindowBuild& kBuild, uintptr_t uiCommand, const char* pcStem, const char* pcTooltip);
