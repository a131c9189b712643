/*
 * Turns rows of the Produce, ProduceView and item tables into recipes, skills and material lists,
 * and works out mastery grades and how many items can be made. Rows are read at fixed byte
 * offsets, and each lookup scans its table from the first row, so nothing is cached between calls.
 * A recipe names its materials by item index name; ReadProductionMaterials resolves those names to
 * item ids and adds the bag's counts. Its result then feeds ProductionMaximum and
 * ProductionMaterialText.
 */
#include "client/windows/items/production/ProductionRecipes.h"

#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "platform/os/ByteReader.h"
#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr size_t kRecipeProductOffset = 66;
constexpr size_t kRecipeMaterialOffset = 102;
constexpr size_t kRecipeNeededOffset = 134;
// A material record is 36 bytes: a 32-byte name, then its 4-byte needed count. Slot 7 has its name
// at 102 + 252 = 354 and its count at 134 + 252 = 386, ending exactly where the kind starts at
// 390.
constexpr size_t kRecipeMaterialStride = 36;
constexpr size_t kRecipeKindOffset = 390;
constexpr size_t kRecipeMasteryOffset = 402;
constexpr size_t kRecipeNameBytes = 32;
constexpr size_t kViewNameOffset = 34;
constexpr size_t kViewNameBytes = 64;
constexpr size_t kViewKindOffset = 134;
constexpr size_t kItemIndexNameOffset = 2;
constexpr size_t kItemDisplayNameOffset = 34;
constexpr size_t kItemDisplayNameBytes = 64;
// The same value as the default usId of the recipe and skill structs, so an unfilled struct's id
// finds no row.
constexpr uint16_t kNoRecipe = 0xFFFF;

}  // namespace

bool ReadProduceRow(ByteReader kRow, ProductionRecipe& rkOut)
{
    // Filled locally and moved out only after the single Ok() check that follows the last read, so
    // a short row can't leave rkOut half written.
    ProductionRecipe kRecipe;
    kRecipe.usId = kRow.U16();
    kRow.Seek(kRecipeProductOffset);
    kRecipe.kProductName = kRow.FieldText(kRecipeNameBytes);
    for (uint32_t k = 0; k < ProductionRecipe::kMaterialSlots; ++k)
    {
        kRow.Seek(kRecipeMaterialOffset + kRecipeMaterialStride * k);
        kRecipe.akMaterialNames[k] = kRow.FieldText(kRecipeNameBytes);
        kRow.Seek(kRecipeNeededOffset + kRecipeMaterialStride * k);
        kRecipe.auiNeeded[k] = kRow.U32();
    }
    kRow.Seek(kRecipeKindOffset);
    kRecipe.uiKind = kRow.U32();
    kRow.Seek(kRecipeMasteryOffset);
    kRecipe.uiMastery = kRow.U32();
    if (!kRow.Ok())
        return false;
    rkOut = std::move(kRecipe);
    return true;
}

bool ReadProduceViewRow(ByteReader kRow, ProductionSkillView& rkOut)
{
    ProductionSkillView kView;
    kView.usId = kRow.U16();
    kRow.Seek(kViewNameOffset);
    kView.kName = kRow.FieldText(kViewNameBytes);
    kRow.Seek(kViewKindOffset);
    kView.uiKind = kRow.U32();
    if (!kRow.Ok())
        return false;
    rkOut = std::move(kView);
    return true;
}

namespace
{
// Every readable Produce row in table order.
std::vector<ProductionRecipe> AllRecipes()
{
    std::vector<ProductionRecipe> kRecipes;
    const ProduceTable* pkTable = ProduceTable::GetInstance();
    if (pkTable == nullptr)
        return kRecipes;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ProductionRecipe kRecipe;
        if (ReadProduceRow(pkTable->GetRowReader(i), kRecipe))
            kRecipes.push_back(std::move(kRecipe));
    }
    return kRecipes;
}
}  // namespace

bool FindProduceRow(uint16_t usId, ProductionRecipe& rkOut)
{
    const ProduceTable* pkTable = ProduceTable::GetInstance();
    if (pkTable == nullptr || usId == kNoRecipe)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        // Only the id is read here, so rows that don't match cost little. The match gets a fresh
        // reader because this one has already moved past the id. The first match decides: if that
        // row is too short the result is false, even if a later row repeats the id.
        ByteReader kRow = pkTable->GetRowReader(i);
        const uint16_t usRowId = kRow.U16();
        if (kRow.Ok() && usRowId == usId)
            return ReadProduceRow(pkTable->GetRowReader(i), rkOut);
    }
    return false;
}

bool FindProduceViewRow(uint16_t usId, ProductionSkillView& rkOut)
{
    const ProduceViewTable* pkTable = ProduceViewTable::GetInstance();
    if (pkTable == nullptr || usId == kNoRecipe)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        const uint16_t usRowId = kRow.U16();
        if (kRow.Ok() && usRowId == usId)
            return ReadProduceViewRow(pkTable->GetRowReader(i), rkOut);
    }
    return false;
}

// The limits mirror the starts in GetProductionGradeCap, so both must change together: 11999 is
// still grade 1, 12000 is grade 2.
uint32_t GetProductionGrade(uint32_t uiMastery)
{
    if (uiMastery <= 999)
        return 0;
    if (uiMastery <= 11999)
        return 1;
    if (uiMastery <= 34999)
        return 2;
    if (uiMastery <= 99999)
        return 3;
    return 4;
}

uint32_t GetProductionGradeCap(uint32_t uiGrade)
{
    switch (uiGrade)
    {
    case 1: return 1000;
    case 2: return 12000;
    case 3: return 35000;
    case 4: return 100000;
    default: return 0;
    }
}

// A learned skill's id is looked up as a Produce recipe id, and that row supplies the kind.
// Entries without a readable row add nothing. Each entry costs a table scan.
uint32_t SumProductionMastery(uint32_t uiKind)
{
    uint64_t ulSum = 0;
    for (const ProductionSkill& kEntry : LearnedSkillList::Get().GetProduction())
    {
        ProductionRecipe kRecipe;
        if (kEntry.uiSkillId != kNoRecipe && FindProduceRow(kEntry.uiSkillId, kRecipe) && kRecipe.uiKind == uiKind)
            ulSum += kEntry.uiValue;
    }
    // The gauge reads a 32-bit mastery; a sum past it is held at its largest value.
    return static_cast<uint32_t>(std::min<uint64_t>(ulSum, UINT32_MAX));
}

std::vector<ProductionRecipe> RecipesOfGrade(uint32_t uiKind, uint32_t uiGrade)
{
    std::vector<ProductionRecipe> kRecipes;
    // Moving out of the loop variable is fine because AllRecipes returns a fresh vector that
    // belongs to this loop alone.
    for (ProductionRecipe& kRecipe : AllRecipes())
        if (kRecipe.uiKind == uiKind && GetProductionGrade(kRecipe.uiMastery) == uiGrade)
            kRecipes.push_back(std::move(kRecipe));
    std::stable_sort(kRecipes.begin(), kRecipes.end(),
                     [](const ProductionRecipe& kA, const ProductionRecipe& kB) { return kA.uiMastery < kB.uiMastery; });
    return kRecipes;
}

bool FindItemByIndexName(const std::string& kIndexName, uint16_t& rusId, std::string& rkDisplayName)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr || kIndexName.empty())
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        const uint16_t usId = kRow.U16();
        kRow.Seek(kItemIndexNameOffset);
        // Read with the same 32-byte width as the names in a recipe, so both sides of the exact
        // comparison are bounded alike.
        const std::string kName = kRow.FieldText(kRecipeNameBytes);
        if (!kRow.Ok() || kName != kIndexName)
            continue;
        kRow.Seek(kItemDisplayNameOffset);
        std::string kDisplay = kRow.FieldText(kItemDisplayNameBytes);
        if (!kRow.Ok())
            return false;
        rusId = usId;
        rkDisplayName = std::move(kDisplay);
        return true;
    }
    return false;
}

std::vector<ProductionMaterial> ReadProductionMaterials(const ProductionRecipe& kRecipe)
{
    std::vector<ProductionMaterial> kMaterials;
    for (uint32_t k = 0; k < ProductionRecipe::kMaterialSlots; ++k)
    {
        const std::string& kName = kRecipe.akMaterialNames[k];
        ProductionMaterial kMaterial;
        // Stops rather than skips: a '-' in slot 2 hides slots 3 to 7 even if they are filled. The
        // lookup also fills in the item id and display name.
        if (kName.empty() || kName[0] == '-' || !FindItemByIndexName(kName, kMaterial.usItemId, kMaterial.kName))
            break;
        kMaterial.uiNeeded = kRecipe.auiNeeded[k];
        // An item may lie in several bag cells, so the counts of all matching stacks are added, in
        // 64 bits to avoid wrapping before the clamp.
        uint64_t ulHeld = 0;
        for (uint32_t uiSlot = 0; uiSlot < 96; ++uiSlot)
            if (const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot); pkItem != nullptr && pkItem->GetItemId() == kMaterial.usItemId)
                ulHeld += pkItem->GetCount();
        kMaterial.uiHeld = static_cast<uint32_t>(std::min<uint64_t>(ulHeld, UINT32_MAX));
        kMaterials.push_back(std::move(kMaterial));
    }
    return kMaterials;
}

uint32_t ProductionMaximum(const std::vector<ProductionMaterial>& kMaterials)
{
    uint32_t uiMaximum = kProductionUnlimited;
    for (const ProductionMaterial& kMaterial : kMaterials)
        if (kMaterial.uiNeeded != 0)  // a material needed 0 times never divides
            uiMaximum = std::min(uiMaximum, kMaterial.uiHeld / kMaterial.uiNeeded);
    return uiMaximum;
}

std::string ProductionMaterialText(const std::vector<ProductionMaterial>& kMaterials, size_t uiMaxBytes)
{
    std::string kText;
    for (const ProductionMaterial& kMaterial : kMaterials)
    {
        // The longest count text is 14 characters, with ten digits, plus the terminator, so 24
        // bytes are enough.
        char acCount[24];
        std::snprintf(acCount, sizeof(acCount), " (%u)\n", kMaterial.uiNeeded);
        const std::string kLine = kMaterial.kName + acCount;
        // Tests before subtracting, since an unsigned difference would wrap. With a limit of 20,
        // "Iron (3)\n" takes 9 bytes and leaves 11; "Copper Ore (12)\n" needs 16, so it is cut to
        // fit and the loop ends.
        const size_t uiRoom = uiMaxBytes > kText.size() ? uiMaxBytes - kText.size() : 0;
        if (kLine.size() > uiRoom)
        {
            kText.append(kLine, 0, FitCodePage(kLine, uiRoom));
            break;
        }
        kText += kLine;
    }
    return kText;
}
