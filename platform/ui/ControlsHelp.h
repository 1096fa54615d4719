#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class Bindings;
class CloneMap;
class GameObject;

// The controls overlay: `toggleKey` (F1, or whatever presses it) shows and
// hides a panel listing the current bindings of the groups in use, plus
// "General" (groups as registered with ControlRegistry). The panel is a UI
// tree under this object, rebuilt each time it opens so a remap shows at once.
class ControlsHelp : public Component {
 public:
  std::string toggleKey = "F1";
  int sortingOrder = 900;

  // Names of registered groups, in the order to list them; names not
  // registered when the panel is built are left out.
  void SetGroups(std::vector<std::string> groups);
  const std::vector<std::string>& groups() const { return groups_; }

  void Show(bool on);
  void Toggle() { Show(!visible_); }
  bool visible() const { return visible_; }
  // Rebuilds an open panel, after the bindings changed.
  void Refresh();
  GameObject* panel() const { return panel_.get(); }

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  void RemapReferences(const CloneMap& map) override;

 private:
  void Build(const Bindings& bindings);

  std::vector<std::string> groups_;
  Ref<GameObject> panel_;
  bool visible_ = false;
};

}  // namespace ws
