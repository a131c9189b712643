#pragma once
// GameItems: the in-game state's owner of the items: the item, menu and charged messages, the storage, inventory, repair and crafting windows' owner. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. Main
// thread only.
class GameFrameWork;

class GameItems final
{
public:
    explicit GameItems(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameItems(const GameItems&) = delete;
    GameItems& operator=(const GameItems&) = delete;

private:
    [[maybe_unused]] GameFrameWork& m_rkGame;
};
