/*
 * Lays out the party-matching page in one scene and writes it as a single file. The writer makes
 * the folder, adds the nodes, applies the skin and only then sets the community tabs' labels,
 * which need the tab nodes in place. The tab row comes from shared community helpers, and the page
 * height from a shared constant.
 */
#include "client/windows/sample/SamplePartyMatchScenes.h"

#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>

namespace
{
const char* const kMatchButtonStates[] = {"Nor", "Click", "Over"};
const char* const kMatchActionStates[] = {"Nor", "Click", "Over", "Disable"};
}  // namespace

void AddPartyMatchSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 320, kCommunityPageHeight);
    kW.AddRect("Theme", 0, 0, 320, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 296, 18);
    kW.AddStates("Cls", kMatchButtonStates, 3, 300, 2, 316, 18);
    kW.AddRect("Panel01", 4, 22, 316, 264);
    kW.AddRect("Panel02", 4, 266, 316, 318);
    kW.AddRect("CharName", 8, 24, 108, 38);
    kW.AddRect("Title", 108, 24, 312, 38);
    kW.AddRect("Text01", 8, 40, 312, 232);
    // The header bar lies over the first 16 pixels of Text01, and its two cells are inset by a
    // pixel at top and bottom.
    kW.AddStates("ColumnBar", kMatchButtonStates, 3, 8, 40, 312, 56);
    kW.AddRect("CharName01", 10, 41, 106, 55);
    kW.AddRect("Title01", 110, 41, 310, 55);
    kW.AddStates("PrePage", kMatchButtonStates, 3, 8, 242, 40, 258);
    kW.AddStates("NextPage", kMatchButtonStates, 3, 44, 242, 76, 258);
    kW.AddRect("TextInput", 8, 270, 80, 290);
    kW.AddRect("TextInput01", 84, 270, 312, 290);
    char acStem[8];
    // Button names count from 1 and the rectangle table from 0: Btn01 takes row 0, Btn04 row 3.
    // These buttons alone use the four-state list, which adds Disable.
    for (int i = 0; i < 4; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "Btn%02d", i + 1);
        kW.AddStates(acStem, kMatchActionStates, 4, kSampleMatchButtons[i][0], kSampleMatchButtons[i][1],
                     kSampleMatchButtons[i][2], kSampleMatchButtons[i][3]);
    }
    AddCommunityTabRow(kW, kMatchButtonStates, 8);
}

bool WriteSamplePartyMatchScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    UiSceneWriter kWriter;
    AddPartyMatchSceneNodes(kWriter);
    ApplyUiSkin(kWriter);
    PointCommunityTabLabels(kWriter);
    return kWriter.Save(kGame + "/PartyMatching.nif");
}
