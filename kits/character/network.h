#pragma once
// The kit's bridge between scene objects and the room client: one NetworkSession per world maps
// every networked object (view) of the room to a scene object carrying a NetworkView, creates
// and removes those objects as the room reports them, dispatches remote calls to the object's
// handlers, streams the transforms and observed ints of the views this client controls, and
// follows the room's scene loads.
//
// Threading: main thread only. Service() runs in the world's input phase, so every room callback
// reaches the game before Update, once per frame.
//
// Objects are created only from the room's creation notice (the local client's own creations
// come back at the next Service like everyone else's), and never while a scene load is pending:
// creations wait until the scene they belong to is up, so they are not unloaded with the old one.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "services/net/client.h"

namespace ash::character {

class NetworkView;

inline net::Vec3 ToNet(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromNet(const net::Vec3& v) { return {v.x, v.y, v.z}; }
inline net::Quat ToNet(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromNet(const net::Quat& q) { return Quat(q.w, q.x, q.y, q.z); }

class NetworkSession : public WorldSystem {
 public:
  explicit NetworkSession(World& world);
  ~NetworkSession() override;
  static NetworkSession* Of(World& w) { return w.GetSystem<NetworkSession>(); }

  // The room client this world plays through (not owned; must outlive the attachment). Null
  // detaches. Attaching registers the session's listener.
  void Attach(net::NetClient* client);
  net::NetClient* client() const { return client_; }
  bool InRoom() const { return client_ && client_->InRoom(); }
  bool IsMasterClient() const { return client_ && client_->IsMasterClient(); }
  // Seconds of the server clock (0 when not connected).
  double ServerTime() const { return client_ ? client_->ServerTime() : 0; }

  // Asks the room for a networked object; it appears (here and on every client) at a later
  // frame. False when not in a room or refused.
  bool Instantiate(const std::string& templateName, const Vec3& pos, const Quat& rot);
  bool InstantiateRoomObject(const std::string& templateName, const Vec3& pos, const Quat& rot);
  // Removes a networked object for everyone (owner only); a plain object is destroyed here.
  void Destroy(GameObject& obj);
  bool Rpc(const NetworkView& view, const std::string& method, net::RpcTarget target, const net::Args& args);

  GameObject* ObjectOf(uint32_t viewId) const;
  NetworkView* ViewOf(uint32_t viewId) const;
  std::vector<NetworkView*> Views() const;  // live ones, creation order

  // Called after an object was created for a view (the creator's included), before its first
  // frame: the spawn manager hooks here.
  Event<NetworkView&> viewCreated;
  // Called just before the object of a view is removed because its view went.
  Event<NetworkView&> viewRemoved;

  // Receive, decode and apply (Input), send the streams (EndFrame): "network input" and
  // "network end" in the world's frame profile.
  void Input() override;
  void EndFrame() override;
  std::string ProfileName() const override { return "network"; }
  bool ProfiledApart() const override { return true; }

 private:
  struct Pending {
    net::ViewHandle handle;
    std::string templateName;
    Vec3 pos;
    Quat rot;
  };
  void Create(const Pending& p);
  void Remove(uint32_t viewId);
  void SendStreams();

  World& world_;
  net::NetClient* client_ = nullptr;
  int listenerId_ = 0;
  std::vector<Pending> pending_;
  std::map<uint32_t, Ref<NetworkView>> views_;
  std::vector<uint32_t> order_;
};

// The networked identity of a scene object.
class NetworkView : public Component {
 public:
  net::ViewHandle handle;
  std::string templateName;
  uint16_t creatorActor = 0;        // who asked for it; 0: unknown
  std::string creatorUserId;        // kept after the creator left
  bool streamTransform = true;      // the controller streams the pose; others follow it

  bool networked() const { return bool(handle); }
  bool IsMine() const;              // this client controls it (room objects: the master); true offline
  bool IsRoomObject() const;
  std::string OwnerUserId() const;  // controller's user id; empty offline
  int OwnerPosition() const;        // controller's 1-based position in the room's player list; 0: none
  uint16_t OwnerActor() const;
  uint32_t viewId() const { return handle.id; }

  // Remote-call handlers by method name; the sender is stamped by the server.
  using RpcFn = std::function<void(const net::Args&, const net::Player& sender)>;
  void RegisterRpc(const std::string& method, RpcFn fn) { rpcs_[method] = std::move(fn); }
  bool HandleRpc(const std::string& method, const net::Args& args, const net::Player& sender);

  // Serialized ints: the controller writes `get()`, every other client receives into `set()`,
  // in the order observers were added.
  void ObserveInt(std::function<int32_t()> get, std::function<void(int32_t)> set) {
    observed_.push_back({std::move(get), std::move(set)});
  }
  void WriteInts(std::vector<int32_t>& out) const;
  void ReadInts(const std::vector<int32_t>& in);

  NetworkSession* session() const { return NetworkSession::Of(world()); }

 private:
  struct Observed {
    std::function<int32_t()> get;
    std::function<void(int32_t)> set;
  };
  std::map<std::string, RpcFn> rpcs_;
  std::vector<Observed> observed_;
};

}  // namespace ash::character
