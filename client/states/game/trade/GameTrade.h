#pragma once
// GameTrade: the in-game state's owner of trading: the player trade, the soul stones' messages, the private stores and their windows. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameTrade final
{
public:
    explicit GameTrade(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameTrade(const GameTrade&) = delete;
    GameTrade& operator=(const GameTrade&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
