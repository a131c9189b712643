#pragma once
// Action records and action files. An action is a named, timed use of one animation sequence:
// each record ties an action name to a sequence id and carries up to three effects and two
// sounds released at given times into the sequence.
//
// File layout (little-endian): a 4-byte count N, then N records of 352 bytes. A file whose size
// is not exactly 4 + N x 352 is refused whole; texts are copied terminated from their fixed
// fields. A record keeps its 352 raw bytes too (the sound manager plays its sounds from them).
//
// Tables are kept by the registry below: player tables loaded at start-up, monster and riding
// tables on first use; all live until ReleaseActionTables. Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct CharItemInfo;

struct ActionRecord
{
    static constexpr size_t kSize = 352;
    static constexpr size_t kNameField = 33;
    static constexpr uint32_t kEffectCount = 3;
    static constexpr uint32_t kSoundCount = 2;

    uint16_t usTextKeyCheck = 0;
    char acSequence[kNameField] = {};
    char acAction[kNameField] = {};
    int32_t iWeaponMask = -1;
    int32_t iSequenceId = -2;
    char aacEffects[kEffectCount][kNameField] = {};
    int32_t aiEffectAttach[kEffectCount] = {};
    int32_t aiEffectTimeMs[kEffectCount] = {};
    int32_t aiEffectValue[kEffectCount] = {};
    char aacSounds[kSoundCount][kNameField] = {};
    int32_t aiSoundAttach[kSoundCount] = {};
    uint32_t auiSoundTimeMs[kSoundCount] = {};
    uint32_t uiRandomSound = 0;
    std::array<uint8_t, kSize> aucRaw = {};

    // Effect or sound name at the index, or null when it is "-", empty or out of range.
    const char* GetEffect(uint32_t uiIndex) const;
    const char* GetSound(uint32_t uiIndex) const;
    // The check character the text keys of this record must carry: the low four bits of the sum
    // of the four nibbles of the check value, as a lowercase hexadecimal digit.
    char GetTextKeyCheckChar() const;
    // The sequence returns to the idle before the next action starts (name begins with '&').
    bool ReturnsToIdle() const { return acSequence[0] == '&'; }

    // Parses one record (exactly kSize bytes); false when short.
    static bool Read(std::span<const uint8_t> kBytes, ActionRecord& rkOut);
    // The record's fields laid out in kSize bytes (unread spans zero).
    void Write(std::vector<uint8_t>& rkOut) const;
};

class ActionTable
{
public:
    // Parses a whole file; null when its size is not 4 + N x 352.
    static std::unique_ptr<ActionTable> Parse(std::span<const uint8_t> kBytes, const char* pcBaseName);
    // Reads the file; null when it cannot be opened or is refused.
    static std::unique_ptr<ActionTable> Load(const char* pcPath, const char* pcBaseName);
    // The file bytes of the records.
    static std::vector<uint8_t> Write(const std::vector<ActionRecord>& kRecords);

    const ActionRecord* FindById(int32_t iSequenceId) const;
    // Exact (case-sensitive) lookup of the sequence name.
    const ActionRecord* FindBySequenceName(const char* pcName) const;
    // The first record named so (case-insensitive); with bUseMask only one whose weapon mask
    // accepts the weapon bits of the row (0 without a row).
    const ActionRecord* FindAction(const char* pcName, const CharItemInfo* pkWeapon, bool bUseMask) const;

    size_t GetCount() const { return m_kRecords.size(); }
    const ActionRecord& GetRecord(size_t uiIndex) const { return m_kRecords[uiIndex]; }
    const std::string& GetBaseName() const { return m_kBaseName; }

private:
    std::vector<ActionRecord> m_kRecords;
    std::string m_kBaseName;
};

// The weapon bits of an item row: by its weapon kind and two-hand flag (kind 15 by its name).
uint32_t GetWeaponBits(const CharItemInfo* pkWeapon);

// ---- Registry ------------------------------------------------------------------------------
// "<character folder>Action\<base>.dat".
std::string GetActionFilePath(const char* pcBaseName);
// Loads the eight player files ("Fighter-M" ... "Mage-F"), a missing one skipped; answers
// whether any loaded.
bool LoadPlayerActionTables();
// Player table by the class line of the class id and the gender (1 male, other female).
const ActionTable* GetPlayerActionTable(uint8_t ucClassId, uint8_t ucGender);
// Loaded on first use from the monster's view row model name (or the riding row's name) and
// kept; null without a row or a file.
const ActionTable* GetMobActionTable(uint16_t usMobId);
const ActionTable* GetRidingActionTable(uint16_t usRidingId);
void ReleaseActionTables();
