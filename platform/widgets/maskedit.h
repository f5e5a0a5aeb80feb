#pragma once
// The framework's mask edit: TCustomMaskEdit is an edit whose EditMask, when not empty, shapes
// what can be typed; TMaskEdit publishes it. With an empty mask it is exactly a TCustomEdit.
//
// A mask is "pattern[;save[;blank]]". Pattern characters: L letter, l optional letter, A letter
// or digit, a optional one, C any character, c optional, 0 digit, 9 optional digit, # optional
// digit or sign, > upper case from here, < lower case, <> neither, \ the next character as
// it is, _ a blank; anything else is shown as it is (a literal). save 0 leaves the literals
// out of Text; blank is the character shown in empty places ('_'). While masked the edit
// overwrites: a character goes into the next place that takes it (literals are skipped),
// Backspace and Delete empty places, a paste fills places in turn; what a place refuses is
// dropped with a beep. ValidateEdit raises EMaskError while a required place is empty.
#include "platform/widgets/edit.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

KV_DECLARE_EXCEPTION(EMaskError, EInvalidOperation);

class TCustomMaskEdit : public TCustomEdit {
  KV_CLASS(TCustomMaskEdit, TCustomEdit)
public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  const String& EditMask() const { return FEditMask; }
  void SetEditMask(const String& Value);
  bool IsMasked() const { return !FPlaces.empty(); }
  // The text as shown: literals and blanks included.
  String EditText() const { return inherited::GetText(); }
  // Raises EMaskError when a required place is empty.
  void ValidateEdit();

protected:
  String GetText() const override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  struct TPlace {
    char32_t Kind = 0;     // a pattern character, or 0 for a literal
    char32_t Literal = 0;  // what a literal shows
    int Case = 0;          // 1 upper, -1 lower
  };
  void ParseMask();
  // The text shown for a text given from code or typed over the template.
  String Format(const std::u32string& Chars) const;
  bool Accepts(const TPlace& P, char32_t& C) const;
  int NextPlace(int From) const;  // the first input place at or after From, or -1
  int PrevPlace(int Before) const;
  void Put(std::u32string Shown, int Caret);
  void ClearPlaces(int From, int To);
  void TypeChars(const std::u32string& Chars);

  String FEditMask;
  std::vector<TPlace> FPlaces;
  bool FSaveLiterals = true;
  char32_t FBlank = U'_';
};

class TMaskEdit : public TCustomMaskEdit {
  KV_CLASS(TMaskEdit, TCustomMaskEdit)
public:
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
