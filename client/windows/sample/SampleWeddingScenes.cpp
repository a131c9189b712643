/*
 * Builds the window layouts for the wedding scenes as named rectangles in pixels, given as left,
 * top, right, bottom from the window's top left corner, and saves one scene file per window. Each
 * public Add function only fills the writer it is handed, so the layouts can be used without
 * touching the disk. WriteSampleWeddingScenes passes them as function pointers to one helper,
 * which skins and saves each with a fresh writer.
 */
#include "client/windows/sample/SampleWeddingScenes.h"

#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

namespace
{
// The AddStates calls pass a literal 3 beside this array, so its length and those counts must
// change together.
const char* const kWeddingStates[] = {"Nor", "Click", "Over"};

// The order matters: ApplyUiSkin works on the nodes already in the writer, and the tab labels come
// last because the skin pass would otherwise point those nodes back at plain cells.
bool WriteWeddingSkinned(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    PointCommunityTabLabels(kWriter);
    return kWriter.Save(kPath);
}

// Frame, theme, title and close button of a 260-pixel-wide window of the height.
void AddWeddingFrame(UiSceneWriter& kW, float fHeight, bool bClose)
{
    kW.AddRect("Frame", 0, 0, 260, fHeight);
    kW.AddRect("Theme", 0, 0, 260, 20);
    kW.AddRect("WinTitle", 20, 2, 220, 18);
    if (bClose)
        kW.AddStates("Cls", kWeddingStates, 3, 240, 2, 256, 18);
    // The panel follows the window's height with a 4-pixel margin: a height of 170 ends it at 166.
    kW.AddRect("Panel01", 4, 22, 256, fHeight - 4);
}
}  // namespace

void AddWeddingInputSceneNodes(UiSceneWriter& kW)
{
    AddWeddingFrame(kW, 170, true);
    kW.AddRect("Panel02", 8, 26, 252, 44);
    kW.AddRect("Panel03", 8, 48, 252, 130);
    kW.AddRect("Text01", 8, 26, 252, 44);
    kW.AddRect("Text01_Field", 12, 50, 248, 126);
    kW.AddStates("Btn01", kWeddingStates, 3, 90, 136, 170, 160);
}

void AddWeddingOutputSceneNodes(UiSceneWriter& kW)
{
    // This window gets no close button, leaving Btn01 and Btn02 as its only buttons.
    AddWeddingFrame(kW, 210, false);
    kW.AddRect("Panel02", 8, 26, 252, 44);
    kW.AddRect("Panel03", 8, 48, 252, 120);
    kW.AddRect("Text01", 8, 26, 252, 44);
    kW.AddRect("Text01_Field", 12, 50, 248, 116);
    kW.AddRect("Text02", 8, 124, 252, 142);
    kW.AddRect("Text02_Field", 12, 146, 248, 164);
    kW.AddStates("Btn01", kWeddingStates, 3, 40, 176, 120, 200);
    kW.AddStates("Btn02", kWeddingStates, 3, 140, 176, 220, 200);
}

void AddWeddingResultSceneNodes(UiSceneWriter& kW)
{
    AddWeddingFrame(kW, 200, true);
    kW.AddRect("Panel02", 8, 26, 252, 44);
    kW.AddRect("Panel03", 8, 70, 252, 156);
    kW.AddRect("Text02", 8, 26, 252, 44);
    kW.AddRect("Text02_Field", 12, 48, 248, 66);
    kW.AddRect("Text01_Field", 12, 72, 248, 152);
    kW.AddStates("Btn01", kWeddingStates, 3, 90, 166, 170, 190);
}

void AddWeddingEntrySceneNodes(UiSceneWriter& kW)
{
    AddWeddingFrame(kW, 220, true);
    kW.AddRect("Panel02", 8, 26, 252, 170);
    const char* apcLabels[5] = {"Text01", "Text02", "Text03", "Text04", "Text05"};
    const char* apcFields[4] = {"Text01_Field", "Text02_Field", "Text03_Field", "Text04_Field"};
    // Rows are 28 pixels apart and 18 high, so the fifth label spans 140 to 158, inside the panel
    // that ends at 170.
    for (int i = 0; i < 5; ++i)
        kW.AddRect(apcLabels[i], 10, 28 + 28.0f * i, 90, 46 + 28.0f * i);
    // One field fewer than labels: Text05 has no field beside it.
    for (int i = 0; i < 4; ++i)
        kW.AddRect(apcFields[i], 96, 28 + 28.0f * i, 250, 46 + 28.0f * i);
    kW.AddStates("Btn01", kWeddingStates, 3, 40, 184, 120, 208);
    kW.AddStates("Btn02", kWeddingStates, 3, 140, 184, 220, 208);
}

void AddWeddingInfoSceneNodes(UiSceneWriter& kW)
{
    // Laid out by hand because AddWeddingFrame is fixed at 260 pixels wide and this page needs
    // 300.
    kW.AddRect("Frame", 0, 0, 300, kCommunityPageHeight);
    kW.AddRect("Theme", 0, 0, 300, 20);
    // The page's two background panels: the outer one, the inner one round the texts.
    kW.AddRect("Plane01", 4, 44, 296, 234);
    kW.AddRect("Plane", 6, 46, 294, 232);
    kW.AddRect("WinTitle", 20, 2, 260, 18);
    kW.AddStates("Cls", kWeddingStates, 3, 280, 2, 296, 18);
    kW.AddRect("IconSlot", 4, 2, 18, 18);
    AddCommunityTabRow(kW, kWeddingStates, 8);
    kW.AddRect("Text01", 8, 48, 292, 64);
    kW.AddRect("Text01_Field", 8, 66, 292, 136);
    kW.AddRect("Text02", 8, 142, 292, 158);
    kW.AddRect("Text02_Field", 8, 160, 292, 180);
    kW.AddRect("Text03", 8, 188, 292, 204);
    kW.AddRect("Text03_Field", 8, 206, 292, 226);
}

bool WriteSampleWeddingScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    bool bOk = WriteWeddingSkinned(kGame + "/WeddingProposeInput.nif", AddWeddingInputSceneNodes);
    // The write stands left of bOk so that it still runs after an earlier failure, while one
    // failure keeps the result false.
    bOk = WriteWeddingSkinned(kGame + "/WeddingProposeOutput.nif", AddWeddingOutputSceneNodes) && bOk;
    bOk = WriteWeddingSkinned(kGame + "/WeddingProposeResult.nif", AddWeddingResultSceneNodes) && bOk;
    bOk = WriteWeddingSkinned(kGame + "/WeddingEntry.nif", AddWeddingEntrySceneNodes) && bOk;
    bOk = WriteWeddingSkinned(kGame + "/WeddingInfo.nif", AddWeddingInfoSceneNodes) && bOk;
    return bOk;
}
