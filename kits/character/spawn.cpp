/*
 * Asks the room for the local player's character at Start and turns view notices into player
 * events. The request creates nothing here: the object arrives later through viewCreated, which
 * Awake has hooked by then. OnViewCreated stores a copy of the creator's player record under the
 * view id, and OnViewRemoved uses that copy for the matching leave event.
 */
#include "kits/character/spawn.h"

#include "engine/core/log.h"
#include "kits/character/events.h"
#include "kits/character/network.h"

namespace ash::character {

void SpawnManager::Awake() {
  NetworkSession* s = NetworkSession::Of(world());
  if (!s) return;
  s->viewCreated.Add(this, [this](NetworkView& v) { OnViewCreated(v); });
  s->viewRemoved.Add(this, [this](NetworkView& v) { OnViewRemoved(v); });
}

void SpawnManager::OnDestroy() {
  if (NetworkSession* s = NetworkSession::Of(world())) {
    s->viewCreated.Remove(this);
    s->viewRemoved.Remove(this);
  }
}

void SpawnManager::Start() { SpawnLocal(); }

int SpawnManager::CharNoOf(const net::Player& p) {
  auto it = p.props.find(kCharNo);
  if (it == p.props.end()) return 0;
  // get_if gives null when the property holds another type, which then counts as 0 and picks the
  // first template.
  const int32_t* n = std::get_if<int32_t>(&it->second);
  return n ? *n : 0;
}

std::string SpawnManager::TemplateFor(int charNo) const {
  if (characterTemplates.empty()) return {};
  if (charNo == 0 || characterTemplates.size() == 1) return characterTemplates[0];
  return characterTemplates[1];
}

bool SpawnManager::IsCharacterTemplate(const std::string& name) const {
  for (const auto& t : characterTemplates)
    if (t == name) return true;
  return false;
}

void SpawnManager::SpawnLocal() {
  NetworkSession* s = NetworkSession::Of(world());
  if (spawned_ || !s || !s->InRoom()) return;
  net::NetClient* c = s->client();
  // A character of ours already in the room (the scene was loaded again): keep it.
  for (NetworkView* v : s->Views())
    if (IsCharacterTemplate(v->templateName) && v->creatorActor == (c->LocalPlayer() ? c->LocalPlayer()->actor : 0))
      return;
  const net::Player* me = c->LocalPlayer();
  if (!me) return;
  const int position = c->PositionOf(me->actor);  // 1-based
  // With the default offset, position 3 stands 2 * 2 = 4 units along x from the manager.
  Vec3 pos = transform().position() + offset * float(position > 0 ? position - 1 : 0);
  Quat rot = transform().rotation();
  std::vector<GameObject*> points;
  for (auto& r : spawnPoints)
    if (r) points.push_back(r.get());
  if (!points.empty()) {
    // Wraps when players outnumber points: with 3 points, position 4 gives 3 % 3 = 0, the first
    // point again. Only live points are counted.
    GameObject* p = points[size_t(position > 0 ? position - 1 : 0) % points.size()];
    pos = p->transform().position();
    rot = p->transform().rotation();
  }
  const std::string t = TemplateFor(CharNoOf(*me));
  spawned_ = s->Instantiate(t, pos, rot);
  if (!spawned_) log::warn("spawn: the character \"{}\" was refused", t);
}

void SpawnManager::OnViewCreated(NetworkView& v) {
  if (!IsCharacterTemplate(v.templateName)) return;
  NetworkSession* s = NetworkSession::Of(world());
  const net::Player* p = s && s->client() ? s->client()->PlayerOfActor(v.creatorActor) : nullptr;
  if (!p) return;  // its owner is already gone; the room removes the object
  owners_[v.viewId()] = *p;
  ExecuteEvent(world(), kOnPlayerEnteredRoom, *p, v.gameObject().self());
}

void SpawnManager::OnViewRemoved(NetworkView& v) {
  auto it = owners_.find(v.viewId());
  // No entry means no enter event was raised for this view, so no leave event follows either.
  if (it == owners_.end()) return;
  // Copied before the erase, which would destroy the record the event still has to pass on.
  const net::Player p = it->second;
  owners_.erase(it);
  ExecuteEvent(world(), kOnPlayerLeftRoom, p, v.gameObject().self());
}

}  // namespace ash::character
