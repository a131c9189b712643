/*
 * Holds the process-wide naming defaults for clones and copies them into each new cloning context,
 * so a later change does not affect a context already built.
 */
#include "engine/core/object/NiCloningContext.h"

namespace
{
int32_t g_iCloneNameMode = CloneSettings::COPY_NONE;
char g_cCloneAppendChar = '$';
} // namespace

int32_t CloneSettings::GetNameMode()
{
    return g_iCloneNameMode;
}

void CloneSettings::SetNameMode(int32_t iNameMode)
{
    // Any value is kept; with a mode other than 1 or 2, NiObjectNET::CopyInto gives the copy no
    // name.
    g_iCloneNameMode = iNameMode;
}

char CloneSettings::GetAppendChar()
{
    return g_cCloneAppendChar;
}

void CloneSettings::SetAppendChar(char cAppendChar)
{
    g_cCloneAppendChar = cAppendChar;
}

void CloneSettings::Reset()
{
    g_iCloneNameMode = COPY_NONE;
    g_cCloneAppendChar = '$';
}

NiCloningContext::NiCloningContext()
    : m_kCloneMap(37), m_kProcessedMap(37), m_iNameMode(CloneSettings::GetNameMode()),
      m_cAppendChar(CloneSettings::GetAppendChar())
{
}
