#pragma once
#include <cstdint>

// The program's entry: engine start-up, the command line ("./cmdline.txt" when it exists, else
// the process arguments), the game's application, its window, Initialize, the message loop,
// Terminate, engine shut-down and the live-object report. Answers the process exit status: 0
// after a run that started and ended normally, 1 when the application could not be created or
// its start-up failed.
int AppWinMain(int iArgCount, const char* const* ppcArgs);

class NiApplication;
// The command line's options for the application (the global command line): "-full" (full screen
// without the device dialog), "-refrast", "-swvertex", "-nvperf" and "-maxfps N" (at most N frames
// a second, 1..100). Without a valid "-maxfps" the game draws at most kDefaultMaxFrameRate frames
// a second (a minimum frame period of 0.01 s); between frames the loop waits rather than spins.
constexpr int32_t kDefaultMaxFrameRate = 100;
void ReadRendererOptions(NiApplication& kApp);
