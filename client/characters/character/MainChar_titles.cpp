// The own character's title lists: the list the server sends, the titles of the equipped weapon,
// and the changes the title messages make (a title gained, the new marks cleared, the worn title
// marked).
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/format/LeveledDataTable.h"
#include "platform/os/ByteReader.h"

namespace
{
// A grade byte: the grade in the low 6 bits, the state in the top two (11 worn or new, 10 owned).
constexpr uint8_t kTitleGradeMask = 0x3F;
constexpr uint8_t kTitleStateMask = 0xC0;
constexpr uint8_t kTitleOwned = 0x80;
constexpr uint8_t kWeaponTitleOwned = 2;
constexpr uint8_t kWeaponTitleShown = 3;

const char* MainCharTitleNoneText()
{
    return CharacterTitleData::GetTitleText(0, 0);
}
}  // namespace

bool MainChar::SetTitleList(std::span<const uint8_t> kMessage)
{
    ByteReader kReader(kMessage);
    const uint8_t ucKind = kReader.U8();
    const uint8_t ucGrade = kReader.U8();
    const uint16_t usWeaponTitleId = kReader.U16();
    const uint16_t usCount = kReader.U16();
    if (!kReader.Ok())
        return false;
    m_aucTitles[0][0] = 0;
    m_aucTitles[0][1] = kTitleStateMask;
    m_uiTitleCount = 1;
    SetNameFlag(false);
    SetTitleText(MainCharTitleNoneText());
    if (usCount > kMaxTitles)
        return true;
    // Only the pairs the message holds, and only as many as the list has places for.
    const size_t uiPairs = kReader.ClampCount(usCount, 2, kMaxTitles);
    for (size_t i = 0; i < uiPairs && m_uiTitleCount < kMaxTitles; ++i)
    {
        const uint8_t ucPairKind = kReader.U8();
        uint8_t ucFlags = kReader.U8();
        if (ucPairKind == 0 || ucPairKind == kWeaponTitleKind)
            continue;
        if ((ucFlags & kTitleStateMask) == kTitleStateMask)
        {
            m_aucTitles[0][1] |= 0x80;
            // Only the current title stays marked as worn.
            if (!(ucPairKind == ucKind && (ucFlags & kTitleGradeMask) == (ucGrade & kTitleGradeMask)))
                ucFlags = uint8_t((ucFlags & kTitleGradeMask) | kTitleOwned);
        }
        m_aucTitles[m_uiTitleCount][0] = ucPairKind;
        m_aucTitles[m_uiTitleCount][1] = ucFlags;
        ++m_uiTitleCount;
    }
    // The worn title (entry 0 only marks that one is worn) goes over the head.
    for (uint32_t i = 1; i < m_uiTitleCount; ++i)
        if (m_aucTitles[i][1] > 191)
        {
            SetTitleText(CharacterTitleData::GetTitleText(m_aucTitles[i][0], m_aucTitles[i][1] & kTitleGradeMask));
            SetNameFlag(true);
        }
    RefreshWeaponTitles(ucKind, usWeaponTitleId);
    return true;
}

bool MainChar::RefreshWeaponTitles(uint8_t ucMode, uint16_t usTitleId)
{
    m_uiWeaponTitleCount = 0;
    if (const ItemObject* pkWeapon = Inventory::Get().GetEquippedWeapon())
        for (uint32_t uiOffset : kWeaponTitleSlotOffsets)
        {
            const uint16_t usId = RecordU16(pkWeapon->GetRecord(), uiOffset);
            if (usId == 0xFFFF)
                continue;
            const uint32_t uiKills = RecordU32(pkWeapon->GetRecord(), uiOffset + 2) & kWeaponTitleCountMask;
            WeaponTitle& rkTitle = m_akWeaponTitles[m_uiWeaponTitleCount++];
            // A title the table does not know keeps level -1 as its byte (no name can be made).
            rkTitle.ucLevel = static_cast<uint8_t>(WeaponTitleData.GetLevelForCount(usId, uiKills));
            rkTitle.usTitleId = usId;
            rkTitle.ucState = kWeaponTitleOwned;
        }
    if (ucMode != kWeaponTitleKind)
        return true;
    SetTitleId(kWeaponTitleKind);
    if (usTitleId == 0xFFFF)
    {
        // No title: nothing worn, nothing over the head.
        for (uint32_t i = 1; i < m_uiTitleCount; ++i)
            if ((m_aucTitles[i][1] & kTitleStateMask) == kTitleStateMask)
                m_aucTitles[i][1] = uint8_t((m_aucTitles[i][1] & kTitleGradeMask) | kTitleOwned);
        m_aucTitles[0][1] = kTitleStateMask;
        SetNameFlag(false);
        SetTitleText(MainCharTitleNoneText());
        return true;
    }
    for (uint32_t i = 0; i < m_uiWeaponTitleCount; ++i)
    {
        WeaponTitle& rkTitle = m_akWeaponTitles[i];
        if (rkTitle.usTitleId != usTitleId)
            continue;
        const auto& kName = CharMgr::WeaponTitleText();
        if (!kName)
        {
            ReportSeam("Weapon title names");
            return false;
        }
        const char* pcName = kName(rkTitle.usTitleId, rkTitle.ucLevel);
        if (pcName == nullptr || pcName[0] == '\0')
            return false;
        SetTitleText(pcName);
        SetNameFlag(true);
        rkTitle.ucState = kWeaponTitleShown;
        m_aucTitles[0][1] |= 0x80;
        return true;
    }
    return false;
}

bool MainChar::GainTitle(uint8_t ucKind, uint8_t ucGrade)
{
    // The server's count may run past the list: a title beyond it is not stored.
    if (m_uiTitleCount >= kMaxTitles)
        return false;
    uint8_t(&rkEntry)[2] = m_aucTitles[m_uiTitleCount];
    rkEntry[0] = ucKind;
    rkEntry[1] = uint8_t((rkEntry[1] & 0xC0) | (ucGrade & 0x3F));
    ++m_uiTitleCount;
    return true;
}

void MainChar::ClearNewTitleMarks()
{
    for (uint32_t i = 0; i < m_uiTitleCount; ++i)
        if (m_aucTitles[i][1] >= 192)
            m_aucTitles[i][1] = uint8_t((m_aucTitles[i][1] & 0x3F) | 0x80);
    for (uint32_t i = 0; i < m_uiWeaponTitleCount; ++i)
        if (m_akWeaponTitles[i].ucState == kWeaponTitleShown)
            m_akWeaponTitles[i].ucState = kWeaponTitleOwned;
}

bool MainChar::MarkTitleWorn(uint8_t ucKind, uint8_t ucGrade, bool bAnyGrade)
{
    for (uint32_t i = 0; i < m_uiTitleCount; ++i)
    {
        if (m_aucTitles[i][0] != ucKind || (!bAnyGrade && (m_aucTitles[i][1] & 0x3F) != (ucGrade & 0x3F)))
            continue;
        m_aucTitles[i][1] |= 0xC0;
        return true;
    }
    return false;
}
