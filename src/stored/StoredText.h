#pragma once
// The text form of a stored description:
//
//   object Form1: TForm1
//     Left = 190
//     Caption = 'Form1'
//     Font.Style = []
//     object Button1: TButton
//       OnClick = Button1Click
//     end
//   end
//
// Values: integers (optional sign, or $hex), strings made of 'quoted' parts
// ('' stands for one quote) and #nn character codes (a code point, kept as
// UTF-8), joined across lines with "+"; identifiers (True, False, clBtnFace,
// a method or component name); sets [a, b]; string lists ( 'a' 'b' ); and
// the empty collection <>.

#include <string>
#include <string_view>
#include <vector>

#include "core/ClassInfo.h"

namespace iv {

struct StoredProperty {
  std::string name;  // may be dotted: "Font.Name"
  StoredValue value;
};

struct StoredObject {
  std::string name;
  std::string className;
  std::vector<StoredProperty> properties;  // in stored order
  std::vector<StoredObject> children;      // in stored order
};

// Reads one object with everything inside it; raises EReadError naming the
// line for text that is not in this form.
StoredObject ParseStoredText(std::string_view text);

}  // namespace iv
