#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math.h"
#include "tween/ease.h"
#include "tween/node.h"
#include "tween/node_pool.h"
#include "tween/node_ref.h"
#include "tween/random.h"
#include "tween/shake.h"
#include "tween/types.h"
#include "tween/value.h"

namespace tween::detail {

enum class Placement { Append, Join, At };

// Owns every tween and sequence of one manager and carries out what the manager and the handles
// ask. Roots (tweens and sequences not nested in a sequence) are kept in creation order.
class Core {
 public:
  Core();

  NodeRef CreateTweener(AnyAccessor access, Packed to, float duration);
  NodeRef CreateShake(Accessor<engine::Vec3> access, float duration, engine::Vec3 strength,
                      bool vectorStrength, const ShakeOptions& options);
  NodeRef CreateSequence();

  void Update(float dt);
  int KillTarget(TargetId target, bool complete);
  int KillAll(bool complete);
  int CountActive() const;
  bool IsTweening(TargetId target) const;
  void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
  Ease DefaultEase() const { return defaultEase_; }
  void SetSeed(std::uint64_t seed) { random_.Seed(seed); }

  // Queries and controls behind the handles; a stale reference makes each of them a no-op.
  bool IsActive(NodeRef ref) const;
  bool IsPlaying(NodeRef ref) const;
  bool IsComplete(NodeRef ref) const;
  double Elapsed(NodeRef ref, bool includeLoops) const;
  double Duration(NodeRef ref, bool includeLoops) const;
  int CompletedLoops(NodeRef ref) const;
  void SetPlaying(NodeRef ref, bool playing);
  void TogglePause(NodeRef ref);
  void Kill(NodeRef ref, bool complete);
  void Complete(NodeRef ref, bool withCallbacks);

  void SetLoops(NodeRef ref, int count, LoopType type);
  void SetDelay(NodeRef ref, float seconds);
  void SetTarget(NodeRef ref, TargetId target);
  void SetOnStart(NodeRef ref, Callback fn);
  void SetOnUpdate(NodeRef ref, Callback fn);
  void SetOnComplete(NodeRef ref, Callback fn);
  void SetEase(NodeRef ref, Ease ease, float overshoot, float period);
  void SetSnapping(NodeRef ref, bool snapping);
  void SetShortestAngles(NodeRef ref, bool shortest);

  void Insert(NodeRef sequence, NodeRef item, Placement placement, float time);
  void AppendInterval(NodeRef sequence, float seconds);
  void PrependInterval(NodeRef sequence, float seconds);
  void InsertCallback(NodeRef sequence, float time, Callback fn);
  void AppendCallback(NodeRef sequence, Callback fn);

 private:
  NodeRef Ref(std::uint32_t index) const { return {index, pool_[index].generation}; }
  Node* Find(NodeRef ref) { return pool_.Find(ref.index, ref.generation); }
  const Node* Find(NodeRef ref) const { return pool_.Find(ref.index, ref.generation); }
  // A live, unkilled node, or nullptr.
  Node* FindActive(NodeRef ref);
  // A live root that may still change its timing, or nullptr.
  Node* FindUnlocked(NodeRef ref);
  // A live sequence that still takes items, or nullptr.
  Node* FindBuildingSequence(NodeRef ref);
  std::uint32_t RootOf(std::uint32_t index) const;
  bool HasTarget(std::uint32_t index, TargetId target) const;
  bool IsLiveRoot(const Node& node) const;

  std::uint32_t AddRoot(NodeKind kind);
  std::uint32_t NewTweener(AnyAccessor access, Packed to, float duration);
  // Hands out a new tweener; a zero-length one completes here and now.
  NodeRef Launch(std::uint32_t index);
  std::uint64_t Stamp() const { return updating_ ? frame_ : frame_ + 1; }
  void KillRoot(std::uint32_t index, bool complete);
  void CompleteRoot(std::uint32_t index, bool withCallbacks);
  void MarkKilled(std::uint32_t index);
  // Puts a tween that completed when it was made back to its start, so a sequence can play it.
  void Revive(Node& node);
  void AddItem(Node& sequence, SeqItem item);
  void AddCallback(Node& sequence, double at, Callback fn);
  // Frees killed roots and drops nodes that a sequence now owns. Never runs inside a callback.
  void Sweep();

  NodePool pool_;
  std::vector<std::uint32_t> active_;
  std::uint64_t frame_ = 0;
  bool updating_ = false;
  Ease defaultEase_ = Ease::OutQuad;
  Random random_;
};

}  // namespace tween::detail
