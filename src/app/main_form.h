#pragma once
// The main window: menus, the two modes (PL: one character; GM: several,
// listed at the left), the current character's resources, macros (found by
// typing into the search box above them) and modifiers, and the command box
// with its send buttons. A whole turn can be played from the keyboard: the
// search box, Enter to send, and shortcut keys for this turn's settings.
// The names of its controls and menu items, and their captions: the table
// "The main window `TMainForm`" in ARCHITECTURE.md's glossary (§4).
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form_layout.h"
#include "app/play_table.h"
#include "app/session.h"
#include "controls/dial_spin_edit.h"
#include "model/decoded.h"
#include "text/search.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/search_box.h"

namespace karvelo {

class TAboutForm;
class TBuffForm;
class TCharactorForm;
class TDestEditForm;
class TExportForm;
class TTurnForm;
class TSessionKeeper;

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
    // "プロセスの設定(&S)": the target dialog; the caption names the target.
    void S1Click();
    // "キャラクターの設定(&C)": the character dialog; what it hands back is
    // added (GM mode) or becomes the character (PL mode).
    void C1Click();
    // "キャラクターの書き出し(&X)": the current character, with its current
    // resource values, in the export dialog; nothing without one.
    void X1Click();
    // "新しいセッション(&N)": after a question, drops the characters in play
    // with their modifiers, the round and the command box; the mode, the
    // target, this turn's settings and the window's place stay.
    void N5Click();
    // "終了(&E)": closes the window, and so the program.
    void N2Click();
    // "PL用 １キャラ管理モード(&P)" and "GM用 複数キャラ管理モード(&G)".
    void PLP1Click(ui::MenuItem& sender);

    // The table of play the window shows: the characters in play, the
    // current one, the round, this turn's settings, the picked macro.
    PlayTable& Play() { return FPlay; }
    const PlayTable& Play() const { return FPlay; }

    // The character dialog's OnAddCharactor: appends a copy of its Data.
    void AddCharactor();
    // Makes character index current and shows it.
    void SelectCharactor(int index);
    // Shows the current character: its resources, its macros (those the
    // search box's words find) with the picked one selected, its modifiers.
    void ShowCharactor();
    // Shows one resource parameter: visibility by type, then the values.
    void ShowParam(TTRPGParamCodes type, TDialSpinEdit& nowEdit, TDialSpinEdit& maxEdit, ui::Label& nameLabel,
                   ui::Label& slashLabel, std::int32_t now, std::int32_t max);
    // The text of one resource in the GM list: "25/30", "25" or "".
    static std::string ParamText(TTRPGParamCodes type, std::int32_t now, std::int32_t max);
    // Fill one row of the GM list / of the modifier list from the model; the
    // GM list's columns fitted again when the row's texts changed.
    void UpdateCharactorItem(int row);
    // The GM list row's texts alone; whether they changed.
    bool SetCharactorCells(int row);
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
    // The index of the selected macro among the current character's, or -1
    // (the list may show only some of them).
    int SelectedMacro() const;
    // The search box's text changed: the list shows the macros that hold
    // every word of it; while it holds any, the first match is selected and
    // composed, as a click on it would.
    void SearchBox1Change();
    // Enter (shift false) and Shift+Enter in the search box and the macro
    // list: the large button's action and the small one's, for the selected
    // macro; a beep without one.
    void SendSelectedMacro(bool shift);
    // The focus to the search box, its text selected to be typed over.
    void FocusSearchBox();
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

    // This turn, from the keyboard ("手番(&T)").
    void T2Click();  // "マクロの検索(&F)": FocusSearchBox
    void T3Click();  // "フェイト(&0)": フェイト on or off
    void T4Click();  // "フェイトの数を増やす(&U)"
    void T5Click();  // "フェイトの数を減らす(&D)"
    void T6Click();  // "修正１(&1)": ad-hoc modifier 1 on or off
    void T7Click();  // "修正２(&2)"
    void T8Click();  // "修正３(&3)"
    // "ステータスの変更を発言する(&S)": on or off; while on, each status
    // command applied is also said in the channel.
    void T9Click();

    // The order of play (GM mode).
    void T10Click();  // "次の手番(&N)": PlayTable::NextTurn, shown as a click on the row shows it
    void T11Click();  // "イニシアティブ順に並べる(&I)": the order on or off
    void T12Click();  // "手番の設定(&K)": the initiative's variable and the system-wide keys
    // The GM list's rows as the table holds them, in its order, the current
    // character's selected.
    void FillGmList();
    // The initiative column's header, from the variable's name.
    void SetInitiativeHeader();
    // The initiative edited in place: a double-click on its cell, F2 on a
    // row; the text taken (a number, an expression, or nothing to clear it).
    void ListView1CellDoubleClick(int row, int column);
    bool ListView1KeyDown(WORD vk);
    void ListView1CellEdited(int row, int column, const std::string& text);

    // The system-wide keys (hot_keys.h), once StartHotKeys has been called
    // (the program does at its start; a window made for a test registers
    // none unless asked): registered with Windows, again when they change; a
    // key another program holds is told on the notice line.
    void StartHotKeys();
    void RegisterHotKeys();
    const hotkeys::Key& FrontKey() const { return frontKey_; }
    const hotkeys::Key& SendKey() const { return sendKey_; }
    void SetHotKeys(const hotkeys::Key& front, const hotkeys::Key& send);
    // WM_HOTKEY: Karvelo to the front with the search box ready, or the
    // command box sent as the large button would, the client left in front
    // (a beep without a picked macro or with an empty box).
    void FrontHotKey();
    void SendHotKey();

    // Status commands typed into the search box (":HP-5"). The rows of the
    // macro list show what the line would change; Enter applies it.
    void ShowStatusPreview();
    // Enter on a status command: a valid one is applied as typing the new
    // values into the number boxes would, the box emptied, the change said
    // in the channel when T9 is on; an invalid one changes nothing (a beep).
    void ApplyStatusCommand();

    // Help ("ヘルプ(&H)").
    // "使い方ガイド(&H)" (F1): the guide beside the program, guide.html, in
    // the default browser; the error box says where it was expected when it
    // is not there.
    void H2Click();
    // "バージョン情報(&A)": the About box.
    void A2Click();
    // The folder of the program, ending in "": where the guide, the
    // Settings folder and the session are. The executable's unless set.
    const std::wstring& ProgramFolder() const { return programFolder_; }
    void SetProgramFolder(std::wstring folder) { programFolder_ = std::move(folder); }
    // The About box, once it has been asked for.
    TAboutForm* AboutForm() const { return FAboutForm.get(); }

    // Menus.
    ui::Menu MainMenu1{ui::Menu::Kind::Bar};
    ui::MenuItem* F1 = nullptr;    // "ファイル(&F)"
    ui::MenuItem* S1 = nullptr;    // "プロセスの設定(&S)"
    ui::MenuItem* C1 = nullptr;    // "キャラクターの設定(&C)"
    ui::MenuItem* X1 = nullptr;    // "キャラクターの書き出し(&X)"
    ui::MenuItem* N6 = nullptr;    // separator
    ui::MenuItem* N5 = nullptr;    // "新しいセッション(&N)"
    ui::MenuItem* N1 = nullptr;    // separator
    ui::MenuItem* N2 = nullptr;    // "終了(&E)"
    ui::MenuItem* M1 = nullptr;    // "モード(&M)"
    ui::MenuItem* PLP1 = nullptr;  // "PL用 １キャラ管理モード(&P)"
    ui::MenuItem* GMG1 = nullptr;  // "GM用 複数キャラ管理モード(&G)"
    ui::MenuItem* B1 = nullptr;    // "追加効果(&B)"
    ui::MenuItem* N3 = nullptr;    // "ラウンド進行(&N)", Ctrl+R
    ui::MenuItem* C2 = nullptr;    // "カウンタのリセット(&C)"
    ui::MenuItem* N4 = nullptr;    // separator
    ui::MenuItem* R1 = nullptr;    // "追加効果のリセット(&R)"
    ui::MenuItem* T1 = nullptr;    // "手番(&T)"
    ui::MenuItem* T2 = nullptr;    // "マクロの検索(&F)", Ctrl+F
    ui::MenuItem* N7 = nullptr;    // separator
    ui::MenuItem* T3 = nullptr;    // "フェイト(&0)", Ctrl+0
    ui::MenuItem* T4 = nullptr;    // "フェイトの数を増やす(&U)", Ctrl++
    ui::MenuItem* T5 = nullptr;    // "フェイトの数を減らす(&D)", Ctrl+-
    ui::MenuItem* N8 = nullptr;    // separator
    ui::MenuItem* T6 = nullptr;    // "修正１(&1)", Ctrl+1
    ui::MenuItem* T7 = nullptr;    // "修正２(&2)", Ctrl+2
    ui::MenuItem* T8 = nullptr;    // "修正３(&3)", Ctrl+3
    ui::MenuItem* N9 = nullptr;    // separator
    ui::MenuItem* T9 = nullptr;    // "ステータスの変更を発言する(&S)", checked while on
    ui::MenuItem* N11 = nullptr;   // separator
    ui::MenuItem* T10 = nullptr;   // "次の手番(&N)", Ctrl+N
    ui::MenuItem* T11 = nullptr;   // "イニシアティブ順に並べる(&I)", checked while on
    ui::MenuItem* T12 = nullptr;   // "手番の設定(&K)"
    ui::MenuItem* H1 = nullptr;    // "ヘルプ(&H)"
    ui::MenuItem* H2 = nullptr;    // "使い方ガイド(&H)", F1
    ui::MenuItem* N10 = nullptr;   // separator
    ui::MenuItem* A2 = nullptr;    // "バージョン情報(&A)"
    // The modifier list's right-click menu.
    ui::Menu PopupMenu1{ui::Menu::Kind::Popup};
    ui::MenuItem* A1 = nullptr;  // "編集(&E)"
    ui::MenuItem* D1 = nullptr;  // "削除(&D)"
    // The GM list's right-click menu.
    ui::Menu PopupMenu2{ui::Menu::Kind::Popup};
    ui::MenuItem* D2 = nullptr;  // "削除(&D)"

    // GM list and its splitter.
    ui::ListView ListView1;
    ui::Splitter Splitter1;
    // Resource strip.
    ui::Label HPLA, HPLB, MPLA, MPLB, FPLA, FPLB, FMPLA, FMPLB;
    TDialSpinEdit HPDSE, MHPDSE, MPDSE, MMPDSE, FPDSE, MFPDSE, FMPDSE, MFMPDSE;
    // Macro list, and the search box above it.
    ui::SearchBox SearchBox1;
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
    // The notice line at the bottom, hidden while it has nothing to say.
    ui::Label Label12;

    // What the notice line tells, each kind on its own: a session that
    // cannot be written, what a resume left out, a target not found, a
    // second Karvelo in the folder, what the composed command leaves out or
    // how to write its macro for the dice bot. A click on the line puts them
    // all away.
    enum class Notice { Session, Resume, Target, Instance, Compose, Keys };
    // An empty text takes that notice away.
    void SetNotice(Notice kind, std::string sjis);
    // The texts shown, joined; empty while the line is hidden.
    std::string NoticeText() const;

    // The session (main_form_session.cpp). The keeper, when there is one,
    // sees every message of the window and writes what it holds.
    void SetSessionKeeper(TSessionKeeper* keeper) { FSession = keeper; }
    // What the window holds now.
    session::Session CaptureSession() const;
    // Its target: the one chosen, or the one wanted since the start.
    session::Target CapturedTarget() const;
    // What a resume could not bring back.
    struct ResumeReport {
        std::vector<std::string> leftOut;  // entries whose file is gone or no longer loads
        std::string missingTarget;         // "TakIRC:#trpg", empty when found or none
    };
    // Brings a kept session back, before the window shows: its place, the
    // mode, the characters re-read from their files below rootFolder (the
    // folder holding Settings) with their resources (clamped as shown) and
    // modifiers, the current one shown, the round, this turn's settings, the
    // macro and the command box, the target looked for among the running
    // windows, the character dialog's entry. Characters other than the
    // current one are decoded when first shown.
    ResumeReport RestoreSession(const session::Session& s, const std::wstring& rootFolder);
    // The same with the characters already read and decoded (RestorePlay,
    // which a start runs beside the window's making).
    ResumeReport RestoreSession(const session::Session& s, RestoredPlay play);
    // Reads a character file of the Settings folder below rootFolder (the
    // folder holding Settings) for a resume.
    static PlayTable::ReadEntry SettingsReader(const std::wstring& rootFolder,
                                               const std::string& settingsFolder = "Settings\\");
    // The window's place and splitters from a kept session, before the
    // window shows: scaled from the DPI they were kept at to the one of the
    // monitor the window lands on, raised to the window's minimum there and
    // brought onto a monitor that shows it.
    void PlaceKept(const session::Placement& kept, bool gmMode);
    // The rest, once the dialogs are there: the target looked for among the
    // running windows (and the caption), the character dialog's entry.
    void RestoreTarget(const session::Session& s, ResumeReport& report);
    // Shows the window, maximised when the kept session says so.
    void ShowPlaced();
    // The entry of the character dialog that character `index` came from.
    std::string EntryOf(int index) const { return FPlay.EntryOf(index); }
    // Whether character `index` has been decoded (one resumed undecoded is
    // decoded when it is first shown).
    bool Decoded(int index) const { return FPlay.Decoded(index); }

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
    // What the layout is computed from: the client area, the splitters, the
    // mode and what is measured on the controls.
    mainform::Input CurrentInput() const;
    mainform::Layout CurrentLayout() const;
    // The same at another DPI, what is measured scaled to it (for a monitor
    // the window is about to move to).
    mainform::Input InputAt(int dpi) const;
    // The window's frame around a client area of that size at dpi.
    mainform::Size FrameOf(mainform::Size client, int dpi) const;
    // The smallest client area and frame the window may have now
    // (WM_GETMINMAXINFO).
    mainform::Size MinimumClient() const;
    mainform::Size MinimumFrame() const;
    // Grows the window, unless maximised or minimised, when it has become
    // smaller than it may be (a notice line came, the DPI changed).
    void KeepMinimumSize();
    // The menu bar's width on one line, device pixels; 0 while unknown.
    int MenuBarWidth() const;
    int SlashWidth() const;
    int FillColumnWidth() const;
    // The GM list's columns as wide as their texts need, the name column
    // also taking what the value columns leave.
    void FitColumns();
    void SetColumnWidths();
    // Widens (positive) or narrows the window keeping its right-hand part.
    void ChangeWidth(int delta);
    void AttachHandlers();
    // Resource k (0..3): its current-value and maximum change handlers.
    void NowChange(int k);
    void MaxChange(int k);
    // The resource edits show the table's values for resource k.
    void ShowResource(int k);
    // The entry of the character the dialog hands over: the one it shows
    // (GM mode's "追加"), or the one it closed on.
    std::string DialogEntry() const;
    // Ad-hoc modifier k (0..2) on or off.
    void ToggleAdHoc(int k);
    // This turn's settings as the controls hold them, and the controls set
    // to show the table's.
    TurnSettings ReadTurn() const;
    void ShowTurn();
    // The macro list's row `row` selected (-1: none) and the table's macro
    // picked with it; SyncPick picks the list's selected macro.
    void PickRow(int row);
    void SyncPick();
    // The macros the search's words match in the macro list, the picked
    // one selected.
    void ShowMacros(const text::SearchQuery& query);
    // While the search box holds words, its first match picked and
    // composed, as at a keystroke.
    void PickFirstMatch();
    // The modifier list refilled from the current character.
    void FillBuffItems();
    // Empties the macro list and what it is searched in.
    void ClearMacros();
    int NoticeLineHeight() const;
    // The session keeper learns of a change it cannot see as a message.
    void SessionChanged();

    TDestEditForm* FDestEditForm = nullptr;
    TCharactorForm* FCharactorForm = nullptr;
    TBuffForm* FBuffForm = nullptr;
    TExportForm* FExportForm = nullptr;
    TSessionKeeper* FSession = nullptr;
    std::unique_ptr<TAboutForm> FAboutForm;
    std::wstring programFolder_;
    PlayTable FPlay;
    std::array<std::string, 6> notices_;
    std::unique_ptr<TTurnForm> FTurnForm;
    hotkeys::Key frontKey_ = hotkeys::kDefaultFront;
    hotkeys::Key sendKey_ = hotkeys::kDefaultSend;
    bool hotKeysStarted_ = false;
    // Adds the character the character dialog hands over; its index.
    int AddDialogCharactor();
    // After the table changed the current character (次の手番, a removal):
    // shows it as a click on its row would, the search box's words kept.
    void ShowTurnHolder();
    bool placedMaximized_ = false;
    bool gmListVisible_ = false;
    int gmListWidth_ = 0;
    int bottomHeight_ = 0;
    bool destroyed_ = false;
    // The current character's macro texts, in its order, made ready for the
    // search box; the macro list shows some or all of them.
    text::SearchList macros_;
    // While the window shows the table's values in its controls: their
    // change handlers, which read the controls into the table, stand by.
    bool showingCharactor_ = false;
    bool showingTurn_ = false;
    // The search box holds a status command: the macro list shows its
    // preview rows, no macro.
    bool statusMode_ = false;
    // Sends a line through the target dialog as the send buttons do, and
    // tells on the notice line when the target is not found.
    void SendLine(const std::string& text, bool pressEnter);
};

}  // namespace karvelo
