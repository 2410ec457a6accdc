#pragma once
// The data dialog "変数データの設定": where a character's data comes from
// when it is brought in from a web table. The user pastes the web table's
// character JSON or a chat palette into the box, or takes it from the
// clipboard with a button, chooses the form (found out from the text by
// default) and whether it replaces the character being edited (the default)
// or is added to it. OK reads the text; a text that cannot be read is
// reported and the dialog stays open. Created once at start-up; the controls
// keep their contents between openings.
//
// The dialog only reads: the character dialog's pages put what it read into
// the character being edited (model/exchange.h, ApplyImport).
// The names of its controls and their captions: ARCHITECTURE.md's glossary
// (§4), the table "The other dialogs" (the data dialog).
#include <windows.h>

#include "model/exchange.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace karvelo {

class TDataForm : public ui::Form {
public:
    bool Create(HWND owner);
    // Runs the dialog modally; true when closed with "OK", the text read:
    // Imported and Mode hold it then.
    bool Execute();

    const ImportedCharactor& Imported() const { return imported_; }
    ImportMode Mode() const { return RadioButton5.Checked() ? ImportMode::Add : ImportMode::Replace; }
    ExchangeFormat Format() const;

    // Puts the clipboard's text into Edit6 ("クリップボードから貼り付け").
    void Button3Click();

    ui::GroupBox GroupBox1;        // "データ"
    ui::Label Label1;              // what to paste
    ui::Edit Edit6;                // the text, multi-line
    ui::Button Button3;            // "クリップボードから貼り付け"
    ui::Label Label2;              // "形式："
    ui::RadioButton RadioButton1;  // "自動判別", chosen at start
    ui::RadioButton RadioButton2;  // "キャラクター駒（JSON）"
    ui::RadioButton RadioButton3;  // "チャットパレット"
    ui::GroupBox GroupBox2;        // "読み込み方"
    ui::RadioButton RadioButton4;  // "置き換える", chosen at start
    ui::RadioButton RadioButton5;  // "追加する"
    ui::Label Label3;              // when it is written
    ui::Button Button1;            // "OK", the default button
    ui::Button Button2;            // "キャンセル"

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // Reads Edit6 into imported_; false (after the error box) when it cannot.
    bool Read();

    ImportedCharactor imported_;
    bool tooLargeReported_ = false;
};

}  // namespace karvelo
