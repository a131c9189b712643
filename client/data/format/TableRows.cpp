/*
 * Turns the bytes of one row into typed fields, with texts as views into the row instead of
 * copies. Each Read takes the fields strictly in row order, so a changed size or Skip shifts
 * everything behind it. The two text helpers mark the reader failed when a terminator is missing,
 * which is why the Read methods can ignore their results and ask Ok once at the end.
 */
#include "client/data/format/TableRows.h"

#include "client/data/catalogue/TableCatalogue.h"

#include <cstring>

namespace
{
// The length of the text at the start of the bytes, or uiSize when no zero byte ends it there.
size_t RowTextLength(std::span<const uint8_t> kBytes)
{
    // An empty span may have a null data pointer, which memchr must not be given.
    if (kBytes.empty())
        return 0;
    const void* pvZero = std::memchr(kBytes.data(), 0, kBytes.size());
    return pvZero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(pvZero) - kBytes.data()) : kBytes.size();
}

std::string_view RowTextView(const uint8_t* pucBytes, size_t uiLength)
{
    return {reinterpret_cast<const char*>(pucBytes), uiLength};
}
}

bool ReadRowText(ByteReader& kReader, std::string_view& kText)
{
    kText = {};
    const std::span<const uint8_t> kRest = kReader.Rest();
    // A length equal to the whole rest means no terminator was found; this also covers an empty
    // rest.
    const size_t uiLength = RowTextLength(kRest);
    if (uiLength == kRest.size())
    {
        kReader.Fail();
        return false;
    }
    kText = RowTextView(kRest.data(), uiLength);
    // For the bytes "ab", 0, "cd" the view is "ab" and the reader moves 3 bytes, to "cd".
    return kReader.Skip(uiLength + 1);
}

bool ReadRowField(ByteReader& kReader, size_t uiFieldSize, std::string_view& kText)
{
    kText = {};
    // Takes the whole field at once, so the next read starts behind it however short the text is.
    const std::span<const uint8_t> kField = kReader.Span(uiFieldSize);
    if (!kReader.Ok())
        return false;
    const size_t uiLength = RowTextLength(kField);
    if (uiLength == kField.size())
    {
        kReader.Fail();
        return false;
    }
    kText = RowTextView(kField.data(), uiLength);
    return true;
}

bool MapInfoRow::Read(ByteReader& kReader, MapInfoRow& kRow)
{
    // 2 + 12 + 32 + 4 + 4 bytes make kLength, 54.
    kRow.m_usMapId = kReader.U16();
    kRow.m_kNameField = kReader.Span(kNameSize);
    kReader.Skip(32);
    kRow.m_uiStartX = kReader.U32();
    kRow.m_uiStartY = kReader.U32();
    return kReader.Ok();
}

bool QuestDialogRow::Read(ByteReader& kReader, QuestDialogRow& kRow)
{
    kRow.m_usTextId = kReader.U16();
    ReadRowText(kReader, kRow.m_kText);
    return kReader.Ok();
}

bool ClassNameRow::Read(ByteReader& kReader, ClassNameRow& kRow)
{
    kRow.m_ucClassId = kReader.U8();
    kReader.Skip(4);
    ReadRowText(kReader, kRow.m_kName);
    return kReader.Ok();
}

bool ActionViewInfoRow::Read(ByteReader& kReader, ActionViewInfoRow& kRow)
{
    kRow.m_ucActionId = kReader.U8();
    ReadRowText(kReader, kRow.m_kName);
    return kReader.Ok();
}

bool MapViewInfoRow::Read(ByteReader& kReader, MapViewInfoRow& kRow)
{
    // 2 + 12 + 3 * 32 + 2 + 52 + 4 bytes make kLength, 168.
    kRow.m_usMapId = kReader.U16();
    kReader.Skip(12);
    for (std::string_view& kMusic : kRow.m_akMusic)
        ReadRowField(kReader, kMusicNameSize, kMusic);
    kRow.m_usReplayDelayMs = kReader.U16();
    kReader.Skip(52);
    kRow.m_uiMusicVolumePercent = kReader.U32();
    return kReader.Ok();
}

bool ItemViewInfoRow::Read(ByteReader& kReader, ItemViewInfoRow& kRow)
{
    // 2 + 534 + 3 * 32 bytes make kLength, 632.
    kRow.m_usItemId = kReader.U16();
    kReader.Skip(534);
    for (std::string_view& kSound : kRow.m_akSounds)
        ReadRowField(kReader, kSoundNameSize, kSound);
    return kReader.Ok();
}

bool EffectViewInfoRow::Read(ByteReader& kReader, EffectViewInfoRow& kRow)
{
    kRow.m_usKey = kReader.U16();
    kRow.m_uiAmplitudeHundredths = kReader.U32();
    kRow.m_uiPeriodHundredths = kReader.U32();
    kRow.m_uiDecayHundredths = kReader.U32();
    kRow.m_uiKind = kReader.U32();
    return kReader.Ok();
}

bool MobInfoRow::Read(ByteReader& kReader, MobInfoRow& kRow)
{
    kRow.m_usMobId = kReader.U16();
    ReadRowText(kReader, kRow.m_kName);
    return kReader.Ok();
}

bool ItemInfoRow::Read(ByteReader& kReader, ItemInfoRow& kRow)
{
    kRow.m_usItemId = kReader.U16();
    ReadRowText(kReader, kRow.m_kName);
    return kReader.Ok();
}

// The fixed-length rows read exactly the least length their catalogue entries ask of every row.
static_assert(GetTableEntry(TableId::MapInfo).m_uiMinRowLength == MapInfoRow::kLength);
// These checks compare constants only. A change to the reads in a Read body needs kLength adjusted
// by hand.
static_assert(GetTableEntry(TableId::MapViewInfo).m_uiMinRowLength == MapViewInfoRow::kLength);
static_assert(GetTableEntry(TableId::ItemViewInfo).m_uiMinRowLength == ItemViewInfoRow::kLength);
static_assert(GetTableEntry(TableId::EffectViewInfo).m_uiMinRowLength == EffectViewInfoRow::kLength);

bool TextTableRow::Read(ByteReader& kReader, TextTableRow& kRow)
{
    kRow.m_uiKey = kReader.U32();
    ReadRowField(kReader, kNameSize, kRow.m_kVoice);
    ReadRowField(kReader, kNameSize, kRow.m_kSound);
    ReadRowText(kReader, kRow.m_kText);
    return kReader.Ok();
}

bool CharacterTitleRow::Read(ByteReader& kReader, CharacterTitleRow& kRow)
{
    // 4 + 4 * 40 bytes make kLength, 164.
    kReader.Skip(4);
    for (std::string_view& kText : kRow.m_akTexts)
        ReadRowField(kReader, kTextSize, kText);
    return kReader.Ok();
}

bool LeveledRow::Read(ByteReader& kReader, LeveledRow& kRow)
{
    kRow.m_usKey = kReader.U16();
    kRow.m_ucLevel = kReader.U8();
    kReader.Skip(32);
    kRow.m_uiThreshold = kReader.U32();
    return kReader.Ok();
}

bool WordListRow::Read(ByteReader& kReader, WordListRow& kRow)
{
    ReadRowField(kReader, 32, kRow.m_kWord);
    ReadRowText(kReader, kRow.m_kText);
    return kReader.Ok();
}

bool BadNameRow::Read(ByteReader& kReader, BadNameRow& kRow)
{
    ReadRowField(kReader, 32, kRow.m_kName);
    kRow.m_uiMode = kReader.U32();
    return kReader.Ok();
}

bool ActiveSkillRow::Read(ByteReader& kReader, ActiveSkillRow& kRow)
{
    // The fixed offsets count from the row's start, so they are added to the reader's position on
    // entry, which need not be 0.
    const size_t uiStart = kReader.Position();
    kRow.m_usSkillId = kReader.U16();
    ReadRowText(kReader, kRow.m_kName);
    // The name has no fixed size. One whose terminator lies at or behind the cool-down's first
    // byte would overlap that field, so the row is refused.
    if (!kReader.Ok() || kReader.Position() - uiStart > kCooldownOffset)
    {
        kReader.Fail();
        return false;
    }
    kReader.Seek(uiStart + kMovingFlagOffset);
    kRow.m_ucUsableWhileMoving = kReader.U8();
    kReader.Seek(uiStart + kCooldownOffset);
    kRow.m_uiCooldownMs = kReader.U32();
    kRow.m_uiGroup = kReader.U32();
    kRow.m_uiGroupSharing = kReader.U32();
    kRow.m_uiGroundRadius = 0;
    // The group sharing field ends at byte 207, where the radius starts, so no Seek is needed. A
    // row must have 211 bytes to hold it; a shorter one is still valid and keeps radius 0.
    if (kReader.Ok() && kReader.Size() >= uiStart + kGroundRadiusOffset + 4)
        kRow.m_uiGroundRadius = kReader.U32();
    // Cleared first, so that a reused kRow does not keep a view into an earlier row.
    kRow.m_kReductions = {};
    if (kReader.Ok() && kReader.Size() >= uiStart + kReductionOffset)
    {
        kReader.Seek(uiStart + kReductionOffset);
        kRow.m_kReductions = kReader.Rest();
    }
    return kReader.Ok();
}

uint32_t ActiveSkillRow::GetReduction(uint32_t uiLevel) const
{
    // Level k needs bytes 4k to 4k + 3 of the span. A row of 483 bytes leaves 8 here: level 1 is
    // read from bytes 4 to 7, while level 2 would need 12 and gives 0.
    if (uiLevel == 0 || m_kReductions.size() < 4 * static_cast<size_t>(uiLevel) + 4)
        return 0;
    ByteReader kColumn(m_kReductions.subspan(4 * static_cast<size_t>(uiLevel), 4));
    return kColumn.U32();
}
