#pragma once
// The character creation scene's part of the sample data set, written through the engine's scene
// and control-file writers under "<menu folder>/CharCreate/" and its "Effects/" folder:
// the background "CreatBack.nif" (a camera at the origin looking along +x with +y up and +z to the
// right, a backdrop of sky and hills, the avatar node "Avatar01" facing the camera on a stone
// pedestal "Pedestal", and the face node "Avatar_Face" behind the camera, out of its view), the
// cards "card.kfm" over "card.nif" (four cards named after their classes, each with a pick sphere,
// every card sequence of the creation state; the restart raises the cards from below the view,
// the choice sequences lift them a little, the confirm sequences drop them out of view) and the
// eight class effects. The creation body ("charcreate/CharCreateAni/", also the hair shop's) comes
// with the sample figures (WriteSampleCreationBody, client/characters/SampleCharacters.h).
#include <cstdint>
#include <string>

namespace SampleCharCreate
{
// World places (units): the avatar node stands at (kAvatarDistance, kAvatarHeight, 0); the face
// node at kFacePlace; the cards at x kCardDistance, y kCardHeight, z kCardZ[class index] (the card
// root scales the card scene by kCardScale).
constexpr float kAvatarDistance = 200.0f;
constexpr float kAvatarHeight = -20.0f;
constexpr float kFacePlace[3] = {-400.0f, 0.0f, 0.0f};
constexpr float kCardScale = 0.18f;
constexpr float kCardDistance = 150.0f;
constexpr float kCardHeight = 10.0f;
// The camera sees 75 units to either side at the cards' distance (on every screen size: its view
// keeps its width): the four cards, 34 apart, leave 10 units of backdrop at either edge.
constexpr float kCardZ[4] = {-51.0f, -17.0f, 17.0f, 51.0f};
// A card's half width and half height and its pick radius (world units).
constexpr float kCardHalfWidth = 14.0f;
constexpr float kCardHalfHeight = 25.0f;
constexpr float kCardPickRadius = 14.0f;
// How far below their places the restart sequence starts the cards (world units).
constexpr float kCardEntryDrop = 120.0f;
// How far a choice sequence lifts the cards (world units).
constexpr float kCardChoiceLift = 20.0f;
// The length of every card sequence (seconds).
constexpr float kCardSequenceSeconds = 0.5f;
// The sky keeps the backdrop colour down to kBackdropSkyFoot (world y at the backdrop's distance),
// then shades to a dusk glow at the horizon over a row of hills.
constexpr uint8_t kBackdropColour[3] = {40, 24, 56};
constexpr float kBackdropSkyFoot = 150.0f;
constexpr uint8_t kHillCrestColour[3] = {52, 44, 60};
constexpr uint8_t kHillFootColour[3] = {22, 18, 26};
// The creation scene's avatar stands on a stone pedestal (not the hair shop's): its top at the
// standing figure's feet, 20 below the avatar node.
constexpr float kPedestalTop = kAvatarHeight - 20.0f;
constexpr float kPedestalRadius = 16.0f;
constexpr float kPedestalHeight = 10.0f;
// The hair shop's background is the same scenery stood up with z up (the front-end ground shadow
// drops along -z): a quarter turn about x takes the scenery's y (up) to z and its z (the camera's
// right) to -y. The shop's avatar node stands at (kAvatarDistance, 0, kShopAvatarHeight), the
// standing figure's feet there; the shadow receiver "Object33" is the box-tested floor under it,
// at z kShadowReceiverZ, spanning x and y from kShadowReceiverFrom by kShadowReceiverSize, drawn in
// its own colour. The floor lies just above the node: the shadow's probe reaches from the caster's
// node upward.
constexpr float kShopAvatarHeight = -35.0f;
constexpr float kShadowReceiverZ = kShopAvatarHeight + 1.0f;
constexpr float kShadowReceiverFrom[2] = {120.0f, -150.0f};
constexpr float kShadowReceiverSize[2] = {220.0f, 300.0f};
constexpr uint8_t kShadowReceiverColour[3] = {168, 150, 128};
constexpr uint8_t kCardColours[4][3] = {{200, 60, 40}, {60, 160, 220}, {60, 200, 80}, {180, 80, 220}};
// Each card's picture: the card's colour with its class's name in light pixel letters (one texel a
// letter cell) centred across the picture, the letters' top kCardNameTop texels down (the upper
// fifth of the card, clear of the card's middle and edges).
constexpr const char* kCardClassNames[4] = {"FIGHTER", "CLERIC", "ARCHER", "MAGE"};
constexpr uint32_t kCardPictureW = 64;
constexpr uint32_t kCardPictureH = 88;
constexpr int32_t kCardNameTop = 12;
constexpr uint8_t kCardNameInk[3] = {250, 246, 232};
constexpr uint8_t kEffectColour[3] = {255, 255, 200};
} // namespace SampleCharCreate

// Writes the background (also the hair shop's "shop/HairShopBack.nif"), the card files and the
// class effects (host paths, folders created).
bool WriteSampleCharCreateScene(const std::string& kMenuFolder);
