/*
 * Lays out the four skill book windows and saves each as a skinned scene file. SkWrite carries a
 * window through its whole path: a fresh writer, the layout function, the skin, an optional
 * caption step and the save. The layouts share SkTitleRow for the title strip and otherwise place
 * fixed rectangles, with loops for repeated rows. Captions have to follow the skin, as they give
 * nodes it has already dressed a look of their own. WriteSampleSkillScenes runs the four writes in
 * turn.
 */
#include "client/windows/sample/SampleSkillScenes.h"

#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>

namespace
{
// The order matters beyond the names: PointSkillWinLabels uses the same index for this array and
// for a tab's looks. Changing the order here alone would put the hover caption on the pressed
// button.
const char* const kSkButtonStates[] = {"Nor", "Over", "Click"};

// Only the width varies between windows. The title keeps 20 pixels free at both sides, and the
// close button takes the right one: for a width of 260 the title spans 20 to 240 and the button
// 240 to 256.
void SkTitleRow(UiSceneWriter& kW, float fWidth)
{
    kW.AddRect("Theme", 0, 0, fWidth, 20);
    kW.AddRect("WinTitle", 20, 2, fWidth - 20, 18);
    kW.AddStates("Cls", kSkButtonStates, 3, fWidth - 20, 2, fWidth - 4, 18);
}

// The file name is appended directly, so kFolder must end with a separator. Leaving pfnLabels null
// skips the caption step, as three of the four windows do.
bool SkWrite(const std::string& kFolder, const char* pcFile, void (*pfnNodes)(UiSceneWriter&),
             void (*pfnLabels)(UiSceneWriter&) = nullptr)
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    if (pfnLabels != nullptr)
        pfnLabels(kWriter);
    return kWriter.Save(kFolder + pcFile);
}
}  // namespace

void PointSkillWinLabels(UiSceneWriter& kW)
{
    // Each tab's three looks carry its caption.
    struct Tab
    {
        // The stem and a state make a node's name: "ActSk" and "Over" give "ActSkOver", the name
        // AddStates made in AddSkillWinSceneNodes.
        const char* pcStem;
        UiSkinLabel aeLooks[3];  // Nor, Over, Click
    };
    const Tab akTabs[] = {
        {"ActSk", {UiSkinLabel::ActiveTabNor, UiSkinLabel::ActiveTabOver, UiSkinLabel::ActiveTabClick}},
        {"PasSk", {UiSkinLabel::PassiveTabNor, UiSkinLabel::PassiveTabOver, UiSkinLabel::PassiveTabClick}},
        {"ProSk", {UiSkinLabel::ProductionTabNor, UiSkinLabel::ProductionTabOver, UiSkinLabel::ProductionTabClick}}};
    // The results are ignored, so a tab that cannot be pointed keeps its skinned look and the
    // scene is still saved.
    for (const Tab& kTab : akTabs)
        for (size_t i = 0; i < 3; ++i)
            PointUiLabelNode(kW, (std::string(kTab.pcStem) + kSkButtonStates[i]).c_str(), kTab.aeLooks[i]);
    // The rows' level and empower buttons show what they do.
    PointSkillRowButtonLabels(kW);
}

void AddSkillWinSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 260, 470);
    SkTitleRow(kW, 260);
    kW.AddRect("Panel01", 4, 22, 256, 466);
    kW.AddRect("Panel02", 8, 58, 252, 382);
    kW.AddRect("BtnBack", 8, 384, 252, 410);
    kW.AddRect("IconSlot", 8, 58, 50, 382);
    kW.AddStates("ActSk", kSkButtonStates, 3, 10, 24, 80, 44);
    kW.AddStates("PasSk", kSkButtonStates, 3, 90, 24, 160, 44);
    kW.AddStates("ProSk", kSkButtonStates, 3, 170, 24, 240, 44);
    kW.AddRect("Text01", 180, 46, 252, 58);
    // The row templates, laid out at the scene origin; each row box moves them to its row.
    kW.AddRect("IconSlot00", 3, 3, 35, 35);
    kW.AddRect("IconTxtPro", 40, 2, 118, 18);
    kW.AddRect("IconLevelPro", 40, 20, 100, 36);
    kW.AddStates("NextLevel", kSkButtonStates, 3, 104, 21, 118, 35);
    kW.AddStates("PreLevel", kSkButtonStates, 3, 122, 21, 136, 35);
    // Both looks share one rectangle. There is no "Nor" node among them, which is why AddStates is
    // not used.
    kW.AddRect("ImPowerClick", 122, 3, 172, 17);
    kW.AddRect("ImPowerOver", 122, 3, 172, 17);
    char acName[24];
    // Boxes are 38 high at a pitch of 40: the first spans 60 to 98, the eighth 340 to 378, just
    // inside Panel02, which ends at 382. The templates above must fit a box of 240 x 38; the 32
    // pixel icon at (3, 3) leaves 3 pixels above and below.
    for (int k = 0; k < 8; ++k)
    {
        std::snprintf(acName, sizeof(acName), "IconSlotBox%02d", k + 1);
        kW.AddRect(acName, 10, 60.0f + 40.0f * k, 250, 98.0f + 40.0f * k);
    }
    kW.AddStates("PrePage", kSkButtonStates, 3, 80, 386, 110, 406);
    kW.AddStates("NextPage", kSkButtonStates, 3, 150, 386, 180, 406);
    kW.AddRect("SPwrPt", 10, 414, 120, 430);
    kW.AddRect("SPwrPtBox", 124, 414, 200, 430);
    kW.AddRect("SPwrPt01", 10, 436, 120, 452);
    kW.AddRect("SPwrPtBox01", 124, 436, 200, 452);
}

void AddSkillPowerSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Plane01", 0, 0, 300, 400);
    SkTitleRow(kW, 300);
    kW.AddRect("Plane02", 4, 22, 296, 238);
    kW.AddRect("Plane03", 4, 240, 296, 396);
    kW.AddRect("PwrTgetSlot", 10, 28, 48, 66);
    kW.AddRect("SelectionName", 56, 36, 290, 56);
    char acName[24];
    for (int i = 0; i < 4; ++i)
    {
        // The rows start at 72, 112, 152 and 192. The last slot ends at 230, inside Plane02, which
        // ends at 238.
        const float fY = 72.0f + 40.0f * i;
        std::snprintf(acName, sizeof(acName), "PwrSlot%d", i + 1);
        kW.AddRect(acName, 10, fY, 48, fY + 38);
        std::snprintf(acName, sizeof(acName), "Title%dName", i + 1);
        kW.AddRect(acName, 56, fY, 180, fY + 16);
        std::snprintf(acName, sizeof(acName), "Title%dDesc", i + 1);
        kW.AddRect(acName, 56, fY + 18, 180, fY + 34);
        // The row number comes after the state, as in "PwrUpNor01", so AddStates cannot build
        // these names. Up and down buttons stand side by side, 6 pixels apart.
        for (const char* pcState : {"Nor", "Over", "Click"})
        {
            std::snprintf(acName, sizeof(acName), "PwrUp%s%02d", pcState, i + 1);
            kW.AddRect(acName, 190, fY + 8, 210, fY + 28);
            std::snprintf(acName, sizeof(acName), "PwrDn%s%02d", pcState, i + 1);
            kW.AddRect(acName, 216, fY + 8, 236, fY + 28);
        }
    }
    kW.AddRect("Help", 10, 244, 262, 350);
    kW.AddRect("ColumnBarNor01", 10, 244, 262, 260);
    kW.AddRect("Column01", 12, 244, 140, 260);
    kW.AddRect("Column02", 140, 244, 260, 260);
    // The track lies between two 8 pixel high buttons, which have a single look here instead of
    // three states.
    kW.AddRect("SlideBar", 284, 260, 296, 348);
    kW.AddRect("SlideBar_UpBtn", 284, 252, 296, 260);
    kW.AddRect("SlideBar_DnBtn", 284, 348, 296, 356);
    kW.AddRect("SlideBar_SlideBtnMiddle", 284, 262, 296, 274);
    kW.AddStates("Ok", kSkButtonStates, 3, 60, 364, 140, 388);
    kW.AddStates("Cancel", kSkButtonStates, 3, 160, 364, 240, 388);
}

void AddProductSelectSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 280, 330);
    SkTitleRow(kW, 280);
    kW.AddRect("Panel01", 4, 22, 276, 326);
    kW.AddRect("IconSlot", 8, 26, 272, 110);
    kW.AddRect("Plane", 8, 114, 272, 290);
    // Each box is 2 pixels larger than its icon on every side. Boxes count from 01 but icons from
    // 00, so box 01 holds icon 00.
    kW.AddRect("IconSlotBox01", 28, 38, 64, 74);
    kW.AddRect("IconSlotBox02", 158, 38, 194, 74);
    kW.AddRect("IconSlot00", 30, 40, 62, 72);
    kW.AddRect("IconSlot01", 160, 40, 192, 72);
    kW.AddRect("IconTxt01", 10, 78, 130, 94);
    kW.AddRect("IconTxt02", 140, 78, 260, 94);
    char acName[24];
    for (int k = 0; k < 5; ++k)
    {
        // Rows start at 118 and step by 34, so the fifth starts at 254 and its box ends at 288,
        // inside Plane, which ends at 290. Boxes are 36 high, so neighbours overlap by 2 pixels.
        const float fY = 118.0f + 34.0f * k;
        // The numbers carry on from the two boxes above, and the icons stay one behind: k = 0
        // gives "IconSlotBox03", "IconSlot02" and "IconTxt03".
        std::snprintf(acName, sizeof(acName), "IconSlotBox%02d", k + 3);
        kW.AddRect(acName, 12, fY - 2, 48, fY + 34);
        std::snprintf(acName, sizeof(acName), "IconSlot%02d", k + 2);
        kW.AddRect(acName, 14, fY, 46, fY + 32);
        std::snprintf(acName, sizeof(acName), "IconTxt%02d", k + 3);
        kW.AddRect(acName, 52, fY, 150, fY + 16);
        // The trailing underscore names a second text line below the first, which may run wider,
        // up to 270.
        std::snprintf(acName, sizeof(acName), "IconTxt%02d_", k + 3);
        kW.AddRect(acName, 52, fY + 16, 270, fY + 32);
    }
    kW.AddStates("Btn01", kSkButtonStates, 3, 40, 296, 120, 318);
    kW.AddStates("Btn02", kSkButtonStates, 3, 160, 296, 240, 318);
}

void AddProductInitSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 260, 220);
    SkTitleRow(kW, 260);
    kW.AddRect("Panel01", 4, 22, 256, 216);
    kW.AddRect("IconSlot", 8, 26, 252, 90);
    kW.AddRect("Plane", 8, 92, 252, 180);
    // Box, icon and name are centred on x = 130, the middle of the 260 wide frame.
    kW.AddRect("IconSlotBox01", 112, 30, 148, 66);
    kW.AddRect("IconSlot01", 114, 32, 146, 64);
    kW.AddRect("IconTxt01", 60, 70, 200, 86);
    kW.AddRect("IconTxt01_", 14, 92, 246, 172);
    kW.AddStates("Btn01", kSkButtonStates, 3, 30, 186, 110, 208);
    kW.AddStates("Btn02", kSkButtonStates, 3, 150, 186, 230, 208);
}

bool WriteSampleSkillScenes(const std::string& kProgramFolder)
{
    // The trailing slash is part of the folder string because SkWrite adds the bare file name to
    // it.
    const std::string kFolder = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game/";
    // The skill window alone passes a caption step. A failed write ends the chain, so the windows
    // after it are not written.
    return SkWrite(kFolder, "ChrSkill.nif", &AddSkillWinSceneNodes, &PointSkillWinLabels) &&
           SkWrite(kFolder, "ChrSkillPwr.nif", &AddSkillPowerSceneNodes) &&
           SkWrite(kFolder, "ProductSkillSelect.nif", &AddProductSelectSceneNodes) &&
           SkWrite(kFolder, "ProductSkillReload.nif", &AddProductInitSceneNodes);
}
