/*
 * Edits one line of UTF-8 text while the field has focus. OnSelect opens the edit and starts text
 * input; each Update then feeds typed characters and editing keys into the text; EndEdit closes
 * it, whether by key, deselection or disabling. LateUpdate brings the label, placeholder and caret
 * in line with that state. The caret is a byte offset that must stay on a character boundary, and
 * incoming text passes through CleanInput so that stepping over continuation bytes is enough to
 * keep it there.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Keeps well-formed UTF-8 sequences of printable characters; drops control characters and
// broken bytes (a field is one line).
std::string CleanInput(const std::string& s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 makes 2, 0xE2 makes 3, 0xF0 makes 4; a stray
    // continuation byte gives 0 and is skipped.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
      continue;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) ok = ok && IsContinuation(static_cast<unsigned char>(s[i + k]));
    if (!ok) {
      // Only the lead byte is dropped, so a good character right after a broken one is still read.
      ++i;
      continue;
    }
    if (!(len == 1 && (c < 0x20 || c == 0x7F))) out.append(s, i, len);
    i += len;
  }
  return out;
}

// Byte length of the first `chars` characters.
size_t PrefixBytes(const std::string& s, size_t chars) {
  // For "éa" (C3 A9 61) one character is 2 bytes; a string with fewer characters gives its full
  // size.
  size_t i = 0;
  while (i < s.size() && chars > 0) {
    ++i;
    while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i]))) ++i;
    --chars;
  }
  return i;
}
}  // namespace

size_t InputField::CountCharacters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

void InputField::Changed() {
  if (Text* t = textComponent_.get()) t->SetText(text_);
  world().Guard(this, "onValueChanged", [this] { onValueChanged.Invoke(text_); });
}

void InputField::SetText(const std::string& t) {
  std::string v = CleanInput(t);
  if (characterLimit > 0) v = v.substr(0, PrefixBytes(v, static_cast<size_t>(characterLimit)));
  if (v == text_) return;
  text_ = std::move(v);
  caret_ = text_.size();
  Changed();
}

void InputField::InsertText(const std::string& utf8) {
  std::string in = CleanInput(utf8);
  // One change per character, as if typed one at a time.
  size_t i = 0;
  while (i < in.size()) {
    size_t len = PrefixBytes(in.substr(i), 1);
    // Counted afresh each time, as a listener may have changed the text. With a limit of 5 and 3
    // characters present, pasting 4 adds 2.
    if (characterLimit > 0 && CountCharacters(text_) >= static_cast<size_t>(characterLimit)) break;
    text_.insert(caret_, in, i, len);
    caret_ += len;
    i += len;
    Changed();
  }
}

void InputField::Backspace() {
  if (caret_ == 0) return;
  // With "aé" (61 C3 A9) and the caret at 3, start steps from 2 back to 1 and both bytes of the
  // last character go.
  size_t start = caret_ - 1;
  while (start > 0 && IsContinuation(static_cast<unsigned char>(text_[start]))) --start;
  text_.erase(start, caret_ - start);
  caret_ = start;
  Changed();
}

void InputField::DeleteForward() {
  if (caret_ >= text_.size()) return;
  size_t end = caret_ + 1;
  while (end < text_.size() && IsContinuation(static_cast<unsigned char>(text_[end]))) ++end;
  text_.erase(caret_, end - caret_);
  Changed();
}

void InputField::MoveCaret(int n) {
  while (n < 0 && caret_ > 0) {
    --caret_;
    while (caret_ > 0 && IsContinuation(static_cast<unsigned char>(text_[caret_]))) --caret_;
    ++n;
  }
  while (n > 0 && caret_ < text_.size()) {
    ++caret_;
    while (caret_ < text_.size() && IsContinuation(static_cast<unsigned char>(text_[caret_]))) ++caret_;
    --n;
  }
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Deselecting re-enters this method through OnDeselect. If that call finished the edit, the
  // check after it stops onEndEdit from firing twice.
  if (auto* ui = world().GetService<UiSystem>(); ui && ui->events().selected() == gameObject()) {
    ui->events().SetSelected(nullptr);  // comes back through OnDeselect
    if (!focused_) return;
  }
  focused_ = false;
  if (Input* in = world().GetService<Input>()) in->StopTextInput();
  world().Guard(this, "onEndEdit", [this] { onEndEdit.Invoke(text_); });
}

void InputField::OnSelect() {
  if (!interactable || !GroupsAllowInteraction(gameObject()) || focused_) return;
  focused_ = true;
  focusTime_ = world().time().unscaledTime;
  caret_ = text_.size();
  if (Input* in = world().GetService<Input>()) in->StartTextInput();
}

void InputField::OnDeselect() { EndEdit(); }

void InputField::OnPointerClick(PointerEventData&) {
  // Selection happens on press; a click on a focused field just restarts the caret blink.
  focusTime_ = world().time().unscaledTime;
}

void InputField::Awake() { EnsureRectTransform(gameObject()); }

// Without this a field hidden in mid-edit would leave text input running.
void InputField::OnDisable() { EndEdit(); }

void InputField::Update() {
  if (!focused_) return;
  Input* in = world().GetService<Input>();
  if (!in) return;
  const std::string& typed = in->inputString();
  if (!typed.empty()) InsertText(typed);
  if (in->GetKeyDown(KeyCode::Backspace)) Backspace();
  if (in->GetKeyDown(KeyCode::Delete)) DeleteForward();
  if (in->GetKeyDown(KeyCode::LeftArrow)) MoveCaret(-1);
  if (in->GetKeyDown(KeyCode::RightArrow)) MoveCaret(1);
  if (in->GetKeyDown(KeyCode::Home)) caret_ = 0;
  if (in->GetKeyDown(KeyCode::End)) caret_ = text_.size();
  // Checked last, so this frame's typing is kept. Escape ends the edit just as Return does and
  // does not restore the old text.
  if (in->GetKeyDown(KeyCode::Return) || in->GetKeyDown(KeyCode::Escape)) EndEdit();
}

void InputField::EnsureCaret() {
  if (caretImage_ || !textComponent_) return;
  GameObject* go = world().CreateGameObject("Caret", nullptr);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetParent(textComponent_->transform(), false);
  auto* img = go->AddComponent<Image>();
  // Keeps the caret from taking touches meant for the field.
  img->raycastTarget = false;
  caretImage_ = img;
}

void InputField::LateUpdate() {
  Text* t = textComponent_.get();
  if (t && t->text() != text_) t->SetText(text_);
  if (Graphic* p = placeholder_.get()) p->gameObject()->SetActive(text_.empty() && !focused_);
  if (!t) return;
  EnsureCaret();
  Image* caret = caretImage_.get();
  if (!caret) return;
  // One blink lasts 1.06 s, shown for the first half: 0.8 s after focus it is hidden, at 1.3 s
  // (0.24 into the next) shown.
  bool blinkOn = std::fmod(world().time().unscaledTime - focusTime_, 1.06) < 0.53;
  caret->gameObject()->SetActive(focused_);
  if (!focused_) return;
  caret->color = t->color;
  caret->color.a = blinkOn ? t->color.a : 0.0f;
  auto* rt = caret->rectTransform();
  auto* trt = t->rectTransform();
  float lh = t->lineHeightUnits();
  Vector2 origin = t->textOrigin();
  if (text_.empty()) {
    // No text drawn yet: the caret sits where the alignment would start a line.
    Rect r = trt->rect();
    // Alignments run in rows of three, so the remainder is the column: 4 gives 1, the centre.
    int col = static_cast<int>(t->alignment) % 3;
    origin = {col == 0 ? r.x : col == 1 ? r.center().x : r.xMax(), r.center().y + lh * 0.5f};
  }
  // Anchored at the text's pivot, the position set below reads in the text's local space, the one
  // rect() and textOrigin use.
  rt->SetAnchors(trt->pivot(), trt->pivot());
  rt->SetPivot({0.5f, 1});
  // A font size of 20 gives 1.6, raised to 2. The height of 0.9 lines with the 0.05 drop below
  // centres the caret in the line.
  rt->SetSizeDelta({std::max(2.0f, t->fontSize * 0.08f), lh * 0.9f});
  rt->SetAnchoredPosition({origin.x + t->CaretOffset(caret_), origin.y - lh * 0.05f});
}

void InputField::Deserialize(const JsonNode& f, LoadContext& ctx) {
  EnsureRectTransform(gameObject());
  // Read before the text, which it cuts below.
  characterLimit = f.GetInt("characterLimit", characterLimit);
  if (characterLimit < 0) f["characterLimit"].Fail("0 (no limit) or a positive number of characters");
  interactable = f.GetBool("interactable", interactable);
  if (f.Has("textComponent")) textComponent_ = ctx.ResolveComponent<Text>(f["textComponent"]);
  if (f.Has("placeholder")) placeholder_ = ctx.ResolveComponent<Graphic>(f["placeholder"]);
  // Authored text is the starting value, not a change.
  text_ = CleanInput(f.GetString("text", text_));
  if (characterLimit > 0) text_ = text_.substr(0, PrefixBytes(text_, static_cast<size_t>(characterLimit)));
  caret_ = text_.size();
  if (Text* t = textComponent_.get()) t->SetText(text_);
}

}  // namespace eng
