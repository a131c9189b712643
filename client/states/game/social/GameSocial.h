#pragma once
// GameSocial: the in-game state's owner of the social concerns: party, party matching, friends, promises, blocks, reports and prison. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameSocial final
{
public:
    explicit GameSocial(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameSocial(const GameSocial&) = delete;
    GameSocial& operator=(const GameSocial&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
