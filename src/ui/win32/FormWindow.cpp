// The native form and button on Win32: a top-level window of the form's
// class name (TForm1 for Form1), its caption the form's, and one BUTTON
// control per button, control IDs 101, 102, ... in the order the buttons
// became children. The controls' order among the form's children is their
// tab order, in which the dialog manager moves the focus.
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ivleaf/Wide.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Native.h"
#include "ui/win32/Win32Parts.h"

namespace iv {

namespace {

using ivleaf::Wide;

// Puts a form and its buttons on screen as real windows and carries their events back to the form.
// Setters store their value first and touch a window only if there is one, so a form can be filled
// in before CreateHandle builds its window and those of the attached buttons. Messages reach
// WindowProc, which finds the object through the window's user data and hands them to Handle under
// win32::Guarded. The form keeps plain pointers to its buttons, so a button detaches itself before
// it goes. Scroll offsets live in the form, and Place applies them to a button's stored bounds.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// CreateHandle and Frame both use this pair of styles; if they differed, the frame sizes reported
// would not be those of the window made.
constexpr DWORD kExStyle = WS_EX_APPWINDOW;
// Marks a window as a form's from WM_NCCREATE to WM_NCDESTROY. IsForm looks for it, so that
// TranslateFormKeys leaves the keys of other top-level windows alone.
constexpr wchar_t kFormProperty[] = L"issueview.form";
constexpr int kFirstControlId = 101;
constexpr int kScrollLine = 8;

// Stored colours hold red in the high byte, while a COLORREF holds it in the low one: 0xFF8000
// splits into 255, 128 and 0 and comes out as 0x0080FF. A system role is looked up at the time of
// the call.
COLORREF ToColorRef(TColor color) {
  if (!color.system) {
    return RGB((color.rgb >> 16) & 0xFF, (color.rgb >> 8) & 0xFF, color.rgb & 0xFF);
  }
  int index = COLOR_BTNFACE;
  switch (color.role) {
    case SystemColor::BtnFace:
      index = COLOR_BTNFACE;
      break;
    case SystemColor::BtnText:
      index = COLOR_BTNTEXT;
      break;
    case SystemColor::Window:
      index = COLOR_WINDOW;
      break;
    case SystemColor::WindowText:
      index = COLOR_WINDOWTEXT;
      break;
    case SystemColor::Highlight:
      index = COLOR_HIGHLIGHT;
      break;
    case SystemColor::HighlightText:
      index = COLOR_HIGHLIGHTTEXT;
      break;
    case SystemColor::BtnHighlight:
      index = COLOR_BTNHIGHLIGHT;
      break;
    case SystemColor::BtnShadow:
      index = COLOR_BTNSHADOW;
      break;
    case SystemColor::InfoBk:
      index = COLOR_INFOBK;
      break;
    case SystemColor::InfoText:
      index = COLOR_INFOTEXT;
      break;
  }
  return GetSysColor(index);
}

// A GDI object owned by one holder.
template <class Handle>
class GdiObject {
 public:
  GdiObject() = default;
  ~GdiObject() { Reset(nullptr); }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  // Takes ownership of the handle and deletes the one held before, so nothing may still be using
  // the old one, and the handle already held must not be passed again.
  void Reset(Handle handle) {
    if (handle_) DeleteObject(handle_);
    handle_ = handle;
  }
  Handle Get() const { return handle_; }

 private:
  Handle handle_ = nullptr;
};

class Win32Form;

class Win32Button final : public TNativeControl {
 public:
  explicit Win32Button(TButton& button) : button_(button) {}
  // Leaves the form and destroys the window, so that the form's lists keep no pointer to a dead
  // button.
  ~Win32Button() override { SetParent(nullptr); }

  void SetParent(TNativeForm* parent) override;
  void SetBounds(const TBounds& bounds) override;
  void SetTabStop(bool stop) override {
    tabStop_ = stop;
    if (!hwnd_) return;
    LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    style = stop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
  }
  void SetCaption(const std::string& caption) override {
    caption_ = Wide(caption);
    if (hwnd_) SetWindowTextW(hwnd_, caption_.c_str());
  }

  // The parent's window exists: makes the control's.
  void Create(HWND parent, HFONT font);
  // The parent's window has been destroyed, and the control's with it.
  void Forget() { hwnd_ = nullptr; }
  HWND Handle() const { return hwnd_; }
  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }
  const TBounds& Bounds() const { return bounds_; }
  void Press() { button_.Click(); }

 private:
  TButton& button_;
  // Not owned. It is used again when the button is moved, reparented or destroyed, so the form
  // must still exist then.
  Win32Form* parent_ = nullptr;
  HWND hwnd_ = nullptr;
  TBounds bounds_;
  bool tabStop_ = true;
  std::wstring caption_;
  int id_ = 0;
};

class Win32Form final : public TNativeForm {
 public:
  explicit Win32Form(TForm& form) : form_(form) {}
  // The windows go first, while the brush and font they use still exist; the members delete those
  // afterwards.
  ~Win32Form() override { DestroyHandle(); }
  HWND Handle() const { return hwnd_; }
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  void SetBounds(const TBounds& outer) override {
    outer_ = outer;
    if (!hwnd_) return;
    // MoveWindow sends WM_MOVE and WM_SIZE before it returns. The flag keeps Handle from reporting
    // a change that came from this side back to the form as if the user had made it.
    applying_ = true;
    MoveWindow(hwnd_, outer.left, outer.top, outer.width, outer.height, TRUE);
    applying_ = false;
    UpdateScrolling();
  }

  int FrameWidth() const override {
    const RECT frame = Frame();
    return frame.right - frame.left;
  }
  int FrameHeight() const override {
    const RECT frame = Frame();
    return frame.bottom - frame.top;
  }

  void SetCaption(const std::string& caption) override {
    caption_ = Wide(caption);
    if (hwnd_) SetWindowTextW(hwnd_, caption_.c_str());
  }

  void SetColor(TColor color) override {
    color_ = color;
    brush_.Reset(CreateSolidBrush(ToColorRef(color)));
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
  }

  void SetFont(const TFontSettings& font) override {
    // A negative height is the character height, as the system's own fonts
    // take it; the face is the system's nearest where it lacks the stored one.
    HFONT made = CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic,
                             font.underline, font.strikeOut, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                             Wide(font.name).c_str());
    // Without a new font the old one stays in use.
    if (made == nullptr) return;
    // The buttons get the new font before Reset deletes the old one, since a control keeps using
    // the handle it was given and does not own it.
    for (Win32Button* b : buttons_)
      if (b->Handle()) SendMessageW(b->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    font_.Reset(made);
  }

  void SetControlsLayout(int right, int bottom, const std::vector<TControl*>& tabOrder) override {
    extentRight_ = right;
    extentBottom_ = bottom;
    tabOrder_.clear();
    // The cast holds only because the controls' native parts come from MakeNativeButton; another
    // kind of native control would need handling here.
    for (TControl* c : tabOrder) tabOrder_.push_back(static_cast<Win32Button*>(&c->Native()));
    ApplyTabOrder();
    UpdateScrolling();
  }

  int ScreenPixelsPerInch() const override {
    HDC screen = GetDC(nullptr);
    // Zero tells the caller that no screen context was to be had.
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi;
  }

  void CreateHandle() override {
    if (hwnd_) return;
    const std::wstring className = Wide(form_.GetClassInfo().name);
    RegisterFormClass(className);
    // Passing this lets WindowProc tie the window to the object at WM_NCCREATE, before the call
    // returns.
    hwnd_ = CreateWindowExW(kExStyle, className.c_str(), caption_.c_str(), kStyle, outer_.left,
                            outer_.top, outer_.width, outer_.height, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
    if (!hwnd_) return;
    // Buttons attached before now have had no window; they are made first, because the tab order
    // and the scrolling act on existing windows.
    for (Win32Button* b : buttons_) b->Create(hwnd_, font_.Get());
    ApplyTabOrder();
    UpdateScrolling();
  }

  void ShowNormal() override {
    CreateHandle();
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
  }

  // Windows' task bar names a window by its caption.
  void SetIconText(const std::string&) override {}

  void Close() override {
    // Sent, not posted, so the WM_CLOSE case has run when this returns. With no window to ask, the
    // form is told directly.
    if (hwnd_)
      SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    else
      form_.NativeClosed();
  }

  void DestroyHandle() override {
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_HIDE);
    const HWND window = hwnd_;
    // Cleared before the destruction, so that messages arriving during it find no window to lay
    // out or scroll.
    hwnd_ = nullptr;
    DestroyWindow(window);  // with the controls' windows inside it
    for (Win32Button* b : buttons_) b->Forget();
  }

  // A button has become a child, or is no longer one.
  void Attach(Win32Button& button) {
    buttons_.push_back(&button);
    // Numbers only go up and are not given out again: if 101 leaves, the next button after 102
    // still gets 103. A press still queued for a button that has left therefore cannot reach
    // another one.
    button.SetId(nextId_++);
    if (hwnd_) {
      button.Create(hwnd_, font_.Get());
      ApplyTabOrder();
    }
  }
  void Detach(Win32Button& button) {
    std::erase(buttons_, &button);
    std::erase(tabOrder_, &button);
  }

  // Puts a button's window at its bounds, less the client area's scrolling.
  void Place(const Win32Button& button) const {
    const TBounds& b = button.Bounds();
    if (button.Handle())
      MoveWindow(button.Handle(), b.left - scrollX_, b.top - scrollY_, b.width, b.height, TRUE);
  }

 private:
  static void RegisterFormClass(const std::wstring& name) {
    // A class is registered once per process and shared by later forms of the same name. A failed
    // registration is not noted, so the next form tries again.
    static std::set<std::wstring> registered;
    if (registered.contains(name)) return;
    WNDCLASSEXW c = {};
    c.cbSize = sizeof c;
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = &Win32Form::WindowProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hIcon = win32::ApplicationIcon(GetSystemMetrics(SM_CXICON));
    c.hIconSm = win32::ApplicationIcon(GetSystemMetrics(SM_CXSMICON));
    c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    c.lpszClassName = name.c_str();
    if (RegisterClassExW(&c) != 0) registered.insert(name);
  }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    // The first message that carries the creation data. Setting hwnd_ here lets Handle use it for
    // messages that arrive while CreateWindowExW is still running; those that come even earlier
    // find no object and get the default handling.
    if (message == WM_NCCREATE) {
      auto* self = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      SetPropW(hwnd, kFormProperty, reinterpret_cast<HANDLE>(self));
      self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The last message a window gets. The links are removed and the object is left out, since
    // nothing may reach it through this window any more.
    if (message == WM_NCDESTROY) {
      RemovePropW(hwnd, kFormProperty);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    }
    if (self == nullptr || message == WM_NCDESTROY) return DefWindowProcW(hwnd, message, w, l);
    LRESULT result = 0;
    bool handled = false;
    // If Handle throws, handled keeps its initial false and the message goes on to the default
    // procedure.
    win32::Guarded([&] { handled = self->Handle(message, w, l, result); });
    return handled ? result : DefWindowProcW(hwnd, message, w, l);
  }

  bool Handle(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    switch (message) {
      case WM_COMMAND:
        // A button's click is answered from the queue, so that the press
        // (a person's, or another program's BM_CLICK) returns at once.
        if (HIWORD(w) == BN_CLICKED && l != 0) {
          // The ID is posted, not the pointer: if the button is gone when the message is taken,
          // ById finds nothing and the press is dropped.
          if (Win32Button* b = ByHandle(reinterpret_cast<HWND>(l)))
            PostMessageW(hwnd_, win32::kPressButton, static_cast<WPARAM>(b->Id()), 0);
          return true;
        }
        return false;
      case win32::kPressButton:
        if (Win32Button* b = ById(static_cast<int>(w))) b->Press();
        return true;
      case WM_ACTIVATE:
        // Remembers which control had the focus, for FocusControl to restore when the window
        // becomes active again.
        if (LOWORD(w) == WA_INACTIVE) {
          const HWND focus = GetFocus();
          if (focus && IsChild(hwnd_, focus)) focus_ = focus;
          return false;
        }
        // True keeps the default procedure from giving the focus to the form's own window.
        return FocusControl();
      case WM_SETFOCUS:
        return FocusControl();
      case WM_CLOSE:
        // Never vetoed, also while a box is up (the quit message ends the
        // box). During a call under way the call is cancelled first.
        if (win32::Gate* gate = win32::ActiveGate()) {
          gate->CloseRequested();
        } else {
          // The window is only hidden and the form told. Returning true matters, as the default
          // handling of WM_CLOSE would destroy the window.
          ShowWindow(hwnd_, SW_HIDE);
          form_.NativeClosed();
        }
        return true;
      case WM_SETCURSOR:
        // Only the client area shows the wait cursor; the frame keeps its sizing cursors. The
        // buttons are covered too, because a child's default procedure asks its parent first.
        if (win32::ActiveGate() && LOWORD(l) == HTCLIENT) {
          SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
          result = TRUE;
          return true;
        }
        return false;
      // The window class has no background brush, so the form's colour is painted here.
      // WS_CLIPCHILDREN keeps the fill off the buttons.
      case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(w), &client, brush_.Get());
        result = 1;
        return true;
      }
      case WM_CTLCOLORBTN:
        result = reinterpret_cast<LRESULT>(brush_.Get());
        return true;
      case WM_MOVE:
      case WM_SIZE:
        if (!applying_) {
          RECT r;
          GetWindowRect(hwnd_, &r);
          outer_ = {r.left, r.top, r.right - r.left, r.bottom - r.top};
          form_.NativeBoundsChanged(outer_.left, outer_.top, outer_.width, outer_.height);
        }
        if (message == WM_SIZE) UpdateScrolling();
        return false;
      case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(w));
        return true;
      case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(w));
        return true;
      case WM_SETTINGCHANGE:
        // The parameter may be null or name some other setting; only "intl" means that regional
        // formats have changed.
        if (l != 0 && lstrcmpiW(reinterpret_cast<const wchar_t*>(l), L"intl") == 0 && Application)
          Application->RegionalSettingsChanged();
        return false;
      default:
        return false;
    }
  }

  // The first activation focuses the first control in tab order that takes
  // the focus; a later one the control that had it.
  bool FocusControl() {
    // The remembered handle may belong to a control since destroyed, moved elsewhere or disabled;
    // then the search starts again from the tab order.
    if (focus_ && IsWindow(focus_) && IsChild(hwnd_, focus_) && IsWindowEnabled(focus_)) {
      SetFocus(focus_);
      return true;
    }
    for (Win32Button* b : tabOrder_) {
      const HWND h = b->Handle();
      if (h && (GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(h) &&
          IsWindowVisible(h)) {
        focus_ = h;
        SetFocus(h);
        return true;
      }
    }
    return false;
  }

  Win32Button* ByHandle(HWND h) const {
    for (Win32Button* b : buttons_)
      if (b->Handle() == h) return b;
    return nullptr;
  }
  Win32Button* ById(int id) const {
    for (Win32Button* b : buttons_)
      if (b->Id() == id) return b;
    return nullptr;
  }

  // Grows an empty client rectangle by the frame, so left and top come out negative: -8 and 8 give
  // a width of 16. Scroll bars are not counted.
  RECT Frame() const {
    RECT r = {0, 0, 0, 0};
    AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    return r;
  }

  // The children's order is the tab order: each after the one before it.
  void ApplyTabOrder() const {
    // The first button goes to the top and each later one directly below its predecessor. Buttons
    // without a window are skipped without breaking the chain.
    HWND previous = HWND_TOP;
    for (Win32Button* b : tabOrder_) {
      if (!b->Handle()) continue;
      SetWindowPos(b->Handle(), previous, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
      previous = b->Handle();
    }
  }

  // The scroll bars show when the client area is smaller than the controls'
  // extent; the controls move with the bars.
  void UpdateScrolling() {
    // Showing or hiding a bar resizes the client area and sends WM_SIZE, which calls this again;
    // the flag stops that recursion.
    if (!hwnd_ || updatingScrolling_) return;
    updatingScrolling_ = true;
    // Take controls 300 wide and 400 high, a client area of 300 by 380 and bars 17 thick. The
    // first pass shows only the vertical bar, which leaves 283 across, so the second finds 300 too
    // wide and shows the horizontal one.
    for (int pass = 0; pass < 2; ++pass) {  // a bar that shows narrows the other side
      RECT client;
      GetClientRect(hwnd_, &client);
      SetRange(SB_HORZ, extentRight_, client.right);
      SetRange(SB_VERT, extentBottom_, client.bottom);
    }
    // Read back, because the system pulls a position into the new range when the window grows or
    // the extent shrinks.
    scrollX_ = GetScrollPos(hwnd_, SB_HORZ);
    scrollY_ = GetScrollPos(hwnd_, SB_VERT);
    for (const Win32Button* b : buttons_) Place(*b);
    updatingScrolling_ = false;
  }

  void SetRange(int bar, int extent, int page) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // The maximum is inclusive, hence the minus one. An extent of 400 with a page of 380 gives 0
    // to 399, whose furthest position is 399 - 380 + 1 = 20, just the part that does not fit. When
    // the page covers the extent, the system hides the bar.
    info.nMax = std::max(0, extent - 1);
    info.nPage = static_cast<UINT>(std::max(0, page));
    SetScrollInfo(hwnd_, bar, &info, TRUE);
  }

  // Serves both bars, as the horizontal requests have the same values as the vertical ones.
  // Positions may overshoot: a line up from 5 gives -3, which SetScrollInfo brings back to 0, and
  // UpdateScrolling then reads the corrected value.
  void Scroll(int bar, int request) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd_, bar, &info);
    int pos = info.nPos;
    switch (request) {
      case SB_LINEUP:
        pos -= kScrollLine;
        break;
      case SB_LINEDOWN:
        pos += kScrollLine;
        break;
      case SB_PAGEUP:
        pos -= static_cast<int>(info.nPage);
        break;
      case SB_PAGEDOWN:
        pos += static_cast<int>(info.nPage);
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        // Taken from the scroll info, as the position in the message itself has only 16 bits.
        pos = info.nTrackPos;
        break;
      case SB_TOP:
        pos = info.nMin;
        break;
      case SB_BOTTOM:
        pos = info.nMax;
        break;
      default:
        return;
    }
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(hwnd_, bar, &info, TRUE);
    UpdateScrolling();
  }

  TForm& form_;
  HWND hwnd_ = nullptr;
  TBounds outer_;
  std::wstring caption_;
  TColor color_;
  GdiObject<HBRUSH> brush_;
  GdiObject<HFONT> font_;
  std::vector<Win32Button*> buttons_;  // in the order they became children
  std::vector<Win32Button*> tabOrder_;
  int nextId_ = kFirstControlId;
  int extentRight_ = 0;
  int extentBottom_ = 0;
  int scrollX_ = 0;
  int scrollY_ = 0;
  HWND focus_ = nullptr;
  bool applying_ = false;
  bool updatingScrolling_ = false;
};

void Win32Button::SetParent(TNativeForm* parent) {
  if (parent_) {
    // The form forgets the button before its window is destroyed. With a new parent, Attach then
    // gives it a new ID and, if that form has a window, makes the control at once from the stored
    // values.
    parent_->Detach(*this);
    if (hwnd_) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
  parent_ = static_cast<Win32Form*>(parent);
  if (parent_) parent_->Attach(*this);
}

void Win32Button::SetBounds(const TBounds& bounds) {
  bounds_ = bounds;
  if (parent_) parent_->Place(*this);
}

void Win32Button::Create(HWND parent, HFONT font) {
  if (hwnd_) return;
  DWORD style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
  if (tabStop_) style |= WS_TABSTOP;
  hwnd_ = CreateWindowExW(0, L"BUTTON", caption_.c_str(), style, bounds_.left, bounds_.top,
                          bounds_.width, bounds_.height, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                          GetModuleHandleW(nullptr), nullptr);
  if (hwnd_ && font) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The window was made at its unscrolled bounds; this moves it by the form's current scroll
  // offset.
  if (parent_) parent_->Place(*this);
}

}  // namespace

namespace win32 {

bool IsForm(HWND window) { return GetPropW(window, kFormProperty) != nullptr; }

// Relies on the form's native part having come from MakeNativeForm. Null until CreateHandle has
// succeeded.
HWND FormHandle(const TForm& form) { return static_cast<Win32Form&>(form.Native()).Handle(); }

}  // namespace win32

std::unique_ptr<TNativeForm> MakeNativeForm(TForm& form) {
  return std::make_unique<Win32Form>(form);
}

std::unique_ptr<TNativeControl> MakeNativeButton(TButton& button) {
  return std::make_unique<Win32Button>(button);
}

}  // namespace iv
