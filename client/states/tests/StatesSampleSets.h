#pragma once
// The sample sets the state tests read (front-end files, loading screens, window and HUD scenes,
// the character selection and creation files, the sample maps), each written once per test program by its own writer and
// copied into the test's folder, as the window tests do: writing them anew for every test
// (drawing and encoding their pictures under the sanitizers) was a large share of these tests'
// time. Each test still gets a copy of its own that it may change.
#include "client/states/SampleFrontEndFiles.h"
#include "client/states/select/SampleCharSelectFiles.h"
#include "client/windows/tests/WindowSampleSets.h"
#include "client/world/tests/WorldSampleSets.h"
#include "platform/os/tests/WrittenOnceFolder.h"

#include <string>

namespace statessets
{
// The sets the layers below already copy this way.
using windowtest::CopySampleHudScenes;
using windowtest::CopySampleWindowScenes;
using worldtest::CopySampleMaps;

// The front-end files (account, game, loading and tips scenes) into a menu folder.
inline bool CopySampleFrontEndFiles(const std::string& kMenuFolder)
{
    return testfolders::CopyWrittenOnce("sample front-end files", kMenuFolder,
                                        [](const std::string& kWritten) { return WriteSampleFrontEndFiles(kWritten); });
}

// The loading screen's files, its image named "LoadingSample", into a menu folder.
inline bool CopySampleLoadingFiles(const std::string& kMenuFolder)
{
    return testfolders::CopyWrittenOnce("sample loading files", kMenuFolder, [](const std::string& kWritten) {
        return WriteSampleLoadingFiles(kWritten, "LoadingSample");
    });
}

// The character selection files into a menu folder.
inline bool CopySampleCharSelectFiles(const std::string& kMenuFolder)
{
    return testfolders::CopyWrittenOnce("sample character selection files", kMenuFolder,
                                        [](const std::string& kWritten) { return WriteSampleCharSelectFiles(kWritten); });
}

// The character creation files into a menu folder.
inline bool CopySampleCharCreateFiles(const std::string& kMenuFolder)
{
    return testfolders::CopyWrittenOnce("sample character creation files", kMenuFolder,
                                        [](const std::string& kWritten) { return WriteSampleCharCreateFiles(kWritten); });
}
}  // namespace statessets
