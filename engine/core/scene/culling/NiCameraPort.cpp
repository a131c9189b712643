/*
 * Formats a port's four edges as one line of debug text behind the caller's label, which must not
 * be null because its length sizes the buffer.
 */
#include "engine/core/scene/culling/NiCameraPort.h"

#include "engine/core/system/NiBoundedText.h"

#include <cstring>

std::unique_ptr<char[]> NiCameraPort::GetViewerString(const char* pcLabel) const
{
    const size_t uiSize = std::strlen(pcLabel) + 64;
    std::unique_ptr<char[]> spText(new char[uiSize]);
    FormatBounded(spText.get(), uiSize, "%s = (L=%g,R=%g,T=%g,B=%g)", pcLabel, double(m_fLeft), double(m_fRight),
                  double(m_fTop), double(m_fBottom));
    return spText;
}
