// The ITEM, MENU, CHARGED, quest-full and SKILL handlers through the dispatcher, with byte-exact
// bodies: result texts by code (first and second table, the fallbacks of empty texts), cells that
// move between bag cells with the quick-slot references kept in step, the bag list and the entry
// list with over-counted and cut bodies, out-of-range slots, charged effects, timers, and the
// learned skills and skill points, and the quest-script events of a worn item and a learnt skill.
// Short messages change nothing.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "platform/os/File.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ShopItemLists.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/records/SmallLists.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/items/GameItemMessages.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace game_item_message_tests
{
constexpr uint16_t kPlain = 1000;  // class 0: one data byte, stacks to 50
constexpr uint16_t kStack = 1024;  // class 24: four data bytes
constexpr uint16_t kBare = 1017;   // class 17: no data bytes
constexpr uint16_t kSlash = 3001;
constexpr uint16_t kSummon = 3002;
constexpr uint16_t kTough = 4001;

using Bytes = std::vector<uint8_t>;

Bytes U16(uint16_t usValue)
{
    return {static_cast<uint8_t>(usValue), static_cast<uint8_t>(usValue >> 8)};
}

Bytes Cat(std::initializer_list<Bytes> kParts)
{
    Bytes kOut;
    for (const Bytes& k : kParts)
        kOut.insert(kOut.end(), k.begin(), k.end());
    return kOut;
}

Bytes U32(uint32_t uiValue)
{
    return Cat({U16(static_cast<uint16_t>(uiValue)), U16(static_cast<uint16_t>(uiValue >> 16))});
}

// A compact item record (id, class data) of the three test classes.
Bytes Record(uint16_t usId)
{
    switch (usId)
    {
    case kPlain: return Cat({U16(usId), {7}});
    case kStack: return Cat({U16(usId), U32(3)});
    default: return U16(usId);
    }
}

struct WindowEvent
{
    GameWindowEvent eEvent;
    uint32_t uiA;
    uint32_t uiB;
    Bytes kBytes;
};

class GameItemMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kItems.Ready());
        ResetReportedSeams();
        ResetItemMessageValues();
        ShortcutData::Reset();
        ItemEntryList::Get().Reset();
        LearnedSkillList::Get().Clear();
        LearnedSkillList::Get().ClearPassiveSkills();
        ClearEmpowermentRequests();
        SetSkillPoints(0);
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        GetGameMessageWindowSeams().kEvent = [this](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB,
                                                    std::span<const uint8_t> kBytes) {
            m_kEvents.push_back({eEvent, uiA, uiB, Bytes(kBytes.begin(), kBytes.end())});
        };
        WriteTables();
        m_kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
        std::filesystem::remove_all(m_kLogFolder);
        std::filesystem::create_directories(m_kLogFolder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_kLogFolder);
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        ShortcutData::Reset();
        ItemEntryList::Get().Reset();
        LearnedSkillList::Get().Clear();
        LearnedSkillList::Get().ClearPassiveSkills();
        ClearEmpowermentRequests();
        SetSkillPoints(0);
        ResetItemMessageValues();
        ActiveSkillTable::Release();
        PassiveSkillTable::Release();
        TextData::Release();
        TextData2::Release();
        ResetReportedSeams();
    }
    void WriteTables()
    {
        const auto Texts = [](const std::vector<std::pair<uint32_t, std::string>>& kRows) {
            DataTableWriter kWriter(TextTableFile::kLayoutId);
            for (const auto& [uiKey, kText] : kRows)
                kWriter.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(kText));
            return kWriter;
        };
        // 0xF835350B and 0x8395B8B6 are empty: their fallbacks are printed.
        DataTableWriter kText = Texts({{0x9603EFF2, "full"},
                                       {0x299F4B7B, "cannot"},
                                       {0xA4948173, "move failed"},
                                       {0xD7D72510, "sold"},
                                       {0xCCDE2219, "too heavy"},
                                       {0x879E8177, "not done"},
                                       {0x87988A83, "split failed"},
                                       {0x92AD77C0, "use failed"},
                                       {0x37276777, "used up"},
                                       {0xF835350B, ""},
                                       {0x8395B8B6, ""},
                                       {0xC20BE2ED, "used %s x%d"},
                                       {0xC10BE2ED, "used %s"},
                                       {0x35B67A82, "use refused"},
                                       {0xDD291C2D, "timer over"},
                                       {0xC2E7260D, "list refused"},
                                       {0x2E6F7494, "menu closed"},
                                       {0x90FCD9C7, "quest list full"},
                                       {0xE3FC2944, "learned %s"},
                                       {0x88A7C1D9, "cannot learn"},
                                       {0x939C8493, "skills reset"},
                                       {0xD1EB2A3F, "%d more points"},
                                       {0xC9403836, "empowered"},
                                       {0xE404CCC6, "refused %n%s"},
                                       {0x86AE677D, "forgot %s"},
                                       {0x4969746B, "empowerment reset"},
                                       {0x13832E9A, "at most %d of %s"}});
        DataTableWriter kText2 = Texts({{0x3C504783, "split needs room"}, {0x63798E63, "pet fed"}, {0x16306F77, "lot lost"}});
        DataTableWriter kActive(ActiveSkillTable::kLayoutId);
        for (auto [usId, pcName] : {std::pair{kSlash, "Slash"}, std::pair{kSummon, "SummonMate01"}})
            ASSERT_TRUE(kActive.AddRow(TableRowBuilder().PutU16(usId).PutText(pcName, 32).PutZeros(510 - 34)));
        DataTableWriter kPassive(PassiveSkillTable::kLayoutId);
        ASSERT_TRUE(kPassive.AddRow(TableRowBuilder().PutU16(kTough).PutText("Tough", 32).PutZeros(200)));
        ASSERT_TRUE(kText.WriteFile(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(kText2.WriteFile(m_kFolder.Path("TextData2.qzt").c_str()));
        ASSERT_TRUE(kActive.WriteFile(m_kFolder.Path("ActiveSkill.qzt").c_str()));
        ASSERT_TRUE(kPassive.WriteFile(m_kFolder.Path("PassiveSkill.qzt").c_str()));
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load(m_kFolder.Path("TextData2.qzt").c_str()));
        ASSERT_TRUE(ActiveSkillTable::Load(m_kFolder.Path("ActiveSkill.qzt").c_str()));
        ASSERT_TRUE(PassiveSkillTable::Load(m_kFolder.Path("PassiveSkill.qzt").c_str()));
    }
    int Packet(int iDepartment, int iCommand, const Bytes& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return m_kState.OnPacket(iDepartment, iCommand, kReader);
    }
    // The log's lines since the last call (each without its CR LF).
    std::vector<std::string> TakeLines()
    {
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        std::filesystem::remove(os::ResolvePath(GameChat::GetChatLogPath()));
        std::vector<std::string> kLines;
        if (!kBytes)
            return kLines;
        const std::string kAll(kBytes->begin(), kBytes->end());
        size_t uiStart = 0;
        for (size_t uiEnd = kAll.find("\r\n"); uiEnd != std::string::npos; uiEnd = kAll.find("\r\n", uiStart))
        {
            kLines.push_back(kAll.substr(uiStart, uiEnd - uiStart));
            uiStart = uiEnd + 2;
        }
        return kLines;
    }
    static void PutBag(uint32_t uiSlot, uint16_t usId)
    {
        ItemRecord kRecord{};
        SetRecordU16(kRecord, 0, usId);
        ItemObjectPtr spItem = CreateItemFromRecord(kRecord);
        ASSERT_NE(spItem, nullptr);
        ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spItem.get(), uiSlot));
    }
    static uint16_t BagId(uint32_t uiSlot)
    {
        const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot);
        return pkItem != nullptr ? pkItem->GetItemId() : kNoItemId;
    }
    // Quick-slot entry n names the bag slot.
    static void PutSlotShortcut(uint32_t uiEntry, uint32_t uiBagSlot)
    {
        ShortcutEntryPtr spEntry = ShortcutData::CreateEntry(5);
        static_cast<BagSlotShortcut*>(spEntry.get())->m_uiBagSlot = uiBagSlot;
        ShortcutData::Get().SetEntry(spEntry.get(), uiEntry);
    }
    static uint32_t ShortcutSlot(uint32_t uiEntry)
    {
        const auto* pkEntry = static_cast<const BagSlotShortcut*>(ShortcutData::Get().GetEntry(uiEntry));
        return pkEntry != nullptr ? pkEntry->m_uiBagSlot : 0xFFFFFFFF;
    }
    bool HasEvent(GameWindowEvent eEvent) const
    {
        for (const WindowEvent& k : m_kEvents)
            if (k.eEvent == eEvent)
                return true;
        return false;
    }

    EngineStartupScope m_kEngine;
    ItemTableScope m_kItems;
    TableTestFolder m_kFolder;
    std::string m_kLogFolder;
    GameFrameWork m_kState;
    std::vector<WindowEvent> m_kEvents;
};
}  // namespace game_item_message_tests

using game_item_message_tests::GameItemMessagesTest;
namespace gi = game_item_message_tests;

TEST_F(GameItemMessagesTest, ResultCodesPrintTheirTextsAndShortMessagesNothing)
{
    struct Case
    {
        int iDepartment;
        int iCommand;
        gi::Bytes kBody;
        std::vector<std::string> kLines;
    };
    const std::vector<Case> kCases = {
        {12, 4, gi::U16(513), {"full"}},
        {12, 4, gi::U16(519), {"cannot"}},
        {12, 4, gi::U16(514), {}},
        {12, 5, gi::U16(898), {"move failed"}},
        {12, 8, gi::U16(781), {"sold"}},
        {12, 12, gi::U16(586), {"too heavy", "not done"}},
        {12, 12, gi::U16(577), {}},
        {12, 12, gi::U16(600), {"not done"}},
        {12, 17, gi::U16(659), {"split needs room"}},
        {12, 17, gi::U16(641), {}},
        {12, 17, gi::U16(1), {"split failed"}},
        {12, 19, gi::U16(705), {}},
        {12, 19, gi::U16(706), {"use failed"}},
        {12, 22, gi::Cat({gi::U16(1812), gi::U16(0)}), {"used up"}},
        {12, 22, gi::Cat({gi::U16(1816), gi::U16(0)}), {"Unknown Text"}},
        {12, 22, gi::Cat({gi::U16(1818), gi::U16(0)}), {"pet fed"}},
        {12, 22, gi::Cat({gi::U16(1802), gi::U16(0)}), {}},
        // Used, but the item has no row: nothing.
        {12, 22, gi::Cat({gi::U16(1792), gi::U16(30072)}), {}},
        {12, 36, gi::U16(6185), {}},
        {12, 36, gi::U16(6186), {"The item was destroyed in the normality."}},
        // Only 6185 answers a cancelled destruction; its text is absent, so the fallback shows.
        {12, 37, gi::U16(6185), {"The item destruction was discontinued."}},
        {12, 37, gi::U16(6186), {}},
        // The empowerment reset's code follows two bytes.
        {18, 35, gi::Cat({gi::U16(0), gi::U16(2820)}), {"empowerment reset"}},
        {18, 35, gi::Cat({gi::U16(2820), gi::U16(0)}), {}},
        {18, 35, gi::Cat({gi::U16(0), {0x04}}), {}},
        {12, 14, gi::U16(1095), {"lot lost"}},
        {12, 46, gi::U16(0), {}},
        {15, 7, {}, {"menu closed"}},
        {17, 18, {}, {"quest list full"}},
        {18, 5, {}, {"cannot learn"}},
        // One byte short of the code: dropped.
        {12, 4, {0x01}, {}},
        {12, 12, {0x4A}, {}},
        {12, 22, gi::U16(1812), {}},
    };
    for (const Case& rkCase : kCases)
    {
        SCOPED_TRACE(std::to_string(rkCase.iDepartment) + "/" + std::to_string(rkCase.iCommand) + " of " +
                     std::to_string(rkCase.kBody.size()) + " bytes");
        EXPECT_EQ(Packet(rkCase.iDepartment, rkCase.iCommand, rkCase.kBody), int(rkCase.kBody.size()));
        EXPECT_EQ(TakeLines(), rkCase.kLines);
    }
    // Every (12, 8) sets the item-result flag, a short one does not.
    ResetItemMessageValues();
    Packet(12, 8, {0x0D});
    EXPECT_EQ(ItemResultFlag(), 0);
    Packet(12, 8, gi::U16(1));
    EXPECT_EQ(ItemResultFlag(), 1);
    EXPECT_TRUE(TakeLines().empty());
}

// The two item messages a listener also knows: the listener has them first, then the state's own
// handler, whether the listener took them or not; the answer is the length either way.
TEST_F(GameItemMessagesTest, ListenersHearItemResultsBeforeTheStatesOwnHandler)
{
    class SeenBeforeHandler final : public PgEventNode
    {
    public:
        SeenBeforeHandler(bool bTakes, std::vector<std::string>& rkSeen) : m_bTakes(bTakes), m_rkSeen(rkSeen) {}
        bool OnPacket(int iDepartment, int iCommand, const ByteReader&) override
        {
            // What the state's handler leaves behind must not be there yet.
            const bool bLogged = std::filesystem::exists(os::ResolvePath(GameChat::GetChatLogPath()));
            m_rkSeen.push_back(std::to_string(iDepartment) + "/" + std::to_string(iCommand) + " flag " +
                               std::to_string(ItemResultFlag()) + (bLogged ? " logged" : " unlogged"));
            return m_bTakes;
        }

    private:
        bool m_bTakes;
        std::vector<std::string>& m_rkSeen;
    };
    for (bool bTakes : {false, true})
    {
        SCOPED_TRACE(bTakes ? "the listener takes them" : "the listener leaves them");
        FinishEventTree();
        std::vector<std::string> kSeen;
        new SeenBeforeHandler(bTakes, kSeen);
        ResetItemMessageValues();
        EXPECT_EQ(Packet(12, 8, gi::U16(781)), 2);
        EXPECT_EQ(ItemResultFlag(), 1);
        EXPECT_EQ(TakeLines(), std::vector<std::string>{"sold"});
        EXPECT_EQ(Packet(12, 22, gi::Cat({gi::U16(1812), gi::U16(0)})), 4);
        EXPECT_EQ(TakeLines(), std::vector<std::string>{"used up"});
        EXPECT_EQ(kSeen, (std::vector<std::string>{"12/8 flag 0 unlogged", "12/22 flag 1 unlogged"}));
    }
    FinishEventTree();
}

TEST_F(GameItemMessagesTest, ExchangingTwoOccupiedBagCellsMovesTheQuickSlotReferencesOnce)
{
    struct Case
    {
        const char* pcName;
        uint16_t usAtSource;
        uint16_t usAtDest;
        int32_t iFirstState;
        // Where quick-slot entries 0 (naming slot 3) and 1 (naming slot 7) point after the first
        // and after the second message; 0xFFFFFFFF: no such entry (a plain item has none).
        uint32_t auiAfterFirst[2];
        uint32_t auiAfterSecond[2];
    };
    constexpr uint32_t kNone = 0xFFFFFFFF;
    // The destination is slot 7, the source slot 3. Bag-slot entries name stacks only.
    const Case akCases[] = {
        // The stack at 7 goes to 3: its entry follows it at the first message.
        {"a plain item moved onto a stack", gi::kPlain, gi::kStack, 2, {kNone, 3}, {kNone, 3}},
        // The stack at 3 goes to 7: its entry follows it at the second message.
        {"a stack moved onto a plain item", gi::kStack, gi::kPlain, 3, {3, kNone}, {7, kNone}},
        {"two plain items", gi::kPlain, gi::kBare, 3, {kNone, kNone}, {kNone, kNone}},
        // Each stack's entry follows its own stack to the other slot.
        {"two stacks", gi::kStack, gi::kStack, 1, {7, 3}, {7, 3}},
    };
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcName);
        Inventory::Reset();
        ShortcutData::Reset();
        PutBag(3, rkCase.usAtSource);
        PutBag(7, rkCase.usAtDest);
        if (rkCase.usAtSource == gi::kStack)
            PutSlotShortcut(0, 3);
        if (rkCase.usAtDest == gi::kStack)
            PutSlotShortcut(1, 7);
        ShortcutData::Get().SetChanged(false);
        // First half: the source's item arrives in the destination.
        Packet(12, 1, gi::Cat({gi::U16(0x2403), gi::U16(0x2407), gi::Record(rkCase.usAtSource)}));
        EXPECT_EQ(m_kState.Items().GetItemSwapState(), rkCase.iFirstState);
        EXPECT_EQ(BagId(7), rkCase.usAtSource);
        EXPECT_EQ(ShortcutSlot(0), rkCase.auiAfterFirst[0]);
        EXPECT_EQ(ShortcutSlot(1), rkCase.auiAfterFirst[1]);
        // Second half: the destination's old item arrives in the source; the swap ends and the
        // references end moved exactly once.
        Packet(12, 1, gi::Cat({gi::U16(0x2407), gi::U16(0x2403), gi::Record(rkCase.usAtDest)}));
        EXPECT_EQ(m_kState.Items().GetItemSwapState(), 0);
        EXPECT_EQ(BagId(3), rkCase.usAtDest);
        EXPECT_EQ(BagId(7), rkCase.usAtSource);
        EXPECT_EQ(ShortcutSlot(0), rkCase.auiAfterSecond[0]);
        EXPECT_EQ(ShortcutSlot(1), rkCase.auiAfterSecond[1]);
        // Moved references are sent to the server at the next save.
        const bool bMoved = rkCase.auiAfterSecond[0] == 7 || rkCase.auiAfterSecond[1] == 3;
        EXPECT_EQ(ShortcutData::Get().IsChanged(), bMoved);
    }
}

TEST_F(GameItemMessagesTest, CellChangesOutOfRangeCutOrIntoTheSameSlot)
{
    PutBag(5, gi::kPlain);
    // A bag slot of 96 or more, and a type without inventory, change nothing.
    Packet(12, 1, gi::Cat({gi::U16(0x2405), gi::U16(0x2400 | 96), gi::Record(gi::kBare)}));
    Packet(12, 1, gi::Cat({gi::U16(0x2405), gi::U16(0x3005), gi::Record(gi::kBare)}));
    EXPECT_EQ(BagId(5), gi::kPlain);
    EXPECT_EQ(m_kState.Items().GetItemSwapState(), 0);
    // A record cut inside its class data is dropped whole: the cell keeps its item.
    Packet(12, 1, gi::Cat({gi::U16(0x2404), gi::U16(0x2405), gi::U16(gi::kStack), {1, 0}}));
    EXPECT_EQ(BagId(5), gi::kPlain);
    // An item from an empty cell onto an occupied one starts a swap; the same slot ends it, and
    // the empty record clears the cell.
    Packet(12, 1, gi::Cat({gi::U16(0x2400), gi::U16(0x2405), gi::Record(gi::kBare)}));
    ASSERT_EQ(BagId(5), gi::kBare);
    EXPECT_EQ(m_kState.Items().GetItemSwapState(), 2);
    Packet(12, 1, gi::Cat({gi::U16(0x2405), gi::U16(0x2405), gi::U16(kNoItemId)}));
    EXPECT_EQ(BagId(5), kNoItemId);
    EXPECT_EQ(m_kState.Items().GetItemSwapState(), 0);
    // Onto an empty cell there is nothing to swap.
    Packet(12, 1, gi::Cat({gi::U16(0x2401), gi::U16(0x2406), gi::Record(gi::kBare)}));
    EXPECT_EQ(BagId(6), gi::kBare);
    EXPECT_EQ(m_kState.Items().GetItemSwapState(), 0);
    // Equipment: slot 3 worn, then emptied; slot 29 is beyond the equipment.
    Packet(12, 2, gi::Cat({gi::U16(0), {3}, gi::Record(gi::kBare)}));
    ASSERT_NE(Inventory::Get().GetItem(kInvEquipment, 3), nullptr);
    Packet(12, 2, gi::Cat({gi::U16(0), {29}, gi::Record(gi::kBare)}));
    Packet(12, 2, gi::Cat({gi::U16(0), {3}, gi::U16(kNoItemId)}));
    EXPECT_EQ(Inventory::Get().GetItem(kInvEquipment, 3), nullptr);
}

TEST_F(GameItemMessagesTest, TheCompensationListReplacesInventoryTypeTwoAndStepsOverRefusedRecords)
{
    PutBag(40, gi::kPlain);
    Inventory::Get().PlaceItem(kInvList2, CreateItemById(gi::kPlain).get(), 5);
    ItemMessageBuilder kList;
    // Four records announced, three sent: an id without a row (refused, stepped over), a plain
    // item in slot 2, a bare item at slot 96 (beyond the list), then the count runs out.
    kList.U8(4).Entry(0x0801, 4444, {}).Entry(0x0802, gi::kPlain, {9}).Entry(0x0800 | 96, gi::kBare, {});
    EXPECT_EQ(Packet(12, 45, kList.Data()), int(kList.Data().size()));
    EXPECT_EQ(Inventory::Get().GetItem(kInvList2, 5), nullptr) << "the list is emptied first";
    EXPECT_EQ(Inventory::Get().GetItem(kInvList2, 1), nullptr);
    ASSERT_NE(Inventory::Get().GetItem(kInvList2, 2), nullptr);
    EXPECT_EQ(Inventory::Get().GetItem(kInvList2, 2)->GetItemId(), gi::kPlain);
    EXPECT_EQ(Inventory::Get().GetList2Count(), 1u);
    EXPECT_EQ(BagId(40), gi::kPlain) << "the own bag keeps its items";
    EXPECT_EQ(Inventory::Get().CountUsedBagSlots(), 1u);
    EXPECT_TRUE(HasEvent(GameWindowEvent::kRefreshInventory));
    // An empty message leaves the list alone.
    Packet(12, 45, {});
    EXPECT_NE(Inventory::Get().GetItem(kInvList2, 2), nullptr);
}

TEST_F(GameItemMessagesTest, TheEntryListKeepsTwentyFourEntriesAndTakesOnlyWholeOnes)
{
    const auto List = [](uint16_t usCode, uint8_t ucFlags, uint16_t usCount, size_t uiSent) {
        gi::Bytes kBody = gi::Cat({gi::U16(usCode), {ucFlags}, gi::U16(usCount)});
        for (size_t i = 0; i < uiSent; ++i)
        {
            gi::Bytes kEntry(16, 0);
            kEntry[0] = static_cast<uint8_t>(i + 1);
            kBody.insert(kBody.end(), kEntry.begin(), kEntry.end());
        }
        return kBody;
    };
    Packet(12, 33, List(4161, 0, 20, 20));
    EXPECT_EQ(ItemEntryList::Get().GetCount(), 20);
    // Ten more fill the remaining room only.
    Packet(12, 33, List(4161, 0, 10, 10));
    EXPECT_EQ(ItemEntryList::Get().GetCount(), 24);
    // Emptied first, thirty announced and five and a half sent: five whole entries.
    gi::Bytes kCut = List(4161, 1, 30, 6);
    kCut.resize(kCut.size() - 8);
    Packet(12, 33, kCut);
    EXPECT_EQ(ItemEntryList::Get().GetCount(), 5);
    EXPECT_EQ(ItemEntryList::Get().GetAt(4)[0], 5);
    EXPECT_TRUE(TakeLines().empty());
    // A refused list prints its text; an empty one answers the window's request.
    m_kEvents.clear();
    Packet(12, 33, List(1, 0, 0, 0));
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"list refused"});
    ASSERT_EQ(m_kEvents.size(), 1u);
    EXPECT_EQ(m_kEvents[0].eEvent, GameWindowEvent::kEntryListAnswered);
    EXPECT_EQ(ItemEntryList::Get().GetCount(), 5);
}

TEST_F(GameItemMessagesTest, ItemUseAnswersClearThePendingRequestAndNameTheItem)
{
    const auto Use = [](uint16_t usId, uint32_t uiCount, uint16_t usResult) {
        return gi::Cat({gi::U16(usId), gi::U32(uiCount), gi::U16(usResult), gi::U16(0xFFFF)});
    };
    Inventory::Get().SetRequestPending(true);
    // Nine bytes of ten: dropped, the request still pending.
    gi::Bytes kShort = Use(gi::kPlain, 3, 833);
    kShort.pop_back();
    Packet(12, 10, kShort);
    EXPECT_TRUE(Inventory::Get().IsRequestPending());
    Packet(12, 10, Use(gi::kPlain, 3, 833));
    EXPECT_FALSE(Inventory::Get().IsRequestPending());
    Packet(12, 10, Use(gi::kPlain, 0, 833));
    Packet(12, 10, Use(4444, 2, 833));
    Packet(12, 10, Use(gi::kPlain, 0, 900));
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"used item x3", "used item", "use refused"}));
}

TEST_F(GameItemMessagesTest, ChargedEffectsTimersAndStoreSlots)
{
    // 14-byte record: key, effect id, start, end.
    Packet(36, 3, gi::Cat({gi::U32(77), gi::U16(2), gi::U32(10), gi::U32(20)}));
    ASSERT_EQ(GetChargedEffectList().size(), 1u);
    EXPECT_TRUE(HasChargedEffectKind(2));
    EXPECT_TRUE(HasEvent(GameWindowEvent::kOpenChargedItems));
    Packet(36, 3, gi::Cat({gi::U32(78), gi::U16(2), gi::U32(10)}));
    EXPECT_EQ(GetChargedEffectList().size(), 1u) << "a cut record adds nothing";
    Packet(36, 4, gi::U32(77));
    EXPECT_TRUE(GetChargedEffectList().empty());

    m_kEvents.clear();
    Packet(36, 16, {21});
    EXPECT_TRUE(m_kEvents.empty());
    Packet(36, 16, {20});
    ASSERT_EQ(m_kEvents.size(), 1u);
    EXPECT_EQ(m_kEvents[0].eEvent, GameWindowEvent::kPrivateStoreSlots);
    EXPECT_EQ(m_kEvents[0].uiA, 20u);

    // The charged level clears the own character's five charged flags.
    for (size_t i = 0; i < PlayerCharData::kChargedFlagCount; ++i)
        PlayerCharData::Get().SetChargedFlag(i, 1);
    Packet(36, 12, {4});
    EXPECT_EQ(ChargedLevel(), 4);
    for (size_t i = 0; i < PlayerCharData::kChargedFlagCount; ++i)
        EXPECT_EQ(PlayerCharData::Get().GetChargedFlag(i), 0) << i;
    Packet(12, 29, gi::Cat({gi::U32(5), gi::U32(6), gi::U16(3968)}));
    EXPECT_EQ(GetItemTimerPair().uiA, 5u);
    EXPECT_EQ(GetItemTimerPair().uiB, 6u);
    Packet(12, 29, gi::Cat({gi::U32(8), gi::U32(9), gi::U16(3971)}));
    EXPECT_EQ(GetItemTimerPair().uiA, 5u);
    Packet(12, 29, gi::Cat({gi::U32(8), gi::U32(9)}));
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"timer over"});
}

TEST_F(GameItemMessagesTest, TheTitleListHandsOnOnlyTheRecordsItHolds)
{
    ShopItemLists::Reset();
    // Five records announced for NPC 9, two and a half sent: the title list holds the two whole
    // records at their positions (1 and 4), nothing of the half.
    Packet(15, 11, gi::Cat({gi::U16(5), gi::U16(9), {1, 2, 3, 4, 5, 6, 7}}));
    const std::vector<ShopEntry>& kTitles = ShopItemLists::Get().GetListD();
    ASSERT_EQ(kTitles.size(), 5u);
    EXPECT_EQ(kTitles[1].ucPosition, 1);
    EXPECT_EQ(kTitles[1].usItemId, 0x0302);
    EXPECT_EQ(kTitles[4].ucPosition, 4);
    EXPECT_EQ(kTitles[4].usItemId, 0x0605);
    // A message too short for its count and handle changes nothing.
    Packet(15, 11, {5, 0, 9});
    EXPECT_EQ(ShopItemLists::Get().GetListD().size(), 5u);
    ShopItemLists::Reset();
}

TEST_F(GameItemMessagesTest, SkillsAreLearnedErasedAndTheirPointsKept)
{
    Packet(18, 4, gi::Cat({gi::U16(gi::kSlash), {0}}));
    Packet(18, 4, gi::Cat({gi::U16(gi::kTough), {1}}));
    Packet(18, 4, gi::U16(gi::kSlash));  // short
    EXPECT_TRUE(LearnedSkillList::Get().HasActiveSkill(gi::kSlash));
    EXPECT_TRUE(LearnedSkillList::Get().HasPassiveSkill(gi::kTough));
    EXPECT_EQ(LearnedSkillList::Get().GetActiveSkillCount(), 1);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"learned Slash", "learned Tough"}));

    // Points: a gain is announced, fewer are only stored.
    Packet(18, 16, {5});
    Packet(18, 16, {2});
    EXPECT_EQ(GetSkillPoints(), 2u);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"5 more points"});
    Packet(18, 15, {9});
    EXPECT_EQ(GetSkillPoints(), 9u);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"skills reset"});

    // A refused empowerment: the table's text is an argument of our own format, its stray
    // conversions shown as they stand.
    AddEmpowermentRequest(gi::kSlash, {1, 0, 0, 0});
    Packet(18, 20, gi::Cat({gi::U16(gi::kSlash), gi::U16(7)}));
    EXPECT_EQ(GetPendingEmpowermentCount(), 0u);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"refused %n%s errcode:7"});

    // Erasing: the passive skill, then the summon (printed), then an unknown code.
    Packet(18, 39, gi::Cat({gi::U16(gi::kTough), gi::U16(5381)}));
    EXPECT_FALSE(LearnedSkillList::Get().HasPassiveSkill(gi::kTough));
    AddLearnedSkill(gi::kSummon, {}, 0);
    Packet(18, 39, gi::Cat({gi::U16(gi::kSummon), gi::U16(5377)}));
    EXPECT_FALSE(LearnedSkillList::Get().HasActiveSkill(gi::kSummon));
    Packet(18, 39, gi::Cat({gi::U16(gi::kSlash), gi::U16(5377)}));
    EXPECT_FALSE(LearnedSkillList::Get().HasActiveSkill(gi::kSlash));
    EXPECT_TRUE(HasEvent(GameWindowEvent::kSkillErasedBox));
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"forgot Tough", "forgot SummonMate01"}));
}

TEST_F(GameItemMessagesTest, QuestScriptResultsPrintByCodeAndPagesOpenTheDialog)
{
    const auto Script = [](int32_t iKind, uint16_t usValue, uint8_t ucFlag, uint16_t usDialog, uint16_t usCode) {
        return gi::Cat({gi::U16(7), gi::U32(static_cast<uint32_t>(iKind)), gi::U16(usValue), {ucFlag, 0, 0, 0},
                        gi::U16(usDialog), gi::U16(usCode)});
    };
    // Kind 0: the text of the code (3087 carries the number 20), then the dialog closes; an
    // unknown code only closes it.
    Packet(17, 1, Script(0, 0, 0, 0, 3087));
    Packet(17, 1, Script(0, 0, 0, 0, 3074));
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"at most 20 of "});
    ASSERT_EQ(m_kEvents.size(), 2u);
    EXPECT_EQ(m_kEvents[0].eEvent, GameWindowEvent::kCloseNpcDialog);
    EXPECT_EQ(m_kEvents[1].eEvent, GameWindowEvent::kCloseNpcDialog);
    // Kind 2: the quest page with its dialog id and value, then the dialog opens; flag 3 shows
    // nothing; fifteen bytes are dropped.
    m_kEvents.clear();
    Packet(17, 1, Script(2, 55, 0, 900, 0));
    Packet(17, 1, Script(2, 55, 3, 900, 0));
    gi::Bytes kShort = Script(2, 55, 0, 900, 0);
    kShort.pop_back();
    Packet(17, 1, kShort);
    ASSERT_EQ(m_kEvents.size(), 2u);
    EXPECT_EQ(m_kEvents[0].eEvent, GameWindowEvent::kQuestPage);
    EXPECT_EQ(m_kEvents[0].uiA, 900u);
    EXPECT_EQ(m_kEvents[0].uiB, 55u);
    EXPECT_EQ(m_kEvents[0].kBytes, gi::Cat({gi::U16(7), gi::U32(2)}));
    EXPECT_EQ(m_kEvents[1].eEvent, GameWindowEvent::kOpenNpcDialog);
}

// The own weapon titles follow the equipped weapon: the weapon's titles are listed when it is worn;
// a worn weapon title stays while the weapon now worn carries it and is taken off when it does
// not; a worn title of another kind is left as it is.
TEST_F(GameItemMessagesTest, AWornWeaponTitleFollowsTheEquippedWeapon)
{
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    MainChar* pkMain = g_PKMAINCHAR;
    ASSERT_TRUE(pkMain->SetTitleList(gi::Cat({{0, 0}, gi::U16(0xFFFF), gi::U16(0)})));
    CharMgr::WeaponTitleText() = [](uint16_t usMobId, int) { return usMobId == 77 ? "Wolf Slayer" : ""; };
    // A weapon (id 1005, class 5): record bytes 2 to 46, the first title slot (byte 5) naming the
    // monster, the other two (bytes 11 and 17) empty, no options.
    const auto Weapon = [](uint16_t usMobId) {
        gi::Bytes kData(45, 0);
        kData[3] = static_cast<uint8_t>(usMobId);
        kData[4] = static_cast<uint8_t>(usMobId >> 8);
        kData[9] = kData[10] = kData[15] = kData[16] = 0xFF;
        return gi::Cat({gi::U16(1005), kData});
    };
    Packet(12, 2, gi::Cat({gi::U16(0), {12}, Weapon(77)}));
    ASSERT_EQ(pkMain->GetWeaponTitleCount(), 1u) << "the worn weapon's titles are listed";
    EXPECT_EQ(pkMain->GetWeaponTitle(0).usTitleId, 77);
    ASSERT_TRUE(pkMain->RefreshWeaponTitles(10, 77));
    ASSERT_TRUE(pkMain->GetNameFlag());

    struct Step
    {
        const char* pcWhat;
        gi::Bytes kBody;
        bool bShown;
    } akSteps[] = {
        {"another slot changes", gi::Cat({gi::U16(0), {3}, gi::Record(gi::kBare)}), true},
        {"the same title on the next weapon", gi::Cat({gi::U16(0), {12}, Weapon(77)}), true},
        {"a weapon without the title", gi::Cat({gi::U16(0), {12}, Weapon(78)}), false},
    };
    for (const Step& k : akSteps)
    {
        SCOPED_TRACE(k.pcWhat);
        Packet(12, 2, k.kBody);
        EXPECT_EQ(pkMain->GetNameFlag(), k.bShown);
        const char* pcNone = CharacterTitleData::GetTitleText(0, 0);
        EXPECT_EQ(pkMain->GetTitle(), k.bShown ? "Wolf Slayer" : std::string(pcNone != nullptr ? pcNone : ""));
    }
    // A character title worn (kind 3) stays when the weapon is taken off.
    pkMain->SetTitleId(3);
    pkMain->SetTitleText("Hero");
    pkMain->SetNameFlag(true);
    Packet(12, 2, gi::Cat({gi::U16(0), {12}, gi::U16(kNoItemId)}));
    EXPECT_EQ(pkMain->GetWeaponTitleCount(), 0u);
    EXPECT_EQ(pkMain->GetTitle(), "Hero");
    EXPECT_TRUE(pkMain->GetNameFlag());
    CharMgr::WeaponTitleText() = nullptr;
    CharMgr::Get().Reset();
}

TEST_F(GameItemMessagesTest, AWornItemAndALearntSkillReportTheirArmedScriptEventsOnce)
{
    using Report = std::pair<uint16_t, uint8_t>;
    const ScriptEventHooks kSavedHooks = GetScriptEventHooks();
    std::vector<Report> kReports;
    bool bSlashKnownAtReport = false;
    GetScriptEventHooks().kSendReport = [&](uint16_t usValue, uint8_t ucExtra) {
        kReports.emplace_back(usValue, ucExtra);
        bSlashKnownAtReport = bSlashKnownAtReport || LearnedSkillList::Get().HasActiveSkill(gi::kSlash);
    };
    ScriptEventState& rkScript = GetQuestScriptRunner().GetState();
    rkScript.Reset();
    // A dialog armed the equip event (kind 2) and the skill event (kind 8) with its own values.
    rkScript.Apply(2, 0x0512, 7);
    rkScript.Apply(8, 0x0208, 3);

    struct Step
    {
        const char* pcName;
        int iDepartment;
        int iCommand;
        gi::Bytes kBody;
        std::vector<Report> kReports;
    };
    const std::vector<Step> kSteps = {
        {"equipment slot 29 does not exist", 12, 2, gi::Cat({gi::U16(0), {29}, gi::Record(gi::kBare)}), {}},
        {"a record cut in its class data", 12, 2, gi::Cat({gi::U16(0), {12}, gi::U16(gi::kStack), {1, 0}}), {}},
        {"the weapon slot emptied", 12, 2, gi::Cat({gi::U16(0), {12}, gi::U16(kNoItemId)}), {}},
        {"no slot byte", 12, 2, gi::U16(0), {}},
        {"a skill id without its passive flag", 18, 4, gi::U16(gi::kSlash), {}},
        {"learning refused", 18, 5, {}, {}},
        {"a weapon worn", 12, 2, gi::Cat({gi::U16(0), {12}, gi::Record(gi::kPlain)}), {{0x0512, 7}}},
        {"a second item worn", 12, 2, gi::Cat({gi::U16(0), {3}, gi::Record(gi::kBare)}), {}},
        {"a skill learnt", 18, 4, gi::Cat({gi::U16(gi::kSlash), {0}}), {{0x0208, 3}}},
        {"a second skill learnt", 18, 4, gi::Cat({gi::U16(gi::kTough), {1}}), {}},
    };
    for (const Step& rkStep : kSteps)
    {
        SCOPED_TRACE(rkStep.pcName);
        kReports.clear();
        EXPECT_EQ(Packet(rkStep.iDepartment, rkStep.iCommand, rkStep.kBody), int(rkStep.kBody.size()));
        EXPECT_EQ(kReports, rkStep.kReports);
    }
    // The skill is reported after the skill was recorded and its text printed.
    EXPECT_TRUE(bSlashKnownAtReport);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"cannot learn", "learned Slash", "learned Tough"}));
    EXPECT_EQ(rkScript.GetWatcher(ScriptEventState::kEquip).ucArmed, 0);
    EXPECT_EQ(rkScript.GetWatcher(ScriptEventState::kSkill).ucArmed, 0);

    // A skill without a row in either table is still a learnt skill: the armed event reports.
    rkScript.Apply(8, 0x0209, 0);
    kReports.clear();
    Packet(18, 4, gi::Cat({gi::U16(3999), {0}}));
    EXPECT_EQ(kReports, (std::vector<Report>{{0x0209, 0}}));

    rkScript.Reset();
    GetScriptEventHooks() = kSavedHooks;
}
