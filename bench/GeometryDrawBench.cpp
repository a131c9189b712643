// Drawing cost of the renderer on the OpenGL device (offscreen, 512 x 512), against bare GL on the
// same device and context, measured in the same run.
//
// Both sides draw the same 10,000 boxes (8 corners with one colour each, 12 triangles as a 16-bit
// index list) in a 100 x 100 grid, each with its own transform (translation and scale):
// - Renderer: one frame through NiDX9Renderer: BeginFrame, the default target cleared (colour,
//   opaque black as on the bare GL side, and depth), the camera set once (orthographic), RenderShape for every box with no property and no
//   effect state (the default shader: one pass, the engine's default render states, vertex
//   colours unlit), EndFrame, DisplayFrame, then a GL finish. Each box keeps its own vertex and
//   index buffers, packed once (static data).
// - Bare GL: the device's clear, then per box one matrix load (its world x view x projection,
//   computed beforehand), one vertex and one index buffer bound, vertex and colour arrays
//   pointed, one glDrawElements; depth test on, no blending, lighting or culling; a GL finish.
// Every iteration times one frame of each, one after the other, so both see the same load on a
// shared machine; the repetition's ratio is renderer time / bare GL time, and the summary prints
// the medians over the repetitions (bench/BenchSummary.h, PrintPairedRatio). The renderer side
// does more than the baseline by design (the state tracking, the shader passes, the present);
// the ratio is the price of that work. "passes_built" counts the default shader's pass builds
// per frame (shapes sharing a material share their passes).
#include "bench/BenchSummary.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/render/shaders/NiD3DDefaultShader.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/gl/GLReferenceShapes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace d3d9;

namespace
{
constexpr uint32_t kShapes = 10000;
constexpr uint32_t kGrid = 100;

struct Scene
{
    NiRefPtr<NiDX9Renderer> spRenderer;
    std::vector<NiRefPtr<NiTriShape>> kShapes;
    std::unique_ptr<GLReferenceShapes> spReference;
    std::vector<std::vector<float>> kMatrices;
    NiDX9Frustum kFrustum;
};

// A unit box: 8 corners, 12 triangles.
const NiPoint3 kCorners[8] = {NiPoint3(-1, -1, -1), NiPoint3(1, -1, -1), NiPoint3(-1, 1, -1), NiPoint3(1, 1, -1),
                              NiPoint3(-1, -1, 1),  NiPoint3(1, -1, 1),  NiPoint3(-1, 1, 1),  NiPoint3(1, 1, 1)};
const uint16_t kBoxIndices[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};

void Multiply(const float* pfA, const float* pfB, float* pfOut)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            pfOut[r * 4 + c] = pfA[r * 4] * pfB[c] + pfA[r * 4 + 1] * pfB[4 + c] + pfA[r * 4 + 2] * pfB[8 + c] +
                               pfA[r * 4 + 3] * pfB[12 + c];
}

Scene* BuildScene()
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SetDirect3DCreateFunction(nullptr);
    auto* pkScene = new Scene;
    pkScene->spRenderer = NiDX9Renderer::Create(512, 512, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    if (!pkScene->spRenderer)
        return pkScene;
    // The renderer clears to opaque black as the bare GL side does, so both frames are the same image.
    pkScene->spRenderer->SetBackgroundColor(NiColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    pkScene->spReference = GLReferenceShapes::Create(pkScene->spRenderer->GetD3DDevice());
    pkScene->kFrustum.fLeft = -1.0f;
    pkScene->kFrustum.fRight = 1.0f;
    pkScene->kFrustum.fTop = 1.0f;
    pkScene->kFrustum.fBottom = -1.0f;
    pkScene->kFrustum.fNear = 1.0f;
    pkScene->kFrustum.fFar = 10.0f;
    pkScene->kFrustum.bOrtho = true;
    const float fScale = 0.8f / kGrid;
    for (uint32_t i = 0; i < kShapes; ++i)
    {
        const NiColorRGBA kColor((i % 7) / 7.0f, (i % 5) / 5.0f, (i % 3) / 3.0f, 1.0f);
        auto* pkPoints = new NiPoint3[8];
        auto* pkColors = new NiColorRGBA[8];
        std::vector<GLReferenceShapes::Vertex> kVertices;
        for (int v = 0; v < 8; ++v)
        {
            pkPoints[v] = kCorners[v];
            pkColors[v] = kColor;
            kVertices.push_back({kCorners[v].x, kCorners[v].y, kCorners[v].z,
                                 0xFF000000u | uint32_t(kColor.r * 255) << 16 | uint32_t(kColor.g * 255) << 8 |
                                     uint32_t(kColor.b * 255)});
        }
        auto* pusIndices = new uint16_t[36];
        std::copy(kBoxIndices, kBoxIndices + 36, pusIndices);
        NiRefPtr<NiTriShape> spShape(new NiTriShape(8, pkPoints, nullptr, pkColors, nullptr, 0, 0, 12, pusIndices));
        const float fX = -1.0f + (2.0f * (i % kGrid) + 1.0f) / kGrid;
        const float fY = -1.0f + (2.0f * (i / kGrid) + 1.0f) / kGrid;
        NiTransform3D kLocal;
        kLocal.m_kTranslate = NiPoint3(fX, fY, 0.0f);
        kLocal.m_fScale = fScale;
        spShape->SetLocalTransform(kLocal);
        spShape->Update(0.0f);
        spShape->GetModelData()->SetConsistency(0x4000);
        pkScene->kShapes.push_back(spShape);
        if (pkScene->spReference)
            pkScene->spReference->AddShape(kVertices, std::vector<uint16_t>(kBoxIndices, kBoxIndices + 36));
    }
    return pkScene;
}

Scene& GetScene()
{
    static Scene* s_pkScene = BuildScene();
    return *s_pkScene;
}

// One frame through the renderer; false when drawing is refused.
bool RendererFrame(Scene& kScene)
{
    NiDX9Renderer* pkRenderer = kScene.spRenderer.get();
    if (!pkRenderer->BeginFrame())
        return false;
    if (!pkRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL))
    {
        pkRenderer->EndFrame();
        pkRenderer->DisplayFrame();
        return false;
    }
    pkRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                              kScene.kFrustum, NiDX9Viewport());
    for (auto& spShape : kScene.kShapes)
        pkRenderer->RenderShape(spShape.get(), nullptr, nullptr);
    pkRenderer->EndUsingRenderTargetGroup();
    pkRenderer->EndFrame();
    pkRenderer->DisplayFrame();
    kScene.spReference->Finish();
    return true;
}

// The shapes' world x view x projection matrices as the renderer's camera gives them.
void BuildMatrices(Scene& kScene)
{
    IDirect3DDevice9* pkDevice = kScene.spRenderer->GetD3DDevice();
    D3DMATRIX kView, kProjection;
    pkDevice->GetTransform(D3DTS_VIEW, &kView);
    pkDevice->GetTransform(D3DTS_PROJECTION, &kProjection);
    float afViewProjection[16];
    Multiply(&kView.m[0][0], &kProjection.m[0][0], afViewProjection);
    kScene.kMatrices.clear();
    for (auto& spShape : kScene.kShapes)
    {
        const NiTransform3D& kWorld = spShape->GetWorldTransform();
        const float s = kWorld.m_fScale;
        const float afWorld[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0,
                                   kWorld.m_kTranslate.x, kWorld.m_kTranslate.y, kWorld.m_kTranslate.z, 1};
        std::vector<float> kMatrix(16);
        Multiply(afWorld, afViewProjection, kMatrix.data());
        kScene.kMatrices.push_back(std::move(kMatrix));
    }
}

void BM_TenThousandShapes_RendererVersusBareGL(benchmark::State& kState)
{
    Scene& kScene = GetScene();
    if (!kScene.spRenderer || !kScene.spReference)
    {
        kState.SkipWithError("no OpenGL device");
        return;
    }
    if (!RendererFrame(kScene) && !RendererFrame(kScene))
    {
        kState.SkipWithError("the renderer refused to draw");
        return;
    }
    BuildMatrices(kScene);
    NiD3DDefaultShader* pkDefault = kScene.spRenderer->GetDefaultShader();
    const uint64_t uiBuiltBefore = pkDefault ? pkDefault->GetBuiltPassCount() : 0;
    double dRendererSeconds = 0.0, dGLSeconds = 0.0;
    for (auto _ : kState)
    {
        const auto kStart = std::chrono::steady_clock::now();
        RendererFrame(kScene);
        const auto kMiddle = std::chrono::steady_clock::now();
        kScene.spReference->Draw(kScene.kMatrices);
        const auto kEnd = std::chrono::steady_clock::now();
        const double dRenderer = std::chrono::duration<double>(kMiddle - kStart).count();
        dRendererSeconds += dRenderer;
        dGLSeconds += std::chrono::duration<double>(kEnd - kMiddle).count();
        kState.SetIterationTime(dRenderer);
    }
    const double dFrames = static_cast<double>(kState.iterations());
    kState.counters["renderer_fps"] = dRendererSeconds > 0 ? dFrames / dRendererSeconds : 0.0;
    kState.counters["bare_gl_fps"] = dGLSeconds > 0 ? dFrames / dGLSeconds : 0.0;
    kState.counters["baseline_ms"] = dFrames > 0 ? dGLSeconds * 1e3 / dFrames : 0.0;
    kState.counters["ratio"] = dGLSeconds > 0 ? dRendererSeconds / dGLSeconds : 0.0;
    if (pkDefault && dFrames > 0)
        kState.counters["passes_built"] = static_cast<double>(pkDefault->GetBuiltPassCount() - uiBuiltBefore) / dFrames;
}
BENCHMARK(BM_TenThousandShapes_RendererVersusBareGL)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->UseManualTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BenchSummaryReporter kReporter;
    benchmark::RunSpecifiedBenchmarks(&kReporter);
    std::printf("\n%u shapes of 12 triangles, each its own transform; renderer frame beside a bare GL frame\n",
                kShapes);
    kReporter.PrintPairedRatio("renderer frame", "BM_TenThousandShapes_RendererVersusBareGL", "bare GL frame");
    benchmark::Shutdown();
    return 0;
}
