#pragma once
// What the main character's actions take from the world: the world's list of nearby characters
// (target cycling). The owning library installs it at start-up. Main thread only.
#include <functional>
#include <vector>

class Char;

struct GameActionSeams
{
    // The world's list of characters near the main character, in the world's order.
    std::function<std::vector<Char*>()> kNearbyCharacters;
};

GameActionSeams& GetGameActionSeams();

// Installs what the main character and its abnormal states ask of the in-game state: the map
// reset's steps above the characters, the mini map's state overlay, the sender of the state icons'
// removal requests, and the timed motions of the (8, 35) handler.
void InstallGameMainCharSeams();
