/*
 * Lays out the production window as named rectangles in one pass from top to bottom, then skins it
 * and saves it as a single file. All positions are fixed numbers inside the 320 x 420 frame,
 * except the material slots, which are computed as a grid. The gauge fill gets its own skin cell
 * after the general skin has been applied.
 */
#include "client/windows/sample/items/SampleProductionScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"

#include <cstdio>

namespace
{
const char* const kProductionStates[] = {"Nor", "Click", "Over"};
}  // namespace

void AddProductionSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 320, 420);
    kW.AddRect("Theme", 0, 0, 320, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 300, 18);
    kW.AddStates("Cls", kProductionStates, 3, 302, 2, 318, 18);
    kW.AddRect("Panel01", 4, 22, 316, 416);
    kW.AddRect("ProductSkill", 8, 24, 200, 40);
    kW.AddRect("Fill_Skill_Panel", 8, 42, 200, 58);
    kW.AddRect("Fill_Skill_Back", 10, 44, 198, 56);
    // The fill has exactly the rectangle of its back, so a full gauge covers it to the edges.
    kW.AddRect("Fill_Skill", 10, 44, 198, 56);
    // The recipe list; its slide bar is moved 22 pixels left onto the list's right edge.
    kW.AddRect("ColumnBox", 8, 62, 178, 242);
    kW.AddStates("ColumnBar", kProductionStates, 3, 8, 62, 178, 76);
    kW.AddRect("Column", 10, 63, 120, 75);
    kW.AddRect("ProductSkillTab", 120, 63, 176, 75);
    // The up button, the track and the down button meet without gaps at y 74 and 230, and together
    // they match the list's height of 62 to 242.
    kW.AddRect("SlideBar", 202, 74, 214, 230);
    kW.AddStates("SlideBar_UpBtn", kProductionStates, 3, 202, 62, 214, 74);
    kW.AddStates("SlideBar_DnBtn", kProductionStates, 3, 202, 230, 214, 242);
    // The handle starts at the top of the track, the place for an unscrolled list.
    kW.AddRect("SlideBar_SlideBtnMiddle", 202, 74, 214, 86);
    // The product.
    kW.AddRect("Product", 220, 62, 312, 76);
    kW.AddRect("TargetSlot", 247, 80, 285, 118);
    kW.AddRect("ProductName", 220, 120, 312, 134);
    kW.AddRect("ProductItemIntro", 220, 136, 312, 240);
    // The materials: two rows of four slots, the list of names beside them.
    kW.AddRect("Material", 8, 248, 156, 262);
    char acName[24];
    for (int k = 0; k < 8; ++k)
    {
        // Slots are 34 wide with 3 pixels between them. The last, k = 7, lies at x 119 to 153 and
        // y 303 to 337, left of the material text at 162 and above the count row at 346.
        const float fX = 8.0f + static_cast<float>(k % 4) * 37.0f;
        const float fY = 266.0f + static_cast<float>(k / 4) * 37.0f;
        std::snprintf(acName, sizeof(acName), "MaterialSlot%02d", k + 1);
        kW.AddRect(acName, fX, fY, fX + 34, fY + 34);
    }
    kW.AddRect("MaterialIntro", 162, 248, 312, 338);
    kW.AddStates("PreNum", kProductionStates, 3, 100, 346, 116, 362);
    kW.AddRect("Num", 120, 346, 180, 362);
    kW.AddStates("NextNum", kProductionStates, 3, 184, 346, 200, 362);
    kW.AddStates("Product", kProductionStates, 3, 8, 372, 152, 396);
    kW.AddStates("Cancel", kProductionStates, 3, 164, 372, 312, 396);
}

bool WriteSampleProductionScenes(const std::string& kGameFolder)
{
    UiSceneWriter kWriter;
    AddProductionSceneNodes(kWriter);
    ApplyUiSkin(kWriter);
    // Pointing the gauge comes first and its result counts: if it reports false, the && skips Save
    // and no file is written.
    return PointUiSkinNode(kWriter, "Fill_Skill", UiSkinPart::GaugeSp) && kWriter.Save(kGameFolder + "/ProductWin.nif");
}
