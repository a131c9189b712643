// The skill tooltip over outside table rows: the input becomes an active skill row, its view row,
// a set-effect row, a set row and a passive skill's two rows (first byte: the empowerment levels'
// source; the rest cut into the rows), loaded as the game's tables, and the tooltip composes the
// skill (empowered with levels from the input or from the learned list, and plain), the passive
// skill and the production form of the same rows. Checks: no composition writes beyond the 40th
// line; every line ends inside its text; the duration texts stay short.
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/windows/items/tooltips/SkillToolTipLines.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// A scratch folder of the run (with its trailing separator).
const std::string& FuzzFolder()
{
    static const std::string s_kFolder = os::WithTrailingSeparator(os::CreateTempDirectory("skilltooltipfuzz"));
    return s_kFolder;
}

// One table of one row (the slice of the input, keyed by the 16-bit id put in front).
template <class Table>
bool LoadOneRow(const char* pcFile, uint16_t usId, const uint8_t* pucData, size_t uiSize, size_t uiMinimum)
{
    std::vector<uint8_t> kRow(std::max(uiSize + 2, uiMinimum), 0);
    kRow[0] = static_cast<uint8_t>(usId);
    kRow[1] = static_cast<uint8_t>(usId >> 8);
    std::copy(pucData, pucData + uiSize, kRow.begin() + 2);
    DataTableWriter kWriter(Table::kLayoutId);
    kWriter.AddRow(kRow.data(), kRow.size());
    const std::string kPath = FuzzFolder() + pcFile;
    return kWriter.WriteFile(kPath.c_str()) && Table::Load(kPath.c_str());
}

void CheckLines(const SkillTooltipLines& kLines)
{
    FUZZ_CHECK(kLines.GetCursor() <= kSkillTooltipLineCount);
    for (uint32_t i = 0; i < kSkillTooltipLineCount; ++i)
        FUZZ_CHECK(kLines.GetLine(i).m_kText.size() < 64 * 1024);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 8)
        return 0;
    static ItemTableScope s_kItems;
    DataFileChecksums::GetInstance().Reset();
    const uint8_t ucPick = pucData[0];
    const uint16_t usId = ucPick & 1 ? static_cast<uint16_t>(20000 + pucData[1]) : pucData[1];
    // Six slices of the rest, each a row's bytes after its id.
    const uint8_t* pucRest = pucData + 2;
    const size_t uiRest = uiSize - 2;
    const size_t uiPart = uiRest / 6;
    auto Slice = [&](size_t i) { return pucRest + i * uiPart; };
    bool bLoaded = LoadOneRow<ActiveSkillTable>("ActiveSkill.qzt", usId, Slice(0), uiPart, 207) &&
                   LoadOneRow<ActiveSkillViewTable>("ActiveSkillView.qzt", usId, Slice(1), uiPart, 2) &&
                   LoadOneRow<SetItemEffectTable>("SetItemEffect.qzt", 0, Slice(2), uiPart, 0) &&
                   LoadOneRow<SetItemTable>("SetItem.qzt", 0, Slice(3), uiPart, 0) &&
                   LoadOneRow<PassiveSkillTable>("PassiveSkill.qzt", usId, Slice(4), uiPart, 2) &&
                   LoadOneRow<PassiveSkillViewTable>("PassiveSkillView.qzt", usId, Slice(5), uiPart, 2);
    if (bLoaded)
    {
        ClearLearnedSkills();
        AddLearnedSkill(usId, {pucData[2], pucData[3], pucData[4], pucData[5]}, 0);
        SkillTooltipLines kLines;
        const auto kWrap = [](std::string_view kText) {
            std::vector<std::string> kPieces;
            for (size_t i = 0; i < kText.size(); i += 40)
                kPieces.emplace_back(kText.substr(i, 40));
            return kPieces;
        };
        const uint8_t* pucLevels = (ucPick & 2) ? pucData + 2 : nullptr;
        ComposeSkillTooltip(kLines, usId, true, pucLevels, (ucPick & 4) != 0, kWrap);
        CheckLines(kLines);
        ComposeSkillTooltip(kLines, usId, false, nullptr, true, kWrap);
        CheckLines(kLines);
        ComposePassiveSkillTooltip(kLines, usId, true, kWrap);
        CheckLines(kLines);
        ClearLearnedSkills();
    }
    uint32_t uiMs = 0;
    std::copy(pucData + 2, pucData + 6, reinterpret_cast<uint8_t*>(&uiMs));
    FUZZ_CHECK(FormatSkillDuration(uiMs).size() < 1024);
    for (auto pfnRelease : {&ActiveSkillTable::Release, &ActiveSkillViewTable::Release, &SetItemEffectTable::Release,
                            &SetItemTable::Release, &PassiveSkillTable::Release, &PassiveSkillViewTable::Release})
        pfnRelease();
    return 0;
}
