#pragma once
// NiRect: a rectangle given by its four edges (left, right, top, bottom). Buffer rectangles are
// in pixels (NiRect<uint32_t>), clear rectangles in fractions of the target (NiRect<float>).
template <class T>
struct NiRect
{
    T m_left{};
    T m_right{};
    T m_top{};
    T m_bottom{};
};
