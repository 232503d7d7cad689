#pragma once
// TForm: a top-level window that is a component. Its layout, captions and
// children come from the stored description kept under its class name; its
// client area scrolls when the window is smaller than its controls need.
// The window itself is the native part's (see Native.h).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Component.h"
#include "ui/Colors.h"
#include "ui/Control.h"
#include "ui/FormHost.h"

namespace iv {

class TNativeForm;

// Font settings as stored. Height < 0 is the character height in pixels
// (internal leading not counted); Height > 0 is taken as the pixel size too.
// The face is the stored one or, where the system lacks it, the nearest sans face.
struct TFontSettings {
  std::string charset = "DEFAULT_CHARSET";
  TColor color = TColor::System(SystemColor::WindowText);
  int height = -11;
  std::string name = "MS Sans Serif";
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

class TForm : public TComponent, public TControlParent {
 public:
  explicit TForm(TComponent* owner);
  // Tells the host, hides the window and destroys its native window, then
  // destroys the controls it owns the last first (a control owned elsewhere
  // is only taken out of the window), then the other components the last first.
  ~TForm() override;

  // Who is told when the window is closed or destroyed (null: nobody).
  void SetHost(TFormHost* host) { host_ = host; }

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Reads the stored description kept under `className` in capitals; call it
  // from the derived form's constructor. Raises EResNotFound "Resource %s not
  // found" when there is none, and the reader's errors (Reader.h).
  void InitInheritedComponent(std::string_view className);

  // Outer bounds, frame included.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientWidth(int width);
  void SetClientHeight(int height);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  const TFontSettings& Font() const { return font_; }
  void SetFont(const TFontSettings& font);
  bool OldCreateOrder() const { return oldCreateOrder_; }
  void SetOldCreateOrder(bool v) { oldCreateOrder_ = v; }
  // The logical pixels per inch the layout was made for; Loaded() scales to the screen's.
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int v) { pixelsPerInch_ = v; }
  int TextHeight() const { return textHeight_; }
  void SetTextHeight(int v) { textHeight_ = v; }

  // Scales the window's outer size, the font and the controls' bounds by
  // multiplier / divisor; the window's position stays.
  void ScaleBy(int multiplier, int divisor);

  // Controls in the order they became children; tab order sorts them.
  const std::vector<TControl*>& Controls() const { return controls_; }
  std::vector<TControl*> TabOrderedControls() const;

  // Creates the native window, left hidden.
  void CreateHandle();
  // Shows the window in the normal state at its stored bounds.
  void ShowAtStoredBounds();
  // Asks the window to close, as its close button does.
  void Close();
  // The name a task bar shows for the window.
  void SetIconText(const std::string& text);

  void Loaded() override;

  // TControlParent.
  TNativeForm& NativeParent() const override { return *native_; }
  void InsertControl(TControl& control) override;
  void RemoveControl(TControl& control) override;
  void ControlsChanged() override;

  // The native window, for the native part and its tests.
  TNativeForm& Native() const { return *native_; }

  // Told by the native window. The user has moved or sized the window to
  // these outer bounds (nothing is applied again):
  void NativeBoundsChanged(int left, int top, int width, int height);
  // The user asks to close the window: never vetoed; the host decides what
  // closing means.
  void NativeClosed();

 private:
  void ApplyBounds();

  std::unique_ptr<TNativeForm> native_;
  TFormHost* host_ = nullptr;
  std::vector<TControl*> controls_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 320;
  int height_ = 240;
  std::string caption_;
  TColor color_ = TColor::System(SystemColor::BtnFace);
  TFontSettings font_;
  bool oldCreateOrder_ = false;
  int pixelsPerInch_ = 96;
  int textHeight_ = 13;
};

}  // namespace iv
