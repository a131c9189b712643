#pragma once
// The sample UI scene files of the guild academy's windows: the academy page
// ("Game\GuildAcademyWin.nif"), the notice editor ("Game\GuildEditor.nif", the guild's notice
// editor's scene as well), the academy menu ("Game\GuildMenu.nif"), the ranking, honour and
// selection lists ("Game\GuildAcademyRanking.nif", "Game\GuildAcademyHonor.nif",
// "Game\GuildAcademySelect.nif") and the money compensation window ("Game\GuildAcademyGift.nif"),
// with every node their builders look up, skinned like the other sample windows.
#include <string>

class UiSceneWriter;

void AddAcademyPageSceneNodes(UiSceneWriter& kWriter);
void AddAcademyRankingSceneNodes(UiSceneWriter& kWriter);
void AddAcademyHonorSceneNodes(UiSceneWriter& kWriter);
void AddAcademySelectSceneNodes(UiSceneWriter& kWriter);
void AddAcademyGiftSceneNodes(UiSceneWriter& kWriter);

// The member list's first row and the ranking list's first row (x0, y0, x1, y1 in the window).
constexpr float kSampleAcademyMemberRow[4] = {8, 60, 352, 74};
constexpr float kSampleAcademyRankingRow[4] = {8, 80, 292, 94};
// The academy page's community tab of the academy (x0, y0, x1, y1 in the friend list's scene) is
// the friend list's; the page's own tab buttons stand along its bottom.

// Writes the files into the program folder's menu resources; false when one cannot be written.
bool WriteSampleAcademyScenes(const std::string& kProgramFolder);
