#pragma once
// ScreenGeometryElement: one two-dimensional element of screen geometry data: a vertex count,
// a texture-set count and per-vertex positions (two floats), colours and texture coordinates
// (two floats per vertex and set), each present or not.
//
// Records come from the engine-wide ScreenGeometryElementPool and go back to it; the record owns
// its arrays, which are freed when it is given back or refilled.
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"

#include <cstdint>
#include <memory>

class ScreenGeometryElementPool;

struct ScreenGeometryElement
{
    uint16_t m_usVertices = 0;
    uint16_t m_usNumTextureSets = 0;
    std::unique_ptr<NiFloatPair[]> m_pkVertex;   // m_usVertices entries, or null
    std::unique_ptr<NiColorRGBA[]> m_pkColor;    // m_usVertices entries, or null
    std::unique_ptr<NiFloatPair[]> m_pkTexture;  // m_usVertices x m_usNumTextureSets entries, or null

    // Frees the arrays; both counts 0.
    void FreeArrays()
    {
        m_usVertices = 0;
        m_usNumTextureSets = 0;
        m_pkVertex.reset();
        m_pkColor.reset();
        m_pkTexture.reset();
    }

    // The pool the record belongs to (set by the pool).
    ScreenGeometryElementPool* m_pkPool = nullptr;
};
