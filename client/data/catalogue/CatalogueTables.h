#pragma once
// The data-table classes that are their catalogue entry and nothing more (TableCatalogue.h):
// each loads its file with the entry's layout id and row rule, and the keyed ones find rows by id
// (IndexedTableFile::GetById). The tables with lookups of their own have their own headers
// (ActionViewInfoTable.h, ClassNameTable.h, ColorInfoTable.h, MapInfoTable.h); MapViewInfoTable.h
// adds the map view row of a map id.
#include "client/data/catalogue/CatalogueTable.h"

using RaceNameInfoTable = CatalogueTable<TableId::RaceNameInfo>;
using MobViewInfoTable = CatalogueTable<TableId::MobViewInfo>;
using NPCViewInfoTable = CatalogueTable<TableId::NPCViewInfo>;
using RidingTable = CatalogueTable<TableId::Riding>;
using MobCoordinateTable = CatalogueTable<TableId::MobCoordinate>;
using ItemInfoTable = CatalogueTable<TableId::ItemInfo>;
using SetItemTable = CatalogueTable<TableId::SetItem>;
using SetItemViewTable = CatalogueTable<TableId::SetItemView>;
using SetItemEffectTable = CatalogueTable<TableId::SetItemEffect>;
using UpgradeInfoTable = CatalogueTable<TableId::UpgradeInfo>;
using KingdomQuestDescTable = CatalogueTable<TableId::KingdomQuestDesc>;
using HairInfoTable = CatalogueTable<TableId::HairInfo>;
using HairColorInfoTable = CatalogueTable<TableId::HairColorInfo>;
using FaceInfoTable = CatalogueTable<TableId::FaceInfo>;
using WeaponAttribTable = CatalogueTable<TableId::WeaponAttrib>;
using AbStateTable = CatalogueTable<TableId::AbState>;
using AbStateViewTable = CatalogueTable<TableId::AbStateView>;
using SubAbStateTable = CatalogueTable<TableId::SubAbState>;
using DamageSoundInfoTable = CatalogueTable<TableId::DamageSoundInfo>;
using ProduceTable = CatalogueTable<TableId::Produce>;
using ProduceViewTable = CatalogueTable<TableId::ProduceView>;
using GatherTable = CatalogueTable<TableId::Gather>;
using NpcDialogDataTable = CatalogueTable<TableId::NpcDialogData>;
using GradeItemOptionTable = CatalogueTable<TableId::GradeItemOption>;
using UpEffectTable = CatalogueTable<TableId::UpEffect>;
using ItemDismantleTable = CatalogueTable<TableId::ItemDismantle>;
using MiniHouseTable = CatalogueTable<TableId::MiniHouse>;
using ItemShopViewTable = CatalogueTable<TableId::ItemShopView>;
using ChargedEffectTable = CatalogueTable<TableId::ChargedEffect>;
using MiniHouseFurnitureTable = CatalogueTable<TableId::MiniHouseFurniture>;
using MiniHouseObjAniTable = CatalogueTable<TableId::MiniHouseObjAni>;
using MiniHouseEndureTable = CatalogueTable<TableId::MiniHouseEndure>;
using WorldMapAvatarInfoTable = CatalogueTable<TableId::WorldMapAvatarInfo>;
using MiniHouseFurnitureObjEffectTable = CatalogueTable<TableId::MiniHouseFurnitureObjEffect>;
using TownPortalTable = CatalogueTable<TableId::TownPortal>;
using GuildTournamentSkillDescTable = CatalogueTable<TableId::GuildTournamentSkillDesc>;
using GuildTournamentSkillTable = CatalogueTable<TableId::GuildTournamentSkill>;
using GuildTournamentRequireTable = CatalogueTable<TableId::GuildTournamentRequire>;
using ActionEffectInfoTable = CatalogueTable<TableId::ActionEffectInfo>;
using DiceDividindTable = CatalogueTable<TableId::DiceDividind>;
using MHEmotionTable = CatalogueTable<TableId::MHEmotion>;
using MobKillAnnounceTextTable = CatalogueTable<TableId::MobKillAnnounceText>;
using GTIViewTable = CatalogueTable<TableId::GTIView>;
using DamageEffectTable = CatalogueTable<TableId::DamageEffect>;
using MobInfoTable = CatalogueTable<TableId::MobInfo>;
using MapViewInfoTable = CatalogueTable<TableId::MapViewInfo>;
using ItemViewInfoTable = CatalogueTable<TableId::ItemViewInfo>;
using EffectViewInfoTable = CatalogueTable<TableId::EffectViewInfo>;
using SlanderFilterTable = CatalogueTable<TableId::SlanderFilter>;
using EmotionFilterTable = CatalogueTable<TableId::EmotionFilter>;
using BadNameFilterTable = CatalogueTable<TableId::BadNameFilter>;
using ActiveSkillViewTable = CatalogueTable<TableId::ActiveSkillView>;
using PassiveSkillTable = CatalogueTable<TableId::PassiveSkill>;
using PassiveSkillViewTable = CatalogueTable<TableId::PassiveSkillView>;
