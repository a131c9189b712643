// Characters made from the zone server's spawn records: players (created or refreshed now,
// their models finished later through the pending-build queue), monsters and NPCs, and doors.
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace
{
// The records the in-game state skips: its own character's (no other kind of character takes its
// handle), and players without a class.
bool IsOwnHandle(uint16_t usHandle)
{
    // Before the main character exists no handle counts as its own, so no record is skipped or
    // refused on that ground.
    return g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetHandle() == usHandle;
}

// The ground point under the record's (x, y); without ground, height 0.
NiPoint3 SpawnPoint(uint32_t uiX, uint32_t uiY)
{
    NiPoint3 kPoint(float(uiX), float(uiY), 0.0f);
    NiPoint3 kGround;
    // On a hit the hook's whole point is returned, not just its height set into kPoint.
    if (char_world::GetGroundPoint(kPoint.x, kPoint.y, kGround))
        return kGround;
    return kPoint;
}

// The text at byte 14 of the first MapInfo row whose 12 name bytes (from byte 2) are the
// zero-padded name, or null.
const char* MapTitleByName(const char (&acMap)[13])
{
    // One buffer serves every call, so a returned title lasts only until the next match; the
    // caller must use it before asking again. It holds 32 text bytes and the terminator.
    static char s_acTitle[33];
    const MapInfoTable* pkTable = MapInfoTable::GetInstance();
    if (pkTable == nullptr)
        return nullptr;
    uint8_t aucName[MapInfoTable::kMapNameSize] = {};
    std::memcpy(aucName, acMap, MapInfoTable::kMapNameSize);
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        uint8_t aucRowName[MapInfoTable::kMapNameSize] = {};
        // A row too short to hold the name is passed over like a mismatch, and the search goes on.
        // The whole field is compared, padding included, so "Rou" does not match "RouN".
        if (!kRow.Seek(2) || !kRow.Bytes(aucRowName, sizeof(aucRowName)) ||
            std::memcmp(aucRowName, aucName, sizeof(aucName)) != 0)
            continue;
        s_acTitle[0] = '\0';
        // The length is capped by what the row still holds, so a row that ends early gives a
        // shorter title rather than a read past its end.
        kRow.FieldText(s_acTitle, sizeof(s_acTitle), std::min<size_t>(32, kRow.Remaining()));
        return s_acTitle;
    }
    return nullptr;
}

// Guild, academy and title of a new player: title 0 is no title (its text kept), 10 a weapon
// title, any other the variant of that title's row.
void ApplySpawnIdentity(Char& rkChar, const PlayerSpawnRecord& kRecord)
{
    rkChar.SetGuildId(int32_t(kRecord.uiGuildId));
    rkChar.SetAcademyMember(kRecord.ucAcademy != 0);
    rkChar.SetTitleId(kRecord.ucTitle);
    if (kRecord.ucTitle == 0)
    {
        // Returning here keeps the flag off; the common end of the function would switch it on.
        rkChar.SetNameFlag(false);
        rkChar.SetTitleText(CharacterTitleData::GetTitleText(0, 0));
        return;
    }
    const char* pcText = nullptr;
    if (kRecord.ucTitle == 10)
    {
        // The formatter may not be installed, and calling an empty std::function throws, so it is
        // tested first.
        const auto& kWeaponTitle = CharMgr::WeaponTitleText();
        pcText = kWeaponTitle ? kWeaponTitle(kRecord.usWeaponTitleMob, kRecord.ucTitleVariant) : nullptr;
    }
    else
        pcText = CharacterTitleData::GetTitleText(kRecord.ucTitle, kRecord.ucTitleVariant);
    // A title without text still switches the name flag on, with an empty string in place of null.
    rkChar.SetTitleText(pcText != nullptr ? pcText : "");
    rkChar.SetNameFlag(true);
}
}  // namespace

// The base direction (0, 1, 0) turned about the vertical axis by the one-byte angle (two
// degrees a step).
NiPoint3 DirectionFromByteAngle(uint8_t ucHeading)
{
    // Heading 0 gives (0, 1, 0), 45 is 90 degrees and gives (1, 0, 0), and 90 is 180 degrees and
    // gives (0, -1, 0). 180 steps make a full turn, so larger bytes simply wrap through sine and
    // cosine.
    const float fAngle = float(ucHeading) * std::numbers::pi_v<float> * 2.0f / 180.0f;
    return NiPoint3(std::sin(fAngle), std::cos(fAngle), 0.0f);
}

// A known handle with the same name is only marked spawned, placed and given the record's state;
// action, identity and metamorphosis below are applied to newly made players alone. The model is
// not built here: SpawnPlayerQueued adds the queue entry for that.
Char* CharMgr::SpawnFromMessage(const PlayerSpawnRecord& kRecord)
{
    const NiPoint3 kPoint = SpawnPoint(kRecord.uiX, kRecord.uiY);
    const NiPoint3 kDirection = DirectionFromByteAngle(kRecord.ucHeading);
    if (Char* pkKnown = FindByHandle(kRecord.usHandle))
    {
        if (std::strcmp(pkKnown->GetName(), kRecord.acName) == 0)
        {
            pkKnown->SetSpawned(true);
            pkKnown->PlaceAt(kPoint, kDirection);
            pkKnown->ApplySpawnState(kRecord);
            return pkKnown;
        }
        // The handle now belongs to someone else. Remove deletes the old character, so pkKnown
        // must not be used afterwards, and it has to go before the new one registers under the
        // same handle.
        Remove(pkKnown);
    }
    Char* pkChar = new Char;
    if (!pkChar->InitFromSpawnRecord(kRecord))
    {
        // Nothing is registered yet, so a plain delete is enough and no list or map keeps the
        // pointer.
        delete pkChar;
        return nullptr;
    }
    pkChar->PlaceAt(kPoint, kDirection);
    // The action the player is in the middle of, at the time already spent in it (house modes
    // play none).
    ActionViewRow kAction;
    // 0xFF stands for no action. Find comes last because it fills kAction, which is read only when
    // the row exists.
    if (kRecord.ucActMode != 4 && kRecord.ucActMode != 5 && kRecord.ucAction != 0xFF &&
        ActionViewRow::Find(kRecord.ucAction, kAction))
    {
        pkChar->PlayActionView(kAction.usId);
        // The record counts milliseconds and the motion takes seconds: 1500 becomes 1.5.
        pkChar->StopMotion(true, float(kRecord.usActionMs) * 0.001f);
    }
    ApplySpawnIdentity(*pkChar, kRecord);
    Register(pkChar, true);
    if (kRecord.usMetamorphMob != 0xFFFF)
        pkChar->Metamorphose(kRecord.usMetamorphMob);
    return pkChar;
}

Char* CharMgr::SpawnPlayerQueued(const PlayerSpawnRecord& kRecord)
{
    Char* pkChar = SpawnFromMessage(kRecord);
    if (pkChar == nullptr)
        return nullptr;
    PendingBuild kEntry;
    // The entry keeps its own copy of the record, since the caller's ends with the message while
    // the build runs in a later frame. A refreshed player is queued as well as a new one.
    kEntry.kRecord = kRecord;
    kEntry.usHandle = pkChar->GetHandle();
    kEntry.uiSerial = pkChar->GetSerial();
    m_kPendingBuilds.push_back(kEntry);
    // The academy master comes into view: it carries the academy mark.
    const academy::GuildAcademyData* pkAcademy = GetGuildAcademyData();
    if (pkAcademy != nullptr && pkChar != g_PKMAINCHAR &&
        pkAcademy->IsMaster(CharNameKey::FromBytes(reinterpret_cast<const uint8_t*>(kRecord.acName))))
        AttachAcademyBuff(pkChar);
    // Only the flag: the effect is made when the model is built.
    pkChar->GetModel().SetWeaponEffectOn(kRecord.ucWeaponEffect != 0);
    // Back in view before the removal asked for came: it stays.
    m_kRemoveAfterUpdate.erase(pkChar->GetHandle());
    return pkChar;
}

Char* CharMgr::SpawnMob(uint16_t usMobId, uint16_t usHandle, const NiPoint3& kPoint, const NiPoint3& kDirection,
                        bool bDoor, bool bActMode3)
{
    // A monster, NPC or door never replaces the main character.
    if (IsOwnHandle(usHandle))
        return nullptr;
    // Unlike players, a known mob is not refreshed: whoever holds the handle is deleted and a new
    // character made, even for the same mob id.
    if (Char* pkKnown = FindByHandle(usHandle))
        Remove(pkKnown);
    Char* pkChar = new Char;
    if (bDoor)
    {
        // The door flag is set before the character is initialised and its model assembled, so
        // both steps already run on a door.
        pkChar->SetDoor(true);
        pkChar->GetRoot()->SetAppCulled(false);
    }
    // The model is assembled only when the mob id was accepted. If either step fails the character
    // is deleted while still unregistered, but the former holder of the handle is already gone.
    if (!pkChar->InitFromMobId(usMobId, usHandle) || !pkChar->AssembleModel(true, 0))
    {
        delete pkChar;
        return nullptr;
    }
    if (bActMode3)
        pkChar->SetActMode(3);
    pkChar->PlaceAt(kPoint, kDirection);
    pkChar->StartActionSequence(true);
    if (pkChar->HasNpcLookAction())
    {
        pkChar->PlayNpcLookSequence(false);
        // PlayNpcSequence searches this list. It holds plain pointers, so an entry has to leave it
        // before its character is deleted.
        if (pkChar->NpcLookHasFlag())
            m_kNpcSequenceMobs.push_back(pkChar);
    }
    Register(pkChar, true);
    return pkChar;
}

Char* CharMgr::SpawnMobFromRecord(const MobSpawnRecord& kRecord)
{
    const NiPoint3 kPoint = SpawnPoint(kRecord.uiX, kRecord.uiY);
    uint8_t ucHeading = kRecord.ucHeading;
    CharMobRow kRow;
    // NPC-like mobs are turned half round: 90 steps of two degrees are 180 degrees. Heading 100
    // becomes 190 % 180 = 10, so 200 degrees turns into 20. The sum is an int, so it cannot
    // overflow the byte before the remainder is taken.
    if (CharMobRow::Find(kRecord.usMobId, kRow) && kRow.bNpcLike)
        ucHeading = uint8_t((ucHeading + 90) % 180);
    // Refused here, before SpawnMob could remove the character that now holds the handle.
    if (kRecord.usMobId == 0xFFFF)
        return nullptr;
    Char* pkChar = SpawnMob(kRecord.usMobId, kRecord.usHandle, kPoint, DirectionFromByteAngle(ucHeading), false,
                            kRecord.ucMode == 3);
    if (pkChar == nullptr)
        return nullptr;
    // The kind decides how the extra bytes are read: 1 is a map name, 0 the abnormal-state bits;
    // with another kind they are ignored. A map name not found in the table leaves the view title
    // alone.
    if (kRecord.ucExtraKind == 1)
    {
        // A portal NPC shows the name of the map it leads to.
        char acMap[13] = {};
        kRecord.MapName(acMap);
        if (const char* pcTitle = MapTitleByName(acMap))
            pkChar->SetViewTitle(pcTitle);
    }
    else if (kRecord.ucExtraKind == 0)
    {
        for (uint32_t i = 0; i < PlayerSpawnRecord::kAbStateCount; ++i)
            if (kRecord.HasAbState(i))
                pkChar->AddAbState(i, -1.0f, false);
    }
    return pkChar;
}

Char* CharMgr::SpawnDoor(const DoorSpawnRecord& kRecord)
{
    const NiPoint3 kPoint = SpawnPoint(kRecord.uiX, kRecord.uiY);
    // Doors get the same half turn as NPC-like mobs, but without a table look-up.
    const NiPoint3 kDirection = DirectionFromByteAngle(uint8_t((kRecord.ucHeading + 90) % 180));
    if (kRecord.usMobId == 0xFFFF)
        return nullptr;
    Char* pkChar = SpawnMob(kRecord.usMobId, kRecord.usHandle, kPoint, kDirection, true, false);
    if (pkChar == nullptr)
        return nullptr;
    // 1000 is full size, 1500 gives 1.5.
    pkChar->SetScale(float(kRecord.usScaleThousandths) * 0.001f);
    pkChar->SetDoorName(kRecord.acName);
    // A state above 2 sets neither stance.
    if (kRecord.ucState == 0)
        pkChar->SetDoorStancePeace();
    else if (kRecord.ucState == 1 || kRecord.ucState == 2)
        pkChar->SetDoorStanceBattle();
    return pkChar;
}

bool CharMgr::OnSpawnPlayer(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    PlayerSpawnRecord kRecord;
    if (!PlayerSpawnRecord::Read(kReader, kRecord))
        return false;
    // A skipped record counts as handled, so the answer is true although no character was made.
    if (IsOwnHandle(kRecord.usHandle) || kRecord.ucClass == 0)
        return true;
    return SpawnPlayerQueued(kRecord) != nullptr;
}

bool CharMgr::OnSpawnPlayers(std::span<const uint8_t> kBody)
{
    const SpawnRecordList<PlayerSpawnRecord> kList = DecodePlayerSpawnList(kBody);
    for (const PlayerSpawnRecord& kRecord : kList.kRecords)
    {
        if (IsOwnHandle(kRecord.usHandle) || kRecord.ucClass == 0)
            continue;
        // Players spawned before the failing record stay; the records after it are not tried.
        if (SpawnPlayerQueued(kRecord) == nullptr)
            return false;
    }
    // A list cut short answers false here even though all its whole records were spawned or
    // skipped.
    return kList.bComplete;
}

bool CharMgr::OnSpawnMob(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    MobSpawnRecord kRecord;
    if (!MobSpawnRecord::Read(kReader, kRecord))
        return false;
    // The own handle is tested first, so such a record succeeds without reaching SpawnMob, which
    // would refuse it.
    return IsOwnHandle(kRecord.usHandle) || SpawnMobFromRecord(kRecord) != nullptr;
}

bool CharMgr::OnSpawnMobs(std::span<const uint8_t> kBody)
{
    const SpawnRecordList<MobSpawnRecord> kList = DecodeMobSpawnList(kBody);
    for (const MobSpawnRecord& kRecord : kList.kRecords)
    {
        if (IsOwnHandle(kRecord.usHandle))
            continue;
        if (SpawnMobFromRecord(kRecord) == nullptr)
            return false;
    }
    return kList.bComplete;
}

bool CharMgr::OnSpawnDoor(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    DoorSpawnRecord kRecord;
    // There is no own-handle test here: SpawnMob refuses such a door, so the answer is false, not
    // true as for a mob.
    return DoorSpawnRecord::Read(kReader, kRecord) && SpawnDoor(kRecord) != nullptr;
}

bool CharMgr::OnSpawnDoors(std::span<const uint8_t> kBody)
{
    const SpawnRecordList<DoorSpawnRecord> kList = DecodeDoorSpawnList(kBody);
    bool bAll = kList.bComplete;
    for (const DoorSpawnRecord& kRecord : kList.kRecords)
        bAll = SpawnDoor(kRecord) != nullptr && bAll;
    return bAll;
}

bool CharMgr::SetQueuedAbStateBit(uint16_t usHandle, uint32_t uiStateIndex, bool bSet)
{
    if (uiStateIndex >= PlayerSpawnRecord::kAbStateCount)
        return false;
    for (PendingBuild& rkEntry : m_kPendingBuilds)
    {
        // An entry whose character has left, or whose handle has passed to another, fails FindKept
        // and is passed over.
        if (rkEntry.usHandle != usHandle || FindKept(rkEntry.usHandle, rkEntry.uiSerial) == nullptr)
            continue;
        // State 10 lies in byte 10 / 8 = 1 at bit 10 % 8 = 2, so the mask is 4. Only the queued
        // copy changes; the character itself is not touched.
        uint8_t& rucByte = rkEntry.kRecord.aucAbStates[uiStateIndex / 8];
        const uint8_t ucBit = uint8_t(1u << (uiStateIndex % 8));
        rucByte = bSet ? uint8_t(rucByte | ucBit) : uint8_t(rucByte & ~ucBit);
        return true;
    }
    return false;
}

bool CharMgr::PlayNpcSequence(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    const uint16_t usMobId = kReader.U16();
    const int32_t iSequence = kReader.I32();
    const uint8_t ucValue = kReader.U8();
    // One check after the three reads covers them all, before any value is used; bytes beyond the
    // seven are ignored.
    if (!kReader.Ok())
        return false;
    // Several NPCs may share a mob id; the one spawned earliest is found first, as SpawnMob
    // appends.
    for (Char* pkChar : m_kNpcSequenceMobs)
        if (pkChar->GetModel().GetMobId() == usMobId)
        {
            pkChar->PlayNpcAction(iSequence, ucValue);
            return true;
        }
    return false;
}

// The reference lets start-up code install the formatter by assignment. It is empty until then,
// and as a function static it is made on the first call.
std::function<const char*(uint16_t usMobId, int iVariant)>& CharMgr::WeaponTitleText()
{
    static std::function<const char*(uint16_t, int)> s_kFormat;
    return s_kFormat;
}
