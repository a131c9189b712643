#pragma once
// GameQuickSlots: the in-game state's owner of the quick-slot bars' layout and use, and the settings records stored on the server. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameQuickSlots final
{
public:
    explicit GameQuickSlots(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameQuickSlots(const GameQuickSlots&) = delete;
    GameQuickSlots& operator=(const GameQuickSlots&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
