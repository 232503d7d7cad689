/*
 * Makes the main window reachable by name: a class record with a factory, and tables that pair
 * names with its fields and click handlers. While the stored description is read, these tables let
 * components be stored in the form and events be bound. The two handlers then pass those
 * components on to the commands.
 */
#include "Unit1.h"

#include "core/ClassInfo.h"
#include "db/Commands.h"
#include "ui/MessageBox.h"

namespace iv {

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* owner) : TForm(owner) { InitInheritedComponent("TForm1"); }

const ClassInfo& TForm1::StaticClassInfo() {
  static const ClassInfo info{"TForm1",
                              &TForm::StaticClassInfo(),
                              [](TComponent* owner) -> TComponent* { return new TForm1(owner); },
                              {}};
  return info;
}

namespace {

// The member pointer is a template argument, so the lambda captures nothing. Its casts are
// unchecked: root must be a TForm1 and value a T, the class recorded beside the setter.
template <class T, T* TForm1::*Field>
PublishedField FieldOf(const char* name) {
  return {name, &T::StaticClassInfo(), [](TComponent& root, TComponent* value) {
            static_cast<TForm1&>(root).*Field = static_cast<T*>(value);
          }};
}

template <void (TForm1::*Method)(TObject*)>
PublishedMethod MethodOf(const char* name) {
  return {name,
          [](TComponent& root, TObject* sender) { (static_cast<TForm1&>(root).*Method)(sender); }};
}

}  // namespace

std::span<const PublishedField> TForm1::PublishedFields() const {
  // Static because the returned span only refers to the array.
  static const PublishedField fields[] = {
      FieldOf<TSQLConnection, &TForm1::SQLConnection1>("SQLConnection1"),
      FieldOf<TButton, &TForm1::Button1>("Button1"),
      FieldOf<TSQLDataSet, &TForm1::SQLDataSet1>("SQLDataSet1"),
      FieldOf<TSQLQuery, &TForm1::SQLQuery1>("SQLQuery1"),
      FieldOf<TButton, &TForm1::Button2>("Button2"),
  };
  return fields;
}

std::span<const PublishedMethod> TForm1::PublishedMethods() const {
  static const PublishedMethod methods[] = {
      MethodOf<&TForm1::Button1Click>("Button1Click"),
      MethodOf<&TForm1::Button2Click>("Button2Click"),
  };
  return methods;
}

void TForm1::Button1Click(TObject*) { ConnectCommand(*SQLConnection1); }

void TForm1::Button2Click(TObject*) { ShowMessage(QueryCommand(*SQLDataSet1)); }

}  // namespace iv
