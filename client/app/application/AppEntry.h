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
// a second: frames are also presented with the display's vertical sync where it has one, but
// where it has none (a virtual display, a driver that ignores it) a static screen drawn as fast
// as the limit allowed kept two processors busy.
constexpr int32_t kDefaultMaxFrameRate = 60;
void ReadRendererOptions(NiApplication& kApp);
