/*
 * Lays out the party member panel in a full and a mini size and writes each as its own scene. Both
 * layouts share helpers for the bars, the slot rows and the expand buttons, so node names match
 * and only places and slot sizes differ. WritePartyScene fills a writer, skins it, gives the
 * debuff slots their slot look and saves. If the full panel fails, the mini one is not tried.
 */
#include "client/windows/sample/SamplePartyScenes.h"

#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <string>

namespace
{
// A row of 15 slots of the side from (x, y), named "<stem>00" to "<stem>14".
void AddPartySlotRow(UiSceneWriter& kW, const char* pcStem, float fX, float fY, float fSide)
{
    // A slot's right edge is the next one's left, so a row is 15 sides long: from x 2 it ends at
    // 167 with a side of 11 and at 137 with 9, a pixel inside Panel02 in both layouts.
    for (int i = 0; i < 15; ++i)
    {
        char acName[24];
        // The buffer holds a stem of up to 21 characters plus two digits; a longer one would lose
        // digits and the slots would share names.
        std::snprintf(acName, sizeof(acName), "%s%02d", pcStem, i);
        kW.AddRect(acName, fX + fSide * static_cast<float>(i), fY, fX + fSide * static_cast<float>(i + 1), fY + fSide);
    }
}

// The HP and SP bars (60 x 6, as the overhead gauge takes them) with their 2-pixel caps.
void AddPartyBars(UiSceneWriter& kW, float fX, float fY)
{
    // The left cap lies before fX: with fX 46 the bar and caps cover x 44 to 108.
    kW.AddRect("Fill_HP_Start", fX - 2, fY, fX, fY + 6);
    kW.AddRect("Fill_HP", fX, fY, fX + 60, fY + 6);
    kW.AddRect("Fill_HP_End", fX + 60, fY, fX + 62, fY + 6);
    kW.AddRect("Fill_SP_Start", fX - 2, fY + 8, fX, fY + 14);
    kW.AddRect("Fill_SP", fX, fY + 8, fX + 60, fY + 14);
    kW.AddRect("Fill_SP_End", fX + 60, fY + 8, fX + 62, fY + 14);
}

void AddPartyExpandButtons(UiSceneWriter& kW, float fX, float fY)
{
    for (const char* pcState : {"Nor", "Click", "Over"})
    {
        kW.AddRect((std::string("BuffExtend") + pcState).c_str(), fX, fY, fX + 12, fY + 6);
        kW.AddRect((std::string("DeBuffExtend") + pcState).c_str(), fX, fY + 8, fX + 12, fY + 14);
    }
}

// The debuff slots show as slots (their name calls for a plain panel).
bool PointPartyDebuffSlots(UiSceneWriter& kW)
{
    // The names and the count of 15 repeat those of AddPartySlotRow, so change them together.
    for (int i = 0; i < 15; ++i)
    {
        char acName[24];
        std::snprintf(acName, sizeof(acName), "CharDBuffBox%02d", i);
        if (!PointUiSkinNode(kW, acName, UiSkinPart::Slot))
            return false;
    }
    return true;
}

bool WritePartyScene(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    return PointPartyDebuffSlots(kWriter) && kWriter.Save(kPath);
}
}  // namespace

void AddPartyMemberSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel03", 0, 0, 170, 68);
    kW.AddRect("Panel02", 2, 2, 168, 66);
    // The four face overlays share one 36 x 36 place.
    kW.AddRect("FaceCut_Mask", 4, 4, 40, 40);
    kW.AddRect("FaceCut_OtherMap", 4, 4, 40, 40);
    kW.AddRect("FaceCut_LogOff", 4, 4, 40, 40);
    kW.AddRect("FaceCut_MiniHouse", 4, 4, 40, 40);
    kW.AddRect("Panel04", 42, 22, 112, 40);
    AddPartyBars(kW, 46, 24);
    kW.AddRect("CharName", 58, 4, 146, 18);
    kW.AddRect("Chief_Party", 42, 4, 56, 18);
    kW.AddRect("Num_Level", 148, 4, 162, 18);
    AddPartySlotRow(kW, "CharBuffBox", 2, 42, 11);
    AddPartySlotRow(kW, "CharDBuffBox", 2, 54, 11);
    AddPartyExpandButtons(kW, 132, 24);
    kW.AddRect("Panel_job", 113, 22, 131, 40);
    kW.AddRect("Char_Job", 114, 23, 130, 39);
}

void AddMiniPartyMemberSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel01", 0, 0, 140, 56);
    kW.AddRect("Panel02", 2, 2, 138, 54);
    AddPartyBars(kW, 6, 20);
    kW.AddRect("CharName", 18, 4, 110, 16);
    kW.AddRect("Chief_Party", 4, 4, 16, 16);
    AddPartySlotRow(kW, "CharBuffBox", 2, 36, 9);
    // This row ends at 45 + 9 = 54, exactly Panel02's bottom, so the mini slots cannot grow
    // without a taller panel.
    AddPartySlotRow(kW, "CharDBuffBox", 2, 45, 9);
    AddPartyExpandButtons(kW, 72, 20);
    kW.AddRect("Panel_job", 112, 2, 130, 20);
    kW.AddRect("Char_Job", 113, 3, 129, 19);
}

bool WriteSamplePartyScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    return os::CreateDirectories(kGame.c_str()) && WritePartyScene(kGame + "/PtyWin.nif", AddPartyMemberSceneNodes) &&
           WritePartyScene(kGame + "/PtyWin_Mini.nif", AddMiniPartyMemberSceneNodes);
}
