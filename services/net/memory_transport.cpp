/*
 * Passes packets between one server endpoint and its clients through queues in a shared State,
 * with no sockets or threads. A send or disconnect appends an event straight to the other side's
 * inbox, and Poll takes events from the front of its own. Each endpoint holds the State by shared
 * pointer, so a client endpoint may outlive the network object.
 */
#include "services/net/memory_transport.h"

namespace ash::net {

struct MemoryNetwork::State {
  struct Client {
    std::deque<TransportEvent> inbox;
    bool open = true;
  };
  std::deque<TransportEvent> serverInbox;
  std::map<PeerId, Client> clients;  // by the client's id at the server
  PeerId nextPeer = 1;
};

namespace {

using State = MemoryNetwork::State;

class ServerEnd final : public Transport {
 public:
  explicit ServerEnd(std::shared_ptr<State> s) : s_(std::move(s)) {}
  void Send(PeerId peer, Channel ch, std::span<const uint8_t> data) override {
    auto it = s_->clients.find(peer);
    if (it == s_->clients.end() || !it->second.open) return;
    // The bytes are copied into the event, and the sender is given as peer 0, the server's id at a
    // client.
    it->second.inbox.push_back({TransportEvent::Kind::Received, 0, ch, {data.begin(), data.end()}});
  }
  bool Poll(TransportEvent& out) override {
    if (s_->serverInbox.empty()) return false;
    out = std::move(s_->serverInbox.front());
    s_->serverInbox.pop_front();
    return true;
  }
  void Flush() override {}
  void Disconnect(PeerId peer) override {
    auto it = s_->clients.find(peer);
    if (it == s_->clients.end() || !it->second.open) return;
    it->second.open = false;  // the client still reads what was queued before, then the close
    it->second.inbox.push_back({TransportEvent::Kind::Disconnected, 0, Channel::Reliable, {}});
  }

 private:
  std::shared_ptr<State> s_;
};

class ClientEnd final : public Transport {
 public:
  ClientEnd(std::shared_ptr<State> s, PeerId id) : s_(std::move(s)), id_(id) {}
  ~ClientEnd() override {
    Disconnect(0);
    // Disconnect must come before the erase: it reads the entry through self(), whose operator[]
    // would create a new one for a missing id.
    s_->clients.erase(id_);
  }
  void Send(PeerId, Channel ch, std::span<const uint8_t> data) override {
    if (!self().open) return;
    s_->serverInbox.push_back({TransportEvent::Kind::Received, id_, ch, {data.begin(), data.end()}});
  }
  bool Poll(TransportEvent& out) override {
    auto& q = self().inbox;
    if (q.empty()) return false;
    out = std::move(q.front());
    q.pop_front();
    return true;
  }
  void Flush() override {}
  void Disconnect(PeerId) override {
    // Once either side has closed, this adds nothing, so the server gets at most one Disconnected
    // event per client and none for a close of its own.
    if (!self().open) return;
    self().open = false;
    s_->serverInbox.push_back({TransportEvent::Kind::Disconnected, id_, Channel::Reliable, {}});
  }

 private:
  State::Client& self() { return s_->clients[id_]; }
  std::shared_ptr<State> s_;
  PeerId id_;
};

}  // namespace

MemoryNetwork::MemoryNetwork() : state_(std::make_shared<State>()), server_(std::make_unique<ServerEnd>(state_)) {}
MemoryNetwork::~MemoryNetwork() = default;

Transport& MemoryNetwork::server() { return *server_; }

std::unique_ptr<Transport> MemoryNetwork::Connect() {
  // The first client gets id 1 and the second 2; 0 stays free for the server.
  const PeerId id = state_->nextPeer++;
  state_->clients[id].inbox.push_back({TransportEvent::Kind::Connected, 0, Channel::Reliable, {}});
  state_->serverInbox.push_back({TransportEvent::Kind::Connected, id, Channel::Reliable, {}});
  return std::make_unique<ClientEnd>(state_, id);
}

}  // namespace ash::net
