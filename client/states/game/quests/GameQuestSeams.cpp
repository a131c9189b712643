/*
 * Connects the quest book and the quest texts to the running game and applies two quest messages
 * to the book. InstallQuestTexts gives the book its callbacks and puts a receiver in front of the
 * game's step chain; that receiver sets and clears the shared state pointer the callbacks use for
 * output and requests. The two message handlers pass their payload to the Apply functions, which
 * check the length, change the book, then adjust the text targets and raise the refresh flags.
 * Both Apply functions answer the full payload size, even for a message they drop.
 */
#include "client/app/sound/SoundManager.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/characters/model/CharTableRows.h"
#include "client/states/game/quests/GameQuestSeams.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/GameQuestBook.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/QuestData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/windows/quest/QuestWin.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace
{
constexpr uint32_t kTextGaveUp = 0xCAF22853;
constexpr uint32_t kTextGiveUpRefused = 0x96F4E9C7;
constexpr uint32_t kQuestAcceptedSound = 7;
constexpr uint32_t kQuestCompletedSound = 8;
constexpr size_t kQuestScriptSize = 16;
// The give-up answer is two 16-bit fields, quest id and code, so 2 + 2 bytes is the least it can
// hold.
constexpr size_t kQuestGiveUpSize = 4;

// The in-game state between entering and leaving the world: the quest book's requests and
// messages go through it, and nowhere while it is gone.
GameFrameWork* s_pkQuestState = nullptr;

// A name field of a keyed table's row; empty without table, row or field.
template <class Table>
std::string QuestTableRowName(uint16_t usId, size_t uiOffset, size_t uiSize)
{
    const Table* pkTable = Table::GetInstance();
    // Id 0xFFFF counts as "no row", so it gives an empty name without a table lookup.
    if (pkTable == nullptr || usId == 0xFFFF)
        return std::string();
    ByteReader kRow = pkTable->GetReaderById(usId);
    // An empty reader means the id has no row. The offset is counted from the start of the row,
    // and a row too short to reach it also gives an empty name.
    if (kRow.Size() == 0 || !kRow.Seek(uiOffset))
        return std::string();
    std::string kName = kRow.FieldText(uiSize);
    // The text is handed out only if the whole read succeeded, so a field cut off by the row's end
    // gives an empty name, not a partial one.
    return kRow.Ok() ? kName : std::string();
}

// The callbacks look at s_pkQuestState when they run and capture nothing. One installation
// therefore serves each later entry into the world, and no callback keeps a pointer to a state
// that has been left.
GameQuestBookHooks MakeQuestBookHooks()
{
    GameQuestBookHooks kHooks;
    kHooks.kLevel = [] { return PlayerCharData::Get().GetLevel(); };
    kHooks.kItemCount = [](uint16_t usItemId) {
        // The count is capped before it is narrowed to 16 bits. Without the cap 70000 items would
        // wrap to 4464, and a quest could look less advanced than it is; with it the answer is
        // 65535.
        return static_cast<uint16_t>(std::min<uint32_t>(Inventory::Get().CountItem(usItemId), 0xFFFF));
    };
    kHooks.kClass = [] { return PlayerCharData::Get().GetClass(); };
    kHooks.kGender = [] { return PlayerCharData::Get().GetGenderBit(); };
    // The quest book's request: department 17 command 11 with the 16-bit value.
    kHooks.kTalkPending = [](uint16_t usValue) {
        if (s_pkQuestState == nullptr)
            return;
        // The body is the value with its low byte first: 0x1234 goes out as 34 12.
        const uint8_t aucBody[2] = {static_cast<uint8_t>(usValue), static_cast<uint8_t>(usValue >> 8)};
        s_pkQuestState->SendRequest(BuildRawRequest(17, 11, RequestRoute::Zone, aucBody, sizeof(aucBody)));
    };
    // Monster and item names both start at row byte 34 but differ in width, 32 bytes here and 64
    // for items. A change to either row layout has to be followed here, and for items in the
    // mini-house lookup below as well.
    kHooks.kMonsterName = [](uint16_t usMobId) { return QuestTableRowName<MobInfoTable>(usMobId, 34, 32); };
    kHooks.kItemName = [](uint16_t usItemId) { return QuestTableRowName<ItemInfoTable>(usItemId, 34, 64); };
    kHooks.kShowProgress = [](const std::string& kText) {
        if (s_pkQuestState != nullptr)
            s_pkQuestState->Chat().ShowAnnouncement(kText.c_str());
    };
    kHooks.kSystemMessage = [](const std::string& kText) {
        if (s_pkQuestState != nullptr)
            s_pkQuestState->PrintSystemMessage(kText.c_str());
    };
    kHooks.kRefreshQuestWindow = [] { NoteQuestStateChanged(); };
    // The reward report's names: an abnormal state's row name, a character title's text.
    kHooks.kAbStateName = [](uint16_t usStateId) {
        CharAbStateRow kRow;
        return CharAbStateRow::FindById(usStateId, kRow) ? std::string(kRow.acName) : std::string();
    };
    kHooks.kTitleText = [](uint8_t ucRow, uint8_t ucKind) {
        // The null check has to come first, because building a std::string from a null pointer is
        // undefined.
        const char* pcText = CharacterTitleData::GetTitleText(ucRow, ucKind);
        return pcText != nullptr ? std::string(pcText) : std::string();
    };
    // A mini-house reward: the display name of the item named like the MiniHouse row of the id
    // (its name the 32 bytes at row byte 2).
    kHooks.kMiniHouseItemName = [](uint8_t ucHouseId) {
        const uint8_t* pucHouse = FindMiniHouseRowById(ucHouseId);
        if (pucHouse == nullptr)
            return std::string();
        constexpr size_t kHouseNameAt = 2;
        constexpr size_t kHouseNameSize = 32;
        const char* pcName = reinterpret_cast<const char*>(pucHouse + kHouseNameAt);
        // The length is bounded by the field, since a name that fills all 32 bytes has no
        // terminating zero. The copy then gives the lookup by name a terminated string.
        const std::string kName(pcName, strnlen(pcName, kHouseNameSize));
        const uint8_t* pucItem = FindItemRowByName(kName.c_str());
        if (pucItem == nullptr)
            return std::string();
        // The item row begins with its id, low byte first: bytes 10 27 give 0x2710, item 10000.
        // The id then leads to the display name, which is a different field from the name used for
        // the match.
        return QuestTableRowName<ItemInfoTable>(static_cast<uint16_t>(pucItem[0] | pucItem[1] << 8), 34, 64);
    };
    return kHooks;
}
}  // namespace

void NoteQuestStateChanged()
{
    // Both refreshes are flags, not immediate work, so several changes before the next update cost
    // a single refresh.
    QuestMarksDirty = 1;
    QuestJournalRefreshRequest() = true;
    // The monster tooltip's text was built from the progress before: the next rest on that
    // monster builds it afresh (else it keeps showing the old count the journal no longer shows).
    if (HasQuestTextBuilder())
    {
        // Only the character whose tooltip was built last is forgotten. The check above keeps this
        // call from asking for a builder when there is none.
        QuestTextBuilder& rkBuilder = GetQuestTextBuilder();
        rkBuilder.ForgetTooltipCharacter(rkBuilder.GetLastTooltipHandle());
    }
}

void InstallQuestTexts()
{
    GetQuestDatabaseObject().GetBook().SetHooks(MakeQuestBookHooks());
    GameSeams& kSeams = GetGameSeams();
    // The earlier receiver is copied before the member is overwritten. Reading kSeams.kStep inside
    // the lambda would find the lambda itself and recurse without end. Each further call of this
    // function would add another layer to the chain.
    std::function<void(GameFrameWork*, GameStep, float)> kNext = kSeams.kStep;
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        switch (eStep)
        {
        // The order matters: the state is set first so that callbacks run during registration can
        // reach it, and the old builder and target list go before all quests are registered, so no
        // target of an earlier stay remains. This step and the release step end here and are not
        // passed on.
        case GameStep::kRebuildQuestTexts:
            s_pkQuestState = pkState;
            DestroyQuestTextBuilder();
            GetQuestTargetList().clear();
            GetQuestTextBuilder().RegisterAllQuests();
            return;
        case GameStep::kReleaseQuestTexts:
            // Targets are cleared through the builder while it still exists, and the state pointer
            // is dropped last.
            if (HasQuestTextBuilder())
                GetQuestTextBuilder().ClearTargets();
            DestroyQuestTextBuilder();
            s_pkQuestState = nullptr;
            return;
        default:
            break;
        }
        // An empty std::function throws when called, so a step with no earlier receiver is
        // reported by name instead.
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
    SoundManager::GetInstance().PlayUiSound(static_cast<int32_t>(uiSound));
}

std::string QuestName(const GameQuestBook& kBook, uint16_t usQuestId)
{
    // The name comes from the quest data table, not from the book's entry, so it does not depend
    // on whether the quest is still held. Without the table it is empty.
    const QuestDataTable* pkData = kBook.GetQuestData();
    return pkData != nullptr ? pkData->GetQuestName(usQuestId) : std::string();
}

// The quest texts follow the quest book: taken quests gain their targets, finished ones lose them.
void RegisterQuestTargets(uint16_t usQuestId)
{
    // Without a builder nothing is registered; entering the world registers the accepted quests
    // anyway.
    if (HasQuestTextBuilder())
        GetQuestTextBuilder().RegisterQuest(usQuestId);
}

void UnregisterQuestTargets(uint16_t usQuestId)
{
    if (HasQuestTextBuilder())
        GetQuestTextBuilder().UnregisterQuest(usQuestId);
}
}  // namespace

namespace
{
// The result texts of a refused or finished quest-script step, by code (first table); 3087 carries
// the number 20 and the quest's name.
struct QuestScriptText
{
    uint16_t usCode;
    uint32_t uiKey;
};
constexpr QuestScriptText kQuestScriptTexts[] = {
    {3072, 0xB8F4EE4C}, {3073, 0x6C7C4F96}, {3075, 0x62E697FE}, {3076, 0xCCDCD245}, {3077, 0x052F0753},
    {3078, 0xC7D4DC47}, {3079, 0xB1E7A9FE}, {3080, 0x10783C95}, {3081, 0xB7F09B4F}, {3082, 0x171EF247},
    {3083, 0x102BF143}, {3084, 0xB6E1B20C}, {3085, 0xB4EBA14A}, {3086, 0xD2DA9C55}, {3087, 0x13832E9A},
};
constexpr uint16_t kQuestScriptNumberedCode = 3087;
constexpr uint16_t kQuestPageTipValue = 202;
constexpr int32_t kQuestPageTip = 5;

void ShowQuestScriptResult(GameFrameWork* pkState, GameQuestBook* pkBook, uint16_t usQuestId, uint16_t usCode)
{
    if (pkState == nullptr)
        return;
    for (const QuestScriptText& rkText : kQuestScriptTexts)
    {
        // A code with no row in the table runs through the loop and prints nothing.
        if (rkText.usCode != usCode)
            continue;
        const std::string kName = pkBook != nullptr ? QuestName(*pkBook, usQuestId) : std::string();
        // The table's text takes its arguments as texts; it is never a format of its own.
        const std::string kText = usCode == kQuestScriptNumberedCode
                                      ? FormatTableText(GetTextByHash(rkText.uiKey), {"20", kName})
                                      : FormatTableText(GetTextByHash(rkText.uiKey), {kName});
        pkState->PrintSystemMessage(kText.c_str());
        return;
    }
}

// Kind 2: the quest page (flag 0) or the quest's answer page (flag 1) in the NPC dialog, which
// then opens; other flags show nothing.
void ShowQuestScriptPage(GameFrameWork* pkState, uint16_t usQuestId, int32_t iKind, uint16_t usValue, uint8_t ucFlag,
                         uint16_t usDialogId)
{
    // Six bytes travel with the page event: the quest id, then the kind as 32 bits, both low byte
    // first. Quest 300 with kind 2 becomes 2C 01 02 00 00 00.
    uint8_t aucQuest[6] = {static_cast<uint8_t>(usQuestId), static_cast<uint8_t>(usQuestId >> 8)};
    for (int i = 0; i < 4; ++i)
        aucQuest[2 + i] = static_cast<uint8_t>(static_cast<uint32_t>(iKind) >> (8 * i));
    if (ucFlag == 0)
    {
        PostGameWindowEvent(GameWindowEvent::kQuestPage, usDialogId, usValue, aucQuest);
        if (usValue == kQuestPageTipValue && pkState != nullptr)
            pkState->Hud().RaiseBeginnerTip(kQuestPageTip);
    }
    else if (ucFlag == 1)
    {
        // The answer page takes the value as its first argument, where the quest page takes the
        // dialog id first and the value second.
        PostGameWindowEvent(GameWindowEvent::kQuestAnswerPage, usValue, 0, aucQuest);
    }
    else
    {
        // Leaving here skips the open event below, so an unknown flag does not open the dialog.
        return;
    }
    PostGameWindowEvent(GameWindowEvent::kOpenNpcDialog);
}
}  // namespace

int ApplyQuestScriptMessage(GameFrameWork* pkState, GameQuestBook* pkBook, const ByteReader& rkPayload)
{
    const int iLength = static_cast<int>(rkPayload.Size());
    ByteReader kReader = rkPayload;
    // The reads follow the message layout: quest id at byte 0, kind at 2, value at 6, flag at 8,
    // three skipped bytes, dialog id at 12, code at 14. That adds up to the 16 bytes of
    // kQuestScriptSize, so a changed field means changing the constant too.
    const uint16_t usQuestId = kReader.U16();
    const int32_t iKind = kReader.I32();
    const uint16_t usValue = kReader.U16();
    const uint8_t ucByte = kReader.U8();
    kReader.Skip(3);
    const uint16_t usDialogId = kReader.U16();
    const uint16_t usCode = kReader.U16();
    // The fields are read before the length is known to be enough, so nothing may use them above
    // this check.
    if (rkPayload.Size() < kQuestScriptSize || !kReader.Ok())
        return iLength;
    // The dialog kinds are handled apart because they work without a quest book; only the kinds
    // after the null check below need one.
    switch (iKind)
    {
    case 0:
        ShowQuestScriptResult(pkState, pkBook, usQuestId, usCode);
        PostGameWindowEvent(GameWindowEvent::kCloseNpcDialog);
        return iLength;
    case 1:
        PostGameWindowEvent(GameWindowEvent::kCloseNpcDialog);
        return iLength;
    case 2:
        ShowQuestScriptPage(pkState, usQuestId, iKind, usValue, ucByte, usDialogId);
        return iLength;
    default:
        break;
    }
    if (pkBook == nullptr)
        return iLength;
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
        PostGameWindowEvent(GameWindowEvent::kRefreshQuestNews);
        break;
    case 8: pkBook->SetEntryValue(usQuestId, ucByte); break;
    case 9: pkBook->MarkFailed(usQuestId); break;
    case 10:
        // Completing reports the rewards through the quest book.
        pkBook->CompleteQuest(usQuestId);
        UnregisterQuestTargets(usQuestId);
        PlayQuestSound(kQuestCompletedSound);
        // The receiver in GameQuestWindows.cpp answers this event by refreshing the finish notice
        // at once, which NoteQuestStateChanged alone does not do.
        PostGameWindowEvent(GameWindowEvent::kRefreshQuestNews);
        break;
    case 12: pkBook->MarkState1(usQuestId); break;
    // Kinds 3, 4, 11 and those above 12 leave the book as it is. Of these only 11 falls in the
    // range below and still raises the refresh flags.
    default: break;
    }
    // Kinds 5 to 12 change the quest list the journal shows and the NPCs' quest marks.
    if (iKind >= 5 && iKind <= 12)
        NoteQuestStateChanged();
    return iLength;
}

int ApplyQuestGiveUpMessage(GameFrameWork* pkState, GameQuestBook* pkBook, const ByteReader& rkPayload)
{
    const int iLength = static_cast<int>(rkPayload.Size());
    ByteReader kReader = rkPayload;
    const uint16_t usQuestId = kReader.U16();
    const uint16_t usCode = kReader.U16();
    // A missing book drops the message here as a short payload does, so not even the refusal text
    // is printed.
    if (rkPayload.Size() < kQuestGiveUpSize || !kReader.Ok() || pkBook == nullptr)
        return iLength;
    const std::string kName = QuestName(*pkBook, usQuestId);
    if (usCode == QuestBook::kResultAbandoned)
    {
        // The book, the targets and the refresh flags are updated even without a game state; only
        // the printed line needs one.
        pkBook->AbandonQuest(usQuestId);
        UnregisterQuestTargets(usQuestId);
        NoteQuestStateChanged();
        if (pkState != nullptr)
            pkState->PrintSystemMessage(FormatTableText(GetTextByHash(kTextGaveUp), {kName}).c_str());
    }
    else if (pkState != nullptr)
    {
        pkState->PrintSystemMessage(FormatTableText(GetTextByHash(kTextGiveUpRefused), {kName}).c_str());
    }
    return iLength;
}

int GameQuests::On_NC_QUEST_SCRIPT_CMD(ByteReader& rkPayload)
{
    // The state passed on is the address of a reference and so not null, while the book may be
    // null, which the Apply function checks itself.
    return ApplyQuestScriptMessage(&m_rkGame, GetQuestDatabase(), rkPayload);
}

int GameQuests::On_NC_QUEST_GIVEUP_ACK(ByteReader& rkPayload)
{
    return ApplyQuestGiveUpMessage(&m_rkGame, GetQuestDatabase(), rkPayload);
}
