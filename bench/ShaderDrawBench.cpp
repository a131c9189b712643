// Drawing cost of shaders on the OpenGL device (offscreen): a frame of 10,000 boxes of 12
// triangles, each with its own transform in c0-c3, drawn through a vertex and pixel shader pair
// made from shader code (constant upload, stream and index binding, one indexed draw per shape),
// beside the same boxes drawn with bare GL calls and the very GLSL the device made of that code
// (one uniform upload, buffer binding and draw per shape) in the same run. Reports both frame
// rates and their ratio (device frame time / bare GL frame time; the aim is at most 1.5).
#include "platform/gfx/d3d/D3DShaderBase.h"
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/gl/GLReferenceShapes.h"
#include "platform/gfx/shaders/ShaderAssembler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace d3d9;

namespace
{
// A device scene and a bare GL scene are filled with the same boxes, and each iteration draws one
// frame of both and times them separately. BuildScene makes the device, assembles the two shaders,
// gives their translated GLSL to the reference and creates one vertex and one index buffer per
// box. If a step fails, it returns the scene with bReady still false and the benchmark is skipped.
// State that is the same for all boxes is set once while building; DeviceFrame sets only what
// changes from box to box.
constexpr uint32_t kShapes = 10000;
// The boxes fill a square grid, so kGrid * kGrid has to equal kShapes: 100 * 100 = 10,000.
constexpr uint32_t kGrid = 100;

// m4x4 multiplies the position by the four constants from c0 on, one dot product per row, which is
// why the rows are uploaded to c0-c3. The colour is passed through to the pixel shader.
const char kVertexAsm[] = "vs_2_0\ndcl_position v0\ndcl_color v1\nm4x4 oPos, v0, c0\nmov oD0, v1\n";
// This c0 belongs to the pixel shader's own constants and is separate from the vertex shader's. It
// is set to white, so the product leaves the colour unchanged.
const char kPixelAsm[] = "ps_2_0\ndcl v0\nmul r0, v0, c0\nmov oC0, r0\n";

// The bits of a corner's number give its signs, with bit 0 for x, bit 1 for y and bit 2 for z.
// Corner 5 is binary 101 and so lies at (1, -1, 1).
const float kCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
const uint16_t kBoxIndices[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};

// The buffers and the rows are parallel lists: entry i of each belongs to box i, and the reference
// receives its shapes in the same order. bReady becomes true only after every step of BuildScene
// has succeeded.
struct Scene
{
    void* pvLibrary = nullptr;
    D3DRef<IDirect3D9> kDirect3D;
    D3DRef<IDirect3DDevice9> kDevice;
    D3DRef<IDirect3DVertexShader9> kVertex;
    D3DRef<IDirect3DPixelShader9> kPixel;
    std::vector<D3DRef<IDirect3DVertexBuffer9>> kVertexBuffers;
    std::vector<D3DRef<IDirect3DIndexBuffer9>> kIndexBuffers;
    // Rows of each shape's matrix as the shader reads them (c0-c3: the transposed matrix).
    std::vector<std::vector<float>> kRows;
    std::unique_ptr<GLReferenceShapes> spReference;
    bool bReady = false;
};

// The GLSL the device made of a shader's code.
const std::string& SourceOf(IDirect3DVertexShader9* pkShader)
{
    // The cast is unchecked, so the shader must be one made by this device implementation, whose
    // objects carry their translated code.
    return static_cast<D3DShaderObject<IDirect3DVertexShader9>*>(pkShader)->GetCode().kTranslated.strSource;
}
const std::string& SourceOf(IDirect3DPixelShader9* pkShader)
{
    return static_cast<D3DShaderObject<IDirect3DPixelShader9>*>(pkShader)->GetCode().kTranslated.strSource;
}

Scene* BuildScene()
{
    // The zero keeps a value that is already set in the environment, so a real video driver can
    // still be chosen from outside. It has to be set before the device is created.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SetDirect3DCreateFunction(nullptr);
    auto* pkScene = new Scene;
    pkScene->pvLibrary = LoadDirect3DLibrary("d3d9.dll");
    Direct3DCreate9Function pfnCreate = pkScene->pvLibrary ? GetDirect3DFunction(pkScene->pvLibrary, "Direct3DCreate9")
                                                           : nullptr;
    if (pfnCreate == nullptr)
        return pkScene;
    pkScene->kDirect3D.Reset(pfnCreate(D3D_SDK_VERSION));
    D3DPRESENT_PARAMETERS kParameters;
    kParameters.BackBufferWidth = 512;
    kParameters.BackBufferHeight = 512;
    kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    kParameters.BackBufferCount = 1;
    kParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    kParameters.Windowed = 1;
    kParameters.EnableAutoDepthStencil = 1;
    kParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (!pkScene->kDirect3D || pkScene->kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                                                &kParameters, pkScene->kDevice.Out()) != D3D_OK)
        return pkScene;
    IDirect3DDevice9* pkDevice = pkScene->kDevice.Get();
    std::vector<uint32_t> kVertexCode, kPixelCode;
    std::string strErrors;
    // The sizes leave out the terminating zero of the strings. The assembled code is a list of
    // 32-bit words, hence the factor 4 for the byte size given to the device.
    if (!AssembleShader(kVertexAsm, sizeof(kVertexAsm) - 1, nullptr, kVertexCode, strErrors) ||
        !AssembleShader(kPixelAsm, sizeof(kPixelAsm) - 1, nullptr, kPixelCode, strErrors) ||
        pkDevice->CreateVertexShader(kVertexCode.data(), static_cast<UINT>(kVertexCode.size() * 4),
                                     pkScene->kVertex.Out()) != D3D_OK ||
        pkDevice->CreatePixelShader(kPixelCode.data(), static_cast<UINT>(kPixelCode.size() * 4), pkScene->kPixel.Out()) !=
            D3D_OK)
        return pkScene;
    pkScene->spReference = GLReferenceShapes::Create(pkDevice);
    // The GLSL is taken from the finished shader objects, so both must exist by now. Using their
    // text keeps the shading work equal on both sides of the comparison.
    if (!pkScene->spReference || !pkScene->spReference->UseProgram(SourceOf(pkScene->kVertex.Get()),
                                                                   SourceOf(pkScene->kPixel.Get())))
        return pkScene;
    // A cell is 2 / 100 = 0.02 wide. The corners lie at -1 and 1, so this scale of 0.008 gives
    // boxes 0.016 wide that fill 80 percent of the cell and do not touch.
    const float fScale = 0.8f / kGrid;
    for (uint32_t i = 0; i < kShapes; ++i)
    {
        // The factors keep each channel within a byte, with 6 * 36 = 216, 4 * 51 = 204 and 2 * 85
        // = 170 as the highest values. Box 9 gets 72, 204 and 0, which is 0xFF48CC00.
        const uint32_t uiColor = 0xFF000000u | ((i % 7) * 36u) << 16 | ((i % 5) * 51u) << 8 | ((i % 3) * 85u);
        std::vector<GLReferenceShapes::Vertex> kVertices;
        for (const auto& afCorner : kCorners)
            kVertices.push_back({afCorner[0], afCorner[1], afCorner[2], uiColor});
        D3DRef<IDirect3DVertexBuffer9> kBuffer;
        D3DRef<IDirect3DIndexBuffer9> kIndices;
        void* pvData = nullptr;
        // Each box gets buffers of its own although all have the same shape. Sharing them would
        // take the cost of binding out of the measurement.
        if (pkDevice->CreateVertexBuffer(static_cast<UINT>(kVertices.size() * sizeof(GLReferenceShapes::Vertex)),
                                         D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, kBuffer.Out(), nullptr) != D3D_OK ||
            kBuffer->Lock(0, 0, &pvData, 0) != D3D_OK)
            return pkScene;
        std::memcpy(pvData, kVertices.data(), kVertices.size() * sizeof(GLReferenceShapes::Vertex));
        kBuffer->Unlock();
        if (pkDevice->CreateIndexBuffer(sizeof(kBoxIndices), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        kIndices.Out(), nullptr) != D3D_OK ||
            kIndices->Lock(0, 0, &pvData, 0) != D3D_OK)
            return pkScene;
        std::memcpy(pvData, kBoxIndices, sizeof(kBoxIndices));
        kIndices->Unlock();
        pkScene->kVertexBuffers.push_back(std::move(kBuffer));
        pkScene->kIndexBuffers.push_back(std::move(kIndices));
        pkScene->spReference->AddShape(kVertices, std::vector<uint16_t>(kBoxIndices, kBoxIndices + 36));
        // Scale, then move to the shape's cell; depth into 0..1 (z/4 + 0.5).
        const float fX = -1.0f + (2.0f * (i % kGrid) + 1.0f) / kGrid;
        const float fY = -1.0f + (2.0f * (i / kGrid) + 1.0f) / kGrid;
        // The shift is the last number of each row, where the dot product meets the position's w
        // of 1. In z the box reaches from 0.498 to 0.502, and the last row keeps w at 1, so there
        // is no perspective.
        pkScene->kRows.push_back({fScale, 0, 0, fX, 0, fScale, 0, fY, 0, 0, fScale * 0.25f, 0.5f, 0, 0, 0, 1});
    }
    // The offsets follow GLReferenceShapes::Vertex: three floats for the position take 12 bytes
    // and the packed colour comes after them.
    D3DVERTEXELEMENT9 akElements[3] = {{0, 0, 2, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                       D3DDECL_END()};
    D3DRef<IDirect3DVertexDeclaration9> kDeclaration;
    if (pkDevice->CreateVertexDeclaration(akElements, kDeclaration.Out()) != D3D_OK)
        return pkScene;
    pkDevice->SetVertexDeclaration(kDeclaration.Get());
    kDeclaration.Get()->AddRef(); // the device keeps only the pointer; the scene lives until exit
    pkDevice->SetVertexShader(pkScene->kVertex.Get());
    pkDevice->SetPixelShader(pkScene->kPixel.Get());
    const float afWhite[4] = {1, 1, 1, 1};
    pkDevice->SetPixelShaderConstantF(0, afWhite, 1);
    // Without culling, the order of the corners in kBoxIndices does not decide which triangles are
    // drawn.
    pkDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    pkScene->bReady = true;
    return pkScene;
}

Scene& GetScene()
{
    // The scene is built on the first call and kept by a plain pointer that is not deleted, so the
    // device stays usable for every later run of the benchmark function.
    static Scene* s_pkScene = BuildScene();
    return *s_pkScene;
}

bool DeviceFrame(Scene& kScene)
{
    IDirect3DDevice9* pkDevice = kScene.kDevice.Get();
    pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    pkDevice->BeginScene();
    bool bOk = true;
    for (uint32_t i = 0; i < kShapes; ++i)
    {
        // Four constants of four floats are the 16 numbers of one entry of kRows.
        pkDevice->SetVertexShaderConstantF(0, kScene.kRows[i].data(), 4);
        pkDevice->SetStreamSource(0, kScene.kVertexBuffers[i].Get(), 0, sizeof(GLReferenceShapes::Vertex));
        pkDevice->SetIndices(kScene.kIndexBuffers[i].Get());
        // The draw stands before the && so that it is still issued after an earlier one has
        // failed; every frame then does the same amount of work. The call covers 8 vertices and 12
        // triangles, which are the 36 indices.
        bOk = pkDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 12) == D3D_OK && bOk;
    }
    pkDevice->EndScene();
    // This is called inside the frame so that its cost counts as device time and does not fall
    // into the bare GL part that follows.
    kScene.spReference->Finish();
    return bOk;
}

void BM_TenThousandShapes_ShadersVersusBareGL(benchmark::State& kState)
{
    Scene& kScene = GetScene();
    if (!kScene.bReady)
    {
        kState.SkipWithError("no OpenGL device or the shaders were refused");
        return;
    }
    // One frame is drawn before timing starts. It shows whether the device accepts the draws and
    // takes the cost of first use out of the measurement.
    if (!DeviceFrame(kScene))
    {
        kState.SkipWithError("the device refused to draw");
        return;
    }
    double dDeviceSeconds = 0.0, dGLSeconds = 0.0;
    for (auto _ : kState)
    {
        const auto kStart = std::chrono::steady_clock::now();
        DeviceFrame(kScene);
        // The middle reading ends the device's part and starts the bare GL part, so no time
        // between the two is lost or counted twice.
        const auto kMiddle = std::chrono::steady_clock::now();
        kScene.spReference->DrawWithProgram(kScene.kRows);
        const auto kEnd = std::chrono::steady_clock::now();
        dDeviceSeconds += std::chrono::duration<double>(kMiddle - kStart).count();
        dGLSeconds += std::chrono::duration<double>(kEnd - kMiddle).count();
    }
    const double dFrames = static_cast<double>(kState.iterations());
    kState.counters["device_fps"] = dDeviceSeconds > 0 ? dFrames / dDeviceSeconds : 0.0;
    kState.counters["bare_gl_fps"] = dGLSeconds > 0 ? dFrames / dGLSeconds : 0.0;
    // Both sums cover the same number of frames, so they can be divided directly: 30 ms against 20
    // ms per frame gives 1.5. A sum of zero gives 0 in place of a division by zero.
    kState.counters["ratio"] = dGLSeconds > 0 ? dDeviceSeconds / dGLSeconds : 0.0;
}
// The time the library prints for an iteration covers both frames together; the separate figures
// are in the counters. The minimum of two seconds gives the averages enough frames.
BENCHMARK(BM_TenThousandShapes_ShadersVersusBareGL)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

BENCHMARK_MAIN();
