// Camera, model transforms and bone matrices. Matrices are row-vector matrices, rows first.
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <cstring>

using namespace d3d9;

namespace
{
D3DMATRIX CameraRows(const float (&afRows)[4][4])
{
    D3DMATRIX kMatrix;
    std::memcpy(kMatrix.m, afRows, sizeof(kMatrix.m));
    return kMatrix;
}

// The tolerance keeps rounding in composed transforms from counting as scaling: 1.005 passes as
// unit, 1.02 does not.
bool ScaleIsUnit(float fScale) { return fScale >= 0.99f && fScale <= 1.01f; }
} // namespace

// Swaps the rotation's indices because the engine's matrices multiply column vectors and
// Direct3D's multiply row vectors; the translation lands in the last row. With scale 2, a rotation
// entry of -1 at [0][1] becomes -2 at [1][0].
D3DMATRIX NiDX9Renderer::MatrixFromTransform(const NiMatrix3x3& kRotation, const NiPoint3& kTranslation, float fScale)
{
    D3DMATRIX kMatrix;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            kMatrix.m[i][j] = fScale * kRotation.m_afEntry[j][i];
        kMatrix.m[i][3] = 0.0f;
    }
    kMatrix.m[3][0] = kTranslation.x;
    kMatrix.m[3][1] = kTranslation.y;
    kMatrix.m[3][2] = kTranslation.z;
    kMatrix.m[3][3] = 1.0f;
    return kMatrix;
}

// Keeps the rotation's own index order and puts the translation in the fourth column, so the first
// three rows hold the whole transform. CalculateBoneMatrices relies on that for its 12-float
// layout.
D3DMATRIX NiDX9Renderer::MatrixFromTransformTransposed(const NiMatrix3x3& kRotation, const NiPoint3& kTranslation,
                                                       float fScale)
{
    D3DMATRIX kMatrix;
    const float afTranslation[3] = {kTranslation.x, kTranslation.y, kTranslation.z};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            kMatrix.m[i][j] = fScale * kRotation.m_afEntry[i][j];
        kMatrix.m[i][3] = afTranslation[i];
    }
    kMatrix.m[3][3] = 1.0f;
    return kMatrix;
}

// Turns viewport fractions, measured from the bottom of the target, into pixels measured from the
// top. On an 800 by 600 target, left 0, right 0.5, top 1 and bottom 0.5 give X 0, Y 0, width 400
// and height 300. Fractions of a pixel are cut off, and with no current target the size is zero.
// The device must exist; both camera setters check that before calling.
void NiDX9Renderer::ApplyViewport(const NiDX9Viewport& kViewport)
{
    const float fWidth = m_pkCurrentRenderTargetGroup ? static_cast<float>(m_pkCurrentRenderTargetGroup->GetWidth(0)) : 0.0f;
    const float fHeight =
        m_pkCurrentRenderTargetGroup ? static_cast<float>(m_pkCurrentRenderTargetGroup->GetHeight(0)) : 0.0f;
    m_kViewport.X = static_cast<DWORD>(fWidth * kViewport.fLeft);
    m_kViewport.Y = static_cast<DWORD>(fHeight * (1.0f - kViewport.fTop));
    m_kViewport.Width = static_cast<DWORD>(fWidth * (kViewport.fRight - kViewport.fLeft));
    m_kViewport.Height = static_cast<DWORD>(fHeight * (kViewport.fTop - kViewport.fBottom));
    m_kViewport.MinZ = 0.0f;
    m_kViewport.MaxZ = 1.0f;
    m_kDevice->SetViewport(&m_kViewport);
}

void NiDX9Renderer::SetCameraData(const NiPoint3& kL, const NiPoint3& kD, const NiPoint3& kU, const NiPoint3& kR,
                                  const NiDX9Frustum& kFrustum, const NiDX9Viewport& kViewport)
{
    if (m_bDeviceLost || !m_kDevice)
        return;
    // The camera axes form the columns, and the last row moves the eye to the origin: transforming
    // kL itself gives kL.Dot(kR) - kL.Dot(kR) = 0 on x, and likewise on y and z.
    const float afView[4][4] = {{kR.x, kU.x, kD.x, 0.0f},
                                {kR.y, kU.y, kD.y, 0.0f},
                                {kR.z, kU.z, kD.z, 0.0f},
                                {-kL.Dot(kR), -kL.Dot(kU), -kL.Dot(kD), 1.0f}};
    // The inverse is written down directly with the axes as rows, which holds only while right, up
    // and direction are unit length and perpendicular to one another.
    const float afInverse[4][4] = {
        {kR.x, kR.y, kR.z, 0.0f}, {kU.x, kU.y, kU.z, 0.0f}, {kD.x, kD.y, kD.z, 0.0f}, {kL.x, kL.y, kL.z, 1.0f}};
    m_kD3DView = CameraRows(afView);
    m_kInvView = CameraRows(afInverse);
    m_kDevice->SetTransform(D3DTS_VIEW, &m_kD3DView);

    m_kCamDir = kD;
    m_kCamRight = kR;
    m_kCamUp = kU;
    // Until SetModelTransform runs, the model-space axes equal the world-space ones, so a model's
    // transform has to be set after the camera.
    m_kModelCamRight = kR;
    m_kModelCamUp = kU;
    m_fNearDepth = kFrustum.fNear;
    m_fDepthRange = kFrustum.fFar - kFrustum.fNear;

    const bool bSwap = m_spRenderState && m_spRenderState->GetLeftRightSwap();
    const float fL = kFrustum.fLeft;
    const float fR = kFrustum.fRight;
    const float fT = kFrustum.fTop;
    const float fB = kFrustum.fBottom;
    const float fN = kFrustum.fNear;
    const float fF = kFrustum.fFar;
    // The frustum needs left and right, top and bottom, and near and far to differ, since each
    // difference is a divisor. Left -1 and right 3 give scale 0.5 and offset -0.5, which maps -1
    // to -1 and 3 to 1.
    float fXScale = 2.0f / (fR - fL);
    float fXOffset = -(fR + fL) / (fR - fL);
    // Both terms change sign so that the whole clip-space x is mirrored; flipping the scale alone
    // would displace an off-centre frustum.
    if (bSwap)
    {
        fXScale = -fXScale;
        fXOffset = -fXOffset;
    }
    const float fYScale = 2.0f / (fT - fB);
    const float fYOffset = -(fT + fB) / (fT - fB);
    const float fDepth = fF - fN;
    if (kFrustum.bOrtho)
    {
        // Depth is linear here and w stays 1, so the offsets sit in the last row. Near 1 and far
        // 101 map to depths 0 and 1.
        const float afProj[4][4] = {{fXScale, 0.0f, 0.0f, 0.0f},
                                    {0.0f, fYScale, 0.0f, 0.0f},
                                    {0.0f, 0.0f, 1.0f / fDepth, 0.0f},
                                    {fXOffset, fYOffset, -fN / fDepth, 1.0f}};
        m_kD3DProj = CameraRows(afProj);
    }
    else
    {
        // The third column entry of 1 copies view depth into w. The offsets are in the z row so
        // that the divide by w cancels the depth; near is not in the scale, so the frustum sides
        // are extents at depth 1. With near 1 and far 101, z = 1 gives (1.01 - 1.01) / 1 = 0 and z
        // = 101 gives (102.01 - 1.01) / 101 = 1.
        const float afProj[4][4] = {{fXScale, 0.0f, 0.0f, 0.0f},
                                    {0.0f, fYScale, 0.0f, 0.0f},
                                    {fXOffset, fYOffset, fF / fDepth, 1.0f},
                                    {0.0f, 0.0f, -fF * fN / fDepth, 0.0f}};
        m_kD3DProj = CameraRows(afProj);
    }
    m_kDevice->SetTransform(D3DTS_PROJECTION, &m_kD3DProj);

    ApplyViewport(kViewport);
    if (m_spRenderState)
        m_spRenderState->SetCameraNearAndFar(fN, fF);
}

void NiDX9Renderer::SetScreenSpaceCameraData(const NiDX9Viewport* pkViewport)
{
    if (!m_kDevice)
        return;
    // Maps screen coordinates running from 0 to 1 with y downwards to a centred view with y
    // upwards: (0, 0, 0) becomes (-0.5, 0.5, 1).
    const float afView[4][4] = {
        {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {-0.5f, 0.5f, 1.0f, 1.0f}};
    const float afInverse[4][4] = {
        {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.5f, 0.5f, -1.0f, 1.0f}};
    m_kD3DView = CameraRows(afView);
    m_kInvView = CameraRows(afInverse);
    m_kDevice->SetTransform(D3DTS_VIEW, &m_kD3DView);

    m_kCamRight = NiPoint3(1.0f, 0.0f, 0.0f);
    m_kCamUp = NiPoint3(0.0f, -1.0f, 0.0f);
    m_kModelCamRight = m_kCamRight;
    m_kModelCamUp = m_kCamUp;
    m_fNearDepth = 1.0f;
    m_fDepthRange = 9999.0f;

    // The fallback size of 1 keeps the divisions in the projection below defined when there is no
    // current target.
    const float fWidth =
        m_pkCurrentRenderTargetGroup ? static_cast<float>(m_pkCurrentRenderTargetGroup->GetWidth(0)) : 1.0f;
    const float fHeight =
        m_pkCurrentRenderTargetGroup ? static_cast<float>(m_pkCurrentRenderTargetGroup->GetHeight(0)) : 1.0f;
    // Clip space is 2 units wide, so 1 / fWidth is half a pixel. The shift left and up lines
    // texels up with Direct3D 9 pixel centres, which lie on whole coordinates. The depth offset
    // brings screen z = 0, which the view moved to 1, back to depth 0.
    const float afProj[4][4] = {{2.0f, 0.0f, 0.0f, 0.0f},
                                {0.0f, 2.0f, 0.0f, 0.0f},
                                {0.0f, 0.0f, 0.0001f, 0.0f},
                                {-1.0f / fWidth, 1.0f / fHeight, -0.0001f, 1.0f}};
    m_kD3DProj = CameraRows(afProj);
    m_kDevice->SetTransform(D3DTS_PROJECTION, &m_kD3DProj);

    ApplyViewport(pkViewport ? *pkViewport : NiDX9Viewport());
    if (m_spRenderState)
        m_spRenderState->SetCameraNearAndFar(1.0f, 10000.0f);
}

// Updates the cached world matrix and the render state even when bPush is false or there is no
// device; bPush decides only whether the device gets the matrix.
void NiDX9Renderer::SetModelTransform(const NiTransform3D& kTransform, bool bPush)
{
    m_kModelWorld = kTransform;
    m_kD3DWorld = MatrixFromTransform(kTransform.m_kRotate, kTransform.m_kTranslate, kTransform.m_fScale);
    if (bPush && m_kDevice)
        m_kDevice->SetTransform(D3DTS_WORLD, &m_kD3DWorld);
    if (m_spRenderState)
        m_spRenderState->SetModelTransform(kTransform);
    // The inverse of rotation and scale: transposed rotation over the scale.
    const float fInverseScale = kTransform.m_fScale != 0.0f ? 1.0f / kTransform.m_fScale : 0.0f;
    // Takes the camera axes into model space so that offsets built from them come out at world
    // size after the model's scale: with scale 2 and no rotation, right (1, 0, 0) becomes (0.5, 0,
    // 0). A zero scale yields zero vectors instead of a division by zero.
    m_kModelCamRight = kTransform.m_kRotate.TransposeTimesPoint(m_kCamRight).Scale(fInverseScale);
    m_kModelCamUp = kTransform.m_kRotate.TransposeTimesPoint(m_kCamUp).Scale(fInverseScale);
}

// Loads the matrices of one bone palette into consecutive world slots; more than four bones are
// refused, the most that fixed-function blending takes per vertex. Run CalculateBoneMatrices
// first, as it fills the buffer and its layout.
void NiDX9Renderer::SetSkinnedModelTransforms(const NiDX9SkinInstanceData& kData, const uint16_t* pusBones,
                                              uint32_t uiBoneCount)
{
    if (!m_kDevice || pusBones == nullptr || uiBoneCount > 4)
        return;
    const uint32_t uiFloats = kData.uiLayout == 3 ? 12 : 16;
    for (uint32_t i = 0; i < uiBoneCount; ++i)
    {
        const uint32_t uiBone = pusBones[i];
        // The count is tested as well as the buffer size because the buffer can be larger than the
        // current bone set. A bone that fails is skipped, and its slot keeps whatever matrix the
        // device had.
        if (uiBone >= kData.uiMatrixCount ||
            static_cast<size_t>(uiBone + 1) * uiFloats > kData.kBoneMatrices.size())
            continue;
        D3DMATRIX kMatrix;
        std::memcpy(kMatrix.m, &kData.kBoneMatrices[static_cast<size_t>(uiBone) * uiFloats],
                    uiFloats * sizeof(float));
        if (uiFloats == 12)
            kMatrix.m[3][3] = 1.0f;
        m_kDevice->SetTransform(D3DTS_WORLDMATRIX(i), &kMatrix);
    }
}

void NiDX9Renderer::CalculateBoneMatrices(NiDX9SkinInstanceData& kData, const NiDX9SkinBones& kBones,
                                          const NiTransform3D& kWorld, bool bTransposed, uint32_t uiLayout,
                                          bool bWorldSpace)
{
    // The stamp covers neither the pose nor kWorld, so changes to them within a frame are not
    // picked up by a second call for the same form.
    const uint32_t uiCounter = m_spVBManager ? m_spVBManager->GetFrameCounter() : 0;
    const uint32_t uiLayoutUsed = uiLayout == 3 ? 3 : 4;
    // Once per frame for one form: the draw path's fixed-function matrices and a shader's own
    // layout may both be asked for in one frame, and each must get what it asked for.
    if (kData.uiFrameStamp == uiCounter && kData.uiLayout == uiLayoutUsed && kData.bTransposed == bTransposed &&
        kData.bWorldSpace == bWorldSpace)
        return;
    kData.uiFrameStamp = uiCounter;
    kData.bTransposed = bTransposed;
    kData.bWorldSpace = bWorldSpace;

    const uint32_t uiCount =
        static_cast<uint32_t>(std::min(kBones.kBoneWorlds.size(), kBones.kBoneOffsets.size()));
    const uint32_t uiFloats = uiLayoutUsed == 3 ? 12 : 16;
    // The buffer grows but does not shrink: after 10 bones at 16 floats, a set of 8 keeps all 160
    // floats and only uiMatrixCount drops to 8. A layout change refills it because the stride
    // differs.
    if (kData.kBoneMatrices.size() < static_cast<size_t>(uiCount) * uiFloats || kData.uiLayout != uiLayoutUsed)
    {
        kData.kBoneMatrices.assign(static_cast<size_t>(uiCount) * uiFloats, 0.0f);
        kData.uiLayout = uiLayoutUsed;
    }
    kData.uiMatrixCount = uiCount;

    // A bone's world transform after its offset carries a bind-space vertex into the world as the
    // bones place it. The skin transform starts from the root parent's space, so that world point
    // is taken back through the inverse root-parent world into the skin's space and then out by
    // the geometry's world transform: the same chain as processor skinning, so both draw a vertex
    // at one place. It is the identity while the geometry sits where the skin transform says.
    const NiTransform3D kSkinToWorld = kWorld.Compose(kBones.kSkinRoot.Compose(kBones.kRootParentWorld.Invert()));
    // In world-space form the bone matrices stop at the world point, and the remaining step is
    // kept apart in spSkinToWorld; otherwise the loop below folds it into each bone.
    if (bWorldSpace)
    {
        if (!kData.spSkinToWorld)
            kData.spSkinToWorld = std::make_unique<D3DMATRIX>();
        *kData.spSkinToWorld =
            MatrixFromTransform(kSkinToWorld.m_kRotate, kSkinToWorld.m_kTranslate, kSkinToWorld.m_fScale);
    }

    // One scaled bone is enough to turn normal renormalising on for the whole skin, since the
    // render state takes a single flag.
    bool bRenormalize = !ScaleIsUnit(kSkinToWorld.m_fScale);
    for (uint32_t uiBone = 0; uiBone < uiCount; ++uiBone)
    {
        NiTransform3D kBone = kBones.kBoneWorlds[uiBone].Compose(kBones.kBoneOffsets[uiBone]);
        if (!bWorldSpace)
            kBone = kSkinToWorld.Compose(kBone);
        if (!ScaleIsUnit(kBones.kBoneWorlds[uiBone].m_fScale))
            bRenormalize = true;
        float* pfOut = &kData.kBoneMatrices[static_cast<size_t>(uiBone) * uiFloats];
        if (uiLayoutUsed == 4)
        {
            // bTransposed picks the form with the translation in the last row, as SetTransform
            // expects; false puts it in the fourth column.
            const D3DMATRIX kMatrix =
                bTransposed ? MatrixFromTransform(kBone.m_kRotate, kBone.m_kTranslate, kBone.m_fScale)
                            : MatrixFromTransformTransposed(kBone.m_kRotate, kBone.m_kTranslate, kBone.m_fScale);
            std::memcpy(pfOut, kMatrix.m, sizeof(kMatrix.m));
        }
        else
        {
            // Three rows suffice only in this form, because the other one keeps its translation in
            // the fourth row. bTransposed therefore has no effect on this layout.
            const D3DMATRIX kMatrix =
                MatrixFromTransformTransposed(kBone.m_kRotate, kBone.m_kTranslate, kBone.m_fScale);
            std::memcpy(pfOut, kMatrix.m, 12 * sizeof(float));
        }
    }
    if (m_spRenderState)
        m_spRenderState->SetSkinnedNormalizeNormals(bRenormalize);
}

// Clearing alone would keep the vector's capacity, hence the shrink request. With the count at
// zero, SetSkinnedModelTransforms skips every bone until the matrices are calculated again.
void NiDX9Renderer::PurgeSkinInstanceData(NiDX9SkinInstanceData& kData)
{
    kData.kBoneMatrices.clear();
    kData.kBoneMatrices.shrink_to_fit();
    kData.spSkinToWorld.reset();
    kData.uiMatrixCount = 0;
    kData.uiLayout = 4;
}
