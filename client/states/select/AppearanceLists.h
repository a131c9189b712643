#pragma once
// The appearance record (shape record: class and gender byte, hair, hair colour, face) and the
// option lists that character creation and the hair shop offer: hairs by class line, gender and
// grade from "HairInfo.qzt", hair colours and faces by grade from "HairColorInfo.qzt" and
// "FaceInfo.qzt". Lists hold row positions in table order. Rows are read through the tables'
// bounded row readers; a row too short for the columns a list reads is never listed, and an
// unloaded table counts as one without rows. No state; main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace Shape
{
constexpr uint8_t kClassMask = 0x7C;  // bits 2-6
constexpr uint8_t kMaleBit = 0x80;    // bit 7: 1 male
constexpr uint8_t ClassOf(uint8_t ucByte0) { return static_cast<uint8_t>((ucByte0 & kClassMask) >> 2); }
constexpr uint8_t GenderOf(uint8_t ucByte0) { return static_cast<uint8_t>(ucByte0 >> 7); }
// The byte with the class bits replaced (bits 0-1 and 7 kept).
constexpr uint8_t WithClass(uint8_t ucByte0, uint8_t ucClass)
{
    return static_cast<uint8_t>((ucByte0 & ~kClassMask) | ((ucClass << 2) & kClassMask));
}
constexpr uint8_t WithGender(uint8_t ucByte0, uint8_t ucGender)
{
    return static_cast<uint8_t>((ucByte0 & ~kMaleBit) | (ucGender != 0 ? kMaleBit : 0));
}
} // namespace Shape

// 1 for classes 1-5, 8 for 8-12, 15 for 15-19, 22 for 22-26, 0 otherwise.
int GetClassLine(uint8_t ucClassId);
// The first HairInfo row (from row 0) whose id byte is the key; null when none.
const uint8_t* FindHairInfoRow(uint8_t ucKey);
// The ItemInfo row of an internal item name (its first 16 bits the item id); null for a null or
// empty name or one that no item has.
const uint8_t* GetItemIdByName(const char* pcName);

// The lists append row positions of matching rows, in table order, to rkOut. Grades and the
// gender are compared as unsigned bytes.
void BuildHairList(uint8_t ucClassId, uint8_t ucGender, uint8_t ucMaxGrade, std::vector<int32_t>& rkOut);
void BuildHairListInRange(uint8_t ucClassId, uint8_t ucGender, uint8_t ucLowGrade, uint8_t ucHighGrade,
                          std::vector<int32_t>& rkOut);
void BuildFaceList(uint8_t ucMaxGrade, std::vector<int32_t>& rkOut);
void BuildFaceListInRange(uint8_t ucLowGrade, uint8_t ucHighGrade, std::vector<int32_t>& rkOut);
void BuildHairColorList(uint8_t ucMaxGrade, std::vector<int32_t>& rkOut);
void BuildHairColorListInRange(uint8_t ucLowGrade, uint8_t ucHighGrade, std::vector<int32_t>& rkOut);

// Display names (empty when there is no such row or it is too short): the hair of an id (through
// FindHairInfoRow), the hair colour and the face of a row position, the class of a class id.
std::string HairName(uint8_t ucHairId);
std::string HairColorName(uint32_t uiRow);
std::string FaceName(uint32_t uiRow);
std::string ClassDisplayName(uint8_t ucClassId);
// Whether the FaceInfo and HairColorInfo tables hold a row at the position.
bool HasFaceRow(uint32_t uiRow);
bool HasHairColorRow(uint32_t uiRow);
