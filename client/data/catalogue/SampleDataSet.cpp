#include "client/data/catalogue/SampleDataSet.h"

#include "client/data/catalogue/SampleIconSheets.h"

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
#include "client/data/catalogue/SampleHudExtrasTexts.h"
#include "client/data/catalogue/SampleAcademyTexts.h"
#include "client/data/catalogue/SampleTournamentTexts.h"
#include "client/data/catalogue/SampleDiceTexts.h"
#include "client/data/catalogue/SampleMessageTexts.h"
#include "client/data/catalogue/SampleHousePanelTexts.h"
#include "client/data/catalogue/SampleWeddingTexts.h"
#include "client/data/catalogue/SampleHouseInventoryTexts.h"
#include "client/data/catalogue/SampleGuildWarTexts.h"
#include "client/data/catalogue/SampleGuildTexts.h"
#include "client/data/catalogue/SampleTournamentItemTexts.h"
#include "client/data/text/TextTableFile.h"
#include "platform/os/OsServices.h"

#include <cctype>
#include <functional>
#include <map>
#include <utility>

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

// The display name the skill book shows: a name ending in two digits shows them as its level
// ("Cleave02" is "Cleave(02)"); others show the name.
std::string SkillDisplayName(const std::string& kName)
{
    const size_t uiSize = kName.size();
    if (uiSize > 2 && std::isdigit(static_cast<unsigned char>(kName[uiSize - 1])) &&
        std::isdigit(static_cast<unsigned char>(kName[uiSize - 2])))
        return kName.substr(0, uiSize - 2) + "(" + kName.substr(uiSize - 2) + ")";
    return kName;
}

// How a skill is used: the weapon it needs (6: any), its SP cost, its range (units of 0.03 m) and
// whom it is used on (3: a hostile target, 1: the user itself, 0: nobody in particular).
struct SkillUse
{
    uint32_t uiWeaponKind = 0;
    uint32_t uiSpCost = 0;
    uint32_t uiRange = 0;
    uint32_t uiTargetKind = 0;
    uint32_t uiGroundRadius = 0;  // not 0 for a skill that strikes an area of the ground
    uint32_t uiCastMs = 0;        // the cast time (0: the skill takes effect at once)
};

// A skill's motion as its view row gives it: whether it is cast (arms raised, held until the
// zone's result) before its fire action, and that fire action (none: no motion of its own).
struct SkillMotion
{
    bool bCast = false;
    const char* pcFire = nullptr;
};

// Appends the motion columns (cast-step flag at 87 to the projectile value at 323) to a view row
// that ends with its colour at 87.
TableRowBuilder& SkillMotionColumns(TableRowBuilder& rkRow, const SkillMotion& kMotion)
{
    constexpr size_t kAfterActionNames = 327 - 191;
    return rkRow.PutU32(kMotion.bCast ? 1 : 0)
        .PutU32(0)
        .PutText(kMotion.bCast ? kSampleSkillCastAction : "", 32)
        .PutText(kMotion.bCast ? kSampleSkillCastLoopAction : "", 32)
        .PutText(kMotion.pcFire != nullptr ? kMotion.pcFire : "", 32)
        .PutZeros(kAfterActionNames);
}

TableRowBuilder SkillRow(uint16_t uiId, const std::string& kName, uint32_t uiCooldownMs, uint32_t uiGroup,
                         const SkillUse& kUse = {})
{
    TableRowBuilder kRow;
    // The index name at 2, the display name at 34, the weapon kind at 110, the SP cost at 160, the
    // range at 168, the target kind at 172, the cast time at 191, the cool-down at 195, its
    // group at 199 and the ground radius at 207.
    kRow.PutU16(uiId).PutText(kName, 32).PutText(SkillDisplayName(kName), 76).PutU32(kUse.uiWeaponKind);
    kRow.PutZeros(160 - 114).PutU32(kUse.uiSpCost).PutZeros(4).PutU32(kUse.uiRange).PutU32(kUse.uiTargetKind);
    kRow.PutZeros(191 - 176).PutU32(kUse.uiCastMs).PutU32(uiCooldownMs).PutU32(uiGroup).PutU32(0).PutU32(kUse.uiGroundRadius);
    // The four empowerment limits (a signed byte at 403, 407, 411, 415): five steps each below
    // the production skills.
    const uint32_t uiLimit = uiId < 20000 ? 5 : 0;
    kRow.PutZeros(403 - 211).PutU32(uiLimit).PutU32(uiLimit).PutU32(uiLimit).PutU32(uiLimit);
    kRow.PutZeros(475 - 419).PutU32(0).PutU32(500).PutU32(1000);  // reductions of upgrade levels 0..2
    return kRow;
}

TableRowBuilder TextRow(uint32_t uiKey, const std::string& kText)
{
    return TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(kText);
}

struct SampleText
{
    uint32_t uiKey;
    const char* pcText;
};

// The texts the sample screens look up: captions, buttons, tooltips, boxes and command words.
const SampleText kScreenTexts[] = {
    // A ground click on a blocked place, or a character with no free place beside it.
    {0x2D517FA1u, "There is no place to stand there."},
    // Character selection and creation.
    {0x5EFDC1BFu, "Choose a character."}, {0x4A8F8F6Eu, "%s Lv.%d %s in %s"}, {0xDFE33F2Cu, "Create"},
    {0xE0E7461Fu, "Delete"}, {0x88ADEBE6u, "Start"}, {0xE803E037u, "Back"}, {0x24304892u, "Entering the world..."},
    {0xE2E29DB9u, "Enter the character's name."}, {0x4EA49695u, "Name"},
    {0x26319781u, "Choose a class."}, {0x6DA9D7EFu, "Choose a look and a name."}, {0x8C858D9Fu, "Fighter"},
    {0x2D84799Fu, "Cleric"}, {0x2B997395u, "Archer"}, {0x2F363A92u, "Mage"}, {0x96B28AA0u, "Class"},
    {0x8CA397EBu, "Gender"}, {0x46A48C95u, "Face"}, {0x48B19295u, "Hair"}, {0x95AE95A3u, "Hair colour"},
    {0xA5A096A3u, "Female"}, {0x4D5F9795u, "Male"}, {0xF5FDE01Bu, "Default"}, {0x45B392ACu, "Cancel"},
    {0xD3122C36u, "Reset"},
    // The creation's refusals (codes 130, 131, 132, 133 and 385).
    {0xCEFE072Fu, "The character could not be created."},
    {0xCBCCB516u, "No more characters can be made on this account."}, {0xA9BFDEC5u, "That name is already taken."},
    {0x0C896A91u, "That name cannot be used."}, {0xC6C2C0D7u, "Characters cannot be made right now."},
    // The in-game state.
    {0xCBCED23Au, "The connection to the zone server was closed."},
    {0xC20BE2EDu, "You obtained %s (%d)."}, {0xD937143Fu, "Promise"}, {0xDDE7EBEFu, "Cancel"},
    // Chat command words (typed after a slash) and the chat windows' captions and tooltips.
    {0x43706657u, "invite"}, {0xE7271D0Au, "leave"}, {0x31301252u, "kick"}, {0x8373A89Cu, "leader"},
    {0xEF05252Bu, "All"}, {0xF54E1743u, "Whisper"}, {0xF605CB45u, "Party"}, {0xEEFCDF27u, "Guild"},
    {0x86A3E3E4u, "Academy"},
    // The name plate of a character sitting in its camp (the mini-house shown beside it).
    {0x93B1FCE9u, "%s's house"},
    {0x3D421B33u, "Say"}, {0xA1DFB4C7u, "Whisper"}, {0xEE4B1720u, "Shout"}, {0x374D0E99u, "Party"},
    {0x2F44227Bu, "Guild"}, {0xEE03CF47u, "Reply"}, {0xF650262Au, "Academy"},
    {0x4965747Du, "name"}, {0x95876FE6u, "message"}, {0x9D8CC0C7u, "name"},
    {0xA1ACEDF7u, "Chat"}, {0xA2F5CBF0u, "Channel"}, {0xF6FF2527u, "Filter"}, {0x9AE3BFC8u, "Chat commands"},
    {0xA8A1608Fu, "Recent whisper partners"},
    // Friends, promises and the block list.
    {0x1B15336Du, "Add a friend by name."}, {0x1B50368Cu, "Add friend"}, {0x8AA0A8EFu, "OK"},
    {0x2B3D9AB4u, "Invite to party"}, {0x98E9FBECu, "Remove friend"}, {0x39428786u, "Show all"},
    // The friend list's headers at the start (class view: name, class, level, flag); the class
    // header's text is the status window's class label too.
    {0xD8E95635u, "Class"}, {0x34329AB0u, "Married"}, {0x4A5F8BA3u, "Class"}, {0x8BF7ED01u, "Level"},
    // The friend list's view button and headers 2-4 after a view toggle: the place view (place,
    // last seen, note), and the class view again (class, level; the flag header as at the start).
    {0x352A3F47u, "Place"}, {0xDE033F4Du, "Place"}, {0xE7495037u, "Last seen"}, {0x94A8F7F1u, "Note"},
    {0x95A9A8EDu, "Class"}, {0xBDF7ED01u, "Level"},
    {0xE3504941u, "Community"}, {0x83A47797u, "Promised characters"}, {0x53A38988u, "Promise"},
    {0x32648786u, "Whisper"}, {0x85B0B3E0u, "Dismiss"},
    // The status window's heading, and the promise list's first header: a word that heads both.
    {0xD6F6DEDFu, "Character"}, {0x95F9F1F2u, "Online"},
    {0x86B47191u, "Relation"}, {0xE2E8BBD8u, "Enter the name of the character."}, {0xA7FCD9E4u, "Promise"},
    {0xDCF3EDF4u, "Friends"}, {0xF44C3A3Cu, "Master and pupil"}, {0x9BEAF4F4u, "Guild"}, {0xC8F53F44u, "Wedding"},
    {0x1C4B503Eu, "Party matching"}, {0x253B184Cu, "Guild academy"},
    {0xD1CB1226u, "Remove"}, {0x8CCBC5D1u, "Clear"},
    // Kingdom quests.
    {0x94ABFCF8u, "Kingdom Quests"}, {0x94F8F4F9u, "Quest"}, {0xCE1D3A35u, "Level"}, {0x75948EF3u, "Players"},
    {0xF207FCE6u, "Time"}, {0x8B779780u, "Join"}, {0x213635A0u, "Cancel"}, {0xF7F5F458u, "Open"},
    {0xE0EC5B44u, "Joined"}, {0x34489F8Bu, "Now %02d:%02d"},
    // Key map, help, actions.
    {0x244566A7u, "Key Settings"}, {0xF1F7FCF9u, "Interface"}, {0x97AF01E7u, "Movement"}, {0x534A3742u, "Quick slots"},
    {0x9BF9F4F6u, "Apply"}, {0x9005EDF9u, "Default"}, {0x97E7FBF5u, "Cancel"}, {0xECE5F444u, "Slot %d"},
    {0x3343908Bu, "None"}, {0x48AF9599u, "Help"}, {0x90A89DE5u, "Actions"},
    {0xD9392C3Du, "Emotes"}, {0x8EB3E6F0u, "Actions"}, {0x7B12D0DCu, "Premium actions"},
    // The main menu bar's tooltips.
    {0xF3F7FCFEu, "System menu"}, {0xE539444Eu, "House menu"}, {0xDEEFF1FFu, "Actions"}, {0xEA504941u, "Community"},
    {0xA204FBF0u, "Quests"}, {0x98FEF4F4u, "Skills"}, {0xEF4F3F50u, "Inventory"}, {0xD8353F40u, "Character"},
    // (The item mall's and the help button's keys are the names of their key settings entries,
    // written with those below.)
    // The inventory window: title, coins, item tabs, page tabs, refusals.
    {0xF0F6EEF6u, "Inventory"}, {0x88AF99F5u, "Copper"}, {0x98B595EFu, "Silver"}, {0x47A395A3u, "Gold"},
    {0x475F9699u, "Gem"}, {0x8A91AAD2u, "Compensation items"}, {0xB9F8D72Au, "Item mall purchases"},
    {0x3742948Eu, "Bag page (shown)"}, {0x28537F8Au, "Extra bag page (shown)"}, {0xDAF8E945u, "Bag page"},
    {0xD6E9FA30u, "Extra bag page"}, {0xD9F5404Cu, "Locked: an extra bag page opens it"},
    {0x91A8CDCEu, "The bag is full."}, {0xE90C344Bu, "The item could not be taken"},
    // Maps.
    {0xF9FE2744u, "Zoom in"}, {0xF9522E4Au, "Zoom out"}, {0xF9FB2623u, "World map"}, {0xF5FB2F3Fu, "Schedule"},
    {0x5D9FE8F1u, "Party matching"}, {0x9A9C6BE6u, "Grid"}, {0xFA4B2544u, "World map"},
    // The money dialog and the storage windows.
    {0x3B609389u, "Money"}, {0x3BAFA08Du, "Enter an amount of money."}, {0x378CA581u, "Storage"},
    {0x2CB89180u, "Pay in"}, {0x89B68F88u, "Draw out"}, {0x382C423Du, "How much do you pay in?"},
    {0xD5F0EF45u, "How much do you draw out?"}, {0x4142947Cu, "The page on show"},
    {0x32537F78u, "The extra page on show"}, {0xE4F8E933u, "Another page"}, {0xE0E9FA1Eu, "Another extra page"},
    {0xE3F5403Au, "An extra storage page opens this page."}, {0xFBF1412Eu, "How many?"},
    {0x91A8CDCEu, "The bag is full."}, {0xCCDE2219u, "This item cannot be stored."},
    {0x9E948B81u, "Items with a time limit cannot be stored."}, {0x1F46265Au, "Academy storage"},
    {0x82B079E9u, "This item cannot go into the academy storage."},
    {0x6BCCC8E3u, "Only the guild master draws money out."},
    // The status gauge's stone buttons and refusals, the target window's monster marks.
    {0xF2FB404Fu, "HP stone"}, {0xF206404Fu, "SP stone"},
    {0xD9132D26u, "The HP stone cannot be used again yet."}, {0xE4132D26u, "The SP stone cannot be used again yet."},
    {0x3A4B3F55u, "You have no HP stones."}, {0x4F4C4F99u, "You have no SP stones."},
    {0x023B3846u, "Common"}, {0xFB2A3C41u, "Elite"}, {0xF0003D4Du, "Champion"}, {0xE606394Cu, "Chief"},
    {0xFF2B4B41u, "Boss"}, {0xA9F5E9F8u, "Beast"}, {0xE134373Bu, "Undead"}, {0xF8FBFAF4u, "Spirit"},
    {0x99F5FBECu, "Humanoid"}, {0xEE353644u, "Demon"}, {0xE6F5EDEFu, "Plant"},
    // The item tooltip: the classes that may use an item, the base stats' labels.
    {0xDC00D34Eu, "Classes: %s"}, {0x96FED6E1u, "All classes"}, {0xF2FBFC44u, "Str"}, {0xEDEBFC40u, "Con"}, {0xE3ECFC4Au, "Dex"},
    {0xECF1FC46u, "Int"}, {0xE3F5FC40u, "Men"},
    // The party's messages and the party-blocking mode.
    {0x9FA36BE3u, "%s joined the party."}, {0x859AC5E9u, "%s left the party."}, {0xE35A3D30u, "You left the party."},
    {0xDFF6E9E5u, "You were removed from the party."}, {0x404224AEu, "The party was dissolved."},
    {0x7D9CEEE9u, "You are not in a party."}, {0x1622809Du, "That character is not in your party."},
    {kErrorTextKeyBase + 1218, "%s cannot be invited."}, {kErrorTextKeyBase + 1219, "%s is already in the party."},
    {kErrorTextKeyBase + 1220, "The party is full."},
    {0x01E7AE39u, "Party invitations are blocked while you refuse requests."},
    {0xFFF32441u, "You now refuse party and trade requests."}, {0x4241667Au, "You accept party and trade requests again."},
    {0x304D8A79u, "Requests cannot be refused now."}, {0x533C1A49u, "Wait a moment before switching again."},
    // The quest journal, the reward window and the quest notices.
    {0xA604FBF0u, "Quest Journal"}, {0xECEEF5FDu, "All"}, {0x9A829302u, "Epic"}, {0x768FDDE5u, "Dungeon"},
    {0xEB00D757u, "Quests %d/%d"}, {0xEF05ED51u, "Give up"}, {0xF807FCECu, "State"}, {0xA6A69872u, "Kind"},
    {0x9FB2A8D8u, "Under way"}, {0xD6EAF4F4u, "Failed"}, {0xDA03E902u, "Complete"},
    {0x8B87929Cu, "Give up this quest?"}, {0x9AF8F4FFu, "Description"}, {0x7A95849Cu, "Objectives"},
    {0xEE023049u, "Monsters:"}, {0xEEE74F4Du, "Details"}, {0x3C497E96u, "%sDefeat %s"},
    {0x8DECE4E2u, "%sFind %s"}, {0x39323D31u, "%sReach the place"}, {0x3D403A6Eu, "Rewards"},
    {0x1F483544u, "Choose one"}, {0xE8352F40u, "New quests await you."}, {0xEBF7ED48u, "Level %s reached."},
    {0xE8362F40u, "%s\n%s in %s has a quest for you."}, {0xE8372F40u, "%s\nA quest waits in %s."},
    {0xF5F73E43u, " Level %d: new skills to learn."}, {0x26563E43u, " Level %d: a new class awaits."},
    {0x27563E43u, " Level %d: guild wars are open to you."}, {0x28563E43u, " Level %d: new lands open."},
    {0x29563E43u, " Level %d: the far lands open."}, {0xCAF22853u, "You gave up %s."},
    {0x96F4E9C7u, "%s cannot be given up."},
    // The count dialog's caption of a split.
    {0xFBF1412Eu, "How many will you split off?"},
    // The skill book, the empowerment window and the production skill windows.
    {2667508968u, "Skills"}, {3690394099u, "Active skills"}, {3942185783u, "Passive skills"},
    {4075155515u, "Production skills"}, {1262961548u, "Skill points"}, {912271154u, "Reset items"},
    {1112884111u, "Skill Empowerment"}, {2728652274u, "Confirm"}, {2292357089u, "Cancel"},
    {2344144878u, "Nothing was changed."}, {2072871877u, "Power"}, {2072871878u, "More damage."},
    {1956681597u, "Focus"}, {1973458813u, "Less cost."}, {3824338677u, "Reach"}, {3824338678u, "Longer range."},
    {3739682604u, "Haste"}, {3739682860u, "Shorter cool-down."}, {3909808368u, "Production Skills"},
    {1331644831u, "Learn"}, {2112800989u, "(empty)"}, {2264582622u, "Weapons"}, {2175910627u, "Armour"},
    {2230110692u, "Potions"}, {3439442985u, "Food"}, {3405301988u, "Scrolls"},
    {1941495008u, "%s, learn %s?"}, {3909805808u, "Forget a Production Skill"}, {2568150005u, "Forget"},
    {3590991944u, "Drop the production skill to forget here. Its mastery is lost."},
    {1302887303u, "Forget %s?"},
    // The skill book's answers: empowerment taken or refused, a refused choice, a forgotten skill.
    {0xC9403836u, "The skill was empowered."}, {0xE404CCC6u, "The empowerment failed."},
    {0x88A7C1D9u, "The skill cannot be learned now."}, {0x7DA3CAF4u, "The skill was forgotten."},
    // The production window: title, captions, grade headers and refusals.
    {0xE9E5F047u, "Production"}, {0xD8FAF1F6u, "Make"}, {0xA4B2F8FAu, "Stop"}, {0xE7063C41u, "Materials"},
    {0x9EA4A8EFu, "Cancel"}, {0xA2EBECECu, " grade"}, {0x29313778u, "The materials for this item are missing."},
    {0x0B312958u, "Production stopped."}, {0x2534818Cu, "You have not learned this recipe."},
    // The skill tooltip's kind line of a production base skill (shown over the production tab).
    {0x33A39797u, "Production skill"},
    // The inventory's item actions: refusals, count and confirmation texts.
    {0xA49B8177u, "The shop does not buy this item."}, {0x0E2F1C6Eu, "Items go into the tournament storage from its window."},
    {0x5B531F00u, "You do not have enough money."}, {0x4C907C7Fu, "How many do you sell?"},
    {0x4A432A41u, "Sell this item?"}, {0x2C588E90u, "How many do you buy?"}, {0x37494293u, "How many?"},
    // The soul stone window: title, the power button's tooltip, refusals and count prompts.
    {0xA5998A9Au, "Soul stones"}, {0xA7F7F6F2u, "Soul stone power"}, {0x3A4F4135u, "You cannot afford a soul stone."},
    {0x640400E3u, "You carry as many soul stones as you may."}, {0xEDCBFCE1u, "How many HP stones?"},
    {0xEDD6FCE1u, "How many SP stones?"},
    // The item upgrade window: title, captions, slot tooltips, refusals and results.
    {0x33598174u, "Item upgrade"}, {0x9D06FADCu, "Upgrade"}, {0x30798C95u, "Upgrading..."}, {0xCF06FADCu, "Again"},
    {0x97A4A8DFu, "Cancel"}, {0x333F8F7Eu, "Put the item in the middle, a stone in the ring"},
    {0xDFD9E4D8u, "and press Upgrade."}, {0xD5174325u, "Upgrade stone"}, {0x92B9FCD4u, "Item to upgrade"},
    {0xC7E4E718u, "The upgrade is under way."}, {0x699587F8u, "Put in the item to upgrade."},
    {0xCB510E0Bu, "Put in an upgrade stone."}, {0xCBFD210Au, "The item's level is too low for this stone."},
    {0xB9DFB7B5u, "This stone does not fit the item."}, {0xC7FA2512u, "The item's level is too high for this stone."},
    {0xBFDF0804u, "The first charm does not fit the item."}, {0xA641020Eu, "The second charm does not fit the item."},
    {0xA5380513u, "The third charm does not fit the item."}, {0x96CCDCC7u, "The first charm does not suit this level."},
    {0x90D6C329u, "The second charm does not suit this level."}, {0x93DBC220u, "The third charm does not suit this level."},
    {0xD5BED8EFu, "The first charm's count is wrong."}, {0xE1C2CF35u, "The second charm's count is wrong."},
    {0xD8C5D434u, "The third charm's count is wrong."}, {0x946B8C9Cu, "The stone's count is wrong."},
    {0x2B91B779u, "Put in another stone."}, {0xB3603424u, "You cannot pay the fee."},
    {0xB6E3E423u, "This item cannot be upgraded."}, {0x0726426Au, "That is no upgrade stone."},
    {0x09233929u, "That is no charm of the first kind."}, {0x1527306Fu, "That is no charm of the second kind."},
    {0x0C2A356Eu, "That is no charm of the third kind."}, {0x957ADDD1u, "The upgrade failed."},
    {0x23664B7Cu, "The upgrade succeeded."}, {0x24664B7Cu, "The upgrade succeeded twice over."},
    {0x729AA57Au, "The upgrade failed; the item is unharmed."}, {0x12B4A27Bu, "The upgrade failed; the item lost a level."},
    {0x24524480u, "The upgrade failed; the item was destroyed."},
    // The karis making window.
    {0x3F367F81u, "Karis making"}, {0x847C8683u, "Karis yield"}, {0x403C7D83u, "%d karis"}, {0x6D874F7Au, "Make"},
    {0x8DF3F602u, "Put in an equipment item"}, {0xA7D2B8D9u, "This item gives no karis."},
    {0x3675817Eu, "The karis is being made."}, {0x3814292Eu, "Put in an item first."}, {0x2E988872u, "Karis made."},
    // The tooltips the NPC road shows: a trainer's skill book (its kind, range, cast time, cool-down,
    // target, weapon, classes, level, value, and whether it is known), a shop's weapon (its maker,
    // interval, requirements and price lines), the soul stones (held and most, HP's title and
    // text), and the lesson's message.
    {0x2382A293u, "Range: "}, {0x244190AAu, "Active skill"}, {0x7674F4E5u, "Cast at once"},
    {0x909880BDu, "Cool-down: %s"}, {0x98B2A8EEu, "%s%.1f seconds"}, {0x98F7ED01u, "Level %d or above"},
    {0x9FF5FBECu, "Classes: %s"}, {0xA3420FF4u, "Already learned"}, {0xF1402B45u, "Target"},
    {0xF6070722u, "Value: %d"}, {0xE744472Eu, "Self"}, {0x88A58CD1u, "Any weapon"},
    {0x8AFEEDF6u, "Made by %s"}, {0x3F452739u, "Attack interval: %.1f seconds"},
    {0x4634383Bu, "Second requirement: %d"}, {0x46436F89u, "Not bound to its owner"},
    {0x98A2FCFEu, "Price of %d:"}, {0x9EB2A8F8u, "Total:"}, {0xE9F80745u, "Held: %d"},
    {0xD502074Bu, "At most: %d"}, {0x474A93A0u, "HP soul stones"},
    {0x2D4F563Cu, "A soul stone gives back HP when it is used."}, {0xE3FC2944u, "You learned %s."},
    // The NPC dialog: the close button, the answer of [NEXT], the quest list, the reward reminder
    // and the quest list's states.
    {0x9AE7FBE7u, "Farewell"}, {0x96ADFCF0u, "Next"}, {0xEF584E26u, "Quests"},
    {0x90FCD9C7u, "Choose your reward first."}, {0xA4FDEBBDu, "under way"}, {0x8988D7BAu, "new"},
    {0x859CC9CDu, "ready"},
    // A quest handed in: its name, the money and the item it gave (count, name), the experience.
    {0x52210D1Bu, "Quest completed: %s"}, {0x52210D7Du, "You received %s."}, {0x5A181220u, "You received %s x %s."},
    {0xE0EB073Cu, "You gained %s experience."},
    // The hair shop (reached from the trader's dialog): titles, the three topics the player
    // changes (hair, face, gender), grades, the explanation and the buy and revert buttons.
    {0x304F827Bu, "Hair Shop"}, {0x44553474u, "Looks"}, {0x473C2122u, "Hair"}, {0x3A362120u, "Face"},
    {0xCFD7BBFBu, "Gender"}, {0x827E8A77u, "Plain"}, {0x788B80B6u, "Fine"}, {0x958D927Du, "Rare"},
    {0x8097C8D5u, "Choose a new look and buy it with a coupon."}, {0xDA473531u, "Buy"}, {0xBBE8DC30u, "Revert"},
    // The option window: frame, buttons, page titles and every page's labels.
    {0xE2F70740u, "Options"}, {0x47A08085u, "Defaults"}, {0x9FF9F4E6u, "Accept"}, {0x9BE7FBE5u, "Cancel"},
    {0xD9EFF842u, "Game"}, {0xF5F7FCE9u, "Refusals"}, {0xDD594F31u, "Graphics"}, {0x2E3A4C30u, "Display"},
    {0x9EF6F6EBu, "Sound"}, {0x2931AD8Eu, "Terrain view distance"}, {0x3530A075u, "Object view distance"},
    {0x39453B7Bu, "Character shadows"}, {0xEDFA4C3Du, "Character outline"}, {0xCDB7D5D8u, "Resolution"},
    {0x3354398Du, "Full screen"}, {0x32347986u, "Multi-sampling"}, {0x819379D4u, "Multi-sampling on"},
    {0x8193BFCCu, "Multi-sampling off"}, {0x352E4430u, "Glow"}, {0x2A7B899Cu, "Master volume"},
    {0xDE2B3549u, "Music"}, {0x31717A8Fu, "Effect sounds"}, {0x9380AED3u, "Environment sounds"},
    {0x2A428FA5u, "Own name"}, {0xA18283D6u, "Other players' names"}, {0xE0FB4C37u, "NPC names"},
    {0xDFFA4C36u, "Monster names"}, {0x6B8AE5EFu, "Item names"}, {0x393C4A58u, "Target HP gauge"},
    {0x39474A58u, "Target SP gauge"}, {0xE33F303Cu, "Show the interface"}, {0x2844739Du, "Speech balloons"},
    {0x333F838Bu, "Default window places"}, {0x83C9EEDDu, "Hide chat names"}, {0x838194A3u, "Refuse whispers"},
    {0x29468694u, "Refuse trades"}, {0xF1D9CB42u, "Refuse party invitations"}, {0xE9D0DF24u, "Refuse guild invitations"},
    {0x9CA5E9DBu, "Refuse system messages"}, {0x91A8DFDAu, "Skip confirmations"}, {0xA48492D0u, "Refuse chat input"},
    // The system menu: title and buttons; the leave countdown's line; the mount's refusals of a feed.
    {0xF1FDF101u, "System"}, {0x98A7F8F9u, "Help"}, {0xD9F94C4Eu, "Game options"}, {0x33414E85u, "Graphics"},
    {0xE7495556u, "Sound"}, {0x2C4566AEu, "Key settings"}, {0x9F808694u, "Character selection"},
    {0xE9F54255u, "Log out"}, {0xE2EB4C3Eu, "Quit the game"}, {0x9FE7FBFCu, "Cancel"},
    {0x3F543D74u, "Leaving the game in %d seconds."}, {0x81A4DDE2u, "Your mount is too hungry to carry you."},
    {0x71A9AB9Au, "This mount takes no feed."}, {0xBBEEADEDu, "This is not your mount's feed."},
    // The skill tooltip: kinds, classes, level, power, times, range, cool-down and targets.
    {0x244190AAu, "Active"}, {0x3597A68Cu, "Passive"}, {0x9FF5FBECu, "Classes: %s"}, {0x98F7ED01u, "Level %d"},
    {0xF6070721u, "Power %d (+%d)"}, {0xF6070722u, "Power %d"}, {0x2B3FA092u, "Cast %.1f s"},
    {0x7674F4E5u, "Instant"}, {0x2382A293u, "Range "}, {0x909880BCu, "Cool%s (-%s)"}, {0x909880BDu, "Cool%s"},
    {0x9CB3EDF8u, "%dh"}, {0x9CACA8F9u, "%s%dm"}, {0x98B2A8EEu, "%s%.1fs"}, {0xF1402B45u, "Target"},
    {0xDEF3FAE9u, "Self"}, {0x2F3A3F32u, "Enemy"}, {0xA3420FF4u, "Learned"},
    // The chat input's answers: a line of no command (it names the commands), a bad whisper
    // name, a reply without a partner, a name blocked.
    {0x28597396u, "No such command. Chat commands: /w name text (whisper), /r text (reply), /p text (party), "
                  "/g text (guild), /a text (academy), /s text (shout), /attack, /looting, /trade name, /stick, "
                  "/assist, /autorun, /Ignore name."},
    {0xBAD72752u, "Whisper to whom? A name has 1 to 16 letters."}, {0x48706B65u, "Nobody has whispered to you yet."},
    {0x3E738588u, "%s is blocked."},
    // The zone's refusals of an item use (12/19; 12/22 code 1812).
    {0x92AD77C0u, "The item cannot be used."}, {0x37276777u, "The item cannot be used now."},
};

// The same for the second text table.
// The key settings' entry names (the key map reads them when it loads the default bindings) and
// the format of a button's tooltip that names its key.
const SampleText kKeyMapTexts[] = {
    // Entries 0-15: the help, the Escape key (its last step opens the system menu), the menu
    // windows, the chat input, the chat input's modes and the charged items, the item mall.
    {0xD8DC563Du, "Help"}, {0x392C5A44u, "System menu"}, {0x1E6A9D86u, "Character"},
    {0x35849D96u, "Inventory"}, {0xDE33523Au, "Skills"}, {0xE8395936u, "Quests"}, {0x3085A787u, "Community"},
    {0x2B6EA294u, "House menu"}, {0x24244F45u, "Actions"}, {0x29205A79u, "Chat"},
    {0x6F6B96F6u, "Say"}, {0x9B609A7Du, "Guild chat"}, {0x877EA286u, "Party chat"},
    {0x687E0CCDu, "Whisper"}, {0xC1E4E133u, "Charged items"}, {0xE2F5413Cu, "Item mall"},
    // Entries 24-39: moving, the stance, the action key, sitting, holding the emote, the soul
    // stones, the next target, the private store, the party windows' size, the full map (the mini
    // map's button), the world map (the full map's button) and the refusal of requests. The
    // backward key's text also labels the hair shop's way out: words that read as both.
    {0xE2DB06F1u, "Move forward"}, {0xD4D65134u, "Go back"}, {0xD8E05A37u, "Move right"},
    {0xDC3A4E38u, "Move left"}, {0x293D518Bu, "Switch stance"}, {0xE8DE563Eu, "Act on target"},
    {0xD83A4B44u, "Sit down"}, {0xE7E75640u, "Hold emote"}, {0x312B5A44u, "HP stone"},
    {0x31365A44u, "SP stone"}, {0x7D6E9C97u, "Next target"}, {0xE72C5840u, "Private store"},
    {0xD43D5A43u, "Party window size"}, {0x2F2FA284u, "Full map"}, {0x83D5E5D9u, "World map"},
    {0xAE1E232Bu, "Refuse requests"}, {0x9FBEF2E2u, "%s (%s)"},
    // The key settings row waiting for the new key.
    {0xF8554241u, "Press a key"}};
const SampleText kKeyMapTexts2[] = {
    // The reward dialog and the storage's refusal of an action.
    {0x9BA4D1EFu, "Claim"}, {0xF23B3C34u, "Refuse"}, {0x40A8555Au, "The reward was refused."},
    {0x598881B7u, "A reward is waiting for you."}, {0xD60A0715u, "Claim it now?"},
    {0x91F6E0D8u, "Actions cannot be stored."},
    // Key settings entries 16-21 (the community window's tabs and the academy chat) and 40.
    {0x839E68F4u, "Guild"}, {0xE2DAD147u, "Promises"}, {0xCDC81050u, "Party matching"},
    {0x7C857D9Eu, "Wedding"}, {0xC0EA0236u, "Guild academy"}, {0xABCEBA58u, "Academy chat"},
    {0xFB453836u, "Auto run"}};

// The NPC merchant and trainer windows: titles, tabs, refusals and the count prompt (first table),
// the point refusal (second table).
const SampleText kNpcShopTexts[] = {
    {0xF0574438u, "Merchant"}, {0xF557442Au, "Goods"}, {0x484D3C43u, "Skill Trainer"},
    {0xDC05F8ECu, "Weapons"}, {0x9BF2F7F8u, "Armour"}, {0x8CA0A8EEu, "Other goods"},
    {0xD6F6F1FBu, "Active skills"}, {0xE5F8FB3Fu, "Passive skills"}, {0xE7E5F043u, "Production skills"},
    {0x304F413Du, "You do not have enough money."}, {0xC1F9E727u, "You do not have enough money."},
    {0x354F412Fu, "You cannot afford even one."}, {0x5B531F00u, "You do not have enough money for this book."},
    {0x4A344943u, "How many do you buy?"}};
const SampleText kNpcShopTexts2[] = {{0xE1FC4A4Cu, "You do not have enough tournament points."}};

// The key of the key settings' name of quick-slot bar b (0-3), slot s (0-11).
uint32_t QuickSlotKeyNameKey(uint32_t uiBar, uint32_t uiSlot)
{
    const uint32_t uiLow = uiSlot < 9 ? 0x9ADDF4u + 0x100u * uiSlot : 0xCADDF4u + 0x10000u * (uiSlot - 9);
    return ((0x4Fu + uiBar) << 24) | uiLow;
}

const SampleText kScreenTexts2[] = {
    // A charged item's uses left of its capacity and the party member's popup entry.
    {0xDA13E036u, "Charges: %d/%d"}, {0x4F9E7082u, "Party information"},
    // A ground click of a rooted character.
    {0x26598D91u, "You cannot move now."},
    // The skill book's empowerment header and the empowerment window's help.
    {3772896728u, "Empower"},
    {2525592208u, "Raise a stat for one skill point.\nLowering a bought level takes a reset item.\nConfirm to send."},
    // The inventory's equip refusals.
    {0xA6FD0F42u, "This item cannot be worn with what you hold."}, {0x43B5B3C5u, "Take up a weapon first."},
    // The use and unequip refusals while the character may not act.
    {0xC0FDEAD1u, "You cannot use items now."}, {0xBEF92618u, "You cannot take that off now."},
    // The game's box when the character cannot be placed (its map is not in the data).
    {0x7E8C8092u, "The character cannot be placed in this map."},
    {0xE1B0CB2Du, "Type the character's name to delete it."}, {0x26544341u, "Spam filter"}, {0x294D858Cu, "Filter repeated lines"}, {0x6D8EA7D6u, "Show filtered lines"},
    {0x2D524575u, "On"}, {0x7AB19781u, "Turn the option off"}, {0x353E7A97u, "Blocked Characters"},
    {0x8A03D3F2u, "Hide"}, {0x9515DEF1u, "Show"}, {0x96BEDFF2u, "Buffs"}, {0xDE13DBE2u, "Debuffs"},
    {0x9CB0FCF1u, "Leave the guild tournament"}, {0xDA03DB33u, "Cancel"},
    {0x8E10C8C0u, "Maps"}, {0x8FA26CBFu, "Legend"}, {0xEDF9B63Eu, "Quests"},
    // The action window's page tabs.
    {0x27538081u, "Emotes"}, {0x275F7897u, "Premium actions"},
    // The full map's legend, one text per mark.
    {0xE22C1F11u, "You"}, {0x3949342Cu, "Party member"}, {0xD6C8D823u, "Guild member"}, {0xC8D8F7C2u, "Townsfolk"},
    {0x3D463C7Fu, "Merchant"}, {0xC8D8EDD6u, "Smith"}, {0x353E8671u, "Storage"}, {0xEAD62108u, "Inn"},
    {0xD2E9D6D3u, "Guard"}, {0xE133110Au, "Teleporter"}, {0x37443837u, "Quest giver"}, {0x7E93A2C8u, "Quest goal"},
    {0x9B9989D7u, "Gate"}, {0x2C224582u, "Dungeon"}, {0xC3F32825u, "Field boss"}, {0x2E51302Bu, "Herb"},
    {0x8BA6D9C9u, "Ore"},
    // The item repair window, its refusals and the durability warnings.
    {0x308D77B0u, "Item repair"}, {0x57819E74u, "Repair amount"}, {0xD8B71D1Au, "Durability"},
    {0x1D603E91u, "This item needs no repair."}, {0x075F1A1Cu, "A repair is already under way."},
    {0xD8461A2Bu, "Part of the kit would be wasted. Repair anyway?"}, {0x6EE2F3B5u, "The repair was cancelled."},
    {0x2F2F8D8Cu, "The item was repaired."}, {0x0F3D5672u, "Durability %d: %s is broken."},
    {0x273D858Cu, "Durability %d: %s is wearing out."}, {0x06F72F30u, "%s has %d%% of its durability left."},
    {0xB2F6D62Fu, "This item cannot be repaired now."}, {0xF0406790u, "The repair kit cannot be used."},
    {0x6DD186D7u, "The repair kit does not fit this item."}, {0xC11AD1D7u, "The repair failed."},
    // The target window's marks of NPCs, objects and special monsters.
    {0xF3FA0730u, "Townsperson"}, {0xE6062C4Cu, "Object"}, {0x99EFF101u, "Special"},
    // The party member window's buff filter menu (kinds 1, 2, 3, 0 and the debuffs).
    {896084029u, "Blessings"}, {896283009u, "Auras"}, {895890319u, "Enchantments"}, {3676119622u, "Other buffs"},
    {3725843426u, "Debuffs"},
    // The quest journal's locate button.
    {0xBAD4C4E8u, "Locate"},
    // The option window's note and the graphic page's camera-shake and aura labels.
    {0xE4332521u, "Changes take effect at once."}, {0xF0D1C8CAu, "Camera shake"}, {0xA4A0E9EDu, "Aura effects"},
};

// The charged item window, the item mall windows, the weapon title windows and the GM windows.
const SampleText kMallTexts[] = {
    {0x3D88677Bu, "Charged items"}, {0xF40ADF3Au, "Item mall"}, {0x7C9CDAE8u, "Open the mall"},
    {0x09286CA0u, "My charged items"}, {0x80A583D6u, "Drop a weapon and a title item."}, {0xDCEBE03Au, "Weapon"},
    {0xA5A4A8EFu, "Close"}, {0x3E4E9197u, "Weapon titles"}, {0xD6F2DD21u, "Remove a weapon title"},
    {0xEBFFD741u, "Drop a weapon here."}, {0x2E472839u, "Drop a title item here."}, {0x98FEEDF6u, "Maker"},
    {0xD4FCEAF7u, "Only a title item fits here."}, {0xA896FCE2u, "Put a weapon and a title item first."},
    {0x746C6EE7u, "The weapon's titles changed."}, {0xF03E111Cu, "This title cannot be registered."},
    {0x92A08DDAu, "Arrest"}, {0x464C888Au, "ID"}, {0x8B998D95u, "Minutes"}, {0x9A8FD7D6u, "Reason"},
    {0x9995E4E0u, "Arrest"}, {0x2C3D282Fu, "Change"}, {0x86888DE3u, "Enter the character ID."},
    {0xDF433325u, "Enter the minutes."}, {0x2052296Fu, "Enter a reason."}, {0xD44D2C2Au, "Enter a memo."},
    // The admin notice's line, and the words of the admin's prison orders. The server command's
    // word shares its key with the house information's greeting label, so its text is the house
    // rows' "Greeting" below (a line "$Greeting <command>").
    {0x3830508Au, "[Notice] %s"}, {0x34350B0Eu, "arrestchange"},
    {0xA18DC7BFu, "arrest"},
};

// The player trade and private store windows and their messages.
// The character status, title, report, revival and shout windows, and the system message
// window's filter button and menu.
const SampleText kCharacterTexts[] = {
    {0xD812DC42u, "Filter"}, {0xF6063034u, "Notices"}, {0xF607102Au, "Other system lines"},
    {0x1C3E377Au, "Titles..."},
    {0xDFF0F646u, "Title"},
    {0x80A49695u, "Name"},
    {0x8BAB92A9u, "Guild"},
    {0x455F99ACu, "Experience"},
    {0x9BAE96E8u, "Honour"},
    {0x535F9BA8u, "Strength"},
    {0xFB0A3A40u, "Strength raises the damage of weapons."},
    {0x445FA199u, "Dexterity"},
    {0xEC0A4031u, "Dexterity raises the chance to hit."},
    {0x9CAB8AE1u, "Constitution"},
    {0x34533580u, "Constitution raises health and defence."},
    {0x495F9DA2u, "Intelligence"},
    {0xF10A3C3Au, "Intelligence raises magic damage."},
    {0x575F9C9Du, "Mental power"},
    {0xFF0A3B35u, "Mental power raises spirit and magic resistance."},
    {0xE007F443u, "Health points"},
    {0xEB07F443u, "Spirit points"},
    {0xA4AD92A3u, "Free points"},
    {0x43453A4Eu, "Points to spend on the stats."},
    {0xF8F4E441u, "Kill points"},
    {0x909C8FE0u, "Points won in fights against players."},
    {0x36602732u, "Reset items"},
    {0xD342414Au, "Weapon class"},
    {0x34482B2Bu, "Armor class"},
    {0x9A03F1DEu, "To-hit"},
    {0xD9E9EA4Eu, "To-block"},
    {0x3B4B7398u, "Magic attack"},
    {0x2D3C7698u, "Magic resistance"},
    {0xE9F84123u, "Details"},
    {0x68A182C6u, "Titles"},
    {0xA5FAD5EDu, "Choose"},
    {0x31554C23u, "Stat titles"},
    {0xA6B4A8DAu, "OK"},
    {0xE0E7EBE3u, "Cancel"},
    {0xED05F83Bu, "Report"},
    {0xECF14A2Eu, "Character"},
    {0xE9444134u, "Report number"},
    {0x383F4141u, "Tell the staff about a character."},
    {0x9A8FD7D6u, "Type"},
    {0xF2F74733u, "Details"},
    {0xE9013C3Bu, "Send"},
    {0x31363B3Bu, "Withdraw"},
    {0xF0364B3Cu, "Cancel"},
    {0x49433B8Fu, "Your report is being processed."},
    {0x343D8D8Eu, "Your report was accepted."},
    {0x8799869Au, "Your report was refused."},
    {0x2E525785u, "Your report waits for the staff."},
    {0xE9F94832u, "Your report was dealt with."},
    {0x86888DE3u, "Enter the character's name."},
    {0xB2D1E7DAu, "Enter the type of the matter."},
    {0xA0919B86u, "Enter the details."},
    {0x82998E9Cu, "Back to the revival point in %d:%02d"},
    {0x7795949Cu, "Back to the revival point in %d seconds"},
    {0x59487899u, "Type the shout; everyone in the world hears it."},
    {0xFA051E34u, "Type your shout here."},
    {0xDC4F373Eu, "You can shout again in a moment."},
    {0x89B5F6C7u, "The shout is too long."},
    {0x820DE0EBu, "Type a shout first."},
    {0x24663F86u, "The shout held words that are not allowed."},
    // The stat details box: its heading, the rows of the further stats and, under them, which
    // stat each row colour comes from.
    {0x354F417Bu, "Stat bonuses"},
    {0x16404892u, "Attack"},
    {0x16414C8Bu, "Defence"},
    {0xD0F94C4Fu, "Hit rate"},
    {0x393C303Du, "Evasion"},
    {0x273C7779u, "Magic attack"},
    {0x2F368A93u, "Magic defence"},
    {0x2D8F9C72u, "SP recovery"},
    {0x263F3F94u, "HP recovery"},
    {0x8BD4EBFAu, "From strength"},
    {0x8BD5EBFAu, "From dexterity"},
    {0x8BD6EBFAu, "From constitution"},
    {0x8BD7EBFAu, "From intelligence"},
    {0x8BD8EBFAu, "From mental power"}};
const SampleText kCharacterTexts2[] = {
    {0xE8FACDDBu, "Return to the revival point"},
    {0x475B8382u, "Use a revival item (%d)"},
    {0xFD07302Du, "Revive here"}};

const SampleText kTradeTexts[] = {
    {0xA7F8ECE9u, "Trade"}, {0x2D37918Eu, "OK"}, {0xE2E7EBF6u, "Cancel"},
    {0xD4DAF036u, "You cannot offer more money than you carry."}, {0x83A26BE7u, "This item cannot be offered."},
    {0x91E3D4F9u, "You asked for a trade."}, {0xF1D6BF29u, "A trade cannot be asked for now."},
    {0x6B9BE5DEu, "Do you want to trade?"}, {0x89E1C8CBu, "The trade request was withdrawn."},
    {0xE8320D1Du, "The trade was refused."}, {0x2B272E7Au, "The trade was cancelled."},
    {0x7CDFCCBFu, "The trade failed."}, {0x3E4E223Bu, "The trade is done."}, {0x32353C81u, "The trade was broken off."},
    {0x4AB3818Eu, "The trade is full."}, {0x94B284D5u, "The item cannot be offered."},
    {0x990FD9DCu, "The money cannot be offered."}, {0x949676D1u, "The trade cannot be locked."},
    {0x88E8C7C1u, "The trade cannot be confirmed."},
    {0xF5D4F4D7u, "Private store"}, {0xA9E104C6u, "Buying store"}, {0x48443B44u, "Name"},
    {0xE3F7DDDBu, "Right-click an item to buy it."}, {0xEEF50750u, "Drop a wanted item from the bag to sell it."},
    {0x4D427C91u, "Earnings"}, {0x3C969088u, "Your money"}, {0x385F4540u, "Open"}, {0xDC41502Du, "Refresh"},
    {0x4D364F8Eu, "Close"}, {0x659B846Cu, "That bag page is locked."}, {0x9B9A90D3u, "The price of one piece."},
    {0x37494293u, "How many?"}, {0x8CAB9C90u, "The price you pay for one piece."}, {0x90A2F2E2u, "Price"},
    {0x304F413Du, "You do not carry enough money."}, {0x329D7E83u, "That name cannot be used."},
    {0x9B756275u, "A store cannot be opened while trades are refused."}, {0x42325082u, "Open which store?"},
    {0x91A68FCEu, "A store cannot be opened while riding."}, {0x9AA092C3u, "A store cannot be opened while moving."},
    {0x979697D2u, "A store cannot be opened now."}, {0xC603DBDFu, "Your store is open."},
    {0x82A9E4E5u, "The purchase is done."},
    // The sample zone's store refusals: too little money (2630) and a full bag (2634).
    {0x29411C70u, "You cannot pay for that."}, {0x164513AEu, "Your bag has no room for that."},
    // The store question's answers, the signs over store keepers and the store tooltip's prices.
    {0x425FA2A9u, "Buy store"}, {0x53AB9599u, "Sell store"}, {0x4A88AF73u, "%s's %s%s"},
    {0xA9E104B5u, "store"}, {0xF5D4F4C6u, "shop"}, {0x98A2FCFEu, "%d for sale, each"},
    {0x9EB2A8F8u, "Total"},
};
const SampleText kTradeTexts2[] = {
    {0x3D836EA9u, "The store is closed."}, {0xEEC4C250u, "Close"}, {0x31240238u, "Open again"},
    {0x95F0EBD5u, "Actions cannot be sold."},
};

// The party-matching page and the party invitation prompt.
const SampleText kPartyMatchTexts[] = {
    {0xE5E1C0D9u, "Recruiting"}, {0xE3E7F54Cu, "Your entry"}, {0x818D7FA9u, "Register"},
    {0x8F8F799Bu, "Update"}, {0x748473A5u, "Withdraw"}, {0x888F8FA9u, "Write a text for your entry first."},
    {0xCCE7EB31u, "Choose an entry from the list first."}, {0xD5EDEEEBu, "%s invites you into a party."},
    {0xE7F0EDE7u, "Accept"}, {0xE9F4EDEEu, "Refuse"},
};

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
            kRows.push_back(TableRowBuilder().PutU8(static_cast<uint8_t>(i + 1)).PutZeros(4).PutText(apcClasses[i], 16)
                                .PutTerminatedText(apcClasses[i]));
        kFiles[ClassNameTable::kFileName].kRows = std::move(kRows);
    }
    // Monsters 1 and 2, shown and announced.
    kFiles[MobInfoTable::kFileName].kRows = {TableRowBuilder().PutU16(1).PutTerminatedText("Mossling"),
                                              TableRowBuilder().PutU16(2).PutTerminatedText("Cinder Hound")};
    kFiles[MobViewInfoTable::kFileName].kRows = {KeyedRow(1, 2), KeyedRow(2, 2)};
    kFiles[MobKillAnnounceTextTable::kFileName].kRows = {KeyedRow(2, 2)};
    // Where the Mossling is hunted: on Hollowmere about its spawn south-east of the start (380, 200),
    // 160 x 120 world units (the full map's quest guide marks it; the hunt's locate button shows it).
    kFiles[MobCoordinateTable::kFileName].kRows = {TableRowBuilder()
                                                        .PutU16(1)  // the row's key
                                                        .PutU16(1)  // the Mossling
                                                        .PutText("Hollowmere", MapInfoTable::kMapNameSize)
                                                        .PutU32(500)
                                                        .PutU32(60)
                                                        .PutU32(160)
                                                        .PutU32(120)
                                                        .PutU32(0)};
    // Maps 1 to 3: names, start points, music.
    {
        RowList kInfo;
        RowList kView;
        // Map 3 is the sample mini-house (map kind 2, its files in "MHfield").
        const char* apcMaps[] = {"Hollowmere", "Ashgate", "MHSample"};
        // The names the player sees (the mini map's title): the house map's file name is no title.
        const char* apcTitles[] = {"Hollowmere", "Ashgate", "Mini-house"};
        // The mini map's mapping: a world point (x, y) is at map units (x * 0.02 / scale,
        // 512 - y * 0.02 / scale), and the picture covers the bounds rectangle. The sample maps are
        // 800, 600 and 400 world units square (SampleMaps.cpp); at a scale of 0.125 they are 128,
        // 96 and 64 map units wide, their pictures' top edge at 512 less that, and the mini map's
        // view (about 100 pixels) shows some 500 world units of Hollowmere around the player
        // when zoomed in, 875 zoomed out (its NPCs about 300 units from the start within reach).
        const uint16_t auiMapUnits[] = {128, 96, 64};
        constexpr float fMiniMapScale = 0.125f;
        for (uint16_t uiMap = 1; uiMap <= 3; ++uiMap)
        {
            kInfo.push_back(TableRowBuilder()
                                .PutU16(uiMap)
                                .PutText(apcMaps[uiMap - 1], MapInfoTable::kMapNameSize)
                                .PutText(apcTitles[uiMap - 1], 32) // the name shown to the player
                                .PutU32(1000 * uiMap)
                                .PutU32(2000 * uiMap)
                                .PutU8(uiMap == 3 ? 2 : 0) // map kind: a field map, or the mini-house
                                .PutText(apcMaps[uiMap - 1], MapInfoTable::kMapNameSize)); // its files' name
            kView.push_back(TableRowBuilder()
                                .PutU16(uiMap)
                                .PutText(apcMaps[uiMap - 1], MapInfoTable::kMapNameSize)
                                .PutText("field_day.mp3", 32)
                                .PutText("field_night.mp3", 32)
                                .PutText("-", 32)              // no third track: "-" ends the list
                                .PutU16(3000)
                                .PutF32(fMiniMapScale)         // the mini map's scale
                                .PutU8(1)                      // zooming allowed
                                .PutU8(0)
                                .PutText(apcMaps[uiMap - 1], MapInfoTable::kMapNameSize)  // its picture
                                .PutU8(1)                      // a mini map picture; the full map opens
                                .PutU8(uiMap == 1 ? 1 : 0)     // the first map is marked on the world map
                                .PutText("LoadingSample", 32)  // the loading screen's image
                                .PutU32(80)
                                .PutU8(0)                      // the loading tip on the right
                                .PutU16(0)                     // the map's bounds in map units
                                .PutU16(static_cast<uint16_t>(512 - auiMapUnits[uiMap - 1]))
                                .PutU16(static_cast<uint16_t>(auiMapUnits[uiMap - 1] - 1))
                                .PutU16(511)
                                .PutText(uiMap == 2 ? kSampleMapEffect : "-", 32)  // the second map's mist
                                .PutU8(static_cast<uint8_t>(uiMap)));  // the full map's list order
        }
        kFiles[MapInfoTable::kFileName].kRows = std::move(kInfo);
        kFiles[MapViewInfoTable::kFileName].kRows = std::move(kView);
        // Where the world map marks the first map: its name, the avatar's place, the first picture.
        kFiles[WorldMapAvatarInfoTable::kFileName].kRows = {
            TableRowBuilder().PutText("Hollowmere", MapInfoTable::kMapNameSize).PutU32(180).PutU32(150).PutU8(0).PutZeros(16)};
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
            // The icon: cell i of the sample item sheet (index at byte 34, sheet name at 38).
            kView.push_back(TableRowBuilder()
                                .PutU16(uiItem)
                                .PutZeros(32)
                                .PutU32(i)
                                .PutText(kSampleItemIconSheet, 32)
                                .PutZeros(534 - 32 - 4 - 32)
                                .PutText("item_pick.wav", 32)
                                .PutText("item_drop.wav", 32)
                                .PutText("None", 32));
        }
        kFiles[ItemInfoTable::kFileName].kRows = std::move(kInfo);
        kFiles[ItemViewInfoTable::kFileName].kRows = std::move(kView);
    }
    // Actions named by the emotion list.
    // Each row: id, name, shown name, linked action (none), icon sheet and cell, group (1: the
    // action window's actions, which the chat windows' emote menu lists too), the motion sequence
    // and its follow-up sequence (none).
    {
        const char* apcActions[kSampleActionIconCount] = {"Wave", "Bow"};
        constexpr uint16_t kNoLinkedAction = 0xFFFF;
        constexpr uint32_t kActionGroup = 1;
        RowList kRows;
        for (uint16_t i = 0; i < kSampleActionIconCount; ++i)
            kRows.push_back(TableRowBuilder()
                                .PutU8(static_cast<uint8_t>(i + 1))
                                .PutText(apcActions[i], 32)
                                .PutText(apcActions[i], 32)
                                .PutU16(kNoLinkedAction)
                                .PutText(kSampleActionIconSheet, 32)
                                .PutU16(i)
                                .PutU32(kActionGroup)
                                .PutU32(static_cast<uint32_t>(kSampleActionMotions[i]))
                                .PutU32(0));
        // The emotes (group 0): chat commands, no motion of their own.
        const char* apcEmoteTexts[kSampleEmoteIconCount] = {
            "Attack", "Assist", "Follow", "Trade", "Whisper", "Add friend", "Loot", "Auto-run", "HP soul stone",
            "SP soul stone"};
        constexpr uint32_t kEmoteGroup = 0;
        for (uint16_t i = 0; i < kSampleEmoteIconCount; ++i)
            kRows.push_back(TableRowBuilder()
                                .PutU8(static_cast<uint8_t>(kSampleActionIconCount + 1 + i))
                                .PutText(kSampleEmoteNames[i], 32)
                                .PutText(apcEmoteTexts[i], 32)
                                .PutU16(kNoLinkedAction)
                                .PutText(kSampleActionIconSheet, 32)
                                .PutU16(static_cast<uint16_t>(kSampleActionIconCount + i))
                                .PutU32(kEmoteGroup)
                                .PutU32(0)
                                .PutU32(0));
        kFiles[ActionViewInfoTable::kFileName].kRows = std::move(kRows);
    }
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
    // The cleaves are blows at a hostile target in melee reach with any weapon; the mending is
    // used on oneself and cast for 1.5 seconds (the sample zone ends the cast after as long).
    constexpr SkillUse kCleave{6, 2, 40, 3};
    constexpr SkillUse kMend{6, 5, 0, 1, 0, 1500};
    kFiles[ActiveSkillTable::kFileName].kRows = {SkillRow(100, "Cleave01", 3000, 1, kCleave), SkillRow(101, "Cleave02", 3000, 1, kCleave),
                                                  SkillRow(102, "Cleave03", 8000, 1, kCleave), SkillRow(110, "Mend01", 8000, 2, kMend)};
    kFiles[ActiveSkillViewTable::kFileName].kRows.clear();
    // The gathering skill and its gather row: skill (0), name (2), kind (34), tool (38), the item
    // held while gathering (134), time in milliseconds (166).
    kFiles[ActiveSkillTable::kFileName].kRows.push_back(SkillRow(kSampleGatherSkill, "Herbalism", 0, 3));
    static_assert(kSampleIconSkills[std::size(kSampleIconSkills) - 1] == kSampleGatherSkill);
    // The skills' looks: the icon cell at byte 39 and its sheet at 43, in the sample skill sheet,
    // and the slot colour (red, green, blue at 75, 79 and 83; the skill slots read the row only
    // when it holds them): a steel blue for the cleaves, a leaf green for the mending, an earth
    // brown for the gathering.
    constexpr uint32_t kSkillColours[][3] = {{70, 110, 160}, {70, 110, 160}, {70, 110, 160}, {60, 150, 70}, {140, 100, 50}};
    static_assert(std::size(kSkillColours) == std::size(kSampleIconSkills));
    // The view rows carry their skills' names (the trainer finds a book's skill by it). After the
    // colour the motion columns follow, which the character reads when it uses the skill (a row
    // that ended before them would not count as the skill's motion): the cast-step flag (87), the
    // projectile flag (91), the cast, held-cast and fire action names (95, 127, 159), then the
    // projectile, sound and hit columns up to the projectile value at 323, left empty. The
    // mending (cast for 1.5 s) raises both arms while cast; the cleaves swing at once; the
    // gathering has no skill motion (its own gathering action plays).
    constexpr size_t kSkillViewMotionColumns = 327 - 87;
    const char* const apcSkillNames[] = {"Cleave01", "Cleave02", "Cleave03", "Mend01", "Herbalism"};
    static_assert(std::size(apcSkillNames) == std::size(kSampleIconSkills));
    const SkillMotion akMotions[] = {{false, kSampleCleaveAction}, {false, kSampleCleaveAction}, {false, kSampleCleaveAction},
                                     {true, kSampleMendAction}, {false, nullptr}};
    static_assert(std::size(akMotions) == std::size(kSampleIconSkills));
    for (uint32_t i = 0; i < std::size(kSampleIconSkills); ++i)
        kFiles[ActiveSkillViewTable::kFileName].kRows.push_back(SkillMotionColumns(TableRowBuilder()
                                                                                       .PutU16(kSampleIconSkills[i])
                                                                                       .PutText(apcSkillNames[i], 32)
                                                                                       .PutZeros(5)
                                                                                       .PutU32(i)
                                                                                       .PutText(kSampleSkillIconSheet, 32)
                                                                                       .PutU32(kSkillColours[i][0])
                                                                                       .PutU32(kSkillColours[i][1])
                                                                                       .PutU32(kSkillColours[i][2]),
                                                                                   akMotions[i]));
    kFiles[GatherTable::kFileName].kRows = {TableRowBuilder()
                                                .PutU16(kSampleGatherSkill)
                                                .PutText("Moonleaf", 32)
                                                .PutU32(0)
                                                .PutText("Sickle", 96)
                                                .PutText("Sickle", 32)
                                                .PutU32(kSampleGatherTimeMs)};
    // The skill book's passive skill (index name at 2, display name at 34; its look: icon cell at
    // 34, sheet at 38, colour at 70) and the production base skills with their ProduceView rows
    // (id, name at 34, product kind at 134).
    kFiles[PassiveSkillTable::kFileName].kRows = {
        TableRowBuilder().PutU16(200).PutText("Toughness01", 32).PutText("Toughness(01)", 32)};
    kFiles[PassiveSkillViewTable::kFileName].kRows = {
        TableRowBuilder().PutU16(200).PutZeros(32).PutU32(3).PutText(kSampleSkillIconSheet, 32).PutU32(150).PutU32(60).PutU32(60)};
    // The guild tournament's skills, one of each kind (number, id, point cost, kind at 38, cool
    // time in ms at 42), and their looks at the same rows (number, id, icon cell, sheet, name).
    kFiles[GuildTournamentSkillTable::kFileName].kRows = {
        TableRowBuilder().PutU16(1).PutU16(301).PutU16(10).PutZeros(32).PutU32(1).PutU32(5000).PutZeros(261 - 46),
        TableRowBuilder().PutU16(2).PutU16(302).PutU16(20).PutZeros(32).PutU32(0).PutU32(8000).PutZeros(261 - 46)};
    kFiles[GuildTournamentSkillDescTable::kFileName].kRows = {
        TableRowBuilder().PutU16(1).PutU16(301).PutU32(0).PutText(kSampleSkillIconSheet, 32).PutText("War Drum", 32).PutZeros(691 - 72),
        TableRowBuilder().PutU16(2).PutU16(302).PutU32(3).PutText(kSampleSkillIconSheet, 32).PutText("Mending Banner", 32).PutZeros(691 - 72)};
    // The tournament's entry requirement (a byte and a 16-bit value) and its fee (32-bit at byte 3,
    // 1 gold), which the tournament menu's entry question shows.
    kFiles[GuildTournamentRequireTable::kFileName].kRows = {
        TableRowBuilder().PutU8(10).PutU16(5).PutU32(1000000).PutU8(0)};
    for (const SampleProductionSkill& kSkill : kSampleProductionSkills)
    {
        kFiles[ActiveSkillTable::kFileName].kRows.push_back(SkillRow(kSkill.usId, kSkill.pcName, 0, 4));
        kFiles[ActiveSkillViewTable::kFileName].kRows.push_back(TableRowBuilder()
                                                                    .PutU16(kSkill.usId)
                                                                    .PutZeros(37)
                                                                    .PutU32(4)
                                                                    .PutText(kSampleSkillIconSheet, 32)
                                                                    .PutU32(140)
                                                                    .PutU32(100)
                                                                    .PutU32(50)
                                                                    .PutZeros(kSkillViewMotionColumns));
        kFiles[ProduceViewTable::kFileName].kRows.push_back(
            TableRowBuilder().PutU16(kSkill.usId).PutZeros(32).PutText(kSkill.pcName, 100).PutU32(kSkill.uiKind));
    }
    // The Smithing recipe (id, product at 66, material k at 102 + 36 k with its count 32 bytes
    // further, a name of "-" ending the list, product kind at 390, mastery needed at 402).
    kFiles[ProduceTable::kFileName].kRows = {TableRowBuilder()
                                                 .PutU16(kSampleRecipe)
                                                 .PutZeros(64)
                                                 .PutText(kSampleRecipeProductName, 36)
                                                 .PutText(kSampleRecipeMaterialName, 32)
                                                 .PutU32(kSampleRecipeMaterialCount)
                                                 .PutText("-", 32)
                                                 .PutU32(0)
                                                 .PutZeros(390 - 174)
                                                 .PutU32(kSampleProductionSkills[0].uiKind)
                                                 .PutZeros(8)
                                                 .PutU32(0)};
    // A skill the sample character does not know from its login, taught by the sample trainer's
    // first book: it shares the cleaves' icon cell in a gold of its own.
    kFiles[ActiveSkillTable::kFileName].kRows.push_back(SkillRow(kSampleTrainerSkill, "Rally01", 5000, 5));
    kFiles[ActiveSkillViewTable::kFileName].kRows.push_back(TableRowBuilder()
                                                                .PutU16(kSampleTrainerSkill)
                                                                .PutText("Rally01", 32)
                                                                .PutZeros(5)
                                                                .PutU32(0)
                                                                .PutText(kSampleSkillIconSheet, 32)
                                                                .PutU32(200)
                                                                .PutU32(160)
                                                                .PutU32(40));
    // The rally is used at once (no cast time): its fire action raises both arms.
    SkillMotionColumns(kFiles[ActiveSkillViewTable::kFileName].kRows.back(), {false, kSampleRallyAction});
    // Weapon titles: two levels of one weapon kind.
    {
        RowList kRows;
        for (uint8_t uiLevel = 0; uiLevel < 2; ++uiLevel)
            kRows.push_back(TableRowBuilder().PutU16(1).PutU8(uiLevel).PutZeros(32).PutU32(100u * (uiLevel + 1)).PutZeros(25));
        kFiles["WeaponTitleData.qzt"] = {1728, std::move(kRows)};
    }
    // The dice table's payout rates (percent of the stake, by rate column) and no totals on triples.
    {
        TableRowBuilder kRow;
        for (uint16_t usRate : {200, 200, 900, 15100, 2500, 5100, 1900, 1500, 1300, 900, 700, 600, 200, 300, 400})
            kRow.PutU16(usRate);
        kRow.PutU8(0);
        kFiles["DiceDividind.qzt"] = {2686, {kRow}};
    }
    // Character titles: four texts in 40-byte fields, looked up by row place: row 0 is the title of
    // kind 0 (none worn), row 1 the sample title the zone gives the character.
    kFiles["CharacterTitleData.qzt"] = {
        CharacterTitleData::kLayoutId,
        {TableRowBuilder().PutU32(0).PutText("No title", 40).PutText("No title", 40).PutText("No title", 40).PutText("No title", 40),
         TableRowBuilder().PutU32(1).PutText("Novice", 40).PutText("Wanderer", 40).PutText("Warden", 40).PutText("Elder", 40)}};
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
    for (const SampleText& kText : kScreenTexts)
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleText& kText : kKeyMapTexts)
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleText& kText : kTradeTexts)
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleText& kText : kMallTexts)
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (uint32_t uiBar = 0; uiBar < 4; ++uiBar)
        for (uint32_t uiSlot = 0; uiSlot < 12; ++uiSlot)
            kFiles["TextData.qzt"].kRows.push_back(TextRow(
                QuickSlotKeyNameKey(uiBar, uiSlot),
                "Quick slot " + std::to_string(uiBar + 1) + "-" + std::to_string(uiSlot + 1)));
    // Row 0x0B4B3476: the server's notice (2/66 with code 4052), which the sample zone sends after entry.
    kFiles["TextData2.qzt"] = {TextTableFile::kLayoutId,
                               {TextRow(1, "Loading"), TextRow(0x0B4B3476u, "A notice from the server of the sample world.")}};
    for (const SampleText& kText : kScreenTexts2)
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleText& kText : kKeyMapTexts2)
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleText& kText : kTradeTexts2)
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleText& kText : kNpcShopTexts)
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleText& kText : kPartyMatchTexts)
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleText& kText : kNpcShopTexts2)
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleHudExtrasText& kText : GetSampleHudExtrasTexts())
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleHudExtrasText& kText : GetSampleHudExtrasTexts2())
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleTournamentText& kText : GetSampleTournamentTexts())
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleTournamentText& kText : GetSampleTournamentTexts2())
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleTournamentItemText& kText : GetSampleTournamentItemTexts())
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleTournamentItemText& kText : GetSampleTournamentItemTexts2())
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleAcademyText& kText : GetSampleAcademyTexts())
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleAcademyText& kText : GetSampleAcademyTexts2())
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleWeddingText& kText : GetSampleWeddingTexts())
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleWeddingText& kText : GetSampleWeddingTexts2())
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleWeddingText& kText : GetSampleDiceTexts())
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleWeddingText& kText : GetSampleDiceTexts2())
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleHouseInventoryText& kText : GetSampleHouseInventoryTexts())
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleHouseInventoryText& kText : GetSampleHouseInventoryTexts2())
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleHousePanelText& kText : GetSampleHousePanelTexts())
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleHousePanelText& kText : GetSampleHousePanelTexts2())
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleTournamentText& kText : GetSampleGuildWarTexts())
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleTournamentText& kText : GetSampleGuildWarTexts2())
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleGuildText& kText : GetSampleGuildTexts())
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleGuildText& kText : GetSampleGuildTexts2())
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleWeddingText& kText : GetSampleMessageTexts())
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleWeddingText& kText : GetSampleMessageTexts2())
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleText& kText : kCharacterTexts)
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleText& kText : kCharacterTexts2)
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    // The house entrance windows: the password window, the entrance form, the guest book and the
    // house tab strip's tips.
    for (const SampleText& kText : {SampleText{0xA7F6EEE4u, "Password"}, SampleText{0xFAF63B39u, "Build your house"},
                                    SampleText{0x88B298A0u, "Cancel"}, SampleText{0x9798BBB1u, "Greeting"},
                                    SampleText{0x24663F86u, "That text holds a word that may not be used."}})
        kFiles["TextData.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    for (const SampleText& kText :
         {SampleText{0xF54A3532u, "My house"}, SampleText{0x4C494A23u, "Guest book"}, SampleText{0x2218767Du, "House name"},
          SampleText{0x9DAEF6E1u, "Locked"}, SampleText{0x7EC0BBE2u, "Visitors"}, SampleText{0xEA563B2Fu, "Open notice"},
          SampleText{0x725F917Bu, "v"}, SampleText{0x9BA8F7E2u, "Information"}, SampleText{0xE6EC4424u, "Room"},
          SampleText{0xD7F24143u, "Portals"}, SampleText{0xDEE82F0Du, "Settings"}, SampleText{0xFA4A423Fu, "Leave"},
          SampleText{0xDCEC2C18u, "You cannot do that in a changed shape."},
          SampleText{0x5A8C7393u, "A house takes at most 15 visitors."},
          SampleText{0x2E328F88u, "The house has a new name."},
          // The leave tab's question (the one asked at the dice table is the dice game's).
          SampleText{0xDEF8F1EAu, "Leave the house?"},
          // The furniture repair window and the house repair kit's answers.
          SampleText{0xBCED2F29u, "Furniture repair"}, SampleText{0x538ED2DDu, "Repair"},
          SampleText{0x08240C3Au, "This furniture does not wear out."},
          SampleText{0x746155E1u, "A house repair kit works only in a house."}})
        kFiles["TextData2.qzt"].kRows.push_back(TextRow(kText.uiKey, kText.pcText));
    // Forbidden names: mode 0 the whole name (any case), mode 1 anywhere in it. Typed names are
    // refused while this table is missing.
    kFiles[BadNameFilterTable::kFileName] = {BadNameFilterTable::kLayoutId,
                                            {TableRowBuilder().PutText("GM", 32).PutU32(1),
                                             TableRowBuilder().PutText("Admin", 32).PutU32(0)}};
    // The repair kit's amount and the durable bow's maximum: id, name, kind at 36, value at 40.
    kFiles[ChargedEffectTable::kFileName].kRows.push_back(
        TableRowBuilder().PutU16(101).PutText(kSampleRepairKitName, 34).PutU32(27).PutU32(kSampleRepairAmount));
    kFiles[ChargedEffectTable::kFileName].kRows.push_back(
        TableRowBuilder().PutU16(102).PutText(kSampleDurableName, 34).PutU32(28).PutU32(kSampleDurableMaximum));
    kFiles[ChargedEffectTable::kFileName].kRows.push_back(
        TableRowBuilder().PutU16(kSampleChargedEffect).PutText(kSampleChargedEffectName, 34).PutU32(0).PutU32(0));
    // The house repair kit's hours (the 16-bit value at 40).
    kFiles[ChargedEffectTable::kFileName].kRows.push_back(
        TableRowBuilder().PutU16(104).PutText(kSampleHouseKitName, 34).PutU32(27).PutU32(kSampleHouseKitHours));
    // The sample house's furniture: a chair that stands on floors and a picture frame that hangs on
    // walls (their models lie in "ResItem\MHItem\<model>\"), both movable, with a lifetime of
    // 720 hours. MiniHouseFurniture: id, item name (96), kind at 98, model name at 103 (32),
    // wall, floor and roof flags at 135-137, model kind at 138, lifetime key at 143, movable at 145.
    const struct
    {
        uint16_t usItem;
        uint16_t usRow;
        const char* pcItem;
        const char* pcModel;
        uint8_t ucWall;
        uint8_t ucFloor;
        uint8_t ucActions;  // action positions at 146, their action group at 147
        uint8_t ucGroup;
        uint32_t uiKind;  // at 98; 1: a dice table
    } akFurniture[] = {{7101, 1, "MHChair01", "MHChair", 0, 1, 2, 1, 0},
                       {7102, 2, "MHFrame01", "MHFrame", 1, 0, 0, 0, 0},
                       {7103, 3, "MHDiceTable01", "MHDiceTable", 0, 1, 0, 0, 1}};
    for (const auto& kPiece : akFurniture)
    {
        // The item row: id, internal name (32) and the name the player reads at byte 34 (64).
        const char* pcDisplay = kPiece.usItem == 7101 ? "Oak Chair" : kPiece.usItem == 7102 ? "Picture Frame" : "Dice Table";
        kFiles[ItemInfoTable::kFileName].kRows.push_back(
            TableRowBuilder().PutU16(kPiece.usItem).PutText(kPiece.pcItem, 32).PutText(pcDisplay, 64));
        kFiles[MiniHouseFurnitureTable::kFileName].kRows.push_back(TableRowBuilder()
                                                                       .PutU16(kPiece.usRow)
                                                                       .PutText(kPiece.pcItem, 96)
                                                                       .PutU32(kPiece.uiKind)
                                                                       .PutU8(0)
                                                                       .PutText(kPiece.pcModel, 32)
                                                                       .PutU8(kPiece.ucWall)
                                                                       .PutU8(kPiece.ucFloor)
                                                                       .PutU8(0)
                                                                       .PutU8(0)
                                                                       .PutZeros(4)
                                                                       .PutU16(1)
                                                                       .PutU8(1)
                                                                       .PutU8(kPiece.ucActions)
                                                                       .PutU8(kPiece.ucGroup)
                                                                       .PutZeros(2));
    }
    // The chair's actions (group 1, offered in the menu): sitting and resting. MHEmotion: group,
    // menu marker 0xFF, action, sequence, follow-up sequence, tooltip (32) at 12, icon cell at 44,
    // icon texture (32) at 45: the action sheet's first two pictures.
    for (const auto& [ucAction, pcTooltip] : {std::pair<uint8_t, const char*>{1, "Sit down"}, {2, "Rest"}})
        kFiles[MHEmotionTable::kFileName].kRows.push_back(TableRowBuilder()
                                                              .PutU16(1)
                                                              .PutU8(0xFF)
                                                              .PutU8(ucAction)
                                                              .PutU32(0)
                                                              .PutU32(0)
                                                              .PutText(pcTooltip, 32)
                                                              .PutU8(static_cast<uint8_t>(ucAction - 1))
                                                              .PutText(kSampleActionIconSheet, 32));
    kFiles[MHEmotionTable::kFileName].uiLayoutId = MHEmotionTable::kLayoutId;
    kFiles[MiniHouseFurnitureTable::kFileName].uiLayoutId = MiniHouseFurnitureTable::kLayoutId;
    kFiles[MiniHouseEndureTable::kFileName] = {MiniHouseEndureTable::kLayoutId, {TableRowBuilder().PutU16(1).PutU16(720)}};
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
