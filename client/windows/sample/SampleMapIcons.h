#pragma once
// The map windows' sample pictograms: small pictures of a shape and a colour, each inside a dark
// outline so that it reads over any map picture, for the full map's marker nodes (the NPC roles,
// gates, warps, guild-war flags, the house, party members, tournament forces and the player's two
// blinking arrows, drawn pointing north) and the three quest marks set over an NPC (a grey "?"
// while a quest is under way, a yellow "!" for a quest to take, a yellow "?" for one to hand in;
// the "!" is also the quest giver's role picture, the scene's one "NPCQuest" node).
// The scenes carry each picture in their node's own texture. Deterministic; no outside art.
#include <cstdint>
#include <vector>

class UiSceneWriter;

// The colours the quest marks are painted in (0xRRGGBB), for checks that find a mark on screen.
constexpr uint32_t kMapMarkQuestToTake = 0xFFDC1E;     // the "!"
constexpr uint32_t kMapMarkQuestUnderWay = 0xA8A8A8;   // the grey "?"
constexpr uint32_t kMapMarkQuestToHandIn = 0xFFDC1E;   // the yellow "?"

// The pictogram of a node name: its size and ARGB pixels (rows top first); false for a name that
// has none.
bool PaintMapPictogram(const char* pcName, uint32_t& ruiWidth, uint32_t& ruiHeight, std::vector<uint32_t>& rkArgb);

// Adds a node of the pictogram's size at the origin with the picture as its own texture for each
// name (replacing a node of that name); false when a name has no pictogram.
bool AddMapPictogramNodes(UiSceneWriter& kWriter, const char* const* ppcNames, uint32_t uiCount);

// The names of the full map's marker pictures, and of the mini map's pictures that have no
// interface texture (the tournament forces).
extern const char* const kFullMapPictogramNames[];
extern const uint32_t kFullMapPictogramCount;
extern const char* const kMiniMapPictogramNames[];
extern const uint32_t kMiniMapPictogramCount;
