// The crafting windows' readers of outside input. The first input byte picks: 0 the soul-stone
// list (15/5) into the stone offers, then purchases by the soul stone window with the money, the
// stones held and the modifier keys taken from the input; 1 an "ItemDismantle.qzt" image made of
// rows cut from the input, then karis amounts for every class, level and a group from the input.
// Checks: a stone list is taken exactly when it holds its 24 bytes; a purchase sends at most one
// request, of a count from 1 to what the money and the room allow (at most 65535); a karis amount
// is the little-endian word at base + 4 x group of the level's first row when that word lies
// wholly inside the row, else 0.
#include "client/characters/items/ShopItemLists.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/records/PlayerCharData.h"
#include "client/windows/npc/crafting/CraftingRules.h"
#include "client/windows/npc/crafting/CraftingWinOwner.h"
#include "client/windows/npc/crafting/NPCSoulWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
class FuzzCraftingOwner final : public CraftingWinOwner
{
public:
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    void PrintSystemMessage(const char* pcText) override { FUZZ_CHECK(pcText != nullptr); }
    void PlayUiSound(int32_t) override {}
    void PlayNamedSound(const char*) override {}
    bool IsShiftHeld() const override { return false; }
    bool IsCtrlHeld() const override { return m_bCtrl; }
    void OpenCalculatorWin(PgWin*, uintptr_t, uint32_t, uint32_t, uint32_t) override {}
    PgWin* GetInfoTooltipWin() override { return nullptr; }
    void CloseSoulStoneService() override {}
    void CloseUpgradeService(bool) override {}
    void ShowKarisService(bool) override {}
    void SendServiceEnd() override {}

    std::vector<WindowRequest> m_kSent;
    bool m_bCtrl = false;
};

void Stones(ByteReader kReader)
{
    ShopItemLists::Reset();
    const std::span<const uint8_t> kList = kReader.Span(std::min<size_t>(kReader.Remaining(), 24));
    ShopItemLists::Get().ReadStoneShop(ByteReader(kList));
    const bool bTaken = ShopItemLists::Get().GetStoneRecord1() != std::array<uint32_t, 3>{} ||
                        ShopItemLists::Get().GetStoneRecord2() != std::array<uint32_t, 3>{};
    FUZZ_CHECK(!bTaken || kList.size() == 24);
    NiRefPtr<NPCSoulWin> spWin = new NPCSoulWin();
    FuzzCraftingOwner kOwner;
    spWin->LoadFromScene(nullptr, &kOwner);  // no scene: only the owner is kept
    while (kReader.Remaining() >= 12)
    {
        const int64_t iMoney = kReader.I64();
        const uint16_t usHeld = kReader.U16();
        const uint8_t ucKeys = kReader.U8();
        const uint8_t ucCommand = kReader.U8();
        PlayerCharData::Get().SetMoney(iMoney);
        PlayerCharData::Get().SetHPStoneCount(usHeld);
        PlayerCharData::Get().SetSPStoneCount(usHeld);
        kOwner.m_bCtrl = (ucKeys & 1) != 0;
        kOwner.m_kSent.clear();
        const int32_t iKind = ucCommand & 1;
        spWin->OnEvent5(ucCommand >> 1 & 1, static_cast<uintptr_t>(iKind));
        FUZZ_CHECK(kOwner.m_kSent.size() <= 1);
        if (kOwner.m_kSent.empty())
            continue;
        SoulStoneOffer kOffer;
        FUZZ_CHECK(NPCSoulWin::GetOffer(iKind, kOffer));
        const WindowRequest& kSent = kOwner.m_kSent[0];
        FUZZ_CHECK(kSent.ucDepartment == 20 && kSent.ucCommand == (iKind == 0 ? 1 : 2) && kSent.kBody.size() == 2);
        const uint32_t uiCount = kSent.kBody[0] | kSent.kBody[1] << 8;
        FUZZ_CHECK(uiCount >= 1);
        FUZZ_CHECK(uiCount <= NPCSoulWin::Affordable(iMoney, kOffer.uiPrice));
        FUZZ_CHECK(usHeld < kOffer.uiMaximum && uiCount <= kOffer.uiMaximum - usHeld);
    }
}

void Dismantle(ByteReader kReader)
{
    DataFileChecksums::GetInstance().Reset();
    DataTableWriter kWriter(ItemDismantleTable::kLayoutId);
    std::vector<std::vector<uint8_t>> kRows;
    const uint8_t ucRows = kReader.U8() % 6;
    for (uint8_t r = 0; r < ucRows && kReader.Remaining() > 0; ++r)
    {
        const size_t uiLength = std::min<size_t>(kReader.U8(), kReader.Remaining());
        const std::span<const uint8_t> kBytes = kReader.Span(uiLength);
        TableRowBuilder kRow;
        for (uint8_t ucByte : kBytes)
            kRow.PutU8(ucByte);
        if (kWriter.AddRow(kRow))
            kRows.emplace_back(kBytes.begin(), kBytes.end());
    }
    const std::string kPath = FuzzWorkFolder() + "ItemDismantle.qzt";
    if (!kWriter.WriteFile(kPath.c_str()) || !ItemDismantleTable::Load(kPath.c_str()))
        return;
    const uint32_t uiGroup = kReader.Remaining() >= 4 ? kReader.U32() : 0;
    for (uint32_t uiLevel = 0; uiLevel < 256; uiLevel += 17)
        for (int32_t iBase : {-2, 18, 38, 58, 78})
            for (uint32_t uiGroupTried : {0u, 1u, uiGroup, uiGroup % 32})
            {
                uint32_t uiExpected = 0;
                for (const std::vector<uint8_t>& kRow : kRows)
                {
                    if (kRow.size() < 2 || kRow[1] != uiLevel)
                        continue;
                    const int64_t iOffset = iBase + 4 * static_cast<int64_t>(uiGroupTried);
                    if (iOffset >= 0 && iOffset + 4 <= static_cast<int64_t>(kRow.size()))
                        for (int b = 3; b >= 0; --b)
                            uiExpected = uiExpected << 8 | kRow[static_cast<size_t>(iOffset) + b];
                    break;
                }
                FUZZ_CHECK(crafting::KarisAmountAt(uiLevel, iBase, uiGroupTried) == uiExpected);
            }
    ItemDismantleTable::Release();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    ByteReader kReader(pucData + 1, uiSize - 1);
    if (pucData[0] % 2 == 0)
        Stones(kReader);
    else
        Dismantle(kReader);
    return 0;
}
