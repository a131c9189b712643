/*
 * Keeps the one process-wide seam pointer and moves a renderer reference through it, remembering
 * which seam counted it so that the release goes back to that same seam.
 */
#include "engine/core/InputRendererSeam.h"

namespace
{
InputRendererSeam* s_pkInputRendererSeam = nullptr;
}

InputRendererSeam* InputRendererSeam::Get()
{
    return s_pkInputRendererSeam;
}

InputRendererSeam* InputRendererSeam::Set(InputRendererSeam* pkSeam)
{
    InputRendererSeam* pkPrevious = s_pkInputRendererSeam;
    s_pkInputRendererSeam = pkSeam;
    return pkPrevious;
}

void InputRendererRef::Assign(NiRenderer* pkRenderer)
{
    if (pkRenderer == m_pkRenderer)
        return;
    InputRendererSeam* pkSeam = pkRenderer ? InputRendererSeam::Get() : nullptr;
    if (pkSeam)
        pkSeam->IncRefCount(pkRenderer);
    // Both members are switched before the release, so code reached from DecRefCount already sees
    // the new renderer here.
    NiRenderer* pkOld = m_pkRenderer;
    InputRendererSeam* pkOldSeam = m_pkCountedBy;
    m_pkRenderer = pkRenderer;
    m_pkCountedBy = pkSeam;
    if (pkOldSeam && pkOld)
        pkOldSeam->DecRefCount(pkOld);
}
