#pragma once
// The report of a seam: a part of the game that is not built, or that the data the program was
// given cannot make; the program goes on without it and says so once in the debugger output
// ("<name>: not built; skipped"). Also the screen effects' bracket of a scene drawing, which the
// front-end states reach through here. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct GameSubsystemHooks
{
    // The screen effects' bracket around a scene drawing.
    std::function<void()> kBeginScreenEffectFrame;
    std::function<void()> kEndScreenEffectFrame;
};

GameSubsystemHooks& GetGameSubsystemHooks();

// Writes "<name>: not built; skipped" to the debugger output the first time a seam is passed.
void ReportSeam(const char* pcName);
// The seams passed so far, in order (tests, and the shut-down summary).
const std::vector<std::string>& GetReportedSeams();
void ResetReportedSeams();
