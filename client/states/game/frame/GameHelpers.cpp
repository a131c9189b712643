/*
 * Looks up rows in the client's data tables and does small conversions for the in-game state:
 * money, headings, colours, names and class groups. Most lookups hand a test to one linear scan,
 * FindRow, which returns a pointer to the start of the accepted row, or null when the table is
 * absent or no row fits. The tests read fields at fixed byte offsets through bounded readers, so a
 * row too short for a field does not match. Texts taken from a found row go through RowText, which
 * applies the row's own length.
 */
#include "client/states/game/frame/GameHelpers.h"

#include "client/app/helpers/ClientHelpers.h"
#include "client/app/helpers/FormatText.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ColorInfoTable.h"
#include "client/data/format/DataTable.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiPoint3.h"
#include "platform/os/ByteReader.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr float kPi = 3.1415927f;

// The first row (or the n-th) of table T that the test accepts; the test reads through a reader
// bounded by the row.
template <class T, class F>
const uint8_t* FindRow(F kTest, uint32_t uiNth = 0)
{
    // The instance is fetched on each call, so a lookup made while the table is absent gives null
    // and a later one can still succeed.
    const T* pkTable = T::GetInstance();
    if (pkTable == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // Empty rows are skipped before the test and do not count towards uiNth.
        if (kRow.Size() == 0 || !kTest(kRow))
            continue;
        // uiNth counts accepted rows from zero: with 1, the first match lowers it to 0 and the
        // second is returned. With fewer matches than that, the loop runs out and the result is
        // null.
        if (uiNth-- == 0)
            return pkTable->GetRow(i);
    }
    return nullptr;
}

// The reader is taken by value, so seeking here leaves the caller's position alone and several
// tests can be joined on one row.
bool U16At(ByteReader kRow, size_t uiOffset, uint16_t usValue)
{
    kRow.Seek(uiOffset);
    const uint16_t usRead = kRow.U16();
    // Ok() is checked along with the value, so whatever a failed read returns cannot pass for a
    // match, even when zero is sought.
    return kRow.Ok() && usRead == usValue;
}

bool U32At(ByteReader kRow, size_t uiOffset, uint32_t uiValue)
{
    kRow.Seek(uiOffset);
    const uint32_t uiRead = kRow.U32();
    return kRow.Ok() && uiRead == uiValue;
}

// The row's text at the offset: up to its terminator, never past the row.
bool TextAt(ByteReader kRow, size_t uiOffset, const char* pcText)
{
    if (!kRow.Seek(uiOffset))
        return false;
    const std::span<const uint8_t> kRest = kRow.Rest();
    const size_t uiLength = std::strlen(pcText);
    // The terminator needs a byte too: a 4-character text requires at least 5 bytes from the
    // offset on.
    if (kRest.size() <= uiLength)
        return false;
    // The zero after the text makes this a whole-field match, so "Wolf" does not find "WolfKing".
    // Case matters. An empty text would match an empty field, which is why the lookups by name
    // check HasText first.
    return std::memcmp(kRest.data(), pcText, uiLength) == 0 && kRest[uiLength] == 0;
}

// The text of a served row at the offset, up to its terminator or the row's end.
std::string RowText(const uint8_t* pucRow, size_t uiOffset)
{
    const size_t uiLength = DataTable::GetServedRowLength(pucRow);
    if (uiOffset >= uiLength)
        return {};
    const uint8_t* pucText = pucRow + uiOffset;
    const size_t uiRoom = uiLength - uiOffset;
    const void* pvEnd = std::memchr(pucText, 0, uiRoom);
    // A field that runs to the row's end without a terminator is cut there instead of being read
    // on into other memory.
    const size_t uiText = pvEnd != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(pvEnd) - pucText) : uiRoom;
    return std::string(reinterpret_cast<const char*>(pucText), uiText);
}

bool HasText(const char* pcText)
{
    return pcText != nullptr && pcText[0] != '\0';
}
}  // namespace

// The owner is only forgotten here, not deleted.
void QuestScriptState::Clear()
{
    std::memset(auiPending, 0, sizeof(auiPending));
    std::memset(aucBlock, 0, sizeof(aucBlock));
    pkOwner = nullptr;
}

// One shared state, created on the first call; every caller sees the others' changes until Clear
// is called.
QuestScriptState& GetQuestScriptState()
{
    static QuestScriptState s_kState;
    return s_kState;
}

void PointerState::Reset()
{
    std::memset(aucFlags, 0, sizeof(aucFlags));
    std::memset(afVectors, 0, sizeof(afVectors));
}

// Fractions of the screen: the strip sits at the bottom edge (0.879 + 0.121 = 1) and grows from
// half width at progress 0 to full width at 100. The progress is not clamped, so 120 would give a
// width of 1.1.
void GetLoadingStripRect(int32_t iProgress, float& rfX, float& rfY, float& rfWidth, float& rfHeight)
{
    rfX = 0.0f;
    rfY = 0.879f;
    rfWidth = static_cast<float>(iProgress) * 0.005f + 0.5f;
    rfHeight = 0.121f;
}

// Each division drops the smaller units and each remainder drops the larger ones: 123456789
// becomes 1, 23, 456 and 789. The first unit has no upper limit.
MoneyUnits SplitMoney(uint64_t uiAmount)
{
    return {uiAmount / 100000000ull, (uiAmount / 1000000ull) % 100ull, (uiAmount / 1000ull) % 1000ull,
            uiAmount % 1000ull};
}

MoneyUnits SplitMoney(uint32_t uiLow, uint32_t uiHigh)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0 give 4294967296, which splits into 42, 94, 967 and 296.
    return SplitMoney((static_cast<uint64_t>(uiHigh) << 32) | uiLow);
}

// The four buffers share one size, so each must hold at least uiSize bytes. A zero unit is written
// as "0", not left blank.
void FormatMoneyUnits(const MoneyUnits& kUnits, char* pcGems, char* pcGold, char* pcSilver, char* pcCopper,
                      size_t uiSize)
{
    std::snprintf(pcGems, uiSize, "%" PRIu64, kUnits.uiGems);
    std::snprintf(pcGold, uiSize, "%" PRIu64, kUnits.uiGold);
    std::snprintf(pcSilver, uiSize, "%" PRIu64, kUnits.uiSilver);
    std::snprintf(pcCopper, uiSize, "%" PRIu64, kUnits.uiCopper);
}

void DirectionFromByteAngle(NiPoint3& rkOut, uint8_t ucHeading)
{
    // One step of the heading is two degrees, so 180 steps make a full turn: 0 gives (0, 1, 0) and
    // 45 gives (1, 0, 0). Values from 180 up start a second turn.
    const float fAngle = static_cast<float>(ucHeading) * kPi * 2.0f / 180.0f;
    const float fCos = std::cos(fAngle);
    const float fSin = std::sin(fAngle);
    // (0, 1, 0) times the rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1).
    rkOut = NiPoint3(fSin, fCos, 0.0f);
}

// The arguments are not interchangeable: ucClassA is a class and ucClassB the first number of a
// group. Class 10 matches 8 but not 10.
bool ClassMatchesGroup(uint8_t ucClassA, uint8_t ucClassB)
{
    if (ucClassA == 0)
        return false;
    // A class between the ranges, such as 6, keeps group 0 and so matches only a ucClassB of 0.
    uint8_t ucGroup = 0;
    if (ucClassA >= 1 && ucClassA <= 5)
        ucGroup = 1;
    else if (ucClassA >= 8 && ucClassA <= 12)
        ucGroup = 8;
    else if (ucClassA >= 15 && ucClassA <= 19)
        ucGroup = 15;
    else if (ucClassA >= 22 && ucClassA <= 26)
        ucGroup = 22;
    return ucClassB == ucGroup;
}

// uiIndex is the row's position, not an id stored in it. The result is the caller's own rkColor,
// filled in on every path.
NiColorRGBA& GetColorInfoColor(NiColorRGBA& rkColor, uint32_t uiIndex)
{
    const ColorInfoTable* pkTable = ColorInfoTable::GetInstance();
    if (pkTable != nullptr && uiIndex < pkTable->GetRowCount())
    {
        ByteReader kRow = pkTable->GetRowReader(uiIndex);
        kRow.Seek(4);
        const uint8_t ucR = kRow.U8();
        const uint8_t ucG = kRow.U8();
        const uint8_t ucB = kRow.U8();
        if (kRow.Ok())
        {
            ColorFromBytes(rkColor, ucR, ucG, ucB, 255);
            return rkColor;
        }
    }
    // Opaque magenta stands for an absent table, an index past the end or a row too short for its
    // three colour bytes.
    rkColor = NiColorRGBA(1.0f, 0.0f, 1.0f, 1.0f);
    return rkColor;
}

bool StringsDiffer(const std::string& kA, const std::string& kB)
{
    return kA != kB;
}

// Reads one of several terminated texts lying one after another and returns where the next begins.
// The field keeps at most 16 characters and always ends in zero, but the step covers the whole
// text: 20 characters store 16 and advance by 21. pcText must not be null.
const char* ReadNameField(char (&acField)[17], const char* pcText)
{
    std::memset(acField, 0, sizeof(acField));
    const size_t uiLength = std::strlen(pcText);
    std::memcpy(acField, pcText, uiLength < 16 ? uiLength : 16);
    return pcText + uiLength + 1;
}

const uint8_t* FindAbStateByStateIndex(uint16_t usIndex)
{
    return FindRow<AbStateTable>([&](const ByteReader& kRow) { return U32At(kRow, 34, usIndex); });
}

const uint8_t* FindSubAbStateByName(const char* pcName)
{
    if (!HasText(pcName))
        return nullptr;
    return FindRow<SubAbStateTable>([&](const ByteReader& kRow) { return TextAt(kRow, 2, pcName); });
}

const uint8_t* FindRidingByName(const char* pcName)
{
    if (!HasText(pcName))
        return nullptr;
    return FindRow<RidingTable>([&](const ByteReader& kRow) { return TextAt(kRow, 2, pcName); });
}

const uint8_t* FindMobViewInfoById(uint16_t usId)
{
    // 0xFFFF means no id here, so it is answered without a scan.
    if (usId == 0xFFFF)
        return nullptr;
    return FindRow<MobViewInfoTable>([&](const ByteReader& kRow) { return U16At(kRow, 0, usId); });
}

const uint8_t* FindMobKillAnnounceText(uint32_t uiKey)
{
    return FindRow<MobKillAnnounceTextTable>([&](const ByteReader& kRow) { return U32At(kRow, 0, uiKey); });
}

const uint8_t* FindActionEffectInfoById(uint16_t usId)
{
    return FindRow<ActionEffectInfoTable>([&](const ByteReader& kRow) { return U32At(kRow, 0, usId); });
}

const uint8_t* FindDamageEffect(const char* pcName, uint8_t ucLevel)
{
    if (!HasText(pcName))
        return nullptr;
    // One name can have a row per level, so both must agree. The level is read through a copy
    // because the row's reader is const.
    return FindRow<DamageEffectTable>([&](const ByteReader& kRow) {
        ByteReader kLevel = kRow;
        kLevel.Seek(38);
        const uint8_t ucRead = kLevel.U8();
        return kLevel.Ok() && ucRead == ucLevel && TextAt(kRow, 6, pcName);
    });
}

const uint8_t* FindActiveSkillView(uint16_t usSkillId)
{
    const ActiveSkillViewTable* pkTable = ActiveSkillViewTable::GetInstance();
    // This table offers its own lookup by id, so no scan through FindRow is needed.
    return pkTable != nullptr ? pkTable->GetById(usSkillId) : nullptr;
}

const uint8_t* FindMapInfoById(uint16_t usId)
{
    return FindRow<MapInfoTable>([&](const ByteReader& kRow) { return U16At(kRow, 0, usId); });
}

const uint8_t* FindActionViewInfoById(uint8_t ucId)
{
    // The reader comes by value because the test reads from it directly, taking the id from the
    // first byte.
    return FindRow<ActionViewInfoTable>([&](ByteReader kRow) {
        const uint8_t ucRead = kRow.U8();
        return kRow.Ok() && ucRead == ucId;
    });
}

const uint8_t* FindActionViewInfoByMotionKey(uint32_t uiKey)
{
    return FindRow<ActionViewInfoTable>([&](const ByteReader& kRow) { return U32At(kRow, 105, uiKey); });
}

const uint8_t* FindMiniHouseObjAniByKey(uint16_t usKey)
{
    return FindRow<MiniHouseObjAniTable>([&](const ByteReader& kRow) { return U16At(kRow, 0, usKey); });
}

// Several rows can share both keys; uiNth picks among them from zero, so a caller can count up
// until null comes back.
const uint8_t* FindMiniHouseObjAniRow(uint16_t usKey, uint16_t usSecondKey, uint32_t uiNth)
{
    return FindRow<MiniHouseObjAniTable>(
        [&](const ByteReader& kRow) { return U16At(kRow, 2, usKey) && U16At(kRow, 5, usSecondKey); }, uiNth);
}

const uint8_t* FindMiniHouseFurnitureByName(const char* pcName)
{
    if (!HasText(pcName))
        return nullptr;
    return FindRow<MiniHouseFurnitureTable>([&](const ByteReader& kRow) { return TextAt(kRow, 2, pcName); });
}

const uint8_t* FindMiniHouseRow(const char* pcName)
{
    if (!HasText(pcName))
        return nullptr;
    return FindRow<MiniHouseTable>([&](const ByteReader& kRow) { return TextAt(kRow, 2, pcName); });
}

const uint8_t* FindMiniHouseRowById(uint16_t usId)
{
    return FindRow<MiniHouseTable>([&](const ByteReader& kRow) { return U16At(kRow, 0, usId); });
}

uint16_t FindGatherSkillOfKind(uint32_t uiKind)
{
    const uint8_t* pucRow = FindRow<GatherTable>([&](const ByteReader& kRow) { return U32At(kRow, 34, uiKind); });
    if (pucRow == nullptr)
        return 0xFFFF;
    // The skill id is the row's first two bytes, low byte first: 0x34 0x12 gives 0x1234. The match
    // at offset 34 already proves the row is long enough.
    return static_cast<uint16_t>(pucRow[0] | (pucRow[1] << 8));
}

const uint8_t* FindItemInfoById(uint16_t usId)
{
    return FindRow<ItemInfoTable>([&](const ByteReader& kRow) { return U16At(kRow, 0, usId); });
}

// With a known item, the row must fit both the kind and the item's name. Without one, kinds 0 and
// 2 settle for the first row of their kind, while any other kind finds nothing.
const uint8_t* FindGatherRow(uint32_t uiKind, uint16_t usItemId)
{
    std::string kToolName;
    bool bItem = false;
    if (usItemId != 0xFFFF)
        if (const uint8_t* pucItem = FindItemInfoById(usItemId))
        {
            kToolName = RowText(pucItem, 2);
            bItem = true;
        }
    // An id missing from the item table is treated like 0xFFFF. The flag, not an empty name, tells
    // the cases apart.
    if (!bItem)
    {
        if (uiKind != 0 && uiKind != 2)
            return nullptr;
        return FindRow<GatherTable>([&](const ByteReader& kRow) { return U32At(kRow, 34, uiKind); });
    }
    return FindRow<GatherTable>(
        [&](const ByteReader& kRow) { return U32At(kRow, 34, uiKind) && TextAt(kRow, 38, kToolName.c_str()); });
}

// Needs both the monster's row and a title entry for the level; if either is absent the result is
// an empty string, never null.
const char* FormatWeaponTitleName(uint16_t usMobId, int iLevel)
{
    const MobInfoTable* pkMobs = MobInfoTable::GetInstance();
    const uint8_t* pucMob = pkMobs != nullptr ? pkMobs->GetById(usMobId) : nullptr;
    if (pucMob == nullptr)
        return "";
    const uint8_t* pucEntry = WeaponTitleData.GetByLevel(usMobId, iLevel);
    if (pucEntry == nullptr)
        return "";
    const std::string kName = RowText(pucMob, 34);
    const std::string kPrefix = RowText(pucEntry, 3);
    const std::string kSuffix = RowText(pucEntry, 19);
    // The prefix is optional, and leaving it out of the format avoids a leading space.
    if (!kPrefix.empty())
        return FormatText("%s %s %s", kPrefix.c_str(), kName.c_str(), kSuffix.c_str());
    return FormatText("%s %s", kName.c_str(), kSuffix.c_str());
}

// The result suits FindGatherRow's uiKind: types 9 and 10 give the kinds that work without an
// item, and every other type gives 1, which needs one.
uint32_t GatherKindOfType(uint32_t uiType)
{
    if (uiType == 9)
        return 0;
    if (uiType == 10)
        return 2;
    return 1;
}
