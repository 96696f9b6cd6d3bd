#include "tv/window_colors.h"

#include "tv/colors.h"
#include "tv/window.h"

const TWindowColors& WindowColors(TWindowPalette palette) {
    static const TWindowColors blue{colors::kBlueFrame,     colors::kBlueFramePassive,
                                    colors::kBlueFrameIcon, colors::kBlueInterior,
                                    colors::kBlueScrollBar, colors::kBlueScrollIcons};
    static const TWindowColors cyan{colors::kCyanFrame,     colors::kCyanFramePassive,
                                    colors::kCyanFrameIcon, colors::kCyanInterior,
                                    colors::kCyanScrollBar, colors::kCyanScrollIcons};
    static const TWindowColors gray{colors::kGrayFrame,     colors::kGrayFramePassive,
                                    colors::kGrayFrameIcon, colors::kGrayInterior,
                                    colors::kGrayScrollBar, colors::kGrayScrollBar};
    switch (palette) {
        case wpCyanWindow: return cyan;
        case wpGrayWindow: return gray;
        case wpBlueWindow: break;
    }
    return blue;
}

const TWindowColors& ColorsAround(const TView* view) {
    for (; view; view = view->Owner) {
        if (auto window = dynamic_cast<const TWindow*>(view)) return WindowColors(window->Palette);
    }
    return WindowColors(wpBlueWindow);
}
