#pragma once
// The in-game state's requests to the servers: one record per request (department, command, the
// session it travels on, the body bytes), written by the builders below and sent by the state.
//
// Every builder lays its body out little-endian without gaps. A builder whose guard refuses the
// request answers an empty optional and sends nothing; guards that need the running game (party,
// windows, the main character) stay with the caller, the guards of the texts, counts, handles and
// timers are here. Reserved bytes and bytes the client does not set are zeros.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The session a request travels on.
enum class RequestRoute : uint8_t
{
    Zone,           // the zone session the state holds
    World,          // the world-manager session the state holds
    Current,        // the network manager's current session
    CurrentWorld,   // the network manager's world-manager session
};

struct GameRequest
{
    uint8_t ucDepartment = 0;
    uint16_t usCommand = 0;
    RequestRoute eRoute = RequestRoute::Zone;
    // The session is flushed at once after this request.
    bool bFlush = false;
    std::vector<uint8_t> kBody;

    uint16_t Opcode() const { return static_cast<uint16_t>((ucDepartment << 10) | (usCommand & 0x3FF)); }
};

using OptRequest = std::optional<GameRequest>;

// Timers and flags the builders keep between requests (all start at 0).
struct RequestTimers
{
    uint32_t uiLastShout = 0;
    uint32_t uiLastStoreMessage = 0;
    uint32_t uiLastMiniHouse = 0;
    bool bStoreReplied = false;
};

// A name of at most 16 bytes in a zero-filled 16-byte field.
constexpr size_t kName16 = 16;
constexpr size_t kChatCut = 127;
constexpr size_t kTextCut = 128;
constexpr uint32_t kShoutIntervalMs = 5000;
constexpr uint32_t kStoreMessageIntervalMs = 5000;
constexpr uint32_t kMiniHouseIntervalMs = 2000;
constexpr size_t kPingBodySize = 76;
constexpr size_t kStoreTitleSize = 30;
constexpr size_t kEventTextSize = 32;
constexpr size_t kPartyMatchTextSize = 128;
// Store entries name an inventory slot below this.
constexpr uint8_t kStoreSlotLimit = 96;

// Bytes of the text that travel in a chat line: at most 127, never splitting a double-byte
// character.
size_t ChatCutLength(const char* pcText);

// The session of a request by its department and command, for requests built elsewhere (the
// windows' requests): the world-manager session for the requests the world manager hears (2/27;
// 8/12, 8/16, 8/20; department 14 but 14/72; the friend, kingdom-quest, settings, prison, report
// and block-list departments 21, 22, 28, 31, 32 and 42; 29/115; 38/104), the zone session for
// every other.
RequestRoute RouteOfRequest(uint8_t ucDepartment, uint16_t usCommand);

// Requests without a body.
GameRequest BuildEmptyRequest(uint8_t ucDepartment, uint16_t usCommand, RequestRoute eRoute);
// Requests of one reserved byte (sent as zero).
GameRequest BuildReservedByteRequest(uint8_t ucDepartment, uint16_t usCommand, RequestRoute eRoute);
// The generic form: the body is copied as given (none for null data or a zero length).
GameRequest BuildRawRequest(uint8_t ucDepartment, uint16_t usCommand, RequestRoute eRoute, const void* pData,
                            size_t uiLength);

// ---- MISC, CHARACTER, ZONE, VIEW ---------------------------------------------------------------
OptRequest BuildPingTest(uint32_t uiClientTime);                       // 2/18 Z
OptRequest BuildDept2Cmd70(uint8_t ucA, uint8_t ucB, uint8_t ucC);     // 2/70 NMW
OptRequest BuildDept6Cmd20(uint8_t ucIndex);                           // 6/20 Z
OptRequest BuildDept6Cmd22(uint8_t ucIndex);                           // 6/22 Z
OptRequest BuildDept7Cmd1(uint16_t usOwnHandle, uint16_t usOpcode, uint16_t usHandle);  // 7/1 NM

// ---- ACT ---------------------------------------------------------------------------------------
OptRequest BuildChat(const char* pcText);                              // 8/1 Z
OptRequest BuildDept8Cmd8(uint8_t ucMode);                             // 8/8 Z
OptRequest BuildDept8Cmd10(uint16_t usHandle);                         // 8/10 Z
// The name as it stands in 16 bytes (four words), the text cut to 128 bytes.
OptRequest BuildWhisper(const uint8_t (&aucName)[kName16], const char* pcText);  // 8/12 W
OptRequest BuildDept8Cmd16(const char* pcText);                        // 8/16 W, flushed
OptRequest BuildDept8Cmd18(float fX, float fY);                        // 8/18 Z
OptRequest BuildPartyChat(const char* pcText);                         // 8/20 W
OptRequest BuildDept8Cmd23(float fFromX, float fFromY, float fToX, float fToY);  // 8/23 Z
OptRequest BuildDept8Cmd25(float fFromX, float fFromY, float fToX, float fToY);  // 8/25 Z
OptRequest BuildDept8Cmd29(uint8_t ucValue);                           // 8/29 Z
OptRequest BuildShout(const char* pcText, uint32_t uiNow, RequestTimers& rkTimers);  // 8/30 Z
OptRequest BuildActionRequest(uint8_t ucId);                           // 8/32 Z
OptRequest BuildDept8Cmd34(uint8_t ucId, uint16_t usMilliseconds);     // 8/34 Z
// The kind, n = length + 1, the text with its zero (cut to 254 bytes so n fits its byte).
OptRequest BuildDept8Cmd75(uint8_t ucKind, const char* pcText);        // 8/75 Z

// ---- BAT ---------------------------------------------------------------------------------------
OptRequest BuildDept9Cmd1(uint16_t usHandle);                          // 9/1 Z
OptRequest BuildSkillOnTarget(uint16_t usSkill, uint16_t usTarget);    // 9/64 Z
OptRequest BuildSkillAtPosition(uint16_t usSkill, int32_t iX, int32_t iY);  // 9/65 Z
OptRequest BuildDept9Cmd84(uint16_t usState);                          // 9/84 Z

// ---- ITEM --------------------------------------------------------------------------------------
OptRequest BuildItemSlotCount(uint16_t usId, uint32_t uiCount);        // 12/3 Z
OptRequest BuildDept12Cmd6(uint8_t ucSlot, uint32_t uiValue);          // 12/6 Z
OptRequest BuildDept12Cmd9(uint16_t usId, bool& rbInventoryPending);  // 12/9 Z, once until answered (the inventory's flag)
OptRequest BuildItemSlotPair(uint16_t usSource, uint16_t usDestination);  // 12/11 Z
OptRequest BuildItemSlotPairCount(uint16_t usSource, uint16_t usDestination, uint32_t uiCount);  // 12/13 Z
OptRequest BuildUseItem(uint8_t ucSlot);                               // 12/15 Z
OptRequest BuildDept12Cmd16(uint8_t ucA, uint8_t ucB);                 // 12/16 Z
OptRequest BuildDept12Cmd18(uint8_t ucA, uint8_t ucB);                 // 12/18 Z
// Nine bytes: a1..a4, then the 32-bit a6, then a5.
OptRequest BuildDept12Cmd23(uint8_t ucA1, uint8_t ucA2, uint8_t ucA3, uint8_t ucA4, uint8_t ucA5, uint32_t uiA6);
OptRequest BuildDept12Cmd42(uint8_t ucValue);                          // 12/42 NM

// ---- PARTY (world session except 14/72) --------------------------------------------------------
OptRequest BuildPartyInvite(const char* pcName);                       // 14/2
OptRequest BuildDept14Cmd4(const uint8_t (&aucName)[kName16]);         // 14/4
OptRequest BuildDept14Cmd5(const uint8_t (&aucName)[kName16]);         // 14/5
OptRequest BuildDept14Cmd20(const char* pcName);                       // 14/20
OptRequest BuildDept14Cmd40(const char* pcName);                       // 14/40
OptRequest BuildDept14Cmd75(uint8_t ucFlag);                           // 14/75
OptRequest BuildDept14Cmd80(const uint8_t (&aucText)[kPartyMatchTextSize]);  // 14/80
OptRequest BuildDept14Cmd84(uint16_t usValue, uint8_t ucCount);        // 14/84

// ---- MENU, VAULT, QUEST, SKILL -----------------------------------------------------------------
OptRequest BuildDept15Cmd2(uint8_t ucAnswer);                          // 15/2 Z
OptRequest BuildDept16Cmd37(uint8_t ucFlag);                           // 16/37 Z
OptRequest BuildDept17Cmd17(uint16_t usQuest, uint32_t uiValue);       // 17/17 Z
OptRequest BuildSkillEmpowerChange(uint16_t usSkill, const int8_t (&acChanges)[4]);  // 18/17 NM

// ---- TRADE, SOULSTONE, FRIEND, KQ --------------------------------------------------------------
OptRequest BuildTradeRequest(uint16_t usHandle);                       // 19/1 Z
OptRequest BuildDept19Cmd13(uint8_t ucSlot);                           // 19/13 Z
OptRequest BuildDept19Cmd17(uint8_t ucSlot);                           // 19/17 Z
OptRequest BuildDept19Cmd21(uint64_t ulMoney);                         // 19/21 Z
OptRequest BuildDept20Cmd1(uint16_t usCount);                          // 20/1 Z
OptRequest BuildDept20Cmd2(uint16_t usCount);                          // 20/2 Z
OptRequest BuildDept21Cmd1(const char* pcOwn, const uint8_t (&aucOther)[kName16]);  // 21/1 W
OptRequest BuildDept21Cmd4(const char* pcOwn, const uint8_t (&aucOther)[kName16], uint8_t ucFlag);  // 21/4 W
OptRequest BuildDept21Cmd5(const char* pcOwn, const uint8_t (&aucOther)[kName16]);  // 21/5 W
OptRequest BuildDept22Cmd(uint16_t usCommand, uint32_t uiId);          // 22/3, 22/5, 22/7 W

// ---- TITLE, STORE, EVENT, GT, REPORT, MH, ACADEMY ----------------------------------------------
OptRequest BuildDept24Cmd1(uint8_t ucKind, uint8_t ucLevel, uint16_t usExtra);  // 24/1 Z
struct StoreEntry
{
    uint8_t ucStoreSlot = 0;
    uint8_t ucInventorySlot = 0;
    uint64_t ulPrice = 0;
    uint16_t usCount = 0;
};
// 26/1 Z: the 30-byte title, (entries << 1) | (kind & 1), one 12-byte entry each. Refused whole
// when an entry names an inventory slot at or above 96 or there are more than 127 entries.
OptRequest BuildStoreOpen(const uint8_t (&aucTitle)[kStoreTitleSize], uint8_t ucKind, const std::vector<StoreEntry>& kEntries);
OptRequest BuildDept26Cmd7(uint16_t usHandle);                         // 26/7 Z
OptRequest BuildDept26Cmd10(uint16_t usHandle, uint32_t uiNow, RequestTimers& rkTimers);  // 26/10 Z
OptRequest BuildDept26Cmd13(uint16_t usHandle, uint8_t ucSlot, uint16_t usCount, RequestTimers& rkTimers);  // 26/13 Z
OptRequest BuildEventText(uint16_t usCommand, const char* pcText);    // 27/6, 27/8 Z
OptRequest BuildGuildChat(const char* pcText);                         // 29/115 W
OptRequest BuildDept29Cmd180(uint8_t ucKind, uint8_t ucValue);         // 29/180 NM
OptRequest BuildDept32Cmd3(uint32_t uiId);                             // 32/3 W
OptRequest BuildDept35Cmd1(uint8_t ucSlot, uint32_t uiNow, RequestTimers& rkTimers);  // 35/1 Z
OptRequest BuildDept35Cmd77(uint16_t usId);                            // 35/77 NM
OptRequest BuildDept35Cmd80(uint16_t usHandle);                        // 35/80 NM
OptRequest BuildDept35Cmd83();                                         // 35/83 NM
OptRequest BuildDept35Cmd98(uint16_t usHandle, uint8_t ucA, uint8_t ucB);  // 35/98 NM
OptRequest BuildAcademyChat(const char* pcText);                       // 38/104 W

// ---- PARTY, PRISON, BLOCK requests of the chat commands ----------------------------------------
OptRequest BuildDept14Cmd10();                                         // 14/10 W (leave the party)
OptRequest BuildDept42Cmd3(const uint8_t (&aucName)[kName16]);         // 42/3 W (block a name)
constexpr size_t kPrisonReasonSize = 16;
constexpr size_t kPrisonTextSize = 64;
constexpr size_t kPrisonOrderSize = 98;
// 31/9 (bRelease false) or 31/1 W: name16, 16-bit number, the reason in 16 bytes, the text in 64,
// each zero-filled. Refused when the reason is over 15 bytes or the text over 63 (each keeps a
// terminator in its field).
OptRequest BuildPrisonOrder(bool bRelease, const uint8_t (&aucName)[kName16], uint16_t usNumber, const char* pcReason,
                            const char* pcText);
