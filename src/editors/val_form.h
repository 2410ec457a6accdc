#pragma once
// The variable editor "変数の設定": one variable's name, value and tags, the
// tags one per line. Created once at start-up and shown modally by Execute;
// the controls keep their contents between openings. The character dialog
// hands a variable in through Data (usually by writing its Line), runs
// Execute and reads Data back.
// The names of its controls and their captions: ARCHITECTURE.md's glossary
// (§4), the table "The other dialogs" (the variable editor).
#include <windows.h>

#include <memory>

#include "model/variable.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace karvelo {

class TValForm : public ui::Form {
public:
    TValForm();
    ~TValForm() override;

    // Once at start-up; the window stays hidden until Execute.
    bool Create(HWND owner);

    // Fills the controls from Data, runs the dialog modally, then writes the
    // controls back into Data whatever closed it: Name and Value as typed,
    // Tags the lines of RichEdit1 exactly as typed (order, duplicates and
    // blank lines kept). True when closed with "OK".
    bool Execute();

    // The dialog's own variable, created when missing.
    TTRPGVariable& Data();
    // With a variable, Data takes a copy of its Name, Value and Tags; with
    // none, they become empty. The controls then show Data.
    void SetData(const TTRPGVariable* variable);

    ui::Label Label1, Label2, Label3, Label4, Label5, Label6;
    ui::Edit Edit1;          // Name
    ui::Edit Edit2;          // Value
    ui::RichEdit RichEdit1;  // Tags, one per line
    ui::Button Button1;      // "OK"
    ui::Button Button2;      // "キャンセル"

private:
    void DataToControls();
    void ControlsToData();

    std::unique_ptr<TTRPGVariable> FData;
};

}  // namespace karvelo
