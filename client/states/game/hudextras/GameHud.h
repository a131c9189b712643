#pragma once
// GameHud: the in-game state's owner of the heads-up windows: status gauge and targets, maps, tips, wings, GM and item mall, vault and character windows. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameHud final
{
public:
    explicit GameHud(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameHud(const GameHud&) = delete;
    GameHud& operator=(const GameHud&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
