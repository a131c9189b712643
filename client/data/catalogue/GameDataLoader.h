#pragma once
// The master loader of the game data: every data table the game keeps for the whole run, loaded
// from the system data folder (DataFolder.h) in one fixed order, with the set-up steps of other
// subsystems that need tables just before, and loading-screen progress on the way. The first
// failing step stops the load; a failed table shows "<file> InitError!!" (caption "Application
// Initialize Error!", stop icon) through the message box of platform/os. Tables loaded before a
// failure stay loaded. Main thread only.
#include <functional>
#include <string>
#include <vector>

// What the load needs of other subsystems. An empty hook is skipped (a missing action-file
// loader counts as success).
struct GameDataLoaderHooks
{
    // Step 20: reads the action files of the four classes in both genders; false stops the load
    // without a message of its own.
    std::function<bool()> kLoadActionFiles;
    // Steps 19, 21 and 40: the loading screen at 40, 50 and 60 per cent.
    std::function<void(int iPercent)> kDrawLoadingProgress;
};

// Runs every step in order; true when all succeeded.
bool LoadGameData(const GameDataLoaderHooks& kHooks);

// The data files the load reads, in load order (tables and the files behind their steps).
std::vector<std::string> GetGameDataFileNames();
// Releases every table the load fills and forgets the digests it stored (tests; leaving the
// game).
void ReleaseGameData();
