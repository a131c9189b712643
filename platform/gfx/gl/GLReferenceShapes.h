#pragma once
// GLReferenceShapes: a yardstick for the renderer's drawing cost on the OpenGL device. It keeps
// shapes as plain GL buffers (one vertex and one index buffer per shape: XYZ positions and ARGB
// colours, 16-bit indices) and draws them with bare GL calls — one matrix load, buffer binding
// and indexed draw per shape — into the device's current target. Benchmarks only.
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace d3d9
{
class GLContext;

class GLReferenceShapes
{
public:
    struct Vertex
    {
        float x, y, z;
        uint32_t uiColor;  // ARGB
    };

    // Null unless the device is the OpenGL device.
    static std::unique_ptr<GLReferenceShapes> Create(IDirect3DDevice9* pkDevice);
    ~GLReferenceShapes();
    GLReferenceShapes(const GLReferenceShapes&) = delete;
    GLReferenceShapes& operator=(const GLReferenceShapes&) = delete;

    // Adds a shape; false when its buffers cannot be made.
    bool AddShape(const std::vector<Vertex>& kVertices, const std::vector<uint16_t>& kIndices);
    // Draws every shape into the device's current target after a Clear, shape i with
    // pafMatrices[i] (row-vector world x view x projection, Direct3D depth), then waits for GL.
    void Draw(const std::vector<std::vector<float>>& kMatrices);
    // Waits until GL has finished every command given so far.
    void Finish();

    // Shader drawing: links the given GLSL (the vertex source reading dx_in0 as position and
    // dx_in1 as colour, the matrix in dx_vc[0..3], the pixel source reading dx_pc[0]); false when
    // it does not link. DrawWithProgram then draws every shape with that program, one uniform
    // upload of its four matrix rows, one buffer binding and one indexed draw per shape.
    bool UseProgram(const std::string& strVertexSource, const std::string& strPixelSource);
    void DrawWithProgram(const std::vector<std::vector<float>>& kRows);

private:
    GLReferenceShapes(IDirect3DDevice9* pkDevice, std::shared_ptr<GLContext> spContext);

    struct Shape
    {
        uint32_t uiVertexBuffer = 0;
        uint32_t uiIndexBuffer = 0;
        int32_t iIndexCount = 0;
    };
    IDirect3DDevice9* m_pkDevice;
    std::shared_ptr<GLContext> m_spContext;
    std::vector<Shape> m_kShapes;
    uint32_t m_uiProgram = 0;
    int32_t m_iMatrix = -1, m_iFix = -1, m_iColor = -1;
};
} // namespace d3d9
