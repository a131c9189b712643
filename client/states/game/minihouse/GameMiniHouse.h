#pragma once
// GameMiniHouse: the in-game state's owner of the mini-house: its messages, panels, menus, furniture and edit mouse. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameMiniHouse final
{
public:
    explicit GameMiniHouse(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameMiniHouse(const GameMiniHouse&) = delete;
    GameMiniHouse& operator=(const GameMiniHouse&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
