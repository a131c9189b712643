/*
 * Answers the guild department's war and leaving requests from fixed sample data, so equal
 * requests get equal answers and nothing is remembered between them. AnswerWorldGuildWarRequest
 * turns one request into a GuildServerAnswer holding a log line and either a mismatch text or one
 * message to send. WorldConnection::OnGuildWarRequest then carries that out on the connection: it
 * logs, reports the mismatch and sends the answers. The record page and the war declaration share
 * the table kGwPage, so a guild added there is both listed and open to a declaration.
 */
#include "tools/sampleserver/guildwar/WorldGuildWar.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/WorldConnection.h"

namespace
{
constexpr int kGwDeptGuild = 29;
constexpr uint16_t kGwSuccess = 3137;
constexpr uint16_t kGwDeclareFailed = 3369;
constexpr size_t kGwNameBytes = 16;
constexpr size_t kGwEntrySize = 128;
constexpr size_t kGwRecordSize = 42;

struct SampleWarGuild
{
    const char* pcName;
    uint8_t ucKind;
    uint16_t usNumber;
};
constexpr SampleWarGuild kGwPage[] = {{"Oakshield", 2, 4}, {"Ravenhold", 1, 0xFFFF}};

// Appends one record of exactly kGwRecordSize bytes. Four zero bytes, the 16-byte name, the kind
// and two 16-bit values take 25 bytes, and the resize fills the other 17 with zeros. Building it
// in a vector of its own keeps the offsets independent of what the payload already holds.
void PutRecord(std::vector<uint8_t>& rkPayload, const SampleWarGuild& kGuild)
{
    std::vector<uint8_t> kRecord(4, 0);
    PutFixedText(kRecord, kGuild.pcName, kGwNameBytes);
    PutU8(kRecord, kGuild.ucKind);
    PutU16LE(kRecord, 0);
    PutU16LE(kRecord, kGuild.usNumber);
    kRecord.resize(kGwRecordSize, 0);
    rkPayload.insert(rkPayload.end(), kRecord.begin(), kRecord.end());
}

// The war Ravenhold declared: its name, state 2 (at war), an hour left, the declaring guild's id
// as the key, three and five points in the two blocks.
void PutWar(std::vector<uint8_t>& rkPayload)
{
    // Each resize both fills a gap with zeros and sets the offset of the next value: the id stands
    // at 0 and again at 38, the points at 56 and 98. The fields before the first resize end at
    // byte 26, so a field added there must stay within 38 bytes or the resize would cut it off.
    std::vector<uint8_t> kEntry;
    PutU32LE(kEntry, static_cast<uint32_t>(kSampleWarGuildId));
    PutFixedText(kEntry, "Ravenhold", kGwNameBytes);
    PutU8(kEntry, 0);
    PutU8(kEntry, 2);
    PutU32LE(kEntry, kSampleWarSeconds);
    kEntry.resize(38, 0);
    PutU32LE(kEntry, static_cast<uint32_t>(kSampleWarGuildId));
    kEntry.resize(56, 0);
    PutU32LE(kEntry, 3);
    kEntry.resize(98, 0);
    PutU32LE(kEntry, 5);
    kEntry.resize(kGwEntrySize, 0);
    rkPayload.insert(rkPayload.end(), kEntry.begin(), kEntry.end());
}
}  // namespace

GuildServerAnswer AnswerWorldGuildWarRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    GuildServerAnswer kAnswer;
    // Other messages return with bKnown false and the payload unread, so the caller can still
    // offer them elsewhere.
    if (iDepartment != kGwDeptGuild || (iCommand != 28 && iCommand != 34 && iCommand != 36 && iCommand != 38))
        return kAnswer;
    kAnswer.bKnown = true;
    // Taken before any read, because the mismatch texts below need the full size and not what is
    // left after reading.
    const size_t uiSize = rkPayload.Remaining();
    if (iCommand == 38)
    {
        kAnswer.kLine = "guild war list";
        if (uiSize != 0)
        {
            kAnswer.kMismatch = "29/38 is " + std::to_string(uiSize) + " bytes, not empty";
            return kAnswer;
        }
        // The answer is 133 bytes long: five bytes of head and one 128-byte war entry.
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, kGwSuccess);
        PutU8(kPayload, 1);
        PutU16LE(kPayload, 1);
        PutWar(kPayload);
        kAnswer.kAnswers.push_back({kGwDeptGuild, 39, kPayload, "guild war list (Ravenhold at war)"});
        return kAnswer;
    }
    if (iCommand == 36)
    {
        const uint16_t usFirst = rkPayload.U16();
        const uint16_t usCount = rkPayload.U16();
        kAnswer.kLine = "guild war records from " + std::to_string(usFirst);
        // The values are judged only after both reads, with Ok() catching a short body and AtEnd()
        // a long one. First indexes 0, 10 and 20 pass, while 5 is a mismatch.
        if (!rkPayload.Ok() || !rkPayload.AtEnd() || usCount != 10 || usFirst % 10 != 0)
        {
            kAnswer.kMismatch = "29/36 is not {first index of a page, 10} (" + std::to_string(uiSize) + " bytes)";
            return kAnswer;
        }
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, kGwSuccess);
        // The total is sent on every page, but the second count covers this page alone. For first
        // index 10 the head holds total 2, first 10 and count 0, and no record follows.
        PutU16LE(kPayload, static_cast<uint16_t>(std::size(kGwPage)));
        PutU16LE(kPayload, usFirst);
        const bool bFirstPage = usFirst == 0;
        PutU16LE(kPayload, bFirstPage ? static_cast<uint16_t>(std::size(kGwPage)) : 0);
        if (bFirstPage)
            for (const SampleWarGuild& kGuild : kGwPage)
                PutRecord(kPayload, kGuild);
        kAnswer.kAnswers.push_back({kGwDeptGuild, 37, kPayload, bFirstPage ? "guild war records (2)" : "guild war records (none)"});
        return kAnswer;
    }
    if (iCommand == 28)
    {
        kAnswer.kLine = "guild leave";
        if (uiSize != 0)
        {
            kAnswer.kMismatch = "29/28 is " + std::to_string(uiSize) + " bytes, not empty";
            return kAnswer;
        }
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, kGwSuccess);
        kAnswer.kAnswers.push_back({kGwDeptGuild, 29, kPayload, "guild left"});
        return kAnswer;
    }
    // 29/34: war on a guild of the record page.
    uint8_t aucName[kGwNameBytes] = {};
    rkPayload.Bytes(aucName, sizeof(aucName));
    bool bPadded = false;
    // FixedText runs only when all 16 bytes were there, and it sets bPadded, so this line has to
    // stay before the check below. A short body leaves the name empty and bPadded false.
    const std::string kName = rkPayload.Ok() ? FixedText(aucName, sizeof(aucName), bPadded) : std::string();
    kAnswer.kLine = "guild war declared on " + kName;
    if (!rkPayload.Ok() || !rkPayload.AtEnd() || !bPadded || kName.empty())
    {
        kAnswer.kMismatch = "29/34 is not {a zero-padded guild name} (" + std::to_string(uiSize) + " bytes)";
        return kAnswer;
    }
    bool bKnownGuild = false;
    // The whole name must match, including upper and lower case: "ravenhold" is not found.
    for (const SampleWarGuild& kGuild : kGwPage)
        bKnownGuild = bKnownGuild || kName == kGuild.pcName;
    std::vector<uint8_t> kPayload;
    // An unknown guild is a well-formed request, so it gets 29/35 with the refusal code and not a
    // mismatch.
    PutU16LE(kPayload, bKnownGuild ? kGwSuccess : kGwDeclareFailed);
    kAnswer.kAnswers.push_back({kGwDeptGuild, 35, kPayload, bKnownGuild ? "guild war accepted" : "guild war refused"});
    return kAnswer;
}

bool WorldConnection::OnGuildWarRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    // A mismatch also returns true, since the request was recognised and must not be taken for
    // another kind. No early return is needed after it: the mismatch paths return before adding an
    // answer, so the loop has nothing to send.
    GuildServerAnswer kAnswer = AnswerWorldGuildWarRequest(iDepartment, iCommand, rkPayload);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
