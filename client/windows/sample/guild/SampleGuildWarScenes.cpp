/*
 * Lays out four guild window scenes as named rectangles in window pixels and saves each one as a
 * skinned scene file. WriteSampleGuildWarScenes makes the target folder, then hands one layout
 * function per file to WriteGuildWarSkinned, which fills a writer, skins it and saves it. The
 * layout functions share nothing but the writer passed in and the header's size constants, so a
 * figure changed there moves the nodes here with it. The tournament schedule computes its places
 * in SampleScheduleSlotRect instead, from the slot number alone.
 */
#include "client/windows/sample/guild/SampleGuildWarScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>

namespace
{
// The literal 3 in this file's AddStates calls is the length of this array, so a state added here
// needs those calls changed too.
const char* const kGwsStates[] = {"Nor", "Click", "Over"};

bool WriteGuildWarSkinned(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    // A fresh writer for each file keeps the nodes of one scene out of the next. The nodes must be
    // in before ApplyUiSkin runs, and Save comes last so that the file holds the skinned result.
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    return kWriter.Save(kPath);
}

// Shares the 480 pixels from x 10 to x 490 equally among iCount columns, so iCount must not be 0.
// iFirst only numbers the nodes: the board's upper list takes 1 to 6 and the lower one 7 to 11,
// which keeps the names distinct within one scene. fY0 and fY1 bound the list's first row.
void AddGuildWarColumns(UiSceneWriter& kW, int iFirst, int iCount, float fY0, float fY1, const char* pcTitleStem)
{
    char acName[32];
    // Six columns come out 80 wide, starting at 10, 90, 170 and so on; five come out 96 wide,
    // starting at 10, 106, 202.
    const float fWidth = 480.0f / static_cast<float>(iCount);
    for (int i = 0; i < iCount; ++i)
    {
        const float fX = 10.0f + fWidth * static_cast<float>(i);
        std::snprintf(acName, sizeof(acName), "%s%02d", pcTitleStem, iFirst + i);
        // The heading is 16 high and ends 2 above the row: with the upper row at 66 it spans y 48
        // to 64. The 2 taken off the right edge leaves a gap before the next column.
        kW.AddStates(acName, kGwsStates, 3, fX, fY0 - 18, fX + fWidth - 2, fY0 - 2);
        std::snprintf(acName, sizeof(acName), "Column%02d", iFirst + i);
        kW.AddRect(acName, fX, fY0 + 1, fX + fWidth - 2, fY1 - 1);
    }
}
}  // namespace

void AddGuildWarBoardSceneNodes(UiSceneWriter& kW)
{
    // Title; the war list (six columns, five rows) with its slide bar; the record list (five
    // columns, five rows) with its page buttons; the declare button.
    kW.AddRect("Frame", 0, 0, kSampleWarBoardSize[0], kSampleWarBoardSize[1]);
    kW.AddRect("Theme", 0, 0, kSampleWarBoardSize[0], 20);
    kW.AddRect("WinTitle", 20, 2, 480, 18);
    kW.AddStates("Cls", kGwsStates, 3, 500, 2, 516, 18);
    kW.AddRect("Panel01", 4, 22, 516, 196);
    kW.AddRect("Panel02", 4, 198, 516, 380);
    kW.AddRect("GuildList", 10, 24, 490, 40);
    AddGuildWarColumns(kW, 1, 6, kSampleWarRowRect[1], kSampleWarRowRect[3], "Title");
    // The text area spans all five rows of 16, y 66 to 146, while the three bar nodes after it
    // cover the first row only.
    kW.AddRect("Text01", 10, kSampleWarRowRect[1], 490, kSampleWarRowRect[1] + 5 * 16);
    kW.AddRect("ColumnBarNor", 10, kSampleWarRowRect[1], 490, kSampleWarRowRect[3]);
    kW.AddRect("ColumnBarClick", 10, kSampleWarRowRect[1], 490, kSampleWarRowRect[3]);
    kW.AddRect("ColumnBarOver", 10, kSampleWarRowRect[1], 490, kSampleWarRowRect[3]);
    // The bar's node stands 21 to the right of where the bar is shown.
    kW.AddRect("SlideBar", 514, kSampleWarRowRect[1] + 12, 526, kSampleWarRowRect[1] + 68);
    // Button, track and button fill the same 80 pixels as the five rows: 66 to 78, 78 to 134 and
    // 134 to 146.
    kW.AddStates("SlideBar_UpBtn", kGwsStates, 3, 514, kSampleWarRowRect[1], 526, kSampleWarRowRect[1] + 12);
    kW.AddStates("SlideBar_DnBtn", kGwsStates, 3, 514, kSampleWarRowRect[1] + 68, 526, kSampleWarRowRect[1] + 80);
    kW.AddRect("SlideBar_SlideBtnMiddle", 514, kSampleWarRowRect[1] + 12, 526, kSampleWarRowRect[1] + 24);
    kW.AddRect("GuildWarList", 10, 200, 490, 216);
    AddGuildWarColumns(kW, 7, 5, kSampleRecordRowRect[1], kSampleRecordRowRect[3], "Title");
    kW.AddRect("Text02", 10, kSampleRecordRowRect[1], 490, kSampleRecordRowRect[1] + 5 * 16);
    kW.AddRect("ColumnBarNor01", 10, kSampleRecordRowRect[1], 490, kSampleRecordRowRect[3]);
    kW.AddRect("ColumnBarClick01", 10, kSampleRecordRowRect[1], 490, kSampleRecordRowRect[3]);
    kW.AddRect("ColumnBarOver01", 10, kSampleRecordRowRect[1], 490, kSampleRecordRowRect[3]);
    // These names carry the state in the middle, as in "SlideBar_UpBtnNor01", so they are spelled
    // out here one state at a time.
    for (const char* pcState : kGwsStates)
    {
        char acName[40];
        std::snprintf(acName, sizeof(acName), "SlideBar_UpBtn%s01", pcState);
        kW.AddRect(acName, 494, kSampleRecordRowRect[1], 510, kSampleRecordRowRect[1] + 16);
        std::snprintf(acName, sizeof(acName), "SlideBar_DnBtn%s01", pcState);
        // With the first row at 236 this spans y 300 to 316, flush with the bottom of "Text02".
        kW.AddRect(acName, 494, kSampleRecordRowRect[1] + 64, 510, kSampleRecordRowRect[1] + 80);
    }
    kW.AddStates("GuildWarApply", kGwsStates, 3, kSampleDeclareRect[0], kSampleDeclareRect[1], kSampleDeclareRect[2],
                 kSampleDeclareRect[3]);
}

void AddGuildMenuSceneNodes(UiSceneWriter& kW)
{
    // Title and seven buttons, one scene for every menu that reads it: the member and master
    // menus use the first two, the tournament menu four, the guild NPC menu six, the academy menu
    // seven.
    kW.AddRect("Frame", 0, 0, kSampleGuildMenuSize[0], kSampleGuildMenuSize[1]);
    kW.AddRect("Theme", 0, 0, kSampleGuildMenuSize[0], 20);
    kW.AddRect("WinTitle", 10, 2, 180, 18);
    kW.AddStates("Cls", kGwsStates, 3, 180, 2, 196, 18);
    kW.AddRect("Panel01", 4, 22, 196, 120);
    kW.AddRect("Panel02", 4, 122, 196, 236);
    char acStem[16];
    for (int i = 0; i < 7; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "Btn%02d", i + 1);
        // The tops run 30, 60 and so on to 210, so the seventh button ends at 234 inside the 240
        // high window. An eighth would start at 240, below the frame.
        const float fY = kSampleGuildMenuButtonTop + kSampleGuildMenuButtonStep * static_cast<float>(i);
        kW.AddStates(acStem, kGwsStates, 3, 20, fY, 180, fY + 24);
    }
}

void AddGuildTendencySceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, kSampleTendencySize[0], kSampleTendencySize[1]);
    kW.AddRect("Theme", 0, 0, kSampleTendencySize[0], 20);
    kW.AddRect("WinTitle", 10, 2, 290, 18);
    kW.AddRect("Panel01", 4, 22, 296, 106);
    kW.AddRect("Panel02", 4, 108, 296, 196);
    const char* const apcLines[3] = {"Text01", "Text02", "Text03"};
    for (int i = 0; i < 3; ++i)
        kW.AddRect(apcLines[i], kSampleTendencyLines[i][0], kSampleTendencyLines[i][1], kSampleTendencyLines[i][2],
                   kSampleTendencyLines[i][3]);
    const char* const apcRadio[2] = {"RadioBox01", "RadioBox02"};
    // Each radio box shares its middle with its label line: y 64 for the first pair (54 to 74
    // beside 55 to 73) and y 90 for the second. Moving one table without the other breaks that.
    for (int i = 0; i < 2; ++i)
        kW.AddRect(apcRadio[i], kSampleTendencyRadio[i][0], kSampleTendencyRadio[i][1], kSampleTendencyRadio[i][2],
                   kSampleTendencyRadio[i][3]);
    const char* const apcButtons[2] = {"Btn01", "Btn02"};
    for (int i = 0; i < 2; ++i)
        kW.AddRect(apcButtons[i], kSampleTendencyButtons[i][0], kSampleTendencyButtons[i][1],
                   kSampleTendencyButtons[i][2], kSampleTendencyButtons[i][3]);
}

// Finds the slot's round by subtracting whole rounds, then places it in that round's column.
// uiSlot must be 0 to 30: the round stops at 4, so 31 would land at y 530, below the 420 high
// window.
void SampleScheduleSlotRect(unsigned uiSlot, float (&rfRect)[4])
{
    // Round r (0-4) holds 16 >> r slots, each twice as far apart as the round before.
    unsigned uiRound = 0;
    unsigned uiFirst = 0;
    // uiFirst is the first slot of the round being tried. Slot 25 passes 16 and then 24, and stops
    // in round 2 as the second slot there, since 25 is below 28.
    while (uiRound < 4 && uiSlot >= uiFirst + (16u >> uiRound))
    {
        uiFirst += 16u >> uiRound;
        ++uiRound;
    }
    const float fStep = 20.0f * static_cast<float>(1u << uiRound);
    const float fX = 10.0f + 110.0f * static_cast<float>(uiRound);
    // The half step centres a slot between the two that lead to it. Slot 16 has step 40 and y 70,
    // so its middle is 79, halfway between the middles of slots 0 and 1 at 69 and 89.
    const float fY = 60.0f + (fStep - 20.0f) / 2.0f + fStep * static_cast<float>(uiSlot - uiFirst);
    rfRect[0] = fX;
    rfRect[1] = fY;
    rfRect[2] = fX + 100.0f;
    rfRect[3] = fY + 18.0f;
}

void AddTournamentScheduleSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel01", 0, 0, 600, 420);
    kW.AddRect("Theme", 0, 0, 600, 20);
    kW.AddStates("Cls", kGwsStates, 3, 580, 2, 596, 18);
    kW.AddRect("Panel02", 4, 22, 596, 416);
    kW.AddRect("Text01", 10, 24, 590, 40);
    kW.AddRect("Text03", 10, 42, 300, 58);
    char acStem[24];
    // 16 + 8 + 4 + 2 + 1 slots make 31. The bounds in the name chain below must match the rounds
    // SampleScheduleSlotRect works out, or names and places drift apart.
    for (unsigned uiSlot = 0; uiSlot < 31; ++uiSlot)
    {
        // Only the first round passes 9, so it alone picks between two formats: slot 8 becomes
        // "Step1_09" and slot 9 "Step1_10".
        if (uiSlot < 16)
            std::snprintf(acStem, sizeof(acStem), uiSlot + 1 < 10 ? "Step1_0%u" : "Step1_%u", uiSlot + 1);
        else if (uiSlot < 24)
            std::snprintf(acStem, sizeof(acStem), "Step2_0%u", uiSlot - 15);
        else if (uiSlot < 28)
            std::snprintf(acStem, sizeof(acStem), "Step3_0%u", uiSlot - 23);
        else if (uiSlot < 30)
            std::snprintf(acStem, sizeof(acStem), "Step4_0%u", uiSlot - 27);
        else
            std::snprintf(acStem, sizeof(acStem), "Step5_01");
        float afRect[4];
        SampleScheduleSlotRect(uiSlot, afRect);
        kW.AddStates(acStem, kGwsStates, 3, afRect[0], afRect[1], afRect[2], afRect[3]);
    }
    kW.AddRect("Panel03", 440, 330, 590, 410);
}

bool WriteSampleGuildWarScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    // In the lines that follow, the write stands left of "&& bOk" so that it runs even after an
    // earlier file failed; the other way round, one failure would skip the rest.
    bool bOk = WriteGuildWarSkinned(kGame + "/GuildWarMenu.nif", AddGuildWarBoardSceneNodes);
    bOk = WriteGuildWarSkinned(kGame + "/GuildMenu.nif", AddGuildMenuSceneNodes) && bOk;
    bOk = WriteGuildWarSkinned(kGame + "/GuildChangeAttribute.nif", AddGuildTendencySceneNodes) && bOk;
    bOk = WriteGuildWarSkinned(kGame + "/GuildTornament.nif", AddTournamentScheduleSceneNodes) && bOk;
    return bOk;
}
