// The account screens and what they stand on: the popup triggers of the save-progress,
// success, merge and test sign-in screens, the merge trigger's kind, and the test modes of
// the identity providers wired to the cloud backend's test identity service.
#pragma once

#include <memory>
#include <string_view>

#include "shell/PopupTrigger.h"

namespace plimsy {

class GameObject;
class ICloudSync;
class PopupManager;
class Runtime;
struct ShellContext;

namespace AccountScreens {

inline constexpr std::string_view kSaveProgressTrigger = "SaveProgressTrigger";
inline constexpr std::string_view kSuccessLinkServiceTrigger = "SuccessLinkServiceTrigger";
inline constexpr std::string_view kMergeAccountTrigger = "MergeAccountTrigger";
// The merge screen asked for by a link on the save-progress screen: its result comes along as
// parameters, so it does not wait for the quick sign-in condition of the automatic trigger.
inline constexpr std::string_view kSelectAccountTrigger = "SelectAccountTrigger";
inline constexpr std::string_view kTestIdentityTrigger = "TestIdentityTrigger";

// Adds the screens' triggers to the catalogue (data may define them first) and installs the
// provider clients: the test modes on the cloud's test identity service, asking the player
// through the test sign-in screen.
void Install(ShellContext& context, Runtime& runtime, const std::shared_ptr<ICloudSync>& cloud);
// The trigger of name from the catalogue Install filled; null before.
PopupTriggerPtr Trigger(std::string_view name);
// The button on the main view that opens the save-progress screen.
void AddSaveProgressButton(GameObject& mainView, PopupManager* popupManager);
// The popup manager of the active scene, or null.
PopupManager* ActivePopupManager(Runtime& runtime);

}  // namespace AccountScreens
}  // namespace plimsy
