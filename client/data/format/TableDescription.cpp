/*
 * Turns a text description of a table into calls on a DataTableWriter, one statement per line.
 * Each line is split into words, the first word picks the statement, and the rest are its
 * arguments; for a row, each further word is a kind:value field appended to a row builder that is
 * then handed to the writer. Parsing stops at the first error, whose text travels up through
 * kError and gains its line number in ParseTableDescription. Statements before the failing line
 * have already reached the writer, so after a failure its content is partial.
 */
#include "client/data/format/TableDescription.h"

#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{
// Splits a line into words at blanks, keeping quoted texts (with their escapes resolved) inside
// their word; stops at a '#' outside quotes. False on an unterminated quote or a bad escape.
bool SplitDescriptionLine(const std::string& kLine, std::vector<std::string>& kWords, std::string& kError)
{
    kWords.clear();
    std::string kWord;
    bool bInWord = false;
    for (size_t i = 0; i < kLine.size(); ++i)
    {
        const char c = kLine[i];
        // Ends the line even in the middle of a word: u8:5#x yields the word u8:5, which the push
        // after the loop still stores.
        if (c == '#')
            break;
        // The carriage return counts as a blank so that lines ending in CR LF read the same as
        // those ending in LF.
        if (c == ' ' || c == '\t' || c == '\r')
        {
            if (bInWord)
                kWords.push_back(kWord);
            kWord.clear();
            bInWord = false;
            continue;
        }
        bInWord = true;
        if (c != '"')
        {
            kWord += c;
            continue;
        }
        // A quoted text: its bytes join the word, marked by a leading quote kept for the reader.
        kWord += '"';
        bool bClosed = false;
        // Moves the same index on, so blanks and '#' up to the closing quote belong to the word:
        // text:"a b" becomes text:"a b without the closing quote.
        for (++i; i < kLine.size(); ++i)
        {
            const char q = kLine[i];
            if (q == '"')
            {
                bClosed = true;
                break;
            }
            if (q != '\\')
            {
                kWord += q;
                continue;
            }
            // A backslash as the last character leaves bClosed false and is reported as an
            // unterminated text.
            if (++i >= kLine.size())
                break;
            const char e = kLine[i];
            // \x takes exactly two hex digits, so \x414 is the letter A followed by the character
            // 4. Any other letter after a backslash is an error rather than being kept as it
            // stands.
            if (e == '\\' || e == '"')
                kWord += e;
            else if (e == 'n')
                kWord += '\n';
            else if (e == 't')
                kWord += '\t';
            else if (e == 'x' && i + 2 < kLine.size() && std::isxdigit(static_cast<unsigned char>(kLine[i + 1])) &&
                     std::isxdigit(static_cast<unsigned char>(kLine[i + 2])))
            {
                kWord += static_cast<char>(std::strtoul(kLine.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            }
            else
            {
                kError = "bad escape in a quoted text";
                return false;
            }
        }
        if (!bClosed)
        {
            kError = "unterminated quoted text";
            return false;
        }
    }
    if (bInWord)
        kWords.push_back(kWord);
    return true;
}

bool ParseDescriptionUnsigned(const std::string& kText, uint64_t ulMax, uint64_t& ulValue)
{
    // strtoull accepts a minus sign and wraps the value, so signs are refused here. An empty text
    // would pass the end test below and read as 0.
    if (kText.empty() || kText[0] == '-' || kText[0] == '+')
        return false;
    errno = 0;
    char* pcEnd = nullptr;
    // Base 0 takes the prefix from the text: 0x10 is 16, 010 is 8, and 10 is 10.
    const unsigned long long ullValue = std::strtoull(kText.c_str(), &pcEnd, 0);
    // errno catches values beyond 64 bits, the end pointer catches trailing characters, and the
    // last test applies the caller's range: 65535 passes for u16, 65536 does not.
    if (errno != 0 || *pcEnd != '\0' || ullValue > ulMax)
        return false;
    ulValue = ullValue;
    return true;
}

bool ParseDescriptionSigned(const std::string& kText, int64_t lMin, int64_t lMax, int64_t& lValue)
{
    // Signs are allowed here, but an empty text must still be refused, since strtoll would read it
    // as 0 with nothing left over.
    if (kText.empty())
        return false;
    errno = 0;
    char* pcEnd = nullptr;
    const long long llValue = std::strtoll(kText.c_str(), &pcEnd, 0);
    if (errno != 0 || *pcEnd != '\0' || llValue < lMin || llValue > lMax)
        return false;
    lValue = llValue;
    return true;
}

// The text of a quoted value (the word's leading quote marks it); false when it is not quoted.
bool TakeQuotedText(const std::string& kValue, std::string& kText)
{
    if (kValue.empty() || kValue[0] != '"')
        return false;
    // Only the leading mark is removed; quotes that came from an escape stay in the text.
    kText = kValue.substr(1);
    return true;
}

// Appends one kind:value field to the row. The range check is part of each number branch's
// condition, so a value that does not fit falls through to the last branch: u8:300 ends as "bad
// field: u8:300". Signed kinds are stored by their two's complement bits, so i8:-1 puts the byte
// 0xFF.
bool AppendDescriptionField(const std::string& kField, TableRowBuilder& kRow, std::string& kError)
{
    // Splits at the first colon only, so a quoted text may hold colons of its own.
    const size_t uiColon = kField.find(':');
    if (uiColon == std::string::npos)
    {
        kError = "field without a kind: " + kField;
        return false;
    }
    const std::string kKind = kField.substr(0, uiColon);
    const std::string kValue = kField.substr(uiColon + 1);
    uint64_t ulValue = 0;
    int64_t lValue = 0;
    std::string kText;
    if (kKind == "u8" && ParseDescriptionUnsigned(kValue, UINT8_MAX, ulValue))
        kRow.PutU8(static_cast<uint8_t>(ulValue));
    else if (kKind == "u16" && ParseDescriptionUnsigned(kValue, UINT16_MAX, ulValue))
        kRow.PutU16(static_cast<uint16_t>(ulValue));
    else if (kKind == "u32" && ParseDescriptionUnsigned(kValue, UINT32_MAX, ulValue))
        kRow.PutU32(static_cast<uint32_t>(ulValue));
    else if (kKind == "u64" && ParseDescriptionUnsigned(kValue, UINT64_MAX, ulValue))
        kRow.PutU64(ulValue);
    else if (kKind == "i8" && ParseDescriptionSigned(kValue, INT8_MIN, INT8_MAX, lValue))
        kRow.PutU8(static_cast<uint8_t>(lValue));
    else if (kKind == "i16" && ParseDescriptionSigned(kValue, INT16_MIN, INT16_MAX, lValue))
        kRow.PutU16(static_cast<uint16_t>(lValue));
    else if (kKind == "i32" && ParseDescriptionSigned(kValue, INT32_MIN, INT32_MAX, lValue))
        kRow.PutU32(static_cast<uint32_t>(lValue));
    else if (kKind == "f32" && !kValue.empty())
    {
        char* pcEnd = nullptr;
        const float fValue = std::strtof(kValue.c_str(), &pcEnd);
        // Anything after the number is an error. The branch has already ruled out an empty value,
        // which would otherwise read as 0.
        if (*pcEnd != '\0')
        {
            kError = "bad float: " + kField;
            return false;
        }
        kRow.PutF32(fValue);
    }
    else if (kKind == "text" && TakeQuotedText(kValue, kText))
        kRow.PutTerminatedText(kText);
    else if (kKind.rfind("text", 0) == 0 && kKind.size() > 4 && TakeQuotedText(kValue, kText))
    {
        // The digits after "text" are the field width, so text8 is eight bytes wide. Width 0 is
        // refused, and so is a kind such as texture, whose tail is not a number.
        if (!ParseDescriptionUnsigned(kKind.substr(4), DataTableWriter::kMaxRowDataLength, ulValue) || ulValue == 0)
        {
            kError = "bad text width: " + kKind;
            return false;
        }
        // A text exactly as long as the field is accepted; a longer one is an error and is never
        // cut.
        if (kText.size() > ulValue)
        {
            kError = "text longer than its field: " + kField;
            return false;
        }
        kRow.PutText(kText, static_cast<size_t>(ulValue));
    }
    else if (kKind == "zeros" && ParseDescriptionUnsigned(kValue, DataTableWriter::kMaxRowDataLength, ulValue))
        kRow.PutZeros(static_cast<size_t>(ulValue));
    else if (kKind == "hex" && kValue.size() % 2 == 0)
    {
        // Each pair of digits is one byte in the order written: 0aff puts 0x0A, then 0xFF. An odd
        // number of digits never gets here and ends as a bad field. Both digits are tested because
        // strtoul would quietly return a wrong value for a pair such as 1g.
        for (size_t i = 0; i < kValue.size(); i += 2)
        {
            if (!std::isxdigit(static_cast<unsigned char>(kValue[i])) ||
                !std::isxdigit(static_cast<unsigned char>(kValue[i + 1])))
            {
                kError = "bad hex bytes: " + kField;
                return false;
            }
            kRow.PutU8(static_cast<uint8_t>(std::strtoul(kValue.substr(i, 2).c_str(), nullptr, 16)));
        }
    }
    else
    {
        kError = "bad field: " + kField;
        return false;
    }
    return true;
}

// Carries out one statement; kWords must hold at least one word, which the caller ensures by
// skipping blank lines. Each statement checks its exact word count before it touches the writer. A
// repeated layout is an error, while a repeated scrambled or rowlength replaces the earlier value.
bool ParseDescriptionStatement(const std::vector<std::string>& kWords, DataTableWriter& kWriter, bool& bLayoutSeen,
                               std::string& kError)
{
    const std::string& kKeyword = kWords[0];
    uint64_t ulValue = 0;
    if (kKeyword == "layout")
    {
        if (bLayoutSeen || kWords.size() != 2 || !ParseDescriptionUnsigned(kWords[1], UINT32_MAX, ulValue))
        {
            kError = bLayoutSeen ? "layout given twice" : "usage: layout <n>";
            return false;
        }
        kWriter.SetLayoutId(static_cast<uint32_t>(ulValue));
        bLayoutSeen = true;
    }
    else if (kKeyword == "scrambled")
    {
        if (kWords.size() != 2 || !ParseDescriptionUnsigned(kWords[1], 1, ulValue))
        {
            kError = "usage: scrambled <0|1>";
            return false;
        }
        kWriter.SetScrambled(ulValue != 0);
    }
    else if (kKeyword == "rowlength")
    {
        if (kWords.size() != 2 || !ParseDescriptionUnsigned(kWords[1], UINT32_MAX, ulValue))
        {
            kError = "usage: rowlength <n>";
            return false;
        }
        // Taken as the header field itself, prefix included: rows with 8 bytes of data are
        // described by rowlength 10.
        kWriter.SetHeaderRowLength(static_cast<uint32_t>(ulValue));
    }
    else if (kKeyword == "column")
    {
        uint64_t ulType = 0;
        uint64_t ulSize = 0;
        if (kWords.size() != 4 || !ParseDescriptionUnsigned(kWords[2], UINT32_MAX, ulType) ||
            !ParseDescriptionUnsigned(kWords[3], UINT32_MAX, ulSize))
        {
            kError = "usage: column <name> <type> <size>";
            return false;
        }
        kWriter.AddColumn(kWords[1], static_cast<uint32_t>(ulType), static_cast<uint32_t>(ulSize));
    }
    else if (kKeyword == "row")
    {
        TableRowBuilder kRow;
        // Fields are packed in the order given, with no padding added between them. A field that
        // fails returns before AddRow, so the writer never gets half a row. A row statement
        // without fields adds a row with no data.
        for (size_t i = 1; i < kWords.size(); ++i)
        {
            if (!AppendDescriptionField(kWords[i], kRow, kError))
                return false;
        }
        if (!kWriter.AddRow(kRow))
        {
            kError = "row longer than 65533 bytes";
            return false;
        }
    }
    else
    {
        kError = "unknown statement: " + kKeyword;
        return false;
    }
    return true;
}
}

bool ParseTableDescription(const std::string& kText, DataTableWriter& kWriter, std::string* pkError)
{
    std::istringstream kIn(kText);
    std::string kLine;
    std::vector<std::string> kWords;
    bool bLayoutSeen = false;
    int iLine = 0;
    std::string kError;
    while (std::getline(kIn, kLine))
    {
        // Counts blank and comment lines too, so the number in an error matches the text.
        ++iLine;
        // The words are looked at only when the split succeeded; a line with none is skipped.
        if (!SplitDescriptionLine(kLine, kWords, kError) ||
            (!kWords.empty() && !ParseDescriptionStatement(kWords, kWriter, bLayoutSeen, kError)))
        {
            if (pkError != nullptr)
                *pkError = "line " + std::to_string(iLine) + ": " + kError;
            return false;
        }
    }
    // The layout statement may stand on any line. A flag records it because 0 is an accepted
    // layout id and could not mark a missing one.
    if (!bLayoutSeen)
    {
        if (pkError != nullptr)
            *pkError = "no layout statement";
        return false;
    }
    return true;
}
