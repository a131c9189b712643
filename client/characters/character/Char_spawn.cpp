// Setting a character up from the server's spawn record or a MobInfo id, its kind, and the HP
// values the server reports with sequence numbers.
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/manager/SpawnRecords.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace
{
// Gives an empty reader when the table is not loaded, so callers need only test the reader and not
// the table.
template <class Table>
ByteReader RowById(uint16_t usId)
{
    const Table* pkTable = Table::GetInstance();
    return pkTable ? pkTable->GetReaderById(usId) : ByteReader();
}

// The view range of every character: the guild tournament map sees far.
float MapViewRange()
{
    return char_world::IsCurrentMap("GuildT04") ? 4500.0f : 1000.0f;
}

// A 32-bit column of a row; the default when the row is too short for it.
uint32_t ColumnU32(const ByteReader& kRow, size_t uiOffset, uint32_t uiDefault)
{
    // Reading goes through a copy, so the caller's position does not move. A row of 72 bytes has
    // only half of the column at 70, and the default is returned instead of a partial value.
    ByteReader kReader = kRow;
    if (!kReader.Seek(uiOffset))
        return uiDefault;
    const uint32_t uiValue = kReader.U32();
    return kReader.Ok() ? uiValue : uiDefault;
}
}  // namespace

// The output is reset first, so after a false result it holds defaults and no remains of another
// mob. Only the MobInfo row is required; a missing view row still gives true, with bHasView left
// unset.
bool CharMobRow::Find(uint16_t usMobId, CharMobRow& rkOut)
{
    rkOut = CharMobRow();
    ByteReader kRow = RowById<MobInfoTable>(usMobId);
    if (!kRow.Ok() || kRow.Size() < 2)
        return false;
    rkOut.usMobId = usMobId;
    {
        ByteReader kName = kRow;
        // A row that ends inside the name field still yields the part that is there, because the
        // length is cut to what remains.
        if (kName.Seek(34))
            kName.FieldText(rkOut.acName, sizeof(rkOut.acName), std::min<size_t>(32, kName.Remaining()));
    }
    rkOut.uiLevel = ColumnU32(kRow, 66, 1);
    rkOut.uiMaxHp = ColumnU32(kRow, 70, 0);
    rkOut.uiWalkSpeed = ColumnU32(kRow, 74, 0);
    rkOut.uiRunSpeed = ColumnU32(kRow, 78, 0);
    {
        ByteReader kFlag = kRow;
        rkOut.bNpcLike = kFlag.Seek(82) && kFlag.U8() != 0 && kFlag.Ok();
    }
    rkOut.uiAttackType = ColumnU32(kRow, 87, 1);
    rkOut.uiHitSize = ColumnU32(kRow, 91, 1);
    rkOut.uiMobType = ColumnU32(kRow, 99, 0);
    {
        ByteReader kRelation = kRow;
        rkOut.ucNpcRelation = kRelation.Seek(103) ? kRelation.U8() : 0;
    }
    rkOut.uiSize = ColumnU32(kRow, 104, 0);
    {
        ByteReader kKey = kRow;
        if (kKey.Seek(2))
            kKey.FieldText(rkOut.acKeyName, sizeof(rkOut.acKeyName), std::min<size_t>(32, kKey.Remaining()));
    }
    ByteReader kView = RowById<MobViewInfoTable>(usMobId);
    if (kView.Ok() && kView.Size() >= 2)
    {
        rkOut.bHasView = true;
        rkOut.uiViewKind = ColumnU32(kView, 170, 0);
        ByteReader kViewName = kView;
        if (kViewName.Seek(2))
            kViewName.FieldText(rkOut.acViewName, sizeof(rkOut.acViewName), std::min<size_t>(32, kViewName.Remaining()));
        ByteReader kLook = kView;
        if (kLook.Seek(174))
        {
            const uint16_t usLook = kLook.U16();
            rkOut.usLookId = kLook.Ok() ? usLook : 0;
        }
        // Only the exact value 1 sets these flags; a 2 in the column reads as false.
        rkOut.bRanged = ColumnU32(kView, 98, 0) == 1;
        rkOut.bGreyscale = ColumnU32(kView, 180, 0) == 1;
        ByteReader kProjectile = kView;
        if (kProjectile.Seek(102))
            kProjectile.FieldText(rkOut.acProjectile, sizeof(rkOut.acProjectile),
                                  std::min<size_t>(32, kProjectile.Remaining()));
        ByteReader kShake = kView;
        if (kShake.Seek(178))
        {
            const uint16_t usShake = kShake.U16();
            rkOut.usShakeKey = kShake.Ok() ? usShake : 0xFFFF;
        }
    }
    return true;
}

// The act mode is set early because it decides how the rest of the record is read. A refused
// record returns false with handle, name, speeds and class already taken over.
bool Char::InitFromSpawnRecord(const PlayerSpawnRecord& kRecord)
{
    m_bAlwaysInView = false;
    m_usHandle = kRecord.usHandle;
    SetName(kRecord.acName);
    m_fWalkSpeed = GetDefaultWalkSpeed();
    m_fRunSpeed = GetDefaultRunSpeed();
    m_kMover.Reset();
    SetActMode(kRecord.ucActMode);
    m_byKind = kRecord.ucKind;
    m_kModel.SetClassId(kRecord.ucClass);
    // The last seen sequence numbers are forgotten, so that numbers from an earlier life of the
    // object do not hold back the first HP reports.
    m_uiHpSeq = kNoSequence;
    m_uiTotHpSeq = kNoSequence;
    m_bSpawned = true;
    m_fViewRange = MapViewRange();
    // In house mode the first shape byte is the house kind and carries no class bits, so this
    // branch returns before the class check and sets no appearance.
    if (IsHouseMode())
    {
        m_byHouseKind = kRecord.Shape()[0];
        if (kRecord.ucActMode == 5)
        {
            m_bHouseFlag = kRecord.HouseFlag() ? 1 : 0;
            for (uint32_t i = 0; i < 7; ++i)
                m_auiHouseValues[i] = kRecord.HouseValue(i);
            m_byHouseLastValue = kRecord.HouseLastValue();
        }
        return true;
    }
    // The class of the record and the class bits of its shape byte must agree; the record is
    // refused (and left as received) otherwise.
    if (kRecord.ucClass != ((kRecord.Shape()[0] >> 2) & 0x1F))
        return false;
    // Both animation levels are reset only once the class check has passed.
    m_iBaseSequence = -2;
    m_iOneShotSequence = -2;
    m_kModel.SetBaseAppearance(kRecord.Shape());
    m_kModel.SetAppearanceRecord(kRecord.Parts());
    if (kRecord.ucActMode == 6)
        m_bySpecialAppearance = kRecord.SpecialAppearance();
    m_iGuildId = int32_t(kRecord.uiGuildId);
    return true;
}

// The row is looked up before anything is written, so an unknown id leaves the character
// untouched. Class 0 together with m_bIsPlayer false is what the kind tests below rely on for
// mobs.
bool Char::InitFromMobId(uint16_t usMobId, uint16_t usHandle)
{
    CharMobRow kRow;
    if (!CharMobRow::Find(usMobId, kRow))
        return false;
    m_usHandle = usHandle;
    SetName(kRow.acName);
    SetMaxHp(int32_t(kRow.uiMaxHp));
    m_fWalkSpeed = float(kRow.uiWalkSpeed);
    m_fRunSpeed = float(kRow.uiRunSpeed);
    m_kMover.Reset();
    SetActMode(1);
    m_kModel.SetClassId(0);
    SetMobRows(usMobId);
    m_bSpawned = true;
    m_uiHpSeq = kNoSequence;
    m_uiTotHpSeq = kNoSequence;
    m_fViewRange = MapViewRange();
    m_bIsPlayer = false;
    return true;
}

// The id 0xFFFF clears the row without a lookup, which is why the row is reset by hand below.
void Char::SetMobRows(uint16_t usMobId)
{
    m_kModel.SetMobId(usMobId);
    m_bHasMobRow = usMobId != 0xFFFF && CharMobRow::Find(usMobId, m_kMobRow);
    if (!m_bHasMobRow)
        m_kMobRow = CharMobRow();
    // The old look is dropped first, since a new mob without a view or look row would otherwise
    // keep the previous one's.
    m_spNpcLook.reset();
    CharNpcLook kLook;
    if (m_bHasMobRow && m_kMobRow.bHasView && CharNpcLook::Find(m_kMobRow.usLookId, kLook))
        m_spNpcLook = std::make_unique<CharNpcLook>(kLook);
}

void Char::ApplySpawnState(const PlayerSpawnRecord& kRecord)
{
    SetActMode(kRecord.ucActMode);
    m_bActModeChanged = true;
    if (IsHouseMode())
    {
        m_byHouseKind = kRecord.Shape()[0];
        if (kRecord.ucActMode == 5)
            m_bHouseFlag = kRecord.HouseFlag() ? 1 : 0;
        BuildHouseModel();
        return;
    }
    m_spRoot->SetAppCulled(true);
    // A character seen again takes up the action its record names, at the time already spent in it.
    ActionViewRow kAction;
    if (kRecord.ucAction != 0xFF && ActionViewRow::Find(kRecord.ucAction, kAction))
    {
        // The motion must be started first, because StopMotion does nothing in mode 0.
        // Milliseconds become seconds: 2500 freezes the motion at 2.5.
        PlayActionView(kAction.usId);
        StopMotion(true, float(kRecord.usActionMs) * 0.001f);
    }
}

bool Char::IsMob() const
{
    return !m_bIsPlayer && !IsHouseMode();
}

// Kind 4 alone is enough, without a mob row; otherwise it takes a mob whose row carries the flag.
bool Char::IsNpc() const
{
    return m_byKind == 4 || (IsMob() && m_bHasMobRow && m_kMobRow.bNpcLike);
}

bool Char::IsNpcOfViewKind5() const
{
    return IsNpc() && IsMob() && m_bHasMobRow && m_kMobRow.bHasView && m_kMobRow.uiViewKind == 5;
}

bool Char::IsMobOfType8To10() const
{
    return IsMob() && m_bHasMobRow && m_kMobRow.uiMobType >= 8 && m_kMobRow.uiMobType <= 10;
}

// Zero stands for no override, so an override can never turn a character into class 0.
uint8_t Char::GetClassId() const
{
    return m_byClassOverride != 0 ? m_byClassOverride : m_kModel.GetClassId();
}

int32_t Char::GetMobLevel() const
{
    if (m_bIsPlayer || IsHouseMode() || !m_bHasMobRow)
        return 1;
    return int32_t(m_kMobRow.uiLevel);
}

// This asks the model's own class, so an override from GetClassId does not change the answer.
bool Char::IsNonCombatant() const
{
    return m_bDoor || (m_kModel.GetClassId() == 0 && IsNpcOfViewKind5());
}

bool Char::IsNotAttackable() const
{
    return IsNonCombatant() || (IsMob() && m_bHasMobRow && m_kMobRow.uiMobType == 11);
}

// NPCs get 500 more than the map's range: 1500 instead of 1000, or 5000 on the far-seeing map.
float Char::GetViewRange() const
{
    return IsNpc() ? m_fViewRange + 500.0f : m_fViewRange;
}

namespace
{
// The sequence numbers of server values: the first one is always taken, a number below 10000
// after one above 60000 has wrapped, otherwise only a greater number is newer.
bool IsNewerSequence(uint32_t uiLast, uint16_t usSequence)
{
    // After 65000, number 12 is taken as wrapped but 20000 is refused as old; after 500, another
    // 500 is refused as a repeat. The starting marker lies above 16 bits, so no real number can
    // equal it.
    return uiLast == 0xFFFF0000u || (uiLast > 60000 && usSequence < 10000) || usSequence > uiLast;
}
}  // namespace

// HP and TotHp keep separate counters, so a late report of one is not refused because of the
// other. False means the value was out of date and nothing changed.
bool Char::ApplyServerHP(uint16_t usSequence, int32_t iHp)
{
    if (!IsNewerSequence(m_uiHpSeq, usSequence))
        return false;
    m_uiHpSeq = usSequence;
    // The main character's HP is also the player's own (the status window's and the death test's).
    if (this == g_PKMAINCHAR)
        PlayerCharData::Get().SetHP(iHp);
    SetHp(iHp);
    return true;
}

bool Char::ApplyServerTotHp(uint16_t usSequence, int32_t iHp)
{
    if (!IsNewerSequence(m_uiTotHpSeq, usSequence))
        return false;
    m_uiTotHpSeq = usSequence;
    SetTotHp(iHp);
    return true;
}

void Char::SetTitleText(const char* pcText)
{
    // The text is copied as it stands ("%s" of it): a title never acts as a format.
    m_kTitle = pcText != nullptr ? pcText : "";
}

const char* Char::GetViewTitle() const
{
    return IsNpcOfViewKind5() ? m_acViewTitle : "";
}

// The buffer is zeroed and the copy stops one byte short, so a long title is cut and still
// terminated. Null clears the title.
void Char::SetViewTitle(const char* pcText)
{
    if (!IsNpcOfViewKind5())
        return;
    std::memset(m_acViewTitle, 0, sizeof(m_acViewTitle));
    if (pcText != nullptr)
        std::strncpy(m_acViewTitle, pcText, sizeof(m_acViewTitle) - 1);
}

void Char::SetPackedRecordValues(const uint32_t auiValues[7], uint16_t usLast, bool bFlag)
{
    std::copy(auiValues, auiValues + 7, m_auiHouseValues);
    // Only the low byte is kept: 0x0102 is stored as 0x02.
    m_byHouseLastValue = uint8_t(usLast & 0xFF);
    m_bHouseFlag = bFlag ? 1 : 0;
}

// The coordinates are filled in even when the flag is false, so callers must look at the flag
// before using them.
void Char::GetServerPosition(float& rfX, float& rfY, bool& rbFlag) const
{
    rfX = m_kServerPosition.x;
    rfY = m_kServerPosition.y;
    rbFlag = m_bServerPosition;
}

bool Char::IsOscillationTarget(uint32_t uiKind) const
{
    // The main character is recognised by handle, not by pointer, so another object with the same
    // handle also counts.
    const bool bMain = g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetHandle() == m_usHandle;
    // The party is told by name; its flag is the party setting (a party that shares its shakes).
    PartyInfo& kParty = PartyInfo::Get();
    const bool bInParty = kParty.FindMember(MakePartyName(m_acName)) != nullptr;
    const bool bPartyFlag = kParty.GetPartySetting() != 0;
    switch (uiKind)
    {
    case 1:
    case 5:
        // Anything that is not a player is a target. Another player is one only when membership
        // and flag agree: a member with the flag set or an outsider with it clear. The main
        // character is left out.
        return !(m_bIsPlayer && ((!bInParty && bPartyFlag) || (bInParty && !bPartyFlag) || bMain));
    case 2:
    case 6:
        // Here the main character is always a target, and party members join only while the flag
        // is set.
        return (bInParty && bPartyFlag) || bMain;
    default:
        return true;
    }
}
