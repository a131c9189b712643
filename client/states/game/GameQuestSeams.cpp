/*
 * Keeps the quest book, the quest target texts and the player's messages in step with the server's
 * quest messages. InstallQuestTexts gives the book its hooks and takes two game steps: entering
 * the world remembers the state and registers the quests' texts, leaving drops both. In between,
 * the two message handlers decode a payload, change the book and, depending on the message, adjust
 * the targets, play a sound or print a line. Code that needs the state or the text builder checks
 * for it at call time, so it does nothing outside the world.
 */
#include "client/states/game/GameQuestSeams.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/GameQuestBook.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "client/data/CatalogueTables.h"
#include "client/data/PlayerCharData.h"
#include "client/data/QuestData.h"
#include "client/data/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/GameFrameWork.h"
#include "client/states/game/GameSeams.h"
#include "client/states/game/GameViewSeams.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <functional>
#include <string>

namespace
{
constexpr uint32_t kTextGaveUp = 0xCAF22853;
constexpr uint32_t kTextGiveUpRefused = 0x96F4E9C7;
constexpr uint32_t kQuestAcceptedSound = 7;
constexpr uint32_t kQuestCompletedSound = 8;
// Smallest payloads accepted. The script handler reads only 2+4+2+1 = 9 bytes but still drops a
// payload under 16.
constexpr size_t kQuestScriptSize = 16;
constexpr size_t kQuestGiveUpSize = 4;

// The in-game state between entering and leaving the world: the quest book's requests and
// messages go through it, and nowhere while it is gone.
GameFrameWork* s_pkQuestState = nullptr;

// A name field of a keyed table's row; empty without table, row or field.
template <class Table>
std::string QuestTableRowName(uint16_t usId, size_t uiOffset, size_t uiSize)
{
    const Table* pkTable = Table::GetInstance();
    // 0xFFFF counts as no id and gives an empty name without a lookup.
    if (pkTable == nullptr || usId == 0xFFFF)
        return std::string();
    ByteReader kRow = pkTable->GetReaderById(usId);
    if (kRow.Size() == 0 || !kRow.Seek(uiOffset))
        return std::string();
    std::string kName = kRow.FieldText(uiSize);
    // The reader is checked again after the read, so a field it could not read gives an empty
    // name.
    return kRow.Ok() ? kName : std::string();
}

GameQuestBookHooks MakeQuestBookHooks()
{
    GameQuestBookHooks kHooks;
    kHooks.kLevel = [] { return PlayerCharData::Get().GetLevel(); };
    kHooks.kItemCount = [](uint16_t usItemId) {
        // Clamped, because a plain cast would wrap: 70000 items report as 65535, not 4464.
        return static_cast<uint16_t>(std::min<uint32_t>(Inventory::Get().CountItem(usItemId), 0xFFFF));
    };
    kHooks.kClass = [] { return PlayerCharData::Get().GetClass(); };
    kHooks.kGender = [] { return PlayerCharData::Get().GetGenderBit(); };
    // The quest book's request: department 17 command 11 with the 16-bit value.
    kHooks.kTalkPending = [](uint16_t usValue) {
        if (s_pkQuestState == nullptr)
            return;
        // Low byte first: 0x1234 goes out as 34 12.
        const uint8_t aucBody[2] = {static_cast<uint8_t>(usValue), static_cast<uint8_t>(usValue >> 8)};
        s_pkQuestState->SendRequest(BuildRawRequest(17, 11, RequestRoute::Zone, aucBody, sizeof(aucBody)));
    };
    kHooks.kMonsterName = [](uint16_t usMobId) { return QuestTableRowName<MobInfoTable>(usMobId, 34, 32); };
    kHooks.kItemName = [](uint16_t usItemId) { return QuestTableRowName<ItemInfoTable>(usItemId, 34, 64); };
    kHooks.kShowProgress = [](const std::string& kText) {
        if (s_pkQuestState != nullptr)
            s_pkQuestState->ShowAnnouncement(kText.c_str());
    };
    kHooks.kSystemMessage = [](const std::string& kText) {
        if (s_pkQuestState != nullptr)
            s_pkQuestState->PrintSystemMessage(kText.c_str());
    };
    kHooks.kRefreshQuestWindow = [] { ReportSeam("Quest window refresh"); };
    return kHooks;
}
}  // namespace

void InstallQuestTexts()
{
    // The hooks look up the state when called, so they can be installed before the world is
    // entered.
    GetQuestDatabaseObject().GetBook().SetHooks(MakeQuestBookHooks());
    GameSeams& kSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNext = kSeams.kStep;
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // Both quest steps end here and are not passed to the earlier receiver.
        switch (eStep)
        {
        case GameStep::kRebuildQuestTexts:
            s_pkQuestState = pkState;
            // The old builder and target list go first, so that registering starts without targets
            // from an earlier entry.
            DestroyQuestTextBuilder();
            GetQuestTargetList().clear();
            GetQuestTextBuilder().RegisterAllQuests();
            return;
        case GameStep::kReleaseQuestTexts:
            if (HasQuestTextBuilder())
                GetQuestTextBuilder().ClearTargets();
            DestroyQuestTextBuilder();
            s_pkQuestState = nullptr;
            return;
        default:
            break;
        }
        if (kNext)
            kNext(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}

// ---- Quest messages ------------------------------------------------------------------------------------

namespace
{
void PlayQuestSound(uint32_t uiSound)
{
    CallViewSeam(GetGameViewSeams().kPlayInterfaceSound, "Interface sounds", uiSound);
}

std::string QuestName(const GameQuestBook& kBook, uint16_t usQuestId)
{
    const QuestDataTable* pkData = kBook.GetQuestData();
    return pkData != nullptr ? pkData->GetQuestName(usQuestId) : std::string();
}

// The quest texts follow the quest book: taken quests gain their targets, finished ones lose them.
void RegisterQuestTargets(uint16_t usQuestId)
{
    // Without a builder only the quest book changes; the next entry registers the quests anew.
    if (HasQuestTextBuilder())
        GetQuestTextBuilder().RegisterQuest(usQuestId);
}

void UnregisterQuestTargets(uint16_t usQuestId)
{
    if (HasQuestTextBuilder())
        GetQuestTextBuilder().UnregisterQuest(usQuestId);
}
}  // namespace

// Applies one quest script command and returns the payload's full length on every path, even for a
// short payload or an unknown kind.
int ApplyQuestScriptMessage(GameFrameWork*, GameQuestBook* pkBook, const ByteReader& rkPayload)
{
    const int iLength = static_cast<int>(rkPayload.Size());
    ByteReader kReader = rkPayload;
    const uint16_t usQuestId = kReader.U16();
    const int32_t iKind = kReader.I32();
    const uint16_t usValue = kReader.U16();
    const uint8_t ucByte = kReader.U8();
    // The fields are read before this check but used only after it.
    if (rkPayload.Size() < kQuestScriptSize || !kReader.Ok())
        return iLength;
    // Dialog kinds are handled before the null check because they need no quest book.
    switch (iKind)
    {
    case 0:
    case 1:
    case 2:
        ReportSeam("NPC dialog of the quest script");
        return iLength;
    default:
        break;
    }
    if (pkBook == nullptr)
        return iLength;
    // The kind decides which fields count: kind 8 with quest 300 and byte 5 sets entry 300 to 5,
    // while kind 5 uses only the 16-bit value.
    switch (iKind)
    {
    case 5: pkBook->RemoveEntry(usValue); break;
    case 6:
        pkBook->AcceptQuest(usValue);
        RegisterQuestTargets(usQuestId);
        PlayQuestSound(kQuestAcceptedSound);
        break;
    case 7:
        pkBook->AbandonQuest(usQuestId);
        ReportSeam("Quest-news window");
        break;
    case 8: pkBook->SetEntryValue(usQuestId, ucByte); break;
    case 9: pkBook->MarkFailed(usQuestId); break;
    case 10:
        // Completing reports the rewards through the quest book.
        pkBook->CompleteQuest(usQuestId);
        UnregisterQuestTargets(usQuestId);
        PlayQuestSound(kQuestCompletedSound);
        ReportSeam("Quest-news window");
        break;
    case 12: pkBook->MarkState1(usQuestId); break;
    default: break;
    }
    return iLength;
}

// Only kResultAbandoned changes the book and the targets; any other code just prints the refusal.
// Without a book nothing happens, not even a message; without a state the book still changes,
// silently.
int ApplyQuestGiveUpMessage(GameFrameWork* pkState, GameQuestBook* pkBook, const ByteReader& rkPayload)
{
    const int iLength = static_cast<int>(rkPayload.Size());
    ByteReader kReader = rkPayload;
    const uint16_t usQuestId = kReader.U16();
    const uint16_t usCode = kReader.U16();
    if (rkPayload.Size() < kQuestGiveUpSize || !kReader.Ok() || pkBook == nullptr)
        return iLength;
    const std::string kName = QuestName(*pkBook, usQuestId);
    if (usCode == QuestBook::kResultAbandoned)
    {
        pkBook->AbandonQuest(usQuestId);
        UnregisterQuestTargets(usQuestId);
        // The formatted text is a temporary that lives until the end of this statement, so its
        // pointer must not be kept.
        if (pkState != nullptr)
            pkState->PrintSystemMessage(FormatTableText(GetTextByHash(kTextGaveUp), {kName}).c_str());
    }
    else if (pkState != nullptr)
    {
        pkState->PrintSystemMessage(FormatTableText(GetTextByHash(kTextGiveUpRefused), {kName}).c_str());
    }
    return iLength;
}

int GameFrameWork::On_NC_QUEST_SCRIPT_CMD(ByteReader& rkPayload)
{
    return ApplyQuestScriptMessage(this, GetQuestDatabase(), rkPayload);
}

int GameFrameWork::On_NC_QUEST_GIVEUP_ACK(ByteReader& rkPayload)
{
    return ApplyQuestGiveUpMessage(this, GetQuestDatabase(), rkPayload);
}
