/*
 * Fades a whole subtree in or out by lending its shapes one shared material, alpha and vertex
 * colour property and animating the fade with three controllers. Each update runs PreUpdate before
 * the base traversal: it sets the fade up once, lets the camera distance start a fade, and ends
 * one whose time has run out. BeginFade swaps the shared properties in, and EndFade gives each
 * shape its own back. m_kGeometries and m_kSavedProperties are parallel lists, and
 * m_bPropertiesApplied tells whether the shapes wear the shared properties at the moment.
 */
#include "client/world/scene/NsFadeNode.h"

#include "client/world/scene/NiAlphaRefController.h"
#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/animation/keys/NiBoolData.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/controllers/NiVisController.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/system/DebugLineArray.h"

#include <cmath>

namespace
{
// Start-relative, inactive, clamped, keys over [0, 2] seconds.
void PrepareFadeController(NiTimeController& rkController)
{
    rkController.SetCycleType(NiTimeController::CLAMP);
    rkController.SetFlags(static_cast<uint16_t>((rkController.GetFlags() | NiTimeController::kAnimTypeMask) &
                                                ~NiTimeController::kActiveMask));
    rkController.SetBeginKeyTime(0.0f);
    rkController.SetEndKeyTime(NsFadeNode::kFadeSeconds);
}

NiRefPtr<NiFloatInterpolator> TwoFloatKeys(float fFirst, float fSecond)
{
    KeyOps::RegisterAllCells();
    const uint32_t uiCell = KeyOps::Cell(KEYCONTENT_FLOAT, LINKEY);
    FloatKey* pkKeys = static_cast<FloatKey*>(KeyOps::CreateKeys[uiCell](2));
    pkKeys[0].fTime = 0.0f;
    pkKeys[0].fValue = fFirst;
    pkKeys[1].fTime = NsFadeNode::kFadeSeconds;
    pkKeys[1].fValue = fSecond;
    NiRefPtr<NiFloatData> spData(new NiFloatData());
    spData->ReplaceKeys(pkKeys, 2, LINKEY);
    return NiRefPtr<NiFloatInterpolator>(new NiFloatInterpolator(spData.get()));
}

// The key array of a float controller's data when it has exactly the asked count or more.
FloatKey* FloatKeysOf(NiFloatInterpController* pkController, uint32_t& ruiCount)
{
    ruiCount = 0;
    if (pkController == nullptr)
        return nullptr;
    NiFloatInterpolator* pkInterp = static_cast<NiFloatInterpolator*>(
        CastIfKindOf(&NiFloatInterpolator::ms_kTypeRecord, pkController->GetInterpolator()));
    NiFloatData* pkData = pkInterp ? pkInterp->GetData() : nullptr;
    // Only linear keys are accepted, since the callers write through FloatKey. They also check the
    // count themselves before they index.
    if (pkData == nullptr || pkData->GetKeyType() != LINKEY)
        return nullptr;
    ruiCount = pkData->GetNumKeys();
    return static_cast<FloatKey*>(pkData->GetKeyArray());
}
}

NsFadeNode::NsFadeNode() = default;

NsFadeNode::NsFadeNode(bool bDistanceFade) : m_bDistanceFade(bDistanceFade) {}

NsFadeNode::NsFadeNode(NiNode* pkSource, bool bDistanceFade) : m_bDistanceFade(bDistanceFade)
{
    if (pkSource == nullptr)
        return;
    SetTranslate(pkSource->GetTranslate());
    SetRotate(pkSource->GetRotate());
    SetScale(std::fabs(pkSource->GetScale()));
    SetName(pkSource->GetName());
    // Bits 1 to 4 come from the source; the node's other flags stay as they were.
    constexpr uint16_t kSelectiveBits = 0x001E;
    SetFlags(static_cast<uint16_t>((GetFlags() & ~kSelectiveBits) | (pkSource->GetFlags() & kSelectiveBits)));
    for (uint32_t i = 0; i < pkSource->GetArrayCount(); ++i)
    {
        NiRefPtr<NiAVObject> spChild = pkSource->GetAt(i);
        if (spChild)
            AttachChild(spChild.get());
    }
}

NsFadeNode::~NsFadeNode()
{
    ClearGeometryLists();
    ResetFadeState();
}

NiMaterialProperty* NsFadeNode::GetFadeMaterial() const { return m_spFadeMaterial.get(); }
NiAlphaProperty* NsFadeNode::GetFadeAlphaProperty() const { return m_spFadeAlpha.get(); }
NiVertexColorProperty* NsFadeNode::GetFadeVertexColor() const { return m_spFadeVertexColor.get(); }

NiObject* NsFadeNode::NewCopy(NiCloningContext& kContext)
{
    NsFadeNode* pkCopy = new NsFadeNode();
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NsFadeNode::GetDebugLines(DebugLineArray& kLines) const
{
    NiNode::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NsFadeNode::ms_kTypeRecord.GetName()));
}

void NsFadeNode::UpdateSubtree(float fTime, bool bUpdateControllers)
{
    // BeginFade uses this time as its start, so it is stored before PreUpdate. PreUpdate comes
    // before the traversal so that a fade begun now is already animated in the same pass.
    m_fLastUpdateTime = fTime;
    PreUpdate(fTime, false);
    NiNode::UpdateSubtree(fTime, bUpdateControllers);
}

void NsFadeNode::UpdateSelected(float fTime)
{
    m_fLastUpdateTime = fTime;
    PreUpdate(fTime, true);
    // The alpha and test reference controllers sit on properties, so the selective pass is told to
    // include property controllers; the former setting returns afterwards.
    const bool bWas = GetSelectiveUpdatePropertyControllers();
    SetSelectiveUpdatePropertyControllers(true);
    NiNode::UpdateSelected(fTime);
    SetSelectiveUpdatePropertyControllers(bWas);
}

void NsFadeNode::UpdateSelectedSecondary(float fTime)
{
    m_fLastUpdateTime = fTime;
    PreUpdate(fTime, true);
    const bool bWas = GetSelectiveUpdatePropertyControllers();
    SetSelectiveUpdatePropertyControllers(true);
    NiNode::UpdateSelectedSecondary(fTime);
    SetSelectiveUpdatePropertyControllers(bWas);
}

void NsFadeNode::OnVisible(NiSceneCuller* pkCuller)
{
    NiNode::OnVisible(pkCuller);
    // The camera is kept because the distance is measured in a later update, outside the culling
    // pass. Until there is one, no distance fade starts; a node hidden by a fade goes on with the
    // last camera seen.
    if (pkCuller)
        m_spCamera = pkCuller->GetCamera();
}

void NsFadeNode::PreUpdate(float fTime, bool bForcePropertyUpdates)
{
    if (!m_bInitialized)
    {
        const bool bDistanceFade = m_bDistanceFade;
        SetUpFade();
        m_bDistanceFade = bDistanceFade;
        m_bInitialized = true;
    }
    if (m_bDistanceFade)
        UpdateDistanceFade();
    if (bForcePropertyUpdates && m_iFadeState != NO_FADE)
    {
        for (const NiRefPtr<NiGeometry>& spGeometry : m_kGeometries)
        {
            const uint16_t usFlags = spGeometry->GetFlags();
            // A shape with bits 0x0002 and 0x0008 set and 0x0010 clear, such as 0x000A, is left to
            // the selective pass. Any other, such as 0x001A, has its controllers run here, so that
            // the fade does not depend on that pass reaching it.
            const bool bEngineUpdatesIt = (usFlags & 0x0002) && (usFlags & 0x0008) && !(usFlags & 0x0010);
            if (!bEngineUpdatesIt)
                spGeometry->UpdateObjectControllers(fTime, true);
        }
    }
    CheckFadeFinished();
}

void NsFadeNode::ResetFadeState()
{
    if (m_spAlphaRefController)
        m_spAlphaRefController->SetTarget(nullptr);
    if (m_spAlphaController)
        m_spAlphaController->SetTarget(nullptr);
    if (m_spVisibilityController)
        m_spVisibilityController->SetTarget(nullptr);
    m_spAlphaRefController = nullptr;
    m_spAlphaController = nullptr;
    m_spVisibilityController = nullptr;
    m_spFadeMaterial = nullptr;
    m_spFadeAlpha = nullptr;
    m_spFadeVertexColor = nullptr;
    m_bInitialized = false;
    m_fFadeDistance = 3200.0f;
    m_bPropertiesApplied = false;
    m_fMaxAlphaRef = 10.0f;
    // With a previous distance of 0, the first measurement can start a fade out, when the node is
    // already beyond the fade distance, but not a fade in.
    m_fPreviousDistanceSq = 0.0f;
    m_iFadeState = NO_FADE;
    m_bVisibilityStartedByFade = false;
}

void NsFadeNode::ClearGeometryLists()
{
    m_kGeometries.clear();
    m_kSavedProperties.clear();
}

// Depth first: a geometry ends the descent, a node passes it on to its children. The list holds
// references, so a shape detached later can still be given its properties back.
void NsFadeNode::CollectGeometry(NiAVObject* pkObject)
{
    if (pkObject == nullptr)
        return;
    if (IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
    {
        m_kGeometries.emplace_back(static_cast<NiGeometry*>(pkObject));
        return;
    }
    if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
    {
        NiNode* pkNode = static_cast<NiNode*>(pkObject);
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            CollectGeometry(pkNode->GetAt(i));
    }
}

void NsFadeNode::SetUpFade()
{
    // The saved lists hold the shapes' own properties, so these go back before the lists are
    // cleared and m_bPropertiesApplied is reset.
    if (m_bPropertiesApplied)
    {
        RestoreProperties();
        UpdateProperties();
        UpdateEffects();
    }
    ClearGeometryLists();
    ResetFadeState();

    m_spVisibilityController = new NiVisController();
    {
        KeyOps::RegisterAllCells();
        const uint32_t uiCell = KeyOps::Cell(KEYCONTENT_BOOL, STEPKEY);
        BoolKey* pkKeys = static_cast<BoolKey*>(KeyOps::CreateKeys[uiCell](3));
        // Stepped keys: played forwards, the node is hidden until 0.01 s and then shown; played
        // backwards, it stays shown until the last 0.01 s.
        pkKeys[0] = BoolKey{0.0f, 0};
        pkKeys[1] = BoolKey{0.01f, 1};
        pkKeys[2] = BoolKey{kFadeSeconds, 1};
        NiRefPtr<NiBoolData> spData(new NiBoolData());
        spData->ReplaceKeys(pkKeys, 3, STEPKEY);
        m_spVisibilityController->SetInterpolator(new NiBoolInterpolator(spData.get()));
    }
    PrepareFadeController(*m_spVisibilityController);
    m_spAlphaController = new NiAlphaController();
    m_spAlphaController->SetInterpolator(TwoFloatKeys(0.0f, 1.0f).get());
    PrepareFadeController(*m_spAlphaController);
    m_spAlphaRefController = new NiAlphaRefController();
    m_spAlphaRefController->SetInterpolator(TwoFloatKeys(0.0f, 200.0f).get());
    PrepareFadeController(*m_spAlphaRefController);

    m_spFadeMaterial = new NiMaterialProperty();
    m_spFadeMaterial->SetAmbientColor(NiColorRGB(1.0f, 1.0f, 1.0f));
    m_spFadeMaterial->SetDiffuseColor(NiColorRGB(1.0f, 1.0f, 1.0f));
    m_spFadeMaterial->SetEmittance(NiColorRGB(0.0f, 0.0f, 0.0f));
    m_spFadeMaterial->SetAlpha(1.0f);
    m_spFadeAlpha = new NiAlphaProperty();
    m_spFadeAlpha->SetAlphaBlending(true);
    m_spFadeAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    m_spFadeAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    m_spFadeAlpha->SetAlphaTesting(true);
    m_spFadeAlpha->SetTestMode(NiAlphaProperty::TEST_GREATEREQUAL);
    m_spFadeAlpha->SetTestRef(10);
    m_spFadeVertexColor = new NiVertexColorProperty();
    // With vertex colours ignored, a shape's alpha follows the material, which is what
    // m_spAlphaController animates.
    m_spFadeVertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    m_spFadeVertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);

    // Must come before the SetTarget calls, or it would also strip the visibility controller just
    // hung on this node. Controllers the node had before go too.
    RemoveAllControllers();
    m_spAlphaRefController->SetTarget(m_spFadeAlpha.get());
    m_spAlphaController->SetTarget(m_spFadeMaterial.get());
    m_spVisibilityController->SetTarget(this);

    ClearGeometryLists();
    for (uint32_t i = 0; i < GetArrayCount(); ++i)
        CollectGeometry(GetAt(i));
    // One saved list per shape, index for index. Geometry attached later takes no part until
    // SetUpFade runs again.
    m_kSavedProperties.resize(m_kGeometries.size());
}

void NsFadeNode::UpdateFadeDistance()
{
    if (!m_spCamera)
        return;
    const NiViewFrustum& kFrustum = m_spCamera->GetViewFrustum();
    // The distance at which the bound's diameter fills 5 % of the view width, with m_fRight taken
    // at unit distance. For m_fRight 0.5 and a radius of 150 this is 300 / 0.05 = 6000.
    const float fDenominator = 2.0f * kFrustum.m_fRight * 0.05f;
    float fDistance = fDenominator != 0.0f ? (2.0f * GetWorldBound().m_fRadius) / fDenominator : 0.0f;
    // Negated so that a NaN also ends at 2000. The far plane is applied last and wins even below
    // that: a result of 1600 is raised to 2000, then cut to 1500 by a far plane at 1500.
    if (!(fDistance >= 2000.0f))
        fDistance = 2000.0f;
    if (fDistance > kFrustum.m_fFar)
        fDistance = kFrustum.m_fFar;
    m_fFadeDistance = fDistance;
}

void NsFadeNode::UpdateDistanceFade()
{
    if (!m_spCamera)
        return;
    UpdateFadeDistance();
    const NiPoint3 kDelta = m_spCamera->GetWorldTranslate().Subtract(GetWorldTranslate());
    const float fDistanceSq = kDelta.Dot(kDelta);
    const float fRadiusSq = m_fFadeDistance * m_fFadeDistance;
    // A fade starts only when the distance crosses the limit between two updates. With a limit of
    // 2000, moving from 2100 to 1900 compares 3610000 < 4000000 < 4410000 and fades in; staying on
    // one side does nothing.
    if (fDistanceSq < fRadiusSq && fRadiusSq < m_fPreviousDistanceSq)
    {
        if (m_iFadeState != FADING_IN)
            BeginFade(m_fLastUpdateTime, false);
    }
    else if (fDistanceSq != 0.0f && m_fPreviousDistanceSq < fRadiusSq && fRadiusSq < fDistanceSq)
    {
        if (m_iFadeState != FADING_OUT)
            BeginFade(m_fLastUpdateTime, true);
    }
    m_fPreviousDistanceSq = fDistanceSq;
}

void NsFadeNode::BeginFade(float fTime, bool bFadeOut)
{
    NiTimeController* apkControllers[3] = {m_spAlphaRefController.get(), m_spAlphaController.get(),
                                           driveVisibility ? m_spVisibilityController.get() : nullptr};
    for (NiTimeController* pkController : apkControllers)
    {
        if (pkController == nullptr)
            continue;
        pkController->SetPlayBackwards(bFadeOut);
        pkController->Start(fTime);
    }
    m_iFadeState = bFadeOut ? FADING_OUT : FADING_IN;
    // The visibility controller is also the clock for CheckFadeFinished. Without it a fade does
    // not end by itself and needs a call to EndFade.
    m_bVisibilityStartedByFade = driveVisibility && m_spVisibilityController;
    // A fade that turns round midway still has the shared properties on its shapes. Applying them
    // again would save those as the originals and lose the real ones.
    if (!m_bPropertiesApplied)
    {
        ApplyFadeProperties();
        UpdateProperties();
        UpdateEffects();
        m_bPropertiesApplied = true;
    }
}

// Changes the key at time 0, where a fade in begins and a fade out ends. It works only once the
// controllers exist, and SetUpFade makes new keys that start from 0 again.
void NsFadeNode::SetFadeStartAlpha(float fAlpha)
{
    uint32_t uiCount = 0;
    FloatKey* pkKeys = FloatKeysOf(m_spAlphaController.get(), uiCount);
    if (pkKeys != nullptr && uiCount == 2)
        pkKeys[0].fValue = fAlpha;
}

float NsFadeNode::GetFadeAlpha() const
{
    return m_spFadeMaterial ? m_spFadeMaterial->GetAlpha() : 1.0f;
}

void NsFadeNode::ApplyFadeProperties()
{
    m_fMaxAlphaRef = 0.0f;
    if (!m_spFadeMaterial || !m_spFadeAlpha || !m_spFadeVertexColor)
        return;
    for (size_t i = 0; i < m_kGeometries.size(); ++i)
    {
        NiGeometry* pkGeometry = m_kGeometries[i].get();
        std::deque<NiRefPtr<NiProperty>>& rkSaved = m_kSavedProperties[i];
        rkSaved.clear();
        for (uint32_t uiType : {uint32_t(NiProperty::MATERIAL), uint32_t(NiProperty::ALPHA), uint32_t(NiProperty::VERTEX_COLOR)})
        {
            NiRefPtr<NiProperty> spOwn = pkGeometry->RemoveProperty(uiType);
            if (!spOwn)
                continue;
            if (uiType == NiProperty::ALPHA)
            {
                const NiAlphaProperty* pkAlpha = static_cast<const NiAlphaProperty*>(spOwn.get());
                if (pkAlpha->GetAlphaTesting() && float(pkAlpha->GetTestRef()) > m_fMaxAlphaRef)
                    m_fMaxAlphaRef = float(pkAlpha->GetTestRef());
            }
            rkSaved.push_front(spOwn);
        }
        pkGeometry->AttachProperty(m_spFadeMaterial.get());
        pkGeometry->AttachProperty(m_spFadeAlpha.get());
        pkGeometry->AttachProperty(m_spFadeVertexColor.get());
    }
    uint32_t uiCount = 0;
    FloatKey* pkKeys = FloatKeysOf(m_spAlphaRefController.get(), uiCount);
    // The reference climbs together with the alpha, so cut-out textures keep their outline. With
    // tested references of 64 and 128 the key becomes 128; halfway through, the alpha is 0.5 and
    // the reference 64, so a texel alpha of 128 still sits right at the limit. With no tested
    // shape the key is 0 and every texel passes.
    if (pkKeys != nullptr && uiCount > 1)
        pkKeys[1].fValue = m_fMaxAlphaRef;
}

void NsFadeNode::RestoreProperties()
{
    for (size_t i = 0; i < m_kGeometries.size(); ++i)
    {
        NiGeometry* pkGeometry = m_kGeometries[i].get();
        // Each property is taken off here only if it is still the shared one. One attached during
        // the fade survives unless the shape had its own of that type, which then replaces it
        // below.
        if (pkGeometry->GetProperty(NiProperty::MATERIAL) == m_spFadeMaterial.get())
            pkGeometry->RemoveProperty(NiProperty::MATERIAL);
        if (pkGeometry->GetProperty(NiProperty::ALPHA) == m_spFadeAlpha.get())
            pkGeometry->RemoveProperty(NiProperty::ALPHA);
        if (pkGeometry->GetProperty(NiProperty::VERTEX_COLOR) == m_spFadeVertexColor.get())
            pkGeometry->RemoveProperty(NiProperty::VERTEX_COLOR);
        for (const NiRefPtr<NiProperty>& spSaved : m_kSavedProperties[i])
        {
            pkGeometry->RemoveProperty(spSaved->Type());
            pkGeometry->AttachProperty(spSaved.get());
        }
        m_kSavedProperties[i].clear();
    }
}

// Ends a fade at once, wherever it stands, and leaves the app-culled flag to the caller. With no
// fade running it only stops the controllers.
void NsFadeNode::EndFade()
{
    if (m_bPropertiesApplied)
    {
        RestoreProperties();
        UpdateProperties();
        UpdateEffects();
    }
    m_bPropertiesApplied = false;
    m_iFadeState = NO_FADE;
    m_bVisibilityStartedByFade = false;
    if (m_spAlphaRefController)
        m_spAlphaRefController->Stop();
    if (m_spAlphaController)
        m_spAlphaController->Stop();
    if (m_spVisibilityController)
        m_spVisibilityController->Stop();
}

void NsFadeNode::CheckFadeFinished()
{
    if (m_iFadeState == NO_FADE || !m_spVisibilityController || !m_bVisibilityStartedByFade)
        return;
    const NiVisController& kVis = *m_spVisibilityController;
    // The last time comes from an earlier traversal, as PreUpdate runs before the current one, and
    // it must lie strictly beyond the end. A fade begun at 5.0 is still running at 7.0; after a
    // traversal at 7.02 the next update ends it.
    if (!(kVis.GetStartTime() + kVis.GetEndKeyTime() < kVis.GetLastTime()))
        return;
    if (m_iFadeState == FADING_IN)
    {
        if (driveVisibility)
            SetAppCulled(false);
        EndFade();
    }
    else
    {
        if (driveVisibility)
            SetAppCulled(true);
        EndFade();
    }
}
