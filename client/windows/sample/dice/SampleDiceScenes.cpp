/*
 * Lays out the six dice windows as named rectangles in window pixels and saves each one as its own
 * scene file. An Add...SceneNodes function only fills a UiSceneWriter; WriteDiceSkinned hands it a
 * fresh writer, skins the nodes, applies the optional labels and saves. WriteSampleDiceScenes
 * makes the folder and then runs that path once per window. Node names tie layout and labels
 * together: PointDiceTableLabels builds the table's names a second time, so a name changed in one
 * place has to change in the other.
 */
#include "client/windows/sample/dice/SampleDiceScenes.h"

#include "client/characters/dice/DiceRules.h"
#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <string>

namespace
{
const char* const kDiceStates[] = {"Nor", "Click", "Over"};
// The first three entries equal kDiceStates, so passing the count 3 with this array leaves out
// "Disable" and passing 4 includes it.
const char* const kDiceCoinStates[] = {"Nor", "Click", "Over", "Disable"};

// The labels come after the skin because they re-point single nodes of an already skinned scene.
// pfnNodes is called unchecked and must not be null, while pfnLabels may be left out. The writer
// lives for this one call, so equal node names in two windows never meet.
bool WriteDiceSkinned(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&),
                      void (*pfnLabels)(UiSceneWriter&) = nullptr)
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    if (pfnLabels != nullptr)
        pfnLabels(kWriter);
    return kWriter.Save(kPath);
}

// "%.2u" pads to two digits: "Num%.2u" with 7 gives "Num07". The format must take exactly one
// unsigned value. A result longer than 63 characters is cut, and the returned string is a copy
// that outlives the local buffer.
std::string Name(const char* pcFormat, uint32_t ui)
{
    char ac[64];
    std::snprintf(ac, sizeof(ac), pcFormat, ui);
    return ac;
}

// A row of digit places (highest first) from x0 to the right, 12 pixels apart.
void AddDigitPlaces(UiSceneWriter& kW, std::initializer_list<const char*> kPlaces, float fX0, float fY)
{
    // Eight places from x 130 start at 130, 142 and so on up to 214; each is 10 wide, which leaves
    // a gap of 2.
    float fX = fX0;
    for (const char* pc : kPlaces)
    {
        kW.AddRect(pc, fX, fY, fX + 10, fY + 14);
        fX += 12;
    }
}
}  // namespace

void AddDiceTableSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 720, 470);
    kW.AddRect("Panel01", 4, 228, 716, 466);
    kW.AddRect("Panel02", 10, 232, 380, 330);
    kW.AddRect("Panel03", 390, 232, 710, 330);
    kW.AddRect("Panel04", 10, 336, 710, 460);
    kW.AddRect("Panel_dice", 500, 236, 610, 280);
    // The fill and its background share one rectangle, and the 16 pixel wide "Timmer" is centred
    // on their left edge at x 120.
    kW.AddRect("TimmerFill", 120, 24, 420, 36);
    kW.AddRect("TimmerFillBack", 120, 24, 420, 36);
    kW.AddRect("Timmer", 112, 14, 128, 26);
    for (uint32_t i = 0; i < 32; ++i)
    {
        const float fX = 20.0f + 21.0f * static_cast<float>(i);
        kW.AddRect(Name("ResultLight%.2u", i + 1).c_str(), fX, 44, fX + 12, 54);
    }
    for (uint32_t d = 0; d < 10; ++d)
    {
        // The digit looks lie on top of each other at the origin because they mark no place in the
        // window. Their 10 x 14 size is that of a place made by AddDigitPlaces, so keep the two
        // equal.
        kW.AddRect(Name("Num%.2u", d).c_str(), 0, 0, 10, 14);
        kW.AddRect(Name("BetMoneyNum%.2u", d).c_str(), 0, 0, 10, 14);
    }
    for (uint32_t uiCode = 0; uiCode < kDiceBetCount; ++uiCode)
    {
        // Thirteen bets fill a row: code 14 gives column 1 and row 1, so its cell starts at x 72,
        // y 102 and ends at 120, 138.
        const float fX = 20.0f + 52.0f * static_cast<float>(uiCode % 13);
        const float fY = 62.0f + 40.0f * static_cast<float>(uiCode / 13);
        const std::string kStem = std::string("bet_") + GetDiceBetName(uiCode);
        for (const char* pcState : {"Nor", "Click", "Over", "Disable"})
            kW.AddRect((kStem + pcState).c_str(), fX, fY, fX + 48, fY + 36);
    }
    for (uint32_t r = 0; r < 7; ++r)
        for (uint32_t k = 0; k < 3; ++k)
        {
            // Seven rounds of three dice: the last die of the last round starts at 20 + 300 + 30 =
            // 350. Its name is "History7_3", with neither number padded.
            const float fX = 20.0f + 50.0f * static_cast<float>(r) + 15.0f * static_cast<float>(k);
            kW.AddRect(Name("History%u_", r + 1).append(std::to_string(k + 1)).c_str(), fX, 300, fX + 13, 313);
        }
    for (uint32_t f = 1; f <= 6; ++f)
    {
        // The face looks have the size of the slots they belong to: 13 x 13 for the history and 30
        // x 30 for the result dice.
        kW.AddRect(Name("History_dice%.2u", f).c_str(), 0, 0, 13, 13);
        kW.AddRect(Name("ResultDiceNum%.2u", f).c_str(), 0, 0, 30, 30);
        kW.AddRect(Name("ChipPatternA%.2u", f).c_str(), 0, 0, 12, 12);
    }
    // The loop above runs to six for the die faces, but the chip patterns end at five, so the
    // sixth is taken out again.
    kW.Remove("ChipPatternA06");
    kW.AddRect("Tip_Betting", 20, 240, 120, 256);
    kW.AddRect("Tip_Share", 20, 258, 120, 274);
    kW.AddRect("Tip_InvenMoney", 20, 276, 160, 292);
    AddDigitPlaces(kW, {"bet_Gold02", "bet_Gold01", "bet_Silver03", "bet_Silver02", "bet_Silver01", "bet_Cooper03",
                        "bet_Cooper02", "bet_Cooper01"},
                   130, 240);
    AddDigitPlaces(kW, {"Share_Gold02", "Share_Gold01", "Share_Silver03", "Share_Silver02", "Share_Silver01",
                        "Share_Cooper03", "Share_Cooper02", "Share_Cooper01"},
                   130, 258);
    AddDigitPlaces(kW, {"MyMoney_Gem03", "MyMoney_Gem02", "MyMoney_Gem01", "MyMoney_Gold02", "MyMoney_Gold01",
                        "MyMoney_Silver03", "MyMoney_Silver02", "MyMoney_Silver01", "MyMoney_Cooper03",
                        "MyMoney_Cooper02", "MyMoney_Cooper01"},
                   170, 276);
    kW.AddStates("Ranking", kDiceStates, 3, 400, 290, 470, 312);
    kW.AddStates("Help", kDiceStates, 3, 480, 290, 550, 312);
    const char* const apcCoins[6] = {"100Copper", "1Siver", "10Siver", "100Siver", "Gold", "Max"};
    for (uint32_t i = 0; i < 6; ++i)
    {
        const float fX = 20.0f + 70.0f * static_cast<float>(i);
        // Only the coins with index 2 to 4, "10Siver", "100Siver" and "Gold", get a "Disable"
        // look; the others stop after three states.
        kW.AddStates(apcCoins[i], kDiceCoinStates, (i >= 2 && i <= 4) ? 4 : 3, fX, 344, fX + 64, 370);
    }
    kW.AddStates("Min", kDiceStates, 3, 670, 6, 686, 20);
    kW.AddStates("Cls", kDiceStates, 3, 692, 6, 708, 20);
    kW.AddStates("Exit", kDiceStates, 3, 620, 420, 700, 446);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const float fX = 400.0f + 36.0f * static_cast<float>(i);
        kW.AddRect(Name("ResultDice%.2u", i + 1).c_str(), fX, 240, fX + 30, 270);
    }
    kW.AddRect("TextBox_DiceResult", 20, 390, 600, 410);
}

// Expects a writer that AddDiceTableSceneNodes has filled, since it refers to nodes by name and
// adds none. Only the "Nor" and "Over" looks of a bet are re-pointed; "Click" and "Disable" keep
// what the skin gave them.
void PointDiceTableLabels(UiSceneWriter& kW)
{
    // Each bet cell reads its bet; its highlight is a see-through rim laid over the caption.
    for (uint32_t uiCode = 0; uiCode < kDiceBetCount; ++uiCode)
    {
        const std::string kStem = std::string("bet_") + GetDiceBetName(uiCode);
        PointUiLabelNode(kW, (kStem + "Nor").c_str(), DiceBetLabel(uiCode));
        PointUiSkinNode(kW, (kStem + "Over").c_str(), UiSkinPart::Rim);
    }
    // The result dice and the history show the faces' pips; the money places read their digits.
    for (uint32_t uiFace = 1; uiFace <= 6; ++uiFace)
    {
        PointUiLabelNode(kW, Name("ResultDiceNum%.2u", uiFace).c_str(), DiceFaceLabel(uiFace));
        PointUiLabelNode(kW, Name("History_dice%.2u", uiFace).c_str(), DiceFaceLabel(uiFace));
    }
    for (uint32_t uiDigit = 0; uiDigit <= 9; ++uiDigit)
    {
        PointUiLabelNode(kW, Name("Num%.2u", uiDigit).c_str(), DiceDigitLabel(uiDigit));
        PointUiLabelNode(kW, Name("BetMoneyNum%.2u", uiDigit).c_str(), DiceDigitLabel(uiDigit));
    }
}

// The button reuses the name of the table's first coin, which is no clash because it is saved in a
// file of its own.
void AddDiceMinimizedSceneNodes(UiSceneWriter& kW)
{
    kW.AddStates("100Copper", kDiceStates, 3, 0, 0, 64, 40);
}

void AddDiceHelpSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 320, 300);
    kW.AddRect("Panel01", 4, 22, 316, 296);
    kW.AddRect("WinTitle", 20, 2, 300, 18);
    kW.AddStates("Cls", kDiceStates, 3, 300, 2, 316, 18);
    kW.AddRect("txtPanel", 12, 28, 308, 46);
    kW.AddStates("Btn01", kDiceStates, 3, 40, 262, 140, 286);
    kW.AddStates("Btn02", kDiceStates, 3, 180, 262, 280, 286);
}

void AddDiceRateSheetSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 360, 400);
    kW.AddRect("Panel01", 4, 22, 356, 396);
    kW.AddRect("Plane02", 8, 46, 352, 360);
    kW.AddRect("WinTitle", 20, 2, 340, 18);
    kW.AddStates("Cls", kDiceStates, 3, 340, 2, 356, 18);
    kW.AddStates("Btn01", kDiceStates, 3, 130, 366, 230, 390);
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Four headings of 84 with a gap of 2: the last one runs from 266 to 350.
        const float fX = 8.0f + 86.0f * static_cast<float>(i);
        kW.AddRect(Name("Text_menu%.2u", i + 1).c_str(), fX, 24, fX + 84, 44);
    }
    for (uint32_t i = 0; i < 15; ++i)
    {
        // Fifteen rows in steps of 20: the last starts at 328 and ends at 346, just above
        // "Text_caseNum" at 348. One more row would run into it.
        const float fY = 48.0f + 20.0f * static_cast<float>(i);
        kW.AddRect(Name("Text_case%.2u", i + 1).c_str(), 10, fY, 180, fY + 18);
        kW.AddRect(Name("Text_rate%.2u", i + 1).c_str(), 190, fY, 350, fY + 18);
    }
    kW.AddRect("Text_caseNum", 10, 348, 350, 364);
}

void AddDiceHallOfFameSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 320, 330);
    kW.AddRect("Panel01", 4, 22, 316, 326);
    kW.AddRect("Panel02", 8, 48, 312, 290);
    kW.AddRect("Plane01", 10, 70, 290, 286);
    kW.AddRect("WinTitle", 20, 2, 300, 18);
    kW.AddStates("Cls", kDiceStates, 3, 300, 2, 316, 18);
    kW.AddStates("Btn01", kDiceStates, 3, 110, 296, 210, 320);
    // The off and on looks of a tab share a rectangle, so switching tabs does not move anything.
    kW.AddRect("JobTabOff01", 10, 24, 100, 44);
    kW.AddRect("JobTabOn01", 10, 24, 100, 44);
    kW.AddRect("JobTabOff02", 104, 24, 194, 44);
    kW.AddRect("JobTabOn02", 104, 24, 194, 44);
    kW.AddRect("Text01", 10, 50, 60, 66);
    kW.AddRect("Text02", 62, 50, 200, 66);
    kW.AddRect("Text03", 202, 50, 290, 66);
    kW.AddRect("TextBox", 10, 70, 290, 286);
    // One row is 18 high and the list box 216, which leaves room for exactly twelve rows.
    for (const char* pc : {"ColumnBarNor", "ColumnBarOver"})
        kW.AddRect(pc, 10, 70, 290, 88);
    kW.AddRect("Column01", 12, 71, 60, 87);
    kW.AddRect("Column02", 62, 71, 200, 87);
    kW.AddRect("Column03", 202, 71, 288, 87);
    // Here the bar node spans the full height, buttons included, and the slider starts 2 pixels
    // below the upper button.
    kW.AddRect("SlideBar", 294, 70, 310, 286);
    kW.AddRect("SlideBar_UpBtn", 294, 70, 310, 84);
    kW.AddRect("SlideBar_DnBtn", 294, 272, 310, 286);
    kW.AddRect("SlideBar_SlideBtnMiddle", 294, 86, 310, 100);
    kW.AddRect("Rank_Gold", 0, 0, 14, 14);
    kW.AddRect("Rank_Silver", 0, 0, 14, 14);
    kW.AddRect("Rank_Bronze", 0, 0, 14, 14);
}

void AddDiceReportSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Plane01", 0, 0, 300, 200);
    kW.AddRect("TextBox", 10, 10, 290, 70);
    kW.AddRect("TextBox01", 10, 74, 290, 100);
    const char* const apcUnits[4] = {"Gem", "Gold", "Silver", "Copper"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Each unit takes 70 pixels, a 14 wide button and a 50 wide box; "Copper" starts at 220
        // and its box ends at 286, inside the 300 wide plane.
        const float fX = 10.0f + 70.0f * static_cast<float>(i);
        kW.AddRect((std::string("My") + apcUnits[i] + "Btn").c_str(), fX, 110, fX + 14, 124);
        kW.AddRect((std::string("My") + apcUnits[i] + "Input").c_str(), fX + 16, 106, fX + 66, 128);
    }
    kW.AddStates("Btn01", kDiceStates, 3, 40, 160, 140, 184);
    kW.AddStates("Btn02", kDiceStates, 3, 160, 160, 260, 184);
    // "OK" lies across both "Btn01" and "Btn02" in the same row, so it suits a report that shows
    // either the pair or this single button.
    kW.AddStates("OK", kDiceStates, 3, 100, 160, 200, 184);
}

bool WriteSampleDiceScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    // Each later write stands to the left of "&& bOk", so it runs even after an earlier failure;
    // one file that fails does not keep the others from being written.
    bool bOk = WriteDiceSkinned(kGame + "/DiceGameMain.nif", AddDiceTableSceneNodes, PointDiceTableLabels);
    bOk = WriteDiceSkinned(kGame + "/DiceGameMainMin.nif", AddDiceMinimizedSceneNodes) && bOk;
    bOk = WriteDiceSkinned(kGame + "/DiceGameHelp.nif", AddDiceHelpSceneNodes) && bOk;
    bOk = WriteDiceSkinned(kGame + "/DiceGameRateSheet.nif", AddDiceRateSheetSceneNodes) && bOk;
    bOk = WriteDiceSkinned(kGame + "/DiceGameHallOfFame.nif", AddDiceHallOfFameSceneNodes) && bOk;
    bOk = WriteDiceSkinned(kGame + "/DiceGameReport.nif", AddDiceReportSceneNodes) && bOk;
    return bOk;
}
