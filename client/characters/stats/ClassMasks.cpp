/*
 * Tests 32-bit class masks and turns them into tooltip text. FormatAllowedClasses drives the rest:
 * MaskHasClassOfLine tells which of the four lines a mask touches, FirstClassInMask picks the
 * class to print for each, and GetClassDisplayName finds its name in the table. AppendClassNames
 * makes the two-name form. Names and the closing text go in through ClassTextAppend, which needs a
 * terminated string in the buffer before the first append.
 */
#include "client/characters/stats/ClassMasks.h"

#include "client/characters/model/CharResourcePaths.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/text/TextLookup.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kTextEveryClass = 0x96FED6E1;
constexpr uint32_t kTextClosing = 0xEA04D9F3;
constexpr size_t kClassNameTextOffset = 21;
constexpr uint8_t kLastMaskClass = 26;

bool ClassMaskHasBit(uint32_t uiMask, unsigned uiBit)
{
    return uiBit < 32 && ((uiMask >> uiBit) & 1u) != 0;
}

// Appends when the whole text and the terminator fit; false otherwise (nothing appended).
bool ClassTextAppend(char* pcBuffer, size_t uiSize, const char* pcText)
{
    const size_t uiLength = std::strlen(pcBuffer);
    const size_t uiAdd = std::strlen(pcText);
    // The sum must stay below the size to leave a byte for the terminator: with size 8, 4 + 3
    // characters fit and 4 + 4 do not.
    if (uiLength + uiAdd >= uiSize)
        return false;
    std::memcpy(pcBuffer + uiLength, pcText, uiAdd + 1);
    return true;
}
}  // namespace

int GetClassGroupIndex(uint8_t ucClassId)
{
    switch (ucClassId)
    {
    case 1: case 3: case 5: case 8: case 10: case 11: return 1;
    case 15: case 17: case 19: return 2;
    case 22: case 24: case 26: return 3;
    default: return 0;
    }
}

bool MaskHasClassOfLine(uint32_t uiMask, int iLine)
{
    for (unsigned n = 1; n < 32; ++n)
        if (ClassMaskHasBit(uiMask, n) && GetCharClassLine(static_cast<uint8_t>(n)) == iLine)
            return true;
    return false;
}

uint8_t FirstClassInMask(uint32_t uiMask, uint8_t ucFrom)
{
    for (unsigned n = ucFrom; n <= kLastMaskClass; ++n)
        if (ClassMaskHasBit(uiMask, n))
            return static_cast<uint8_t>(n);
    return 0;
}

const char* GetClassDisplayName(uint8_t ucClassId)
{
    // The returned pointer is into this per-thread string, and the next call on the thread
    // overwrites it, so callers must copy a name before asking for another.
    static thread_local std::string s_kName;
    s_kName.clear();
    const ClassNameTable* pkTable = ClassNameTable::GetInstance();
    if (pkTable == nullptr)
        return s_kName.c_str();
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (kRow.U8() != ucClassId || !kRow.Ok())
            continue;
        if (kRow.Seek(kClassNameTextOffset))
            s_kName = kRow.TerminatedText();
        break;
    }
    return s_kName.c_str();
}

void AppendClassNames(uint32_t uiMask, char* pcBuffer, size_t uiSize)
{
    if (pcBuffer == nullptr || uiSize == 0)
        return;
    pcBuffer[0] = '\0';
    int iNames = 0;
    for (unsigned n = 1; n <= kLastMaskClass && iNames < 2; ++n)
    {
        if (!ClassMaskHasBit(uiMask, n))
            continue;
        const std::string kName = GetClassDisplayName(static_cast<uint8_t>(n));
        const size_t uiLength = std::strlen(pcBuffer);
        // The 2 is room for the separator, counted even for the first name: with size 16, a name
        // of 6 passes (8), then one of 8 gives 8 + 6 + 2 = 16 and ends the list.
        if (kName.size() + uiLength + 2 >= uiSize)
            break;
        if (iNames > 0)
            ClassTextAppend(pcBuffer, uiSize, ", ");
        ClassTextAppend(pcBuffer, uiSize, kName.c_str());
        ++iNames;
    }
}

void FormatAllowedClasses(uint32_t uiMask, char* pcBuffer, size_t uiSize)
{
    if (pcBuffer == nullptr || uiSize == 0)
        return;
    pcBuffer[0] = '\0';
    struct Line
    {
        int iLine;
        uint8_t ucFourthTier;
        uint32_t uiFurtherAbove;
    };
    // The last value is the fourth tier's own bit (16 is bit 4). With that class set, a larger
    // mask has some other bit too: 0x30 takes the two-name form, 0x10 alone prints one name.
    static constexpr Line akLines[] = {{1, 4, 16}, {15, 18, 0x40000}, {8, 11, 2048}, {22, 25, 0x2000000}};
    bool abTouched[4] = {};
    int iTouched = 0;
    for (int i = 0; i < 4; ++i)
        if ((abTouched[i] = MaskHasClassOfLine(uiMask, akLines[i].iLine)))
            ++iTouched;
    if (iTouched == 4)
    {
        std::strncpy(pcBuffer, GetTextByHash(kTextEveryClass), uiSize - 1);
        pcBuffer[uiSize - 1] = '\0';
        return;
    }
    if (iTouched == 0)
        return;
    for (int i = 0; i < 4; ++i)
    {
        if (!abTouched[i])
            continue;
        const uint8_t ucFirst = FirstClassInMask(uiMask, static_cast<uint8_t>(akLines[i].iLine));
        if (ucFirst == akLines[i].ucFourthTier && uiMask > akLines[i].uiFurtherAbove)
        {
            // AppendClassNames empties the buffer first, so names already written for earlier
            // lines are replaced by the first two of the whole mask.
            AppendClassNames(uiMask, pcBuffer, uiSize);
            const std::string kClosing = std::string(akLines[i].iLine == 22 ? " " : "") + GetTextByHash(kTextClosing);
            ClassTextAppend(pcBuffer, uiSize, kClosing.c_str());
            return;
        }
        const std::string kName = std::string(GetClassDisplayName(ucFirst)) + " ";
        ClassTextAppend(pcBuffer, uiSize, kName.c_str());
    }
    ClassTextAppend(pcBuffer, uiSize, GetTextByHash(kTextClosing));
}
