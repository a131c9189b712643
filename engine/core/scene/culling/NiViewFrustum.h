#pragma once
// NiViewFrustum: a camera's view volume; a plain value. For a perspective camera left, right,
// top and bottom are slopes at unit distance along the view direction; for an orthographic one
// they are distances.
#include <cstdint>
#include <memory>

class NiViewFrustum
{
public:
    float m_fLeft = 0.0f;
    float m_fRight = 0.0f;
    float m_fTop = 0.0f;
    float m_fBottom = 0.0f;
    float m_fNear = 0.0f;
    float m_fFar = 0.0f;
    bool m_bOrtho = false;

    // Every value 0, perspective.
    NiViewFrustum() = default;
    NiViewFrustum(float fLeft, float fRight, float fTop, float fBottom, float fNear, float fFar, bool bOrtho)
        : m_fLeft(fLeft), m_fRight(fRight), m_fTop(fTop), m_fBottom(fBottom), m_fNear(fNear), m_fFar(fFar),
          m_bOrtho(bOrtho)
    {
    }
    // The orthographic flag alone; the six values stay 0 until assigned.
    explicit NiViewFrustum(bool bOrtho) : m_bOrtho(bOrtho) {}

    // "%s = (N=%g,F=%g,L=%g,R=%g,T=%g,B=%g,O=%u)" in a buffer of strlen(label) + 80 bytes; the
    // caller owns the text.
    std::unique_ptr<char[]> GetViewerString(const char* pcLabel) const;
};
