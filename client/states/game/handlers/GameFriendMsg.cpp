// The in-game state's FRIEND (department 21) handlers: the answers to the player's own friend
// requests and removals, a request from another player (asked in a box, or refused at once while
// the friend window does not accept requests), the friend list and its changes, which both friend
// windows (the friend list and the friend-call window) take. Names are 16-byte fields copied
// terminated; a name is an argument of its text, never a format. Bodies are read through a
// bounded reader: a message shorter than its fields is dropped, and a list takes only the whole
// records it holds.
#include "client/data/records/CommunityLists.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/ui/controls/MessageWin.h"
#include "client/windows/friends/FriendCallWin.h"
#include "client/windows/friends/FriendWin.h"
#include "platform/os/ByteReader.h"

#include <memory>
#include <string>

namespace friend_msg
{
// Width of one name field in a message. Handlers that pass over a leading name skip the same
// number of bytes, so a different value would shift each field read after it.
constexpr size_t kNameBytes = 16;
constexpr uint32_t kFriendQuestionBoxKind = 1;
constexpr int32_t kNewFriendSound = 13;

// On a short body the result is false and rkName keeps what it held, so callers must test the
// result before they use the name.
bool ReadName(ByteReader& rkReader, CharNameKey& rkName)
{
    uint8_t aucName[kNameBytes] = {};
    if (!rkReader.Bytes(aucName, sizeof(aucName)))
        return false;
    rkName = CharNameKey::FromBytes(aucName);
    return true;
}

// The finished line goes to PrintSystemMessage and not to PrintSystemMessageF, which would take a
// percent sign in a player's name as part of a format.
void PrintWithName(GameFrameWork& rkState, const char* pcText, const CharNameKey& kName)
{
    rkState.PrintSystemMessage(FormatTableText(pcText, {kName.Text()}).c_str());
}

// Both sides are compared as CharNameKey values, so the own name is turned from text into a key
// first.
bool IsOwnName(const CharNameKey& kName)
{
    return kName == CharNameKey::FromText(PlayerCharData::Get().GetName());
}

// The text of a code of the answer to the player's own friend request (null: nothing printed).
const char* FriendAddText(uint16_t usCode)
{
    // An unlisted code still prints the default text; only the three codes grouped first are
    // silent. Codes 2380 to 2382 take their text through GetText2ByHash, so a hash must stay with
    // its own lookup function when cases are moved.
    switch (usCode)
    {
    case 2369:
    case 2378:
    case 2379:
        return nullptr;
    case 2370: return GetTextByHash(0x67D7C9C6);
    case 2371: return GetTextByHash(0xDCE7181D);
    case 2373: return GetTextByHash(0x6D7D63B6);
    case 2374: return GetTextByHash(0x789E827F);
    case 2375: return GetTextByHash(0x3193516A);
    case 2376: return GetTextByHash(0x62A2B6B6);
    case 2377: return "DB Error";
    case 2380: return GetText2ByHash(0xD9103335);
    case 2381: return GetText2ByHash(0x2164D4D9);
    case 2382: return GetText2ByHash(0x98CAEA27);
    default: return GetTextByHash(0x70F1D7EE);
    }
}
// Runs the change on both friend windows (each null when it does not exist).
template <class F>
void ForBothFriendWindows(PgWin* pkFriendWin, PgWin* pkCallWin, F&& kApply)
{
    // A missing window and a window of another type both arrive as null, because dynamic_cast
    // gives null for each. The callback runs once with both pointers, so it has to test each one
    // itself.
    kApply(dynamic_cast<FriendWin*>(pkFriendWin), dynamic_cast<FriendCallWin*>(pkCallWin));
}

// The name leaves both friend lists (the friend window and the friend-call window).
void RemoveFromFriendWindows(const GameWindows& kWindows, const CharNameKey& kName)
{
    // The two tests are independent: without a friend window the name still leaves the friend-call
    // window, and the other way round.
    ForBothFriendWindows(kWindows.m_pkFriendWin, kWindows.m_pkFriendCallWin, [&](FriendWin* pkFriends, FriendCallWin* pkCall) {
        if (pkFriends != nullptr)
            pkFriends->RemoveName(kName);
        if (pkCall != nullptr)
            pkCall->RemoveName(kName);
    });
}
}  // namespace friend_msg

// The body is two 16-byte names and a 16-bit code, 34 bytes in all. Reading goes through a copy of
// the reader, which leaves the caller's position alone. This handler only prints; the friend lists
// are not changed here.
int GameSocial::On_NC_FRIEND_ADD_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    CharNameKey kOwn;
    CharNameKey kOther;
    // The second name is read only when the first one succeeded. The code is read in either case,
    // but it is used only after the test below has seen both names and an intact reader.
    const bool bNames = friend_msg::ReadName(kBody, kOwn) && friend_msg::ReadName(kBody, kOther);
    const uint16_t usCode = kBody.U16();
    // Only an answer meant for the own character.
    if (!bNames || !kBody.Ok() || !friend_msg::IsOwnName(kOwn))
        return game_handlers::HandledLength(rkPayload);
    if (const char* pcText = friend_msg::FriendAddText(usCode))
        friend_msg::PrintWithName(m_rkGame, pcText, kOther);
    return game_handlers::HandledLength(rkPayload);
}

// Takes the asking player's name from the second field. It ends in one of three ways: a refusal
// sent at once, a question box whose buttons carry the answer, or nothing when the box could not
// be made.
int GameSocial::On_NC_FRIEND_ADDREQUEST_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    CharNameKey kAsking;
    if (!kBody.Skip(friend_msg::kNameBytes) || !friend_msg::ReadName(kBody, kAsking))
        return game_handlers::HandledLength(rkPayload);
    const auto* pkFriends = dynamic_cast<const FriendWin*>(m_rkGame.GetWindows().m_pkFriendWin);
    // A missing friend window counts as not accepting, the same as a setting of 0. The refusal
    // goes out as a request with the answer value 0, and no box opens.
    if (pkFriends == nullptr || pkFriends->GetAcceptFriendRequests() == 0)
    {
        m_rkGame.SendRequest(BuildDept21Cmd4(GetOwnCharacterName(), kAsking.aucBytes, 0));
        return game_handlers::HandledLength(rkPayload);
    }
    const std::string kQuestion = FormatTableText(GetTextByHash(0xD2302531), {kAsking.Text()});
    // The question already contains the asking name, so it is passed as the argument of "%s" and
    // is not used as the format itself.
    MessageWin* pkBox = ShowMessageWinModeless(friend_msg::kFriendQuestionBoxKind, "%s", kQuestion.c_str());
    // Leaving here comes before the name is allocated, so there is nothing to free; this handler
    // then sends no answer to the request.
    if (pkBox == nullptr)
        return game_handlers::HandledLength(rkPayload);
    // The box keeps the asking name; the answer (116 yes, 117 no) hands it back and frees it.
    auto upName = std::make_unique<CharNameKey>(kAsking);
    // The command number goes in argument 0 and the address of the heap copy in argument 2, where
    // the code that handles the answer has to look for them.
    FrameWorkMessage kYes;
    kYes.auiArgs[0] = 116;
    kYes.auiArgs[2] = reinterpret_cast<uintptr_t>(upName.get());
    // Copying kYes carries the name's address along, so only the command number has to be changed
    // for the refusal.
    FrameWorkMessage kNo = kYes;
    kNo.auiArgs[0] = 117;
    // The second and third messages are the same, so both answer no. Every one of the three
    // carries the same name pointer, which means only one answer may free it.
    pkBox->SetButtonCommands(&m_rkGame, &kYes, &kNo, &kNo);
    // From here the name belongs to the answer. The unique_ptr must let go without deleting, or
    // the box would hold the address of freed memory; before this point it still frees the name if
    // something throws.
    upName.release();
    return game_handlers::HandledLength(rkPayload);
}

// The first name is skipped and the second is the friend concerned, followed by a 16-bit code.
// Only 2385 takes the name off the lists; with the other codes both windows stay as they are.
int GameSocial::On_NC_FRIEND_DEL_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    CharNameKey kName;
    if (!kBody.Skip(friend_msg::kNameBytes) || !friend_msg::ReadName(kBody, kName))
        return game_handlers::HandledLength(rkPayload);
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    switch (usCode)
    {
    case 2385:
        friend_msg::RemoveFromFriendWindows(m_rkGame.GetWindows(), kName);
        friend_msg::PrintWithName(m_rkGame, GetTextByHash(0x7D93A5B4), kName);
        break;
    case 2386:
        friend_msg::PrintWithName(m_rkGame, " DB Error", kName);
        break;
    case 2387:
        friend_msg::PrintWithName(m_rkGame, GetTextByHash(0x789E827F), kName);
        break;
    // Listed on its own so that it stays silent and does not fall into the default text.
    case 2388:
        break;
    default:
        friend_msg::PrintWithName(m_rkGame, GetTextByHash(0x8A91E3C9), kName);
        break;
    }
    return game_handlers::HandledLength(rkPayload);
}

// A byte count is followed by that many friend records, which replace the content of both windows.
// A body without even the count returns early and leaves the old lists standing.
int GameSocial::On_NC_FRIEND_LIST_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucCount = kBody.U8();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    // The count byte is limited by the bytes that are really there: a count of 10 in front of
    // three whole records gives 3.
    const size_t uiCount = kBody.ClampCount(ucCount, FriendRecord::kSize, ucCount);
    friend_msg::ForBothFriendWindows(m_rkGame.GetWindows().m_pkFriendWin, m_rkGame.GetWindows().m_pkFriendCallWin, [&](FriendWin* pkFriends, FriendCallWin* pkCall) {
        // Clearing comes before the loop, so a count of 0 leaves both windows empty.
        if (pkFriends != nullptr)
            pkFriends->ClearList();
        if (pkCall != nullptr)
            pkCall->ClearList();
        // One loop serves both windows because the reader moves on with each record; a second loop
        // for the other window would find the records already used up.
        for (size_t i = 0; i < uiCount; ++i)
        {
            FriendRecord kRecord;
            if (!kBody.Bytes(kRecord.aucBytes, FriendRecord::kSize))
                break;
            if (pkFriends != nullptr)
                pkFriends->AddFriend(kRecord, true);
            if (pkCall != nullptr)
                pkCall->AddFriend(kRecord);
        }
    });
    return game_handlers::HandledLength(rkPayload);
}

// Adds a single record to both windows. The friend window gets false here, the form that is not
// quiet, as this handler prints no line of its own.
int GameSocial::On_NC_FRIEND_ADD_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    FriendRecord kRecord;
    if (!kBody.Bytes(kRecord.aucBytes, FriendRecord::kSize))
        return game_handlers::HandledLength(rkPayload);
    friend_msg::ForBothFriendWindows(m_rkGame.GetWindows().m_pkFriendWin, m_rkGame.GetWindows().m_pkFriendCallWin, [&](FriendWin* pkFriends, FriendCallWin* pkCall) {
        if (pkFriends != nullptr)
            pkFriends->AddFriend(kRecord, false);
        if (pkCall != nullptr)
            pkCall->AddFriend(kRecord);
    });
    return game_handlers::HandledLength(rkPayload);
}

// The message holds only a name, unlike the full record of the add message. Both windows get the
// entry first, then the line is printed and the sound played; a short body does none of this.
int GameSocial::On_NC_FRIEND_NEW_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    CharNameKey kName;
    if (!friend_msg::ReadName(kBody, kName))
        return game_handlers::HandledLength(rkPayload);
    // Only the name is filled in from the message. Map, flag and similar values reach the windows
    // through other handlers, which find the entry by its name.
    FriendRecord kRecord;
    kRecord.SetName(kName);
    friend_msg::ForBothFriendWindows(m_rkGame.GetWindows().m_pkFriendWin, m_rkGame.GetWindows().m_pkFriendCallWin, [&](FriendWin* pkFriends, FriendCallWin* pkCall) {
        // Quiet: this handler prints its own text.
        if (pkFriends != nullptr)
            pkFriends->AddFriend(kRecord, true);
        if (pkCall != nullptr)
            pkCall->AddFriend(kRecord);
    });
    friend_msg::PrintWithName(m_rkGame, GetTextByHash(0x3C4C2240), kName);
    m_rkGame.PlayUiSound(friend_msg::kNewFriendSound);
    return game_handlers::HandledLength(rkPayload);
}

// Removes the name without printing anything, in contrast to the deletion answer and the deleted
// notice, which use the same helper.
int GameSocial::On_NC_FRIEND_REMOVE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    CharNameKey kName;
    if (!friend_msg::ReadName(kBody, kName))
        return game_handlers::HandledLength(rkPayload);
    friend_msg::RemoveFromFriendWindows(m_rkGame.GetWindows(), kName);
    return game_handlers::HandledLength(rkPayload);
}

// Prints a line only; no friend list is touched. A short body prints nothing.
int GameSocial::On_NC_FRIEND_REFUSED_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    CharNameKey kName;
    if (friend_msg::ReadName(kBody, kName))
        friend_msg::PrintWithName(m_rkGame, GetTextByHash(0x1E211B32), kName);
    return game_handlers::HandledLength(rkPayload);
}

// Prints the line first and then decides about the lists, so the text appears whichever name
// arrives.
int GameSocial::On_NC_FRIEND_DELETED_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    CharNameKey kName;
    if (!friend_msg::ReadName(kBody, kName))
        return game_handlers::HandledLength(rkPayload);
    friend_msg::PrintWithName(m_rkGame, GetTextByHash(0x7F957CB5), kName);
    // When the name is the player's own, the lists are left alone after the line has been printed.
    if (friend_msg::IsOwnName(kName))
        return game_handlers::HandledLength(rkPayload);
    friend_msg::RemoveFromFriendWindows(m_rkGame.GetWindows(), kName);
    return game_handlers::HandledLength(rkPayload);
}

// A name and 12 bytes of values, 28 bytes together. Both are read before a window is touched, so a
// cut message changes neither; the values are handed on as raw bytes for SetMap to take apart.
int GameSocial::On_NC_FRIEND_INFO_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    CharNameKey kName;
    uint8_t aucValues[12] = {};
    if (!friend_msg::ReadName(kBody, kName) || !kBody.Bytes(aucValues, sizeof(aucValues)))
        return game_handlers::HandledLength(rkPayload);
    friend_msg::ForBothFriendWindows(m_rkGame.GetWindows().m_pkFriendWin, m_rkGame.GetWindows().m_pkFriendCallWin, [&](FriendWin* pkFriends, FriendCallWin* pkCall) {
        if (pkFriends != nullptr)
            pkFriends->SetMap(kName, aucValues);
        if (pkCall != nullptr)
            pkCall->SetMap(kName, aucValues);
    });
    return game_handlers::HandledLength(rkPayload);
}

// One byte after the name picks the call: any value other than 0 runs SetDovera, and 0 runs
// SetOffline. Both windows get the same choice.
int GameSocial::On_NC_FRIEND_DOVERA_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    CharNameKey kName;
    const bool bName = friend_msg::ReadName(kBody, kName);
    const uint8_t ucDovera = kBody.U8();
    if (!bName || !kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    friend_msg::ForBothFriendWindows(m_rkGame.GetWindows().m_pkFriendWin, m_rkGame.GetWindows().m_pkFriendCallWin, [&](FriendWin* pkFriends, FriendCallWin* pkCall) {
        if (pkFriends != nullptr)
            ucDovera != 0 ? pkFriends->SetDovera(kName) : pkFriends->SetOffline(kName);
        if (pkCall != nullptr)
            ucDovera != 0 ? pkCall->SetDovera(kName) : pkCall->SetOffline(kName);
    });
    return game_handlers::HandledLength(rkPayload);
}

// The byte after the name is passed on unchanged to SetFlag of both windows; no range is checked
// here.
int GameSocial::On_NC_FRIEND_STATE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    CharNameKey kName;
    const bool bName = friend_msg::ReadName(kBody, kName);
    const uint8_t ucValue = kBody.U8();
    if (!bName || !kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    friend_msg::ForBothFriendWindows(m_rkGame.GetWindows().m_pkFriendWin, m_rkGame.GetWindows().m_pkFriendCallWin, [&](FriendWin* pkFriends, FriendCallWin* pkCall) {
        if (pkFriends != nullptr)
            pkFriends->SetFlag(kName, ucValue);
        if (pkCall != nullptr)
            pkCall->SetFlag(kName, ucValue);
    });
    return game_handlers::HandledLength(rkPayload);
}
