#pragma once
// The editing pages of the character dialog: PageControl1 with "基本設定"
// (name, the data row that reads a character from a web table's text or
// writes it as one, the four resource parameters), "変数" (the
// variable lines, as a list or as text) and "メッセージ" (the message lines
// with a choice box of the variables). The text of RichEdit1 is the master
// copy of the variable lines; ListView1 is a view of it in which, after every
// rebuild, row i stands for line i.
// The names of its controls and menu items and their captions:
// ARCHITECTURE.md's glossary (§4), the table of the character dialog and
// its pages.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "controls/dial_spin_edit.h"
#include "editors/charactor_pages_rules.h"
#include "model/charactor.h"
#include "model/variable.h"
#include "ui/controls.h"
#include "ui/menu.h"

namespace karvelo {

class TDataForm;
class TExportForm;
class TValForm;

class TCharactorPages {
public:
    TCharactorPages();
    TCharactorPages(const TCharactorPages&) = delete;
    TCharactorPages& operator=(const TCharactorPages&) = delete;

    // Builds the page control and its pages in `parent` (device pixels; the
    // 96-DPI layout inside is scaled by dpi).
    bool Create(HWND parent, const ui::Rect& bounds, int dpi);

    // The variable editor that edits a variable of the list; null while
    // there is none.
    std::function<TValForm*()> valForm;
    // The data dialog that "読み込み" opens and the export dialog of
    // "書き出し"; null while there is none.
    std::function<TDataForm*()> dataForm;
    std::function<TExportForm*()> exportForm;

    // Shows the character file, or, when it does not exist, a blank
    // character named blankName that keeps the display names shown now.
    // A file that cannot be read throws karvelo::FileError and leaves the
    // pages as they were.
    void LoadPages(const std::wstring& fileName, const std::string& blankName);
    // Shows a character on the pages, as LoadPages does after reading it.
    void ShowCharactor(const TTRPGCharactorData& c);
    // Copies the pages into the record (the values of hidden boxes as well).
    // A number box the user has not changed since the character was shown
    // gives the value it was shown with, also one the box cannot hold (a
    // resource outside 0..9999 from a file written by hand or an import),
    // which the box shows held within its range.
    void PagesToData(TTRPGCharactorData& data);

    // The pages are enabled and disabled as a whole.
    void SetEnabled(bool enabled) { PageControl1.SetEnabled(enabled); }
    bool Enabled() const { return PageControl1.Enabled(); }

    // The operations behind the controls.
    void ApplyParamType(int row);
    void RebuildVariableList();
    void FillVariableItem(int row, const TTRPGVariable& variable);
    void FillVariableChoices();
    void TabControl1Change();
    void PageControl1Change();
    void A1Click();       // "編集(&E)", also a double-click on ListView1
    void D1Click();       // "削除(&D)"
    void Button3Click();  // "↑入力↑"
    // "読み込み": the data dialog; what it read replaces the character on
    // the pages or is added to it (nothing is written to a file here).
    void Button5Click();
    // "書き出し": the export dialog with the character as the pages hold it.
    void Button6Click();

    // Per parameter row i (0 HP, 1 MP, 2 FP, 3 FMP): Edit2..Edit5,
    // ComboBox1..ComboBox4, DSE1..DSE4, Label4..Label7, DSE5..DSE8.
    ui::Edit& NameEdit(int i) { return *nameEdits_[static_cast<size_t>(i)]; }
    ui::ComboBox& TypeBox(int i) { return *typeBoxes_[static_cast<size_t>(i)]; }
    TDialSpinEdit& NowEdit(int i) { return *nowEdits_[static_cast<size_t>(i)]; }
    ui::Label& SlashLabel(int i) { return *slashLabels_[static_cast<size_t>(i)]; }
    TDialSpinEdit& MaxEdit(int i) { return *maxEdits_[static_cast<size_t>(i)]; }

    ui::PageControl PageControl1;

    // "基本設定"
    ui::Label Label1;  // "名前"
    ui::Edit Edit1;
    ui::Label Label2;    // "データ"
    ui::Button Button5;  // "読み込み"
    ui::Button Button6;  // "書き出し"
    ui::Edit Edit2, Edit3, Edit4, Edit5;
    ui::ComboBox ComboBox1, ComboBox2, ComboBox3, ComboBox4;
    TDialSpinEdit DSE1, DSE2, DSE3, DSE4;
    ui::Label Label4, Label5, Label6, Label7;  // " / "
    TDialSpinEdit DSE5, DSE6, DSE7, DSE8;
    ui::Label Label8, Label9;  // the notes

    // "変数"
    ui::TabControl TabControl1;
    ui::ListView ListView1;
    ui::RichEdit RichEdit1;
    ui::Label Label10, Label11, Label12, Label13;  // help lines of the manual tab
    ui::Menu PopupMenu1;
    ui::MenuItem* A1 = nullptr;  // "編集(&E)"
    ui::MenuItem* D1 = nullptr;  // "削除(&D)"

    // "メッセージ"
    ui::TabControl TabControl2;
    ui::GroupBox GroupBox1;  // "メッセージ"
    ui::Edit Memo1;
    ui::Label Label14;  // "変数またはタグ："
    ui::ComboBox ComboBox5;
    ui::Button Button3;  // "↑入力↑"

private:
    TTRPGVariable& Scratch();
    void SetRowValues(int row, const TTRPGCharactorData& c);

    std::array<ui::Edit*, ParamCount> nameEdits_;
    std::array<ui::ComboBox*, ParamCount> typeBoxes_;
    std::array<TDialSpinEdit*, ParamCount> nowEdits_;
    std::array<ui::Label*, ParamCount> slashLabels_;
    std::array<TDialSpinEdit*, ParamCount> maxEdits_;
    // Parses the variable lines while no variable editor is there.
    TTRPGVariable ownScratch_;
    // Per row, the current and maximum values the character was shown with,
    // until the user changes that box.
    std::array<std::optional<std::int32_t>, ParamCount> shownNow_{}, shownMax_{};
};

}  // namespace karvelo
