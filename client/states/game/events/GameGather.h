#pragma once
// Gathering and production: two nodes of the packet-listener tree made on every entry into the
// game (the in-game state their owner) and finished when it is left. The gathering controller
// asks to gather an object of the world (8/45), follows the server's answers (8/46 to 8/52) with
// the gathering bar and the gatherers' actions, and asks to stop (8/50, 8/48). The production
// controller sends the production requests of its window (8/53, 8/57), runs the production bar and
// follows the answers (8/54 to 8/60, 18/29). Texts go to the owner as event 24.
//
// The production controller makes the production window (registered as "ProductionWin") on its
// start, becomes the owner of its events and drives it from the answers; the window goes with the
// controller. What other parts build (the item a gatherer holds) is reached through GatherHooks;
// an operation nobody installed is reported once and skipped. Main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/windows/items/production/ProductionWin.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <functional>

class CastingBarWin;
class Char;
class GatherBarWin;
class GameFrameWork;
struct GameRequest;

struct GatherHooks
{
    // Replaces the requests' sending (tests record them).
    std::function<void(const GameRequest& kRequest)> kSend;
};
GatherHooks& GetGatherHooks();

// The gather row's columns the controllers read.
struct GatherRowView
{
    uint16_t usSkillId = 0;
    uint32_t uiKind = 0;
    char acToolName[33] = {};
    char acHeldItemName[33] = {};
    uint32_t uiTimeMs = 0;
};

// Among the gather rows of the kind: a row without tool ("-") at once (usable); else the first
// bag cell 0..95 holding an item named as one of the kind's tools gives that tool's row, usable
// when the cell lies below 48 + 24 x the charged-effect sum of kind 2. False when none.
bool FindGatherToolRow(uint32_t uiKind, GatherRowView& rkRow, bool& rbUsable);

class GatherController final : public PgEventNode
{
public:
    enum State : int32_t
    {
        kIdle = 0,
        kRequested = 1,
        kGathering = 2,
        kStopRequested = 3,
    };
    static constexpr int kEventStart = 29;
    static constexpr int kEventStop = 30;
    static constexpr int kEventBarEnded = 31;

    GatherController();
    ~GatherController() override;

    // The state that shows the texts and owns the controller.
    void SetGameState(GameFrameWork* pkState);
    // Makes the gathering bar (hidden, silent, this controller its owner); idle.
    void OnStart() override;
    // 29 (argument: the target character), 30 (stop) and 31 (the bar ended; 0: cancelled).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // Department 8: 46, 47, 49, 51, 52 (true); every other message false.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

    int32_t GetGatherState() const { return m_iGatherState; }
    GatherBarWin* GetGatherBar() const { return m_pkGatherBar; }

private:
    void StartGathering(Char* pkTarget);
    void EndOwnGathering();
    void PostText(uint32_t uiKey);

    int32_t m_iGatherState = kIdle;
    GatherBarWin* m_pkGatherBar = nullptr;
    GameFrameWork* m_pkGameState = nullptr;
};

class ProductionController final : public PgEventNode
{
public:
    static constexpr int kEventSelectProduct = 32;
    static constexpr int kEventProduce = 33;
    static constexpr int kEventStop = 34;

    ProductionController();
    ~ProductionController() override;

    void SetGameState(GameFrameWork* pkState);
    // Makes the production window and the production bar (opened and hidden, silent), this
    // controller the owner of both.
    void OnStart() override;
    // 32 (pointer to a production skill id: the window opened for it), 33 (pointer to a recipe
    // id), 34 (stop); 24 from the window is passed on to the state.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // (18, 29) and (8, 54) to (8, 60): true; every other message false.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

    CastingBarWin* GetProductionBar() const { return m_pkProductionBar; }
    ProductionWin* GetProductionWin() const { return m_spProductionWin.get(); }
    // Destroys the production window (the controller's end); a window the window manager no longer
    // holds is only let go.
    void ReleaseProductionWin();

private:
    void PostText(uint32_t uiKey);
    void StopOwnProduction();

    CastingBarWin* m_pkProductionBar = nullptr;
    // Held by reference: the window manager may destroy its windows first (leaving the game).
    NiRefPtr<ProductionWin> m_spProductionWin;
    GameFrameWork* m_pkGameState = nullptr;
};

// The controllers of the current entry (null outside the game).
GatherController* GetGatherController();
ProductionController* GetProductionController();

// Installs the entry step that makes both controllers (the state their owner) and the leave step
// that finishes them; other steps go on to the receivers installed before.
void InstallGathering();
