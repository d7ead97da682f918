#pragma once

// One bar of the loaded piece, as the sequencer's bar list holds it.
struct SequencerBar {
    double time = 0;           // seconds of its start (a running sum of the bar durations)
    double ticks = 0;          // tick of its start
    double timeDuration = 0;   // seconds
    double ticksDuration = 0;  // ticks
};
