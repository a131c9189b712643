#pragma once
// Shared pieces of the fuzz targets: the abort that reports a broken property (the fuzzer keeps
// the input), and the work folder of targets whose reader takes a path.
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Stops the run with a message: the input broke a property other than "no crash".
#define FUZZ_CHECK(condition)                                                                      \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// The folder fuzz.sh prepares for targets that read files (MAROVA_FUZZ_WORK, else the current
// folder), in host form with a trailing slash.
inline std::string FuzzWorkFolder()
{
    const char* pcWork = std::getenv("MAROVA_FUZZ_WORK");
    std::string kFolder = pcWork != nullptr && *pcWork != '\0' ? pcWork : ".";
    if (kFolder.back() != '/')
        kFolder += '/';
    return kFolder;
}
