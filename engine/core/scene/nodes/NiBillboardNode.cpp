/*
 * Turns a node and its subtree towards the camera during culling rather than during the update.
 * The update passes record their time, UpdateSubtree also its controller flag, and then widen the
 * bound to a sphere that holds however the node is turned. OnVisible later builds the turned world
 * rotation and updates the children again with the recorded values. The turn lives only in the
 * world transform, so the local transform stays as it was set.
 */
#include "engine/core/scene/nodes/NiBillboardNode.h"

#include "engine/core/system/NiBoundedText.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/scene/culling/NiSceneCuller.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kBillboardModeVersion = NiObjectStream::PackVersion(10, 0, 1, 2);

// Indexed by the mode value, so the order must follow FaceMode.
const char* const kapcBillboardModeLines[] = {
    "%s = ALWAYS_FACE_CAMERA", "%s = ROTATE_ABOUT_UP", "%s = RIGID_FACE_CAMERA",
    "%s = ALWAYS_FACE_CENTER", "%s = RIGID_FACE_CENTER",
};

// The turn that keeps the frame's up axis in the node's vertical plane (no roll): d, u and r are
// the back, up and right axes of the wanted frame in the node's world frame.
NiMatrix3x3 BillboardFaceWithoutRoll(const NiPoint3& kD, const NiPoint3& kU, const NiPoint3& kR)
{
    NiMatrix3x3 kTurn;
    // Spins up and right about the back axis until the right axis has no y part. With kU.y = 0.8
    // and kR.y = 0.6, fH is 1, fK is -0.6 and fL is 0.8: the first column's y is 0.8 * -0.6 + 0.6
    // * 0.8 = 0, and the second's is 0.64 + 0.36 = 1.
    const float fH = std::sqrt(kU.y * kU.y + kR.y * kR.y);
    if (fH > 1e-6f)
    {
        const float fK = -kR.y / fH;
        const float fL = kU.y / fH;
        kTurn.FromColumns(kU.Scale(fK).Add(kR.Scale(fL)), kU.Scale(fL).Subtract(kR.Scale(fK)), kD);
    }
    else
    {
        // Up and right both lie level here, so the back axis runs along the node's y axis and no
        // spin is defined; dividing by fH would blow up.
        kTurn.FromColumns(kR.Scale(-1.0f), kU.Scale(-1.0f), kD);
    }
    return kTurn;
}

// The frame facing from the node's origin towards the eye: back axis along the line of sight,
// up and right turned with it from the camera's. False when the eye is at the origin.
bool BillboardCenterFrame(const NiCamera& kCamera, const NiPoint3& kOrigin, NiPoint3& kBack, NiPoint3& kUp,
                          NiPoint3& kRight)
{
    NiPoint3 kToEye = kCamera.GetWorldLocation().Subtract(kOrigin);
    // Compares the squared length, so the cut-off is a distance of about 0.03. The output axes are
    // not set on this path and must not be read after false.
    if (kToEye.SqrLength() < 0.001f)
        return false;
    kToEye.Unitize();
    const NiPoint3 kCameraBack = kCamera.GetWorldDirection().Scale(-1.0f);
    kUp = kCamera.GetWorldUpAxis();
    kRight = kCamera.GetWorldRightAxis();
    const float fDot = kToEye.Dot(kCameraBack);
    // For nearly parallel directions the cross product is too short to give a dependable axis, so
    // the camera's own frame is used unturned.
    if (fDot >= 0.999999f)
    {
        kBack = kCameraBack;
        return true;
    }
    // The operand order belongs with the sign convention of FromAngleAxis: swapping the operands
    // would turn up and right the opposite way.
    const NiPoint3 kAxis = kToEye.UnitCross(kCameraBack);
    NiMatrix3x3 kTurn;
    kTurn.FromAngleAxis(ClampedACos(fDot), kAxis.x, kAxis.y, kAxis.z);
    kUp = kTurn.TimesPoint(kUp);
    kRight = kTurn.TimesPoint(kRight);
    kBack = kToEye;
    return true;
}
} // namespace

NiBillboardNode::NiBillboardNode() = default;

NiBillboardNode::~NiBillboardNode() = default;

NiObject* NiBillboardNode::CreateObject()
{
    return new NiBillboardNode;
}

void NiBillboardNode::RotateToCamera(const NiCamera& kCamera)
{
    // Starts again from the parent and local transforms, because m_kWorld may still hold the turn
    // of an earlier call and the turns would add up.
    m_kWorld = m_pkParent != nullptr ? m_pkParent->GetWorldTransform().Compose(m_kLocal) : m_kLocal;
    const NiMatrix3x3 kW = m_kWorld.m_kRotate;
    const NiPoint3 kDir = kCamera.GetWorldDirection();
    const NiPoint3 kUp = kCamera.GetWorldUpAxis();
    const NiPoint3 kRight = kCamera.GetWorldRightAxis();

    NiMatrix3x3 kTurn;
    kTurn.MakeIdentity();
    switch (GetMode())
    {
    case ALWAYS_FACE_CAMERA:
        kTurn = BillboardFaceWithoutRoll(kW.TransposeTimesPoint(kDir.Scale(-1.0f)), kW.TransposeTimesPoint(kUp),
                                         kW.TransposeTimesPoint(kRight));
        break;
    case ROTATE_ABOUT_UP:
    {
        const NiPoint3 kToEye = kW.TransposeTimesPoint(kCamera.GetWorldLocation().Subtract(m_kWorld.m_kTranslate))
                                    .DivideByScalar(m_kWorld.m_fScale);
        // Only the x and z parts count, so the node's y axis stays put. An eye at (3, 7, 4) in the
        // node's frame gives length 5, fX 0.6 and fZ 0.8, and the z axis turns to (0.6, 0, 0.8).
        // An eye on the y axis itself leaves the identity turn.
        const float fLength = std::sqrt(kToEye.x * kToEye.x + kToEye.z * kToEye.z);
        if (fLength >= 1e-12f)
        {
            const float fX = kToEye.x / fLength;
            const float fZ = kToEye.z / fLength;
            kTurn.m_afEntry[0][0] = fZ;
            kTurn.m_afEntry[0][1] = 0.0f;
            kTurn.m_afEntry[0][2] = fX;
            kTurn.m_afEntry[1][0] = 0.0f;
            kTurn.m_afEntry[1][1] = 1.0f;
            kTurn.m_afEntry[1][2] = 0.0f;
            kTurn.m_afEntry[2][0] = -fX;
            kTurn.m_afEntry[2][1] = 0.0f;
            kTurn.m_afEntry[2][2] = fZ;
        }
        break;
    }
    case RIGID_FACE_CAMERA:
        // The transposed kW cancels against kW in the final product, so the node's world axes
        // become the camera's right, up and back, roll included.
        kTurn.FromColumns(kW.TransposeTimesPoint(kRight), kW.TransposeTimesPoint(kUp),
                          kW.TransposeTimesPoint(kDir.Scale(-1.0f)));
        break;
    case ALWAYS_FACE_CENTER:
    case RIGID_FACE_CENTER:
    {
        NiPoint3 kBack;
        NiPoint3 kFrameUp;
        NiPoint3 kFrameRight;
        if (!BillboardCenterFrame(kCamera, m_kWorld.m_kTranslate, kBack, kFrameUp, kFrameRight))
            break;
        if (GetMode() == ALWAYS_FACE_CENTER)
            kTurn = BillboardFaceWithoutRoll(kW.TransposeTimesPoint(kBack), kW.TransposeTimesPoint(kFrameUp),
                                             kW.TransposeTimesPoint(kFrameRight));
        else
            kTurn.FromColumns(kW.TransposeTimesPoint(kFrameRight), kW.TransposeTimesPoint(kFrameUp),
                              kW.TransposeTimesPoint(kBack));
        break;
    }
    // The mask lets values 5 to 7 through; they keep the identity turn, hence the plain parent and
    // local rotation.
    default:
        break;
    }
    m_kWorld.m_kRotate = kW.TimesMatrix(kTurn);

    // The children's world transforms were built on the unturned rotation, so they are updated
    // again. Culling supplies no time, hence the stored one.
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* pkChild = m_kChildren.GetAt(i))
            pkChild->UpdateSubtree(m_fLastUpdateTime, m_bLastUpdateControllers);
    }
}

void NiBillboardNode::UpdateSubtree(float fTime, bool bUpdateControllers)
{
    m_fLastUpdateTime = fTime;
    // The selective passes leave this flag alone, so RotateToCamera goes on using the one from the
    // last full update.
    m_bLastUpdateControllers = bUpdateControllers;
    NiNode::UpdateSubtree(fTime, bUpdateControllers);
    UpdateWorldBound();
}

void NiBillboardNode::UpdateSelected(float fTime)
{
    m_fLastUpdateTime = fTime;
    NiNode::UpdateSelected(fTime);
    UpdateWorldBound();
}

void NiBillboardNode::UpdateSelectedSecondary(float fTime)
{
    m_fLastUpdateTime = fTime;
    NiNode::UpdateSelectedSecondary(fTime);
    UpdateWorldBound();
}

void NiBillboardNode::UpdateWorldBound()
{
    if (GetChildCount() == 0)
        return;
    // The union is taken afresh so that a bound propagated up from a moved child is not stale.
    NiNode::UpdateWorldBound();
    const NiPoint3& kOrigin = m_kWorld.m_kTranslate;
    // The radius must grow before the centre is overwritten, since the distance needs the old
    // centre. A union of radius 2 centred 3 away from the origin becomes a sphere of radius 5
    // about it.
    m_kWorldBound.m_fRadius += m_kWorldBound.m_kCenter.Subtract(kOrigin).Length();
    m_kWorldBound.m_kCenter = kOrigin;
}

void NiBillboardNode::OnVisible(NiSceneCuller* pkCuller)
{
    // The turn has to precede the culling of the children, which would otherwise go by their old
    // transforms. Without a camera they keep those.
    if (const NiCamera* pkCamera = pkCuller->GetCamera())
        RotateToCamera(*pkCamera);
    NiNode::OnVisible(pkCuller);
}

NiObject* NiBillboardNode::NewCopy(NiCloningContext& kContext)
{
    NiBillboardNode* pkCopy = new NiBillboardNode;
    CopyInto(pkCopy, kContext);
    pkCopy->m_usBillboardMode = m_usBillboardMode;
    return pkCopy;
}

void NiBillboardNode::LoadBinary(NiObjectStream& kStream)
{
    NiNode::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    // In older files, legacy flags of 0x0305 give the word 3, which is ALWAYS_FACE_CENTER.
    if (kStream.GetFileVersion() >= kBillboardModeVersion)
        kStream.ReadUInt16(m_usBillboardMode);
    else
        m_usBillboardMode = uint16_t(kStream.GetLegacyObjectFlags() >> 8);
}

void NiBillboardNode::SaveBinary(NiObjectStream& kStream)
{
    NiNode::SaveBinary(kStream);
    kStream.WriteUInt16(m_usBillboardMode);
}

bool NiBillboardNode::IsEqual(const NiObject* pkOther) const
{
    // Only the mode bits are compared although the whole word is saved, so equal nodes can still
    // write different words.
    return NiNode::IsEqual(pkOther) && GetMode() == static_cast<const NiBillboardNode*>(pkOther)->GetMode();
}

void NiBillboardNode::GetDebugLines(DebugLineArray& kLines) const
{
    NiNode::GetDebugLines(kLines);
    const char* pcLabel = "m_eMode";
    // The 22 covers " = ", the longest mode name (18 characters) and the terminator; a longer name
    // needs a larger number.
    const size_t uiSize = std::strlen(pcLabel) + 22;
    std::unique_ptr<char[]> spLine(new char[uiSize]);
    const uint16_t usMode = GetMode();
    if (usMode < sizeof(kapcBillboardModeLines) / sizeof(kapcBillboardModeLines[0]))
        FormatBounded(spLine.get(), uiSize, kapcBillboardModeLines[usMode], pcLabel);
    else
        FormatBounded(spLine.get(), uiSize, "%s = %u", pcLabel, unsigned(usMode));
    kLines.Add(std::move(spLine));
}
