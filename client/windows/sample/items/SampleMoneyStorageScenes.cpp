/*
 * Builds the two money dialogs and the storage window as named rectangles, dresses them in the
 * common skin and saves each to its own file. The public node functions place the parts of one
 * window and share AddMoneyCoinRow and AddMoneyDialogButtons for the parts that repeat.
 * WriteMoneyStorageScene takes one of these functions as a pointer and runs the fixed sequence of
 * nodes, skin, corrections and save. The corrections have to follow the skin, as they replace
 * looks it has picked.
 */
#include "client/windows/sample/items/SampleMoneyStorageScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"

#include <cstdio>

namespace
{
const char* const kMoneySceneStates[] = {"Nor", "Over", "Click"};

// The four coins' amount places and icons in a row from x = 10, in gem, gold, silver, copper
// order, with the stem prefix ("My" for the dialogs, "" for the storage).
void AddMoneyCoinRow(UiSceneWriter& kW, const char* pcPrefix, float fY, float fBoxWidth)
{
    const char* const apcCoins[4] = {"Gem", "Gold", "Silver", "Copper"};
    char acName[32];
    float fX = 10.0f;
    for (const char* pcCoin : apcCoins)
    {
        std::snprintf(acName, sizeof(acName), "%s%sInput", pcPrefix, pcCoin);
        kW.AddRect(acName, fX, fY, fX + fBoxWidth, fY + 16);
        std::snprintf(acName, sizeof(acName), "%s%sBtn", pcPrefix, pcCoin);
        // The icon is 12 x 12, 2 pixels right of its amount box and centred on the box's 16 pixel
        // height.
        kW.AddRect(acName, fX + fBoxWidth + 2, fY + 2, fX + fBoxWidth + 14, fY + 14);
        PointUiSkinNode(kW, acName, UiSkinPart::Slot);
        // Each coin takes the box width plus 18. With a box of 42 the coins start at x 10, 70, 130
        // and 190, and the last icon ends at 246 in the 260 wide dialogs. With 38 the last one
        // ends at 230 in the 240 wide storage.
        fX += fBoxWidth + 18;
    }
}

void AddMoneyDialogButtons(UiSceneWriter& kW, float fY)
{
    kW.AddStates("OK", kMoneySceneStates, 3, 30, fY, 120, fY + 22);
    kW.AddStates("Cancel", kMoneySceneStates, 3, 140, fY, 230, fY + 22);
}

bool WriteMoneyStorageScene(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    // Nodes whose name calls for another look than the scene needs.
    PointUiSkinNode(kWriter, "TextBox", UiSkinPart::Panel);
    // One list serves all three scenes: the dialogs have the "My" names, the storage the plain
    // ones. The results are not checked, because no scene holds every name. The coins were pointed
    // at the slot cell when they were added, and this repeats it after ApplyUiSkin.
    for (const char* pcCoin : {"MyGemBtn", "MyGoldBtn", "MySilverBtn", "MyCopperBtn", "GemBtn", "GoldBtn", "SilverBtn",
                               "CopperBtn"})
        PointUiSkinNode(kWriter, pcCoin, UiSkinPart::Slot);
    for (const char* pcLocked : {"Tab01_Dis", "Tab02_Dis", "Tab03_Dis", "Tab04_Dis"})
        PointUiSkinNode(kWriter, pcLocked, UiSkinPart::ButtonPressed);
    return kWriter.Save(kPath);
}
}  // namespace

void AddMoneySceneNodes(UiSceneWriter& kW)
{
    // The caption on the title bar, the message below it, the four amounts, OK and Cancel.
    kW.AddRect("Plane01", 0, 0, 260, 142);
    kW.AddRect("Theme", 0, 0, 260, 20);
    kW.AddRect("TextBox01", 10, 2, 250, 18);
    kW.AddRect("TextBox", 10, 28, 250, 46);
    AddMoneyCoinRow(kW, "My", 62, 42);
    AddMoneyDialogButtons(kW, 108);
}

void AddHolyRewardMoneySceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Plane01", 0, 0, 260, 150);
    kW.AddRect("Theme", 0, 0, 260, 20);
    kW.AddRect("TextBox01", 10, 24, 250, 42);
    kW.AddRect("TextBox02", 10, 44, 250, 62);
    AddMoneyCoinRow(kW, "My", 74, 42);
    AddMoneyDialogButtons(kW, 116);
}

void AddStorageSceneNodes(UiSceneWriter& kW)
{
    // Title bar, the four page tabs, 36 cells in six rows, the stored money, pay in and draw out.
    kW.AddRect("Frame", 0, 0, 240, 330);
    kW.AddRect("Theme", 0, 0, 240, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 200, 18);
    kW.AddStates("Cls", kMoneySceneStates, 3, 222, 2, 238, 18);
    kW.AddRect("Panel02", 4, 22, 236, 42);
    kW.AddRect("Panel01", 4, 44, 236, 260);
    char acName[24];
    for (int p = 0; p < 4; ++p)
    {
        // The fourth tab starts at 8 + 3 x 56 = 176 and ends at 228. Its off, on and disabled
        // nodes share one rectangle, so a change of state does not shift the tab.
        const float fX = 8.0f + static_cast<float>(p) * 56.0f;
        for (const char* pcSuffix : {"_Off", "_On", "_Dis"})
        {
            std::snprintf(acName, sizeof(acName), "Tab%02d%s", p + 1, pcSuffix);
            kW.AddRect(acName, fX, 24, fX + 52, 40);
        }
        std::snprintf(acName, sizeof(acName), "Num%02d", p + 1);
        kW.AddRect(acName, fX + 38, 27, fX + 48, 37);
    }
    for (int n = 0; n < 36; ++n)
    {
        std::snprintf(acName, sizeof(acName), "IconSlot%03d", n + 1);
        // Column is n % 6 and row n / 6, with cells edge to edge. The last cell, n = 35, is column
        // 5 of row 5: x 188 to 222 and y 218 to 252, inside "Panel01".
        const float fX = 18.0f + static_cast<float>(n % 6) * 34.0f;
        const float fY = 48.0f + static_cast<float>(n / 6) * 34.0f;
        kW.AddRect(acName, fX, fY, fX + 34, fY + 34);
    }
    AddMoneyCoinRow(kW, "", 268, 38);
    kW.AddStates("Pay", kMoneySceneStates, 3, 20, 296, 110, 318);
    kW.AddStates("Draw", kMoneySceneStates, 3, 130, 296, 220, 318);
}

bool WriteSampleMoneyStorageScenes(const std::string& kGameFolder)
{
    // The && chain stops at the first failure, so later files are not attempted and earlier ones
    // stay.
    return WriteMoneyStorageScene(kGameFolder + "/MoneyWin.nif", AddMoneySceneNodes) &&
           WriteMoneyStorageScene(kGameFolder + "/HolyRewardMoneyWin.nif", AddHolyRewardMoneySceneNodes) &&
           WriteMoneyStorageScene(kGameFolder + "/NPCBank.nif", AddStorageSceneNodes);
}
