// The framework's colours, as PC text attributes: low nibble foreground, high nibble
// background (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// 8 dark grey, 9..15 their bright forms, 14 yellow, 15 white).
#pragma once

#include <cstdint>

namespace colors {

inline constexpr uint8_t kDesktop = 0x71;          // the pattern, blue on light grey
inline constexpr uint8_t kShadow = 0x08;           // what lies under a shadow

inline constexpr uint8_t kMenuNormal = 0x70;       // menu bar, menu boxes, status line
inline constexpr uint8_t kMenuHot = 0x74;          // the ~hot~ letter
inline constexpr uint8_t kMenuDisabled = 0x78;
inline constexpr uint8_t kMenuSelected = 0x20;     // the highlighted item
inline constexpr uint8_t kMenuSelectedHot = 0x24;
inline constexpr uint8_t kMenuSelectedDisabled = 0x28;

// A blue window: frame, frame when not active, frame icons, interior, scroll bar.
inline constexpr uint8_t kBlueFrame = 0x1F;
inline constexpr uint8_t kBlueFramePassive = 0x17;
inline constexpr uint8_t kBlueFrameIcon = 0x1A;
inline constexpr uint8_t kBlueInterior = 0x17;
inline constexpr uint8_t kBlueScrollBar = 0x31;
inline constexpr uint8_t kBlueScrollIcons = 0x31;

// A cyan window.
inline constexpr uint8_t kCyanFrame = 0x3F;
inline constexpr uint8_t kCyanFramePassive = 0x37;
inline constexpr uint8_t kCyanFrameIcon = 0x3A;
inline constexpr uint8_t kCyanInterior = 0x30;
inline constexpr uint8_t kCyanScrollBar = 0x13;
inline constexpr uint8_t kCyanScrollIcons = 0x13;

// A grey dialog.
inline constexpr uint8_t kGrayFrame = 0x7F;
inline constexpr uint8_t kGrayFramePassive = 0x78;
inline constexpr uint8_t kGrayFrameIcon = 0x7A;
inline constexpr uint8_t kGrayInterior = 0x70;
inline constexpr uint8_t kStaticText = 0x70;
inline constexpr uint8_t kLabel = 0x70;
inline constexpr uint8_t kLabelSelected = 0x7F;
inline constexpr uint8_t kLabelHot = 0x7E;
inline constexpr uint8_t kButtonNormal = 0x20;
inline constexpr uint8_t kButtonDefault = 0x2B;
inline constexpr uint8_t kButtonSelected = 0x2F;
inline constexpr uint8_t kButtonDisabled = 0x78;
inline constexpr uint8_t kButtonHot = 0x2E;
inline constexpr uint8_t kButtonShadow = 0x70;    // the half-block shadow on grey
inline constexpr uint8_t kInputNormal = 0x1F;
inline constexpr uint8_t kInputSelected = 0x2F;   // selected text
inline constexpr uint8_t kInputArrows = 0x1A;
inline constexpr uint8_t kHistoryArrow = 0x20;   // the arrow of ▐↓▌ on its green face
inline constexpr uint8_t kHistorySides = 0x72;   // its half-block sides, green on grey
inline constexpr uint8_t kListNormal = 0x30;
inline constexpr uint8_t kListFocused = 0x20;
inline constexpr uint8_t kListSelected = 0x3F;
inline constexpr uint8_t kListDivider = 0x31;
inline constexpr uint8_t kInfoPane = 0x30;
inline constexpr uint8_t kInfoPaneError = 0x34;  // a directory that cannot be read
inline constexpr uint8_t kGrayScrollBar = 0x13;

}  // namespace colors
