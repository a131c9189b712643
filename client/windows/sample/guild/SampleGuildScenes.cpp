/*
 * Describes the guild windows as named rectangles and saves them as skinned scene files. Each
 * Add...SceneNodes function writes its coordinates out directly, relative to the window's top left
 * corner, and keeps no state outside the writer it is given. WriteGuildSkinned runs one such
 * function on a new writer, then skins, labels and saves; WriteSampleGuildScenes does this for
 * each file after making the folder. The editor layout also serves the academy's writer, so a
 * change to it shows in both sets.
 */
#include "client/windows/sample/guild/SampleGuildScenes.h"

#include "client/windows/sample/guild/SampleGuildWarScenes.h"

#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>

namespace
{
// The order and spelling matter: these words become the endings of node names, both through
// AddStates and in the loops that build "ColumnBar" names.
const char* const kGuildStates[] = {"Nor", "Click", "Over"};

// The skin is applied once all nodes exist, and the tab labels follow on the skinned scene.
// Windows without a tab row, such as the name change, take the same path. The result is that of
// Save alone, and pfnNodes must not be null.
bool WriteGuildSkinned(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    PointCommunityTabLabels(kWriter);
    return kWriter.Save(kPath);
}
}  // namespace

// Shares kCommunityPageHeight with the academy page, so both pages keep one height when that
// constant changes.
void AddGuildWinSceneNodes(UiSceneWriter& kW)
{
    // Title; the member list (five columns) with its headers and slide bar; the four count lines;
    // the notice view with its own bar; the tournament line; the buttons and the six tabs.
    kW.AddRect("Frame", 0, 0, 360, kCommunityPageHeight);
    kW.AddRect("Theme", 0, 0, 360, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 340, 18);
    kW.AddStates("Cls", kGuildStates, 3, 342, 2, 358, 18);
    kW.AddRect("Panel01", 4, 22, 356, 372);
    char acName[32];
    for (int i = 0; i < 5; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Title%02d", i + 1);
        // Five columns in steps of 64, each 62 wide: the last spans 264 to 326, within the list's
        // right edge at 330. The cells below use the same sums, so headers and cells stay in line.
        kW.AddStates(acName, kGuildStates, 3, 8.0f + i * 64.0f, 24, 70.0f + i * 64.0f, 38);
    }
    kW.AddRect("SubText01", 8, 40, 330, 166);
    // The three looks of the row bar lie on the first row only, 14 high; the list box of 126 has
    // room for nine such rows.
    for (const char* pcState : kGuildStates)
    {
        std::snprintf(acName, sizeof(acName), "ColumnBar%s", pcState);
        kW.AddRect(acName, 8, 40, 330, 54);
    }
    for (int i = 0; i < 5; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Column%02d", i + 1);
        kW.AddRect(acName, 8.0f + i * 64.0f, 41, 70.0f + i * 64.0f, 53);
    }
    // The track fills the space between the two buttons, 52 to 154, and the buttons end level with
    // the list at 40 and 166.
    kW.AddRect("SlideBar", 334, 52, 346, 154);
    kW.AddStates("SlideBar_UpBtn", kGuildStates, 3, 334, 40, 346, 52);
    kW.AddStates("SlideBar_DnBtn", kGuildStates, 3, 334, 154, 346, 166);
    kW.AddRect("SlideBar_SlideBtnMiddle", 334, 52, 346, 64);
    kW.AddRect("Text01", 8, 170, 330, 212);
    kW.AddRect("SubText02", 8, 216, 330, 326);
    kW.AddRect("ColumnBarNor01", 8, 216, 330, 228);
    // The notice line is numbered on from the five member columns, so it needs a new number if a
    // sixth column is added above.
    kW.AddRect("Column06", 8, 216, 330, 228);
    kW.AddRect("SlideBar01", 334, 228, 346, 314);
    // The second bar's state names end in "01" after the state word, so each look is added by
    // hand; the three looks of a button must keep the same rectangle.
    kW.AddRect("SlideBar_UpBtnNor01", 334, 216, 346, 228);
    kW.AddRect("SlideBar_UpBtnClick01", 334, 216, 346, 228);
    kW.AddRect("SlideBar_UpBtnOver01", 334, 216, 346, 228);
    kW.AddRect("SlideBar_DnBtnNor01", 334, 314, 346, 326);
    kW.AddRect("SlideBar_DnBtnClick01", 334, 314, 346, 326);
    kW.AddRect("SlideBar_DnBtnOver01", 334, 314, 346, 326);
    kW.AddRect("Text02", 8, 330, 330, 344);
    kW.AddStates("Btn01", kGuildStates, 3, 8, 348, 88, 366);
    kW.AddStates("Btn02", kGuildStates, 3, 92, 348, 172, 366);
    kW.AddStates("Btn03", kGuildStates, 3, 176, 348, 256, 366);
    // The row steps by 84 and skips the number 04, as on the academy page.
    kW.AddStates("Btn05", kGuildStates, 3, 260, 348, 340, 366);
    AddCommunityTabRow(kW, kGuildStates, 8);
}

// Used for the guild's and the academy's notice alike, both saved as "GuildEditor.nif".
void AddGuildEditorSceneNodes(UiSceneWriter& kW)
{
    // Title, the notice box, OK and cancel.
    kW.AddRect("Frame", 0, 0, 300, 240);
    kW.AddRect("Theme", 0, 0, 300, 20);
    kW.AddRect("WinTitle", 20, 2, 280, 18);
    kW.AddStates("Cls", kGuildStates, 3, 282, 2, 298, 18);
    kW.AddRect("Panel01", 4, 22, 296, 236);
    kW.AddRect("Text01", 10, 28, 290, 200);
    kW.AddStates("AddFrnd", kGuildStates, 3, 60, 208, 140, 228);
    // The cancel button has the stem of the OK button with "01" behind the state, which is why it
    // is written out look by look. The two buttons leave 60 pixels free on either side of the 300
    // wide window.
    kW.AddRect("AddFrndNor01", 160, 208, 240, 228);
    kW.AddRect("AddFrndClick01", 160, 208, 240, 228);
    kW.AddRect("AddFrndOver01", 160, 208, 240, 228);
}

void AddGuildListSceneNodes(UiSceneWriter& kW)
{
    // Title; six headers over the six-column list with its slide bar; the count, the search-kind
    // button, the search box and button, and the show-all button.
    kW.AddRect("Frame", 0, 0, 420, 330);
    kW.AddRect("Theme", 0, 0, 420, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 160, 18);
    kW.AddStates("Cls", kGuildStates, 3, 402, 2, 418, 18);
    kW.AddRect("Panel01", 4, 22, 416, 326);
    // Columns differ in width, so their edges are listed. Each right edge equals the next left
    // edge, as 140 ends the second column and starts the third; move both together, or a gap or an
    // overlap appears. Headers and cells both read these arrays.
    const float afLeft[6] = {8, 40, 140, 240, 300, 350};
    const float afRight[6] = {40, 140, 240, 300, 350, 396};
    char acName[32];
    for (int i = 0; i < 6; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Title%02d", i + 1);
        kW.AddStates(acName, kGuildStates, 3, afLeft[i], 24, afRight[i], 38);
    }
    // The list spans the outer edges of the arrays, 8 to 396, and its height of 224 has room for
    // sixteen rows of 14.
    kW.AddRect("SubText01", 8, 40, 396, 264);
    for (const char* pcState : kGuildStates)
    {
        std::snprintf(acName, sizeof(acName), "ColumnBar%s", pcState);
        kW.AddRect(acName, 8, 40, 396, 54);
    }
    for (int i = 0; i < 6; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Column%02d", i + 1);
        kW.AddRect(acName, afLeft[i], 41, afRight[i], 53);
    }
    kW.AddRect("SlideBar", 418, 52, 430, 252);
    kW.AddStates("SlideBar_UpBtn", kGuildStates, 3, 418, 40, 430, 52);
    kW.AddStates("SlideBar_DnBtn", kGuildStates, 3, 418, 252, 430, 264);
    kW.AddRect("SlideBar_SlideBtnMiddle", 418, 52, 430, 64);
    // The search controls share the line at 296, below the count, and follow each other with 4
    // pixels between them: 8 to 88, 92 to 232 and 236 to 296.
    kW.AddRect("Count_total", 8, 270, 120, 286);
    kW.AddStates("SearchChoice", kGuildStates, 3, 8, 296, 88, 314);
    kW.AddRect("Search_Input", 92, 296, 232, 314);
    kW.AddStates("Search", kGuildStates, 3, 236, 296, 296, 314);
    kW.AddStates("Btn01", kGuildStates, 3, 316, 296, 396, 314);
}


void AddGuildCreateSceneNodes(UiSceneWriter& kW)
{
    // Title; the labels; the name and password boxes; the two option toggles; OK and cancel.
    kW.AddRect("Frame", 0, 0, 280, 250);
    kW.AddRect("Theme", 0, 0, 280, 20);
    kW.AddRect("WinTitle", 20, 2, 260, 18);
    kW.AddStates("Cls", kGuildStates, 3, 262, 2, 278, 18);
    kW.AddRect("Panel01", 4, 22, 276, 246);
    kW.AddRect("Text01", 10, 28, 120, 42);
    kW.AddRect("Text02", 124, 26, 270, 44);
    kW.AddRect("Text03", 10, 52, 120, 66);
    kW.AddRect("Text07", 124, 50, 270, 68);
    kW.AddRect("Text09", 10, 74, 270, 88);
    // A toggle has just two looks, "Nor" and "Click", in one 16 x 16 square, with its caption
    // starting 4 pixels to the right. The second toggle repeats the names with "01" at the end.
    kW.AddRect("MyNmChNor", 10, 96, 26, 112);
    kW.AddRect("MyNmChClick", 10, 96, 26, 112);
    kW.AddRect("Text05", 30, 96, 130, 112);
    kW.AddRect("MyNmChNor01", 140, 96, 156, 112);
    kW.AddRect("MyNmChClick01", 140, 96, 156, 112);
    kW.AddRect("Text06", 160, 96, 270, 112);
    kW.AddRect("Text08", 10, 120, 270, 200);
    kW.AddStates("AddFrnd", kGuildStates, 3, 40, 214, 120, 236);
    // OK and cancel follow the editor's naming, and stand 40 pixels from either side of the 280
    // wide window.
    kW.AddRect("AddFrndNor01", 160, 214, 240, 236);
    kW.AddRect("AddFrndClick01", 160, 214, 240, 236);
    kW.AddRect("AddFrndOver01", 160, 214, 240, 236);
}

void AddGuildChangeNameSceneNodes(UiSceneWriter& kW)
{
    // Title, message, the name box, OK and cancel.
    kW.AddRect("Frame", 0, 0, 260, 150);
    kW.AddRect("Theme", 0, 0, 260, 20);
    kW.AddRect("WinTitle", 20, 2, 240, 18);
    kW.AddStates("Cls", kGuildStates, 3, 242, 2, 258, 18);
    kW.AddRect("Panel01", 4, 22, 256, 146);
    kW.AddRect("Text01", 10, 28, 250, 56);
    // The name box is centred: 30 pixels from the left edge and 40 from the right would not be
    // equal, so it is placed by its own numbers, while the two buttons below keep 40 on both
    // sides.
    kW.AddRect("Panel03", 30, 64, 220, 82);
    kW.AddStates("Btn01", kGuildStates, 3, 40, 110, 120, 132);
    kW.AddStates("Btn02", kGuildStates, 3, 140, 110, 220, 132);
}

// Returns early only when the folder cannot be made, as no file could then be saved. After that
// every file is tried, because each call stands before "&& bOk", and one failure is enough to make
// the result false.
bool WriteSampleGuildScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    bool bOk = WriteGuildSkinned(kGame + "/GuildWin.nif", AddGuildWinSceneNodes);
    bOk = WriteGuildSkinned(kGame + "/GuildEditor.nif", AddGuildEditorSceneNodes) && bOk;
    bOk = WriteGuildSkinned(kGame + "/GuildList.nif", AddGuildListSceneNodes) && bOk;
    // The menu's layout comes from the guild war scenes, and the academy's writer saves the same
    // file again from the same function.
    bOk = WriteGuildSkinned(kGame + "/GuildMenu.nif", AddGuildMenuSceneNodes) && bOk;
    bOk = WriteGuildSkinned(kGame + "/GuildCreate.nif", AddGuildCreateSceneNodes) && bOk;
    bOk = WriteGuildSkinned(kGame + "/GuildChangeName.nif", AddGuildChangeNameSceneNodes) && bOk;
    return bOk;
}
