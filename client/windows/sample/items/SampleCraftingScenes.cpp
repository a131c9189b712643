/*
 * Builds three window scenes as named rectangles in a UiSceneWriter and saves each to its own
 * scene file. The three Add functions fill in the layout, and one shared writer function takes
 * such a function as a pointer, runs it on a fresh writer, lays the general skin over the nodes,
 * gives a few named nodes their own look and saves. No state passes from one scene to the next.
 * The upgrade scene takes its ring places from a function that is also open to other code, so both
 * can agree on the same corners.
 */
#include "client/windows/sample/items/SampleCraftingScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"

#include <cmath>
#include <cstdio>

namespace
{
// Each AddStates call passes the count 3 for this list as a plain number, so a change in the
// number of states must be carried to all those calls.
const char* const kCraftButtonStates[] = {"Nor", "Over", "Click"};
constexpr float kCraftSlotSide = 34.0f;
constexpr float kRingCentreX = 160.0f;
constexpr float kRingCentreY = 118.0f;
constexpr float kRingRadius = 72.0f;

bool WriteCraftingScene(const std::string& kPath, void (*pfnAdd)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnAdd(kWriter);
    // The general skin goes on once the nodes exist, and the special looks follow it so that they
    // have the last word.
    ApplyUiSkin(kWriter);
    // The forge slots look like item slots; the highlight and the marks like lit buttons.
    for (unsigned n = 1; n <= 12; ++n)
    {
        // One loop serves all three scenes: the upgrade scene has all twelve names, the karis
        // scene only 01 and 02, and the soul stone scene none, hence the test before each node is
        // pointed.
        char acName[16];
        std::snprintf(acName, sizeof(acName), "ForgeSlot%02u", n);
        if (kWriter.Has(acName))
            PointUiSkinNode(kWriter, acName, UiSkinPart::Slot);
    }
    if (kWriter.Has("SlotOn"))
        PointUiSkinNode(kWriter, "SlotOn", UiSkinPart::ButtonOver);
    if (kWriter.Has("SlotBomb"))
        PointUiSkinNode(kWriter, "SlotBomb", UiSkinPart::ButtonPressed);
    return kWriter.Save(kPath);
}
}  // namespace

void AddSoulStoneSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 290, 270);
    kW.AddRect("Theme", 4, 20, 286, 266);
    kW.AddRect("WinTitle", 20, 2, 270, 18);
    kW.AddStates("Cls", kCraftButtonStates, 3, 270, 2, 286, 18);
    kW.AddRect("Panel01", 8, 24, 282, 236);
    kW.AddRect("Panel02", 8, 238, 282, 264);
    kW.AddRect("IconSlot", 12, 240, 44, 262);
    for (unsigned n = 0; n < 42; ++n)
    {
        char acName[16];
        std::snprintf(acName, sizeof(acName), "IconSlot%03u", n + 1);
        // Seven columns 38 pixels apart and rows 34 apart, so rows touch while columns keep a gap
        // of 4. The last slot, n = 41, is column 6 of row 5: its corner is (240, 200) and it ends
        // at (274, 234), just inside Panel01.
        const float fX = 12.0f + 38.0f * static_cast<float>(n % 7);
        const float fY = 30.0f + 34.0f * static_cast<float>(n / 7);
        kW.AddRect(acName, fX, fY, fX + kCraftSlotSide, fY + kCraftSlotSide);
    }
    // The stone buttons' looks (placed by the window on the first two frames).
    kW.AddRect("HPSoulNor", 0, 0, 32, 32);
    kW.AddRect("SPSoulNor", 0, 0, 32, 32);
    kW.AddStates("PwrSoul", kCraftButtonStates, 3, 60, 242, 120, 262);
    kW.AddStates("PrePage", kCraftButtonStates, 3, 200, 242, 230, 262);
    kW.AddStates("NextPage", kCraftButtonStates, 3, 240, 242, 270, 262);
}

void UpgradeRingCorner(unsigned uiSlot, float& rfX, float& rfY)
{
    // An eighth of a turn per slot, clockwise from the top because y grows downwards. Slot 0 gives
    // (143, 29), slot 1 gives (194, 50) and slot 2 gives (215, 101), rounded to whole pixels.
    const float fAngle = static_cast<float>(uiSlot) * 0.78539816f;
    rfX = std::round(kRingCentreX + kRingRadius * std::sin(fAngle) - kCraftSlotSide / 2);
    rfY = std::round(kRingCentreY - kRingRadius * std::cos(fAngle) - kCraftSlotSide / 2);
}

void AddItemUpgradeSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 320, 330);
    kW.AddRect("Theme", 4, 20, 316, 326);
    kW.AddRect("WinTitle", 20, 2, 300, 18);
    kW.AddStates("Cls", kCraftButtonStates, 3, 300, 2, 316, 18);
    kW.AddRect("Panel01", 8, 24, 312, 210);
    kW.AddRect("Panel02", 8, 212, 312, 292);
    kW.AddRect("Panel03", 12, 28, 40, 40);
    kW.AddRect("IconSlot", 12, 44, 40, 72);
    for (unsigned n = 0; n < 8; ++n)
    {
        char acName[16];
        std::snprintf(acName, sizeof(acName), "ForgeSlot%02u", n + 1);
        float fX = 0.0f;
        float fY = 0.0f;
        UpgradeRingCorner(n, fX, fY);
        kW.AddRect(acName, fX, fY, fX + kCraftSlotSide, fY + kCraftSlotSide);
    }
    kW.AddRect("ForgeSlot09", kRingCentreX - 17, kRingCentreY - 17, kRingCentreX + 17, kRingCentreY + 17);
    // The middle support slot starts at x = 143, the same as the item's slot in the ring, so the
    // three stand centred under it.
    const float afSupportX[3] = {100, 143, 186};
    for (unsigned s = 0; s < 3; ++s)
    {
        char acName[16];
        std::snprintf(acName, sizeof(acName), "ForgeSlot%02u", 10 + s);
        kW.AddRect(acName, afSupportX[s], 214, afSupportX[s] + kCraftSlotSide, 248);
    }
    // The highlight starts out exactly over ring slot 0; asking the ring function keeps it there
    // if the radius or centre changes.
    float fOnX = 0.0f;
    float fOnY = 0.0f;
    UpgradeRingCorner(0, fOnX, fOnY);
    kW.AddRect("SlotOn", fOnX, fOnY, fOnX + kCraftSlotSide, fOnY + kCraftSlotSide);
    kW.AddRect("SlotBomb", 10, 170, 44, 204);
    kW.AddRect("ForgeText", 20, 252, 300, 268);
    kW.AddStates("Ok", kCraftButtonStates, 3, 60, 300, 140, 320);
    kW.AddStates("Cancel", kCraftButtonStates, 3, 180, 300, 260, 320);
}

void AddMakeKarisSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 240, 200);
    kW.AddRect("WinTitle", 20, 2, 220, 18);
    kW.AddStates("Cls", kCraftButtonStates, 3, 220, 2, 236, 18);
    kW.AddRect("Panel01", 4, 22, 236, 156);
    kW.AddRect("ImageBack01", 10, 28, 230, 90);
    kW.AddRect("Panel02", 17, 96, 237, 150);
    kW.AddRect("IconSlot", 98, 30, 142, 74);
    // ForgeSlot02 is a 44 pixel square around the 32 pixel ForgeSlot01. Both have their middle at
    // (120, 54), which leaves a border of 6 pixels on each side.
    kW.AddRect("ForgeSlot02", 98, 32, 142, 76);
    kW.AddRect("ForgeSlot01", 104, 38, 136, 70);
    kW.AddRect("ForgeText01", 14, 98, 226, 118);
    kW.AddRect("ForgeText", 14, 124, 226, 144);
    kW.AddStates("Ok", kCraftButtonStates, 3, 30, 168, 110, 188);
    kW.AddStates("Cancel", kCraftButtonStates, 3, 130, 168, 210, 188);
}

bool WriteSampleCraftingScenes(const std::string& kGameFolder)
{
    // The first scene that fails to save ends the chain: later ones are not attempted, and those
    // already written stay on disk.
    return WriteCraftingScene(kGameFolder + "/NPCSoul.nif", AddSoulStoneSceneNodes) &&
           WriteCraftingScene(kGameFolder + "/ItemUpgrade.nif", AddItemUpgradeSceneNodes) &&
           WriteCraftingScene(kGameFolder + "/makekaris.nif", AddMakeKarisSceneNodes);
}
