/*
 * Moves the three settings between a message and the struct; both methods must keep the same byte
 * order.
 */
#include "client/windows/chat/ChatSpamSettings.h"

#include "platform/os/ByteReader.h"

bool ChatSpamSettings::Read(ByteReader& kReader)
{
    const uint8_t ucShow = kReader.U8();
    const uint8_t ucCheck = kReader.U8();
    const uint8_t ucPercent = kReader.U8();
    // Checked before a member changes, so old settings survive whole.
    if (!kReader.Ok())
        return false;
    ucShowFiltered = ucShow;
    ucSpamCheck = ucCheck;
    ucThresholdPercent = ucPercent;
    return true;
}

void ChatSpamSettings::Write(uint8_t* pucOut) const
{
    pucOut[0] = ucShowFiltered;
    pucOut[1] = ucSpamCheck;
    pucOut[2] = ucThresholdPercent;
}
