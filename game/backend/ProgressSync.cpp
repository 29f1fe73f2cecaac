#include "game/backend/ProgressSync.hpp"

#include "engine/core/Log.hpp"
#include "game/backend/GameService.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/events/Subscription.hpp"
#include "game/profile/MyUtilities.hpp"

#include <deque>
#include <string>

namespace game {
namespace {

// Progress records go out one at a time, in the order they were made. Two uploads in flight at
// once could reach the server in either order and leave the older record stored (a coin
// upload landing after the lantern upload that followed it would take the lanterns back).
struct ProgressUploads {
    std::deque<std::string> waiting;
    LoadingItemHandle inFlight;
    // The layer the upload in flight went through: a new layer (a new engine) never answers
    // for the old one's requests, so its upload no longer holds the queue.
    const ServerComponent* layer = nullptr;
};

ProgressUploads& progressUploads() {
    static ProgressUploads uploads;
    return uploads;
}

bool uploadInFlight() {
    const ProgressUploads& uploads = progressUploads();
    return uploads.inFlight && !uploads.inFlight->completed && uploads.layer == ServerComponent::Instance;
}

void sendNextProgress() {
    ProgressUploads& uploads = progressUploads();
    uploads.inFlight.reset();
    if (uploads.waiting.empty()) return;
    std::string text = std::move(uploads.waiting.front());
    uploads.waiting.pop_front();
    uploads.layer = ServerComponent::Instance;
    uploads.inFlight = GameService::saveProgress(
        [](const ProgressResponse& reply) {
            engine::Log::debug("progress saved: result ", reply.result, ", progress ", reply.progress);
            sendNextProgress();
        },
        [](const std::string& message) {
            engine::Log::debug("progress upload failed: ", message);
            sendNextProgress();
        },
        text);
    uploads.inFlight->stoppable = false;
    if (uploads.inFlight->completed) sendNextProgress();
}

}  // namespace

void ProgressSync::connect() {
    static const Subscription connection =
        MyUtilities::progressChanged().subscribe([](const ProgressChanged& change) { save(change.record); });
}

void ProgressSync::save(const PlayerData& record) {
    ProgressUploads& uploads = progressUploads();
    if (uploads.layer != ServerComponent::Instance) {
        uploads.waiting.clear();
        uploads.inFlight.reset();
    }
    uploads.waiting.push_back(record.toText());
    if (!uploadInFlight()) sendNextProgress();
}

LoadingItemHandle ProgressSync::load(std::function<void()> callback) {
    return GameService::getProgress(
        [callback](const ProgressResponse& reply) {
            MyUtilities::parseProgress(reply.progress);
            if (callback) callback();
        },
        [callback](const std::string&) {
            if (callback) callback();
        });
}

}  // namespace game
