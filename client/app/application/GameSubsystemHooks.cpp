/*
 * Keeps the reported seam names in one list, in order of first report, which also silences
 * repeats.
 */
#include "client/app/application/GameSubsystemHooks.h"

#include "platform/os/OsServices.h"

#include <algorithm>

namespace
{
std::vector<std::string>& Seams()
{
    static std::vector<std::string> s_kSeams;
    return s_kSeams;
}
}  // namespace

void ReportSeam(const char* pcName)
{
    std::vector<std::string>& kSeams = Seams();
    if (std::find(kSeams.begin(), kSeams.end(), pcName) != kSeams.end())
        return;
    kSeams.emplace_back(pcName);
    const std::string kLine = std::string(pcName) + ": not built; skipped\n";
    os::OutputDebugStringA(kLine.c_str());
}

// A reference to the live list: later reports and a reset show through it.
const std::vector<std::string>& GetReportedSeams()
{
    return Seams();
}

// After this, a known name is written out again.
void ResetReportedSeams()
{
    Seams().clear();
}
