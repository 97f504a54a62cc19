/*
 * Reduces the outcomes of a rewarded video to two: the reward runs, or one toast is posted. A
 * missing request, a failure and an early close all end in that toast.
 */
#include "ui/rewarded_video_request.h"

#include "core/event_dispatcher.h"

#include <utility>

namespace game {
namespace {

void PostVideoNotAvailable(const void* sender) {
  EventDispatcherExtension::PostEvent(sender, EventID::ShowToast, std::string(VIDEO_NOT_AVAILABLE));
}

}  // namespace

void AskRewardedVideo(const RewardedVideoRequest& request, const void* sender, const std::string& position,
                      std::function<void()> onRewarded) {
  if (!request) {
    PostVideoNotAvailable(sender);
    return;
  }
  RewardedVideoCallbacks callbacks;
  callbacks.failed = [sender] { PostVideoNotAvailable(sender); };
  // The reward is called without a test, so onRewarded must hold a function.
  callbacks.closed = [sender, reward = std::move(onRewarded)](bool rewarded) {
    if (rewarded) {
      reward();
    } else {
      PostVideoNotAvailable(sender);
    }
  };
  request(position, std::move(callbacks));
}

}  // namespace game
