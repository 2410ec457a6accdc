#pragma once
// The modifier editor "能力値修正の設定". For now an empty dialog with the
// members the main window calls; its fields come later.
#include <windows.h>

#include <memory>

#include "model/buff.h"
#include "text/line_list.h"
#include "ui/form.h"

namespace karvelo {

class TBuffForm : public ui::Form {
public:
    TBuffForm();
    ~TBuffForm() override;

    bool Create(HWND owner);

    // With a modifier, Buff becomes a copy of it; with none, a fresh
    // modifier with 18 rounds left.
    void SetBuff(const TTRPGBuff* buff);
    // With a list, the tag choices become a copy of it; with none, empty.
    void SetTagChoices(const text::LineList* choices);
    // The tag choices themselves, to which the caller adds.
    text::LineList& TagChoices() { return FTagChoices; }

    // Runs the dialog modally on Buff; true only when closed with "OK" and
    // Buff then has a tag (never, for now).
    bool Execute();

    TTRPGBuff& Buff() { return *FBuff; }

private:
    std::unique_ptr<TTRPGBuff> FBuff;
    text::LineList FTagChoices;
};

}  // namespace karvelo
