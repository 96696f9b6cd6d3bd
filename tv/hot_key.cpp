#include "tv/hot_key.h"

#include "text/case_fold.h"
#include "tv/draw_buffer.h"
#include "tv/group.h"

bool IsHotKey(const TView* view, std::string_view text, TKeyCode code) {
    char32_t hot = HotKeyOf(text);
    if (hot == 0) return false;
    if (char alt = AltCharOf(code)) return UpperAscii(char32_t(alt)) == hot;
    return code < kbSpecial && code > kbSpace && UpperAscii(code) == hot && view->Owner &&
           view->Owner->GetPhase() == TGroup::phPostProcess;
}
