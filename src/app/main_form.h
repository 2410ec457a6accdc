#pragma once
// The main window: menus, the two modes (PL: one character; GM: several,
// listed at the left), the current character's resources, macros and
// modifiers, and the command box with its send buttons.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form_layout.h"
#include "controls/dial_spin_edit.h"
#include "model/decoded.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace karvelo {

class TBuffForm;
class TCharactorForm;
class TDestEditForm;
class TExportForm;

class TMainForm : public ui::Form {
public:
    TMainForm();
    ~TMainForm() override;

    // Creates the window hidden, with every control and menu; runs
    // FormCreate. The dialogs it calls are handed over afterwards.
    // With deferGmList the GM list and its splitter, hidden in PL mode, the
    // mode the window starts in, are left for CreateGmList: a start-up shows
    // the window first and makes them before the message loop runs.
    bool Create(bool deferGmList = false);
    // Makes the GM list and its splitter, hidden, first in the tab order,
    // when Create left them; true once they exist.
    bool CreateGmList();
    void SetDialogs(TDestEditForm* destEditForm, TCharactorForm* charactorForm, TBuffForm* buffForm);
    // The export dialog of "キャラクターの書き出し(&X)".
    void SetExportForm(TExportForm* exportForm) { FExportForm = exportForm; }

    // Creation and destruction handlers.
    void FormCreate();
    void FormDestroy();

    // Menu handlers. PLP1Click serves both mode items; sender is the item
    // that was chosen.
    void S1Click();
    void C1Click();
    // "キャラクターの書き出し(&X)": the current character, with its current
    // resource values, in the export dialog; nothing without one.
    void X1Click();
    void N2Click();
    void PLP1Click(ui::MenuItem& sender);

    // The character dialog's OnAddCharactor: appends a copy of its Data.
    void AddCharactor();
    // Makes character index current and shows it.
    void SelectCharactor(int index);
    // Shows one resource parameter: visibility by type, then the values.
    void ShowParam(TTRPGParamCodes type, TDialSpinEdit& nowEdit, TDialSpinEdit& maxEdit, ui::Label& nameLabel,
                   ui::Label& slashLabel, std::int32_t now, std::int32_t max);
    // The text of one resource in the GM list: "25/30", "25" or "".
    static std::string ParamText(TTRPGParamCodes type, std::int32_t now, std::int32_t max);
    // Fill one row of the GM list / of the modifier list from the model.
    void UpdateCharactorItem(int row);
    void UpdateBuffItem(int row);

    // The GM list's selection handler: a row that becomes selected becomes
    // the current character.
    void ListView1SelectItem(int row, bool selected);
    // Writes FRound + 1 into the modifier list's first column header.
    void UpdateRoundCaption();

    // Macro list and sending.
    // Recomposes the command box from the selected macro and this turn's
    // settings; nothing without a selected macro.
    void ComposeCommand();
    // The macro list's click: the selected row changed.
    void ListBox1Click();
    // Shared by the fate and ad-hoc modifier controls: recomposes.
    void CheckBox3Click();
    // Sends the command box's text. sender: Button1, Button2 or ListBox1
    // (double-click); a button sends with Enter when its caption is
    // "直接発言".
    void Button1Click(const void* sender);
    // Swaps the captions (and so the actions) of the two send buttons.
    void CheckBox2Click();

    // Resource counters and the GM list.
    void HPDSEChange();
    void MPDSEChange();
    void FPDSEChange();
    void FMPDSEChange();
    void MHPDSEChange();
    void MMPDSEChange();
    void MFPDSEChange();
    void MFMPDSEChange();
    void HPLADblClick();
    void MPLADblClick();
    void FPLADblClick();
    void FMPLADblClick();
    // Appends "name now[/max]" to the command box (or makes it the box's
    // text when the box holds only blanks).
    void InsertParamText(const std::string& name, TDialSpinEdit& nowEdit, TDialSpinEdit& maxEdit);
    // "削除(&D)" of the GM list: deletes the selected character.
    void D2Click();

    // Modifiers and rounds.
    // A row's check box changed: takes over the user's tick.
    void ListView2Change(int row, bool checked);
    void ListView2DblClick();
    void A1Click();  // "編集(&E)": edit the selected modifier, or add one
    void D1Click();  // "削除(&D)": delete the selected modifier
    void N3Click();  // "ラウンド進行(&N)"
    void C2Click();  // "カウンタのリセット(&C)"
    void R1Click();  // "追加効果のリセット(&R)"

    // State beyond the controls.
    std::unique_ptr<TTRPGCharactorDataList> FCharactors;
    std::int32_t FCurrent = -1;
    std::int32_t FRound = 0;

    // Menus.
    ui::Menu MainMenu1{ui::Menu::Kind::Bar};
    ui::MenuItem* F1 = nullptr;
    ui::MenuItem* S1 = nullptr;
    ui::MenuItem* C1 = nullptr;
    ui::MenuItem* X1 = nullptr;
    ui::MenuItem* N1 = nullptr;
    ui::MenuItem* N2 = nullptr;
    ui::MenuItem* M1 = nullptr;
    ui::MenuItem* PLP1 = nullptr;
    ui::MenuItem* GMG1 = nullptr;
    ui::MenuItem* B1 = nullptr;
    ui::MenuItem* N3 = nullptr;
    ui::MenuItem* C2 = nullptr;
    ui::MenuItem* N4 = nullptr;
    ui::MenuItem* R1 = nullptr;
    ui::Menu PopupMenu1{ui::Menu::Kind::Popup};
    ui::MenuItem* A1 = nullptr;
    ui::MenuItem* D1 = nullptr;
    ui::Menu PopupMenu2{ui::Menu::Kind::Popup};
    ui::MenuItem* D2 = nullptr;

    // GM list and its splitter.
    ui::ListView ListView1;
    ui::Splitter Splitter1;
    // Resource strip.
    ui::Label HPLA, HPLB, MPLA, MPLB, FPLA, FPLB, FMPLA, FMPLB;
    TDialSpinEdit HPDSE, MHPDSE, MPDSE, MMPDSE, FPDSE, MFPDSE, FMPDSE, MFMPDSE;
    // Macro list.
    ui::ListBox ListBox1;
    ui::Splitter Splitter2;
    // Bottom area.
    ui::Edit Memo1;
    ui::Button Button1, Button2;
    ui::CheckBox CheckBox1, CheckBox2;
    TDialSpinEdit FateDSE;
    ui::CheckBox CheckBox3, CheckBox4, CheckBox5;
    TDialSpinEdit B1DSE, B2DSE, B3DSE;
    ui::Label Label9, Label10, Label11;
    TDialSpinEdit B1BDSE, B2BDSE, B3BDSE;
    ui::Edit Edit1, Edit2, Edit3;
    ui::ListView ListView2;

    // Width of the GM list and height of the bottom area, device pixels, as
    // the splitters left them.
    int GmListWidth() const { return gmListWidth_; }
    int BottomHeight() const { return bottomHeight_; }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnResize(int width, int height) override;
    void OnDpiChanged(int oldDpi, int newDpi) override;

private:
    void BuildMenus();
    bool CreateControls();
    void Relayout();
    mainform::Layout CurrentLayout() const;
    int SlashWidth() const;
    int FillColumnWidth() const;
    void SetColumnWidths();
    // Widens (positive) or narrows the window keeping its right-hand part.
    void ChangeWidth(int delta);
    void AttachHandlers();
    // Resource k (0..3): its current-value and maximum change handlers.
    void NowChange(int k);
    void MaxChange(int k);
    TDecodedTRPGCharactorData* Current() const;
    // The stored form each character of FCharactors was decoded from, at the
    // same index: an export writes the message lines as written.
    void KeepStored(int index);

    TDestEditForm* FDestEditForm = nullptr;
    TCharactorForm* FCharactorForm = nullptr;
    TBuffForm* FBuffForm = nullptr;
    TExportForm* FExportForm = nullptr;
    std::vector<std::unique_ptr<TTRPGCharactorData>> stored_;
    bool gmListVisible_ = false;
    int gmListWidth_ = 0;
    int bottomHeight_ = 0;
    bool destroyed_ = false;
    // While SelectCharactor loads a character into the edits.
    bool showingCharactor_ = false;
};

}  // namespace karvelo
