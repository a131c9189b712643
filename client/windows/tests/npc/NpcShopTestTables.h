/*
 * Gives the merchant tests real data to run on and a place to catch what the windows do.
 * Constructing NpcShopTables fills the program-wide tables, and only then can the Read functions
 * feed a list message to ShopItemLists, from which the windows take their goods. What a window
 * asks for in return lands in FakeShopOwner, where a test compares it with the request Buy builds.
 * The tables and lists are shared by the whole process, so one NpcShopTables should live at a time
 * and outlast the windows using it.
 */
#pragma once
// Fixture of the NPC merchant and trainer tests: the tables their windows and the shop lists read
// (ItemInfo with prices, stack sizes and class masks; ItemViewInfo with an icon; ActiveSkill,
// ActiveSkillView and PassiveSkillView rows named like the skill books), written by the project's
// table writer into a scratch folder and loaded for the scope; an owner that records what the
// windows ask of the in-game state; and the byte builders of the shop list messages.
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ShopItemLists.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/window/PgWin.h"
#include "client/windows/npc/shop/NpcShopOwner.h"
#include "client/windows/pattern/WindowRequest.h"
#include "platform/os/ByteReader.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace npcshoptest
{
// One row of ItemInfo and, unless bView is false, one of ItemViewInfo. The fields are filled by
// position, so a new field belongs at the end, with a default.
struct ShopItem
{
    uint16_t usId;
    const char* pcName;
    uint32_t uiClass;
    uint32_t uiStack;
    uint32_t uiPrice;
    uint32_t uiHonour = 0;
    uint32_t uiPoints = 0;
    uint32_t uiClassMask = 0;
    // False leaves the item known by id and price but with no view row, the case in which a shop
    // slot must stay empty.
    bool bView = true;
};

// One skill's test rows. A passive skill gets a view row only, an active one gets a row in both
// ActiveSkill and ActiveSkillView.
struct SkillLook
{
    uint16_t usSkillId;
    const char* pcName;
    // Red, green and blue from 0 to 255; a book not yet learned shows exactly this colour at alpha
    // 255.
    uint32_t auiColour[3];
    bool bPassive = false;
};

// Goods of the tests: a weapon (class 5), armour (class 6), potions (class 0) and skill books
// (class 11) of class line 1 named after their skills, a production book (id 20100 and above).
constexpr uint16_t kSword = 3001;
constexpr uint16_t kVest = 3002;
constexpr uint16_t kTonic = 3003;
constexpr uint16_t kElixir = 3004;   // price 1,000,000,000
constexpr uint16_t kHonourCloak = 3005;
constexpr uint16_t kTokenRing = 3006;
constexpr uint16_t kNoViewItem = 3007;
constexpr uint16_t kBashBook = 3101;      // active skill 100 "Bash01"
constexpr uint16_t kGuardBook = 3102;     // active skill 101 "Guard01"
constexpr uint16_t kToughBook = 3103;     // passive skill 200 "Tough01"
constexpr uint16_t kHerbBook = 20101;     // production skill 20100 "Herbing"
constexpr uint16_t kBashSkill = 100;
constexpr uint16_t kGuardSkill = 101;
constexpr uint16_t kToughSkill = 200;
constexpr uint16_t kHerbSkill = 20100;
// Bit 1 set, value 2: the books belong to class 1, which the fixtures give the player.
constexpr uint32_t kLine1Mask = 1u << 1;

// Trailing values left out are zero, so {kTokenRing, "Ring", 0, 3, 0, 0, 20} reads as class 0,
// stack 3, no money price, no honour, 20 points.
inline std::vector<ShopItem> DefaultShopItems()
{
    return {
        {kSword, "Sword", 5, 1, 300},
        {kVest, "Vest", 6, 1, 500},
        {kTonic, "Tonic", 0, 20, 300},
        {kElixir, "Elixir", 0, 10, 1000000000},
        {kHonourCloak, "Cloak", 0, 4, 0, 50},
        {kTokenRing, "Ring", 0, 3, 0, 0, 20},
        {kNoViewItem, "Hidden", 0, 1, 10, 0, 0, 0, false},
        {kBashBook, "Bash01", 11, 1, 700, 0, 0, kLine1Mask},
        {kGuardBook, "Guard01", 11, 1, 900, 0, 0, kLine1Mask},
        {kToughBook, "Tough01", 11, 1, 400, 0, 0, kLine1Mask},
        {kHerbBook, "Herbing", 11, 1, 100, 0, 0, kLine1Mask},
    };
}

inline std::vector<SkillLook> DefaultSkillLooks()
{
    return {{kBashSkill, "Bash01", {70, 110, 160}},
            {kGuardSkill, "Guard01", {60, 150, 70}},
            {kHerbSkill, "Herbing", {140, 100, 50}},
            {kToughSkill, "Tough01", {200, 40, 40}, true}};
}

// Owns the scratch folder and the loaded state of five global tables. It can't be copied, because
// a second destructor would release the tables and delete the folder under the first.
class NpcShopTables
{
public:
    explicit NpcShopTables(const std::vector<ShopItem>& kItems = DefaultShopItems(),
                           const std::vector<SkillLook>& kSkills = DefaultSkillLooks())
    {
        // The process id keeps parallel test programs apart, the serial keeps apart several
        // fixtures within one program.
        static int s_iSerial = 0;
        m_kRoot = std::filesystem::temp_directory_path() /
                  ("marova_npcshop_" + std::to_string(::getpid()) + "_" + std::to_string(++s_iSerial));
        std::filesystem::create_directories(m_kRoot);
        // Every load stores its digest and the store keeps one run's worth: the tests before this
        // one in the program may have filled it.
        DataFileChecksums::GetInstance().Reset();
        DataTableWriter kInfo(ItemInfoTable::kLayoutId);
        DataTableWriter kView(ItemViewInfoTable::kLayoutId);
        for (const ShopItem& k : kItems)
        {
            TableRowBuilder kRow;
            kRow.PutU16(k.usId).PutText(k.pcName, 32).PutText(k.pcName, 64);
            // The running offset is 98 after the id and two texts (2 + 32 + 64) and 110 after
            // these three numbers; the zeros carry it to 199, where the class mask stands.
            kRow.PutU32(0).PutU32(k.uiClass).PutU32(k.uiStack).PutZeros(199 - 110).PutU32(k.uiClassMask);
            // Price, half price, honour and points take the offset from 203 to 219, and the zeros
            // fill the row to 400 bytes. Changing a width above means changing these sums too.
            kRow.PutU32(k.uiPrice).PutU32(k.uiPrice / 2).PutU32(k.uiHonour).PutU32(k.uiPoints).PutZeros(400 - 219);
            kInfo.AddRow(kRow);
            // The fields of the view row add up to 142 bytes before its zeros, which fill it to
            // 640.
            if (k.bView)
                kView.AddRow(TableRowBuilder().PutU16(k.usId).PutText(k.pcName, 32).PutU32(0).PutText("ShopIcons", 32).PutU32(0xFFFFFFFFu).PutText("-", 32).PutU32(0xFFFFFFFFu).PutText("-", 32).PutZeros(640 - 142));
        }
        DataTableWriter kActive(ActiveSkillTable::kLayoutId);
        DataTableWriter kActiveView(ActiveSkillViewTable::kLayoutId);
        DataTableWriter kPassiveView(PassiveSkillViewTable::kLayoutId);
        for (const SkillLook& k : kSkills)
        {
            if (k.bPassive)
            {
                kPassiveView.AddRow(TableRowBuilder().PutU16(k.usSkillId).PutText(k.pcName, 32).PutU32(1).PutText("SkillIcons", 32).PutU32(k.auiColour[0]).PutU32(k.auiColour[1]).PutU32(k.auiColour[2]));
                // Skips the two active tables, so a passive id is never found there.
                continue;
            }
            // Id and name take 2 + 193 = 195 bytes; the rest of the 480-byte row is zero.
            kActive.AddRow(TableRowBuilder().PutU16(k.usSkillId).PutText(k.pcName, 193).PutZeros(480 - 195));
            kActiveView.AddRow(TableRowBuilder().PutU16(k.usSkillId).PutText(k.pcName, 32).PutZeros(5).PutU32(0).PutText("SkillIcons", 32).PutU32(k.auiColour[0]).PutU32(k.auiColour[1]).PutU32(k.auiColour[2]));
        }
        // All five files are written before the first is loaded. The chain stops at the first
        // failure, leaving m_bReady false and the later tables unloaded.
        m_bReady = kInfo.WriteFile(Path("ItemInfo.qzt").c_str()) && kView.WriteFile(Path("ItemViewInfo.qzt").c_str()) &&
                   kActive.WriteFile(Path("ActiveSkill.qzt").c_str()) &&
                   kActiveView.WriteFile(Path("ActiveSkillView.qzt").c_str()) &&
                   kPassiveView.WriteFile(Path("PassiveSkillView.qzt").c_str()) &&
                   ItemInfoTable::Load(Path("ItemInfo.qzt").c_str()) &&
                   ItemViewInfoTable::Load(Path("ItemViewInfo.qzt").c_str()) &&
                   ActiveSkillTable::Load(Path("ActiveSkill.qzt").c_str()) &&
                   ActiveSkillViewTable::Load(Path("ActiveSkillView.qzt").c_str()) &&
                   PassiveSkillViewTable::Load(Path("PassiveSkillView.qzt").c_str());
        // Lists and learned skills are global as well, so whatever an earlier test left is dropped
        // here.
        ShopItemLists::Reset();
        LearnedSkillList::Get().Clear();
        LearnedSkillList::Get().ClearPassiveSkills();
    }
    ~NpcShopTables()
    {
        ShopItemLists::Reset();
        LearnedSkillList::Get().Clear();
        LearnedSkillList::Get().ClearPassiveSkills();
        ItemInfoTable::Release();
        ItemViewInfoTable::Release();
        ActiveSkillTable::Release();
        ActiveSkillViewTable::Release();
        PassiveSkillViewTable::Release();
        // The overload with an error code doesn't throw on a failed delete; an exception leaving a
        // destructor would end the program.
        std::error_code kError;
        std::filesystem::remove_all(m_kRoot, kError);
    }
    NpcShopTables(const NpcShopTables&) = delete;
    NpcShopTables& operator=(const NpcShopTables&) = delete;

    // A constructor can't use the fatal test assertions, so failure is kept as a flag that SetUp
    // must assert before anything else uses the tables.
    bool Ready() const { return m_bReady; }

private:
    // Returns a temporary string: its c_str() holds only until the end of the full expression it
    // is used in.
    std::string Path(const char* pcName) const { return (m_kRoot / pcName).string(); }

    std::filesystem::path m_kRoot;
    bool m_bReady = false;
};

// A shop list message: 16-bit count, 2 unread bytes, 3-byte entries {position, item id}.
inline std::vector<uint8_t> ShopListMessage(const std::vector<ShopEntry>& kEntries)
{
    // The count goes low byte first: 43 entries give 2B 00 00 00 and then 129 bytes. An entry {2,
    // 3003} becomes 02 BB 0B.
    std::vector<uint8_t> kBytes = {static_cast<uint8_t>(kEntries.size()), static_cast<uint8_t>(kEntries.size() >> 8), 0, 0};
    for (const ShopEntry& k : kEntries)
    {
        kBytes.push_back(k.ucPosition);
        kBytes.push_back(static_cast<uint8_t>(k.usItemId));
        kBytes.push_back(static_cast<uint8_t>(k.usItemId >> 8));
    }
    return kBytes;
}

// A run of n entries of the item from position 0 (one list).
inline std::vector<ShopEntry> Goods(uint16_t usItemId, uint32_t uiCount)
{
    std::vector<ShopEntry> kEntries;
    // The position is a single byte, so more than 256 entries would start again at 0.
    for (uint32_t i = 0; i < uiCount; ++i)
        kEntries.push_back({static_cast<uint8_t>(i), usItemId});
    return kEntries;
}

inline void ReadItemShop(const std::vector<ShopEntry>& kEntries)
{
    // Kept in a named variable because the reader is handed only a pointer and a length; the bytes
    // must live through the call.
    const std::vector<uint8_t> kBytes = ShopListMessage(kEntries);
    ShopItemLists::Get().ReadItemShop(ByteReader(kBytes.data(), kBytes.size()));
}

inline void ReadSkillBooks(const std::vector<ShopEntry>& kEntries)
{
    const std::vector<uint8_t> kBytes = ShopListMessage(kEntries);
    ShopItemLists::Get().ReadSkillBookShop(ByteReader(kBytes.data(), kBytes.size()));
}

// Fills the list NPCItemWin shows, which is a different one from the tabbed list of ReadItemShop.
inline void ReadItemList(const std::vector<ShopEntry>& kEntries)
{
    const std::vector<uint8_t> kBytes = ShopListMessage(kEntries);
    ShopItemLists::Get().ReadTitleItemShop(ByteReader(kBytes.data(), kBytes.size()));
}

// The expected purchase request, built for comparison and not sent: item id in two bytes, count in
// four, low byte first. Buy(kTonic, 20) holds BB 0B 14 00 00 00.
inline WindowRequest Buy(uint16_t usItemId, uint32_t uiCount)
{
    return WindowRequest{12, 3, {static_cast<uint8_t>(usItemId), static_cast<uint8_t>(usItemId >> 8), static_cast<uint8_t>(uiCount), static_cast<uint8_t>(uiCount >> 8), static_cast<uint8_t>(uiCount >> 16), static_cast<uint8_t>(uiCount >> 24)}};
}

// The in-game state as the merchant windows see it.
class FakeShopOwner : public NpcShopOwner
{
public:
    // Null is recorded as an empty text, since a std::string can't be built from a null pointer.
    void PrintSystemMessage(const char* pcText) override { m_kPrinted.emplace_back(pcText != nullptr ? pcText : ""); }
    void SendRequest(const WindowRequest& kRequest) override { m_kRequests.push_back(kRequest); }
    // Opens nothing: it notes the question, and the test plays the player's answer by sending the
    // command back to the window.
    void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                           uint32_t) override
    {
        m_pkCountFor = pkAnswerTo;
        m_uiCountCommand = uiCommand;
        m_uiCountMaximum = uiMaximum;
        m_uiCountValue = uiMaximum;  // the game's dialog opens at its maximum
        m_uiCountCaption = uiCaptionKey;
    }
    // Overwrites the value set on opening, so a window that wants another starting count has to
    // call this after OpenCalculatorWin.
    void SetCalculatorValue(uint32_t uiValue) override { m_uiCountValue = uiValue; }
    bool IsShiftHeld() const override { return m_bShift; }
    // The recorded text tells the two ways of closing apart: "shop+8/11" when the close is to be
    // sent, "shop" when it isn't.
    void CloseItemShopWin(bool bSend) override { m_kClosed.push_back(bSend ? "shop+8/11" : "shop"); }
    void CloseNpcItemWin() override { m_kClosed.push_back("items"); }
    void CloseNpcSkillWin() override { m_kClosed.push_back("trainer"); }
    // Writes the points even when it returns false, so a caller must go by the return value and
    // not by the number.
    bool GetTournamentPoints(uint32_t& ruiPoints) const override
    {
        ruiPoints = m_uiPoints;
        return m_bPoints;
    }
    void ShowSkillPriceTooltip(PgWin*, uint16_t usSkillId, uint32_t uiPrice, bool bPassive) override
    {
        m_kTooltips.push_back({usSkillId, uiPrice, bPassive});
    }

    struct Tooltip
    {
        uint16_t usSkillId;
        uint32_t uiPrice;
        bool bPassive;
        // Lets a test compare whole vectors of tooltips.
        bool operator==(const Tooltip&) const = default;
    };
    // The records only grow; a test with several steps clears them between steps.
    std::vector<WindowRequest> m_kRequests;
    std::vector<std::string> m_kPrinted;
    std::vector<std::string> m_kClosed;
    std::vector<Tooltip> m_kTooltips;
    PgWin* m_pkCountFor = nullptr;
    uintptr_t m_uiCountCommand = 0;
    uint32_t m_uiCountMaximum = 0;
    uint32_t m_uiCountValue = 0;
    uint32_t m_uiCountCaption = 0;
    bool m_bShift = false;
    bool m_bPoints = false;
    uint32_t m_uiPoints = 0;
};
}  // namespace npcshoptest
