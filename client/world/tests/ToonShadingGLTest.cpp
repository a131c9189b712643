// Toon shading on the OpenGL device (offscreen): the registry's shader assignment and extra data,
// the outline's per-draw constants against worked values, the refusals (outline off, too far, a
// partition too big for the bone block), the parameters' file form, and the outline drawn around
// a box: a rim of the line width in the line colour, nothing beyond it, nothing when switched off.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ClientHelpers.h"
#include "client/app/helpers/RenderToTexture.h"
#include "client/world/toon/INpShader.h"
#include "client/world/toon/NPTR_ISShader_v2.h"
#include "client/world/toon/NsPgCatoonShader.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/NsPgToonRegister_v2.h"
#include "client/world/toon/ToonShading.h"
#include "engine/core/geometry/NiParticles.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/render/shaders/NiD3DTextureStage.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/tests/SkinTestSupport.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/tests/RenderedTexels.h"
#include "engine/render/shaders/ShaderConstantEntry.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toongl
{
// Width and height of the renderer's target and of the rendered texture, in pixels. The pixel
// columns expected below depend on it: 4 units across 64 pixels make 16 pixels a unit.
constexpr uint32_t kSize = 64;

// Takes one 8-bit channel out of a packed pixel: red at bit 16, green at bit 8, blue at bit 0. The
// colour tests below use wide limits so that rounding does not matter, and they ignore alpha. For
// example, 0xFFFF0000 is red and 0xFF000000 is black.
uint32_t Channel(uint32_t uiPixel, int iShift) { return (uiPixel >> iShift) & 0xFF; }
bool IsRed(uint32_t uiPixel) { return Channel(uiPixel, 16) > 200 && Channel(uiPixel, 8) < 40 && Channel(uiPixel, 0) < 40; }
bool IsWhite(uint32_t uiPixel) { return Channel(uiPixel, 16) > 200 && Channel(uiPixel, 8) > 200 && Channel(uiPixel, 0) > 200; }
bool IsBlack(uint32_t uiPixel) { return Channel(uiPixel, 16) < 16 && Channel(uiPixel, 8) < 16 && Channel(uiPixel, 0) < 16; }

// A closed box of half-size fHalf around the origin with smooth corner normals, texture
// coordinates, and every face counter-clockwise seen from outside in the engine's view (x right,
// y up, looking along +z), the winding the renderer keeps as the front.
NiRefPtr<NiTriShape> MakeBox(float fHalf)
{
    std::vector<NiPoint3> kCorners;
    // The bits of the index choose the corner: bit 0 the side in x, bit 1 in y, bit 2 in z. Corner
    // 5 (binary 101) is therefore (+, -, +), and the face table below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        kCorners.emplace_back((i & 1) ? fHalf : -fHalf, (i & 2) ? fHalf : -fHalf, (i & 4) ? fHalf : -fHalf);
    // The arrays are allocated with new[] and handed to the shape; nothing here deletes them.
    auto* pkPoints = new NiPoint3[8];
    auto* pkNormals = new NiPoint3[8];
    auto* pkTexture = new NiFloatPair[8];
    // One over the square root of three, so that a normal with three equal components has length
    // 1. The outline tests count on this when they work out how far a corner moves.
    const float fUnit = 0.57735027f;
    for (int i = 0; i < 8; ++i)
    {
        pkPoints[i] = kCorners[i];
        pkNormals[i] = NiPoint3((i & 1) ? fUnit : -fUnit, (i & 2) ? fUnit : -fUnit, (i & 4) ? fUnit : -fUnit);
        pkTexture[i] = NiFloatPair{0.0f, 0.0f};
    }
    // Faces as quads (a, b, c, d), split in two triangles.
    const uint16_t aQuads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Six faces of two triangles with three corners each.
    auto* pusIndices = new uint16_t[36];
    for (int f = 0; f < 6; ++f)
    {
        const uint16_t* q = aQuads[f];
        // Splits the quad along its a-c diagonal and keeps its winding: {0, 1, 3, 2} becomes 0, 1,
        // 3 and 0, 3, 2.
        const uint16_t aTri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        for (int k = 0; k < 6; ++k)
            pusIndices[f * 6 + k] = aTri[k];
    }
    // Eight vertices are shared by twelve triangles. Because a corner has one normal for its three
    // faces, pushing it out along that normal moves the faces together and leaves no gap between
    // them.
    NiRefPtr<NiTriShape> spBox(new NiTriShape(8, pkPoints, pkNormals, nullptr, pkTexture, 1, 0, 12, pusIndices));
    return spBox;
}

// A skinned square over two bones (vertices 0-1 to bone 0, 2-3 to bone 1).
NiRefPtr<NiTriShape> MakeSkinnedSquare(NiNode* pkRoot, std::vector<NiRefPtr<NiNode>>& rkBones)
{
    std::vector<SkinTestBone> kSkinBones(2);
    // Each pair is a vertex index and its weight. Every vertex hangs fully on one bone, so no
    // blending has to be considered in the expected values.
    kSkinBones[0].kWeights = {{0, 1.0f}, {1, 1.0f}};
    kSkinBones[1].kWeights = {{2, 1.0f}, {3, 1.0f}};
    NiRefPtr<NiSkinData> spSkinData = SkinMakeData(kSkinBones);
    NiRefPtr<NiTriShapeData> spData(new NiTriShapeData(
        4, new NiPoint3[4]{NiPoint3(-1, 1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0)},
        new NiPoint3[4]{NiPoint3(0, 0, -1), NiPoint3(0, 0, -1), NiPoint3(0, 0, -1), NiPoint3(0, 0, -1)}, nullptr,
        nullptr, 0, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
    // Holds just the two bones made in this call. rkBones may already contain the bones of an
    // earlier square, so its start cannot be passed to the skin instance.
    std::vector<NiAVObject*> kPointers;
    for (int b = 0; b < 2; ++b)
    {
        rkBones.emplace_back(new NiNode);
        // Hanging the bones under the root lets one Update of the root give them their world
        // transforms.
        pkRoot->AttachChild(rkBones.back().get());
        kPointers.push_back(rkBones.back().get());
    }
    NiRefPtr<NiTriShape> spShape(new NiTriShape(spData.get()));
    // pkRoot becomes the skin's root parent, the node from which the bone matrices are later
    // placed.
    spShape->SetSkinInstance(new NiSkinInstance(spSkinData.get(), pkRoot, kPointers.data()));
    return spShape;
}
} // namespace toongl

class ToonShadingGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace toongl;
        m_spEngine = std::make_unique<EngineStartupScope>();
        // Clears the create function and shuts down Direct3D before a renderer is made, so the
        // fixture does not go on with what an earlier test set up.
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        // Has to be asked before Startup, because TearDown may shut the library down only if this
        // fixture started it.
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        // The shader factory is in place before the renderer is created and before the registry
        // sets up its shaders.
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        // The pixel tests take black to mean that nothing was drawn there.
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        m_kFolder = os::CreateTempDirectory("toongl");
        ASSERT_FALSE(m_kFolder.empty());
        // The shader files have to be in the folder, and the folder known to the registry, before
        // Initialize sets the shaders up. A registry that fails to initialize applies nothing to a
        // shape.
        ASSERT_TRUE(WriteSampleToonShaders(os::ResolvePath(m_kFolder.c_str())));
        m_spRegistry = new NsPgToonRegister_v2();
        m_spRegistry->SetShaderDirectory(m_kFolder.c_str());
        m_spParameters = new NsPgToonExtraData();
        ASSERT_TRUE(m_spRegistry->Initialize(m_spRenderer.get()));
        // The registry hangs this very object on the shapes it prepares. A case can therefore
        // change m_spParameters afterwards, and the next PreparePasses works with the new values.
        m_spRegistry->SetToonParameters(m_spParameters.get());
        m_spProperties = new NiInheritedProperties();
        m_spEffects = new NiInheritedEffects();
    }
    void TearDown() override
    {
        m_spBox = nullptr;
        m_spRegistry = nullptr;
        m_spParameters = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        // The factory's shaders and libraries are released while the renderer still exists. The
        // renderer, Direct3D and the library follow in that order, the reverse of SetUp.
        if (ShaderFactory::GetInstance())
        {
            ShaderFactory::GetInstance()->RemoveAllShaders();
            ShaderFactory::GetInstance()->RemoveAllLibraries();
        }
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
        // The name is empty when SetUp stopped before the folder was created, and then there is
        // nothing to remove.
        if (!m_kFolder.empty())
            os::RemoveDirectoryTree(m_kFolder.c_str());
        m_spEngine.reset();
    }
    // The application's line values (the camera left to the case).
    void UseApplicationValues()
    {
        // The correction grows evenly from 0 at distance 40 to 1 at distance 800, so k = (distance
        // - 40) / 760. The line ends at 800 as well, so a corrected width shrinks to nothing just
        // where the outline stops.
        m_spParameters->m_fRevisionNear = 40.0f;
        m_spParameters->m_fRevisionFar = 800.0f;
        m_spParameters->m_bLineColorRevision = 0;
        m_spParameters->m_bLineSizeRevision = 1;
        m_spParameters->m_afLineColor[3] = 0.8f;
        m_spParameters->m_fLineSize = 0.00175f;
        m_spParameters->m_fLineEnableLength = 800.0f;
    }
    // A rigid toon box with the shared parameters; its draw call.
    NiD3DDrawCall BoxCall()
    {
        // The box is built on the first call and reused afterwards, so a case may ask for a fresh
        // call without losing the prepared shape.
        if (!m_spBox)
        {
            m_spBox = toongl::MakeBox(1.0f);
            m_spRoot = new NiNode;
            m_spRoot->AttachChild(m_spBox.get());
            EXPECT_TRUE(m_spRegistry->ApplyToGeometry(m_spBox.get(), m_spRenderer.get(), 20, 4));
            // The world transform and bound are computed here. The call below points at them, so
            // without the update the shader would measure from values that were never set for this
            // box.
            m_spRoot->Update(0.0f);
        }
        // The call holds plain pointers into the fixture's objects. A case that replaces one of
        // them, such as m_spProperties, has to put the new pointer into the call itself.
        NiD3DDrawCall kCall;
        kCall.pkGeometry = m_spBox.get();
        kCall.pkProperties = m_spProperties.get();
        kCall.pkEffects = m_spEffects.get();
        kCall.pkWorld = &m_spBox->GetWorldTransform();
        kCall.pkWorldBound = &m_spBox->GetWorldBound();
        return kCall;
    }
    // Whether the outline pass is among this draw's passes.
    static bool HasOutline(NsPgCatoonShader& kShader)
    {
        // The pass list is put together anew by PreparePasses for each draw, so the answer
        // describes the last prepared draw. Passes are compared by identity, not by name.
        for (uint32_t i = 0; i < kShader.GetPassCount(); ++i)
            if (kShader.GetPass(i) == kShader.GetOutlinePass())
                return true;
        return false;
    }
    // Draws the box once and returns the shown pixels row by row. BoxCall has to run first, since
    // m_spBox is null until then.
    std::vector<uint32_t> Frame()
    {
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        // Clearing everything keeps the outline of an earlier frame from showing up in this one.
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        // Orthographic, 4 units across the 64 pixels: 16 pixels a unit.
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    NiDX9Frustum{-2.0f, 2.0f, 2.0f, -2.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
        EXPECT_TRUE(m_spRenderer->RenderShape(m_spBox.get(), m_spProperties.get(), m_spEffects.get()));
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        // The pixels are read from the front buffer, so the frame has to be displayed before they
        // are read.
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return ReadFrontBufferPixels(m_spRenderer.get(), toongl::kSize, toongl::kSize);
    }

    std::unique_ptr<EngineStartupScope> m_spEngine;
    // True when this fixture started the renderer library and so has to shut it down.
    bool m_bStartedLibrary = false;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    std::string m_kFolder;
    NiRefPtr<NsPgToonRegister_v2> m_spRegistry;
    // Shared by the registry and by the extra data of the shapes it prepares.
    NiRefPtr<NsPgToonExtraData> m_spParameters;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    NiRefPtr<NiNode> m_spRoot;
    // Null until BoxCall builds it, together with its parent m_spRoot.
    NiRefPtr<NiTriShape> m_spBox;
};

TEST_F(ToonShadingGLTest, ASceneGetsTheSkinnedAndRigidShadersAndTheExtraDataOnce)
{
    NiRefPtr<NiNode> spRoot(new NiNode);
    NiRefPtr<NiNode> spBody(new NiNode);
    spRoot->AttachChild(spBody.get());
    std::vector<NiRefPtr<NiNode>> kBones;
    // Two skinned shapes show that the same skinned shader serves more than one. Both calls append
    // to kBones, which keeps all four bones alive for the whole case.
    NiRefPtr<NiTriShape> spSkinnedA = toongl::MakeSkinnedSquare(spRoot.get(), kBones);
    NiRefPtr<NiTriShape> spSkinnedB = toongl::MakeSkinnedSquare(spRoot.get(), kBones);
    NiRefPtr<NiTriShape> spRigid = toongl::MakeBox(1.0f);
    // Particles are neither a skinned nor a rigid mesh for the registry, so they have to come
    // through without a shader.
    NiRefPtr<NiParticles> spParticles(new NiParticles(nullptr));
    // A flat shape without normals has no outline to push out.
    NiRefPtr<NiTriShape> spFlat(new NiTriShape(
        4, new NiPoint3[4]{NiPoint3(-1, 1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0)}, nullptr,
        nullptr, nullptr, 0, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
    spBody->AttachChild(spFlat.get());
    // The casts give the list one element type; without them the compiler could not deduce it from
    // the mixed pointers.
    for (NiAVObject* pkChild : {static_cast<NiAVObject*>(spSkinnedA.get()), static_cast<NiAVObject*>(spSkinnedB.get()),
                                static_cast<NiAVObject*>(spRigid.get()), static_cast<NiAVObject*>(spParticles.get())})
        spBody->AttachChild(pkChild);
    spRoot->Update(0.0f);
    // The second round applies the registry to a scene that is already prepared. The counts must
    // still be one, so the shader and extra data are not added again.
    for (int iRound = 0; iRound < 2; ++iRound)
    {
        ASSERT_TRUE(m_spRegistry->ApplyToScene(spRoot.get(), m_spRenderer.get(), 20, 4));
        for (NiTriShape* pkShape : {spSkinnedA.get(), spSkinnedB.get(), spRigid.get()})
        {
            ASSERT_NE(pkShape->GetShader(), nullptr);
            EXPECT_STREQ(pkShape->GetShader()->GetName(), pkShape == spRigid.get() ? "NsPgToonNoAni" : "NsPgToonAni");
            uint32_t uiMarkers = 0, uiParameters = 0;
            for (uint32_t i = 0; i < pkShape->GetExtraDataSize(); ++i)
            {
                // A slot may be empty and an extra data may have no name. Both are passed over,
                // since comparing a null name would crash.
                const char* pcName = pkShape->GetExtraDataAt(i) ? pkShape->GetExtraDataAt(i)->GetName() : nullptr;
                uiMarkers += pcName && std::string(pcName) == "NPTR_IS";
                uiParameters += pcName && std::string(pcName) == "PTSEV2";
            }
            EXPECT_EQ(uiMarkers, 1u) << "round " << iRound;
            EXPECT_EQ(uiParameters, 1u) << "round " << iRound;
            // The same object and not a copy: a change to the shared parameters reaches all the
            // shapes at once.
            EXPECT_EQ(pkShape->GetExtraData("PTSEV2"), m_spParameters.get());
        }
        // The skinned squares were partitioned for the outline.
        ASSERT_NE(spSkinnedA->GetSkinInstance()->GetSkinPartition(), nullptr);
        EXPECT_EQ(spParticles->GetShader(), nullptr);
        EXPECT_EQ(spFlat->GetShader(), nullptr);
        EXPECT_EQ(spFlat->GetExtraData("PTSEV2"), nullptr);
        EXPECT_EQ(spParticles->GetExtraData("NPTR_IS"), nullptr);
    }
}

TEST_F(ToonShadingGLTest, ARegistryThatIsNotEnabledAppliesNothing)
{
    NiRefPtr<NsPgToonRegister_v2> spOff(new NsPgToonRegister_v2());
    // No renderer: not a Direct3D 9 renderer.
    EXPECT_FALSE(spOff->Initialize(nullptr));
    EXPECT_FALSE(spOff->IsEnabled());
    EXPECT_EQ(spOff->GetRigidShader(), nullptr);
    NiRefPtr<NiNode> spRoot(new NiNode);
    NiRefPtr<NiTriShape> spBox = toongl::MakeBox(1.0f);
    spRoot->AttachChild(spBox.get());
    // A working renderer is passed this time, so the refusal comes from the registry being
    // disabled and not from the argument.
    EXPECT_FALSE(spOff->ApplyToScene(spRoot.get(), m_spRenderer.get(), 20, 4));
    EXPECT_FALSE(spOff->ApplyToGeometry(spBox.get(), m_spRenderer.get(), 20, 4));
    // A refused shape stays as it was, with no shader and no marker, so it is still drawn in the
    // ordinary way.
    EXPECT_EQ(spBox->GetShader(), nullptr);
    EXPECT_EQ(spBox->GetExtraData("NPTR_IS"), nullptr);
}

TEST_F(ToonShadingGLTest, TheOutlineWidthFollowsTheWorkedDistances)
{
    UseApplicationValues();
    NiRefPtr<NiCamera> spCamera(new NiCamera);
    m_spParameters->m_pCamera = spCamera.get();
    NiD3DDrawCall kCall = BoxCall();
    NsPgCatoonShader& kShader = *m_spRegistry->GetRigidShader();
    struct Case
    {
        float fDistance;
        bool bOutline;
        float fWidth;
    } const akCases[] = {
        {900.0f, false, 0.0f},
        // k = 360 / 760; 400 x 0.00175 x (1 - k).
        {400.0f, true, 0.36842105f},
        // Nearer than the correction's start: no correction.
        {30.0f, true, 0.0525f},
    };
    for (const Case& kCase : akCases)
    {
        // The box sits at the origin, so the camera's offset is the distance to its centre. At 30
        // the width is 30 x 0.00175 = 0.0525; measured to the near face, one unit closer, it would
        // be 0.05075.
        spCamera->SetTranslate(0.0f, 0.0f, -kCase.fDistance);
        // SetTranslate changes the local position; Update carries it into the world transform.
        spCamera->Update(0.0f);
        // The same call is prepared again for each distance, so the row after the refused one also
        // shows that a refusal does not stick.
        kShader.PreparePasses(kCall);
        EXPECT_EQ(HasOutline(kShader), kCase.bOutline) << kCase.fDistance;
        // A draw without an outline leaves no width worth checking, and the 0 in that row is not
        // compared.
        if (kCase.bOutline)
        {
            EXPECT_NEAR(kShader.GetLineWidth()[0], kCase.fWidth, 1e-5f) << kCase.fDistance;
        }
    }
    // Without a camera the width is the line size itself.
    m_spParameters->m_pCamera = nullptr;
    kShader.PreparePasses(kCall);
    EXPECT_TRUE(HasOutline(kShader));
    EXPECT_FLOAT_EQ(kShader.GetLineWidth()[0], 0.00175f);
    // Switched off in the shared object: no outline at the next draw.
    m_spParameters->m_bOn = 0;
    kShader.PreparePasses(kCall);
    EXPECT_FALSE(HasOutline(kShader));
}

TEST_F(ToonShadingGLTest, TheColourCorrectionBlendsTowardTheLightColours)
{
    UseApplicationValues();
    m_spParameters->m_bLineColorRevision = 1;
    NiRefPtr<NiCamera> spCamera(new NiCamera);
    m_spParameters->m_pCamera = spCamera.get();
    // k = 0.5 at 40 + 380.
    spCamera->SetTranslate(0.0f, 0.0f, -420.0f);
    spCamera->Update(0.0f);
    NiRefPtr<NiDirectionalLight> spLight(new NiDirectionalLight);
    spLight->SetAmbientColor(NiColorRGB(0.5f, 0.5f, 0.5f));
    // The call made below refers to this effects object, so the light is found when the passes are
    // prepared.
    m_spEffects->Add(spLight.get());
    NiD3DDrawCall kCall = BoxCall();
    NsPgCatoonShader& kShader = *m_spRegistry->GetRigidShader();
    kShader.PreparePasses(kCall);
    ASSERT_TRUE(HasOutline(kShader));
    const float* pfColor = kShader.GetLineColor();
    // The line colour is black by default and k is 0.5, so each channel is 0 x 0.5 + 0.5 x 0.5 =
    // 0.25. Alpha takes no part in the blend and keeps 0.8.
    EXPECT_NEAR(pfColor[0], 0.25f, 1e-6f);
    EXPECT_NEAR(pfColor[1], 0.25f, 1e-6f);
    EXPECT_NEAR(pfColor[2], 0.25f, 1e-6f);
    EXPECT_NEAR(pfColor[3], 0.8f, 1e-6f);
    // Takes the light out of the fixture's effects before this case's own reference to it ends.
    m_spEffects->Remove(spLight.get());
}

TEST_F(ToonShadingGLTest, TheRigidMapKeepsTheSkinnedKeysForTheLightRegisters)
{
    // Called for preparing a rigid box; the returned draw call is not needed.
    BoxCall();
    NiD3DShaderConstantMap* pkMap = m_spRegistry->GetRigidShader()->GetRigidMap();
    ASSERT_NE(pkMap, nullptr);
    // Registers 5 and 6 keep their "Ani" keys even in the rigid map, while 3 and 4 have plain
    // ones. Code that sets these constants has to use the exact key, since a lookup by another
    // name finds no entry.
    for (const auto& kEntry : {std::pair<const char*, uint32_t>{"Pg_Ani_Constants5", 5}, {"Pg_Ani_Constants6", 6},
                               {"Pg_Constants3", 3}, {"Pg_Constants4", 4}, {"WorldViewProjTranspose", 10}})
    {
        ShaderConstantEntry* pkEntry = pkMap->GetEntry(kEntry.first);
        ASSERT_NE(pkEntry, nullptr) << kEntry.first;
        EXPECT_EQ(pkEntry->GetShaderRegister(), kEntry.second) << kEntry.first;
    }
    // The plain name for register 5 gives null, which shows that the register is not entered a
    // second time under another key.
    EXPECT_EQ(pkMap->GetEntry("Pg_Constants5"), nullptr);
}

TEST_F(ToonShadingGLTest, APartitionWithMoreBonesThanTheBlockKeepsNoOutline)
{
    NiRefPtr<NiNode> spRoot(new NiNode);
    std::vector<NiRefPtr<NiNode>> kBones;
    NiRefPtr<NiTriShape> spSkinned = toongl::MakeSkinnedSquare(spRoot.get(), kBones);
    spRoot->AttachChild(spSkinned.get());
    spRoot->Update(0.0f);
    ASSERT_TRUE(m_spRegistry->ApplyToGeometry(spSkinned.get(), m_spRenderer.get(), 20, 4));
    NsPgCatoonShader& kShader = *m_spRegistry->GetSkinnedShader();
    SkinPartitionRecord kBig;
    // One bone more than the 20 given to ApplyToGeometry above. The empty parentheses set the
    // indices to 0; the count is what decides here.
    kBig.m_usBones = 21;
    kBig.m_pusBones.reset(new uint16_t[21]());
    NiD3DDrawCall kCall;
    kCall.pkGeometry = spSkinned.get();
    kCall.pkSkin = spSkinned->GetSkinInstance();
    // The call names a partition made by hand, so the limit can be tested without a mesh that
    // really needs 21 bones. kBig has to outlive the PreparePasses that reads it.
    kCall.pkPartition = &kBig;
    kCall.pkProperties = m_spProperties.get();
    kCall.pkEffects = m_spEffects.get();
    kCall.pkWorld = &spSkinned->GetWorldTransform();
    kShader.PreparePasses(kCall);
    EXPECT_FALSE(HasOutline(kShader));
    // The registry's own partition (two bones) keeps it.
    kCall.pkPartition = &spSkinned->GetSkinInstance()->GetSkinPartition()->GetPartitions()[0];
    kShader.PreparePasses(kCall);
    EXPECT_TRUE(HasOutline(kShader));
}

// Every bone's matrix is placed relative to the skin's root parent and stored transposed (the
// translation in the last column); the outline pass loads the partition's palette from them in
// the partition's bone order.
TEST_F(ToonShadingGLTest, TheOutlinePassLoadsThePartitionsBonesPlacedFromTheSkinsRoot)
{
    NiRefPtr<NiNode> spRoot(new NiNode);
    std::vector<NiRefPtr<NiNode>> kBones;
    NiRefPtr<NiTriShape> spSkinned = toongl::MakeSkinnedSquare(spRoot.get(), kBones);
    spRoot->AttachChild(spSkinned.get());
    // Moving the root away from the origin makes a matrix that wrongly leaves out or doubles the
    // root's offset visible in the x translation.
    spRoot->SetTranslate(10.0f, 0.0f, 0.0f);
    // Bone 0 ends up in the world at x = 10 + 1 = 11 with scale 2, and bone 1 at (10 + 2, 3, 4).
    // The two differ in every translation value or in scale, so swapped matrices cannot pass.
    kBones[0]->SetScale(2.0f);
    kBones[0]->SetTranslate(1.0f, 0.0f, 0.0f);
    kBones[1]->SetTranslate(2.0f, 3.0f, 4.0f);
    spRoot->Update(0.0f);
    ASSERT_TRUE(m_spRegistry->ApplyToGeometry(spSkinned.get(), m_spRenderer.get(), 20, 4));
    NsPgCatoonShader& kShader = *m_spRegistry->GetSkinnedShader();
    SkinPartitionRecord kPalette;
    kPalette.m_usBones = 2;
    // The order is turned round on purpose: palette slot 0 takes bone 1 and slot 1 takes bone 0.
    // With {0, 1}, a palette filled in skeleton order would look right too.
    kPalette.m_pusBones.reset(new uint16_t[2]{1, 0});
    NiD3DDrawCall kCall;
    kCall.pkGeometry = spSkinned.get();
    kCall.pkSkin = spSkinned->GetSkinInstance();
    kCall.pkPartition = &kPalette;
    kCall.pkProperties = m_spProperties.get();
    kCall.pkEffects = m_spEffects.get();
    kCall.pkWorld = &spSkinned->GetWorldTransform();

    // Computes the matrices for the skin's bones, numbered as in the skin instance. The outline
    // pass later picks from them by the partition's indices, so this has to run first.
    kShader.PreProcessPipeline(kCall);
    ASSERT_GE(kShader.GetBoneMatrices().size(), 2u);
    // The geometry's world and the root's cancel: the bones' own world transforms remain.
    const std::array<float, 16> kBone0 = {2, 0, 0, 11, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    // Read as four rows of four, the translation 12, 3, 4 stands at indices 3, 7 and 11, the end
    // of the first three rows.
    const std::array<float, 16> kBone1 = {1, 0, 0, 12, 0, 1, 0, 3, 0, 0, 1, 4, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(kShader.GetBoneMatrices()[0][i], kBone0[i], 1e-5f) << i;
        EXPECT_NEAR(kShader.GetBoneMatrices()[1][i], kBone1[i], 1e-5f) << i;
    }

    kShader.PreparePasses(kCall);
    ASSERT_TRUE(HasOutline(kShader));
    // Steps through the prepared passes to the outline. The loop is bounded by the pass count, so
    // a missing outline ends in the assertion below and not in an endless walk.
    kShader.FirstPass();
    for (uint32_t i = 0; i < kShader.GetPassCount() && kShader.GetCurrentPass() != kShader.GetOutlinePass(); ++i)
        kShader.AdvancePass();
    ASSERT_EQ(kShader.GetCurrentPass(), kShader.GetOutlinePass());
    // Loads constants for the current pass, so the outline pass has to be the current one when
    // this is called.
    kShader.SetupShaderPrograms(kCall);
    for (int i = 0; i < 16; ++i)
    {
        // Slot 0 is compared with bone 1 and slot 1 with bone 0, following the palette {1, 0}.
        EXPECT_NEAR(kShader.GetPartitionBone(0)[i], kBone1[i], 1e-5f) << i;
        EXPECT_NEAR(kShader.GetPartitionBone(1)[i], kBone0[i], 1e-5f) << i;
    }
}

// With its own texture on, the outline stage draws the base map of the geometry's texturing; off,
// or without a texturing property, the stage has no texture.
TEST_F(ToonShadingGLTest, TheOutlineTakesTheBaseMapOnlyWithItsOwnTextureOn)
{
    // The pixels' contents do not matter, because the case compares the texture pointer alone and
    // draws nothing.
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(2, 2, PixelFormatDesc::RGBA32));
    NiRefPtr<NiTexture> spBase = NiSourceTexture::CreateFromPixelData(spPixels.get()).get();
    NiD3DDrawCall kCall = BoxCall();
    NsPgCatoonShader& kShader = *m_spRegistry->GetRigidShader();
    // The stage belongs to the outline pass and is looked at again after each PreparePasses.
    NiD3DTextureStage* pkStage = kShader.GetOutlinePass()->GetStage(0);
    ASSERT_NE(pkStage, nullptr);
    struct Case
    {
        const char* pcWhat;
        bool bSelfTexture;
        bool bTexturing;
        bool bExpectBase;
    } const akCases[] = {
        {"own texture on", true, true, true},
        {"own texture off", false, true, false},
        {"no texturing property", true, false, false},
    };
    for (const Case& kCase : akCases)
    {
        // A new set for each row, so that the texturing property stored for one row does not
        // remain for the next.
        m_spProperties = new NiInheritedProperties();
        if (kCase.bTexturing)
        {
            NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
            spTexturing->SetBaseTexture(spBase.get());
            m_spProperties->Store(spTexturing.get());
        }
        // The call still points at the previous set, which the assignment above may have freed.
        kCall.pkProperties = m_spProperties.get();
        m_spParameters->m_bSelfTexture = kCase.bSelfTexture ? 1 : 0;
        kShader.PreparePasses(kCall);
        ASSERT_TRUE(HasOutline(kShader)) << kCase.pcWhat;
        // The first row puts the base map on the stage and the next two expect null, so each
        // preparation has to clear the stage and not leave the last texture bound.
        EXPECT_EQ(pkStage->GetTexture(), kCase.bExpectBase ? spBase.get() : nullptr) << kCase.pcWhat;
    }
}

TEST_F(ToonShadingGLTest, TheParametersReadFromAFileHaveNoCamera)
{
    NiRefPtr<NiCamera> spCamera(new NiCamera);
    NiRefPtr<NiNode> spHolder(new NiNode);
    NiRefPtr<NsPgToonExtraData> spSaved(new NsPgToonExtraData);
    // The values set here differ from those the case does not touch, so a field that was skipped
    // on saving or loading would show up as its default.
    spSaved->m_bOn = 0;
    spSaved->m_afLineColor[1] = 0.5f;
    spSaved->m_fLineSize = 0.25f;
    spSaved->m_fRevisionFar = 123.0f;
    spSaved->m_bLineSizeRevision = 1;
    // The camera is set before saving, so the null found after loading shows that the reference is
    // not restored from the file form.
    spSaved->m_pCamera = spCamera.get();
    // The parameters are saved as the extra data of a node, the way shapes carry them, and are
    // found again by this name.
    spHolder->AddExtraDataWithName("PTSEV2", spSaved.get());
    std::unique_ptr<unsigned char[]> spBytes;
    uint32_t uiSize = 0;
    {
        NiObjectStream kOut;
        kOut.InsertTopLevelObject(spHolder.get());
        ASSERT_TRUE(kOut.Save(spBytes, uiSize));
    }
    NiObjectStream kIn;
    ASSERT_TRUE(kIn.Load(spBytes.get(), uiSize));
    // The holder was the one top-level object inserted, so it comes back at index 0.
    auto* pkNode = dynamic_cast<NiNode*>(kIn.GetObjectAt(0));
    ASSERT_NE(pkNode, nullptr);
    // The cast also proves that the stream rebuilt the object with its own class and not as a
    // plain extra data.
    auto* pkRead = dynamic_cast<NsPgToonExtraData*>(pkNode->GetExtraData("PTSEV2"));
    ASSERT_NE(pkRead, nullptr);
    EXPECT_EQ(pkRead->m_pCamera, nullptr);
    EXPECT_EQ(pkRead->m_bOn, 0);
    EXPECT_EQ(pkRead->m_afLineColor[1], 0.5f);
    EXPECT_EQ(pkRead->m_fLineSize, 0.25f);
    EXPECT_EQ(pkRead->m_fRevisionFar, 123.0f);
    EXPECT_EQ(pkRead->m_bLineSizeRevision, 1);
    // Never set in this case: the default comes through the stream unchanged.
    EXPECT_EQ(pkRead->m_fLineEnableLength, 10000.0f);
}

TEST_F(ToonShadingGLTest, TheOutlineDrawsARimOfTheLineWidthAroundTheBox)
{
    using namespace toongl;
    BoxCall();
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty);
    // White emittance makes the body white without a light, so it can be told from the red rim and
    // the black background.
    spMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    m_spProperties->Store(spMaterial.get());
    // Red, and no camera: each corner is pushed out 0.866 along its diagonal, so the box's
    // faces move out by 0.5 unit = 8 pixels (the body covers pixels 16-47).
    m_spParameters->m_afLineColor[0] = 1.0f;
    // The push of 0.8660 along a normal whose components are 0.57735 moves a corner by 0.5 in x, y
    // and z.
    m_spParameters->m_fLineSize = 0.8660254f;
    std::vector<uint32_t> kPixels = Frame();
    ASSERT_EQ(kPixels.size(), size_t{kSize} * kSize);
    // The pixels are stored row by row, so a step in y is kSize entries.
    auto At = [&](uint32_t x, uint32_t y) { return kPixels[y * kSize + x]; };
    EXPECT_TRUE(IsWhite(At(32, 32))) << std::hex << At(32, 32);
    // Column 17 lies just inside the body's left edge at 16, so the outline must not cover the box
    // itself.
    EXPECT_TRUE(IsWhite(At(17, 32))) << std::hex << At(17, 32);
    // The rim covers pixels 8-15 and 48-55. The samples stay at least one pixel away from its
    // edges, and the same numbers serve for columns and rows because the picture is symmetric.
    for (uint32_t x : {9u, 12u, 14u, 49u, 51u, 54u})
    {
        EXPECT_TRUE(IsRed(At(x, 32))) << x << " " << std::hex << At(x, 32);
        EXPECT_TRUE(IsRed(At(32, x))) << x << " " << std::hex << At(32, x);
    }
    // On both sides beyond the rim: a line that is too wide would reach 5 or 58.
    for (uint32_t x : {0u, 5u, 58u, 63u})
    {
        EXPECT_TRUE(IsBlack(At(x, 32))) << x << " " << std::hex << At(x, 32);
        EXPECT_TRUE(IsBlack(At(32, x))) << x << " " << std::hex << At(32, x);
    }
    // Switched off: the plain box on black.
    m_spParameters->m_bOn = 0;
    // The box and its shader are the same as before. The flag in the shared parameters is read
    // again for this frame, so nothing has to be applied anew.
    kPixels = Frame();
    EXPECT_TRUE(IsWhite(At(32, 32)));
    // These columns were red in the first frame.
    for (uint32_t x : {9u, 12u, 54u})
        EXPECT_TRUE(IsBlack(At(x, 32))) << x << " " << std::hex << At(x, 32);
}

TEST_F(ToonShadingGLTest, ATextureRenderSizesTheOutlinesByItsOwnCameraForItsFrame)
{
    using namespace toongl;
    BoxCall();
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty);
    spMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    // The texture render draws the scene by itself and is not given the fixture's property set, so
    // the material goes onto the box. UpdateProperties then passes it down to what is drawn.
    m_spBox->AttachProperty(spMaterial.get());
    m_spRoot->UpdateProperties();
    m_spRoot->Update(0.0f);
    // The world's camera is 5000 units away, beyond the line's reach of 800: no outline through
    // it. The texture's camera is 5 units away: at 0.1732 per unit the faces move out by half a
    // unit, 8 of the 64 texels (4 units across).
    UseApplicationValues();
    // With the size correction off, the width is distance times line size: 5 x 0.17320508 =
    // 0.8660, the same push as in the case above.
    m_spParameters->m_bLineSizeRevision = 0;
    m_spParameters->m_afLineColor[0] = 1.0f;
    m_spParameters->m_fLineSize = 0.17320508f;
    NiRefPtr<NiCamera> spWorldCamera(new NiCamera());
    spWorldCamera->SetTranslate(NiPoint3(0.0f, 0.0f, -5000.0f));
    spWorldCamera->Update(0.0f);
    m_spParameters->m_pCamera = spWorldCamera.get();
    // These resources are shared by the whole client, so the settings placed here are taken out
    // again at the end of the case.
    SharedClientResources& kResources = GetSharedClientResources();
    kResources.spOutlineSettings = m_spParameters.get();

    // The size is given as a power of two: 2 to the 6th is 64, the same as kSize.
    std::unique_ptr<RenderToTexture> spTarget = RenderToTexture::Create(m_spRenderer.get(), 6);
    ASSERT_NE(spTarget, nullptr);
    // The texture's own camera (looking along +z), brought near.
    NiCamera* pkNear = spTarget->GetCamera();
    pkNear->SetTranslate(NiPoint3(0.0f, 0.0f, -5.0f));
    // The same view as in Frame, 4 units across, so a unit again covers 16 texels and the body
    // lies on texels 16-47.
    pkNear->SetFrustum(NiViewFrustum(-2.0f, 2.0f, 2.0f, -2.0f, 1.0f, 10.0f, true));
    pkNear->Update(0.0f);
    spTarget->SetScene(m_spRoot.get());
    spTarget->SetBackground(NiColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    // The first and last red texel of the middle row (-1, -1 without red).
    const auto RedSpan = [&] {
        const std::vector<uint32_t> kTexels = ReadRenderedTexels(*m_spRenderer, spTarget->GetTexture());
        // A lambda that returns a value cannot use ASSERT, so the loop condition checks the size
        // once more and does not read past a short result.
        EXPECT_EQ(kTexels.size(), size_t{kSize} * kSize);
        std::pair<int, int> kSpan(-1, -1);
        for (uint32_t x = 0; x < kSize && kTexels.size() == size_t{kSize} * kSize; ++x)
            if (IsRed(kTexels[32 * kSize + x]))
            {
                // Set by the first red texel alone, while the second value moves on to the last
                // one. The body between the two rims is white and does not disturb the result.
                kSpan.first = kSpan.first < 0 ? int(x) : kSpan.first;
                kSpan.second = int(x);
            }
        return kSpan;
    };

    // Without the application's hooks the outline keeps the world's camera: the box alone.
    RenderToTexture::SetOutlineCameraHooks({});
    ASSERT_TRUE(spTarget->Render());
    EXPECT_EQ(RedSpan(), std::make_pair(-1, -1));

    // With them the render's own camera sizes the outline: it reaches 8 texels beyond the body
    // (texels 16-47) on both sides, and the world's camera is back afterwards.
    InstallToonShadingHooks();
    ASSERT_TRUE(spTarget->Render());
    const std::pair<int, int> kSpan = RedSpan();
    // 16 - 8 = 8 on the left and 47 + 8 = 55 on the right. One texel of tolerance allows for
    // rounding at the edges.
    EXPECT_NEAR(kSpan.first, 8, 1);
    EXPECT_NEAR(kSpan.second, 55, 1);
    // The render borrows the shared parameters for its own frame. If it did not put the camera
    // back, the world's outlines would be sized from the texture's camera afterwards.
    EXPECT_EQ(m_spParameters->m_pCamera, spWorldCamera.get());

    // The hooks and the shared resources outlive this test, so both are reset for the tests that
    // follow.
    RenderToTexture::SetOutlineCameraHooks({});
    kResources.spOutlineSettings = nullptr;
}

// A copy of the shared parameters keeps every value, the camera reference included; the debug
// lines name the members in their fixed order after the class header; the marker's copy keeps
// its name.
TEST(ToonParametersTest, ACopyKeepsEveryValueAndTheCameraAndTheLinesKeepTheirOrder)
{
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    NiRefPtr<NsPgToonExtraData> spParameters(new NsPgToonExtraData());
    // Each member gets a value of its own before the copy is made, so that the comparisons below
    // say something about each of them.
    spParameters->m_bOn = 0;
    spParameters->m_fRevisionNear = 40.0f;
    spParameters->m_fRevisionFar = 800.0f;
    spParameters->m_bLineColorRevision = 1;
    spParameters->m_bLineSizeRevision = 1;
    spParameters->m_bSelfTexture = 1;
    const float afColor[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::memcpy(spParameters->m_afLineColor, afColor, sizeof(afColor));
    spParameters->m_fLineSize = 0.00175f;
    spParameters->m_fLineEnableLength = 700.0f;
    spParameters->m_pCamera = spCamera.get();

    // The clone goes straight into a reference, which keeps it alive for the checks and releases
    // it at the end.
    NiRefPtr<NiObject> spObject(spParameters->Clone());
    auto* pkCopy = dynamic_cast<NsPgToonExtraData*>(spObject.get());
    ASSERT_NE(pkCopy, nullptr);
    ASSERT_NE(pkCopy, spParameters.get());
    EXPECT_EQ(pkCopy->m_bOn, 0);
    EXPECT_EQ(pkCopy->m_fRevisionNear, 40.0f);
    EXPECT_EQ(pkCopy->m_fRevisionFar, 800.0f);
    EXPECT_EQ(pkCopy->m_bLineColorRevision, 1);
    EXPECT_EQ(pkCopy->m_bLineSizeRevision, 1);
    EXPECT_EQ(pkCopy->m_bSelfTexture, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pkCopy->m_afLineColor[i], afColor[i]) << i;
    EXPECT_EQ(pkCopy->m_fLineSize, 0.00175f);
    EXPECT_EQ(pkCopy->m_fLineEnableLength, 700.0f);
    // The copy refers to the same camera and does not clone it, whereas a copy read from a file
    // has none.
    EXPECT_EQ(pkCopy->m_pCamera, spCamera.get());
    EXPECT_TRUE(pkCopy->IsEqual(spParameters.get()));

    DebugLineArray kLines;
    spParameters->GetDebugLines(kLines);
    // Starts at the number of lines, which stands for "not found". The assertion after the loop
    // stops the case then, before an index is worked out from it.
    uint32_t uiHeader = kLines.GetSize();
    for (uint32_t i = 0; i < kLines.GetSize(); ++i)
        if (std::strcmp(kLines.GetAt(i), "--- NsPgToonExtraData ---") == 0)
            uiHeader = i;
    ASSERT_LT(uiHeader, kLines.GetSize());
    // The colour is expected as one vector line with three decimals; the other entries are the
    // names that begin their lines.
    const char* const apcOrder[] = {"m_bOn",     "m_bSelfTexture",     "D3DXVECTOR4 = (0.100,0.200,0.300,0.400)",
                                    "m_fLineSize", "m_pCamera",        "m_fLineEnableLength",
                                    "m_bLineColorRevision", "m_bLineSizeRevision", "m_fRevisionNear",
                                    "m_fRevisionFar"};
    // Exactly these lines may follow the header. A member added to the debug output has to be
    // added here too, in its place.
    ASSERT_EQ(kLines.GetSize(), uiHeader + 1 + std::size(apcOrder));
    for (size_t i = 0; i < std::size(apcOrder); ++i)
    {
        const char* pcLine = kLines.GetAt(uiHeader + 1 + static_cast<uint32_t>(i));
        // Compares the beginning of the line alone, because values such as the camera's address
        // differ from run to run.
        EXPECT_EQ(std::strncmp(pcLine, apcOrder[i], std::strlen(apcOrder[i])), 0) << pcLine;
    }

    NiRefPtr<NPTR_ISShader_v2> spMarker(new NPTR_ISShader_v2());
    spMarker->SetName("NPTR_IS");
    NiRefPtr<NiObject> spMarkerCopy(spMarker->Clone());
    auto* pkMarkerCopy = dynamic_cast<NPTR_ISShader_v2*>(spMarkerCopy.get());
    ASSERT_NE(pkMarkerCopy, nullptr);
    // The registry's shapes are searched for their marker by this name, so a copy that lost it
    // would no longer be recognised.
    EXPECT_STREQ(pkMarkerCopy->GetName(), "NPTR_IS");
}
