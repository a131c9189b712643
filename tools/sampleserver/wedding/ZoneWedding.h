#pragma once
// The sample zone's wedding: the proposal ring in bag cell kSampleProposeRingCell used (12/21 with
// its cell, after the game asked the player about the targeted character) is taken (12/22) and
// the zone's wedding script opens the proposal window (8/78); a proposal (8/79, 39 bytes: the handle of one of the view set's
// players and 37 bytes of text) is answered as the other player would: she says yes (8/82 code
// 4800 with her reply) and the pair is married (4/129 with state 2, the day and her name); the
// wedding page's refresh (4/147, no body) is answered with her news (4/148: present, on the
// sample map); an answer of yes to a proposal (8/81, 40 bytes, answer byte 1) engages the
// answering player to the proposer (4/129 with the proposer's name; the proposer's own 8/82 goes
// to her connection), an answer of no is taken; the hall entry (8/88, no body) is taken (8/89 with
// code 4928, which the game passes over). A request of the wrong size or for a handle outside the view set is a
// mismatch, left unanswered.
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>

class ByteReader;

constexpr uint16_t kSampleWeddingMap = 1;
constexpr uint16_t kSampleProposeRingCell = 16;

class ZoneWedding
{
public:
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);
    bool IsMarried() const { return m_usPartner != 0; }

private:
    uint16_t m_usPartner = 0;
};
