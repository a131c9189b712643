/*
 * Formats a label and the port's four bounds as text in a new[] array, which the caller must free
 * with delete[].
 */
#include "engine/core/scene/NiCameraPort.h"

#include "engine/core/system/NiBoundedText.h"

#include <cstring>

char* NiCameraPort::GetViewerString(const char* pcLabel) const
{
    const size_t uiSize = std::strlen(pcLabel) + 64;
    char* pcText = new char[uiSize];
    FormatBounded(pcText, uiSize, "%s = (L=%g,R=%g,T=%g,B=%g)", pcLabel, double(m_fLeft), double(m_fRight),
                  double(m_fTop), double(m_fBottom));
    return pcText;
}
