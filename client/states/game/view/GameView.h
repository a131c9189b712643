#pragma once
// GameView: the in-game state's owner of the view: characters, items, doors, portals and zone effects entering and leaving the view. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameView final
{
public:
    explicit GameView(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
