/*
 * Lays out one window as named rectangles in screen pixels, then skins and saves it. The cell
 * grid, the button row and the outer size come from the header's constants, while the other
 * positions are literals fitted to them, so a changed constant can push nodes out of their panels.
 */
#include "client/windows/sample/academy/SampleAcademyItemScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>

namespace
{
const char* const kItemGiftStates[] = {"Nor", "Click", "Over"};
}  // namespace

void AddAcademyItemGiftSceneNodes(UiSceneWriter& kW)
{
    const float fW = kSampleItemGiftWidth;
    kW.AddRect("Frame", 0, 0, fW, kSampleItemGiftHeight);
    kW.AddRect("Theme", 0, 0, fW, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, fW - 20, 18);
    kW.AddStates("Cls", kItemGiftStates, 3, fW - 18, 2, fW - 2, 18);
    kW.AddRect("Panel01", 4, 22, fW - 4, 78);
    kW.AddRect("Panel02", 4, 80, fW - 4, kSampleItemGiftButtonY - 4);
    kW.AddRect("GuildInfoText", 8, 30, 300, 44);
    const char* const apcCoins[] = {"GemInput01", "GoldInput01", "SilverInput01", "CopperInput01"};
    for (int c = 0; c < 4; ++c)
        kW.AddRect(apcCoins[c], 310.0f + c * 56, 52, 362.0f + c * 56, 70);
    char acName[32];
    for (int n = 1; n <= 51; ++n)
    {
        // Column and row come from the zero-based index by integer remainder and division: n = 51
        // gives column 2, row 8, so x = 8 + 2 * 88 = 184 and y = 84 + 8 * 42 = 420.
        const float fX = kSampleItemGiftGridX + ((n - 1) % kSampleItemGiftColumns) * kSampleItemGiftCellW;
        const float fY = kSampleItemGiftGridY + ((n - 1) / kSampleItemGiftColumns) * kSampleItemGiftCellH;
        std::snprintf(acName, sizeof(acName), "IconSlot%02d", n);
        kW.AddRect(acName, fX, fY, fX + 34, fY + 34);
        // The last cell, 51, gets a slot and a count box but no level label.
        if (n <= 50)
        {
            std::snprintf(acName, sizeof(acName), "Level%02d", n);
            kW.AddRect(acName, fX + 36, fY, fX + 84, fY + 16);
        }
        std::snprintf(acName, sizeof(acName), "Count%02d", n);
        kW.AddRect(acName, fX + 36, fY + 16, fX + 84, fY + 36);
    }
    char acStem[16];
    for (int i = 0; i < 3; ++i)
    {
        // Gives Btn01 to Btn03, each with three state nodes; the second spans x 112 to 212.
        std::snprintf(acStem, sizeof(acStem), "Btn%02d", i + 1);
        kW.AddStates(acStem, kItemGiftStates, 3, 8.0f + i * 104, kSampleItemGiftButtonY, 108.0f + i * 104,
                     kSampleItemGiftButtonY + 18);
    }
}

bool WriteSampleAcademyItemScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    UiSceneWriter kWriter;
    AddAcademyItemGiftSceneNodes(kWriter);
    // The skin is applied between adding the nodes and saving, so it finds them in the writer and
    // its changes reach the file.
    ApplyUiSkin(kWriter);
    return kWriter.Save(kGame + "/GuildAcademyItemGift.nif");
}
