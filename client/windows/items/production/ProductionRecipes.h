#pragma once
// The production data the production window shows: recipes ("Produce.qzt") of a product kind,
// grouped by the grade of the mastery they require; the production skills ("ProduceView.qzt")
// with their kind and name; the own character's mastery of a kind (the values of its learned
// production skills); a recipe's materials with the counts held in the bag.
//
// Rows are read through the bounded row reader: a row too short for a field gives no recipe, and
// names are copied terminated. Reads the loaded tables and the own inventory; main thread only.
#include "platform/os/ByteReader.h"

#include <cstdint>
#include <string>
#include <vector>

struct ProductionRecipe
{
    static constexpr uint32_t kMaterialSlots = 8;
    uint16_t usId = 0xFFFF;
    std::string kProductName;                   // the product's item index name (byte 66)
    std::string akMaterialNames[kMaterialSlots];  // byte 102 + 36 k
    uint32_t auiNeeded[kMaterialSlots] = {};      // byte 134 + 36 k
    uint32_t uiKind = 0;                        // byte 390, 0-5
    uint32_t uiMastery = 0;                     // byte 402
};

struct ProductionSkillView
{
    uint16_t usId = 0xFFFF;
    std::string kName;  // byte 34
    uint32_t uiKind = 0;  // byte 134
};

struct ProductionMaterial
{
    uint16_t usItemId = 0xFFFF;
    std::string kName;  // the item's display name
    uint32_t uiNeeded = 0;
    uint32_t uiHeld = 0;
};

constexpr uint32_t kProductionKindCount = 6;
constexpr uint32_t kProductionGradeCount = 5;
// What the maximum count is when a recipe has no material that limits it.
constexpr uint32_t kProductionUnlimited = 999999999;

// One Produce or ProduceView row's fields; false (the output untouched) when the row is too short.
bool ReadProduceRow(ByteReader kRow, ProductionRecipe& rkOut);
bool ReadProduceViewRow(ByteReader kRow, ProductionSkillView& rkOut);
// The first Produce row whose recipe id is the id; false for 0xFFFF, no table or no row.
bool FindProduceRow(uint16_t usId, ProductionRecipe& rkOut);
// The first ProduceView row whose id is the id; false for 0xFFFF, no table or no row.
bool FindProduceViewRow(uint16_t usId, ProductionSkillView& rkOut);
// Grade of a mastery value: 0 up to 999, 1 to 11999, 2 to 34999, 3 to 99999, 4 from 100000.
uint32_t GetProductionGrade(uint32_t uiMastery);
// The mastery at which a grade starts: 1 1000, 2 12000, 3 35000, 4 100000, others 0.
uint32_t GetProductionGradeCap(uint32_t uiGrade);
// The sum of the values of the learned production skills whose Produce row has the kind.
uint32_t SumProductionMastery(uint32_t uiKind);
// The recipes of the kind whose required mastery has the grade, by required mastery ascending
// (equal values keep the table's order).
std::vector<ProductionRecipe> RecipesOfGrade(uint32_t uiKind, uint32_t uiGrade);
// The item of an index name (ItemInfo byte 2) and its display name (byte 34); false when none.
bool FindItemByIndexName(const std::string& kIndexName, uint16_t& rusId, std::string& rkDisplayName);
// The recipe's materials in order, up to the first name starting with '-' or not found among the
// items; held = the bag's count of the item.
std::vector<ProductionMaterial> ReadProductionMaterials(const ProductionRecipe& kRecipe);
// How many items the materials held allow: the smallest held / needed; a material needed 0 times
// limits nothing; kProductionUnlimited when nothing limits.
uint32_t ProductionMaximum(const std::vector<ProductionMaterial>& kMaterials);
// The material list "name (needed)\n" per material, in at most uiMaxBytes bytes: a line that does
// not fit is cut at a character boundary and ends the text.
std::string ProductionMaterialText(const std::vector<ProductionMaterial>& kMaterials, size_t uiMaxBytes);
