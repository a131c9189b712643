// Characters made from the zone server's spawn records: players (created or refreshed now,
// their models finished later through the pending-build queue), monsters and NPCs, and doors.
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/scene/NiNode.h"
#include "platform/os/ByteReader.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
// The ground point under the record's (x, y); without ground, height 0.
NiPoint3 SpawnPoint(uint32_t uiX, uint32_t uiY)
{
    NiPoint3 kPoint(float(uiX), float(uiY), 0.0f);
    NiPoint3 kGround;
    if (char_world::GetGroundPoint(kPoint.x, kPoint.y, kGround))
        return kGround;
    return kPoint;
}
}  // namespace

// The base direction (0, 1, 0) turned about the vertical axis by the one-byte angle (two
// degrees a step).
NiPoint3 DirectionFromByteAngle(uint8_t ucHeading)
{
    const float fAngle = float(ucHeading) * std::numbers::pi_v<float> * 2.0f / 180.0f;
    return NiPoint3(std::sin(fAngle), std::cos(fAngle), 0.0f);
}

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
        Remove(pkKnown);
    }
    Char* pkChar = new Char;
    if (!pkChar->InitFromSpawnRecord(kRecord))
    {
        delete pkChar;
        return nullptr;
    }
    pkChar->PlaceAt(kPoint, kDirection);
    pkChar->SetGuildId(int32_t(kRecord.uiGuildId));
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
    kEntry.kRecord = kRecord;
    kEntry.usHandle = pkChar->GetHandle();
    kEntry.uiSerial = pkChar->GetSerial();
    m_kPendingBuilds.push_back(kEntry);
    // Back in view before the removal asked for came: it stays.
    m_kRemoveAfterUpdate.erase(pkChar->GetHandle());
    return pkChar;
}

Char* CharMgr::SpawnMob(uint16_t usMobId, uint16_t usHandle, const NiPoint3& kPoint, const NiPoint3& kDirection,
                        bool bDoor, bool bActMode3)
{
    if (Char* pkKnown = FindByHandle(usHandle))
        Remove(pkKnown);
    Char* pkChar = new Char;
    if (bDoor)
    {
        pkChar->SetDoor(true);
        pkChar->GetRoot()->SetAppCulled(false);
    }
    if (!pkChar->InitFromMobId(usMobId, usHandle) || !pkChar->AssembleModel(true, 0))
    {
        delete pkChar;
        return nullptr;
    }
    if (bActMode3)
        pkChar->SetActMode(3);
    pkChar->PlaceAt(kPoint, kDirection);
    Register(pkChar, true);
    return pkChar;
}

Char* CharMgr::SpawnMobFromRecord(const MobSpawnRecord& kRecord)
{
    const NiPoint3 kPoint = SpawnPoint(kRecord.uiX, kRecord.uiY);
    uint8_t ucHeading = kRecord.ucHeading;
    CharMobRow kRow;
    if (CharMobRow::Find(kRecord.usMobId, kRow) && kRow.bNpcLike)
        ucHeading = uint8_t((ucHeading + 90) % 180);
    if (kRecord.usMobId == 0xFFFF)
        return nullptr;
    return SpawnMob(kRecord.usMobId, kRecord.usHandle, kPoint, DirectionFromByteAngle(ucHeading), false,
                    kRecord.ucMode == 3);
}

Char* CharMgr::SpawnDoor(const DoorSpawnRecord& kRecord)
{
    const NiPoint3 kPoint = SpawnPoint(kRecord.uiX, kRecord.uiY);
    const NiPoint3 kDirection = DirectionFromByteAngle(uint8_t((kRecord.ucHeading + 90) % 180));
    if (kRecord.usMobId == 0xFFFF)
        return nullptr;
    Char* pkChar = SpawnMob(kRecord.usMobId, kRecord.usHandle, kPoint, kDirection, true, false);
    if (pkChar == nullptr)
        return nullptr;
    pkChar->SetScale(float(kRecord.usScaleThousandths) * 0.001f);
    pkChar->SetDoorName(kRecord.acName);
    return pkChar;
}

namespace
{
// The records the in-game state skips: its own character's, and players without a class.
bool IsOwnHandle(uint16_t usHandle)
{
    return g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetHandle() == usHandle;
}
}  // namespace

bool CharMgr::OnSpawnPlayer(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    PlayerSpawnRecord kRecord;
    if (!PlayerSpawnRecord::Read(kReader, kRecord))
        return false;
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
        if (SpawnPlayerQueued(kRecord) == nullptr)
            return false;
    }
    return kList.bComplete;
}

bool CharMgr::OnSpawnMob(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    MobSpawnRecord kRecord;
    return MobSpawnRecord::Read(kReader, kRecord) && SpawnMobFromRecord(kRecord) != nullptr;
}

bool CharMgr::OnSpawnMobs(std::span<const uint8_t> kBody)
{
    const SpawnRecordList<MobSpawnRecord> kList = DecodeMobSpawnList(kBody);
    for (const MobSpawnRecord& kRecord : kList.kRecords)
        if (SpawnMobFromRecord(kRecord) == nullptr)
            return false;
    return kList.bComplete;
}

bool CharMgr::OnSpawnDoor(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    DoorSpawnRecord kRecord;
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
