#pragma once
// The sample UI scene files of the game windows, with every node their builders look up: the two
// chat display windows ("Game\Chatting.nif") and the HUD windows named below. Written through UiSceneWriter.
#include <string>

class UiSceneWriter;

// Adds the chat windows' nodes to the writer (the frame of each window at the origin).
void AddChatSceneNodes(UiSceneWriter& kWriter);
// The system-message window "Game\SystemMessage.nif": the frame, the message area "ChaBox", the
// lock toggle, the scroll buttons and the filter button.
void AddSystemMessageSceneNodes(UiSceneWriter& kWriter);

// The kingdom quest timer's nodes ("Game\QuestTime.nif").
void AddKingdomTimerSceneNodes(UiSceneWriter& kWriter);

// The chat block list's nodes ("Game\ChatBlockList.nif").
void AddBlockListSceneNodes(UiSceneWriter& kWriter);

// The help window's nodes ("Game\HelpWin.nif").
void AddHelpSceneNodes(UiSceneWriter& kWriter);

// The key remapping window's nodes ("Game\KeyRemappingWin.nif").
void AddKeyRemappingSceneNodes(UiSceneWriter& kWriter);

// The add-friend window's nodes ("Game\AddFriendList.nif") and the friend summon window's
// ("Game\CallFrnd.nif").
void AddFriendAddSceneNodes(UiSceneWriter& kWriter);
void AddFriendCallSceneNodes(UiSceneWriter& kWriter);

// The kingdom quest window's nodes ("Game\NPCKDQuest.nif").
void AddKingdomQuestSceneNodes(UiSceneWriter& kWriter);

// The friend list window's nodes ("Game\FriendList.nif") and the promise window's
// ("Game\HolyPromis.nif"; its request window uses "Game\AddFriendList.nif").
void AddFriendListSceneNodes(UiSceneWriter& kWriter);
void AddPromiseSceneNodes(UiSceneWriter& kWriter);

// The main menu bar's nodes: "Game\Menu.nif" (the buttons but Question, the panel buttons) and
// "Game\Menu01.nif" (Question). The bar has no particle scene here.
void AddMainMenuSceneNodes(UiSceneWriter& kWriter);
void AddMainMenuQuestionSceneNodes(UiSceneWriter& kWriter);

// The action window's nodes ("Game\ActionWin.nif") and its premium page's
// ("Game\ActionWin_Premium.nif").
void AddActionSceneNodes(UiSceneWriter& kWriter);
void AddPremiumActionSceneNodes(UiSceneWriter& kWriter);
// The icon material of the action and skill buttons ("Game\IconMaterial.nif"): the node
// "Plane01" with a blending alpha property.
void AddIconMaterialSceneNodes(UiSceneWriter& kWriter);

// Writes "ResMenu/Game/Chatting.nif" and the other game windows' scenes under the program folder (the folders are made); false when
// a file cannot be written.
bool WriteSampleWindowScenes(const std::string& kProgramFolder);
