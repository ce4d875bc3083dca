/*
 * Signs a player in through an OpenID provider without holding up the main thread. Each request
 * starts on the caller's side, where the configuration is copied, the provider is resolved and
 * early failures settle the task at once. The rest is queued as a job for the single worker of
 * GoogleSignInFlow, which talks to the provider, updates the kept refresh token and posts the
 * outcome back, so a queued request is settled on the main thread. Configuration and default
 * instance live in a slot of the current engine, so an engine must exist before either is used.
 */
#include "services/google_sign_in.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

#include "engine/engine.h"
#include "services/backend_session.h"
#include "services/game_settings.h"
#include "services/google/kept_sign_in.h"
#include "services/google/openid_client.h"

namespace services {

namespace {

using google::FlowFailure;
using google::FlowResult;
using google::KeptSignIn;
using google::OpenIdClient;
using google::ProviderSettings;
using google::ProviderUser;

// The status codes of the Google sign-in package, so callers see the names they expect.
const ServiceError kSignInRequired{4, "SIGN_IN_REQUIRED", ""};
const ServiceError kNetworkError{7, "NETWORK_ERROR", ""};
const ServiceError kDeveloperError{10, "DEVELOPER_ERROR", ""};
const ServiceError kSignInFailed{12500, "SIGN_IN_FAILED", ""};
const ServiceError kInProgress{12502, "SIGN_IN_CURRENTLY_IN_PROGRESS", ""};

constexpr const char* kGoogleIssuer = "https://accounts.google.com";
// A marker, not an address: ResolveProvider swaps it for the backend's base URL plus /v1/oidc.
constexpr const char* kBackendIssuer = "backend";
constexpr const char* kKeptFile = "google_sign_in.json";

// The message is carried twice, by the inner error and by the task itself. It is copied into the
// error first because the next statement moves it away.
void Fault(const ServiceTask<GoogleSignInUser>& task, ServiceError error, std::string message) {
  error.message = message;
  task.SetFaulted(std::move(message), {std::move(error)});
}

// SignIn turns Canceled into a canceled task before it would get here, so only the silent path can
// bring that kind, and it then reads as SIGN_IN_FAILED.
ServiceError ErrorFor(FlowFailure::Kind kind) {
  switch (kind) {
    case FlowFailure::Kind::Network:
      return kNetworkError;
    case FlowFailure::Kind::Configuration:
      return kDeveloperError;
    case FlowFailure::Kind::Canceled:
    case FlowFailure::Kind::Failed:
      break;
  }
  return kSignInFailed;
}

}  // namespace

// The worker side: one thread that runs the package's blocking work (provider requests, the
// loopback listener, the kept-token file) in order, and hands results to the main thread.
class GoogleSignInFlow {
 public:
  using Job = std::function<void()>;

  GoogleSignInFlow(engine::MainThreadQueue& mainThread, std::filesystem::path keptFile)
      : mainThread_(mainThread), keptFile_(std::move(keptFile)) {
    // Done before the thread starts, so no job can reach the library ahead of it.
    OpenIdClient::InitializeLibrary();
    worker_ = std::thread([this] { Work(); });
  }

  // Waits for the job that is running. Jobs still queued are dropped, because Work tests stopping_
  // before it takes the next one.
  ~GoogleSignInFlow() {
    {
      // Set under the lock so the worker cannot miss it between testing its wait condition and
      // going to sleep.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    cancelInteractive_ = true;
    wake_.notify_all();
    worker_.join();
  }

  void Run(Job job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  void PostToMain(std::function<void()> work) { mainThread_.Post(std::move(work)); }

  // Worker thread only, from here on.
  bool StopRequested() const { return cancelInteractive_.load(); }
  void ResetCancel() { cancelInteractive_ = false; }
  // SignOut and Disconnect call this from their caller's thread while the worker may be inside the
  // browser wait, which is why the flag is atomic and not a queued job.
  void CancelInteractive() { cancelInteractive_ = true; }

  // Reads the file at the first call only; the loaded flag goes up before the read, so finding
  // nothing is remembered too. With an empty path the token lives in memory alone.
  std::optional<KeptSignIn> Kept() {
    if (!keptLoaded_) {
      keptLoaded_ = true;
      if (!keptFile_.empty()) kept_ = KeptSignIn::Load(keptFile_);
    }
    return kept_;
  }
  // Replaces the kept sign-in in memory and on disk; nullopt erases both. Marking it loaded stops
  // a later Kept from reading the file over this newer value.
  void Keep(std::optional<KeptSignIn> kept) {
    keptLoaded_ = true;
    kept_ = std::move(kept);
    if (keptFile_.empty()) return;
    if (kept_) {
      kept_->Save(keptFile_);
    } else {
      KeptSignIn::Erase(keptFile_);
    }
  }

 private:
  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        // The job is taken out under the lock but run after its release, so Run can queue more
        // work while a job waits for the browser.
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  engine::MainThreadQueue& mainThread_;
  std::filesystem::path keptFile_;
  // Guards jobs_ and stopping_. kept_ and keptLoaded_ need no lock because only jobs on the worker
  // touch them.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::atomic<bool> cancelInteractive_{false};
  std::optional<KeptSignIn> kept_;
  bool keptLoaded_ = false;
  std::thread worker_;  // last: joined before the rest goes
};

namespace {

struct GoogleSignInSlot {
  std::shared_ptr<GoogleSignInConfiguration> configuration;
  std::unique_ptr<GoogleSignIn> instance;
};

// One slot per engine, added at first use. It holds the configuration apart from the instance, so
// SetConfiguration works before any GoogleSignIn exists.
GoogleSignInSlot& Slot() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* slot = e.GetService<GoogleSignInSlot>()) return *slot;
  return e.AddService<GoogleSignInSlot>();
}

ServiceError WithMessage(ServiceError error, std::string message) {
  error.message = std::move(message);
  return error;
}

// The provider the settings name, resolved now, or why there is none.
std::variant<ProviderSettings, ServiceError> ResolveProvider(
    const GoogleSignInConfiguration& configuration) {
  const GameSettings& settings = GameSettings::Current();
  std::string issuer = settings.issuer;
  // With no issuer in the settings, an empty server URL selects the backend's own provider and a
  // set one selects Google. A named issuer is used as it stands, except for the backend marker
  // handled next.
  if (issuer.empty()) issuer = settings.serverUrl.empty() ? kBackendIssuer : kGoogleIssuer;
  if (issuer == kBackendIssuer) {
    const BackendSession& backend = BackendSession::Get();
    if (backend.availability() != BackendSession::Availability::Online) {
      return WithMessage(kNetworkError, "the game's backend is not reachable");
    }
    issuer = backend.baseUrl() + "/v1/oidc";
  }
  // The discovery path is appended to the issuer with its own slash, and kept sign-ins are matched
  // by comparing issuer strings, so "host/oidc//" and "host/oidc" must come out the same.
  while (!issuer.empty() && issuer.back() == '/')
    issuer.pop_back();
  if (configuration.webClientId.empty()) {
    return WithMessage(kDeveloperError, "no web client id is configured");
  }
  ProviderSettings provider;
  provider.issuer = issuer;
  provider.clientId = configuration.webClientId;
  provider.clientSecret = settings.googleClientSecret;
  provider.scope = configuration.requestEmail ? "openid email profile" : "openid profile";
  return provider;
}

GoogleSignInUser UserFrom(const ProviderUser& user, const GoogleSignInConfiguration& request) {
  GoogleSignInUser out;
  out.userId = user.subject;
  out.email = user.email;
  out.displayName = user.name;
  // A games sign-in, like one that asked for no ID token, hands none out.
  if (request.requestIdToken && !request.useGameSignIn) out.idToken = user.idToken;
  return out;
}

// The flags as they are now and the provider a sign-in starts with; nothing once `task` has
// faulted for want of either, or because another sign-in is waiting for the browser.
std::optional<std::pair<GoogleSignInConfiguration, ProviderSettings>> StartingPoint(
    const ServiceTask<GoogleSignInUser>& task, bool anotherRunning) {
  const auto configured = Slot().configuration;
  if (!configured) {
    Fault(task, kDeveloperError, "no sign-in configuration was set");
    return std::nullopt;
  }
  if (anotherRunning) {
    Fault(task, kInProgress, "a sign-in is already waiting for the browser");
    return std::nullopt;
  }
  auto resolved = ResolveProvider(*configured);
  if (const auto* error = std::get_if<ServiceError>(&resolved)) {
    Fault(task, *error, error->message);
    return std::nullopt;
  }
  // The configuration is returned by value, so changing it during a sign-in does not affect the
  // request already under way.
  return std::make_pair(*configured, std::get<ProviderSettings>(std::move(resolved)));
}

}  // namespace

void GoogleSignIn::SetConfiguration(std::shared_ptr<GoogleSignInConfiguration> configuration) {
  Slot().configuration = std::move(configuration);
}

// The first call builds the instance, and with it starts the worker thread.
GoogleSignIn& GoogleSignIn::DefaultInstance() {
  auto& slot = Slot();
  if (!slot.instance) slot.instance = std::make_unique<GoogleSignIn>();
  return *slot.instance;
}

GoogleSignIn::GoogleSignIn() {
  engine::Engine& e = *engine::Engine::Current();
  const std::filesystem::path dataDir = e.platform().dataDir;
  // An empty data directory must stay an empty path, which turns the file off. Joining the file
  // name to it would give a relative path in the working directory.
  flow_ = std::make_shared<GoogleSignInFlow>(e.mainThread(),
                                             dataDir.empty() ? dataDir : dataDir / kKeptFile);
}

// Releasing flow_ joins the worker. Jobs rely on that, since they hold only a raw pointer to the
// flow.
GoogleSignIn::~GoogleSignIn() = default;

ServiceTask<GoogleSignInUser> GoogleSignIn::SignIn() {
  ServiceTask<GoogleSignInUser> task;
  const auto start = StartingPoint(task, *running_);
  if (!start) return task;
  const GoogleSignInConfiguration& request = start->first;
  const ProviderSettings* provider = &start->second;
  *running_ = true;
  const double timeout = GameSettings::Current().googleSignInTimeoutSeconds;
  // Jobs capture this raw pointer rather than the shared one: were a job the last owner, the
  // flow's destructor would run on the worker and try to join its own thread.
  GoogleSignInFlow* flow = flow_.get();
  flow->Run([flow, task, request, provider = *provider, timeout, running = running_] {
    // The flag stays raised after a SignOut or Disconnect; without this, an old cancel would end
    // the new sign-in at once.
    flow->ResetCancel();
    const OpenIdClient client(provider);
    // The deadline is worked out here, when the job starts, so time spent in the queue does not
    // count against the player. A timeout of 1.5 gives 1500 ms.
    const FlowResult result = client.SignInThroughBrowser(
        [flow](const std::string& url) {
          flow->PostToMain([url] { engine::Application::OpenURL(url); });
        },
        std::chrono::steady_clock::now() +
            std::chrono::milliseconds(static_cast<long long>(timeout * 1000)),
        [flow] { return flow->StopRequested(); });
    if (const auto* user = std::get_if<ProviderUser>(&result);
        user && !user->refreshToken.empty()) {
      // Issuer and client id are stored with the token because SignInSilently uses it only when
      // both still match.
      flow->Keep(KeptSignIn{provider.issuer, provider.clientId, user->refreshToken});
    }
    // Captures nothing of the flow or the GoogleSignIn, so it can still run after they are gone;
    // the shared running flag exists for that. The flag is lowered before the task settles, so
    // that a continuation may start another sign-in.
    flow->PostToMain([task, result, request, running] {
      *running = false;
      if (const auto* user = std::get_if<ProviderUser>(&result)) {
        task.SetResult(UserFrom(*user, request));
        return;
      }
      const auto& failure = std::get<FlowFailure>(result);
      if (failure.kind == FlowFailure::Kind::Canceled) {
        task.SetCanceled();
      } else {
        Fault(task, ErrorFor(failure.kind), failure.message);
      }
    });
  });
  return task;
}

ServiceTask<GoogleSignInUser> GoogleSignIn::SignInSilently() {
  ServiceTask<GoogleSignInUser> task;
  // While the worker is busy with the browser, answer now rather than after it.
  const auto start = StartingPoint(task, *running_);
  if (!start) return task;
  const GoogleSignInConfiguration& request = start->first;
  const ProviderSettings* provider = &start->second;
  GoogleSignInFlow* flow = flow_.get();
  flow->Run([flow, task, request, provider = *provider] {
    const auto kept = flow->Kept();
    FlowResult result = FlowFailure{FlowFailure::Kind::Failed, "no kept sign-in"};
    // Decides between SIGN_IN_REQUIRED and the failure's own code. It stays true when no kept
    // token matches or the provider refuses the token; a Network failure clears it and reports 7,
    // a Configuration failure clears it and reports 10, and both leave the token kept.
    bool signInRequired = true;
    // A token kept for another provider or client is neither sent nor erased here; the request
    // just ends as SIGN_IN_REQUIRED.
    if (kept && kept->issuer == provider.issuer && kept->clientId == provider.clientId) {
      result = OpenIdClient(provider).SignInWithRefreshToken(kept->refreshToken);
      if (const auto* user = std::get_if<ProviderUser>(&result)) {
        signInRequired = false;
        if (user->refreshToken != kept->refreshToken) {
          flow->Keep(KeptSignIn{provider.issuer, provider.clientId, user->refreshToken});
        }
      } else if (std::get<FlowFailure>(result).kind == FlowFailure::Kind::Failed) {
        flow->Keep(std::nullopt);  // refused by the provider: a new sign-in is needed
      } else {
        signInRequired = false;  // the network, not the token: keep it for later
      }
    }
    flow->PostToMain([task, result, request, signInRequired] {
      if (const auto* user = std::get_if<ProviderUser>(&result)) {
        task.SetResult(UserFrom(*user, request));
        return;
      }
      const auto& failure = std::get<FlowFailure>(result);
      Fault(task, signInRequired ? kSignInRequired : ErrorFor(failure.kind), failure.message);
    });
  });
  return task;
}

// The cancel takes effect from here, while the erase waits its turn behind any running job. That
// order means a token which a finishing sign-in has just stored is erased too.
void GoogleSignIn::SignOut() {
  GoogleSignInFlow* flow = flow_.get();
  flow->CancelInteractive();
  flow->Run([flow] { flow->Keep(std::nullopt); });
}

// The provider is resolved here, on the caller's thread, and copied into the job. If there is no
// configuration or it does not resolve, the token is forgotten without a revocation request.
void GoogleSignIn::Disconnect() {
  GoogleSignInFlow* flow = flow_.get();
  flow->CancelInteractive();
  std::optional<ProviderSettings> provider;
  if (const auto configured = Slot().configuration) {
    const auto resolved = ResolveProvider(*configured);
    if (const auto* found = std::get_if<ProviderSettings>(&resolved)) provider = *found;
  }
  flow->Run([flow, provider] {
    const auto kept = flow->Kept();
    if (kept && provider && kept->issuer == provider->issuer) {
      OpenIdClient(*provider).Revoke(kept->refreshToken);  // best effort: forgotten either way
    }
    flow->Keep(std::nullopt);
  });
}

}  // namespace services
