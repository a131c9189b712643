#include "client/data/catalogue/SampleDataSet.h"

#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/ColorInfoTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/catalogue/GameDataLoader.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextTableFile.h"
#include "platform/os/OsServices.h"

#include <functional>
#include <map>

namespace
{
using RowList = std::vector<TableRowBuilder>;

struct SampleFile
{
    uint32_t uiLayoutId;
    RowList kRows;
    uint32_t uiHeaderRowLength = 0;  // 0: the writer's choice
};

// A row of a keyed table: the key and filler up to the least length (at least 2 bytes).
TableRowBuilder KeyedRow(uint16_t uiKey, uint32_t uiLength)
{
    TableRowBuilder kRow;
    kRow.PutU16(uiKey);
    if (uiLength > 2)
        kRow.PutZeros(uiLength - 2);
    return kRow;
}

TableRowBuilder SkillRow(uint16_t uiId, const std::string& kName, uint32_t uiCooldownMs, uint32_t uiGroup)
{
    TableRowBuilder kRow;
    kRow.PutU16(uiId).PutText(kName, 193).PutU32(uiCooldownMs).PutU32(uiGroup).PutU32(0);
    kRow.PutZeros(475 - 207).PutU32(0).PutU32(500).PutU32(1000);  // reductions of upgrade levels 0..2
    return kRow;
}

TableRowBuilder TextRow(uint32_t uiKey, const std::string& kText)
{
    return TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(kText);
}

std::map<std::string, SampleFile> BuildSampleFiles()
{
    std::map<std::string, SampleFile> kFiles;
    // Tables without readers of their own: a few rows of their least length.
    const auto AddPlain = [&kFiles](const char* pcFile, uint32_t uiLayoutId, uint32_t uiMinLength, bool bKeyed) {
        RowList kRows;
        for (uint16_t uiKey = 1; uiKey <= 3; ++uiKey)
            kRows.push_back(bKeyed ? KeyedRow(uiKey, uiMinLength) : KeyedRow(uiKey, std::max(uiMinLength, 8u)));
        kFiles[pcFile] = {uiLayoutId, std::move(kRows)};
    };
    for (const TableCatalogueEntry& kEntry : kTableCatalogue)
        AddPlain(kEntry.m_pcFileName, kEntry.m_uiLayoutId, kEntry.m_uiMinRowLength, kEntry.m_eKey != TableKey::None);

    // The character classes.
    {
        RowList kRows;
        const char* apcClasses[] = {"Fighter", "Cleric", "Archer", "Mage"};
        for (uint8_t i = 0; i < 4; ++i)
            kRows.push_back(TableRowBuilder().PutU8(static_cast<uint8_t>(i + 1)).PutZeros(4).PutTerminatedText(apcClasses[i]));
        kFiles[ClassNameTable::kFileName].kRows = std::move(kRows);
    }
    // Monsters 1 and 2, shown and announced.
    kFiles[MobInfoTable::kFileName].kRows = {TableRowBuilder().PutU16(1).PutTerminatedText("Mossling"),
                                              TableRowBuilder().PutU16(2).PutTerminatedText("Cinder Hound")};
    kFiles[MobViewInfoTable::kFileName].kRows = {KeyedRow(1, 2), KeyedRow(2, 2)};
    kFiles[MobKillAnnounceTextTable::kFileName].kRows = {KeyedRow(2, 2)};
    // Maps 1 and 2: names, start points, music.
    {
        RowList kInfo;
        RowList kView;
        const char* apcMaps[] = {"Hollowmere", "Ashgate"};
        for (uint16_t uiMap = 1; uiMap <= 2; ++uiMap)
        {
            kInfo.push_back(TableRowBuilder()
                                .PutU16(uiMap)
                                .PutText(apcMaps[uiMap - 1], MapInfoTable::kMapNameSize)
                                .PutZeros(32)
                                .PutU32(1000 * uiMap)
                                .PutU32(2000 * uiMap)
                                .PutU8(0) // map kind: an ordinary field map
                                .PutText(apcMaps[uiMap - 1], MapInfoTable::kMapNameSize)); // its files' name
            kView.push_back(TableRowBuilder()
                                .PutU16(uiMap)
                                .PutText(apcMaps[uiMap - 1], MapInfoTable::kMapNameSize)
                                .PutText("field_day.mp3", 32)
                                .PutText("field_night.mp3", 32)
                                .PutText("None", 32)
                                .PutU16(3000)
                                .PutZeros(20)
                                .PutText("LoadingSample", 32)  // the loading screen's image
                                .PutU32(80));
        }
        kFiles[MapInfoTable::kFileName].kRows = std::move(kInfo);
        kFiles[MapViewInfoTable::kFileName].kRows = std::move(kView);
    }
    // Items 1001 to 1003 with their looks and sounds.
    {
        RowList kInfo;
        RowList kView;
        const char* apcItems[] = {"Oak Staff", "Tin Helm", "Red Tonic"};
        for (uint16_t i = 0; i < 3; ++i)
        {
            const uint16_t uiItem = static_cast<uint16_t>(1001 + i);
            kInfo.push_back(TableRowBuilder().PutU16(uiItem).PutTerminatedText(apcItems[i]));
            kView.push_back(TableRowBuilder()
                                .PutU16(uiItem)
                                .PutZeros(534)
                                .PutText("item_pick.wav", 32)
                                .PutText("item_drop.wav", 32)
                                .PutText("None", 32));
        }
        kFiles[ItemInfoTable::kFileName].kRows = std::move(kInfo);
        kFiles[ItemViewInfoTable::kFileName].kRows = std::move(kView);
    }
    // Actions named by the emotion list.
    kFiles[ActionViewInfoTable::kFileName].kRows = {TableRowBuilder().PutU8(1).PutTerminatedText("Wave"),
                                                     TableRowBuilder().PutU8(2).PutTerminatedText("Bow")};
    // The 54 palette colours.
    {
        RowList kRows;
        for (uint32_t i = 0; i < 54; ++i)
            kRows.push_back(TableRowBuilder().PutU32(i).PutU8(static_cast<uint8_t>(i * 4)).PutU8(128).PutU8(200).PutU8(255));
        kFiles[ColorInfoTable::kFileName].kRows = std::move(kRows);
    }
    // A camera shake.
    kFiles[EffectViewInfoTable::kFileName].kRows = {
        TableRowBuilder().PutU16(1).PutU32(150).PutU32(10).PutU32(50).PutU32(0)};
    // Word lists.
    kFiles[SlanderFilterTable::kFileName].kRows = {TableRowBuilder().PutText("GRUMBLEWORD", 32).PutTerminatedText("***")};
    kFiles[EmotionFilterTable::kFileName].kRows = {TableRowBuilder().PutText("HELLO", 32).PutTerminatedText("Wave"),
                                                    TableRowBuilder().PutText("THANKS", 32).PutTerminatedText("Bow")};
    kFiles[BadNameFilterTable::kFileName].kRows = {TableRowBuilder().PutText("GM", 32).PutU32(1),
                                                    TableRowBuilder().PutText("ADMIN", 32).PutU32(0)};
    // Skills: one family of three levels and a single skill.
    kFiles[ActiveSkillTable::kFileName].kRows = {SkillRow(100, "Cleave01", 3000, 1), SkillRow(101, "Cleave02", 3000, 1),
                                                  SkillRow(102, "Cleave03", 2500, 1), SkillRow(110, "Mend01", 8000, 2)};
    kFiles[ActiveSkillViewTable::kFileName].kRows = {KeyedRow(100, 2), KeyedRow(101, 2), KeyedRow(102, 2), KeyedRow(110, 2)};
    // The gathering skill and its gather row: skill (0), name (2), kind (34), tool (38), the item
    // held while gathering (134), time in milliseconds (166).
    kFiles[ActiveSkillTable::kFileName].kRows.push_back(SkillRow(kSampleGatherSkill, "Herbalism", 0, 3));
    kFiles[ActiveSkillViewTable::kFileName].kRows.push_back(KeyedRow(kSampleGatherSkill, 2));
    kFiles[GatherTable::kFileName].kRows = {TableRowBuilder()
                                                .PutU16(kSampleGatherSkill)
                                                .PutText("Moonleaf", 32)
                                                .PutU32(0)
                                                .PutText("Sickle", 96)
                                                .PutText("Sickle", 32)
                                                .PutU32(kSampleGatherTimeMs)};
    kFiles[PassiveSkillTable::kFileName].kRows = {KeyedRow(200, 2)};
    kFiles[PassiveSkillViewTable::kFileName].kRows = {KeyedRow(200, 2)};
    // Weapon titles: two levels of one weapon kind.
    {
        RowList kRows;
        for (uint8_t uiLevel = 0; uiLevel < 2; ++uiLevel)
            kRows.push_back(TableRowBuilder().PutU16(1).PutU8(uiLevel).PutZeros(32).PutU32(100u * (uiLevel + 1)).PutZeros(25));
        kFiles["WeaponTitleData.qzt"] = {1728, std::move(kRows)};
    }
    // Character titles: four texts in 40-byte fields.
    kFiles["CharacterTitleData.qzt"] = {
        CharacterTitleData::kLayoutId,
        {TableRowBuilder().PutU32(1).PutText("Novice", 40).PutText("Wanderer", 40).PutText("Warden", 40).PutText("Elder", 40)}};
    // The text tables.
    // The texts of the login screen's boxes and buttons, and the login refusals' codes 68 and 69.
    kFiles["TextData.qzt"] = {TextTableFile::kLayoutId,
                              {TextRow(kGenericErrorTextKey, "Error"), TextRow(1, "Welcome to MarovaDovera"),
                               TextRow(0x4F5F499Fu, "OK"), TextRow(0x88A297E1u, "Cancel"),
                               TextRow(0x9EF1E105u, "Please enter your ID."),
                               TextRow(0xF1323F58u, "Please enter your password."),
                               TextRow(0xC50DD512u, "Cannot connect to the login server."),
                               TextRow(0xD009162Fu, "The connection to the login server was closed."),
                               TextRow(0xD3141630u, "The connection to the world server was closed."),
                               TextRow(0x16526A50u, "This account was logged in elsewhere."),
                               TextRow(0x3E413758u, "This version of the game is out of date."),
                               TextRow(kErrorTextKeyBase + 68, "Wrong ID or password."),
                               TextRow(kErrorTextKeyBase + 69, "This account is already logged in."),
                               // The character menu's entries: trade, party invitation, whisper.
                               TextRow(0xF44C4B3Bu, "Trade"), TextRow(0x353D9AAAu, "Invite to party"),
                               TextRow(0xBEEF0012u, "Whisper")}};
    // Row 0x0B4B3476: the server's notice (2/66 with code 4052), which the sample zone sends after entry.
    kFiles["TextData2.qzt"] = {TextTableFile::kLayoutId,
                               {TextRow(1, "Loading"), TextRow(0x0B4B3476u, "A notice from the server of the sample world.")}};
    // Forbidden names: mode 0 the whole name (any case), mode 1 anywhere in it. Typed names are
    // refused while this table is missing.
    kFiles[BadNameFilterTable::kFileName] = {BadNameFilterTable::kLayoutId,
                                            {TableRowBuilder().PutText("GM", 32).PutU32(1),
                                             TableRowBuilder().PutText("Admin", 32).PutU32(0)}};
    return kFiles;
}
}  // namespace

bool WriteSampleDataSet(const std::string& kFolder)
{
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    for (const auto& [kName, kFile] : BuildSampleFiles())
    {
        DataTableWriter kWriter(kFile.uiLayoutId);
        for (const TableRowBuilder& kRow : kFile.kRows)
            if (!kWriter.AddRow(kRow))
                return false;
        const std::string kPath = os::WithTrailingSeparator(kFolder) + kName;
        if (!kWriter.WriteFile(kPath.c_str()))
            return false;
    }
    return true;
}
