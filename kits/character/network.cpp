/*
 * Ties the room's views to objects in the world. The listener set up in Attach queues announced
 * views, and Input turns the queue into objects once no scene load is pending. views_ maps view
 * ids to their components and order_ keeps the ids in order of creation; both must change
 * together. EndFrame sends the state of views controlled here, then drops entries whose objects
 * are gone. NetworkView passes ownership questions to the client and RPCs to their registered
 * handlers.
 */
#include "kits/character/network.h"

#include "engine/core/log.h"

namespace ash::character {

NetworkSession::NetworkSession(World& world) : world_(world) {}

// The listener's lambdas capture this, so it has to come off the client before the session goes.
NetworkSession::~NetworkSession() { Attach(nullptr); }

void NetworkSession::Attach(net::NetClient* client) {
  if (client_ && listenerId_) client_->RemoveListener(listenerId_);
  client_ = client;
  listenerId_ = 0;
  // Queued handles belong to the old client.
  pending_.clear();
  if (!client_) return;
  net::NetListener l;
  l.onInstantiate = [this](net::ViewHandle h, const std::string& t, const net::Vec3& p, const net::Quat& r) {
    pending_.push_back({h, t, FromNet(p), FromNet(r)});
  };
  l.onDestroy = [this](net::ViewHandle h) {
    // Covers a view destroyed while still queued, before it has an object.
    std::erase_if(pending_, [&](const Pending& p) { return p.handle.id == h.id; });
    Remove(h.id);
  };
  l.onLeftRoom = [this] {
    pending_.clear();
    // Iterates a copy, because Remove erases from order_.
    for (uint32_t id : std::vector<uint32_t>(order_)) Remove(id);
  };
  l.onLoadScene = [this](const std::string& scene) {
    if (world_.scenes.Has(scene)) world_.scenes.LoadScene(scene);
    else log::warn("net: the room's scene \"{}\" is not part of this game", scene);
  };
  l.onRpc = [this](net::ViewHandle h, const std::string& method, const net::Args& args, const net::Player& sender) {
    NetworkView* v = ViewOf(h.id);
    if (!v) return;  // its object is not up yet or already gone
    if (!v->HandleRpc(method, args, sender)) log::info("net: no handler for \"{}\" on {}", method, v->gameObject().name);
  };
  l.onViewUpdated = [this](net::ViewHandle h) {
    NetworkView* v = ViewOf(h.id);
    // For a view controlled here the local object is the source, so received state must not
    // overwrite it.
    if (!v || v->IsMine()) return;
    const net::StreamState* s = client_->ReceivedState(h);
    if (!s) return;
    if (s->transform && v->streamTransform) {
      v->transform().SetPosition(FromNet(s->transform->first));
      v->transform().SetRotation(FromNet(s->transform->second));
    }
    if (s->ints) v->ReadInts(*s->ints);
  };
  listenerId_ = client_->AddListener(std::move(l));
}

bool NetworkSession::Instantiate(const std::string& templateName, const Vec3& pos, const Quat& rot) {
  return client_ && bool(client_->Instantiate(templateName, ToNet(pos), ToNet(rot)));
}

bool NetworkSession::InstantiateRoomObject(const std::string& templateName, const Vec3& pos, const Quat& rot) {
  return client_ && bool(client_->InstantiateRoomObject(templateName, ToNet(pos), ToNet(rot)));
}

// Without a network behind it the object goes at once; one controlled elsewhere is left untouched.
void NetworkSession::Destroy(GameObject& obj) {
  NetworkView* v = obj.GetComponent<NetworkView>();
  if (!v || !v->networked() || !client_) {
    world_.Destroy(obj);
    return;
  }
  if (v->IsMine()) client_->Destroy(v->handle);  // the object goes when the room reports it
}

bool NetworkSession::Rpc(const NetworkView& view, const std::string& method, net::RpcTarget target,
                         const net::Args& args) {
  return client_ && view.networked() && client_->Rpc(view.handle, method, target, args);
}

GameObject* NetworkSession::ObjectOf(uint32_t viewId) const {
  NetworkView* v = ViewOf(viewId);
  return v ? &v->gameObject() : nullptr;
}

NetworkView* NetworkSession::ViewOf(uint32_t viewId) const {
  auto it = views_.find(viewId);
  return it == views_.end() ? nullptr : it->second.get();
}

std::vector<NetworkView*> NetworkSession::Views() const {
  std::vector<NetworkView*> out;
  for (uint32_t id : order_)
    if (NetworkView* v = ViewOf(id)) out.push_back(v);
  return out;
}

void NetworkSession::Input() {
  if (!client_) return;
  client_->Service();
  if (world_.scenes.hasPendingLoads() || pending_.empty()) return;
  // Taken out first, so that a view announced while Create runs joins a fresh queue instead of
  // growing the vector being walked.
  const std::vector<Pending> ready = std::move(pending_);
  pending_.clear();
  for (const Pending& p : ready) Create(p);
}

void NetworkSession::Create(const Pending& p) {
  // The handle may have expired while it waited, and an id already in views_ must not get a second
  // object.
  if (!client_->IsValid(p.handle) || views_.count(p.handle.id)) return;
  const Template* t = world_.templates.Find(p.templateName);
  if (!t) {
    log::warn("net: no template \"{}\" for view {}", p.templateName, p.handle.id);
    return;
  }
  world_.BeginBatch();
  GameObject* obj = world_.Instantiate(*t, p.pos, p.rot);
  NetworkView* v = obj->GetComponent<NetworkView>();
  if (!v) v = obj->AddComponent<NetworkView>();
  // Has to be set before the object's components wake: CharacterHealth::Awake registers its RPCs
  // just for a view that is networked by then.
  v->handle = p.handle;
  v->templateName = p.templateName;
  v->creatorActor = net::ViewCreator(p.handle.id);
  if (const net::Player* c = client_->PlayerOfActor(v->creatorActor)) v->creatorUserId = c->userId;
  world_.EndBatch();
  // Entered before viewCreated is raised, so its listeners can already look the view up.
  views_[p.handle.id] = v->self<NetworkView>();
  order_.push_back(p.handle.id);
  viewCreated.Invoke(*v);
}

void NetworkSession::Remove(uint32_t viewId) {
  auto it = views_.find(viewId);
  if (it == views_.end()) return;
  // A reference of its own, since the table entry is erased before viewRemoved is raised and
  // listeners no longer find the id. One of them may destroy the object, hence the second test.
  Ref<NetworkView> v = it->second;
  views_.erase(it);
  std::erase(order_, viewId);
  if (!v) return;
  viewRemoved.Invoke(*v);
  if (v) world_.Destroy(v->gameObject());
}

void NetworkSession::EndFrame() {
  if (InRoom()) SendStreams();
  // Forget views whose objects went with their scene.
  for (auto it = views_.begin(); it != views_.end();) {
    if (!it->second) {
      // order_ goes first, while the iterator still gives the id. These views leave without
      // viewRemoved.
      std::erase(order_, it->first);
      it = views_.erase(it);
    } else {
      ++it;
    }
  }
}

void NetworkSession::SendStreams() {
  std::vector<int32_t> ints;
  for (auto& [id, ref] : views_) {
    NetworkView* v = ref.get();
    if (!v || !v->IsMine()) continue;
    if (v->streamTransform) client_->SetViewTransform(v->handle, ToNet(v->transform().position()), ToNet(v->transform().rotation()));
    ints.clear();
    v->WriteInts(ints);
    // A view that observes nothing sends no ints.
    if (!ints.empty()) client_->SetViewInts(v->handle, ints);
  }
}

// ---- NetworkView ----

static net::NetClient* ClientOf(const NetworkView& v) {
  NetworkSession* s = v.session();
  return s ? s->client() : nullptr;
}

// Without a handle or a client everything counts as controlled here, so offline objects take the
// owner's paths.
bool NetworkView::IsMine() const {
  net::NetClient* c = ClientOf(*this);
  if (!networked() || !c) return true;
  return c->IsMine(handle);
}
bool NetworkView::IsRoomObject() const {
  net::NetClient* c = ClientOf(*this);
  return networked() && c && c->IsRoomObject(handle);
}
std::string NetworkView::OwnerUserId() const {
  net::NetClient* c = ClientOf(*this);
  return networked() && c ? c->OwnerUserId(handle) : std::string();
}
int NetworkView::OwnerPosition() const {
  net::NetClient* c = ClientOf(*this);
  return networked() && c ? c->OwnerPosition(handle) : 0;
}
uint16_t NetworkView::OwnerActor() const {
  net::NetClient* c = ClientOf(*this);
  return networked() && c ? c->OwnerActor(handle) : 0;
}

bool NetworkView::HandleRpc(const std::string& method, const net::Args& args, const net::Player& sender) {
  auto it = rpcs_.find(method);
  if (it == rpcs_.end()) return false;
  it->second(args, sender);
  return true;
}

void NetworkView::WriteInts(std::vector<int32_t>& out) const {
  // An entry without a getter still sends 0, because ReadInts matches values by position: leaving
  // it out would shift the ones after it.
  for (const Observed& o : observed_) out.push_back(o.get ? o.get() : 0);
}

void NetworkView::ReadInts(const std::vector<int32_t>& in) {
  // A shorter stream than this view observes (another build) fills what it carries.
  for (size_t i = 0; i < observed_.size() && i < in.size(); ++i)
    if (observed_[i].set) observed_[i].set(in[i]);
}

}  // namespace ash::character
