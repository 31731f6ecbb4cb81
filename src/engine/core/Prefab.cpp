// Building object trees from scene and prefab files.
#include "engine/core/Prefab.h"

#include <set>
#include <typeinfo>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace eng {

JsonNode Prefab::root() const { return doc ? doc->root()["root"] : JsonNode(); }

Resources& LoadContext::resources() const { return world_.resources(); }

// A prefab path is searched from the first root alone. A scene path is split at its first slash:
// "Room/Chair/Leg" picks the root named Room, then asks its transform for "Chair/Leg". When two
// roots share a name the earlier one is taken, even if the rest of the path exists only under the
// later.
GameObject* LoadContext::FindObject(const std::string& path) const {
  if (roots_.empty()) return nullptr;
  if (!sceneRoots_) {
    Transform* t = roots_.front()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (GameObject* r : roots_)
    if (r->name() == first) {
      if (slash == std::string::npos) return r;
      Transform* t = r->transform()->Find(std::string_view(path).substr(slash + 1));
      return t ? t->gameObject() : nullptr;
    }
  return nullptr;
}

GameObject* LoadContext::ResolveObject(const JsonNode& node) const {
  std::string path = node.AsString();
  GameObject* go = FindObject(path);
  if (!go) node.Fail("the path of an object in this file");
  return go;
}

namespace {

// Limits the chain of prefab references, not the height of the tree: children are built at their
// parent's depth, and only following a "prefab" adds one.
constexpr int kMaxPrefabDepth = 16;

// One file's instance: the roots its paths start from, and its components paired with the fields
// they still have to read. Each nested prefab gets its own, so its paths resolve inside that
// instance.
struct Group {
  std::vector<GameObject*> roots;
  bool scene = false;
  std::vector<std::pair<Component*, JsonNode>> components;
};

// Works in two passes: Build creates objects and attaches components while queuing their fields,
// then DeserializeAll reads the queue, so a field may name an object that comes later in the file.
// The caller adds the first group before Build, and calls Abort when either pass throws.
class TreeBuilder {
 public:
  explicit TreeBuilder(World& w) : world_(w) {}

  // Builds one node and its subtree. A "prefab" node creates no object itself: it takes the root
  // returned by the nested Build and lays its own fields, components and children over it.
  GameObject* Build(const JsonNode& node, Transform* parent, Group& group, bool isGroupRoot, int depth) {
    if (!node.IsObject()) node.Fail("an object { \"name\": ..., \"components\": [...] }");
    GameObject* go = nullptr;
    if (node.Has("prefab")) {
      if (depth >= kMaxPrefabDepth) node["prefab"].Fail("a prefab nested less than 16 deep (is there a cycle?)");
      std::string path = node["prefab"].AsString();
      std::shared_ptr<Prefab> prefab;
      // A load error is dropped here so that the failure is reported at the node naming the
      // prefab.
      try {
        prefab = world_.resources().Load<Prefab>(path);
      } catch (const ContentError&) {
      }
      if (!prefab) node["prefab"].Fail("a prefab that loads (see the error above)");
      // Held by pointer because outer calls keep references to their groups while this vector
      // grows.
      groups_.push_back(std::make_unique<Group>());
      Group& inner = *groups_.back();
      go = Build(prefab->root(), parent, inner, true, depth + 1);
    } else {
      go = world_.CreateGameObject(node.GetString("name", "GameObject"), nullptr);
      if (parent) go->transform()->SetParent(parent, false);
      created_.push_back(go);
      // Roots of the build, and the first object made under an outside parent (the
      // instance root), are what an abort removes.
      if (!parent || created_.size() == 1) topLevel_.push_back(go);
    }
    if (isGroupRoot) group.roots.push_back(go);
    // On an instance root this follows the prefab's own values, so an outer position, layer or
    // active flag replaces them and absent fields keep the prefab's.
    ApplyCommon(node, go);
    JsonNode comps = node["components"];
    if (!comps.IsNull() && !comps.IsArray()) comps.Fail("an array of components");
    for (size_t i = 0; i < comps.size(); ++i) {
      JsonNode c = comps[i];
      if (!c.IsObject()) c.Fail("a component { \"type\": ... }");
      std::string type = c["type"].AsString();
      auto comp = world_.registry().Create(type);
      if (!comp) c["type"].Fail("a registered component type");
      if (dynamic_cast<Transform*>(comp.get()) && typeid(*go->transform()) != typeid(Transform)) {
        // The object already has a special transform (from a nested prefab): the same type
        // overrides its fields, read after the prefab's own; another type is an error.
        if (typeid(*comp) != typeid(*go->transform())) c["type"].Fail("no second kind of transform on one object");
        group.components.emplace_back(go->transform(), c);
        continue;
      }
      Component* raw = go->AttachComponent(std::move(comp));
      // Queued for the file that lists it: a component added beside "prefab" resolves its paths in
      // the outer file, not in the nested one.
      group.components.emplace_back(raw, c);
    }
    JsonNode kids = node["children"];
    if (!kids.IsNull() && !kids.IsArray()) kids.Fail("an array of child objects");
    for (size_t i = 0; i < kids.size(); ++i) Build(kids[i], go->transform(), group, false, depth);
    return go;
  }

  void ApplyCommon(const JsonNode& node, GameObject* go) {
    if (node.Has("name") && node.Has("prefab")) go->set_name(node["name"].AsString());
    if (node.Has("layer")) {
      JsonNode l = node["layer"];
      int layer = -1;
      if (l.IsString()) layer = world_.layers().NameToLayer(l.AsString());
      else layer = l.AsInt();
      if (layer < 0 || layer > 31) l.Fail("a layer number 0-31 or a named layer");
      go->SetLayer(layer);
    }
    Transform* t = go->transform();
    if (node.Has("position")) t->SetLocalPosition(node["position"].AsVector3());
    if (node.Has("rotation")) t->SetLocalEulerAngles(node["rotation"].AsVector3());
    if (node.Has("scale")) {
      JsonNode s = node["scale"];
      if (s.IsNumber()) {
        float f = s.AsFloat();
        t->SetLocalScale({f, f, f});
      } else {
        t->SetLocalScale(s.AsVector3());
      }
    }
    if (node.Has("active")) go->SetActive(node["active"].AsBool());
  }

  // Groups are added outer first: with a scene as 0, a chair prefab in it as 1 and a cushion
  // prefab inside that as 2, fields are read in the order 2, 1, 0.
  void DeserializeAll() {
    // Innermost prefabs first, so what an outer file says about a nested instance wins.
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) {
      auto& g = *it;
      LoadContext ctx(world_, g->roots, g->scene);
      for (auto& [c, fields] : g->components) c->Deserialize(fields, ctx);
    }
  }

  // On failure: remove everything built so far (nothing has been awoken yet).
  void Abort() {
    for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it) world_.DestroyImmediate(*it);
    topLevel_.clear();
  }

  World& world_;
  std::vector<std::unique_ptr<Group>> groups_;
  std::vector<GameObject*> created_;
  std::vector<GameObject*> topLevel_;
};

}  // namespace

// Builds a prefab instance; on error logs it and returns null.
static GameObject* BuildPrefab(World& w, const Prefab& prefab, Transform* parent, const Vector3* pos,
                               const Quaternion* rot) {
  if (!prefab.doc) return nullptr;
  // Stays open until all fields are read; Abort counts on nothing waking before EndBatch.
  w.BeginBatch();
  TreeBuilder b(w);
  GameObject* root = nullptr;
  try {
    b.groups_.push_back(std::make_unique<Group>());
    root = b.Build(prefab.root(), parent, *b.groups_.front(), true, 0);
    b.DeserializeAll();
    // Placed last, so the caller's position and rotation win over what the file set.
    if (pos) root->transform()->SetPosition(*pos);
    if (rot) root->transform()->SetRotation(*rot);
  } catch (const ContentError& e) {
    w.log().Error(std::string("cannot instantiate ") + prefab.path + ": " + e.what());
    b.Abort();
    w.EndBatch();
    return nullptr;
  }
  w.EndBatch();
  return root;
}

GameObject* World::Instantiate(const Prefab& prefab, Transform* parent) {
  return BuildPrefab(*this, prefab, parent, nullptr, nullptr);
}

GameObject* World::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  return BuildPrefab(*this, prefab, parent, &position, &rotation);
}

std::shared_ptr<Prefab> World::LoadPrefab(const std::string& path) { return resources_->Load<Prefab>(path); }

namespace {
// Every "prefab" a node names, at any depth, loaded and walked in turn (each once).
bool PreloadNested(World& w, const JsonNode& node, std::set<std::string>& walked) {
  bool ok = true;
  if (node.IsObject()) {
    if (node.Has("prefab") && node["prefab"].IsString()) {
      const std::string path = node["prefab"].AsString();
      // Recorded before the walk so that a cycle ends: if A names B and B names A, the second A is
      // not entered. A repeated path counts as ok here, but a failure at its first mention is
      // still carried up.
      if (walked.insert(path).second) {
        auto nested = w.LoadPrefab(path);
        ok = nested && PreloadNested(w, nested->root(), walked);
      }
    }
    // The recursive call stands left of &&, so the remaining branches are still loaded after one
    // has failed.
    for (const std::string& key : node.Keys())
      if (key != "prefab") ok = PreloadNested(w, node[key], walked) && ok;
  } else if (node.IsArray()) {
    for (size_t i = 0; i < node.size(); ++i) ok = PreloadNested(w, node[i], walked) && ok;
  }
  return ok;
}
}  // namespace

bool World::PreloadPrefab(const std::string& path) {
  std::set<std::string> walked{path};
  auto p = LoadPrefab(path);
  return p && PreloadNested(*this, p->root(), walked);
}

GameObject* World::Instantiate(const std::string& prefabPath, Transform* parent) {
  auto p = LoadPrefab(prefabPath);
  return p ? Instantiate(*p, parent) : nullptr;
}

// Builds every root of a scene file into `scene`; throws ContentError (after cleaning up).
void BuildSceneObjects(World& w, const JsonDocument& doc, Scene* scene) {
  // Checked before the batch opens, so a malformed file throws with nothing to undo.
  JsonNode objs = doc.root()["objects"];
  if (!objs.IsArray()) objs.Fail("an array \"objects\" of root objects");
  w.BeginBatch();
  TreeBuilder b(w);
  try {
    b.groups_.push_back(std::make_unique<Group>());
    Group& g = *b.groups_.front();
    g.scene = true;
    for (size_t i = 0; i < objs.size(); ++i) {
      GameObject* go = b.Build(objs[i], nullptr, g, true, 0);
      w.AttachToScene(go, scene);
    }
    // Waits for the last root, so a component in the first can refer to an object in any other.
    b.DeserializeAll();
  } catch (...) {
    b.Abort();
    w.EndBatch();
    throw;
  }
  w.EndBatch();
}

}  // namespace eng
