#pragma once
// The platform's in-app store rating prompt. Only phones with an app store have one; this desktop
// has none, so the prompt is never available and asking for it does nothing.

class StoreReview {
  public:
    static bool IsAvailable();
    // Shows the rating prompt when there is one; otherwise nothing happens.
    static void RequestReview();
};
