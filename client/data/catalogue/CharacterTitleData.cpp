/*
 * Loads the character titles into one static table and serves single titles from it. Load accepts
 * the file only after its rows pass the text check, and GetTitleText relies on that when it hands
 * out a field as a plain C string. The returned pointers are not owned by the caller.
 */
#include "client/data/catalogue/CharacterTitleData.h"

#include "client/data/format/TableRowRule.h"
#include "client/data/format/TableRows.h"

// Ties the constants of the class to the row reader: 4 + 4 * 40 = 164, so the four titles fill the
// row exactly to its end.
static_assert(CharacterTitleData::kRowLength == CharacterTitleRow::kLength &&
              CharacterTitleData::kTextSize == CharacterTitleRow::kTextSize &&
              CharacterTitleData::kTextKinds == CharacterTitleRow::kTextKinds &&
              CharacterTitleData::kTextOffset + CharacterTitleData::kTextKinds * CharacterTitleData::kTextSize ==
                  CharacterTitleRow::kLength);

namespace
{
DataTable& CharacterTitleTable()
{
    static DataTable s_kTable;
    return s_kTable;
}

// The fields start at bytes 4, 44, 84 and 124.
constexpr TableTextField kCharacterTitleTexts[] = {
    {CharacterTitleData::kTextOffset, CharacterTitleData::kTextSize},
    {CharacterTitleData::kTextOffset + CharacterTitleData::kTextSize, CharacterTitleData::kTextSize},
    {CharacterTitleData::kTextOffset + 2 * CharacterTitleData::kTextSize, CharacterTitleData::kTextSize},
    {CharacterTitleData::kTextOffset + 3 * CharacterTitleData::kTextSize, CharacterTitleData::kTextSize}};
}

bool CharacterTitleData::Load(const char* pcPath)
{
    DataTable& kTable = CharacterTitleTable();
    const bool bLoaded = kTable.LoadChecked(pcPath, kLayoutId, kRowLength);
    // The header, not the result of LoadChecked, decides whether there are rows to check; that
    // result is passed on only once the rows have passed.
    if (kTable.GetHeader() == nullptr)
        return false;
    if (!CheckTableRows(kTable, TableRowRule{kRowLength, kCharacterTitleTexts}))
    {
        // The texts are served without further checks: keep no file of another shape.
        kTable.FreeFile();
        return false;
    }
    return bLoaded;
}

const char* CharacterTitleData::GetTitleText(uint8_t ucRow, uint8_t ucKind)
{
    const DataTable& kTable = CharacterTitleTable();
    // The kind indexes the text array of the row below, so it must be under 4 before anything is
    // read.
    if (ucKind >= kTextKinds)
        return "";
    ByteReader kReader(kTable.GetRow(ucRow), kTable.GetRowLength(ucRow));
    CharacterTitleRow kRow;
    if (!CharacterTitleRow::Read(kReader, kRow))
        return "";
    // The field's text ends at a terminator within the field (ReadRowField checked it).
    return kRow.m_akTexts[ucKind].data();
}

const DataTable& CharacterTitleData::GetTable()
{
    return CharacterTitleTable();
}

void CharacterTitleData::Release()
{
    CharacterTitleTable().FreeAll();
}
