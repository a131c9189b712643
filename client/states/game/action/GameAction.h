#pragma once
// GameAction: the in-game state's owner of the main character's actions: the action state machine, movement input, skill use, targets, modes and the character menu. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameAction final
{
public:
    explicit GameAction(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameAction(const GameAction&) = delete;
    GameAction& operator=(const GameAction&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
