// How a popup is shown: the asset that names the popup kind (its name), the popup's visual
// template and the showing options; subclasses add the condition under which the popup may
// appear. Triggers are catalogue data (data/ui/popup_triggers.json); a trigger kind with a
// condition is code, registered by name with PopupTriggerKinds by the library that owns it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/GameObject.h"

namespace plimsy {

struct PopupParameters;

class PopupTrigger {
public:
    explicit PopupTrigger(std::string name) : name_(std::move(name)) {}
    virtual ~PopupTrigger() = default;

    // The asset name: popups of one kind share its start.
    const std::string& Name() const { return name_; }

    std::string popupTemplate;    // name in PopupTemplates
    bool useShadeBlocker = true;  // dim the screen behind the popup
    bool closeWithShade = true;   // a tap on the shade closes it
    bool closeWithAndroidBack = false;
    bool fullScreen = true;        // hide the popups below while on top
    bool useOverlayCamera = true;  // the overlay canvas rather than the normal one

    virtual bool IsConditionsMet() { return true; }
    // What a scene's automatic showing hands the popup, and what it does once it showed it.
    virtual std::shared_ptr<PopupParameters> ShownWith() { return nullptr; }
    virtual void Shown() {}

private:
    std::string name_;
};

using PopupTriggerPtr = std::shared_ptr<PopupTrigger>;

// Popup templates by name; the template's root carries the popup's BasePopup.
class PopupTemplates {
public:
    static void Register(std::string name, Template tmpl);
    static const Template* Find(std::string_view name);
};

// Trigger kinds by class name ("RateUsTrigger"); "PopupTrigger" is the plain kind.
class PopupTriggerKinds {
public:
    using Factory = std::function<PopupTriggerPtr(const std::string& name)>;
    static void Register(std::string kind, Factory factory);
    // Null for an unknown kind.
    static PopupTriggerPtr Create(std::string_view kind, const std::string& name);
};

}  // namespace plimsy
