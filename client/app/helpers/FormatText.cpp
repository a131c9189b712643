#include "client/app/helpers/FormatText.h"

#include "engine/core/system/NiBoundedText.h"

#include <cstdarg>
#include <cstdint>

namespace
{
char s_aacFormatTextBuffers[kFormatTextBufferCount][kFormatTextBufferSize];
// Wraps at 2^32, which keeps the rotation intact because the buffer count divides 2^32.
uint32_t s_uiFormatTextCalls = 0;
}

const char* FormatText(const char* pcFormat, ...)
{
    const uint32_t uiCall = s_uiFormatTextCalls++;
    char* pcBuffer = s_aacFormatTextBuffers[uiCall % kFormatTextBufferCount];
    if (pcFormat == nullptr)
    {
        pcBuffer[0] = '\0';
        return pcBuffer;
    }
    va_list args;
    va_start(args, pcFormat);
    // A text that does not fit is cut and terminated (the -1 answer is not needed by callers).
    FormatBoundedV(pcBuffer, kFormatTextBufferSize, pcFormat, args);
    va_end(args);
    return pcBuffer;
}
