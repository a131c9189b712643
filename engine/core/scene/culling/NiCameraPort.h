#pragma once
// NiCameraPort: the part of the render target a camera draws into, in fractions of the target
// with y upwards; a plain value.
#include <memory>

class NiCameraPort
{
public:
    float m_fLeft = 0.0f;
    float m_fRight = 1.0f;
    float m_fTop = 1.0f;
    float m_fBottom = 0.0f;

    // The whole target: left 0, right 1, top 1, bottom 0.
    NiCameraPort() = default;
    NiCameraPort(float fLeft, float fRight, float fTop, float fBottom)
        : m_fLeft(fLeft), m_fRight(fRight), m_fTop(fTop), m_fBottom(fBottom)
    {
    }

    // "%s = (L=%g,R=%g,T=%g,B=%g)" in a buffer of strlen(label) + 64 bytes; the caller owns the
    // text.
    std::unique_ptr<char[]> GetViewerString(const char* pcLabel) const;
};
