/*
 * Lays out the quest windows as named rectangles and saves them as scene files. The Add functions
 * only put nodes into the UiSceneWriter they are given and know nothing of looks or paths.
 * WriteQuestScene and WriteQuestFinishScene each create a fresh writer, run a layout on it, skin
 * it, point single nodes at other looks and save last. That order has to stay, because skinning
 * and pointing work on nodes the layout has already added. WriteSampleQuestScenes joins the writes
 * into one result.
 */
#include "client/windows/sample/SampleQuestScenes.h"

#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"

#include <cstdio>

namespace
{
// The layouts pass this array with a literal count of 3, so a state added here needs those counts
// changed too.
const char* const kQuestSceneStates[] = {"Nor", "Click", "Over"};

// Takes the layout as a plain function pointer, so one routine serves five of the six files. The
// kind-ball step runs for each of them, although only the journal layout adds the IconQst nodes,
// and its outcome does not affect the result.
bool WriteQuestScene(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&))
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    // The journal's kind icons are balls, one colour per kind.
    PointQuestKindBalls(kWriter);
    return kWriter.Save(kPath);
}

// The finish notice: its indicators look like lit lamps (the skin's HP gauge) over the frame.
bool WriteQuestFinishScene(const std::string& kPath)
{
    UiSceneWriter kWriter;
    AddQuestFinishSceneNodes(kWriter);
    ApplyUiSkin(kWriter);
    char acName[16];
    for (int i = 0; i < 10; ++i)
    {
        // Must build the same names as AddQuestFinishSceneNodes: i = 0 gives "Quest01", i = 9
        // gives "Quest10". A lamp that cannot be pointed ends the function before Save, so the
        // file is not written at all.
        std::snprintf(acName, sizeof(acName), "Quest%02d", i + 1);
        if (!PointUiSkinNode(kWriter, acName, UiSkinPart::GaugeHp))
            return false;
    }
    // The frame look is set after ApplyUiSkin so that this choice is the last to act on the node.
    return PointUiSkinNode(kWriter, "Plane01", UiSkinPart::Frame) && kWriter.Save(kPath);
}

// A small effect scene: one spark quad over the notice's icon.
void AddQuestEffectSceneNodes(UiSceneWriter& kW)
{
    // The same quad goes into both QuestFinishEffect.nif and NewQuestEffect.nif.
    kW.AddRect("Spark", 0, 0, 8, 8);
}
}  // namespace

void AddQuestJournalSceneNodes(UiSceneWriter& kW)
{
    // Rectangles are given as left, top, right, bottom in window pixels. Nothing is derived from a
    // neighbour, so moving one part means editing the parts around it by hand.
    kW.AddRect("Frame", 0, 0, 540, 330);
    kW.AddRect("Theme", 0, 0, 540, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 520, 18);
    kW.AddStates("Cls", kQuestSceneStates, 3, 522, 2, 538, 18);
    kW.AddRect("Panel01", 4, 22, 536, 326);
    char acName[32];
    for (int t = 0; t < 3; ++t)
    {
        // Tabs are 70 wide at a pitch of 74: 8 to 78, 82 to 152 and 156 to 226. The "_Off" and
        // "_On" looks share one rectangle, so a tab stays in place when its look changes.
        const float fX = 8.0f + static_cast<float>(t) * 74.0f;
        for (const char* pcSuffix : {"_Off", "_On"})
        {
            std::snprintf(acName, sizeof(acName), "Tab%02d%s", t + 1, pcSuffix);
            kW.AddRect(acName, fX, 24, fX + 70, 40);
        }
    }
    kW.AddStates("Title01", kQuestSceneStates, 3, 8, 44, 150, 58);
    kW.AddStates("Title02", kQuestSceneStates, 3, 150, 44, 220, 58);
    kW.AddRect("Title03Nor", 220, 44, 250, 58);
    kW.AddRect("SubText01", 8, 58, 250, 262);
    // The text columns start past their row bars' lit left rims (the first letters on the face).
    kW.AddStates("ColumnBar", kQuestSceneStates, 3, 8, 58, 250, 72);
    kW.AddRect("Column02", 18, 59, 148, 71);
    kW.AddRect("Column03", 150, 59, 218, 71);
    kW.AddRect("Column01", 226, 59, 238, 71);
    // The track from 70 to 250 fits between the two 12 pixel high buttons; the three together
    // cover the list's height, 58 to 262.
    kW.AddRect("SlideBar", 252, 70, 264, 250);
    kW.AddStates("SlideBar_UpBtn", kQuestSceneStates, 3, 252, 58, 264, 70);
    kW.AddStates("SlideBar_DnBtn", kQuestSceneStates, 3, 252, 250, 264, 262);
    kW.AddRect("SlideBar_SlideBtnMiddle", 252, 70, 264, 82);
    kW.AddRect("QuestSummary", 8, 266, 250, 282);
    kW.AddStates("Giveup", kQuestSceneStates, 3, 8, 288, 100, 306);
    kW.AddStates("Btn01", kQuestSceneStates, 3, 108, 288, 200, 306);
    // The summary: twelve rows; the reward window comes over its end when it is scrolled there.
    kW.AddRect("SubText02", 272, 44, 516, 212);
    kW.AddRect("ColumnBar01Nor", 272, 44, 516, 58);
    kW.AddRect("Column04", 282, 45, 514, 57);
    // The summary's slide bar: its buttons' nodes carry the number after the state.
    kW.AddRect("SlideBar01", 518, 56, 530, 200);
    for (const char* pcState : kQuestSceneStates)
    {
        // AddStates puts the state at the end of the name, which cannot give
        // "SlideBar_UpBtnNor01", so these nodes are added one by one.
        std::snprintf(acName, sizeof(acName), "SlideBar_UpBtn%s01", pcState);
        kW.AddRect(acName, 518, 44, 530, 56);
        std::snprintf(acName, sizeof(acName), "SlideBar_DnBtn%s01", pcState);
        kW.AddRect(acName, 518, 200, 530, 212);
    }
    // The five icons lie exactly on Column01, so whichever is shown fills the same cell of a row.
    for (const char* pcIcon : {"IconQstNor", "IconQstEpic", "IconQstJob", "IconQstEvent", "IconQstInDun"})
        kW.AddRect(pcIcon, 226, 59, 238, 71);
}

void AddRewardSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel01", 0, 0, 244, 100);
    kW.AddRect("RewardTxt", 4, 2, 240, 16);
    kW.AddRect("RewardSelectTxt", 4, 52, 240, 64);
    char acName[32];
    for (int i = 0; i < 5; ++i)
    {
        // Five slots of 34 at a pitch of 46 run from 8 to 226 inside the 244 wide panel. Both rows
        // use the same fX, so slot n of the lower row stands right below slot n of the upper one.
        const float fX = 8.0f + static_cast<float>(i) * 46.0f;
        std::snprintf(acName, sizeof(acName), "IconSlot%03d", i + 1);
        kW.AddRect(acName, fX, 16, fX + 34, 50);
        std::snprintf(acName, sizeof(acName), "SelectIconSlot%03d", i + 1);
        kW.AddRect(acName, fX, 64, fX + 34, 98);
    }
}

void AddQuestFinishSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Plane01", 0, 0, 76, 96);
    char acName[16];
    for (int i = 0; i < 10; ++i)
    {
        // Lamps are 6 wide with a 1 pixel gap: the first spans 4 to 10, the tenth 67 to 73, still
        // inside the 76 wide plane.
        const float fX = 4.0f + static_cast<float>(i) * 7.0f;
        std::snprintf(acName, sizeof(acName), "Quest%02d", i + 1);
        kW.AddRect(acName, fX, 84, fX + 6, 90);
    }
    kW.AddRect("NPCFaceBack", 6, 6, 70, 70);
    kW.AddRect("Face_Mask", 6, 6, 70, 70);
    kW.AddStates("Face_Panel_", kQuestSceneStates, 3, 6, 6, 70, 70);
    kW.AddStates("NPCFace", kQuestSceneStates, 3, 6, 6, 70, 70);
}

void AddQuestNewsSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Plane02", 0, 0, 64, 64);
    kW.AddRect("Plane01", 8, 8, 56, 56);
    kW.AddRect("head01", 18, 18, 46, 46);
    kW.AddRect("head02", 18, 18, 46, 46);
}

bool WriteSampleQuestScenes(const std::string& kGameFolder)
{
    // The chain stops at the first failure: later files are not attempted, and those already saved
    // stay on disk.
    return WriteQuestScene(kGameFolder + "/QuestWin.nif", AddQuestJournalSceneNodes) &&
           WriteQuestScene(kGameFolder + "/RewardWin.nif", AddRewardSceneNodes) &&
           WriteQuestFinishScene(kGameFolder + "/QuestFinishWin.nif") &&
           WriteQuestScene(kGameFolder + "/NewQuestHouse.nif", AddQuestNewsSceneNodes) &&
           WriteQuestScene(kGameFolder + "/QuestFinishEffect.nif", AddQuestEffectSceneNodes) &&
           WriteQuestScene(kGameFolder + "/NewQuestEffect.nif", AddQuestEffectSceneNodes);
}
