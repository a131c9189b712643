#pragma once
// Typed rows of the data tables whose rows the client reads field by field. Each Read takes a
// bounded reader over one row's data (TableFile::GetRowReader, IndexedTableFile::GetReaderById,
// or any byte span), reads the fields in row order and answers whether they were all there; on
// false the row's fields are not to be used.
//
// Texts are views into the row (no copy): they stay valid as long as the row does, that is until
// the table's next load or release. A terminated text must end within the row; a text in a
// fixed field must end within the field. The catalogue's row rules (TableCatalogue.h) check the
// same at load time, so a row that loaded reads.
#include "platform/os/ByteReader.h"

#include <cstdint>
#include <span>
#include <string_view>

// Reads a zero-terminated text as a view into the reader's bytes and moves past its terminator;
// fails the reader (empty view) when no terminator follows.
bool ReadRowText(ByteReader& kReader, std::string_view& kText);
// Reads a text field of uiFieldSize bytes: the view holds its bytes up to the first zero, which
// must lie within the field (else the reader fails, empty view); moves past the whole field.
bool ReadRowField(ByteReader& kReader, size_t uiFieldSize, std::string_view& kText);

// "MapInfo.qzt": u16 map id, 12-byte name field, 32 bytes not read here, u32 start x and y.
struct MapInfoRow
{
    static constexpr uint32_t kNameSize = 12;
    static constexpr uint32_t kLength = 54;

    uint16_t m_usMapId = 0;
    // The name field's 12 bytes as stored, bytes after a terminator included.
    std::span<const uint8_t> m_kNameField;
    uint32_t m_uiStartX = 0;
    uint32_t m_uiStartY = 0;

    static bool Read(ByteReader& kReader, MapInfoRow& kRow);
};

// "QuestDialog.qzt": u16 text id, terminated text.
struct QuestDialogRow
{
    uint16_t m_usTextId = 0;
    std::string_view m_kText;

    static bool Read(ByteReader& kReader, QuestDialogRow& kRow);
};

// "ClassName.qzt": class id byte, 4 bytes not read here, terminated class name.
struct ClassNameRow
{
    uint8_t m_ucClassId = 0;
    std::string_view m_kName;

    static bool Read(ByteReader& kReader, ClassNameRow& kRow);
};

// "ActionViewInfo.qzt": action id byte (the row's key), terminated action name.
struct ActionViewInfoRow
{
    uint8_t m_ucActionId = 0;
    std::string_view m_kName;

    static bool Read(ByteReader& kReader, ActionViewInfoRow& kRow);
};

// "MapViewInfo.qzt": u16 map id, 12 bytes not read here, three music names in 32-byte fields, u16
// replay delay, 52 bytes not read here, u32 music volume.
struct MapViewInfoRow
{
    static constexpr uint32_t kMusicCount = 3;
    static constexpr uint32_t kMusicNameSize = 32;
    static constexpr uint32_t kLength = 168;

    uint16_t m_usMapId = 0;
    std::string_view m_akMusic[kMusicCount];
    uint16_t m_usReplayDelayMs = 0;
    uint32_t m_uiMusicVolumePercent = 0;

    static bool Read(ByteReader& kReader, MapViewInfoRow& kRow);
};

// "ItemViewInfo.qzt": u16 item id, 534 bytes not read here, three sound names in 32-byte fields.
struct ItemViewInfoRow
{
    static constexpr uint32_t kSoundCount = 3;
    static constexpr uint32_t kSoundNameSize = 32;
    static constexpr uint32_t kLength = 632;

    uint16_t m_usItemId = 0;
    std::string_view m_akSounds[kSoundCount];

    static bool Read(ByteReader& kReader, ItemViewInfoRow& kRow);
};

// "EffectViewInfo.qzt": u16 key, u32 amplitude, period and decay in hundredths, u32 kind.
struct EffectViewInfoRow
{
    static constexpr uint32_t kLength = 18;

    uint16_t m_usKey = 0;
    uint32_t m_uiAmplitudeHundredths = 0;
    uint32_t m_uiPeriodHundredths = 0;
    uint32_t m_uiDecayHundredths = 0;
    uint32_t m_uiKind = 0;

    static bool Read(ByteReader& kReader, EffectViewInfoRow& kRow);
};

// "MobInfo.qzt": u16 monster id, terminated monster name.
struct MobInfoRow
{
    uint16_t m_usMobId = 0;
    std::string_view m_kName;

    static bool Read(ByteReader& kReader, MobInfoRow& kRow);
};

// "ItemInfo.qzt": u16 item id, terminated item name.
struct ItemInfoRow
{
    uint16_t m_usItemId = 0;
    std::string_view m_kName;

    static bool Read(ByteReader& kReader, ItemInfoRow& kRow);
};

// The text tables (TextData, TextData2): u32 key, voice clip and sound effect names in 32-byte
// fields, terminated text.
struct TextTableRow
{
    static constexpr uint32_t kNameSize = 32;

    uint32_t m_uiKey = 0;
    std::string_view m_kVoice;
    std::string_view m_kSound;
    std::string_view m_kText;

    static bool Read(ByteReader& kReader, TextTableRow& kRow);
};

// "CharacterTitleData.qzt": u32 not read here, four title texts in 40-byte fields.
struct CharacterTitleRow
{
    static constexpr uint32_t kTextKinds = 4;
    static constexpr uint32_t kTextSize = 40;
    static constexpr uint32_t kLength = 164;

    std::string_view m_akTexts[kTextKinds];

    static bool Read(ByteReader& kReader, CharacterTitleRow& kRow);
};

// The levelled tables (WeaponTitleData): u16 key, level byte, 32 bytes not read here, u32 count
// the level needs.
struct LeveledRow
{
    static constexpr uint32_t kLength = 39;

    uint16_t m_usKey = 0;
    uint8_t m_ucLevel = 0;
    uint32_t m_uiThreshold = 0;

    static bool Read(ByteReader& kReader, LeveledRow& kRow);
};

// "SlanderFilter.qzt" and "EmotionFilter.qzt": the word in a 32-byte field, then the terminated
// replacement text or action name.
struct WordListRow
{
    std::string_view m_kWord;
    std::string_view m_kText;

    static bool Read(ByteReader& kReader, WordListRow& kRow);
};

// "BadNameFilter.qzt": the name in a 32-byte field, u32 mode (0 the whole name, 1 contained).
struct BadNameRow
{
    std::string_view m_kName;
    uint32_t m_uiMode = 0;

    static bool Read(ByteReader& kReader, BadNameRow& kRow);
};

// "ActiveSkill.qzt": u16 skill id, terminated name from byte 2, and at fixed places the
// usable-while-moving flag (byte 180), the cool-down in ms (u32, byte 195), its group (u32, byte 199), group sharing (u32, byte 203),
// the ground radius in world units (u32, byte 207: not 0 for a skill that strikes an area of the
// ground; rows that end before it have none) and the reduction in ms of upgrade level k (u32,
// byte 475 + 4 k, only in rows that long).
struct ActiveSkillRow
{
    static constexpr uint32_t kNameOffset = 2;
    static constexpr uint32_t kMovingFlagOffset = 180;
    static constexpr uint32_t kCooldownOffset = 195;
    static constexpr uint32_t kLength = 207;
    static constexpr uint32_t kGroundRadiusOffset = 207;
    static constexpr uint32_t kReductionOffset = 475;

    uint16_t m_usSkillId = 0;
    std::string_view m_kName;
    uint8_t m_ucUsableWhileMoving = 0;
    uint32_t m_uiCooldownMs = 0;
    uint32_t m_uiGroup = 0;
    uint32_t m_uiGroupSharing = 0;
    uint32_t m_uiGroundRadius = 0;
    // The row from byte 475 on, where the reduction columns lie (empty for shorter rows).
    std::span<const uint8_t> m_kReductions;

    static bool Read(ByteReader& kReader, ActiveSkillRow& kRow);
    // The reduction of upgrade level k (1..); 0 when the row has no such column.
    uint32_t GetReduction(uint32_t uiLevel) const;
};
