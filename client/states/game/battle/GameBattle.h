#pragma once
// GameBattle: the in-game state's owner of battle: the battle messages and the act messages of
// movement, actions and rides. Made with the state (GameFrameWork) and destroyed with it; it
// reaches the state's core and the other concerns' owners through the state. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

class ByteReader;
class Char;
class GameFrameWork;

class GameBattle final
{
public:
    explicit GameBattle(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameBattle(const GameBattle&) = delete;
    GameBattle& operator=(const GameBattle&) = delete;

    // ---- ACT movement, action, ride and result handlers (GameHandlers_actmove.cpp) ----------------
    int On_NC_ACT_ACTMODE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_MOVE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_WALK_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RUN_CMD(ByteReader& rkPayload);
    int On_NC_ACT_MAINMOVE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_NPCDIALOG_CMD(ByteReader& rkPayload);
    int On_NC_ACT_ACTION_CMD(ByteReader& rkPayload);
    int On_NC_ACT_TIMEDACTION_CMD(ByteReader& rkPayload);
    int On_NC_ACT_DAMAGEREACT_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RUNSPEED_CMD(ByteReader& rkPayload);
    int On_NC_ACT_ACTIVITY_ACK(ByteReader& rkPayload);
    int On_NC_ACT_ACTIVITY_CMD(ByteReader& rkPayload);
    int On_NC_ACT_ACTIVITYEND_ACK(ByteReader& rkPayload);
    int On_NC_ACT_APPEARANCE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_SPEED_CMD(ByteReader& rkPayload);
    int On_NC_ACT_MOUNT_ACK(ByteReader& rkPayload);
    int On_NC_ACT_MOUNT_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RIDEERROR_CMD(ByteReader& rkPayload);
    int On_NC_ACT_DISMOUNT_ACK(ByteReader& rkPayload);
    int On_NC_ACT_DISMOUNT_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RIDEVALUE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_CASTBAR_CMD(ByteReader& rkPayload);
    int On_NC_ACT_PUSH_CMD(ByteReader& rkPayload);
    int On_NC_ACT_REINFORCE_STOP_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RESULT76_CMD(ByteReader& rkPayload);
    int On_NC_ACT_MAINSTOP_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RESULT104_CMD(ByteReader& rkPayload);
    int On_NC_ACT_DASH_CMD(ByteReader& rkPayload);

    // ---- BAT handlers (GameHandlers_bat.cpp) ------------------------------------------------------
    int On_NC_BAT_TARGETINFO_CMD(ByteReader& rkPayload);
    int On_NC_BAT_EXP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_MYLEVELUP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_LEVELUP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_HP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_IGNORED16_CMD(ByteReader& rkPayload);
    int On_NC_BAT_EXPLOSS_CMD(ByteReader& rkPayload);
    int On_NC_BAT_ABSTATEADD_CMD(ByteReader& rkPayload);
    int On_NC_BAT_ABSTATERESET_CMD(ByteReader& rkPayload);
    int On_NC_BAT_ABSTATEINFORM_CMD(ByteReader& rkPayload);
    int On_NC_BAT_ABSTATESET_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLUSE_ACK(ByteReader& rkPayload);
    int On_NC_BAT_SKILLONTARGET_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SOMEONESKILLBASH_CASTCUT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLBASH_OBJECT_ACK(ByteReader& rkPayload);
    int On_NC_BAT_SKILLBASH_HITME_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLBASH_AREA_CMD(ByteReader& rkPayload);
    int On_NC_BAT_HITRESULT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_HITFLUSH_CMD(ByteReader& rkPayload);
    int On_NC_BAT_TARGETSELECT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLONTARGET2_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLATPOINT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_CASTEND_CMD(ByteReader& rkPayload);
    int On_NC_BAT_BASEVALUEADD_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SWING_START_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SWING_DAMAGE_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SWING_RESULT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SWING_CANCEL_CMD(ByteReader& rkPayload);
    int On_NC_BAT_OWNVALUE_CMD(ByteReader& rkPayload);
    int On_NC_BAT_TARGET_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLCAST_ACK(ByteReader& rkPayload);
    int On_NC_BAT_SOMEONESKILLCAST_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLCAST_POINT_ACK(ByteReader& rkPayload);
    int On_NC_BAT_SOMEONESKILLCAST_POINT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLBASH_HIT_DAMAGE_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILL_ERROR_ACK(ByteReader& rkPayload);
    int On_NC_BAT_ACTIONSTOP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLBASH_HIT_BLAST_CMD(ByteReader& rkPayload);
    int On_NC_BAT_MOBKILLANNOUNCE_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLEFFECT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLEFFECT_ONE_CMD(ByteReader& rkPayload);
    // The main character's target of target (0xFFFF none).
    uint16_t GetTargetOfTarget() const { return m_usTargetOfTarget; }
    bool IsCastCancelled() const { return m_bCastCancelled != 0; }
    // Set when the player cancels a cast (no skill is asked for again until the server ends it);
    // the cast's end clears it.
    void SetCastCancelled(uint8_t ucCancelled) { m_bCastCancelled = ucCancelled; }

    // ---- Death and revival (GameBattle.cpp) --------------------------------------------------------
    // (4, 77): the main character died.
    int On_NC_CHARACTER_DEAD_CMD(ByteReader& rkPayload);
    // A character revived: act mode 1, HP and SP, idle, the revival effect at it.
    void ReviveCharacter(Char* pkChar, int32_t iHp, int32_t iSp);

    // ---- Casting bar, target of target, HP guard and attackers (GameBattle.cpp) ---------------------
    // The casting bar run for the milliseconds (fading out by itself), stopped full, or cancelled;
    // nothing without the bar.
    void StartCastingBar(int32_t iMilliseconds);
    void FinishCastingBar();
    void CancelCastingBar();
    // An open target-of-target window shows the new figures at once.
    void RefreshTargetOfTarget();
    // Lowers *piHp to the character's own current HP; false (nothing changed) for an unknown
    // character or one without HP.
    bool KeepLowerHp(uint16_t usHandle, int32_t* piHp) const;
    // An attacker is noted once while its entry lives (30 s) and announced as a notice.
    void NoteAttacker(uint16_t usHandle);
    size_t GetRecentAttackerCount() const { return m_kRecentAttackers.size(); }
    // Drops the attackers noted more than 30 s before fTime.
    void DropOldAttackers(float fTime);

private:
    struct RecentAttacker
    {
        uint16_t usHandle;
        float fTime;
    };

    GameFrameWork& m_rkGame;
    std::vector<RecentAttacker> m_kRecentAttackers;
    uint16_t m_usTargetOfTarget = 0xFFFF;
    uint8_t m_bCastCancelled = 0;
};

// Installs what stops the casting, production and gathering bars early: the main character in an
// animation of sequence group 500000 (dying), or, for the casting bars, a busy metamorphosis.
void InstallTimedBarInterrupts();
