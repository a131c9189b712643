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
    return kBuff.Save(kGame + "/BuffDeBuffWin.nif") && kBar.Save(kGame + "/CastingBar.nif") && kBar.Save(kGame + "/ProductBar.nif") &&
           kGauge.Save(kGame + "/PtyWin.nif");
}
