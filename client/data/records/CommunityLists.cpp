/*
 * Keeps friends, promise partners, kingdom quests and party matching entries as raw records and
 * edits single fields in place. The message methods bound the announced count by what the message
 * holds; full records then go to AddOrUpdate, which, while there is room, replaces the record with
 * the same key or appends a new one. The first three lists use an array whose first m_iCount
 * records are live. Removing one closes the gap, so order is kept but later indices shift and
 * pointers into the array then show other records. Status words pack a local time down to the
 * hour.
 */
#include "client/data/records/CommunityLists.h"

#include "platform/os/ByteReader.h"

#include <algorithm>
#include <ctime>

// ---- Names and status words ----

CharNameKey CharNameKey::FromText(std::string_view kText)
{
    CharNameKey kName;
    // Longer text is cut to kSize bytes, and a name of full length has no terminator.
    std::memcpy(kName.aucBytes, kText.data(), std::min(kText.size(), kSize));
    return kName;
}

CharNameKey CharNameKey::FromBytes(const uint8_t* pucBytes)
{
    CharNameKey kName;
    // The source must hold kSize bytes, whatever the length of the name in it.
    std::memcpy(kName.aucBytes, pucBytes, kSize);
    return kName;
}

void CharNameKey::Set(const char* pcName)
{
    // Without clearing, "Al" set over "Maria" would leave "Alria". A null pointer just leaves the
    // cleared name.
    Clear();
    for (size_t i = 0; pcName != nullptr && i < kSize && pcName[i] != '\0'; ++i)
        aucBytes[i] = static_cast<uint8_t>(pcName[i]);
}

void CharNameKey::CopyTo(char (&acOut)[kSize + 1]) const
{
    std::memcpy(acOut, aucBytes, kSize);
    // A name that fills all kSize bytes carries no terminator of its own, hence the extra byte.
    acOut[kSize] = '\0';
}

bool CharNameKey::IsEmpty() const
{
    // Looks at the whole field, so a leading zero with other bytes behind it does not count as
    // empty.
    for (uint8_t uiByte : aucBytes)
        if (uiByte != 0)
            return false;
    return true;
}

std::string CharNameKey::Text() const
{
    return CommunityDetail::FieldText(aucBytes, kSize);
}

std::string CommunityDetail::FieldText(const uint8_t* pucField, size_t uiSize)
{
    ByteReader kReader(pucField, uiSize);
    return kReader.FieldText(uiSize);
}

void StatusWord::StampAt(uint32_t& uiWord, int64_t iTime)
{
    const time_t tTime = static_cast<time_t>(iTime);
    std::tm kLocal{};
    // When the time cannot be converted, the word keeps its old stamp.
    if (!localtime_r(&tTime, &kLocal))
        return;
    // Year takes bits 1 to 11, month 12 to 15, day 16 to 20, hour 21 to 25. Month 5, day 17 and
    // hour 14 add 0x5000, 0x110000 and 0x1C00000. Minutes are dropped; the masks keep a field out
    // of its neighbours.
    const uint32_t uiYear = static_cast<uint32_t>(kLocal.tm_year + 1900) & 0x7FF;
    const uint32_t uiMonth = static_cast<uint32_t>(kLocal.tm_mon + 1) & 0xF;
    const uint32_t uiDay = static_cast<uint32_t>(kLocal.tm_mday) & 0x1F;
    const uint32_t uiHour = static_cast<uint32_t>(kLocal.tm_hour) & 0x1F;
    uiWord = (uiWord & kKeptBits) | (uiYear << 1) | (uiMonth << 12) | (uiDay << 16) | (uiHour << 21);
}

void StatusWord::StampNow(uint32_t& uiWord)
{
    StampAt(uiWord, static_cast<int64_t>(std::time(nullptr)));
}

bool IsActiveWithinFiveDays(uint32_t uiWord, int64_t iNow)
{
    // With this flag set the stamp is not looked at.
    if (uiWord & StatusWord::kDovera)
        return true;
    std::tm kLocal{};
    kLocal.tm_year = static_cast<int>(StatusWord::GetYear(uiWord)) - 1900;
    // The word stores months from 1, std::tm counts them from 0.
    kLocal.tm_mon = static_cast<int>(StatusWord::GetMonth(uiWord)) - 1;
    kLocal.tm_mday = static_cast<int>(StatusWord::GetDay(uiWord));
    // 120 hours are five days; mktime carries the excess into the date, so hour 14 becomes 134 and
    // lands on 14:00 five days later.
    kLocal.tm_hour = static_cast<int>(StatusWord::GetHour(uiWord)) + 120;
    // The stamp is local wall time: the clock's own daylight-saving rule applies to it.
    kLocal.tm_isdst = -1;
    const time_t tUntil = std::mktime(&kLocal);
    // A time mktime cannot represent counts as inactive, and so does the exact moment the five
    // days end. As stamps lose their minutes, the span can fall short by almost an hour.
    return tUntil != static_cast<time_t>(-1) && static_cast<int64_t>(tUntil) > iNow;
}

bool IsActiveWithinFiveDays(uint32_t uiWord)
{
    return IsActiveWithinFiveDays(uiWord, static_cast<int64_t>(std::time(nullptr)));
}

// ---- Friends ----

int FriendList::FindIndex(const CharNameKey& kName) const
{
    for (int i = 0; i < m_iCount; ++i)
        if (m_akRecords[i].GetName() == kName)
            return i;
    return -1;
}

const FriendRecord* FriendList::GetAt(int iIndex) const
{
    return iIndex >= 0 && iIndex < m_iCount ? &m_akRecords[iIndex] : nullptr;
}

FriendRecord* FriendList::Find(const CharNameKey& kName)
{
    const int iIndex = FindIndex(kName);
    return iIndex >= 0 ? &m_akRecords[iIndex] : nullptr;
}

int FriendList::AddOrUpdate(const FriendRecord& kRecord)
{
    if (m_iCount > kCapacity)
        return 0;
    // Searched before the capacity test, so a full list still accepts new data for a friend it
    // holds. The result is 2 for replaced, 1 for appended, 0 for refused.
    if (FriendRecord* pkFound = Find(kRecord.GetName()))
    {
        *pkFound = kRecord;
        return 2;
    }
    if (m_iCount >= kCapacity)
        return 0;
    m_akRecords[m_iCount++] = kRecord;
    return 1;
}

bool FriendList::Remove(const CharNameKey& kName)
{
    const int iIndex = FindIndex(kName);
    if (iIndex < 0)
        return false;
    // Lowered first, so that m_iCount - iIndex is the number of records behind the removed one:
    // removing index 1 of 5 moves 3.
    --m_iCount;
    std::memmove(&m_akRecords[iIndex], &m_akRecords[iIndex + 1], (m_iCount - iIndex) * sizeof(FriendRecord));
    return true;
}

bool FriendList::SetDovera(const CharNameKey& kName)
{
    FriendRecord* pkRecord = Find(kName);
    if (!pkRecord)
        return false;
    // Sets the one flag and leaves the stamped time as it was.
    pkRecord->SetStatus(pkRecord->GetStatus() | StatusWord::kDovera);
    return true;
}

bool FriendList::StampLogout(int iIndex)
{
    if (iIndex < 0 || iIndex >= m_iCount)
        return false;
    // The old word goes in because StampAt carries its kept bits over into the new one.
    uint32_t uiWord = m_akRecords[iIndex].GetStatus();
    StatusWord::StampNow(uiWord);
    m_akRecords[iIndex].SetStatus(uiWord);
    return true;
}

bool FriendList::StampLogoutByName(const CharNameKey& kName)
{
    const int iIndex = FindIndex(kName);
    return iIndex >= 0 && StampLogout(iIndex);
}

bool FriendList::SetMapName(const CharNameKey& kName, const uint8_t (&aucMapName)[12])
{
    FriendRecord* pkRecord = Find(kName);
    if (!pkRecord)
        return false;
    // The map name takes bytes 24 to 35 of the record, copied as given, with no terminator added.
    std::memcpy(pkRecord->aucBytes + 24, aucMapName, 12);
    return true;
}

bool FriendList::SetFlag(const CharNameKey& kName, uint8_t uiFlag)
{
    FriendRecord* pkRecord = Find(kName);
    if (!pkRecord)
        return false;
    pkRecord->aucBytes[22] = uiFlag;
    return true;
}

bool FriendList::SetLevel(const CharNameKey& kName, uint8_t uiLevel)
{
    FriendRecord* pkRecord = Find(kName);
    if (!pkRecord)
        return false;
    pkRecord->aucBytes[21] = uiLevel;
    return true;
}

bool FriendList::ApplyMessage(std::span<const uint8_t> kMessage)
{
    ByteReader kReader(kMessage);
    const uint8_t uiCount = kReader.U8();
    // Tested before Clear, so a message without even a count leaves the list as it was.
    if (!kReader.Ok())
        return false;
    Clear();
    // Keeps the loop within the complete records in the message and within the list's capacity.
    const size_t uiReadable = kReader.ClampCount(uiCount, FriendRecord::kSize, kCapacity);
    for (size_t i = 0; i < uiReadable; ++i)
    {
        FriendRecord kRecord;
        kReader.Bytes(kRecord.aucBytes, FriendRecord::kSize);
        // Names repeated in the message fall into one entry, the last one winning, so the list may
        // end up shorter than the count.
        AddOrUpdate(kRecord);
    }
    // False tells that fewer records were read than announced; those that were read stay in the
    // list.
    return uiReadable == uiCount;
}

// ---- Promise partners ----

PromiseList::PromiseList()
{
    for (PromiseEntry& kEntry : m_akEntries)
        kEntry.SetName(CharNameKey{});
    ResetHead();
}

void PromiseList::Reset()
{
    // The head lives outside the array, so it is reset apart from the count.
    ResetHead();
    m_iCount = 0;
}

void PromiseList::ResetHead()
{
    m_kHead.SetName(CharNameKey{});
    // Stamping the present word, not a fresh one, lets its kept bits survive the reset.
    uint32_t uiWord = m_kHead.GetStatus();
    StatusWord::StampNow(uiWord);
    m_kHead.SetStatus(uiWord);
}

const PromiseEntry* PromiseList::GetAt(int iIndex) const
{
    return iIndex >= 0 && iIndex < m_iCount ? &m_akEntries[iIndex] : nullptr;
}

int PromiseList::AddOrUpdate(const PromiseEntry& kEntry)
{
    if (m_iCount > kCapacity)
        return 0;
    // Only the array is searched here; telling the head apart is left to SetHeadOrEntry.
    const CharNameKey kName = kEntry.GetName();
    for (int i = 0; i < m_iCount; ++i)
    {
        if (m_akEntries[i].GetName() == kName)
        {
            m_akEntries[i] = kEntry;
            return 2;
        }
    }
    if (m_iCount >= kCapacity)
        return 0;
    m_akEntries[m_iCount++] = kEntry;
    return 1;
}

bool PromiseList::SetHeadOrEntry(const PromiseEntry& kEntry)
{
    if (kEntry.GetName() == m_kHead.GetName())
    {
        m_kHead = kEntry;
        return true;
    }
    return AddOrUpdate(kEntry) != 0;
}

bool PromiseList::RemoveName(const CharNameKey& kName)
{
    if (kName == m_kHead.GetName())
    {
        // Removing the head blanks and restamps it; the array entries stay.
        ResetHead();
        return true;
    }
    for (int i = 0; i < m_iCount; ++i)
    {
        if (m_akEntries[i].GetName() == kName)
        {
            --m_iCount;
            std::memmove(&m_akEntries[i], &m_akEntries[i + 1], (m_iCount - i) * sizeof(PromiseEntry));
            return true;
        }
    }
    return false;
}

PromiseEntry* PromiseList::Find(const CharNameKey& kName, int& iIndex)
{
    if (kName == m_kHead.GetName())
    {
        // -1 stands for the head, 0 and up for an array entry. When nothing matches, iIndex is
        // left unchanged.
        iIndex = -1;
        return &m_kHead;
    }
    for (int i = 0; i < m_iCount; ++i)
    {
        if (m_akEntries[i].GetName() == kName)
        {
            iIndex = i;
            return &m_akEntries[i];
        }
    }
    return nullptr;
}

PromiseEntry* PromiseList::FindTarget(const CharNameKey& kName)
{
    // For callers that treat head and entries alike and need no index.
    int iIndex = 0;
    return Find(kName, iIndex);
}

bool PromiseList::SetDovera(const CharNameKey& kName)
{
    PromiseEntry* pkEntry = FindTarget(kName);
    if (!pkEntry)
        return false;
    pkEntry->SetStatus(pkEntry->GetStatus() | StatusWord::kDovera);
    return true;
}

bool PromiseList::StampLogout(const CharNameKey& kName)
{
    PromiseEntry* pkEntry = FindTarget(kName);
    if (!pkEntry)
        return false;
    uint32_t uiWord = pkEntry->GetStatus();
    StatusWord::StampNow(uiWord);
    pkEntry->SetStatus(uiWord);
    return true;
}

bool PromiseList::SetLevel(const CharNameKey& kName, uint8_t uiLevel)
{
    PromiseEntry* pkEntry = FindTarget(kName);
    if (!pkEntry)
        return false;
    pkEntry->SetLevel(uiLevel);
    return true;
}

bool PromiseList::ApplyMessage(std::span<const uint8_t> kMessage)
{
    ByteReader kReader(kMessage);
    // Read into a local first, so a message too short for head, flags and count changes nothing.
    PromiseEntry kHead;
    kReader.Bytes(kHead.aucBytes, PromiseEntry::kSize);
    const uint8_t uiFlags = kReader.U8();
    const uint16_t uiCount = kReader.U16();
    if (!kReader.Ok())
        return false;
    m_kHead = kHead;
    // Bit 0 starts the list afresh; without it the entries are merged into those already held.
    if (uiFlags & 1)
        m_iCount = 0;
    const size_t uiReadable = kReader.ClampCount(uiCount, PromiseEntry::kSize, uiCount);
    for (size_t i = 0; i < uiReadable; ++i)
    {
        PromiseEntry kEntry;
        kReader.Bytes(kEntry.aucBytes, PromiseEntry::kSize);
        // 0 means the array is full, so the remaining entries are dropped.
        if (AddOrUpdate(kEntry) == 0)
            break;
    }
    return true;
}

bool PromiseList::Rename(const CharNameKey& kOldName, const CharNameKey& kNewName)
{
    PromiseEntry* pkEntry = FindTarget(kOldName);
    if (!pkEntry)
        return false;
    // Only the name changes; the entry keeps its place and its other fields.
    pkEntry->SetName(kNewName);
    return true;
}

// ---- Kingdom quests ----

namespace
{
int64_t NowOr(int64_t iNow)
{
    // A negative time asks for the current clock; 0 and above is taken as given.
    return iNow >= 0 ? iNow : static_cast<int64_t>(std::time(nullptr));
}
}  // namespace

KingdomQuestList::KingdomQuestList(int64_t iNow) : m_iTime(NowOr(iNow)) {}

void KingdomQuestList::Reset(int64_t iNow)
{
    m_iTime = NowOr(iNow);
    m_iCount = 0;
}

const KingdomQuestRecord* KingdomQuestList::GetAt(int iIndex) const
{
    return iIndex >= 0 && iIndex < m_iCount ? &m_akRecords[iIndex] : nullptr;
}

int KingdomQuestList::FindIndex(uint32_t uiKey) const
{
    for (int i = 0; i < m_iCount; ++i)
        if (m_akRecords[i].GetKey() == uiKey)
            return i;
    return -1;
}

int KingdomQuestList::AddOrUpdate(std::span<const uint8_t, KingdomQuestRecord::kWireSize> kRecord)
{
    if (m_iCount >= kCapacity)
        return 0;
    // The first four bytes of the wire record are its key.
    const int iIndex = FindIndex(CommunityDetail::ReadU32(kRecord.data()));
    if (iIndex >= 0)
    {
        std::memcpy(m_akRecords[iIndex].aucBytes, kRecord.data(), kRecord.size());
        return 0;
    }
    KingdomQuestRecord& kNew = m_akRecords[m_iCount++];
    // The slot may hold what a removed record left behind; resetting it clears whatever the wire
    // bytes do not cover.
    kNew = KingdomQuestRecord{};
    std::memcpy(kNew.aucBytes, kRecord.data(), kRecord.size());
    return 1;
}

bool KingdomQuestList::AddFromMessage(std::span<const uint8_t> kMessage)
{
    ByteReader kReader(kMessage);
    const uint16_t uiCount = kReader.U16();
    const size_t uiReadable = kReader.ClampCount(uiCount, KingdomQuestRecord::kWireSize, uiCount);
    // first needs a span of at least kWireSize bytes, which the clamped count ensures. Records
    // already in the list are not cleared beforehand.
    for (size_t i = 0; i < uiReadable; ++i)
        AddOrUpdate(kReader.Span(KingdomQuestRecord::kWireSize).first<KingdomQuestRecord::kWireSize>());
    return kReader.Ok() && uiReadable == uiCount;
}

bool KingdomQuestList::UpdateFromMessage(std::span<const uint8_t> kMessage)
{
    ByteReader kReader(kMessage);
    const uint16_t uiCount = kReader.U16();
    if (!kReader.Ok())
        return false;
    // Each update takes 7 bytes: a u32 key, a state byte and a u16 value.
    const size_t uiReadable = kReader.ClampCount(uiCount, 7, uiCount);
    bool bAllFound = uiReadable == uiCount;
    for (size_t i = 0; i < uiReadable; ++i)
    {
        const uint32_t uiKey = kReader.U32();
        const uint8_t uiState = kReader.U8();
        const uint16_t uiValue = kReader.U16();
        const int iIndex = FindIndex(uiKey);
        // An unknown key is skipped only after its 7 bytes were read, so the next update starts in
        // the right place; the result then becomes false.
        if (iIndex < 0)
        {
            bAllFound = false;
            continue;
        }
        uint8_t* pucRecord = m_akRecords[iIndex].aucBytes;
        // Overwrites bytes 4 to 6 behind the key, the value low byte first: 0x1234 is stored as 34
        // 12.
        pucRecord[4] = uiState;
        pucRecord[5] = static_cast<uint8_t>(uiValue);
        pucRecord[6] = static_cast<uint8_t>(uiValue >> 8);
    }
    return bAllFound;
}

int KingdomQuestList::Remove(uint32_t uiKey)
{
    const int iIndex = FindIndex(uiKey);
    if (iIndex < 0)
        return -1;
    --m_iCount;
    std::memmove(&m_akRecords[iIndex], &m_akRecords[iIndex + 1], (m_iCount - iIndex) * sizeof(KingdomQuestRecord));
    // Answers the index the quest had before the later ones moved down, or -1 when the key is not
    // listed.
    return iIndex;
}

// ---- Party matching ----

bool PartyMatchingList::AddOrUpdate(const PartyMatchingRecord& kRecord)
{
    const CharNameKey kName = kRecord.GetName();
    for (PartyMatchingRecord& kNode : m_kNodes)
    {
        if (kNode.GetName() == kName)
        {
            // Overwritten in place, so the entry keeps its position, and this works in a full list
            // too.
            kNode = kRecord;
            return true;
        }
    }
    if (GetCount() >= kCapacity)
        return false;
    m_kNodes.push_back(kRecord);
    return true;
}

const PartyMatchingRecord* PartyMatchingList::Find(const CharNameKey& kName) const
{
    for (const PartyMatchingRecord& kNode : m_kNodes)
        if (kNode.GetName() == kName)
            return &kNode;
    return nullptr;
}

void PartyMatchingList::Unlink(const PartyMatchingRecord* pkRecord)
{
    if (!pkRecord)
        return;
    for (auto kIt = m_kNodes.begin(); kIt != m_kNodes.end(); ++kIt)
    {
        // Matches by address, not by name: a copy of a record removes nothing.
        if (&*kIt == pkRecord)
        {
            m_kNodes.erase(kIt);
            // Leaves at once, because kIt is no longer valid after the erase.
            return;
        }
    }
}

bool PartyMatchingList::RemoveName(const CharNameKey& kName)
{
    const PartyMatchingRecord* pkRecord = Find(kName);
    if (!pkRecord)
        return false;
    // pkRecord points to an erased entry from here on and must not be read again.
    Unlink(pkRecord);
    return true;
}
