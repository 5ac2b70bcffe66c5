// A user service double: the record in memory, saves counted, sign-in raised by hand.
#pragma once

#include <memory>

#include "economy/CommerceMethods.h"
#include "economy/ItemCatalogue.h"
#include "state/UserState.h"

namespace plimsy::test {

class FakeUser : public CommerceUserService {
public:
    UserState state;
    int saves = 0;
    int cloudSaves = 0;
    bool loggedIn = true;
    bool newUser = true;
    Signal<> signedIn;

    UserState& State() override { return state; }
    void UpdateUserState(bool updateCloud, std::function<void()> onComplete) override {
        ++saves;
        ++state.Version;
        if (updateCloud) ++cloudSaves;
        if (onComplete) onComplete();
    }
    bool IsLoggedIn() override { return loggedIn; }
    bool IsNewUser() override { return newUser; }
    Connection SubscribeSignedIn(std::function<void()> listener) override {
        return signedIn.Connect(std::move(listener));
    }
};

inline const ItemCatalogue& Shipped() {
    static const ItemCatalogue catalogue = ItemCatalogue::LoadShipped();
    return catalogue;
}

// Commerce over a fresh record with the given balances, wallets set up (no welcome gift).
struct CommerceFixture {
    std::shared_ptr<FakeUser> user = std::make_shared<FakeUser>();
    CommerceMethods commerce;

    explicit CommerceFixture(int32_t gems = 0, int32_t hints = 0) {
        user->state.GemWalletAmount = gems;
        user->state.HintOneLetterWallet = hints;
        commerce.Attach(user, Shipped().Find(ItemCatalogue::kWelcomeItem));
        commerce.SetupWallets();
    }
    const Item& Get(const char* name) { return Shipped().Get(name); }
};

}  // namespace plimsy::test
