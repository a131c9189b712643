/*
 * Plays the server side of one client's world session and checks that the client behaves as
 * expected. Messages enter through OnMessage, which picks a handler by department, command and the
 * session flags; the handler logs the request, reports differences through Mismatch and replies
 * through Answer. The usual path is world login, avatar list, character start, the settings
 * requests, then game entry, which opens the in-game handlers. Flags such as m_bInGame belong to
 * this connection, while characters, the started slot and stored settings sit in the
 * SampleRoadState passed in by reference, so they can outlast it. Many mismatches are reported
 * without ending the request, so a handler may still reply to a faulty message.
 */
#include "tools/sampleserver/WorldConnection.h"
#include "tools/sampleserver/WorldOptions.h"

#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/LoginProtocol.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ChatRequestCheck.h"
#include "tools/sampleserver/SampleRecords.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace
{
// Pairs a request with its answer command. The table is used in two ways: OnSettingsRequest
// searches it for the answer, and its row order is the order in which requests are expected, so
// moving a row changes what counts as a mismatch.
struct SettingsExchange
{
    int iDepartment;
    int iRequest;
    int iAnswer;
    const char* pcWhat;
};
// In the order the client sends them after the zone accepted its login.
constexpr SettingsExchange kSettings[] = {
    {kDeptOption, NC_OPTION_SHORTCUT_REQ, NC_OPTION_SHORTCUT_ACK, "shortcut record"},
    {kDeptOption, NC_OPTION_QUICKSLOT_LAYOUT_REQ, NC_OPTION_QUICKSLOT_LAYOUT_ACK, "quick-slot layout"},
    {kDeptOption, NC_OPTION_WINDOW_LAYOUT_REQ, NC_OPTION_WINDOW_LAYOUT_ACK, "window layout (nothing stored)"},
    {kDeptOption, NC_OPTION_KEY_MAPPING_REQ, NC_OPTION_KEY_MAPPING_ACK, "key remapping (nothing stored)"},
    {kDeptOption, NC_OPTION_CHAT_OPTIONS_REQ, NC_OPTION_CHAT_OPTIONS_ACK, "chat options (nothing stored)"},
    {kDeptPrison, NC_PRISON_STATE_REQ, NC_PRISON_STATE_ACK, "prison state (free)"},
};

// The settings the game stores when it leaves (28/16 .. 28/22) and their body sizes (the chat
// options, window layout and key remapping records zero-padded to 64, 392 and 308 bytes).
struct StoredSettings
{
    int iCommand;
    // The exact body length. OnStoredSettings compares it before reading the body, which is what
    // makes its fixed byte offsets valid.
    size_t uiSize;
    const char* pcWhat;
};
// Commands 18 and 19 have no row, so OnStoredSettings reports them as unexpected.
constexpr StoredSettings kStored[] = {
    {16, 1024, "shortcut record"},   {17, 24, "quick-slot layout"}, {20, 64, "chat options"},
    {21, 392, "window layout"},      {22, 308, "key remapping"},
};

// The world key the sample login server hands out (3/12).
bool IsSampleWorldKey(const uint8_t (&aucKey)[64])
{
    // Byte i must be 0xA0 plus the low five bits of i, so the pattern repeats every 32 bytes: byte
    // 0 is 0xA0, byte 31 is 0xBF and byte 32 is 0xA0 again.
    for (size_t i = 0; i < 64; ++i)
        if (aucKey[i] != static_cast<uint8_t>(0xA0 + (i & 0x1F)))
            return false;
    return true;
}
} // namespace

WorldConnection::WorldConnection(const SampleScenario& kScenario, SampleRoadState& rkState, int iNumber,
                                 ServerLog kLog)
    : RoadConnection(kScenario, rkState, "world", iNumber, std::move(kLog))
{
}

bool WorldConnection::ReadSlot(ByteReader& rkPayload, const char* pcWhat, uint8_t& rucSlot)
{
    // The slot is written before the check so that callers can log it even when the result is
    // false; they must not act on it in that case.
    rucSlot = rkPayload.U8();
    // Both tests are needed: Ok catches a body that is too short, AtEnd one with bytes left over.
    if (rkPayload.Ok() && rkPayload.AtEnd())
        return true;
    Mismatch(std::string(pcWhat) + " is not one slot byte");
    return false;
}

// The first matching branch wins, so the order of the tests matters: the specific ones stand
// before the broad ones, and several commands change meaning with the session flags.
void WorldConnection::OnMessage(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    // Handled ahead of the login check, so a heartbeat is accepted at any point of the session.
    if (iDepartment == kDeptMisc && (iCommand == 5 || iCommand == NC_MISC_PING_REQ))
    {
        Log(kName + (iCommand == 5 ? " heartbeat" : " ping"));
        ExpectEmpty(rkPayload, iCommand == 5 ? "2/5" : "2/13");
        // A refused login sends no list and leaves the flag false, so a ping after a refusal is
        // reported too.
        if (iCommand == NC_MISC_PING_REQ && !m_bListSent)
            Mismatch("ping before the avatar list");
        return;
    }
    // Has to come before the login check below, since this is the message that sets m_bLoggedIn.
    if (iDepartment == kDeptAccount && iCommand == NC_ACCOUNT_WORLD_LOGIN_REQ)
        return OnWorldLogin(rkPayload, kName);
    // Everything past this point can rely on an accepted world login. Earlier messages are
    // reported and dropped without an answer.
    if (!m_bLoggedIn)
    {
        Mismatch("message " + OpcodeText(iDepartment, iCommand) + " before the world login");
        return;
    }
    if (iDepartment == kDeptCharacter && iCommand == NC_CHARACTER_START_REQ)
        return OnStart(rkPayload, kName);
    if (iDepartment == kDeptAvatar && iCommand == NC_AVATAR_DELETE_REQ)
        return OnDelete(rkPayload, kName);
    if (iDepartment == kDeptAvatar && iCommand == NC_AVATAR_CREATE_REQ)
        return OnCreate(rkPayload, kName);
    if ((iDepartment == kDeptAvatar && iCommand == NC_AVATAR_RENAME_REQ) ||
        (iDepartment == kDeptRename && iCommand == NC_RENAME_FORCED_REQ))
        return OnRename(iDepartment, rkPayload, kName);
    // Must run before the kDeptOption test that follows, which would otherwise take the settings
    // requests as records to store.
    for (const SettingsExchange& kExchange : kSettings)
        if (iDepartment == kExchange.iDepartment && iCommand == kExchange.iRequest)
            return OnSettingsRequest(iDepartment, iCommand, rkPayload, kName);
    if (iDepartment == kDeptOption)
        return OnStoredSettings(iCommand, rkPayload, kName);
    // 22/27 has two meanings, told apart by its body: with bytes it asks for the quest list, and
    // empty it announces that the game has been entered. The empty form is handled in the next
    // branch.
    if (iDepartment == kDeptKq && iCommand == 27 && !rkPayload.AtEnd())
    {
        // The kingdom quest window's list request: one reserved byte, sent as zero. The sample
        // world schedules no kingdom quest: the list has none.
        const uint8_t ucReserved = rkPayload.U8();
        Log(kName + " kingdom quest list request");
        if (!rkPayload.Ok() || !rkPayload.AtEnd() || ucReserved != 0)
            Mismatch("22/27's list request is not one reserved byte of zero");
        std::vector<uint8_t> kList;
        // The list is just its 16-bit count, zero, with no entries after it.
        PutU16LE(kList, 0);
        Answer(kDeptKq, 28, kList, "kingdom quest list (0 quests)");
        return;
    }
    if (iDepartment == kDeptKq && iCommand == 27)
    {
        Log(kName + " game entered");
        ExpectEmpty(rkPayload, "22/27");
        // From here on the in-game handlers further down are reachable, and an unknown message is
        // logged as unchecked instead of being a mismatch.
        m_bInGame = true;
        SendSampleGuild();
        // The chat spam-filter settings the character's game stored (2/70), when there are any.
        const auto itSpam = m_rkState.kSpamSettings.find(m_rkState.iStartedSlot);
        // Looked up with find, so a character without stored settings gets no message and no empty
        // entry is added to the map.
        if (itSpam != m_rkState.kSpamSettings.end())
            Answer(kDeptMisc, 69, itSpam->second, "spam-filter settings (stored)");
        return;
    }
    // Before game entry this test fails and 2/70 runs down to the final mismatch.
    if (m_bInGame && iDepartment == kDeptMisc && iCommand == 70)
        return OnSpamSettings(rkPayload, kName);
    if (iDepartment == kDeptCharacter && (iCommand == 124 || iCommand == 120))
        return OnHairShop(iCommand, rkPayload, kName);
    // 3/31 has three meanings, chosen by the flags in this order: leaving the hair shop, returning
    // from the game to the character selection, and otherwise going back to the world list. The
    // first two are answered with the avatar list, the third gets no answer.
    if (iDepartment == kDeptAccount && iCommand == 31 && m_bInHairShop)
    {
        // Leaving the hair shop: the account's avatars again.
        const uint8_t ucByte = rkPayload.U8();
        Log(kName + " hair shop left " + std::to_string(ucByte));
        if (!rkPayload.Ok() || !rkPayload.AtEnd() || ucByte != 0)
            Mismatch("3/31 is not one byte of zero");
        // Cleared so that the next 3/31 is not taken for leaving the shop again. Dropping
        // m_bInGame as well means the client has to send an empty 22/27 before in-game requests
        // are accepted.
        m_bInHairShop = false;
        m_bInGame = false;
        Answer(kDeptAccount, NC_ACCOUNT_CHARLIST_ACK, AvatarListPayload(m_kScenario.usUserNumber, m_rkState.kCharacters),
               "avatar list after the hair shop");
        return;
    }
    if (iDepartment == kDeptAccount && iCommand == 31 && m_bLeavingToSelection)
    {
        // Back from the game to the character selection (after 3/24 with 1): the avatars again,
        // on this same connection.
        const uint8_t ucByte = rkPayload.U8();
        Log(kName + " back to the character selection " + std::to_string(ucByte));
        if (!rkPayload.Ok() || !rkPayload.AtEnd() || ucByte != 0)
            Mismatch("3/31 is not one byte of zero");
        // The flag covers a single return. Until this 3/31 arrives m_bInGame stays set, so
        // requests sent between 3/24 and 3/31 are still treated as in-game ones.
        m_bLeavingToSelection = false;
        m_bInGame = false;
        Answer(kDeptAccount, NC_ACCOUNT_CHARLIST_ACK, AvatarListPayload(m_kScenario.usUserNumber, m_rkState.kCharacters),
               "avatar list after the game");
        return;
    }
    if (iDepartment == kDeptAccount && (iCommand == 24 || iCommand == 31))
    {
        const uint8_t ucByte = rkPayload.U8();
        Log(kName + (iCommand == 24 ? " log-out " : " back to the world list ") + std::to_string(ucByte));
        // 3/24 may carry 0 or 1, while 3/31 must carry 0. A 3/24 with 2, for example, is reported
        // and neither closes the connection nor sets the leaving flag.
        if (!rkPayload.Ok() || !rkPayload.AtEnd() || (iCommand == 31 && ucByte != 0) || ucByte > 1)
            Mismatch(OpcodeText(iDepartment, iCommand) + " is not one byte" + (iCommand == 31 ? " of zero" : ""));
        // 3/24 with 1 leaves the game for the character selection and keeps this connection;
        // with 0 the account logs out.
        if (iCommand == 24 && ucByte == 1)
            m_bLeavingToSelection = true;
        else if (iCommand == 24 && ucByte == 0)
            Close("log-out");
        return;
    }
    // Each handler returns true once it has dealt with the message, which ends the search. The
    // same reader is passed down the chain, so a handler that returns false must leave it unread
    // for the next one.
    if (m_bInGame && OnPartyRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnPartyMatchRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnArrestRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnGuildWarRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnGuildRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnAcademyRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnGuildWindowRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && CheckChatCommand(false, iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && CheckActionCommand(false, iDepartment, iCommand, rkPayload, kName))
        return;
    // The game's own requests on this session are not this road's to check.
    if (m_bInGame)
    {
        Log(kName + " in game, not checked (" + std::to_string(rkPayload.Size()) + " bytes)");
        return;
    }
    // Reached by a logged-in client that has not entered the game, or has left it again.
    Mismatch("unexpected message " + OpcodeText(iDepartment, iCommand));
}

void WorldConnection::OnWorldLogin(ByteReader& rkPayload, const std::string& kName)
{
    // Taken before reading, so that the log and the mismatch can name the body's size.
    const size_t uiSize = rkPayload.Size();
    WorldLoginReq kRequest;
    const bool bRead = ReadWorldLoginReq(rkPayload, kRequest);
    bool bPadded = true;
    const std::string kId = bRead ? FixedText(reinterpret_cast<const uint8_t*>(kRequest.acAccountId), kAccountIdSize,
                                              bPadded)
                                  : std::string();
    Log(kName + " world login " + Printable(kId) + " (" + std::to_string(uiSize) + " bytes)");
    // These checks report but do not refuse: a wrong size, account or key still gets the answer
    // the scenario sets below. The field checks are skipped when the size is wrong, as the fields
    // could not be relied on.
    if (!bRead || uiSize != kWorldLoginReqSize)
        Mismatch("3/15 is " + std::to_string(uiSize) + " bytes, not 82");
    else
    {
        if (!bPadded)
            Mismatch("3/15's account ID is not zero-padded after its text");
        // An empty account name in the scenario accepts whichever account the client names.
        if (!m_kScenario.kAccountName.empty() && kId != m_kScenario.kAccountName)
            Mismatch("3/15 names the account '" + Printable(kId) + "', not '" + m_kScenario.kAccountName + "'");
        if (!IsSampleWorldKey(kRequest.aucKey))
            Mismatch("3/15 does not carry the world key of the world choice");
    }
    // Reported, yet the login is processed again and answered like the first.
    if (m_bLoggedIn)
        Mismatch("a second world login on one connection");
    std::memset(kRequest.aucKey, 0, sizeof(kRequest.aucKey));
    // A refusal returns before m_bLoggedIn is set, so on a fresh connection other requests stay
    // blocked while the client may try 3/15 again.
    if (m_kScenario.kWorldLogin.eKind == ScenarioAnswer::kRefuse)
    {
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, m_kScenario.kWorldLogin.usCode);
        Answer(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_FAIL_ACK, kPayload,
               "world login refused " + std::to_string(m_kScenario.kWorldLogin.usCode));
        return;
    }
    m_bLoggedIn = true;
    m_bListSent = true;
    Answer(kDeptAccount, NC_ACCOUNT_CHARLIST_ACK, AvatarListPayload(m_kScenario.usUserNumber, m_rkState.kCharacters),
           "avatar list (" + std::to_string(m_rkState.kCharacters.size()) + " characters, user " +
               std::to_string(m_kScenario.usUserNumber) + ")");
}

void WorldConnection::OnStart(ByteReader& rkPayload, const std::string& kName)
{
    uint8_t ucSlot = 0;
    const bool bRead = ReadSlot(rkPayload, "4/1", ucSlot);
    Log(kName + " start slot " + std::to_string(ucSlot));
    if (!bRead)
        return;
    const ScenarioCharacter* pkCharacter = m_rkState.FindCharacter(ucSlot);
    if (pkCharacter == nullptr)
        Mismatch("4/1 names slot " + std::to_string(ucSlot) + ", which holds no character");
    // There are two reasons to refuse. An empty slot is refused even when the scenario accepts
    // starts, and its code 325 takes the place of the scenario's own code. Past this block
    // pkCharacter is not null.
    if (m_kScenario.kStartAnswer.eKind == ScenarioAnswer::kRefuse || pkCharacter == nullptr)
    {
        const uint16_t usCode = pkCharacter == nullptr ? 325 : m_kScenario.kStartAnswer.usCode;
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, usCode);
        Answer(kDeptCharacter, NC_CHARACTER_START_FAIL_ACK, kPayload, "start refused " + std::to_string(usCode));
        return;
    }
    // The shortcuts, chat options and spam settings are found by this slot later on. A refused
    // start returns earlier and leaves the previous value in place.
    m_rkState.iStartedSlot = ucSlot;
    std::vector<uint8_t> kPayload;
    // The address fills a field of fixed size, so the port stands at the same offset whatever the
    // length of the text. The port follows low byte first: 9010 (0x2332) goes out as 32 23.
    PutFixedText(kPayload, m_kScenario.kZoneAddress, kZoneAddressSize);
    PutU16LE(kPayload, static_cast<uint16_t>(m_kScenario.iZonePort));
    Answer(kDeptCharacter, NC_CHARACTER_ZONE_ADDRESS_ACK, kPayload,
           "zone address " + m_kScenario.kZoneAddress + ":" + std::to_string(m_kScenario.iZonePort) + " for " +
               Printable(pkCharacter->kName));
}

void WorldConnection::OnDelete(ByteReader& rkPayload, const std::string& kName)
{
    uint8_t ucSlot = 0;
    const bool bRead = ReadSlot(rkPayload, "5/7", ucSlot);
    Log(kName + " delete slot " + std::to_string(ucSlot));
    if (!bRead)
        return;
    if (m_rkState.FindCharacter(ucSlot) == nullptr)
        Mismatch("5/7 names slot " + std::to_string(ucSlot) + ", which holds no character");
    // An empty slot was reported above but does not decide the answer; the scenario does. A
    // refusal returns before the character list is touched.
    if (m_kScenario.kDeleteAnswer.eKind == ScenarioAnswer::kRefuse)
    {
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, m_kScenario.kDeleteAnswer.usCode);
        Answer(kDeptAvatar, NC_AVATAR_DELETE_FAIL_ACK, kPayload,
               "delete refused " + std::to_string(m_kScenario.kDeleteAnswer.usCode));
        return;
    }
    // Characters are matched by their slot number, not by their position in the list, so the
    // remaining ones keep their slots. With no match nothing is erased and the deletion is still
    // confirmed.
    std::erase_if(m_rkState.kCharacters, [&](const ScenarioCharacter& kCharacter) { return kCharacter.ucSlot == ucSlot; });
    Answer(kDeptAvatar, NC_AVATAR_DELETE_ACK, {ucSlot}, "deleted slot " + std::to_string(ucSlot));
}

void WorldConnection::OnRename(int iDepartment, ByteReader& rkPayload, const std::string& kName)
{
    // One handler serves both renames. The department selects the result codes and the layout of
    // the answer.
    const bool bForced = iDepartment == kDeptRename;
    const size_t uiSize = rkPayload.Size();
    const uint8_t ucSlot = rkPayload.U8();
    std::span<const uint8_t> kNameBytes = rkPayload.Span(kAvatarNameSize);
    const bool bRead = rkPayload.Ok() && kNameBytes.size() == kAvatarNameSize;
    bool bPadded = true;
    const std::string kNewName = bRead ? FixedText(kNameBytes.data(), kAvatarNameSize, bPadded) : std::string();
    Log(kName + (bForced ? " forced rename slot " : " rename slot ") + std::to_string(ucSlot) + " to " +
        Printable(kNewName));
    // The 17 bytes are one slot byte and a 16-byte name. Any other size is reported and left
    // unanswered.
    if (!bRead || uiSize != kRenameReqSize)
    {
        Mismatch(std::string(bForced ? "45/9" : "5/15") + " is " + std::to_string(uiSize) + " bytes, not 17");
        return;
    }
    if (!bPadded)
        Mismatch("the new name is not zero-padded after its text");
    ScenarioCharacter* pkCharacter = m_rkState.FindCharacter(ucSlot);
    if (pkCharacter == nullptr)
        Mismatch("rename of slot " + std::to_string(ucSlot) + ", which holds no character");
    bool bTaken = false;
    // The character's own slot is left out, so renaming it to the name it already has does not
    // count as taken.
    for (const ScenarioCharacter& kOther : m_rkState.kCharacters)
        bTaken = bTaken || (kOther.ucSlot != ucSlot && kOther.kName == kNewName);
    std::vector<uint8_t> kPayload;
    if (!bForced)
    {
        // A taken name overrides the scenario's result with 209. The stored name changes on 208
        // alone; with other codes the client gets its answer and the character stays as it was. An
        // empty slot has nothing to change but is answered too.
        const uint16_t usResult = bTaken ? 209 : m_kScenario.usRenameResult;
        if (usResult == 208 && pkCharacter != nullptr)
            pkCharacter->kName = kNewName;
        PutU8(kPayload, ucSlot);
        PutFixedText(kPayload, kNewName, kAvatarNameSize);
        PutU16LE(kPayload, usResult);
        Answer(kDeptAvatar, NC_AVATAR_RENAME_ACK, kPayload, "rename result " + std::to_string(usResult));
        return;
    }
    // The same rule with the forced rename's codes: 8391 for a taken name, 8384 for success.
    // Success also clears bMustRename, so the character no longer counts as one that has to be
    // renamed.
    const uint16_t usResult = bTaken ? 8391 : m_kScenario.usForcedRenameResult;
    if (usResult == 8384 && pkCharacter != nullptr)
    {
        pkCharacter->kName = kNewName;
        pkCharacter->bMustRename = false;
    }
    // The field order differs from 5/16: here the result comes first, then slot and name, where
    // 5/16 sends slot, name and result.
    PutU16LE(kPayload, usResult);
    PutU8(kPayload, ucSlot);
    PutFixedText(kPayload, kNewName, kAvatarNameSize);
    Answer(kDeptRename, NC_RENAME_RESULT_ACK, kPayload, "forced rename result " + std::to_string(usResult));
}

void WorldConnection::OnCreate(ByteReader& rkPayload, const std::string& kName)
{
    // One slot byte, the 16-byte name and four bytes of look make 21, the number written out in
    // the mismatch text below.
    constexpr size_t kCreateSize = 1 + kAvatarNameSize + 4;
    constexpr uint16_t kNameTaken = 132;
    const size_t uiSize = rkPayload.Size();
    const uint8_t ucSlot = rkPayload.U8();
    std::span<const uint8_t> kNameBytes = rkPayload.Span(kAvatarNameSize);
    std::span<const uint8_t> kShape = rkPayload.Span(4);
    const bool bRead = rkPayload.Ok() && kNameBytes.size() == kAvatarNameSize && kShape.size() == 4;
    bool bPadded = true;
    const std::string kNewName = bRead ? FixedText(kNameBytes.data(), kAvatarNameSize, bPadded) : std::string();
    Log(kName + " create slot " + std::to_string(ucSlot) + " " + Printable(kNewName));
    if (!bRead || uiSize != kCreateSize)
    {
        Mismatch("5/1 is " + std::to_string(uiSize) + " bytes, not 21");
        return;
    }
    if (!bPadded)
        Mismatch("the new character's name is not zero-padded after its text");
    if (ucSlot >= kAvatarSlotCount || m_rkState.FindCharacter(ucSlot) != nullptr)
        Mismatch("5/1 names slot " + std::to_string(ucSlot) + ", which is not free");
    // The class sits in bits 2 to 6 of the first look byte. With 0xA0, shifting by two gives 0x28,
    // and masking with 0x1F leaves class 8; the top bit, read further down, gives gender 1.
    const uint8_t ucClass = static_cast<uint8_t>((kShape[0] >> 2) & 0x1F);
    // A class outside these four is reported, but creation goes on with it.
    if (ucClass != 1 && ucClass != 8 && ucClass != 15 && ucClass != 22)
        Mismatch("5/1 asks for class " + std::to_string(ucClass) + ", which a new character cannot have");
    bool bTaken = false;
    // Unlike in a rename, no slot is exempt: the character does not exist yet, so a match anywhere
    // means the name is taken.
    for (const ScenarioCharacter& kOther : m_rkState.kCharacters)
        bTaken = bTaken || kOther.kName == kNewName;
    // A slot number out of range shares the refusal code of a taken name. Returning here keeps
    // such a slot out of the character list.
    if (bTaken || ucSlot >= kAvatarSlotCount)
    {
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, kNameTaken);
        Answer(kDeptAvatar, NC_AVATAR_CREATEFAIL_ACK, kPayload, "create refused " + std::to_string(kNameTaken));
        return;
    }
    ScenarioCharacter kCharacter;
    kCharacter.ucSlot = ucSlot;
    kCharacter.kName = kNewName;
    kCharacter.ucClass = ucClass;
    // The look the player chose: the gender in the top bit, then hair, hair colour and face.
    kCharacter.ucGender = static_cast<uint8_t>(kShape[0] >> 7);
    kCharacter.ucHair = kShape[1];
    kCharacter.ucHairColour = kShape[2];
    kCharacter.ucFace = kShape[3];
    // A new character stands on the map of the first character in the list; the fixed name serves
    // an account that has none.
    kCharacter.kMap = m_rkState.kCharacters.empty() ? std::string("Hollowmere") : m_rkState.kCharacters.front().kMap;
    // With this flag false, StartedShortcutPayload answers "nothing stored" until the game sends
    // its first 28/16.
    kCharacter.bShortcutsStored = false;
    kCharacter.bInSampleGuild = false;
    m_rkState.kCharacters.push_back(kCharacter);
    // The answer is one zero byte followed by the new character's record.
    std::vector<uint8_t> kPayload = {0};
    const std::vector<uint8_t> kRecord = AvatarRecord121(kCharacter);
    kPayload.insert(kPayload.end(), kRecord.begin(), kRecord.end());
    Answer(kDeptAvatar, NC_AVATAR_CREATESUCC_ACK, kPayload, "created slot " + std::to_string(ucSlot));
}

void WorldConnection::OnHairShop(int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    // The result code that opens both hair shop answers.
    constexpr uint16_t kAccepted = 4736;
    if (iCommand == 124)
    {
        // The coupon list: one reserved byte of zero; answered with six {item id, count}.
        const uint8_t ucByte = rkPayload.U8();
        Log(kName + " hair coupons " + std::to_string(ucByte));
        if (!rkPayload.Ok() || !rkPayload.AtEnd() || ucByte != 0)
            Mismatch("4/124 is not one byte of zero");
        // Set even when the request's byte was wrong, so the next 3/31 is read as leaving the
        // shop.
        m_bInHairShop = true;
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, kAccepted);
        // With the code in front the body is 2 + 6 * 4 = 26 bytes. The first coupon, {1003, 2}, is
        // sent as EB 03 02 00. Unused entries are sent too, so an entry's position remains its
        // coupon index.
        for (size_t i = 0; i < m_kHairCoupons.size(); ++i)
        {
            PutU16LE(kPayload, m_kHairCoupons[i].first);
            PutU16LE(kPayload, m_kHairCoupons[i].second);
        }
        Answer(kDeptCharacter, 125, kPayload, "hair coupons");
        return;
    }
    // A purchase: the four bytes of the new look.
    const size_t uiSize = rkPayload.Size();
    std::span<const uint8_t> kShape = rkPayload.Span(4);
    // Checked before kShape is indexed below. A purchase of the wrong size is reported and gets no
    // answer.
    if (!rkPayload.Ok() || kShape.size() != 4 || uiSize != 4)
    {
        Mismatch("4/120 is " + std::to_string(uiSize) + " bytes, not 4");
        return;
    }
    char acShape[32];
    std::snprintf(acShape, sizeof(acShape), "%02x %02x %02x %02x", kShape[0], kShape[1], kShape[2], kShape[3]);
    Log(kName + " hair shop purchase " + acShape);
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, kAccepted);
    // The purchase is logged and accepted without changing the coupon counts or the stored
    // character.
    Answer(kDeptCharacter, 121, kPayload, "hair shop purchase " + std::to_string(kAccepted));
}

void WorldConnection::OnSettingsRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    Log(kName + " settings request");
    ExpectEmpty(rkPayload, OpcodeText(iDepartment, iCommand).c_str());
    // The counter wraps at the six rows of kSettings, so after a full round the shortcut request
    // is expected again, as on a second zone entry over this connection.
    const SettingsExchange& kExpected = kSettings[m_iSettingsAnswered % 6];
    if (kExpected.iDepartment != iDepartment || kExpected.iRequest != iCommand)
        Mismatch("settings request " + OpcodeText(iDepartment, iCommand) + " where " +
                 OpcodeText(kExpected.iDepartment, kExpected.iRequest) + " comes next");
    if (m_rkState.iStartedSlot < 0)
        Mismatch("settings request before a character was started");
    // Counts requests out of order as well. If the client leaves out 28/4, 28/12 arrives at count
    // 1 and is reported, and 28/14 at count 2 is reported too, because each later request is one
    // row ahead of the counter.
    ++m_iSettingsAnswered;
    for (const SettingsExchange& kExchange : kSettings)
    {
        if (kExchange.iDepartment != iDepartment || kExchange.iRequest != iCommand)
            continue;
        std::vector<uint8_t> kPayload;
        // Stored data is preferred where there is some; a request without any falls to the last
        // branch and is told that nothing is stored.
        if (iDepartment == kDeptPrison)
            kPayload = PrisonStatePayload();
        else if (iCommand == NC_OPTION_SHORTCUT_REQ)
            kPayload = StartedShortcutPayload();
        else if (iCommand == NC_OPTION_QUICKSLOT_LAYOUT_REQ)
            kPayload = QuickSlotLayoutAnswerPayload();
        else if (iCommand == NC_OPTION_KEY_MAPPING_REQ && !m_rkState.kKeyMapRecord.empty())
            kPayload = KeyMapAnswerPayload(m_rkState.kKeyMapRecord);
        else if (iCommand == NC_OPTION_CHAT_OPTIONS_REQ && m_rkState.kChatOptions.count(m_rkState.iStartedSlot) > 0)
        {
            // Present, then the body the character's game stored (28/20).
            kPayload.push_back(1);
            // The count test above has shown that the entry exists, so the subscript does not add
            // one.
            const std::vector<uint8_t>& kStored = m_rkState.kChatOptions[m_rkState.iStartedSlot];
            kPayload.insert(kPayload.end(), kStored.begin(), kStored.end());
        }
        else
            kPayload = NothingStoredPayload();
        // Kept in the shared state, so the answers given can be read in their order from outside
        // this connection.
        m_rkState.kSettingsAnswers.push_back(OpcodeText(iDepartment, kExchange.iAnswer));
        // The log text is chosen by the payload's length: a single byte means nothing stored, more
        // means that a record follows the leading byte. A change to the length of the "nothing
        // stored" payload would break these tests.
        const bool bStored = (iCommand == NC_OPTION_KEY_MAPPING_REQ || iCommand == NC_OPTION_CHAT_OPTIONS_REQ) &&
                             kPayload.size() > 1;
        const bool bNoShortcuts = iCommand == NC_OPTION_SHORTCUT_REQ && kPayload.size() == 1;
        const char* pcStored = iCommand == NC_OPTION_KEY_MAPPING_REQ ? "key remapping (stored)" : "chat options (stored)";
        Answer(iDepartment, kExchange.iAnswer, kPayload,
               bStored        ? pcStored
               : bNoShortcuts ? "shortcut record (nothing stored: a new character)"
                              : kExchange.pcWhat);
    }
}

std::vector<uint8_t> WorldConnection::StartedShortcutPayload()
{
    // The sign is tested before the cast, since -1 would otherwise turn into slot 255.
    const ScenarioCharacter* pkStarted =
        m_rkState.iStartedSlot >= 0 ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot)) : nullptr;
    // The scenario's record serves two cases: no started character, and a character marked as
    // stored without bytes of its own. Once the game has stored a record, those bytes take
    // precedence.
    if (pkStarted == nullptr || (pkStarted->bShortcutsStored && pkStarted->kStoredShortcuts.empty()))
        return ShortcutAnswerPayload();
    if (!pkStarted->bShortcutsStored)
        return NothingStoredPayload();
    // What the game stored: present, then the record's 1024 bytes as they came.
    std::vector<uint8_t> kPayload{1};
    kPayload.insert(kPayload.end(), pkStarted->kStoredShortcuts.begin(), pkStarted->kStoredShortcuts.end());
    return kPayload;
}

void WorldConnection::OnSpamSettings(ByteReader& rkPayload, const std::string& kName)
{
    // An empty text means that the body passed. The check has to ensure at least three bytes,
    // because the log line below reads bytes 0 to 2.
    const std::string kFault = CheckSpamSettingsBody(rkPayload);
    if (!kFault.empty())
    {
        Mismatch("2/70: " + kFault);
        return;
    }
    const std::span<const uint8_t> kBody = rkPayload.Span(rkPayload.Size());
    Log(kName + " spam-filter settings: show filtered " + std::to_string(kBody[0]) + ", spam check " +
        std::to_string(kBody[1]) + ", threshold " + std::to_string(kBody[2]));
    // Replaces what was stored for this slot. The whole body is kept, and OnMessage sends it back
    // unchanged as 2/69 at the next game entry.
    m_rkState.kSpamSettings[m_rkState.iStartedSlot].assign(kBody.begin(), kBody.end());
}

void WorldConnection::OnStoredSettings(int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    for (const StoredSettings& kEntry : kStored)
    {
        if (kEntry.iCommand != iCommand)
            continue;
        Log(kName + " stores its " + kEntry.pcWhat + " (" + std::to_string(rkPayload.Size()) + " bytes)");
        // The branches below run when the size is right, so each may index within its record's
        // length without a further test.
        if (rkPayload.Size() != kEntry.uiSize)
            Mismatch(OpcodeText(kDeptOption, iCommand) + " is " + std::to_string(rkPayload.Size()) + " bytes, not " +
                     std::to_string(kEntry.uiSize));
        else if (iCommand == 20 && !CheckSystemOptionsBody(rkPayload).empty())
            Mismatch(OpcodeText(kDeptOption, iCommand) + ": " + CheckSystemOptionsBody(rkPayload));
        else if (iCommand == 20)
        {
            // Kept for the started character's next entry (28/11); the log names the filters of
            // the five chat tabs and of the system-message window (32-bit words from byte 22).
            const std::span<const uint8_t> kBody = rkPayload.Span(rkPayload.Size());
            // Kept by slot, so each character has its own chat options. OnSettingsRequest puts a
            // byte of 1 in front when it returns them.
            m_rkState.kChatOptions[m_rkState.iStartedSlot].assign(kBody.begin(), kBody.end());
            std::string kFilters;
            for (size_t i = 0; i < 6; ++i)
            {
                // The six words start at bytes 22, 26, 30, 34, 38 and 42. The last one ends at
                // byte 45, well inside the 64-byte body.
                const size_t uiAt = 22 + 4 * i;
                // Assembled low byte first: 01 02 00 00 gives 0x00000201. The top byte is cast to
                // unsigned before the shift, since shifting a value of 0x80 or more by 24 would
                // not fit a signed int.
                const uint32_t uiWord = kBody[uiAt] | kBody[uiAt + 1] << 8 | kBody[uiAt + 2] << 16 |
                                        static_cast<uint32_t>(kBody[uiAt + 3]) << 24;
                // Room for a separating space, eight hex digits and the terminating zero, ten
                // characters in all.
                char acWord[12];
                std::snprintf(acWord, sizeof(acWord), "%s%08X", i == 0 ? "" : " ", uiWord);
                kFilters += acWord;
            }
            Log(kName + " chat filters " + kFilters);
        }
        else if (iCommand == 16)
        {
            // Kept for the started character's next start, as the world manager keeps it.
            ScenarioCharacter* pkStarted = m_rkState.iStartedSlot >= 0
                                               ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot))
                                               : nullptr;
            const std::span<const uint8_t> kBody = rkPayload.Span(rkPayload.Size());
            // Without a started character the record has no owner; it has been logged and is then
            // dropped.
            if (pkStarted != nullptr)
            {
                // The bytes and the flag have to be set together, as StartedShortcutPayload reads
                // the flag with an empty record as a request for the scenario's shortcuts.
                pkStarted->kStoredShortcuts.assign(kBody.begin(), kBody.end());
                pkStarted->bShortcutsStored = true;
            }
        }
        else if (iCommand == 17)
        {
            // The log names the main bar's visible slot count (byte 8, the first bar's record).
            const std::span<const uint8_t> kBody = rkPayload.Span(rkPayload.Size());
            // The layout is logged and not kept, so a later 28/4 is answered without regard to it.
            if (kBody.size() > 8)
                Log(kName + " holds the main quick-slot bar at " + std::to_string(kBody[8]) + " slots");
        }
        else if (iCommand == 22)
        {
            // The key map is kept for the next login; a record of another layout is refused.
            const std::span<const uint8_t> kBody = rkPayload.Span(rkPayload.Size());
            // The header is checked before the old record is replaced, so a refused one leaves the
            // earlier key map in place. Only the leading kKeyMapRecordBytes are kept, a count that
            // must not exceed the 308 bytes received. There is one key map for all slots, unlike
            // the chat options.
            if (HasKeyMapHeader(kBody.data(), kBody.size()))
                m_rkState.kKeyMapRecord.assign(kBody.begin(), kBody.begin() + kKeyMapRecordBytes);
            else
                Mismatch("28/22 does not begin with the key map's header");
        }
        // The window layout (21) has no branch of its own: it is logged, its size is checked, and
        // nothing is kept.
        return;
    }
    Mismatch("unexpected message " + OpcodeText(kDeptOption, iCommand));
}
