// A .tsx block's timing as the encoder writes it: the block keeps its rate, leader and pause.
#pragma once

#include "container/tape.h"
#include "encode/signal_writer.h"

// The signal of a block timed by `timing`: the encoder's rate nearest the block's (the MSX
// BIOS reads 1200 and 2400 baud), its pilot as as many '1' bits as it holds of the block's
// own, and its pause. A timing that gives no rate is at `fallbackBaud`.
BlockSignal SignalOfTiming(const KcsTiming& timing, int fallbackBaud);
