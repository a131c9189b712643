#pragma once
// How this layer reaches the outside: which output the next digital driver opens, rendering a
// loopback driver by hand, how game file names become host paths, and a trace of the calls
// that change state (for tests that check the order of calls).
#include "platform/audio/MilesTypes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace miles
{
// The next AIL_quick_startup opens an OpenAL Soft loopback device: no sound card is used and
// nothing plays until RenderLoopback mixes it. iChannels 1 (mono), 2 (stereo), 4 (quad),
// 6 (5.1), 7 (6.1) or 8 (7.1); float samples at iRate frames per second. False for another
// channel count, a rate below 8000, or when OpenAL offers no loopback devices.
bool UseLoopbackOutput(int32_t iRate, int32_t iChannels);
// The next AIL_quick_startup opens the system's default output device (the initial choice).
void UseDeviceOutput();

// Mixes uiFrames frames of a loopback driver into pfOut (interleaved floats, the channel count
// given to UseLoopbackOutput), serving streams and looping samples every 64 frames as the
// service thread does for a real device. False (nothing written) for a driver that is not a
// loopback driver.
bool RenderLoopback(HDIGDRIVER hDriver, float* pfOut, uint32_t uiFrames);

// Maps the file names given to AIL_file_size, AIL_file_read and AIL_open_stream to host paths
// (the engine installs the game-path resolver). An empty function uses names as given.
using FileNameResolver = std::function<std::string(const char* pcFileName)>;
void SetFileNameResolver(FileNameResolver resolver);

// Receives one text per state-changing call, such as "AIL_set_3D_speaker_type 5". An empty
// function stops the trace.
using CallTrace = std::function<void(const std::string& kCall)>;
void SetCallTrace(CallTrace trace);
}  // namespace miles
