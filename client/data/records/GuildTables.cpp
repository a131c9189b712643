/*
 * Applies message bodies to tables of fixed-size member records, to lists of keyed participants,
 * to the academy state and to a raw record list. The member setters name a record by a 16-byte
 * character name and pass a small writer to ChangeNamed, which hands that writer the record's
 * bytes and a reader on the body. Fields are read and checked before anything is stored, so a body
 * too short for its fixed fields changes nothing. Most academy handlers also need the active flag,
 * which Start and Open set and Close clears. Participant entries and the own copies in the academy
 * state are kept side by side, so a handler may have to change both.
 */
#include "client/data/records/GuildTables.h"

#include "platform/os/ByteReader.h"

#include <algorithm>
#include <ctime>

namespace
{
// The name that starts a body; false when the body is shorter.
bool ReadName(ByteReader& kReader, CharNameKey& kName)
{
    return kReader.Bytes(kName.aucBytes, CharNameKey::kSize);
}

// Copies a zero-terminated text from the reader's position into a field of uiFieldSize bytes:
// at most uiFieldSize - 1 bytes, stopping at the terminator or the end of the body, always
// terminated and zero-padded.
void CopyTextField(const ByteReader& kReader, char* pcField, size_t uiFieldSize)
{
    // The text is measured in a view of the remaining bytes, so the reader itself does not move. A
    // caller that wanted to read on after the text would have to skip it.
    const std::span<const uint8_t> kRest = kReader.Rest();
    size_t uiLength = 0;
    // Stopping one byte short of the field leaves room for the terminator: ten characters bound
    // for an 8-byte field are cut to seven. The bounds test comes before the byte is looked at,
    // since the body may end without a zero.
    while (uiLength < kRest.size() && uiLength + 1 < uiFieldSize && kRest[uiLength] != 0)
        ++uiLength;
    // Clearing the whole field first supplies both the terminator and the padding, and removes the
    // tail of a longer earlier text.
    std::memset(pcField, 0, uiFieldSize);
    std::memcpy(pcField, kRest.data(), uiLength);
}
}  // namespace

// ---- Member tables ----

template <size_t RecordSize, int Capacity>
bool PackedMemberTable<RecordSize, Capacity>::StoreRangeBody(std::span<const uint8_t> kBody)
{
    // The body is two skipped bytes, a u16 start index, a u16 count and then the packed records.
    // The one Ok test after the header covers all three reads.
    ByteReader kReader(kBody);
    kReader.Skip(2);
    const uint16_t uiStart = kReader.U16();
    const uint16_t uiCount = kReader.U16();
    // The sum is formed in 32 bits, so start 65535 with count 2 gives 65537 and is refused instead
    // of wrapping to 1. A range that does not fit is refused whole, before any record is written.
    if (!kReader.Ok() || static_cast<uint32_t>(uiStart) + uiCount > static_cast<uint32_t>(Capacity))
        return false;
    // A body that ends early still delivers its complete records. They are stored and counted, and
    // the false result tells the caller that some were missing.
    const size_t uiReadable = kReader.ClampCount(uiCount, RecordSize, uiCount);
    for (size_t i = 0; i < uiReadable; ++i)
        kReader.Bytes(m_aaucRecords[uiStart + i].data(), RecordSize);
    // A range can extend the table but not shrink it. With 50 members, storing 10 from index 20
    // leaves 50, while storing 10 from index 50 gives 60.
    m_uiCount = static_cast<uint16_t>(std::max<size_t>(m_uiCount, uiStart + uiReadable));
    return uiReadable == uiCount;
}

template <size_t RecordSize, int Capacity>
bool PackedMemberTable<RecordSize, Capacity>::AppendRecord(std::span<const uint8_t> kRecord)
{
    // No search for the name is made here, so appending a member who is already present gives a
    // second record. Bytes beyond RecordSize are ignored.
    if (m_uiCount >= Capacity || kRecord.size() < RecordSize)
        return false;
    std::memcpy(m_aaucRecords[m_uiCount].data(), kRecord.data(), RecordSize);
    ++m_uiCount;
    return true;
}

template <size_t RecordSize, int Capacity>
bool PackedMemberTable<RecordSize, Capacity>::RemoveName(const CharNameKey& kName)
{
    const int iIndex = FindIndex(kName);
    if (iIndex < 0)
        return false;
    // The count drops first, so m_uiCount + 1 below is the old end. Removing index 1 of 5 moves
    // records 2 to 4 down to 1 to 3. Order is kept, and the old last slot keeps its bytes outside
    // the count.
    --m_uiCount;
    std::move(m_aaucRecords.begin() + iIndex + 1, m_aaucRecords.begin() + m_uiCount + 1, m_aaucRecords.begin() + iIndex);
    return true;
}

// The template's bodies live in this source file, so these instantiations provide them to other
// translation units. A table with another record size or capacity needs its own line here.
template class PackedMemberTable<GuildMemberField::kSize, 400>;
template class PackedMemberTable<AcademyMemberField::kSize, 50>;


bool GuildMemberTable::StoreRange(std::span<const uint8_t> kBody) { return StoreRangeBody(kBody); }
bool GuildMemberTable::Append(std::span<const uint8_t> kBody) { return AppendRecord(kBody); }

bool GuildMemberTable::Remove(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    CharNameKey kName;
    return ReadName(kReader, kName) && RemoveName(kName);
}

namespace
{
// The value goes through a local, so a body without the byte leaves the record as it was.
bool SetByteAt16(uint8_t* pucRecord, ByteReader& kReader, size_t uiField)
{
    const uint8_t uiValue = kReader.U8();
    if (!kReader.Ok())
        return false;
    pucRecord[uiField] = uiValue;
    return true;
}

// The map name is a fixed 12-byte field copied as it comes, with no terminator added. The local
// buffer keeps a short body from leaving a half-written name in the record.
bool SetMapAt16(uint8_t* pucRecord, ByteReader& kReader, size_t uiField)
{
    uint8_t aucMap[12];
    if (!kReader.Bytes(aucMap, sizeof(aucMap)))
        return false;
    std::memcpy(pucRecord + uiField, aucMap, sizeof(aucMap));
    return true;
}

// The two bytes ahead of the text are passed over and not used as its length; the text ends at its
// zero byte, the end of the body or the field size. A body that ends right after them stores an
// empty text.
bool SetTextAt18(uint8_t* pucRecord, ByteReader& kReader, size_t uiField, size_t uiFieldSize)
{
    if (!kReader.Skip(2))
        return false;
    CopyTextField(kReader, reinterpret_cast<char*>(pucRecord + uiField), uiFieldSize);
    return true;
}

// Only bit 0 is set, so the date and hour of the last logout stay in the word while the member is
// online.
void SetOnline(uint8_t* pucStatus)
{
    CommunityDetail::WriteU32(pucStatus, CommunityDetail::ReadU32(pucStatus) | StatusWord::kDovera);
}

// The word is taken out of the record's bytes, stamped and written back. StampNow clears the
// online bit along with writing the local date and hour, so no separate step is needed to mark the
// member offline.
void StampOffline(uint8_t* pucStatus)
{
    uint32_t uiWord = CommunityDetail::ReadU32(pucStatus);
    StatusWord::StampNow(uiWord);
    CommunityDetail::WriteU32(pucStatus, uiWord);
}
}  // namespace

bool GuildMemberTable::SetGrade(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        return SetByteAt16(pucRecord, kReader, GuildMemberField::kGrade);
    });
}

bool GuildMemberTable::SetValue32(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        const uint32_t uiValue = kReader.U32();
        if (!kReader.Ok())
            return false;
        CommunityDetail::WriteU32(pucRecord + GuildMemberField::kValue32, uiValue);
        return true;
    });
}

bool GuildMemberTable::SetValue16(std::span<const uint8_t> kBody)
{
    // The value is stored low byte first, matching the records' little-endian layout: 0x0102
    // becomes the bytes 02 01.
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        const uint16_t uiValue = kReader.U16();
        if (!kReader.Ok())
            return false;
        pucRecord[GuildMemberField::kValue16] = static_cast<uint8_t>(uiValue);
        pucRecord[GuildMemberField::kValue16 + 1] = static_cast<uint8_t>(uiValue >> 8);
        return true;
    });
}

bool GuildMemberTable::SetText(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        return SetTextAt18(pucRecord, kReader, GuildMemberField::kText, GuildMemberField::kTextSize);
    });
}

bool GuildMemberTable::SetDovera(std::span<const uint8_t> kBody)
{
    // The name is all this change needs from the body, so the reader goes unused and the writer
    // cannot fail.
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader&) {
        SetOnline(pucRecord + GuildMemberField::kStatus);
        return true;
    });
}

bool GuildMemberTable::StampLogout(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader&) {
        StampOffline(pucRecord + GuildMemberField::kStatus);
        return true;
    });
}

bool GuildMemberTable::SetValueC(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        return SetByteAt16(pucRecord, kReader, GuildMemberField::kValueC);
    });
}

bool GuildMemberTable::SetValueB(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        return SetByteAt16(pucRecord, kReader, GuildMemberField::kValueB);
    });
}

bool GuildMemberTable::SetMapName(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        return SetMapAt16(pucRecord, kReader, GuildMemberField::kMapName);
    });
}

bool GuildMemberTable::SetValueA(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        return SetByteAt16(pucRecord, kReader, GuildMemberField::kValueA);
    });
}

bool GuildMemberTable::AppendAfterName(std::span<const uint8_t> kBody)
{
    // The leading name is skipped without being compared, and the record starts at byte 16. The
    // size test must come first, because subspan past the end of a span is undefined.
    return kBody.size() >= CharNameKey::kSize && AppendRecord(kBody.subspan(CharNameKey::kSize));
}

// ---- Rank tests ----

namespace
{
// Gives 0 when the action is allowed, otherwise one of the two codes passed in. A lower grade
// ranks higher, so uiMaxGrade is the weakest grade that still passes, and 0 admits grade 0 alone.
uint32_t RankTest(const GuildMemberTable& kTable, const CharNameKey& kOwnName, uint8_t uiMaxGrade, uint32_t uiNotMember,
                  uint32_t uiNotAllowed)
{
    const uint8_t* pucMember = kTable.FindMemberByName(kOwnName);
    if (!pucMember)
        return uiNotMember;
    return pucMember[GuildMemberField::kGrade] <= uiMaxGrade ? 0 : uiNotAllowed;
}
}  // namespace

uint32_t GuildRankTest::MasterOnlyA(const GuildMemberTable& kTable, const CharNameKey& kOwnName)
{
    return RankTest(kTable, kOwnName, 0, 3329, 3330);
}
uint32_t GuildRankTest::UpToGrade2(const GuildMemberTable& kTable, const CharNameKey& kOwnName)
{
    // Grades 0 to 2 give 0, grade 3 gives 3346, and a name absent from the table gives 3345.
    return RankTest(kTable, kOwnName, 2, 3345, 3346);
}
uint32_t GuildRankTest::UpToGrade1A(const GuildMemberTable& kTable, const CharNameKey& kOwnName)
{
    return RankTest(kTable, kOwnName, 1, 3280, 3283);
}
uint32_t GuildRankTest::UpToGrade1B(const GuildMemberTable& kTable, const CharNameKey& kOwnName)
{
    return RankTest(kTable, kOwnName, 1, 3313, 3315);
}
uint32_t GuildRankTest::MasterOnlyB(const GuildMemberTable& kTable, const CharNameKey& kOwnName)
{
    return RankTest(kTable, kOwnName, 0, 3305, 3307);
}
uint32_t GuildRankTest::UpToGrade1C(const GuildMemberTable& kTable, const CharNameKey& kOwnName)
{
    return RankTest(kTable, kOwnName, 1, 3361, 3362);
}

// ---- Academy members ----

bool AcademyMemberTable::StoreRange(std::span<const uint8_t> kBody) { return StoreRangeBody(kBody); }
bool AcademyMemberTable::Append(std::span<const uint8_t> kBody) { return AppendRecord(kBody); }

// Needs at least the 16 name bytes; a shorter body is refused before the table is searched.
bool AcademyMemberTable::Remove(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    CharNameKey kName;
    return ReadName(kReader, kName) && RemoveName(kName);
}

bool AcademyMemberTable::SetText(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        return SetTextAt18(pucRecord, kReader, AcademyMemberField::kText, AcademyMemberField::kTextSize);
    });
}

bool AcademyMemberTable::SetDovera(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader&) {
        SetOnline(pucRecord + AcademyMemberField::kStatus);
        return true;
    });
}

bool AcademyMemberTable::StampLogout(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader&) {
        StampOffline(pucRecord + AcademyMemberField::kStatus);
        return true;
    });
}

bool AcademyMemberTable::SetValueC(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        return SetByteAt16(pucRecord, kReader, AcademyMemberField::kValueC);
    });
}

bool AcademyMemberTable::SetValueB(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        return SetByteAt16(pucRecord, kReader, AcademyMemberField::kValueB);
    });
}

bool AcademyMemberTable::SetMapName(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        return SetMapAt16(pucRecord, kReader, AcademyMemberField::kMapName);
    });
}

bool AcademyMemberTable::SetValueA(std::span<const uint8_t> kBody)
{
    return ChangeNamed(kBody, [&](uint8_t* pucRecord, ByteReader& kReader) {
        return SetByteAt16(pucRecord, kReader, AcademyMemberField::kValueA);
    });
}

// The name to remove is the second one, at bytes 16 to 31. The first 16 bytes are passed over
// unread, and a body under 32 bytes removes nothing.
bool AcademyMemberTable::RemoveAfterPrefix(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    CharNameKey kName;
    return kReader.Skip(CharNameKey::kSize) && ReadName(kReader, kName) && RemoveName(kName);
}

// ---- Participants and tournament entries ----

GuildParticipantRecord* GuildParticipantList::FindMutable(uint32_t uiKey)
{
    for (GuildParticipantRecord& kNode : m_kNodes)
        if (kNode.GetKey() == uiKey)
            return &kNode;
    return nullptr;
}

const GuildParticipantRecord* GuildParticipantList::Find(uint32_t uiKey) const
{
    // The cast only lets both lookups share one loop. FindMutable changes nothing itself, and the
    // result is const again for the caller.
    return const_cast<GuildParticipantList*>(this)->FindMutable(uiKey);
}

bool GuildParticipantList::AddOrUpdate(const GuildParticipantRecord& kRecord)
{
    // The key is looked up before the capacity is tested, so a full list still takes new data for
    // a participant it already holds.
    if (GuildParticipantRecord* pkNode = FindMutable(kRecord.GetKey()))
    {
        *pkNode = kRecord;
        return true;
    }
    if (GetCount() >= kCapacity)
        return false;
    m_kNodes.push_back(kRecord);
    return true;
}

bool GuildParticipantList::RemoveKey(uint32_t uiKey)
{
    for (auto kIt = m_kNodes.begin(); kIt != m_kNodes.end(); ++kIt)
    {
        if (kIt->GetKey() == uiKey)
        {
            // Erasing invalidates the iterator, so the loop must be left at once. One removal is
            // enough because AddOrUpdate overwrites an existing key rather than adding it twice.
            m_kNodes.erase(kIt);
            return true;
        }
    }
    return false;
}

bool GuildParticipantList::SetState(uint32_t uiKey, uint8_t uiState, uint32_t uiValue)
{
    GuildParticipantRecord* pkNode = FindMutable(uiKey);
    if (!pkNode)
        return false;
    // Byte 21 and the word at byte 34 are the places UpdateParticipant reads as uiOwnState and the
    // third of auiTimes. The offsets must be changed together. This call alters the list entry
    // alone, not those own copies.
    pkNode->aucBytes[21] = uiState;
    CommunityDetail::WriteU32(pkNode->aucBytes + 34, uiValue);
    return true;
}

bool GuildTournamentEntryList::Append(const GuildTournamentEntry& kEntry)
{
    // Entries are not compared with those present, so equal ones are kept as separate entries
    // until the list is full.
    if (GetCount() >= kCapacity)
        return false;
    m_kNodes.push_back(kEntry);
    return true;
}

void GuildTournamentSlots::Reset()
{
    uiValue32 = 0;
    uiValue16 = 0;
    akSlots.fill(Slot{});
}

// ---- Academy data part ----

uint32_t GuildAcademyData::NowValue() const
{
    // An installed clock takes the place of the system time. The result is cut to 32 bits, the
    // width of the time fields it fills.
    return static_cast<uint32_t>(m_kClock ? m_kClock() : static_cast<int64_t>(std::time(nullptr)));
}

// The body is two skipped bytes, a u32 key, a 16-byte name and one byte, 23 bytes in all.
// Everything is read into locals first, so a short body leaves the current state and participants
// alone.
bool GuildAcademyData::Start(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    kReader.Skip(2);
    const uint32_t uiKey = kReader.U32();
    CharNameKey kName;
    ReadName(kReader, kName);
    const uint8_t uiStartByte = kReader.U8();
    if (!kReader.Ok())
        return false;
    // Assigning a fresh state drops every value of the previous run, including the result
    // counters, so the fields below must be set after it.
    m_kState = GuildAcademyState{};
    m_kState.uiOwnKey = uiKey;
    m_kState.kOwnName = kName;
    m_kState.uiStartByte = uiStartByte;
    m_kState.uiOpenByte = 1;
    m_kState.uiStartOne = 1;
    m_kState.uiStartHundred = 100;
    const uint32_t uiNow = NowValue();
    // All the time fields start from one reading of the clock, so they agree with each other until
    // messages replace them.
    m_kState.auiTimes.fill(uiNow);
    m_kState.uiTimedValue = uiNow;
    m_kState.uiLastTime = uiNow;
    m_uiActive = 1;
    m_kParticipants.Clear();
    return true;
}

namespace
{
// A body too short to hold the code counts as a failure, not as success.
bool IsSuccessCodeAt(std::span<const uint8_t> kBody, size_t uiOffset)
{
    ByteReader kReader(kBody);
    kReader.Skip(uiOffset);
    const uint16_t uiCode = kReader.U16();
    return kReader.Ok() && uiCode == GuildCodes::kSuccess;
}
}  // namespace

bool GuildAcademyData::Open(std::span<const uint8_t> kBody)
{
    if (!IsSuccessCodeAt(kBody, 0))
        return false;
    // The code test has already shown that two bytes are present, which makes subspan(2) valid.
    // The reader callback is optional; without it the state stays as it was and the part still
    // becomes active.
    if (m_kOpenStateReader)
        m_kOpenStateReader(kBody.subspan(2), m_kState);
    m_uiActive = 1;
    return true;
}

bool GuildAcademyData::IsSuccessAt8(std::span<const uint8_t> kBody) { return IsSuccessCodeAt(kBody, 8); }
bool GuildAcademyData::IsSuccess(std::span<const uint8_t> kBody) { return IsSuccessCodeAt(kBody, 0); }

bool GuildAcademyData::SetTimedByte(std::span<const uint8_t> kBody)
{
    if (!m_uiActive)
        return false;
    ByteReader kReader(kBody);
    kReader.Skip(16);
    const uint8_t uiByte = kReader.U8();
    const uint32_t uiTime = kReader.U32();
    if (!kReader.Ok())
        return false;
    m_kState.uiTimedByte = uiByte;
    m_kState.uiTimedValue = uiTime;
    return true;
}

// Clears both flags, so later SetNotice calls are refused as well until ResetGuild runs. The state
// and the participants stay in memory; Start is what replaces them.
bool GuildAcademyData::Close(std::span<const uint8_t>)
{
    if (!m_uiActive)
        return false;
    m_uiActive = 0;
    m_uiSecondFlag = 0;
    m_kFurther = FurtherValues{};
    return true;
}

bool GuildAcademyData::SetValuePair(std::span<const uint8_t> kBody)
{
    if (!m_uiActive)
        return false;
    ByteReader kReader(kBody);
    kReader.Skip(24);
    const uint32_t uiFirst = kReader.U32();
    const uint32_t uiSecond = kReader.U32();
    if (!kReader.Ok())
        return false;
    m_kState.auiValuePair = {uiFirst, uiSecond};
    return true;
}

// The body holds a u32 time, a 16-byte name, two skipped bytes and then the text. The 22 bytes
// before the text must all be there, or neither time, name nor text changes.
bool GuildAcademyData::SetNamedText(std::span<const uint8_t> kBody)
{
    if (!m_uiActive)
        return false;
    ByteReader kReader(kBody);
    const uint32_t uiTime = kReader.U32();
    CharNameKey kName;
    ReadName(kReader, kName);
    kReader.Skip(2);
    if (!kReader.Ok())
        return false;
    m_kState.uiLastTime = uiTime;
    m_kState.kLastName = kName;
    CopyTextField(kReader, m_kState.acText.data(), m_kState.acText.size());
    return true;
}

bool GuildAcademyData::SetOpenByte(std::span<const uint8_t> kBody)
{
    if (!m_uiActive || kBody.empty())
        return false;
    m_kState.uiOpenByte = kBody[0];
    return true;
}

// Unlike its neighbours, this does not ask for the active flag. The body is a u16 code, a flags
// byte, a u16 count and the records.
bool GuildAcademyData::ApplyParticipantList(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    const uint16_t uiCode = kReader.U16();
    const uint8_t uiFlags = kReader.U8();
    const uint16_t uiCount = kReader.U16();
    if (!kReader.Ok() || uiCode != GuildCodes::kSuccess)
        return false;
    // Bit 0 marks a list that starts over. Without it the records are merged into the present ones
    // by key, so a long list can arrive in several messages.
    if (uiFlags & 1)
        m_kParticipants.Clear();
    const size_t uiReadable = kReader.ClampCount(uiCount, GuildParticipantRecord::kSize, uiCount);
    for (size_t i = 0; i < uiReadable; ++i)
    {
        GuildParticipantRecord kRecord;
        kReader.Bytes(kRecord.aucBytes, GuildParticipantRecord::kSize);
        m_kParticipants.AddOrUpdate(kRecord);
    }
    // The result tells whether the message held all the records it announced, not whether the list
    // had room for them.
    return uiReadable == uiCount;
}

bool GuildAcademyData::UpdateParticipant(std::span<const uint8_t> kBody)
{
    if (!m_uiActive || kBody.size() < GuildParticipantRecord::kSize)
        return false;
    GuildParticipantRecord kRecord;
    std::memcpy(kRecord.aucBytes, kBody.data(), GuildParticipantRecord::kSize);
    // The own participant is also copied into the state, where other handlers read it without
    // searching the list. This happens before the list is updated, so the own copy is fresh even
    // when a full list makes the call return false.
    if (kRecord.GetKey() == m_kState.uiOwnKey)
    {
        const uint8_t* pucBytes = kRecord.aucBytes;
        m_kState.uiOwnParticipantValue = CommunityDetail::ReadU32(pucBytes);
        m_kState.kOwnParticipantName = CharNameKey::FromBytes(pucBytes + 4);
        m_kState.uiOwnParticipantByte = pucBytes[20];
        m_kState.uiOwnState = pucBytes[21];
        m_kState.auiTimes = {CommunityDetail::ReadU32(pucBytes + 26), CommunityDetail::ReadU32(pucBytes + 30),
                             CommunityDetail::ReadU32(pucBytes + 34)};
        std::memcpy(m_kState.aucOwnBlock1.data(), pucBytes + 42, GuildAcademyState::kBlockSize);
        std::memcpy(m_kState.aucOwnBlock2.data(), pucBytes + 84, GuildAcademyState::kBlockSize);
    }
    return m_kParticipants.AddOrUpdate(kRecord);
}

bool GuildAcademyData::MarkParticipant(std::span<const uint8_t> kBody)
{
    if (!m_uiActive)
        return false;
    ByteReader kReader(kBody);
    kReader.Skip(16);
    const uint32_t uiKey = kReader.U32();
    const uint32_t uiValue = kReader.U32();
    if (!kReader.Ok())
        return false;
    // Sets state 2 and the value on the list entry. An unknown key is not an error: the call still
    // returns true, since the result speaks of the flag and the body length.
    m_kParticipants.SetState(uiKey, 2, uiValue);
    return true;
}

// Reads the key at byte 16, the value at byte 28 and the kind at byte 32, so 33 bytes are needed.
bool GuildAcademyData::ApplyResult(std::span<const uint8_t> kBody)
{
    if (!m_uiActive)
        return false;
    ByteReader kReader(kBody);
    kReader.Skip(16);
    const uint32_t uiKey = kReader.U32();
    kReader.Skip(8);
    const uint32_t uiValue = kReader.U32();
    const uint8_t uiKind = kReader.U8();
    if (!kReader.Ok())
        return false;
    // The own entry stays in the list with state 3 and gets its time from auiTimes[2], which
    // undoes a value MarkParticipant may have put at byte 34. Any other participant is taken out.
    if (uiKey == m_kState.uiOwnKey)
        m_kParticipants.SetState(uiKey, 3, m_kState.auiTimes[2]);
    else
        m_kParticipants.RemoveKey(uiKey);
    m_kState.uiResultValue = uiValue;
    // The kind comes from the message and serves as an index, so it is tested against the array
    // first. A kind beyond the counters is not counted, but the rest of the result still holds.
    if (uiKind < m_kState.auiResultCounters.size())
        ++m_kState.auiResultCounters[uiKind];
    return true;
}

// Clears the own copies only; the participant's entry in the list keeps its bytes. The body is not
// read.
bool GuildAcademyData::ClearOwnState(std::span<const uint8_t>)
{
    if (!m_uiActive)
        return false;
    m_kState.uiOwnParticipantValue = 0;
    m_kState.uiOwnState = 0;
    return true;
}

bool GuildAcademyData::SetNotice(std::span<const uint8_t> kBody)
{
    // Depends on the second flag, not the active one, so ResetGuild must have run since the last
    // Close.
    if (!m_uiSecondFlag)
        return false;
    ByteReader kReader(kBody);
    if (!kReader.Skip(2))
        return false;
    CopyTextField(kReader, m_acNotice.data(), m_acNotice.size());
    return true;
}

// Sets the flag that lets SetNotice work and puts default values in place. A null name gives
// "Unknown".
void GuildAcademyData::ResetGuild(const CharNameKey* pkName)
{
    m_uiSecondFlag = 1;
    m_kFurther = FurtherValues{};
    m_kGuildName = pkName ? *pkName : CharNameKey::FromText("Unknown");
    m_auiGuildValues = {0, 50};
    m_aucGuildBlock.fill(0);
    // A zero first byte is enough to make the notice an empty text. The older bytes behind it go
    // when SetNotice next clears the field.
    m_acNotice[0] = 0;
}

// ---- Record list ----

bool RecordList::Store(std::span<const uint8_t> kMessage)
{
    ByteReader kReader(kMessage);
    const uint16_t uiCode = kReader.U16();
    kReader.Skip(3);
    const uint16_t uiCount = kReader.U16();
    if (!kReader.Ok() || uiCode != GuildCodes::kSuccess)
        return false;
    const size_t uiEntries = kReader.ClampCount(uiCount, kEntrySize, uiCount);
    const size_t uiLength = kHeaderSize + kEntrySize * uiEntries;
    // The buffer is reused while it is large enough: with room for 10 entries, a message of 4 is
    // copied over it and one of 12 gets a new buffer. Capacity is counted in entries, not bytes.
    if (m_pucBuffer && m_uiCapacity < uiEntries)
    {
        m_pucBuffer.reset();
        m_uiCapacity = 0;
    }
    if (!m_pucBuffer)
    {
        m_pucBuffer = std::make_unique<uint8_t[]>(uiLength);
        m_uiCapacity = static_cast<uint32_t>(uiEntries);
    }
    std::memcpy(m_pucBuffer.get(), kMessage.data(), uiLength);
    // The count in the copied header is replaced by the number of entries really copied. If a
    // message announces 5 but holds 3, bytes 5 and 6 say 3, and GetEntry cannot reach past the
    // copied data.
    m_pucBuffer[5] = static_cast<uint8_t>(uiEntries);
    m_pucBuffer[6] = static_cast<uint8_t>(uiEntries >> 8);
    return true;
}

uint16_t RecordList::GetEntryCount() const
{
    return m_pucBuffer ? static_cast<uint16_t>(m_pucBuffer[5] | (m_pucBuffer[6] << 8)) : 0;
}

const uint8_t* RecordList::GetEntry(uint32_t uiIndex) const
{
    // Before the first successful Store the count is 0, so every index gives null and the empty
    // buffer is not touched. A pointer given here goes stale when Store replaces the buffer.
    return uiIndex < GetEntryCount() ? m_pucBuffer.get() + kHeaderSize + kEntrySize * uiIndex : nullptr;
}
