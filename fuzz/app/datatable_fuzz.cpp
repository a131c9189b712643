// Data tables through the file load: the plain table, its checked load, the catalogue classes
// whose searches read rows, and the skill rows read whole by id. Built twice: plain files, and flagged files (MAROVA_FUZZ_FLAGGED: the
// input is the restored image; the target scrambles it and sets the flag, so the loader's restore
// gives the input back). Searches read only within the image (the sanitizer checks).
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTable.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/SkillTables.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 1u << 20)
        return 0;
    std::vector<uint8_t> kFile(pucData, pucData + uiSize);
#if MAROVA_FUZZ_FLAGGED
    if (kFile.size() < DataTable::kScrambledRegionOffset)
        return 0;
    const uint8_t aucFlag[4] = {1, 0, 0, 0};
    std::memcpy(kFile.data() + DataTable::kScrambleFlagOffset, aucFlag, 4);
    DataTable::Unscramble(kFile.data() + DataTable::kScrambledRegionOffset,
                          uint32_t(kFile.size() - DataTable::kScrambledRegionOffset));
#endif
    static const std::string s_kPath = os::ToGamePath(FuzzWorkFolder() + "Fuzz.qzt");
    FUZZ_CHECK(os::WriteWholeFile(s_kPath.c_str(), kFile.data(), kFile.size()));
    DataFileChecksums::GetInstance().Reset();

    DataTable kTable;
    if (kTable.Load(s_kPath.c_str()))
    {
        for (uint32_t i = 0; i < kTable.GetRowCount(); ++i)
            FUZZ_CHECK(kTable.GetRow(i) != nullptr);
    }
    DataTable kChecked;
    if (kChecked.LoadChecked(s_kPath.c_str(), 7, 40))
    {
        for (uint32_t i = 0; i < kChecked.GetRowCount(); ++i)
            FUZZ_CHECK(kChecked.GetRowLength(i) >= 40);
    }
    // The name search compares 12 bytes.
    static const char s_acMapName[MapInfoTable::kMapNameSize] = "Rou";
    MapInfoTable::Load(s_kPath.c_str());
    MapInfoTable::FindByName(s_acMapName);
    ClassNameTable::Load(s_kPath.c_str());
    ClassNameTable::FindClassIdByName("Rou");
    ActionViewInfoTable::Load(s_kPath.c_str());
    ActionViewInfoTable::FindByName("Rou");
    MapInfoTable::Release();
    ClassNameTable::Release();
    ActionViewInfoTable::Release();
    // A skill row has a ground radius only when it holds the radius's whole column.
    if (ActiveSkillTable::Load(s_kPath.c_str()))
    {
        const ActiveSkillTable* pkSkills = ActiveSkillTable::GetInstance();
        for (uint32_t uiId = 0; pkSkills != nullptr && uiId <= pkSkills->GetMaxKey(); ++uiId)
        {
            ActiveSkillRow kRow;
            if (!pkSkills->ReadSkill(static_cast<uint16_t>(uiId), kRow))
                continue;
            const ByteReader kReader = pkSkills->GetReaderById(static_cast<uint16_t>(uiId));
            FUZZ_CHECK(kRow.m_uiGroundRadius == 0 || kReader.Size() >= ActiveSkillRow::kGroundRadiusOffset + 4);
            FUZZ_CHECK(HasSkillGroundRadius(static_cast<uint16_t>(uiId)) == (kRow.m_uiGroundRadius != 0));
        }
    }
    ActiveSkillTable::Release();
    return 0;
}
