/*
 * Maps a chat line kind to its text colour, fixed yellow for spam and otherwise the three colour
 * bytes of the ColorInfo row that a constant table assigns to the kind; a false result leaves the
 * outputs untouched.
 */
#include "client/windows/chat/ChatLineCategory.h"

#include "client/data/catalogue/ColorInfoTable.h"
#include "platform/os/ByteReader.h"

namespace
{
struct KindRow
{
    uint32_t uiCategory;
    uint32_t uiRow;
};
constexpr KindRow kKindRows[] = {
    {CHAT_LINE_OWN, 27},         {CHAT_LINE_SHOUT, 29},          {CHAT_LINE_SYSTEM, 36},
    {CHAT_LINE_WHISPER, 30},     {CHAT_LINE_PARTY, 31},          {CHAT_LINE_GUILD, 32},
    {CHAT_LINE_COLOR_ONLY, 33},  {CHAT_LINE_NOTICE, 35},         {CHAT_LINE_FORMATTED_SYSTEM, 14},
    {CHAT_LINE_OTHER, 28},       {CHAT_LINE_FLAGGED, 38},        {CHAT_LINE_FLAGGED_SHOUT, 39},
    {CHAT_LINE_ACADEMY, 37},     {CHAT_LINE_FLAGGED_WHISPER, 40}, {CHAT_LINE_GENERAL_NOTICE, 53},
};
}  // namespace

bool GetChatLineColor(uint32_t uiCategory, uint8_t& rucR, uint8_t& rucG, uint8_t& rucB)
{
    if (uiCategory == CHAT_LINE_SPAM)
    {
        rucR = 255;
        rucG = 255;
        rucB = 0;
        return true;
    }
    for (const KindRow& kKind : kKindRows)
    {
        // The kind is compared whole, not bit by bit: 4106 is 4096 + 8 + 2, yet it must find its
        // own row 40 and not those of shout or whisper.
        if (kKind.uiCategory != uiCategory)
            continue;
        rucR = 255;
        rucG = 0;
        rucB = 255;
        const ColorInfoTable* pkTable = ColorInfoTable::GetInstance();
        if (pkTable == nullptr || kKind.uiRow >= pkTable->GetRowCount())
            return true;
        ByteReader kReader = pkTable->GetRowReader(kKind.uiRow);
        kReader.Skip(4);
        const uint8_t ucR = kReader.U8();
        const uint8_t ucG = kReader.U8();
        const uint8_t ucB = kReader.U8();
        // Tested after all three reads, so a row too short for them keeps the complete fallback
        // colour.
        if (kReader.Ok())
        {
            rucR = ucR;
            rucG = ucG;
            rucB = ucB;
        }
        return true;
    }
    return false;
}
