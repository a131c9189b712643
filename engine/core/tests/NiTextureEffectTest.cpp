/*
 * Checks how a texture effect turns its model-space projection and clipping plane into world-space
 * ones, and how it is cloned, compared, saved, loaded and printed. The setters change model data
 * or the local transform, and the world values are read after an Update call, with the coordinate
 * mode choosing the formula. The file tests assemble bodies by hand from a shared effect part plus
 * TexEffectFields, and link to the texture by its position in the file. The last test watches the
 * renderer while an effect is destroyed.
 */
#include "NiSceneTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include "engine/core/math/NiMath.h"

#include <gtest/gtest.h>

#include <cmath>

class NiTextureEffectTest : public ::testing::Test
{
protected:
    // GoogleTest creates a new fixture object for each test, so the scope opens before the test
    // body and closes after it.
    SceneLoaderScope m_kScope;
};

namespace
{
constexpr uint32_t kTexEffectV20 = NiObjectStream::PackVersion(20, 0, 0, 4);

// Compares entry by entry with an absolute tolerance of 1e-5, since the world matrices come out of
// rounded float products.
bool TexMatrixNear(const NiMatrix3x3& kA, const NiMatrix3x3& kB)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::abs(kA.m_afEntry[r][c] - kB.m_afEntry[r][c]) > 1e-5f)
                return false;
    return true;
}

bool TexPointNear(const NiPoint3& kA, const NiPoint3& kB)
{
    return std::abs(kA.x - kB.x) < 1e-5f && std::abs(kA.y - kB.y) < 1e-5f && std::abs(kA.z - kB.z) < 1e-5f;
}

NiMatrix3x3 TexIdentity()
{
    NiMatrix3x3 kMatrix;
    kMatrix.MakeIdentity();
    return kMatrix;
}

// The texture-effect body after the effect part, as the current version writes it.
void TexEffectFields(NetBytes& kBody, uint32_t uiCoordMode, uint32_t uiTexture, uint8_t ucPlane)
{
    // Three different diagonal values make a shift visible: entry [2][2] is 4 only if all nine
    // floats were read in order.
    const float afMatrix[9] = {2, 0, 0, 0, 3, 0, 0, 0, 4};
    for (float f : afMatrix)
        kBody.F32(f);
    kBody.F32(1.0f).F32(2.0f).F32(3.0f);
    kBody.U32(1).U32(0).U32(2).U32(uiCoordMode); // filter, clamp, texture mode, coordinate mode
    // The link is an object's position in the file. The callers add the effect first and the
    // linked object second, and so pass 1.
    kBody.U32(uiTexture);
    kBody.U8(ucPlane);
    // The plane is stored as its normal (0, 1, 0) followed by the constant 5.
    kBody.F32(0.0f).F32(1.0f).F32(0.0f).F32(5.0f);
}
} // namespace

TEST_F(NiTextureEffectTest, AFreshEffectHasIdentityProjectionsAndTheDefaultPlane)
{
    NiRefPtr<NiTextureEffect> spEffect = new NiTextureEffect;
    EXPECT_TRUE(spEffect->GetModelProjectionMatrix().Equals(TexIdentity()));
    EXPECT_TRUE(spEffect->GetWorldProjectionMatrix().Equals(TexIdentity()));
    EXPECT_TRUE(spEffect->GetModelProjectionTranslation().Equals(NiPoint3::ZERO));
    EXPECT_TRUE(spEffect->GetWorldProjectionTranslation().Equals(NiPoint3::ZERO));
    EXPECT_TRUE(spEffect->GetModelClippingPlane().m_kNormal.Equals(NiPoint3(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(spEffect->GetModelClippingPlane().m_fConstant, 0.0f);
    EXPECT_TRUE(spEffect->GetWorldClippingPlane().m_kNormal.Equals(NiPoint3(1.0f, 0.0f, 0.0f)));
    // The debug-line test at the end prints this default as WRAP_S_WRAP_T, and the filter value 0
    // as FILTER_NEAREST.
    EXPECT_EQ(spEffect->GetTextureClamp(), 3u);
    EXPECT_EQ(spEffect->GetTextureFilter(), 0u);
    EXPECT_EQ(spEffect->GetTextureType(), uint32_t(NiTextureEffect::PROJECTED_LIGHT));
    EXPECT_EQ(spEffect->GetTextureCoordGen(), uint32_t(NiTextureEffect::WORLD_PARALLEL));
    EXPECT_FALSE(spEffect->GetClippingPlaneEnable());
    EXPECT_EQ(spEffect->GetEffectTexture(), nullptr);
}

// The projection maps world space back into the effect's own space before the model projection
// applies.
TEST_F(NiTextureEffectTest, TheParallelProjectionUndoesTheWorldTransform)
{
    NiRefPtr<NiTextureEffect> spEffect = new NiTextureEffect;
    spEffect->SetScale(2.0f);
    spEffect->SetTranslate(4.0f, 0.0f, 0.0f);
    spEffect->Update(0.0f);
    NiMatrix3x3 kHalf;
    // With scale 2 and translation (4, 0, 0) the matrix is 1/2 and the offset is 0 - 0.5 * 4 = -2.
    // The effect's own position then maps to 0.5 * 4 - 2 = 0.
    kHalf.FromDiagonal(0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(TexMatrixNear(spEffect->GetWorldProjectionMatrix(), kHalf));
    EXPECT_TRUE(TexPointNear(spEffect->GetWorldProjectionTranslation(), NiPoint3(-2.0f, 0.0f, 0.0f)));
    EXPECT_EQ(spEffect->GetRevisionID(), 2u);

    // With a rotation: W = M R^T / s, t' = p - W t.
    NiMatrix3x3 kRotate;
    kRotate.FromZAngle(0.4f);
    NiMatrix3x3 kModel;
    kModel.FromDiagonal(1.0f, 2.0f, 3.0f);
    spEffect->SetRotate(kRotate);
    spEffect->SetModelProjectionMatrix(kModel);
    spEffect->SetModelProjectionTranslation(NiPoint3(1.0f, 1.0f, 1.0f));
    // The perspective mode must give the same matrix and offset as the parallel mode would.
    spEffect->SetTextureCoordGen(NiTextureEffect::WORLD_PERSPECTIVE);
    spEffect->Update(0.0f);
    // The scale of 2 and the translation (4, 0, 0) are still in force from the first half, hence
    // the 0.5 here and the point used below. The transpose serves as the inverse of the rotation.
    const NiMatrix3x3 kExpected = kModel.TimesMatrix(kRotate.Transpose()).Scale(0.5f);
    EXPECT_TRUE(TexMatrixNear(spEffect->GetWorldProjectionMatrix(), kExpected));
    EXPECT_TRUE(TexPointNear(spEffect->GetWorldProjectionTranslation(),
                             NiPoint3(1.0f, 1.0f, 1.0f).Subtract(kExpected.TimesPoint(NiPoint3(4.0f, 0.0f, 0.0f)))));
}

TEST_F(NiTextureEffectTest, SphereAndCubeMapsProjectFromTheRotationOnly)
{
    NiRefPtr<NiTextureEffect> spEffect = new NiTextureEffect;
    NiMatrix3x3 kRotate;
    // The axis has unit length: 0.6 * 0.6 + 0.8 * 0.8 = 1.
    kRotate.FromAngleAxis(0.8f, 0.0f, 0.6f, 0.8f);
    spEffect->SetRotate(kRotate);
    // Translation and scale are set to values that would visibly change the result if either
    // leaked into the projection.
    spEffect->SetTranslate(7.0f, 8.0f, 9.0f);
    spEffect->SetScale(3.0f);

    spEffect->SetTextureCoordGen(NiTextureEffect::SPHERE_MAP);
    spEffect->Update(0.0f);
    // The factors of 0.5 together with this offset bring a component from -1..1 into 0..1: -1
    // gives 0 and 1 gives 1. The second row has a negative factor and so runs the other way.
    EXPECT_TRUE(spEffect->GetWorldProjectionTranslation().Equals(NiPoint3(0.5f, 0.5f, 0.0f)));
    const NiMatrix3x3& kProj = spEffect->GetWorldProjectionMatrix();
    // Points at the rows of kRotate, so m[row][column] reads the rotation directly.
    const float(*m)[3] = kRotate.m_afEntry;
    EXPECT_FLOAT_EQ(kProj.m_afEntry[0][1], 0.5f * m[1][2]);
    EXPECT_FLOAT_EQ(kProj.m_afEntry[1][2], -0.5f * m[2][1]);
    EXPECT_EQ(kProj.m_afEntry[2][0], 0.0f);
    EXPECT_EQ(kProj.m_afEntry[2][2], 0.0f);

    spEffect->SetTextureCoordGen(NiTextureEffect::DIFFUSE_CUBE_MAP);
    spEffect->Update(0.0f);
    // A cube map is looked up by direction, so only the inverse rotation remains: the scale of 3
    // does not appear, and the offset is zero.
    EXPECT_TRUE(TexMatrixNear(spEffect->GetWorldProjectionMatrix(), kRotate.Transpose()));
    EXPECT_TRUE(spEffect->GetWorldProjectionTranslation().Equals(NiPoint3::ZERO));
}

// For a plane n.x = c the world normal is n' = R n, and the world constant is s * c + n'.t, which
// here is 2 * 2 + n'.(1, 2, 3).
TEST_F(NiTextureEffectTest, TheWorldPlaneFollowsTheTransform)
{
    NiRefPtr<NiTextureEffect> spEffect = new NiTextureEffect;
    NiPlaneEquation kPlane;
    kPlane.Set(NiPoint3(0.0f, 1.0f, 0.0f), 2.0f);
    spEffect->SetModelClippingPlane(kPlane);
    NiMatrix3x3 kRotate;
    kRotate.FromZAngle(NI_HALF_PI);
    spEffect->SetRotate(kRotate);
    spEffect->SetTranslate(1.0f, 2.0f, 3.0f);
    spEffect->SetScale(2.0f);
    spEffect->Update(0.0f);
    // The expected normal goes through the same matrix as the effect's rotation, so the test does
    // not depend on which way FromZAngle turns.
    const NiPoint3 kNormal = kRotate.TimesPoint(NiPoint3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(TexPointNear(spEffect->GetWorldClippingPlane().m_kNormal, kNormal));
    EXPECT_NEAR(spEffect->GetWorldClippingPlane().m_fConstant, 4.0f + kNormal.Dot(NiPoint3(1.0f, 2.0f, 3.0f)), 1e-5f);
}

TEST_F(NiTextureEffectTest, ACloneSharesTheTextureAndTexturesAreNotCompared)
{
    NiRefPtr<NiTextureEffect> spEffect = new NiTextureEffect;
    NiRefPtr<SceneTestTexture> spTexture = new SceneTestTexture;
    spEffect->SetEffectTexture(spTexture.get());
    spEffect->SetTextureType(NiTextureEffect::ENVIRONMENT_MAP);
    spEffect->SetClippingPlaneEnable(true);

    NiRefPtr<NiObject> spCloneObject = spEffect->Clone();
    NiTextureEffect* pkClone = static_cast<NiTextureEffect*>(spCloneObject.get());
    // The same pointer is expected: cloning shares the texture and makes no copy of it.
    EXPECT_EQ(pkClone->GetEffectTexture(), spTexture.get());
    EXPECT_TRUE(spEffect->IsEqual(pkClone));

    NiRefPtr<NiTextureEffect> spOther = new NiTextureEffect;
    spOther->SetTextureType(NiTextureEffect::ENVIRONMENT_MAP);
    spOther->SetClippingPlaneEnable(true);
    // A different texture object, yet the effects still compare equal. The clamp change from 3 to
    // 0 then shows that IsEqual does look at the other settings.
    spOther->SetEffectTexture(new SceneTestTexture);
    EXPECT_TRUE(spEffect->IsEqual(spOther.get()));
    spOther->SetTextureClamp(0);
    EXPECT_FALSE(spEffect->IsEqual(spOther.get()));
}

TEST_F(NiTextureEffectTest, TheEffectRoundTripsWithItsTexture)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    // A raw pointer is enough, because spRoot holds the effect once it is attached.
    NiTextureEffect* pkEffect = new NiTextureEffect;
    spRoot->AttachChild(pkEffect);
    // The root is both the parent of the effect and the node it affects, so leaves put under the
    // loaded root later receive the effect.
    pkEffect->AttachAffectedNode(spRoot.get());
    NiRefPtr<SceneTestTexture> spTexture = new SceneTestTexture;
    spTexture->SetName("tex");
    pkEffect->SetEffectTexture(spTexture.get());
    pkEffect->SetTextureType(NiTextureEffect::FOG_MAP);
    pkEffect->SetTextureCoordGen(NiTextureEffect::SPECULAR_CUBE_MAP);
    pkEffect->SetTextureFilter(2);
    NiPlaneEquation kPlane;
    kPlane.Set(NiPoint3(0.0f, 0.0f, 1.0f), -3.0f);
    pkEffect->SetModelClippingPlane(kPlane);
    pkEffect->SetClippingPlaneEnable(true);

    NiObjectStream kStream;
    NiRefPtr<NiObject> spLoaded = SceneLoad(kStream, SceneSave({spRoot.get()}));
    ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
    EXPECT_TRUE(spRoot->IsEqual(spLoaded.get()));
    // The effect was the root's only child, so it comes back at index 0.
    NiTextureEffect* pkLoaded = static_cast<NiTextureEffect*>(static_cast<NiNode*>(spLoaded.get())->GetAt(0));
    ASSERT_NE(pkLoaded->GetEffectTexture(), nullptr);
    EXPECT_STREQ(pkLoaded->GetEffectTexture()->GetName(), "tex");
    EXPECT_EQ(pkLoaded->GetTextureFilter(), 2u);

    // The loaded effect reaches the state as the fog map.
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    // The leaf is attached before UpdateEffects, which is the call that hands it an effect state.
    static_cast<NiNode*>(spLoaded.get())->AttachChild(spLeaf.get());
    static_cast<NiNode*>(spLoaded.get())->UpdateEffects();
    ASSERT_TRUE(spLeaf->m_spEffectState);
    EXPECT_EQ(spLeaf->m_spEffectState->GetFogMap(), pkLoaded);
}

// Only the oldest version listed has two extra 16-bit words after the fields. The texture object
// follows directly in the file, so leaving those four bytes unread would upset its loading.
TEST_F(NiTextureEffectTest, OlderFilesCarryWordsThatAreSkipped)
{
    struct Case
    {
        uint32_t uiVersion;
        int iExtraWords;
    };
    const Case akCases[] = {
        {NiObjectStream::PackVersion(10, 2, 0, 0), 2},
        {NiObjectStream::PackVersion(10, 3, 0, 4), 0},
        {kTexEffectV20, 0},
    };
    for (const Case& kCase : akCases)
    {
        NiObjectStream kStream;
        NetFileBuilder kFile(kCase.uiVersion);
        SceneBodyBuilder kB(kCase.uiVersion);
        NetBytes kBody = kB.AVPart("effect", SceneBodyBuilder::AVFields());
        kB.EffectPart(kBody, 1, {});
        // The arguments are the coordinate mode, link 1 to the texture added below, and a plane
        // byte of 1 that turns clipping on.
        TexEffectFields(kBody, NiTextureEffect::WORLD_PERSPECTIVE, 1, 1);
        for (int i = 0; i < kCase.iExtraWords; ++i)
            kBody.U16(0xBEEF);
        kFile.Add("NiTextureEffect", kBody);
        NetBytes kTexture = kB.NetPart("tex");
        kFile.Add("SceneTestTexture", kTexture);
        // Object 0 is the effect; the texture is reached only through the effect's link.
        kFile.Top(0);
        NiRefPtr<NiObject> spObject = SceneLoad(kStream, kFile.Build());
        ASSERT_TRUE(spObject) << std::hex << kCase.uiVersion << " " << kStream.GetLastErrorText();
        NiTextureEffect* pkEffect = static_cast<NiTextureEffect*>(spObject.get());
        EXPECT_EQ(pkEffect->GetModelProjectionMatrix().m_afEntry[2][2], 4.0f);
        EXPECT_TRUE(pkEffect->GetModelProjectionTranslation().Equals(NiPoint3(1.0f, 2.0f, 3.0f)));
        EXPECT_EQ(pkEffect->GetTextureFilter(), 1u);
        EXPECT_EQ(pkEffect->GetTextureClamp(), 0u);
        EXPECT_EQ(pkEffect->GetTextureType(), 2u);
        // Comparing with a literal pins the number stored for WORLD_PERSPECTIVE, which was written
        // through its enumerator.
        EXPECT_EQ(pkEffect->GetTextureCoordGen(), 1u);
        EXPECT_TRUE(pkEffect->GetClippingPlaneEnable());
        EXPECT_EQ(pkEffect->GetModelClippingPlane().m_fConstant, 5.0f);
        ASSERT_NE(pkEffect->GetEffectTexture(), nullptr);
        EXPECT_STREQ(pkEffect->GetEffectTexture()->GetName(), "tex");
    }
}

// Link 1 exists but leads to a NiNode. The whole load must fail with the malformed-file code; an
// effect without a texture would not be an acceptable result.
TEST_F(NiTextureEffectTest, ATextureLinkOfAnotherClassIsMalformed)
{
    NiObjectStream kStream;
    NetFileBuilder kFile(kTexEffectV20);
    SceneBodyBuilder kB(kTexEffectV20);
    NetBytes kBody = kB.AVPart("effect", SceneBodyBuilder::AVFields());
    kB.EffectPart(kBody, 1, {});
    TexEffectFields(kBody, 0, 1, 0);
    kFile.Add("NiTextureEffect", kBody);
    kFile.Add("NiNode", kB.Node("node", SceneBodyBuilder::AVFields(), {}));
    kFile.Top(0);
    EXPECT_FALSE(NetLoad(kStream, kFile.Build()));
    EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
}

TEST_F(NiTextureEffectTest, DestructionAsksTheRendererAndDebugLinesNameTheModes)
{
    // The effect is never handed this renderer, yet its destruction has to be counted there. The
    // renderer must therefore exist before the inner block and outlive it.
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    kRenderer.ClearCalls();
    {
        // The only reference to the effect, so the end of this block destroys it.
        NiRefPtr<NiTextureEffect> spEffect = new NiTextureEffect;
        spEffect->SetTextureType(NiTextureEffect::PROJECTED_SHADOW);
        spEffect->SetTextureCoordGen(NiTextureEffect::SPHERE_MAP);
        const std::vector<std::string> kLines = NetDebugLines(*spEffect);
        const char* apcOrder[] = {"--- NiTextureEffect ---",      "m_kModelProjMat = ((1,0,0),(0,1,0),(0,0,1))",
                                  "m_kModelProjTrans = (0,0,0)", "m_eTextureMode = PROJECTED_SHADOW",
                                  "m_eFilter = FILTER_NEAREST",  "m_eClamp = WRAP_S_WRAP_T",
                                  "m_eCoordMode = SPHERE_MAP",   "m_bPlaneEnable = false"};
        // Each line must appear after the one before it, though others may stand between them.
        // Starting at -1 allows index 0 and makes a negative index fail.
        int iLast = -1;
        for (const char* pcLine : apcOrder)
        {
            const int iAt = NetFindLine(kLines, pcLine);
            EXPECT_GT(iAt, iLast) << pcLine;
            iLast = iAt;
        }
        // rfind with position 0 matches only at the start, so this is a prefix test; the printed
        // plane values are left open.
        EXPECT_EQ(kLines.back().rfind("m_kModelPlane = ", 0), 0u);
    }
    EXPECT_EQ(kRenderer.CountCalls("PurgeEffect"), 1u);
}
