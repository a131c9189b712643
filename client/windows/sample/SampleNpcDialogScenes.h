#pragma once
// The sample UI scenes of the NPC dialog: "Game\NPCFace.nif" (the 128 x 128 face frame "NPCFace")
// and "Game\DialogBtn.nif" (the menu button's left cap, middle and right cap, and the answer
// bullet in its three looks), and the face pictures of the sample NPCs under
// "ResMenu/game/NPCFaceCut" (a drawn bust in the NPC's colours, named as the NPC's monster row
// names its picture). Written through UiSceneWriter and the TGA writer.
#include <cstdint>
#include <string>

class UiSceneWriter;

constexpr uint32_t kNpcFaceSide = 128;
// The face picture's robe colour, which the pixel tests look for.
constexpr uint32_t kNpcFaceRobeColour = 0xFF6A3D9Au;

void AddNpcFaceSceneNodes(UiSceneWriter& kWriter);
void AddDialogButtonSceneNodes(UiSceneWriter& kWriter);

// Writes the two scenes into the game scene folder and the face pictures of the named NPCs into
// "ResMenu/game/NPCFaceCut" under the program folder; false on a write error.
bool WriteSampleNpcDialogScenes(const std::string& kProgramFolder);
