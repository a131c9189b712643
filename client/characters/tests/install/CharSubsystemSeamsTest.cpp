// The operations the characters' installation gives the lower layers, through the program's own
// InstallCharacterSubsystem.
#include "client/app/application/AppCharacterOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/CharRequests.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/text/WordFilter.h"
#include "client/ui/controls/SpeechBubbleWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "client/characters/tests/CharTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace char_subsystem_seams
{
// One request as the sender received it, without its bool argument. The defaulted comparison lets
// a whole list of requests be checked at once.
struct EmoteSent
{
    int iDepartment;
    int iCommand;
    std::vector<uint8_t> kBody;
    bool operator==(const EmoteSent&) const = default;
};

// Follows a chat word through both tables to a request: "bow" matches the filter's "BOW", which
// names the action "Bow", whose number 23 becomes the one-byte body.
TEST(CharSubsystemSeamsTest, EmoteWordsInTheChatSendTheActionRequestUnlessTheOwnCharacterSitsOrKeepsAStore)
{
    EngineStartupScope kEngine;
    CharMgr::Get().Reset();
    TableTestFolder kFolder;
    // The action table is loaded by its path below, but the emotion filter is never loaded here
    // explicitly and has to be found through this folder. Filters from earlier use are dropped so
    // that this file is the one read.
    SetSystemDataFolder(kFolder.Path("").c_str());
    ResetWordFilters();
    DataTableWriter kActions(ActionViewInfoTable::kLayoutId);
    kActions.AddRow(TableRowBuilder().PutU8(23).PutTerminatedText("Bow"));
    ASSERT_TRUE(kActions.WriteFile(kFolder.Path("ActionViewInfo.qzt").c_str()));
    ASSERT_TRUE(ActionViewInfoTable::Load(kFolder.Path("ActionViewInfo.qzt").c_str()));
    DataTableWriter kEmotions(44);
    kEmotions.AddRow(TableRowBuilder().PutText("BOW", 32).PutTerminatedText("Bow"));
    ASSERT_TRUE(kEmotions.WriteFile(kFolder.Path("EmotionFilter.qzt").c_str()));
    std::vector<EmoteSent> kSent;
    // The sender keeps a reference to the local list, so it must be removed before the test ends.
    SetCharRequestSender([&](bool, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
        kSent.push_back({iDepartment, iCommand, kBody});
    });

    // The installation supplies the character owner used on the next line, so it has to come
    // first.
    InstallCharacterSubsystem();
    ASSERT_TRUE(GetAppCharacterOwner().CreateMainChar());
    ASSERT_NE(g_PKMAINCHAR, nullptr);
    // The word is found inside a sentence and in lower case, although the table holds it in
    // capitals.
    ApplyEmotionFilter("a bow to you");
    EXPECT_EQ(kSent, (std::vector<EmoteSent>{{8, 32, {23}}}));
    // Seated (4) or keeping a store (5): no emote.
    for (const uint8_t ucMode : {uint8_t(4), uint8_t(5)})
    {
        g_PKMAINCHAR->SetActMode(ucMode);
        ApplyEmotionFilter("bow");
        EXPECT_EQ(kSent.size(), 1u) << int(ucMode);
    }
    g_PKMAINCHAR->SetActMode(1);
    // Back in act mode 1 the same word is sent again, so the refusal depends on the current mode
    // and leaves nothing behind.
    ApplyEmotionFilter("bow");
    EXPECT_EQ(kSent.size(), 2u);

    // Takes out the sender, the filter hooks and the loaded tables, then releases the characters
    // while their owner is still set.
    SetCharRequestSender({});
    SetWordFilterHooks({});
    ResetWordFilters();
    ActionViewInfoTable::Release();
    SetSystemDataFolder("");
    GetAppCharacterOwner().ReleaseCharacters();
    SetAppCharacterOwner(nullptr);
}
// The NPC speech bubble's tail points at the character the player talks to: the installation
// gives the bubble the own character's target's name plate, 3 lower, on the screen.
TEST(CharSubsystemSeamsTest, TheSpeechBubbleFindsTheTalkPartnersNamePlateOnTheScreen)
{
    EngineStartupScope kEngine;
    CharMgr::Get().Reset();
    SpeechBubbleWin::SetSpeakerLocator(nullptr);
    // The display size is the scale for the bubble's screen position, so the middle of the screen
    // is (320, 240).
    UiWindowManager::Get().ApplyDisplaySize(640, 480, 480);
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    // A perspective view whose sides, 1.0 by 0.75, have the same 4:3 shape as the 640 x 480
    // screen. The camera stays at the origin and looks along positive x.
    spCamera->SetFrustum(NiViewFrustum(-0.5f, 0.5f, 0.375f, -0.375f, 1.0f, 1000.0f, false));
    spCamera->Update(0.0f);
    ASSERT_TRUE(spCamera->LookAtPoint(NiPoint3(200.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)));
    spCamera->Update(0.0f);
    float fX = -1.0f;
    float fY = -1.0f;

    InstallCharacterSubsystem();
    ASSERT_TRUE(GetAppCharacterOwner().CreateMainChar());
    // The main character exists but has no target yet, so there is nobody to locate.
    EXPECT_FALSE(SpeechBubbleWin::LocateSpeaker(spCamera.get(), fX, fY)) << "no partner";
    Char* pkPartner = new Char;
    pkPartner->SetHandle(77);
    CharMgr::Get().Register(pkPartner, false);
    pkPartner->PlaceAt(NiPoint3(200.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f));
    ASSERT_TRUE(g_PKMAINCHAR->SelectTarget(pkPartner));
    // With a partner selected, a missing camera alone is enough for the lookup to fail.
    EXPECT_FALSE(SpeechBubbleWin::LocateSpeaker(nullptr, fX, fY)) << "no camera";
    ASSERT_TRUE(SpeechBubbleWin::LocateSpeaker(spCamera.get(), fX, fY));
    // Straight ahead of the camera: the screen's middle column, above the middle row (the plate
    // is over the character's feet, which stand at the camera's height).
    EXPECT_NEAR(fX, 320.0f, 0.5f);
    EXPECT_LT(fY, 240.0f);
    NiPoint3 kPlate = pkPartner->GetNamePlatePos();
    // The expected point is worked out separately from the plate's position, lowered by 3 and
    // projected at the same screen size. The locator has to arrive at the same row.
    kPlate.z -= 3.0f;
    float fPlateX = 0.0f;
    float fPlateY = 0.0f;
    float fDepth = 0.0f;
    ASSERT_TRUE(ProjectPointToScreen(spCamera.get(), 640, 480, kPlate, fPlateX, fPlateY, fDepth));
    EXPECT_FLOAT_EQ(fY, fPlateY);
    // Behind the camera it is out of view.
    pkPartner->PlaceAt(NiPoint3(-200.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f));
    // The partner is still selected here, so the failure comes from its position alone.
    EXPECT_FALSE(SpeechBubbleWin::LocateSpeaker(spCamera.get(), fX, fY));

    // The locator is removed before the characters it looks up are released.
    SpeechBubbleWin::SetSpeakerLocator(nullptr);
    UiWindowManager::DestroyInstance();
    GetAppCharacterOwner().ReleaseCharacters();
    SetAppCharacterOwner(nullptr);
}
}  // namespace char_subsystem_seams
