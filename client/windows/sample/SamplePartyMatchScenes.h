#pragma once
// The sample scene of the party-matching page, "Game\PartyMatching.nif": the frame with its title
// and close button, the two column headers over the entry list (row "ColumnBar", cells
// "CharName01" and "Title01" over "Text01", 12 rows of 16 pixels), the page buttons, the edit box caption and
// panel, the four action buttons with a disabled look, and the six community tabs. The invitation
// prompt uses the message box scene of the front end ("Game\MessageWin.nif").
#include <string>

class UiSceneWriter;

// The four action buttons (register, withdraw, whisper, invite) in window coordinates: the invite
// button is wider, so that its label "Invite to party" fits whole.
constexpr float kSampleMatchButtons[4][4] = {
    {8, 294, 72, 314}, {76, 294, 140, 314}, {144, 294, 208, 314}, {212, 294, 312, 314}};

void AddPartyMatchSceneNodes(UiSceneWriter& kW);
// Writes the scene under "ResMenu/Game" of the program folder; false on a write error.
bool WriteSamplePartyMatchScenes(const std::string& kProgramFolder);
