#pragma once
// The sample zone's quest, as a zone server keeps it for the one character: the hunt of the Old
// Sage (quest 1 of the sample quest data: three Mosslings, experience and money for everyone and
// one item of two of the player's choice).
//   8/10 {handle} naming the Old Sage (kViewNpc): before the quest is taken the zone sends its
//         offer page (17/1 kind 2 with the Sage's monster id and the offer dialog, whose text
//         also shows the Sage's menu); once the three Mosslings are down the hand-in page (the
//         hand-in dialog with the reward choice); otherwise the Sage's menu (8/28 with his
//         monster id). The storage he keeps opens from his menu (ZoneStorage).
//   8/8 {mode}: the act mode goes out to the view (8/9 {own handle, mode}), as a zone tells the
//         characters around of a mode change (the own game has set the mode already and keeps
//         it); the request's check stays with the action checks.
//   9/1 {handle}: the target is remembered; a Mossling in view is answered with its target
//         information (9/2: its 120 HP, which the spawn record does not carry); 9/43 (no body) attacks it: a Mossling in view falls
//         to one blow (9/71 swing, 9/72 damage, 9/91 the hit shown with no HP left) and gives its
//         experience (9/11 {amount, the Mossling's handle}); at the next step it leaves a Red
//         Tonic on the ground a step aside of where it stood (7/11, unless its last one still lies there; the
//         zone's pick-up takes it, TakeDrop); while the
//         quest is under way its progress goes out as the quest's 32-byte entry (17/13). The
//         body leaves the view three seconds later (7/14) and a new Mossling stands at the same
//         place two seconds after that (7/9).
//   17/17 {quest id, 32-bit value}: the reward the player chose (index 0-9 of the quest's list,
//         a selectable entry); 17/2 {quest id, step, 32-bit answer}: the NPC dialog's answer:
//         answer 1 takes the quest (before it is taken: 17/1 kind 6) or hands it in (when
//         complete: 17/1 kind 10, the experience 9/11, the quest's money added to the purse and
//         the purse told (4/51 {carried money, 8 bytes}), and the chosen item, else the first of
//         the two, into the first free bag cell 12/1); answer 0 leaves the quest as it is.
//   17/7 {quest id}: giving up the hunt while it is held (taken or complete, not handed in)
//         answers 17/8 {quest id, 2881} and offers it again; another quest, or one not held,
//         is refused (17/8 with code 0).
// Every request's size and fields are checked; a request that does not fit is a mismatch and
// left unanswered. Not thread-safe.
#include "client/characters/quests/SampleQuests.h"
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>
#include <vector>

class ByteReader;
class ZoneStorage;

constexpr uint16_t kQuestSampleId = 1;
constexpr uint8_t kQuestSampleKills = 3;
constexpr uint32_t kQuestSampleExp = 300;
constexpr uint64_t kQuestSampleMoney = kSampleHuntMoney;
// The reward list's selectable entries (list index, item id): a Red Tonic and an Oak Staff.
constexpr int32_t kQuestSampleChoiceIndex[2] = {2, 3};
constexpr uint16_t kQuestSampleChoiceItem[2] = {1003, 1001};
constexpr double kQuestBodySeconds = 3.0;
// A fallen Mossling's experience and the item it leaves on the ground (an item handle).
constexpr uint32_t kQuestMosslingExp = 40;
constexpr uint16_t kQuestDropHandle = 0x5026;
constexpr uint16_t kQuestDropItem = 1003;
constexpr int32_t kQuestDropDx = -80;
constexpr int32_t kQuestDropDy = 40;
constexpr double kQuestRespawnSeconds = 2.0;

class ZoneQuest
{
public:
    enum class State
    {
        kOffered,
        kTaken,
        kComplete,
        kDone,
    };

    // The quest's and the attack's requests; bKnown false for other messages. bPassOn: the
    // message also goes on to the other handlers (the talk to the storage keeper).
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, double dNow,
                               ZoneStorage& rkBag, bool& rbPassOn);
    // The removal and the new Mossling when their time has come.
    std::vector<ZoneViewMessage> Tick(double dNow, uint32_t uiX, uint32_t uiY);

    State GetState() const { return m_eState; }
    uint8_t GetKills() const { return m_ucKills; }
    int32_t GetChoice() const { return m_iChoice; }
    bool IsMosslingUp() const { return m_bMosslingUp; }
    // The SP the skill blows have taken from the character's full SP (an SP stone gives some back).
    uint32_t& SpSpent() { return m_uiSpSpent; }
    // Whether the Mossling's drop lies on the ground under the handle; picked up, it is gone.
    bool TakeDrop(uint16_t usHandle);

private:
    ZoneGatherAnswer Talk(ByteReader& rkPayload);
    ZoneGatherAnswer Attack(ByteReader& rkPayload, double dNow);
    // 9/64 {skill, target} of a learned blow at the Mossling in view (skills/ZoneSkillUse.cpp):
    // taken (9/53), its blast for the own character (9/87: the game ends the skill and starts
    // its cool-down), then the Mossling falls as to an attack, the hit shown with the skill. Not
    // known (passed on) for other skills and targets.
    ZoneGatherAnswer SkillBlow(ByteReader& rkPayload, double dNow);
    // The swing, its damage and the fatal hit shown (with the skill, 1 for a plain blow), the
    // body's removal time and the quest's progress.
    void FellMossling(ZoneGatherAnswer& rkOut, uint16_t usHitSkill, double dNow);
    ZoneGatherAnswer Choice(ByteReader& rkPayload);
    ZoneGatherAnswer Answer(ByteReader& rkPayload, ZoneStorage& rkBag);
    ZoneGatherAnswer GiveUp(ByteReader& rkPayload);
    void Take(ZoneGatherAnswer& rkOut);
    // The bag's purse takes the quest's money.
    void HandIn(ZoneGatherAnswer& rkOut, ZoneStorage& rkBag);

    State m_eState = State::kOffered;
    uint8_t m_ucKills = 0;
    int32_t m_iChoice = -1;
    uint16_t m_usTarget = 0xFFFF;
    bool m_bMosslingUp = true;
    // The fallen Mossling's drop: to be sent at the next step, and lying on the ground.
    bool m_bDropDue = false;
    bool m_bDropLying = false;
    double m_dRemoveAt = -1.0;
    double m_dRespawnAt = -1.0;
    // The SP the skill blows have taken from the character's full SP.
    uint32_t m_uiSpSpent = 0;
};

// The 16-byte quest-script message (17/1): quest id, kind, value, flag, three zeros, dialog id,
// code.
std::vector<uint8_t> QuestScriptPayload(uint16_t usQuestId, int32_t iKind, uint16_t usValue, uint8_t ucFlag = 0,
                                        uint16_t usDialogId = 0);
// The quest's 32-byte progress entry (17/13): id, state 6 (8 when all kills are done is left to
// the game's rules), the kill counter of the first objective at byte 24.
std::vector<uint8_t> QuestEntryPayload(uint16_t usQuestId, uint8_t ucKills);
