/*
 * Turns paths into backend requests and hands the answers back as tasks. References are plain
 * segment lists without a connection of their own; reads and writes each send one request carrying
 * the player's token. Change listeners take another way: they sit on one event in the shared
 * database object, fed by a single connection watch that starts with the first listener for the
 * connection flag, or later when the session comes online.
 */
#include "services/realtime_database.h"

#include "engine/engine.h"
#include "services/backend_request.h"
#include "services/backend_session.h"
#include "services/connection_watch.h"

namespace services {

namespace {
const std::string kInfoConnected = ".info/connected";

// Gives a write's outcome to its task. A success carries no value, and a failure keeps the
// backend's error name and message as one inner error with code 0.
template <class T>
void Finish(const ServiceTask<T>& task, const BackendAnswer& answer) {
  if (answer.ok) {
    task.SetResult(T{});
  } else {
    task.SetFaulted(answer.ErrorText(), {ServiceError{0, answer.error, answer.message}});
  }
}

ServiceTask<> Write(const std::string& method, std::string path, nlohmann::ordered_json body) {
  ServiceTask<> task;
  BackendCall call;
  call.method = method;
  call.path = std::move(path);
  call.body = std::move(body);
  call.withToken = true;
  SendToBackend(std::move(call), [task](const BackendAnswer& answer) { Finish(task, answer); });
  return task;
}
}  // namespace

// Splits at each '/' and drops empty parts, so "Users//abc/" adds "Users" and "abc", and an empty
// path gives an equal reference. The loop also admits `start == path.size()`, which is where a
// trailing '/' leads; the part is then empty and the search ends.
DatabaseReference DatabaseReference::Child(const std::string& path) const {
  std::vector<std::string> segments = segments_;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find('/', start);
    const std::string part = path.substr(start, end == std::string::npos ? end : end - start);
    if (!part.empty()) segments.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return DatabaseReference(std::move(segments));
}

const std::string& DatabaseReference::Key() const {
  // Static because the method returns a reference, which must outlive the call for the root as
  // well.
  static const std::string root;
  return segments_.empty() ? root : segments_.back();
}

std::string DatabaseReference::Path() const {
  std::string path;
  for (const auto& s : segments_)
    path += (path.empty() ? "" : "/") + s;
  return path;
}

// Unlike Path, which joins the raw segments for comparing, this passes each one through
// EncodeSegment. The root gives "/v1/db".
std::string DatabaseReference::ApiPath() const {
  std::string path = "/v1/db";
  for (const auto& s : segments_)
    path += "/" + EncodeSegment(s);
  return path;
}

ServiceTask<DataSnapshot> DatabaseReference::GetValueAsync() const {
  ServiceTask<DataSnapshot> task;
  BackendCall call;
  call.path = Path() == kInfoConnected ? "/v1/db/.info/connected" : ApiPath();
  call.withToken = true;
  // The key is copied into the callback because this reference may be gone when the answer comes.
  SendToBackend(std::move(call), [task, key = Key()](const BackendAnswer& answer) {
    if (answer.ok) {
      task.SetResult(DataSnapshot{key, answer.body});
    } else {
      task.SetFaulted(answer.ErrorText(), {ServiceError{0, answer.error, answer.message}});
    }
  });
  return task;
}

ServiceTask<> DatabaseReference::SetRawJsonValueAsync(const std::string& json) const {
  // With exceptions turned off, the parser marks bad text as discarded. The caller then gets a
  // task that has already ended, and continuations added to it still run.
  auto value = nlohmann::ordered_json::parse(json, nullptr, false);
  if (value.is_discarded()) {
    ServiceTask<> task;
    task.SetFaulted("INVALID_JSON: the value is not JSON");
    return task;
  }
  return Write("PUT", ApiPath(), std::move(value));
}

ServiceTask<> DatabaseReference::UpdateChildrenAsync(const nlohmann::ordered_json& children) const {
  return Write("PATCH", ApiPath(), children);
}

engine::ListenerId DatabaseReference::AddValueChanged(
    std::function<void(const DataSnapshot&)> handler) const {
  RealtimeDatabase& db = RealtimeDatabase::DefaultInstance();
  // Other paths get a listener that does nothing, so the returned id can still be passed to
  // RemoveValueChanged.
  if (Path() != kInfoConnected) return db.connectedChanged.AddListener([](const DataSnapshot&) {});
  const engine::ListenerId id = db.connectedChanged.AddListener(std::move(handler));
  // Started after the listener is in place, so that it can receive the first report.
  db.StartWatch();
  return id;
}

void DatabaseReference::RemoveValueChanged(engine::ListenerId id) const {
  RealtimeDatabase::DefaultInstance().connectedChanged.Remove(id);
}

RealtimeDatabase& RealtimeDatabase::DefaultInstance() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* db = e.GetService<RealtimeDatabase>()) return *db;
  return e.AddService<RealtimeDatabase>();
}

void RealtimeDatabase::StartWatch() {
  if (watch) return;
  BackendSession& session = BackendSession::Get();
  switch (session.availability()) {
    case BackendSession::Availability::Offline:
      return;
    // The flag keeps several calls during the start from adding several session listeners. The one
    // added stays, and its later calls return at the top once the watch exists.
    case BackendSession::Availability::Starting:
      // Watched from the moment the backend is known.
      if (!waitingForBackend_) {
        waitingForBackend_ = true;
        session.changed.AddListener([this] { StartWatch(); });
      }
      return;
    case BackendSession::Availability::Online:
      break;
  }
  watch = std::make_unique<ConnectionWatch>(
      engine::Engine::Current()->mainThread(), session.baseUrl() + "/v1/db/.info/connected?watch=1",
      [](bool connected) {
        RealtimeDatabase::DefaultInstance().connectedChanged.Invoke(
            DataSnapshot{"connected", connected});
      });
}

// Defined here, where ConnectionWatch is a complete type, as the unique_ptr needs for deleting it.
RealtimeDatabase::~RealtimeDatabase() = default;

}  // namespace services
