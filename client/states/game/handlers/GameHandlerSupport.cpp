/*
 * Looks up rows of the client's tables, packs battle results into 32-bit words and answers small
 * questions about the main character for the message handlers. An abnormal-state effect is found
 * in steps: FindAbStateRowByIndex gives the state's row, FindAbStateViewRow follows its id to the
 * view row, and AbStateViewEffectName copies the name out. Field reads work on copies of bounded
 * readers, so a caller's position does not move. The hit-word functions depend on their arguments
 * alone, while the base value is kept in PlayerCharData.
 */
#include "client/states/game/handlers/GameHandlerSupport.h"

#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/math/NiPoint3.h"

#include <algorithm>
#include <cstring>

namespace game_handlers
{
namespace
{
// Byte offsets from the start of a row. The first two belong to AbState rows, the view offset and
// size to AbStateView rows.
constexpr size_t kAbStateIndexOffset = 34;
constexpr size_t kAbStateKindOffset = 244;
constexpr size_t kViewEffectOffset = 398;
constexpr size_t kViewEffectSize = 32;
constexpr uint8_t kAuraLevel = 120;

// The first row of table T (in row order) that the test accepts, as a reader bounded by the row.
template <class T, class F>
bool FindRowReader(F kTest, ByteReader& rkOut)
{
    // A table that is not there gives the same false as a search without a match, and rkOut is
    // then left unchanged. Rows of size 0 are passed over before the test runs.
    const T* pkTable = T::GetInstance();
    if (pkTable == nullptr)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (kRow.Size() != 0 && kTest(kRow))
        {
            rkOut = kRow;
            return true;
        }
    }
    return false;
}

// The reader is taken by value, so seeking does not disturb the caller. A result of 0 can mean a
// stored 0 or a row that is too short.
uint16_t RowU16(ByteReader kRow, size_t uiOffset)
{
    kRow.Seek(uiOffset);
    const uint16_t usValue = kRow.U16();
    return kRow.Ok() ? usValue : 0;
}
}  // namespace

bool IsMainCharHandle(uint16_t usHandle)
{
    return g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetHandle() == usHandle;
}

bool IsNearMainChar(const Char& kChar)
{
    if (g_PKMAINCHAR == nullptr)
        return false;
    const NiPoint3 kHere = kChar.GetPosition();
    const NiPoint3 kMain = g_PKMAINCHAR->GetPosition();
    const float fDx = kHere.x - kMain.x;
    const float fDy = kHere.y - kMain.y;
    const float fRange = static_cast<float>(g_PKMAINCHAR->GetSightRange());
    // Comparing squares avoids a square root, and the height difference is ignored. With a range
    // of 100, offsets of 60 and 80 give 3600 + 6400 = 10000, which still counts as near.
    return fDx * fDx + fDy * fDy <= fRange * fRange;
}

void PlayEffectAtChar(const char* pcEffect, const Char& kChar, float fTime)
{
    EffectManager::Get().PlayEffectAt(pcEffect, kChar.GetPosition(), NiPoint3(0.0f, 1.0f, 0.0f), fTime, 1.0f);
}

bool IsAuraClass(uint8_t ucClass)
{
    switch (ucClass)
    {
    case 4: case 5: case 11: case 12: case 18: case 19: case 25: case 26: return true;
    default: return false;
    }
}

const char* AuraEffectName(uint8_t ucLevel)
{
    return ucLevel < kAuraLevel ? "Aura100" : "Aura120";
}

uint32_t RowU32(ByteReader kRow, size_t uiOffset)
{
    kRow.Seek(uiOffset);
    const uint32_t uiValue = kRow.U32();
    return kRow.Ok() ? uiValue : 0;
}

uint8_t RowU8(ByteReader kRow, size_t uiOffset)
{
    kRow.Seek(uiOffset);
    const uint8_t ucValue = kRow.U8();
    return kRow.Ok() ? ucValue : 0;
}

bool FindAbStateRowByIndex(uint32_t uiStateIndex, ByteReader& rkRow)
{
    return FindRowReader<AbStateTable>(
        [&](const ByteReader& kRow) {
            // Reads the field itself instead of calling RowU32, because that returns 0 for a short
            // row, which would then match a search for index 0.
            ByteReader kField = kRow;
            kField.Seek(kAbStateIndexOffset);
            const uint32_t uiValue = kField.U32();
            return kField.Ok() && uiValue == uiStateIndex;
        },
        rkRow);
}

bool FindAbStateViewRow(const ByteReader& kAbStateRow, ByteReader& rkRow)
{
    const uint16_t usId = RowU16(kAbStateRow, 0);
    return FindRowReader<AbStateViewTable>([&](const ByteReader& kRow) { return RowU16(kRow, 0) == usId; }, rkRow);
}

void AbStateViewEffectName(const ByteReader& kViewRow, char (&acOut)[33])
{
    // Clearing all 33 bytes first leaves an empty text when the row ends before the field.
    std::memset(acOut, 0, sizeof(acOut));
    ByteReader kField = kViewRow;
    if (kField.Seek(kViewEffectOffset))
    {
        // A row that ends inside the field gives what it holds, still terminated.
        const size_t uiHeld = std::min(kField.Remaining(), kViewEffectSize);
        // A row of 410 bytes holds 410 - 398 = 12 bytes of the field, so 12 are offered instead of
        // 32.
        kField.FieldText(acOut, sizeof(acOut), uiHeld);
    }
}

uint32_t AbStateKind(const ByteReader& kAbStateRow)
{
    return RowU32(kAbStateRow, kAbStateKindOffset);
}

bool IsRevivalSkill(uint16_t usSkillId)
{
    const ActiveSkillTable* pkTable = ActiveSkillTable::GetInstance();
    ActiveSkillRow kRow;
    // A missing table or an unknown skill id gives false before the name is compared.
    return pkTable != nullptr && pkTable->ReadSkill(usSkillId, kRow) && kRow.m_kName == "Revival01";
}

bool HasActiveSkillRow(uint16_t usSkillId)
{
    const ActiveSkillTable* pkTable = ActiveSkillTable::GetInstance();
    ActiveSkillRow kRow;
    return pkTable != nullptr && pkTable->ReadSkill(usSkillId, kRow);
}
namespace
{
uint32_t Bit(uint8_t ucFlags, uint32_t uiFlag, uint32_t uiWordBit)
{
    // Moves one flag to its place in the word: flags 0x08 with flag 3 and word bit 25 give
    // 0x02000000.
    return ((ucFlags >> uiFlag) & 1u) << uiWordBit;
}
constexpr uint32_t kDeadBit = 0x80000000u;
}  // namespace

uint32_t SwingHitWord(uint8_t ucFlags, uint16_t usDamage, bool bDead)
{
    // Example: flags 0x03, damage 100 and a dead target give 0xC1000064, from bits 24, 30 and 31
    // above the damage.
    return usDamage | Bit(ucFlags, 1, 24) | Bit(ucFlags, 3, 25) | Bit(ucFlags, 6, 28) | Bit(ucFlags, 2, 29) |
           Bit(ucFlags, 0, 30) | (bDead ? kDeadBit : 0u);
}

uint32_t SwingResultHitWord(uint8_t ucFlags, bool bDead)
{
    // Carries no damage; flag 0 with a dead target gives 0xA0000000.
    return Bit(ucFlags, 0, 29) | Bit(ucFlags, 1, 21) | (bDead ? kDeadBit : 0u);
}

uint32_t SkillHitWord(uint8_t ucFlags, int32_t iDamage, bool bDead, bool bBit22)
{
    // Negative damage has to become 0 before the mask, or -1 would turn into 65535. The mask keeps
    // large damage out of the flag bits, so 65536 ends as 0.
    const uint32_t uiValue = iDamage < 0 ? 0u : static_cast<uint32_t>(iDamage) & 0xFFFFu;
    // Bit 23 is set in every word and bit 26 is inverted, so flags 0 with damage 10 on a living
    // target give 0x0480000A without bit 22.
    return uiValue | (bBit22 ? 1u << 22 : 0u) | (1u << 23) | Bit(ucFlags, 6, 24) | Bit(ucFlags, 3, 25) |
           ((ucFlags & 1u) == 0 ? 1u << 26 : 0u) | Bit(ucFlags, 5, 27) | Bit(ucFlags, 4, 28) | Bit(ucFlags, 2, 29) |
           Bit(ucFlags, 1, 30) | (bDead ? kDeadBit : 0u);
}

uint32_t AreaHitWord(uint8_t ucFlags, bool bDead)
{
    // Flags 0x0F on a dead target give 0xB8800000; bit 26 is absent because flag 0 is set.
    return (1u << 23) | ((ucFlags & 1u) == 0 ? 1u << 26 : 0u) | Bit(ucFlags, 3, 27) | Bit(ucFlags, 2, 28) |
           Bit(ucFlags, 1, 29) | (bDead ? kDeadBit : 0u);
}
constexpr size_t kBaseValueOffset = 46;

uint32_t OwnBaseValue()
{
    // The value is put together lowest byte first, whatever the machine's byte order: 0x10, 0x27,
    // 0, 0 reads as 10000.
    const CharBaseRecord kBase = PlayerCharData::Get().GetCharBase();
    uint32_t uiValue = 0;
    for (size_t i = 0; i < 4; ++i)
        uiValue |= static_cast<uint32_t>(kBase[kBaseValueOffset + i]) << (8 * i);
    return uiValue;
}

void SetOwnBaseValue(uint32_t uiValue)
{
    // Changes four bytes in a copy of the whole record; nothing takes effect until SetCharBase
    // stores it back.
    CharBaseRecord kBase = PlayerCharData::Get().GetCharBase();
    for (size_t i = 0; i < 4; ++i)
        kBase[kBaseValueOffset + i] = static_cast<uint8_t>(uiValue >> (8 * i));
    PlayerCharData::Get().SetCharBase(kBase);
}

HolyPromisWin* PromiseWindowOf(const GameWindows& kWindows)
{
    return dynamic_cast<HolyPromisWin*>(kWindows.m_pkHolyPromisWin);
}

bool IsChatSpeakerBlocked(const GameWindows& kWindows, const char (&acName)[16])
{
    const auto* pkWin = dynamic_cast<const BlockListWin*>(kWindows.m_pkBlockListWin);
    if (pkWin == nullptr)
        return false;
    uint8_t aucName[16];
    // All 16 bytes are copied, so a name that fills the field needs no terminator.
    std::memcpy(aucName, acName, sizeof(aucName));
    return pkWin->IsListed(aucName) && !pkWin->IsChatAllowed(aucName);
}

void ApplyDoorBlock(const char* pcDoorName, bool bClosed)
{
    WorldMap& rkWorld = WorldMap::Get();
    // A change that arrives too early is dropped and not kept here, so it must be applied again
    // once the map is set up.
    if (pcDoorName != nullptr && rkWorld.IsInitialized())
        rkWorld.SetDoorBlock(pcDoorName, bClosed);
}
}  // namespace game_handlers
