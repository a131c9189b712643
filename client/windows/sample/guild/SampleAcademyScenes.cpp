/*
 * Builds the academy windows from a few shared layout helpers and saves each as a skinned scene
 * file. The helpers place the title bar, a list with headers, its slide bar and a row of buttons
 * from a few measures, and the Add...SceneNodes functions combine them with nodes of their own.
 * WriteSampleAcademyScenes passes each of these functions to WriteAcademySkinned, which uses a new
 * writer per file. The editor and menu layouts are borrowed from the guild windows.
 */
#include "client/windows/sample/guild/SampleAcademyScenes.h"

#include "client/windows/sample/guild/SampleGuildScenes.h"
#include "client/windows/sample/guild/SampleGuildWarScenes.h"

#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>

namespace
{
const char* const kAcademyStates[] = {"Nor", "Click", "Over"};

// The tab labels are pointed in every scene, also in those such as the ranking list that add no
// tab row. pfnNodes is called unchecked and must not be null.
bool WriteAcademySkinned(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    PointCommunityTabLabels(kWriter);
    return kWriter.Save(kPath);
}

// The title and close button are measured from the right edge, so they follow the width: at 380
// the close button spans 362 to 378.
void AcademyHead(UiSceneWriter& kW, float fW, float fH)
{
    kW.AddRect("Frame", 0, 0, fW, fH);
    kW.AddRect("Theme", 0, 0, fW, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, fW - 20, 18);
    kW.AddStates("Cls", kAcademyStates, 3, fW - 18, 2, fW - 2, 18);
}

// fY0 and fY1 are the outer ends, buttons included, and callers pass the list's own top and
// bottom. For 60 and 200 the track runs from 72 to 188 and the slider starts at 72. Below a height
// of 36 the slider would no longer fit between the buttons.
void AcademySlideBar(UiSceneWriter& kW, float fX, float fY0, float fY1)
{
    kW.AddRect("SlideBar", fX, fY0 + 12, fX + 12, fY1 - 12);
    kW.AddStates("SlideBar_UpBtn", kAcademyStates, 3, fX, fY0, fX + 12, fY0 + 12);
    kW.AddStates("SlideBar_DnBtn", kAcademyStates, 3, fX, fY1 - 12, fX + 12, fY1);
    kW.AddRect("SlideBar_SlideBtnMiddle", fX, fY0 + 12, fX + 12, fY0 + 24);
}

// Header buttons "Title01".. over a list area with one row of cells of the given widths.
void AcademyColumns(UiSceneWriter& kW, const char* pcArea, float fX, float fTop, float fBottom,
                    std::initializer_list<float> kWidths, int iFirstColumn = 1)
{
    // fLeft walks over the columns and ends as the right edge of the list, which is why the area
    // and row bars are added after the loop. With the page's widths 90, 70, 50, 60 and 74 from x 8
    // the columns start at 8, 98, 168, 218 and 278, and the edge is 352.
    char acName[32];
    float fLeft = fX;
    int i = 0;
    for (float fWidth : kWidths)
    {
        std::snprintf(acName, sizeof(acName), "Title%02d", i + 1);
        kW.AddStates(acName, kAcademyStates, 3, fLeft, fTop - 16, fLeft + fWidth - 2, fTop - 2);
        // iFirstColumn shifts the cell names only; the headers count from "Title01" in any case.
        std::snprintf(acName, sizeof(acName), "Column%02d", iFirstColumn + i);
        kW.AddRect(acName, fLeft, fTop + 1, fLeft + fWidth - 2, fTop + 13);
        fLeft += fWidth;
        ++i;
    }
    kW.AddRect(pcArea, fX, fTop, fLeft, fBottom);
    // The row is 14 high from fTop. The row constants in the header repeat this result, {8, 60,
    // 352, 74} for the member list, so changed widths or tops have to be carried over there.
    kW.AddRect("ColumnBarNor", fX, fTop, fLeft, fTop + 14);
    kW.AddRect("ColumnBarClick", fX, fTop, fLeft, fTop + 14);
    kW.AddRect("ColumnBarOver", fX, fTop, fLeft, fTop + 14);
}

void AcademyButtons(UiSceneWriter& kW, int iCount, float fX, float fY, float fWidth)
{
    char acStem[16];
    for (int i = 0; i < iCount; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "Btn%02d", i + 1);
        // Buttons stand 4 apart: with a width of 80 from x 8 they start at 8, 92 and 176.
        kW.AddStates(acStem, kAcademyStates, 3, fX + i * (fWidth + 4), fY, fX + i * (fWidth + 4) + fWidth, fY + 18);
    }
}
}  // namespace

void AddAcademyPageSceneNodes(UiSceneWriter& kW)
{
    // Member list (five columns) with its bar, the three info lines, the notice list with its
    // bar, the buttons and the community tabs.
    AcademyHead(kW, 380, kCommunityPageHeight);
    kW.AddRect("Panel01", 4, 22, 376, 396);
    AcademyColumns(kW, "SubText01", 8, 60, 200, {90, 70, 50, 60, 74});
    kW.AddRect("SubText02", 8, 270, 352, 340);
    kW.AddRect("ColumnBarNor01", 8, 270, 352, 284);
    kW.AddRect("Column06", 8, 271, 352, 283);
    AcademySlideBar(kW, 356, 60, 200);
    kW.AddRect("SlideBar01", 356, 282, 368, 328);
    char acName[40];
    for (const char* pcButton : {"Up", "Dn"})
        for (const char* pcState : {"Nor", "Click", "Over"})
        {
            // The second bar's names carry the "01" after the state, as in "SlideBar_UpBtnNor01",
            // so they are put together here and not through AddStates.
            std::snprintf(acName, sizeof(acName), "SlideBar_%sBtn%s01", pcButton, pcState);
            // The upper button sits at 270 and the lower at 328, the two ends of the 282 to 328
            // track; together they cover the height of "SubText02".
            const float fTop = pcButton[0] == 'U' ? 270.0f : 328.0f;
            kW.AddRect(acName, 356, fTop, 368, fTop + 12);
        }
    kW.AddRect("Text01", 8, 224, 352, 238);
    AcademyButtons(kW, 3, 8, 346, 80);
    // Continues the row of three at the same step of 84, but under the number 05; there is no
    // "Btn04" here.
    kW.AddStates("Btn05", kAcademyStates, 3, 260, 346, 340, 364);
    AddCommunityTabRow(kW, kAcademyStates, 8);
}



void AddAcademyRankingSceneNodes(UiSceneWriter& kW)
{
    AcademyHead(kW, 320, 300);
    kW.AddRect("Panel01", 4, 22, 316, 296);
    kW.AddRect("Panel03", 4, 24, 316, 56);
    kW.AddRect("FinalRecruitDate", 8, 28, 150, 44);
    kW.AddRect("Date", 160, 28, 300, 44);
    // The widths add up to 284, so the list ends at 292 and leaves 4 pixels before the slide bar
    // at 296.
    AcademyColumns(kW, "Panel02", 8, 80, 250, {50, 90, 90, 54});
    AcademySlideBar(kW, 296, 80, 250);
    AcademyButtons(kW, 3, 8, 270, 90);
}

void AddAcademyHonorSceneNodes(UiSceneWriter& kW)
{
    AcademyHead(kW, 380, 320);
    kW.AddRect("Panel01", 4, 22, 376, 316);
    kW.AddRect("Panel03", 4, 24, 376, 76);
    kW.AddRect("Guild01", 8, 26, 100, 40);
    // The academy name's box holds about twelve letters: a longer name is shortened.
    kW.AddRect("Title1Desc", 104, 26, 204, 40);
    kW.AddRect("Guild02", 8, 42, 100, 56);
    kW.AddRect("Title2Desc", 104, 42, 300, 56);
    kW.AddRect("Guild03", 8, 58, 100, 72);
    kW.AddRect("Title3Desc", 104, 58, 300, 72);
    AcademyColumns(kW, "Panel02", 8, 100, 270, {90, 70, 40, 70, 70});
    AcademySlideBar(kW, 356, 100, 270);
    AcademyButtons(kW, 1, 140, 290, 90);
}

void AddAcademySelectSceneNodes(UiSceneWriter& kW)
{
    AcademyHead(kW, 380, 300);
    kW.AddRect("Plane", 4, 22, 376, 296);
    AcademyColumns(kW, "Plane01", 8, 50, 250, {90, 90, 50, 50, 56});
    AcademySlideBar(kW, 356, 50, 250);
    AcademyButtons(kW, 3, 8, 270, 100);
}

void AddAcademyGiftSceneNodes(UiSceneWriter& kW)
{
    // Ten bands of four coin boxes, the storage money row, the summary and three buttons.
    AcademyHead(kW, 340, 400);
    kW.AddRect("Panel01", 4, 22, 336, 60);
    kW.AddRect("Panel02", 4, 62, 336, 396);
    kW.AddRect("GuildInfoText", 8, 28, 330, 42);
    char acName[32];
    const char* const apcCoins[] = {"GemInput", "GoldInput", "SilverInput", "CopperInput"};
    // The eleventh pass adds coin boxes without a "Level" label, from "GemInput11" to
    // "CopperInput11". It starts at y 70 + 240 = 310 and ends at 330, above the buttons at 340.
    for (int r = 1; r <= 11; ++r)
    {
        const float fY = 70.0f + (r - 1) * 24;
        if (r <= 10)
        {
            std::snprintf(acName, sizeof(acName), "Level%02d", r);
            kW.AddRect(acName, 8, fY, 80, fY + 18);
        }
        for (int c = 0; c < 4; ++c)
        {
            std::snprintf(acName, sizeof(acName), "%s%02d", apcCoins[c], r);
            // Boxes are 54 wide in steps of 60, so the fourth spans 270 to 324.
            kW.AddRect(acName, 90.0f + c * 60, fY, 144.0f + c * 60, fY + 20);
        }
    }
    AcademyButtons(kW, 3, 8, 340, 100);
}

bool WriteSampleAcademyScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    bool bOk = WriteAcademySkinned(kGame + "/GuildAcademyWin.nif", AddAcademyPageSceneNodes);
    // The editor and menu files have the same paths as in WriteSampleGuildScenes and are made by
    // the same node functions and steps. A change to the skinning helper on one side would make
    // the result depend on which writer runs last.
    bOk = WriteAcademySkinned(kGame + "/GuildEditor.nif", AddGuildEditorSceneNodes) && bOk;
    bOk = WriteAcademySkinned(kGame + "/GuildMenu.nif", AddGuildMenuSceneNodes) && bOk;
    bOk = WriteAcademySkinned(kGame + "/GuildAcademyRanking.nif", AddAcademyRankingSceneNodes) && bOk;
    bOk = WriteAcademySkinned(kGame + "/GuildAcademyHonor.nif", AddAcademyHonorSceneNodes) && bOk;
    bOk = WriteAcademySkinned(kGame + "/GuildAcademySelect.nif", AddAcademySelectSceneNodes) && bOk;
    bOk = WriteAcademySkinned(kGame + "/GuildAcademyGift.nif", AddAcademyGiftSceneNodes) && bOk;
    return bOk;
}
