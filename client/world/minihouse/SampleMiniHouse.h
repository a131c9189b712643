#pragma once
// The sample mini-house: textured furniture models written with the engine's scene-file writer
// into "<program folder>ResItem\MHItem\<model>\" (a chair that stands on the floor, with an
// alternate "_02" model, and a picture frame that hangs on walls), each with a "CollNode000"
// collision box, the room shell scene of the house map ("RootFloorT000" and the other parts with
// their collision quads) and the table rows that name them.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class NiNode;

namespace sample_minihouse
{
constexpr uint16_t kChairItemId = 7101;
constexpr uint16_t kFrameItemId = 7102;
constexpr uint16_t kChairRowId = 1;
constexpr uint16_t kFrameRowId = 2;
// The dice table: a furniture row of kind 1, where the house's dice game is played.
constexpr uint16_t kDiceTableItemId = 7103;
constexpr uint16_t kDiceTableRowId = 3;
constexpr const char* kDiceTableItemName = "MHDiceTable01";
constexpr const char* kDiceTableModel = "MHDiceTable";
constexpr float kDiceTableHalfX = 40.0f;
constexpr float kDiceTableHalfY = 24.0f;
constexpr float kDiceTableHeight = 30.0f;
constexpr uint32_t kDiceTableColour = 0x20A050;  // green felt
constexpr uint16_t kEndureKey = 1;
constexpr uint16_t kEndureHours = 720;
constexpr const char* kChairItemName = "MHChair01";
constexpr const char* kFrameItemName = "MHFrame01";
constexpr const char* kChairModel = "MHChair";
constexpr const char* kFrameModel = "MHFrame";
// The room: the floor is the square of this half size at z 0, the walls stand at +y and -x.
constexpr float kRoomHalf = 200.0f;
constexpr float kWallHeight = 160.0f;
// The chair's box (half width, height) and the colours of the chair, its alternate and the frame.
constexpr float kChairHalf = 20.0f;
constexpr float kChairHeight = 40.0f;
constexpr uint32_t kChairColour = 0xC03020;     // red-brown
constexpr uint32_t kChairAltColour = 0x2040C0;  // blue
constexpr uint32_t kFrameColour = 0xE0C020;     // gold
constexpr uint32_t kFloorColour = 0x807060;
constexpr uint32_t kWallColour = 0xB0B0A0;

// The select effect's glow picture: kSelectGlowSide texels square, the colour along its rim
// fading to black kSelectGlowRim texels in.
constexpr uint32_t kSelectGlowSide = 16;
constexpr uint32_t kSelectGlowRim = 3;
constexpr uint32_t kSelectGlowColour = 0xFFC83C;  // warm gold

// A MiniHouseFurniture row (150 bytes) with the offsets the furniture code reads.
std::vector<uint8_t> FurnitureRow(uint16_t usId, const char* pcItemName, const char* pcModel, uint8_t ucWall,
                                  uint8_t ucFloor, uint8_t ucRoof, uint8_t ucMovable, uint16_t usEndureKey);
// A MiniHouseEndure row.
std::vector<uint8_t> EndureRow(uint16_t usKey, uint16_t usHours);
// The room shell: "RootFloorT000", "RootFloorR000", "RootWallT000", "RootWallR000" and
// "RootRoofT000", the T parts holding a drawn quad and a "CollNode000" quad of the same place.
NiNode* BuildRoomShell();
// Writes the furniture models below the program folder (host path, with its trailing separator);
// false when a file could not be written.
bool WriteSampleMiniHouseModels(const std::string& kProgramFolder);
// The select effect: "EffectNode" holding a square whose texturing property's glow map (index 4)
// is the rim picture above; the house gives a copy of that map to every shape of the selected
// piece, so that its faces glow gold along their edges.
NiRefPtr<NiNode> BuildFurnitureSelectEffect();
// Writes it to "ResEffect\FurnitureSelectEffect.nif" below the program folder; false when it
// cannot be written.
bool WriteFurnitureSelectEffect(const std::string& kProgramFolder);
// Writes the room shell scene to a file (host path).
bool WriteRoomShellScene(const std::string& kPath);
}  // namespace sample_minihouse
