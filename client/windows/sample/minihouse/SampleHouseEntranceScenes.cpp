/*
 * Lays out the password box, the entrance form and the guest book of a house as named rectangles
 * and saves each as a scene file. The Add functions only place nodes; skinning and saving follow
 * in WriteHouseSkinned, or in WriteSampleHouseEntranceScenes itself for the guest book, whose tabs
 * need a further step. Coordinates are relative to each window's top left corner.
 */
#include "client/windows/sample/minihouse/SampleHouseEntranceScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <initializer_list>
#include <string>

namespace
{
const char* const kHouseButtonStates[] = {"Nor", "Click", "Over"};
const char* const kHouseSwitchStates[] = {"Nor", "Click"};

// The nodes have to be added before ApplyUiSkin, which works on what the writer already holds.
bool WriteHouseSkinned(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    return kWriter.Save(kPath);
}

// Puts all looks of one button on the same rectangle, so a change of look does not shift it. Full
// node names are taken because some sets, such as "OKBtnNor" and "OKBTNClick", share no common
// stem.
void AddHouseButton(UiSceneWriter& kW, std::initializer_list<const char*> kNodes, float fX0, float fY0, float fX1,
                    float fY1)
{
    for (const char* pcNode : kNodes)
        kW.AddRect(pcNode, fX0, fY0, fX1, fY1);
}
}  // namespace

void AddHousePasswordSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel01", 0, 0, 240, 120);
    kW.AddRect("Text01", 10, 10, 230, 30);
    kW.AddRect("TextInput01", 40, 40, 200, 60);
    AddHouseButton(kW, {"BtnNor01", "BtnClick01", "BtnOver01"}, 30, 80, 110, 104);
    AddHouseButton(kW, {"BtnNor02", "BtnClick02", "BtnOver02"}, 130, 80, 210, 104);
}

void AddHouseEntranceSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 300, 300);
    kW.AddRect("Theme", 0, 0, 300, 20);
    kW.AddRect("WinTitle", 20, 2, 280, 18);
    kW.AddStates("Cls", kHouseButtonStates, 3, 280, 2, 296, 18);
    kW.AddRect("Panel01", 4, 22, 296, 296);
    kW.AddRect("Panel02", 8, 26, 292, 150);
    kW.AddRect("Panel03", 8, 156, 292, 256);
    // Name, the password switch and field, maximum visitors, the second switch, the greeting.
    kW.AddRect("Text01", 12, 30, 100, 48);
    kW.AddRect("TextField01", 104, 30, 288, 48);
    // The 18 x 18 switch stands left of its caption; "Text02_1" covers the same square as the
    // switch, while plain "Text02" is the caption beginning at x = 34.
    kW.AddStates("Text02", kHouseSwitchStates, 2, 12, 56, 30, 74);
    kW.AddRect("Text02_1", 12, 56, 30, 74);
    kW.AddRect("Text02", 34, 56, 140, 74);
    kW.AddRect("Text03", 12, 82, 100, 100);
    kW.AddRect("TextField03", 104, 82, 288, 100);
    kW.AddRect("Text04", 12, 108, 100, 126);
    kW.AddRect("TextField04", 104, 108, 140, 126);
    kW.AddStates("Text05", kHouseSwitchStates, 2, 150, 108, 168, 126);
    kW.AddRect("Text05_1", 150, 108, 168, 126);
    kW.AddRect("Text05", 172, 108, 288, 126);
    kW.AddRect("Text06", 12, 160, 288, 178);
    kW.AddRect("TextField06", 12, 182, 288, 252);
    AddHouseButton(kW, {"OKBtnNor", "OKBTNClick", "OKBtnOver"}, 50, 264, 140, 288);
    AddHouseButton(kW, {"CancelBtnNor", "CancelBTNClick", "CancelBtnOver"}, 160, 264, 250, 288);
}

void AddHouseGuestBookSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 300, 320);
    kW.AddRect("Theme", 0, 0, 300, 20);
    kW.AddRect("WinTitle", 20, 2, 280, 18);
    kW.AddStates("Cls", kHouseButtonStates, 3, 280, 2, 296, 18);
    kW.AddRect("Panel01", 4, 22, 296, 316);
    kW.AddRect("Panel02", 8, 52, 292, 200);
    kW.AddRect("Panel04", 8, 206, 292, 312);
    for (int i = 0; i < 6; ++i)
    {
        // Tabs are 44 wide with a gap of 3: the first begins at 8, the sixth at 243 and ends at
        // 287, inside the 300 wide frame.
        const float fX = 8.0f + 47.0f * static_cast<float>(i);
        const std::string kDigit = std::to_string(i + 1);
        // The joined strings are temporaries that live until this call returns, so the pointers in
        // the list are good for the call only.
        AddHouseButton(kW, {("BtnNor0" + kDigit).c_str(), ("BtnClick0" + kDigit).c_str(), ("BtnOver0" + kDigit).c_str()},
                       fX, 26, fX + 44, 46);
    }
}

bool WriteSampleHouseEntranceScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    bool bOk = WriteHouseSkinned(kGame + "/InputPassword.nif", AddHousePasswordSceneNodes);
    // The write stands before "&& bOk" so that it still runs after an earlier failure; swapped,
    // one failed file would keep the later ones from being written.
    bOk = WriteHouseSkinned(kGame + "/MiniHomeEntrance.nif", AddHouseEntranceSceneNodes) && bOk;
    // The guest book carries the house tab strip: its tabs show their captions.
    UiSceneWriter kGuestBook;
    AddHouseGuestBookSceneNodes(kGuestBook);
    ApplyUiSkin(kGuestBook);
    // Each tab has three looks, so the number of nodes pointed must be three times the tab count.
    // On a mismatch the guest book is not saved and the result is false; renaming a tab node in
    // AddHouseGuestBookSceneNodes can cause that.
    bOk = PointUiSkinHouseTabs(kGuestBook) == 3 * kUiSkinHouseTabCount && kGuestBook.Save(kGame + "/MiniHomeGuestRecord.nif") && bOk;
    return bOk;
}
