#pragma once
// The sample zone's answers to the house panel and to furniture use: the house form's settings
// (35/3, 133 bytes → 35/4 4481), the settings changed inside a house (35/46 name → 35/47 and 35/48, 35/43 password → 35/44, 35/50 visitor maximum → 35/51 and
// 35/52, 35/72 greeting → 35/73, 35/67 open flag → 35/68), the furniture repair (12/51 → 12/52
// with a new expiry date), taking a seat (35/98 → 35/100 with the player on it) and leaving it
// (35/101 → 35/103). The portal list's choice (35/80, 2 bytes) and cancel (35/83, one zero byte)
// are answered 35/81 and 35/84 with 4481 (the game takes both answers without reading them). A
// request of the wrong size or with a value outside its
// range is a mismatch, left unanswered. The password is never written to the log. A piece taken
// back while the player sits on it stands the player up first (StandUpFrom, 35/103).
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>

class ByteReader;

class HousePanelAnswers
{
public:
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);
    bool IsSeated() const { return m_bSeated; }
    // The player seated on the piece stands up (35/103 into rkUnseat); false when nobody sits on it.
    bool StandUpFrom(uint16_t usFurniture, ZoneViewMessage& rkUnseat);

private:
    bool m_bSeated = false;
    uint16_t m_usSeatFurniture = 0xFFFF;
};
