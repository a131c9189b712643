#pragma once
// DynaminUV ("QZDynamicUV"): draws a geometry with one cell of an 8 x 8 icon atlas. The atlas is
// the geometry's base texture; the integer extra data "*icon" on the geometry picks the cell, row
// by row from the top-left cell 0. One pass, one texture stage (texture times vertex colour, alpha
// blended, alpha test at 16), the cell chosen through the stage's texture matrix. A geometry
// without "*icon" shows the whole texture. Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/shaders/NiD3DDefaultShader.h"

class NiD3DRenderPass;
class NiGeometry;

class DynaminUV : public NiD3DDefaultShader
{
    NI_DECLARE_TYPE_RECORD(DynaminUV, NiD3DDefaultShader)

public:
    static constexpr uint32_t kCellsPerRow = 8;
    static constexpr float kCellSize = 0.125f;

    // Named "QZDynamicUV"; no pass until it is set up for a renderer.
    DynaminUV();
    ~DynaminUV() override;

    // The default shader's set-up for the renderer, then the pass; false when the set-up fails.
    bool Initialize(NiDX9Renderer* pkRenderer) override;
    // In place of the default pass building: this shader's one pass with the geometry's base
    // texture and the cell's texture matrix; 1 with a cell, 0 without "*icon".
    uint32_t PreparePasses(const NiD3DDrawCall& kCall) override;

    // The cell's texture offsets (column / 8, row / 8; column and row keep the sign of n,
    // division toward zero).
    static void CellOffset(int32_t iCell, float& rfU, float& rfV);
    NiD3DRenderPass* GetPass() const { return m_spPass.get(); }

private:
    void BuildPass();

    NiRefPtr<NiD3DRenderPass> m_spPass;
};
