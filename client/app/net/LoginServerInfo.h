#pragma once
// The login-server record: launcher token and launcher-mode switch, the addresses given on the
// command line, the launcher hand-off enciphered again under the token, the login-server
// address and port, the zone-server address, the account handle, the server clock and the
// world list.
//
// One global record (Instance), built at program start with the default address and port and
// empty buffers; Reset restores that state (tests). Main thread only. Every text setter copies
// with bounds and refuses (false, field unchanged) a value that does not fit its field.
#include <cstdint>
#include <vector>

class ByteReader;

// The built-in login-server address and port, used until the hand-off or the command line
// gives others; a deployment replaces them here.
constexpr char kDefaultLoginServerAddress[] = "127.0.0.1";
constexpr int kDefaultLoginServerPort = 9010;

// The login record the launcher's hand-off text fills (LoginServerInfo::ParseHandoffText): the
// account name (at most 16 characters, terminated) at byte 0, a number at byte 128 and four texts
// of up to 2047 characters (terminated) at bytes 132, 2180, 4228 and 6276.
struct LoginHandoffRecord
{
    static constexpr int kAccountSize = 128;
    static constexpr int kAccountMaxLength = 16;
    static constexpr int kTextSize = 2048;
    static constexpr int kTextCount = 4;

    char acAccount[kAccountSize];
    int32_t iNumber;
    char aacTexts[kTextCount][kTextSize];
};

class LoginServerInfo
{
public:
    static constexpr int kTextBufferSize = 20480;
    static constexpr int kAddressSize = 16;
    static constexpr int kWorldNameSize = 16;
    static constexpr int kWorldEntryWireSize = 18;
    // A game day of four real hours.
    static constexpr float kDefaultDayLength = 14400.0f;

    // One world of the world list: its name (16 bytes, zero-padded as received) and the byte
    // that preceded and the byte that followed it on the wire.
    struct WorldEntry
    {
        char acName[kWorldNameSize];
        uint8_t ucFirstByte;
        uint8_t ucLastByte;
    };

    struct LastChoice
    {
        uint16_t usValue = 0;
        uint8_t aucBytes[3] = {};
    };

    LoginServerInfo();
    // Frees the world list.
    ~LoginServerInfo();
    LoginServerInfo(const LoginServerInfo&) = delete;
    LoginServerInfo& operator=(const LoginServerInfo&) = delete;

    static LoginServerInfo& Instance();
    // Back to the constructed state (default address and port, empty buffers, no worlds);
    // the token buffer is wiped.
    void Reset();

    // The launcher's login hand-off: reads the clipboard data left for the token (the data is
    // cleared), deciphers it and splits it on "," into at most six fields (empty ones count;
    // further ones are ignored). Field 1 is the account name, field 2 a decimal number, fields
    // 3 to 6 the four texts (the sixth stays empty when only five were given). False, the
    // record unchanged, without clipboard data, for an empty text, fewer than five fields, an
    // account name over 16 characters or any field over 2047 characters. The plain text and
    // every working copy of it are wiped before it answers.
    static bool ParseHandoffText(const char* pcToken, LoginHandoffRecord& rkRecord);
    // Splits the hand-off text into the record as ParseHandoffText does (no clipboard).
    static bool SplitHandoffText(const char* pcText, LoginHandoffRecord& rkRecord);
    // A splitter on one separator character that keeps its place between calls (one splitter in
    // the process): a text starts it over on a copy of the text; null goes on where the last
    // call stopped (null when nothing was started). At the end of the text: null. Otherwise the
    // text up to the next separator (an empty token is an empty text); the token stays valid
    // until the next call. ForgetTokens wipes the splitter's copy and ends it.
    static const char* NextToken(const char* pcText, char cSeparator);
    static void ForgetTokens();

    // World list read from a world-list message payload: the count byte, then per world 18
    // bytes (one byte, the 16-byte name, one byte). On success the reader stands after the
    // list. A payload shorter than 1 + 18 x count is dropped (logged; the previous list stays,
    // the reader is failed) and false answered. A count of 0 empties the list.
    bool SetWorldList(ByteReader& rkPayload);
    int GetWorldCount() const { return m_ucWorldCount; }
    const WorldEntry* GetWorld(int iIndex) const;

    bool IsLauncherMode() const { return m_bLauncherMode; }
    void SetLauncherMode(bool bOn) { m_bLauncherMode = bOn; }

    // Launcher token: at most kTextBufferSize - 1 characters.
    bool SetToken(const char* pcToken);
    const char* GetToken() const { return m_acToken; }
    // The whole "-vqk_server" value.
    bool SetServerAddressCopy(const char* pcValue);
    const char* GetServerAddressCopy() const { return m_acServerAddressCopy; }
    // The hand-off plain text enciphered again under the token, as lowercase hex.
    char* GetHandoffCipherBuffer() { return m_acHandoffCipher; }
    const char* GetHandoffCipher() const { return m_acHandoffCipher; }
    // The whole "-vqk_store" value.
    bool SetStoreAddress(const char* pcValue);
    const char* GetStoreAddress() const { return m_acStoreAddress; }

    // Login-server address: a text of at most 15 characters (it stays terminated in its 16 bytes).
    bool SetServerAddress(const char* pcAddress);
    const char* GetServerAddress() const { return m_acServerAddress; }
    void SetPort(int iPort) { m_iPort = iPort; }
    int GetPort() const { return m_iPort; }

    bool SetZoneServerAddress(const char* pcAddress);
    const char* GetZoneServerAddress() const { return m_acZoneServerAddress; }
    void SetZoneServerPort(int iPort) { m_iZoneServerPort = iPort; }
    int GetZoneServerPort() const { return m_iZoneServerPort; }

    void SetAccountHandle(int32_t iHandle) { m_iAccountHandle = iHandle; }
    int32_t GetAccountHandle() const { return m_iAccountHandle; }
    LastChoice& GetLastChoice() { return m_kLastChoice; }
    // Set when the login server said the account was logged in elsewhere (3/23 with code 1667);
    // it selects the text of the next lost-connection box, which clears it.
    void SetDisconnectNotice(bool bOn) { m_bDisconnectNotice = bOn; }
    bool IsDisconnectNotice() const { return m_bDisconnectNotice; }
    // The server's version stamp from a refused version (16-bit, three bytes).
    void SetServerVersion(uint16_t usYear, uint8_t ucA, uint8_t ucB, uint8_t ucC)
    {
        m_usServerVersion = usYear;
        m_aucServerVersion[0] = ucA;
        m_aucServerVersion[1] = ucB;
        m_aucServerVersion[2] = ucC;
    }
    uint16_t GetServerVersionYear() const { return m_usServerVersion; }
    const uint8_t* GetServerVersionBytes() const { return m_aucServerVersion; }

    // Game clock. The zone server sends the time of day (hours, minutes, seconds) and the
    // frame time at receipt is kept with it; the client counts on from there with its frame
    // time and wraps over a game day of GetDayLength seconds (14400 unless changed).
    // SetGameTime: the time of day in seconds is hours x 3600 + minutes x 60 + seconds.
    void SetGameTime(uint8_t ucHours, uint8_t ucMinutes, uint8_t ucSeconds, float fFrameTime);
    // The game time at frame time fFrameTime (not reduced to the day); refreshes the time
    // within the day and its hours, minutes and seconds. While the clock is frozen it answers
    // the frozen time and changes nothing. A negative or non-finite game time leaves the day
    // fields unchanged (it is answered as it is, never wrapped through an unsigned count).
    float UpdateGameTime(float fFrameTime);
    uint8_t GetServerHours() const { return m_ucServerHours; }
    uint8_t GetServerMinutes() const { return m_ucServerMinutes; }
    uint8_t GetServerSeconds() const { return m_ucServerSeconds; }
    float GetServerTimeOfDay() const { return m_fServerTimeOfDay; }
    float GetServerTimeReceived() const { return m_fServerTimeReceived; }
    float GetDaySeconds() const { return m_fDaySeconds; }
    // Re-basing the clock (the developer time commands and the timed quest step): the time of
    // day and the frame time it counts from, and the correction that keeps the time running
    // on without a jump across a freeze.
    void SetServerTimeOfDay(float fSeconds, float fFrameTime)
    {
        m_fServerTimeOfDay = fSeconds;
        m_fServerTimeReceived = fFrameTime;
    }
    void SetClockOffset(float fOffset) { m_fClockOffset = fOffset; }
    float GetClockOffset() const { return m_fClockOffset; }
    // The game day length in seconds; a length of 0 or less (or not finite) is refused
    // (false, unchanged), since the clock divides by it.
    bool SetDayLength(float fSeconds);
    float GetDayLength() const { return m_fDayLength; }
    void SetClockFrozen(bool bFrozen) { m_bClockFrozen = bFrozen; }
    bool IsClockFrozen() const { return m_bClockFrozen; }
    void SetFrozenTime(float fTime) { m_fFrozenTime = fTime; }
    float GetFrozenTime() const { return m_fFrozenTime; }

private:
    bool m_bLauncherMode = false;
    char m_acToken[kTextBufferSize];
    char m_acServerAddressCopy[kTextBufferSize];
    char m_acHandoffCipher[kTextBufferSize];
    char m_acStoreAddress[kTextBufferSize];
    char m_acServerAddress[kAddressSize];
    int32_t m_iPort = kDefaultLoginServerPort;
    char m_acZoneServerAddress[kAddressSize];
    int32_t m_iZoneServerPort = 0;
    uint8_t m_ucWorldCount = 0;
    int32_t m_iAccountHandle = -1;
    LastChoice m_kLastChoice;
    bool m_bDisconnectNotice = false;
    uint16_t m_usServerVersion = 0;
    uint8_t m_aucServerVersion[3] = {};
    uint8_t m_ucServerHours = 0;
    uint8_t m_ucServerMinutes = 0;
    uint8_t m_ucServerSeconds = 0;
    float m_fServerTimeOfDay = 0.0f;
    float m_fServerTimeReceived = 0.0f;
    float m_fClockOffset = 0.0f;
    float m_fDaySeconds = 0.0f;
    float m_fDayLength = kDefaultDayLength;
    bool m_bClockFrozen = false;
    float m_fFrozenTime = 0.0f;
    std::vector<WorldEntry> m_kWorlds;
};
