// Data tables through the file load: the plain table, its checked load, the catalogue classes
// whose searches read rows, the skill rows read whole by id, the weapon title levels, the
// character titles and the text table's key index. Built twice: plain files, and flagged files (MAROVA_FUZZ_FLAGGED: the
// input is the restored image; the target scrambles it and sets the flag, so the loader's restore
// gives the input back). Searches read only within the image (the sanitizer checks).
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTable.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/data/format/TableRows.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextData.h"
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

    // Weapon title levels: every indexed row holds the whole checked row; lookups stay in the
    // index and in the levels 0 to 9.
    WeaponTitleData.Load(s_kPath.c_str(), 1728, 64);
    const uint32_t uiKeys = (WeaponTitleData.GetIndexLength() + LeveledDataTable::kLevelsPerKey - 1) /
                            LeveledDataTable::kLevelsPerKey;
    for (uint32_t uiKey = 0; uiKey < uiKeys && uiKey < 64; ++uiKey)
    {
        const uint16_t usKey = static_cast<uint16_t>(uiKey);
        FUZZ_CHECK(WeaponTitleData.GetLastLevel(usKey) <= 9);
        int iLevel = -2;
        const uint8_t* pucRow = WeaponTitleData.FindByCount(usKey, 1000, &iLevel);
        FUZZ_CHECK(iLevel >= -1 && iLevel <= 9);
        for (int iAt = 0; iAt <= 10; ++iAt)
        {
            const uint8_t* pucLevel = WeaponTitleData.GetByLevel(usKey, iAt);
            FUZZ_CHECK(pucLevel == nullptr || (iAt >= 1 && DataTable::GetServedRowLength(pucLevel) >= 64));
        }
        FUZZ_CHECK(pucRow == nullptr || DataTable::GetServedRowLength(pucRow) >= 64);
    }
    WeaponTitleData.Release();

    // Character titles: every served text ends inside its 40-byte field.
    CharacterTitleData::Load(s_kPath.c_str());
    for (uint32_t uiRow = 0; uiRow < 4; ++uiRow)
        for (uint8_t ucKind = 0; ucKind <= CharacterTitleData::kTextKinds; ++ucKind)
            FUZZ_CHECK(std::strlen(CharacterTitleData::GetTitleText(static_cast<uint8_t>(uiRow), ucKind)) <
                       CharacterTitleData::kTextSize);
    CharacterTitleData::Release();

    // The text table: every row's entry is found by its key, with terminated texts.
    if (TextData::Load(s_kPath.c_str()))
    {
        const TextData* pkTexts = TextData::GetInstance();
        for (uint32_t i = 0; i < pkTexts->GetRowCount() && i < 64; ++i)
        {
            ByteReader kRow = pkTexts->GetRowReader(i);
            const uint32_t uiKey = kRow.U32();
            FUZZ_CHECK(kRow.Ok());
            // The first row with the key answers; its texts end inside its row (the sanitizer
            // checks the reads).
            const TextIndexEntry* pkEntry = pkTexts->FindEntry(uiKey);
            FUZZ_CHECK(pkEntry != nullptr && pkEntry->m_uiKey == uiKey);
            FUZZ_CHECK(std::strlen(pkEntry->m_pcText) + std::strlen(pkEntry->m_pcVoice) +
                           std::strlen(pkEntry->m_pcSound) <
                       (1u << 20));
        }
    }
    TextData::Release();

    // The word lists: a served word lies inside its 32-byte field.
    if (SlanderFilterTable::Load(s_kPath.c_str()))
        for (uint32_t i = 0; i < SlanderFilterTable::GetInstance()->GetRowCount() && i < 64; ++i)
        {
            WordListRow kRow;
            FUZZ_CHECK(SlanderFilterTable::GetInstance()->ReadRow(i, kRow) && kRow.m_kWord.size() < 32);
        }
    SlanderFilterTable::Release();
    if (BadNameFilterTable::Load(s_kPath.c_str()))
        for (uint32_t i = 0; i < BadNameFilterTable::GetInstance()->GetRowCount() && i < 64; ++i)
        {
            BadNameRow kRow;
            FUZZ_CHECK(BadNameFilterTable::GetInstance()->ReadRow(i, kRow) && kRow.m_kName.size() < 32);
        }
    BadNameFilterTable::Release();
    return 0;
}
