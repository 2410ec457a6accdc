#pragma once
// The modifier editor "能力値修正の設定": a temporary modifier's name, the
// tags it applies to (ticked from the offered choices or typed one per
// line), its dice and bonus, and its rounds or "永久". Created once at
// start-up and shown modally by Execute; the controls keep their contents
// between openings. The dialog works on its own modifier, Buff: the caller
// fills it with SetBuff before and copies it out after.
// The names of its controls and their captions: ARCHITECTURE.md's glossary
// (§4), the table "The other dialogs" (the modifier editor).
#include <windows.h>

#include <memory>

#include "controls/dial_spin_edit.h"
#include "editors/buff_form_rules.h"
#include "model/buff.h"
#include "text/line_list.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace karvelo {

class TBuffForm : public ui::Form {
public:
    TBuffForm();
    ~TBuffForm() override;

    // Once at start-up; the window stays hidden until Execute.
    bool Create(HWND owner);

    // With a modifier, Buff becomes a copy of it; with none, a fresh
    // modifier with 18 rounds left.
    void SetBuff(const TTRPGBuff* buff);
    // With a list, the tag choices become a copy of it; with none, empty.
    void SetTagChoices(const text::LineList* choices);
    // The tag choices themselves, to which the caller adds.
    text::LineList& TagChoices() { return FTagChoices; }

    // Shows Buff in the controls, offers the tag choices sorted, each once
    // and unticked, and runs the dialog modally; then writes the controls
    // back into Buff whatever closed it. True only when closed with "OK"
    // and Buff then has a tag.
    bool Execute();

    TTRPGBuff& Buff() { return *FBuff; }

    // "OK" is enabled while a tag is typed (anything besides blanks) or a
    // choice is ticked.
    void Memo1Change();
    // The rounds box and "ターン" show only while "永久" is not ticked.
    void CheckBox1Click();

    ui::Label Label1;                // "状態名"
    ui::Edit Edit1;                  // Name
    ui::GroupBox GroupBox1;          // "修正変数/タグ"
    ui::CheckListBox CheckListBox1;  // the tag choices
    ui::GroupBox GroupBox2;          // "修正変数/タグ(自由入力)"
    ui::Edit Memo1;                  // further tags, one per line
    ui::Label Label2;                // "効果量"
    TDialSpinEdit DSE2;              // EffectDices
    ui::Label Label3;                // "d/r"
    TDialSpinEdit DSE3;              // EffectVal
    ui::Label Label4;                // "継続ラウンド数"
    ui::CheckBox CheckBox1;          // "永久"
    TDialSpinEdit DSE1;              // Left
    ui::Label Label5;                // "ターン"
    ui::Button Button1;              // "OK"
    ui::Button Button2;              // "キャンセル"

private:
    bool CreateSpin(TDialSpinEdit& spin, int id, const ui::Rect& r96, std::int64_t min, std::int64_t max);
    void ShowFields(const buffform::Fields& fields);
    buffform::Fields ReadFields() const;
    void FillChoices();
    bool AnyChoiceTicked() const;

    std::unique_ptr<TTRPGBuff> FBuff;
    text::LineList FTagChoices;
};

}  // namespace karvelo
