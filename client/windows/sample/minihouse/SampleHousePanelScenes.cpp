/*
 * Lays out five house windows as named rectangles and writes each as a skinned scene file. The
 * information, settings and portal list tabs share one size and start with AddHousePanelFrame,
 * which gives them the same border, title and tab strip; the repair and action menu windows set
 * their own frames. WriteHousePanelSkinned takes every scene through the same steps: add nodes,
 * skin them, point the tabs, save.
 */
#include "client/windows/sample/minihouse/SampleHousePanelScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>

namespace
{
// The order matters: calls with a count of 2 take only the first two entries, Nor and Click, for
// switches that have no Over look.
const char* const kHousePanelStates[] = {"Nor", "Click", "Over"};
constexpr float kPanelW = 280;
constexpr float kPanelH = 320;

// The result of PointUiSkinHouseTabs is not checked, as the repair and action menu scenes do not
// go through AddHousePanelFrame and so lack the strip it adds.
bool WriteHousePanelSkinned(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    // The six house tabs, where the scene has them, show their captions.
    PointUiSkinHouseTabs(kWriter);
    return kWriter.Save(kPath);
}

// The frame, theme, title, close button and the six tab buttons of a house panel tab.
void AddHousePanelFrame(UiSceneWriter& kW)
{
    // The rectangles follow kPanelW and kPanelH, but the tab positions below are fixed numbers, so
    // a narrower panel would need a new tab pitch.
    kW.AddRect("Frame", 0, 0, kPanelW, kPanelH);
    kW.AddRect("Theme", 0, 0, kPanelW, 20);
    kW.AddRect("WinTitle", 20, 2, kPanelW - 40, 18);
    kW.AddStates("Cls", kHousePanelStates, 3, kPanelW - 20, 2, kPanelW - 4, 18);
    kW.AddRect("Panel01", 4, 46, kPanelW - 4, kPanelH - 4);
    char acName[24];
    for (int i = 1; i <= 6; ++i)
    {
        // Tabs are 42 wide at a pitch of 45: the first begins at 6, the sixth at 231 and ends at
        // 273, within the width of 280.
        const float fX = 6.0f + 45.0f * static_cast<float>(i - 1);
        for (const char* pcState : {"BtnNor0", "BtnClick0", "BtnOver0"})
        {
            std::snprintf(acName, sizeof(acName), "%s%d", pcState, i);
            kW.AddRect(acName, fX, 24, fX + 42, 42);
        }
    }
}

// A 12 unit button caps each end and the track fills the space between, with the slider at its
// top. From 176 to 310 the track runs from 188 to 298 and the slider from 188 to 200. The bar must
// be at least 36 high, or the slider would reach past the track.
void AddHousePanelSlideBar(UiSceneWriter& kW, float fX, float fY0, float fY1)
{
    kW.AddRect("SlideBar", fX, fY0 + 12, fX + 12, fY1 - 12);
    kW.AddStates("SlideBar_UpBtn", kHousePanelStates, 3, fX, fY0, fX + 12, fY0 + 12);
    kW.AddStates("SlideBar_DnBtn", kHousePanelStates, 3, fX, fY1 - 12, fX + 12, fY1);
    kW.AddRect("SlideBar_SlideBtnMiddle", fX, fY0 + 12, fX + 12, fY0 + 24);
}
}  // namespace

void AddHouseInfoSceneNodes(UiSceneWriter& kW)
{
    AddHousePanelFrame(kW);
    kW.AddRect("Panel02", 8, 50, kPanelW - 8, 150);
    kW.AddRect("Panel04", 8, 156, kPanelW - 8, 172);
    kW.AddRect("Panel05", 8, 174, kPanelW - 8, kPanelH - 8);
    const char* apcLabels[4] = {"Text01", "Text02", "Text03", "Text04"};
    const char* apcFields[4] = {"TextField01", "TextField02", "TextField03", "TextField04"};
    for (int i = 0; i < 4; ++i)
    {
        // Four rows at a pitch of 24, from 52 to 124; the last ends at 142, inside Panel02.
        const float fY = 52.0f + 24.0f * static_cast<float>(i);
        kW.AddRect(apcLabels[i], 10, fY, 100, fY + 18);
        kW.AddRect(apcFields[i], 104, fY, kPanelW - 10, fY + 18);
    }
    // The list ends at kPanelW - 24 = 256 and the slide bar begins at 260, leaving a gap of 4. The
    // header row takes the top 16 units of the list box, with the column captions set inside it.
    kW.AddRect("ColumnBox", 10, 176, kPanelW - 24, kPanelH - 10);
    kW.AddStates("ColumnBar", kHousePanelStates, 3, 10, 176, kPanelW - 24, 192);
    kW.AddRect("Column01", 12, 177, 170, 191);
    kW.AddRect("Column02", 172, 177, kPanelW - 26, 191);
    AddHousePanelSlideBar(kW, kPanelW - 20, 176, kPanelH - 10);
}

void AddHouseSettingSceneNodes(UiSceneWriter& kW)
{
    AddHousePanelFrame(kW);
    kW.AddRect("Panel02", 8, 50, kPanelW - 8, 170);
    kW.AddRect("Panel03", 8, 174, kPanelW - 8, 270);
    kW.AddRect("Panel04", 8, 274, kPanelW - 8, kPanelH - 8);
    kW.AddRect("Text01", 10, 52, 100, 70);
    kW.AddRect("TextField01", 104, 52, kPanelW - 10, 70);
    kW.AddRect("Text04", 10, 76, 100, 94);
    kW.AddRect("TextField04", 104, 76, 140, 94);
    kW.AddRect("Text03", 146, 76, kPanelW - 10, 94);
    kW.AddRect("Text02", 10, 100, 100, 118);
    // The two-look switch stands between the caption "Text02" on its left and "Text02_1" on its
    // right; Text05 below repeats the pattern.
    kW.AddStates("Text02", kHousePanelStates, 2, 104, 100, 122, 118);
    kW.AddRect("Text02_1", 126, 100, 180, 118);
    kW.AddRect("TextField03", 184, 100, kPanelW - 10, 118);
    kW.AddRect("Text05", 10, 124, 100, 142);
    kW.AddStates("Text05", kHousePanelStates, 2, 104, 124, 122, 142);
    kW.AddRect("Text05_1", 126, 124, 180, 142);
    kW.AddRect("Text06", 10, 176, kPanelW - 10, 194);
    kW.AddRect("TextField06", 12, 196, kPanelW - 12, 266);
    kW.AddRect("OKBtnNor", 100, 284, 180, 306);
    kW.AddRect("OKBTNClick", 100, 284, 180, 306);
    kW.AddRect("OKBtnOver", 100, 284, 180, 306);
}

void AddHousePortalListSceneNodes(UiSceneWriter& kW)
{
    AddHousePanelFrame(kW);
    kW.AddRect("Panel02", 8, 50, kPanelW - 8, 260);
    kW.AddRect("Panel03", 8, 264, kPanelW - 8, kPanelH - 8);
    // Panel04 is a single unit square in the corner of Panel03: the name is present in the scene
    // but covers next to nothing.
    kW.AddRect("Panel04", 8, 264, 9, 265);
    kW.AddRect("ColumnBox", 10, 54, kPanelW - 24, 256);
    kW.AddStates("ColumnBar", kHousePanelStates, 3, 10, 54, kPanelW - 24, 70);
    kW.AddRect("Column01", 12, 55, kPanelW - 26, 69);
    AddHousePanelSlideBar(kW, kPanelW - 20, 54, 256);
    // The spelling "OKBTNClick" differs from its neighbours, so no one stem yields all three names
    // and each is written out.
    kW.AddRect("OKBtnNor", 40, 280, 120, 302);
    kW.AddRect("OKBTNClick", 40, 280, 120, 302);
    kW.AddRect("OKBtnOver", 40, 280, 120, 302);
    kW.AddRect("CancelBtnNor", 160, 280, 240, 302);
    kW.AddRect("CancelBTNClick", 160, 280, 240, 302);
    kW.AddRect("CancelBtnOver", 160, 280, 240, 302);
}

void AddHouseRepairSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 260, 170);
    kW.AddRect("WinTitle", 20, 2, 220, 18);
    kW.AddStates("Cls", kHousePanelStates, 3, 240, 2, 256, 18);
    kW.AddRect("Plane", 4, 22, 256, 166);
    kW.AddRect("Panel01", 8, 26, 252, 120);
    kW.AddRect("IconSlot", 12, 30, 44, 62);
    kW.AddRect("Text01", 50, 30, 250, 48);
    kW.AddRect("Text02", 12, 70, 110, 88);
    kW.AddRect("TextVal02", 114, 70, 250, 88);
    kW.AddRect("Text03", 12, 94, 110, 112);
    kW.AddRect("TextVal03", 114, 94, 250, 112);
    // The two buttons lie evenly about the middle of the 260 wide window, each 10 units from x =
    // 130.
    kW.AddStates("Btn01", kHousePanelStates, 3, 40, 134, 120, 158);
    kW.AddStates("Btn02", kHousePanelStates, 3, 140, 134, 220, 158);
}

void AddHouseActionMenuSceneNodes(UiSceneWriter& kW)
{
    // Three rows of five action buttons over a column of five menu buttons.
    kW.AddRect("Frame", 0, 0, 200, 250);
    kW.AddRect("WinTitle", 10, 2, 190, 18);
    kW.AddRect("Panel01", 4, 22, 196, 246);
    char acStem[16];
    for (int i = 0; i < 15; ++i)
    {
        // For i = 7 the column is 2 and the row 1, which puts "Btn08" at (86, 60). The third row
        // ends at 126, just above the menu buttons at 132.
        const float fX = 14.0f + 36.0f * static_cast<float>(i % 5);
        const float fY = 26.0f + 34.0f * static_cast<float>(i / 5);
        std::snprintf(acStem, sizeof(acStem), "Btn%02d", i + 1);
        kW.AddStates(acStem, kHousePanelStates, 3, fX, fY, fX + 32, fY + 32);
    }
    for (int i = 0; i < 5; ++i)
    {
        // The fifth menu button spans 220 to 240, so a sixth at this pitch would run out of
        // Panel01, which ends at 246.
        const float fY = 132.0f + 22.0f * static_cast<float>(i);
        std::snprintf(acStem, sizeof(acStem), "MenuBtn%02d", i + 1);
        kW.AddStates(acStem, kHousePanelStates, 3, 30, fY, 170, fY + 20);
    }
}

bool WriteSampleHousePanelScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    // The folder has to exist before the first save; without it nothing is written and the result
    // is false.
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    bool bOk = WriteHousePanelSkinned(kGame + "/MiniHomeInfo.nif", AddHouseInfoSceneNodes);
    // Each write stands left of "&& bOk", so a failed scene does not keep the following ones from
    // being written.
    bOk = WriteHousePanelSkinned(kGame + "/MiniHomeSetting.nif", AddHouseSettingSceneNodes) && bOk;
    bOk = WriteHousePanelSkinned(kGame + "/MiniHomePortalList.nif", AddHousePortalListSceneNodes) && bOk;
    bOk = WriteHousePanelSkinned(kGame + "/MyHomeRepairKit.nif", AddHouseRepairSceneNodes) && bOk;
    bOk = WriteHousePanelSkinned(kGame + "/MyHomeMenu.nif", AddHouseActionMenuSceneNodes) && bOk;
    return bOk;
}
