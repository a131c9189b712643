/*
 * Gives the three word lists their row rules and splits a row into its parts. The readers check
 * nothing and return pointers into the row itself, so they need a row that met its rule and is
 * still loaded.
 */
#include "client/data/WordFilterTables.h"

#include "platform/os/PackedFields.h"

namespace
{
constexpr TableTextField kWordTextFields[] = {{0, 32}, {32, 0}};
constexpr TableTextField kBadNameFields[] = {{0, 32}};
}  // namespace

const TableRowRule& SlanderFilterTable::GetRowRule()
{
    // 33 is the 32-byte word plus at least the terminator of the text behind it.
    static const TableRowRule s_kRule = {33, kWordTextFields};
    return s_kRule;
}

const TableRowRule& EmotionFilterTable::GetRowRule()
{
    static const TableRowRule s_kRule = {33, kWordTextFields};
    return s_kRule;
}

const TableRowRule& BadNameFilterTable::GetRowRule()
{
    // 36 is the 32-byte name plus the four bytes of the mode.
    static const TableRowRule s_kRule = {36, kBadNameFields};
    return s_kRule;
}

WordTextRow ReadWordTextRow(const uint8_t* pucRow)
{
    return {reinterpret_cast<const char*>(pucRow), reinterpret_cast<const char*>(pucRow + 32)};
}

BadNameRow ReadBadNameRow(const uint8_t* pucRow)
{
    return {reinterpret_cast<const char*>(pucRow), LoadPacked<uint32_t>(pucRow + 32)};
}
