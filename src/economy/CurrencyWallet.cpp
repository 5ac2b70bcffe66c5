#include "CurrencyWallet.h"

#include <limits>
#include <string>

#include "platform/Log.h"

namespace plimsy {

CurrencyWallet::CurrencyWallet(CurrencyTypes type, int32_t amount) : currency(type) { Set(amount); }

bool CurrencyWallet::Add(int64_t delta) {
    const int64_t result = int64_t{amount_} + delta;
    if (result < 0 || result > std::numeric_limits<int32_t>::max()) {
        Log::Error("Refused a " + CurrencyTypeName(currency) + " wallet change of " + std::to_string(delta) +
                   " on a balance of " + std::to_string(amount_));
        return false;
    }
    amount_ = static_cast<int32_t>(result);
    return true;
}

void CurrencyWallet::Set(int32_t amount) {
    if (amount < 0) Log::Warning("A negative " + CurrencyTypeName(currency) + " balance in the record reads as 0");
    amount_ = amount < 0 ? 0 : amount;
}

}  // namespace plimsy
