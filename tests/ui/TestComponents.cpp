/*
 * Supplies the components, the form and the stored text that the reader tests load, and records
 * what happens to them. The form's constructor passes a resource name to InitInheritedComponent;
 * the class tables here tell the reader how to create probes and set their properties, and the
 * form's published tables connect fields and event handlers by name. Setters, Loaded and the
 * probe's destructor append to one shared log, whose order the tests compare. The objects at the
 * end register the text and the extra class during static initialisation, before a test can ask
 * for them.
 */
#include "TestComponents.h"

#include "core/Errors.h"
#include "stored/ClassRegistry.h"
#include "stored/Resources.h"
#include "ui/Application.h"

namespace iv {

// The local static is built on the first call, so the log is usable whatever the order in which
// other static objects are initialised.
std::vector<std::string>& EventLog() {
  static std::vector<std::string> log;
  return log;
}

int TProbe::live = 0;

// Derived probes pass through here as well, so live counts them too. The destructor takes the
// count back.
TProbe::TProbe(TComponent* owner) : TComponent(owner) { ++live; }

TProbe::~TProbe() {
  --live;
  // Name() still works here because the TComponent part is destroyed only after this body.
  EventLog().push_back("destroy:" + Name());
}

void TProbe::Loaded() {
  TComponent::Loaded();
  EventLog().push_back("loaded:" + Name());
}

namespace {
// The cast is unchecked. It holds because these setters belong to TProbe's table and so are meant
// for a TProbe or a class derived from it.
TProbe& AsProbe(TComponent& c) { return static_cast<TProbe&>(c); }
// Once loadingWhenSet has become false it stays false, whatever later assignments do. Setters call
// this after storing the value, so a conversion that throws leaves no entry.
void LogSet(TComponent& c, const char* property) {
  AsProbe(c).loadingWhenSet = AsProbe(c).loadingWhenSet && c.IsLoading();
  EventLog().push_back("set:" + c.Name() + "." + property);
}
}  // namespace

// Built once and shared by all probes. Plain values fill set, while a component reference fills
// setComponent and an event fills setEvent, so each kind has its own path.
const ClassInfo& TProbe::StaticClassInfo() {
  static const ClassInfo info{
      "TProbe",
      &TComponent::StaticClassInfo(),
      [](TComponent* owner) -> TComponent* { return new TProbe(owner); },
      {
          {.name = "Number",
           .kind = PropertyKind::Integer,
           .set =
               [](TComponent& c, const StoredValue& v) {
                 AsProbe(c).number = StoredInteger(v);
                 LogSet(c, "Number");
               }},
          {.name = "Text",
           .kind = PropertyKind::String,
           .set =
               [](TComponent& c, const StoredValue& v) {
                 AsProbe(c).text = StoredString(v);
                 LogSet(c, "Text");
               }},
          {.name = "Flag",
           .kind = PropertyKind::Boolean,
           .set =
               [](TComponent& c, const StoredValue& v) {
                 AsProbe(c).flag = StoredBoolean(v);
                 LogSet(c, "Flag");
               }},
          {.name = "Items.Strings",
           .kind = PropertyKind::StringList,
           .set =
               [](TComponent& c, const StoredValue& v) {
                 AsProbe(c).items = StoredLines(v);
                 LogSet(c, "Items");
               }},
          {.name = "Link",
           .kind = PropertyKind::Component,
           .setComponent =
               [](TComponent& c, TComponent* target) {
                 AsProbe(c).link = target;
                 // The target's name is read here, so the setter needs a component that has been
                 // found, never null.
                 EventLog().push_back("link:" + c.Name() + "->" + target->Name());
               }},
          {.name = "OnFire",
           .kind = PropertyKind::Event,
           .setEvent = [](TComponent& c, TNotifyEvent e) { AsProbe(c).onFire = std::move(e); }},
      }};
  return info;
}

// The property list is empty; Number and the rest are reached through the parent entry, and
// TProbe's setters stay valid for this class.
const ClassInfo& TRegisteredProbe::StaticClassInfo() {
  static const ClassInfo info{
      "TRegisteredProbe",
      &TProbe::StaticClassInfo(),
      [](TComponent* owner) -> TComponent* { return new TRegisteredProbe(owner); },
      {}};
  return info;
}

std::string TTestForm::nextClassName;
TTestForm* TTestForm::seenDuringConstruction = nullptr;
TTestForm** TTestForm::watchedReference = nullptr;

TTestForm::TTestForm(TComponent* owner, std::string_view className) : TForm(owner) {
  // Has to come before the next call: if reading throws, nothing after it in this constructor runs
  // and the test would see no value.
  if (watchedReference) seenDuringConstruction = *watchedReference;
  // Called from this body and not from a base constructor, so that the virtual PublishedFields and
  // PublishedMethods are this class's. The members' null initialisers have also run by now and
  // cannot overwrite what the reader assigns.
  InitInheritedComponent(className);
}

void TTestForm::Loaded() {
  TForm::Loaded();
  EventLog().push_back("loaded:" + Name());
}

std::span<const PublishedField> TTestForm::PublishedFields() const {
  // The span returned does not own its elements, so the array is static. Each entry names the
  // class its field can hold, which the static_cast in its setter relies on.
  static const PublishedField fields[] = {
      {"Button1", &TButton::StaticClassInfo(),
       [](TComponent& r, TComponent* v) {
         static_cast<TTestForm&>(r).Button1 = static_cast<TButton*>(v);
       }},
      {"Button2", &TButton::StaticClassInfo(),
       [](TComponent& r, TComponent* v) {
         static_cast<TTestForm&>(r).Button2 = static_cast<TButton*>(v);
       }},
      {"Probe1", &TProbe::StaticClassInfo(),
       [](TComponent& r, TComponent* v) {
         static_cast<TTestForm&>(r).Probe1 = static_cast<TProbe*>(v);
       }},
      {"Probe2", &TProbe::StaticClassInfo(),
       [](TComponent& r, TComponent* v) {
         static_cast<TTestForm&>(r).Probe2 = static_cast<TProbe*>(v);
       }},
      {"Probe3", &TProbe::StaticClassInfo(),
       [](TComponent& r, TComponent* v) {
         static_cast<TTestForm&>(r).Probe3 = static_cast<TProbe*>(v);
       }},
  };
  return fields;
}

std::span<const PublishedMethod> TTestForm::PublishedMethods() const {
  static const PublishedMethod methods[] = {
      {"Button1Click",
       [](TComponent& r, TObject* sender) {
         auto& form = static_cast<TTestForm&>(r);
         // The sender must be a TComponent, since the result of the cast is used without a check.
         form.calls.push_back("Button1Click:" + dynamic_cast<TComponent*>(sender)->Name());
         // Calling an empty std::function throws, and most forms leave this one unset.
         if (form.onButton1) form.onButton1();
       }},
      {"Button2Click",
       [](TComponent& r, TObject* sender) {
         static_cast<TTestForm&>(r).calls.push_back("Button2Click:" +
                                                    dynamic_cast<TComponent*>(sender)->Name());
       }},
  };
  return methods;
}

// Probe1 links to Probe3, which comes later, so the text exercises a forward reference.
const char* const kMainWindowText = R"(object Form1: TForm1
  Left = 190
  Top = 104
  Width = 831
  Height = 142
  Caption = 'Form1'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Button1: TButton
    Left = 88
    Top = 16
    Width = 145
    Height = 49
    Caption = 'Button1'
    TabOrder = 0
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 232
    Top = 16
    Width = 145
    Height = 49
    Caption = 'Button2'
    TabOrder = 1
    OnClick = Button2Click
  end
  object Probe1: TProbe
    Link = Probe3
  end
  object Probe2: TProbe
  end
  object Probe3: TProbe
  end
end
)";

namespace {
const ResourceRegistration mainWindow("TMAINWINDOW", kMainWindowText);
// TProbe is not registered here, because the form's field table already carries its class.
// TRegisteredProbe has no field and needs the registry.
struct RegisterProbe {
  RegisterProbe() { RegisterClass(TRegisteredProbe::StaticClassInfo()); }
} registerProbe;
}  // namespace

}  // namespace iv
