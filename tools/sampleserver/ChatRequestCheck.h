#pragma once
// The layouts of the requests the game's chat input and slash commands send once the character is
// in the game: shout (zone 8/30), whisper (8/12), party, guild and academy chat (8/20, 29/115,
// 38/104), the forwarded command line (8/16), party invite and member commands (14/2, 14/20, 14/40),
// leaving the party (14/10), friend requests (21/1, 21/5), blocking a name (42/3) and prison
// orders (31/9, 31/1). The connection logs the line and counts a mismatch when the body does not
// keep its layout. A line that holds its layout comes back as a server passes it on, so the
// speaker sees it in the chat window: a whisper as delivered (8/15 {partner's 16-byte name, n,
// text}), a party line to the party, the speaker included (8/21 {speaker's name, n, text}), a
// shout to the zone (8/31 {speaker's name, flags 0, n, text}). No state.
#include "tools/sampleserver/ServerNumbers.h"

#include <string>

class ByteReader;

struct ChatRequestCheck
{
    // False: the pair is not one of these requests (nothing else is set).
    bool bKnown = false;
    // The log line after "<role>#N <- D/C " (for example "shout hear me").
    std::string kLine;
    // Empty when the layout holds; else what is wrong.
    std::string kMismatch;
    // The name and the text of a whisper, party line or shout (for the echo).
    std::string kName;
    std::string kText;
};

// Reads the request of the pair on the zone session (bZone) or the world session.
ChatRequestCheck CheckChatRequest(bool bZone, int iDepartment, int iCommand, ByteReader& rkPayload);

// What the request checks (chat, action, house) share; their name fields are read by
// ReadPaddedName (RoadConnection.h).
// A check that knows its pair, with its log line.
ChatRequestCheck KnownRequest(const std::string& kLine);
// A request whose body is exactly uiSize bytes; the line shows the fields read by the caller.
void ExpectRequestSize(ChatRequestCheck& rkCheck, const ByteReader& rkPayload, size_t uiSize);
