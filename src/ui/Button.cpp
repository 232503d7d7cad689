/*
 * Joins a push button's component side to its native widget and lists the properties a stored
 * description can set on it. The button keeps the caption and handler and passes the caption on to
 * the widget, while Click runs the handler under CallGuarded. The table in StaticClassInfo holds
 * the function that creates a button and one setter per property, so code that knows only
 * TComponent can fill one in.
 */
#include "ui/Button.h"

#include "ui/Application.h"
#include "ui/Native.h"

namespace iv {

TButton::TButton(TComponent* owner) : TComponent(owner), TControl(MakeNativeButton(*this)) {}

// Runs before the base destructors, so the component is already marked when ~TControl takes the
// button out of its parent.
TButton::~TButton() { MarkDestroying(); }

void TButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  // The parameter has been moved from by now, so the widget is given the member.
  Native().SetCaption(caption_);
}

void TButton::Click() {
  // A click that reaches the button while a call is under way (an assistive
  // tool's press, say) is dropped with the rest of the input.
  if (Application != nullptr && Application->CallUnderWay()) return;
  CallGuarded([this] {
    // A button with no handler set ignores the click.
    if (onClick_) onClick_(this);
  });
}

const ClassInfo& TButton::StaticClassInfo() {
  // The cast is unchecked, so the setters below must be given a TButton. They need the full type
  // because the bounds and tab properties come from TControl, a base that TComponent has no
  // relation to.
  static const auto button = [](TComponent& c) -> TButton& { return static_cast<TButton&>(c); };
  static const ClassInfo info{
      "TButton",
      &TComponent::StaticClassInfo(),
      [](TComponent* owner) -> TComponent* { return new TButton(owner); },
      {
          {.name = "Left",
           .kind = PropertyKind::Integer,
           .set = [](TComponent& c, const StoredValue& v) { button(c).SetLeft(StoredInt(v)); }},
          {.name = "Top",
           .kind = PropertyKind::Integer,
           .set = [](TComponent& c, const StoredValue& v) { button(c).SetTop(StoredInt(v)); }},
          {.name = "Width",
           .kind = PropertyKind::Integer,
           .set = [](TComponent& c, const StoredValue& v) { button(c).SetWidth(StoredInt(v)); }},
          {.name = "Height",
           .kind = PropertyKind::Integer,
           .set = [](TComponent& c, const StoredValue& v) { button(c).SetHeight(StoredInt(v)); }},
          {.name = "Caption",
           .kind = PropertyKind::String,
           .set = [](TComponent& c,
                     const StoredValue& v) { button(c).SetCaption(StoredString(v)); }},
          {.name = "TabOrder",
           .kind = PropertyKind::Integer,
           .set = [](TComponent& c, const StoredValue& v) { button(c).SetTabOrder(StoredInt(v)); }},
          {.name = "TabStop",
           .kind = PropertyKind::Boolean,
           .set = [](TComponent& c,
                     const StoredValue& v) { button(c).SetTabStop(StoredBoolean(v)); }},
          {.name = "OnClick",
           .kind = PropertyKind::Event,
           .setEvent = [](TComponent& c,
                          TNotifyEvent handler) { button(c).SetOnClick(std::move(handler)); }},
      }};
  return info;
}

}  // namespace iv
