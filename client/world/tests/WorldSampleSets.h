#pragma once
// The sample maps the world tests (and the tests of the layers above) read, written once per test
// program and copied into each test's folder.
#include "client/world/zone/SampleMaps.h"
#include "platform/os/tests/WrittenOnceFolder.h"

#include <string>

namespace worldtest
{
// The sample maps into a program folder (ending in a separator): written once per test program
// and copied for each test (writing them anew drew and encoded their terrain and textures every
// time), so each test still has a copy it may change.
inline bool CopySampleMaps(const std::string& kProgramFolder)
{
    return testfolders::CopyWrittenOnce("sample maps", kProgramFolder,
                                        [](const std::string& kWritten) { return WriteSampleMaps(kWritten.c_str()); });
}
}  // namespace worldtest
