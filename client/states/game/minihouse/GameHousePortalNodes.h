#pragma once
// Installs the house portal nodes of the town behind the in-game state: the zone's node records
// placed as the world's node models, a click on a node entering its house (framework message 230,
// then 35/14). Install it after the mini-house edit interface (InstallGameMiniHouseEdit), so that a
// click on a node is taken before the guild-house question.
void InstallGameHousePortalNodes();
