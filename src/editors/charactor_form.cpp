#include "editors/charactor_form.h"

#include "editors/data_form.h"
#include "editors/export_form.h"
#include "editors/val_form.h"
#include "text/compare.h"
#include "ui/application.h"
#include "ui/callback_guard.h"

namespace karvelo {

namespace {

using ui::Rect;

enum : int { idListView2 = 101, idButton4, idLabel3, idButton1, idButton2 };

// The dialog at 96 DPI: client area, and the controls in it.
constexpr int kClientWidth = 660, kClientHeight = 420;
constexpr Rect kListView2 = Rect::FromSize(4, 4, 140, 412);
constexpr Rect kPageControl1 = Rect::FromSize(150, 4, 506, 376);
constexpr Rect kButton4 = Rect::FromSize(150, 388, 100, 25);
constexpr Rect kLabel3 = Rect::FromSize(256, 394, 240, 15);
constexpr Rect kButton1 = Rect::FromSize(500, 388, 75, 25);
constexpr Rect kButton2 = Rect::FromSize(581, 388, 75, 25);

// Posted to the dialog (wParam: row) to remove a captionless entry once the
// list view has finished the change it reported: deleting a row from inside
// LVN_ITEMCHANGED would shift the row the list view is about to select next,
// and one from inside LVN_ENDLABELEDIT the row it is closing the edit of.
constexpr UINT kDropEntryMessage = WM_APP + 0x210;
// Posted to the dialog to show the errors ReportError keeps: a message box
// opened from inside LVN_ENDLABELEDIT would take the focus from the edit box
// the list view is closing.
constexpr UINT kReportErrorMessage = WM_APP + 0x211;

int CompareCaptions(const std::string& a, const std::string& b) { return text::CompareLocaleOrder(a, b); }

// The program's dialogs are created once, on this thread; each is the one
// window of its class among them.
template <typename Dialog>
Dialog* FindDialog() {
    Dialog* found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            auto* dialog = dynamic_cast<Dialog*>(ui::Window::FromHandle(w));
            if (!dialog) return TRUE;
            *reinterpret_cast<Dialog**>(p) = dialog;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

TCharactorForm::TCharactorForm() : PopupMenu2(ui::Menu::Kind::Popup), logic_(files_, *this) {
    Pages.valForm = [this] { return ValForm(); };
    Pages.dataForm = [this] { return DataForm(); };
    Pages.exportForm = [this] { return ExportForm(); };
}

TCharactorForm::~TCharactorForm() = default;

bool TCharactorForm::Create(HWND owner) {
    if (Handle()) return true;
    if (!ui::Form::Create(owner, "キャラクターの設定", kClientWidth, kClientHeight, ui::FormStyle::Dialog))
        return false;
    auto At = [this](const Rect& r96) { return ui::ScaleDpi(r96, Dpi()); };
    HWND h = Handle();

    ui::ListViewOptions list;
    list.noColumnHeaders = true;
    list.rowSelect = true;
    list.showSelectionAlways = true;
    list.singleSelection = true;
    list.editLabels = true;
    bool ok = ListView2.Create(h, idListView2, At(kListView2), list);
    ListView2.AddColumn("", 0);
    FitListColumn();
    ListView2.onItemSelected = [this](int row, bool selected) { logic_.SelectItem(row, selected); };
    ListView2.onDoubleClick = [this] { logic_.DoubleClick(); };
    ListView2.onLabelEdited = [this](int row, std::string& text) {
        logic_.Edited(row, text);
        return false;  // the logic has given the row its caption (or dropped it)
    };
    ListView2.onLabelEditAbandoned = [this](int row) { logic_.EditAbandoned(row); };
    N2 = &PopupMenu2.AddItem("名前の変更(&N)", [this] { logic_.Rename(); });
    PopupMenu2.AddItem("-");
    A2 = &PopupMenu2.AddItem("追加(&A)", [this] { logic_.Add(); });
    S2 = &PopupMenu2.AddItem("別名で保存(&S)", [this] { logic_.SaveAs(); });
    C1 = &PopupMenu2.AddItem("削除(&C)", [this] { logic_.Delete(); });
    ListView2.SetPopupMenu(&PopupMenu2);

    ok &= Pages.Create(h, At(kPageControl1), Dpi());

    ok &= Button4.Create(h, idButton4, At(kButton4), "変更の差し戻し");
    Button4.onClick = [this] { logic_.Revert(); };
    ok &= Label3.Create(h, idLabel3, At(kLabel3), "キャンセルしても項目の変更は保存されます");
    ok &= Button1.Create(h, idButton1, At(kButton1), "OK");
    Button1.SetModalResult(ui::ModalResult::OK);
    Button1.onClick = [this] {
        logic_.AddToMainWindow(Button1.GetModalResult() != ui::ModalResult::None, OnAddCharactor);
    };
    ok &= Button2.Create(h, idButton2, At(kButton2), "キャンセル");
    Button2.SetModalResult(ui::ModalResult::Cancel);
    SetCancelButton(&Button2);
    // However it closes, the character being edited is saved first; a save
    // that fails shows its error and keeps the dialog open.
    onCloseQuery = [this](ui::ModalResult) {
        logic_.Closing();
        return true;
    };
    return ok;
}

bool TCharactorForm::Execute(bool GMMode) {
    if (!Handle() && !Create(nullptr)) return false;
    return logic_.Execute(GMMode);
}

TValForm* TCharactorForm::ValForm() const { return FValForm ? FValForm : FindDialog<TValForm>(); }

TDataForm* TCharactorForm::DataForm() const { return FDataForm ? FDataForm : FindDialog<TDataForm>(); }

TExportForm* TCharactorForm::ExportForm() const { return FExportForm ? FExportForm : FindDialog<TExportForm>(); }

void TCharactorForm::FitListColumn() {
    RECT client{};
    GetClientRect(ListView2.Handle(), &client);
    ListView2.SetColumnWidth(0, client.right - client.left);
}

LRESULT TCharactorForm::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kDropEntryMessage) {
        int row = static_cast<int>(wParam);
        if (row < ListView2.Count() && ListView2.Cell(row, 0).empty()) RemoveEntry(row);
        return 0;
    }
    if (msg == kReportErrorMessage) {
        std::vector<std::string> errors;
        errors.swap(errors_);
        for (const std::string& e : errors) ui::ShowErrorBox(Handle(), e);
        return 0;
    }
    return ui::Form::HandleMessage(msg, wParam, lParam);
}

// ---------------------------------------------------------------- the list

void TCharactorForm::ClearEntries() {
    ui::DetachGuard quiet(ListView2.onItemSelected);
    ListView2.Clear();
    FitListColumn();
}

int TCharactorForm::EntryCount() const { return ListView2.Count(); }

std::string TCharactorForm::EntryCaption(int row) const { return ListView2.Cell(row, 0); }

int TCharactorForm::AddEntry(const std::string& caption) {
    // Kept sorted as the user sees it: after the captions that sort before
    // or equal to it.
    int row = ListView2.Count();
    for (int i = 0, n = row; i < n; ++i) {
        if (CompareCaptions(caption, ListView2.Cell(i, 0)) < 0) {
            row = i;
            break;
        }
    }
    row = ListView2.InsertRow(row, caption);
    FitListColumn();
    return row;
}

void TCharactorForm::SetEntryCaption(int row, const std::string& caption) {
    ListView2.SetCell(row, 0, caption);
    ListView2.SortByCaption(CompareCaptions);
}

void TCharactorForm::RemoveEntry(int row) {
    // Deleting a selected row reports its deselection on some list views;
    // that is not the user's doing.
    ui::DetachGuard quiet(ListView2.onItemSelected);
    ListView2.DeleteRow(row);
    FitListColumn();
}

void TCharactorForm::DropEntry(int row) { PostMessageW(Handle(), kDropEntryMessage, static_cast<WPARAM>(row), 0); }

void TCharactorForm::SelectEntry(int row, bool selected) { ListView2.SetSelected(row, selected); }

int TCharactorForm::SelectedEntry() const { return ListView2.SelectedIndex(); }

void TCharactorForm::RestoreSelection(const std::string& caption) {
    // Called from inside the list's report of the selection it is undoing:
    // the handler must not hear of the change back.
    ui::DetachGuard quiet(ListView2.onItemSelected);
    ListView2.ClearSelection();
    for (int row = 0; !caption.empty() && row < ListView2.Count(); ++row) {
        if (ListView2.Cell(row, 0) == caption) {
            ListView2.SetSelected(row, true);
            break;
        }
    }
}

bool TCharactorForm::EditEntryCaption(int row) { return ListView2.EditLabel(row); }

// ---------------------------------------------------------------- pages, buttons, modal run

void TCharactorForm::LoadPages(const std::string& fileName, const std::string& blankName) {
    Pages.LoadPages(files_.PathOf(fileName), blankName);
}

void TCharactorForm::ShowPages(const TTRPGCharactorData& data) { Pages.ShowCharactor(data); }

void TCharactorForm::PagesToData(TTRPGCharactorData& data) { Pages.PagesToData(data); }

void TCharactorForm::SetPagesEnabled(bool enabled) { Pages.SetEnabled(enabled); }

bool TCharactorForm::PagesEnabled() const { return Pages.Enabled(); }

void TCharactorForm::SetMode(bool gmMode) {
    Button1.SetText(gmMode ? "追加" : "OK");
    Button1.SetModalResult(gmMode ? ui::ModalResult::None : ui::ModalResult::OK);
    Button2.SetText(gmMode ? "閉じる" : "キャンセル");
}

bool TCharactorForm::RunModal() { return ui::Form::ShowModal() == ui::ModalResult::OK; }

bool TCharactorForm::Confirm(const std::string& text) { return ui::MessageBoxSjis(Handle(), text, MB_YESNO) == IDYES; }

void TCharactorForm::ReportError(const std::string& message) {
    errors_.push_back(message);
    if (errors_.size() == 1) PostMessageW(Handle(), kReportErrorMessage, 0, 0);
}

}  // namespace karvelo
