// The account state: the byte-exact login exchange over a real loopback connection (seed, 3/1,
// 3/3, 3/32 and 3/4, the world list), the answers of the login server (3/9, 3/12 outcomes, 3/23,
// 3/28, short messages), the failure boxes and the quit rule tied to their own answer, the panel
// and the credentials.
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/tests/LoopbackPeer.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/sound/MusicBank.h"
#include "client/app/sound/SampleSounds.h"
#include "client/app/sound/SoundManager.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/LoginProtocol.h"
#include "client/states/AccountWin.h"
#include "client/states/DeveloperLoginWin.h"
#include "client/states/SampleFrontEndFiles.h"
#include "client/states/WorldSelectWin.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/states/tests/SampleSoundScope.h"
#include "client/ui/window/PgWinImage.h"
#include "client/world/map/CharacterShadows.h"
#include "client/world/scene/CollisionProbe.h"
#include "client/world/screen/ScreenEffect.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "engine/audio/NiAudioLibrary.h"
#include "engine/audio/NiAudioSource.h"
#include "engine/audio/NiAudioSystem.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/keys/TextKey.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/ToonShading.h"
#include "platform/audio/AudioOutput.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace frontend_tests
{
class AccountFrameWorkTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        LoginServerInfo::Instance().SetServerAddress("127.0.0.1");
        LoginServerInfo::Instance().SetPort(m_kPeer.GetPort());
    }
    void TearDown() override
    {
        if (m_kState.IsActive())
            m_kState.OnLeave();
        FrontEndTest::TearDown();
    }

    // Frames until the peer holds at least uiBytes bytes (or the deadline).
    std::vector<uint8_t> UpdateUntilReceived(size_t uiBytes)
    {
        LoopbackPeer::WaitFor(
            [&] {
                m_kState.Update(m_fTime += 0.016f);
                return m_kPeer.ReceivedCount() >= uiBytes;
            },
            kFrameWaitMs);
        return m_kPeer.Received();
    }
    // Frames until the condition holds (or the deadline).
    template <class F>
    bool UpdateUntil(F kCondition)
    {
        return LoopbackPeer::WaitFor(
            [&] {
                m_kState.Update(m_fTime += 0.016f);
                return kCondition();
            },
            kFrameWaitMs);
    }
    int Packet(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload)
    {
        ByteReader kReader(kPayload.data(), kPayload.size());
        return m_kState.OnPacket(iDepartment, iCommand, kReader);
    }
    // Two worlds; the first with the status given (6: a good lamp), the second with 7.
    static std::vector<uint8_t> WorldListPayload(uint8_t ucFirstStatus = 6)
    {
        std::vector<uint8_t> kPayload = {2};
        const char* apcNames[2] = {"Marova", "Sixteen-Letters!"};
        for (int i = 0; i < 2; ++i)
        {
            kPayload.push_back(static_cast<uint8_t>(i + 1));
            char acName[16] = {};
            std::memcpy(acName, apcNames[i], std::strlen(apcNames[i]));
            kPayload.insert(kPayload.end(), acName, acName + 16);
            kPayload.push_back(static_cast<uint8_t>(i == 0 ? ucFirstStatus : 7));
        }
        return kPayload;
    }
    static std::vector<uint8_t> WorldSelectPayload(uint8_t ucResult)
    {
        std::vector<uint8_t> kPayload = {ucResult};
        const char acAddress[16] = "10.1.2.3";
        kPayload.insert(kPayload.end(), acAddress, acAddress + 16);
        kPayload.push_back(0x33);
        kPayload.push_back(0x23);  // 9011
        for (int i = 0; i < 64; ++i)
            kPayload.push_back(static_cast<uint8_t>(0x40 + i));
        return kPayload;
    }

    // A key pressed and released in two updates of the state, as a quick press by a player.
    void Tap(uint32_t uiKey)
    {
        m_spKeyboard->SaveState();
        m_spKeyboard->KeyDown(uiKey);
        m_kState.Update(m_fTime += 0.016f);
        m_spKeyboard->SaveState();
        m_spKeyboard->KeyUp(uiKey);
        m_kState.Update(m_fTime += 0.016f);
        m_spKeyboard->SaveState();
    }

    LoopbackPeer m_kPeer;
    AccountFrameWork m_kState;
    float m_fTime = 1.0f;
};
} // namespace frontend_tests
using frontend_tests::AccountFrameWorkTest;

TEST_F(AccountFrameWorkTest, EnteringBuildsTheScreenAndConnects)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    EXPECT_TRUE(m_kState.IsActive());
    EXPECT_NE(m_kState.GetCamera(), nullptr);
    ASSERT_NE(m_kState.GetLoginPanel(), nullptr);
    // The panel waits closed until an attempt fails or the player comes back from the world list.
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(m_kState.GetLoginPanel()));
    EXPECT_EQ(m_kState.GetShadowCasters().size(), 3u);
    EXPECT_EQ(m_kState.GetShadowReceivers().size(), 3u);
    // The sample scene's "Note" carries two cue times; the first entry shows the first logo.
    EXPECT_FLOAT_EQ(m_kState.GetCueTime(0), 0.5f);
    EXPECT_FLOAT_EQ(m_kState.GetCueTime(1), 4.0f);
    ASSERT_NE(m_kState.GetFirstLogo(), nullptr);
    EXPECT_FALSE(m_kState.GetFirstLogo()->GetAppCulled());
    EXPECT_TRUE(m_kState.GetSecondLogo()->GetAppCulled());
    EXPECT_TRUE(m_kPeer.WaitConnected());
    EXPECT_TRUE(m_kState.GetLoginSession()->IsConnected());

    // Entering again in the same run skips the intro: cues at 0, the second logo.
    m_kState.OnLeave();
    EXPECT_FALSE(m_kState.IsActive());
    EXPECT_EQ(m_kState.GetLoginPanel(), nullptr);
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    EXPECT_FLOAT_EQ(m_kState.GetCueTime(0), 0.0f);
    EXPECT_FLOAT_EQ(m_kState.GetCueTime(1), 0.0f);
    EXPECT_TRUE(m_kState.GetFirstLogo()->GetAppCulled());
    EXPECT_FALSE(m_kState.GetSecondLogo()->GetAppCulled());
}

// The overlays: all four open and deaf to input; the vignette stretched over the screen, the age
// rating centred at nine tenths across and a tenth down, the maker logo pushed into the lower right
// corner and the publisher logo into the lower left; the world window built but closed.
TEST_F(AccountFrameWorkTest, TheOverlaysOpenInTheirPlacesAndTheWorldWindowWaitsClosed)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    UiWindowManager& kUi = UiWindowManager::Get();
    const int32_t iW = static_cast<int32_t>(kUi.GetScreenWidth());
    const int32_t iH = static_cast<int32_t>(kUi.GetScreenHeight());
    for (int i = 0; i < 4; ++i)
    {
        PgWinImage* pkOverlay = m_kState.GetOverlay(i);
        ASSERT_NE(pkOverlay, nullptr) << i;
        EXPECT_TRUE(kUi.IsOpen(pkOverlay)) << i;
        EXPECT_FALSE(pkOverlay->IsEnabled()) << i;
    }
    PgWinImage* pkVignette = m_kState.GetOverlay(0);
    EXPECT_EQ(pkVignette->GetWidth(), iW);
    EXPECT_EQ(pkVignette->GetHeight(), iH);
    PgWinImage* pkAge = m_kState.GetOverlay(1);
    EXPECT_NEAR((pkAge->GetLeft() + pkAge->GetRight()) / 2.0f, 0.9f * iW, 1.5f);
    EXPECT_NEAR((pkAge->GetTop() + pkAge->GetBottom()) / 2.0f, 0.1f * iH, 1.5f);
    PgWinImage* pkMaker = m_kState.GetOverlay(2);
    EXPECT_EQ(pkMaker->GetRight(), iW - 1);
    EXPECT_EQ(pkMaker->GetBottom(), iH - 1);
    PgWinImage* pkPublisher = m_kState.GetOverlay(3);
    EXPECT_EQ(pkPublisher->GetLeft(), 0);
    EXPECT_EQ(pkPublisher->GetBottom(), iH - 1);
    ASSERT_NE(m_kState.GetWorldWindow(), nullptr);
    EXPECT_FALSE(kUi.IsOpen(m_kState.GetWorldWindow()));
}

// The login panel's sheet and the world list's two sheets are this state's alone: leaving lets
// them go (nothing else holds them), and coming back builds the world list from sheets read again.
TEST_F(AccountFrameWorkTest, LeavingLetsTheLoginAndWorldListSheetsGo)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    ASSERT_NE(m_kState.GetWorldWindow(), nullptr);
    const int32_t aiSheets[] = {3, 16, 17};
    std::vector<NiRefPtr<NiSourceTexture>> kHeld;
    for (const int32_t iSheet : aiSheets)
    {
        kHeld.emplace_back(GetUiTexture(iSheet));
        ASSERT_TRUE(kHeld.back()) << iSheet;
    }
    m_kState.OnLeave();
    for (size_t i = 0; i < kHeld.size(); ++i)
        EXPECT_EQ(kHeld[i]->GetRefCount(), 1u) << "sheet " << aiSheets[i] << " is still held";
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    ASSERT_NE(m_kState.GetWorldWindow(), nullptr);
    for (size_t i = 0; i < kHeld.size(); ++i)
    {
        NiSourceTexture* pkAgain = GetUiTexture(aiSheets[i]);
        ASSERT_NE(pkAgain, nullptr) << aiSheets[i];
        EXPECT_NE(pkAgain, kHeld[i].get()) << "sheet " << aiSheets[i] << " read again";
        EXPECT_EQ(pkAgain->GetWidth(), kHeld[i]->GetWidth());
    }
}

TEST_F(AccountFrameWorkTest, ThreeShadowDecalsFollowTheCastersOverTheReceiversUnderShadowNode)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    const std::vector<NiRefPtr<ShadowDecal>>& kProbes = m_kState.GetShadowProbes();
    ASSERT_EQ(kProbes.size(), 3u);
    NiAVObject* pkShadowNode = kProbes[0]->GetProbe().GetCollidee();
    ASSERT_NE(pkShadowNode, nullptr);
    EXPECT_STREQ(pkShadowNode->GetName(), "ShadowNode");
    // The receivers moved under it; every probe tests against it and hangs under the caster node.
    for (NiAVObject* pkReceiver : m_kState.GetShadowReceivers())
        EXPECT_EQ(pkReceiver->GetParent(), pkShadowNode);
    for (const NiRefPtr<ShadowDecal>& spProbe : kProbes)
    {
        EXPECT_EQ(spProbe->GetProbe().GetCollidee(), pkShadowNode);
        EXPECT_EQ(spProbe->GetRoot()->GetParent(), m_kState.GetShadowCasterNode());
        // The sample casters are small (radius below 100): no 1200 box.
        EXPECT_LT(spProbe->GetProbe().GetWidth(), 1200.0f);
    }
    // A frame lays and shows each decal.
    m_kState.Update(m_fTime);
    for (const NiRefPtr<ShadowDecal>& spProbe : kProbes)
        EXPECT_FALSE(spProbe->GetRoot()->GetAppCulled());
    m_kState.OnLeave();
    EXPECT_TRUE(m_kState.GetShadowProbes().empty());
}

namespace
{
// A login background of its own: a camera, the logos, a single large caster "dragon" (a flat
// triangle 600 units across), no "cat", "Sphere01" or "cat_nora", and a "Note" whose first
// text-key record holds three keys (a later record with one key is never read).
bool WriteSparseBackground()
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("LoginBackground");
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    spCamera->SetName("Camera01");
    spRoot->AttachChild(spCamera.get());
    NiRefPtr<NiNode> spDragon(new NiNode());
    spDragon->SetName("dragon");
    auto* pkV = new NiPoint3[3]{NiPoint3(-300.0f, 0.0f, 0.0f), NiPoint3(300.0f, 0.0f, 0.0f), NiPoint3(0.0f, 300.0f, 0.0f)};
    auto* pusTris = new uint16_t[3]{0, 1, 2};
    NiRefPtr<NiTriShape> spWing(new NiTriShape(3, pkV, nullptr, nullptr, nullptr, 0, 0, 1, pusTris));
    spDragon->AttachChild(spWing.get());
    spRoot->AttachChild(spDragon.get());
    NiRefPtr<NiNode> spNote(new NiNode());
    spNote->SetName("Note");
    NiRefPtr<NiTextKeyExtraData> spThree(new NiTextKeyExtraData());
    const TextKey akThree[3] = {TextKey(0.5f, "a"), TextKey(1.0f, "b"), TextKey(2.0f, "c")};
    spThree->SetKeys(akThree, 3);
    spNote->AddExtraData(spThree.get());
    NiRefPtr<NiTextKeyExtraData> spOne(new NiTextKeyExtraData());
    const TextKey akOne[1] = {TextKey(3.0f, "late")};
    spOne->SetKeys(akOne, 1);
    spNote->AddExtraData(spOne.get());
    spRoot->AttachChild(spNote.get());
    for (const char* pcLogo : {"logo02", "logo01"})
    {
        NiRefPtr<NiNode> spLogo(new NiNode());
        spLogo->SetName(pcLogo);
        spRoot->AttachChild(spLogo.get());
    }
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spRoot.get());
    return kStream.SaveFile(MakePath(GetResMenuPath(), "Account\\LoginBackground.nif"));
}
} // namespace

// A scene with one caster, no intro controller and unusable cue keys: the lone large caster's probe
// takes the 1200 box, the two probes without a caster stay hidden (and never read past the list),
// the cue times stay 0 but no cue plays without "cat_nora", the logos never change, and the
// outline switch is as it was after every frame.
TEST_F(AccountFrameWorkTest, ASceneWithOneLargeCasterAndNoIntroKeepsItsShadowsAndLogosInBounds)
{
    ASSERT_TRUE(WriteSparseBackground());
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    ASSERT_EQ(m_kState.GetShadowCasters().size(), 1u);
    EXPECT_GT(m_kState.GetShadowCasters()[0]->GetWorldBound().m_fRadius, 100.0f);
    EXPECT_EQ(m_kState.GetIntroController(), nullptr);
    EXPECT_FLOAT_EQ(m_kState.GetCueTime(0), 0.0f);
    EXPECT_FLOAT_EQ(m_kState.GetCueTime(1), 0.0f);
    const std::vector<NiRefPtr<ShadowDecal>>& kProbes = m_kState.GetShadowProbes();
    ASSERT_EQ(kProbes.size(), 3u);
    EXPECT_FLOAT_EQ(kProbes[0]->GetProbe().GetWidth(), 1200.0f);
    EXPECT_FLOAT_EQ(kProbes[0]->GetProbe().GetHeight(), 1200.0f);
    for (size_t i = 1; i < kProbes.size(); ++i)
        EXPECT_LT(kProbes[i]->GetProbe().GetWidth(), 1200.0f) << i;

    NsPgToonExtraData* pkToon = GetToonParameters();
    const bool bFirstLogoShown = !m_kState.GetFirstLogo()->GetAppCulled();
    for (int iFrame = 0; iFrame < 10; ++iFrame)
    {
        if (pkToon != nullptr)
            pkToon->m_bOn = 1;
        m_kState.Update(m_fTime += 0.5f);
        if (pkToon != nullptr)
        {
            EXPECT_EQ(pkToon->m_bOn, 1);
        }
        EXPECT_FALSE(kProbes[0]->GetRoot()->GetAppCulled());
        EXPECT_TRUE(kProbes[1]->GetRoot()->GetAppCulled());
        EXPECT_TRUE(kProbes[2]->GetRoot()->GetAppCulled());
        EXPECT_FALSE(m_kState.IsCuePlayed(0));
        EXPECT_FALSE(m_kState.IsCuePlayed(1));
        EXPECT_EQ(!m_kState.GetFirstLogo()->GetAppCulled(), bFirstLogoShown);
        EXPECT_EQ(m_kState.GetSecondLogo()->GetAppCulled(), bFirstLogoShown);
    }
}

TEST_F(AccountFrameWorkTest, TheSampleIntroWalksTheCatInPlaysBothCuesAndChangesTheLogos)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    // "cat_nora" carries the intro: the cat walks in from the right and stops at its place.
    ASSERT_NE(m_kState.GetIntroController(), nullptr);
    EXPECT_FLOAT_EQ(m_kState.GetIntroController()->GetEndKeyTime(), SampleFrontEnd::kIntroSeconds);
    ASSERT_EQ(m_kState.GetShadowCasters().size(), 3u);
    NiAVObject* pkCat = m_kState.GetShadowCasters()[1];
    ASSERT_STREQ(pkCat->GetName(), "cat");
    // Frames of 50 ms from a scene start at 1 s: the scene time at which each cue was first seen
    // played and at which the second logo first showed.
    float afCue[2] = {-1.0f, -1.0f};
    float fLogo = -1.0f;
    float fStartX = 0.0f;
    for (int iFrame = 0; iFrame <= 120; ++iFrame)
    {
        const float fScene = 0.05f * static_cast<float>(iFrame);
        m_kState.Update(1.0f + fScene);
        if (iFrame == 0)
            fStartX = pkCat->GetWorldTranslate().x;
        for (int c = 0; c < 2; ++c)
            if (afCue[c] < 0.0f && m_kState.IsCuePlayed(c))
                afCue[c] = fScene;
        if (fLogo < 0.0f && !m_kState.GetSecondLogo()->GetAppCulled())
        {
            fLogo = fScene;
            EXPECT_TRUE(m_kState.GetFirstLogo()->GetAppCulled());
        }
    }
    // Each cue one frame after the animation's time passed it; the logos once the intro has run.
    EXPECT_GE(afCue[0], 0.5f);
    EXPECT_LE(afCue[0], 0.61f);
    EXPECT_GE(afCue[1], 4.0f);
    EXPECT_LE(afCue[1], 4.11f);
    EXPECT_GE(fLogo, SampleFrontEnd::kIntroSeconds - 0.01f);
    EXPECT_LE(fLogo, SampleFrontEnd::kIntroSeconds + 0.06f);
    EXPECT_NEAR(fStartX - pkCat->GetWorldTranslate().x, SampleFrontEnd::kCatWalkIn, 0.01f);
}

namespace
{
// An enabled screen effect over the back buffer that notes when it draws on.
class NotingScreenEffect final : public CScreenEffect
{
public:
    NotingScreenEffect(int& riDrawn, NiRenderTargetGroup* pkTarget) : CScreenEffect("Noting", true), m_riDrawn(riDrawn)
    {
        m_spTargetGroup = pkTarget;
    }
    bool Render(NiRenderTargetGroup*) override
    {
        ++m_riDrawn;
        return true;
    }
    int& m_riDrawn;
};
} // namespace

TEST_F(AccountFrameWorkTest, TheLoginSceneIsDrawnThroughTheScreenEffects)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    int iDrawn = 0;
    NiRefPtr<NotingScreenEffect> spEffect(new NotingScreenEffect(iDrawn, m_spRenderer->GetDefaultRenderTargetGroup()));
    ScreenEffectManager::GetInstance().AddEffect(spEffect.get());
    m_kState.Draw();
    const int iDrawnWithCamera = iDrawn;
    // Without a camera nothing is drawn, the effects included.
    m_kState.OnLeave();
    m_kState.Draw();
    ScreenEffectManager::Destroy();
    EXPECT_EQ(iDrawnWithCamera, 1);
    EXPECT_EQ(iDrawn, 1);
}

TEST_F(AccountFrameWorkTest, TheIntroSoundTakesTheMusicVolumeAndTheTitleMusicCutsIn)
{
    // The sound system on a loopback driver, with the sample sounds in the program's ResSound.
    SampleSoundScope kSoundScope;
    ASSERT_TRUE(kSoundScope.HasOutput());
    ASSERT_TRUE(kSoundScope.HasSounds());
    ASSERT_TRUE(kSoundScope.Started());
    SoundManager& kSound = SoundManager::GetInstance();
    MusicBank* pkMusic = kSound.GetMusicBank();
    float fGain = -1.0f;
    std::string kMusicName;
    float fFadeAfter = -1.0f;
    if (pkMusic != nullptr)
    {
        kSound.SetMusicVolume(0.25f);
        pkMusic->SetFadeTime(2.0f);
        if (m_kState.OnEnter(nullptr) && m_kState.GetIntroMusic() != nullptr)
            fGain = m_kState.GetIntroMusic()->GetGain();
        UpdateUntil([&] { return m_kState.IsCuePlayed(1); });
        kMusicName = pkMusic->GetMusicName();
        fFadeAfter = pkMusic->GetFadeTime();
        m_kState.OnLeave();
    }
    ASSERT_NE(pkMusic, nullptr);
    // The intro plays at the player's music volume, not at full volume.
    EXPECT_FLOAT_EQ(fGain, 0.25f);
    // The title music starts at once; the fade time is 6 seconds again after it.
    EXPECT_EQ(kMusicName, "Title01.mp3");
    EXPECT_FLOAT_EQ(fFadeAfter, 6.0f);
}

TEST_F(AccountFrameWorkTest, TheLoginExchangeIsByteExact)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    ASSERT_TRUE(m_kPeer.WaitConnected());
    const uint16_t usSeed = 0x1234;
    ASSERT_TRUE(m_kPeer.Send(ServerFrame(2, 7, {0x34, 0x12})));
    // 3/1: prefix 7, then (scrambled) opcode 0x0C01 and 2006, 4, 27, 0.
    std::vector<uint8_t> kBytes = UpdateUntilReceived(8);
    ASSERT_EQ(kBytes.size(), 8u);
    EXPECT_EQ(kBytes[0], 7);
    auto kBodies = DecodeClientFrames(kBytes, usSeed);
    ASSERT_EQ(kBodies.size(), 1u);
    EXPECT_EQ(kBodies[0], (std::vector<uint8_t>{0x01, 0x0C, 0xD6, 0x07, 4, 27, 0}));

    // 3/3 answers the version: 3/32 (65 zero bytes without a launcher token), then 3/4.
    m_kPeer.ClearReceived();
    ASSERT_TRUE(m_kPeer.Send(ServerFrame(3, 3, {})));
    kBytes = UpdateUntilReceived(68 + 33);
    ASSERT_EQ(kBytes.size(), 101u);
    // The scramble key runs on from where 3/1 left it.
    std::vector<uint8_t> kAll = {7, 0, 0, 0, 0, 0, 0, 0};
    kAll.insert(kAll.end(), kBytes.begin(), kBytes.end());
    kBodies = DecodeClientFrames(kAll, usSeed);
    ASSERT_EQ(kBodies.size(), 3u);
    std::vector<uint8_t> kToken = {0x20, 0x0C};
    kToken.resize(67, 0);
    EXPECT_EQ(kBytes[0], 67);
    EXPECT_EQ(kBodies[1], kToken);
    // 3/4: prefix 32, opcode, 29, the 28 digits, 0.
    EXPECT_EQ(kBytes[68], 32);
    ASSERT_EQ(kBodies[2].size(), 32u);
    EXPECT_EQ(kBodies[2][0], 0x04);
    EXPECT_EQ(kBodies[2][1], 0x0C);
    EXPECT_EQ(kBodies[2][2], 29);
    EXPECT_EQ(kBodies[2][31], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kBodies[2][3]), 28), std::string(kClientBuildText));

    // The world list: stored, the panel stays closed, nothing is sent back.
    m_kPeer.ClearReceived();
    ASSERT_TRUE(m_kPeer.Send(ServerFrame(3, 10, WorldListPayload())));
    ASSERT_TRUE(UpdateUntil([] { return LoginServerInfo::Instance().GetWorldCount() == 2; }));
    const LoginServerInfo::WorldEntry* pkSecond = LoginServerInfo::Instance().GetWorld(1);
    ASSERT_NE(pkSecond, nullptr);
    EXPECT_EQ(std::string(pkSecond->acName, 16), "Sixteen-Letters!");
    EXPECT_EQ(pkSecond->ucLastByte, 7);
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(m_kState.GetLoginPanel()));
    EXPECT_EQ(m_kPeer.ReceivedCount(), 0u);
    EXPECT_FALSE(m_kState.IsQuitPending());
}

TEST_F(AccountFrameWorkTest, ALauncherTokenGoesIntoTheTokenRequest)
{
    LoginServerInfo::Instance().SetLauncherMode(true);
    LoginServerInfo::Instance().SetToken("launcher-token-text");
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    ASSERT_TRUE(m_kPeer.WaitConnected());
    ASSERT_TRUE(m_kPeer.Send(ServerFrame(2, 7, {0, 0})));
    ASSERT_EQ(UpdateUntilReceived(8).size(), 8u);
    ASSERT_TRUE(m_kPeer.Send(ServerFrame(3, 3, {})));
    std::vector<uint8_t> kBytes = UpdateUntilReceived(109);
    const auto kBodies = DecodeClientFrames(kBytes, 0);
    ASSERT_EQ(kBodies.size(), 3u);
    std::vector<uint8_t> kExpected = {0x20, 0x0C};
    const char acToken[] = "launcher-token-text";
    kExpected.insert(kExpected.end(), acToken, acToken + std::strlen(acToken));
    kExpected.resize(67, 0);
    EXPECT_EQ(kBodies[1], kExpected);
}

TEST_F(AccountFrameWorkTest, WorldChoiceAnswers)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    struct Case
    {
        uint8_t ucResult;
        bool bSuccess;
    };
    const Case akCases[] = {{0, false}, {3, false}, {5, false}, {6, true}, {8, true}, {10, true}, {11, false}, {255, false}};
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(static_cast<int>(kCase.ucResult));
        PlayerCharData::Get().Reset();
        m_kState.GetWorldSession()->SetServerAddress("0.0.0.0");
        const size_t uiBoxesBefore = OpenBoxes().size();
        const std::vector<uint8_t> kPayload = WorldSelectPayload(kCase.ucResult);
        EXPECT_EQ(Packet(3, 12, kPayload), static_cast<int>(kPayload.size()));
        EXPECT_FALSE(m_kState.IsWorldRequestSent());
        if (kCase.bSuccess)
        {
            EXPECT_STREQ(m_kState.GetWorldSession()->GetServerAddress(), "10.1.2.3");
            EXPECT_EQ(m_kState.GetWorldSession()->GetServerPort(), 9011);
            EXPECT_EQ(PlayerCharData::Get().GetLoginKey()[0], 0x40);
            EXPECT_EQ(PlayerCharData::Get().GetLoginKey()[63], 0x40 + 63);
            EXPECT_FALSE(m_kState.GetLoginSession()->IsConnected());
            EXPECT_EQ(OpenBoxes().size(), uiBoxesBefore);
        }
        else
        {
            // A refusal: its box, the world session untouched, a failed attempt.
            EXPECT_STREQ(m_kState.GetWorldSession()->GetServerAddress(), "0.0.0.0");
            EXPECT_EQ(PlayerCharData::Get().GetLoginKey()[0], 0);
            EXPECT_EQ(OpenBoxes().size(), uiBoxesBefore + 1);
            EXPECT_TRUE(m_kState.IsQuitPending());
        }
    }
}

// Each failure box says its own text: the six world refusals of 3/12, and the world-manager
// state's messages 9, 11 (its code in octal), 13, 15 and 17.
TEST_F(AccountFrameWorkTest, EachFailureBoxShowsItsOwnText)
{
    TableTestFolder kFolder;
    const std::pair<uint32_t, const char*> akTexts[] = {
        {AccountFrameWork::kTextWorldRefusals[0], "Refusal 0"}, {AccountFrameWork::kTextWorldRefusals[1], "Refusal 1"},
        {AccountFrameWork::kTextWorldRefusals[2], "Refusal 2"}, {AccountFrameWork::kTextWorldRefusals[3], "Refusal 3"},
        {AccountFrameWork::kTextWorldRefusals[4], "Refusal 4"}, {AccountFrameWork::kTextWorldRefusals[5], "Refusal 5"},
        {AccountFrameWork::kTextWorldConnectFailed, "No world"},  {AccountFrameWork::kTextWorldError, "Refused"},
        {AccountFrameWork::kTextWorldError2, "Full"},             {AccountFrameWork::kTextWorldError3, "Closed"}};
    ASSERT_TRUE(LoadTestTexts(kFolder.Path(""), akTexts));
    struct TextRelease
    {
        ~TextRelease() { TextData::Release(); }
    } kTextRelease;
    const auto FrontText = [] {
        const auto kBoxes = OpenBoxes();
        return kBoxes.empty() ? std::string("(none)") : std::string(kBoxes.front()->GetLine(0)->GetText());
    };
    ASSERT_TRUE(m_kState.OnEnter(nullptr));

    for (uint8_t ucResult = 0; ucResult < 6; ++ucResult)
    {
        Packet(3, 12, WorldSelectPayload(ucResult));
        EXPECT_EQ(FrontText(), "Refusal " + std::to_string(ucResult));
    }
    const struct
    {
        uintptr_t uiMessage;
        uintptr_t uiCode;
        const char* pcShown;
    } akMessages[] = {
        {AccountFrameWork::MSG_WORLD_CONNECT_FAILED, 0, "No world"},
        // 0x641 = 1601 = octal 3101; only the low 16 bits are the code.
        {AccountFrameWork::MSG_WORLD_LOGIN_REFUSED, 0x10641, "Refused error_code: 3101"},
        {AccountFrameWork::MSG_WORLD_ERROR, 0, "Refused"},
        {AccountFrameWork::MSG_WORLD_ERROR_2, 0, "Full"},
        {AccountFrameWork::MSG_WORLD_ERROR_3, 0, "Closed"},
    };
    for (const auto& k : akMessages)
    {
        m_kState.OnFrameWorkMessage(k.uiMessage, k.uiCode, 0);
        EXPECT_EQ(FrontText(), k.pcShown) << k.uiMessage;
    }
}

TEST_F(AccountFrameWorkTest, ShortMessagesAreDroppedWithoutEffect)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    std::vector<uint8_t> kShortAck = WorldSelectPayload(6);
    kShortAck.pop_back();
    m_kState.GetWorldSession()->SetServerAddress("0.0.0.0");
    Packet(3, 12, kShortAck);
    EXPECT_STREQ(m_kState.GetWorldSession()->GetServerAddress(), "0.0.0.0");
    EXPECT_TRUE(m_kState.GetLoginSession()->IsConnected());

    ASSERT_EQ(Packet(3, 10, WorldListPayload()), 37);
    std::vector<uint8_t> kShortList = {3};  // three worlds announced, two sent
    const std::vector<uint8_t> kTwo = WorldListPayload();
    kShortList.insert(kShortList.end(), kTwo.begin() + 1, kTwo.end());
    Packet(3, 28, kShortList);
    EXPECT_EQ(LoginServerInfo::Instance().GetWorldCount(), 2);

    const size_t uiBoxes = OpenBoxes().size();
    Packet(3, 9, {0x44});  // a result code of one byte
    Packet(3, 2, {0xD6, 0x07, 4});
    EXPECT_EQ(OpenBoxes().size(), uiBoxes);
    EXPECT_FALSE(m_kState.IsQuitPending());
    // Messages of other departments and unknown commands are not handled.
    EXPECT_EQ(Packet(4, 1, {1, 2}), 0);
    EXPECT_EQ(Packet(3, 99, {1, 2}), 0);
}

TEST_F(AccountFrameWorkTest, ARefusedLoginEndsTheProgramOnlyWhenItsOwnBoxIsAnswered)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    // A box answered earlier (any box) does not count for the refusal.
    MessageBoxConfirmed = 1;
    Packet(3, 9, {68, 0});
    EXPECT_FALSE(m_kState.GetLoginSession()->IsConnected());
    EXPECT_TRUE(m_kState.IsQuitPending());
    m_kState.Update(m_fTime += 0.016f);
    m_kState.Update(m_fTime += 0.016f);
    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());

    // Another box answered meanwhile still does not end it.
    MessageWin* pkOther = ShowMessageWin(1, "%s", "other");
    ASSERT_NE(pkOther, nullptr);
    pkOther->TakeResult(MessageWin::RESULT_FIRST);
    m_kState.Update(m_fTime += 0.016f);
    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());

    // The refusal's box: its answer opens the panel again and ends the program.
    std::vector<MessageWin*> kBoxes = OpenBoxes();
    ASSERT_FALSE(kBoxes.empty());
    kBoxes.back()->TakeResult(MessageWin::RESULT_FIRST);
    m_kState.Update(m_fTime += 0.016f);
    EXPECT_TRUE(PgFrameWorkManager::Instance().IsQuitRequested());
    EXPECT_FALSE(m_kState.IsQuitPending());
}

TEST_F(AccountFrameWorkTest, ALostConnectionOpensThePanelWithoutEndingTheProgram)
{
    // The application sets the launcher-mode switch in every start; without a token the login
    // still goes through the panel.
    LoginServerInfo::Instance().SetLauncherMode(true);
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    ASSERT_TRUE(m_kPeer.WaitConnected());
    // The server says the account is logged in elsewhere, then closes.
    ASSERT_TRUE(m_kPeer.Send(ServerFrame(3, 23, {0x83, 0x06})));
    ASSERT_TRUE(UpdateUntil([] { return LoginServerInfo::Instance().IsDisconnectNotice(); }));
    m_kPeer.CloseConnection();
    ASSERT_TRUE(UpdateUntil([] { return !OpenBoxes().empty(); }));
    EXPECT_FALSE(LoginServerInfo::Instance().IsDisconnectNotice());  // used by that box
    EXPECT_FALSE(m_kState.IsQuitPending());
    OpenBoxes().back()->TakeResult(MessageWin::RESULT_FIRST);
    m_kState.Update(m_fTime += 0.016f);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(m_kState.GetLoginPanel()));
    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());
}

TEST_F(AccountFrameWorkTest, TheEntrysAttemptClosedByTheServerOpensThePanelWithoutABox)
{
    LoginServerInfo::Instance().SetLauncherMode(true);
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    ASSERT_TRUE(m_kPeer.WaitConnected());
    EXPECT_TRUE(m_kState.IsEntryAttempt());
    m_kPeer.CloseConnection();
    ASSERT_TRUE(UpdateUntil([this] { return UiWindowManager::Get().IsOpen(m_kState.GetLoginPanel()); }));
    EXPECT_TRUE(OpenBoxes().empty());
    EXPECT_FALSE(m_kState.IsEntryAttempt());
    EXPECT_FALSE(m_kState.IsQuitPending());
    for (int i = 0; i < 3; ++i)
        m_kState.Update(m_fTime += 0.016f);
    EXPECT_TRUE(OpenBoxes().empty());
    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());

    // The player's own attempt is no probe: its lost connection is told in a box.
    m_kState.Login("sample", "sample123");
    ASSERT_TRUE(LoopbackPeer::WaitFor([this] { return m_kPeer.GetAcceptCount() == 2 && m_kPeer.HasConnection(); }, 3000));
    EXPECT_FALSE(m_kState.IsEntryAttempt());
    m_kPeer.CloseConnection();
    ASSERT_TRUE(UpdateUntil([] { return !OpenBoxes().empty(); }));
    EXPECT_EQ(OpenBoxes().size(), 1u);
}

TEST_F(AccountFrameWorkTest, ALoginConnectionLostAfterTheWorldListIsToldInABox)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    ASSERT_TRUE(m_kPeer.WaitConnected());
    ASSERT_TRUE(m_kState.IsEntryAttempt());
    ASSERT_TRUE(m_kPeer.Send(ServerFrame(3, 10, WorldListPayload())));
    // The world list answers the attempt: it was a login, no probe.
    ASSERT_TRUE(UpdateUntil([this] { return !m_kState.IsEntryAttempt(); }));
    m_kPeer.CloseConnection();
    ASSERT_TRUE(UpdateUntil([] { return !OpenBoxes().empty(); }));
    EXPECT_EQ(OpenBoxes().size(), 1u);
}

TEST_F(AccountFrameWorkTest, EnteringAgainKeepsTheAccountTypedEarlierInTheRun)
{
    // Back from the character selection and a log-out enter the account state again: the next
    // world login must name the account the player typed, not an empty one.
    LoginServerInfo::Instance().SetLauncherMode(true);
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "");
    m_kState.Login("sample", "sample123");
    m_kState.OnLeave();
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "sample");
    EXPECT_STREQ(PlayerCharData::Get().GetPassword(), "");
    ASSERT_TRUE(m_kPeer.WaitConnected());
    EXPECT_TRUE(m_kState.IsEntryAttempt());
}

TEST_F(AccountFrameWorkTest, AConnectionFailureShowsItsBoxAndEndsTheProgramOnItsAnswer)
{
    // Nothing listens on port 1 (a privileged port no test server takes).
    LoginServerInfo::Instance().SetPort(1);
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    EXPECT_TRUE(m_kState.IsQuitPending());
    ASSERT_EQ(OpenBoxes().size(), 1u);
    OpenBoxes().back()->TakeResult(MessageWin::RESULT_FIRST);
    m_kState.Update(m_fTime += 0.016f);
    EXPECT_TRUE(PgFrameWorkManager::Instance().IsQuitRequested());
}

TEST_F(AccountFrameWorkTest, LoginKeepsTheNameAndNeverThePassword)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    m_kState.Login("abcdefghijklmnopqrstuvwxyz", "secret-word");
    EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "abcdefghijklmnopqr");
    EXPECT_STREQ(PlayerCharData::Get().GetPassword(), "");
}

TEST_F(AccountFrameWorkTest, ASecondWorldChoiceWhileOneIsOutstandingSendsNothing)
{
    // No saved row from an earlier choice: the list opens with no world selected.
    os::DeleteFileA((std::string(GetResSystemPath()) + "WCInfo.hsb").c_str());
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    ASSERT_TRUE(m_kPeer.WaitConnected());
    WorldSelectWin* pkWorlds = m_kState.GetWorldWindow();
    ASSERT_NE(pkWorlds, nullptr);
    Packet(3, 10, WorldListPayload());
    ASSERT_TRUE(UiWindowManager::Get().IsOpen(pkWorlds));
    // No world selected: nothing.
    ASSERT_EQ(pkWorlds->GetSelectedWorld(), -1);
    m_kState.ChooseWorld();
    EXPECT_FALSE(m_kState.IsWorldRequestSent());
    // The first row (world 1) selected with the Down key, then chosen twice: one request.
    Tap(WorldSelectWin::kKeyDown);
    ASSERT_EQ(pkWorlds->GetSelectedWorld(), 1);
    m_kState.ChooseWorld();
    m_kState.ChooseWorld();
    m_kState.GetLoginSession()->Flush();
    const std::vector<uint8_t> kBytes = m_kPeer.WaitForBytes(4);
    EXPECT_EQ(kBytes.size(), 4u);
    EXPECT_TRUE(m_kState.IsWorldRequestSent());
    const auto kBodies = DecodeClientFrames(kBytes, 0);
    ASSERT_EQ(kBodies.size(), 1u);
    EXPECT_EQ(kBodies[0], (std::vector<uint8_t>{0x0B, 0x0C, 1}));
    Packet(3, 12, WorldSelectPayload(0));  // the answer clears the outstanding choice
    EXPECT_FALSE(m_kState.IsWorldRequestSent());
}

TEST_F(AccountFrameWorkTest, TheWorldListOpensTheWorldWindowAndStatusRefreshesOnlyWhileItShows)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    WorldSelectWin* pkWorlds = m_kState.GetWorldWindow();
    ASSERT_NE(pkWorlds, nullptr);
    PgWinImage* pkCheckLamp = pkWorlds->GetLamp(0, WorldSelectWin::LAMP_CHECK);
    PgWinImage* pkGoodLamp = pkWorlds->GetLamp(0, WorldSelectWin::LAMP_GOOD);
    ASSERT_NE(pkCheckLamp, nullptr);
    ASSERT_NE(pkGoodLamp, nullptr);
    UiWindowManager& kUi = UiWindowManager::Get();
    EXPECT_FALSE(kUi.IsOpen(pkWorlds));

    // 3/28 while the window is hidden: the list is stored, the window's lamps untouched.
    Packet(3, 28, WorldListPayload(1));
    EXPECT_EQ(LoginServerInfo::Instance().GetWorldCount(), 2);
    EXPECT_FALSE(pkCheckLamp->IsVisible());
    // 3/10 opens it (and closes the panel) with the good lamp of status 6; 3/28 then refreshes
    // its lamps: status 1 shows the check lamp instead.
    Packet(3, 10, WorldListPayload());
    EXPECT_TRUE(kUi.IsOpen(pkWorlds));
    EXPECT_FALSE(kUi.IsOpen(m_kState.GetLoginPanel()));
    EXPECT_TRUE(pkGoodLamp->IsVisible());
    EXPECT_FALSE(pkCheckLamp->IsVisible());
    Packet(3, 28, WorldListPayload(1));
    EXPECT_TRUE(pkCheckLamp->IsVisible());
    EXPECT_FALSE(pkGoodLamp->IsVisible());

    // Leaving the world list: the window closes and the panel opens again, reset.
    m_kState.LeaveWorldList();
    EXPECT_FALSE(kUi.IsOpen(pkWorlds));
    EXPECT_TRUE(kUi.IsOpen(m_kState.GetLoginPanel()));
    EXPECT_EQ(m_kState.GetLoginPanel()->GetFocus(), AccountWin::FOCUS_ID);
    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());
}

// The ways back from the world list to the panel: the exit window's button, the list's command 1
// and Escape; each closes the list with its exit window and opens the panel. Both windows stand
// where the screen's fractions put them.
TEST_F(AccountFrameWorkTest, TheExitButtonCommandOneAndEscapeLeaveTheWorldList)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    UiWindowManager& kUi = UiWindowManager::Get();
    WorldSelectWin* pkWorlds = m_kState.GetWorldWindow();
    ASSERT_NE(pkWorlds, nullptr);
    WorldSelectExitWin* pkExit = pkWorlds->GetExitWindow();
    ASSERT_NE(pkExit, nullptr);
    const float fW = static_cast<float>(kUi.GetScreenWidth());
    const float fH = static_cast<float>(kUi.GetScreenHeight());
    // Centred at (0.51, 0.6) of the screen, then pushed back inside it (the list is taller than
    // the room below its centre).
    const auto kPlaced = [](float fArea, float fFraction, int32_t iSize) {
        const float fLeft = fFraction * (fArea - 1.0f) - static_cast<float>(iSize / 2);
        return std::clamp(static_cast<int32_t>(fLeft), 0, static_cast<int32_t>(fArea) - iSize);
    };
    EXPECT_NEAR(pkWorlds->GetLeft(), kPlaced(fW, 0.51f, pkWorlds->GetWidth()), 1);
    EXPECT_NEAR(pkWorlds->GetTop(), kPlaced(fH, 0.6f, pkWorlds->GetHeight()), 1);
    // The exit window's centre at (0.95, 0.06), pushed back inside the screen.
    EXPECT_LE(pkExit->GetRight(), static_cast<int32_t>(fW) - 1);
    EXPECT_GE(pkExit->GetTop(), 0);
    EXPECT_GT(pkExit->GetLeft(), static_cast<int32_t>(0.5f * fW));
    EXPECT_LT(pkExit->GetTop(), static_cast<int32_t>(0.5f * fH));
    const std::function<void()> akWays[] = {[&] { pkExit->OnEvent5(0, 0); },
                                            [&] { pkWorlds->OnEvent5(1, 0); },
                                            [&] { Tap(WorldSelectWin::kKeyEscape); }};
    for (size_t i = 0; i < std::size(akWays); ++i)
    {
        Packet(3, 10, WorldListPayload());
        ASSERT_TRUE(kUi.IsOpen(pkWorlds)) << i;
        ASSERT_TRUE(kUi.IsOpen(pkExit)) << i;
        ASSERT_FALSE(kUi.IsOpen(m_kState.GetLoginPanel())) << i;
        akWays[i]();
        EXPECT_FALSE(kUi.IsOpen(pkWorlds)) << i;
        EXPECT_FALSE(kUi.IsOpen(pkExit)) << i;
        EXPECT_TRUE(kUi.IsOpen(m_kState.GetLoginPanel())) << i;
    }
}

TEST_F(AccountFrameWorkTest, F5SendsTheWorldStatusRequest)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    ASSERT_TRUE(m_kPeer.WaitConnected());
    // Released in one frame: the binding posts its command, the next update sends 3/27 once.
    Tap(AccountFrameWork::kKeyF5);
    std::vector<uint8_t> kBytes = UpdateUntilReceived(3);
    // Nothing more follows: a marker frame from further updates would show up behind it.
    m_kState.SendWorldSelect(9);
    m_kState.GetLoginSession()->Flush();
    kBytes = m_kPeer.WaitForBytes(7);
    ASSERT_EQ(kBytes.size(), 7u);
    const auto kBodies = DecodeClientFrames(kBytes, 0);
    ASSERT_EQ(kBodies.size(), 2u);
    EXPECT_EQ(kBodies[0], (std::vector<uint8_t>{0x1B, 0x0C}));
    EXPECT_EQ(kBodies[1], (std::vector<uint8_t>{0x0B, 0x0C, 9}));
}

TEST_F(AccountFrameWorkTest, F1OpensTheDeveloperLoginFormInThePublisherEditionOnly)
{
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    auto PressF1 = [&] { Tap(AccountFrameWork::kKeyF1); };
    AccountFrameWork::SetDeveloperLoginOffered(false);
    PressF1();
    EXPECT_EQ(GetOpenDeveloperLoginWin(), nullptr);

    AccountFrameWork::SetDeveloperLoginOffered(true);
    PressF1();
    DeveloperLoginWin* pkForm = GetOpenDeveloperLoginWin();
    ASSERT_NE(pkForm, nullptr);
    EXPECT_EQ(UiWindowManager::Get().GetCurrentModal(), pkForm);
    // A second F1 keeps the one form.
    PressF1();
    EXPECT_EQ(GetOpenDeveloperLoginWin(), pkForm);
    size_t uiForms = 0;
    for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
        uiForms += dynamic_cast<DeveloperLoginWin*>(pkWin) != nullptr ? 1 : 0;
    EXPECT_EQ(uiForms, 1u);
    // Leaving the state takes the form with it.
    m_kState.OnLeave();
    EXPECT_EQ(GetOpenDeveloperLoginWin(), nullptr);
    EXPECT_FALSE(UiWindowManager::Get().IsAlive(pkForm));
    AccountFrameWork::SetDeveloperLoginOffered(false);
}

TEST_F(AccountFrameWorkTest, KeysPressedRightAfterTheWorldListOpensChooseTheWorld)
{
    // The real world list, opened while the login panel's password box still holds the focus (as
    // after typing the password and pressing Enter); the first Down and Enter count.
    // No saved row from an earlier choice: the first Down selects the first row.
    os::DeleteFileA((std::string(GetResSystemPath()) + "WCInfo.hsb").c_str());
    ASSERT_TRUE(m_kState.OnEnter(nullptr));
    ASSERT_TRUE(m_kPeer.WaitConnected());
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.OpenWindow(m_kState.GetLoginPanel());
    ASSERT_NE(m_kState.GetLoginPanel()->GetPasswordBox(), nullptr);
    m_kState.GetLoginPanel()->GetPasswordBox()->SetFocus();
    Packet(3, 10, WorldListPayload());
    ASSERT_TRUE(kUi.IsOpen(m_kState.GetWorldWindow()));
    Tap(WorldSelectWin::kKeyDown);
    Tap(WorldSelectWin::kKeyEnter);
    const std::vector<uint8_t> kBytes = UpdateUntilReceived(4);
    const auto kBodies = DecodeClientFrames(kBytes, 0);
    ASSERT_FALSE(kBodies.empty());
    // 3/11 with the first row's world.
    EXPECT_EQ(kBodies.back(), (std::vector<uint8_t>{0x0B, 0x0C, 1}));
}
