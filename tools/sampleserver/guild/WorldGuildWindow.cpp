/*
 * Turns a guild page request into a log line plus either a mismatch text or a list of answer
 * messages, and sends the result over the world connection. AnswerGuildWindowRequest does the
 * parsing and checking without touching the connection: the writer's name and the time come in as
 * arguments. OnGuildWindowRequest supplies those two, then logs, reports and sends what comes
 * back. The answers within one request are ordered, with the result code's message ahead of the
 * one that carries the change.
 */
#include "tools/sampleserver/guild/WorldGuildWindow.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/WorldConnection.h"

#include <ctime>

namespace
{
constexpr int kGuildDept = 29;
constexpr uint16_t kGuildOk = 3137;
constexpr size_t kGuildName = 16;
constexpr size_t kNoticeMax = 400;
constexpr size_t kGuildProfileSize = 843;

// The 16-byte name of a request: its text, or a mismatch when it is empty or not zero-padded.
bool ReadRequestName(ByteReader& rkPayload, std::string& rkName, uint8_t (&raucName)[kGuildName])
{
    // The raw bytes stay with the caller, so the answers can echo the name field exactly as it
    // arrived.
    if (!rkPayload.Bytes(raucName, kGuildName))
        return false;
    bool bPadded = false;
    rkName = FixedText(raucName, kGuildName, bPadded);
    return !rkName.empty();
}
}  // namespace

GuildServerAnswer AnswerGuildWindowRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                           const std::string& kOwnName, uint32_t uiNow)
{
    GuildServerAnswer kAnswer;
    // Leaving bKnown false tells the caller that the message belongs to another handler.
    if (iDepartment != kGuildDept || (iCommand != 14 && iCommand != 16 && iCommand != 22 && iCommand != 190))
        return kAnswer;
    kAnswer.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    if (iCommand == 190)
    {
        // The guild page opened: the guild's profile.
        kAnswer.kLine = "guild page opened";
        if (uiSize != 0)
            kAnswer.kMismatch = "29/190 is " + std::to_string(uiSize) + " bytes, not empty";
        else
            kAnswer.kAnswers = SampleGuildProfileMessages();
        return kAnswer;
    }
    if (iCommand == 16)
    {
        const uint16_t usLength = rkPayload.U16();
        // The length counts the terminating zero, so "Hi" arrives as length 3, two text bytes and
        // a zero, 5 bytes in all. A length of 0 is caught here because 0 - 1u would wrap to a huge
        // count.
        const size_t uiText = rkPayload.Ok() && usLength > 0 ? usLength - 1u : 0;
        const std::span<const uint8_t> kText = rkPayload.Span(uiText);
        const uint8_t ucEnd = rkPayload.U8();
        const std::string kNotice(kText.begin(), kText.end());
        // The line is built before the checks, so a malformed notice is logged too.
        kAnswer.kLine = "guild notice of " + std::to_string(kNotice.size()) + " bytes (" + std::to_string(uiSize) +
                        "-byte body): " + Printable(kNotice);
        // A zero inside the text would end it early in 29/45, which carries no text length, just
        // the terminating zero.
        bool bInnerZero = false;
        for (uint8_t uc : kText)
            bInnerZero = bInnerZero || uc == 0;
        // AtEnd rejects bytes after the terminator; the longest accepted body is 2 + 400 + 1 = 403
        // bytes.
        if (!rkPayload.Ok() || !rkPayload.AtEnd() || usLength == 0 || ucEnd != 0 || bInnerZero ||
            uiText > kNoticeMax || uiText == 0)
        {
            kAnswer.kMismatch = "29/16 is not {length n + 1, n bytes of text, zero} with 1 to 400 bytes (" +
                                std::to_string(uiSize) + " bytes)";
            return kAnswer;
        }
        std::vector<uint8_t> kResult;
        PutU16LE(kResult, kGuildOk);
        kAnswer.kAnswers.push_back({kGuildDept, 17, kResult, "guild notice accepted"});
        std::vector<uint8_t> kNew;
        // Time, writer, two zero bytes, text and terminator make n + 23 bytes, so "Hi" gives 25.
        PutU32LE(kNew, uiNow);
        PutFixedText(kNew, kOwnName, kGuildName);
        PutU16LE(kNew, 0);
        kNew.insert(kNew.end(), kText.begin(), kText.end());
        kNew.push_back(0);
        kAnswer.kAnswers.push_back({kGuildDept, 45, kNew, "guild notice"});
        return kAnswer;
    }
    // Just 29/14 and 29/22 get this far, and both start with a name.
    uint8_t aucName[kGuildName] = {};
    std::string kName;
    const bool bName = ReadRequestName(rkPayload, kName, aucName);
    if (iCommand == 14)
    {
        kAnswer.kLine = "guild expulsion of " + Printable(kName);
        // The rest of the body is checked as well as the name, so a 17-byte request is a mismatch.
        if (!bName || !rkPayload.AtEnd())
        {
            kAnswer.kMismatch = "29/14 is not a 16-byte name (" + std::to_string(uiSize) + " bytes)";
            return kAnswer;
        }
        std::vector<uint8_t> kResult(aucName, aucName + kGuildName);
        PutU16LE(kResult, kGuildOk);
        kAnswer.kAnswers.push_back({kGuildDept, 15, kResult, "guild expulsion done"});
        kAnswer.kAnswers.push_back({kGuildDept, 55, std::vector<uint8_t>(aucName, aucName + kGuildName), "guild member removed"});
        return kAnswer;
    }
    const uint8_t ucGrade = rkPayload.U8();
    kAnswer.kLine = "guild grade of " + Printable(kName) + " to " + std::to_string(ucGrade);
    // Grade 5 lies inside the range but is not accepted, so the upper bound alone would not do.
    if (!bName || !rkPayload.Ok() || !rkPayload.AtEnd() || ucGrade == 5 || ucGrade > 6)
    {
        kAnswer.kMismatch = "29/22 is not {a 16-byte name, grade 0-4 or 6} (" + std::to_string(uiSize) + " bytes)";
        return kAnswer;
    }
    std::vector<uint8_t> kResult(aucName, aucName + kGuildName);
    kResult.push_back(ucGrade);
    // A grade change reports its own code here instead of kGuildOk.
    PutU16LE(kResult, 3310);
    kAnswer.kAnswers.push_back({kGuildDept, 23, kResult, "guild grade changed"});
    return kAnswer;
}

bool WorldConnection::OnGuildWindowRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    // Without a started character, or when its slot is not found, the writer's name is empty and
    // the request is still answered.
    const ScenarioCharacter* pkOwn =
        m_rkState.iStartedSlot >= 0 ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot)) : nullptr;
    GuildServerAnswer kAnswer = AnswerGuildWindowRequest(iDepartment, iCommand, rkPayload,
                                                         pkOwn != nullptr ? pkOwn->kName : std::string(),
                                                         static_cast<uint32_t>(std::time(nullptr)));
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    // A mismatch leaves kAnswers empty, so the loop below then sends nothing; the request still
    // counts as handled.
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    // After the profile, the member list again: the page rebuilds with the guild it now knows.
    if (iCommand == 190 && kAnswer.kMismatch.empty())
        SendSampleGuild();
    return true;
}

std::vector<ZoneViewMessage> SampleGuildProfileMessages()
{
    // 29/25 {success, the 843-byte profile}: the sample guild's id and name, no notice yet.
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, kGuildOk);
    std::vector<uint8_t> kProfile;
    PutU32LE(kProfile, static_cast<uint32_t>(kSampleGuildId));
    PutFixedText(kProfile, kSampleGuildName, kGuildName);
    // The id and name fill 20 bytes and the resize adds 823 zeros, so the message is 2 + 843 = 845
    // bytes long.
    kProfile.resize(kGuildProfileSize, 0);
    kPayload.insert(kPayload.end(), kProfile.begin(), kProfile.end());
    return {{kGuildDept, 25, kPayload, "guild profile of " + std::string(kSampleGuildName)}};
}
