/*
 * Runs coroutine routines cooperatively: each one is an Entry that owns a suspended coroutine
 * frame. A co_await records in the promise what the routine waits for; the update, fixed and
 * end-of-frame passes then ask Ready about each live entry and resume those whose condition holds.
 * A routine waiting on a child is not polled but resumed when that child finishes. Stopping marks
 * an entry dead, and Compact later removes it from entries_ and index_, which must stay in step.
 */
#include "engine/core/routine.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace ash {

namespace {
// Passed to Ready, where each pollable wait kind can wake in exactly one of these passes.
enum Phase { kUpdatePhase = 0, kFixedPhase = 1, kEndOfFramePhase = 2 };
}

using Suspend = Routine::promise_type::Suspend;

// Clears the predicate and childId left by the previous wait, so the Until and Child overloads
// must set theirs after this call. The frame and phase stored here let Ready tell a fresh wait
// from an older one.
static void MarkWait(Routine::promise_type& p, WaitKind kind, double target) {
  p.kind = kind;
  p.target = target;
  p.predicate = nullptr;
  p.childId = 0;
  p.setFrame = p.scheduler->time().frameCount;
  p.setInEndOfFrame = p.scheduler->inEndOfFramePhase();
}

Suspend Routine::promise_type::await_transform(Wait w) {
  MarkWait(*this, WaitKind::Scaled, double(scheduler->time().time) + w.seconds);
  return {};
}
Suspend Routine::promise_type::await_transform(WaitRealtime w) {
  MarkWait(*this, WaitKind::Realtime, scheduler->time().realtimeSinceStartup() + w.seconds);
  return {};
}
Suspend Routine::promise_type::await_transform(NextFrame) {
  MarkWait(*this, WaitKind::NextFrame, 0);
  return {};
}
Suspend Routine::promise_type::await_transform(EndOfFrame) {
  MarkWait(*this, WaitKind::EndOfFrame, 0);
  return {};
}
Suspend Routine::promise_type::await_transform(FixedStep) {
  MarkWait(*this, WaitKind::Fixed, 0);
  return {};
}
Suspend Routine::promise_type::await_transform(Until u) {
  MarkWait(*this, WaitKind::Until, 0);
  predicate = std::move(u.predicate);
  return {};
}
Suspend Routine::promise_type::await_transform(Routine&& child) {
  MarkWait(*this, WaitKind::Child, 0);
  childId = scheduler->StartChild(entryId, std::move(child));
  return {};
}

Scheduler::~Scheduler() { StopEverything(); Compact(); }

Scheduler::Entry* Scheduler::Find(uint64_t id) {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : it->second;
}
const Scheduler::Entry* Scheduler::Find(uint64_t id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : it->second;
}

RoutineHandle Scheduler::Start(Component* owner, Routine routine, std::string name) {
  if (!routine.valid()) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = ++nextId_;
  entry->owner = owner;
  entry->name = std::move(name);
  entry->h = routine.release();
  // The scheduler and entry id must be in the promise before the first resume, since every
  // await_transform reads the scheduler and a child wait also reads entryId.
  entry->h.promise().scheduler = this;
  entry->h.promise().entryId = entry->id;
  Entry* e = entry.get();
  index_[e->id] = e;
  entries_.push_back(std::move(entry));
  uint64_t id = e->id;
  // The entry is already in both containers, because ResumeEntry looks it up again by id once the
  // body returns. A routine that ends without waiting still yields its id, but IsRunning is false
  // for it.
  ResumeEntry(*e);  // runs to its first co_await
  return RoutineHandle{id};
}

uint64_t Scheduler::StartChild(uint64_t parentId, Routine child) {
  Entry* parent = Find(parentId);
  if (!parent) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = ++nextId_;
  entry->parentId = parentId;
  entry->owner = parent->owner;
  entry->name = parent->name;  // stopping the parent by name stops its children too
  entry->h = child.release();
  entry->h.promise().scheduler = this;
  entry->h.promise().entryId = entry->id;
  Entry* e = entry.get();
  uint64_t id = e->id;
  index_[id] = e;
  entries_.push_back(std::move(entry));
  ResumeEntry(*e);
  return id;
}

void Scheduler::ResumeEntry(Entry& e) {
  if (e.dead) return;
  uint64_t id = e.id;
  e.executing = true;
  e.h.promise().kind = WaitKind::None;
  e.h.resume();
  // `e` may have moved: entries_ holds unique_ptrs, so the Entry itself is stable.
  Entry* self = Find(id);
  // Kill spares the frame of an executing entry, so the promise stays readable here even if the
  // body stopped itself.
  if (!self) return;
  self->executing = false;
  if (self->h.promise().error) {
    try {
      std::rethrow_exception(self->h.promise().error);
    } catch (const std::exception& ex) {
      // The exception ends here: it is logged and not passed on to a waiting parent.
      log::error("routine '{}' ended by an exception: {}", self->name, ex.what());
    } catch (...) {
      log::error("routine '{}' ended by an unknown exception", self->name);
    }
  }
  bool finished = self->h.done();
  if (finished || self->dead) {
    uint64_t parentId = self->parentId;
    Kill(*self);
    // Only a child that ran to its end wakes its parent; a stopped one does not. The childId test
    // makes sure the parent is still waiting on this very child.
    if (finished && parentId) {
      Entry* parent = Find(parentId);
      if (parent && !parent->dead && parent->h.promise().kind == WaitKind::Child &&
          parent->h.promise().childId == id)
        ResumeEntry(*parent);
    }
  }
}

// A frame cannot be destroyed while its body runs, so an executing entry is only marked dead, and
// ResumeEntry calls Kill again after the body returns. Entries stay in the vector, which keeps the
// positions of any enclosing loop valid.
void Scheduler::Kill(Entry& e) {
  e.dead = true;
  if (!e.executing && e.h) {
    e.h.destroy();
    e.h = {};
  }
  // A parent waiting on a child kills that child with it.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& c = *entries_[i];
    if (c.parentId == e.id && !c.dead) Kill(c);
  }
}

void Scheduler::Stop(RoutineHandle h) {
  if (Entry* e = Find(h.id)) Kill(*e);
}
void Scheduler::StopByName(const Component* owner, const std::string& name) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (!e.dead && e.owner == owner && e.name == name) Kill(e);
  }
}
void Scheduler::StopAll(const Component* owner) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (!e.dead && e.owner == owner) Kill(e);
  }
}
void Scheduler::StopEverything() {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i]->dead) Kill(*entries_[i]);
}
bool Scheduler::IsRunning(RoutineHandle h) const {
  const Entry* e = Find(h.id);
  return e && !e->dead;
}
size_t Scheduler::RunningCount() const {
  size_t n = 0;
  for (auto& e : entries_) n += e->dead ? 0 : 1;
  return n;
}

bool Scheduler::Ready(const Entry& e, int phase) const {
  const auto& p = e.h.promise();
  const int64_t frame = time_.frameCount;
  switch (p.kind) {
    case WaitKind::Scaled:
      // A 0.5 s wait set at time 2.0 in frame 10 has target 2.5 and wakes in the first update pass
      // after frame 10 with time at least 2.499999. Even a zero wait therefore skips the rest of
      // its own frame.
      return phase == kUpdatePhase && frame > p.setFrame && double(time_.time) >= p.target - 1e-6;
    case WaitKind::Realtime:
      return phase == kUpdatePhase && frame > p.setFrame &&
             time_.realtimeSinceStartup() >= p.target - 1e-6;
    case WaitKind::NextFrame:
      return phase == kUpdatePhase && frame > p.setFrame;
    case WaitKind::Until:
      // No frame test, so a later update pass in the same frame may wake it; an empty predicate
      // counts as true.
      return phase == kUpdatePhase && (!p.predicate || p.predicate());
    case WaitKind::Fixed:
      return phase == kFixedPhase;
    case WaitKind::EndOfFrame:
      // Set during frame 7's update, this wakes at the end of frame 7. Set inside that
      // end-of-frame pass, it holds until frame 8.
      return phase == kEndOfFramePhase && (frame > p.setFrame || !p.setInEndOfFrame);
    case WaitKind::Child:
    case WaitKind::None:
      return false;
  }
  return false;
}


void Scheduler::ResumeUpdatePhase() {
  const size_t n = entries_.size();  // routines started during the pass wait for the next one
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (!e.dead && !e.executing && e.h && Ready(e, kUpdatePhase)) ResumeEntry(e);
  }
}
void Scheduler::ResumeFixedPhase() {
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (!e.dead && !e.executing && e.h && Ready(e, kFixedPhase)) ResumeEntry(e);
  }
}
void Scheduler::ResumeEndOfFramePhase() {
  inEndOfFrame_ = true;
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (!e.dead && !e.executing && e.h && Ready(e, kEndOfFramePhase)) ResumeEntry(e);
  }
  inEndOfFrame_ = false;
}

// Call this between passes: erasing shifts later entries down, and a running pass would skip some.
// Executing entries are kept because ResumeEntry still needs them.
void Scheduler::Compact() {
  for (auto& e : entries_)
    if (e->dead && !e->executing && e->h) {
      e->h.destroy();
      e->h = {};
    }
  std::erase_if(entries_, [this](const std::unique_ptr<Entry>& e) {
    bool gone = e->dead && !e->executing;
    if (gone) index_.erase(e->id);
    return gone;
  });
}

}  // namespace ash
