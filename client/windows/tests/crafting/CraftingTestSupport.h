/*
 * Tests built on this fixture set up global state and then drive a crafting window through it.
 * Item rows are turned into table files in the test's folder and loaded, items are created from
 * those tables into the bag, and a drag is started from a bag slot and let go over a control by
 * running frames. What the window asks of its owner lands in the recorder's lists, which the test
 * reads afterwards. The tables, inventory, shop lists, money and texts are shared by the whole
 * process, so TearDown clears them for the next test. LoadItems has to come before items are put
 * in the bag, because it also resets the inventory.
 */
#pragma once
// Shared fixture of the soul stone, item upgrade and karis making window tests: item tables with
// the upgrade columns (class, stack, group at 123, level range at 227 and 232), an ItemDismantle
// table, the texts the windows print (each key's text is its key in hex, so a test names what was
// printed by key), an owner that records what the windows ask of the in-game state, and bag drags.
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/sound/SoundServices.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/items/ShopItemLists.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/records/PlayerCharData.h"
#include "client/windows/npc/crafting/CraftingWinOwner.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/items/SampleCraftingEffects.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/core/screen/NiCursor.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace craftingtest
{
struct UpgradeItemRow
{
    // LoadItems writes these fields into a 400-byte row and fills the rest with zeros, apart from
    // the two names, which are always "item".
    uint16_t usId;
    uint32_t uiClass;
    uint32_t uiMaxStack;
    uint32_t uiGroup;
    uint8_t ucLowest;
    uint8_t ucHighest;
};

// ItemDismantle row: the level (byte 1) and amounts at byte offsets.
struct DismantleRow
{
    uint8_t ucLevel;
    // Maps a byte offset in the 100-byte row to a 32-bit amount. The offset is not checked when
    // the row is built, so it must be at most 96, and an offset of 0 or 1 would overwrite the
    // level in byte 1.
    std::map<uint32_t, uint32_t> kAmounts;
};

inline std::string KeyText(uint32_t uiKey)
{
    // Eight digits and the terminator need 9 of the 16 bytes; key 0x1A2B gives "00001A2B".
    char acText[16];
    std::snprintf(acText, sizeof(acText), "%08X", uiKey);
    return acText;
}

// Stands in for the in-game state: calls are noted in the order they arrive, and apart from the
// karis window nothing is opened or closed. Texts and requests are stored as copies, so they can
// be checked after the window has gone.
class RecordingCraftingOwner : public CraftingWinOwner
{
public:
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    void PrintSystemMessage(const char* pcText) override { m_kPrinted.push_back(pcText); }
    void PlayUiSound(int32_t iIndex) override { m_kUiSounds.push_back(iIndex); }
    void PlayNamedSound(const char* pcName) override { m_kNamedSounds.push_back(pcName); }
    bool IsShiftHeld() const override { return m_bShift; }
    bool IsCtrlHeld() const override { return m_bCtrl; }
    void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                           uint32_t) override
    {
        // Only the latest call's values are kept, while the counter shows how often it was asked
        // for. No calculator appears, so a test that needs an answer has to send uiCommand to
        // pkAnswerTo itself.
        m_kCalculator = {pkAnswerTo, uiCommand, uiMaximum, uiCaptionKey};
        ++m_iCalculatorOpened;
    }
    PgWin* GetInfoTooltipWin() override { return m_pkInfoTip; }
    void CloseSoulStoneService() override { m_kServiceCalls.push_back("close soul"); }
    // The flag is recorded in the text alone; closing with true adds the single entry "close
    // upgrade 8/11" and no separate "8/11" entry.
    void CloseUpgradeService(bool bSend) override { m_kServiceCalls.push_back(bSend ? "close upgrade 8/11" : "close upgrade"); }
    void ShowKarisService(bool bOpen) override
    {
        m_kServiceCalls.push_back(bOpen ? "open karis" : "close karis");
        // Closing really closes the window if the test has set m_pkKarisWin; with the default null
        // the call is only recorded.
        if (!bOpen && m_pkKarisWin != nullptr)
            UiWindowManager::Get().CloseWindow(m_pkKarisWin);
    }
    void SendServiceEnd() override { m_kServiceCalls.push_back("8/11"); }

    struct Calculator
    {
        PgWin* pkAnswerTo = nullptr;
        uintptr_t uiCommand = 0;
        uint32_t uiMaximum = 0;
        uint32_t uiCaptionKey = 0;
    };
    std::vector<WindowRequest> m_kSent;
    std::vector<std::string> m_kPrinted;
    std::vector<int32_t> m_kUiSounds;
    std::vector<std::string> m_kNamedSounds;
    // One list for all service calls, so a test can check their order across the different
    // services.
    std::vector<std::string> m_kServiceCalls;
    Calculator m_kCalculator;
    int m_iCalculatorOpened = 0;
    // The test sets these two to pretend that the keys are held.
    bool m_bShift = false;
    bool m_bCtrl = false;
    PgWin* m_pkInfoTip = nullptr;
    // Borrowed from the test, which must keep the window alive while ShowKarisService may still
    // close it.
    PgWin* m_pkKarisWin = nullptr;
};

class CraftingWindowTest : public WindowTest
{
protected:
    bool m_bEffectsWritten = false;
    void SetUp() override
    {
        WindowTest::SetUp();
        ShopItemLists::Reset();
        PlayerCharData::Get().SetMoney(0);
        PlayerCharData::Get().SetHPStoneCount(0);
        PlayerCharData::Get().SetSPStoneCount(0);
    }
    void TearDown() override
    {
        GetSoundServices().random = nullptr;
        // The UI lets go of the cursor before the fixture drops its own reference, and both happen
        // before the base class tears down.
        Ui().SetCursor(nullptr);
        m_spCursor = nullptr;
        // The drag record and its icon are members of this fixture, so the window manager must not
        // keep pointing at them after the test.
        UiWindowManager::Get().SetDrag(nullptr);
        Inventory::Reset();
        ShopItemLists::Reset();
        ItemInfoTable::Release();
        ItemViewInfoTable::Release();
        ItemDismantleTable::Release();
        hudtest::ReleaseTexts();
        PlayerCharData::Get().SetMoney(0);
        // The module name override would outlast the test, so it is undone whenever
        // UseWrittenEffects ran to its end.
        if (m_bEffectsWritten)
        {
            os::SetModuleFileNameOverride("");
            ResetResourcePathsForTest();
        }
        WindowTest::TearDown();
    }
    // The sample set's crafting effects written below the test's folder, which becomes the
    // program's folder (so that windows made from now on find them in "ResEffect\").
    void UseWrittenEffects()
    {
        // A failed assertion leaves only this function, before the override is set and the flag
        // raised, so TearDown then has nothing to undo.
        ASSERT_TRUE(sample_crafting::WriteSampleCraftingEffects(m_kDir));
        os::SetModuleFileNameOverride(os::ToGamePath(os::WithTrailingSeparator(m_kDir) + "Marova"));
        ResetResourcePathsForTest();
        m_bEffectsWritten = true;
    }
    // Every key's text is its key in hex.
    void LoadKeyTexts(std::initializer_list<uint32_t> kKeys)
    {
        hudtest::TextRows kRows;
        for (uint32_t uiKey : kKeys)
            kRows.push_back({uiKey, KeyText(uiKey)});
        hudtest::LoadTexts(m_kDir, kRows);
    }
    void LoadItems(const std::vector<UpgradeItemRow>& kItems, const std::vector<DismantleRow>& kDismantle = {})
    {
        // A failed assertion below returns from LoadItems alone; the calling test carries on
        // unless it checks for a fatal failure.
        DataFileChecksums::GetInstance().Reset();
        DataTableWriter kInfo(ItemInfoTable::kLayoutId);
        DataTableWriter kView(ItemViewInfoTable::kLayoutId);
        for (const UpgradeItemRow& kRow : kItems)
        {
            TableRowBuilder kBuilder;
            kBuilder.PutU16(kRow.usId).PutText("item", 32).PutText("item", 64);
            // The columns so far take 2 + 32 + 64 + 4 + 4 + 4 + 4 + 1 = 115 bytes, which puts the
            // class at 102 and the stack at 106.
            kBuilder.PutU32(0).PutU32(kRow.uiClass).PutU32(kRow.uiMaxStack).PutU32(0).PutU8(0);
            // Each gap is the next column's offset minus the end of the previous one: the group
            // fills 123 to 126, so 100 zeros lead to 227. Changing a column's width means changing
            // the subtraction after it.
            kBuilder.PutZeros(123 - 115).PutU32(kRow.uiGroup).PutZeros(227 - 127).PutU8(kRow.ucLowest);
            kBuilder.PutZeros(232 - 228).PutU8(kRow.ucHighest).PutZeros(400 - 233);
            ASSERT_TRUE(kInfo.AddRow(kBuilder));
            ASSERT_TRUE(kView.AddRow(TableRowBuilder().PutU16(kRow.usId).PutText("item", 32).PutZeros(1600)));
        }
        DataTableWriter kDismantleWriter(ItemDismantleTable::kLayoutId);
        for (const DismantleRow& kRow : kDismantle)
        {
            std::vector<uint8_t> kBytes(100, 0);
            kBytes[1] = kRow.ucLevel;
            for (const auto& [uiOffset, uiAmount] : kRow.kAmounts)
                for (uint32_t b = 0; b < 4; ++b)
                    kBytes[uiOffset + b] = static_cast<uint8_t>(uiAmount >> (8 * b));
            // Amounts are stored lowest byte first: 300 (0x12C) becomes 2C 01 00 00.
            TableRowBuilder kBuilder;
            for (uint8_t ucByte : kBytes)
                kBuilder.PutU8(ucByte);
            ASSERT_TRUE(kDismantleWriter.AddRow(kBuilder));
        }
        const std::filesystem::path kFolder(m_kDir);
        const std::string kInfoPath = (kFolder / "ItemInfo.qzt").string();
        const std::string kViewPath = (kFolder / "ItemViewInfo.qzt").string();
        const std::string kDismantlePath = (kFolder / "ItemDismantle.qzt").string();
        ASSERT_TRUE(kInfo.WriteFile(kInfoPath.c_str()) && ItemInfoTable::Load(kInfoPath.c_str()));
        ASSERT_TRUE(kView.WriteFile(kViewPath.c_str()) && ItemViewInfoTable::Load(kViewPath.c_str()));
        ASSERT_TRUE(kDismantleWriter.WriteFile(kDismantlePath.c_str()) && ItemDismantleTable::Load(kDismantlePath.c_str()));
        Inventory::Reset();
    }
    // An item of the id in the bag slot: the count byte (stackable classes) or the upgrade level.
    ItemObject* PutInBag(uint16_t usId, uint32_t uiSlot, uint8_t ucRecordByte2 = 1)
    {
        // Returns null if no item can be made for the id, for example when LoadItems was not given
        // it.
        ItemObjectPtr spItem = CreateItemById(usId);
        if (!spItem)
            return nullptr;
        spItem->GetRecordForChange()[2] = ucRecordByte2;
        // The item placed in the bag is built anew from the finished record, so byte 2 is already
        // set when it is created.
        ItemObjectPtr spPlaced = CreateItemFromRecord(spItem->GetRecord());
        Inventory::Get().PlaceItem(kInvBag, spPlaced.get(), uiSlot);
        return Inventory::Get().GetItem(kInvBag, uiSlot);
    }
    // Starts a drag of the bag slot's item (source flag 0) from the window.
    UiDrag* DragFromBag(uint32_t uiSlot, PgWin* pkSource = nullptr, int32_t iKind = 0, uintptr_t uiFlag = 0)
    {
        ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot);
        // The fixture has one icon and one drag record, so a second call overwrites the drag that
        // an earlier call returned.
        m_kIcon = DragSlotIcon();
        m_kIcon.m_iKind = iKind;
        m_kIcon.m_auiValues[0] = uiSlot;
        m_kIcon.m_auiValues[1] = uiFlag;
        m_kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
        // For an empty slot the drag still starts, with a null item and a count of 0.
        m_kIcon.m_auiValues[3] = pkItem != nullptr ? pkItem->GetCount() : 0;
        m_kDrag.Start(&m_kIcon, pkSource);
        Ui().SetKeepDrag(false);
        return &m_kDrag;
    }
    // Lets the drag go over the control (the window must be open) as the pointer does: true when
    // the item stays on the cursor afterwards.
    bool ReleaseDragOver(PgWin* pkControl)
    {
        UiRect kRect;
        pkControl->GetScreenRect(kRect);
        // Three pixels inside the top left corner, so a control at 100, 40 is hit at 103, 43; the
        // control must be larger than that.
        const int32_t iX = kRect.m_iLeft + 3;
        const int32_t iY = kRect.m_iTop + 3;
        if (!m_spCursor)
        {
            m_spCursor = new NiCursor(m_spRenderer.get());
            Ui().SetCursor(m_spCursor.get());
        }
        m_spCursor->SetPosition(0.0f, iX, iY);
        // The button is down in the first frame and up in the second, and it is this change that
        // drops the item.
        Frame(iX, iY, true);
        Frame(iX, iY, false);
        return Ui().GetDrag() != nullptr;
    }
    // Gives an empty string when nothing was printed, since back() must not be called on an empty
    // list.
    std::string LastPrinted() const { return m_kGame.m_kPrinted.empty() ? std::string() : m_kGame.m_kPrinted.back(); }

    RecordingCraftingOwner m_kGame;
    NiRefPtr<NiCursor> m_spCursor;
    DragSlotIcon m_kIcon;
    DragSlotRecord m_kDrag;
};
}  // namespace craftingtest
