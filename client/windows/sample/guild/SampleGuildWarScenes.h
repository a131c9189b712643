#pragma once
// The sample UI scene files of the guild-war board ("Game\GuildWarMenu.nif"), the guild member and
// master menus ("Game\GuildMenu.nif") and the guild-tendency box ("Game\GuildChangeAttribute.nif"),
// with every node their builders look up, skinned like the other sample windows.
#include <string>

class UiSceneWriter;

void AddGuildWarBoardSceneNodes(UiSceneWriter& kWriter);
void AddGuildMenuSceneNodes(UiSceneWriter& kWriter);
void AddGuildTendencySceneNodes(UiSceneWriter& kWriter);

// The board's sizes: the upper list's first row and the lower list's first row (window
// coordinates, x0, y0, x1, y1), the declare button's rectangle.
constexpr float kSampleWarBoardSize[2] = {520, 420};
constexpr float kSampleWarRowRect[4] = {10, 66, 490, 82};
constexpr float kSampleRecordRowRect[4] = {10, 236, 490, 252};
constexpr float kSampleDeclareRect[4] = {380, 386, 500, 410};
// The menus: 200 x 240, buttons "Btn01"-"Btn06" 30 pixels apart from y 30.
constexpr float kSampleGuildMenuSize[2] = {200, 240};
constexpr float kSampleGuildMenuButtonTop = 30;
constexpr float kSampleGuildMenuButtonStep = 30;
// The tendency box: 300 x 200; the explanation lines "Text01"-"Text03", the radio boxes and the
// confirm and cancel buttons. The first line heads the box; the second and third lines, the two
// choices' texts, stand right of the first and the second radio box, as their labels.
constexpr float kSampleTendencySize[2] = {300, 200};
constexpr float kSampleTendencyLines[3][4] = {{10, 28, 290, 46}, {38, 55, 290, 73}, {38, 81, 290, 99}};
constexpr float kSampleTendencyRadio[2][4] = {{12, 54, 32, 74}, {12, 80, 32, 100}};
constexpr float kSampleTendencyButtons[2][4] = {{40, 160, 130, 184}, {170, 160, 260, 184}};

// The tournament schedule ("Game\GuildTornament.nif", frame node "Panel01", 600 x 420): slot n of
// the first round at (10, 60 + 20 n, 110, 78 + 20 n); later rounds to the right; the champion's
// slot at (450, 210, 550, 228).
void AddTournamentScheduleSceneNodes(UiSceneWriter& kWriter);
// A slot's rectangle in the window (x0, y0, x1, y1).
void SampleScheduleSlotRect(unsigned uiSlot, float (&rfRect)[4]);

// Writes the files into the program folder's menu resources; false when one cannot be written.
bool WriteSampleGuildWarScenes(const std::string& kProgramFolder);
