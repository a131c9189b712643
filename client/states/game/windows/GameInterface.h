#pragma once
// GameInterface: the in-game state's owner of the window set: its making, placement, Escape order, toggles, option windows, system menu and question box. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameInterface final
{
public:
    explicit GameInterface(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameInterface(const GameInterface&) = delete;
    GameInterface& operator=(const GameInterface&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
