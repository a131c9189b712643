/*
 * Formats the frustum as one line of debug text behind a non-null label, with near and far ahead
 * of the four sides and the orthographic flag as 0 or 1.
 */
#include "engine/core/scene/culling/NiViewFrustum.h"

#include "engine/core/system/NiBoundedText.h"

#include <cstring>

std::unique_ptr<char[]> NiViewFrustum::GetViewerString(const char* pcLabel) const
{
    const size_t uiSize = std::strlen(pcLabel) + 80;
    std::unique_ptr<char[]> spText(new char[uiSize]);
    FormatBounded(spText.get(), uiSize, "%s = (N=%g,F=%g,L=%g,R=%g,T=%g,B=%g,O=%u)", pcLabel, double(m_fNear),
                  double(m_fFar), double(m_fLeft), double(m_fRight), double(m_fTop), double(m_fBottom),
                  unsigned(m_bOrtho));
    return spText;
}
