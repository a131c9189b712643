#pragma once
// The sample data set's quests: "QuestDialog.qzt" with quest names, descriptions and NPC dialog
// scripts of our own (names, buttons, pages, a scenario event), and "QuestData.qzt" with two quest
// records (a hunt of the sample monster with its rewards, and a talk to the sample NPC), written
// through the quest file writer.
#include <cstdint>
#include <string>
#include <vector>

// One quest record for the writer: the fields the sample uses; everything else is zero.
struct QuestRecordSpec
{
    uint16_t usQuestId = 0;
    uint16_t usNameText = 0;
    uint16_t usDescriptionText = 0;
    uint8_t ucMinLevel = 0;
    uint8_t ucMaxLevel = 0;
    uint16_t usEndNpc = 0xFFFF;  // 0xFFFF: no end NPC
    // Up to five monster objectives: MobInfo id, kind, count.
    struct Objective
    {
        uint16_t usMobId;
        uint8_t ucKind;
        uint8_t ucCount;
    };
    std::vector<Objective> kObjectives;
    // Up to ten rewards: group, kind, 32-bit value.
    struct Reward
    {
        uint8_t ucGroup;
        uint8_t ucKind;
        uint32_t uiValue;
    };
    std::vector<Reward> kRewards;
};

// The "QuestData.qzt" image: version 2, the count, then each record's 592-byte fixed part with
// empty blocks. Objectives beyond five and rewards beyond ten are not written.
std::vector<uint8_t> BuildQuestDataImage(const std::vector<QuestRecordSpec>& kRecords);

// Writes both sample quest files into the folder; false when one cannot be written.
bool WriteSampleQuests(const std::string& kFolder);

// The sample NPC's dialog script (its text id in "QuestDialog.qzt").
constexpr uint16_t kSampleNpcDialogText = 100;
// The hunt's pages in the NPC dialog (their text ids in "QuestDialog.qzt"): the offer (accept or
// decline, with the Old Sage's own menu under it) and the hand-in (the reward window with the
// choice of the two items, hand in or later).
constexpr uint16_t kSampleQuestOfferDialog = 101;
constexpr uint16_t kSampleQuestHandInDialog = 102;
// A new character's welcome on entering the world (its text id in "QuestDialog.qzt"): Elder Maren
// greets the character by name and points at the town's NPCs; her "Farewell" button closes it.
constexpr uint16_t kSampleWelcomeDialog = 110;
// The hunt's fixed money reward in copper (1 gold, 2 silver, 3 copper), paid at the hand-in.
constexpr uint32_t kSampleHuntMoney = 1002003;
