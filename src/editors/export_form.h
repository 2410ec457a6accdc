#pragma once
// The export dialog "キャラクターの書き出し": a character as the web table's
// character JSON or as a chat palette, shown as it will be copied, and put
// on the clipboard as Unicode text by its default button. Opened from the
// character dialog (the character as its pages hold it) and from the main
// window (the current character with its current resource values). Created
// once at start-up; the format chosen stays from one opening to the next.
// The names of its controls and their captions: ARCHITECTURE.md's glossary
// (§4), the table "The other dialogs" (the export dialog).
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "model/charactor.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace karvelo {

class TExportForm : public ui::Form {
public:
    // Once at start-up; the window stays hidden until Execute.
    bool Create(HWND owner);

    // Shows the character in the chosen form and runs the dialog modally.
    // True when the text was copied ("クリップボードへコピー"); a clipboard
    // that cannot be written is reported and the dialog stays open.
    // `initiative`, when given, is the character JSON's (the value in play).
    bool Execute(const TTRPGCharactorData& c, std::optional<std::int32_t> initiative = std::nullopt);

    // The text the dialog shows and copies (UTF-8).
    const std::string& Text() const;
    bool PaletteChosen() const { return RadioButton2.Checked(); }

    ui::GroupBox GroupBox1;            // "形式"
    ui::RadioButton RadioButton1;      // "キャラクター駒（JSON）", chosen at start
    ui::RadioButton RadioButton2;      // "チャットパレット"
    ui::Label Label1;                  // "クリップボードにコピーする内容："
    ui::Edit Memo1;                    // the text, read-only
    ui::Label Label2, Label3, Label4;  // what the forms cannot hold
    ui::Button Button1;                // "クリップボードへコピー", the default button
    ui::Button Button2;                // "キャンセル"

private:
    void ShowText();
    bool Copy();

    std::string json_;
    std::string palette_;
};

}  // namespace karvelo
