#pragma once
// The display and refusal switches of the system option panel (49 bytes, little-endian),
// exchanged with the server by the game states; only its defaults are set here. Offsets 6 to 21
// and 46 to 48 are on/off bytes (1 on); 22 to 45 are six interface-state words that only the
// in-game windows interpret.
#include <cstdint>

#include "client/app/options/OptionVersionStamp.h"

constexpr uint32_t kSystemOptionsBytes = 49;
constexpr OptionVersionStamp kSystemOptionsStamp{2006, 11, 24, 0, 0};
constexpr int kInterfaceStateWordCount = 6;

struct SystemOptions
{
    OptionVersionStamp kStamp = kSystemOptionsStamp;
    uint8_t ucMyChrName = 1;        // 6  "MyChrName"
    uint8_t ucOtChrName = 1;        // 7  "OtChrName"
    uint8_t ucNpcName = 1;          // 8  "NpcName"
    uint8_t ucMonName = 1;          // 9  "MonName"
    uint8_t ucItName = 0;           // 10 "ItName"
    uint8_t ucHpName = 1;           // 11 "HpName"
    uint8_t ucSpName = 0;           // 12 "SpName"
    uint8_t ucInterfaceName = 1;    // 13 "InterfaceName"
    uint8_t ucSpeechName = 1;       // 14 "SpeechName"
    uint8_t ucInterfacePosName = 0; // 15 "InterfacePosName"
    uint8_t ucWisRej = 0;           // 16 "WisRej"
    uint8_t ucTrdRej = 0;           // 17 "TrdRej"
    uint8_t ucParRej = 0;           // 18 "ParRej"
    uint8_t ucAgRej = 0;            // 19 "AgRej"
    uint8_t ucSystemMsgRej = 0;     // 20 "SystemMsgRej"
    uint8_t ucOKMsgBoxRej = 0;      // 21 "OKMsgBoxRej"
    int32_t aiInterfaceState[kInterfaceStateWordCount] = {-261, 8, 16, 32, 4096, 260}; // 22
    uint8_t ucChattingHideName = 1; // 46 "ChattingHideName"
    uint8_t ucUnsetSwitch = 1;      // 47 not set by the panel
    uint8_t ucChatInputRej = 1;     // 48 "ChatInputRej"
};

void SystemOptionsToBytes(const SystemOptions& kOptions, uint8_t* pucBytes);
void SystemOptionsFromBytes(const uint8_t* pucBytes, SystemOptions* pkOptions);
