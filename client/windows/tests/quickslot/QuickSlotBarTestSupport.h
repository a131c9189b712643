/*
 * Puts the process-wide state behind the quick-slot bars into a known condition before each test
 * and clears it afterwards. SetUp resets the shared shortcut, character and key-map records,
 * installs callbacks that capture the fixture, then writes and loads the action and skill tables.
 * Bars opened through MainBar get their layout bytes from the fixture, while used items and
 * commands land in its vectors and framework messages in RecordingBarState. Since bars and
 * callbacks both hold pointers into the fixture, TearDown destroys the bars and replaces the
 * services before the members go.
 */
#pragma once
// The quick-slot bar tests' bed: the window test bed with the sample bar scenes, the item tables,
// an action table (the HP-stone emote 8 of type 0, the dance 20 of type 1, the premium 40 of
// type 2, the item action "petcall" 50), an active skill table (skill 100 costs 30 SP, skill 101
// costs 30 less an empowerment reduction), the layout records of the five bars, and an owner state
// that records the framework messages the bars post.
#include "client/app/framework/PgFrameWork.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/windows/quickslot/QuickSlotBut.h"
#include "client/windows/quickslot/ShortCutServices.h"
#include "client/windows/quickslot/ShortCutWin.h"
#include "client/windows/sample/SampleQuickSlotScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <array>
#include <memory>
#include <tuple>
#include <vector>

namespace quickslottest
{
using Message = std::tuple<uintptr_t, uintptr_t, uintptr_t>;

class RecordingBarState : public PgFrameWork
{
public:
    void OnFrameWorkMessage(uintptr_t uiArg0, uintptr_t uiArg1, uintptr_t uiArg2) override
    {
        m_kMessages.emplace_back(uiArg0, uiArg1, uiArg2);
    }
    // The messages posted since the last call.
    std::vector<Message> Take()
    {
        // Runs before the swap, so that messages it delivers to OnFrameWorkMessage belong to this
        // result. Swapping with an empty vector also clears the record: a second call with nothing
        // new posted returns an empty list.
        ProcessMessages();
        std::vector<Message> kOut;
        kOut.swap(m_kMessages);
        return kOut;
    }
    std::vector<Message> m_kMessages;
};

constexpr uint16_t kCheapSkill = 100;
constexpr uint16_t kReducedSkill = 101;
constexpr uint32_t kSkillCost = 30;
// Smaller than kSkillCost, so a reduced cost stays above zero: 30 - 12 = 18.
constexpr uint32_t kReduction = 12;
constexpr uint8_t kStoneAction = 8;
constexpr uint8_t kDanceAction = 20;
constexpr uint8_t kPremiumAction = 40;
constexpr uint8_t kPetAction = 50;
constexpr uint16_t kPlainItem = 1000;   // class 0, stacks to 50
constexpr uint16_t kSlotItem = 1024;    // class 24
constexpr uint16_t kStepItem = 1027;    // class 27

// A derived fixture runs this SetUp before its own steps and this TearDown after them, because the
// window bed and the tables must outlast whatever it adds.
class QuickSlotBarTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleQuickSlotScenes(m_kDir));
        m_upTables = std::make_unique<ItemTableScope>(Items());
        ASSERT_TRUE(m_upTables->Ready());
        ShortcutData::Reset();
        ShortCutWin::ResetHandlePlaced();
        PlayerCharData::Get().Reset();
        ClearLearnedSkills();
        GetKeyMapRecord() = KeyMapRecord();
        m_aucLayout.fill(0);
        for (uint32_t r = 0; r < 5; ++r)
        {
            // Each record takes three bytes and the third stays 0 from the fill. Record 4, for
            // example, starts at byte 12 and reads 12, 4, 0.
            m_aucLayout[3 * r] = 12;
            m_aucLayout[3 * r + 1] = static_cast<uint8_t>(r);
        }
        ShortCutServices& rkServices = GetShortCutServices();
        rkServices = ShortCutServices();
        // Hands out a pointer into m_aucLayout, not a copy, so a test can change a byte before
        // creating a bar and can read back what was written through the pointer. Record numbers
        // from 5 up give null.
        rkServices.kLayoutRecord = [this](uint32_t uiRecord) -> uint8_t* {
            return uiRecord < 5 ? m_aucLayout.data() + 3 * uiRecord : nullptr;
        };
        rkServices.kUseItemEntry = [this](PgEventSink* pkOwner, uint32_t uiEntry) {
            // EXPECT does not stop the call, so the entry is recorded even when the owner is
            // wrong.
            EXPECT_EQ(pkOwner, &m_kState);
            m_kUsedEntries.push_back(uiEntry);
        };
        // Reports success for every command, and leaves the receiver to be checked by the test
        // through m_kCommands.
        rkServices.kRunActionCommand = [this](uint32_t uiSource, PgEventSink* pkReceiver) {
            m_kCommands.emplace_back(uiSource, pkReceiver);
            return true;
        };
        DataFileChecksums::GetInstance().Reset();
        WriteActionTable();
        WriteSkillTable();
    }
    // Also runs when an ASSERT ended SetUp early, so each step has to cope with a half-built
    // fixture; m_upTables may still be empty here.
    void TearDown() override
    {
        Ui().SetDrag(nullptr);
        for (ShortCutWin* pkBar : ShortCutWin::GetLiveBars())
            Ui().DestroyWindow(pkBar);
        // Drops the callbacks that captured this fixture. It comes after the bars are destroyed,
        // so they keep their services to the end.
        GetShortCutServices() = ShortCutServices();
        ShortcutData::Reset();
        ClearLearnedSkills();
        PlayerCharData::Get().Reset();
        GetKeyMapRecord() = KeyMapRecord();
        ActionViewInfoTable::Release();
        ActiveSkillTable::Release();
        m_upTables.reset();
        WindowTest::TearDown();
    }

    static std::vector<TestItemRow> Items()
    {
        std::vector<TestItemRow> kRows = DefaultTestItemRows();
        // The text "petcall" equals the name of action row 50, which is what ties this item to an
        // action.
        kRows.push_back({1200, 27, 1, "petcall"});
        return kRows;
    }
    void WriteActionTable()
    {
        struct Row
        {
            uint8_t ucId;
            const char* pcName;
            uint32_t uiType;
        };
        const Row akRows[] = {{kStoneAction, "hpstone", 0}, {kDanceAction, "dance", 1}, {kPremiumAction, "premium", 2},
                              {kPetAction, "petcall", 2}};
        DataTableWriter kWriter(ActionViewInfoTable::kLayoutId);
        for (const Row& kRow : akRows)
        {
            TableRowBuilder kBuilder;
            // Values are written without column names, so order and widths must fit the table's
            // layout. The dance row holds 20, "dance", "say dance", 0xFFFF, "Action000", 20 and
            // type 1.
            kBuilder.PutU8(kRow.ucId).PutText(kRow.pcName, 32).PutText(std::string("say ") + kRow.pcName, 32).PutU16(0xFFFF)
                .PutText("Action000", 32).PutU16(kRow.ucId).PutU32(kRow.uiType);
            kWriter.AddRow(kBuilder);
        }
        const std::string kPath = m_kProgram.SystemFile("ActionViewInfo.qzt").string();
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        ASSERT_TRUE(ActionViewInfoTable::Load(kPath.c_str()));
    }
    void WriteSkillTable()
    {
        DataTableWriter kWriter(ActiveSkillTable::kLayoutId);
        for (uint16_t usId : {kCheapSkill, kReducedSkill})
        {
            TableRowBuilder kRow;
            // Id, name, display name, weapon kind 2 (any weapon) at 110, the SP cost at 160, then
            // the reduction table at 435 (level 1: the reduction).
            kRow.PutU16(usId).PutText(usId == kCheapSkill ? "Cheap01" : "Reduced01", 32).PutText("skill", 76);
            // The zero runs are gaps between offsets: 2 + 32 + 76 puts the weapon kind at 110, it
            // ends at 114, and 46 zero bytes lead to the cost at 160.
            kRow.PutU32(2).PutZeros(160 - 114).PutU32(kSkillCost).PutZeros(435 - 164);
            // Level 0 gets no reduction. Both skills carry the same numbers and differ only in id
            // and name.
            kRow.PutU32(0).PutU32(kReduction).PutZeros(200);
            kWriter.AddRow(kRow);
        }
        const std::string kPath = m_kProgram.SystemFile("ActiveSkill.qzt").string();
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        ASSERT_TRUE(ActiveSkillTable::Load(kPath.c_str()));
    }

    // Returns null when creation fails, so callers check it. The bar keeps m_kState as its owner
    // and is destroyed by TearDown, not by the caller.
    ShortCutWin* MainBar(bool bVertical = false)
    {
        ShortCutWin* pkBar = CreateShortCutWin(&m_kState, bVertical);
        if (pkBar != nullptr)
            Ui().OpenWindow(pkBar);
        return pkBar;
    }
    static void SetSkill(uint32_t uiIndex, uint16_t usSkill)
    {
        ShortcutEntryPtr spEntry = ShortcutData::CreateEntry(1);
        // The cast is unchecked: the kind passed to CreateEntry must be the one that makes a
        // SkillShortcut. The item and action helpers depend on the same pairing with 4 and 2.
        static_cast<SkillShortcut*>(spEntry.get())->m_usSkillId = usSkill;
        ShortcutData::Get().SetEntry(spEntry.get(), uiIndex);
    }
    static void SetItem(uint32_t uiIndex, uint16_t usItem)
    {
        ShortcutEntryPtr spEntry = ShortcutData::CreateEntry(4);
        static_cast<ItemShortcut*>(spEntry.get())->m_usItemId = usItem;
        ShortcutData::Get().SetEntry(spEntry.get(), uiIndex);
    }
    static void SetAction(uint32_t uiIndex, uint32_t uiAction, uint32_t uiCode)
    {
        ShortcutEntryPtr spEntry = ShortcutData::CreateEntry(2);
        static_cast<ActionShortcut*>(spEntry.get())->m_auiValues = {uiAction, 0, uiCode};
        ShortcutData::Get().SetEntry(spEntry.get(), uiIndex);
    }
    // The drop of the current drag on the slot button, through the toolkit's drop handling.
    bool DropOn(QuickSlotBut* pkSlot)
    {
        UiRect kRect;
        pkSlot->GetScreenRect(kRect);
        // Aims four pixels inside the top left corner, so a slot at 100, 20 gets the drop at 104,
        // 24. The test sets the drag beforehand, and it is not cleared here.
        return pkSlot->OnDrop(Ui().GetDrag(), kRect.m_iLeft + 4, kRect.m_iTop + 4);
    }
    static uint32_t KindAt(uint32_t uiIndex)
    {
        const ShortcutEntry* pkEntry = ShortcutData::Get().GetEntry(uiIndex);
        // An empty slot gives 0, which none of the setters above uses as a kind.
        return pkEntry != nullptr ? pkEntry->GetKind() : 0;
    }

    hudtest::ProgramFolder m_kProgram;
    std::unique_ptr<ItemTableScope> m_upTables;
    RecordingBarState m_kState;
    std::array<uint8_t, 15> m_aucLayout{};
    std::vector<uint32_t> m_kUsedEntries;
    std::vector<std::pair<uint32_t, PgEventSink*>> m_kCommands;
};
}  // namespace quickslottest
