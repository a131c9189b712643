/*
 * Builds the result by plain text joining, without inserting a separator.
 */
#include "client/app/helpers/PathBase.h"

const char* PathBase::Resolve(const char* pcPath)
{
    if (pcPath == nullptr || pcPath[0] == '\0')
        return m_kBaseFolder.c_str();
    // A one-character path is fine here: index 1 is its terminator.
    if (pcPath[1] == ':')
        return pcPath;

    const char* pcRest = pcPath;
    while (*pcRest == '.' || *pcRest == '\\')
        ++pcRest;
    m_kLastResult.assign(m_kBaseFolder);
    m_kLastResult.append(pcRest);
    return m_kLastResult.c_str();
}
