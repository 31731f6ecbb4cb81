#pragma once
// A loaded scene: a set of root objects from one scene file, addressed by build index.
#include <string>
#include <vector>

namespace eng {

class GameObject;

class Scene {
 public:
  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class SceneManager;
  friend class World;
  int buildIndex_ = -1;
  std::string name_;
  std::string path_;
  bool loaded_ = false;
  std::vector<GameObject*> roots_;
};

}  // namespace eng
