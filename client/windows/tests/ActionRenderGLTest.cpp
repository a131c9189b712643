// The action window drawn from its sample scene over the sample data set's action rows and icon
// sheet by the renderer over the offscreen OpenGL device and read back: the emote grid shows the
// ten emotes' icons and the action grid Wave's and Bow's, each button its own cell of the sheet;
// over the sample skin the page tabs read "EMOTE" (the page on show) and "PREMIUM".
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SampleIconSheets.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/SampleIcons.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/tests/LabelPixels.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/OsServices.h"

#include <string>
#include <vector>

namespace actionrendergl
{
constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 360;
constexpr int32_t kLeft = 20;
constexpr int32_t kTop = 20;

class IdleActionOwner : public ActionWinOwner
{
public:
    bool IsMainCharBusy() const override { return false; }
    uint32_t GetMainCharActionState() const override { return 0; }
    uint32_t GetMainCharMotionMode() const override { return 0; }
    const char* GetSelectedTargetName() const override { return nullptr; }
    void StopFollowAndAutoRun() override {}
    void ParseChatInput(const char*) override {}
    void SendRequest(const WindowRequest&) override {}
    void CloseActionWin() override {}
    void ShowActionWinAt(int32_t, int32_t) override {}
    // Stones carried: the stone emotes are not darkened.
    uint32_t GetHPStoneCount() const override { return 1; }
    uint32_t GetSPStoneCount() const override { return 1; }
    bool FindFurnitureEmotion(uint8_t, uint8_t&) const override { return false; }
    bool IsFurnitureUseSet() const override { return false; }
    bool HasSelectedFurniture() const override { return false; }
    void UseFurnitureAtCursor(uint8_t) override {}
    void LeaveFurniture() override {}
    PremiumActionItem GetPremiumSlotItem(uint32_t) const override { return PremiumActionItem{}; }
    void PlayItemSound(uint16_t) override {}
};

NiRefPtr<NiSourceTexture>& Sheet()
{
    static NiRefPtr<NiSourceTexture> s_spSheet;
    return s_spSheet;
}
NiTexture* SheetOf(const char* pcName)
{
    return std::string(pcName) == kSampleActionIconSheet ? Sheet().get() : nullptr;
}

class ActionRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        StartRenderer(kWidth, kHeight);
        const std::string kData = os::WithTrailingSeparator(m_kDir) + "data/";
        DataFileChecksums::GetInstance().Reset();
        ASSERT_TRUE(WriteSampleDataSet(kData));
        ASSERT_TRUE(ActionViewInfoTable::Load((kData + ActionViewInfoTable::kFileName).c_str()));
        m_kSheet = PaintSampleIconSheet(kSampleActionIconSheet);
        m_uiSheetSide = SampleIconSheetSide(kSampleActionIconSheet);
        ASSERT_EQ(m_kSheet.size(), size_t(m_uiSheetSide) * m_uiSheetSide);
        Sheet() = MakeTexture(m_uiSheetSide, m_uiSheetSide, [this](uint32_t x, uint32_t y) {
            const uint32_t p = m_kSheet[size_t(y) * m_uiSheetSide + x];
            return std::array<uint8_t, 4>{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
        });
        SetUiIconSheetSource(&SheetOf);
        // The tab texture holds the same skin picture as interface texture 4.
        windowtest::UseSampleUiSkin();
        windowtest::Textures()[kGameWinTabTexture] = windowtest::Textures()[kGameWinTexture];
    }
    void TearDown() override
    {
        SetUiIconSheetSource(nullptr);
        Ui().Release();
        Sheet() = nullptr;
        ActionViewInfoTable::Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    // The share of the button's 32 x 32 pixels that show the sheet's cell (near in colour).
    double CellShown(const std::vector<uint32_t>& kPixels, const PgWin* pkButton, uint32_t uiCell) const
    {
        UiRect kRect;
        pkButton->GetScreenRect(kRect);
        const uint32_t uiColumns = m_uiSheetSide / kSampleIconCell;
        const uint32_t uiX0 = uiCell % uiColumns * kSampleIconCell;
        const uint32_t uiY0 = uiCell / uiColumns * kSampleIconCell;
        uint32_t uiShown = 0;
        for (uint32_t y = 0; y < kSampleIconCell; ++y)
            for (uint32_t x = 0; x < kSampleIconCell; ++x)
            {
                const int32_t iX = kRect.m_iLeft + int32_t(x), iY = kRect.m_iTop + int32_t(y);
                if (iX < 0 || iY < 0 || iX >= int32_t(kWidth) || iY >= int32_t(kHeight))
                    continue;
                const uint32_t uiTexel = m_kSheet[size_t(uiY0 + y) * m_uiSheetSide + uiX0 + x];
                if (windowtest::NearColour(kPixels[size_t(iY) * kWidth + size_t(iX)], uiTexel, 48))
                    ++uiShown;
            }
        return double(uiShown) / double(kSampleIconCell * kSampleIconCell);
    }

    IdleActionOwner m_kGame;
    std::vector<uint32_t> m_kSheet;
    uint32_t m_uiSheetSide = 0;
};
}  // namespace actionrendergl
using actionrendergl::ActionRenderTest;

TEST_F(ActionRenderTest, BothGridsShowTheSampleRowsIcons)
{
    ActionWin* pkWin = CreateActionWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(actionrendergl::kLeft, actionrendergl::kTop);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    ASSERT_EQ(pkWin->GetEmoteCount(), kSampleEmoteIconCount);
    ASSERT_EQ(pkWin->GetActionCount(), kSampleActionIconCount);
    // The emotes take the cells after the actions', in table order; the ninth and tenth are the
    // soul stones.
    for (uint32_t i = 0; i < kSampleEmoteIconCount; ++i)
    {
        EXPECT_EQ(pkWin->GetEmote(i)->m_kRow.kName, kSampleEmoteNames[i]);
        EXPECT_GT(CellShown(kPixels, pkWin->GetEmote(i), kSampleActionIconCount + i), 0.9) << "emote " << i;
        // Not its neighbour's picture.
        EXPECT_LT(CellShown(kPixels, pkWin->GetEmote(i), kSampleActionIconCount + (i + 1) % kSampleEmoteIconCount),
                  0.9)
            << "emote " << i;
    }
    for (uint32_t i = 0; i < kSampleActionIconCount; ++i)
        EXPECT_GT(CellShown(kPixels, pkWin->GetAction(i), i), 0.9) << "action " << i;
    // The tabs: the page's own tab in its on-look, the premium page's in its off-look.
    UiSceneWriter kScene;
    AddActionSceneNodes(kScene);
    for (const auto& [pcNode, eLabel] : {std::pair{"Tab00On", UiSkinLabel::EmoteTabOn},
                                         std::pair{"Tab01Off", UiSkinLabel::PremiumTabOff}})
    {
        const windowtest::NodeBox kBox = windowtest::SceneNodeBox(kScene, pcNode);
        ASSERT_GT(kBox.iW, 0) << pcNode;
        EXPECT_GT(windowtest::LabelInkShown(kPixels, actionrendergl::kWidth, actionrendergl::kLeft + kBox.iX,
                                            actionrendergl::kTop + kBox.iY, eLabel),
                  0.8)
            << pcNode;
    }
    Ui().DestroyWindow(pkWin);
}
