// The balance of one spendable currency. CommerceMethods owns the two wallets and changes
// them; the wallet itself refuses a change that would leave it below zero or past the
// 32-bit range, so no caller can make a balance impossible.
#pragma once

#include <cstdint>

#include "EconomyTypes.h"
#include "platform/Signal.h"

namespace plimsy {

class CurrencyWallet {
public:
    CurrencyWallet(CurrencyTypes type, int32_t amount);

    CurrencyTypes currency;
    int32_t Amount() const { return amount_; }
    // Applies delta when the result stays within [0, INT32_MAX]; otherwise changes nothing.
    bool Add(int64_t delta);
    // A balance read from the record; a negative one (a damaged record) reads as 0.
    void Set(int32_t amount);

    // (new amount, animate), raised by CommerceMethods after a change has been applied.
    Signal<int32_t, bool> OnWalletChanged;

private:
    int32_t amount_ = 0;
};

}  // namespace plimsy
