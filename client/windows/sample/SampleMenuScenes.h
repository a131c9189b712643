#pragma once
// The sample UI scene files of the system menu ("Game\SystemWin.nif": a 200 x 330 frame with a
// title bar, a close button and nine buttons one under the other) and the leave countdown's box
// (the node layout of "Game\MessageWin.nif", which the sample data set's message box writes: a
// 300 x 140 panel with its first button centred at the bottom).
#include <string>

class UiSceneWriter;

// The system menu's frame size and its first button's rectangle; buttons follow every
// kSampleSystemButtonStep pixels.
constexpr int kSampleSystemWidth = 200;
constexpr int kSampleSystemHeight = 330;
constexpr int kSampleSystemButtonLeft = 20;
constexpr int kSampleSystemButtonTop = 36;
constexpr int kSampleSystemButtonWidth = 160;
constexpr int kSampleSystemButtonHeight = 24;
constexpr int kSampleSystemButtonStep = 31;

void AddSystemMenuSceneNodes(UiSceneWriter& kWriter);
void AddLeaveCountdownBoxSceneNodes(UiSceneWriter& kWriter);

// The HUD extras: the mount panel ("Game\PetFace.nif", 220 x 80: portrait at the left, name,
// hunger bar with its caps and numbers, velocity), the prison countdown ("Game\PrisonTime.nif",
// 120 x 40), the stance button ("Game\RunButton.nif", 64 x 64) and the mystery vault
// ("Game\MysteryVault.nif", 64 x 80 with two digit places, and its effect scene).
void AddMountSceneNodes(UiSceneWriter& kWriter);
void AddPrisonTimeSceneNodes(UiSceneWriter& kWriter);
void AddStanceButtonSceneNodes(UiSceneWriter& kWriter);
void AddMysteryVaultSceneNodes(UiSceneWriter& kWriter);
// The vault's effect: one small node under a time controller of one second.
bool WriteMysteryVaultEffectScene(const std::string& kPath);

// Writes "SystemWin.nif", the HUD extras' scenes and "game/MobPortrait/coll01.tga" (the mount's
// default portrait) into "ResMenu/Game" under the program folder (which exists); false when
// the file cannot be written.
bool WriteSampleMenuScenes(const std::string& kProgramFolder);
