/*
 * Reads the hair, hair colour and face tables as raw rows with fixed byte offsets and turns them
 * into lists of row numbers or into names. The list builders pass their grade bounds, and for hair
 * the class and gender, to a shared filter that appends the matching rows to the caller's vector.
 * Hair names are looked up by the key in a row's first byte, colour and face names by row number.
 * A table that is not loaded gives empty results.
 */
#include "client/states/select/AppearanceLists.h"
#include "client/characters/stats/ClassMasks.h"

#include "client/characters/model/CharResourcePaths.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/data/format/TableRows.h"
#include "platform/os/ByteReader.h"

namespace appearance_detail
{
// HairInfo columns.
constexpr size_t kHairNameAt = 33;
constexpr size_t kHairNameSize = 32;
constexpr size_t kHairGradeAt = 65;
// Four 32-bit gender rules, one for each class line; the columns run in the order 1, 15, 8, 22,
// not by rising line number.
constexpr size_t kHairRuleLine1At = 66;
constexpr size_t kHairRuleLine15At = 70;
constexpr size_t kHairRuleLine8At = 74;
constexpr size_t kHairRuleLine22At = 78;
// The end of the last rule column: 78 + 4.
constexpr size_t kHairRowMin = 82;
// HairColorInfo columns.
constexpr size_t kColourNameAt = 16;
constexpr size_t kColourNameSize = 45;
constexpr size_t kColourGradeAt = 61;
// FaceInfo columns.
constexpr size_t kFaceNameAt = 1;
constexpr size_t kFaceNameSize = 32;
constexpr size_t kFaceGradeAt = 33;
// Gender rules.
constexpr uint32_t kRuleMale = 1;
constexpr uint32_t kRuleFemale = 2;
// The two single rules combined. Rules are compared as whole values, so one with further bits,
// such as 5, admits no one.
constexpr uint32_t kRuleBoth = 3;

// The reader is taken by value, so skipping moves only this copy and the caller can read other
// columns from the same row. A failed read gives 0, just like a stored zero, so callers check the
// row's size first.
uint8_t U8At(ByteReader kReader, size_t uiAt)
{
    kReader.Skip(uiAt);
    const uint8_t ucValue = kReader.U8();
    return kReader.Ok() ? ucValue : 0;
}

uint32_t U32At(ByteReader kReader, size_t uiAt)
{
    kReader.Skip(uiAt);
    const uint32_t uiValue = kReader.U32();
    return kReader.Ok() ? uiValue : 0;
}

// The text of a field, cut at its first zero (the whole field when it has none).
std::string TextAt(ByteReader kReader, size_t uiAt, size_t uiSize)
{
    if (!kReader.Skip(uiAt))
        return std::string();
    const size_t uiAvailable = kReader.Remaining();
    // A row that ends inside the field gives the bytes it has instead of failing.
    const auto kField = kReader.Span(uiSize < uiAvailable ? uiSize : uiAvailable);
    size_t uiLength = 0;
    while (uiLength < kField.size() && kField[uiLength] != 0)
        ++uiLength;
    return std::string(reinterpret_cast<const char*>(kField.data()), uiLength);
}

// Without a table the count is 0, so loops over it simply do not run.
template <class T>
uint32_t RowCount()
{
    const T* pkTable = T::GetInstance();
    return pkTable != nullptr ? pkTable->GetRowCount() : 0;
}

// A missing table or a row past the end gives an empty reader, from which TextAt makes an empty
// string.
template <class T>
ByteReader RowReader(uint32_t uiRow)
{
    const T* pkTable = T::GetInstance();
    if (pkTable == nullptr || uiRow >= pkTable->GetRowCount())
        return ByteReader(nullptr, 0);
    return pkTable->GetRowReader(uiRow);
}

// 0 means that the line has no rule column; it cannot be mistaken for a real one, as the row's key
// is at offset 0.
size_t RuleColumn(int iLine)
{
    switch (iLine)
    {
    case 1: return kHairRuleLine1At;
    case 8: return kHairRuleLine8At;
    case 15: return kHairRuleLine15At;
    case 22: return kHairRuleLine22At;
    default: return 0;
    }
}

// Gender 1 is male and 0 female; any other value passes only the rule for both.
bool AdmitsGender(uint32_t uiRule, uint8_t ucGender)
{
    return uiRule == kRuleBoth || (uiRule == kRuleMale && ucGender == 1) || (uiRule == kRuleFemale && ucGender == 0);
}

void HairRows(uint8_t ucClassId, uint8_t ucGender, uint8_t ucLow, uint8_t ucHigh, std::vector<int32_t>& rkOut)
{
    const size_t uiColumn = RuleColumn(GetClassLine(ucClassId));
    if (uiColumn == 0)
        return;
    const uint32_t uiCount = RowCount<HairInfoTable>();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const ByteReader kRow = RowReader<HairInfoTable>(i);
        // A row too short for all the rule columns is left out, but still counts in the numbering.
        if (kRow.Size() < kHairRowMin)
            continue;
        const uint8_t ucGrade = U8At(kRow, kHairGradeAt);
        if (ucGrade >= ucLow && ucGrade <= ucHigh && AdmitsGender(U32At(kRow, uiColumn), ucGender))
            rkOut.push_back(static_cast<int32_t>(i));
    }
}

// The same grade filter for tables without class or gender rules. Grades 0, 2, 5 with the range
// 1-5 append rows 1 and 2; a low bound above the high one appends nothing.
template <class T>
void GradedRows(size_t uiGradeAt, uint8_t ucLow, uint8_t ucHigh, std::vector<int32_t>& rkOut)
{
    const uint32_t uiCount = RowCount<T>();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const ByteReader kRow = RowReader<T>(i);
        if (kRow.Size() <= uiGradeAt)
            continue;
        const uint8_t ucGrade = U8At(kRow, uiGradeAt);
        if (ucGrade >= ucLow && ucGrade <= ucHigh)
            rkOut.push_back(static_cast<int32_t>(i));
    }
}
} // namespace appearance_detail

namespace ad = appearance_detail;

int GetClassLine(uint8_t ucClassId)
{
    return GetCharClassLine(ucClassId);
}

// Searches from the start, so the first of several rows with the same key wins. The result points
// at the table's row, and null means no match or no table.
const uint8_t* FindHairInfoRow(uint8_t ucKey)
{
    const HairInfoTable* pkTable = HairInfoTable::GetInstance();
    if (pkTable == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        const ByteReader kRow = pkTable->GetRowReader(i);
        if (kRow.Size() >= 1 && ad::U8At(kRow, 0) == ucKey)
            return pkTable->GetRow(i);
    }
    return nullptr;
}

const uint8_t* GetItemIdByName(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return nullptr;
    return FindItemRowByName(pcName);
}

// Grade 0 is the lowest possible value, so this form sets only an upper limit.
void BuildHairList(uint8_t ucClassId, uint8_t ucGender, uint8_t ucMaxGrade, std::vector<int32_t>& rkOut)
{
    ad::HairRows(ucClassId, ucGender, 0, ucMaxGrade, rkOut);
}

void BuildHairListInRange(uint8_t ucClassId, uint8_t ucGender, uint8_t ucLowGrade, uint8_t ucHighGrade,
                          std::vector<int32_t>& rkOut)
{
    ad::HairRows(ucClassId, ucGender, ucLowGrade, ucHighGrade, rkOut);
}

void BuildFaceList(uint8_t ucMaxGrade, std::vector<int32_t>& rkOut)
{
    ad::GradedRows<FaceInfoTable>(ad::kFaceGradeAt, 0, ucMaxGrade, rkOut);
}

void BuildFaceListInRange(uint8_t ucLowGrade, uint8_t ucHighGrade, std::vector<int32_t>& rkOut)
{
    ad::GradedRows<FaceInfoTable>(ad::kFaceGradeAt, ucLowGrade, ucHighGrade, rkOut);
}

void BuildHairColorList(uint8_t ucMaxGrade, std::vector<int32_t>& rkOut)
{
    ad::GradedRows<HairColorInfoTable>(ad::kColourGradeAt, 0, ucMaxGrade, rkOut);
}

void BuildHairColorListInRange(uint8_t ucLowGrade, uint8_t ucHighGrade, std::vector<int32_t>& rkOut)
{
    ad::GradedRows<HairColorInfoTable>(ad::kColourGradeAt, ucLowGrade, ucHighGrade, rkOut);
}

// Takes the key from a row's first byte, whereas BuildHairList delivers row numbers: a list entry
// must first be turned into its row's key.
std::string HairName(uint8_t ucHairId)
{
    const HairInfoTable* pkTable = HairInfoTable::GetInstance();
    if (pkTable == nullptr)
        return std::string();
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        const ByteReader kRow = pkTable->GetRowReader(i);
        if (kRow.Size() >= 1 && ad::U8At(kRow, 0) == ucHairId)
            return ad::TextAt(kRow, ad::kHairNameAt, ad::kHairNameSize);
    }
    return std::string();
}

// Takes the row number as BuildHairColorList delivers it; an unknown row gives an empty name.
std::string HairColorName(uint32_t uiRow)
{
    return ad::TextAt(ad::RowReader<HairColorInfoTable>(uiRow), ad::kColourNameAt, ad::kColourNameSize);
}

std::string FaceName(uint32_t uiRow)
{
    return ad::TextAt(ad::RowReader<FaceInfoTable>(uiRow), ad::kFaceNameAt, ad::kFaceNameSize);
}

// The display name of the class (the ClassName row's text from byte 21, not its internal name).
std::string ClassDisplayName(uint8_t ucClassId)
{
    return GetClassDisplayName(ucClassId);
}

// Tells whether the number is inside the table; it does not look at the row's length or grade.
bool HasFaceRow(uint32_t uiRow)
{
    return uiRow < ad::RowCount<FaceInfoTable>();
}

bool HasHairColorRow(uint32_t uiRow)
{
    return uiRow < ad::RowCount<HairColorInfoTable>();
}
