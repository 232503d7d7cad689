// The stored-description reader on any text: the parser either gives an
// object or refuses the text with EReadError; a parsed description is then
// read onto a small root component whose classes have a property of every
// kind. Reading refuses with EReadError (EClassNotFound) or creates one
// component, owned by the root, for every object stored below the root.

#include <array>
#include <string>

#include "FuzzSupport.h"
#include "core/ClassInfo.h"
#include "core/Errors.h"
#include "stored/Reader.h"
#include "stored/StoredText.h"

namespace iv {

namespace {

class TPart : public TComponent {
 public:
  using TComponent::TComponent;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  int number = 0;
  std::string text;
  bool flag = false;
  std::string colour;
  std::vector<std::string> style, lines;
  TComponent* link = nullptr;
  TNotifyEvent onClick;
};

TPart& AsPart(TComponent& c) { return static_cast<TPart&>(c); }

const ClassInfo& TPart::StaticClassInfo() {
  static const ClassInfo info{
      "TPart",
      &TComponent::StaticClassInfo(),
      [](TComponent* owner) -> TComponent* { return new TPart(owner); },
      {
          {"Number", PropertyKind::Integer,
           [](TComponent& c, const StoredValue& v) { AsPart(c).number = StoredInt(v); }},
          {"Text", PropertyKind::String,
           [](TComponent& c, const StoredValue& v) { AsPart(c).text = StoredString(v); }},
          {"Flag", PropertyKind::Boolean,
           [](TComponent& c, const StoredValue& v) { AsPart(c).flag = StoredBoolean(v); }},
          {"Colour", PropertyKind::Identifier,
           [](TComponent& c, const StoredValue& v) { AsPart(c).colour = StoredIdentifier(v); }},
          {"Style", PropertyKind::Set,
           [](TComponent& c, const StoredValue& v) { AsPart(c).style = StoredSet(v); }},
          {"Lines.Strings", PropertyKind::StringList,
           [](TComponent& c, const StoredValue& v) { AsPart(c).lines = StoredLines(v); }},
          {"Link",
           PropertyKind::Component,
           {},
           {},
           [](TComponent& c, TComponent* target) { AsPart(c).link = target; }},
          {"OnClick",
           PropertyKind::Event,
           {},
           [](TComponent& c, TNotifyEvent e) { AsPart(c).onClick = std::move(e); }},
      }};
  return info;
}

// A root with one published field and one published method, as a form has.
class TRoot : public TPart {
 public:
  TRoot() : TPart(nullptr) {}
  std::span<const PublishedField> PublishedFields() const override { return fields_; }
  std::span<const PublishedMethod> PublishedMethods() const override { return methods_; }

  TComponent* part1 = nullptr;

 private:
  std::array<PublishedField, 1> fields_{PublishedField{
      "Part1", &TPart::StaticClassInfo(),
      [](TComponent& root, TComponent* value) { static_cast<TRoot&>(root).part1 = value; }}};
  std::array<PublishedMethod, 1> methods_{
      PublishedMethod{"Part1Click", [](TComponent&, TObject*) {}}};
};

int Descendants(const StoredObject& object) {
  int count = 0;
  for (const StoredObject& child : object.children) count += 1 + Descendants(child);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StoredObject description;
  try {
    description = ParseStoredText(fuzzing::AsText(data, size));
  } catch (const EReadError&) {
    return 0;
  }
  TRoot root;
  try {
    ReadRootComponent(root, description, {});
  } catch (const EReadError&) {
    return 0;
  }
  fuzzing::Check(root.ComponentCount() == Descendants(description),
                 "every stored object is one component of the root", description.name);
  fuzzing::Check(!root.IsLoading(), "the root is loaded");
  return 0;
}

}  // namespace iv
