/*
 * Walks a parsed description depth first, creating a component for each stored child and setting
 * properties as it goes. Component references are collected in fixups_ and resolved after the
 * walk, because they may name a component stored further down. read_ records the creation order
 * for the closing Loaded() calls. An error in the walk or the resolving leaves as an exception
 * before any Loaded() runs, and what was created stays with the root.
 */
#include "stored/Reader.h"

#include <vector>

#include "core/ClassInfo.h"
#include "core/Errors.h"
#include "core/Text.h"
#include "stored/ClassRegistry.h"

namespace iv {

namespace {

// One component reference put aside: `property` keeps the stored spelling for error messages,
// `target` is looked up by name only in ResolveFixups().
struct Fixup {
  TComponent* component;
  const PropertyInfo* info;
  std::string property;  // as stored
  std::string target;
};

class Reader {
 public:
  Reader(TComponent& root, const AdoptChild& adopt) : root_(root), adopt_(adopt) {}

  void Read(const StoredObject& description) {
    root_.BeginLoading();
    root_.SetName(description.name);
    read_.push_back(&root_);
    ReadProperties(root_, description);
    ReadChildren(description);
    ResolveFixups();
    for (TComponent* c : read_) c->Loaded();
  }

 private:
  void ReadChildren(const StoredObject& parent) {
    for (const StoredObject& child : parent.children) {
      TComponent& component = CreateChild(child);
      ReadProperties(component, child);
      // Objects stored inside a child are owned by the root as well.
      ReadChildren(child);
    }
  }

  // A published field's type wins over a registered class of the same name; fields without a type
  // are passed over.
  const ClassInfo& FindClassInfo(const std::string& className) const {
    for (const PublishedField& f : root_.PublishedFields())
      if (f.type && SameText(f.type->name, className)) return *f.type;
    if (const ClassInfo* info = GetClass(className)) return *info;
    throw EClassNotFound("Class " + className + " not found");
  }

  TComponent& CreateChild(const StoredObject& child) {
    const ClassInfo& info = FindClassInfo(child.className);
    if (!info.create) throw EClassNotFound("Class " + child.className + " not found");
    // Checked before creation, so a duplicate leaves nothing behind. Unnamed children skip the
    // check and may occur more than once.
    if (!child.name.empty() && root_.FindComponent(child.name))
      throw EReadError("A component named " + child.name + " already exists");
    // Owned by the root from here on: a later failure destroys it with the root.
    TComponent* component = info.create(&root_);
    // Loading begins before the name and any property is set, and lasts until Loaded() at the end
    // of Read().
    component->BeginLoading();
    component->SetName(child.name);
    read_.push_back(component);
    // The first field whose name matches gets the component, after its class is checked against
    // the field's type. A child without a matching field is still kept, since the root owns it.
    for (const PublishedField& f : root_.PublishedFields()) {
      if (!SameText(f.name, child.name)) continue;
      if (f.type && !component->GetClassInfo().InheritsFrom(*f.type))
        throw EReadError("Field " + root_.Name() + "." + f.name +
                         " cannot hold a component of class " + component->GetClassInfo().name);
      f.assign(root_, component);
      break;
    }
    // An empty function is allowed and means that no adoption takes place.
    if (adopt_) adopt_(*component);
    return *component;
  }

  [[noreturn]] static void Fail(const TComponent& c, const std::string& property,
                                const std::string& what) {
    throw EReadError("Error reading " + c.Name() + "." + property + ": " + what);
  }

  void ReadProperties(TComponent& component, const StoredObject& object) {
    for (const StoredProperty& stored : object.properties) {
      const PropertyInfo* info = component.GetClassInfo().FindProperty(stored.name);
      if (!info) Fail(component, stored.name, "Property " + stored.name + " does not exist");
      switch (info->kind) {
        case PropertyKind::Event:
          BindEvent(component, *info, stored);
          break;
        case PropertyKind::Component:
          if (stored.value.type != StoredValue::Type::Identifier)
            Fail(component, stored.name, kInvalidPropertyValue);
          // Only the kind of value is checked here; whether the target exists and the property can
          // be set is found out in ResolveFixups().
          fixups_.push_back({&component, info, stored.name, stored.value.text});
          break;
        default:
          if (!info->set) Fail(component, stored.name, "Property " + stored.name + " is read-only");
          // A setter knows neither the component nor the stored property name, so its EReadError
          // is raised again with both in front. Other exception types pass through unchanged.
          try {
            info->set(component, stored.value);
          } catch (const EReadError& e) {
            Fail(component, stored.name, e.Message());
          }
      }
    }
  }

  void BindEvent(TComponent& component, const PropertyInfo& info, const StoredProperty& stored) {
    if (stored.value.type != StoredValue::Type::Identifier || !info.setEvent)
      Fail(component, stored.name, kInvalidPropertyValue);
    for (const PublishedMethod& m : root_.PublishedMethods()) {
      if (!SameText(m.name, stored.value.text)) continue;
      TComponent* root = &root_;
      auto invoke = m.invoke;
      // The handler keeps a plain pointer to the root, so it must not be called once the root is
      // gone. The method itself is copied into it.
      info.setEvent(component, [root, invoke](TObject* sender) { invoke(*root, sender); });
      return;
    }
    Fail(component, stored.name, "Method " + stored.value.text + " not found");
  }

  void ResolveFixups() {
    for (const Fixup& f : fixups_) {
      // The root's own name is compared first, so that a child can refer to the root as well as to
      // its siblings.
      TComponent* target =
          SameText(f.target, root_.Name()) ? &root_ : root_.FindComponent(f.target);
      if (!target) Fail(*f.component, f.property, "Component " + f.target + " not found");
      if (!f.info->setComponent) Fail(*f.component, f.property, kInvalidPropertyValue);
      try {
        f.info->setComponent(*f.component, target);
      } catch (const EReadError& e) {
        Fail(*f.component, f.property, e.Message());
      }
    }
  }

  TComponent& root_;
  // Held by reference: the Reader is a temporary inside ReadRootComponent(), so the caller's
  // function outlives it.
  const AdoptChild& adopt_;
  std::vector<TComponent*> read_;
  std::vector<Fixup> fixups_;
};

}  // namespace

void ReadRootComponent(TComponent& root, const StoredObject& description, const AdoptChild& adopt) {
  Reader(root, adopt).Read(description);
}

}  // namespace iv
