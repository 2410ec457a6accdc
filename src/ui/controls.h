#pragma once
// Thin wrappers over the standard controls: an HWND, the few typed methods
// the program's windows use, and typed std::function callbacks raised from
// the notifications their parent reflects back to them (ui/reflect.h).
// Texts are Shift-JIS std::string; the conversion to UTF-16 happens here.
//
// A wrapper does not own its window: the window goes with its parent form.
// It must outlive its window's use, so forms keep their controls as members.
// Positions are device pixels in the parent's client area; forms scale their
// 96-DPI sizes with Window::Scale.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace karvelo::ui {

class Menu;

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    HWND Handle() const { return hwnd_; }
    int Id() const;

    std::string Text() const;
    void SetText(std::string_view sjis);
    // The text as the window holds it (UTF-16), for text from outside the
    // program, which Shift-JIS may not hold.
    std::wstring WideText() const;
    void SetWideText(std::wstring_view text);

    Rect Bounds() const;
    void SetBounds(const Rect& r);

    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    void Focus();
    bool Focused() const;

    // Context menu shown on a right click or the menu key.
    void SetPopupMenu(Menu* menu) { popup_ = menu; }

    // Width and height of a text in the control's font, device pixels.
    SIZE MeasureText(std::string_view sjis) const;

    int Dpi() const;

protected:
    bool CreateControl(HWND parent, const wchar_t* className, DWORD style, DWORD exStyle, int id, const Rect& r,
                       std::wstring_view text = {}, bool visible = true);

    // Reflected WM_COMMAND notification code (BN_CLICKED, EN_CHANGE...).
    virtual void OnCommand(WORD /*code*/) {}
    // Reflected WM_NOTIFY; set handled to answer the parent with the result.
    virtual LRESULT OnNotify(NMHDR* /*hdr*/, bool& /*handled*/) { return 0; }
    // Any other message of the control; return true to answer it with result.
    virtual bool OnMessage(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) { return false; }
    // Where the popup menu shows for the menu key (screen coordinates).
    virtual POINT PopupPointForKeyboard() const;

    LRESULT CallDefault(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT SubclassProc(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
    Menu* popup_ = nullptr;
};

// Push button. A button with a modal result ends the modal run of its form
// with that result when clicked (the result is set before onClick runs, so a
// handler may take it back with Form::SetModalResult(ModalResult::None)).
class Button : public Control {
public:
    bool Create(HWND parent, int id, const Rect& r, std::string_view caption);
    void SetModalResult(ModalResult r) { modalResult_ = r; }
    ModalResult GetModalResult() const { return modalResult_; }
    // As if the user clicked it.
    void PerformClick();
    std::function<void()> onClick;

protected:
    void OnCommand(WORD code) override;

private:
    ModalResult modalResult_ = ModalResult::None;
};

class CheckBox : public Control {
public:
    bool Create(HWND parent, int id, const Rect& r, std::string_view caption);
    bool Checked() const;
    // Setting the state in code raises no onClick.
    void SetChecked(bool checked);
    std::function<void()> onClick;

protected:
    void OnCommand(WORD code) override;
};

class RadioButton : public Control {
public:
    // firstOfGroup starts a new group of radio buttons (and a tab stop).
    bool Create(HWND parent, int id, const Rect& r, std::string_view caption, bool firstOfGroup);
    bool Checked() const;
    // Checking one in code unchecks the others of its group.
    void SetChecked(bool checked);
    std::function<void()> onClick;

protected:
    void OnCommand(WORD code) override;
};

enum class TextAlign { Left, Center, Right };

// Static text. "&" is shown as it is, since captions come from user data.
class Label : public Control {
public:
    bool Create(HWND parent, int id, const Rect& r, std::string_view caption, TextAlign align = TextAlign::Left,
                bool centerVertically = false);
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;

protected:
    void OnCommand(WORD code) override;
};

class GroupBox : public Control {
public:
    bool Create(HWND parent, int id, const Rect& r, std::string_view caption);
};

// Text given to a multi-line box while it is not on show, kept aside and put
// into the box only when the box is drawn or used (painted, printed,
// focused, typed or clicked into, sent an edit message); reading the text
// meanwhile gives the text kept. Under Wine a multi-line box measures every
// line it is given: thousands of lines take a good part of a second, which a
// box on a page or tab that nobody opens need not cost.
class DeferredText {
public:
    bool enabled = false;
    // Keeps `text` when the box is hidden (true), or forgets what was kept
    // because the text goes into the box now (false).
    bool Keep(HWND box, const wchar_t* text);
    // Answers WM_GETTEXT and WM_GETTEXTLENGTH from the kept text; before any
    // message that needs the box's content, puts the kept text into it.
    bool OnMessage(HWND box, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Putting the kept text into the box, which reports no change.
    bool Flushing() const { return flushing_; }

private:
    bool pending_ = false;
    bool flushing_ = false;
    std::wstring text_;
};

struct EditOptions {
    bool multiLine = false;
    bool wantReturn = true;  // multi-line: Enter inserts a line break (else it goes to the form)
    bool vScroll = false;
    bool hScroll = false;
    bool wordWrap = true;  // multi-line without horizontal scrolling
    bool readOnly = false;
    TextAlign align = TextAlign::Left;
};

// Single-line or multi-line edit (memo).
class Edit : public Control {
public:
    bool Create(HWND parent, int id, const Rect& r, std::string_view text, const EditOptions& options = {});
    // Lines split at CR LF, a lone CR or a lone LF; SetLines joins with CR LF.
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    void SelectAll();
    void SetSelection(int start, int end);
    // Replaces the selection (inserts at the caret when nothing is selected).
    void ReplaceSelection(std::string_view sjis);
    void SetReadOnly(bool readOnly);
    // Multi-line only: text set while the box is hidden waits until the box
    // is drawn or used (see DeferredText).
    void SetDeferWhileHidden(bool defer) { deferred_.enabled = defer && options_.multiLine; }
    // The most characters the box takes (typed or pasted).
    void SetMaxLength(int characters);
    // A hint shown in grey while the box is empty, also while it has the
    // focus (single-line boxes).
    void SetCueBanner(std::string_view sjis);
    // Raised whenever the text changes, by the user or in code.
    std::function<void()> onChange;
    // Ctrl+Enter in the box, which then inserts no line break and presses
    // no default button; a key held down acts once.
    std::function<void()> onCtrlEnter;
    // Raised when typing or pasting went beyond the most characters (what
    // did not fit was left out).
    std::function<void()> onMaxText;

protected:
    void OnCommand(WORD code) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    EditOptions options_;
    DeferredText deferred_;
};

// Rich edit control in plain-text mode.
class RichEdit : public Control {
public:
    bool Create(HWND parent, int id, const Rect& r, const EditOptions& options = {});
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    // Text set while the box is hidden waits until the box is drawn or used
    // (see DeferredText).
    void SetDeferWhileHidden(bool defer) { deferred_.enabled = defer; }
    std::function<void()> onChange;

protected:
    void OnCommand(WORD code) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    DeferredText deferred_;
};

enum class ComboStyle { Editable, DropDownList };

class ComboBox : public Control {
public:
    // r.Height() is the height with the list dropped down.
    bool Create(HWND parent, int id, const Rect& r, ComboStyle style);
    void Clear();
    // Room for this many items, before adding them in bulk.
    void Reserve(int items);
    int Add(std::string_view sjis);
    int Count() const;
    std::string Item(int index) const;
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    // Raised when the user picks an item or, for an editable box, types.
    std::function<void()> onChange;

protected:
    void OnCommand(WORD code) override;
};

// List box with single selection.
//
// Its rows may stand for items of the caller's, each an index into a
// collection of texts (the macros of a character): ShowItems then shows
// some of them, the ones a search leaves, and touches only the rows that
// come or go, so that narrowing or widening a long list at each keystroke
// stays cheap. The rows stay plain list box strings, which other programs
// (screen readers) read with LB_GETTEXT.
class ListBox : public Control {
public:
    bool Create(HWND parent, int id, const Rect& r);
    void Clear();
    int Add(std::string_view sjis);
    int Count() const;
    std::string Item(int index) const;
    int SelectedIndex() const;  // -1 when none
    void SetSelectedIndex(int index);
    // Suspends repainting while many rows change; calls nest.
    void BeginUpdate();
    void EndUpdate();

    // Rows for the items given, in the order given: item i shows texts[i].
    // Every row is made anew (for a new collection of texts); no row is
    // selected afterwards. The list is drawn once, at the end.
    void ReplaceItems(const std::vector<int>& items, const std::vector<std::string>& texts);
    // Rows for the items given, in the order given, from the same
    // collection of texts as the rows shown: the rows of items shown already
    // stay as they are, those of other items go, and rows for the items not
    // yet shown come in (the same items as shown: nothing is touched). The
    // selected item stays selected, and in view, while it is shown;
    // otherwise no row is selected. Both calls raise no callback.
    void ShowItems(const std::vector<int>& items, const std::vector<std::string>& texts);
    // The item a row shows, or -1 (a row added with Add, or no such row).
    int ItemAt(int row) const;
    // The row that shows an item, or -1.
    int RowOf(int item) const;

    // The user changed the selected row (mouse or keys).
    std::function<void()> onSelectionChanged;
    std::function<void()> onDoubleClick;
    // Enter and Shift+Enter in the list; with a handler the list keeps Enter
    // from the window's default button. A key held down acts once.
    std::function<void(bool shift)> onEnter;
    // A character typed in the list; return true when the handler took it,
    // and the list does not jump to a row that starts with it.
    std::function<bool(wchar_t ch)> onCharacter;

protected:
    void OnCommand(WORD code) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Refill(const std::vector<int>& items, const std::vector<std::string>& texts);
    int updates_ = 0;
    // The item of each row (-1 for a row added with Add).
    std::vector<int> items_;
};

struct ListViewOptions {
    bool checkBoxes = false;
    bool rowSelect = true;
    bool showSelectionAlways = true;
    bool editLabels = false;
    bool noColumnHeaders = false;
    bool singleSelection = true;
    // Made hidden: a list that starts hidden is never shown, not even
    // between its creation and a SetVisible(false), over a shown window.
    bool visible = true;
};

// List view in report style.
class CellEdit;

class ListView : public Control {
public:
    ListView();
    ~ListView() override;
    bool Create(HWND parent, int id, const Rect& r, const ListViewOptions& options = {});

    int AddColumn(std::string_view caption, int width, TextAlign align = TextAlign::Left);
    int ColumnCount() const;
    std::string ColumnCaption(int column) const;
    void SetColumnCaption(int column, std::string_view sjis);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    int Count() const;
    // Room for this many rows, before adding them in bulk.
    void Reserve(int rows);
    int AddRow(std::string_view caption);
    int InsertRow(int index, std::string_view caption);
    void DeleteRow(int index);
    void Clear();
    // Column 0 is the row's caption, 1.. its sub-items.
    std::string Cell(int row, int column) const;
    void SetCell(int row, int column, std::string_view sjis);
    // Empties every sub-item of the row (the caption stays).
    void ClearSubItems(int row);

    bool Checked(int row) const;
    void SetChecked(int row, bool checked);

    int SelectedIndex() const;  // the first selected row, -1 when none
    void SetSelected(int row, bool selected);
    void ClearSelection();

    // Starts in-place editing of a row's caption; false when it cannot start.
    bool EditLabel(int row);
    // Starts in-place editing of any cell (a sub-item too) with an edit laid
    // over it (ui/cell_edit.h): Enter, Tab or leaving it raises
    // onCellEdited, Esc abandons. False when the cell is not there.
    bool EditCell(int row, int column);
    bool EditingCell() const;
    // Sorts the rows by caption with the comparison (negative: a before b).
    void SortByCaption(std::function<int(const std::string&, const std::string&)> compare);

    void BeginUpdate();
    void EndUpdate();

    // The user (or code) ticked or unticked row's check box. Not raised for
    // the initial state a new row gets.
    std::function<void(int row, bool checked)> onItemChecked;
    // A row became selected or lost its selection.
    std::function<void(int row, bool selected)> onItemSelected;
    std::function<void()> onDoubleClick;
    // The same double-click, with the cell it was on (column -1 outside the
    // rows); raised before onDoubleClick.
    std::function<void(int row, int column)> onCellDoubleClick;
    // A key pressed in the list; return true when the handler took it.
    std::function<bool(WORD vk)> onKeyDown;
    // The text of a cell edited with EditCell (the cell is not changed).
    std::function<void(int row, int column, const std::string& text)> onCellEdited;
    // In-place editing is about to start; return false to refuse it.
    std::function<bool(int row)> onBeginLabelEdit;
    // In-place editing ended with text (not raised when abandoned with Esc).
    // The handler may change text; return true to give the row that caption,
    // false to leave the row alone (for instance after deleting it).
    std::function<bool(int row, std::string& text)> onLabelEdited;
    // In-place editing was abandoned (Esc): the row keeps its caption.
    std::function<void(int row)> onLabelEditAbandoned;

protected:
    LRESULT OnNotify(NMHDR* hdr, bool& handled) override;
    POINT PopupPointForKeyboard() const override;

private:
    int updates_ = 0;
    std::unique_ptr<CellEdit> cellEdit_;
};

// The system's box for choosing a key with Ctrl, Shift and Alt
// (HOTKEY_CLASS): the user presses the keys, the box shows their names.
class HotKeyBox : public Control {
public:
    bool Create(HWND parent, int id, const Rect& r);
    // The key chosen: its virtual-key code (0: none) and HOTKEYF_ flags.
    BYTE KeyCode() const;
    BYTE Modifiers() const;
    void SetKey(BYTE vk, BYTE modifiers);
};

// List of texts, each with a tick (a list view without headers underneath).
class CheckListBox : public Control {
public:
    bool Create(HWND parent, int id, const Rect& r);
    void Clear();
    int Add(std::string_view sjis);
    int Count() const;
    std::string Item(int index) const;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    std::function<void(int index, bool checked)> onCheckChanged;

protected:
    LRESULT OnNotify(NMHDR* hdr, bool& handled) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void FitColumn();
};

class TabControl : public Control {
public:
    bool Create(HWND parent, int id, const Rect& r);
    int AddTab(std::string_view caption);
    int Count() const;
    std::string TabCaption(int index) const;
    int SelectedIndex() const;
    // Choosing a tab in code raises no onChange.
    void SetSelectedIndex(int index);
    // The area inside the tabs and border, in the tab control's own client
    // coordinates (where its child pages go).
    Rect DisplayRect() const;
    std::function<void()> onChange;

protected:
    LRESULT OnNotify(NMHDR* hdr, bool& handled) override;
};

enum class Bevel { None, Raised, Lowered };

// A container window: children placed on it report through it like on a
// form. Optional one-pixel bevel and centred caption.
class Panel : public Window {
public:
    bool Create(HWND parent, int id, const Rect& r, Bevel bevel = Bevel::None, std::string_view caption = {});
    void SetBevel(Bevel bevel);
    Bevel GetBevel() const { return bevel_; }
    bool Enabled() const;
    void SetEnabled(bool enabled);
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    Bevel bevel_ = Bevel::None;
};

// Tab control with one page (a Panel) per tab; choosing a tab shows its page.
class PageControl {
public:
    bool Create(HWND parent, int id, const Rect& r);
    Panel& AddPage(std::string_view caption);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    Panel& Page(int index) { return *pages_.at(static_cast<size_t>(index)); }
    int ActivePage() const { return tabs_.SelectedIndex(); }
    // Choosing a page in code raises no onChange.
    void SetActivePage(int index);
    TabControl& Tabs() { return tabs_; }
    HWND Handle() const { return tabs_.Handle(); }
    void SetBounds(const Rect& r);
    bool Enabled() const { return tabs_.Enabled(); }
    void SetEnabled(bool enabled);
    std::function<void()> onChange;

private:
    void ShowActive();
    void PlacePages();
    TabControl tabs_;
    std::vector<std::unique_ptr<Panel>> pages_;
};

// A bar the user drags to move the border between two regions. Vertical
// splitters move left and right, horizontal ones up and down. onMoved gets
// the position the splitter's left (top) edge would take, in the parent's
// client coordinates; the parent clamps it and lays itself out again.
class Splitter : public Window {
public:
    enum class Orientation { Vertical, Horizontal };
    bool Create(HWND parent, int id, const Rect& r, Orientation orientation, bool visible = true);
    Orientation GetOrientation() const { return orientation_; }
    bool Dragging() const { return dragging_; }
    std::function<void(int position)> onMoved;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    Orientation orientation_ = Orientation::Vertical;
    bool dragging_ = false;
    int grab_ = 0;
};

}  // namespace karvelo::ui
