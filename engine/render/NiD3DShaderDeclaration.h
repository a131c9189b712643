#pragma once
// NiD3DShaderDeclaration: the vertex layout a shader draws with, as one Direct3D vertex
// declaration for stream 0. A shader with a declaration sets it on pass 0 in place of the vertex
// format of the geometry's buffers. Reference counted. Main thread only.
#include "engine/core/object/NiRefObject.h"
#include "platform/gfx/Direct3D9.h"

class NiD3DShaderDeclaration : public NiRefObject
{
public:
    // Holds the declaration (null allowed).
    explicit NiD3DShaderDeclaration(d3d9::IDirect3DVertexDeclaration9* pkDeclaration = nullptr)
    {
        m_kDeclaration.Assign(pkDeclaration);
    }
    d3d9::IDirect3DVertexDeclaration9* GetD3DDeclaration() const { return m_kDeclaration.Get(); }
    void SetD3DDeclaration(d3d9::IDirect3DVertexDeclaration9* pkDeclaration) { m_kDeclaration.Assign(pkDeclaration); }

private:
    d3d9::D3DRef<d3d9::IDirect3DVertexDeclaration9> m_kDeclaration;
};
