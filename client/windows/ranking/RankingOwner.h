#pragma once
// RankingOwner: what the kingdom-quest ranking windows need of the in-game state that owns them:
// the own character's name, whose row they highlight. The in-game state implements it and is the
// windows' owner; tests give their own. Not owned by the windows. Main thread only.
class RankingOwner
{
public:
    virtual ~RankingOwner() = default;

    // The own character's name ("" without a character).
    virtual const char* GetOwnCharacterName() const = 0;
};
