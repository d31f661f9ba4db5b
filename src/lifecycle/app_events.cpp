#include "lifecycle/app_events.h"

// The signals are the whole object: this unit gives them their meta-object.
