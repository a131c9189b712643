#include "client/characters/academy/GuildAcademyMemberList.h"

#include "client/characters/CharRequests.h"
#include "client/characters/academy/AcademyWire.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <ctime>

namespace
{
constexpr uint32_t kTextJoined = 2867667217u;
constexpr uint32_t kTextOwnRemoved = 1956155501u;
constexpr uint32_t kTextRemoved = 3438138879u;
constexpr uint32_t kTextLeft = 3155768063u;
constexpr uint32_t kTextLoggedIn = 1742659266u;
constexpr uint32_t kTextActedOnMe = 3099502653u;
constexpr uint32_t kTextActed = 151946079u;

NiRefPtr<GuildAcademyMemberList>& MemberListGlobal()
{
    static NiRefPtr<GuildAcademyMemberList> s_spList;
    return s_spList;
}

bool IsOwnAcademyName(const CharNameKey& kName)
{
    return CharNameKey::FromText(PlayerCharData::Get().GetName()) == kName;
}

std::string AcademyFormat(uint32_t uiKey, std::initializer_list<std::string_view> kArgs)
{
    return FormatTableText(GetTextByHash(uiKey), kArgs);
}

// The result texts of 38/34 (0: nothing).
uint32_t MemberActionText(uint16_t usResult)
{
    switch (usResult)
    {
    case 6065: return 2109134283u;
    case 6066: return 489651314u;
    case 6067: return 252460580u;
    case 6068: return 662462590u;
    case 6069: return 3472414932u;
    case 6070: return 946227955u;
    case 6071: return 592716873u;
    default: return 0;
    }
}
}  // namespace

// ---- The table ------------------------------------------------------------------------------------

int GuildAcademyMemberTable::FindIndex(const CharNameKey& kName) const
{
    for (int i = 0; i < m_usCount; ++i)
        if (std::memcmp(m_akRecords[i].data(), kName.aucBytes, CharNameKey::kSize) == 0)
            return i;
    return -1;
}

uint8_t* GuildAcademyMemberTable::Find(const CharNameKey& kName)
{
    const int iIndex = FindIndex(kName);
    return iIndex >= 0 ? m_akRecords[iIndex].data() : nullptr;
}

// A member's text as the server sent it may fill its whole field: its last byte is kept 0, so the
// text read from the record always ends inside it.
void GuildAcademyMemberTable::TerminateText(uint8_t* pucRecord)
{
    pucRecord[AcademyRecord::kText + AcademyRecord::kTextSize - 1] = 0;
}

bool GuildAcademyMemberTable::SetPage(uint32_t uiFirst, uint32_t uiCount, std::span<const uint8_t> kRecords)
{
    if (uint64_t(uiFirst) + uiCount > kCapacity || kRecords.size() < size_t(uiCount) * AcademyRecord::kSize)
        return false;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        std::memcpy(m_akRecords[uiFirst + i].data(), kRecords.data() + size_t(i) * AcademyRecord::kSize,
                    AcademyRecord::kSize);
        TerminateText(m_akRecords[uiFirst + i].data());
    }
    if (uiFirst + uiCount > m_usCount)
        m_usCount = static_cast<uint16_t>(uiFirst + uiCount);
    return true;
}

bool GuildAcademyMemberTable::AddMember(std::span<const uint8_t> kRecord)
{
    if (m_usCount >= kCapacity || kRecord.size() < AcademyRecord::kSize)
        return false;
    std::memcpy(m_akRecords[m_usCount].data(), kRecord.data(), AcademyRecord::kSize);
    TerminateText(m_akRecords[m_usCount].data());
    ++m_usCount;
    return true;
}

bool GuildAcademyMemberTable::RemoveMember(const CharNameKey& kName)
{
    const int iIndex = FindIndex(kName);
    if (iIndex < 0)
        return false;
    for (int i = iIndex; i + 1 < m_usCount; ++i)
        m_akRecords[i] = m_akRecords[i + 1];
    --m_usCount;
    return true;
}

bool GuildAcademyMemberTable::Rename(const CharNameKey& kOld, const CharNameKey& kNew)
{
    uint8_t* pucRecord = Find(kOld);
    if (pucRecord == nullptr)
        return false;
    std::memcpy(pucRecord, kNew.aucBytes, CharNameKey::kSize);
    return true;
}

bool GuildAcademyMemberTable::SetDovera(const CharNameKey& kName)
{
    uint8_t* pucRecord = Find(kName);
    if (pucRecord == nullptr)
        return false;
    pucRecord[AcademyRecord::kState] |= 1;
    return true;
}

bool GuildAcademyMemberTable::SetOffline(const CharNameKey& kName, int64_t iTime)
{
    uint8_t* pucRecord = Find(kName);
    if (pucRecord == nullptr)
        return false;
    uint32_t uiWord = StateOf(pucRecord);
    StatusWord::StampAt(uiWord, iTime);
    for (int i = 0; i < 4; ++i)
        pucRecord[AcademyRecord::kState + i] = uint8_t(uiWord >> (8 * i));
    return true;
}

bool GuildAcademyMemberTable::SetValues88(const CharNameKey& kName, std::span<const uint8_t> kTwelve)
{
    uint8_t* pucRecord = Find(kName);
    if (pucRecord == nullptr || kTwelve.size() < 12)
        return false;
    std::memcpy(pucRecord + AcademyRecord::kValues, kTwelve.data(), 12);
    return true;
}

bool GuildAcademyMemberTable::SetText(const CharNameKey& kName, const std::string& kText)
{
    uint8_t* pucRecord = Find(kName);
    if (pucRecord == nullptr)
        return false;
    const size_t uiLength = kText.size() < AcademyRecord::kTextSize - 1 ? kText.size() : AcademyRecord::kTextSize - 1;
    std::memset(pucRecord + AcademyRecord::kText, 0, AcademyRecord::kTextSize);
    std::memcpy(pucRecord + AcademyRecord::kText, kText.data(), uiLength);
    return true;
}

bool GuildAcademyMemberTable::SetByteAt(const CharNameKey& kName, size_t uiOffset, uint8_t ucValue)
{
    uint8_t* pucRecord = Find(kName);
    if (pucRecord == nullptr || uiOffset >= AcademyRecord::kSize)
        return false;
    pucRecord[uiOffset] = ucValue;
    return true;
}

int GuildAcademyMemberTable::CountDovera() const
{
    int iCount = 0;
    for (int i = 0; i < m_usCount; ++i)
        if ((StateOf(m_akRecords[i].data()) & 1u) != 0)
            ++iCount;
    return iCount;
}

uint32_t GuildAcademyMemberTable::StateOf(const uint8_t* pucRecord)
{
    return CommunityDetail::ReadU32(pucRecord + AcademyRecord::kState);
}

uint32_t GuildAcademyMemberTable::DateOf(const uint8_t* pucRecord)
{
    return CommunityDetail::ReadU32(pucRecord + AcademyRecord::kDate);
}

// ---- The node -------------------------------------------------------------------------------------

GuildAcademyMemberListHooks& GuildAcademyMemberList::GetHooks()
{
    static GuildAcademyMemberListHooks s_kHooks;
    return s_kHooks;
}

GuildAcademyMemberList::GuildAcademyMemberList(PgEventNode* pkParent) : PgEventNode(pkParent)
{
    MemberListGlobal() = this;
}

GuildAcademyMemberList* GetGuildAcademyMemberList()
{
    return MemberListGlobal().get();
}

GuildAcademyMemberTable* GetGuildAcademyMemberTable()
{
    GuildAcademyMemberList* pkList = MemberListGlobal().get();
    return pkList != nullptr ? &pkList->GetTable() : nullptr;
}

void ReleaseGuildAcademyMemberList()
{
    if (MemberListGlobal())
        MemberListGlobal()->Finish();
    MemberListGlobal() = nullptr;
}

void GuildAcademyMemberList::OnFinish()
{
    if (MemberListGlobal().get() == this)
        MemberListGlobal() = nullptr;
}

void GuildAcademyMemberList::Print(const std::string& kText)
{
    m_kNotice = kText;
    DispatchPhase(kEventNotice, reinterpret_cast<uintptr_t>(m_kNotice.c_str()), 1);
}

void GuildAcademyMemberList::Refresh()
{
    DispatchPhase(kEventRefresh, 0, 1);
}

void GuildAcademyMemberList::CheckSelection()
{
    const auto& kShown = GetHooks().kSelectWinShown;
    if (kShown && kShown())
        SendCharRequest(38, 11, nullptr, 0, true);
}

bool GuildAcademyMemberList::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment == 4 && iCommand == 151)
    {
        // Watched, not taken: a non-zero academy asks for its member list.
        ByteReader kReader = rkPayload;
        const uint32_t uiId = kReader.U32();
        if (kReader.Ok() && uiId != 0)
            SendCharRequest(38, 13, nullptr, 0, true);
        return false;
    }
    if (iDepartment != 38)
        return false;
    switch (iCommand)
    {
    case 14: case 19: case 24: case 34: case 35: case 96: case 97: case 98: case 99: case 100: case 101: case 102: case 103:
        TakeAcademyMessage(iCommand, rkPayload);
        return true;
    default: return false;
    }
}

bool GuildAcademyMemberList::TakeAcademyMessage(int iCommand, ByteReader kReader)
{
    if (iCommand == 14)
    {
        kReader.Skip(2);
        const uint16_t usFirst = kReader.U16();
        const uint16_t usCount = kReader.U16();
        if (!kReader.Ok())
            return false;
        // The count is what the message holds at most: records beyond its end are not there.
        const size_t uiHeld = kReader.ClampCount(usCount, AcademyRecord::kSize, usCount);
        m_kTable.SetPage(usFirst, static_cast<uint32_t>(uiHeld), kReader.Rest());
        Refresh();
        return true;
    }
    if (iCommand == 34)
    {
        const uint16_t usResult = kReader.U16();
        if (kReader.Ok())
            if (const uint32_t uiKey = MemberActionText(usResult))
                Print(GetTextByHash(uiKey));
        return true;
    }
    if (iCommand == 19)
    {
        const std::span<const uint8_t> kRecord = kReader.Span(AcademyRecord::kSize);
        if (!kReader.Ok())
            return false;
        if (m_kTable.AddMember(kRecord))
        {
            CheckSelection();
            Print(AcademyFormat(kTextJoined, {CharNameKey::FromBytes(kRecord.data()).Text()}));
        }
        Refresh();
        return true;
    }
    CharNameKey kName;
    if (!kReader.Bytes(kName.aucBytes, CharNameKey::kSize))
        return false;
    switch (iCommand)
    {
    case 24:
        if (m_kTable.RemoveMember(kName))
        {
            CheckSelection();
            if (IsOwnAcademyName(kName))
            {
                academy::GuildAcademyData* pkData = GetGuildAcademyData();
                if (pkData != nullptr)
                    pkData->SetAcademyMember(false);
                Print(AcademyFormat(kTextOwnRemoved, {pkData != nullptr ? pkData->GetGuildName().Text() : std::string()}));
                m_kTable.SetCount(0);
            }
            else
                Print(AcademyFormat(kTextRemoved, {kName.Text()}));
        }
        Refresh();
        return true;
    case 35:
    {
        CharNameKey kOther;
        if (!kReader.Bytes(kOther.aucBytes, CharNameKey::kSize))
            return false;
        if (IsOwnAcademyName(kOther))
            Print(AcademyFormat(kTextActedOnMe, {kName.Text()}));
        else
            Print(AcademyFormat(kTextActed, {kName.Text(), kOther.Text()}));
        return true;
    }
    case 96:
        if (m_kTable.RemoveMember(kName))
        {
            CheckSelection();
            Print(AcademyFormat(kTextLeft, {kName.Text()}));
        }
        Refresh();
        return true;
    case 97:
    {
        const auto& kNoticeOn = GetHooks().kLoginNoticeOn;
        if (m_kTable.SetDovera(kName) && kNoticeOn && kNoticeOn() && !IsOwnAcademyName(kName))
            Print(AcademyFormat(kTextLoggedIn, {kName.Text()}));
        Refresh();
        return true;
    }
    case 98:
        m_kTable.SetOffline(kName, m_kClock ? m_kClock() : static_cast<int64_t>(std::time(nullptr)));
        Refresh();
        return true;
    case 99:
    {
        const std::span<const uint8_t> kValues = kReader.Span(12);
        if (kReader.Ok())
            m_kTable.SetValues88(kName, kValues);
        return true;
    }
    case 100:
        kReader.Skip(2);
        if (kReader.Ok())
            m_kTable.SetText(kName, academy::BoundedText(kReader, AcademyRecord::kTextSize - 1));
        return true;
    default: break;
    }
    const uint8_t ucValue = kReader.U8();
    if (!kReader.Ok())
        return false;
    switch (iCommand)
    {
    case 101: m_kTable.SetByteAt(kName, AcademyRecord::kByte87, ucValue); return true;
    case 102: m_kTable.SetByteAt(kName, AcademyRecord::kLevel, ucValue); break;
    case 103: m_kTable.SetByteAt(kName, AcademyRecord::kClass, ucValue); break;
    default: return false;
    }
    Refresh();
    return true;
}
