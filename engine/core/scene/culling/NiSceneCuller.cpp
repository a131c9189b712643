/*
 * Runs a culling pass: Process sets up camera, planes and target, then starts the scene's Cull,
 * which reaches TestObject through the installed hook. TestObject drops an object or calls its
 * OnVisible with a reduced plane mask. Camera, target and mask are members shared by the whole
 * recursion, so each step puts back what it changed.
 */
#include "engine/core/scene/culling/NiSceneCuller.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/scene/culling/NiCamera.h"

namespace
{
void SceneCullerTestHook(NiSceneCuller* pkCuller, NiAVObject* pkObject)
{
    if (pkCuller != nullptr)
        pkCuller->TestObject(pkObject);
}
} // namespace

NiSceneCuller::NiSceneCuller(NiVisibleSet* pkVisibleSet, uint32_t uiUseAppendHook)
    : m_uiUseAppendHook(uiUseAppendHook), m_pkVisibleSet(pkVisibleSet)
{
    // The hook gets the culler as an argument, so one function serves every instance and still
    // reaches overrides of TestObject.
    NiAVObject::SetCullTestHook(&SceneCullerTestHook);
}

NiSceneCuller::~NiSceneCuller() = default;

void NiSceneCuller::TestObject(NiAVObject* pkObject)
{
    const uint32_t uiSavedMask = m_kPlanes.GetActiveMask();
    if (uiSavedMask != 0)
    {
        const NiSphereBound& kBound = pkObject->GetWorldBound();
        uint32_t uiMask = uiSavedMask;
        for (uint32_t i = 0; i < NiCullingPlanes::MAX_PLANES; ++i)
        {
            const uint32_t uiBit = 1u << i;
            if ((uiMask & uiBit) == 0)
                continue;
            const NiPlaneEquation& kPlane = m_kPlanes.GetPlane(i);
            const float fDistance = kPlane.m_kNormal.Dot(kBound.m_kCenter) - kPlane.m_fConstant;
            // With radius 2, a distance of -2 or less drops the object, 2 or more clears the
            // plane's bit, and anything between keeps the bit for the children.
            if (fDistance <= -kBound.m_fRadius)
                return; // wholly outside: the mask was not changed
            if (fDistance >= kBound.m_fRadius)
                uiMask &= ~uiBit;
        }
        m_kPlanes.SetActiveMask(uiMask);
    }
    pkObject->OnVisible(this);
    m_kPlanes.SetActiveMask(uiSavedMask);
}

void NiSceneCuller::Process(NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleSet* pkVisibleSet)
{
    if (pkCamera == nullptr || pkScene == nullptr)
        return;
    // The camera must be stored first, since SetFrustum returns early without one and would leave
    // the previous planes in place.
    m_pkCamera = pkCamera;
    SetFrustum(pkCamera->GetViewFrustum());
    NiVisibleSet* pkSavedTarget = m_pkVisibleSet;
    if (pkVisibleSet != nullptr)
        m_pkVisibleSet = pkVisibleSet;
    if (m_pkVisibleSet != nullptr)
        pkScene->Cull(this);
    m_pkVisibleSet = pkSavedTarget;
    m_pkCamera = nullptr;
}

void NiSceneCuller::AppendVisible(NiGeometry* /*pkGeometry*/) {}

void NiSceneCuller::SetFrustum(const NiViewFrustum& kFrustum)
{
    if (m_pkCamera == nullptr)
        return;
    m_kFrustum = kFrustum;
    m_kPlanes.Set(m_kFrustum, m_pkCamera->GetWorldTransform());
    m_kPlanes.SetActiveMask(NiCullingPlanes::kAllPlanesMask);
}
