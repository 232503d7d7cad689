#pragma once
// The component model shared by the windowing and the database layers: every
// component has an owner, a name and the components it owns, which it destroys
// the last first when it is destroyed itself.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace iv {

struct ClassInfo;
class TComponent;

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler: called with the object whose event fired.
using TNotifyEvent = std::function<void(TObject* sender)>;

// A published field of a root component (a form): set by name when the
// component of that name is created from the stored description.
struct PublishedField {
  std::string name;
  const ClassInfo* type;
  std::function<void(TComponent& root, TComponent* value)> assign;
};

// A published method of a root component, bound to events by name.
struct PublishedMethod {
  std::string name;
  std::function<void(TComponent& root, TObject* sender)> invoke;
};

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_[index].get(); }
  // The owned component of that name, compared without regard to letter case.
  TComponent* FindComponent(std::string_view name) const;

  // True from the start of reading a stored description until Loaded().
  bool IsLoading() const { return loading_; }
  void BeginLoading() { loading_ = true; }
  // Called once reading is complete: the component acts on its final settings.
  virtual void Loaded() { loading_ = false; }

  bool IsDestroying() const { return destroying_; }

  // Run-time class information: name, creation and published properties.
  static const ClassInfo& StaticClassInfo();
  virtual const ClassInfo& GetClassInfo() const { return StaticClassInfo(); }

  // Published fields and methods: only a root (a form) has any.
  virtual std::span<const PublishedField> PublishedFields() const { return {}; }
  virtual std::span<const PublishedMethod> PublishedMethods() const { return {}; }

 protected:
  // Destroys the owned components the last first. Subclasses whose own parts
  // must outlive their components call it from their destructor.
  void DestroyComponents();
  // Destroys one owned component now.
  void DestroyComponent(TComponent* component);
  void MarkDestroying() { destroying_ = true; }

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<std::unique_ptr<TComponent>> components_;
  bool loading_ = false;
  bool destroying_ = false;
};

}  // namespace iv
