// The dice table's 3-D parts from the sample data set's effect files: the rolling dice land on the
// server's faces (each die's sequence face x 100 + die, resting with that face to the viewer), the
// throw, betting logo and jackpot go to the window manager's model view, the big win, the result
// landings, the per-cell win effects and a stake's flying chip play under the table's model anchor
// and go when they end, and a table without the files still rolls its result.
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/dice/DiceTableView.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/dice/DiceWindows.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/sample/dice/SampleDiceEffects.h"
#include "client/windows/sample/dice/SampleDiceScenes.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/dice/FakeDiceTableOwner.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace diceeffect_tests
{
// A table that keeps its sounds quiet.
class QuietTable : public DiceGameWin
{
protected:
    void PlaySound(int32_t) override {}
};

bool IsUnder(const NiAVObject* pkObject, const NiNode* pkParent)
{
    return pkObject != nullptr && pkParent != nullptr && pkObject->GetParent() == pkParent;
}
}  // namespace diceeffect_tests

using diceeffect_tests::IsUnder;
using diceeffect_tests::QuietTable;

class DiceEffectsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleDiceScenes(m_kDir));
        ASSERT_TRUE(sample_dice::WriteSampleDiceEffects(m_kDir));
        os::SetModuleFileNameOverride(os::ToGamePath(os::WithTrailingSeparator(m_kDir) + "Marova"));
        ResetResourcePathsForTest();
        DiceTableOwnerSlot() = &m_kOwner;
    }
    void TearDown() override
    {
        DiceTableOwnerSlot() = nullptr;
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
        WindowTest::TearDown();
    }
    // Frames of the window (its step and its node's update, as the window manager runs them) up
    // to the time, 0.05 s apart.
    void RunTo(DiceGameWin* pkWin, float fUntil)
    {
        while (m_fNow + 0.05f <= fUntil + 1e-4f)
        {
            m_fNow += 0.05f;
            SetTestWindowClock(m_fNow, 0.05f);
            pkWin->Update(m_fNow);
            pkWin->UpdateNode(m_fNow, true);
        }
    }
    QuietTable* MakeTable()
    {
        SetTestWindowClock(m_fNow, 0.0f);
        auto* pk = CreateGameWindow<QuietTable>(nullptr);
        EXPECT_NE(pk, nullptr);
        if (pk != nullptr)
            pk->Update(m_fNow);
        return pk;
    }
    dicetest::FakeTableOwner m_kOwner{3, 100000};
    float m_fNow = 10.0f;
};

// Every die lands on every face: the face's own shape ends facing the viewer (+z of the model).
TEST_F(DiceEffectsTest, EachDieRestsOnTheFaceItsSequenceNames)
{
    const std::string kResChar = os::WithTrailingSeparator(m_kDir) + "ResChar/";
    for (uint32_t uiDie = 1; uiDie <= 3; ++uiDie)
    {
        const std::string kPath =
            kResChar + sample_dice::DieModelFolder(uiDie) + "/" + sample_dice::DieControlFile(uiDie) + ".kfm";
        NiRefPtr<NiSequenceDirector> spDirector = NiSequenceDirector::CreateFromKfm(kPath.c_str(), false, true);
        ASSERT_TRUE(spDirector) << kPath;
        NiAVObject* pkRoot = spDirector->GetSceneRoot();
        ASSERT_NE(pkRoot, nullptr);
        for (uint32_t uiFace = 1; uiFace <= 6; ++uiFace)
        {
            const int32_t iId = static_cast<int32_t>(uiFace * 100 + uiDie);
            spDirector->Reset();
            ASSERT_TRUE(spDirector->SetTargetSequence(iId)) << iId;
            for (float t = 0.0f; t <= sample_dice::kRollLength + 0.3f; t += 0.1f)
            {
                spDirector->Update(t);
                pkRoot->Update(t, true);
            }
            char acFace[16];
            std::snprintf(acFace, sizeof(acFace), "Face%u", uiFace);
            NiAVObject* pkShape = pkRoot->FindObjectByName(acFace);
            ASSERT_NE(pkShape, nullptr) << acFace;
            // The face's centre lies kDieHalf from the die's centre, towards +z once it rests.
            const NiPoint3 kCentre = pkRoot->FindObjectByName("Die")->GetWorldTranslate();
            const NiPoint3 kOut = pkShape->GetWorldBound().m_kCenter.Subtract(kCentre);
            EXPECT_NEAR(kOut.z, sample_dice::kDieHalf, 0.5f) << "die " << uiDie << " face " << uiFace;
            EXPECT_NEAR(kCentre.x, (static_cast<float>(uiDie) - 2.0f) * sample_dice::kDieSpacing, 0.5f);
            EXPECT_NEAR(kCentre.y, 0.0f, 0.5f) << "resting on the table";
        }
    }
}

TEST_F(DiceEffectsTest, TheRollThrowsLandsTheServersFacesThenTheResultDiceWithWinEffects)
{
    QuietTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    NiNode* pkOverlay = Ui().GetOverlayNode();
    ASSERT_NE(pkOverlay, nullptr);
    for (uint32_t ui = 0; ui < DiceGameWin::kViewScenes; ++ui)
        ASSERT_NE(pkWin->GetViewScene(ui), nullptr) << ui;
    EXPECT_FALSE(pkWin->AreDiceModelsShown());

    pkWin->SetMyAmount(950);
    const uint8_t aucFaces[3] = {3, 5, 3};
    pkWin->ShowResult(aucFaces);
    NiNode* pkThrow = pkWin->GetViewScene(DiceGameWin::kThrowScene);
    EXPECT_TRUE(IsUnder(pkThrow, pkOverlay)) << "the throw plays in the model view";
    EXPECT_FLOAT_EQ(pkThrow->GetTranslate().x, static_cast<float>(pkWin->GetX()) + 540.0f);
    EXPECT_FLOAT_EQ(pkThrow->GetTranslate().y, static_cast<float>(pkWin->GetY()) - 420.0f);

    const float fStart = m_fNow;
    RunTo(pkWin, fStart + 1.5f);
    EXPECT_FALSE(pkWin->AreDiceModelsShown()) << "the dice wait for the throw";
    RunTo(pkWin, fStart + 1.8f);
    ASSERT_TRUE(pkWin->AreDiceModelsShown());
    const int32_t aiRolls[3] = {301, 502, 303};
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pkWin->GetDieRoll(i), aiRolls[i]) << i;
        ASSERT_NE(pkWin->GetDieDirector(i), nullptr);
        EXPECT_EQ(pkWin->GetDieDirector(i)->GetCurrentId(), aiRolls[i]) << i;
        EXPECT_TRUE(IsUnder(pkWin->GetDiePlace(i), pkWin->GetModelAnchor()));
    }
    // The dice land and stay where they landed while they are shown.
    RunTo(pkWin, fStart + 3.2f);
    const NiPoint3 kRest =
        pkWin->GetDiePlace(1)->FindObjectByName("Die")->GetWorldTranslate().Subtract(pkWin->GetWorldTranslate());
    RunTo(pkWin, fStart + 3.6f);
    const NiPoint3 kLater =
        pkWin->GetDiePlace(1)->FindObjectByName("Die")->GetWorldTranslate().Subtract(pkWin->GetWorldTranslate());
    EXPECT_NEAR(kRest.x, kLater.x, 0.01f);
    EXPECT_NEAR(kRest.y, kLater.y, 0.01f);
    // The middle die rests at the dice place; turned to face the screen, its up is screen up.
    EXPECT_NEAR(kRest.x, 500.0f, 0.5f);
    EXPECT_NEAR(kRest.y, 350.0f, 0.5f);
    EXPECT_FALSE(pkWin->IsResultAnnounced());

    // 2.5 s after the dice showed: the result dice with their landings, the big win (no jackpot).
    RunTo(pkWin, fStart + 4.4f);
    ASSERT_TRUE(pkWin->IsResultAnnounced());
    EXPECT_FALSE(pkWin->AreDiceModelsShown());
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(pkWin->GetLanding(i).IsPlaying()) << i;
        EXPECT_TRUE(IsUnder(pkWin->GetLanding(i).GetScene(), pkWin->GetModelAnchor()));
        EXPECT_TRUE(pkWin->GetResultDie(i)->IsVisible());
    }
    EXPECT_TRUE(pkWin->GetBigWin().IsPlaying());
    EXPECT_FALSE(IsUnder(pkWin->GetViewScene(DiceGameWin::kJackpotScene), pkOverlay));
    // The landings (0.5 s) and the big win (1.5 s) go when they end.
    RunTo(pkWin, fStart + 6.2f);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(IsUnder(pkWin->GetLanding(i).GetScene(), pkWin->GetModelAnchor())) << i;
    EXPECT_FALSE(pkWin->GetBigWin().IsPlaying());
    EXPECT_EQ(pkWin->GetBigWin().GetScene()->GetParent(), nullptr);
}

TEST_F(DiceEffectsTest, AJackpotPlaysInTheModelViewAndAWinWithoutWinningsPlaysNothing)
{
    QuietTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    NiNode* pkOverlay = Ui().GetOverlayNode();
    const uint8_t aucFaces[3] = {6, 5, 5};
    // No winnings: neither the big win nor the jackpot.
    pkWin->ShowResult(aucFaces);
    float fStart = m_fNow;
    RunTo(pkWin, fStart + 4.4f);
    ASSERT_TRUE(pkWin->IsResultAnnounced());
    EXPECT_FALSE(pkWin->GetBigWin().IsPlaying());
    EXPECT_FALSE(IsUnder(pkWin->GetViewScene(DiceGameWin::kJackpotScene), pkOverlay));

    // A won total of 16 (code 29) with winnings: the jackpot, in the model view.
    pkWin->ResetTable();
    pkWin->SetMyAmount(60000);
    pkWin->MarkBetResult(29, true, false);
    pkWin->ShowResult(aucFaces);
    fStart = m_fNow;
    RunTo(pkWin, fStart + 4.4f);
    ASSERT_TRUE(pkWin->IsResultAnnounced());
    EXPECT_TRUE(IsUnder(pkWin->GetViewScene(DiceGameWin::kJackpotScene), pkOverlay));
    EXPECT_FALSE(pkWin->GetBigWin().IsPlaying());
}

TEST_F(DiceEffectsTest, WonCellsTakeTheTenCellEffectsInTurnAtTheirCentres)
{
    QuietTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    for (uint32_t uiCode = 0; uiCode < 11; ++uiCode)
        pkWin->MarkBetResult(uiCode, true, false);
    // The eleventh win takes the first effect again, at its own cell.
    const DiceBetCell* pkCell = pkWin->GetCell(10);
    const NiNode* pkFirst = pkWin->GetCellEffect(0).GetScene();
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_TRUE(IsUnder(pkFirst, pkWin->GetModelAnchor()));
    EXPECT_FLOAT_EQ(pkFirst->GetTranslate().x, static_cast<float>(pkCell->GetX()) + pkCell->GetWidth() * 0.5f);
    EXPECT_FLOAT_EQ(pkFirst->GetTranslate().y, static_cast<float>(pkCell->GetY()) + pkCell->GetHeight() * 0.5f);
    for (uint32_t i = 0; i < DiceGameWin::kCellEffects; ++i)
    {
        EXPECT_TRUE(pkWin->GetCellEffect(i).IsPlaying()) << i;
        EXPECT_NE(pkWin->GetCellEffect(i).GetScene(), pkWin->GetCellEffect((i + 1) % 10).GetScene());
    }
    RunTo(pkWin, m_fNow + 1.0f);
    for (uint32_t i = 0; i < DiceGameWin::kCellEffects; ++i)
        EXPECT_FALSE(pkWin->GetCellEffect(i).IsPlaying()) << i;
}

TEST_F(DiceEffectsTest, TheBettingLogoPlaysInTheModelViewAtTheScreensMiddle)
{
    QuietTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    m_kOwner.iState = 1;
    pkWin->ShowBettingLogo();
    NiNode* pkLogo = pkWin->GetViewScene(DiceGameWin::kLogoScene);
    ASSERT_TRUE(IsUnder(pkLogo, Ui().GetOverlayNode()));
    EXPECT_FLOAT_EQ(pkLogo->GetTranslate().x, static_cast<float>(Ui().GetScreenWidth()) * 0.5f);
    EXPECT_FLOAT_EQ(pkLogo->GetTranslate().y, -500.0f);
    // The model view lets it go when its animation has ended.
    Ui().Update(m_fNow + 3.0f);
    EXPECT_EQ(pkLogo->GetParent(), nullptr);
}

// A data set without the effect files: the table is still made and shows its result dice.
TEST_F(DiceEffectsTest, WithoutTheEffectFilesTheResultStillShows)
{
    ASSERT_TRUE(os::RemoveDirectoryTree((os::WithTrailingSeparator(m_kDir) + "ResEffect").c_str()));
    ASSERT_TRUE(os::RemoveDirectoryTree((os::WithTrailingSeparator(m_kDir) + "ResChar").c_str()));
    QuietTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_EQ(pkWin->GetViewScene(DiceGameWin::kThrowScene), nullptr);
    EXPECT_EQ(pkWin->GetDiePlace(0), nullptr);
    pkWin->SetMyAmount(950);
    pkWin->MarkBetResult(2, true, false);
    const uint8_t aucFaces[3] = {3, 5, 3};
    pkWin->ShowResult(aucFaces);
    RunTo(pkWin, m_fNow + 4.5f);
    EXPECT_TRUE(pkWin->IsResultAnnounced());
    EXPECT_FALSE(pkWin->AreDiceModelsShown());
    EXPECT_TRUE(pkWin->GetResultDie(0)->IsVisible());
}

// An accepted stake's chip flies from the middle of the table's near edge to its cell at 200
// units a second: straight ahead it turns round and starts 400 back, to the right it turns 0.4
// more and starts 200 back, to the left 0.4 less and 600 back; it goes once it has arrived.
TEST_F(DiceEffectsTest, TheChipFliesToItsCellByTheSideOfTheThrow)
{
    QuietTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    constexpr float kPi = 3.14159265f;
    const struct
    {
        uint32_t uiCode;
        float fBack;
        float fTurn;
    } akThrows[] = {{6, 400.0f, kPi}, {12, 200.0f, kPi + 0.4f}, {0, 600.0f, kPi - 0.4f}};
    for (const auto& kThrow : akThrows)
    {
        pkWin->ThrowChip(kThrow.uiCode, 0);
        NiNode* pkChip = pkWin->GetFlyingChip();
        ASSERT_NE(pkChip, nullptr) << kThrow.uiCode;
        EXPECT_TRUE(IsUnder(pkChip, pkWin->GetModelAnchor()));
        EXPECT_FLOAT_EQ(pkWin->GetChipFrom().x, static_cast<float>(pkWin->GetWidth()) * 0.5f);
        EXPECT_FLOAT_EQ(pkWin->GetChipFrom().z, 1000.0f + kThrow.fBack) << kThrow.uiCode;
        NiMatrix3x3 kTurn;
        kTurn.FromZAngle(kThrow.fTurn);
        EXPECT_TRUE(pkChip->GetRotate().Equals(kTurn)) << kThrow.uiCode;
        const DiceBetCell* pkCell = pkWin->GetCell(kThrow.uiCode);
        const NiPoint3 kTo(static_cast<float>(pkCell->GetX()) + pkCell->GetWidth() * 0.5f,
                           static_cast<float>(pkCell->GetY()) + pkCell->GetHeight() * 0.5f, 1000.0f);
        const NiPoint3 kWay = kTo.Subtract(pkWin->GetChipFrom());
        const float fLength = std::sqrt(kWay.x * kWay.x + kWay.y * kWay.y + kWay.z * kWay.z) / 200.0f;
        EXPECT_NEAR(pkWin->GetChipFlightTime(), fLength, 1e-3f);
        const float fStart = m_fNow;
        RunTo(pkWin, fStart + fLength * 0.5f);
        ASSERT_NE(pkWin->GetFlyingChip(), nullptr);
        const float fDone = (m_fNow - fStart) / fLength;
        EXPECT_NEAR(pkChip->GetTranslate().y, pkWin->GetChipFrom().y + kWay.y * fDone, 0.5f) << kThrow.uiCode;
        RunTo(pkWin, fStart + fLength + 0.1f);
        EXPECT_EQ(pkWin->GetFlyingChip(), nullptr) << kThrow.uiCode;
        EXPECT_EQ(pkChip->GetParent(), nullptr);
    }
    EXPECT_EQ(pkWin->GetChipFlights(), 3);
    EXPECT_FLOAT_EQ(pkWin->GetViewScene(DiceGameWin::kChipScene)->GetScale(), 0.6f);
}
