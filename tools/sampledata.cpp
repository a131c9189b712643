// Writes the client's sample data set (every table the client loads at start-up, the text tables
// and the word lists) into a folder, for a first run without installed game data and for tests.
//
// Usage: sampledata <folder> [<program folder>]: with a program folder, the cursor files and the
// menu resources (the front end's login screen and message box, the game windows' scene files,
// the loading screen's images) are written there too, and the sample server's scenario goes into
// the data folder ("SampleServer.txt") beside the key defaults ("DefaultInputRemapping.ini");
// sampledata --cursors <program folder> writes only the
// cursor files; sampledata --menu <program folder> writes only the menu resources. The sample
// binary shaders go into the program folder's "shader" folder, the model drawn with the tint effect
// into its "SampleModels" folder. The menu resources include the sample web pages ("Web") and the
// settings file beside the program that points the game at them ("Registry.ini").
#include "client/characters/quests/SampleQuests.h"
#include "client/app/application/LoadingScreenImages.h"
#include "client/app/sound/SampleSounds.h"
#include "client/app/sample/SampleDebugFont.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/figures/SampleFigures.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/states/SampleFrontEndFiles.h"
#include "client/states/hair/SampleHairShopScenes.h"
#include "client/states/select/SampleCharSelectFiles.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/window/PgCursor.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/items/SampleWebPages.h"
#include "client/windows/sample/SampleKeyMap.h"
#include "client/windows/sample/SampleSkillScenes.h"
#include "client/windows/sample/SampleQuickSlotScenes.h"
#include "client/windows/sample/SampleOptionScenes.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/sample/SamplePartyMatchScenes.h"
#include "client/windows/sample/SampleCharacterScenes.h"
#include "client/windows/sample/items/SampleCraftingEffects.h"
#include "client/windows/sample/items/SampleMallScenes.h"
#include "client/windows/sample/map/SampleScanEffect.h"
#include "client/windows/sample/guild/SampleTournamentItemScenes.h"
#include "client/windows/sample/guild/SampleAcademyScenes.h"
#include "client/windows/sample/academy/SampleAcademyItemScenes.h"
#include "client/windows/sample/SampleKingdomQuestEffects.h"
#include "client/windows/sample/guild/SampleTournamentEffects.h"
#include "client/windows/sample/guild/SampleTournamentScenes.h"
#include "client/windows/sample/SampleWeddingScenes.h"
#include "client/windows/sample/dice/SampleDiceEffects.h"
#include "client/windows/sample/dice/SampleDiceScenes.h"
#include "client/windows/sample/minihouse/SampleHouseInventoryScenes.h"
#include "client/windows/sample/minihouse/SampleHousePanelScenes.h"
#include "client/windows/sample/minihouse/SampleHouseEntranceScenes.h"
#include "client/windows/sample/guild/SampleGuildWarScenes.h"
#include "client/windows/sample/guild/SampleGuildScenes.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/world/zone/SampleMaps.h"
#include "client/world/zone/SampleMarkScenes.h"
#include "client/world/effect/SampleEffects.h"
#include "client/world/ground/SampleGroundItems.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "client/world/screen/SampleScreenSettings.h"
#include "client/world/screen/SampleScreenShaders.h"
#include "client/world/toon/ToonShading.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/shaderlib/EffectSampleFiles.h"
#include "engine/shaderlib/NSBSampleShaders.h"
#include "platform/os/File.h"
#include "tools/sampleserver/SampleScenario.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
bool WriteMenu(const char* pcProgramFolder)
{
    RegisterAnimationLoaders();
    // The front end's screens, then the game windows' scene files (one writer a line: every
    // writer runs, a failure is reported by the result).
    const std::string kResMenu = std::string(pcProgramFolder) + "/ResMenu";
    bool bOk = WriteSampleFrontEndFiles(kResMenu);
    bOk = WriteSampleLoadingFiles(kResMenu, "LoadingSample") && bOk;
    bOk = WriteSampleGameFiles(pcProgramFolder, "LoadingSample") && bOk;
    bOk = WriteSampleCharSelectFiles(kResMenu) && bOk;
    bOk = WriteSampleCharCreateFiles(kResMenu) && bOk;
    bOk = WriteSampleHairShopScenes(kResMenu) && bOk;
    bOk = WriteSampleSceneScreenSettings(kResMenu) && bOk;
    bOk = WriteSampleShortcutFiles(pcProgramFolder) && bOk;
    bOk = WriteSampleWindowScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleHudScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleSkillScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleQuickSlotScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleOptionScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleMenuScenes(pcProgramFolder) && bOk;
    bOk = WriteSamplePartyMatchScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleCharacterScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleMallScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleTournamentScenes(pcProgramFolder) && bOk;
    bOk = sample_tournament::WriteSampleTournamentEffects(pcProgramFolder) && bOk;
    bOk = sample_kingdom_quest::WriteSampleKingdomQuestEffects(pcProgramFolder) && bOk;
    bOk = sample_crafting::WriteSampleCraftingEffects(pcProgramFolder) && bOk;
    bOk = sample_map::WriteSampleScanEffect(pcProgramFolder) && bOk;
    bOk = WriteSampleAcademyScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleAcademyItemScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleWeddingScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleDiceScenes(pcProgramFolder) && bOk;
    bOk = sample_dice::WriteSampleDiceEffects(pcProgramFolder) && bOk;
    bOk = WriteSampleHouseInventoryScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleGuildWarScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleGuildScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleTournamentItemScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleHousePanelScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleHouseEntranceScenes(pcProgramFolder) && bOk;
    bOk = WriteSampleWebPages(pcProgramFolder) && bOk;
    return bOk;
}

bool WriteScenario(const char* pcDataFolder)
{
    // The sample characters have played before: the world manager keeps their key map.
    SampleScenario kScenario = MakeSampleScenario();
    kScenario.kKeyMap = SampleKeyMapEntries();
    const std::string kText = FormatScenario(kScenario);
    const std::string kPath = std::string(pcDataFolder) + "/SampleServer.txt";
    return os::WriteWholeFile(kPath.c_str(), kText.data(), kText.size());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--cursors") == 0)
    {
        if (WriteSampleCursors(argv[2]))
            return 0;
        std::fprintf(stderr, "sampledata: cannot write the cursor files into %s\n", argv[2]);
        return 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--menu") == 0)
    {
        if (WriteMenu(argv[2]))
            return 0;
        std::fprintf(stderr, "sampledata: cannot write the menu resources into %s/ResMenu\n", argv[2]);
        return 1;
    }
    if (argc < 2 || argc > 3 || std::strcmp(argv[1], "--help") == 0)
    {
        std::fprintf(stderr, "usage: sampledata <folder> [<program folder>] | sampledata --cursors <program folder>\n"
                             "       | sampledata --menu <program folder>\n"
                             "Writes the sample data set (data-table files and the sample server's scenario)\n"
                             "into the folder, and the cursor files and menu resources into the program\n"
                             "folder when one is given.\n");
        return argc == 2 ? 0 : 2;
    }
    // The interface font: the Korean-capable face the system provides.
    if (!WriteSampleDataSet(argv[1]) || !WriteSampleQuests(argv[1]) || !WriteFontIni(argv[1], "NanumGothic") ||
        !WriteScenario(argv[1]) || !WriteSampleKeyMapDefaults(argv[1]) ||
        !WriteSampleMaps(argc == 3 ? argv[2] : argv[1]) || !WriteSampleEffects(argc == 3 ? argv[2] : argv[1]))
    {
        std::fprintf(stderr, "sampledata: cannot write the data set into %s\n", argv[1]);
        return 1;
    }
    if (argc == 3 && !WriteSampleCharacters(argv[1], argv[2]))
    {
        std::fprintf(stderr, "sampledata: cannot write the character models into %s\n", argv[2]);
        return 1;
    }
    if (argc == 3 && !WriteSampleCursors(argv[2]))
    {
        std::fprintf(stderr, "sampledata: cannot write the cursor files into %s\n", argv[2]);
        return 1;
    }
    if (argc == 3 && !WriteMenu(argv[2]))
    {
        std::fprintf(stderr, "sampledata: cannot write the menu resources into %s/ResMenu\n", argv[2]);
        return 1;
    }
    // The game's standing figures over the flat test figures, and the menu scenes turned to them.
    if (argc == 3 && !WriteSampleStandingFigures(argv[2]))
    {
        std::fprintf(stderr, "sampledata: cannot write the standing figures into %s\n", argv[2]);
        return 1;
    }
    if (argc == 3 && !WriteSampleSounds(argv[2], argv[1]))
    {
        std::fprintf(stderr, "sampledata: cannot write the sounds into %s/ResSound\n", argv[2]);
        return 1;
    }
    if (argc == 3 && !SampleDebugFont::Write(argv[2]))
    {
        std::fprintf(stderr, "sampledata: cannot write the debug overlay font into %s\n", argv[2]);
        return 1;
    }
    if (argc == 3 && !WriteSampleLoadingImages(argv[2]))
    {
        std::fprintf(stderr, "sampledata: cannot write the loading images into %s\n", argv[2]);
        return 1;
    }
    if (argc == 3 && !NSBSampleShaders::Write(std::string(argv[2]) + "/shader"))
    {
        std::fprintf(stderr, "sampledata: cannot write the sample shaders into %s/shader\n", argv[2]);
        return 1;
    }
    if (argc == 3 && !EffectSampleFiles::Write(std::string(argv[2]) + "/shader"))
    {
        std::fprintf(stderr, "sampledata: cannot write the sample effects into %s/shader\n", argv[2]);
        return 1;
    }
    if (argc == 3 && !EffectSampleFiles::WriteTintModel(std::string(argv[2]) + "/SampleModels"))
    {
        std::fprintf(stderr, "sampledata: cannot write the tint model into %s/SampleModels\n", argv[2]);
        return 1;
    }
    if (argc == 3 && !WriteSampleToonShaders(std::string(argv[2]) + "/shader"))
    {
        std::fprintf(stderr, "sampledata: cannot write the outline programs into %s/shader\n", argv[2]);
        return 1;
    }
    if (argc == 3 && !WriteSampleScreenShaders(std::string(argv[2]) + "/shader"))
    {
        std::fprintf(stderr, "sampledata: cannot write the screen shaders into %s/shader\n", argv[2]);
        return 1;
    }
    if (argc == 3 && !WriteSampleScreenSettings(argv[2]))
    {
        std::fprintf(stderr, "sampledata: cannot write the screen-effect settings into %s\n", argv[2]);
        return 1;
    }
    if (argc == 3 && (!WriteSampleGroundItems(argv[2]) || !WriteSampleMarkScenes(argv[2])))
    {
        std::fprintf(stderr, "sampledata: cannot write the ground-item and mark files into %s\n", argv[2]);
        return 1;
    }
    if (argc == 3 && (!sample_minihouse::WriteSampleMiniHouseModels(argv[2]) ||
                      !sample_minihouse::WriteFurnitureSelectEffect(argv[2]) ||
                      !sample_minihouse::WriteRoomShellScene(std::string(argv[2]) + "/ResMap/MiniHouse/RoomShell.nif")))
    {
        std::fprintf(stderr, "sampledata: cannot write the mini-house furniture and room shell into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
