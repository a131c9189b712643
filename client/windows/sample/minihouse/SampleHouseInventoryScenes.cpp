/*
 * Produces the scene files of the house inventory, house menu, minimised button, mouse control and
 * room editor, plus a small painted preview image. For each scene an Add function places named
 * rectangles, ApplyUiSkin dresses them, and an optional looks function then picks special parts
 * for certain nodes. The Add and looks functions are tied together by node names alone, so a
 * renamed or renumbered slot has to change in both. WriteSampleHouseInventoryScenes runs all of it
 * and gathers the results.
 */
#include "client/windows/sample/minihouse/SampleHouseInventoryScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/render/images/DdsImageWriter.h"
#include "platform/os/OsServices.h"

#include <cstdint>
#include <vector>

#include <cstdio>

namespace
{
const char* const kHouseStates[] = {"Nor", "Click", "Over"};

// pfnLooks may be null for scenes that need nothing beyond the general skin. It runs after
// ApplyUiSkin so that its choices for single nodes are the last ones made before saving.
bool WriteHouseSkinned(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&), void (*pfnLooks)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    if (pfnLooks != nullptr)
        pfnLooks(kWriter);
    return kWriter.Save(kPath);
}

// The title ends at fWidth - 20, just where the close button begins: for a width of 300 the title
// spans 20 to 280 and the button 280 to 296.
void AddHouseFrame(UiSceneWriter& kW, float fWidth, float fHeight)
{
    kW.AddRect("Frame", 0, 0, fWidth, fHeight);
    kW.AddRect("Theme", 0, 0, fWidth, 20);
    kW.AddRect("WinTitle", 20, 2, fWidth - 20, 18);
    kW.AddStates("Cls", kHouseStates, 3, fWidth - 20, 2, fWidth - 4, 18);
}

// Slot backgrounds look like slots.
void HouseInventoryLooks(UiSceneWriter& kW)
{
    char acNode[24];
    PointUiSkinNode(kW, "MinihouseSlot", UiSkinPart::Slot);
    // These ranges and number formats must match AddHouseInventorySceneNodes: two digits for the
    // equipment slots, three for the bag cells, both counted from 1.
    for (int i = 1; i <= 10; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "EquipSlot%02d", i);
        PointUiSkinNode(kW, acNode, UiSkinPart::Slot);
    }
    for (int i = 1; i <= 24; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "InvItemSlot%03d", i);
        PointUiSkinNode(kW, acNode, UiSkinPart::Slot);
    }
}

// Gives the tab strip its captions, the 49 grid cells the slot look and the two page tabs their On
// and Dis looks. The four type tabs are not touched here and keep what ApplyUiSkin gave them.
void HouseEditRoomLooks(UiSceneWriter& kW)
{
    PointUiSkinHouseTabs(kW);
    char acNode[24];
    for (int i = 1; i <= 49; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "ItemSlot%02d", i);
        PointUiSkinNode(kW, acNode, UiSkinPart::Slot);
    }
    PointUiSkinNode(kW, "InvFitTabOn", UiSkinPart::TabOn);
    PointUiSkinNode(kW, "InvSecTabOn", UiSkinPart::TabOn);
    PointUiSkinNode(kW, "InvFitTabDis", UiSkinPart::TabOff);
    PointUiSkinNode(kW, "InvSecTabDis", UiSkinPart::TabOff);
}

// Only the turn arrows get button parts; the two Ctrl nodes keep the general skin.
void HouseMouseControlLooks(UiSceneWriter& kW)
{
    PointUiSkinNode(kW, "TurnL", UiSkinPart::ButtonNormal);
    PointUiSkinNode(kW, "TurnR", UiSkinPart::ButtonNormal);
    PointUiSkinNode(kW, "TurnLClick", UiSkinPart::ButtonPressed);
    PointUiSkinNode(kW, "TurnRClick", UiSkinPart::ButtonPressed);
}
}  // namespace

void AddHouseInventorySceneNodes(UiSceneWriter& kW)
{
    // 300 x 300: the preview and the eleven equipment slots on top, six rows of four cells below.
    AddHouseFrame(kW, 300, 300);
    kW.AddRect("Panel01", 4, 22, 296, 296);
    kW.AddRect("Panel02", 8, 26, 292, 110);
    kW.AddRect("IconSlot", 4, 2, 18, 18);
    kW.AddRect("Plane01", 12, 30, 76, 94);
    kW.AddRect("MinihouseSlot", 84, 30, 118, 64);
    char acNode[24];
    for (int i = 1; i <= 10; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "EquipSlot%02d", i);
        // Two rows of five, counted from 1, hence the i - 1: slot 7 is column 1 of row 1, at (156,
        // 66). The fifth column ends at 292, flush with Panel02.
        const float fX = 122.0f + 34.0f * static_cast<float>((i - 1) % 5);
        const float fY = 30.0f + 36.0f * static_cast<float>((i - 1) / 5);
        kW.AddRect(acNode, fX, fY, fX + 34, fY + 34);
    }
    for (int i = 1; i <= 24; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "InvItemSlot%03d", i);
        // The cells form four rows of six with a pitch of 36 and a size of 34. Cell 24 falls in
        // column 5, row 3, at (192, 228) and ends at y = 262, above the page buttons at 270.
        const float fX = 12.0f + 36.0f * static_cast<float>((i - 1) % 6);
        const float fY = 120.0f + 36.0f * static_cast<float>((i - 1) / 6);
        kW.AddRect(acNode, fX, fY, fX + 34, fY + 34);
    }
    kW.AddStates("PrePage", kHouseStates, 3, 230, 270, 258, 290);
    kW.AddStates("NextPage", kHouseStates, 3, 262, 270, 290, 290);
}

void AddHouseMenuSceneNodes(UiSceneWriter& kW)
{
    AddHouseFrame(kW, 160, 190);
    kW.AddRect("Panel01", 4, 22, 156, 186);
    kW.AddRect("Panel02", 8, 26, 152, 182);
    // The stems become node names, so their spelling is part of the scene and must stay as it is.
    const char* const apcStems[5] = {"Rest", "PrivatStore", "Entance", "Change", "Quit"};
    for (int i = 0; i < 5; ++i)
    {
        // Rows begin at 30, 60, 90, 120 and 150; the last button ends at 174, inside Panel02.
        const float fY = 30.0f + 30.0f * static_cast<float>(i);
        kW.AddStates(apcStems[i], kHouseStates, 3, 20, fY, 140, fY + 24);
    }
}

void AddHouseMinButtonSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("MyHomeBtnNor", 0, 0, 48, 48);
    kW.AddRect("MyHomeBtnClick", 0, 0, 48, 48);
    kW.AddRect("MyHomeBtnOver", 0, 0, 48, 48);
}

void AddHouseMouseControlSceneNodes(UiSceneWriter& kW)
{
    // Turn arrows left and right of the Ctrl hint.
    kW.AddRect("TurnL", 0, 0, 24, 32);
    // The pressed look shares the rectangle of the normal one, so the arrow keeps its place when
    // the look changes.
    kW.AddRect("TurnLClick", 0, 0, 24, 32);
    kW.AddRect("CtrlNor", 26, 4, 66, 28);
    kW.AddRect("CtrlClick", 26, 4, 66, 28);
    kW.AddRect("TurnR", 68, 0, 92, 32);
    kW.AddRect("TurnRClick", 68, 0, 92, 32);
}

void AddHouseEditRoomSceneNodes(UiSceneWriter& kW)
{
    // 300 x 380: the house tab strip, the four type tabs, the two page tabs and a 7 x 7 grid.
    AddHouseFrame(kW, 300, 380);
    kW.AddRect("Panel01", 4, 22, 296, 376);
    kW.AddRect("Panel02", 8, 26, 292, 48);
    kW.AddRect("Panel03", 8, 76, 292, 344);
    kW.AddRect("Panel04", 8, 348, 292, 372);
    char acNode[24];
    for (int i = 1; i <= 6; ++i)
    {
        // The six tabs start at 10 and step by 46, the last spanning 240 to 284. The stems already
        // end in 0, so adding the number gives "BtnNor01" to "BtnOver06".
        const float fX = 10.0f + 46.0f * static_cast<float>(i - 1);
        for (const char* pcLook : {"BtnNor0", "BtnClick0", "BtnOver0"})
        {
            std::snprintf(acNode, sizeof(acNode), "%s%d", pcLook, i);
            kW.AddRect(acNode, fX, 28, fX + 44, 46);
        }
    }
    // The On names follow no single pattern (the second is "Tab021_On"), so they are listed, while
    // the Off names come from a format. Both looks of a tab share one rectangle.
    const char* const apcOn[4] = {"Tab01_On", "Tab021_On", "Tab03_On", "Tab04_On"};
    for (int i = 1; i <= 4; ++i)
    {
        const float fX = 10.0f + 70.0f * static_cast<float>(i - 1);
        std::snprintf(acNode, sizeof(acNode), "Tab%02d_Off", i);
        kW.AddRect(acNode, fX, 52, fX + 68, 72);
        kW.AddRect(apcOn[i - 1], fX, 52, fX + 68, 72);
    }
    for (int i = 1; i <= 49; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "ItemSlot%02d", i);
        // Cell 49 falls in column 6, row 6, at (240, 300) and ends at (274, 334), still inside
        // Panel03.
        const float fX = 24.0f + 36.0f * static_cast<float>((i - 1) % 7);
        const float fY = 84.0f + 36.0f * static_cast<float>((i - 1) / 7);
        kW.AddRect(acNode, fX, fY, fX + 34, fY + 34);
    }
    kW.AddRect("InvFitTabOn", 80, 350, 140, 370);
    kW.AddRect("InvFitTabDis", 80, 350, 140, 370);
    kW.AddRect("InvSecTabOn", 160, 350, 220, 370);
    kW.AddRect("InvSecTabDis", 160, 350, 220, 370);
}

// The house preview the inventory shows without a house item ("mushroom"): a red cap with white
// spots on a pale stem over green.
static bool WriteHousePreview(const std::string& kFolder)
{
    constexpr uint32_t kSide = 64;
    // Colours are alpha, red, green, blue from the high byte down. The image starts out all green,
    // so pixels outside the stem and the cap need no further step.
    std::vector<uint32_t> kPixels(kSide * kSide, 0xFF3C8C46u);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            // The casts to signed come before the subtraction; in unsigned arithmetic a pixel left
            // of or above the centre would wrap round to a huge value.
            const int32_t iDx = int32_t(x) - 32;
            const int32_t iDy = int32_t(y) - 30;
            // The stem is tested first and so wins in rows 30 and 31, where it overlaps the cap.
            // The cap is a disc of radius 26 about (32, 30), cut off below row 31. Its white spots
            // are centred on (32, 16) with radius 5 and on (44, 24) with radius 4.
            if (y >= 30 && y < 56 && x >= 26 && x < 38)
                kPixels[y * kSide + x] = 0xFFF0E6D2u;
            else if (y < 32 && iDx * iDx + iDy * iDy < 26 * 26)
                kPixels[y * kSide + x] = (iDx * iDx + (iDy + 14) * (iDy + 14) < 25 || (iDx - 12) * (iDx - 12) + (iDy + 6) * (iDy + 6) < 16)
                                             ? 0xFFFFFFFFu
                                             : 0xFFC82828u;
        }
    return os::CreateDirectories(kFolder.c_str()) && WriteDds32((kFolder + "/mushroom.dds").c_str(), kSide, kSide, kPixels);
}

bool WriteSampleHouseInventoryScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    // A failed preview ends the run before any scene is written, unlike a failed scene, after
    // which the others are still tried.
    if (!WriteHousePreview(os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game/MiniHouse"))
        return false;
    bool bOk = WriteHouseSkinned(kGame + "/MinihouseInv.nif", AddHouseInventorySceneNodes, HouseInventoryLooks);
    // Calling the writer before "&& bOk" makes each scene get its attempt while one failure still
    // turns the result false.
    bOk = WriteHouseSkinned(kGame + "/MiniHouseMenu.nif", AddHouseMenuSceneNodes, nullptr) && bOk;
    bOk = WriteHouseSkinned(kGame + "/MyHomeMinButton.nif", AddHouseMinButtonSceneNodes, nullptr) && bOk;
    bOk = WriteHouseSkinned(kGame + "/MyHomeMouseControl.nif", AddHouseMouseControlSceneNodes, HouseMouseControlLooks) && bOk;
    bOk = WriteHouseSkinned(kGame + "/MiniHomeEdit.nif", AddHouseEditRoomSceneNodes, HouseEditRoomLooks) && bOk;
    return bOk;
}
