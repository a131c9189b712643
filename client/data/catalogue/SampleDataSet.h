#pragma once
// A small, coherent data set of our own invention: every table the master loader reads, the text
// tables, and the word lists, with a few rows whose keys agree across tables (items, maps,
// monsters, skills, actions). The master loader loads it without an error. Used by tests and as
// the client's default data when no data folder is installed.
#include <cstdint>
#include <string>

// The gathering of the sample world: the gathering skill (an active skill row the sample character
// has learned) and its one gather row (kind 0: the tool "Sickle", held while gathering, 1.5 s).
constexpr uint16_t kSampleGatherSkill = 20100;
constexpr uint32_t kSampleGatherTimeMs = 1500;

// The item repair of the sample world: a repair kit whose ChargedEffect row (kind 27) repairs
// kSampleRepairAmount, and a bow of item class 26 whose row (kind 28) gives it a durability of at
// most kSampleDurableMaximum. The rows carry the items' internal names; the items' own rows are
// the sample character tables'.
constexpr uint16_t kSampleRepairKitItem = 2012;
constexpr uint16_t kSampleDurableItem = 2013;
inline constexpr char kSampleRepairKitName[] = "Repair Kit";
inline constexpr char kSampleDurableName[] = "Hunter's Bow";
constexpr uint32_t kSampleRepairAmount = 500;

// The house repair kit of the sample world: used from the bag in the own house (map use kind 2),
// it puts the house into repair mode; its ChargedEffect row (kind 27, by its internal name) gives
// the hours one kit adds to a piece of furniture.
constexpr uint16_t kSampleHouseKitItem = 2022;
inline constexpr char kSampleHouseKitName[] = "House Repair Kit";
constexpr uint16_t kSampleHouseKitHours = 240;

// The sample character's one active charged effect: a ChargedEffect row (kind 0, no value of its
// own) named after the Lucky Charm, whose item rows give its icon and shown name.
constexpr uint16_t kSampleChargedEffect = 103;
inline constexpr char kSampleChargedEffectName[] = "Lucky Charm";
constexpr uint16_t kSampleDurableMaximum = 1000;

// The item upgrade and karis making of the sample world: an upgrade stone (class 14, any upgrade
// group, levels 0 to kSampleUpgradeTopLevel, ten to a stack) and a support charm (class 19, the
// Oak Sword's group, the same levels, five to a stack). The Oak Sword is upgradable (upgrade group
// kSampleUpgradeGroup) and yields karis: the ItemDismantle row of each level 0 to
// kSampleUpgradeTopLevel holds kSampleKarisPerLevel x (level + 1) in every class column of the
// group.
constexpr uint16_t kSampleUpgradeStoneItem = 2014;
constexpr uint16_t kSampleUpgradeCharmItem = 2015;
constexpr uint32_t kSampleUpgradeGroup = 1;
constexpr uint8_t kSampleUpgradeTopLevel = 9;
constexpr uint32_t kSampleKarisPerLevel = 40;

// The skill of the sample trainer's first book ("Rally01"), which the sample character does not
// know from its login; its book is item kSampleTrainerBook.
constexpr uint16_t kSampleTrainerSkill = 120;
constexpr uint16_t kSampleTrainerBook = 2103;

// The actions the sample skills' view rows name (cast, held cast, fire; the sample bodies' action
// files hold them): the mending and the rally raise both arms while cast and let the effect go
// when the zone's result comes, a cleave swings at once.
constexpr const char* kSampleSkillCastAction = "Skill_Cast";
constexpr const char* kSampleSkillCastLoopAction = "Skill_CastLoop";
constexpr const char* kSampleMendAction = "Skill_Mend";
constexpr const char* kSampleRallyAction = "Skill_Rally";
constexpr const char* kSampleCleaveAction = "Skill_Cleave";
// The effect the mending's fire action plays at the caster.
constexpr const char* kSampleMendEffect = "Eff_Mend";
// The map effect the second sample map's view row names (its mist, in the effect folder).
constexpr const char* kSampleMapEffect = "Eff_MapMist";

// The production base skills of the sample world (active rows and ProduceView rows with their
// product kinds); the sample character holds the first.
struct SampleProductionSkill
{
    uint16_t usId;
    const char* pcName;
    uint32_t uiKind;
};
inline constexpr SampleProductionSkill kSampleProductionSkills[] = {
    {29100, "Smithing", 0}, {29101, "Tailoring", 1}, {29102, "Alchemy", 2}, {29104, "Cooking", 4}, {29105, "Scribing", 5}};

// The sample world's one production recipe: Smithing (kind 0), grade 1 (no mastery needed), an
// Iron Helm (item 2004) from two Forge Stones. The sample character has learned it (its entry in
// the skill list of the zone login).
constexpr uint16_t kSampleRecipe = 20200;
constexpr uint16_t kSampleRecipeProduct = 2004;
constexpr const char* kSampleRecipeProductName = "Iron Helm";
constexpr const char* kSampleRecipeMaterialName = "Forge Stone";
constexpr uint32_t kSampleRecipeMaterialCount = 2;

// Writes the files into the folder (created when missing; existing files of the same names are
// replaced). False when a file cannot be written.
bool WriteSampleDataSet(const std::string& kFolder);
