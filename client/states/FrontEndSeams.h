#pragma once
// What the character selection state takes from its screen: the menu and name input windows,
// the 3D scene and the avatars standing at their anchors. The account state installs the whole
// screen at start-up (InstallCharSelectScreen, windows included); a test may install the windows
// alone (InstallCharSelectWindows). An operation nobody installed is passed over and reported
// once ("<name>: not built; skipped"). Main thread only.
#include "client/states/select/CharSelectUi.h"

#include <functional>

class CharSelectFrameWork;

struct FrontEndSeams
{
    // Enter answers false when the screen cannot be built (the state's entry then fails); update
    // runs the picking, fairy and avatar animation steps.
    std::function<bool(CharSelectFrameWork* pkState)> kEnterCharSelectScreen;
    std::function<void(CharSelectFrameWork* pkState, float fTime)> kUpdateCharSelectScreen;
    std::function<void(CharSelectFrameWork* pkState)> kDrawCharSelectScreen;
    std::function<void(CharSelectFrameWork* pkState)> kLeaveCharSelectScreen;
};

FrontEndSeams& GetFrontEndSeams();
