#include "client/world/effect/SampleEffects.h"

#include "engine/animation/NiAlphaController.h"
#include "engine/animation/NiTextKeyExtraData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"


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
}

std::vector<std::string> GetSampleEffectNames()
{
    return {"Eff_Burst", "Eff_Arrow", "Eff_TrailWeapon", "Eff_HitNumber"};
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

bool WriteSampleEffects(const char* pcProgramFolder)
{
    const std::string kFolder = os::WithTrailingSeparator(pcProgramFolder ? pcProgramFolder : "") + "ResEffect";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    for (const std::string& kName : GetSampleEffectNames())
    {
        NiRefPtr<NiNode> spScene = MakeSampleEffectScene(kName);
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spScene.get());
        if (!kStream.SaveFile((os::WithTrailingSeparator(kFolder) + kName + ".nif").c_str()))
            return false;
    }
    return true;
}
