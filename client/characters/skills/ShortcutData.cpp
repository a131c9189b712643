/*
 * Keeps the quick-slot entries by index and converts them to and from one binary image. BuildImage
 * and ParseImage hold the format; WriteToStream and ReadFromStream wrap it compressed in a
 * fixed-size block, SaveFile and LoadFile in a file. Every read ends in ParseImage, whose
 * ValidateEntries ties item entries to the inventory, so the inventory should be filled before
 * anything is loaded. m_bChanged records that the entries differ from what was last handed out,
 * and TakeChangedBlock clears it once a block has been made.
 */
#include "client/characters/skills/ShortcutData.h"

#include "client/app/helpers/ZlibBuffer.h"
#include "client/app/helpers/ZlibFileReader.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/SkillTables.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cstring>

namespace
{
// Low byte first; PutShortcutU32 builds on this, so the whole image has one byte order.
void PutShortcutU16(std::vector<uint8_t>& rkOut, uint16_t usValue)
{
    rkOut.push_back(static_cast<uint8_t>(usValue));
    rkOut.push_back(static_cast<uint8_t>(usValue >> 8));
}

void PutShortcutU32(std::vector<uint8_t>& rkOut, uint32_t uiValue)
{
    PutShortcutU16(rkOut, static_cast<uint16_t>(uiValue));
    PutShortcutU16(rkOut, static_cast<uint16_t>(uiValue >> 16));
}

// The data length a kind's record must declare; 0 for kind 3 (no data part).
uint32_t DataLengthOfKind(uint32_t uiKind)
{
    // These lengths must equal what each kind's WriteData and ReadData return, since ParseImage
    // compares all of them. An unknown kind also gives 0, but CreateEntry has refused it before
    // this is asked.
    switch (uiKind)
    {
    case 1: return 2;
    case 2: return 12;
    case 4: return 2;
    case 5: return 4;
    default: return 0;
    }
}

bool HasItemRow(uint16_t usItemId)
{
    ItemInfoColumns kRow;
    // The row itself is thrown away; only whether it was found matters. The reserved id is ruled
    // out before the table is searched.
    return usItemId != kNoItemId && ItemInfoColumns::Find(usItemId, kRow);
}
}  // namespace

// The returned count is what BuildImage stores in front of the data, so it must match the bytes
// appended. A kind that returns 0 gets neither length nor data.
uint32_t SkillShortcut::WriteData(std::vector<uint8_t>& rkOut) const
{
    PutShortcutU16(rkOut, m_usSkillId);
    return 2;
}

// Returns 0 when the image ends too early, which can never equal the length ParseImage expects, so
// the parse fails there.
uint32_t SkillShortcut::ReadData(ByteReader& rkReader)
{
    m_usSkillId = rkReader.U16();
    return rkReader.Ok() ? 2 : 0;
}

bool SkillShortcut::IsLearnedSkill() const { return LearnedSkillList::Get().FindLearned(m_usSkillId) != nullptr; }

uint32_t ActionShortcut::WriteData(std::vector<uint8_t>& rkOut) const
{
    for (uint32_t uiValue : m_auiValues)
        PutShortcutU32(rkOut, uiValue);
    return 12;
}

uint32_t ActionShortcut::ReadData(ByteReader& rkReader)
{
    for (uint32_t& ruiValue : m_auiValues)
        ruiValue = rkReader.U32();
    return rkReader.Ok() ? 12 : 0;
}

uint32_t ItemShortcut::WriteData(std::vector<uint8_t>& rkOut) const
{
    // The id of the attached item wins; the stored id serves while no item is attached.
    PutShortcutU16(rkOut, m_spItem ? m_spItem->GetItemId() : m_usItemId);
    return 2;
}

uint32_t ItemShortcut::ReadData(ByteReader& rkReader)
{
    // Any item attached earlier belongs to the old id. ValidateEntries attaches one for the new id
    // after the whole image is read.
    m_spItem = nullptr;
    m_usItemId = rkReader.U16();
    return rkReader.Ok() ? 2 : 0;
}

uint32_t BagSlotShortcut::WriteData(std::vector<uint8_t>& rkOut) const
{
    PutShortcutU32(rkOut, m_uiBagSlot);
    return 4;
}

uint32_t BagSlotShortcut::ReadData(ByteReader& rkReader)
{
    m_uiBagSlot = rkReader.U32();
    return rkReader.Ok() ? 4 : 0;
}

ShortcutData& ShortcutData::Get()
{
    static ShortcutData s_kData;
    return s_kData;
}

// The flags are cleared along with the entries, so the emptied bars are not taken for a change to
// be saved.
void ShortcutData::Reset()
{
    ShortcutData& rkData = Get();
    rkData.ClearEntries();
    rkData.m_bChanged = false;
    rkData.m_bOptionsChanged = false;
}

void ShortcutData::ClearEntries()
{
    for (ShortcutEntryPtr& rspEntry : m_aspEntries)
        rspEntry = nullptr;
}

ShortcutEntryPtr ShortcutData::CreateEntry(uint32_t uiKind)
{
    switch (uiKind)
    {
    case 1: return new SkillShortcut();
    case 2: return new ActionShortcut();
    case 3: return new PlainShortcut();
    case 4: return new ItemShortcut();
    case 5: return new BagSlotShortcut();
    default: return nullptr;
    }
}

// A null entry empties the slot. The change is noted even when the slot already held the same
// entry; an index out of range changes nothing.
void ShortcutData::SetEntry(ShortcutEntry* pkEntry, uint32_t uiIndex)
{
    if (uiIndex >= kEntryCount)
        return;
    m_aspEntries[uiIndex] = pkEntry;
    m_bChanged = true;
}

// Image: stamp, 16-bit 0, record count, then per written entry: index, 4, kind and, when the
// entry writes data, its length and the data. Kinds 1 and 2 are always written; kind 4 when its
// id has an ItemInfo row; kind 5 when its bag slot holds an item with a row; kind 3 never.
std::vector<uint8_t> ShortcutData::BuildImage() const
{
    // Both the counting pass and the writing pass ask this, so the count in the header matches the
    // records that follow.
    auto IsWritten = [](const ShortcutEntry& kEntry) {
        switch (kEntry.GetKind())
        {
        case 1: case 2: return true;
        case 4: return HasItemRow(static_cast<const ItemShortcut&>(kEntry).m_usItemId);
        case 5:
        {
            const uint32_t uiSlot = static_cast<const BagSlotShortcut&>(kEntry).m_uiBagSlot;
            // The slot number may come straight from a loaded image, so it is checked against the
            // bag's size before the inventory is asked.
            const ItemObject* pkItem = uiSlot < kBagSlots ? Inventory::Get().GetItem(kInvBag, uiSlot) : nullptr;
            return pkItem && HasItemRow(pkItem->GetItemId());
        }
        default: return false;
        }
    };
    std::vector<uint8_t> kImage;
    PutShortcutU32(kImage, kStamp);
    PutShortcutU16(kImage, 0);
    uint32_t uiCount = 0;
    // Counted in a pass of its own because the count stands before the records.
    for (const ShortcutEntryPtr& spEntry : m_aspEntries)
        uiCount += spEntry && IsWritten(*spEntry) ? 1 : 0;
    PutShortcutU32(kImage, uiCount);
    for (uint32_t i = 0; i < kEntryCount; ++i)
    {
        const ShortcutEntry* pkEntry = m_aspEntries[i].get();
        if (!pkEntry || !IsWritten(*pkEntry))
            continue;
        PutShortcutU32(kImage, i);
        PutShortcutU32(kImage, 4);
        PutShortcutU32(kImage, pkEntry->GetKind());
        // The data is gathered apart because its length goes in front of it. A skill entry in slot
        // 7 with id 300 becomes 7, 4, kind 1, length 2 and the bytes 2C 01: 18 bytes after the
        // 10-byte header.
        std::vector<uint8_t> kData;
        const uint32_t uiWritten = pkEntry->WriteData(kData);
        if (uiWritten > 0)
        {
            PutShortcutU32(kImage, uiWritten);
            kImage.insert(kImage.end(), kData.begin(), kData.end());
        }
    }
    return kImage;
}

bool ShortcutData::ParseImage(std::span<const uint8_t> kImage)
{
    // The old entries go before any check is made. A false return therefore leaves the bars empty,
    // or holding the records read before the bad one, not yet validated.
    ClearEntries();
    if (kImage.size() > kMaxImageSize)
        return false;
    ByteReader kReader(kImage);
    const uint32_t uiStamp = kReader.U32();
    // The 16-bit 0 of the header is read as two bytes; the first must be 0 and the second is
    // ignored.
    const uint8_t ucZero = kReader.U8();
    kReader.U8();
    const uint32_t uiCount = kReader.U32();
    if (kReader.Failed() || uiStamp != kStamp || ucZero != 0)
        return false;
    // The count is not checked on its own: one that is too large ends at the first record the
    // reader cannot fill.
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const uint32_t uiIndex = kReader.U32();
        kReader.U32();  // the record's length field (always 4)
        const uint32_t uiKind = kReader.U32();
        if (kReader.Failed() || uiIndex >= kEntryCount)
            return false;
        ShortcutEntryPtr spEntry = CreateEntry(uiKind);
        if (!spEntry)
            return false;
        const uint32_t uiNeeded = DataLengthOfKind(uiKind);
        if (uiNeeded > 0)
        {
            // The declared length must be the kind's and the data must lie inside the image.
            const uint32_t uiLength = kReader.U32();
            // The order matters: ReadData runs only after the declared length has been read and
            // found right for the kind.
            if (kReader.Failed() || uiLength != uiNeeded || spEntry->ReadData(kReader) != uiNeeded)
                return false;
        }
        // When two records give the same index, the later one replaces the earlier.
        m_aspEntries[uiIndex] = spEntry;
        // Loading counts as a change too, so after an image with at least one record
        // TakeChangedBlock hands out a block.
        m_bChanged = true;
    }
    // The result is ignored on purpose of the format check: an entry that validation drops does
    // not make the image itself invalid.
    ValidateEntries();
    return true;
}

bool ShortcutData::WriteToStream(std::array<uint8_t, kBlockSize>& rkBlock) const
{
    const std::vector<uint8_t> kImage = BuildImage();
    ZlibBuffer kCodec;
    const uint8_t* pucOut = nullptr;
    uint32_t uiOutLength = 0;
    if (kCodec.Compress(kImage.data(), static_cast<uint32_t>(kImage.size()), &pucOut, &uiOutLength, 6) != 0)
        return false;
    // The 64-bit 4ull keeps the sum from wrapping. With a block of 1024 bytes a stream of 1019
    // still fits and one of 1020 is refused; the caller's block is not touched in that case.
    if (4ull + uiOutLength >= kBlockSize)
        return false;
    // The rest of the block after the stream stays zero, so no old bytes of the caller's array are
    // left in it.
    rkBlock.fill(0);
    for (uint32_t i = 0; i < 4; ++i)
        rkBlock[i] = static_cast<uint8_t>(uiOutLength >> (8 * i));
    std::memcpy(rkBlock.data() + 4, pucOut, uiOutLength);
    return true;
}

bool ShortcutData::ReadFromStream(ByteReader kReader)
{
    const uint32_t uiLength = kReader.U32();
    // A length of 0 means there is no stream to read. The upper limit lets a stream fill the block
    // to its last byte.
    if (kReader.Failed() || uiLength == 0 || 4ull + uiLength > kBlockSize)
        return false;
    // Only the declared bytes go to the decompressor; the zero filling behind them is left out.
    std::span<const uint8_t> kStream = kReader.Span(uiLength);
    if (kReader.Failed())
        return false;
    ZlibBuffer kCodec;
    const uint8_t* pucImage = nullptr;
    uint32_t uiImageLength = 0;
    if (kCodec.Uncompress(kStream.data(), uiLength, &pucImage, &uiImageLength) != 0)
        return false;
    return ParseImage(std::span<const uint8_t>(pucImage, uiImageLength));
}

// The file is the compressed stream alone, without the length prefix and filling of the block
// form.
bool ShortcutData::LoadFile(const char* pcPath)
{
    ZlibFileReader kReader;
    if (kReader.InflateFile(pcPath) != 0)
        return false;
    return ParseImage(std::span<const uint8_t>(kReader.GetResult(), kReader.GetResultLength()));
}

// The size limit of the block does not apply here, and m_bChanged stays as it is, so saving a file
// does not stop the next block from being handed out.
bool ShortcutData::SaveFile(const char* pcPath) const
{
    const std::vector<uint8_t> kImage = BuildImage();
    ZlibBuffer kDeflate;
    const uint8_t* pucStream = nullptr;
    uint32_t uiStreamLength = 0;
    if (kDeflate.Compress(kImage.data(), static_cast<uint32_t>(kImage.size()), &pucStream, &uiStreamLength, 6) != 0)
        return false;
    return os::WriteWholeFile(pcPath, pucStream, uiStreamLength);
}

bool ShortcutData::TakeChangedBlock(std::array<uint8_t, kBlockSize>& rkBlock)
{
    if (!m_bChanged)
        return false;
    if (!WriteToStream(rkBlock))
    {
        // Kept changed so the next save tries again once the bars hold less.
        os::OutputDebugStringA("ShortcutData: the quick-slot data does not fit its 1024-byte block; not sent\n");
        return false;
    }
    m_bChanged = false;
    return true;
}

// Needs the learned skill list to be filled first, since an entry missing from it is removed. Ids
// 29100 to 29199 stay even when not learned: 29150 is kept, while 29200 must be learned.
void ShortcutData::DropUnknownSkills()
{
    for (ShortcutEntryPtr& rspEntry : m_aspEntries)
    {
        if (!rspEntry || rspEntry->GetKind() != 1)
            continue;
        const uint16_t usSkill = static_cast<SkillShortcut*>(rspEntry.get())->m_usSkillId;
        if (!rspEntry->IsLearnedSkill() && (usSkill < 29100 || usSkill > 29199))
            rspEntry = nullptr;
    }
}

void ShortcutData::SwapBagSlotRefs(uint32_t uiSlotA, uint32_t uiSlotB, bool bOneWay)
{
    for (ShortcutEntryPtr& rspEntry : m_aspEntries)
    {
        if (!rspEntry || rspEntry->GetKind() != 5)
            continue;
        uint32_t& ruiSlot = static_cast<BagSlotShortcut*>(rspEntry.get())->m_uiBagSlot;
        if (uiSlotA == uiSlotB)
            continue;
        // With slots 3 and 5, an entry for 5 moves to 3 and one for 3 moves to 5; one way, only
        // the first happens. The else keeps an entry that has just moved from being moved back.
        if (ruiSlot == uiSlotB)
            ruiSlot = uiSlotA;
        else if (!bOneWay && ruiSlot == uiSlotA)
            ruiSlot = uiSlotB;
        else
            continue;
        m_bChanged = true;
    }
}

// Attaches an item object to each item entry and empties bag-slot entries that no longer fit.
// False means that not every entry passed, not that the bars are unusable.
bool ShortcutData::ValidateEntries()
{
    bool bAllKept = true;
    for (ShortcutEntryPtr& rspEntry : m_aspEntries)
    {
        if (!rspEntry)
            continue;
        if (rspEntry->GetKind() == 4)
        {
            auto* pkItemEntry = static_cast<ItemShortcut*>(rspEntry.get());
            if (pkItemEntry->m_usItemId == kNoItemId)
            {
                bAllKept = false;
                continue;
            }
            // An item the player carries is preferred, so the entry shares the inventory's own
            // object.
            ItemObject* pkOwn = Inventory::Get().FindItem(pkItemEntry->m_usItemId);
            if (pkOwn)
            {
                pkItemEntry->m_spItem = pkOwn;
                continue;
            }
            if (!HasItemRow(pkItemEntry->m_usItemId))
                return false;
            // For an item not carried now, an object is made from its id, so the entry still has
            // one to refer to; the entry goes only when that fails.
            pkItemEntry->m_spItem = CreateItemById(pkItemEntry->m_usItemId);
            if (!pkItemEntry->m_spItem)
            {
                rspEntry = nullptr;
                bAllKept = false;
            }
        }
        else if (rspEntry->GetKind() == 5)
        {
            const uint32_t uiSlot = static_cast<BagSlotShortcut*>(rspEntry.get())->m_uiBagSlot;
            const ItemObject* pkItem = uiSlot < kBagSlots ? Inventory::Get().GetItem(kInvBag, uiSlot) : nullptr;
            // A bag-slot entry stays only while its slot holds an item of class 24. Emptying it
            // marks the data changed, so the removal reaches the next block.
            if (!pkItem || pkItem->GetItemClass() != 24)
            {
                rspEntry = nullptr;
                m_bChanged = true;
                bAllKept = false;
            }
        }
    }
    return bAllKept;
}
