#pragma once
// CharMgr: the registry of every character the client has: the player's own (MainChar, always
// the first entry), the players, monsters, NPCs and doors of the zone, and the front-end preview
// figures. It owns them (deleting through Char's virtual destructor on removal), finds them by
// handle, name or root node, runs their per-frame update and finishes the models of newly seen
// players through a queue, at most one every second frame. Zone characters are also registered
// with the world map's scene through the world hooks.
//
// Kept references: a pending build remembers its character by handle and serial, never by a
// pointer that a new character at the same address would match.
//
// One instance (Get); Reset empties it for tests. Main thread only; no operation throws.
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <span>

#include "client/app/helpers/IntervalTimer.h"
#include "client/characters/manager/SpawnRecords.h"

class Char;
class MainChar;
class NiAVObject;
class NiPoint3;

// 1 at program start: quest handlers set it; each NPC's update refreshes its quest mark while it
// is set; ProcessSpawnQueue clears it after every character has updated.
extern uint8_t QuestMarksDirty;

// The base direction (0, 1, 0) turned about the vertical axis by a one-byte heading (two
// degrees a step).
NiPoint3 DirectionFromByteAngle(uint8_t ucHeading);

class CharMgr
{
public:
    static CharMgr& Get();
    // Removes and deletes every character and puts every field back to its start value.
    void Reset();

    // ---- Lookup ---------------------------------------------------------------------------
    // 0xFFFF gives null; then the handle map, the main character, and the list in order.
    Char* FindByHandle(uint16_t usHandle) const;
    // The first character in list order whose name equals the text (null for null).
    Char* FindByName(const char* pcName) const;
    // As FindByName over a 16-byte name field (not terminated when full).
    Char* FindByName16(const char (&acName)[16]) const;
    // The pointer when it is registered, else null.
    Char* Contains(const Char* pkChar) const;
    // The character whose root node is the object, else null.
    Char* FindBySceneNode(const NiAVObject* pkNode) const;
    // The character that still has the handle and the serial (a kept reference), else null.
    Char* FindKept(uint16_t usHandle, uint64_t uiSerial) const;
    // The character under the mouse cursor, as the in-game state's pointer pick of the frame
    // names it (null: none). Kept by handle and serial, so a character that leaves is no longer
    // named; Reset forgets it.
    void SetCursorChar(const Char* pkChar);
    Char* GetCursorChar() const;

    // ---- Creation -------------------------------------------------------------------------
    bool CreateMainChar();

    // ---- Removal --------------------------------------------------------------------------
    void Remove(Char* pkChar);
    bool RemoveByHandle(uint16_t usHandle);
    // Everyone but the main character (nothing at all on an empty list).
    void RemoveAll();
    // Every character after the first that is not an NPC.
    void RemoveNonNpcs();
    // The outline switch for the characters' shading, and every character's model shaded again
    // by it (gate monsters and "KQ_Gate5" keep theirs).
    void ReapplyOutlineShading(bool bOutline);
    void RemoveEveryone();
    // RemoveEveryone, then no main character.
    void ReleaseAll();
    // The character of the handle is removed right after its next update (department 7
    // command 14), whether or not one has it now.
    void RemoveAfterUpdate(uint16_t usHandle) { m_kRemoveAfterUpdate.insert(usHandle); }

    // ---- Per frame ------------------------------------------------------------------------
    // Builds at most one pending player model (never in two frames running), updates every
    // character in list order, removes the ones asked to go after their update, animates the
    // shown ones (UpdateAnimations), clears QuestMarksDirty.
    void ProcessSpawnQueue(float fTime);
    // Char::Update of every character (front-end screens).
    void UpdateAll(float fTime);
    // The frame's animation step: Char::UpdateAnimation with a new render stamp (never 0) on
    // every shown character (in view, or its root not culled), in list order.
    void UpdateAnimations();
    // Runs the pending build of the character now; false when none is waiting.
    bool BuildPendingNow(const Char* pkChar);

    // ---- Spawning from zone messages (CharMgr_spawn.cpp) ------------------------------------
    // A player: refreshed when its handle and name are known, else created (its model waits in
    // the pending-build queue with SpawnPlayerQueued). Null when the record is refused.
    Char* SpawnFromMessage(const PlayerSpawnRecord& kRecord);
    Char* SpawnPlayerQueued(const PlayerSpawnRecord& kRecord);
    Char* SpawnMob(uint16_t usMobId, uint16_t usHandle, const NiPoint3& kPoint, const NiPoint3& kDirection,
                   bool bDoor, bool bActMode3);
    Char* SpawnMobFromRecord(const MobSpawnRecord& kRecord);
    Char* SpawnDoor(const DoorSpawnRecord& kRecord);
    // The message bodies of department 7: a single record (6, 8, 15) or a count byte and records
    // (7, 9, 16). A short record is dropped; a list spawns its whole records in order and stops
    // at the first that yields no character. True when every record claimed produced one.
    bool OnSpawnPlayer(std::span<const uint8_t> kBody);
    bool OnSpawnPlayers(std::span<const uint8_t> kBody);
    bool OnSpawnMob(std::span<const uint8_t> kBody);
    bool OnSpawnMobs(std::span<const uint8_t> kBody);
    bool OnSpawnDoor(std::span<const uint8_t> kBody);
    bool OnSpawnDoors(std::span<const uint8_t> kBody);

    // The abnormal-state bit (0 to 390) of a player whose build still waits, set or cleared in
    // its queued record; false when no build of the handle waits.
    bool SetQueuedAbStateBit(uint16_t usHandle, uint32_t uiStateIndex, bool bSet);
    // The server's sequence for an NPC: body {16-bit mob id, 32-bit sequence, byte value}; the
    // first NPC of the flagged-look list with that mob id plays it. False for a short body or
    // when no such NPC is listed.
    bool PlayNpcSequence(std::span<const uint8_t> kBody);
    // The text of a weapon title (MobInfo id, variant) for players spawned with title id 10;
    // without it such a title is empty.
    static std::function<const char*(uint16_t usMobId, int iVariant)>& WeaponTitleText();

    // ---- State for the in-game state and tests ---------------------------------------------
    const std::list<Char*>& GetChars() const { return m_kChars; }
    size_t GetPendingBuildCount() const { return m_kPendingBuilds.size(); }
    bool IsRemovalRequested(uint16_t usHandle) const { return m_kRemoveAfterUpdate.count(usHandle) != 0; }
    size_t GetNpcSequenceMobCount() const { return m_kNpcSequenceMobs.size(); }
    bool IsMapReady() const { return m_bMapReady != 0; }
    void SetMapReady(bool bReady) { m_bMapReady = bReady ? 1 : 0; }
    // Set while the client changes zone (from the zone link until the new map is ready): the
    // in-game look-ups find nobody meanwhile.
    bool IsChangingZone() const { return m_bChangingZone != 0; }
    void SetChangingZone(bool bChanging) { m_bChangingZone = bChanging ? 1 : 0; }
    bool AreOthersHidden() const { return m_bOthersHidden != 0; }
    void SetOthersHidden(bool bHidden) { m_bOthersHidden = bHidden ? 1 : 0; }
    IntervalTimer& GetHideToggleTimer() { return m_kHideToggleTimer; }
    // Adds a character made elsewhere (front-end figures, tests) to the list and maps.
    void Register(Char* pkChar, bool bWithWorld);

private:
    struct PendingBuild
    {
        PlayerSpawnRecord kRecord;
        uint16_t usHandle = 0xFFFF;
        uint64_t uiSerial = 0;
    };

    CharMgr();
    ~CharMgr();
    CharMgr(const CharMgr&) = delete;
    CharMgr& operator=(const CharMgr&) = delete;

    void RunPendingBuild(Char* pkChar, const PendingBuild& kEntry);
    void RemoveFrom(std::list<Char*>::iterator kFirst);

    std::deque<PendingBuild> m_kPendingBuilds;
    std::set<uint16_t> m_kRemoveAfterUpdate;
    uint32_t m_uiRenderStamp = 0;
    std::list<Char*> m_kChars;
    uint8_t m_bMapReady = 0;
    uint8_t m_bOthersHidden = 0;
    uint8_t m_bChangingZone = 0;
    IntervalTimer m_kHideToggleTimer;
    std::list<Char*> m_kNpcSequenceMobs;
    std::map<const NiAVObject*, Char*> m_kByNode;
    std::map<uint16_t, Char*> m_kByHandle;
    int32_t m_iBuildTick = 0;
    uint16_t m_usCursorHandle = 0xFFFF;
    uint64_t m_uiCursorSerial = 0;
};

// The two character distance settings the application sets at start-up (60 and 115); kept for
// the characters' use, untouched by CharMgr::Reset.
void SetCharDistanceSettings(float fFirst, float fSecond);
void GetCharDistanceSettings(float& rfFirst, float& rfSecond);

