#pragma once
// GameEvents: the in-game state's owner of the kingdom quests, area events, guild, academy and name events. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameEvents final
{
public:
    explicit GameEvents(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameEvents(const GameEvents&) = delete;
    GameEvents& operator=(const GameEvents&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
