#pragma once
// The sample data set's standing figures: for each class line and gender a figure of head, torso,
// arms and legs skinned to a bone hierarchy (z up, facing +y, the feet at the root), textured
// with small generated cloth textures and told apart by shape and colour; its equipment sets
// (base, vest, robe, covered), its hair part, the item models the model code hangs on the attach
// points, the keyframed sequences (idle, walk, run, attack, cast, hit, die, sit) with their text
// keys and the control file naming them, and the selection screen's body over the same model (its
// per-place idle, greeting and waving poses, WriteSampleSelectionBody) and the creation screen's
// body (idle, a salute as customising begins, hands clasped while turning, WriteSampleCreationBody); the Mossling, the larger Cinder Hound and the Old Sage
// likewise, and the gathering bush with its gathered look. Written over the flat test figures of WriteSampleCharacterModels in a program folder,
// by the engine's own scene, control-file and texture writers; deterministic.
//
// Colours are vertex colours shown as the emissive colour (with the shading of each face baked
// in: faces looking up keep the full colour), times the texture.
#include <cstdint>
#include <string>

class NiMatrix3x3;

namespace sample_figures
{
// Heights in model units.
constexpr float kHumanHeight = 46.0f;
constexpr float kMosslingHeight = 15.0f;
// The colours the figures keep on faces looking straight up (0xRRGGBB). The hair is a neutral
// grey: the hair colour's detail picture ("ResChar\HDetail\<name>.tga", doubled in the blend)
// gives it its colour.
constexpr uint32_t kHairColour = 0x808080;
// The hair colours' detail pictures (HairColorInfo rows 0, 1 and 2 name them): a flat colour each.
struct HairDetail
{
    const char* pcName;
    uint32_t uiRgb;
};
constexpr HairDetail kHairDetails[] = {{"Black", 0x30281F}, {"Auburn", 0x964828}, {"Silver", 0xC8C8D0}};
constexpr uint32_t kMosslingColour = 0x20A020;
constexpr uint32_t kHoundColour = 0xB0401C;
constexpr uint32_t kPonyBodyColour = 0x8B5A2B;
// The class lines (their folder names) with the colour of each one's tunic.
struct FigureLine
{
    uint8_t ucLine;
    const char* pcFolder;
    uint32_t uiTunic;
};
constexpr FigureLine kFigureLines[] = {
    {1, "Fighter", 0xB02820}, {8, "Cleric", 0x5070B0}, {15, "Archer", 0x3C7A34}, {22, "Mage", 0x6A3AA0}};
// Sequence ids of the figures beyond the fixture's: run, cast (the two skill groups), hit, die,
// and the seated built-in motion.
constexpr int32_t kRunSequence = 202000;
constexpr int32_t kCastSequences[] = {601000, 701000};
constexpr int32_t kHitSequence = 401000;
constexpr int32_t kDieSequence = 501000;
constexpr int32_t kSitSequence = 801100;
}  // namespace sample_figures

// The figures, sets, hair, items, monsters, sequences and control files below the program folder
// (ResChar, ResItem), over what the flat writer put there.
bool WriteSampleFigures(const std::string& kProgramFolder);
// Turns the nodes of a scene file that carry figures (by name) from the flat figures' facing to
// the standing figures': z up, facing the camera that looks along the scene's +x with +y up; each
// is lowered by fLower along the scene's y (the standing figure's root is at its feet). A scene
// whose up is elsewhere names the turn from that frame to its own (the facing and the lowering
// are turned by it).
bool StandFiguresInScene(const std::string& kScenePath, const char* const* ppcNodes, uint32_t uiCount, float fLower);
bool StandFiguresInScene(const std::string& kScenePath, const char* const* ppcNodes, uint32_t uiCount, float fLower,
                         const NiMatrix3x3& kSceneTurn);
// The parts of a scene file that hang below such nodes (by name; placed for the flat figures'
// facing) turned and raised back so that they stay where they were.
bool KeepInPlaceOnStandingFigures(const std::string& kScenePath, const char* const* ppcNodes, uint32_t uiCount,
                                  const NiMatrix3x3& kFlatFacing, float fLower);
// Both for a whole program folder: the figures, then the selection, creation and hair-shop
// scenes' figure nodes (written before by the menu writers) turned and lowered to match.
bool WriteSampleStandingFigures(const std::string& kProgramFolder);
