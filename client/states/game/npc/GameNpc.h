#pragma once
// GameNpc: the in-game state's owner of the NPC services: the NPC dialog, the merchant and trainer windows and their opening and closing. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameNpc final
{
public:
    explicit GameNpc(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameNpc(const GameNpc&) = delete;
    GameNpc& operator=(const GameNpc&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
