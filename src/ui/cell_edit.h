#pragma once
// A cell of a list view changed in place, the way a row's caption is: an
// edit laid over the cell, its text selected. Enter, Tab or leaving it (a
// click elsewhere) takes the text; Esc leaves the cell as it was. The list
// view owns one (ListView::EditCell) and reports what was taken.
#include <functional>
#include <string>

#include "ui/controls.h"

namespace karvelo::ui {

class CellEdit : public Edit {
public:
    // Lays the edit over cell (row, column) of `list` with `text` selected
    // and gives it the keyboard; false when the cell is not there.
    bool Begin(ListView& list, int row, int column, const std::string& text);
    bool Editing() const { return editing_; }
    // The text taken (the cell is not changed here).
    std::function<void(int row, int column, const std::string& text)> onTaken;

protected:
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // Hides the edit, the keyboard back to the list; with take, reports the
    // text.
    void End(bool take);

    ListView* list_ = nullptr;
    int row_ = -1, column_ = -1;
    bool editing_ = false;
};

}  // namespace karvelo::ui
