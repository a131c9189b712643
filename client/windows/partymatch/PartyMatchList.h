#pragma once
// The party-matching list message (14/85) as the windows take it: the page, the registered flag,
// the page count and the entries of the page. The entry count stated by the server is clamped to
// the whole 150-byte entries the message holds; each stored entry's text is cut inside its
// 128-byte field (its last byte zero), and its name is read only within its 16 bytes.
#include "client/data/records/CommunityLists.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct PartyMatchListMessage
{
    static constexpr size_t kHeadBytes = 8;
    static constexpr size_t kNameAt = 6;
    static constexpr size_t kTextAt = 22;
    static constexpr size_t kTextBytes = 128;

    uint16_t usPage = 0;
    uint8_t ucRegistered = 0;
    uint16_t usPageCount = 0;
    // The count the message states, and the entries it really holds (at most that count).
    uint16_t usStatedCount = 0;
    std::vector<PartyMatchingRecord> kEntries;
};

// False (and the output emptied) for a message shorter than its 8-byte head.
bool ReadPartyMatchList(std::span<const uint8_t> kMessage, PartyMatchListMessage& rkOut);
