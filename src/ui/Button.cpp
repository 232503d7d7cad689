#include "ui/Button.h"

#include <QKeyEvent>
#include <QPushButton>

#include "ui/Application.h"
#include "ui/MessageText.h"

namespace iv {

namespace {

// A push button that Enter and Return click as Space does.
class PushButtonWidget : public QPushButton {
 public:
  PushButtonWidget() {
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
      event->accept();
      click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

}  // namespace

TButton::TButton(TComponent* owner)
    : TComponent(owner), TControl(std::make_unique<PushButtonWidget>()) {
  QObject::connect(&PushButton(), &QAbstractButton::clicked, [this] { Click(); });
}

TButton::~TButton() { MarkDestroying(); }

QPushButton& TButton::PushButton() const { return static_cast<QPushButton&>(Widget()); }

void TButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  PushButton().setText(QString::fromStdString(caption_));
  // What is shown: a single "&" marks the mnemonic and is not read out.
  PushButton().setAccessibleName(QString::fromStdString(FormatMessageText(caption_).plain));
}

void TButton::Click() {
  // A click that reaches the button while a call is under way (an assistive
  // tool's press, say) is dropped with the rest of the input.
  if (Application != nullptr && Application->CallUnderWay()) return;
  CallGuarded([this] {
    if (onClick_) onClick_(this);
  });
}

const ClassInfo& TButton::StaticClassInfo() {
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
