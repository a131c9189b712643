#pragma once
// GameBattle: the in-game state's owner of battle: the battle messages and the act messages of movement, actions and rides. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameBattle final
{
public:
    explicit GameBattle(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameBattle(const GameBattle&) = delete;
    GameBattle& operator=(const GameBattle&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
