#pragma once
// The sample scene sets the window tests (and the tests of the layers above) read, each written
// once per test program by its own writer and copied into the test's folder, so that each test
// still has a copy of its own that it may change.
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "platform/os/tests/WrittenOnceFolder.h"

#include <string>

namespace windowtest
{
// The sample window scenes written into kDir (written once per test program, copied for each
// test).
inline bool CopySampleWindowScenes(const std::string& kDir)
{
    return testfolders::CopyWrittenOnce("sample window scenes", kDir,
                                        [](const std::string& kWritten) { return WriteSampleWindowScenes(kWritten); });
}

// The sample HUD scenes, with the interface skin and the icon sheets they use, written into kDir
// (written once per test program, copied for each test: writing them drew and encoded their
// pictures again for every test).
inline bool CopySampleHudScenes(const std::string& kDir)
{
    return testfolders::CopyWrittenOnce("sample HUD scenes", kDir,
                                        [](const std::string& kWritten) { return WriteSampleHudScenes(kWritten); });
}
}  // namespace windowtest
