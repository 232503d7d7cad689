// The published properties of TForm as a stored description names them.
#include "core/Errors.h"
#include "core/Text.h"
#include "ui/Colors.h"
#include "ui/Form.h"

namespace iv {

namespace {

// The cast is unchecked, so a setter below must be given a TForm or a class derived from it; any
// other component is undefined behaviour.
TForm& AsForm(TComponent& c) { return static_cast<TForm&>(c); }

// Wraps a plain setter on the form in the general one that takes any component. StoredInt(v) is
// evaluated before `apply` is entered, so if it throws the form is untouched.
PropertyInfo IntProperty(std::string name, void (*apply)(TForm&, int)) {
  return {.name = std::move(name),
          .kind = PropertyKind::Integer,
          .set = [apply](TComponent& c, const StoredValue& v) { apply(AsForm(c), StoredInt(v)); }};
}

// The font is set only as a whole, so each "Font." entry copies the current one, lets `apply`
// change its own part and hands everything back. The parts stored earlier are thus passed on with
// the new one.
PropertyInfo FontProperty(std::string name, PropertyKind kind,
                          void (*apply)(TFontSettings&, const StoredValue&)) {
  return {
      .name = std::move(name), .kind = kind, .set = [apply](TComponent& c, const StoredValue& v) {
        // This must stay a copy: if `apply` throws, SetFont() is not reached and the form keeps
        // its font.
        TFontSettings font = AsForm(c).Font();
        apply(font, v);
        AsForm(c).SetFont(font);
      }};
}

// The stored set replaces the style and does not add to it: with "fsBold" alone an italic font
// becomes bold and not italic, and an empty set clears all four flags.
void ApplyStyle(TFontSettings& font, const StoredValue& v) {
  // Built up in a copy and assigned after the loop, so that an exception on a later member leaves
  // `font` without half of a style.
  TFontSettings styled = font;
  styled.bold = styled.italic = styled.underline = styled.strikeOut = false;
  for (const std::string& member : StoredSet(v)) {
    if (SameText(member, "fsBold"))
      styled.bold = true;
    else if (SameText(member, "fsItalic"))
      styled.italic = true;
    else if (SameText(member, "fsUnderline"))
      styled.underline = true;
    else if (SameText(member, "fsStrikeOut"))
      styled.strikeOut = true;
    else
      InvalidPropertyValue();
  }
  font = styled;
}

}  // namespace

// The table is built on the first call and shared by later ones. Each bounds entry passes the
// other three values as they are at that moment: Width 300 on a form at (10, 20) sized 100 x 50
// calls SetBounds(10, 20, 300, 50).
const ClassInfo& TForm::StaticClassInfo() {
  static const ClassInfo info{
      "TForm",
      &TComponent::StaticClassInfo(),
      nullptr,  // a form is made by its own class's constructor
      {
          IntProperty("Left",
                      [](TForm& f, int v) { f.SetBounds(v, f.Top(), f.Width(), f.Height()); }),
          IntProperty("Top",
                      [](TForm& f, int v) { f.SetBounds(f.Left(), v, f.Width(), f.Height()); }),
          IntProperty("Width",
                      [](TForm& f, int v) { f.SetBounds(f.Left(), f.Top(), v, f.Height()); }),
          IntProperty("Height",
                      [](TForm& f, int v) { f.SetBounds(f.Left(), f.Top(), f.Width(), v); }),
          IntProperty("ClientWidth", [](TForm& f, int v) { f.SetClientWidth(v); }),
          IntProperty("ClientHeight", [](TForm& f, int v) { f.SetClientHeight(v); }),
          {.name = "Caption",
           .kind = PropertyKind::String,
           .set = [](TComponent& c,
                     const StoredValue& v) { AsForm(c).SetCaption(StoredString(v)); }},
          {.name = "Color",
           .kind = PropertyKind::Identifier,
           .set = [](TComponent& c, const StoredValue& v) { AsForm(c).SetColor(StoredColor(v)); }},
          FontProperty("Font.Charset", PropertyKind::Identifier,
                       [](TFontSettings& f, const StoredValue& v) {
                         // A charset may be stored as a number despite the Identifier kind; it is
                         // kept as decimal text, 1 as "1".
                         f.charset = v.type == StoredValue::Type::Integer
                                         ? std::to_string(v.integer)
                                         : StoredIdentifier(v);
                       }),
          FontProperty("Font.Color", PropertyKind::Identifier,
                       [](TFontSettings& f, const StoredValue& v) { f.color = StoredColor(v); }),
          FontProperty("Font.Height", PropertyKind::Integer,
                       [](TFontSettings& f, const StoredValue& v) { f.height = StoredInt(v); }),
          FontProperty("Font.Name", PropertyKind::String,
                       [](TFontSettings& f, const StoredValue& v) { f.name = StoredString(v); }),
          FontProperty("Font.Style", PropertyKind::Set, ApplyStyle),
          {.name = "OldCreateOrder",
           .kind = PropertyKind::Boolean,
           .set = [](TComponent& c,
                     const StoredValue& v) { AsForm(c).SetOldCreateOrder(StoredBoolean(v)); }},
          IntProperty("PixelsPerInch", [](TForm& f, int v) { f.SetPixelsPerInch(v); }),
          IntProperty("TextHeight", [](TForm& f, int v) { f.SetTextHeight(v); }),
      }};
  return info;
}

}  // namespace iv
