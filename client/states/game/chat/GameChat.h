#pragma once
// GameChat: the in-game state's owner of the chat: system messages and chat lines, the typed line and its commands, whispers, the chat windows' owner. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameChat final
{
public:
    explicit GameChat(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameChat(const GameChat&) = delete;
    GameChat& operator=(const GameChat&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
