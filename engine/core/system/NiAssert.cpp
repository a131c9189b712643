/*
 * Turns a failed assertion into one line of debugger output and then aborts the process.
 */
#include "engine/core/system/NiAssert.h"

#include "engine/core/system/NiBoundedText.h"
#include "platform/os/OsServices.h"

#include <cstdlib>

void NiAssertFailed(const char* pcFile, int iLine, const char* pcCondition, const char* pcMessage)
{
    char acText[1024];
    // A null condition prints as "?", and a null message drops its colon too.
    FormatBounded(acText, sizeof(acText), "%s(%d): assertion failed: %s%s%s\n", pcFile ? pcFile : "?", iLine,
                  pcCondition ? pcCondition : "?", pcMessage ? ": " : "", pcMessage ? pcMessage : "");
    os::OutputDebugStringA(acText);
    std::abort();
}
