/*
 * Checks how shortcut entries travel between ShortcutData and the server's 1024-byte block, and
 * what becomes of entries whose item, bag slot or skill does not fit. ImageBuilder writes an image
 * field by field, Block() compresses it behind its length, and ReadBlock() hands the result to
 * ReadFromStream; some tests skip the block and use ParseImage or SetEntry directly. ShortcutData
 * and the learned skills are shared between tests, so a ShortcutScope clears both around each one.
 */
#include "client/app/helpers/ZlibBuffer.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/SkillTables.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// An image as the server stores it: header, then records written field by field.
class ImageBuilder
{
public:
    // Ten header bytes. The count is written as given and not derived from the records, which lets
    // a test claim two and hold one.
    explicit ImageBuilder(uint32_t uiCount, uint32_t uiStamp = ShortcutData::kStamp) { m_kBytes.U32(uiStamp).U16(0).U32(uiCount); }
    ImageBuilder& Record(uint32_t uiIndex, uint32_t uiKind) { m_kBytes.U32(uiIndex).U32(4).U32(uiKind); return *this; }
    // Length and bytes are independent, so a record can announce 0xFFFFFFFF and hold two bytes.
    // Records of kind 3 are written without this part.
    ImageBuilder& Data(uint32_t uiLength, std::vector<uint8_t> kData) { m_kBytes.U32(uiLength).Bytes(kData); return *this; }
    const std::vector<uint8_t>& Bytes() const { return m_kBytes.Data(); }

private:
    ItemMessageBuilder m_kBytes;
};

// The block form: 32-bit compressed length, the stream, zero-filled to 1024 bytes.
std::vector<uint8_t> Block(const std::vector<uint8_t>& kImage)
{
    ZlibBuffer kCodec;
    const uint8_t* pucOut = nullptr;
    uint32_t uiLength = 0;
    EXPECT_EQ(kCodec.Compress(kImage.data(), static_cast<uint32_t>(kImage.size()), &pucOut, &uiLength, 6), 0);
    ItemMessageBuilder kBlock;
    kBlock.U32(uiLength).Bytes(std::vector<uint8_t>(pucOut, pucOut + uiLength));
    std::vector<uint8_t> kBytes = kBlock.Data();
    // Grows only: a stream longer than 1020 bytes gives a block above 1024 bytes, not a cut
    // stream.
    if (kBytes.size() < ShortcutData::kBlockSize)
        kBytes.resize(ShortcutData::kBlockSize, 0);
    return kBytes;
}

bool ReadBlock(const std::vector<uint8_t>& kBlock)
{
    return ShortcutData::Get().ReadFromStream(ByteReader(kBlock.data(), kBlock.size()));
}

// Clears both singletons before and after a test, even when an ASSERT returns early. Declared
// after ItemTableScope it is destroyed first, so entries holding items let go of them before the
// item scope ends.
struct ShortcutScope
{
    ShortcutScope() { ShortcutData::Reset(); LearnedSkillList::Get().Clear(); }
    ~ShortcutScope() { ShortcutData::Reset(); LearnedSkillList::Get().Clear(); }
};
}  // namespace

TEST(ShortcutDataTest, EntriesRoundTripThroughTheBlock)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ShortcutScope kScope;
    ShortcutData& rkData = ShortcutData::Get();
    ItemObjectPtr spStone = CreateItemById(1024);
    // The entry at index 99 names slot 6. Parsing drops a bag-slot entry whose slot holds the
    // wrong item, so the stone has to be in the bag before the block is read back.
    Inventory::Get().PlaceItem(kInvBag, spStone.get(), 6);
    auto spSkill = NiRefPtr<SkillShortcut>(new SkillShortcut());
    spSkill->m_usSkillId = 1234;
    auto spAction = NiRefPtr<ActionShortcut>(new ActionShortcut());
    spAction->m_auiValues = {7, 0xDEADBEEF, 9};
    auto spItem = NiRefPtr<ItemShortcut>(new ItemShortcut());
    spItem->m_usItemId = 1000;
    auto spBag = NiRefPtr<BagSlotShortcut>(new BagSlotShortcut());
    spBag->m_uiBagSlot = 6;
    rkData.SetEntry(spSkill.get(), 0);
    rkData.SetEntry(spAction.get(), 42);
    rkData.SetEntry(spItem.get(), 98);
    rkData.SetEntry(spBag.get(), 99);
    // Kind 3 is left out on writing alone; an image that holds such a record still parses, as the
    // defaults test shows.
    rkData.SetEntry(ShortcutData::CreateEntry(3).get(), 5);  // never written
    rkData.SetEntry(spSkill.get(), 100);                     // ignored
    std::array<uint8_t, ShortcutData::kBlockSize> aucBlock{};
    ASSERT_TRUE(rkData.TakeChangedBlock(aucBlock));
    EXPECT_FALSE(rkData.IsChanged());

    // Empties the entries, so what is found below came from the block. rkData is used afterwards,
    // which needs Reset() to keep the same object.
    ShortcutData::Reset();
    ASSERT_TRUE(rkData.ReadFromStream(ByteReader(aucBlock.data(), aucBlock.size())));
    EXPECT_TRUE(rkData.IsChanged());  // what was read goes back at the next save
    ASSERT_NE(rkData.GetEntry(0), nullptr);
    EXPECT_EQ(static_cast<SkillShortcut*>(rkData.GetEntry(0))->m_usSkillId, 1234);
    ASSERT_NE(rkData.GetEntry(42), nullptr);
    EXPECT_EQ(static_cast<ActionShortcut*>(rkData.GetEntry(42))->m_auiValues, (std::array<uint32_t, 3>{7, 0xDEADBEEF, 9}));
    ASSERT_NE(rkData.GetEntry(98), nullptr);
    EXPECT_EQ(static_cast<ItemShortcut*>(rkData.GetEntry(98))->m_usItemId, 1000);
    EXPECT_NE(static_cast<ItemShortcut*>(rkData.GetEntry(98))->m_spItem, nullptr);  // a display item
    ASSERT_NE(rkData.GetEntry(99), nullptr);
    EXPECT_EQ(static_cast<BagSlotShortcut*>(rkData.GetEntry(99))->m_uiBagSlot, 6u);
    EXPECT_EQ(rkData.GetEntry(5), nullptr);
    for (uint32_t i : {1u, 6u, 97u})
        EXPECT_EQ(rkData.GetEntry(i), nullptr);
}

TEST(ShortcutDataTest, ADataSetThatDoesNotFitTheBlockIsKeptChanged)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ShortcutScope kScope;
    ShortcutData& rkData = ShortcutData::Get();
    uint32_t uiSeed = 12345;
    // A fixed seed gives the same hard-to-compress values on every run. A hundred entries carry
    // 1200 such bytes, more than the 1020 that fit behind the length.
    auto Next = [&uiSeed] { uiSeed = uiSeed * 1664525u + 1013904223u; return uiSeed; };
    for (uint32_t i = 0; i < ShortcutData::kEntryCount; ++i)
    {
        auto spAction = NiRefPtr<ActionShortcut>(new ActionShortcut());
        spAction->m_auiValues = {Next(), Next(), Next()};
        rkData.SetEntry(spAction.get(), i);
    }
    std::array<uint8_t, ShortcutData::kBlockSize> aucBlock{};
    aucBlock.fill(0xAB);
    EXPECT_FALSE(rkData.TakeChangedBlock(aucBlock));
    EXPECT_TRUE(rkData.IsChanged());
    EXPECT_EQ(aucBlock[0], 0xAB);  // untouched
    // Fewer entries fit again and the data goes out.
    for (uint32_t i = 20; i < ShortcutData::kEntryCount; ++i)
        rkData.SetEntry(nullptr, i);
    // Twenty entries make 10 + 20 * 28 = 570 image bytes, which fit even if compression gains
    // nothing.
    EXPECT_TRUE(rkData.TakeChangedBlock(aucBlock));
    EXPECT_FALSE(rkData.IsChanged());
}

TEST(ShortcutDataTest, BadBlocksAndImagesAreRefused)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ShortcutScope kScope;
    // Skill 0x0201 at index 3. This block must be accepted, or the refusals below could come from
    // the helpers and not from what each case breaks.
    const std::vector<uint8_t> kGood = ImageBuilder(1).Record(3, 1).Data(2, {1, 2}).Bytes();
    ASSERT_TRUE(ReadBlock(Block(kGood)));

    // The data length is tied to the kind: 2 for kinds 1 and 4, 12 for kind 2, 4 for kind 5. The
    // images travel in well-formed blocks, so a refusal comes from the image itself.
    const struct
    {
        const char* pcName;
        std::vector<uint8_t> kImage;
    } akImages[] = {
        {"wrong stamp", ImageBuilder(0, 0x0B0507D7).Bytes()},
        {"kind 4 with data length 3", ImageBuilder(1).Record(0, 4).Data(3, {0xE8, 3, 0}).Bytes()},
        {"kind 5 with data length 2", ImageBuilder(1).Record(0, 5).Data(2, {1, 0}).Bytes()},
        {"kind 1 with data length 3", ImageBuilder(1).Record(0, 1).Data(3, {1, 2, 3}).Bytes()},
        {"kind 2 with data length 13", ImageBuilder(1).Record(0, 2).Data(13, std::vector<uint8_t>(13, 1)).Bytes()},
        {"kind 2 with data length 4", ImageBuilder(1).Record(0, 2).Data(4, {1, 2, 3, 4}).Bytes()},
        {"kind 1 huge length", ImageBuilder(1).Record(0, 1).Data(0xFFFFFFFF, {1, 2}).Bytes()},
        {"data past the image", ImageBuilder(1).Record(0, 2).Data(12, {1, 2, 3}).Bytes()},
        {"index 100", ImageBuilder(1).Record(100, 3).Bytes()},
        {"kind 6", ImageBuilder(1).Record(0, 6).Bytes()},
        {"kind 0", ImageBuilder(1).Record(0, 0).Bytes()},
        {"more records counted than held", ImageBuilder(2).Record(0, 3).Bytes()},
        {"image above 4096 bytes", [] {
             ImageBuilder kBuilder(1);
             kBuilder.Record(0, 3);
             std::vector<uint8_t> kBytes = kBuilder.Bytes();
             // One byte above the limit. The zeros compress to very little, so the size of the
             // block is not what fails.
             kBytes.resize(4097, 0);
             return kBytes;
         }()},
    };
    for (const auto& kCase : akImages)
    {
        SCOPED_TRACE(kCase.pcName);
        EXPECT_FALSE(ReadBlock(Block(kCase.kImage)));
    }

    std::vector<uint8_t> kBlock = Block(kGood);
    std::vector<uint8_t> kZero(kBlock);
    kZero[0] = kZero[1] = kZero[2] = kZero[3] = 0;
    EXPECT_FALSE(ReadBlock(kZero));
    std::vector<uint8_t> kLong(kBlock);
    kLong[0] = 0xFD;  // L = 1021: 4 + L passes the block
    kLong[1] = 0x03;
    kLong[2] = kLong[3] = 0;
    // The claimed bytes are really present, so the refusal comes from the 1024-byte limit and not
    // from running out of input.
    kLong.resize(2048, 0);
    EXPECT_FALSE(ReadBlock(kLong));
    std::vector<uint8_t> kCut(kBlock.begin(), kBlock.begin() + 6);
    EXPECT_FALSE(ReadBlock(kCut));
    std::vector<uint8_t> kCorrupt(kBlock);
    // Bytes 0 to 3 are the length and 4 and 5 the zlib header, so this damages the compressed data
    // behind an intact header.
    kCorrupt[6] ^= 0xFF;
    kCorrupt[7] ^= 0xFF;
    EXPECT_FALSE(ReadBlock(kCorrupt));
}

TEST(ShortcutDataTest, ValidationHoldsOwnItemsAndDropsBagSlotsWithoutAStone)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ShortcutScope kScope;
    ShortcutData& rkData = ShortcutData::Get();
    ItemObjectPtr spOwn = CreateItemById(1000);
    ItemObjectPtr spWeapon = CreateItemById(1005);
    ItemObjectPtr spStone = CreateItemById(1024);
    Inventory::Get().PlaceItem(kInvBag, spOwn.get(), 1);
    Inventory::Get().PlaceItem(kInvBag, spWeapon.get(), 2);
    Inventory::Get().PlaceItem(kInvBag, spStone.get(), 3);
    // Item 0x03E8 = 1000, then bag slots 2, 3 and 200: the weapon, the stone and a slot outside
    // the bag.
    const std::vector<uint8_t> kImage = ImageBuilder(4)
                                            .Record(10, 4).Data(2, {0xE8, 0x03})
                                            .Record(11, 5).Data(4, {2, 0, 0, 0})
                                            .Record(12, 5).Data(4, {3, 0, 0, 0})
                                            .Record(13, 5).Data(4, {200, 0, 0, 0})
                                            .Bytes();
    ASSERT_TRUE(rkData.ParseImage(kImage));
    EXPECT_EQ(static_cast<ItemShortcut*>(rkData.GetEntry(10))->m_spItem, spOwn);
    EXPECT_EQ(rkData.GetEntry(11), nullptr);  // a weapon is not a bag-slot target
    EXPECT_NE(rkData.GetEntry(12), nullptr);
    EXPECT_EQ(rkData.GetEntry(13), nullptr);  // beyond the bag
    // The two bad entries went during parsing, so a second validation has nothing to drop and must
    // leave the flag clear.
    rkData.SetChanged(false);
    EXPECT_TRUE(rkData.ValidateEntries());
    EXPECT_FALSE(rkData.IsChanged());
    // An item entry whose id has no row ends the validation with false.
    ASSERT_TRUE(rkData.ParseImage(ImageBuilder(1).Record(0, 4).Data(2, {0xE1, 0x10}).Bytes()));
    // 0x10E1 is 4321. The image is well formed, so parsing succeeds and validation alone reports
    // the id.
    EXPECT_FALSE(rkData.ValidateEntries());
    ASSERT_TRUE(rkData.ParseImage(ImageBuilder(1).Record(0, 4).Data(2, {0xFF, 0xFF}).Bytes()));
    EXPECT_FALSE(rkData.ValidateEntries());
}

TEST(ShortcutDataTest, UnknownSkillsAreDroppedButTheReservedRangeStays)
{
    ShortcutScope kScope;
    ShortcutData& rkData = ShortcutData::Get();
    LearnedSkillList::Get().Add(500, {}, 0);
    // Only 500 is learned. 29150 stays without being learned, while 29099 and 29200 on either side
    // of it go, so the range ends before 29200.
    const uint16_t ausSkills[] = {500, 501, 29150, 29099, 29200};
    const bool abKept[] = {true, false, true, false, false};
    for (uint32_t i = 0; i < 5; ++i)
    {
        auto spSkill = NiRefPtr<SkillShortcut>(new SkillShortcut());
        spSkill->m_usSkillId = ausSkills[i];
        rkData.SetEntry(spSkill.get(), i);
    }
    rkData.DropUnknownSkills();
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(rkData.GetEntry(i) != nullptr, abKept[i]) << ausSkills[i];
}

TEST(ShortcutDataTest, BagSlotReferencesSwapInOnePass)
{
    ShortcutScope kScope;
    ShortcutData& rkData = ShortcutData::Get();
    const uint32_t auiSlots[] = {3, 7, 5};
    for (uint32_t i = 0; i < 3; ++i)
    {
        auto spBag = NiRefPtr<BagSlotShortcut>(new BagSlotShortcut());
        spBag->m_uiBagSlot = auiSlots[i];
        rkData.SetEntry(spBag.get(), i);
    }
    auto Slot = [&](uint32_t i) { return static_cast<BagSlotShortcut*>(rkData.GetEntry(i))->m_uiBagSlot; };
    // Slots no entry names move nothing and leave the data unchanged.
    rkData.SetChanged(false);
    rkData.SwapBagSlotRefs(10, 11, false);
    EXPECT_FALSE(rkData.IsChanged());
    // Both directions must move in the same pass. Replacing 3 by 7 and then 7 by 3 would leave
    // entries 0 and 1 both at 3.
    rkData.SwapBagSlotRefs(3, 7, false);
    EXPECT_EQ(Slot(0), 7u);
    EXPECT_EQ(Slot(1), 3u);
    EXPECT_EQ(Slot(2), 5u);
    EXPECT_TRUE(rkData.IsChanged()) << "moved references go back to the server";
    // With true the references move one way, from 7 to 3: entry 0 returns to 3, and entry 1,
    // already at 3, is not sent to 7.
    rkData.SwapBagSlotRefs(3, 7, true);
    EXPECT_EQ(Slot(0), 3u);
    EXPECT_EQ(Slot(1), 3u);
}

TEST(ShortcutDataTest, DefaultsFilesInflateAndParse)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ShortcutScope kScope;
    // The file holds the bare zlib stream, with no length in front and no zero fill. The skill
    // bytes 0x5E, 0x71 make 0x715E = 29022.
    const std::vector<uint8_t> kImage = ImageBuilder(2).Record(0, 1).Data(2, {0x5E, 0x71}).Record(1, 3).Bytes();
    ZlibBuffer kCodec;
    const uint8_t* pucOut = nullptr;
    uint32_t uiLength = 0;
    ASSERT_EQ(kCodec.Compress(kImage.data(), static_cast<uint32_t>(kImage.size()), &pucOut, &uiLength, 6), 0);
    const std::string kPath = (std::filesystem::temp_directory_path() / ("marova_shortcut_" + std::to_string(::getpid()) + ".zlib")).string();
    {
        // The inner scope closes the file, so its bytes are written out before LoadFile opens it.
        std::ofstream kOut(kPath, std::ios::binary);
        kOut.write(reinterpret_cast<const char*>(pucOut), uiLength);
    }
    EXPECT_TRUE(ShortcutData::Get().LoadFile(kPath.c_str()));
    ASSERT_NE(ShortcutData::Get().GetEntry(0), nullptr);
    EXPECT_EQ(static_cast<SkillShortcut*>(ShortcutData::Get().GetEntry(0))->m_usSkillId, 29022);
    EXPECT_EQ(ShortcutData::Get().GetEntry(1)->GetKind(), 3u);
    std::filesystem::remove(kPath);
    EXPECT_FALSE(ShortcutData::Get().LoadFile(kPath.c_str()));
}
