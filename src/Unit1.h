#pragma once
// TForm1: the main window. Its layout, captions, component settings and event
// bindings are its stored description (Unit1.dfm); the class adds the two
// click handlers.

#include <span>

#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "ui/Button.h"
#include "ui/Form.h"

namespace iv {

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* owner);

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  std::span<const PublishedField> PublishedFields() const override;
  std::span<const PublishedMethod> PublishedMethods() const override;

  // Published fields, set by name while the stored description is read.
  TSQLConnection* SQLConnection1 = nullptr;
  TButton* Button1 = nullptr;
  TSQLDataSet* SQLDataSet1 = nullptr;
  TSQLQuery* SQLQuery1 = nullptr;
  TButton* Button2 = nullptr;

  // Published methods, bound to the buttons' OnClick by name.
  void Button1Click(TObject* sender);
  void Button2Click(TObject* sender);
};

// The one main window; null until the application creates it.
extern TForm1* Form1;

}  // namespace iv
