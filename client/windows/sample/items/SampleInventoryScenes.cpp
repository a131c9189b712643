/*
 * Lays out one window as named rectangles, gives them their skin and saves the result as a scene
 * file. The layout comes first, then the general skin, then the nodes that need a particular look,
 * and last the save. Nodes are tied together by name alone: the layout and the skin steps each
 * build the same names from a format or a stem, so a renamed node or a changed count must be
 * changed in both. The coin labelling takes a prefix and a suffix, so that scenes with other coin
 * node names can use it too.
 */
#include "client/windows/sample/items/SampleInventoryScenes.h"

#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>

namespace
{
const char* const kInvButtonStates[] = {"Nor", "Over", "Click"};
const char* const kInvTabStems[] = {"InvFit", "InvSec", "Inv3rd", "Inv4th"};
// The cell is the step from place to place; the picture in it is 32 pixels, which leaves a gap of
// 2. The tops below depend on it: four bag rows from 224 end at 358, just above the page buttons
// at 364.
constexpr float kInvCell = 34.0f;
constexpr float kInvEquipTop = 26.0f;
constexpr float kInvTabTop = 200.0f;
constexpr float kInvBagTop = 224.0f;
constexpr float kInvPageTop = 364.0f;
constexpr float kInvMoneyTop = 386.0f;

// Places of 34 pixels in rows of six from (14, fTop), named by the format from 1.
void AddInvPlaces(UiSceneWriter& kW, const char* pcFormat, int iCount, float fTop)
{
    char acName[24];
    for (int i = 0; i < iCount; ++i)
    {
        // Numbers in the names start at 1 while the grid counts from 0. The format must hold
        // exactly one int conversion, and the finished name must fit in 23 characters or it is cut
        // short.
        std::snprintf(acName, sizeof(acName), pcFormat, i + 1);
        const float fX = 14.0f + static_cast<float>(i % 6) * kInvCell;
        const float fY = fTop + static_cast<float>(i / 6) * kInvCell;
        kW.AddRect(acName, fX, fY, fX + 32, fY + 32);
    }
}

// A tab's off, on and locked pictures over one rectangle.
void AddInvTab(UiSceneWriter& kW, const char* pcStem, const char* pcOff, const char* pcOn, const char* pcDis, float fX0,
               float fX1)
{
    // The three pictures share one rectangle and differ only in name, so a tab does not shift when
    // its state changes. The suffixes come from the caller because page tabs and item tabs are
    // named differently, as in InvFitTabOff and PCBangOff.
    const std::string kStem(pcStem);
    kW.AddRect((kStem + pcOff).c_str(), fX0, kInvTabTop, fX1, kInvTabTop + 18);
    kW.AddRect((kStem + pcOn).c_str(), fX0, kInvTabTop, fX1, kInvTabTop + 18);
    kW.AddRect((kStem + pcDis).c_str(), fX0, kInvTabTop, fX1, kInvTabTop + 18);
}

// Each node of the names shows the part of the skin.
void PointInvNodes(UiSceneWriter& kW, const char* pcFormat, int iCount, UiSkinPart ePart)
{
    char acName[24];
    for (int i = 0; i < iCount; ++i)
    {
        // Format and count must be those given to AddInvPlaces, as the names are built again here
        // in the same way.
        std::snprintf(acName, sizeof(acName), pcFormat, i + 1);
        PointUiSkinNode(kW, acName, ePart);
    }
}
}  // namespace

void AddInventorySceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 232, 440);
    kW.AddRect("Theme", 0, 0, 232, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 22, 2, 190, 18);
    kW.AddStates("Cls", kInvButtonStates, 3, 212, 2, 228, 18);
    // The equipment area with its decorations, then the places.
    kW.AddRect("Panel01", 6, 22, 226, 196);
    kW.AddRect("Plane01", 10, 24, 222, 26);
    kW.AddRect("Object02", 10, 192, 222, 194);
    // 26 places make four full rows and two in a fifth. The last, EquipSlot026, has its corner at
    // (48, 162) and ends at y = 194, inside Panel01.
    AddInvPlaces(kW, "EquipSlot%03d", 26, kInvEquipTop);
    // The page tabs, their numbers and the two item tabs.
    kW.AddRect("Panel02", 6, kInvTabTop - 2, 226, kInvTabTop + 20);
    for (int p = 0; p < 4; ++p)
    {
        // Tabs are 34 wide and 36 apart: the four page tabs start at 10, 46, 82 and 118, and the
        // two item tabs carry on the row at 154 and 190.
        const float fX = 10.0f + static_cast<float>(p) * 36.0f;
        AddInvTab(kW, kInvTabStems[p], "TabOff", "TabOn", "TabDis", fX, fX + 34);
        char acNum[8];
        std::snprintf(acNum, sizeof(acNum), "Num%02d", p + 1);
        // An 8 pixel square in the middle of the 34 x 18 tab.
        kW.AddRect(acNum, fX + 13, kInvTabTop + 5, fX + 21, kInvTabTop + 13);
    }
    AddInvTab(kW, "PCBang", "Off", "On", "Dis", 154, 188);
    AddInvTab(kW, "InvCommercial", "Off", "On", "Dis", 190, 224);
    AddInvPlaces(kW, "InvItemSlot%03d", 24, kInvBagTop);
    // The item pages' page buttons and page number.
    kW.AddStates("PrePage", kInvButtonStates, 3, 70, kInvPageTop, 90, kInvPageTop + 16);
    kW.AddRect("PageNum", 94, kInvPageTop, 138, kInvPageTop + 16);
    kW.AddStates("NextPage", kInvButtonStates, 3, 142, kInvPageTop, 162, kInvPageTop + 16);
    // The money: gem and gold on the first row, silver and copper on the second.
    kW.AddRect("Panel03", 6, kInvMoneyTop - 4, 226, 436);
    const char* const apcCoins[] = {"Gem", "Gold", "Silver", "Copper"};
    for (int c = 0; c < 4; ++c)
    {
        // The column is c % 2 and the row c / 2, so Silver (c = 2) lands at (12, 408) and Copper
        // (c = 3) at (120, 408).
        const float fX = 12.0f + static_cast<float>(c % 2) * 108.0f;
        const float fY = kInvMoneyTop + static_cast<float>(c / 2) * 22.0f;
        const std::string kCoin(apcCoins[c]);
        kW.AddRect((kCoin + "Input").c_str(), fX, fY, fX + 80, fY + 18);
        kW.AddRect((kCoin + "Btn").c_str(), fX + 84, fY + 3, fX + 96, fY + 15);
    }
}

void PointInventoryLabels(UiSceneWriter& kW)
{
    // The page numbers over the page tabs, the two item pages' captioned tabs and the coins.
    const UiSkinLabel aePages[4] = {UiSkinLabel::InvPage1, UiSkinLabel::InvPage2, UiSkinLabel::InvPage3, UiSkinLabel::InvPage4};
    char acNum[8];
    for (int p = 0; p < 4; ++p)
    {
        std::snprintf(acNum, sizeof(acNum), "Num%02d", p + 1);
        PointUiLabelNode(kW, acNum, aePages[p]);
    }
    PointUiLabelNode(kW, "PCBangOff", UiSkinLabel::InvGiftOff);
    PointUiLabelNode(kW, "PCBangOn", UiSkinLabel::InvGiftOn);
    PointUiLabelNode(kW, "InvCommercialOff", UiSkinLabel::InvMallOff);
    PointUiLabelNode(kW, "InvCommercialOn", UiSkinLabel::InvMallOn);
    // The locked pictures carry no caption and take the same plain look as the locked page tabs.
    for (const char* pcDis : {"PCBangDis", "InvCommercialDis"})
        PointUiSkinNode(kW, pcDis, UiSkinPart::GaugeBack);
    PointCoinLabels(kW, "", "Btn");
}

void PointCoinLabels(UiSceneWriter& kW, const char* pcPrefix, const char* pcSuffix)
{
    // The two arrays are matched by index, so their order must stay the same. An empty prefix with
    // the suffix "Btn" gives GemBtn, GoldBtn and so on; neither string may be null.
    const char* const apcCoins[4] = {"Gem", "Gold", "Silver", "Copper"};
    const UiSkinLabel aeCoins[4] = {UiSkinLabel::CoinGem, UiSkinLabel::CoinGold, UiSkinLabel::CoinSilver, UiSkinLabel::CoinCopper};
    for (int c = 0; c < 4; ++c)
        PointUiLabelNode(kW, (std::string(pcPrefix) + apcCoins[c] + pcSuffix).c_str(), aeCoins[c]);
}

bool WriteSampleInventoryScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    // The folders are made before anything is built, so a failure here returns without a scene.
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    UiSceneWriter kWriter;
    AddInventorySceneNodes(kWriter);
    // The general skin goes on first; the calls after it replace the look of single nodes and
    // would be lost if it ran later.
    ApplyUiSkin(kWriter);
    PointInvNodes(kWriter, "EquipSlot%03d", 26, UiSkinPart::Slot);
    PointInvNodes(kWriter, "InvItemSlot%03d", 24, UiSkinPart::Slot);
    for (const char* pcStem : kInvTabStems)
    {
        const std::string kStem(pcStem);
        PointUiSkinNode(kWriter, (kStem + "TabOff").c_str(), UiSkinPart::TabOff);
        PointUiSkinNode(kWriter, (kStem + "TabOn").c_str(), UiSkinPart::TabOn);
        PointUiSkinNode(kWriter, (kStem + "TabDis").c_str(), UiSkinPart::GaugeBack);
    }
    PointInventoryLabels(kWriter);
    // The amount fields and the page number get a plain backing.
    for (const char* pcInput : {"GemInput", "GoldInput", "SilverInput", "CopperInput", "PageNum"})
        PointUiSkinNode(kWriter, pcInput, UiSkinPart::GaugeBack);
    return kWriter.Save(kGame + "/ChrInv.nif");
}
