#pragma once
// The sample character data set: per class line and gender a skinned body with a small skeleton,
// base and covering sets, a hair part, the sequences stand, walk, attack and the built-in motion
// with the control file naming them, a face texture, the selection screen's and the creation
// screen's bodies over the same model (WriteSampleSelectionBody, WriteSampleCreationBody); item models (a sword, helmets, a party hat);
// a monster; the damage-shake controller and the fallback mini-house; and the tables that point
// at them (classes, items and their looks, hairs, hair colours, faces, monsters, mini-houses).
// Everything is written by the engine's own writers (scene files, control files) and the table
// writer. (The game's data set replaces the figures by standing ones: figures/SampleFigures.h.)
// The figures are flat, vertex-coloured quads in the x-y plane (one unit a pixel in the
// tests' orthographic view), so that a drawing can be checked pixel by pixel.
#include "engine/core/object/NiRefPtr.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

class NiControllerSequence;
class NiObject;

// Colours (0xRRGGBB) and places of the sample figures, shared with the tests that draw them.
namespace sample_char
{
constexpr uint32_t kBodyColour = 0xFF0000;    // base set Body: x -6..6, y 0..16
constexpr uint32_t kLegColour = 0x00FF00;     // base set Leg: y -16..0
constexpr uint32_t kShoesColour = 0x0000FF;   // base set Shoes: y -20..-16
constexpr uint32_t kArmColour = 0xFFFF00;     // the left arm: x 8..12, y 0..10, on bone "LArm"
constexpr uint32_t kHairColour = 0xFF00FF;    // hair part: x -5..5, y 20..26
constexpr uint32_t kSwordColour = 0xFFFFFF;   // sword at "Weapon" on bone "RArm": x -11..-9, y 8..22
constexpr uint32_t kHelmColour = 0x8000FF;    // helmet at "HatAcc": x -7..7, y 24..30
constexpr uint32_t kPartyHatColour = 0xFFFF80; // party hat at "HatAcc": x -4..4, y 24..30
constexpr uint32_t kVestBodyColour = 0x00FFFF; // set 1 (the vest)
constexpr uint32_t kRobeBodyColour = 0xFF8000; // set 2 (the robe, covering the legs)
constexpr uint32_t kCoveredColour = 0x808080;  // set 255 (groups under a costume)
// The walk moves "LArm" up by this much at a quarter of its one-second loop (8 at half).
constexpr float kWalkArmLiftAtQuarter = 4.0f;

// Items of the sample tables.
constexpr uint16_t kSwordItem = 2001;    // kind 12, weapon type 1, one-handed
constexpr uint16_t kVestItem = 2002;     // kind 7, body set 1
constexpr uint16_t kRobeItem = 2003;     // kind 8, body set 2, covers the legs
constexpr uint16_t kHelmItem = 2004;     // kind 1, hides the hair
constexpr uint16_t kPartyHatItem = 2005; // kind 2 (head costume)
constexpr uint16_t kAxeItem = 2006;      // kind 12, weapon type 4, two-handed
constexpr uint16_t kShieldItem = 2007;   // kind 10, weapon type 2
// The worn sample items with their kind (the item table's kind, byte 110): the equipment slot a
// zone wears each in (the helm's 1, the weapon's 12, the shield's 10, ...).
struct SampleWornKind
{
    uint16_t usItem;
    uint8_t ucKind;
};
constexpr SampleWornKind kSampleWornKinds[] = {{kSwordItem, 12}, {kVestItem, 7},     {kRobeItem, 8},  {kHelmItem, 1},
                                               {kPartyHatItem, 2}, {kAxeItem, 12}, {kShieldItem, 10}};
constexpr uint16_t kMonster = 1;         // "Mossling", scale 1500, walk 30, run 60
constexpr uint16_t kNpcMob = 3;          // "Old Sage", an NPC in its own model folder, scale 1000
// "Cinder Hound": the larger monster (scale 2000) in its own model folder. (Monster 2 keeps the
// name without a model.)
constexpr uint16_t kHoundMob = 7;
// "Dusk Moth": a monster of kind 17 in the Mossling's model, the shape a player takes by
// metamorphosis (only a monster of that kind counts as the own character's metamorphosis).
constexpr uint16_t kMorphMob = 6;
constexpr uint32_t kMorphMobKind = 17;
// NPCs with look rows: the guard wears a fighter's figure with the look's sword and vest (look
// 1, its flag set, idling in the stand sequence); the shade is a monster in the Mossling's model
// (look 2, kind 5).
// "Hilde the Trader": an NPC in the Old Sage's model whose dialog offers the NPC services (shop,
// skills, soul stones, the item upgrade and the hair shop); her face picture is named "Hilde".
constexpr uint16_t kMerchantMob = 9;
// "Osric the Guild Registrar": the guild NPC in the Old Sage's model; a talk to him opens the
// guild NPC's menu (the zone answers 15/12), which has no script of its own.
constexpr uint16_t kGuildNpcMob = 10;
// "Elder Maren": the NPC a new character's welcome speaks as (the welcome dialog on entering the
// world names NPC 111); her face picture is named "Elder". She stands nowhere in the world.
constexpr uint16_t kWelcomeNpcMob = 111;
// Her NPC script (NpcDialogData): two sections of menu buttons.
extern const char kMerchantScript[];
// The Old Sage's NPC script: his menu, the storage he keeps (choice 1 of 8/29), the karis and
// titles windows and the graduation reward's request ("HolyReward_Req").
extern const char kSageScript[];
constexpr uint16_t kGuardMob = 4;
constexpr uint16_t kShadeMob = 5;
constexpr uint16_t kGuardLook = 1;
constexpr uint16_t kShadeLook = 2;
constexpr size_t kSamplePortraitOffset = 134;
// View rows reach through the portrait name.
constexpr size_t kSampleMobViewLength = kSamplePortraitOffset + 32;
// The view kind (the map windows' picture of an NPC's role) at byte 170 of a view row, and the
// sample NPCs' kinds: the Old Sage a helper (2), Hilde a store (11), Osric the guild (1), the gate
// guard a templar (12). NPC view rows reach past it.
constexpr size_t kSampleViewKindOffset = 170;
constexpr size_t kSampleNpcViewLength = kSampleViewKindOffset + 4;
constexpr uint32_t kSampleSageViewKind = 2;
constexpr uint32_t kSampleStoreViewKind = 11;
constexpr uint32_t kSampleGuildViewKind = 1;
constexpr uint32_t kSampleGuardViewKind = 12;

constexpr uint16_t kPonyRiding = 1;      // "Pony": the rider sits on "#Chair", 6 below its root
constexpr uint16_t kNoModelRiding = 2;   // a riding row whose model folder does not exist
constexpr uint32_t kPonyColour = 0x806040;
// The pony's back: a quad from (-16, 26) to (16, 32); its "#Chair" node at (0, 6, 0) (the model
// faces -y: turned to the heading they lie at y -32 to -26 and -6).
constexpr float kPonyChairY = 6.0f;
// State indexes of the sample abnormal states (AbState rows 1 to 6: haste, stun, 75, odd, no
// view, 335).
constexpr uint32_t kHasteState = 10;
constexpr uint32_t kGuardState = 300;  // AbState row 15: a first effect and a second after it
constexpr uint32_t kShadowBindingState = 301;  // AbState row 16: waves, also during a fatal shadow
constexpr uint32_t kDazeState = 302;           // AbState row 17: waves
constexpr uint32_t kStunState = 20;
constexpr uint32_t kOddState = 30;
constexpr uint32_t kStoneState = 358;  // the body stops at the end of its sequence
constexpr uint32_t kNoViewState = 40;
constexpr uint32_t kBlankSpeechState = 337;  // AbState row 18: speech balloons show blanks
// Sequence ids.
constexpr int32_t kStandSequence = 101000;
constexpr int32_t kWalkSequence = 201000;
constexpr int32_t kAttackSequence = 301000;
// Further ids of the bodies: idles (Stand), moves (Walk) and attacks (Attack) of each variant.
constexpr int32_t kStandVariants[] = {101010, 101040, 101060, 102010, 102040, 102060, 401000, 501000};
constexpr int32_t kMoveVariants[] = {201010, 201030, 201060, 202000, 202010};
constexpr int32_t kAttackVariants[] = {301010, 301020};
// The jump: take-off standing and running, in the air, landing standing and running (the
// attack's half-second animation, the air the stand's).
constexpr int32_t kJumpSequences[] = {901100, 901200, 901300, 901400, 901500};
// The skills' motions (groups 600000 and 700000): the cast (both arms raised), the held cast (arms
// up), the release of a cast (arms up and down; the mending's and the rally's fire) and the
// swing of a cleave (the attack's animation).
constexpr int32_t kSkillCastSequence = 601100;
constexpr int32_t kSkillCastLoopSequence = 601200;
constexpr int32_t kSkillReleaseSequence = 701100;
constexpr int32_t kSkillSwingSequence = 701200;
constexpr int32_t kSkillSequences[] = {kSkillCastSequence, kSkillCastLoopSequence, kSkillReleaseSequence,
                                       kSkillSwingSequence};
// The four aim sequences A to D of the look blend (the stand's pose).
constexpr int32_t kAimSequences[] = {203020, 203010, 203030, 203040};
// Gathering: a gathering object (monster type 9, gather kind 0) drawn as a pink bush of 20 x 14
// at scale 2000, the tool its gather row asks for (also held while gathering) and the herb it
// gives.
constexpr uint16_t kGatherBushMob = 40;      // "Moonleaf Bush"
constexpr uint32_t kGatherBushColour = 0xFF80A0;
constexpr uint16_t kGatherToolItem = 2010;   // "Sickle", class 0
constexpr uint16_t kGatheredItem = 2011;     // "Moonleaf", class 0
// The monsters' portrait pictures: a face of the monster's colour (its middle pixel the plain
// colour, light eyes at (11..13, 11..13) and (19..21, 11..13), a dark mouth on row 21) in a
// two-pixel frame, named by the monster's view row from byte 134 (the gathering bush shows its
// leaves).
constexpr uint32_t kPortraitSide = 32;
constexpr uint32_t kPortraitFrameColour = 0x202020;
struct SamplePortrait
{
    uint16_t usMobId;
    const char* pcName;
    uint32_t uiColour;
    // A face, or (false) the gathering bush's leaves: round clumps of the colour, lit from the top
    // left, with the middle pixel the plain colour.
    bool bFace = true;
};
constexpr SamplePortrait kSamplePortraits[] = {
    {kMonster, "Mossling", 0x4CAF50}, {kNpcMob, "OldSage", 0x8D6E63}, {kGuardMob, "Guard", 0x3F51B5},
    {kShadeMob, "Shade", 0x607D8B},   {kMorphMob, "DuskMoth", 0x9C27B0},
    {kHoundMob, "CinderHound", 0xB0401C},
    {kGatherBushMob, "Moonleaf", kGatherBushColour, false},
};
// The pony's portraits in the mount window, named by its Riding row: its face fed (also just
// fed) and hungry, faces of the pony's brown and of a paler, greyer brown, written beside the
// monsters' with the same look.
constexpr SamplePortrait kSamplePonyPortraits[] = {
    {0, "Pony", 0x8B5A2B}, {0, "PonyHungry", 0x9A8A7A},
};
// The goddess wing (class 13, used through the item node: use kind 2), which remembers places;
// and a weapon title item (class 16) naming the Mossling.
constexpr uint16_t kGoddessWingItem = 2016;  // "GoddessWing"
constexpr uint16_t kWeaponTitleItem = 2017;  // "WTL_Mossling"
// The pony whistle (class 0, used through the item node: use kind 1): the zone mounts the own
// character on the pony when it is used.
constexpr uint16_t kPonyWhistleItem = 2018;  // "PonyWhistle"
// The proposal ring (class 0, used through the item node: use kind 1, its view named
// "ProposeRing"): used with another player targeted, it asks the zone for the proposal window.
constexpr uint16_t kProposeRingItem = 2019;  // "ProposeRing"
// The guild tendency scroll (class 0, use type 4, use kind 1): its view name "GuildTendency" makes
// the item use open the guild's combat propensity window; shown as "Tendency Scroll".
constexpr uint16_t kGuildTendencyItem = 2020;
// The production skill reset scroll (class 0, use type 4, use kind 1): its view name
// "ProdReload01" makes the item use open the skill book's production skill reset window, whose
// request names the scroll's bag cell; shown as "Craft Reset Scroll".
constexpr uint16_t kProductionResetItem = 2021;
// The house a character sits in (MiniHouse row 0, the house of a player who holds no house item):
// the item it stands for, whose view names the mushroom house model ("ResChar\MiniHouse\").
constexpr uint16_t kSitHouseItem = 2023;
constexpr const char* kSitHouseItemName = "MHMushroom";
constexpr const char* kSitHouseModel = "mushroom";
}  // namespace sample_char

// Writes the objects as the top-level objects of one scene file.
bool SaveSampleScene(const std::string& kPath, std::initializer_list<NiObject*> kObjects);

// The character selection screen's body of a class line (its first class: 1, 8, 15 or 22) and
// gender (1 male), under "<program folder>\\ResMenu\\CharSelect\\CharSelectAni\\": the control file
// "<Line>-m.kfm" (or "-f") names the game body's model ("..\\..\\..\\ResChar\\<Line>-m\\<Line>-m.nif")
// and, for each of the four places, the idle, selected and after-selection poses as the screen
// numbers them (line 1-4 x 10000000 + 1 male or 2 female x 100000 + place x 1000 + 10, 20, 30);
// every pair cross-fades. A place's three poses are one file, "<Line>-m_Place<n>.kf", made by the
// builder (pose 10, 20 or 30 under the name given: each id needs a sequence of its own).
using SelectionPoseBuilder = std::function<NiRefPtr<NiControllerSequence>(int32_t iPose, const std::string& kName)>;
bool WriteSampleSelectionBody(const std::string& kProgramFolder, uint8_t ucLine, uint8_t ucGender,
                              const SelectionPoseBuilder& kBuild);

// The character creation screen's body (also the hair shop's) of a class line and gender, under
// "<program folder>\\ResMenu\\charcreate\\CharCreateAni\\": the control file "<Line>-m.kfm" (or
// "-f") names the game body's model as the selection body does and holds the screen's three
// poses, made by the builder (pose 10, 20 or 30 under the name given) into "<Line>-m_Create.kf":
// 102010 the idle, 102020 played once as customising begins, 102030 while turning and while the
// face view runs; every pair cross-fades.
constexpr int32_t kCreationPoseBase = 102000;
bool WriteSampleCreationBody(const std::string& kProgramFolder, uint8_t ucLine, uint8_t ucGender,
                             const SelectionPoseBuilder& kBuild);

// The tables into the data folder (the files the client loads at start-up).
bool WriteSampleCharacterTables(const std::string& kDataFolder);
// The models, control files and textures below the program folder (ResChar, ResItem, ResCtrl,
// the quest marks in ResSystem, and the monsters' portrait pictures).
bool WriteSampleCharacterModels(const std::string& kProgramFolder);
// The monsters' portrait pictures (ResMenu\game\MobPortrait\<name>.tga).
bool WriteSamplePortraitPictures(const std::string& kProgramFolder);
// The action files of the eight player bodies and the monster ("<ResChar>Action\<name>.dat").
bool WriteSampleActionFiles(const std::string& kResChar);
// Both.
bool WriteSampleCharacters(const std::string& kDataFolder, const std::string& kProgramFolder);
// The four class lines' default quick-slot files (ResSystem/ShortCut_<line>.zlib): a new
// character's bars start with the first class skill on the first slot.
bool WriteSampleShortcutFiles(const std::string& kProgramFolder);
