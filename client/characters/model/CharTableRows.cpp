/*
 * Copies fields of catalogue table rows into plain structs, each field taken from a fixed byte
 * offset in the row. A Find function gets a ByteReader for the row, either straight by id or by
 * scanning the rows for a key, and usually passes it to the matching Read. Read functions take the
 * reader by value, so they move their own copy and not the caller's. Most do all their reads first
 * and then answer with the reader's Ok(), so a row struct is meaningful only when the answer is
 * true.
 */
#include "client/characters/model/CharTableRows.h"

#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"

#include <algorithm>
#include <cstring>

namespace
{
// A fixed text field at an absolute offset, copied terminated (cut to the buffer).
template <size_t N>
void FieldAt(ByteReader& kReader, size_t uiOffset, size_t uiFieldSize, char (&acDest)[N])
{
    // Seeking before each read makes the fields independent of one another: they can be read in
    // any order, and bytes between them need no skipping.
    kReader.Seek(uiOffset);
    kReader.FieldText(acDest, N, uiFieldSize);
}

uint32_t U32At(ByteReader& kReader, size_t uiOffset)
{
    kReader.Seek(uiOffset);
    return kReader.U32();
}

uint16_t U16At(ByteReader& kReader, size_t uiOffset)
{
    kReader.Seek(uiOffset);
    return kReader.U16();
}

uint8_t U8At(ByteReader& kReader, size_t uiOffset)
{
    kReader.Seek(uiOffset);
    return kReader.U8();
}

// A table that has no instance gives an empty reader instead of a null access, so the callers need
// no test of their own.
template <class Table>
ByteReader ReaderById(uint16_t usId)
{
    const Table* pkTable = Table::GetInstance();
    return pkTable ? pkTable->GetReaderById(usId) : ByteReader();
}

template <class Table>
ByteReader ReaderByIndex(uint32_t uiIndex)
{
    const Table* pkTable = Table::GetInstance();
    return pkTable ? pkTable->GetRowReader(uiIndex) : ByteReader();
}

// Answers 0 when the table has no instance, so the scanning functions run no iteration and report
// the key as not found.
template <class Table>
uint32_t RowCount()
{
    const Table* pkTable = Table::GetInstance();
    return pkTable ? pkTable->GetRowCount() : 0;
}
}  // namespace

// Offsets are those of a packed row, where 32-bit values can start at odd positions such as 219
// and 223. That is why fields are read one at a time and not by laying a struct over the bytes.
bool CharItemInfo::Read(ByteReader kReader, CharItemInfo& kRow)
{
    kRow.usItemId = U16At(kReader, 0);
    FieldAt(kReader, 2, kCharNameFieldSize, kRow.acName);
    kRow.uiItemClass = U32At(kReader, 102);
    kRow.uiEquipKind = U32At(kReader, 110);
    kRow.ucTwoHanded = U8At(kReader, 114);
    kRow.uiWeaponType = U32At(kReader, 219);
    kRow.uiArmourKind = U32At(kReader, 223);
    kRow.ucHasUpgradeEffects = U8At(kReader, 227);
    kRow.ucMiniMonster = U8At(kReader, 379);
    return kReader.Ok();
}

bool CharItemInfo::Find(uint16_t usItemId, CharItemInfo& kRow)
{
    return Read(ReaderById<ItemInfoTable>(usItemId), kRow);
}

bool CharWeaponAttrib::Read(ByteReader kReader, CharWeaponAttrib& kRow)
{
    kRow.uiWeaponKind = U32At(kReader, 0);
    kRow.ucOneShotAttack = U8At(kReader, 6);
    return kReader.Ok();
}

// FindWeaponAttrib answers an empty reader for an unknown kind, so the size test turns that into
// false and leaves kRow untouched.
bool CharWeaponAttrib::Find(uint32_t uiWeaponKind, CharWeaponAttrib& kRow)
{
    const ByteReader kReader = FindWeaponAttrib(uiWeaponKind);
    return kReader.Size() != 0 && Read(kReader, kRow);
}

ByteReader FindWeaponAttrib(uint32_t uiKey)
{
    const uint32_t uiCount = RowCount<WeaponAttribTable>();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ByteReader kReader = ReaderByIndex<WeaponAttribTable>(i);
        // The size is tested first, so a row shorter than its 4-byte key is passed over. The first
        // matching row wins.
        if (kReader.Size() >= 4 && U32At(kReader, 0) == uiKey)
        {
            // Reading the key moved the position, so it is set back for the caller to start at the
            // beginning of the row.
            kReader.Seek(0);
            return kReader;
        }
    }
    return ByteReader();
}

bool CharItemView::Read(ByteReader kReader, CharItemView& kRow)
{
    // A row that is too short is refused before anything is written, so kRow keeps its old content
    // in that case.
    if (kReader.Size() < kLength)
        return false;
    kRow.usItemId = U16At(kReader, 0);
    FieldAt(kReader, 2, kCharNameFieldSize, kRow.acName);
    kRow.uiModelType = U32At(kReader, 166);
    FieldAt(kReader, 170, kCharNameFieldSize, kRow.acModel);
    FieldAt(kReader, 202, kCharNameFieldSize, kRow.acTexture);
    kRow.usSetMale = U16At(kReader, 234);
    kRow.usSetFemale = U16At(kReader, 238);
    kRow.usUpEffectKey = U16At(kReader, 534);
    for (uint32_t uiGender = 0; uiGender < 2; ++uiGender)
    {
        CharSubItemEntry* pkEntries = uiGender == 0 ? kRow.akSubMale : kRow.akSubFemale;
        // Each entry takes 68 bytes: a 4-byte type, then two names that start 32 bytes apart. The
        // male block runs from 632 to 1108, which is 476 bytes or 7 entries, and 7 more from 1108
        // end at 1584, where the cover bytes begin. Male entry 2 starts at 632 + 2 * 68 = 768.
        const size_t uiBase = uiGender == 0 ? 632 : 1108;
        for (uint32_t i = 0; i < kSubItemCount; ++i)
        {
            const size_t uiAt = uiBase + i * 68;
            pkEntries[i].uiType = U32At(kReader, uiAt);
            FieldAt(kReader, uiAt + 4, kCharNameFieldSize, pkEntries[i].acModel);
            FieldAt(kReader, uiAt + 36, kCharNameFieldSize, pkEntries[i].acTexture);
        }
    }
    for (uint32_t g = 0; g < 3; ++g)
        kRow.aucCover[g] = U8At(kReader, 1584 + g);
    kRow.ucHairFlags = U8At(kReader, 1587);
    return kReader.Ok();
}

bool CharItemView::Find(uint16_t usItemId, CharItemView& kRow)
{
    return Read(ReaderById<ItemViewInfoTable>(usItemId), kRow);
}

bool CharUpEffect::Read(ByteReader kReader, CharUpEffect& kRow)
{
    kRow.usKey = U16At(kReader, 0);
    // The raw copy includes the key, so the reader goes back to the start of the row before the
    // bytes are taken.
    kReader.Seek(0);
    return kReader.Bytes(kRow.aucBytes, kLength);
}

bool CharUpEffect::Find(uint16_t usKey, CharUpEffect& kRow)
{
    const uint32_t uiCount = RowCount<UpEffectTable>();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ByteReader kReader = ReaderByIndex<UpEffectTable>(i);
        if (kReader.Size() >= 2 && U16At(kReader, 0) == usKey)
            return Read(ReaderByIndex<UpEffectTable>(i), kRow);
    }
    return false;
}

bool CharHairInfo::Read(ByteReader kReader, CharHairInfo& kRow)
{
    if (kReader.Size() < kLength)
        return false;
    kRow.ucHairId = U8At(kReader, 0);
    // The row stores the selectors in the order 1, 15, 8, 22, not in ascending order of class
    // line; the offsets must stay paired with these fields.
    kRow.uiSelectorLine1 = U32At(kReader, 66);
    kRow.uiSelectorLine15 = U32At(kReader, 70);
    kRow.uiSelectorLine8 = U32At(kReader, 74);
    kRow.uiSelectorLine22 = U32At(kReader, 78);
    // The parts are listed by offset because their spacing is uneven: 65 bytes between most of
    // them, but 73 from the third (212) to the fourth (285). Within a part the enabled byte comes
    // first, the model name at +1 and the texture name at +33.
    static constexpr size_t kauiPartAt[kPartCount] = {82, 147, 212, 285, 350, 415};
    for (uint32_t k = 0; k < kPartCount; ++k)
    {
        kRow.akParts[k].ucEnabled = U8At(kReader, kauiPartAt[k]);
        FieldAt(kReader, kauiPartAt[k] + 1, kCharNameFieldSize, kRow.akParts[k].acModel);
        FieldAt(kReader, kauiPartAt[k] + 33, kCharNameFieldSize, kRow.akParts[k].acTexture);
    }
    return kReader.Ok();
}

bool CharHairInfo::Find(uint8_t ucHairId, CharHairInfo& kRow)
{
    const uint32_t uiCount = RowCount<HairInfoTable>();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ByteReader kReader = ReaderByIndex<HairInfoTable>(i);
        if (kReader.Size() >= 1 && U8At(kReader, 0) == ucHairId)
            return Read(ReaderByIndex<HairInfoTable>(i), kRow);
    }
    return false;
}

bool CharHairColor::Read(ByteReader kReader, CharHairColor& kRow)
{
    kRow.ucKey = U8At(kReader, 0);
    // One byte less than the buffer is taken from the row, which leaves room for the terminator.
    FieldAt(kReader, 46, sizeof(kRow.acTexture) - 1, kRow.acTexture);
    return kReader.Ok();
}

bool CharHairColor::FindByIndex(uint32_t uiIndex, CharHairColor& kRow)
{
    return Read(ReaderByIndex<HairColorInfoTable>(uiIndex), kRow);
}

void CharFaceInfo::GetPair(int iClassLine, bool bMale, uint8_t& rucFirst, uint8_t& rucSecond) const
{
    rucFirst = rucSecond = 255;
    int iBase = -1;
    switch (iClassLine)
    {
    case 1: iBase = 0; break;
    case 8: iBase = 4; break;
    case 15: iBase = 8; break;
    case 22: iBase = 12; break;
    default: return;
    }
    if (!bMale)
        iBase += 2;
    rucFirst = aucPairs[iBase];
    rucSecond = aucPairs[iBase + 1];
}

bool CharFaceInfo::Read(ByteReader kReader, CharFaceInfo& kRow)
{
    kReader.Seek(34);
    return kReader.Bytes(kRow.aucPairs, sizeof(kRow.aucPairs));
}

bool CharFaceInfo::FindByIndex(uint32_t uiIndex, CharFaceInfo& kRow)
{
    return Read(ReaderByIndex<FaceInfoTable>(uiIndex), kRow);
}

// Fills only the two names of kRow. They are written before the reader's state is known, so a
// false answer can leave them changed.
bool CharMobLook::FindView(uint16_t usMobId, CharMobLook& kRow)
{
    ByteReader kReader = ReaderById<MobViewInfoTable>(usMobId);
    FieldAt(kReader, 34, kCharNameFieldSize, kRow.acModel);
    FieldAt(kReader, 66, kCharNameFieldSize, kRow.acTexture);
    return kReader.Ok();
}

bool CharMobLook::FindScale(uint16_t usMobId, uint32_t& ruiScaleThousandths)
{
    // This value comes from a different table than the model names, so a mob can have one without
    // the other.
    ByteReader kReader = ReaderById<MobInfoTable>(usMobId);
    ruiScaleThousandths = U32At(kReader, 83);
    return kReader.Ok();
}

bool CharRidingLook::Find(uint16_t usRidingId, CharRidingLook& kRow)
{
    ByteReader kReader = ReaderById<RidingTable>(usRidingId);
    FieldAt(kReader, 98, kCharNameFieldSize, kRow.acModel);
    FieldAt(kReader, 164, kCharNameFieldSize, kRow.acTexture);
    return kReader.Ok();
}

bool CharMiniHouse::FindById(uint16_t usId, CharMiniHouse& kRow)
{
    const uint32_t uiCount = RowCount<MiniHouseTable>();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ByteReader kReader = ReaderByIndex<MiniHouseTable>(i);
        // The scan stops at the first row with the id, even if the rest of that row cannot be
        // read; the answer is then false and later rows are not tried.
        if (kReader.Size() >= 2 && U16At(kReader, 0) == usId)
        {
            kRow.usId = usId;
            FieldAt(kReader, 2, kCharNameFieldSize, kRow.acItemName);
            FieldAt(kReader, 34, kCharNameFieldSize, kRow.acSound);
            return kReader.Ok();
        }
    }
    return false;
}

bool ActionViewRow::Read(ByteReader kReader, ActionViewRow& kRow)
{
    // The id is a single byte in the row, widened into a 16-bit field.
    kRow.usId = U8At(kReader, 0);
    kRow.usLinkedView = U16At(kReader, 65);
    // The cast keeps the bits, so a stored 0xFFFFFFFF comes out as -1.
    kRow.iMotion = int32_t(U32At(kReader, 105));
    kRow.iFollowUp = int32_t(U32At(kReader, 109));
    return kReader.Ok();
}

// An id above 255 is refused before the lookup and leaves kRow untouched.
bool ActionViewRow::Find(uint16_t usId, ActionViewRow& kRow)
{
    // The table is keyed by one byte.
    return usId <= 0xFF && Read(ReaderById<ActionViewInfoTable>(usId), kRow);
}

bool CharSkillRow::Read(ByteReader kReader, CharSkillRow& kRow)
{
    kRow.usSkillId = U16At(kReader, 0);
    kRow.uiRange = U32At(kReader, 168);
    kRow.iAttackKind = int32_t(U32At(kReader, 172));
    kRow.ucUsableWhileMoving = U8At(kReader, 180);
    kRow.uiCastMs = U32At(kReader, 191);
    kRow.uiMoveKind = U32At(kReader, 503);
    return kReader.Ok();
}

bool CharSkillRow::Find(uint16_t usSkillId, CharSkillRow& kRow)
{
    return Read(ReaderById<ActiveSkillTable>(usSkillId), kRow);
}

// Both the lookup by id and the scan by state index use this function, so the two fill the same
// fields.
bool CharAbStateRow::Read(ByteReader kReader, CharAbStateRow& kRow)
{
    kRow.usId = U16At(kReader, 0);
    FieldAt(kReader, 2, kCharNameFieldSize, kRow.acName);
    kRow.uiStateIndex = U32At(kReader, 34);
    FieldAt(kReader, 212, kCharNameFieldSize, kRow.acSubName);
    return kReader.Ok();
}

bool CharAbStateRow::FindById(uint16_t usId, CharAbStateRow& kRow)
{
    return Read(ReaderById<AbStateTable>(usId), kRow);
}

bool CharAbStateRow::FindByStateIndex(uint32_t uiStateIndex, CharAbStateRow& kRow)
{
    const uint32_t uiCount = RowCount<AbStateTable>();
    // Each row is read straight into kRow, so after a false answer it can hold the fields of the
    // last row looked at. A row that cannot be read is skipped, not treated as the end of the
    // search.
    for (uint32_t i = 0; i < uiCount; ++i)
        if (Read(ReaderByIndex<AbStateTable>(i), kRow) && kRow.uiStateIndex == uiStateIndex)
            return true;
    return false;
}

bool CharAbStateView::Read(ByteReader kReader, CharAbStateView& kRow)
{
    FieldAt(kReader, 2, kCharNameFieldSize, kRow.acKey);
    // The three tint bytes at 326 to 328 lie directly before the action name at 329.
    for (uint32_t i = 0; i < 3; ++i)
        kRow.aucTint[i] = U8At(kReader, 326 + i);
    FieldAt(kReader, 329, kCharNameFieldSize, kRow.acAction);
    FieldAt(kReader, 361, kCharNameFieldSize, kRow.acEffect);
    kRow.iEffectAttach = int32_t(U32At(kReader, 393));
    kRow.ucRefreshAdds = U8At(kReader, 397);
    FieldAt(kReader, 398, kCharNameFieldSize, kRow.acSecondEffect);
    kRow.iSecondAttach = int32_t(U32At(kReader, 430));
    FieldAt(kReader, 434, kCharNameFieldSize, kRow.acEndEffect);
    kRow.iEndAttach = int32_t(U32At(kReader, 466));
    // The class text is the row's last field; a shorter row has none.
    ByteReader kClass = kReader;
    // The seek is tried on a copy, so a row that ends before 506 does not affect the answer given
    // from kReader below. At most 7 bytes are taken, or what is left in the row: a row of 510
    // bytes gives 4.
    if (kClass.Seek(506))
        kClass.FieldText(kRow.acClass, sizeof(kRow.acClass), std::min<size_t>(7, kClass.Remaining()));
    return kReader.Ok();
}

bool CharAbStateView::Find(uint16_t usId, CharAbStateView& kRow)
{
    return Read(ReaderById<AbStateViewTable>(usId), kRow);
}

bool CharSubAbState::Read(ByteReader kReader, CharSubAbState& kRow)
{
    FieldAt(kReader, 2, kCharNameFieldSize, kRow.acName);
    kRow.uiLevel = U32At(kReader, 34);
    kRow.uiKind = U32At(kReader, 38);
    kRow.uiDurationMs = U32At(kReader, 43);
    kRow.uiRate = U32At(kReader, 51);
    // The fields are not read in row order, and Bytes goes on from the current position, so it
    // needs this seek back to 47.
    kReader.Seek(47);
    kReader.Bytes(kRow.aucBits, sizeof(kRow.aucBits));
    return kReader.Ok();
}

// A null puiLevel matches any level, so the first row of that name is taken; otherwise the name
// and the level must both match. An empty name is refused at once, since it would match a row
// whose name field is blank.
bool CharSubAbState::Find(const char* pcName, const uint32_t* puiLevel, CharSubAbState& kRow)
{
    if (!pcName || pcName[0] == 0)
        return false;
    const uint32_t uiCount = RowCount<SubAbStateTable>();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // Rows are read into a local and copied only on a match, so kRow is unchanged when nothing
        // is found.
        CharSubAbState kSeen;
        if (Read(ReaderByIndex<SubAbStateTable>(i), kSeen) && std::strcmp(kSeen.acName, pcName) == 0 &&
            (puiLevel == nullptr || kSeen.uiLevel == *puiLevel))
        {
            kRow = kSeen;
            return true;
        }
    }
    return false;
}

bool CharSubAbState::FindByName(const char* pcName, CharSubAbState& kRow)
{
    return Find(pcName, nullptr, kRow);
}

// Both results are written only on success, so the caller's values survive a name and level that
// are not in the table.
bool CharSubAbState::FindTiming(const char* pcName, uint32_t uiLevel, uint32_t& ruiDurationMs, uint32_t& ruiRate)
{
    CharSubAbState kRow;
    if (!Find(pcName, &uiLevel, kRow))
        return false;
    ruiDurationMs = kRow.uiDurationMs;
    ruiRate = kRow.uiRate;
    return true;
}

bool CharMiniHouse::FindByName(const char* pcName, CharMiniHouse& kRow)
{
    if (pcName == nullptr)
        return false;
    const uint32_t uiCount = RowCount<MiniHouseTable>();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ByteReader kReader = ReaderByIndex<MiniHouseTable>(i);
        CharMiniHouse kCandidate;
        kCandidate.usId = U16At(kReader, 0);
        FieldAt(kReader, 2, kCharNameFieldSize, kCandidate.acItemName);
        FieldAt(kReader, 34, kCharNameFieldSize, kCandidate.acSound);
        // The row must have been read in full before its name counts, and the comparison is exact,
        // including case. Among rows with the same name the first one is taken.
        if (kReader.Ok() && std::strcmp(kCandidate.acItemName, pcName) == 0)
        {
            kRow = kCandidate;
            return true;
        }
    }
    return false;
}

bool CharSkillViewRow::Read(ByteReader kReader, CharSkillViewRow& kRow)
{
    kRow.usViewId = U16At(kReader, 0);
    FieldAt(kReader, 2, kCharNameFieldSize, kRow.acName);
    kRow.iCastStep = int32_t(U32At(kReader, 87));
    kRow.iProjectile = int32_t(U32At(kReader, 91));
    FieldAt(kReader, 95, kCharNameFieldSize, kRow.acCastAction);
    FieldAt(kReader, 127, kCharNameFieldSize, kRow.acLoopAction);
    FieldAt(kReader, 159, kCharNameFieldSize, kRow.acFireAction);
    kRow.uiProjectileSpeed = U32At(kReader, 191);
    FieldAt(kReader, 195, kCharNameFieldSize, kRow.acProjectileEffect);
    // The hit effect name starts 64 bytes after this one, not 32 as with the neighbouring names,
    // so the bytes between the two fields are left unread.
    FieldAt(kReader, 227, kCharNameFieldSize, kRow.acFireSound);
    FieldAt(kReader, 291, kCharNameFieldSize, kRow.acHitEffect);
    kRow.iProjectileValue = int32_t(U32At(kReader, 323));
    return kReader.Ok();
}

bool CharSkillViewRow::Find(uint16_t usViewId, CharSkillViewRow& kRow)
{
    return Read(ReaderById<ActiveSkillViewTable>(usViewId), kRow);
}

// Unlike the other rows this one is read in sequence, so the order of the reads is the layout: the
// fixed part takes 24 bytes and the item names follow it. The row is cleared first, so names that
// are not present stay empty.
bool CharNpcLook::Read(ByteReader kReader, CharNpcLook& kRow)
{
    kRow = CharNpcLook();
    kReader.Seek(0);
    kRow.usId = kReader.U16();
    kRow.uiKind = kReader.U32();
    kRow.ucGender = kReader.U8();
    const uint8_t ucHigh = kReader.U8();
    // The gender byte is also the low byte of this id, so both fields come from the same two
    // bytes: 0x34 followed by 0x12 gives a gender of 0x34 and an id of 0x1234. Which of them
    // applies is left to the caller.
    kRow.usMobId = uint16_t(kRow.ucGender | (ucHigh << 8));
    kReader.Bytes(kRow.aucShape, 3);
    kRow.iMainSequence = kReader.I32();
    kRow.iSecondSequence = kReader.I32();
    kRow.uiWaitMs = kReader.U32();
    kRow.ucFlag = kReader.U8();
    // A row that ends inside the fixed part is cleared again, so no half-filled look is handed
    // out.
    if (!kReader.Ok())
    {
        kRow = CharNpcLook();
        return false;
    }
    // Names past the end of a short row stay empty.
    for (uint32_t i = 0; i < kItemCount && kReader.Remaining() >= kCharNameFieldSize; ++i)
        kReader.FieldText(kRow.aacItems[i], sizeof(kRow.aacItems[i]), kCharNameFieldSize);
    return true;
}

bool CharNpcLook::Find(uint16_t usLookId, CharNpcLook& kRow)
{
    const uint32_t uiCount = RowCount<NPCViewInfoTable>();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ByteReader kReader = ReaderByIndex<NPCViewInfoTable>(i);
        // The reader used for the key test has moved on, so Read is given a fresh one.
        if (kReader.Size() >= 2 && U16At(kReader, 0) == usLookId && kReader.Ok())
            return Read(ReaderByIndex<NPCViewInfoTable>(i), kRow);
    }
    // An unknown id clears the row as a failed Read does, so the caller never keeps a previous
    // look after a false answer.
    kRow = CharNpcLook();
    return false;
}
