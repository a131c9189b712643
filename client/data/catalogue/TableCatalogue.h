#pragma once
// The catalogue of the data tables that the client loads whole at start-up and reads through
// TableFile: for each table its class name, file name, layout id, the least row data length its
// readers need, how its rows are keyed and the zero-terminated texts they read. The named table
// classes are made from it (CatalogueTable.h); a load checks every row against the entry before
// anything reads it (TableRowRule).
//
// Constant data, usable at compile time.
#include "client/data/format/TableRowRule.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

// One table of the catalogue; the value is its place in kTableCatalogue.
enum class TableId : uint32_t
{
    RaceNameInfo,
    MobViewInfo,
    NPCViewInfo,
    Riding,
    MobCoordinate,
    ItemInfo,
    SetItem,
    SetItemView,
    SetItemEffect,
    UpgradeInfo,
    KingdomQuestDesc,
    HairInfo,
    HairColorInfo,
    FaceInfo,
    WeaponAttrib,
    AbState,
    AbStateView,
    SubAbState,
    DamageSoundInfo,
    Produce,
    ProduceView,
    Gather,
    NpcDialogData,
    GradeItemOption,
    UpEffect,
    ItemDismantle,
    MiniHouse,
    ItemShopView,
    ChargedEffect,
    MiniHouseFurniture,
    MiniHouseObjAni,
    MiniHouseEndure,
    WorldMapAvatarInfo,
    MiniHouseFurnitureObjEffect,
    TownPortal,
    GuildTournamentSkillDesc,
    GuildTournamentSkill,
    GuildTournamentRequire,
    ActionEffectInfo,
    DiceDividind,
    MHEmotion,
    MobKillAnnounceText,
    GTIView,
    DamageEffect,
    ClassName,
    MobInfo,
    MapInfo,
    MapViewInfo,
    ItemViewInfo,
    ActionViewInfo,
    ColorInfo,
    EffectViewInfo,
    SlanderFilter,
    EmotionFilter,
    BadNameFilter,
    ActiveSkill,
    ActiveSkillView,
    PassiveSkill,
    PassiveSkillView,
    Count
};

// How a table finds a row by id: not at all, by the row's first u16, or by its first byte.
enum class TableKey : uint8_t
{
    None,
    U16,
    U8
};

struct TableCatalogueEntry
{
    TableId m_eId;
    const char* m_pcClassName;
    const char* m_pcFileName;
    uint32_t m_uiLayoutId;
    uint32_t m_uiMinRowLength;
    TableKey m_eKey;
    std::span<const TableTextField> m_kTexts;
};

// The terminated texts the readers take from rows (see TableRows.h for the whole rows).
inline constexpr TableTextField kItemInfoTexts[] = {{2, 0}};                             // item name
inline constexpr TableTextField kClassNameTexts[] = {{5, 0}};                            // class name
inline constexpr TableTextField kMobInfoTexts[] = {{2, 0}};                              // monster name
inline constexpr TableTextField kMapViewInfoTexts[] = {{14, 32}, {46, 32}, {78, 32}};     // music names
inline constexpr TableTextField kItemViewInfoTexts[] = {{536, 32}, {568, 32}, {600, 32}}; // sound names
inline constexpr TableTextField kActionViewInfoTexts[] = {{1, 0}};                       // action name
inline constexpr TableTextField kWordListTexts[] = {{0, 32}, {32, 0}};                   // word, text
inline constexpr TableTextField kBadNameTexts[] = {{0, 32}};                             // name
inline constexpr TableTextField kActiveSkillTexts[] = {{2, 0}};                          // skill name

inline constexpr TableCatalogueEntry kTableCatalogue[] = {
    // The race names.
    {TableId::RaceNameInfo, "RaceNameInfoTable", "RaceNameInfo.qzt", 148, 0, TableKey::None, {}},
    // How monsters look, by monster id.
    {TableId::MobViewInfo, "MobViewInfoTable", "MobViewInfo.qzt", 1196, 2, TableKey::U16, {}},
    // How non-player characters look.
    {TableId::NPCViewInfo, "NPCViewInfoTable", "NPCViewInfo.qzt", 15482, 0, TableKey::None, {}},
    // Mounts, by id.
    {TableId::Riding, "RidingTable", "Riding.qzt", 5585, 2, TableKey::U16, {}},
    // Monster positions, by id.
    {TableId::MobCoordinate, "MobCoordinateTable", "MobCoordinate.qzt", 257, 2, TableKey::U16, {}},
    // Items, by item id; rows read as ItemInfoRow.
    {TableId::ItemInfo, "ItemInfoTable", "ItemInfo.qzt", 50629, 3, TableKey::U16, kItemInfoTexts},
    // Item sets.
    {TableId::SetItem, "SetItemTable", "SetItem.qzt", 90, 0, TableKey::None, {}},
    // How item sets are shown.
    {TableId::SetItemView, "SetItemViewTable", "SetItemView.qzt", 44, 0, TableKey::None, {}},
    // The effects of item sets.
    {TableId::SetItemEffect, "SetItemEffectTable", "SetItemEffect.qzt", 529, 0, TableKey::None, {}},
    // Item upgrades, by id.
    {TableId::UpgradeInfo, "UpgradeInfoTable", "UpgradeInfo.qzt", 2622, 2, TableKey::U16, {}},
    // Kingdom quest descriptions.
    {TableId::KingdomQuestDesc, "KingdomQuestDescTable", "KingdomQuestDesc.qzt", 30, 0, TableKey::None, {}},
    // Hair styles.
    {TableId::HairInfo, "HairInfoTable", "HairInfo.qzt", 13583, 0, TableKey::None, {}},
    // Hair colours.
    {TableId::HairColorInfo, "HairColorInfoTable", "HairColorInfo.qzt", 197, 0, TableKey::None, {}},
    // Faces.
    {TableId::FaceInfo, "FaceInfoTable", "FaceInfo.qzt", 571, 0, TableKey::None, {}},
    // Weapon attributes.
    {TableId::WeaponAttrib, "WeaponAttribTable", "WeaponAttrib.qzt", 14, 0, TableKey::None, {}},
    // Abnormal states, by id.
    {TableId::AbState, "AbStateTable", "AbState.qzt", 3906, 2, TableKey::U16, {}},
    // How abnormal states are shown, by id.
    {TableId::AbStateView, "AbStateViewTable", "AbStateView.qzt", 5667, 2, TableKey::U16, {}},
    // Abnormal state levels, by id.
    {TableId::SubAbState, "SubAbStateTable", "SubAbState.qzt", 1162, 2, TableKey::U16, {}},
    // Damage sounds.
    {TableId::DamageSoundInfo, "DamageSoundInfoTable", "DamageSoundInfo.qzt", 3829, 0, TableKey::None, {}},
    // Production recipes.
    {TableId::Produce, "ProduceTable", "Produce.qzt", 6303, 0, TableKey::None, {}},
    // How production recipes are shown.
    {TableId::ProduceView, "ProduceViewTable", "ProduceView.qzt", 1030, 0, TableKey::None, {}},
    // Gathering points.
    {TableId::Gather, "GatherTable", "Gather.qzt", 972, 0, TableKey::None, {}},
    // Non-player character dialogues, by id.
    {TableId::NpcDialogData, "NpcDialogDataTable", "NpcDialogData.qzt", 68, 2, TableKey::U16, {}},
    // Options of graded items.
    {TableId::GradeItemOption, "GradeItemOptionTable", "GradeItemOption.qzt", 970, 0, TableKey::None, {}},
    // Upgrade effects.
    {TableId::UpEffect, "UpEffectTable", "UpEffect.qzt", 14887, 0, TableKey::None, {}},
    // Item dismantling.
    {TableId::ItemDismantle, "ItemDismantleTable", "ItemDismantle.qzt", 9530, 0, TableKey::None, {}},
    // Mini-houses.
    {TableId::MiniHouse, "MiniHouseTable", "MiniHouse.qzt", 488, 0, TableKey::None, {}},
    // How item-shop goods are shown.
    {TableId::ItemShopView, "ItemShopViewTable", "ItemShopView.qzt", 4146, 0, TableKey::None, {}},
    // Charged (bought) effects.
    {TableId::ChargedEffect, "ChargedEffectTable", "ChargedEffect.qzt", 146, 0, TableKey::None, {}},
    // Mini-house furniture.
    {TableId::MiniHouseFurniture, "MiniHouseFurnitureTable", "MiniHouseFurniture.qzt", 1038, 0, TableKey::None, {}},
    // Mini-house object animations.
    {TableId::MiniHouseObjAni, "MiniHouseObjAniTable", "MiniHouseObjAni.qzt", 625, 0, TableKey::None, {}},
    // Mini-house durability.
    {TableId::MiniHouseEndure, "MiniHouseEndureTable", "MiniHouseEndure.qzt", 251, 0, TableKey::None, {}},
    // Avatars on the world map.
    {TableId::WorldMapAvatarInfo, "WorldMapAvatarInfoTable", "WorldMapAvatarInfo.qzt", 37, 0, TableKey::None, {}},
    // Effects of mini-house furniture.
    {TableId::MiniHouseFurnitureObjEffect, "MiniHouseFurnitureObjEffectTable", "MiniHouseFurnitureObjEffect.qzt", 4631, 0, TableKey::None, {}},
    // Town portals.
    {TableId::TownPortal, "TownPortalTable", "TownPortal.qzt", 148, 0, TableKey::None, {}},
    // Guild tournament skill descriptions.
    {TableId::GuildTournamentSkillDesc, "GuildTournamentSkillDescTable", "GuildTournamentSkillDesc.qzt", 691, 0, TableKey::None, {}},
    // Guild tournament skills.
    {TableId::GuildTournamentSkill, "GuildTournamentSkillTable", "GuildTournamentSkill.qzt", 261, 0, TableKey::None, {}},
    // Guild tournament requirements.
    {TableId::GuildTournamentRequire, "GuildTournamentRequireTable", "GuildTournamentRequire.qzt", 24, 0, TableKey::None, {}},
    // Effects of actions.
    {TableId::ActionEffectInfo, "ActionEffectInfoTable", "ActionEffectInfo.qzt", 333, 0, TableKey::None, {}},
    // Dice game shares.
    {TableId::DiceDividind, "DiceDividindTable", "DiceDividind.qzt", 2686, 0, TableKey::None, {}},
    // Mini-house emotions.
    {TableId::MHEmotion, "MHEmotionTable", "MHEmotion.qzt", 483, 0, TableKey::None, {}},
    // Monster kill announcements, by monster id.
    {TableId::MobKillAnnounceText, "MobKillAnnounceTextTable", "MobKillAnnounceText.qzt", 140, 2, TableKey::U16, {}},
    // How guild tournament items are shown.
    {TableId::GTIView, "GTIViewTable", "GTIView.qzt", 140, 0, TableKey::None, {}},
    // Damage effects.
    {TableId::DamageEffect, "DamageEffectTable", "DamageEffect.qzt", 134, 0, TableKey::None, {}},
    // The character classes; rows read as ClassNameRow.
    {TableId::ClassName, "ClassNameTable", "ClassName.qzt", 196, 6, TableKey::None, kClassNameTexts},
    // Monsters by id; rows read as MobInfoRow.
    {TableId::MobInfo, "MobInfoTable", "MobInfo.qzt", 1234, 3, TableKey::U16, kMobInfoTexts},
    // Maps by id; rows read as MapInfoRow.
    {TableId::MapInfo, "MapInfoTable", "MapInfo.qzt", 403, 54, TableKey::U16, {}},
    // How maps look and sound, by map id; rows read as MapViewInfoRow.
    {TableId::MapViewInfo, "MapViewInfoTable", "MapViewInfo.qzt", 2650, 168, TableKey::U16, kMapViewInfoTexts},
    // How items look and sound, by item id; rows read as ItemViewInfoRow.
    {TableId::ItemViewInfo, "ItemViewInfoTable", "ItemViewInfo.qzt", 90467, 632, TableKey::U16, kItemViewInfoTexts},
    // The character actions (emotes and the like); rows read as ActionViewInfoRow.
    {TableId::ActionViewInfo, "ActionViewInfoTable", "ActionViewInfo.qzt", 571, 2, TableKey::U8, kActionViewInfoTexts},
    // The fixed palette of 54 colours.
    {TableId::ColorInfo, "ColorInfoTable", "ColorInfo.qzt", 44, 0, TableKey::None, {}},
    // Effect settings such as camera shakes; rows read as EffectViewInfoRow.
    {TableId::EffectViewInfo, "EffectViewInfoTable", "EffectViewInfo.qzt", 117, 18, TableKey::None, {}},
    // Chat words replaced by other text; rows read as WordListRow.
    {TableId::SlanderFilter, "SlanderFilterTable", "SlanderFilter.qzt", 44, 33, TableKey::None, kWordListTexts},
    // Chat words that make the character perform an emote; rows read as WordListRow.
    {TableId::EmotionFilter, "EmotionFilterTable", "EmotionFilter.qzt", 44, 33, TableKey::None, kWordListTexts},
    // Forbidden names; rows read as BadNameRow.
    {TableId::BadNameFilter, "BadNameFilterTable", "BadNameFilter.qzt", 24, 36, TableKey::None, kBadNameTexts},
    // Active skills by skill id; rows read as ActiveSkillRow.
    {TableId::ActiveSkill, "ActiveSkillTable", "ActiveSkill.qzt", 130848, 207, TableKey::U16, kActiveSkillTexts},
    // How active skills are shown, by skill id.
    {TableId::ActiveSkillView, "ActiveSkillViewTable", "ActiveSkillView.qzt", 27569, 2, TableKey::U16, {}},
    // Passive skills by skill id.
    {TableId::PassiveSkill, "PassiveSkillTable", "PassiveSkill.qzt", 3899, 2, TableKey::U16, {}},
    // How passive skills are shown, by skill id.
    {TableId::PassiveSkillView, "PassiveSkillViewTable", "PassiveSkillView.qzt", 13939, 2, TableKey::U16, {}},
};

inline constexpr size_t kTableCount = static_cast<size_t>(TableId::Count);

// The entry of a table.
constexpr const TableCatalogueEntry& GetTableEntry(TableId eId)
{
    return kTableCatalogue[static_cast<size_t>(eId)];
}

namespace table_catalogue_detail
{
// True when every entry sits at the place its id names, so that GetTableEntry finds it.
consteval bool EntriesFollowTheirIds()
{
    if (std::size(kTableCatalogue) != kTableCount)
        return false;
    for (size_t i = 0; i < kTableCount; ++i)
    {
        if (static_cast<size_t>(kTableCatalogue[i].m_eId) != i)
            return false;
    }
    return true;
}
}  // namespace table_catalogue_detail

static_assert(table_catalogue_detail::EntriesFollowTheirIds(), "catalogue entries must follow the order of TableId");
