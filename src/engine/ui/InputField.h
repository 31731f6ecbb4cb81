#pragma once
// A one-line text entry. Tapping it takes keyboard focus (the platform's text input, the
// on-screen keyboard on a phone); typed UTF-8 text goes in at the caret, up to the
// character limit (in characters, not bytes). onValueChanged is raised once for every change
// of the text, including changes made from code; onEndEdit once when editing ends (Return,
// Escape, or focus moving elsewhere).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Text;
class Graphic;
class Image;

class InputField : public Behaviour, public SelectHandler, public PointerClickHandler {
 public:
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;
  int characterLimit = 0;  // 0: no limit
  bool interactable = true;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit); raises onValueChanged when it differs.
  void SetText(const std::string& t);
  bool isFocused() const { return focused_; }
  // Byte offset of the caret in the text (always on a character boundary).
  size_t caretPosition() const { return caret_; }

  // Editing, as the keyboard drives it (also callable directly).
  void InsertText(const std::string& utf8);
  void Backspace();
  void DeleteForward();
  void MoveCaret(int characters);
  void MoveCaretToEnd() { caret_ = text_.size(); }
  // Ends editing (raises onEndEdit once) and gives up focus.
  void EndEdit();

  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* t) { textComponent_ = t; }
  void SetPlaceholder(Graphic* g) { placeholder_ = g; }

  void OnSelect() override;
  void OnDeselect() override;
  void OnPointerClick(PointerEventData& e) override;
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  // Fields: "text", "characterLimit", "interactable", "textComponent" and "placeholder"
  // (object paths).
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

  static size_t CountCharacters(const std::string& utf8);

 private:
  void Changed();
  void EnsureCaret();
  std::string text_;
  size_t caret_ = 0;
  bool focused_ = false;
  double focusTime_ = 0;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  Ref<Image> caretImage_;
};

}  // namespace eng
