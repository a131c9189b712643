/*
 * Turns a world transform, a view frustum and a port into a world-to-clip matrix, and uses them to
 * convert between world points, screen positions and rays. Moving the camera goes through
 * UpdateWorldTransform, which rebuilds the matrix; WorldToScreen reads that matrix, while the ray
 * methods work straight from the axes and the frustum. The stream methods share one field order,
 * so a change to LoadBinary has to be matched in ResolveLinks and SaveBinary. The renderer's
 * camera setter at the end passes the same state on to the drawing side.
 */
#include "engine/core/scene/culling/NiCamera.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"

namespace
{
constexpr uint32_t kCameraFlagsVersion = NiObjectStream::PackVersion(10, 0, 1, 2);
constexpr uint32_t kCameraOrthoVersion = NiObjectStream::PackVersion(10, 0, 1, 5);
constexpr uint32_t kCameraThirdListFirst = NiObjectStream::PackVersion(10, 0, 1, 7);
constexpr uint32_t kCameraThirdListLast = NiObjectStream::PackVersion(10, 0, 1, 14);

// Both ends are included. LoadBinary and ResolveLinks both ask this, so that they agree on the
// number of link lists.
bool CameraHasThirdList(uint32_t uiVersion)
{
    return uiVersion >= kCameraThirdListFirst && uiVersion <= kCameraThirdListLast;
}
} // namespace

NiCamera::NiCamera()
{
    // The world transform has to come first, since the matrix and the bound's centre are both
    // taken from it.
    NiAVObject::UpdateWorldTransform();
    UpdateViewProjection();
    m_kWorldBound.m_kCenter = m_kWorld.m_kTranslate;
}

NiCamera::~NiCamera() = default;

NiObject* NiCamera::CreateObject()
{
    return new NiCamera;
}

void NiCamera::SetFrustum(const NiViewFrustum& kFrustum)
{
    m_kViewFrustum = kFrustum;
    float fNear = kFrustum.m_fNear;
    // With far 20000 and a maximum ratio of 10000, a near distance of 1 is raised to 2. The
    // minimum distance is applied afterwards, so it wins when it is larger. Changing either limit
    // later does not clamp the stored frustum again.
    const float fRatioNear = kFrustum.m_fFar / m_fMaxFarNearRatio;
    if (fNear < fRatioNear)
        fNear = fRatioNear;
    if (fNear < m_fMinNearPlaneDist)
        fNear = m_fMinNearPlaneDist;
    m_kViewFrustum.m_fNear = fNear;
}

void NiCamera::UpdateViewProjection()
{
    const NiPoint3 kDir = m_kWorld.m_kRotate.GetColumn(0);
    const NiPoint3 kUp = m_kWorld.m_kRotate.GetColumn(1);
    const NiPoint3 kRight = m_kWorld.m_kRotate.GetColumn(2);
    const NiPoint3& kEye = m_kWorld.m_kTranslate;
    const NiViewFrustum& f = m_kViewFrustum;

    // Each pair maps an interval to -1..1: left -1 and right 3 give a factor of 0.5 and an offset
    // of 0.5, so 3 becomes 1 and -1 becomes -1. Left and right, top and bottom, and far and near
    // must differ, or these divisions have a zero divisor.
    const float fKx = 2.0f / (f.m_fRight - f.m_fLeft);
    const float fOx = (f.m_fRight + f.m_fLeft) / (f.m_fRight - f.m_fLeft);
    const float fKy = 2.0f / (f.m_fTop - f.m_fBottom);
    const float fOy = (f.m_fTop + f.m_fBottom) / (f.m_fTop - f.m_fBottom);
    const float fKz = 1.0f / (f.m_fFar - f.m_fNear);
    // Minus the eye's coordinate along each axis, so that row . point + constant measures from the
    // eye.
    const float fER = -kEye.Dot(kRight);
    const float fEU = -kEye.Dot(kUp);
    const float fED = -kEye.Dot(kDir);

    auto setRow = [this](int iRow, const NiPoint3& kVector, float fConstant) {
        m_aafWorldToCam[iRow][0] = kVector.x;
        m_aafWorldToCam[iRow][1] = kVector.y;
        m_aafWorldToCam[iRow][2] = kVector.z;
        m_aafWorldToCam[iRow][3] = fConstant;
    };
    if (!f.m_bOrtho)
    {
        // The offset is multiplied by the viewing distance because the later division by w, which
        // is that distance, takes it out again. The frustum's sides are therefore measured at
        // distance 1 from the eye.
        setRow(0, kRight.Scale(fKx).Subtract(kDir.Scale(fOx)), fKx * fER - fOx * fED);
        setRow(1, kUp.Scale(fKy).Subtract(kDir.Scale(fOy)), fKy * fEU - fOy * fED);
        // After the division by w, depth runs from 0 at the near plane to 1 at the far plane: near
        // 1 and far 2 give 2d - 2, which is 0 at d = 1 and 2 / 2 = 1 at d = 2.
        setRow(2, kDir.Scale(f.m_fFar * fKz), f.m_fFar * fKz * fED - f.m_fNear * f.m_fFar * fKz);
        setRow(3, kDir, fED);
    }
    else
    {
        // The offsets map left..right and bottom..top to -1..1, as the perspective rows do, so
        // that asymmetric orthographic frustums project where the culling planes expect.
        setRow(0, kRight.Scale(fKx), fKx * fER - fOx);
        setRow(1, kUp.Scale(fKy), fKy * fEU - fOy);
        setRow(2, kDir.Scale(fKz), fKz * fED - f.m_fNear * fKz);
        // w is 1 for every point, so dividing by it changes nothing and size does not depend on
        // distance.
        setRow(3, NiPoint3::ZERO, 1.0f);
    }
}

bool NiCamera::WorldToScreen(const NiPoint3& kPoint, float& rfX, float& rfY, float fTolerance) const
{
    auto clip = [this, &kPoint](int iRow) {
        return m_aafWorldToCam[iRow][0] * kPoint.x + m_aafWorldToCam[iRow][1] * kPoint.y +
               m_aafWorldToCam[iRow][2] * kPoint.z + m_aafWorldToCam[iRow][3];
    };
    const float fW = clip(3);
    // Written as a negated comparison so that a NaN is turned away too. A tolerance of 0 or more
    // also keeps the divisions below from dividing by zero.
    if (!(fW > fTolerance))
        return false;
    const float fNdcX = clip(0) / fW;
    const float fNdcY = clip(1) / fW;
    if (fNdcX < -1.0f || fNdcX > 1.0f || fNdcY < -1.0f || fNdcY > 1.0f)
        return false;
    // The port's centre plus half its width times the coordinate: a port from 0.5 to 1 puts 0 at
    // 0.75 and -1 at 0.5. The outputs are written only on success.
    rfX = (m_kPort.m_fLeft + m_kPort.m_fRight) * 0.5f + fNdcX * (m_kPort.m_fRight - m_kPort.m_fLeft) * 0.5f;
    rfY = (m_kPort.m_fBottom + m_kPort.m_fTop) * 0.5f + fNdcY * (m_kPort.m_fTop - m_kPort.m_fBottom) * 0.5f;
    return true;
}

bool NiCamera::LookAtPoint(const NiPoint3& kPoint, const NiPoint3& kUp)
{
    // Points from the target back to the eye, opposite to the viewing direction. For a camera
    // looking along +x with +y up this is -x, and the two cross products below give +z for right
    // and +y for up.
    NiPoint3 kView = m_kWorld.m_kTranslate.Subtract(kPoint);
    if (kView.SqrLength() < 1e-10f)
        return false;
    kView.Unitize();
    const NiPoint3 kRight = kUp.UnitCross(kView);
    // A unit vector has squared length 1, so anything under 0.5 means the cross product found no
    // usable direction.
    if (kRight.SqrLength() < 0.5f)
        return false;
    const NiPoint3 kNewUp = kView.UnitCross(kRight);
    if (kNewUp.SqrLength() < 0.5f)
        return false;

    NiMatrix3x3 kRotate;
    kRotate.FromColumns(kView.Scale(-1.0f), kNewUp, kRight);
    // The rotation built above is in world space; it is brought into the parent's frame so that
    // the world update below arrives at it again. Nothing is written before this point, which is
    // why the early exits leave the camera unchanged.
    if (m_pkParent != nullptr)
        m_kLocal.m_kRotate = m_pkParent->GetWorldRotate().TransposeTimesMatrix(kRotate);
    else
        m_kLocal.m_kRotate = kRotate;
    UpdateWorldTransform();
    UpdateWorldBound();
    return true;
}

bool NiCamera::WindowPointToRay(int32_t iPixelX, int32_t iPixelY, NiPoint3& kOrigin, NiPoint3& kDirection) const
{
    const NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    float fX = 0.0f;
    float fY = 0.0f;
    if (pkRenderer == nullptr || !pkRenderer->WindowToBufferFraction(iPixelX, iPixelY, fX, fY))
        return false;
    if (fX < m_kPort.m_fLeft || fX > m_kPort.m_fRight || fY < m_kPort.m_fBottom || fY > m_kPort.m_fTop)
        return false;
    const NiViewFrustum& f = m_kViewFrustum;
    // The reverse of the port mapping in WorldToScreen: with a port of 0..1 and a frustum of
    // -0.5..0.5, a fraction of 0.75 gives 0.25.
    const float fFrustumX =
        f.m_fLeft + (fX - m_kPort.m_fLeft) / (m_kPort.m_fRight - m_kPort.m_fLeft) * (f.m_fRight - f.m_fLeft);
    const float fFrustumY =
        f.m_fBottom + (fY - m_kPort.m_fBottom) / (m_kPort.m_fTop - m_kPort.m_fBottom) * (f.m_fTop - f.m_fBottom);
    FrustumPointToRay(fFrustumX, fFrustumY, kOrigin, kDirection);
    return true;
}

void NiCamera::FrustumPointToRay(float fX, float fY, NiPoint3& kOrigin, NiPoint3& kDirection) const
{
    const NiPoint3 kDir = GetWorldDirection();
    const NiPoint3 kOffset = GetWorldRightAxis().Scale(fX).Add(GetWorldUpAxis().Scale(fY));
    // Orthographic rays are parallel and start beside the eye; perspective rays all start at the
    // eye and fan out. With an identity rotation and fX 0.5, fY 0, the first kind starts 0.5 along
    // +z and runs along +x, the second runs along (1, 0, 0.5) before it is made unit length.
    if (m_kViewFrustum.m_bOrtho)
    {
        kOrigin = m_kWorld.m_kTranslate.Add(kOffset);
        kDirection = kDir;
    }
    else
    {
        kOrigin = m_kWorld.m_kTranslate;
        kDirection = kDir.Add(kOffset);
    }
    kDirection.Unitize();
}

void NiCamera::UpdateWorldTransform()
{
    NiAVObject::UpdateWorldTransform();
    UpdateViewProjection();
}

void NiCamera::UpdateWorldBound()
{
    m_kWorldBound.m_kCenter = m_kWorld.m_kTranslate;
}

NiObject* NiCamera::NewCopy(NiCloningContext& kContext)
{
    NiCamera* pkCopy = new NiCamera;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiCamera::CopyInto(NiCamera* pkCopy, NiCloningContext& kContext)
{
    NiAVObject::CopyInto(pkCopy, kContext);
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
            pkCopy->m_aafWorldToCam[i][j] = m_aafWorldToCam[i][j];
    }
    pkCopy->m_kWorld.m_kTranslate = m_kWorld.m_kTranslate;
    // Copied directly rather than through SetFrustum, so the near distance is not clamped again.
    pkCopy->m_kViewFrustum = m_kViewFrustum;
    pkCopy->m_kPort = m_kPort;
    pkCopy->m_fLODAdjust = m_fLODAdjust;
    pkCopy->m_fMinNearPlaneDist = m_fMinNearPlaneDist;
    pkCopy->m_fMaxFarNearRatio = m_fMaxFarNearRatio;
}

void NiCamera::LoadBinary(NiObjectStream& kStream)
{
    NiAVObject::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    const uint32_t uiVersion = kStream.GetFileVersion();
    if (uiVersion >= kCameraFlagsVersion)
    {
        // Read only to move past it; otherwise the frustum values would start two bytes early.
        uint16_t usIgnored = 0;
        kStream.ReadUInt16(usIgnored);
    }
    kStream.ReadFloat(m_kViewFrustum.m_fLeft);
    kStream.ReadFloat(m_kViewFrustum.m_fRight);
    kStream.ReadFloat(m_kViewFrustum.m_fTop);
    kStream.ReadFloat(m_kViewFrustum.m_fBottom);
    kStream.ReadFloat(m_kViewFrustum.m_fNear);
    kStream.ReadFloat(m_kViewFrustum.m_fFar);
    // Files older than the orthographic byte hold perspective cameras.
    m_kViewFrustum.m_bOrtho = false;
    if (uiVersion >= kCameraOrthoVersion)
    {
        uint8_t ucOrtho = 0;
        kStream.ReadUInt8(ucOrtho);
        m_kViewFrustum.m_bOrtho = ucOrtho != 0;
    }
    kStream.ReadFloat(m_kPort.m_fLeft);
    kStream.ReadFloat(m_kPort.m_fRight);
    kStream.ReadFloat(m_kPort.m_fTop);
    kStream.ReadFloat(m_kPort.m_fBottom);
    kStream.ReadFloat(m_fLODAdjust);
    kStream.ReadLinkId();
    kStream.ReadLinkIdList();
    kStream.ReadLinkIdList();
    if (CameraHasThirdList(uiVersion))
        kStream.ReadLinkIdList();
}

void NiCamera::ResolveLinks(NiObjectStream& kStream)
{
    NiAVObject::ResolveLinks(kStream);
    // The scene link and the link lists are read for the file's sake and dropped.
    kStream.GetObjectFromLinkId();
    // One scene link and then each list, in the order LoadBinary read them, so that the links
    // taken here match the ones recorded there.
    const int iLists = CameraHasThirdList(kStream.GetFileVersion()) ? 3 : 2;
    for (int iList = 0; iList < iLists; ++iList)
    {
        const uint32_t uiCount = kStream.GetNextLinkCount();
        for (uint32_t i = 0; i < uiCount; ++i)
            kStream.GetObjectFromLinkId();
    }
}

void NiCamera::SaveBinary(NiObjectStream& kStream)
{
    NiAVObject::SaveBinary(kStream);
    kStream.WriteUInt16(0);
    kStream.WriteFloat(m_kViewFrustum.m_fLeft);
    kStream.WriteFloat(m_kViewFrustum.m_fRight);
    kStream.WriteFloat(m_kViewFrustum.m_fTop);
    kStream.WriteFloat(m_kViewFrustum.m_fBottom);
    kStream.WriteFloat(m_kViewFrustum.m_fNear);
    kStream.WriteFloat(m_kViewFrustum.m_fFar);
    kStream.WriteUInt8(m_kViewFrustum.m_bOrtho ? 1 : 0);
    kStream.WriteFloat(m_kPort.m_fLeft);
    kStream.WriteFloat(m_kPort.m_fRight);
    kStream.WriteFloat(m_kPort.m_fTop);
    kStream.WriteFloat(m_kPort.m_fBottom);
    kStream.WriteFloat(m_fLODAdjust);
    // The null scene link and two empty lists. Having no third list, this layout must not be
    // labelled with a version for which CameraHasThirdList is true.
    kStream.WriteUInt32(NiObjectStream::kNullLinkId);
    kStream.WriteUInt32(0);
    kStream.WriteUInt32(0);
}

bool NiCamera::IsEqual(const NiObject* pkOther) const
{
    if (!NiAVObject::IsEqual(pkOther))
        return false;
    // The cast relies on the base comparison having accepted only another camera. The values below
    // are compared exactly, so even a rounding difference makes two cameras unequal.
    const NiCamera* pkCamera = static_cast<const NiCamera*>(pkOther);
    const NiViewFrustum& a = m_kViewFrustum;
    const NiViewFrustum& b = pkCamera->m_kViewFrustum;
    return a.m_fLeft == b.m_fLeft && a.m_fRight == b.m_fRight && a.m_fTop == b.m_fTop && a.m_fBottom == b.m_fBottom &&
           a.m_fNear == b.m_fNear && a.m_fFar == b.m_fFar && m_kPort.m_fLeft == pkCamera->m_kPort.m_fLeft &&
           m_kPort.m_fRight == pkCamera->m_kPort.m_fRight && m_kPort.m_fTop == pkCamera->m_kPort.m_fTop &&
           m_kPort.m_fBottom == pkCamera->m_kPort.m_fBottom &&
           m_fMinNearPlaneDist == pkCamera->m_fMinNearPlaneDist &&
           m_fMaxFarNearRatio == pkCamera->m_fMaxFarNearRatio && m_fLODAdjust == pkCamera->m_fLODAdjust;
}

void NiCamera::GetDebugLines(DebugLineArray& kLines) const
{
    NiAVObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiCamera::ms_kTypeRecord.GetName()));
    kLines.Add(m_kViewFrustum.GetViewerString("m_kViewFrustum"));
    kLines.Add(m_kPort.GetViewerString("m_kPort"));
    // The three axes are not stored members; they are read from the world rotation, so they show
    // the last world update.
    kLines.Add(GetWorldDirection().GetViewerString("m_kWorldDir"));
    kLines.Add(GetWorldUpAxis().GetViewerString("m_kWorldUp"));
    kLines.Add(GetWorldRightAxis().GetViewerString("m_kWorldRight"));
    kLines.Add(ViewerStringFloat("m_fMinNearPlaneDist", m_fMinNearPlaneDist));
    kLines.Add(ViewerStringFloat("m_fMaxFarNearRatio", m_fMaxFarNearRatio));
}

bool NiRenderer::SetCameraData(const NiCamera* pkCamera)
{
    if (pkCamera == nullptr)
        return false;
    // Sends the world transform as it stands, so the camera has to be updated before this call for
    // a move to show.
    return SetCameraData(pkCamera->GetWorldLocation(), pkCamera->GetWorldDirection(), pkCamera->GetWorldUpAxis(),
                         pkCamera->GetWorldRightAxis(), pkCamera->GetViewFrustum(), pkCamera->GetViewPort());
}
