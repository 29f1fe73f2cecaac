// The handlers are looked up when an event is delivered, so one added later still hears it.
#include "engine/platform/FakePushNotifications.hpp"

namespace engine {

void FakePushNotifications::initialise(std::string_view id, const PushSettings& given, OpenedHandler onOpened) {
    ++initialiseCalls;
    // The id is copied into an owned string, so the caller's text need not outlive this call.
    appId = std::string(id);
    settings = given;
    opened = std::move(onOpened);
}

void FakePushNotifications::promptForPermission(PermissionAnswer answer) {
    ++promptCalls;
    pendingAnswer = std::move(answer);
}

void FakePushNotifications::raiseSubscriptionChange(SubscriptionChange change) {
    queue.post([this, change = std::move(change)] {
        if (observer) observer(change);
    });
}

void FakePushNotifications::answerPermission(bool accepted) {
    if (!pendingAnswer) return;
    // The callback moves into the event, so a new prompt made before delivery is stored separately
    // and cannot replace the one being answered.
    queue.post([answer = std::move(pendingAnswer), accepted] { answer(accepted); });
    // A moved-from std::function may still hold something; clearing it makes promptPending() false
    // and a second answer return early.
    pendingAnswer = nullptr;
}

void FakePushNotifications::raiseOpened(OpenedNotification notification) {
    queue.post([this, notification = std::move(notification)] {
        if (opened) opened(notification);
    });
}

}  // namespace engine
