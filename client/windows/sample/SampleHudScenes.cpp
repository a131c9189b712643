#include "client/windows/sample/SampleHudScenes.h"

#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

void AddBarSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel01", 0, 0, 200, 24);
    kW.AddRect("Panel02", 4, 14, 196, 22);
    kW.AddRect("Fill_HP", 10, 2, 190, 10);
    kW.AddRect("Fill_HP_Start", 6, 2, 10, 10);
    kW.AddRect("Fill_HP_End", 190, 2, 194, 10);
    kW.AddRect("PickPoint", 10, 0, 22, 24);
}

void AddGaugeSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Fill_HP", 0, 0, 60, 6);
    kW.AddRect("Fill_SP", 0, 8, 60, 14);
}

void AddBuffSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("BuffBox", 0, 0, 442, 22);
    kW.AddRect("DeBuffBox", 0, 0, 442, 22);
    kW.AddRect("ReSizeBox", 20, 0, 420, 20);
    kW.AddRect("CharBuffBox00", 0, 0, 20, 20);
    kW.AddRect("CharDeBuffBox00", 0, 0, 20, 20);
}

void AddMiniMapSceneNodes(UiSceneWriter& kW)
{
    static const char* const kStates[] = {"Nor", "Click", "Over"};
    kW.AddRect("Frame", 0, 0, 160, 180);
    kW.AddRect("WinTitle", 10, 2, 150, 18);
    kW.AddRect("Map_Mask01", 15, 32, 119, 136);
    kW.AddRect("Map_Mask", 17, 34, 117, 134);
    kW.AddRect("Plane01", 17, 34, 143, 138);  // the view: 100 x 100 at (17, 34)
    kW.AddRect("ChrImg01", 0, 0, 16, 16);
    kW.AddRect("LinkImg", 0, 0, 12, 12);
    kW.AddRect("ParImg", 0, 0, 10, 10);
    kW.AddRect("NPCImg", 0, 0, 8, 8);
    kW.AddStates("MaxBtn", kStates, 3, 124, 40, 140, 56);
    kW.AddStates("MinBtn", kStates, 3, 124, 40, 140, 56);
    kW.AddStates("AllMapBtn", kStates, 3, 124, 60, 140, 76);
    kW.AddStates("ScheduleBtn", kStates, 3, 124, 80, 140, 96);
    kW.AddRect("PartyMatchingDisable", 124, 100, 140, 116);
    kW.AddRect("PartyMatchingEnable", 124, 100, 140, 116);
    kW.AddRect("GuildQuitPanel", 10, 140, 150, 170);
    kW.AddStates("Cls", kStates, 3, 142, 2, 156, 16);
    kW.AddRect("ForceRed", 0, 0, 6, 6);
    kW.AddRect("ForceBlue", 0, 0, 6, 6);
}

bool WriteSampleHudScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    UiSceneWriter kBar;
    AddBarSceneNodes(kBar);
    UiSceneWriter kGauge;
    AddGaugeSceneNodes(kGauge);
    UiSceneWriter kBuff;
    AddBuffSceneNodes(kBuff);
    UiSceneWriter kMiniMap;
    AddMiniMapSceneNodes(kMiniMap);
    return kBuff.Save(kGame + "/BuffDeBuffWin.nif") && kMiniMap.Save(kGame + "/Minimap.nif") && kBar.Save(kGame + "/CastingBar.nif") && kBar.Save(kGame + "/ProductBar.nif") &&
           kGauge.Save(kGame + "/PtyWin.nif");
}
