/*
 * Turns the bytes of an animation description, text or binary, into sequences, the transitions
 * between them and layer groups, and answers lookups and path requests on the result. LoadKfmFile
 * passes the file's bytes to LoadKfmBytes, which picks the format from the first line, lets
 * KfmBodyReader fill a fresh object, has CheckLoaded test the paths and swaps the content in on
 * success. The binary body writes the records directly, while the text body goes mostly through
 * the editing methods, so a sequence must come before its transitions. Paths are kept as joined
 * from the file and resolved on request into one scratch string per object, then withheld unless
 * they lie inside the permitted folder.
 */
#include "engine/animation/sequences/NiKfmFile.h"

#include "engine/core/containers/NiHeapText.h"
#include "engine/core/object/NiRefPtr.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// Shared by all NiKfmFile objects of the process. While it is empty, UsablePath takes the object's
// own base path as the limit.
std::string g_kResourceRoot;

constexpr char kCurrentHeader[] = ";Corvexia KFM File Version ";
// sizeof counts the terminating zero, which a header line does not hold, hence the minus one.
constexpr size_t kCurrentHeaderLength = sizeof(kCurrentHeader) - 1; // 27
constexpr char kLegacyHeader[] = ";Corvexium Version ";
constexpr size_t kLegacyHeaderLength = sizeof(kLegacyHeader) - 1; // 19
constexpr size_t kMaxLineLength = 255;
constexpr size_t kMaxVersionTextLength = 15;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Works without the C locale, so bytes outside A to Z stay as they are and compare exactly.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The path's components without empty and "." ones; a leading drive ("X:") or separator marks it
// absolute (a drive names the host's root, as the os layer resolves it).
struct PathParts
{
    bool m_bAbsolute = false;
    std::vector<std::string> m_kParts;
};

// "C:\data\.\walk.kf" gives an absolute path with the parts "data" and "walk.kf". Components of
// ".." are kept, because IsPathInside has to see them. Null is treated as empty text: relative,
// with no parts.
PathParts SplitPath(const char* pcPath)
{
    PathParts kParts;
    const std::string kText = pcPath ? pcPath : "";
    size_t uiStart = 0;
    // Setting bit 0x20 folds an upper-case letter to lower case ('C' 0x43 becomes 'c' 0x63), so
    // one range test covers both cases. "C:walk" has no separator after the colon and therefore
    // stays one relative component.
    if (kText.size() >= 2 && kText[1] == ':' && ((kText[0] | 0x20) >= 'a' && (kText[0] | 0x20) <= 'z') &&
        (kText.size() == 2 || IsSeparator(kText[2])))
    {
        kParts.m_bAbsolute = true;
        uiStart = 2;
    }
    else if (!kText.empty() && IsSeparator(kText[0]))
    {
        kParts.m_bAbsolute = true;
    }
    std::string kPart;
    // The loop runs one step past the last character, so a final component without a closing
    // separator is stored as well.
    for (size_t i = uiStart; i <= kText.size(); ++i)
    {
        if (i == kText.size() || IsSeparator(kText[i]))
        {
            if (!kPart.empty() && kPart != ".")
                kParts.m_kParts.push_back(kPart);
            kPart.clear();
        }
        else
        {
            kPart += kText[i];
        }
    }
    return kParts;
}

bool PartsEqual(const std::string& kA, const std::string& kB)
{
    if (kA.size() != kB.size())
        return false;
    for (size_t i = 0; i < kA.size(); ++i)
        if (LowerAscii(kA[i]) != LowerAscii(kB[i]))
            return false;
    return true;
}

// Folder followed by the text; false when the join would be longer than a path may be.
bool JoinFolder(const char* pcFolder, const char* pcText, std::unique_ptr<char[]>& rspOut)
{
    // No separator is put between the two, so the folder must bring its own: "anim\" and "walk.kf"
    // give "anim\walk.kf", but "anim" gives "animwalk.kf".
    std::string kJoined = pcFolder ? pcFolder : "";
    kJoined += pcText ? pcText : "";
    if (kJoined.size() > NiKfmFile::kMaxPathLength)
        return false;
    rspOut = NiHeapTextCopy(kJoined.c_str());
    return true;
}

// A numeric token as decimal integer conversion reads it (leading blanks allowed, trailing text
// ignored, 0 without digits); clamped to int32.
int32_t TokenToInt(const char* pcToken)
{
    // strtoll stops at the limits of long long on overflow, so the clamp still ends at the right
    // side: "99999999999" becomes 2147483647.
    const long long llValue = std::strtoll(pcToken, nullptr, 10);
    return int32_t(std::clamp<long long>(llValue, INT32_MIN, INT32_MAX));
}

float TokenToFloat(const char* pcToken)
{
    // A token without a number gives 0. The decimal point is the one of the current C locale.
    return std::strtof(pcToken, nullptr);
}

// Reads one line: bytes up to a line feed (consumed), carriage returns dropped. False at the end
// of the data with nothing read; the too-long flag is set when the line exceeds 255 characters.
bool ReadLine(ByteReader& kReader, std::string& rkLine, bool& rbTooLong)
{
    rkLine.clear();
    rbTooLong = false;
    // Tested before reading, so an empty line still counts as a line and returns true with empty
    // text. A last line without a line feed is returned too.
    if (kReader.AtEnd())
        return false;
    while (!kReader.AtEnd())
    {
        const char c = char(kReader.U8());
        if (c == '\n')
            break;
        if (c == '\r')
            continue;
        // The 255th character still fits and the 256th sets the flag. The rest of the line is read
        // and dropped, so the reader stands at the next line either way. The kept text is cut
        // short then, so callers must test the flag before using it.
        if (rkLine.size() == kMaxLineLength)
            rbTooLong = true;
        else
            rkLine += c;
    }
    return true;
}

// Tokens of one line, taken as the C library's tokenizer takes them: leading delimiters are
// skipped, a token runs to the next delimiter (which is consumed) or the end of the line.
class LineTokens
{
public:
    explicit LineTokens(const std::string& kLine) : m_kLine(kLine) {}

    // The next token with the delimiter set; false when none is left.
    bool Next(const char* pcDelimiters, std::string& rkToken)
    {
        // strchr also finds the terminating zero of the delimiter set, so a zero byte in the line
        // acts as a delimiter with every set. Runs of delimiters are skipped whole: "a##b" gives
        // "a" and "b", and an empty field is not seen.
        while (m_uiPos < m_kLine.size() && std::strchr(pcDelimiters, m_kLine[m_uiPos]) != nullptr)
            ++m_uiPos;
        if (m_uiPos >= m_kLine.size())
            return false;
        const size_t uiStart = m_uiPos;
        while (m_uiPos < m_kLine.size() && std::strchr(pcDelimiters, m_kLine[m_uiPos]) == nullptr)
            ++m_uiPos;
        rkToken.assign(m_kLine, uiStart, m_uiPos - uiStart);
        // Steps over the one delimiter that ended the token, so the next call may use another set.
        // "EVENTCODE 12#" read up to a blank gives "EVENTCODE", and then read up to '#' gives
        // "12".
        if (m_uiPos < m_kLine.size())
            ++m_uiPos;
        return true;
    }

private:
    // A reference, not a copy: the line must outlive this object and stay unchanged while tokens
    // are still being taken from it.
    const std::string& m_kLine;
    size_t m_uiPos = 0;
};

// Separates the fields of a line.
constexpr const char* kDelimH = "#\n";
// Ends a keyword that shares a field with its value, as in "INDEX 3".
constexpr const char* kDelimB = " \n";
// Splits just as kDelimH does here, because ReadLine leaves no line feed in a line.
constexpr const char* kDelimP = "#";

// "NULL" stands for no text.
const char* TextOrNull(const std::string& kToken)
{
    // The result points into the token, so it holds only until that string is changed or
    // destroyed.
    return kToken == "NULL" ? nullptr : kToken.c_str();
}
} // namespace

// Reads one file body into a fresh NiKfmFile.
class KfmBodyReader
{
public:
    // Both references must outlive this object. The reader has to stand on the first byte of the
    // body, behind the header line and the byte-order mark if the version has one.
    KfmBodyReader(NiKfmFile& kFile, ByteReader& kReader) : m_kFile(kFile), m_kReader(kReader) {}

    // On an error the file object is left partly filled, so the caller has to discard it.
    int32_t ReadBinary(uint32_t uiVersion, bool bSwap);
    int32_t ReadAscii(uint32_t uiVersion, bool bLegacy);

private:
    int32_t I32()
    {
        // A read past the end is not reported here. The callers test the reader's Ok() before a
        // sequence, group or transition is stored.
        const uint32_t uiValue = m_kReader.U32();
        return int32_t(m_bSwap ? __builtin_bswap32(uiValue) : uiValue);
    }
    float F32()
    {
        // The bytes are swapped while still an integer and only then copied into a float. A float
        // holding unswapped bits could be a NaN whose pattern changes when it is copied.
        uint32_t uiBits = m_kReader.U32();
        if (m_bSwap)
            uiBits = __builtin_bswap32(uiBits);
        float fValue;
        std::memcpy(&fValue, &uiBits, sizeof(fValue));
        return fValue;
    }
    // A counted string: int32 length, then that many bytes; below 1 is no text. False when the
    // bytes are not there (the reader fails).
    bool CountedText(std::unique_ptr<char[]>& rspText)
    {
        // Cleared first, because callers reuse one variable for several strings and an absent text
        // must not leave the previous one behind.
        rspText.reset();
        const int32_t iLength = I32();
        // Ok() separates a stored length below 1, which is valid, from a length that could not be
        // read.
        if (iLength < 1)
            return m_kReader.Ok();
        // The bytes are claimed from the reader before memory is allocated, so a length larger
        // than the remaining data fails without a large allocation.
        const std::span<const uint8_t> kBytes = m_kReader.Span(size_t(iLength));
        if (!m_kReader.Ok())
            return false;
        rspText.reset(new char[kBytes.size() + 1]);
        std::memcpy(rspText.get(), kBytes.data(), kBytes.size());
        rspText[kBytes.size()] = '\0';
        return true;
    }
    int32_t ReadBinaryTransition(NiKfmFile::Sequence& kSequence, uint32_t uiVersion);

    NiKfmFile& m_kFile;
    ByteReader& m_kReader;
    // Set at the start of ReadBinary. The text reader does not use it.
    bool m_bSwap = false;
};

int32_t KfmBodyReader::ReadBinary(uint32_t uiVersion, bool bSwap)
{
    m_bSwap = bSwap;
    std::unique_ptr<char[]> spModelFolder;
    std::unique_ptr<char[]> spKeyframeFolder;
    if (uiVersion < NiKfmFile::MakeVersion(1, 2, 3, 0))
    {
        const bool bHasDefaultPaths = m_kReader.U8() != 0;
        if (bHasDefaultPaths && (!CountedText(spModelFolder) || !CountedText(spKeyframeFolder)))
            return NiKfmFile::KFM_ERR_BINARY_BODY;
        // The folders are measured on their own, because JoinFolder checks the length only when a
        // name follows.
        if ((spModelFolder && std::strlen(spModelFolder.get()) > NiKfmFile::kMaxPathLength) ||
            (spKeyframeFolder && std::strlen(spKeyframeFolder.get()) > NiKfmFile::kMaxPathLength))
            return NiKfmFile::KFM_ERR_BAD_PATH;
    }

    std::unique_ptr<char[]> spText;
    if (!CountedText(spText))
        return NiKfmFile::KFM_ERR_BINARY_BODY;
    // Without a model name the path stays null, even if a folder was read.
    if (spText)
    {
        std::unique_ptr<char[]> spPath;
        if (!JoinFolder(spModelFolder.get(), spText.get(), spPath))
            return NiKfmFile::KFM_ERR_BAD_PATH;
        m_kFile.m_spModelPath = std::move(spPath);
    }
    if (!CountedText(m_kFile.m_spModelRoot))
        return NiKfmFile::KFM_ERR_BINARY_BODY;

    // The file holds both types first and then both durations, so the order of these reads
    // matters. They change the two shared default records before any transition refers to them;
    // older versions keep the values set by the constructor.
    if (uiVersion >= NiKfmFile::MakeVersion(1, 2, 2, 0))
    {
        m_kFile.m_spDefaultSync->m_eType = I32();
        m_kFile.m_spDefaultNonSync->m_eType = I32();
        m_kFile.m_spDefaultSync->m_fDuration = F32();
        m_kFile.m_spDefaultNonSync->m_fDuration = F32();
    }

    const int32_t iSequenceCount = I32();
    // A count of zero or below skips the loop, and the test of Ok() ends it at the end of the data
    // when the count is larger than the file can fill.
    for (int32_t i = 0; i < iSequenceCount && m_kReader.Ok(); ++i)
    {
        auto spSequence = std::make_unique<NiKfmFile::Sequence>();
        spSequence->m_iSequenceId = I32();
        if (uiVersion < NiKfmFile::MakeVersion(1, 2, 5, 0) && !CountedText(spText))
            return NiKfmFile::KFM_ERR_BINARY_BODY;
        if (!CountedText(spText))
            return NiKfmFile::KFM_ERR_BINARY_BODY;
        if (spText && !JoinFolder(spKeyframeFolder.get(), spText.get(), spSequence->m_spFileName))
            return NiKfmFile::KFM_ERR_BAD_PATH;
        spSequence->m_iAnimIndex = I32();
        const int32_t iTransitionCount = I32();
        for (int32_t j = 0; j < iTransitionCount && m_kReader.Ok(); ++j)
        {
            const int32_t iResult = ReadBinaryTransition(*spSequence, uiVersion);
            if (iResult != NiKfmFile::KFM_SUCCESS)
                return iResult;
        }
        // The loop above also ends when a read fails, so this keeps a half-read sequence out of
        // the table.
        if (!m_kReader.Ok())
            return NiKfmFile::KFM_ERR_BINARY_BODY;
        // Copied first, because the order in which arguments are evaluated is not fixed and the
        // pointer could be emptied before the id is read through it.
        const int32_t iId = spSequence->m_iSequenceId;
        m_kFile.m_kSequences.Set(iId, std::move(spSequence));
    }

    const int32_t iGroupCount = I32();
    for (int32_t i = 0; i < iGroupCount && m_kReader.Ok(); ++i)
    {
        auto spGroup = std::make_unique<NiKfmFile::LayerGroup>();
        spGroup->m_iGroupId = I32();
        if (!CountedText(spGroup->m_spName))
            return NiKfmFile::KFM_ERR_BINARY_BODY;
        const int32_t iMemberCount = I32();
        for (int32_t j = 0; j < iMemberCount && m_kReader.Ok(); ++j)
        {
            NiKfmFile::LayerMember kMember;
            kMember.m_iSequenceId = I32();
            kMember.m_iPriority = I32();
            kMember.m_fWeight = F32();
            kMember.m_fEaseInTime = F32();
            kMember.m_fEaseOutTime = F32();
            kMember.m_iSynchronizeToId = uiVersion >= NiKfmFile::MakeVersion(1, 2, 1, 0) ? I32() : -2;
            if (m_kReader.Ok())
                spGroup->m_kMembers.push_back(kMember);
        }
        if (!m_kReader.Ok())
            return NiKfmFile::KFM_ERR_BINARY_BODY;
        const int32_t iId = spGroup->m_iGroupId;
        m_kFile.m_kLayerGroups.Set(iId, std::move(spGroup));
    }
    // Also catches a group count that could not be read, in which case the loop did not run at
    // all.
    return m_kReader.Ok() ? NiKfmFile::KFM_SUCCESS : NiKfmFile::KFM_ERR_BINARY_BODY;
}

int32_t KfmBodyReader::ReadBinaryTransition(NiKfmFile::Sequence& kSequence, uint32_t uiVersion)
{
    const int32_t iDestId = I32();
    const int32_t eType = I32();
    // Tested before the type is used, since the value of a failed read must not choose a branch.
    if (!m_kReader.Ok())
        return NiKfmFile::KFM_ERR_BINARY_BODY;
    // For the two default types nothing follows in the file. The entry shares the file's default
    // record, so a change to that record shows in all transitions that use it.
    if (eType == NiKfmFile::TYPE_DEFAULT_SYNC)
    {
        kSequence.m_kTransitions.Set(iDestId, m_kFile.m_spDefaultSync);
        return NiKfmFile::KFM_SUCCESS;
    }
    if (eType == NiKfmFile::TYPE_DEFAULT_NONSYNC)
    {
        kSequence.m_kTransitions.Set(iDestId, m_kFile.m_spDefaultNonSync);
        return NiKfmFile::KFM_SUCCESS;
    }
    auto spTransition = std::make_shared<NiKfmFile::Transition>();
    spTransition->m_eType = eType;
    spTransition->m_fDuration = F32();
    const int32_t iPairCount = I32();
    for (int32_t i = 0; i < iPairCount && m_kReader.Ok(); ++i)
    {
        NiKfmFile::TextKeyPair kPair;
        if (!CountedText(kPair.m_spStartKey) || !CountedText(kPair.m_spTargetKey))
            return NiKfmFile::KFM_ERR_BINARY_BODY;
        spTransition->m_kTextKeyPairs.push_back(std::move(kPair));
    }
    int32_t iStepCount = I32();
    if (uiVersion < NiKfmFile::MakeVersion(1, 2, 4, 0) && iStepCount != 0)
    {
        I32();
        F32();
        if (iStepCount > 0)
            --iStepCount;
    }
    for (int32_t i = 0; i < iStepCount && m_kReader.Ok(); ++i)
    {
        NiKfmFile::ChainStep kStep;
        kStep.m_iSequenceId = I32();
        kStep.m_fDuration = F32();
        if (m_kReader.Ok())
            spTransition->m_kChainSteps.push_back(kStep);
    }
    if (!m_kReader.Ok())
        return NiKfmFile::KFM_ERR_BINARY_BODY;
    kSequence.m_kTransitions.Set(iDestId, std::move(spTransition));
    return NiKfmFile::KFM_SUCCESS;
}

int32_t KfmBodyReader::ReadAscii(uint32_t uiVersion, bool bLegacy)
{
    constexpr int32_t kMalformed = NiKfmFile::KFM_ERR_FILE_FORMAT;
    std::unique_ptr<char[]> spModelFolder;
    std::unique_ptr<char[]> spKeyframeFolder;
    bool bHaveCurrent = false;
    int32_t iCurrentId = 0;
    const bool bHasChains = !bLegacy || uiVersion >= NiKfmFile::MakeVersion(2, 0, 0, 0);

    std::string kLine;
    std::string kToken;
    bool bTooLong = false;
    while (ReadLine(m_kReader, kLine, bTooLong))
    {
        // Comes before the comment test, so an overlong comment line fails the load as well.
        if (bTooLong)
            return kMalformed;
        LineTokens kTokens(kLine);
        // Blank lines give no token. A token that was found has at least one character, so looking
        // at its first one is valid.
        if (!kTokens.Next(kDelimH, kToken) || kToken[0] == ';')
            continue;
        // Reads a token that must be there.
        auto need = [&](const char* pcDelimiters, std::string& rkOut) { return kTokens.Next(pcDelimiters, rkOut); };
        // Takes the word up to the next blank, so the value behind it is left for the next call of
        // need. The word is consumed even when it does not match, which is fine because each
        // caller gives up then.
        auto keyword = [&](const char* pcKeyword) {
            std::string kWord;
            return kTokens.Next(kDelimB, kWord) && kWord == pcKeyword;
        };

        // Later lines are not read. A file that simply ends without this keyword is accepted too.
        if (kToken == "END_KFM_FILE")
            break;
        if (kToken == "DEFAULTPATHS")
        {
            std::string kFlag;
            if (!need(kDelimH, kFlag))
                return kMalformed;
            // In these cases no folder lines are expected, and the next line is parsed as an
            // ordinary one.
            if (TokenToInt(kFlag.c_str()) != 1 || (bLegacy && uiVersion < NiKfmFile::MakeVersion(2, 1, 0, 0)))
                continue;
            std::string kFolder;
            // Overwrites the text that kTokens refers to, so kTokens must not be used again in
            // this branch.
            if (!ReadLine(m_kReader, kLine, bTooLong) || bTooLong)
                return kMalformed;
            LineTokens kModelLine(kLine);
            if (!kModelLine.Next(kDelimH, kToken) || kToken != "DEFAULTNIFPATH" || !kModelLine.Next(kDelimH, kFolder))
                return kMalformed;
            if (TextOrNull(kFolder) && kFolder.size() > NiKfmFile::kMaxPathLength)
                return NiKfmFile::KFM_ERR_BAD_PATH;
            // The folder applies only to MODEL lines read after this point, as each name is joined
            // when its line is parsed.
            spModelFolder = NiHeapTextCopy(TextOrNull(kFolder));
            if (!ReadLine(m_kReader, kLine, bTooLong) || bTooLong)
                return kMalformed;
            LineTokens kKeyframeLine(kLine);
            if (!kKeyframeLine.Next(kDelimP, kToken) || kToken != "DEFAULTKFPATH" ||
                !kKeyframeLine.Next(kDelimH, kFolder))
                return kMalformed;
            if (TextOrNull(kFolder) && kFolder.size() > NiKfmFile::kMaxPathLength)
                return NiKfmFile::KFM_ERR_BAD_PATH;
            spKeyframeFolder = NiHeapTextCopy(TextOrNull(kFolder));
        }
        else if (kToken == "MODEL")
        {
            std::string kPath, kRoot;
            // Both fields must be present. A missing value has to be written as NULL, since the
            // tokenizer would skip an empty field and take the next one for it.
            if (!need(kDelimH, kPath) || !need(kDelimH, kRoot))
                return kMalformed;
            std::unique_ptr<char[]> spPath;
            if (TextOrNull(kPath) && !JoinFolder(spModelFolder.get(), kPath.c_str(), spPath))
                return NiKfmFile::KFM_ERR_BAD_PATH;
            // A path of NULL clears one set by an earlier MODEL line.
            m_kFile.m_spModelPath = std::move(spPath);
            m_kFile.SetModelRoot(TextOrNull(kRoot));
        }
        else if (kToken == "ANIMATION")
        {
            std::string kId, kIgnored, kFileName, kIndex;
            // "ANIMATION#EVENTCODE 5#WALK#walk.kf#INDEX 0#" gives id 5, file "walk.kf" and index
            // 0. "WALK" is read only to get to the file name.
            if (!keyword("EVENTCODE") || !need(kDelimH, kId) || !need(kDelimH, kIgnored) ||
                !need(kDelimH, kFileName) || !keyword("INDEX") || !need(kDelimH, kIndex))
                return kMalformed;
            std::unique_ptr<char[]> spFile;
            if (TextOrNull(kFileName) && !JoinFolder(spKeyframeFolder.get(), kFileName.c_str(), spFile))
                return NiKfmFile::KFM_ERR_BAD_PATH;
            // Transition lines do not name their source. They belong to the last ANIMATION line
            // before them.
            iCurrentId = TokenToInt(kId.c_str());
            bHaveCurrent = true;
            m_kFile.AddSequence(iCurrentId, spFile.get(), TokenToInt(kIndex.c_str()));
        }
        else if (kToken == "\tTRANSITION")
        {
            std::string kDest, kType, kDuration;
            if (!keyword("EVENTCODE") || !need(kDelimH, kDest) || !keyword("TYPE") || !need(kDelimH, kType) ||
                !keyword("DURATION") || !need(kDelimH, kDuration))
                return kMalformed;
            // The text format knows these two names only. A chain is recognised further down by
            // its steps.
            int32_t eType;
            if (kType == "BLEND")
                eType = NiKfmFile::TYPE_BLEND;
            else if (kType == "MORPH")
                eType = NiKfmFile::TYPE_MORPH;
            else
                return kMalformed;
            const int32_t iDestId = TokenToInt(kDest.c_str());
            std::vector<int32_t> kSteps;
            // Lines without the counts hold exactly one pair of text keys.
            int32_t iPairCount = 1;
            if (bHasChains)
            {
                std::string kCount;
                if (!keyword("INTERMEDIATEANIMS") || !need(kDelimH, kCount))
                    return kMalformed;
                const int32_t iStepCount = TokenToInt(kCount.c_str());
                // A count larger than the line can supply fails at the first missing token, so the
                // list cannot outgrow the line.
                for (int32_t i = 0; i < iStepCount; ++i)
                {
                    if (!need(kDelimH, kCount))
                        return kMalformed;
                    kSteps.push_back(TokenToInt(kCount.c_str()));
                }
                if (!keyword("TEXTKEYPAIRS") || !need(kDelimH, kCount))
                    return kMalformed;
                iPairCount = TokenToInt(kCount.c_str());
            }
            std::vector<std::pair<std::string, std::string>> kPairs;
            for (int32_t i = 0; i < iPairCount; ++i)
            {
                std::string kStart, kTarget;
                if (!need(kDelimH, kStart) || !need(kDelimH, kTarget))
                    return kMalformed;
                kPairs.emplace_back(std::move(kStart), std::move(kTarget));
            }
            // A transition ahead of any sequence is dropped, but only after its syntax was
            // checked.
            if (!bHaveCurrent)
                continue;
            m_kFile.SetTransition(iCurrentId, iDestId, eType, TokenToFloat(kDuration.c_str()));
            // The type has to change first, because AddChainStep refuses any other. SetTransition
            // has just made a separate record for this pair, so the shared defaults are not
            // touched. The duration of -1 marks the step for ResolveAsciiChains. A step that
            // AddChainStep refuses is left out and the load goes on.
            if (!kSteps.empty())
            {
                if (NiKfmFile::Transition* pkTransition = m_kFile.FindTransitionRecord(iCurrentId, iDestId))
                    pkTransition->m_eType = NiKfmFile::TYPE_CHAIN;
                for (int32_t iStep : kSteps)
                    m_kFile.AddChainStep(iCurrentId, iDestId, iStep, -1.0f);
            }
            for (const auto& kPair : kPairs)
            {
                const char* pcStart = TextOrNull(kPair.first);
                const char* pcTarget = TextOrNull(kPair.second);
                // Pairs written as NULL and NULL are passed over. AddTextKeyPair stores pairs for
                // blends only, so those on a morph or on a line with steps are parsed but not
                // kept.
                if (pcStart || pcTarget)
                    m_kFile.AddTextKeyPair(iCurrentId, iDestId, pcStart, pcTarget);
            }
        }
        else if (kToken == "LAYERGROUP")
        {
            std::string kId, kName, kCount;
            if (!keyword("GROUPID") || !need(kDelimH, kId) || !need(kDelimH, kName) || !keyword("LAYERS") ||
                !need(kDelimH, kCount))
                return kMalformed;
            const int32_t iGroupId = TokenToInt(kId.c_str());
            std::vector<NiKfmFile::LayerMember> kMembers;
            const int32_t iMemberCount = TokenToInt(kCount.c_str());
            // "LAYERGROUP#GROUPID 1#Upper#LAYERS 2#5#10#6#20#" gives sequence 5 with priority 10
            // and sequence 6 with priority 20. The other fields of a member keep their initial
            // values. Members are collected before the group is created, so a malformed line adds
            // nothing.
            for (int32_t i = 0; i < iMemberCount; ++i)
            {
                std::string kSequenceId, kPriority;
                if (!need(kDelimH, kSequenceId) || !need(kDelimH, kPriority))
                    return kMalformed;
                NiKfmFile::LayerMember kMember;
                kMember.m_iSequenceId = TokenToInt(kSequenceId.c_str());
                kMember.m_iPriority = TokenToInt(kPriority.c_str());
                kMembers.push_back(kMember);
            }
            // The group must exist first, because AddLayerMember looks it up by id.
            m_kFile.AddLayerGroup(iGroupId, TextOrNull(kName));
            for (const NiKfmFile::LayerMember& kMember : kMembers)
                m_kFile.AddLayerMember(iGroupId, kMember);
        }
        else
        {
            return kMalformed;
        }
    }
    // Has to wait for the last line, as the transitions it looks up may stand later in the file
    // than the chain itself.
    m_kFile.ResolveAsciiChains();
    return NiKfmFile::KFM_SUCCESS;
}

NiKfmFile::NiKfmFile(const char* pcBasePath)
    : m_spBasePath(NiHeapTextCopy(pcBasePath)), m_spDefaultSync(std::make_shared<Transition>()),
      m_spDefaultNonSync(std::make_shared<Transition>())
{
    // Both default records exist from construction on, and the binary reader writes to them
    // without a null test.
    m_spDefaultSync->m_eType = TYPE_MORPH;
    m_spDefaultSync->m_fDuration = 0.25f;
    m_spDefaultSync->m_iDefaultMarker = kMarkerDefaultSync;
    m_spDefaultNonSync->m_eType = TYPE_CROSSFADE;
    m_spDefaultNonSync->m_fDuration = 0.25f;
    m_spDefaultNonSync->m_iDefaultMarker = kMarkerDefaultNonSync;
}

NiKfmFile::~NiKfmFile() = default;

int32_t NiKfmFile::LoadKfmFile(const char* pcPath)
{
    // A null or overlong path gives the same result as a file that cannot be read. After any error
    // this object keeps its former content.
    if (pcPath == nullptr || std::strlen(pcPath) > kMaxPathLength)
        return KFM_ERR_FILE_OPEN;
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(pcPath, kMaxFileBytes);
    if (!kBytes)
        return KFM_ERR_FILE_OPEN;
    return LoadKfmBytes(kBytes->data(), kBytes->size(), pcPath);
}

int32_t NiKfmFile::LoadKfmBytes(const uint8_t* pucData, size_t uiSize, const char* pcPath)
{
    ByteReader kReader(pucData, uiSize);
    std::string kHeader;
    bool bTooLong = false;
    if (!ReadLine(kReader, kHeader, bTooLong) || bTooLong)
        return KFM_ERR_FILE_VERSION;

    bool bLegacy = false;
    bool bBinary = false;
    std::string kVersionText;
    // Comparing from position 0 is valid for any length; a shorter line just does not match. After
    // a match the line is long enough for the substr calls below.
    if (kHeader.compare(0, kCurrentHeaderLength, kCurrentHeader) == 0)
    {
        kVersionText = kHeader.substr(kCurrentHeaderLength);
        if (!kVersionText.empty() && kVersionText.back() == 'b')
        {
            bBinary = true;
            kVersionText.pop_back();
        }
        if (kVersionText.size() > kMaxVersionTextLength)
            return KFM_ERR_FILE_VERSION;
    }
    else if (kHeader.compare(0, kLegacyHeaderLength, kLegacyHeader) == 0)
    {
        bLegacy = true;
        kVersionText = kHeader.substr(kLegacyHeaderLength, 3);
    }
    else
    {
        return KFM_ERR_FILE_VERSION;
    }

    uint32_t uiVersion = 0;
    if (!ParseVersion(kVersionText.c_str(), uiVersion))
        return KFM_ERR_FILE_VERSION;
    bool bText;
    if (bLegacy)
    {
        if (uiVersion < MakeVersion(1, 1, 0, 0) || uiVersion > MakeVersion(5, 0, 0, 0))
            return KFM_ERR_FILE_VERSION;
        bText = true;
    }
    else
    {
        if (uiVersion > MakeVersion(2, 0, 0, 0))
            return KFM_ERR_FILE_VERSION;
        bText = uiVersion < MakeVersion(1, 2, 0, 0);
        if (!bText && !bBinary)
            return KFM_ERR_FILE_FORMAT;
    }

    // The body goes into a fresh object that replaces this one's content only when all of it
    // was good.
    NiRefPtr<NiKfmFile> spLoaded = new NiKfmFile(nullptr);
    if (pcPath != nullptr)
    {
        std::string kBase = pcPath;
        // Keeps everything up to and including the last backslash, "C:\game\walk.kfm" giving
        // "C:\game\". Without a backslash the base path stays null, and CheckLoaded then refuses
        // any relative path in the file. It must be set before that check.
        const size_t uiSlash = kBase.find_last_of('\\');
        if (uiSlash != std::string::npos)
        {
            kBase.resize(uiSlash + 1);
            spLoaded->SetBasePath(kBase.c_str());
        }
    }

    KfmBodyReader kBody(*spLoaded, kReader);
    int32_t iResult;
    if (bText)
    {
        iResult = kBody.ReadAscii(uiVersion, bLegacy);
    }
    else
    {
        bool bSwap = false;
        if (uiVersion >= MakeVersion(1, 2, 6, 0))
        {
            const uint8_t uiEndian = kReader.U8();
            if (!kReader.Ok())
                return KFM_ERR_BINARY_BODY;
            bSwap = uiEndian != 1;
        }
        iResult = kBody.ReadBinary(uiVersion, bSwap);
    }
    if (iResult == KFM_SUCCESS)
        iResult = spLoaded->CheckLoaded();
    // The former content leaves with spLoaded when it is released, so record and path pointers
    // handed out earlier are no longer valid after a successful load.
    if (iResult == KFM_SUCCESS)
        Swap(*spLoaded);
    return iResult;
}

// Exchanges content only, so pointers to the NiKfmFile itself stay good. The default records must
// move together with the sequences whose transitions share them, and a new content field has to be
// added here or a load would lose it.
void NiKfmFile::Swap(NiKfmFile& kOther)
{
    std::swap(m_spBasePath, kOther.m_spBasePath);
    std::swap(m_kScratchPath, kOther.m_kScratchPath);
    std::swap(m_spModelPath, kOther.m_spModelPath);
    std::swap(m_spModelRoot, kOther.m_spModelRoot);
    std::swap(m_kSequences, kOther.m_kSequences);
    std::swap(m_kLayerGroups, kOther.m_kLayerGroups);
    std::swap(m_spDefaultSync, kOther.m_spDefaultSync);
    std::swap(m_spDefaultNonSync, kOther.m_spDefaultNonSync);
}

int32_t NiKfmFile::CheckLoaded()
{
    int32_t iResult = KFM_SUCCESS;
    if (m_spModelPath && UsablePath(m_spModelPath.get()) == nullptr)
        return KFM_ERR_BAD_PATH;
    // ForEach has no early exit here, so after the first error the callback returns at once for
    // the remaining sequences.
    m_kSequences.ForEach([&](int32_t, const std::unique_ptr<Sequence>& spSequence) {
        if (iResult != KFM_SUCCESS)
            return;
        // Transitions and chain steps naming a sequence the file lacks are kept as read: stored
        // files carry such entries, and every use looks the named sequence up and skips a missing one.
        if (spSequence->m_spFileName && UsablePath(spSequence->m_spFileName.get()) == nullptr)
            iResult = KFM_ERR_BAD_PATH;
    });
    // The tests above leave the last resolved path in the scratch string, which no caller has
    // asked for.
    m_kScratchPath.clear();
    return iResult;
}

int32_t NiKfmFile::AddSequence(int32_t iId, const char* pcFileName, int32_t iAnimIndex)
{
    auto spSequence = std::make_unique<Sequence>();
    spSequence->m_iSequenceId = iId;
    spSequence->m_spFileName = NiHeapTextCopy(pcFileName);
    spSequence->m_iAnimIndex = iAnimIndex;
    m_kSequences.Set(iId, std::move(spSequence));
    return KFM_SUCCESS;
}

// The source sequence must exist; the destination is not checked. For the two default types the
// entry refers to the shared record and fDuration is ignored.
int32_t NiKfmFile::SetTransition(int32_t iSourceId, int32_t iDestId, int32_t eType, float fDuration)
{
    Sequence* pkSource = FindSequenceRecord(iSourceId);
    if (pkSource == nullptr)
        return KFM_ERR_NO_SEQUENCE;
    if (eType == TYPE_DEFAULT_SYNC)
    {
        pkSource->m_kTransitions.Set(iDestId, m_spDefaultSync);
    }
    else if (eType == TYPE_DEFAULT_NONSYNC)
    {
        pkSource->m_kTransitions.Set(iDestId, m_spDefaultNonSync);
    }
    else
    {
        auto spTransition = std::make_shared<Transition>();
        spTransition->m_eType = eType;
        spTransition->m_fDuration = fDuration;
        pkSource->m_kTransitions.Set(iDestId, std::move(spTransition));
    }
    return KFM_SUCCESS;
}

int32_t NiKfmFile::AddChainStep(int32_t iSourceId, int32_t iDestId, int32_t iStepId, float fDuration)
{
    if (FindSequenceRecord(iSourceId) == nullptr)
        return KFM_ERR_NO_SEQUENCE;
    Transition* pkTransition = FindTransitionRecord(iSourceId, iDestId);
    if (pkTransition == nullptr)
        return KFM_ERR_NO_TRANSITION;
    if (pkTransition->m_eType != TYPE_CHAIN)
        return KFM_ERR_TRANSITION_TYPE;
    // Added first and measured afterwards, because one step may expand to several entries when it
    // leads through another chain. If the expanded list gets too long, the step is taken back and
    // the chain is as before.
    pkTransition->m_kChainSteps.push_back({iStepId, fDuration});
    if (!IsChainValid(iSourceId, iDestId, *pkTransition))
    {
        pkTransition->m_kChainSteps.pop_back();
        return KFM_ERR_CHAIN_TOO_LONG;
    }
    return KFM_SUCCESS;
}

int32_t NiKfmFile::AddTextKeyPair(int32_t iSourceId, int32_t iDestId, const char* pcStartKey,
                                  const char* pcTargetKey)
{
    if (FindSequenceRecord(iSourceId) == nullptr)
        return KFM_ERR_NO_SEQUENCE;
    Transition* pkTransition = FindTransitionRecord(iSourceId, iDestId);
    if (pkTransition == nullptr)
        return KFM_ERR_NO_TRANSITION;
    if (pkTransition->m_eType != TYPE_BLEND)
        return KFM_ERR_TRANSITION_TYPE;
    // One missing key is allowed, but not both.
    if (pcStartKey == nullptr && pcTargetKey == nullptr)
        return KFM_ERR_NULL_TEXT_KEYS;
    TextKeyPair kPair;
    kPair.m_spStartKey = NiHeapTextCopy(pcStartKey);
    kPair.m_spTargetKey = NiHeapTextCopy(pcTargetKey);
    pkTransition->m_kTextKeyPairs.push_back(std::move(kPair));
    return KFM_SUCCESS;
}

int32_t NiKfmFile::AddLayerGroup(int32_t iGroupId, const char* pcName)
{
    auto spGroup = std::make_unique<LayerGroup>();
    spGroup->m_iGroupId = iGroupId;
    spGroup->m_spName = NiHeapTextCopy(pcName);
    m_kLayerGroups.Set(iGroupId, std::move(spGroup));
    return KFM_SUCCESS;
}

int32_t NiKfmFile::AddLayerMember(int32_t iGroupId, const LayerMember& kMember)
{
    std::unique_ptr<LayerGroup>* pspGroup = m_kLayerGroups.Find(iGroupId);
    if (pspGroup == nullptr)
        return KFM_ERR_NO_LAYER_GROUP;
    (*pspGroup)->m_kMembers.push_back(kMember);
    return KFM_SUCCESS;
}

// When the source is unknown, rbExists keeps its former value, so the result code has to be tested
// first.
int32_t NiKfmFile::HasTransition(int32_t iSourceId, int32_t iDestId, bool& rbExists) const
{
    const std::unique_ptr<Sequence>* pspSource = m_kSequences.Find(iSourceId);
    if (pspSource == nullptr)
        return KFM_ERR_NO_SEQUENCE;
    const std::shared_ptr<Transition>* pspTransition = (*pspSource)->m_kTransitions.Find(iDestId);
    rbExists = pspTransition != nullptr && *pspTransition != nullptr;
    return KFM_SUCCESS;
}

const NiKfmFile::Transition* NiKfmFile::FindTransition(int32_t iSourceId, int32_t iDestId) const
{
    const Sequence* pkSource = FindSequence(iSourceId);
    if (pkSource == nullptr)
        return nullptr;
    const std::shared_ptr<Transition>* pspTransition = pkSource->m_kTransitions.Find(iDestId);
    return pspTransition ? pspTransition->get() : nullptr;
}

// The record may be one of the shared defaults, and a change made through it would then reach
// every transition that uses it.
NiKfmFile::Transition* NiKfmFile::FindTransitionRecord(int32_t iSourceId, int32_t iDestId)
{
    Sequence* pkSource = FindSequenceRecord(iSourceId);
    if (pkSource == nullptr)
        return nullptr;
    std::shared_ptr<Transition>* pspTransition = pkSource->m_kTransitions.Find(iDestId);
    return pspTransition ? pspTransition->get() : nullptr;
}

NiKfmFile::Sequence* NiKfmFile::FindSequenceRecord(int32_t iId)
{
    std::unique_ptr<Sequence>* pspSequence = m_kSequences.Find(iId);
    return pspSequence ? pspSequence->get() : nullptr;
}

const NiKfmFile::Sequence* NiKfmFile::FindSequence(int32_t iId) const
{
    const std::unique_ptr<Sequence>* pspSequence = m_kSequences.Find(iId);
    return pspSequence ? pspSequence->get() : nullptr;
}

const NiKfmFile::LayerGroup* NiKfmFile::FindLayerGroup(int32_t iGroupId) const
{
    const std::unique_ptr<LayerGroup>* pspGroup = m_kLayerGroups.Find(iGroupId);
    return pspGroup ? pspGroup->get() : nullptr;
}

std::vector<int32_t> NiKfmFile::GetSequenceIds() const
{
    std::vector<int32_t> kIds;
    kIds.reserve(m_kSequences.GetCount());
    m_kSequences.ForEach([&](int32_t iId, const std::unique_ptr<Sequence>&) { kIds.push_back(iId); });
    return kIds;
}

// The result points into the scratch string and is overwritten by the next path request on this
// object, so callers that need it longer must copy it. Null means no path or one that may not be
// used.
const char* NiKfmFile::GetModelPath()
{
    return m_spModelPath ? UsablePath(m_spModelPath.get()) : nullptr;
}

const char* NiKfmFile::GetSequencePath(int32_t iId)
{
    const Sequence* pkSequence = FindSequenceRecord(iId);
    if (pkSequence == nullptr || !pkSequence->m_spFileName)
        return nullptr;
    return UsablePath(pkSequence->m_spFileName.get());
}

const char* NiKfmFile::UsablePath(const char* pcStored)
{
    const char* pcResult;
    // A colon anywhere or two leading backslashes mark a full path, which is taken as it is.
    // Everything else is resolved against the base path.
    if (std::strchr(pcStored, ':') != nullptr || (pcStored[0] == '\\' && pcStored[1] == '\\'))
    {
        if (std::strlen(pcStored) > kMaxPathLength)
            return nullptr;
        m_kScratchPath = pcStored;
        pcResult = m_kScratchPath.c_str();
    }
    else
    {
        if (!m_spBasePath)
            return nullptr;
        pcResult = ResolvePath(pcStored, m_spBasePath.get());
        if (pcResult == nullptr)
            return nullptr;
    }
    const char* pcRoot = g_kResourceRoot.empty() ? m_spBasePath.get() : g_kResourceRoot.c_str();
    // Tested after resolving, so leading "..\" steps have already taken effect. With base
    // "C:\game\anim\" the text "..\walk.kf" becomes "C:\game\walk.kf": accepted under the root
    // "C:\game", refused when no root is set and the base itself is the limit.
    if (pcRoot == nullptr || !IsPathInside(pcResult, pcRoot))
        return nullptr;
    return pcResult;
}

const char* NiKfmFile::ResolvePath(const char* pcRelative, const char* pcBase)
{
    std::string kBase = pcBase ? pcBase : "";
    if (kBase.size() > kMaxPathLength)
        kBase.resize(kMaxPathLength);
    const char* pcRest = pcRelative ? pcRelative : "";
    // Each leading "..\" removes one folder from the base: "C:\game\anim\" loses its closing
    // backslash and is then cut after the previous one, giving "C:\game\". At "C:\" the length
    // test keeps the backslash, so further steps stay at the root. Later ".." parts are left in
    // place.
    while (std::strncmp(pcRest, "..\\", 3) == 0)
    {
        if (kBase.size() > 3 && kBase.back() == '\\')
            kBase.pop_back();
        const size_t uiSlash = kBase.find_last_of('\\');
        kBase.resize(uiSlash == std::string::npos ? 0 : uiSlash + 1);
        pcRest += 3;
    }
    // Nothing is inserted between the two, so the base must end in a backslash.
    kBase += pcRest;
    if (kBase.size() > kMaxPathLength)
        return nullptr;
    // Assigned only on success; after an overlong result the scratch string still holds its former
    // text.
    m_kScratchPath = std::move(kBase);
    return m_kScratchPath.c_str();
}

void NiKfmFile::SetBasePath(const char* pcPath)
{
    m_spBasePath = NiHeapTextCopy(pcPath);
}

void NiKfmFile::SetModelPath(const char* pcPath)
{
    m_spModelPath = NiHeapTextCopy(pcPath);
}

void NiKfmFile::SetModelRoot(const char* pcName)
{
    m_spModelRoot = NiHeapTextCopy(pcName);
}

void NiKfmFile::ExpandChain(int32_t iSourceId, int32_t iDestId, const Transition& kTransition,
                            std::vector<int32_t>& rkList) const
{
    // The length test also bounds the recursion. A chain that leads back into itself adds at least
    // one entry per level, so it stops once the list exceeds the limit and IsChainValid reports it
    // as too long.
    if (kTransition.m_eType != TYPE_CHAIN || kTransition.m_kChainSteps.empty() || rkList.size() > kMaxChainLength)
        return;
    rkList.push_back(iSourceId);
    int32_t iPrevious = iSourceId;
    // A chain from 1 to 4 with steps 2 and 3 lists 1, 2, 3, 4. If the transition from 1 to 2 is
    // itself a chain with step 5, the list becomes 1, 1, 5, 2, 3, 4, because the inner call adds
    // its own source and destination.
    for (const ChainStep& kStep : kTransition.m_kChainSteps)
    {
        const Transition* pkInner = FindTransition(iPrevious, kStep.m_iSequenceId);
        if (pkInner != nullptr && pkInner->m_eType == TYPE_CHAIN)
            ExpandChain(iPrevious, kStep.m_iSequenceId, *pkInner, rkList);
        else
            rkList.push_back(kStep.m_iSequenceId);
        iPrevious = kStep.m_iSequenceId;
    }
    rkList.push_back(iDestId);
}

bool NiKfmFile::IsChainValid(int32_t iSourceId, int32_t iDestId, const Transition& kTransition) const
{
    std::vector<int32_t> kList;
    ExpandChain(iSourceId, iDestId, kTransition, kList);
    // A transition that is not a chain, or has no steps, gives an empty list and is valid.
    return kList.size() <= kMaxChainLength;
}

void NiKfmFile::ResolveAsciiChains()
{
    // Only durations inside existing steps change. No entry is added or removed, so the tables can
    // be searched while they are being walked.
    m_kSequences.ForEach([&](int32_t, const std::unique_ptr<Sequence>& spSequence) {
        spSequence->m_kTransitions.ForEach([&](int32_t iDestId, const std::shared_ptr<Transition>& spTransition) {
            if (spTransition->m_eType != TYPE_CHAIN)
                return;
            std::vector<ChainStep>& kSteps = spTransition->m_kChainSteps;
            for (size_t i = 0; i < kSteps.size(); ++i)
            {
                if (kSteps[i].m_fDuration != -1.0f)
                    continue;
                // A step is judged by the transition that leaves it. In a chain from 1 to 4 with
                // steps 2 and 3, step 2 looks at 2 to 3 and step 3, being the last, at 3 to 4.
                const int32_t iOnward = i + 1 < kSteps.size() ? kSteps[i + 1].m_iSequenceId : iDestId;
                const Transition* pkOnward = FindTransition(kSteps[i].m_iSequenceId, iOnward);
                // Only a blend with a single pair that starts at "end" sets the duration to 0. In
                // all other cases the step keeps -1.
                if (pkOnward != nullptr && pkOnward->m_eType == TYPE_BLEND && pkOnward->m_kTextKeyPairs.size() == 1 &&
                    NiHeapTextEqual(pkOnward->m_kTextKeyPairs[0].GetStartKey(), "end"))
                    kSteps[i].m_fDuration = 0.0f;
            }
        });
    });
}

// Takes effect on the next path request of every object, including those already loaded. Null or
// empty text brings back the limit by base path.
void NiKfmFile::SetResourceRoot(const char* pcFolder)
{
    g_kResourceRoot = pcFolder ? pcFolder : "";
}

const char* NiKfmFile::GetResourceRoot()
{
    // Not null even when no root is set. The pointer holds until the next SetResourceRoot.
    return g_kResourceRoot.c_str();
}

bool NiKfmFile::IsPathInside(const char* pcPath, const char* pcFolder)
{
    const PathParts kPath = SplitPath(pcPath);
    const PathParts kFolder = SplitPath(pcFolder);
    if (kPath.m_bAbsolute != kFolder.m_bAbsolute || kPath.m_kParts.size() < kFolder.m_kParts.size())
        return false;
    // Parts are compared as plain text, so a ".." could lead out again behind a matching start, as
    // in "C:\game\..\other". Such a path is refused wherever it leads.
    for (const std::string& kPart : kPath.m_kParts)
        if (kPart == "..")
            return false;
    // Whole components are compared, so "C:\gamedata" is not inside "C:\game". The folder counts
    // as inside itself.
    for (size_t i = 0; i < kFolder.m_kParts.size(); ++i)
        if (!PartsEqual(kPath.m_kParts[i], kFolder.m_kParts[i]))
            return false;
    return true;
}

bool NiKfmFile::ParseVersion(const char* pcText, uint32_t& ruiVersion)
{
    ruiVersion = 0;
    if (pcText == nullptr || *pcText == '\0')
        return false;
    uint32_t uiShift = 24;
    const char* pc = pcText;
    for (int iPart = 0;; ++iPart)
    {
        if (iPart == 4)
            return false;
        uint32_t uiValue = 0;
        int iDigits = 0;
        while (*pc >= '0' && *pc <= '9')
        {
            uiValue = uiValue * 10 + uint32_t(*pc - '0');
            // Three digits at most, so the sum cannot overflow and leading zeros cannot go on
            // without end.
            if (++iDigits > 3)
                return false;
            ++pc;
        }
        // Refuses empty parts, as in "1..2" or "1.", and values that would spill into the
        // neighbouring byte.
        if (iDigits == 0 || uiValue > 255)
            return false;
        ruiVersion |= uiValue << uiShift;
        if (*pc == '\0')
            return true;
        if (*pc != '.')
            return false;
        ++pc;
        // After the fourth part this wraps below zero, but the test at the top of the loop returns
        // before the shift is used again.
        uiShift -= 8;
    }
}
