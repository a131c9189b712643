/*
 * Drives the loading, listing and releasing of the game's data from one list of steps.
 * LoadGameData walks the list in order and acts on each entry's kind; for a table, RunTableStep
 * turns the file name into a path and calls the entry's load function. GetGameDataFileNames and
 * ReleaseGameData walk the same list, so a new table entry is loaded, named and released without
 * further edits. The four skill tables share one step that has no function pointers, so those two
 * functions name them by hand.
 */
#include "client/data/catalogue/GameDataLoader.h"

#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/ColorInfoTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/WordFilter.h"
#include "platform/os/OsServices.h"

#include <string>

namespace
{
constexpr const char* kLoadErrorCaption = "Application Initialize Error!";
constexpr unsigned kStopIcon = 0x10;

enum class StepKind
{
    Table,
    ItemNameMap,
    SkillTables,
    Progress,
    ActionFiles,
    WordFilters,
};

// Which fields count depends on eKind: table entries use the name, the two functions and perhaps
// the failure text, progress entries use iPercent, and the other kinds use eKind alone. Entries
// are filled by position, so a field inserted in the middle would shift the values of the entries
// below.
struct LoadStep
{
    StepKind eKind;
    const char* pcFileName = nullptr;   // tables
    bool (*pfnLoad)(const char*) = nullptr;
    void (*pfnRelease)() = nullptr;
    int iPercent = 0;                    // progress steps
    const char* pcFailureText = nullptr; // a text other than "<file> InitError!!"
};

// Takes the addresses of the class's static functions, so Table must offer Load and Release with
// the signatures of LoadStep, besides kFileName.
template <class Table>
constexpr LoadStep TableStep(const char* pcFailureText = nullptr)
{
    return {StepKind::Table, Table::kFileName, &Table::Load, &Table::Release, 0, pcFailureText};
}

// WeaponTitleData is an object whose Load takes two more arguments, so this and the next function
// wrap it to fit the function pointers of LoadStep.
bool LoadWeaponTitleData(const char* pcPath)
{
    return WeaponTitleData.Load(pcPath, 1728, 64);
}

void ReleaseWeaponTitleData()
{
    WeaponTitleData.Release();
}

// Built on the first call and shared by the three public functions. The item name step must stay
// behind ItemInfoTable, whose rows it reads; ahead of it the index would come out empty.
// GameDataLoader.h quotes positions counted from 1 (19, 20, 21 and 40), so an entry inserted
// before them makes those numbers stale.
const std::vector<LoadStep>& LoadSteps()
{
    static const std::vector<LoadStep> s_kSteps = {
        TableStep<ClassNameTable>(),
        TableStep<RaceNameInfoTable>(),
        TableStep<MobInfoTable>(),
        TableStep<MobViewInfoTable>(),
        TableStep<NPCViewInfoTable>(),
        TableStep<RidingTable>(),
        TableStep<MapInfoTable>(),
        TableStep<MapViewInfoTable>(),
        TableStep<MobCoordinateTable>(),
        TableStep<ItemInfoTable>(),
        {StepKind::ItemNameMap},
        TableStep<ItemViewInfoTable>(),
        TableStep<SetItemTable>(),
        TableStep<SetItemViewTable>(),
        TableStep<SetItemEffectTable>(),
        TableStep<UpgradeInfoTable>(),
        {StepKind::SkillTables},
        TableStep<ActionViewInfoTable>(),
        {StepKind::Progress, nullptr, nullptr, nullptr, 40},
        {StepKind::ActionFiles},
        {StepKind::Progress, nullptr, nullptr, nullptr, 50},
        TableStep<KingdomQuestDescTable>(),
        TableStep<HairInfoTable>(),
        TableStep<HairColorInfoTable>(),
        TableStep<FaceInfoTable>(),
        TableStep<WeaponAttribTable>(),
        TableStep<AbStateTable>(),
        TableStep<AbStateViewTable>(),
        TableStep<SubAbStateTable>(),
        TableStep<DamageSoundInfoTable>(),
        {StepKind::Table, "WeaponTitleData.qzt", &LoadWeaponTitleData, &ReleaseWeaponTitleData},
        {StepKind::Table, "CharacterTitleData.qzt", &CharacterTitleData::Load, &CharacterTitleData::Release},
        TableStep<ProduceTable>(),
        TableStep<ProduceViewTable>(),
        TableStep<GatherTable>(),
        TableStep<NpcDialogDataTable>(),
        TableStep<GradeItemOptionTable>(),
        TableStep<UpEffectTable>(),
        TableStep<ItemDismantleTable>(),
        {StepKind::Progress, nullptr, nullptr, nullptr, 60},
        TableStep<ColorInfoTable>(),
        TableStep<MiniHouseTable>(),
        TableStep<ItemShopViewTable>(),
        TableStep<ChargedEffectTable>(),
        {StepKind::WordFilters},
        TableStep<MiniHouseFurnitureTable>(),
        TableStep<MiniHouseObjAniTable>(),
        TableStep<MiniHouseEndureTable>(),
        TableStep<WorldMapAvatarInfoTable>(),
        TableStep<MiniHouseFurnitureObjEffectTable>(),
        TableStep<TownPortalTable>(),
        TableStep<EffectViewInfoTable>(),
        TableStep<GuildTournamentSkillDescTable>(),
        TableStep<GuildTournamentSkillTable>(),
        TableStep<GuildTournamentRequireTable>(),
        TableStep<ActionEffectInfoTable>(),
        TableStep<DiceDividindTable>(),
        TableStep<MHEmotionTable>("MHEmotion.qzt!!"),
        TableStep<MobKillAnnounceTextTable>(),
        TableStep<GTIViewTable>(),
        TableStep<DamageEffectTable>(),
    };
    return s_kSteps;
}

void ShowLoadError(const std::string& kText)
{
    os::MessageBoxA(nullptr, kText.c_str(), kLoadErrorCaption, kStopIcon);
}

// A path that cannot be made and a load that fails end in the same message. Without a failure text
// it is built from the name, as in "WeaponTitleData.qzt InitError!!"; a given text replaces the
// whole message, so nothing is appended to "MHEmotion.qzt!!".
bool RunTableStep(const LoadStep& kStep)
{
    const std::string kPath = MakeSystemDataPath(kStep.pcFileName);
    if (!kPath.empty() && kStep.pfnLoad(kPath.c_str()))
        return true;
    ShowLoadError(kStep.pcFailureText ? std::string(kStep.pcFailureText)
                                      : std::string(kStep.pcFileName) + " InitError!!");
    return false;
}
}  // namespace

bool LoadGameData(const GameDataLoaderHooks& kHooks)
{
    for (const LoadStep& kStep : LoadSteps())
    {
        switch (kStep.eKind)
        {
        case StepKind::Table:
            if (!RunTableStep(kStep))
                return false;
            break;
        case StepKind::ItemNameMap:
            BuildItemNameIndex();
            break;
        case StepKind::SkillTables:
            // Unlike a failed table step, a failure here stops the load without a message from
            // this function.
            if (!LoadSkillTables())
                return false;
            break;
        case StepKind::Progress:
            // Calling an empty std::function throws, so both hooks are tested before use.
            if (kHooks.kDrawLoadingProgress)
                kHooks.kDrawLoadingProgress(kStep.iPercent);
            break;
        case StepKind::ActionFiles:
            if (kHooks.kLoadActionFiles && !kHooks.kLoadActionFiles())
                return false;
            break;
        case StepKind::WordFilters:
            // Not a table entry, so RunTableStep does not report its failure and the message is
            // raised here.
            if (!InitWordFilters())
            {
                ShowLoadError("FilterSlander InitError!!");
                return false;
            }
            break;
        }
    }
    return true;
}

std::vector<std::string> GetGameDataFileNames()
{
    std::vector<std::string> kNames;
    for (const LoadStep& kStep : LoadSteps())
    {
        // Steps that match none of these branches (name map, progress, action files) add no name.
        if (kStep.eKind == StepKind::Table)
            kNames.emplace_back(kStep.pcFileName);
        else if (kStep.eKind == StepKind::SkillTables)
            kNames.insert(kNames.end(), {ActiveSkillTable::kFileName, ActiveSkillViewTable::kFileName,
                                         PassiveSkillTable::kFileName, PassiveSkillViewTable::kFileName});
        else if (kStep.eKind == StepKind::WordFilters)
            kNames.emplace_back(SlanderFilterTable::kFileName);
    }
    return kNames;
}

// Can follow a load that stopped part way, so each release function has to accept a table that was
// never filled.
void ReleaseGameData()
{
    for (const LoadStep& kStep : LoadSteps())
        if (kStep.pfnRelease)
            kStep.pfnRelease();
    // The skill step carries no release function, so the loop above passes it over.
    ActiveSkillTable::Release();
    ActiveSkillViewTable::Release();
    PassiveSkillTable::Release();
    PassiveSkillViewTable::Release();
    // The index holds row pointers taken from ItemInfoTable, which the loop has released by now;
    // left in place, they would be handed out by FindItemRowByName.
    ReleaseItemNameMap();
    // A new load stores the digests again.
    DataFileChecksums::GetInstance().Reset();
}
