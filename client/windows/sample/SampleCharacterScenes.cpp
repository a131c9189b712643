#include "client/windows/sample/SampleCharacterScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <string>

namespace
{
const char* const kChrButtonStates[] = {"Nor", "Click", "Over"};
const char* const kChrButtonStates01[] = {"Nor01", "Click01", "Over01"};

// A label and its value on one status row.
void ChrAddRow(UiSceneWriter& kW, const char* pcLabel, const char* pcValue, float fY, float fValueRight = 266)
{
    kW.AddRect(pcLabel, 14, fY, 92, fY + 16);
    kW.AddRect(pcValue, 96, fY, fValueRight, fY + 16);
}

// A stat row: label, value, raise and lower buttons.
void ChrAddStatRow(UiSceneWriter& kW, const char* pcLabel, const char* pcValue, const char* pcShort, float fY)
{
    ChrAddRow(kW, pcLabel, pcValue, fY, 190);
    const std::string kShort(pcShort);
    kW.AddStates((kShort + "Up").c_str(), kChrButtonStates, 3, 200, fY, 216, fY + 16);
    kW.AddStates((kShort + "Dn").c_str(), kChrButtonStates, 3, 222, fY, 238, fY + 16);
}

bool ChrWrite(const std::string& kGame, const char* pcFile, void (*pfnAdd)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnAdd(kWriter);
    ApplyUiSkin(kWriter);
    return kWriter.Save(kGame + pcFile);
}
}  // namespace

void AddCharInfoSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 280, 470);
    kW.AddRect("Theme", 0, 0, 280, 24);
    kW.AddRect("WinTitle", 10, 4, 250, 20);
    kW.AddStates("Cls", kChrButtonStates, 3, 258, 4, 274, 20);
    kW.AddRect("Panel01", 6, 26, 274, 464);
    kW.AddRect("SubName", 14, 32, 92, 48);
    kW.AddRect("SubNameTxt", 96, 32, 196, 48);
    kW.AddStates("SubNameBtn", kChrButtonStates, 3, 200, 30, 270, 50);
    ChrAddRow(kW, "sID", "sIDTxt", 52);
    ChrAddRow(kW, "Job", "JobTxt", 70);
    ChrAddRow(kW, "Guild", "GuildTxt", 88);
    ChrAddRow(kW, "nExp", "nExpVal", 106);
    ChrAddRow(kW, "honor", "honorVal", 124);
    ChrAddStatRow(kW, "Strength", "StrNum", "Str", 148);
    ChrAddStatRow(kW, "Dexterity", "DexNum", "Dex", 166);
    ChrAddStatRow(kW, "Constitution", "ConNum", "Con", 184);
    ChrAddStatRow(kW, "Intelligence", "IntNum", "Int", 202);
    ChrAddStatRow(kW, "MentalPower", "MenNum", "Men", 220);
    ChrAddRow(kW, "Point", "PointNum", 244, 190);
    ChrAddRow(kW, "Point01", "PointNum01", 262, 190);
    ChrAddRow(kW, "HP", "HPNum", 286, 190);
    ChrAddRow(kW, "SP", "SPNum", 304, 190);
    ChrAddRow(kW, "WeaponClass", "WPNum", 328);
    ChrAddRow(kW, "ArmorClass", "ACNum", 346);
    ChrAddRow(kW, "ToHit", "THNum", 364);
    ChrAddRow(kW, "ToBlock", "TBNum", 382);
    ChrAddRow(kW, "MagicAtt", "MANum", 400);
    ChrAddRow(kW, "MagicRes", "MRNum", 418);
    ChrAddRow(kW, "KillPoint", "KillPointVal", 442, 170);
    kW.AddStates("FreeStat", kChrButtonStates, 3, 180, 440, 270, 460);
}

void AddCharTitleSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Plane01", 0, 0, 260, 300);
    kW.AddRect("Theme", 0, 0, 260, 24);
    kW.AddRect("WinTitle", 10, 4, 236, 20);
    kW.AddStates("Cls", kChrButtonStates, 3, 238, 4, 254, 20);
    kW.AddRect("Panel01", 6, 26, 254, 264);
    kW.AddRect("Panel02", 8, 28, 252, 254);
    kW.AddRect("ColumnBox", 10, 30, 230, 254);
    kW.AddStates("ColumnBar", kChrButtonStates, 3, 10, 30, 230, 48);
    kW.AddRect("Column01", 12, 31, 228, 47);
    kW.AddRect("SlideBar", 234, 46, 248, 236);
    kW.AddStates("SlideBar_UpBtn", kChrButtonStates, 3, 234, 30, 248, 44);
    kW.AddStates("SlideBar_DnBtn", kChrButtonStates, 3, 234, 238, 248, 252);
    kW.AddRect("SlideBar_SlideBtnMiddle", 234, 46, 248, 58);
    kW.AddStates("PrePage", kChrButtonStates, 3, 12, 270, 42, 290);
    kW.AddStates("NextPage", kChrButtonStates, 3, 218, 270, 248, 290);
    kW.AddStates("Ok", kChrButtonStates, 3, 90, 270, 170, 292);
}

void AddStatTitleSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Plane01", 0, 0, 300, 330);
    kW.AddRect("Plane02", 6, 26, 294, 324);
    kW.AddRect("WinTitle", 10, 4, 276, 20);
    kW.AddStates("Cls", kChrButtonStates, 3, 278, 4, 294, 20);
    const char* const apcRows[4][6] = {
        {"Title1Icon", "Title1Name", "Title1Rank", "Title1Desc", "Title1NextTxt", "Title1NextDesc"},
        {"Title2Icon", "Title2Name01", "Title2Rank01", "Title2Desc01", "Title2NextTxt01", "Title2NextDesc01"},
        {"Title3Icon", "Title3Name02", "Title3Rank02", "Title3Desc02", "Title3NextTxt02", "Title3NextDesc02"},
        {"Title4Icon", "Title4Name03", "Title4Rank03", "Title4Desc03", "Title4NextTxt03", "Title4NextDesc03"},
    };
    for (int i = 0; i < 4; ++i)
    {
        const float fY = 30.0f + 56.0f * static_cast<float>(i);
        kW.AddRect(apcRows[i][0], 12, fY, 50, fY + 38);
        kW.AddRect(apcRows[i][1], 56, fY, 170, fY + 14);
        kW.AddRect(apcRows[i][2], 176, fY, 288, fY + 14);
        kW.AddRect(apcRows[i][3], 56, fY + 16, 288, fY + 30);
        kW.AddRect(apcRows[i][4], 56, fY + 32, 120, fY + 46);
        kW.AddRect(apcRows[i][5], 124, fY + 32, 288, fY + 46);
    }
    kW.AddRect("SelectIcon", 12, 254, 50, 292);
    kW.AddRect("SelectionName", 56, 262, 288, 280);
    kW.AddStates("Ok", kChrButtonStates, 3, 60, 298, 140, 320);
    kW.AddStates("Cancel", kChrButtonStates, 3, 160, 298, 240, 320);
}

void AddReportSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 300, 320);
    kW.AddRect("Theme", 0, 0, 300, 24);
    kW.AddRect("WinTitle", 10, 4, 276, 20);
    kW.AddStates("Cls", kChrButtonStates, 3, 278, 4, 294, 20);
    kW.AddRect("Panel01", 6, 26, 294, 314);
    kW.AddRect("CharName", 14, 32, 100, 48);
    kW.AddRect("CharNameInput", 104, 32, 286, 48);
    kW.AddRect("ReportText", 14, 54, 286, 90);
    kW.AddRect("ReportType", 14, 96, 100, 112);
    kW.AddRect("ReportTypeInput", 104, 96, 286, 130);
    kW.AddRect("ReportInfo", 14, 136, 100, 152);
    kW.AddRect("ReportInfoInput", 14, 156, 286, 260);
    kW.AddRect("ReportProcess", 14, 264, 286, 280);
    kW.AddStates("Ok", kChrButtonStates, 3, 60, 286, 140, 308);
    kW.AddStates("Cancel", kChrButtonStates, 3, 160, 286, 240, 308);
}

void AddRevivalMenuSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 260, 160);
    kW.AddRect("Theme", 3, 1, 263, 25);
    kW.AddRect("Panel01", 9, 27, 257, 157);
    kW.AddRect("Panel02", 13, 65, 253, 153);
    kW.AddRect("TextBox", 14, 22, 246, 60);
    kW.AddStates("Btn01", kChrButtonStates, 3, 20, 70, 240, 92);
    kW.AddStates("Btn02", kChrButtonStates, 3, 20, 98, 240, 120);
    kW.AddStates("Btn03", kChrButtonStates, 3, 20, 126, 240, 148);
}

void AddRoarSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 0, 0, 300, 220);
    kW.AddRect("Theme", 0, 0, 300, 24);
    kW.AddRect("WinTitle", 10, 4, 290, 20);
    kW.AddRect("Panel01", 6, 26, 294, 214);
    kW.AddRect("Panel02", 50, 28, 290, 122);
    kW.AddRect("Slot00", 12, 30, 44, 62);
    kW.AddRect("TestBox", 52, 32, 288, 120);
    kW.AddRect("TestBox01", 12, 126, 288, 146);
    kW.AddRect("TestBox_count", 200, 150, 288, 166);
    kW.AddStates("Btn", kChrButtonStates, 3, 60, 182, 140, 204);
    kW.AddStates("Btn", kChrButtonStates01, 3, 160, 182, 240, 204);
}

bool WriteSampleCharacterScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game/";
    return ChrWrite(kGame, "ChrStatus.nif", &AddCharInfoSceneNodes) && ChrWrite(kGame, "CharTitle.nif", &AddCharTitleSceneNodes) &&
           ChrWrite(kGame, "StatTitle.nif", &AddStatTitleSceneNodes) && ChrWrite(kGame, "ReportWin.nif", &AddReportSceneNodes) &&
           ChrWrite(kGame, "RevivalMenu.nif", &AddRevivalMenuSceneNodes) && ChrWrite(kGame, "Roar.nif", &AddRoarSceneNodes);
}
