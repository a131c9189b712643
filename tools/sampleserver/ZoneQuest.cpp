/*
 * Runs one quest through offered, taken, complete and done, together with the monster it hunts.
 * OnQuestRequest passes each message to OnRequest, which picks a handler by opcode; the handlers
 * change the state and collect answers, and OnQuestRequest logs and sends them. What has to wait
 * is left as flags and times for Tick, which returns the drop, the removal and the new Mossling as
 * they fall due. A 9/1 has to name the Mossling before a 9/43 can hit it, and a kill counts only
 * while the quest is taken.
 */
#include "tools/sampleserver/ZoneQuest.h"

#include "client/characters/quests/SampleQuests.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/ZoneStorage.h"
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>
#include <string>

namespace
{
constexpr uint16_t kQuestBagType = 9;
constexpr uint32_t kQuestMosslingHp = 120;
constexpr int32_t kQuestKindTake = 6;
constexpr int32_t kQuestKindComplete = 10;
constexpr int32_t kQuestKindPage = 2;
constexpr uint8_t kQuestStateRunning = 6;
// The give-up answer's codes: the quest abandoned, or refused (any other code).
constexpr uint16_t kQuestGiveUpDone = 2881;
constexpr uint16_t kQuestGiveUpRefused = 0;

// Call it after the fields have been read: AtEnd holds only once the reader has consumed them all,
// and Ok fails if a read ran past the end. On a bad size it fills the mismatch, and the caller
// returns without changing the quest.
bool Whole(ByteReader& rkPayload, size_t uiSize, ZoneGatherAnswer& rkOut, const char* pcWhat)
{
    if (rkPayload.Ok() && rkPayload.AtEnd() && rkPayload.Size() == uiSize)
        return true;
    rkOut.kMismatch = std::string(pcWhat) + " of " + std::to_string(rkPayload.Size()) + " bytes (" +
                      std::to_string(uiSize) + " expected)";
    return false;
}
}  // namespace

// The fields add up to 2 + 4 + 2 + 1 + 3 + 2 + 2 = 16 bytes. Taking or completing the quest
// repeats the quest id as the value, while a page puts the Sage's monster id there and names its
// dialog.
std::vector<uint8_t> QuestScriptPayload(uint16_t usQuestId, int32_t iKind, uint16_t usValue, uint8_t ucFlag,
                                        uint16_t usDialogId)
{
    std::vector<uint8_t> kOut;
    PutU16LE(kOut, usQuestId);
    PutU32LE(kOut, static_cast<uint32_t>(iKind));
    PutU16LE(kOut, usValue);
    PutU8(kOut, ucFlag);
    kOut.insert(kOut.end(), 3, 0);  // reserved
    PutU16LE(kOut, usDialogId);
    PutU16LE(kOut, 0);              // code
    return kOut;
}

// Quest 1 with two kills gives byte 0 = 1, byte 2 = 6 and byte 24 = 2, with zeros elsewhere. The
// state byte stays 6 for the third kill too.
std::vector<uint8_t> QuestEntryPayload(uint16_t usQuestId, uint8_t ucKills)
{
    std::vector<uint8_t> kOut(32, 0);
    kOut[0] = static_cast<uint8_t>(usQuestId);
    kOut[1] = static_cast<uint8_t>(usQuestId >> 8);
    kOut[2] = kQuestStateRunning;
    kOut[24] = ucKills;
    return kOut;
}

// rbPassOn matters only with a known answer, since OnQuestRequest returns false for an unknown one
// anyway. The cases that may pass a message on read it through a fresh reader, which leaves the
// position of rkPayload where it was for the next handler.
ZoneGatherAnswer ZoneQuest::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, double dNow,
                                      ZoneStorage& rkBag, bool& rbPassOn)
{
    rbPassOn = false;
    // Department and command become one number for the switch, 9/43 being 9 * 1024 + 43 = 9259;
    // this is unambiguous as long as commands stay below 1024.
    const int iOpcode = iDepartment * 1024 + iCommand;
    switch (iOpcode)
    {
    case 8 * 1024 + 10:
    {
        // Only the Old Sage's talk is the quest's; the storage he keeps hears it too.
        ByteReader kPeek(rkPayload.Data(), rkPayload.Size());
        const uint16_t usHandle = kPeek.U16();
        // Extra bytes are not tested here: a three-byte 8/10 naming the Sage goes on to Talk,
        // which records the mismatch.
        if (!kPeek.Ok() || usHandle != kViewNpc)
            return ZoneGatherAnswer{};
        rbPassOn = true;
        // The request goes on unread to the others.
        ByteReader kTalk(rkPayload.Data(), rkPayload.Size());
        return Talk(kTalk);
    }
    case 9 * 1024 + 1:
    {
        // The target is the battle code's (it answers the request); the attack needs it.
        ByteReader kPeek(rkPayload.Data(), rkPayload.Size());
        const uint16_t usHandle = kPeek.U16();
        rbPassOn = true;
        if (!kPeek.Ok() || !kPeek.AtEnd())
            return ZoneGatherAnswer{};
        // Any well-formed target is stored, not just the Mossling, so that a later 9/43 after a
        // change of target does not hit the Mossling. A malformed 9/1 keeps the previous target.
        m_usTarget = usHandle;
        if (usHandle != kViewMonsterA || !m_bMosslingUp)
            return ZoneGatherAnswer{};
        // The targeted Mossling's HP goes out as the target information (9/2): the spawn record
        // carries none, and the game attacks only a target with HP left.
        ZoneGatherAnswer kOut = KnownAnswer("target information of the Mossling");
        std::vector<uint8_t> kInfo = {0};
        PutU16LE(kInfo, kViewMonsterA);
        PutU32LE(kInfo, kQuestMosslingHp);
        PutU32LE(kInfo, kQuestMosslingHp);
        PutU32LE(kInfo, 0);
        PutU32LE(kInfo, 0);
        PutU8(kInfo, 0);
        // HP serial 0: the fatal hit's serial 1 (9/91) is the newer one.
        PutU16LE(kInfo, 0);
        kOut.kAnswers.push_back({9, 2, kInfo, "target: the Mossling at " + std::to_string(kQuestMosslingHp) + " HP"});
        return kOut;
    }
    case 8 * 1024 + 8:
    {
        // The act mode (1 walking, 2 running to the attack) goes out to the view, the own character
        // included; the request's check stays with the action checks.
        ByteReader kPeek(rkPayload.Data(), rkPayload.Size());
        const uint8_t ucMode = kPeek.U8();
        rbPassOn = true;
        // A bad size or mode gets no mismatch from here; it stays unknown and so reaches the
        // checks that report it.
        if (!kPeek.Ok() || !kPeek.AtEnd() || (ucMode != 1 && ucMode != 2))
            return ZoneGatherAnswer{};
        ZoneGatherAnswer kOut = KnownAnswer("act mode " + std::to_string(ucMode) + " into the view");
        std::vector<uint8_t> kMode;
        PutU16LE(kMode, kSampleOwnHandle);
        PutU8(kMode, ucMode);
        kOut.kAnswers.push_back({8, 9, kMode, ucMode == 2 ? "the battle mode" : "the peace mode"});
        return kOut;
    }
    case 9 * 1024 + 43: return Attack(rkPayload, dNow);
    case 9 * 1024 + 64:
    {
        // A skill at the Mossling is the skill code's; the other skill requests go on to the
        // action checks.
        ZoneGatherAnswer kOut = SkillBlow(rkPayload, dNow);
        rbPassOn = !kOut.bKnown;
        return kOut;
    }
    case 17 * 1024 + 17: return Choice(rkPayload);
    case 17 * 1024 + 2: return Answer(rkPayload, rkBag);
    case 17 * 1024 + 7: return GiveUp(rkPayload);
    default: return ZoneGatherAnswer{};
    }
}

// The count starts from zero, so Mosslings felled before the quest was taken do not help. A reward
// choice made earlier is kept.
void ZoneQuest::Take(ZoneGatherAnswer& rkOut)
{
    m_eState = State::kTaken;
    m_ucKills = 0;
    rkOut.kAnswers.push_back(
        {17, 1, QuestScriptPayload(kQuestSampleId, kQuestKindTake, kQuestSampleId), "quest 1 taken"});
}

// Answer calls this only in kComplete. Moving to kDone first means a repeated 17/2 pays nothing,
// and GiveUp does not lead back from there.
void ZoneQuest::HandIn(ZoneGatherAnswer& rkOut, ZoneStorage& rkBag)
{
    m_eState = State::kDone;
    rkOut.kAnswers.push_back(
        {17, 1, QuestScriptPayload(kQuestSampleId, kQuestKindComplete, kQuestSampleId), "quest 1 complete"});
    std::vector<uint8_t> kExp;
    PutU32LE(kExp, kQuestSampleExp);
    // The kill's 9/11 carries the Mossling's handle in this field; the quest's experience has no
    // monster to name.
    PutU16LE(kExp, 0xFFFF);
    rkOut.kAnswers.push_back({9, 11, kExp, "quest experience " + std::to_string(kQuestSampleExp)});
    // The fixed money reward joins the purse (a full purse stays full), and the game is told the
    // money it now carries, as after any payment.
    const uint64_t ulCarried = rkBag.GetCarriedMoney();
    // The room left is compared before adding, because an unsigned sum past the limit would wrap
    // round to a small purse.
    const uint64_t ulPurse = ulCarried > UINT64_MAX - kQuestSampleMoney ? UINT64_MAX : ulCarried + kQuestSampleMoney;
    rkBag.SetCarriedMoney(ulPurse);
    std::vector<uint8_t> kMoney;
    // The 64-bit amount goes out as two halves, the low one first, which makes eight little-endian
    // bytes.
    PutU32LE(kMoney, static_cast<uint32_t>(ulPurse));
    PutU32LE(kMoney, static_cast<uint32_t>(ulPurse >> 32));
    rkOut.kAnswers.push_back({4, 51, kMoney, "quest money: " + std::to_string(ulPurse) + " copper carried"});
    // Index 3 gives item 1001; index 2, or -1 when nothing was chosen, gives item 1003.
    const uint16_t usItem = kQuestSampleChoiceItem[m_iChoice == kQuestSampleChoiceIndex[1] ? 1 : 0];
    for (uint16_t usCell = 0; usCell < kStorageBagSlots; ++usCell)
    {
        // The location holds the bag type above the low ten bits and the cell in them: cell 5 is 9
        // * 1024 + 5 = 9221.
        const uint16_t usLocation = static_cast<uint16_t>(kQuestBagType << 10 | usCell);
        const std::optional<ZoneStorage::Cell> kCell = rkBag.Find(usLocation);
        if (!kCell || !kCell->Empty())
            continue;
        rkOut.kAnswers.push_back({12, 1, ItemCellPayload(usLocation, usItem),
                                  "quest reward " + std::to_string(usItem) + " in bag cell " + std::to_string(usCell)});
        return;
    }
}

// Only reads the state: kOffered gives the offer page, kComplete the hand-in page, kTaken and
// kDone the menu. The quest itself moves on when the dialog's 17/2 arrives.
ZoneGatherAnswer ZoneQuest::Talk(ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut = KnownAnswer("talk to the Old Sage about quest 1");
    // OnRequest has already matched the handle; it is read again only to bring the reader to the
    // end, as Whole demands.
    rkPayload.U16();
    if (!Whole(rkPayload, 2, kOut, "8/10"))
        return kOut;
    // The quest's page when the quest has something to say, else the Sage's menu.
    if (m_eState == State::kOffered)
        kOut.kAnswers.push_back({17, 1,
                                 QuestScriptPayload(kQuestSampleId, kQuestKindPage, kViewNpcMob, 0, kSampleQuestOfferDialog),
                                 "quest 1 offer page"});
    else if (m_eState == State::kComplete)
        kOut.kAnswers.push_back({17, 1,
                                 QuestScriptPayload(kQuestSampleId, kQuestKindPage, kViewNpcMob, 0, kSampleQuestHandInDialog),
                                 "quest 1 hand-in page"});
    else
    {
        std::vector<uint8_t> kNpc;
        PutU16LE(kNpc, kViewNpcMob);
        kOut.kAnswers.push_back({8, 28, kNpc, "the Old Sage's menu"});
    }
    return kOut;
}

// The request has no body, so the victim is the target of the last 9/1. While the Mossling is down
// a further attack is known but unanswered, which keeps one body from counting twice.
ZoneGatherAnswer ZoneQuest::Attack(ByteReader& rkPayload, double dNow)
{
    ZoneGatherAnswer kOut = KnownAnswer("attack on " + std::to_string(m_usTarget));
    if (!Whole(rkPayload, 0, kOut, "9/43"))
        return kOut;
    // Only the Mossling falls here; an attack on anything else gets no answer from this code.
    if (m_usTarget != kViewMonsterA || !m_bMosslingUp)
        return kOut;
    FellMossling(kOut, 1, dNow);
    return kOut;
}

// Does not test that the Mossling is up; the caller must. The answers are queued as swing, damage,
// fatal hit, experience and then progress.
void ZoneQuest::FellMossling(ZoneGatherAnswer& rkOut, uint16_t usHitSkill, double dNow)
{
    ZoneGatherAnswer& kOut = rkOut;
    std::vector<uint8_t> kSwing;
    PutU16LE(kSwing, kSampleOwnHandle);
    PutU16LE(kSwing, kViewMonsterA);
    PutU8(kSwing, 0);
    PutU16LE(kSwing, 800);
    std::vector<uint8_t> kDamage;
    PutU16LE(kDamage, kSampleOwnHandle);
    PutU16LE(kDamage, kViewMonsterA);
    PutU8(kDamage, 0);
    // The blow deals the full 120 HP, the same figure the target information gave, so a single one
    // is enough.
    PutU16LE(kDamage, static_cast<uint16_t>(kQuestMosslingHp));
    PutU32LE(kDamage, 0);
    PutU16LE(kDamage, 0);
    std::vector<uint8_t> kShown;
    PutU16LE(kShown, usHitSkill);
    PutU16LE(kShown, kSampleOwnHandle);
    PutU16LE(kShown, kViewMonsterA);
    PutU32LE(kShown, 0);
    PutU16LE(kShown, static_cast<uint16_t>(kQuestMosslingHp));
    PutU32LE(kShown, 1);
    kOut.kAnswers.push_back({9, 71, kSwing, "the swing at the Mossling"});
    kOut.kAnswers.push_back({9, 72, kDamage, "its damage"});
    kOut.kAnswers.push_back({9, 91, kShown, "the Mossling falls"});
    std::vector<uint8_t> kExp;
    PutU32LE(kExp, kQuestMosslingExp);
    PutU16LE(kExp, kViewMonsterA);
    kOut.kAnswers.push_back({9, 11, kExp, "the Mossling's experience " + std::to_string(kQuestMosslingExp)});
    // There is one drop handle, so at most one drop may lie at a time: a kill made while the last
    // drop is still there leaves nothing new.
    m_bDropDue = !m_bDropLying;
    m_bMosslingUp = false;
    // A kill at 10.0 is removed at the first step from 13.0 on.
    m_dRemoveAt = dNow + kQuestBodySeconds;
    if (m_eState == State::kTaken)
    {
        // Progress runs 1/3, 2/3, 3/3, and the third kill sets kComplete. A fourth finds the quest
        // no longer taken, so the counter stays at 3.
        ++m_ucKills;
        kOut.kAnswers.push_back({17, 13, QuestEntryPayload(kQuestSampleId, m_ucKills),
                                 "quest 1 progress " + std::to_string(m_ucKills) + "/" + std::to_string(kQuestSampleKills)});
        if (m_ucKills >= kQuestSampleKills)
            m_eState = State::kComplete;
    }
}

// Stores the choice in whatever state the quest is and sends no answer. It has to arrive before
// the 17/2 that hands the quest in, as HandIn reads it then.
ZoneGatherAnswer ZoneQuest::Choice(ByteReader& rkPayload)
{
    const uint16_t usQuest = rkPayload.U16();
    // Read as signed to compare with the index list; four bytes of FF appear as -1 in the log.
    const int32_t iValue = static_cast<int32_t>(rkPayload.U32());
    ZoneGatherAnswer kOut = KnownAnswer("reward choice " + std::to_string(iValue) + " for quest " + std::to_string(usQuest));
    if (!Whole(rkPayload, 6, kOut, "17/17"))
        return kOut;
    if (usQuest != kQuestSampleId || (iValue != kQuestSampleChoiceIndex[0] && iValue != kQuestSampleChoiceIndex[1]))
    {
        kOut.kMismatch = "17/17 names quest " + std::to_string(usQuest) + " reward " + std::to_string(iValue) +
                         ", not a selectable reward of quest 1";
        return kOut;
    }
    m_iChoice = iValue;
    return kOut;
}

// The size is 2 + 1 + 4 = 7 bytes. The step is only logged; what an answer of 1 means depends on
// the state alone, and in kTaken or kDone it changes nothing.
ZoneGatherAnswer ZoneQuest::Answer(ByteReader& rkPayload, ZoneStorage& rkBag)
{
    const uint16_t usQuest = rkPayload.U16();
    const uint8_t ucStep = rkPayload.U8();
    const uint32_t uiAnswer = rkPayload.U32();
    ZoneGatherAnswer kOut = KnownAnswer("quest " + std::to_string(usQuest) + " step " + std::to_string(ucStep) + " answer " +
                                  std::to_string(uiAnswer));
    if (!Whole(rkPayload, 7, kOut, "17/2"))
        return kOut;
    if (usQuest != kQuestSampleId || uiAnswer != 1)
        return kOut;  // another quest's dialog, or declined: nothing of this quest changes
    if (m_eState == State::kOffered)
        Take(kOut);
    else if (m_eState == State::kComplete)
        HandIn(kOut, rkBag);
    return kOut;
}

// Both outcomes are answered with the quest id echoed; the code tells them apart.
ZoneGatherAnswer ZoneQuest::GiveUp(ByteReader& rkPayload)
{
    const uint16_t usQuest = rkPayload.U16();
    ZoneGatherAnswer kOut = KnownAnswer("give up quest " + std::to_string(usQuest));
    if (!Whole(rkPayload, 2, kOut, "17/7"))
        return kOut;
    // Only a quest under way (or complete but not handed in) can be given up; it is offered again.
    const bool bHeld = usQuest == kQuestSampleId && (m_eState == State::kTaken || m_eState == State::kComplete);
    std::vector<uint8_t> kAck;
    PutU16LE(kAck, usQuest);
    PutU16LE(kAck, bHeld ? kQuestGiveUpDone : kQuestGiveUpRefused);
    kOut.kAnswers.push_back({17, 8, kAck, bHeld ? "quest 1 given up" : "give-up refused: the quest is not held"});
    if (bHeld)
    {
        // The kills and the choice go with the quest, so a second try starts afresh. The target,
        // the drop and the Mossling's timers belong to the hunt, not the quest, and run on.
        m_eState = State::kOffered;
        m_ucKills = 0;
        m_iChoice = -1;
    }
    return kOut;
}

// A second pick-up of the same drop gets false, as does one before Tick has laid it down. Clearing
// the flag lets the next kill leave a drop again.
bool ZoneQuest::TakeDrop(uint16_t usHandle)
{
    if (usHandle != kQuestDropHandle || !m_bDropLying)
        return false;
    m_bDropLying = false;
    return true;
}

// A negative time means that timer is off, so dNow must not be negative. Each flag or time is
// cleared as it fires, which sends its message once however often Tick is called.
std::vector<ZoneViewMessage> ZoneQuest::Tick(double dNow, uint32_t uiX, uint32_t uiY)
{
    std::vector<ZoneViewMessage> kOut;
    if (m_bDropDue)
    {
        // 7/11: count, then handle, item id, x, y, the dropper's handle and the flags: beside
        // where the Mossling stood (a step aside, so the next one does not stand on it).
        m_bDropDue = false;
        m_bDropLying = true;
        // Starts from the given position, so the drop has a place even if ViewSpawnPlace sets
        // none.
        uint32_t uiDropX = uiX;
        uint32_t uiDropY = uiY;
        ViewSpawnPlace(kViewMonsterA, uiX, uiY, uiDropX, uiDropY);
        std::vector<uint8_t> kDrop;
        PutU8(kDrop, 1);
        PutU16LE(kDrop, kQuestDropHandle);
        PutU16LE(kDrop, kQuestDropItem);
        // The sum is made in signed 64 bits because the offsets can be negative: a place at 1000,
        // 500 puts the drop at 920, 540.
        PutU32LE(kDrop, static_cast<uint32_t>(static_cast<int64_t>(uiDropX) + kQuestDropDx));
        PutU32LE(kDrop, static_cast<uint32_t>(static_cast<int64_t>(uiDropY) + kQuestDropDy));
        PutU16LE(kDrop, kViewMonsterA);
        PutU8(kDrop, 0);
        kOut.push_back({7, 11, kDrop, "the Mossling's drop on the ground"});
    }
    if (m_dRemoveAt >= 0.0 && dNow >= m_dRemoveAt)
    {
        m_dRemoveAt = -1.0;
        std::vector<uint8_t> kRemove;
        PutU16LE(kRemove, kViewMonsterA);
        kOut.push_back({7, 14, kRemove, "the fallen Mossling leaves the view"});
        // Counted from this step, not from the planned removal: a body due at 13.0 but removed at
        // 13.5 brings the new Mossling from 15.5 on. The test below therefore cannot pass in the
        // same step.
        m_dRespawnAt = dNow + kQuestRespawnSeconds;
    }
    if (m_dRespawnAt >= 0.0 && dNow >= m_dRespawnAt)
    {
        m_dRespawnAt = -1.0;
        // From here on 9/1 and 9/43 work on the Mossling again; the handle is the same, so a
        // target remembered from before still holds.
        m_bMosslingUp = true;
        uint32_t uiMobX = uiX;
        uint32_t uiMobY = uiY;
        ViewSpawnPlace(kViewMonsterA, uiX, uiY, uiMobX, uiMobY);
        // The spawn takes the place as signed offsets from uiX and uiY, hence the subtraction
        // after the casts.
        kOut.push_back(ViewMobSpawn(kViewMonsterA, kViewMonsterMob, static_cast<int32_t>(uiMobX) - static_cast<int32_t>(uiX),
                                    static_cast<int32_t>(uiMobY) - static_cast<int32_t>(uiY), uiX, uiY,
                                    "a new Mossling"));
    }
    return kOut;
}

// False lets the message go on, and that can happen after answers were sent: a 9/1 at the standing
// Mossling sends its 9/2 here and still returns false, for the battle code to answer as well.
bool ZoneConnection::OnQuestRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    bool bPassOn = false;
    ZoneGatherAnswer kAnswer = m_kQuest.OnRequest(iDepartment, iCommand, rkPayload, m_dNow, m_kStorage, bPassOn);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
    {
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    }
    return !bPassOn;
}
