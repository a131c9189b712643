// The in-game state's quest-list-full answer (17, 18) and its SKILL (department 18) answers:
// learning, the learning and use refusals, the reset, the skill points, empowerment and its reset,
// and erasing a skill. They change the learned skill lists and the skill points themselves and
// tell the skill windows through the window events. Bodies are read with the bounded reader; a
// message shorter than its fields is dropped.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/events/GameGather.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/production/ProductionWin.h"
#include "platform/os/ByteReader.h"

#include <string>

namespace
{
// Lowest id treated as a production skill: 20000 refreshes the production window after learning,
// 19999 does not.
constexpr uint16_t kQuestMsgFirstProductionSkill = 20000;
}  // namespace

namespace
{
using game_handlers::HandledLength;

// The name field follows the row's first two bytes and takes 32, so it covers bytes 2 to 33 of the
// row.
constexpr size_t kQuestMsgSkillNameOffset = 2;
constexpr size_t kQuestMsgSkillNameBytes = 32;
constexpr uint32_t kSkillMsgTextQuestListFull = 0x90FCD9C7;
constexpr uint32_t kSkillMsgTextLearned = 0xE3FC2944;
constexpr uint32_t kSkillMsgTextLearnRefused = 0x88A7C1D9;
constexpr uint32_t kSkillMsgTextSkillRefused = 0x3448756B;
constexpr uint32_t kSkillMsgTextReset = 0x939C8493;
constexpr uint32_t kSkillMsgTextPointsGained = 0xD1EB2A3F;
constexpr uint32_t kSkillMsgTextEmpowered = 0xC9403836;
constexpr uint32_t kSkillMsgTextEmpowerRefused = 0xE404CCC6;
constexpr uint32_t kSkillMsgTextEmpowerReset = 0x4969746B;
constexpr uint32_t kSkillMsgTextErased = 0x86AE677D;
// Unlike the other keys here, this one is not looked up in this file: it travels as the value of
// the kSkillErasedBox event.
constexpr uint32_t kSkillMsgTextErasedBox = 0x7DA3CAF4;
// Result codes the server's answers are compared with. What another code does depends on the
// handler: a refused empowerment is cancelled and reported, the empowerment reset stays silent,
// and an erase prints the code's own error text.
constexpr uint16_t kSkillMsgCodeEmpowered = 2177;
constexpr uint16_t kSkillMsgCodeEmpowerReset = 2820;
constexpr uint16_t kSkillMsgCodeActiveErased = 5377;
constexpr uint16_t kSkillMsgCodePassiveErased = 5381;
constexpr uint32_t kQuestMsgLearnSound = 15;

// The name of a skill's row (active or passive table); false without table or row.
template <class Table>
bool QuestMsgSkillRowName(uint16_t usSkillId, std::string& rkName)
{
    const Table* pkTable = Table::GetInstance();
    if (pkTable == nullptr)
        return false;
    // An empty reader counts as an unknown id, and a row too short to reach the name fails at the
    // Seek.
    ByteReader kRow = pkTable->GetReaderById(usSkillId);
    if (kRow.Size() == 0 || !kRow.Seek(kQuestMsgSkillNameOffset))
        return false;
    // The name is written before the final check, so a caller may use rkName only when the result
    // is true.
    rkName = kRow.FieldText(kQuestMsgSkillNameBytes);
    return kRow.Ok();
}

// Active and passive skills have separate tables, so the caller must know which kind an id belongs
// to before asking for its name.
bool QuestMsgActiveSkillName(uint16_t usSkillId, std::string& rkName)
{
    return QuestMsgSkillRowName<ActiveSkillTable>(usSkillId, rkName);
}

bool QuestMsgPassiveSkillName(uint16_t usSkillId, std::string& rkName)
{
    return QuestMsgSkillRowName<PassiveSkillTable>(usSkillId, rkName);
}
}  // namespace

int GameQuests::On_NC_QUEST_FULL_CMD(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(kSkillMsgTextQuestListFull));
    return HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_LEARN_ACK(ByteReader& rkPayload)
{
    // Fields are read from a copy, so rkPayload keeps its position for HandledLength on every way
    // out. The other handlers that read fields do the same.
    ByteReader kBody = rkPayload;
    const uint16_t usSkillId = kBody.U16();
    const uint8_t ucPassive = kBody.U8();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    LearnedSkillList& rkSkills = LearnedSkillList::Get();
    if (ucPassive != 0)
    {
        // The test keeps a repeated answer from adding the skill twice; the steps after it still
        // run for a skill already known.
        if (!rkSkills.HasPassiveSkill(usSkillId))
            rkSkills.AddPassiveSkill(usSkillId);
    }
    else
    {
        if (!rkSkills.HasActiveSkill(usSkillId))
            AddLearnedSkill(usSkillId, {}, 0);
        if (IsSpecialSkillId(usSkillId))
            PostGameWindowEvent(GameWindowEvent::kRefreshSkillEmpower);
    }
    std::string kName;
    // The row serves only the announcement. Without one the skill stays learned and the script
    // signal and sound still follow, but the effect, the line and the skill window event are left
    // out.
    const bool bRow = ucPassive != 0 ? QuestMsgPassiveSkillName(usSkillId, kName) : QuestMsgActiveSkillName(usSkillId, kName);
    if (bRow)
    {
        // Only the effect needs the main character; the line is printed without one.
        if (g_PKMAINCHAR != nullptr)
            game_handlers::PlayEffectAtChar("SkillLevelUp", *g_PKMAINCHAR, m_rkGame.GetFrameTimeNow());
        m_rkGame.PrintSystemMessage(FormatTableText(GetTextByHash(kSkillMsgTextLearned), {kName}).c_str());
        // The handler installed in GameNpcShopWindows.cpp also redraws open trainer windows on
        // this event, which greys the book just learned.
        PostGameWindowEvent(GameWindowEvent::kRefreshSkillWin);
    }
    // A newly learned production recipe shows in the open production window.
    if (usSkillId >= kQuestMsgFirstProductionSkill)
        if (ProductionController* pkProduction = GetProductionController())
            if (ProductionWin* pkWin = pkProduction->GetProductionWin(); pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin))
                pkWin->RefreshList();
    // A quest script waiting for a learned skill hears of it.
    GetQuestScriptRunner().GetState().FireSkill();
    PostGameWindowEvent(GameWindowEvent::kEffectSound, kQuestMsgLearnSound);
    return HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_LEARNFAIL_ACK(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(kSkillMsgTextLearnRefused));
    return HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_FAIL_ACK(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(kSkillMsgTextSkillRefused));
    return HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_RESET_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucPoints = kBody.U8();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // The empowerment is cleared and the new points stored before the level bars are refreshed, so
    // that the bars are drawn from the state after the reset. The byte is the new total and
    // replaces the old one.
    SetSkillStateFlag(0);
    LearnedSkillList::Get().ClearEmpowerment();
    SetSkillPoints(ucPoints);
    RefreshAllLevelBars();
    m_rkGame.PrintSystemMessage(GetTextByHash(kSkillMsgTextReset));
    return HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_POINT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucPoints = kBody.U8();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // The message carries the total, not the gain, so the old total has to be read before it is
    // overwritten. With 5 stored and 8 received the line reports 3. The comparison also keeps the
    // unsigned subtraction from wrapping; an equal or lower total is stored without a line.
    const uint32_t uiStored = GetSkillPoints();
    if (ucPoints > uiStored)
        m_rkGame.PrintSystemMessage(FormatTableText(GetTextByHash(kSkillMsgTextPointsGained), {std::to_string(ucPoints - uiStored)}).c_str());
    SetSkillPoints(ucPoints);
    return HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_EMPOWER_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usSkillId = kBody.U16();
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // Each complete answer settles the request for this skill: this one code confirms it, and any
    // other cancels it and prints the code after the refusal text.
    if (usCode == kSkillMsgCodeEmpowered)
    {
        // The confirmation comes before the refresh, so the level bars already count the new
        // empowerment.
        ConfirmEmpowermentRequest(usSkillId);
        RefreshAllLevelBars();
        m_rkGame.PrintSystemMessage(GetTextByHash(kSkillMsgTextEmpowered));
        PostGameWindowEvent(GameWindowEvent::kRefreshSkillWin, 1);
        return HandledLength(rkPayload);
    }
    CancelEmpowermentRequest(usSkillId);
    // Our own format around the table's text: the text is an argument, never the format.
    m_rkGame.PrintSystemMessageF("%s errcode:%d", GetTextByHash(kSkillMsgTextEmpowerRefused), static_cast<int>(usCode));
    return HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_EMPOWERRESET_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    kBody.Skip(2);
    // The two bytes skipped before the code are not used. A short message and any other code both
    // end here without a line.
    const uint16_t usCode = kBody.U16();
    if (kBody.Ok() && usCode == kSkillMsgCodeEmpowerReset)
        m_rkGame.PrintSystemMessage(GetTextByHash(kSkillMsgTextEmpowerReset));
    return HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_ERASE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usSkillId = kBody.U16();
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    LearnedSkillList& rkSkills = LearnedSkillList::Get();
    std::string kName;
    switch (usCode)
    {
    // The name is needed before anything is removed, because it decides which of the two ways
    // below the skill leaves.
    case kSkillMsgCodeActiveErased:
        if (QuestMsgActiveSkillName(usSkillId, kName))
        {
            // This one skill, matched by its exact row name, leaves with a system line only: no
            // box, no cleared selection and no empowerment to cancel.
            if (kName == "SummonMate01")
            {
                rkSkills.RemoveActiveSkill(usSkillId);
                m_rkGame.PrintSystemMessage(FormatTableText(GetTextByHash(kSkillMsgTextErased), {kName}).c_str());
            }
            else
            {
                // The box receives the text's key, not a finished line, so the skill's name is not
                // filled in here.
                PostGameWindowEvent(GameWindowEvent::kSkillErasedBox, kSkillMsgTextErasedBox);
                PostGameWindowEvent(GameWindowEvent::kRefreshSkillEmpower, 1);
                PostGameWindowEvent(GameWindowEvent::kClearSkillSelection);
                // The skill leaves with its empowerment; a production skill (the reset's answer)
                // leaves the production list, where it is kept.
                rkSkills.RemoveActiveSkill(usSkillId);
                rkSkills.RemoveSkillEntry(usSkillId);
                CancelEmpowermentRequest(usSkillId);
            }
        }
        // Posted after the removal, so that the skill window is rebuilt from the list without the
        // skill.
        PostGameWindowEvent(GameWindowEvent::kRefreshSkillWin);
        break;
    case kSkillMsgCodePassiveErased:
        if (QuestMsgPassiveSkillName(usSkillId, kName))
            m_rkGame.PrintSystemMessage(FormatTableText(GetTextByHash(kSkillMsgTextErased), {kName}).c_str());
        // Removal stands outside the name test: a passive skill without a table row still leaves
        // the list, only its line is missing.
        rkSkills.RemovePassiveSkill(usSkillId);
        PostGameWindowEvent(GameWindowEvent::kRefreshSkillWin);
        break;
    default:
        // Any other code counts as a refusal: its text is printed and the skill lists stay as they
        // are.
        m_rkGame.PrintSystemMessage(GetErrorCodeText(usCode));
        break;
    }
    return HandledLength(rkPayload);
}
