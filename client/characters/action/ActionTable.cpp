/*
 * Turns action files into tables of fixed-size records and finds records in them by sequence id,
 * by sequence name, or by action name and weapon. For a named table, LoadNamed checks the name and
 * builds the path, Load reads the file, Parse checks the record count and ActionRecord::Read
 * decodes each record. Player tables exist only after LoadPlayerActionTables has run, while mob
 * and riding tables are loaded at the first request for their id. The registry owns these tables
 * and hands out plain pointers, which stay good until the table is replaced or ReleaseActionTables
 * runs.
 */
#include "client/characters/action/ActionTable.h"

#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharTableRows.h"
#include "engine/core/system/NiSystem.h"
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/File.h"

#include <cstring>
#include <map>

namespace
{
// Larger than any action file the game ships (a few hundred records).
constexpr uint64_t kMaxActionFileBytes = 4 + 65536ull * ActionRecord::kSize;

struct ActionRegistry
{
    std::map<uint32_t, std::unique_ptr<ActionTable>> kPlayers;
    std::map<uint16_t, std::unique_ptr<ActionTable>> kMobs;
    std::map<uint16_t, std::unique_ptr<ActionTable>> kRidings;
};

ActionRegistry& Registry()
{
    static ActionRegistry s_kRegistry;
    return s_kRegistry;
}

// An empty field and any text starting with '-' both count as no name, so callers need only test
// for null.
const char* NameOrNull(const char* pcName)
{
    return pcName[0] != 0 && pcName[0] != '-' ? pcName : nullptr;
}
}  // namespace

const char* ActionRecord::GetEffect(uint32_t uiIndex) const
{
    return uiIndex < kEffectCount ? NameOrNull(aacEffects[uiIndex]) : nullptr;
}

const char* ActionRecord::GetSound(uint32_t uiIndex) const
{
    return uiIndex < kSoundCount ? NameOrNull(aacSounds[uiIndex]) : nullptr;
}

// Adds the four hex digits of the check value and keeps the low four bits of the sum as one
// lowercase hex digit. For 0x1A2F that is 1 + 10 + 2 + 15 = 28, or 0x1C, which gives 'c'.
// ActionMgr::OnTextKey compares it with the second character of a key.
char ActionRecord::GetTextKeyCheckChar() const
{
    const uint32_t uiSum = (usTextKeyCheck & 0xF) + ((usTextKeyCheck >> 4) & 0xF) + ((usTextKeyCheck >> 8) & 0xF) +
                           ((usTextKeyCheck >> 12) & 0xF);
    return "0123456789abcdef"[uiSum & 0xF];
}

bool ActionRecord::Read(std::span<const uint8_t> kBytes, ActionRecord& rkOut)
{
    // A longer span is accepted and only its first kSize bytes count; a shorter one is refused
    // before rkOut is touched.
    if (kBytes.size() < kSize)
        return false;
    ByteReader kReader(kBytes.first(kSize));
    rkOut.usTextKeyCheck = kReader.U16();
    kReader.FieldText(rkOut.acSequence, kNameField, kNameField);
    kReader.FieldText(rkOut.acAction, kNameField, kNameField);
    rkOut.iWeaponMask = kReader.I32();
    // The seeks step over bytes that have no field of their own: 72 to 107 here, and later 112 to
    // 115, 215, 240 to 251 and 330 to 331.
    kReader.Seek(108);
    rkOut.iSequenceId = kReader.I32();
    kReader.Seek(116);
    for (auto& acEffect : rkOut.aacEffects)
        kReader.FieldText(acEffect, kNameField, kNameField);
    kReader.Seek(216);
    for (int32_t& iAttach : rkOut.aiEffectAttach)
        iAttach = kReader.I32();
    for (int32_t& iTime : rkOut.aiEffectTimeMs)
        iTime = kReader.I32();
    kReader.Seek(252);
    for (int32_t& iValue : rkOut.aiEffectValue)
        iValue = kReader.I32();
    for (auto& acSound : rkOut.aacSounds)
        kReader.FieldText(acSound, kNameField, kNameField);
    kReader.Seek(332);
    for (int32_t& iAttach : rkOut.aiSoundAttach)
        iAttach = kReader.I32();
    for (uint32_t& uiTime : rkOut.auiSoundTimeMs)
        uiTime = kReader.U32();
    rkOut.uiRandomSound = kReader.U32();
    // The raw copy keeps the skipped bytes reachable; PlayActionEffect takes its attach flags from
    // bytes 240 to 251 this way.
    std::memcpy(rkOut.aucRaw.data(), kBytes.data(), kSize);
    // AtEnd ties the field layout to kSize: a field added or resized without adjusting the rest
    // makes the read fail.
    return kReader.Ok() && kReader.AtEnd();
}

// Appends one record to rkOut in the layout Read expects, so the two must change together. The
// fills put zeros in the ranges Read seeks past; aucRaw is not consulted.
void ActionRecord::Write(std::vector<uint8_t>& rkOut) const
{
    ByteWriter kWriter;
    kWriter.U16(usTextKeyCheck);
    kWriter.FieldText(acSequence, kNameField);
    kWriter.FieldText(acAction, kNameField);
    kWriter.I32(iWeaponMask);
    kWriter.Fill(0, 36);
    kWriter.I32(iSequenceId);
    kWriter.Fill(0, 4);
    for (const auto& acEffect : aacEffects)
        kWriter.FieldText(acEffect, kNameField);
    kWriter.Fill(0, 1);
    for (int32_t iAttach : aiEffectAttach)
        kWriter.I32(iAttach);
    for (int32_t iTime : aiEffectTimeMs)
        kWriter.I32(iTime);
    kWriter.Fill(0, 12);
    for (int32_t iValue : aiEffectValue)
        kWriter.I32(iValue);
    for (const auto& acSound : aacSounds)
        kWriter.FieldText(acSound, kNameField);
    kWriter.Fill(0, 2);
    for (int32_t iAttach : aiSoundAttach)
        kWriter.I32(iAttach);
    for (uint32_t uiTime : auiSoundTimeMs)
        kWriter.U32(uiTime);
    kWriter.U32(uiRandomSound);
    const std::span<const uint8_t> kBytes = kWriter.Bytes();
    rkOut.insert(rkOut.end(), kBytes.begin(), kBytes.end());
}

// The count is multiplied in 64 bits, so a huge one cannot wrap round to match a small file, and
// it is checked before the records are allocated. Four zero bytes give a valid table without
// records.
std::unique_ptr<ActionTable> ActionTable::Parse(std::span<const uint8_t> kBytes, const char* pcBaseName)
{
    ByteReader kReader(kBytes);
    const uint32_t uiCount = kReader.U32();
    // The count must account for every byte: a short, long or over-counted file is refused.
    if (!kReader.Ok() || kReader.Remaining() != uint64_t(uiCount) * ActionRecord::kSize)
        return nullptr;
    std::unique_ptr<ActionTable> pkTable(new ActionTable);
    pkTable->m_kBaseName = pcBaseName ? pcBaseName : "";
    pkTable->m_kRecords.resize(uiCount);
    for (ActionRecord& kRecord : pkTable->m_kRecords)
        if (!ActionRecord::Read(kReader.Span(ActionRecord::kSize), kRecord))
            return nullptr;
    return pkTable;
}

std::unique_ptr<ActionTable> ActionTable::Load(const char* pcPath, const char* pcBaseName)
{
    const auto kBytes = os::ReadWholeFile(pcPath, kMaxActionFileBytes);
    if (!kBytes)
        return nullptr;
    return Parse(*kBytes, pcBaseName);
}

std::vector<uint8_t> ActionTable::Write(const std::vector<ActionRecord>& kRecords)
{
    std::vector<uint8_t> kOut;
    ByteWriter kCount;
    kCount.U32(uint32_t(kRecords.size()));
    kOut.assign(kCount.Bytes().begin(), kCount.Bytes().end());
    for (const ActionRecord& kRecord : kRecords)
        kRecord.Write(kOut);
    return kOut;
}

// The first match in file order wins. The pointer leads into the table's own vector, so it lives
// no longer than the table.
const ActionRecord* ActionTable::FindById(int32_t iSequenceId) const
{
    for (const ActionRecord& kRecord : m_kRecords)
        if (kRecord.iSequenceId == iSequenceId)
            return &kRecord;
    return nullptr;
}

// The case of the name matters here, unlike in FindAction.
const ActionRecord* ActionTable::FindBySequenceName(const char* pcName) const
{
    if (!pcName)
        return nullptr;
    for (const ActionRecord& kRecord : m_kRecords)
        if (std::strcmp(kRecord.acSequence, pcName) == 0)
            return &kRecord;
    return nullptr;
}

// Takes the first record in file order whose action name matches and, with bUseMask, whose weapon
// mask fits, so the order of records in the file decides between several candidates.
const ActionRecord* ActionTable::FindAction(const char* pcName, const CharItemInfo* pkWeapon, bool bUseMask) const
{
    if (!pcName)
        return nullptr;
    const uint32_t uiBits = GetWeaponBits(pkWeapon);
    for (const ActionRecord& kRecord : m_kRecords)
    {
        if (CompareNoCase(kRecord.acAction, pcName) != 0)
            continue;
        // Mask -1 fits anything, and mask 0 fits only when the weapon gives no bits, which
        // includes having no weapon. Otherwise one shared bit is enough: mask 3 accepts type 1
        // with the two-handed flag (2) or without it (1).
        if (!bUseMask || kRecord.iWeaponMask == -1 || (kRecord.iWeaponMask == 0 && uiBits == 0) ||
            (uint32_t(kRecord.iWeaponMask) & uiBits) != 0)
            return &kRecord;
    }
    return nullptr;
}

// Gives at most one bit, to be tested against a record's iWeaponMask. Some types yield their bit
// only with the two-handed flag set, types 5 and 13 only with it clear; the opposite case yields 0
// and is then matched like an empty hand.
uint32_t GetWeaponBits(const CharItemInfo* pkWeapon)
{
    if (!pkWeapon)
        return 0;
    const bool bFlag = pkWeapon->ucTwoHanded != 0;
    switch (pkWeapon->uiWeaponType)
    {
    case 1: return bFlag ? 2 : 1;
    case 2: return bFlag ? 8 : 0;
    case 3: return bFlag ? 128 : 0;
    case 4: return bFlag ? 4 : 0;
    case 5: return bFlag ? 0 : 64;
    case 10: return bFlag ? 16 : 0;
    case 11: return bFlag ? 256 : 0;
    case 13: return bFlag ? 0 : 32;
    // Type 15 is told apart by item name, ignoring case; any name other than these two gets 512.
    case 15:
        if (CompareNoCase(pkWeapon->acName, "Hoe") == 0)
            return 2048;
        if (CompareNoCase(pkWeapon->acName, "Axe") == 0)
            return 1024;
        return 512;
    case 16: return 65536;
    default: return 0;
    }
}

std::string GetActionFilePath(const char* pcBaseName)
{
    return std::string(GetCharResourceFolder()) + "Action\\" + (pcBaseName ? pcBaseName : "") + ".dat";
}

namespace
{
std::unique_ptr<ActionTable> LoadNamed(const char* pcBaseName)
{
    // A table name that would leave the action folder is not a file of ours.
    if (!IsSafeResourceName(pcBaseName))
        return nullptr;
    return ActionTable::Load(GetActionFilePath(pcBaseName).c_str(), pcBaseName);
}
}  // namespace

// A file that fails to load is skipped and leaves an earlier table under its key in place; the
// result is true if at least one loaded. Loading again destroys the tables it replaces, and with
// them the records others may still point to.
bool LoadPlayerActionTables()
{
    static const struct
    {
        const char* pcName;
        uint8_t ucLine;
        uint8_t ucGender;
    } akFiles[] = {{"Fighter-M", 1, 1}, {"Fighter-F", 1, 0}, {"Cleric-M", 8, 1}, {"Cleric-F", 8, 0},
                   {"Archer-M", 15, 1}, {"Archer-F", 15, 0}, {"Mage-M", 22, 1},  {"Mage-F", 22, 0}};
    bool bAny = false;
    for (const auto& kFile : akFiles)
    {
        std::unique_ptr<ActionTable> pkTable = LoadNamed(kFile.pcName);
        if (!pkTable)
            continue;
        Registry().kPlayers[(uint32_t(kFile.ucLine) << 8) | kFile.ucGender] = std::move(pkTable);
        bAny = true;
    }
    return bAny;
}

const ActionTable* GetPlayerActionTable(uint8_t ucClassId, uint8_t ucGender)
{
    // The key must be built as in LoadPlayerActionTables. Any gender other than 1 selects the
    // gender 0 table.
    const uint32_t uiKey = (uint32_t(GetCharClassLine(ucClassId)) << 8) | (ucGender == 1 ? 1u : 0u);
    const auto it = Registry().kPlayers.find(uiKey);
    return it != Registry().kPlayers.end() ? it->second.get() : nullptr;
}

// Loads the table on the first request and keeps it under the mob id, so two mobs with the same
// model each hold their own copy. A failure is not remembered: the next call tries the look and
// the file again.
const ActionTable* GetMobActionTable(uint16_t usMobId)
{
    auto& kMobs = Registry().kMobs;
    if (const auto it = kMobs.find(usMobId); it != kMobs.end())
        return it->second.get();
    CharMobLook kLook;
    if (!CharMobLook::FindView(usMobId, kLook))
        return nullptr;
    std::unique_ptr<ActionTable> pkTable = LoadNamed(kLook.acModel);
    if (!pkTable)
        return nullptr;
    return (kMobs[usMobId] = std::move(pkTable)).get();
}

// Works like GetMobActionTable, with the model name taken from the riding's look.
const ActionTable* GetRidingActionTable(uint16_t usRidingId)
{
    auto& kRidings = Registry().kRidings;
    if (const auto it = kRidings.find(usRidingId); it != kRidings.end())
        return it->second.get();
    CharRidingLook kLook;
    if (!CharRidingLook::Find(usRidingId, kLook))
        return nullptr;
    std::unique_ptr<ActionTable> pkTable = LoadNamed(kLook.acModel);
    if (!pkTable)
        return nullptr;
    return (kRidings[usRidingId] = std::move(pkTable)).get();
}

// Destroys the tables and their records, so pointers to them, such as those an ActionMgr holds,
// must not be used afterwards. Mob and riding tables load again on demand; player tables need
// LoadPlayerActionTables.
void ReleaseActionTables()
{
    Registry().kPlayers.clear();
    Registry().kMobs.clear();
    Registry().kRidings.clear();
}
