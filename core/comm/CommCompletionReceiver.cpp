/*
 * Defines the virtual destructor here, anchoring the exported class's vtable in this library.
 */
#include "comm/CommCompletionReceiver.h"

CommCompletionReceiver::~CommCompletionReceiver() = default;
