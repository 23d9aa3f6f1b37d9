#pragma once
// The calls the game makes into its host application ("showInterstitialAd",
// "getInstance"). The game's host bridge reports each call here; the headless
// driver installs a recorder that writes host.jsonl, tests install their own.
// Without a recorder a call is only logged.
#include <functional>
#include <string>

namespace engine
{

class HostCalls
{
  public:
    using Recorder = std::function<void(const std::string& call)>;
    static void setRecorder(Recorder recorder); // null: log only
    static bool hasRecorder();
};

// Reports one host call (the bridge calls this whether or not a host exists).
void recordHostCall(const std::string& call);

} // namespace engine
