// The in-game state's BAT (department 9) handlers: target gauges, the own HP and SP, experience,
// level-ups, abnormal states, skill casts, swings and their hits, cast interruptions and results.
// Hits are built into hit records with their hit words and handed to the acting character's hit
// queue, which applies them when its animation reaches the hit. Every body is read through a
// bounded reader: a message shorter than its fields is dropped, record lists take only the whole
// records they hold, and an abnormal-state index outside the known states is ignored.
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/events/DeferredEvents.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/manager/SpawnRecords.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/handlers/GameSkillEffects.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/view/GameView.h"
#include "client/ui/controls/BlindOverlay.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "client/world/effect/HitResultEffect.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace game_handlers;

namespace game_handlers
{
namespace
{
// Exclusive bound for an abnormal-state index. The extra one makes an index equal to kAbStateCount
// still acceptable, so IsStateIndexInRange passes 0 up to and including kAbStateCount.
constexpr uint32_t kAbStateIndexLimit = PlayerSpawnRecord::kAbStateCount + 1;  // 49 bytes of bits
// Duration handed to AddAbState for a state without an end. Times from the server are unsigned
// milliseconds, so a converted duration is zero or more and cannot collide with this negative
// mark.
constexpr float kPermanentSeconds = -3.0f;
// The AbState row's flag that lets the state set by the server (9/42) show its effects.
constexpr size_t kAbStateEffectFlagOffset = 252;
// Keys of the message texts. A kText key belongs to GetTextByHash and a kText2 key to
// GetText2ByHash; the two lookups are separate, so a key has to go to the one its prefix names.
constexpr uint32_t kTextStunned = 0x4EFACDCB;
constexpr uint32_t kTextSilenced = 0x6808C3CC;
constexpr uint32_t kTextBound = 0x0A653383;
constexpr uint32_t kText2State337 = 0x4F19C4B8;
constexpr uint32_t kTextStateEnded1 = 0xE5493047;
constexpr uint32_t kTextStateEnded2 = 0x2D582C7D;
constexpr uint32_t kTextExpLost = 0xAB03F4E8;
constexpr uint32_t kText2Skill4520 = 0x90A492AE;
constexpr uint32_t kText2SkillError7281 = 0xE72A517C;
constexpr uint32_t kText2SkillError7282 = 0x9FEDBEC2;
constexpr uint32_t kTextSkillUseOther = 0xE85E342A;
constexpr uint32_t kText2SkillUse4052 = 0x0B4B3476;
// The level whose level-up tells of the guild wars in the guild-war notice window.
constexpr uint8_t kGuildWarNoticeLevel = 20;
constexpr uint32_t kTextGuildWarNotice = 0x6BABCEC5;
// While the main character carries this state, StartCooldownUnlessBlocked starts no skill
// cooldown.
constexpr uint32_t kNoCooldownState = 31;
// Bytes of one skill hit: target 2, flags 1, a second flag byte 1, damage 4, remaining HP 4, HP
// sequence number 2. The size has to match the reads in both loops that cut records with it.
constexpr size_t kSkillHitSize = 14;
// Bytes of one area hit: target 2, remaining HP 4, extra hit bits 4, flags 1, HP sequence number
// 2.
constexpr size_t kAreaHitSize = 13;
// Bytes of one skill-effect record as ApplySkillEffectRecord reads it: target 2, HP 4, damage 2,
// serial 4.
constexpr size_t kSkillEffectSize = 12;
// Indexed by the result code minus 4032, so the order of the entries is the order of the codes
// 4032 to 4047.
constexpr uint32_t kSkillUseTexts[16] = {0x17380921, 0x2594457D, 0x258B4C7B, 0x233D0568, 0xCD4D0A1D, 0x1C4C0977,
                                         0x1E3D0573, 0xC9E9C6D8, 0xD4F5BC24, 0x84F8B9D8, 0xCD490130, 0x277C607E,
                                         0x7EFDAFD8, 0xD5FA042C, 0xD0F2FE09, 0x82ACBABB};

// The caster's server position becomes the point the server gives for its skill.
void SetSkillServerPosition(Char* pkCaster, int32_t iX, int32_t iY)
{
    pkCaster->SetServerPosition(static_cast<float>(iX), static_cast<float>(iY));
}

// Whether an abnormal-state index from the server names a state a record can hold.
bool IsStateIndexInRange(int32_t iIndex)
{
    return iIndex >= 0 && static_cast<uint32_t>(iIndex) < kAbStateIndexLimit;
}

// The text with its first "%d" or "%u" replaced by the number; any other '%' stays as it stands.
void SubstituteNumber(char* pcOut, size_t uiSize, const char* pcFormat, uint32_t uiNumber)
{
    // A null format becomes an empty line instead of reaching std::string, whose construction from
    // null is undefined.
    std::string kLine = pcFormat != nullptr ? pcFormat : "";
    // "%d" is looked for through the whole text before "%u" is tried, and one placeholder at most
    // is replaced: "Lost %d of %d" with 250 gives "Lost 250 of %d".
    size_t uiAt = kLine.find("%d");
    if (uiAt == std::string::npos)
        uiAt = kLine.find("%u");
    if (uiAt != std::string::npos)
        kLine.replace(uiAt, 2, std::to_string(uiNumber));
    // The line goes out as an argument of "%s", so a '%' left in it is not taken for a format. A
    // line longer than the buffer is cut and still terminated.
    std::snprintf(pcOut, uiSize, "%s", kLine.c_str());
}

// The texts of an abnormal state given to the main character, by its row's kind.
void PrintAddedStateTexts(GameFrameWork& rkState, uint32_t uiStateIndex)
{
    // A state without a row prints nothing at all, the extra line of state 337 included, because
    // the return comes before both.
    ByteReader kRow;
    if (!FindAbStateRowByIndex(uiStateIndex, kRow))
        return;
    switch (AbStateKind(kRow))
    {
    case 3: rkState.PrintSystemMessage(GetTextByHash(kTextStunned)); break;
    case 4: rkState.PrintSystemMessage(GetTextByHash(kTextSilenced)); break;
    case 5: rkState.PrintSystemMessage(GetTextByHash(kTextBound)); break;
    default: break;
    }
    // This line comes in addition to the one chosen by the row's kind, not instead of it.
    if (uiStateIndex == 337)
        rkState.PrintSystemMessage(GetText2ByHash(kText2State337));
}

// The character's dead flag when a hit leaves it with no HP.
void MarkDead(uint16_t usHandle)
{
    // The flag is set when the message arrives, while the hit itself may still be waiting for its
    // blow. An unknown handle is ignored.
    if (Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
        pkChar->SetKilled(true);
}

// One hit as a battle message gives it: the hit word (value in the low 16 bits, result bits
// above), the target, a 16-bit extra value (the HP sequence number), the target's remaining HP and
// the apply flag.
struct BattleHit
{
    // The order of the fields matters: the handlers fill this struct by position in braces, so
    // moving a field would silently put values in the wrong place.
    uint32_t uiHitWord = 0;
    uint16_t usTarget = 0xFFFF;
    uint16_t usExtra = 0;
    int32_t iRemainingHp = 0;
    uint8_t ucFlag = 0;
};

// A skill's use as the casting character keeps it until its hits land.
struct SkillUseRecord
{
    // A use with the id 0xFFFF names no skill.
    uint16_t usSkillId = 0xFFFF;
    // Becomes the key of the group on the caster. The cast handlers store the server's use id here
    // so that later hits can find the group; the handlers whose message already brings the hits
    // leave it 0.
    uint16_t usExtra = 0;
    // Empty when a cast is announced before its hits; AppendToPendingUse then fills the group on
    // the caster, not this record.
    std::vector<BattleHit> kHits;
};

// A battle hit as the characters' hit record. Adding applies the remaining HP at once; the rest
// waits for the blow.
void AddHit(DamageEventQueue& rkQueue, const BattleHit& kHit)
{
    rkQueue.Add(kHit.uiHitWord, kHit.usTarget, kHit.usExtra, kHit.iRemainingHp, kHit.ucFlag);
}

// The skill use waits on the caster keyed by its use id until the skill fires.
void PushSkillUse(Char* pkCaster, const SkillUseRecord& kRecord)
{
    if (pkCaster == nullptr)
        return;
    // The group is built completely before it is pushed, since the move gives its ownership to the
    // caster and leaves spGroup null.
    auto spGroup = std::make_unique<SkillHitGroup>();
    spGroup->usSkillViewId = kRecord.usSkillId;
    spGroup->usKey = kRecord.usExtra;
    for (const BattleHit& kHit : kRecord.kHits)
        AddHit(spGroup->kHits, kHit);
    pkCaster->Push(std::move(spGroup));
}

// A swing's hit joins the attacker's queued attack and lands at its blow (at once without one).
void AddToCurrentAttack(Char* pkAttacker, const BattleHit& kHit)
{
    // AddHits takes a whole queue, so the single hit is wrapped in a temporary one.
    DamageEventQueue kHits;
    AddHit(kHits, kHit);
    pkAttacker->AddHits(kHits);
}

// The hit joins the caster's pending use of the id; false when none waits.
bool AppendToPendingUse(Char* pkCaster, uint16_t usUseId, const BattleHit& kHit)
{
    // The pointer leads into a group the caster holds, so the hit is added in place and nothing
    // has to be pushed again. It is not kept beyond this call.
    DamageEventQueue* pkHits = pkCaster->FindSkillGroup(usUseId);
    if (pkHits == nullptr)
        return false;
    AddHit(*pkHits, kHit);
    return true;
}

// The hit lands at once with the caster as attacker.
void ApplyHitNow(Char* pkCaster, const BattleHit& kHit)
{
    DamageEventQueue kQueue;
    AddHit(kQueue, kHit);
    kQueue.ApplyAllFrom(pkCaster);
}

// Every hit the character still holds lands now: its attacks', then its skill uses'.
void FlushHits(Char* pkChar)
{
    pkChar->Flush();
    pkChar->ApplySkillGroups(pkChar);
}

// A stopped attack shows the hits it still holds before its action ends.
void StopAttack(Char* pkAttacker)
{
    // Flushes the attacks' hits but not the skill uses, which FlushHits would also apply; pending
    // skill groups stay on the character.
    pkAttacker->Flush();
    pkAttacker->CancelAction(0);
}

// The swing starts on the defender (when it is another known character) and waits for its hits.
void QueueAttack(Char* pkAttacker, int32_t iKind, float fSeconds, uint16_t usDefender)
{
    Char* pkDefender = CharMgr::Get().FindByHandle(usDefender);
    // With an unknown defender, or the attacker itself, no attack motion is started here, but the
    // entry below is queued all the same, so the hits that follow still find an attack to join.
    if (pkDefender != nullptr && pkDefender != pkAttacker)
        pkAttacker->StartAttackOn(pkDefender, iKind);
    auto spEntry = std::make_unique<AttackEntry>();
    spEntry->iAttackIndex = iKind;
    // The start is taken from the attacker's own frame time and the delay is in seconds, so the
    // caller has to convert the server's milliseconds first.
    spEntry->fStartTime = pkAttacker->GetFrameTime();
    spEntry->fDelay = fSeconds;
    pkAttacker->AddAttack(std::move(spEntry));
}

bool CarriesState(const Char& kChar, uint32_t uiStateIndex)
{
    return kChar.HasAbStateOfKind(uiStateIndex);
}

void StartCooldownUnlessBlocked(uint16_t usSkillId, float fTime)
{
    // The main character is tested before it is dereferenced in CarriesState. The id 0xFFFF stands
    // for no skill and starts nothing.
    if (g_PKMAINCHAR == nullptr || usSkillId == 0xFFFF || CarriesState(*g_PKMAINCHAR, kNoCooldownState))
        return;
    StartSkillCooldown(usSkillId, fTime, 0.0f, 0.0f);
}

// The abnormal state's effect name from its view row; false for none ("-" or empty).
bool StateEffectName(uint32_t uiStateIndex, char (&acName)[33])
{
    // The name is reached in two steps, from the state's row to its view row. When either is
    // missing, acName is left unwritten, so callers may read it only after a true result.
    ByteReader kRow;
    ByteReader kView;
    if (!FindAbStateRowByIndex(uiStateIndex, kRow) || !FindAbStateViewRow(kRow, kView))
        return false;
    AbStateViewEffectName(kView, acName);
    return acName[0] != '\0' && std::strcmp(acName, "-") != 0;
}

// One record of a skill effect (9/90, 9/91) on its target.
void ApplySkillEffectRecord(GameFrameWork& rkState, uint16_t usSkillId, ByteReader& rkRecord)
{
    // All four fields are read before the one Ok test, and nothing is changed until it passes, so
    // a cut record has no partial effect.
    const uint16_t usTarget = rkRecord.U16();
    const int32_t iHp = rkRecord.I32();
    const uint16_t usDamage = rkRecord.U16();
    const uint32_t uiSerial = rkRecord.U32();
    if (!rkRecord.Ok())
        return;
    Char* pkTarget = CharMgr::Get().FindByHandle(usTarget);
    if (pkTarget == nullptr)
        return;
    // These three skills show no damage reaction on the target. On_NC_BAT_HITRESULT_CMD leaves out
    // the same three numbers, there compared with its state.
    const bool bQuiet = usSkillId == 14 || usSkillId == 339 || usSkillId == 391;
    if (!bQuiet && usDamage > 0)
        pkTarget->TryActDamage(static_cast<uint32_t>(usDamage), false);
    if (iHp == 0)
    {
        // At zero HP a mob of type 8 to 10 plays its sequence 300; any other target shows its
        // attacks' held hits and drops its action.
        if (pkTarget->IsMobOfType8To10())
            pkTarget->PlaySequence300();
        else
            StopAttack(pkTarget);
    }
    else
    {
        // The serial is 32 bits wide in the record, but the HP sequence number has 16, so the low
        // half is kept: 65537 is passed on as 1.
        pkTarget->ApplyServerHP(static_cast<uint16_t>(uiSerial), iHp);
        // The target-of-target gauge keeps its own HP on the character, so a target shown there
        // needs this second update or its gauge would lag behind.
        if (rkState.Battle().GetTargetOfTarget() == usTarget)
            pkTarget->ApplyServerTotHp(static_cast<uint16_t>(uiSerial), iHp);
    }
    // A maximum HP of 1 counts as 2, so such a character is not taken as full at 1 HP. The result
    // is left out for mobs and for zero damage at full HP: damage 0 at 500 of 500 shows nothing,
    // damage 0 at 400 of 500 does.
    const int32_t iFull = pkTarget->GetMaxHp() == 1 ? 2 : pkTarget->GetMaxHp();
    if (!pkTarget->IsMob() && !(usDamage == 0 && pkTarget->GetHp() >= iFull))
        HitResultEffect::Get().Show(usTarget, usDamage);
    // The last argument is 1 for the struck target; the handlers that call this function pass 0
    // for the caster.
    AttachSkillEffectToChar(pkTarget, usSkillId, 1);
}

// The skill-use texts of 9/52.
uint32_t SkillUseText(uint16_t usResult, bool& rbSecondTable)
{
    // Tells the caller which text lookup the returned key belongs to. It is written on every path,
    // so the caller need not rely on its earlier value.
    rbSecondTable = usResult == 4052;
    if (rbSecondTable)
        return kText2SkillUse4052;
    // For example, 4035 reads entry 3. Both ends have to be tested, since a code below 4032 would
    // give a negative index and one above 4047 would run past the sixteen entries.
    if (usResult >= 4032 && usResult <= 4047)
        return kSkillUseTexts[usResult - 4032];
    return kTextSkillUseOther;
}
}  // namespace
}  // namespace game_handlers

// Fills the gauge of the selected target (kind 0) or of that target's own target (kind 1) and
// records the latter's handle, which other handlers compare with to keep its HP current. Like the
// other handlers here, it leaves through HandledLength on every path, dropped messages included.
int GameBattle::On_NC_BAT_TARGETINFO_CMD(ByteReader& rkPayload)
{
    const uint8_t ucKind = rkPayload.U8();
    const uint16_t usHandle = rkPayload.U16();
    const int32_t iHp = rkPayload.I32();
    const int32_t iMaxHp = rkPayload.I32();
    const int32_t iSp = rkPayload.I32();
    const int32_t iMaxSp = rkPayload.I32();
    const uint8_t ucGrade = rkPayload.U8();
    const uint16_t usStamp = rkPayload.U16();
    if (!rkPayload.Ok() || ucKind > 1)
        return HandledLength(rkPayload);
    // The invalid handle clears the target-of-target for kind 1. For kind 0 it changes nothing;
    // the selection is cleared by On_NC_BAT_TARGET_CMD.
    if (usHandle == 0xFFFF)
    {
        if (ucKind == 1)
        {
            m_rkGame.Hud().ShowTargetWindows(ucKind, ucGrade, false, nullptr);
            m_usTargetOfTarget = 0xFFFF;
            os::OutputDebugStringA("TOT Invalid_handle\n");
        }
        return HandledLength(rkPayload);
    }
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    if (ucKind == 0)
    {
        pkChar->ApplyServerHP(usStamp, iHp);
        pkChar->SetMaxHp(iMaxHp);
        pkChar->SetSp(iSp);
        pkChar->SetMaxSp(iMaxSp);
        // A newly reported target makes the former target-of-target meaningless, so it is
        // forgotten until a kind 1 message names the next one.
        m_usTargetOfTarget = 0xFFFF;
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->SelectTarget(pkChar);
    }
    else
    {
        // Kind 1 writes the separate target-of-target HP and maximum, not the character's own HP.
        // The SP values of the message are not used for it.
        pkChar->ApplyServerTotHp(usStamp, iHp);
        pkChar->SetTotMaxHp(iMaxHp);
        m_usTargetOfTarget = usHandle;
    }
    m_rkGame.Hud().ShowTargetWindows(ucKind, ucGrade, true, pkChar);
    return HandledLength(rkPayload);
}

// The gain is not added here but queued with the handle that came with it, so the experience
// changes when the deferred event is carried out.
int GameBattle::On_NC_BAT_EXP_CMD(ByteReader& rkPayload)
{
    const uint32_t uiAmount = rkPayload.U32();
    const uint16_t usHandle = rkPayload.U16();
    if (rkPayload.Ok())
        DeferredEventQueue::Get().QueueExpGain(uiAmount, usHandle);
    return HandledLength(rkPayload);
}

constexpr size_t kOwnStatusBlockSize = 228;

// Queues the own level-up and then does what depends on the level alone: the aura, the vault,
// quest news, the guild-war notice and beginner tips. These run at once and do not wait for the
// queued event. Only the level byte is required.
int GameBattle::On_NC_BAT_MYLEVELUP_CMD(ByteReader& rkPayload)
{
    const uint8_t ucLevel = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // The handle and the new 228-byte status block follow; the block is taken only when the
    // message holds it whole.
    uint16_t usHandle = 0xFFFF;
    // The span owns no bytes; it is a view of the message body. It stays empty, with the handle at
    // 0xFFFF, when the block did not arrive whole.
    std::span<const uint8_t> kStatus;
    // The handle and the block are taken together or not at all: 2 + 228 = 230 bytes must remain.
    // With 229 left neither is read, and the level-up is queued with the level alone.
    if (rkPayload.Remaining() >= 2 + kOwnStatusBlockSize)
    {
        usHandle = rkPayload.U16();
        kStatus = rkPayload.Span(kOwnStatusBlockSize);
    }
    DeferredEventQueue::Get().QueueOwnLevelUp(ucLevel, usHandle, kStatus);
    if (ucLevel == 120 && g_PKMAINCHAR != nullptr && IsAuraClass(g_PKMAINCHAR->GetClassId()))
        AttachAuraEffectNow(static_cast<Char*>(g_PKMAINCHAR), "Aura120");
    m_rkGame.Hud().RefreshVaultOnLevelUp();
    m_rkGame.Quests().ShowQuestNewsOnLevelUp(ucLevel);
    // The dynamic_cast yields null both for a window that does not exist and for one of another
    // type, so the notice is skipped in either case.
    if (ucLevel == kGuildWarNoticeLevel)
        if (auto* pkNotice = dynamic_cast<GuildWarInformWin*>(m_rkGame.GetWindows().m_pkGuildWarInformWin))
            pkNotice->ShowNotice(GetTextByHash(kTextGuildWarNotice));
    // The beginner tips of the second and third level.
    if (ucLevel == 2 || ucLevel == 3)
        m_rkGame.Hud().RaiseBeginnerTip(ucLevel == 2 ? 3 : 9);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_LEVELUP_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint16_t usWaitFor = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // Queued before the character is looked up, so the event is kept even for a handle that is
    // unknown at this moment.
    DeferredEventQueue::Get().QueueOtherLevelUp(usHandle, usWaitFor);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr || !IsAuraClass(pkChar->GetClassId()))
        return HandledLength(rkPayload);
    // The aura is attached only when the character's aura level already reads 120; the message
    // itself carries no level.
    if (pkChar->GetAuraLevel() == 120)
        AttachAuraEffectNow(pkChar, "Aura120");
    return HandledLength(rkPayload);
}

// Applies the main character's HP and copies the result into the player data. The death is taken
// from the change of the character's HP, not from the message value alone.
int GameBattle::On_NC_BAT_HP_CMD(ByteReader& rkPayload)
{
    const int32_t iHp = rkPayload.I32();
    const uint16_t usStamp = rkPayload.U16();
    if (!rkPayload.Ok() || g_PKMAINCHAR == nullptr)
        return HandledLength(rkPayload);
    // Has to be read before ApplyServerHP, because Die is called only on the step from non-zero to
    // zero. A second message with 0 HP finds 0 here and does not start the death again.
    const int32_t iBefore = g_PKMAINCHAR->GetHp();
    g_PKMAINCHAR->ApplyServerHP(usStamp, iHp);
    // The value is read back from the character instead of taken from the message, so the player
    // data and the character agree whatever ApplyServerHP made of it.
    PlayerCharData::Get().SetHP(g_PKMAINCHAR->GetHp());
    if (iBefore != 0 && g_PKMAINCHAR->GetHp() == 0)
        g_PKMAINCHAR->Die();
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SP_CMD(ByteReader& rkPayload)
{
    const int32_t iSp = rkPayload.I32();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // The player data takes the SP even when no main character exists yet. SP carries no sequence
    // number, so the last message received wins.
    PlayerCharData::Get().SetSP(iSp);
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SetSp(iSp);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_IGNORED16_CMD(ByteReader& rkPayload)
{
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_EXPLOSS_CMD(ByteReader& rkPayload)
{
    const uint32_t uiAmount = rkPayload.U32();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    char acLine[256];
    // The text comes from a table, so the number is put in by substitution and the text is never
    // used as a printf format.
    SubstituteNumber(acLine, sizeof(acLine), GetTextByHash(kTextExpLost), uiAmount);
    m_rkGame.PrintSystemMessage(acLine);
    PlayerCharData::Get().SubExp(uiAmount);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_ABSTATEADD_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const int32_t iIndex = rkPayload.I32();
    if (!rkPayload.Ok() || !IsStateIndexInRange(iIndex))
        return HandledLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    const uint32_t uiIndex = static_cast<uint32_t>(iIndex);
    const GameViewSeams& kSeams = GetGameViewSeams();
    // The seam is an optional callback, hence the test before the call. When it answers true it
    // has taken the change over, and the state must not be added here as well. Its last argument
    // is true for adding and false for removing.
    if (kSeams.kQueuedAbStateBit && kSeams.kQueuedAbStateBit(usHandle, uiIndex, true))
        return HandledLength(rkPayload);
    // This message carries no time, so the state is added without an end. The texts need both a
    // successful add and the main character as its bearer.
    if (pkChar->AddAbState(uiIndex, kPermanentSeconds, false) && pkChar == g_PKMAINCHAR)
        PrintAddedStateTexts(m_rkGame, uiIndex);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_ABSTATERESET_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const int32_t iIndex = rkPayload.I32();
    if (!rkPayload.Ok() || !IsStateIndexInRange(iIndex))
        return HandledLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    const uint32_t uiIndex = static_cast<uint32_t>(iIndex);
    const GameViewSeams& kSeams = GetGameViewSeams();
    if (kSeams.kQueuedAbStateBit && kSeams.kQueuedAbStateBit(usHandle, uiIndex, false))
        return HandledLength(rkPayload);
    pkChar->RemoveAbState(uiIndex);
    // From here on only the main character is concerned: the ending texts and the blinding overlay
    // belong to the player's own screen.
    if (pkChar != g_PKMAINCHAR)
        return HandledLength(rkPayload);
    ByteReader kRow;
    // A missing row skips the texts but not the overlay test below, so a blinding state still
    // clears the screen. Kinds other than 1 and 2 end without a text.
    if (FindAbStateRowByIndex(uiIndex, kRow))
    {
        const uint32_t uiKind = AbStateKind(kRow);
        if (uiKind == 1)
            m_rkGame.PrintSystemMessage(GetTextByHash(kTextStateEnded1));
        else if (uiKind == 2)
            m_rkGame.PrintSystemMessage(GetTextByHash(kTextStateEnded2));
    }
    if (uiIndex == 76 || uiIndex == 370)
    {
        // The blinding ended early: the darkness fades out within a second.
        if (BlindOverlay* pkOverlay = m_rkGame.GetScreenOverlay())
            pkOverlay->EndSoon();
    }
    return HandledLength(rkPayload);
}

// Gives the main character a state with its remaining time. A new state prints its texts and may
// stop automatic movement; a blinding state darkens the screen as well.
int GameBattle::On_NC_BAT_ABSTATEINFORM_CMD(ByteReader& rkPayload)
{
    const int32_t iIndex = rkPayload.I32();
    const uint32_t uiMilliseconds = rkPayload.U32();
    if (!rkPayload.Ok() || !IsStateIndexInRange(iIndex) || g_PKMAINCHAR == nullptr)
        return HandledLength(rkPayload);
    const uint32_t uiIndex = static_cast<uint32_t>(iIndex);
    // All bits set means no end. Other values turn from milliseconds into seconds, so 2500 becomes
    // 2.5.
    const float fSeconds = uiMilliseconds == 0xFFFFFFFFu ? kPermanentSeconds : uiMilliseconds * 0.001f;
    const GameViewSeams& kSeams = GetGameViewSeams();
    ByteReader kRow;
    // The row is looked up only after the add has succeeded, and both are needed for the texts.
    // The state is on the character by the time the seam is asked, and a true answer from it ends
    // the handler before the texts and the darkening.
    if (g_PKMAINCHAR->AddAbState(uiIndex, fSeconds, false) && FindAbStateRowByIndex(uiIndex, kRow))
    {
        if (kSeams.kQueuedAbStateBit && kSeams.kQueuedAbStateBit(g_PKMAINCHAR->GetHandle(), uiIndex, true))
            return HandledLength(rkPayload);
        const uint32_t uiKind = AbStateKind(kRow);
        PrintAddedStateTexts(m_rkGame, uiIndex);
        // States of kinds 6 and 7 end automatic running and following, which would otherwise keep
        // steering the character.
        if (uiKind == 6 || uiKind == 7)
            m_rkGame.Action().StopAutoRunAndFollow();
    }
    // This test stands outside the block above, so the darkness is started also when AddAbState
    // returned false, for instance to begin it anew.
    if (uiIndex == 76 || uiIndex == 370)
    {
        // The blinding darkens the screen for the state's keep time (its SubAbState row's
        // milliseconds, 0.01 without one) and fades out over the last three quarters of it.
        CharAbStateRow kState;
        CharSubAbState kSub;
        // fKeep is in milliseconds and comes from the table, not from the time in the message.
        // With 8000 the overlay gets 8 seconds in all and 6 for the fade; without a row, 0.01
        // milliseconds is over practically at once.
        const float fKeep = CharAbStateRow::FindByStateIndex(uiIndex, kState) && CharSubAbState::FindByName(kState.acSubName, kSub)
                                ? static_cast<float>(kSub.uiDurationMs)
                                : 0.01f;
        if (BlindOverlay* pkOverlay = m_rkGame.GetScreenOverlay())
            pkOverlay->Start(fKeep * 0.001f, fKeep * 0.75f * 0.001f);
    }
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_ABSTATESET_CMD(ByteReader& rkPayload)
{
    const uint16_t usIndex = rkPayload.U16();
    // The index takes 16 bits here, and the two bytes after it are passed over to reach the time.
    rkPayload.Skip(2);
    const uint32_t uiMilliseconds = rkPayload.U32();
    // The index is unsigned, so the upper bound is the whole range test.
    if (!rkPayload.Ok() || g_PKMAINCHAR == nullptr || usIndex >= kAbStateIndexLimit)
        return HandledLength(rkPayload);
    ByteReader kRow;
    ByteReader kView;
    // The view row is required here: a state without one is not added at all, while
    // On_NC_BAT_ABSTATEINFORM_CMD adds it without looking for a view.
    if (!FindAbStateRowByIndex(usIndex, kRow) || !FindAbStateViewRow(kRow, kView))
        return HandledLength(rkPayload);
    const float fSeconds = uiMilliseconds == 0xFFFFFFFFu ? kPermanentSeconds : uiMilliseconds * 0.001f;
    // The state's effects show only when its view row names an effect and its row's flag asks
    // for them; otherwise it is added quietly.
    char acEffect[33];
    AbStateViewEffectName(kView, acEffect);
    // Either reason is enough for quiet. It is passed on to AddAbState only; the texts of a newly
    // added state are printed in both cases.
    const bool bQuiet = std::strcmp(acEffect, "-") == 0 || RowU32(kRow, kAbStateEffectFlagOffset) == 0;
    if (g_PKMAINCHAR->AddAbState(usIndex, fSeconds, bQuiet))
        PrintAddedStateTexts(m_rkGame, usIndex);
    return HandledLength(rkPayload);
}

// Ends the skill attempt on the client, with its action mode, casting bar and running action, and
// then prints the text for the server's result code.
int GameBattle::On_NC_BAT_SKILLUSE_ACK(ByteReader& rkPayload)
{
    const uint16_t usResult = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    m_rkGame.Action().SetActionMode(0);
    CancelCastingBar();
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->HasCurrentAction())
        g_PKMAINCHAR->CancelAction(0);
    bool bSecond = false;
    const uint32_t uiKey = SkillUseText(usResult, bSecond);
    // The flag set by SkillUseText picks the lookup, because the key alone does not tell which
    // table it is from.
    m_rkGame.PrintSystemMessage(bSecond ? GetText2ByHash(uiKey) : GetTextByHash(uiKey));
    return HandledLength(rkPayload);
}

namespace game_handlers
{
// 9/54 and 9/66: another character's skill on a target (bNeedTarget: only with a known target).
void SkillOnTarget(GameFrameWork& rkState, ByteReader& rkPayload, int iCommand, bool bNeedTarget)
{
    const uint16_t usSkill = rkPayload.U16();
    const uint16_t usCaster = rkPayload.U16();
    const uint16_t usTarget = rkPayload.U16();
    if (!rkPayload.Ok())
        return;
    // Both characters are looked up before either is tested, so an unknown caster does not keep
    // the target's lookup from being made. The department and command numbers go along with each
    // request.
    Char* pkCaster = rkState.View().FindCharOrRequest(usCaster, 9, iCommand);
    Char* pkTarget = rkState.View().FindCharOrRequest(usTarget, 9, iCommand);
    // The main character's own skill is not started from this message. Without bNeedTarget a null
    // target is passed on to UseSkillOnTarget.
    if (pkCaster == nullptr || pkCaster == g_PKMAINCHAR || (bNeedTarget && pkTarget == nullptr))
        return;
    pkCaster->UseSkillOnTarget(pkTarget, 1, usSkill);
}
}  // namespace game_handlers

int GameBattle::On_NC_BAT_SKILLONTARGET_CMD(ByteReader& rkPayload)
{
    SkillOnTarget(m_rkGame, rkPayload, 54, false);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SKILLONTARGET2_CMD(ByteReader& rkPayload)
{
    SkillOnTarget(m_rkGame, rkPayload, 66, true);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SOMEONESKILLBASH_CASTCUT_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    // Cancels the action only while it is a skill being cast, so a late message does not break off
    // a swing or another motion.
    if (pkChar->HasCurrentAction() && pkChar->IsSkillCasting())
        pkChar->CancelAction(1);
    // The main character has input state to undo as well. In action modes 2 and 3 the mode and the
    // bar are reset, the held hits land, and then the character goes back to idle.
    if (pkChar == g_PKMAINCHAR && (m_rkGame.Action().GetActionMode() == 2 || m_rkGame.Action().GetActionMode() == 3))
    {
        m_rkGame.Action().SetActionMode(0);
        CancelCastingBar();
        FlushHits(pkChar);
        pkChar->CancelAction(0);
        pkChar->ReturnToIdle();
        os::OutputDebugStringA("On_NC_BAT_SOMEONESKILLBASH_CASTCUT_CMD\n");
    }
    return HandledLength(rkPayload);
}

// The result of the main character's own skill: finishes the casting bar, starts the cooldown, and
// turns the records into one skill use that waits on the character until the skill fires. Dead
// flags and the equipped charge are handled at once, without waiting for the blow.
int GameBattle::On_NC_BAT_SKILLBASH_OBJECT_ACK(ByteReader& rkPayload)
{
    const uint16_t usSkill = rkPayload.U16();
    const uint8_t ucCount = rkPayload.U8();
    const int32_t iX = rkPayload.I32();
    const int32_t iY = rkPayload.I32();
    if (!rkPayload.Ok() || g_PKMAINCHAR == nullptr)
        return HandledLength(rkPayload);
    FinishCastingBar();
    char acLine[32];
    std::snprintf(acLine, sizeof(acLine), "Skill ID: %d\n", static_cast<int>(usSkill));
    os::OutputDebugStringA(acLine);
    StartCooldownUnlessBlocked(usSkill, m_rkGame.GetFrameTimeNow());
    // A skill that strikes an area of the ground: the point is the ground point of the action
    // state, and the server holds the main character there.
    if (HasSkillGroundRadius(usSkill))
    {
        m_rkGame.Action().SetGroundSkillPoint(iX, iY);
        SetSkillServerPosition(g_PKMAINCHAR, iX, iY);
    }
    g_PKMAINCHAR->SetSkillResultReceived(1);
    const bool bRevival = IsRevivalSkill(usSkill);
    SkillUseRecord kRecord;
    kRecord.usSkillId = usSkill;
    bool bAmmunitionUsed = false;
    // The count byte is limited to the records that are really there: a count of 5 with 30 bytes
    // left gives 2 records of 14 bytes.
    const size_t uiCount = rkPayload.ClampCount(ucCount, kSkillHitSize, 255);
    for (size_t i = 0; i < uiCount; ++i)
    {
        // Sub takes the whole record from the payload, so a record skipped by the continue below
        // does not shift the ones after it.
        ByteReader kHit = rkPayload.Sub(kSkillHitSize);
        const uint16_t usTarget = kHit.U16();
        const uint8_t ucFlags = kHit.U8();
        kHit.Skip(1);
        const int32_t iDamage = kHit.I32();
        int32_t iHp = kHit.I32();
        const uint16_t usExtra = kHit.U16();
        // KeepLowerHp receives the HP by address, so the zero test and the hit below use what it
        // leaves there. It has to run before them, and a false result drops the record.
        if (!kHit.Ok() || !KeepLowerHp(usTarget, &iHp))
            continue;
        // One charge is used for the whole message, however many of its records carry the 0x80
        // bit. A record dropped above does not count.
        if ((ucFlags & 0x80) != 0 && !bAmmunitionUsed)
        {
            bAmmunitionUsed = true;
            Inventory::Get().UseEquippedClass26Charge();
        }
        if (iHp == 0)
            MarkDead(usTarget);
        // The apply flag is 0 for a revival skill and 1 for the others.
        kRecord.kHits.push_back(
            {SkillHitWord(ucFlags, iDamage, iHp == 0, false), usTarget, usExtra, iHp, static_cast<uint8_t>(bRevival ? 0 : 1)});
    }
    // Pushed even when no record was kept, so the skill still has its use on the character. The
    // key stays 0, since this message brings its hits along.
    PushSkillUse(g_PKMAINCHAR, kRecord);
    m_rkGame.Action().SetActionMode(0);
    return HandledLength(rkPayload);
}

// Another character's skill striking the main character. The blow is put on the caster, so it
// lands with the caster's animation, while the killed flag and the notices about the attacker are
// handled right away.
int GameBattle::On_NC_BAT_SKILLBASH_HITME_CMD(ByteReader& rkPayload)
{
    const uint16_t usCaster = rkPayload.U16();
    const uint16_t usSkill = rkPayload.U16();
    rkPayload.Skip(8);
    const uint8_t ucFlags = rkPayload.U8();
    rkPayload.Skip(1);
    const int32_t iDamage = rkPayload.I32();
    int32_t iHp = rkPayload.I32();
    const uint16_t usExtra = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    if (usSkill == 4520)
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2Skill4520));
    Char* pkCaster = CharMgr::Get().FindByHandle(usCaster);
    // The main character as caster is left out here; its own results come through
    // On_NC_BAT_SKILLBASH_OBJECT_ACK.
    if (pkCaster == nullptr || pkCaster == g_PKMAINCHAR || g_PKMAINCHAR == nullptr)
        return HandledLength(rkPayload);
    pkCaster->SetSkillResultReceived(1);
    const uint16_t usMain = g_PKMAINCHAR->GetHandle();
    if (!KeepLowerHp(usMain, &iHp))
        return HandledLength(rkPayload);
    SkillUseRecord kRecord;
    kRecord.usSkillId = usSkill;
    kRecord.kHits.push_back({SkillHitWord(ucFlags, iDamage, iHp == 0, true), usMain, usExtra, iHp, 1});
    // Bit 0 of the flags says that the skill struck. Without it neither the killer's name nor the
    // attacker is noted.
    const bool bHit = (ucFlags & 1) != 0;
    if (iHp == 0)
    {
        // The notice belongs to the first deadly blow. IsKilled has to be asked before SetKilled
        // below, or it would be true already and no name would be queued. Mobs give no name
        // notice.
        if (bHit && iDamage > 0 && !g_PKMAINCHAR->IsKilled() && !pkCaster->IsMob())
            DeferredEventQueue::Get().QueueNameNotice(usCaster);
        g_PKMAINCHAR->SetKilled(true);
    }
    else if (bHit && !pkCaster->IsMob())
        NoteAttacker(usCaster);
    // A revival skill leaves no hit to land; the HP and the flags above have been dealt with by
    // then.
    if (!IsRevivalSkill(usSkill))
        PushSkillUse(pkCaster, kRecord);
    return HandledLength(rkPayload);
}

// The results of a character's area skill on the targets around it. The records become one skill
// use on the caster, while dead flags are set as the records are read.
int GameBattle::On_NC_BAT_SKILLBASH_AREA_CMD(ByteReader& rkPayload)
{
    const uint16_t usCaster = rkPayload.U16();
    const uint16_t usSkill = rkPayload.U16();
    const int32_t iX = rkPayload.I32();
    const int32_t iY = rkPayload.I32();
    const uint8_t ucCount = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkCaster = CharMgr::Get().FindByHandle(usCaster);
    if (pkCaster == nullptr)
        return HandledLength(rkPayload);
    if (HasSkillGroundRadius(usSkill))
        SetSkillServerPosition(pkCaster, iX, iY);
    pkCaster->SetSkillResultReceived(1);
    const bool bRevival = IsRevivalSkill(usSkill);
    SkillUseRecord kRecord;
    kRecord.usSkillId = usSkill;
    const size_t uiCount = rkPayload.ClampCount(ucCount, kAreaHitSize, 255);
    for (size_t i = 0; i < uiCount; ++i)
    {
        ByteReader kHit = rkPayload.Sub(kAreaHitSize);
        const uint16_t usTarget = kHit.U16();
        int32_t iHp = kHit.I32();
        const uint32_t uiExtraBits = kHit.U32();
        const uint8_t ucFlags = kHit.U8();
        const uint16_t usExtra = kHit.U16();
        // The main character is passed over, since its own blow is built in
        // On_NC_BAT_SKILLBASH_HITME_CMD. Queuing it here too would show it twice.
        if (!kHit.Ok() || IsMainCharHandle(usTarget) || !KeepLowerHp(usTarget, &iHp))
            continue;
        BattleHit kEntry{AreaHitWord(ucFlags, iHp == 0), usTarget, usExtra, iHp, 0};
        // A set bit in the upper half of the flags brings in the record's extra bits and the apply
        // flag: 0x41 does, since 0x41 & 0xF0 is 0x40, while 0x01 keeps the plain word and flag 0.
        if (!bRevival && (ucFlags & 0xF0) != 0)
        {
            kEntry.uiHitWord |= uiExtraBits;
            kEntry.ucFlag = 1;
        }
        if (iHp == 0)
            MarkDead(usTarget);
        kRecord.kHits.push_back(kEntry);
    }
    // An empty list or a revival skill pushes nothing, so no empty group is left waiting on the
    // caster.
    if (!kRecord.kHits.empty() && !bRevival)
        PushSkillUse(pkCaster, kRecord);
    return HandledLength(rkPayload);
}

// The direct result of a state or of damage over time. It belongs to no attacker's animation, so
// the shake, the death, the HP and the effect are applied at once instead of being queued as a
// hit.
int GameBattle::On_NC_BAT_HITRESULT_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const int32_t iHp = rkPayload.I32();
    const uint16_t usFlags = rkPayload.U16();
    const uint16_t usState = rkPayload.U16();
    const uint16_t usStamp = rkPayload.U16();
    const uint8_t ucHeal = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    const GameViewSeams& kSeams = GetGameViewSeams();
    // These three states act without a shake, a result number or a heal display. Their HP change
    // and their effect still go through.
    const bool bShow = usState != 14 && usState != 339 && usState != 391;
    // The HP before this message: a death below sets it to 0 and must not count as the old value.
    const int32_t iBefore = pkChar->GetHp();
    // A state or damage-over-time result shakes the model weakly (a quarter of the amplitude).
    if (usFlags != 0 && bShow)
        pkChar->TryActDamage(static_cast<uint32_t>(usFlags), true);
    if (iHp == 0)
    {
        if (pkChar->IsMobOfType8To10())
            pkChar->PlaySequence300();
        else
            pkChar->Die();
    }
    // The HP is taken only for a character that was alive before, so a result arriving after the
    // death does not bring its HP back up.
    if (iBefore > 0)
    {
        pkChar->ApplyServerHP(usStamp, iHp);
        if (m_usTargetOfTarget == usHandle)
            pkChar->ApplyServerTotHp(usStamp, iHp);
    }
    // The zero result is for a character that lost nothing: 300 before and 300 after shows it, 280
    // after does not. An old value of 1 is raised to 2, so staying at 1 HP shows nothing.
    const int32_t iFloor = iBefore == 1 ? 2 : iBefore;
    if (bShow && !pkChar->IsMob() && usFlags == 0 && pkChar->GetHp() >= iFloor)
        HitResultEffect::Get().Show(usHandle, usFlags);
    if (usFlags == 0 && bShow && ucHeal == 1)
        CallViewSeam(kSeams.kShowHeal, "Heal effects", usHandle);
    char acEffect[33];
    // 0xFFFF means that no state came along. The lookup runs in the condition, so acEffect is read
    // only after it has been filled.
    if (usState != 0xFFFF && StateEffectName(usState, acEffect))
        AttachCharEffectNow(pkChar, static_cast<const char*>(acEffect));
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_HITFLUSH_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    // The held hits land first, since the steps below end the motion they were waiting for.
    FlushHits(pkChar);
    if (pkChar->GetMotionMode() != 0)
        pkChar->ClearMotionMode();
    // A character still in sequence group 300000 is put back to idle; any other motion goes on.
    if (pkChar->MatchSequenceGroup(300000) != 0)
        pkChar->ReturnToIdle();
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_TARGETSELECT_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // An unknown handle is ignored. This counts as interacting with the character, whereas
    // On_NC_BAT_TARGET_CMD treats it as a click.
    if (Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
        m_rkGame.Action().InteractWithCharacter(pkChar);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SKILLATPOINT_CMD(ByteReader& rkPayload)
{
    const uint16_t usSkill = rkPayload.U16();
    const uint16_t usCaster = rkPayload.U16();
    const int32_t iX = rkPayload.I32();
    const int32_t iY = rkPayload.I32();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkCaster = m_rkGame.View().FindCharOrRequest(usCaster, 9, 67);
    // The main character started its own skill, so starting it again from the server's message is
    // left out.
    if (pkCaster == nullptr || pkCaster == g_PKMAINCHAR)
        return HandledLength(rkPayload);
    pkCaster->UseSkillAtPoint(static_cast<uint32_t>(iX), static_cast<uint32_t>(iY), 1, usSkill);
    // After the skill's start, which ends the caster's previous action and with it the flag of
    // its server position.
    SetSkillServerPosition(pkCaster, iX, iY);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_CASTEND_CMD(ByteReader& rkPayload)
{
    // Reset before the test for the main character, so the flag is cleared even when there is
    // none.
    m_bCastCancelled = 0;
    if (g_PKMAINCHAR != nullptr)
    {
        FlushHits(g_PKMAINCHAR);
        g_PKMAINCHAR->CancelAction(1);
    }
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_BASEVALUEADD_CMD(ByteReader& rkPayload)
{
    const uint32_t uiAdd = rkPayload.U32();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // The message gives an increase, not a new total, so it has to be applied exactly once.
    SetOwnBaseValue(OwnBaseValue() + uiAdd);
    return HandledLength(rkPayload);
}

// Starts an attacker's swing and queues the entry that its hits, sent by the two messages after
// it, will join. The defender's side is told first, so the leave countdown and the
// target-of-target react even when the attacker is unknown.
int GameBattle::On_NC_BAT_SWING_START_CMD(ByteReader& rkPayload)
{
    const uint16_t usAttacker = rkPayload.U16();
    const uint16_t usDefender = rkPayload.U16();
    const uint8_t ucSwingKind = rkPayload.U8();
    const uint16_t usMilliseconds = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    m_rkGame.Interface().CancelLeaveCountdownOnAttack(usDefender);
    if (IsMainCharHandle(usDefender))
        RefreshTargetOfTarget();
    Char* pkAttacker = CharMgr::Get().FindByHandle(usAttacker);
    if (IsMainCharHandle(usAttacker))
    {
        const Char* pkDefender = CharMgr::Get().FindByHandle(usDefender);
        char acLine[96];
        os::OutputDebugStringA("===========================Swing Start Cmd=============================\n");
        std::snprintf(acLine, sizeof(acLine), "Attacker : %s\n", pkAttacker != nullptr ? pkAttacker->GetName() : "");
        os::OutputDebugStringA(acLine);
        std::snprintf(acLine, sizeof(acLine), "Defender : %s\n", pkDefender != nullptr ? pkDefender->GetName() : "");
        os::OutputDebugStringA(acLine);
        os::OutputDebugStringA("===========================Swing Start Cmd=============================\n");
    }
    // Tested only here because the log above has to cope with an unknown attacker and prints an
    // empty name for it.
    if (pkAttacker == nullptr)
        return HandledLength(rkPayload);
    // The server's swing kind picks the attack of most class lines; the archers' line always
    // swings its attack 1.
    const int32_t iKind =
        GetCharClassLine(pkAttacker->GetClassId()) == 15 ? 1 : pkAttacker->GetAttackVariant(ucSwingKind);
    // The server's time becomes the delay of the queued attack in seconds: 850 milliseconds are
    // passed as 0.85.
    QueueAttack(pkAttacker, iKind, usMilliseconds * 0.001f, usDefender);
    return HandledLength(rkPayload);
}

namespace game_handlers
{
// 9/72 and 9/73: a hit of a swing added to the attacker's current attack.
void SwingHit(GameFrameWork& rkState, ByteReader& rkPayload, bool bDamage)
{
    const uint16_t usAttacker = rkPayload.U16();
    const uint16_t usDefender = rkPayload.U16();
    const uint8_t ucFlags = rkPayload.U8();
    // The damage exists in one of the two layouts only: 13 bytes with it, 11 without. Reading it
    // for the shorter one would shift the HP and the sequence number.
    const uint16_t usDamage = bDamage ? rkPayload.U16() : 0;
    const int32_t iHp = rkPayload.I32();
    const uint16_t usExtra = rkPayload.U16();
    if (!rkPayload.Ok())
        return;
    // Done before the attacker is looked up, so a hit on the main character refreshes the gauge
    // even when the attacker is unknown here.
    if (IsMainCharHandle(usDefender))
        rkState.Battle().RefreshTargetOfTarget();
    Char* pkAttacker = CharMgr::Get().FindByHandle(usAttacker);
    if (pkAttacker == nullptr)
        return;
    BattleHit kHit;
    kHit.uiHitWord = bDamage ? SwingHitWord(ucFlags, usDamage, iHp == 0) : SwingResultHitWord(ucFlags, iHp == 0);
    kHit.usTarget = usDefender;
    kHit.usExtra = usExtra;
    kHit.iRemainingHp = iHp;
    kHit.ucFlag = bDamage ? 1 : 0;
    // For a swing the bit 0x10 marks the use of a charge, while the skill messages use 0x80. Only
    // the main character's equipment is concerned.
    if (bDamage && (ucFlags & 0x10) != 0 && pkAttacker == g_PKMAINCHAR)
        Inventory::Get().UseEquippedClass26Charge();
    if (iHp == 0)
        MarkDead(usDefender);
    // The dead flag above is set immediately, but the blow itself waits in the attacker's current
    // attack.
    AddToCurrentAttack(pkAttacker, kHit);
}
}  // namespace game_handlers

int GameBattle::On_NC_BAT_SWING_DAMAGE_CMD(ByteReader& rkPayload)
{
    // The defender of a whole hit message (attacker, defender, flags, damage, HP, extra value).
    ByteReader kPeek = rkPayload;
    // These reads go to a copy, so rkPayload stays at its start for SwingHit. They repeat the
    // layout SwingHit reads with damage, and the two have to be changed together.
    kPeek.U16();
    const uint16_t usDefender = kPeek.U16();
    kPeek.U8();
    kPeek.U16();
    kPeek.I32();
    kPeek.U16();
    if (kPeek.Ok())
        m_rkGame.Interface().CancelLeaveCountdownOnAttack(usDefender);
    SwingHit(m_rkGame, rkPayload, true);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SWING_RESULT_CMD(ByteReader& rkPayload)
{
    SwingHit(m_rkGame, rkPayload, false);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SWING_CANCEL_CMD(ByteReader& rkPayload)
{
    const uint16_t usAttacker = rkPayload.U16();
    const uint16_t usDefender = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkAttacker = CharMgr::Get().FindByHandle(usAttacker);
    if (pkAttacker == nullptr)
        return HandledLength(rkPayload);
    const Char* pkDefender = CharMgr::Get().FindByHandle(usDefender);
    // Without a defender there is nothing to compare the attack target with, so the attacker is
    // stopped whatever it was doing.
    if (pkDefender == nullptr)
    {
        StopAttack(pkAttacker);
        return HandledLength(rkPayload);
    }
    // Motion mode 4 or sequence group 500000 counts as seated, and such an attacker is not
    // interrupted.
    const bool bSeated = pkAttacker->GetMotionMode() == 4 || pkAttacker->MatchSequenceGroup(500000) != 0;
    // The target must still be the one named in the message, so a cancel arriving late does not
    // stop an attack already begun on someone else.
    if (!bSeated && pkAttacker->GetAttackTarget() == usDefender)
        StopAttack(pkAttacker);
    if (g_PKMAINCHAR != nullptr && pkDefender == g_PKMAINCHAR &&
        g_PKMAINCHAR->GetRelationTo(pkAttacker) == MainChar::RELATION_HOSTILE)
        m_rkGame.Hud().RaiseBeginnerTip(8);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_OWNVALUE_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    rkPayload.Skip(2);
    const uint32_t uiValue = rkPayload.U32();
    // The message names its character; a value meant for another one is not stored in the player's
    // own data.
    if (rkPayload.Ok() && IsMainCharHandle(usHandle))
        PlayerCharData::Get().SetBattleValue(uiValue);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_TARGET_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // Here the invalid handle is an order to drop the selection, not an error.
    if (usHandle == 0xFFFF)
    {
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->SelectTarget(nullptr);
        return HandledLength(rkPayload);
    }
    if (Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
        m_rkGame.Action().OnCharacterClicked(pkChar);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SKILLCAST_ACK(ByteReader& rkPayload)
{
    const uint16_t usSkill = rkPayload.U16();
    rkPayload.Skip(2);
    const uint16_t usExtra = rkPayload.U16();
    // A skill without an active-skill row leaves no use behind, so hits sent for its id find no
    // group and land at once.
    if (!rkPayload.Ok() || g_PKMAINCHAR == nullptr || !HasActiveSkillRow(usSkill))
        return HandledLength(rkPayload);
    // The group starts without hits. On_NC_BAT_SKILLBASH_HIT_DAMAGE_CMD finds it by this use id
    // and adds them as they arrive.
    PushSkillUse(g_PKMAINCHAR, SkillUseRecord{usSkill, usExtra, {}});
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SOMEONESKILLCAST_CMD(ByteReader& rkPayload)
{
    const uint16_t usCaster = rkPayload.U16();
    const uint16_t usSkill = rkPayload.U16();
    const uint16_t usTarget = rkPayload.U16();
    const uint16_t usExtra = rkPayload.U16();
    // This plain lookup comes first, so an unknown caster ends the handler before
    // FindCharOrRequest is called for it; that call then matters for a missing target.
    if (!rkPayload.Ok() || CharMgr::Get().FindByHandle(usCaster) == nullptr)
        return HandledLength(rkPayload);
    Char* pkCaster = m_rkGame.View().FindCharOrRequest(usCaster, 9, 79);
    Char* pkTarget = m_rkGame.View().FindCharOrRequest(usTarget, 9, 79);
    if (pkCaster == nullptr)
        return HandledLength(rkPayload);
    // The main character already plays its own skill. Without a known target the motion is left
    // out, but the use is still recorded below for the hits to come.
    if (pkTarget != nullptr && pkCaster != g_PKMAINCHAR)
        pkCaster->UseSkillOnTarget(pkTarget, 1, usSkill);
    PushSkillUse(pkCaster, SkillUseRecord{usSkill, usExtra, {}});
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SKILLCAST_POINT_ACK(ByteReader& rkPayload)
{
    const uint16_t usSkill = rkPayload.U16();
    const int32_t iX = rkPayload.I32();
    const int32_t iY = rkPayload.I32();
    const uint16_t usExtra = rkPayload.U16();
    if (!rkPayload.Ok() || g_PKMAINCHAR == nullptr || !HasActiveSkillRow(usSkill))
        return HandledLength(rkPayload);
    // The server's point replaces the one the player chose, both in the action state and as the
    // character's server position.
    m_rkGame.Action().SetGroundSkillPoint(iX, iY);
    SetSkillServerPosition(g_PKMAINCHAR, iX, iY);
    PushSkillUse(g_PKMAINCHAR, SkillUseRecord{usSkill, usExtra, {}});
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SOMEONESKILLCAST_POINT_CMD(ByteReader& rkPayload)
{
    const uint16_t usCaster = rkPayload.U16();
    const uint16_t usSkill = rkPayload.U16();
    const int32_t iX = rkPayload.I32();
    const int32_t iY = rkPayload.I32();
    const uint16_t usExtra = rkPayload.U16();
    if (!rkPayload.Ok() || !HasActiveSkillRow(usSkill))
        return HandledLength(rkPayload);
    Char* pkCaster = CharMgr::Get().FindByHandle(usCaster);
    if (pkCaster == nullptr)
        return HandledLength(rkPayload);
    if (pkCaster != g_PKMAINCHAR)
        pkCaster->UseSkillAtPoint(static_cast<uint32_t>(iX), static_cast<uint32_t>(iY), 1, usSkill);
    // Set after UseSkillAtPoint for the same reason as in On_NC_BAT_SKILLATPOINT_CMD: starting the
    // skill would undo it.
    SetSkillServerPosition(pkCaster, iX, iY);
    PushSkillUse(pkCaster, SkillUseRecord{usSkill, usExtra, {}});
    return HandledLength(rkPayload);
}

// Brings the hits of a skill use announced earlier. Each record joins the caster's pending group
// with the use id, or lands at once when no such group waits any more, so a late hit is not lost.
int GameBattle::On_NC_BAT_SKILLBASH_HIT_DAMAGE_CMD(ByteReader& rkPayload)
{
    const uint16_t usUseId = rkPayload.U16();
    const uint16_t usCaster = rkPayload.U16();
    const uint8_t ucCount = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkCaster = CharMgr::Get().FindByHandle(usCaster);
    if (pkCaster == nullptr)
        return HandledLength(rkPayload);
    const bool bCasterIsMain = pkCaster == g_PKMAINCHAR;
    bool bAmmunitionUsed = false;
    const size_t uiCount = rkPayload.ClampCount(ucCount, kSkillHitSize, 255);
    for (size_t i = 0; i < uiCount; ++i)
    {
        ByteReader kRecord = rkPayload.Sub(kSkillHitSize);
        const uint16_t usTarget = kRecord.U16();
        const uint8_t ucFlags = kRecord.U8();
        const uint8_t ucExtraFlags = kRecord.U8();
        const int32_t iDamage = kRecord.I32();
        const int32_t iHp = kRecord.I32();
        const uint16_t usExtra = kRecord.U16();
        // Ends the loop instead of skipping one record, because nothing readable can follow a
        // record that is cut short.
        if (!kRecord.Ok())
            break;
        const bool bTargetIsMain = IsMainCharHandle(usTarget);
        // Other characters' casts may carry the bit too, but a charge is used only for the main
        // character, and once per message.
        if ((ucFlags & 0x80) != 0 && !bAmmunitionUsed && bCasterIsMain)
        {
            bAmmunitionUsed = true;
            Inventory::Get().UseEquippedClass26Charge();
        }
        // Bit 0 of the second flag byte reports the death on its own, so a target can be marked
        // dead while its HP here is not zero. The hit word below still takes its death mark from
        // the HP alone.
        if (iHp == 0 || (ucExtraFlags & 1) != 0)
        {
            os::OutputDebugStringA("On_NC_BAT_SKILLBASH_HIT_DAMAGE_CMD \n");
            if (CharMgr::Get().FindByHandle(usTarget) != nullptr)
                os::OutputDebugStringA("  is Dead. Flag is On\n");
            MarkDead(usTarget);
        }
        // The apply flag is set when the main character is on either side of the hit; hits between
        // others get 0.
        const BattleHit kHit{SkillHitWord(ucFlags, iDamage, iHp == 0, !bTargetIsMain), usTarget, usExtra, iHp,
                             static_cast<uint8_t>(bCasterIsMain || bTargetIsMain ? 1 : 0)};
        if (!AppendToPendingUse(pkCaster, usUseId, kHit))
            ApplyHitNow(pkCaster, kHit);
    }
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SKILL_ERROR_ACK(ByteReader& rkPayload)
{
    const uint16_t usResult = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // Codes other than these two are accepted without a message.
    if (usResult == 7281)
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2SkillError7281));
    else if (usResult == 7282)
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2SkillError7282));
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_ACTIONSTOP_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    // Held hits are flushed only when there was an action to stop; an idle character keeps what it
    // has.
    if (pkChar != nullptr && pkChar->HasCurrentAction())
    {
        pkChar->CancelAction(0);
        FlushHits(pkChar);
    }
    return HandledLength(rkPayload);
}

// Reports that a skill took effect, without hits of its own. For others it only marks the result
// as received; for the main character it also finishes the casting bar, frees the action mode and
// starts the cooldown.
int GameBattle::On_NC_BAT_SKILLBASH_HIT_BLAST_CMD(ByteReader& rkPayload)
{
    // The first field is not used, but it has to be read to reach the handle behind it.
    rkPayload.U16();
    const uint16_t usHandle = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    os::OutputDebugStringA("On_NC_BAT_SKILLBASH_HIT_BLAST_CMD");
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    if (pkChar != g_PKMAINCHAR)
    {
        pkChar->SetSkillResultReceived(1);
        return HandledLength(rkPayload);
    }
    FinishCastingBar();
    pkChar->SetSkillResultReceived(1);
    m_rkGame.Action().SetActionMode(0);
    // The skill that took effect: the one the running motion plays; else the cast skill when one
    // was set; else the skill this game last asked for (a blow without cast time may have ended
    // its motion before the blast arrives).
    int32_t iSkill = pkChar->GetCastId();
    CharSkillViewRow kMotion;
    if (pkChar->GetCurrentSkillRow(kMotion))
        iSkill = kMotion.usViewId;
    else if (iSkill <= 0)
        iSkill = m_rkGame.Action().GetSkillIndex();
    // The range is tested before the id is narrowed to 16 bits; otherwise 65541 would turn into
    // skill 5 and start the wrong cooldown.
    if (iSkill >= 0 && iSkill < 0xFFFF)
        StartCooldownUnlessBlocked(static_cast<uint16_t>(iSkill), m_rkGame.GetFrameTimeNow());
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_MOBKILLANNOUNCE_CMD(ByteReader& rkPayload)
{
    const uint32_t uiKey = rkPayload.U32();
    const MobKillAnnounceTextTable* pkTable = MobKillAnnounceTextTable::GetInstance();
    if (!rkPayload.Ok() || pkTable == nullptr)
        return HandledLength(rkPayload);
    // The rows are searched from the start and the first match wins, so a key that occurs twice is
    // announced once. An unknown key shows nothing.
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        const uint32_t uiRowKey = kRow.U32();
        // A row too short for its key is skipped instead of being compared with an unread value.
        if (!kRow.Ok() || uiRowKey != uiKey)
            continue;
        // The row's text, copied terminated whatever the row holds.
        char acText[256];
        kRow.FieldText(acText, sizeof(acText), kRow.Remaining());
        m_rkGame.Chat().ShowAnnouncement(acText);
        break;
    }
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SKILLEFFECT_CMD(ByteReader& rkPayload)
{
    const uint16_t usSkill = rkPayload.U16();
    const uint16_t usCaster = rkPayload.U16();
    const uint8_t ucCount = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkCaster = CharMgr::Get().FindByHandle(usCaster);
    if (pkCaster == nullptr)
        return HandledLength(rkPayload);
    // The caster's effect appears even when the list is empty or none of its targets is known.
    AttachSkillEffectToChar(pkCaster, usSkill, 0);
    const size_t uiCount = rkPayload.ClampCount(ucCount, kSkillEffectSize, 255);
    for (size_t i = 0; i < uiCount; ++i)
    {
        // The record is cut out before it is applied, so one whose target is unknown does not
        // disturb the next.
        ByteReader kRecord = rkPayload.Sub(kSkillEffectSize);
        ApplySkillEffectRecord(m_rkGame, usSkill, kRecord);
    }
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_BAT_SKILLEFFECT_ONE_CMD(ByteReader& rkPayload)
{
    const uint16_t usSkill = rkPayload.U16();
    const uint16_t usCaster = rkPayload.U16();
    // The same 12-byte record as in the list form but without a count, so the whole body takes 2 +
    // 2 + 12 = 16 bytes.
    ByteReader kRecord = rkPayload.Sub(kSkillEffectSize);
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkCaster = CharMgr::Get().FindByHandle(usCaster);
    if (pkCaster == nullptr)
        return HandledLength(rkPayload);
    AttachSkillEffectToChar(pkCaster, usSkill, 0);
    ApplySkillEffectRecord(m_rkGame, usSkill, kRecord);
    return HandledLength(rkPayload);
}
