/*
 * Builds small keyframed scenes out of flat coloured quads and writes them to disk. Key lists pass
 * through TransformKeys into an interpolator, which Animated hangs on a new node by a controller;
 * Moving is the same path without turns. Burst and Banner put FlatQuad shapes under such a moving
 * node, itself a child of a plain named root. AddAlphaKeys works on a finished shape, because it
 * animates the material that FlatQuad attached. Key lists are taken as given, so callers supply
 * them in ascending time.
 */
#include "client/windows/sample/SampleEffectScenes.h"

#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>
#include <cmath>

namespace sample_effects
{
namespace
{
constexpr float kPi = 3.14159265f;

// Takes red from bits 16-23, green from 8-15 and blue from 0-7, and ignores the top byte: 0xFF8000
// gives (1.0, 0.502, 0.0).
NiColorRGB Rgb(uint32_t uiColour)
{
    return NiColorRGB(static_cast<float>((uiColour >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((uiColour >> 8) & 0xFF) / 255.0f, static_cast<float>(uiColour & 0xFF) / 255.0f);
}

}  // namespace

// Each non-empty list is copied into an array made by KeyOps for that content and LINKEY. The cell
// and the Replace call must name the same key type, since the array travels as an untyped pointer.
// The arrays are handed to the data object and not freed here.
NiRefPtr<NiTransformInterpolator> TransformKeys(const std::vector<PosKey>& kPositions,
                                                const std::vector<RotKey>& kRotations,
                                                const std::vector<FloatKey>& kScales)
{
    NiRefPtr<NiTransformData> spData = new NiTransformData;
    if (!kPositions.empty())
    {
        void* pv = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_POS, LINKEY)](static_cast<uint32_t>(kPositions.size()));
        std::copy(kPositions.begin(), kPositions.end(), static_cast<PosKey*>(pv));
        spData->ReplacePositionKeys(pv, static_cast<uint32_t>(kPositions.size()), LINKEY);
    }
    if (!kRotations.empty())
    {
        void* pv = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_ROT, LINKEY)](static_cast<uint32_t>(kRotations.size()));
        std::copy(kRotations.begin(), kRotations.end(), static_cast<RotKey*>(pv));
        spData->ReplaceRotationKeys(pv, static_cast<uint32_t>(kRotations.size()), LINKEY);
    }
    if (!kScales.empty())
    {
        void* pv = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_FLOAT, LINKEY)](static_cast<uint32_t>(kScales.size()));
        std::copy(kScales.begin(), kScales.end(), static_cast<FloatKey*>(pv));
        spData->ReplaceScaleKeys(pv, static_cast<uint32_t>(kScales.size()), LINKEY);
    }
    return new NiTransformInterpolator(spData.get());
}

NiRefPtr<NiTriShape> FlatQuad(const char* pcName, float fX0, float fY0, float fX1, float fY1, uint32_t uiColour)
{
    auto* pkV = new NiPoint3[4]{NiPoint3(fX0, fY0, 0), NiPoint3(fX1, fY0, 0), NiPoint3(fX1, fY1, 0), NiPoint3(fX0, fY1, 0)};
    // The last two triangles repeat the first two with reversed winding, so back-face culling
    // cannot hide the quad from either side. Twelve indices make the four triangles passed to the
    // shape.
    auto* pusList = new uint16_t[12]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    NiRefPtr<NiTriShape> spQuad(new NiTriShape(4, pkV, nullptr, nullptr, nullptr, 0, 0, 4, pusList));
    spQuad->SetName(pcName);
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    // Only the emissive term carries the colour; black ambient and diffuse keep scene lights from
    // changing it.
    spMaterial->SetEmittance(Rgb(uiColour));
    spMaterial->SetAmbientColor(NiColorRGB(0, 0, 0));
    spMaterial->SetDiffuseColor(NiColorRGB(0, 0, 0));
    spQuad->AttachProperty(spMaterial.get());
    return spQuad;
}

NiRefPtr<NiNode> Moving(const char* pcName, const std::vector<PosKey>& kPositions, const std::vector<FloatKey>& kScales,
                        float fLength)
{
    return Animated(pcName, kPositions, {}, kScales, fLength);
}

RotKey ZTurn(float fTime, float fAngle)
{
    NiQuaternion kTurn;
    kTurn.FromAngleAxis(fAngle, NiPoint3(0.0f, 0.0f, 1.0f));
    return RotKey{fTime, kTurn};
}

std::vector<RotKey> ZTurns(float fFrom, float fTo, float fLength)
{
    // Going from 0 to 3 radians over 2 s gives ceil(3 / 1.571) = 2 steps, so keys at 0, 1 and 2 s
    // with angles 0, 1.5 and 3. Quaternion keys a full turn apart would describe the same pose and
    // show no motion. The minimum of one step avoids a division by zero when both angles are
    // equal.
    const int iSteps = std::max(1, static_cast<int>(std::ceil(std::fabs(fTo - fFrom) / (kPi * 0.5f))));
    std::vector<RotKey> kKeys;
    for (int i = 0; i <= iSteps; ++i)
    {
        const float fShare = static_cast<float>(i) / static_cast<float>(iSteps);
        kKeys.push_back(ZTurn(fLength * fShare, fFrom + (fTo - fFrom) * fShare));
    }
    return kKeys;
}

// The first key of each list also becomes the node's own pose, so the node is right before its
// controller first runs. An empty list leaves that part of the pose at the node's default.
NiRefPtr<NiNode> Animated(const char* pcName, const std::vector<PosKey>& kPositions, const std::vector<RotKey>& kTurns,
                          const std::vector<FloatKey>& kScales, float fLength, bool bLoop)
{
    NiRefPtr<NiNode> spNode(new NiNode());
    spNode->SetName(pcName);
    if (!kPositions.empty())
        spNode->SetTranslate(kPositions.front().kValue);
    if (!kTurns.empty())
    {
        float fAngle = 0.0f;
        NiPoint3 kAxis;
        kTurns.front().kValue.ToAngleAxis(fAngle, kAxis);
        NiMatrix3x3 kTurn;
        // The quaternion can come back as a positive angle about the negative axis: a turn of -90
        // degrees reads as 90 about -z, so the sign is restored here. Only the z direction of the
        // axis is looked at, so the keys should be z turns such as ZTurn makes.
        kTurn.FromZAngle(kAxis.z < 0.0f ? -fAngle : fAngle);
        spNode->SetRotate(kTurn);
    }
    if (!kScales.empty())
        spNode->SetScale(kScales.front().fValue);
    NiRefPtr<NiTransformController> spController = new NiTransformController;
    spController->SetInterpolator(TransformKeys(kPositions, kTurns, kScales).get());
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(fLength);
    spController->SetAnimType(NiTimeController::APP_INIT);
    spController->SetCycleType(bLoop ? NiTimeController::LOOP : NiTimeController::CLAMP);
    // Setting the target links the controller to the node, which keeps it alive once the local
    // pointer goes.
    spController->SetTarget(spNode.get());
    return spNode;
}

// Does nothing when the shape has no material or the key list is empty. The fade belongs to the
// material, so a material shared between shapes would fade them all; FlatQuad gives each quad its
// own.
void AddAlphaKeys(NiTriShape* pkShape, const std::vector<FloatKey>& kAlphas, float fLength, bool bLoop)
{
    auto* pkMaterial = static_cast<NiMaterialProperty*>(pkShape->GetProperty(NiProperty::MATERIAL));
    if (pkMaterial == nullptr || kAlphas.empty())
        return;
    pkMaterial->SetAlpha(kAlphas.front().fValue);
    // Material alpha shows only with blending on. At alpha 0.25 the result is a quarter of the
    // shape's colour plus three quarters of what lies behind.
    NiRefPtr<NiAlphaProperty> spBlend(new NiAlphaProperty());
    spBlend->SetAlphaBlending(true);
    spBlend->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    spBlend->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    pkShape->AttachProperty(spBlend.get());
    const uint32_t uiCount = static_cast<uint32_t>(kAlphas.size());
    auto* pkKeys = static_cast<FloatKey*>(KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_FLOAT, LINKEY)](uiCount));
    std::copy(kAlphas.begin(), kAlphas.end(), pkKeys);
    NiRefPtr<NiFloatData> spData = new NiFloatData;
    spData->ReplaceKeys(pkKeys, uiCount, LINKEY);
    NiRefPtr<NiAlphaController> spFade = new NiAlphaController;
    spFade->SetInterpolator(NiRefPtr<NiFloatInterpolator>(new NiFloatInterpolator(spData.get())).get());
    spFade->SetBeginKeyTime(0.0f);
    spFade->SetEndKeyTime(fLength);
    spFade->SetAnimType(NiTimeController::APP_INIT);
    spFade->SetCycleType(bLoop ? NiTimeController::LOOP : NiTimeController::CLAMP);
    spFade->SetTarget(pkMaterial);
}

// The keys drive the inner "Grow" node, leaving the root's transform free for placing the scene.
// Scale runs from 0.2 to 1.0 at 40% of the length and on to 1.2 at its end, so with fRay 100 the
// rays finally reach 120.
NiRefPtr<NiNode> Burst(const char* pcName, uint32_t uiColour, float fRay, float fLength)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName(pcName);
    NiRefPtr<NiNode> spGrow =
        Moving("Grow", {{0.0f, NiPoint3(0, 0, 0)}}, {{0.0f, 0.2f}, {fLength * 0.4f, 1.0f}, {fLength, 1.2f}}, fLength);
    spRoot->AttachChild(spGrow.get());
    for (int i = 0; i < 8; ++i)
    {
        NiRefPtr<NiNode> spRay(new NiNode());
        spRay->SetName("Ray");
        NiMatrix3x3 kTurn;
        kTurn.FromZAngle(static_cast<float>(i) * kPi * 0.25f);
        spRay->SetRotate(kTurn);
        // Rays start at 0.2 of fRay, inside the core's half width of 0.25, so no gap shows between
        // them.
        spRay->AttachChild(FlatQuad("RayShape", fRay * 0.2f, -fRay * 0.08f, fRay, fRay * 0.08f, uiColour).get());
        spGrow->AttachChild(spRay.get());
    }
    spGrow->AttachChild(FlatQuad("Core", -fRay * 0.25f, -fRay * 0.25f, fRay * 0.25f, fRay * 0.25f, uiColour).get());
    return spRoot;
}

// The growth ends at a fixed 0.4 s, not at a share of the length as in Burst, so fLength must
// exceed 0.4 to keep the key times ascending. A banner 200 wide starts 60 wide.
NiRefPtr<NiNode> Banner(const char* pcName, uint32_t uiColour, float fWidth, float fHeight, float fLength)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName(pcName);
    NiRefPtr<NiNode> spBanner =
        Moving("Banner", {{0.0f, NiPoint3(0, 0, 0)}}, {{0.0f, 0.3f}, {0.4f, 1.0f}, {fLength, 1.0f}}, fLength);
    spBanner->AttachChild(
        FlatQuad("BannerShape", -fWidth * 0.5f, -fHeight * 0.5f, fWidth * 0.5f, fHeight * 0.5f, uiColour).get());
    spRoot->AttachChild(spBanner.get());
    return spRoot;
}

bool SaveScene(NiObject* pkObject, const std::string& kPath)
{
    NiObjectStream kStream;
    // The stream follows references from this object, so its children, properties and controllers
    // are saved with it.
    kStream.InsertTopLevelObject(pkObject);
    return kStream.SaveFile(kPath.c_str());
}
}  // namespace sample_effects
