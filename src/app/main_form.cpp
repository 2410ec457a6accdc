#include "app/main_form.h"

#include <algorithm>
#include <climits>

#include "app/about.h"
#include "app/about_form.h"
#include "app/compose.h"
#include "app/main_form_layout.h"
#include "app/session_keeper.h"
#include "app/settings_folder.h"
#include "app/turn_form.h"
#include "delivery/dest_edit_form.h"
#include "editors/buff_form.h"
#include "editors/charactor_form.h"
#include "editors/export_form.h"
#include "model/status_command.h"
#include "text/codepage.h"
#include "text/error.h"
#include "text/sjis.h"
#include "ui/application.h"
#include "ui/callback_guard.h"
#include "ui/shell.h"

namespace karvelo {

using ui::Rect;

namespace {
// Control ids in tab order. Menu items get their own ids (ui::Menu).
// clang-format off
enum ControlId : int {
    idListView1 = 100,
    idSplitter1,
    idHPLA, idHPDSE, idHPLB, idMHPDSE, idMPLA, idMPDSE, idMPLB, idMMPDSE,
    idFPLA, idFPDSE, idFPLB, idMFPDSE, idFMPLA, idFMPDSE, idFMPLB, idMFMPDSE,
    idSearchBox1,
    idListBox1,
    idSplitter2,
    idMemo1, idButton1, idCheckBox1, idFateDSE, idCheckBox2, idButton2,
    idCheckBox3, idB1DSE, idLabel9, idB1BDSE, idEdit1,
    idCheckBox4, idB2DSE, idLabel10, idB2BDSE, idEdit2,
    idCheckBox5, idB3DSE, idLabel11, idB3BDSE, idEdit3,
    idListView2,
    idLabel12,
};
// clang-format on

// The GM list's initiative column under the first three characters of the
// variable's name ("イニシ" for イニシアティブ, as players shorten it; 敏捷,
// DEX whole): the list keeps room for the names beside it.
std::string InitiativeHeader(const std::string& name) {
    std::size_t at = 0;
    for (int n = 0; n < 3 && at < name.size(); ++n) at += text::IsLeadByte(name[at]) && at + 1 < name.size() ? 2 : 1;
    return name.substr(0, at);
}

// A flag set for a scope, what it was put back after: while the window
// shows the table's values in its controls, their handlers stand by.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag), old_(flag) { flag = true; }
    ~ScopedFlag() { flag_ = old_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
    bool old_;
};

// The ids of the system-wide keys (RegisterHotKey).
constexpr int kFrontHotKey = 1, kSendHotKey = 2;

// Column widths at 96 DPI.
constexpr int kNameColumn = 100;
constexpr int kParamColumn = 50;
// What a list view row shows around a cell's text, and the least room that
// a centred value needs beside its text.
constexpr int kCellMargin = 12;
constexpr int kValueMargin = 8;
constexpr int kHeaderMargin = 16;
constexpr int kEffectColumn = 70;
constexpr int kLeftColumn = 36;

void Place(HWND h, const Rect& r) {
    if (h)
        SetWindowPos(h, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void ShowHwnd(HWND h, bool visible) {
    if (!h) return;
    bool now = GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE;
    if (now != visible) ShowWindow(h, visible ? SW_SHOWNA : SW_HIDE);
}
}  // namespace

TMainForm::TMainForm() : programFolder_(FolderOf(ui::ExecutablePath())) {}

TMainForm::~TMainForm() {
    // Take the window down while the controls and the model still exist:
    // destroying the list views raises notifications that reach handlers.
    if (Handle()) DestroyWindow(Handle());
}

void TMainForm::BuildMenus() {
    F1 = &MainMenu1.AddSubmenu("ファイル(&F)");
    S1 = &F1->Submenu()->AddItem("プロセスの設定(&S)", [this] { S1Click(); });
    C1 = &F1->Submenu()->AddItem("キャラクターの設定(&C)", [this] { C1Click(); });
    X1 = &F1->Submenu()->AddItem("キャラクターの書き出し(&X)", [this] { X1Click(); });
    N6 = &F1->Submenu()->AddItem("-");
    N5 = &F1->Submenu()->AddItem("新しいセッション(&N)", [this] { N5Click(); });
    N1 = &F1->Submenu()->AddItem("-");
    N2 = &F1->Submenu()->AddItem("終了(&E)", [this] { N2Click(); });

    M1 = &MainMenu1.AddSubmenu("モード(&M)");
    PLP1 = &M1->Submenu()->AddItem("PL用 １キャラ管理モード(&P)", [this] { PLP1Click(*PLP1); });
    GMG1 = &M1->Submenu()->AddItem("GM用 複数キャラ管理モード(&G)", [this] { PLP1Click(*GMG1); });
    PLP1->SetRadioItem(1);
    GMG1->SetRadioItem(1);
    PLP1->SetChecked(true);

    B1 = &MainMenu1.AddSubmenu("追加効果(&B)");
    N3 = &B1->Submenu()->AddItem("ラウンド進行(&N)");
    C2 = &B1->Submenu()->AddItem("カウンタのリセット(&C)");
    N4 = &B1->Submenu()->AddItem("-");
    R1 = &B1->Submenu()->AddItem("追加効果のリセット(&R)");

    // This turn from the keyboard. The keys are Ctrl with a letter, a digit,
    // + or -: none of them is the edit boxes' own (Ctrl+A, C, V, X, Z, Y,
    // Ctrl with the arrows, Home, End, Backspace or Delete), the dial spin
    // edits' (the arrows, digits and signs without Ctrl), Windows' or the
    // input method's, and no dialog of the program uses them. + and - are the
    // keys that carry them, with Shift or without (on a Japanese keyboard +
    // is Shift with the ; key), and the numeric keypad's.
    T1 = &MainMenu1.AddSubmenu("手番(&T)");
    T2 = &T1->Submenu()->AddItem("マクロの検索(&F)", [this] { T2Click(); });
    N7 = &T1->Submenu()->AddItem("-");
    T3 = &T1->Submenu()->AddItem("フェイト(&0)", [this] { T3Click(); });
    T4 = &T1->Submenu()->AddItem("フェイトの数を増やす(&U)", [this] { T4Click(); });
    T5 = &T1->Submenu()->AddItem("フェイトの数を減らす(&D)", [this] { T5Click(); });
    N8 = &T1->Submenu()->AddItem("-");
    T6 = &T1->Submenu()->AddItem("修正１(&1)", [this] { T6Click(); });
    T7 = &T1->Submenu()->AddItem("修正２(&2)", [this] { T7Click(); });
    T8 = &T1->Submenu()->AddItem("修正３(&3)", [this] { T8Click(); });
    N9 = &T1->Submenu()->AddItem("-");
    T9 = &T1->Submenu()->AddItem("ステータスの変更を発言する(&S)", [this] { T9Click(); });
    N11 = &T1->Submenu()->AddItem("-");
    T10 = &T1->Submenu()->AddItem("次の手番(&N)", [this] { T10Click(); });
    T11 = &T1->Submenu()->AddItem("イニシアティブ順に並べる(&I)", [this] { T11Click(); });
    T12 = &T1->Submenu()->AddItem("手番の設定(&K)", [this] { T12Click(); });
    T11->SetChecked(true);
    auto ctrl = [](WORD vk, bool shift = false) { return ui::Shortcut{vk, true, shift}; };
    // The count goes on changing while its key is held, as an arrow does
    // in the count's box; the switches and the round act once a press.
    auto step = [](WORD vk, bool shift = false) { return ui::Shortcut{vk, true, shift, false, true}; };
    N3->SetShortcut("Ctrl+R", {ctrl('R')});
    T2->SetShortcut("Ctrl+F", {ctrl('F')});
    T3->SetShortcut("Ctrl+0", {ctrl('0'), ctrl(VK_NUMPAD0)});
    T4->SetShortcut("Ctrl++", {step(VK_OEM_PLUS), step(VK_OEM_PLUS, true), step(VK_ADD)});
    T5->SetShortcut("Ctrl+-", {step(VK_OEM_MINUS), step(VK_OEM_MINUS, true), step(VK_SUBTRACT)});
    T6->SetShortcut("Ctrl+1", {ctrl('1'), ctrl(VK_NUMPAD1)});
    T7->SetShortcut("Ctrl+2", {ctrl('2'), ctrl(VK_NUMPAD2)});
    T8->SetShortcut("Ctrl+3", {ctrl('3'), ctrl(VK_NUMPAD3)});
    // "Next": no box of the window takes Ctrl+N, and it acts once a press,
    // as the round's key does.
    T10->SetShortcut("Ctrl+N", {ctrl('N')});

    // Help, as in any Windows program: the guide on F1, and the About box.
    H1 = &MainMenu1.AddSubmenu("ヘルプ(&H)");
    H2 = &H1->Submenu()->AddItem("使い方ガイド(&H)", [this] { H2Click(); });
    N10 = &H1->Submenu()->AddItem("-");
    A2 = &H1->Submenu()->AddItem("バージョン情報(&A)", [this] { A2Click(); });
    H2->SetShortcut("F1", {ui::Shortcut{VK_F1}});

    A1 = &PopupMenu1.AddItem("編集(&E)");
    D1 = &PopupMenu1.AddItem("削除(&D)");
    D2 = &PopupMenu2.AddItem("削除(&D)");
}

bool TMainForm::Create(bool deferGmList) {
    BuildMenus();
    if (!ui::Form::Create(nullptr, "Karvelo : プロセス設定なし", mainform::kClientWidth, mainform::kClientHeight,
                          ui::FormStyle::Sizeable, &MainMenu1))
        return false;
    SetMainWindow(true);
    gmListWidth_ = Scale(mainform::kGmListWidth);
    bottomHeight_ = Scale(mainform::kBottomHeight);
    if (!CreateControls()) return false;
    if (!deferGmList && !CreateGmList()) return false;
    FormCreate();
    AttachHandlers();
    // The next turn starts by typing.
    FocusSearchBox();
    return true;
}

void TMainForm::AttachHandlers() {
    A1->onClick = [this] { A1Click(); };
    D1->onClick = [this] { D1Click(); };
    D2->onClick = [this] { D2Click(); };
    N3->onClick = [this] { N3Click(); };
    C2->onClick = [this] { C2Click(); };
    R1->onClick = [this] { R1Click(); };

    ListBox1.onSelectionChanged = [this] { ListBox1Click(); };
    ListBox1.onDoubleClick = [this] {
        // A status command's preview row is no macro to send.
        if (!statusMode_) Button1Click(&ListBox1);
    };
    ListBox1.onEnter = [this](bool shift) { SendSelectedMacro(shift); };
    ListBox1.onCharacter = [this](wchar_t ch) {
        // "/" goes to the search box, as in a web page (the full-width one
        // comes with the input method on).
        if (ch != L'/' && ch != L'／') return false;
        FocusSearchBox();
        return true;
    };
    SearchBox1.onChange = [this] { SearchBox1Change(); };
    SearchBox1.onEnter = [this](bool shift) {
        if (statusMode_) ApplyStatusCommand();
        else SendSelectedMacro(shift);
    };
    // The command box may hold a line edited by hand: Ctrl+Enter sends it
    // as the large button does (Enter alone stays what it was).
    Memo1.onCtrlEnter = [this] { Button1Click(&Button1); };
    Button1.onClick = [this] { Button1Click(&Button1); };
    Button2.onClick = [this] { Button1Click(&Button2); };
    CheckBox2.onClick = [this] { CheckBox2Click(); };
    for (ui::CheckBox* c : {&CheckBox1, &CheckBox3, &CheckBox4, &CheckBox5}) c->onClick = [this] { CheckBox3Click(); };
    for (TDialSpinEdit* e : {&FateDSE, &B1DSE, &B2DSE, &B3DSE, &B1BDSE, &B2BDSE, &B3BDSE})
        e->OnChange = [this] { CheckBox3Click(); };
    for (ui::Edit* e : {&Edit1, &Edit2, &Edit3}) e->onChange = [this] { CheckBox3Click(); };

    HPDSE.OnChange = [this] { HPDSEChange(); };
    MPDSE.OnChange = [this] { MPDSEChange(); };
    FPDSE.OnChange = [this] { FPDSEChange(); };
    FMPDSE.OnChange = [this] { FMPDSEChange(); };
    MHPDSE.OnChange = [this] { MHPDSEChange(); };
    MMPDSE.OnChange = [this] { MMPDSEChange(); };
    MFPDSE.OnChange = [this] { MFPDSEChange(); };
    MFMPDSE.OnChange = [this] { MFMPDSEChange(); };
    HPLA.onDoubleClick = [this] { HPLADblClick(); };
    MPLA.onDoubleClick = [this] { MPLADblClick(); };
    FPLA.onDoubleClick = [this] { FPLADblClick(); };
    FMPLA.onDoubleClick = [this] { FMPLADblClick(); };

    ListView2.onItemChecked = [this](int row, bool checked) { ListView2Change(row, checked); };
    ListView2.onDoubleClick = [this] { ListView2DblClick(); };

    // A dial spin edit tells its handler alone of a change made by its
    // arrows, its dial or in code (a multi-line EDIT sends its parent no
    // EN_CHANGE for WM_SETTEXT): the session hears of those here.
    for (TDialSpinEdit* e : {&HPDSE, &MHPDSE, &MPDSE, &MMPDSE, &FPDSE, &MFPDSE, &FMPDSE, &MFMPDSE, &FateDSE, &B1DSE,
                             &B2DSE, &B3DSE, &B1BDSE, &B2BDSE, &B3BDSE})
        e->OnChange = [this, handler = e->OnChange] {
            handler();
            SessionChanged();
        };
}

mainform::Input TMainForm::CurrentInput() const {
    Rect client = ClientRect();
    mainform::Input in;
    in.clientWidth = client.Width();
    in.clientHeight = client.Height();
    in.dpi = Dpi();
    in.gmListVisible = gmListVisible_;
    in.gmListWidth = gmListWidth_;
    in.bottomHeight = bottomHeight_;
    in.slashWidth = SlashWidth();
    in.noticeHeight = NoticeText().empty() ? 0 : NoticeLineHeight();
    if (HWND list = ListBox1.Handle()) {
        in.macroRowHeight = std::max(0, static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0)));
        RECT outer, inner;
        if (GetWindowRect(list, &outer) && GetClientRect(list, &inner))
            in.macroListFrame = std::max(0, static_cast<int>((outer.bottom - outer.top) - inner.bottom));
    }
    return in;
}

mainform::Layout TMainForm::CurrentLayout() const { return mainform::Compute(CurrentInput()); }

mainform::Input TMainForm::InputAt(int dpi) const {
    mainform::Input in = CurrentInput();
    const int now = in.dpi;
    for (int* px : {&in.clientWidth, &in.clientHeight, &in.gmListWidth, &in.bottomHeight, &in.slashWidth,
                    &in.noticeHeight, &in.macroRowHeight, &in.macroListFrame})
        *px = ui::RescaleDpi(*px, now, dpi);
    in.menuBarWidth = ui::RescaleDpi(MenuBarWidth(), now, dpi);
    in.dpi = dpi;
    return in;
}

int TMainForm::MenuBarWidth() const {
    HWND h = Handle();
    HMENU menu = h ? GetMenu(h) : nullptr;
    const int count = menu ? GetMenuItemCount(menu) : 0;
    POINT origin{0, 0};
    if (count <= 0 || !ClientToScreen(h, &origin)) return 0;
    // The items side by side, from where the first one starts: where they
    // stand now may be on two lines.
    int width = 0;
    for (int i = 0; i < count; ++i) {
        RECT r{};
        if (!GetMenuItemRect(h, menu, static_cast<UINT>(i), &r)) return 0;
        if (i == 0) width = std::max(0, static_cast<int>(r.left - origin.x));
        width += r.right - r.left;
    }
    return width;
}

mainform::Size TMainForm::FrameOf(mainform::Size client, int dpi) const {
    HWND h = Handle();
    RECT r{0, 0, client.width, client.height};
    AdjustWindowRectExForDpi(&r, static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)), GetMenu(h) != nullptr,
                             static_cast<DWORD>(GetWindowLongW(h, GWL_EXSTYLE)), static_cast<UINT>(dpi));
    return {r.right - r.left, r.bottom - r.top};
}

mainform::Size TMainForm::MinimumClient() const {
    mainform::Input in = CurrentInput();
    in.menuBarWidth = MenuBarWidth();
    return mainform::MinimumClientSize(in);
}

mainform::Size TMainForm::MinimumFrame() const { return FrameOf(MinimumClient(), Dpi()); }

void TMainForm::KeepMinimumSize() {
    HWND h = Handle();
    if (!h || !ListView2.Handle() || IsZoomed(h) || IsIconic(h)) return;
    const mainform::Size min = MinimumClient();
    const Rect client = ClientRect();
    if (client.Width() < min.width || client.Height() < min.height)
        SetClientSize(std::max(client.Width(), min.width), std::max(client.Height(), min.height));
}

int TMainForm::SlashWidth() const {
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, Font());
    SIZE size{};
    GetTextExtentPoint32W(dc, L"/", 1, &size);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    return size.cx;
}

bool TMainForm::CreateControls() {
    // Every control is made where the layout puts it: moving sixty windows
    // once more right after creating them is a good part of the start-up
    // time under Wine.
    HWND h = Handle();
    HFONT font = Font();
    const mainform::Layout L = CurrentLayout();
    bool ok = true;

    auto spin = [&](TDialSpinEdit& e, int id, const Rect& r, std::int64_t min, std::int64_t max) {
        e.SetMinValue(min);
        e.SetMaxValue(max);
        return e.Create(h, id, r.left, r.top, r.Width(), r.Height(), font);
    };
    auto label = [&](ui::Label& l, int id, const Rect& r, const char* caption,
                     ui::TextAlign align = ui::TextAlign::Left) { return l.Create(h, id, r, caption, align, true); };
    const auto& g = L.grid;
    ok &= label(HPLA, idHPLA, g[0], "HP");
    ok &= spin(HPDSE, idHPDSE, g[1], -play::kResourceLimit, play::kResourceLimit);
    ok &= label(HPLB, idHPLB, g[2], "/", ui::TextAlign::Center);
    ok &= spin(MHPDSE, idMHPDSE, g[3], 0, play::kResourceLimit);
    ok &= label(MPLA, idMPLA, g[4], "MP");
    ok &= spin(MPDSE, idMPDSE, g[5], 0, 0);
    ok &= label(MPLB, idMPLB, g[6], "/", ui::TextAlign::Center);
    ok &= spin(MMPDSE, idMMPDSE, g[7], 0, play::kResourceLimit);
    ok &= label(FPLA, idFPLA, g[8], "FP");
    ok &= spin(FPDSE, idFPDSE, g[9], 0, 0);
    ok &= label(FPLB, idFPLB, g[10], "/", ui::TextAlign::Center);
    ok &= spin(MFPDSE, idMFPDSE, g[11], 0, play::kResourceLimit);
    ok &= label(FMPLA, idFMPLA, g[12], "FMP");
    ok &= spin(FMPDSE, idFMPDSE, g[13], 0, 0);
    ok &= label(FMPLB, idFMPLB, g[14], "/", ui::TextAlign::Center);
    ok &= spin(MFMPDSE, idMFMPDSE, g[15], 0, play::kResourceLimit);

    ok &= SearchBox1.Create(h, idSearchBox1, L.searchBox1);
    ok &= ListBox1.Create(h, idListBox1, L.listBox1);
    ok &= Splitter2.Create(h, idSplitter2, L.splitter2, ui::Splitter::Orientation::Horizontal);

    ok &= Memo1.Create(h, idMemo1, L.memo1, "", {.multiLine = true, .wantReturn = false});
    ok &= Button1.Create(h, idButton1, L.button1, "貼りつけ");
    ok &= CheckBox1.Create(h, idCheckBox1, L.checkBox1, "フェイト");
    ok &= spin(FateDSE, idFateDSE, L.fateDSE, 0, play::kMaxFateCount);
    ok &= CheckBox2.Create(h, idCheckBox2, L.checkBox2, "入れ替え");
    ok &= Button2.Create(h, idButton2, L.button2, "直接発言");

    auto bonus = [&](TDialSpinEdit& e, int id, const Rect& r) {
        e.SetShowSign(true);
        e.SetZeroSign("+0");
        return spin(e, id, r, -play::kBonusLimit, play::kBonusLimit);
    };
    const auto& m = L.modifiers;
    ok &= CheckBox3.Create(h, idCheckBox3, m[0].check, "修正１");
    ok &= spin(B1DSE, idB1DSE, m[0].dice, 0, 0);
    ok &= label(Label9, idLabel9, m[0].letters, "d", ui::TextAlign::Center);
    ok &= bonus(B1BDSE, idB1BDSE, m[0].bonus);
    ok &= Edit1.Create(h, idEdit1, m[0].note, "");
    ok &= CheckBox4.Create(h, idCheckBox4, m[1].check, "修正２");
    ok &= spin(B2DSE, idB2DSE, m[1].dice, 0, 0);
    ok &= label(Label10, idLabel10, m[1].letters, "d", ui::TextAlign::Center);
    ok &= bonus(B2BDSE, idB2BDSE, m[1].bonus);
    ok &= Edit2.Create(h, idEdit2, m[1].note, "");
    ok &= CheckBox5.Create(h, idCheckBox5, m[2].check, "修正３");
    ok &= spin(B3DSE, idB3DSE, m[2].dice, 0, 0);
    ok &= label(Label11, idLabel11, m[2].letters, "d", ui::TextAlign::Center);
    ok &= bonus(B3BDSE, idB3BDSE, m[2].bonus);
    ok &= Edit3.Create(h, idEdit3, m[2].note, "限界突破");

    ok &= ListView2.Create(h, idListView2, L.listView2,
                           {.checkBoxes = true, .rowSelect = true, .showSelectionAlways = false});
    if (!ok) return false;

    SearchBox1.SetList(&ListBox1);
    SearchBox1.SetCueBanner("マクロを検索（Ctrl+F）");

    ListView2.AddColumn("修正名(現在:1ターン目)", FillColumnWidth());
    ListView2.AddColumn("修正値", Scale(kEffectColumn), ui::TextAlign::Center);
    ListView2.AddColumn("残り", Scale(kLeftColumn), ui::TextAlign::Right);
    ListView2.SetPopupMenu(&PopupMenu1);

    // The notice line: several lines of text, framed, made hidden.
    if (!Label12.Create(h, idLabel12, Rect{}, "")) return false;
    Label12.SetVisible(false);
    SetWindowLongPtrW(Label12.Handle(), GWL_EXSTYLE,
                      GetWindowLongPtrW(Label12.Handle(), GWL_EXSTYLE) | WS_EX_STATICEDGE);
    Label12.onClick = [this] {
        for (Notice kind :
             {Notice::Session, Notice::Resume, Notice::Target, Notice::Instance, Notice::Compose, Notice::Keys})
            SetNotice(kind, {});
    };

    Splitter2.onMoved = [this](int y) {
        bottomHeight_ = mainform::BottomHeightForSplitter(CurrentInput(), y);
        Relayout();
    };
    return true;
}

bool TMainForm::CreateGmList() {
    if (ListView1.Handle()) return true;
    HWND h = Handle();
    if (!h) return false;
    const mainform::Layout L = CurrentLayout();
    bool ok = ListView1.Create(h, idListView1, L.listView1,
                               {.rowSelect = true, .showSelectionAlways = true, .visible = false});
    ok &= Splitter1.Create(h, idSplitter1, L.splitter1, ui::Splitter::Orientation::Vertical, false);
    if (!ok) return false;
    // At the head of the tab order, where they stand in the window's design,
    // also when they are made after the other controls.
    SetWindowPos(ListView1.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(Splitter1.Handle(), ListView1.Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    ListView1.AddColumn("名前", Scale(kNameColumn));
    ListView1.AddColumn("HP", Scale(kParamColumn), ui::TextAlign::Center);
    ListView1.AddColumn("MP", Scale(kParamColumn), ui::TextAlign::Center);
    // The initiative, under the name of the variable it is taken from.
    ListView1.AddColumn(InitiativeHeader(FPlay.InitiativeName()), Scale(kParamColumn), ui::TextAlign::Center);
    ListView1.SetPopupMenu(&PopupMenu2);
    ListView1.onItemSelected = [this](int row, bool selected) { ListView1SelectItem(row, selected); };
    ListView1.onCellDoubleClick = [this](int row, int column) { ListView1CellDoubleClick(row, column); };
    ListView1.onKeyDown = [this](WORD vk) { return ListView1KeyDown(vk); };
    ListView1.onCellEdited = [this](int row, int column, const std::string& text) {
        ListView1CellEdited(row, column, text);
    };
    Splitter1.onMoved = [this](int x) {
        gmListWidth_ = mainform::GmListWidthForSplitter(CurrentInput(), x);
        Relayout();
    };
    return true;
}

void TMainForm::SetDialogs(TDestEditForm* destEditForm, TCharactorForm* charactorForm, TBuffForm* buffForm) {
    FDestEditForm = destEditForm;
    FCharactorForm = charactorForm;
    FBuffForm = buffForm;
}

// ---------------------------------------------------------------- layout

void TMainForm::Relayout() {
    if (!Handle() || !ListView2.Handle()) return;
    const mainform::Layout L = CurrentLayout();

    ListView1.SetBounds(L.listView1);
    Splitter1.SetBounds(L.splitter1);
    // clang-format off
    HWND grid[16] = {HPLA.Handle(),  HPDSE.Handle(),  HPLB.Handle(),  MHPDSE.Handle(),
                     MPLA.Handle(),  MPDSE.Handle(),  MPLB.Handle(),  MMPDSE.Handle(),
                     FPLA.Handle(),  FPDSE.Handle(),  FPLB.Handle(),  MFPDSE.Handle(),
                     FMPLA.Handle(), FMPDSE.Handle(), FMPLB.Handle(), MFMPDSE.Handle()};
    // clang-format on
    for (size_t i = 0; i < 16; ++i) Place(grid[i], L.grid[i]);
    SearchBox1.SetBounds(L.searchBox1);
    ListBox1.SetBounds(L.listBox1);
    Splitter2.SetBounds(L.splitter2);
    Memo1.SetBounds(L.memo1);
    Button1.SetBounds(L.button1);
    CheckBox1.SetBounds(L.checkBox1);
    Place(FateDSE.Handle(), L.fateDSE);
    CheckBox2.SetBounds(L.checkBox2);
    Button2.SetBounds(L.button2);
    ui::CheckBox* checks[3] = {&CheckBox3, &CheckBox4, &CheckBox5};
    TDialSpinEdit* dice[3] = {&B1DSE, &B2DSE, &B3DSE};
    ui::Label* letters[3] = {&Label9, &Label10, &Label11};
    TDialSpinEdit* bonuses[3] = {&B1BDSE, &B2BDSE, &B3BDSE};
    ui::Edit* notes[3] = {&Edit1, &Edit2, &Edit3};
    for (size_t k = 0; k < 3; ++k) {
        checks[k]->SetBounds(L.modifiers[k].check);
        Place(dice[k]->Handle(), L.modifiers[k].dice);
        letters[k]->SetBounds(L.modifiers[k].letters);
        Place(bonuses[k]->Handle(), L.modifiers[k].bonus);
        notes[k]->SetBounds(L.modifiers[k].note);
    }
    ListView2.SetBounds(L.listView2);
    ListView2.SetColumnWidth(0, FillColumnWidth());
    FitColumns();
    // The line's frame inside the strip, a margin from the window's edges.
    const int inset = L.notice.Height() > 0 ? Scale(mainform::kNoticeMargin) : 0;
    Label12.SetBounds(
        Rect{L.notice.left + inset, L.notice.top + inset, L.notice.right - inset, L.notice.bottom - inset});
    // Controls that moved are painted afresh, and so is the ground they left:
    // Wine keeps the old bits of a moved child otherwise.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // The splitters' places and the mode are part of the session.
    SessionChanged();
}

int TMainForm::FillColumnWidth() const {
    // The name column fills what the two fixed columns leave.
    RECT lc;
    GetClientRect(ListView2.Handle(), &lc);
    int fixed = ListView2.ColumnCount() >= 3 ? ListView2.ColumnWidth(1) + ListView2.ColumnWidth(2)
                                             : Scale(kEffectColumn) + Scale(kLeftColumn);
    return std::max(0, static_cast<int>(lc.right) - fixed);
}

void TMainForm::FitColumns() {
    HWND list = ListView1.Handle();
    if (!list || ListView1.ColumnCount() < 4) return;
    // Every text whole: each value column as wide as its widest value (or
    // header) needs, and the name column as the longest name needs and
    // whatever else the value columns leave; a list narrowed below that
    // scrolls rather than cut a name short.
    auto widthOf = [&](const std::string& sjis) {
        const std::wstring w = text::SjisToWide(sjis);
        return static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(w.c_str())));
    };
    std::array<int, 4> widest{widthOf("名前"), widthOf("HP"), widthOf("MP"), 0};
    for (int row = 0; row < ListView1.Count(); ++row)
        for (int column = 0; column < 4; ++column)
            widest[static_cast<std::size_t>(column)] =
                std::max(widest[static_cast<std::size_t>(column)], widthOf(ListView1.Cell(row, column)));
    const int margin = Scale(kCellMargin);
    // The values are centred in theirs: a narrower margin does. The
    // initiative's header is wider than its numbers, and a header pads its
    // text more than a cell does.
    const int hp = widest[1] + Scale(kValueMargin), mp = widest[2] + Scale(kValueMargin);
    const int initiative =
        std::max(widest[3] + Scale(kValueMargin), widthOf(ListView1.ColumnCaption(3)) + Scale(kHeaderMargin));
    RECT client{};
    GetClientRect(list, &client);
    const int name = std::max(widest[0] + margin, static_cast<int>(client.right) - hp - mp - initiative);
    if (hp != ListView1.ColumnWidth(1)) ListView1.SetColumnWidth(1, hp);
    if (mp != ListView1.ColumnWidth(2)) ListView1.SetColumnWidth(2, mp);
    if (initiative != ListView1.ColumnWidth(3)) ListView1.SetColumnWidth(3, initiative);
    if (name != ListView1.ColumnWidth(0)) ListView1.SetColumnWidth(0, name);
}

void TMainForm::SetColumnWidths() {
    FitColumns();
    ListView2.SetColumnWidth(1, Scale(kEffectColumn));
    ListView2.SetColumnWidth(2, Scale(kLeftColumn));
}

void TMainForm::OnResize(int, int) { Relayout(); }

void TMainForm::OnDpiChanged(int oldDpi, int newDpi) {
    mainform::Input in = CurrentInput();
    in.dpi = newDpi;
    in.gmListWidth = ui::RescaleDpi(gmListWidth_, oldDpi, newDpi);
    in.bottomHeight = ui::RescaleDpi(bottomHeight_, oldDpi, newDpi);
    const mainform::Splits splits = mainform::RaiseSplits(in);
    gmListWidth_ = splits.gmListWidth;
    bottomHeight_ = splits.bottomHeight;
    SetColumnWidths();
    Relayout();
    // The rectangle the system suggests for the new scale was held to the
    // minimum as the window took it; the list's rows, measured again in the
    // new font, may ask for more.
    KeepMinimumSize();
}

void TMainForm::ChangeWidth(int delta) {
    HWND h = Handle();
    if (!h || delta == 0) return;
    if (IsZoomed(h) || IsIconic(h)) {
        Relayout();
        return;
    }
    Rect client = ClientRect();
    SetClientSize(std::max(0, client.Width() + delta), client.Height());
    Relayout();
}

LRESULT TMainForm::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY && !destroyed_) {
        destroyed_ = true;
        UnregisterHotKey(Handle(), kFrontHotKey);
        UnregisterHotKey(Handle(), kSendHotKey);
        FormDestroy();
    }
    if (msg == WM_HOTKEY) {
        if (wParam == kFrontHotKey) FrontHotKey();
        if (wParam == kSendHotKey) SendHotKey();
        return 0;
    }
    if (msg == WM_INITMENUPOPUP && T1 && reinterpret_cast<HMENU>(wParam) == T1->Submenu()->Handle()) {
        // The turn's check boxes, as the menu opens.
        T3->SetChecked(CheckBox1.Checked());
        T6->SetChecked(CheckBox3.Checked());
        T7->SetChecked(CheckBox4.Checked());
        T8->SetChecked(CheckBox5.Checked());
    }
    if (msg == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == Label12.Handle() && Label12.Handle()) {
        // The notice line in the colours of a tooltip, to be seen.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        SetBkColor(dc, GetSysColor(COLOR_INFOBK));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_INFOBK));
    }
    if (msg == WM_GETMINMAXINFO && ListView2.Handle()) {
        // Every resize, by the user or in code, is held to it: the system
        // asks for it before it sizes the window.
        const mainform::Size min = MinimumFrame();
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, min.width);
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, min.height);
        return 0;
    }
    LRESULT result = 0;
    if (FSession && FSession->Intercept(msg, wParam, lParam, result)) return result;
    result = ui::Form::HandleMessage(msg, wParam, lParam);
    if (FSession) FSession->Observe(msg, wParam, lParam);
    return result;
}

void TMainForm::SessionChanged() {
    if (FSession) FSession->Touch();
}

void TMainForm::SetNotice(Notice kind, std::string sjis) {
    std::string& slot = notices_[static_cast<std::size_t>(kind)];
    if (slot == sjis) return;
    const bool wasShown = !NoticeText().empty();
    slot = std::move(sjis);
    const std::string text = NoticeText();
    Label12.SetText(text);
    Label12.SetVisible(!text.empty());
    // The line's height follows its text; the rest of the window moves only
    // when the line appears, goes or changes its number of lines. The
    // window grows when the line would take the macro list's last rows.
    if (wasShown || !text.empty()) {
        Relayout();
        KeepMinimumSize();
    }
}

std::string TMainForm::NoticeText() const {
    std::string text;
    for (const std::string& notice : notices_) {
        if (notice.empty()) continue;
        if (!text.empty()) text += "　";
        text += "※ " + notice;
    }
    if (!text.empty()) text += "（クリックで閉じます）";
    return text;
}

int TMainForm::NoticeLineHeight() const {
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, Font());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int inset = Scale(mainform::kNoticeMargin);
    // The static control's edge takes a pixel on each side.
    RECT r{0, 0, std::max(1, ClientRect().Width() - 2 * inset - 2), 0};
    const std::wstring text = text::SjisToWide(NoticeText());
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    const int lineHeight = std::max<int>(1, tm.tmHeight);
    const int lines = (r.bottom - r.top + lineHeight - 1) / lineHeight;
    return mainform::NoticeHeight(lines, lineHeight, Dpi()) + 2;
}

// ---------------------------------------------------------------- handlers

void TMainForm::FormCreate() { UpdateRoundCaption(); }

void TMainForm::FormDestroy() {
    // No handler may reach the characters while they go.
    ListView1.onItemSelected = nullptr;
    ListView2.onItemChecked = nullptr;
    ListBox1.onSelectionChanged = nullptr;
    SearchBox1.onChange = nullptr;
    FPlay.Clear();
}

void TMainForm::N2Click() { Close(); }

void TMainForm::S1Click() {
    if (!FDestEditForm) return;
    FDestEditForm->Execute();
    SetText("Karvelo : " + FDestEditForm->DestName());
    if (FDestEditForm->Target().DestWnd != delivery::kNoWindow) SetNotice(Notice::Target, {});
}

void TMainForm::C1Click() {
    if (!FCharactorForm) return;
    FCharactorForm->OnAddCharactor = [this] { AddCharactor(); };
    // A character in play whose entry is renamed comes back from the file
    // under its new name, and OK on it keeps what play did to it.
    FCharactorForm->SetOnEntryRenamed([this](const std::string& from, const std::string& to) {
        FPlay.RenameEntry(from, to);
        SessionChanged();
    });
    if (!FCharactorForm->Execute(GMG1->Checked())) return;
    if (ListView1.SelectedIndex() < 0) {
        // Characters may be there with none current (a resume whose current
        // character's file was gone): the one chosen is shown, not the first.
        FPlay.Select(AddDialogCharactor());
        ListView1.SetSelected(FPlay.Current(), true);
    } else {
        const int current = FPlay.Current();
        if (!FPlay.Charactor(current)) return;
        const std::string entry = DialogEntry();
        const std::string inPlay = FPlay.EntryOf(current);
        // The character in play, opened to fix a macro, keeps what the night
        // did to it, also when the fix went to another entry with "別名で保存"
        // (its own file could not be written); another character takes its
        // place afresh.
        const bool keepPlay = !inPlay.empty() && (entry == inPlay || FCharactorForm->OpenOrigin() == inPlay);
        FPlay.Replace(current, FCharactorForm->Data(), entry, keepPlay);
        // The rows show the replaced character's name, resources and
        // initiative (which may move it in the order); the edits below
        // refresh its row only when a shown value happens to change.
        FillGmList();
    }
    SelectCharactor(FPlay.Current());
}

std::string TMainForm::DialogEntry() const {
    if (!FCharactorForm) return {};
    return FCharactorForm->CurrentName().empty() ? FCharactorForm->OpenName() : FCharactorForm->CurrentName();
}

void TMainForm::X1Click() {
    const TDecodedTRPGCharactorData* c = FPlay.CurrentCharactor();
    const TTRPGCharactorData* stored = FPlay.StoredOf(FPlay.Current());
    if (!c || !stored || !FExportForm) return;
    TTRPGCharactorData record;
    record.Assign(stored);
    // The name and the resources as they stand now, in play.
    c->TBaceTRPGCharactorData::AssignTo(&record);
    FExportForm->Execute(record, FPlay.InitiativeOf(FPlay.Current()));
}

void TMainForm::AddCharactor() { AddDialogCharactor(); }

int TMainForm::AddDialogCharactor() {
    if (!FCharactorForm) return -1;
    // Row i and character i stay together: a character that cannot be
    // decoded is not added, and gets no row. It takes its place in the
    // order of play.
    const int index = FPlay.Add(FCharactorForm->Data(), DialogEntry());
    FillGmList();
    return index;
}

void TMainForm::SelectCharactor(int index) {
    FPlay.Select(index);
    ShowCharactor();
    PickFirstMatch();
}

void TMainForm::PickFirstMatch() {
    // While the box holds words, its first match is picked, as at a
    // keystroke; with none, no macro is (nor composed).
    if (!statusMode_ && !text::SearchQuery(SearchBox1.Text()).Empty() && ListBox1.Count() > 0) {
        PickRow(0);
        ComposeCommand();
    }
}

void TMainForm::ShowCharactor() {
    const TDecodedTRPGCharactorData* c = FPlay.CurrentCharactor();
    if (!c) return;
    {
        const ScopedFlag showing(showingCharactor_);
        HPLA.SetText(c->HP_Name());
        MPLA.SetText(c->MP_Name());
        FPLA.SetText(c->FP_Name());
        FMPLA.SetText(c->FMP_Name());
        ShowParam(c->HP_Type(), HPDSE, MHPDSE, HPLA, HPLB, c->HP_Now(), c->HP_Max());
        ShowParam(c->MP_Type(), MPDSE, MMPDSE, MPLA, MPLB, c->MP_Now(), c->MP_Max());
        ShowParam(c->FP_Type(), FPDSE, MFPDSE, FPLA, FPLB, c->FP_Now(), c->FP_Max());
        ShowParam(c->FMP_Type(), FMPDSE, MFMPDSE, FMPLA, FMPLB, c->FMP_Now(), c->FMP_Max());

        macros_.Clear();
        macros_.Reserve(static_cast<std::size_t>(c->Message().Count()));
        for (int i = 0; i < c->Message().Count(); ++i) macros_.Add(c->Message().Items(i)->Text());
        // The search box keeps its words: a GM looking for one kind of roll
        // walks through the characters with them; a status command is
        // previewed for the character now current.
        if (status::IsCommand(SearchBox1.Text())) ShowStatusPreview();
        else ShowMacros(text::SearchQuery(SearchBox1.Text()));
    }
    FillBuffItems();
}

void TMainForm::ShowMacros(const text::SearchQuery& query) {
    statusMode_ = false;
    ListBox1.ReplaceItems(macros_.Matching(query), macros_.Texts());
    ListBox1.SetSelectedIndex(ListBox1.RowOf(FPlay.PickedMacro()));
}

void TMainForm::ShowParam(TTRPGParamCodes type, TDialSpinEdit& nowEdit, TDialSpinEdit& maxEdit, ui::Label& nameLabel,
                          ui::Label& slashLabel, std::int32_t now, std::int32_t max) {
    ShowHwnd(nowEdit.Handle(), type != tpcNone);
    nameLabel.SetVisible(type != tpcNone);
    ShowHwnd(maxEdit.Handle(), type == tpcNowMax);
    slashLabel.SetVisible(type == tpcNowMax);
    nowEdit.SetValue(now);
    maxEdit.SetValue(max);
}

std::string TMainForm::ParamText(TTRPGParamCodes type, std::int32_t now, std::int32_t max) {
    switch (type) {
        case tpcNowMax:
            return std::to_string(now) + "/" + std::to_string(max);
        case tpcNow:
            return std::to_string(now);
        default:
            return {};
    }
}

void TMainForm::UpdateCharactorItem(int row) {
    if (SetCharactorCells(row)) FitColumns();
}

bool TMainForm::SetCharactorCells(int row) {
    const TDecodedTRPGCharactorData* c = FPlay.Charactor(row);
    if (!c) return false;
    const std::string hp = ParamText(c->HP_Type(), c->HP_Now(), c->HP_Max());
    const std::string mp = ParamText(c->MP_Type(), c->MP_Now(), c->MP_Max());
    const std::optional<std::int32_t> value = FPlay.InitiativeOf(row);
    const std::string initiative = value ? std::to_string(*value) : std::string();
    const bool changed = ListView1.Cell(row, 0) != c->Name() || ListView1.Cell(row, 1) != hp ||
                         ListView1.Cell(row, 2) != mp || ListView1.Cell(row, 3) != initiative;
    ListView1.SetCell(row, 0, c->Name());
    ListView1.ClearSubItems(row);
    ListView1.SetCell(row, 1, hp);
    ListView1.SetCell(row, 2, mp);
    ListView1.SetCell(row, 3, initiative);
    return changed;
}

void TMainForm::UpdateBuffItem(int row) {
    const TDecodedTRPGCharactorData* c = FPlay.CurrentCharactor();
    const TTRPGBuff* b = c ? c->Buffs().Items(row) : nullptr;
    if (!b) return;
    ListView2.SetCell(row, 0, b->Name());
    ListView2.ClearSubItems(row);
    std::string firstTag = b->Tags().Empty() ? std::string() : b->Tags()[0];
    ListView2.SetCell(row, 1, firstTag + DicePairText(b->EffectDices(), b->EffectVal(), "d"));
    ListView2.SetCell(row, 2, b->Left() > 0 ? std::to_string(b->Left()) + "R" : std::string("永久"));
    ListView2.SetChecked(row, b->Checked());
}

void TMainForm::FillBuffItems() {
    ListView2.BeginUpdate();
    {
        // Filling the rows' check boxes must not come back as the user's ticks.
        ui::DetachGuard guard(ListView2.onItemChecked);
        ListView2.Clear();
        if (const TDecodedTRPGCharactorData* c = FPlay.CurrentCharactor()) {
            for (int i = 0; i < c->Buffs().Count(); ++i) UpdateBuffItem(ListView2.AddRow(""));
        }
    }
    ListView2.EndUpdate();
}

void TMainForm::PLP1Click(ui::MenuItem& sender) {
    struct GmMode {
        TMainForm& form;
        ~GmMode() { form.FPlay.SetGmMode(form.GMG1->Checked()); }
    } mode{*this};
    const int change = mainform::ModeWidthChange(gmListWidth_, Dpi());
    bool mustNotShrink = false;
    int widen = 0;
    if (&sender == PLP1) {
        if (PLP1->Checked()) mustNotShrink = true;
        PLP1->SetChecked(true);
    }
    if (&sender == GMG1) {
        if (!GMG1->Checked()) widen = change;
        GMG1->SetChecked(true);
    }
    gmListVisible_ = GMG1->Checked();
    Splitter1.SetVisible(gmListVisible_);
    ListView1.SetVisible(gmListVisible_);
    if (widen) ChangeWidth(widen);
    if (&sender == PLP1 && !mustNotShrink) ChangeWidth(-change);
    Relayout();
    UpdateRoundCaption();
}

void TMainForm::ListView1SelectItem(int row, bool selected) {
    if (selected) SelectCharactor(row);
}

void TMainForm::UpdateRoundCaption() {
    std::string caption = "修正名(現在:";
    caption += std::to_string(static_cast<std::int64_t>(FPlay.Round()) + 1);
    caption += "ターン目";
    // In GM mode, once 次の手番 has given someone the turn: whose it is.
    if (GMG1 && GMG1->Checked()) {
        if (const TDecodedTRPGCharactorData* holder = FPlay.Charactor(FPlay.TurnHolder()))
            caption += "・" + holder->Name() + "の手番";
    }
    caption += ")";
    ListView2.SetColumnCaption(0, caption);
}

// ---------------------------------------------------------------- macro list and sending

void TMainForm::ComposeCommand() {
    const std::optional<ComposeResult> result = FPlay.Compose();
    if (!result) return;
    Label9.SetText(result->Letters);
    Label10.SetText(result->Letters);
    Label11.SetText(result->Letters);
    Memo1.SetText(result->Text);
    // Before the line is sent: what it leaves out, how to write its macro.
    SetNotice(Notice::Compose, result->Warning);
}

void TMainForm::PickRow(int row) {
    ListBox1.SetSelectedIndex(row);
    SyncPick();
}

void TMainForm::SyncPick() { FPlay.PickMacro(SelectedMacro()); }

void TMainForm::ListBox1Click() {
    // The preview rows of a status command are no macros.
    if (statusMode_) return;
    SyncPick();
    ComposeCommand();
}

int TMainForm::SelectedMacro() const { return ListBox1.ItemAt(ListBox1.SelectedIndex()); }

void TMainForm::SearchBox1Change() {
    const std::string line = SearchBox1.Text();
    if (status::IsCommand(line)) {
        ShowStatusPreview();
        return;
    }
    const text::SearchQuery query(line);
    if (statusMode_) {
        // Back from a status command: the macros again, the one picked
        // before it still picked.
        ShowMacros(query);
    } else {
        ListBox1.ShowItems(macros_.Matching(query), macros_.Texts());
    }
    SyncPick();
    // An emptied box shows every macro again, the one picked still picked.
    if (query.Empty() || ListBox1.Count() == 0) return;
    PickRow(0);
    ComposeCommand();
}

void TMainForm::SendSelectedMacro(bool shift) {
    // Without a picked macro the command box holds an older line (of another
    // search, or of another character): Enter must not send that.
    if (SelectedMacro() < 0) {
        MessageBeep(MB_OK);
        return;
    }
    Button1Click(shift ? &Button2 : &Button1);
}

void TMainForm::FocusSearchBox() {
    SearchBox1.SelectAll();
    FocusChild(SearchBox1.Handle());
}

TurnSettings TMainForm::ReadTurn() const {
    TurnSettings turn;
    turn.FateOn = CheckBox1.Checked();
    turn.FateCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(FateDSE.Value(), 0, play::kMaxFateCount));
    const ui::CheckBox* on[3] = {&CheckBox3, &CheckBox4, &CheckBox5};
    const TDialSpinEdit* dice[3] = {&B1DSE, &B2DSE, &B3DSE};
    const TDialSpinEdit* bonus[3] = {&B1BDSE, &B2BDSE, &B3BDSE};
    const ui::Edit* note[3] = {&Edit1, &Edit2, &Edit3};
    for (std::size_t k = 0; k < 3; ++k) {
        turn.AdHoc[k].On = on[k]->Checked();
        turn.AdHoc[k].Dice =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(dice[k]->Value(), INT32_MIN, INT32_MAX));
        turn.AdHoc[k].Bonus = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(bonus[k]->Value(), -play::kBonusLimit, play::kBonusLimit));
        turn.AdHoc[k].Note = note[k]->Text();
    }
    turn.Swapped = CheckBox2.Checked();
    return turn;
}

void TMainForm::ShowTurn() {
    const ScopedFlag showing(showingTurn_);
    const TurnSettings& turn = FPlay.Turn();
    CheckBox1.SetChecked(turn.FateOn);
    FateDSE.SetValue(turn.FateCount);
    ui::CheckBox* on[3] = {&CheckBox3, &CheckBox4, &CheckBox5};
    TDialSpinEdit* dice[3] = {&B1DSE, &B2DSE, &B3DSE};
    TDialSpinEdit* bonus[3] = {&B1BDSE, &B2BDSE, &B3BDSE};
    ui::Edit* note[3] = {&Edit1, &Edit2, &Edit3};
    for (std::size_t k = 0; k < 3; ++k) {
        on[k]->SetChecked(turn.AdHoc[k].On);
        dice[k]->SetValue(turn.AdHoc[k].Dice);
        bonus[k]->SetValue(turn.AdHoc[k].Bonus);
        note[k]->SetText(turn.AdHoc[k].Note);
    }
    CheckBox2.SetChecked(turn.Swapped);
    Button1.SetText(turn.Swapped ? "直接発言" : "貼りつけ");
    Button2.SetText(turn.Swapped ? "貼りつけ" : "直接発言");
}

void TMainForm::CheckBox3Click() {
    if (showingTurn_) return;
    FPlay.SetTurn(ReadTurn());
    ComposeCommand();
}

void TMainForm::Button1Click(const void* sender) {
    bool pressEnter = false;
    if (sender == &Button1 || sender == &Button2) {
        const ui::Button& button = *static_cast<const ui::Button*>(sender);
        pressEnter = button.Text() == "直接発言";
    }
    SendLine(Memo1.Text(), pressEnter);
    // The next turn starts by typing, once the user is back from the client.
    FocusSearchBox();
}

void TMainForm::SendLine(const std::string& text, bool pressEnter) {
    if (!FDestEditForm) return;
    const bool found = FDestEditForm->SendText(text, pressEnter);
    // A target found again at the send (restarted, or kept from the last
    // run) may have become the target only now.
    SetText("Karvelo : " + FDestEditForm->DestName());
    if (found) {
        if (FDestEditForm->Target().DestWnd != delivery::kNoWindow) SetNotice(Notice::Target, {});
    } else {
        SetNotice(Notice::Target,
                  "送り先「" + session::TargetName(CapturedTarget()) +
                      "」が見つからないため、送りませんでした。起動し直したときは、次に送るときにまた探します");
    }
}

// ---------------------------------------------------------------- status commands

void TMainForm::ShowStatusPreview() {
    statusMode_ = true;
    const PlayTable::StatusPreview preview = FPlay.PreviewStatus(SearchBox1.Text());
    ListBox1.BeginUpdate();
    ListBox1.Clear();
    for (const std::string& row : preview.rows) ListBox1.Add(row);
    ListBox1.EndUpdate();
}

void TMainForm::ApplyStatusCommand() {
    const PlayTable::StatusPreview applied = FPlay.ApplyStatus(SearchBox1.Text());
    if (!applied.valid) {
        MessageBeep(MB_OK);
        return;
    }
    if (applied.target == FPlay.Current()) {
        for (int k = 0; k < ParamCount; ++k) ShowResource(k);
    }
    // An initiative changed may move the character in the order.
    FillGmList();
    SessionChanged();
    // Done: the box empties, and the macros come back.
    SearchBox1.SetText("");
    if (T9->Checked()) {
        // Applied whatever becomes of the line: a target that cannot take
        // it raises the delivery's usual error.
        SendLine(applied.announcement, true);
        FocusSearchBox();
    }
}

void TMainForm::T9Click() {
    T9->SetChecked(!T9->Checked());
    SessionChanged();
}

// ---------------------------------------------------------------- the order of play

void TMainForm::FillGmList() {
    if (!ListView1.Handle()) return;
    ui::DetachGuard selecting(ListView1.onItemSelected);
    ListView1.BeginUpdate();
    while (ListView1.Count() > FPlay.Count()) ListView1.DeleteRow(ListView1.Count() - 1);
    while (ListView1.Count() < FPlay.Count()) ListView1.AddRow("");
    // The columns fitted once, below, for all the rows.
    for (int row = 0; row < FPlay.Count(); ++row) SetCharactorCells(row);
    ListView1.ClearSelection();
    if (FPlay.Current() >= 0) ListView1.SetSelected(FPlay.Current(), true);
    ListView1.EndUpdate();
    FitColumns();
    UpdateRoundCaption();
}

void TMainForm::SetInitiativeHeader() {
    if (ListView1.Handle()) ListView1.SetColumnCaption(3, InitiativeHeader(FPlay.InitiativeName()));
}

void TMainForm::ShowTurnHolder() {
    FillGmList();
    ShowCharactor();
    // As a click on its row would: the search box's words pick its first
    // match ("回避" and 次の手番 walk the table).
    PickFirstMatch();
    SessionChanged();
}

void TMainForm::T10Click() {
    if (FPlay.Count() == 0) return;
    FPlay.NextTurn();
    ShowTurnHolder();
}

void TMainForm::T11Click() {
    FPlay.SetOrderByInitiative(!FPlay.OrderByInitiative());
    T11->SetChecked(FPlay.OrderByInitiative());
    FillGmList();
    SessionChanged();
}

void TMainForm::T12Click() {
    if (!FTurnForm) {
        FTurnForm = std::make_unique<TTurnForm>();
        if (!FTurnForm->Create(Handle())) return;
    }
    hotkeys::TurnSetup setup{FPlay.InitiativeName(), frontKey_, sendKey_};
    const hotkeys::TurnSetup before = setup;
    if (!FTurnForm->Execute(setup) || setup == before) return;
    if (setup.initiativeName != before.initiativeName) {
        FPlay.SetInitiativeName(setup.initiativeName);
        SetInitiativeHeader();
        FillGmList();
    }
    SetHotKeys(setup.front, setup.send);
    SessionChanged();
}

void TMainForm::ListView1CellDoubleClick(int row, int column) {
    if (row >= 0 && column == 3) ListView1.EditCell(row, 3);
}

bool TMainForm::ListView1KeyDown(WORD vk) {
    // F2 edits a row in place in every Windows list: here its initiative.
    if (vk != VK_F2 || ListView1.SelectedIndex() < 0) return false;
    ListView1.EditCell(ListView1.SelectedIndex(), 3);
    return true;
}

void TMainForm::ListView1CellEdited(int row, int column, const std::string& text) {
    if (!FPlay.Charactor(row) || column != 3) return;
    std::optional<std::int32_t> value;
    if (!text::TrimBlank(text).empty()) {
        // A number, or what a status command's value may be.
        const status::Value v = FPlay.Evaluate(row, text);
        if (!v.value) {
            ui::ShowErrorBox(Handle(), "「" + text + "」は" + FPlay.InitiativeName() + "にできません：" + v.error);
            return;
        }
        value = static_cast<std::int32_t>(*v.value);
    }
    FPlay.SetInitiative(row, value);
    FillGmList();
    SessionChanged();
}

// ---------------------------------------------------------------- the system-wide keys

void TMainForm::StartHotKeys() {
    hotKeysStarted_ = true;
    RegisterHotKeys();
}

void TMainForm::SetHotKeys(const hotkeys::Key& front, const hotkeys::Key& send) {
    frontKey_ = front;
    sendKey_ = send;
    RegisterHotKeys();
}

void TMainForm::RegisterHotKeys() {
    HWND h = Handle();
    if (!h || !hotKeysStarted_) return;
    UnregisterHotKey(h, kFrontHotKey);
    UnregisterHotKey(h, kSendHotKey);
    std::string taken;
    for (const auto& [id, key, role] : {std::tuple{kFrontHotKey, frontKey_, hotkeys::Role::Front},
                                        std::tuple{kSendHotKey, sendKey_, hotkeys::Role::Send}}) {
        if (!key.on || key.vk == 0) continue;
        const UINT modifiers =
            (key.ctrl ? MOD_CONTROL : 0) | (key.shift ? MOD_SHIFT : 0) | (key.alt ? MOD_ALT : 0) | MOD_NOREPEAT;
        if (!RegisterHotKey(h, id, modifiers, key.vk)) {
            if (!taken.empty()) taken += "　";
            taken += hotkeys::TakenMessage(role, key);
        }
    }
    SetNotice(Notice::Keys, taken);
}

void TMainForm::FrontHotKey() {
    HWND h = Handle();
    if (!h) return;
    if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
    // The program a system-wide key was pressed for may take the front.
    SetForegroundWindow(h);
    FocusSearchBox();
}

void TMainForm::SendHotKey() {
    const std::string line = Memo1.Text();
    if (SelectedMacro() < 0 || text::TrimBlank(line).empty()) {
        MessageBeep(MB_OK);
        return;
    }
    // As the large button: the client it goes to stays in front.
    Button1Click(&Button1);
}

void TMainForm::CheckBox2Click() {
    if (showingTurn_) return;
    bool swapped = CheckBox2.Checked();
    Button1.SetText(swapped ? "直接発言" : "貼りつけ");
    Button2.SetText(swapped ? "貼りつけ" : "直接発言");
    FPlay.SetTurn(ReadTurn());
}

// ---------------------------------------------------------------- resources and the GM list

void TMainForm::ShowResource(int k) {
    const TDecodedTRPGCharactorData* c = FPlay.CurrentCharactor();
    if (!c || k < 0 || k >= ParamCount) return;
    TDialSpinEdit* now[4] = {&HPDSE, &MPDSE, &FPDSE, &FMPDSE};
    TDialSpinEdit* max[4] = {&MHPDSE, &MMPDSE, &MFPDSE, &MFMPDSE};
    const ScopedFlag showing(showingCharactor_);
    if (now[k]->Value() != c->ParamNow(k)) now[k]->SetValue(c->ParamNow(k));
    if (max[k]->Value() != c->ParamMax(k)) max[k]->SetValue(c->ParamMax(k));
}

void TMainForm::NowChange(int k) {
    if (showingCharactor_ || !FPlay.CurrentCharactor() || k < 0 || k >= ParamCount) return;
    TDialSpinEdit* now[4] = {&HPDSE, &MPDSE, &FPDSE, &FMPDSE};
    FPlay.SetNow(k, now[k]->Value());
    ShowResource(k);
    UpdateCharactorItem(FPlay.Current());
}

void TMainForm::MaxChange(int k) {
    if (showingCharactor_ || !FPlay.CurrentCharactor() || k < 0 || k >= ParamCount) return;
    TDialSpinEdit* max[4] = {&MHPDSE, &MMPDSE, &MFPDSE, &MFMPDSE};
    // The current value moves with the maximum.
    FPlay.SetMax(k, max[k]->Value());
    ShowResource(k);
    UpdateCharactorItem(FPlay.Current());
}

void TMainForm::HPDSEChange() { NowChange(0); }
void TMainForm::MPDSEChange() { NowChange(1); }
void TMainForm::FPDSEChange() { NowChange(2); }
void TMainForm::FMPDSEChange() { NowChange(3); }
void TMainForm::MHPDSEChange() { MaxChange(0); }
void TMainForm::MMPDSEChange() { MaxChange(1); }
void TMainForm::MFPDSEChange() { MaxChange(2); }
void TMainForm::MFMPDSEChange() { MaxChange(3); }

void TMainForm::HPLADblClick() { InsertParamText(HPLA.Text(), HPDSE, MHPDSE); }
void TMainForm::MPLADblClick() { InsertParamText(MPLA.Text(), MPDSE, MMPDSE); }
void TMainForm::FPLADblClick() { InsertParamText(FPLA.Text(), FPDSE, MFPDSE); }
void TMainForm::FMPLADblClick() { InsertParamText(FMPLA.Text(), FMPDSE, MFMPDSE); }

void TMainForm::InsertParamText(const std::string& name, TDialSpinEdit& nowEdit, TDialSpinEdit& maxEdit) {
    auto visible = [](HWND h) { return h && (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE); };
    if (!visible(nowEdit.Handle())) return;
    std::string piece = name;
    piece += ' ';
    piece += std::to_string(nowEdit.Value());
    if (visible(maxEdit.Handle())) {
        piece += '/';
        piece += std::to_string(maxEdit.Value());
    }
    std::string box = Memo1.Text();
    bool blank = std::all_of(box.begin(), box.end(), [](char ch) { return static_cast<unsigned char>(ch) < 33; });
    if (blank) {
        Memo1.SetText(piece);
    } else {
        box += ' ';
        box += piece;
        Memo1.SetText(box);
    }
}

void TMainForm::D2Click() {
    const int row = ListView1.SelectedIndex();
    if (row < 0 || !FPlay.Charactor(row)) return;
    FPlay.Remove(row);
    if (FPlay.Current() >= 0) {
        // It held the turn and passed it on: the next one is shown.
        ShowTurnHolder();
        return;
    }
    FillGmList();  // and the round's header
    ClearMacros();
    FillBuffItems();
}

// ---------------------------------------------------------------- modifiers and rounds

void TMainForm::ListView2Change(int row, bool checked) {
    if (FPlay.CheckModifier(row, checked)) ComposeCommand();
}

void TMainForm::ListView2DblClick() { A1Click(); }

void TMainForm::A1Click() {
    const TDecodedTRPGCharactorData* c = FPlay.CurrentCharactor();
    if (!c || !FBuffForm) return;
    const int row = ListView2.SelectedIndex();
    const TTRPGBuff* selected = row >= 0 ? c->Buffs().Items(row) : nullptr;
    FBuffForm->SetBuff(selected);
    FBuffForm->SetTagChoices(nullptr);
    for (int i = 0; i < c->Message().Count(); ++i) {
        for (const std::string& tag : c->Message().Items(i)->Tags()) FBuffForm->TagChoices().Add(tag);
    }
    if (!FBuffForm->Execute()) return;
    // The dialog ran modally; the character is still the current one.
    c = FPlay.CurrentCharactor();
    if (!c) return;
    {
        ui::DetachGuard guard(ListView2.onItemChecked);
        if (selected && c->Buffs().Items(row) == selected) {
            FPlay.ReplaceModifier(row, FBuffForm->Buff());
            UpdateBuffItem(row);
        } else {
            FPlay.AddModifier(FBuffForm->Buff());
            UpdateBuffItem(ListView2.AddRow(""));
        }
    }
    ComposeCommand();
}

void TMainForm::D1Click() {
    const int row = ListView2.SelectedIndex();
    if (!FPlay.CurrentCharactor() || row < 0) return;
    FPlay.RemoveModifier(row);
    {
        ui::DetachGuard guard(ListView2.onItemChecked);
        ListView2.DeleteRow(row);
    }
    ComposeCommand();
}

void TMainForm::N3Click() {
    FPlay.AdvanceRound();
    UpdateRoundCaption();
    SessionChanged();
    FillBuffItems();
    ComposeCommand();
}

void TMainForm::C2Click() {
    FPlay.ResetRound();
    UpdateRoundCaption();
}

void TMainForm::R1Click() {
    if (!FPlay.CurrentCharactor()) return;
    ListView2.Clear();
    FPlay.ClearModifiers();
    ComposeCommand();
}

void TMainForm::ClearMacros() {
    ListBox1.Clear();
    macros_.Clear();
}

// ---------------------------------------------------------------- this turn from the keyboard

void TMainForm::T2Click() { FocusSearchBox(); }

void TMainForm::T3Click() {
    CheckBox1.SetChecked(!CheckBox1.Checked());
    CheckBox3Click();
}

// The count's edit recomposes, and clamps to its range.
void TMainForm::T4Click() { FateDSE.SetValue(FateDSE.Value() + 1); }
void TMainForm::T5Click() { FateDSE.SetValue(FateDSE.Value() - 1); }

void TMainForm::ToggleAdHoc(int k) {
    ui::CheckBox* on[3] = {&CheckBox3, &CheckBox4, &CheckBox5};
    if (k < 0 || k >= 3) return;
    on[k]->SetChecked(!on[k]->Checked());
    CheckBox3Click();
}

void TMainForm::T6Click() { ToggleAdHoc(0); }
void TMainForm::T7Click() { ToggleAdHoc(1); }
void TMainForm::T8Click() { ToggleAdHoc(2); }

// ---------------------------------------------------------------- help

void TMainForm::H2Click() {
    const std::wstring guide = about::GuidePath(programFolder_);
    const DWORD attributes = GetFileAttributesW(guide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw Error(about::GuideMissingMessage(text::WideToSjis(guide)));
    ui::OpenInShell(Handle(), guide);
}

void TMainForm::A2Click() {
    if (!FAboutForm) {
        FAboutForm = std::make_unique<TAboutForm>();
        if (!FAboutForm->Create(Handle())) return;
    }
    FAboutForm->Execute(programFolder_, FSession ? FSession->FilePath() : about::SessionPath(programFolder_));
}

}  // namespace karvelo
