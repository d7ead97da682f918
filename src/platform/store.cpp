/*
 * Reports store reviews as unavailable and does nothing on a request.
 */
#include "platform/store.h"

bool StoreReview::IsAvailable() {
    return false;
}

void StoreReview::RequestReview() {}
