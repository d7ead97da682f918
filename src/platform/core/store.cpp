/*
 * Both functions are stateless, so callers may use them in any order.
 */
#include "platform/core/store.h"

bool StoreReview::IsAvailable() {
    return false;
}

void StoreReview::RequestReview() {}
