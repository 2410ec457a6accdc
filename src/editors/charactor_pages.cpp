/*
 * Builds the three pages of the character editor and moves a character record in and out of them.
 * Create lays out every control from a 96-DPI design scaled to the window's DPI and wires the
 * handlers; LoadPages or ShowCharactor fill the controls, and PagesToData reads them back.
 * RichEdit1's text holds the variable lines, and RebuildVariableList derives ListView1 from it
 * while dropping nameless lines, so row i matches line i; the edit and delete commands change both
 * together. ComboBox5's choices are copied from ListView1 and refreshed when the user leaves the
 * variables page.
 */
#include "editors/charactor_pages.h"

#include "editors/charactor_files_win32.h"
#include "editors/data_form.h"
#include "editors/export_form.h"
#include "editors/val_form.h"
#include "model/exchange.h"
#include "text/file_io.h"
#include "ui/application.h"
#include "ui/callback_guard.h"

namespace karvelo {

namespace {

using ui::Rect;
using namespace karvelo::charaform;

// clang-format off
enum : int {
    // Child ids count up from 300; each per-row group reserves ParamCount consecutive ids (idEdit2
    // + i for row i), and idLabel10 reserves four for the help labels.
    idPageControl1 = 300,
    idLabel1, idEdit1, idLabel2, idButton5, idButton6,
    idEdit2, idComboBox1 = idEdit2 + ParamCount, idDSE1 = idComboBox1 + ParamCount,
    idLabel4 = idDSE1 + ParamCount, idDSE5 = idLabel4 + ParamCount, idLabel8 = idDSE5 + ParamCount, idLabel9,
    idTabControl1, idListView1, idRichEdit1, idLabel10,
    idTabControl2 = idLabel10 + 4, idGroupBox1, idMemo1, idLabel14, idComboBox5, idButton3,
};
// clang-format on

// The 96-DPI layout inside the pages (page client coordinates).
constexpr int kRowTop = 80, kRowStep = 30, kEditHeight = 21;
// Each help line of the manual tab takes 16 px at 96 DPI, and four of them sit below the rich
// edit.
constexpr int kHelpLineHeight = 16;

// By the window's own WS_VISIBLE: the pages are filled while the dialog is
// still hidden, when IsWindowVisible is false for every control.
void ShowWindowIf(HWND h, bool visible) {
    if (!h) return;
    bool now = (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0;
    // The call is skipped when the style bit already matches; SW_SHOWNA shows the window without
    // activating it.
    if (now != visible) ShowWindow(h, visible ? SW_SHOWNA : SW_HIDE);
}

// Siblings that lie over a tab control or a group box must be above it in
// the z-order, or the frame paints over them when it is redrawn.
void SendToBottom(HWND h) {
    // Only the z-order changes: position and size are kept and nothing is activated.
    SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

Rect Offset(const Rect& r, int dx, int dy) { return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// What a resource's number box holds for PagesToData: the value the
// character was shown with while the user has not changed the box (the box
// shows it held within its range), else the number typed, within 32 bits.
std::int32_t ValueOf(const TDialSpinEdit& box, const std::optional<std::int32_t>& shown) {
    // For example, a stored maximum of 12000 shows as 9999 in the box, yet 12000 is written back
    // until the box is changed.
    if (shown) return *shown;
    return static_cast<std::int32_t>(box.Value());
}

}  // namespace

// The arrays map a row index to its named controls, so NameEdit(2) is Edit4 and MaxEdit(0) is
// DSE5.
TCharactorPages::TCharactorPages()
    : PopupMenu1(ui::Menu::Kind::Popup),
      nameEdits_{&Edit2, &Edit3, &Edit4, &Edit5},
      typeBoxes_{&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4},
      nowEdits_{&DSE1, &DSE2, &DSE3, &DSE4},
      slashLabels_{&Label4, &Label5, &Label6, &Label7},
      maxEdits_{&DSE5, &DSE6, &DSE7, &DSE8} {}

bool TCharactorPages::Create(HWND parent, const Rect& bounds, int dpi) {
    // S scales a length and R a rectangle from the 96-DPI design to dpi.
    auto S = [dpi](int px) { return ui::ScaleDpi(px, dpi); };
    auto R = [dpi](int x, int y, int w, int h) { return ui::ScaleDpi(Rect::FromSize(x, y, w, h), dpi); };
    // Only a failed page control stops at once; every later result is and-ed into ok, and the
    // remaining controls are still created.
    bool ok = PageControl1.Create(parent, idPageControl1, bounds);
    if (!ok) return false;
    // Page indices follow this order (0 basic, 1 variables, 2 messages); PageControl1Change tests
    // index 1.
    ui::Panel& basic = PageControl1.AddPage("基本設定");
    ui::Panel& values = PageControl1.AddPage("変数");
    ui::Panel& messages = PageControl1.AddPage("メッセージ");
    PageControl1.SetActivePage(0);

    // ---- 基本設定
    HWND p = basic.Handle();
    ok &= Label1.Create(p, idLabel1, R(12, 15, 44, 15), "名前");
    ok &= Edit1.Create(p, idEdit1, R(60, 12, 220, kEditHeight), "");
    ok &= Label2.Create(p, idLabel2, R(12, 45, 44, 15), "データ");
    ok &= Button5.Create(p, idButton5, R(60, 40, 107, 25), "読み込み");
    ok &= Button6.Create(p, idButton6, R(173, 40, 107, 25), "書き出し");
    Button5.onClick = [this] { Button5Click(); };
    Button6.onClick = [this] { Button6Click(); };
    for (int i = 0; i < ParamCount; ++i) {
        // At 96 DPI the rows sit 30 px apart from 80: row 0 at 80, row 2 at 80 + 30 * 2 = 140.
        int y = kRowTop + kRowStep * i;
        ok &= NameEdit(i).Create(p, idEdit2 + i, R(12, y, 64, kEditHeight),
                                 std::string(kDefaultParamNames[static_cast<size_t>(i)]));
        ok &= TypeBox(i).Create(p, idComboBox1 + i, R(82, y, 160, 120), ui::ComboStyle::DropDownList);
        for (std::string_view item : kParamTypeItems) TypeBox(i).Add(item);
        TypeBox(i).SetSelectedIndex(0);
        TypeBox(i).onChange = [this, i] { ApplyParamType(i); };
        // Both number boxes of a row take 0..9999 in steps of 1.
        for (TDialSpinEdit* e : {&NowEdit(i), &MaxEdit(i)}) {
            e->SetMinValue(kMinParam);
            e->SetMaxValue(kMaxParam);
            e->SetIncrement(1);
        }
        Rect now = R(250, y, 80, kEditHeight);
        // The spin edits take a position and a size rather than a Rect, so the scaled rectangle is
        // unpacked.
        ok &= NowEdit(i).Create(p, idDSE1 + i, now.left, now.top, now.Width(), now.Height());
        ok &= SlashLabel(i).Create(p, idLabel4 + i, R(332, y + 3, 20, 15), " / ", ui::TextAlign::Center);
        Rect max = R(354, y, 80, kEditHeight);
        ok &= MaxEdit(i).Create(p, idDSE5 + i, max.left, max.top, max.Width(), max.Height());
        // A box changed by hand or by the arrows holds what it shows from
        // then on.
        NowEdit(i).OnChange = [this, i] { shownNow_[static_cast<size_t>(i)].reset(); };
        // The user's change of a maximum carries over to the current value.
        MaxEdit(i).OnChange = [this, i] {
            shownMax_[static_cast<size_t>(i)].reset();
            shownNow_[static_cast<size_t>(i)].reset();
            // Both remembered values are dropped first, so PagesToData reads the two boxes as they
            // now stand.
            NowEdit(i).SetValue(MaxEdit(i).Value());
        };
    }
    // The notes start 8 px below the last row; with four rows that is 80 + 30 * 4 + 8 = 208.
    int notesTop = kRowTop + kRowStep * ParamCount + 8;
    ok &= Label8.Create(p, idLabel8, R(12, notesTop, 470, 15),
                        "パラメータは最大値を、最大値がないなら初期の現在値を設定します。");
    ok &=
        Label9.Create(p, idLabel9, R(12, notesTop + 18, 470, 15), "最大値がない時、パラメータは9999が最大となります。");

    // ---- 変数
    p = values.Handle();
    Rect page = values.ClientRect();
    // The tab control fills the page less a 4 px margin on each side.
    ok &= TabControl1.Create(p, idTabControl1, Rect{S(4), S(4), page.right - S(4), page.bottom - S(4)});
    TabControl1.AddTab("リストから編集");
    TabControl1.AddTab("手動入力");
    TabControl1.SetSelectedIndex(0);
    TabControl1.onChange = [this] { TabControl1Change(); };
    // Shifting the display area by the tab control's own 4 px offset places it in page
    // coordinates, where its sibling controls are laid out.
    Rect d = Offset(TabControl1.DisplayRect(), S(4), S(4));
    ui::ListViewOptions listOptions;
    listOptions.rowSelect = true;
    listOptions.showSelectionAlways = true;
    listOptions.singleSelection = true;
    ok &= ListView1.Create(p, idListView1, d, listOptions);
    ListView1.AddColumn("変数名", S(100));
    ListView1.AddColumn("タグ", S(100), ui::TextAlign::Center);
    ListView1.AddColumn("値", S(100), ui::TextAlign::Center);
    // A double-click and the menu's edit item open the same editor.
    ListView1.onDoubleClick = [this] { A1Click(); };
    A1 = &PopupMenu1.AddItem("編集(&E)", [this] { A1Click(); });
    D1 = &PopupMenu1.AddItem("削除(&D)", [this] { D1Click(); });
    // The edit item becomes the menu's default, found by its command id (FALSE).
    SetMenuDefaultItem(PopupMenu1.Handle(), A1->Id(), FALSE);
    ListView1.SetPopupMenu(&PopupMenu1);
    // The bottom 4 * 16 = 64 px of the display area hold the help lines, and the rich edit stops 4
    // px above them.
    int help = 4 * kHelpLineHeight;
    ui::EditOptions manual;
    manual.multiLine = true;
    manual.vScroll = true;
    manual.hScroll = true;
    manual.wordWrap = false;
    ok &= RichEdit1.Create(p, idRichEdit1, Rect{d.left, d.top, d.right, d.bottom - S(help + 4)}, manual);
    // The variable and message lines go into their boxes when the boxes
    // are first drawn or used: a character of thousands of lines would
    // otherwise take seconds over boxes on a tab and a page not on show.
    RichEdit1.SetDeferWhileHidden(true);
    const char* helpLines[4] = {
        "変数名=変数の値{タグ}と言う書式で記述します。",
        "変数の値に他の変数を使う場合もタグと同様に{}で囲みます。",
        "例：ロングソード = {ファイター}+{器用}  {命中}　  ※(命中がタグ)",
        "変数には変数名、変数の値として指定した変数と同名のタグを持ちます。",
    };
    ui::Label* helpLabels[4] = {&Label10, &Label11, &Label12, &Label13};
    for (int k = 0; k < 4; ++k) {
        int top = d.bottom - S(help) + S(kHelpLineHeight * k);
        ok &= helpLabels[k]->Create(p, idLabel10 + k, Rect{d.left + S(4), top, d.right - S(4), top + S(15)},
                                    helpLines[k]);
    }
    // The list, the rich edit and the help labels overlap the tab control, so it goes below them
    // all.
    SendToBottom(TabControl1.Handle());
    // Called once so that the first tab, the list, starts with the manual controls hidden.
    TabControl1Change();

    // ---- メッセージ
    p = messages.Handle();
    page = messages.ClientRect();
    ok &= TabControl2.Create(p, idTabControl2, Rect{S(4), S(4), page.right - S(4), page.bottom - S(4)});
    TabControl2.AddTab("デフォルト");
    TabControl2.SetSelectedIndex(0);
    // As on the variables page, the display area is moved into page coordinates.
    d = Offset(TabControl2.DisplayRect(), S(4), S(4));
    Rect g{d.left + S(4), d.top + S(2), d.right - S(4), d.bottom - S(4)};
    ok &= GroupBox1.Create(p, idGroupBox1, g, "メッセージ");
    ui::EditOptions memo;
    memo.multiLine = true;
    memo.vScroll = true;
    memo.hScroll = true;
    memo.wordWrap = false;
    // The memo leaves 18 px for the group caption and 42 px at the bottom for the label, choice
    // box and button row, which starts 34 px above the group's bottom edge.
    ok &= Memo1.Create(p, idMemo1, Rect{g.left + S(8), g.top + S(18), g.right - S(8), g.bottom - S(42)}, "", memo);
    Memo1.SetDeferWhileHidden(true);
    int rowTop = g.bottom - S(34);
    ok &= Label14.Create(p, idLabel14, Rect{g.left + S(8), rowTop + S(4), g.left + S(108), rowTop + S(19)},
                         "変数またはタグ：");
    ok &= ComboBox5.Create(p, idComboBox5, Rect{g.left + S(110), rowTop, g.left + S(310), rowTop + S(200)},
                           ui::ComboStyle::Editable);
    ok &= Button3.Create(p, idButton3, Rect{g.left + S(318), rowTop - S(1), g.left + S(398), rowTop + S(22)}, "↑入力↑");
    Button3.onClick = [this] { Button3Click(); };
    // The group box frames controls that are its siblings: below them in the
    // Z order, clipping them out, and transparent so that the tab control
    // beneath shows through its inside (the page clips its children and
    // paints nothing there).
    HWND group = GroupBox1.Handle();
    SetWindowLongPtrW(group, GWL_EXSTYLE, GetWindowLongPtrW(group, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    SetWindowLongPtrW(group, GWL_STYLE, GetWindowLongPtrW(group, GWL_STYLE) | WS_CLIPSIBLINGS);
    SendToBottom(group);
    // Each call puts its window at the very bottom, so the tab control, sent last, ends below the
    // group box, and the group box stays below the other controls.
    SendToBottom(TabControl2.Handle());

    // Assigned only once every page is built, since the handler reads RichEdit1, ListView1 and
    // ComboBox5.
    PageControl1.onChange = [this] { PageControl1Change(); };
    // The pages start disabled until SetEnabled(true) is called.
    SetEnabled(false);
    return ok;
}

TTRPGVariable& TCharactorPages::Scratch() {
    // With an editor present, parsing uses the editor's own variable, which therefore keeps the
    // last parse; A1Click sets its line before every edit.
    TValForm* editor = valForm ? valForm() : nullptr;
    return editor ? editor->Data() : ownScratch_;
}

void TCharactorPages::LoadPages(const std::wstring& fileName, const std::string& blankName) {
    TTRPGCharactorData c;
    if (FileExists(fileName)) {
        // The file is read up to kMaxCharactorFileBytes.
        c.LoadFromText(ReadWholeFile(fileName, kMaxCharactorFileBytes));
    } else {
        std::array<std::string, ParamCount> shown;
        // The blank character keeps the display names the rows show now.
        for (int i = 0; i < ParamCount; ++i) shown[static_cast<size_t>(i)] = NameEdit(i).Text();
        MakeBlankCharactor(c, blankName, shown);
    }
    // The controls change only here, once the record is complete, so a throw while reading leaves
    // them as they were.
    ShowCharactor(c);
}

void TCharactorPages::ShowCharactor(const TTRPGCharactorData& c) {
    Edit1.SetText(c.Name());
    for (int i = 0; i < ParamCount; ++i) SetRowValues(i, c);
    Memo1.SetLines(c.Message().Lines());
    RichEdit1.SetLines(c.Values().Lines());
    // The rebuild may drop nameless lines from RichEdit1; the choices are then copied from the
    // rebuilt list.
    RebuildVariableList();
    FillVariableChoices();
}

void TCharactorPages::SetRowValues(int i, const TTRPGCharactorData& c) {
    NameEdit(i).SetText(c.ParamName(i));
    // The type's value serves as the item index, matching the item order of the type boxes.
    TypeBox(i).SetSelectedIndex(static_cast<int>(c.ParamType(i)));
    ApplyParamType(i);
    {
        // A load shows the stored values: no copy of the maximum to the
        // current box, and neither box counts as changed.
        ui::DetachGuard quietNow(NowEdit(i).OnChange), quietMax(MaxEdit(i).OnChange);
        NowEdit(i).SetValue(c.ParamNow(i));
        MaxEdit(i).SetValue(c.ParamMax(i));
    }
    // Recorded after the boxes are set, so PagesToData returns these exact values even where a box
    // shows one clamped.
    shownNow_[static_cast<size_t>(i)] = c.ParamNow(i);
    shownMax_[static_cast<size_t>(i)] = c.ParamMax(i);
}

void TCharactorPages::PagesToData(TTRPGCharactorData& data) {
    data.SetName(Edit1.Text());
    for (int i = 0; i < ParamCount; ++i) {
        data.SetParamName(i, NameEdit(i).Text());
        data.SetParamType(i, ParamTypeOfIndex(TypeBox(i).SelectedIndex()));
        // Hidden boxes are copied too, so a row switched to tpcNone keeps its numbers in the
        // record.
        data.SetParamNow(i, ValueOf(NowEdit(i), shownNow_[static_cast<size_t>(i)]));
        data.SetParamMax(i, ValueOf(MaxEdit(i), shownMax_[static_cast<size_t>(i)]));
    }
    data.Message().Assign(Memo1.Lines());
    data.Values().Assign(RichEdit1.Lines());
}

void TCharactorPages::ApplyParamType(int i) {
    ParamRowVisibility v = VisibilityOf(ParamTypeOfIndex(TypeBox(i).SelectedIndex()));
    ShowWindowIf(NowEdit(i).Handle(), v.now);
    SlashLabel(i).SetVisible(v.max);
    ShowWindowIf(MaxEdit(i).Handle(), v.max);
}

void TCharactorPages::RebuildVariableList() {
    std::vector<std::string> lines = RichEdit1.Lines();
    // Lets the code tell whether RebuildVariableRows dropped any nameless line.
    const size_t before = lines.size();
    std::vector<VariableRow> rows = RebuildVariableRows(lines, Scratch());
    // The text is rewritten only when a line was dropped, which keeps it aligned with the new
    // rows.
    if (lines.size() != before) RichEdit1.SetLines(lines);
    ListView1.BeginUpdate();
    ListView1.Clear();
    ListView1.Reserve(static_cast<int>(rows.size()));
    for (const VariableRow& r : rows) {
        int row = ListView1.AddRow(r.name);
        ListView1.SetCell(row, 1, r.tags);
        ListView1.SetCell(row, 2, r.value);
    }
    ListView1.EndUpdate();
}

// Sets the three cells of one existing row after the editor changes or adds a variable.
void TCharactorPages::FillVariableItem(int row, const TTRPGVariable& variable) {
    VariableRow r = RowOf(variable);
    ListView1.SetCell(row, 0, r.name);
    ListView1.SetCell(row, 1, r.tags);
    ListView1.SetCell(row, 2, r.value);
}

void TCharactorPages::FillVariableChoices() {
    HWND box = ComboBox5.Handle();
    // Redraw is off while the box is refilled; turning it back on does not repaint, hence the
    // InvalidateRect.
    SendMessageW(box, WM_SETREDRAW, FALSE, 0);
    ComboBox5.Clear();
    ComboBox5.Reserve(ListView1.Count());
    // The choices are the names in ListView1's first column, so they reflect the list as last
    // rebuilt.
    for (int row = 0, n = ListView1.Count(); row < n; ++row) ComboBox5.Add(ListView1.Cell(row, 0));
    if (ComboBox5.Count() > 0) ComboBox5.SetSelectedIndex(0);
    SendMessageW(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
}

void TCharactorPages::TabControl1Change() {
    // Tab 1 is manual entry; tab 0 shows the list.
    bool manual = TabControl1.SelectedIndex() == 1;
    RichEdit1.SetVisible(manual);
    for (ui::Label* l : {&Label10, &Label11, &Label12, &Label13}) l->SetVisible(manual);
    ListView1.SetVisible(!manual);
    // Returning to the list rebuilds it from the text, which may have been edited by hand.
    if (!manual) RebuildVariableList();
}

void TCharactorPages::PageControl1Change() {
    // Leaving the variables page for another: the choice box of the messages
    // page lists the variables as they stand now.
    if (PageControl1.ActivePage() == 1) return;
    // While the manual tab is shown the list can lag the text, so it is rebuilt before the choices
    // are copied from it.
    if (RichEdit1.Visible()) RebuildVariableList();
    FillVariableChoices();
}

void TCharactorPages::A1Click() {
    TValForm* editor = valForm ? valForm() : nullptr;
    if (!editor) return;
    std::vector<std::string> lines = RichEdit1.Lines();
    int row = ListView1.SelectedIndex();
    // A selected row within the lines edits that line; otherwise the editor opens on an empty line
    // and a new variable is added.
    bool existing = row >= 0 && static_cast<size_t>(row) < lines.size();
    TTRPGVariable& variable = editor->Data();
    variable.SetLine(existing ? lines[static_cast<size_t>(row)] : std::string());
    // A cancelled editor changes nothing.
    if (!editor->Execute()) return;
    std::string line = variable.Line();
    ListView1.BeginUpdate();
    // Text and list change together so row i still stands for line i; a new variable is appended
    // to both.
    if (existing) {
        lines[static_cast<size_t>(row)] = line;
        RichEdit1.SetLines(lines);
        FillVariableItem(row, variable);
    } else {
        lines.push_back(line);
        RichEdit1.SetLines(lines);
        FillVariableItem(ListView1.AddRow(""), variable);
    }
    ListView1.EndUpdate();
}

void TCharactorPages::D1Click() {
    int row = ListView1.SelectedIndex();
    std::vector<std::string> lines = RichEdit1.Lines();
    // With no selection, or a row past the last line, nothing is deleted.
    if (row < 0 || static_cast<size_t>(row) >= lines.size()) return;
    lines.erase(lines.begin() + row);
    RichEdit1.SetLines(lines);
    // The line and its row go together, keeping the rows aligned with the lines.
    ListView1.DeleteRow(row);
}

void TCharactorPages::Button3Click() {
    std::string reference = ChoiceReference(ComboBox5.Text());
    if (reference.empty()) return;
    Memo1.ReplaceSelection(reference);
    Memo1.Focus();
}

void TCharactorPages::Button5Click() {
    TDataForm* form = dataForm ? dataForm() : nullptr;
    // Nothing happens without a data dialog or when the user cancels it.
    if (!form || !form->Execute()) return;
    TTRPGCharactorData c;
    // The import starts from the pages as they stand, so adding to the character keeps the user's
    // unsaved edits.
    PagesToData(c);
    const ImportReport report = ApplyImport(c, form->Imported(), form->Mode());
    // A character the dialog could not save (nor open again) is refused here,
    // before it replaces what the pages show.
    if (c.SaveToText().size() > kMaxCharactorFileBytes)
        throw ImportError(ImportProblem::TooLarge, CharactorTooLargeMessage());
    ShowCharactor(c);
    const std::string notice = ImportNotice(report);
    if (!notice.empty()) {
        // A warning icon when the import replaced lines, otherwise an information icon; an empty
        // notice shows no box.
        const UINT icon = report.replacedLines.empty() ? MB_ICONINFORMATION : MB_ICONWARNING;
        // The box is owned by the top-level window that holds the pages.
        ui::MessageBoxSjis(GetAncestor(PageControl1.Handle(), GA_ROOT), notice, MB_OK | icon);
    }
}

void TCharactorPages::Button6Click() {
    TExportForm* form = exportForm ? exportForm() : nullptr;
    if (!form) return;
    TTRPGCharactorData c;
    // The export dialog gets the pages' current state, unsaved edits included.
    PagesToData(c);
    form->Execute(c);
}

}  // namespace karvelo
