#pragma once
// The kinds of chat lines: each picks a line's colour and is matched against the filter masks of
// the chat lists (bit values, except the three combined kinds below).
#include <cstdint>

enum ChatLineCategory : uint32_t
{
    CHAT_LINE_OWN = 1,                 // the player's own normal chat line
    CHAT_LINE_SHOUT = 2,
    CHAT_LINE_SYSTEM = 4,              // system message; passes every filter
    CHAT_LINE_WHISPER = 8,
    CHAT_LINE_PARTY = 16,
    CHAT_LINE_GUILD = 32,
    CHAT_LINE_COLOR_ONLY = 64,
    CHAT_LINE_NOTICE = 128,            // operator notice
    CHAT_LINE_FORMATTED_SYSTEM = 256,
    CHAT_LINE_OTHER = 512,             // other players' normal chat line
    CHAT_LINE_FLAGGED = 1024,          // normal line the server marks
    CHAT_LINE_FLAGGED_SHOUT = 2048,
    CHAT_LINE_ACADEMY = 4096,
    CHAT_LINE_FLAGGED_WHISPER = 4106,
    CHAT_LINE_GENERAL_NOTICE = 4112,   // notice "[%s] : %s" of the general tab
    CHAT_LINE_SPAM = 0x6000,           // caught by the spam filter; shown yellow on request
};

// The colour of a kind: the ColorInfo row of the kind (bytes 4, 5, 6 are red, green, blue; alpha
// 255), magenta when the table lacks the row; the spam kind is yellow. False for a kind without a
// colour (the line keeps its row's colour).
bool GetChatLineColor(uint32_t uiCategory, uint8_t& rucR, uint8_t& rucG, uint8_t& rucB);
