#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"

namespace ws {

class MeshRenderer;
class MissionObjective;
class Text;

// How the player wants the machines' cameras: Auto follows and shows the work
// view while an arm moves; the others stay as chosen.
enum class CameraMode { Auto = 0, Follow = 1, Work = 2, Top = 3 };

// A machine's own camera and, for a machine with an arm, what the work view frames.
struct CameraRig {
  Ref<FollowCamera> camera;
  Ref<Transform> base;                 // the arm's foot (the swing deck or the body)
  Ref<Transform> tool;                 // the bucket, magnet or basket; null: no arm
  std::vector<Ref<Transform>> joints;  // the arm's moving joints, watched for motion
};

// Where the work view looks from: beside the arm, a little behind it, far
// enough back to frame the arm's foot, the tool and the tool's target.
struct WorkViewValues {
  float pitchDegrees = 26.0f;      // looking down
  float highPitchDegrees = 55.0f;  // from higher up, when something stands in the way lower down
  float behindDegrees = 10.0f;     // turned from square-on towards the machine's rear
  float margin = 1.4f;             // room round the framed points
  float minDistance = 11.0f;
  float fieldOfView = 60.0f;  // vertical, degrees
  float aspect = 16.0f / 9.0f;
};
// `side` +1 looks from the arm's right, -1 from its left. `forward` is the
// machine's, for an arm folded over its foot.
FollowCamera::View WorkViewOf(Vec3 base, Vec3 tool, std::optional<Vec3> target, Vec3 forward, float side,
                              const WorkViewValues& values);

// The top view over `machine`: `offset` above and south of the point
// `lookOffset.z` metres ahead of it, in world axes, north up.
FollowCamera::View TopViewOf(const Transform& machine, Vec3 offset, Vec3 lookOffset);

// The world box round every drawn part (active, renderer enabled) of `object`
// and its children; nullopt when nothing is drawn.
struct DrawnBox {
  Vec3 lo, hi;
};
std::optional<DrawnBox> DrawnBounds(const GameObject& object);
// The same with a kept list for the renderers found, so it allocates nothing once grown.
std::optional<DrawnBox> DrawnBounds(const GameObject& object, std::vector<MeshRenderer*>& renderers);
// Calls `corner` with every corner, in world space, of every drawn part's mesh
// box (the walk DrawnBounds makes); `renderers` is the kept list as above.
template <class F>
void ForEachDrawnCorner(const GameObject& object, std::vector<MeshRenderer*>& renderers, F&& corner) {
  object.GetComponentsInChildren<MeshRenderer>(renderers);
  for (const MeshRenderer* r : renderers) {
    if (!r->enabled()) continue;
    const MeshData& mesh = PrimitiveMeshData(r->mesh);
    const Mat4& m = r->transform().localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
      const Vec3 local((i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x, (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                       (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
      corner(Vec3(m * glm::vec4(local, 1.0f)));
    }
  }
}

// Picks the view of the machine camera on show: the follow pose, the work
// view (a side view of the arm, the tool and its target) or a high view over
// the machine. In Auto the work view comes in while an arm joint moves and
// goes `holdSeconds` (game time) after the arm stops. Only the machines'
// follow cameras are turned: the closing and mission cameras, and the
// worker's, are left to whoever switches them, so they always win. The chosen
// mode is stored, so it sticks across missions and runs until changed.
class CameraDirector : public Component {
 public:
  static constexpr const char* kStoreKey = "cameraView";

  std::vector<CameraRig> rigs;
  Ref<MissionObjective> objective;  // the current step's targets, for the work view
  Ref<Text> label;                  // the camera button's label: "View: Auto"
  float holdSeconds = 2.0f;
  float targetRange = 30.0f;  // metres from the tool: nearer targets are framed with it
  WorkViewValues work;
  Vec3 topOffset{0.0f, 24.0f, -9.0f};    // world axes: high and to the south
  Vec3 topLookOffset{0.0f, 0.0f, 3.0f};  // z: metres ahead of the machine

  // Auto, Follow, Work, Top, and round again; stored at once.
  void Cycle();
  void SetMode(CameraMode mode);
  CameraMode mode() const { return mode_; }
  // True while the camera on show is turned (or turning) to the work view.
  bool workViewOn() const { return workOn_; }
  // The rig whose camera is on show now, or -1 while another camera shows
  // (the worker's, a mission's own, none): then the view choice acts on nothing.
  int ShownRig() const;
  bool TurnsShownCamera() const { return ShownRig() >= 0; }
  // True while the camera on show is a machine's own and the player drives
  // that machine: the driving and arm controls act on it.
  bool MachineDriven() const;
  static const char* ModeName(CameraMode mode);

  void Start() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  bool ArmMoved(const CameraRig& rig);
  std::optional<Vec3> TargetNear(Vec3 tool) const;
  // Picks the side and height of the work view as it comes in.
  void ChooseStandpoint(const FollowCamera& cam, Transform& base, const Transform& tool, std::optional<Vec3> goal,
                        Vec3 forward);
  // True when something other than `machine` stands between the two points:
  // a collider, or the drawn bounds of another machine (its boom and arm carry
  // no collider) unless `to` lies within them.
  bool Blocked(Vec3 from, Vec3 to, const Transform& machine) const;
  void MeasureOtherMachines(const Transform& machine);
  void ShowLabel();

  CameraMode mode_ = CameraMode::Auto;
  int shown_ = -1;  // index into rigs of the camera on show
  std::vector<Quat> lastRotations_;
  std::vector<Vec3> lastPositions_;
  float holdLeft_ = 0.0f;
  float side_ = 1.0f;
  float pitch_ = 26.0f;
  bool workOn_ = false;
  std::vector<GameObject*> targets_;
  std::vector<MeshRenderer*> renderers_;  // kept for DrawnBounds
  std::vector<DrawnBox> otherMachines_;   // world bounds, measured as the work view comes in
};

}  // namespace ws
