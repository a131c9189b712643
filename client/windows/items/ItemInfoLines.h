#pragma once
// The text lines of the item tooltip and their builders: up to 50 lines of text and colour, written
// through one cursor, and two coin rows tied to lines. The builders produce lines and coin amounts
// only; text controls, coin icons and measuring with fonts are not part of this module.
//
// Contract: main thread only. Every write stops at the 50th line (a write at the cursor 50 or beyond
// writes nothing and does not move the cursor). Texts of the text tables are filled with
// FormatGameText, never handed to printf, so a row whose conversions do not fit its values shows
// them as written and cannot read beyond the values.
#include "platform/os/ByteReader.h"

#include <array>
#include <functional>
#include <vector>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

constexpr uint32_t kItemInfoLineCount = 50;

struct LineColour
{
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    bool operator==(const LineColour&) const = default;
};

inline constexpr LineColour kLineWhite{255, 255, 255, 255};
inline constexpr LineColour kLineRed{255, 0, 0, 255};
inline constexpr LineColour kLineYellow{255, 255, 0, 255};
inline constexpr LineColour kLineLightBlue{144, 200, 255, 255};
// Names of items that belong to a set.
inline constexpr LineColour kLineSetName{120, 120, 255, 255};

// The name colour of an item grade (0-4); any other grade is white.
LineColour GradeNameColour(uint32_t uiGrade);

struct ItemInfoLine
{
    std::string m_kText;
    LineColour m_kColour = kLineWhite;
};

// A coin row shows an amount of copper on the line it belongs to; the tooltip places its coins
// after that line's text. Not affordable: the amounts are drawn red.
struct ItemCoinRow
{
    bool m_bShown = false;
    uint32_t m_uiLine = 0;
    int64_t m_iAmount = 0;
    bool m_bAffordable = true;
};

class ItemInfoLines
{
public:
    // Empties every line, makes it white, hides both coin rows and puts the cursor at 0.
    void Clear();
    // Writes the line at the cursor and advances; false (nothing written) once the cursor is at 50.
    bool Write(std::string_view kText, LineColour kColour = kLineWhite);
    // Writes " " at the cursor unless the line just before the cursor already reads exactly " "
    // or the cursor is at 0.
    void Separator();
    // When the last written line reads " ", empties it and moves the cursor back onto it.
    void DropTrailingBlank();
    bool IsFull() const { return m_uiCursor >= kItemInfoLineCount; }

    uint32_t GetCursor() const { return m_uiCursor; }
    const ItemInfoLine& GetLine(uint32_t uiIndex) const { return m_akLines[uiIndex]; }
    ItemInfoLine& GetLineForChange(uint32_t uiIndex) { return m_akLines[uiIndex]; }
    // Row 0 carries the unit price (or a stake), row 1 the total price.
    const ItemCoinRow& GetCoinRow(uint32_t uiRow) const { return m_akCoinRows[uiRow]; }
    void ShowCoinRow(uint32_t uiRow, uint32_t uiLine, int64_t iAmount, bool bAffordable);
    // The handle of the placed piece of furniture whose item the lines describe (the room marks
    // it while the tooltip shows); -1 for any other item. Cleared with the lines.
    void SetFurnitureMark(int32_t iHandle) { m_iFurnitureMark = iHandle; }
    int32_t GetFurnitureMark() const { return m_iFurnitureMark; }

private:
    std::array<ItemInfoLine, kItemInfoLineCount> m_akLines;
    std::array<ItemCoinRow, 2> m_akCoinRows;
    uint32_t m_uiCursor = 0;
    int32_t m_iFurnitureMark = -1;
};

// Writes a packed date (year - 2000 in bits 0-7, month 8-12, day 13-18, hour 19-24, minute 25-31)
// as "YYYY.MM.DD hh:mm". Year byte 255 (no date) writes the empty text; a buffer of 16 bytes or
// less is left untouched (the text needs 17 with its terminator). Fields show as stored: a minute
// field above 99 takes three digits, and a text longer than the buffer is cut and terminated.
void FormatPackedDate(uint32_t uiPackedDate, char* pcBuffer, size_t uiBufferSize);
// A date is valid when it is not 0 and its year byte is not 255.
bool IsValidPackedDate(uint32_t uiPackedDate);

// A duration in exactly one unit: whole hours when there are any, else whole minutes, else the
// seconds left (whole seconds, so 500 ms gives 0 seconds); the empty text for 0 ms. The texts
// of the units come from the first text table.
std::string FormatDuration(uint32_t uiMilliseconds);

// The four coin parts of an amount (gem, gold, silver, copper) as their texts; a part of 0 is the
// empty text, and an amount of 0 is the single copper text "0".
std::array<std::string, 4> FormatCoinTexts(int64_t iAmount);

// The "ItemInfo.qzt" fields the information lines show (byte positions in the row).
struct ItemInfoDetails
{
    uint16_t m_usItemId = 0;
    std::string m_kInternalName;   // byte 2, 32-byte field
    std::string m_kDisplayName;    // byte 34, 64-byte field
    uint32_t m_uiUseKind = 0;      // byte 98
    uint32_t m_uiItemClass = 0;    // byte 102
    uint32_t m_uiMaxStack = 0;     // byte 106
    uint8_t m_ucWeaponFlag = 0;    // byte 114
    uint32_t m_uiAttackIntervalMs = 0;  // byte 115: a weapon's attack interval in thousandths of a second
    uint32_t m_uiRequiredLevel = 0;  // byte 119
    uint32_t m_uiSecondRequirement = 0;  // byte 123
    int32_t m_aiValue1[2] = {};    // byte 127: minimum, maximum
    int32_t m_iValue2 = 0;         // byte 135
    int32_t m_aiValue3[2] = {};    // byte 139: minimum, maximum
    int32_t m_iValue4 = 0;         // byte 147
    uint32_t m_auiRates[4] = {};   // bytes 151, 155, 159, 163 (tenths of a percent above 1000)
    int32_t m_iTitleValueTenths = 0;  // byte 167
    uint32_t m_uiClassMask = 0;    // byte 199
    uint32_t m_uiBuyPrice = 0;     // byte 203
    uint32_t m_uiSellPrice = 0;    // byte 207
    uint32_t m_uiHonourPrice = 0;  // byte 211
    uint32_t m_uiTokenPrice = 0;   // byte 215
    uint16_t m_usUpgradeRow = 0xFFFF;  // byte 233
    int32_t m_aiPlainValues[2] = {};  // bytes 237, 241
    int32_t m_iUpgradeValueTenths = 0;  // byte 245
    std::string m_kWeaponKindWord;  // byte 275, 32-byte field
    uint32_t m_uiGrade = 0;        // byte 307
    std::string m_kSkillName;      // byte 311, 32-byte field
    std::string m_kSetName;        // byte 343, 32-byte field

    static constexpr size_t kLength = 375;
    // Reads the fields from one row; false when the row is shorter than kLength.
    static bool Read(ByteReader kReader, ItemInfoDetails& kRow);
    // The row of the id in the loaded item table; false without table or row.
    static bool Find(uint16_t usItemId, ItemInfoDetails& kRow);
    bool IsSetItem() const { return !m_kSetName.empty() && m_kSetName != "-"; }
};

// What the lines compare with: the player's class, level, money and honour, and the guild
// tournament points when a tournament record exists (the shop's token prices).
struct ItemInfoViewer
{
    uint32_t m_uiClass = 0;
    uint32_t m_uiLevel = 0;
    int64_t m_iMoney = 0;
    int64_t m_iHonour = 0;
    bool m_bHasTournamentPoints = false;
    uint32_t m_uiTournamentPoints = 0;

    // The guild tournament points: true with the count while the tournament record exists. The
    // game installs it; without a source no record exists.
    using TournamentPointsSource = bool (*)(uint32_t& ruiPoints);
    static TournamentPointsSource& PointsSource();

    // The own character's class, level, money and honour, and the tournament points the source
    // gives.
    static ItemInfoViewer FromPlayer();
};

// Bonuses found outside the item row: the upgrade bonus of each kind (0-4) for the item's upgrade
// level, and the largest weapon-title bonus.
struct ItemInfoBonuses
{
    // The item's upgrade row exists (only then does an upgrade level above 12 hide the item).
    bool m_bHasUpgradeRow = false;
    int32_t m_aiUpgrade[5] = {};
    uint32_t m_uiWeaponTitle = 0;
};

// A "GradeItemOption.qzt" row: the grade bonuses of an item, found by the item's internal name.
struct GradeItemStats
{
    static constexpr size_t kLength = 64;
    std::string m_kName;          // bytes 0-31
    int16_t m_asStats[5] = {};    // bytes 32, 34, 36, 38, 40: stat 0 to stat 4
    int16_t m_asTenths[4] = {};   // bytes 42, 44, 46, 50: values shown in tenths
    int16_t m_asRates[2] = {};    // bytes 52, 56: tenths of a percent above 1000
    int16_t m_asValues[2] = {};   // bytes 54, 58
    int16_t m_sMaxHp = 0;         // byte 60
    int16_t m_sMaxSp = 0;         // byte 62

    // False when the row is shorter than kLength.
    static bool Read(ByteReader kReader, GradeItemStats& kRow);
    // The first row of the loaded table, in row order, whose name equals the text; false for an
    // empty text, no table or no match.
    static bool FindByName(std::string_view kName, GradeItemStats& kRow);
};

// The per-stat values of an item's option list at the offset in its record: a count byte c, and
// when c is odd and at least 3, c / 2 entries {stat byte 0-4, 16-bit value}; a later entry for a
// stat replaces an earlier one, other stat bytes are ignored. Entries beyond the record (or beyond
// the eight a record keeps) are not read; a negative offset gives all zeros.
std::array<int32_t, 5> ReadItemOptionValues(const uint8_t* pucRecord, size_t uiRecordSize, int32_t iOffset);

// The stat inputs of an item: option values, enhancement values (0 without an item object) and
// its grade row when it has one.
struct ItemStatInputs
{
    std::array<int32_t, 5> m_aiOptions = {};
    std::array<int32_t, 5> m_aiEnhancements = {};
    const GradeItemStats* m_pkGrade = nullptr;
    // A charged item object (class 26): its charge and capacity show on a line of their own.
    bool m_bHasCharge = false;
    uint32_t m_uiChargeValue = 0;
    uint32_t m_uiChargeCapacity = 0;
};

// The upgrade bonuses of an upgrade level from the "UpgradeInfo.qzt" row of the id: the row's
// bonus kind (0-4, bytes 34-37) gets the 16-bit bonus of the level (byte 36 + 2 x level); levels
// 1-12 only. Marks the row as present when the loaded table has it.
ItemInfoBonuses ReadUpgradeBonuses(uint16_t usUpgradeRow, uint32_t uiUpgradeLevel);

// The weapon-title bonus of a weapon's record: for each of its three title slots with a monster
// id (not 0xFFFF), the title level its kill count reaches ("WeaponTitleData.qzt") offers the values
// of its bonus entries of kind 1; the answer is the largest value offered, 0 when none.
uint32_t ReadWeaponTitleBonus(const uint8_t* pucRecord, size_t uiRecordSize);

// The saved places of a location item (class 13) in its record: a count at byte 2, then for each
// place a 16-bit map id at byte 3 + 10 x i (0xFFFF: an empty entry). Writes a heading with the
// count and one line per place with its number and map name (the text for an empty entry, the
// map's display name from "MapInfo.qzt" otherwise; a map without row gives an empty name). The
// count is clamped to the places the record holds (ten). Nothing for a count of 0.
void AddSavedLocationLines(ItemInfoLines& kLines, const uint8_t* pucRecord, size_t uiRecordSize);

// The rental period line of mini-house items and mounts for a number of hours: the period text,
// then the days when there is at least one, then the hours left over when there are any; one line.
void AddPeriodLine(ItemInfoLines& kLines, uint32_t uiHours);

// Text-table keys of the lines written here.
namespace iteminfokeys
{
inline constexpr uint32_t kAllowedClasses = 0xDC00D34E;
inline constexpr uint32_t kRequiredLevel = 0xD7383A33;
inline constexpr uint32_t kSecondRequirement = 0x4634383B;
inline constexpr uint32_t kWeaponFlagSet = 0x4B437992;
inline constexpr uint32_t kWeaponFlagClear = 0x46436F89;
inline constexpr uint32_t kValue1Bonus = 0x1D424C56;
inline constexpr uint32_t kValue1 = 0x1E424C56;
inline constexpr uint32_t kValue2Bonus = 0x0E454C48;
inline constexpr uint32_t kValue2 = 0x0F454C48;
inline constexpr uint32_t kValue3Bonus = 0x2E467194;
inline constexpr uint32_t kValue3 = 0x2E467294;
inline constexpr uint32_t kValue4Bonus = 0x7EC8DAE4;
inline constexpr uint32_t kValue4 = 0x7EC9DAE4;
inline constexpr uint32_t kValue4OnlyBonus = 0x7ECADAE4;  // second text table
inline constexpr uint32_t kRateKeys[4] = {0x3083AB9A, 0x72879FD8, 0x2186AB8C, 0xC2D83928};  // bytes 151, 155, 159, 163
inline constexpr uint32_t kPlainValue1 = 0xD3F94C53;
inline constexpr uint32_t kPlainValue2 = 0x4338324C;
inline constexpr uint32_t kUpgradeValueBonus = 0x1B433184;
inline constexpr uint32_t kUpgradeValue = 0x1B433185;
inline constexpr uint32_t kTitleValueBonus = 0x2E452A82;
inline constexpr uint32_t kTitleValue = 0x2E452A83;
inline constexpr uint32_t kStatLabels[5] = {0xF2FBFC44, 0xEDEBFC40, 0xE3ECFC4A, 0xECF1FC46, 0xE3F5FC40};
inline constexpr uint32_t kGradeTenths[4] = {0x68A3E3E7, 0x72E4CCD1, 0x72A29BD0, 0x637D6AEE};
inline constexpr uint32_t kGradeRate1 = 0x21378697;
inline constexpr uint32_t kGradeValue1 = 0xDEF75A54;  // second text table
inline constexpr uint32_t kGradeRate2 = 0x667A819A;
inline constexpr uint32_t kGradeValue2 = 0x51393D4A;  // second text table
inline constexpr uint32_t kSavedPlaces = 0xA0A48F88;
inline constexpr uint32_t kSavedPlace = 0x333C156D;
inline constexpr uint32_t kEmptyPlace = 0x9BEBE5D9;
inline constexpr uint32_t kPeriod = 0xC1D8D332;
inline constexpr uint32_t kRemainingTime = 0x27444090;
inline constexpr uint32_t kDays = 0x97BEF4E9;
inline constexpr uint32_t kHours = 0xA703F2F6;
inline constexpr uint32_t kMinutes = 0xF507F634;
inline constexpr uint32_t kExpiryDate = 0x7ACAD1D9;
inline constexpr uint32_t kDurationHours = 0x9CB3EDF8;
inline constexpr uint32_t kDurationMinutes = 0x9CACA8F9;
inline constexpr uint32_t kDurationSeconds = 0x535F8C99;
inline constexpr uint32_t kUnitPriceStore = 0x3089A194;
inline constexpr uint32_t kUnitPrice = 0x98A2FCFE;
inline constexpr uint32_t kTotalPrice = 0x9EB2A8F8;
inline constexpr uint32_t kAttackInterval = 0x3F452739;
inline constexpr uint32_t kCharge = 0xDA13E036;  // second text table
inline constexpr uint32_t kWeaponMaker = 0x8AFEEDF6;
inline constexpr uint32_t kWeaponTitleBonus = 0x2B424C4D;
inline constexpr uint32_t kWeaponTitlePrefixBonus = 0x2C424C4D;
inline constexpr uint32_t kWeaponTitleMastered = 0xA6A3EDF0;
inline constexpr uint32_t kCoolDown = 0x3C4F342C;
inline constexpr uint32_t kClass24Value = 0x3C2F4A36;
inline constexpr uint32_t kSetMembers = 0xDB653F36;  // second text table
inline constexpr uint32_t kSetBonus = 0xDB03E333;    // second text table
inline constexpr uint32_t kSkillBookClasses = 0x9FF5FBEC;
inline constexpr uint32_t kHonourPrice = 0xD4E9322A;
inline constexpr uint32_t kTokenPrice = 0x4F472D2F;  // second text table
}  // namespace iteminfokeys

// The head of an item's description: name line in its grade colour (set items in the set colour;
// "name[+level]" when upgraded), a blank line, the requirement lines (allowed classes for
// equipment, level, second requirement, the weapon flag text of class 5), then the base stat lines
// (class 4 with grade and enhancement bonuses, other classes the larger of option and grade stat,
// with the grade row's values), the value, rate, grade, upgrade and title lines, each group
// followed by a separator as the item tooltip shows them. An upgrade level above 12 with an
// upgrade row writes nothing. The allowed-class list is the text the caller made from the class mask.
// Weapons (class 5) end with their attack interval in seconds, charged item objects (class 26)
// with their charge and capacity in yellow.
void AddItemInfoLines(ItemInfoLines& kLines, const ItemInfoDetails& kRow, uint32_t uiUpgradeLevel,
                      const ItemInfoBonuses& kBonuses, const ItemStatInputs& kStats,
                      const ItemInfoViewer& kViewer, std::string_view kAllowedClassText);

// The remaining-time line and the expiry-date line of a valid packed date, the expiry taken as
// local time, second 0, against the local calendar time tNow. Nothing for an invalid date.
void AddExpiryLines(ItemInfoLines& kLines, uint32_t uiPackedDate, std::time_t tNow);

// Price modes: 0 an item of a private store, 1 an own item with a selling price, 2 an NPC shop item
// the player would buy (affordable when the player's money reaches the unit price).
enum class ItemPriceMode : uint32_t
{
    Store = 0,
    Sell = 1,
    ShopBuy = 2,
};

// The unit-price line with coin row 0, a blank line, and the total-price line with coin row 1
// showing count x unit price; without a count only the blank line. The total line is written at
// the cursor without advancing it. Not affordable: both lines and coin rows are red.
void AddPriceLines(ItemInfoLines& kLines, uint32_t uiCount, int64_t iUnitPrice, ItemPriceMode eMode,
                   const ItemInfoViewer& kViewer);

class ItemObject;

// Cuts a description into the pieces that fit one line of the tooltip (the window wraps at 200
// pixels with its font); every piece one line.
using ItemTextWrap = std::function<std::vector<std::string>(std::string_view kText)>;

// The title line of a weapon's title slot: the monster's name, the title word of the level the
// kill count reaches, the weapon's kind word and the progress towards the next level ("%d%%", or
// the mastered text at the last level), with the level's bonus when it has one. The empty text
// when the monster, the title level or the weapon's row is missing.
std::string FormatWeaponTitleText(uint16_t usMobId, uint32_t uiKillCount, uint16_t usItemId);

// A weapon object's title lines, one per filled title slot, then a separator and the maker's
// line (the maker's name from record byte 25, read within the record). Nothing for other
// classes, without an object or without a filled slot.
void AddWeaponTitleLines(ItemInfoLines& kLines, const ItemObject* pkItem);

// The description ("-" for none) cut by the wrap between separators; then, from the item
// object, its saved places (class 13), rental periods (mini-house items, class 18; mounts, class
// 23), a furniture's mini-game stake on coin row 0 or rental time (class 9), the remaining time
// and date of an expiring item, the cool-down left of the skill the item uses and the value of
// class 24; then a separator. tNow is the local calendar time the remaining times count from.
void AddDescriptionLines(ItemInfoLines& kLines, std::string_view kDescription, const ItemObject* pkItem,
                         const ItemTextWrap& kWrap, std::time_t tNow);

// The set lines of a set item: the set's display name, the members of the set (every item row
// of the set, yellow for each one worn in the 29 equipment slots, a member worn twice counting
// twice), and the set's bonuses for 2 to 5 members (light blue heading and yellow effect once
// enough members are worn). A bonus whose effect row is missing shows its heading only. Nothing
// for an item without set.
void AddSetItemLines(ItemInfoLines& kLines, const ItemInfoDetails& kRow);

// The description of an item row from the ItemViewInfo table ("-" for none, and for an id
// without a view row or a text not terminated within its row); false without view row.
bool FindItemDescription(uint16_t usItemId, std::string& rkDescription);

// What a composition needs besides the item: the viewer, the local time and the wrap.
struct ItemComposeContext
{
    ItemInfoViewer m_kViewer;
    std::time_t m_tNow = 0;
    ItemTextWrap m_kWrap;
};

// The whole description of an item, in the order the item tooltip shows it: information lines,
// weapon titles, description with the object's places, periods and times, and set lines. The
// item object may be null (an item known only by its row). The trailing blank line is kept.
// False (nothing written) without ItemInfo or ItemViewInfo row for the id.
bool ComposeItemLines(ItemInfoLines& kLines, uint16_t usItemId, uint32_t uiUpgradeLevel, const ItemObject* pkItem,
                      const ItemComposeContext& kContext);

// An NPC shop item that exists only as its row: information lines and description, the skill
// book's class line (red when the viewer's class may not learn it), the honour price (red unless
// the count's honour stays below the viewer's), then either the buying price lines (affordable
// when the viewer's money reaches the unit price) or, for a token item, the token price (red
// unless below the tournament points; nothing without a tournament record). False without rows.
bool ComposeShopItemLines(ItemInfoLines& kLines, uint16_t usItemId, uint32_t uiUpgradeLevel, uint32_t uiCount,
                          int64_t iUnitPrice, const ItemComposeContext& kContext);
