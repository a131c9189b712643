#include "client/windows/sample/SampleCalculatorScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"

#include <cstdio>

namespace
{
const char* const kCalculatorStates[] = {"Nor", "Over", "Click"};

// The keypad's grid: four columns of 36-pixel keys, four rows of 28-pixel keys, 4 pixels apart.
constexpr float kKeyLeft = 14.0f;
constexpr float kKeyTop = 84.0f;
constexpr float kKeyWidth = 36.0f;
constexpr float kKeyHeight = 28.0f;
constexpr float kKeyGap = 4.0f;

float ColumnX(int iColumn) { return kKeyLeft + static_cast<float>(iColumn) * (kKeyWidth + kKeyGap); }
float RowY(int iRow) { return kKeyTop + static_cast<float>(iRow) * (kKeyHeight + kKeyGap); }

// A key over columns [c0, c1] and rows [r0, r1] of the grid.
void AddKey(UiSceneWriter& kW, const char* pcName, int iColumn0, int iRow0, int iColumn1, int iRow1)
{
    kW.AddRect(pcName, ColumnX(iColumn0), RowY(iRow0), ColumnX(iColumn1) + kKeyWidth, RowY(iRow1) + kKeyHeight);
}
}  // namespace

void AddCalculatorSceneNodes(UiSceneWriter& kW)
{
    // The frame at the scene's origin: the keys are placed by their scene corners in the window.
    kW.AddRect("Frame", 0, 0, 180, 252);
    // The upper panel holds the two text lines and the edit line with plus and minus beside it.
    kW.AddRect("Panel02", 6, 6, 174, 76);
    kW.AddRect("CalTex", 10, 10, 170, 44);
    kW.AddRect("CalNumInput", 10, 48, 130, 70);
    kW.AddStates("Plus", kCalculatorStates, 3, 134, 48, 152, 70);
    kW.AddStates("Minus", kCalculatorStates, 3, 154, 48, 172, 70);
    // The keypad: 7 8 9 / 4 5 6 / 1 2 3 / a wide 0; clear, maximum and a tall "00" on the right.
    kW.AddRect("Panel01", 8, 80, 172, 208);
    char acName[16];
    for (int n = 1; n <= 9; ++n)
    {
        std::snprintf(acName, sizeof(acName), "CalNum%02d", n);
        const int iColumn = (n - 1) % 3;
        const int iRow = 2 - (n - 1) / 3;
        AddKey(kW, acName, iColumn, iRow, iColumn, iRow);
    }
    AddKey(kW, "CalNum00", 0, 3, 2, 3);
    AddKey(kW, "CalClear", 3, 0, 3, 0);
    AddKey(kW, "CalMax", 3, 1, 3, 1);
    AddKey(kW, "CalNum000", 3, 2, 3, 3);
    kW.AddStates("Ok", kCalculatorStates, 3, 20, 218, 84, 242);
    kW.AddStates("Cancel", kCalculatorStates, 3, 96, 218, 160, 242);
}

bool WriteSampleCalculatorScene(const std::string& kGameFolder)
{
    UiSceneWriter kWriter;
    AddCalculatorSceneNodes(kWriter);
    ApplyUiSkin(kWriter);
    // The keypad's keys look like buttons; the edit line like a slot it is typed into.
    for (const char* pcKey : {"CalNum00", "CalNum01", "CalNum02", "CalNum03", "CalNum04", "CalNum05", "CalNum06",
                              "CalNum07", "CalNum08", "CalNum09", "CalNum000", "CalMax", "CalClear"})
        PointUiSkinNode(kWriter, pcKey, UiSkinPart::ButtonNormal);
    PointUiSkinNode(kWriter, "CalNumInput", UiSkinPart::Slot);
    return kWriter.Save(kGameFolder + "/Calculator.nif");
}
