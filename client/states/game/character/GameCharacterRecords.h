#pragma once
// GameCharacterRecords: the in-game state's owner of the messages that change the characters'
// records and of the server's plain answers: results, ping and time stamps, money and stats, tags,
// shapes, weapon effects, classes, charged effects, the vault level, map flags and the wing
// stone's answers. Each handler reads its body with the bounded reader and answers the payload's
// length. Made with the state (GameFrameWork) and destroyed with it. Main thread only.
class ByteReader;
class GameFrameWork;

class GameCharacterRecords final
{
public:
    explicit GameCharacterRecords(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameCharacterRecords(const GameCharacterRecords&) = delete;
    GameCharacterRecords& operator=(const GameCharacterRecords&) = delete;

    // (2, 96): a 16-bit result code; its text is printed as a system message unless the code is
    // 8544. A message without its code is dropped.
    int On_NC_MISC_RESULT_CMD(ByteReader& rkPayload);
    // (2, 98), (2, 103): named and plain results.
    int On_NC_MISC_NAMEDRESULT_ACK(ByteReader& rkPayload);
    int On_NC_MISC_RESULT_ACK(ByteReader& rkPayload);
    // (6, 27): a 16-bit result code printed unless it is 6593.
    int On_NC_ZONE_RESULT_CMD(ByteReader& rkPayload);
    // (2, 18): the ping record with the receive time; the report goes to the standard output.
    int On_NC_MISC_PINGTEST_CLIENT_ZONE_DB(ByteReader& rkPayload);
    // (2, 19): the 112-byte record stamped and echoed (zone session while its first stamp is 0,
    // else the world session).
    int On_NC_MISC_TIMESTAMP_REQ(ByteReader& rkPayload);
    // (4, 51): the own money; (4, 52) and (4, 53): base and bonus values of stat kinds.
    int On_NC_CHARACTER_MONEY_CMD(ByteReader& rkPayload);
    int On_NC_CHARACTER_STATA_CMD(ByteReader& rkPayload);
    int On_NC_CHARACTER_STATB_CMD(ByteReader& rkPayload);
    // (3, 36): the item mall's value.
    int On_NC_ACCOUNT_MALLVALUE_CMD(ByteReader& rkPayload);
    // (4, 74): the charged effects (count clamped to the records present).
    int On_NC_CHARACTER_CHARGEDEFFECT_CMD(ByteReader& rkPayload);
    // (4, 110) and (4, 150): a character's tag value, flag 0 and 1.
    int On_NC_CHARACTER_TAGOFF_CMD(ByteReader& rkPayload);
    int On_NC_CHARACTER_TAGON_CMD(ByteReader& rkPayload);
    // (4, 111): the 32-bit field at byte 46 of the own base record.
    int On_NC_CHARACTER_BASEVALUE_CMD(ByteReader& rkPayload);
    // (4, 175): a character takes or leaves a monster's shape.
    int On_NC_CHARACTER_METAMORPHOSIS_CMD(ByteReader& rkPayload);
    // (27, 15): an NPC plays the sequence the server names (CharMgr::PlayNpcSequence).
    int On_NC_EVENT_CHARMGR_CMD(ByteReader& rkPayload);
    // (4, 190): a character's weapon effect on or off; (4, 189): the own weapon effect's answer.
    int On_NC_CHARACTER_WEAPONEFFECT_CMD(ByteReader& rkPayload);
    int On_NC_CHARACTER_WEAPONEFFECT_ACK(ByteReader& rkPayload);
    // (4, 89), (4, 90): class changes (own, another character's); (4, 212): vault level.
    int On_NC_CHARACTER_CLASSCHANGE_ACK(ByteReader& rkPayload);
    int On_NC_CHARACTER_SOMEONECLASSCHANGE_CMD(ByteReader& rkPayload);
    int On_NC_CHARACTER_VAULTLEVEL_CMD(ByteReader& rkPayload);
    // (6, 18) and (6, 24): the map-flag announcement, bits 1 and 0.
    int On_NC_ZONE_MAPFLAGB_CMD(ByteReader& rkPayload);
    int On_NC_ZONE_MAPFLAGA_CMD(ByteReader& rkPayload);
    // (6, 29): codes 7745 and 7746 tell that the guild could not be left.
    int On_NC_ZONE_GUILDQUIT_ACK(ByteReader& rkPayload);
    // (6, 21) and (6, 23): the wing stone's answers.
    int On_NC_ZONE_WINGSTONE_SAVE_ACK(ByteReader& rkPayload);
    int On_NC_ZONE_WINGSTONE_MOVE_ACK(ByteReader& rkPayload);

private:
    GameFrameWork& m_rkGame;
};
