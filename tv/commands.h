// The framework's command numbers, and the set of enabled commands.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

enum : uint16_t {
    cmValid = 0,
    cmQuit = 1,
    cmError = 2,
    cmMenu = 3,
    cmClose = 4,
    cmZoom = 5,
    cmResize = 6,
    cmNext = 7,
    cmPrev = 8,
    cmHelp = 9,
    cmOK = 10,
    cmCancel = 11,
    cmYes = 12,
    cmNo = 13,
    cmDefault = 14,
    cmTile = 25,
    cmCascade = 26,
    cmNew = 30,
    cmOpen = 31,
    cmSave = 32,
    cmSaveAs = 33,
    cmSaveAll = 34,
    cmChDir = 35,
    cmDosShell = 36,
    cmCloseAll = 37,

    // Broadcasts.
    cmReceivedFocus = 50,
    cmReleasedFocus = 51,
    cmCommandSetChanged = 52,
    cmScrollBarChanged = 53,
    cmScrollBarClicked = 54,
    cmSelectWindowNum = 55,
    cmListItemSelected = 56,
    cmRecordHistory = 60,
    cmGrabDefault = 61,
    cmReleaseDefault = 62,
    cmScreenChanged = 63,

    // The file dialog's.
    cmFileOpen = 800,     // the Open button
    cmFileFocused = 801,  // broadcast: the list focused an entry, InfoPtr the TDirEntry or nullptr
};

// Commands up to 65535; all are enabled at start.
class TCommandSet {
public:
    TCommandSet() { Bits.set(); }
    bool Has(uint16_t command) const { return Bits.test(command); }
    void Enable(uint16_t command) { Bits.set(command); }
    void Disable(uint16_t command) { Bits.reset(command); }
    void Enable(std::initializer_list<uint16_t> commands) {
        for (uint16_t c : commands) Enable(c);
    }
    void Disable(std::initializer_list<uint16_t> commands) {
        for (uint16_t c : commands) Disable(c);
    }
    friend bool operator==(const TCommandSet&, const TCommandSet&) = default;

private:
    std::bitset<65536> Bits;
};
