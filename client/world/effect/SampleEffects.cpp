#include "client/world/effect/SampleEffects.h"

#include "client/data/catalogue/SampleDataSet.h"
#include "client/ui/controls/BlindOverlay.h"

#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/render/images/DdsImageWriter.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>


namespace
{
// A square of the half size in the x-z plane, facing the camera's usual view direction.
NiRefPtr<NiTriShape> Quad(const char* pcName, float fHalf)
{
    auto* pkVertices = new NiPoint3[4]{NiPoint3(-fHalf, 0, -fHalf), NiPoint3(fHalf, 0, -fHalf),
                                       NiPoint3(fHalf, 0, fHalf), NiPoint3(-fHalf, 0, fHalf)};
    auto* pusList = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    NiRefPtr<NiTriShape> spQuad(new NiTriShape(4, pkVertices, nullptr, nullptr, nullptr, 0, 0, 2, pusList));
    spQuad->SetName(pcName);
    return spQuad;
}

// A trail node: its parameter line (and on/off keys), a geometry whose material the trail takes
// (emissive, so the ribbon shows without lights), and its dummies at the given points.
NiRefPtr<NiNode> TrailNode(const char* pcName, const std::vector<TextKey>& kKeys, const NiColorRGB& kColor,
                           const std::vector<NiPoint3>& kDummies)
{
    NiRefPtr<NiNode> spTrail(new NiNode());
    spTrail->SetName(pcName);
    NiRefPtr<NiTextKeyExtraData> spKeys(new NiTextKeyExtraData());
    spKeys->SetKeys(kKeys.data(), static_cast<uint32_t>(kKeys.size()));
    spTrail->AddExtraData(spKeys.get());
    NiRefPtr<NiTriShape> spLook = Quad("TrailLook", 0.5f);
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(kColor);
    spMaterial->SetAmbientColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    spMaterial->SetDiffuseColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    spLook->AttachProperty(spMaterial.get());
    spLook->SetAppCulled(true); // only its look is used
    spTrail->AttachChild(spLook.get());
    const char* apcDummies[] = {"AftImgDummy0", "AftImgDummy1"};
    for (size_t i = 0; i < kDummies.size() && i < 2; ++i)
    {
        NiRefPtr<NiNode> spDummy(new NiNode());
        spDummy->SetName(apcDummies[i]);
        spDummy->SetTranslate(kDummies[i]);
        spTrail->AttachChild(spDummy.get());
    }
    return spTrail;
}

// An emissive material (the scenes show without lights) whose alpha runs over [0, fLength].
void AddFade(NiTriShape* pkShape, float fLength)
{
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(NiColorRGB(1.0f, 0.9f, 0.2f));
    NiRefPtr<NiAlphaController> spFade(new NiAlphaController());
    spFade->SetBeginKeyTime(0.0f);
    spFade->SetEndKeyTime(fLength);
    spMaterial->PrependController(spFade.get());
    pkShape->AttachProperty(spMaterial.get());
}
// A screen rectangle (0, 0)-(w, h) in pixels, both windings, lit by its emissive colour.
NiRefPtr<NiTriShape> ScreenRect(const char* pcName, float fW, float fH, const NiColorRGB& kColor)
{
    auto* pkVertices = new NiPoint3[4]{NiPoint3(0, 0, 0), NiPoint3(fW, 0, 0), NiPoint3(fW, fH, 0), NiPoint3(0, fH, 0)};
    auto* pusList = new uint16_t[12]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    NiRefPtr<NiTriShape> spRect(new NiTriShape(4, pkVertices, nullptr, nullptr, nullptr, 0, 0, 4, pusList));
    spRect->SetName(pcName);
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(kColor);
    spRect->AttachProperty(spMaterial.get());
    return spRect;
}

// A start-relative alpha controller from 1 to 0 over the length.
NiRefPtr<NiAlphaController> AlphaFadeOut(float fLength)
{
    auto* pkKeys = static_cast<FloatKey*>(KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_FLOAT, LINKEY)](2));
    pkKeys[0] = FloatKey{0.0f, 1.0f};
    pkKeys[1] = FloatKey{fLength, 0.0f};
    NiRefPtr<NiFloatData> spData = new NiFloatData;
    spData->ReplaceKeys(pkKeys, 2, LINKEY);
    NiRefPtr<NiFloatInterpolator> spInterpolator = new NiFloatInterpolator(spData.get());
    NiRefPtr<NiAlphaController> spFade = new NiAlphaController;
    spFade->SetInterpolator(spInterpolator.get());
    spFade->SetBeginKeyTime(0.0f);
    spFade->SetEndKeyTime(fLength);
    spFade->SetAnimType(NiTimeController::APP_INIT);
    return spFade;
}

// A node named so, moved from the origin to kTo over the length (a pose when the length is 0).
NiRefPtr<NiNode> MovedNode(const char* pcName, const NiPoint3& kTo, float fLength)
{
    NiRefPtr<NiNode> spNode(new NiNode());
    spNode->SetName(pcName);
    NiRefPtr<NiTransformInterpolator> spInterpolator;
    if (fLength <= 0.0f)
        spInterpolator = new NiTransformInterpolator(NiPoint3(0, 0, 0), NiQuaternion(1, 0, 0, 0), 1.0f);
    else
    {
        void* pvKeys = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_POS, LINKEY)](2);
        static_cast<PosKey*>(pvKeys)[0] = PosKey{0.0f, NiPoint3(0, 0, 0)};
        static_cast<PosKey*>(pvKeys)[1] = PosKey{fLength, kTo};
        NiRefPtr<NiTransformData> spData = new NiTransformData;
        spData->ReplacePositionKeys(pvKeys, 2, LINKEY);
        spInterpolator = new NiTransformInterpolator(spData.get());
    }
    NiRefPtr<NiTransformController> spController = new NiTransformController;
    spController->SetInterpolator(spInterpolator.get());
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(fLength);
    spController->SetAnimType(NiTimeController::APP_INIT);
    spController->SetTarget(spNode.get());
    return spNode;
}

// The hit display's controls: "Move" rising by the height over the length and "Plane01" fading
// out over it; the critical one adds "noise" and "size".
NiRefPtr<NiNode> HitControls(const char* pcName, float fRise, float fLength, bool bCritical)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName(pcName);
    spRoot->AttachChild(MovedNode("Move", NiPoint3(0.0f, -fRise, 0.0f), fLength).get());
    if (bCritical)
    {
        spRoot->AttachChild(MovedNode("noise", NiPoint3(0, 0, 0), 0.0f).get());
        spRoot->AttachChild(MovedNode("size", NiPoint3(0, 0, 0), 0.0f).get());
    }
    NiRefPtr<NiTriShape> spPlane = ScreenRect("Plane01", 1.0f, 1.0f, NiColorRGB(1, 1, 1));
    AlphaFadeOut(fLength)->SetTarget(spPlane->GetProperty(NiProperty::MATERIAL));
    spRoot->AttachChild(spPlane.get());
    return spRoot;
}

// The digit glyphs of the six sets (10 x 14 pixels, one colour per set) and the three words.
NiRefPtr<NiNode> NumberGlyphs()
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("Number");
    const struct
    {
        const char* pcFormat;
        NiColorRGB kColor;
    } akSets[] = {{"W20p%02d", NiColorRGB(1, 1, 1)}, {"R20p%02d", NiColorRGB(1, 0, 0)},
                  {"Y20p%02d", NiColorRGB(1, 1, 0)}, {"G20p%02d", NiColorRGB(0, 1, 0)},
                  {"S%02d", NiColorRGB(1, 0.5f, 0)}, {"H%02d", NiColorRGB(0, 1, 1)}};
    for (const auto& kSet : akSets)
        for (int iDigit = 0; iDigit < 10; ++iDigit)
        {
            char acName[16];
            std::snprintf(acName, sizeof(acName), kSet.pcFormat, iDigit);
            NiRefPtr<NiNode> spGlyph(new NiNode());
            spGlyph->SetName(acName);
            spGlyph->AttachChild(ScreenRect("Glyph", 10.0f, 14.0f, kSet.kColor).get());
            spRoot->AttachChild(spGlyph.get());
        }
    for (const char* pcWord : {"Miss", "Block", "Resist"})
    {
        NiRefPtr<NiNode> spWord(new NiNode());
        spWord->SetName(pcWord);
        spWord->AttachChild(ScreenRect("Glyph", 36.0f, 14.0f, NiColorRGB(1, 1, 1)).get());
        spRoot->AttachChild(spWord.get());
    }
    return spRoot;
}

bool SaveScene(NiNode* pkScene, const std::string& kPath)
{
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(pkScene);
    return kStream.SaveFile(kPath.c_str());
}
}

std::vector<std::string> GetSampleEffectNames()
{
    // "SkillLevelUp", "Pet_St01" and "PrdctSucc" are played at a character by name: a skill's
    // level rising, a pet's summons and a finished production; "Eff_Mend" is the mending's light,
    // played by its fire action.
    // "Aura100" and "Aura120" are the auras of the high classes, below level 120 and at it.
    return {"Eff_Burst", "Eff_Arrow", "Eff_TrailWeapon", "Eff_HitNumber", "SkillLevelUp", "Pet_St01", "PrdctSucc",
            "MineSuc", "Eff_Mend", "WeaponTitle", "Aura100", "Aura120", kSampleMapEffect};
}

NiRefPtr<NiNode> MakeSampleEffectScene(const std::string& kName)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName(kName.c_str());
    if (kName == "Eff_Burst")
    {
        NiRefPtr<NiTriShape> spFlash = Quad("Flash", 10.0f);
        AddFade(spFlash.get(), 1.5f);
        spRoot->AttachChild(spFlash.get());
        // A shake for everyone at 0.2 s with the camera-shake row of id 1.
        NiRefPtr<NiNode> spCam(new NiNode());
        spCam->SetName("CamEffNode");
        const TextKey akKeys[] = {TextKey(0.2f, "AllCamOsc"), TextKey(0.2f, "01")};
        NiRefPtr<NiTextKeyExtraData> spKeys(new NiTextKeyExtraData());
        spKeys->SetKeys(akKeys, 2);
        spCam->AddExtraData(spKeys.get());
        spRoot->AttachChild(spCam.get());
    }
    else if (kName == "Eff_Arrow")
    {
        NiRefPtr<NiTriShape> spShaft = Quad("Shaft", 4.0f);
        AddFade(spShaft.get(), 0.5f);
        spRoot->AttachChild(spShaft.get());
        // A white ribbon 4 units wide behind the arrow's tail.
        spRoot->AttachChild(TrailNode("AfterImg000", {TextKey(0.0f, "Type 1 Width 4")}, NiColorRGB(1.0f, 1.0f, 1.0f),
                                      {NiPoint3(-4.0f, 0.0f, 0.0f)})
                                .get());
    }
    else if (kName == "Eff_TrailWeapon")
    {
        NiRefPtr<NiTriShape> spBlade = Quad("Blade", 6.0f);
        NiRefPtr<NiMaterialProperty> spSteel(new NiMaterialProperty());
        spSteel->SetEmittance(NiColorRGB(0.2f, 0.2f, 1.0f));
        spBlade->AttachProperty(spSteel.get());
        spRoot->AttachChild(spBlade.get());
        // A red swoosh spanning the blade from hilt to tip, and a green ribbon off the tip.
        spRoot->AttachChild(TrailNode("AfterImg000", {TextKey(0.0f, "Type 0 Width 12"), TextKey(0.0f, "on")},
                                      NiColorRGB(1.0f, 0.0f, 0.0f), {NiPoint3(0.0f, 0.0f, 2.0f), NiPoint3(0.0f, 0.0f, 12.0f)})
                                .get());
        spRoot->AttachChild(TrailNode("AfterImg001", {TextKey(0.0f, "Width 3"), TextKey(0.0f, "on")},
                                      NiColorRGB(0.0f, 1.0f, 0.0f), {NiPoint3(0.0f, 0.0f, 12.0f)})
                                .get());
    }
    else if (kName == "Eff_Mend")
    {
        // A pale cyan light round the character's body (placed at its chest), seen from both sides
        // and fading in two seconds, long enough to be seen on a slow machine (a colour neither the
        // grass nor the figures have): two upright
        // squares crossed at the middle, so that it shows from every side however it is turned.
        auto* pkVertices = new NiPoint3[8]{NiPoint3(-16, 0, -16), NiPoint3(16, 0, -16), NiPoint3(16, 0, 16),
                                           NiPoint3(-16, 0, 16),  NiPoint3(0, -16, -16), NiPoint3(0, 16, -16),
                                           NiPoint3(0, 16, 16),   NiPoint3(0, -16, 16)};
        auto* pusList = new uint16_t[24]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 4, 6, 5, 4, 7, 6};
        NiRefPtr<NiTriShape> spLight(new NiTriShape(8, pkVertices, nullptr, nullptr, nullptr, 0, 0, 8, pusList));
        spLight->SetName("Light");
        AddFade(spLight.get(), 2.0f);
        static_cast<NiMaterialProperty*>(spLight->GetProperty(NiProperty::MATERIAL))->SetEmittance(kSampleMendLight);
        spRoot->AttachChild(spLight.get());
    }
    else if (kName == kSampleMapEffect)
    {
        // A map effect hangs 100 below the player it follows: four motes, two upright squares
        // crossed at the middle each, 90 units out on the diagonals and 20 above the player's feet.
        for (const auto& [fX, fY] : {std::pair{90.0f, 90.0f}, {-90.0f, 90.0f}, {90.0f, -90.0f}, {-90.0f, -90.0f}})
        {
            auto* pkVertices = new NiPoint3[8]{NiPoint3(-12, 0, -12), NiPoint3(12, 0, -12), NiPoint3(12, 0, 12),
                                               NiPoint3(-12, 0, 12),  NiPoint3(0, -12, -12), NiPoint3(0, 12, -12),
                                               NiPoint3(0, 12, 12),   NiPoint3(0, -12, 12)};
            auto* pusList = new uint16_t[24]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 4, 6, 5, 4, 7, 6};
            NiRefPtr<NiTriShape> spMote(new NiTriShape(8, pkVertices, nullptr, nullptr, nullptr, 0, 0, 8, pusList));
            spMote->SetName("Mote");
            NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
            spMaterial->SetEmittance(kSampleMapMistLight);
            spMaterial->SetAmbientColor(NiColorRGB(0.0f, 0.0f, 0.0f));
            spMaterial->SetDiffuseColor(NiColorRGB(0.0f, 0.0f, 0.0f));
            spMote->AttachProperty(spMaterial.get());
            spMote->SetTranslate(fX, fY, 120.0f);
            spRoot->AttachChild(spMote.get());
        }
    }
    else if (kName == "SkillLevelUp" || kName == "Pet_St01" || kName == "PrdctSucc")
    {
        // A flash round the character, fading over a second and a half, standing above its feet;
        // each in its own light (gold, green, blue).
        NiRefPtr<NiTriShape> spFlash = Quad("Flash", 14.0f);
        AddFade(spFlash.get(), 1.5f);
        const NiColorRGB kLight = kName == "SkillLevelUp" ? NiColorRGB(1.0f, 0.85f, 0.2f)
                                  : kName == "Pet_St01"   ? NiColorRGB(0.3f, 1.0f, 0.4f)
                                                          : NiColorRGB(0.3f, 0.6f, 1.0f);
        static_cast<NiMaterialProperty*>(spFlash->GetProperty(NiProperty::MATERIAL))->SetEmittance(kLight);
        spFlash->SetTranslate(0.0f, 0.0f, 14.0f);
        spRoot->AttachChild(spFlash.get());
    }
    else if (kName == "Aura100" || kName == "Aura120")
    {
        // A glow lying flat round the feet, 40 units square, seen from above and below; pale blue
        // below level 120, gold at it; it fades over four seconds.
        auto* pkVertices = new NiPoint3[4]{NiPoint3(-20, -20, 1), NiPoint3(20, -20, 1), NiPoint3(20, 20, 1),
                                           NiPoint3(-20, 20, 1)};
        auto* pusList = new uint16_t[12]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
        NiRefPtr<NiTriShape> spGlow(new NiTriShape(4, pkVertices, nullptr, nullptr, nullptr, 0, 0, 4, pusList));
        spGlow->SetName("Glow");
        AddFade(spGlow.get(), 4.0f);
        const NiColorRGB kGlow = kName == "Aura100" ? NiColorRGB(0.6f, 0.8f, 1.0f) : NiColorRGB(1.0f, 0.75f, 0.2f);
        static_cast<NiMaterialProperty*>(spGlow->GetProperty(NiProperty::MATERIAL))->SetEmittance(kGlow);
        spRoot->AttachChild(spGlow.get());
    }
    else if (kName == "MineSuc")
    {
        // The gathering bar's hit: a gold spark 16 pixels square on the screen, gone in half a second.
        NiRefPtr<NiTriShape> spSpark = ScreenRect("Spark", 16.0f, 16.0f, NiColorRGB(1.0f, 0.85f, 0.2f));
        AlphaFadeOut(0.5f)->SetTarget(spSpark->GetProperty(NiProperty::MATERIAL));
        spRoot->AttachChild(spSpark.get());
    }
    else if (kName == "WeaponTitle")
    {
        // A slot's cool-down end: a pale gold flash over the 32-pixel slot, gone in 0.6 s.
        NiRefPtr<NiTriShape> spFlash = ScreenRect("Flash", 32.0f, 32.0f, NiColorRGB(1.0f, 0.95f, 0.6f));
        NiRefPtr<NiAlphaProperty> spBlend(new NiAlphaProperty());
        spBlend->SetAlphaBlending(true);
        spFlash->AttachProperty(spBlend.get());
        AlphaFadeOut(0.6f)->SetTarget(spFlash->GetProperty(NiProperty::MATERIAL));
        spRoot->AttachChild(spFlash.get());
    }
    else if (kName == "Eff_HitNumber")
    {
        NiRefPtr<NiTriShape> spDigit = Quad("Digit", 5.0f);
        AddFade(spDigit.get(), 1.0f);
        spRoot->AttachChild(spDigit.get());
    }
    else
        return nullptr;
    return spRoot;
}

std::vector<uint32_t> PaintSampleBlindEffect()
{
    // Black; opaque (the scene shows) inside the inner radius, fading to clear (dark) at the outer
    // one and beyond, so that the clamped rim darkens the rest of the screen.
    std::vector<uint32_t> kPixels(static_cast<size_t>(kSampleBlindEffectSide) * kSampleBlindEffectSide);
    const float fMiddle = (static_cast<float>(kSampleBlindEffectSide) - 1.0f) * 0.5f;
    const float fInner = static_cast<float>(kSampleBlindEffectSide) * 0.3f;
    const float fOuter = static_cast<float>(kSampleBlindEffectSide) * 0.47f;
    for (uint32_t y = 0; y < kSampleBlindEffectSide; ++y)
        for (uint32_t x = 0; x < kSampleBlindEffectSide; ++x)
        {
            const float fDistance = std::hypot(static_cast<float>(x) - fMiddle, static_cast<float>(y) - fMiddle);
            const float fOpen = std::clamp((fOuter - fDistance) / (fOuter - fInner), 0.0f, 1.0f);
            kPixels[static_cast<size_t>(y) * kSampleBlindEffectSide + x] = static_cast<uint32_t>(fOpen * 255.0f + 0.5f) << 24;
        }
    return kPixels;
}

bool WriteSampleEffects(const char* pcProgramFolder)
{
    const std::string kProgram = os::WithTrailingSeparator(pcProgramFolder ? pcProgramFolder : "");
    const std::string kFolder = kProgram + "ResEffect";
    const std::string kControls = kProgram + "ResCtrl";
    if (!os::CreateDirectories(kFolder.c_str()) || !os::CreateDirectories(kControls.c_str()))
        return false;
    for (const std::string& kName : GetSampleEffectNames())
        if (!SaveScene(MakeSampleEffectScene(kName).get(), os::WithTrailingSeparator(kFolder) + kName + ".nif"))
            return false;
    // The hit display: glyphs, the critical flash, and the rise-and-fade controls.
    NiRefPtr<NiNode> spFlash(new NiNode());
    spFlash->SetName("CriticalEffect");
    NiRefPtr<NiTriShape> spFlashRect = ScreenRect("Flash", 64.0f, 64.0f, NiColorRGB(1.0f, 1.0f, 1.0f));
    spFlashRect->SetTranslate(-32.0f, -32.0f, 0.0f);
    AlphaFadeOut(0.5f)->SetTarget(spFlashRect->GetProperty(NiProperty::MATERIAL));
    spFlash->AttachChild(spFlashRect.get());
    const std::string kBlind = os::WithTrailingSeparator(kFolder) + kBlindEffectTexture;
    return WriteDds32(kBlind.c_str(), kSampleBlindEffectSide, kSampleBlindEffectSide, PaintSampleBlindEffect()) &&
           SaveScene(NumberGlyphs().get(), os::WithTrailingSeparator(kFolder) + "Number.nif") &&
           SaveScene(spFlash.get(), os::WithTrailingSeparator(kFolder) + "CriticalEffect.nif") &&
           SaveScene(HitControls("NormalHitCtrl", 40.0f, 1.0f, false).get(),
                     os::WithTrailingSeparator(kControls) + "NormalHitCtrl.nif") &&
           SaveScene(HitControls("CriticalHitCtrl", 60.0f, 1.2f, true).get(),
                     os::WithTrailingSeparator(kControls) + "CriticalHitCtrl.nif");
}
