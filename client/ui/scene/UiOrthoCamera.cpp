/*
 * Sets up the view in which interface nodes are laid out in pixels, and makes an alpha pulse. The
 * constructor aims the camera, then takes the current renderer, which must come before the fit
 * because fitting does nothing without one. Fitting sets the frustum and the node's position
 * together, while the display-change path replaces the frustum alone and relies on the node
 * staying where the start-up height put it.
 */
#include "client/ui/scene/UiOrthoCamera.h"

#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"

#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"

UiOrthoCamera::UiOrthoCamera()
{
    m_spNode = new NiNode();
    NiZBufferProperty* pkZ = new NiZBufferProperty();
    pkZ->SetZBufferTest(false);
    pkZ->SetZBufferWrite(false);
    m_spNode->AttachProperty(pkZ);
    m_spNode->SetTranslate(0.0f, 0.0f, 2.0f);

    SetTranslate(0.0f, 0.0f, 0.0f);
    NiAVObject::Update(0.0f, true);
    // Up is -y, so larger y lies lower on the screen while x still grows to the right.
    LookAtPoint(NiPoint3(0.0f, 0.0f, 100.0f), NiPoint3(0.0f, -1.0f, 0.0f));
    NiAVObject::Update(0.0f, true);
    m_spNode->UpdateProperties();
    m_spNode->UpdateEffects();

    NiMaterialProperty* pkMaterial = new NiMaterialProperty();
    pkMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    pkMaterial->IncrementRevisionID();
    m_spNode->AttachProperty(pkMaterial);
    m_spNode->UpdateProperties();

    NiViewFrustum kFrustum = GetViewFrustum();
    // Keeps the camera orthographic even when there is no renderer and the fit below changes
    // nothing.
    kFrustum.m_bOrtho = true;
    SetFrustum(kFrustum);
    m_spRenderer = NiRenderer::GetCurrent();
    FitToRenderTarget();
    NiAVObject::Update(0.0f, false);
}

UiOrthoCamera::~UiOrthoCamera() = default;

void UiOrthoCamera::FitToRenderTarget()
{
    if (!m_spRenderer)
        return;
    NiRenderTargetGroup* pkGroup = m_spRenderer->GetDefaultRenderTargetGroup();
    if (pkGroup == nullptr)
        return;
    const float fW = static_cast<float>(pkGroup->GetWidth(0));
    const float fH = static_cast<float>(pkGroup->GetHeight(0));
    // For 800 x 600 the node goes to y = -600 and the view covers 0.5 to 600.5 in the node's own
    // y.
    SetFrustum(NiViewFrustum(0.5f, fW + 0.5f, fH - 0.5f, -0.5f, 1.0f, 10000.0f, true));
    m_spNode->SetTranslate(0.0f, -fH, 1.0f);
    m_spNode->Update(0.0f, false);
}

void UiOrthoCamera::SetDisplayFrustum(int32_t iWidth, int32_t iHeight, int32_t iStartHeight)
{
    const float fW = static_cast<float>(iWidth);
    const float fH = static_cast<float>(iHeight);
    const float fS = static_cast<float>(iStartHeight);
    // With S = 600 and a new size of 1024 x 768 the bottom becomes -168.5; the top stays 599.5,
    // which still matches the node at y = -600.
    SetFrustum(NiViewFrustum(0.5f, fW + 0.5f, fS - 0.5f, fS - fH - 0.5f, 1.0f, 10000.0f, true));
}

NiRefPtr<NiAlphaController> CreateAlphaPulseController()
{
    constexpr uint32_t kKeyCount = 3;
    FloatKey* pkKeys = static_cast<FloatKey*>(
        KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_FLOAT, LINKEY)](kKeyCount));
    // The first and last alpha are equal, so the loop repeats without a jump; at 0.35 s the value
    // is halfway, 0.6.
    pkKeys[0] = FloatKey{0.0f, 0.2f};
    pkKeys[1] = FloatKey{0.7f, 1.0f};
    pkKeys[2] = FloatKey{1.4f, 0.2f};
    NiRefPtr<NiFloatData> spData = new NiFloatData;
    spData->ReplaceKeys(pkKeys, kKeyCount, LINKEY);

    NiRefPtr<NiFloatInterpolator> spInterp = new NiFloatInterpolator(spData.get());
    spInterp->CollapseKeys();
    NiRefPtr<NiAlphaController> spController = new NiAlphaController;
    spController->SetInterpolator(spInterp.get());
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(1.4f);
    spController->SetAnimType(NiTimeController::APP_INIT);
    spController->SetCycleType(NiTimeController::LOOP);
    spController->SetActive(false);
    return spController;
}
