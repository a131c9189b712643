#pragma once
// The client error report: a text line that the game's code sends to the server (department 2,
// command 15) on the current session, flushed at once. Installed at start-up as the report sender
// of the trail geometry. Main thread only.
#include <cstdint>

// The longest text sent (bytes, without the terminating zero); longer texts are cut.
constexpr uint32_t kClientErrorReportMaxText = 1023;

// When a current session exists: opcode 2063, the 16-bit account handle kept for these reports,
// the 16-bit text length with its terminating zero, the text and its zero; then a flush. Nothing
// for a null text or without a session (a session that is not connected drops it).
void SendClientErrorReport(const char* pcText);

// Makes SendClientErrorReport the trail geometry's report sender.
void InstallClientErrorReport();
