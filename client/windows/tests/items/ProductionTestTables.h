/*
 * Builds a small, self-consistent set of game data for a test and keeps it loaded for as long as
 * one object lives. The row structs are plain inputs: the constructor lays them out as fixed-width
 * binary rows, writes four files and loads them back through the static table loaders. Rows refer
 * to each other by text and number, not by pointer: a recipe names its product and materials by an
 * item's index name, and shares its kind number with a production skill. Loaded tables, inventory
 * and learned skills are process-wide, so two overlapping instances would disturb each other, and
 * a test should check Ready() before relying on the data.
 */
#pragma once
// The tables of the production window's tests, written by the project's table writer into a
// scratch folder and loaded for the scope: items with index and display names (ItemInfo) and
// descriptions (ItemViewInfo), recipes (Produce) and production skills (ProduceView). The tables
// are released, the learned skills and the inventory emptied and the folder removed at the end.
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace productiontest
{
// The text pointers are not owned; they are read only while the constructor writes the rows, so
// they must stay valid until it returns.
struct ItemRow
{
    uint16_t usId;
    const char* pcIndexName;
    const char* pcDisplayName;
    const char* pcDescription;
};

struct MaterialRow
{
    // Matched against ItemRow::pcIndexName, so "herb" and not "Red Herb".
    const char* pcName;
    uint32_t uiNeeded;
};

struct RecipeRow
{
    uint16_t usId;
    const char* pcProduct;
    std::vector<MaterialRow> kMaterials;  // the rest of the eight are "-"
    uint32_t uiKind;
    uint32_t uiMastery;
};

struct SkillViewRow
{
    uint16_t usId;
    const char* pcName;
    uint32_t uiKind;
};

// Unscoped with a 16-bit base, so the values go straight into the usId fields in braces without a
// narrowing error.
enum : uint16_t
{
    kHerb = 3000,
    kOre = 3001,
    kSmallPotion = 3002,
    kTonic = 3003,
    kSword = 3004,
    kGem = 3005,
    kAlchemy = 20100,      // the production skill (kind 2)
    kBadKindSkill = 20200,  // a production skill of kind 7
    kPotionRecipe = 20101,  // grade 0: herb x2, ore x1
    kTonicRecipe = 20102,   // grade 0 (mastery 500): herb x3
    kSwordRecipe = 20103,   // grade 1 (mastery 1000): ore x5, gem x0
    kLostRecipe = 20104,    // grade 0: a product no item is named after
    kGemRecipe = 20105,     // grade 2 (mastery 12000): herb x1
    kOtherKindRecipe = 20106,
    kSecondPotionRecipe = 20107,  // grade 0 (mastery 500, after the tonic in the table)
};

inline std::vector<ItemRow> DefaultItems()
{
    return {{kHerb, "herb", "Red Herb", "A herb."},
            {kOre, "ore", "Iron Ore", "Ore."},
            {kSmallPotion, "potion_s", "Small Potion", "Heals a little."},
            {kTonic, "tonic", "Tonic", "Heals more."},
            {kSword, "sword", "Short Sword", "A blade."},
            {kGem, "gem", "Gem", "Shiny."}};
}

// Row order is part of the data: the tonic and the second potion share mastery 500, so only their
// place in the table tells them apart. Two recipes make potion_s and two make gem, so a product
// name does not identify a recipe; the id does.
inline std::vector<RecipeRow> DefaultRecipes()
{
    return {{kPotionRecipe, "potion_s", {{"herb", 2}, {"ore", 1}}, 2, 0},
            {kTonicRecipe, "tonic", {{"herb", 3}}, 2, 500},
            {kSwordRecipe, "sword", {{"ore", 5}, {"gem", 0}}, 2, 1000},
            {kLostRecipe, "nothing", {{"herb", 1}}, 2, 200},
            {kGemRecipe, "gem", {{"herb", 1}}, 2, 12000},
            {kOtherKindRecipe, "gem", {{"ore", 1}}, 3, 0},
            {kSecondPotionRecipe, "potion_s", {{"herb", 1}}, 2, 500}};
}

// No default recipe has kind 7, so the second skill has nothing to list.
inline std::vector<SkillViewRow> DefaultSkillViews()
{
    return {{kAlchemy, "Alchemy", 2}, {kBadKindSkill, "Oddity", 7}};
}

class ProductionTables
{
public:
    explicit ProductionTables(const std::vector<ItemRow>& kItems = DefaultItems(),
                              const std::vector<RecipeRow>& kRecipes = DefaultRecipes(),
                              const std::vector<SkillViewRow>& kViews = DefaultSkillViews())
    {
        // Process id plus a counter gives each instance its own folder, even when test processes
        // run side by side: the first in process 41 ends in "_41_1", the next in "_41_2".
        static int s_iSerial = 0;
        m_kRoot = std::filesystem::temp_directory_path() /
                  ("marova_produce_" + std::to_string(::getpid()) + "_" + std::to_string(++s_iSerial));
        std::filesystem::create_directories(m_kRoot);
        DataFileChecksums::GetInstance().Reset();
        DataTableWriter kInfo(ItemInfoTable::kLayoutId);
        DataTableWriter kView(ItemViewInfoTable::kLayoutId);
        for (const ItemRow& kRow : kItems)
        {
            TableRowBuilder kBuilder;
            kBuilder.PutU16(kRow.usId).PutText(kRow.pcIndexName, 32).PutText(kRow.pcDisplayName, 64);
            // Every item gets the same three numbers here. The fields so far take 2 + 32 + 64 + 3
            // * 4 = 110 bytes, and the zeros fill the row to 400.
            kBuilder.PutU32(3).PutU32(0).PutU32(50).PutZeros(400 - 110);
            kInfo.AddRow(kBuilder);
            kView.AddRow(TableRowBuilder().PutU16(kRow.usId).PutText(kRow.pcIndexName, 32).PutZeros(278 - 34).PutText(kRow.pcDescription, 256).PutZeros(1600));
        }
        DataTableWriter kProduce(ProduceTable::kLayoutId);
        for (const RecipeRow& kRow : kRecipes)
        {
            TableRowBuilder kBuilder;
            // In these subtractions the left number is the offset the next field must start at and
            // the right one the bytes already written; changing a field's width means changing
            // both.
            kBuilder.PutU16(kRow.usId).PutZeros(66 - 2).PutText(kRow.pcProduct, 32).PutZeros(102 - 98);
            // Always eight slots, whatever the recipe holds, because the fields after them sit at
            // fixed offsets. Materials past the eighth would be dropped silently.
            for (size_t k = 0; k < 8; ++k)
            {
                const bool bMaterial = k < kRow.kMaterials.size();
                kBuilder.PutText(bMaterial ? kRow.kMaterials[k].pcName : "-", 32).PutU32(bMaterial ? kRow.kMaterials[k].uiNeeded : 0);
            }
            // The eight slots of 32 + 4 bytes run from 102 to 390, the kind ends at 394, and the
            // mastery starts at 402.
            kBuilder.PutU32(kRow.uiKind).PutZeros(402 - 394).PutU32(kRow.uiMastery).PutZeros(16);
            kProduce.AddRow(kBuilder);
        }
        DataTableWriter kSkills(ProduceViewTable::kLayoutId);
        for (const SkillViewRow& kRow : kViews)
            kSkills.AddRow(TableRowBuilder().PutU16(kRow.usId).PutZeros(32).PutText(kRow.pcName, 64).PutZeros(134 - 98).PutU32(kRow.uiKind).PutZeros(16));
        // The chain stops at the first failure, so nothing is loaded unless all four files were
        // written, and a failed load leaves the later tables unloaded.
        m_bReady = kInfo.WriteFile(Path("ItemInfo.qzt").c_str()) && kView.WriteFile(Path("ItemViewInfo.qzt").c_str()) &&
                   kProduce.WriteFile(Path("Produce.qzt").c_str()) && kSkills.WriteFile(Path("ProduceView.qzt").c_str()) &&
                   ItemInfoTable::Load(Path("ItemInfo.qzt").c_str()) && ItemViewInfoTable::Load(Path("ItemViewInfo.qzt").c_str()) &&
                   ProduceTable::Load(Path("Produce.qzt").c_str()) && ProduceViewTable::Load(Path("ProduceView.qzt").c_str());
        Inventory::Reset();
        LearnedSkillList::Get().Clear();
    }
    ~ProductionTables()
    {
        LearnedSkillList::Get().Clear();
        Inventory::Reset();
        ItemInfoTable::Release();
        ItemViewInfoTable::Release();
        ProduceTable::Release();
        ProduceViewTable::Release();
        std::error_code kError;
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from inside a destructor.
        std::filesystem::remove_all(m_kRoot, kError);
    }
    // A copy would release the shared tables and delete the folder while the other object still
    // counted on them.
    ProductionTables(const ProductionTables&) = delete;
    ProductionTables& operator=(const ProductionTables&) = delete;
    bool Ready() const { return m_bReady; }

private:
    std::string Path(const char* pcName) const { return (m_kRoot / pcName).string(); }
    std::filesystem::path m_kRoot;
    bool m_bReady = false;
};
}  // namespace productiontest
