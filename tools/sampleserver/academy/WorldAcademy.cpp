/*
 * Turns the department 38 requests that reach the world connection into replies built from fixed
 * sample data. WorldConnection::OnAcademyRequest hands the payload to AnswerWorldAcademyRequest,
 * which checks the form of the body and returns a log line, a mismatch text if the form is wrong,
 * and the messages to send; the connection then logs, reports and sends them. No state is kept
 * between requests, so their order does not matter. The small builders lay out the records byte by
 * byte, so their sizes and offsets are the wire format.
 */
#include "tools/sampleserver/academy/WorldAcademy.h"

#include "tools/sampleserver/academy/AcademyCompensation.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/WorldConnection.h"
#include "tools/sampleserver/WorldGuild.h"

#include <cstring>

namespace
{
constexpr int kDeptAcademy = 38;
constexpr size_t kAcademyName = 16;
constexpr uint32_t kSampleAcademyDate = 1765756800u;  // 2025-12-15

// The field takes 16 bytes whatever the name: a shorter one is padded with zeros, a longer one is
// cut, and one of exactly 16 characters has no closing zero.
void PutAcademyName(std::vector<uint8_t>& rkOut, const char* pcName)
{
    uint8_t auc[kAcademyName] = {};
    std::memcpy(auc, pcName, std::min(std::strlen(pcName), kAcademyName));
    rkOut.insert(rkOut.end(), auc, auc + kAcademyName);
}

// Builds a record of exactly 105 bytes: the name at 0-15, the state word at 81-84, the level at 86
// and the date word at 100-103. The name is appended, so it must go in before the resize, which
// supplies the zeros for all that is not set later.
std::vector<uint8_t> AcademyRecord(const char* pcName, bool bConnected, uint8_t ucLevel)
{
    std::vector<uint8_t> k;
    PutAcademyName(k, pcName);
    k.resize(105, 0);
    // State word: connected bit, 2025-12-15 10h; date word 2025-12-1.
    const uint32_t uiState = (bConnected ? 1u : 0u) | (2025u << 1) | (12u << 12) | (15u << 16) | (10u << 21);
    // Same packing as the state word, without the hour: year from bit 1, month from bit 12, day
    // from bit 16. 2025 << 1 is 4050, which stays below bit 12, so the fields do not overlap.
    const uint32_t uiDate = (2025u << 1) | (12u << 12) | (1u << 16);
    // Shifting writes both words low byte first, whatever the byte order of the host.
    for (int i = 0; i < 4; ++i)
    {
        k[81 + i] = uint8_t(uiState >> (8 * i));
        k[100 + i] = uint8_t(uiDate >> (8 * i));
    }
    k[85] = 1;
    k[86] = ucLevel;
    return k;
}

std::vector<uint8_t> AcademyInfo()
{
    std::vector<uint8_t> k;
    PutU32LE(k, uint32_t(kSampleGuildId));
    k.push_back(1);
    PutAcademyName(k, "Brenna");
    PutU16LE(k, 2);
    PutU16LE(k, 50);
    PutU32LE(k, 3);
    PutU32LE(k, 120);
    PutU32LE(k, 5 * 3600 + 30 * 60);
    // The block of 160 bytes after the first 5 has only 32 filled; growing to 165 puts the notice
    // at its fixed offset.
    k.resize(5 + 160, 0);
    const char* pcNotice = "Training at the north gate every dawn.";
    k.insert(k.end(), pcNotice, pcNotice + std::strlen(pcNotice));
    // The notice has 512 bytes (677 - 165). A text that long or longer would lose its closing zero
    // here, so the notice has to stay shorter.
    k.resize(5 + 672, 0);
    return k;
}

bool NoBody(ByteReader& rkPayload)
{
    return rkPayload.Ok() && rkPayload.AtEnd();
}

// A zero-padded 16-byte name as the whole body.
bool NameBody(ByteReader& rkPayload, std::string& rkName)
{
    uint8_t auc[kAcademyName] = {};
    // Bytes fails on a short body and AtEnd on a long one, so exactly 16 bytes pass. An empty name
    // passes too; a caller that needs one tests for it.
    if (!rkPayload.Bytes(auc, sizeof(auc)) || !rkPayload.AtEnd())
        return false;
    bool bPadded = false;
    rkName = FixedText(auc, sizeof(auc), bPadded);
    return true;
}
}  // namespace

// The zone sends this same body for its chat line "academies", so a change shows in both places.
// It is 49 bytes long: 11 of head, two names of 16 and three 16-bit values.
std::vector<uint8_t> SampleAcademyList()
{
    std::vector<uint8_t> kList;
    PutU16LE(kList, 6312);
    kList.push_back(1);
    PutU32LE(kList, 0);
    PutU32LE(kList, 1);
    PutAcademyName(kList, kSampleGuildName);
    PutAcademyName(kList, "Brenna");
    PutU16LE(kList, 2);
    PutU16LE(kList, 2);
    PutU16LE(kList, 50);
    return kList;
}

// Three outcomes: bKnown false leaves the message to other handlers, bKnown true with a mismatch
// is a recognised request of the wrong form, and bKnown true without one is accepted, even where
// no answer is sent.
AcademyServerAnswer AnswerWorldAcademyRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    AcademyServerAnswer kAnswer;
    if (iDepartment != kDeptAcademy)
        return kAnswer;
    const std::string kOpcode = "38/" + std::to_string(iCommand);
    const size_t uiSize = rkPayload.Size();
    // Refuse returns nothing, so the cases use the comma form to record the mismatch and return
    // kAnswer in one statement.
    auto Refuse = [&](const char* pcForm) {
        kAnswer.kMismatch = kOpcode + " is not " + pcForm + " (" + std::to_string(uiSize) + " bytes)";
    };
    std::string kName;
    kAnswer.bKnown = true;
    switch (iCommand)
    {
    case 7:
        kAnswer.kLine = "academy data asked";
        if (!NoBody(rkPayload))
            return Refuse("empty"), kAnswer;
        kAnswer.kAnswers.push_back({4, 151, AcademyInfo(), "the sample academy"});
        return kAnswer;
    case 13:
    {
        kAnswer.kLine = "academy members asked";
        if (!NoBody(rkPayload))
            return Refuse("empty"), kAnswer;
        std::vector<uint8_t> kPage;
        PutU16LE(kPage, 0);
        PutU16LE(kPage, 0);
        // The third value is the number of records that follow and must change with the list
        // below: 6 bytes of head and two records of 105 make 216.
        PutU16LE(kPage, 2);
        for (const auto& kRecord : {AcademyRecord("Brenna", true, 20), AcademyRecord("Corwin", false, 15)})
            kPage.insert(kPage.end(), kRecord.begin(), kRecord.end());
        kAnswer.kAnswers.push_back({kDeptAcademy, 14, kPage, "academy members (2)"});
        return kAnswer;
    }
    case 11:
        kAnswer.kLine = "academy list asked";
        if (!NoBody(rkPayload))
            return Refuse("empty"), kAnswer;
        kAnswer.kAnswers.push_back({kDeptAcademy, 12, SampleAcademyList(), "academy list (1)"});
        return kAnswer;
    case 77:
    {
        const int32_t iKind = rkPayload.I32();
        kAnswer.kLine = "academy ranking " + std::to_string(iKind) + " asked";
        if (!rkPayload.Ok() || !rkPayload.AtEnd() || iKind < 0 || iKind > 1)
            return Refuse("a 4-byte kind of 0 or 1"), kAnswer;
        std::vector<uint8_t> kRanking;
        PutU16LE(kRanking, 6576);
        kRanking.push_back(1);
        PutU32LE(kRanking, kSampleAcademyDate);
        PutU32LE(kRanking, 0);
        PutU32LE(kRanking, 3);
        const struct
        {
            int32_t iRank;
            const char* pcName;
            int32_t iScore;
        } akRows[] = {{1, "Brenna", 980}, {2, "Corwin", 640}, {3, "Dalia", 410}};
        for (const auto& kRow : akRows)
        {
            PutU32LE(kRanking, uint32_t(kRow.iRank));
            PutAcademyName(kRanking, kRow.pcName);
            PutAcademyName(kRanking, kSampleGuildName);
            // The kind shifts each score, so Brenna has 980 in ranking 0 and 981 in ranking 1.
            PutU32LE(kRanking, uint32_t(kRow.iScore + iKind));
        }
        kAnswer.kAnswers.push_back({kDeptAcademy, 78, kRanking, "academy ranking (3)"});
        return kAnswer;
    }
    case 73:
    {
        if (!NameBody(rkPayload, kName))
            return Refuse("a 16-byte guild name"), kAnswer;
        kAnswer.kLine = "academy honour of " + kName + " asked";
        std::vector<uint8_t> kHonour;
        PutU16LE(kHonour, 6568);
        kHonour.push_back(1);
        PutU32LE(kHonour, 0);
        PutAcademyName(kHonour, kName.c_str());
        PutU32LE(kHonour, kSampleAcademyDate);
        // Another guild name still gets a well-formed answer, with both values 0 and no rows. For
        // the sample guild the second value, 2, matches the rows written below.
        const bool bSample = kName == kSampleGuildName;
        PutU16LE(kHonour, bSample ? 7 : 0);
        PutU16LE(kHonour, bSample ? 2 : 0);
        for (const char* pcMember : {"Ewan", "Fara"})
        {
            if (!bSample)
                break;
            PutAcademyName(kHonour, pcMember);
            kHonour.push_back(1);
            kHonour.push_back(0);
            // The two dates of a row lie 30 and 2 days before the sample date: 2025-11-15 and
            // 2025-12-13.
            PutU32LE(kHonour, kSampleAcademyDate - 86400u * 30);
            kHonour.push_back(60);
            PutU32LE(kHonour, kSampleAcademyDate - 86400u * 2);
        }
        kAnswer.kAnswers.push_back({kDeptAcademy, 74, kHonour, "academy honour list"});
        return kAnswer;
    }
    case 17: case 22: case 31: case 33: case 41: case 89:
        // Unlike the honour list, these requests refuse an empty name.
        if (!NameBody(rkPayload, kName) || kName.empty())
            return Refuse("a 16-byte name"), kAnswer;
        kAnswer.kLine = kOpcode + " for " + kName + " (checked, not answered)";
        return kAnswer;
    case 53: case 61: case 69:
        return AnswerWorldItemCompensation(iCommand, rkPayload);
    case 27: case 49: case 65:
        kAnswer.kLine = kOpcode + " (checked, not answered)";
        if (!NoBody(rkPayload))
            Refuse("empty");
        return kAnswer;
    case 36:
    {
        const uint16_t usLength = rkPayload.U16();
        kAnswer.kLine = "academy notice of " + std::to_string(usLength) + " bytes (checked, not answered)";
        const auto kRest = rkPayload.Rest();
        // The length counts the closing zero, so "hi" comes as 3, 'h', 'i', 0. Testing for length
        // 0 and for equal sizes first guarantees that back() has a byte to read.
        if (!rkPayload.Ok() || usLength == 0 || kRest.size() != usLength || kRest.back() != 0)
            Refuse("{u16 length + 1, the text, 0}");
        return kAnswer;
    }
    case 57:
    {
        kAnswer.kLine = "academy money table (checked, not answered)";
        const uint8_t aucBands[10] = {10, 16, 21, 26, 31, 36, 41, 46, 51, 56};
        // 91 is the count byte and ten bands of 9 bytes. In each band only the first byte is
        // compared, with the fixed rising list; the other 8 are skipped unread. The loop stops at
        // the first band that differs.
        bool bOk = uiSize == 91 && rkPayload.U8() == 10;
        for (int i = 0; bOk && i < 10; ++i)
        {
            bOk = rkPayload.U8() == aucBands[i];
            rkPayload.Skip(8);
        }
        if (!bOk || !rkPayload.Ok())
            Refuse("ten bands in order");
        return kAnswer;
    }
    default:
        // Takes back the bKnown set before the switch, so that the caller passes the command on.
        kAnswer.bKnown = false;
        return kAnswer;
    }
}

// Returns true for a malformed request too, because it was recognised and has been dealt with by
// the mismatch. On false nothing has been logged or sent.
bool WorldConnection::OnAcademyRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    AcademyServerAnswer kAnswer = AnswerWorldAcademyRequest(iDepartment, iCommand, rkPayload);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
