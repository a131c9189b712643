/*
 * Lays out the item repair window as fixed rectangles in a 240 x 170 frame, applies the common
 * skin once all nodes are there, and saves the scene under the program folder.
 */
#include "client/windows/sample/items/SampleRepairScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

namespace
{
const char* const kRepairButtonStates[] = {"Nor", "Over", "Click"};
}  // namespace

void AddItemRepairSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 240, 170);
    kW.AddRect("WinTitle", 20, 2, 220, 18);
    kW.AddStates("Cls", kRepairButtonStates, 3, 220, 2, 236, 18);
    kW.AddRect("Panel01", 4, 22, 236, 136);
    kW.AddRect("Plane", 10, 28, 50, 68);
    // The 32 x 32 icon sits centred on the 40 x 40 "Plane", with a border of 4 pixels all round.
    kW.AddRect("IconSlot", 14, 32, 46, 64);
    kW.AddRect("Text01", 56, 36, 230, 60);
    kW.AddRect("Text02", 10, 76, 110, 96);
    kW.AddRect("TextVal02", 110, 76, 230, 96);
    kW.AddRect("Text03", 10, 104, 110, 124);
    kW.AddRect("TextVal03", 110, 104, 230, 124);
    kW.AddStates("Btn01", kRepairButtonStates, 3, 30, 142, 110, 162);
    kW.AddStates("Btn02", kRepairButtonStates, 3, 130, 142, 210, 162);
}

bool WriteSampleRepairScenes(const std::string& kProgramFolder)
{
    UiSceneWriter kWriter;
    AddItemRepairSceneNodes(kWriter);
    ApplyUiSkin(kWriter);
    // Save's result is passed straight on. No folder is created here, so "ResMenu/Game" has to
    // exist beforehand.
    return kWriter.Save(os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game/MyHomeRepairKit.nif");
}
