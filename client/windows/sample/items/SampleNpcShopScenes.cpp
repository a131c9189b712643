/*
 * Builds the scenes of two merchant windows and a trainer window from one common frame.
 * AddMerchantFrame places the title bar, panels, slot grid and page buttons from a few sizes, and
 * the public node functions add the tabs their window needs on top. WriteNpcShopScene then runs
 * the chosen function, applies the skin, corrects the class tabs and saves.
 */
#include "client/windows/sample/items/SampleNpcShopScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"

#include <cstdio>

namespace
{
const char* const kNpcShopStates[] = {"Nor", "Over", "Click"};

// The title bar with its close button, the panels and the slot grid of columns x rows from
// (14, top), 34 pixels apart.
void AddMerchantFrame(UiSceneWriter& kW, float fWidth, float fHeight, float fGridTop, int iColumns, int iSlots)
{
    kW.AddRect("Frame", 0, 0, fWidth, fHeight);
    kW.AddRect("Theme", 0, 0, fWidth, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, fWidth - 40, 18);
    kW.AddStates("Cls", kNpcShopStates, 3, fWidth - 18, 2, fWidth - 2, 18);
    kW.AddRect("Panel02", 4, 22, fWidth - 4, 42);
    // Rounds up so that a partly filled last row still gets panel height: 42 slots in 7 columns
    // make 48 / 7 = 6 rows, and 43 would make 7.
    const int iRows = (iSlots + iColumns - 1) / iColumns;
    // The panel leaves 4 pixels above and below the grid. For a grid top of 48 and 6 rows it spans
    // y 44 to 256, clear of the page buttons at 270 in the 300 high shops. The height is not
    // derived from the slots, so more rows need a taller window.
    kW.AddRect("Panel01", 4, fGridTop - 4, fWidth - 4, fGridTop + 34.0f * static_cast<float>(iRows) + 4);
    char acName[24];
    for (int n = 0; n < iSlots; ++n)
    {
        std::snprintf(acName, sizeof(acName), "IconSlot%03d", n + 1);
        // Seven columns end at x 14 + 7 x 34 = 252 in the 266 wide shops, six at 218 in the 232
        // wide trainer, which leaves 14 pixels on either side.
        const float fX = 14.0f + static_cast<float>(n % iColumns) * 34.0f;
        const float fY = fGridTop + static_cast<float>(n / iColumns) * 34.0f;
        kW.AddRect(acName, fX, fY, fX + 34, fY + 34);
    }
    const float fPageY = fHeight - 30;
    kW.AddStates("PrePage", kNpcShopStates, 3, fWidth / 2 - 60, fPageY, fWidth / 2 - 20, fPageY + 20);
    kW.AddStates("NextPage", kNpcShopStates, 3, fWidth / 2 + 20, fPageY, fWidth / 2 + 60, fPageY + 20);
}

bool WriteNpcShopScene(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    // Only the trainer has class tabs, so each name is looked up first and the shops pass through
    // unchanged. This follows ApplyUiSkin so that its choice does not replace these cells.
    for (const char* pcOn : {"JobTabOn01", "JobTabOn02", "JobTabOn03", "JobTabOn04"})
        if (kWriter.Has(pcOn))
            PointUiSkinNode(kWriter, pcOn, UiSkinPart::TabOn);
    for (const char* pcOff : {"JobTabOff01", "JobTabOff02", "JobTabOff03", "JobTabOff04"})
        if (kWriter.Has(pcOff))
            PointUiSkinNode(kWriter, pcOff, UiSkinPart::TabOff);
    return kWriter.Save(kPath);
}
}  // namespace

void AddItemShopSceneNodes(UiSceneWriter& kW)
{
    // 42 slots in seven columns and six rows below the three tabs.
    AddMerchantFrame(kW, 266, 300, 48, 7, 42);
    kW.AddStates("Wea", kNpcShopStates, 3, 8, 24, 86, 40);
    kW.AddStates("Arm", kNpcShopStates, 3, 94, 24, 172, 40);
    kW.AddStates("Acc", kNpcShopStates, 3, 180, 24, 258, 40);
}

void AddNpcItemSceneNodes(UiSceneWriter& kW)
{
    AddMerchantFrame(kW, 266, 300, 48, 7, 42);
}

void AddNpcSkillSceneNodes(UiSceneWriter& kW)
{
    // The kind tabs, the four class tabs below them, then 36 slots in six columns and rows.
    AddMerchantFrame(kW, 232, 336, 70, 6, 36);
    kW.AddStates("ActSk", kNpcShopStates, 3, 8, 24, 76, 40);
    kW.AddStates("PasSk", kNpcShopStates, 3, 82, 24, 150, 40);
    kW.AddStates("ProSk", kNpcShopStates, 3, 156, 24, 224, 40);
    char acName[24];
    for (int t = 0; t < 4; ++t)
    {
        // The on and off nodes of a class tab share one rectangle. The fourth spans x 170 to 222,
        // and the row ends at y 62, above the panel that starts at 66.
        const float fX = 8.0f + static_cast<float>(t) * 54.0f;
        std::snprintf(acName, sizeof(acName), "JobTabOff%02d", t + 1);
        kW.AddRect(acName, fX, 44, fX + 52, 62);
        std::snprintf(acName, sizeof(acName), "JobTabOn%02d", t + 1);
        kW.AddRect(acName, fX, 44, fX + 52, 62);
    }
}

bool WriteSampleNpcShopScenes(const std::string& kGameFolder)
{
    return WriteNpcShopScene(kGameFolder + "/NPCItem.nif", AddItemShopSceneNodes) &&
           WriteNpcShopScene(kGameFolder + "/NPCWTitle.nif", AddNpcItemSceneNodes) &&
           WriteNpcShopScene(kGameFolder + "/NPCSkill.nif", AddNpcSkillSceneNodes);
}
