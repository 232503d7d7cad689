#include "core/Component.h"

#include <algorithm>

#include "core/ClassInfo.h"
#include "core/Text.h"

namespace iv {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->components_.emplace_back(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  DestroyComponents();
  if (owner_) {
    // Being destroyed by someone other than the owner: let go of ownership
    // without destroying a second time.
    auto& list = owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it != list.end()) {
      it->release();
      list.erase(it);
    }
  }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const auto& c : components_)
    if (SameText(c->Name(), name)) return c.get();
  return nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    // Detach before destroying, so the child's destructor finds nothing to
    // remove and the list stays consistent while it runs.
    std::unique_ptr<TComponent> last = std::move(components_.back());
    components_.pop_back();
    last->owner_ = nullptr;
    last.reset();
  }
}

void TComponent::DestroyComponent(TComponent* component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [component](auto& p) { return p.get() == component; });
  if (it == components_.end()) return;
  std::unique_ptr<TComponent> owned = std::move(*it);
  components_.erase(it);
  owned->owner_ = nullptr;
}

const ClassInfo& TComponent::StaticClassInfo() {
  static const ClassInfo info{"TComponent", nullptr, nullptr, {}};
  return info;
}

}  // namespace iv
