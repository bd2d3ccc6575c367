/*
 * Forwards each agent call to the world's NavSystem, which holds the simulation. nav_ is set from
 * OnEnable to OnDisable, so it doubles as the enabled test: without it requests are refused, and
 * queries fall back to 0 or to the transform.
 */
#include "engine/nav/nav_agent.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace ash {

void NavMeshAgent::OnEnable() {
  nav_ = &world().GetOrAddSystem<NavSystem>();
  nav_->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
  // Looked up again because nav_ might outlive the system; the pointers are compared before nav_
  // is used.
  if (nav_ && world().GetSystem<NavSystem>() == nav_) nav_->RemoveAgent(*this);
  nav_ = nullptr;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  if (!nav_) {
    log::warn("nav: agent '{}' is disabled; SetDestination ignored", gameObject().name);
    return false;
  }
  return nav_->SetAgentDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
  if (nav_) nav_->ResetAgentPath(*this);
}

bool NavMeshAgent::Warp(const Vec3& position) {
  if (!nav_) {
    log::warn("nav: agent '{}' is disabled; Warp ignored", gameObject().name);
    return false;
  }
  return nav_->WarpAgent(*this, position);
}

float NavMeshAgent::remainingDistance() const { return nav_ ? nav_->AgentRemainingDistance(*this) : 0.0f; }

Vec3 NavMeshAgent::nextPosition() const { return nav_ ? nav_->AgentPosition(*this) : transform().position(); }

}  // namespace ash
