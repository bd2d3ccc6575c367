/*
 * Builds interface objects in a World for scene code. Canvas makes the root, and Node makes a
 * child with a RectTransform, on which Panel, Label and MakeButton then put their components.
 * RecordText stacks two Labels, one holding the raw string and one showing it.
 */
#include "game/scenes/UiBuild.h"

#include "game/menu/ReadableText.h"

using namespace ash;

namespace ui {

namespace {
void Apply(RectTransform& rt, const Place& p) {
  rt.anchorMin = p.anchorMin;
  rt.anchorMax = p.anchorMax;
  rt.anchoredPosition = p.pos;
  rt.sizeDelta = p.size;
  rt.pivot = p.pivot;
}
}  // namespace

GameObject& Canvas(World& w, const std::string& name, int sortingOrder) {
  GameObject& o = w.CreateObject(name);
  o.layer = 5;  // interface layer
  o.AddComponent<ash::Canvas>()->sortingOrder = sortingOrder;
  // Anchors (0,0) to (1,1) with zero size delta make the rectangle follow its whole parent area.
  Apply(*o.AddComponent<RectTransform>(), Place::Fill());
  return o;
}

GameObject& Node(World& w, GameObject& parent, const std::string& name, const Place& place) {
  GameObject& o = w.CreateObject(name, &parent.transform());
  o.layer = 5;
  Apply(*o.AddComponent<RectTransform>(), place);
  return o;
}

Image& Panel(World& w, GameObject& parent, const std::string& name, const Place& place, Color color) {
  GameObject& o = Node(w, parent, name, place);
  Image* img = o.AddComponent<Image>();
  img->color = color;
  return *img;
}

Text& Label(World& w, GameObject& parent, const std::string& name, const Place& place, const std::string& text,
            int fontSize, TextAnchor align, Color color) {
  GameObject& o = Node(w, parent, name, place);
  Text* t = o.AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = align;
  t->color = color;
  // Labels stay out of pointer hits, so a caption that covers its button does not take the click
  // meant for the button.
  t->raycastTarget = false;
  return *t;
}

Button& MakeButton(World& w, GameObject& parent, const std::string& name, const Place& place,
                   const std::string& caption, Color color, int fontSize) {
  GameObject& o = Node(w, parent, name, place);
  // The background sits on the button's own object, which is where RateApp::SetStarSprite looks
  // for the Image it changes.
  Image* bg = o.AddComponent<Image>();
  bg->color = color;
  Button* b = o.AddComponent<Button>();
  // An empty caption creates no "Text" child, so code that looks one up must allow for its
  // absence.
  if (!caption.empty()) Label(w, o, "Text", Place::Fill(), caption, fontSize);
  return *b;
}

Ref<Text> RecordText(World& w, GameObject& parent, const std::string& name, const Place& place, int fontSize,
                     TextAnchor align, Color color, std::vector<std::pair<std::string, std::string>> names) {
  Text& record = Label(w, parent, name, place, "", fontSize, align, color);
  // Only the Text component is disabled; its string can still be written and read.
  record.SetEnabled(false);
  Text& shown = Label(w, parent, name + "Shown", place, "", fontSize, align, color);
  auto* readable = shown.gameObject().AddComponent<ReadableText>();
  // The visible label follows the record through this reference, so callers write to the returned
  // record and leave the "Shown" text alone.
  readable->source = record.self<Text>();
  readable->names = std::move(names);
  return record.self<Text>();
}

}  // namespace ui
