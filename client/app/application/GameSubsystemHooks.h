#pragma once
// The report of a seam: a part of the game that is not built, or that the data the program was
// given cannot make; the program goes on without it and says so once in the debugger output
// ("<name>: not built; skipped"). Main thread only.
#include <string>
#include <vector>

// Writes "<name>: not built; skipped" to the debugger output the first time a seam is passed.
void ReportSeam(const char* pcName);
// The seams passed so far, in order (tests, and the shut-down summary).
const std::vector<std::string>& GetReportedSeams();
void ResetReportedSeams();
