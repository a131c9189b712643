/*
 * Produces the files of the tournament match display: a flag plane with a blue and a red texture,
 * the small and the full status window, and the dice window. WriteSampleTournamentScenes makes the
 * folder, saves the flag scene directly and sends the three windows through
 * WriteTournamentSkinned, which adds nodes, skins them, points chosen nodes at fixed skin parts
 * and saves. The textures are painted pixel by pixel in memory. Each write is attempted even if
 * one before it failed, and the result is true only if all succeeded.
 */
#include "client/windows/sample/guild/SampleTournamentScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <vector>

namespace
{
const char* const kTournamentStates[] = {"Nor", "Click", "Over"};

bool WriteTournamentSkinned(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&),
                            std::initializer_list<std::pair<const char*, UiSkinPart>> kPointed = {})
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    // The chosen parts go on after the general skin. A node that cannot be pointed ends the
    // function before Save, so a half skinned window is not written.
    for (const auto& kPoint : kPointed)
        if (!PointUiSkinNode(kWriter, kPoint.first, kPoint.second))
            return false;
    return kWriter.Save(kPath);
}

// A flag: a pole on the left and the cloth in the colour, the rest clear.
bool WriteFlagTexture(const std::string& kPath, uint32_t uiCloth)
{
    constexpr uint32_t kSide = 32;
    // All pixels start at 0, fully clear, so the loops only paint the pole and the cloth. uiCloth
    // therefore needs its top byte, the alpha, set to 0xFF to show.
    std::vector<uint32_t> kPixels(kSide * kSide, 0u);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            // The pole is tested first, so it runs through all 32 rows, while the cloth fills x 3
            // to 31 in rows 0 to 19 only. At x 10, row 19 is cloth and row 20 stays clear.
            if (x < 3)
                kPixels[y * kSide + x] = 0xFF8A6A3Au;
            else if (y < 20)
                kPixels[y * kSide + x] = uiCloth;
        }
    return WriteTga32(kPath.c_str(), kSide, kSide, kPixels);
}

// Fits a 12 wide bar between fY0 and fY1, with a 12 high button at each end and the slide button
// at the top of the track. The height must be at least 36 for all three to fit without
// overlapping.
void AddTournamentSlideBar(UiSceneWriter& kW, float fX, float fY0, float fY1)
{
    kW.AddRect("SlideBar", fX, fY0 + 12, fX + 12, fY1 - 12);
    kW.AddStates("SlideBar_UpBtn", kTournamentStates, 3, fX, fY0, fX + 12, fY0 + 12);
    kW.AddStates("SlideBar_DnBtn", kTournamentStates, 3, fX, fY1 - 12, fX + 12, fY1);
    kW.AddRect("SlideBar_SlideBtnMiddle", fX, fY0 + 12, fX + 12, fY0 + 24);
}

void AddFlagSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Plane01", 0, 0, 64, 64);
}
}  // namespace

void AddTournamentStatusMiniSceneNodes(UiSceneWriter& kW)
{
    // Title, three label columns (guild, score, flags), two guild lines, maximise button.
    kW.AddRect("Frame", 0, 0, 240, 90);
    kW.AddRect("Theme", 0, 0, 240, 20);
    kW.AddRect("WinTitle", 20, 2, 200, 18);
    kW.AddStates("Max", kTournamentStates, 3, 220, 2, 236, 18);
    kW.AddRect("Panel01", 4, 22, 236, 40);
    kW.AddRect("Panel02", 4, 42, 236, 86);
    // The headings and both guild lines use the same three x ranges, 8 to 120, 124 to 180 and 184
    // to 232, so a column has to be changed in all three places.
    kW.AddRect("Text01", 8, 24, 120, 38);
    kW.AddRect("Text02", 124, 24, 180, 38);
    kW.AddRect("Text03", 184, 24, 232, 38);
    kW.AddRect("GuildName01", 8, 46, 120, 62);
    kW.AddRect("Score01", 124, 46, 180, 62);
    kW.AddRect("Flag01", 184, 46, 232, 62);
    kW.AddRect("GuildName02", 8, 66, 120, 82);
    kW.AddRect("Score02", 124, 66, 180, 82);
    kW.AddRect("Flag02", 184, 66, 232, 82);
}

void AddTournamentStatusSceneNodes(UiSceneWriter& kW)
{
    // Title, the two guilds' names and scores, three tabs, seven column headers, ten rows.
    kW.AddRect("Frame", 0, 0, 470, 300);
    kW.AddRect("Theme", 0, 0, 470, 20);
    kW.AddRect("WinTitle", 20, 2, 430, 18);
    kW.AddStates("Min", kTournamentStates, 3, 450, 2, 466, 18);
    kW.AddRect("Panel01", 4, 22, 466, 46);
    kW.AddRect("Panel02", 4, 48, 466, 296);
    kW.AddRect("GuildName01", 8, 26, 150, 42);
    kW.AddRect("Score01", 152, 26, 220, 42);
    kW.AddRect("GuildName02", 240, 26, 380, 42);
    kW.AddRect("Score02", 382, 26, 460, 42);
    char acName[32];
    for (int i = 1; i <= 3; ++i)
    {
        // Tabs are 86 wide and 90 apart, at x 8, 98 and 188. The tab and its text node share one
        // rectangle.
        const float fX = 8.0f + static_cast<float>(i - 1) * 90.0f;
        std::snprintf(acName, sizeof(acName), "Tab%02d", i);
        kW.AddRect(acName, fX, 50, fX + 86, 66);
        std::snprintf(acName, sizeof(acName), "Tab%02dText", i);
        kW.AddRect(acName, fX, 50, fX + 86, 66);
    }
    for (int i = 1; i <= 7; ++i)
    {
        const float fX = 8.0f + static_cast<float>(i - 1) * 64.0f;
        std::snprintf(acName, sizeof(acName), "Title%02d", i);
        kW.AddStates(acName, kTournamentStates, 3, fX, 70, fX + 62, 86);
    }
    // Ten rows of 16 fill y 90 to 250. The bar nodes and the "Column" nodes describe the first row
    // only.
    kW.AddRect("SubText01", 8, 90, 452, 250);
    kW.AddRect("ColumnBar01Nor", 8, 90, 452, 106);
    kW.AddRect("ColumnBar01Click", 8, 90, 452, 106);
    kW.AddRect("ColumnBar01Over", 8, 90, 452, 106);
    for (int i = 1; i <= 7; ++i)
    {
        // This is the same formula as for the headings above, which keeps each heading over its
        // column: the seventh of both runs from x 392 to 454.
        const float fX = 8.0f + static_cast<float>(i - 1) * 64.0f;
        std::snprintf(acName, sizeof(acName), "Column%02d", i);
        kW.AddRect(acName, fX, 91, fX + 62, 105);
    }
    // The bar spans the same y 90 to 250 as the ten rows and stands just right of them, since the
    // rows end at x 452.
    AddTournamentSlideBar(kW, 454, 90, 250);
}

void AddTournamentDiceSceneNodes(UiSceneWriter& kW)
{
    // Two name plates over two dice, the throw button below.
    kW.AddRect("Frame", 0, 0, 240, 150);
    kW.AddRect("Theme", 0, 0, 240, 20);
    kW.AddRect("Panel01", 4, 22, 236, 146);
    kW.AddRect("Panel02", 30, 56, 100, 104);
    kW.AddRect("Panel03", 140, 56, 210, 104);
    kW.AddRect("Panel05", 4, 110, 236, 146);
    kW.AddRect("Text01", 10, 30, 118, 50);
    kW.AddRect("Text02", 122, 30, 230, 50);
    char acName[16];
    // The twelve nodes are numbered through both dice: the first die has "Dice01" to "Dice06" and
    // the second "Dice07" to "Dice12", so face 1 of the second die is 1 * 6 + 1 = 7.
    for (int iDie = 0; iDie < 2; ++iDie)
    {
        const float* pfRect = kSampleDieRects[iDie];
        for (int iFace = 1; iFace <= 6; ++iFace)
        {
            std::snprintf(acName, sizeof(acName), "Dice%02d", iDie * 6 + iFace);
            // A face is drawn as a bar whose height tells its value. The bottom stays at pfRect[3]
            // and the top rises one kSampleDieFaceStep per point, so face 6 stands six times as
            // high as face 1.
            kW.AddRect(acName, pfRect[0], pfRect[3] - kSampleDieFaceStep * static_cast<float>(iFace), pfRect[2], pfRect[3]);
        }
    }
    kW.AddStates("Btn", kTournamentStates, 3, 80, 116, 160, 138);
}

bool WriteSampleTournamentScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    // The flag scene is saved without ApplyUiSkin, unlike the windows below.
    UiSceneWriter kFlag;
    AddFlagSceneNodes(kFlag);
    bool bOk = kFlag.Save(kGame + "/GuildTFlag.nif");
    bOk = WriteFlagTexture(kGame + "/guildflag_Blue.tga", 0xFF2050E0u) && bOk;
    bOk = WriteFlagTexture(kGame + "/guildflag_Red.tga", 0xFFE02020u) && bOk;
    bOk = WriteTournamentSkinned(kGame + "/GuildTBattleStatusMin.nif", AddTournamentStatusMiniSceneNodes) && bOk;
    bOk = WriteTournamentSkinned(kGame + "/GuildTBattleStatus.nif", AddTournamentStatusSceneNodes) && bOk;
    // All twelve face nodes are pointed at the same gauge part, so the faces differ by height
    // alone. The list repeats the names AddTournamentDiceSceneNodes formats; a change to the
    // numbering there must be made here too.
    bOk = WriteTournamentSkinned(kGame + "/GuildTDiceWin.nif", AddTournamentDiceSceneNodes,
                                 {{"Dice01", UiSkinPart::GaugeHp},  {"Dice02", UiSkinPart::GaugeHp},
                                  {"Dice03", UiSkinPart::GaugeHp},  {"Dice04", UiSkinPart::GaugeHp},
                                  {"Dice05", UiSkinPart::GaugeHp},  {"Dice06", UiSkinPart::GaugeHp},
                                  {"Dice07", UiSkinPart::GaugeHp},  {"Dice08", UiSkinPart::GaugeHp},
                                  {"Dice09", UiSkinPart::GaugeHp},  {"Dice10", UiSkinPart::GaugeHp},
                                  {"Dice11", UiSkinPart::GaugeHp},  {"Dice12", UiSkinPart::GaugeHp}}) &&
          bOk;
    return bOk;
}
