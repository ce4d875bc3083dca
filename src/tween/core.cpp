/*
 * Creates, advances, completes and frees tweens and sequences, which are pool nodes addressed by
 * index and generation. New nodes enter active_ as roots; Insert gives a node to a sequence, which
 * then governs its timing. Update moves each playing root through a Playhead and marks finished
 * ones killed. Sweep releases those at the start of the next Update, so their results can be read
 * in between. Loops, delays and sequence items must be set before Update first visits a playing
 * root, because that visit locks it.
 */
#include "tween/core.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tween/playhead.h"

namespace tween::detail {

Core::Core() {
  // Up to 1024 roots can be added before the list has to reallocate.
  active_.reserve(1024);
}

std::uint32_t Core::AddRoot(NodeKind kind) {
  const std::uint32_t index = pool_.Acquire(kind);
  Node& node = pool_[index];
  // The stamp names the Update that will first see the node. Made after frame 5 it gets 6, and
  // made during frame 6 it also gets 6, so either way it gains no time until frame 7.
  node.createdInUpdate = Stamp();
  node.ease = defaultEase_;
  active_.push_back(index);
  return index;
}

std::uint32_t Core::NewTweener(AnyAccessor access, Packed to, float duration) {
  const std::uint32_t index = AddRoot(NodeKind::Tweener);
  Node& node = pool_[index];
  node.access = std::move(access);
  node.to = to;
  // A negative duration becomes 0, and so does NaN, because std::max returns its first argument
  // when the comparison is false.
  node.duration = std::max(0.0f, duration);
  return index;
}

NodeRef Core::Launch(std::uint32_t index) {
  Node& node = pool_[index];
  if (node.ZeroLength()) {
    // Jumps to its end now; it stays findable until the next Update so OnComplete still lands.
    Playhead(pool_, index, MoveMode::Complete).MoveTo(index, 0);
    // Killed keeps Update from moving it and lets Sweep free it. The second flag lets
    // SetOnComplete and Insert tell it from a node that was killed on request.
    node.killed = true;
    node.completedAtCreation = true;
  }
  return Ref(index);
}

NodeRef Core::CreateTweener(AnyAccessor access, Packed to, float duration) {
  return Launch(NewTweener(std::move(access), to, duration));
}

NodeRef Core::CreateShake(Accessor<engine::Vec3> access, float duration, engine::Vec3 strength,
                          bool vectorStrength, const ShakeOptions& options) {
  const std::uint32_t index = NewTweener(std::move(access), Packed{}, duration);
  Node& node = pool_[index];
  // Flags and path must be in place before Launch, which plays a zero-length node at once.
  node.shake = true;
  node.snapping = options.snapping;
  // The path is drawn now, at creation, so Update never allocates for it. A zero-length shake
  // has none and stays at its start.
  if (!node.ZeroLength()) {
    BuildShakePath(duration, strength, vectorStrength, options, random_, node.shakePath);
  }
  return Launch(index);
}

NodeRef Core::CreateSequence() {
  return Ref(AddRoot(NodeKind::Sequence));
}

void Core::Update(float dt) {
  // A callback that calls Update again would walk the list twice in one frame.
  if (updating_) return;
  updating_ = true;
  ++frame_;
  // Only here, so what ended in the last Update stays readable until this one.
  Sweep();
  // A broken clock (negative, NaN, infinite) must not send endless loops spinning.
  const double step = dt > 0 && std::isfinite(dt) ? dt : 0.0;
  // Callbacks may add roots while this runs; those are seen too, but only start up this frame.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    const std::uint32_t index = active_[i];
    Node& node = pool_[index];
    if (!IsLiveRoot(node) || !node.playing || node.complete) continue;
    // From here on FindUnlocked refuses the node, even while its delay is still running.
    node.locked = true;
    double advance = node.createdInUpdate < frame_ ? step : 0.0;
    if (!node.delayDone) {
      node.elapsedDelay += advance;
      // The tolerance lets a sum that falls a rounding error short of the delay count as done.
      if (node.elapsedDelay < node.delay - kTimeEpsilon) continue;
      // Time beyond the delay goes into the motion. With a delay of 0.5, 0.375 already waited and
      // a step of 0.25, the sum is 0.625 and the tween advances 0.125. The clamp covers a sum
      // accepted within the tolerance.
      advance = std::max(0.0, node.elapsedDelay - node.delay);
      node.delayDone = true;
    }
    Playhead(pool_, index, MoveMode::Update).MoveTo(index, node.Elapsed() + advance);
    // The node is only marked here, as a callback during the move may have killed it already; its
    // release waits for Sweep.
    if (node.complete && !node.killed) MarkKilled(index);
  }
  updating_ = false;
}

void Core::Sweep() {
  std::size_t kept = 0;
  // Index loop: a destructor of a released callback may still add a root.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    const std::uint32_t index = active_[i];
    Node& node = pool_[index];
    // A nested node leaves the list without being released, because its sequence still plays it.
    if (!node.inUse || node.parent != kNoNode) continue;
    if (node.killed) {
      pool_.Release(index);
      continue;
    }
    // Compacting in place keeps creation order, and kept never passes i: with A killed, A, B, C
    // becomes B, C.
    active_[kept++] = index;
  }
  active_.resize(kept);
}

bool Core::IsLiveRoot(const Node& node) const {
  return node.inUse && !node.killed && node.parent == kNoNode;
}

// Searches nested sequences to any depth; callback items carry kNoNode and are skipped.
bool Core::HasTarget(std::uint32_t index, TargetId target) const {
  const Node& node = pool_[index];
  if (node.target == target) return true;
  for (const SeqItem& item : node.items) {
    if (item.node != kNoNode && HasTarget(item.node, target)) return true;
  }
  return false;
}

int Core::KillTarget(TargetId target, bool complete) {
  // A null target would otherwise match nodes whose own target is null.
  if (target == nullptr) return 0;
  int count = 0;
  // Roots made by completion callbacks are new work, not part of this kill.
  const std::size_t existing = active_.size();
  for (std::size_t i = 0; i < existing; ++i) {
    const std::uint32_t index = active_[i];
    if (!IsLiveRoot(pool_[index]) || !HasTarget(index, target)) continue;
    // A sequence goes as a whole: its other parts and its callbacks would outlive their object.
    KillRoot(index, complete);
    ++count;
  }
  return count;
}

int Core::KillAll(bool complete) {
  int count = 0;
  // Taken before the loop, so roots added by callbacks during the kill survive it.
  const std::size_t existing = active_.size();
  for (std::size_t i = 0; i < existing; ++i) {
    const std::uint32_t index = active_[i];
    if (!IsLiveRoot(pool_[index])) continue;
    KillRoot(index, complete);
    ++count;
  }
  return count;
}

// Counts roots only: a sequence is one, however many tweens it holds.
int Core::CountActive() const {
  return static_cast<int>(std::count_if(active_.begin(), active_.end(),
                                        [this](std::uint32_t i) { return IsLiveRoot(pool_[i]); }));
}

bool Core::IsTweening(TargetId target) const {
  if (target == nullptr) return false;
  return std::any_of(active_.begin(), active_.end(), [&](std::uint32_t i) {
    return IsLiveRoot(pool_[i]) && !pool_[i].complete && HasTarget(i, target);
  });
}

void Core::KillRoot(std::uint32_t index, bool complete) {
  if (complete) CompleteRoot(index, false);
  // CompleteRoot leaves endless loops unmarked, so they are stopped here where they stand.
  if (!pool_[index].killed) MarkKilled(index);
}

void Core::CompleteRoot(std::uint32_t index, bool withCallbacks) {
  Node& node = pool_[index];
  // An endless loop has no end to jump to.
  if (node.killed || node.complete || node.loops < 0) return;
  // Any remaining delay is skipped, so a one-second tween with a two-second delay moves straight
  // to 1, not 3.
  node.delayDone = true;
  const MoveMode mode = withCallbacks ? MoveMode::CompleteWithCallbacks : MoveMode::Complete;
  Playhead(pool_, index, mode).MoveTo(index, node.FullDuration());
  if (node.complete && !node.killed) MarkKilled(index);
}

// Marks nested nodes too, so handles to the parts of a sequence turn inactive together with it.
void Core::MarkKilled(std::uint32_t index) {
  Node& node = pool_[index];
  node.killed = true;
  for (const SeqItem& item : node.items) {
    if (item.node != kNoNode) MarkKilled(item.node);
  }
}

std::uint32_t Core::RootOf(std::uint32_t index) const {
  while (pool_[index].parent != kNoNode)
    index = pool_[index].parent;
  return index;
}

Node* Core::FindActive(NodeRef ref) {
  Node* node = Find(ref);
  return node != nullptr && !node->killed ? node : nullptr;
}

// A node is locked once Update has visited it as a playing root or Insert has placed it in a
// sequence.
Node* Core::FindUnlocked(NodeRef ref) {
  Node* node = FindActive(ref);
  return node != nullptr && !node->locked ? node : nullptr;
}

Node* Core::FindBuildingSequence(NodeRef ref) {
  Node* node = FindUnlocked(ref);
  return node != nullptr && node->kind == NodeKind::Sequence ? node : nullptr;
}

bool Core::IsActive(NodeRef ref) const {
  const Node* node = Find(ref);
  return node != nullptr && !node->killed;
}

bool Core::IsPlaying(NodeRef ref) const {
  const Node* node = Find(ref);
  // Pausing changes only the root's flag, so a nested node has to ask its root.
  return node != nullptr && !node->killed && !node->complete && pool_[RootOf(ref.index)].playing;
}

bool Core::IsComplete(NodeRef ref) const {
  const Node* node = Find(ref);
  return node != nullptr && node->complete;
}

double Core::Elapsed(NodeRef ref, bool includeLoops) const {
  const Node* node = Find(ref);
  if (node == nullptr) return 0;
  return includeLoops ? node->Elapsed() : node->position;
}

double Core::Duration(NodeRef ref, bool includeLoops) const {
  const Node* node = Find(ref);
  if (node == nullptr) return 0;
  return includeLoops ? node->FullDuration() : node->duration;
}

int Core::CompletedLoops(NodeRef ref) const {
  const Node* node = Find(ref);
  if (node == nullptr) return 0;
  // A complete node reports its loop count, at least 1, instead of the running cycle.
  if (node->complete) return std::max(1, node->loops);
  return static_cast<int>(node->cycle);
}

void Core::SetPlaying(NodeRef ref, bool playing) {
  Node* node = FindActive(ref);
  // A nested node plays when its sequence does.
  if (node == nullptr || node->parent != kNoNode) return;
  node->playing = playing;
}

void Core::TogglePause(NodeRef ref) {
  Node* node = FindActive(ref);
  if (node == nullptr || node->parent != kNoNode) return;
  node->playing = !node->playing;
}

void Core::Kill(NodeRef ref, bool complete) {
  Node* node = FindActive(ref);
  // A nested node cannot be killed alone, since its sequence still holds an item that points to
  // it.
  if (node == nullptr || node->parent != kNoNode) return;
  KillRoot(ref.index, complete);
}

void Core::Complete(NodeRef ref, bool withCallbacks) {
  Node* node = FindActive(ref);
  if (node == nullptr || node->parent != kNoNode) return;
  CompleteRoot(ref.index, withCallbacks);
}

void Core::SetLoops(NodeRef ref, int count, LoopType type) {
  Node* node = FindUnlocked(ref);
  if (node == nullptr) return;
  // Every negative count becomes the endless marker -1 and 0 becomes one pass: -5 gives -1, 0
  // gives 1, 3 stays 3.
  node->loops = count < 0 ? -1 : std::max(1, count);
  node->loopType = type;
}

void Core::SetDelay(NodeRef ref, float seconds) {
  Node* node = FindUnlocked(ref);
  if (node == nullptr) return;
  node->delay = std::max(0.0f, seconds);
  node->elapsedDelay = 0;
  // A zero delay takes the delay branch in Update as well and is done on the first visit.
  node->delayDone = false;
}

void Core::SetTarget(NodeRef ref, TargetId target) {
  if (Node* node = FindActive(ref)) node->target = target;
}

void Core::SetOnStart(NodeRef ref, Callback fn) {
  if (Node* node = FindActive(ref)) node->onStart = std::move(fn);
}

void Core::SetOnUpdate(NodeRef ref, Callback fn) {
  if (Node* node = FindActive(ref)) node->onUpdate = std::move(fn);
}

void Core::SetOnComplete(NodeRef ref, Callback fn) {
  // Uses Find, not FindActive, because a tween completed at creation is already marked killed.
  Node* node = Find(ref);
  if (node == nullptr) return;
  // A zero-length tween is already done when the caller gets its handle: deliver at once.
  if (node->completedAtCreation) {
    if (fn) fn();
    return;
  }
  if (!node->killed) node->onComplete = std::move(fn);
}

void Core::SetEase(NodeRef ref, Ease ease, float overshoot, float period) {
  Node* node = FindActive(ref);
  if (node == nullptr || node->kind != NodeKind::Tweener) return;
  node->ease = ease;
  node->overshoot = overshoot;
  node->period = period;
}

void Core::SetSnapping(NodeRef ref, bool snapping) {
  Node* node = FindActive(ref);
  if (node != nullptr && node->kind == NodeKind::Tweener) node->snapping = snapping;
}

void Core::SetShortestAngles(NodeRef ref, bool shortest) {
  Node* node = FindActive(ref);
  if (node != nullptr && node->kind == NodeKind::Tweener) node->shortestAngles = shortest;
}

void Core::Revive(Node& node) {
  // Completion left the end value in place, so the start value is written back before the state is
  // reset.
  if (node.startupDone) Write(node.access, node.from, node.snapping);
  node.killed = false;
  node.complete = false;
  node.completedAtCreation = false;
  node.startupDone = false;
  node.locked = false;
  node.cycle = 0;
  node.position = 0;
  node.fresh = true;
}

void Core::AddItem(Node& sequence, SeqItem item) {
  // The upper bound puts a new item after those with the same start, so equal times keep the order
  // of insertion. The search relies on the items being sorted already.
  const auto at =
      std::upper_bound(sequence.items.begin(), sequence.items.end(), item.start,
                       [](double start, const SeqItem& other) { return start < other.start; });
  sequence.items.insert(at, std::move(item));
}

void Core::Insert(NodeRef sequenceRef, NodeRef itemRef, Placement placement, float time) {
  Node* sequence = FindBuildingSequence(sequenceRef);
  Node* item = Find(itemRef);
  if (sequence == nullptr || item == nullptr || item == sequence) return;
  // Only a node that has not started and belongs to no sequence can be placed.
  if (item->parent != kNoNode) return;
  // A tween completed at creation is killed too, so it is let through here and revived below.
  if (!item->completedAtCreation && (item->killed || item->locked)) return;
  if (item->completedAtCreation) Revive(*item);

  // With duration 3 and lastInsert 2, Append gives 3 and Join gives 2. If the appended item has a
  // delay of 0.5 and lasts 1, it runs from 3.5 to 4.5, the sequence grows to 4.5 and a following
  // Join starts at 3.5.
  double at = placement == Placement::Append ? sequence->duration
              : placement == Placement::Join ? sequence->lastInsert
                                             : std::max(0.0f, time);
  // The item's own delay becomes a gap before it, and endless loops become one pass.
  at += item->delay;
  item->delay = 0;
  item->elapsedDelay = 0;
  item->delayDone = true;
  if (item->loops < 0) item->loops = 1;
  item->parent = sequenceRef.index;
  // Locking freezes the length recorded below. It also stops a nested sequence from taking items,
  // so a sequence cannot end up inside its own child.
  item->locked = true;
  const double end = at + (item->ZeroLength() ? 0.0 : item->FullDuration());
  sequence->lastInsert = at;
  sequence->duration = std::max(sequence->duration, end);
  AddItem(*sequence, SeqItem{at, end, itemRef.index, {}});
}

void Core::AppendInterval(NodeRef ref, float seconds) {
  Node* sequence = FindBuildingSequence(ref);
  // The negated test also rejects NaN, which would spoil the duration for good.
  if (sequence == nullptr || !(seconds >= 0)) return;
  // Points at the start of the gap, so a following Join plays during the interval: from duration
  // 2, an interval of 1 gives lastInsert 2 and duration 3.
  sequence->lastInsert = sequence->duration;
  sequence->duration += seconds;
}

void Core::PrependInterval(NodeRef ref, float seconds) {
  Node* sequence = FindBuildingSequence(ref);
  if (sequence == nullptr || !(seconds > 0)) return;
  for (SeqItem& item : sequence->items) {
    // Start and end move by the same amount for each item, which keeps lengths and sort order
    // intact.
    item.start += seconds;
    item.end += seconds;
  }
  sequence->lastInsert = 0;
  sequence->duration += seconds;
}

void Core::InsertCallback(NodeRef ref, float time, Callback fn) {
  if (Node* sequence = FindBuildingSequence(ref)) {
    AddCallback(*sequence, std::max(0.0f, time), std::move(fn));
  }
}

void Core::AppendCallback(NodeRef ref, Callback fn) {
  if (Node* sequence = FindBuildingSequence(ref)) {
    AddCallback(*sequence, sequence->duration, std::move(fn));
  }
}

void Core::AddCallback(Node& sequence, double at, Callback fn) {
  // An empty callback changes nothing, neither the duration nor the place for the next Join.
  if (!fn) return;
  sequence.lastInsert = at;
  // A callback beyond the end lengthens the sequence: at 3 in a sequence of 2, the duration
  // becomes 3.
  sequence.duration = std::max(sequence.duration, at);
  // kNoNode marks the item as a callback, which the walks over nested nodes skip.
  AddItem(sequence, SeqItem{at, at, kNoNode, std::move(fn)});
}

}  // namespace tween::detail
