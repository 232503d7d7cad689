#pragma once
// Components and a form class for the reader and form tests.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ClassInfo.h"
#include "ui/Button.h"
#include "ui/Form.h"

namespace iv {

// What the test components did, in order.
std::vector<std::string>& EventLog();

// A non-visual component with one property of each kind.
class TProbe : public TComponent {
 public:
  explicit TProbe(TComponent* owner);
  ~TProbe() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Loaded() override;

  static int live;
  long long number = 0;
  std::string text;
  bool flag = false;
  std::vector<std::string> items;
  TComponent* link = nullptr;
  TNotifyEvent onFire;
  bool loadingWhenSet = true;  // every property was set while loading
};

// A class only the registry knows.
class TRegisteredProbe : public TProbe {
 public:
  using TProbe::TProbe;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// A form whose stored description is the resource named by `className`.
class TTestForm : public TForm {
 public:
  TTestForm(TComponent* owner, std::string_view className);
  // For TApplication::CreateForm: reads the resource named by `nextClassName`.
  explicit TTestForm(TComponent* owner) : TTestForm(owner, nextClassName) {}
  void Loaded() override;

  static std::string nextClassName;
  // What *watchedReference held when the constructor ran.
  static TTestForm** watchedReference;
  static TTestForm* seenDuringConstruction;

  std::span<const PublishedField> PublishedFields() const override;
  std::span<const PublishedMethod> PublishedMethods() const override;

  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TProbe* Probe1 = nullptr;
  TProbe* Probe2 = nullptr;
  TProbe* Probe3 = nullptr;
  std::vector<std::string> calls;   // "Button1Click:<sender name>"
  std::function<void()> onButton1;  // run by Button1Click after it is recorded
};

// The description of the program's own main window, for a test form.
extern const char* const kMainWindowText;

}  // namespace iv
