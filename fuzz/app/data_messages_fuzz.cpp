// The data-message decoders of the client's data records: the input is a session of messages,
// each an operation byte, a 16-bit length and that many body bytes (cut at the input's end), fed
// in turn to the friend, promise, kingdom-quest, guild and academy member lists, the guild academy
// record, the record list, the area watch list and the player's stat and trailing lists, which
// keep their state across the session. Checks: every list stays within its capacity and its
// entries are readable where its count says; a stored record list's count fits its copy (its
// capacity in entries).
#include "client/data/records/AreaWatchList.h"
#include "client/data/records/CommunityLists.h"
#include "client/data/records/GuildTables.h"
#include "client/data/records/PlayerCharData.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace
{
// Holds one instance of each list, so a later message meets whatever earlier ones left behind,
// such as a removal after an append. Apply changes the members and Check only reads them.
struct Session
{
    FriendList kFriends;
    PromiseList kPromises;
    KingdomQuestList kQuests{0};
    GuildMemberTable kGuild;
    AcademyMemberTable kAcademy;
    GuildAcademyData kAcademyData;
    RecordList kRecords;
    AreaWatchList kAreas;
    PlayerCharData kPlayer;

    // Runs one message. Results are dropped because a decoder may refuse a body; Check alone
    // judges the state left behind.
    void Apply(uint8_t ucOp, std::span<const uint8_t> kBody)
    {
        ByteReader kReader(kBody);
        // The remainder gives each byte value a case, so 50 runs case 2 just as 2 does. A new case
        // needs a larger modulus, which also changes what operation bytes of 48 and up select in
        // saved inputs.
        switch (ucOp % 48)
        {
        case 0: kFriends.ApplyMessage(kBody); break;
        case 1: kPromises.ApplyMessage(kBody); break;
        case 2: kQuests.AddFromMessage(kBody); break;
        case 3: kQuests.UpdateFromMessage(kBody); break;
        case 4: kGuild.StoreRange(kBody); break;
        case 5: kGuild.Append(kBody); break;
        case 6: kGuild.Remove(kBody); break;
        case 7: kGuild.SetGrade(kBody); break;
        case 8: kGuild.SetValue32(kBody); break;
        case 9: kGuild.SetValue16(kBody); break;
        case 10: kGuild.SetText(kBody); break;
        case 11: kGuild.SetDovera(kBody); break;
        case 12: kGuild.StampLogout(kBody); break;
        case 13: kGuild.SetValueC(kBody); break;
        case 14: kGuild.SetValueB(kBody); break;
        case 15: kGuild.SetMapName(kBody); break;
        case 16: kGuild.SetValueA(kBody); break;
        case 17: kGuild.AppendAfterName(kBody); break;
        case 18: kAcademy.StoreRange(kBody); break;
        case 19: kAcademy.Append(kBody); break;
        case 20: kAcademy.Remove(kBody); break;
        case 21: kAcademy.SetText(kBody); break;
        case 22: kAcademy.SetDovera(kBody); break;
        case 23: kAcademy.StampLogout(kBody); break;
        case 24: kAcademy.SetValueC(kBody); break;
        case 25: kAcademy.SetValueB(kBody); break;
        case 26: kAcademy.SetMapName(kBody); break;
        case 27: kAcademy.SetValueA(kBody); break;
        case 28: kAcademy.RemoveAfterPrefix(kBody); break;
        case 29: kAcademyData.Start(kBody); break;
        case 30: kAcademyData.Open(kBody); break;
        // The answer is unused; the call is here for its reads of the body, as with IsSuccess
        // below.
        case 31: kAcademyData.IsSuccessAt8(kBody); break;
        case 32: kAcademyData.SetTimedByte(kBody); break;
        case 33: kAcademyData.Close(kBody); break;
        case 34: kAcademyData.SetValuePair(kBody); break;
        case 35: kAcademyData.SetNamedText(kBody); break;
        case 36: kAcademyData.SetOpenByte(kBody); break;
        case 37: kAcademyData.IsSuccess(kBody); break;
        case 38: kAcademyData.ApplyParticipantList(kBody); break;
        case 39: kAcademyData.UpdateParticipant(kBody); break;
        case 40: kAcademyData.MarkParticipant(kBody); break;
        case 41: kAcademyData.ApplyResult(kBody); break;
        case 42: kAcademyData.ClearOwnState(kBody); break;
        case 43: kAcademyData.SetNotice(kBody); break;
        case 44: kRecords.Store(kBody); break;
        // The second argument comes from the body's length, as no input byte is set aside for it:
        // 4 bytes give 1, 5 bytes give 2.
        case 45: kAreas.PushRequest(kBody, 1 + (kBody.size() & 1)); break;
        case 46: kPlayer.ApplyStatList(kReader); break;
        case 47:
            // Two decoders share this operation, chosen by the parity of the length; an empty body
            // goes to SetTrailingList.
            if (kBody.size() & 1)
                kPlayer.ApplyBonusStatList(kReader);
            else
                kPlayer.SetTrailingList(kReader);
            break;
        }
    }

    // Runs after each message, so a failure points to the message that broke the state. Each count
    // is tested before the loop that relies on it.
    void Check() const
    {
        // The lower bound matters: with a negative count the loop below would run zero times and
        // report nothing.
        FUZZ_CHECK(kFriends.GetCount() >= 0 && kFriends.GetCount() <= FriendList::kCapacity);
        for (int i = 0; i < kFriends.GetCount(); ++i)
            FUZZ_CHECK(kFriends.GetAt(i) != nullptr);
        FUZZ_CHECK(kPromises.GetCount() >= 0 && kPromises.GetCount() <= PromiseList::kCapacity);
        for (int i = 0; i < kPromises.GetCount(); ++i)
            FUZZ_CHECK(kPromises.GetAt(i) != nullptr);
        FUZZ_CHECK(kQuests.GetCount() >= 0 && kQuests.GetCount() <= KingdomQuestList::kCapacity);
        for (int i = 0; i < kQuests.GetCount(); ++i)
            FUZZ_CHECK(kQuests.GetAt(i) != nullptr);
        FUZZ_CHECK(kGuild.GetCount() >= 0 && kGuild.GetCount() <= GuildMemberTable::kCapacity);
        // A member text may fill its whole field, hence the inclusive limit; the academy notice
        // below must stay strictly shorter than its size.
        for (int i = 0; i < kGuild.GetCount(); ++i)
            FUZZ_CHECK(kGuild.GetAt(i) != nullptr && kGuild.GetText(i).size() <= GuildMemberField::kTextSize);
        FUZZ_CHECK(kAcademy.GetCount() >= 0 && kAcademy.GetCount() <= AcademyMemberTable::kCapacity);
        for (int i = 0; i < kAcademy.GetCount(); ++i)
            FUZZ_CHECK(kAcademy.GetAt(i) != nullptr && kAcademy.GetText(i).size() <= AcademyMemberField::kTextSize);
        FUZZ_CHECK(kAcademyData.GetParticipants().GetCount() <= GuildParticipantList::kCapacity);
        FUZZ_CHECK(kAcademyData.GetNotice().size() < GuildAcademyData::kNoticeSize);
        // Without a buffer there are no stored entries to read, so the count is left unchecked.
        if (kRecords.GetBuffer() != nullptr)
        {
            FUZZ_CHECK(kRecords.GetEntryCount() <= kRecords.GetCapacity());
            for (uint32_t i = 0; i < kRecords.GetEntryCount(); ++i)
                FUZZ_CHECK(kRecords.GetEntry(i) != nullptr);
        }
        FUZZ_CHECK(kAreas.GetCount() <= AreaWatchList::kCapacity);
        FUZZ_CHECK(kPlayer.GetTrailingCount() >= 0 && kPlayer.GetTrailingCount() <= 50);
        for (int i = 0; i < kPlayer.GetTrailingCount(); ++i)
            FUZZ_CHECK(kPlayer.GetTrailingEntry(i) != nullptr);
    }
};
} // namespace

// Splits the input into messages. For example, 01 02 00 AA BB 2E 05 00 CC is operation 1 with two
// body bytes, then operation 46, whose stated length 5 is cut to the one byte left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 1u << 16)
        return 0;
    // A new session per call keeps the lists of one input from affecting the next.
    auto spSession = std::make_unique<Session>();
    size_t uiAt = 0;
    // A message needs its full 3-byte header; one or two leftover bytes are ignored.
    while (uiAt + 3 <= uiSize)
    {
        const uint8_t ucOp = pucData[uiAt];
        // Low byte first: 2C 01 is 300.
        const size_t uiLength = size_t(pucData[uiAt + 1]) | (size_t(pucData[uiAt + 2]) << 8);
        uiAt += 3;
        // The subtraction can't wrap, since the loop condition left uiAt at most uiSize after the
        // header.
        const size_t uiBody = uiLength < uiSize - uiAt ? uiLength : uiSize - uiAt;
        // The body in a buffer of its own, so that a read past it is caught.
        std::unique_ptr<uint8_t[]> spBody(new uint8_t[uiBody ? uiBody : 1]);
        if (uiBody)
            std::memcpy(spBody.get(), pucData + uiAt, uiBody);
        // The buffer is freed at the end of this pass, so a list that kept a pointer into the body
        // instead of a copy would read freed memory in a later pass, which an address sanitizer
        // reports.
        spSession->Apply(ucOp, std::span<const uint8_t>(spBody.get(), uiBody));
        spSession->Check();
        // Advances by the cut length, not the stated one, so uiAt never passes uiSize.
        uiAt += uiBody;
    }
    return 0;
}
