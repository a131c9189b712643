#include "client/windows/sample/SampleHudExtrasScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"

#include "client/ui/scene/UiSceneHelpers.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <cstdio>

namespace
{
// The tip's mark above the character: under a "Scene Root" node a small yellow square high above
// the scene's origin, drawn by its own colour over a one-texel texture, lying flat so that the
// camera above sees it whole. A box around the square is its collision volume, so that the world's
// click picks the mark.
bool SaveTipMarkScene(const std::string& kPath)
{
    constexpr float kHalf = 6.0f;
    // The mark is modelled above its origin, clear of a figure whose look-at point is its feet.
    constexpr float kRise = 48.0f;
    auto* pkV = new NiPoint3[4]{NiPoint3(-kHalf, -kHalf, kRise), NiPoint3(kHalf, -kHalf, kRise),
                                NiPoint3(kHalf, kHalf, kRise), NiPoint3(-kHalf, kHalf, kRise)};
    const NiColorRGBA kYellow(1.0f, 0.9f, 0.0f, 1.0f);
    auto* pkColours = new NiColorRGBA[4]{kYellow, kYellow, kYellow, kYellow};
    auto* pkUV = new NiFloatPair[4]{NiFloatPair{0, 1}, NiFloatPair{1, 1}, NiFloatPair{1, 0}, NiFloatPair{0, 0}};
    auto* pusTris = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    NiRefPtr<NiTriShape> spMark(new NiTriShape(4, pkV, nullptr, pkColours, pkUV, 1, 0, 2, pusTris));
    spMark->SetName("ExclaMark");
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(CreateColorTexture(255, 255, 255, 255).get());
    spMark->AttachProperty(spTexturing.get());
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    spMark->AttachProperty(spColours.get());
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    spMark->AttachProperty(spMaterial.get());
    NiRefPtr<NiNode> spSceneRoot(new NiNode());
    spSceneRoot->SetName("Scene Root");
    spSceneRoot->AttachChild(spMark.get());
    auto* pkCollision = new NiCollisionData(spSceneRoot.get());
    pkCollision->SetCollisionMode(NiCollisionData::USE_ABV);
    pkCollision->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    const float afExtent[3] = {kHalf + 2.0f, kHalf + 2.0f, 4.0f};
    pkCollision->SetModelABV(new NiBoxVolume(afExtent, NiPoint3(0, 0, kRise), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                             NiPoint3(0, 0, 1)));
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->AttachChild(spSceneRoot.get());
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spRoot.get());
    return kStream.SaveFile(kPath.c_str());
}

const char* const kHudExtrasStates[] = {"Nor", "Click", "Over"};

bool WriteHudExtrasSkinned(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    return kWriter.Save(kPath);
}

// A vertical scroll bar at x over [y0, y1): track, arrows and thumb.
void AddHudExtrasSlideBar(UiSceneWriter& kW, float fX, float fY0, float fY1)
{
    kW.AddRect("SlideBar", fX, fY0 + 12, fX + 12, fY1 - 12);
    kW.AddStates("SlideBar_UpBtn", kHudExtrasStates, 3, fX, fY0, fX + 12, fY0 + 12);
    kW.AddStates("SlideBar_DnBtn", kHudExtrasStates, 3, fX, fY1 - 12, fX + 12, fY1);
    kW.AddRect("SlideBar_SlideBtnMiddle", fX, fY0 + 12, fX + 12, fY0 + 24);
}
}  // namespace

void AddRankingSceneNodes(UiSceneWriter& kW)
{
    // Title bar, the winner's name over the caption, six column headers, ten rows, close below.
    kW.AddRect("Frame", 0, 0, 420, 300);
    kW.AddRect("Theme", 0, 0, 420, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 380, 18);
    kW.AddStates("Cls", kHudExtrasStates, 3, 402, 2, 418, 18);
    kW.AddRect("Panel01", 4, 22, 416, 270);
    kW.AddRect("Txt01", 80, 34, 300, 50);
    kW.AddRect("Txt02", 80, 56, 300, 70);
    char acName[32];
    for (int i = 1; i <= 6; ++i)
    {
        const float fX = 8.0f + static_cast<float>(i - 1) * 64.0f;
        std::snprintf(acName, sizeof(acName), "Title%02dNor", i);
        kW.AddRect(acName, fX, 74, fX + 62, 88);
        std::snprintf(acName, sizeof(acName), "Title%02dOver", i);
        kW.AddRect(acName, fX, 74, fX + 62, 88);
    }
    kW.AddRect("Text01", 8, 90, 392, 250);
    kW.AddRect("ColumnBarNor", 8, 90, 392, 106);
    kW.AddRect("ColumnBarClick", 8, 90, 392, 106);
    kW.AddRect("ColumnBarOver", 8, 90, 392, 106);
    for (int i = 1; i <= 6; ++i)
    {
        const float fX = 8.0f + static_cast<float>(i - 1) * 64.0f;
        std::snprintf(acName, sizeof(acName), "Column%02d", i);
        kW.AddRect(acName, fX, 91, fX + 62, 105);
    }
    AddHudExtrasSlideBar(kW, 414, 90, 250);
    kW.AddStates("Btn01", kHudExtrasStates, 3, 170, 274, 250, 294);
}

void AddScoreBoardSceneNodes(UiSceneWriter& kW)
{
    // A narrow board: title with the toggle, five headers, ten rows.
    kW.AddRect("Frame", 0, 0, 300, 200);
    kW.AddRect("Theme", 0, 0, 300, 20);
    kW.AddRect("WinTitle", 20, 2, 260, 18);
    kW.AddRect("Cls", 282, 2, 298, 18);
    kW.AddRect("ClsClick", 282, 2, 298, 18);
    kW.AddRect("ClsOver", 282, 2, 298, 18);
    kW.AddRect("Plane", 2, 22, 298, 198);
    kW.AddRect("Win", 4, 22, 20, 38);
    kW.AddRect("Lose", 22, 22, 38, 38);
    char acName[32];
    const float afWidths[5] = {40, 60, 100, 46, 46};
    float fX = 4;
    for (int i = 1; i <= 5; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Title%02d", i);
        kW.AddRect(acName, fX, 40, fX + afWidths[i - 1] - 2, 54);
        std::snprintf(acName, sizeof(acName), "Title%02dClick", i);
        kW.AddRect(acName, fX, 40, fX + afWidths[i - 1] - 2, 54);
        std::snprintf(acName, sizeof(acName), "Title%02dOver", i);
        kW.AddRect(acName, fX, 40, fX + afWidths[i - 1] - 2, 54);
        fX += afWidths[i - 1];
    }
    kW.AddRect("Plane01", 4, 56, 296, 196);
    kW.AddRect("ColumnBarNor", 4, 56, 296, 70);
    fX = 4;
    for (int i = 1; i <= 5; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Column%02d", i);
        kW.AddRect(acName, fX, 57, fX + afWidths[i - 1] - 2, 69);
        fX += afWidths[i - 1];
    }
}

void AddBeginnerTipSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 320, 260);
    kW.AddRect("Theme", 0, 0, 320, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 280, 18);
    kW.AddStates("Cls", kHudExtrasStates, 3, 302, 2, 318, 18);
    kW.AddRect("Panel01", 4, 22, 316, 200);
    kW.AddRect("Panel02", 4, 202, 316, 256);
    kW.AddRect("TextField01", 8, 26, 296, 196);
    kW.AddRect("ColumnNor", 8, 26, 296, 40);
    kW.AddRect("Column01", 10, 27, 294, 39);
    AddHudExtrasSlideBar(kW, 300, 26, 196);
    kW.AddStates("PrePage", kHudExtrasStates, 3, 8, 206, 40, 222);
    kW.AddStates("NextPage", kHudExtrasStates, 3, 44, 206, 76, 222);
    kW.AddStates("Draw", kHudExtrasStates, 3, 236, 230, 312, 250);
    kW.AddRect("WindowModNor", 8, 232, 22, 246);
    kW.AddRect("WindowModClick", 8, 232, 22, 246);
    kW.AddRect("Text01", 26, 232, 220, 246);
}

void AddGoddessWingSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 260, 170);
    kW.AddRect("WinTitle", 20, 2, 220, 18);
    kW.AddStates("Cls", kHudExtrasStates, 3, 242, 2, 258, 18);
    kW.AddRect("Panel01", 4, 22, 256, 166);
    kW.AddRect("Slot00", 10, 28, 44, 62);
    kW.AddRect("Textbox_Exp", 50, 28, 250, 62);
    kW.AddStates("List", kHudExtrasStates, 3, 10, 70, 250, 90);
    for (int i = 1; i <= 3; ++i)
    {
        const float fX = 10.0f + static_cast<float>(i - 1) * 82.0f;
        char acName[24];
        for (const char* pcState : kHudExtrasStates)
        {
            std::snprintf(acName, sizeof(acName), "Btn%s%02d", pcState, i);
            kW.AddRect(acName, fX, 130, fX + 76, 152);
        }
    }
}

void AddWorldMapSceneNodes(UiSceneWriter& kW)
{
    // The frame node is "Panel02": the whole picture; "Panel01:0" and ":1" are its two halves.
    kW.AddRect("Panel02", 0, 0, 512, 384);
    kW.AddRect("Panel01:0", 4, 24, 256, 380);
    kW.AddRect("Panel01:1", 256, 24, 508, 380);
    kW.AddRect("ClsNor", 492, 4, 508, 20);
    kW.AddRect("ClsOver", 492, 4, 508, 20);
    kW.AddRect("ClsClick", 492, 4, 508, 20);
    kW.AddRect("MapName", 20, 4, 480, 20);
    kW.AddRect("Avatar01", 0, 0, 24, 24);
    kW.AddRect("Avatar02", 0, 0, 24, 24);
}

bool WriteSampleHudExtrasScenes(const std::string& kGame)
{
    // The world map's avatars show as red marks over the map's panels.
    UiSceneWriter kWorld;
    AddWorldMapSceneNodes(kWorld);
    ApplyUiSkin(kWorld);
    if (!PointUiSkinNode(kWorld, "Avatar01", UiSkinPart::GaugeHp) || !PointUiSkinNode(kWorld, "Avatar02", UiSkinPart::GaugeHp))
        return false;
    return WriteHudExtrasSkinned(kGame + "/RankingWin.nif", AddRankingSceneNodes) &&
           WriteHudExtrasSkinned(kGame + "/KDScoreRealTime.nif", AddScoreBoardSceneNodes) &&
           WriteHudExtrasSkinned(kGame + "/BeginnerTip.nif", AddBeginnerTipSceneNodes) &&
           WriteHudExtrasSkinned(kGame + "/GoddessWing.nif", AddGoddessWingSceneNodes) &&
           kWorld.Save(kGame + "/WorldMap.nif") && SaveTipMarkScene(kGame + "/BegginnerTip01.nif");
}
