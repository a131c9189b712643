// Camera, projection, viewport, model and bone matrices.
#include "RendererTestSupport.h"

#include "engine/render/renderer/DX9RenderState.h"

#include <cmath>

using namespace d3d9;

// Checks the matrices and viewport the renderer hands to the device for cameras, models and
// skinned bones, against values worked out by hand. SetUp creates a 1024 x 768 windowed renderer,
// and the pixel and half-pixel numbers below depend on that size. Most tests push a camera or
// model through the renderer and read the result back from the recording device, while others
// count the recorded SetTransform calls to show that nothing was sent. Bone matrices are cached
// per frame in the skin data, so that test has to run a whole frame before it can see new values.
class RendererCameraTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since creation runs against the recording machine. A
        // failed ASSERT here makes the test framework skip the test body, so the tests can use
        // m_spRenderer without checking it.
        RendererTestBase::SetUp();
        ASSERT_NE(CreateWindowed(1024, 768), nullptr);
    }

    // Reads from the device rather than from the renderer's own copy, so a matrix that was
    // computed but never sent makes the test fail.
    D3DMATRIX DeviceTransform(D3DTRANSFORMSTATETYPE eState) const
    {
        D3DMATRIX kMatrix;
        Device()->GetTransform(eState, &kMatrix);
        return kMatrix;
    }

    static NiDX9Frustum Frustum(float fL, float fR, float fT, float fB, float fN, float fF, bool bOrtho)
    {
        NiDX9Frustum kFrustum;
        kFrustum.fLeft = fL;
        kFrustum.fRight = fR;
        kFrustum.fTop = fT;
        kFrustum.fBottom = fB;
        kFrustum.fNear = fN;
        kFrustum.fFar = fF;
        kFrustum.bOrtho = bOrtho;
        return kFrustum;
    }

    // The camera sits at (1, 2, 3), looks along world x, and has y up and z to the right. The
    // three location values differ so that a swapped axis shows up in the translation row.
    void SetCamera(const NiDX9Frustum& kFrustum, const NiDX9Viewport& kViewport = NiDX9Viewport())
    {
        m_spRenderer->SetCameraData(NiPoint3(1.0f, 2.0f, 3.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f),
                                    NiPoint3(0.0f, 0.0f, 1.0f), kFrustum, kViewport);
    }
};

namespace
{

// Taking the array by reference keeps both dimensions in the type, so a table of another size does
// not compile. EXPECT rather than ASSERT lets one run report each wrong element.
void ExpectRows(const D3DMATRIX& kMatrix, const float (&afRows)[4][4])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(kMatrix.m[i][j], afRows[i][j], 1e-5f) << "row " << i << " column " << j;
}
} // namespace

TEST_F(RendererCameraTest, ASymmetricFrustumGivesUnitScalesAndNoOffsets)
{
    SetCamera(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 101.0f, false));
    // The depth terms are F/(F-N) = 101/100 and -N*F/(F-N) = -101/100. The 1 at the end of the
    // third row copies view depth into w for the perspective divide.
    const float afPerspective[4][4] = {
        {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 101.0f / 100.0f, 1}, {0, 0, -101.0f / 100.0f, 0}};
    ExpectRows(DeviceTransform(D3DTS_PROJECTION), afPerspective);
    // View: columns right, up, direction; the location dotted into the last row.
    const float afView[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {-3, -2, -1, 1}};
    ExpectRows(DeviceTransform(D3DTS_VIEW), afView);
    // The inverse view carries the camera location unchanged in its last row. Its 3 x 3 part
    // equals the view's because this particular rotation is its own transpose.
    const float afInverse[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}};
    ExpectRows(m_spRenderer->GetD3DInvView(), afInverse);
    EXPECT_FLOAT_EQ(m_spRenderer->GetNearDepth(), 1.0f);
    EXPECT_FLOAT_EQ(m_spRenderer->GetDepthRange(), 100.0f);
    EXPECT_FLOAT_EQ(m_spRenderer->GetRenderState()->GetCameraFar(), 101.0f);
}

TEST_F(RendererCameraTest, AnOffCentreOrthographicFrustumAndTheLeftRightSwap)
{
    SetCamera(Frustum(0.0f, 4.0f, 3.0f, 1.0f, 2.0f, 10.0f, true));
    // x scale 2/4, x offset -4/4, y scale 2/2, y offset -4/2.
    const float afOrtho[4][4] = {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.0f / 8.0f, 0}, {-1, -2, -2.0f / 8.0f, 1}};
    ExpectRows(DeviceTransform(D3DTS_PROJECTION), afOrtho);

    // The swap negates the x column, both scale and offset: 0.5 becomes -0.5 and -1 becomes 1. The
    // camera is set again afterwards so that the projection is rebuilt with the swap in force.
    m_spRenderer->SetCullSwap(true);
    EXPECT_TRUE(m_spRenderer->GetCullSwap());
    SetCamera(Frustum(0.0f, 4.0f, 3.0f, 1.0f, 2.0f, 10.0f, true));
    const float afSwapped[4][4] = {{-0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.0f / 8.0f, 0}, {1, -2, -2.0f / 8.0f, 1}};
    ExpectRows(DeviceTransform(D3DTS_PROJECTION), afSwapped);
}

TEST_F(RendererCameraTest, ViewportsAreTruncatedPixelsOfTheTarget)
{
    SetCamera(Frustum(-1, 1, 1, -1, 1, 2, false));
    D3DVIEWPORT9 kViewport;
    Device()->GetViewport(&kViewport);
    EXPECT_EQ(kViewport.X, 0u);
    EXPECT_EQ(kViewport.Y, 0u);
    EXPECT_EQ(kViewport.Width, 1024u);
    EXPECT_EQ(kViewport.Height, 768u);

    // Viewport fractions count upwards from the bottom, while device pixels count down from the
    // top. So X = 0.1 * 1024 = 102.4 gives 102, Y = (1 - 0.9) * 768 = 76.8 gives 76, the width is
    // 0.5 * 1024 = 512, and the height 0.55 * 768 = 422.4 gives 422. Rounding instead of
    // truncating would make Y 77.
    NiDX9Viewport kPart;
    kPart.fLeft = 0.1f;
    kPart.fRight = 0.6f;
    kPart.fTop = 0.9f;
    kPart.fBottom = 0.35f;
    SetCamera(Frustum(-1, 1, 1, -1, 1, 2, false), kPart);
    Device()->GetViewport(&kViewport);
    EXPECT_EQ(kViewport.X, 102u);
    EXPECT_EQ(kViewport.Y, 76u);
    EXPECT_EQ(kViewport.Width, 512u);
    EXPECT_EQ(kViewport.Height, 422u);
}

TEST_F(RendererCameraTest, ScreenSpaceCameraDrawsInPixelsOfTheTarget)
{
    m_spRenderer->SetScreenSpaceCameraData(nullptr);
    // Clip space is 2 units wide, so 1/1024 and 1/768 are half a pixel, the Direct3D 9 shift that
    // lines texels up with pixels. The depth terms come from a range of 1 to 10000: 1/9999 is
    // within the tolerance of 0.0001.
    const float afProj[4][4] = {
        {2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 0.0001f, 0}, {-1.0f / 1024.0f, 1.0f / 768.0f, -0.0001f, 1}};
    ExpectRows(DeviceTransform(D3DTS_PROJECTION), afProj);
    // Together with the projection this maps 0..1 coordinates with y pointing down: (0, 0) becomes
    // (-0.5, 0.5) in view space and then (-1, 1), the top left corner, before the half-pixel
    // shift. The z offset of 1 puts z = 0 on the near plane.
    const float afView[4][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {-0.5f, 0.5f, 1, 1}};
    ExpectRows(DeviceTransform(D3DTS_VIEW), afView);
    EXPECT_FLOAT_EQ(m_spRenderer->GetCameraUp().y, -1.0f);
    EXPECT_FLOAT_EQ(m_spRenderer->GetDepthRange(), 9999.0f);
    EXPECT_FLOAT_EQ(m_spRenderer->GetRenderState()->GetCameraFar(), 10000.0f);
}

TEST_F(RendererCameraTest, NothingIsSetWhileTheDeviceIsLost)
{
    m_spMachine->m_hrCooperativeLevel = D3DERR_DEVICELOST;
    // BeginFrame still succeeds with the device lost. The recorded calls are cleared after it, so
    // the count covers SetCamera alone.
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    m_spMachine->ClearCalls();
    SetCamera(Frustum(-1, 1, 1, -1, 1, 2, false));
    EXPECT_EQ(m_spMachine->CountCalls("SetTransform("), 0u);
}

TEST_F(RendererCameraTest, ModelTransformsAndTheirMatrices)
{
    NiTransform3D kTransform;
    kTransform.m_kRotate.FromZAngle(static_cast<float>(M_PI / 2.0));
    kTransform.m_kTranslate = NiPoint3(5.0f, 6.0f, 7.0f);
    kTransform.m_fScale = 2.0f;
    m_spRenderer->SetCameraData(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1),
                                Frustum(-1, 1, 1, -1, 1, 2, false), NiDX9Viewport());
    m_spRenderer->SetModelTransform(kTransform);
    // Rows hold s x the rotation's columns; the translation is the fourth row.
    const D3DMATRIX kWorld = DeviceTransform(D3DTS_WORLD);
    // The indices are swapped on the right because Direct3D multiplies row vectors, while the
    // engine's rotation is written for column vectors.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(kWorld.m[i][j], 2.0f * kTransform.m_kRotate.m_afEntry[j][i], 1e-6f);
    EXPECT_FLOAT_EQ(kWorld.m[3][1], 6.0f);
    EXPECT_FLOAT_EQ(kWorld.m[3][3], 1.0f);
    // Scale 2 turns renormalisation on.
    DWORD uiNormalize = 0;
    Device()->GetRenderState(D3DRS_NORMALIZENORMALS, &uiNormalize);
    EXPECT_EQ(uiNormalize, 1u);
    // The camera's up vector in model space: R^T up / s.
    const NiPoint3 kExpected = kTransform.m_kRotate.TransposeTimesPoint(NiPoint3(0, 1, 0)).Scale(0.5f);
    // The up vector is divided by the scale as well as rotated back, so its length here is 0.5 and
    // not 1.
    EXPECT_NEAR(m_spRenderer->GetModelCameraUp().x, kExpected.x, 1e-6f);
    EXPECT_NEAR(m_spRenderer->GetModelCameraUp().y, kExpected.y, 1e-6f);

    // The transposed form keeps the engine's own index order: translation x moves to the end of
    // the first row, and element [0][1] is read without swapping indices.
    const D3DMATRIX kTransposed =
        NiDX9Renderer::MatrixFromTransformTransposed(kTransform.m_kRotate, kTransform.m_kTranslate, 2.0f);
    EXPECT_FLOAT_EQ(kTransposed.m[0][3], 5.0f);
    EXPECT_FLOAT_EQ(kTransposed.m[3][3], 1.0f);
    EXPECT_FLOAT_EQ(kTransposed.m[0][1], 2.0f * kTransform.m_kRotate.m_afEntry[0][1]);

    // Without push the device keeps its world matrix.
    m_spMachine->ClearCalls();
    // 256 is D3DTS_WORLD, the first of the world matrix slots.
    m_spRenderer->SetModelTransform(NiTransform3D(), false);
    EXPECT_EQ(m_spMachine->CountCalls("SetTransform(256)"), 0u);
}

TEST_F(RendererCameraTest, BoneMatricesAreComputedOncePerFrame)
{
    // Bone 0 and both offsets keep their default transforms, so bone 1's expected values come from
    // the root parent and its own translation alone.
    NiDX9SkinBones kBones;
    kBones.kRootParentWorld.m_kTranslate = NiPoint3(10, 0, 0);
    kBones.kBoneWorlds.resize(2);
    kBones.kBoneOffsets.resize(2);
    kBones.kBoneWorlds[1].m_kTranslate = NiPoint3(0, 1, 0);
    NiDX9SkinInstanceData kData;
    m_spRenderer->CalculateBoneMatrices(kData, kBones, NiTransform3D(), true, 4, false);
    ASSERT_EQ(kData.uiMatrixCount, 2u);
    // Two bones of 4 x 4 floats make 32. Bone 1 starts at 16, and its fourth row, the translation,
    // at 16 + 12.
    ASSERT_EQ(kData.kBoneMatrices.size(), 32u);
    // Bone 1: its world translation, taken back through the root parent at x = 10 and out by the
    // geometry's world (the identity), in the fourth row.
    EXPECT_FLOAT_EQ(kData.kBoneMatrices[16 + 12], -10.0f);
    EXPECT_FLOAT_EQ(kData.kBoneMatrices[16 + 13], 1.0f);
    EXPECT_FLOAT_EQ(kData.kBoneMatrices[16 + 15], 1.0f);
    EXPECT_FALSE(m_spRenderer->GetRenderState()->GetSkinnedNormalizeNormals());

    // Same frame: nothing recomputed.
    kBones.kBoneWorlds[1].m_kTranslate = NiPoint3(0, 5, 0);
    // The bone has moved to y = 5, but the matrix must still say 1: a second call in the same
    // frame returns the cached result even though its input changed.
    m_spRenderer->CalculateBoneMatrices(kData, kBones, NiTransform3D(), true, 4, false);
    EXPECT_FLOAT_EQ(kData.kBoneMatrices[16 + 13], 1.0f);

    // Next frame: the 3 x 4 layout with the translation in the fourth column, a scaled bone.
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    ASSERT_TRUE(m_spRenderer->EndFrame());
    ASSERT_TRUE(m_spRenderer->DisplayFrame());
    kBones.kBoneWorlds[0].m_fScale = 1.5f;
    // The new frame lets the recalculation through, and the layout changes with it, to 12 floats
    // per bone and 24 in all.
    m_spRenderer->CalculateBoneMatrices(kData, kBones, NiTransform3D(), false, 3, true);
    EXPECT_EQ(kData.uiLayout, 3u);
    ASSERT_EQ(kData.kBoneMatrices.size(), 24u);
    // Bone 1 starts at 12, and 7 is the end of its second row, so this is translation y. It now
    // shows the 5 that was ignored during the previous frame.
    EXPECT_FLOAT_EQ(kData.kBoneMatrices[12 + 7], 5.0f);
    EXPECT_FLOAT_EQ(kData.kBoneMatrices[0], 1.5f);
    ASSERT_TRUE(kData.spSkinToWorld);
    // Skin to world is the inverse of the root parent at x = 10 followed by the identity geometry
    // transform, hence -10.
    EXPECT_FLOAT_EQ(kData.spSkinToWorld->m[3][0], -10.0f);
    EXPECT_TRUE(m_spRenderer->GetRenderState()->GetSkinnedNormalizeNormals());

    // The partition lists its bones as 1, 0, yet the device slots still count up from 256: the
    // slot follows the position in the list and not the bone number.
    const uint16_t ausBones[2] = {1, 0};
    m_spMachine->ClearCalls();
    m_spRenderer->SetSkinnedModelTransforms(kData, ausBones, 2);
    EXPECT_EQ(m_spMachine->CallsStartingWith("SetTransform("),
              (std::vector<std::string>{"SetTransform(256)", "SetTransform(257)"}));

    // Purging also puts the layout back to 4, so the data looks freshly constructed and not like
    // an empty 3 x 4 set.
    NiDX9Renderer::PurgeSkinInstanceData(kData);
    EXPECT_EQ(kData.uiMatrixCount, 0u);
    EXPECT_EQ(kData.uiLayout, 4u);
    EXPECT_TRUE(kData.kBoneMatrices.empty());
    EXPECT_FALSE(kData.spSkinToWorld);
}
