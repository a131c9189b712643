// The production and item-action rows over outside bytes. The first input byte picks: 0 a Produce
// row (a recipe) whose materials, with held counts taken from the rest of the input, give the
// maximum count and the material text; 1 a ProduceView row (a production skill); 2 the ItemInfo
// columns of the inventory's item actions.
// Checks: a row is read exactly when it holds the last field (a recipe's mastery at 402, a skill's
// kind at 134, the grade at 307); names are at most their 32- or 64-byte fields and hold no zero
// byte; the maximum never exceeds held / needed of a material needed at least once and is the
// unlimited value when none is; the material text stays within its limit and never ends inside a
// double-byte character.
#include "client/windows/items/actions/ItemActionColumns.h"
#include "client/windows/items/production/ProductionRecipes.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"
#include "platform/os/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
bool CleanName(const std::string& kName, size_t uiField)
{
    return kName.size() <= uiField && kName.find('\0') == std::string::npos;
}

void CheckRecipe(const uint8_t* pucRow, size_t uiSize, const uint8_t* pucRest, size_t uiRest)
{
    ProductionRecipe kRecipe;
    const bool bRead = ReadProduceRow(ByteReader(pucRow, uiSize), kRecipe);
    FUZZ_CHECK(bRead == (uiSize >= 406));
    if (!bRead)
        return;
    FUZZ_CHECK(CleanName(kRecipe.kProductName, 32));
    std::vector<ProductionMaterial> kMaterials;
    for (uint32_t k = 0; k < ProductionRecipe::kMaterialSlots; ++k)
    {
        FUZZ_CHECK(CleanName(kRecipe.akMaterialNames[k], 32));
        uint32_t uiHeld = 0;
        if (uiRest >= 4 * (k + 1))
            uiHeld = uint32_t(pucRest[4 * k]) | uint32_t(pucRest[4 * k + 1]) << 8 | uint32_t(pucRest[4 * k + 2]) << 16 |
                     uint32_t(pucRest[4 * k + 3]) << 24;
        kMaterials.push_back({static_cast<uint16_t>(k), kRecipe.akMaterialNames[k], kRecipe.auiNeeded[k], uiHeld});
    }
    const uint32_t uiMaximum = ProductionMaximum(kMaterials);
    bool bLimited = false;
    for (const ProductionMaterial& kMaterial : kMaterials)
        if (kMaterial.uiNeeded != 0)
        {
            bLimited = true;
            FUZZ_CHECK(uiMaximum <= kMaterial.uiHeld / kMaterial.uiNeeded);
        }
    FUZZ_CHECK(bLimited || uiMaximum == kProductionUnlimited);
    const size_t uiLimit = uiRest > 32 ? pucRest[32] + 4u : 259u;
    const std::string kText = ProductionMaterialText(kMaterials, uiLimit);
    FUZZ_CHECK(kText.size() <= uiLimit);
    // The cut text ends on a character boundary of the whole text.
    const std::string kWhole = ProductionMaterialText(kMaterials, SIZE_MAX);
    FUZZ_CHECK(kWhole.compare(0, kText.size(), kText) == 0);
    size_t i = 0;
    while (i < kText.size())
        i += CharLengthAt(kWhole, i);
    FUZZ_CHECK(i == kText.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1)
        return 0;
    const uint8_t ucPick = pucData[0] % 3;
    const uint8_t* pucBody = pucData + 1;
    const size_t uiBody = uiSize - 1;
    switch (ucPick)
    {
    case 0:
    {
        // The row is the first 420 bytes at most; the rest gives the held counts and the limit.
        const size_t uiRow = uiBody < 420 ? uiBody : 420;
        CheckRecipe(pucBody, uiRow, pucBody + uiRow, uiBody - uiRow);
        break;
    }
    case 1:
    {
        ProductionSkillView kView;
        const bool bRead = ReadProduceViewRow(ByteReader(pucBody, uiBody), kView);
        FUZZ_CHECK(bRead == (uiBody >= 138));
        if (bRead)
            FUZZ_CHECK(CleanName(kView.kName, 64));
        break;
    }
    default:
    {
        ItemActionColumns kColumns;
        FUZZ_CHECK(ItemActionColumns::Read(ByteReader(pucBody, uiBody), kColumns) == (uiBody >= 308));
        break;
    }
    }
    return 0;
}
