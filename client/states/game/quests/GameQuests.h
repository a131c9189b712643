#pragma once
// GameQuests: the in-game state's owner of quests and skills: their messages and the quest and skill windows' owner. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameQuests final
{
public:
    explicit GameQuests(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameQuests(const GameQuests&) = delete;
    GameQuests& operator=(const GameQuests&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
