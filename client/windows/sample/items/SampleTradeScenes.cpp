#include "client/windows/sample/items/SampleTradeScenes.h"

#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/items/SampleInventoryScenes.h"
#include "client/windows/sample/UiSceneWriter.h"

#include <cstdio>

namespace
{
const char* const kTradeSceneStates[] = {"Nor", "Click", "Over"};

// Four amount places with their coin icons in a row from x, in copper, silver, gold, gem order:
// "<prefix><Coin><input>" and "<prefix><Coin><button>".
void AddTradeCoinRow(UiSceneWriter& kW, const char* pcPrefix, const char* pcInput, const char* pcButton, float fX,
                     float fY, float fBoxWidth)
{
    const char* const apcCoins[4] = {"Copper", "Silver", "Gold", "Gem"};
    char acName[32];
    for (const char* pcCoin : apcCoins)
    {
        std::snprintf(acName, sizeof(acName), "%s%s%s", pcPrefix, pcCoin, pcInput);
        kW.AddRect(acName, fX, fY, fX + fBoxWidth, fY + 16);
        std::snprintf(acName, sizeof(acName), "%s%s%s", pcPrefix, pcCoin, pcButton);
        kW.AddRect(acName, fX + fBoxWidth + 2, fY + 2, fX + fBoxWidth + 14, fY + 14);
        fX += fBoxWidth + 16;
    }
}

// The scene skinned, its slot places (the format with n from first to last) and coin icons drawn
// as slots.
bool WriteTradeScene(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&),
                     std::initializer_list<const char*> kSlotFormats, int iFirst, int iLast,
                     std::initializer_list<const char*> kCoinNodes)
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    char acName[24];
    for (const char* pcFormat : kSlotFormats)
        for (int n = iFirst; n <= iLast; ++n)
        {
            std::snprintf(acName, sizeof(acName), pcFormat, n);
            PointUiSkinNode(kWriter, acName, UiSkinPart::Slot);
        }
    for (const char* pcNode : kCoinNodes)
        PointUiSkinNode(kWriter, pcNode, UiSkinPart::Slot);
    PointTradeLabels(kWriter);
    return kWriter.Save(kPath);
}
}  // namespace

void PointTradeLabels(UiSceneWriter& kW)
{
    // The lock button in its four looks and the partner's lock mark; the coins of both sides and
    // of the private store. Nodes a scene lacks are skipped.
    PointUiLabelNode(kW, "MyLockNor", UiSkinLabel::LockNor);
    PointUiLabelNode(kW, "MyLockOver", UiSkinLabel::LockOver);
    PointUiLabelNode(kW, "MyLockClick", UiSkinLabel::LockClick);
    PointUiLabelNode(kW, "MyLockLock", UiSkinLabel::LockLocked);
    PointUiLabelNode(kW, "OtherLockNor", UiSkinLabel::LockNor);
    PointUiLabelNode(kW, "OtherLockLock", UiSkinLabel::LockLocked);
    PointCoinLabels(kW, "My", "Btn");
    PointCoinLabels(kW, "Other", "Btn");
    PointCoinLabels(kW, "", "Btn01");
}

void AddUserTradeSceneNodes(UiSceneWriter& kW)
{
    // Title bar; the partner's side on the left, the own on the right: name, twelve slots in
    // three rows of four, the money row; the indicators and buttons below.
    kW.AddRect("Frame", 0, 0, 400, 262);
    kW.AddRect("Theme", 0, 0, 400, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 300, 18);
    kW.AddStates("Cls", kTradeSceneStates, 3, 382, 2, 398, 18);
    kW.AddRect("Panel01", 4, 22, 198, 200);
    kW.AddRect("Panel02", 202, 22, 396, 200);
    kW.AddRect("OtherName", 10, 24, 190, 40);
    kW.AddRect("MyName", 208, 24, 388, 40);
    char acName[24];
    for (int i = 0; i < 12; ++i)
    {
        const float fX = 32.0f + static_cast<float>(i % 4) * 34.0f;
        const float fY = 44.0f + static_cast<float>(i / 4) * 34.0f;
        std::snprintf(acName, sizeof(acName), "OtherSlot%03d", i);
        kW.AddRect(acName, fX, fY, fX + 34, fY + 34);
        std::snprintf(acName, sizeof(acName), "MySlot%03d", i);
        kW.AddRect(acName, fX + 198, fY, fX + 232, fY + 34);
    }
    AddTradeCoinRow(kW, "Other", "Input", "Btn", 10, 152, 28);
    AddTradeCoinRow(kW, "My", "Input", "Btn", 208, 152, 28);
    kW.AddRect("OtherLockNor", 20, 176, 90, 196);
    kW.AddRect("OtherLockLock", 20, 176, 90, 196);
    kW.AddRect("OtherOKNor", 104, 176, 174, 196);
    kW.AddRect("OtherOKOff", 104, 176, 174, 196);
    for (const char* pcState : {"MyLockNor", "MyLockOver", "MyLockClick", "MyLockLock"})
        kW.AddRect(pcState, 218, 176, 288, 196);
    for (const char* pcState : {"MyOKNor", "MyOKClick", "MyOKOff"})
        kW.AddRect(pcState, 302, 176, 372, 196);
    for (const char* pcState : {"MyCancelNor", "MyCancelClick", "MyCancelOff"})
        kW.AddRect(pcState, 260, 228, 330, 248);
}

void AddPrivateStoreSceneNodes(UiSceneWriter& kW)
{
    // Title bar, the store name with its box, twenty slots in four rows of five, the hints, the
    // price label with the four money texts, OK and Cancel.
    kW.AddRect("Frame", 0, 0, 220, 330);
    kW.AddRect("Theme", 0, 0, 220, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 190, 18);
    kW.AddStates("Cls", kTradeSceneStates, 3, 202, 2, 218, 18);
    kW.AddRect("Panel01", 4, 22, 216, 240);
    kW.AddRect("StoreName", 10, 26, 70, 42);
    kW.AddRect("StoreNameInput", 72, 24, 212, 44);
    char acName[24];
    for (int i = 0; i < 20; ++i)
    {
        const float fX = 24.0f + static_cast<float>(i % 5) * 34.0f;
        const float fY = 50.0f + static_cast<float>(i / 5) * 34.0f;
        std::snprintf(acName, sizeof(acName), "Slot%03d", i + 1);
        kW.AddRect(acName, fX, fY, fX + 34, fY + 34);
    }
    kW.AddRect("text01", 10, 190, 210, 206);
    kW.AddRect("text03", 10, 208, 210, 224);
    kW.AddRect("PriceMy", 10, 246, 210, 262);
    AddTradeCoinRow(kW, "", "Input01", "Btn01", 10, 266, 34);
    kW.AddStates("Ok", kTradeSceneStates, 3, 20, 296, 100, 318);
    kW.AddStates("Cancel", kTradeSceneStates, 3, 120, 296, 200, 318);
}

bool WriteSampleTradeScenes(const std::string& kGameFolder)
{
    return WriteTradeScene(kGameFolder + "/UserTrade.nif", AddUserTradeSceneNodes, {"OtherSlot%03d", "MySlot%03d"}, 0, 11,
                           {"OtherCopperBtn", "OtherSilverBtn", "OtherGoldBtn", "OtherGemBtn", "MyCopperBtn",
                            "MySilverBtn", "MyGoldBtn", "MyGemBtn"}) &&
           WriteTradeScene(kGameFolder + "/PrivateStore.nif", AddPrivateStoreSceneNodes, {"Slot%03d"}, 1, 20,
                           {"CopperBtn01", "SilverBtn01", "GoldBtn01", "GemBtn01"});
}
