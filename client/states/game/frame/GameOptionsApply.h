#pragma once
// The graphic options put into force, on entering the game and by the option panels.
struct GameOptions;

// The options record copied over GameOptions (the record may be GameOptions itself) and applied:
// the gamma ramp, the world's ground view distance unless the map fixes its own, the camera's
// object detail scale, the characters' shadow mode and the outline switch.
void ApplyGameOptions(const GameOptions& kRecord);
