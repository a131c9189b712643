/*
 * Lays out the menu scenes as named rectangles and writes them as .nif files. The Add functions
 * only place nodes in a UiSceneWriter, giving left, top, right and bottom edges in pixels.
 * WriteSampleMenuScenes runs a table of them, each through a fresh writer: nodes first, then the
 * skin, then the few nodes that need another picture, then the save. The leave countdown's box is
 * not in that table, so its nodes are placed here but not written. The portrait comes last, and
 * the first failure ends the run with false, leaving the files already saved.
 */
#include "client/windows/sample/SampleMenuScenes.h"

#include "client/windows/sample/SampleStatusScenes.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <vector>

#include <string>

namespace
{
const char* const kSmsButtonStates[] = {"Nor", "Click", "Over"};
// The place in this list alone sets a button's height in the menu: the third, Graphic, starts at
// 36 + 2 * 31 = 98.
const char* const kSmsMenuStems[] = {"Help",       "Game",   "Graphic", "Sound", "KeyRemapping",
                                     "SelectChar", "Logout", "Quit",    "Cancel"};
}  // namespace

void AddSystemMenuSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, kSampleSystemWidth, kSampleSystemHeight);
    kW.AddRect("Theme", 0, 0, kSampleSystemWidth, 24);
    kW.AddRect("Panel01", 8, 28, kSampleSystemWidth - 8, kSampleSystemHeight - 8);
    kW.AddRect("WinTitle", 10, 4, kSampleSystemWidth - 30, 20);
    kW.AddStates("Cls", kSmsButtonStates, 3, kSampleSystemWidth - 22, 4, kSampleSystemWidth - 6, 20);
    // The ninth button starts at 36 + 8 * 31 = 284 and ends at 308, inside the panel's bottom edge
    // of 322. A tenth would end at 339, below the 330 high frame.
    int iTop = kSampleSystemButtonTop;
    for (const char* pcStem : kSmsMenuStems)
    {
        kW.AddStates(pcStem, kSmsButtonStates, 3, kSampleSystemButtonLeft, iTop,
                     kSampleSystemButtonLeft + kSampleSystemButtonWidth, iTop + kSampleSystemButtonHeight);
        iTop += kSampleSystemButtonStep;
    }
}

void AddLeaveCountdownBoxSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel01", 0, 0, 300, 140);
    kW.AddRect("Theme", 0, 0, 300, 24);
    // The three looks share one rectangle, 72 wide and centred: (300 - 72) / 2 = 114.
    for (const char* pcNode : {"BtnNor01", "BtnClick01", "BtnOver01"})
        kW.AddRect(pcNode, 114, 100, 186, 124);
}

void AddMountSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 220, 80);
    kW.AddRect("Panel03", 4, 4, 76, 76);
    kW.AddRect("FaceCut_Mon", 8, 8, 72, 72);
    kW.AddRect("Panel04", 80, 4, 216, 24);
    kW.AddRect("Panel02", 80, 28, 216, 76);
    kW.AddRect("CharName", 84, 6, 212, 22);
    // Caps and bar meet without a gap (84 to 88, 88 to 208, 208 to 212), so together they are as
    // wide as the name above.
    kW.AddRect("Fill_HP_Start", 84, 32, 88, 42);
    kW.AddRect("Fill_HP", 88, 32, 208, 42);
    kW.AddRect("Fill_HP_End", 208, 32, 212, 42);
    kW.AddRect("Num_Hungry", 84, 44, 212, 58);
    kW.AddRect("Num_Velocity", 84, 60, 212, 74);
}

void AddPrisonTimeSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 120, 40);
    kW.AddRect("Time", 4, 4, 84, 36);
    kW.AddRect("Day", 88, 4, 116, 36);
}

void AddStanceButtonSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel01", 0, 0, 64, 64);
    for (const char* pcNode : {"BtnNormal", "BtnClick", "BtnOver"})
        kW.AddRect(pcNode, 8, 8, 56, 56);
}

void AddMysteryVaultSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Plane01", 0, 0, 64, 80);
    for (const char* pcLook : {"Btn01_Nor", "Btn01_Click", "Btn01_Over"})
        kW.AddRect(pcLook, 8, 4, 56, 52);
    kW.AddRect("Plane02", 8, 54, 56, 76);
    char acName[8];
    // Units digits, Num00 to Num09, stacked in the right-hand place.
    for (int d = 0; d <= 9; ++d)
    {
        std::snprintf(acName, sizeof(acName), "Num%02d", d);
        kW.AddRect(acName, 34, 56, 48, 74);
    }
    // Tens digits, Num10 to Num90, stacked in the left-hand place. The loop starts at 1 because 0
    // would give the name Num00 again, which the units already use.
    for (int d = 1; d <= 9; ++d)
    {
        std::snprintf(acName, sizeof(acName), "Num%d0", d);
        kW.AddRect(acName, 18, 56, 32, 74);
    }
}

bool WriteMysteryVaultEffectScene(const std::string& kPath)
{
    UiSceneWriter kWriter;
    kWriter.AddRect("Spark", 0, 0, 8, 8);
    ApplyUiSkin(kWriter);
    return kWriter.Save(kPath);
}

bool WriteSampleMenuScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    struct File
    {
        const char* pcName;
        void (*pfnAdd)(UiSceneWriter&);
    };
    // The names start with a slash because kGame ends without one. The function pointer also tells
    // the loop which scene it holds, for the touches that only one scene needs.
    const File akFiles[] = {{"/SystemWin.nif", &AddSystemMenuSceneNodes},
                            {"/PetFace.nif", &AddMountSceneNodes},
                            {"/PrisonTime.nif", &AddPrisonTimeSceneNodes},
                            {"/RunButton.nif", &AddStanceButtonSceneNodes},
                            {"/MysteryVault.nif", &AddMysteryVaultSceneNodes}};
    for (const File& kFile : akFiles)
    {
        UiSceneWriter kWriter;
        kFile.pfnAdd(kWriter);
        ApplyUiSkin(kWriter);
        // The mount's face shows its whole portrait, not the part under a skin cell.
        if (kFile.pfnAdd == &AddMountSceneNodes)
            KeepWholeUiTexture(kWriter, "FaceCut_Mon");
        // The stance button shows its crossed swords in each look, not a blank button.
        if (kFile.pfnAdd == &AddStanceButtonSceneNodes &&
            (!PointUiSkinNodeAt(kWriter, "BtnNormal", GetUiSkinStanceCell(0)) ||
             !PointUiSkinNodeAt(kWriter, "BtnOver", GetUiSkinStanceCell(1)) ||
             !PointUiSkinNodeAt(kWriter, "BtnClick", GetUiSkinStanceCell(2))))
            return false;
        if (!kWriter.Save(kGame + kFile.pcName))
            return false;
    }
    if (!WriteMysteryVaultEffectScene(kGame + "/MysteryVaultEffect.nif"))
        return false;
    // The mount's default portrait: a brown face on a sand ground, 32 x 32.
    const std::string kPortraits = kGame + "/MobPortrait";
    // Only this subfolder is created here, after the scenes are saved, so ResMenu/Game must exist
    // beforehand.
    if (!os::CreateDirectories(kPortraits.c_str()))
        return false;
    std::vector<uint32_t> kPixels(32 * 32, 0xFFE4DAB2u);
    for (uint32_t y = 8; y < 24; ++y)
        for (uint32_t x = 8; x < 24; ++x)
            kPixels[y * 32 + x] = 0xFF803300u;
    return WriteTga32((kPortraits + "/coll01.tga").c_str(), 32, 32, kPixels);
}
