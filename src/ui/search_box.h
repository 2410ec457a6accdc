#pragma once
// A box for finding rows of a list by typing: a single-line edit whose text
// changes are reported at once (onChange, typed or set in code), and whose
// keys for going through the rows act on a list while the focus stays in the
// box, so the user types, moves and picks without leaving it:
//
//   ↓ ↑ PageDown PageUp Home End   move the list's selection, as they do in
//                                  the list itself (the list raises its
//                                  onSelectionChanged); with Shift, Ctrl or
//                                  Alt they keep their meaning in the box
//                                  (Shift+Home selects the text before the
//                                  caret; ← → move in the text)
//   Enter, Shift+Enter             onEnter(false), onEnter(true); a key
//                                  held down acts once
//   Esc                            empties the box; in an empty box, gives
//                                  the focus to the list
//
// Enter and Esc stay in the box in a window with keyboard navigation
// (IsDialogMessage): they press no default or cancel button there.
#include <functional>

#include "ui/controls.h"

namespace karvelo::ui {

class SearchBox : public Edit {
public:
    bool Create(HWND parent, int id, const Rect& r);
    // The list the moving keys act on; null for none.
    void SetList(ListBox* list) { list_ = list; }
    ListBox* List() const { return list_; }

    std::function<void(bool shift)> onEnter;

protected:
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    ListBox* list_ = nullptr;
};

}  // namespace karvelo::ui
