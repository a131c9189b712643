/*
 * Expands printf-style arguments into a bounded stack buffer and drops the text on return.
 */
#include "engine/input/NiInputDiagnostic.h"

#include "engine/core/system/NiBoundedText.h"

#include <cstdarg>

void NiInputDiagnostic(const char* pcFormat, ...)
{
    char acBuffer[2048];
    va_list args;
    va_start(args, pcFormat);
    FormatBoundedV(acBuffer, sizeof(acBuffer), pcFormat, args);
    va_end(args);
}
