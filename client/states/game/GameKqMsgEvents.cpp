// The in-game state's event, guild, academy, block and name messages of the kingdom-quest group:
// the guild-war notices, the area triggers (27/5 entering, 27/7 leaving a quadrilateral, tested
// against the main character every frame and reported once with the trigger's own 32 bytes), the
// guild side of a character, the tournament and academy storage answers, a name added to the chat
// block list, and the answer to the use of a renaming item. Bodies are read through a bounded
// reader: a message shorter than its fields is dropped.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/data/ErrorCodeText.h"
#include "client/data/PlayerCharData.h"
#include "client/data/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/GameFrameWork.h"
#include "client/states/game/GameHandlerSupport.h"
#include "client/states/game/GameKqMsgAreaTriggers.h"
#include "client/states/game/GameKqMsgSeams.h"
#include "client/states/game/GameSeams.h"
#include "client/ui/MessageWin.h"
#include "client/ui/UiWindowManager.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "platform/os/ByteReader.h"

#include <array>
#include <cstring>
#include <vector>

namespace kq_events
{
// Four corners of two 4-byte coordinates: 4 * 2 * 4 = 32.
constexpr size_t kTriggerBytes = 32;
// Indexed by the notice code less 8224, so the order of the entries matters.
constexpr uint32_t kGuildWarTexts[] = {0x88A04D53, 0x0E2502FC, 0xBCEAA6AD, 0xDE1E08F0};
constexpr float kGuildWarNoticeSeconds = 3.0f;
// This and the next constant are positions inside an AvatarRecord, set after a renaming item has
// been used.
constexpr size_t kAvatarRenameFlag = 115;
constexpr size_t kAvatarSecondChangeFlag = 116;

// Calls the seam when a receiver is installed, otherwise reports it under the given name. A
// receiver's return value is dropped, so a seam whose answer matters has to be called directly, as
// the storage handlers do.
template <class F, class... Args>
void CallEventSeam(const F& kFunction, const char* pcName, Args&&... kArgs)
{
    if (kFunction)
        kFunction(std::forward<Args>(kArgs)...);
    else
        ReportSeam(pcName);
}

// The four corners of a trigger as the message gives them (x, y pairs in order).
int32_t Corner(const std::array<uint8_t, kTriggerBytes>& kBytes, size_t uiIndex)
{
    // The index counts coordinates, not corners: corner i has x at 2 * i and y at 2 * i + 1. Index
    // 3, for example, is bytes 12 to 15, the second corner's y. The bytes are joined lowest first
    // and widened before shifting, so the top byte never shifts into a sign bit, and the result is
    // read as signed.
    const uint8_t* pucField = kBytes.data() + 4 * uiIndex;
    return int32_t(uint32_t(pucField[0]) | uint32_t(pucField[1]) << 8 | uint32_t(pucField[2]) << 16 |
                   uint32_t(pucField[3]) << 24);
}
}  // namespace kq_events

// ---- Area triggers ---------------------------------------------------------------------------------

AreaTriggerList& AreaTriggerList::Get()
{
    static AreaTriggerList s_kList;
    return s_kList;
}

bool AreaTriggerList::Add(std::span<const uint8_t> kMessage, int32_t iKind)
{
    return m_kList.PushRequest(kMessage, iKind);
}

// Counts the edges lying to the right of the point at its height; an odd count means inside. For
// the square (0,0), (10,0), (10,10), (0,10), the point (5,5) passes only the edge at x 10 and is
// inside, (-5,5) passes both upright edges and is outside, and (15,5) passes none.
bool AreaTriggerList::IsInside(const std::array<uint8_t, kTriggerBytes>& kPoints, float fX, float fY)
{
    // Crossing test over the four edges: a point on the inside of the closed outline of the
    // quadrilateral, whichever way round its corners run.
    bool bInside = false;
    // j trails i by one corner. Starting it at 3 makes the first edge the one that closes the
    // outline from the last corner to the first.
    for (size_t i = 0, j = 3; i < 4; j = i++)
    {
        // A double holds every 32-bit coordinate exactly, which a float does not above 2^24, and
        // the differences below cannot overflow as they could in int32_t.
        const double dXi = kq_events::Corner(kPoints, 2 * i);
        const double dYi = kq_events::Corner(kPoints, 2 * i + 1);
        const double dXj = kq_events::Corner(kPoints, 2 * j);
        const double dYj = kq_events::Corner(kPoints, 2 * j + 1);
        // The first test must stay in front: it rejects edges whose ends have equal y, which would
        // make the division below divide by zero. Comparing both ends with the same strict sign
        // also counts a corner at exactly the point's height consistently for the two edges that
        // meet there.
        if ((dYi > fY) != (dYj > fY) && fX < (dXj - dXi) * (fY - dYi) / (dYj - dYi) + dXi)
            bInside = !bInside;
    }
    return bInside;
}

void AreaTriggerList::Check(float fX, float fY,
                            const std::function<void(int32_t, const std::array<uint8_t, kTriggerBytes>&)>& kFire)
{
    // Fired entries leave the list before they are reported, so a report never sees them again.
    std::vector<AreaWatchEntry> kFired;
    // The predicate both collects and removes: returning true takes the entry off the list, so a
    // copy has to go into kFired first.
    m_kList.RemoveFired([&](const AreaWatchEntry& rkEntry) {
        const bool bInside = IsInside(rkEntry.NameBytes(), fX, fY);
        // Only the present position counts, not a crossing of the border. A leave trigger placed
        // while the character is already outside therefore fires at the next check, and so does an
        // enter trigger placed around it.
        const bool bFires = (rkEntry.iKind == kEnter && bInside) || (rkEntry.iKind == kLeave && !bInside);
        if (bFires)
            kFired.push_back(rkEntry);
        return bFires;
    });
    // Runs on the copies after the removal has finished, so kFire may add triggers or clear the
    // list without disturbing this loop.
    for (const AreaWatchEntry& rkEntry : kFired)
        kFire(rkEntry.iKind, rkEntry.NameBytes());
}

// Tests the list against the main character and answers the server for each trigger that fires.
// Without a main character nothing is tested and the triggers stay waiting.
void GameFrameWork::CheckAreaTriggers()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return;
    const NiPoint3 kPosition = pkMain->GetPosition();
    // Only x and y take part; height is ignored. The answer's number is one above that of the
    // message that placed the trigger: 27/5 is answered with 27/6 and 27/7 with 27/8.
    AreaTriggerList::Get().Check(kPosition.x, kPosition.y,
                                 [this](int32_t iKind, const std::array<uint8_t, AreaTriggerList::kTriggerBytes>& kPoints) {
        // The trigger's 32 bytes go back as they came (coordinates hold zero bytes, so they are
        // never cut as a text).
        SendRequest(BuildRawRequest(27, iKind == AreaTriggerList::kEnter ? 6 : 8, RequestRoute::Zone, kPoints.data(),
                                    kPoints.size()));
    });
}

void GameFrameWork::AddAreaTrigger(ByteReader& rkPayload, uint8_t ucKind)
{
    // The result is not used: a message under 32 bytes or a full list adds nothing, and the
    // handlers still report the message as handled.
    AreaTriggerList::Get().Add(rkPayload.Rest(), ucKind);
}

// Only stores the trigger. The test waits for the next area-trigger step of the frame, even if the
// character already stands inside.
int GameFrameWork::On_NC_EVENT_AREAENTER_CMD(ByteReader& rkPayload)
{
    AddAreaTrigger(rkPayload, AreaTriggerList::kEnter);
    return game_handlers::HandledLength(rkPayload);
}

int GameFrameWork::On_NC_EVENT_AREALEAVE_CMD(ByteReader& rkPayload)
{
    AddAreaTrigger(rkPayload, AreaTriggerList::kLeave);
    return game_handlers::HandledLength(rkPayload);
}

// Puts itself in front of the step receiver installed so far, so it has to run after that one; a
// later plain assignment to the seam would cut the area checks off.
void InstallGameAreaTriggers()
{
    GameSeams& rkSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // The area step is consumed here. With a null state it falls through to the earlier
        // receiver like any other step.
        if (eStep == GameStep::kAreaTriggers && pkState != nullptr)
        {
            pkState->CheckAreaTriggers();
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}

// ---- Guild war, guild side, storages ---------------------------------------------------------------

int GameFrameWork::On_NC_EVENT_GUILDWAR_CMD(ByteReader& rkPayload)
{
    // Reading goes through a copy so that rkPayload keeps its position for HandledLength. The
    // other handlers here that read fields do the same.
    ByteReader kBody = rkPayload;
    const uint32_t uiCode = kBody.U32();
    PgWin* pkWin = m_kWindows.m_pkGuildWarInformWin;
    if (!kBody.Ok() || pkWin == nullptr)
        return game_handlers::HandledLength(rkPayload);
    UiWindowManager& rkUi = UiWindowManager::Get();
    // Closing first makes a window that is already showing go through its opening again for the
    // new notice.
    rkUi.CloseWindow(pkWin);
    rkUi.OpenWindow(pkWin);
    // Only these four codes have a text: 8226, for example, picks entry 2 of the table. The range
    // test guards the index; with another code the window is reopened but no notice is passed on.
    if (uiCode >= 8224 && uiCode <= 8227)
        kq_events::CallEventSeam(GetKqMsgSeams().kGuildWarNotice, "Guild-war notice window", pkWin,
                                 GetText2ByHash(kq_events::kGuildWarTexts[uiCode - 8224]), kq_events::kGuildWarNoticeSeconds);
    return game_handlers::HandledLength(rkPayload);
}

int GameFrameWork::On_NC_GT_SIDE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    const int32_t iSide = kBody.I32();
    // Checked once after both reads, so a message that ends inside the side value sets nothing,
    // even though its handle was read.
    if (kBody.Ok())
        kq_events::CallEventSeam(GetKqMsgSeams().kSetGuildSide, "Guild side map", usHandle, iSide);
    return game_handlers::HandledLength(rkPayload);
}

// Only code 4672 leads to the storage. Code 4674 prints a message and every other code is ignored.
int GameFrameWork::On_NC_GT_STORAGE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    if (usCode == 4674)
    {
        PrintSystemMessage(GetTextByHash(0x76816B99));
        return game_handlers::HandledLength(rkPayload);
    }
    if (usCode != 4672)
        return game_handlers::HandledLength(rkPayload);
    // A second copy fetches the money at offset 10 before anything is stored, so a message too
    // short for it leaves the storage untouched.
    ByteReader kMoney = rkPayload;
    if (!kMoney.Seek(10))
        return game_handlers::HandledLength(rkPayload);
    const uint32_t uiMoney = kMoney.U32();
    const KqMsgSeams& rkSeams = GetKqMsgSeams();
    if (!kMoney.Ok())
        return game_handlers::HandledLength(rkPayload);
    if (!rkSeams.kTakeTournamentStorage)
    {
        ReportSeam("Tournament storage");
        return game_handlers::HandledLength(rkPayload);
    }
    // The receiver gets the payload from its start, code included, because only the copies were
    // read. The window opens only if the receiver accepts the contents.
    if (rkSeams.kTakeTournamentStorage(rkPayload.Rest()))
        kq_events::CallEventSeam(rkSeams.kOpenTournamentStorage, "Tournament storage", this, uiMoney);
    return game_handlers::HandledLength(rkPayload);
}

int GameFrameWork::On_NC_ACADEMY_STORAGE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    const KqMsgSeams& rkSeams = GetKqMsgSeams();
    switch (usCode)
    {
    case 6104:
        // As with the tournament storage, taking comes before showing, and contents that are
        // refused show nothing. The receiver again gets the payload with its code still in front.
        if (!rkSeams.kTakeAcademyStorage)
            ReportSeam("Academy storage");
        else if (rkSeams.kTakeAcademyStorage(rkPayload.Rest()))
            kq_events::CallEventSeam(rkSeams.kShowAcademyStorage, "Academy storage", this);
        break;
    case 6105:
        PrintSystemMessage(GetTextByHash(0x55985497));
        break;
    case 6106:
        PrintSystemMessage(GetTextByHash(0x7290F5A0));
        break;
    default:
        break;
    }
    return game_handlers::HandledLength(rkPayload);
}

// ---- Block list and renaming -------------------------------------------------------------------------

int GameFrameWork::On_NC_BLOCK_ADD_ACK(ByteReader& rkPayload)
{
    // All three fields are read before the code is looked at, so even an error answer must carry
    // the name and the value to have its text printed.
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    ChatBlockEntry kEntry;
    const bool bName = kBody.Bytes(kEntry.aucName, sizeof(kEntry.aucName));
    kEntry.uiValue = kBody.U16();
    if (!bName || !kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    switch (usCode)
    {
    case 7168:
    {
        // The name field need not end in a zero. The array is cleared and has room for 16
        // characters and a terminator, so the copied name is a proper string as long as aucName is
        // no larger than 16 bytes.
        char acName[17] = {};
        std::memcpy(acName, kEntry.aucName, sizeof(kEntry.aucName));
        PrintSystemMessage(FormatTableText(GetTextByHash(0x3E738588), {acName}).c_str());
        // The list belongs to the window, so the entry is added through it and the window
        // refreshed afterwards to show it. If there is no such window, only the message is
        // printed.
        if (auto* pkWin = dynamic_cast<BlockListWin*>(m_kWindows.m_pkBlockListWin))
        {
            pkWin->GetList().AddOrUpdate(kEntry);
            pkWin->Refresh();
        }
        break;
    }
    // These codes share one path: the text is looked up by the code itself.
    case 7171:
    case 7172:
    case 7175:
    case 7176:
        PrintSystemMessage(GetErrorCodeText(usCode));
        break;
    default:
        break;
    }
    return game_handlers::HandledLength(rkPayload);
}

// Answers the use of a renaming item: a refusal prints its text and ends, while success shows a
// message and then marks the main character's avatar record, provided the avatar and the item's
// function value can be found.
int GameFrameWork::On_NC_RENAME_ITEMUSE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    const uint16_t usItemId = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    switch (usCode)
    {
    // The one code that goes on past the switch; all the others return from inside it.
    case 8368:
        break;
    case 8377:
        PrintSystemMessage(GetText2ByHash(0x8AEE8F92));
        return game_handlers::HandledLength(rkPayload);
    case 8378:
        PrintSystemMessage(GetText2ByHash(0x0A25201D));
        return game_handlers::HandledLength(rkPayload);
    default:
        PrintSystemMessage(GetTextByHash(0x226625A6));
        return game_handlers::HandledLength(rkPayload);
    }
    ShowMessageWin(0, "%s", GetText2ByHash(0x2E90813D));
    PlayerCharData& rkPlayer = PlayerCharData::Get();
    // The character in the world gives the name when there is one, otherwise the stored player
    // data does.
    const char* pcOwnName = g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetName() : rkPlayer.GetName();
    // The main character's avatar: the selected one when the names agree, else the one of its
    // name (names are unique among the account's avatars, so the name decides both ways).
    const AvatarRecord* pkAvatar = rkPlayer.FindAvatarByName(pcOwnName);
    const KqMsgSeams& rkSeams = GetKqMsgSeams();
    // The success message is already showing by now; from here on, a return only means that no
    // avatar flag is set.
    if (pkAvatar == nullptr)
        return game_handlers::HandledLength(rkPayload);
    if (!rkSeams.kItemFunctionValue)
    {
        ReportSeam("Item function values");
        return game_handlers::HandledLength(rkPayload);
    }
    const int32_t iFunction = rkSeams.kItemFunctionValue(usItemId);
    // Function 4 sets the rename flag alone, function 5 sets both flags, and an item with any
    // other function leaves the avatar as it is.
    if (iFunction != 4 && iFunction != 5)
        return game_handlers::HandledLength(rkPayload);
    // The avatar found is read-only, so the flags are set in a copy, and ReplaceAvatar then puts
    // it in place of the stored record. Without that call the change would be lost.
    AvatarRecord kAvatar = *pkAvatar;
    kAvatar[kq_events::kAvatarRenameFlag] = 1;
    if (iFunction == 5)
        kAvatar[kq_events::kAvatarSecondChangeFlag] = 1;
    rkPlayer.ReplaceAvatar(kAvatar);
    return game_handlers::HandledLength(rkPayload);
}
