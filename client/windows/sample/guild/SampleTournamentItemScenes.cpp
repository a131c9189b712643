/*
 * Writes the tournament's two skill windows and its storage window as skinned scene files.
 * WriteSampleTournamentItemScenes makes the folder and passes WriteTisScene a layout function for
 * each file, with a list of nodes that need a particular skin part. Slots are placed by column and
 * row from a first slot given in the header, and their names count from 1. A file that fails does
 * not stop the others, but makes the final result false.
 */
#include "client/windows/sample/guild/SampleTournamentItemScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>

namespace
{
const char* const kTisStates[] = {"Nor", "Click", "Over"};

// kPointed pairs a node name with the skin part it is to show; left out, the scene keeps what
// ApplyUiSkin gave it.
bool WriteTisScene(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&),
                   std::initializer_list<std::pair<const char*, UiSkinPart>> kPointed = {})
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    // This runs after ApplyUiSkin so that the named parts are set last. If one cannot be set, the
    // function returns before Save and the scene is not written.
    for (const auto& kPoint : kPointed)
        if (!PointUiSkinNode(kWriter, kPoint.first, kPoint.second))
            return false;
    return kWriter.Save(kPath);
}
}  // namespace

void AddTournamentSkillSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, kSampleSkillSize[0], kSampleSkillSize[1]);
    kW.AddRect("Theme", 0, 0, 260, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 220, 18);
    kW.AddStates("Cls", kTisStates, 3, 240, 2, 256, 18);
    // The off and on nodes of a tab share one rectangle, so the tab stays in place when its state
    // changes.
    kW.AddRect("Tab01_Off", 8, 24, 88, 42);
    kW.AddRect("Tab01_On", 8, 24, 88, 42);
    kW.AddRect("Tab02_Off", 92, 24, 172, 42);
    kW.AddRect("Tab02_On", 92, 24, 172, 42);
    kW.AddStates("PrePage", kTisStates, 3, 200, 24, 222, 42);
    kW.AddStates("NextPage", kTisStates, 3, 226, 24, 248, 42);
    kW.AddRect("Panel01", 4, 46, 256, 206);
    kW.AddRect("Panel02", 4, 210, 256, 246);
    char acName[24];
    for (int n = 0; n < 9; ++n)
    {
        // The remainder picks the column and the whole quotient the row: n 4 gives x 94 and y 102,
        // the middle of the grid.
        const float fX = kSampleSkillFirstSlot[0] + static_cast<float>(n % 3) * 80.0f;
        const float fY = kSampleSkillFirstSlot[1] + static_cast<float>(n / 3) * 50.0f;
        std::snprintf(acName, sizeof(acName), "IconSlot00%d", n + 1);
        kW.AddRect(acName, fX, fY, fX + 34, fY + 34);
        // The zero is part of the text, which holds while n + 1 has one digit. The points box
        // after the loop carries the numbering on as "DeathCount10".
        std::snprintf(acName, sizeof(acName), "DeathCount0%d", n + 1);
        kW.AddRect(acName, fX + 38, fY + 8, fX + 74, fY + 26);
    }
    kW.AddRect("Text01", 10, 216, 150, 240);
    kW.AddRect("DeathCount10", 160, 216, 250, 240);
}

void AddTournamentMiniSkillSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, kSampleMiniSkillSize[0], kSampleMiniSkillSize[1]);
    // The icon has the same 34 x 34 size as a place in the full skill window.
    kW.AddRect("IconSlot", 8, 8, 42, 42);
    kW.AddRect("DeathCount01", 46, 14, 96, 36);
}

void AddTournamentStorageSceneNodes(UiSceneWriter& kW)
{
    // Title, page tab with the count text, 36 slots in six rows, the stored money, draw button.
    kW.AddRect("Frame", 0, 0, kSampleStorageSize[0], kSampleStorageSize[1]);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 200, 18);
    kW.AddStates("Cls", kTisStates, 3, 222, 2, 238, 18);
    kW.AddRect("Panel02", 4, 22, 236, 42);
    kW.AddRect("Panel01", 4, 44, 236, 260);
    kW.AddRect("Tab01_Off", 8, 24, 60, 40);
    kW.AddRect("Tab01_Dis", 8, 24, 60, 40);
    kW.AddRect("Tab01_On", 8, 24, 60, 40);
    kW.AddRect("Num01", 46, 27, 56, 37);
    kW.AddRect("Text01", 70, 24, 230, 40);
    char acName[24];
    for (int n = 0; n < 36; ++n)
    {
        std::snprintf(acName, sizeof(acName), "IconSlot%03d", n + 1);
        // Step and slot size are both 34, so the slots touch. The last one, n 35, spans 188 to 222
        // by 218 to 252, still inside "Panel01".
        const float fX = kSampleStorageFirstSlot[0] + static_cast<float>(n % 6) * 34.0f;
        const float fY = kSampleStorageFirstSlot[1] + static_cast<float>(n / 6) * 34.0f;
        kW.AddRect(acName, fX, fY, fX + 34, fY + 34);
    }
    const char* const apcCoins[4] = {"Gem", "Gold", "Silver", "Copper"};
    // Each coin takes 56 pixels: a 38 wide amount, a gap of 2, a 12 wide button and a gap of 4.
    // The fourth starts at 178 and its button ends at 230, within the 240 wide window.
    float fX = 10.0f;
    for (const char* pcCoin : apcCoins)
    {
        std::snprintf(acName, sizeof(acName), "%sInput", pcCoin);
        kW.AddRect(acName, fX, 268, fX + 38, 284);
        std::snprintf(acName, sizeof(acName), "%sBtn", pcCoin);
        kW.AddRect(acName, fX + 40, 270, fX + 52, 282);
        fX += 56.0f;
    }
    // The window moves the draw button 60 to the right of its node.
    kW.AddStates("Draw", kTisStates, 3, 70, 292, 160, 314);
}

bool WriteSampleTournamentItemScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    bool bOk = WriteTisScene(kGame + "/GuildSkill.nif", AddTournamentSkillSceneNodes,
                             {{"Tab01_On", UiSkinPart::TabOn}, {"Tab02_On", UiSkinPart::TabOn},
                              {"Tab01_Off", UiSkinPart::TabOff}, {"Tab02_Off", UiSkinPart::TabOff}});
    // The compact window's icon is pointed at a button part by name; the "IconSlot" in the title
    // bar of the other two scenes is not in their lists.
    bOk = WriteTisScene(kGame + "/GuildSkill_Min.nif", AddTournamentMiniSkillSceneNodes,
                        {{"IconSlot", UiSkinPart::ButtonNormal}}) &&
          bOk;
    // "Tab01_Off" and "Tab01_On" get the same part, so the single page tab looks alike in both;
    // only "Tab01_Dis" differs.
    bOk = WriteTisScene(kGame + "/GuildTStore.nif", AddTournamentStorageSceneNodes,
                        {{"Tab01_Off", UiSkinPart::TabOn},
                         {"Tab01_Dis", UiSkinPart::ButtonPressed},
                         {"Tab01_On", UiSkinPart::TabOn},
                         {"GemBtn", UiSkinPart::Slot},
                         {"GoldBtn", UiSkinPart::Slot},
                         {"SilverBtn", UiSkinPart::Slot},
                         {"CopperBtn", UiSkinPart::Slot}}) &&
          bOk;
    return bOk;
}
