#pragma once
// The layouts of the mini-house requests on the zone session: making a house (35/3, 133 bytes),
// the settings changed inside a house (35/46 title 21, 35/43 password 9, 35/50 visitor limit 1,
// 35/72 greeting behind its length, 35/67 open flag 1), the password (35/16, 11), visits (35/18,
// 35/14, 2 each), leaving (35/24, empty), the furniture-load answer (35/29, the byte 1), the refusal
// (35/86, a zero byte), storing furniture (12/7, 14) and the repair kit (12/51, 3). Fixed text
// fields must hold their terminator. No state.
#include "tools/sampleserver/ChatRequestCheck.h"

class ByteReader;

// Reads the request of the pair on the zone session; bKnown false for other pairs.
ChatRequestCheck CheckHouseRequest(bool bZone, int iDepartment, int iCommand, ByteReader& rkPayload);
