/*
 * Checks ownership between components: destruction order, leaving the owner and lookup by name.
 * Each Probe appends its name to a log shared by the whole test, so the order of destruction can
 * be read from the log afterwards. The log is declared before the probes because they keep a
 * reference to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Component.h"

namespace iv {

namespace {

// Records its name in `log` when it is destroyed.
class Probe : public TComponent {
 public:
  Probe(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), log_(log) {
    SetName(std::move(name));
  }
  // Runs before the base class's destructor, so an owner is logged ahead of the components it
  // owns.
  ~Probe() override { log_.push_back(Name()); }

 private:
  std::vector<std::string>& log_;
};

TEST(TComponent, OwnerDestroysItsComponentsTheLastFirst) {
  std::vector<std::string> log;
  {
    Probe root(nullptr, "Root", log);
    new Probe(&root, "A", log);
    auto* b = new Probe(&root, "B", log);
    new Probe(b, "B1", log);
    new Probe(&root, "C", log);
    EXPECT_EQ(root.ComponentCount(), 3);
  }
  // C was added last and goes first after Root; B goes next and takes B1 with it before A's turn.
  EXPECT_EQ(log, (std::vector<std::string>{"Root", "C", "B", "B1", "A"}));
}

TEST(TComponent, ComponentDestroyedElsewhereLeavesItsOwner) {
  std::vector<std::string> log;
  Probe root(nullptr, "Root", log);
  new Probe(&root, "A", log);
  auto* b = new Probe(&root, "B", log);
  delete b;
  ASSERT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.Components(0)->Name(), "A");
  EXPECT_EQ(log, std::vector<std::string>{"B"});
}

TEST(TComponent, FindsOwnedComponentsByNameWithoutRegardToCase) {
  std::vector<std::string> log;
  Probe root(nullptr, "Root", log);
  auto* button = new Probe(&root, "Button1", log);
  new Probe(button, "Inner", log);
  EXPECT_EQ(root.FindComponent("BUTTON1"), button);
  EXPECT_EQ(root.FindComponent("Inner"), nullptr) << "only directly owned components";
  EXPECT_EQ(root.FindComponent(""), nullptr);
}

}  // namespace

}  // namespace iv
