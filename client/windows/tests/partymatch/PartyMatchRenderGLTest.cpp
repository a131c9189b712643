// The party-matching page and the invitation prompt drawn from their sample scenes by the
// renderer over the offscreen OpenGL device and read back pixel by pixel: the yellow title, the
// column headers, a received list's names and texts in their rows (rows past the list empty), the
// action button labels; and the prompt's message line with its two button labels.
#include "client/characters/PartyInfo.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/partymatch/PartyMatchingMsgWin.h"
#include "client/windows/partymatch/PartyMatchingOwner.h"
#include "client/windows/partymatch/PartyMatchingWin.h"
#include "client/windows/sample/SamplePartyMatchScenes.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace d3d9;

namespace partymatchrendergl
{
constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 380;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

bool IsWhiteText(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200; }
bool IsYellowText(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60; }

class QuietMatchOwner : public PgEventSink, public PartyMatchingOwner
{
public:
    void SendPartyMatchListRequest(uint16_t, uint8_t) override {}
    void SendPartyMatchRegister(const uint8_t (&)[kMatchTextBytes]) override {}
    void SendPartyMatchWithdraw() override {}
    void SendPartyInvite(const char*) override {}
    void StartWhisper(const char*) override {}
    void CloseSocialTabWin() override {}
    void PostCommunityTabEvent(uint32_t) override {}
    void HideTextTooltipOf(PgWin*) override {}
    void ShowPartyMatchNotice(const char*) override {}
    const char* GetOwnCharacterName() const override { return "Me"; }
    uint32_t GetTickMilliseconds() const override { return 1000; }
    void AnswerPartyInvitation(bool) override {}
    void ClearEscapeUnhandled() override {}
};

class PartyMatchRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Labels in the game's font 0 height (14), so that a label too wide for its button shows.
        windowtest::Font() = MakeTestFont(14);
        ASSERT_TRUE(windowtest::Font());
        StartRenderer(kWidth, kHeight);
        UiSceneWriter kWriter;
        AddPartyMatchSceneNodes(kWriter);
        ApplyUiSkin(kWriter);
        ASSERT_TRUE(kWriter.Save(windowtest::MenuFolder() + "Game/PartyMatching.nif"));
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), {{3813689665u, "Party matching"}, {1319409301u, "Name"},
                                               {3856777433u, "Recruiting"}, {2173534121u, "Register"},
                                               {1954837413u, "Withdraw"}, {845449094u, "Whisper"},
                                               {893229738u, "Invite to party"}, {3589140203u, "%s invites you."},
                                               {3891326439u, "Accept"}, {3925143022u, "Refuse"}});
    }
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        PartyInfo::Get().Reset();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    uint32_t White(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, &IsWhiteText);
    }
    uint32_t Yellow(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, &IsYellowText);
    }

    QuietMatchOwner m_kGame;
    std::optional<hudtest::ProgramFolder> m_kFolder;
};

TEST_F(PartyMatchRenderTest, ThePageShowsItsTitleHeadersRowsAndButtons)
{
    PartyMatchingWin* pkWin = CreatePartyMatchingWin(&m_kGame, &m_kGame);
    ASSERT_NE(pkWin, nullptr) << "built from the sample scene with every node it reads";
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    EXPECT_GT(Yellow(kEmpty, 20, 2, 296, 18), 0u) << "the title";
    EXPECT_GT(White(kEmpty, 8, 24, 108, 38), 0u) << "the name header";
    EXPECT_GT(White(kEmpty, 108, 24, 312, 38), 0u) << "the text header";
    // (Glyphs reach a few pixels below their line: the header's into the list's top.)
    EXPECT_EQ(White(kEmpty, 8, 44, 312, 232), 0u) << "no rows before a list";
    // Each label stands whole inside its button with room to spare: ink in the middle, none in the
    // six columns at either edge (the game's font runs wider than this one; a label that fills its
    // button there is cut, as "nvite to party" was).
    for (int32_t i = 0; i < 4; ++i)
    {
        const int32_t iX0 = static_cast<int32_t>(kSampleMatchButtons[i][0]);
        const int32_t iX1 = static_cast<int32_t>(kSampleMatchButtons[i][2]);
        EXPECT_GT(White(kEmpty, iX0 + 6, 294, iX1 - 6, 314), 0u) << "label of button " << i + 1;
        EXPECT_EQ(White(kEmpty, iX0, 294, iX0 + 6, 314), 0u) << "left edge of button " << i + 1;
        EXPECT_EQ(White(kEmpty, iX1 - 6, 294, iX1, 314), 0u) << "right edge of button " << i + 1;
    }

    pkWin->ClearEntries();
    pkWin->SetPageInfo(0, 1, 0);
    for (const char* pcName : {"Brenna", "Corwin", "Seeker01"})
    {
        PartyMatchingRecord kEntry;
        std::memcpy(kEntry.aucBytes + 6, pcName, std::strlen(pcName));
        std::memcpy(kEntry.aucBytes + 22, "Any quest", 9);
        pkWin->AddEntry(kEntry);
    }
    pkWin->FillList();
    ASSERT_EQ(pkWin->GetListBox()->GetRowCount(), 3u);
    const std::vector<uint32_t> kListed = DrawFrame(0, 0);
    for (int32_t iRow = 0; iRow < 3; ++iRow)
    {
        const int32_t iY = 40 + 16 * iRow;
        EXPECT_GT(White(kListed, 10, iY, 106, iY + 16), 0u) << "name of row " << iRow;
        EXPECT_GT(White(kListed, 110, iY, 310, iY + 16), 0u) << "text of row " << iRow;
    }
    EXPECT_EQ(White(kListed, 8, 92, 312, 232), 0u) << "rows past the list stay empty";
}

TEST_F(PartyMatchRenderTest, ThePromptShowsTheInvitationAndItsButtons)
{
    UiSceneWriter kBox;
    kBox.AddRect("Panel01", 0, 0, 300, 100);
    for (int i = 1; i <= 3; ++i)
        for (const char* pcState : {"Nor", "Click", "Over"})
            kBox.AddRect(("Btn" + std::string(pcState) + "0" + std::to_string(i)).c_str(), 20.0f + 90.0f * (i - 1), 70,
                         100.0f + 90.0f * (i - 1), 90);
    ASSERT_TRUE(kBox.Save(windowtest::MenuFolder() + "Game/MessageWin.nif"));
    PartyName kInviter{};
    std::memcpy(kInviter.data(), "Corwin", 6);
    PartyInfo::Get().SetInvitation(kInviter, 0.0f);
    PartyMatchingMsgWin* pkPrompt = CreatePartyMatchingMsgWin(&m_kGame, &m_kGame);
    ASSERT_NE(pkPrompt, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkPrompt));
    pkPrompt->SetPosition(kLeft, kTop);
    EXPECT_STREQ(pkPrompt->GetLine(0)->GetText(), "Corwin invites you.");
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(White(kPixels, 8, 8, 292, 21), 0u) << "the message line";
    EXPECT_EQ(White(kPixels, 8, 22, 292, 66), 0u) << "one line only";
    EXPECT_GT(White(kPixels, 110, 70, 190, 90), 0u) << "accept";
    EXPECT_GT(White(kPixels, 200, 70, 280, 90), 0u) << "refuse";
}
}  // namespace partymatchrendergl
