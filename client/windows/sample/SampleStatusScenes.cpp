/*
 * Lays out the player's gauge, the target window and the smaller window for the target's target,
 * and saves them as skinned scenes. The Add functions place the named rectangles, and SaveSkinned
 * then applies the general skin, the per-node looks and the whole-texture portraits before it
 * saves. These steps overwrite each other's texture coordinates, so the most specific one comes
 * last. WriteSampleStatusScenes creates the folder, fills three separate writers and holds the
 * tables that say which node gets which look.
 */
#include "client/windows/sample/SampleStatusScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <cstdio>

namespace
{
const char* const kStatusButtonStates[] = {"Nor", "Click", "Over"};


// kLooks pairs node names with skin parts, and kWhole names the nodes that show a full texture. A
// node in neither list keeps what ApplyUiSkin gave it. Results of the pointing are not checked, so
// false comes only from the save.
bool SaveSkinned(UiSceneWriter& kW, const std::string& kPath, std::initializer_list<std::pair<const char*, UiSkinPart>> kLooks,
                 std::initializer_list<const char*> kWhole)
{
    ApplyUiSkin(kW);
    for (const auto& kLook : kLooks)
        PointUiSkinNode(kW, kLook.first, kLook.second);
    // Has to follow the skin, which would otherwise leave the portraits showing a cut-out of the
    // skin picture.
    for (const char* pcName : kWhole)
        KeepWholeUiTexture(kW, pcName);
    return kW.Save(kPath);
}
}  // namespace

// The node's texture coordinates back over the whole texture (a portrait shows whole).
void KeepWholeUiTexture(UiSceneWriter& kW, const char* pcName)
{
    NiAVObject* pkNode = kW.GetRoot()->FindObjectByName(pcName);
    // A name that is missing or not geometry is passed over without a sign to the caller.
    if (pkNode == nullptr || !IsKindOf(&NiGeometry::ms_kTypeRecord, pkNode))
        return;
    NiGeometryData* pkData = static_cast<NiGeometry*>(pkNode)->GetModelData();
    if (pkData == nullptr || pkData->GetTextures() == nullptr || pkData->GetVertices() == nullptr)
        return;
    float fX0 = pkData->GetVertices()[0].x;
    float fY0 = pkData->GetVertices()[0].y;
    float fX1 = fX0;
    float fY1 = fY0;
    for (uint16_t i = 0; i < pkData->GetVertexCount(); ++i)
    {
        // Finds the rectangle's bounds from its own vertices, so the result does not depend on
        // where the node stands in the window or in which order its corners are stored.
        fX0 = std::min(fX0, pkData->GetVertices()[i].x);
        fY0 = std::min(fY0, pkData->GetVertices()[i].y);
        fX1 = std::max(fX1, pkData->GetVertices()[i].x);
        fY1 = std::max(fY1, pkData->GetVertices()[i].y);
    }
    for (uint16_t i = 0; i < pkData->GetVertexCount(); ++i)
    {
        const NiPoint3& kP = pkData->GetVertices()[i];
        // A vertex on the left or top edge gets 0, one beyond it gets 1. For FaceCut_Mask in the
        // gauge scene, x = 8 gives u = 0 and x = 64 gives u = 1. The exact comparison holds
        // because the minimum is itself one of the vertex values.
        pkData->GetTextures()[i] = NiFloatPair(kP.x > fX0 ? 1.0f : 0.0f, kP.y > fY0 ? 1.0f : 0.0f);
    }
    (void)fX1;
    (void)fY1;
}

void AddStatusGaugeSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 260, 90);
    kW.AddRect("Face_panel", 4, 4, 68, 68);
    kW.AddRect("FaceCut_Mask", 8, 8, 64, 64);
    kW.AddRect("Panel01", 70, 4, 212, 86);
    kW.AddRect("Chief_Party", 4, 4, 18, 18);
    kW.AddRect("Num_Level", 8, 68, 64, 86);
    kW.AddRect("CharName", 74, 8, 208, 22);
    // Nine marks of 10 pixels at a pitch of 14: the first spans 74 to 84, the ninth 186 to 196.
    // The names run from "Exp01" to "Exp09" and are listed one by one in the look table below, so
    // a tenth mark needs an entry there too.
    for (int i = 0; i < 9; ++i)
    {
        char acName[8];
        std::snprintf(acName, sizeof(acName), "Exp%02d", i + 1);
        kW.AddRect(acName, 74.0f + 14.0f * i, 54, 84.0f + 14.0f * i, 60);
    }
    kW.AddRect("Panel05", 214, 4, 256, 46);
    kW.AddRect("Fill_Exp", 217, 7, 253, 43);
    // Panel, light and cooldown cover the same rectangle and differ only by the look they get
    // later. The HP group repeats this 30 pixels to the left.
    kW.AddRect("SP_Panel", 104, 64, 130, 86);
    kW.AddRect("SPLight", 104, 64, 130, 86);
    kW.AddRect("SPCoolTime", 104, 64, 130, 86);
    kW.AddRect("HP_Panel", 74, 64, 100, 86);
    kW.AddRect("HPLight", 74, 64, 100, 86);
    kW.AddRect("HPCoolTime", 74, 64, 100, 86);
    // A bar is made of three pieces that meet without a gap: a 4 pixel cap from 74 to 78, a middle
    // from 78 to 204 and a cap from 204 to 208. Changing the length means moving the middle's edge
    // and the cap together.
    kW.AddRect("Fill_SP_03", 204, 40, 208, 50);
    kW.AddRect("Fill_SP_01", 74, 40, 78, 50);
    kW.AddRect("Fill_HP_01", 74, 26, 78, 36);
    kW.AddRect("Fill_HP_03", 204, 26, 208, 36);
    kW.AddRect("Fill_SP_02", 78, 40, 204, 50);
    kW.AddRect("Fill_HP_02", 78, 26, 204, 36);
    // The number texts lie over the bars' middle pieces and reach 2 pixels lower.
    kW.AddRect("Num_SP", 78, 40, 204, 52);
    kW.AddRect("Num_HP", 78, 26, 204, 38);
}

void AddTargetSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 240, 84);
    kW.AddRect("Face_Mask", 4, 4, 64, 64);
    kW.AddRect("FaceCut_Mask", 8, 10, 60, 62);
    // The five bands share one place under the face; the look table gives each its own skin part,
    // so they can be told apart.
    for (const char* pcBand : {"MonLevelYellow", "MonLevelOrange", "MonLevelRed", "MonLevelGreen", "MonLevelGray"})
        kW.AddRect(pcBand, 4, 68, 64, 78);
    kW.AddRect("FaceCut_Mon", 8, 8, 60, 60);
    kW.AddRect("Panel01", 66, 4, 236, 80);
    kW.AddRect("Fill_HP_02", 74, 24, 196, 34);
    kW.AddRect("Fill_SP_02", 74, 38, 196, 46);
    kW.AddRect("Fill_SP_03", 196, 38, 200, 46);
    kW.AddRect("Fill_SP_01", 70, 38, 74, 46);
    kW.AddRect("Fill_HP_01", 196, 24, 200, 34);
    kW.AddRect("Fill_HP_03", 70, 24, 74, 34);
    // Fifteen boxes of 11 pixels stand edge to edge, from 70 to 235, inside Panel01, which ends at
    // 236. Numbering starts at 00 here, unlike the experience marks, which start at 01.
    for (int n = 0; n < 15; ++n)
    {
        char acName[24];
        std::snprintf(acName, sizeof(acName), "CharBuffBox%02d", n);
        kW.AddRect(acName, 70.0f + 11.0f * n, 51, 81.0f + 11.0f * n, 62);
        std::snprintf(acName, sizeof(acName), "CharDBuffBox%02d", n);
        kW.AddRect(acName, 70.0f + 11.0f * n, 65, 81.0f + 11.0f * n, 76);
    }
    kW.AddRect("CharName", 70, 6, 200, 20);
    kW.AddRect("MonLev_Mask", 202, 22, 218, 38);
    kW.AddRect("MonClass_Mask", 218, 22, 234, 38);
    kW.AddRect("Level", 202, 6, 234, 20);
    // The two buttons take the same spot, so showing both at once would lay one over the other.
    kW.AddStates("MinBtn", kStatusButtonStates, 3, 220, 42, 234, 56);
    kW.AddStates("MaxBtn", kStatusButtonStates, 3, 220, 42, 234, 56);
    kW.AddRect("Level_over", 202, 6, 234, 20);
}

void AddTargetOfTargetSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 150, 50);
    kW.AddRect("Face_Mask", 2, 2, 46, 46);
    kW.AddRect("FaceCut_Mask", 4, 4, 44, 44);
    kW.AddRect("FaceCut_Mon", 4, 4, 44, 44);
    kW.AddRect("Panel01", 48, 2, 148, 48);
    // The same three-piece bar as in the larger windows, with a middle of 88 pixels and caps of 4.
    // This window has no SP bar.
    kW.AddRect("Fill_HP_02", 54, 20, 142, 28);
    kW.AddRect("Fill_HP_01", 50, 20, 54, 28);
    kW.AddRect("Fill_HP_03", 142, 20, 146, 28);
    kW.AddRect("Level", 55, 32, 143, 44);
    kW.AddRect("CharName", 50, 2, 146, 16);
    kW.AddRect("Level_over", 50, 32, 70, 44);
}

bool WriteSampleStatusScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game/";
    // Done before any layout, so that a folder that cannot be made ends the work with nothing
    // written.
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    // Each scene has its own writer, since names such as "Frame" and "Panel01" occur in all three.
    UiSceneWriter kGauge;
    AddStatusGaugeSceneNodes(kGauge);
    UiSceneWriter kTarget;
    AddTargetSceneNodes(kTarget);
    UiSceneWriter kOther;
    AddTargetOfTargetSceneNodes(kOther);
    using P = UiSkinPart;
    // The tables repeat node names from the layouts as plain strings; a renamed node has to be
    // changed in both places, because a mismatch does not fail the save. The writes run in order
    // and stop at the first one that fails.
    return SaveSkinned(kGauge, kGame + "MainGauge.nif",
                       {{"Exp01", P::GaugeSp}, {"Exp02", P::GaugeSp}, {"Exp03", P::GaugeSp}, {"Exp04", P::GaugeSp},
                        {"Exp05", P::GaugeSp}, {"Exp06", P::GaugeSp}, {"Exp07", P::GaugeSp}, {"Exp08", P::GaugeSp},
                        {"Exp09", P::GaugeSp}, {"Fill_Exp", P::TabOn}, {"HP_Panel", P::ButtonNormal},
                        {"SP_Panel", P::ButtonNormal}, {"HPLight", P::ButtonOver}, {"SPLight", P::ButtonOver},
                        {"HPCoolTime", P::GaugeBack}, {"SPCoolTime", P::GaugeBack}, {"Chief_Party", P::TitleBar},
                        {"Face_panel", P::Slot}},
                       {"FaceCut_Mask"}) &&
           SaveSkinned(kTarget, kGame + "TargetWin.nif",
                       {{"Face_Mask", P::Slot}, {"MonLevelYellow", P::TitleBar}, {"MonLevelOrange", P::ButtonOver},
                        {"MonLevelRed", P::GaugeHp}, {"MonLevelGreen", P::GaugeSp}, {"MonLevelGray", P::ScrollTrack},
                        {"Level_over", P::GaugeBack}},
                       {"FaceCut_Mask", "FaceCut_Mon"}) &&
           SaveSkinned(kOther, kGame + "TargetOppositeWin.nif", {{"Face_Mask", P::Slot}, {"Level_over", P::GaugeBack}},
                       {"FaceCut_Mask", "FaceCut_Mon"});
}
