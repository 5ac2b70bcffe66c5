#include "shell/PopupManager.h"

#include <algorithm>

#include "platform/Log.h"
#include "runtime/GameObject.h"
#include "runtime/Input.h"
#include "runtime/Runtime.h"
#include "shell/AudioManager.h"
#include "shell/ShadeBlocker.h"
#include "shell/SoundNames.h"

namespace plimsy {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void PopupManager::Awake() {
    if (ShadeBlocker* s = shade.Get()) shadeClicked_ = s->OnShadeClicked.Connect([this] { ShadeBlockerClicked(); });
    if (startPopup) activePopupQueue_.insert(activePopupQueue_.begin(), Entry{startTrigger, startPopup});
}

void PopupManager::Start() { StartCoroutine(TryShowPopupDelay()); }

void PopupManager::Update() {
    Prune();
    // The Android back key arrives as Escape, as on a desktop keyboard.
    if (!GetRuntime().GetInput().GetKeyDown(Key::Back)) return;
    if (IsShowingPopup()) {
        // A popup that may not be dismissed keeps the key from reaching the screen behind it.
        if (closeWithAndroidBack_) {
            closeWithAndroidBack_ = false;
            CloseCurrentPopup();
        }
    } else if (onBackWithoutPopup) {
        onBackWithoutPopup();
    }
}

void PopupManager::Prune() {
    std::erase_if(activePopupQueue_, [](const Entry& e) { return !e.popup; });
}

PopupManager::Entry PopupManager::CurrentlyActivePopup() const {
    for (auto it = activePopupQueue_.rbegin(); it != activePopupQueue_.rend(); ++it)
        if (it->popup) return *it;
    return {};
}

bool PopupManager::IsShowingPopup() const {
    const auto live = std::count_if(activePopupQueue_.begin(), activePopupQueue_.end(),
                                    [](const Entry& e) { return static_cast<bool>(e.popup); });
    return startPopup ? live > 1 : live > 0;
}

int PopupManager::AmountOfPopupsInQueue() const {
    return static_cast<int>(std::count_if(activePopupQueue_.begin(), activePopupQueue_.end(),
                                          [](const Entry& e) { return static_cast<bool>(e.popup); }));
}

bool PopupManager::CanShowPopup(const PopupTrigger& trigger) const {
    if (!IsShowingPopup()) return true;
    const Entry top = CurrentlyActivePopup();
    return !(top.trigger && StartsWith(top.trigger->Name(), trigger.Name()));
}

BasePopup* PopupManager::ShowPopup(const PopupTriggerPtr& trigger, std::shared_ptr<PopupParameters> parameters) {
    Prune();
    if (!trigger || !CanShowPopup(*trigger) || !trigger->IsConditionsMet()) return nullptr;
    OnWillShowPopup.Invoke(*trigger);
    BasePopup* popup = GetPopupInQueue(*trigger);
    if (!popup) popup = Create(*trigger);
    if (!popup) {
        OnWillHidePopup.Invoke();  // the shade was told a popup was coming
        return nullptr;
    }
    activePopupQueue_.push_back(Entry{trigger, popup});
    popup->Setup(parameters ? std::move(parameters) : std::make_shared<PopupParameters>());
    ActivatePopup(*popup);
    if (trigger->fullScreen) DeactivatePopupBehind();
    closeWithAndroidBack_ = trigger->closeWithAndroidBack;
    return popup;
}

void PopupManager::ShowPopupAndCloseCurrent(const PopupTriggerPtr& trigger,
                                            std::shared_ptr<PopupParameters> parameters) {
    popupInQueue_ = trigger;
    popupInQueueParameters_ = std::move(parameters);
    if (IsShowingPopup()) {
        CloseCurrentPopup();
        return;
    }
    PopupTriggerPtr t = std::move(popupInQueue_);
    auto p = std::move(popupInQueueParameters_);
    popupInQueue_.reset();
    popupInQueueParameters_.reset();
    ShowPopup(t, std::move(p));
}

BasePopup* PopupManager::GetPopupInQueue(const PopupTrigger& trigger) {
    for (auto it = activePopupQueue_.begin(); it != activePopupQueue_.end(); ++it) {
        if (!it->closing && it->popup && it->trigger && StartsWith(it->trigger->Name(), trigger.Name())) {
            BasePopup* popup = it->popup.Get();
            activePopupQueue_.erase(it);
            return popup;
        }
    }
    return nullptr;
}

BasePopup* PopupManager::Create(const PopupTrigger& trigger) {
    const Template* tmpl = PopupTemplates::Find(trigger.popupTemplate);
    if (!tmpl) {
        Log::Error("Popup template '" + trigger.popupTemplate + "' of trigger '" + trigger.Name() +
                   "' is not registered");
        return nullptr;
    }
    GameObject* parent = trigger.useOverlayCamera ? overlayCanvas.Get() : canvas.Get();
    if (!parent) parent = trigger.useOverlayCamera ? canvas.Get() : overlayCanvas.Get();
    const Template copy = *tmpl;
    GameObject* root = container_ ? container_->Instantiate(copy, parent) : GetRuntime().Instantiate(copy, parent);
    BasePopup* popup = root ? root->GetComponent<BasePopup>() : nullptr;
    if (!popup) {
        Log::Error("Popup template '" + trigger.popupTemplate + "' has no popup on its root");
        if (root) GetRuntime().Destroy(root);
    }
    return popup;
}

void PopupManager::ActivatePopup(BasePopup& popup) {
    if (AudioManager* audio = AudioManager::Existing()) audio->PlayClip(sounds::PopupOpen);
    popup.Owner().SetActive(true);
    popup.AnimateIn({});
}

void PopupManager::DeactivatePopupBehind() {
    for (size_t i = 0; i + 1 < activePopupQueue_.size(); ++i)
        if (BasePopup* p = activePopupQueue_[i].popup.Get()) p->Owner().SetActive(false);
}

void PopupManager::ReactivatePopupBehind() {
    if (activePopupQueue_.size() > 1)
        if (BasePopup* p = activePopupQueue_[activePopupQueue_.size() - 2].popup.Get()) p->Owner().SetActive(true);
}

void PopupManager::CloseCurrentPopup() {
    Prune();
    if (!IsShowingPopup()) return;
    const Entry& top = activePopupQueue_.back();
    if (!top.closing) Deactivate(top.popup.Get());
}

void PopupManager::ClosePopup(const PopupTrigger& trigger) {
    Prune();
    if (activePopupQueue_.empty()) return;
    const Entry& top = activePopupQueue_.back();
    if (top.trigger.get() == &trigger && !top.closing) Deactivate(top.popup.Get());
}

void PopupManager::ClosePopupInQueue(const BasePopup* popup) {
    std::vector<Handle<BasePopup>> matches;
    for (const Entry& e : activePopupQueue_)
        if (e.popup.Get() == popup && !e.closing) matches.push_back(e.popup);
    for (const auto& h : matches)
        if (h) Deactivate(h.Get());
}

void PopupManager::Deactivate(BasePopup* popup) {
    if (!popup) return;
    if (popup == startPopup.Get()) {
        Log::Warning("Will not hide base start popup");
        return;
    }
    auto it = std::find_if(activePopupQueue_.begin(), activePopupQueue_.end(),
                           [popup](const Entry& e) { return e.popup.Get() == popup && !e.closing; });
    if (it == activePopupQueue_.end()) return;
    it->closing = true;
    if (AudioManager* audio = AudioManager::Existing()) audio->PlayClip(sounds::PopupClose);
    OnWillHidePopup.Invoke();
    ReactivatePopupBehind();
    closeWithAndroidBack_ = false;
    Handle<PopupManager> self(this);
    Handle<BasePopup> target(popup);
    popup->AnimateOut([self, target] {
        if (PopupManager* m = self.Get()) m->Finished(target.Get());
    });
}

void PopupManager::Finished(BasePopup* popup) {
    std::erase_if(activePopupQueue_, [popup](const Entry& e) { return !e.popup || e.popup.Get() == popup; });
    if (popup) GetRuntime().Destroy(&popup->Owner());
    OnPopupHidden.Invoke();
    PopupHidden();
}

void PopupManager::PopupHidden() {
    if (!popupInQueue_) return;
    PopupTriggerPtr t = std::move(popupInQueue_);
    auto p = std::move(popupInQueueParameters_);
    popupInQueue_.reset();
    popupInQueueParameters_.reset();
    ShowPopup(t, std::move(p));
}

Task PopupManager::TryShowPopupDelay() {
    co_await WaitForSeconds{1.5};
    co_await WaitWhile{[this] { return IsShowingPopup(); }};
    co_await WaitForSeconds{0.1};
    for (const PopupTriggerPtr& t : triggers) {
        if (t && t->IsConditionsMet()) {
            if (ShowPopup(t, t->ShownWith())) t->Shown();
            break;
        }
    }
}

}  // namespace plimsy
