/*
 * Lays out six sample windows as named screen rectangles and saves each one as a scene file.
 * WriteSampleMallScenes walks a table that pairs a file name with a node function, and gives each
 * pair a fresh UiSceneWriter: the function adds its nodes, ApplyUiSkin dresses them, Save writes
 * the result. The node functions hold no state of their own, so they can run in any order. Only
 * the item mall brings its own picture, which PaintSampleMallSheet derives from the common skin.
 */
#include "client/windows/sample/items/SampleMallScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <vector>

namespace
{
// The state names that AddStates receives for the buttons here. The array has three entries, and
// each call passes that 3 by hand, so a change in length must be carried to the calls.
const char* const kSmlCloseStates[] = {"Nor", "Click", "Over"};
}  // namespace

void AddChargedItemSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel01", 0, 0, kSampleComItemWidth, kSampleComItemHeight);
    kW.AddRect("Theme", 0, 0, kSampleComItemWidth, 24);
    kW.AddRect("Panel02", 6, 28, kSampleComItemWidth - 6, 206);
    kW.AddRect("WinTitle", 10, 4, kSampleComItemWidth - 30, 20);
    kW.AddStates("Cls", kSmlCloseStates, 3, kSampleComItemWidth - 22, 4, kSampleComItemWidth - 6, 20);
    char acName[24];
    // Row numbers in node names start at 1 while n starts at 0, so n = 3 gives "Slot04" at y 32 +
    // 3 x 44 = 164. That row ends at 202, just inside "Panel02" (206) and above the page buttons
    // (212). A fifth row would run into them.
    for (int n = 0; n < 4; ++n)
    {
        const int iTop = kSampleComItemRowTop + n * kSampleComItemRowStep;
        std::snprintf(acName, sizeof(acName), "Slot%02d", n + 1);
        kW.AddRect(acName, 12, iTop, 50, iTop + 38);
        std::snprintf(acName, sizeof(acName), "ItemTxt%02d", n + 1);
        kW.AddRect(acName, 56, iTop, 288, iTop + 18);
        std::snprintf(acName, sizeof(acName), "ItemUseTerm%02d", n + 1);
        kW.AddRect(acName, 56, iTop + 20, 288, iTop + 38);
    }
    kW.AddStates("PrePage", kSmlCloseStates, 3, 100, 212, 130, 232);
    kW.AddStates("NextPage", kSmlCloseStates, 3, 170, 212, 200, 232);
}

// The three title rows and the lone fourth button share one loop, because their buttons differ
// only in position.
void AddWeaponTitleSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel01", 0, 0, kSampleTitleWidth, kSampleTitleHeight);
    kW.AddRect("Theme", 0, 0, kSampleTitleWidth, 24);
    kW.AddRect("WinTitle", 10, 4, kSampleTitleWidth - 30, 20);
    kW.AddStates("Cls", kSmlCloseStates, 3, kSampleTitleWidth - 22, 4, kSampleTitleWidth - 6, 20);
    kW.AddRect("Panel02", 6, 28, kSampleTitleWidth - 6, 100);
    kW.AddRect("Panel03", 6, 102, kSampleTitleWidth - 6, 258);
    kW.AddRect("NPCText", 10, 30, kSampleTitleWidth - 10, 46);
    kW.AddRect("ItemName", 10, 50, 120, 66);
    kW.AddRect("TgetSlot", kSampleTitleTargetX, kSampleTitleTargetY, kSampleTitleTargetX + 36,
               kSampleTitleTargetY + 36);
    const char* const apcStates[] = {"Nor", "Over", "Click", "Lock"};
    char acName[32];
    for (int r = 1; r <= 4; ++r)
    {
        // Rows 1 to 3 follow the row step, so r = 3 starts at 106 + 2 x 38 = 182. Row 4 stands
        // apart at y 262 and x 120, beside the quit button, and its buttons span y 268 to 290,
        // down to the frame's bottom edge.
        const int iTop = r <= 3 ? kSampleTitleRowTop + (r - 1) * kSampleTitleRowStep : 262;
        const int iLeft = r <= 3 ? 186 : 120;
        // Both stems in all four states take the same rectangle, eight nodes per row, so swapping
        // one for another does not move the button. The state comes before the row number, as in
        // "RegBtnLock02", which is why the names are formatted here and not left to AddStates.
        for (const char* pcStem : {"RegBtn", "RegCancelBtn"})
            for (const char* pcState : apcStates)
            {
                std::snprintf(acName, sizeof(acName), "%s%s%02d", pcStem, pcState, r);
                kW.AddRect(acName, iLeft, iTop + 6, iLeft + 64, iTop + 28);
            }
        // The fourth row has buttons only, without a slot or a title text.
        if (r > 3)
            continue;
        std::snprintf(acName, sizeof(acName), "Slot%02d", r);
        kW.AddRect(acName, 12, iTop, 48, iTop + 36);
        std::snprintf(acName, sizeof(acName), "TitleName%02d", r);
        kW.AddRect(acName, 56, iTop + 8, 180, iTop + 26);
    }
    kW.AddRect("MakerNameText", 10, 222, 70, 238);
    kW.AddRect("MakerName", 72, 222, kSampleTitleWidth - 10, 238);
    const char* const apcQuit[] = {"Nor", "Over", "Click"};
    kW.AddStates("QuitBtn", apcQuit, 3, 190, 262, 250, 284);
}

void AddGmCommandSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 160, 170);
    kW.AddRect("Panel01", 4, 26, 156, 166);
    kW.AddRect("WinTitle", 10, 4, 130, 20);
    kW.AddStates("Cls", kSmlCloseStates, 3, 138, 4, 154, 20);
    char acName[16];
    for (int b = 1; b <= 4; ++b)
    {
        // Button 4 starts at 32 + 3 x 32 = 128 and ends at 154, inside "Panel01", which ends at
        // 166. Only the "Nor" node is added for each button.
        const int iTop = kSampleGmButtonTop + (b - 1) * kSampleGmButtonStep;
        std::snprintf(acName, sizeof(acName), "Btn%02dNor", b);
        kW.AddRect(acName, 20, iTop, 140, iTop + 26);
    }
}

void AddGmArrestSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 300, 300);
    kW.AddRect("Panel01", 4, 26, 296, 296);
    kW.AddRect("WinTitle", 10, 4, 270, 20);
    kW.AddStates("Cls", kSmlCloseStates, 3, 278, 4, 294, 20);
    const char* const apcLabels[] = {"ID", "Time", "Reason"};
    const char* const apcInputs[] = {"InputID", "InputTime", "InputReason"};
    for (int r = 0; r < 3; ++r)
    {
        // The last row (r = 2) spans y 84 to 104, which leaves 8 pixels before the editor at 112.
        const int iTop = 32 + r * 26;
        kW.AddRect(apcLabels[r], 10, iTop, 90, iTop + 20);
        kW.AddRect(apcInputs[r], 96, iTop, 290, iTop + 20);
    }
    kW.AddRect("Editor", 10, 112, 290, 250);
    kW.AddRect("Ok", 60, 262, 140, 286);
    kW.AddRect("Modif", 160, 262, 240, 286);
}

void AddMallMenuSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 180, 150);
    kW.AddRect("Theme", 0, 0, 180, 24);
    kW.AddRect("Panel01", 4, 26, 176, 146);
    kW.AddRect("WinTitle", 10, 4, 150, 20);
    kW.AddStates("Cls", kSmlCloseStates, 3, 158, 4, 174, 20);
    char acStem[8];
    for (int b = 1; b <= 3; ++b)
    {
        // The stem is at most "Btn03", five characters and the terminator, so it fits the 8 bytes.
        std::snprintf(acStem, sizeof(acStem), "Btn%02d", b);
        const int iTop = 34 + (b - 1) * 34;
        kW.AddStates(acStem, kSmlCloseStates, 3, 20, iTop, 160, iTop + 26);
    }
}

// Shrinks the skin by taking the upper left pixel of each kStep x kStep block, without averaging.
// Every cell keeps its relative place on the sheet, so the skin's layout still applies.
// kUiSkinSide has to be a multiple of the sheet side, or the right and bottom edges of the skin
// would be cut off.
std::vector<uint32_t> PaintSampleMallSheet()
{
    std::vector<uint32_t> kSkin(static_cast<size_t>(kUiSkinSide) * kUiSkinSide, 0u);
    PaintUiSkin(kSkin);
    std::vector<uint32_t> kSheet(static_cast<size_t>(kSampleMallSheetSide) * kSampleMallSheetSide, 0u);
    constexpr uint32_t kStep = kUiSkinSide / kSampleMallSheetSide;
    for (uint32_t y = 0; y < kSampleMallSheetSide; ++y)
        for (uint32_t x = 0; x < kSampleMallSheetSide; ++x)
        {
            // Alpha and green stay where they are: 0xFF102030 becomes 0xFF302010.
            const uint32_t p = kSkin[static_cast<size_t>(y * kStep) * kUiSkinSide + x * kStep];
            // Red and blue change places: the slate turns warm, the gold rims turn sky blue.
            kSheet[static_cast<size_t>(y) * kSampleMallSheetSide + x] =
                (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    return kSheet;
}

void AddItemMallSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 320, 200);
    kW.AddRect("WinTitle", 10, 4, 290, 20);
    kW.AddStates("Cls", kSmlCloseStates, 3, 298, 4, 314, 20);
    // The mall's own sheet on "Panel01", which the window's frame and panels are drawn from.
    kW.AddPicture("Panel01", 4, 28, 316, 196, kSampleMallSheetSide, kSampleMallSheetSide, PaintSampleMallSheet());
    PointUiSkinNode(kW, "Panel01", UiSkinPart::Panel);
    kW.AddRect("Panel02", 8, 32, 312, 40);
}

// Stops at the first file that fails to save; files written before it stay on disk.
bool WriteSampleMallScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    struct File
    {
        const char* pcName;
        void (*pfnAdd)(UiSceneWriter&);
    };
    const File akFiles[] = {{"/ComItemWin.nif", &AddChargedItemSceneNodes},
                            {"/WTitleWin.nif", &AddWeaponTitleSceneNodes},
                            {"/GMCommand.nif", &AddGmCommandSceneNodes},
                            {"/GMArrest.nif", &AddGmArrestSceneNodes},
                            {"/MallMenu.nif", &AddMallMenuSceneNodes},
                            {"/ItemMall.nif", &AddItemMallSceneNodes}};
    for (const File& kFile : akFiles)
    {
        // A new writer for each file keeps one window's nodes out of the next.
        UiSceneWriter kWriter;
        kFile.pfnAdd(kWriter);
        // The skin goes on after the nodes are added, since it works on the nodes the writer
        // already holds.
        ApplyUiSkin(kWriter);
        if (!kWriter.Save(kGame + kFile.pcName))
            return false;
    }
    return true;
}
